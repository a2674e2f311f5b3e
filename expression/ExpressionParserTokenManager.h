#ifndef TAVRO_EXPRESSION_EXPRESSIONPARSERTOKENMANAGER_H
#define TAVRO_EXPRESSION_EXPRESSIONPARSERTOKENMANAGER_H

#include <ostream>

class SimpleCharStream;
class Token;

/// The scanner of the expression language. Each call of getNextToken skips blanks (space, tab, newline,
/// carriage return), finds the longest token that starts at the current character (the lower kind wins
/// between tokens of equal length) and returns it as a new Token. A character that can neither start
/// nor continue a token raises a RuntimeException with a lexical-error text naming its line and column.
class ExpressionParserTokenManager {
 public:
  /// Scans `input` (not owned; must outlive the scanner).
  explicit ExpressionParserTokenManager(SimpleCharStream* input);
  /// Scans `input` in lexical state `lexState`.
  ExpressionParserTokenManager(SimpleCharStream* input, int lexState);

  /// Sets the scanner up over `input` as the one-argument constructor does.
  void init(SimpleCharStream* input);
  /// Restarts the scanner over `input` in the default lexical state.
  void ReInit(SimpleCharStream* input);
  /// Restarts the scanner over `input` in lexical state `lexState`.
  void ReInit(SimpleCharStream* input, int lexState);
  /// Selects a lexical state; only 0 ("DEFAULT") exists, any other raises RuntimeException.
  void SwitchTo(int lexState);
  /// Stores a stream for diagnostics (not owned); nothing is written to it.
  void setDebugStream(std::ostream* stream) { debugStream = stream; }

  /// The next token; the caller owns it. At the end of input the token has kind 0 and an empty image.
  Token* getNextToken();

 private:
  /// Runs the longest-match automaton from `currentChar`; returns the number of characters examined.
  int matchLongest();
  /// Builds the token of the current match.
  Token* fillToken() const;
  /// Raises the lexical error after `examined` characters that form no token.
  [[noreturn]] void lexicalError(int examined);

  int currentState = 0;                 ///< lexical state, always 0
  int defaultState = 0;                 ///< the state a re-initialisation returns to
  int matchedPosition = 0;              ///< index in the token of the last character of the longest match
  int matchedKind = 0;                  ///< kind of that match; the largest int while none
  char currentChar = 0;                 ///< the character being examined
  std::ostream* debugStream = nullptr;  ///< not owned; unused
  SimpleCharStream* input = nullptr;    ///< the character source; not owned
};

#endif
