// Where grid edges, segments and points meet a triangle.
#include <cmath>

#include "intfc_surface_3d_support.h"
#include "intfc_tri_oracle.h"

namespace {

// Gives the crossing tests a surface and fixed tolerances, and builds single triangles on that
// surface.
class TriCrossingTest : public SurfaceTest {
 protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    // The tolerances a triangle-list build sets for grid spacing 1.
    crx_tol = 1e-10;
    // These two are on the scale of squared lengths: 1e-20 here and 1e-21 below. The square root
    // of 1e-21 is about 3.2e-11, which fits the table of grid edges, where an offset of 2e-11 from
    // side 2 still counts as the side and 1e-10 as the face.
    crx_tolv = crx_tol * crx_tol;
    crx_toll = 0.1 * crx_tol * crx_tol;
  }
  // Makes a triangle without neighbours and appends it to the fixture's surface. The corners are
  // new points, so triangles of one test share none, and their order sets the vertex numbers and
  // the direction of the normal.
  TRI* tri(const Vec3& a, const Vec3& b, const Vec3& c) {
    TRI* t = make_tri(point3(a[0], a[1], a[2]), point3(b[0], b[1], b[2]), point3(c[0], c[1], c[2]), NULL,
                      NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
};

void expect_point(const double* got, const Vec3& want, double tol = 1e-15) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << "coordinate " << k;
}

// A grid edge runs from start for one spacing in direction dir. It owns its start but not its end,
// so a crossing on a grid point is counted by one of two successive edges and not by both. iv or
// ie names the vertex or side that was hit; both are -1 for the face and for a miss.
TEST_F(TriCrossingTest, GridEdgeTable) {
  // Side i runs from vertex i to the next one: side 0 lies on y = 0, side 1 is the slanted one,
  // side 2 lies on x = 0.
  TRI* flat = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});           // z = 0
  TRI* tilted = tri({0, 0, 0}, {1, 0, 1}, {0, 1, 0});         // z = x
  TRI* upright = tri({0.5, 0, 0}, {0.5, 1, 0}, {0.5, 0, 1});  // x = 0.5
  const double h[3] = {1, 1, 1};
  struct Case {
    const char* what;
    TRI* t;
    Vec3 start;
    int dir;
    int yes, iv, ie;
    Vec3 crx;
  };
  // An edge lying in the triangle's plane gives NO even where it passes over the triangle, as the
  // last case does at x = 0.5. The tilted case climbs from z = -0.5 at x = 0.25 and meets the
  // plane z = x at 0.25.
  const Case cases[] = {
      {"through vertex 1", flat, {1, 0, -0.5}, 2, YES, 1, -1, {1, 0, 0}},
      {"vertex 1 at the edge's start", flat, {1, 0, 0}, 2, YES, 1, -1, {1, 0, 0}},
      {"vertex 1 at the edge's end belongs to the next edge", flat, {1, 0, -1}, 2, NO, -1, -1, {}},
      {"through the inside of side 2", flat, {0, 0.5, -0.5}, 2, YES, -1, 2, {0, 0.5, 0}},
      {"within the side tolerance of side 2", flat, {2e-11, 0.5, -0.5}, 2, YES, -1, 2, {2e-11, 0.5, 0}},
      {"just beyond the side tolerance: the face", flat, {1e-10, 0.5, -0.5}, 2, YES, -1, -1, {1e-10, 0.5, 0}},
      {"on side 2's line beyond the side", flat, {0, 1.5, -0.5}, 2, NO, -1, -1, {}},
      {"through the face", flat, {0.2, 0.3, -0.25}, 2, YES, -1, -1, {0.2, 0.3, 0}},
      {"face crossing at the edge's end", flat, {0.2, 0.3, -1}, 2, NO, -1, -1, {}},
      {"face crossing at the edge's start", flat, {0.2, 0.3, 0}, 2, YES, -1, -1, {0.2, 0.3, 0}},
      {"edge in the triangle's plane", flat, {-0.5, 0.2, 0}, 0, NO, -1, -1, {}},
      {"outside the triangle's box", flat, {2, 2, -0.5}, 2, NO, -1, -1, {}},
      {"outside the triangle, inside its box", flat, {0.8, 0.8, -0.5}, 2, NO, -1, -1, {}},
      {"tilted face", tilted, {0.25, 0.25, -0.5}, 2, YES, -1, -1, {0.25, 0.25, 0.25}},
      {"along x", upright, {0, 0.2, 0.3}, 0, YES, -1, -1, {0.5, 0.2, 0.3}},
      {"along y misses", upright, {0.5, -0.5, 0.3}, 1, NO, -1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double start[3] = {c.start[0], c.start[1], c.start[2]}, crx[3];
    // Neither a valid index nor -1, so the checks show that both outputs are written on a miss as
    // well.
    int iv = 7, ie = 7;
    EXPECT_EQ(tri_edge_crossing(c.t, start, crx, c.dir, &iv, &ie, h), c.yes);
    EXPECT_EQ(iv, c.iv);
    EXPECT_EQ(ie, c.ie);
    if (c.yes) expect_point(crx, c.crx);
  }
}

