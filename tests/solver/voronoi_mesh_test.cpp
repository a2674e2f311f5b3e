// The Voronoi mesh over the node mesh (sites, cells, plots) and the classification of nodes into
// interior, boundary and outside: the neighbourhood search, classify2 and adjustNodes, and the
// properties of a classified 20 x 20 mesh under a circle and an off-centre ellipse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BoundaryNodeSupport.h"
#include "IndexInfo.h"
#include "ThrowsBeginning.h"
#include "World.h"

namespace node_test {
namespace {

using moving_boundary::VoronoiMesh;
using ::testing::HasSubstr;

class VoronoiMeshTest : public BoundaryNodeTest {};

/// Gives every node the position class the predicate picks for its index (interior or outside).
template <class P>
void markInside(TestNodeMesh& m, P inside) {
  for (Node& n : m.mesh) {
    n.setInitialPos(inside(static_cast<int>(n.indexOf(0)), static_cast<int>(n.indexOf(1)))
                        ? spatial::interiorSurface
                        : spatial::outsideSurface);
  }
}

std::set<std::pair<size_t, size_t>> indexSet(const std::vector<Node*>& nodes) {
  std::set<std::pair<size_t, size_t>> s;
  for (const Node* n : nodes) s.emplace(n->indexOf(0), n->indexOf(1));
  return s;
}

TEST_F(VoronoiMeshTest, NeedsAnInitialisedUniverse) {
  moving_boundary::Universe<2>::get().destroy();
  EXPECT_TRUE(
      throwsBeginning<std::logic_error>([] { VoronoiMesh v; }, "VoronoiMesh created with unlocked world"));
}

TEST_F(VoronoiMeshTest, EveryInsideNodeIsASiteUntilOffsetsExist) {
  TestNodeMesh m(5, 5);
  markInside(m, [](int, int) { return true; });
  VoronoiMesh voronoi(m.mesh);
  const Ring front = {Pt(10, 10), Pt(40, 10), Pt(40, 40), Pt(10, 40)};
  voronoi.setFront(front);
  EXPECT_EQ(voronoi.numberSites(), 9u);

  // A node three steps from the boundary is no site, inside or not.
  m.node(2, 2).setSweepOffset(3);
  voronoi.setFront(front);
  EXPECT_EQ(voronoi.numberSites(), 8u);
  spatial::TVoronoiResult<int> cell;
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>(
      [&] { voronoi.getResult(cell, m.node(2, 2)); },
      "element [2,2] interior not in VoronoiMesh map at ZERororu/Solver/src/VoronoiMesh:"));
  // An outside node is no site either.
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { voronoi.getResult(cell, m.node(0, 0)); },
                                                     "element [0,0] interior not in VoronoiMesh map"));
}

TEST_F(VoronoiMeshTest, ASecondFrontReplacesEverySite) {
  TestNodeMesh m(6, 3);
  markInside(m, [](int, int) { return true; });
  VoronoiMesh voronoi(m.mesh);
  const Ring left = {Pt(0, 0), Pt(30, 0), Pt(30, 30), Pt(0, 30)};
  const Ring right = {Pt(30, 10), Pt(60, 10), Pt(60, 20), Pt(30, 20)};
  voronoi.setFront(left);
  EXPECT_EQ(voronoi.numberSites(), 9u);
  voronoi.setFront(right);
  EXPECT_EQ(voronoi.numberSites(), 3u);
  spatial::TVoronoiResult<int> cell;
  EXPECT_THROW(voronoi.getResult(cell, m.node(0, 1)), std::invalid_argument);
  // Sites counted again from 0: the first site of the second front answers with its own cell, which
  // lies left of its neighbour at (45, 15).
  voronoi.getResult(cell, m.node(3, 1));
  ASSERT_FALSE(cell.vertices.empty());
  for (const auto& v : cell.vertices) EXPECT_LE(v(spatial::cX), 40);
  cell.vertices.clear();
  voronoi.getResult(cell, m.node(5, 1));
  for (const auto& v : cell.vertices) EXPECT_GE(v(spatial::cX), 50);
}

TEST_F(VoronoiMeshTest, SetMeshKeepsTheFirstAndPlotsTheFrontWhenGiven) {
  TestNodeMesh m(4, 4);
  TestNodeMesh other(2, 2);
  markInside(m, [](int, int) { return true; });
  VoronoiMesh voronoi;
  voronoi.setMesh(m.mesh);
  voronoi.setMesh(other.mesh);
  const Ring front = {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(0, 40)};
  voronoi.setFront(front);
  EXPECT_EQ(voronoi.numberSites(), 16u);
  std::ostringstream without;
  voronoi.matlabPlot(without, nullptr);
  EXPECT_THAT(without.str(), HasSubstr("'-or'"));
  EXPECT_THAT(without.str(), ::testing::Not(HasSubstr("-.g")));
  std::ostringstream with;
  voronoi.matlabPlot(with, &front);
  EXPECT_THAT(with.str(), HasSubstr("'-.g'"));
}

