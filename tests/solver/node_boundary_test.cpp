// Boundary nodes: edge lists cut at grid lines, boundary records and their distances, shared edge
// lengths, the boundary polygon and the front phases with their states and debug files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BoundaryNodeSupport.h"
#include "MatLabDebug.h"
#include "NoFileRoom.h"
#include "ThrowsBeginning.h"
#include "test_clients.h"

namespace node_test {
namespace {

using ::testing::HasSubstr;
typedef spatial::Segment<int, 2> Seg;

class NodeBoundary : public BoundaryNodeTest {};

Seg seg(int x0, int y0, int x1, int y1) {
  return Seg(Pt(x0, y0), Pt(x1, y1));
}

// Cuts fall on multiples of the default interval, 10, and only in edges longer than that. In the
// third row the bottom edge from (3,0) to (13,0) crosses x = 10 but is just 10 long, so it stays
// whole, while the 25-long sides are cut at y = 10 and y = 20.
TEST_F(NodeBoundary, EdgesLongerThanTheIntervalAreCutAtGridLines) {
  struct Row {
    Node::VolumeType (*volume)();
    std::vector<Seg> expected;
  };
  // The 25-long bottom edge runs left to right, the top edge right to left: both give three pieces.
  const Row rows[] = {
      {[] { return rectangle(0, 0, 25, 10); },
       {seg(0, 0, 0, 10), seg(0, 0, 10, 0), seg(0, 10, 10, 10), seg(10, 0, 20, 0), seg(10, 10, 20, 10),
        seg(20, 0, 25, 0), seg(20, 10, 25, 10), seg(25, 0, 25, 10)}},
      {[] { return rectangle(0, 0, 10, 10); },
       {seg(0, 0, 0, 10), seg(0, 0, 10, 0), seg(0, 10, 10, 10), seg(10, 0, 10, 10)}},
      {[] { return rectangle(3, 0, 13, 25); },
       {seg(3, 0, 3, 10), seg(3, 0, 13, 0), seg(3, 10, 3, 20), seg(3, 20, 3, 25), seg(3, 25, 13, 25),
        seg(13, 0, 13, 10), seg(13, 10, 13, 20), seg(13, 20, 13, 25)}},
  };
  for (const Row& row : rows) {
    TestNodeMesh m(3, 3);
    Node& n = m.node(0, 0);
    Access::setControlVolume(n, row.volume());
    n.volumeToSegments();
    // The comparison is order-sensitive: segments come sorted by start point and then end point,
    // each with its smaller point first, whichever way the polygon ran. The search for shared
    // edges relies on this common form, because neighbouring polygons run along their shared edge
    // in opposite directions.
    EXPECT_EQ(n.getSegments(), row.expected);
  }
}

TEST_F(NodeBoundary, SegmentsOfAnEmptyVolumeAreNone) {
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  ::testing::internal::CaptureStdout();
  // An empty volume is reported on standard output and is not an error; the segment list simply
  // stays empty.
  n.volumeToSegments();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "vtos on empty volume [0,0] initial\n");
  EXPECT_TRUE(n.getSegments().empty());
}

TEST_F(NodeBoundary, AChangedVolumeEmptiesTheSegmentCache) {
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  Access::setControlVolume(n, rectangle(0, 0, 10, 10));
  n.volumeToSegments();
  ASSERT_EQ(n.getSegments().size(), 4u);
  // Segments are derived from the volume, so replacing the volume must discard them. Otherwise the
  // node would go on matching edges of its old shape.
  Access::setControlVolume(n, rectangle(0, 0, 5, 5));
  EXPECT_TRUE(n.getSegments().empty());
}

TEST_F(NodeBoundary, BoundaryRecordDistances) {
  struct Row {
    int hx, hy;
    double expected;
  };
  // (0,0) to (3,4) is 5; (0,0) to (1,1) is 1.41..., truncated to 1.
  for (const Row& row : {Row{3, 4, 5}, Row{1, 1, 1}}) {
    // The mesh spacing sets the offset between the two nodes: (1,1) lies hx to the right of and hy
    // above (0,0).
    TestNodeMesh m(2, 2, row.hx, row.hy);
    Node& a = m.node(0, 0);
    Node& b = m.node(1, 1);
    ::testing::internal::CaptureStdout();
    // The functor is built for one node and applied to a neighbour, giving the record that the
    // first node keeps of the second. The edge length starts at 0, since only findNeighborEdges
    // measures it.
    const moving_boundary::MeshElementNeighbor record = Node::SetupBoundaryNeighbor(a)(&b);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(record.element, &b);
    EXPECT_EQ(record.distanceTo, row.expected);
    EXPECT_EQ(record.edgeLength, 0);
  }
}

// Both sides of a pair should hold the same distance. The geometry gives sqrt(81 + 144) = 15, but
// b already records 14 to a, so 14 is taken and the computed 15 is printed.
TEST_F(NodeBoundary, ABoundaryRecordTakesTheNeighboursOwnDistance) {
  const auto model = speciesModel({"u", "v"});
  TestNodeMesh m(2, 2, 9, 12, {0, 0}, model.get());  // (0,0) to (1,1): 15 apart
  Node& a = m.node(0, 0);
  Node& b = m.node(1, 1);
  std::vector<moving_boundary::MeshElementNeighbor>& records = Access::boundaryRecords(b);
  records.emplace_back(&a);
  records.back().distanceTo = 14;
  Access::useBoundaryRecords(b);
  ::testing::internal::CaptureStdout();
  moving_boundary::MeshElementNeighbor record = Node::SetupBoundaryNeighbor(a)(&b);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "oops 15\n");
  EXPECT_EQ(record.distanceTo, 14);
  // The model has two species, so the new record has one half flux for each, starting at zero.
  EXPECT_EQ(record.halfFlux[0], 0);
  EXPECT_EQ(record.halfFlux[1], 0);

