#ifndef TAVRO_VARIABLE_H
#define TAVRO_VARIABLE_H
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "SExpression.h"

class SymbolTable;

namespace moving_boundary {

/// The five expression slots of a variable.
enum ExpressionIndex {
  initialExpression = 0,
  rateExpression = 1,
  diffusionExpression = 2,
  velocityXExpression = 3,
  velocityYExpression = 4
};
/// Number of expression slots.
constexpr int numberExpressions = 5;

/// The slots' names for messages: "Initial", "Rate", "Diffusion", "VelocityX", "VelocityY".
extern const std::array<std::string_view, numberExpressions> ExpressionDescription;

/// A species of the model: its name, its five expressions and, for point variables, its current
/// solution. The variable owns its expressions and its solution array.
class Variable {
 public:
  virtual ~Variable();
  /// 1 for a volume variable, 10 for a point variable.
  virtual int getType() const = 0;

  const std::string& getName() const { return name_; }
  /// Whether an advection velocity is present and not the constant 0 (set by bindExpressions).
  bool isAdvected() const { return advected_; }

  /// Empties all five slots.
  void initExpressions();
  /// Parses `text` into the slot (a constant text is evaluated now), replacing what was there.
  void setExpression(ExpressionIndex index, const std::string& text);
  /// The slot's expression, or null.
  const SExpression* getExpression(ExpressionIndex index) const { return expressions_[index].get(); }
  /// Requires initial, rate and (for volume variables) diffusion, binds every present expression to
  /// `table` and decides advection from the velocity slots.
  void bindExpressions(const SymbolTable* table);
  /// std::runtime_error "Expression for <slot> is null " when the slot is empty.
  void forbidNullExpression(ExpressionIndex index) const;
  /// Whether the slot holds a folded constant (false for an empty slot).
  bool isExpressionConstant(ExpressionIndex index) const;
  /// False for an empty slot or the constant 0; true for any other constant (NaN too) and any
  /// non-constant expression.
  bool isExpressionNonZero(ExpressionIndex index) const;
  /// The slot's value over `values` (indexed like the bound table).
  double evaluateExpression(ExpressionIndex index, double* values) const;
  /// The slot's folded constant; a non-constant expression throws the expression's string.
  double getExpressionConstantValue(ExpressionIndex index) const;

  /// Writes element i of the current solution; std::runtime_error without one, std::out_of_range for
  /// i outside 0 to getCurrSolSize() - 1.
  void setCurrSol(int i, double value);
  /// Element i of the current solution, checked as setCurrSol.
  double getCurrSol(int i) const;
  /// The whole current solution; std::runtime_error without one.
  double* getCurrSol();
  /// Length of the current solution, 0 without one.
  int getCurrSolSize() const { return currSolSize_; }

 protected:
  /// No current solution.
  explicit Variable(const std::string& name);
  /// A current solution of n unset doubles.
  Variable(const std::string& name, int n);

 private:
  /// std::runtime_error "currSol for Variable <name> is not allocated. " without a solution array; its
  /// position names `line` of the variable's source, fixed per operation.
  void requireCurrSol(int line) const;
  /// Requires a solution array (as requireCurrSol) holding element i (std::out_of_range otherwise).
  void checkCurrSol(int i, int line) const;

  std::string name_;                                                         ///< species name
  bool advected_;                                                            ///< never cleared once set
  std::array<std::unique_ptr<SExpression>, numberExpressions> expressions_;  ///< owned, may be empty
  int currSolSize_;                                                          ///< length of currSol_
  std::unique_ptr<double[]> currSol_;                                        ///< point variables only
};

/// A concentration diffused and advected on the mesh.
class VolumeVariable : public Variable {
 public:
  explicit VolumeVariable(const std::string& name) : Variable(name) {}
  int getType() const override { return 1; }
};

/// A single value integrated at a point subdomain; one solution element.
class PointVariable : public Variable {
 public:
  explicit PointVariable(const std::string& name) : Variable(name, 1) {}
  int getType() const override { return 10; }
};

}  // namespace moving_boundary

#endif
