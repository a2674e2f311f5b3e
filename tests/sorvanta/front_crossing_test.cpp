// The crossing of two propagated curves at their shared node: where the crossing is searched and
// reported, how it is classified, the velocity given to the new node, the states left at the curve
// ends, and the opposite-node bonds put back on every path.
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "front_motion_support.h"
#include "front_test_support.h"

namespace {

using front_test::motion;
using front_test::Motion;
using front_test::translate;

BOND* bond_at_opp(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->last : oc->curve->first;
}

BOND* bond_at(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->first : oc->curve->last;
}

// The square [-5, 5]^2 of cells of side 1. Two curves leave the node n = (0, 0): c1 upwards to (0, 4)
// through (0, 2), c2 to the right to (4, 0) through (2, 0); the new interface is a copy whose interior
// points the test moves with each curve's velocity, as the curve propagation would have.
class CrossingSearchTest : public FrontIntfcTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    motion = Motion{};
    sizest_ = GetParam();
    old_ = front_interface(2, sizest_);
    set_computational_grid(old_, &g_.grid);
    front_.interf = old_;
    front_.sizest = sizest_;
    front_.point_propagate = translate;
  }
  void TearDown() override {
    free_rp_list(&rp_);
    FrontIntfcTest::TearDown();
  }

  CURVE* curve(NODE* a, NODE* b, const std::vector<std::pair<double, double>>& interior, int wave,
               std::pair<double, double> v, double tag) {
    CURVE* c = curve_through(a, b, interior, 1, 2);
    wave_type(c->hs) = wave;
    motion.per_curve[c->hs] = v;
    motion.tag[c->hs] = tag;
    return c;
  }
  // The two curves of the fixture with velocities v1, v2; c2 is a boundary curve.
  void two_curves(std::pair<double, double> v1, std::pair<double, double> v2) {
    n_ = node_at(0, 0);
    c1_ = curve(n_, node_at(0, 4), {{0, 2}}, FIRST_PHYSICS_WAVE_TYPE, v1, 1);
    c2_ = curve(n_, node_at(4, 0), {{2, 0}}, NEUMANN_BOUNDARY, v2, 2);
  }
  void copy(double dt) {
    set_add_to_correspond_list(YES);
    new_ = copy_interface(old_);
    ASSERT_NE(new_, nullptr);
    for (NODE** n = new_->nodes; n && *n; ++n) propagation_status(*n) = UNPROPAGATED_NODE;
    for (size_t k = 0; old_->curves[k] != NULL; ++k) {
      CURVE *oldc = old_->curves[k], *newc = new_->curves[k];
      auto v = motion.per_curve[oldc->hs];
      for (BOND* b = newc->first; b != newc->last; b = b->next) {
        Coords(b->end)[0] += dt * v.first;
        Coords(b->end)[1] += dt * v.second;
      }
      for (BOND* b = newc->first; b != NULL; b = b->next) set_bond_length(b, 2);
    }
    old1_ = {c1_, POSITIVE_ORIENTATION, NULL, NULL};
    old2_ = {c2_, POSITIVE_ORIENTATION, NULL, NULL};
    new1_ = {new_of(c1_), POSITIVE_ORIENTATION, NULL, NULL};
    new2_ = {new_of(c2_), POSITIVE_ORIENTATION, NULL, NULL};
  }
  CURVE* new_of(CURVE* oldc) {
    int k = 0;
    while (old_->curves[k] != oldc) ++k;
    return new_->curves[k];
  }
  NODE* new_node(NODE* oldn) {
    int k = 0;
    while (old_->nodes[k] != oldn) ++k;
    return new_->nodes[k];
  }
  int cross(double dt, NODE_FLAG flag = NODE_FLAG{}) {
    pc_ = Point(NULL);
    return crossing_of_two_propagated_curves(&old1_, &new1_, &old2_, &new2_, pc_, &b1_, &b2_, &s1_, &s2_,
                                             &front_, NULL, &rp_, dt, &dt_frac_, flag);
  }
  // The bonds at the opposite nodes end at those nodes again, with their lengths.
  void expect_opp_bonds_restored() {
    for (O_CURVE* oc : {&new1_, &new2_}) {
      BOND* b = bond_at_opp(oc);
      NODE* opp = (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->end : oc->curve->start;
      EXPECT_EQ((oc->orient == POSITIVE_ORIENTATION) ? b->end : b->start, opp->posn);
      EXPECT_DOUBLE_EQ(b->length, separation(b->start, b->end, 2));
    }
  }

  size_t sizest_ = 0;
  INTERFACE* old_ = nullptr;
  INTERFACE* new_ = nullptr;
  front_test::GridFront g_{2, 1.0, 5.0};
  Front& front_ = g_.front;
  RPROBLEM* rp_ = nullptr;
  double dt_frac_ = 1.0;
  NODE* n_ = nullptr;
  CURVE *c1_ = nullptr, *c2_ = nullptr;
  O_CURVE old1_{}, old2_{}, new1_{}, new2_{};
  POINT* pc_ = nullptr;
  BOND *b1_ = nullptr, *b2_ = nullptr;
  double s1_ = -1, s2_ = -1;
};

}  // namespace