  // A record without a positive distance is not taken.
  records.back().distanceTo = 0;
  ::testing::internal::CaptureStdout();
  // The record of b is ignored this time, so the computed 15 stands and no mismatch is printed.
  record = Node::SetupBoundaryNeighbor(a)(&b);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(record.distanceTo, 15);
}

/// A row of three nodes (interval 10 by 4): the first a boundary node whose records name the others.
class SharedEdges : public NodeBoundary {
 protected:
  void SetUp() override {
    NodeBoundary::SetUp();
    // The model comes first because the mesh is handed a raw pointer to it.
    model_ = speciesModel({"u"});
    m_ = std::make_unique<TestNodeMesh>(3, 1, 10, 4, std::array<int, 2>{0, 0}, model_.get());
    a().setInitialPos(spatial::boundarySurface);
    // The first node gets its whole inside polygon, the cell from (0,0) to (10,4), as its control
    // volume.
    Access::setControlVolume(a(), a().createInsidePolygon());
    for (int i : {1, 2}) {
      m_->node(i, 0).setInitialPos(spatial::interiorSurface);
      // The result is dropped: the call is made so that the interior node has its volume before
      // edges are compared.
      m_->node(i, 0).getControlVolume();
    }
  }
  Node& a() { return m_->node(0, 0); }
  /// Boundary records of a for the given nodes, with stale lengths and fluxes.
  void recordsFor(std::initializer_list<int> columns) {
    for (int i : columns) {
      Access::boundaryRecords(a()).emplace_back(&m_->node(i, 0));
      // The stale 77 and 0.5 show that the search resets a record even when it finds no shared
      // edge for it.
      Access::boundaryRecords(a()).back().edgeLength = 77;
      Access::boundaryRecords(a()).back().halfFlux[0] = 0.5;
    }
    // The node is switched to its boundary records after they have all been added.
    Access::useBoundaryRecords(a());
  }
  /// Makes a and its right neighbour both repeat the corner (10,0): their first common segment has no
  /// length, so the search misses.
  void repeatTheCommonCorner() {
    // The doubled (10,0) gives both polygons the segment (10,0)-(10,0). It sorts ahead of the real
    // shared edge (10,0)-(10,4), so it is the first match that the search meets.
    Node::VolumeType mine(1);
    for (const Pt& p : {Pt(0, 0), Pt(10, 0), Pt(10, 0), Pt(10, 4), Pt(0, 4)}) mine.add(p);
    mine.close();
    Access::setControlVolume(a(), mine);
    Node::VolumeType theirs(1);
    for (const Pt& p : {Pt(10, 0), Pt(10, 0), Pt(20, 0), Pt(20, 4), Pt(10, 4)}) theirs.add(p);
    theirs.close();
    Access::setControlVolume(m_->node(1, 0), theirs);
  }
  // Members are destroyed in reverse order, so the model, declared before the mesh, outlives the
  // mesh that was given its pointer.
  std::unique_ptr<moving_boundary::Physiology> model_;
  std::unique_ptr<TestNodeMesh> m_;
};

