// Surface intersections in three dimensions: the tri-pair test, the coplanar overlap check, vertex
// substitution, the chaining of crossing bonds, the prints of a cross list and the search itself,
// against an all-pairs oracle and the analytic crossing circle of two spheres.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

using V3 = std::array<double, 3>;

// Fixture for the cases below. It adds tri makers, a topological grid and a scratch directory to
// the interface and surface that SurfaceTest provides. Tris go on surface s unless a case names
// another.
class IsectTest : public SurfaceTest {
 protected:
  // The base set-up runs first, so nothing it does can replace the tolerance. The threshold cases
  // build their coordinates from this cr_tol.
  void SetUp() override {
    SurfaceTest::SetUp();
    cr_tol = 1e-6;
  }
  // Each corner becomes a new POINT. Two tris made this way never share a vertex, even at equal
  // coordinates, and all three neighbours start as NULL.
  TRI* tri(const V3& a, const V3& b, const V3& c, SURFACE* on = nullptr) {
    TRI* t = make_tri(point3(a[0], a[1], a[2]), point3(b[0], b[1], b[2]), point3(c[0], c[1], c[2]), NULL,
                      NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, on ? on : s);
    return t;
  }
  // Takes existing points, so tris can share a vertex by pointer. Cases about common vertices and
  // sides need this form, because a shared vertex is a shared POINT and not an equal position.
  TRI* tri(POINT* a, POINT* b, POINT* c, SURFACE* on = nullptr) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, on ? on : s);
    return t;
  }
  // The grid lives in the fixture because its address is handed to the interface, so it stays
  // valid for the whole test body.
  void use_grid(int n) {
    gr = cube_grid(n);
    set_topological_grid(intfc, &gr);
  }
  RECT_GRID gr;
  sorvanta_test::TempDir scratch;  ///< where a fatal path writes its debug views
};

// The statement ends the run with the message; its debug views go to the scratch directory.
#define EXPECT_FATAL_IN_SCRATCH(stmt, regex)                  \
  EXPECT_EXIT(                                                \
      {                                                       \
        sorvanta_test::stdout_to_stderr();                    \
        if (chdir(scratch.path().c_str()) != 0) std::abort(); \
        stmt;                                                 \
      },                                                      \
      testing::ExitedWithCode(255), regex)

// ---------------------------------------------------------------------------------------------
// Tri-pair test

// t1 lies in z = 0 with its corner at the origin; t0 varies per case.
TEST_F(IsectTest, TriPairTestEdgeCases) {
  // Both tolerance cases lie in y = 0.5 and meet z = 0 from x = -1 to their third corner, while t1
  // covers x = 0 to 1.5 there. The overlap is therefore 0.5e = 5e-7, below cr_tol, or 5e = 5e-6,
  // above it.
  const double e = cr_tol;
  struct Case {
    const char* name;
    V3 a, b, c;
    int expected;
  } cases[] = {
      {"parallel planes", {0.2, 0.2, 1}, {1, 0.2, 1}, {0.2, 1, 1}, NO},
      {"coplanar overlapping", {0.2, 0.2, 0}, {1, 0.2, 0}, {0.2, 1, 0}, NO},
      {"all on one side", {0.5, 0.5, 0.5}, {1, 0.5, 0.5}, {0.5, 0.5, 1.5}, NO},
      {"one touching vertex", {0.5, 0.5, 0}, {1, 0.5, 1}, {0.5, 1, 1}, NO},
      {"a side in the plane", {0.2, 0.5, 0}, {1.2, 0.5, 0}, {0.7, 0.5, 1}, YES},
      {"overlap within cr_tol", {-1, 0.5, -1}, {-1, 0.5, 1}, {0.5 * e, 0.5, 0}, NO},
      {"overlap beyond cr_tol", {-1, 0.5, -1}, {-1, 0.5, 1}, {5 * e, 0.5, 0}, YES},
      {"piercing", {0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.7, 0.2, 0.3}, YES},
  };
  // One t1 serves the whole table. A contact must have length to count: a corner resting on t1
  // gives NO, while a side lying in its plane from x = 0.2 to 1.2 gives YES.
  TRI* t1 = tri(V3{0, 0, 0}, V3{2, 0, 0}, V3{0, 2, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test_cross(tri(c.a, c.b, c.c), t1, intfc), c.expected);
  }
}

TEST_F(IsectTest, TriPairEndsCarryKindIndexAndOrder) {
  TRI* t1 = tri(V3{0, 0, 0}, V3{2, 0, 0}, V3{0, 2, 0});
  TRI* t0 = tri(V3{0.2, 0.5, 0}, V3{1.2, 0.5, 0}, V3{0.7, 0.5, 1});
  ASSERT_EQ(test_cross(t0, t1, intfc), YES);
  // The call takes no argument, so it reports what the test_cross() just above left behind. Ends 0
  // and 1 belong to the first tri's segment, ends 2 and 3 to the second's, each pair in rising s.
  const TRI_CRX_END* e = test_cross_ends();
  EXPECT_LT(e[0].s, e[1].s);
  EXPECT_LT(e[2].s, e[3].s);
  // t0's segment is its side 0 (two vertices), t1's runs from its side 2 (x = 0) to side 1 (x = 1.5).
  std::set<std::pair<int, int>> a = {{e[0].kind, e[0].index}, {e[1].kind, e[1].index}};
  // Compared as sets, because the direction of s along the common line is not prescribed. Kind 0
  // is an end at a vertex and kind 1 an end inside a side; the index is that vertex or side.
  std::set<std::pair<int, int>> b = {{e[2].kind, e[2].index}, {e[3].kind, e[3].index}};
  EXPECT_EQ(a, (std::set<std::pair<int, int>>{{0, 0}, {0, 1}}));
  EXPECT_EQ(b, (std::set<std::pair<int, int>>{{1, 1}, {1, 2}}));
  for (int k = 2; k < 4; ++k) {
    EXPECT_NEAR(e[k].pt[1], 0.5, 1e-12);
    EXPECT_NEAR(e[k].pt[2], 0.0, 1e-12);
  }
  // At y = 0.5 the slanted side x + y = 2 is met at x = 1.5 and the side x = 0 at 0, hence a
  // length of 1.5. The absolute value allows either direction.
  EXPECT_NEAR(std::fabs(e[3].pt[0] - e[2].pt[0]), 1.5, 1e-12);
}

