/*
 * Evaluates a conjunction with early exit on a zero operand, while its compiled form computes them
 * all. A failure met on the way is held back, since a later zero makes the result 0.0 regardless.
 */
#include "ASTAndNode.h"

ASTAndNode::ASTAndNode() : Node(JJTANDNODE) {}

ASTAndNode::ASTAndNode(int kind) : Node(kind) {}

Node* ASTAndNode::copyTree() {
  return withCopiedChildren(new ASTAndNode());
}

/// Every operand is computed; the compiled form skips none.
void ASTAndNode::getStackElements(std::vector<StackElement>& code) {
  getChainedStackElements(code, StackElement::AND);
}

double ASTAndNode::evaluate(int mode, double* values) {
  std::optional<ExpressionException> deferred;
  for (int i = 0; i < jjtGetNumChildren(); ++i) {
    double value;
    // The value is read only if the operand succeeded; after a failure it may be unset.
    if (evaluateDeferring(jjtGetChild(i), mode, values, value, deferred) && value == 0.0) return 0.0;
  }
  if (deferred) throw *deferred;
  return 1.0;
}

std::string ASTAndNode::infixString(int language, NameScope* scope) {
  if (language != LANGUAGE_VISIT) return "(" + joinedChildTexts(language, scope, " && ") + ")";
  return nestedCallText("and", childTexts(language, scope));
}

bool ASTAndNode::isBoolean() {
  return true;
}
