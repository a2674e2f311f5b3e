// moving_boundary::SExpression: constant folding at construction, the variable flag set by binding,
// member-wise copies, and the failures of binding, folding and constantValue.
#include "SExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Exception.h"
#include "Physiology.h"
#include "SimpleSymbolTable.h"

namespace {

using moving_boundary::SExpression;

/// A table of a, x, y, t at indices 0 to 3.
class SExpressionTest : public ::testing::Test {
 protected:
  // This must stay declared before table: members are initialised in declaration order, and the
  // table is built from these names. A name's position is also its index in the value arrays that
  // the tests pass to evaluate.
  const std::string names[4] = {"a", "x", "y", "t"};
  SimpleSymbolTable table{names, 4, nullptr};
};

TEST(FixedSymbols, ListTimeSpaceAndNormalInTableOrder) {
  // These are the names that do not make an expression variable dependent. The comparison covers
  // their order as well as their presence.
  const std::vector<std::string> expected = {"t", "x", "y", "z", "normalX", "normalY", "normalZ"};
  EXPECT_EQ(moving_boundary::Physiology::fixedTimeSpatialSymbols, expected);
}

// Each folded text differs from its unfolded twin only by one literal, which the twin reads as "a":
// the cached constant must equal the program's value over the array.
TEST_F(SExpressionTest, FoldedAndUnfoldedFormsEvaluateEqual) {
  const struct {
    const char* folded;
    const char* unfolded;
    double a;
  } cases[] = {{"3*4", "a*4", 3},
               {"7 + 3 ", "a + 3", 7},
               {"sin(.1)", "sin(a)", .1},
               {"2^10 - 1", "a^10 - 1", 2},
               {"-(5)/4", "-(a)/4", 5},
               {"exp(1) + log(2)", "exp(a) + log(2)", 1},
               {"sqrt(2)*sqrt(2)", "sqrt(a)*sqrt(2)", 2},
               {"max(1.5, -2) / 3", "max(a, -2) / 3", 1.5},
               {"(1 < 2) && (3 >= 3)", "(a < 2) && (3 >= 3)", 1},
               {"1e-3 * 7", "a * 7", 1e-3},
               {"atan2(1, 1) * 4", "atan2(a, 1) * 4", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folded);
    SExpression folded(c.folded, &table);
    SExpression unfolded(c.unfolded, &table);
    ASSERT_TRUE(folded.isConstantCached());
    ASSERT_FALSE(unfolded.isConstantCached());
    // The literal's value goes into slot 0, the index of a. The other slots are not read by these
    // expressions.
    double values[4] = {c.a, 0, 0, 0};
    // The folded form needs no values, so it takes a null array. Equality is exact, without a
    // tolerance, because both forms should carry out the same operations and round alike, as in
    // sqrt(2)*sqrt(2).
    EXPECT_EQ(folded.evaluate(nullptr), unfolded.evaluate(values));
    EXPECT_EQ(folded.constantValue(), folded.evaluate(values));
  }
}

TEST_F(SExpressionTest, ConstantIsNeverBound) {
  const std::string none[1] = {"q"};
  SimpleSymbolTable unrelated(none, 1, nullptr);
  // The table knows only q, but an expression without names has nothing to look up, so any table
  // will do.
  SExpression e("3*4", &unrelated);
  EXPECT_EQ(e.evaluate(nullptr), 12);
  EXPECT_EQ(e.constantValue(), 12);
  EXPECT_FALSE(e.variableDependent());
}

TEST_F(SExpressionTest, VariableFlagFollowsNamesOutsideTheFixedSymbols) {
  const struct {
    const char* text;
    bool variable;
  } cases[] = {{"x*y+t", false}, {"a*x", true}, {"a + a", true}, {"x", false}, {"t*a", true}};
  // Only a lies outside the fixed symbols, so one use of it sets the flag, even beside t or x.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SExpression e(c.text, &table);
    EXPECT_EQ(e.variableDependent(), c.variable);
  }
}

TEST_F(SExpressionTest, EvaluatesAtTheTableIndices) {
  SExpression e("x*y+t", &table);
  // 2 * 3 + 0.5 gives 6.5. The 100 belongs to the unused a, so reading one slot too low would give
  // 100 * 2 + 3 = 203.
  double values[4] = {100, 2, 3, 0.5};
  EXPECT_EQ(e.evaluate(values), 6.5);
}

TEST_F(SExpressionTest, CopiesStayBoundToTheSameTable) {
  SExpression first("(a + x) * y", &table);
  SExpression copy(first);
  // This starts as a folded constant. Assignment must also replace the cached state, or it would
  // still give 1 instead of (2 + 3) * 4 = 20.
  SExpression assigned("1");
  assigned = first;
  double values[4] = {2, 3, 4, 0};
  EXPECT_EQ(copy.evaluate(values), 20);
  EXPECT_EQ(assigned.evaluate(values), 20);
  EXPECT_FALSE(assigned.isConstantCached());
  EXPECT_TRUE(assigned.variableDependent());
}

TEST_F(SExpressionTest, UnknownNameFailsBinding) {
  try {
    SExpression e("b + 1", &table);
    FAIL() << "binding b should fail";
  } catch (const ExpressionBindingException& e) {
    EXPECT_NE(e.getMessage().find("error binding identifier 'b'"), std::string::npos);
  }
}

TEST_F(SExpressionTest, ConstantValueOfAVariableExpressionThrowsItsText) {
  SExpression e("x+1", &table);
  try {
    // The failure is thrown as a plain std::string, so a handler for std::exception does not catch
    // it.
    e.constantValue();
    FAIL() << "x+1 is not a constant";
  } catch (const std::string& text) {
    EXPECT_EQ(text, "Expression " + e.infix() + " is not a constant.\n");
  }
}

TEST(SExpression, FoldingFailuresLeaveTheConstructor) {
  // No table is given: folding runs inside the constructor, so a constant expression that cannot
  // be evaluated never becomes an object.
  EXPECT_THROW(SExpression("1/0"), DivideByZeroException);
  EXPECT_THROW(SExpression("sqrt(-1)"), FunctionDomainException);
  EXPECT_THROW(SExpression("1 +"), ParserException);
}

TEST(SExpression, TryConstantLeavesAVariableTreeAlone) {
  SExpression e("y");
  // An expression with a name is no error here: the call returns quietly and leaves it uncached,
  // and only constantValue throws.
  e.tryConstant();
  EXPECT_FALSE(e.isConstantCached());
  EXPECT_THROW(e.constantValue(), std::string);
}

}  // namespace
