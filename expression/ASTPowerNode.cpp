/*
 * Evaluates, compiles and prints u ^ v. The tree walk obtains both operands through
 * evaluateOperands, which can settle the result as 1 despite a failure, then rejects arguments
 * outside the domain and leaves the arithmetic to FunctionTable::checkedPower. The static helpers
 * take the operand nodes as arguments, so they need no ASTPowerNode.
 */
#include "ASTPowerNode.h"

#include "FunctionTable.h"
#include "MathUtil.h"
#include "TextFormat.h"

ASTPowerNode::ASTPowerNode() : Node(JJTPOWERNODE) {}

ASTPowerNode::ASTPowerNode(int kind) : Node(kind) {}

Node* ASTPowerNode::copyTree() {
  return withCopiedChildren(new ASTPowerNode());
}

void ASTPowerNode::getStackElements(std::vector<StackElement>& code) {
  jjtGetChild(0)->getStackElements(code);
  jjtGetChild(1)->getStackElements(code);
  code.push_back(StackElement::operation(StackElement::POW));
}

bool ASTPowerNode::evaluateOperands(Node* base, Node* exponent, int mode, double* values, double& u,
                                    double& v) {
  std::optional<ExpressionException> exponentError;
  // The 0.0 is a placeholder; the later test for a zero exponent also checks exponentError, so a
  // failed exponent is not mistaken for a real 0.
  if (!evaluateDeferring(exponent, mode, values, v, exponentError)) v = 0.0;
  std::optional<ExpressionException> baseError;
  if (!evaluateDeferring(base, mode, values, u, baseError)) {
    // Anything to the power 0 counts as 1, so the base's failure is dropped. The caller must not
    // use u after a false return.
    if (!exponentError && v == 0.0) return false;
    throw *baseError;
  }
  if (exponentError) {
    if (u == 1.0) return false;
    throw *exponentError;
  }
  return true;
}

double ASTPowerNode::evaluate(int mode, double* values) {
  if (jjtGetNumChildren() != 2) {
    throw ExpressionException(TextFormat::format(
        "ASTPowerNode: wrong number of arguments for '^' (%d), expected 2", jjtGetNumChildren()));
  }
  Node* base = jjtGetChild(0);
  Node* exponent = jjtGetChild(1);
  double u;
  double v;
  if (!evaluateOperands(base, exponent, mode, values, u, v)) return 1.0;
  // 0 ^ -1 stops here, while 0 ^ 0 goes on to checkedPower.
  if (v < 0 && u == 0.0) {
    throw DivideByZeroException(getFunctionDomainError(TextFormat::format("u^v and u=0 and v=%lf<0", v),
                                                       values, "u", base, "v", exponent));
  }
  // A negative base needs a whole exponent: (-8) ^ 3 continues, (-8) ^ 0.5 is rejected.
  if (u < 0 && v != MathUtil::round(v)) {
    throw domainErrorWithSummary(
        TextFormat::format("u^v and u=%lf<0 and v=%lf not an integer: undefined", u, v), values, base,
        exponent);
  }
  try {
    // checkedPower receives only the two numbers, so its domain error is raised again with the
    // operand nodes and values.
    return FunctionTable::checkedPower(u, v);
  } catch (FunctionDomainException& e) {
    throw domainErrorWithSummary(e.getExactMessage(), values, base, exponent);
  }
}

std::string ASTPowerNode::infixString(int language, NameScope* scope) {
  if (jjtGetNumChildren() != 2) {
    throw RuntimeException("There are" + std::to_string(jjtGetNumChildren()) +
                           " arguments for the power operator, expecting 2");
  }
  return powerText(language == LANGUAGE_DEFAULT || language == LANGUAGE_CARET, jjtGetChild(0), jjtGetChild(1),
                   language, scope);
}

std::string ASTPowerNode::powerText(bool caret, Node* base, Node* exponent, int language, NameScope* scope) {
  const std::string u = base->infixString(language, scope);
  const std::string v = exponent->infixString(language, scope);
  return caret ? "(" + u + " ^ " + v + ")" : "pow(" + u + "," + v + ")";
}
