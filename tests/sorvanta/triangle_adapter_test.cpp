// The planar triangulation adapter: polygons, interior points, numbering, duplicates, refusals,
// concavity and hole carving, edge list and record reuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "triangle.h"

namespace {

using Coords = std::vector<double>;  // x, y pairs
using Segments = std::vector<int>;   // point-number pairs

// The defaults make the segments bound the region, number points from 0 and ignore hole points.
// Tests change just the switch they are about.
struct Options {
  bool poly = true;
  bool zero_base = true;
  bool no_holes = true;
};

// An input and an output record; the output's arrays are released at the end.
struct Trial {
  // The input record borrows the storage of these vectors, so they have to live and keep their
  // size while the record is in use.
  Coords points;
  Segments segments;
  Coords holes;
  triangulateio in{};
  triangulateio out{};

  Trial() = default;
  // A copy would hold the same output pointers, and both destructors would release them.
  Trial(const Trial&) = delete;
  ~Trial() { free_triangulateio_output(&out); }

  // Sets every input pointer and count anew on each call, because assigning other points or
  // segments may move a vector's storage. The vectors hold pairs, so the counts are half their
  // sizes.
  void triangulate_with(const Options& o = Options()) {
    in.opt_poly = o.poly;
    in.opt_zero_base = o.zero_base;
    in.opt_edges = 1;
    in.opt_neighbors = 1;
    in.opt_no_holes = o.no_holes;
    in.pointlist = points.data();
    in.numberofpoints = (int)points.size() / 2;
    in.segmentlist = segments.data();
    in.numberofsegments = (int)segments.size() / 2;
    in.holelist = holes.data();
    in.numberofholes = (int)holes.size() / 2;
    triangulate(&in, &out, NULL);
  }
  // Triangle t occupies entries 3t to 3t + 2. Subtracting the base turns the number into an index
  // for points under either numbering.
  int corner(int t, int k, int base) const { return out.trianglelist[3 * t + k] - base; }
  double x(int p) const { return points[2 * p]; }
  double y(int p) const { return points[2 * p + 1]; }
  // Half the cross product of two sides, positive when the corners run counterclockwise: (0,0),
  // (1,0), (0,1) gives 0.5.
  double signed_area(int t, int base) const {
    int a = corner(t, 0, base), b = corner(t, 1, base), c = corner(t, 2, base);
    return 0.5 * ((x(b) - x(a)) * (y(c) - y(a)) - (x(c) - x(a)) * (y(b) - y(a)));
  }
  // Corners (as point numbers) of the side of triangle t opposite its corner k, in triangle order.
  std::pair<int, int> side_opposite(int t, int k, int base) const {
    // Corner 0 gives corners 1 and 2, corner 1 gives 2 and 0, and corner 2 gives 0 and 1, so the
    // direction follows the triangle's own order.
    return {corner(t, (k + 1) % 3, base), corner(t, (k + 2) % 3, base)};
  }
};

// Checks input numbers only, counterclockwise triangles, mutual neighbours across the shared side and
// the edge list; returns the total area.
double check_triangulation(const Trial& r, int base) {
  // The checks are EXPECT and ADD_FAILURE because the ASSERT macros need a function returning
  // void. Callers still compare the returned area, which catches gaps and overlaps that the checks
  // on single triangles miss.
  const triangulateio& out = r.out;
  int n = (int)r.points.size() / 2;
  EXPECT_EQ(out.numberofpoints, n);
  EXPECT_EQ(out.numberofcorners, 3);
  double area = 0;
  std::set<std::pair<int, int>> sides;  // every side, both directions
  for (int t = 0; t < out.numberoftriangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      int p = r.corner(t, k, base);
      EXPECT_TRUE(p >= 0 && p < n) << "triangle " << t;
      sides.insert(r.side_opposite(t, k, base));
      sides.insert({r.side_opposite(t, k, base).second, r.side_opposite(t, k, base).first});
      int u = out.neighborlist[3 * t + k];
      // -1 means that no triangle lies across this side. It has to be tested before the base is
      // subtracted, since with base 1 it would turn into -2.
      if (u == -1) continue;
      u -= base;
      int back = -1;
      // The range test on u is part of the loop condition, so a bad neighbour number ends up as a
      // reported failure and not as a read outside the list.
      for (int j = 0; j < 3 && u >= 0 && u < out.numberoftriangles; ++j)
        if (out.neighborlist[3 * u + j] - base == t) back = j;
      if (back == -1) {
        ADD_FAILURE() << "neighbour " << u << " of triangle " << t << " does not list it";
        continue;
      }
      // Two counterclockwise triangles run along their common side in opposite directions, so the
      // first corner of one must be the second of the other.
      std::pair<int, int> mine = r.side_opposite(t, k, base), theirs = r.side_opposite(u, back, base);
      EXPECT_EQ(mine.first, theirs.second);
      EXPECT_EQ(mine.second, theirs.first);
    }
    EXPECT_GT(r.signed_area(t, base), 0) << "triangle " << t << " is not counterclockwise";
    area += r.signed_area(t, base);
  }
  std::set<std::pair<int, int>> listed;
  for (int e = 0; e < out.numberofedges; ++e) {
    int a = out.edgelist[2 * e] - base, b = out.edgelist[2 * e + 1] - base;
    EXPECT_TRUE(sides.count({a, b})) << "edge " << a << "-" << b << " is no triangle side";
    // Ordering the two ends makes 2-5 and 5-2 the same edge, so a repeat in either direction is
    // caught.
    EXPECT_TRUE(listed.insert({std::min(a, b), std::max(a, b)}).second) << "edge listed twice";
  }
  // sides holds both directions of each side, hence twice the number of edges.
  EXPECT_EQ(listed.size() * 2, sides.size()) << "a triangle side is missing from the edge list";
  return area;
}

