// Nearest interface points in two dimensions: the block search against a scan of every bond, with
// and without component filters, the answer at a node where the nearest curve is swapped by angle,
// the range-limited form, the similar-point form and the given-hypersurface case.
#include <random>

#include "intfc_locate_support.h"

namespace {

using Nearest = IntfcTest;

struct Answer {
  int found;
  double ans[MAXD], t[MAXD];
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
};

Answer nearest(double x, double y, COMPONENT comp, INTERFACE* intfc, int bdry = 1, HYPER_SURF* given = NULL) {
  Answer a{};
  double q[MAXD] = {x, y, 0};
  a.found = nearest_interface_point(q, comp, intfc, bdry, given, a.ans, a.t, &a.hse, &a.hs);
  return a;
}

// The answer lies on its bond at its parameter, on a curve of the hypersurface returned.
void expect_consistent(const Answer& a) {
  BOND* b = Bond_of_hse(a.hse);
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(a.ans[i], (1 - a.t[0]) * Coords(b->start)[i] + a.t[0] * Coords(b->end)[i], 1e-12);
  EXPECT_TRUE(is_b_on_curve(Curve_of_hs(a.hs), b));
}

TEST_F(Nearest, AgreesWithAScanOfEveryBond) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.6, 1.6);
  for (int trial = 0; trial < 6; ++trial) {
    SCOPED_TRACE(trial);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(2);
    RECT_GRID gr = box_grid(-2, -2, 2, 2, 6 + 4 * trial, 6 + 4 * trial);
    set_topological_grid(intfc, &gr);
    // Two curves with different components: a closed star (1 | 2) and an open polyline (3 | 4).
    std::vector<XY> star = random_star(rng, 15 + 5 * trial, -0.3, 0.2, 0.9);
    std::vector<XY> line;
    for (int i = 0; i < 12; ++i) line.push_back({-1.5 + 0.27 * i, -1.2 + 0.4 * std::sin(1.3 * i + trial)});
    polyline_curve(star, true, 1, 2);
    polyline_curve(line, false, 3, 4);
    for (int k = 0; k < 300; ++k) {
      double x = u(rng), y = u(rng);
      struct {
        COMPONENT comp;
        double expected;
      } asks[] = {
          {COMP_NONE, std::fmin(polygon_distance(star, true, x, y), polygon_distance(line, false, x, y))},
          {1, polygon_distance(star, true, x, y)},
          {4, polygon_distance(line, false, x, y)}};
      for (const auto& ask : asks) {
        Answer a = nearest(x, y, ask.comp, intfc);
        ASSERT_EQ(a.found, YES) << x << ", " << y;
        EXPECT_NEAR(std::hypot(a.ans[0] - x, a.ans[1] - y), ask.expected, 1e-12) << x << ", " << y;
        expect_consistent(a);
        if (ask.comp != COMP_NONE) {
          EXPECT_TRUE(negative_component(a.hs) == ask.comp || positive_component(a.hs) == ask.comp);
        }
      }
    }
  }
}

TEST_F(Nearest, AtANodeTheAnswerIsTheNodeOnTheCurveChosenByAngle) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(-1.7, -1.7, 1.3, 1.3, 3, 3);
  set_topological_grid(intfc, &gr);
  NODE* o = node_at(0, 0);
  CURVE* north = curve_through(node_at(0, 1), o, {}, 1, 2);  // enters the node
  CURVE* east = curve_through(o, node_at(1, 0), {}, 1, 2);   // leaves it
  // On the bisector both bonds are equally far from the point's line, so the scan keeps the later
  // one (east, at t = 0); the angular tie goes to the curve before the gap, north, whose bond holds
  // the node at its end: the answer is the node itself at t = 1.
  Answer a = nearest(-0.01, -0.01, COMP_NONE, intfc);
  ASSERT_EQ(a.found, YES);
  EXPECT_EQ(Curve_of_hs(a.hs), north);
  EXPECT_EQ(Bond_of_hse(a.hse), north->last);
  EXPECT_EQ(a.t[0], 1.0);
  EXPECT_EQ(a.ans[0], 0.0);
  EXPECT_EQ(a.ans[1], 0.0);
  // Asked for a component only one curve carries, the answer lies on that curve.
  negative_component(east->hs) = 3;
  Answer b = nearest(-0.01, -0.02, 3, intfc);
  ASSERT_EQ(b.found, YES);
  EXPECT_EQ(Curve_of_hs(b.hs), east);
  EXPECT_EQ(b.t[0], 0.0);
  EXPECT_EQ(b.ans[0], 0.0);
}

