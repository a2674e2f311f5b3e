// Expression texts typical of reaction-diffusion set-ups (reaction terms, initial and boundary
// profiles, level sets, switched rates): the cost of parsing each one, and its evaluation by tree walk,
// by the compiled program, by muparser and as native C++ over the same variables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Expression.h"
#include "SimpleSymbolTable.h"

#if __has_include(<muParser.h>)
#include <muParser.h>
// Set only when the muParser header is found at compile time. It guards both the muparser runner
// and its row in the table of kinds, so the other kinds still build and run without the library.
#define TAVRO_HAVE_MUPARSER 1
#endif

namespace {

/// The variables, in value-array order.
const std::string variableNames[] = {"u", "v", "w", "x", "y", "t"};
// Has to match the length of variableNames: it sizes `sample`, is the count given to the symbol
// table and bounds the DefineVar loop. The native lambdas index the same order, from s[0] for u to
// s[5] for t.
constexpr int variableCount = 6;

// The spellings of one formula have to agree at `sample`, because agreesWithNative compares them
// before timing. The two texts differ only where the syntaxes do, as in pow(u, 2.5) against u ^
// 2.5, or log against ln.
struct Formula {
  const char* text;      ///< in the expression language
  const char* muparser;  ///< the same formula for muparser ("^" is right-associative there)
  double (*native)(const double* s);
};

// A row's position gives its number in the benchmark names, so inserting a row renumbers the ones
// after it.
const Formula formulas[] = {
    {"0.5 * u - 0.2 * u * v", "0.5 * u - 0.2 * u * v",
     [](const double* s) { return 0.5 * s[0] - 0.2 * s[0] * s[1]; }},
    {"u * (1 - u) * (u - 0.3) - v", "u * (1 - u) * (u - 0.3) - v",
     [](const double* s) { return s[0] * (1 - s[0]) * (s[0] - 0.3) - s[1]; }},
    {"0.1 * (u - 2 * v)", "0.1 * (u - 2 * v)", [](const double* s) { return 0.1 * (s[0] - 2 * s[1]); }},
    {"1.2 * u ^ 2 / v - 0.8 * u", "1.2 * u ^ 2 / v - 0.8 * u",
     [](const double* s) { return 1.2 * s[0] * s[0] / s[1] - 0.8 * s[0]; }},
    {"0.04 - u + u ^ 2 * v", "0.04 - u + u ^ 2 * v",
     [](const double* s) { return 0.04 - s[0] + s[0] * s[0] * s[1]; }},
    {"0.9 - u ^ 2 * v", "0.9 - u ^ 2 * v", [](const double* s) { return 0.9 - s[0] * s[0] * s[1]; }},
    {"2 * u / (1 + u ^ 2)", "2 * u / (1 + u ^ 2)",
     [](const double* s) { return 2 * s[0] / (1 + s[0] * s[0]); }},
    {"5.0 * u / (0.5 + u) - 0.1 * v", "5.0 * u / (0.5 + u) - 0.1 * v",
     [](const double* s) { return 5.0 * s[0] / (0.5 + s[0]) - 0.1 * s[1]; }},
    {"exp(-(x ^ 2 + y ^ 2) / 0.1)", "exp(-(x ^ 2 + y ^ 2) / 0.1)",
     [](const double* s) { return std::exp(-(s[3] * s[3] + s[4] * s[4]) / 0.1); }},
    {"exp(-t) * sin(3.14159 * x) * sin(3.14159 * y)", "exp(-t) * sin(3.14159 * x) * sin(3.14159 * y)",
     [](const double* s) { return std::exp(-s[5]) * std::sin(3.14159 * s[3]) * std::sin(3.14159 * s[4]); }},
    {"pow(u, 2.5) / (1 + pow(v, 1.5))", "u ^ 2.5 / (1 + v ^ 1.5)",
     [](const double* s) { return std::pow(s[0], 2.5) / (1 + std::pow(s[1], 1.5)); }},
    {"(x > 0.5) * 2.0 * u", "(x > 0.5) * 2.0 * u",
     [](const double* s) { return s[3] > 0.5 ? 2.0 * s[0] : 0.0; }},
    {"(x * x + y * y < 0.25) * (t > 1) * 3.0", "(x * x + y * y < 0.25) * (t > 1) * 3.0",
     [](const double* s) { return s[3] * s[3] + s[4] * s[4] < 0.25 && s[5] > 1 ? 3.0 : 0.0; }},
    {"(u > 0.1) * (v < 2) * u * v - 0.3 * w", "(u > 0.1) * (v < 2) * u * v - 0.3 * w",
     [](const double* s) { return (s[0] > 0.1 && s[1] < 2 ? s[0] * s[1] : 0.0) - 0.3 * s[2]; }},
    {"1 + 2 * x + 3 * x ^ 2 + 4 * x ^ 3 + 5 * x ^ 4", "1 + 2 * x + 3 * x ^ 2 + 4 * x ^ 3 + 5 * x ^ 4",
     [](const double* s) {
       const double x = s[3];
       // At the sample x = 0.4 this is 1 + 0.8 + 0.48 + 0.256 + 0.128 = 2.664. The next row is the
       // same polynomial in nested form, so the pair shows what the way of writing it costs.
       return 1 + 2 * x + 3 * x * x + 4 * x * x * x + 5 * x * x * x * x;
     }},
    {"(((5 * x + 4) * x + 3) * x + 2) * x + 1", "(((5 * x + 4) * x + 3) * x + 2) * x + 1",
     [](const double* s) { return (((5 * s[3] + 4) * s[3] + 3) * s[3] + 2) * s[3] + 1; }},
    {"sqrt(x ^ 2 + y ^ 2) - 0.4 - 0.05 * cos(6 * atan2(y, x))",
     "sqrt(x ^ 2 + y ^ 2) - 0.4 - 0.05 * cos(6 * atan2(y, x))",
     [](const double* s) {
       return std::sqrt(s[3] * s[3] + s[4] * s[4]) - 0.4 - 0.05 * std::cos(6 * std::atan2(s[4], s[3]));
     }},
    {"tanh(10 * (u - 0.5)) * 0.5 + 0.5", "tanh(10 * (u - 0.5)) * 0.5 + 0.5",
     [](const double* s) { return std::tanh(10 * (s[0] - 0.5)) * 0.5 + 0.5; }},
    {"max(0, u - 0.2) * min(1, v)", "max(0, u - 0.2) * min(1, v)",
     [](const double* s) { return std::max(0.0, s[0] - 0.2) * std::min(1.0, s[1]); }},
    {"exp(-0.5 * u) * log(1 + v) + sqrt(w)", "exp(-0.5 * u) * ln(1 + v) + sqrt(w)",
     [](const double* s) { return std::exp(-0.5 * s[0]) * std::log(1 + s[1]) + std::sqrt(s[2]); }},
    {"u / (1 + exp(-(v - 1) / 0.2))", "u / (1 + exp(-(v - 1) / 0.2))",
     [](const double* s) { return s[0] / (1 + std::exp(-(s[1] - 1) / 0.2)); }},
    {"0.01 * (1 - u - v) * u - 0.1 * u * w", "0.01 * (1 - u - v) * u - 0.1 * u * w",
     [](const double* s) { return 0.01 * (1 - s[0] - s[1]) * s[0] - 0.1 * s[0] * s[2]; }},
    {"abs(sin(x) * cos(y)) + 0.1 * t", "abs(sin(x) * cos(y)) + 0.1 * t",
     [](const double* s) { return std::abs(std::sin(s[3]) * std::cos(s[4])) + 0.1 * s[5]; }},
    {"(u >= 0.2 && v <= 1.5 || w == 0) * exp(-u * v)", "(u >= 0.2 && v <= 1.5 || w == 0) * exp(-u * v)",
     [](const double* s) {
       // The parentheses spell out that && binds tighter than ||. With the sample u = 0.6 and v =
       // 1.3 the first pair holds, so the result is exp(-0.78) although w is not 0.
       return (s[0] >= 0.2 && s[1] <= 1.5) || s[2] == 0 ? std::exp(-s[0] * s[1]) : 0.0;
     }},
};

/// Variable values inside every formula's domain, with boolean factors of both outcomes.
double sample[variableCount] = {0.6, 1.3, 0.25, 0.4, 0.35, 1.5};

// The table is built on the first call and then shared by the tree and compiled runs.
const SimpleSymbolTable& symbols() {
  static const SimpleSymbolTable table(variableNames, variableCount, nullptr);
  return table;
}

/// Marks the run failed when `value` is not the native value of `formula`.
bool agreesWithNative(benchmark::State& state, const Formula& formula, double value) {
  const double expected = formula.native(sample);
  // The tolerance is relative above magnitude 1 and absolute below it, so a native value of 0, as
  // (x > 0.5) * 2.0 * u gives at x = 0.4, still leaves a margin of 1e-12. A NaN fails the
  // comparison and is reported as a difference.
  if (std::abs(value - expected) <= 1e-12 * std::max(1.0, std::abs(expected))) return true;
  // This call does not leave the benchmark function, so callers must return on false before they
  // enter their timing loop.
  state.SkipWithError("value differs from the native formula");
  return false;
}

// Each pass constructs and destroys an Expression, so both are in the time. No symbol table is
// passed here, unlike in the evaluation runs.
void parse(benchmark::State& state, const Formula& formula) {
  for (auto _ : state) {
    Tavro::Expression expression(formula.text);
    benchmark::DoNotOptimize(&expression);
  }
}

void tree(benchmark::State& state, const Formula& formula) {
  Tavro::Expression expression(formula.text, const_cast<SimpleSymbolTable&>(symbols()));
  // The check runs ahead of the loop, so neither it nor the construction above is timed.
  if (!agreesWithNative(state, formula, expression.evaluateVectorTree(sample))) return;
  for (auto _ : state) benchmark::DoNotOptimize(expression.evaluateVectorTree(sample));
}

// Differs from `tree` only in the evaluation call, so the two times can be compared directly.
void compiled(benchmark::State& state, const Formula& formula) {
  Tavro::Expression expression(formula.text, const_cast<SimpleSymbolTable&>(symbols()));
  if (!agreesWithNative(state, formula, expression.evaluateVector(sample))) return;
  for (auto _ : state) benchmark::DoNotOptimize(expression.evaluateVector(sample));
}

void native(benchmark::State& state, const Formula& formula) {
  for (auto _ : state) {
    // Makes the compiler assume memory has changed, so the inputs are read again on each pass
    // instead of the result being computed once outside the loop.
    benchmark::ClobberMemory();
    benchmark::DoNotOptimize(formula.native(sample));
  }
}

#ifdef TAVRO_HAVE_MUPARSER
void muparser(benchmark::State& state, const Formula& formula) {
  mu::Parser parser;
  // The parser keeps the address, not the value, so Eval reads `sample` directly and the array has
  // to outlive the parser.
  for (int i = 0; i < variableCount; ++i) parser.DefineVar(variableNames[i], &sample[i]);
  parser.SetExpr(formula.muparser);
  // muParser parses the text on the first Eval, so this check also keeps that cost out of the
  // loop.
  if (!agreesWithNative(state, formula, parser.Eval())) return;
  for (auto _ : state) benchmark::DoNotOptimize(parser.Eval());
}
#endif

/// Registers every measurement of every formula, named "<kind>/<formula number>".
const bool registered = [] {
  const std::vector<std::pair<const char*, void (*)(benchmark::State&, const Formula&)>> kinds = {
      {"parse", parse},       {"tree", tree}, {"compiled", compiled},
#ifdef TAVRO_HAVE_MUPARSER
      {"muparser", muparser},
#endif
      {"native", native},
  };
  // Kinds form the outer loop, so all formulas of one kind are registered together.
  for (const auto& [kind, run] : kinds) {
    for (std::size_t i = 0; i < std::size(formulas); ++i) {
      // Pads to two digits so that names sort in numeric order: i = 0 gives "parse/01" and i = 9
      // gives "parse/10".
      const std::string name = std::string(kind) + "/" + (i < 9 ? "0" : "") + std::to_string(i + 1);
      benchmark::RegisterBenchmark(name.c_str(), run, formulas[i]);
    }
  }
  // The value itself carries nothing; initialising the constant is what runs the registration,
  // before main starts.
  return true;
}();

}  // namespace