TEST_F(VoronoiMeshTest, ANodeAmongInsideNodesFindsItsEightNeighboursOnce) {
  TestNodeMesh m(7, 7);
  markInside(m, [](int, int) { return true; });
  VoronoiMesh voronoi(m.mesh);
  std::vector<Node*> found;
  EXPECT_FALSE(voronoi.analyzeNeighbors(m.node(3, 3), found));
  ASSERT_EQ(found.size(), 8u);
  const std::set<std::pair<size_t, size_t>> expected = {{2, 2}, {3, 2}, {4, 2}, {2, 3},
                                                        {4, 3}, {2, 4}, {3, 4}, {4, 4}};
  EXPECT_EQ(indexSet(found), expected);
}

TEST_F(VoronoiMeshTest, AnOutsideDiagonalMakesABoundaryNode) {
  TestNodeMesh m(7, 7);
  markInside(m, [](int i, int j) { return !(i == 4 && j == 4); });
  VoronoiMesh voronoi(m.mesh);
  std::vector<Node*> found;
  EXPECT_TRUE(voronoi.analyzeNeighbors(m.node(3, 3), found));
  // The side scans step over the outside node to the next inside ones.
  const std::set<std::pair<size_t, size_t>> expected = {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {4, 3},
                                                        {2, 4}, {3, 4}, {5, 4}, {4, 5}};
  EXPECT_EQ(found.size(), 9u);
  EXPECT_EQ(indexSet(found), expected);
}

TEST_F(VoronoiMeshTest, TheSearchCrossesAnOutsideStripUpToFourWide) {
  struct Row {
    int width;
    bool farSideFound;
  };
  for (const Row row : {Row{4, true}, Row{5, false}}) {
    TestNodeMesh m(static_cast<size_t>(8 + row.width), 5);
    // Column 2 inside, then `width` outside columns, then inside columns again.
    markInside(m, [&](int i, int j) { return j >= 1 && j <= 3 && i >= 1 && (i <= 2 || i > 2 + row.width); });
    VoronoiMesh voronoi(m.mesh);
    std::vector<Node*> found;
    EXPECT_TRUE(voronoi.analyzeNeighbors(m.node(2, 2), found));
    EXPECT_EQ(indexSet(found).count({static_cast<size_t>(3 + row.width), 2}), row.farSideFound ? 1u : 0u)
        << row.width;
  }
}

TEST_F(VoronoiMeshTest, AnInsideNodeOnTheMeshEdgeHitsTheBoundary) {
  TestNodeMesh m(3, 3);
  VoronoiMesh voronoi(m.mesh);
  const Ring all = {Pt(-100, -100), Pt(100, -100), Pt(100, 100), Pt(-100, 100)};
  voronoi.setFront(all);
  std::ostringstream expected;
  expected << "ip (0,-1) element [0,0] initialInside at 5,5("
           << moving_boundary::World<int, 2>::get().toProblemDomain(Pt(5, 5)) << ") hit boundary at ";
  EXPECT_TRUE(throwsBeginning<std::overflow_error>([&] { voronoi.classify2(all); }, expected.str()));
}

/// A 20 x 20 mesh of interval 10 from the origin and its Voronoi mesh, classified against a front.
class Classified : public VoronoiMeshTest {
 protected:
  Classified() : m_(20, 20) {}
  void SetUp() override {
    VoronoiMeshTest::SetUp();
    voronoiMesh_ = std::make_unique<VoronoiMesh>(m_.mesh);
  }
  moving_boundary::Positions<Node> classify(const Ring& front) {
    front_ = front;
    voronoi().setFront(front_);
    moving_boundary::Positions<Node> p = voronoi().classify2(front_);
    for (Node* n : p.inside) n->getControlVolume();
    for (Node* n : p.boundary) n->findNeighborEdges();
    return p;
  }
  /// Moves every node on as one step would before the Voronoi adjustment.
  void stepToDiffusionDone() {
    for (Node& n : m_.mesh) {
      if (n.getState() == State::initialInside) n.setState(State::inDiffAdvDone);
      if (n.getState() == State::initialBoundary) n.setState(State::bndDiffAdvDone);
    }
  }
  VoronoiMesh& voronoi() { return *voronoiMesh_; }
  TestNodeMesh m_;
  std::unique_ptr<VoronoiMesh> voronoiMesh_;
  Ring front_;
};

