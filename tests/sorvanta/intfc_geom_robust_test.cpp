// Robust bond crossings: the crossing table with free and linked ends, collinear and tiny bonds,
// extensions beyond an end, the circle test, the quadratic-root table and the turning tests.
#include <gmock/gmock.h>

#include <cmath>

#include "intfc_test_support.h"

namespace {

// Fixture for crossing tests on a grid from -10 to 10 with 20 cells per axis, so the spacing is 1.
// Calls that find a crossing write its position into the shared point p_, so a test has to read it
// before the next call.
class RobustCrossing : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    make_interface(2);
    double L[2] = {-10, -10}, U[2] = {10, 10};
    int gmax[2] = {20, 20};
    set_rect_grid(L, U, L, U, nullptr, nullptr, gmax, 2, &Remap, &grid_);
    double o[2] = {0, 0};
    p_ = Point(o);
  }
  // The bond of a fresh curve from (x0, y0) to (x1, y1); `before` and `after` give it linked
  // neighbours, so that its ends are not free.
  static BOND* bond(double x0, double y0, double x1, double y1, bool before = false, bool after = false) {
    // The wanted bond is the middle one of three: a unit step leads in from the left and another
    // leads out to the right. Clearing prev or next on that bond alone makes the end look free,
    // while the curve and the neighbours keep their own pointers.
    std::vector<std::pair<double, double>> interior = {{x0, y0}, {x1, y1}};
    CURVE* c = curve_through(node_at(x0 - 1, y0), node_at(x1 + 1, y1), interior);
    BOND* b = c->first->next;
    if (!before) b->prev = nullptr;
    if (!after) b->next = nullptr;
    return b;
  }
  RECT_GRID grid_;
  POINT* p_;
};

