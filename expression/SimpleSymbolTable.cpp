/*
 * Implements a symbol table as an ordered list searched linearly by name. Entries are created with
 * the table, and a constant value can be given to them afterwards.
 */
#include "SimpleSymbolTable.h"

#include "Exception.h"

SimpleSymbolTableEntry::SimpleSymbolTableEntry(const std::string& name, int index, NameScope* scope,
                                               ValueProxy* proxy)
    : name(name), index(index), nameScope(scope), valueProxy(proxy) {}

double SimpleSymbolTableEntry::getConstantValue() const {
  if (!constant) throw ExpressionException("can't evaluate to constant");
  return constantValue;
}

void SimpleSymbolTableEntry::setConstantValue(double value) {
  constantValue = value;
  constant = true;
}

// Both names and, unless null, proxies must hold at least count elements.
SimpleSymbolTable::SimpleSymbolTable(const std::string* names, int count, ValueProxy* const* proxies) {
  for (int i = 0; i < count; ++i) {
    // Each entry is allocated separately, so pointers returned by lookups stay valid until the
    // table is destroyed, even though the vector reallocates while being filled.
    entries.push_back(std::make_unique<SimpleSymbolTableEntry>(names[i], i, nullptr,
                                                               proxies != nullptr ? proxies[i] : nullptr));
  }
}

SimpleSymbolTable::~SimpleSymbolTable() = default;

SimpleSymbolTableEntry* SimpleSymbolTable::getLocalEntry(const std::string& name) const {
  for (const auto& entry : entries) {
    if (entry->getName() == name) return entry.get();
  }
  return nullptr;
}

SymbolTableEntry* SimpleSymbolTable::getEntry(const std::string& name) const {
  return getLocalEntry(name);
}
