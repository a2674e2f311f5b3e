// Walks along walls and the tangent frames of a point on a curve where a fluid surface meets a wall.
// The fixture is a flat wall z = 0 of two wall surfaces, W1 (x < 0) and W2 (x > 0), that meet a
// vertical fluid surface F (the plane x = 0, z > 0) along one open curve on the line x = 0.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"
#include "ivec3.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Wall cells are unit squares of the grid x = -2 .. nx, y = -1 .. 1, each split along its diagonal
// from the lower-left corner into (A, B, C) and (A, C, D), both with normal +z; the sides on the
// outer border are boundary sides without a link.
class WallWalk3dTest : public FrontTest {
 protected:
  void build(int nx = 2) {
    points.clear();
    tris.clear();
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {-2, -1, -1}, U[3] = {(double)nx, 1, 1};
    int gmax[3] = {nx + 2, 2, 2};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &grid);
    intfc = front_interface(3, kState16);
    set_computational_grid(intfc, &grid);
    front.rect_grid = &grid;
    front.interf = intfc;
    front.sizest = kState16;
    front._tri_state_interpolator = linear_tri_state_interpolator;
    (void)set_tol_for_tri_sect(1e-9);
    w1 = make_surface(2, 1, NULL, NULL);
    w2 = make_surface(3, 1, NULL, NULL);
    fl = make_surface(2, 3, NULL, NULL);
    set_is_wall_surface(w1);
    set_is_wall_surface(w2);
    set_is_not_wall_surface(fl);
    for (int i = -2; i < nx; ++i)
      for (int j = -1; j < 1; ++j) {
        POINT *a = pt(i, j, 0), *b = pt(i + 1, j, 0), *c = pt(i + 1, j + 1, 0), *d = pt(i, j + 1, 0);
        SURFACE* s = (i < 0) ? w1 : w2;
        add_tri(s, a, b, c);
        add_tri(s, a, c, d);
      }
    for (int j = -1; j < 1; ++j) {
      POINT *a = pt(0, j, 0), *b = pt(0, j + 1, 0), *c = pt(0, j + 1, 1), *d = pt(0, j, 1);
      add_tri(fl, a, b, c);
      add_tri(fl, a, c, d);
    }
    link_sides();
    // The contact curve from (0, -1, 0) to (0, 1, 0); its bonds link F's, W1's and W2's tris in that
    // order.
    curve = make_curve(COMP_NONE, COMP_NONE, make_node(pt(0, -1, 0)), make_node(pt(0, 1, 0)));
    insert_point_in_bond(pt(0, 0, 0), curve->first, curve);
    curve_type(curve) = WALL_CURVE_HSBDRY;
    for (BOND* b = curve->first; b != NULL; b = b->next)
      for (SURFACE* s : {fl, w1, w2}) link_tri_to_bond(NULL, tri_at(s, b->start, b->end), s, b, curve);
    // The remaining open sides are the outer border: boundary sides without a link.
    for (TRI* t : tris)
      for (int k = 0; k < 3; ++k)
        if (!is_side_bdry(t, k) && Tri_on_side(t, k) == NULL) Boundary_tri(t) |= 1u << k;
    for (TRI* t : tris) set_normal_of_tri(t);
    for (auto& e : points) {
      double* l = values(left_state(e.second));
      double* r = values(right_state(e.second));
      ww3_states(Coords(e.second), l, r);
    }
    for (BOND* b = curve->first; b != NULL; b = b->next)
      for (BOND_TRI** bt = Bond_tris(b); *bt != NULL; ++bt) {
        ww3_states(Coords(b->start), values(left_start_btri_state(*bt)), values(right_start_btri_state(*bt)));
        ww3_states(Coords(b->end), values(left_end_btri_state(*bt)), values(right_end_btri_state(*bt)));
      }
  }
  // States linear in position: left (x + 2 y, 1), right (3 - x, y).
  static void ww3_states(const double* x, double* l, double* r) {
    l[0] = x[0] + 2 * x[1];
    l[1] = 1;
    r[0] = 3 - x[0];
    r[1] = x[1];
  }
  POINT* pt(int x, int y, int z) {
    auto key = std::make_tuple(x, y, z);
    auto it = points.find(key);
    if (it != points.end()) return it->second;
    return points[key] = point3(x, y, z);
  }
  void add_tri(SURFACE* s, POINT* a, POINT* b, POINT* c) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    tris.push_back(t);
  }
  // Links the tris of one surface that share a side.
  void link_sides() {
    std::map<std::pair<POINT*, POINT*>, TRI*> by_side;
    for (TRI* t : tris)
      for (int k = 0; k < 3; ++k) {
        POINT *a = Point_of_tri(t)[k], *b = Point_of_tri(t)[(k + 1) % 3];
        auto other = by_side.find({b, a});
        if (other != by_side.end() && other->second->surf == t->surf) link_neighbor_tris(t, other->second);
        by_side[{a, b}] = t;
      }
  }
  // The tri of s with side a-b (either way round).
  TRI* tri_at(SURFACE* s, POINT* a, POINT* b) {
    for (TRI* t : tris)
      if (t->surf == s && vertex_of_tri(t, a) >= 0 && vertex_of_tri(t, b) >= 0) return t;
    return nullptr;
  }
  // The tri of s with vertices a, b and c.
  TRI* tri_of(SURFACE* s, POINT* a, POINT* b, POINT* c) {
    for (TRI* t : tris)
      if (t->surf == s && vertex_of_tri(t, a) >= 0 && vertex_of_tri(t, b) >= 0 && vertex_of_tri(t, c) >= 0)
        return t;
    return nullptr;
  }
  // The side of t from a to b, or from b to a.
  static int side_of(TRI* t, POINT* a, POINT* b) {
    for (int k = 0; k < 3; ++k) {
      POINT *u = Point_of_tri(t)[k], *v = Point_of_tri(t)[(k + 1) % 3];
      if ((u == a && v == b) || (u == b && v == a)) return k;
    }
    return -1;
  }
  // A frame at the interior wall point q cut by the plane through q with normal pn, tangent tan.
  void frame_at(POINT* q, SURFACE* s, const double* tan, const double* pn, Tparams* tp) {
    TRI** L = NULL;
    TRI* t0 = nullptr;
    for (TRI* t : tris)
      if (t->surf == s && vertex_of_tri(t, q) >= 0) t0 = t;
    const int n = set_tri_list_around_point(q, t0, &L, intfc);
    std::vector<TRI*> fan(L, L + n);
    tp->hs = Hyper_surf(s);
    tp->p = q;
    for (int k = 0; k < 3; ++k) tp->tan[k] = tan[k];
    double pnc[3] = {pn[0], pn[1], pn[2]};
    set_wall_tangent_space(&grid, tp, pnc, fan.data(), n);
  }
  // The frames at the curve's middle point (0, 0, 0) with the tris of the first bond; s and t default
  // to W1 and W2.
  int wall_frames(const double* ref, SURFACE* s0 = nullptr, SURFACE* s1 = nullptr) {
    SURFACE* s[2] = {s0 ? s0 : w1, s1 ? s1 : w2};
    return wall_frames_at(curve->first, pt(0, 0, 0), ref, s);
  }
  int wall_frames_at(BOND* b, POINT* p, const double* ref, SURFACE** s) {
    TRI* t[2] = {tri_at(s[0], b->start, b->end), tri_at(s[1], b->start, b->end)};
    double r[3] = {ref[0], ref[1], ref[2]};
    return set_up_wall_tangent_params(tp, p, b, curve, r, s, t, intfc, &front);
  }
  RECT_GRID grid{};
  Front front = front_test::zero_front();
  INTERFACE* intfc = nullptr;
  SURFACE *w1 = nullptr, *w2 = nullptr, *fl = nullptr;
  CURVE* curve = nullptr;
  std::map<std::tuple<int, int, int>, POINT*> points;
  std::vector<TRI*> tris;
  Tparams tp[2]{};
};

