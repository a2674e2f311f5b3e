/*
 * Evaluates, compiles and prints a sum by walking its children in slot order. Subtraction needs no
 * case of its own in the arithmetic, because a subtracted child already yields a negated value.
 */
#include "ASTAddNode.h"

#include "ASTMinusTermNode.h"

ASTAddNode::ASTAddNode() : Node(JJTADDNODE) {}

ASTAddNode::ASTAddNode(int kind) : Node(kind) {}

Node* ASTAddNode::copyTree() {
  return withCopiedChildren(new ASTAddNode());
}

void ASTAddNode::getStackElements(std::vector<StackElement>& code) {
  getChainedStackElements(code, StackElement::ADD);
}

double ASTAddNode::evaluate(int mode, double* values) {
  double sum = 0.0;
  for (int i = 0; i < jjtGetNumChildren(); ++i) sum += jjtGetChild(i)->evaluate(mode, values);
  return sum;
}

std::string ASTAddNode::infixString(int language, NameScope* scope) {
  std::string text = "(";
  for (int i = 0; i < jjtGetNumChildren(); ++i) {
    Node* child = jjtGetChild(i);
    // A minus term writes its own operator, so adding " + " would give "a + - b".
    if (i > 0 && dynamic_cast<ASTMinusTermNode*>(child) == nullptr) text += " + ";
    text += child->infixString(language, scope);
  }
  return text + ")";
}
