// Null curves of a Riemann problem and its set-up: the null and near-linear tests, the boundary slots
// of each node, the curves in angular order around the interaction and the fatal paths.
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

class RpNullTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(2, kState16);
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 10, 0};
    int gmax[MAXD] = {10, 10, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid_);
    set_computational_grid(intfc_, &grid_);
  }
  void TearDown() override {
    free_rp_list(&rp_);
    FrontIntfcTest::TearDown();
  }

  // A physical curve from a to b through the given points.
  CURVE* phys(NODE* a, NODE* b, const std::vector<std::pair<double, double>>& interior, COMPONENT neg = 1,
              COMPONENT pos = 2) {
    CURVE* c = curve_through(a, b, interior, neg, pos);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  CURVE* wall(NODE* a, NODE* b, int wave) {
    CURVE* c = curve_through(a, b, {}, 1, 2);
    wave_type(c->hs) = wave;
    return c;
  }

  // A problem of the new interface with the given new nodes (no old nodes).
  RPROBLEM* raise(std::vector<NODE*> nodes) { return raise_rproblem(&rp_, nodes, intfc_, NULL); }

  // Marks the nodes propagated, so that their positions are the predicted ones.
  static void propagated(std::vector<NODE*> nodes) {
    for (NODE* n : nodes) propagation_status(n) = PROPAGATED_NODE;
  }

  INTERFACE* intfc_ = nullptr;
  RECT_GRID grid_{};
  RPROBLEM* rp_ = nullptr;
};

std::vector<CURVE*> curves_of(O_CURVE_FAMILY* f) {
  std::vector<CURVE*> all;
  if (f == NULL) return all;
  for (O_CURVE* oc = f->first; oc != NULL; oc = (oc == f->last) ? NULL : oc->next) all.push_back(oc->curve);
  return all;
}

}  // namespace

TEST_F(RpNullTest, SingleBondClosedAndOutsideCurves) {
  NODE *a = node_at(1, 1), *b = node_at(3, 1), *far = node_at(6, 6);
  CURVE* single = phys(a, b, {});
  CURVE* bent_outside = phys(a, b, {{1, -2}, {3, -2}});
  CURVE* to_far = phys(a, far, {});
  NODE* loop = node_at(2, 2);
  CURVE* closed = phys(loop, loop, {{3, 2}, {3, 3}});
  RPROBLEM* rp = raise({a, b, loop});
  propagated({a, b});
  EXPECT_EQ(is_null_curve(single, rp), YES);
  EXPECT_EQ(is_null_curve(bent_outside, rp), YES);  // every interior point outside the rectangle
  EXPECT_EQ(is_null_curve(to_far, rp), NO);         // the far end is not an interacting node
  EXPECT_EQ(is_null_curve(closed, rp), NO);
  EXPECT_EQ(is_null_curve(NULL, rp), NO);
}

TEST_F(RpNullTest, NearLinearChordBoxBounds) {
  // Cells of side 1: tol 1 both ways; chord (1,1)-(5,1): A = 2 + 1, B = 1.
  struct Case {
    double x, y;
    int yes;
  } const cases[] = {
      {3, 1.5, YES}, {3, 1.999, YES}, {3, 2, NO}, {3, 0, NO}, {5.999, 1, YES}, {6, 1, NO}, {0, 1, NO},
  };
  NODE *a = node_at(1, 1), *b = node_at(5, 1);
  for (const Case& k : cases) {
    CURVE* c = phys(a, b, {{k.x, k.y}});
    EXPECT_EQ(is_curve_near_linear(a->posn, b->posn, c, &grid_), k.yes) << k.x << "," << k.y;
  }
  // Ends closer than tol in every direction: the box of half-width tol around the midpoint.
  NODE *p = node_at(1, 1), *q = node_at(1.5, 1.5);
  struct Case2 {
    double x, y;
    int yes;
  } const close[] = {{2.2, 1.25, YES}, {2.25, 1.25, NO}, {1.25, 0.3, YES}, {1.25, 0.25, NO}};
  for (const Case2& k : close) {
    CURVE* c = phys(p, q, {{k.x, k.y}});
    EXPECT_EQ(is_curve_near_linear(p->posn, q->posn, c, &grid_), k.yes) << k.x << "," << k.y;
  }
  // The same through the problem: a straight curve between propagated interacting nodes is null.
  CURVE* straight = phys(a, b, {{2, 1.2}, {4, 0.8}});
  RPROBLEM* rp = raise({a, b});
  propagated({a, b});
  EXPECT_EQ(is_null_curve(straight, rp), YES);
  CURVE* bent = phys(a, b, {{2, 1.2}, {3, 3}, {4, 0.8}});
  EXPECT_EQ(is_null_curve(bent, rp), NO);
}

