// Triangle-set geometry: boxes, planes, side crossings, the triangle cut test and set operations.
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "intfc_surface_3d_support.h"
#include "intfc_tri_oracle.h"

namespace {

const double kTrisSetInf = std::numeric_limits<double>::infinity();

class TrisSetTest : public SurfaceTest {
 protected:
  POINT* pt(const Vec3& v) { return point3(v[0], v[1], v[2]); }
  using SurfaceTest::tri;
  // The base class's tri, kept visible by the using line, does the building from three POINT
  // pointers. Cases that need a shared vertex keep its POINT and pass it to both triangles instead
  // of repeating coordinates.
  TRI* tri(const Vec3& a, const Vec3& b, const Vec3& c) { return tri(pt(a), pt(b), pt(c)); }
};

// A box as the routines take it: two rows of three.
struct Box {
  double v[2][3];
  // rows points into v of the same object, so a copied Box would still write to the original's v.
  // Pass it by its rows or by reference.
  double* rows[2] = {v[0], v[1]};
};

TEST_F(TrisSetTest, SingleTriangleGeometry) {
  // ps_tol keeps whatever set_tol_for_tri_sect last gave it, so this expectation holds only while
  // no earlier test's tolerance is left in place.
  EXPECT_EQ(ps_tol, 1e-12);
  EXPECT_EQ(set_tol_for_tri_sect(1e-6), 1e-6);
  EXPECT_EQ(ps_tol, 1e-6);

  TRI* t = tri({0, 0, 1}, {3, 0, 1}, {0, 3, 1});
  double c[3], plane[4];
  centroid_of_tri(c, t);
  EXPECT_NEAR(c[0], 1, 1e-15);
  EXPECT_NEAR(c[1], 1, 1e-15);
  EXPECT_NEAR(c[2], 1, 1e-15);
  // The plane is stored as normal and offset with n . x = d: the triangle lies at z = 1 and gives
  // (0, 0, 1, 1), not an offset of -1.
  plane_of_tri(plane, t);
  EXPECT_NEAR(plane[0], 0, 1e-15);
  EXPECT_NEAR(plane[1], 0, 1e-15);
  EXPECT_NEAR(plane[2], 1, 1e-15);
  EXPECT_NEAR(plane[3], 1, 1e-15);

  Box b;
  // Row 0 takes the minima and row 1 the maxima, each coordinate on its own: the lowest x and z
  // come from the second vertex, the lowest y from the first.
  tri_bound_block(b.rows, tri({1, -2, 3}, {-1, 5, 0}, {2, 0, 4}));
  EXPECT_EQ(b.v[0][0], -1);
  EXPECT_EQ(b.v[0][1], -2);
  EXPECT_EQ(b.v[0][2], 0);
  EXPECT_EQ(b.v[1][0], 2);
  EXPECT_EQ(b.v[1][1], 5);
  EXPECT_EQ(b.v[1][2], 4);

  double a5[5] = {1, 2, 3, 4, 5}, b5[5] = {6, 7, 8, 9, 10};
  swap_positions(a5, b5, 5);
  EXPECT_EQ(a5[4], 10);
  EXPECT_EQ(b5[0], 1);
  // Swapping just the first two entries gives a5 = {1, 2, 8, 9, 10}: index 0 is back to 1 while
  // index 2 keeps the 8 from the full swap.
  swap_positions(a5, b5, 2);
  EXPECT_EQ(a5[0], 1);
  EXPECT_EQ(a5[2], 8);
}

TEST_F(TrisSetTest, BoxesOverlapWhenClosedIntervalsMeet) {
  TRI* t[3] = {tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), tri({1, 1, 0}, {2, 1, 0}, {1, 2, 1}),
               tri({1.5, 0, 0}, {2, 0, 0}, {1.5, 0.5, 0})};
  // The answer is about the boxes, not the triangles: (1, 1, 0) is a corner of the first box but
  // lies beyond that triangle's slanted side x + y = 1.
  EXPECT_EQ(tris_sect(t[0], t[1]), YES);  // touching at the corner (1, 1, 0)
  EXPECT_EQ(tris_sect(t[0], t[2]), NO);   // apart along x
  EXPECT_EQ(tris_sect(t[1], t[2]), NO);   // apart along y
  Box all, none;
  tris_bound_box(all.rows, t, 3);
  EXPECT_EQ(all.v[0][0], 0);
  EXPECT_EQ(all.v[1][0], 2);
  EXPECT_EQ(all.v[1][1], 2);
  EXPECT_EQ(all.v[1][2], 1);
  // An empty set gives an inverted box, lower bounds at plus infinity and upper bounds at minus
  // infinity, so it overlaps no other box and a later minimum or maximum would replace each bound.
  tris_bound_box(none.rows, t, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(none.v[0][k], kTrisSetInf);
    EXPECT_EQ(none.v[1][k], -kTrisSetInf);
  }
  EXPECT_EQ(blocks_sect(all.rows, none.rows), NO);
  EXPECT_EQ(blocks_sect(all.rows, all.rows), YES);
}

