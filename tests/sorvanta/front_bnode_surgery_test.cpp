// Node surgery along a wall: a node moved along the curve ahead while the curve behind follows it, a
// node moved past the next boundary node, states between a node and a point, and the node type of a
// boundary wave type.
#include <cmath>
#include <vector>

#include "front_wall_support.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// A 10 x 10 interface with cells of side 1 and a minimal scaled separation of 0.25.
class BNodeSurgeryTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    new_interface();
    for (int i = 0; i < 4; ++i) fill_state(st_[i], {10.0 + i, 0});
  }

  INTERFACE* new_interface() {
    intfc_ = box_.new_interface();
    MIN_SC_SEP(intfc_) = 0.25;
    return intfc_;
  }

  static CURVE* wall(NODE* a, NODE* b, int wave, const Points& interior = {}) {
    CURVE* c = curve_through(a, b, interior, 2, 1);
    wave_type(c->hs) = wave;
    set_is_bdry(c);
    return c;
  }

  static Points points_of(CURVE* c) {
    Points out{{Coords(c->start->posn)[0], Coords(c->start->posn)[1]}};
    for (BOND* b = c->first; b != NULL; b = b->next) out.push_back({Coords(b->end)[0], Coords(b->end)[1]});
    return out;
  }

  static bool has_end(NODE* n, CURVE* c) {
    for (CURVE** cc = n->in_curves; cc && *cc; ++cc)
      if (*cc == c) return true;
    for (CURVE** cc = n->out_curves; cc && *cc; ++cc)
      if (*cc == c) return true;
    return false;
  }

  Locstate st(int i) { return st_[i]; }

  front_test::TenByTenFront box_;
  Front& front_ = box_.front;
  INTERFACE* intfc_ = nullptr;
  double st_[4][2];
};

double first(Locstate s) {
  return static_cast<double*>(s)[0];
}

TEST_F(BNodeSurgeryTest, BoundaryWaveTypesGiveTheirNodeTypes) {
  struct Case {
    int wave, node;
  } const cases[] = {{SUBDOMAIN_BOUNDARY, SUBDOMAIN_NODE},    {2, UNKNOWN_HSBDRY_TYPE},
                     {PASSIVE_BOUNDARY, UNKNOWN_HSBDRY_TYPE}, {DIRICHLET_BOUNDARY, DIRICHLET_NODE},
                     {NEUMANN_BOUNDARY, NEUMANN_NODE},        {FIRST_PHYSICS_WAVE_TYPE, UNKNOWN_HSBDRY_TYPE}};
  for (const Case& k : cases) EXPECT_EQ(bdry_node_type(k.wave), k.node) << k.wave;
}

TEST_F(BNodeSurgeryTest, InteractingStatesReachFromTheNodeUpToThePoint) {
  NODE* a = node_at(0, 0);
  NODE* b = node_at(4, 0);
  CURVE* c = wall(a, b, NEUMANN_BOUNDARY, {{1, 0}, {2, 0}, {3, 0}});
  for (BOND* bb = c->first; bb != c->last; bb = bb->next) fill_point_states(bb->end, 0, 0, 0, 0);
  fill_state(left_end_state(c), {0, 0});
  // Up to the interior point (2, 0) from the end node: (3, 0) and (2, 0) take the states.
  assign_interacting_states(c->first->next->end, c, NEGATIVE_ORIENTATION, &front_, st(0), st(1));
  EXPECT_EQ(first(left_end_state(c)), 10);
  EXPECT_EQ(first(right_end_state(c)), 11);
  std::vector<double> lefts;
  for (BOND* bb = c->first; bb != c->last; bb = bb->next) lefts.push_back(first(left_state(bb->end)));
  EXPECT_EQ(lefts, (std::vector<double>{0, 10, 10}));
  // Up to the far node: every point and the far end.
  assign_interacting_states(b->posn, c, POSITIVE_ORIENTATION, &front_, st(2), st(3));
  lefts.clear();
  for (BOND* bb = c->first; bb != c->last; bb = bb->next) lefts.push_back(first(left_state(bb->end)));
  EXPECT_EQ(lefts, (std::vector<double>{12, 12, 12}));
  EXPECT_EQ(first(left_start_state(c)), 12);
  EXPECT_EQ(first(left_end_state(c)), 12);
  EXPECT_EQ(first(right_end_state(c)), 13);
}

