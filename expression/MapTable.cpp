/*
 * Named doubles reach an expression tree through constant entries: evaluate refreshes the entries
 * from the values, rebinds, then computes the tree. Table and expression point at each other, and
 * whichever dies first clears the link.
 */
#include "MapTable.h"

#include <stdexcept>

#include "Exception.h"

namespace Tavro {

MapTable::~MapTable() {
  // The entries die with the table: expressions still registered must not keep pointing at them.
  for (MTExpression* expression : expressions) {
    expression->bindExpression(nullptr);
    // With the pointer null, the expression's destructor no longer touches the list of the dead
    // table.
    expression->table = nullptr;
  }
}

double MapTable::operator[](const std::string& name) const {
  const auto found = values.find(name);
  if (found == values.end()) throw std::domain_error("no such name");
  return found->second;
}

void MapTable::buildTable() const {
  for (const auto& [name, value] : values) {
    std::unique_ptr<SimpleSymbolTableEntry>& entry = entries[name];
    if (entry == nullptr) {
      // The lookup above has already added the empty slot, so size() - 1 is the new index: 0 for
      // the first entry.
      entry.reset(new SimpleSymbolTableEntry(name, static_cast<int>(entries.size()) - 1, nullptr, nullptr));
    }
    entry->setConstantValue(value);
  }
  for (MTExpression* expression : expressions) expression->bind(*this);
}

SymbolTableEntry* MapTable::getEntry(const std::string& name) const {
  const auto found = entries.find(name);
  return found != entries.end() ? found->second.get() : nullptr;
}

MTExpression::MTExpression(const char* text, MapTable& table)
    : MTExpression(std::string(text != nullptr ? text : ""), table) {}

MTExpression::MTExpression(const std::string& text, MapTable& table) : Expression(text), table(&table) {
  table.expressions.push_back(this);
}

MTExpression::~MTExpression() {
  if (table != nullptr) table->expressions.remove(this);
}

void MTExpression::bind(const MapTable& table) {
  // SymbolTable is a private base, so this conversion compiles only because MTExpression is a
  // friend.
  const SymbolTable& symbols = table;
  bindExpression(const_cast<SymbolTable*>(&symbols));
}

double MTExpression::evaluate() const {
  if (table == nullptr) throw ExpressionException("the map table of this expression no longer exists");
  table->buildTable();
  return evaluateConstantTree();
}

}  // namespace Tavro