TEST_F(TrisSetTest, PlaneSideIntersectionTable) {
  TRI* t = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    double plane[4];
    int side;
    double tol;
    // vertex is the index within the triangle of the end taken as the crossing, so the second end
    // of side 1 is 2. It is -1 for a crossing between the ends and for a miss.
    int yes, vertex;
    Vec3 crx;
  };
  // Side i runs from vertex i to vertex i + 1, side 2 back to vertex 0. An end within the
  // tolerance is returned at its own coordinates: with the plane y = 0.9999 the crossing is (0, 1,
  // 0). In the last row the ends lie 1e-4 and 5e-4 from the plane, both under 1e-3, and the nearer
  // one wins; on a tie the second end does.
  const Case cases[] = {
      {"side crosses the plane", {1, 0, 0, 0.5}, 0, 1e-12, YES, -1, {0.5, 0, 0}},
      {"side 2 crosses", {0, 1, 0, 0.25}, 2, 1e-12, YES, -1, {0, 0.25, 0}},
      {"side short of the plane", {1, 0, 0, 2}, 0, 1e-12, NO, -1, {9, 9, 9}},
      {"first end in the plane", {1, 0, 0, 0}, 0, 1e-12, YES, 0, {0, 0, 0}},
      {"first end within the tolerance", {1, 0, 0, 1e-4}, 0, 1e-3, YES, 0, {0, 0, 0}},
      {"second end within the tolerance", {0, 1, 0, 1 - 1e-4}, 1, 1e-3, YES, 2, {0, 1, 0}},
      {"both ends equally near: the second", {0, 0, 1, 0}, 0, 1e-12, YES, 1, {1, 0, 0}},
      {"both ends near, the first nearer", {6e-4, 0, 1, 1e-4}, 0, 1e-3, YES, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_tol_for_tri_sect(c.tol);
    // The 9s and the 7 are values no hit in the table produces. On a miss crx must still hold the
    // 9s, while vertex must have been overwritten with -1.
    double crx[3] = {9, 9, 9};
    int vertex = 7;
    EXPECT_EQ(plane_side_intersection(c.plane, t, c.side, crx, &vertex), c.yes);
    EXPECT_EQ(vertex, c.vertex);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(crx[k], c.crx[k], 1e-15);
  }
}

TEST_F(TrisSetTest, PointInCrxTriNeedsThePointInThePlane) {
  TRI* small = tri({0, 0, 0}, {1e-3, 0, 0}, {0, 1e-3, 0});
  struct Case {
    Vec3 p;
    int yes;
  };
  // The offsets bracket the allowed distance from the plane: 1e-16 passes and 1e-14 fails, on
  // either side. Points on a side or at a vertex count as inside, whereas (1e-3, 1e-3, 0) lies in
  // the plane but past the slanted side.
  const Case cases[] = {{{2e-4, 2e-4, 0}, YES},     {{2e-4, 2e-4, 1e-14}, NO}, {{2e-4, 2e-4, -1e-14}, NO},
                        {{2e-4, 2e-4, 1e-16}, YES}, {{5e-4, 0, 0}, YES},       {{0, 0, 0}, YES},
                        {{1e-3, 1e-3, 0}, NO}};
  for (const Case& c : cases) {
    double p[3] = {c.p[0], c.p[1], c.p[2]};
    EXPECT_EQ(point_in_crx_tri(p, small), c.yes) << c.p[0] << " " << c.p[1] << " " << c.p[2];
  }
  // The same through another triangle's side.
  POINT* inside = pt({2e-4, 2e-4, 0});
  POINT* above = pt({2e-4, 2e-4, 1});
  // One end inside is enough. Side 0 joins above and inside, so it answers YES; side 2 joins (5,
  // 5, 5) and above, and above fails because it is off the plane, although it stands over the
  // interior.
  TRI* other = tri(above, inside, pt({5, 5, 5}));
  EXPECT_EQ(tris_with_pt_inside(small, Point_of_tri(other), 0), YES);  // tests inside, then above
  EXPECT_EQ(tris_with_pt_inside(small, Point_of_tri(other), 2), NO);   // above and the far point
}