void ww3_expect_point(const double* x, double ex, double ey, double ez, double tol = 1e-12) {
  EXPECT_NEAR(x[0], ex, tol);
  EXPECT_NEAR(x[1], ey, tol);
  EXPECT_NEAR(x[2], ez, tol);
}

// ---------------------------------------------------------------------------------------------
// Sides and vertices

TEST_F(WallWalk3dTest, SidesOnCurvesOfTheTwoCrossableTypesLeadToTheOtherWallSurface) {
  build();
  BOND* b = curve->first->next;  // (0, 0, 0) to (0, 1, 0)
  TRI* t1 = tri_at(w1, b->start, b->end);
  TRI* t2 = tri_at(w2, b->start, b->end);
  const int s1 = side_of(t1, b->start, b->end), s2 = side_of(t2, b->start, b->end);
  for (int type : {WALL_CURVE_HSBDRY, WALL_MOVING_CROSS_HSBDRY}) {
    curve_type(curve) = type;
    EXPECT_EQ(is_wall_side(t1, s1), NO) << type;
    int iside = -7;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Tri_on_side_along_wall(&iside, t1, s1), t2) << type;  // F's tri comes first but is no wall
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(iside, s2) << type;
    char line[64];
    (void)snprintf(line, sizeof(line), "#across curve  %p  %d\n", (void*)t2, s2);
    EXPECT_EQ(out, line) << type;
  }
}