TEST_F(IsectTest, TrisSharingAVertexCrossOnlyAlongTheSameSide) {
  POINT* P = point3(0, 0, 0);
  TRI* t1 = tri(P, point3(2, 0, 0), point3(0, 2, 0));
  // This tri meets z = 0 from the origin to (-1, -1, 0), away from t1, so the two have only the
  // shared point in common.
  EXPECT_EQ(test_cross(tri(P, point3(-1, -1, -1), point3(-1, -1, 1)), t1, intfc), NO);
  // Here t0 meets z = 0 from the origin to (0.5, 0.5, 0) and t1's own segment runs on to (1, 1,
  // 0). They overlap from the shared vertex along the diagonal.
  ASSERT_EQ(test_cross(tri(P, point3(0.5, 0.5, -1), point3(0.5, 0.5, 1)), t1, intfc), YES);
  const TRI_CRX_END* e = test_cross_ends();
  // Both segments run from the shared vertex (vertex 0 of each) to a point inside side 1, the
  // shared vertex at the same end of both.
  int a = (e[0].kind == 0) ? 0 : 1, b = (e[2].kind == 0) ? 2 : 3;
  // The second pair starts at index 2, so equality here means the shared vertex is the lower end
  // of both segments or the upper end of both.
  EXPECT_EQ(a + 2, b);
  for (int k : {a, b}) {
    EXPECT_EQ(e[k].kind, 0);
    EXPECT_EQ(e[k].index, 0);
  }
  // The other end of each pair: 1 - a swaps 0 and 1, and 5 - b swaps 2 and 3.
  for (int k : {1 - a, 5 - b}) {
    EXPECT_EQ(e[k].kind, 1);
    EXPECT_EQ(e[k].index, 1);
  }
}

// Two tris on one bond of a curve from a to b: at an angle they never cross.
TEST_F(IsectTest, TrisOnOneBondDoNotCross) {
  POINT *a = point3(0, 0, 0), *b = point3(1, 0, 0);
  // The curve has a and b as its nodes, and its first bond joins them. That bond is the common
  // side of both tris.
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  TRI* t0 = tri(a, b, point3(0.5, 1, 0));
  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  TRI* t1 = tri(b, a, point3(0.5, 0, 1), s2);
  // Both tris are tied to the same bond, each with its own surface. Without these links a common
  // side between tris that are not neighbours ends the run, as the next test shows.
  link_tri_to_bond(NULL, t0, s, c->first, c);
  link_tri_to_bond(NULL, t1, s2, c->first, c);
  EXPECT_EQ(test_cross(t0, t1, intfc), NO);
}

// The statement of each death test runs in a child process, so tris and links made inside one do
// not reach the later cases. What several cases need, such as on1 and the two curves, is made
// outside.
TEST_F(IsectTest, InconsistentOrDegeneratePairsEndTheRun) {
  POINT *a = point3(0, 0, 0), *b = point3(1, 0, 0), *c = point3(0.5, 1, 0);
  // The same three points in the opposite order, so all three vertices are common.
  EXPECT_FATAL_IN_SCRATCH(test_cross(tri(a, b, c), tri(a, c, b), intfc),
                          "unexpected case num_com_vertex == 3");
  // A common side whose tris are not each other's neighbours.
  EXPECT_FATAL_IN_SCRATCH(test_cross(tri(a, b, c), tri(b, a, point3(0.5, -1, 0.3)), intfc),
                          "inconsistent neighboring tris with common side!");
  // Two curves over the same two points give two different bonds between a and b, which the
  // mismatch cases below need.
  CURVE* k1 = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  CURVE* k2 = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  TRI* on1 = tri(a, b, c);
  // Puts on1's side ab on k1's bond. Its partner in the next case has no bond there, hence the 1
  // and 0 in the expected message.
  link_tri_to_bond(NULL, on1, s, k1->first, k1);
  EXPECT_FATAL_IN_SCRATCH(
      test_cross(on1, tri(b, a, point3(0.5, -1, 0.3)), intfc),
      "inconsistent side boundarys of tris with common side, is_side_bdry\\(t0,sd0\\) = 1, "
      "is_side_bdry\\(t1,sd1\\) = 0");
  TRI* on2 = tri(b, a, point3(0.5, -1, 0.3));
  // Now both sides lie on a curve, but on1 holds k1's bond and on2 holds k2's.
  link_tri_to_bond(NULL, on2, s, k2->first, k2);
  EXPECT_FATAL_IN_SCRATCH(test_cross(on1, on2, intfc), "inconsisent bonds on common side of tris");
  // Folded onto each other in one plane on the same bond.
  TRI* folded = tri(b, a, point3(0.3, 0.8, 0));
  // Sharing on1's bond removes the earlier mismatches. The third corners (0.5, 1, 0) and (0.3,
  // 0.8, 0) lie on the same side of ab in z = 0, so the tris overlap in area.
  link_tri_to_bond(NULL, folded, s, k1->first, k1);
  EXPECT_FATAL_IN_SCRATCH(test_cross(on1, folded, intfc), "overlapping coplanar tris with common side");
}

// ---------------------------------------------------------------------------------------------
// Coplanar overlap and vertex substitution

TEST_F(IsectTest, PlaneSegmentsCross) {
  struct Case {
    const char* name;
    // Four points as x, y pairs: the first two are one segment, the last two the other. Touching
    // end points count as a crossing; parallel segments do not, even when they overlap on one
    // line, as 0 to 2 and 1 to 3 do.
    double x[8];
    int expected;
  } cases[] = {
      {"crossing", {0, 0, 1, 1, 0, 1, 1, 0}, YES},
      {"touching ends", {0, 0, 1, 0, 1, 0, 2, 1}, YES},
      {"apart", {0, 0, 1, 0, 2, -1, 2, 1}, NO},
      {"parallel", {0, 0, 1, 0, 0, 1, 1, 1}, NO},
      {"collinear overlapping", {0, 0, 2, 0, 1, 0, 3, 0}, NO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double* x = c.x;
    EXPECT_EQ(plane_segments_cross(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]), c.expected);
  }
}

