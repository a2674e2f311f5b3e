#ifndef TAVRO_EXPRESSION_FUNCTIONTABLE_H
#define TAVRO_EXPRESSION_FUNCTIONTABLE_H

#include <string>

/// The 36 built-in functions by index (exp 0 ... j1 35): names, argument counts, values and domain
/// rules, shared by the function nodes and the stack machine. The tables are constant data, ready
/// before any static initialiser runs.
class FunctionTable {
 public:
  /// Whose domain rules apply: the stack machine accepts acot(0) and words a few texts differently.
  enum DomainRules { TREE_RULES, STACK_MACHINE_RULES };

  /// A function's value without domain tests: of a for one argument, of a and b for two.
  using Value = double (*)(double a, double b);

  static constexpr int count = 36;  ///< number of functions
  static constexpr int POW = 3;     ///< index of pow

  /// The index of the function named exactly `name`, or -1.
  static int indexOf(const std::string& name);
  /// The name of function `index` (0 <= index < count).
  static const char* name(int index);
  /// 1, or 2 for pow, atan2, max and min.
  static int arguments(int index);
  /// The value of function `index` at a (and b for two arguments; ignored otherwise); throws
  /// FunctionDomainException with the filled domain text when the arguments are outside the domain.
  /// A NaN or infinite result is left to the caller, except for pow.
  static double evaluate(int index, double a, double b, DomainRules rules);
  /// The value of function `index` when `rules` give it no domain test, so that it may be called
  /// without evaluate; null when its arguments have to be tested first.
  static Value untestedValue(int index, DomainRules rules);
  /// u to the power v; throws FunctionDomainException "u^v evaluated to ..." for a NaN or infinite result.
  static double checkedPower(double u, double v);
};

/// Stack-machine opcode of each function index: 17 + index.
extern const int StackMachine_LookupTable[FunctionTable::count];

#endif
