#ifndef TAVRO_EXPRESSION_PARSEEXCEPTION_H
#define TAVRO_EXPRESSION_PARSEEXCEPTION_H

#include <string>
#include <vector>

#include "Exception.h"
#include "Token.h"

/// A syntax error of the expression parser. The parser's form keeps its own copies of the tokens it
/// reports, of the expected token sequences and of the token images they name, so its text stays
/// available after the parser and its token chain are gone.
class ParseException : public Tavro::Exception {
 public:
  /// Titled "ParseException", empty message.
  ParseException();
  /// Titled "ParseException".
  explicit ParseException(const std::string& message);
  /// The parser's syntax error after `currentToken` (the last token consumed): `sequenceCount`
  /// sequences of token kinds that would have been accepted, of `sequenceLengths` kinds each, printed
  /// with `tokenImages` (indexed by kind). Nothing passed in is kept.
  ParseException(Token* currentToken, int** expectedTokenSequences, int sequenceCount, int* sequenceLengths,
                 const std::string* tokenImages);

  /// The message, or for the parser's form the "Encountered ... Was expecting ..." report.
  std::string getExactMessage() const override;

 private:
  std::vector<Token> encounteredTokens;  ///< copies of the tokens after the current one that the report shows
  int errorLine = 0;                     ///< begin line of the token after the current one
  int errorColumn = 0;                   ///< begin column of the token after the current one
  std::vector<std::vector<int>> expectedTokenSequences;  ///< the accepted sequences of token kinds
  std::vector<std::string> tokenImages;  ///< copies of the images of kinds 0 up to the largest kind reported
  bool specialConstructor = false;       ///< made by the parser's form
};

#endif