TEST_F(IsectTest, CoplanarTrisMustNotOverlap) {
  TRI* t0 = tri(V3{0, 0, 0}, V3{1, 0, 0}, V3{0, 1, 0});
  // Preset to YES and expected to stay so for tris that are apart. An overlap does not come back
  // through status; it ends the run.
  int status = YES;
  // The number after the tris is the count of common vertices. This tri starts at x = 1.2, beyond
  // t0's largest x of 1.
  test_coplanar_cross(t0, tri(V3{1.2, 0.2, 0}, V3{2, 0.2, 0}, V3{1.2, 1, 0}), 0, &status, intfc);
  EXPECT_EQ(status, YES);
  // The corner (0.3, 0.2) has x + y = 0.5, which is inside t0, whose slanted side is x + y = 1.
  EXPECT_FATAL_IN_SCRATCH(
      test_coplanar_cross(t0, tri(V3{0.3, 0.2, 0}, V3{2, 0.2, 0}, V3{0.3, 1, 0}), 0, &status, intfc),
      "overlapping tris with no common vertices");
  // Corner on corner: two points at one place.
  EXPECT_FATAL_IN_SCRATCH(
      test_coplanar_cross(t0, tri(V3{1, 0, 0}, V3{2, 0, 0}, V3{2, -1, 0}), 0, &status, intfc),
      "overlapping tris with no common vertices");
  POINT* P = Point_of_tri(t0)[1];
  // The same positions as the corner-on-corner case, but the corner is now t0's own POINT and is
  // counted as common, so the contact is accepted.
  test_coplanar_cross(t0, tri(P, point3(2, 0, 0), point3(2, -1, 0)), 1, &status, intfc);
  EXPECT_EQ(status, YES);
  // Sharing P does not excuse an overlap: (0.2, 0.5) and (0.2, 0.1) have sums 0.7 and 0.3, so both
  // lie inside t0.
  EXPECT_FATAL_IN_SCRATCH(
      test_coplanar_cross(t0, tri(P, point3(0.2, 0.5, 0), point3(0.2, 0.1, 0)), 1, &status, intfc),
      "overlapping tris with common vertex");
  // A tri against itself: the count passed is two, yet the third vertices are equal as well.
  EXPECT_FATAL_IN_SCRATCH(test_coplanar_cross(t0, t0, 2, &status, intfc),
                          "distinct tris with identical vertices");
}

// A new POINT at the same position. Replacing a point by its twin leaves the geometry as it was,
// so the tests can follow the change through pointers alone.
POINT* twin(POINT* p) {
  return point3(Coords(p)[0], Coords(p)[1], Coords(p)[2]);
}

// Counts the vertex slots of one surface's tris that hold p, by pointer and not by position. A
// point and its twin are therefore counted apart, and tris on other surfaces are not seen.
int count_holding(SURFACE* s, POINT* p) {
  int n = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) n += Point_of_tri(t)[k] == p;
  return n;
}

TEST_F(IsectTest, SubstitutionInAClosedFanRewritesEachTriOnce) {
  ClosedSurface cs = make_sphere(s, 1.0, 1);
  TRI* t = cs.tris[5];
  POINT* oldp = Point_of_tri(t)[1];
  // The fan size is taken before the change. Zero slots with the old point and this same number
  // with the new one afterwards show that the whole fan was rewritten.
  int fan = count_holding(s, oldp);
  POINT* newp = twin(oldp);
  substitute_a_point(Point_of_tri(t)[1], t, 1, intfc);  // the same point: nothing to do
  EXPECT_EQ(count_holding(s, oldp), fan);
  substitute_a_point(newp, t, 1, intfc);
  EXPECT_EQ(count_holding(s, oldp), 0);
  EXPECT_EQ(count_holding(s, newp), fan);
  EXPECT_EQ(consistent_interface(intfc), YES);
}

// An open fan of five tris about a point on no curve, one neighbour missing from its ring: walked
// from any tri, the substitution turns back at the gap and rewrites every tri.
TEST_F(IsectTest, SubstitutionInAnOpenFanTurnsBackAtTheGap) {
  // Unless the start lies beside the gap, tris remain on both sides of it, and walking in one
  // direction cannot reach all five.
  for (int from : {0, 2, 4}) {
    SCOPED_TRACE(from);
    // A new surface for each start, so that the count of 5 covers this fan alone.
    s = make_surface(1, 2, NULL, NULL);
    Fan fan = make_fan(s, 5, false);
    POINT* oldp = fan.centre;
    // In these tests a point's workspace holds its NODE when it is one and NULL otherwise. It has
    // to be set before the substitution is called.
    oldp->workspace = NULL;
    POINT* newp = twin(oldp);
    substitute_a_point(newp, fan.tris[from], 0, intfc);
    EXPECT_EQ(count_holding(s, oldp), 0);
    EXPECT_EQ(count_holding(s, newp), 5);
  }
}

// A disc on s and a pyramid on s2 share the disc's boundary curve (node at q0).
struct DiscAndPyramid {
  Disc d;
  SURFACE* s2;
};

// Builds two surfaces that meet along one closed curve of four bonds. A point on that curve then
// has a fan on each surface, and a substitution there must reach both.
DiscAndPyramid disc_and_pyramid(SURFACE* s) {
  DiscAndPyramid dp;
  dp.d = make_disc(s);
  dp.s2 = make_surface(3, 4, NULL, NULL);
  POINT* apex = point3(0, 0, 1);
  std::vector<TRI*> tris;
  BOND* b = dp.d.curve->first;
  for (int i = 0; i < 4; ++i, b = b->next) {
    // The pyramid tri runs from the bond's end to its start, while the disc's tris, such as
    // (centre, q1, q2), run along it. The bond lies on the tri's side 1, opposite the apex.
    TRI* t = make_tri(apex, b->end, b->start, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, dp.s2);
    link_tri_to_bond(NULL, t, dp.s2, b, dp.d.curve);
    tris.push_back(t);
  }
  // Done once all four tris exist, since each links to the next. The remainder joins tri 3 to tri
  // 0 and closes the ring around the apex.
  for (int i = 0; i < 4; ++i) link_neighbor_tris(tris[i], tris[(i + 1) % 4]);
  return dp;
}

