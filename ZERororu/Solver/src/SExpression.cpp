#include "SExpression.h"

#include <algorithm>
#include <vector>

#include "Physiology.h"

namespace moving_boundary {

SExpression::SExpression(const std::string& text) : Tavro::Expression(text), variableDependent_(false) {
  tryConstant();
}

SExpression::SExpression(const std::string& text, const SymbolTable* table) : SExpression(text) {
  bindExpression(table);
}

void SExpression::tryConstant() {
  if (!isConstant()) return;
  constant_ = evaluateConstant();
  variableDependent_ = false;
}

void SExpression::bindExpression(const SymbolTable* table) {
  if (constant_) return;
  // Binding only looks entries up; the library's interface takes the table as non-const.
  Tavro::Expression::bindExpression(const_cast<SymbolTable*>(table));
  std::vector<std::string> names;
  getSymbols(names);
  const std::vector<std::string>& fixed = Physiology::fixedTimeSpatialSymbols;
  variableDependent_ = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return std::find(fixed.begin(), fixed.end(), name) == fixed.end();
  });
}

double SExpression::evaluate(double* values) const {
  if (constant_) return *constant_;
  // The compiled program is a cache of the tree: evaluation leaves the expression's value unchanged.
  return const_cast<SExpression*>(this)->evaluateVector(values);
}

double SExpression::constantValue() const {
  if (!constant_) throw std::string("Expression " + infix() + " is not a constant.\n");
  return *constant_;
}

}  // namespace moving_boundary
