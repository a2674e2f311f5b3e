#include "StackMachine.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "Exception.h"
#include "FunctionTable.h"
#include "TextFormat.h"

namespace {

bool isFunction(int opcode) {
  return opcode >= StackElement::EXP && opcode <= StackElement::J1;
}

/// Values `opcode` pops (BZ: the one it pops when it does not jump); -1 for opcodes the machine does
/// not know.
int valuesPopped(int opcode) {
  if (isFunction(opcode)) return FunctionTable::arguments(opcode - StackElement::EXP);
  switch (opcode) {
    case StackElement::FLOAT:
    case StackElement::IDENTIFIER:
      return 0;
    case StackElement::BZ:
    case StackElement::NOT:
    case StackElement::SUB:
    case StackElement::DIV:
      return 1;
    case StackElement::LT:
    case StackElement::GT:
    case StackElement::LE:
    case StackElement::GE:
    case StackElement::EQ:
    case StackElement::NE:
    case StackElement::AND:
    case StackElement::OR:
    case StackElement::ADD:
    case StackElement::MULT:
      return 2;
    default:
      return -1;
  }
}

double truth(bool condition) {
  return condition ? 1.0 : 0.0;
}

/// Operations of the internal form. A name ending in _C takes its right operand (the program's top)
/// from the step's constant, one ending in _V from an identifier: the push that the program makes just
/// before the operation. SUBTRACT is a negation followed by ADD, DIVIDE a reciprocal followed by MULT;
/// both compute exactly what the two instructions do.
enum Code : int {
  RETURN,    ///< end of the program: the top is the result
  BRANCH,    ///< BZ to step `operand`
  PUSH_C,    ///< FLOAT
  PUSH_V,    ///< IDENTIFIER
  NEGATE_V,  ///< IDENTIFIER, SUB
  INVERT_V,  ///< IDENTIFIER, DIV
  NEGATE,    ///< SUB
  INVERT,    ///< DIV
  NOT,
  LT,
  LT_C,
  LT_V,
  GT,
  GT_C,
  GT_V,
  LE,
  LE_C,
  LE_V,
  GE,
  GE_C,
  GE_V,
  EQ,
  EQ_C,
  EQ_V,
  NE,
  NE_C,
  NE_V,
  AND,
  AND_C,
  AND_V,
  OR,
  OR_C,
  OR_V,
  ADD,
  ADD_C,
  ADD_V,
  MULT,
  MULT_C,
  MULT_V,
  SUBTRACT,    ///< SUB, ADD
  SUBTRACT_V,  ///< IDENTIFIER, SUB, ADD
  DIVIDE,      ///< DIV, MULT
  DIVIDE_V,    ///< IDENTIFIER, DIV, MULT
  UNTESTED_1,  ///< a function of one argument without domain test, called through `function`
  UNTESTED_2,  ///< the same with two arguments
  TESTED,      ///< a function with domain tests, function index `operand`
  POWER,       ///< POW
  POWER_C,     ///< FLOAT, POW
  UNKNOWN,     ///< an opcode the machine does not know, kept in `operand`
};

/// The operations of a binary opcode with the program's top, a constant or an identifier as its
/// right operand.
struct BinaryCodes {
  int opcode;
  Code onStack, onConstant, onIdentifier;
};
const BinaryCodes binaryCodes[] = {
    {StackElement::LT, LT, LT_C, LT_V},     {StackElement::GT, GT, GT_C, GT_V},
    {StackElement::LE, LE, LE_C, LE_V},     {StackElement::GE, GE, GE_C, GE_V},
    {StackElement::EQ, EQ, EQ_C, EQ_V},     {StackElement::NE, NE, NE_C, NE_V},
    {StackElement::AND, AND, AND_C, AND_V}, {StackElement::OR, OR, OR_C, OR_V},
    {StackElement::ADD, ADD, ADD_C, ADD_V}, {StackElement::MULT, MULT, MULT_C, MULT_V},
};

/// The operations of `opcode`; null when it is not binary.
const BinaryCodes* binaryCodesOf(int opcode) {
  for (const BinaryCodes& codes : binaryCodes) {
    if (codes.opcode == opcode) return &codes;
  }
  return nullptr;
}

/// Fails as the program does when `value` lands on the stack infinite or NaN.
[[noreturn]] void rangeError(double value) {
  throw FunctionRangeException(std::isnan(value) ? "Evaluated to NaN" : "Evaluated to infinity");
}

/// `value`, once it is known to be finite.
double finiteValue(double value) {
  if (!std::isfinite(value)) rangeError(value);
  return value;
}

/// 1 / value as DIV computes it.
double reciprocal(double value) {
  if (value == 0.0) throw DivideByZeroException("divide by zero");
  return finiteValue(1.0 / value);
}

/// POW of u and v. A positive finite base passes every domain test, so only a failing or non-finite
/// case takes the function table's tested path, which then fails with its own text.
double power(double u, double v) {
  if (u > 0.0) {
    const double result = std::pow(u, v);
    if (std::isfinite(result)) return result;
  }
  return finiteValue(FunctionTable::evaluate(FunctionTable::POW, u, v, FunctionTable::STACK_MACHINE_RULES));
}

}  // namespace

