#ifndef TAVRO_SEXPRESSION_H
#define TAVRO_SEXPRESSION_H
#include <optional>
#include <string>

#include "Expression.h"

class SymbolTable;

namespace moving_boundary {

/// An expression of the solver: a Tavro::Expression that folds a text without identifiers into a
/// cached value when made, and that knows after binding whether it names anything besides the fixed
/// time, space and normal symbols (Physiology::fixedTimeSpatialSymbols).
///
/// Copies are member-wise: a copy of a bound expression stays bound to the same table, which must
/// outlive every evaluation of either.
class SExpression : public Tavro::Expression {
 public:
  /// An empty placeholder: no constant, not variable dependent; evaluating it throws the expression
  /// library's exception.
  SExpression() : variableDependent_(false) {}
  /// Parses `text` and, when it holds no identifier, evaluates it once and caches the value. Parse
  /// and constant-evaluation failures are the expression library's exceptions.
  explicit SExpression(const std::string& text);
  /// As SExpression(text), then binds to `table` unless the value was cached.
  SExpression(const std::string& text, const SymbolTable* table);

  /// Caches the value when the tree holds no identifier (and clears the variable flag); otherwise
  /// changes nothing.
  void tryConstant();
  /// Binds to `table` (which must outlive every evaluation) unless a constant is cached, then sets the
  /// variable flag when a name is none of the fixed symbols. An unknown name throws the library's
  /// ExpressionBindingException.
  void bindExpression(const SymbolTable* table);

  /// The cached constant, without reading `values` (which may then be null); otherwise the value over
  /// `values`, indexed like the table the expression was bound to.
  double evaluate(double* values) const;
  /// The cached constant; throws a std::string "Expression <infix> is not a constant.\n" without one.
  double constantValue() const;
  /// Whether a constant is cached.
  bool isConstantCached() const { return constant_.has_value(); }
  /// Whether binding found a name outside the fixed symbols.
  bool variableDependent() const { return variableDependent_; }

 private:
  std::optional<double> constant_;  ///< the folded value; present only for a constant tree
  bool variableDependent_;          ///< set by bindExpression
};

}  // namespace moving_boundary

#endif
