// A propagated curve against a circle about a node, and the first crossing of two oriented curves:
// where each search finds its crossing, what it reports, and that the new curves' bonds are put back
// on every exit.
#include <cmath>
#include <string>
#include <vector>

#include "front_motion_support.h"

namespace {

BOND* circle_bond_at(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->first : oc->curve->last;
}

BOND* circle_bond_at_opp(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->last : oc->curve->first;
}

// The square [-5, 5]^2 of unit cells; the old interface holds the curves the test makes and the new
// one is its copy (with the correspondence recorded).
class CircleCrossTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    front_test::motion = front_test::Motion{};
    old_ = front_interface(2, 0);
    set_computational_grid(old_, &g_.grid);
    front_.interf = old_;
    front_.point_propagate = front_test::translate;
  }
  void TearDown() override {
    free_rp_list(&rp_);
    FrontIntfcTest::TearDown();
  }
  CURVE* curve(std::pair<double, double> a, std::pair<double, double> b,
               const std::vector<std::pair<double, double>>& interior, std::pair<double, double> v = {0, 0}) {
    set_current_interface(old_);
    CURVE* c = curve_through(node_at(a.first, a.second), node_at(b.first, b.second), interior, 1, 2);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    front_test::motion.per_curve[c->hs] = v;
    return c;
  }
  void copy() {
    set_add_to_correspond_list(YES);
    new_ = copy_interface(old_);
    ASSERT_NE(new_, nullptr);
    for (NODE** n = new_->nodes; n && *n; ++n) propagation_status(*n) = UNPROPAGATED_NODE;
  }
  CURVE* new_of(CURVE* oldc) {
    int k = 0;
    while (old_->curves[k] != oldc) ++k;
    return new_->curves[k];
  }
  // Every bond of the new interface ends at the points of its neighbours and nodes, with its length.
  void expect_curves_whole() {
    for (CURVE** c = new_->curves; c && *c; ++c) {
      EXPECT_EQ((*c)->first->start, (*c)->start->posn);
      EXPECT_EQ((*c)->last->end, (*c)->end->posn);
      for (BOND* b = (*c)->first; b != NULL; b = b->next) {
        if (b->next != NULL) {
          EXPECT_EQ(b->end, b->next->start);
        }
        EXPECT_DOUBLE_EQ(b->length, separation(b->start, b->end, 2));
      }
    }
  }
  int circle(O_CURVE* oldc, O_CURVE* newc, double cx, double cy, double radius,
             NODE_FLAG flag = NODE_FLAG{}) {
    double c[2] = {cx, cy};
    set_current_interface(new_);
    POINT* centre = Point(c);
    pc_ = Point(NULL);
    return crossing_of_a_propagated_curve_and_circle(oldc, newc, centre, pc_, &b_, &s_, radius, 1.0, &front_,
                                                     NULL, &rp_, &dt_frac_, flag);
  }

  front_test::GridFront g_{2, 1.0, 5.0};
  Front& front_ = g_.front;
  INTERFACE* old_ = nullptr;
  INTERFACE* new_ = nullptr;
  RPROBLEM* rp_ = nullptr;
  double dt_frac_ = 1.0;
  POINT* pc_ = nullptr;
  BOND* b_ = nullptr;
  double s_ = -1.0;
};

// The curve (0, 0) -> (4, 0) through (1, 0), (2, 0), (3, 0), taken from either end.
struct CircleEndCase {
  int orient;
  double node_x;
};

