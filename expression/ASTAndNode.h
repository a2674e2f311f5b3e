#ifndef TAVRO_EXPRESSION_ASTANDNODE_H
#define TAVRO_EXPRESSION_ASTANDNODE_H

#include "Node.h"

/// Conjunction of two or more operands: 1.0 when every operand is non-zero (NaN counts as true). Outside
/// EVALUATE_VECTOR a failing operand is deferred: a zero operand still decides the result.
class ASTAndNode : public Node {
 public:
  ASTAndNode();
  explicit ASTAndNode(int kind);

  Node* copyTree() override;
  /// Child 0, then each further child followed by AND; every operand is computed.
  void getStackElements(std::vector<StackElement>& code) override;
  /// 1.0 when no operand is 0; a deferred failure is thrown as ExpressionException.
  double evaluate(int mode, double* values) override;
  /// "(a && b)"; "and(and(a,b),c)" in LANGUAGE_VISIT.
  std::string infixString(int language, NameScope* scope) override;
  /// True.
  bool isBoolean() override;
};

#endif
