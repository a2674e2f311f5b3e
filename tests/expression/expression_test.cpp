// Tavro::Expression: reading texts, the empty expression, evaluation by tree and by program with the
// re-raised messages, copies, substitution, and the infix round trip.
#include "Expression.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Exception.h"
#include "ExpressionParser.h"
#include "SimpleSymbolTable.h"
#include "ValueProxy.h"

namespace {

using Tavro::Expression;

/// A table of the names x, y, z at indices 0, 1, 2.
class ExpressionTest : public ::testing::Test {
 protected:
  // Has to stay above the table: members are initialised in declaration order, and the table's
  // initialiser reads these names.
  const std::string names[3] = {"x", "y", "z"};
  SimpleSymbolTable table{names, 3, nullptr};
};

/// The getMessage() of what `action` raises as `E`, or "" when it raises nothing.
template <typename E, typename Action>
std::string failure(Action action) {
  // Only E and classes derived from it are turned into text. An exception of another class leaves
  // the helper and fails the running test, so comparing the message checks the class as well.
  try {
    action();
  } catch (const E& e) {
    return e.getMessage();
  }
  return "";
}

TEST_F(ExpressionTest, ReadsBareNumbersWithoutParsing) {
  // A second decimal point ends the number, so "1.2.3" reads as 1.2. The infix column shows
  // constants printed with up to 20 significant digits, which is why 1.2 comes back as
  // 1.1999999999999999556, while 5 stays "5" and zero becomes "0.0".
  const struct {
    const char* text;
    double value;
    const char* infix;
  } cases[] = {{"3.5", 3.5, "3.5"},
               {"5;", 5, "5"},
               {"1.2.3", 1.2, "1.1999999999999999556"},
               {"007", 7, "7"},
               {"0", 0, "0.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Expression e(c.text);
    EXPECT_TRUE(e.isConstant());
    EXPECT_EQ(e.evaluateConstant(), c.value);
    EXPECT_EQ(e.infix(), c.infix);
  }
}

TEST_F(ExpressionTest, TrimsAndClosesTexts) {
  // The closing ';' may be left out, and whatever follows the first one is ignored, even
  // characters that form no token. Control characters and bytes from 0x80 up are stripped at the
  // ends just like blanks. An empty infix marks a text that must be refused.
  const struct {
    const char* text;
    const char* infix;
  } cases[] = {
      {"x + 1", "(x + 1)"},
      {" \t\r\n x + 1 \n\t", "(x + 1)"},
      {"x + 1;", "(x + 1)"},
      {"x; y", "x"},
      {"x + 1; $$ garbage (", "(x + 1)"},
      {"\x01x\x80\xff", "x"},
      {"x\x7f", ""},
      {".5", "0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (*c.infix == '\0') {
      EXPECT_THROW(Expression e(c.text), ParserException);  // 0x7f is neither trimmed nor a token
    } else {
      EXPECT_EQ(Expression(c.text).infix(), c.infix);
    }
  }
}

TEST_F(ExpressionTest, ReportsTextsThatDoNotParse) {
  const std::string prefix = "ParserException : Parse Error while parsing expression ";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "ParserException : Empty expression"},
      {"x y",
       prefix +
           "ParseException:  : Encountered \"y\" at line 1, column 3.\nWas expecting one of:\n    <AND> ...\n"
           "    <OR> ...\n    \"+\" ...\n    \"-\" ...\n    \"*\" ...\n    \"/\" ...\n    \";\" ...\n"
           "    <RELATIONAL_OPERATOR> ...\n    \"^\" ...\n    \"(\" ...\n    "},
      {"a $ b",
       prefix +
           "RuntimeException : Lexical error at line 1, column 3.  Encountered: \"$\" (36) after : \"\""},
      {"foo(x)", prefix + "RuntimeException : unsupported function 'foo'"},
      {std::string(300, '(') + "x",
       prefix + "ParserException : expression nested deeper than 256 levels at line 1, column 257"},
  };
  // In the last case each '(' opens one more level inside the outermost one. 256 of them use up
  // the limit, so the report names column 257 although the text goes on to 300.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(failure<ParserException>([&] { Expression e(c.text); }), c.message);
  }
  // These texts are not empty, so they reach the parser and fail there instead of giving the
  // "Empty expression" message. Searching backwards from position 0 finds the prefix only at the
  // very start, which makes this a starts-with check.
  for (const char* text : {";", "   ", "\n", ";;"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(failure<ParserException>([&] { Expression e(text); }).rfind(prefix, 0), 0u);
  }
}