TEST_F(SharedEdges, AdjacentSquaresShareOneSegment) {
  recordsFor({1, 2});
  ::testing::internal::CaptureStdout();
  a().findNeighborEdges();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const std::vector<moving_boundary::MeshElementNeighbor>& records = a().getBoundaryNeighbors();
  std::vector<Seg> common;
  const std::vector<Seg>& mine = a().getSegments();
  const std::vector<Seg>& theirs = m_->node(1, 0).getSegments();
  // set_intersection needs both ranges sorted, which the segment lists are. It recomputes the
  // shared edge independently of the node's own search.
  std::set_intersection(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(common));
  EXPECT_EQ(common, std::vector<Seg>{seg(10, 0, 10, 4)});
  EXPECT_EQ(records[0].edgeLength, 4);  // the interval across the two
  // The node two cells away shares nothing: its stale length and flux are gone.
  EXPECT_EQ(records[1].edgeLength, 0);
  EXPECT_EQ(records[0].halfFlux[0], 0);
  EXPECT_EQ(records[1].halfFlux[0], 0);
  // Finding edges during set-up leaves the initial state alone; only a node whose front has moved
  // changes state.
  EXPECT_EQ(a().getState(), State::initialBoundary);
}

// The only record names the node two cells away, which shares no edge. That is reported but does
// not throw, and the stale length of 77 becomes 0.
TEST_F(SharedEdges, ANodeWithoutASharedEdgeIsLonely) {
  recordsFor({2});
  ::testing::internal::CaptureStdout();
  a().findNeighborEdges();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[0,0] initialBoundary is lonely \n");
  EXPECT_EQ(a().getBoundaryNeighbors()[0].edgeLength, 0);
}

TEST_F(SharedEdges, FindingEdgesMovesAFrontMovedNodeOn) {
  recordsFor({1});
  a().setState(State::bndFrontMoved);
  a().findNeighborEdges();
  EXPECT_EQ(a().getState(), State::bndNbrEdgesFound);
  EXPECT_EQ(a().getBoundaryNeighbors()[0].edgeLength, 4);
  // The search is refused in these states. The last of them is the state a successful search
  // leaves, so a second search needs the front to move first.
  for (State::State s : {State::bndStable, State::inStable, State::bndNbrEdgesFound}) {
    a().setState(s);
    EXPECT_THAT(failureText([&] { a().findNeighborEdges(); }), HasSubstr("in findNeighborEdges at "));
  }
}

// A zero-length first match counts as a miss: both nodes are reported and rebuilt and the search
// runs once more. The rebuilt volumes still repeat the corner, so the second attempt fails as well
// and the node ends up lonely.
TEST_F(SharedEdges, ACommonPointFirstIsAMissRetriedOnce) {
  repeatTheCommonCorner();
  recordsFor({1});
  tavro_util::Logger::instance.set(tavro_util::Logger::warn);
  ::testing::internal::CaptureStdout();
  a().findNeighborEdges();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("[0,0] initialBoundary,[1,0] initialInside neighbor edge miss\n"));
  EXPECT_THAT(out, HasSubstr("[0,0] initialBoundary at (5,2) segments\n{(0,0) : (0,4)} h: 0 v: 4\n"));
  EXPECT_THAT(out, HasSubstr("rebuilding [0,0] initialBoundary and [1,0] initialInside\n\n"));
  EXPECT_THAT(out, HasSubstr("[0,0] initialBoundary is lonely \n"));
  EXPECT_EQ(a().getBoundaryNeighbors()[0].edgeLength, 0);
  EXPECT_THAT(contents("miss0.m"),
              HasSubstr("% green is [1,0] initialInside\n% blue [0,0] initialBoundary\n"));
  // Each attempt writes its own numbered script, so the absence of miss2.m shows that there is no
  // third attempt.
  EXPECT_TRUE(exists("miss1.m"));  // the retry misses again
  EXPECT_FALSE(exists("miss2.m"));
}

