// Mesh nodes: state names, position classes, the position changes of a step, control volume, volume in
// problem units and species amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "NodeMeshSupport.h"
#include "ThrowsBeginning.h"

namespace node_test {
namespace {

using spatial::SurfacePosition;
const SurfacePosition interior = spatial::interiorSurface;
const SurfacePosition boundary = spatial::boundarySurface;
const SurfacePosition outside = spatial::outsideSurface;
// Matches none of the three named classes, so it drives the branches that handle an unknown
// position; it prints as empty text.
const SurfacePosition beyond = static_cast<SurfacePosition>(3);

// Goes through the stream operator, so the expected messages below follow the names that the first
// test pins down.
std::string nameOf(State::State s) {
  std::ostringstream os;
  os << s;
  return os.str();
}

/// The beginning of badState's text for node [0,0] in state s.
std::string badStateText(State::State s, const std::string& op) {
  // Stops at the colon after the source file's name, so the callers compare only the beginning of
  // the message and do not depend on what follows it.
  return "[0,0] " + nameOf(s) + " in " + op + " at ZERororu/Solver/src/MeshElementNode2:";
}

// The position in the array is the enumerator's value, from 0 for initial to 21 for transBndOut. A
// state inserted in the middle shifts the later ones, and this list must then be changed in the
// same place.
TEST(MeshElementState, PrintsEveryNameAndMissingStates) {
  const char* const names[] = {"initial",
                               "initialInside",
                               "inStable",
                               "inReacted",
                               "inDiffAdvDone",
                               "inDiffAdvDoneMU",
                               "initialBoundary",
                               "bndStable",
                               "bndFrontMoved",
                               "bndNbrEdgesFound",
                               "bndReacted",
                               "bndDiffAdvDone",
                               "bndDiffAdvDoneMU",
                               "bndFrontApplied",
                               "outStable",
                               "transInBnd",
                               "transOutBndSetIn",
                               "transOutBndSetBnd",
                               "transOutBndNbrSet",
                               "transOutBndMassCollected",
                               "bndMassCollectedFrontApplied",
                               "transBndOut"};
  for (int i = 0; i < 22; i++) EXPECT_EQ(nameOf(static_cast<State::State>(i)), names[i]) << i;
  // Values just past either end are printed with their number instead of a name.
  EXPECT_EQ(nameOf(static_cast<State::State>(22)), "missing state 22");
  EXPECT_EQ(nameOf(static_cast<State::State>(-1)), "missing state -1");
}

TEST(MeshElementState, PrintsPositionClasses) {
  std::ostringstream os;
  os << interior << ',' << boundary << ',' << outside << ',' << beyond;
  EXPECT_EQ(os.str(), "interior,boundary,outside,");
}

// Adds nothing to NodeTest; it gives the tests below a suite name of their own.
class MeshElementNodeTest : public NodeTest {};

TEST_F(MeshElementNodeTest, FreshNodeIsInitialWithEmptyInteriorRecords) {
  TestNodeMesh m(2, 2);
  const Node& n = m.node(1, 0);
  EXPECT_EQ(n.getState(), State::initial);
  EXPECT_EQ(n.getBoundaryOffset(), 0);
  EXPECT_EQ(n.getSweepOffset(), 0);
  // A negative volume and index mark values that have not been set yet, since a real volume or
  // index cannot be below 0.
  EXPECT_EQ(n.getInteriorVolume(), -1.0);
  EXPECT_EQ(n.getTIndex(), -1);
  EXPECT_EQ(n.getLastVolume(), 0);
  EXPECT_TRUE(n.usesInteriorNeighbors());
  // A two-dimensional cell has four neighbours, and their records exist before any of them is
  // linked: the pointers are null and the lengths are 0.
  EXPECT_EQ(n.neighborCount(), 4u);
  for (const moving_boundary::MeshElementNeighbor& r : n.getInteriorNeighbors()) {
    EXPECT_EQ(r.element, nullptr);
    EXPECT_EQ(r.distanceTo, 0);
    EXPECT_EQ(r.edgeLength, 0);
    EXPECT_EQ(r.halfFlux, nullptr);
  }
  // The node sits at the centre of its cell. With cells of 10 by 10 from the origin, column 1
  // gives 1 * 10 + 5 = 15 and row 0 gives 5.
  EXPECT_EQ(n(spatial::cX), 15);
  EXPECT_EQ(n(spatial::cY), 5);
  EXPECT_EQ(n.indexOf(0), 1u);
  EXPECT_EQ(n.indexOf(1), 0u);
}

// A boundary node counts as inside, so only the outside classes give false. The two queries do not
// fail for the same states: bndMassCollectedFrontApplied has a position class but isInside()
// reports it as a bad state.
TEST_F(MeshElementNodeTest, PositionClassAndInsideOfEveryState) {
  const int bad = -1;
  const struct {
    State::State state;
    int position;  // bad: badState("mPos def")
    int inside;    // bad: badState("isInside")
  } rows[] = {{State::initial, bad, bad},
              {State::initialInside, interior, 1},
              {State::inStable, interior, 1},
              {State::inReacted, interior, 1},
              {State::inDiffAdvDone, interior, 1},
              {State::inDiffAdvDoneMU, interior, 1},
              {State::initialBoundary, boundary, 1},
              {State::bndStable, boundary, 1},
              {State::bndFrontMoved, boundary, 1},
              {State::bndNbrEdgesFound, boundary, 1},
              {State::bndReacted, boundary, 1},
              {State::bndDiffAdvDone, boundary, 1},
              {State::bndDiffAdvDoneMU, boundary, 1},
              {State::bndFrontApplied, boundary, 1},
              {State::outStable, outside, 0},
              {State::transInBnd, boundary, 1},
              {State::transOutBndSetIn, interior, 1},
              {State::transOutBndSetBnd, boundary, 1},
              {State::transOutBndNbrSet, boundary, 1},
              {State::transOutBndMassCollected, boundary, 1},
              {State::bndMassCollectedFrontApplied, boundary, bad},
              {State::transBndOut, outside, 0},
              {static_cast<State::State>(22), bad, bad}};
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  for (const auto& row : rows) {
    // setState() takes the value without checking a transition, even 22, which is why one node can
    // serve for the whole table.
    n.setState(row.state);
    if (row.position == bad) {
      // The failure comes out twice: as the exception's text, which includes the source location,
      // and as a shorter printed line without it.
      std::string printed;
      EXPECT_EQ(failureText([&] { n.mPos(); }, &printed).rfind(badStateText(row.state, "mPos def"), 0), 0u)
          << row.state;
      EXPECT_EQ(printed, "[0,0] " + nameOf(row.state) + " in mPos def\n");
    } else {
      EXPECT_EQ(n.mPos(), row.position) << row.state;
    }
    if (row.inside == bad) {
      EXPECT_EQ(failureText([&] { n.isInside(); }).rfind(badStateText(row.state, "isInside"), 0), 0u)
          << row.state;
    } else {
      EXPECT_EQ(n.isInside(), row.inside == 1) << row.state;
    }
  }
}

// A transition has one of three outcomes. It changes the state, it reports a bad state because the
// old state accepts setPos() but not this target, or it is refused with a domain_error because the
// old state accepts no change of class. In the last two cases the node keeps its state, so result
// repeats from.
TEST_F(MeshElementNodeTest, SetPosFollowsTheTransitionTable) {
  enum Outcome { changes, reportsBadState, refuses };
  const struct {
    State::State from;
    SurfacePosition to;
    Outcome outcome;
    State::State result;
    // Whether the node still uses its interior neighbour records afterwards. The rows that turn
    // into a boundary state expect false; those that go inside or outside, or fail, expect true.
    bool interiorList;
  } rows[] = {
      {State::inStable, boundary, changes, State::transInBnd, false},
      {State::inStable, outside, changes, State::transBndOut, true},
      {State::inStable, beyond, changes, State::transBndOut, true},
      {State::inDiffAdvDone, boundary, changes, State::transInBnd, false},
      {State::inDiffAdvDone, outside, changes, State::transBndOut, true},
      {State::bndDiffAdvDone, interior, changes, State::inDiffAdvDone, true},
      {State::bndDiffAdvDone, outside, changes, State::transBndOut, true},
      {State::bndDiffAdvDone, beyond, changes, State::transBndOut, true},
      {State::outStable, interior, changes, State::transOutBndSetIn, true},
      {State::outStable, boundary, changes, State::transOutBndSetBnd, false},
      {State::outStable, beyond, reportsBadState, State::outStable, true},
      {State::transOutBndSetIn, boundary, changes, State::transOutBndSetBnd, false},
      {State::transOutBndSetIn, outside, reportsBadState, State::transOutBndSetIn, true},
      {State::transOutBndSetIn, beyond, reportsBadState, State::transOutBndSetIn, true},
      {State::bndStable, outside, refuses, State::bndStable, true},
      {State::initialInside, boundary, refuses, State::initialInside, true},
      {State::transBndOut, interior, refuses, State::transBndOut, true},
      {State::bndFrontApplied, interior, refuses, State::bndFrontApplied, true},
  };
  for (const auto& row : rows) {
    // Each row needs a fresh node, because a move to the boundary switches the neighbour list and
    // setState() does not switch it back.
    TestNodeMesh m(1, 1);
    Node& n = m.node(0, 0);
    // A node going from the boundary to the interior takes this as its last volume, as the next
    // test checks.
    n.setInteriorVolume(0.25);
    n.setState(row.from);
    switch (row.outcome) {
      case changes:
        n.setPos(row.to);
        break;
      case reportsBadState:
        EXPECT_EQ(failureText([&] { n.setPos(row.to); }).rfind(badStateText(row.from, "setPos"), 0), 0u)
            << row.from;
        break;
      case refuses: {
        std::ostringstream prefix;
        // The old state appears twice, once as the node's current state and once as the state the
        // change started from; both are the same because nothing has changed when the refusal is
        // raised.
        prefix << "[0,0] " << row.from << " position " << row.to << " from " << row.from
               << " at ZERororu/Solver/src/MeshElementNode:";
        EXPECT_TRUE(throwsBeginning<std::domain_error>([&] { n.setPos(row.to); }, prefix.str())) << row.from;
        break;
      }
    }
    // Checked for failures as well, so a refused change that left the node half altered would show
    // up here.
    EXPECT_EQ(n.getState(), row.result) << row.from << " to " << row.to;
    EXPECT_EQ(n.usesInteriorNeighbors(), row.interiorList) << row.from << " to " << row.to;
  }
}

// The cell is 10 by 20, so the new control volume is the full square of 200, while the last volume
// is the interior volume of 0.25 set before the move.
TEST_F(MeshElementNodeTest, BoundaryNodeBecomingInteriorTakesItsCellSquare) {
  TestNodeMesh m(1, 1, 10, 20);
  Node& n = m.node(0, 0);
  n.setInteriorVolume(0.25);
  n.setState(State::bndDiffAdvDone);
  n.setPos(interior);
  EXPECT_EQ(n.getState(), State::inDiffAdvDone);
  EXPECT_EQ(n.getLastVolume(), 0.25);
  EXPECT_EQ(n.getControlVolume().volume(), 200.0);
}

// Asking for the class a node already has is accepted even in states such as bndStable that refuse
// a real change. It must neither alter the state nor log.
TEST_F(MeshElementNodeTest, SetPosToTheSameClassIsSilent) {
  const struct {
    State::State state;
    SurfacePosition p;
  } rows[] = {{State::inStable, interior},   {State::bndStable, boundary},
              {State::outStable, outside},   {State::transOutBndSetIn, interior},
              {State::transInBnd, boundary}, {State::transBndOut, outside}};
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  for (const auto& row : rows) {
    n.setState(row.state);
    // Trace is switched on only after setState(), which logs a line of its own at that level, and
    // goes back to fatal before the next row.
    tavro_util::Logger::instance.set(tavro_util::Logger::trace);
    ::testing::internal::CaptureStdout();
    n.setPos(row.p);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << row.state;
    tavro_util::Logger::instance.set(tavro_util::Logger::fatal);
    EXPECT_EQ(n.getState(), row.state);
  }
}

// The two lines show when each method logs. setState() writes after the change, so its line
// already carries inStable, whereas setPos() writes before it and still shows the old state,
// although the node ends up in transInBnd.
TEST_F(MeshElementNodeTest, TraceLevelLogsStateAndPositionChanges) {
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  tavro_util::Logger::instance.set(tavro_util::Logger::trace);
  ::testing::internal::CaptureStdout();
  n.setState(State::inStable);
  n.setPos(boundary);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[0,0] inStable new state\n[0,0] inStable (t) position boundary from inStable\n");
}

TEST_F(MeshElementNodeTest, CreationLineAtTraceLevel) {
  // The domain and the world are set up before tracing starts, so anything they log stays out of
  // the captured text and the node's creation line stands alone.
  initDomain();
  moving_boundary::World<int, 2>::get();
  tavro_util::Logger::instance.set(tavro_util::Logger::trace);
  ::testing::internal::CaptureStdout();
  TestNodeMesh m(1, 1, 10, 10, {100, -20});
  const std::string line = ::testing::internal::GetCapturedStdout();
  // The problem coordinates are converted here by the same type instead of being written as
  // numbers, so the test does not depend on the domain's scaling. The mesh coordinates are fixed:
  // 100 + 5 = 105 and -20 + 5 = -15.
  const CoordVect problem(m.node(0, 0));
  std::ostringstream expected;
  expected << "creation [0,0] initial (105,-15), (" << problem.x << ',' << problem.y << ")\n";
  EXPECT_EQ(line, expected.str());
}

// A node may be classified again while it is initialInside, so a first guess of interior can still
// be corrected to boundary or outside. An unknown class leaves the node initial.
TEST_F(MeshElementNodeTest, SetInitialPosClassifiesFreshNodes) {
  const struct {
    State::State from;
    SurfacePosition p;
    State::State to;
  } rows[] = {{State::initial, interior, State::initialInside},
              {State::initial, boundary, State::initialBoundary},
              {State::initial, outside, State::outStable},
              {State::initial, beyond, State::initial},
              {State::initialInside, boundary, State::initialBoundary},
              {State::initialInside, outside, State::outStable}};
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  for (const auto& row : rows) {
    n.setState(row.from);
    n.setInitialPos(row.p);
    EXPECT_EQ(n.getState(), row.to) << row.from << ' ' << row.p;
  }
  // Once the node has moved on to a state of the running solution, its initial position can no
  // longer be set, not even to the class it already has.
  n.setState(State::inStable);
  EXPECT_EQ(failureText([&] {
              n.setInitialPos(interior);
            }).rfind(badStateText(State::inStable, "setInitialPos"), 0),
            0u);
}

// Columns run from 0 to 2 and rows from 0 to 1. From (2,1) a step of (-2,-1) reaches (0,0), while
// (1,0) leaves the mesh and gives null; a zero step gives the node itself. The steps 127 and -128
// are the largest a signed byte can hold and must not wrap back into the mesh.
TEST_F(MeshElementNodeTest, NeighborIsNullOffEveryEdge) {
  TestNodeMesh m(3, 2);
  const struct {
    int i, j, di, dj;
    int ti, tj;  // -1: none
  } rows[] = {{0, 0, -1, 0, -1, -1}, {0, 0, 0, -1, -1, -1},  {2, 1, 1, 0, -1, -1},   {2, 1, 0, 1, -1, -1},
              {2, 1, 1, 1, -1, -1},  {0, 0, 1, 0, 1, 0},     {0, 0, 2, 1, 2, 1},     {2, 1, -2, -1, 0, 0},
              {1, 1, 0, 0, 1, 1},    {0, 0, 127, 0, -1, -1}, {2, 1, -128, 0, -1, -1}};
  for (const auto& row : rows) {
    const Node* found = m.node(row.i, row.j).neighbor(spatial::ElementOffset<2>(row.di, row.dj));
    // A target column of -1 stands for no neighbour.
    const Node* expected = row.ti < 0 ? nullptr : &m.node(row.ti, row.tj);
    EXPECT_EQ(found, expected) << row.i << ',' << row.j << " + " << row.di << ',' << row.dj;
  }
}

// The width of 5 is odd, so the centre is rounded down: 8 + 5 / 2 = 10. The corners must still be
// 8 and 13, which shows that the square follows the cell's borders and not equal distances of 2
// around the centre.
TEST_F(MeshElementNodeTest, InsidePolygonIsTheCellSquare) {
  TestNodeMesh m(1, 1, 5, 4, {8, 18});
  const Node& n = m.node(0, 0);
  ASSERT_EQ(n(spatial::cX), 10);
  ASSERT_EQ(n(spatial::cY), 20);
  const Node::VolumeType square = n.createInsidePolygon();
  const Node::VolumeType::RingList rings = square.points();
  ASSERT_EQ(rings.size(), 1u);
  const std::vector<spatial::TPoint<int, 2>> corners = {{8, 18}, {13, 18}, {13, 22}, {8, 22}};
  // The ring may hold more points than the four corners, for instance a repeated first one, so
  // only the leading four are compared.
  ASSERT_GE(rings[0].size(), corners.size());
  for (size_t k = 0; k < corners.size(); k++) EXPECT_EQ(rings[0][k], corners[k]) << k;
  EXPECT_EQ(square.volume(), 20.0);
}

// The answer depends on the neighbour list as well as on the state: bndStable gives the square
// with interior records but throws with boundary records that have no polygon yet. Outside states
// give an empty volume.
TEST_F(MeshElementNodeTest, ControlVolumeByState) {
  enum Result { square, empty, noPolygon, reportsBadState };
  const struct {
    State::State state;
    bool boundaryList;
    Result result;
  } rows[] = {{State::initialInside, false, square},
              {State::inStable, false, square},
              {State::inDiffAdvDone, false, square},
              {State::inDiffAdvDoneMU, false, square},
              {State::bndStable, false, square},
              {State::bndFrontApplied, false, square},
              {State::bndStable, true, noPolygon},
              {State::bndDiffAdvDoneMU, true, noPolygon},
              {State::outStable, false, empty},
              {State::transOutBndNbrSet, true, empty},
              {State::initial, false, reportsBadState},
              {State::inReacted, false, reportsBadState},
              {State::initialBoundary, false, reportsBadState},
              {State::transBndOut, false, reportsBadState}};
  for (const auto& row : rows) {
    TestNodeMesh m(1, 1);
    Node& n = m.node(0, 0);
    if (row.boundaryList) {
      // The boundary list comes from a real setPos() to the boundary, which outStable allows. The
      // state under test has to be set afterwards, because setPos() sets one of its own.
      n.setState(State::outStable);
      n.setPos(boundary);
    }
    n.setState(row.state);
    switch (row.result) {
      case square:
        EXPECT_EQ(n.getControlVolume().volume(), 100.0) << row.state;
        break;
      case empty:
        EXPECT_TRUE(n.getControlVolume().empty()) << row.state;
        break;
      case noPolygon: {
        const std::string prefix =
            "[0,0] " + nameOf(row.state) + "has no polygon at ZERororu/Solver/src/MeshElementNode:";
        EXPECT_TRUE(throwsBeginning<std::logic_error>([&] { n.getControlVolume(); }, prefix)) << row.state;
        break;
      }
      case reportsBadState:
        EXPECT_EQ(
            failureText([&] { n.getControlVolume(); }).rfind(badStateText(row.state, "getControlVolume"), 0),
            0u)
            << row.state;
        break;
    }
  }
}

TEST_F(MeshElementNodeTest, VolumeInProblemUnitsByState) {
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  n.setInteriorVolume(0.25);
  n.setState(State::inStable);
  // Builds the square of 100 while the state permits it. On a fresh node getControlVolume()
  // reports a bad state for initialBoundary, yet volumePD() below needs the volume in that state
  // too.
  n.getControlVolume();
  // This is a static member, so the scale holds for all nodes. Boundary states divide by it, 100 /
  // 4 = 25, while interior states return the 0.25 they were given, unscaled.
  Node::distanceScaledSquared = 4;
  for (State::State s : {State::initialInside, State::inStable, State::inReacted, State::inDiffAdvDone,
                         State::inDiffAdvDoneMU}) {
    n.setState(s);
    EXPECT_EQ(n.volumePD(), 0.25) << s;
  }
  for (State::State s : {State::initialBoundary, State::bndStable, State::bndReacted, State::transInBnd,
                         State::transOutBndSetBnd, State::bndMassCollectedFrontApplied, State::transBndOut}) {
    n.setState(s);
    EXPECT_EQ(n.volumePD(), 25.0) << s;
  }
  // These states have no volume to report, even though the square built above exists.
  for (State::State s : {State::initial, State::outStable, State::transOutBndSetIn}) {
    n.setState(s);
    EXPECT_EQ(failureText([&] { n.volumePD(); }).rfind(badStateText(s, "volumePD"), 0), 0u) << s;
  }
}

class MeshElementSpeciesTest : public NodeTest {
 protected:
  void SetUp() override { initDomain(); }
  /// The single node of a 1 x 1 mesh over a model of the given species, in `state` with interior
  /// volume `volume` and its species allocated.
  Node& allocatedNode(std::initializer_list<const char*> species, State::State state, double volume) {
    // The mesh receives a raw pointer to the model, so the model must be made first and must live
    // longer. Call this once per test: a second call would replace the model while the old mesh
    // still refers to it.
    model_ = speciesModel(species);
    mesh_ = std::make_unique<TestNodeMesh>(1, 1, 10, 10, std::array<int, 2>{0, 0}, model_.get());
    Node& n = mesh_->node(0, 0);
    // The setters for concentrations multiply by the node's volume, so both the volume and a state
    // that has one must be in place before a test uses them.
    n.setInteriorVolume(volume);
    n.setState(state);
    n.allocateSpecies();
    return n;
  }