TEST_F(TrisSetTest, SharedSidesPointsAndBoundaryVertices) {
  POINT *A = pt({0, 0, 0}), *B = pt({1, 0, 0}), *C = pt({0, 1, 0}), *D = pt({1, -1, 0});
  TRI* t = tri(A, B, C);
  TRI* u = tri(B, A, D);  // its side 0 runs B -> A, against t's side A -> B
  TRI* w = tri(A, B, D);  // side A -> B in t's own direction
  TRI* far = tri({5, 5, 5}, {6, 5, 5}, {5, 6, 5});
  // A shared side must have the same two POINTs in opposite directions, as in neighbouring
  // triangles of one orientation. Sharing points is looser: one common end of the given side is
  // enough, whatever the direction.
  EXPECT_EQ(two_tris_share_side(t, Point_of_tri(u), 0), YES);
  EXPECT_EQ(two_tris_share_side(t, Point_of_tri(w), 0), NO);
  EXPECT_EQ(two_tris_share_side(t, Point_of_tri(u), 1), NO);
  EXPECT_EQ(two_tris_share_pts(t, Point_of_tri(u), 1), YES);  // A
  EXPECT_EQ(two_tris_share_pts(t, Point_of_tri(far), 0), NO);
  EXPECT_EQ(skip_bdry_tri(t), NO);
  // One boundary vertex is enough to skip a triangle. C belongs to t but not to u, so u's answer
  // stays NO.
  set_boundary_point(C, YES);
  EXPECT_EQ(skip_bdry_tri(t), YES);
  EXPECT_EQ(skip_bdry_tri(u), NO);
}

