#ifndef TAVRO_EXPRESSION_ASTMINUSTERMNODE_H
#define TAVRO_EXPRESSION_ASTMINUSTERMNODE_H

#include "Node.h"

/// A negated term (the subtrahend of a difference, or a unary minus); one child.
class ASTMinusTermNode : public Node {
 public:
  ASTMinusTermNode();
  explicit ASTMinusTermNode(int kind);

  Node* copyTree() override;
  /// The child, then SUB.
  void getStackElements(std::vector<StackElement>& code) override;
  /// The child's value with its sign flipped.
  double evaluate(int mode, double* values) override;
  /// " - " and the child's text; the enclosing sum supplies the parentheses.
  std::string infixString(int language, NameScope* scope) override;
};

#endif
