#ifndef TAVRO_EXPRESSION_ASTNOTNODE_H
#define TAVRO_EXPRESSION_ASTNOTNODE_H

#include "Node.h"

/// Negation of its one operand: 1.0 when it is zero, else 0.0 (NaN gives 0.0).
class ASTNotNode : public Node {
 public:
  ASTNotNode();
  explicit ASTNotNode(int kind);

  Node* copyTree() override;
  /// The child, then NOT.
  void getStackElements(std::vector<StackElement>& code) override;
  /// 1.0 when the child is 0, else 0.0; the child's failures pass through.
  double evaluate(int mode, double* values) override;
  /// "!(a)"; "not(a)" in LANGUAGE_VISIT.
  std::string infixString(int language, NameScope* scope) override;
  /// True.
  bool isBoolean() override;
};

#endif
