#ifndef TAVRO_EXPRESSION_ASTIDNODE_H
#define TAVRO_EXPRESSION_ASTIDNODE_H

#include "Node.h"

/// An identifier and its binding to a symbol-table entry (borrowed: the table owns its entries and
/// must outlive the binding). An identifier is never constant, whatever it is bound to.
class ASTIdNode : public Node {
 public:
  /// An unnamed, unbound identifier of node kind `kind`; the parser sets the name afterwards.
  explicit ASTIdNode(int kind);
  /// The same name and the same binding as `other`.
  explicit ASTIdNode(ASTIdNode* other);

  const std::string& getName() const { return name; }
  void setName(const std::string& newName) { name = newName; }
  /// The bound entry, or null.
  SymbolTableEntry* getSymbolTableEntry() const { return symbolTableEntry; }

  Node* copyTree() override;
  /// One IDENTIFIER instruction with the entry's index and value proxy; throws ExpressionException
  /// when unbound.
  void getStackElements(std::vector<StackElement>& code) override;
  /// EVALUATE_CONSTANT: the entry's constant value; otherwise values[index] over an array, the value
  /// proxy without one.
  double evaluate(int mode, double* values) override;
  /// The name.
  std::string infixString(int language, NameScope* scope) override;
  /// Appends the name unless `symbols` holds it.
  void getSymbols(std::vector<std::string>& symbols, int language, NameScope* scope) override;
  /// The bound entry when `name` is this identifier's name, else null.
  SymbolTableEntry* getBinding(const std::string& name) override;
  /// Binds to `table`'s entry of the name (unbinds for a null table); throws
  /// ExpressionBindingException, leaving the identifier unbound, when the table has no such entry.
  void bind(SymbolTable* table) override;
  /// Same class and an equal name; bindings are not compared.
  bool equals(Node* other) override;
  /// False.
  bool isConstant() const override;

 private:
  /// The entry, or ExpressionException "tryin to evaluate unbound identifier '...'".
  SymbolTableEntry& boundEntry() const;
  /// The IDENTIFIER instruction of the bound entry (throws as boundEntry).
  StackElement instruction() const;

  std::string name;                              ///< the identifier as written
  SymbolTableEntry* symbolTableEntry = nullptr;  ///< borrowed; null when unbound
};

#endif