TEST_F(CircleCrossTest, ACircleFindsItsCrossingOrLeavesADegenerateNodeInPlace) {
  for (CircleEndCase e :
       {CircleEndCase{POSITIVE_ORIENTATION, 0.0}, CircleEndCase{NEGATIVE_ORIENTATION, 4.0}}) {
    SCOPED_TRACE(e.orient);
    CURVE* c = curve({0, 0}, {4, 0}, {{1, 0}, {2, 0}, {3, 0}});
    copy();
    O_CURVE oldc{c, e.orient, NULL, NULL}, newc{new_of(c), e.orient, NULL, NULL};

    // A circle of 2.5 about the node meets the bond between 2 and 3 of the new curve half-way.
    EXPECT_EQ(circle(&oldc, &newc, e.node_x, 0.0, 2.5), GOOD_NODE);
    EXPECT_NEAR(Coords(pc_)[0], (e.node_x == 0.0) ? 2.5 : 1.5, 1e-12);
    EXPECT_NEAR(Coords(pc_)[1], 0.0, 1e-12);
    EXPECT_NEAR(s_, 0.5, 1e-12);
    EXPECT_TRUE(b_ == newc.curve->first->next->next || b_ == newc.curve->first->next)
        << "a bond of the new curve";
    EXPECT_NEAR(std::fabs(Coords(b_->start)[0] + Coords(b_->end)[0] - 2 * Coords(pc_)[0]), 0.0, 1e-12);
    expect_curves_whole();

    // A circle of 0.004 spacings far from the curve crosses nothing: the node stays, the bond at the
    // node is reported at its node end.
    EXPECT_EQ(circle(&oldc, &newc, 2.0, 3.0, 0.004), GOOD_NODE);
    EXPECT_EQ(Coords(pc_)[0], e.node_x);
    EXPECT_EQ(Coords(pc_)[1], 0.0);
    EXPECT_EQ(b_, circle_bond_at(&newc));
    EXPECT_EQ(s_, (e.orient == POSITIVE_ORIENTATION) ? 0.0 : 1.0);
    EXPECT_EQ(rp_, nullptr);
    expect_curves_whole();
    reset_front_intfc_for_tests();
    SetUp();
  }
}

TEST_F(CircleCrossTest, ACrossingAtTheFarEndGoesToTheClassification) {
  CURVE* c = curve({0, 0}, {4, 0}, {{1, 0}, {2, 0}, {3, 0}});
  copy();
  O_CURVE oldc{c, POSITIVE_ORIENTATION, NULL, NULL}, newc{new_of(c), POSITIVE_ORIENTATION, NULL, NULL};
  // Radius 3.999: the only crossing lies at parameter 0.999 of the last bond, past the end-of-curve
  // parameter.
  const int status = circle(&oldc, &newc, 0.0, 0.0, 3.999);
  EXPECT_NE(status, GOOD_NODE);
  EXPECT_TRUE(status == NO_CROSS_NODE || status == ERROR_NODE || status == CROSS_NODE_NODE ||
              status == PSEUDOCROSS_NODE_NODE)
      << node_status_as_string(status);
  // The cross statuses give the node the velocity at which the circle reaches the curve.
  if (status == CROSS_NODE_NODE || status == PSEUDOCROSS_NODE_NODE) {
    EXPECT_EQ(propagation_status(newc.curve->start), VEL_COMPUTED_NODE);
  }
  expect_curves_whole();
}

TEST_F(CircleCrossTest, APresetNodeVelocityPlacesTheCrossing) {
  CURVE* c = curve({0, 0}, {4, 0}, {{2, 0}});
  copy();
  O_CURVE oldc{c, POSITIVE_ORIENTATION, NULL, NULL}, newc{new_of(c), POSITIVE_ORIENTATION, NULL, NULL};
  Node_vel(newc.curve->start)[0] = 0.25;
  Node_vel(newc.curve->start)[1] = -0.5;
  NODE_FLAG flag{};
  flag.node_velocity_preset = 1;
  EXPECT_EQ(circle(&oldc, &newc, 0.0, 0.0, 1.0, flag), GOOD_NODE);
  EXPECT_DOUBLE_EQ(Coords(pc_)[0], 0.25);
  EXPECT_DOUBLE_EQ(Coords(pc_)[1], -0.5);
  EXPECT_EQ(b_, circle_bond_at_opp(&newc));
  EXPECT_EQ(s_, 1.0);
  expect_curves_whole();
}

