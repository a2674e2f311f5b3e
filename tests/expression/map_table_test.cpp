// Map table: values set by name, registered expressions rebound before every evaluation, and
// registration ending with either side's life.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Exception.h"
#include "MapTable.h"

namespace {

using Tavro::MapTable;
using Tavro::MTExpression;

TEST(MapTable, EvaluatesFromTheCurrentValues) {
  MapTable table;
  table["x"] = 3;
  MTExpression first("x + 2", table);
  EXPECT_EQ(first.evaluate(), 5);
  MTExpression second(std::string("x + y"), table);
  table["x"] = 1;
  table["y"] = 4;
  EXPECT_EQ(second.evaluate(), 5);
  table["x"] = 7;
  table["y"] = -2;
  // The sum is 5 both times, but from 1 + 4 and then from 7 - 2. The first expression, last
  // evaluated before y existed, must also pick up the new x and gives 7 + 2 = 9.
  EXPECT_EQ(second.evaluate(), 5);
  EXPECT_EQ(first.evaluate(), 9);
}

TEST(MapTable, ReadsOnlyKnownNamesThroughConstAccess) {
  MapTable table;
  const MapTable& view = table;
  try {
    // Const access cannot add a name, so an unknown one throws. The non-const access below creates
    // it with the value 0, after which the const view finds it.
    view["unset"];
    FAIL() << "no exception";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "no such name");
  }
  EXPECT_EQ(table["unset"], 0);
  EXPECT_EQ(view["unset"], 0);
  EXPECT_EQ(table.getEntry("unset"), nullptr);  // entries appear only when the table is built
}

TEST(MapTable, RebindsWhenAMissingSymbolGetsAValue) {
  MapTable table;
  table["a"] = 2;
  MTExpression known("a * 3", table);
  MTExpression missing("a + q", table);
  // Evaluating one expression binds all those registered with the table, so "a * 3" fails too
  // while the other one still lacks q.
  for (const MTExpression* e : {&known, &missing}) {
    try {
      e->evaluate();
      FAIL() << "no exception";
    } catch (const ExpressionBindingException& failure) {
      EXPECT_EQ(failure.getMessage(), "ExpressionBindingException : error binding identifier 'q'");
    }
  }
  table["q"] = 10;
  EXPECT_EQ(missing.evaluate(), 12);
  EXPECT_EQ(known.evaluate(), 6);
}

TEST(MapTable, GivesEntriesIndicesInNameOrder) {
  MapTable table;
  table["b"] = 1;
  table["c"] = 2;
  table["a"] = 3;
  table.buildTable();
  EXPECT_EQ(table.getEntry("a")->getIndex(), 0);
  EXPECT_EQ(table.getEntry("b")->getIndex(), 1);
  EXPECT_EQ(table.getEntry("c")->getIndex(), 2);
  EXPECT_EQ(table.getEntry("c")->getConstantValue(), 2);
  table["A"] = 4;
  table.buildTable();
  // "A" sorts before "a" by character code, yet it gets 3: names that already have an entry keep
  // their index, and a new one takes the next.
  EXPECT_EQ(table.getEntry("A")->getIndex(), 3);
  EXPECT_EQ(table.getEntry("a")->getIndex(), 0);
}

TEST(MapTable, ForgetsExpressionsThatAreDestroyed) {
  MapTable table;
  table["x"] = 1;
  MTExpression kept("x * 4", table);
  {
    MTExpression gone("never_set + x", table);
    // The inner expression blocks its neighbour only while it lives. Its destruction at the end of
    // the block has to end the registration.
    EXPECT_THROW(kept.evaluate(), ExpressionBindingException);
  }
  EXPECT_EQ(kept.evaluate(), 4);
}

TEST(MapTable, RegistersNothingForTextThatDoesNotParse) {
  MapTable table;
  table["x"] = 2;
  EXPECT_THROW(MTExpression("x +", table), ParserException);
  // The cast selects the character pointer constructor, as a bare nullptr would not name one
  // overload. If a failed construction stayed registered, the evaluation below would reach an
  // object that never came to exist.
  EXPECT_THROW(MTExpression(static_cast<const char*>(nullptr), table), ParserException);
  MTExpression valid("x ^ 3", table);
  EXPECT_EQ(valid.evaluate(), 8);
}

TEST(MapTable, ExpressionsOutlivingTheirTableRefuseToEvaluate) {
  auto table = std::make_unique<MapTable>();
  (*table)["x"] = 1;
  MTExpression orphan("x + 1", *table);
  EXPECT_EQ(orphan.evaluate(), 2);
  table.reset();
  EXPECT_THROW(orphan.evaluate(), ExpressionException);
  // The tree belongs to the expression, so it can still be printed once the table is gone.
  EXPECT_EQ(orphan.infix(), "(x + 1)");
}

}  // namespace
