/*
 * Ties a name to a symbol-table entry and reads its value through that entry. Binding has to come
 * before evaluation or compilation, which both go through boundEntry; printing and comparing need
 * only the name.
 */
#include "ASTIdNode.h"

#include <algorithm>

#include "Expression.h"
#include "SymbolTable.h"

ASTIdNode::ASTIdNode(int kind) : Node(kind) {}

// The copy points to the same entry, so it is usable without another bind but depends on the same
// table staying alive.
ASTIdNode::ASTIdNode(ASTIdNode* other)
    : Node(JJTIDNODE), name(other->name), symbolTableEntry(other->symbolTableEntry) {}

Node* ASTIdNode::copyTree() {
  return new ASTIdNode(this);
}

SymbolTableEntry& ASTIdNode::boundEntry() const {
  if (symbolTableEntry == nullptr)
    throw ExpressionException("tryin to evaluate unbound identifier '" + name + "'");
  return *symbolTableEntry;
}

StackElement ASTIdNode::instruction() const {
  const SymbolTableEntry& entry = boundEntry();
  return StackElement::identifier(entry.getIndex(), entry.getValueProxy(), &entry.getName());
}

void ASTIdNode::getStackElements(std::vector<StackElement>& code) {
  code.push_back(instruction());
}

double ASTIdNode::evaluate(int mode, double* values) {
  const SymbolTableEntry& entry = boundEntry();
  // Constant mode never reads the values array, so an entry that is not constant has to be refused
  // here.
  if (mode == EVALUATE_CONSTANT) {
    if (!entry.isConstant())
      throw ExpressionException("Identifier '" + name + "' cannot be evaluated as a constant.");
    return entry.getConstantValue();
  }
  // An entry defined by an expression is computed from the caller's values and takes precedence
  // over its own index and proxy.
  if (Tavro::Expression* definition = entry.getExpression()) return definition->evaluateVector(values);
  return instruction().identifierValue(values);
}

std::string ASTIdNode::infixString(int, NameScope*) {
  return name;
}

void ASTIdNode::getSymbols(std::vector<std::string>& symbols, int, NameScope*) {
  // The search keeps names unique and in order of first appearance: a + b + a yields a, b.
  if (std::find(symbols.begin(), symbols.end(), name) == symbols.end()) symbols.push_back(name);
}

SymbolTableEntry* ASTIdNode::getBinding(const std::string& bindingName) {
  return bindingName == name ? symbolTableEntry : nullptr;
}

void ASTIdNode::bind(SymbolTable* table) {
  // Stored before the check, so a failed lookup also drops any earlier binding.
  symbolTableEntry = table != nullptr ? table->getEntry(name) : nullptr;
  if (table != nullptr && symbolTableEntry == nullptr) {
    throw ExpressionBindingException("error binding identifier '" + name + "'");
  }
}

bool ASTIdNode::equals(Node* other) {
  return Node::equals(other) && static_cast<ASTIdNode*>(other)->name == name;
}

bool ASTIdNode::isConstant() const {
  return false;
}
