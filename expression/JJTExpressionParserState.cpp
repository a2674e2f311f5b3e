/*
 * Nodes and saved marks form two stacks, and currentMark is the height at which the innermost
 * scope began.
 */
#include "JJTExpressionParserState.h"

#include "Node.h"

void JJTExpressionParserState::reset() {
  nodes.clear();
  marks.clear();
  nodeCount = 0;
  currentMark = 0;
}

void JJTExpressionParserState::pushNode(Node* node) {
  nodes.push_back(node);
  ++nodeCount;
}

Node* JJTExpressionParserState::popNode() {
  if (--nodeCount < currentMark) popMark();
  Node* top = nodes.back();
  nodes.pop_back();
  return top;
}

void JJTExpressionParserState::popMark() {
  if (marks.empty()) {
    currentMark = 0;
    return;
  }
  currentMark = marks.back();
  marks.pop_back();
}

void JJTExpressionParserState::openNodeScope(Node* node) {
  marks.push_back(currentMark);
  currentMark = nodeCount;
  node->jjtOpen();
}

void JJTExpressionParserState::closeNodeScope(Node* node, int count) {
  // The count may include nodes pushed before this scope opened. Restoring the mark first keeps
  // popNode from leaving a second scope for them.
  popMark();
  // The top node is the last child, so slots are filled downwards: with two children, slot 1 comes
  // first.
  for (int i = count - 1; i >= 0; --i) {
    Node* child = popNode();
    child->jjtSetParent(node);
    node->jjtAddChild(child, i);
  }
  node->jjtClose();
  pushNode(node);
  created = true;
}

void JJTExpressionParserState::closeNodeScope(Node* node, bool condition) {
  if (condition) {
    closeNodeScope(node, nodeArity());
    return;
  }
  popMark();
  created = false;
  delete node;
}

void JJTExpressionParserState::clearNodeScope(Node* /*node*/) {
  while (nodeCount > currentMark) delete popNode();
  popMark();
}
