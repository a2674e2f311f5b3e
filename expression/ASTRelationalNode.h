#ifndef TAVRO_EXPRESSION_ASTRELATIONALNODE_H
#define TAVRO_EXPRESSION_ASTRELATIONALNODE_H

#include "Node.h"

/// Relational operation codes of ASTRelationalNode.
constexpr int RELOP_NONE = 0;
constexpr int RELOP_LT = 1;
constexpr int RELOP_GT = 2;
constexpr int RELOP_LE = 3;
constexpr int RELOP_GE = 4;
constexpr int RELOP_EQ = 5;
constexpr int RELOP_NE = 6;

/// An exact comparison of two operands: 1.0 when it holds, else 0.0 (with a NaN operand only "!="
/// holds). Operand failures pass through unchanged.
class ASTRelationalNode : public Node {
 public:
  ASTRelationalNode();
  explicit ASTRelationalNode(int kind);

  /// Selects the comparison from its operator token ("<", ">", "<=", ">=", "==", "!="); throws
  /// RuntimeException for any other token and keeps the previous one.
  void setOperationFromToken(const std::string& token);
  int getOperation() const { return operation; }

  Node* copyTree() override;
  /// Left operand, right operand, the comparison's opcode.
  void getStackElements(std::vector<StackElement>& code) override;
  /// Throws ExpressionException without exactly two children or without an operation.
  double evaluate(int mode, double* values) override;
  /// "(a op b)" with the operator as written; "lt(a,b)" and the like in LANGUAGE_VISIT.
  std::string infixString(int language, NameScope* scope) override;
  /// True.
  bool isBoolean() override;
  /// Same class, equal children, the same operation and operator text.
  bool equals(Node* other) override;

 private:
  int operation = RELOP_NONE;     ///< the comparison code
  std::string opString = "????";  ///< the operator token as written
};

#endif