TEST_F(SharedEdges, MissScriptsWithoutFileRoomAreReportedAndTheSearchGoesOn) {
  repeatTheCommonCorner();
  recordsFor({1});
  const std::string printed = file_room::printedWithoutFileRoom([&] {
    a().findNeighborEdges();
    // This line is printed only if findNeighborEdges returns, so finding it at the end of the
    // output proves that the failed writes did not stop the search.
    std::cout << "edge " << a().getBoundaryNeighbors()[0].edgeLength << '\n';
  });
  EXPECT_THAT(printed, HasSubstr(file_room::tooLarge("miss0.m")));
  EXPECT_THAT(printed, HasSubstr(file_room::tooLarge("miss1.m")));
  EXPECT_THAT(printed, ::testing::EndsWith("edge 0\n"));
}

/// Two boundary nodes of a mesh with interval 2, at (1,1) and (1,3), whose control volumes share the
/// edge from (0,2) to (x,2); the "edgefind" channel and its stream are put back afterwards.
class EdgeFindDump : public NodeBoundary {
 protected:
  EdgeFindDump() : m_(2, 2, 2, 2) { m_.node(0, 0).setInitialPos(spatial::boundarySurface); }
  // The debug channel is a shared instance that outlives the test, and the stream it was last
  // given was local to dumpWithSharedEdgeTo. Both settings must be cleared before another test can
  // write to it.
  void TearDown() override {
    matlabBridge::MatLabDebug::instance.set("edgefind", false);
    matlabBridge::MatLabDebug::instance.setStream(nullptr);
    NodeBoundary::TearDown();
  }
  /// What finding the edges of the lower node writes to the channel's stream, the shared edge ending at
  /// x (cut at every grid line, so into x / 2 pieces).
  std::string dumpWithSharedEdgeTo(int x) {
    Node& lower = m_.node(0, 0);
    Access::setControlVolume(lower, rectangle(0, 0, x, 2));
    Access::setControlVolume(m_.node(0, 1), rectangle(0, 2, x, 4));
    // The upper node becomes the lower node's only boundary neighbour, so the dump concerns this
    // one pair.
    Access::boundaryList(lower, {&m_.node(0, 1)});
    std::ostringstream dump;
    matlabBridge::MatLabDebug::instance.setStream(&dump);
    lower.findNeighborEdges();
    // The edge length is the sum of the shared pieces: with x = 16, eight pieces of length 2 give
    // 16.
    EXPECT_EQ(lower.getBoundaryNeighbors()[0].edgeLength, x);
    return dump.str();
  }
  TestNodeMesh m_;
};

// Seven shared pieces stay silent and eight are plotted. The first call uses eight with the
// channel off, which shows that crowding alone does not cause a plot.
TEST_F(EdgeFindDump, ACrowdedEdgeIsPlottedWhileTheChannelIsOn) {
  // The two matrix rows are the node positions (1,1) and (1,3), and the label 0,0 is the grid
  // index of the node being searched.
  const std::string plot =
      "hold on;\nclear scatterPlotMatrix;\nscatterPlotMatrix(1,1) = 1;\nscatterPlotMatrix(1,2) = 1;\n"
      "scatterPlotMatrix(2,1) = 1;\nscatterPlotMatrix(2,2) = 3;\n"
      "scatter(scatterPlotMatrix(:,1),scatterPlotMatrix(:,2),2,'b');\ntext(1,1,'0,0');\npause;\ncla;\n";
  EXPECT_EQ(dumpWithSharedEdgeTo(16), "");  // channel off
  matlabBridge::MatLabDebug::instance.set("edgefind", true);
  EXPECT_EQ(dumpWithSharedEdgeTo(14), "");  // seven shared pieces: not crowded
  const std::string dump = dumpWithSharedEdgeTo(16);
  EXPECT_EQ(dump, plot);
  {
    // The inner block closes the file, so its contents are written out before Octave reads it.
    std::ofstream script("edgefind.m");
    script << dump;
  }
  TAVRO_EXPECT_OPENS_WITH("octave", {"edgefind.m"});
}

