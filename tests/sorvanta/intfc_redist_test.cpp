// Equal-spacing redistribution of curve segments: bond counts, the end of a segment, whole closed
// curves, segments left alone, straight lines, convergence on unevenly sampled circles for both
// orders, the local fit, the collapse of a segment, random nodes of closed curves and the re-spacing
// of a curve by stretches between the grid's bounds.
#include <cmath>
#include <random>
#include <vector>

#include "front_test_support.h"

namespace {

using front_test::StatedGridFront;

// Builds small curves on a square grid and checks where equal-spacing redistribution leaves their
// points, mostly by calling equi_redist_curve_seg and reading the coordinates back. The fixture
// owns one grid front at a time; use_grid deletes it before making the next, so circle_error
// builds a fresh curve after each swap. The helpers form a chain: open_curve makes the curve,
// scaled_length gives the length to pass in, and redist_coords_of turns the result into pairs to
// compare. Lengths and spacings are measured in cells, which equal plain lengths on the default
// grid of side 1.
class RedistTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    use_grid(1.0);
  }
  void TearDown() override {
    delete g_;
    FrontTest::TearDown();
  }
  // A new interface with states of 16 bytes over [-8, 8]^2 with cells of side h.
  void use_grid(double h) {
    // On the first call g_ is null and the delete does nothing. Later calls replace both g_ and
    // intfc_, so the two members stay a pair.
    delete g_;
    g_ = new StatedGridFront(h);
    intfc_ = g_->intfc;
    MIN_SC_SEP(intfc_) = 0.1;
    interpolate_intfc_states(intfc_) = YES;
  }
  RECT_GRID* grid() { return &g_->grid; }

  StatedGridFront* g_ = nullptr;
  INTERFACE* intfc_ = nullptr;
};

// Takes the start of the first bond and then the end of each bond, so n bonds give n + 1 pairs. A
// closed curve lists its node twice, first and last, which lets the area sum further down close
// without a wrap-around.
std::vector<std::pair<double, double>> redist_coords_of(CURVE* c) {
  std::vector<std::pair<double, double>> v = {{Coords(c->first->start)[0], Coords(c->first->start)[1]}};
  for (BOND* b = c->first; b != NULL; b = b->next) v.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  return v;
}

double scaled_length(CURVE* c, RECT_GRID* gr) {
  double len = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) len += scaled_bond_length(b, gr->h, 2);
  return len;
}

// The first and last points become nodes and the rest interior points. At least two points are
// required; with exactly two the interior range is empty.
CURVE* open_curve(const std::vector<std::pair<double, double>>& pts) {
  return curve_through(node_at(pts.front().first, pts.front().second),
                       node_at(pts.back().first, pts.back().second), {pts.begin() + 1, pts.end() - 1});
}

TEST_F(RedistTest, CountFromLengthAndSpacingGivesEqualBondsOnThePolyline) {
  CURVE* c = open_curve({{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}, {2, 0}, {2.5, 0}});
  // A count of 0 asks for the number of bonds to be derived from length and spacing: 2.5 at
  // spacing 1 takes 3 bonds, not 2, each 2.5 / 3 = 0.833 long, leaving 4 of the 6 points.
  equi_redist_curve_seg(c, c->first, c->last, 0, 2.5, 1.0, grid());
  ASSERT_EQ(c->num_points, 4);
  for (BOND* b = c->first; b != NULL; b = b->next) {
    EXPECT_NEAR(b->length, 2.5 / 3, 1e-14);
    EXPECT_EQ(Coords(b->end)[1], 0.0);
  }
}

