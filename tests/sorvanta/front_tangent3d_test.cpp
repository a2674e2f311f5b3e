// Tangent frames of surface points and the tangential stencils walked on the surface along a cut:
// the crossings with the ring's rim, the stencil spacing, the walk over many triangles on planes and
// on a sphere with states linear in position, the stops at curves, and the tangential update hook.
#include <gmock/gmock.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"
#include "ivec3.h"

namespace {

using testing::HasSubstr;

// The states of a point at x: left (x + 2y + 3z, 1 - z), right (4 - x, y - z).
void tan3d_linear_states(const double* x, double* l, double* r) {
  l[0] = x[0] + 2 * x[1] + 3 * x[2];
  l[1] = 1 - x[2];
  r[0] = 4 - x[0];
  r[1] = x[1] - x[2];
}

void tan3d_fill_linear(const std::vector<POINT*>& pts) {
  for (POINT* p : pts) tan3d_linear_states(Coords(p), values(left_state(p)), values(right_state(p)));
}

// A front over [-2, 2]^3 with cells of the given widths on a current 3-D interface with a surface.
class Tangent3dTest : public FrontTest {
 protected:
  void make(double hx, double hy, double hz) {
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {-2, -2, -2}, U[3] = {2, 2, 2};
    int gmax[3] = {(int)std::lround(4 / hx), (int)std::lround(4 / hy), (int)std::lround(4 / hz)};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &grid);
    intfc = front_interface(3, kState16);
    set_computational_grid(intfc, &grid);
    s = make_surface(1, 2, NULL, NULL);
    front.rect_grid = &grid;
    front.interf = intfc;
    front.sizest = kState16;
    front.principal_tangent = f_principal_tangent;
    front._tri_state_interpolator = linear_tri_state_interpolator;
    (void)set_tol_for_tri_sect(1e-6 * std::fmin(hx, std::fmin(hy, hz)));
  }
  // A triangulated patch of the plane z = a x + b y over [-1, 1]^2, n cells a side.
  ClosedSurface plane(int n, double a, double b) {
    std::vector<std::array<double, 3>> v;
    std::vector<std::array<int, 3>> f;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        double x = -1 + 2.0 * i / n, y = -1 + 2.0 * j / n;
        v.push_back({x, y, a * x + b * y});
      }
    auto id = [n](int i, int j) { return i + (n + 1) * j; };
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        f.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
        f.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
      }
    ClosedSurface cs = make_closed_surface(s, v, f);
    for (TRI* t : cs.tris) set_normal_of_tri(t);
    return cs;
  }
  // A triangle holding p.
  static TRI* tri_of(const ClosedSurface& cs, POINT* p) {
    for (TRI* t : cs.tris)
      if (vertex_of_tri(t, p) >= 0) return t;
    return nullptr;
  }
  // Checks a stencil of radius nrad set up along tp: every point on the cut, i ds from the centre
  // along the tangent (to tol; the path length exactly when flat), with the states of its position.
  void expect_on_cut(Tan_stencil* sten, const Tparams& t, int nrad, double tol) {
    const double* c = Coords(t.p);
    for (int i = -nrad; i <= nrad; ++i) {
      const double* x = Coords(sten->p[i]);
      double d[3];
      sub3(x, c, d);
      EXPECT_NEAR(dot3(t.plane, x), t.plane[3], 1e-12) << i;
      EXPECT_NEAR(std::sqrt(dot3(d, d)), std::abs(i) * t.ds, tol) << i;
      if (i != 0) {
        EXPECT_GT(i * dot3(t.tan, d), 0.0) << i;
      }
      double l[2], r[2];
      tan3d_linear_states(x, l, r);
      for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(values(sten->left_states[i])[k], l[k], 1e-12) << i;
        EXPECT_NEAR(values(sten->right_states[i])[k], r[k], 1e-12) << i;
      }
      EXPECT_EQ(sten->hs[i], t.hs);
      ASSERT_NE(sten->hse[i], nullptr);
    }
  }
  RECT_GRID grid{};
  Front front = front_test::zero_front();
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
  Tparams tp[2]{};
};