TEST_F(WallWalk3dTest, OtherCurveTypesAndMissingLinksStopTheWalk) {
  build();
  BOND* b = curve->first->next;
  TRI* t1 = tri_at(w1, b->start, b->end);
  const int s1 = side_of(t1, b->start, b->end);
  for (int type : {SUBDOMAIN_HSBDRY, WALL_MOVING_HSBDRY, NEUMANN_HSBDRY}) {
    curve_type(curve) = type;
    int iside = -7;
    testing::internal::CaptureStdout();
    EXPECT_EQ(is_wall_side(t1, s1), YES) << type;
    EXPECT_EQ(Tri_on_side_along_wall(&iside, t1, s1), nullptr) << type;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << type;
  }
  // An outer border side: boundary bit set, no link.
  TRI* edge = tri_of(w2, pt(1, -1, 0), pt(2, -1, 0), pt(2, 0, 0));
  const int se = side_of(edge, pt(1, -1, 0), pt(2, -1, 0));
  int iside = -7;
  EXPECT_EQ(is_wall_side(edge, se), YES);
  EXPECT_EQ(Tri_on_side_along_wall(&iside, edge, se), nullptr);
}

TEST_F(WallWalk3dTest, AnOrdinarySideGivesTheNeighbourAndTheIndexOfItsSecondVertex) {
  build();
  TRI* t = tri_of(w1, pt(-1, 0, 0), pt(0, 0, 0), pt(0, 1, 0));
  TRI* n = tri_of(w1, pt(-1, 0, 0), pt(0, 1, 0), pt(-1, 1, 0));
  const int s = side_of(t, pt(-1, 0, 0), pt(0, 1, 0));
  int iside = -7;
  EXPECT_EQ(is_wall_side(t, s), NO);
  EXPECT_EQ(Tri_on_side_along_wall(&iside, t, s), n);
  EXPECT_EQ(iside, vertex_of_tri(n, Point_of_tri(t)[(s + 1) % 3]));
  EXPECT_EQ(iside, side_of(n, pt(-1, 0, 0), pt(0, 1, 0)));
}

TEST_F(WallWalk3dTest, WallVerticesAreThoseWhereTheWalkStops) {
  build();
  struct Case {
    int x, y, type, expected;
  } cases[] = {
      {-1, 0, WALL_CURVE_HSBDRY, NO},   // inside W1
      {0, 0, WALL_CURVE_HSBDRY, NO},    // on the crossable curve
      {0, 0, SUBDOMAIN_HSBDRY, YES},    // on a curve of another type
      {-2, 0, WALL_CURVE_HSBDRY, YES},  // on the outer border
      {0, 1, WALL_CURVE_HSBDRY, YES},   // the curve's end: its fan also reaches the border
  };
  for (const Case& c : cases) {
    curve_type(curve) = c.type;
    POINT* p = pt(c.x, c.y, 0);
    TRI* t = nullptr;
    for (TRI* u : tris)
      if (u->surf == w1 && vertex_of_tri(u, p) >= 0) t = u;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(is_wall_vertex(t, vertex_of_tri(t, p)), c.expected) << c.x << " " << c.y << " " << c.type;
  }
}