TEST_F(RpNullTest, BoundarySlotsAreCompactedToTwo) {
  struct Case {
    const char* name;
    std::vector<int> waves;
    int n1, n2, d1, d2, s1, s2;  // index into waves of the curve in each slot, -1 for empty
  } const cases[] = {
      {"two neumann, one dirichlet",
       {NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY},
       0,
       -1,
       2,
       -1,
       -1,
       -1},
      {"two dirichlet", {DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY}, -1, -1, 0, 1, -1, -1},
      {"neumann and subdomain", {SUBDOMAIN_BOUNDARY, NEUMANN_BOUNDARY}, 1, -1, -1, -1, 0, -1},
      {"one subdomain", {SUBDOMAIN_BOUNDARY}, -1, -1, -1, -1, 0, -1},
  };
  for (const Case& k : cases) {
    NODE* n = node_at(5, 5);
    std::vector<CURVE*> curves;
    double x = 1;
    for (int w : k.waves) curves.push_back(wall(node_at(x++, 9), n, w));
    phys(n, node_at(9, 9), {});
    RPROBLEM* rp = raise({n});
    init_rp_nodes(rp);
    Rp_node* r = rp->first_rp_node;
    O_CURVE* slots[6] = {r->neumann1,   r->neumann2,   r->dirichlet1,
                         r->dirichlet2, r->subdomain1, r->subdomain2};
    int want[6] = {k.n1, k.n2, k.d1, k.d2, k.s1, k.s2};
    for (int s = 0; s < 6; ++s) {
      if (want[s] < 0) {
        EXPECT_EQ(slots[s], nullptr) << k.name << " slot " << s;
      } else if (slots[s] == nullptr) {
        ADD_FAILURE() << k.name << " slot " << s << " empty";
      } else {
        EXPECT_EQ(slots[s]->curve, curves[want[s]]) << k.name << " slot " << s;
        EXPECT_EQ(slots[s]->orient, NEGATIVE_ORIENTATION) << k.name << " slot " << s;
      }
    }
    free_rp_list(&rp_);
  }
}

TEST_F(RpNullTest, ANullSlotIsContinuedPastItsFarNodeOrEmptied) {
  // Along the wall y = 0: n - m - k interact, the curve from k on does not end at one.
  NODE *n = node_at(5, 0), *m = node_at(5.2, 0), *k = node_at(5.4, 0);
  CURVE* nm = wall(n, m, NEUMANN_BOUNDARY);
  wall(m, k, DIRICHLET_BOUNDARY);
  CURVE* beyond = wall(k, node_at(10, 0), NEUMANN_BOUNDARY);
  RPROBLEM* rp = raise({n, m, k});
  propagated({n, m, k});
  O_CURVE* slot = NULL;
  init_o_curve(&slot, nm, POSITIVE_ORIENTATION);
  substitute_boundary_continuation(&slot, rp);  // past two null curves
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->curve, beyond);
  EXPECT_EQ(slot->orient, POSITIVE_ORIENTATION);
  f_ree((POINTER)slot, "slot");
  delete_curve(beyond);
  slot = NULL;
  init_o_curve(&slot, nm, POSITIVE_ORIENTATION);
  substitute_boundary_continuation(&slot, rp);  // nothing continues at k
  EXPECT_EQ(slot, nullptr);
}

