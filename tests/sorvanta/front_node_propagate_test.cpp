// Node propagation by node type, with and without states: nodes without curves, passive, fixed
// (sector states), closed, free-end and subdomain nodes, a boundary node whose physical curve has no
// correspondent, unknown types; boundary nodes in a walled box whose search fails, passes fixed nodes
// or leads out of the domain; and the node states taken over from the old interface.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "front_motion_support.h"
#include "front_test_support.h"

namespace {

using front_test::motion;
using front_test::Motion;
using front_test::translate;

// The two values a sector state is expected to hold.
struct NodePropagateValues {
  double a, b;
};

// A 10 x 10-cell square of side 10 whose interface, built by the test, is then copied with its
// correspondence recorded; the node operations run from the old interface to the copy.
class NodePropagateTest : public FrontIntfcTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    motion = Motion{};
    dt_frac_ = 1.0;
    sizest_ = GetParam();
    old_ = front_interface(2, sizest_);
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 10, 0};
    int gmax[MAXD] = {10, 10, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid_);
    set_computational_grid(old_, &grid_);
    front_.rect_grid = &grid_;
    front_.interf = old_;
    front_.sizest = sizest_;
    front_.point_propagate = translate;
    front_._state_interpolator = linear_state_interpolator;
  }
  void TearDown() override {
    free_rp_list(&rp_);
    FrontIntfcTest::TearDown();
  }

  bool states() const { return sizest_ > 0; }

  CURVE* curve(NODE* a, NODE* b, int wave, COMPONENT neg, COMPONENT pos, double tag = 0,
               const std::vector<std::pair<double, double>>& interior = {}) {
    CURVE* c = curve_through(a, b, interior, neg, pos);
    wave_type(c->hs) = wave;
    motion.tag[c->hs] = tag;
    return c;
  }
  // The copy of the old interface; every new node unpropagated.
  void copy() {
    set_add_to_correspond_list(YES);
    new_ = copy_interface(old_);
    ASSERT_NE(new_, nullptr);
    for (NODE** n = new_->nodes; n && *n; ++n) propagation_status(*n) = UNPROPAGATED_NODE;
  }
  NODE* new_of(NODE* oldn) {
    int k = 0;
    while (old_->nodes[k] != oldn) ++k;
    NODE* n = new_->nodes[k];
    EXPECT_EQ(Coords(n->posn)[0], Coords(oldn->posn)[0]);
    EXPECT_EQ(Coords(n->posn)[1], Coords(oldn->posn)[1]);
    return n;
  }
  CURVE* new_of(CURVE* oldc) { return new_->curves[index_of(oldc)]; }
  int index_of(CURVE* c) {
    int k = 0;
    while (old_->curves[k] != c) ++k;
    return k;
  }
  int propagate(NODE* oldn, NODE* newn, double dt = 0.1) {
    NODE_FLAG flag{};
    return f_node_propagate(&front_, NULL, oldn, newn, &rp_, dt, &dt_frac_, flag);
  }

  size_t sizest_ = 0;
  INTERFACE* old_ = nullptr;
  INTERFACE* new_ = nullptr;
  RECT_GRID grid_{};
  Front front_ = front_test::zero_front();
  RPROBLEM* rp_ = nullptr;
  double dt_frac_ = 1.0;
};

int rp_count(RPROBLEM* rp) {
  int n = 0;
  for (RPROBLEM* p = rp; p != NULL; p = p->prev) ++n;
  for (RPROBLEM* p = (rp != NULL) ? rp->next : NULL; p != NULL; p = p->next) ++n;
  return n;
}

}  // namespace

TEST_P(NodePropagateTest, OldNodeWithoutCurvesLeavesTheNewNodeAlone) {
  NODE* lone = node_at(3, 3);
  node_type(lone) = SOURCE_NODE;  // not even the type is looked at
  copy();
  NODE* newn = new_of(lone);
  Node_vel(newn)[0] = 7;
  EXPECT_EQ(propagate(lone, newn), GOOD_NODE);
  EXPECT_EQ(propagation_status(newn), UNPROPAGATED_NODE);
  EXPECT_EQ(Node_vel(newn)[0], 7);
  EXPECT_EQ(motion.calls, 0);
}

TEST_P(NodePropagateTest, PassiveNodeStaysAndClearsOnlyItsPassiveCurveEnds) {
  NODE* n = node_at(5, 5);
  node_type(n) = PASSIVE_NODE;
  CURVE* in = curve(node_at(2, 5), n, PASSIVE_BOUNDARY, 1, 2);
  CURVE* out = curve(n, node_at(8, 5), PASSIVE_BOUNDARY, 1, 2);
  CURVE* phys = curve(n, node_at(5, 8), FIRST_PHYSICS_WAVE_TYPE, 1, 2);
  copy();
  NODE* newn = new_of(n);
  std::vector<Locstate> passive_ends, kept;
  if (states()) {
    passive_ends = {left_end_state(new_of(in)), right_end_state(new_of(in)), left_start_state(new_of(out)),
                    right_start_state(new_of(out))};
    kept = {left_start_state(new_of(in)), left_start_state(new_of(phys)), right_start_state(new_of(phys))};
    for (Locstate s : passive_ends) fill_state(s, {1, 2});
    for (Locstate s : kept) fill_state(s, {1, 2});
  }
  Node_vel(newn)[0] = Node_vel(newn)[1] = 3;
  motion.v[0] = 1;
  EXPECT_EQ(propagate(n, newn), GOOD_NODE);
  EXPECT_EQ(propagation_status(newn), PROPAGATED_NODE);
  EXPECT_EQ(Node_vel(newn)[0], 0);
  EXPECT_EQ(Node_vel(newn)[1], 0);
  EXPECT_EQ(Coords(newn->posn)[0], 5);
  EXPECT_EQ(motion.calls, 0);
  for (Locstate s : passive_ends) EXPECT_STATE_VALUES(s, 0, 0);
  for (Locstate s : kept) EXPECT_STATE_VALUES(s, 1, 2);
}

