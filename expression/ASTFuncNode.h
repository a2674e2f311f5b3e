#ifndef TAVRO_EXPRESSION_ASTFUNCNODE_H
#define TAVRO_EXPRESSION_ASTFUNCNODE_H

#include "Node.h"

/// A call of one of the 36 built-in functions; the children are the arguments in written order.
class ASTFuncNode : public Node {
 public:
  /// A call without function and without arguments.
  ASTFuncNode();
  explicit ASTFuncNode(int kind);

  /// Selects the function named exactly `name`; throws RuntimeException "unsupported function '...'"
  /// for a name that is not a built-in function.
  void setFunctionFromParserToken(const std::string& name);
  /// The function index, -1 until selected.
  int getFunction() const { return funcType; }

  Node* copyTree() override;
  /// The arguments, then the function's opcode; a call without a function or with the wrong number
  /// of arguments is refused as evaluate refuses it (the latter as ExpressionException).
  void getStackElements(std::vector<StackElement>& code) override;
  /// The function's value; FunctionDomainException outside its domain, FunctionRangeException for a
  /// NaN or infinite value.
  double evaluate(int mode, double* values) override;
  /// "name(a, b)"; pow as "pow(u,v)", or "(u ^ v)" in LANGUAGE_CARET.
  std::string infixString(int language, NameScope* scope) override;
  /// Same class, equal arguments and the same function.
  bool equals(Node* other) override;

 private:
  /// The function index; throws RuntimeException "undefined function" when none is selected and
  /// CountFailure "name() expects N argument(s)" for a wrong argument count.
  template <class CountFailure>
  int checkedFunction() const;

  int funcType = -1;     ///< function index; -1 until set
  std::string funcName;  ///< the name as written
};

#endif