TEST_F(WallWalk3dTest, TheTrisAlongTheWallAddTheNeighbouringWallSurfacesFan) {
  build();
  struct Case {
    int x, y, type;
    size_t own, other;  // tris of W1 and of W2 expected
  } cases[] = {
      {-1, 0, WALL_CURVE_HSBDRY, 6, 0},  // interior vertex: its own fan
      {0, 0, WALL_CURVE_HSBDRY, 3, 3},   // both ends crossable: one neighbouring fan only
      {0, 1, WALL_CURVE_HSBDRY, 2, 1},   // first end on the border: the last end gives the fan
      {0, 0, SUBDOMAIN_HSBDRY, 3, 0},    // nothing to cross
  };
  for (const Case& c : cases) {
    curve_type(curve) = c.type;
    POINT* p = pt(c.x, c.y, 0);
    TRI* t = nullptr;
    for (TRI* u : tris)
      if (u->surf == w1 && vertex_of_tri(u, p) >= 0) t = u;
    TRI** list = NULL;
    testing::internal::CaptureStdout();
    const int n = tri_list_along_wall(p, t, &list, intfc);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(n, (int)(c.own + c.other)) << c.x << " " << c.y;
    std::vector<TRI*> got(list, list + n);
    EXPECT_EQ((size_t)std::count_if(got.begin(), got.begin() + c.own, [&](TRI* u) { return u->surf == w1; }),
              c.own);
    EXPECT_EQ((size_t)std::count_if(got.begin() + c.own, got.end(), [&](TRI* u) { return u->surf == w2; }),
              c.other);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
    for (TRI* u : got) EXPECT_GE(vertex_of_tri(u, p), 0);
    EXPECT_EQ(out.find("#across curve") != std::string::npos, c.other > 0) << out;
  }
}

TEST_F(WallWalk3dTest, FatalWallWalkInconsistencies) {
  build();
  BOND* b = curve->first;
  TRI* t1 = tri_at(w1, b->start, b->end);
  const int s1 = side_of(t1, b->start, b->end);
  int iside = 0;
  set_is_not_wall_surface(w2);  // the bond's other tris are all off the walls
  EXPECT_FATAL(
      Tri_on_side_along_wall(&iside, t1, s1),
      "ERROR Tri_on_side_along_wall, no wall tri found\n(.|\n)*SorvantaLib/front/fgb3comp:[0-9]+: error");
  set_is_wall_surface(w2);
  t1->surf = NULL;
  EXPECT_FATAL(is_wall_vertex(t1, 0), "ERROR is_wall_vertex tri is not related to surf.");
  t1->surf = w1;
}

// ---------------------------------------------------------------------------------------------
// Positions along the wall

