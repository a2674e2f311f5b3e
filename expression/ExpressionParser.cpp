/*
 * Turns the tokens of one statement into a syntax tree by recursive descent. Tokens form a linked
 * chain that grows on demand; consumption and lookahead both move along it, so a token is scanned
 * only once. Rules that build a node open a scope, parse their operands and close the scope over
 * the nodes these pushed. The count of consumed tokens stamps failed choices and finished
 * lookaheads, so that an error report draws only on those that matter at the current position. A
 * rule that fails discards its own node before the exception moves outwards.
 */
#include "ExpressionParser.h"

#include <climits>
#include <cstdlib>
#include <string>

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
#include "ExpressionParserConstants.h"
#include "ExpressionParserTokenManager.h"
#include "ParseException.h"
#include "SimpleCharStream.h"
#include "Token.h"

using namespace ExpressionParserConstants;

namespace {

/// Token kinds (bit k = kind k) that would have continued at each choice point.
constexpr unsigned long long choiceMasks[10] = {
    0x2000,      // end of the OR loop: OR
    0x1000,      // end of the AND loop: AND
    0x30000,     // end of the additive loop: "+" "-"
    0x30000,     // operator inside the additive loop
    0xC0000,     // end of the multiplicative loop: "*" "/"
    0xC0000,     // operator inside the multiplicative loop
    0x10934000,  // no operand: NOT "+" "-" number identifier "("
    0x10100000,  // primary: number "("
    0x10934000,  // no argument after "("
    0x40000000,  // no "," after an argument
};

// A budget no real lookahead uses up, so a scan runs to its own match or mismatch instead of
// ending in LookaheadSuccess.
constexpr int unlimited = INT_MAX;

/// Whether a token of `kind` can begin an operand.
bool beginsOperand(int kind) {
  // These are the kinds in masks 6 and 8 of choiceMasks and in the switch of UnaryExpression; a
  // new operand start has to be added to all of them.
  return kind == NOT || kind == PLUS || kind == MINUS || kind == FLOATING_POINT_LITERAL ||
         kind == IDENTIFIER || kind == LEFT_PARENTHESIS;
}

/// Puts the nesting depth back to its value at construction when it goes out of scope.
class NestingScope {
 public:
  explicit NestingScope(int& nesting) : nesting(nesting), outer(nesting) {}
  ~NestingScope() { nesting = outer; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  int& nesting;
  const int outer;
};

}  // namespace

// The stream must exist before the scanner that reads it. The members are declared in that order
// and destroyed in reverse.
ExpressionParser::ExpressionParser(std::istream* input)
    : charStream(new SimpleCharStream(input, 1, 1)),
      tokenSource(new ExpressionParserTokenManager(charStream.get())) {
  init();
}

ExpressionParser::ExpressionParser(ExpressionParserTokenManager* scanner) : tokenSource(scanner) {
  init();
}

void ExpressionParser::init() {
  tree.reset(new JJTExpressionParserState());
  // An empty token heads the chain, so the first real token is reached through next like the
  // others.
  token = firstToken = new Token();
  nextKind = -1;
  generation = 0;
  // Must differ from generation 0, or an error on the first token would report choices that were
  // not reached.
  for (int& choice : choiceGenerations) choice = -1;
  for (int& kind : lastTokens) kind = 0;
}

ExpressionParser::~ExpressionParser() {
  for (Token* t = firstToken; t != nullptr;) {
    Token* next = t->next;
    delete t;
    t = next;
  }
}

// Repeated calls for one token return the same successor, which lets lookahead and consumption
// share tokens. An exception from the scanner leaves the chain unchanged.
Token* ExpressionParser::following(Token* t) {
  if (t->next == nullptr) t->next = tokenSource->getNextToken();
  return t->next;
}

// ---- Token-level machinery: consumption, lookahead and the syntax-error report ----

int ExpressionParser::jj_ntk_func() {
  peekedToken = following(token);
  return nextKind = peekedToken->kind;
}

// On a mismatch the current token is restored, so that the offending token is its successor in the
// report, and the wanted kind is left in expectedKind for generateParseException.
Token* ExpressionParser::jj_consume_token(int kind) {
  Token* previous = token;
  token = following(token);
  nextKind = -1;
  if (token->kind == kind) {
    ++generation;
    // The sweep runs on the 101st consumption. Records whose reach lies below generation cannot
    // matter to a later error; clearing first makes the rescan skip them, and they stay available
    // for reuse.
    if (++consumedSinceCleanup > maxErrorTokens) {
      consumedSinceCleanup = 0;
      for (LookaheadCall& head : lookaheadCalls) {
        for (LookaheadCall* call = &head; call != nullptr; call = call->next.get()) {
          if (call->reach < generation) call->first = nullptr;
        }
      }
    }
    return token;
  }
  token = previous;
  expectedKind = kind;
  generateParseException();
}

void ExpressionParser::failChoice(int choice) {
  choiceGenerations[choice] = generation;
  following(token);  // the report shows the offending token
  generateParseException();
}

bool ExpressionParser::jj_2_1(int limit) {
  return lookahead(0, limit);
}
bool ExpressionParser::jj_2_2(int limit) {
  return lookahead(1, limit);
}
bool ExpressionParser::jj_2_3(int limit) {
  return lookahead(2, limit);
}
bool ExpressionParser::jj_2_4(int limit) {
  return lookahead(3, limit);
}

// Scan routines return true on mismatch, hence the inversion. Failed lookaheads are recorded too,
// since a later error may have to repeat them.
bool ExpressionParser::lookahead(int point, int limit) {
  lookaheadLimit = limit;
  scanPosition = lastPosition = token;
  bool matched;
  try {
    matched = !scan(point);
  } catch (const LookaheadSuccess&) {
    matched = true;
  }
  jj_save(point, limit);
  return matched;
}

bool ExpressionParser::scan(int point) {
  switch (point) {
    case 0:
      return jj_3_1();
    case 1:
      return jj_3_2();
    case 2:
      return jj_3_3();
    default:
      return jj_3_4();
  }
}

bool ExpressionParser::jj_3_1() {
  return jj_scan_token(RELATIONAL_OPERATOR);
}
bool ExpressionParser::jj_3_2() {
  return jj_scan_token(CARET);
}
bool ExpressionParser::jj_3_3() {
  return jj_scan_token(IDENTIFIER) || jj_scan_token(LEFT_PARENTHESIS);
}
bool ExpressionParser::jj_3_4() {
  return jj_scan_token(IDENTIFIER);
}

bool ExpressionParser::jj_scan_token(int kind) {
  if (scanPosition == lastPosition) {
    --lookaheadLimit;
    scanPosition = lastPosition = following(scanPosition);
  } else {
    scanPosition = scanPosition->next;
  }
  // The distance from the last consumed token gives the place in the expected sequence, 1 being
  // the token right after it. A cursor lying before the last consumed token is not met on this
  // walk, and nothing is filed for it.
  if (rescanning) {
    int steps = 0;
    Token* t = token;
    while (t != nullptr && t != scanPosition) {
      ++steps;
      t = t->next;
    }
    if (t != nullptr) jj_add_error_token(kind, steps);
  }
  if (scanPosition->kind != kind) return true;
  if (lookaheadLimit == 0 && scanPosition == lastPosition) throw lookaheadSuccess;
  return false;
}

// Reuses the first record whose reach is not above generation and appends one only if there is
// none. With 5 tokens consumed and 2 examined, reach becomes 7, so the record serves errors raised
// after 5 or 6 tokens.
void ExpressionParser::jj_save(int index, int limit) {
  LookaheadCall* call = &lookaheadCalls[index];
  while (call->reach > generation) {
    if (call->next == nullptr) {
      call->next.reset(new LookaheadCall());
      call = call->next.get();
      break;
    }
    call = call->next.get();
  }
  // The tokens examined are limit - lookaheadLimit; adding them last keeps the sum from overflowing.
  call->reach = generation + (limit - lookaheadLimit);
  call->first = token;
  call->limit = limit;
}

// Merges the kind a failed consumption wanted, the masks of choices stamped with the current
// generation, and the sequences found by repeating lookaheads. For "foo bar;" the error comes
// after one token: the first gives ";", the choices give OR, AND, "+", "-", "*" and "/", and the
// rescan adds the relational operator, "^" and "(".
void ExpressionParser::generateParseException() {
  expectedEntries.clear();
  bool expected[KIND_COUNT] = {};
  if (expectedKind >= 0) {
    expected[expectedKind] = true;
    expectedKind = -1;
  }
  for (int i = 0; i < choicePoints; ++i) {
    if (choiceGenerations[i] != generation) continue;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
      if ((choiceMasks[i] >> kind) & 1u) expected[kind] = true;
    }
  }
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    if (expected[kind]) expectedEntries.push_back({kind});
  }
  endPosition = 0;
  jj_rescan_token();
  // Position 0 cannot extend a sequence, so this call only files the one still being assembled.
  jj_add_error_token(0, 0);

  std::vector<int*> sequences;
  std::vector<int> lengths;
  for (std::vector<int>& entry : expectedEntries) {
    sequences.push_back(entry.data());
    lengths.push_back(static_cast<int>(entry.size()));
  }
  throw ParseException(token, sequences.data(), static_cast<int>(sequences.size()), lengths.data(),
                       tokenImage);
}

