#ifndef TAVRO_EXPRESSION_NODE_H
#define TAVRO_EXPRESSION_NODE_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Exception.h"
#include "StackElement.h"

class NameScope;
class SymbolTable;
class SymbolTableEntry;

/// Evaluation modes: constant evaluation (no value array; identifiers must be constant; failures of
/// operands that cannot decide the result are deferred) and evaluation over a value array.
constexpr int EVALUATE_CONSTANT = 111;
constexpr int EVALUATE_VECTOR = 112;

/// Infix languages: the expression language, C, the expression language with pow() as " ^ ", and the
/// function-call dialect (and(), lt(), if() ...).
constexpr int LANGUAGE_DEFAULT = 0;
constexpr int LANGUAGE_C = 1;
constexpr int LANGUAGE_CARET = 2;
constexpr int LANGUAGE_VISIT = 5;

/// Node kinds as the parser numbers them (indices of jjtNodeName); JJTVOID builds no node.
enum NodeKind {
  JJTEXPRESSION = 0,
  JJTVOID = 1,
  JJTORNODE = 2,
  JJTANDNODE = 3,
  JJTRELATIONALNODE = 4,
  JJTADDNODE = 5,
  JJTMINUSTERMNODE = 6,
  JJTMULTNODE = 7,
  JJTINVERTTERMNODE = 8,
  JJTPOWERNODE = 9,
  JJTNOTNODE = 10,
  JJTFUNCNODE = 11,
  JJTFLOATNODE = 12,
  JJTIDNODE = 13,
};

/// The 14 node-kind names in kind order ("Expression", "void", "OrNode", ...).
extern const char* const jjtNodeName[14];

/// A node of an expression's syntax tree. A node owns its children; a slot may be empty after
/// abandonChild, and such a node is only to be destroyed or to have the slot filled again. Each node
/// kind compiles itself into stack-machine instructions, evaluates itself and prints itself.
class Node {
 public:
  explicit Node(int kind);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  /// Deletes the subtree, children in slot order.
  virtual ~Node();

  /// A new independent deep copy without parent; identifiers keep their bindings.
  virtual Node* copyTree() = 0;
  /// Appends the subtree's postfix program to `code`.
  virtual void getStackElements(std::vector<StackElement>& code) = 0;
  /// The subtree's value in `mode` (EVALUATE_CONSTANT or EVALUATE_VECTOR) over `values` (may be null).
  virtual double evaluate(int mode, double* values) = 0;
  /// The subtree's text in `language`; `scope` is passed on uninterpreted.
  virtual std::string infixString(int language, NameScope* scope) = 0;
  /// Appends the identifier names not yet in `symbols`, in order of first appearance.
  virtual void getSymbols(std::vector<std::string>& symbols, int language, NameScope* scope);
  /// The entry the first identifier named `name` is bound to, or null.
  virtual SymbolTableEntry* getBinding(const std::string& name);
  /// Binds every identifier to `table`'s entry of its name; a null table unbinds.
  virtual void bind(SymbolTable* table);
  /// Whether the value is a truth value (false here).
  virtual bool isBoolean();
  /// Same class, same number of children, children pairwise equal; `other` must not be null.
  virtual bool equals(Node* other);
  /// Whether every child is constant (true without children).
  virtual bool isConstant() const;

  /// Called when the parser opens and closes the node's scope; they do nothing.
  void jjtOpen() {}
  void jjtClose() {}
  void jjtSetParent(Node* p) { parent = p; }
  Node* jjtGetParent() const { return parent; }
  /// Puts `child` into slot `index` (growing the slots to index + 1 when needed) and becomes its
  /// parent; a child displaced from that slot is deleted.
  void jjtAddChild(Node* child, int index);
  /// Appends `child` after the last slot and becomes its parent.
  void jjtAddChild(Node* child);
  /// The child in slot `index`; throws std::out_of_range outside 0 .. jjtGetNumChildren() - 1.
  Node* jjtGetChild(int index) const { return children.at(static_cast<std::size_t>(index)).get(); }
  int jjtGetNumChildren() const { return static_cast<int>(children.size()); }
  /// Detaches the child in slot `index` and hands it to the caller; the slot stays, empty.
  Node* abandonChild(int index);

  /// `prefix` followed by the default-language text.
  std::string toString(const std::string& prefix);
  /// Prints toString(prefix) on standard output, then every child with the prefix and one more blank.
  void dump(const std::string& prefix);
  /// Replaces, below this node, every subtree equal to `pattern` by a copy of `replacement`.
  void substitute(Node* pattern, Node* replacement);

  /// The node's text; when it holds identifiers, the quoted text and one line per identifier with
  /// its value (from `values` when given).
  static std::string getNodeSummary(double* values, Node* node);
  /// functionName, ": ", argumentName1, "=", the summary of argument1, and when argument2 is given a
  /// newline and the same for argument2.
  static std::string getFunctionDomainError(const std::string& functionName, double* values,
                                            const std::string& argumentName1, Node* argument1,
                                            const std::string& argumentName2, Node* argument2);

 protected:
  /// FunctionDomainException with getFunctionDomainError(text, values, "u", u, "v", v); `v` may be null.
  static FunctionDomainException domainErrorWithSummary(const std::string& text, double* values, Node* u,
                                                        Node* v);
  /// Evaluates `child`. In EVALUATE_VECTOR its ExpressionException is rethrown at once as an
  /// ExpressionException with the same title and message; in other modes it is remembered in
  /// `deferred` as an ExpressionException whose message is its getMessage() (replacing an earlier
  /// one) and false is returned. Other exceptions pass through.
  static bool evaluateDeferring(Node* child, int mode, double* values, double& value,
                                std::optional<ExpressionException>& deferred);
  /// The children's texts in `language`, in slot order; empty slots are left out.
  std::vector<std::string> childTexts(int language, NameScope* scope);
  /// The children's texts in `language`, separated by `separator`.
  std::string joinedChildTexts(int language, NameScope* scope, const std::string& separator);
  /// function + "(" written n - 1 times for n texts, then the first text and for each further one ",",
  /// the text and ")": and(and(a,b),c).
  static std::string nestedCallText(const std::string& function, const std::vector<std::string>& texts);
  /// Appends a copy of each child of this node to `copy`; returns `copy`.
  Node* withCopiedChildren(Node* copy);
  /// Appends each child's program, followed by `opcode` from the second child on.
  void getChainedStackElements(std::vector<StackElement>& code, int opcode);

 private:
  Node* parent = nullptr;                       ///< not owned; null for a root
  std::vector<std::unique_ptr<Node>> children;  ///< owned; a slot is null after abandonChild
};

#endif