// From (-1, 0, 0) in W1 along the line y = (x + 1) / 4 on the wall: into W2 across the curve at
// (0, 1/4, 0), out at the border x = 2, y = 3/4.
TEST_F(WallWalk3dTest, TheWalkCrossesOnlyTheCrossableCurves) {
  const double tan[3] = {1 / std::sqrt(1.0625), 0.25 / std::sqrt(1.0625), 0}, pn[3] = {-0.25, 1, 0};
  const double step = std::sqrt(1.0625);  // path length per unit x
  struct Case {
    int type;
    bool unlink;
    double dist, x, y;
    bool across;
  } cases[] = {
      {WALL_CURVE_HSBDRY, false, 10.0, 2.0, 0.75, true},
      {WALL_MOVING_CROSS_HSBDRY, false, 10.0, 2.0, 0.75, true},
      {WALL_CURVE_HSBDRY, false, 2.0, -1 + 2 / step, 0.5 / step, true},       // stops inside W2
      {WALL_CURVE_HSBDRY, false, 0.5, -1 + 0.5 / step, 0.125 / step, false},  // inside the first tri
      {WALL_CURVE_HSBDRY, false, -10.0, -2.0, -0.25, false},                  // the other way
      {WALL_CURVE_HSBDRY, false, 0.0, -1.0, 0.0, false},                      // the point itself
      {SUBDOMAIN_HSBDRY, false, 10.0, 0.0, 0.25, false},
      {WALL_MOVING_HSBDRY, false, 10.0, 0.0, 0.25, false},
      {WALL_CURVE_HSBDRY, true, 10.0, 0.0, 0.25, false},  // the curve side's link is gone
  };
  for (const Case& c : cases) {
    build();
    curve_type(curve) = c.type;
    if (c.unlink) {
      TRI* t = tri_of(w1, pt(-1, 0, 0), pt(0, 0, 0), pt(0, 1, 0));
      t->neighbor[side_of(t, pt(0, 0, 0), pt(0, 1, 0))] = NULL;
    }
    frame_at(pt(-1, 0, 0), w1, tan, pn, tp);
    ASSERT_NE(tp[0].tnr.tri, nullptr);
    ASSERT_NE(tp[0].tnl.tri, nullptr);
    double posn[3];
    TN tn{};
    testing::internal::CaptureStdout();
    find_position_along_wall(posn, &tn, tp, &front, c.dist);
    const std::string out = testing::internal::GetCapturedStdout();
    ww3_expect_point(posn, c.x, c.y, 0.0);
    EXPECT_EQ(out.find("#across curve") != std::string::npos, c.across) << c.type << " " << c.dist;
    ASSERT_NE(tn.tri, nullptr);
    EXPECT_EQ(tn.tri->surf, (c.across && c.dist > 0) ? w2 : w1) << c.type << " " << c.dist;
  }
}

TEST_F(WallWalk3dTest, TheWalkThroughAVertexOnTheCurveKeepsItsDirection) {
  // Along y = 0 the cut meets the vertices (0, 0, 0) on the curve and (1, 0, 0) in W2.
  const double tan[3] = {1, 0, 0}, pn[3] = {0, 1, 0};
  for (double dist : {1.5, 2.5}) {
    build();
    frame_at(pt(-1, 0, 0), w1, tan, pn, tp);
    ASSERT_EQ(tp[0].tnr.is_vertex, YES);
    double posn[3];
    TN tn{};
    testing::internal::CaptureStdout();
    find_position_along_wall(posn, &tn, tp, &front, dist);
    (void)testing::internal::GetCapturedStdout();
    ww3_expect_point(posn, -1 + dist, 0.0, 0.0);
    EXPECT_EQ(tn.tri->surf, w2) << dist;
  }
}

TEST_F(WallWalk3dTest, AWalkOfMoreThan49PassesEndsTheRun) {
  build(30);  // W2 reaches x = 30: two tris per cell on the way
  const double tan[3] = {1 / std::sqrt(1.0004), 0.02 / std::sqrt(1.0004), 0}, pn[3] = {-0.02, 1, 0};
  frame_at(pt(-1, 0, 0), w1, tan, pn, tp);
  double posn[3];
  TN tn{};
  EXPECT_FATAL(find_position_along_wall(posn, &tn, tp, &front, 40.0),
               "ERROR in find_position_along_wall,loop_index exceeds 50");
  // 20 units (39 passes) are within the limit.
  testing::internal::CaptureStdout();
  find_position_along_wall(posn, &tn, tp, &front, 20.0);
  (void)testing::internal::GetCapturedStdout();
  EXPECT_NEAR(posn[0], -1 + 20 / std::sqrt(1.0004), 1e-12);
}

