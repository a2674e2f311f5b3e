/*
 * Holds a literal and hands out the same number for evaluation, code and text. Both the value
 * constructor and later changes go through setValue, which tests before it stores, so a rejected
 * NaN leaves the old value in place.
 */
#include "ASTFloatNode.h"

#include <cmath>

#include "TextFormat.h"

ASTFloatNode::ASTFloatNode(double v) : Node(JJTFLOATNODE) {
  setValue(v);
}

ASTFloatNode::ASTFloatNode(int kind) : Node(kind) {}

void ASTFloatNode::setValue(double v) {
  if (std::isnan(v)) throw RuntimeException("cannot set float node to NaN");
  value = v;
}

Node* ASTFloatNode::copyTree() {
  return new ASTFloatNode(value);
}

void ASTFloatNode::getStackElements(std::vector<StackElement>& code) {
  code.push_back(StackElement::constant(value));
}

double ASTFloatNode::evaluate(int, double*) {
  return value;
}

std::string ASTFloatNode::infixString(int, NameScope*) {
  if (value == 0.0) return "0.0";
  return TextFormat::format("%.20lg", value);
}

bool ASTFloatNode::equals(Node* other) {
  return Node::equals(other) && static_cast<ASTFloatNode*>(other)->value == value;
}
