#ifndef TAVRO_EXPRESSION_ASTINVERTTERMNODE_H
#define TAVRO_EXPRESSION_ASTINVERTTERMNODE_H

#include "Node.h"

/// A reciprocal factor (the divisor of a quotient); one child.
class ASTInvertTermNode : public Node {
 public:
  ASTInvertTermNode();
  explicit ASTInvertTermNode(int kind);

  Node* copyTree() override;
  /// The child, then DIV.
  void getStackElements(std::vector<StackElement>& code) override;
  /// 1 / the child's value; throws DivideByZeroException for an exact zero of either sign.
  double evaluate(int mode, double* values) override;
  /// The child's text; the enclosing product supplies " / ".
  std::string infixString(int language, NameScope* scope) override;
};

#endif