TEST_F(BNodeSurgeryTest, ANodeShiftHandsThePassedPointsToTheCurveBehind) {
  struct Case {
    const char* name;
    double behind_x;  // c2's point next to the node at (5, 0)
    Points c2;        // afterwards, from its start
  } const cases[] = {
      {"old position kept", 3, {{0, 0}, {3, 0}, {5, 0}, {6, 0}, {7, 0}, {7.5, 0}}},
      {"old position too close to c2's next point", 4.9, {{0, 0}, {4.9, 0}, {6, 0}, {7, 0}, {7.5, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    new_interface();
    NODE* n = node_at(5, 0);
    CURVE* c2 = wall(node_at(0, 0), n, NEUMANN_BOUNDARY, {{k.behind_x, 0}});
    CURVE* c1 = wall(n, node_at(10, 0), NEUMANN_BOUNDARY, {{6, 0}, {7, 0}, {8, 0}});
    double crd[2] = {7.5, 0};
    POINT* newp = Point(crd);
    shift_node(newp, c1->first->next->next, c1, POSITIVE_ORIENTATION, c2, NEGATIVE_ORIENTATION, n, &front_,
               st(0), st(1), st(2), st(3));
    EXPECT_EQ(points_of(c2), k.c2);
    EXPECT_EQ(points_of(c1), (Points{{7.5, 0}, {8, 0}, {10, 0}}));
    EXPECT_DOUBLE_EQ(c1->first->length, 0.5);
    EXPECT_EQ(first(left_start_state(c1)), 10);
    EXPECT_EQ(first(right_start_state(c1)), 11);
    EXPECT_EQ(first(left_end_state(c2)), 12);
    for (BOND* b = c2->last; b->prev != NULL && Coords(b->start)[0] > 5.5; b = b->prev) {
      EXPECT_EQ(first(left_state(b->start)), 12);
      EXPECT_EQ(first(right_state(b->start)), 13);
    }
    EXPECT_EQ(i_consistent_interface(intfc_), YES);
  }
}

// A wall from (0, 0) to (10, 0): c2 behind the node n at (5, 0), nextbc from n to the fixed node f at
// (6, 0), c1 ahead of f; a physical curve at each of the two nodes.
struct PastFixture {
  NODE *n, *f;
  CURVE *c1, *c2, *nextbc, *phys_n, *phys_f;
  POINT* newp;
};

PastFixture past_fixture() {
  PastFixture x;
  x.n = node_at(5, 0);
  x.f = node_at(6, 0);
  node_type(x.n) = NEUMANN_NODE;
  node_type(x.f) = FIXED_NODE;
  x.c2 = curve_through(node_at(0, 0), x.n, {{3, 0}}, 2, 1);
  x.nextbc = curve_through(x.n, x.f, {}, 2, 1);
  x.c1 = curve_through(x.f, node_at(10, 0), {{7, 0}, {8, 0}}, 2, 1);
  wave_type(x.c2->hs) = wave_type(x.c1->hs) = NEUMANN_BOUNDARY;
  wave_type(x.nextbc->hs) = DIRICHLET_BOUNDARY;
  for (CURVE* c : {x.c1, x.c2, x.nextbc}) set_is_bdry(c);
  x.phys_n = make_curve(3, 2, x.n, node_at(5, 5));
  x.phys_f = make_curve(3, 2, x.f, node_at(6, 5));
  wave_type(x.phys_n->hs) = wave_type(x.phys_f->hs) = FIRST_PHYSICS_WAVE_TYPE;
  double crd[2] = {7.5, 0};
  x.newp = Point(crd);
  return x;
}

TEST_F(BNodeSurgeryTest, ANodeShiftPastAFixedNodeExchangesTheNodes) {
  for (bool go_on : {false, true}) {
    SCOPED_TRACE(go_on);
    new_interface();
    PastFixture x = past_fixture();
    NODE_FLAG flag{};
    flag.continue_past_fixed_node = go_on;
    shift_node_past(x.newp, x.c1->first->next, x.c1, POSITIVE_ORIENTATION, x.c2, NEGATIVE_ORIENTATION,
                    CLOCKWISE, x.n, &front_, flag, st(0), st(1), st(2), st(3));
    if (!go_on) {
      EXPECT_EQ(Coords(x.n->posn)[0], 5);
      EXPECT_EQ(Coords(x.f->posn)[0], 6);
      EXPECT_EQ(points_of(x.c1), (Points{{6, 0}, {7, 0}, {8, 0}, {10, 0}}));
      EXPECT_EQ(node_type(x.f), FIXED_NODE);
      continue;
    }
    // n sits where the fixed node was and takes its type; the fixed node's record moved on to the
    // crossing as a node of the ahead curve's kind.
    EXPECT_EQ(Coords(x.n->posn)[0], 6);
    EXPECT_EQ(Coords(x.f->posn)[0], 7.5);
    EXPECT_EQ(node_type(x.n), FIXED_NODE);
    EXPECT_EQ(node_type(x.f), NEUMANN_NODE);
    EXPECT_EQ(points_of(x.c1), (Points{{7.5, 0}, {8, 0}, {10, 0}}));
    EXPECT_EQ(points_of(x.nextbc), (Points{{6, 0}, {7, 0}, {7.5, 0}}));
    EXPECT_EQ(wave_type(x.nextbc->hs), NEUMANN_BOUNDARY);
    EXPECT_EQ(x.nextbc->start, x.n);
    EXPECT_EQ(x.nextbc->end, x.f);
    // The other curves changed nodes.
    EXPECT_TRUE(has_end(x.n, x.phys_f));
    EXPECT_TRUE(has_end(x.f, x.phys_n));
    EXPECT_FALSE(has_end(x.n, x.phys_n));
    EXPECT_EQ(x.phys_n->start, x.f);
    EXPECT_EQ(x.phys_n->first->start, x.f->posn);
    EXPECT_EQ(Coords(x.c2->last->start)[0], 5);  // c2 reaches through n's old position
    EXPECT_EQ(i_consistent_interface(intfc_), YES);
  }
}

// The wall of past_fixture with a second fixed node g at (8, 0): nextbc runs from n to f, `between`
// from f to g and c1 from g on; a physical curve at each of the three nodes.
struct TwoPastFixture {
  PastFixture x;
  NODE* g;
  CURVE *between, *phys_g;
};

TwoPastFixture two_past_fixture() {
  TwoPastFixture t;
  t.x.n = node_at(5, 0);
  t.x.f = node_at(6, 0);
  t.g = node_at(8, 0);
  node_type(t.x.n) = NEUMANN_NODE;
  node_type(t.x.f) = node_type(t.g) = FIXED_NODE;
  t.x.c2 = curve_through(node_at(0, 0), t.x.n, {{3, 0}}, 2, 1);
  t.x.nextbc = curve_through(t.x.n, t.x.f, {}, 2, 1);
  t.between = curve_through(t.x.f, t.g, {{7, 0}}, 2, 1);
  t.x.c1 = curve_through(t.g, node_at(10, 0), {{9, 0}}, 2, 1);
  for (CURVE* c : {t.x.c1, t.x.c2, t.x.nextbc, t.between}) {
    wave_type(c->hs) = NEUMANN_BOUNDARY;
    set_is_bdry(c);
  }
  t.x.phys_n = make_curve(3, 2, t.x.n, node_at(5, 5));
  t.x.phys_f = make_curve(3, 2, t.x.f, node_at(6, 5));
  t.phys_g = make_curve(3, 2, t.g, node_at(8, 5));
  for (CURVE* c : {t.x.phys_n, t.x.phys_f, t.phys_g}) wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  double crd[2] = {9.5, 0};
  t.x.newp = Point(crd);
  return t;
}

// Past two fixed nodes, node by node: each record moves one place on, every fixed node keeps its place
// and its other curves, and each wall passed lies between its two nodes with the same states.
TEST_F(BNodeSurgeryTest, ANodeShiftPastTwoFixedNodesMovesEachRecordOnePlaceOn) {
  TwoPastFixture t = two_past_fixture();
  PastFixture& x = t.x;
  NODE_FLAG flag{};
  flag.continue_past_fixed_node = YES;
  shift_node_past(x.newp, x.c1->first->next, x.c1, POSITIVE_ORIENTATION, x.c2, NEGATIVE_ORIENTATION,
                  CLOCKWISE, x.n, &front_, flag, st(0), st(1), st(2), st(3));
  EXPECT_EQ(Coords(x.n->posn)[0], 6);
  EXPECT_EQ(Coords(x.f->posn)[0], 8);
  EXPECT_EQ(Coords(t.g->posn)[0], 9.5);
  EXPECT_EQ(node_type(x.n), FIXED_NODE);
  EXPECT_EQ(node_type(x.f), FIXED_NODE);
  EXPECT_EQ(node_type(t.g), NEUMANN_NODE);
  EXPECT_EQ(points_of(x.c2), (Points{{0, 0}, {3, 0}, {5, 0}, {6, 0}}));
  EXPECT_EQ(points_of(x.nextbc), (Points{{6, 0}, {7, 0}, {8, 0}}));
  EXPECT_EQ(points_of(t.between), (Points{{8, 0}, {9, 0}, {9.5, 0}}));
  EXPECT_EQ(points_of(x.c1), (Points{{9.5, 0}, {10, 0}}));
  EXPECT_EQ(x.nextbc->start, x.n);
  EXPECT_EQ(x.nextbc->end, x.f);
  EXPECT_EQ(t.between->start, x.f);
  EXPECT_EQ(t.between->end, t.g);
  EXPECT_EQ(x.c1->start, t.g);
  EXPECT_EQ(x.phys_f->start, x.n);
  EXPECT_EQ(t.phys_g->start, x.f);
  EXPECT_EQ(x.phys_n->start, t.g);
  // Both walls passed carry, end to end, the ahead curve's Neumann state on the left and the behind
  // curve's right state.
  for (CURVE* w : {x.nextbc, t.between}) {
    for (Locstate left : {left_start_state(w), left_end_state(w)}) EXPECT_EQ(first(left), 10);
    for (Locstate right : {right_start_state(w), right_end_state(w)}) EXPECT_EQ(first(right), 13);
    for (BOND* b = w->first; b != w->last; b = b->next) {
      EXPECT_EQ(first(left_state(b->end)), 10);
      EXPECT_EQ(first(right_state(b->end)), 13);
    }
  }
  EXPECT_EQ(i_consistent_interface(intfc_), YES);
}

// Past two fixed nodes along walls of mixed kinds. Each wall passed comes to lie where the curve
// beyond it lay (nextbc where `between` was, `between` on c1's stretch up to the crossing) and takes
// that curve's kind: wave type, boundary flag and boundary-state index. Where the curve beyond and
// the curve behind are both Dirichlet walls, the wall passed keeps the behind curve's state index.
TEST_F(BNodeSurgeryTest, EachWallPassedTakesTheKindOfTheCurveBeyondIt) {
  struct Kind {
    int wave;
    int bdry;  // 1: on the rectangle
    int bstate;
  };
  const int N = NEUMANN_BOUNDARY, D = DIRICHLET_BOUNDARY;
  struct Case {
    const char* name;
    Kind c2, nextbc, between, c1;  // before
    Kind nextbc_after, between_after;
  } const cases[] = {
      {"Dirichlet inlet, Neumann walls", {N, 1, 0}, {N, 1, 1}, {D, 1, 7}, {N, 1, 2}, {D, 1, 7}, {N, 1, 2}},
      {"Neumann stretch, Dirichlet walls", {D, 1, 1}, {N, 1, 3}, {N, 1, 4}, {D, 1, 5}, {N, 1, 4}, {D, 1, 5}},
      {"wall off the rectangle", {N, 1, 0}, {N, 1, 1}, {N, 0, 6}, {N, 1, 2}, {N, 0, 6}, {N, 1, 2}},
      {"inlet, Dirichlet wall behind", {D, 1, 1}, {N, 1, 3}, {D, 1, 7}, {N, 1, 2}, {D, 1, 1}, {N, 1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    new_interface();
    TwoPastFixture t = two_past_fixture();
    PastFixture& x = t.x;
    auto give = [](CURVE* c, const Kind& kind) {
      wave_type(c->hs) = kind.wave;
      if (kind.bdry)
        set_is_bdry(c);
      else
        set_not_bdry(c);
      bstate_index(c->hs) = kind.bstate;
    };
    give(x.c2, k.c2);
    give(x.nextbc, k.nextbc);
    give(t.between, k.between);
    give(x.c1, k.c1);
    NODE_FLAG flag{};
    flag.continue_past_fixed_node = YES;
    shift_node_past(x.newp, x.c1->first->next, x.c1, POSITIVE_ORIENTATION, x.c2, NEGATIVE_ORIENTATION,
                    CLOCKWISE, x.n, &front_, flag, st(0), st(1), st(2), st(3));
    ASSERT_EQ(points_of(x.nextbc), (Points{{6, 0}, {7, 0}, {8, 0}}));
    ASSERT_EQ(points_of(t.between), (Points{{8, 0}, {9, 0}, {9.5, 0}}));
    const struct {
      CURVE* wall;
      Kind want;
    } walls[] = {{x.nextbc, k.nextbc_after}, {t.between, k.between_after}};
    for (const auto& w : walls) {
      EXPECT_EQ(wave_type(w.wall->hs), w.want.wave);
      EXPECT_EQ(is_bdry(w.wall) != 0, w.want.bdry != 0);
      EXPECT_EQ(bstate_index(w.wall->hs), w.want.bstate);
    }
    EXPECT_EQ(node_type(t.g), bdry_node_type(k.c1.wave));  // the moving record, at the crossing
    EXPECT_EQ(i_consistent_interface(intfc_), YES);
  }
}

TEST_F(BNodeSurgeryTest, ANodeShiftPastNodesThatNeverReachTheCurveAheadIsFatal) {
  PastFixture x = past_fixture();
  // The curve ahead lies apart from the wall, which closes into a loop from (10, 0) back to (0, 0).
  CURVE* far = x.c1;
  x.c1 = curve_through(node_at(2, 7), node_at(3, 7), {}, 2, 1);
  wave_type(x.c1->hs) = NEUMANN_BOUNDARY;
  CURVE* back = curve_through(far->end, x.c2->start, {}, 2, 1);
  wave_type(back->hs) = NEUMANN_BOUNDARY;
  NODE_FLAG flag{};
  flag.continue_past_fixed_node = YES;
  EXPECT_FATAL(shift_node_past(x.newp, x.c1->first, x.c1, POSITIVE_ORIENTATION, x.c2, NEGATIVE_ORIENTATION,
                               CLOCKWISE, x.n, &front_, flag, st(0), st(1), st(2), st(3)),
               "ERROR in shift_node_past\\(\\), curve ahead not reached along the boundary");
}

TEST_F(BNodeSurgeryTest, ANodeShiftOnlyMovesTheNodeAlongTheCurveAhead) {
  PastFixture x = past_fixture();
  NODE_FLAG flag{};
  flag.node_shift_only = YES;
  flag.continue_past_fixed_node = YES;
  double crd[2] = {5.5, 0};
  POINT* newp = Point(crd);
  shift_node_past(newp, x.nextbc->first, x.nextbc, POSITIVE_ORIENTATION, x.c2, NEGATIVE_ORIENTATION,
                  CLOCKWISE, x.n, &front_, flag, st(0), st(1), st(2), st(3));
  EXPECT_EQ(Coords(x.n->posn)[0], 5.5);
  EXPECT_EQ(node_type(x.f), FIXED_NODE);
  EXPECT_EQ(points_of(x.c2), (Points{{0, 0}, {3, 0}, {5, 0}, {5.5, 0}}));
}

TEST_F(BNodeSurgeryTest, ANodeShiftPastWithoutANextBoundaryIsFatal) {
  PastFixture x = past_fixture();
  wave_type(x.nextbc->hs) = FIRST_PHYSICS_WAVE_TYPE;
  NODE_FLAG flag{};
  EXPECT_FATAL(
      shift_node_past(x.newp, x.c1->first->next, x.c1, POSITIVE_ORIENTATION, x.c2, NEGATIVE_ORIENTATION,
                      CLOCKWISE, x.n, &front_, flag, st(0), st(1), st(2), st(3)),
      "ERROR in shift_node_past\\(\\), next_boundary\\(c2,c2_orient,&nextbc,&nextbc_orient\\) failed");
}

// Gives the propagated point the states 7 (left) and 8 (right).
void states_seven_eight(Front*, POINTER, POINT*, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF*, double,
                        double*) {
  fill_point_states(newp, 7, 0, 8, 0);
}

int bifurcation_direction = 0;
int bifurcate(Front*, POINTER, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*,
              O_CURVE*, O_CURVE*, POINT*, Locstate, Locstate, int dir, RPROBLEM*, double, double*,
              NODE_FLAG) {
  bifurcation_direction = dir;
  return MODIFY_TIME_STEP_NODE;
}

// A Neumann node at (5, 0) on the bottom wall with its physical curve going up; in the new interface
// the physical curve has moved to x = 7.5 and crosses the wall ahead at (7.5, 0).
TEST_F(BNodeSurgeryTest, ABoundaryNodeIsRebuiltAtTheCrossing) {
  for (bool hooked : {false, true}) {
    SCOPED_TRACE(hooked);
    new_interface();  // the old interface
    NODE* oldn = node_at(5, 0);
    node_type(oldn) = NEUMANN_NODE;
    set_is_bdry(oldn);
    CURVE* old_behind = wall(node_at(0, 0), oldn, NEUMANN_BOUNDARY);
    CURVE* old_ahead = wall(oldn, node_at(10, 0), NEUMANN_BOUNDARY, {{6, 0}, {7, 0}, {8, 0}});
    CURVE* old_phys = curve_through(oldn, node_at(5, 5), {{5, 2}}, 2, 2);
    wave_type(old_phys->hs) = FIRST_PHYSICS_WAVE_TYPE;

    new_interface();
    NODE* n = node_at(5, 0);
    node_type(n) = NEUMANN_NODE;
    set_is_bdry(n);
    CURVE* behind = wall(node_at(0, 0), n, NEUMANN_BOUNDARY);
    CURVE* ahead = wall(n, node_at(10, 0), NEUMANN_BOUNDARY, {{6, 0}, {7, 0}, {8, 0}});
    CURVE* phys = curve_through(n, node_at(7.5, 5), {{7.5, -0.5}, {7.5, 2}}, 2, 2);
    wave_type(phys->hs) = FIRST_PHYSICS_WAVE_TYPE;
    for (BOND* b = phys->first; b != phys->last; b = b->next) fill_point_states(b->end, 1, 0, 2, 0);
    for (BOND* b = ahead->first; b != ahead->last; b = b->next) fill_point_states(b->end, 9, 0, 0, 0);

    front_.point_propagate = states_seven_eight;
    front_.B_node_bifurcation = hooked ? bifurcate : NULL;
    bifurcation_direction = 0;
    O_CURVE oldcphys{old_phys, POSITIVE_ORIENTATION, NULL, NULL},
        newcphys{phys, POSITIVE_ORIENTATION, NULL, NULL};
    O_CURVE oldcahead{old_ahead, POSITIVE_ORIENTATION, NULL, NULL},
        newcahead{ahead, POSITIVE_ORIENTATION, NULL, NULL};
    O_CURVE oldcahead2 = oldcahead, newcahead2 = newcahead;
    O_CURVE oldcbehind{old_behind, NEGATIVE_ORIENTATION, NULL, NULL};
    O_CURVE newcbehind{behind, NEGATIVE_ORIENTATION, NULL, NULL};
    O_CURVE oldcbehind2 = oldcbehind, newcbehind2 = newcbehind;
    double crd[2] = {7.5, 1e-3};  // snapped onto the wall
    POINT* pc = Point(crd);
    NODE_FLAG flag{};
    flag.node_shift_only = YES;
    double dt_frac = 1.0;
    int status = modify_B_node(oldn, n, &oldcphys, &newcphys, &oldcahead, &newcahead, 0.2, 0.5, 0.1,
                               &oldcahead2, &newcahead2, &oldcbehind, &newcbehind, &oldcbehind2, &newcbehind2,
                               pc, phys->first->next, ahead->first->next->next, CLOCKWISE, NULL, &front_,
                               NULL, &dt_frac, flag);
    EXPECT_EQ(status, hooked ? MODIFY_TIME_STEP_NODE : GOOD_NODE);
    EXPECT_EQ(bifurcation_direction, hooked ? CLOCKWISE : 0);
    EXPECT_EQ(Coords(n->posn)[0], 7.5);
    EXPECT_EQ(Coords(n->posn)[1], 0);
    EXPECT_EQ(points_of(behind), (Points{{0, 0}, {5, 0}, {6, 0}, {7, 0}, {7.5, 0}}));
    EXPECT_EQ(points_of(ahead), (Points{{7.5, 0}, {8, 0}, {10, 0}}));
    EXPECT_EQ(points_of(phys), (Points{{7.5, 0}, {7.5, 2}, {7.5, 5}}));
    // Physical and ahead states interpolated at the crossing; the behind curve takes the propagated
    // states with its side towards the physical curve replaced by the physical state there.
    EXPECT_EQ(first(left_start_state(phys)), 1);
    EXPECT_EQ(first(right_start_state(phys)), 2);
    EXPECT_EQ(first(left_start_state(ahead)), 9);
    EXPECT_EQ(first(left_end_state(behind)), 1);
    EXPECT_EQ(first(right_end_state(behind)), 8);
    EXPECT_EQ(first(left_state(behind->last->start)), 1);
    EXPECT_EQ(i_consistent_interface(intfc_), YES);
  }
}

}  // namespace