TEST_F(Classified, PropertiesUnderACircleAndAnOffCentreEllipse) {
  // World coordinates as large as a problem's, so that the rounding of the clipped vertices is small
  // beside the areas.
  const double s = 1e5;
  const Ring fronts[] = {ellipse(100 * s, 100 * s, 62 * s, 62 * s),
                         ellipse(88 * s, 107 * s, 71 * s, 43 * s, 0.5)};
  for (const Ring& front : fronts) {
    TestNodeMesh mesh(20, 20, 1000000, 1000000);
    VoronoiMesh voronoi(mesh.mesh);
    voronoi.setFront(front);
    ::testing::internal::CaptureStdout();
    const moving_boundary::Positions<Node> p = voronoi.classify2(front);
    for (Node* n : p.inside) n->getControlVolume();
    for (Node* n : p.boundary) n->findNeighborEdges();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    // The lists are disjoint and cover every node.
    std::set<const Node*> seen;
    for (const std::vector<Node*>* list : {&p.inside, &p.outside, &p.boundary}) {
      for (const Node* n : *list) EXPECT_TRUE(seen.insert(n).second);
    }
    EXPECT_EQ(seen.size(), mesh.mesh.size());
    EXPECT_FALSE(p.boundary.empty());

    // Both records of a boundary pair agree.
    size_t pairs = 0;
    for (const Node* a : p.boundary) {
      for (const moving_boundary::MeshElementNeighbor& ra : a->getBoundaryNeighbors()) {
        const Node* b = ra.element;
        if (b->usesInteriorNeighbors()) continue;
        for (const moving_boundary::MeshElementNeighbor& rb : b->getBoundaryNeighbors()) {
          if (rb.element != a) continue;
          pairs++;
          EXPECT_EQ(ra.edgeLength, rb.edgeLength);
          EXPECT_EQ(ra.distanceTo, rb.distanceTo);
        }
      }
    }
    EXPECT_GT(pairs, 20u);

    // The control volumes of inside and boundary nodes tile the inside of the front.
    double total = 0;
    for (const Node* n : p.inside) total += n->getControlVolume().volume();
    for (const Node* n : p.boundary) total += Access::controlVolume(*n).volume();
    const double area = ringArea(front);
    EXPECT_NEAR(total, area, 1e-6 * area);
  }
}

TEST_F(Classified, AdjustNodesWithoutAChangeAnswersFalse) {
  const moving_boundary::Positions<Node> p = classify(ellipse(100, 100, 62, 62));
  stepToDiffusionDone();
  voronoi().setFront(front_);
  std::vector<Node*> list = {&m_.node(0, 0)};
  tavro_util::Logger::instance.set(tavro_util::Logger::trace);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(voronoi().adjustNodes(list));
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(list, std::vector<Node*>{&m_.node(0, 0)});
  // Every boundary node is inside the front: each is skipped once in the first pass.
  size_t skips = 0;
  for (size_t at = log.find("pchange skip interior,boundary\n"); at != std::string::npos;
       at = log.find("pchange skip interior,boundary\n", at + 1)) {
    skips++;
  }
  EXPECT_EQ(skips, p.boundary.size());
  for (Node* n : p.boundary) EXPECT_EQ(n->getState(), State::bndDiffAdvDone);
}

TEST_F(Classified, AGrownFrontMovesTheBoundaryOutward) {
  const moving_boundary::Positions<Node> before = classify(ellipse(100, 100, 52, 52));
  stepToDiffusionDone();
  const Ring grown = ellipse(100, 100, 58, 58);
  voronoi().setFront(grown);
  std::vector<Node*> boundary = before.boundary;
  EXPECT_TRUE(voronoi().adjustNodes(boundary));
  // Old boundary nodes no longer on the boundary became interior; nodes the front reached left the
  // outside.
  std::set<const Node*> now(boundary.begin(), boundary.end());
  for (const Node* n : before.boundary) {
    if (now.count(n) == 0) {
      EXPECT_EQ(n->getState(), State::inDiffAdvDone);
      EXPECT_TRUE(n->usesInteriorNeighbors());
    }
  }
  size_t entered = 0;
  for (Node* n : boundary) {
    EXPECT_EQ(n->mPos(), spatial::boundarySurface);
    if (n->getState() == State::transOutBndNbrSet) entered++;
    EXPECT_FALSE(n->getBoundaryNeighbors().empty());
  }
  EXPECT_GT(entered, 0u);
  for (Node& n : m_.mesh) {
    const bool inside = spatial::inside(grown, static_cast<const Pt&>(n));
    EXPECT_EQ(n.mPos() != spatial::outsideSurface, inside);
  }
}

TEST_F(Classified, ABoundaryNodeLeftInsideWaitsForAnotherChange) {
  // A front that moves only a little: the boundary node (7,10) ends deep enough inside to become
  // interior, but only once some other node changes sides.
  classify(ellipse(100, 100, 62, 62));
  stepToDiffusionDone();
  Node& watched = m_.node(4, 10);  // (45, 105): 55 from the centre, a boundary node
  ASSERT_EQ(watched.getState(), State::bndDiffAdvDone);
  const Ring same = ellipse(100, 100, 62, 62);
  voronoi().setFront(same);
  std::vector<Node*> list;
  EXPECT_FALSE(voronoi().adjustNodes(list));
  EXPECT_EQ(watched.getState(), State::bndDiffAdvDone);
  const Ring grown = ellipse(100, 100, 80, 80);
  voronoi().setFront(grown);
  EXPECT_TRUE(voronoi().adjustNodes(list));
  EXPECT_EQ(watched.getState(), State::inDiffAdvDone);
}

}  // namespace
}  // namespace node_test
