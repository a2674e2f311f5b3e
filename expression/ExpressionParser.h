#ifndef TAVRO_EXPRESSION_EXPRESSIONPARSER_H
#define TAVRO_EXPRESSION_EXPRESSIONPARSER_H

#include <istream>
#include <memory>
#include <vector>

#include "Exception.h"
#include "JJTExpressionParserState.h"

class ASTExpression;
class ExpressionParserTokenManager;
class SimpleCharStream;
class Token;

/// Recursive-descent parser of one statement of the expression language (an expression ended by ";"),
/// one method per grammar rule, building the syntax tree on a node-scope stack. Alternatives are chosen
/// by the next token's kind and, at four places, by a short syntactic lookahead over the same token
/// chain. A syntax error raises a ParseException listing the token sequences that would have been
/// accepted; a lexical error or an unknown function name raises RuntimeException. Nesting (parentheses,
/// unary operators, function calls and chains of "^") is bounded by `maxNesting`, beyond which a
/// ParserException is raised, so no text can exhaust the call stack here or in the tree's walks.
class ExpressionParser {
 public:
  /// Deepest nesting a statement may have.
  static constexpr int maxNesting = 256;

  /// Parses text read from `input` (not owned; must outlive the parser), starting at line 1, column 1.
  explicit ExpressionParser(std::istream* input);
  /// Parses the tokens of `scanner`, which the parser takes over.
  explicit ExpressionParser(ExpressionParserTokenManager* scanner);
  ExpressionParser(const ExpressionParser&) = delete;
  ExpressionParser& operator=(const ExpressionParser&) = delete;
  /// Releases the token chain, the scanner and the character stream; never the returned tree.
  ~ExpressionParser();

  /// Parses one statement and returns its root, which the caller owns. Text after the ";" is not read.
  ASTExpression* Expression();

  // The grammar rules, each parsing its rule at the current token and pushing its node.
  void LogicalORExpression();
  void LogicalANDExpression();
  void RelationalExpression();
  void AdditiveExpression();
  void MinusTerm();
  void MultiplicativeExpression();
  void DivTerm();
  void PowerTerm();
  void UnaryExpression();
  void PrimaryExpression();
  void Function();
  void Name();
  void Float();
  void Arguments();
  void ArgumentList();

 private:
  /// One finished lookahead: kept while a syntax error before `reach` may need it for its report.
  struct LookaheadCall {
    int reach = 0;                        ///< consumed-token count reached by the furthest token examined
    Token* first = nullptr;               ///< the token the lookahead started after; null once pruned
    int limit = 0;                        ///< the token limit of the lookahead
    std::unique_ptr<LookaheadCall> next;  ///< next record of the same lookahead point
  };

  static constexpr int lookaheadPoints = 4;
  static constexpr int choicePoints = 10;
  static constexpr int maxErrorTokens = 100;

  void init();

  /// Kind of the token after `token`, fetched into the chain when needed.
  int jj_ntk_func();
  /// nextKind, or the kind of the token after `token` when not known yet.
  int nextTokenKind() { return nextKind == -1 ? jj_ntk_func() : nextKind; }
  /// Consumes the next token when it has `kind`; raises the syntax error otherwise.
  Token* jj_consume_token(int kind);
  /// Records a choice left without an alternative and raises the syntax error at the next token.
  [[noreturn]] void failChoice(int choice);
  /// Lookahead at each point: true when the tokens ahead match.
  bool jj_2_1(int limit);
  bool jj_2_2(int limit);
  bool jj_2_3(int limit);
  bool jj_2_4(int limit);
  /// Runs the scan routine of lookahead point `point` and records the call.
  bool lookahead(int point, int limit);
  /// The scan routine of lookahead point `point`; true means mismatch.
  bool scan(int point);
  /// Scan routines: a relational operator, "^", an identifier and "(", an identifier.
  bool jj_3_1();
  bool jj_3_2();
  bool jj_3_3();
  bool jj_3_4();
  /// Advances the lookahead cursor by one token; true means mismatch.
  bool jj_scan_token(int kind);
  /// Records a finished lookahead of point `index`.
  void jj_save(int index, int limit);
  /// Builds and throws the ParseException of the current syntax error.
  [[noreturn]] void generateParseException();
  /// Files expected token kinds found by the rescan.
  void jj_add_error_token(int kind, int position);
  /// Repeats the lookaheads that examined tokens beyond the error to collect what they wanted.
  void jj_rescan_token();
  /// The token after `t`, fetched from the scanner into the chain when needed.
  Token* following(Token* t);

