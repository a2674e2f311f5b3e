// Compiled evaluation of representative reaction and velocity formulas against the same formulas
// written in C++ (and the tree walk), in one run. Each pair reports ns per evaluation; the ratio of
// the compiled to the native time is the cost of user-supplied formulas in the solver's inner loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "../tests/expression/ExpressionTrees.h"
#include "SimpleSymbolTable.h"

using namespace trees;

namespace {

/// Value-array positions of the symbols.
enum Symbol { A, B, C, S, X, Y, T, symbolCount };
const std::string names[symbolCount] = {"A", "B", "C", "S", "x", "y", "t"};

/// A formula as a hand-built tree and as C++ over the same value array.
struct Formula {
  const char* name;
  std::function<Node*()> tree;
  double (*native)(const double* v);
};

const Formula formulas[] = {
    {"mass_action_with_conditions",  // 2.5 * A * B * (A > 0.1) * (B < 5) - 0.3 * C
     [] {
       return sub(mul(num(2.5), id("A"), id("B"), rel(">", id("A"), num(0.1)), rel("<", id("B"), num(5))),
                  mul(num(0.3), id("C")));
     },
     [](const double* v) { return (v[A] > 0.1 && v[B] < 5 ? 2.5 * v[A] * v[B] : 0.0) - 0.3 * v[C]; }},
    {"hill_caret",  // 4 * S ^ 2 / (0.5 ^ 2 + S ^ 2)
     [] { return mul(num(4), pow(id("S"), num(2)), inv(add(pow(num(0.5), num(2)), pow(id("S"), num(2))))); },
     [](const double* v) { return 4 * std::pow(v[S], 2) / (std::pow(0.5, 2) + std::pow(v[S], 2)); }},
    {"decaying_velocity_exp",  // 0.8 * exp(-0.3 * t) * (1 + 0.1 * sin(2 * x))
     [] {
       return mul(num(0.8), call("exp", mul(neg(num(0.3)), id("t"))),
                  add(num(1), mul(num(0.1), call("sin", mul(num(2), id("x"))))));
     },
     [](const double* v) { return 0.8 * std::exp(-0.3 * v[T]) * (1 + 0.1 * std::sin(2 * v[X])); }},
    {"level_pow",  // pow(x - 0.5, 2) + pow(y - 0.5, 2) - 0.25 * pow(1 + t, 0.5)
     [] {
       return add(call("pow", sub(id("x"), num(0.5)), num(2)), call("pow", sub(id("y"), num(0.5)), num(2)),
                  neg(mul(num(0.25), call("pow", add(num(1), id("t")), num(0.5)))));
     },
     [](const double* v) {
       return std::pow(v[X] - 0.5, 2) + std::pow(v[Y] - 0.5, 2) - 0.25 * std::pow(1 + v[T], 0.5);
     }},
    {"nested_sums",  // ((A + B) + (C + (A * 0.5 + (B * 0.25 + C * 0.125)))) - 1
     [] {
       return sub(add(add(id("A"), id("B")),
                      add(id("C"), add(mul(id("A"), num(0.5)),
                                       add(mul(id("B"), num(0.25)), mul(id("C"), num(0.125)))))),
                  num(1));
     },
     [](const double* v) {
       return ((v[A] + v[B]) + (v[C] + (v[A] * 0.5 + (v[B] * 0.25 + v[C] * 0.125)))) - 1;
     }},
};

/// Inputs that vary from one evaluation to the next, so that nothing is computed once for all.
class Inputs {
 public:
  Inputs() : values{1.2, 2.5, 0.7, 1.1, 0.3, 0.6, 2.0} {}
  double* next() {
    step = (step + 1) & 7;
    values[A] = 1.2 + 0.01 * step;
    values[X] = 0.3 + 0.02 * step;
    return values;
  }

 private:
  double values[symbolCount];
  int step = 0;
};

/// The formula's tree, bound to the symbols (the table outlives every use).
std::unique_ptr<Node> boundTree(const Formula& formula) {
  static const SimpleSymbolTable table(names, symbolCount, nullptr);
  std::unique_ptr<Node> tree(formula.tree());
  tree->bind(const_cast<SimpleSymbolTable*>(&table));
  return tree;
}

void Compiled(benchmark::State& state, const Formula& formula) {
  const std::unique_ptr<Node> tree = boundTree(formula);
  const std::unique_ptr<StackMachine> machine = compile(tree.get());
  Inputs inputs;
  for (auto _ : state) benchmark::DoNotOptimize(machine->evaluate(inputs.next()));
}

void Native(benchmark::State& state, const Formula& formula) {
  Inputs inputs;
  for (auto _ : state) {
    double* values = inputs.next();
    benchmark::DoNotOptimize(values);
    benchmark::DoNotOptimize(formula.native(values));
  }
}

void TreeWalk(benchmark::State& state, const Formula& formula) {
  const std::unique_ptr<Node> tree = boundTree(formula);
  Inputs inputs;
  for (auto _ : state) benchmark::DoNotOptimize(tree->evaluate(EVALUATE_VECTOR, inputs.next()));
}

/// Registers the three runs of every formula, each checked once against the native value.
int registerAll() {
  for (const Formula& formula : formulas) {
    Inputs inputs;
    double* values = inputs.next();
    const double expected = formula.native(values);
    const double compiled = compile(boundTree(formula).get())->evaluate(values);
    if (std::fabs(compiled - expected) > 1e-12 * std::fmax(1.0, std::fabs(expected))) {
      std::fprintf(stderr, "%s: compiled %.17g, native %.17g\n", formula.name, compiled, expected);
      std::abort();
    }
    benchmark::RegisterBenchmark((std::string("Compiled/") + formula.name).c_str(), Compiled, formula);
    benchmark::RegisterBenchmark((std::string("Native/") + formula.name).c_str(), Native, formula);
    benchmark::RegisterBenchmark((std::string("TreeWalk/") + formula.name).c_str(), TreeWalk, formula);
  }
  return 0;
}

const int registered = registerAll();

}  // namespace
