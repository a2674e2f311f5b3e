#ifndef TAVRO_EXPRESSION_ASTORNODE_H
#define TAVRO_EXPRESSION_ASTORNODE_H

#include "Node.h"

/// Disjunction of two or more operands: 1.0 when an operand is non-zero (NaN counts as true). Outside
/// EVALUATE_VECTOR a failing operand is deferred: a non-zero operand still decides the result.
class ASTOrNode : public Node {
 public:
  ASTOrNode();
  explicit ASTOrNode(int kind);

  Node* copyTree() override;
  /// Child 0, then each further child followed by OR; every operand is computed.
  void getStackElements(std::vector<StackElement>& code) override;
  /// 0.0 when every operand is 0; a deferred failure is thrown as Tavro::Exception.
  double evaluate(int mode, double* values) override;
  /// "(a || b)"; "or(or(a,b),c)" in LANGUAGE_VISIT.
  std::string infixString(int language, NameScope* scope) override;
  /// True.
  bool isBoolean() override;
};

#endif