struct StackMachine::Step {
  Code code = RETURN;
  int operand = 0;  ///< BRANCH: target step; _V: value index; TESTED: function index; UNKNOWN: opcode
  union {
    double constant;                 ///< PUSH_C, _C
    const StackElement* identifier;  ///< _V: the IDENTIFIER instruction, for its proxy and failures
    FunctionTable::Value function;   ///< UNTESTED_1, UNTESTED_2
  };
  Step() : constant(0.0) {}

  /// The identifier's value, as IDENTIFIER pushes it (and fails on it).
  double identifierValue(const double* values) const {
    return finiteValue(values != nullptr && operand >= 0 ? values[operand]
                                                         : identifier->identifierValue(values));
  }
};

StackMachine::StackMachine(StackElement* program, int count) : elements(program), elementCount(count) {
  checkProgram();
  translate();
}

StackMachine::StackMachine(const std::vector<StackElement>& code)
    : elements(new StackElement[code.size()]), elementCount(static_cast<int>(code.size())) {
  std::copy(code.begin(), code.end(), elements.get());
  checkProgram();
  translate();
}

StackMachine::~StackMachine() = default;
void StackMachine::checkProgram() const {
  // depths[i]: values on the stack before instruction i (-1 while no path reaches it); jumps only go
  // forward, so one pass in program order sees every way into an instruction before it.
  std::vector<int> depths(static_cast<std::size_t>(std::max(elementCount, 0)) + 1, -1);
  const auto refuse = [](int at, const std::string& why) {
    throw ExpressionException(TextFormat::format("StackMachine: instruction %d ", at) + why);
  };
  const auto arrive = [&](int at, int target, int depth) {
    int& known = depths[static_cast<std::size_t>(std::min(target, elementCount))];
    if (known >= 0 && known != depth) refuse(at, "joins another path at a different stack depth");
    known = depth;
  };
  depths[0] = 0;
  for (int i = 0; i < elementCount; ++i) {
    const int depth = depths[static_cast<std::size_t>(i)];
    const StackElement& element = elements[i];
    const int popped = valuesPopped(element.type);
    if (depth < 0 || popped < 0) continue;  // unreachable, or a path that fails here when run
    if (depth < popped) {
      refuse(i, "(" + std::string(StackElement::name(element.type)) + ") takes " + std::to_string(popped) +
                    " values but the program pushed " + std::to_string(depth));
    }
    if (element.type == StackElement::BZ) {
      if (element.branchOffset <= 0) refuse(i, "(BZ) needs a forward branch offset");
      arrive(i, i + element.branchOffset, depth);
      arrive(i, i + 1, depth - 1);
      continue;
    }
    const int after = depth - popped + 1;
    if (after > stackSize) refuse(i, "needs more than " + std::to_string(stackSize) + " values on the stack");
    arrive(i, i + 1, after);
  }
  const int end = depths.back();
  if (elementCount > 0 && end >= 0 && end != 1) {
    throw ExpressionException(
        TextFormat::format("StackMachine: the program leaves %d values instead of 1", end));
  }
}

