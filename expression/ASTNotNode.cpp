/*
 * Negates one operand along two routes: the tree walk compares the child's value with zero, while
 * the compiled form emits the child's code first so that NOT finds its operand already computed.
 */
#include "ASTNotNode.h"

ASTNotNode::ASTNotNode() : Node(JJTNOTNODE) {}

ASTNotNode::ASTNotNode(int kind) : Node(kind) {}

Node* ASTNotNode::copyTree() {
  return withCopiedChildren(new ASTNotNode());
}

void ASTNotNode::getStackElements(std::vector<StackElement>& code) {
  jjtGetChild(0)->getStackElements(code);
  code.push_back(StackElement::operation(StackElement::NOT));
}

double ASTNotNode::evaluate(int mode, double* values) {
  return jjtGetChild(0)->evaluate(mode, values) == 0.0 ? 1.0 : 0.0;
}

std::string ASTNotNode::infixString(int language, NameScope* scope) {
  return (language == LANGUAGE_VISIT ? "not(" : "!(") + jjtGetChild(0)->infixString(language, scope) + ")";
}

bool ASTNotNode::isBoolean() {
  return true;
}