// c1 moves right and c2 up by half a cell: their propagated first bonds cross at (0.5, 0.5), a quarter
// along each virtual bond.
TEST_P(CrossingSearchTest, CrossingOnTheVirtualBondsIsReportedOnTheRealBonds) {
  two_curves({1, 0}, {0, 1});
  copy(0.5);
  NODE* newn = new_node(n_);
  EXPECT_EQ(cross(0.5), GOOD_NODE);
  EXPECT_DOUBLE_EQ(Coords(pc_)[0], 0.5);
  EXPECT_DOUBLE_EQ(Coords(pc_)[1], 0.5);
  EXPECT_EQ(b1_, new1_.curve->first);
  EXPECT_EQ(b2_, new2_.curve->first);
  EXPECT_DOUBLE_EQ(s1_, 0.25);
  EXPECT_DOUBLE_EQ(s2_, 0.25);
  EXPECT_DOUBLE_EQ(Node_vel(newn)[0], 1.0);  // (pc - old position) / dt
  EXPECT_DOUBLE_EQ(Node_vel(newn)[1], 1.0);
  EXPECT_DOUBLE_EQ(dt_frac_, 1.0);
  EXPECT_EQ(rp_, nullptr);
  // The curves still run through the node's unmoved position.
  EXPECT_EQ(new1_.curve->first->start, newn->posn);
  EXPECT_EQ(Coords(newn->posn)[0], 0);
  expect_opp_bonds_restored();
  EXPECT_EQ(motion.calls, 4);  // both node ends and both opposite ends
  if (sizest_ > 0) {
    EXPECT_EQ(values(left_start_state(new1_.curve))[0], 1);
    EXPECT_EQ(values(right_start_state(new2_.curve))[1], 20);
    EXPECT_EQ(values(left_end_state(new2_.curve))[0], 2);  // from the propagated opposite end
  }
}