void StackMachine::translate() {
  const int count = std::max(elementCount, 0);
  // A branch target must begin a step of its own; every other instruction may join the step before.
  std::vector<bool> isTarget(static_cast<std::size_t>(count) + 1, false);
  for (int i = 0; i < count; ++i) {
    if (elements[i].type == StackElement::BZ) {
      isTarget[static_cast<std::size_t>(std::clamp(i + elements[i].branchOffset, 0, count))] = true;
    }
  }
  std::vector<int> stepOf(static_cast<std::size_t>(count) + 1, 0);
  steps.clear();
  steps.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    const StackElement& element = elements[i];
    stepOf[static_cast<std::size_t>(i)] = static_cast<int>(steps.size());
    Step* last = steps.empty() || isTarget[static_cast<std::size_t>(i)] ? nullptr : &steps.back();
    const bool afterConstant = last != nullptr && last->code == PUSH_C && std::isfinite(last->constant);
    const bool afterIdentifier = last != nullptr && last->code == PUSH_V;
    const BinaryCodes* binary = binaryCodesOf(element.type);
    if (element.type == StackElement::SUB && afterConstant) {
      last->constant = -last->constant;
    } else if (element.type == StackElement::DIV && afterConstant && last->constant != 0.0 &&
               std::isfinite(1.0 / last->constant)) {
      last->constant = 1.0 / last->constant;
    } else if ((element.type == StackElement::SUB || element.type == StackElement::DIV) && afterIdentifier) {
      last->code = element.type == StackElement::SUB ? NEGATE_V : INVERT_V;
    } else if (element.type == StackElement::POW && afterConstant) {
      last->code = POWER_C;
    } else if (binary != nullptr && afterConstant) {
      last->code = binary->onConstant;
    } else if (binary != nullptr && afterIdentifier) {
      last->code = binary->onIdentifier;
    } else if (element.type == StackElement::ADD && last != nullptr &&
               (last->code == NEGATE || last->code == NEGATE_V)) {
      last->code = last->code == NEGATE ? SUBTRACT : SUBTRACT_V;
    } else if (element.type == StackElement::MULT && last != nullptr &&
               (last->code == INVERT || last->code == INVERT_V)) {
      last->code = last->code == INVERT ? DIVIDE : DIVIDE_V;
    } else {
      steps.emplace_back();
      Step& step = steps.back();
      switch (element.type) {
        case StackElement::BZ:
          step.code = BRANCH;
          step.operand = std::clamp(i + element.branchOffset, 0, count);  // a step index once all are made
          break;
        case StackElement::FLOAT:
          step.code = PUSH_C;
          step.constant = element.value;
          break;
        case StackElement::IDENTIFIER:
          step.code = PUSH_V;
          step.operand = element.vectorIndex;
          step.identifier = &element;
          break;
        case StackElement::SUB:
          step.code = NEGATE;
          break;
        case StackElement::DIV:
          step.code = INVERT;
          break;
        case StackElement::NOT:
          step.code = NOT;
          break;
        default:
          if (binary != nullptr) {
            step.code = binary->onStack;
          } else if (!isFunction(element.type)) {
            step.code = UNKNOWN;
            step.operand = element.type;
          } else {
            const int function = element.type - StackElement::EXP;
            step.function = FunctionTable::untestedValue(function, FunctionTable::STACK_MACHINE_RULES);
            step.code = function == FunctionTable::POW            ? POWER
                        : step.function == nullptr                ? TESTED
                        : FunctionTable::arguments(function) == 2 ? UNTESTED_2
                                                                  : UNTESTED_1;
            step.operand = function;
          }
      }
    }
  }
  stepOf[static_cast<std::size_t>(count)] = static_cast<int>(steps.size());
  steps.emplace_back();
  for (Step& step : steps) {
    if (step.code == BRANCH) step.operand = stepOf[static_cast<std::size_t>(step.operand)];
  }
}