void ExpressionParser::jj_rescan_token() {
  rescanning = true;
  for (int point = 0; point < lookaheadPoints; ++point) {
    try {
      for (LookaheadCall* call = &lookaheadCalls[point]; call != nullptr; call = call->next.get()) {
        // A smaller reach means that the lookahead saw nothing past the error. The scan restarts
        // from the recorded token, not from the current one.
        if (call->reach > generation && call->first != nullptr) {
          lookaheadLimit = call->limit;
          scanPosition = lastPosition = call->first;
          scan(point);
        }
      }
    } catch (const LookaheadSuccess&) {
      // ends the records of this point
    }
  }
  rescanning = false;
}

// A position one past the end extends the sequence in lastTokens. Another position files the
// finished sequence, unless already listed, and keeps its first position - 1 kinds as the start of
// the next. With {5} assembled, kind 15 at position 1 files {5} and leaves {15}.
void ExpressionParser::jj_add_error_token(int kind, int position) {
  if (position >= maxErrorTokens) return;
  if (position == endPosition + 1) {
    lastTokens[endPosition++] = kind;
    return;
  }
  if (endPosition == 0) return;
  std::vector<int> entry(lastTokens, lastTokens + endPosition);
  bool known = false;
  for (const std::vector<int>& old : expectedEntries) known = known || old == entry;
  if (!known) expectedEntries.push_back(entry);
  if (position != 0) lastTokens[(endPosition = position) - 1] = kind;
}