TEST_F(RpNullTest, AngularOrderAroundANode) {
  // Three physical curves leaving n at 0, 120 and 240 degrees; the sectors between them are 1, 2, 3.
  NODE* n = node_at(5, 5);
  CURVE* c0 = phys(n, node_at(8, 5), {}, 1, 3);
  CURVE* c1 = phys(n, node_at(3.5, 7.6), {}, 2, 1);
  CURVE* c2 = phys(n, node_at(3.5, 2.4), {}, 3, 2);
  RPROBLEM* rp = raise({n});
  f_init_2drproblem(rp, NULL);
  EXPECT_EQ(curves_of(rp->angle_ordered_curves), (std::vector<CURVE*>{c0, c1, c2}));
  ASSERT_NE(rp->angle_ordered_curves, nullptr);
  EXPECT_EQ(rp->angle_ordered_curves->last->next, rp->angle_ordered_curves->first);
  EXPECT_EQ(rp->boundary_curves, nullptr);  // a physical start makes no bracket
  EXPECT_EQ(rp->old_angle_ordered_curves, nullptr);
  EXPECT_EQ(rp->num_nod, 1);
}

TEST_F(RpNullTest, AngularOrderPassesThroughANullCurve) {
  // w -> n -> m -> e along y = 5 with nm null; `up` leaves n northwards between sectors 1 and 3.
  NODE *n = node_at(5, 5), *m = node_at(5.2, 5);
  CURVE* w = phys(node_at(2, 5), n, {}, 1, 2);
  CURVE* nm = phys(n, m, {}, 3, 2);
  CURVE* e = phys(m, node_at(8, 5), {}, 3, 2);
  CURVE* up = phys(n, node_at(5, 8), {}, 1, 3);
  RPROBLEM* rp = raise({n, m});
  f_init_2drproblem(rp, NULL);
  EXPECT_EQ(is_null_curve(nm, rp), YES);
  EXPECT_EQ(curves_of(rp->angle_ordered_curves), (std::vector<CURVE*>{w, e, up}));
}

TEST_F(RpNullTest, BoundaryStartMakesTheBracket) {
  // A wall along y = 0 with node n, a physical curve up from n.
  NODE *n = node_at(5, 0), *left = node_at(0, 0), *right = node_at(10, 0);
  CURVE* wl = wall(left, n, NEUMANN_BOUNDARY);
  CURVE* wr = wall(n, right, NEUMANN_BOUNDARY);
  CURVE* p = phys(n, node_at(5, 5), {}, 1, 1);
  RPROBLEM* rp = raise({n});
  f_init_2drproblem(rp, NULL);
  // From wl: wl, wr, p; the second entry is a wall, so the ring turns to wr, p, wl.
  EXPECT_EQ(curves_of(rp->angle_ordered_curves), (std::vector<CURVE*>{wr, p, wl}));
  EXPECT_EQ(curves_of(rp->boundary_curves), (std::vector<CURVE*>{wr, wl}));
  EXPECT_EQ(rp->boundary_curves->last->next, nullptr);
  EXPECT_EQ(rp->bdry_type1, NEUMANN_BOUNDARY);
  EXPECT_EQ(rp->bdry_type2, NEUMANN_BOUNDARY);
  EXPECT_EQ(rp->num_bdry_nod, 1);
}

TEST_F(RpNullTest, NoStartCurveLeavesTheFamiliesEmpty) {
  NODE* n = node_at(5, 5);
  CURVE* passive = wall(n, node_at(7, 7), PASSIVE_BOUNDARY);
  (void)passive;
  RPROBLEM* rp = raise({n});
  testing::internal::CaptureStdout();
  f_init_2drproblem(rp, NULL);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rp->angle_ordered_curves, nullptr);
  EXPECT_EQ(rp->boundary_curves, nullptr);
  EXPECT_NE(out.find("WARNING in init_ocurve_lists()"), std::string::npos);
}

TEST_F(RpNullTest, StatusFamiliesHoldIncidentCurvesAndDropNullOnes) {
  NODE *n = node_at(5, 5), *m = node_at(5.2, 5), *far = node_at(8, 8);
  CURVE* inc = phys(n, far, {});
  CURVE* nm = phys(n, m, {});
  start_status(inc) = 3;
  start_status(nm) = 3;
  node_type(m) = FIXED_NODE;  // the null curve ends at a fixed node: its entry goes
  RPROBLEM* rp = raise({n, m});
  f_init_2drproblem(rp, NULL);
  Rp_node* r = rp->first_rp_node;
  EXPECT_EQ(curves_of(r->status_family1), (std::vector<CURVE*>{inc}));
  EXPECT_EQ(r->status_family2, nullptr);
  EXPECT_EQ(rp->num_incident, 2);
}

