#ifndef TAVRO_EXPRESSION_ASTADDNODE_H
#define TAVRO_EXPRESSION_ASTADDNODE_H

#include "Node.h"

/// A sum of two or more terms; a subtracted term is an ASTMinusTermNode.
class ASTAddNode : public Node {
 public:
  ASTAddNode();
  explicit ASTAddNode(int kind);

  Node* copyTree() override;
  /// Child 0, then each further child followed by ADD.
  void getStackElements(std::vector<StackElement>& code) override;
  /// 0.0 plus the children's values in slot order.
  double evaluate(int mode, double* values) override;
  /// "(a + b - c)" in every language: a negated term brings its own " - ".
  std::string infixString(int language, NameScope* scope) override;
};

#endif
