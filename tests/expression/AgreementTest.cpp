/*
 * Checks that three ways of computing a formula agree: walking its expression tree, running the
 * program compiled from that tree, and plain C++. Each row of a table holds a label, a builder for
 * the tree and the native function. The first test builds, binds and compiles each row once, then
 * evaluates it at two points, comparing the tree with C++ within a tolerance and the machine with
 * the tree almost to the last bit. The second test pins two inputs on which tree and machine
 * behave differently. Variables are matched by position, in the order x, y, z, t.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ExpressionTrees.h"
#include "SimpleSymbolTable.h"

using namespace trees;

namespace {

// Called once for each place the variable stands in, so x * x calls it twice and no node pointer
// is put into a tree a second time.
Node* X() {
  return id("x");
}
// y is -0.75 or 3 at the test points, never 0, so rows may divide by it; the fraction gives ceil
// and floor something to round, to 0 and -1.
Node* Y() {
  return id("y");
}
// z is 2.25 or 4 at the test points. Rows with log, acosh, acsc, asec and acoth rely on it being
// above 1.
Node* Z() {
  return id("z");
}
// t is 0.3 or 0.6 at the test points. Rows with asin, acos, atanh and asech rely on it lying
// strictly between 0 and 1.
Node* T() {
  return id("t");
}
// The comparison is strict, so an operand of 0 counts as false; native functions paired with it
// must use > and not >=. The operand becomes part of the returned tree and must not be used
// elsewhere.
Node* positive(Node* operand) {
  return rel(">", operand, num(0));
}
// Conditions are numbers in these formulas, so they can be added and multiplied. At the first
// point (x > y) + (y > z) + (z > x) is 1 + 0 + 1 = 2.
double truth(bool condition) {
  return condition ? 1.0 : 0.0;
}

/// A hand-built tree and the same formula in C++ over x, y, z, t.
struct Formula {
  // Only labels failure messages. It is not parsed, so whoever edits a row has to keep it, the
  // tree and the native function in step by hand.
  const char* text;
  // A builder and not a finished tree, so the static table holds no nodes; each call returns a new
  // root, which the caller has to own.
  std::function<Node*()> tree;
  // Takes x, y, z, t in that order whether the formula uses them or not; unused parameters are
  // left unnamed.
  std::function<double(double, double, double, double)> native;
};

// Each row must give a finite value at both points, since a NaN fails the comparison. Rows cover
// single operators and functions first, then conditions used as factors, then nested formulas.
// Longer chains are one add or mul over several operands, with neg for subtraction and inv for
// division: x / y * z is mul(X(), inv(Y()), Z()). Some native functions take another route to the
// same number, such as hypot for sqrt(x * x + y * y) or tgamma(n + 1) for the factorial of n,
// which keeps the expected value independent of the tree's own steps.
const Formula formulas[] = {
    {"x + y", [] { return add(X(), Y()); }, [](double x, double y, double, double) { return x + y; }},
    {"x - y", [] { return sub(X(), Y()); }, [](double x, double y, double, double) { return x - y; }},
    {"x * y", [] { return mul(X(), Y()); }, [](double x, double y, double, double) { return x * y; }},
    {"x / y", [] { return div(X(), Y()); }, [](double x, double y, double, double) { return x / y; }},
    {"-x", [] { return neg(X()); }, [](double x, double, double, double) { return -x; }},
    {"x + y + z", [] { return add(X(), Y(), Z()); },
     [](double x, double y, double z, double) { return x + y + z; }},
    {"x - y - z", [] { return add(X(), neg(Y()), neg(Z())); },
     [](double x, double y, double z, double) { return x - y - z; }},
    {"x * y * z", [] { return mul(X(), Y(), Z()); },
     [](double x, double y, double z, double) { return x * y * z; }},
    {"x / y / z", [] { return mul(X(), inv(Y()), inv(Z())); },
     [](double x, double y, double z, double) { return x / y / z; }},
    {"x / y * z", [] { return mul(X(), inv(Y()), Z()); },
     [](double x, double y, double z, double) { return x / y * z; }},
    {"x ^ 2", [] { return pow(X(), num(2)); }, [](double x, double, double, double) { return x * x; }},
    {"x ^ 3", [] { return pow(X(), num(3)); }, [](double x, double, double, double) { return x * x * x; }},
    {"z ^ 0.5", [] { return pow(Z(), num(0.5)); },
     [](double, double, double z, double) { return std::sqrt(z); }},
    {"2 ^ x", [] { return pow(num(2), X()); }, [](double x, double, double, double) { return std::exp2(x); }},
    {"(x ^ 2) ^ 0.5", [] { return pow(pow(X(), num(2)), num(0.5)); },
     [](double x, double, double, double) { return std::fabs(x); }},
    {"exp(x)", [] { return call("exp", X()); }, [](double x, double, double, double) { return std::exp(x); }},
    {"exp(-x * x)", [] { return call("exp", mul(neg(X()), X())); },
     [](double x, double, double, double) { return std::exp(-x * x); }},
    {"sqrt(z)", [] { return call("sqrt", Z()); },
     [](double, double, double z, double) { return std::sqrt(z); }},
    {"sqrt(x * x + y * y)", [] { return call("sqrt", add(mul(X(), X()), mul(Y(), Y()))); },
     [](double x, double y, double, double) { return std::hypot(x, y); }},
    {"abs(y)", [] { return call("abs", Y()); },
     [](double, double y, double, double) { return std::fabs(y); }},
    {"pow(z, x)", [] { return call("pow", Z(), X()); },
     [](double x, double, double z, double) { return std::pow(z, x); }},
    {"pow(x, 2)", [] { return call("pow", X(), num(2)); },
     [](double x, double, double, double) { return x * x; }},
    {"log(z)", [] { return call("log", Z()); }, [](double, double, double z, double) { return std::log(z); }},
    {"log(abs(x) + 1)", [] { return call("log", add(call("abs", X()), num(1))); },
     [](double x, double, double, double) { return std::log1p(std::fabs(x)); }},
    {"sin(x)", [] { return call("sin", X()); }, [](double x, double, double, double) { return std::sin(x); }},
    {"cos(y)", [] { return call("cos", Y()); }, [](double, double y, double, double) { return std::cos(y); }},
    {"tan(t)", [] { return call("tan", T()); }, [](double, double, double, double t) { return std::tan(t); }},
    {"asin(t)", [] { return call("asin", T()); },
     [](double, double, double, double t) { return std::asin(t); }},
    {"acos(t)", [] { return call("acos", T()); },
     [](double, double, double, double t) { return std::acos(t); }},
    {"atan(x)", [] { return call("atan", X()); },
     [](double x, double, double, double) { return std::atan(x); }},
    {"atan2(y, x)", [] { return call("atan2", Y(), X()); },
     [](double x, double y, double, double) { return std::atan2(y, x); }},
    {"max(x, y)", [] { return call("max", X(), Y()); },
     [](double x, double y, double, double) { return std::fmax(x, y); }},
    {"min(x, y)", [] { return call("min", X(), Y()); },
     [](double x, double y, double, double) { return std::fmin(x, y); }},
    {"ceil(y)", [] { return call("ceil", Y()); },
     [](double, double y, double, double) { return std::ceil(y); }},
    {"floor(y)", [] { return call("floor", Y()); },
     [](double, double y, double, double) { return std::floor(y); }},
    {"csc(x)", [] { return call("csc", X()); },
     [](double x, double, double, double) { return 1 / std::sin(x); }},
    {"cot(x)", [] { return call("cot", X()); },
     [](double x, double, double, double) { return 1 / std::tan(x); }},
    {"sec(y)", [] { return call("sec", Y()); },
     [](double, double y, double, double) { return 1 / std::cos(y); }},
    {"acsc(z)", [] { return call("acsc", Z()); },
     [](double, double, double z, double) { return std::asin(1 / z); }},
    {"acot(x)", [] { return call("acot", X()); },
     [](double x, double, double, double) { return std::atan(1 / x); }},
    {"asec(z)", [] { return call("asec", Z()); },
     [](double, double, double z, double) { return std::acos(1 / z); }},
    {"sinh(t)", [] { return call("sinh", T()); },
     [](double, double, double, double t) { return std::sinh(t); }},
    {"cosh(t)", [] { return call("cosh", T()); },
     [](double, double, double, double t) { return std::cosh(t); }},
    {"tanh(x)", [] { return call("tanh", X()); },
     [](double x, double, double, double) { return std::tanh(x); }},
    {"csch(x)", [] { return call("csch", X()); },
     [](double x, double, double, double) { return 1 / std::sinh(x); }},
    {"coth(x)", [] { return call("coth", X()); },
     [](double x, double, double, double) { return 1 / std::tanh(x); }},
    {"sech(y)", [] { return call("sech", Y()); },
     [](double, double y, double, double) { return 1 / std::cosh(y); }},
    {"asinh(y)", [] { return call("asinh", Y()); },
     [](double, double y, double, double) { return std::asinh(y); }},
    {"acosh(z)", [] { return call("acosh", Z()); },
     [](double, double, double z, double) { return std::acosh(z); }},
    {"atanh(t)", [] { return call("atanh", T()); },
     [](double, double, double, double t) { return std::atanh(t); }},
    {"acsch(y)", [] { return call("acsch", Y()); },
     [](double, double y, double, double) { return std::asinh(1 / y); }},
    {"acoth(z)", [] { return call("acoth", Z()); },
     [](double, double, double z, double) { return std::atanh(1 / z); }},
    {"asech(t)", [] { return call("asech", T()); },
     [](double, double, double, double t) { return std::acosh(1 / t); }},
    {"factorial(4)", [] { return call("factorial", num(4)); },
     [](double, double, double, double) { return 24.0; }},
    {"factorial(floor(z))", [] { return call("factorial", call("floor", Z())); },
     [](double, double, double z, double) { return std::tgamma(std::floor(z) + 1); }},
    {"j1(x)", [] { return call("j1", X()); }, [](double x, double, double, double) { return ::j1(x); }},
    {"x < y", [] { return rel("<", X(), Y()); },
     [](double x, double y, double, double) { return truth(x < y); }},
    {"x > y", [] { return rel(">", X(), Y()); },
     [](double x, double y, double, double) { return truth(x > y); }},
    {"x <= y", [] { return rel("<=", X(), Y()); },
     [](double x, double y, double, double) { return truth(x <= y); }},
    {"x >= y", [] { return rel(">=", X(), Y()); },
     [](double x, double y, double, double) { return truth(x >= y); }},
    {"x == x", [] { return rel("==", X(), X()); }, [](double, double, double, double) { return 1.0; }},
    {"x != y", [] { return rel("!=", X(), Y()); },
     [](double x, double y, double, double) { return truth(x != y); }},
    {"(x > 0) && (y > 0)", [] { return conj(positive(X()), positive(Y())); },
     [](double x, double y, double, double) { return truth(x > 0 && y > 0); }},
    {"(x > 0) || (y > 0)", [] { return disj(positive(X()), positive(Y())); },
     [](double x, double y, double, double) { return truth(x > 0 || y > 0); }},
    {"!(x > 0)", [] { return negation(positive(X())); },
     [](double x, double, double, double) { return truth(!(x > 0)); }},
    {"(x > 0) && (y > 0) && (z > 3)",
     [] { return conj(positive(X()), positive(Y()), rel(">", Z(), num(3))); },
     [](double x, double y, double z, double) { return truth(x > 0 && y > 0 && z > 3); }},
    {"(x > 0) * y", [] { return mul(positive(X()), Y()); },
     [](double x, double y, double, double) { return x > 0 ? y : 0.0; }},
    {"y * (x > 0)", [] { return mul(Y(), positive(X())); },
     [](double x, double y, double, double) { return x > 0 ? y : 0.0; }},
    {"(x > 0) * (y > 0)", [] { return mul(positive(X()), positive(Y())); },
     [](double x, double y, double, double) { return truth(x > 0 && y > 0); }},
    {"(x > 0) * (y < 0) * z", [] { return mul(positive(X()), rel("<", Y(), num(0)), Z()); },
     [](double x, double y, double z, double) { return x > 0 && y < 0 ? z : 0.0; }},
    {"2.5 * x * y * (x > 0)", [] { return mul(num(2.5), X(), Y(), positive(X())); },
     [](double x, double y, double, double) { return x > 0 ? 2.5 * x * y : 0.0; }},
    {"(x > 0) / z", [] { return mul(positive(X()), inv(Z())); },
     [](double x, double, double z, double) { return x > 0 ? 1 / z : 0.0; }},
    {"z * ((x > 0) * y + (x <= 0) * t)",
     [] { return mul(Z(), add(mul(positive(X()), Y()), mul(rel("<=", X(), num(0)), T()))); },
     [](double x, double y, double z, double t) { return z * (x > 0 ? y : t); }},
    {"((x > 0) * (y > 0)) * z", [] { return mul(mul(positive(X()), positive(Y())), Z()); },
     [](double x, double y, double z, double) { return x > 0 && y > 0 ? z : 0.0; }},
    {"(y > 2) * x * ((x < 1) * y)",
     [] { return mul(rel(">", Y(), num(2)), X(), mul(rel("<", X(), num(1)), Y())); },
     [](double x, double y, double, double) { return y > 2 && x < 1 ? x * y : 0.0; }},
    {"exp(-t) * (x > 0) + exp(t) * (x <= 0)",
     [] {
       // The two conditions exclude each other and leave no gap, so exactly one term counts:
       // exp(-0.3) at the first point, where x is 1.5, and exp(0.6) at the second, where x is -2.
       return add(mul(call("exp", neg(T())), positive(X())), mul(call("exp", T()), rel("<=", X(), num(0))));
     },
     [](double x, double, double, double t) { return x > 0 ? std::exp(-t) : std::exp(t); }},
    {"1 / (1 + exp(-x))", [] { return div(num(1), add(num(1), call("exp", neg(X())))); },
     [](double x, double, double, double) { return 1 / (1 + std::exp(-x)); }},
    {"z / (t + z)", [] { return div(Z(), add(T(), Z())); },
     [](double, double, double z, double t) { return z / (t + z); }},
    {"2.5 * z ^ 2 / (0.3 ^ 2 + z ^ 2)",
     [] { return mul(num(2.5), pow(Z(), num(2)), inv(add(pow(num(0.3), num(2)), pow(Z(), num(2))))); },
     [](double, double, double z, double) { return 2.5 * z * z / (0.3 * 0.3 + z * z); }},
    {"2.5 * pow(z, 4) / (pow(0.3, 4) + pow(z, 4))",
     [] {
       // Here the powers are calls of the function pow by name, while the row before uses the
       // power operator's builder, so the same shape of formula is checked through both.
       return mul(num(2.5), call("pow", Z(), num(4)),
                  inv(add(call("pow", num(0.3), num(4)), call("pow", Z(), num(4)))));
     },
     [](double, double, double z, double) {
       // At z = 2.25 the fourth power is about 25.629 against 0.0081 for the constant, so the
       // result is about 2.4992, just below its limit of 2.5.
       return 2.5 * std::pow(z, 4) / (std::pow(0.3, 4) + std::pow(z, 4));
     }},
    {"x * y - z * t", [] { return sub(mul(X(), Y()), mul(Z(), T())); },
     [](double x, double y, double z, double t) { return x * y - z * t; }},
    {"(x + y) * (z - t)", [] { return mul(add(X(), Y()), sub(Z(), T())); },
     [](double x, double y, double z, double t) { return (x + y) * (z - t); }},
    {"((x + y) + (z + t)) + 1", [] { return add(add(add(X(), Y()), add(Z(), T())), num(1)); },
     [](double x, double y, double z, double t) { return x + y + z + t + 1; }},
    {"x + (y + (z + (t + 1)))", [] { return add(X(), add(Y(), add(Z(), add(T(), num(1))))); },
     [](double x, double y, double z, double t) { return x + (y + (z + (t + 1))); }},
    {"-(x + y)", [] { return neg(add(X(), Y())); },
     [](double x, double y, double, double) { return -(x + y); }},
    {"-x ^ 2", [] { return pow(neg(X()), num(2)); }, [](double x, double, double, double) { return x * x; }},
    {"2 ^ -1", [] { return pow(num(2), neg(num(1))); }, [](double, double, double, double) { return 0.5; }},
    {"x ^ y ^ 2", [] { return pow(pow(X(), Y()), num(2)); },
     [](double x, double y, double, double) { return std::pow(std::pow(x, y), 2); }},
    {"max(x, min(y, z))", [] { return call("max", X(), call("min", Y(), Z())); },
     [](double x, double y, double z, double) { return std::fmax(x, std::fmin(y, z)); }},
    {"abs(x - y) / (abs(x) + abs(y))",
     [] { return div(call("abs", sub(X(), Y())), add(call("abs", X()), call("abs", Y()))); },
     [](double x, double y, double, double) { return std::fabs(x - y) / (std::fabs(x) + std::fabs(y)); }},
    {"sin(x) ^ 2 + cos(x) ^ 2",
     [] { return add(pow(call("sin", X()), num(2)), pow(call("cos", X()), num(2))); },
     [](double x, double, double, double) { return std::pow(std::sin(x), 2) + std::pow(std::cos(x), 2); }},
    {"exp(log(z))", [] { return call("exp", call("log", Z())); },
     [](double, double, double z, double) { return std::exp(std::log(z)); }},
    {"sqrt(abs(x * y * z))", [] { return call("sqrt", call("abs", mul(X(), Y(), Z()))); },
     [](double x, double y, double z, double) { return std::sqrt(std::fabs(x * y * z)); }},
    {"(x > y) + (y > z) + (z > x)",
     [] { return add(rel(">", X(), Y()), rel(">", Y(), Z()), rel(">", Z(), X())); },
     [](double x, double y, double z, double) { return truth(x > y) + truth(y > z) + truth(z > x); }},
    {"!(x > y) && !(z < t)", [] { return conj(negation(rel(">", X(), Y())), negation(rel("<", Z(), T()))); },
     [](double x, double y, double z, double t) { return truth(!(x > y) && !(z < t)); }},
    {"((x > 0) || (y > 0)) * z", [] { return mul(disj(positive(X()), positive(Y())), Z()); },
     [](double x, double y, double z, double) { return x > 0 || y > 0 ? z : 0.0; }},
    {"x * (y > 0) + y * (x > 0)", [] { return add(mul(X(), positive(Y())), mul(Y(), positive(X()))); },
     [](double x, double y, double, double) { return (y > 0 ? x : 0.0) + (x > 0 ? y : 0.0); }},
    {"0.5 * (tanh((x - 1) / 0.2) + 1)",
     [] { return mul(num(0.5), add(call("tanh", div(sub(X(), num(1)), num(0.2))), num(1))); },
     [](double x, double, double, double) { return 0.5 * (std::tanh((x - 1) / 0.2) + 1); }},
    {"ceil(x) - floor(x)", [] { return sub(call("ceil", X()), call("floor", X())); },
     [](double x, double, double, double) { return std::ceil(x) - std::floor(x); }},
    {"1 / 0.5", [] { return div(num(1), num(0.5)); }, [](double, double, double, double) { return 2.0; }},
    {"3", [] { return num(3); }, [](double, double, double, double) { return 3.0; }},
    {"atan2(1, 0)", [] { return call("atan2", num(1), num(0)); },
     [](double, double, double, double) { return std::atan2(1.0, 0.0); }},
    {"min(max(x, 0), 1)", [] { return call("min", call("max", X(), num(0)), num(1)); },
     [](double x, double, double, double) { return std::fmin(std::fmax(x, 0.0), 1.0); }},
    {"(x != 0) * (1 / x)", [] { return mul(rel("!=", X(), num(0)), div(num(1), X())); },
     [](double x, double, double, double) { return x != 0 ? 1 / x : 0.0; }},
    {"x * (1 > 2)", [] { return mul(X(), rel(">", num(1), num(2))); },
     [](double, double, double, double) { return 0.0; }},
    {"(x < 0) * sqrt(-x) + (x >= 0) * sqrt(x)",
     [] {
       // At either point one of the roots has a negative argument: sqrt(-1.5) beside the false x <
       // 0 at the first, sqrt(-2) beside the false x >= 0 at the second. The row passes only if a
       // false factor keeps its neighbour from counting; a plain product of 0 and NaN would be
       // NaN, and an exception would fail the test as well. The native side needs no condition,
       // because the surviving term is the root of the absolute value of x.
       return add(mul(rel("<", X(), num(0)), call("sqrt", neg(X()))),
                  mul(rel(">=", X(), num(0)), call("sqrt", X())));
     },
     [](double x, double, double, double) { return std::sqrt(std::fabs(x)); }},
};

/// Two points: x, y, z, t.
const double points[][4] = {{1.5, -0.75, 2.25, 0.3}, {-2, 3, 4, 0.6}};

TEST(TreeAndStackMachine, AgreeWithNativeFormulas) {
  // Keeps the coverage from shrinking unnoticed: removing rows until fewer than 100 remain fails
  // here, even if the rest agree.
  EXPECT_GE(std::size(formulas), 100u);
  // This order has to match the columns of the points and the parameters of the native functions.
  // Swapping two names here alone would make the tree read another variable's value.
  const std::string names[] = {"x", "y", "z", "t"};
  SimpleSymbolTable table(names, 4, nullptr);
  for (const Formula& formula : formulas) {
    std::unique_ptr<Node> tree(formula.tree());
    // Binding comes before both compiling and evaluating, because the identifiers have to be tied
    // to the table's positions first. One binding serves both points, as only the values change.
    tree->bind(&table);
    std::unique_ptr<StackMachine> machine = compile(tree.get());
    for (const auto& point : points) {
      // The points are constant, so each pass works on its own copy, which tree, machine and
      // native function all read.
      double values[4] = {point[0], point[1], point[2], point[3]};
      const double expected = formula.native(values[0], values[1], values[2], values[3]);
      const double byTree = tree->evaluate(EVALUATE_VECTOR, values);
      const double byMachine = machine->evaluate(values);
      // Relative for large results and absolute for small ones: an expected 64 allows 6.4e-12,
      // while an expected 0 still allows 1e-13 instead of demanding an exact match.
      const double tolerance = 1e-13 * std::fmax(1.0, std::fabs(expected));
      EXPECT_NEAR(byTree, expected, tolerance) << formula.text << " at x=" << values[0];
      // Compared with the tree and not with C++, and more strictly: EXPECT_DOUBLE_EQ allows 4
      // units in the last place. A change in the order of operations on one side only can
      // therefore fail here while the tolerance above still holds.
      EXPECT_DOUBLE_EQ(byMachine, byTree) << formula.text << " at x=" << values[0];
    }
  }
}

TEST(TreeAndStackMachine, DifferOnAcotOfZeroAndOnTwoStatements) {
  // acot(0): the tree walk refuses it, the stack machine gives atan of infinity.
  std::unique_ptr<Node> acot(call("acot", sub(num(1), num(1))));
  // The argument is 1 - 1, so the tree has no identifiers; that is why it needs no binding and the
  // values may be null.
  EXPECT_THROW(acot->evaluate(EVALUATE_VECTOR, nullptr), FunctionDomainException);
  // acos(-1) is pi, so the expected value is pi / 2, the limit of atan(1 / x) as x falls to 0 from
  // above.
  EXPECT_DOUBLE_EQ(compile(acot.get())->evaluate(nullptr), std::acos(-1.0) / 2);
  // A root wrapper with two statements: the tree takes the first, the program refuses to leave two.
  std::unique_ptr<Node> twoStatements(with(new ASTExpression(), num(1), num(2)));
  EXPECT_EQ(twoStatements->evaluate(EVALUATE_VECTOR, nullptr), 1);
  // The exception comes from compile itself, before there is a machine to evaluate.
  EXPECT_THROW(compile(twoStatements.get()), ExpressionException);
  // log(0) and csch(0): both refuse, with different texts (see the function table test).
}

}  // namespace