  /// Closing forms of buildNode: with every node pushed in the scope, or only when there are more
  /// than one (otherwise the node is discarded and the nodes pass through); a number closes with
  /// that many top nodes.
  static constexpr int allNodes = -1;
  static constexpr int ifMoreThanOne = -2;
  /// Runs `body` in the scope of `node`, closes the scope as `arity` says, then runs `complete` on the
  /// finished node; on failure unwinds as abandonRule does, with `failure` for foreign exceptions.
  template <typename Body, typename Completion>
  void buildNode(Node* node, int arity, const char* failure, Body body, Completion complete);
  template <typename Body>
  void buildNode(Node* node, int arity, const char* failure, Body body);
  /// Unwinds a failed rule: drops its scope (or pops its node when the scope was closed), deletes the
  /// node, and rethrows the current exception; foreign exceptions become RuntimeException(message).
  [[noreturn]] void abandonRule(Node* node, bool scopeOpen, const char* message);
  using Rule = void (ExpressionParser::*)();
  /// Parses `operand`, then as long as the next token is `joining` that token and another `operand`,
  /// or when it is `inverting` an `invertedOperand` (which consumes it); records choice point `choice`.
  void operandChain(Rule operand, int joining, int inverting, Rule invertedOperand, int choice);
  /// Builds `node` from the token `prefix` followed by `operand`.
  void prefixedNode(Node* node, int prefix, Rule operand, const char* failure);
  /// Enters one nesting level; throws ParserException beyond maxNesting.
  void enterNesting();

  std::unique_ptr<JJTExpressionParserState> tree;             ///< the node-scope stack
  std::unique_ptr<SimpleCharStream> charStream;               ///< own stream; null when built over a scanner
  std::unique_ptr<ExpressionParserTokenManager> tokenSource;  ///< the scanner
  Token* token = nullptr;                                     ///< the last token consumed
  Token* peekedToken = nullptr;         ///< the token after `token` as last fetched for a decision
  Token* firstToken = nullptr;          ///< start of the token chain, owned with every token linked from it
  int nextKind = -1;                    ///< kind of the token after `token`; -1 when not known
  Token* scanPosition = nullptr;        ///< lookahead cursor
  Token* lastPosition = nullptr;        ///< furthest token the current lookahead has reached
  int lookaheadLimit = 0;               ///< tokens the current lookahead may still read
  int generation = 0;                   ///< tokens consumed so far
  int choiceGenerations[choicePoints];  ///< generation at which each choice failed
  LookaheadCall lookaheadCalls[lookaheadPoints];  ///< one chain of records per lookahead point
  bool rescanning = false;                        ///< a syntax error is being analysed
  int consumedSinceCleanup = 0;                   ///< tokens consumed since records were pruned
  LookaheadSuccess lookaheadSuccess;              ///< thrown to end a lookahead early
  std::vector<std::vector<int>> expectedEntries;  ///< expected sequences of the syntax error
  int expectedKind = -1;                          ///< kind a failed consumption wanted
  int lastTokens[maxErrorTokens];                 ///< the expected sequence being assembled
  int endPosition = 0;                            ///< valid entries of lastTokens
  int nesting = 0;                                ///< current nesting depth
};

#endif