// An already propagated node is taken where it is with a propagation velocity of 0: the crossing at the
// node itself is a small displacement, whose velocity comes from the propagation velocities.
TEST_P(CrossingSearchTest, PropagatedNodeIsTakenAsIsWithZeroVelocity) {
  for (bool propagated : {false, true}) {
    // Each curve slides towards the node and moves off its line a little: normal parts 0.3 and 0.2.
    two_curves({0.3, -1}, {-1, 0.2});
    copy(0.01);
    NODE* newn = new_node(n_);
    if (propagated) propagation_status(newn) = PROPAGATED_NODE;
    if (sizest_ > 0) {
      fill_state(left_start_state(new1_.curve), {7, 7});
      fill_state(right_start_state(new1_.curve), {8, 8});
    }
    EXPECT_EQ(cross(0.01), GOOD_NODE) << propagated;
    EXPECT_NEAR(Node_vel(newn)[0], propagated ? 0.0 : 0.3, 1e-12) << propagated;
    EXPECT_NEAR(Node_vel(newn)[1], propagated ? 0.0 : 0.2, 1e-12) << propagated;
    EXPECT_EQ(motion.calls, propagated ? 2 : 4) << propagated;
    if (propagated && sizest_ > 0) {
      // The new curve's own node states stay.
      EXPECT_EQ(values(left_start_state(new1_.curve))[0], 7);
      EXPECT_EQ(values(right_start_state(new1_.curve))[0], 8);
    }
    expect_opp_bonds_restored();
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// The new c1 runs the other way: the propagated points' sides are exchanged before they reach its ends,
// and the search walks it backwards.
TEST_P(CrossingSearchTest, OppositeOrientationsExchangeTheStates) {
  for (bool inverted : {false, true}) {
    two_curves({1, 0}, {0, 1});
    copy(0.5);
    if (inverted) {
      invert_curve(new1_.curve);
      new1_.orient = NEGATIVE_ORIENTATION;
    }
    EXPECT_EQ(cross(0.5), GOOD_NODE) << inverted;
    EXPECT_DOUBLE_EQ(Coords(pc_)[0], 0.5);
    EXPECT_DOUBLE_EQ(Coords(pc_)[1], 0.5);
    EXPECT_EQ(b1_, bond_at(&new1_)) << inverted;
    EXPECT_DOUBLE_EQ(s1_, inverted ? 0.75 : 0.25);
    expect_opp_bonds_restored();
    if (sizest_ > 0) {
      double left = inverted ? 20 : 10, right = inverted ? 10 : 20;
      EXPECT_EQ(values(Left_state_at_node(new1_.curve, new1_.orient))[1], left) << inverted;
      EXPECT_EQ(values(Right_state_at_node(new1_.curve, new1_.orient))[1], right) << inverted;
      int opp = inverted ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
      EXPECT_EQ(values(Left_state_at_node(new1_.curve, opp))[1], left) << inverted;
      EXPECT_EQ(values(Right_state_at_node(new1_.curve, opp))[1], right) << inverted;
    }
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// An already propagated node gives its own states to the search: nothing to exchange, nothing changed.
TEST_P(CrossingSearchTest, PropagatedNodeOfAnInvertedCurveKeepsItsStates) {
  if (sizest_ == 0) GTEST_SKIP() << "states only";
  two_curves({1, 0}, {0, 1});
  copy(0.5);
  invert_curve(new1_.curve);
  new1_.orient = NEGATIVE_ORIENTATION;
  propagation_status(new_node(n_)) = PROPAGATED_NODE;
  fill_state(left_end_state(new1_.curve), {7, 7});
  fill_state(right_end_state(new1_.curve), {8, 8});
  cross(0.5);
  EXPECT_EQ(values(left_end_state(new1_.curve))[0], 7);
  EXPECT_EQ(values(right_end_state(new1_.curve))[0], 8);
  expect_opp_bonds_restored();
}

// c1 climbs the y-axis in 14 bonds of a quarter cell and moves a tenth of a cell left; c2 runs right,
// up and back across c1 at height y, so the two meet only where c2 comes back.
TEST_P(CrossingSearchTest, OnlyTheVirtualBondAndElevenMoreAreSearched) {
  struct Case {
    double y;
    int status;
  } const cases[] = {
      {2.9, GOOD_NODE},              // on c1's twelfth bond, the virtual bond counted
      {3.1, PSEUDOCROSS_NODE_NODE},  // on its thirteenth: classified, the opposite nodes not yet moved
  };
  for (const Case& k : cases) {
    n_ = node_at(0, 0);
    std::vector<std::pair<double, double>> up;
    for (int i = 1; i < 14; ++i) up.push_back({0, 0.25 * i});
    c1_ = curve(n_, node_at(0, 3.5), up, FIRST_PHYSICS_WAVE_TYPE, {-1, 0}, 1);
    c2_ = curve(n_, node_at(-1, k.y), {{2, 0}, {2, k.y}}, NEUMANN_BOUNDARY, {0, 0}, 2);
    copy(0.1);
    NODE* newn = new_node(n_);
    POINT* c2_second = new2_.curve->first->end;
    EXPECT_EQ(cross(0.1), k.status) << k.y;
    if (k.status == GOOD_NODE) {
      BOND* twelfth = new1_.curve->first;
      for (int i = 0; i < 11; ++i) twelfth = twelfth->next;
      EXPECT_EQ(b1_, twelfth);
      EXPECT_EQ(b2_, new2_.curve->last);
      EXPECT_NEAR(Coords(pc_)[0], -0.1, 1e-12);
      EXPECT_NEAR(Coords(pc_)[1], 2.9, 1e-12);
    } else {
      // The node's velocity comes from the virtual bonds' straight extensions, which meet at (-0.1, 0).
      EXPECT_EQ(propagation_status(newn), VEL_COMPUTED_NODE);
      EXPECT_NEAR(Node_vel(newn)[0], -1, 1e-12);
      EXPECT_NEAR(Node_vel(newn)[1], 0, 1e-12);
      EXPECT_EQ(rp_, nullptr);
      EXPECT_EQ(dt_frac_, 1.0);
      // The lengthened bonds ran through real points of the new curves, which are back in place.
      EXPECT_EQ(Coords(c2_second)[0], 2);
      EXPECT_EQ(Coords(c2_second)[1], 0);
      EXPECT_EQ(Coords(new1_.curve->first->end)[1], 0.25);
    }
    expect_opp_bonds_restored();
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// A short c1 from n to m = (0.5, 1) moves down two cells in the step and its opposite node (already
// moved to (0.5, -1)) sweeps through c2 half-way through the step: a node-node interaction.
TEST_P(CrossingSearchTest, ShortCurveWhoseOppositeNodeMeetsTheOtherCurveRaisesAProblem) {
  n_ = node_at(0, 0);
  NODE* m = node_at(0.5, 1);
  c1_ = curve(n_, m, {}, FIRST_PHYSICS_WAVE_TYPE, {0, -2}, 1);
  c2_ = curve(n_, node_at(4, 0), {{1, 0}, {2, 0}, {3, 0}}, NEUMANN_BOUNDARY, {0, 0}, 2);
  copy(1.0);
  NODE *newn = new_node(n_), *newm = new_node(m);
  Coords(newm->posn)[1] = -1;
  set_bond_length(new1_.curve->first, 2);
  propagation_status(newm) = propagation_status(new2_.curve->end) = PROPAGATED_NODE;
  EXPECT_EQ(cross(1.0), CROSS_NODE_NODE);
  EXPECT_DOUBLE_EQ(dt_frac_, 0.5);
  EXPECT_NEAR(Coords(pc_)[0], 0.5, 1e-9);
  EXPECT_NEAR(Coords(pc_)[1], 0, 1e-9);
  // The virtual bonds' extensions meet at (1, 0).
  EXPECT_EQ(propagation_status(newn), VEL_COMPUTED_NODE);
  EXPECT_NEAR(Node_vel(newn)[0], 1, 1e-9);
  EXPECT_NEAR(Node_vel(newn)[1], 0, 1e-9);
  ASSERT_NE(rp_, nullptr);
  EXPECT_DOUBLE_EQ(rp_->dt_frac, 0.5);
  Rp_node* r = NULL;
  EXPECT_TRUE(rp_node_with_node(&r, rp_, newn));
  EXPECT_TRUE(rp_node_with_node(&r, rp_, newm));
  EXPECT_EQ(Coords(newm->posn)[1], -1);
  expect_opp_bonds_restored();
}

TEST_P(CrossingSearchTest, PresetVelocityMovesTheNodeWithoutSearching) {
  for (bool inverted : {false, true}) {
    two_curves({1, 0}, {0, 1});
    copy(0.5);
    if (inverted) {
      invert_curve(new2_.curve);
      new2_.orient = NEGATIVE_ORIENTATION;
    }
    NODE* newn = new_node(n_);
    Node_vel(newn)[0] = 2;
    Node_vel(newn)[1] = -1;
    NODE_FLAG flag{};
    flag.node_velocity_preset = 1;
    dt_frac_ = 0.9;
    EXPECT_EQ(cross(0.5, flag), GOOD_NODE);
    EXPECT_DOUBLE_EQ(Coords(pc_)[0], 1);
    EXPECT_DOUBLE_EQ(Coords(pc_)[1], -0.5);
    EXPECT_EQ(b1_, new1_.curve->last);
    EXPECT_EQ(b2_, bond_at_opp(&new2_));
    EXPECT_EQ(s1_, 1.0);
    EXPECT_EQ(s2_, inverted ? 0.0 : 1.0);
    EXPECT_EQ(Node_vel(newn)[0], 2);
    EXPECT_EQ(dt_frac_, 0.9);
    expect_opp_bonds_restored();
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// A node whose crossing waits for another node only gets a velocity: that of the crossing of the
// lengthened propagated first bonds, (1, 1) when c1 moves right and c2 up; parallel propagated bonds
// (c2 turned downwards and moving right faster than c1) keep the old node's velocity. The node stays and the
// curves keep their bonds, with the propagated states at both ends.
TEST_P(CrossingSearchTest, PseudoCrossNodeGetsTheVelocityOfTheCrossingOnly) {
  for (bool parallel : {false, true}) {
    SCOPED_TRACE(parallel);
    n_ = node_at(0, 0);
    c1_ = curve(n_, node_at(0, 4), {{0, 2}}, FIRST_PHYSICS_WAVE_TYPE, {1, 0}, 1);
    c2_ = parallel ? curve(n_, node_at(0, -4), {{0, -2}}, NEUMANN_BOUNDARY, {2, 0}, 2)
                   : curve(n_, node_at(4, 0), {{2, 0}}, NEUMANN_BOUNDARY, {0, 1}, 2);
    Node_vel(n_)[0] = 3;
    Node_vel(n_)[1] = -3;
    copy(0.5);
    NODE* newn = new_node(n_);
    const std::vector<double> before = {Coords(newn->posn)[0], Coords(newn->posn)[1],
                                        Coords(new1_.curve->first->end)[0],
                                        Coords(new2_.curve->first->end)[1]};
    set_prop_status_for_pseudo_cross_node(&old1_, &new1_, &old2_, &new2_, &front_, NULL, 0.5, NODE_FLAG{});
    EXPECT_EQ(propagation_status(newn), VEL_COMPUTED_NODE);
    EXPECT_NEAR(Node_vel(newn)[0], parallel ? 3 : 1, 1e-12);
    EXPECT_NEAR(Node_vel(newn)[1], parallel ? -3 : 1, 1e-12);
    EXPECT_EQ(motion.calls, 4);
    EXPECT_EQ((std::vector<double>{Coords(newn->posn)[0], Coords(newn->posn)[1],
                                   Coords(new1_.curve->first->end)[0], Coords(new2_.curve->first->end)[1]}),
              before);
    EXPECT_EQ(new1_.curve->first->start, newn->posn);
    expect_opp_bonds_restored();
    EXPECT_EQ(rp_, nullptr);
    if (sizest_ > 0) {
      for (CURVE* c : {new1_.curve, new2_.curve}) {
        double tag = (c == new1_.curve) ? 1 : 2;
        EXPECT_EQ(values(left_start_state(c))[0], tag);
        EXPECT_EQ(values(right_start_state(c))[1], 20);
        EXPECT_EQ(values(left_end_state(c))[0], tag);
        EXPECT_EQ(values(right_end_state(c))[1], 20);
      }
    }
    reset_front_intfc_for_tests();
    SetUp();
  }
}

INSTANTIATE_TEST_SUITE_P(StateSizes, CrossingSearchTest, ::testing::Values(size_t{0}, kState16));

namespace {

// A two-point curve from (0, 0) to (1, 0) of a two-dimensional interface over a 10 x 10 grid of cells of
// side 1 whose virtual domain is [0, 10]^2.
class CrossClassificationTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(2, 0);
    c_ = curve_through(node_at(0, 0), node_at(1, 0), {}, 1, 2);
    other_ = curve_through(node_at(0, 3), node_at(1, 3), {{0.5, 3}}, 1, 2);
    pc_ = Point(NULL);
  }
  INTERFACE* intfc_ = nullptr;
  CURVE *c_ = nullptr, *other_ = nullptr;
  POINT* pc_ = nullptr;
};

}  // namespace

TEST_F(CrossClassificationTest, FarEndAndOutsideOfTheBox) {
  const double tol = std::ldexp(1.0, -10);
  double L[MAXD] = {-tol, -tol, 0}, U[MAXD] = {10 + tol, 10 + tol, 0};
  struct Case {
    int orient;
    double s;
    double x;  // pc = (x, 5)
    bool as_second;
    int expected;
  } const cases[] = {
      {POSITIVE_ORIENTATION, 0.995, 5, false, END_OF_CURVE_CROSS},
      {POSITIVE_ORIENTATION, 0.99, 5, false, GOOD_CROSS},
      {POSITIVE_ORIENTATION, 0.9921875, 5, false, END_OF_CURVE_CROSS},
      {NEGATIVE_ORIENTATION, 0.005, 5, false, END_OF_CURVE_CROSS},
      {NEGATIVE_ORIENTATION, 0.01, 5, false, GOOD_CROSS},
      {NEGATIVE_ORIENTATION, 0.995, 5, false, GOOD_CROSS},  // the far end of a negative curve is its start
      {POSITIVE_ORIENTATION, 0.995, 5, true, END_OF_CURVE_CROSS},
      {POSITIVE_ORIENTATION, 0.5, -1.5 * tol, false, OUT_OF_BOUNDS_CROSS},
      {POSITIVE_ORIENTATION, 0.5, 10 + 1.5 * tol, false, OUT_OF_BOUNDS_CROSS},
      {POSITIVE_ORIENTATION, 0.5, -0.5 * tol, false, GOOD_CROSS},  // inside the widened box
      {POSITIVE_ORIENTATION, 0.995, 10 + 1.5 * tol, true, END_OF_CURVE_CROSS | OUT_OF_BOUNDS_CROSS},
  };
  for (const Case& k : cases) {
    O_CURVE oc{c_, k.orient, NULL, NULL};
    O_CURVE inner{other_, POSITIVE_ORIENTATION, NULL, NULL};  // its first bond has a next bond
    Coords(pc_)[0] = k.x;
    Coords(pc_)[1] = 5;
    int got = k.as_second ? check_cross(other_->first, &inner, c_->first, &oc, pc_, L, 0.995, k.s, U, 2)
                          : check_cross(c_->first, &oc, other_->first, &inner, pc_, L, k.s, 0.995, U, 2);
    EXPECT_EQ(got, k.expected) << k.orient << " " << k.s << " " << k.x << " " << k.as_second;
  }
  // Without bonds only the box counts.
  Coords(pc_)[0] = 5;
  EXPECT_EQ(check_cross(NULL, NULL, NULL, NULL, pc_, L, 1.0, 1.0, U, 2), GOOD_CROSS);
}

namespace {

// Old node o = (0, 0) of an interface over a 10 x 10 grid of cells of side 1; curves c1 along x and c2
// whose direction the test chooses, both leaving o.
class NodeVelocityTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(2, 0);
    set_computational_grid(intfc_, &g_.grid);
    front_.interf = intfc_;
    o_ = node_at(0, 0);
    newn_ = node_at(0, 0);
    c1_ = curve_through(o_, node_at(2, 0), {{1, 0}}, 1, 2);
    newp_ = Point(NULL);
    oldp_ = Point(NULL);
  }
  INTERFACE* intfc_ = nullptr;
  front_test::GridFront g_{2, 1.0, 5.0};
  Front& front_ = g_.front;
  NODE *o_ = nullptr, *newn_ = nullptr;
  CURVE* c1_ = nullptr;
  POINT *newp_ = nullptr, *oldp_ = nullptr;
};

}  // namespace

TEST_F(NodeVelocityTest, FromTheDisplacementOrFromThePropagatedCurves) {
  struct Case {
    const char* what;
    double c2x, c2y;  // far end of c2
    double dx, dy;    // newp - oldp
    double dt;
    double vel1[2], vel2[2];
    double vx, vy;
  } const cases[] = {
      {"large move", 0, 2, 0.5, 0.25, 0.5, {9, 9}, {9, 9}, 1.0, 0.5},
      // Normal parts: vel1 against the x-axis curve is its y-part, vel2 against the y-axis curve its x-part.
      {"small move", 0, 2, 0.004, 0.005, 0.5, {7, 0.2}, {0.3, -4}, 0.3, 0.2},
      {"short step", 0, 2, 0.5, 0.5, 0.0009, {7, 0.2}, {0.3, -4}, 0.3, 0.2},
      {"slanted", 2, 2, 0, 0, 0.5, {0, 1}, {0, 0}, 1.0, 1.0},
      {"parallel tangents", -2, 0, 0, 0, 0.5, {1, 2}, {3, -4}, 2.0, -1.0},
  };
  for (const Case& k : cases) {
    CURVE* c2 = curve_through(o_, node_at(k.c2x, k.c2y), {{k.c2x / 2, k.c2y / 2}}, 1, 2);
    O_CURVE oc1{c1_, POSITIVE_ORIENTATION, NULL, NULL}, oc2{c2, POSITIVE_ORIENTATION, NULL, NULL};
    Coords(oldp_)[0] = 0.25;
    Coords(oldp_)[1] = -0.5;
    Coords(newp_)[0] = 0.25 + k.dx;
    Coords(newp_)[1] = -0.5 + k.dy;
    double vel1[2] = {k.vel1[0], k.vel1[1]}, vel2[2] = {k.vel2[0], k.vel2[1]};
    double dt_frac = 1.0;
    EXPECT_EQ(set_node_velocity(newp_, oldp_, newn_, &oc1, &oc2, vel1, vel2, &front_, k.dt, &dt_frac),
              GOOD_NODE)
        << k.what;
    EXPECT_NEAR(Node_vel(newn_)[0], k.vx, 1e-12) << k.what;
    EXPECT_NEAR(Node_vel(newn_)[1], k.vy, 1e-12) << k.what;
    EXPECT_EQ(dt_frac, 1.0) << k.what;
    delete_curve(c2);
  }
}

// A node of physical wave type moving further than the time-step factor allows asks for a shorter step.
TEST_F(NodeVelocityTest, FastNodeLowersTheStepFraction) {
  O_CURVE oc{c1_, POSITIVE_ORIENTATION, NULL, NULL};
  node_type(newn_) = FIRST_PHYSICS_WAVE_TYPE;
  Coords(newp_)[0] = 1.5;  // 1.5 cells in the step
  double vel[2] = {0, 0}, dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(set_node_velocity(newp_, oldp_, newn_, &oc, &oc, vel, vel, &front_, 0.5, &dt_frac),
            MODIFY_TIME_STEP_NODE);
  testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(Node_vel(newn_)[0], 3.0);
  EXPECT_DOUBLE_EQ(dt_frac, 0.75);
}

TEST_F(NodeVelocityTest, CrossingOfLengthenedBondsOrTheOldVelocity) {
  struct Case {
    const char* what;
    double b2[4];  // start x, y, end x, y
    bool crosses;
    double vx, vy;
  } const cases[] = {
      // b1 runs from (0.1, 0.3) to (0.7, 0.3); b2 is vertical at x = 40.3, met at the third lengthening.
      {"far crossing", {40.3, 0.1, 40.3, 0.9}, true, (40.3 - 0.25) / 0.5, (0.3 + 0.5) / 0.5},
      {"parallel", {0.1, 0.7, 0.7, 0.7}, false, -2.5, 1.5},
      // Beyond ten lengthenings (601 times 0.6 about the middle of b1) nothing is met.
      {"too far", {400.3, 0.1, 400.3, 0.9}, false, -2.5, 1.5},
  };
  for (const Case& k : cases) {
    POINT* p[4] = {Point(NULL), Point(NULL), Point(NULL), Point(NULL)};
    double xy[4][2] = {{0.1, 0.3}, {0.7, 0.3}, {k.b2[0], k.b2[1]}, {k.b2[2], k.b2[3]}};
    for (int i = 0; i < 4; ++i) {
      Coords(p[i])[0] = xy[i][0];
      Coords(p[i])[1] = xy[i][1];
    }
    BOND b1{}, b2{};
    b1.start = p[0];
    b1.end = p[1];
    b2.start = p[2];
    b2.end = p[3];
    set_bond_length(&b1, 2);
    set_bond_length(&b2, 2);
    double len1 = b1.length, len2 = b2.length;
    Coords(o_->posn)[0] = 0.25;
    Coords(o_->posn)[1] = -0.5;
    Node_vel(o_)[0] = -2.5;
    Node_vel(o_)[1] = 1.5;
    propagation_status(newn_) = UNPROPAGATED_NODE;
    set_vel_of_crossing_node(&b1, &b2, FIRST_PHYSICS_WAVE_TYPE, NEUMANN_BOUNDARY, 0.5, o_, newn_, &front_);
    EXPECT_EQ(propagation_status(newn_), VEL_COMPUTED_NODE) << k.what;
    EXPECT_NEAR(Node_vel(newn_)[0], k.vx, 1e-9) << k.what;
    EXPECT_NEAR(Node_vel(newn_)[1], k.vy, 1e-9) << k.what;
    // The bonds are left bit for bit.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(std::memcmp(Coords(p[i]), xy[i], sizeof(xy[i])), 0) << k.what << " point " << i;
    }
    EXPECT_EQ(std::memcmp(&b1.length, &len1, sizeof(double)), 0) << k.what;
    EXPECT_EQ(std::memcmp(&b2.length, &len2, sizeof(double)), 0) << k.what;
  }
}

namespace {

// A curve (0, 0) - (1, 0) - (2, 0) - (3, 0) with states of kState16 bytes, and the node position p.
class VirtualBondTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(2, kState16);
    front_.interf = intfc_;
    front_.sizest = kState16;
    c_ = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}}, 1, 2);
    short_ = curve_through(node_at(0, 5), node_at(2, 5), {{1, 5}}, 1, 2);
    p_ = Point(NULL);
    fill_point_states(p_, 1, 2, 3, 4);
    for (BOND* b = c_->first; b != c_->last; b = b->next) fill_point_states(b->end, 5, 6, 7, 8);
  }
  INTERFACE* intfc_ = nullptr;
  Front front_ = front_test::zero_front();
  CURVE *c_ = nullptr, *short_ = nullptr;
  POINT* p_ = nullptr;
};

}  // namespace