TEST_F(Tangent3dTest, WeightsAtTheToleranceEdge) {
  make(0.1, 0.1, 0.1);
  TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  double h[3] = {1, 1, 1}, w[3];
  struct Case {
    double x[3];
    double w[3];
  } cases[] = {{{0.5, 0.5, 0}, {0, 0.5, 0.5}},                               // on the side opposite vertex 0
               {{0.5, -1e-6, 0}, {0.500001 / 1.000001, 0.5 / 1.000001, 0}},  // clamped, renormalised
               {{0.25, 0.25, 0.3}, {0.5, 0.25, 0.25}}};                      // off the plane: projected
  for (const Case& c : cases) {
    double x[3] = {c.x[0], c.x[1], c.x[2]};
    set_weight_for_tri_interpolation(x, t, w, h, intfc);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], c.w[k], 1e-12) << c.x[0] << " " << c.x[1];
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-15);
  }
  double out[3] = {0.5, -1e-4, 0};
  EXPECT_FATAL(set_weight_for_tri_interpolation(out, t, w, h, intfc),
               "ERROR in set_weight_for_tri_interpolation\\(\\), negative weight beyond tolerance");
}

TEST_F(Tangent3dTest, FrameOnAFlatRingWithSpacingFromTheGrid) {
  make(0.1, 0.05, 0.2);
  ClosedSurface cs = plane(8, 0, 0);
  POINT* p = cs.pts[4 + 9 * 4];  // the centre (0, 0, 0)
  ASSERT_EQ(set_up_tangent_params(&front, p, Hyper_surf_element_of_tri(tri_of(cs, p)), s->hs, tp), YES);
  // The principal tangent of the normal +z is +y; the second direction is nor x tan = -x.
  const double tan0[3] = {0, 1, 0}, tan1[3] = {-1, 0, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(tp[0].tan[k], tan0[k], 1e-15);
    EXPECT_NEAR(tp[1].tan[k], tan1[k], 1e-15);
  }
  // One grid cell along each tangent, and each cut crosses the rim on both sides.
  EXPECT_DOUBLE_EQ(tp[0].ds, 0.05);
  EXPECT_DOUBLE_EQ(tp[1].ds, 0.1);
  for (const Tparams& t : tp) {
    EXPECT_EQ(t.p, p);
    EXPECT_EQ(t.hs, s->hs);
    ASSERT_NE(t.tnl.tri, nullptr);
    ASSERT_NE(t.tnr.tri, nullptr);
    EXPECT_NEAR(dot3(t.tan, t.tnl.pc) - dot3(t.tan, Coords(p)), -0.25, 1e-12);
    EXPECT_NEAR(dot3(t.tan, t.tnr.pc) - dot3(t.tan, Coords(p)), 0.25, 1e-12);
  }
  // The planes: direction 0 cut by the plane of normal tan 1, direction 1 by minus tan 0.
  EXPECT_NEAR(tp[0].plane[0], -1.0, 1e-15);
  EXPECT_NEAR(tp[1].plane[1], -1.0, 1e-15);

  // A tilted plane: ds = 1 / |tan / h|.
  Tparams tilted[2]{};
  ClosedSurface cs2 = plane(8, 0.3, -0.2);
  POINT* q = cs2.pts[4 + 9 * 4];
  ASSERT_EQ(set_up_tangent_params(&front, q, Hyper_surf_element_of_tri(tri_of(cs2, q)), s->hs, tilted), YES);
  for (const Tparams& t : tilted) {
    double sc = std::pow(t.tan[0] / 0.1, 2) + std::pow(t.tan[1] / 0.05, 2) + std::pow(t.tan[2] / 0.2, 2);
    EXPECT_NEAR(t.ds, 1 / std::sqrt(sc), 1e-15);
    EXPECT_NEAR(dot3(t.tan, t.nor), 0.0, 1e-14);
  }
  EXPECT_NEAR(dot3(tilted[0].tan, tilted[1].tan), 0.0, 1e-14);
}