/// One node whose Voronoi cell is the rectangle (0,0)-(10,10), and fronts around it.
class FrontPhases : public NodeBoundary {
 protected:
  // The Voronoi cell is set directly, so these tests need no VoronoiMesh. Each front is
  // intersected with this cell to give the control volume.
  FrontPhases() : m_(1, 1) { Access::setVoronoiVolume(node(), rectangle(0, 0, 10, 10)); }
  Node& node() { return m_.node(0, 0); }
  // Clipped to the cell, this front leaves x from 0 to 5 and y from 0 to 10, an area of 50.
  static Ring leftHalf() { return {Pt(-5, -5), Pt(5, -5), Pt(5, 20), Pt(-5, 20)}; }
  TestNodeMesh m_;
};

// Each row gives a starting state and what one call does to it: some states pass through
// untouched, some advance with a new volume, and the rest throw and stay as they were. A node that
// has collected mass on entering is a special case: applyFront advances its state but leaves its
// volume alone.
TEST_F(FrontPhases, MoveFrontAndApplyFront) {
  struct Row {
    bool apply;  // applyFront, else moveFront
    State::State from;
    State::State to;
    const char* failure;  // null: no failure
    double area;          // control volume after; -1: untouched
  };
  const Row rows[] = {
      {false, State::inStable, State::inStable, nullptr, -1},
      {false, State::bndStable, State::bndFrontMoved, nullptr, 50},
      {false, State::bndDiffAdvDone, State::bndDiffAdvDone, "in moveFront at ", -1},
      {false, State::outStable, State::outStable, "in moveFront at ", -1},
      {true, State::inDiffAdvDone, State::inDiffAdvDone, nullptr, -1},
      {true, State::inDiffAdvDoneMU, State::inDiffAdvDoneMU, nullptr, -1},
      {true, State::outStable, State::outStable, nullptr, -1},
      {true, State::transBndOut, State::transBndOut, nullptr, -1},
      {true, State::bndDiffAdvDone, State::bndFrontApplied, nullptr, 50},
      {true, State::bndDiffAdvDoneMU, State::bndFrontApplied, nullptr, 50},
      {true, State::transInBnd, State::bndFrontApplied, nullptr, 50},
      {true, State::transOutBndMassCollected, State::bndMassCollectedFrontApplied, nullptr, -1},
      {true, State::bndStable, State::bndStable, "in applyFront at ", -1},
      {true, State::inStable, State::inStable, "in applyFront at ", -1},
      {true, State::transOutBndSetBnd, State::transOutBndSetBnd, "in applyFront at ", -1}};
  const Ring front = leftHalf();
  for (const Row& row : rows) {
    // Every row starts from a 1 x 1 volume, so an area of 1 afterwards means that the call did not
    // rebuild it. A rebuilt volume has 50.
    Access::setControlVolume(node(), rectangle(0, 0, 1, 1));
    node().setState(row.from);
    const auto call = [&] { row.apply ? node().applyFront(front, 0.25) : node().moveFront(front); };
    if (row.failure != nullptr) {
      EXPECT_THAT(failureText(call), HasSubstr(row.failure)) << row.from;
    } else {
      call();
    }
    EXPECT_EQ(node().getState(), row.to) << row.from;
    EXPECT_EQ(Access::controlVolume(node()).volume(), row.area < 0 ? 1 : row.area) << row.from;
  }
}

// The intersection is the full cell, 10 x 10 = 100. formBoundaryPolygon itself does not change the
// state; moveFront and applyFront do that around it.
TEST_F(FrontPhases, ACellWhollyInsideTheFrontIsTheControlVolume) {
  node().setState(State::bndStable);
  node().formBoundaryPolygon({Pt(-100, -100), Pt(100, -100), Pt(100, 100), Pt(-100, 100)});
  EXPECT_EQ(node().getControlVolume().volume(), 100);
  EXPECT_EQ(node().getState(), State::bndStable);
}

