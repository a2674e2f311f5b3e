// Character stream and scanner: token kinds, images and positions, lexical-error texts, and the
// buffer's wrap and growth on long inputs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Exception.h"
#include "ExpressionParserConstants.h"
#include "ExpressionParserTokenManager.h"
#include "SimpleCharStream.h"
#include "Token.h"

using namespace ExpressionParserConstants;

namespace {

// Feeds literal strings through the character stream and the scanner and compares tokens,
// positions and error texts with expected values. The scanner tests mostly go through scan(),
// which pulls tokens until the end-of-input kind and returns plain copies, or through
// lexicalError(), which turns a thrown lexical error into its text. Two tables of cases drive
// these helpers, and separate tests cover long inputs, lexical states and repeated end of input.
// The later tests drive the stream directly: BeginToken reads the first character of a token,
// readChar extends it, and backup hands characters back to be read again. A token obtained from
// the scanner belongs to the caller, which must delete it.
struct Scanned {
  int kind;
  std::string image;
  int line;
  int column;
};

/// Every token of `text` up to the end of input (not included); lexical errors propagate.
std::vector<Scanned> scan(const std::string& text) {
  std::istringstream in(text);
  // The stream is given the address of the input and the scanner that of the stream, so this
  // declaration order lets them be destroyed before what they point to.
  SimpleCharStream stream(&in);
  ExpressionParserTokenManager scanner(&stream);
  std::vector<Scanned> tokens;
  for (;;) {
    Token* token = scanner.getNextToken();
    // The fields are copied out before the token is deleted, so the results stay valid after the
    // scanner is gone.
    const Scanned scanned{token->kind, token->image, token->beginLine, token->beginColumn};
    delete token;
    // The check uses the copy and comes after the delete, so the end-of-input token is freed too
    // although it is not returned.
    if (scanned.kind == END_OF_INPUT) return tokens;
    tokens.push_back(scanned);
  }
}

/// The lexical-error text scanning `text` raises, or "" when it scans.
std::string lexicalError(const std::string& text) {
  // Tokens scanned before the error are lost with the vector inside scan. Exceptions of other
  // types pass through and fail the calling test.
  try {
    scan(text);
  } catch (const RuntimeException& e) {
    return e.getMessage();
  }
  return "";
}

// One input with the complete list of tokens expected from it, in order and without the
// end-of-input token. An empty list means that the input holds nothing but skipped characters.
struct TokenCase {
  const char* text;
  std::vector<Scanned> tokens;
};

// The longest match wins, and a partial match falls back to the last complete token. In "1e+;" the
// exponent has no digit, so the scanner returns "1" and resumes at "e", which becomes an
// identifier. A leading zero joins a longer number only when a point or an exponent follows: "007"
// is three tokens, "007.5" is one. Words such as "and" match in any letter case, but a longer
// identifier such as "andx" or "and.x" beats them.
const TokenCase tokenCases[] = {
    {"x >= 1.5e-3 && !y;",
     {{IDENTIFIER, "x", 1, 1},
      {RELATIONAL_OPERATOR, ">=", 1, 3},
      {FLOATING_POINT_LITERAL, "1.5e-3", 1, 6},
      {AND, "&&", 1, 13},
      {NOT, "!", 1, 16},
      {IDENTIFIER, "y", 1, 17},
      {SEMICOLON, ";", 1, 18}}},
    {"sin(a.b, 2);",
     {{IDENTIFIER, "sin", 1, 1},
      {LEFT_PARENTHESIS, "(", 1, 4},
      {IDENTIFIER, "a.b", 1, 5},
      {COMMA, ",", 1, 8},
      {FLOATING_POINT_LITERAL, "2", 1, 10},
      {RIGHT_PARENTHESIS, ")", 1, 11},
      {SEMICOLON, ";", 1, 12}}},
    {"^+-*/",
     {{CARET, "^", 1, 1}, {PLUS, "+", 1, 2}, {MINUS, "-", 1, 3}, {STAR, "*", 1, 4}, {SLASH, "/", 1, 5}}},
    {"AnD oR NOT and || not",
     {{AND, "AnD", 1, 1},
      {OR, "oR", 1, 5},
      {NOT, "NOT", 1, 8},
      {AND, "and", 1, 12},
      {OR, "||", 1, 16},
      {NOT, "not", 1, 19}}},
    {"andx AND1 x.and and.x not_a or1 _a #x",
     {{IDENTIFIER, "andx", 1, 1},
      {IDENTIFIER, "AND1", 1, 6},
      {IDENTIFIER, "x.and", 1, 11},
      {IDENTIFIER, "and.x", 1, 17},
      {IDENTIFIER, "not_a", 1, 23},
      {IDENTIFIER, "or1", 1, 29},
      {IDENTIFIER, "_a", 1, 33},
      {IDENTIFIER, "#x", 1, 36}}},
    {"!!", {{NOT, "!", 1, 1}, {NOT, "!", 1, 2}}},
    {"<>", {{RELATIONAL_OPERATOR, "<", 1, 1}, {RELATIONAL_OPERATOR, ">", 1, 2}}},
    {"<=>", {{RELATIONAL_OPERATOR, "<=", 1, 1}, {RELATIONAL_OPERATOR, ">", 1, 3}}},
    {"== != <",
     {{RELATIONAL_OPERATOR, "==", 1, 1},
      {RELATIONAL_OPERATOR, "!=", 1, 4},
      {RELATIONAL_OPERATOR, "<", 1, 7}}},
    {"007",
     {{FLOATING_POINT_LITERAL, "0", 1, 1},
      {FLOATING_POINT_LITERAL, "0", 1, 2},
      {FLOATING_POINT_LITERAL, "7", 1, 3}}},
    {"01.5 007.5 0e5 1E+2 3.e-1",
     {{FLOATING_POINT_LITERAL, "01.5", 1, 1},
      {FLOATING_POINT_LITERAL, "007.5", 1, 6},
      {FLOATING_POINT_LITERAL, "0e5", 1, 12},
      {FLOATING_POINT_LITERAL, "1E+2", 1, 16},
      {FLOATING_POINT_LITERAL, "3.e-1", 1, 21}}},
    {"1..2", {{FLOATING_POINT_LITERAL, "1.", 1, 1}, {FLOATING_POINT_LITERAL, ".2", 1, 3}}},
    {"1.2.3", {{FLOATING_POINT_LITERAL, "1.2", 1, 1}, {FLOATING_POINT_LITERAL, ".3", 1, 4}}},
    {"1e;", {{FLOATING_POINT_LITERAL, "1", 1, 1}, {IDENTIFIER, "e", 1, 2}, {SEMICOLON, ";", 1, 3}}},
    {"1e+;",
     {{FLOATING_POINT_LITERAL, "1", 1, 1},
      {IDENTIFIER, "e", 1, 2},
      {PLUS, "+", 1, 3},
      {SEMICOLON, ";", 1, 4}}},
    {"5a", {{FLOATING_POINT_LITERAL, "5", 1, 1}, {IDENTIFIER, "a", 1, 2}}},
    {"a.1", {{IDENTIFIER, "a", 1, 1}, {FLOATING_POINT_LITERAL, ".1", 1, 2}}},
    {"a.b.z", {{IDENTIFIER, "a.b.z", 1, 1}}},
    {"-5", {{MINUS, "-", 1, 1}, {FLOATING_POINT_LITERAL, "5", 1, 2}}},
    // Tabs advance to the next multiple of 8; every kind of line break starts a new line at column 1.
    {"\tx", {{IDENTIFIER, "x", 1, 9}}},
    {"abc\tx", {{IDENTIFIER, "abc", 1, 1}, {IDENTIFIER, "x", 1, 9}}},
    {"abcdefgh\tx", {{IDENTIFIER, "abcdefgh", 1, 1}, {IDENTIFIER, "x", 1, 17}}},
    {"a\nb", {{IDENTIFIER, "a", 1, 1}, {IDENTIFIER, "b", 2, 1}}},
    {"a\r\nb", {{IDENTIFIER, "a", 1, 1}, {IDENTIFIER, "b", 2, 1}}},
    {"a\rb\n\n  c", {{IDENTIFIER, "a", 1, 1}, {IDENTIFIER, "b", 2, 1}, {IDENTIFIER, "c", 4, 3}}},
    {"", {}},
    {" \t\r\n ", {}},
};

TEST(Scanner, ProducesTheLongestTokenWithItsPosition) {
  for (const TokenCase& c : tokenCases) {
    SCOPED_TRACE(c.text);
    const std::vector<Scanned> tokens = scan(c.text);
    // A fatal check, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(tokens.size(), c.tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(tokens[i].kind, c.tokens[i].kind);
      EXPECT_EQ(tokens[i].image, c.tokens[i].image);
      EXPECT_EQ(tokens[i].line, c.tokens[i].line);
      EXPECT_EQ(tokens[i].column, c.tokens[i].column);
    }
  }
}