TEST_F(RedistTest, LastRemainderBelowSeparationJoinsTheLastBond) {
  // The line is 2.05 long but 2 bonds are asked for over a length of 2.0, so points fall at 1 and
  // 2 with 0.05 left over. Under a separation of 0.1 the last bond grows to 1.05; under 0.01 the
  // rest stands as a third bond.
  struct Case {
    double min_sc_sep;
    int points;
    double last;
  } cases[] = {{0.1, 3, 1.05}, {0.01, 4, 0.05}};
  for (const Case& k : cases) {
    MIN_SC_SEP(intfc_) = k.min_sc_sep;
    CURVE* c = open_curve({{0, 0}, {0.7, 0}, {1.4, 0}, {2.05, 0}});
    equi_redist_curve_seg(c, c->first, c->last, 2, 2.0, 1.0, grid());
    EXPECT_EQ(c->num_points, k.points) << k.min_sc_sep;
    EXPECT_NEAR(c->last->length, k.last, 1e-14) << k.min_sc_sep;
    EXPECT_NEAR(c->first->length, 1.0, 1e-14);
  }
}

TEST_F(RedistTest, WholeClosedCurveWithOneBondKeepsItsBondCount) {
  NODE* n = node_at(0, 0);
  CURVE* c = curve_through(n, n, {{3, 0}, {3, 1}, {0, 1}});
  // One bond cannot hold a closed curve open, so the old count of 4 is used: 8 / 4 = 2 along the
  // perimeter. Walking 2 at a time from the node gives (2, 0), then round the corner to (3, 1),
  // then (1, 1) and back to the node.
  equi_redist_curve_seg(c, c->first, c->last, 1, 8.0, 1.0, grid());
  const std::vector<std::pair<double, double>> want = {{0, 0}, {2, 0}, {3, 1}, {1, 1}, {0, 0}};
  const auto got = redist_coords_of(c);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-14) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-14) << i;
  }
}

TEST_F(RedistTest, SegmentsLeftAlone) {
  NODE* n = node_at(5, 5);
  CURVE* two_points = curve_through(n, n, {});
  CURVE* line = open_curve({{0, 0}, {0.3, 0}, {2, 0}});
  struct Case {
    CURVE* c;
    int n;
    double len, sp;
    int order;
  } cases[] = {
      {two_points, 1, 1.0, 1.0, 1},  // a closed curve of two points
      {line, 0, 0.0, 1.0, 1},        // no length
      {line, 0, 2.0, 0.0, 1},        // no spacing to count bonds from
      {line, 0, 2.0, -1.0, 2},       // negative spacing
      {line, 0, 2.0, NAN, 1},        // spacing not a number
      {line, 0, 2.0, INFINITY, 2},   // infinite spacing
      {line, 0, 1e300, 1e-300, 1},   // a count beyond any int
      {line, 3, 2.0, 1.0, 0},        // an order other than 1 and 2
  };
  for (const Case& k : cases) {
    // Several cases share one curve, so each must leave it intact for the next. The bonds of 0.3
    // and 1.7 are uneven, so an unwanted re-spacing would show, and the comparison is exact
    // because untouched points keep their very bits.
    const auto before = redist_coords_of(k.c);
    k.c->redist_order = k.order;
    equi_redist_curve_seg(k.c, k.c->first, k.c->last, k.n, k.len, k.sp, grid());
    EXPECT_EQ(redist_coords_of(k.c), before) << k.len << " " << k.sp;
  }
}

TEST_F(RedistTest, OneBondCollapsesAnOpenSegment) {
  CURVE* c = open_curve({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}});
  BOND* bs = c->first->next;
  // Nothing is replaced when the segment is already a single bond or an end is missing, and the
  // return value 0 says so.
  EXPECT_EQ(replace_curve_seg_by_bond(c, bs, bs), 0);
  EXPECT_EQ(replace_curve_seg_by_bond(c, NULL, bs), 0);
  // The segment runs from (1, 0) over (2, 1) to (3, 1). Only its middle point goes, and bs itself
  // survives, stretched to the segment's end, so pointers to the first bond stay usable.
  equi_redist_curve_seg(c, bs, c->last->prev, 1, 3.0, 1.0, grid());
  ASSERT_EQ(c->num_points, 4);
  EXPECT_EQ(Coords(bs->start)[0], 1.0);
  EXPECT_EQ(Coords(bs->end)[0], 3.0);
  EXPECT_EQ(bs->next, c->last);
}