TEST_F(IsectTest, SubstitutionAtANodeMovesTheNodeItsBondsAndEveryFan) {
  DiscAndPyramid dp = disc_and_pyramid(s);
  ASSERT_EQ(consistent_interface(intfc), YES);
  NODE* n = dp.d.curve->start;
  POINT* oldp = n->posn;
  // Marks the point as a node, as the curve's closing point is. Its position is held by the node,
  // by the first bond's start and by the last bond's end, and all three must change together.
  oldp->workspace = (POINTER)n;
  POINT* newp = twin(oldp);
  substitute_a_point(newp, dp.d.fan.tris[0], 1, intfc);
  EXPECT_EQ(n->posn, newp);
  EXPECT_EQ(dp.d.curve->first->start, newp);
  EXPECT_EQ(dp.d.curve->last->end, newp);
  EXPECT_EQ(count_holding(s, oldp) + count_holding(dp.s2, oldp), 0);
  // Two tris of each surface meet at q0: those on the curve's first bond and on its last.
  EXPECT_EQ(count_holding(s, newp), 2);
  EXPECT_EQ(count_holding(dp.s2, newp), 2);
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(IsectTest, SubstitutionAtACurvePointMovesTheBondEndsToo) {
  DiscAndPyramid dp = disc_and_pyramid(s);
  POINT* oldp = dp.d.fan.outer[1];
  oldp->workspace = NULL;
  POINT* newp = twin(oldp);
  substitute_a_point(newp, dp.d.fan.tris[1], 1, intfc);
  // An inner point of the curve is held by two bonds, as the end of the first and the start of the
  // second. Changing only one would break the curve at that point.
  BOND* b0 = dp.d.curve->first;
  EXPECT_EQ(b0->end, newp);
  EXPECT_EQ(b0->next->start, newp);
  EXPECT_EQ(count_holding(s, oldp) + count_holding(dp.s2, oldp), 0);
  EXPECT_EQ(count_holding(s, newp), 2);
  EXPECT_EQ(count_holding(dp.s2, newp), 2);
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(IsectTest, SubstitutionTracesEachFanWalkUnderIsect3d) {
  // The expected output is put together from these pieces and compared whole, so an extra walk, a
  // missing one or another traced line fails the case.
  const std::string sub = "Entered substitute_a_point()\n", left = "Left substitute_a_point()\n",
                    walk = "Entered substitute_a_point_on_surface()\nLeft substitute_a_point_on_surface()\n";
  enum Where { INTERIOR, CURVE_POINT, NODE_POINT };
  struct Case {
    const char* what;
    Where where;
    std::string want;  // one walk per surface at the point; an interior point needs none
  } cases[] = {
      {"interior point", INTERIOR, sub + left},
      {"curve point", CURVE_POINT, sub + walk + walk + left},
      {"node", NODE_POINT, sub + walk + walk + left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscAndPyramid dp = disc_and_pyramid(s);
    TRI* t = dp.d.fan.tris[1];
    // In fan tri 1, which is (centre, q1, q2), slot 0 is the interior point and slot 1 a curve
    // point. The node q0 is not in that tri, so its case takes slot 2 of tri 3.
    int k = (c.where == INTERIOR) ? 0 : (c.where == CURVE_POINT) ? 1 : 2;
    if (c.where == NODE_POINT) t = dp.d.fan.tris[3];  // (centre, q3, q0)
    POINT* oldp = Point_of_tri(t)[k];
    oldp->workspace = (c.where == NODE_POINT) ? (POINTER)dp.d.curve->start : NULL;
    default_debug(0);
    // Tracing is switched on only after the surfaces are built and off again once the output is
    // compared, so the captured text comes from the substitution alone.
    add_to_debug("isect3d");
    testing::internal::CaptureStdout();
    substitute_a_point(twin(oldp), t, k, intfc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.want);
    unset_debug();
    EXPECT_EQ(count_holding(s, oldp) + count_holding(dp.s2, oldp), 0);
    EXPECT_EQ(consistent_interface(intfc), YES);
    // The next case builds its disc on a new surface, so its counts do not include the tris of
    // this one.
    s = make_surface(1, 2, NULL, NULL);
  }
}

TEST_F(IsectTest, SubstitutionAtANodeNoCurveReachesRewritesItsFan) {
  ClosedSurface cs = make_sphere(s, 1.0, 1);
  TRI* t = cs.tris[2];
  POINT* oldp = Point_of_tri(t)[0];
  // A node on a closed sphere with no curve attached. No bond leads from it to the tris around the
  // point; the tri passed to the substitution does.
  NODE* n = make_node(oldp);
  oldp->workspace = (POINTER)n;
  const int fan = count_holding(s, oldp);
  POINT* newp = twin(oldp);
  substitute_a_point(newp, t, 0, intfc);
  EXPECT_EQ(n->posn, newp);
  EXPECT_EQ(count_holding(s, oldp), 0);
  EXPECT_EQ(count_holding(s, newp), fan);
}

TEST_F(IsectTest, SubstitutionEndsTheRunAtATriWithoutTheOldPoint) {
  // The neighbour of fan tri 1 across its side ending at the point is made a stray tri.
  TRI* stray = tri(V3{5, 5, 5}, V3{6, 5, 5}, V3{5, 6, 5});
  struct Case {
    const char* what;
    // Side i runs from vertex i to vertex i + 1, so the side ending at vertex k is (k + 2) % 3:
    // side 2 for k = 0 and side 0 for k = 1.
    int k;  // the point's place in fan tri 1 (centre, q1, q2)
    const char* message;
  } cases[] = {
      {"interior point", 0, "ERROR in substitute_a_point\\(\\), oldp not on interior tri"},
      {"curve point", 1, "ERROR in substitute_a_point_on_surface\\(\\), oldp not on tri"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The disc is built and its neighbour link broken inside the statement, so the damage stays in
    // the child process and the next case starts from a sound interface.
    EXPECT_FATAL_IN_SCRATCH(
        {
          DiscAndPyramid dp = disc_and_pyramid(s);
          TRI* t = dp.d.fan.tris[1];
          Point_of_tri(t)[c.k]->workspace = NULL;
          t->neighbor[(c.k + 2) % 3] = (POINTER)stray;
          substitute_a_point(twin(Point_of_tri(t)[c.k]), t, c.k, intfc);
        },
        c.message);
  }
}

// ---------------------------------------------------------------------------------------------
// Chaining crossing bonds

// Bonds along a polyline, each with its own end points and its own tris A (side 0) and B (side 1);
// the tris beyond each end name the neighbouring bonds' tris, and each flag's side index tells the
// bond's start (0) from its end (1).
struct BondLine {
  std::vector<C_BOND*> bonds;
  std::vector<TRI*> A, B;
};

// Makes one bond for each pair of successive points, so five points give four bonds. In a closed
// line the last point repeats the first position.
BondLine bond_line(const std::vector<V3>& pts, bool closed) {
  BondLine L;
  size_t n = pts.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    // These corners are only there to make valid tris and do not follow the polyline. The chaining
    // tests compare the tris by pointer.
    POINT* dummy = point3(i, 0, 9);
    L.A.push_back(make_tri(dummy, point3(i, 1, 9), point3(i, 0, 10), NULL, NULL, NULL, 0));
    L.B.push_back(make_tri(dummy, point3(i, 1, 9), point3(i, 0, 11), NULL, NULL, NULL, 0));
  }
  for (size_t i = 0; i < n; ++i) {
    const V3 &p = pts[i], &q = pts[i + 1];
    // Every bond gets its own two POINTs, so bonds that meet hold different objects at one
    // position. The chaining has to join them into one, which expect_chain() checks.
    C_BOND* cb = CBond(NULL, point3(p[0], p[1], p[2]), point3(q[0], q[1], q[2]), L.A[i], L.B[i]);
    // The index n stands for no neighbour and becomes a NULL tri below. With n = 4, bond 0 has no
    // predecessor in an open line and bond 3 in a closed one.
    size_t before = (i > 0) ? i - 1 : (closed ? n - 1 : n), after = (i + 1 < n) ? i + 1 : (closed ? 0 : n);
    cb->s[0].prev_t = before < n ? L.A[before] : NULL;
    cb->s[1].prev_t = before < n ? L.B[before] : NULL;
    cb->s[0].next_t = after < n ? L.A[after] : NULL;
    cb->s[1].next_t = after < n ? L.B[after] : NULL;
    for (C_SURF& cs : cb->s) {
      cs.start_flag = {1, 1, 0};
      cs.end_flag = {1, 1, 1};
    }
    L.bonds.push_back(cb);
  }
  return L;
}

// Turns a bond round: its end points, and on each side the neighbouring tris and the end flags.
// The order of the two sides and the tris the bond lies in stay the same.
void reverse(C_BOND* cb) {
  std::swap(cb->start, cb->end);
  for (C_SURF& cs : cb->s) {
    std::swap(cs.prev_t, cs.next_t);
    std::swap(cs.start_flag, cs.end_flag);
  }
}

// One crossing curve of (s0, s1) holding the bonds in the given order, as the search leaves it.
C_CURVE* bag(C_CURVE*** list, SURFACE* s0, SURFACE* s1, const std::vector<C_BOND*>& order) {
  C_CURVE* cc = make_c_curve(s0, s1, list);
  for (C_BOND* cb : order) {
    // Each bond is put in front, so the list runs backwards: {3, 0, 4, 2, 1} is stored as 1, 2, 4,
    // 0, 3, and the first bond given ends up as last.
    cb->prev = NULL;
    cb->next = cc->first;
    if (cc->first) cc->first->prev = cb;
    cc->first = cb;
    if (!cc->last) cc->last = cb;
  }
  return cc;
}

// Stops at a NULL next, so a closed curve has to close through its end points and not through its
// bond links.
int chain_length(C_CURVE* cc) {
  int n = 0;
  for (C_BOND* cb = cc->first; cb; cb = cb->next) ++n;
  return n;
}

// Every bond ends at the next one's start point object, each side's tris follow each other, and all
// bonds run the same way (all flags forward or all reversed).
void expect_chain(C_CURVE* cc, const std::vector<TRI*>& side0) {
  // The first bond fixes the direction. The chain may run either way along the line, but the later
  // bonds must agree with it.
  int forward = cc->first->s[0].start_flag.tri_side_index == 0;
  for (C_BOND* cb = cc->first; cb; cb = cb->next) {
    EXPECT_NE(std::find(side0.begin(), side0.end(), cb->s[0].t), side0.end());
    EXPECT_EQ(cb->s[0].start_flag.tri_side_index, forward ? 0 : 1);
    EXPECT_EQ(cb->s[1].end_flag.tri_side_index, forward ? 1 : 0);
    if (cb->next == nullptr) break;
    EXPECT_EQ(cb->end, cb->next->start);
    EXPECT_EQ(cb->s[0].next_t, cb->next->s[0].t);
    // Side 0 is followed forwards through next_t and side 1 backwards through prev_t, so both
    // kinds of link are covered.
    EXPECT_EQ(cb->next->s[1].prev_t, cb->s[1].t);
  }
  // One point more than bonds, also for a closed curve, where the joining point counts twice: four
  // bonds give 5.
  EXPECT_EQ(cc->num_points, chain_length(cc) + 1);
}

TEST_F(IsectTest, ScatteredAndReversedBondsMakeOneChain) {
  BondLine L = bond_line({{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}, {3, 0.5, 1}, {4, 1, 1}, {5, 1, 2}}, false);
  reverse(L.bonds[2]);
  reverse(L.bonds[4]);
  C_CURVE** list = NULL;
  // Given out of order, with bonds 2 and 4 turned round, so the chaining must both sort and
  // reverse bonds.
  bag(&list, s, s, {L.bonds[3], L.bonds[0], L.bonds[4], L.bonds[2], L.bonds[1]});
  list = sort_cross_curves(list, intfc);
  ASSERT_EQ(size_of_pointers(list), 1);
  EXPECT_EQ(chain_length(list[0]), 5);
  expect_chain(list[0], L.A);
  EXPECT_EQ(list[0]->first->prev, nullptr);
  EXPECT_EQ(list[0]->last->next, nullptr);
}

TEST_F(IsectTest, TwoLinesOfOnePairMakeTwoCurves) {
  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  BondLine L1 = bond_line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
  BondLine L2 = bond_line({{0, 5, 0}, {1, 5, 0}}, false);
  C_CURVE** list = NULL;
  // The bond of the second line sits between the two of the first, and all three are in one curve.
  // The split must therefore follow the geometry and not the list order.
  bag(&list, s, s2, {L1.bonds[0], L2.bonds[0], L1.bonds[1]});
  list = sort_cross_curves(list, intfc);
  ASSERT_EQ(size_of_pointers(list), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list[i]->s[0], s);
    EXPECT_EQ(list[i]->s[1], s2);
  }
  // Either curve may come first, so the lengths are compared as a set. The two values differ, so
  // neither can hide the other.
  std::set<int> lengths = {chain_length(list[0]), chain_length(list[1])};
  EXPECT_EQ(lengths, (std::set<int>{1, 2}));
  C_CURVE* single = chain_length(list[0]) == 1 ? list[0] : list[1];
  EXPECT_EQ(single->first, single->last);
  EXPECT_EQ(single->num_points, 2);
  EXPECT_EQ(sort_cross_curves(NULL, intfc), nullptr);
}

TEST_F(IsectTest, ClosedLoopClosesAndSelfCrossingSidesAreExchanged) {
  BondLine L = bond_line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, true);
  // A surface crossing itself: two bonds were found with their tris in the other order.
  for (int i : {1, 3}) std::swap(L.bonds[i]->s[0], L.bonds[i]->s[1]);
  C_CURVE** list = NULL;
  // Both surfaces are s, so the surfaces cannot tell which side of a bond is which; only the tris
  // and their neighbours can.
  bag(&list, s, s, {L.bonds[2], L.bonds[0], L.bonds[3], L.bonds[1]});
  list = sort_cross_curves(list, intfc);
  ASSERT_EQ(size_of_pointers(list), 1);
  C_CURVE* cc = list[0];
  EXPECT_EQ(cc->last->end, cc->first->start);
  EXPECT_EQ(chain_length(cc), 4);
  // Either tri list may end up as side 0. The first bond decides, and expect_chain() then requires
  // the same choice in the whole chain, including bonds 1 and 3 that went in exchanged.
  bool a_first = std::find(L.A.begin(), L.A.end(), cc->first->s[0].t) != L.A.end();
  expect_chain(cc, a_first ? L.A : L.B);
}

// ---------------------------------------------------------------------------------------------
// Crossing-curve records and prints

TEST_F(IsectTest, CrossingCurveMakerAndPrints) {
  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  C_CURVE** list = NULL;
  // Cleared first, so the check for YES below shows that making a crossing curve marks the
  // interface as changed.
  intfc->modified = NO;
  C_CURVE* cc = make_c_curve(s, s2, &list);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(list[0], cc);
  EXPECT_EQ(cc->interface, intfc);
  // The maker leaves the point count at -1 and the bond list empty. The sorting tests check the
  // count once the bonds are chained.
  EXPECT_EQ(cc->num_points, -1);
  EXPECT_EQ(cc->first, nullptr);
  EXPECT_EQ(intfc->modified, YES);

  // For a NULL cross the two prints together write a single line, the count of zero.
  testing::internal::CaptureStdout();
  i_print_intersections3d(NULL, intfc);
  i_print_crossing_elements3d(NULL, intfc);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Number of crossings: 0\n");

  BondLine L = bond_line({{0, 0, 0}, {1, 0, 0}}, false);
  // The curve is completed by hand, with one bond and therefore two points. Both crosses below
  // refer to it, so its details may appear twice in the output.
  cc->first = cc->last = L.bonds[0];
  cc->num_points = 2;
  cc->boundary = 1;
  CROSS c1{}, c2{};
  c1.next = &c2;
  c2.prev = &c1;
  c1.c_curve = c2.c_curve = cc;
  testing::internal::CaptureStdout();
  i_print_intersections3d(&c1, intfc);
  std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"Cross number 1\ncross = ", "Cross number 2\n", "Boundary crossing\n",
                           "Number of points on crossing curve: 2\n", "Crossing surfaces: s1 = 1  s2 = 2\n",
                           "NULL bond\n", "Number of crossings: 2\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
}

// ---------------------------------------------------------------------------------------------
// The search

std::vector<C_BOND*> bonds_of(C_CURVE* cc) {
  std::vector<C_BOND*> v;
  for (C_BOND* cb = cc->first; cb; cb = cb->next) v.push_back(cb);
  return v;
}

TEST_F(IsectTest, EmptyAndDisjointInterfacesGiveNoCross) {
  INTERFACE* empty = make_interface(3);
  add_to_debug("CLOCK");
  // Preset to a non-NULL value that is no cross, so the NULL found afterwards must have been
  // stored by the search.
  CROSS* cross = (CROSS*)empty;
  testing::internal::CaptureStdout();
  EXPECT_EQ(intersections(empty, &cross, YES), YES);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  unset_debug();
  EXPECT_EQ(cross, nullptr);

  // make_surface() is not told which interface to use, so the fixture's one is made current before
  // more surfaces are built.
  set_current_interface(intfc);
  // The centres are 0.4 * sqrt(3), about 0.69, apart and the radii add up to 0.3, so the spheres
  // cannot meet.
  double c1[3] = {0.3, 0.3, 0.3}, c2[3] = {0.7, 0.7, 0.7};
  make_sphere(s, 0.15, 2, c1);
  make_sphere(make_surface(3, 4, NULL, NULL), 0.15, 2, c2);
  use_grid(8);
  cross = (CROSS*)intfc;
  EXPECT_EQ(intersections(intfc, &cross, YES), YES);
  EXPECT_EQ(cross, nullptr);
  EXPECT_EQ(intfc->c_curves, nullptr);
}

// An octahedron about (0.5, 0.5, 0.52) cut by a large tri in z = 0.5: its four lower faces each
// cross the tri from side to side, giving one closed crossing curve of four bonds.
TEST_F(IsectTest, PiercingTrisGiveFlagsAndNeighbours) {
  // The centre lies 0.02 above the plane z = 0.5. At 0.5 exactly, the equator's sides and vertices
  // would lie in that plane, and the crossings would no longer run from side to side within the
  // lower faces.
  double c[3] = {0.5, 0.5, 0.52};
  ClosedSurface oct = make_sphere(s, 0.2, 0, c);
  SURFACE* plane = make_surface(3, 4, NULL, NULL);
  TRI* big = tri(V3{-1, -1, 0.5}, V3{3, -1, 0.5}, V3{-1, 3, 0.5}, plane);
  use_grid(8);
  CROSS* cross = NULL;
  ASSERT_EQ(intersections(intfc, &cross, YES), YES);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->next, nullptr);
  C_CURVE* cc = cross->c_curve;
  EXPECT_EQ(size_of_pointers(intfc->c_curves), 1);
  EXPECT_EQ(size_of_pointers(s->c_curves), 1);
  EXPECT_EQ(size_of_pointers(plane->c_curves), 1);
  std::vector<C_BOND*> v = bonds_of(cc);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(cc->num_points, 5);
  EXPECT_EQ(cc->last->end, cc->first->start);
  // Which surface comes first in the pair is not prescribed, so the octahedron's side is looked up
  // and the other is 1 minus it.
  int oct_side = (cc->s[0] == s) ? 0 : 1;
  for (C_BOND* cb : v) {
    const C_SURF &o = cb->s[oct_side], &p = cb->s[1 - oct_side];
    // The curve stays inside the large tri for its whole length, so going on from either end of a
    // bond leads to that same tri.
    EXPECT_EQ(p.t, big);
    EXPECT_EQ(p.prev_t, big);
    EXPECT_EQ(p.next_t, big);
    // An end inside a tri is on neither a side nor a vertex: on_bdry is 0 and there is no side to
    // name, hence -1.
    for (const C_SURF_FLAG& f : {p.start_flag, p.end_flag}) {
      EXPECT_EQ(f.on_bdry, 0);
      EXPECT_EQ(f.edge_vertex, 0);
      EXPECT_EQ(f.tri_side_index, -1);
    }
    // On the octahedron both ends lie inside a side of the face. The side index in the flag then
    // names the neighbour across which the curve goes on, which prev_t and next_t must match.
    int ks = o.start_flag.tri_side_index, ke = o.end_flag.tri_side_index;
    EXPECT_EQ(o.start_flag.on_bdry, 1);
    EXPECT_EQ(o.start_flag.edge_vertex, 1);
    EXPECT_EQ(o.end_flag.edge_vertex, 1);
    ASSERT_TRUE(ks >= 0 && ke >= 0);
    EXPECT_EQ(o.prev_t, Tri_on_side(o.t, ks));
    EXPECT_EQ(o.next_t, Tri_on_side(o.t, ke));
    // The crossing bond is listed by both its tris.
    EXPECT_EQ(size_of_pointers((C_BOND**)Tri_workspace(o.t)), 1);
    if (cb->next) {
      EXPECT_EQ(o.next_t, cb->next->s[oct_side].t);
    }
  }
  // The large tri takes part in all four bonds, while each octahedron face lists one.
  EXPECT_EQ(size_of_pointers((C_BOND**)Tri_workspace(big)), 4);
  (void)oct;
}

