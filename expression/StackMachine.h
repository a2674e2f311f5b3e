#ifndef TAVRO_EXPRESSION_STACKMACHINE_H
#define TAVRO_EXPRESSION_STACKMACHINE_H

#include <memory>
#include <vector>

#include "StackElement.h"

/// Runs a compiled postfix program over a caller's value array (or, without one, through the
/// identifiers' value proxies). The program is checked once when the machine is built: every path
/// through it stays within the fixed value stack, never pops a value it did not push, meets other
/// paths at the same depth and ends with exactly one value. Evaluation allocates nothing unless it
/// fails; the machine keeps no evaluation state. Once checked, the program is also translated into a
/// denser internal form that evaluate runs: each push of a constant or an identifier joins the
/// operation that consumes it, constant negations and reciprocals are folded, and functions without
/// a domain test are called directly. The translation keeps every value, test and failure in the
/// program's order.
class StackMachine {
 public:
  /// Values the stack holds at once.
  static constexpr int stackSize = 20;

  /// Takes ownership of `elements`, an array of `count` instructions made with new[], also when the
  /// program is refused: ExpressionException for a program the checks above reject.
  StackMachine(StackElement* elements, int count);
  /// A machine over a copy of `code`; refused as above.
  explicit StackMachine(const std::vector<StackElement>& code);
  ~StackMachine();

  /// The program's value (0.0 for an empty program). FunctionDomainException and
  /// DivideByZeroException for arguments outside a function's domain, FunctionRangeException as soon
  /// as an infinite or NaN value lands on the stack, Tavro::Exception for an opcode it does not know.
  double evaluate(double* values) const;
  /// Prints the program, one instruction a line, on standard output.
  void showInstructions() const;

  int getElementCount() const { return elementCount; }
  const StackElement* getElements() const { return elements.get(); }

 private:
  /// Refuses, with ExpressionException, a program that does not pass the checks of the class comment.
  void checkProgram() const;
  /// Fills `steps` from the checked program.
  void translate();

  /// One operation of the internal form (defined with evaluate).
  struct Step;

  std::unique_ptr<StackElement[]> elements;  ///< the program, owned
  int elementCount;                          ///< number of instructions
  std::vector<Step> steps;                   ///< the program as evaluate runs it, ended by a return
};

#endif
