// Cleaning of two-dimensional curves: needles on a curve and at a closed curve's node, the interface
// sweep and its skipped curves, small closed curves, very short bonds and the boundary-line test,
// small self-loops at crosses, the generalised-curve walk and the area of the loop it closes.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "front_test_support.h"

namespace {

using front_test::StatedGridFront;

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Fixture for the cleaning tests. It owns a front on a grid, borrows the interface inside it,
// fixes the scaled separation at 0.1 and fills the two deletion hooks by hand, so a test may
// either call a cleaner directly or go through the front.
class CleanCurvesTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    g_ = new StatedGridFront(1.0);
    intfc_ = g_->intfc;
    MIN_SC_SEP(intfc_) = 0.1;
    Front& f = g_->front;
    f.Redist.delete_fold_back_bonds = f_delete_fold_back_bonds;
    f.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
  }
  void TearDown() override {
    // The front was made after the base set-up, so it goes before the base tear-down. intfc_
    // points into it and must not be used after this.
    delete g_;
    FrontTest::TearDown();
  }

  // Points into g_, so it is good only between SetUp and TearDown.
  Front* front() { return &g_->front; }

  // An interior curve of the physics wave type through the given points; closed when the first and
  // last points are equal (its node then a closed node).
  CURVE* curve(const std::vector<std::pair<double, double>>& pts, int wave = FIRST_PHYSICS_WAVE_TYPE) {
    NODE* ns = node_at(pts.front().first, pts.front().second);
    // Exact comparison of doubles: a closed curve must repeat its first point bit for bit, since a
    // nearly equal last point would give an open curve with two nodes.
    const bool closed = pts.front() == pts.back();
    NODE* ne = closed ? ns : node_at(pts.back().first, pts.back().second);
    if (closed) node_type(ns) = CLOSED_NODE;
    // The nodes supply both ends, so only the points between are passed. At least two points are
    // needed; with exactly two the list is empty and the curve is a single bond.
    CURVE* c = curve_through(ns, ne, {pts.begin() + 1, pts.end() - 1});
    wave_type(c->hs) = wave;
    return c;
  }

  StatedGridFront* g_ = nullptr;
  INTERFACE* intfc_ = nullptr;
};

// Lists the start of the first bond and then the end of each bond, so the result has one entry per
// point and a closed curve shows its node twice, first and last.
std::vector<std::pair<double, double>> coords_of(CURVE* c) {
  std::vector<std::pair<double, double>> v;
  v.push_back({Coords(c->first->start)[0], Coords(c->first->start)[1]});
  for (BOND* b = c->first; b != NULL; b = b->next) v.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  return v;
}

// The list ends in a null pointer and may itself be null, which counts as no curves.
int count_curves(INTERFACE* intfc) {
  int n = 0;
  for (CURVE** c = intfc->curves; c && *c; ++c) ++n;
  return n;
}

// Compares addresses without following n, so it can be asked about a node that has already been
// deleted.
bool has_node(INTERFACE* intfc, NODE* n) {
  for (NODE** p = intfc->nodes; p && *p; ++p)
    if (*p == n) return true;
  return false;
}

// A regular polygon of n points (n - 1 bonds) of radius r about (cx, cy), counter-clockwise.
std::vector<std::pair<double, double>> polygon(int n, double r, double cx = 0, double cy = 0) {
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i < n - 1; ++i) {
    // The step divides by n - 1 because the closing point is counted in n: polygon(9, r) has 8
    // different corners, 45 degrees apart.
    const double a = 2 * M_PI * i / (n - 1);
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  // Copied rather than computed from the angle, because curve() recognises a closed outline by
  // exact equality.
  v.push_back(v.front());
  return v;
}

// Half the sum of the cross products of successive points. The list must repeat its first point at
// the end, or the closing side is left out; the absolute value makes the direction of travel
// irrelevant.
double shoelace(const std::vector<std::pair<double, double>>& v) {
  double s = 0.0;
  for (size_t i = 0; i + 1 < v.size(); ++i) s += v[i].first * v[i + 1].second - v[i + 1].first * v[i].second;
  return 0.5 * std::fabs(s);
}

