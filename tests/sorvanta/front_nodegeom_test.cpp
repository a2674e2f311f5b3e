// Geometry of node propagation: secants of default, given and negative lengths (scaled by the grid),
// at open ends and across the node of a closed curve; the time-step check of a node's speed; the
// side of a curve a propagated position lies on; the first physical curve at a node; and the
// direction in which a node propagates with the curves ahead of and behind it.
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

using front_test::GridFront;

class NodeGeometryTest : public FrontTest {};

void expect_at(POINT* p, double x, double y, const std::string& what) {
  EXPECT_NEAR(Coords(p)[0], x, 1e-12) << what;
  EXPECT_NEAR(Coords(p)[1], y, 1e-12) << what;
}

// A work bond with two points of the interface.
BOND* work_bond(INTERFACE* intfc) {
  BOND* b = (BOND*)store(sizeof(BOND));
  b->start = Static_point(intfc);
  b->end = Static_point(intfc);
  return b;
}

TEST_F(NodeGeometryTest, DefaultSecantReachesTheSpacingOrTheBondsFarEnd) {
  const struct {
    double first_bond;  // length of the first bond in cells (h = 0.5)
    double far_x;       // where the default secant from the start ends
  } cases[] = {{0.5, 0.25}, {3.0, 0.5}};
  for (const auto& cs : cases) {
    GridFront g(2, 0.5);
    g.front.Redist.spacing[0] = 1.0;
    g.front.interf = front_interface(2, 0);
    double x1 = cs.first_bond * 0.5;
    CURVE* c = curve_through(node_at(0, 0), node_at(x1 + 2, 0), {{x1, 0}, {x1 + 1, 0}});
    BOND* bdir = work_bond(g.front.interf);
    bond_secant_to_curve(c->first->start, c->first, c, POSITIVE_ORIENTATION, bdir, &g.front, 0.0);
    expect_at(bdir->start, 0, 0, "start");
    expect_at(bdir->end, cs.far_x, 0, "far point");
    EXPECT_NEAR(bdir->length, cs.far_x, 1e-12);
    EXPECT_EQ(bdir->prev, nullptr);
    EXPECT_EQ(bdir->next, c->first->next);
    delete_interface(g.front.interf);
  }
}

TEST_F(NodeGeometryTest, GivenLengthsWalkBondsInScaledLengths) {
  // Unit bonds on a grid of spacing 0.5: each bond is two cells.
  GridFront g(2, 0.5);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {2, 0}, {3, 0}});
  BOND* bdir = work_bond(g.front.interf);
  BOND* b2 = c->first->next;
  // Forward from (1, 0) over 3 cells: 1.5 units, into the third bond.
  bond_secant_to_curve(b2->start, b2, c, POSITIVE_ORIENTATION, bdir, &g.front, 3.0);
  expect_at(bdir->start, 1, 0, "forward start");
  expect_at(bdir->end, 2.5, 0, "forward far");
  EXPECT_EQ(bdir->prev, c->first);
  EXPECT_EQ(bdir->next, c->last);
  // Backward from (3, 0) over 3 cells: the secant runs from (1.5, 0) to p.
  bond_secant_to_curve(c->last->start, c->last, c, NEGATIVE_ORIENTATION, bdir, &g.front, 3.0);
  expect_at(bdir->start, 1.5, 0, "backward far");
  expect_at(bdir->end, 3, 0, "backward p");
  EXPECT_EQ(bdir->next, c->last);
  // Past the end of an open curve: the end node.
  bond_secant_to_curve(b2->start, b2, c, POSITIVE_ORIENTATION, bdir, &g.front, 20.0);
  expect_at(bdir->end, 4, 0, "clipped far");
  EXPECT_EQ(bdir->next, nullptr);
  delete_interface(g.front.interf);
}

TEST_F(NodeGeometryTest, NegativeLengthIsTheOtherOrientationInverted) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {2, 1}, {3, 1}});
  BOND* a = work_bond(g.front.interf);
  BOND* b = work_bond(g.front.interf);
  BOND* at = c->first->next;
  for (int orient : {POSITIVE_ORIENTATION, NEGATIVE_ORIENTATION}) {
    int other = (orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
    bond_secant_to_curve(at->end, at, c, orient, a, &g.front, -1.2);
    bond_secant_to_curve(at->end, at, c, other, b, &g.front, 1.2);
    invert_bond(b);
    expect_at(a->start, Coords(b->start)[0], Coords(b->start)[1], "start");
    expect_at(a->end, Coords(b->end)[0], Coords(b->end)[1], "end");
    EXPECT_EQ(a->next, b->next);
    EXPECT_EQ(a->prev, b->prev);
    EXPECT_DOUBLE_EQ(a->length, b->length);
  }
  delete_interface(g.front.interf);
}

