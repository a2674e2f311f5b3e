// The extension of a propagated physical curve to the wall at a boundary node: which method decides for
// which wave type and wall, the circle's, the line's and the normal's own limits, the exchange of the
// curves ahead and behind, the preset velocity, the missing crossing's Riemann problem, the direction
// bonds and the methods' preference list.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "front_extend_support.h"
#include "front_wall_run_support.h"

namespace {

using front_extend::XY;

// The wall runs along y = 0: cb from (-4, 0) into the node n at the origin, ca from n out to (4, 0)
// (unless the test gives it another end), both with unit bonds; the physical curve c2 leaves n upwards.
class DExtendTest : public front_extend::ExtendTest {
 protected:
  // The wall of type `wall` and c2 through `c2_points` (its last point is its far node).
  void build(int wall, int wave2, const std::vector<XY>& c2_points, XY v2, XY ca_end = {4, 0}) {
    n_ = node_at(0, 0);
    std::vector<XY> ca_points;
    for (int x = 1; x <= ca_end.first; ++x) ca_points.push_back({x, 0});
    ca_ = curve_from(n_, ca_points, wall, {0, 0});
    cb_ = curve(node_at(-4, 0), n_, {{-3, 0}, {-2, 0}, {-1, 0}}, wall, {0, 0});
    c2_ = curve_from(n_, c2_points, wave2, v2);
  }
  void copy(double dt, bool others_propagated = false) {
    ExtendTest::copy(dt, n_, others_propagated);
    olda_ = {ca_, POSITIVE_ORIENTATION, NULL, NULL};
    oldb_ = {cb_, NEGATIVE_ORIENTATION, NULL, NULL};
    old2_ = {c2_, POSITIVE_ORIENTATION, NULL, NULL};
    newa_ = new_oc(olda_);
    newb_ = new_oc(oldb_);
    new2_ = new_oc(old2_);
  }
  NODE* new_node() { return newn_; }
  int extend(double dt, NODE_FLAG flag = NODE_FLAG{}) {
    pc_ = Point(NULL);
    return D_extend_crossing_of_two_propagated_curves(&olda_, &newa_, &oldb_, &newb_, &old2_, &new2_, 1, 2,
                                                      pc_, &ba_, &b2_, &sa_, &s2_, &front_, NULL, &rp_, dt,
                                                      &dt_frac_, flag);
  }
  void expect_restored() { ExtendTest::expect_restored({&newa_, &newb_, &new2_}); }

  NODE* n_ = nullptr;
  CURVE *ca_ = nullptr, *cb_ = nullptr, *c2_ = nullptr;
  O_CURVE olda_{}, oldb_{}, old2_{}, newa_{}, newb_{}, new2_{};
  POINT* pc_ = nullptr;
  BOND *ba_ = nullptr, *b2_ = nullptr;
  double sa_ = -1, s2_ = -1;
};

const int kScalar = FIRST_PHYSICS_WAVE_TYPE;
const int kVector = FIRST_VECTOR_PHYSICS_WAVE_TYPE;

}  // namespace

