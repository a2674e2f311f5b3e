/*
 * Computes a disjunction by walking the operands from left to right and stopping at the first
 * usable non-zero value, whereas the compiled form chains OR over the operands.
 */
#include "ASTOrNode.h"

ASTOrNode::ASTOrNode() : Node(JJTORNODE) {}

ASTOrNode::ASTOrNode(int kind) : Node(kind) {}

Node* ASTOrNode::copyTree() {
  return withCopiedChildren(new ASTOrNode());
}

void ASTOrNode::getStackElements(std::vector<StackElement>& code) {
  getChainedStackElements(code, StackElement::OR);
}

double ASTOrNode::evaluate(int mode, double* values) {
  std::optional<ExpressionException> deferred;
  for (int i = 0; i < jjtGetNumChildren(); ++i) {
    double value;
    if (evaluateDeferring(jjtGetChild(i), mode, values, value, deferred) && value != 0.0) return 1.0;
  }
  // Reached only when no operand gave a non-zero value: a failing operand beside 0 is thrown here,
  // beside 2 the loop has already returned 1.0.
  if (deferred) throw Tavro::Exception(deferred->getTitle(), deferred->getExactMessage());
  return 0.0;
}

std::string ASTOrNode::infixString(int language, NameScope* scope) {
  if (language != LANGUAGE_VISIT) return "(" + joinedChildTexts(language, scope, " || ") + ")";
  return nestedCallText("or", childTexts(language, scope));
}

bool ASTOrNode::isBoolean() {
  return true;
}
