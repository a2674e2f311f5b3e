// Surfaces and triple curves built from a component function sampled on the construction grid: the
// surfaces per component pair and their orientation, the curves where three regions meet, the
// crossings kept off the grid nodes and face corners, and the bisection and face-crossing helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

// Regions of the unit cube: `lo` where x < x0; beyond it `mid` where y < y0 (or z < g(y) when
// wavy), else `hi`; `ball` inside the ball of radius r about (0.5, 0.5, 0.5) when r > 0.
struct Regions {
  COMPONENT lo, mid, hi;
  double x0 = 0.5, y0 = 0.5, r = 0.0;
  bool wavy = false;
};

COMPONENT regions(POINTER params, double* x) {
  const Regions* p = (const Regions*)params;
  if (p->r > 0.0) {
    double d = std::sqrt(std::pow(x[0] - 0.5, 2) + std::pow(x[1] - 0.5, 2) + std::pow(x[2] - 0.5, 2));
    return d < p->r ? p->lo : p->hi;
  }
  if (x[0] < p->x0) return p->lo;
  if (p->wavy) return x[2] < 0.7 + 0.4 * std::cos(4 * M_PI * (x[1] - 0.5)) ? p->mid : p->hi;
  return x[1] < p->y0 ? p->mid : p->hi;
}

class CompSurfaces : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
  }
  void build(Regions r, int n = 10) {
    params = r;
    gr = cube_grid(n);
    ASSERT_EQ(make_surfaces_from_comp(&gr, regions, &params, surfs, curves, &ns, &nc), YES);
  }
  SURFACE* with_pair(COMPONENT neg, COMPONENT pos) {
    for (int i = 0; i < ns; ++i)
      if (negative_component(Hyper_surf(surfs[i])) == neg && positive_component(Hyper_surf(surfs[i])) == pos)
        return surfs[i];
    return nullptr;
  }
  INTERFACE* intfc = nullptr;
  Regions params{};
  RECT_GRID gr;
  SURFACE* surfs[20] = {};
  CURVE* curves[20] = {};
  int ns = -1, nc = -1;
};

TEST_F(CompSurfaces, BallOfTwoInThree) {
  Regions r{2, 2, 3};
  r.r = 0.3;
  build(r);
  ASSERT_EQ(ns, 1);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(negative_component(Hyper_surf(surfs[0])), 2);
  EXPECT_EQ(positive_component(Hyper_surf(surfs[0])), 3);
  EXPECT_EQ(surfs[0]->wall_flag, 0);
  EXPECT_GT(surfs[0]->num_tri, 100);
  EXPECT_EQ(interface_reconstructed(intfc), YES);
  EXPECT_EQ(consistent_interface(intfc), YES);
  // The tris face the positive side outward: lookups agree with the function.
  RECT_GRID cgr;
  set_grid_for_surface_construction(&cgr, &gr);
  set_topological_grid(intfc, &cgr);
  double inside[3] = {0.5, 0.52, 0.49}, outside[3] = {0.1, 0.12, 0.15};
  EXPECT_EQ(component(inside, intfc), 2);
  EXPECT_EQ(component(outside, intfc), 3);
}

TEST_F(CompSurfaces, PairPolarity) {
  struct Case {
    COMPONENT a, b, neg, pos;
  } cases[] = {{5, 7, 5, 7}, {7, 5, 5, 7}, {5, 3, 5, 3}, {3, 5, 5, 3}, {1, 2, 1, 2}, {3, 2, 2, 3}};
  for (const Case& c : cases) {
    reset_intfc_for_tests();
    intfc = make_interface(3);
    build(Regions{c.a, c.b, c.b});
    ASSERT_EQ(ns, 1) << c.a << " " << c.b;
    EXPECT_EQ(negative_component(Hyper_surf(surfs[0])), c.neg) << c.a << " " << c.b;
    EXPECT_EQ(positive_component(Hyper_surf(surfs[0])), c.pos) << c.a << " " << c.b;
    EXPECT_EQ(nc, 0);
  }
}

// The coordinates along d of every tri vertex of s.
std::set<double> vertex_coords(SURFACE* s, int d) {
  std::set<double> v;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) v.insert(Coords(Point_of_tri(t)[k])[d]);
  return v;
}

TEST_F(CompSurfaces, ThreeRegionsMeetOnALineAlongZ) {
  build(Regions{1, 2, 3});
  ASSERT_EQ(ns, 3);
  SURFACE* s12 = with_pair(1, 2);
  SURFACE* s13 = with_pair(1, 3);
  SURFACE* s23 = with_pair(2, 3);
  ASSERT_TRUE(s12 && s13 && s23);
  ASSERT_EQ(nc, 1);
  CURVE* c = curves[0];
  for (SURFACE* s : {s12, s13, s23}) {
    bool bounded = pointer_is_in_array(c, s->pos_curves) || pointer_is_in_array(c, s->neg_curves);
    EXPECT_TRUE(bounded);
  }
  // The curve runs along x = y = 0.5 over the construction grid's z range, one bond per block.
  RECT_GRID cgr;
  set_grid_for_surface_construction(&cgr, &gr);
  ASSERT_NE(c->first, nullptr);
  double zmin = HUGE_VAL, zmax = -HUGE_VAL;
  for (BOND* b = c->first; b != NULL; b = b->next)
    for (POINT* p : {b->start, b->end}) {
      EXPECT_NEAR(Coords(p)[0], 0.5, 1e-12);
      EXPECT_NEAR(Coords(p)[1], 0.5, 1e-12);
      zmin = std::min(zmin, Coords(p)[2]);
      zmax = std::max(zmax, Coords(p)[2]);
    }
  EXPECT_NEAR(zmin, cgr.L[2], 1e-12);
  EXPECT_NEAR(zmax, cgr.U[2], 1e-12);
  EXPECT_EQ(c->num_points, cgr.gmax[2] + 1);
  EXPECT_EQ(Coords(c->start->posn)[2], zmin);
  EXPECT_EQ(Coords(c->end->posn)[2], zmax);
}

