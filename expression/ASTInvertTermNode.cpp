#include "ASTInvertTermNode.h"

ASTInvertTermNode::ASTInvertTermNode() : Node(JJTINVERTTERMNODE) {}

ASTInvertTermNode::ASTInvertTermNode(int kind) : Node(kind) {}

Node* ASTInvertTermNode::copyTree() {
  return withCopiedChildren(new ASTInvertTermNode());
}

void ASTInvertTermNode::getStackElements(std::vector<StackElement>& code) {
  jjtGetChild(0)->getStackElements(code);
  code.push_back(StackElement::operation(StackElement::DIV));
}

double ASTInvertTermNode::evaluate(int mode, double* values) {
  const double divisor = jjtGetChild(0)->evaluate(mode, values);
  if (divisor == 0.0) {
    // The summary reads the caller's values: built without them it would fail for an identifier that
    // has neither a constant nor a proxy, and the division error would be lost.
    throw DivideByZeroException(
        getFunctionDomainError("divide by zero", values, "divisor", jjtGetChild(0), "", nullptr));
  }
  return 1.0 / divisor;
}

std::string ASTInvertTermNode::infixString(int language, NameScope* scope) {
  return jjtGetChild(0)->infixString(language, scope);
}