TEST_F(RedistTest, PointsOnALineStayOnItForBothOrders) {
  for (int order : {1, 2}) {
    std::vector<std::pair<double, double>> pts;
    double x = -5.0;
    // The generator is seeded anew inside the loop, so both orders work on the same uneven points.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> step(0.2, 1.1);
    for (; x < 5.0; x += step(gen)) pts.push_back({x, 0.5 * x + 1.0});
    CURVE* c = open_curve(pts);
    c->redist_order = order;
    equi_redist_curve_seg(c, c->first, c->last, 0, scaled_length(c, grid()), 0.75, grid());
    for (const auto& p : redist_coords_of(c)) EXPECT_NEAR(p.second, 0.5 * p.first + 1.0, 1e-13) << order;
    // The last x is at least 5 - 1.1 = 3.9, so the line is at least 8.9 * sqrt(1.25) = 9.95 long,
    // which needs more than 13 bonds at spacing 0.75.
    EXPECT_GT(c->num_points, 10);
    delete_curve(c);
  }
}

// The largest |r - 1| of the points of the unit circle sampled with bonds h (1 +- 30 %) and
// redistributed at spacing h by the given order, on a grid of cells h.
double circle_error(double h, int order) {
  const int n = (int)std::lround(2 * M_PI / h);
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(0.7, 1.3);
  std::vector<double> d(n);
  double sum = 0.0;
  for (double& x : d) sum += (x = u(gen));
  NODE* node = node_at(1, 0);
  std::vector<std::pair<double, double>> interior;
  double a = 0.0;
  // Dividing by the sum makes the n steps add up to exactly one turn. Just n - 1 points are
  // placed, because the last step leads back to the node.
  for (int i = 0; i + 1 < n; ++i) {
    a += 2 * M_PI * d[(size_t)i] / sum;
    interior.push_back({std::cos(a), std::sin(a)});
  }
  CURVE* c = curve_through(node, node, interior);
  c->redist_order = order;
  RECT_GRID* gr = computational_grid(c->interface);
  equi_redist_curve_seg(c, c->first, c->last, 0, scaled_length(c, gr), 1.0, gr);
  double worst = 0.0;
  for (const auto& p : redist_coords_of(c))
    worst = std::max(worst, std::fabs(std::hypot(p.first, p.second) - 1.0));
  EXPECT_NEAR(c->num_points, n + 1, 2) << "about the old number of bonds";
  return worst;
}

TEST_F(RedistTest, UnevenCircleConvergesAtSecondOrderForOrderOneAndThirdForOrderTwo) {
  for (int order : {1, 2}) {
    std::vector<double> e;
    for (double h : {0.1, 0.05, 0.025}) {
      use_grid(h);
      e.push_back(circle_error(h, order));
    }
    for (size_t i = 0; i + 1 < e.size(); ++i) {
      // The cell size halves from one entry to the next, so an error that falls by a factor of 4
      // gives a rate of 2 and one that falls by 8 gives 3.
      const double rate = std::log2(e[i] / e[i + 1]);
      if (order == 1) {
        EXPECT_NEAR(rate, 2.0, 0.35) << "h index " << i;
      } else {
        EXPECT_GE(rate, 2.8) << "h index " << i;
      }
    }
  }
}

TEST_F(RedistTest, FitFollowsAParabolaAndIgnoresNeighboursFacingAway) {
  const double c[2] = {0, 0}, m[2] = {0, 1}, t[2] = {1, 0};
  // Points on v = 0.5 u^2 with their exact normals.
  double pts[5][2] = {{0, 0}, {-2, 2}, {-1, 0.5}, {1, 0.5}, {2, 2}};
  double nrm[5][2];
  for (int i = 0; i < 5; ++i) {
    // The slope of 0.5 u^2 at u is u itself, so the normal is (-u, 1) scaled to unit length; at
    // (-2, 2) that is (2, 1) / sqrt(5).
    const double slope = pts[i][0], l = std::hypot(slope, 1.0);
    nrm[i][0] = -slope / l;
    nrm[i][1] = 1.0 / l;
  }
  const double* p[5] = {c, pts[1], pts[2], pts[3], pts[4]};
  const double* n[5] = {m, nrm[1], nrm[2], nrm[3], nrm[4]};
  double out[2];
  polyfit2d_interp_vertex(out, p, n, t, 0.5);
  EXPECT_NEAR(out[0], 0.5, 1e-14);
  EXPECT_NEAR(out[1], 0.125, 1e-14);

  double away[5][2];
  for (int i = 1; i < 5; ++i) away[i][0] = 0.0, away[i][1] = -1.0;
  // Entry 0 is the centre's own normal m, so away[0] is never read. The other four point against
  // m.
  const double* na[5] = {m, away[1], away[2], away[3], away[4]};
  polyfit2d_interp_vertex(out, p, na, t, 0.3);
  EXPECT_NEAR(out[0], 0.3, 1e-15);
  EXPECT_EQ(out[1], 0.0) << "all weights zero: the point lies on the tangent line";
}