TEST_F(CleanCurvesTest, NeedleLimitIsATenthOfTheDiagonalAngleAndNearTipsLoseTwoPoints) {
  struct Case {
    double turn_deg, tol;
    int found, points_left;
  } cases[] = {
      {179.0, 0.01, 1, 4},  // far from the bond before: only the tip goes
      {179.0, 0.5, 1, 3},   // within the tolerance: the tip and the point before it go
      {175.0, 0.5, 0, 5},   // 5 degrees from reversal is beyond the 4.5 degree limit
  };
  for (const Case& k : cases) {
    // The curve reaches the origin along +x and then turns by this angle. At 179 degrees the next
    // point is (-1.9997, 0.0349), about 0.035 from the point before the tip at (-2, 0): more than
    // the tolerance 0.01 but less than 0.5, hence one point lost or two.
    const double a = k.turn_deg * kDeg;
    const double dx = 2 * std::cos(a), dy = 2 * std::sin(a);
    CURVE* c = curve({{-4, 0}, {-2, 0}, {0, 0}, {dx, dy}, {dx, dy + 2}});
    // zap starts at a value that is neither answer, so the later check for 0 shows that the call
    // writes it even when no needle is found.
    int found = 0, zap = 7;
    f_delete_fold_back_bonds(front(), c, &found, &zap, k.tol);
    EXPECT_EQ(found, k.found) << k.turn_deg << " " << k.tol;
    EXPECT_EQ(zap, 0);
    EXPECT_EQ(c->num_points, k.points_left) << k.turn_deg << " " << k.tol;
    for (const auto& p : coords_of(c)) {
      if (k.found) {
        // The other points lie about 2 or more from the origin, so a radius of 1 singles out the
        // tip.
        EXPECT_GT(std::hypot(p.first, p.second), 1.0) << "the tip at the origin is gone";
      }
    }
    delete_curve(c);
  }
}

TEST_F(CleanCurvesTest, NeedleOnTheFirstBondOfAnOpenCurveLosesTheTipAndThePointAfterIt) {
  // The second bond comes back to about (0.0003, 0.0349), 0.035 from the start node. The node has
  // to stay, so with tolerance 0.5 it is the returning point that goes along with the tip, while
  // with 0.01 that point survives.
  const double a = 179 * kDeg, cx = 2 + 2 * std::cos(a), cy = 2 * std::sin(a);
  struct Case {
    double tol;
    std::vector<std::pair<double, double>> left;
  } cases[] = {
      {0.5, {{0, 0}, {cx, cy + 3}, {cx + 2, cy + 3}}},
      {0.01, {{0, 0}, {cx, cy}, {cx, cy + 3}, {cx + 2, cy + 3}}},
  };
  for (const Case& k : cases) {
    CURVE* c = curve({{0, 0}, {2, 0}, {cx, cy}, {cx, cy + 3}, {cx + 2, cy + 3}});
    int found = 0, zap = 0;
    f_delete_fold_back_bonds(front(), c, &found, &zap, k.tol);
    EXPECT_EQ(found, 1);
    // Exact equality: the surviving points must keep their coordinates unchanged, not merely lie
    // close to them.
    EXPECT_EQ(coords_of(c), k.left) << k.tol;
    delete_curve(c);
  }
}

// The tip is the closed node itself, between a bond leaving to (-2, 0.0349) and one returning from
// (-2, 0), one degree apart. Dropping it means giving the curve another point as its node; with
// the near point gone too, 7 points become 5 and the curve must still start and end at one node.
TEST_F(CleanCurvesTest, NeedleAtClosedNodeMovesTheNodeAndDropsTheTip) {
  const double gy = 2 * std::sin(1.0 * kDeg);
  CURVE* c = curve({{0, 0}, {-2, gy}, {-3, 4}, {-6, 0}, {-3, -4}, {-2, 0}, {0, 0}});
  int found = 0, zap = 0;
  f_delete_fold_back_bonds(front(), c, &found, &zap, 0.5);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(zap, 0);
  EXPECT_EQ(c->num_points, 5);
  EXPECT_EQ(c->start, c->end);
  for (const auto& p : coords_of(c)) {
    EXPECT_GT(std::hypot(p.first, p.second), 1.0);
    // The dropped point is (-2, 0). Its partner (-2, 0.0349) is kept, and the radius of 0.01 is
    // small enough not to catch it.
    EXPECT_GT(std::hypot(p.first + 2, p.second), 0.01) << "the point before the tip is gone too";
  }
}