TEST_F(Tangent3dTest, StencilsOnPlanesLieOnTheCutWithLinearStates) {
  make(0.1, 0.1, 0.1);
  const int nrad = 6;
  struct Case {
    double a, b;
  } cases[] = {{0, 0}, {0.3, -0.2}, {-0.7, 0.45}};
  for (const Case& c : cases) {
    intfc = front_interface(3, kState16);
    set_computational_grid(intfc, &grid);
    front.interf = intfc;
    s = make_surface(1, 2, NULL, NULL);
    ClosedSurface cs = plane(20, c.a, c.b);
    tan3d_fill_linear(cs.pts);
    POINT* p = cs.pts[9 + 21 * 11];  // (-0.1, 0.1) on the plane
    ASSERT_EQ(set_up_tangent_params(&front, p, Hyper_surf_element_of_tri(tri_of(cs, p)), s->hs, tp), YES);
    Tan_stencil* sten = alloc_tan_stencil(&front, nrad);
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(testing::Message() << "plane " << c.a << " " << c.b << " direction " << k);
      ASSERT_EQ(set_up_tangent_stencil(&front, sten, &tp[k], 0.25), YES);
      EXPECT_EQ(sten->p[0], p);
      EXPECT_EQ(sten->dir, tp[k].tan);
      EXPECT_EQ(sten->curvature, 0.25);
      expect_on_cut(sten, tp[k], nrad, 1e-12);
    }
  }
}

TEST_F(Tangent3dTest, StencilsOnASphereFollowTheSurface) {
  const double h = 0.05, R = 20 * h;
  make(h, h, h);
  ClosedSurface cs = make_sphere(s, R, 4);
  for (TRI* t : cs.tris) set_normal_of_tri(t);
  tan3d_fill_linear(cs.pts);
  const double dir[3] = {0.3, 0.5, 0.81};
  POINT* p = cs.pts[0];
  for (POINT* q : cs.pts)
    if (dot3(Coords(q), dir) > dot3(Coords(p), dir)) p = q;
  ASSERT_EQ(set_up_tangent_params(&front, p, Hyper_surf_element_of_tri(tri_of(cs, p)), s->hs, tp), YES);
  const int nrad = 5;
  Tan_stencil* sten = alloc_tan_stencil(&front, nrad);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(set_up_tangent_stencil(&front, sten, &tp[k], 1.0 / R), YES);
    // The path bends over the facets: the chord to point i falls short of i ds by little.
    expect_on_cut(sten, tp[k], nrad, 0.01 * nrad * tp[k].ds);
    for (int i = -nrad; i <= nrad; ++i) {
      const double* x = Coords(sten->p[i]);
      EXPECT_NEAR(std::sqrt(dot3(x, x)), R, 0.01 * R) << i;  // on the facets, near the sphere
      if (i > -nrad) {
        EXPECT_LE(std::sqrt(dist2_3(x, Coords(sten->p[i - 1]))), tp[k].ds + 1e-12) << i;
      }
    }
  }
}