// Two tris in two surfaces, t0's corner P at t1's corner Q, crossing along a segment from there.
std::array<TRI*, 2> vertex_pair(POINT* P, POINT* Q, SURFACE* s) {
  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  // t0 lies in z = 0.2 with its corner at (0.2, 0.2, 0.2), the place where both callers put P.
  TRI* t0 = make_tri(P, point3(0.8, 0.2, 0.2), point3(0.2, 0.8, 0.2), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t0, s);
  // t1 stands in the plane x = y. The two tris meet from the common corner to (0.4, 0.4, 0.2) on
  // t1's side 1, and t0 reaches on to (0.5, 0.5, 0.2), so this end is inside t0.
  TRI* t1 = make_tri(Q, point3(0.4, 0.4, 0.05), point3(0.4, 0.4, 0.6), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t1, s2);
  return {t0, t1};
}

// A shared vertex starts the bond as it is; of two points at one place the vertex of the bond's
// first tri is kept in both tris. Either way the bond starts there with vertex flags on both sides.
TEST_F(IsectTest, BondFromACommonVertex) {
  for (bool twin : {false, true}) {
    SCOPED_TRACE(twin ? "two points at one place" : "one shared point");
    // Each pass has its own interface, so the second search does not meet the tris of the first.
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
    POINT* P = point3(0.2, 0.2, 0.2);
    std::array<TRI*, 2> t = vertex_pair(P, twin ? point3(0.2, 0.2, 0.2) : P, s);
    use_grid(4);
    CROSS* cross = NULL;
    ASSERT_EQ(intersections(intfc, &cross, YES), YES);
    ASSERT_NE(cross, nullptr);
    std::vector<C_BOND*> v = bonds_of(cross->c_curve);
    ASSERT_EQ(v.size(), 1u);
    // Read from the bond's side 0, as either tri may come first in the pair. After the search both
    // tris must hold this one object.
    POINT* kept = Point_of_tri(v[0]->s[0].t)[0];
    if (!twin) {
      EXPECT_EQ(kept, P);
    }
    EXPECT_EQ(Point_of_tri(t[0])[0], kept);
    EXPECT_EQ(Point_of_tri(t[1])[0], kept);
    // The common corner may be either end of the bond, and the flags and neighbour are then read
    // at that end.
    bool at_start = v[0]->start == kept;
    ASSERT_TRUE(at_start || v[0]->end == kept);
    for (const C_SURF& cs : v[0]->s) {
      const C_SURF_FLAG& f = at_start ? cs.start_flag : cs.end_flag;
      EXPECT_EQ(f.on_bdry, 1);
      // With on_bdry at 1, an edge_vertex of 0 means a vertex, where 1 means the inside of a side.
      // A vertex names no single side, so the side index is -1 and there is no neighbour to go on
      // to.
      EXPECT_EQ(f.edge_vertex, 0);
      EXPECT_EQ(f.tri_side_index, -1);
      EXPECT_EQ(at_start ? cs.prev_t : cs.next_t, nullptr);
    }
  }
}