TEST_F(FrontPhases, AFrontMissingTheCellFails) {
  const Ring away = {Pt(50, 50), Pt(60, 50), Pt(60, 60), Pt(50, 60)};
  // A node still in its initial state keeps even an empty result.
  node().formBoundaryPolygon(away);
  // No script is written, because the empty result is accepted in the initial state.
  EXPECT_FALSE(exists("debugEmpty.m"));
  // Outside the initial state, the same front is an error.
  node().setState(State::bndStable);
  EXPECT_TRUE(
      throwsBeginning<std::logic_error>([&] { node().formBoundaryPolygon(away); }, "empty boundary front"));
  // The volume has already been replaced by the empty intersection, and the script written, when
  // the exception leaves. A caller that catches it does not get the old volume back.
  EXPECT_TRUE(Access::controlVolume(node()).empty());
  const std::string script = contents("debugEmpty.m");
  EXPECT_THAT(script, HasSubstr("plotPolygonMatrix"));
  EXPECT_THAT(script, HasSubstr("plotPolygonsMatrix"));
}

TEST_F(FrontPhases, AFrontCrossingTheCellTwiceLeavesTwoRegions) {
  Access::setVoronoiVolume(node(), rectangle(0, 0, 30, 10));
  // A U whose base lies below the cell: its two prongs cross the cell.
  const Ring u = {Pt(-5, -20), Pt(35, -20), Pt(35, 20), Pt(20, 20),
                  Pt(20, -10), Pt(10, -10), Pt(10, 20), Pt(-5, 20)};
  node().setState(State::bndStable);
  node().formBoundaryPolygon(u);
  EXPECT_EQ(node().getControlVolume().points().size(), 2u);
  // The prongs cover x from 0 to 10 and from 20 to 30 inside the cell, each 10 high, so the two
  // regions give 100 + 100. The gap between them is not counted.
  EXPECT_EQ(node().getControlVolume().volume(), 200);
  EXPECT_THAT(contents("multiregion1.m"), HasSubstr("figure('Name','multiregion1');"));
  EXPECT_FALSE(exists("multiregion2.m"));
  // Repeating the call finds two regions again and writes to the next number, so the earlier plot
  // is kept.
  node().formBoundaryPolygon(u);
  EXPECT_THAT(contents("multiregion2.m"), HasSubstr("figure('Name','multiregion2');"));
}

TEST_F(FrontPhases, PlotsWithoutFileRoomAreReportedAndThePhaseGoesOn) {
  Access::setVoronoiVolume(node(), rectangle(0, 0, 30, 10));
  const Ring u = {Pt(-5, -20), Pt(35, -20), Pt(35, 20), Pt(20, 20),
                  Pt(20, -10), Pt(10, -10), Pt(10, 20), Pt(-5, 20)};
  const Ring away = {Pt(50, 50), Pt(60, 50), Pt(60, 60), Pt(50, 60)};
  const struct {
    // The rows refer to the rings without copying them, so u and away are named variables that
    // outlive the table.
    const Ring& front;
    std::string expected;
  } rows[] = {
      {u, file_room::tooLarge("multiregion1.m") + "area 200\n"},
      {away, file_room::tooLarge("debugEmpty.m") + "threw: empty boundary front\n"},
  };
  node().setState(State::bndStable);
  for (const auto& row : rows) {
    // For the U the plot fails but the area line still follows. For the front that misses the
    // cell, the original logic error still gets out after the failed write, so no area is printed.
    EXPECT_EQ(file_room::printedWithoutFileRoom([&] {
                node().formBoundaryPolygon(row.front);
                std::cout << "area " << node().getControlVolume().volume() << '\n';
              }),
              row.expected);
  }
}

/// A 5 x 5 mesh of interior nodes whose nine middle nodes are the sites of the square front.
class SitesInASquare : public NodeBoundary {
 protected:
  // With interval 10 the node centres lie at 5, 15, 25, 35 and 45 on each axis. The front from 10
  // to 40 encloses 15, 25 and 35, which gives three by three sites.
  SitesInASquare() : m(5, 5) {
    for (Node& n : m.mesh) n.setInitialPos(spatial::interiorSurface);
  }
  void SetUp() override {
    NodeBoundary::SetUp();
    // The nodes already have their interior positions from the constructor when the VoronoiMesh is
    // built over them.
    voronoiMesh = std::make_unique<moving_boundary::VoronoiMesh>(m.mesh);
    voronoiMesh->setFront(front);
  }
  TestNodeMesh m;
  const Ring front = {Pt(10, 10), Pt(40, 10), Pt(40, 40), Pt(10, 40)};
  std::unique_ptr<moving_boundary::VoronoiMesh> voronoiMesh;
};