TEST_F(Tangent3dTest, OpenFanGivesThePointItselfOnItsMissingSide) {
  make(0.1, 0.1, 0.1);
  Fan f = make_fan(s, 3, false);  // spans 0 to 216 degrees about the centre, normal +z
  for (TRI* t : f.tris) set_normal_of_tri(t);
  ASSERT_EQ(set_up_tangent_params(&front, f.centre, Hyper_surf_element_of_tri(f.tris[1]), s->hs, tp), YES);
  // Direction 1 (-x) is cut on both sides: at the first outer point and across the far side.
  EXPECT_EQ(tp[1].tnl.is_vertex, YES);
  EXPECT_EQ(Point_of_tri(tp[1].tnl.tri)[tp[1].tnl.iv], f.outer[0]);
  ASSERT_NE(tp[1].tnr.tri, nullptr);
  EXPECT_EQ(tp[1].tnr.is_vertex, NO);
  // Direction 0 (+y) leaves the fan only upwards: below, the crossing is the centre itself.
  ASSERT_NE(tp[0].tnr.tri, nullptr);
  EXPECT_EQ(tp[0].tnl.tri, tp[0].tnr.tri);
  EXPECT_EQ(tp[0].tnl.is_vertex, YES);
  EXPECT_EQ(Point_of_tri(tp[0].tnl.tri)[tp[0].tnl.iv], f.centre);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(tp[0].tnl.pc[k], Coords(f.centre)[k]);
}

TEST_F(Tangent3dTest, FoldedRingHasNoFrame) {
  make(0.1, 0.1, 0.1);
  // The outer point at 180 degrees moved to (0, 0.9): the cut x = 0 leaves the ring twice upwards.
  Fan f = make_fan(s, 6, true);
  Coords(f.outer[3])[0] = 0.0;
  Coords(f.outer[3])[1] = 0.9;
  for (TRI* t : f.tris) set_normal_of_tri(t);
  HSE* hse = Hyper_surf_element_of_tri(f.tris[0]);
  EXPECT_EQ(set_up_tangent_params(&front, f.centre, hse, s->hs, tp), NO);
  // Under "tparams" the run ends, after plots of the ring written where it runs.
  sorvanta_test::TempDir scratch;
  default_debug(0);
  add_to_debug("tparams");
  EXPECT_FATAL(
      {
        if (chdir(scratch.path().c_str()) != 0) std::abort();
        set_up_tangent_params(&front, f.centre, hse, s->hs, tp);
      },
      "Interface folded(.|\n)*WARNING in set_up_tangent_params\\(\\), didn't set tris, nt = 6");
}

