// The model: symbol tables and their indexes, binding of the variables' expressions, advection,
// current solutions, kinds that are not recorded and point positions.
#include "Physiology.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Exception.h"
#include "ThrowsBeginning.h"

namespace {

using namespace moving_boundary;

/// A volume variable with initial 1, source 0 and, unless null, the given diffusion.
std::unique_ptr<VolumeVariable> volumeVariable(const char* name, const char* diffusion = "1") {
  // The rate is the constant 0, so a test that needs another source replaces it after the call. A
  // null diffusion leaves that slot unset, which is how a test reaches the refusal in
  // buildSymbolTable.
  auto v = std::make_unique<VolumeVariable>(name);
  v->setExpression(initialExpression, "1");
  v->setExpression(rateExpression, "0");
  if (diffusion != nullptr) v->setExpression(diffusionExpression, diffusion);
  return v;
}

/// The table's names by index, for the names a test may use.
std::vector<std::string> namesOf(const SimpleSymbolTable& table, size_t count) {
  // A position that no candidate name claims stays an empty string, so an unexpected symbol in the
  // table shows up as a mismatch in the caller's comparison.
  std::vector<std::string> names(count);
  for (const char* candidate : {"a", "b", "p", "x", "t", "y", "z", "normalX", "normalY", "normalZ"}) {
    const SimpleSymbolTableEntry* e = table.getLocalEntry(candidate);
    // The bound on the index keeps the write inside the vector when the table is larger than the
    // count the caller passed.
    if (e != nullptr && static_cast<size_t>(e->getIndex()) < count) names[e->getIndex()] = candidate;
  }
  return names;
}

TEST(Physiology, EmptyModelHasTheFixedSymbolsOnly) {
  Physiology model;
  // There is no table until buildSymbolTable has run, so a caller must build before it asks for
  // symbols or indexes.
  EXPECT_EQ(model.getVolumeSymbolTable(), nullptr);
  model.buildSymbolTable();
  // With no variables both tables share one layout: time at 0, three space coordinates from 1 and
  // three normal components from 4, seven symbols in all. The first variable index is 0 even
  // though no variable sits there.
  for (const SymbolIndexes& indexes : {model.getVolumeIndexes(), model.getPointIndexes()}) {
    EXPECT_EQ(indexes.timeIndex, 0);
    EXPECT_EQ(indexes.spaceIndex, 1);
    EXPECT_EQ(indexes.normalIndex, 4);
    EXPECT_EQ(indexes.firstVariableIndex, 0);
  }
  EXPECT_EQ(model.getVolumeSymbolTableSize(), 7u);
  EXPECT_EQ(namesOf(*model.getVolumeSymbolTable(), 7),
            (std::vector<std::string>{"t", "x", "y", "z", "normalX", "normalY", "normalZ"}));
}

TEST(Physiology, VariablesComeFirstInOrderOfAddition) {
  Physiology model;
  model.addVariable(volumeVariable("a"));
  // The point variable is added between the two volume variables to show that it takes no index in
  // their table: b still gets 1, directly after a.
  model.addVariable(std::make_unique<PointVariable>("p"));
  model.getPointVariable(0).setExpression(initialExpression, "0");
  model.getPointVariable(0).setExpression(rateExpression, "p");
  model.addVariable(volumeVariable("b"));
  model.buildSymbolTable();
  EXPECT_EQ(namesOf(*model.getVolumeSymbolTable(), 9),
            (std::vector<std::string>{"a", "b", "t", "x", "y", "z", "normalX", "normalY", "normalZ"}));
  const SymbolIndexes& v = model.getVolumeIndexes();
  // Two volume variables push the fixed symbols up by two, giving time 2, space 3 to 5 and normal
  // 6 to 8. The point table counts only its own single variable, so its time index is 1.
  EXPECT_EQ(v.timeIndex, 2);
  EXPECT_EQ(v.spaceIndex, 3);
  EXPECT_EQ(v.normalIndex, 6);
  EXPECT_EQ(v.firstVariableIndex, 0);
  EXPECT_EQ(model.getPointIndexes().timeIndex, 1);
  EXPECT_EQ(model.getPointSymbolTable()->getLocalEntry("p")->getIndex(), 0);
}

TEST(Physiology, VariableNamedXShadowsTheFixedSymbol) {
  Physiology model;
  auto x = volumeVariable("x");
  x->setExpression(rateExpression, "x*10");
  model.addVariable(std::move(x));
  model.buildSymbolTable();
  // The variable does not replace the coordinate of the same name: both keep a slot, making 1 + 7
  // = 8, but a lookup by name finds the variable at 0.
  EXPECT_EQ(model.getVolumeSymbolTableSize(), 8u);
  EXPECT_EQ(model.getVolumeSymbolTable()->getLocalEntry("x")->getIndex(), 0);
  EXPECT_EQ(model.getVolumeIndexes().spaceIndex, 2);
  // Slot 0 holds the variable and slot 2 the space coordinate. The rate x*10 gives 30 from the 3
  // in slot 0; binding to the coordinate would give -70.
  double values[8] = {3, 0, -7, 0, 0, 0, 0, 0};
  EXPECT_EQ(model.getVolumeVariable(0).evaluateExpression(rateExpression, values), 30);
}

TEST(Physiology, VolumeVariableNeedsADiffusionExpression) {
  Physiology model;
  model.addVariable(volumeVariable("a", nullptr));
  EXPECT_TRUE(throwsBeginning<std::runtime_error>(
      [&] { model.buildSymbolTable(); },
      "Expression for Diffusion is null  at ZERororu/Solver/src/Variable:"));
  // A point variable has no diffusion requirement, so initial and rate expressions are enough for
  // the build to succeed.
  Physiology points;
  auto p = std::make_unique<PointVariable>("p");
  p->setExpression(initialExpression, "0");
  p->setExpression(rateExpression, "1");
  points.addVariable(std::move(p));
  EXPECT_NO_THROW(points.buildSymbolTable());
}

TEST(Physiology, RequiredSlotsAreCheckedOnUse) {
  VolumeVariable v("a");
  const struct {
    ExpressionIndex slot;
    const char* text;
  } rows[] = {{initialExpression, "Initial"},
              {rateExpression, "Rate"},
              {diffusionExpression, "Diffusion"},
              {velocityXExpression, "VelocityX"},
              {velocityYExpression, "VelocityY"}};
  // Nothing has been set on the variable, so both ways of reading a slot must report the missing
  // expression by its name. The null values array is never a valid input to an expression that
  // exists.
  for (const auto& row : rows) {
    const std::string prefix =
        std::string("Expression for ") + row.text + " is null  at ZERororu/Solver/src/Variable:";
    EXPECT_TRUE(
        throwsBeginning<std::runtime_error>([&] { v.evaluateExpression(row.slot, nullptr); }, prefix));
    EXPECT_TRUE(throwsBeginning<std::runtime_error>([&] { v.getExpressionConstantValue(row.slot); }, prefix));
  }
  v.setExpression(rateExpression, "a+1");
  // An expression that depends on a symbol has no constant value, and this failure is thrown as a
  // plain std::string, so a handler for std::exception would not catch it.
  EXPECT_THROW(v.getExpressionConstantValue(rateExpression), std::string);
}

TEST(Physiology, AdvectionNeedsAVelocityOtherThanTheConstantZero) {
  const struct {
    const char* x;
    const char* y;
    bool advected;
  } rows[] = {{nullptr, nullptr, false}, {"0", nullptr, false},  {"0", "0", false}, {"0.5", nullptr, true},
              {nullptr, "0.5", true},    {"0*x", nullptr, true}, {"0", "t", true},  {"-1", "0", true}};
  for (const auto& row : rows) {
    Physiology model;
    Variable* v = model.addVariable(volumeVariable("a"));
    if (row.x != nullptr) v->setExpression(velocityXExpression, row.x);
    if (row.y != nullptr) v->setExpression(velocityYExpression, row.y);
    model.buildSymbolTable();
    EXPECT_EQ(v->isAdvected(), row.advected) << (row.x ? row.x : "-") << ' ' << (row.y ? row.y : "-");
  }
}

TEST(Physiology, NonZeroAndConstantSlots) {
  VolumeVariable v("a");
  // An unset slot answers false to both questions, without the exception that evaluating it would
  // raise.
  EXPECT_FALSE(v.isExpressionNonZero(rateExpression));
  EXPECT_FALSE(v.isExpressionConstant(rateExpression));
  const struct {
    const char* text;
    bool nonZero;
    bool constant;
  } rows[] = {
      {"0", false, true}, {"1", true, true}, {"2-2", false, true}, {"a", true, false}, {"0*a", true, false}};
  for (const auto& row : rows) {
    v.setExpression(rateExpression, row.text);
    EXPECT_EQ(v.isExpressionNonZero(rateExpression), row.nonZero) << row.text;
    EXPECT_EQ(v.isExpressionConstant(rateExpression), row.constant) << row.text;
  }
  v.initExpressions();
  EXPECT_EQ(v.getExpression(rateExpression), nullptr);
}

TEST(Physiology, CurrentSolutionOnlyForPointVariables) {
  VolumeVariable v("a");
  EXPECT_EQ(v.getCurrSolSize(), 0);
  const std::string prefix = "currSol for Variable a is not allocated.  at ZERororu/Solver/src/Variable:";
  // A volume variable has no current solution storage, so even index 0 is refused, with a
  // runtime_error that names the variable.
  EXPECT_TRUE(throwsBeginning<std::runtime_error>([&] { v.getCurrSol(); }, prefix));
  EXPECT_TRUE(throwsBeginning<std::runtime_error>([&] { v.getCurrSol(0); }, prefix));
  EXPECT_TRUE(throwsBeginning<std::runtime_error>([&] { v.setCurrSol(0, 1); }, prefix));
  PointVariable p("p");
  ASSERT_EQ(p.getCurrSolSize(), 1);
  p.setCurrSol(0, 3.5);
  EXPECT_EQ(p.getCurrSol(0), 3.5);
  EXPECT_EQ(p.getCurrSol()[0], 3.5);
  // A point variable holds exactly one value, so -1 and 1 are the nearest indexes on either side
  // of the only valid one. They raise out_of_range, unlike the missing storage above.
  for (int i : {-1, 1}) {
    EXPECT_THROW(p.getCurrSol(i), std::out_of_range) << i;
    EXPECT_THROW(p.setCurrSol(i, 0), std::out_of_range) << i;
  }
}

TEST(Physiology, UnknownKindsAreNotRecorded) {
  struct Odd : Variable {
    Odd() : Variable("odd") {}
    int getType() const override { return 5; }
  };
  struct OddPlace : Subdomain {
    OddPlace() : Subdomain("odd", nullptr) {}
    int getType() const override { return 7; }
  };
  Physiology model;
  // Ownership has already moved into the call, so on a null result the caller has no object left
  // to use.
  EXPECT_EQ(model.addVariable(std::make_unique<Odd>()), nullptr);
  EXPECT_EQ(model.addSubdomain(std::make_unique<OddPlace>()), nullptr);
  EXPECT_EQ(model.getNumVolumeVariables() + model.getNumPointVariables(), 0u);
  EXPECT_EQ(model.getNumVolumeSubdomains() + model.getNumPointSubdomains(), 0u);
}

TEST(Physiology, PointSubdomainPositionFollowsItsExpressions) {
  Physiology model;
  // The position expressions name p before that variable is added to the model. This works because
  // names are resolved only in buildSymbolTable, which must therefore follow all additions.
  Subdomain* place = model.addSubdomain(std::make_unique<PointSubdomain>("pt", &model, "1+t", "p*2"));
  Variable* p = model.addVariable(std::make_unique<PointVariable>("p"));
  p->setExpression(initialExpression, "0");
  p->setExpression(rateExpression, "1");
  place->addVariable(p);
  model.buildSymbolTable();
  PointSubdomain& point = model.getPointSubdomain(0);
  // The subdomain lists the very object that the model returned, compared by address, not a copy
  // of it.
  EXPECT_EQ(point.getVariables(), std::vector<Variable*>{p});
  // The layout is p at 0 and t at 1, so p = 4 and t = 0.5. The position becomes x = 1 + 0.5 = 1.5
  // and y = 4 * 2 = 8.
  double values[8] = {4, 0.5, 0, 0, 0, 0, 0, 0};
  point.updatePosition(values);
  EXPECT_EQ(point.getXPosition(), 1.5);
  EXPECT_EQ(point.getYPosition(), 8);
}

TEST(Physiology, VolumeExpressionNamingAPointVariableFailsToBind) {
  Physiology model;
  auto a = volumeVariable("a");
  a->setExpression(rateExpression, "p");
  model.addVariable(std::move(a));
  auto p = std::make_unique<PointVariable>("p");
  p->setExpression(initialExpression, "0");
  p->setExpression(rateExpression, "0");
  model.addVariable(std::move(p));
  // The model does contain p, but only in the point table. Volume expressions bind against the
  // volume table alone, so the name is unknown there and the build fails.
  EXPECT_THROW(model.buildSymbolTable(), ExpressionBindingException);
}

}  // namespace