TEST_F(VirtualBondTest, StartsAtTheNodePositionOrAtTheSecondPoint) {
  BOND *f = c_->first, *l = c_->last;
  struct Case {
    int orient;
    int second;  // virtual_bond_at_second_point
    bool short_curve;
    POINT *start, *end;
    BOND *prev, *next;
    double left0;  // the curve's left state at the node afterwards
  } const cases[] = {
      {POSITIVE_ORIENTATION, 0, false, p_, f->end, NULL, f->next, 1},
      {POSITIVE_ORIENTATION, 1, false, f->end, f->next->end, NULL, f->next->next, 5},
      {NEGATIVE_ORIENTATION, 0, false, l->start, p_, l->prev, NULL, 1},
      {NEGATIVE_ORIENTATION, 1, false, l->prev->start, l->start, l->prev->prev, NULL, 5},
      // Three points are too few for the second point.
      {POSITIVE_ORIENTATION, 1, true, p_, short_->first->end, NULL, short_->first->next, 1},
  };
  for (const Case& k : cases) {
    CURVE* c = k.short_curve ? short_ : c_;
    BOND bv{};
    NODE_FLAG flag{};
    flag.virtual_bond_at_second_point = k.second;
    fill_state(Left_state_at_node(c, k.orient), {0, 0});
    set_virtual_bond_at_node(p_, &bv, c, k.orient, &front_, 2, flag);
    EXPECT_EQ(bv.start, k.start);
    EXPECT_EQ(bv.end, k.end);
    EXPECT_EQ(bv.prev, k.prev);
    EXPECT_EQ(bv.next, k.next);
    EXPECT_DOUBLE_EQ(bv.length, separation(bv.start, bv.end, 2));
    EXPECT_EQ(values(Left_state_at_node(c, k.orient))[0], k.left0);
    // The curve itself keeps its links.
    EXPECT_EQ(c->first->next->prev, c->first);
    EXPECT_EQ(c->first->start, c->start->posn);
    EXPECT_EQ(c->last->end, c->end->posn);
  }
}