// Pairs of triangles and whether they cut each other.
TEST_F(TrisSetTest, TrisIntersectionTable) {
  POINT *A = pt({0, 0, 0}), *B = pt({1, 0, 0}), *C = pt({0.5, 1, 0});
  // Gives the height gained per unit length at the angle. In the tilted cases q lies in the plane
  // z = s x, turned about the y axis, so 0.09 and 0.11 degrees bracket the angle below which
  // planes count as parallel.
  auto tilt = [](double deg) { return std::tan(deg * 3.14159265358979 / 180); };
  struct Case {
    const char* what;
    std::function<std::pair<TRI*, TRI*>()> make;
    int yes;
  };
  Vec3 big[3] = {{-3, -3, 0}, {3, -3, 0}, {0, 3, 0}};
  auto on_big = [&](TRI* q) { return std::make_pair(tri(big[0], big[1], big[2]), q); };
  const Case cases[] = {
      {"far apart",
       [&] {
         return std::make_pair(tri(A, B, C), tri({5, 5, 5}, {6, 5, 5}, {5, 6, 6}));
       },
       NO},
      {"crossing through the inside",
       [&] {
         return on_big(tri({-1, -1, -1}, {1, -1, -1}, {0, 1, 1}));
       },
       YES},
      {"passing beside",
       [&] {
         return on_big(tri({4, 4, -1}, {5, 4, -1}, {4, 5, 1}));
       },
       NO},
      {"one vertex in the plane, the opposite side crossing",
       [&] {
         return on_big(tri({0, 0, 0}, {1, -1, 1}, {1, 1, -1}));
       },
       YES},
      {"one vertex in the plane, the rest above",
       [&] {
         // The piece of q in big's plane is the single point (0, 0, 0). A touch inside the other
         // triangle counts as a cut when that vertex is not shared.
         return on_big(tri({0, 0, 0}, {1, -1, 1}, {1, 1, 1}));
       },
       YES},
      {"one vertex in the plane outside, the rest above",
       [&] {
         return on_big(tri({2, 2, 0}, {3, 1, 1}, {3, 3, 1}));
       },
       NO},
      {"shared vertex, folding back",
       [&] {
         // q meets p's plane from A to (0.5, 0.4, 0), which is inside p, so the two overlap beyond
         // the shared vertex. In the next case the piece runs to (-0.5, -0.4, 0) and only A is
         // common, which is no cut.
         return std::make_pair(tri(A, B, C), tri(A, pt({0.5, 0.4, 1}), pt({0.5, 0.4, -1})));
       },
       YES},
      {"shared vertex, spreading apart",
       [&] {
         return std::make_pair(tri(A, B, C), tri(A, pt({-0.5, -0.4, 1}), pt({-0.5, -0.4, -1})));
       },
       NO},
      {"shared vertex, parallel",
       [&] {
         return std::make_pair(tri(A, B, C), tri(A, pt({0.2, 0.5, 0}), pt({-1, 0.5, 0})));
       },
       NO},
      {"two shared vertices, not linked",
       [&] {
         // Common vertices alone do not exempt a pair: without a neighbour link, the shared side
         // counts as a cut unless the planes are parallel.
         return std::make_pair(tri(A, B, C), tri(B, A, pt({0.5, -1, 1})));
       },
       YES},
      {"two shared vertices, coplanar",
       [&] {
         return std::make_pair(tri(A, B, C), tri(B, A, pt({0.5, -1, 0})));
       },
       NO},
      {"coplanar and overlapping",
       [&] {
         return on_big(tri({-1, -1, 0}, {1, -1, 0}, {0, 1, 0}));
       },
       NO},
      {"tilted 0.09 degrees",
       [&] {
         double s = tilt(0.09);
         return on_big(tri({-1, -0.5, -s}, {1, -0.5, s}, {0, 1, 0}));
       },
       NO},
      {"tilted 0.11 degrees",
       [&] {
         double s = tilt(0.11);
         return on_big(tri({-1, -0.5, -s}, {1, -0.5, s}, {0, 1, 0}));
       },
       YES},
      // p's piece runs from (0, 0, 0) to (0, 2, 0) on the y axis; q's from its first end to its second.
      {"touching at the far end of the longer piece",
       [&] {
         return std::make_pair(tri({-1, 0, 0}, {1, 0, 0}, {0, 2, 0}), tri({0, 2, -1}, {0, 2, 1}, {0, 3, 0}));
       },
       YES},
      {"touching at the near end, pointing away",
       [&] {
         // q's piece runs from (0, 0, 0) to (0, -1, 0), so it meets p's piece only at its first
         // end and leads away from it. The single-point contact at p's far end, (0, 2, 0), is
         // expected to count; this one is not.
         return std::make_pair(tri({-1, 0, 0}, {1, 0, 0}, {0, 2, 0}), tri({0, 0, -1}, {0, 0, 1}, {0, -1, 0}));
       },
       NO},
      {"pieces apart on the common line",
       [&] {
         // The boxes overlap in y, [1.5, 2.5] against [0, 2], so they cannot settle the case. On
         // the common line q's piece covers y from 2.25 to 2.5 while p's ends at 2.
         return std::make_pair(tri({-1, 0, 0}, {1, 0, 0}, {0, 2, 0}),
                               tri({0, 2.5, -1}, {0, 2.5, 1}, {0, 1.5, 3}));
       },
       NO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::pair<TRI*, TRI*> pq = c.make();
    EXPECT_EQ(test_tris_intersection(pq.first, pq.second), c.yes);
    // The answer must not depend on the order of the arguments for these unlinked pairs.
    EXPECT_EQ(test_tris_intersection(pq.second, pq.first), c.yes);
  }
}

TEST_F(TrisSetTest, LinkedNeighboursAreNeverTested) {
  POINT *A = pt({0, 0, 0}), *B = pt({1, 0, 0});
  TRI* p = tri(A, B, pt({0.5, 1, 0}));
  TRI* q = tri(B, A, pt({0.5, 0.5, 0.1}));  // folded back over p
  EXPECT_EQ(test_tris_intersection(p, q), YES);
  // The link is looked up from the first argument: with just q pointing at p, the call (q, p) is
  // exempt while (p, q) still reports the cut. link_neighbor_tris below makes the link mutual, and
  // then both orders answer NO.
  q->neighbor[0] = p;  // linked from q's side only
  EXPECT_EQ(test_tris_intersection(p, q), YES);
  EXPECT_EQ(test_tris_intersection(q, p), NO);
  ASSERT_TRUE(link_neighbor_tris(p, q));
  EXPECT_EQ(test_tris_intersection(p, q), NO);
  EXPECT_EQ(test_tris_intersection(q, p), NO);
}

// Two tris touching at one point only: each crossing piece has length zero.
TEST_F(TrisSetTest, PointPiecesCutWhenTheirEndsMeet) {
  set_tol_for_tri_sect(1e-6);
  struct Case {
    Vec3 shift;
    int yes;
  };
  // Each shift moves q along the common line of the two planes, x + y = 0 at z = 0, so both pieces
  // remain points. Their distance is sqrt(2) times the shift: about 2.8e-7 is within the tolerance
  // 1e-6, about 2.8e-6 is not.
  const Case cases[] = {{{0, 0, 0}, YES}, {{2e-7, -2e-7, 0}, YES}, {{2e-6, -2e-6, 0}, NO}};
  for (const Case& c : cases) {
    TRI* p = tri({0, 0, 0}, {1, 0, 1}, {0, 1, 1});
    const Vec3& d = c.shift;
    TRI* q = tri(d, oracle_axpy(d, 1, {1, 0, -1}), oracle_axpy(d, 1, {0, 1, -1}));
    EXPECT_EQ(test_tris_intersection(p, q), c.yes) << c.shift[0];
  }
}

TEST_F(TrisSetTest, ThreeCrossingsOfATinyTriangleWarn) {
  set_tol_for_tri_sect(1e-3);
  // Every vertex of the small tilted tri lies 1e-4 from z = 0: each side meets the plane at its second
  // vertex, three crossings in all.
  TRI* big = tri({-3, -3, 0}, {3, -3, 0}, {0, 3, 0});
  // The slope is 2e-4 over 0.02, or 0.01, steep enough not to count as parallel, so the pair gets
  // as far as counting the crossings.
  TRI* small = tri({0, 0, 1e-4}, {0.02, 0, -1e-4}, {0, 0.02, 1e-4});
  testing::internal::CaptureStdout();
  EXPECT_EQ(test_tris_intersection(big, small), NO);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING test_tris_intersection t2, number of intersections = 3\n");
}

TEST_F(TrisSetTest, SetOperations) {
  Vec3 big[3] = {{-3, -3, 0}, {3, -3, 0}, {0, 3, 0}};
  TRI* a = tri(big[0], big[1], big[2]);
  TRI* b = tri({10, 10, 10}, {11, 10, 10}, {10, 11, 10});
  TRI* c = tri({-1, -1, -1}, {1, -1, -1}, {0, 1, 1});                // cuts a
  TRI* d = tri({10.2, 10.2, 9}, {10.4, 10.2, 9}, {10.2, 10.4, 11});  // cuts b
  TRI* e = tri({-1, 1, -1}, {1, 1, -1}, {0, -1, 1});                 // cuts a and c
  TRI* set[5] = {a, b, c, d, e};
  TRI* out[5] = {};
  EXPECT_EQ(tris_intersection(out, set, 5), 5);
  // The result is grouped, not in input order: a is followed by c and e, which it cuts, then b by
  // d. The pair c and e adds nothing, as both are already there.
  EXPECT_EQ(std::vector<TRI*>(out, out + 5), (std::vector<TRI*>{a, c, e, b, d}));
  EXPECT_EQ(tris_intersection(out, set, 2), 0);

  EXPECT_EQ(tri_recorded(c, set, 3), YES);
  // d is at index 3 of set, outside the first three entries that the count admits.
  EXPECT_EQ(tri_recorded(d, set, 3), NO);
  TRI* dst[6] = {a, b};
  TRI* src[4] = {c, a, c, d};
  EXPECT_EQ(merge_tris_set(dst, 2, src, 0), 2);
  // From c, a, c, d only c and d are added: a is already in dst, and the second c meets the one
  // just merged. dst needs room for the additions.
  EXPECT_EQ(merge_tris_set(dst, 2, src, 4), 4);
  EXPECT_EQ(std::vector<TRI*>(dst, dst + 4), (std::vector<TRI*>{a, b, c, d}));
}

TEST_F(TrisSetTest, SortByCentroidWithTolerance) {
  // Centroid x of 3, 1, 2, 0: sorted by x.
  std::vector<TRI*> by_x;
  for (double x : {3.0, 1.0, 2.0, 0.0}) by_x.push_back(tri({x - 1, 0, 0}, {x + 1, 0, 0}, {x, 3, 0}));
  std::vector<TRI*> sorted = {by_x[3], by_x[1], by_x[2], by_x[0]};
  sort_tris_set(by_x.data(), 4, 0);
  EXPECT_EQ(by_x, sorted);
  // x within the tolerance (1e-8 of the shortest sides) does not count: y decides, then z.
  TRI* y_high = tri({-1, 1, 0}, {1, 1, 0}, {0, 4, 0});
  TRI* y_low = tri({-1 + 1e-9, 0, 0}, {1 + 1e-9, 0, 0}, {1e-9, 3, 0});
  TRI* z_low = tri({-1, 1, -1e-3}, {1, 1, -1e-3}, {0, 4, -1e-3});
  // The shortest sides are 2 long, so the tolerance is about 2e-8 and the x difference of 1e-9 is
  // ignored. Centroid y is 1 for y_low and 2 for the others, whose tie is settled by z, -1e-3
  // before 0.
  TRI* mixed[3] = {y_high, y_low, z_low};
  sort_tris_set(mixed, 3, 0);
  EXPECT_EQ(std::vector<TRI*>(mixed, mixed + 3), (std::vector<TRI*>{y_low, z_low, y_high}));
  // Centroids all within the tolerance of each other: the set keeps its members.
  std::vector<TRI*> same;
  for (int i = 0; i < 5; ++i) same.push_back(tri({i * 1e-10, 0, 0}, {1, 0, 0}, {0, 1, i * 1e-10}));
  std::vector<TRI*> copy = same;
  sort_tris_set(same.data(), 5, 0);
  // Ties leave the order open, so just the membership is compared, which would show a triangle
  // lost or doubled.
  EXPECT_EQ(std::set<TRI*>(same.begin(), same.end()), std::set<TRI*>(copy.begin(), copy.end()));
  // A non-zero skip leaves the set alone.
  std::vector<TRI*> untouched = {by_x[3], by_x[0]};
  // by_x was sorted above, so this pair runs from centroid x = 3 to 0; a sort would exchange it.
  sort_tris_set(untouched.data(), 2, 1);
  EXPECT_EQ(untouched[0], by_x[3]);
  EXPECT_EQ(untouched[1], by_x[0]);
}

TEST_F(TrisSetTest, BoundingNeighboursOfASet) {
  ClosedSurface sphere = make_sphere(s, 1.0, 1);
  TRI* t = sphere.tris[0];
  TRI* bound[6];
  ASSERT_EQ(bound_tris_set(bound, &t, 1), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(bound[k], Tri_on_side(t, k));
  TRI* pair[2] = {t, Tri_on_side(t, 0)};
  // Of the six sides of the pair, the common one appears twice and is left out, which leaves four
  // neighbours, listed member by member and then by side.
  ASSERT_EQ(bound_tris_set(bound, pair, 2), 4);
  std::vector<TRI*> want;
  for (TRI* m : pair)
    for (int k = 0; k < 3; ++k)
      if (Tri_on_side(m, k) != pair[0] && Tri_on_side(m, k) != pair[1]) want.push_back(Tri_on_side(m, k));
  EXPECT_EQ(std::vector<TRI*>(bound, bound + 4), want);
  // Null sides and sides on a curve have no neighbouring tri.
  Disc disc = make_disc(s);
  TRI* lone = tri({5, 5, 5}, {6, 5, 5}, {5, 6, 5});
  EXPECT_EQ(bound_tris_set(bound, &lone, 1), 0);
  EXPECT_EQ(bound_tris_set(bound, &disc.fan.tris[0], 1), 2);
}

}  // namespace