// A fixed node f = (5, 5) with a Dirichlet curve east, a Neumann curve north and physical curves west
// and south, all leaving f. Components: 1 north-east, 2 north-west, 3 south-west, 4 south-east.
// Propagation tags: Dirichlet 1, Neumann 2, west 3, south 4.
class FixedNodePropagateTest : public NodePropagateTest {
 protected:
  void SetUp() override {
    NodePropagateTest::SetUp();
    f_ = node_at(5, 5);
    node_type(f_) = FIXED_NODE;
    d_ = curve(f_, node_at(9, 5), DIRICHLET_BOUNDARY, 1, 4, 1);
    n_ = curve(f_, node_at(5, 9), NEUMANN_BOUNDARY, 2, 1, 2);
    w_ = curve(f_, node_at(1, 5), FIRST_PHYSICS_WAVE_TYPE, 3, 2, 3);
    s_ = curve(f_, node_at(5, 1), FIRST_PHYSICS_WAVE_TYPE, 4, 3, 4);
    copy();
  }
  NODE* f_ = nullptr;
  CURVE *d_ = nullptr, *n_ = nullptr, *w_ = nullptr, *s_ = nullptr;
};

int neumann_is_fixed(COMPONENT, CURVE* c, double, double) {
  return wave_type(c->hs) == NEUMANN_BOUNDARY;
}

TEST_P(FixedNodePropagateTest, StaysInPlaceAndSettlesTheSectorStates) {
  struct Case {
    bool neumann_fixed;  // the front's fixed-node predicate answers YES for the Neumann curve
    NodePropagateValues d_left, n_left, n_right, w_right;
  } const cases[] = {
      // Dirichlet over Neumann, physical over Neumann.
      {false, {1, 10}, {3, 20}, {1, 10}, {3, 20}},
      // The predicate makes the Neumann curve's states win on both its sides.
      {true, {2, 20}, {2, 10}, {2, 20}, {2, 10}},
  };
  for (const Case& k : cases) {
    front_.fixed_node_states = k.neumann_fixed ? neumann_is_fixed : NULL;
    NODE* newf = new_of(f_);
    propagation_status(newf) = PROPAGATED_NODE;  // not looked at
    motion.v[0] = 0.3;
    motion.v[1] = -0.7;
    EXPECT_EQ(propagate(f_, newf), GOOD_NODE);
    EXPECT_EQ(Coords(newf->posn)[0], 5);
    EXPECT_EQ(Coords(newf->posn)[1], 5);
    EXPECT_EQ(Node_vel(newf)[0], 0);
    EXPECT_EQ(Node_vel(newf)[1], 0);
    EXPECT_EQ(propagation_status(newf), PROPAGATED_NODE);
    if (!states()) continue;
    CURVE *d = new_of(d_), *n = new_of(n_), *w = new_of(w_), *s = new_of(s_);
    EXPECT_STATE_VALUES(right_start_state(d), 4, 10);  // physical south over the Dirichlet curve
    EXPECT_STATE_VALUES(left_start_state(d), k.d_left.a, k.d_left.b);
    EXPECT_STATE_VALUES(left_start_state(n), k.n_left.a, k.n_left.b);
    EXPECT_STATE_VALUES(right_start_state(n), k.n_right.a, k.n_right.b);
    EXPECT_STATE_VALUES(right_start_state(w), k.w_right.a, k.w_right.b);
    // Two physical curves share their mean.
    EXPECT_STATE_VALUES(left_start_state(w), 3.5, 15);
    EXPECT_STATE_VALUES(right_start_state(s), 3.5, 15);
  }
}

TEST_P(NodePropagateTest, ClosedNodeMovesLikeAPointOnce) {
  NODE* n = node_at(4, 4);
  node_type(n) = CLOSED_NODE;
  CURVE* loop = curve(n, n, FIRST_PHYSICS_WAVE_TYPE, 1, 2, 6, {{6, 4}, {6, 6}, {4, 6}});
  copy();
  NODE* newn = new_of(n);
  motion.v[0] = 0.5;
  motion.v[1] = -0.25;
  EXPECT_EQ(propagate(n, newn, 0.125), GOOD_NODE);
  EXPECT_EQ(Coords(newn->posn)[0], 4.0625);
  EXPECT_EQ(Coords(newn->posn)[1], 3.96875);
  EXPECT_EQ(Node_vel(newn)[0], -HUGE_VAL);
  EXPECT_EQ(Node_vel(newn)[1], -HUGE_VAL);
  CURVE* c = new_of(loop);
  EXPECT_DOUBLE_EQ(c->first->length, std::hypot(6 - 4.0625, 4 - 3.96875));
  EXPECT_DOUBLE_EQ(c->last->length, std::hypot(4 - 4.0625, 6 - 3.96875));
  if (states()) {
    EXPECT_STATE_VALUES(left_start_state(c), 6, 10);
    EXPECT_STATE_VALUES(left_end_state(c), 6, 10);
    EXPECT_STATE_VALUES(right_start_state(c), 6, 20);
    EXPECT_STATE_VALUES(right_end_state(c), 6, 20);
  }
  // A second call for the propagated node changes nothing.
  motion.v[0] = 3;
  EXPECT_EQ(closed_node_propagate(&front_, NULL, n, newn, 0.125), GOOD_NODE);
  EXPECT_EQ(Coords(newn->posn)[0], 4.0625);
  EXPECT_EQ(motion.calls, 1);
}