// Sums the cross products of successive vertices; the absolute value makes clockwise polygons
// count as positive. Only the first nv points are used, which keeps interior points out of the
// sum.
double polygon_area(const Coords& p, int nv) {
  double a = 0;
  for (int i = 0; i < nv; ++i) {
    int j = (i + 1) % nv;
    a += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
  }
  return std::fabs(a) / 2;
}

// The remainder closes the ring: four vertices with base 1 give 1-2, 2-3, 3-4 and 4-1.
Segments polygon_sides(int nv, int base = 0) {
  Segments s(2 * nv);
  for (int i = 0; i < nv; ++i) {
    s[2 * i] = i + base;
    s[2 * i + 1] = (i + 1) % nv + base;
  }
  return s;
}

struct PolygonCase {
  const char* name;
  Coords points;  // the polygon's vertices in order, then interior points
  int nv;
};

// Other tests pick entries by position, such as 2 for the L shape, so new polygons belong at the
// end.
const PolygonCase kPolygons[] = {
    {"square", {0, 0, 1, 0, 1, 1, 0, 1}, 4},
    {"clockwise square", {0, 0, 0, 1, 1, 1, 1, 0}, 4},
    {"L shape", {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, 6},
    {"comb", {0, 0, 5, 0, 5, 3, 4, 3, 4, 1, 3, 1, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3}, 12},
    {"arrow with reflex tip", {0, 0, 2, 1, 4, 0, 2, 3}, 4},
    {"square with collinear side points", {0, 0, 1, 0, 2, 0, 2, 1, 2, 2, 1, 2, 0, 2, 0, 1}, 8},
    {"collinear run on a concave side", {0, 0, 3, 0, 3, 3, 2, 2, 1, 1, 0, 3}, 6},
    {"square with interior points", {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 3, 2, 2, 3}, 4},
};

TEST(TriangleAdapterTest, PolygonsGiveConsistentTriangulationsOfTheirArea) {
  for (const PolygonCase& c : kPolygons) {
    SCOPED_TRACE(c.name);
    Trial r;
    r.points = c.points;
    r.segments = polygon_sides(c.nv);
    r.triangulate_with();
    int inner = (int)c.points.size() / 2 - c.nv;
    // A polygon of nv vertices splits into nv - 2 triangles, and each interior point adds two
    // triangles and three edges. The last polygon, with 4 vertices and 3 interior points, gives 2
    // + 6 = 8 triangles and 5 + 9 = 14 edges.
    EXPECT_EQ(r.out.numberoftriangles, c.nv - 2 + 2 * inner);
    EXPECT_EQ(r.out.numberofedges, 2 * c.nv - 3 + 3 * inner);
    EXPECT_NEAR(check_triangulation(r, 0), polygon_area(c.points, c.nv), 1e-12);
  }
}

// The base applies in both directions: the segments handed in count from 1, and so do the
// triangles, neighbours and edges that come back.
TEST(TriangleAdapterTest, NumbersCountFromOneWithoutZeroBase) {
  Trial r;
  r.points = kPolygons[2].points;
  r.segments = polygon_sides(6, 1);
  Options o;
  o.zero_base = false;
  r.triangulate_with(o);
  EXPECT_EQ(r.out.numberoftriangles, 4);
  EXPECT_NEAR(check_triangulation(r, 1), 3.0, 1e-12);
}

// The segments are still supplied but have no effect with poly off. The notch of the L is filled
// by the triangle (1,1), (2,1), (1,2) of area 0.5, which raises the area from 3 to 3.5.
TEST(TriangleAdapterTest, WithoutSegmentsTheConvexHullIsKept) {
  Trial r;
  r.points = kPolygons[2].points;  // L shape: hull area 3.5
  r.segments = polygon_sides(6);
  Options o;
  o.poly = false;
  r.triangulate_with(o);
  EXPECT_NEAR(check_triangulation(r, 0), 3.5, 1e-12);
}

// Triangles reachable from outside without crossing a segment are removed, and two sides of a
// square close nothing off. This counts as a valid, empty answer: the point count stays 4 instead
// of the -1 of a refusal.
TEST(TriangleAdapterTest, OpenSegmentsEnclosingNothingLeaveNoTriangle) {
  Trial r;
  r.points = {0, 0, 1, 0, 1, 1, 0, 1};
  r.segments = {0, 1, 1, 2};
  r.triangulate_with();
  EXPECT_EQ(r.out.numberofpoints, 4);
  EXPECT_EQ(r.out.numberoftriangles, 0);
  EXPECT_EQ(r.out.numberofedges, 0);
}

// A 3 x 3 square with a unit square ring inside and a hole point in the ring's middle.
TEST(TriangleAdapterTest, HolesAreEatenOnlyWithoutNoHoles) {
  for (bool no_holes : {true, false}) {
    SCOPED_TRACE(no_holes ? "O" : "holes");
    Trial r;
    r.points = {0, 0, 3, 0, 3, 3, 0, 3, 1, 1, 2, 1, 2, 2, 1, 2};
    r.segments = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4};
    r.holes = {1.5, 1.5};
    Options o;
    o.no_holes = no_holes;
    r.triangulate_with(o);
    // The hole point removes the unit square inside the ring, 9 - 1 = 8; with no_holes set, the
    // same point is ignored.
    EXPECT_NEAR(check_triangulation(r, 0), no_holes ? 9.0 : 8.0, 1e-12);
  }
}