// Sides and corners belong to the triangle even with zero tolerance. The height along the normal
// is ignored, so (0.2, 0.2, 5) is inside, and a point 0.001 beyond side 0 is let in by a tolerance
// of 0.01 but not by zero.
TEST_F(TriCrossingTest, WithinTri) {
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0}, up[3] = {0, 0, 1};
  struct Case {
    Vec3 pt;
    double tol;
    int yes;
  };
  const Case cases[] = {{{0, 0, 0}, 0, YES},      {{0, 1, 0}, 0, YES},          {{0.5, 0, 0}, 0, YES},
                        {{0.5, 0.5, 0}, 0, YES},  {{0.2, 0.2, 0}, 0, YES},      {{1, 1, 0}, 0, NO},
                        {{0.5, -1e-3, 0}, 0, NO}, {{0.5, -1e-3, 0}, 0.01, YES}, {{0.2, 0.2, 5}, 0, YES}};
  for (const Case& c : cases) {
    double pt[3] = {c.pt[0], c.pt[1], c.pt[2]};
    EXPECT_EQ(within_tri(pt, p0, p1, p2, up, c.tol), c.yes) << c.pt[0] << " " << c.pt[1] << " " << c.tol;
  }
}

// Here both ends of the segment count, unlike a grid edge: an end within the tolerance of the
// plane is a crossing. In the slanted case z rises by 4 from -1, so the plane is met after a
// quarter of the way, at (0.25, 0.35, 0).
TEST_F(TriCrossingTest, LineTriTable) {
  TRI* t = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    Vec3 a, b;
    double tol;
    int yes;
    Vec3 crx;
  };
  const Case cases[] = {
      {"both ends above", {0.2, 0.2, 1}, {0.2, 0.2, 2}, 1e-6, NO, {}},
      {"one end in the plane within the tolerance",
       {0.2, 0.2, 1e-8},
       {0.2, 0.2, 1},
       1e-6,
       YES,
       {0.2, 0.2, 0}},
      {"the other end in the plane", {0.3, 0.1, 1}, {0.3, 0.1, -1e-8}, 1e-6, YES, {0.3, 0.1, 0}},
      {"straight through", {0.2, 0.3, -1}, {0.2, 0.3, 1}, 1e-6, YES, {0.2, 0.3, 0}},
      {"slanted through", {0.2, 0.3, -1}, {0.4, 0.5, 3}, 1e-6, YES, {0.25, 0.35, 0}},
      {"through the plane outside", {2, 2, -1}, {2, 2, 1}, 1e-6, NO, {}},
      {"near vertex 1 snaps to it", {1 + 1e-7, 0, -1}, {1 + 1e-7, 0, 1}, 1e-6, YES, {1, 0, 0}},
      {"near side 0 snaps to its foot", {0.5, -1e-7, -1}, {0.5, -1e-7, 1}, 1e-6, YES, {0.5, 0, 0}},
      {"in the plane with no tolerance", {0.2, 0.2, 0}, {0.3, 0.3, 0}, 0, NO, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double a[3] = {c.a[0], c.a[1], c.a[2]}, b[3] = {c.b[0], c.b[1], c.b[2]}, crx[3];
    EXPECT_EQ(line_tri_crossing(crx, t, a, b, c.tol), c.yes);
    // The default tolerance of 1e-15 is far below the 1e-7 offsets in the table, so the snapped
    // cases pass only if the result is the vertex or the foot on the side itself.
    if (c.yes) expect_point(crx, c.crx);
  }
}

