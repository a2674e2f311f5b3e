#ifndef TAVRO_EXPRESSION_JJTEXPRESSIONPARSERSTATE_H
#define TAVRO_EXPRESSION_JJTEXPRESSIONPARSERSTATE_H

#include <vector>

class Node;

/// The parser's node-scope stack. A grammar rule that builds a node opens a scope, its sub-rules push
/// their finished nodes, and closing the scope makes the nodes pushed in it (or a given number of top
/// nodes) the new node's children, in the order they were pushed. Nodes on the stack are owned by
/// whoever pops them; the stack releases only what clearNodeScope drops.
class JJTExpressionParserState {
 public:
  /// Empties the stack and the saved marks.
  void reset();
  /// The bottom node of the stack (the finished tree after a successful parse).
  Node* rootNode() const { return nodes.front(); }
  /// The same node as rootNode().
  Node* peekNode() const { return nodes.front(); }
  /// Whether the last scope that closed produced a node.
  bool nodeCreated() const { return created; }
  /// Pushes a finished node.
  void pushNode(Node* node);
  /// Removes and returns the top node, leaving a scope whose nodes are all gone.
  Node* popNode();
  /// Returns to the mark of the enclosing scope.
  void popMark();
  /// Number of nodes pushed in the innermost scope.
  int nodeArity() const { return nodeCount - currentMark; }
  /// Opens the scope of `node`.
  void openNodeScope(Node* node);
  /// Closes the scope of `node` with the top `count` nodes as its children and pushes it.
  void closeNodeScope(Node* node, int count);
  /// When `condition` holds, closes the scope of `node` with every node pushed in it as its children
  /// and pushes it; otherwise deletes `node` and leaves the scope's nodes to the enclosing scope.
  void closeNodeScope(Node* node, bool condition);
  /// Deletes every node pushed in the innermost scope and leaves that scope.
  void clearNodeScope(Node* node);

 private:
  std::vector<Node*> nodes;  ///< the stack; each node belongs to whoever pops it
  std::vector<int> marks;    ///< saved marks of the enclosing scopes
  int nodeCount = 0;         ///< number of nodes on the stack
  int currentMark = 0;       ///< stack height at which the innermost scope began
  bool created = false;      ///< whether the last closed scope produced a node
};

#endif
