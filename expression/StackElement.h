#ifndef TAVRO_EXPRESSION_STACKELEMENT_H
#define TAVRO_EXPRESSION_STACKELEMENT_H

#include <string>

#include "ValueProxy.h"

/// One instruction of the stack machine: an opcode and the operand fields its opcode uses; the
/// fields it does not use are zero or null. Instructions are plain fixed-size records.
struct StackElement {
  /// Opcodes. "a" is the value below the top, "b" the top; truth values are 1.0 and 0.0.
  enum Opcode {
    UNKNOWN = 0,      ///< never valid
    BZ = 1,           ///< top zero: keep it and jump by branchOffset; else pop it
    LT = 2,           ///< a < b
    GT = 3,           ///< a > b
    LE = 4,           ///< a <= b
    GE = 5,           ///< a >= b
    EQ = 6,           ///< a == b
    NE = 7,           ///< a != b
    AND = 8,          ///< a and b both non-zero
    OR = 9,           ///< a or b non-zero
    NOT = 10,         ///< 1 when the top is zero, else 0
    ADD = 11,         ///< a + b
    SUB = 12,         ///< negates the top
    MULT = 13,        ///< a * b
    DIV = 14,         ///< replaces the top by its reciprocal
    FLOAT = 15,       ///< pushes value
    IDENTIFIER = 16,  ///< pushes the value array's element vectorIndex, or the proxy's value
    EXP = 17,         ///< first of the 36 functions: opcode = EXP + function index
    POW = 20,         ///< the two-argument power function
    J1 = 52,          ///< last function opcode
  };

  int type = UNKNOWN;                ///< opcode
  int branchOffset = 0;              ///< BZ: distance from this instruction to the jump target
  double value = 0.0;                ///< FLOAT: the constant
  int vectorIndex = 0;               ///< IDENTIFIER: position in the caller's value array
  ValueProxy* valueProxy = nullptr;  ///< IDENTIFIER: value source without an array; borrowed
  /// IDENTIFIER: the symbol's name for error texts; borrowed from the symbol-table entry, which
  /// outlives every program compiled from an expression bound to it.
  const std::string* symbolName = nullptr;

  /// An instruction of `opcode` with no operand.
  static StackElement operation(int opcode);
  /// A BZ jumping `offset` instructions ahead.
  static StackElement branch(int offset);
  /// A FLOAT pushing `constant`.
  static StackElement constant(double constant);
  /// An IDENTIFIER reading position `index` of the value array, or `proxy` without an array.
  static StackElement identifier(int index, ValueProxy* proxy, const std::string* name);

  /// IDENTIFIER: values[vectorIndex] when `values` is given, else the proxy's value. Throws
  /// ExpressionBindingException when an array is given and the index is negative, and
  /// ExpressionException "Value proxy not found for indentifier '...'" without an array and a proxy.
  double identifierValue(const double* values) const {
    if (values != nullptr) {
      if (vectorIndex >= 0) return values[vectorIndex];
    } else if (valueProxy != nullptr) {
      return valueProxy->getValue();
    }
    throwMissingValue(values);
  }

  /// The name of `opcode` as listings print it ("ADD", "TAN2", "unknown"); J1 and opcodes outside
  /// 0 to 52 are not in the name table and get "J1" and "unknown".
  static const char* name(int opcode);

 private:
  /// Throws the failure of identifierValue.
  [[noreturn]] void throwMissingValue(const double* values) const;
};

/// Stack-machine opcode of each relational operation code 0 to 6 of ASTRelationalNode (0 for none).
extern const int StackMachine_RelationalLookupTable[7];

/// Names of opcodes 0 to 51 (J1, 52, has none).
extern const char* const StackMachine_NameLookupTable[52];

#endif