TEST_F(RedistTest, ClosedCurveNodesMoveToABondStartAndKeepTheArea) {
  NODE* n = node_at(0, 0);
  CURVE* c = curve_through(n, n, {{2, -1}, {3, 1}, {2, 3}, {0, 2}, {-1, 1}});
  NODE* bn = node_at(-8, -8);
  CURVE* wall = curve_through(bn, bn, {{8, -8}, {8, 8}, {-8, 8}});
  set_is_bdry(wall);
  const auto before = redist_coords_of(c);
  // Twice the signed area as a sum over the edges, halved at the end. It does not depend on which
  // point comes first, so moving the node must leave it at 18 / 2 = 9 for this curve.
  auto area = [](const std::vector<std::pair<double, double>>& v) {
    double s = 0.0;
    for (size_t i = 0; i + 1 < v.size(); ++i)
      s += v[i].first * v[i + 1].second - v[i + 1].first * v[i].second;
    return 0.5 * s;
  };
  for (int round = 0; round < 4; ++round) {
    EXPECT_EQ(closed_curve_node_redistribute(intfc_, round % 2 ? YES : NO), round % 2 ? YES : NO);
    EXPECT_EQ(c->first->start, c->start->posn);
    EXPECT_EQ(c->last->end, c->start->posn);
    EXPECT_NEAR(area(redist_coords_of(c)), area(before), 1e-12);
    EXPECT_EQ(c->num_points, (int)before.size());
    bool on_old_point = false;
    // Compared exactly with the points from before the first round, since the node may only pass
    // to an existing point and never to a new position.
    for (const auto& p : before)
      on_old_point |= (p.first == Coords(c->start->posn)[0] && p.second == Coords(c->start->posn)[1]);
    EXPECT_TRUE(on_old_point);
    EXPECT_EQ(wall->start, bn);
    EXPECT_EQ(Coords(wall->first->start)[0], -8.0);
  }
}

TEST_F(RedistTest, CurveAcrossTheGridBoundIsRespacedPerStretch) {
  g_->front.Redist.spacing[GENERAL_WAVE] = 0.75;
  CURVE* c = open_curve({{-10, 0}, {-9, 0}, {-7.5, 0}, {-5, 0}, {-2, 0}, {0, 0}});
  SV_RedistCurveWithEqualBonds(&g_->front, c);
  // The first stretch ends with the bond across x = -8: 2.5 long, 4 bonds; then 7.5 long, 10 bonds.
  ASSERT_EQ(c->num_points, 15);
  int i = 0;
  for (BOND* b = c->first; b != NULL; b = b->next, ++i) {
    EXPECT_NEAR(b->length, i < 4 ? 0.625 : 0.75, 1e-13) << i;
    if (i == 3) {
      EXPECT_EQ(Coords(b->end)[0], -7.5);
    }
  }

  // At 0.5 this curve is shorter than the spacing of 0.75, so its single bond and both ends must
  // stay.
  CURVE* shorty = open_curve({{0, 1}, {0.5, 1}});
  SV_RedistCurveWithEqualBonds(&g_->front, shorty);
  EXPECT_EQ(shorty->num_points, 2);
  EXPECT_EQ(Coords(shorty->last->end)[0], 0.5);
}

}  // namespace