TEST(TriangleAdapterTest, DuplicatePointsMapToTheFirst) {
  Trial r;
  // Point 4 repeats point 2 and closes the square in its place; point 5 repeats point 0.
  r.points = {0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0};
  // Once duplicates are mapped, the first four segments become 0-1, 1-2, 2-3 and 3-0, and the last
  // shrinks to 2-2, which has no length and must not cause a refusal. The point count still
  // includes the duplicates.
  r.segments = {0, 1, 1, 4, 4, 3, 3, 5, 2, 4};
  r.triangulate_with();
  EXPECT_EQ(r.out.numberoftriangles, 2);
  EXPECT_NEAR(check_triangulation(r, 0), 1.0, 1e-12);
  for (int i = 0; i < 3 * r.out.numberoftriangles; ++i) EXPECT_LT(r.out.trianglelist[i], 4);
}

// Side 0-1 becomes 0-4 and 4-1, so the boundary has five vertices and gives 5 - 2 = 3 triangles.
// No new point is needed, which sets this case apart from crossing segments.
TEST(TriangleAdapterTest, SegmentThroughAPointIsSplitThere) {
  Trial r;
  r.points = {0, 0, 2, 0, 2, 2, 0, 2, 1, 0};  // point 4 lies inside side 0-1
  r.segments = polygon_sides(4);
  r.triangulate_with();
  EXPECT_EQ(r.out.numberoftriangles, 3);
  EXPECT_NEAR(check_triangulation(r, 0), 4.0, 1e-12);
}

