/*
 * Builds small SimpleSymbolTable objects from a name array, a count and an optional proxy array,
 * then reads the entries back by name. A name's position in the array becomes its entry's index,
 * and a lookup that matches no name gives null. getEntry returns the general entry type, while
 * getLocalEntry returns the concrete one, whose setters change the index and the constant even
 * though the table is const.
 */
#include <gtest/gtest.h>

#include <string>

#include "Exception.h"
#include "SimpleSymbolTable.h"
#include "ValueProxy.h"

namespace {

class FixedValue : public ValueProxy {
 public:
  double getValue() override { return 4.5; }
};

TEST(SimpleSymbolTable, GivesIndicesInOrderAndFindsWholeNames) {
  const std::string names[] = {"x", "y", "t", "X"};
  const SimpleSymbolTable table(names, 4, nullptr);
  for (int i = 0; i < 4; ++i) {
    SymbolTableEntry* entry = table.getEntry(names[i]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getIndex(), i);
    EXPECT_EQ(entry->getName(), names[i]);
    EXPECT_EQ(entry->getValueProxy(), nullptr);
    EXPECT_EQ(entry->getNameScope(), nullptr);
    EXPECT_EQ(entry->getExpression(), nullptr);
    EXPECT_FALSE(entry->isConstant());
  }
  EXPECT_EQ(table.getEntry("z"), nullptr);
  EXPECT_EQ(table.getEntry("x "), nullptr) << "only whole names match";
}

TEST(SimpleSymbolTable, FirstOfTwoEqualNamesWins) {
  const std::string names[] = {"a", "a"};
  const SimpleSymbolTable table(names, 2, nullptr);
  EXPECT_EQ(table.getLocalEntry("a")->getIndex(), 0);
}

TEST(SimpleSymbolTable, EmptyTableFindsNothing) {
  // With a count of 0 there are no names to read, so a null array has to be accepted.
  const SimpleSymbolTable table(nullptr, 0, nullptr);
  EXPECT_EQ(table.getEntry("x"), nullptr);
}

TEST(SimpleSymbolTable, KeepsProxies) {
  const std::string names[] = {"u", "v"};
  FixedValue proxy;
  // Proxies pair with names by position, and a null element leaves that entry without one.
  ValueProxy* proxies[] = {&proxy, nullptr};
  const SimpleSymbolTable table(names, 2, proxies);
  EXPECT_EQ(table.getEntry("u")->getValueProxy(), &proxy);
  EXPECT_EQ(table.getEntry("v")->getValueProxy(), nullptr);
}

TEST(SimpleSymbolTable, ConstantValueOnlyOnceSet) {
  const std::string names[] = {"k"};
  const SimpleSymbolTable table(names, 1, nullptr);
  SimpleSymbolTableEntry* entry = table.getLocalEntry("k");
  try {
    entry->getConstantValue();
    // FAIL() returns from the test instead of throwing, so the handler below runs only for the
    // expected exception.
    FAIL() << "no constant yet";
  } catch (ExpressionException& e) {
    EXPECT_EQ(e.getExactMessage(), "can't evaluate to constant");
  }
  entry->setConstantValue(2.5);
  EXPECT_TRUE(entry->isConstant());
  EXPECT_EQ(entry->getConstantValue(), 2.5);
  entry->setIndex(7);
  EXPECT_EQ(entry->getIndex(), 7);
}

}  // namespace