// The bonds at the node are about 1.55 degrees apart, well under the 4.5 degree limit. With three
// bonds in all the cleaner reports the needle and raises zap but leaves the 4 points alone, so
// removing the curve is up to the caller.
TEST_F(CleanCurvesTest, ClosedNeedleOfThreeBondsAsksForDeletion) {
  CURVE* c = curve({{0, 0}, {-2, 0.035}, {-2.1, -0.02}, {0, 0}});
  int found = 0, zap = 0;
  f_delete_fold_back_bonds(front(), c, &found, &zap, 0.5);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(zap, 1);
  EXPECT_EQ(c->num_points, 4);
}

// Four curves share one needle shape and differ in a single property each: boundary flag, wave
// type or redistribution flag. The unmarked one drops from 5 points to 3, losing the tip and the
// point 0.035 from its neighbour, as with the wide tolerance above.
TEST_F(CleanCurvesTest, InterfaceSweepCleansInteriorCurvesOnly) {
  const double dx = 2 * std::cos(179 * kDeg), dy = 2 * std::sin(179 * kDeg);
  const std::vector<std::pair<double, double>> needle = {{-4, 0}, {-2, 0}, {0, 0}, {dx, dy}, {dx, dy + 2}};
  CURVE* interior = curve(needle);
  CURVE* wall = curve(needle);
  set_is_bdry(wall);
  CURVE* neumann = curve(needle, NEUMANN_BOUNDARY);
  CURVE* frozen = curve(needle);
  do_not_redistribute(frozen->hs) = YES;
  EXPECT_EQ(intfc_delete_fold_back_bonds(front()), YES);
  EXPECT_EQ(interior->num_points, 3);
  for (CURVE* c : {wall, neumann, frozen}) EXPECT_EQ(c->num_points, 5);
}

TEST_F(CleanCurvesTest, SinkNodeCurvesLeavingTogetherAreJoined) {
  NODE* sink = node_at(0, 0);
  node_type(sink) = SINK_NODE;
  NODE* a = node_at(4, 0.05);
  NODE* b = node_at(4, -0.05);
  // One curve leaves the sink and the other enters it, about 1.4 degrees apart. Both have the
  // default components, so they can become one curve; the test with components 1, 2 and 3, 4 shows
  // the other outcome.
  CURVE* c1 = curve_through(sink, a, {{2, 0.025}});
  CURVE* c2 = curve_through(b, sink, {{2, -0.025}});
  wave_type(c1->hs) = wave_type(c2->hs) = FIRST_PHYSICS_WAVE_TYPE;
  EXPECT_EQ(intfc_delete_fold_back_bonds(front()), YES);
  int at_sink = 0;
  for (CURVE** c = sink->in_curves; c && *c; ++c) ++at_sink;
  for (CURVE** c = sink->out_curves; c && *c; ++c) ++at_sink;
  EXPECT_EQ(at_sink, 0);
  ASSERT_EQ(count_curves(intfc_), 1);
  CURVE* joined = intfc_->curves[0];
  // Both ends must be the far nodes at x = 4. The sum is checked because it does not depend on
  // which way the joined curve runs.
  EXPECT_NEAR(Coords(joined->start->posn)[0] + Coords(joined->end->posn)[0], 8.0, 1e-12);
}

