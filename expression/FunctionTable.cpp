/*
 * Function data sits in parallel arrays addressed by one index from 0 to 35: opcode, name, and
 * argument count with value. A caller turns a name into an index with indexOf, then either calls
 * evaluate, which tests the arguments before computing, or fetches a bare function pointer from
 * untestedValue and calls it directly. The domain rules therefore live in two switches that have
 * to agree: an index that evaluate tests under given rules must get null from untestedValue under
 * the same rules. The tables are constant and no call changes any state, so calls may come in any
 * order.
 */
#include "FunctionTable.h"

#include <cmath>

#include "Exception.h"
#include "MathUtil.h"
#include "StackElement.h"
#include "TextFormat.h"

// Position links an opcode to its function: entry 3 is 20, and index 3 is pow in the names and
// definitions below. A new function has to take the same position in all three arrays.
const int StackMachine_LookupTable[FunctionTable::count] = {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                                            29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                                            41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52};
// Only the ends of the opcode range are compared, which ties count to the opcodes of StackElement.
// The order of the entries in between has to be kept by hand.
static_assert(StackElement::EXP + FunctionTable::count - 1 == StackElement::J1, "one opcode per function");

namespace {

/// Function indices whose domain rules are tested.
enum Index {
  // Each value is a position in functionNamesTRML, so inserting a name shifts all later ones. The
  // index of pow is a public constant of the class, which is why it is absent here.
  SQRT = 1,
  LOG = 4,
  ASIN = 8,
  ACOS = 9,
  CSC = 16,
  COT = 17,
  SEC = 18,
  ACSC = 19,
  ACOT = 20,
  ASEC = 21,
  CSCH = 25,
  COTH = 26,
  ACOSH = 29,
  ATANH = 30,
  ACSCH = 31,
  ACOTH = 32,
  ASECH = 33,
  FACTORIAL = 34,
};

/// The names, in index order.
const char* const functionNamesTRML[FunctionTable::count] = {
    "exp",  "sqrt",  "abs",   "pow",   "log",   "sin",   "cos",   "tan",       "asin",
    "acos", "atan",  "atan2", "max",   "min",   "ceil",  "floor", "csc",       "cot",
    "sec",  "acsc",  "acot",  "asec",  "sinh",  "cosh",  "tanh",  "csch",      "coth",
    "sech", "asinh", "acosh", "atanh", "acsch", "acoth", "asech", "factorial", "j1"};

/// Argument count and value of one function.
struct Definition {
  // The number of arguments is kept for callers; the function pointer takes two doubles in either
  // case.
  int arguments;
  FunctionTable::Value value;
};

// Lambdas without captures convert to plain function pointers, so the table is constant data.
// One-argument entries ignore their second parameter, which lets evaluate call any entry the same
// way. In max and min a NaN makes the comparison false and the first argument is returned: max(1,
// NaN) is 1, but max(NaN, 1) is NaN.
const Definition definitions[FunctionTable::count] = {
    {1, [](double u, double) { return std::exp(u); }},
    {1, [](double u, double) { return std::sqrt(u); }},
    {1, [](double u, double) { return std::fabs(u); }},
    {2, [](double u, double v) { return FunctionTable::checkedPower(u, v); }},
    {1, [](double u, double) { return std::log(u); }},
    {1, [](double u, double) { return std::sin(u); }},
    {1, [](double u, double) { return std::cos(u); }},
    {1, [](double u, double) { return std::tan(u); }},
    {1, [](double u, double) { return std::asin(u); }},
    {1, [](double u, double) { return std::acos(u); }},
    {1, [](double u, double) { return std::atan(u); }},
    {2, [](double a, double b) { return std::atan2(a, b); }},
    {2, [](double a, double b) { return b > a ? b : a; }},
    {2, [](double a, double b) { return b < a ? b : a; }},
    {1, [](double u, double) { return std::ceil(u); }},
    {1, [](double u, double) { return std::floor(u); }},
    {1, [](double u, double) { return MathUtil::csc(u); }},
    {1, [](double u, double) { return MathUtil::cot(u); }},
    {1, [](double u, double) { return MathUtil::sec(u); }},
    {1, [](double u, double) { return MathUtil::acsc(u); }},
    {1, [](double u, double) { return MathUtil::acot(u); }},
    {1, [](double u, double) { return MathUtil::asec(u); }},
    {1, [](double u, double) { return std::sinh(u); }},
    {1, [](double u, double) { return std::cosh(u); }},
    {1, [](double u, double) { return std::tanh(u); }},
    {1, [](double u, double) { return MathUtil::csch(u); }},
    {1, [](double u, double) { return MathUtil::coth(u); }},
    {1, [](double u, double) { return MathUtil::sech(u); }},
    {1, [](double u, double) { return MathUtil::asinh(u); }},
    {1, [](double u, double) { return MathUtil::acosh(u); }},
    {1, [](double u, double) { return MathUtil::atanh(u); }},
    {1, [](double u, double) { return MathUtil::acsch(u); }},
    {1, [](double u, double) { return MathUtil::acoth(u); }},
    {1, [](double u, double) { return MathUtil::asech(u); }},
    {1, [](double u, double) { return MathUtil::factorial(u); }},
    {1, [](double u, double) { return ::j1(u); }},
};

/// Throws FunctionDomainException with `text`.
[[noreturn]] void domainError(const std::string& text) {
  throw FunctionDomainException(text);
}

/// Whether factorial accepts u: a whole number from 0 up to the largest 32-bit int (NaN fails).
bool isFactorialArgument(double u) {
  // The upper bound is exclusive because it is 2^31: 2147483647 passes and 2147483648 does not. A
  // fraction such as 3.5 fails because truncation gives 3.
  return u >= 0 && u < 2147483648.0 && u == std::trunc(u);
}

}  // namespace

