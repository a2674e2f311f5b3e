// The explicit diffusion-advection pass: each node's coefficients, the new concentration from the
// values the reaction left, the write-back in storage order, dropped and refused results, diagnostics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "ExplicitSolver.h"
#include "NodeStepSupport.h"
#include "ThrowsBeginning.h"

namespace node_test {
namespace {

using moving_boundary::ExplicitSolver;

class ExplicitSolverTest : public NodeStepTest {
 protected:
  /// 3 x 3 mesh, volume 4, diffusion 2 (species a; b diffuses 3); the centre inside with concentration
  /// `own` (reacted with source 0), the ring outside with the concentrations left, right, below, above.
  Node& reactedCentre(double own, std::array<double, 4> around) {
    // Nodes lie 10 apart, so the edge length and the distance to a neighbour are both 10 and
    // cancel in the coefficients: D / V is 0.5 for species a and 0.75 for b.
    TestNodeMesh& m = build(3, 3, {{"a", "0", "2"}, {"b", "0", "3"}}, 4.0);
    for (Node& n : m.mesh) n.setState(State::outStable);
    Node& c = m.node(1, 1);
    c.setState(State::inStable);
    Access::setLastVolume(c, 4);
    // With volume 4, a concentration of 1 means an amount of 4, the figure later tests compare
    // with.
    c.setConcentration(0, own);
    c.setConcentration(1, own);
    Node* ring[] = {&m.node(0, 1), &m.node(2, 1), &m.node(1, 0), &m.node(1, 2)};
    for (size_t k = 0; k < 4; k++) {
      // Written straight into the storage of the outside nodes, so no amounts are set for them.
      Access::concentrations(*ring[k])[0] = around[k];
      Access::concentrations(*ring[k])[1] = around[k];
    }
    // The reaction comes last because the diffusion pass starts from the values it leaves. With
    // source 0 the concentration stays at `own`, which keeps the expected results simple.
    c.react(0, 0.1);
    return c;
  }
  /// Output of one species pass over the mesh.
  std::string pass(ExplicitSolver& solver, unsigned species, double dt = 0.1) {
    ::testing::internal::CaptureStdout();
    // The order is fixed: choose step and species, let each node put its result into the solver,
    // then solve to write the results back. Nodes thus compute from old neighbour values, whatever
    // order they are visited in.
    solver.setStepAndSpecies(dt, species);
    for (Node& n : mesh_->mesh) n.diffuseAdvect(solver, species);
    solver.solve();
    return ::testing::internal::GetCapturedStdout();
  }
};

// In a flat field inflow and outflow cancel: 1 + 0.1 * 4 * 0.5 * 1 - 0.1 * 2 * 1 = 1. The log
// lines expose the single terms, which the unchanged result alone could not.
TEST_F(ExplicitSolverTest, FourNeighboursGiveEqualTermsAndKeepAFlatField) {
  Node& c = reactedCentre(1, {1, 1, 1, 1});
  ExplicitSolver solver(mesh_->mesh);
  tavro_util::Logger::instance.set(tavro_util::Logger::info);
  const std::string out = pass(solver, 0);
  // D e / (d V) = 2 * 10 / (10 * 4) for every neighbour, running own sum 0.5, 1, 1.5, 2.
  for (const char* line :
       {"[1,1] inDiffAdvDone da with [0,1] outStable diff constant 2 edgeLength 10 dist to 10 "
        "Ds / d 2 half flux 0 jC 0.5 our volume 4 iTerm 0.5 iC 0.5\n",
        "[1,1] inDiffAdvDone da with [1,2] outStable diff constant 2 edgeLength 10 dist to 10 "
        "Ds / d 2 half flux 0 jC 0.5 our volume 4 iTerm 0.5 iC 2\n",
        "[1,1] inDiffAdvDone timeStep 0.1\n", "[1,1] inDiffAdvDone adjust 1\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
  EXPECT_DOUBLE_EQ(c.getConcentrations()[0], 1);
  EXPECT_DOUBLE_EQ(c.getTransMass()[0], 4);
  EXPECT_EQ(solver.droppedResults(), 0u);
}

// Different values around the centre make a skipped or doubly counted neighbour visible: the sum
// 14 gives 1 + 0.7 - 0.2 = 1.5, and times volume 4 an amount of 6.
TEST_F(ExplicitSolverTest, NewConcentrationFromTheNeighboursValues) {
  Node& c = reactedCentre(1, {2, 3, 4, 5});
  ExplicitSolver solver(mesh_->mesh);
  pass(solver, 0);
  // 1 + 0.1 * 0.5 * (2 + 3 + 4 + 5) - 0.1 * 2 * 1
  EXPECT_NEAR(c.getConcentrations()[0], 1.5, 1e-15);
  EXPECT_NEAR(c.getTransMass()[0], 6, 1e-14);
  EXPECT_EQ(c.getMass()[0], 4);  // the amounts change at the end of the cycle
}

TEST_F(ExplicitSolverTest, PositiveHalfFluxRaisesTheNeighbourTermByTwiceItOverTheVolume) {
  Node& c = reactedCentre(1, {1, 1, 1, 1});
  // Only the side towards [0,1] gets a flux. Its terms become (2 + 1) / 4 = 0.75 for the neighbour
  // and (2 - 1) / 4 = 0.25 for the node itself, so they differ by 2 * 1 / 4; the other three sides
  // keep 0.5.
  Access::interior(c, 0).halfFlux[0] = 1;
  ExplicitSolver solver(mesh_->mesh);
  tavro_util::Logger::instance.set(tavro_util::Logger::info);
  const std::string out = pass(solver, 0);
  EXPECT_NE(
      out.find(
          "da with [0,1] outStable diff constant 2 edgeLength 10 dist to 10 Ds / d 2 half flux 1 jC 0.75 "
          "our volume 4 iTerm 0.25 iC 0.25\n"),
      std::string::npos)
      << out;
  // The flat field gains 0.1 * (0.75 - 0.25) from the inflow.
  EXPECT_NEAR(c.getConcentrations()[0], 1.05, 1e-15);
}

TEST_F(ExplicitSolverTest, NodeWithoutAmountStartsFromZero) {
  Node& c = reactedCentre(1, {2, 2, 2, 2});
  // Only the starting value is replaced by zero; the outflow term still uses the concentration 1,
  // hence the 0.2 subtracted below.
  Access::mass(c)[0] = -1;
  ExplicitSolver solver(mesh_->mesh);
  pass(solver, 0);
  // 0 + 0.1 * 0.5 * 8 - 0.1 * 2 * 1; starting from -1 / 4 the result would be dropped.
  EXPECT_NEAR(c.getConcentrations()[0], 0.2, 1e-15);
}

TEST_F(ExplicitSolverTest, ResultOfZeroIsDroppedCountedAndReported) {
  Node& c = reactedCentre(1, {0, 0, 0, 0});
  // A marker value: if it is still 4 afterwards, the dropped result touched neither the amount nor
  // the concentration.
  Access::transMass(c)[0] = 4;
  ExplicitSolver solver(mesh_->mesh);
  tavro_util::Logger::instance.set(tavro_util::Logger::warn);
  ::testing::internal::CaptureStdout();
  solver.setStepAndSpecies(0.1, 0);
  // Puts the result into the solver directly, without computing it. The other nodes get none in
  // this pass and are not counted as dropped.
  solver.setSolvingFor(c, 0, 0);
  solver.solve();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.getTransMass()[0], 4);
  EXPECT_EQ(c.getConcentrations()[0], 1);
  EXPECT_EQ(solver.droppedResults(), 1u);
  EXPECT_EQ(out, "diffusion of species 0 dropped 1 results of 0 or below\n");
  // Choosing the next step and species clears the count, so it has to be read before the next pass
  // begins.
  solver.setStepAndSpecies(0.1, 1);
  EXPECT_EQ(solver.droppedResults(), 0u);
}

TEST_F(ExplicitSolverTest, SolvesInStorageOrderAndStopsAtANaN) {
  TestNodeMesh& m = build(3, 2, {{"a", "0", "1"}});
  for (Node& n : m.mesh) n.setState(State::inDiffAdvDone);
  ExplicitSolver solver(m.mesh);
  solver.setStepAndSpecies(0.1, 0);
  double value = 1;
  // Values 1 to 6 follow storage order, x running fastest, so the log can show that slot k goes to
  // the k-th node.
  for (Node& n : m.mesh) solver.setSolvingFor(n, 0, value++);
  tavro_util::Logger::instance.set(tavro_util::Logger::info);
  ::testing::internal::CaptureStdout();
  solver.solve();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[0,0] inDiffAdvDone conc 1 from slot 0\n[1,0] inDiffAdvDone conc 2 from slot 1\n"
            "[2,0] inDiffAdvDone conc 3 from slot 2\n[0,1] inDiffAdvDone conc 4 from slot 3\n"
            "[1,1] inDiffAdvDone conc 5 from slot 4\n[2,1] inDiffAdvDone conc 6 from slot 5\n");

  tavro_util::Logger::instance.set(tavro_util::Logger::fatal);
  solver.setStepAndSpecies(0.1, 0);
  for (Node& n : m.mesh) solver.setSolvingFor(n, 0, 10);
  // Replaces the 10 just stored for slot 4. Slots 0 to 3 are written before the exception and are
  // not rolled back, so [0,1] has 10, while slot 5 is never reached and [2,1] keeps 6 from the
  // first pass.
  solver.setSolvingFor(m.node(1, 1), 0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(
      throwsBeginning<std::invalid_argument>([&] { solver.solve(); }, "setConcentration not a number"));
  EXPECT_EQ(m.node(0, 1).getConcentrations()[0], 10);
  EXPECT_EQ(m.node(2, 1).getConcentrations()[0], 6);
}

TEST_F(ExplicitSolverTest, OnlyTheFirstSpeciesAtLevelInfoWritesDiagnostics) {
  reactedCentre(1, {1, 1, 1, 1});
  ExplicitSolver solver(mesh_->mesh);
  tavro_util::Logger::instance.set(tavro_util::Logger::info);
  // Passes can follow one another without a new reaction. The flat field keeps the results above
  // zero, so no warning about dropped results disturbs the empty output at level warn.
  EXPECT_EQ(pass(solver, 1), "");
  EXPECT_NE(pass(solver, 0), "");
  tavro_util::Logger::instance.set(tavro_util::Logger::warn);
  EXPECT_EQ(pass(solver, 0), "");
}

TEST_F(ExplicitSolverTest, SecondSpeciesUsesItsOwnCoefficientAndSlot) {
  // Both species start with the same concentrations, so only the coefficient can tell them apart:
  // species a would give 1.5 here. Its value must stay 1, since a pass writes its own species
  // alone.
  Node& c = reactedCentre(1, {2, 3, 4, 5});
  ExplicitSolver solver(mesh_->mesh);
  pass(solver, 1);
  // D = 3: 1 + 0.1 * 0.75 * 14 - 0.1 * 3 * 1
  EXPECT_NEAR(c.getConcentrations()[1], 1.75, 1e-15);
  EXPECT_EQ(c.getConcentrations()[0], 1);
}

TEST_F(ExplicitSolverTest, SpeciesBeyondTheNodesOrItsNeighboursIsRefused) {
  TestNodeMesh& m = build(3, 3, {{"a", "0", "2"}}, 4.0);
  Node& c = m.node(1, 1);
  c.setState(State::inDiffAdvDone);
  // A node made on its own and never given species, at the place of the right neighbour: index 2
  // at spacing 10 has its centre at 25.
  Node fresh(m.env, std::array<unsigned long, 2>{2, 1}.data(), std::array<int, 2>{25, 15}.data());
  Access::interior(c, 1).element = &fresh;
  ExplicitSolver solver(m.mesh);
  solver.setStepAndSpecies(0.1, 0);
  // The node's own species count is checked first. out_of_range derives from logic_error, so the
  // message beginnings are what separate this refusal from the neighbour's below.
  EXPECT_TRUE(throwsBeginning<std::out_of_range>(
      [&] { c.diffuseAdvect(solver, 1); },
      "[1,1] inDiffAdvDone species 1 of 1 at ZERororu/Solver/src/MeshElementNode:"));
  EXPECT_TRUE(throwsBeginning<std::logic_error>(
      [&] { c.diffuseAdvect(solver, 0); },
      "[1,1] inDiffAdvDone neighbor [2,1] initial has no species 0 at ZERororu/Solver/src/MeshElementNode:"));
}

}  // namespace
}  // namespace node_test