TEST_F(Tangent3dTest, WalkStopsAtACurveWithTheLastPlacedStates) {
  // The square with corners on the unit circle, bounded by a curve; direction 0 runs along +y,
  // direction 1 along -x. Points fit up to the crossing with the curve; beyond, they sit at the
  // crossing with the states of the last placed point.
  struct Case {
    const char* what;
    double cx, cy;
    int dir, placed_ahead, placed_behind;
    double stop_ahead[2], stop_behind[2];
  } cases[] = {// The cut y = 0.25 meets the curve's sides 0.85 ahead and 0.65 behind.
               {"curve sides", 0.1, 0.25, 1, 5, 4, {-0.75, 0.25}, {0.75, 0.25}},
               // The cut x = 0 runs into the curve's points (0, 1) and (0, -1), 1 away.
               {"curve points", 0.0, 0.0, 0, 6, 6, {0, 1}, {0, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(0.16, 0.16, 0.16);
    Disc d = make_disc(s);
    Coords(d.fan.centre)[0] = c.cx;
    Coords(d.fan.centre)[1] = c.cy;
    for (TRI* t : d.fan.tris) set_normal_of_tri(t);
    std::vector<POINT*> pts = d.fan.outer;
    pts.push_back(d.fan.centre);
    tan3d_fill_linear(pts);
    ASSERT_EQ(
        set_up_tangent_params(&front, d.fan.centre, Hyper_surf_element_of_tri(d.fan.tris[0]), s->hs, tp),
        YES);
    const int nrad = 8;
    Tan_stencil* sten = alloc_tan_stencil(&front, nrad);
    const Tparams& t = tp[c.dir];
    ASSERT_EQ(set_up_tangent_stencil(&front, sten, &tp[c.dir], 0.0), YES);
    for (int i = -nrad; i <= nrad; ++i) {
      const double* x = Coords(sten->p[i]);
      const bool beyond = (i > c.placed_ahead) || (i < -c.placed_behind);
      if (!beyond) {
        EXPECT_NEAR(x[0], c.cx + 0.16 * i * t.tan[0], 1e-12) << i;
        EXPECT_NEAR(x[1], c.cy + 0.16 * i * t.tan[1], 1e-12) << i;
        continue;
      }
      const double* stop = (i > 0) ? c.stop_ahead : c.stop_behind;
      EXPECT_NEAR(x[0], stop[0], 1e-12) << i;
      EXPECT_NEAR(x[1], stop[1], 1e-12) << i;
      const int last = (i > 0) ? c.placed_ahead : -c.placed_behind;
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(values(sten->left_states[i])[k], values(sten->left_states[last])[k]) << i;
        EXPECT_EQ(values(sten->right_states[i])[k], values(sten->right_states[last])[k]) << i;
      }
    }
  }
}

TEST_F(Tangent3dTest, ASideWithoutCrossingRepeatsTheCentre) {
  make(0.1, 0.1, 0.1);
  Fan f = make_fan(s, 3, false);
  for (TRI* t : f.tris) set_normal_of_tri(t);
  std::vector<POINT*> pts = f.outer;
  pts.push_back(f.centre);
  tan3d_fill_linear(pts);
  ASSERT_EQ(set_up_tangent_params(&front, f.centre, Hyper_surf_element_of_tri(f.tris[1]), s->hs, tp), YES);
  Tparams t = tp[0];
  t.tnl.tri = nullptr;  // as if nothing were found below
  Tan_stencil* sten = alloc_tan_stencil(&front, 3);
  ASSERT_EQ(set_up_tangent_stencil(&front, sten, &t, 0.0), YES);
  for (int i = -3; i < 0; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Coords(sten->p[i])[k], Coords(f.centre)[k]) << i;
    EXPECT_EQ(values(sten->left_states[i])[0], values(left_state(f.centre))[0]);
    EXPECT_EQ(sten->hse[i], sten->hse[0]);
  }
  t.tnr.tri = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(set_up_tangent_stencil(&front, sten, &t, 0.0), NO);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("WARNING in set_up_tangent_stencil(), can't set sten->hse[0]"));
}

int tan3d_failing_interpolator(double, double, double, double*, Locstate, double*, Locstate, double*,
                               Locstate, RECT_GRID*, Locstate ans) {
  values(ans)[0] = values(ans)[1] = -999;  // what a failed interpolator might leave
  return NO;
}

TEST_F(Tangent3dTest, FailedInterpolationTakesTheStatesOfTheNearestVertex) {
  make(0.1, 0.1, 0.1);
  ClosedSurface cs = plane(20, 0.3, -0.2);
  tan3d_fill_linear(cs.pts);
  front._tri_state_interpolator = tan3d_failing_interpolator;
  POINT* p = cs.pts[9 + 21 * 11];
  ASSERT_EQ(set_up_tangent_params(&front, p, Hyper_surf_element_of_tri(tri_of(cs, p)), s->hs, tp), YES);
  Tan_stencil* sten = alloc_tan_stencil(&front, 3);
  testing::internal::CaptureStdout();
  ASSERT_EQ(set_up_tangent_stencil(&front, sten, &tp[0], 0.0), YES);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("ERROR in set_posn_and_states(), tri_interpolate_states() failed"));
  for (int i = -3; i <= 3; ++i) {
    if (i == 0) continue;
    TRI* t = Tri_of_hse(sten->hse[i]);
    double w[3], h[3] = {1, 1, 1};
    set_weight_for_tri_interpolation(Coords(sten->p[i]), t, w, h, intfc);
    const int big = (w[0] >= w[1] && w[0] >= w[2]) ? 0 : (w[1] >= w[2] ? 1 : 2);
    POINT* v = Point_of_tri(t)[big];
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(values(sten->left_states[i])[k], values(left_state(v))[k]) << i;
      EXPECT_EQ(values(sten->right_states[i])[k], values(right_state(v))[k]) << i;
    }
  }
}

