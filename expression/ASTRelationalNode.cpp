/*
 * Compares two operands according to an operation code, which also selects the opcode when
 * compiling and the prefix when printing function calls. A new node has no operation, so
 * setOperationFromToken must run before evaluate can succeed. The code and the operator text are
 * set, copied and compared together.
 */
#include "ASTRelationalNode.h"

#include "ParseException.h"

namespace {

/// Operator token and function-call prefix of each operation code.
struct Relation {
  const char* token;
  const char* visitPrefix;
};

// The RELOP_ code is the index, so the rows must keep the order of the constants: RELOP_LE is 3
// and relations[3] holds "<=". Row 0 fills the place of RELOP_NONE. Each prefix from row 1 on
// brings its own opening parenthesis, so infixString adds only the closing one.
const Relation relations[7] = {{"", ""},       {"<", "lt("},     {">", "gt("},       {"<=", "lte("},
                               {">=", "gte("}, {"==", "equal("}, {"!=", "notequal("}};

bool isKnownOperation(int operation) {
  return operation >= RELOP_LT && operation <= RELOP_NE;
}

}  // namespace

ASTRelationalNode::ASTRelationalNode() : Node(JJTRELATIONALNODE) {}

ASTRelationalNode::ASTRelationalNode(int kind) : Node(kind) {}

void ASTRelationalNode::setOperationFromToken(const std::string& token) {
  // Starting at RELOP_LT skips the empty token of row 0, so an empty string reaches the throw
  // instead of selecting RELOP_NONE.
  for (int code = RELOP_LT; code <= RELOP_NE; ++code) {
    if (token == relations[code].token) {
      operation = code;
      opString = token;
      return;
    }
  }
  throw RuntimeException("unknown relational operator token = '" + token + "'");
}

Node* ASTRelationalNode::copyTree() {
  ASTRelationalNode* copy = new ASTRelationalNode();
  copy->operation = operation;
  copy->opString = opString;
  return withCopiedChildren(copy);
}

void ASTRelationalNode::getStackElements(std::vector<StackElement>& code) {
  // An unknown code is mapped to 0, which keeps the table index between 0 and 6.
  getChainedStackElements(code,
                          StackMachine_RelationalLookupTable[isKnownOperation(operation) ? operation : 0]);
}

double ASTRelationalNode::evaluate(int mode, double* values) {
  if (jjtGetNumChildren() != 2) throw ExpressionException("Expected two children");
  // Both operands are evaluated before the operation is checked, so an operand's failure is
  // reported ahead of an unsupported operation.
  const double a = jjtGetChild(0)->evaluate(mode, values);
  const double b = jjtGetChild(1)->evaluate(mode, values);
  switch (operation) {
    case RELOP_LT:
      return a < b ? 1.0 : 0.0;
    case RELOP_GT:
      return a > b ? 1.0 : 0.0;
    case RELOP_LE:
      return a <= b ? 1.0 : 0.0;
    case RELOP_GE:
      return a >= b ? 1.0 : 0.0;
    case RELOP_EQ:
      return a == b ? 1.0 : 0.0;
    case RELOP_NE:
      return a != b ? 1.0 : 0.0;
    default:
      throw ExpressionException("unsupported relational operation");
  }
}

std::string ASTRelationalNode::infixString(int language, NameScope* scope) {
  if (language == LANGUAGE_VISIT) {
    if (jjtGetNumChildren() != 2) throw ParseException("ASTRelationalNode for VISIT expecting 2 children");
    if (!isKnownOperation(operation))
      throw ParseException("ASTRelationalNode VISIT unknown relational operator");
    return relations[operation].visitPrefix + joinedChildTexts(language, scope, ",") + ")";
  }
  return "(" + joinedChildTexts(language, scope, " " + opString + " ") + ")";
}

bool ASTRelationalNode::isBoolean() {
  return true;
}

bool ASTRelationalNode::equals(Node* other) {
  // The cast below is valid only because Node::equals has already turned away nodes of another
  // class.
  if (!Node::equals(other)) return false;
  const ASTRelationalNode* relational = static_cast<ASTRelationalNode*>(other);
  return relational->opString == opString && relational->operation == operation;
}