TEST_F(IsectTest, SelfCrossingIsListedOnceAndBoundarySurfacesFollowBdry) {
  // A surface crossing itself: two unlinked tris of s pierce each other.
  tri(V3{0.1, 0.1, 0.5}, V3{0.9, 0.1, 0.5}, V3{0.1, 0.9, 0.5});
  // In z = 0.5 this tri reaches from (0.3, 0.3) to (0.35, 0.2). Both points lie inside the first
  // tri, whose slanted side is x + y = 1, so they cross along the whole segment.
  tri(V3{0.3, 0.3, 0.2}, V3{0.3, 0.3, 0.8}, V3{0.35, 0.2, 0.5});
  use_grid(4);
  CROSS* cross = NULL;
  ASSERT_EQ(intersections(intfc, &cross, NO), YES);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->c_curve->s[0], s);
  EXPECT_EQ(cross->c_curve->s[1], s);
  // Both sides of the curve are s, yet s must list it once and not once for each side.
  EXPECT_EQ(size_of_pointers(s->c_curves), 1);

  // The same crossing with s on the boundary of the box: skipped unless bdry is YES.
  Boundary(s) |= 1;
  // Drops the list left by the first search, so the repeated searches do not add to it.
  s->c_curves = NULL;
  ASSERT_EQ(intersections(intfc, &cross, NO), YES);
  EXPECT_EQ(cross, nullptr);
  ASSERT_EQ(intersections(intfc, &cross, YES), YES);
  EXPECT_NE(cross, nullptr);
}

