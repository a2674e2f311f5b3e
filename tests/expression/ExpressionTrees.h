// Builds syntax trees by hand, as the parser would shape them, and compiles them.
#ifndef TAVRO_TESTS_EXPRESSION_TREES_H
#define TAVRO_TESTS_EXPRESSION_TREES_H

#include <memory>
#include <string>
#include <vector>

#include "ASTAddNode.h"
#include "ASTAndNode.h"
#include "ASTExpression.h"
#include "ASTFloatNode.h"
#include "ASTFuncNode.h"
#include "ASTIdNode.h"
#include "ASTInvertTermNode.h"
#include "ASTMinusTermNode.h"
#include "ASTMultNode.h"
#include "ASTNotNode.h"
#include "ASTOrNode.h"
#include "ASTPowerNode.h"
#include "ASTRelationalNode.h"
#include "StackMachine.h"

namespace trees {

/// `parent` with `children` appended; each node returned belongs to its caller.
template <class... Children>
Node* with(Node* parent, Children*... children) {
  (parent->jjtAddChild(children), ...);
  return parent;
}

inline Node* num(double v) {
  return new ASTFloatNode(v);
}
inline Node* id(const std::string& name) {
  ASTIdNode* node = new ASTIdNode(JJTIDNODE);
  node->setName(name);
  return node;
}
inline Node* neg(Node* term) {
  return with(new ASTMinusTermNode(), term);
}
inline Node* inv(Node* divisor) {
  return with(new ASTInvertTermNode(), divisor);
}
template <class... N>
Node* add(N*... terms) {
  return with(new ASTAddNode(), terms...);
}
/// a - b as the parser builds it: a sum with a negated term.
inline Node* sub(Node* a, Node* b) {
  return add(a, neg(b));
}
template <class... N>
Node* mul(N*... factors) {
  return with(new ASTMultNode(), factors...);
}
/// a / b as the parser builds it: a product with a reciprocal factor.
inline Node* div(Node* a, Node* b) {
  return mul(a, inv(b));
}
inline Node* pow(Node* base, Node* exponent) {
  return with(new ASTPowerNode(), base, exponent);
}
inline Node* rel(const std::string& op, Node* a, Node* b) {
  ASTRelationalNode* node = new ASTRelationalNode();
  node->setOperationFromToken(op);
  return with(node, a, b);
}
template <class... N>
Node* conj(N*... operands) {
  return with(new ASTAndNode(), operands...);
}
template <class... N>
Node* disj(N*... operands) {
  return with(new ASTOrNode(), operands...);
}
inline Node* negation(Node* operand) {
  return with(new ASTNotNode(), operand);
}
template <class... N>
Node* call(const std::string& name, N*... arguments) {
  ASTFuncNode* node = new ASTFuncNode();
  (node->jjtAddChild(arguments), ...);
  node->setFunctionFromParserToken(name);
  return node;
}

/// The tree's program.
inline std::vector<StackElement> code(Node* tree) {
  std::vector<StackElement> program;
  tree->getStackElements(program);
  return program;
}

/// A machine running the tree's program.
inline std::unique_ptr<StackMachine> compile(Node* tree) {
  return std::make_unique<StackMachine>(code(tree));
}

}  // namespace trees

#endif
