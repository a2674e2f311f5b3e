/*
 * Evaluates small hand-built trees to pin down what the node classes return and throw. The fixture
 * owns a symbol table, and its bound() takes over a raw tree and binds its identifiers before
 * evaluation. EVALUATE_CONSTANT runs without a value array and can hold back an operand's failure
 * until another operand decides the result; EVALUATE_VECTOR reads an array by symbol index and
 * lets the failure out at once. nodeEvaluationFailureOf records the thrown class, title and
 * message, so that a change of class on the way up is noticed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

#include "ExpressionTrees.h"
#include "SimpleSymbolTable.h"
#include "ValueProxy.h"

using namespace trees;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

class Proxy : public ValueProxy {
 public:
  explicit Proxy(double value) : value(value) {}
  double getValue() override { return value; }
  double value;
};

/// Symbols: k (index 0, neither constant nor proxy: fails in EVALUATE_CONSTANT and without values),
/// x (index 1), y (index 2), c (constant 3), p (proxy 4.5), n (index -1).
class Evaluation : public testing::Test {
 protected:
  void SetUp() override {
    table.getLocalEntry("c")->setConstantValue(3);
    // Takes away the index n would have from its place in names, so that reading it from an array
    // fails.
    table.getLocalEntry("n")->setIndex(-1);
  }
  /// The tree `node`, bound to the table.
  std::unique_ptr<Node> bound(Node* node) {
    // Ownership is taken before binding, so the tree is freed even if bind throws.
    std::unique_ptr<Node> tree(node);
    tree->bind(&table);
    return tree;
  }
  double constant(Node* node) { return bound(node)->evaluate(EVALUATE_CONSTANT, nullptr); }

  const std::string names[6] = {"k", "x", "y", "c", "p", "n"};
  Proxy proxy{4.5};
  // Runs parallel to names: only the entry at index 4, for p, has a proxy.
  ValueProxy* proxies[6] = {nullptr, nullptr, nullptr, nullptr, &proxy, nullptr};
  // Members are initialised in declaration order, so the table has to come after the names and
  // proxies it is built from.
  SimpleSymbolTable table{names, 6, proxies};
};

/// The class, title and message of what evaluating `tree` in `mode` throws.
struct Failure {
  // Stays null when nothing was thrown; the tests use that to recognise success.
  const std::type_info* type = nullptr;
  std::string title;
  std::string message;
};

Failure nodeEvaluationFailureOf(Node& tree, int mode, double* values) {
  try {
    tree.evaluate(mode, values);
  } catch (Tavro::Exception& e) {
    // The type_info object lives until the program ends, so its address may be kept after the
    // exception is gone. Catching by reference keeps the dynamic class that typeid reports.
    return {&typeid(e), e.getTitle(), e.getExactMessage()};
  }
  return {};
}

TEST_F(Evaluation, IdentifiersReadConstantsArraysAndProxies) {
  double values[] = {1, 2, 7};
  EXPECT_EQ(bound(id("c"))->evaluate(EVALUATE_CONSTANT, nullptr), 3);
  // An identifier does not count as constant even when its symbol has a constant value.
  EXPECT_FALSE(bound(id("c"))->isConstant());
  EXPECT_EQ(bound(id("y"))->evaluate(EVALUATE_VECTOR, values), 7);
  EXPECT_EQ(bound(id("p"))->evaluate(EVALUATE_VECTOR, nullptr), 4.5);

  // The symbol n fails in two ways. With an array its index -1 is refused as a binding error;
  // without one the node looks for a proxy and reports that none exists. The symbol x has a good
  // index, yet without an array it fails in the same way as n.
  const struct {
    const char* name;
    int mode;
    double* values;
    const std::type_info& type;
    std::string message;
  } failures[] = {
      {"y", EVALUATE_CONSTANT, nullptr, typeid(ExpressionException),
       "Identifier 'y' cannot be evaluated as a constant."},
      {"n", EVALUATE_VECTOR, values, typeid(ExpressionBindingException),
       "referenced symbol table entry n not bound to an index"},
      {"n", EVALUATE_VECTOR, nullptr, typeid(ExpressionException),
       "Value proxy not found for indentifier 'n'"},
      {"x", EVALUATE_VECTOR, nullptr, typeid(ExpressionException),
       "Value proxy not found for indentifier 'x'"},
  };
  for (const auto& f : failures) {
    std::unique_ptr<Node> tree = bound(id(f.name));
    const Failure failure = nodeEvaluationFailureOf(*tree, f.mode, f.values);
    // An ASSERT, because the next check dereferences the pointer and must not run when it is null.
    ASSERT_NE(failure.type, nullptr) << f.name;
    EXPECT_EQ(*failure.type, f.type) << f.name;
    EXPECT_EQ(failure.message, f.message);
  }
  // Never bound, so it has no table entry; this is reported before the array is used.
  ASTIdNode unbound(JJTIDNODE);
  unbound.setName("z");
  EXPECT_EQ(nodeEvaluationFailureOf(unbound, EVALUATE_VECTOR, values).message,
            "tryin to evaluate unbound identifier 'z'");
}

TEST_F(Evaluation, RootWrapperEvaluatesItsFirstChild) {
  EXPECT_EQ(constant(with(new ASTExpression(), add(num(1), num(2)))), 3);
  // Further children are ignored: the result is 1, not 2. With no child at all the wrapper throws.
  EXPECT_EQ(constant(with(new ASTExpression(), num(1), num(2))), 1);
  EXPECT_THROW(constant(new ASTExpression()), ExpressionException);
}

/// Outcome of a deferred-error case in EVALUATE_CONSTANT: a value, or a failure of the given class and
/// title; k fails as a non-constant identifier.
struct DeferredCase {
  const char* what;
  Node* tree;
  // Compared only when type is null; the failing rows just hold 0.
  double value;
  const std::type_info* type;
  const char* title;
};

TEST_F(Evaluation, DeferredErrorsYieldToDecidingOperands) {
  const std::type_info* none = nullptr;
  // In (k > 1) && (1 > 2) the left side fails, but the right side is 0 and settles the result, so
  // the failure is dropped; with 2 > 1 on the right it is thrown. In the same way 1 decides ||,
  // and a base of 1 or an exponent of 0 decides a power. A product depends on order: 0 * k is 0,
  // but (k > 1) * 0 still fails. A failure from 1 / 0 is not held back by ||, and a sum defers
  // nothing.
  const DeferredCase cases[] = {
      {"(k > 1) && (1 > 2)", conj(rel(">", id("k"), num(1)), rel(">", num(1), num(2))), 0, none, ""},
      {"(1 > 2) && (k > 1)", conj(rel(">", num(1), num(2)), rel(">", id("k"), num(1))), 0, none, ""},
      {"(k > 1) && (2 > 1)", conj(rel(">", id("k"), num(1)), rel(">", num(2), num(1))), 0,
       &typeid(ExpressionException), "ExpressionException"},
      {"(k > 1) || (2 > 1)", disj(rel(">", id("k"), num(1)), rel(">", num(2), num(1))), 1, none, ""},
      {"(k > 1) || (1 > 2)", disj(rel(">", id("k"), num(1)), rel(">", num(1), num(2))), 0,
       &typeid(Tavro::Exception), "ExpressionException"},
      {"(1 / 0 > 1) || (2 > 1)", disj(rel(">", div(num(1), num(0)), num(1)), rel(">", num(2), num(1))), 0,
       &typeid(Tavro::Exception), "ExpressionException"},
      {"1 ^ k", pow(num(1), id("k")), 1, none, ""},
      {"k ^ 0", pow(id("k"), num(0)), 1, none, ""},
      {"k ^ k", pow(id("k"), id("k")), 0, &typeid(ExpressionException), "ExpressionException"},
      {"2 ^ k", pow(num(2), id("k")), 0, &typeid(ExpressionException), "ExpressionException"},
      {"k ^ 2", pow(id("k"), num(2)), 0, &typeid(ExpressionException), "ExpressionException"},
      {"pow(1, k)", call("pow", num(1), id("k")), 1, none, ""},
      {"pow(k, 0)", call("pow", id("k"), num(0)), 1, none, ""},
      {"pow(k, 2)", call("pow", id("k"), num(2)), 0, &typeid(ExpressionException), "ExpressionException"},
      {"0 * k", mul(num(0), id("k")), 0, none, ""},
      {"2 * k", mul(num(2), id("k")), 0, &typeid(Tavro::Exception), "ExpressionException"},
      {"(1 > 2) * k", mul(rel(">", num(1), num(2)), id("k")), 0, none, ""},
      {"(k > 1) * 0", mul(rel(">", id("k"), num(1)), num(0)), 0, &typeid(Tavro::Exception),
       "ExpressionException"},
      {"1 / 0", div(num(1), num(0)), 0, &typeid(Tavro::Exception), "ExpressionException"},
      {"k + 1 (not deferred)", add(id("k"), num(1)), 0, &typeid(ExpressionException), "ExpressionException"},
  };
  for (const DeferredCase& c : cases) {
    std::unique_ptr<Node> tree = bound(c.tree);
    const Failure failure = nodeEvaluationFailureOf(*tree, EVALUATE_CONSTANT, nullptr);
    if (c.type == nullptr) {
      EXPECT_EQ(failure.type, nullptr) << c.what << ": " << failure.message;
      // Guards the second evaluation, which would otherwise throw out of the test after an
      // unexpected failure.
      if (failure.type == nullptr) {
        EXPECT_EQ(tree->evaluate(EVALUATE_CONSTANT, nullptr), c.value) << c.what;
      }
    } else {
      ASSERT_NE(failure.type, nullptr) << c.what;
      // Compares the exact class, which a catch clause could not do: || and * throw a deferred
      // failure as a plain Tavro::Exception, && and powers as an ExpressionException.
      EXPECT_EQ(*failure.type, *c.type) << c.what;
      EXPECT_EQ(failure.title, c.title) << c.what;
    }
  }
}

TEST_F(Evaluation, DeferredMessageIsTheFailedOperandsFullText) {
  // The product stores the operand's getMessage(), so the operand's title becomes part of the new
  // message.
  std::unique_ptr<Node> tree = bound(mul(num(2), id("k")));
  EXPECT_EQ(nodeEvaluationFailureOf(*tree, EVALUATE_CONSTANT, nullptr).message,
            "ExpressionException : Identifier 'k' cannot be evaluated as a constant.");
}

TEST_F(Evaluation, VectorModeRethrowsAtOnceAsExpressionException) {
  double values[] = {0, 1, 2};
  // These trees contain a deciding operand, such as the base 1 or the factor 0, that would rescue
  // them in constant mode. Here the failure of n gets out regardless. It arrives as exactly
  // ExpressionException, no longer as ExpressionBindingException, and only the title still names
  // the original class.
  const struct {
    const char* what;
    Node* tree;
  } cases[] = {
      {"pow(1, n)", call("pow", num(1), id("n"))},
      {"n ^ 0", pow(id("n"), num(0))},
      {"0 * n", mul(num(0), id("n"))},
      {"n && (1 > 2)", conj(id("n"), rel(">", num(1), num(2)))},
      {"n || 1", disj(id("n"), num(1))},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Node> tree = bound(c.tree);
    const Failure failure = nodeEvaluationFailureOf(*tree, EVALUATE_VECTOR, values);
    ASSERT_NE(failure.type, nullptr) << c.what;
    EXPECT_EQ(*failure.type, typeid(ExpressionException)) << c.what;
    EXPECT_EQ(failure.title, "ExpressionBindingException") << c.what;
    EXPECT_EQ(failure.message, "referenced symbol table entry n not bound to an index");
  }
}

TEST_F(Evaluation, TruthValuesTreatNaNAsTrue) {
  // Here x is NaN and y is 2. A truth value is a test against 0, and NaN is not equal to 0, so x
  // counts as true and its negation gives 0. Comparisons follow the floating-point rules instead:
  // with NaN on either side only != holds, even for x with itself.
  double values[] = {0, nan, 2};
  const struct {
    const char* what;
    Node* tree;
    double value;
  } cases[] = {
      {"!(x)", negation(id("x")), 0},
      {"x && 1", conj(id("x"), num(1)), 1},
      {"x || 0", disj(id("x"), num(0)), 1},
      {"x != x", rel("!=", id("x"), id("x")), 1},
      {"x == x", rel("==", id("x"), id("x")), 0},
      {"x < 1", rel("<", id("x"), num(1)), 0},
      {"x >= 1", rel(">=", id("x"), num(1)), 0},
      {"y == y", rel("==", id("y"), id("y")), 1},
      {"y != y", rel("!=", id("y"), id("y")), 0},
      {"y <= 2", rel("<=", id("y"), num(2)), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(bound(c.tree)->evaluate(EVALUATE_VECTOR, values), c.value) << c.what;
}

TEST_F(Evaluation, ProductsWithConditions) {
  const struct {
    double y;
    double value;
  } cases[] = {{3, 5}, {1, 0}};
  // A condition counts as 1 or 0 in a product: 5 * (3 > 2) is 5, and 5 * (1 > 2) is 0.
  for (const auto& c : cases) {
    double values[] = {0, 5, c.y};
    EXPECT_EQ(bound(mul(id("x"), rel(">", id("y"), num(2))))->evaluate(EVALUATE_VECTOR, values), c.value);
    // The temporary tree lives until the end of the full expression, so it is still there while
    // the program is compiled and run.
    EXPECT_EQ(compile(bound(mul(id("x"), rel(">", id("y"), num(2)))).get())->evaluate(values), c.value);
  }
  // A product is boolean when its factors are; the plain identifier x in the next line is enough
  // to change that.
  EXPECT_TRUE(bound(mul(rel(">", id("y"), num(2)), rel("<", id("y"), num(5))))->isBoolean());
  EXPECT_FALSE(bound(mul(rel(">", id("y"), num(2)), id("x")))->isBoolean());
  // Without operands a node gives its neutral element: 1 for a product or a conjunction, 0 for a
  // disjunction.
  EXPECT_EQ(ASTMultNode().evaluate(EVALUATE_CONSTANT, nullptr), 1.0);
  EXPECT_EQ(ASTAndNode().evaluate(EVALUATE_CONSTANT, nullptr), 1.0);
  EXPECT_EQ(ASTOrNode().evaluate(EVALUATE_CONSTANT, nullptr), 0.0);
}

TEST_F(Evaluation, DivisionByExactZero) {
  const struct {
    double x;
    bool fails;
  } cases[] = {{0.0, true}, {-0.0, true}, {nan, false}, {std::numeric_limits<double>::infinity(), false}};
  for (const auto& c : cases) {
    double values[] = {0, c.x};
    std::unique_ptr<Node> tree = bound(div(num(1), id("x")));
    const Failure failure = nodeEvaluationFailureOf(*tree, EVALUATE_VECTOR, values);
    if (!c.fails) {
      EXPECT_EQ(failure.type, nullptr) << c.x;
      continue;
    }
    ASSERT_NE(failure.type, nullptr);
    EXPECT_EQ(*failure.type, typeid(ExpressionException)) << "rethrown at once by the product";
    EXPECT_EQ(failure.title, "DivideByZeroException");
    // The sign of the zero shows in the text, so -0.0 is expected as "-0.000000".
    EXPECT_EQ(failure.message, "divide by zero: divisor=\"x\"\n  where:\n\tx = " +
                                   std::string(c.x == 0 && std::signbit(c.x) ? "-0.000000" : "0.000000") +
                                   "\n");
  }
  double values[] = {0, nan};
  EXPECT_TRUE(std::isnan(bound(div(num(1), id("x")))->evaluate(EVALUATE_VECTOR, values)));
  // Evaluated without a product around it, the reciprocal throws DivideByZeroException itself; the
  // ExpressionException seen above comes from the product that passes it on.
  ASTInvertTermNode inverse;
  inverse.jjtAddChild(num(0));
  EXPECT_THROW(inverse.evaluate(EVALUATE_CONSTANT, nullptr), DivideByZeroException);
}

TEST_F(Evaluation, PowerOperatorDomain) {
  // A negative base needs an integer exponent: (-2)^3 is -8, but (-8)^(1/3) is refused although a
  // real cube root exists. Zero to a negative power counts as a division by zero. The result of
  // 10^400 is too large for a double and is reported as a domain error.
  const struct {
    double u;
    double v;
    double value;
    const std::type_info* type;
    const char* message;
  } cases[] = {
      {-2, 3, -8, nullptr, ""},
      {0, 0, 1, nullptr, ""},
      {4, 0.5, 2, nullptr, ""},
      {-2, 0.5, 0, &typeid(FunctionDomainException),
       "u^v and u=-2.000000<0 and v=0.500000 not an integer: undefined"},
      {-8, 1.0 / 3, 0, &typeid(FunctionDomainException),
       "u^v and u=-8.000000<0 and v=0.333333 not an integer: undefined"},
      {0, -1, 0, &typeid(DivideByZeroException), "u^v and u=0 and v=-1.000000<0"},
      {10, 400, 0, &typeid(FunctionDomainException), "u^v evaluated to inf, u=10.000000, v=400.000000"},
  };
  for (const auto& c : cases) {
    ASTPowerNode power;
    power.jjtAddChild(num(c.u));
    power.jjtAddChild(num(c.v));
    const Failure failure = nodeEvaluationFailureOf(power, EVALUATE_CONSTANT, nullptr);
    if (c.type == nullptr) {
      EXPECT_EQ(failure.type, nullptr) << c.u << "^" << c.v;
      EXPECT_DOUBLE_EQ(power.evaluate(EVALUATE_CONSTANT, nullptr), c.value);
      continue;
    }
    ASSERT_NE(failure.type, nullptr) << c.u << "^" << c.v;
    EXPECT_EQ(*failure.type, *c.type);
    // The operands are appended as the tree prints them, so the expected text is built from the
    // same child nodes.
    EXPECT_EQ(failure.message, std::string(c.message) + ": u=" + power.jjtGetChild(0)->toString("") +
                                   "\nv=" + power.jjtGetChild(1)->toString(""));
  }
  // The operand count is checked first, and the message states the number found.
  std::unique_ptr<Node> wrong(with(new ASTPowerNode(), num(2)));
  EXPECT_EQ(nodeEvaluationFailureOf(*wrong, EVALUATE_CONSTANT, nullptr).message,
            "ASTPowerNode: wrong number of arguments for '^' (1), expected 2");
}

TEST_F(Evaluation, ComparisonsNeedTwoOperandsAndAnOperation) {
  ASTRelationalNode unset;
  unset.jjtAddChild(num(1));
  unset.jjtAddChild(num(2));
  EXPECT_EQ(nodeEvaluationFailureOf(unset, EVALUATE_CONSTANT, nullptr).message,
            "unsupported relational operation");
  // This node lacks both an operation and a second operand. The message is about the children, so
  // their number is checked before the operation.
  std::unique_ptr<Node> one(with(new ASTRelationalNode(), num(1)));
  EXPECT_EQ(nodeEvaluationFailureOf(*one, EVALUATE_CONSTANT, nullptr).message, "Expected two children");
}

}  // namespace
