#ifndef TAVRO_EXPRESSION_ASTPOWERNODE_H
#define TAVRO_EXPRESSION_ASTPOWERNODE_H

#include "Node.h"

/// The power operator u ^ v: child 0 the base u, child 1 the exponent v.
class ASTPowerNode : public Node {
 public:
  ASTPowerNode();
  explicit ASTPowerNode(int kind);

  Node* copyTree() override;
  /// Base, exponent, POW.
  void getStackElements(std::vector<StackElement>& code) override;
  /// u to the power v; DivideByZeroException for u = 0 and v < 0, FunctionDomainException for u < 0
  /// with a non-integer v and for a NaN or infinite result.
  double evaluate(int mode, double* values) override;
  /// "(u ^ v)"; "pow(u,v)" in LANGUAGE_C and the function-call dialect.
  std::string infixString(int language, NameScope* scope) override;

  /// Evaluates the exponent, then the base, into `v` and `u`, deferring their ExpressionExceptions
  /// outside EVALUATE_VECTOR: returns false when the failures leave the power decided as 1 (the
  /// exponent 0 with a failing base, the base 1 with a failing exponent), throws the failure otherwise
  /// (the base's when both fail).
  static bool evaluateOperands(Node* base, Node* exponent, int mode, double* values, double& u, double& v);
  /// "(u ^ v)" when `caret`, else "pow(u,v)", the operands' texts in `language`.
  static std::string powerText(bool caret, Node* base, Node* exponent, int language, NameScope* scope);
};

#endif