TEST_F(IsectTest, FailedListBuildLeavesCrossAlone) {
  tri(V3{0.1, 0.1, 0.5}, V3{0.9, 0.1, 0.5}, V3{0.1, 0.9, 0.5});
  // A marker value: a failed search has to leave it as it is, while a successful one without
  // crossings stores NULL.
  CROSS* cross = (CROSS*)intfc;
  INTERFACE_TABLE* T = intfc->table;
  // Without its table the interface cannot have its tri lists built, which forces the failure. The
  // pointer is put back before the test ends, as the interface is still needed for the clean-up.
  intfc->table = NULL;
  testing::internal::CaptureStdout();
  EXPECT_EQ(intersections(intfc, &cross, YES), NO);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("WARNING in i_intersections3d(), make_tri_lists() failed"),
      std::string::npos);
  intfc->table = T;
  EXPECT_EQ(cross, (CROSS*)intfc);
}

// ---------------------------------------------------------------------------------------------
// Two interpenetrating spheres

struct TwoSpheres {
  double c1[3] = {0.45, 0.47, 0.49}, c2[3] = {0.62, 0.55, 0.53};
  double r1 = 0.25, r2 = 0.2;
  // Distance of x from the circle where the two spheres meet.
  double circle_distance(const double* x) const {
    double d[3], dl = 0;
    for (int i = 0; i < 3; ++i) {
      d[i] = c2[i] - c1[i];
      dl += d[i] * d[i];
    }
    dl = std::sqrt(dl);
    for (double& v : d) v /= dl;
    // The circle's plane lies a from c1 along the line of centres, and rho is the circle's radius.
    // Here dl is about 0.192, so a is about 0.155 and rho about 0.196. The root needs the spheres
    // to meet, as they do with 0.05 < dl < 0.45.
    double a = (dl * dl + r1 * r1 - r2 * r2) / (2 * dl), rho = std::sqrt(r1 * r1 - a * a);
    double off = 0, w[3];
    for (int i = 0; i < 3; ++i) {
      // w runs from the circle's centre to x, and off is its part along the axis, the height above
      // the circle's plane.
      w[i] = x[i] - c1[i] - a * d[i];
      off += w[i] * d[i];
    }
    double rad = 0;
    for (int i = 0; i < 3; ++i) rad += std::pow(w[i] - off * d[i], 2);
    // The height above the plane and the miss from rho within it are at right angles, so their
    // hypotenuse is the shortest distance to the circle.
    return std::hypot(off, std::sqrt(rad) - rho);
  }
};

