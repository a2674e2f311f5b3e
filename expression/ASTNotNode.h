#ifndef TAVRO_EXPRESSION_ASTNOTNODE_H
#define TAVRO_EXPRESSION_ASTNOTNODE_H

#include "Node.h"

/// Negation of its one operand: 1.0 when it is zero, else 0.0 (NaN gives 0.0).
class ASTNotNode : public Node {
 public:
  ASTNotNode();
  explicit ASTNotNode(int kind);

  Node* copyTree() override;
  void getStackElements(std::vector<StackElement>& code) override;
  double evaluate(int mode, double* values) override;
  std::string infixString(int language, NameScope* scope) override;
  /// True.
  bool isBoolean() override;
};

#endif
