#ifndef TAVRO_EXPRESSION_TOKEN_H
#define TAVRO_EXPRESSION_TOKEN_H

#include <string>

/// One token of the expression scanner: its kind, where it stands in the text and its characters.
/// The parser links tokens into a chain through `next` and owns them; a token owns neither link.
class Token {
 public:
  int kind = 0;                   ///< token kind; 0 is end of input
  int beginLine = 0;              ///< line of the first character
  int beginColumn = 0;            ///< column of the first character
  int endLine = 0;                ///< line of the last character
  int endColumn = 0;              ///< column of the last character
  std::string image;              ///< the characters of the token
  Token* next = nullptr;          ///< the following token of the parser's chain; not owned
  Token* specialToken = nullptr;  ///< a second link that nothing sets; not owned

  /// A new default token (kind 0, no position, empty image); `kind` is not used, the caller sets it.
  static Token* newToken(int kind);
};

#endif