// The results are the positions t1 and t2 along each bond, from 0 at its start to 1 at its end. A
// free end tolerates a slight miss and the position is then clamped: a crossing at 1 + 1e-6 gives
// t1 = 1, but 1.001 is too far. A linked end gives no such allowance. In each row the second bond
// is linked.
TEST_F(RobustCrossing, CrossingTable) {
  struct Case {
    const char* name;
    double b1[4];
    bool linked1;
    double b2[4];
    int expected;
    double t1, t2;
  } cases[] = {
      {"midpoints", {0, 0, 2, 0}, true, {1, -1, 1, 1}, YES, 0.5, 0.5},
      {"at a linked end", {0, 0, 1, 0}, true, {1, -1, 1, 1}, YES, 1.0, 0.5},
      {"beyond a linked end", {0, 0, 1, 0}, true, {1 + 1e-6, -1, 1 + 1e-6, 1}, NO, 0, 0},
      {"beyond a free end", {0, 0, 1, 0}, false, {1 + 1e-6, -1, 1 + 1e-6, 1}, YES, 1.0, 0.5},
      {"far beyond a free end", {0, 0, 1, 0}, false, {1.001, -1, 1.001, 1}, NO, 0, 0},
      {"parallel apart", {0, 0, 1, 0}, true, {0, 1, 1, 1}, NO, 0, 0},
      {"collinear, first longer", {0, 0, 1, 0}, true, {0.25, 0, 0.75, 0}, YES, 0.25, 0.0},
      {"collinear, equal lengths", {0, 0, 1, 0}, true, {0.5, 0, 1.5, 0}, YES, 1.0, 0.5},
      {"collinear, disjoint", {0, 0, 1, 0}, true, {2, 0, 3, 0}, NO, 0, 0},
      {"tiny, coincident starts", {0, 0, 1e-6, 0}, false, {0, 0, 0, 1e-6}, YES, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BOND* b1 = bond(c.b1[0], c.b1[1], c.b1[2], c.b1[3], c.linked1, c.linked1);
    BOND* b2 = bond(c.b2[0], c.b2[1], c.b2[2], c.b2[3], true, true);
    double t1 = -1, t2 = -1;
    ASSERT_EQ(robust_cross_bonds(b1, 1, b2, 1, &t1, &t2, &grid_, p_), c.expected);
    // The positions are compared for a crossing alone; the zeros in the NO rows are placeholders.
    if (c.expected == YES) {
      EXPECT_NEAR(t1, c.t1, 1e-12);
      EXPECT_NEAR(t2, c.t2, 1e-12);
    }
  }
  // Equal lengths project on the second bond, whichever it is.
  BOND* b1 = bond(0, 0, 1, 0, true, true);
  BOND* b2 = bond(0.5, 0, 1.5, 0, true, true);
  double t1, t2;
  ASSERT_EQ(robust_cross_bonds(b2, 1, b1, 1, &t1, &t2, &grid_, p_), YES);
  EXPECT_DOUBLE_EQ(t1, 0.0);
  EXPECT_DOUBLE_EQ(t2, 0.5);
}

// The bonds meet exactly at (1, 0), so the same point has to come out whichever flags are set,
// also when neither is.
TEST_F(RobustCrossing, CrossingPointFollowsTheFlags) {
  BOND* b1 = bond(0, 0, 2, 0, true, true);
  BOND* b2 = bond(1, -1, 1, 1, true, true);
  struct Case {
    int on1, on2;
  } flags[] = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
  for (const Case& f : flags) {
    double t1, t2;
    ASSERT_EQ(robust_cross_bonds(b1, f.on1, b2, f.on2, &t1, &t2, &grid_, p_), YES);
    EXPECT_DOUBLE_EQ(Coords(p_)[0], 1.0);
    EXPECT_DOUBLE_EQ(Coords(p_)[1], 0.0);
  }
}

// Negative orientation extends the bond past its end and positive past its start. The position on
// the extended bond stays clamped to 1 or 0, so how far out the crossing lies is seen in p_, here
// x = 3 or x = -3.
TEST_F(RobustCrossing, ExtendingABondBeyondAnEnd) {
  BOND* b1 = bond(0, 0, 1, 0);
  BOND* ahead = bond(3, -1, 3, 1, true, true);
  // This bond cuts b1 itself at x = 0.5. The call is meant for crossings beyond the end, so it
  // answers NO.
  BOND* on_itself = bond(0.5, -1, 0.5, 1, true, true);
  BOND* behind = bond(-3, -1, -3, 1, true, true);
  double t1, t2;
  EXPECT_EQ(robust_extend_bond_to_cross_bond(b1, NEGATIVE_ORIENTATION, ahead, &t1, &t2, p_, grid_.h, 2), YES);
  EXPECT_EQ(t1, 1.0);
  EXPECT_DOUBLE_EQ(t2, 0.5);
  EXPECT_DOUBLE_EQ(Coords(p_)[0], 3.0);
  EXPECT_EQ(robust_extend_bond_to_cross_bond(b1, NEGATIVE_ORIENTATION, on_itself, &t1, &t2, p_, grid_.h, 2),
            NO);
  EXPECT_EQ(robust_extend_bond_to_cross_bond(b1, NEGATIVE_ORIENTATION, behind, &t1, &t2, p_, grid_.h, 2), NO);
  EXPECT_EQ(robust_extend_bond_to_cross_bond(b1, POSITIVE_ORIENTATION, behind, &t1, &t2, p_, grid_.h, 2),
            YES);
  EXPECT_EQ(t1, 0.0);
  EXPECT_DOUBLE_EQ(Coords(p_)[0], -3.0);
  EXPECT_EQ(robust_extend_bond_to_cross_bond(nullptr, NEGATIVE_ORIENTATION, ahead, &t1, &t2, p_, grid_.h, 2),
            NO);

  // Here both bonds are extended: b1 to the right past its end and b2 downwards past its start,
  // meeting at (3, 0). The old point lies 0.2 away from there, which is near enough to accept.
  double old[2] = {3, 0.2};
  POINT* oldp = Point(old);
  BOND* b2 = bond(3, 1, 3, 2);
  EXPECT_EQ(robust_extend_bonds_to_cross(b1, NEGATIVE_ORIENTATION, 1, b2, POSITIVE_ORIENTATION, 1, oldp, &t1,
                                         &t2, p_, &grid_),
            YES);
  EXPECT_DOUBLE_EQ(Coords(p_)[0], 3.0);
  EXPECT_DOUBLE_EQ(Coords(p_)[1], 0.0);
  EXPECT_DOUBLE_EQ(t1, 1.0);
  EXPECT_DOUBLE_EQ(t2, 0.0);
  // Moving the old point to x = 8 puts it five cells from the same crossing, which is then
  // refused.
  Coords(oldp)[0] = 8;
  EXPECT_EQ(robust_extend_bonds_to_cross(b1, NEGATIVE_ORIENTATION, 1, b2, POSITIVE_ORIENTATION, 1, oldp, &t1,
                                         &t2, p_, &grid_),
            NO);
}

TEST_F(RobustCrossing, CircleAndQuadraticRoots) {
  BOND* b = bond(0, 0, 1, 0);
  double t;
  // The third argument is the squared radius: 0.25 means a radius of 0.5 about the bond's end, so
  // the circle cuts the bond halfway.
  EXPECT_EQ(robust_cross_bond_circle(b, b->end, 0.25, &t, p_), YES);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(Coords(p_)[0], 0.5);
  // A radius of 0.3 about (0.5, 0.1) cuts the bond twice, near x = 0.22 and x = 0.78. With two
  // candidates there is no single answer, so the result is NO, just as for the distant circle that
  // misses.
  double c[2] = {0.5, 0.1};
  EXPECT_EQ(robust_cross_bond_circle(b, Point(c), 0.09, &t, p_), NO);
  double far[2] = {5, 5};
  EXPECT_EQ(robust_cross_bond_circle(b, Point(far), 0.09, &t, p_), NO);

  // The return value counts the distinct roots inside the interval, except that 3 means all
  // coefficients vanish and every x is a root. A single root is stored in both slots, and the
  // interval may be given in either order.
  struct Case {
    double A, B, C, x0, x1;
    int n;
    double r0, r1;
  } cases[] = {
      {1, -1, 0.1875, 0, 1, 2, 0.25, 0.75},  // two roots inside
      {1, -1, 0.1875, 1, 0, 2, 0.25, 0.75},  // reversed interval
      {0, 0, 0, 0, 1, 3, 0, 0},              // degenerate
      {1, -2, 0.75, 0, 1, 1, 0.5, 0.5},      // one root inside, one outside
      {0, 2, -1, 0, 1, 1, 0.5, 0.5},         // linear
      {1, -1, 0.25, 0, 1, 1, 0.5, 0.5},      // double root
      {1, 0, 1, 0, 1, 0, 0, 0},              // no real root
      {1, -5, 6, 0, 1, 0, 0, 0},             // roots 2 and 3 outside
  };
  for (const Case& q : cases) {
    double root[2] = {-9, -9};
    int n = robust_quad_roots_in_interval(root, q.A, q.B, q.C, q.x0, q.x1, 1e-10);
    EXPECT_EQ(n, q.n) << q.A << " " << q.B << " " << q.C;
    if (n == 1 || n == 2) {
      EXPECT_NEAR(root[0], q.r0, 1e-6);
      EXPECT_NEAR(root[1], q.r1, 1e-6);
    }
  }
}

TEST_F(RobustCrossing, TurningAtNodes) {
  NODE* n = node_at(0, 0);
  CURVE* east = curve_through(n, node_at(1, 0), {});
  CURVE* north = curve_through(n, node_at(0, 1), {});
  CURVE* into = curve_through(node_at(-1, 0), n, {});
  O_CURVE oe = {east, POSITIVE_ORIENTATION, nullptr, nullptr},
          on = {north, POSITIVE_ORIENTATION, nullptr, nullptr};
  // Negative orientation makes this curve leave the node backwards, towards the west, and from
  // west to north is a clockwise turn.
  O_CURVE oi = {into, NEGATIVE_ORIENTATION, nullptr, nullptr};
  EXPECT_EQ(c1_to_c2_direction(&oe, &on), COUNTER_CLOCK);
  EXPECT_EQ(c1_to_c2_direction(&on, &oe), CLOCKWISE);
  EXPECT_EQ(c1_to_c2_direction(&oi, &on), CLOCKWISE);
  EXPECT_EQ(cross_sign(east->first, north->first), 1);
  // Parallel bonds have a zero cross product, which is reported as -1; a caller cannot read -1 as
  // a strict right turn.
  EXPECT_EQ(cross_sign(east->first, east->first), -1);
  double cosa, sina;
  // The angle is the turn from the first bond's direction to the second's: going straight on gives
  // cosine 1 and sine 0, and a left turn gives sine 1.
  big_angle(into->last, into, east->first, east, &cosa, &sina, &grid_);
  EXPECT_DOUBLE_EQ(cosa, 1.0);
  EXPECT_DOUBLE_EQ(sina, 0.0);
  big_angle(into->last, into, north->first, north, &cosa, &sina, &grid_);
  EXPECT_NEAR(sina, 1.0, 1e-15);
  // With no second bond, the mirror image of the first takes its place. This one runs along the
  // edge y = 10, so it is its own image; the path turns straight back and the cosine is -1.
  CURVE* wall = curve_through(node_at(-1, 10), node_at(0, 10), {});
  big_angle(wall->last, wall, nullptr, nullptr, &cosa, &sina, &grid_);  // mirrored across y = 10
  EXPECT_DOUBLE_EQ(cosa, -1.0);
  EXPECT_DEATH(big_angle(nullptr, nullptr, nullptr, nullptr, &cosa, &sina, &grid_),
               "ERROR in big_angle\\(\\), null bonds");

  // The four bonds cover x from -1 to 3 in unit steps, and the probe at x = 1.5 hits the third.
  // The search stays between the two bonds given, so ending it at the second bond, which stops at
  // x = 1, finds nothing.
  CURVE* zigzag = curve_through(node_at(-1, 0.5), node_at(3, 0.5), {{0, 0.5}, {1, 0.5}, {2, 0.5}});
  BOND* probe = bond(1.5, -1, 1.5, 1, true, true);
  O_CURVE oz = {zigzag, POSITIVE_ORIENTATION, nullptr, nullptr};
  BOND* hit = nullptr;
  EXPECT_EQ(intersect_bond_with_curve_segment(probe, zigzag->first, zigzag->last, &oz, &hit, p_, &grid_),
            YES);
  EXPECT_EQ(hit, zigzag->first->next->next);
  EXPECT_EQ(
      intersect_bond_with_curve_segment(probe, zigzag->first, zigzag->first->next, &oz, &hit, p_, &grid_),
      NO);
}

}  // namespace