int FunctionTable::indexOf(const std::string& name) {
  // The whole name is compared, case included, so "atan" cannot match "atan2" and "Sin" is not
  // found.
  for (int index = 0; index < count; ++index) {
    if (name == functionNamesTRML[index]) return index;
  }
  return -1;
}

// The index is not checked, so the -1 that indexOf returns for an unknown name must be caught
// before calling this, arguments or evaluate.
const char* FunctionTable::name(int index) {
  return functionNamesTRML[index];
}

int FunctionTable::arguments(int index) {
  return definitions[index].arguments;
}

FunctionTable::Value FunctionTable::untestedValue(int index, DomainRules rules) {
  switch (index) {
    case SQRT:
    case POW:
    case LOG:
    case ASIN:
    case ACOS:
    case CSC:
    case COT:
    case SEC:
    case ACSC:
    case ASEC:
    case CSCH:
    case COTH:
    case ACOSH:
    case ATANH:
    case ACSCH:
    case ACOTH:
    case ASECH:
    case FACTORIAL:
      return nullptr;
    // Only the tree rules reject acot(0). The stack machine accepts every argument, so it may call
    // the function directly.
    case ACOT:
      return rules == STACK_MACHINE_RULES ? definitions[index].value : nullptr;
    default:
      return definitions[index].value;
  }
}

double FunctionTable::checkedPower(double u, double v) {
  // Overflow counts as an error here: 10^400 becomes infinity and throws, as does the NaN of
  // (-8)^0.5.
  const double result = std::pow(u, v);
  if (std::isnan(result) || std::isinf(result)) {
    domainError(TextFormat::format("u^v evaluated to %lf, u=%lf, v=%lf", result, u, v));
  }
  return result;
}

