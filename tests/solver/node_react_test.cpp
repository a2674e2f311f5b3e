// Reaction on a mesh node: amounts from sources, entry and exit states, diffusion coefficients and the
// advection half fluxes of the neighbour records, and the checks of the records' back references.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "NodeStepSupport.h"
#include "ReverseLengthException.h"
#include "ThrowsBeginning.h"

namespace node_test {
namespace {

// Exercises react on the centre of a 3 x 3 mesh. The call moves a node through inReacted, where
// sources change the amounts, to the done state, where the neighbour records are checked against
// their counterparts and the half fluxes are filled in. The state named in an error text thus
// tells how far the call got. Because of the back-reference check the fixture prepares the
// neighbours as well as the node under test.
class NodeReactTest : public NodeStepTest {
 protected:
  /// 3 x 3 mesh; the centre is inStable with lastVolume 2, its neighbours inStable too.
  Node& centre(std::initializer_list<SpeciesSpec> species) {
    TestNodeMesh& m = build(3, 3, species);
    for (Node& n : m.mesh) {
      n.setState(State::inStable);
      Access::setLastVolume(n, 2);
    }
    return m.node(1, 1);
  }
};

TEST_F(NodeReactTest, SourceTimesLastVolumeAndStepAddsToTheAmount) {
  Node& n = centre({{"a", "3", "1"}});
  n.setConcentration(0, 1);  // interior volume 1: amount 1
  // The source adds 3 * 2 * 0.1 = 0.6 to the amount 1. The concentration is then taken over the
  // last volume, 1.6 / 2 = 0.8, and the time 7.5 is stored in the slot that getTIndex names.
  n.react(7.5, 0.1);
  EXPECT_NEAR(n.getMass()[0], 1.6, 1e-15);
  EXPECT_NEAR(n.getConcentrations()[0], 0.8, 1e-15);
  EXPECT_EQ(n.getTransMass(), n.getMass());
  EXPECT_EQ(n.getConcentrations()[n.getTIndex()], 7.5);
  EXPECT_EQ(n.getState(), State::inDiffAdvDone);
}

TEST_F(NodeReactTest, EverySourceReadsTheConcentrationsOfTheStepStart) {
  Node& n = centre({{"a", "b", "1"}, {"b", "a", "1"}});
  Access::setLastVolume(n, 1);
  n.setConcentration(0, 1);
  n.setConcentration(1, 2);
  // With volume and step both 1 the sources add directly: 1 + 2 and 2 + 1, so both amounts end at
  // 3.
  n.react(0, 1);
  // Evaluated in turn, b would see a's new concentration 3 and end at 5.
  EXPECT_EQ(n.getMass()[0], 3);
  EXPECT_EQ(n.getMass()[1], 3);
}

TEST_F(NodeReactTest, AcceptedStatesAndWhereTheyEnd) {
  // The done states are accepted as well and map to themselves, so a second call is no error.
  // Inside and boundary nodes end in different states.
  const struct {
    State::State from;
    State::State to;
  } rows[] = {{State::inStable, State::inDiffAdvDone},
              {State::inDiffAdvDone, State::inDiffAdvDone},
              {State::bndNbrEdgesFound, State::bndDiffAdvDone},
              {State::bndDiffAdvDone, State::bndDiffAdvDone}};
  for (const auto& row : rows) {
    Node& n = centre({{"a", "0", "1"}});
    n.setState(row.from);
    // Needed by the boundary rows, which have no interior cell to rely on.
    Access::setControlVolume(n, rectangle(10, 10, 20, 20));
    n.react(0, 0.1);
    EXPECT_EQ(n.getState(), row.to) << row.from;
  }
  for (State::State refused : {State::initialInside, State::outStable, State::bndStable, State::transInBnd}) {
    Node& n = centre({{"a", "0", "1"}});
    n.setState(refused);
    std::ostringstream expected;
    expected << "Invalid react state [1,1] " << refused << " at ZERororu/Solver/src/MeshElementNode:";
    EXPECT_TRUE(throwsBeginning<std::domain_error>([&] { n.react(0, 0.1); }, expected.str()));
  }
}

TEST_F(NodeReactTest, RefusesAVolumeThatIsNotPositive) {
  // NaN is the delicate value: a test for "less than or equal to zero" is false for it, so the
  // check has to ask whether the volume is positive.
  for (double bad : {0.0, -1.0, std::nan("")}) {
    Node& n = centre({{"a", "0", "1"}});
    Access::setLastVolume(n, bad);
    std::ostringstream expected;
    expected << "[1,1] inReacted lastVolume " << bad << " in react at ZERororu/Solver/src/MeshElementNode:";
    EXPECT_TRUE(throwsBeginning<std::logic_error>([&] { n.react(0, 0.1); }, expected.str()));
  }
}

TEST_F(NodeReactTest, NodeWithoutSpeciesIsRefused) {
  // This mesh is made without build, so its nodes have no species. The last volume is set to 1 to
  // keep the volume check out of the picture.
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  n.setState(State::inStable);
  Access::setLastVolume(n, 1);
  EXPECT_TRUE(throwsBeginning<std::logic_error>(
      [&] { n.react(0, 0.1); },
      "[0,0] inReacted react before allocateSpecies at ZERororu/Solver/src/MeshElementNode:"));
}

TEST_F(NodeReactTest, NullRecordIsNamedByItsIndex) {
  Node& n = centre({{"a", "0", "1"}});
  // The error says inDiffAdvDone, so the reaction part has already run by the time a null record
  // is noticed.
  Access::interior(n, 2).element = nullptr;
  EXPECT_TRUE(throwsBeginning<std::logic_error>(
      [&] { n.react(0, 0.1); },
      "[1,1] inDiffAdvDone neighbor 2 is null at ZERororu/Solver/src/MeshElementNode:"));
}

TEST_F(NodeReactTest, NeighbourWithoutARecordOfTheNode) {
  Node& n = centre({{"a", "0", "1"}});
  // Record 0 of the right-hand node is the one that pointed back to the centre; redirected to (2,
  // 0), it leaves the centre's record without a counterpart.
  Access::interior(mesh_->node(2, 1), 0).element = &mesh_->node(2, 0);
  EXPECT_TRUE(throwsBeginning<std::logic_error>([&] { n.react(0, 0.1); },
                                                "[1,1] inDiffAdvDone neighbor [2,1] inStable has no record "
                                                "of 'this' at ZERororu/Solver/src/MeshElementNode:"));
}

TEST_F(NodeReactTest, BackLengthDifferingInTheLastBitThrowsReverseLength) {
  Node& n = centre({{"a", "0", "1"}});
  Node& right = mesh_->node(2, 1);
  // The smallest possible difference: lengths are compared exactly, without tolerance. At the
  // stream's default precision both print as 10, which is why the message seems to contradict
  // itself.
  Access::interior(right, 0).edgeLength = std::nextafter(10.0, 11.0);
  try {
    n.react(0, 0.1);
    ADD_FAILURE() << "nothing thrown";
  } catch (const moving_boundary::ReverseLengthException& e) {
    EXPECT_STREQ(e.what(),
                 "[1,1] inDiffAdvDone to [2,1] inStable length 10 different from reverse length 10");
    EXPECT_EQ(&e.node(), &n);
    EXPECT_EQ(&e.neighbor(), &right);
  }
}

// Each value is edge length 10, times the mean velocity along the unit vector from neighbour to
// node, divided by the scale 4, times one half. To the right that is 10 * (-3 / 4) * 0.5 = -3.75:
// the sign is negative when the flow leaves the node.
TEST_F(NodeReactTest, HalfFluxCarriesTheMeanVelocityAcrossTheEdge) {
  Node& n = centre({{"a", "0", "1", "1", "0"}, {"still", "0", "1"}});
  Node::distanceScaledSquared = 4;
  Access::velocity(n)[0] = CoordVect(2, 0);
  Access::velocity(mesh_->node(2, 1))[0] = CoordVect(4, 0);   // right: mean (3, 0) against the unit (-1, 0)
  Access::velocity(mesh_->node(1, 2))[0] = CoordVect(0, -6);  // above: mean (1, -3) against (0, -1)
  Access::interior(n, 0).halfFlux[1] = 7;                     // no advection: overwritten with 0
  n.react(0, 0.1);
  EXPECT_DOUBLE_EQ(Access::interior(n, 1).halfFlux[0], 10 * (-3.0 / 4) * 0.5);  // right
  EXPECT_DOUBLE_EQ(Access::interior(n, 3).halfFlux[0], 10 * (3.0 / 4) * 0.5);   // above
  EXPECT_DOUBLE_EQ(Access::interior(n, 0).halfFlux[0], 10 * (1.0 / 4) * 0.5);   // left: mean (1, 0)
  for (size_t k = 0; k < 4; k++) EXPECT_EQ(Access::interior(n, k).halfFlux[1], 0) << k;
}

// The neighbour has moved with the front and has no edge lengths yet, so reacting on the centre
// makes it find them first. Its square shares the side x = 20 from y = 10 to 20, length 10, which
// then equals the centre's own record.
TEST_F(NodeReactTest, MovedBoundaryNeighbourFindsItsEdgesBeforeTheComparison) {
  Node& n = centre({{"a", "0", "1"}});
  Node& right = mesh_->node(2, 1);
  right.setState(State::bndFrontMoved);
  Access::boundaryList(right, {&n});
  Access::setControlVolume(right, rectangle(20, 10, 30, 20));
  n.getControlVolume();  // the problem's set-up forms every inside node's cell
  n.react(0, 0.1);
  EXPECT_EQ(right.getState(), State::bndNbrEdgesFound);
  EXPECT_EQ(right.getBoundaryNeighbors()[0].edgeLength, 10);
}

TEST_F(NodeReactTest, RecordWithoutEdgeKeepsItsHalfFluxes) {
  Node& n = centre({{"a", "0", "1", "1", "0"}});
  Access::interior(n, 1).edgeLength = 0;
  Access::interior(n, 1).halfFlux[0] = 7;
  // The opposite record must be zero too, or the comparison of lengths would throw before the
  // fluxes are reached.
  Access::interior(mesh_->node(2, 1), 0).edgeLength = 0;
  n.react(0, 0.1);
  EXPECT_EQ(Access::interior(n, 1).halfFlux[0], 7);
}

TEST_F(NodeReactTest, AdvectionBetweenNodesAtOnePlaceIsRefused) {
  Node& n = centre({{"a", "0", "1", "1", "0"}});
  // Pointing at itself, the record is its own counterpart with an equal length, so the earlier
  // checks pass and the failure comes from the zero distance, which has no direction.
  Access::interior(n, 0).element = &n;  // its own record of itself: same position
  EXPECT_TRUE(
      throwsBeginning<std::domain_error>([&] { n.react(0, 0.1); }, "normalize called on zero vector"));
}

TEST_F(NodeReactTest, ReactionLinesAtLevelVerbose) {
  Node& n = centre({{"a", "3", "1"}});
  n.setConcentration(0, 1);
  // The key follows the level while it is not set on its own (the fixture puts the level back).
  tavro_util::Logger::instance.set(tavro_util::Logger::verbose);
  ::testing::internal::CaptureStdout();
  n.react(0, 0.1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The factor is the last volume times the step, 2 * 0.1 = 0.2, and the next line applies it: 1 +
  // 3 * 0.2 = 1.6.
  EXPECT_NE(out.find("[1,1] inReacted ConcToMass vol: 2, timeStep:  0.1 = 0.2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[1,1] inReacted react 1 + 3 * 0.2 = 1.6\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace node_test