TEST_F(NodeGeometryTest, SecantPastAnOpenEndPointsBackIntoTheCurve) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 0), {{1, 0}});
  BOND* bdir = work_bond(g.front.interf);
  POINT* p = c->last->end;
  bond_secant_to_curve(p, c->last, c, POSITIVE_ORIENTATION, bdir, &g.front, 1.5);
  expect_at(bdir->start, 2, 0, "p");
  expect_at(bdir->end, 0.5, 0, "far");
  EXPECT_EQ(bdir->next, nullptr);
  double t[MAXD];
  find_secant_to_curve(p, c->last, c, POSITIVE_ORIENTATION, t, &g.front, 1.5);
  EXPECT_NEAR(t[0], -1.0, 1e-12);
  EXPECT_NEAR(t[1], 0.0, 1e-12);
  delete_interface(g.front.interf);
}

TEST_F(NodeGeometryTest, ClosedCurvesWrapAcrossTheirNode) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = unit_square();  // (0,0) -> (1,0) -> (1,1) -> (0,1) -> (0,0)
  double t[MAXD];
  // Backward from the node along the last bond, 1.5 cells: to (0, 1) and half along the bond before.
  BOND* bdir = work_bond(g.front.interf);
  bond_secant_to_curve(c->start->posn, c->last, c, NEGATIVE_ORIENTATION, bdir, &g.front, 1.5);
  expect_at(bdir->start, 0.5, 1, "far");
  EXPECT_EQ(bdir->next, c->first);  // the bond beginning at p, across the node
  EXPECT_EQ(bdir->prev, c->last->prev->prev);
  // Forward from the end of the last bond wraps onto the first bond.
  find_tangent_to_curve(c->last->end, c->last, c, POSITIVE_ORIENTATION, t, &g.front);
  EXPECT_NEAR(t[0], 1.0, 1e-12);
  EXPECT_NEAR(t[1], 0.0, 1e-12);
  delete_interface(g.front.interf);
}

// ----- the time step at nodes ---------------------------------------------------------------------

int Keep_answer;
int keep_step(Front*) {
  return Keep_answer;
}

TEST_F(NodeGeometryTest, FastNodesOfTypeTenOrMoreAskForAShorterStep) {
  const struct {
    int type;
    double cells;  // cells moved in the step
    int apply, keep;
    int status;
    double dt_frac;
  } cases[] = {{10, 1.5, YES, NO, MODIFY_TIME_STEP_NODE, 0.75},
               {10, 0.75, YES, NO, GOOD_NODE, 1.0},
               {10, 0.9, YES, NO, MODIFY_TIME_STEP_NODE, 0.8333333333333334},
               {CLOSED_NODE, 5.0, YES, NO, GOOD_NODE, 1.0},
               {12, 5.0, NO, NO, GOOD_NODE, 1.0},
               {10, 1.5, YES, YES, GOOD_NODE, 1.0}};
  for (const auto& cs : cases) {
    GridFront g(2, 0.5);
    g.front.interf = front_interface(2, 0);
    g.front.Tstep.apply_cfl_at_nodes = cs.apply;
    Keep_answer = cs.keep;
    g.front.keep_time_step = keep_step;
    NODE* n = node_at(0, 0);
    node_type(n) = cs.type;
    // Speed along the diagonal: cells * h / dt, split equally.
    double dt = 0.25, v = cs.cells * 0.5 / dt / std::sqrt(2.0);
    Node_vel(n)[0] = v;
    Node_vel(n)[1] = v;
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    int status = velocity_satisfies_CFL(n, &dt_frac, &g.front, dt);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, cs.status) << cs.type << " " << cs.cells;
    EXPECT_NEAR(dt_frac, cs.dt_frac, 1e-12) << cs.type << " " << cs.cells;
    bool warned = out.find("possible CFL violation,  reducing time step") != std::string::npos;
    EXPECT_EQ(warned, cs.status == MODIFY_TIME_STEP_NODE);
    delete_interface(g.front.interf);
  }
  // A smaller fraction already asked for stays.
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  NODE* n = node_at(0, 0);
  node_type(n) = 10;
  Node_vel(n)[0] = 3.0;
  double dt_frac = 0.5;
  testing::internal::CaptureStdout();
  EXPECT_EQ(velocity_satisfies_CFL(n, &dt_frac, &g.front, 1.0), MODIFY_TIME_STEP_NODE);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(dt_frac, 0.5);
  delete_interface(g.front.interf);
}

// ----- sides, physical curves, propagation orientation --------------------------------------------