// ---------------------------------------------------------------------------------------------
// Intersection of two o-curves

class IntersectionTest : public CircleCrossTest {
 protected:
  int intersect(O_CURVE* new1, O_CURVE* old1, O_CURVE* new2, O_CURVE* old2, NODE_FLAG flag = NODE_FLAG{}) {
    set_current_interface(new_);
    return intersection_of_two_o_curves(new1, old1, new2, old2, &b1_, &b2_, 1.0, &p_, &s1_, &s2_, &front_,
                                        NULL, flag);
  }
  POINT* p_ = nullptr;
  BOND *b1_ = nullptr, *b2_ = nullptr;
  double s1_ = -1.0, s2_ = -1.0;
};

TEST_F(IntersectionTest, ACurveAgainstItselfInOneOrientationChangesNothing) {
  CURVE* c = curve({0, 0}, {4, 0}, {{2, 1}, {2, -1}, {1, 0}});  // crosses itself
  copy();
  O_CURVE oc{new_of(c), POSITIVE_ORIENTATION, NULL, NULL};
  BOND* sentinel = new_of(c)->first;
  b1_ = b2_ = sentinel;
  EXPECT_EQ(intersect(&oc, NULL, &oc, NULL), NO);
  EXPECT_EQ(b1_, sentinel);
  EXPECT_EQ(b2_, sentinel);
  EXPECT_EQ(p_, nullptr);
  EXPECT_EQ(front_test::motion.calls, 0);
  expect_curves_whole();
}

TEST_F(IntersectionTest, CurvesMeetingOnlyAtTheirCommonNodeDoNotCross) {
  set_current_interface(old_);
  NODE* n = node_at(0, 0);
  CURVE* c1 = curve_through(n, node_at(0, 4), {{0, 2}});
  CURVE* c2 = curve_through(n, node_at(4, 0), {{2, 0}});
  copy();
  O_CURVE o1{new_of(c1), POSITIVE_ORIENTATION, NULL, NULL}, o2{new_of(c2), POSITIVE_ORIENTATION, NULL, NULL};
  EXPECT_EQ(intersect(&o1, NULL, &o2, NULL), NO);
  EXPECT_EQ(front_test::motion.calls, 0);  // nothing propagated without old curves
  expect_curves_whole();
}

TEST_F(IntersectionTest, TheFirstCrossingIsANewPointOnBothBonds) {
  CURVE* c1 = curve({0, 0}, {4, 4}, {{2, 2}});
  CURVE* c2 = curve({0, 3}, {3, 0}, {{1, 2}});
  copy();
  O_CURVE o1{new_of(c1), POSITIVE_ORIENTATION, NULL, NULL}, o2{new_of(c2), POSITIVE_ORIENTATION, NULL, NULL};
  ASSERT_EQ(intersect(&o1, NULL, &o2, NULL), YES);
  EXPECT_NEAR(Coords(p_)[0], 1.5, 1e-12);
  EXPECT_NEAR(Coords(p_)[1], 1.5, 1e-12);
  EXPECT_EQ(b1_, o1.curve->first);
  EXPECT_EQ(b2_, o2.curve->last);
  EXPECT_NEAR(s1_, 0.75, 1e-12);
  EXPECT_NEAR(s2_, 0.25, 1e-12);
  POINT* first = p_;
  ASSERT_EQ(intersect(&o1, NULL, &o2, NULL), YES);
  EXPECT_NE(p_, first);  // each answer is a point of its own
  expect_curves_whole();
}

