/*
 * Treats the boolean children of a product as guards: if one is zero, the result is 0.0 and
 * failures in the other factors do not matter. Evaluation tests the guards first, compilation
 * places them ahead of the factors with branches to the end, and the C and VISIT texts turn them
 * into a conditional. Divisors are reciprocal factors, so the arithmetic only multiplies.
 */
#include "ASTMultNode.h"

#include "ASTInvertTermNode.h"

namespace {

bool isDivisor(Node* node) {
  return dynamic_cast<ASTInvertTermNode*>(node) != nullptr;
}

}  // namespace

ASTMultNode::ASTMultNode() : Node(JJTMULTNODE) {}

ASTMultNode::ASTMultNode(int kind) : Node(kind) {}

Node* ASTMultNode::copyTree() {
  return withCopiedChildren(new ASTMultNode());
}

void ASTMultNode::getStackElements(std::vector<StackElement>& code) {
  const std::size_t start = code.size();
  const int count = jjtGetNumChildren();
  int conditions = 0;
  for (int i = 0; i < count; ++i) {
    Node* child = jjtGetChild(i);
    if (!child->isBoolean()) continue;
    child->getStackElements(code);
    // No branch follows the last child of an all-boolean product, since its value is the result:
    // three conditions get two branches, while two conditions and one factor also get two.
    if (conditions < count - 1) code.push_back(StackElement::branch(0));
    ++conditions;
  }
  int factors = 0;
  for (int i = 0; i < count; ++i) {
    Node* child = jjtGetChild(i);
    if (child->isBoolean()) continue;
    child->getStackElements(code);
    if (factors > 0) code.push_back(StackElement::operation(StackElement::MULT));
    ++factors;
  }
  // Without conditions this product emitted no branch, so there is nothing to patch.
  if (conditions == 0) return;
  // This product's branches still have offset 0; those of nested products are already set.
  for (std::size_t e = start; e < code.size(); ++e) {
    // The scan begins at this product's first instruction, leaving an enclosing product's pending
    // branches alone. The offset counts from the branch to just past the end: for one-instruction
    // children c and x the code is c, BZ, x, and BZ at 1 gets 3 - 1 = 2. It is at least 1, so a
    // patched branch is never mistaken for a pending one.
    if (code[e].type == StackElement::BZ && code[e].branchOffset == 0) {
      code[e].branchOffset = static_cast<int>(code.size() - e);
    }
  }
}

double ASTMultNode::evaluate(int mode, double* values) {
  const int count = jjtGetNumChildren();
  std::optional<ExpressionException> deferred;
  double value;
  for (int i = 0; i < count; ++i) {
    Node* child = jjtGetChild(i);
    if (child->isBoolean() && evaluateDeferring(child, mode, values, value, deferred) && value == 0.0)
      return 0.0;
  }
  if (deferred) throw Tavro::Exception(deferred->getTitle(), deferred->getExactMessage());
  double product = 1.0;
  for (int i = 0; i < count; ++i) {
    // All children are visited, so guards are evaluated a second time. A failing factor is skipped
    // and the rest still multiply, as a later zero can settle the product.
    if (evaluateDeferring(jjtGetChild(i), mode, values, value, deferred)) product *= value;
  }
  // Tested before the deferred failure is thrown, so zero wins over an error; it also turns -0.0
  // into 0.0.
  if (product == 0.0) return 0.0;
  if (deferred) throw Tavro::Exception(deferred->getTitle(), deferred->getExactMessage());
  return product;
}

std::string ASTMultNode::infixString(int language, NameScope* scope) {
  const int count = jjtGetNumChildren();
  int booleans = 0;
  for (int i = 0; i < count; ++i) booleans += jjtGetChild(i)->isBoolean() ? 1 : 0;
  // A conditional needs both a guard and a factor to guard; an all-boolean product is printed as a
  // plain one.
  const bool conditional =
      (language == LANGUAGE_C || language == LANGUAGE_VISIT) && booleans > 0 && booleans < count;
  if (!conditional) {
    std::string text = "(";
    for (int i = 0; i < count; ++i) {
      Node* child = jjtGetChild(i);
      if (isDivisor(child)) {
        text += " / ";
      } else if (i > 0) {
        text += " * ";
      }
      text += child->infixString(language, scope);
    }
    return text + ")";
  }
  std::vector<std::string> conditions;
  std::string factors;
  for (int i = 0; i < count; ++i) {
    Node* child = jjtGetChild(i);
    if (child->isBoolean()) {
      conditions.push_back(child->infixString(language, scope));
      continue;
    }
    if (!factors.empty()) {
      factors += isDivisor(child) ? " / " : " * ";
    } else if (isDivisor(child)) {
      // With the guards taken out, a divisor can come first and needs a numerator: condition c and
      // divisor x give "(((c) ? ( 1.0 / x) : 0.0))".
      factors += " 1.0 / ";
    }
    factors += child->infixString(language, scope);
  }
  if (language == LANGUAGE_C) {
    std::string joined;
    for (const std::string& condition : conditions) joined += (joined.empty() ? "" : " && ") + condition;
    return "(((" + joined + ") ? (" + factors + ") : 0.0))";
  }
  // The conditions as one conjunction in the function-call dialect.
  return "(if(" + nestedCallText("and", conditions) + " , " + factors + " , 0.0))";
}

// A product of conditions is itself a condition, so it can serve as a guard in an enclosing
// product; one without children also counts as boolean.
bool ASTMultNode::isBoolean() {
  for (int i = 0; i < jjtGetNumChildren(); ++i) {
    if (!jjtGetChild(i)->isBoolean()) return false;
  }
  return true;
}
