/*
 * Checks that expression trees compile to the intended stack programs and that the machine runs
 * those programs correctly, including when they fail. Compiled binds trees to five symbols, and
 * listing turns the resulting instructions into short text for comparison. Hand-built programs go
 * to the machine directly, where reference, a plain one-step-at-a-time interpreter, supplies the
 * expected value or error. SUB and DIV work on a single value, negating or inverting it, so
 * subtraction and division appear as SUB ADD and DIV MULT. Malformed programs must be refused when
 * the machine is built, before evaluation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ExpressionTrees.h"
#include "FunctionTable.h"
#include "SimpleSymbolTable.h"

using namespace trees;

namespace {

/// A compact listing: var[i] for identifiers, the constant for FLOAT, BZ+offset, else the opcode name.
std::string listing(const std::vector<StackElement>& program) {
  std::ostringstream text;
  for (const StackElement& e : program) {
    if (&e != &program.front()) text << ' ';
    switch (e.type) {
      case StackElement::IDENTIFIER:
        text << "var[" << e.vectorIndex << ']';
        break;
      case StackElement::FLOAT:
        text << e.value;
        break;
      case StackElement::BZ:
        // The offset counts from the branch itself: BZ+2 at index 3 continues at index 5.
        text << "BZ+" << e.branchOffset;
        break;
      default:
        text << StackElement::name(e.type);
    }
  }
  return text.str();
}

// Returns a value the test can change between runs and counts the reads, which shows whether a
// factor was evaluated or skipped.
class CountingProxy : public ValueProxy {
 public:
  explicit CountingProxy(double value) : value(value) {}
  double getValue() override {
    ++reads;
    return value;
  }
  double value;
  int reads = 0;
};

/// Symbols a, b, c, x, y at indices 0 to 4, read through proxies when no array is given.
class Compiled : public testing::Test {
 protected:
  std::unique_ptr<Node> bound(Node* node) {
    std::unique_ptr<Node> tree(node);
    tree->bind(&table);
    return tree;
  }
  std::string program(Node* node) { return listing(code(bound(node).get())); }

  // Declaration order matters: the pointers refer to the proxies, and table receives both arrays,
  // so it comes last. Position i in each array describes the same symbol.
  const std::string names[5] = {"a", "b", "c", "x", "y"};
  CountingProxy proxies[5] = {CountingProxy(1), CountingProxy(2), CountingProxy(3), CountingProxy(-1),
                              CountingProxy(5)};
  ValueProxy* proxyPointers[5] = {&proxies[0], &proxies[1], &proxies[2], &proxies[3], &proxies[4]};
  SimpleSymbolTable table{names, 5, proxyPointers};
};

// A false condition leaves its zero on the stack and jumps, so that zero becomes the product's
// result; a true one is removed and the remaining factors supply the value. For x * (y > 2) the
// branch sits at index 3 and BZ+2 leads to 5, the end of the program. With two conditions, BZ+8 at
// index 3 and BZ+4 at index 7 both lead to 11, again the end.
TEST_F(Compiled, ProgramShapes) {
  const struct {
    Node* tree;
    const char* program;
  } cases[] = {
      {add(id("a"), neg(id("b")), neg(id("c"))), "var[0] var[1] SUB ADD var[2] SUB ADD"},
      {mul(id("a"), inv(id("b")), id("c")), "var[0] var[1] DIV MULT var[2] MULT"},
      {pow(id("a"), num(2)), "var[0] 2 POW"},
      {rel("<=", id("a"), id("b")), "var[0] var[1] LE"},
      {conj(id("a"), id("b"), id("c")), "var[0] var[1] AND var[2] AND"},
      {disj(id("a"), id("b")), "var[0] var[1] OR"},
      {negation(id("a")), "var[0] NOT"},
      {call("atan2", id("a"), num(1)), "var[0] 1 TAN2"},
      {call("j1", id("a")), "var[0] J1"},
      {call("factorial", num(3)), "3 FACTORIAL"},
      {with(new ASTExpression(), add(id("a"), num(1))), "var[0] 1 ADD"},
      // The condition comes first and jumps past the product when false.
      {mul(id("x"), rel(">", id("y"), num(2))), "var[4] 2 GT BZ+2 var[3]"},
      // Conditions gather before all numeric factors.
      {mul(id("x"), rel(">", id("y"), num(2)), id("a"), rel("<", id("b"), num(1))),
       "var[4] 2 GT BZ+8 var[1] 1 LT BZ+4 var[3] var[0] MULT"},
      // A product of conditions only: the last condition's value is the result.
      {mul(rel(">", id("a"), num(0)), rel("<", id("a"), num(1))), "var[0] 0 GT BZ+4 var[0] 1 LT"},
      // A nested product keeps its own offset, which lands on the outer MULT.
      {mul(rel(">", id("y"), num(2)), id("x"), mul(rel("<", id("x"), num(1)), id("y"))),
       "var[4] 2 GT BZ+8 var[3] var[3] 1 LT BZ+2 var[4] MULT"},
      // A boolean nested product jumps onto the outer product's branch, which passes the zero on.
      {mul(mul(rel(">", id("a"), num(0)), rel(">", id("b"), num(0))), id("c")),
       "var[0] 0 GT BZ+4 var[1] 0 GT BZ+2 var[2]"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Node> tree = bound(c.tree);
    EXPECT_EQ(listing(code(tree.get())), c.program) << tree->toString("");
  }
}

TEST_F(Compiled, NestedProductsTakeTheirBranches) {
  // (y > 2) * x * ((x < 1) * y) and ((a > 0) * (b > 0)) * c over values that take each branch.
  std::unique_ptr<Node> outer =
      bound(mul(rel(">", id("y"), num(2)), id("x"), mul(rel("<", id("x"), num(1)), id("y"))));
  std::unique_ptr<Node> inner =
      bound(mul(mul(rel(">", id("a"), num(0)), rel(">", id("b"), num(0))), id("c")));
  std::unique_ptr<StackMachine> outerMachine = compile(outer.get());
  std::unique_ptr<StackMachine> innerMachine = compile(inner.get());
  // In the order a, b, c, x, y: the first set passes all conditions, the next two fail y > 2 and
  // then x < 1, and the last two fail a > 0 and then b > 0.
  const double valueSets[][5] = {
      {1, 1, 3, 0.5, 3}, {1, 1, 3, 0.5, 1}, {1, 1, 3, 2, 3}, {-1, 1, 3, 0, 0}, {1, -1, 3, 0, 0}};
  for (const auto& set : valueSets) {
    double values[5];
    std::copy(std::begin(set), std::end(set), values);
    EXPECT_EQ(outerMachine->evaluate(values), outer->evaluate(EVALUATE_VECTOR, values));
    EXPECT_EQ(innerMachine->evaluate(values), inner->evaluate(EVALUATE_VECTOR, values));
  }
  // Fixed expectations catch the case where tree and machine are wrong in the same way. Here y > 2
  // and x < 1 hold, which leaves x * y = 1.5.
  EXPECT_EQ(outerMachine->evaluate(const_cast<double*>(valueSets[0])), 0.5 * 3);
  EXPECT_EQ(innerMachine->evaluate(const_cast<double*>(valueSets[0])), 3);
  EXPECT_EQ(innerMachine->evaluate(const_cast<double*>(valueSets[3])), 0);
}

TEST_F(Compiled, FalseConditionSkipsTheOtherFactors) {
  // The tree is destroyed at the end of this statement, so the machine has to run without it; the
  // proxies belong to the fixture and live on.
  std::unique_ptr<StackMachine> machine = compile(bound(mul(rel(">", id("x"), num(0)), id("y"))).get());
  EXPECT_EQ(machine->evaluate(nullptr), 0.0);
  EXPECT_EQ(proxies[4].reads, 0) << "y is not read";
  proxies[3].value = 1;
  EXPECT_EQ(machine->evaluate(nullptr), 5.0);
  EXPECT_EQ(proxies[4].reads, 1);
}

TEST_F(Compiled, IdentifiersReadTheArrayOrTheProxy) {
  std::unique_ptr<StackMachine> machine = compile(bound(id("c")).get());
  // c has index 2, so three entries are enough. The array wins over the proxy when both are there,
  // giving 9 instead of 3.
  double values[] = {0, 0, 9};
  EXPECT_EQ(machine->evaluate(values), 9);
  EXPECT_EQ(machine->evaluate(nullptr), 3);
}

TEST(StackMachine, SmallProgramsAndFailures) {
  EXPECT_EQ(StackMachine(std::vector<StackElement>{}).evaluate(nullptr), 0.0);
  EXPECT_EQ(StackMachine(new StackElement[0], 0).evaluate(nullptr), 0.0);
  const auto run = [](std::vector<StackElement> program) { return StackMachine(program).evaluate(nullptr); };
  using E = StackElement;
  EXPECT_EQ(run({E::constant(2), E::constant(3), E::operation(E::ADD)}), 5);
  EXPECT_EQ(run({E::constant(1), E::constant(2), E::operation(E::LT)}), 1);
  EXPECT_EQ(run({E::constant(1), E::constant(2), E::operation(E::GE)}), 0);
  try {
    run({E::constant(0), E::operation(E::DIV)});
    FAIL();
  } catch (DivideByZeroException& e) {
    EXPECT_EQ(e.getExactMessage(), "divide by zero");
  }
  const struct {
    int opcode;
    const char* message;
  } unknown[] = {{0, "StackMachine: unknown stack element type 0"},
                 {99, "StackMachine: unknown stack element type 99"},
                 {-3, "StackMachine: unknown stack element type -3"}};
  for (const auto& u : unknown) {
    // Built outside the try block: an unknown opcode must get past construction and fail at
    // evaluation.
    StackMachine machine(std::vector<StackElement>{E::constant(1), E::operation(u.opcode)});
    // The narrower handler has to come first, since the base handler would also take an
    // ExpressionException and hide the wrong type.
    try {
      machine.evaluate(nullptr);
      FAIL() << u.opcode;
    } catch (ExpressionException&) {
      FAIL() << "a bare Tavro::Exception is expected";
    } catch (Tavro::Exception& e) {
      EXPECT_EQ(e.getTitle(), "Exception");
      EXPECT_EQ(e.getExactMessage(), u.message);
    }
  }
  try {
    run({E::constant(std::numeric_limits<double>::infinity())});
    FAIL();
  } catch (FunctionRangeException& e) {
    EXPECT_EQ(e.getExactMessage(), "Evaluated to infinity");
  }
  try {
    run({E::constant(-1), E::operation(E::EXP + 1)});
    FAIL();
  } catch (FunctionDomainException& e) {
    EXPECT_EQ(e.getExactMessage(), "sqrt(u) where u=-1.000000<0 is undefined");
  }
}

double as_number(bool condition) {
  return condition ? 1.0 : 0.0;
}

/// The value of a comparison, logic or arithmetic opcode with two operands.
double binary(int opcode, double a, double b) {
  switch (opcode) {
    case StackElement::LT:
      return as_number(a < b);
    case StackElement::GT:
      return as_number(a > b);
    case StackElement::LE:
      return as_number(a <= b);
    case StackElement::GE:
      return as_number(a >= b);
    case StackElement::EQ:
      return as_number(a == b);
    case StackElement::NE:
      return as_number(a != b);
    // A nonzero operand counts as true, so 0.5 AND 2 gives 1.
    case StackElement::AND:
      return as_number(a != 0.0 && b != 0.0);
    case StackElement::OR:
      return as_number(a != 0.0 || b != 0.0);
    case StackElement::ADD:
      return a + b;
    // Stands for MULT. Another opcode arriving here would be multiplied without complaint, so a
    // new binary operation needs its own case.
    default:
      return a * b;
  }
}

/// Runs `program` one instruction at a time, as the instruction set describes each one, with the
/// infinity and NaN test after every instruction: what the machine's own form must reproduce.
double reference(const std::vector<StackElement>& program, double* values) {
  std::vector<double> stack;
  const auto pop = [&] {
    const double value = stack.back();
    stack.pop_back();
    return value;
  };
  std::size_t i = 0;
  while (i < program.size()) {
    const StackElement& e = program[i];
    double b = 0.0;
    switch (e.type) {
      case StackElement::BZ:
        // Looks at the top without popping: on a jump the zero stays as the result of the skipped
        // part. The continue also bypasses the increment below, because i already holds the
        // target.
        if (stack.back() == 0.0) {
          i += static_cast<std::size_t>(e.branchOffset);
          continue;
        }
        pop();
        break;
      case StackElement::FLOAT:
        stack.push_back(e.value);
        break;
      case StackElement::IDENTIFIER:
        stack.push_back(e.identifierValue(values));
        break;
      case StackElement::NOT:
        stack.push_back(as_number(pop() == 0.0));
        break;
      case StackElement::SUB:
        stack.push_back(-pop());
        break;
      case StackElement::DIV:
        // Division takes the inverse first, so {x, 1e-310, DIV, MULT} fails with infinity at DIV
        // even for x = 0, where computing 0 / 1e-310 directly would give 0.
        b = pop();
        if (b == 0.0) throw DivideByZeroException("divide by zero");
        stack.push_back(1.0 / b);
        break;
      default: {
        b = pop();
        // Function numbers count from EXP, so opcode EXP + 11 is function 11.
        const int function = e.type - StackElement::EXP;
        const auto rules = FunctionTable::STACK_MACHINE_RULES;
        if (e.type >= StackElement::EXP && FunctionTable::arguments(function) == 1) {
          stack.push_back(FunctionTable::evaluate(function, b, 0.0, rules));
          break;
        }
        // The right operand was pushed last and popped first; swapping the two would break POW, LT
        // and other operations where order matters.
        const double a = pop();
        stack.push_back(e.type >= StackElement::EXP ? FunctionTable::evaluate(function, a, b, rules)
                                                    : binary(e.type, a, b));
      }
    }
    // A taken branch skips this test. The stack can be empty here once a nonzero condition has
    // been popped, as in a product that starts with a condition.
    if (!stack.empty() && std::isinf(stack.back())) throw FunctionRangeException("Evaluated to infinity");
    if (!stack.empty() && std::isnan(stack.back())) throw FunctionRangeException("Evaluated to NaN");
    ++i;
  }
  return stack.back();
}

/// The value in full precision, or the failure's title and text.
std::string outcome(const std::function<double()>& run) {
  try {
    char text[64];
    // The %a format writes the exact value in hexadecimal, so results that differ in the last
    // place, or 0.0 and -0.0, count as different.
    std::snprintf(text, sizeof(text), "%a", run());
    return text;
  } catch (Tavro::Exception& e) {
    return e.getTitle() + ": " + e.getExactMessage();
  }
}

class ConstantProxy : public ValueProxy {
 public:
  double getValue() override { return *value; }
  const double* value = nullptr;
};

// Each program runs three times per value set: through reference, on the machine with an array,
// and on the machine with proxies. All three must agree on the value or on the failure's title and
// text, so combining instructions may not change the rounding or which error comes first.
TEST(StackMachine, RunsEveryInstructionSequenceAsWritten) {
  using E = StackElement;
  const std::string names[] = {"x", "y"};
  ConstantProxy proxies[2];
  const E x = E::identifier(0, &proxies[0], &names[0]);
  const E y = E::identifier(1, &proxies[1], &names[1]);
  const auto c = [](double value) { return E::constant(value); };
  const auto op = [](int opcode) { return E::operation(opcode); };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::vector<E>> programs = {
      // Pushes joined to the operation after them, with each operand from the stack, a constant
      // and an identifier.
      {x, y, op(E::ADD), x, op(E::SUB), op(E::ADD), y, op(E::DIV), op(E::MULT)},
      {x, y, op(E::SUB), op(E::ADD), c(3), op(E::SUB), op(E::ADD), c(4), op(E::DIV), op(E::MULT)},
      {x, x, y, op(E::MULT), op(E::SUB), op(E::ADD), c(2), op(E::MULT), x, op(E::DIV), op(E::MULT)},
      {x, y, op(E::DIV), op(E::MULT), c(0.5), op(E::ADD), y, op(E::ADD), c(1e-310), op(E::MULT)},
      {x, op(E::SUB)},
      {x, op(E::DIV)},
      {c(-2), op(E::SUB), op(E::SUB), x, op(E::ADD)},
      {x, c(0), op(E::DIV), op(E::MULT)},
      {x, c(1e-310), op(E::DIV), op(E::MULT)},
      {c(inf), op(E::SUB)},
      {c(nan), x, op(E::ADD)},
      {x, c(inf), op(E::MULT)},
      {x, c(2), op(E::POW)},
      {x, c(0.5), op(E::POW)},
      {x, c(-1), op(E::POW)},
      {x, y, op(E::POW)},
      {c(2), x, op(E::POW)},
      {x, c(1e3), op(E::POW)},
      {x, op(E::EXP), y, op(E::EXP + 11), x, y, op(E::EXP + 12), op(E::MULT)},
      {x, op(E::EXP + 1), y, op(E::EXP + 4), op(E::ADD), x, op(E::EXP + 20), op(E::ADD)},
      {x, op(E::NOT), y, op(E::NOT), op(E::OR)},
  };
  // Relies on the comparison and logic opcodes being consecutive from LT to OR. Each is tried with
  // an identifier and a constant on the right, and with a computed value on the left.
  for (int opcode = E::LT; opcode <= E::OR; ++opcode) {
    programs.push_back({x, y, op(opcode)});
    programs.push_back({x, c(0.5), op(opcode)});
    programs.push_back({x, c(1), op(E::ADD), y, op(opcode)});
  }
  // Branches landing on an instruction that would otherwise join the push before it, and past the end.
  programs.push_back({x, x, E::branch(2), c(2), op(E::ADD)});
  // With x = 0, the branch at index 2 jumps to SUB at index 4, which must negate the zero left by
  // x and not the skipped 2.
  programs.push_back({x, x, E::branch(2), c(2), op(E::SUB), op(E::ADD)});
  programs.push_back({x, x, E::branch(3), y, op(E::SUB), op(E::ADD)});
  programs.push_back({x, x, E::branch(3), y, op(E::DIV), op(E::MULT)});
  programs.push_back({x, y, op(E::GT), E::branch(9), y, y, x, op(E::LT), E::branch(2), c(3), op(E::ADD)});
  const double valueSets[][2] = {{1.5, -0.75}, {0, 2}, {-8, 0}, {2, 1e-310}, {inf, 1}, {1, nan}, {-0.0, -3}};
  for (const auto& set : valueSets) {
    double values[] = {set[0], set[1]};
    // The proxies point into this pass's local array, so they must be set again for each value
    // set.
    proxies[0].value = &values[0];
    proxies[1].value = &values[1];
    for (const auto& program : programs) {
      const StackMachine machine(program);
      const std::string expected = outcome([&] { return reference(program, values); });
      EXPECT_EQ(outcome([&] { return machine.evaluate(values); }), expected)
          << listing(program) << " at " << values[0] << ", " << values[1];
      EXPECT_EQ(outcome([&] { return machine.evaluate(nullptr); }), expected) << listing(program);
    }
  }
}

TEST(StackMachine, IdentifierWithoutAValueSourceFails) {
  const std::string name(500, 'q');
  const auto failure = [&](int index, double* values) {
    StackMachine machine(std::vector<StackElement>{StackElement::identifier(index, nullptr, &name)});
    try {
      machine.evaluate(values);
    } catch (ExpressionException& e) {
      return e.getMessage();
    }
    return std::string();
  };
  double values[] = {4};
  // Three cases separate the sources: without an array the proxy is needed; with one, the index
  // must be bound, and the missing proxy no longer matters.
  EXPECT_EQ(failure(0, nullptr),
            "ExpressionException : Value proxy not found for indentifier '" + name + "'");
  EXPECT_EQ(failure(-1, values),
            "ExpressionBindingException : referenced symbol table entry " + name + " not bound to an index");
  EXPECT_EQ(failure(0, values), "");
}

TEST(StackMachine, RefusesProgramsThatWouldLeaveTheStack) {
  using E = StackElement;
  std::vector<E> tooDeep(StackMachine::stackSize + 1, E::constant(1));
  for (int i = 0; i < StackMachine::stackSize; ++i) tooDeep.push_back(E::operation(E::ADD));
  // Dropping the first push and the last ADD leaves 20 pushes and 19 additions, which just fits
  // and sums to 20.
  std::vector<E> deepest(tooDeep.begin() + 1, tooDeep.end() - 1);
  EXPECT_EQ(StackMachine(deepest).evaluate(nullptr), StackMachine::stackSize);
  // Instructions are numbered from zero, so the push that overflows is number 20. An offset of 0
  // would make a taken branch land on itself with its zero still there, without end. In the last
  // case the jump reaches ADD with one value, while falling through instruction 3 reaches it with
  // two.
  const struct {
    const char* what;
    std::vector<E> program;
    const char* message;
  } cases[] = {
      {"exp()",
       {E::operation(E::EXP)},
       "StackMachine: instruction 0 (EXP) takes 1 values but the program pushed 0"},
      {"2 ADD",
       {E::constant(2), E::operation(E::ADD)},
       "StackMachine: instruction 1 (ADD) takes 2 values but the program pushed 1"},
      {"BZ first",
       {E::branch(1)},
       "StackMachine: instruction 0 (BZ) takes 1 values but the program pushed 0"},
      {"21 values", tooDeep, "StackMachine: instruction 20 needs more than 20 values on the stack"},
      {"two results",
       {E::constant(1), E::constant(2)},
       "StackMachine: the program leaves 2 values instead of 1"},
      {"BZ 0",
       {E::constant(0), E::branch(0)},
       "StackMachine: instruction 1 (BZ) needs a forward branch offset"},
      {"BZ back",
       {E::constant(1), E::branch(-1)},
       "StackMachine: instruction 1 (BZ) needs a forward branch offset"},
      {"uneven join",
       {E::constant(0), E::branch(3), E::constant(1), E::constant(2), E::operation(E::ADD)},
       "StackMachine: instruction 3 joins another path at a different stack depth"},
  };
  for (const auto& c : cases) {
    try {
      StackMachine machine(c.program);
      ADD_FAILURE() << c.what;
    } catch (ExpressionException& e) {
      EXPECT_EQ(e.getExactMessage(), c.message) << c.what;
    }
  }
}

TEST(StackMachine, DeeplyNestedTreesCompileUpToTheStackSize) {
  const auto nested = [](int leaves) {
    Node* tree = num(1);
    // Nesting on the right keeps each left operand waiting on the stack, so a tree with n leaves
    // needs n places.
    for (int i = 1; i < leaves; ++i) tree = add(num(1), tree);
    return std::unique_ptr<Node>(tree);
  };
  EXPECT_EQ(compile(nested(StackMachine::stackSize).get())->evaluate(nullptr), StackMachine::stackSize);
  EXPECT_THROW(compile(nested(StackMachine::stackSize + 1).get()), ExpressionException);
  // The tree evaluates itself without the machine's stack, so 21 leaves still give a result.
  EXPECT_EQ(nested(StackMachine::stackSize + 1)->evaluate(EVALUATE_CONSTANT, nullptr),
            StackMachine::stackSize + 1);
}

TEST(StackMachine, JumpPastTheEndEndsTheProgram) {
  using E = StackElement;
  // The branch at index 1 targets 6, past the three instructions: a zero stays as the result,
  // while in the next check the 1 is dropped and 2 is pushed.
  EXPECT_EQ(StackMachine(std::vector<E>{E::constant(0), E::branch(5), E::constant(2)}).evaluate(nullptr), 0);
  EXPECT_EQ(StackMachine(std::vector<E>{E::constant(1), E::branch(5), E::constant(2)}).evaluate(nullptr), 2);
}

TEST(StackMachine, ShowInstructionsListsOneLineEach) {
  const std::string name = "x";
  using E = StackElement;
  // Listed but not evaluated, though it still has to pass the checks on construction: both ways to
  // J1 arrive with one value, and TAN2 turns two into one.
  const StackMachine machine(std::vector<E>{
      E::identifier(0, nullptr, &name), E::constant(2.5), E::operation(E::ADD), E::branch(2),
      E::constant(1.0 / 3), E::operation(E::J1), E::constant(1), E::operation(E::EXP + 11), E::operation(0)});
  testing::internal::CaptureStdout();
  machine.showInstructions();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "PUSH var[0]\nPUSH 2.5\nADD()\nBZ  2\nPUSH 0.333333\nJ1()\nPUSH 1\nTAN2()\nunknown()\n");
}

TEST(StackElement, UnusedFieldsAreZero) {
  const StackElement constant = StackElement::constant(4);
  EXPECT_EQ(constant.type, StackElement::FLOAT);
  EXPECT_EQ(constant.branchOffset, 0);
  EXPECT_EQ(constant.vectorIndex, 0);
  EXPECT_EQ(constant.valueProxy, nullptr);
  const StackElement add = StackElement::operation(StackElement::ADD);
  EXPECT_EQ(add.value, 0.0);
  EXPECT_EQ(StackMachine_RelationalLookupTable[RELOP_NE], StackElement::NE);
  // RELOP_NONE maps to 0, an opcode the machine reports as unknown, so an unset operator does not
  // turn into a real comparison.
  EXPECT_EQ(StackMachine_RelationalLookupTable[RELOP_NONE], 0);
  // Opcodes double as indices into the name table, so inserting an opcode means inserting its name
  // at the same place.
  EXPECT_STREQ(StackMachine_NameLookupTable[51], "FACTORIAL");
  EXPECT_STREQ(StackElement::name(52), "J1");
  EXPECT_STREQ(StackElement::name(53), "unknown");
}

}  // namespace
