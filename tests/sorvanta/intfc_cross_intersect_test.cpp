// Two-dimensional intersection search: random polylines against an all-pairs segment test, the
// figure eight, duplicate removal for bond pairs met in several blocks, the bond-pair test's table
// of end and parallel cases, boundary curves, the curve walk and the prints.
#include <random>
#include <set>
#include <string>

#include "intfc_locate_support.h"
#include "sorvanta_test_support.h"

namespace {

using Intersect = IntfcTest;
using BondPair = std::pair<BOND*, BOND*>;

// Puts the lower address first, so that (a, b) and (b, a) become the same key in a set.
BondPair ordered(BOND* a, BOND* b) {
  return (a < b) ? BondPair{a, b} : BondPair{b, a};
}

// Twice the signed area of the triangle abc, positive when c lies to the left of the line from a
// to b. For (0, 0), (1, 0), (0, 1) it is 1 * 1 - 0 * 0 = 1.
double orient(const double* a, const double* b, const double* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Proper crossing of two segments in general position.
bool segments_cross(BOND* a, BOND* b) {
  // Each segment must have its ends strictly on opposite sides of the other. A shared end point
  // gives a zero product and does not count, so consecutive bonds of a polyline are left out.
  const double *p = Coords(a->start), *q = Coords(a->end), *r = Coords(b->start), *s = Coords(b->end);
  return orient(p, q, r) * orient(p, q, s) < 0 && orient(r, s, p) * orient(r, s, q) < 0;
}

// Runs the search and returns its crosses as a set of bond pairs, checking on the way that each
// bond belongs to the curve named with it and that no pair is reported twice.
std::set<BondPair> crosses_of(INTERFACE* intfc, int include_bdry = YES) {
  CROSS* cross = NULL;
  EXPECT_EQ(intersections(intfc, &cross, include_bdry), YES);
  std::set<BondPair> found;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    EXPECT_TRUE(is_b_on_curve(cr->c1, cr->b1));
    EXPECT_TRUE(is_b_on_curve(cr->c2, cr->b2));
    EXPECT_TRUE(found.insert(ordered(cr->b1, cr->b2)).second) << "duplicate cross";
  }
  return found;
}

TEST_F(Intersect, RandomPolylinesAgreeWithAllPairs) {
  // A fixed seed keeps the polylines the same in every run.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(2);
    if (trial % 2 == 1) {
      // Odd trials set a grid of their own, from 8 by 7 blocks in trial 1 to 38 by 25 in trial 7,
      // over a box slightly larger than the range of the points. Even trials leave the grid to the
      // search.
      RECT_GRID gr = box_grid(-1.2, -1.2, 1.2, 1.2, 3 + 5 * trial, 4 + 3 * trial);
      set_topological_grid(intfc, &gr);
    }
    for (int k = 0; k < 3; ++k) {
      std::vector<XY> v;
      for (int i = 0; i < 10 + 5 * trial; ++i) v.push_back({u(rng), u(rng)});
      polyline_curve(v, false, 1, 2);
    }
    std::vector<std::pair<BOND*, CURVE*>> all;
    for (CURVE** c = intfc->curves; *c; ++c)
      for (BOND* b = (*c)->first; b; b = b->next) all.push_back({b, *c});
    std::set<BondPair> expected;
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j)
        if (segments_cross(all[i].first, all[j].first)) expected.insert(ordered(all[i].first, all[j].first));
    // Guards against two empty sets agreeing without anything having been tested.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(crosses_of(intfc), expected);
  }
}

TEST_F(Intersect, FigureEightCrossesItselfOnce) {
  INTERFACE* intfc = make_interface(2);
  std::vector<XY> eight;
  for (int i = 0; i < 40; ++i) {
    // The half step keeps the vertices away from t = 0 and t = pi, where the curve passes through
    // the origin. The crossing then falls inside two bonds and not on a vertex.
    double t = 6.283185307179586 * (i + 0.5) / 40;
    eight.push_back({std::sin(t), std::sin(t) * std::cos(t)});
  }
  CURVE* c = polyline_curve(eight, true, 1, 2);
  RECT_GRID gr = box_grid(-1.5, -1.5, 1.5, 1.5, 6, 6);  // the crossing at (0, 0) is a block corner
  set_topological_grid(intfc, &gr);
  CROSS* cross = NULL;
  ASSERT_EQ(intersections(intfc, &cross, NO), YES);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->next, nullptr);
  EXPECT_EQ(cross->prev, nullptr);
  EXPECT_EQ(cross->c1, c);
  EXPECT_EQ(cross->c2, c);
  EXPECT_NEAR(Coords(cross->p)[0], 0.0, 1e-12);
  EXPECT_NEAR(Coords(cross->p)[1], 0.0, 1e-12);
  EXPECT_EQ(intfc->modified, YES);  // the crossing point was made in the interface
}

TEST_F(Intersect, PairMetInFourBlocksGivesOneCross) {
  INTERFACE* intfc = make_interface(2);
  // Four blocks of side 1 that meet at (1, 1), exactly where the two diagonals cross.
  RECT_GRID gr = box_grid(0, 0, 2, 2, 2, 2);
  set_topological_grid(intfc, &gr);
  polyline_curve({{0.5, 0.5}, {1.5, 1.5}}, false, 1, 2);
  polyline_curve({{0.5, 1.5}, {1.5, 0.5}}, false, 3, 4);
  ASSERT_EQ(make_bond_comp_lists(intfc), YES);
  int shared = 0;
  for (int iy = 0; iy < 2; ++iy)
    for (int ix = 0; ix < 2; ++ix) shared += intfc->table->num_of_bonds[iy][ix] == 2;
  // Confirms the premise: unless at least two blocks hold both bonds, there would be no duplicate
  // for the search to remove.
  EXPECT_GE(shared, 2);
  EXPECT_EQ(crosses_of(intfc).size(), 1u);
}

