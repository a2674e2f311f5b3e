/*
 * Passes each operation on to the wrapped statement, joining the programs and texts of its
 * children without adding an instruction or separator.
 */
#include "ASTExpression.h"

ASTExpression::ASTExpression() : Node(JJTEXPRESSION) {}

ASTExpression::ASTExpression(int kind) : Node(kind) {}

Node* ASTExpression::copyTree() {
  return withCopiedChildren(new ASTExpression());
}

void ASTExpression::getStackElements(std::vector<StackElement>& code) {
  for (int i = 0; i < jjtGetNumChildren(); ++i) jjtGetChild(i)->getStackElements(code);
}

double ASTExpression::evaluate(int mode, double* values) {
  // Checked first because the next line reads child 0; an empty wrapper still compiles to nothing
  // and prints as empty text.
  if (jjtGetNumChildren() == 0) throw ExpressionException("expression node without a statement");
  return jjtGetChild(0)->evaluate(mode, values);
}

std::string ASTExpression::infixString(int language, NameScope* scope) {
  return joinedChildTexts(language, scope, "");
}
