/*
 * Pins down the exact text that nodes print in the default, C, caret and function-call languages,
 * and the errors raised when a node cannot be printed or set. Number constants come first, then
 * whole trees run through one table, then malformed nodes and unknown names. Number text must also
 * parse back to the same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "ExpressionTrees.h"
#include "ParseException.h"

using namespace trees;

namespace {

// Twenty digits exceed the 17 that a double needs to survive a round trip, which is why 0.1 shows
// its stored value, 0.10000000000000000555. Trailing zeros are dropped, and 1e21 switches to an
// exponent because it has more than twenty digits. Both zeros print as 0.0, while other whole
// numbers get no decimal point.
TEST(FloatText, PrintsTwentySignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "0.0"},
      {100, "100"},
      {2, "2"},
      {-3.5, "-3.5"},
      {0.1, "0.10000000000000000555"},
      {1e21, "1e+21"},
      {1.0 / 3, "0.33333333333333331483"},
      {1e-30, "1.0000000000000000833e-30"},
      {123456789012345678.0, "123456789012345680"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    ASTFloatNode node(c.value);
    for (const int language : {LANGUAGE_DEFAULT, LANGUAGE_C, LANGUAGE_CARET, LANGUAGE_VISIT}) {
      EXPECT_EQ(node.infixString(language, nullptr), c.text) << c.value;
    }
    if (c.value != 0 && std::isfinite(c.value)) {
      EXPECT_EQ(std::stod(c.text), c.value) << "reads back";
    }
  }
}

TEST(FloatText, RefusesNaN) {
  try {
    ASTFloatNode node(std::numeric_limits<double>::quiet_NaN());
    FAIL() << "NaN constant";
  } catch (RuntimeException& e) {
    EXPECT_EQ(e.getExactMessage(), "cannot set float node to NaN");
  }
  // The argument here is a node kind, not a value, so the constant starts at zero.
  ASTFloatNode node(JJTFLOATNODE);
  EXPECT_EQ(node.getValue(), 0.0);
  EXPECT_THROW(node.setValue(std::nan("")), RuntimeException);
}

/// One tree printed in the default, C, caret and function-call languages.
struct TextCase {
  // Built raw in the table; the loop takes ownership and frees it.
  Node* tree;
  const char* defaultText;
  const char* cText;
  const char* caretText;
  const char* visitText;
};

// In the C and function-call languages a product splits its comparison factors from the rest: k *
// (y > 2) * x ^ 2 * (y < 5) joins the comparisons into one condition and yields k times the power
// when it holds, 0.0 otherwise. A product of nothing but comparisons stays a plain product, having
// no factor left to select. An inverse that opens the remaining factors is written 1.0 / x, since
// nothing stands before it to divide.
TEST(InfixText, InEveryLanguage) {
  const TextCase cases[] = {
      {sub(sub(id("a"), id("b")), id("c")), "((a - b) - c)", "((a - b) - c)", "((a - b) - c)",
       "((a - b) - c)"},
      {add(id("a"), neg(id("b")), neg(id("c"))), "(a - b - c)", "(a - b - c)", "(a - b - c)", "(a - b - c)"},
      {add(neg(id("a")), id("b")), "( - a + b)", "( - a + b)", "( - a + b)", "( - a + b)"},
      {mul(id("a"), inv(id("b")), id("c")), "(a / b * c)", "(a / b * c)", "(a / b * c)", "(a / b * c)"},
      {mul(inv(id("b")), id("c")), "( / b * c)", "( / b * c)", "( / b * c)", "( / b * c)"},
      {pow(id("x"), num(2)), "(x ^ 2)", "pow(x,2)", "(x ^ 2)", "pow(x,2)"},
      {call("pow", id("x"), num(2)), "pow(x,2)", "pow(x,2)", "(x ^ 2)", "pow(x,2)"},
      {call("atan2", id("y"), add(id("x"), num(1))), "atan2(y, (x + 1))", "atan2(y, (x + 1))",
       "atan2(y, (x + 1))", "atan2(y, (x + 1))"},
      {call("exp"), "exp()", "exp()", "exp()", "exp()"},
      {rel("<", id("x"), num(3)), "(x < 3)", "(x < 3)", "(x < 3)", "lt(x,3)"},
      {rel(">", id("x"), num(3)), "(x > 3)", "(x > 3)", "(x > 3)", "gt(x,3)"},
      {rel("<=", id("x"), num(3)), "(x <= 3)", "(x <= 3)", "(x <= 3)", "lte(x,3)"},
      {rel(">=", id("x"), num(3)), "(x >= 3)", "(x >= 3)", "(x >= 3)", "gte(x,3)"},
      {rel("==", id("x"), num(3)), "(x == 3)", "(x == 3)", "(x == 3)", "equal(x,3)"},
      {rel("!=", id("x"), num(3)), "(x != 3)", "(x != 3)", "(x != 3)", "notequal(x,3)"},
      {conj(id("a"), id("b"), id("c")), "(a && b && c)", "(a && b && c)", "(a && b && c)", "and(and(a,b),c)"},
      {disj(id("a"), id("b"), id("c")), "(a || b || c)", "(a || b || c)", "(a || b || c)", "or(or(a,b),c)"},
      {negation(rel(">", id("a"), num(0))), "!((a > 0.0))", "!((a > 0.0))", "!((a > 0.0))", "not(gt(a,0.0))"},
      {mul(rel(">", id("y"), num(2)), id("x")), "((y > 2) * x)", "((((y > 2)) ? (x) : 0.0))", "((y > 2) * x)",
       "(if(gt(y,2) , x , 0.0))"},
      {mul(rel(">", id("y"), num(2)), inv(id("x"))), "((y > 2) / x)", "((((y > 2)) ? ( 1.0 / x) : 0.0))",
       "((y > 2) / x)", "(if(gt(y,2) ,  1.0 / x , 0.0))"},
      {mul(id("k"), rel(">", id("y"), num(2)), pow(id("x"), num(2)), rel("<", id("y"), num(5))),
       "(k * (y > 2) * (x ^ 2) * (y < 5))", "((((y > 2) && (y < 5)) ? (k * pow(x,2)) : 0.0))",
       "(k * (y > 2) * (x ^ 2) * (y < 5))", "(if(and(gt(y,2),lt(y,5)) , k * pow(x,2) , 0.0))"},
      {mul(rel(">", id("a"), num(0)), rel("<", id("a"), num(1))), "((a > 0.0) * (a < 1))",
       "((a > 0.0) * (a < 1))", "((a > 0.0) * (a < 1))", "(gt(a,0.0) * lt(a,1))"},
      {with(new ASTExpression(), add(num(1), num(2))), "(1 + 2)", "(1 + 2)", "(1 + 2)", "(1 + 2)"},
  };
  for (const TextCase& c : cases) {
    std::unique_ptr<Node> tree(c.tree);
    EXPECT_EQ(tree->infixString(LANGUAGE_DEFAULT, nullptr), c.defaultText);
    EXPECT_EQ(tree->infixString(LANGUAGE_C, nullptr), c.cText);
    // Caret writes a power node and a pow call alike as x ^ 2; the default text keeps them apart.
    EXPECT_EQ(tree->infixString(LANGUAGE_CARET, nullptr), c.caretText);
    // Function-call text nests from the left, so a && b && c becomes and(and(a,b),c), each call
    // taking two arguments.
    EXPECT_EQ(tree->infixString(LANGUAGE_VISIT, nullptr), c.visitText);
  }
}

TEST(InfixText, MisshapenNodesFailToPrint) {
  ASTRelationalNode unset;
  unset.jjtAddChild(id("a"));
  unset.jjtAddChild(id("b"));
  // Infix text can show a placeholder for the missing operator, but the function-call language
  // needs an operator name and throws.
  EXPECT_EQ(unset.infixString(LANGUAGE_DEFAULT, nullptr), "(a ???? b)");
  try {
    unset.infixString(LANGUAGE_VISIT, nullptr);
    FAIL();
  } catch (ParseException& e) {
    EXPECT_EQ(e.getExactMessage(), "ASTRelationalNode VISIT unknown relational operator");
  }
  std::unique_ptr<Node> oneSided(with(new ASTRelationalNode(), id("a")));
  EXPECT_THROW(oneSided->infixString(LANGUAGE_VISIT, nullptr), ParseException);
  std::unique_ptr<Node> power(with(new ASTPowerNode(), id("a")));
  try {
    power->infixString(LANGUAGE_DEFAULT, nullptr);
    FAIL();
  } catch (RuntimeException& e) {
    EXPECT_EQ(e.getExactMessage(), "There are1 arguments for the power operator, expecting 2");
  }
  std::unique_ptr<Node> powCall(call("pow", id("a")));
  // Caret turns the call into an infix power, which needs both operands, so the argument count
  // matters here.
  try {
    powCall->infixString(LANGUAGE_CARET, nullptr);
    FAIL();
  } catch (ExpressionException& e) {
    EXPECT_EQ(e.getExactMessage(), "Function pow() expects 2 arguments");
  }
}

TEST(InfixText, UnknownNamesAreRefused) {
  const struct {
    std::string name;
    const char* message;
  } cases[] = {{"foo", "unsupported function 'foo'"}, {"Sqrt", "unsupported function 'Sqrt'"}};
  for (const auto& c : cases) {
    // A new node for each name, so -1 cannot come from an earlier pass. Names are case-sensitive,
    // hence Sqrt is refused.
    ASTFuncNode node;
    try {
      node.setFunctionFromParserToken(c.name);
      FAIL() << c.name;
    } catch (RuntimeException& e) {
      EXPECT_EQ(e.getExactMessage(), c.message);
    }
    EXPECT_EQ(node.getFunction(), -1);
  }
  ASTRelationalNode node;
  node.setOperationFromToken("<");
  try {
    node.setOperationFromToken("=<");
    FAIL();
  } catch (RuntimeException& e) {
    EXPECT_EQ(e.getExactMessage(), "unknown relational operator token = '=<'");
  }
  // A rejected token must leave the earlier operator in place.
  EXPECT_EQ(node.getOperation(), RELOP_LT);
}

}  // namespace
