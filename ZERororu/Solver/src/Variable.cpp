/*
 * Holds a named variable's optional expressions, one slot per ExpressionIndex, and optionally an
 * array of its current solution values. Expressions are set from text, then bound to a symbol
 * table, which also decides whether the variable is advected; evaluation comes after that. Reading
 * a missing expression or an unallocated or out-of-range solution value throws.
 */
#include "Variable.h"

#include <stdexcept>

#include "sourceposition.h"

namespace moving_boundary {

namespace {

/// The project path the variable's fixed failure positions name.
const char* const variableSource = "ZERororu/Solver/src/Variable";

}  // namespace

const std::array<std::string_view, numberExpressions> ExpressionDescription = {"Initial", "Rate", "Diffusion",
                                                                               "VelocityX", "VelocityY"};

Variable::Variable(const std::string& name)
    : name_(name), advected_(false), expressions_(), currSolSize_(0) {}

// The array is allocated without initial values, so an element must be set before it is read.
Variable::Variable(const std::string& name, int n)
    : name_(name), advected_(false), expressions_(), currSolSize_(n), currSol_(new double[n]) {}

Variable::~Variable() = default;

void Variable::initExpressions() {
  for (std::unique_ptr<SExpression>& e : expressions_) e.reset();
}

// Replaces any earlier expression in the slot. The new one starts unbound, so bindExpressions has
// to run again before it is evaluated.
void Variable::setExpression(ExpressionIndex index, const std::string& text) {
  expressions_[index] = std::make_unique<SExpression>(text);
}

void Variable::forbidNullExpression(ExpressionIndex index) const {
  if (expressions_[index] == nullptr) {
    tavro_util::throwAt<std::runtime_error>(
        "Expression for " + std::string(ExpressionDescription[index]) + " is null ", variableSource, 82);
  }
}

// The required expressions are checked before any is bound, so a missing one leaves all bindings
// as they were. Diffusion is required just for type 1, and empty velocity slots are skipped.
void Variable::bindExpressions(const SymbolTable* table) {
  forbidNullExpression(initialExpression);
  forbidNullExpression(rateExpression);
  if (getType() == 1) forbidNullExpression(diffusionExpression);
  for (int slot = 0; slot < numberExpressions; slot++) {
    SExpression* e = expressions_[slot].get();
    if (e == nullptr) continue;
    e->bindExpression(table);
    // A velocity that is not the constant 0 advects; folding is syntactic, so 0*x advects too.
    const bool velocity = slot == velocityXExpression || slot == velocityYExpression;
    if (velocity && !advected_) advected_ = !e->isConstantCached() || !(e->constantValue() == 0);
  }
}

bool Variable::isExpressionConstant(ExpressionIndex index) const {
  return expressions_[index] != nullptr && expressions_[index]->isConstantCached();
}

bool Variable::isExpressionNonZero(ExpressionIndex index) const {
  const SExpression* e = expressions_[index].get();
  if (e == nullptr) return false;
  // An expression that is not constant counts as non-zero without being evaluated, and so does a
  // constant NaN, because it does not compare equal to 0.
  return !e->isConstantCached() || !(e->constantValue() == 0);
}

double Variable::evaluateExpression(ExpressionIndex index, double* values) const {
  forbidNullExpression(index);
  return expressions_[index]->evaluate(values);
}

double Variable::getExpressionConstantValue(ExpressionIndex index) const {
  forbidNullExpression(index);
  return expressions_[index]->constantValue();
}

void Variable::requireCurrSol(int line) const {
  if (currSol_ == nullptr) {
    tavro_util::throwAt<std::runtime_error>("currSol for Variable " + name_ + " is not allocated. ",
                                            variableSource, line);
  }
}

void Variable::checkCurrSol(int i, int line) const {
  // Comes before the range test so that a variable built without an array is reported as
  // unallocated, not as having a bad index. With 5 values, indexes 0 to 4 pass.
  requireCurrSol(line);
  if (i < 0 || i >= currSolSize_) {
    THROW_WITH_POSITION(std::out_of_range, "currSol index " << i << " of Variable " << name_
                                                            << " outside 0 - " << currSolSize_ - 1);
  }
}

void Variable::setCurrSol(int i, double value) {
  checkCurrSol(i, 114);
  currSol_[i] = value;
}

double Variable::getCurrSol(int i) const {
  checkCurrSol(i, 123);
  return currSol_[i];
}

// The variable keeps ownership: callers must not delete the pointer, nor use it after the variable
// is gone. Access through it has no range check.
double* Variable::getCurrSol() {
  requireCurrSol(132);
  return currSol_.get();
}

}  // namespace moving_boundary