TEST_F(Nearest, RangeLimitedFormAndSmallGrids) {
  INTERFACE* intfc = make_interface(2);
  polyline_curve({{0.1, 0.1}, {0.4, 0.2}}, false, 1, 2);
  RECT_GRID gr = box_grid(0, 0, 1, 1, 2, 2);
  set_topological_grid(intfc, &gr);
  double q[MAXD] = {0.9, 0.9, 0}, ans[MAXD], t[MAXD];
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  // No ring can be searched on 2 x 2 blocks from a block without a qualifying bond.
  EXPECT_EQ(nearest_interface_point(q, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs), NO);
  double off[MAXD] = {5, 5, 0};
  EXPECT_EQ(nearest_interface_point_within_range(off, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs, 3), NO);
  EXPECT_EQ(nearest_interface_point(off, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(ans[0], 0.4);

  RECT_GRID fine = box_grid(0, 0, 1, 1, 10, 10);
  set_topological_grid(intfc, &fine);
  EXPECT_EQ(nearest_interface_point_within_range(q, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs, 2), NO);
  EXPECT_EQ(nearest_interface_point_within_range(q, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs, 9), YES);
  EXPECT_EQ(ans[0], 0.4);
}

TEST_F(Nearest, SimilarPointsAndAGivenHypersurface) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(-1, -1, 3, 3, 8, 8);
  set_topological_grid(intfc, &gr);
  CURVE* a = polyline_curve({{0, 0}, {2, 0}}, false, 1, 2);
  CURVE* b = polyline_curve({{0, 1}, {2, 1}}, false, 3, 4);
  set_is_bdry(a);
  double q[MAXD] = {1, 0.3, 0}, ans[MAXD], t[MAXD];
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  ASSERT_EQ(nearest_similar_interface_point(q, 3, 4, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(hs, b->hs);
  ASSERT_EQ(nearest_similar_interface_point(q, -1, 2, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(hs, a->hs);
  EXPECT_EQ(nearest_similar_interface_point(q, 5, 6, intfc, 1, NULL, ans, t, &hse, &hs), NO);
  // Boundary mode 0 skips the boundary curve; a given hypersurface ignores every filter.
  ASSERT_EQ(nearest_interface_point(q, COMP_NONE, intfc, 0, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(hs, b->hs);
  ASSERT_EQ(nearest_interface_point(q, 3, intfc, 0, a->hs, ans, t, &hse, &hs), YES);
  EXPECT_EQ(hs, a->hs);
  EXPECT_NEAR(ans[1], 0.0, 1e-15);
}

TEST_F(Nearest, ShortestDistanceOfOneBond) {
  INTERFACE* intfc = make_interface(2);
  CURVE* c = polyline_curve({{0, 0}, {2, 0}, {2, 0}}, false, 1, 2);
  POINT* vertex;
  double perp2;
  int side;
  double q[MAXD] = {1, 1, 0};
  EXPECT_EQ(shortest_distance2d(q, c->first, &vertex, &perp2, &side), 1.0);
  EXPECT_EQ(vertex, nullptr);
  EXPECT_EQ(side, NEGATIVE_SIDE);
  double past[MAXD] = {3, -1, 0};
  EXPECT_EQ(shortest_distance2d(past, c->first, &vertex, &perp2, &side), 2.0);
  EXPECT_EQ(vertex, c->first->end);
  EXPECT_EQ(perp2, 1.0);
  EXPECT_EQ(side, POSITIVE_SIDE);
  EXPECT_EQ(shortest_distance2d(q, c->last, &vertex, &perp2, &side), HUGE_VAL);
  EXPECT_EQ(perp2, HUGE_VAL);
  (void)intfc;
}

TEST_F(Nearest, HypersurfaceOfAnotherInterfaceEndsTheRun) {
  make_interface(2);
  CURVE* c = unit_square();
  INTERFACE* other = make_interface(2);
  double q[MAXD] = {0, 0, 0}, ans[MAXD], t[MAXD];
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  EXPECT_DEATH(nearest_interface_point2d(q, COMP_NONE, other, 1, c->hs, ans, t, &hse, &hs),
               "ERROR in nearest_interface_point2d\\(\\)hs->interface != intfc");
}

}  // namespace
