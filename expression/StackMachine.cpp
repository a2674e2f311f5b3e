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

}  // namespace

StackMachine::StackMachine(StackElement* program, int count) : elements(program), elementCount(count) {
  checkProgram();
}

StackMachine::StackMachine(const std::vector<StackElement>& code)
    : elements(new StackElement[code.size()]), elementCount(static_cast<int>(code.size())) {
  std::copy(code.begin(), code.end(), elements.get());
  checkProgram();
}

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

double StackMachine::evaluate(double* values) const {
  if (elementCount < 1) return 0.0;
  // The top value stays in `top`; the values below it are below[1] .. below[depth - 1], and below[0]
  // receives the empty stack's placeholder when the first value is pushed. A slot is always written
  // by a push before a pop reads it, so the array needs no clearing.
  double below[stackSize];
  double top = 0.0;
  int depth = 0;
  const auto push = [&](double value) {
    below[depth++] = top;
    top = value;
  };
  const auto pop = [&] { return below[--depth]; };
  int i = 0;
  while (i < elementCount) {
    const StackElement& element = elements[i];
    switch (element.type) {
      case StackElement::BZ:
        if (top == 0.0) {
          i += element.branchOffset;
          continue;
        }
        top = pop();
        break;
      case StackElement::LT:
        top = truth(pop() < top);
        break;
      case StackElement::GT:
        top = truth(pop() > top);
        break;
      case StackElement::LE:
        top = truth(pop() <= top);
        break;
      case StackElement::GE:
        top = truth(pop() >= top);
        break;
      case StackElement::EQ:
        top = truth(pop() == top);
        break;
      case StackElement::NE:
        top = truth(pop() != top);
        break;
      case StackElement::AND: {
        const double a = pop();
        top = truth(a != 0.0 && top != 0.0);
        break;
      }
      case StackElement::OR: {
        const double a = pop();
        top = truth(a != 0.0 || top != 0.0);
        break;
      }
      case StackElement::NOT:
        top = truth(top == 0.0);
        break;
      case StackElement::ADD:
        top = pop() + top;
        break;
      case StackElement::SUB:
        top = -top;
        break;
      case StackElement::MULT:
        top = pop() * top;
        break;
      case StackElement::DIV:
        if (top == 0.0) throw DivideByZeroException("divide by zero");
        top = 1.0 / top;
        break;
      case StackElement::FLOAT:
        push(element.value);
        break;
      case StackElement::IDENTIFIER:
        push(element.identifierValue(values));
        break;
      default: {
        if (!isFunction(element.type)) {
          throw Tavro::Exception(
              TextFormat::format("StackMachine: unknown stack element type %d", element.type));
        }
        const int function = element.type - StackElement::EXP;
        double a = top;
        double b = 0.0;
        if (FunctionTable::arguments(function) == 2) {
          b = top;
          a = pop();
        }
        top = FunctionTable::evaluate(function, a, b, FunctionTable::STACK_MACHINE_RULES);
      }
    }
    if (depth > 0 && !std::isfinite(top)) {
      throw FunctionRangeException(std::isnan(top) ? "Evaluated to NaN" : "Evaluated to infinity");
    }
    ++i;
  }
  return top;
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