TEST_F(SitesInASquare, UpdatingBoundaryNeighbours) {
  const moving_boundary::VoronoiMesh& voronoi = *voronoiMesh;
  Node& centre = m.node(2, 2);
  // Left, right, below, above: the boundary records are expected in this same order.
  std::vector<Node*> around = {&m.node(1, 2), &m.node(3, 2), &m.node(2, 1), &m.node(2, 3)};

  std::vector<Node*> none;
  // The node is still in a state that the update refuses, yet the isolated-point error comes
  // first, so the empty list is checked before the state.
  EXPECT_TRUE(throwsBeginning<std::logic_error>([&] { centre.updateBoundaryNeighbors(voronoi, none); },
                                                "implement isolated point"));
  EXPECT_THAT(failureText([&] { centre.updateBoundaryNeighbors(voronoi, around); }),
              HasSubstr("[2,2] initialInside in invalid state updateBoundaryNeighbors at "));

  centre.setState(State::outStable);
  // Moving an outside node onto the boundary gives it the entering state, one in which its
  // neighbours may be set.
  centre.setPos(spatial::boundarySurface);
  ASSERT_EQ(centre.getState(), State::transOutBndSetBnd);
  centre.updateBoundaryNeighbors(voronoi, around);
  EXPECT_EQ(centre.getState(), State::transOutBndNbrSet);
  ASSERT_EQ(centre.getBoundaryNeighbors().size(), 4u);
  // From here on the node works from its own boundary records instead of the regular grid
  // neighbours.
  EXPECT_FALSE(centre.usesInteriorNeighbors());
  for (size_t k = 0; k < around.size(); k++) {
    EXPECT_EQ(centre.getBoundaryNeighbors()[k].element, around[k]);
    EXPECT_EQ(centre.getBoundaryNeighbors()[k].distanceTo, 10);
    // Distances are known at once, but edge lengths stay 0 until findNeighborEdges compares the
    // control volumes.
    EXPECT_EQ(centre.getBoundaryNeighbors()[k].edgeLength, 0);
  }
  // The Voronoi cell of the centre among the nine sites inside the front is its cell square.
  EXPECT_EQ(centre.getVoronoiVolume().volume(), 100);

  // A second rebuild with fewer nodes drops the surplus records.
  centre.setState(State::bndDiffAdvDone);
  around.pop_back();
  centre.updateBoundaryNeighbors(voronoi, around);
  EXPECT_EQ(centre.getBoundaryNeighbors().size(), 3u);
  // A node that has finished diffusion and advection may also be updated, and it keeps its state,
  // unlike the entering node above.
  EXPECT_EQ(centre.getState(), State::bndDiffAdvDone);
}

TEST_F(SitesInASquare, DebugScriptsOpenInOctave) {
  moving_boundary::VoronoiMesh& voronoi = *voronoiMesh;
  {
    // The block closes cells.m before Octave is started on it.
    std::ofstream cells("cells.m");
    voronoi.matlabPlot(cells, &front);
  }
  Node& n = m.node(2, 2);
  // The stable state is needed for the last front: in the initial state an empty result would be
  // kept, with no exception and no debugEmpty.m.
  n.setState(State::bndStable);
  Access::setVoronoiVolume(n, rectangle(0, 0, 30, 10));
  n.formBoundaryPolygon(
      {Pt(-5, -20), Pt(35, -20), Pt(35, 20), Pt(20, 20), Pt(20, -10), Pt(10, -10), Pt(10, 20), Pt(-5, 20)});
  // This triangle lies wholly outside the cell, which ends at x = 30 and y = 10.
  EXPECT_THROW(n.formBoundaryPolygon({Pt(50, 50), Pt(60, 50), Pt(60, 60)}), std::logic_error);
  TAVRO_EXPECT_OPENS_WITH("octave", {"cells.m", "multiregion1.m", "debugEmpty.m"});
}

}  // namespace
}  // namespace node_test
