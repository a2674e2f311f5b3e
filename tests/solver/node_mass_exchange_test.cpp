// Start of a run, mass hand-over between nodes whose position class changed, and the end of a node's
// cycle: amounts, volumes, concentrations, states and the failures of each.
#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>

#include "NoFileRoom.h"
#include "NodeStepSupport.h"
#include "ThrowsBeginning.h"

namespace node_test {
namespace {

// Drives single nodes of small meshes through the stages that move or settle mass: the start of a
// run, a leaving node's hand-over, an entering node's collection and the end of a cycle. Each test
// sets a state, control volume and amounts directly through Access, calls one step and checks the
// resulting state and numbers, or how an error text begins. Lengths are in world units, and areas
// become problem volumes on division by the static distanceScaledSquared, which the nodes share.
// Two derived fixtures prepare the leaving and the entering case.
class NodeMassTest : public NodeStepTest {};

// An inside node takes its interior volume, 0.25, as last volume. A boundary node takes its
// control volume instead: 10 x 5 = 50 world units, divided by the scale 4, gives 12.5.
TEST_F(NodeMassTest, BeginSimulationStabilisesAndTakesTheVolume) {
  TestNodeMesh& m = build(1, 1, {{"a", "0", "1"}}, 0.25);
  Node& n = m.node(0, 0);
  Node::distanceScaledSquared = 4;
  n.setState(State::initialInside);
  n.beginSimulation();
  EXPECT_EQ(n.getState(), State::inStable);
  EXPECT_EQ(n.getLastVolume(), 0.25);

  n.setState(State::initialBoundary);
  Access::setControlVolume(n, rectangle(0, 0, 10, 5));
  n.beginSimulation();
  EXPECT_EQ(n.getState(), State::bndStable);
  EXPECT_EQ(n.getLastVolume(), 12.5);

  // The last volume is put back to 0 first, so the 12.5 of the boundary case cannot hide a write.
  // An outside node is accepted but gets neither a new state nor a volume.
  Access::setLastVolume(n, 0);
  n.setState(State::outStable);
  n.beginSimulation();
  EXPECT_EQ(n.getState(), State::outStable);
  EXPECT_EQ(n.getLastVolume(), 0);

  // The stable states are refused too, so a node that has already begun cannot begin a second
  // time.
  for (State::State refused : {State::initial, State::inStable, State::bndStable, State::transBndOut}) {
    n.setState(refused);
    std::ostringstream expected;
    expected << "[0,0] " << refused << " in beginSimulation at ZERororu/Solver/src/MeshElementNode2:";
    // rfind with start 0 matches only at the front of the text, so this is a prefix test; whatever
    // follows the colon in the message is left open.
    EXPECT_EQ(failureText([&] { n.beginSimulation(); }).rfind(expected.str(), 0), 0u) << refused;
  }
}

/// A row of three nodes: the middle one (1, 0) leaves with amounts 2 and 4 over its cell square (world
/// area 100, scale squared 4: volume 25); (2, 0) stays on the boundary, (0, 0) inside.
class LeavingNodeTest : public NodeMassTest {
 protected:
  // Returns the leaving node. The caller varies only the taker's control volume, whose overlap
  // with the square from (10, 0) to (20, 10) decides which fraction of the amounts changes hands.
  Node& leaving(const VolumeI& takerVolume) {
    TestNodeMesh& m = build(3, 1, {{"a", "0", "1"}, {"b", "0", "1"}});
    Node::distanceScaledSquared = 4;
    Node& l = m.node(1, 0);
    Node& inner = m.node(0, 0);
    Node& taker = m.node(2, 0);
    // The order matters to the tests: the inside node is neighbour 0 and the taker neighbour 1,
    // and the failure listing prints them by these indexes.
    Access::boundaryList(l, {&inner, &taker});
    l.setState(State::transBndOut);
    Access::setControlVolume(l, rectangle(10, 0, 20, 10));
    Access::transMass(l) = {2, 4};
    // Consistent with the amount of the first species: 2 / 25 = 0.08. A value other than zero is
    // needed to show that leaving clears it.
    Access::concentrations(l)[0] = 0.08;
    inner.setState(State::inDiffAdvDone);
    Access::transMass(inner) = {5, 5};
    taker.setState(State::bndFrontApplied);
    Access::setControlVolume(taker, takerVolume);
    Access::transMass(taker) = {1, 1};
    return l;
  }
};

// The taker covers x from 15 to 20 of the square, 50 of 100 units, so it receives 1 and 2 on top
// of its 1 and 1. The printed loss of 1 is what remains of the first species; the 2 left of the
// second is not in that line. The inside node is also in the list, yet its amounts stay at 5.
TEST_F(LeavingNodeTest, HalfCoveredNodeGivesHalfAndReportsTheRest) {
  Node& l = leaving(rectangle(15, 0, 30, 10));
  // The level has to be in place before the call, because the loss is reported through the logger
  // and the captured output is compared as a whole.
  tavro_util::Logger::instance.set(tavro_util::Logger::warn);
  ::testing::internal::CaptureStdout();
  l.distributeMassToNeighbors();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[1,0] transBndOut lost mass 1\n");
  EXPECT_EQ(mesh_->node(2, 0).getTransMass(), (std::vector<double>{2, 3}));
  EXPECT_EQ(mesh_->node(0, 0).getTransMass(), (std::vector<double>{5, 5}));
  EXPECT_EQ(l.getState(), State::outStable);
  EXPECT_EQ(l.getMass(), (std::vector<double>{0, 0}));
  EXPECT_EQ(l.getConcentrations()[0], 0);
  EXPECT_EQ(l.getConcentrations()[1], 0);
  EXPECT_TRUE(l.getControlVolume().empty());
  const std::string lost = contents("massLost.m");
  EXPECT_EQ(lost.rfind("figure('Name','transBndOut mass');\n", 0), 0u) << lost;
  size_t pauses = 0;
  // Restarting one character further on keeps the search from finding the same match again.
  for (size_t at = lost.find("pause;\ncla;\n"); at != std::string::npos;
       at = lost.find("pause;\ncla;\n", at + 1)) {
    pauses++;
  }
  EXPECT_EQ(pauses, 2u);
}

// The lost-mass plot is a side product, so failing to write it must not stop the transfer. The
// line printed after the call shows that control came back normally and that the taker holds 1 + 1
// = 2.
TEST_F(LeavingNodeTest, LostMassPlotWithoutFileRoomIsReportedAndTheHandOverGoesOn) {
  Node& l = leaving(rectangle(15, 0, 30, 10));
  const std::string printed = file_room::printedWithoutFileRoom([&] {
    l.distributeMassToNeighbors();
    std::cout << "gave " << mesh_->node(2, 0).getTransMass()[0] << '\n';
  });
  EXPECT_EQ(printed, file_room::tooLarge("massLost.m") + "gave 2\n");
}

// The taker spans x from 5 to 30 and so contains the whole square. It gets the full 2 and 4,
// ending at 3 and 5, and with nothing left over no plot file is created.
TEST_F(LeavingNodeTest, FullyCoveredNodeLosesNothing) {
  Node& l = leaving(rectangle(5, 0, 30, 10));
  l.distributeMassToNeighbors();
  EXPECT_EQ(mesh_->node(2, 0).getTransMass(), (std::vector<double>{3, 5}));
  EXPECT_FALSE(exists("massLost.m"));
}

// A shared edge has no area, so the taker does not count as one. The error already names the state
// outStable, and the amounts read zero afterwards: the node has left its old state by the time the
// failure is raised, and a caller that catches it finds no mass there.
TEST_F(LeavingNodeTest, NoTakerListsTheNeighboursThenThrows) {
  Node& l = leaving(rectangle(20, 0, 30, 10));  // touches along an edge only
  std::string printed;
  const std::string text = failureText([&] { l.distributeMassToNeighbors(); }, &printed);
  EXPECT_EQ(text.rfind("[1,0] outStable with 2 neighbors has none to distribute to at "
                       "ZERororu/Solver/src/MeshElementNode:",
                       0),
            0u)
      << text;
  EXPECT_EQ(printed, "Neighbor 0 [0,0] inDiffAdvDone\nNeighbor 1 [2,0] bndFrontApplied\n");
  EXPECT_EQ(l.getState(), State::outStable);
  EXPECT_EQ(l.getMass(), (std::vector<double>{0, 0}));
}

// The valid taker comes first and the null second. That the taker still holds 1 and 1 shows the
// list is checked to its end before the first share is given.
TEST_F(LeavingNodeTest, NullRecordStopsBeforeAnythingMoves) {
  Node& l = leaving(rectangle(15, 0, 30, 10));
  Access::boundaryList(l, {&mesh_->node(2, 0), nullptr});
  EXPECT_TRUE(throwsBeginning<std::logic_error>([&] { l.distributeMassToNeighbors(); },
                                                "[1,0] transBndOut neighbor 1 is null at "
                                                "ZERororu/Solver/src/MeshElementNode:"));
  EXPECT_EQ(mesh_->node(2, 0).getTransMass(), (std::vector<double>{1, 1}));
  EXPECT_EQ(l.getState(), State::transBndOut);
}

// A state other than transBndOut is no error here: the call returns without touching either node,
// unlike beginSimulation and endOfCycle, which throw on states they do not accept.
TEST_F(LeavingNodeTest, OtherStatesDistributeNothing) {
  Node& l = leaving(rectangle(15, 0, 30, 10));
  l.setState(State::bndFrontApplied);
  l.distributeMassToNeighbors();
  EXPECT_EQ(l.getState(), State::bndFrontApplied);
  EXPECT_EQ(mesh_->node(2, 0).getTransMass(), (std::vector<double>{1, 1}));
}

TEST_F(NodeMassTest, EnteringNodeRefusesMassItAlreadyHoldsAndNullRecords) {
  TestNodeMesh& m = build(3, 1, {{"a", "0", "1"}});
  Node& e = m.node(1, 0);
  // An empty front is enough, since the three calls below are refused on account of the records,
  // the amount or the state.
  const std::vector<spatial::TPoint<int, 2>> front;
  Access::boundaryList(e, {&m.node(0, 0), nullptr});
  e.setState(State::transOutBndNbrSet);
  EXPECT_TRUE(throwsBeginning<std::logic_error>(
      [&] { e.collectMassFromNeighbors(front); },
      "[1,0] transOutBndNbrSet neighbor 1 is null at ZERororu/Solver/src/MeshElementNode:"));
  // The list is made valid again so that the next call gets as far as the check on the amount. An
  // entering node must start at zero, otherwise the collected mass would mix with a leftover.
  Access::boundaryList(e, {&m.node(0, 0)});
  Access::mass(e)[0] = 0.5;
  EXPECT_TRUE(
      throwsBeginning<std::domain_error>([&] { e.collectMassFromNeighbors(front); },
                                         "non zero new mass at ZERororu/Solver/src/MeshElementNode:"));
  // The amount is still 0.5 at this point, yet the error names the state, so the state is judged
  // before the amount.
  e.setState(State::outStable);
  EXPECT_EQ(
      failureText([&] {
        e.collectMassFromNeighbors(front);
      }).rfind("[1,0] outStable in collectMassFromNeighbors at ZERororu/Solver/src/MeshElementNode2:", 0),
      0u);
}

/// A 4 x 3 mesh (volume 0.25, scale squared 400) whose node (1, 1) gives: inDiffAdvDone with amount 2,
/// concentration 8. Entering nodes have a Voronoi cell reaching 2 into its cell square (overlap 20 in
/// world units, 0.05 in problem units) and take 0.4 each.
class EnteringNodeTest : public NodeMassTest {
 protected:
  // The base set-up runs first. The scale 400 fits the interior volume given to build: a cell
  // square of 10 x 10 is 100 / 400 = 0.25, and the amount 2 in it makes the concentration 8.
  void SetUp() override {
    NodeMassTest::SetUp();
    build(4, 3, {{"a", "0", "1"}}, 0.25);
    Node::distanceScaledSquared = 400;
    giver().setState(State::inDiffAdvDone);
    Access::transMass(giver()) = {2};
  }
  Node& giver() { return mesh_->node(1, 1); }
  /// Node (i, j) entering with the given Voronoi cell and neighbours.
  Node& entering(int i, int j, VolumeI cell, const std::vector<Node*>& neighbours) {
    Node& e = mesh_->node(i, j);
    e.setState(State::transOutBndNbrSet);
    Access::setVoronoiVolume(e, cell);
    Access::boundaryList(e, neighbours);
    return e;
  }
  // The front encloses the whole 4 x 3 mesh of 10-unit cells, so clipping a Voronoi cell with it
  // takes nothing away and the expected areas are those of the plain rectangles.
  const Ring front = {Pt(0, 0), Pt(40, 0), Pt(40, 30), Pt(0, 30)};
};

TEST_F(EnteringNodeTest, TakesConcentrationTimesOverlap) {
  Node& e = entering(2, 1, rectangle(18, 10, 30, 20), {&giver()});
  e.collectMassFromNeighbors(front);
  EXPECT_EQ(e.getState(), State::transOutBndMassCollected);
  EXPECT_NEAR(e.getMass()[0], 0.4, 1e-15);
  EXPECT_EQ(giver().getState(), State::inDiffAdvDoneMU);
  EXPECT_NEAR(giver().getTransMass()[0], 1.6, 1e-15);
  EXPECT_EQ(giver().getMass()[0], 2);
  giver().endOfCycle();
  EXPECT_EQ(giver().getState(), State::inStable);
  EXPECT_NEAR(giver().getMass()[0], 1.6, 1e-15);
  // The collected amount stays; the new area 120 / 400 becomes the last volume.
  e.applyFront(front, 0);
  // The front has to be applied between collecting and ending the cycle: this step gives the
  // entering node its control volume, 12 x 10 = 120 world units, from which 0.3 and the
  // concentration 0.4 / 0.3 follow.
  e.endOfCycle();
  EXPECT_EQ(e.getState(), State::bndStable);
  EXPECT_NEAR(e.getMass()[0], 0.4, 1e-15);
  EXPECT_EQ(e.getLastVolume(), 0.3);
  EXPECT_NEAR(e.getConcentrations()[0], 0.4 / 0.3, 1e-15);
}

// Each overlap is 20 / 400 = 0.05, so both takers get 0.4 and the giver falls to 1.2. Had the
// second one used the reduced amount, its concentration would be 1.6 / 0.25 = 6.4 and its share
// only 0.32, making the result depend on the order of the calls.
TEST_F(EnteringNodeTest, TwoTakersUseTheConcentrationFromBeforeEither) {
  Node& right = entering(2, 1, rectangle(18, 10, 30, 20), {&giver()});
  Node& above = entering(1, 2, rectangle(10, 18, 20, 30), {&right, &giver()});
  right.collectMassFromNeighbors(front);
  above.collectMassFromNeighbors(front);  // skips the other entering node
  EXPECT_NEAR(right.getMass()[0], 0.4, 1e-15);
  EXPECT_NEAR(above.getMass()[0], 0.4, 1e-15);
  EXPECT_NEAR(giver().getTransMass()[0], 1.2, 1e-15);
  EXPECT_EQ(giver().getMass()[0], 2);
}

// Another entering node in the list is skipped, but a neighbour that is outStable is an error,
// even though a valid giver stands before it.
TEST_F(EnteringNodeTest, OutsideNeighbourIsNotCollectedFrom) {
  mesh_->node(3, 1).setState(State::outStable);
  Node& e = entering(2, 1, rectangle(18, 10, 30, 20), {&giver(), &mesh_->node(3, 1)});
  EXPECT_TRUE(
      throwsBeginning<std::logic_error>([&] { e.collectMassFromNeighbors(front); },
                                        "[2,1] transOutBndNbrSet not collecting from [3,1] outStable at "
                                        "ZERororu/Solver/src/MeshElementNode:"));
}

TEST_F(NodeMassTest, EndOfCycleByState) {
  TestNodeMesh& m = build(1, 1, {{"a", "0", "1"}}, 4.0);
  Node& n = m.node(0, 0);
  Node::distanceScaledSquared = 4;
  // One row per accepted state. Only a node that collected mass keeps its own amount; the others
  // take over transMass. Only boundary nodes renew the last volume.
  const struct {
    State::State from;
    State::State to;
    double mass;        // amount afterwards: transMass 6 copied, or the collected 2 kept
    double lastVolume;  // 1 untouched, else the new area 50 / 4
  } rows[] = {{State::inDiffAdvDone, State::inStable, 6, 1},
              {State::inDiffAdvDoneMU, State::inStable, 6, 1},
              {State::bndFrontApplied, State::bndStable, 6, 12.5},
              {State::bndMassCollectedFrontApplied, State::bndStable, 2, 12.5}};
  for (const auto& row : rows) {
    n.setState(row.from);
    // Inside rows get an empty control volume, boundary rows 10 x 5 = 50 units, so with the scale
    // 4 their new volume is 12.5 and the concentrations are 6 / 12.5 = 0.48 and 2 / 12.5 = 0.16.
    Access::setControlVolume(n, row.to == State::inStable ? VolumeI() : rectangle(0, 0, 10, 5));
    Access::mass(n)[0] = 2;
    Access::transMass(n)[0] = 6;
    Access::setLastVolume(n, 1);
    Access::setBoundaryOffset(n, 3);
    n.endOfCycle();
    EXPECT_EQ(n.getState(), row.to) << row.from;
    EXPECT_EQ(n.getMass()[0], row.mass) << row.from;
    EXPECT_EQ(n.getLastVolume(), row.lastVolume) << row.from;
    EXPECT_EQ(n.getConcentrations()[0], row.mass / n.volumePD()) << row.from;
    EXPECT_EQ(n.getBoundaryOffset(), Node::unsetBoundaryOffset) << row.from;
  }
  // transMass still holds 6 from the last row, so the amount staying at 2 shows that an outside
  // node copies nothing. Its control volume is dropped all the same.
  n.setState(State::outStable);
  Access::setControlVolume(n, rectangle(0, 0, 10, 5));
  n.endOfCycle();
  EXPECT_EQ(n.getState(), State::outStable);
  EXPECT_TRUE(n.getControlVolume().empty());
  EXPECT_EQ(n.getMass()[0], 2);
}

// A boundary node that has only finished diffusion and advection is refused, because its front has
// not been applied yet, whereas an inside node at the same stage may end its cycle.
TEST_F(NodeMassTest, EndOfCycleFailures) {
  TestNodeMesh& m = build(1, 1, {{"a", "0", "1"}});
  Node& n = m.node(0, 0);
  for (State::State refused :
       {State::inStable, State::bndStable, State::transBndOut, State::bndDiffAdvDone}) {
    n.setState(refused);
    // Set anew for each state because the call clears it. The clearing comes before the state
    // check, so the offset is unset even when the call throws.
    Access::setBoundaryOffset(n, 2);
    std::ostringstream expected;
    expected << "[0,0] " << refused
             << " in illegal endOfCycle state at ZERororu/Solver/src/MeshElementNode2:";
    EXPECT_EQ(failureText([&] { n.endOfCycle(); }).rfind(expected.str(), 0), 0u) << refused;
    EXPECT_EQ(n.getBoundaryOffset(), Node::unsetBoundaryOffset);
  }
  // The state is right but the volume is empty. The message already says bndStable, so the state
  // changes before the volume is examined and a failed call does not leave the old state behind.
  n.setState(State::bndFrontApplied);
  Access::setControlVolume(n, VolumeI());
  EXPECT_TRUE(throwsBeginning<std::logic_error>(
      [&] { n.endOfCycle(); },
      "[0,0] bndStable insided with zero / neg volume 0 at ZERororu/Solver/src/MeshElementNode:"));
}

}  // namespace
}  // namespace node_test
