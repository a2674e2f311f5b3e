/*
 * Runs the functions of the expression language along two routes, direct evaluation of the syntax
 * tree and the program compiled from it for StackMachine, and compares values and failure texts
 * with one table of cases. The two routes word some failures differently, so a case carries a text
 * for each. Further tests pin the order of the function table, the checks on argument counts, the
 * listing of identifier values in domain errors, and the MathUtil helpers on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

#include "ExpressionTrees.h"
#include "FunctionTable.h"
#include "MathUtil.h"
#include "SimpleSymbolTable.h"

using namespace trees;

namespace {

const double pi = std::acos(-1.0);

/// A call of `name` with constant arguments (b only for the two-argument functions).
Node* callOf(const std::string& name, double a, double b) {
  // The name must be in the function table: an unknown one gives index -1, which goes straight
  // into the argument lookup. For a one-argument function b is dropped, so the cases simply pass
  // 0.
  const int index = FunctionTable::indexOf(name);
  return FunctionTable::arguments(index) == 2 ? call(name, num(a), num(b)) : call(name, num(a));
}

/// "" when `run` succeeds, else the class name and message of its failure.
template <class Run>
std::string failureOf(Run run) {
  // The two specific handlers come before the base handler; after it they would never run and
  // those failures would be reported as "other". Only "other" uses getMessage, whose title is
  // needed there to name the class.
  try {
    run();
  } catch (FunctionDomainException& e) {
    return "domain: " + e.getExactMessage();
  } catch (FunctionRangeException& e) {
    return "range: " + e.getExactMessage();
  } catch (Tavro::Exception& e) {
    return "other: " + e.getMessage();
  }
  return "";
}

TEST(Functions, TableOrderOpcodesAndArgumentCounts) {
  // Listed in table order, because the position is what the loop compares. The loop runs to
  // FunctionTable::count, so a function added to the table needs its name here too, or the loop
  // would read past this array.
  const char* names[] = {"exp",  "sqrt",  "abs",   "pow",   "log",   "sin",   "cos",   "tan",       "asin",
                         "acos", "atan",  "atan2", "max",   "min",   "ceil",  "floor", "csc",       "cot",
                         "sec",  "acsc",  "acot",  "asec",  "sinh",  "cosh",  "tanh",  "csch",      "coth",
                         "sech", "asinh", "acosh", "atanh", "acsch", "acoth", "asech", "factorial", "j1"};
  for (int i = 0; i < FunctionTable::count; ++i) {
    EXPECT_EQ(FunctionTable::indexOf(names[i]), i);
    // A function's opcode is its table index plus 17: exp at 0 has 17, pow at 3 has 20, and j1 at
    // 35 has 52. Reordering one table without the other would make compiled programs call the
    // wrong function.
    EXPECT_EQ(StackMachine_LookupTable[i], 17 + i);
    // The two-argument functions are pow at index 3 and atan2, max and min at 11 to 13.
    const bool two = i == 3 || (i >= 11 && i <= 13);
    EXPECT_EQ(FunctionTable::arguments(i), two ? 2 : 1) << names[i];
  }
  // Lookup is case-sensitive and answers -1 for a name it does not find.
  EXPECT_EQ(FunctionTable::indexOf("Sqrt"), -1);
}

/// A call and the outcome of its tree evaluation and of its compiled program: the value (checked
/// against `expected`) or the failure text.
struct FunctionCase {
  const char* name;
  double a;
  double b;
  // Compared only on a route whose failure text is empty. For acot(0) that is the compiled program
  // alone: it yields pi / 2, while the tree reports a domain error.
  double expected;
  // For domain errors this text ends with the arguments as the tree prints them, such as ": u=-1";
  // the machine's text has no such part.
  std::string treeFailure;
  std::string machineFailure;
};

TEST(Functions, ValuesDomainsAndRangesInBothEvaluators) {
  const double inf = std::numeric_limits<double>::infinity();
  // Several rows sit on a boundary. csc(pi) has a value because the sine of the rounded pi is not
  // exactly 0, whereas csc(0) fails. 170! still fits in a double and 171! does not, which is a
  // range error; tgamma(171) equals 170!. The integer 3e9 is refused by factorial with the same
  // domain text as 2.5. pow(10, 400) overflows too but is reported as a domain error, unlike
  // exp(1000).
  const FunctionCase cases[] = {
      {"exp", 1, 0, std::exp(1), "", ""},
      {"exp", 1000, 0, 0, "range: exp(1000) evaluated to infinity or NaN", "range: Evaluated to infinity"},
      {"sqrt", 2, 0, std::sqrt(2), "", ""},
      {"sqrt", -1, 0, 0, "domain: sqrt(u) where u=-1.000000<0 is undefined: u=-1",
       "domain: sqrt(u) where u=-1.000000<0 is undefined"},
      {"abs", -2.5, 0, 2.5, "", ""},
      {"pow", -8, 3, -512, "", ""},
      {"pow", 0, 0, 1, "", ""},
      {"pow", 1, 1e6, 1, "", ""},
      {"pow", -8, 0.5, 0, "domain: pow(u,v) and u=-8.000000<0 and v=0.500000 not an integer: u=-8\nv=0.5",
       "domain: pow(u,v) and u=-8.000000<0 and v=0.500000 not an integer"},
      {"pow", 0, -2, 0, "domain: pow(u,v) and u=0 and v=-2.000000<0 divide by zero: u=0.0\nv=-2",
       "domain: pow(u,v) and u=0 and v=-2.000000<0 divide by zero"},
      {"pow", 10, 400, 0, "domain: u^v evaluated to inf, u=10.000000, v=400.000000: u=10\nv=400",
       "domain: u^v evaluated to inf, u=10.000000, v=400.000000"},
      {"log", 2, 0, std::log(2), "", ""},
      {"log", 0, 0, 0, "domain: log(u) and u=0.000000 <= 0.0 is undefined: u=0.0",
       "domain: log(u) and u==0.0 is undefined"},
      {"log", -1, 0, 0, "domain: log(u) and u=-1.000000 <= 0.0 is undefined: u=-1",
       "domain: log(u) and u=-1.000000 < 0.0 is undefined"},
      {"sin", 1, 0, std::sin(1), "", ""},
      {"cos", 1, 0, std::cos(1), "", ""},
      {"tan", 1, 0, std::tan(1), "", ""},
      {"asin", 0.5, 0, std::asin(0.5), "", ""},
      {"asin", 2, 0, 0, "domain: asin(u) and u=2.000000 and |u|>1.0 undefined: u=2",
       "domain: asin(u) and u=2.000000 and |u|>1.0 undefined"},
      {"acos", 0.5, 0, std::acos(0.5), "", ""},
      {"acos", -2, 0, 0, "domain: acos(u) and u=-2.000000 and |u|>1.0 undefined: u=-2",
       "domain: acos(u) and u=-2.000000 and |u|>1.0 undefined"},
      {"atan", 1, 0, std::atan(1), "", ""},
      {"atan2", 1, 0, pi / 2, "", ""},
      {"max", 1, 2, 2, "", ""},
      {"max", 2, 1, 2, "", ""},
      {"min", 1, 2, 1, "", ""},
      {"min", 2, 1, 1, "", ""},
      {"ceil", 1.2, 0, 2, "", ""},
      {"floor", -1.2, 0, -2, "", ""},
      {"csc", 1, 0, 1 / std::sin(1), "", ""},
      {"csc", pi, 0, 1 / std::sin(pi), "", ""},
      {"csc", 0, 0, 0, "domain: csc(u)=1/sin(u) and sin(u)=0 and u=0.000000: u=0.0",
       "domain: csc(u)=1/sin(u) and sin(u)=0 and u=0.000000"},
      {"cot", 1, 0, 1 / std::tan(1), "", ""},
      {"cot", 0, 0, 0, "domain: cot(u)=1/tan(u) and tan(u)=0 and u=0.000000: u=0.0",
       "domain: cot(u)=1/tan(u) and tan(u)=0 and u=0.000000"},
      {"sec", 1, 0, 1 / std::cos(1), "", ""},
      {"acsc", 2, 0, std::asin(0.5), "", ""},
      {"acsc", 0.5, 0, 0, "domain: acsc(u) and -1<u=0.500000<1 undefined: u=0.5",
       "domain: acsc(u) and -1<u=0.500000<1 undefined"},
      {"acot", 2, 0, std::atan(0.5), "", ""},
      {"acot", 0, 0, pi / 2, "domain: acot(u)=atan(1/u) and u=0: u=0.0", ""},
      {"asec", 2, 0, std::acos(0.5), "", ""},
      {"asec", -0.5, 0, 0, "domain: asec(u) and -1<u=-0.500000<1 undefined: u=-0.5",
       "domain: asec(u) and -1<u=-0.500000<1 undefined"},
      {"sinh", 1, 0, std::sinh(1), "", ""},
      {"sinh", 1000, 0, 0, "range: sinh(1000) evaluated to infinity or NaN", "range: Evaluated to infinity"},
      {"cosh", 1, 0, std::cosh(1), "", ""},
      {"tanh", 1, 0, std::tanh(1), "", ""},
      {"csch", 1, 0, 1 / std::sinh(1), "", ""},
      {"csch", 0, 0, 0, "domain: csch(u) and |u| = 0, u=0.000000: u=0.0", "domain: csch(u) and u = 0"},
      {"coth", 1, 0, 1 / std::tanh(1), "", ""},
      {"coth", 0, 0, 0, "domain: coth(u) and |u| = 0, u=0.000000: u=0.0", "domain: coth(u) and u = 0"},
      {"sech", 1, 0, 1 / std::cosh(1), "", ""},
      {"asinh", 1, 0, std::asinh(1), "", ""},
      {"acosh", 2, 0, std::acosh(2), "", ""},
      {"acosh", 0.5, 0, 0, "domain: acosh(u) and u=0.500000<1.0: u=0.5",
       "domain: acosh(u) and u=0.500000<1.0"},
      {"atanh", 0.5, 0, std::atanh(0.5), "", ""},
      {"atanh", 1, 0, 0, "domain: atanh(u) and |u| >= 1.0, u=1.000000: u=1",
       "domain: atanh(u) and |u| >= 1.0, u=1.000000"},
      {"acsch", 2, 0, std::asinh(0.5), "", ""},
      {"acsch", -2, 0, std::asinh(-0.5), "", ""},
      {"acsch", 0, 0, 0, "domain: acsch(u) and u=0: u=0.0", "domain: acsch(u) and u=0"},
      {"acoth", 2, 0, std::atanh(0.5), "", ""},
      {"acoth", -0.5, 0, 0, "domain: acoth(u) and |u| <= 1.0, u=-0.500000: u=-0.5",
       "domain: acoth(u) and |u| <= 1.0, u=-0.500000"},
      {"asech", 0.5, 0, std::acosh(2), "", ""},
      {"asech", 0, 0, 0, "domain: asech(u) and u <= 0.0 or u > 1.0, u=0.000000: u=0.0",
       "domain: asech(u) and u <= 0.0 or u > 1.0, u=0.000000"},
      {"asech", 2, 0, 0, "domain: asech(u) and u <= 0.0 or u > 1.0, u=2.000000: u=2",
       "domain: asech(u) and u <= 0.0 or u > 1.0, u=2.000000"},
      {"factorial", 0, 0, 1, "", ""},
      {"factorial", 5, 0, 120, "", ""},
      {"factorial", 170, 0, std::tgamma(171), "", ""},
      {"factorial", 171, 0, 0, "range: factorial(171) evaluated to infinity or NaN",
       "range: Evaluated to infinity"},
      {"factorial", 2.5, 0, 0, "domain: factorial(u) and u=2.500000 < 0.0, or u is not an integer: u=2.5",
       "domain: factorial(u) and u=2.500000 < 0.0 or is not an integer"},
      {"factorial", -1, 0, 0, "domain: factorial(u) and u=-1.000000 < 0.0, or u is not an integer: u=-1",
       "domain: factorial(u) and u=-1.000000 < 0.0 or is not an integer"},
      {"factorial", 3e9, 0, 0,
       "domain: factorial(u) and u=3000000000.000000 < 0.0, or u is not an integer: u=3000000000",
       "domain: factorial(u) and u=3000000000.000000 < 0.0 or is not an integer"},
      {"j1", 1, 0, ::j1(1), "", ""},
      {"exp", inf, 0, 0, "range: exp(inf) evaluated to infinity or NaN", "range: Evaluated to infinity"},
  };
  for (const FunctionCase& c : cases) {
    std::unique_ptr<Node> tree(callOf(c.name, c.a, c.b));
    const std::string what = tree->toString("");
    EXPECT_EQ(failureOf([&] { tree->evaluate(EVALUATE_CONSTANT, nullptr); }), c.treeFailure) << what;
    // Compiled outside failureOf, so a case that fails must do so when the program runs, not while
    // it is built. The tree stays owned by its unique_ptr.
    std::unique_ptr<StackMachine> machine = compile(tree.get());
    EXPECT_EQ(failureOf([&] { machine->evaluate(nullptr); }), c.machineFailure) << what;
    // The value needs a second evaluation. It is skipped where a failure is expected, since that
    // exception would leave the test and hide the remaining cases.
    if (c.treeFailure.empty()) {
      EXPECT_DOUBLE_EQ(tree->evaluate(EVALUATE_CONSTANT, nullptr), c.expected) << what;
    }
    if (c.machineFailure.empty()) {
      EXPECT_DOUBLE_EQ(machine->evaluate(nullptr), c.expected) << what;
    }
  }
}

TEST(Functions, DomainErrorsSummariseIdentifierArguments) {
  const std::string names[] = {"x"};
  SimpleSymbolTable table(names, 1, nullptr);
  std::unique_ptr<Node> tree(call("factorial", id("x")));
  tree->bind(&table);
  // The table holds only x, so x reads values[0]. NaN is not an integer, which makes factorial
  // fail and list the current value of x under "where".
  double values[] = {std::nan("")};
  EXPECT_EQ(failureOf([&] { tree->evaluate(EVALUATE_VECTOR, values); }),
            "domain: factorial(u) and u=nan < 0.0, or u is not an integer: u=\"x\"\n  where:\n\tx = nan\n");
  std::unique_ptr<Node> power(call("pow", id("x"), num(0.5)));
  power->bind(&table);
  // The lambda captures the array by reference, so the next evaluation sees -1. The message then
  // explains u through the value of x, while the constant exponent is printed directly as v=0.5.
  values[0] = -1;
  EXPECT_EQ(failureOf([&] { power->evaluate(EVALUATE_VECTOR, values); }),
            "domain: pow(u,v) and u=-1.000000<0 and v=0.500000 not an integer: u=\"x\"\n  where:\n\tx = "
            "-1.000000\n\nv=0.5");
}

TEST(Functions, ArgumentCountsAreChecked) {
  const struct {
    // Raw pointers here; the loop takes ownership of one tree at a time.
    Node* tree;
    const char* message;
  } cases[] = {
      {call("exp"), "exp() expects 1 argument"},
      {call("j1", num(1), num(2)), "j1() expects 1 argument"},
      {call("max", num(1), num(2), num(3)), "max() expects 2 arguments"},
      {call("pow", num(1)), "pow() expects 2 arguments"},
      {call("atan2", num(1)), "atan2() expects 2 arguments"},
      {call("min"), "min() expects 2 arguments"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Node> tree(c.tree);
    try {
      // Evaluation must throw, so reaching the next line is itself a failure.
      tree->evaluate(EVALUATE_CONSTANT, nullptr);
      ADD_FAILURE() << c.message;
    } catch (RuntimeException& e) {
      EXPECT_EQ(e.getExactMessage(), c.message);
    }
    // The same mistake is found again while the program is generated, without running it. The text
    // is the same, but the handler here names ExpressionException instead of RuntimeException.
    try {
      code(tree.get());
      ADD_FAILURE() << c.message;
    } catch (ExpressionException& e) {
      EXPECT_EQ(e.getExactMessage(), c.message) << "the unbalanced program is refused";
    }
  }
  // A node whose function was never set is refused on both routes, before any argument matters.
  ASTFuncNode unset;
  EXPECT_THROW(unset.evaluate(EVALUATE_CONSTANT, nullptr), RuntimeException);
  EXPECT_THROW(code(&unset), RuntimeException);
}

TEST(MathUtil, FactorialChecksItsRangeBeforeConverting) {
  EXPECT_EQ(MathUtil::factorial(0), 1);
  // The helper answers 1 for negative input, however large. Refusing such arguments is left to its
  // callers: factorial(-1) in an expression is a domain error.
  EXPECT_EQ(MathUtil::factorial(-5), 1);
  EXPECT_EQ(MathUtil::factorial(-1e300), 1);
  // The fraction is cut off, not rounded: 5.9 counts as 5, and 5! = 120.
  EXPECT_EQ(MathUtil::factorial(5.9), 120);
  EXPECT_EQ(MathUtil::factorial(1e300), MathUtil::double_infinity);
  // The largest 32-bit int is a boundary for the conversion; it gives infinity, as the far larger
  // 1e300 does.
  EXPECT_EQ(MathUtil::factorial(2147483647.0), MathUtil::double_infinity);
  EXPECT_TRUE(std::isnan(MathUtil::factorial(std::nan(""))));
  EXPECT_EQ(MathUtil::round(2.5), 3);
  // Halves go up towards positive infinity, so -2.5 gives -2, where std::round would give -3.
  EXPECT_EQ(MathUtil::round(-2.5), -2);
}

TEST(MathUtil, InverseFunctionsMatchTheStandardOnes) {
  // Values above 1 suit both uses: x itself is in the domain of acosh and acoth, and 1 / x lies
  // between 0 and 1, as atanh and asech need. For x = 2, acoth(2) is compared with atanh(0.5).
  for (const double x : {1.5, 2.0, 7.25}) {
    EXPECT_NEAR(MathUtil::acosh(x), std::acosh(x), 1e-12);
    EXPECT_NEAR(MathUtil::asinh(x), std::asinh(x), 1e-12);
    EXPECT_NEAR(MathUtil::acoth(x), std::atanh(1 / x), 1e-12);
    EXPECT_NEAR(MathUtil::acsch(x), std::asinh(1 / x), 1e-12);
    // The negative side is checked separately because acsch is odd: acsch(-2) must equal
    // asinh(-0.5).
    EXPECT_NEAR(MathUtil::acsch(-x), std::asinh(-1 / x), 1e-12);
    EXPECT_NEAR(MathUtil::asech(1 / x), std::acosh(x), 1e-12);
    EXPECT_NEAR(MathUtil::atanh(1 / x), std::atanh(1 / x), 1e-12);
  }
}

}  // namespace