// Each case throws when its rule is broken, and domainError never returns, so a break is reached
// only by arguments that passed. A NaN makes ordinary comparisons such as u < 0 false and so slips
// through most tests to become the result; factorial rejects it.
double FunctionTable::evaluate(int index, double u, double b, DomainRules rules) {
  const bool machine = rules == STACK_MACHINE_RULES;
  switch (index) {
    case SQRT:
      if (u < 0) domainError(TextFormat::format("sqrt(u) where u=%lf<0 is undefined", u));
      break;
    case POW:
      // A negative base needs a whole exponent. For v = 3, round gives floor(3.5) = 3 and the pair
      // passes; for v = 0.5 it gives floor(1.0) = 1, which differs, and the call throws.
      if (u < 0 && MathUtil::round(b) != b) {
        domainError(TextFormat::format("pow(u,v) and u=%lf<0 and v=%lf not an integer", u, b));
      }
      // checkedPower would also reject this infinite result, but with its general text instead of
      // the divide-by-zero one.
      if (b < 0 && u == 0) domainError(TextFormat::format("pow(u,v) and u=0 and v=%lf<0 divide by zero", b));
      break;
    case LOG:
      // The stack machine has separate texts for zero and negative arguments. These two tests
      // catch both, so the combined text below appears only under the tree rules.
      if (machine && u == 0) domainError("log(u) and u==0.0 is undefined");
      if (machine && u < 0) domainError(TextFormat::format("log(u) and u=%lf < 0.0 is undefined", u));
      if (u <= 0) domainError(TextFormat::format("log(u) and u=%lf <= 0.0 is undefined", u));
      break;
    case ASIN:
      if (std::fabs(u) > 1) domainError(TextFormat::format("asin(u) and u=%lf and |u|>1.0 undefined", u));
      break;
    case ACOS:
      if (std::fabs(u) > 1) domainError(TextFormat::format("acos(u) and u=%lf and |u|>1.0 undefined", u));
      break;
    case CSC:
      // The comparison with zero is exact. At the double nearest pi the sine is about 1.2e-16, so
      // the test passes and the result is about 8e15.
      if (std::sin(u) == 0) domainError(TextFormat::format("csc(u)=1/sin(u) and sin(u)=0 and u=%lf", u));
      break;
    case COT:
      if (std::tan(u) == 0) domainError(TextFormat::format("cot(u)=1/tan(u) and tan(u)=0 and u=%lf", u));
      break;
    case SEC:
      if (std::cos(u) == 0) domainError(TextFormat::format("sec(u)=1/cos(u) and cos(u)=0 and u=%lf", u));
      break;
    case ACSC:
      if (std::fabs(u) < 1) domainError(TextFormat::format("acsc(u) and -1<u=%lf<1 undefined", u));
      break;
    case ACOT:
      // The stack machine takes acot(0) as atan of infinity, pi/2.
      if (!machine && u == 0) domainError("acot(u)=atan(1/u) and u=0");
      break;
    case ASEC:
      if (std::fabs(u) < 1) domainError(TextFormat::format("asec(u) and -1<u=%lf<1 undefined", u));
      break;
    case CSCH:
      if (u == 0)
        domainError(machine ? "csch(u) and u = 0" : TextFormat::format("csch(u) and |u| = 0, u=%lf", u));
      break;
    case COTH:
      if (u == 0)
        domainError(machine ? "coth(u) and u = 0" : TextFormat::format("coth(u) and |u| = 0, u=%lf", u));
      break;
    case ACOSH:
      if (u < 1) domainError(TextFormat::format("acosh(u) and u=%lf<1.0", u));
      break;
    case ATANH:
      // Both ends are excluded: at 1 the formula divides by zero, and at -1 it takes the logarithm
      // of zero.
      if (std::fabs(u) >= 1) domainError(TextFormat::format("atanh(u) and |u| >= 1.0, u=%lf", u));
      break;
    case ACSCH:
      if (u == 0) domainError("acsch(u) and u=0");
      break;
    case ACOTH:
      if (std::fabs(u) <= 1) domainError(TextFormat::format("acoth(u) and |u| <= 1.0, u=%lf", u));
      break;
    case ASECH:
      // Zero would divide by zero, and a value above 1 would take the square root of a negative
      // number. At u = 1 the result is log(1) = 0.
      if (u <= 0 || u > 1) domainError(TextFormat::format("asech(u) and u <= 0.0 or u > 1.0, u=%lf", u));
      break;
    case FACTORIAL:
      // Passing this test does not promise a finite result: 171 is accepted, but 171! exceeds the
      // range of double and comes back as infinity.
      if (!isFactorialArgument(u)) {
        domainError(TextFormat::format(machine ? "factorial(u) and u=%lf < 0.0 or is not an integer"
                                               : "factorial(u) and u=%lf < 0.0, or u is not an integer",
                                       u));
      }
      break;
    default:
      break;
  }
  return definitions[index].value(u, b);
}
