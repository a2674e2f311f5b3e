#ifndef TAVRO_EXPRESSION_MAPTABLE_H
#define TAVRO_EXPRESSION_MAPTABLE_H

#include <list>
#include <map>
#include <memory>
#include <string>

#include "Expression.h"
#include "SimpleSymbolTable.h"
#include "SymbolTable.h"

namespace Tavro {

class MTExpression;

/// A symbol table of named double values, for expressions over a few named settings. Values are set by
/// name; before every evaluation of one of its expressions the table gives each named value a constant
/// entry and rebinds all its registered expressions. The table owns its entries (an entry keeps its
/// index for the table's life) but not its expressions; an expression leaves the table when destroyed,
/// and a table destroyed first unbinds the expressions still registered, which then refuse to evaluate.
class MapTable : private SymbolTable {
 public:
  MapTable() = default;
  MapTable(const MapTable&) = delete;
  MapTable& operator=(const MapTable&) = delete;
  ~MapTable() override;

  /// The value stored under `name`, inserted as 0 when absent.
  double& operator[](const std::string& name) { return values[name]; }
  /// The value stored under `name`; std::domain_error "no such name" when absent.
  double operator[](const std::string& name) const;

  /// Gives every named value a constant entry (new names get the next indices, in name order) and
  /// rebinds every registered expression; ExpressionBindingException when one names a symbol without a
  /// value.
  void buildTable() const;
  /// The entry of `name`, or null; a lookup never adds anything.
  SymbolTableEntry* getEntry(const std::string& name) const override;

 private:
  friend class MTExpression;

  mutable std::map<std::string, std::unique_ptr<SimpleSymbolTableEntry>> entries;  ///< owned, by name
  std::map<std::string, double> values;                                            ///< the named values
  std::list<MTExpression*> expressions;  ///< registered expressions, in registration order; not owned
};

/// An expression registered with a MapTable, evaluated from the table's current values.
class MTExpression : public Expression {
 public:
  /// Parses `text` as Expression(text) does and registers with `table` (which must outlive every
  /// evaluation); not bound yet. Nothing is registered when the text does not parse.
  MTExpression(const char* text, MapTable& table);
  MTExpression(const std::string& text, MapTable& table);
  MTExpression(const MTExpression&) = delete;
  MTExpression& operator=(const MTExpression&) = delete;
  /// Leaves the table.
  ~MTExpression();

  /// Binds the expression's identifiers to `table`'s entries.
  void bind(const MapTable& table);
  /// Refreshes the table (buildTable) and returns the tree's constant value; ExpressionException once
  /// the table is gone.
  double evaluate() const;

 private:
  friend class MapTable;

  MapTable* table;  ///< the table registered with; not owned; null once the table is destroyed
};

}  // namespace Tavro

#endif