TEST_F(WallWalk3dTest, AnOrdinarySideWithoutNeighbourEndsTheRun) {
  build();
  const double tan[3] = {1 / std::sqrt(1.0625), 0.25 / std::sqrt(1.0625), 0}, pn[3] = {-0.25, 1, 0};
  // The border side x = 2 loses its boundary bit: the walk can neither stop nor go on there.
  TRI* t = tri_of(w2, pt(1, 0, 0), pt(2, 0, 0), pt(2, 1, 0));
  Boundary_tri(t) &= ~(1u << side_of(t, pt(2, 0, 0), pt(2, 1, 0)));
  frame_at(pt(-1, 0, 0), w1, tan, pn, tp);
  double posn[3];
  TN tn{};
  EXPECT_FATAL(find_position_along_wall(posn, &tn, tp, &front, 10.0),
               "ERROR find_position_along_wall, can not find new tri.");
}

// ---------------------------------------------------------------------------------------------
// Frames and stencils across the curve

TEST_F(WallWalk3dTest, TheWallTangentCrossesTheCurveAndFlipsWithRef) {
  for (double sx : {1.0, -1.0}) {
    build();
    const double ref[3] = {sx, 0.3, 0.2};
    ASSERT_EQ(wall_frames(ref), YES);
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(tp[k].p, pt(0, 0, 0));
      EXPECT_EQ(tp[k].nor, tp[0].nor);
      ww3_expect_point(tp[k].nor, 0, 0, 1);
      ww3_expect_point(tp[k].tan, sx, 0, 0);
      ww3_expect_point(tp[k].plane, 0, sx, 0);  // nor x tan: along the curve
      EXPECT_NEAR(tp[k].plane[3], 0.0, 1e-15);
      EXPECT_NEAR(tp[k].ds, 1.0, 1e-15);
    }
    EXPECT_EQ(tp[0].hs, Hyper_surf(w1));
    EXPECT_EQ(tp[1].hs, Hyper_surf(w2));
    // W1 lies at x < 0: on the left of +x, the right of -x; W2 the other way round.
    const TN& w1_cut = (sx > 0) ? tp[0].tnl : tp[0].tnr;
    const TN& w2_cut = (sx > 0) ? tp[1].tnr : tp[1].tnl;
    EXPECT_EQ(((sx > 0) ? tp[0].tnr : tp[0].tnl).tri, nullptr);
    EXPECT_EQ(((sx > 0) ? tp[1].tnl : tp[1].tnr).tri, nullptr);
    ASSERT_NE(w1_cut.tri, nullptr);
    ASSERT_NE(w2_cut.tri, nullptr);
    EXPECT_EQ(w1_cut.tri->surf, w1);
    EXPECT_EQ(w2_cut.tri->surf, w2);
    ww3_expect_point(w1_cut.pc, -1, 0, 0);
    ww3_expect_point(w2_cut.pc, 1, 0, 0);
    EXPECT_EQ(w1_cut.is_vertex, YES);
  }
}

TEST_F(WallWalk3dTest, AFrameCutOnOneSideOnlyFallsBackToTheCurvesNeighbours) {
  build();
  const double ref[3] = {-1, 0, 0};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(wall_frames(ref, w2, w2), YES);  // both frames on W2: nothing on the right of -x
  (void)testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("WARNING set_up_wall_tangent_params one side of the curve has no triangles."));
  EXPECT_THAT(out, HasSubstr("plane_fit  "));
  // The curve is straight here: the chord gives the direction across it.
  for (int k = 0; k < 2; ++k) {
    ww3_expect_point(tp[k].tan, -1, 0, 0);
    ASSERT_NE(tp[k].tnl.tri, nullptr);
    ww3_expect_point(tp[k].tnl.pc, 1, 0, 0);
    EXPECT_EQ(tp[k].tnr.tri, nullptr);
  }
  EXPECT_NEAR(std::fabs(tp[0].nor[2]), 1.0, 1e-12);
}