TEST_F(ExpressionTest, EmptyExpressionRefusesEvaluation) {
  // Given a table, an empty text is accepted and behaves like a default-constructed expression,
  // whereas the constructor that takes the text alone throws for it.
  Expression fromTable("", table);
  Expression byDefault;
  for (Expression* e : {&fromTable, &byDefault}) {
    EXPECT_FALSE(e->isConstant());
    EXPECT_EQ(e->infix(), "");
    EXPECT_EQ(e->getEvaluationSummary(nullptr), "");
    std::vector<std::string> symbols;
    e->getSymbols(symbols);
    EXPECT_TRUE(symbols.empty());
    // Binding has nothing to visit here and must neither fail nor make the expression evaluable,
    // as the throws below confirm.
    e->bindExpression(&table);
    double values[3] = {1, 2, 3};
    EXPECT_THROW(e->evaluateConstant(), ExpressionException);
    EXPECT_THROW(e->evaluateVector(values), ExpressionException);
    EXPECT_THROW(e->evaluateProxy(), ExpressionException);
    EXPECT_THROW(e->evaluateConstantTree(), ExpressionException);
    EXPECT_THROW(e->evaluateVectorTree(values), ExpressionException);
    // Copying has to cope with the absence of a tree, and the copy must refuse evaluation just as
    // its source does.
    Expression copy(*e);
    EXPECT_THROW(copy.evaluateConstant(), ExpressionException);
  }
}

