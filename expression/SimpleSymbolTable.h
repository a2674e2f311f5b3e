#ifndef TAVRO_EXPRESSION_SIMPLESYMBOLTABLE_H
#define TAVRO_EXPRESSION_SIMPLESYMBOLTABLE_H

#include <memory>
#include <string>
#include <vector>

#include "SymbolTable.h"

/// A symbol with a name, a value-array index and optionally a constant value and a value proxy.
class SimpleSymbolTableEntry final : public SymbolTableEntry {
 public:
  /// Not constant, constant value 0. `scope` and `proxy` are borrowed and may be null.
  SimpleSymbolTableEntry(const std::string& name, int index, NameScope* scope, ValueProxy* proxy);

  /// The constant value; throws ExpressionException "can't evaluate to constant" until one is set.
  double getConstantValue() const override;
  /// Always null.
  Tavro::Expression* getExpression() const override { return nullptr; }
  int getIndex() const override { return index; }
  const std::string& getName() const override { return name; }
  NameScope* getNameScope() const override { return nameScope; }
  bool isConstant() const override { return constant; }
  ValueProxy* getValueProxy() const override { return valueProxy; }

  /// Replaces the index; programs compiled earlier keep the index they captured.
  void setIndex(int newIndex) { index = newIndex; }
  /// Stores a constant value and makes the symbol constant.
  void setConstantValue(double value);

 private:
  std::string name;            ///< the symbol's name
  int index;                   ///< value-array position
  NameScope* nameScope;        ///< borrowed; may be null
  bool constant = false;       ///< a constant value has been set
  double constantValue = 0.0;  ///< the constant value
  ValueProxy* valueProxy;      ///< borrowed; may be null
};

/// A symbol table fixed at construction from an ordered list of names: entry i has index i. Lookup
/// compares whole names in index order, so of two equal names the first wins.
class SimpleSymbolTable : public SymbolTable {
 public:
  /// One entry per name, with index i and the proxy proxies[i] (none when `proxies` is null). Nothing
  /// passed in is kept.
  SimpleSymbolTable(const std::string* names, int count, ValueProxy* const* proxies);
  ~SimpleSymbolTable() override;

  /// The first entry named `name`, or null.
  SimpleSymbolTableEntry* getLocalEntry(const std::string& name) const;
  /// getLocalEntry(name).
  SymbolTableEntry* getEntry(const std::string& name) const override;

 private:
  std::vector<std::unique_ptr<SimpleSymbolTableEntry>> entries;  ///< owned, in index order
};

#endif