 private:
  // Declared before mesh_ so that it is destroyed after it.
  std::unique_ptr<moving_boundary::Physiology> model_;
  std::unique_ptr<TestNodeMesh> mesh_;
};

TEST_F(MeshElementSpeciesTest, AllocateSpeciesSizesFieldsAndWritesPosition) {
  const auto model = speciesModel({"a", "b"});
  TestNodeMesh m(2, 2, 10, 10, {0, 0}, model.get());
  Node& n = m.node(1, 0);
  n.allocateSpecies();
  EXPECT_EQ(n.getMass().size(), 2u);
  EXPECT_EQ(n.getTransMass().size(), 2u);
  // The species come first, at 0 and 1; the time index follows at 2, then x at 3 and y at 4. The
  // masses have an entry for each species only.
  ASSERT_EQ(n.getConcentrations().size(), 9u);
  EXPECT_EQ(n.getTIndex(), 2);
  const CoordVect problem(n);
  EXPECT_EQ(n.getConcentrations()[3], problem.x);
  EXPECT_EQ(n.getConcentrations()[4], problem.y);
}

// The species takes slot 0 and the node's own x coordinate goes to slot 2, right after the time
// index. Looking the coordinate up by the name x would overwrite the concentration.
TEST_F(MeshElementSpeciesTest, SpeciesNamedXKeepsItsConcentrationSlot) {
  Node& n = allocatedNode({"x"}, State::inStable, 1);
  n.setConcentration(0, 3);
  const CoordVect problem(n);
  EXPECT_EQ(n.getTIndex(), 1);
  EXPECT_EQ(n.getConcentrations()[0], 3);
  EXPECT_EQ(n.getConcentrations()[2], problem.x);
  EXPECT_EQ(n.getConcentrations()[3], problem.y);
}

TEST_F(MeshElementSpeciesTest, ConcentrationsBecomeAmounts) {
  Node& n = allocatedNode({"a"}, State::inStable, 0.25);
  n.setConcentration(0, 2);
  // An amount is concentration times volume: 2 * 0.25 = 0.5, and below 4 * 0.25 = 1. The two
  // setters keep separate amounts but share one concentration slot, so the later call decides what
  // it holds.
  EXPECT_EQ(n.getMass()[0], 0.5);
  EXPECT_EQ(n.getConcentrations()[0], 2);
  n.setTransConcentration(0, 4);
  EXPECT_EQ(n.getTransMass()[0], 1.0);
  EXPECT_EQ(n.getMass()[0], 0.5);
  EXPECT_EQ(n.getConcentrations()[0], 4);
  // Zero and negative concentrations are dropped without an error, so the earlier amounts and the
  // concentration stay.
  for (double ignored : {0.0, -1.0}) {
    n.setConcentration(0, ignored);
    n.setTransConcentration(0, ignored);
  }
  EXPECT_EQ(n.getMass()[0], 0.5);
  EXPECT_EQ(n.getTransMass()[0], 1.0);
  EXPECT_EQ(n.getConcentrations()[0], 4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { n.setConcentration(0, nan); },
                                                     "setConcentration not a number"));
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { n.setTransConcentration(0, nan); },
                                                     "setConcentration not a number"));
  EXPECT_THROW(n.setConcentration(1, 2), std::out_of_range);
  // The setter asks volumePD() for the volume, so a state without one fails there, and the message
  // names that method and not the setter.
  n.setState(State::outStable);
  EXPECT_EQ(failureText([&] { n.setConcentration(0, 2); }).rfind("[0,0] outStable in volumePD", 0), 0u);
}

// The zero is ignored by the setter, so the zeros read back here are those that allocation left.
TEST_F(MeshElementSpeciesTest, FreshNodeWithZeroConcentrationKeepsZero) {
  Node& n = allocatedNode({"a"}, State::initialInside, 0.25);
  n.setConcentration(0, 0);
  EXPECT_EQ(n.getMass()[0], 0);
  EXPECT_EQ(n.getConcentrations()[0], 0);
}

TEST_F(MeshElementSpeciesTest, AllocateSpeciesNeedsBuiltTables) {
  // A model whose symbol tables were not built has no slots to size the fields from, so allocation
  // must throw. The mesh without a model below has to fail in the same way.
  moving_boundary::Physiology unbuilt;
  TestNodeMesh m(1, 1, 10, 10, {0, 0}, &unbuilt);
  EXPECT_TRUE(throwsBeginning<std::logic_error>(
      [&] { m.node(0, 0).allocateSpecies(); },
      "[0,0] initial allocateSpecies before the physiology's symbol tables"));
  TestNodeMesh without(1, 1);
  EXPECT_THROW(without.node(0, 0).allocateSpecies(), std::logic_error);
}

}  // namespace
}  // namespace node_test
