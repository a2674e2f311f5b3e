// Surfaces from a component function where three components meet: grid lines that pass a contact
// curve closer than the grid resolves (three components on one line), and the consistency of the
// interface made around a closed contact curve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_test_support.h"

namespace {

// A planar wall where x > xw; before it `below` where z < x - 0.05, else `above`. On the
// construction grid of cube_grid(10) (nodes at 0.05 + 0.1 i) the grid lines along x at z = 0.45
// run from `above` at x = 0.45 through `below` on (0.5, xw) into the wall at x = 0.55.
struct msc_Slab {
  COMPONENT wall, below, above;
  double xw;
};

COMPONENT msc_slab(POINTER params, double* x) {
  const msc_Slab* p = (const msc_Slab*)params;
  if (x[0] > p->xw) return p->wall;
  return (x[2] < x[0] - 0.05) ? p->below : p->above;
}

// Wall 1 outside the ball of radius 0.35 about the box centre; inside it fluid 2 below and fluid 3
// above the plane z = 0.5 + 0.1 (x - x0).
struct msc_Ball {
  double x0;
};

const double kMscRadius = 0.35;

COMPONENT msc_ball(POINTER params, double* x) {
  const double dx = x[0] - 0.5, dy = x[1] - 0.5, dz = x[2] - 0.5;
  if (dx * dx + dy * dy + dz * dz >= kMscRadius * kMscRadius) return 1;
  return (x[2] < 0.5 + 0.1 * (x[0] - ((const msc_Ball*)params)->x0)) ? 2 : 3;
}

class MkSurfComp : public IntfcTest {
 protected:
  void build(RECT_GRID gr, COMPONENT (*f)(POINTER, double*), POINTER params) {
    reset_intfc_for_tests();
    intfc_ = make_interface(3);
    ASSERT_EQ(make_surfaces_from_comp(&gr, f, params, surfs_, curves_, &ns_, &nc_), YES);
  }
  SURFACE* with_comps(COMPONENT a, COMPONENT b) {
    for (int i = 0; i < ns_; ++i) {
      COMPONENT n = negative_component(Hyper_surf(surfs_[i])), p = positive_component(Hyper_surf(surfs_[i]));
      if ((n == a && p == b) || (n == b && p == a)) return surfs_[i];
    }
    return nullptr;
  }
  INTERFACE* intfc_ = nullptr;
  SURFACE* surfs_[20] = {};
  CURVE* curves_[20] = {};
  int ns_ = 0, nc_ = 0;
};

// A line whose ends lie in two components with a third between them gets one crossing: where the
// wall end's stretch begins when one end is a fluid (2 or 3) and the other is not, midway across the
// third component's stretch when both or neither end is a fluid.
TEST_F(MkSurfComp, ThirdComponentBetweenTheEndsOfAGridLine) {
  const double xw = 0.53;
  struct Case {
    msc_Slab slab;
    double want_x;
  } cases[] = {
      {{1, 2, 3, xw}, xw},                // fluid 3 | fluid 2 | wall 1: the wall keeps its place
      {{5, 6, 7, xw}, 0.5 * (0.5 + xw)},  // no fluid: midway across the stretch of 6
      {{3, 2, 5, xw}, 0.5},               // wall 5 | fluid 2 | fluid 3: where the wall's stretch ends
  };
  for (Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slab.wall << " " << c.slab.below << " " << c.slab.above);
    build(cube_grid(10), msc_slab, &c.slab);
    ASSERT_EQ(ns_, 3);
    ASSERT_EQ(nc_, 1);
    SURFACE* s = with_comps(c.slab.above, c.slab.wall);
    ASSERT_NE(s, nullptr);
    int seen = 0;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        const double* x = Coords(Point_of_tri(t)[k]);
        if (std::fabs(x[2] - 0.45) > 1e-12) continue;
        EXPECT_NEAR(x[0], c.want_x, 1e-12);
        ++seen;
      }
    EXPECT_GT(seen, 0);
  }
}

// A closed contact curve where a tilted plane cuts a ball inside a wall, at grid sizes and plane
// offsets where grid lines pass the curve closer than the grid resolves: the interface is consistent
// (every bond of the curve lists its tris surface by surface in one order) and the curve's points
// lie near the ball and the plane.
TEST_F(MkSurfComp, ClosedContactCurveGivesAConsistentInterface) {
  struct Case {
    int n;
    double x0;
  } cases[] = {{12, 0.0}, {16, 0.0}, {16, 0.5}, {20, 0.0}, {24, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n << " x0 = " << c.x0);
    msc_Ball ball{c.x0};
    build(cube_grid(c.n), msc_ball, &ball);
    ASSERT_EQ(ns_, 3);
    ASSERT_EQ(nc_, 1);
    CURVE* curve = curves_[0];
    EXPECT_EQ(curve->start, curve->end);
    for (SURFACE* s : {with_comps(1, 2), with_comps(1, 3), with_comps(2, 3)}) {
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(pointer_is_in_array(curve, s->pos_curves) || pointer_is_in_array(curve, s->neg_curves));
    }
    testing::internal::CaptureStdout();
    const int ok = consistent_interface(intfc_);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, YES) << out.substr(0, 2000);
    const double h = 1.0 / c.n;
    double far_ball = 0, far_plane = 0;
    for (BOND* b = curve->first; b != NULL; b = b->next) {
      const double* x = Coords(b->start);
      const double r = std::sqrt(std::pow(x[0] - 0.5, 2) + std::pow(x[1] - 0.5, 2) + std::pow(x[2] - 0.5, 2));
      far_ball = std::max(far_ball, std::fabs(r - kMscRadius));
      far_plane = std::max(far_plane, std::fabs(x[2] - 0.5 - 0.1 * (x[0] - c.x0)) / std::sqrt(1.01));
    }
    EXPECT_LT(far_ball, h);
    EXPECT_LT(far_plane, h);
  }
}

}  // namespace