// Every point moves by Velocity * dt.
double Velocity[2];
void shift_propagate(Front*, POINTER, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF*, double dt,
                     double* V) {
  for (int i = 0; i < 2; ++i) {
    V[i] = Velocity[i];
    Coords(newp)[i] = Coords(oldp)[i] + Velocity[i] * dt;
  }
}

// A node N at the origin on a wall along y = 0: the wall's left piece runs into N, its right piece out
// of it, and a physical curve rises from N. Components: 1 upper left, 2 upper right, 3 below.
struct WallNode {
  INTERFACE* intfc;
  NODE* n;
  CURVE* left;
  CURVE* right;
  CURVE* phys;
};

WallNode wall_node() {
  WallNode w;
  w.intfc = front_interface(2, 0);
  f_user_interface(w.intfc).normal_function = first_order_normal2d;
  w.n = node_at(0, 0);
  w.left = curve_through(node_at(-2, 0), w.n, {{-1, 0}}, 1, 3);
  w.right = curve_through(w.n, node_at(2, 0), {{1, 0}}, 2, 3);
  w.phys = curve_through(w.n, node_at(0, 2), {{0, 1}}, 1, 2);
  wave_type(w.left->hs) = wave_type(w.right->hs) = NEUMANN_BOUNDARY;
  wave_type(w.phys->hs) = FIRST_PHYSICS_WAVE_TYPE;
  return w;
}

TEST_F(NodeGeometryTest, PropagationSideByTheNormalAtTheNode) {
  GridFront g(2, 1.0);
  WallNode w = wall_node();
  g.front.interf = w.intfc;
  O_CURVE oc{w.right, POSITIVE_ORIENTATION, NULL, NULL};
  const struct {
    double x, y;
    int given, side;
  } cases[] = {{0.5, -1, NEGATIVE_SIDE, POSITIVE_SIDE},
               {0.5, 1, POSITIVE_SIDE, NEGATIVE_SIDE},
               {0.5, 0, NEGATIVE_SIDE, POSITIVE_SIDE},
               {3.0, 0, POSITIVE_SIDE, NEGATIVE_SIDE}};
  for (const auto& cs : cases) {
    double crd[2] = {cs.x, cs.y};
    EXPECT_EQ(find_propagation_side(&oc, Point(crd), cs.given, &g.front), cs.side) << cs.x << " " << cs.y;
  }
  delete_interface(w.intfc);
}

TEST_F(NodeGeometryTest, PhysicalCurveAtANodeInCurvesFirst) {
  WallNode w = wall_node();
  int orient = -1;
  EXPECT_EQ(find_physical_curve_at_node(w.n, &orient), w.phys);
  EXPECT_EQ(orient, POSITIVE_ORIENTATION);
  CURVE* in = curve_through(node_at(-1, 2), w.n, {});
  wave_type(in->hs) = FIRST_PHYSICS_WAVE_TYPE + 5;
  EXPECT_EQ(find_physical_curve_at_node(w.n, &orient), in);
  EXPECT_EQ(orient, NEGATIVE_ORIENTATION);
  orient = -7;
  EXPECT_EQ(find_physical_curve_at_node(w.left->start, &orient), nullptr);
  EXPECT_EQ(orient, -7);
  delete_interface(w.intfc);
}

struct Orientation {
  int dir = ANGLE_DIRECTION_NOT_SET;
  O_CURVE oldahead{}, newahead{}, oldbehind{}, newbehind{};
  int inc_side = -1, prop_side = -1;
  COMPONENT ahead = -1, inc_comp = -1;
};

void orient_node(GridFront& g, WallNode& w, NODE* newn, POINT* newp, Orientation* o) {
  O_CURVE phys{w.phys, POSITIVE_ORIENTATION, NULL, NULL};
  find_propagation_orientation(&g.front, NULL, w.n, newn, newp, &phys, 0.5, &o->dir, &o->oldahead,
                               &o->newahead, &o->oldbehind, &o->newbehind, &o->inc_side, &o->prop_side,
                               &o->ahead, &o->inc_comp);
}