// Crossings found within 0.004 h of a node or face corner are moved out to that distance.
TEST_F(CompSurfaces, CrossingsKeepOffNodesAndCorners) {
  const double eps = 1e-6, gap = 0.004 * 0.1;
  struct Case {
    double x0, y0, want_x, want_y;
  } cases[] = {{0.45 + eps, 0.55 - eps, 0.45 + gap, 0.55 - gap},
               {0.55 - eps, 0.45 + eps, 0.55 - gap, 0.45 + gap}};
  for (const Case& k : cases) {
    reset_intfc_for_tests();
    intfc = make_interface(3);
    Regions r{1, 2, 3};
    r.x0 = k.x0;
    r.y0 = k.y0;
    build(r);
    ASSERT_EQ(nc, 1);
    ASSERT_EQ(ns, 3);
    std::set<double> xs = vertex_coords(with_pair(1, 2), 0);
    EXPECT_NEAR(*xs.begin(), k.want_x, 1e-12);
    EXPECT_NEAR(*xs.rbegin(), k.want_x, 1e-12);
    std::set<double> ys = vertex_coords(with_pair(2, 3), 1);
    EXPECT_NEAR(*ys.begin(), k.want_y, 1e-12);
    EXPECT_NEAR(*ys.rbegin(), k.want_y, 1e-12);
    for (BOND* b = curves[0]->first; b != NULL; b = b->next) {
      EXPECT_NEAR(Coords(b->start)[0], k.want_x, 1e-12);
      EXPECT_NEAR(Coords(b->start)[1], k.want_y, 1e-12);
    }
  }
}

// The triple line z = g(y) in the plane x = 0.5 leaves the box through its top and comes back.
TEST_F(CompSurfaces, TripleLineLeavingAndReenteringGivesTwoCurves) {
  Regions r{1, 2, 3};
  r.wavy = true;
  build(r, 20);
  EXPECT_EQ(ns, 3);
  ASSERT_EQ(nc, 2);
  EXPECT_NE(curves[0], curves[1]);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(curves[i]->first, nullptr);
    double y = Coords(curves[i]->first->start)[1];
    for (BOND* b = curves[i]->first; b != NULL; b = b->next)
      EXPECT_EQ(Coords(b->end)[1] < 0.5, y < 0.5);  // each curve stays on one side of y = 0.5
  }
}

TEST_F(CompSurfaces, BisectionOnAGridLine) {
  Regions r{1, 2, 3};
  double p1[3] = {0.1, 0.3, 0.3}, p2[3] = {0.9, 0.3, 0.3}, crx[3] = {-1, -1, -1};
  ASSERT_EQ(grid_crx_from_comp(regions, &r, 3, p1, p2, crx, 0), YES);
  EXPECT_NEAR(crx[0], 0.5, 1e-12);
  EXPECT_EQ(crx[1], 0.3);
  double q[3] = {0.6, 0.3, 0.3};
  EXPECT_EQ(grid_crx_from_comp(regions, &r, 3, q, p2, crx, 0), NO);
  EXPECT_EQ(crx[0], 0.6);  // equal ends: the result is the first point
  // A third component on the line ends the run.
  struct Mid {
    static COMPONENT f(POINTER, double* x) { return x[0] < 0.3 ? 1 : x[0] < 0.6 ? 2 : 3; }
  };
  double s[3] = {0.0, 0.5, 0.5}, e[3] = {1.0, 0.5, 0.5};
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        grid_crx_from_comp(Mid::f, NULL, 3, s, e, crx, 0);
      },
      testing::ExitedWithCode(255), "ERROR grid_crx_from_comp: more than 2 comp in line");
}

TEST_F(CompSurfaces, FaceCrossing) {
  // Face normal to z at z = 0.5 with corners (0.4, 0.4), (0.6, 0.4), (0.6, 0.6), (0.4, 0.6): 1 2 3 1.
  Regions r{1, 2, 3};
  double c[4][3] = {{0.4, 0.4, 0.5}, {0.6, 0.4, 0.5}, {0.6, 0.6, 0.5}, {0.4, 0.6, 0.5}};
  double* corners[4] = {c[0], c[1], c[2], c[3]};
  double x[3];
  face_crx_from_comp(x, regions, &r, corners, 2);
  EXPECT_NEAR(x[0], 0.5, 1e-12);
  EXPECT_NEAR(x[1], 0.5, 1e-12);
  EXPECT_EQ(x[2], 0.5);
  struct Four {
    static COMPONENT f(POINTER, double* x) { return (x[0] < 0.5 ? 1 : 2) + (x[1] < 0.5 ? 0 : 2); }
  };
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        face_crx_from_comp(x, Four::f, NULL, corners, 2);
      },
      testing::ExitedWithCode(255), "ERROR face_crx_from_comp, do not have face crx.");
}

}  // namespace
