#ifndef TAVRO_EXPRESSION_ASTMULTNODE_H
#define TAVRO_EXPRESSION_ASTMULTNODE_H

#include "Node.h"

/// A product of two or more factors; a divisor is an ASTInvertTermNode. Boolean factors act as
/// conditions: when one is false the product is 0 and, compiled, the remaining factors are skipped.
class ASTMultNode : public Node {
 public:
  ASTMultNode();
  explicit ASTMultNode(int kind);

  Node* copyTree() override;
  /// The conditions, each but a last factor followed by a BZ to the end of the product; then the
  /// numeric factors joined by MULT.
  void getStackElements(std::vector<StackElement>& code) override;
  /// 0.0 when a condition is 0, else the product of all factors; outside EVALUATE_VECTOR failing
  /// factors are deferred and a zero product drops their errors.
  double evaluate(int mode, double* values) override;
  /// "(a / b * c)"; with both boolean and numeric factors a conditional in LANGUAGE_C and an if() in
  /// LANGUAGE_VISIT.
  std::string infixString(int language, NameScope* scope) override;
  /// True when every factor is boolean.
  bool isBoolean() override;
};

#endif
