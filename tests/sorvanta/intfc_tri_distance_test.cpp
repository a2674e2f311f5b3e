// Closest point of a triangle to a query point and the choice between two candidate triangles.
#include <cmath>
#include <limits>
#include <string>

#include "intfc_surface_3d_support.h"
#include "intfc_tri_oracle.h"
#include "sorvanta_test_support.h"

using ::testing::ExitedWithCode;

namespace {

// Marks "no distance known": a degenerate triangle reports it and a search starts from it.
// Infinity equals itself, so the tests may compare it exactly.
const double INF = std::numeric_limits<double>::infinity();

// Builds triangles and runs shortest_distance3d on one of them at a time. The records it hands out
// therefore come from the real routine, unlike those of the free function record, which are filled
// by hand for new_tri_is_closer.
class TriDistanceTest : public SurfaceTest {
 protected:
  using SurfaceTest::tri;
  // The using-declaration above keeps the base overload visible, which this one would otherwise
  // hide and also calls. Each call makes three new points, so triangles built from coordinates
  // share no vertex object even where the coordinates agree; tests of a shared side or vertex must
  // pass POINT pointers.
  TRI* tri(const Vec3& a, const Vec3& b, const Vec3& c) {
    return tri(point3(a[0], a[1], a[2]), point3(b[0], b[1], b[2]), point3(c[0], c[1], c[2]));
  }
  // Only query, tri and surface are inputs; the other fields start at zero and shortest_distance3d
  // fills them in place. The record is returned by value, so a test can change one without
  // touching another.
  static CLOSEST_ON_TRI closest(TRI* t, const Vec3& q) {
    CLOSEST_ON_TRI cl{};
    for (int k = 0; k < 3; ++k) cl.query[k] = q[k];
    cl.tri = t;
    cl.surface = t->surf;
    shortest_distance3d(&cl);
    return cl;
  }
};

// The filled record describes one point of the triangle: query - offset = sum of bary * vertices.
void tri_distance_expect_consistent(const CLOSEST_ON_TRI& cl, double tol) {
  POINT** p = Point_of_tri(cl.tri);
  double bsum = cl.bary[0] + cl.bary[1] + cl.bary[2];
  EXPECT_NEAR(bsum, 1.0, tol);
  for (int k = 0; k < 3; ++k) {
    double on_tri = 0;
    for (int v = 0; v < 3; ++v) on_tri += cl.bary[v] * Coords(p[v])[k];
    // The offset points from the triangle to the query. For query (0.5, 0.5, 1) over the triangle
    // (0,0,0), (2,0,0), (0,2,0) it is (0, 0, 1), which leaves (0.5, 0.5, 0); the weights 0.5,
    // 0.25, 0.25 give the same point, 0.25 * 2 in x and in y.
    EXPECT_NEAR(cl.query[k] - cl.offset[k], on_tri, tol);
  }
  double off2 = cl.offset[0] * cl.offset[0] + cl.offset[1] * cl.offset[1] + cl.offset[2] * cl.offset[2];
  EXPECT_NEAR(cl.dist2, off2, tol);
  EXPECT_NEAR(cl.dist, std::sqrt(cl.dist2), tol);
}

TEST_F(TriDistanceTest, ClosestFeatureTable) {
  POINT* p[3] = {point3(0, 0, 0), point3(2, 0, 0), point3(0, 2, 0)};
  TRI* t = tri(p[0], p[1], p[2]);  // normal +z
  struct Case {
    const char* what;
    Vec3 q;
    SIDE side;
    int index;  // edge or vertex index, -1 for a face
    // Squared distances to the triangle and to its plane, which differ once the foot falls
    // outside. For (2, 1, 1) the plane is 1 away; within it the foot (2, 1) lies 1/sqrt(2) beyond
    // the line x + y = 2, so dist2 is 0.5 + 1 = 1.5, reached at (1.5, 0.5), or weights 0.75 and
    // 0.25.
    double dist2, plane_dist2;
    Vec3 bary;
  };
  const Case cases[] = {
      {"above the face", {0.5, 0.5, 1}, POSITIVE_SIDE, -1, 1, 1, {0.5, 0.25, 0.25}},
      {"below the face", {0.5, 0.5, -2}, NEGATIVE_SIDE, -1, 4, 4, {0.5, 0.25, 0.25}},
      {"in the face", {0.5, 0.5, 0}, COPLANAR, -1, 0, 0, {0.5, 0.25, 0.25}},
      {"at vertex p0", {0, 0, 0}, ONVERTEX, 0, 0, 0, {1, 0, 0}},
      {"beyond p0", {-1, -1, 0.5}, ONVERTEX, 0, 2.25, 0.25, {1, 0, 0}},
      {"beyond p1, equally far from sides 0 and 1", {3, -1, 0}, ONVERTEX, 1, 2, 0, {0, 1, 0}},
      {"beyond p2", {-1, 3, 0}, ONVERTEX, 2, 2, 0, {0, 0, 1}},
      {"beyond side 0", {1, -1, 0}, ONEDGE, 0, 1, 0, {0.5, 0.5, 0}},
      {"foot beyond side 1, in plane", {1.5, 1.5, 0}, ONEDGE, 1, 0.5, 0, {0, 0.5, 0.5}},
      {"foot beyond side 1, above", {2, 1, 1}, ONEDGE, 1, 1.5, 1, {0, 0.75, 0.25}},
      {"beyond side 2", {-1, 1, 0}, ONEDGE, 2, 1, 0, {0.5, 0, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLOSEST_ON_TRI cl = closest(t, c.q);
    EXPECT_EQ(cl.side, c.side);
    EXPECT_NEAR(cl.dist2, c.dist2, 1e-14);
    EXPECT_NEAR(cl.plane_dist2, c.plane_dist2, 1e-14);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cl.bary[k], c.bary[k], 1e-14);
    tri_distance_expect_consistent(cl, 1e-14);
    EXPECT_EQ(cl.vertex, (c.side == ONVERTEX) ? p[c.index] : nullptr);
    EXPECT_EQ(cl.edge_start, (c.side == ONEDGE) ? p[c.index] : nullptr);
    // Side k runs from vertex k to the next one, and the modulo closes the ring: side 2 ends at
    // p[0]. The pointers must be null for a face or a vertex.
    EXPECT_EQ(cl.edge_end, (c.side == ONEDGE) ? p[(c.index + 1) % 3] : nullptr);
    // The two index fields are compared only for the kind they belong to; the table promises
    // nothing about their value otherwise.
    if (c.side == ONVERTEX) {
      EXPECT_EQ(cl.vertex_index, c.index);
    }
    if (c.side == ONEDGE) {
      EXPECT_EQ(cl.edge_index, c.index);
    }
    EXPECT_EQ(cl.tri, t);
    EXPECT_EQ(cl.surface, s);
  }
}

TEST_F(TriDistanceTest, DegenerateTrianglesHaveNoClosestPoint) {
  POINT* a = point3(0, 0, 0);
  struct Case {
    const char* what;
    TRI* t;
  };
  // The last row has height 1e-6 over a side of length 1 and must count as degenerate although its
  // area is not zero. The slivers of the random test below are far thicker and nearly all have to
  // be accepted.
  const Case cases[] = {
      {"collinear vertices", tri({0, 0, 0}, {1, 1, 1}, {2, 2, 2})},
      {"two equal vertices", tri({0, 0, 0}, {0, 0, 0}, {1, 0, 0})},
      {"one vertex twice", tri(a, a, point3(0, 1, 0))},
      {"sliver below the relative tolerance", tri({0, 0, 0}, {1, 0, 0}, {0.5, 1e-6, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLOSEST_ON_TRI cl{};
    cl.query[2] = 1;
    cl.tri = c.t;
    cl.offset[0] = cl.bary[1] = cl.dist = 7;  // stale values from an earlier triangle
    cl.vertex = a;
    // A search reuses one record for triangle after triangle, so the degenerate case has to reset
    // every output too; a vertex pointer or distance left behind would pass for a result of this
    // triangle.
    shortest_distance3d(&cl);
    EXPECT_EQ(cl.side, UNKNOWN_SIDE);
    EXPECT_EQ(cl.dist2, INF);
    EXPECT_EQ(cl.dist, INF);
    EXPECT_EQ(cl.plane_dist2, INF);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(cl.offset[k], 0.0);
      EXPECT_EQ(cl.bary[k], 0.0);
    }
    EXPECT_EQ(cl.vertex, nullptr);
    EXPECT_EQ(cl.edge_start, nullptr);
    EXPECT_EQ(cl.edge_end, nullptr);
  }
}

TEST_F(TriDistanceTest, NaNQueryEndsTheRun) {
  TRI* t = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // EXPECT_EXIT runs the block in a child process and matches only its stderr, hence the
  // redirection first. Comparisons with NaN are false, so no side can come out as the nearest. The
  // pattern allows a minus sign because the sign with which a NaN prints is not fixed.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        closest(t, {std::nan(""), 0.2, 0.3});
      },
      ExitedWithCode(255),
      "ERROR in shortest_distance3d\\(\\), impossible case no minimum distance to triangle side. \n"
      "d= +-?nan +-?nan +-?nan\na= +-?nan +-?nan +-?nan\nl=\\((.|\n)*"
      "SorvantaLib/intfc/comp3d:[0-9]+: error: calling clean_up");
}

// Random triangles (some long and thin) and queries against the textbook routine.
TEST_F(TriDistanceTest, AgreesWithTextbookClosestPoint) {
  RandomPoints rnd(20261213);
  int checked = 0;
  for (int i = 0; i < 10000; ++i) {
    Vec3 a = rnd(), b = rnd(), c = rnd();
    if (i % 4 == 0) c = oracle_axpy(a, 0.5, oracle_sub(b, a), 1e-2, rnd());  // a sliver
    Vec3 q = rnd(2.0);
    TRI* t = tri(a, b, c);
    CLOSEST_ON_TRI cl = closest(t, q);
    // The longest side sets the scale of the tolerance, because rounding errors grow with the size
    // of the triangle.
    double size = std::sqrt(std::max({oracle_dot(oracle_sub(b, a), oracle_sub(b, a)),
                                      oracle_dot(oracle_sub(c, b), oracle_sub(c, b)),
                                      oracle_dot(oracle_sub(a, c), oracle_sub(a, c))}));
    // A rejected triangle has an infinite distance and nothing to compare. The count at the end
    // keeps this skip honest: at most 99 of the 10000 rounds may take it.
    if (cl.side == UNKNOWN_SIDE) continue;
    ++checked;
    Vec3 ref = textbook_closest_point(q, a, b, c);
    double ref_dist = std::sqrt(oracle_dot(oracle_sub(q, ref), oracle_sub(q, ref)));
    ASSERT_NEAR(cl.dist, ref_dist, 1e-12 * size) << i;
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(cl.query[k] - cl.offset[k], ref[k], 1e-12 * size) << i;
    tri_distance_expect_consistent(cl, 1e-12 * size);
  }
  EXPECT_GT(checked, 9900);
}

// Records for the choice between candidates; only what new_tri_is_closer reads is filled.
CLOSEST_ON_TRI record(TRI* t, SIDE side, double dist2, double plane_dist2 = 0.0) {
  CLOSEST_ON_TRI r{};
  r.tri = t;
  r.side = side;
  r.dist2 = dist2;
  r.plane_dist2 = plane_dist2;
  // Places the query one unit straight above the closest point. It is not tied to dist2, which the
  // callers choose freely, so a record need not be geometrically consistent.
  r.offset[2] = 1;
  r.edge_index = 0;
  r.vertex_index = 0;
  // The record that stands for "no triangle yet" has a null tri, so the vertices may be looked up
  // only after this check. Side 0 runs from vertex 0 to vertex 1, in line with edge_index.
  if (t != NULL && side == ONEDGE) {
    r.edge_start = Point_of_tri(t)[0];
    r.edge_end = Point_of_tri(t)[1];
  }
  if (t != NULL && side == ONVERTEX) r.vertex = Point_of_tri(t)[0];
  return r;
}

// Best and candidate on unrelated triangles: distances and kinds decide.
TEST_F(TriDistanceTest, CloserTableOnUnrelatedTriangles) {
  // The two triangles have no point in common, so none of the rules for a shared side or vertex
  // can take part.
  TRI* tb = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  TRI* tc = tri({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
  struct Case {
    SIDE best, cand;
    double bd, cd;
    int yes;
  };
  // At equal distance a face beats a side or a vertex and a side beats a vertex; equal kinds keep
  // best. A COPLANAR candidate wins over a side or vertex even at 5 against 1, and a COPLANAR best
  // survives a nearer face. An UNKNOWN_SIDE candidate loses to a side or vertex although nearer,
  // yet replaces an unknown best when both are infinite.
  const Case cases[] = {
      {POSITIVE_SIDE, ONVERTEX, 1, 1, NO},
      {POSITIVE_SIDE, ONVERTEX, 2, 1, YES},
      {NEGATIVE_SIDE, POSITIVE_SIDE, 1, 1, NO},
      {POSITIVE_SIDE, NEGATIVE_SIDE, 1, 0.5, YES},
      {COPLANAR, COPLANAR, 0, 0, NO},
      {COPLANAR, POSITIVE_SIDE, 1, 0, NO},
      {ONEDGE, POSITIVE_SIDE, 1, 1, YES},
      {ONEDGE, NEGATIVE_SIDE, 1, 2, NO},
      {ONEDGE, ONEDGE, 1, 1, NO},
      {ONEDGE, ONEDGE, 2, 1, YES},
      {ONEDGE, ONVERTEX, 1, 1, NO},
      {ONEDGE, ONVERTEX, 2, 1, YES},
      {ONEDGE, COPLANAR, 1, 5, YES},
      {ONEDGE, UNKNOWN_SIDE, 1, 0.5, NO},
      {ONVERTEX, NEGATIVE_SIDE, 1, 1, YES},
      {ONVERTEX, ONEDGE, 1, 1, YES},
      {ONVERTEX, ONEDGE, 1, 2, NO},
      {ONVERTEX, ONVERTEX, 1, 1, NO},
      {ONVERTEX, ONVERTEX, 2, 1, YES},
      {ONVERTEX, COPLANAR, 1, 5, YES},
      {ONVERTEX, UNKNOWN_SIDE, 1, 0.5, NO},
      {UNKNOWN_SIDE, UNKNOWN_SIDE, INF, INF, YES},
      {UNKNOWN_SIDE, POSITIVE_SIDE, INF, 3, YES},
      {UNKNOWN_SIDE, ONEDGE, 1, 2, NO},
  };
  for (const Case& c : cases) {
    CLOSEST_ON_TRI best = record(tb, c.best, c.bd), cand = record(tc, c.cand, c.cd);
    EXPECT_EQ(new_tri_is_closer(&cand, &best), c.yes)
        << c.best << " " << c.cand << " " << c.bd << " " << c.cd;
  }
  // Here the null tri decides, not kind or distance: a POSITIVE_SIDE best keeps its place against
  // an equally far ONVERTEX candidate in the table above, but loses to it when it has no triangle.
  CLOSEST_ON_TRI none = record(NULL, POSITIVE_SIDE, INF, INF);
  for (SIDE side : {POSITIVE_SIDE, COPLANAR, ONEDGE, ONVERTEX, UNKNOWN_SIDE}) {
    CLOSEST_ON_TRI any = record(tc, side, INF, INF);
    EXPECT_EQ(new_tri_is_closer(&any, &none), YES) << side;
    EXPECT_EQ(new_tri_is_closer(&none, &any), NO) << side;
  }
}

// Two triangles folded along the side A-B, both closest to the query on that side.
TEST_F(TriDistanceTest, SharedSidePrefersTheTriangleWithTheOtherBehindIt) {
  POINT* A = point3(0, 0, 0);
  POINT* B = point3(1, 0, 0);
  TRI* flat = tri(A, B, point3(0.5, 1, 0));
  // Shares the objects A and B with flat and runs the side the other way, as neighbours on an
  // oriented surface do. Its normal is along (0, -1, 1).
  TRI* ridge = tri(B, A, point3(0.5, -1, -1));  // convex fold seen from above
  TRI* over = tri(B, A, point3(0.5, 1, 1));     // folded back over the flat one
  // Checks the precondition of the shared-side rule, that the closest point lies on the side,
  // before the records are compared.
  auto on_side = [&](TRI* t, const Vec3& q) {
    CLOSEST_ON_TRI r = closest(t, q);
    EXPECT_EQ(r.side, ONEDGE);
    return r;
  };
  // Each far vertex behind the other's plane: the larger plane distance wins, the candidate on ties.
  CLOSEST_ON_TRI f = on_side(flat, {0.5, 0, 1}), r = on_side(ridge, {0.5, 0, 1});
  EXPECT_NEAR(f.plane_dist2, 1.0, 1e-15);
  // The query is (0, 1) in y and z from the side, and the unit normal (0, -1, 1)/sqrt(2) gives
  // 1/sqrt(2), squared 0.5. For flat the height 1 counts in full.
  EXPECT_NEAR(r.plane_dist2, 0.5, 1e-15);
  EXPECT_EQ(new_tri_is_closer(&r, &f), NO);
  EXPECT_EQ(new_tri_is_closer(&f, &r), YES);
  r.plane_dist2 = f.plane_dist2;
  EXPECT_EQ(new_tri_is_closer(&r, &f), YES);
  // On a tie both orders answer YES, so whichever triangle is offered last stays.
  EXPECT_EQ(new_tri_is_closer(&f, &r), YES);
  // Only the folded-over triangle has the other behind its plane: it wins whatever the distances.
  CLOSEST_ON_TRI f2 = on_side(flat, {0.5, -1, 0.5}), o = on_side(over, {0.5, -1, 0.5});
  // The plane distance of o is 1.5/sqrt(2), squared 1.125, so 0 and 100 try a smaller and a larger
  // value for the other triangle.
  for (double pd : {0.0, 100.0}) {
    f2.plane_dist2 = pd;
    EXPECT_EQ(new_tri_is_closer(&o, &f2), YES) << pd;
    EXPECT_EQ(new_tri_is_closer(&f2, &o), NO) << pd;
  }
}

// Triangles meeting at vertex v, both closest to the query (above v) at v.
TEST_F(TriDistanceTest, SharedVertexRule) {
  POINT* v = point3(0, 0, 0);
  // Puts v first, since record takes vertex 0 as the closest one. All other points are new, so v
  // is the only thing two of these triangles share.
  auto fan_tri = [&](const Vec3& a, const Vec3& b) {
    return tri(v, point3(a[0], a[1], a[2]), point3(b[0], b[1], b[2]));
  };
  // Normals (0.5, 0.5, 1) and, for the next one, (-0.5, -0.5, 1). The corner (-1, 0, -0.5) of the
  // second gives -0.5 - 0.5 = -1 against the first normal, so it lies behind, and by symmetry the
  // same holds the other way round.
  TRI* down_x = fan_tri({1, 0, -0.5}, {0, 1, -0.5});
  TRI* down_minus_x = fan_tri({-1, 0, -0.5}, {0, -1, -0.5});
  // Both lean towards +x, with normals (1, 0, 1) and (0.2, 0, 1). The corner (1, 0, -1) of steep
  // gives -0.8 against the shallow plane, while (1, 0, -0.2) of shallow gives 0.8 against the
  // steep one.
  TRI* steep = fan_tri({1, 0, -1}, {1, 1, -1});
  TRI* shallow = fan_tri({1, 0, -0.2}, {1, 1, -0.2});
  TRI* straddling = fan_tri({1, 1, 1}, {-1, 1, -1});
  TRI* flat_minus_x = fan_tri({-1, 0, 0}, {-1, 1, 0});
  // This pair forms a valley: normals (-0.5, 0, 1) and (0.5, 0, 1), with each triangle's far
  // corners on the positive side of the other's plane.
  TRI* up_x = fan_tri({1, 0, 0.5}, {1, 1, 0.5});
  TRI* up_minus_x = fan_tri({-1, 1, 0.5}, {-1, 0, 0.5});
  struct Case {
    const char* what;
    TRI *cand, *best;
    double cand_pd2, best_pd2;
    int yes;
  };
  // Plane distances count only when the two planes see each other alike: behind, the larger wins;
  // in front, the smaller; ties keep best, unlike on a shared side. In the four mixed rows the
  // winner has 0.1 against 0.9 once and 0.9 against 0.1 once, so position alone decides.
  const Case cases[] = {
      {"convex corner, equal plane distances keep best", down_minus_x, down_x, 0.5, 0.5, NO},
      {"convex corner, larger plane distance wins", down_minus_x, down_x, 0.6, 0.5, YES},
      {"convex corner, smaller plane distance loses", down_minus_x, down_x, 0.4, 0.5, NO},
      {"only best behind the candidate's plane", shallow, steep, 0.1, 0.9, YES},
      {"only the candidate behind best's plane", steep, shallow, 0.9, 0.1, NO},
      {"best straddles the candidate's plane", flat_minus_x, straddling, 0.9, 0.1, YES},
      {"the candidate straddles best's plane", straddling, flat_minus_x, 0.1, 0.9, NO},
      {"each in front of the other, smaller plane distance wins", up_minus_x, up_x, 0.5, 1.0, YES},
      {"each in front of the other, larger loses", up_minus_x, up_x, 1.0, 0.5, NO},
      {"each in front of the other, ties keep best", up_minus_x, up_x, 0.5, 0.5, NO},
  };
  for (const Case& c : cases) {
    CLOSEST_ON_TRI cand = record(c.cand, ONVERTEX, 1, c.cand_pd2),
                   best = record(c.best, ONVERTEX, 1, c.best_pd2);
    EXPECT_EQ(new_tri_is_closer(&cand, &best), c.yes) << c.what;
  }
}

// The calling pattern of point location on a closed convex surface: the winner is as near as the
// nearest triangle, and its side of the winning triangle tells inside from outside, also for queries
// straight above vertices and side midpoints where several triangles tie.
TEST_F(TriDistanceTest, SearchOverClosedSurfaceTellsInsideFromOutside) {
  ClosedSurface sphere = make_sphere(s, 1.0, 2);
  std::vector<Vec3> queries;
  for (size_t i = 0; i < sphere.pts.size(); i += 3) {
    const double* v = Coords(sphere.pts[i]);
    for (double f : {0.9, 1.2}) queries.push_back({f * v[0], f * v[1], f * v[2]});
  }
  for (size_t i = 0; i < sphere.tris.size(); i += 5) {
    POINT** p = Point_of_tri(sphere.tris[i]);
    for (double f : {0.95, 1.1})
      queries.push_back({f * (Coords(p[0])[0] + Coords(p[1])[0]) / 2,
                         f * (Coords(p[0])[1] + Coords(p[1])[1]) / 2,
                         f * (Coords(p[0])[2] + Coords(p[1])[2]) / 2});
  }
  RandomPoints rnd(7);
  for (int i = 0; i < 50; ++i) queries.push_back(rnd(1.5));
  for (const Vec3& q : queries) {
    // The search needs this start: a null tri and infinite distances, so that the first candidate
    // is taken whatever its kind.
    CLOSEST_ON_TRI best{}, cand{};
    best.dist2 = best.plane_dist2 = INF;
    for (int k = 0; k < 3; ++k) cand.query[k] = q[k];
    // The independent answer: on a convex surface a point is outside exactly when it is in front
    // of at least one face plane, so the largest signed plane distance is positive only there.
    double nearest = INF, outside = -INF;
    for (TRI* t : sphere.tris) {
      cand.tri = t;
      cand.surface = s;
      shortest_distance3d(&cand);
      // Copies the whole record, because cand is overwritten by the next triangle.
      if (new_tri_is_closer(&cand, &best)) best = cand;
      POINT** p = Point_of_tri(t);
      Vec3 a = {Coords(p[0])[0], Coords(p[0])[1], Coords(p[0])[2]};
      Vec3 b = {Coords(p[1])[0], Coords(p[1])[1], Coords(p[1])[2]};
      Vec3 c = {Coords(p[2])[0], Coords(p[2])[1], Coords(p[2])[2]};
      Vec3 ref = textbook_closest_point(q, a, b, c);
      nearest = std::min(nearest, oracle_dot(oracle_sub(q, ref), oracle_sub(q, ref)));
      const double* n = Tri_normal(t);
      Vec3 nv = {n[0], n[1], n[2]};
      outside = std::max(outside, oracle_dot(oracle_sub(q, a), nv) / std::sqrt(oracle_dot(nv, nv)));
    }
    // Must stop the test on failure, as the normal of best.tri is read next.
    ASSERT_NE(best.tri, nullptr);
    EXPECT_NEAR(best.dist2, nearest, 1e-14);
    const double* n = Tri_normal(best.tri);
    double side = n[0] * best.offset[0] + n[1] * best.offset[1] + n[2] * best.offset[2];
    // Only the signs are compared. The offset runs from the surface to the query, so a positive
    // product with the outward normal means outside.
    EXPECT_EQ(side > 0, outside > 0) << q[0] << " " << q[1] << " " << q[2];
  }
}

}  // namespace