// A closed curve through (0, 0, 0) and its neighbours (0, -1, 0) and (0, 1, bend): the fallback
// takes the neighbours across the curve's node, by the chord when straight, by the bisector when bent.
TEST_F(WallWalk3dTest, TheFallbackWrapsRoundAClosedCurvesNode) {
  struct Case {
    double bend;
    bool from_last;
    double tan[3];
  } cases[] = {{0.0, true, {-1, 0, 0}}, {0.0, false, {-1, 0, 0}}, {1.0, true, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bend);
    SCOPED_TRACE(c.from_last);
    build();
    POINT* p = pt(0, 0, 0);
    NODE* n = make_node(p);
    CURVE* loop = make_curve(COMP_NONE, COMP_NONE, n, n);
    for (POINT* q : {point3(0, 1, c.bend), point3(0, 0, 3), point3(0, -1, 0)})
      insert_point_in_bond(q, loop->last, loop);
    SURFACE* s[2] = {w2, w2};
    TRI* t2 = tri_of(w2, p, pt(1, 0, 0), pt(0, -1, 0));
    TRI* t[2] = {t2, t2};
    double ref[3] = {-1, 0.1, 0};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int ok = set_up_wall_tangent_params(tp, p, c.from_last ? loop->last : loop->first, loop, ref, s, t,
                                              intfc, &front);
    (void)testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, YES);
    EXPECT_THAT(out, HasSubstr("plane_fit  "));
    for (int k = 0; k < 2; ++k) ww3_expect_point(tp[k].tan, c.tan[0], c.tan[1], c.tan[2], 1e-9);
  }
}

TEST_F(WallWalk3dTest, FatalWallFrameInconsistencies) {
  build();
  const double ref[3] = {1, 0, 0};
  SURFACE* both_w2[2] = {w2, w2};
  // The open curve's end point has no neighbour beyond it once the fallback needs one.
  EXPECT_FATAL(
      (void)wall_frames_at(curve->last, pt(0, 1, 0), ref, both_w2),
      "ERROR find_triad_at_point, node point is not valid here\n(.|\n)*SorvantaLib/front/fprop3d:[0-9]+: "
      "error: calling clean_up");
  SURFACE* s[2] = {w1, w2};
  EXPECT_FATAL((void)wall_frames_at(curve->first, pt(0, 1, 0), ref, s),
               "ERROR set_up_wall_tangent_params, the point is not on the bond");
}

TEST_F(WallWalk3dTest, TheStencilAlongTheWallRunsIntoItsOwnSurface) {
  build();
  const double ref[3] = {1, 0, 0};
  ASSERT_EQ(wall_frames(ref), YES);
  BOND* b = curve->first;
  TRI* t[2] = {tri_at(w1, b->start, b->end), tri_at(w2, b->start, b->end)};
  Tan_stencil* sten = alloc_tan_stencil(&front, 2);
  for (int dir : {-1, 1}) {
    SCOPED_TRACE(dir);
    Tparams* tpd = &tp[dir < 0 ? 0 : 1];
    tpd->ds = 0.5;
    ASSERT_EQ(fill_tan_stencil_along_wall(sten, &front, tpd, t, dir), YES);
    EXPECT_EQ(sten->p[0], pt(0, 0, 0));
    for (int i = 0; i != 3 * dir; i += dir) {
      SCOPED_TRACE(i);
      const double* x = Coords(sten->p[i]);
      ww3_expect_point(x, 0.5 * i, 0, 0);
      EXPECT_EQ(sten->hs[i], tpd->hs);
      EXPECT_EQ(Tri_of_hse(sten->hse[i])->surf, Surface_of_hs(tpd->hs));
      double l[2], r[2];
      ww3_states(x, l, r);
      for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(values(sten->left_states[i])[k], l[k], 1e-12);
        EXPECT_NEAR(values(sten->right_states[i])[k], r[k], 1e-12);
      }
    }
  }
  // A frame with no crossing on the asked side takes the given tri, which must be on its surface and
  // hold its point.
  EXPECT_FATAL((void)fill_tan_stencil_along_wall(sten, &front, &tp[0], t, 1),
               "ERROR check_hse_p hse is inconsistent with hs.");
  TRI* far[2] = {tri_of(w1, pt(-2, -1, 0), pt(-1, -1, 0), pt(-1, 0, 0)), t[1]};
  EXPECT_FATAL((void)fill_tan_stencil_along_wall(sten, &front, &tp[1], far, -1),
               "ERROR check_hse_p point is inconsistent with tri.");
}

}  // namespace