double StackMachine::evaluate(double* values) const {
  if (elementCount < 1) return 0.0;
  // The top value stays in `top`; the values below it are stack[1] .. stack[depth - 1], and stack[0]
  // receives the empty stack's placeholder when the first value is pushed. A slot is always written
  // by a push before a pop reads it, so the array needs no clearing. Values that land on the stack
  // are tested as they arrive, so a pop brings back a tested value; results of comparisons and logic
  // are 0 or 1 and need no test.
  double stack[stackSize];
  double* below = stack;
  double top = 0.0;
  const auto push = [&](double value) {
    *below++ = top;
    top = value;
  };
  const auto pop = [&] { return *--below; };
  const Step* const first = steps.data();
  for (const Step* next = first;;) {
    const Step* const step = next++;
    switch (step->code) {
      case RETURN:
        return top;
      case BRANCH:
        if (top == 0.0) {
          next = first + step->operand;
        } else {
          top = pop();
        }
        break;
      case PUSH_C:
        push(finiteValue(step->constant));
        break;
      case PUSH_V:
        push(step->identifierValue(values));
        break;
      case NEGATE_V:
        push(-step->identifierValue(values));
        break;
      case INVERT_V:
        push(reciprocal(step->identifierValue(values)));
        break;
      case NEGATE:
        top = -top;
        break;
      case INVERT:
        top = reciprocal(top);
        break;
      case NOT:
        top = truth(top == 0.0);
        break;
      case LT:
        top = truth(pop() < top);
        break;
      case LT_C:
        top = truth(top < step->constant);
        break;
      case LT_V:
        top = truth(top < step->identifierValue(values));
        break;
      case GT:
        top = truth(pop() > top);
        break;
      case GT_C:
        top = truth(top > step->constant);
        break;
      case GT_V:
        top = truth(top > step->identifierValue(values));
        break;
      case LE:
        top = truth(pop() <= top);
        break;
      case LE_C:
        top = truth(top <= step->constant);
        break;
      case LE_V:
        top = truth(top <= step->identifierValue(values));
        break;
      case GE:
        top = truth(pop() >= top);
        break;
      case GE_C:
        top = truth(top >= step->constant);
        break;
      case GE_V:
        top = truth(top >= step->identifierValue(values));
        break;
      case EQ:
        top = truth(pop() == top);
        break;
      case EQ_C:
        top = truth(top == step->constant);
        break;
      case EQ_V:
        top = truth(top == step->identifierValue(values));
        break;
      case NE:
        top = truth(pop() != top);
        break;
      case NE_C:
        top = truth(top != step->constant);
        break;
      case NE_V:
        top = truth(top != step->identifierValue(values));
        break;
      case AND: {
        const double a = pop();
        top = truth(a != 0.0 && top != 0.0);
        break;
      }
      case AND_C:
        top = truth(top != 0.0 && step->constant != 0.0);
        break;
      case AND_V: {
        const double b = step->identifierValue(values);
        top = truth(top != 0.0 && b != 0.0);
        break;
      }
      case OR: {
        const double a = pop();
        top = truth(a != 0.0 || top != 0.0);
        break;
      }
      case OR_C:
        top = truth(top != 0.0 || step->constant != 0.0);
        break;
      case OR_V: {
        const double b = step->identifierValue(values);
        top = truth(top != 0.0 || b != 0.0);
        break;
      }
      case ADD:
        top = finiteValue(pop() + top);
        break;
      case ADD_C:
        top = finiteValue(top + step->constant);
        break;
      case ADD_V:
        top = finiteValue(top + step->identifierValue(values));
        break;
      case MULT:
        top = finiteValue(pop() * top);
        break;
      case MULT_C:
        top = finiteValue(top * step->constant);
        break;
      case MULT_V:
        top = finiteValue(top * step->identifierValue(values));
        break;
      case SUBTRACT:
        top = finiteValue(pop() + -top);
        break;
      case SUBTRACT_V:
        top = finiteValue(top + -step->identifierValue(values));
        break;
      case DIVIDE:
        top = reciprocal(top);
        top = finiteValue(pop() * top);
        break;
      case DIVIDE_V:
        top = finiteValue(top * reciprocal(step->identifierValue(values)));
        break;
      case UNTESTED_1:
        top = finiteValue(step->function(top, 0.0));
        break;
      case UNTESTED_2: {
        const double b = top;
        top = finiteValue(step->function(pop(), b));
        break;
      }
      case TESTED: {
        double a = top;
        double b = 0.0;
        if (FunctionTable::arguments(step->operand) == 2) {
          b = top;
          a = pop();
        }
        top = finiteValue(FunctionTable::evaluate(step->operand, a, b, FunctionTable::STACK_MACHINE_RULES));
        break;
      }
      case POWER: {
        const double v = top;
        top = power(pop(), v);
        break;
      }
      case POWER_C:
        top = power(top, step->constant);
        break;
      case UNKNOWN:
        throw Tavro::Exception(
            TextFormat::format("StackMachine: unknown stack element type %d", step->operand));
    }
  }
}

void StackMachine::showInstructions() const {
  for (int i = 0; i < elementCount; ++i) {
    const StackElement& element = elements[i];
    switch (element.type) {
      case StackElement::IDENTIFIER:
        std::cout << "PUSH var[" << element.vectorIndex << "]";
        break;
      case StackElement::FLOAT:
        std::cout << "PUSH " << element.value;
        break;
      case StackElement::BZ:
        std::cout << "BZ  " << element.branchOffset;
        break;
      default:
        std::cout << StackElement::name(element.type) << "()";
    }
    std::cout << std::endl;
  }
}
