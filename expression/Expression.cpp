/*
 * Turns text into a syntax tree and computes its value either by walking that tree or by running a
 * stack program compiled from it. The tree is the source and the program a cache: parsing,
 * assignment and substitution reset stackMachine, and the next compiled evaluation rebuilds it.
 * Binding does not reset it, so bind before the first compiled evaluation. The evaluations over a
 * value array add a summary of the expression to their failures.
 */
#include "Expression.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "ASTExpression.h"
#include "ASTFloatNode.h"
#include "Exception.h"
#include "ExpressionParser.h"
#include "Node.h"
#include "StackMachine.h"

namespace Tavro {

Expression::Expression() = default;

Expression::Expression(const std::string& text) {
  init(text);
}

Expression::Expression(const std::string& text, SymbolTable& table) {
  // Handled before init, which throws for an empty text.
  if (text.empty()) return;
  init(text);
  bindExpression(&table);
}

Expression::Expression(const Expression& other) : Expression(&other) {}

Expression::Expression(const Expression* other) {
  if (other != nullptr && other->rootNode != nullptr) rootNode.reset(other->rootNode->copyTree());
}

Expression::~Expression() = default;

Expression& Expression::operator=(const Expression& other) {
  // The copy is complete before the old tree is released, so self-assignment works and a failing
  // copy leaves this expression unchanged.
  std::unique_ptr<Node> copy(other.rootNode != nullptr ? other.rootNode->copyTree() : nullptr);
  rootNode = std::move(copy);
  stackMachine.reset();
  return *this;
}

void Expression::init(const std::string& text) {
  if (text.empty()) throw ParserException("Empty expression");
  // Signs, exponents and blanks are not in the set, so "-2" and "1e5" go to the parser while
  // "2.5;" is read here as 2.5. A lone ";" passes this test but yields no number, so it is parsed
  // too.
  if (text.find_first_not_of("0123456789.;") == std::string::npos) {
    double value = 0.0;
    if (std::sscanf(text.c_str(), "%lf", &value) == 1) {
      rootNode.reset(new ASTFloatNode(value));
      return;
    }
  }
  std::string statement = trim(text);
  // "a+b " has become "a+b" and now gets its ";", while "a+b;" stays as it is. A text of blanks
  // only is parsed as ";".
  if (statement.empty() || statement.back() != ';') statement += ';';
  parseExpression(statement);
}

std::string Expression::trim(std::string text) {
  // The cast makes the result independent of whether plain char is signed: 0xA0 becomes -96 and
  // counts as blank.
  const auto isBlank = [](char c) { return static_cast<signed char>(c) <= 32; };
  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && isBlank(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

void Expression::parseExpression(const std::string& text) {
  std::istringstream input(text);
  ExpressionParser parser(&input);
  rootNode.reset();
  stackMachine.reset();
  std::unique_ptr<ASTExpression> statement;
  try {
    statement.reset(parser.Expression());
  } catch (Exception& e) {
    throw ParserException("Parse Error while parsing expression " + e.getMessage());
  }
  // With a single child the statement node is only a wrapper. rootNode takes ownership of the
  // child, which must therefore be detached before the wrapper is destroyed on return.
  if (statement->jjtGetNumChildren() == 1) {
    rootNode.reset(statement->abandonChild(0));
  } else {
    rootNode = std::move(statement);
  }
}

Node* Expression::tree() const {
  if (rootNode == nullptr) throw ExpressionException("an empty expression cannot be evaluated");
  return rootNode.get();
}

StackMachine* Expression::getStackMachine() {
  if (stackMachine == nullptr) {
    // The code is collected locally first, so if generating it throws, stackMachine stays null and
    // the next call compiles again.
    std::vector<StackElement> code;
    tree()->getStackElements(code);
    stackMachine.reset(new StackMachine(code));
  }
  return stackMachine.get();
}

void Expression::bindExpression(SymbolTable* table) {
  if (rootNode != nullptr) rootNode->bind(table);
}

void Expression::rethrowWithSummary(Exception& e, double* values) const {
  // The new message is built from the old title and message before `e` is changed; the title
  // itself is kept.
  Exception::rethrowException(e, e.getMessage() + " in " + Node::getNodeSummary(values, rootNode.get()));
}

double Expression::evaluateConstant() {
  // Failures leave here as they were raised, without the summary that evaluateVector adds.
  return getStackMachine()->evaluate(nullptr);
}

double Expression::evaluateVector(double* values) {
  // Called outside the try block so that the error for an empty expression is not wrapped with a
  // summary.
  tree();
  try {
    return getStackMachine()->evaluate(values);
  } catch (Exception& e) {
    rethrowWithSummary(e, values);
  }
}

double Expression::evaluateProxy() {
  return evaluateVector(nullptr);
}

double Expression::evaluateConstantTree() const {
  return tree()->evaluate(EVALUATE_CONSTANT, nullptr);
}

double Expression::evaluateVectorTree(double* values) const {
  Node* root = tree();
  try {
    return root->evaluate(EVALUATE_VECTOR, values);
  } catch (Exception& e) {
    rethrowWithSummary(e, values);
  }
}

std::string Expression::getEvaluationSummary(double* values) const {
  return rootNode != nullptr ? Node::getNodeSummary(values, rootNode.get()) : std::string();
}

std::string Expression::infix() const {
  return rootNode != nullptr ? rootNode->infixString(LANGUAGE_DEFAULT, nullptr) : std::string();
}

std::string Expression::infix_Visit() const {
  return rootNode != nullptr ? rootNode->infixString(LANGUAGE_VISIT, nullptr) : std::string();
}

void Expression::getSymbols(std::vector<std::string>& symbols) const {
  if (rootNode != nullptr) rootNode->getSymbols(symbols, LANGUAGE_DEFAULT, nullptr);
}

SymbolTableEntry* Expression::getSymbolBinding(const std::string& name) const {
  return rootNode != nullptr ? rootNode->getBinding(name) : nullptr;
}

bool Expression::isConstant() const {
  return rootNode != nullptr && rootNode->isConstant();
}

void Expression::showStackInstructions() {
  getStackMachine()->showInstructions();
  std::cout.flush();
}

void Expression::substituteInPlace(const Expression* pattern, const Expression* replacement) {
  if (rootNode == nullptr || pattern->rootNode == nullptr) return;
  if (replacement->rootNode == nullptr) throw ExpressionException("cannot substitute an empty expression");
  // Copied before the tree is altered, so `replacement` may be this same expression.
  std::unique_ptr<Node> copy(replacement->rootNode->copyTree());
  // A match of the whole tree means replacing rootNode itself, so the copy is moved in. Otherwise
  // the copy is still owned here and destroyed on return, so the tree must not keep a pointer to
  // it.
  if (pattern->rootNode->equals(rootNode.get())) {
    rootNode = std::move(copy);
  } else {
    rootNode->substitute(pattern->rootNode.get(), copy.get());
  }
  // An existing program would go on computing the old tree: after replacing x by 3 in x+1 it would
  // still read x.
  stackMachine.reset();
}

}  // namespace Tavro