// ---- Failure handling and nesting ----

void ExpressionParser::abandonRule(Node* node, bool scopeOpen, const char* message) {
  // The stack has to let go of the node before the delete below, or it would keep a dangling
  // pointer.
  if (scopeOpen) {
    tree->clearNodeScope(node);
  } else {
    tree->popNode();
  }
  delete node;
  try {
    // Rethrows the exception in flight, so this function may only be called from within a catch
    // handler.
    throw;
  } catch (Tavro::Exception& e) {
    Tavro::Exception::rethrowException(e, "");
  } catch (...) {
    throw RuntimeException(message);
  }
}

void ExpressionParser::enterNesting() {
  if (++nesting <= maxNesting) return;
  --nesting;
  Token* at = following(token);
  throw ParserException("expression nested deeper than " + std::to_string(maxNesting) + " levels at line " +
                        std::to_string(at->beginLine) + ", column " + std::to_string(at->beginColumn));
}

// ---- The grammar ----

template <typename Body, typename Completion>
void ExpressionParser::buildNode(Node* node, int arity, const char* failure, Body body, Completion complete) {
  bool scopeOpen = true;
  tree->openNodeScope(node);
  try {
    body();
    // Cleared before closing, because from then on cleanup has to pop the node. The completion
    // step runs last and sees a node that already has its children.
    scopeOpen = false;
    if (arity == allNodes) {
      tree->closeNodeScope(node, true);
    } else if (arity == ifMoreThanOne) {
      // With a single operand the node is left out: "a" yields the identifier node alone, without
      // OR, AND, add or multiply nodes around it.
      tree->closeNodeScope(node, tree->nodeArity() > 1);
    } else {
      tree->closeNodeScope(node, arity);
    }
    complete();
  } catch (...) {
    abandonRule(node, scopeOpen, failure);
  }
}