// The tangential update hands the stencil, its spacing and the new point's states to the solver.
struct Tan3dSolverCall {
  int calls = 0;
  int npts = 0;
  double ds = 0, dt = 0;
  Locstate ansl = nullptr;
  std::array<double, 3> last{};
};
Tan3dSolverCall tan3d_call;

int tan3d_recording_solver(Tan_stencil* sten, Locstate ansl, Locstate, Front*, double ds, double dt) {
  ++tan3d_call.calls;
  tan3d_call.npts = sten->npts;
  tan3d_call.ds = ds;
  tan3d_call.dt = dt;
  tan3d_call.ansl = ansl;
  for (int k = 0; k < 3; ++k) tan3d_call.last[k] = Coords(sten->p[sten->npts / 2])[k];
  return YES;
}

TEST_F(Tangent3dTest, PointUpdateHandsTheStencilToTheSolver) {
  make(0.1, 0.05, 0.1);
  ClosedSurface cs = plane(10, 0, 0);
  tan3d_fill_linear(cs.pts);
  front._npt_tang_solver = tan3d_recording_solver;
  POINT* p = cs.pts[5 + 11 * 5];
  POINT* newp = cs.pts[6 + 11 * 5];
  HSE* hse = Hyper_surf_element_of_tri(tri_of(cs, p));
  // Direction 0 runs along +y, direction 1 along -x; the last point lies nrad ds out.
  struct Case {
    int tan_points, dir, npts;
    double ds;
    std::array<double, 3> last;
  } cases[] = {{0, 0, 1, 0.05, {0, 0, 0}},
               {4, 0, 5, 0.05, {0, 0.1, 0}},
               {4, 1, 5, 0.1, {-0.2, 0, 0}},
               {9, 1, 9, 0.1, {-0.4, 0, 0}}};
  for (const Case& c : cases) {
    tan3d_call = Tan3dSolverCall{};
    front.tan_stencil_points = c.tan_points;
    f_tan_point_propagate(&front, p, newp, hse, s->hs, 0.125, c.dir);
    EXPECT_EQ(tan3d_call.calls, 1);
    EXPECT_EQ(tan3d_call.npts, c.npts) << c.tan_points;  // remade when a front asks for more
    EXPECT_DOUBLE_EQ(tan3d_call.ds, c.ds);
    EXPECT_EQ(tan3d_call.dt, 0.125);
    EXPECT_EQ(tan3d_call.ansl, left_state(newp));
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(tan3d_call.last[k], c.last[k], 1e-12) << c.tan_points << " " << c.dir;
  }
  // A boundary point is left alone.
  tan3d_call = Tan3dSolverCall{};
  set_boundary_point(p, YES);
  f_tan_point_propagate(&front, p, newp, hse, s->hs, 0.125, 0);
  EXPECT_EQ(tan3d_call.calls, 0);
}

TEST_F(Tangent3dTest, QueryGivesTheStencilsOfBothDirections) {
  make(0.1, 0.1, 0.1);
  ClosedSurface cs = plane(20, 0.3, -0.2);
  tan3d_fill_linear(cs.pts);
  POINT* p = cs.pts[9 + 21 * 11];
  Hyper_surf(p) = s->hs;
  Hyper_surf_element(p) = Hyper_surf_element_of_tri(tri_of(cs, p));
  Tan_stencil** st = FrontGetTanStencils(&front, p, 3);
  ASSERT_NE(st, nullptr);
  ASSERT_EQ(set_up_tangent_params(&front, p, Hyper_surf_element(p), s->hs, tp), YES);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(st[k]->npts, 7);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(st[k]->dir[d], tp[k].tan[d]);
    expect_on_cut(st[k], tp[k], 3, 1e-12);
  }
  set_boundary_point(p, YES);
  EXPECT_EQ(FrontGetTanStencils(&front, p, 3), nullptr);
}

}  // namespace
