// Parser: tree shapes for each grammar rule, exact syntax-error reports, failures that pass through
// with their own class, and the bound on nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeindex>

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
#include "Exception.h"
#include "ExpressionParser.h"
#include "ExpressionParserTokenManager.h"
#include "ParseException.h"
#include "SimpleCharStream.h"

namespace {

// The grammar wants a closing ';', which the callers include in their texts. The returned pointer
// owns the tree, which stays usable after the parser and the stream are destroyed here.
std::unique_ptr<ASTExpression> parse(const std::string& text) {
  std::istringstream in(text);
  ExpressionParser parser(&in);
  return std::unique_ptr<ASTExpression>(parser.Expression());
}

/// The tree as class names with children in parentheses; leaves and relations show their text.
std::string shape(Node* node) {
  // Looked up by the dynamic type of the node, which typeid yields through a reference to a
  // polymorphic class. The match is exact, so a derived class would not be found under its base.
  static const std::map<std::type_index, std::string> labels = {
      {typeid(ASTExpression), "Expr"},     {typeid(ASTAddNode), "Add"},
      {typeid(ASTMinusTermNode), "Minus"}, {typeid(ASTMultNode), "Mult"},
      {typeid(ASTInvertTermNode), "Inv"},  {typeid(ASTPowerNode), "Pow"},
      {typeid(ASTOrNode), "Or"},           {typeid(ASTAndNode), "And"},
      {typeid(ASTNotNode), "Not"},
  };
  // Indexed by getOperation(), so the order has to follow the numbering of the operations, which
  // starts at 1 for "<". Slot 0 is a filler that shows up as "?".
  static const char* const operators[] = {"?", "<", ">", "<=", ">=", "==", "!="};
  const std::string text = node->infixString(LANGUAGE_DEFAULT, nullptr);
  const auto known = labels.find(typeid(*node));
  std::string label;
  if (known != labels.end()) {
    label = known->second;
  } else if (auto* relation = dynamic_cast<ASTRelationalNode*>(node)) {
    label = std::string("Rel") + operators[relation->getOperation()];
  } else if (dynamic_cast<ASTFuncNode*>(node)) {
    // A call prints as its name followed by '(', so the part before the first one is the function
    // name: "sin" for sin(x,y).
    label = text.substr(0, text.find('('));
  } else {
    return text;  // identifiers and constants
  }
  label += "(";
  // Children are rendered recursively. For "a - b * c;" the sum has two children, a and a Minus
  // that wraps the product, which gives Add(a,Minus(Mult(b,c))).
  for (int i = 0; i < node->jjtGetNumChildren(); ++i)
    label += (i > 0 ? "," : "") + shape(node->jjtGetChild(i));
  return label + ")";
}

struct ShapeCase {
  const char* text;
  const char* shape;
};

// Subtraction and division leave no node of their own: the operand is wrapped in Minus or Inv and
// joins the flat sum or product. A sign binds tighter than '^', so "- a ^ 2" squares the negated
// a, and '^' groups from the left. Parentheses and unary plus leave no trace in the tree. The
// number of arguments is not checked while parsing, as sin(x, y) and exp() show.
const ShapeCase shapeCases[] = {
    {"a;", "Expr(a)"},
    {"a + b * c;", "Expr(Add(a,Mult(b,c)))"},
    {"a + b + c;", "Expr(Add(a,b,c))"},
    {"a - b * c;", "Expr(Add(a,Minus(Mult(b,c))))"},
    {"a - b - c;", "Expr(Add(a,Minus(b),Minus(c)))"},
    {"a - b + c;", "Expr(Add(a,Minus(b),c))"},
    {"-a + b;", "Expr(Add(Minus(a),b))"},
    {"a / b * c;", "Expr(Mult(a,Inv(b),c))"},
    {"a / b / c;", "Expr(Mult(a,Inv(b),Inv(c)))"},
    {"a ^ b ^ c;", "Expr(Pow(Pow(a,b),c))"},
    {"a * b ^ c;", "Expr(Mult(a,Pow(b,c)))"},
    {"- a ^ 2;", "Expr(Pow(Minus(a),2))"},
    {"2 ^ - 1;", "Expr(Pow(2,Minus(1)))"},
    {"- 5;", "Expr(Minus(5))"},
    {"- - a;", "Expr(Minus(Minus(a)))"},
    {"+ + a;", "Expr(a)"},
    {"a && b || c && d;", "Expr(Or(And(a,b),And(c,d)))"},
    {"!a && b;", "Expr(And(Not(a),b))"},
    {"not a OR b and c;", "Expr(Or(Not(a),And(b,c)))"},
    {"x >= 1;", "Expr(Rel>=(x,1))"},
    {"a + 1 != b * 2;", "Expr(Rel!=(Add(a,1),Mult(b,2)))"},
    {"(a < b) < c;", "Expr(Rel<(Rel<(a,b),c))"},
    {"x * (y > 2);", "Expr(Mult(x,Rel>(y,2)))"},
    {"sin(x, y);", "Expr(sin(x,y))"},
    {"exp();", "Expr(exp())"},
    {"max(a + b, min(c, 2));", "Expr(max(Add(a,b),min(c,2)))"},
    {"(a);", "Expr(a)"},
    {"((a));", "Expr(a)"},
    {"a;b;", "Expr(a)"},
    {"a.b + #c;", "Expr(Add(a.b,#c))"},
    {"1.5e3 * .5;", "Expr(Mult(1500,0.5))"},
    {"\ta\r\n+\n b;", "Expr(Add(a,b))"},
};

TEST(Parser, GroupsByPrecedenceAndFlattensSumsAndProducts) {
  for (const ShapeCase& c : shapeCases) {
    SCOPED_TRACE(c.text);
    // The temporary that owns the tree lives until the end of this full expression, so the raw
    // pointer stays valid while the shape is built.
    EXPECT_EQ(shape(parse(c.text).get()), c.shape);
  }
}

TEST(Parser, SetsParentLinks) {
  const std::unique_ptr<ASTExpression> root = parse("a + b * c;");
  Node* sum = root->jjtGetChild(0);
  EXPECT_EQ(sum->jjtGetParent(), root.get());
  EXPECT_EQ(sum->jjtGetChild(1)->jjtGetParent(), sum);
  EXPECT_EQ(root->jjtGetParent(), nullptr);
}

TEST(Parser, ParsesLongSums) {
  std::string text = "x0";
  for (int i = 1; i < 75; ++i) text += " + x" + std::to_string(i);
  const std::unique_ptr<ASTExpression> root = parse(text + ";");
  // All 75 operands, x0 and the 74 appended ones, are direct children of one node, so a long sum
  // does not deepen the tree.
  EXPECT_EQ(root->jjtGetChild(0)->jjtGetNumChildren(), 75);
}

TEST(Parser, ParsesOverAGivenScanner) {
  std::istringstream in("a * 2;");
  // The stream and the scanner input are declared before the parser and therefore outlive it,
  // which matters because it reads through them.
  SimpleCharStream stream(&in);
  ExpressionParser parser(new ExpressionParserTokenManager(&stream));
  const std::unique_ptr<ASTExpression> root(parser.Expression());
  EXPECT_EQ(shape(root.get()), "Expr(Mult(a,2))");
}

/// The getMessage() of what parsing `text` raises as `E`, or "" when it parses.
template <typename E>
std::string parse_failure(const std::string& text) {
  // The tree of a successful parse is freed at once. Only E and its subclasses are caught, so a
  // failure of an unrelated class escapes and fails the test instead of being mistaken for "".
  try {
    parse(text);
  } catch (const E& e) {
    return e.getMessage();
  }
  return "";
}

struct SyntaxErrorCase {
  const char* text;
  std::string message;
};

/// The expected-token lines of a report where an operand must begin.
const std::string operandStarts =
    "    <NOT> ...\n    \"+\" ...\n    \"-\" ...\n    <FLOATING_POINT_LITERAL> ...\n    <IDENTIFIER> ...\n"
    "    \"(\" ...\n";
/// The expected-token lines of a report after a complete operand, around the kinds expected besides.
std::string operatorsAnd(const std::string& closing) {
  // The closing token is the one part that depends on context: ";" at the outer level and ")"
  // inside parentheses. Its place in the middle of the list matters because whole messages are
  // compared.
  return "    <AND> ...\n    <OR> ...\n    \"+\" ...\n    \"-\" ...\n    \"*\" ...\n    \"/\" ...\n    " +
         closing + " ...\n    <RELATIONAL_OPERATOR> ...\n    \"^\" ...\n    \"(\" ...\n";
}

// Must stay below operandStarts, because objects at namespace scope in one file are initialised in
// order of definition and these messages are built from it. "sin(;" also lists ")", since an
// argument list may be empty. When the input runs out, the reported position is that of the last
// character: column 3 for "a +".
const SyntaxErrorCase syntaxErrorCases[] = {
    {"*;", "ParseException:  : Encountered \"*\" at line 1, column 1.\nWas expecting one of:\n" +
               operandStarts + "    "},
    {"a b;", "ParseException:  : Encountered \"b\" at line 1, column 3.\nWas expecting one of:\n" +
                 operatorsAnd("\";\"") + "    "},
    {"(a;", "ParseException:  : Encountered \";\" at line 1, column 3.\nWas expecting one of:\n" +
                operatorsAnd("\")\"") + "    "},
    {"sin(;", "ParseException:  : Encountered \";\" at line 1, column 5.\nWas expecting one of:\n" +
                  operandStarts + "    \")\" ...\n    "},
    {"a +\n  ;", "ParseException:  : Encountered \";\" at line 2, column 3.\nWas expecting one of:\n" +
                     operandStarts + "    "},
    {"a +", "ParseException:  : Encountered \"<EOF>\" at line 1, column 3.\nWas expecting one of:\n" +
                operandStarts + "    "},
};

TEST(Parser, ReportsSyntaxErrorsWithTheExpectedTokens) {
  for (const SyntaxErrorCase& c : syntaxErrorCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_failure<ParseException>(c.text), c.message);
  }
}