template <typename Body>
void ExpressionParser::buildNode(Node* node, int arity, const char* failure, Body body) {
  buildNode(node, arity, failure, body, [] {});
}

ASTExpression* ExpressionParser::Expression() {
  ASTExpression* node = new ASTExpression(JJTEXPRESSION);
  buildNode(node, allNodes, "Exception in ExpressionParser::Expression", [this] {
    LogicalORExpression();
    jj_consume_token(SEMICOLON);
  });
  return node;
}

void ExpressionParser::operandChain(Rule operand, int joining, int inverting, Rule invertedOperand,
                                    int choice) {
  (this->*operand)();
  // The kind is read anew after each operand. Token kinds are not negative, so an inverting kind
  // of -1 matches nothing and the null invertedOperand is not called.
  for (int kind = nextTokenKind(); kind == joining || kind == inverting; kind = nextTokenKind()) {
    if (kind == joining) {
      jj_consume_token(joining);
      (this->*operand)();
    } else {
      (this->*invertedOperand)();
    }
  }
  // If the error comes before another token is consumed, the stamp still equals generation and the
  // operators of this loop are reported as expected.
  choiceGenerations[choice] = generation;
}

void ExpressionParser::prefixedNode(Node* node, int prefix, Rule operand, const char* failure) {
  buildNode(node, allNodes, failure, [this, prefix, operand] {
    jj_consume_token(prefix);
    (this->*operand)();
  });
}

void ExpressionParser::LogicalORExpression() {
  buildNode(new ASTOrNode(JJTORNODE), ifMoreThanOne, "Exception in ExpressionParser::LogicalORExpression",
            [this] { operandChain(&ExpressionParser::LogicalANDExpression, OR, -1, nullptr, 0); });
}

void ExpressionParser::LogicalANDExpression() {
  buildNode(new ASTAndNode(JJTANDNODE), ifMoreThanOne, "Exception in ExpressionParser::LogicalANDExpression.",
            [this] { operandChain(&ExpressionParser::RelationalExpression, AND, -1, nullptr, 1); });
}

// Takes at most one relational operator: in "a < b < c" the second "<" is left over and fails in
// the caller. The node is created after both operands and closes over the two top nodes.
void ExpressionParser::RelationalExpression() {
  AdditiveExpression();
  if (!jj_2_1(unlimited)) return;
  const Token* relation = jj_consume_token(RELATIONAL_OPERATOR);
  AdditiveExpression();
  ASTRelationalNode* node = new ASTRelationalNode(JJTRELATIONALNODE);
  tree->openNodeScope(node);
  tree->closeNodeScope(node, 2);
  node->setOperationFromToken(relation->image);
}

// "a - b + c" becomes one ASTAddNode with three children: a, an ASTMinusTermNode over b, and c.
void ExpressionParser::AdditiveExpression() {
  buildNode(new ASTAddNode(JJTADDNODE), ifMoreThanOne, "Exception in ExpressionParser::AdditiveExpression",
            [this] {
              operandChain(&ExpressionParser::MultiplicativeExpression, PLUS, MINUS,
                           &ExpressionParser::MinusTerm, 2);
            });
}

void ExpressionParser::MinusTerm() {
  prefixedNode(new ASTMinusTermNode(JJTMINUSTERMNODE), MINUS, &ExpressionParser::MultiplicativeExpression,
               "Exception in ExpressionParser::MinusTerm.");
}

// "a / b * c" becomes one ASTMultNode over a, an ASTInvertTermNode holding only b, and c.
void ExpressionParser::MultiplicativeExpression() {
  buildNode(
      new ASTMultNode(JJTMULTNODE), ifMoreThanOne, "Exception in ExpressionParser::MultiplicativeExpression",
      [this] { operandChain(&ExpressionParser::PowerTerm, STAR, SLASH, &ExpressionParser::DivTerm, 4); });
}

void ExpressionParser::DivTerm() {
  prefixedNode(new ASTInvertTermNode(JJTINVERTTERMNODE), SLASH, &ExpressionParser::PowerTerm,
               "Exception in ExpressionParser::DivTerm");
}