TEST_F(RpNullTest, NullEntryToAnInteriorNodeIsKeptTurned) {
  NODE *n = node_at(5, 5), *m = node_at(5.2, 5);
  CURVE* nm = phys(n, m, {});
  phys(m, node_at(8, 5), {});
  node_type(m) = 10;
  RPROBLEM* rp = raise({n, m});
  O_CURVE_FAMILY* f = NULL;
  init_cfamily(&f, nm, POSITIVE_ORIENTATION);
  f_replace_null_curves_in_family(&f, rp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->first->orient, NEGATIVE_ORIENTATION);
  free_o_curve_family(f);
}

namespace {
// A point propagator that moves a point up by 2.
void lift_by_two(Front*, POINTER, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF*, double,
                 double* V) {
  Coords(newp)[0] = Coords(oldp)[0];
  Coords(newp)[1] = Coords(oldp)[1] + 2;
  V[0] = V[1] = 0;
}
}  // namespace

TEST_F(RpNullTest, UnpropagatedEndsArePredictedFromTheOldInterface) {
  // Old curve a-b along y = 1; the new copy's nodes have velocity (0, 10) and dt is 0.1.
  NODE *a = node_at(1, 1), *b = node_at(5, 1);
  phys(a, b, {{3, 1}});
  set_add_to_correspond_list(YES);
  INTERFACE* next = copy_interface(intfc_);
  ASSERT_NE(next, nullptr);
  CURVE* c = next->curves[0];
  for (NODE* n : {c->start, c->end}) {
    Node_vel(n)[0] = 0;
    Node_vel(n)[1] = 10;
  }
  Front front = front_test::zero_front();
  front.interf = next;
  NODE* pairs[] = {c->start, a, c->end, b, NULL};
  augment_rproblem_list(&rp_, pairs, 0.1, 1.0, intfc_, next, &front, NULL);
  // Without a point propagator: old node + dt x velocity, the chord y = 2.
  Coords(c->first->end)[1] = 2;
  EXPECT_EQ(is_null_curve(c, rp_), YES);
  Coords(c->first->end)[1] = 3;
  EXPECT_EQ(is_null_curve(c, rp_), NO);
  // With one: the propagated old ends, the chord y = 3.
  front.point_propagate = lift_by_two;
  EXPECT_EQ(is_null_curve(c, rp_), YES);
  Coords(c->first->end)[1] = 2;
  EXPECT_EQ(is_null_curve(c, rp_), NO);
  // The old curve is tested between its own ends.
  EXPECT_EQ(is_null_curve(intfc_->curves[0], rp_), YES);
}

using RpNullDeathTest = RpNullTest;

TEST_F(RpNullDeathTest, FatalPaths) {
  NODE* n = node_at(5, 5);
  CURVE* c = phys(n, node_at(8, 8), {});
  RPROBLEM* rp = raise({n});
  O_CURVE* slot = NULL;
  init_o_curve(&slot, c, POSITIVE_ORIENTATION);
  EXPECT_FATAL(substitute_boundary_continuation(&slot, rp),
               "ERROR in substitute_boundary_continuation\\(\\), physical wave type");
  O_CURVE elsewhere = {c, NEGATIVE_ORIENTATION, NULL, NULL}, out = {NULL, 0, NULL, NULL};
  EXPECT_FATAL(find_corr_cur_in_rp(&elsewhere, &out, NULL, rp),
               "ERROR in find_corr_cur_in_rp\\(\\), Unable to find rp node");
  INTERFACE* other = front_interface(2, kState16);
  CURVE* foreign = phys(node_at(5, 5), node_at(6, 6), {});
  set_current_interface(intfc_);
  Rp_node* r = rp->first_rp_node;
  r->node = foreign->start;
  O_CURVE oc = {foreign, POSITIVE_ORIENTATION, NULL, NULL};
  EXPECT_FATAL(find_corr_cur_in_rp(&oc, &out, NULL, rp),
               "ERROR in find_corr_cur_in_rp\\(\\), Interface of curve not in rproblem");
  r->node = n;
  (void)other;
  f_ree((POINTER)slot, "slot");
}