struct RefusalCase {
  const char* name;
  Coords points;
  Segments segments;
};

TEST(TriangleAdapterTest, RefusesWhatWouldNeedANewPointOrIsMalformed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first two cases cross at (0.5, 0.5), where no input point lies. In "two distinct points"
  // the third repeats the second, and with three points the number 3 is just past the valid range
  // 0 to 2.
  const RefusalCase cases[] = {
      {"crossing diagonals", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 1, 2, 2, 3, 3, 0, 0, 2, 1, 3}},
      {"bow tie", {0, 0, 1, 1, 1, 0, 0, 1}, polygon_sides(4)},
      {"all collinear", {0, 0, 1, 1, 2, 2, 3, 3}, polygon_sides(4)},
      {"two distinct points", {0, 0, 1, 0, 1, 0}, polygon_sides(3)},
      {"no points", {}, {}},
      {"segment number out of range", {0, 0, 1, 0, 0, 1}, {0, 1, 1, 3}},
      {"negative segment number", {0, 0, 1, 0, 0, 1}, {0, -1}},
      {"non-finite coordinate", {0, 0, 1, nan, 0, 1}, polygon_sides(3)},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Trial r;
    r.points = c.points;
    r.segments = c.segments;
    r.triangulate_with();
    // A refusal is reported in the output record alone: a point count of -1, zero triangles and
    // edges, and no triangle list.
    EXPECT_EQ(r.out.numberofpoints, -1);
    EXPECT_EQ(r.out.numberoftriangles, 0);
    EXPECT_EQ(r.out.numberofedges, 0);
    EXPECT_EQ(r.out.trianglelist, nullptr);
  }
}

TEST(TriangleAdapterTest, RefusesAMissingOrSharedRecordLeavingTheInputArrays) {
  Trial r;
  r.points = {0, 0, 1, 0, 0, 1};
  r.segments = polygon_sides(3);
  r.triangulate_with();
  // With one record as both input and output, the refusal is marked in it, but its arrays belong
  // to the caller's vectors and must be neither released nor replaced.
  triangulate(&r.in, &r.in, NULL);
  EXPECT_EQ(r.in.numberofpoints, -1);
  EXPECT_EQ(r.in.pointlist, r.points.data());
  triangulate(NULL, &r.out, NULL);
  EXPECT_EQ(r.out.numberofpoints, -1);
  EXPECT_EQ(r.out.numberoftriangles, 0);
  // With no output record there is nowhere to report the refusal, so the call just has to return.
  triangulate(&r.in, NULL, NULL);
}

// One output record through growing, shrinking and refused inputs: each answer is whole and the
// adapter's arrays are replaced without leaking (checked under the address sanitizer).
TEST(TriangleAdapterTest, ReusedRecordsHoldEachAnswerWithoutLeaks) {
  Trial r;
  // Positions in kPolygons, chosen so that the point count goes 12, 4, 7, 8, 4, 12 and the output
  // has to both grow and shrink.
  const int order[] = {3, 0, 7, 5, 0, 3};
  for (int pass = 0; pass < 3; ++pass)
    for (int i : order) {
      SCOPED_TRACE(kPolygons[i].name);
      r.points = kPolygons[i].points;
      r.segments = polygon_sides(kPolygons[i].nv);
      r.triangulate_with();
      EXPECT_NEAR(check_triangulation(r, 0), polygon_area(r.points, kPolygons[i].nv), 1e-12);
      // Refusing after each success checks that the arrays of the previous answer are given up and
      // that the next pass can start from a refused record.
      r.points = {0, 0, 1, 1, 1, 0, 0, 1};  // a bow tie: refused
      r.segments = polygon_sides(4);
      r.triangulate_with();
      EXPECT_EQ(r.out.numberofpoints, -1);
    }
  // The release clears the pointers and counts, so the record can be filled again, and the
  // destructor later releases only what the last call allocated.
  free_triangulateio_output(&r.out);
  EXPECT_EQ(r.out.pointlist, nullptr);
  EXPECT_EQ(r.out.numberoftriangles, 0);
  r.points = kPolygons[0].points;
  r.segments = polygon_sides(4);
  r.triangulate_with();
  EXPECT_EQ(r.out.numberoftriangles, 2);
}

}  // namespace
