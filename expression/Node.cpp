/*
 * This is the behaviour that expression tree nodes share: ownership of children, default
 * operations that recurse through them, and helpers for building text, code and error messages. A
 * node owns its children and each child points back to its parent; jjtAddChild sets up both sides
 * and abandonChild undoes them. Names are resolved by bind, and getNodeSummary later reads those
 * bindings to explain a failed evaluation, reporting any name still unbound.
 */
#include "Node.h"

#include <iostream>
#include <typeinfo>

#include "Expression.h"
#include "SymbolTable.h"
#include "TextFormat.h"
#include "ValueProxy.h"

const char* const jjtNodeName[14] = {
    "Expression", "void",           "OrNode",    "AndNode", "RelationalNode", "AddNode",   "MinusTermNode",
    "MultNode",   "InvertTermNode", "PowerNode", "NotNode", "FuncNode",       "FloatNode", "IdNode"};

Node::Node(int) {}

Node::~Node() {
  for (auto& child : children) child.reset();
}

void Node::getSymbols(std::vector<std::string>& symbols, int language, NameScope* scope) {
  for (auto& child : children) child->getSymbols(symbols, language, scope);
}

SymbolTableEntry* Node::getBinding(const std::string& name) {
  for (auto& child : children) {
    if (SymbolTableEntry* entry = child->getBinding(name)) return entry;
  }
  return nullptr;
}

void Node::bind(SymbolTable* table) {
  for (auto& child : children) child->bind(table);
}

bool Node::isBoolean() {
  return false;
}

bool Node::equals(Node* other) {
  // The exact dynamic types must match, then the children pairwise in order. Data a node holds
  // beyond its children is not compared here.
  if (typeid(*other) != typeid(*this)) return false;
  if (other->jjtGetNumChildren() != jjtGetNumChildren()) return false;
  for (int i = 0; i < jjtGetNumChildren(); ++i) {
    if (!jjtGetChild(i)->equals(other->jjtGetChild(i))) return false;
  }
  return true;
}

bool Node::isConstant() const {
  // A node without children counts as constant, because the loop finds nothing to contradict it.
  for (const auto& child : children) {
    if (!child->isConstant()) return false;
  }
  return true;
}

void Node::jjtAddChild(Node* child, int index) {
  const std::size_t slot = static_cast<std::size_t>(index);
  // Children may arrive last first: adding at index 2 to an empty node leaves slots 0 and 1 null
  // until they are filled. Most of the recursive methods do not test for null, so they need all
  // slots filled.
  if (slot >= children.size()) children.resize(slot + 1);
  // Resetting a slot to the pointer it already holds would delete that child and keep a dangling
  // pointer. A different former occupant is deleted.
  if (children[slot].get() != child) children[slot].reset(child);
  child->jjtSetParent(this);
}

void Node::jjtAddChild(Node* child) {
  jjtAddChild(child, jjtGetNumChildren());
}

Node* Node::abandonChild(int index) {
  // An index out of range, negative included, throws std::out_of_range. The slot stays behind as
  // null, so the number of children does not shrink.
  Node* child = children.at(static_cast<std::size_t>(index)).release();
  if (child != nullptr) child->jjtSetParent(nullptr);
  return child;
}

std::string Node::toString(const std::string& prefix) {
  return prefix + infixString(LANGUAGE_DEFAULT, nullptr);
}

void Node::dump(const std::string& prefix) {
  std::cout << toString(prefix) << std::endl;
  for (auto& child : children) {
    if (child) child->dump(prefix + " ");
  }
}

void Node::substitute(Node* pattern, Node* replacement) {
  for (auto& child : children) {
    // A match is replaced and not searched again, so replacing x by x + 1 ends after one pass.
    // Each match gets its own copy because each parent owns its child. The node on which the call
    // is made is never replaced itself.
    if (child->equals(pattern)) {
      child.reset(replacement->copyTree());
      child->jjtSetParent(this);
    } else {
      child->substitute(pattern, replacement);
    }
  }
}