// c1 runs along y = 0; c2 starts above it at (2, 1) and goes up. Propagating c2's node end down by 2
// makes its first bond reach across c1; with the node ends kept nothing crosses.
TEST_F(IntersectionTest, PropagatedNodeEndsAreSearchedAndPutBack) {
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    CURVE* c1 = curve({0, 0}, {4, 0}, {{1, 0}});
    CURVE* c2 = curve({2, 1}, {2, 3}, {{2, 2}}, {0, -2});
    copy();
    O_CURVE n1{new_of(c1), POSITIVE_ORIENTATION, NULL, NULL},
        n2{new_of(c2), POSITIVE_ORIENTATION, NULL, NULL};
    O_CURVE o1{c1, POSITIVE_ORIENTATION, NULL, NULL}, o2{c2, POSITIVE_ORIENTATION, NULL, NULL};
    NODE_FLAG flag{};
    flag.keep_new_node_ends = keep;
    const int answer = intersect(&n1, &o1, &n2, &o2, flag);
    if (keep) {
      EXPECT_EQ(answer, NO);
    } else {
      ASSERT_EQ(answer, YES);
      EXPECT_NEAR(Coords(p_)[0], 2.0, 1e-12);
      EXPECT_NEAR(Coords(p_)[1], 0.0, 1e-12);
      EXPECT_EQ(b1_, n1.curve->last);
      EXPECT_EQ(b2_, n2.curve->first);
      EXPECT_NEAR(s1_, 1.0 / 3.0, 1e-12);
    }
    // Node ends back at their nodes, opposite ends back at theirs; the nodes themselves never moved.
    expect_curves_whole();
    EXPECT_EQ(Coords(n2.curve->start->posn)[1], 1.0);
    EXPECT_EQ(Coords(n2.curve->end->posn)[1], 3.0);
    reset_front_intfc_for_tests();
    SetUp();
  }
}

struct SecantCase {
  const char* label;
  int single, both;
  std::pair<double, double> c2a, c2b;  // c2's node and far end
  int answer;
  double x, y;
};

void PrintTo(const SecantCase& c, std::ostream* os) {
  *os << c.label;
}

class SecantTest : public IntersectionTest, public ::testing::WithParamInterface<SecantCase> {};

// c1 is the short bond (0, 0) -> (1, 0) taken from (1, 0); c2 a curve that the curves themselves never
// reach. Both secants extended meet within a spacing of the midpoint of the two nodes.
TEST_P(SecantTest, SecantsAreExtendedOnlyWhenAsked) {
  const SecantCase& sc = GetParam();
  CURVE* c1 = curve({0, 0}, {1, 0}, {});
  CURVE* c2 = curve(sc.c2a, sc.c2b, {});
  copy();
  O_CURVE o1{new_of(c1), NEGATIVE_ORIENTATION, NULL, NULL}, o2{new_of(c2), POSITIVE_ORIENTATION, NULL, NULL};
  NODE_FLAG flag{};
  flag.extend_secant_to_cross = sc.single;
  flag.extend_both_secants_to_cross = sc.both;
  ASSERT_EQ(intersect(&o1, NULL, &o2, NULL, flag), sc.answer);
  if (sc.answer == YES) {
    EXPECT_NEAR(Coords(p_)[0], sc.x, 1e-9);
    EXPECT_NEAR(Coords(p_)[1], sc.y, 1e-9);
    EXPECT_EQ(b1_, o1.curve->last);
  }
  expect_curves_whole();
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SecantTest,
    ::testing::Values(SecantCase{"none", 0, 0, {3, -1}, {3, 1}, NO, 0, 0},
                      SecantCase{"single", 1, 0, {3, -1}, {3, 1}, YES, 3, 0},
                      SecantCase{"both_without_single", 0, 1, {2, 1}, {2, 2}, YES, 2, 0},
                      SecantCase{"single_needs_a_bond_on_the_line", 1, 0, {3, 2}, {3, 3}, NO, 0, 0}),
    [](const ::testing::TestParamInfo<SecantCase>& info) { return std::string(info.param.label); });

}  // namespace