// One input that must fail, with the error text expected for it.
struct ErrorCase {
  const char* text;
  const char* message;  // after "RuntimeException : "
};

const ErrorCase errorCases[] = {
    {"a$b;", "Lexical error at line 1, column 2.  Encountered: \"$\" (36) after : \"\""},
    {"=x;", "Lexical error at line 1, column 2.  Encountered: \"x\" (120) after : \"=\""},
    {"&&& ;", "Lexical error at line 1, column 4.  Encountered: \" \" (32) after : \"&\""},
    {"!== 1;", "Lexical error at line 1, column 4.  Encountered: \" \" (32) after : \"=\""},
    {"a |b;", "Lexical error at line 1, column 4.  Encountered: \"b\" (98) after : \"|\""},
    {".e5", "Lexical error at line 1, column 2.  Encountered: \"e\" (101) after : \".\""},
    {"#1;", "Lexical error at line 1, column 2.  Encountered: \"1\" (49) after : \"#\""},
    {"#a.b;", "Lexical error at line 1, column 4.  Encountered: \"b\" (98) after : \".\""},
    // When the offending character is the last of the input, the end of input is reported after it.
    {"&&&;", "Lexical error at line 1, column 5.  Encountered:  <EOF>"},
    {"a.;", "Lexical error at line 1, column 4.  Encountered:  <EOF>"},
    {".", "Lexical error at line 1, column 2.  Encountered:  <EOF>"},
    {"&\n", "Lexical error at line 2, column 0.  Encountered:  <EOF>"},
    {"x\n  $;", "Lexical error at line 2, column 3.  Encountered: \"$\" (36) after : \"\""},
    {"\t$;", "Lexical error at line 1, column 9.  Encountered: \"$\" (36) after : \"\""},
    {"a\r\n\t\t\";", "Lexical error at line 2, column 17.  Encountered: \"\\\"\" (34) after : \"\""},
    {"\x0b;", "Lexical error at line 1, column 1.  Encountered: \"\\u000b\" (11) after : \"\""},
    {"\x0c;", "Lexical error at line 1, column 1.  Encountered: \"\\f\" (12) after : \"\""},
    {"\x80;", "Lexical error at line 1, column 1.  Encountered: \"\\u0080\" (-128) after : \"\""},
    {"x\xe9;", "Lexical error at line 1, column 2.  Encountered: \"\\u00e9\" (-23) after : \"\""},
    {"=\xff;", "Lexical error at line 1, column 2.  Encountered: \"\\u00ff\" (-1) after : \"=\""},
};