TEST_P(NodePropagateTest, FreeEndMovesAndGivesItsCurveEndTheStates) {
  for (bool at_start : {true, false}) {
    NODE* e = node_at(2, 2);
    node_type(e) = MONO_COMP_NODE;
    NODE* other = node_at(2, 8);
    CURVE* c = at_start ? curve(e, other, FIRST_PHYSICS_WAVE_TYPE, 1, 2, 5, {{2, 5}})
                        : curve(other, e, FIRST_PHYSICS_WAVE_TYPE, 1, 2, 5, {{2, 5}});
    copy();
    NODE* newe = new_of(e);
    motion.v[0] = 1;
    motion.v[1] = 2;
    EXPECT_EQ(propagate(e, newe, 0.5), GOOD_NODE);
    EXPECT_EQ(Coords(newe->posn)[0], 2.5);
    EXPECT_EQ(Coords(newe->posn)[1], 3);
    EXPECT_EQ(Node_vel(newe)[0], -HUGE_VAL);
    EXPECT_EQ(propagation_status(newe), PROPAGATED_NODE);
    CURVE* newc = new_of(c);
    int orient = at_start ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
    BOND* b = at_start ? newc->first : newc->last;
    EXPECT_DOUBLE_EQ(b->length, std::hypot(0.5, 2)) << at_start;
    if (states()) {
      EXPECT_STATE_VALUES(Left_state_at_node(newc, orient), 5, 10);
      EXPECT_STATE_VALUES(Right_state_at_node(newc, orient), 5, 20);
    }
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// Subdomain nodes a = (4, 5) and b = (6, 5) joined by a subdomain curve, each with a physical curve
// upwards; the node loop runs a, b.
TEST_P(NodePropagateTest, SubdomainNodesThatPassEachOtherRaiseOneProblem) {
  struct Case {
    double va, vb;  // x-velocities of the two physical curves
    double dt_frac;
    int problems;
  } const cases[] = {
      {30, -30, 1.0 / 3, 1},  // od = (2, 0), nd = (-4, 0): l = -8, 4 / 12
      {5, -5, 1, 0},          // nd = (1, 0): order kept
  };
  for (const Case& k : cases) {
    NODE *a = node_at(4, 5), *b = node_at(6, 5);
    node_type(a) = node_type(b) = SUBDOMAIN_NODE;
    curve(a, b, SUBDOMAIN_BOUNDARY, 1, 2, 9);
    CURVE* pa = curve(a, node_at(4, 8), FIRST_PHYSICS_WAVE_TYPE, 1, 2, 7);
    CURVE* pb = curve(b, node_at(6, 8), FIRST_PHYSICS_WAVE_TYPE, 2, 1, 8);
    motion.per_curve[pa->hs] = {k.va, 0};
    motion.per_curve[pb->hs] = {k.vb, 0};
    first_node(old_) = a;
    next_node(a) = b;
    prev_node(b) = a;
    last_node(old_) = b;
    copy();
    NODE *newa = new_of(a), *newb = new_of(b);
    EXPECT_EQ(propagate(a, newa), GOOD_NODE);
    EXPECT_DOUBLE_EQ(dt_frac_, k.dt_frac);
    ASSERT_EQ(rp_count(rp_), k.problems);
    if (k.problems == 1) {
      EXPECT_DOUBLE_EQ(rp_->dt_frac, k.dt_frac);
      Rp_node* r = NULL;
      EXPECT_TRUE(rp_node_with_node(&r, rp_, newa));
      EXPECT_TRUE(rp_node_with_node(&r, rp_, newb));
    }
    EXPECT_EQ(motion.calls, 2);  // the subdomain curve is not propagated
    EXPECT_EQ(propagation_status(newa), PROPAGATED_NODE);
    EXPECT_EQ(propagation_status(newb), PROPAGATED_NODE);
    EXPECT_EQ(Coords(newa->posn)[0], 4);  // a subdomain node stays
    if (states()) {
      EXPECT_STATE_VALUES(left_start_state(new_of(pa)), 7, 10);
      EXPECT_STATE_VALUES(right_start_state(new_of(pb)), 8, 20);
    }
    // b was propagated with a.
    EXPECT_EQ(propagate(b, newb), GOOD_NODE);
    EXPECT_EQ(motion.calls, 2);
    EXPECT_EQ(rp_count(rp_), k.problems);
    free_rp_list(&rp_);
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// A Neumann node n = (5, 0) on the bottom wall between walls with points at every unit, and a physical
// curve from n upwards (or down into n); the physical curve is translated along the wall or into it, so
// the propagated node position lies on the wall or beyond it. The new node goes to where the translated
// curve meets the wall.
TEST_P(NodePropagateTest, BoundaryNodeMovesToWhereItsTranslatedCurveMeetsTheWall) {
  struct Case {
    const char* name;
    bool into_node;                      // the physical curve ends at n
    std::pair<double, double> far, mid;  // its far end and its interior point
    double vx, vy;
    double x;  // where the translated curve meets the wall
  } const cases[] = {
      {"AlongTheWall", false, {5, 5}, {5, 2}, 1.5, 0, 6.5},
      {"IntoTheWall", false, {5, 5}, {5, 2}, 1.5, -0.5, 6.5},
      {"SlantedIntoTheWall", false, {8, 3}, {6, 1}, 1, -0.5, 6.5},
      {"EndingAtTheNodeIntoTheWallBackwards", true, {5, 5}, {5, 2}, -1.5, -0.5, 3.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NODE* n = node_at(5, 0);
    node_type(n) = NEUMANN_NODE;
    set_is_bdry(n);
    // Component 2 lies west of the physical curve, 3 east of it, 1 below the wall.
    CURVE* behind = curve(node_at(0, 0), n, NEUMANN_BOUNDARY, 2, 1, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    CURVE* ahead = curve(n, node_at(10, 0), NEUMANN_BOUNDARY, 3, 1, 0, {{6, 0}, {7, 0}, {8, 0}, {9, 0}});
    for (CURVE* w : {behind, ahead}) set_is_bdry(w);
    NODE* far = node_at(k.far.first, k.far.second);
    CURVE* phys = k.into_node ? curve(far, n, FIRST_PHYSICS_WAVE_TYPE, 3, 2, 4, {k.mid})
                              : curve(n, far, FIRST_PHYSICS_WAVE_TYPE, 2, 3, 4, {k.mid});
    motion.per_curve[phys->hs] = {k.vx, k.vy};
    front_.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
    copy();
    // The curve propagation has moved the physical curve's interior point and given it its states.
    CURVE* newphys = new_of(phys);
    POINT* mid = newphys->first->end;
    Coords(mid)[0] += k.vx;
    Coords(mid)[1] += k.vy;
    if (states()) fill_point_states(mid, 4, 10, 4, 20);
    NODE* newn = new_of(n);
    ASSERT_EQ(propagate(n, newn, 1.0), GOOD_NODE);
    EXPECT_EQ(propagation_status(newn), PROPAGATED_NODE);
    EXPECT_NEAR(Coords(newn->posn)[0], k.x, 1e-12);
    EXPECT_EQ(Coords(newn->posn)[1], 0);
    EXPECT_NEAR(Node_vel(newn)[0], k.x - 5, 1e-12);
    EXPECT_NEAR(Node_vel(newn)[1], 0, 1e-12);
    EXPECT_DOUBLE_EQ(dt_frac_, 1);
    EXPECT_EQ(rp_, nullptr);
    // The node still joins the three curves; every wall point stays on the wall, in order.
    EXPECT_EQ(k.into_node ? newphys->end : newphys->start, newn);
    CURVE *newbehind = new_of(behind), *newahead = new_of(ahead);
    EXPECT_EQ(newbehind->end, newn);
    EXPECT_EQ(newahead->start, newn);
    for (CURVE* w : {newbehind, newahead})
      for (BOND* b = w->first; b != NULL; b = b->next) {
        EXPECT_EQ(Coords(b->end)[1], 0);
        EXPECT_LT(Coords(b->start)[0], Coords(b->end)[0]);
      }
    EXPECT_EQ(i_consistent_interface(new_), YES);
    if (states()) {
      int orient = k.into_node ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
      EXPECT_STATE_VALUES(Left_state_at_node(newphys, orient), 4, 10);
      EXPECT_STATE_VALUES(Right_state_at_node(newphys, orient), 4, 20);
    }
    free_rp_list(&rp_);
    reset_front_intfc_for_tests();
    SetUp();
  }
}

// The box [0, 10]^2 walled by Neumann curves running counter-clockwise, split at the bottom by a Neumann
// node n = (5, 0) and the nodes `east` (x, node type) between n and the corner (10, 0), with points at
// every unit; a physical curve from n to the top wall at (5, 10), through (5, 2) unless it has two
// points only. Component 2 lies west of the physical curve, 3 east of it, 1 outside the box. In the
// copy every node but n's is propagated already and the physical curve's interior point is at `mid`.
class BNodeWallTest : public NodePropagateTest {
 protected:
  /// The type given in `east` to a fixed node from which a short physical curve goes up.
  static constexpr int kFixedWithCurve = FIXED_NODE + 100;

  void build(const std::vector<std::pair<double, int>>& east, bool two_points, std::pair<double, double> v,
             std::pair<double, double> mid) {
    n_ = node_at(5, 0);
    node_type(n_) = NEUMANN_NODE;
    NODE* top = node_at(5, 10);
    node_type(top) = NEUMANN_NODE;
    NODE *sw = node_at(0, 0), *se = node_at(10, 0), *ne = node_at(10, 10), *nw = node_at(0, 10);
    wall(sw, n_, 2);
    NODE* from = n_;
    for (const auto& e : east) {
      NODE* to = node_at(e.first, 0);
      node_type(to) = (e.second == kFixedWithCurve) ? FIXED_NODE : e.second;
      if (e.second == kFixedWithCurve) curve(to, node_at(e.first - 1, 3), FIRST_PHYSICS_WAVE_TYPE, 3, 4);
      wall(from, to, 3);
      from = to;
    }
    wall(from, se, 3);
    wall(se, ne, 3);
    wall(ne, top, 3);
    wall(top, nw, 2);
    wall(nw, sw, 2);
    for (NODE** n = old_->nodes; n && *n; ++n) set_is_bdry(*n);
    std::vector<std::pair<double, double>> interior;
    if (!two_points) interior.push_back({5, 2});
    phys_ = curve(n_, top, FIRST_PHYSICS_WAVE_TYPE, 2, 3, 4, interior);
    motion.per_curve[phys_->hs] = v;
    if (states()) {
      fill_state(left_start_state(phys_), {7, 1});
      fill_state(right_start_state(phys_), {7, 2});
    }
    front_.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
    copy();
    newn_ = new_of(n_);
    newphys_ = new_of(phys_);
    for (NODE** n = new_->nodes; n && *n; ++n)
      if (*n != newn_) propagation_status(*n) = PROPAGATED_NODE;
    if (states()) {
      for (CURVE** c = newn_->in_curves; c && *c; ++c)
        for (Locstate st : {left_end_state(*c), right_end_state(*c)}) fill_state(st, {0, 0});
      for (CURVE** c = newn_->out_curves; c && *c; ++c)
        for (Locstate st : {left_start_state(*c), right_start_state(*c)}) fill_state(st, {0, 0});
    }
    if (two_points) return;
    // The curve propagation has moved the interior point and given it its states.
    POINT* p = newphys_->first->end;
    Coords(p)[0] = mid.first;
    Coords(p)[1] = mid.second;
    set_bond_length(newphys_->first, 2);
    set_bond_length(newphys_->last, 2);
    if (states()) fill_point_states(p, 4, 10, 4, 20);
  }
  // A wall from a to b with points at every unit, the box's component `inside` on its left.
  CURVE* wall(NODE* a, NODE* b, COMPONENT inside) {
    const double *pa = Coords(a->posn), *pb = Coords(b->posn);
    const int k = (int)std::lround(std::fabs(pb[0] - pa[0]) + std::fabs(pb[1] - pa[1]));
    std::vector<std::pair<double, double>> interior;
    for (int i = 1; i < k; ++i)
      interior.push_back({pa[0] + i * (pb[0] - pa[0]) / k, pa[1] + i * (pb[1] - pa[1]) / k});
    CURVE* c = curve(a, b, NEUMANN_BOUNDARY, inside, 1, 0, interior);
    set_is_bdry(c);
    return c;
  }
  int propagate_b(bool continue_past_fixed_node) {
    NODE_FLAG flag{};
    flag.continue_past_fixed_node = continue_past_fixed_node ? YES : NO;
    testing::internal::CaptureStdout();
    const int s = f_node_propagate(&front_, NULL, n_, newn_, &rp_, 1.0, &dt_frac_, flag);
    out_ = testing::internal::GetCapturedStdout();
    return s;
  }
  void restart() {
    free_rp_list(&rp_);
    reset_front_intfc_for_tests();
    SetUp();
  }
  // The x of every fixed node of the copy, in increasing order.
  std::vector<double> fixed_nodes_at() const {
    std::vector<double> xs;
    for (NODE** n = new_->nodes; n && *n; ++n)
      if (node_type(*n) == FIXED_NODE) {
        EXPECT_EQ(Coords((*n)->posn)[1], 0);
        xs.push_back(Coords((*n)->posn)[0]);
      }
    std::sort(xs.begin(), xs.end());
    return xs;
  }
  // The physical curve now starts at a propagated Neumann node on the bottom wall strictly between lo
  // and hi.
  NODE* neumann_node_on_wall_between(double lo, double hi) {
    NODE* at = newphys_->start;
    EXPECT_EQ(node_type(at), NEUMANN_NODE);
    EXPECT_EQ(propagation_status(at), PROPAGATED_NODE);
    EXPECT_EQ(Coords(at->posn)[1], 0);
    EXPECT_GT(Coords(at->posn)[0], lo);
    EXPECT_LT(Coords(at->posn)[0], hi);
    return at;
  }
  // The wall ending at n and the one leaving it, by the x of their far nodes (-1 when none).
  static std::pair<double, double> walls_at(NODE* n) {
    std::pair<double, double> xs{-1, -1};
    for (CURVE** c = n->in_curves; c && *c; ++c)
      if (wave_type((*c)->hs) == NEUMANN_BOUNDARY) xs.first = Coords((*c)->start->posn)[0];
    for (CURVE** c = n->out_curves; c && *c; ++c)
      if (wave_type((*c)->hs) == NEUMANN_BOUNDARY) xs.second = Coords((*c)->end->posn)[0];
    return xs;
  }
  // The walls along the bottom of the copy from the corner (0, 0) eastwards, each leaving the node the
  // one before ends at; every point on the way lies on y = 0, east of the one before.
  std::vector<CURVE*> bottom_walls() const {
    std::vector<CURVE*> walls;
    NODE* at = NULL;
    for (NODE** n = new_->nodes; n && *n; ++n)
      if (Coords((*n)->posn)[0] == 0 && Coords((*n)->posn)[1] == 0) at = *n;
    for (int k = size_of_pointers(new_->curves); at != NULL && k > 0; --k) {
      CURVE* next = NULL;
      for (CURVE** c = at->out_curves; c && *c; ++c)
        if (wave_type((*c)->hs) == NEUMANN_BOUNDARY && Coords((*c)->end->posn)[1] == 0) next = *c;
      if (next == NULL) break;
      for (BOND* b = next->first; b != NULL; b = b->next) {
        EXPECT_EQ(Coords(b->end)[1], 0);
        EXPECT_LT(Coords(b->start)[0], Coords(b->end)[0]);
      }
      walls.push_back(next);
      at = next->end;
    }
    return walls;
  }
  NODE* n_ = nullptr;
  NODE* newn_ = nullptr;
  CURVE* phys_ = nullptr;
  CURVE* newphys_ = nullptr;
  std::string out_;
};

// A failed search leaves the node where it was; a two-point physical curve, or one lying outside the
// box, still settles the node with the states beside it: the old curve's node states, or those of the
// new curve's point next to the node. The curve is carried far east and down, past the corner.
TEST_P(BNodeWallTest, AFailedSearchSettlesOnATwoPointOrExteriorCurve) {
  struct Case {
    const char* name;
    bool two_points;
    std::pair<double, double> mid;
    int status;
    NodePropagateValues left, right;  // the node states given to the curve ends, by component side
  } const cases[] = {
      {"TwoPoints", true, {0, 0}, GOOD_NODE, {7, 1}, {7, 2}},
      {"Exterior", false, {25, 1}, GOOD_NODE, {4, 10}, {4, 20}},
      {"InsideTheBoxTheFailureStands", false, {5, 2}, ERROR_NODE, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    build({}, k.two_points, {20, -1}, k.mid);
    const int s = propagate_b(false);
    EXPECT_EQ(s, k.status) << out_;
    EXPECT_EQ(propagation_status(newn_) == PROPAGATED_NODE, k.status == GOOD_NODE);
    EXPECT_EQ(Coords(newn_->posn)[0], 5);
    EXPECT_EQ(Coords(newn_->posn)[1], 0);
    EXPECT_EQ(i_consistent_interface(new_), YES);
    if (states() && k.status == GOOD_NODE) {
      // The curve ends facing the west of the physical curve (its left side) and its east.
      CURVE *west = newn_->in_curves[0], *east = newn_->out_curves[0], *phys = newphys_;
      if (east == phys) east = newn_->out_curves[1];
      EXPECT_STATE_VALUES(left_end_state(west), k.left.a, k.left.b);
      EXPECT_STATE_VALUES(left_start_state(phys), k.left.a, k.left.b);
      EXPECT_STATE_VALUES(left_start_state(east), k.right.a, k.right.b);
      EXPECT_STATE_VALUES(right_start_state(phys), k.right.a, k.right.b);
    }
    restart();
  }
}

// A fixed node at (6, 0) lies ahead. Moved down-east the curve crosses the wall beyond it; moved up-east
// it is extended back to the wall beyond it. Continuing past the fixed node the Neumann node goes there
// and the fixed node stays a fixed node at (6, 0); otherwise the search fails at the fixed node.
TEST_P(BNodeWallTest, PastAFixedNodeAheadOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    std::pair<double, double> v, mid;
    bool go_on;
  } const cases[] = {
      {"CrossingPast", {2.5, -0.5}, {7.5, 1.5}, true},
      {"ExtendedPast", {2.5, 0.5}, {7.5, 2.5}, true},
      {"CrossingStopsThere", {2.5, -0.5}, {7.5, 1.5}, false},
      {"ExtendedStopsThere", {2.5, 0.5}, {7.5, 2.5}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    build({{6, FIXED_NODE}}, false, k.v, k.mid);
    const int s = propagate_b(k.go_on);
    if (k.go_on) {
      EXPECT_EQ(s, GOOD_NODE) << out_;
      // The node took the fixed node's place and the fixed node's record went on as the Neumann node.
      NODE* at = neumann_node_on_wall_between(6, 10);
      EXPECT_EQ(walls_at(at), (std::pair<double, double>{6, 10}));
      EXPECT_EQ(fixed_nodes_at(), (std::vector<double>{6}));
    } else {
      EXPECT_NE(s, GOOD_NODE) << out_;
      EXPECT_EQ(Coords(newn_->posn)[0], 5);
      EXPECT_NE(propagation_status(newn_), PROPAGATED_NODE);
    }
    EXPECT_EQ(i_consistent_interface(new_), YES);
    restart();
  }
  // The crossing past the fixed node is where the translated curve meets the wall.
  build({{6, FIXED_NODE}}, false, {2.5, -0.5}, {7.5, 1.5});
  ASSERT_EQ(propagate_b(true), GOOD_NODE);
  EXPECT_NEAR(Coords(newphys_->start->posn)[0], 7.5, 1e-12);
}

// Fixed nodes at (6, 0) and (9, 0); the curve, moved up-east, is extended back to the wall beyond both.
// The wall between them does not meet the extension: the search goes on past the second fixed node,
// unless a physical curve meets the wall there, which asks for a smaller step. The node comes back to the
// search after it was put off once, as the node loop does.
TEST_P(BNodeWallTest, PastASecondFixedNodeUnlessAPhysicalCurveEndsThere) {
  for (bool phys_at_second : {false, true}) {
    SCOPED_TRACE(phys_at_second);
    build({{6, FIXED_NODE}, {9, phys_at_second ? kFixedWithCurve : FIXED_NODE}}, false, {4.5, 0.5},
          {9.5, 2.5});
    propagation_status(newn_) = VEL_COMPUTED_NODE;
    const int s = propagate_b(true);
    if (phys_at_second) {
      EXPECT_EQ(s, NO_STORAGE_NODE);
      EXPECT_NE(out_.find("B_node: next_fixed_node has phys curves\n        forcing timestep reduction\n"),
                std::string::npos)
          << out_;
      EXPECT_EQ(out_.find("next fixed_node also skipped"), std::string::npos) << out_;
      EXPECT_EQ(Coords(newn_->posn)[0], 5);
      EXPECT_EQ(propagation_status(newn_), VEL_COMPUTED_NODE);
    } else {
      EXPECT_EQ(s, GOOD_NODE) << out_;
      EXPECT_NE(out_.find("B_node prop: next fixed_node also skipped\n"), std::string::npos) << out_;
      // The node passed both fixed nodes, which stay where they were: the bottom wall runs in order from
      // the corner over them and the node to the next corner, without overlapping pieces. The pieces the
      // node passed now face the component west of the physical curve, with its state.
      NODE* at = neumann_node_on_wall_between(9, 10);
      EXPECT_EQ(walls_at(at), (std::pair<double, double>{9, 10}));
      const std::vector<CURVE*> walls = bottom_walls();
      std::vector<double> xs{0};
      for (CURVE* w : walls) xs.push_back(Coords(w->end->posn)[0]);
      EXPECT_EQ(xs, (std::vector<double>{0, 6, 9, Coords(at->posn)[0], 10}));
      for (CURVE* w : walls) {
        if (Coords(w->start->posn)[0] < 6 || w->start == at) continue;
        EXPECT_EQ(negative_component(w->hs), negative_component(newphys_->hs));
        if (!states()) continue;
        const double* west = static_cast<double*>(left_start_state(newphys_));
        EXPECT_STATE_VALUES(left_start_state(w), west[0], west[1]);
        EXPECT_STATE_VALUES(left_end_state(w), west[0], west[1]);
        for (BOND* b = w->first; b != w->last; b = b->next)
          EXPECT_STATE_VALUES(left_state(b->end), west[0], west[1]);
      }
    }
    EXPECT_EQ(fixed_nodes_at(), (std::vector<double>{6, 9}));
    EXPECT_EQ(i_consistent_interface(new_), YES);
    restart();
  }
}

// The propagator of the recrossing test: the node tests' translation, one unit further east while no
// boundary condition is imposed; it records whether one was.
std::vector<bool> bc_imposed_at_call;
void translate_further_without_bc(Front* front, POINTER wave, POINT* oldp, POINT* newp,
                                  HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double dt, double* V) {
  bc_imposed_at_call.push_back(front->impose_bc != NULL);
  translate(front, wave, oldp, newp, hse, hs, dt, V);
  if (front->impose_bc == NULL) Coords(newp)[0] += 1.0;
}

void bnode_impose_nothing(POINT*, BOND*, CURVE*, double*, Front*, int, int) {}

// The curve, moved down-east, meets the wall at (6.5, 0) and goes on into the component east of the old
// curve. When that component is excluded, the crossing is searched again with the boundary condition
// set aside, and that search decides: here the node then moves one unit further, to (7.25, 0).
TEST_P(BNodeWallTest, ACrossingLeadingIntoAnExcludedComponentIsSearchedAgainWithoutTheBoundaryCondition) {
  for (bool excluded : {false, true}) {
    SCOPED_TRACE(excluded);
    bc_imposed_at_call.clear();
    front_.point_propagate = translate_further_without_bc;
    front_.impose_bc = bnode_impose_nothing;
    build({}, false, {1.5, -0.5}, {6.5, 1.5});
    if (excluded) exclude_comp(3, old_);
    ASSERT_EQ(propagate_b(false), GOOD_NODE) << out_;
    EXPECT_NEAR(Coords(newn_->posn)[0], excluded ? 7.25 : 6.5, 1e-12);
    EXPECT_EQ(Coords(newn_->posn)[1], 0);
    EXPECT_EQ(front_.impose_bc, bnode_impose_nothing);
    ASSERT_FALSE(bc_imposed_at_call.empty());
    EXPECT_TRUE(bc_imposed_at_call.front());
    const bool without =
        std::find(bc_imposed_at_call.begin(), bc_imposed_at_call.end(), false) != bc_imposed_at_call.end();
    EXPECT_EQ(without, excluded);
    EXPECT_EQ(i_consistent_interface(new_), YES);
    restart();
  }
  bc_imposed_at_call.clear();
}

TEST_P(NodePropagateTest, NodeStatesAreTakenOverFromTheOldInterface) {
  NODE* n = node_at(5, 5);
  CURVE* in = curve(node_at(1, 5), n, FIRST_PHYSICS_WAVE_TYPE, 1, 2);
  CURVE* out = curve(n, node_at(5, 9), NEUMANN_BOUNDARY, 2, 3);
  if (states()) {
    fill_state(left_end_state(in), {1, 1});
    fill_state(right_end_state(in), {2, 2});
    fill_state(left_start_state(out), {3, 3});
    fill_state(right_start_state(out), {4, 4});
  }
  copy();
  NODE* newn = new_of(n);
  if (states()) {
    for (Locstate s : {left_end_state(new_of(in)), right_end_state(new_of(in)), left_start_state(new_of(out)),
                       right_start_state(new_of(out))})
      fill_state(s, {0, 0});
  }
  EXPECT_EQ(set_node_states_and_continue(n, newn, &front_), YES);
  EXPECT_EQ(propagation_status(newn), PROPAGATED_NODE);
  if (states()) {
    EXPECT_STATE_VALUES(left_end_state(new_of(in)), 1, 1);
    EXPECT_STATE_VALUES(right_end_state(new_of(in)), 2, 2);
    EXPECT_STATE_VALUES(left_start_state(new_of(out)), 3, 3);
    EXPECT_STATE_VALUES(right_start_state(new_of(out)), 4, 4);
  }
}

TEST_P(NodePropagateTest, NodeStatesWithoutOldCurveAreRefused) {
  for (bool in : {true, false}) {
    NODE* n = node_at(5, 5);
    curve(n, node_at(5, 9), NEUMANN_BOUNDARY, 2, 3);
    copy();
    NODE* newn = new_of(n);
    NODE* far = node_at(1, 1);  // in the new interface only
    CURVE* fresh = in ? make_curve(1, 2, far, newn) : make_curve(1, 2, newn, far);
    ASSERT_NE(fresh, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_node_states_and_continue(n, newn, &front_), NO);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(in ? "WARNING in set_node_states_and_continue(), unable to find correspond curve"
                          : "ERROR in set_node_states_and_continue(), unable to find correspond curve"),
              std::string::npos)
        << out;
    EXPECT_EQ(propagation_status(newn), UNPROPAGATED_NODE);
    reset_front_intfc_for_tests();
    SetUp();
  }
}

INSTANTIATE_TEST_SUITE_P(StateSizes, NodePropagateTest, ::testing::Values(size_t{0}, kState16));
INSTANTIATE_TEST_SUITE_P(StateSizes, FixedNodePropagateTest, ::testing::Values(size_t{0}, kState16));
INSTANTIATE_TEST_SUITE_P(StateSizes, BNodeWallTest, ::testing::Values(size_t{0}, kState16));

// The averaging state is remade when a later interface carries larger states.
using FixedNodeStateSizeTest = FrontIntfcTest;

TEST_F(FixedNodeStateSizeTest, MeanFollowsAGrowingStateSize) {
  for (size_t size : {sizeof(double), kState16}) {
    size_t n = size / sizeof(double);
    front_test::GridFront g(2, 1.0);
    INTERFACE* intfc = front_interface(2, size);
    g.front.interf = intfc;
    g.front.sizest = size;
    g.front._state_interpolator = linear_state_interpolator;
    NODE* f = node_at(0, 0);
    node_type(f) = FIXED_NODE;
    CURVE* a = curve_through(f, node_at(1, 0), {}, 1, 2);
    CURVE* b = curve_through(f, node_at(0, 1), {}, 2, 1);
    wave_type(a->hs) = wave_type(b->hs) = FIRST_PHYSICS_WAVE_TYPE;
    // a's north side and b's east side face each other; so do a's south and b's west side.
    for (size_t i = 0; i < n; ++i) {
      values(left_start_state(a))[i] = 1 + 9.0 * i;
      values(right_start_state(b))[i] = 3 + 27.0 * i;
      values(right_start_state(a))[i] = values(left_start_state(b))[i] = 0;
    }
    reset_fixed_node_states(f, &g.front);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_DOUBLE_EQ(values(left_start_state(a))[i], 2 + 18.0 * i) << size;
      EXPECT_DOUBLE_EQ(values(right_start_state(b))[i], 2 + 18.0 * i) << size;
      EXPECT_DOUBLE_EQ(values(right_start_state(a))[i], 0) << size;
    }
  }
}

using NodePropagateDeathTest = NodePropagateTest;

TEST_P(NodePropagateDeathTest, UnknownNodeTypesAreFatal) {
  NODE* n = node_at(5, 5);
  curve(n, node_at(5, 9), FIRST_PHYSICS_WAVE_TYPE, 1, 2);
  copy();
  NODE* newn = new_of(n);
  for (int type : {int{SOURCE_NODE}, int{SINK_NODE}, int{UNKNOWN_HSBDRY_TYPE}, 42}) {
    node_type(newn) = type;
    EXPECT_FATAL(propagate(n, newn),
                 "ERROR in f_node_propagate\\(\\), unknown node type " + std::to_string(type));
  }
}

TEST_P(NodePropagateDeathTest, BoundaryNodeWithoutPhysicalCorrespondentIsFatal) {
  // A Neumann node on the bottom wall with a physical curve upwards.
  NODE* n = node_at(5, 0);
  node_type(n) = NEUMANN_NODE;
  curve(node_at(0, 0), n, NEUMANN_BOUNDARY, 1, 3);
  curve(n, node_at(10, 0), NEUMANN_BOUNDARY, 2, 3);
  CURVE* phys = curve(n, node_at(5, 5), FIRST_PHYSICS_WAVE_TYPE, 2, 1);
  copy();
  NODE* newn = new_of(n);
  ASSERT_TRUE(delete_curve(new_of(phys)));
  EXPECT_FATAL(propagate(n, newn),
               "ERROR in B_node_propagate\\(\\), find_correspond_of_oriented_curve\\(\\) failed");
}

INSTANTIATE_TEST_SUITE_P(StateSizes, NodePropagateDeathTest, ::testing::Values(size_t{0}, kState16));
