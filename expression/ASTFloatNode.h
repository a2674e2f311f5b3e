#ifndef TAVRO_EXPRESSION_ASTFLOATNODE_H
#define TAVRO_EXPRESSION_ASTFLOATNODE_H

#include "Node.h"

/// A numeric constant; never NaN.
class ASTFloatNode : public Node {
 public:
  /// A constant `v`; throws RuntimeException "cannot set float node to NaN" for a NaN.
  explicit ASTFloatNode(double v);
  /// A constant 0 of node kind `kind`; the parser sets the value from the literal afterwards.
  explicit ASTFloatNode(int kind);

  double getValue() const { return value; }
  /// Replaces the value; throws RuntimeException "cannot set float node to NaN" for a NaN.
  void setValue(double v);

  Node* copyTree() override;
  /// One FLOAT instruction.
  void getStackElements(std::vector<StackElement>& code) override;
  /// The value, in every mode.
  double evaluate(int mode, double* values) override;
  /// "0.0" for either zero, otherwise the value at "%.20lg", in every language.
  std::string infixString(int language, NameScope* scope) override;
  /// Same class and an equal value.
  bool equals(Node* other) override;

 private:
  double value = 0.0;  ///< the constant
};

#endif