TEST_F(Intersect, BondPairTable) {
  INTERFACE* intfc = make_interface(2);
  // Two bonds given by their end points; at is read only when crosses is true.
  struct Case {
    const char* name;
    XY a0, a1, b0, b1;
    bool crosses;
    XY at;
  } cases[] = {
      {"plain crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
      {"at the start of one bond", {0, 0}, {2, 0}, {1, 0}, {1, 2}, false, {}},
      {"at the end of one bond", {0, 0}, {2, 0}, {1, 2}, {1, 0}, true, {1, 0}},
      {"apart", {0, 0}, {1, 0}, {0, 1}, {1, 2}, false, {}},
      {"collinear overlap: shorter bond's start", {0, 0}, {4, 0}, {1, 0}, {2, 0}, true, {1, 0}},
      {"collinear overlap: shorter bond's end", {0, 0}, {4.5, 0}, {-1, 0}, {3, 0}, true, {3, 0}},
      {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, {}},
      {"parallel apart", {0, 0}, {4, 0}, {1, 1}, {2, 1}, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CURVE* a = polyline_curve({k.a0, k.a1}, false, 1, 2);
    CURVE* b = polyline_curve({k.b0, k.b1}, false, 1, 2);
    POINT* p = Static_point(intfc);
    // Touching at a bond's end counts and touching at its start does not, so a curve that passes
    // through another at a vertex is met once and not by both of its bonds. For overlapping
    // collinear bonds, the point is an end of the shorter one: with x from 0 to 4.5 against -1 to
    // 3, the start at -1 lies outside and the end at 3 is taken.
    EXPECT_EQ(cross_bonds(a->first, b->first, p), k.crosses ? YES : NO);
    if (k.crosses) {
      EXPECT_NEAR(Coords(p)[0], k.at.first, 1e-12);
      EXPECT_NEAR(Coords(p)[1], k.at.second, 1e-12);
    }
    intfc_free(p, "static_alloced_point");
  }
}

TEST_F(Intersect, NeighboursSharedEndsAndBoundaryCurves) {
  INTERFACE* intfc = make_interface(2);
  // A hairpin whose consecutive bonds overlap, and a second curve from the hairpin's node.
  NODE* n = node_at(0, 0);
  curve_through(n, node_at(0, 0.5), {{2, 0}}, 1, 2);
  curve_through(n, node_at(1, -1), {}, 1, 2);
  EXPECT_TRUE(crosses_of(intfc).empty());
  // The wall at x = 1 meets the hairpin at (1, 0) and (1, 0.25), and the second curve at its end
  // (1, -1), which makes the three crosses expected below.
  CURVE* wall = polyline_curve({{1, -2}, {1, 2}}, false, 0, 1);
  set_is_bdry(wall);
  EXPECT_EQ(crosses_of(intfc, YES).size(), 3u);  // one at the end of the second curve's bond
  // With boundary curves left out, all three crosses disappear, as each of them involves the wall.
  EXPECT_TRUE(crosses_of(intfc, NO).empty());
}

TEST_F(Intersect, BondCrossesCurveWalksInEitherDirection) {
  make_interface(2);
  CURVE* c = polyline_curve({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false, 1, 2);
  // This bond meets the line y = 0 at x = 1.5, inside the second bond of c. The vertical one meets
  // it at x = 2.5, inside the last bond, and is searched for from the far end.
  CURVE* zig = polyline_curve({{0.5, -1}, {2.5, 1}}, false, 1, 2);
  CURVE* vertical = polyline_curve({{2.5, 1}, {2.5, -1}}, false, 1, 2);
  double at[2] = {0, 0};
  POINT* p = Point(at);
  BOND* bc = NULL;
  ASSERT_EQ(bond_crosses_curve(zig->first, c, p, &bc, POSITIVE_ORIENTATION), YES);
  EXPECT_EQ(bc, c->first->next);
  ASSERT_EQ(bond_crosses_curve(vertical->first, c, p, &bc, NEGATIVE_ORIENTATION), YES);
  EXPECT_EQ(bc, c->last);
  EXPECT_NEAR(Coords(p)[0], 2.5, 1e-12);
  CURVE* far = polyline_curve({{9, 9}, {9, 10}}, false, 1, 2);
  // A bond far from the curve makes the walk run through all the bonds and end with NO.
  EXPECT_EQ(bond_crosses_curve(far->first, c, p, &bc, POSITIVE_ORIENTATION), NO);
}

TEST_F(Intersect, PrintsNameCurvesAndBonds) {
  INTERFACE* intfc = make_interface(2);
  // The curves are made in this order so that they print as 1 and 2; their diagonals meet at (1,
  // 1).
  polyline_curve({{0, 0}, {2, 2}}, false, 1, 2);
  polyline_curve({{0, 2}, {2, 0}}, false, 3, 4);
  CROSS* cross = NULL;
  ASSERT_EQ(intersections(intfc, &cross, YES), YES);
  testing::internal::CaptureStdout();
  print_crossing_elements(cross, intfc);
  print_intersections(cross, intfc);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Crossing bonds of intersections\nIntersection 1, at position ("), std::string::npos);
  EXPECT_NE(out.find(" on curve cr->c1 1\n"), std::string::npos);
  EXPECT_NE(out.find(" on curve cr->c2 2\n"), std::string::npos);
  EXPECT_NE(out.find("Cross at position (1, 1)\n"), std::string::npos);
  EXPECT_NE(out.find("Two Curves that Intersect:\n"), std::string::npos);
}

}  // namespace