TEST(Scanner, ReportsLexicalErrorsWithLineAndColumn) {
  for (const ErrorCase& c : errorCases) {
    SCOPED_TRACE(c.text);
    // An input that scans without error yields "", which cannot equal the prefixed message, so a
    // missing error fails here as well.
    EXPECT_EQ(lexicalError(c.text), std::string("RuntimeException : ") + c.message);
  }
}

TEST(Scanner, KeepsTokensLongerThanTheBuffer) {
  const std::string longName(5000, 'q');
  const std::vector<Scanned> tokens = scan("a + " + longName + " * b");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[2].image, longName);
  // "a + " takes columns 1 to 4, so the name runs from 5 to 5004, " * " from 5005 to 5007, and "b"
  // stands at 5008.
  EXPECT_EQ(tokens[2].column, 5);
  EXPECT_EQ(tokens[4].image, "b");
  EXPECT_EQ(tokens[4].column, 5000 + 8);
}

TEST(Scanner, WrapsAroundTheBufferOnLongInputs) {
  std::string text;
  // Short tokens over 15000 characters make the buffer be reused, where the previous test makes it
  // grow. Each round gives two tokens, so 3000 rounds and "last" make 6001.
  for (int i = 0; i < 3000; ++i) text += "ab + ";
  text += "\nlast";
  const std::vector<Scanned> tokens = scan(text);
  ASSERT_EQ(tokens.size(), 6001u);
  // Even indexes hold the names, and each round is five columns wide: index 4 is the third "ab",
  // at 4 / 2 * 5 + 1 = 11.
  for (std::size_t i = 0; i < 6000; i += 2) {
    ASSERT_EQ(tokens[i].image, "ab");
    ASSERT_EQ(tokens[i].column, static_cast<int>(i / 2 * 5 + 1));
  }
  EXPECT_EQ(tokens.back().image, "last");
  EXPECT_EQ(tokens.back().line, 2);
}

