/*
 * Creates stack-machine instructions and translates opcodes into names. The factories all start
 * from operation, which leaves unused operand fields at their defaults, and then fill in what
 * their opcode needs. The two tables are indexed by number, so their order must follow the Opcode
 * values.
 */
#include "StackElement.h"

#include "Exception.h"

// Codes 1 to 6 map to the opcode one higher, because BZ occupies opcode 1; code 3 gives LE, which
// is 4.
const int StackMachine_RelationalLookupTable[7] = {StackElement::UNKNOWN, StackElement::LT, StackElement::GT,
                                                   StackElement::LE,      StackElement::GE, StackElement::EQ,
                                                   StackElement::NE};

// The position is the opcode: entry 17 is EXP and entry 20 is POW. A new opcode must be inserted
// at its own number.
const char* const StackMachine_NameLookupTable[52] = {
    "unknown", "BZ",    "LT",    "GT",    "LE",    "GE",         "EQ",    "NE",       "AND",  "OR",   "NOT",
    "ADD",     "SUB",   "MULT",  "DIV",   "FLOAT", "IDENTIFIER", "EXP",   "SQRT",     "ABS",  "POW",  "LOG",
    "SIN",     "COS",   "TAN",   "ASIN",  "ACOS",  "ATAN",       "TAN2",  "MAX",      "MIN",  "CEIL", "FLOOR",
    "CSC",     "COT",   "SEC",   "ACSC",  "ACOT",  "ASEC",       "SINH",  "COSH",     "TANH", "CSCH", "COTH",
    "SECH",    "ASINH", "ACOSH", "ATANH", "ACSCH", "ACOTH",      "ASECH", "FACTORIAL"};

StackElement StackElement::operation(int opcode) {
  StackElement element;
  element.type = opcode;
  return element;
}

StackElement StackElement::branch(int offset) {
  StackElement element = operation(BZ);
  element.branchOffset = offset;
  return element;
}

StackElement StackElement::constant(double constant) {
  StackElement element = operation(FLOAT);
  element.value = constant;
  return element;
}

StackElement StackElement::identifier(int index, ValueProxy* proxy, const std::string* name) {
  StackElement element = operation(IDENTIFIER);
  element.vectorIndex = index;
  element.valueProxy = proxy;
  // Only the pointer is stored, so the string must outlive the instruction.
  element.symbolName = name;
  return element;
}

const char* StackElement::name(int opcode) {
  if (opcode == J1) return "J1";
  // Keeps the lookup within the table's 52 entries.
  if (opcode < 0 || opcode >= J1) return StackMachine_NameLookupTable[UNKNOWN];
  return StackMachine_NameLookupTable[opcode];
}

void StackElement::throwMissingValue(const double* values) const {
  const std::string symbol = symbolName != nullptr ? *symbolName : std::string();
  // With an array the cause is a negative index; without one it is a null proxy.
  if (values != nullptr) {
    throw ExpressionBindingException("referenced symbol table entry " + symbol + " not bound to an index");
  }
  throw ExpressionException("Value proxy not found for indentifier '" + symbol + "'");
}