TEST(Parser, ListsEveryExpectedSequenceOnce) {
  // Relations do not chain without parentheses, so the second '<' at column 7 is the error.
  // Several rules could continue there, which makes repeated lines in the report possible.
  const std::string message = parse_failure<ParseException>("a < b < c;");
  ASSERT_NE(message, "");
  EXPECT_NE(message.find("Encountered \"<\" at line 1, column 7."), std::string::npos);
  std::istringstream lines(message);
  std::string line;
  std::vector<std::string> seen;
  while (std::getline(lines, line)) {
    // Each line is compared with those before it, so a repeat is reported at its second
    // occurrence.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), line), 0) << line;
    seen.push_back(line);
  }
}

TEST(Parser, PassesOtherFailuresThroughWithTheirClass) {
  EXPECT_EQ(parse_failure<RuntimeException>("foo(x, y + 1);"),
            "RuntimeException : unsupported function 'foo'");
  // Function names are case-sensitive: sqrt is known, Sqrt is not.
  EXPECT_EQ(parse_failure<RuntimeException>("2 * Sqrt(4);"),
            "RuntimeException : unsupported function 'Sqrt'");
  // A character that starts no token is reported by the scanner under its own class, even inside
  // open parentheses, and is not turned into a ParseException.
  EXPECT_EQ(parse_failure<RuntimeException>("(a + $);"),
            "RuntimeException : Lexical error at line 1, column 6.  Encountered: \"$\" (36) after : \"\"");
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Parser, BoundsNesting) {
  const int limit = ExpressionParser::maxNesting;
  struct Case {
    std::string allowed, refused;
  };
  // The two texts of each pair differ by a single level, which pins the limit exactly. The operand
  // itself counts as one level, so limit - 1 parentheses, signs or calls are the most that fit
  // around it. A chain of '^' counts as well, because it groups from the left and each further
  // power puts the previous one a level deeper.
  const Case cases[] = {
      {repeated("(", limit - 1) + "a" + repeated(")", limit - 1) + ";",
       repeated("(", limit) + "a" + repeated(")", limit) + ";"},
      {repeated("-", limit - 1) + "a;", repeated("-", limit) + "a;"},
      {repeated("+", limit - 1) + "a;", repeated("+", limit) + "a;"},
      {repeated("exp(", limit - 1) + "a" + repeated(")", limit - 1) + ";",
       repeated("exp(", limit) + "a" + repeated(")", limit) + ";"},
      {"a" + repeated("^a", limit - 1) + ";", "a" + repeated("^a", limit) + ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused.substr(0, 12));
    EXPECT_NO_THROW(parse(c.allowed));
    const std::string message = parse_failure<ParserException>(c.refused);
    // Only the start of the message is compared, because the column depends on how many characters
    // each kind of nesting takes per level.
    EXPECT_EQ(
        message.rfind("ParserException : expression nested deeper than 256 levels at line 1, column ", 0), 0u)
        << message;
  }
  // Input this deep has to end in the same exception. A recursive parser without the bound could
  // exhaust the call stack first.
  EXPECT_NE(parse_failure<ParserException>(repeated("(", 100000)), "");
}

}  // namespace