// c2 lifts off the wall in the step. Straight up and sideways, its line meets ca at x = 0.15: every
// method agrees. Slanted, its line meets the wall behind the node, and only the normal foot from its
// second point lands on ca, at (1, 0): the normal method serves only scalar curves at a Neumann wall.
TEST_F(DExtendTest, TheWaveTypeAndTheWallChooseTheMethods) {
  struct Case {
    std::vector<XY> c2;
    XY v2;
    int wave2, wall;
    bool good;
    double x;
  } const cases[] = {
      {{{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {0.5, 1}, kScalar, NEUMANN_BOUNDARY, true, 0.15},
      {{{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {0.5, 1}, kVector, NEUMANN_BOUNDARY, true, 0.15},
      {{{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {0.5, 1}, kScalar, DIRICHLET_BOUNDARY, true, 0.15},
      {{{1, 2}, {2, 4}}, {0, 1}, kScalar, NEUMANN_BOUNDARY, true, 1.0},
      {{{1, 2}, {2, 4}}, {0, 1}, kVector, NEUMANN_BOUNDARY, false, 0},
      {{{1, 2}, {2, 4}}, {0, 1}, kScalar, DIRICHLET_BOUNDARY, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "wave " << k.wave2 << " wall " << k.wall << " end x " << k.c2[0].first);
    build(k.wall, k.wave2, k.c2, k.v2);
    copy(0.3);
    int status = extend(0.3);
    if (k.good) {
      EXPECT_EQ(status, GOOD_NODE);
      EXPECT_NEAR(Coords(pc_)[0], k.x, 1e-12);
      EXPECT_NEAR(Coords(pc_)[1], 0, 1e-12);
      // The crossed bond is a real bond of new ca, and sa places pc on it.
      ASSERT_NE(ba_, nullptr);
      EXPECT_NEAR(Coords(ba_->start)[0] + sa_ * (Coords(ba_->end)[0] - Coords(ba_->start)[0]), k.x, 1e-12);
      EXPECT_TRUE(on_curve(ba_, newa_.curve));
      EXPECT_EQ(b2_, new2_.curve->first);
      EXPECT_EQ(s2_, 0.0);
      EXPECT_NEAR(Node_vel(new_node())[0], k.x / 0.3, 1e-9);
      EXPECT_NEAR(Node_vel(new_node())[1], 0, 1e-9);
    } else {
      // No method reaches ca: the missing crossing is classified (ca's far node is not propagated).
      EXPECT_EQ(status, PSEUDOCROSS_NODE_NODE);
    }
    EXPECT_EQ(newa_.curve, new_of(ca_));
    expect_restored();
    restart();
  }
}

// The normal foot on cb strictly nearer than that on ca makes cb the curve ahead: the caller's ahead
// and behind records come back exchanged. Equal distances keep ca.
TEST_F(DExtendTest, ANearerFootBehindExchangesTheCurves) {
  struct Case {
    std::vector<XY> c2;
    double x;
    bool exchanged;
  } const cases[] = {
      {{{-1, 2}, {-2, 4}}, -1.0, true},
      {{{0, 1}, {0, 2}, {0, 3}}, 0.0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    build(NEUMANN_BOUNDARY, kScalar, k.c2, {0, 1});
    copy(0.3);
    CURVE *newca = newa_.curve, *newcb = newb_.curve;
    EXPECT_EQ(extend(0.3), GOOD_NODE);
    EXPECT_NEAR(Coords(pc_)[0], k.x, 1e-12);
    EXPECT_NEAR(Coords(pc_)[1], 0, 1e-12);
    EXPECT_EQ(newa_.curve, k.exchanged ? newcb : newca);
    EXPECT_EQ(newb_.curve, k.exchanged ? newca : newcb);
    EXPECT_EQ(olda_.curve, k.exchanged ? cb_ : ca_);
    EXPECT_EQ(oldb_.curve, k.exchanged ? ca_ : cb_);
    EXPECT_EQ(newa_.orient, k.exchanged ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION);
    EXPECT_TRUE(on_curve(ba_, newa_.curve));
    expect_restored();
    restart();
  }
}

// With the node velocity preset nothing is searched: the crossing is the old node moved by that
// velocity, reported at new ca's opposite node and at c2's node.
TEST_F(DExtendTest, PresetVelocitySkipsTheSearch) {
  build(NEUMANN_BOUNDARY, kScalar, {{1, 2}, {2, 4}}, {0, 1});
  copy(0.3);
  Node_vel(new_node())[0] = 2;
  Node_vel(new_node())[1] = -1;
  NODE_FLAG flag{};
  flag.node_velocity_preset = 1;
  EXPECT_EQ(extend(0.5, flag), GOOD_NODE);
  EXPECT_DOUBLE_EQ(Coords(pc_)[0], 1);
  EXPECT_DOUBLE_EQ(Coords(pc_)[1], -0.5);
  EXPECT_EQ(ba_, newa_.curve->last);
  EXPECT_EQ(sa_, 1.0);
  EXPECT_EQ(b2_, new2_.curve->first);
  EXPECT_EQ(s2_, 0.0);
  EXPECT_EQ(rp_, nullptr);
  expect_restored();
}

// A short ca (three points, to (2, 0)) whose far node sits beyond c2's reach: no method meets it and the
// classification finds a node-node interaction. Only a c2 whose direction bond stays shorter than
// 2^-10 cells brings its far node into the Riemann problem; the time step is not lowered here.
TEST_F(DExtendTest, AShortDirectionBondAddsItsFarNodeToTheRiemannProblem) {
  struct Case {
    std::vector<XY> c2;
    XY v2;
    bool c2_pair;
  } const cases[] = {
      {{{0, 0.0005}}, {2.5, 0}, true},
      {{{0, 1}, {0, 2}}, {2.5, 0}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c2_pair);
    build(DIRICHLET_BOUNDARY, kScalar, k.c2, k.v2, {2, 0});
    copy(1.0, true);
    EXPECT_EQ(extend(1.0), CROSS_NODE_NODE);
    EXPECT_EQ(dt_frac_, 1.0);
    ASSERT_NE(rp_, nullptr);
    Rp_node* r = NULL;
    EXPECT_TRUE(rp_node_with_node(&r, rp_, new_node()));
    EXPECT_TRUE(rp_node_with_node(&r, rp_, newa_.curve->end));
    EXPECT_EQ(rp_node_with_node(&r, rp_, new2_.curve->end) != 0, k.c2_pair);
    EXPECT_EQ(propagation_status(new_node()), VEL_COMPUTED_NODE);
    expect_restored();
    restart();
  }
}

namespace {

// A new stateless interface on [-5, 5]^2 in unit cells, the front's interface.
class DExtendIntfcTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(2, 0);
    set_computational_grid(intfc_, &g_.grid);
    front_.interf = intfc_;
  }
  INTERFACE* intfc_ = nullptr;
  front_test::GridFront g_{2, 1.0, 5.0};
  Front& front_ = g_.front;
};

// Direct calls of one method: ca along y = 0 from the origin to (4, 0) in unit bonds, c2 a separate
// curve through the given points, whose first bond is the direction bond.
class DExtendMethodTest : public DExtendIntfcTest {
 protected:
  void SetUp() override {
    DExtendIntfcTest::SetUp();
    ca_ = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {2, 0}, {3, 0}}, 1, 2);
    wave_type(ca_->hs) = NEUMANN_BOUNDARY;
    crossing_search_box(&front_, L_, U_);
  }
  BOND* call(D_EXTEND_METHOD method, const std::vector<XY>& c2_points, NODE_FLAG flag = NODE_FLAG{}) {
    std::vector<XY> interior(c2_points.begin() + 1, c2_points.end() - 1);
    CURVE* c2 = curve_through(node_at(c2_points[0].first, c2_points[0].second),
                              node_at(c2_points.back().first, c2_points.back().second), interior, 1, 2);
    wave_type(c2->hs) = FIRST_PHYSICS_WAVE_TYPE;
    newa_ = {ca_, POSITIVE_ORIENTATION, NULL, NULL};
    olda_ = newa_;
    new2_ = {c2, POSITIVE_ORIENTATION, NULL, NULL};
    CA_ = {&olda_, &newa_, {0, 0, 0}, ca_->start->posn, ca_->end->posn, ca_->first, NULL, NULL};
    C2_ = {&new2_, &new2_, {0, 0, 0}, c2->start->posn, c2->end->posn, c2->first, NULL, NULL};
    dir_ = *c2->first;
    pc_ = Point(NULL);
    sa_ = -1;
    cr_stat_ = NO_CROSS;
    D_EXTEND_OUTPUT dout{pc_, &ba_, &b2_, &sa_, &s2_, NULL, NULL};
    return method(&CA_, &CA_, &C2_, &dout, &dir_, 1, &cr_stat_, L_, U_, flag, &front_);
  }
  BOND* ca_bond(int k) {
    BOND* b = ca_->first;
    while (k-- > 0) b = b->next;
    return b;
  }

  CURVE* ca_ = nullptr;
  double L_[MAXD] = {0, 0, 0}, U_[MAXD] = {0, 0, 0};
  O_CURVE olda_{}, newa_{}, new2_{};
  D_EXTEND_CURVE CA_{}, C2_{};
  BOND dir_{};
  POINT* pc_ = nullptr;
  BOND *ba_ = nullptr, *b2_ = nullptr;
  double sa_ = -1, s2_ = -1;
  int cr_stat_ = NO_CROSS;
};

// Three points starting at (0.5, 0.1) upwards, the second chord of length l turned by theta.
std::vector<XY> dextend_arc(double l, double theta) {
  return {{0.5, 0.1}, {0.5, 0.1 + l}, {0.5 - l * std::sin(theta), 0.1 + l + l * std::cos(theta)}};
}

}  // namespace

// The line from c2's second point through its first: forward only, along the whole of ca, with a
// hundredth of a cell of slack only past ca's free end, where the crossing is classified as an end.
TEST_F(DExtendMethodTest, TheLineMeetsCaOnlyAheadOfItsBase) {
  struct Case {
    std::vector<XY> c2;
    int bond;  // -1: none
    double s;
    int cr_stat;
  } const cases[] = {
      {{{0.5, 0.5}, {0.5, 1.5}}, 0, 0.5, GOOD_CROSS},
      {{{0.5, 1.5}, {0.5, 0.5}}, -1, 0, NO_CROSS},  // ca lies behind the base
      {{{3, 1}, {2.5, 2}}, 3, 0.5, GOOD_CROSS},     // far along ca
      {{{4.005, 1}, {4.005, 2}}, -1, 1, END_OF_CURVE_CROSS},
      {{{4.05, 1}, {4.05, 2}}, -1, 0, NO_CROSS},       // past the slack
      {{{0.5, 0.5}, {0.5, 0.5005}}, -1, 0, NO_CROSS},  // no direction
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c2[0].first);
    BOND* b = call(linear_D_extend, k.c2);
    EXPECT_EQ(cr_stat_, k.cr_stat);
    EXPECT_EQ(b, k.bond < 0 ? nullptr : ca_bond(k.bond));
    if (k.cr_stat != NO_CROSS) {
      EXPECT_NEAR(sa_, k.s, 1e-12);
      EXPECT_NEAR(Coords(pc_)[1], 0, 1e-12);
    }
  }
}

// The circle through c2's three end points: it declines for nearly collinear points (|E| < 1e-4) and
// for a squared radius above 10000, and otherwise meets ca near x = 0.5.
TEST_F(DExtendMethodTest, TheCircleDeclinesNearlyStraightEnds) {
  struct Case {
    double l, theta;
    bool used;
  } const cases[] = {
      {1.0, 0.3, true},     {0.008, 0.99e-4, false}, {0.008, 1.2e-4, true},
      {1.0, 0.0095, false}, {1.0, 0.0105, true},     {0.005, 0.3, false},  // points too close
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.l << " " << k.theta);
    BOND* b = call(circle_D_extend, dextend_arc(k.l, k.theta));
    EXPECT_EQ(b, k.used ? ca_->first : nullptr);
    EXPECT_EQ(cr_stat_, k.used ? GOOD_CROSS : NO_CROSS);
    if (k.used) {
      EXPECT_NEAR(Coords(pc_)[0], 0.5, 0.02);
    }
  }
}

// The circle walks ca until the bonds it examined are longer than a cell: the bond that carries the
// length past it is still examined.
TEST_F(DExtendMethodTest, TheCircleWalkStopsPastTheLargestSpacing) {
  const double R = std::sqrt(10.0);
  for (int shift : {0, 1, 2}) {
    SCOPED_TRACE(shift);
    // Centre (3.5 + shift, -1): the circle meets y = 0 at 0.5 + shift; three points on its upper left.
    double cx = 3.5 + shift, cy = -1;
    std::vector<XY> pts;
    for (double deg : {150.0, 120.0, 90.0})
      pts.push_back({cx + R * std::cos(deg * M_PI / 180), cy + R * std::sin(deg * M_PI / 180)});
    BOND* b = call(circle_D_extend, pts);
    EXPECT_EQ(b, shift < 2 ? ca_bond(shift) : nullptr);
    if (shift < 2) {
      EXPECT_NEAR(Coords(pc_)[0], 0.5 + shift, 1e-9);
      EXPECT_NEAR(sa_, 0.5, 1e-9);
    }
  }
}

// Past a fixed node the circle is centred at the node ahead of the old ca through c2's node end.
TEST_F(DExtendMethodTest, PastAFixedNodeTheCircleIsCentredThere) {
  NODE_FLAG flag{};
  flag.continue_past_fixed_node = 1;
  node_type(ca_->start) = FIXED_NODE;
  // Radius 0.5 about the origin: met on the first bond at x = 0.5, though c2 is straight.
  BOND* b = call(circle_D_extend, {{0.3, 0.4}, {0.3, 1.4}}, flag);
  EXPECT_EQ(b, ca_->first);
  EXPECT_NEAR(Coords(pc_)[0], 0.5, 1e-9);
  EXPECT_NEAR(sa_, 0.5, 1e-9);
}

namespace {

// The direction bond from the node end of a curve of many short bonds.
class DExtendDirectionTest : public DExtendIntfcTest {
 protected:
  CURVE* line(int bonds, double step) {
    std::vector<XY> interior;
    for (int k = 1; k < bonds; ++k) interior.push_back({k * step, 0});
    return curve_through(node_at(0, 0), node_at(bonds * step, 0), interior, 1, 2);
  }
};

}  // namespace

// Bonds of 0.03 cells: the direction bond takes in bonds until it reaches 0.1 cells (four bonds), never
// the bond at the far node; the old direction bond takes in as many, up to the old curve's end.
TEST_F(DExtendDirectionTest, DirectionBondsReachATenthOfACell) {
  struct Case {
    int new_bonds, old_bonds;
    int orient;
    double new_len, old_len;
  } const cases[] = {
      {10, 10, POSITIVE_ORIENTATION, 0.12, 0.12},
      {10, 10, NEGATIVE_ORIENTATION, 0.12, 0.12},
      {3, 3, POSITIVE_ORIENTATION, 0.06, 0.06},   // the far bond is never taken in
      {10, 2, POSITIVE_ORIENTATION, 0.12, 0.06},  // the old curve ends first
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.new_bonds << " " << k.old_bonds << " " << k.orient);
    CURVE* newc = line(k.new_bonds, 0.03);
    CURVE* oldc = line(k.old_bonds, 0.03);
    if (k.orient == NEGATIVE_ORIENTATION) {
      invert_curve(newc);
      invert_curve(oldc);
    }
    O_CURVE newoc{newc, k.orient, NULL, NULL}, oldoc{oldc, k.orient, NULL, NULL};
    BOND virt = (k.orient == POSITIVE_ORIENTATION) ? *newc->first : *newc->last;
    BOND newdir{}, olddir{};
    find_bonds_for_extension_direction(&virt, &oldoc, &newoc, &newdir, &olddir, &front_);
    EXPECT_NEAR(newdir.length, k.new_len, 1e-12);
    EXPECT_NEAR(olddir.length, k.old_len, 1e-12);
    EXPECT_NEAR(separation(newdir.start, newdir.end, 2), k.new_len, 1e-12);
    // The node end stays the virtual bond's; the links lead on beyond the far end.
    if (k.orient == POSITIVE_ORIENTATION) {
      EXPECT_EQ(newdir.start, virt.start);
      EXPECT_EQ(newdir.next == NULL ? newdir.end : newdir.next->start, newdir.end);
    } else {
      EXPECT_EQ(newdir.end, virt.end);
      EXPECT_EQ(newdir.prev == NULL ? newdir.start : newdir.prev->end, newdir.start);
    }
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// The preference list starts as (normal, line); each switch takes its method out and, when asked, puts
// it first, moving the others down.
TEST_F(DExtendDirectionTest, PreferenceListSwitches) {
  auto list = [] {
    std::vector<D_EXTEND_METHOD> v;
    for (const D_EXTEND_METHOD* m = D_extend_preference_list(); *m != NULL; ++m) v.push_back(*m);
    return v;
  };
  using V = std::vector<D_EXTEND_METHOD>;
  EXPECT_EQ(list(), (V{normal_D_extend, linear_D_extend}));
  set_use_circle_D_extend(YES);
  EXPECT_EQ(list(), (V{circle_D_extend, normal_D_extend, linear_D_extend}));
  set_use_normal_D_extend(YES);
  EXPECT_EQ(list(), (V{normal_D_extend, circle_D_extend, linear_D_extend}));
  set_use_circle_D_extend(NO);
  EXPECT_EQ(list(), (V{normal_D_extend, linear_D_extend}));
  set_use_normal_D_extend(NO);
  set_use_normal_D_extend(NO);
  EXPECT_EQ(list(), (V{linear_D_extend}));
  reset_front_intfc_for_tests();
  EXPECT_EQ(list(), (V{normal_D_extend, linear_D_extend}));
}

namespace {

// The line y = x - 1 from (1, 0) on the bottom wall to (4, 3) on the right wall of a box of Neumann
// walls (the bottom one of type `bottom`), on 32 cells, moved by (0.5, 0.1) in 20 steps of 0.1: its
// bottom end lifts off the wall in every step and must be extended back to it.
class DExtendRunTest : public front_test::WallRunTest {
 protected:
  void start_lifting_line(int bottom, int wave) {
    const int walls[4] = {NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, bottom, NEUMANN_BOUNDARY};
    front_test::WallRunLevel line;
    line.p[0] = 1;
    line.n[0] = 1;
    line.n[1] = -1;
    start(32, walls, line, kVx, kVy);
    for (CURVE* c : physical_curves()) wave_type(c->hs) = wave;
  }
  // Starts the line and makes the 20 steps, calling check(s) after step s while the front still has
  // its one physical curve.
  template <class Check>
  void run_lifting_line(int bottom, int wave, Check check) {
    start_lifting_line(bottom, wave);
    for (int s = 1; s <= 20; ++s) {
      step(0.1);
      SCOPED_TRACE(s);
      ASSERT_EQ(physical_curves().size(), 1u) << output_;
      check(s);
    }
  }
  // The bottom node, exactly on the wall, and its distance in cells from the moved line's foot.
  double bottom_node_error(int s, int node_type_expected) {
    std::vector<NODE*> bottom = physical_nodes_on(1, 0.0);
    EXPECT_EQ(bottom.size(), 1u) << output_;
    EXPECT_EQ(physical_nodes_on(0, 4.0).size(), 1u) << output_;
    EXPECT_EQ(i_consistent_interface(front_.interf), YES);
    if (bottom.size() != 1) return HUGE_VAL;
    EXPECT_EQ(node_type(bottom[0]), node_type_expected);
    return std::fabs(Coords(bottom[0]->posn)[0] - (1 + (kVx - kVy) * 0.1 * s)) / h();
  }
  static constexpr double kVx = 0.5, kVy = 0.1;
};

}  // namespace

// At a Dirichlet wall the straight line through the curve's end decides: the node stays within a
// fiftieth of a cell of the moved line's foot for all 20 steps.
TEST_F(DExtendRunTest, AtADirichletWallTheLineExtendsTheEndBack) {
  run_lifting_line(DIRICHLET_BOUNDARY, FIRST_PHYSICS_WAVE_TYPE,
                   [&](int s) { EXPECT_LT(bottom_node_error(s, DIRICHLET_NODE), 0.02); });
}

// At a Neumann wall the first step takes the foot of the normal from the curve's point next to the
// node: the curve is bent to meet the wall at a right angle, 1.08 cells ahead of the straight line's
// foot. From then on the three points nearest the node are no longer collinear and the circle
// through them decides; it carries the bend on, so the end gains 0.10 to 0.12 cells a step on the
// line's foot and ends 3.09 cells ahead after 20 steps. These are the measured figures of the
// extension as designed, not a tolerance: a change in them means a change in the method.
TEST_F(DExtendRunTest, AtANeumannWallTheNormalFootExtendsTheEndBack) {
  double last = 0;
  run_lifting_line(NEUMANN_BOUNDARY, FIRST_PHYSICS_WAVE_TYPE, [&](int s) {
    double err = bottom_node_error(s, NEUMANN_NODE);
    if (s == 1) {
      EXPECT_NEAR(err, 1.08, 0.005);
    } else {
      EXPECT_GT(err - last, 0.095);
      EXPECT_LT(err - last, 0.12);
    }
    last = err;
  });
  EXPECT_NEAR(last, 3.09, 0.01);
}

// A vector curve at a Neumann wall is propagated obliquely until it meets the wall: its end stays on
// the wall within three cells of the straight line's foot.
TEST_F(DExtendRunTest, AVectorCurveIsPropagatedObliquelyBackToANeumannWall) {
  run_lifting_line(NEUMANN_BOUNDARY, FIRST_VECTOR_PHYSICS_WAVE_TYPE,
                   [&](int s) { EXPECT_LT(bottom_node_error(s, NEUMANN_NODE), 3.0); });
}
