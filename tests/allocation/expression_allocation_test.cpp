// Running a compiled program allocates nothing: every allocation of this program is counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../expression/ExpressionTrees.h"
#include "ReplacedAllocation.h"
#include "SimpleSymbolTable.h"

using namespace trees;

namespace {

using allocation_test::allocations;

TEST(CompiledEvaluation, AllocatesNothing) {
  const std::string names[] = {"x", "y", "z"};
  SimpleSymbolTable table(names, 3, nullptr);
  std::unique_ptr<Node> formulas[] = {
      std::unique_ptr<Node>(
          mul(num(2.5), id("x"), id("y"), rel(">", id("x"), num(0)), rel("<", id("z"), num(3)))),
      std::unique_ptr<Node>(
          add(call("exp", neg(id("x"))), call("pow", id("z"), num(2)), pow(id("y"), num(3)))),
      std::unique_ptr<Node>(div(mul(id("z"), id("z")), add(num(0.09), mul(id("z"), id("z"))))),
      std::unique_ptr<Node>(call("factorial", num(6))),
  };
  std::unique_ptr<StackMachine> machines[4];
  for (int i = 0; i < 4; ++i) {
    formulas[i]->bind(&table);
    machines[i] = compile(formulas[i].get());
  }
  double values[] = {0.5, 1.5, 2.0};
  double sum = 0;
  // Read after binding and compiling, so their allocations do not count: the difference covers
  // just the 4000 evaluations below, 1000 rounds of four machines.
  const long before = allocations;
  for (int round = 0; round < 1000; ++round) {
    // Switches the first formula's condition x > 0 between true and false, so both outcomes are
    // run; z stays 2, so z < 3 holds in each round.
    values[0] = round % 2 == 0 ? 0.5 : -0.5;
    for (const auto& machine : machines) sum += machine->evaluate(values);
  }
  EXPECT_EQ(allocations, before);
  // Shows that the programs really computed something: factorial(6) alone adds 720 a round, and no
  // other formula gives a negative value here.
  EXPECT_GT(sum, 0);
  // A failure builds its message, so it does allocate.
  values[2] = 0;
  std::unique_ptr<Node> failing(call("log", id("z")));
  failing->bind(&table);
  std::unique_ptr<StackMachine> machine = compile(failing.get());
  EXPECT_THROW(machine->evaluate(values), FunctionDomainException);
  EXPECT_GT(allocations, before);
}

}  // namespace
