/*
 * Resolves a function name to a table index, then uses that index to evaluate, compile and print
 * the call. Evaluation and compilation both pass through checkedFunction before touching a child,
 * so the name must be set and the arguments attached first. Power calls share operand handling and
 * text with ASTPowerNode.
 */
#include "ASTFuncNode.h"

#include <cmath>

#include "ASTPowerNode.h"
#include "FunctionTable.h"

ASTFuncNode::ASTFuncNode() : Node(JJTFUNCNODE) {}

ASTFuncNode::ASTFuncNode(int kind) : Node(kind) {}

void ASTFuncNode::setFunctionFromParserToken(const std::string& name) {
  // Looked up before anything is stored, so an unknown name leaves the earlier selection intact.
  const int index = FunctionTable::indexOf(name);
  if (index < 0) throw RuntimeException("unsupported function '" + name + "'");
  funcType = index;
  funcName = name;
}

Node* ASTFuncNode::copyTree() {
  ASTFuncNode* copy = new ASTFuncNode();
  copy->funcType = funcType;
  copy->funcName = funcName;
  return withCopiedChildren(copy);
}

// The failure type is a parameter because compiling reports a wrong count as ExpressionException
// and evaluating reports it as RuntimeException.
template <class CountFailure>
int ASTFuncNode::checkedFunction() const {
  if (funcType < 0 || funcType >= FunctionTable::count) throw RuntimeException("undefined function");
  const int arguments = FunctionTable::arguments(funcType);
  if (jjtGetNumChildren() != arguments) {
    throw CountFailure(std::string(FunctionTable::name(funcType)) +
                       (arguments == 1 ? "() expects 1 argument" : "() expects 2 arguments"));
  }
  return funcType;
}

void ASTFuncNode::getStackElements(std::vector<StackElement>& code) {
  // A wrong argument count would unbalance the program's stack: the program is refused.
  const int function = checkedFunction<ExpressionException>();
  // Arguments go before the opcode, in written order, so they are on the stack when the function
  // runs.
  for (int i = 0; i < jjtGetNumChildren(); ++i) jjtGetChild(i)->getStackElements(code);
  code.push_back(StackElement::operation(StackMachine_LookupTable[function]));
}

double ASTFuncNode::evaluate(int mode, double* values) {
  const int function = checkedFunction<RuntimeException>();
  Node* first = jjtGetChild(0);
  Node* second = FunctionTable::arguments(function) == 2 ? jjtGetChild(1) : nullptr;
  double a;
  double b = 0.0;
  if (function == FunctionTable::POW) {
    // False means the operands already settle the power as 1.0, so the table is not consulted.
    if (!ASTPowerNode::evaluateOperands(first, second, mode, values, a, b)) return 1.0;
  } else {
    a = first->evaluate(mode, values);
    if (second != nullptr) b = second->evaluate(mode, values);
  }
  double result;
  try {
    result = FunctionTable::evaluate(function, a, b, FunctionTable::TREE_RULES);
  } catch (FunctionDomainException& e) {
    // Only pow names its second operand in the summary; other two-argument functions report the
    // first alone.
    throw domainErrorWithSummary(e.getExactMessage(), values, first,
                                 function == FunctionTable::POW ? second : nullptr);
  }
  // Catches results the domain rules let through, such as an overflow to infinity, and quotes the
  // call's own text.
  if (std::isnan(result) || std::isinf(result)) {
    throw FunctionRangeException(infixString(LANGUAGE_DEFAULT, nullptr) + " evaluated to infinity or NaN");
  }
  return result;
}

std::string ASTFuncNode::infixString(int language, NameScope* scope) {
  if (funcType != FunctionTable::POW) return funcName + "(" + joinedChildTexts(language, scope, ", ") + ")";
  // powerText receives both children, so the count is checked before they are fetched.
  if (jjtGetNumChildren() != 2) throw ExpressionException("Function pow() expects 2 arguments");
  return ASTPowerNode::powerText(language == LANGUAGE_CARET, jjtGetChild(0), jjtGetChild(1), language, scope);
}

bool ASTFuncNode::equals(Node* other) {
  if (!Node::equals(other)) return false;
  const ASTFuncNode* call = static_cast<ASTFuncNode*>(other);
  return call->funcType == funcType && call->funcName == funcName;
}