// Groups to the left: the node of "a ^ b" is on top of the stack when the next "^" comes and
// becomes its left child, giving (a ^ b) ^ c. The levels taken by each "^" are given back when the
// rule ends.
void ExpressionParser::PowerTerm() {
  const NestingScope scope(nesting);
  UnaryExpression();
  // Each "^" nests the tree one level deeper on the left, so it counts as a nesting level.
  while (jj_2_2(unlimited)) {
    jj_consume_token(CARET);
    buildNode(new ASTPowerNode(JJTPOWERNODE), 2, "Exception in ExpressionParser::PowerTerm", [this] {
      enterNesting();
      UnaryExpression();
    });
  }
}

// A prefix operator binds tighter than the binary ones: "-a ^ b" raises (-a) to b, and "not a < b"
// compares (not a) with b. A leading plus leaves no node.
void ExpressionParser::UnaryExpression() {
  const NestingScope scope(nesting);
  enterNesting();
  switch (nextTokenKind()) {
    case PLUS:
      jj_consume_token(PLUS);
      UnaryExpression();
      break;
    case MINUS:
      prefixedNode(new ASTMinusTermNode(JJTMINUSTERMNODE), MINUS, &ExpressionParser::UnaryExpression,
                   "Exception in ExpressionParser::UnaryExpression");
      break;
    case NOT:
      prefixedNode(new ASTNotNode(JJTNOTNODE), NOT, &ExpressionParser::UnaryExpression,
                   "Exception in ExpressionParser::UnaryExpression");
      break;
    case FLOATING_POINT_LITERAL:
    case IDENTIFIER:
    case LEFT_PARENTHESIS:
      PrimaryExpression();
      break;
    default:
      failChoice(6);
  }
}

void ExpressionParser::PrimaryExpression() {
  // The call is tested first because a lone identifier also matches its beginning; in the other
  // order "f(x)" would be read as the name f.
  if (jj_2_3(unlimited)) {
    Function();
  } else if (jj_2_4(unlimited)) {
    Name();
  } else if (nextTokenKind() == LEFT_PARENTHESIS) {
    jj_consume_token(LEFT_PARENTHESIS);
    LogicalORExpression();
    jj_consume_token(RIGHT_PARENTHESIS);
  } else if (nextKind == FLOATING_POINT_LITERAL) {
    // Testing nextKind directly works because the condition before it called nextTokenKind().
    Float();
  } else {
    failChoice(7);
  }
}

// The name is captured by reference because the body fills it in before the completion step reads
// it. An unknown function is thus raised after the scope is closed.
void ExpressionParser::Function() {
  ASTFuncNode* node = new ASTFuncNode(JJTFUNCNODE);
  const Token* name = nullptr;
  buildNode(
      node, allNodes, "Exception in ExpressionParser::Function()",
      [this, &name] {
        name = jj_consume_token(IDENTIFIER);
        Arguments();
      },
      [node, &name] { node->setFunctionFromParserToken(name->image); });
}

// An empty list is allowed. Choice 8 is recorded for it, so "f(;" is reported as expecting an
// operand or ")".
void ExpressionParser::Arguments() {
  jj_consume_token(LEFT_PARENTHESIS);
  if (beginsOperand(nextTokenKind())) {
    ArgumentList();
  } else {
    choiceGenerations[8] = generation;
  }
  jj_consume_token(RIGHT_PARENTHESIS);
}

void ExpressionParser::ArgumentList() {
  LogicalORExpression();
  while (nextTokenKind() == COMMA) {
    jj_consume_token(COMMA);
    LogicalORExpression();
  }
  choiceGenerations[9] = generation;
}

void ExpressionParser::Name() {
  const Token* name = jj_consume_token(IDENTIFIER);
  ASTIdNode* node = new ASTIdNode(JJTIDNODE);
  tree->openNodeScope(node);
  tree->closeNodeScope(node, true);
  node->setName(name->image);
}

// atof follows the current C locale, whose decimal point has to be "." for images such as "1.5".
void ExpressionParser::Float() {
  const Token* literal = jj_consume_token(FLOATING_POINT_LITERAL);
  ASTFloatNode* node = new ASTFloatNode(JJTFLOATNODE);
  tree->openNodeScope(node);
  tree->closeNodeScope(node, true);
  node->setValue(std::atof(literal->image.c_str()));
}