TEST(Scanner, AcceptsOnlyTheDefaultLexicalState) {
  std::istringstream in("x");
  SimpleCharStream stream(&in);
  ExpressionParserTokenManager scanner(&stream);
  scanner.SwitchTo(0);
  try {
    scanner.SwitchTo(3);
    // FAIL returns from the test, so the scan below runs only after the state was rejected.
    FAIL() << "state 3 accepted";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.getMessage(), "RuntimeException : Error: Ignoring invalid lexical state: 3.State unchanged.");
  }
  // Scanning after the rejected switch shows that the scanner is still usable in its earlier
  // state.
  Token* token = scanner.getNextToken();
  EXPECT_EQ(token->image, "x");
  delete token;
}

TEST(Scanner, EndOfInputTokenHasAnEmptyImage) {
  std::istringstream in("  ");
  SimpleCharStream stream(&in);
  ExpressionParserTokenManager scanner(&stream);
  // Asking twice shows that the end of input can be requested again, with a new token to delete
  // each time.
  for (int i = 0; i < 2; ++i) {
    Token* token = scanner.getNextToken();
    EXPECT_EQ(token->kind, END_OF_INPUT);
    EXPECT_EQ(token->image, "");
    delete token;
  }
}

TEST(TokenImages, NameEveryKind) {
  EXPECT_EQ(tokenImage[END_OF_INPUT], "<EOF>");
  // Images are indexed by token kind; fixed texts carry their own quotes, and named kinds stand in
  // angle brackets. Kinds 1 and 2 are blanks that the scanner skips, so they never appear in the
  // results of scan.
  EXPECT_EQ(tokenImage[1], "\" \"");
  EXPECT_EQ(tokenImage[2], "\"\\t\"");
  EXPECT_EQ(tokenImage[PLUS], "\"+\"");
  EXPECT_EQ(tokenImage[IDENTIFIER], "<IDENTIFIER>");
  EXPECT_EQ(tokenImage[COMMA], "\",\"");
  EXPECT_EQ(lexStateNames[DEFAULT], "DEFAULT");
}

// The character stream on its own.

TEST(SimpleCharStream, DeliversCharactersWithPositionsAndBacksUp) {
  std::istringstream in("ab");
  SimpleCharStream stream(&in);
  EXPECT_EQ(stream.BeginToken(), 'a');
  EXPECT_EQ(stream.getBeginLine(), 1);
  EXPECT_EQ(stream.getBeginColumn(), 1);
  EXPECT_EQ(stream.readChar(), 'b');
  EXPECT_EQ(stream.getEndColumn(), 2);
  EXPECT_EQ(stream.GetImage(), "ab");
  // Steps back onto 'a', so column 1 is current again and the next read delivers 'b' a second
  // time.
  stream.backup(1);
  EXPECT_EQ(stream.getColumn(), 1);
  EXPECT_EQ(stream.readChar(), 'b');
  EXPECT_EQ(stream.getLine(), 1);
  EXPECT_EQ(stream.getColumn(), 2);
  EXPECT_THROW(stream.readChar(), IOException);
  EXPECT_EQ(stream.getColumn(), 2);  // still on the last character delivered
}

