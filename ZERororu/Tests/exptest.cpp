// Groups expression, sexpression and tavroxml: the expression library through Tavro::Expression over a
// SimpleSymbolTable and through MTExpression over a MapTable, the solver's constant-folding
// SExpression, and the names of the XML error codes.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <iostream>
#include <string>
#include <vector>

#include "Expression.h"
#include "MapTable.h"
#include "SExpression.h"
#include "SimpleSymbolTable.h"
#include "XMLErrorStream.h"

using moving_boundary::SExpression;

namespace {

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
void expTest(const char* text, bool expectedToBeConstant) {
  // The braces matter: with parentheses this line would declare a function named e instead of an
  // object.
  Tavro::Expression e{std::string(text)};
  EXPECT_EQ(e.isConstant(), expectedToBeConstant);
}

}  // namespace

// No symbol table is bound in this case, so constancy is judged from the text alone. A function of
// a literal, sin(.1), counts as constant, a free symbol makes the result false, and so does an
// empty expression.
TEST(expression, constant) {
  expTest("7 * x ", false);
  Tavro::Expression empty;
  ASSERT_FALSE(empty.isConstant());
  const struct {
    const char* text;
    bool constant;
  } rows[] = {{"7", true},      {"7 * 3 ", true},  {"7 + 3", true},
              {"7 + y", false}, {"sin(.1)", true}, {"sin(t)", false}};
  for (const auto& row : rows) expTest(row.text, row.constant);
}

// Values pair with names by position: a = 2, b = 3, c = 4 gives (2 + 3) * 4 = 20, while d = 5 goes
// unused. Small whole numbers are exact in a double, so == is enough.
TEST(expression, base) {
  std::string names[] = {"a", "b", "c", "d"};
  Tavro::Expression exp(std::string("(a + b) * c"));
  SimpleSymbolTable table(names, 4, nullptr);
  exp.bindExpression(&table);
  double values[] = {2, 3, 4, 5};
  const double r = exp.evaluateVector(values);
  std::cout << exp.infix() << " = " << r << std::endl;
  std::vector<std::string> symbols;
  exp.getSymbols(symbols);
  for (const std::string& s : symbols) std::cout << s << ", ";
  ASSERT_TRUE(r == 20);
}

// Both ways of duplicating must carry the formula and its symbol binding. second starts as the
// constant 1 without a table, so a result of 20 shows that assignment replaced its old content.
TEST(sexpression, ops) {
  std::string names[] = {"a", "b", "c", "d"};
  SimpleSymbolTable table(names, 4, nullptr);
  SExpression first("(a + b) * c", &table);
  SExpression copy(first);
  double values[] = {2, 3, 4, 5};
  const double r = copy.evaluate(values);
  SExpression second("1");
  second = first;
  const double r2 = second.evaluate(values);
  ASSERT_TRUE(r == 20);
  ASSERT_TRUE(r2 == 20);
  std::cout << first.infix() << " = " << r << std::endl;
}

// Evaluates the same expression twice, from a plain array and from a vector's storage, which is
// contiguous and so can be passed as a pointer.
TEST(sexpression, base) {
  std::string names[] = {"a", "b", "c"};
  SimpleSymbolTable table(names, 3, nullptr);
  SExpression exp("(a + b) * c", &table);
  double values[] = {2, 3, 4};
  const double r = exp.evaluate(values);
  std::vector<double> vec(values, values + 3);
  const double r2 = exp.evaluate(vec.data());
  ASSERT_TRUE(r == 20);
  ASSERT_TRUE(r2 == 20);
  std::cout << exp.infix() << " = " << r << std::endl;
}

// Only construction with a table is exercised; the skip ends the case before any evaluation.
TEST(sexpression, badsize) {
  std::string names[] = {"a", "b", "c"};
  SimpleSymbolTable table(names, 3, nullptr);
  SExpression exp("(a + b) * c", &table);
  GTEST_SKIP() << "test no longer throws std::domain_error - is this intensional?";
}

// With x = y = sqrt(1/2) the root is 1 up to rounding, so the result should be close to x. The
// difference is printed, not asserted.
TEST(sexpression, xvel) {
  std::string names[] = {"x", "y"};
  SimpleSymbolTable table(names, 2, nullptr);
  SExpression exp("x / sqrt(x*x + y*y)", &table);
  const double halfRoot = 0.7071067811865476;
  double values[] = {halfRoot, halfRoot};
  const double v = exp.evaluate(values);
  // The width applies only to the next value written, whereas the precision stays set on std::cout
  // for later cases too.
  std::cout.width(20);
  std::cout.precision(12);
  std::cout << halfRoot << ", " << v << std::endl;
  const double difference = v - halfRoot;
  std::cout << difference << std::endl;
  std::cout << difference << std::endl;
}

// One name is the beginning of the other. hM is second in the table and takes the value 3, so 3 /
// 10 gives 0.3; h = 2 plays no part.
TEST(sexpression, cse) {
  std::string names[] = {"h", "hM"};
  SimpleSymbolTable table(names, 2, nullptr);
  SExpression exp("hM / 10", &table);
  double values[] = {2, 3};
  std::cout << " out " << exp.evaluate(values) << std::endl;
}

// Assigns over a default-constructed expression and binds afterwards, so the table is attached to
// the new formula. With ax = 5, b = 6 and c = 8 the result is (5 + 6) * 8 = 88.
TEST(expression, construct) {
  Tavro::Expression e;
  e = Tavro::Expression(std::string("(ax + b) * c"));
  std::string names[] = {"ax", "b", "c"};
  SimpleSymbolTable table(names, 3, nullptr);
  e.bindExpression(&table);
  double values[] = {5, 6, 8};
  const double r = e.evaluateVector(values);
  std::cout << e.infix() << " = " << r << std::endl;
  ASSERT_TRUE(r == 88);
}

// The bound of 30 is independent of how many codes the enumeration defines, and the output is not
// checked.
TEST(tavroxml, errorPrint) {
  for (int i = 0; i < 30; i++) std::cout << static_cast<tinyxml2::XMLError>(i) << std::endl;
}

TEST(expression, parse) {}

// Expressions read the table at each evaluation, so entries may be added or changed after
// construction, as x is here. The table has to outlive them.
TEST(expression, solo) {
  Tavro::MapTable table;
  Tavro::MTExpression solo("x + 2", table);
  table["x"] = 3;
  double five = solo.evaluate();
  ASSERT_TRUE(five == 5);
  Tavro::MTExpression sum("x + y", table);
  table["x"] = 1;
  table["y"] = 4;
  five = sum.evaluate();
  ASSERT_TRUE(five == 5);
  table["x"] = 7;
  table["y"] = -2;
  five = sum.evaluate();
  ASSERT_TRUE(five == 5);
  // solo sees the x = 7 stored for sum, because both share one table: 7 + 2 = 9.
  ASSERT_TRUE(solo.evaluate() == 9);
}