TEST_F(NodeGeometryTest, NodeMovingAlongTheWallFindsTheCurvesAheadAndBehind) {
  GridFront g(2, 0.5, 4.0);
  WallNode w = wall_node();
  set_topological_grid(w.intfc, &g.grid);
  set_add_to_correspond_list(YES);
  INTERFACE* copy = copy_interface(w.intfc);
  NODE* newn = copy->curves[2]->start;
  g.front.interf = w.intfc;
  g.front.point_propagate = shift_propagate;
  Velocity[0] = 1.0;
  Velocity[1] = 0.0;
  POINT* newp = Static_point(w.intfc);
  Orientation o;
  orient_node(g, w, newn, newp, &o);
  expect_at(newp, 0.5, 0, "propagated node");
  EXPECT_EQ(o.dir, CLOCKWISE);
  EXPECT_EQ(o.ahead, 2);
  EXPECT_EQ(o.oldahead.curve, w.right);
  EXPECT_EQ(o.oldahead.orient, POSITIVE_ORIENTATION);
  EXPECT_EQ(o.newahead.curve, copy->curves[1]);
  EXPECT_EQ(o.oldbehind.curve, w.left);
  EXPECT_EQ(o.newbehind.curve, copy->curves[0]);
  EXPECT_EQ(o.inc_side, NEGATIVE_SIDE);
  EXPECT_EQ(o.prop_side, POSITIVE_SIDE);  // on the wall's tangent line: the opposite side
  // Asked again with the direction it gave: reversed, ahead and behind swap.
  orient_node(g, w, newn, newp, &o);
  EXPECT_EQ(o.dir, COUNTER_CLOCK);
  EXPECT_EQ(o.oldahead.curve, w.left);
  EXPECT_EQ(o.oldahead.orient, NEGATIVE_ORIENTATION);
  EXPECT_EQ(o.newahead.curve, copy->curves[0]);
  EXPECT_EQ(o.oldbehind.curve, w.right);
  EXPECT_EQ(o.inc_side, NEGATIVE_SIDE);
  EXPECT_EQ(o.ahead, 2);
  // A node moving left: counter-clockwise, the left piece ahead, component 1 ahead.
  Velocity[0] = -1.0;
  Orientation left;
  orient_node(g, w, newn, NULL, &left);
  EXPECT_EQ(left.dir, COUNTER_CLOCK);
  EXPECT_EQ(left.ahead, 1);
  EXPECT_EQ(left.oldahead.curve, w.left);
  delete_interface(copy);
  delete_interface(w.intfc);
}

TEST_F(NodeGeometryTest, MissingAheadCorrespondentIsFatal) {
  GridFront g(2, 0.5, 4.0);
  WallNode w = wall_node();
  set_topological_grid(w.intfc, &g.grid);
  INTERFACE* other = front_interface(2, 0);
  NODE* newn = node_at(0, 0);
  g.front.interf = w.intfc;
  g.front.point_propagate = shift_propagate;
  Velocity[0] = 1.0;
  Velocity[1] = 0.0;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        Orientation o;
        orient_node(g, w, newn, NULL, &o);
      },
      testing::ExitedWithCode(255),
      "ERROR in find_propagation_orientation\\(\\), find_correspond_of_oriented_curve\\(\\) failed");
  delete_interface(other);
  delete_interface(w.intfc);
}

}  // namespace

namespace {

TEST_F(NodeGeometryTest, WorkPointsGrowWithTheStatesAndGoWithTheReset) {
  INTERFACE* plain = front_interface(2, 0);
  static ScratchPoint slot;
  POINT* p = scratch_point(&slot, plain);
  EXPECT_EQ(left_state(p), nullptr);
  EXPECT_EQ(scratch_point(&slot, plain), p);
  INTERFACE* with_states = front_interface(2, kState16);
  POINT* q = scratch_point(&slot, with_states);
  ASSERT_NE(left_state(q), nullptr);
  fill_point_states(q, 1, 2, 3, 4);  // room for two doubles on each side
  EXPECT_EQ(values(right_state(q))[1], 4.0);
  EXPECT_EQ(scratch_point(&slot, plain), q);  // smaller states fit
  delete_interface(with_states);
  delete_interface(plain);
  reset_front_intfc_for_tests();
  EXPECT_EQ(slot.p, nullptr);
  EXPECT_EQ(slot.block, nullptr);
}

TEST_F(NodeGeometryTest, AListOfWorkPointsHandsItsSlotsBackWhenItGoes) {
  INTERFACE* with_states = front_interface(2, kState16);
  static ScratchPoint kept;
  POINT* k = scratch_point(&kept, with_states);
  {
    ScratchPointList list;
    ScratchPoint* first = list.slot(0);
    for (size_t i = 0; i < 40; ++i) ASSERT_NE(scratch_point(list.slot(i), with_states), nullptr);
    EXPECT_EQ(list.slot(0), first);  // a slot stays where it is while the list grows
    EXPECT_NE(first->block, nullptr);
  }
  // The reset walks the registered slots: the list gone took its own out (else the sanitizer build reports
  // a use after free); the kept slot is still registered.
  EXPECT_EQ(scratch_point(&kept, with_states), k);
  delete_interface(with_states);
  reset_front_intfc_for_tests();
  EXPECT_EQ(kept.block, nullptr);
}

}  // namespace