TEST(SimpleCharStream, LineBreaksBelongToTheLineTheyEnd) {
  struct Case {
    const char* text;
    int breakLine, breakColumn, line, column;  // of the break's last character and of the letter after
  };
  const Case cases[] = {{"a\nb", 1, 2, 2, 1}, {"a\r\nb", 1, 3, 2, 1}, {"a\rb", 1, 2, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    SimpleCharStream stream(&in);
    char last = stream.BeginToken();
    while (last != 'b') {
      // Runs before the next read, so it checks the character delivered last, including every
      // character of the break.
      EXPECT_EQ(stream.getEndLine(), 1);
      const char next = stream.readChar();
      if (next == 'b') {
        EXPECT_EQ(stream.getEndLine(), c.line);
        EXPECT_EQ(stream.getEndColumn(), c.column);
      }
      last = next;
    }
    // Goes back over 'b' and the last break character; the read that follows delivers that break
    // character again, which makes its position the current one.
    stream.backup(2);
    stream.readChar();
    EXPECT_EQ(stream.getEndLine(), c.breakLine);
    EXPECT_EQ(stream.getEndColumn(), c.breakColumn);
  }
}

TEST(SimpleCharStream, EmptyInputRaisesIOException) {
  std::istringstream in("");
  SimpleCharStream stream(&in);
  try {
    stream.BeginToken();
    FAIL() << "no exception";
  } catch (const IOException& e) {
    EXPECT_EQ(e.getMessage(), "Exception : IOException: ");
  }
  // The end of input is not reported just once: a further read raises the exception again.
  EXPECT_THROW(stream.readChar(), IOException);
}

TEST(SimpleCharStream, GrowsForATokenLongerThanItsBuffer) {
  const std::string text = "xy" + std::string(4200, 'z');
  std::istringstream in(text);
  SimpleCharStream stream(&in);
  stream.BeginToken();
  // The second call drops 'x' from the token and starts it at 'y', so growth must preserve a token
  // that does not begin at the front of the buffer. The image is therefore the text without its
  // first character, in columns 2 to 4202.
  stream.BeginToken();  // the token starts at slot 1
  for (std::size_t i = 2; i < text.size(); ++i) stream.readChar();
  EXPECT_EQ(stream.GetImage(), text.substr(1));
  EXPECT_EQ(stream.getBeginColumn(), 2);
  EXPECT_EQ(stream.getEndColumn(), static_cast<int>(text.size()));
}

TEST(SimpleCharStream, GetSuffixReturnsTheLastCharacters) {
  std::istringstream in("abcd");
  SimpleCharStream stream(&in);
  stream.BeginToken();
  for (int i = 0; i < 3; ++i) stream.readChar();
  // The caller owns the returned array. EXPECT_STREQ reads up to a terminating zero, so the suffix
  // has to be terminated.
  const std::unique_ptr<char[]> suffix = stream.GetSuffix(3);
  EXPECT_STREQ(suffix.get(), "bcd");
}

TEST(SimpleCharStream, RenumbersTheCurrentToken) {
  std::istringstream in("ab\ncd");
  SimpleCharStream stream(&in, 1, 1);
  stream.BeginToken();
  for (int i = 0; i < 4; ++i) stream.readChar();
  stream.adjustBeginLineColumn(10, 5);
  EXPECT_EQ(stream.getBeginLine(), 10);
  EXPECT_EQ(stream.getBeginColumn(), 5);
  EXPECT_EQ(stream.getEndLine(), 11);
}

TEST(SimpleCharStream, StartsAtTheGivenPosition) {
  std::istringstream in("\tq");
  SimpleCharStream stream(&in, 3, 4);
  stream.BeginToken();
  EXPECT_EQ(stream.getBeginLine(), 3);
  // A tab's position is the column it reaches: starting at column 4 it extends to 8, the next
  // multiple of 8, and 'q' follows at 9.
  EXPECT_EQ(stream.getBeginColumn(), 8);
  stream.readChar();
  EXPECT_EQ(stream.getEndColumn(), 9);
}

TEST(Token, DestructorLeavesTheNextTokenAlive) {
  Token* first = Token::newToken(5);
  Token* second = Token::newToken(0);
  // The 5 passed to newToken is not stored as the kind, which is still 0 after creation.
  EXPECT_EQ(first->kind, 0);
  first->next = second;
  second->image = "kept";
  // Deleting a token must not follow its next link. The read below and the second delete depend on
  // this, as does any caller that frees tokens one by one.
  delete first;
  EXPECT_EQ(second->image, "kept");
  delete second;
}

}  // namespace