// A near vertex wins over a side, and a side over the face, which leaves both indices at -1. For
// side 1 the point is 1e-7 too far along y, and its foot on x + y = 1 splits that evenly between
// the two coordinates.
TEST_F(TriCrossingTest, PointTriTable) {
  TRI* t = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double up[3] = {0, 0, 1};
  struct Case {
    Vec3 pt;
    int yes, iv, ie;
    Vec3 crx;
  };
  const Case cases[] = {
      {{1e-7, 0, 0}, YES, 0, -1, {0, 0, 0}},
      {{0, 1 - 1e-7, 0}, YES, 2, -1, {0, 1, 0}},
      {{0.5, 1e-7, 0}, YES, -1, 0, {0.5, 0, 0}},
      {{0.5, 0.5 + 1e-7, 0}, YES, -1, 1, {0.5 - 0.5e-7, 0.5 + 0.5e-7, 0}},
      {{-1e-7, 0.25, 0}, YES, -1, 2, {0, 0.25, 0}},
      {{0.2, 0.2, 0}, YES, -1, -1, {0.2, 0.2, 0}},
      {{1, 1, 0}, NO, -1, -1, {}},
      {{0.5, -1e-3, 0}, NO, -1, -1, {}},
  };
  for (const Case& c : cases) {
    double pt[3] = {c.pt[0], c.pt[1], c.pt[2]}, crx[3];
    int iv = 7, ie = 7;
    EXPECT_EQ(point_tri_crossing(crx, &iv, &ie, pt, t, up, 1e-6), c.yes) << c.pt[0] << " " << c.pt[1];
    EXPECT_EQ(iv, c.iv);
    EXPECT_EQ(ie, c.ie);
    if (c.yes) expect_point(crx, c.crx, 1e-14);
    // The crossing may be written over the point itself.
    if (c.yes) {
      int iv2, ie2;
      // With input and output in one array, the function must finish reading the point before it
      // writes the crossing.
      EXPECT_EQ(point_tri_crossing(pt, &iv2, &ie2, pt, t, up, 1e-6), YES);
      expect_point(pt, c.crx, 1e-14);
    }
  }
}

// The nearest point on the segment from q1 to q2, with end telling how it was found: -1 for a foot
// on the segment, 0 or 1 if it was held at q1 or q2, 2 if the ends are closer than the tolerance.
// In that last case the midpoint is given wherever the point lies: the length is about 4.6e-7,
// below 1e-6. A foot exactly at q1 counts as on the segment.
TEST_F(TriCrossingTest, LinePointProjectionTable) {
  struct Case {
    const char* what;
    Vec3 pt, q2;
    int end;
    Vec3 nearest;
  };
  const Case cases[] = {
      {"ends closer than the tolerance", {5, 5, 5}, {1e-7, 2e-7, 4e-7}, 2, {5e-8, 1e-7, 2e-7}},
      {"beyond q1", {-1, 1, 0}, {1, 0, 0}, 0, {0, 0, 0}},
      {"foot exactly at q1", {0, 1, 0}, {1, 0, 0}, -1, {0, 0, 0}},
      {"beyond q2", {2, 1, 0}, {1, 0, 0}, 1, {1, 0, 0}},
      {"foot inside", {0.25, 3, 1}, {1, 0, 0}, -1, {0.25, 0, 0}},
  };
  const double q1[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double pt[3] = {c.pt[0], c.pt[1], c.pt[2]}, q2[3] = {c.q2[0], c.q2[1], c.q2[2]}, nearest[3];
    int end = 7;
    EXPECT_EQ(line_point_projection(nearest, &end, pt, q1, q2, 1e-6), YES);
    EXPECT_EQ(end, c.end);
    expect_point(nearest, c.nearest);
  }
}

}  // namespace
