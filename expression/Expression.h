#ifndef TAVRO_EXPRESSION_EXPRESSION_H
#define TAVRO_EXPRESSION_EXPRESSION_H

#include <memory>
#include <string>
#include <vector>

class Node;
class StackMachine;
class SymbolTable;
class SymbolTableEntry;

namespace Tavro {

class Exception;

/// A parsed expression text: it owns its syntax tree (none for an empty expression) and the stack
/// machine program compiled from that tree on the first numeric evaluation. It can be bound to a
/// symbol table, printed, inspected and evaluated by tree walk or by the compiled program. The program
/// captures each identifier's index and value proxy when it is compiled; binding again changes only
/// the tree, while assignment and substitution discard the program. Evaluating an empty expression
/// raises ExpressionException.
class Expression {
 public:
  /// An empty expression.
  Expression();
  /// Parses `text`: ParserException "Empty expression" for an empty text, and a ParserException
  /// carrying the parser's report for text that does not parse.
  explicit Expression(const std::string& text);
  /// Parses `text` and binds it to `table` (which must outlive every evaluation); an empty text gives
  /// an empty expression.
  Expression(const std::string& text, SymbolTable& table);
  /// A copy of `other`'s tree, bound to the same entries; no program.
  Expression(const Expression& other);
  /// A copy of `other`'s tree (an empty expression for null); no program.
  explicit Expression(const Expression* other);
  ~Expression();
  /// Takes a copy of `other`'s tree and discards the program.
  Expression& operator=(const Expression& other);

  /// Binds every identifier to `table`'s entry of its name; a null table unbinds. A compiled program
  /// stays in use.
  void bindExpression(SymbolTable* table);

  /// The compiled program's value with no value array (identifiers read their value proxies).
  double evaluateConstant();
  /// The compiled program's value over `values`; a failure is re-raised in its own class with the
  /// message getMessage(), " in " and the expression's summary.
  double evaluateVector(double* values);
  /// evaluateVector without a value array.
  double evaluateProxy();
  /// The tree's value in constant mode (identifiers must be bound to constants).
  double evaluateConstantTree() const;
  /// The tree's value over `values`; failures re-raised as by evaluateVector.
  double evaluateVectorTree(double* values) const;
  /// The expression's text with the value of each identifier (from `values` when given); empty for an
  /// empty expression.
  std::string getEvaluationSummary(double* values) const;

  /// The expression in the expression language; empty for an empty expression.
  std::string infix() const;
  /// The expression in the function-call dialect (and(), lt(), if() ...).
  std::string infix_Visit() const;
  /// Appends the identifier names not yet in `symbols`, in order of first appearance.
  void getSymbols(std::vector<std::string>& symbols) const;
  /// The entry the identifier `name` is bound to, or null.
  SymbolTableEntry* getSymbolBinding(const std::string& name) const;
  /// Whether the expression holds no identifier; false for an empty expression.
  bool isConstant() const;
  /// Compiles the program if needed and lists it on standard output.
  void showStackInstructions();

  /// Replaces every subtree equal to `pattern`'s tree by a copy of `replacement`'s tree and discards
  /// the program. Nothing matches an empty pattern; an empty replacement raises ExpressionException.
  void substituteInPlace(const Expression* pattern, const Expression* replacement);

 private:
  /// Reads `text`: a bare number becomes a constant without parsing, anything else is trimmed, given a
  /// closing ";" and parsed.
  void init(const std::string& text);
  /// `text` without leading and trailing blanks, control bytes and bytes from 0x80 up.
  static std::string trim(std::string text);
  /// Parses one statement of `text` into the tree.
  void parseExpression(const std::string& text);
  /// The program compiled from the tree, compiling it first if needed.
  StackMachine* getStackMachine();
  /// The tree; raises ExpressionException for an empty expression.
  Node* tree() const;
  /// Re-raises the current evaluation failure `e` with the summary over `values` added.
  [[noreturn]] void rethrowWithSummary(Exception& e, double* values) const;

  std::unique_ptr<Node> rootNode;              ///< the syntax tree, owned; null when empty
  std::unique_ptr<StackMachine> stackMachine;  ///< compiled from rootNode, owned; null until needed
};

}  // namespace Tavro

#endif