TEST_F(ExpressionTest, EvaluatesBoundExpressions) {
  Expression e("x + y", table);
  double values[3] = {2, 3, 0};
  EXPECT_EQ(e.evaluateVector(values), 5);
  EXPECT_EQ(e.evaluateVectorTree(values), 5);
  EXPECT_FALSE(e.isConstant());
  // getSymbols adds to the vector it is given and skips names already there. Starting from {"y"},
  // "x + y" contributes only x, so the result is {"y", "x"} and not {"y", "x", "y"}.
  std::vector<std::string> symbols{"y"};
  e.getSymbols(symbols);
  EXPECT_EQ(symbols, (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(e.getSymbolBinding("y"), table.getEntry("y"));
  // The table does know z, but the expression does not use it, so there is no binding to report.
  EXPECT_EQ(e.getSymbolBinding("z"), nullptr);
}

TEST_F(ExpressionTest, ReRaisesFailuresWithTheEvaluationSummary) {
  // The new message is the failure's getMessage(), " in " and the summary; the class is kept.
  const struct {
    const char* text;
    double x;
    std::string message;
  } cases[] = {
      {"sqrt(x)", -1,
       "FunctionDomainException : sqrt(u) where u=-1.000000<0 is undefined in \"sqrt(x)\"\n  where:\n"
       "\tx = -1.000000\n"},
      {"1 / x", 0, "DivideByZeroException : divide by zero in \"(1 / x)\"\n  where:\n\tx = 0.000000\n"},
      {"exp(x)", 1000,
       "FunctionRangeException : Evaluated to infinity in \"exp(x)\"\n  where:\n\tx = 1000.000000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Expression e(c.text, table);
    double values[3] = {c.x, 0, 0};
    try {
      e.evaluateVector(values);
      ADD_FAILURE() << "no failure";
    } catch (const Tavro::Exception& failure) {
      EXPECT_EQ(failure.what(), c.message);
      // what() already begins with the class name of the first failure, because the new message is
      // built from that failure's getMessage(). getMessage() on the new exception puts its own
      // title in front, so the name then appears twice.
      EXPECT_EQ(failure.getMessage(), failure.getTitle() + " : " + c.message);
    }
    try {
      e.evaluateVectorTree(values);
      ADD_FAILURE() << "no failure";
    } catch (const Tavro::Exception& failure) {
      const std::string message = failure.what();
      // For the tree walk only the tail is compared: the expression's infix text followed by the
      // value list that starts with x.
      EXPECT_NE(message.find(" in \"" + e.infix() + "\"\n  where:\n\tx = "), std::string::npos) << message;
    }
  }
  Expression domain("sqrt(x)", table);
  double values[3] = {-1, 0, 0};
  // EXPECT_THROW with the concrete class would fail if the exception were raised again as a common
  // base class.
  EXPECT_THROW(domain.evaluateVector(values), FunctionDomainException);
  EXPECT_THROW(domain.evaluateVectorTree(values), FunctionDomainException);
  Expression zero("1 / x", table);
  values[0] = 0;
  EXPECT_THROW(zero.evaluateVector(values), DivideByZeroException);
}

TEST_F(ExpressionTest, ReportsUnboundIdentifiers) {
  Expression e("x * 2");
  double values[1] = {1};
  // The first evaluateVector call compiles the expression, and x has no entry yet, so compilation
  // itself fails. The class name stands twice in the expected text: once from the raised exception
  // and once from the message it wraps.
  const std::string message = failure<ExpressionException>([&] { e.evaluateVector(values); });
  EXPECT_EQ(
      message,
      "ExpressionException : ExpressionException : tryin to evaluate unbound identifier 'x' in \"(x * 2)\"\n"
      "  where:\n\tx = <<<UNBOUND IDENTIFIER>>>\n");
  e.bindExpression(&table);
  EXPECT_EQ(e.evaluateVector(values), 2);  // the failed compilation left no program behind
}

TEST_F(ExpressionTest, ProgramKeepsTheBindingItWasCompiledWith) {
  const std::string swapped[2] = {"y", "x"};
  // This table reverses the positions, with y at 0 and x at 1, so the value returned for x tells
  // which binding was used.
  SimpleSymbolTable other(swapped, 2, nullptr);
  Expression e("x", table);
  double values[3] = {1, 2, 3};
  EXPECT_EQ(e.evaluateVector(values), 1);
  e.bindExpression(&other);
  // The program compiled by the first call still reads slot 0 and gives 1. Rebinding changes only
  // the tree, whose walk below reads slot 1 and gives 2. A caller that rebinds after
  // evaluateVector must not expect the compiled result to follow.
  EXPECT_EQ(e.evaluateVector(values), 1);
  EXPECT_EQ(e.evaluateVectorTree(values), 2);
}

class Constant : public ValueProxy {
 public:
  explicit Constant(double v) : v(v) {}
  double getValue() override { return v; }

 private:
  double v;
};

TEST_F(ExpressionTest, EvaluatesThroughValueProxiesAndConstants) {
  Constant four(4), five(5);
  ValueProxy* proxies[2] = {&four, &five};
  const std::string pair[2] = {"p", "q"};
  SimpleSymbolTable proxied(pair, 2, proxies);
  Expression e("p * q + 1", proxied);
  // No constant has been set at this point, so the values come from the proxies: 4 * 5 + 1 = 21.
  EXPECT_EQ(e.evaluateConstant(), 21);
  EXPECT_EQ(e.evaluateProxy(), 21);
  // A null vector is fine here because both identifiers get their values from proxies, so no slot
  // is read.
  EXPECT_EQ(e.evaluateVectorTree(nullptr), 21);
  // Constants set on the entries after binding are seen by the constant tree walk, which gives 2 *
  // 3 + 1 = 7 instead of the 21 the proxies produce.
  proxied.getLocalEntry("p")->setConstantValue(2);
  proxied.getLocalEntry("q")->setConstantValue(3);
  EXPECT_EQ(e.evaluateConstantTree(), 7);
}

TEST_F(ExpressionTest, CopiesAreIndependent) {
  auto source = std::make_unique<Expression>("x * 2 + 1", table);
  double values[3] = {3, 0, 0};
  // Evaluating first means the copies are taken from an expression that has already been compiled,
  // not just parsed.
  source->evaluateVector(values);
  Expression copied(*source);
  // The pointer constructor copies what it points to as well. If any of the three shared nodes
  // with the source, the overwrite and the reset below would leave it with a changed or destroyed
  // tree. Each must still give 3 * 2 + 1 = 7.
  Expression pointed(source.get());
  Expression assigned;
  assigned = *source;
  const Expression& same = assigned;
  assigned = same;  // self-assignment keeps the tree
  *source = Expression("y", table);
  EXPECT_EQ(source->evaluateVector(values), 0);
  source.reset();
  for (Expression* e : {&copied, &pointed, &assigned}) {
    EXPECT_EQ(e->infix(), "((x * 2) + 1)");
    EXPECT_EQ(e->evaluateVector(values), 7);
  }
}

TEST_F(ExpressionTest, SubstitutesAlsoAfterCompilation) {
  Expression e("x * x", table);
  double values[3] = {3, 4, 0};
  EXPECT_EQ(e.evaluateVector(values), 9);
  const Expression pattern("x", table);
  const Expression replacement("y + 1", table);
  // Both occurrences of x are replaced, and the program compiled before must be dropped. With y =
  // 4 the new text gives 5 * 5 = 25, while a stale program would still answer 9.
  e.substituteInPlace(&pattern, &replacement);
  EXPECT_EQ(e.infix(), "((y + 1) * (y + 1))");
  EXPECT_EQ(e.evaluateVector(values), 25);

  Expression whole("x", table);
  whole.evaluateVector(values);
  // Here the pattern matches the whole expression, so the replacement takes the place of the
  // topmost operand and not of a child inside an operator.
  whole.substituteInPlace(&pattern, &replacement);
  EXPECT_EQ(whole.evaluateVector(values), 5);

  Expression empty;
  // An empty pattern matches nothing and leaves the expression as it was. An empty replacement for
  // a pattern that does occur is refused below, since no operand could take its place.
  whole.substituteInPlace(&empty, &replacement);
  EXPECT_EQ(whole.infix(), "(y + 1)");
  const Expression y("y", table);
  EXPECT_THROW(whole.substituteInPlace(&y, &empty), ExpressionException);
}

TEST_F(ExpressionTest, PrintsTheFunctionCallDialect) {
  Expression e("(y > 2) * x", table);
  // A relation used as a factor becomes a conditional: y > 2 counts as 1 or 0, so the product
  // equals x when it holds and 0.0 otherwise.
  EXPECT_EQ(e.infix_Visit(), "(if(gt(y,2) , x , 0.0))");
  EXPECT_EQ(Expression("x < 1 && !y").infix_Visit(), "and(lt(x,1),not(y))");
}

TEST_F(ExpressionTest, ShowsTheCompiledProgram) {
  Expression e("x + 2.5", table);
  testing::internal::CaptureStdout();
  // Nothing has been evaluated yet, so this call has to compile the program itself. The listing is
  // in postfix order: both operands are pushed before ADD() combines them, and x appears as its
  // bound slot 0.
  e.showStackInstructions();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PUSH var[0]\nPUSH 2.5\nADD()\n");
}

/// An entry whose value is defined by another expression.
class DefinedEntry : public SymbolTableEntry {
 public:
  // The definition is held as a plain pointer and never deleted here, so it has to outlive the
  // entry. The other sources of a value are closed: the index is -1, there is no proxy, and asking
  // for a constant throws.
  DefinedEntry(std::string name, Expression* definition) : name(std::move(name)), definition(definition) {}
  double getConstantValue() const override { throw ExpressionException("not constant"); }
  Expression* getExpression() const override { return definition; }
  int getIndex() const override { return -1; }
  const std::string& getName() const override { return name; }
  NameScope* getNameScope() const override { return nullptr; }
  bool isConstant() const override { return false; }
  ValueProxy* getValueProxy() const override { return nullptr; }

 private:
  std::string name;
  Expression* definition;
};

TEST_F(ExpressionTest, IdentifiersDefinedByExpressionsEvaluateThroughThem) {
  Expression definition("x * 2", table);
  DefinedEntry doubled("d", &definition);
  // Answers "d" with the defined entry and passes other names on to the base table. Both pointers
  // start uninitialised, so they must be set before the first lookup.
  class : public SymbolTable {
   public:
    SymbolTableEntry* getEntry(const std::string& name) const override {
      return name == "d" ? entry : base->getEntry(name);
    }
    SymbolTableEntry* entry;
    const SymbolTable* base;
  } withDefinition;
  withDefinition.entry = &doubled;
  withDefinition.base = &table;
  Expression e("d + x", withDefinition);
  double values[3] = {3, 0, 0};
  // d is evaluated through its definition with the same values, giving 3 * 2 = 6, and adding x
  // gives 9. The summary below shows that computed 6 for d, not its definition.
  EXPECT_EQ(e.evaluateVectorTree(values), 9);
  EXPECT_EQ(e.getEvaluationSummary(values), "\"(d + x)\"\n  where:\n\td = 6.000000\n\tx = 3.000000\n");
}

TEST_F(ExpressionTest, EvaluatesDeepButAllowedNesting) {
  // The outermost operand counts as a level of its own, so one less than the limit is the deepest
  // nesting that parses. An odd number of minus signs turns -2 into 2, and an even number leaves
  // it.
  const int depth = ExpressionParser::maxNesting - 1;
  std::string negations(depth, '-');
  std::string calls;
  for (int i = 0; i < depth; ++i) calls += "abs(";
  calls += "x" + std::string(depth, ')');
  double values[3] = {-2, 0, 0};
  const struct {
    std::string text;
    double value;
  } cases[] = {{negations + "x", depth % 2 == 0 ? -2.0 : 2.0}, {calls, 2}};
  for (const auto& c : cases) {
    Expression e(c.text, table);
    Expression copy(e);
    EXPECT_EQ(copy.evaluateVector(values), c.value);
    EXPECT_EQ(copy.evaluateVectorTree(values), c.value);
    // The printed form must parse under the same limit. Extra parentheses around each negation
    // would add a level apiece and push the text past it.
    EXPECT_EQ(Expression(copy.infix(), table).evaluateVector(values), c.value);
  }
}

TEST_F(ExpressionTest, InfixParsesBackToAnEqualExpression) {
  const char* texts[] = {
      "x + y * z",
      "x - y - z",
      "-x + y",
      "- - x",
      "x / y / z",
      "x / (y * z)",
      "x ^ y ^ 2",
      "x ^ -y",
      "-x ^ 2",
      "2 ^ 0.5 * 0.1",
      "1e-30 + x * 1e21",
      "x * (y > 1) * (z <= 1.5)",
      "(x > 1) / y",
      "x && y || !z",
      "not (x < y) and z != 1 or x == y",
      "(x < y) < z",
      "max(x, y) - min(y, z) + atan2(x, y)",
      "pow(x, y) + exp(-x * y) / (1 + x ^ 2)",
      "sqrt(x * y) + log(z) + abs(x - y) + floor(z * 10) / 10",
      "sin(x) * cos(y) + tan(z / 4) + asinh(x) + cosh(y) + tanh(z)",
      "x * exp(-(x - 1) ^ 2 / (2 * y ^ 2)) * ((x - 1) ^ 2 < 4 * y)",
      "0.3 * x / (0.5 + x) - 0.1 * y * z / (1 + z)",
  };
  // The fixed seed repeats the same sequence, so a failing trial can be reproduced. Values between
  // 0.5 and 2.0 keep the divisors, roots and logarithms in the list within their domains.
  std::mt19937 random(20240613);
  std::uniform_real_distribution<double> value(0.5, 2.0);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Expression original(text, table);
    Expression reparsed(original.infix(), table);
    // Printing must reach a fixed point after one round: parsing the printed text and printing it
    // again changes nothing.
    EXPECT_EQ(reparsed.infix(), original.infix());
    for (int trial = 0; trial < 20; ++trial) {
      double values[3] = {value(random), value(random), value(random)};
      // The comparison is exact, without a tolerance, so constants such as 0.1 must be printed
      // with enough digits to read back as the same double, and regrouping that changes rounding
      // would show up.
      EXPECT_EQ(reparsed.evaluateVector(values), original.evaluateVector(values));
      EXPECT_EQ(reparsed.evaluateVectorTree(values), original.evaluateVector(values));
    }
  }
}

}  // namespace
