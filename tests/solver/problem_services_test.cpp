// The problem's per-point and per-node services: the nearest inside node of a front point, the sweep
// offsets, advection velocities, point variables and the front velocity's value slots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Physiology.h"
#include "ProblemSupport.h"

namespace {

using namespace problem_test;
using moving_boundary::MeshElementNode;
using moving_boundary::MeshElementStateful;

typedef std::pair<int, int> Cell;

class ProblemServicesTest : public ProblemFixture {
 protected:
  /// Every node of `p` outside except the given cells, which get `state`.
  static void onlyThese(MovingBoundaryParabolicProblem& p, const std::set<Cell>& cells,
                        MeshElementStateful::State state = MeshElementStateful::inStable,
                        MeshElementStateful::State others = MeshElementStateful::outStable) {
    for (MeshElementNode& node : p.impl().getMesh()) {
      const Cell c(static_cast<int>(node.indexOf(0)), static_cast<int>(node.indexOf(1)));
      node.setState(cells.count(c) != 0 ? state : others);
    }
  }
  /// The problem point at cell coordinates (rx, ry) of the 10 x 10 mesh on [-1, 1]².
  static CoordVect at(double rx, double ry) { return CoordVect(-1 + 0.2 * rx, -1 + 0.2 * ry); }
};

TEST_F(ProblemServicesTest, NearestInsideNode) {
  const auto p = make(ProblemFields());
  struct Case {
    double rx, ry;
    std::set<Cell> inside;
    Cell expected;  ///< (-1, -1): none
    bool secondLayer;
  };
  const Case cases[] = {
      {5.25, 5.25, {{5, 5}}, {5, 5}, false},          // own cell
      {5.25, 5.25, {{4, 5}, {5, 4}}, {5, 4}, false},  // equally near x and y neighbours: y
      {5.2, 5.3, {{4, 5}, {5, 4}}, {4, 5}, false},    // the x neighbour is nearer
      {5.75, 5.25, {{6, 5}}, {6, 5}, false},          // nearer side to the right
      {5.25, 5.25, {{4, 4}}, {4, 4}, false},          // diagonal on the nearer sides
      {5.25, 5.25, {{6, 6}, {6, 4}}, {6, 4}, false},  // first ring, nearest wins
      {5.25, 5.25, {{7, 5}}, {7, 5}, true},           // second ring only
      {5.25, 5.25, {}, {-1, -1}, true},               // nothing within two rings
  };
  for (const Case& c : cases) {
    onlyThese(*p, c.inside);
    ::testing::internal::CaptureStdout();
    const MeshElementNode* n = p->impl().findNearestInsidePoint(at(c.rx, c.ry));
    const std::string out = ::testing::internal::GetCapturedStdout();
    const Cell found =
        n == nullptr ? Cell(-1, -1) : Cell(static_cast<int>(n->indexOf(0)), static_cast<int>(n->indexOf(1)));
    EXPECT_EQ(found, c.expected) << c.rx << ' ' << c.ry;
    EXPECT_EQ(out.find("At t=0, going into 2nd layer to find nearest inside point for point [") !=
                  std::string::npos,
              c.secondLayer)
        << out;
  }
}

TEST_F(ProblemServicesTest, PointBeyondTheMeshIsOutOfDomain) {
  const auto p = make(ProblemFields());
  for (const CoordVect& beyond : {CoordVect(1.1, 0), CoordVect(0, -1.3), CoordVect(1e300, 0)}) {
    try {
      p->impl().findNearestInsidePoint(beyond);
      ADD_FAILURE() << "found a node for " << beyond;
    } catch (const std::string& text) {
      EXPECT_EQ(text.rfind("findNearestInsidePoint, Point ", 0), 0u) << text;
      EXPECT_NE(text.find(" is out of domain boundary"), std::string::npos) << text;
    }
  }
}

TEST_F(ProblemServicesTest, SweepOffsetsAroundOneBoundaryNode) {
  const auto p = make(ProblemFields());
  // One boundary node at (5, 5), every other node inside or every other outside.
  for (MeshElementStateful::State rest : {MeshElementStateful::inStable, MeshElementStateful::outStable}) {
    onlyThese(*p, {{5, 5}}, MeshElementStateful::bndStable, rest);
    p->impl().setBoundaryOffsetValues();
    for (const MeshElementNode& node : p->mesh()) {
      const int d =
          std::abs(static_cast<int>(node.indexOf(0)) - 5) + std::abs(static_cast<int>(node.indexOf(1)) - 5);
      const int expected = rest == MeshElementStateful::inStable ? std::min(d, 3) : std::min(d, 2);
      EXPECT_EQ(node.getSweepOffset(), expected)
          << node.indexOf(0) << ',' << node.indexOf(1) << " rest " << rest;
    }
  }
}

TEST_F(ProblemServicesTest, AdvectionOfAdvectedSpeciesOnly) {
  ProblemFields f;
  f.species = {{"a", "3", "0", "0", "2*x+a"}, {"b", "1", "0", "0", ""}};
  const auto p = make(f);
  const double scale = moving_boundary::World<int, 2>::get().theScale();
  size_t checked = 0;
  for (MeshElementNode& node : p->impl().getMesh()) {
    if (!node.isInside()) continue;
    p->impl().computeAdvection(node);
    const CoordVect where(node);
    EXPECT_NEAR(node.getVelocities()[0].x, (2 * where.x + 3) * scale, 1e-9 * scale);
    EXPECT_EQ(node.getVelocities()[0].y, 0);  // no y component given
    EXPECT_EQ(node.getVelocities()[1].x, 0);  // b is not advected
    checked++;
  }
  EXPECT_GT(checked, 0u);
}

TEST_F(ProblemServicesTest, PointVariablesStepFromStartValuesThenMove) {
  ProblemFields f;
  f.pointSubdomain =
      "<subdomain type=\"point\" name=\"pt\"><positionX>pa</positionX><positionY>pb+t</positionY>"
      "<species name=\"pa\" type=\"point\"><initial>1</initial><source>pb</source></species>"
      "<species name=\"pb\" type=\"point\"><initial>2</initial><source>pa</source></species></subdomain>";
  const auto p = make(f);
  const moving_boundary::Physiology& model = *p->physiology();
  const moving_boundary::PointSubdomain& pt = model.getPointSubdomain(0);
  EXPECT_DOUBLE_EQ(pt.getXPosition(), 1);
  EXPECT_DOUBLE_EQ(pt.getYPosition(), 2);
  p->impl().solvePointVariables(0.1);
  // Both rates read the values of the step's start (pb would be 2.12 if pa were refreshed first).
  EXPECT_DOUBLE_EQ(model.getPointVariable(0).getCurrSol(0), 1.2);
  EXPECT_DOUBLE_EQ(model.getPointVariable(1).getCurrSol(0), 2.1);
  EXPECT_DOUBLE_EQ(pt.getXPosition(), 1.2);
  EXPECT_DOUBLE_EQ(pt.getYPosition(), 2.1);
}

TEST_F(ProblemServicesTest, FrontVelocitySlots) {
  // Species enter the velocity through y only; before the run they come from the initial values.
  ProblemFields f;
  f.velocityX = "x+normalX";
  f.velocityY = "a+y*normalY";
  f.species = {{"a", "5+y", "0", "0", ""}};
  const auto p = make(f);
  const moving_boundary::World<int, 2>& world = moving_boundary::World<int, 2>::get();
  const double scale = world.theScale();
  CoordVect v = p->impl().frontVelocityProbDomain(CoordVect(0.5 * scale, 0.25 * scale), CoordVect(0.6, 0.8));
  EXPECT_NEAR(v.x, 0.5 + 0.6, 1e-12);
  EXPECT_NEAR(v.y, 5.25 + 0.25 * 0.8, 1e-12);
  // A point outside the world is evaluated at its own position and normal, not the previous point's.
  v = p->impl().frontVelocityProbDomain(CoordVect(3.0 * scale, -2.0 * scale), CoordVect(1, 0));
  EXPECT_NEAR(v.x, 3.0 + 1, 1e-9);
  EXPECT_NEAR(v.y, 5 - 2.0, 1e-9);
}

}  // namespace