std::string Node::getNodeSummary(double* values, Node* node) {
  std::vector<std::string> names;
  node->getSymbols(names, LANGUAGE_DEFAULT, nullptr);
  const std::string text = node->infixString(LANGUAGE_DEFAULT, nullptr);
  if (names.empty()) return text;
  std::string summary = "\"" + text + "\"\n  where:\n";
  for (const std::string& name : names) {
    SymbolTableEntry* entry = node->getBinding(name);
    if (entry == nullptr) {
      summary += "\t" + name + " = <<<UNBOUND IDENTIFIER>>>\n";
      continue;
    }
    Tavro::Expression* definition = entry->getExpression();
    // Without a defining expression the value would come from a slot of the vector, and a negative
    // index names no slot.
    if (definition == nullptr && entry->getIndex() < 0) {
      summary += "\t" + name + " = <<<WRONG BINDING>>>\n";
      continue;
    }
    try {
      double value;
      // A defining expression takes precedence. Otherwise a given vector supplies the value, and
      // without a vector the proxy is asked before the constant is used.
      if (definition != nullptr) {
        value = values != nullptr ? definition->evaluateVector(values) : definition->evaluateConstant();
      } else if (values != nullptr) {
        value = values[entry->getIndex()];
      } else if (entry->getValueProxy() != nullptr) {
        value = entry->getValueProxy()->getValue();
      } else {
        value = entry->getConstantValue();
      }
      summary += "\t" + entry->getName() + " = " + TextFormat::format("%lf", value) + "\n";
    } catch (Tavro::Exception& e) {
      // The lines gathered so far go into the exception, so the values already found are not lost.
      throw ExpressionException(summary + "\t" + name + " = <<<ERROR>>> " + e.getMessage() + "\n");
    }
  }
  return summary;
}

std::string Node::getFunctionDomainError(const std::string& functionName, double* values,
                                         const std::string& argumentName1, Node* argument1,
                                         const std::string& argumentName2, Node* argument2) {
  std::string message = functionName + ": " + argumentName1 + "=" + getNodeSummary(values, argument1);
  if (argument2 != nullptr) message += "\n" + argumentName2 + "=" + getNodeSummary(values, argument2);
  return message;
}

FunctionDomainException Node::domainErrorWithSummary(const std::string& text, double* values, Node* u,
                                                     Node* v) {
  return FunctionDomainException(getFunctionDomainError(text, values, "u", u, "v", v));
}

bool Node::evaluateDeferring(Node* child, int mode, double* values, double& value,
                             std::optional<ExpressionException>& deferred) {
  try {
    value = child->evaluate(mode, values);
    return true;
  } catch (ExpressionException& e) {
    // In vector mode the failure leaves at once as a plain ExpressionException. In other modes its
    // message is kept in deferred and value stays unset, so the caller can decide whether the
    // failed operand matters.
    if (mode == EVALUATE_VECTOR) throw ExpressionException(e.getTitle(), e.getExactMessage());
    deferred.emplace(e.getMessage());
    return false;
  }
}

std::vector<std::string> Node::childTexts(int language, NameScope* scope) {
  std::vector<std::string> texts;
  for (auto& child : children) {
    if (child) texts.push_back(child->infixString(language, scope));
  }
  return texts;
}

std::string Node::joinedChildTexts(int language, NameScope* scope, const std::string& separator) {
  const std::vector<std::string> texts = childTexts(language, scope);
  std::string text;
  for (std::size_t i = 0; i < texts.size(); ++i) text += (i > 0 ? separator : "") + texts[i];
  return text;
}

std::string Node::nestedCallText(const std::string& function, const std::vector<std::string>& texts) {
  std::string text;
  // All opening calls come first, one fewer than the texts, and each later text closes one. For
  // max with a, b and c this gives max(max(a,b),c); a single text is returned bare.
  for (std::size_t i = 1; i < texts.size(); ++i) text += function + "(";
  for (std::size_t i = 0; i < texts.size(); ++i) text += i == 0 ? texts[i] : "," + texts[i] + ")";
  return text;
}

Node* Node::withCopiedChildren(Node* copy) {
  for (auto& child : children) copy->jjtAddChild(child->copyTree());
  return copy;
}

void Node::getChainedStackElements(std::vector<StackElement>& code, int opcode) {
  // The operation follows every child but the first, giving left-to-right postfix code: a, b, op,
  // c, op for three children. A single child adds no operation.
  for (std::size_t i = 0; i < children.size(); ++i) {
    children[i]->getStackElements(code);
    if (i > 0) code.push_back(StackElement::operation(opcode));
  }
}
