/*
 * Negates its single child so that the enclosing sum can simply add it: 5 - 3 is evaluated as 5 +
 * (-3). The child is fetched unchecked, so it must be attached before use.
 */
#include "ASTMinusTermNode.h"

ASTMinusTermNode::ASTMinusTermNode() : Node(JJTMINUSTERMNODE) {}

ASTMinusTermNode::ASTMinusTermNode(int kind) : Node(kind) {}

Node* ASTMinusTermNode::copyTree() {
  return withCopiedChildren(new ASTMinusTermNode());
}

void ASTMinusTermNode::getStackElements(std::vector<StackElement>& code) {
  jjtGetChild(0)->getStackElements(code);
  code.push_back(StackElement::operation(StackElement::SUB));
}

double ASTMinusTermNode::evaluate(int mode, double* values) {
  return -jjtGetChild(0)->evaluate(mode, values);
}

std::string ASTMinusTermNode::infixString(int language, NameScope* scope) {
  return " - " + jjtGetChild(0)->infixString(language, scope);
}
