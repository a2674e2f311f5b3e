/*
 * Checks the exceptions of the expression code: the title and message they carry, which base
 * handlers catch them, and which class Tavro::Exception::rethrowException throws again. The later
 * tests build a ParseException from a hand-made token chain and compare the text it prints. That
 * text must be complete when the constructor returns, because the chain and the arrays passed in
 * may be gone before it is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "Exception.h"
#include "ParseException.h"

namespace {

TEST(ExpressionExceptions, CarryTitleAndMessage) {
  struct Case {
    // Held by value as the base class, so a derived object is sliced on the way in. The checks
    // therefore show that title and message are base-class data: DivideByZeroException("d") still
    // reports "DivideByZeroException : d".
    Tavro::Exception exception;
    std::string message;
    std::string getMessage;
  };
  const Case cases[] = {
      {Tavro::Exception("oops"), "oops", "Exception : oops"},
      {Tavro::Exception("Title", "text"), "text", "Title : text"},
      {ExpressionException("x"), "x", "ExpressionException : x"},
      {ExpressionException("Own", "x"), "x", "Own : x"},
      {DivideByZeroException("d"), "d", "DivideByZeroException : d"},
      {ExpressionBindingException("b"), "b", "ExpressionBindingException : b"},
      {FunctionDomainException("f"), "f", "FunctionDomainException : f"},
      {FunctionRangeException("r"), "r", "FunctionRangeException : r"},
      {ParserException("p"), "p", "ParserException : p"},
      {IOException(""), "IOException: ", "Exception : IOException: "},
      {RuntimeException("u"), "u", "RuntimeException : u"},
      {ParseException(), "", "ParseException : "},
      {ParseException("e"), "e", "ParseException : e"},
      {LookaheadSuccess(), "", "LookaheadSuccess : "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.exception.what(), c.message);
    EXPECT_EQ(c.exception.getExactMessage(), c.message);
    EXPECT_EQ(c.exception.getMessage(), c.getMessage);
  }
  EXPECT_EQ(ExpressionBindingException("b").identify(), "ExpressionBindingException");
}

TEST(ExpressionExceptions, SubclassesAreCaughtByTheirBases) {
  try {
    throw DivideByZeroException("d");
  } catch (ExpressionException& e) {
    // With start 0, rfind can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(e.getMessage().rfind("DivideByZeroException : ", 0), 0u);
  }
  EXPECT_THROW(throw DivideByZeroException("d"), Tavro::Exception);
  EXPECT_THROW(throw Tavro::ExpressionBindingException("b"), ExpressionException);
}

/// The class and texts rethrowException throws for `e`.
template <class E>
void expectRethrownAs(E e, const std::type_info& expected, const std::string& title) {
  try {
    Tavro::Exception::rethrowException(e, "");
  } catch (Tavro::Exception& thrown) {
    // typeid on a reference to a polymorphic object gives its dynamic type, so catching by the
    // base still reveals the exact class.
    EXPECT_EQ(typeid(thrown), expected) << title;
    EXPECT_EQ(thrown.getTitle(), title);
  }
}

TEST(ExpressionExceptions, RethrowKeepsTheExactClass) {
  expectRethrownAs(ParseException("m"), typeid(ParseException), "ParseException");
  expectRethrownAs(ParserException("m"), typeid(ParserException), "ParserException");
  expectRethrownAs(DivideByZeroException("m"), typeid(DivideByZeroException), "DivideByZeroException");
  expectRethrownAs(FunctionDomainException("m"), typeid(FunctionDomainException), "FunctionDomainException");
  expectRethrownAs(FunctionRangeException("m"), typeid(FunctionRangeException), "FunctionRangeException");
  expectRethrownAs(ExpressionBindingException("m"), typeid(ExpressionBindingException),
                   "ExpressionBindingException");
  expectRethrownAs(ExpressionException("T", "m"), typeid(ExpressionException), "T");
  expectRethrownAs(RuntimeException("m"), typeid(RuntimeException), "RuntimeException");
  expectRethrownAs(IOException("m"), typeid(IOException), "Exception");
  // The class is not kept here: a LookaheadSuccess comes back as a plain Tavro::Exception, and
  // only the title still tells them apart.
  expectRethrownAs(LookaheadSuccess(), typeid(Tavro::Exception), "LookaheadSuccess");
  expectRethrownAs(Tavro::Exception("T", "m"), typeid(Tavro::Exception), "T");
}

TEST(ExpressionExceptions, RethrowWithTextReplacesTheMessage) {
  FunctionRangeException e("before");
  try {
    // A non-empty text is written into e itself as well as into the thrown object, which the last
    // check reads back.
    Tavro::Exception::rethrowException(e, "after");
  } catch (FunctionRangeException& thrown) {
    EXPECT_EQ(thrown.getExactMessage(), "after");
    EXPECT_EQ(thrown.getTitle(), "FunctionRangeException");
  }
  EXPECT_EQ(e.getExactMessage(), "after");
}

TEST(ExpressionExceptions, EscapesControlAndNonPrintableBytes) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"a\tb\"c\x1f", "a\\tb\\\"c\\u001f"},   {std::string("x\0y", 3), "xy"}, {"\xe9", "\\u00e9"},
      {"\b\n\f\r'\\", "\\b\\n\\f\\r\\'\\\\"}, {"\x7f~ ", "\\u007f~ "},
  };
  for (const auto& c : cases) EXPECT_EQ(Tavro::Exception::add_escapes(c.text), c.escaped);
}

/// A token chain of the images given, from column 1 on, ended by an end-of-input token.
class TokenChain {
 public:
  explicit TokenChain(const std::vector<std::pair<int, std::string>>& tokens) {
    // A placeholder for the token before the first image; it also keeps chain.back() valid on the
    // first pass of the loop.
    chain.push_back(new Token());
    int column = 1;
    for (const auto& [kind, image] : tokens) {
      Token* token = Token::newToken(kind);
      token->kind = kind;
      token->image = image;
      token->beginLine = 1;
      token->beginColumn = column;
      // One blank is assumed between images: "*" starts at column 1, so ";" starts at 1 + 1 + 1 =
      // 3.
      column += static_cast<int>(image.size()) + 1;
      chain.back()->next = token;
      chain.push_back(token);
    }
  }
  ~TokenChain() {
    for (Token* token : chain) delete token;
  }
  Token* first() { return chain.front(); }

 private:
  std::vector<Token*> chain;
};

// Indexed by token kind: kind 4 prints as "+" with its quotes, kind 0 as <EOF>.
const std::string images[] = {"<EOF>", "\"*\"", "\";\"", "<IDENTIFIER>", "\"+\""};

TEST(ParseExceptionText, ListsEncounteredAndExpectedTokens) {
  ParseException* error;
  {
    TokenChain tokens({{1, "*"}, {2, ";"}});
    int identifier[] = {3};
    // Two kinds in a row, printed as "+" <IDENTIFIER>. It is the longest sequence, and two tokens
    // are quoted as encountered.
    int plus[] = {4, 3};
    int end[] = {0};
    int* sequences[] = {identifier, plus, end};
    int lengths[] = {1, 2, 1};
    error = new ParseException(tokens.first(), sequences, 3, lengths, images);
  }
  // The chain and the arrays are gone: the exception kept what it prints.
  const std::string expected =
      "Encountered \"* ;\" at line 1, column 1.\n"
      "Was expecting one of:\n"
      "    <IDENTIFIER> ...\n"
      "    \"+\" <IDENTIFIER> ...\n"
      "    <EOF> \n"
      "    ";
  EXPECT_EQ(error->getExactMessage(), expected);
  const ParseException copy(*error);
  // Freed before the copy is read, so the copy must hold its own text.
  delete error;
  EXPECT_EQ(copy.getMessage(), "ParseException:  : " + expected);
  try {
    Tavro::Exception::rethrowException(const_cast<ParseException&>(copy), "");
  } catch (ParseException& rethrown) {
    EXPECT_EQ(rethrown.getExactMessage(), expected);
  }
}

TEST(ParseExceptionText, OneSequenceAndEndOfInput) {
  // The token's own image is empty; for kind 0 the message shows images[0] instead.
  TokenChain tokens({{0, ""}});
  int semicolon[] = {2};
  int* sequences[] = {semicolon};
  int lengths[] = {1};
  // A single sequence gives the heading "Was expecting:" without "one of".
  const ParseException error(tokens.first(), sequences, 1, lengths, images);
  EXPECT_EQ(error.getExactMessage(),
            "Encountered \"<EOF>\" at line 1, column 1.\nWas expecting:\n    \";\" ...\n    ");
}

}  // namespace
