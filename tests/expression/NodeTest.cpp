/*
 * Exercises expression tree nodes built by hand: child slots and ownership, comparison, copying,
 * substitution, symbol listing, binding to a symbol table, and the text used in error messages.
 * The builder calls return raw pointers, so a test hands the root to a unique_ptr and leaves the
 * children to the root. Bound supplies a table of x and y; its tests bind first, since compilation
 * and value listings depend on the entry stored in each identifier node.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ExpressionTrees.h"
#include "SimpleSymbolTable.h"

using namespace trees;

namespace {

// The first call uses index 2 on an empty node, so it has to make room for three slots at once;
// the later calls fill slots 1 and 0 without shifting what is there.
TEST(NodeChildren, AddedFromTheHighestIndexDown) {
  ASTAddNode node;
  Node* children[] = {num(1), num(2), num(3)};
  for (int i = 2; i >= 0; --i) node.jjtAddChild(children[i], i);
  ASSERT_EQ(node.jjtGetNumChildren(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(node.jjtGetChild(i), children[i]);
    EXPECT_EQ(children[i]->jjtGetParent(), &node);
  }
}

// Two children occupy slots 0 and 1, so adding at index 4 grows the count to 5 and leaves 2 and 3
// null. Null marks an empty slot, whereas index 5 is out of range and throws.
TEST(NodeChildren, AddingBeyondTheEndLeavesEmptySlots) {
  std::unique_ptr<Node> node(add(num(1), num(2)));
  Node* late = num(5);
  node->jjtAddChild(late, 4);
  ASSERT_EQ(node->jjtGetNumChildren(), 5);
  EXPECT_EQ(node->jjtGetChild(2), nullptr);
  EXPECT_EQ(node->jjtGetChild(3), nullptr);
  EXPECT_EQ(node->jjtGetChild(4), late);
  EXPECT_THROW(node->jjtGetChild(5), std::out_of_range);
}

TEST(NodeChildren, AppendingToAnEmptyNodeGivesOneSlot) {
  ASTMultNode node;
  node.jjtAddChild(num(1));
  EXPECT_EQ(node.jjtGetNumChildren(), 1);
}

TEST(NodeChildren, AbandonedChildBelongsToTheCaller) {
  // Declared outside the block so the child outlives its former parent; the last check would read
  // freed memory if the parent still deleted it.
  std::unique_ptr<Node> taken;
  testing::internal::CaptureStdout();
  {
    std::unique_ptr<Node> node(with(new ASTExpression(), id("a"), id("b")));
    taken.reset(node->abandonChild(0));
    EXPECT_EQ(taken->jjtGetParent(), nullptr);
    // The slot stays, now null, so the other child keeps index 1 and dump has to step over the
    // gap.
    EXPECT_EQ(node->jjtGetNumChildren(), 2);
    EXPECT_EQ(node->jjtGetChild(0), nullptr);
    node->dump("");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "b\n b\n");
  EXPECT_EQ(taken->infixString(LANGUAGE_DEFAULT, nullptr), "a");
}

TEST(NodeChildren, DumpPrintsEachNodeIndentedByDepth) {
  std::unique_ptr<Node> node(add(id("a"), id("b")));
  testing::internal::CaptureStdout();
  node->dump("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(a + b)\n a\n b\n");
  EXPECT_EQ(node->toString("> "), "> (a + b)");
}

TEST(NodeEquality, ComparesClassShapeAndData) {
  struct Case {
    Node* a;
    Node* b;
    bool equal;
  };
  const Case cases[] = {
      {add(id("x"), num(1)), add(id("x"), num(1)), true},
      {add(id("x"), num(1)), mul(id("x"), num(1)), false},
      {add(id("x"), num(1)), add(id("x"), num(1), num(2)), false},
      {num(2), num(2), true},
      {num(2), num(3), false},
      {num(0), id("x"), false},
      {id("x"), id("x"), true},
      {id("x"), id("y"), false},
      {rel(">=", id("x"), num(3)), rel(">=", id("x"), num(3)), true},
      {rel(">", id("x"), num(3)), rel(">=", id("x"), num(3)), false},
      {call("sin", id("x")), call("sin", id("x")), true},
      {call("sin", id("x")), call("cos", id("x")), false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Node> a(c.a);
    std::unique_ptr<Node> b(c.b);
    EXPECT_EQ(a->equals(b.get()), c.equal) << a->toString("") << " vs " << b->toString("");
    std::unique_ptr<Node> copy(a->copyTree());
    EXPECT_TRUE(copy->equals(a.get())) << a->toString("");
    EXPECT_EQ(copy->jjtGetParent(), nullptr);
  }
}

TEST(NodeConstancy, IdentifiersMakeANodeNonConstant) {
  EXPECT_TRUE(ASTAddNode().isConstant());
  EXPECT_TRUE(std::unique_ptr<Node>(add(num(1), call("exp", num(2))))->isConstant());
  EXPECT_FALSE(std::unique_ptr<Node>(add(num(1), call("exp", id("x"))))->isConstant());
}

TEST(NodeSurgery, SubstituteReplacesEveryMatchWithItsOwnCopy) {
  std::unique_ptr<Node> tree(mul(id("x"), id("x")));
  std::unique_ptr<Node> pattern(id("x"));
  std::unique_ptr<Node> replacement(add(id("y"), num(1)));
  tree->substitute(pattern.get(), replacement.get());
  EXPECT_EQ(tree->toString(""), "((y + 1) * (y + 1))");
  // Each match needs a separate copy: a node shared by both slots would have one parent pointer
  // for two places and be deleted twice.
  EXPECT_NE(tree->jjtGetChild(0), tree->jjtGetChild(1));
  EXPECT_NE(tree->jjtGetChild(0), replacement.get());
  EXPECT_EQ(tree->jjtGetChild(0)->jjtGetParent(), tree.get());
}

TEST(NodeSymbols, ListedOnceInOrderOfAppearance) {
  std::unique_ptr<Node> tree(add(mul(id("x"), id("y")), id("x")));
  // Starting with y already listed shows that names are appended and duplicates skipped: x is met
  // first in the tree but lands after y.
  std::vector<std::string> symbols{"y"};
  tree->getSymbols(symbols, LANGUAGE_DEFAULT, nullptr);
  EXPECT_EQ(symbols, (std::vector<std::string>{"y", "x"}));
  symbols.clear();
  tree->getSymbols(symbols, LANGUAGE_DEFAULT, nullptr);
  EXPECT_EQ(symbols, (std::vector<std::string>{"x", "y"}));
}

class Bound : public testing::Test {
 protected:
  // Must stay above table: members are initialised in declaration order, and table's constructor
  // is given this array.
  const std::string names[2] = {"x", "y"};
  SimpleSymbolTable table{names, 2, nullptr};
};

TEST_F(Bound, BindingStopsAtTheFirstUnknownName) {
  const std::string known[] = {"x"};
  SimpleSymbolTable onlyX(known, 1, nullptr);
  std::unique_ptr<Node> tree(add(id("x"), id("y")));
  tree->bind(&table);
  try {
    // x is visited first and moves to the new entry; y then fails and also loses the entry it had
    // from table.
    tree->bind(&onlyX);
    FAIL() << "y is not in the table";
  } catch (ExpressionBindingException& e) {
    EXPECT_EQ(e.getExactMessage(), "error binding identifier 'y'");
  }
  EXPECT_EQ(tree->getBinding("x"), onlyX.getEntry("x"));
  EXPECT_EQ(tree->getBinding("y"), nullptr);
  try {
    code(tree.get());
    FAIL() << "y is unbound";
  } catch (ExpressionException& e) {
    EXPECT_EQ(e.getExactMessage(), "tryin to evaluate unbound identifier 'y'");
  }
  tree->bind(nullptr);
  EXPECT_EQ(tree->getBinding("x"), nullptr);
}

TEST_F(Bound, CopiesShareTheBinding) {
  std::unique_ptr<Node> x(id("x"));
  x->bind(&table);
  std::unique_ptr<Node> copy(x->copyTree());
  EXPECT_EQ(copy->getBinding("x"), table.getEntry("x"));
  copy.reset();
  // Reading the entry after the copy is gone shows that the copy did not own it.
  EXPECT_EQ(table.getEntry("x")->getName(), "x");
  ASTIdNode same(static_cast<ASTIdNode*>(x.get()));
  EXPECT_EQ(same.getBinding("x"), table.getEntry("x"));
}

TEST_F(Bound, SummaryShowsEachIdentifierValue) {
  // b comes first, so it has index 0 and reads 7 from values; a stays unbound because only the
  // second child is bound.
  const std::string three[] = {"b", "a", "c"};
  SimpleSymbolTable partial(three, 3, nullptr);
  std::unique_ptr<Node> tree(add(id("a"), id("b")));
  tree->jjtGetChild(1)->bind(&partial);
  double values[] = {7, 5};
  EXPECT_EQ(Node::getNodeSummary(values, tree.get()),
            "\"(a + b)\"\n  where:\n\ta = <<<UNBOUND IDENTIFIER>>>\n\tb = 7.000000\n");
  std::unique_ptr<Node> constant(add(num(1), num(2)));
  EXPECT_EQ(Node::getNodeSummary(values, constant.get()), "(1 + 2)");
}

TEST_F(Bound, SummaryReportsEntriesWithoutAUsableValue) {
  const std::string name(300, 'n');
  SimpleSymbolTable table2(&name, 1, nullptr);
  std::unique_ptr<Node> tree(id(name));
  tree->bind(&table2);
  try {
    Node::getNodeSummary(nullptr, tree.get());
    FAIL() << "no constant and no proxy";
  } catch (ExpressionException& e) {
    EXPECT_NE(e.getExactMessage().find("\t" + name + " = <<<ERROR>>> ExpressionException : can't evaluate"),
              std::string::npos);
  }
  // The tree holds the same entry, so the change takes effect without rebinding. A negative index
  // is reported before a value is sought, hence no exception this time.
  table2.getLocalEntry(name)->setIndex(-1);
  EXPECT_EQ(Node::getNodeSummary(nullptr, tree.get()),
            "\"" + name + "\"\n  where:\n\t" + name + " = <<<WRONG BINDING>>>\n");
}

TEST_F(Bound, DomainErrorTextListsBothArguments) {
  std::unique_ptr<Node> divisor(sub(id("x"), num(1)));
  divisor->bind(&table);
  double values[] = {1.0};
  // The null second node is left out of the text, and a constant argument, as in the next check,
  // gets neither quotes nor a list of values.
  EXPECT_EQ(Node::getFunctionDomainError("divide by zero", values, "divisor", divisor.get(), "", nullptr),
            "divide by zero: divisor=\"(x - 1)\"\n  where:\n\tx = 1.000000\n");
  std::unique_ptr<Node> two(num(2));
  EXPECT_EQ(Node::getFunctionDomainError("f", values, "u", two.get(), "v", two.get()), "f: u=2\nv=2");
}

TEST(NodeNames, KindTableInParserOrder) {
  // The enum values index this name table, so the two must keep the same order.
  EXPECT_STREQ(jjtNodeName[JJTEXPRESSION], "Expression");
  EXPECT_STREQ(jjtNodeName[JJTVOID], "void");
  EXPECT_STREQ(jjtNodeName[JJTRELATIONALNODE], "RelationalNode");
  EXPECT_STREQ(jjtNodeName[JJTIDNODE], "IdNode");
}

}  // namespace