TEST_F(CleanCurvesTest, SinkNodeLoopLeavingAndReturningTogetherGetsItsOwnClosedNode) {
  NODE* sink = node_at(0, 0);
  node_type(sink) = SINK_NODE;
  CURVE* c = curve_through(sink, sink, {{2, 0.03}, {3, 1}, {4, 0}, {3, -1}, {2, -0.03}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  never_redistribute(c->hs) = YES;  // not cleaned as one curve first
  EXPECT_EQ(intfc_delete_fold_back_bonds(front()), YES);
  ASSERT_EQ(c->interface, intfc_);
  EXPECT_EQ(c->start, c->end);
  EXPECT_NE(c->start, sink);
  EXPECT_EQ(node_type(c->start), CLOSED_NODE);
  // The new node lies midway between (2, 0.03) and (2, -0.03) and replaces both, so the 7 points
  // become 5: the node, three corners and the node again.
  EXPECT_EQ(Coords(c->start->posn)[0], 2.0);
  EXPECT_EQ(Coords(c->start->posn)[1], 0.0);
  EXPECT_EQ(c->num_points, 5);
}

TEST_F(CleanCurvesTest, SinkNodeCurvesOfDifferentComponentsMeetAtATripleNode) {
  NODE* sink = node_at(0, 0);
  node_type(sink) = SINK_NODE;
  // Left and right components are 1, 2 going out and 3, 4 coming in. The new curve runs from the
  // sink to the midpoint (2, 0) in the direction of the outgoing one, so it has 1 on its left, and
  // on its right the left side of the oppositely directed incoming curve, 3.
  CURVE* out = curve_through(sink, node_at(4, 0.05), {{2, 0.025}}, 1, 2);
  CURVE* in = curve_through(node_at(4, -0.05), sink, {{2, -0.025}}, 3, 4);
  wave_type(out->hs) = wave_type(in->hs) = FIRST_PHYSICS_WAVE_TYPE;
  fill_state(left_end_state(in), {7, 8});
  fill_state(left_start_state(in), {5, 6});
  EXPECT_EQ(intfc_delete_fold_back_bonds(front()), YES);
  ASSERT_EQ(count_curves(intfc_), 3);
  ASSERT_TRUE(sink->out_curves && sink->out_curves[0]);
  CURVE* c3 = sink->out_curves[0];
  EXPECT_EQ(c3->end, in->end);
  EXPECT_EQ(c3->end, out->start);
  EXPECT_EQ(Coords(c3->end->posn)[0], 2.0);
  // Going round the new node, the new curve is followed by the incoming one: it takes the
  // incoming curve's left component and states on its right.
  EXPECT_EQ(positive_component(c3->hs), 3);
  EXPECT_EQ(negative_component(c3->hs), 1);
  // The incoming curve ends at the sink, so its left end state, 7, is the one found at the start
  // of the new curve.
  EXPECT_EQ(values(right_start_state(c3))[0], 7.0);
  EXPECT_EQ(values(left_end_state(c3))[1], 6.0);
}

TEST_F(CleanCurvesTest, SmallClosedCurvesAreDeleted) {
  struct Case {
    int points;
    double r;
    bool sink, deleted, node_left;
  } cases[] = {
      {9, 0.3, true, true, true},    // at a sink, shorter than hx + hy: the node stays
      {4, 3.0, false, true, false},  // fewer than 5 points, whatever its length
      {6, 0.8, false, true, false},  // shorter than 4 (hx + hy)
      {6, 2.0, false, false, true},  // long enough
      {9, 0.6, true, true, true},    // at a sink but too long for the first rule: the second applies
      {12, 2.0, true, false, true},  // long curve at a sink
  };
  for (const Case& k : cases) {
    // The perimeters are, in case order, about 1.84, 15.6, 4.70, 11.8, 3.67 and 12.4. The second
    // is the longest of the six and is deleted for its point count alone.
    CURVE* c = curve(polygon(k.points, k.r));
    NODE* n = c->start;
    // Overrides the closed-node type set by curve(), which is what brings the sink rule into play.
    if (k.sink) node_type(n) = SINK_NODE;
    f_delete_small_loops(front());
    EXPECT_EQ(count_curves(intfc_), k.deleted ? 0 : 1) << k.points << " " << k.r;
    EXPECT_EQ(has_node(intfc_, n), k.node_left) << k.points << " " << k.r;
    // What the cleaner left is removed by hand, the curve before its node, so that each case
    // starts from an empty interface and the count can be 0 or 1.
    if (!k.deleted) delete_curve(c);
    if (has_node(intfc_, n)) delete_node(n);
  }
}

// Lengths are measured in grid spacings, the same measure in which the separation of 0.1 is given.
double shortest_scaled_bond(CURVE* c, const double* h) {
  double m = HUGE_VAL;
  for (BOND* b = c->first; b != NULL; b = b->next) m = std::min(m, scaled_bond_length(b, h, 2));
  return m;
}

TEST_F(CleanCurvesTest, ShortBondsOfShortOpenCurvesAreSpared) {
  for (int points : {5, 6}) {
    // The bond from 1 to 1.05 is too short in both rounds. With 5 points the curve is spared and
    // keeps them; with 6 it loses one, so both rounds end at 5 and the bond length is checked as
    // well.
    std::vector<std::pair<double, double>> pts = {{0, 0}, {1, 0}, {1.05, 0}};
    for (int i = 3; i < points; ++i) pts.push_back({i - 1.0, 0});
    CURVE* c = curve(pts);
    intfc_delete_very_short_bonds(front());
    EXPECT_EQ(MIN_SC_SEP(intfc_), 0.1);
    if (points == 5) {
      EXPECT_EQ(c->num_points, 5);
    } else {
      EXPECT_EQ(c->num_points, 5);
      EXPECT_GT(shortest_scaled_bond(c, g_->grid.h), 0.1);
    }
    delete_curve(c);
  }
}

TEST_F(CleanCurvesTest, TwoPointCurveShorterThanSeparationGoesOnlyWhenAlone) {
  NODE* a = node_at(0, 0);
  NODE* b = node_at(0.05, 0);
  CURVE* alone = curve_through(a, b, {});
  NODE* c = node_at(2, 0);
  NODE* d = node_at(2.05, 0);
  CURVE* busy = curve_through(c, d, {});
  // These two give both nodes of the short curve a second curve, so removing it would break a
  // connection; the lone curve has nothing else at its nodes.
  curve_through(d, node_at(4, 0), {});
  curve_through(node_at(2, -2), c, {});
  for (CURVE* k : {alone, busy}) wave_type(k->hs) = FIRST_PHYSICS_WAVE_TYPE;
  intfc_delete_very_short_bonds(front());
  // A deleted curve is known by its null interface pointer, so its storage must stay readable
  // after the deletion. The nodes are looked up by address.
  EXPECT_EQ(alone->interface, nullptr);
  EXPECT_FALSE(has_node(intfc_, a));
  EXPECT_FALSE(has_node(intfc_, b));
  EXPECT_EQ(busy->interface, intfc_);

  NODE* loop_node = node_at(5, 5);
  node_type(loop_node) = CLOSED_NODE;
  // A closed curve of one bond has the same node at both ends and so no length at all; it goes
  // together with its node.
  CURVE* dot = curve_through(loop_node, loop_node, {});
  wave_type(dot->hs) = FIRST_PHYSICS_WAVE_TYPE;
  intfc_delete_very_short_bonds(front());
  EXPECT_EQ(dot->interface, nullptr);
  EXPECT_FALSE(has_node(intfc_, loop_node));
}

// The cases use the lines x = -8 and y = 8. A bond crosses when its ends lie strictly on opposite
// sides, in either direction; an end exactly on the line does not count.
TEST_F(CleanCurvesTest, BondCrossesBoundaryLineOnlyStrictly) {
  struct Case {
    double s[2], e[2];
    int crosses;
  } cases[] = {
      {{-8.5, 0}, {-7.5, 0}, YES}, {{-7.5, 0}, {-8.5, 0}, YES}, {{0, 7.9}, {0, 8.1}, YES},
      {{-8.0, 0}, {-7.5, 0}, NO},  {{-7.5, 0}, {-8.0, 0}, NO},  {{-7.5, 0}, {7.5, 0}, NO},
  };
  for (const Case& k : cases) {
    CURVE* c = curve_through(node_at(k.s[0], k.s[1]), node_at(k.e[0], k.e[1]), {});
    EXPECT_EQ(cross_rect_grid_bdry(c->first, &g_->grid), k.crosses) << k.s[0] << " " << k.e[1];
  }
}

TEST_F(CleanCurvesTest, ShortBondAcrossTheLowerLineKeepsItsPointWhenItsNeighbourCrossesToo) {
  struct Case {
    double before_x;
    int points_left;
  } cases[] = {{-7.5, 4}, {-8.01, 3}};
  for (const Case& k : cases) {
    // The last bond is 0.04 long and straddles x = -8. Coming from -7.5 the bond before it crosses
    // as well and all 4 points stay; coming from -8.01 it stays outside and a point is dropped.
    CURVE* c = curve({{-6, 1}, {k.before_x, 0.5}, {-8.02, 0}, {-7.98, 0}});
    curve_delete_very_short_bonds(c);
    EXPECT_EQ(c->num_points, k.points_left) << k.before_x;
    delete_curve(c);
  }
}

TEST_F(CleanCurvesTest, FirstShortBondLosesItsEndAndOneBondCurveIsKept) {
  // The start node cannot go, so the end at 0.05 does. The first bond then reaches 0.08, still
  // under 0.1, and loses its end again, leaving the points 0, 2 and 4.
  CURVE* c = curve({{0, 0}, {0.05, 0}, {0.08, 0}, {2, 0}, {4, 0}});
  curve_delete_very_short_bonds(c);
  EXPECT_EQ(c->num_points, 3);
  EXPECT_DOUBLE_EQ(Coords(c->first->end)[0], 2.0);
  // This curve-level call keeps a lone short bond, whereas the sweep over the interface deletes
  // such a curve with its nodes.
  CURVE* one = curve({{5, 5}, {5.01, 5}});
  curve_delete_very_short_bonds(one);
  EXPECT_EQ(one->num_points, 2);
}

// A curve with a small loop: it runs along y = 0, turns back up and crosses itself at (0.5, 0).
CURVE* looped_curve() {
  NODE* a = node_at(-5, 0);
  NODE* e = node_at(5, -1);
  // The loop is the triangle (0.5, 0), (1, 0), (0.5, 0.4), with area 0.1 and doubled area 0.2.
  CURVE* c = curve_through(a, e, {{1, 0}, {0.5, 0.4}, {0.5, -1}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  return c;
}

int cross_count(CROSS* cr) {
  int n = 0;
  for (; cr != NULL; cr = cr->next) ++n;
  return n;
}

// The loop is small enough for a cell of 1 by 1 and would be collapsed if another cross followed
// it; as the sole cross in the list it stays.
TEST_F(CleanCurvesTest, SingleSelfLoopCrossIsLeftAlone) {
  CURVE* c = looped_curve();
  CROSS* cross = NULL;
  ASSERT_EQ(intersections(intfc_, &cross, YES), YES);
  ASSERT_EQ(cross_count(cross), 1);
  eliminate_small_loops(intfc_, &cross, 1.0, 1.0);
  EXPECT_EQ(c->num_points, 5);
  EXPECT_EQ(cross_count(cross), 1);
}

TEST_F(CleanCurvesTest, SmallSelfLoopBeforeAnotherCrossIsCollapsed) {
  for (double cell : {1.0, 0.3}) {  // doubled loop area 0.2: below one cell area, above 0.09
    CURVE* c = looped_curve();
    // Meets the last bond of the looped curve at (3, -1), which supplies the second cross.
    CURVE* other = curve({{3, -3}, {3, 3}});
    CROSS* cross = NULL;
    ASSERT_EQ(intersections(intfc_, &cross, YES), YES);
    ASSERT_EQ(cross_count(cross), 2);
    if (cross->next->c1 == cross->next->c2) {  // the self-loop must not be the last cross
      // Swaps the two crosses by relinking both directions. This works because the list was just
      // checked to hold exactly two.
      CROSS* first = cross;
      cross = first->next;
      cross->prev = NULL;
      cross->next = first;
      first->prev = cross;
      first->next = NULL;
    }
    // Switched off first, so that finding it on afterwards shows that the collapse turned it on.
    interpolate_intfc_states(intfc_) = NO;
    eliminate_small_loops(intfc_, &cross, cell, cell);
    if (cell == 1.0) {
      // The two loop points (1, 0) and (0.5, 0.4) give way to the crossing point (0.5, 0), so 5
      // points become 4, and the cross of the loop leaves the list.
      EXPECT_EQ(c->num_points, 4);
      EXPECT_DOUBLE_EQ(Coords(c->first->end)[0], 0.5);
      EXPECT_NEAR(Coords(c->first->end)[1], 0.0, 1e-15);
      EXPECT_EQ(cross_count(cross), 1);
      EXPECT_EQ(interpolate_intfc_states(intfc_), YES);
    } else {
      EXPECT_EQ(c->num_points, 5);
      EXPECT_EQ(cross_count(cross), 2);
    }
    delete_curve(c);
    delete_curve(other);
  }
}

TEST_F(CleanCurvesTest, AreaOfClosedCurveIsItsShoelaceArea) {
  // The fixed seed repeats the same star on each run. One radius per angle keeps the outline from
  // crossing itself, and the shifted centre would expose an area that depends on the origin.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> radius(2.0, 3.0);
  std::vector<std::pair<double, double>> star;
  for (int i = 0; i < 40; ++i) {
    const double a = 2 * M_PI * i / 40, r = radius(gen);
    star.push_back({0.3 + r * std::cos(a), -0.2 + r * std::sin(a)});
  }
  star.push_back(star.front());
  CURVE* c = curve(star);
  const double A = shoelace(star);
  EXPECT_NEAR(f_area_of_loop(c, POSITIVE_ORIENTATION, NULL), A, 1e-12 * A);
  // Walking the curve backwards must give the same positive area.
  EXPECT_NEAR(f_area_of_loop(c, NEGATIVE_ORIENTATION, NULL), A, 1e-12 * A);
}

TEST_F(CleanCurvesTest, AreaOfLoopClosedByASecondCurveOrByAChain) {
  NODE* n1 = node_at(0, 0);
  NODE* n2 = node_at(2, 0);
  CURVE* upper = curve_through(n1, n2, {{0, 1}, {2, 1}});
  CURVE* lower = curve_through(n1, n2, {{1, -1}});
  for (CURVE* c : {upper, lower}) wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  // The upper curve bounds a 2 by 1 rectangle above the axis and the lower one a triangle of area
  // 1 below it, 3 together.
  EXPECT_NEAR(f_area_of_loop(upper, POSITIVE_ORIENTATION, lower), 3.0, 1e-14);
  EXPECT_NEAR(f_area_of_loop(upper, NEGATIVE_ORIENTATION, lower), 3.0, 1e-14);
  // Both curves still run from n1 to n2, so nothing leads back from n2 and the loop is open; -1 is
  // the answer for that, as it is for a partner that shares no node.
  EXPECT_EQ(f_area_of_loop(upper, POSITIVE_ORIENTATION, NULL), -1.0);
  CURVE* stray = curve({{5, 5}, {6, 6}});
  EXPECT_EQ(f_area_of_loop(upper, POSITIVE_ORIENTATION, stray), -1.0);

  // The same outline as a chain: the lower curve turned round continues the upper one.
  invert_curve(lower);
  node_type(n1) = node_type(n2) = CLOSED_NODE;
  EXPECT_NEAR(f_area_of_loop(upper, POSITIVE_ORIENTATION, NULL), 3.0, 1e-14);
  // The chain comes back to where it began, so its far node is its own start.
  EXPECT_EQ(opp_node_of_gen_curve(upper, POSITIVE_ORIENTATION), n1);
}

TEST_F(CleanCurvesTest, GeneralisedCurveContinuesOnlyThroughSameWaveType) {
  struct Case {
    int wave2;
    bool extra_passive;
    bool continues;
  } cases[] = {
      {FIRST_PHYSICS_WAVE_TYPE, false, true},
      {FIRST_PHYSICS_WAVE_TYPE + 1, false, false},
      {FIRST_PHYSICS_WAVE_TYPE, true, true},  // passive curves are passed over
  };
  for (const Case& k : cases) {
    // Fresh nodes are made for each case at the same places. Curves are connected through nodes,
    // not coordinates, so those of earlier cases do not interfere.
    NODE* n1 = node_at(0, 0);
    NODE* n2 = node_at(1, 0);
    NODE* n3 = node_at(2, 0);
    CURVE* c1 = curve_through(n1, n2, {});
    CURVE* c2 = curve_through(n2, n3, {});
    wave_type(c1->hs) = FIRST_PHYSICS_WAVE_TYPE;
    wave_type(c2->hs) = k.wave2;
    CURVE* p = NULL;
    if (k.extra_passive) {
      p = curve_through(n2, node_at(1, 1), {});
      wave_type(p->hs) = PASSIVE_BOUNDARY;
    }
    // Passed by address and therefore reset before each call, so that a type left by one walk
    // cannot steer the next.
    int n_type = UNKNOWN_HSBDRY_TYPE;
    NODE* next = NULL;
    EXPECT_EQ(next_curve_of_gen_curve(c1, POSITIVE_ORIENTATION, &n_type, &next), k.continues ? c2 : nullptr);
    // The node reached is reported even when no curve continues from it.
    EXPECT_EQ(next, n2);
    EXPECT_EQ(opp_node_of_gen_curve(c1, POSITIVE_ORIENTATION), k.continues ? n3 : n2);
    n_type = UNKNOWN_HSBDRY_TYPE;
    EXPECT_EQ(next_curve_of_gen_curve(NULL, POSITIVE_ORIENTATION, &n_type, &next), nullptr);
  }
}

}  // namespace