class SpheresTest : public IsectTest {
 protected:
  void build(int levels, int grid) {
    make_sphere(s, sp.r1, levels, sp.c1);
    make_sphere(make_surface(3, 4, NULL, NULL), sp.r2, levels, sp.c2);
    use_grid(grid);
  }
  TwoSpheres sp;
};

TEST_F(SpheresTest, CrossingPairsEqualTheAllPairsOracle) {
  build(3, 12);
  CROSS* cross = NULL;
  ASSERT_EQ(intersections(intfc, &cross, YES), YES);
  // Pairs are stored with the smaller pointer first, so the order in which a pair was found does
  // not matter to the comparison.
  std::set<std::pair<TRI*, TRI*>> found, oracle;
  for (CROSS* cr = cross; cr; cr = cr->next)
    for (C_BOND* cb : bonds_of(cr->c_curve)) found.insert(std::minmax(cb->s[0].t, cb->s[1].t));
  std::vector<TRI*> all;
  for (SURFACE** sf = intfc->surfaces; *sf; ++sf)
    for (TRI* t = first_tri(*sf); !at_end_of_tri_list(t, *sf); t = t->next) all.push_back(t);
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      // Neighbours share a side by construction and are not crossing candidates, so the oracle
      // leaves them out.
      bool nb = false;
      for (int k = 0; k < 3; ++k) nb |= all[i]->neighbor[k] == (POINTER)all[j];
      if (!nb && test_cross(all[i], all[j], intfc)) oracle.insert(std::minmax(all[i], all[j]));
    }
  // Guards against a comparison of two empty or nearly empty sets, which would pass without
  // showing anything.
  EXPECT_GT(oracle.size(), 20u);
  EXPECT_EQ(found, oracle);
}

TEST_F(SpheresTest, ChainConvergesToTheCircle) {
  double prev = 0;
  for (int levels = 2; levels <= 4; ++levels) {
    // Each level starts from a fresh interface, so the spheres of the coarser level are not
    // searched again.
    reset_intfc_for_tests();
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
    // The grid is refined together with the spheres: 8, 16 and 32 for levels 2, 3 and 4.
    build(levels, 2 << levels);
    CROSS* cross = NULL;
    ASSERT_EQ(intersections(intfc, &cross, YES), YES);
    ASSERT_NE(cross, nullptr);
    ASSERT_EQ(cross->next, nullptr);
    C_CURVE* cc = cross->c_curve;
    std::vector<C_BOND*> v = bonds_of(cc);
    EXPECT_EQ(cc->num_points, (int)v.size() + 1);
    EXPECT_EQ(cc->last->end, cc->first->start);
    double err = 0;
    for (C_BOND* cb : v) {
      // The curve is closed, so the start points of the bonds cover all its points, and the
      // largest distance is the error of the level.
      err = std::max(err, sp.circle_distance(Coords(cb->start)));
      if (cb->next) {
        EXPECT_EQ(cb->end, cb->next->start);
      }
    }
    // The first level has nothing to compare with. A second-order error falls about fourfold when
    // the tri size is halved, and the limit of 3 leaves some slack.
    if (levels > 2) {
      EXPECT_GE(prev / err, 3.0) << "levels " << levels << ": " << prev << " -> " << err;
    }
    prev = err;
  }
}

}  // namespace
