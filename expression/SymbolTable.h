#ifndef TAVRO_EXPRESSION_SYMBOLTABLE_H
#define TAVRO_EXPRESSION_SYMBOLTABLE_H

#include <string>

namespace Tavro {
class Expression;
}
class ValueProxy;

/// The scope a name belongs to; opaque, carried along and never interpreted (always null here).
class NameScope;

/// One symbol of a table: where an identifier's value comes from. Entries are owned and released by
/// their table through the concrete class, never through this interface.
class SymbolTableEntry {
 public:
  /// The symbol's constant value.
  virtual double getConstantValue() const = 0;
  /// An expression that defines the symbol, or null.
  virtual Tavro::Expression* getExpression() const = 0;
  /// Position of the symbol's value in value arrays; negative when it has none.
  virtual int getIndex() const = 0;
  /// The symbol's name.
  virtual const std::string& getName() const = 0;
  /// The scope of the name, or null.
  virtual NameScope* getNameScope() const = 0;
  /// Whether the symbol has a constant value.
  virtual bool isConstant() const = 0;
  /// The value source used when no value array is given, or null.
  virtual ValueProxy* getValueProxy() const = 0;

 protected:
  ~SymbolTableEntry() = default;
};

/// What expressions bind their identifiers to: entries looked up by name. A table must outlive every
/// expression bound to it and every program compiled from one.
class SymbolTable {
 public:
  virtual ~SymbolTable() = default;
  /// The entry of `name`, or null when the table has none.
  virtual SymbolTableEntry* getEntry(const std::string& name) const = 0;
};

#endif
