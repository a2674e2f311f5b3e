// Redistribution of the curves on the sides of the computational rectangle: one interior point per
// cell at the cell centre, points near a centre moved onto it, nodes never moved, interior curves
// untouched, and the walk's direction following the step's parity.
#include <gtest/gtest.h>

#include <vector>

#include "intfc_curve_points.h"
#include "intfc_plain_grid.h"
#include "intfc_test_support.h"

namespace {

class RectBdryRedistTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc_ = make_interface(2);
  }
  // A curve along x at height y through the given x positions (first and last are the nodes).
  CURVE* x_curve(const std::vector<double>& xs, double y = 0.0) {
    std::vector<std::pair<double, double>> interior;
    for (size_t i = 1; i + 1 < xs.size(); ++i) interior.push_back({xs[i], y});
    return curve_through(node_at(xs.front(), y), node_at(xs.back(), y), interior);
  }
  static std::vector<double> xs_of(CURVE* c, int d = 0) {
    std::vector<double> xs;
    for (const auto& p : curve_points(c)) xs.push_back(d == 0 ? p.first : p.second);
    return xs;
  }
  INTERFACE* intfc_ = nullptr;
  RECT_GRID gr_ = plain_grid(0, 0, 1, 1, 5, 5);  // h = 0.2
  double tol_[2] = {0.01, 0.01};
};

void expect_positions(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-14) << "point " << i;
}

TEST_F(RectBdryRedistTest, InteriorPointsBecomeTheCellCentresBetweenTheNodes) {
  const struct {
    std::vector<double> xs;
    std::vector<double> want;
  } cases[] = {
      {{0.1, 0.9}, {0.1, 0.3, 0.5, 0.7, 0.9}},                               // centres at the nodes dropped
      {{0.1, 0.15, 0.42, 0.6, 0.61, 0.85, 0.9}, {0.1, 0.3, 0.5, 0.7, 0.9}},  // old points replaced
      {{0.9, 0.55, 0.1}, {0.9, 0.7, 0.5, 0.3, 0.1}},                         // running towards lower x
      {{0.0, 1.0}, {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0}},                     // nodes on grid lines
  };
  for (ORIENTATION orient : {POSITIVE_ORIENTATION, NEGATIVE_ORIENTATION})
    for (const auto& c : cases) {
      CURVE* curve = x_curve(c.xs, 0.0);
      rect_bdry_curve_redist(curve, orient, &gr_, tol_);
      SCOPED_TRACE(testing::Message() << "orientation " << orient << ", from " << c.xs.front());
      expect_positions(xs_of(curve), c.want);
      for (const auto& p : curve_points(curve)) EXPECT_EQ(p.second, 0.0);
    }
}

TEST_F(RectBdryRedistTest, CurvesAlongYUseTheYCentresAndKeepTheirX) {
  CURVE* c = curve_through(node_at(1.0, 0.1), node_at(1.0, 0.9), {{1.0, 0.33}});
  rect_bdry_curve_redist(c, POSITIVE_ORIENTATION, &gr_, tol_);
  expect_positions(xs_of(c, 1), {0.1, 0.3, 0.5, 0.7, 0.9});
  for (double x : xs_of(c, 0)) EXPECT_EQ(x, 1.0);
}

TEST_F(RectBdryRedistTest, APointNearACentreIsMovedNotReplaced) {
  CURVE* c = x_curve({0.1, 0.302, 0.9});
  POINT* near = c->first->end;
  rect_bdry_curve_redist(c, POSITIVE_ORIENTATION, &gr_, tol_);
  expect_positions(xs_of(c), {0.1, 0.3, 0.5, 0.7, 0.9});
  EXPECT_EQ(c->first->end, near);
  EXPECT_EQ(Coords(near)[0], gr_.L[0] + 1.5 * gr_.h[0]);  // exactly the centre
  EXPECT_NEAR(c->first->length, 0.2, 1e-14);
}

TEST_F(RectBdryRedistTest, ACurveWithinOneCellEndsAsOneBond) {
  CURVE* c = x_curve({0.02, 0.05, 0.1, 0.15, 0.19});
  rect_bdry_curve_redist(c, NEGATIVE_ORIENTATION, &gr_, tol_);
  expect_positions(xs_of(c), {0.02, 0.19});
  EXPECT_EQ(c->first, c->last);
  // Two cells whose only centres lie within the tolerance of the nodes: one bond too.
  CURVE* d = x_curve({0.105, 0.2, 0.295});
  rect_bdry_curve_redist(d, POSITIVE_ORIENTATION, &gr_, tol_);
  expect_positions(xs_of(d), {0.105, 0.295});
}

TEST_F(RectBdryRedistTest, NodesNeverMoveAndDiagonalCurvesAreLeftAlone) {
  // Nodes within the tolerance of centres keep their places.
  CURVE* c = x_curve({0.305, 0.5, 0.695});
  rect_bdry_curve_redist(c, POSITIVE_ORIENTATION, &gr_, tol_);
  expect_positions(xs_of(c), {0.305, 0.5, 0.695});
  // Equal differences in x and y: nothing is done.
  CURVE* diag = curve_through(node_at(0.1, 0.1), node_at(0.9, 0.9), {{0.42, 0.42}});
  rect_bdry_curve_redist(diag, POSITIVE_ORIENTATION, &gr_, tol_);
  expect_positions(xs_of(diag), {0.1, 0.42, 0.9});
}

TEST_F(RectBdryRedistTest, OnlyCurvesWithTheBoundaryMarkAreRedistributed) {
  CURVE* bdry = x_curve({0.0, 0.41, 1.0}, 0.0);
  set_is_bdry(bdry);
  CURVE* inner = x_curve({0.0, 0.41, 1.0}, 0.5);
  rect_bdry_redist2d(intfc_, &gr_, 1);
  expect_positions(xs_of(bdry), {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0});
  expect_positions(xs_of(inner), {0.0, 0.41, 1.0});
}

TEST_F(RectBdryRedistTest, TheWalkDirectionFollowsTheStepParity) {
  // Two points lie within the tolerance of the centre 0.3 (the interface's own tolerance is
  // MIN_SC_SEP h = 0.0015625): the walk keeps the one it meets first and deletes the other.
  for (int step : {1, 2, 7, 12}) {
    CURVE* c = x_curve({0.1, 0.2995, 0.3005, 0.5});
    set_is_bdry(c);
    POINT* lower = c->first->end;
    POINT* upper = c->first->next->end;
    rect_bdry_redist2d(intfc_, &gr_, step);
    SCOPED_TRACE(testing::Message() << "step " << step);
    expect_positions(xs_of(c), {0.1, 0.3, 0.5});
    EXPECT_EQ(c->first->end, (step % 2 != 0) ? lower : upper);
    delete_curve(c);
  }
}

}  // namespace
