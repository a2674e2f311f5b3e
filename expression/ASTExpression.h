#ifndef TAVRO_EXPRESSION_ASTEXPRESSION_H
#define TAVRO_EXPRESSION_ASTEXPRESSION_H

#include "Node.h"

/// The parser's root wrapper around one statement: its value is that of child 0; further children
/// are printed and compiled but not evaluated.
class ASTExpression : public Node {
 public:
  ASTExpression();
  explicit ASTExpression(int kind);

  Node* copyTree() override;
  /// The children's programs in slot order.
  void getStackElements(std::vector<StackElement>& code) override;
  /// The value of child 0; throws ExpressionException when there is no child.
  double evaluate(int mode, double* values) override;
  /// The children's texts, one after the other.
  std::string infixString(int language, NameScope* scope) override;
};

#endif
