// The two-dimensional Riemann-problem operation: the solver chosen from a problem's statistics, the
// problems it refuses, a curve leaving the subdomain, an incident curve crossing a fixed node, one
// incident curve without a fixed node, a physical node driven through a wall, and the small queries.
#include <cmath>
#include <string>
#include <vector>

#include "front_motion_support.h"

namespace {

// What the scripted node propagation answers and what it saw.
struct RpdispatchNodeScript {
  int status = GOOD_NODE;
  bool raise = false;               // raise a problem of its own, which the caller must free
  RPROBLEM* clear_slots = nullptr;  // drop every boundary slot of this problem while propagating
  int calls = 0;
  NODE* oldn = nullptr;
  NODE* newn = nullptr;
  NODE_FLAG flag{};
  int cfl_seen = -1;
  double factor = 0;
  double dt = 0;
  double vel[2] = {0, 0};
};
RpdispatchNodeScript rp_script;

int rpdispatch_scripted_node_propagate(Front* front, POINTER, NODE* oldn, NODE* newn, RPROBLEM** rp,
                                       double dt, double* factor, NODE_FLAG flag) {
  ++rp_script.calls;
  rp_script.oldn = oldn;
  rp_script.newn = newn;
  rp_script.flag = flag;
  rp_script.cfl_seen = Apply_CFL_at_nodes(front);
  rp_script.factor = *factor;
  rp_script.dt = dt;
  rp_script.vel[0] = Node_vel(newn)[0];
  rp_script.vel[1] = Node_vel(newn)[1];
  if (rp_script.raise) {
    NODE* pairs[] = {newn, oldn, NULL};
    augment_rproblem_list(rp, pairs, dt, 1.0, NULL, newn->interface, front, NULL);
  }
  if (rp_script.clear_slots != nullptr)
    for (Rp_node* r = rp_script.clear_slots->first_rp_node; r != NULL; r = r->next)
      for (O_CURVE** s :
           {&r->neumann1, &r->neumann2, &r->dirichlet1, &r->dirichlet2, &r->subdomain1, &r->subdomain2}) {
        f_ree((POINTER)*s, "slot");
        *s = NULL;
      }
  return rp_script.status;
}

// Statistics forced onto a problem after its set-up, when `on`.
struct ForcedStats {
  bool on = false;
  int t1, t2, phys, incident, fxd;
};
ForcedStats forced;

void scripted_init(RPROBLEM* rp, Front* front) {
  f_init_2drproblem(rp, front);
  if (!forced.on) return;
  rp->bdry_type1 = forced.t1;
  rp->bdry_type2 = forced.t2;
  rp->num_phys = forced.phys;
  rp->num_incident = forced.incident;
  rp->num_fxd = forced.fxd;
}

// A 10 x 10-cell rectangle of side 10 with states of 16 bytes, a front over it with scripted node
// propagation and set-up, and the problem list of the test.
class RpDispatchTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    rp_script = RpdispatchNodeScript{};
    forced = ForcedStats{};
    intfc_ = front_interface(2, kState16);
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 10, 0};
    int gmax[MAXD] = {10, 10, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid_);
    set_computational_grid(intfc_, &grid_);
    front_.rect_grid = &grid_;
    front_.interf = intfc_;
    front_.sizest = kState16;
    front_.node_propagate = rpdispatch_scripted_node_propagate;
    front_.init_2drproblem = scripted_init;
    front_.Tstep.apply_cfl_at_nodes = YES;
    front_.Tstep.frac_floor = 0.75;
    front_.Tstep.frac_ceil = 1.25;
  }
  void TearDown() override {
    free_rp_list(&rp_);
    FrontIntfcTest::TearDown();
  }

  CURVE* phys(NODE* a, NODE* b, const std::vector<std::pair<double, double>>& interior = {}) {
    CURVE* c = curve_through(a, b, interior, 1, 2);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  CURVE* wall(NODE* a, NODE* b, int wave, COMPONENT neg = 1, COMPONENT pos = 2) {
    CURVE* c = curve_through(a, b, {}, neg, pos);
    wave_type(c->hs) = wave;
    set_is_bdry(c);
    set_is_bdry(a);
    set_is_bdry(b);
    return c;
  }
  RPROBLEM* raise(const std::vector<NODE*>& nodes) { return raise_rproblem(&rp_, nodes, intfc_, &front_); }
  std::string intfc_text() {
    return printed([&](FILE* f) { fprint_interface(f, intfc_); });
  }
  int solve() {
    testing::internal::CaptureStdout();
    int status = f_2drproblem(&front_, &front_, NULL, &rp_);
    out_ = testing::internal::GetCapturedStdout();
    return status;
  }
  bool said(const char* text) const { return out_.find(text) != std::string::npos; }

  INTERFACE* intfc_ = nullptr;
  RECT_GRID grid_{};
  Front front_ = front_test::zero_front();
  RPROBLEM* rp_ = nullptr;
  std::string out_;
};

}  // namespace

TEST(RpRoutineChoice, StatisticsPickTheSolver) {
  const int S = SUBDOMAIN_BOUNDARY, D = DIRICHLET_BOUNDARY, N = NEUMANN_BOUNDARY, U = UNKNOWN_BOUNDARY_TYPE;
  struct Case {
    int t1, t2, phys, incident, fxd, want;
  } const cases[] = {
      {S, D, 0, 0, 0, RP_CURVE_EXITS_AT_BDRY},
      {S, N, 0, 1, 1, RP_CURVE_EXITS_AT_BDRY},
      {S, S, 0, 1, 1, RP_SET_NODE_STATES},
      {S, U, 1, 2, 0, RP_SET_NODE_STATES},
      {D, S, 0, 0, 0, RP_CURVE_EXITS_AT_BDRY},
      {N, S, 1, 1, 0, RP_CURVE_EXITS_AT_BDRY},
      {D, D, 1, 2, 0, RP_PHYS_NODE_CROSSES_BDRY},
      {D, D, 2, 2, 0, RP_BDRY_2I},
      {D, D, 2, 1, 0, RP_BDRY_1I_0F},
      {N, N, 1, 1, 1, RP_INCIDENT_CROSSES_FIXED_NODE},
      {N, D, 0, 1, 0, RP_BDRY_1I_0F},
      {N, D, 0, 1, 2, RP_UNEXPECTED},
      {N, N, 0, 0, 2, RP_CURVE_EXITS_PARALLEL},
      {N, N, 0, 0, 0, RP_DELETE_NULL_CURVES},
      {N, N, 0, 0, 1, RP_DELETE_NULL_CURVES},
      {N, N, 0, 3, 1, RP_INCIDENT_CROSSES_FIXED_NODE},
      {N, N, 0, 3, 0, RP_UNEXPECTED},
      {N, N, 0, 2, 2, RP_BDRY_2I},
      {N, N, 0, -1, 1, RP_UNEXPECTED},
  };
  for (const Case& k : cases)
    EXPECT_EQ(rp_routine_for(k.t1, k.t2, k.phys, k.incident, k.fxd), k.want)
        << k.t1 << " " << k.t2 << " phys " << k.phys << " incident " << k.incident << " fxd " << k.fxd;
}

TEST_F(RpDispatchTest, RefusesProblemsWithoutBoundaryCurvesLeavingTheInterfaceAlone) {
  EXPECT_EQ(f_2drproblem(&front_, &front_, NULL, &rp_), ERROR_IN_STEP);  // no problem at all
  NODE *a = node_at(4, 4), *b = node_at(6, 6);
  phys(a, b, {{5, 4}});
  phys(node_at(2, 2), a);
  forced = {true, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, 0, 1, 0};  // would propagate a node
  raise({a, b});
  std::string before = intfc_text();
  EXPECT_EQ(solve(), ERROR_IN_STEP);
  EXPECT_EQ(rp_script.calls, 0);
  EXPECT_EQ(intfc_text(), before);
}

TEST_F(RpDispatchTest, UnexpectedStatisticsAreAnError) {
  NODE* n = node_at(5, 0);
  wall(node_at(0, 0), n, NEUMANN_BOUNDARY);
  wall(n, node_at(10, 0), NEUMANN_BOUNDARY);
  phys(n, node_at(5, 5));
  forced = {true, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, 0, 1, 2};
  raise({n});
  EXPECT_EQ(solve(), ERROR_IN_STEP);
  EXPECT_TRUE(said("WARNING: unexpected case in f_2drproblem")) << out_;
  EXPECT_EQ(rp_script.calls, 0);
}

TEST_F(RpDispatchTest, NothingIncidentAndNoFixedPairDeletesNullCurves) {
  // Walls all round, split at n on the bottom; a single-bond physical curve from n to the interior
  // node m is null. With another physical curve at n the walls keep n; without, they are joined
  // across it and no boundary curve is left at a node of the problem.
  struct Case {
    bool physical_at_n;
    int want;
  } const cases[] = {{true, GOOD_STEP}, {false, ERROR_IN_STEP}};
  for (const Case& k : cases) {
    NODE *n = node_at(5, 0), *m = node_at(5.3, 0.3);
    NODE* corner[4] = {node_at(0, 0), node_at(10, 0), node_at(10, 10), node_at(0, 10)};
    wall(corner[0], n, NEUMANN_BOUNDARY, 1, 3);
    wall(n, corner[1], NEUMANN_BOUNDARY, 1, 3);
    for (int i = 1; i < 4; ++i) wall(corner[i], corner[(i + 1) % 4], NEUMANN_BOUNDARY, 1, 3);
    CURVE* null_phys = phys(n, m);
    phys(m, node_at(8, 8));
    if (k.physical_at_n) phys(n, node_at(5, 5));
    forced = {true, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, 0, 0, 0};
    raise({n, m});
    EXPECT_EQ(solve(), k.want) << out_;
    EXPECT_FALSE(pointer_is_in_array(null_phys, intfc_->curves));
    EXPECT_EQ(pointer_is_in_array(n, intfc_->nodes), k.physical_at_n ? YES : NO);
    EXPECT_EQ(rp_script.calls, 0);
    free_rp_list(&rp_);
  }
}

TEST_F(RpDispatchTest, OneIncidentCurveWithoutFixedNodePropagatesTheFirstFreeNode) {
  struct Case {
    int node_status;
    bool drop_slots;
    int want;
  } const cases[] = {
      {GOOD_NODE, false, GOOD_STEP},
      {ERROR_NODE, false, ERROR_IN_STEP},
      {GOOD_NODE, true, ERROR_IN_STEP},  // no boundary curve left afterwards
  };
  for (const Case& k : cases) {
    NODE *fixed = node_at(0, 0), *n = node_at(5, 0);
    node_type(fixed) = FIXED_NODE;
    wall(fixed, n, NEUMANN_BOUNDARY);
    wall(n, node_at(10, 0), NEUMANN_BOUNDARY);
    phys(n, node_at(5, 5));
    forced = {true, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, 0, 1, 0};
    RPROBLEM* rp = raise({fixed, n});
    rp_script = RpdispatchNodeScript{};
    rp_script.status = k.node_status;
    rp_script.raise = true;
    if (k.drop_slots) rp_script.clear_slots = rp;
    EXPECT_EQ(solve(), k.want) << k.node_status;
    EXPECT_EQ(rp_script.calls, 1);
    EXPECT_EQ(rp_script.newn, n);
    EXPECT_EQ(rp_script.flag.node_shift_only, YES);
    EXPECT_EQ(rp_script.flag.node_flag_3, YES);
    EXPECT_EQ(rp_script.flag.continue_past_fixed_node, NO);
    EXPECT_EQ(rp_script.factor, 1.0);
    EXPECT_DOUBLE_EQ(rp_script.dt, 0.1);
    EXPECT_EQ(said("WARNING: in bdry_rp_1i_0f()\nnode propagation failed"), k.node_status != GOOD_NODE);
    free_rp_list(&rp_);
  }
}

TEST_F(RpDispatchTest, CurveAtSubdomainWall) {
  // A subdomain wall meets a Dirichlet wall at s on y = 0; the physical curve parts components 1
  // and 2 above it, 3 is below.
  struct Case {
    const char* name;
    bool physical;     // a physical curve leaves s inside the domain
    bool subdomain_s;  // s is a subdomain node
    int want;
  } const cases[] = {
      {"boundary curves only", false, true, GOOD_STEP},
      {"retyped and handed on", true, true, MODIFY_TIME_STEP},
      {"no subdomain node", true, false, ERROR_IN_STEP},
  };
  for (const Case& k : cases) {
    NODE* s = node_at(5, 0);
    wall(node_at(0, 0), s, SUBDOMAIN_BOUNDARY, 1, 3);
    wall(s, node_at(10, 0), DIRICHLET_BOUNDARY, k.physical ? 2 : 1, 3);
    if (k.physical) phys(s, node_at(5, 5), {{5, 2}});
    if (k.subdomain_s) node_type(s) = SUBDOMAIN_NODE;
    propagation_status(s) = PROPAGATED_NODE;
    raise({s});
    EXPECT_EQ(solve(), k.want) << k.name << "\n" << out_;
    EXPECT_EQ(rp_script.calls, 0) << k.name;
    if (k.physical && k.subdomain_s) {
      // Turned into a Dirichlet node still to be propagated; no fixed node ahead, so a larger step.
      EXPECT_EQ(node_type(s), DIRICHLET_NODE);
      EXPECT_EQ(propagation_status(s), UNPROPAGATED_NODE);
      EXPECT_DOUBLE_EQ(rp_->dt_frac, 1.25);
      EXPECT_TRUE(said("WARNING in pp_curve_exits_at_bdry(), incident_curve_crosses_fixed_node() returns"))
          << out_;
    }
    if (k.physical && !k.subdomain_s) {
      EXPECT_TRUE(said("WARNING in pp_curve_exits_at_boundary(), unable to locate SUBDOMAIN_NODE.")) << out_;
    }
    free_rp_list(&rp_);
  }
}

TEST_F(RpDispatchTest, SubdomainWallsOnBothSidesTakeTheOldNodeStates) {
  // s on the bottom between two subdomain walls, a physical curve upwards; the problem's new
  // interface is a recorded copy. A new curve at s without an old one fails the step.
  struct Case {
    bool fresh_curve;
    int want;
  } const cases[] = {{false, GOOD_STEP}, {true, ERROR_IN_STEP}};
  for (const Case& k : cases) {
    intfc_ = front_interface(2, kState16);
    set_computational_grid(intfc_, &grid_);
    front_.interf = intfc_;
    NODE* s = node_at(5, 0);
    CURVE* left = wall(node_at(0, 0), s, SUBDOMAIN_BOUNDARY, 1, 3);
    CURVE* right = wall(s, node_at(10, 0), SUBDOMAIN_BOUNDARY, 2, 3);
    CURVE* up = phys(s, node_at(5, 5), {{5, 2}});
    std::vector<Locstate> old_ends = {left_end_state(left),    right_end_state(left),
                                      left_start_state(right), right_start_state(right),
                                      left_start_state(up),    right_start_state(up)};
    for (size_t i = 0; i < old_ends.size(); ++i) fill_state(old_ends[i], {1.0 + i, -1.0 - i});
    set_add_to_correspond_list(YES);
    INTERFACE* newi = copy_interface(intfc_);
    ASSERT_NE(newi, nullptr);
    NODE* news = newi->nodes[0];
    ASSERT_EQ(Coords(news->posn)[0], 5);
    CURVE *nl = newi->curves[0], *nr = newi->curves[1], *nu = newi->curves[2];
    ASSERT_TRUE(nl->end == news && nr->start == news && nu->start == news);
    std::vector<Locstate> new_ends = {left_end_state(nl),    right_end_state(nl),  left_start_state(nr),
                                      right_start_state(nr), left_start_state(nu), right_start_state(nu)};
    for (Locstate st : new_ends) fill_state(st, {0, 0});
    if (k.fresh_curve) make_curve(1, 2, news, node_at(8, 8));
    propagation_status(news) = UNPROPAGATED_NODE;
    NODE* pairs[] = {news, s, NULL};
    augment_rproblem_list(&rp_, pairs, 0.1, 1.0, intfc_, newi, &front_, NULL);
    forced = {true, SUBDOMAIN_BOUNDARY, SUBDOMAIN_BOUNDARY, 1, 0, 0};
    EXPECT_EQ(solve(), k.want) << out_;
    EXPECT_EQ(rp_script.calls, 0);
    EXPECT_EQ(rp_->first_rp_node->states_assigned_at_node, k.fresh_curve ? NO : YES);
    EXPECT_EQ(propagation_status(news), k.fresh_curve ? UNPROPAGATED_NODE : PROPAGATED_NODE);
    if (!k.fresh_curve)
      for (size_t i = 0; i < new_ends.size(); ++i) {
        EXPECT_EQ(values(new_ends[i])[0], 1.0 + i) << i;
        EXPECT_EQ(values(new_ends[i])[1], -1.0 - i) << i;
      }
    free_rp_list(&rp_);
  }
}

namespace {

// A fixed corner f = (0, 0) with the left wall t -> f, a single-bond wall f -> a to a = (0.3, 0) (null
// between the two interacting nodes) and the wall a -> c on to (10, 0); a physical curve leaves a.
class FixedNodeTest : public RpDispatchTest {
 protected:
  void SetUp() override {
    RpDispatchTest::SetUp();
    f_ = node_at(0, 0);
    a_ = node_at(0.3, 0);
    node_type(f_) = FIXED_NODE;
    left_ = wall(node_at(0, 10), f_, NEUMANN_BOUNDARY);
    wall(f_, a_, NEUMANN_BOUNDARY);
    right_ = wall(a_, node_at(10, 0), NEUMANN_BOUNDARY);
    phys(a_, node_at(0.3, 5));
    raise({f_, a_});
    init_cfamily(&rp_->boundary_curves, left_, NEGATIVE_ORIENTATION);
    O_CURVE* second = NULL;
    init_o_curve(&second, right_, POSITIVE_ORIENTATION);
    add_oc_curve_to_family(second, &rp_->boundary_curves);
  }
  int run() {
    testing::internal::CaptureStdout();
    int status = incident_curve_crosses_fixed_node(&front_, &front_, NULL, rp_);
    out_ = testing::internal::GetCapturedStdout();
    return status;
  }
  NODE *f_ = nullptr, *a_ = nullptr;
  CURVE *left_ = nullptr, *right_ = nullptr;
};

}  // namespace

TEST_F(FixedNodeTest, CrossedNodesArePropagatedAndFailuresAskForAnotherStep) {
  struct Case {
    int node_status;
    int want;
    double dt_frac;
    bool warned;
  } const cases[] = {
      {GOOD_NODE, GOOD_STEP, 1.0, false},
      {MODIFY_TIME_STEP_NODE, MODIFY_TIME_STEP, 0.75, false},
      {ERROR_NODE, MODIFY_TIME_STEP, 1.25, true},
      {NO_STORAGE_NODE, MODIFY_TIME_STEP, 1.25, true},
  };
  for (const Case& k : cases) {
    rp_->dt_frac = 1.0;
    rp_script = RpdispatchNodeScript{};
    rp_script.status = k.node_status;
    rp_script.raise = true;
    EXPECT_EQ(run(), k.want) << k.node_status;
    EXPECT_EQ(rp_script.calls, 1);
    EXPECT_EQ(rp_script.newn, a_);
    EXPECT_EQ(rp_script.cfl_seen, NO);
    EXPECT_EQ(rp_script.flag.continue_past_fixed_node, YES);
    EXPECT_EQ(rp_script.flag.node_flag_3, YES);
    EXPECT_EQ(rp_script.flag.node_shift_only, NO);
    EXPECT_EQ(Apply_CFL_at_nodes(&front_), YES) << k.node_status;
    EXPECT_DOUBLE_EQ(rp_->dt_frac, k.dt_frac) << k.node_status;
    EXPECT_EQ(said("WARNING in incident_curve_crosses_fixed_node(), node propagation returns"), k.warned)
        << out_;
  }
  // apply_cfl_at_nodes comes back as it was, NO included.
  Apply_CFL_at_nodes(&front_) = NO;
  rp_script.status = ERROR_NODE;
  run();
  EXPECT_EQ(Apply_CFL_at_nodes(&front_), NO);
}

TEST_F(FixedNodeTest, NoFixedNodeAsksForALargerStep) {
  // Both entries at a, which carries a physical curve and is no fixed node.
  O_CURVE* first = rp_->boundary_curves->first;
  first->curve = right_;
  first->orient = POSITIVE_ORIENTATION;
  EXPECT_EQ(run(), MODIFY_TIME_STEP);
  EXPECT_DOUBLE_EQ(rp_->dt_frac, 1.25);
  EXPECT_EQ(rp_script.calls, 0);
  EXPECT_EQ(Apply_CFL_at_nodes(&front_), YES);
  EXPECT_TRUE(said("No fixed node in incident_curve_crosses_fixed_node()")) << out_;
}

TEST_F(FixedNodeTest, IncidentCountAtAFixedNodeDispatchesHere) {
  forced = {true, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, 0, 3, 1};
  // The set-up rebuilds the families; the fixed corner still comes first or last.
  rp_script.status = GOOD_NODE;
  EXPECT_EQ(solve(), GOOD_STEP) << out_;
  EXPECT_EQ(rp_script.calls, 1);
  EXPECT_EQ(rp_script.cfl_seen, NO);
  EXPECT_EQ(Apply_CFL_at_nodes(&front_), YES);
}

using FixedNodeDeathTest = FixedNodeTest;

TEST_F(FixedNodeDeathTest, MissingNodeRecordOrBoundaryIsFatal) {
  // The fixed node is no node of the problem.
  Rp_node* rf = rp_->first_rp_node;
  rf->node = rf->old_node = NULL;
  EXPECT_FATAL(run(), "ERROR in incident_curve_crosses_fixed_node\\(\\) rp_node_with_node\\(\\) failed");
  rf->node = rf->old_node = f_;
  // No boundary curve goes on at the fixed node.
  rp_->boundary_curves->first->curve = right_;
  rp_->boundary_curves->first->orient = NEGATIVE_ORIENTATION;
  NODE* end = right_->end;
  node_type(end) = FIXED_NODE;
  add_to_rp_node_list(rp_, end, end);
  EXPECT_FATAL(run(), "ERROR in incident_curve_crosses_fixed_node\\(\\) next_boundary\\(\\) failed");
}

namespace {

// A physical node p inside the rectangle; its curves run to the walls.
class PhysNodeTest : public RpDispatchTest {
 protected:
  void SetUp() override {
    RpDispatchTest::SetUp();
    p_ = node_at(5, 5);
    node_type(p_) = FIRST_PHYSICS_WAVE_TYPE;
    phys(p_, node_at(10, 5));
    raise({p_})->first_rp_node->old_node = p_;  // the old position is the new node's own
  }
  int run() {
    testing::internal::CaptureStdout();
    NODE_FLAG flag{};
    int status = phys_node_crosses_bdry(&front_, &front_, NULL, rp_, flag);
    out_ = testing::internal::GetCapturedStdout();
    return status;
  }
  NODE* p_ = nullptr;
};

}  // namespace

TEST_F(PhysNodeTest, SlowNodeIsSpedUpToPassHalfACellBeyondTheWall) {
  struct Case {
    double vx, vy;
    double hit_x, hit_y;  // where the ray from p meets the rectangle
    bool sped_up;
  } const cases[] = {
      {1, 0, 10, 5, true},        {0, -2, 5, 0, true},    {1, 1, 10, 10, true},
      {-3, 1, 0, 20.0 / 3, true}, {100, 0, 10, 5, false},  // fast enough already
  };
  for (const Case& k : cases) {
    Node_vel(p_)[0] = k.vx;
    Node_vel(p_)[1] = k.vy;
    rp_script = RpdispatchNodeScript{};
    rp_script.status = MODIFY_TIME_STEP_NODE;
    rp_script.raise = true;
    EXPECT_EQ(run(), MODIFY_TIME_STEP);
    ASSERT_EQ(rp_script.calls, 1);
    EXPECT_EQ(rp_script.flag.node_shift_only, YES);
    EXPECT_EQ(rp_script.flag.node_flag_3, YES);
    EXPECT_EQ(rp_script.flag.node_velocity_preset, YES);
    EXPECT_EQ(rp_script.flag.continue_past_fixed_node, NO);
    double dt = rp_->dt;
    double past[2] = {5 + dt * rp_script.vel[0] - k.hit_x, 5 + dt * rp_script.vel[1] - k.hit_y};
    if (k.sped_up) {
      EXPECT_NEAR(scaled_hypot(past, grid_.h, 2), 0.5, 1e-12) << k.vx << "," << k.vy;
      // Same direction, longer.
      EXPECT_NEAR(rp_script.vel[0] * k.vy - rp_script.vel[1] * k.vx, 0.0, 1e-9);
      EXPECT_GT(std::hypot(rp_script.vel[0], rp_script.vel[1]), std::hypot(k.vx, k.vy));
    } else {
      EXPECT_EQ(rp_script.vel[0], k.vx);
      EXPECT_EQ(rp_script.vel[1], k.vy);
    }
  }
}

TEST_F(PhysNodeTest, NodePropagationFailureIsAnError) {
  Node_vel(p_)[0] = 1;
  rp_script.status = ERROR_NODE;
  rp_script.raise = true;
  EXPECT_EQ(run(), ERROR_IN_STEP);
  EXPECT_TRUE(said("WARNING in phys_node_crosses_bdry(), node propagate failed for rp, status = ")) << out_;
}

TEST_F(PhysNodeTest, TwoDirichletWallsAndOnePhysicalNodeDispatchHere) {
  Node_vel(p_)[0] = 1;
  // A wall curve at p makes the problem a boundary one; the statistics are forced.
  wall(p_, node_at(5, 0), DIRICHLET_BOUNDARY);
  set_not_bdry(p_);
  forced = {true, DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY, 1, 2, 0};
  rp_script.status = MODIFY_TIME_STEP_NODE;
  EXPECT_EQ(solve(), MODIFY_TIME_STEP) << out_;
  EXPECT_EQ(rp_script.calls, 1);
  EXPECT_EQ(rp_script.flag.node_velocity_preset, YES);
}

using PhysNodeDeathTest = PhysNodeTest;

TEST_F(PhysNodeDeathTest, ProblemWithoutPhysicalNodeIsFatal) {
  node_type(p_) = NEUMANN_NODE;
  EXPECT_FATAL(run(), "ERROR in find_rpn_with_physical_node\\(\\), No physical node in rproblem");
  // A physical node on the wall does not count where only interior ones are asked for.
  node_type(p_) = FIRST_PHYSICS_WAVE_TYPE;
  set_is_bdry(p_);
  EXPECT_EQ(find_rpn_with_physical_node(NULL, rp_, NO), rp_->first_rp_node);
  EXPECT_FATAL(run(), "No physical node in rproblem");
}

TEST_F(RpDispatchTest, SmallQueries) {
  NODE *n = node_at(5, 0), *m = node_at(5, 5);
  CURVE* w = wall(node_at(0, 0), n, NEUMANN_BOUNDARY);
  EXPECT_EQ(fixed_type_node(n), YES);
  CURVE* up = phys(n, m);
  EXPECT_EQ(fixed_type_node(n), NO);
  EXPECT_EQ(fixed_type_node(m), NO);
  // Incident curves by status at the entry's node, both families.
  CURVE* other = phys(n, node_at(8, 8));
  start_status(up) = 3;
  end_status(w) = 3;
  raise({n});
  auto family = [](std::vector<std::pair<CURVE*, int>> entries) {
    O_CURVE_FAMILY* f = NULL;
    for (auto& e : entries) {
      O_CURVE* oc = NULL;
      init_o_curve(&oc, e.first, e.second);
      add_oc_curve_to_family(oc, &f);
    }
    return f;
  };
  rp_->angle_ordered_curves =
      family({{w, NEGATIVE_ORIENTATION}, {up, POSITIVE_ORIENTATION}, {other, POSITIVE_ORIENTATION}});
  rp_->old_angle_ordered_curves = family({{w, NEGATIVE_ORIENTATION}, {up, POSITIVE_ORIENTATION}});
  O_CURVE *oldoc[2], *newoc[2];
  EXPECT_EQ(find_curves_at_rp_with_status(oldoc, newoc, 2, rp_, 3), YES);
  EXPECT_EQ(newoc[0]->curve, w);
  EXPECT_EQ(newoc[1]->curve, up);
  EXPECT_EQ(oldoc[1]->curve, up);
  EXPECT_EQ(find_curves_at_rp_with_status(oldoc, newoc, 1, rp_, 3), NO);  // more than asked
  end_status(rp_->old_angle_ordered_curves->first->curve) = 3;
  start_status(up) = 0;
  EXPECT_EQ(find_curves_at_rp_with_status(oldoc, newoc, 1, rp_, 3), YES);
  end_status(w) = 0;
  EXPECT_EQ(find_curves_at_rp_with_status(oldoc, newoc, 1, rp_, 3), NO);  // none in the new family
  EXPECT_EQ(newoc[0], nullptr);
}

TEST_F(RpDispatchTest, JoinAndCrossListRefuseIncompleteInput) {
  NODE* n = node_at(5, 0);
  CURVE* w = wall(node_at(0, 0), n, NEUMANN_BOUNDARY);
  CURVE* up = phys(n, node_at(5, 5));
  raise({n});
  NODE* newn = n;
  CURVE* newc = w;
  testing::internal::CaptureStdout();
  EXPECT_EQ(join_propagated_curves(&newn, &newc, NULL, NULL, NO, &front_, &front_, NULL, rp_), NO);
  O_CURVE one = {up, POSITIVE_ORIENTATION, NULL, NULL};
  O_CURVE* pair[2] = {&one, NULL};
  EXPECT_EQ(join_propagated_curves(&newn, &newc, pair, NULL, NO, &front_, &front_, NULL, rp_), NO);
  EXPECT_EQ(bdry_rp_2i(&front_, &front_, NULL, rp_), ERROR_IN_STEP);  // no families, no incident pair
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(newn, nullptr);
  EXPECT_EQ(newc, nullptr);
  EXPECT_NE(out.find("WARNING in join_propagated_curves(), oc == NULL"), std::string::npos);
  EXPECT_NE(out.find("WARNING in bdry_rp_2i(), can't find incident curves"), std::string::npos);
  // Cross lists: nothing physical gives an empty list; a physical curve without boundary curves fails.
  CROSS* cross = reinterpret_cast<CROSS*>(&one);
  init_cfamily(&rp_->angle_ordered_curves, w, NEGATIVE_ORIENTATION);
  EXPECT_EQ(generate_boundary_cross_list(&cross, rp_, &front_, NULL), YES);
  EXPECT_EQ(cross, nullptr);
  O_CURVE* oc = NULL;
  init_o_curve(&oc, up, POSITIVE_ORIENTATION);
  add_oc_curve_to_family(oc, &rp_->angle_ordered_curves);
  EXPECT_EQ(generate_boundary_cross_list(&cross, rp_, &front_, NULL), NO);
}

namespace {

// Two physical curves meeting the bottom wall of the rectangle at a = (4, 0) and b = (6, 0), with
// component 2 between them, 1 above the wall elsewhere and 3 below it: A runs down from (4, 6)
// through (4, 1) to a, B up from b through (6, 1) to (6, 6). Walls run all round; the wall a -> b
// lies under component 2. The new interface is a recorded copy.
class TwoIncidentTest : public RpDispatchTest {
 protected:
  void SetUp() override {
    RpDispatchTest::SetUp();
    NODE* corner[4] = {node_at(0, 0), node_at(10, 0), node_at(10, 10), node_at(0, 10)};
    a_ = node_at(4, 0);
    b_ = node_at(6, 0);
    wall(corner[0], a_, NEUMANN_BOUNDARY, 1, 3);
    wall(a_, b_, NEUMANN_BOUNDARY, 2, 3);
    wall(b_, corner[1], NEUMANN_BOUNDARY, 1, 3);
    for (int i = 1; i < 4; ++i) wall(corner[i], corner[(i + 1) % 4], NEUMANN_BOUNDARY, 1, 3);
    A_ = phys_through(node_at(4, 6), a_, {{4, 1}});
    B_ = phys_through(b_, node_at(6, 6), {{6, 1}});
    end_status(A_) = 3;
    start_status(B_) = 3;
    set_add_to_correspond_list(YES);
    new_ = copy_interface(intfc_);
    ASSERT_NE(new_, nullptr);
    newa_ = new_->nodes[4];
    newb_ = new_->nodes[5];
    newA_ = new_->curves[6];
    newB_ = new_->curves[7];
    ASSERT_TRUE(newA_->end == newa_ && newB_->start == newb_);
  }
  void TearDown() override {
    front_test::motion = front_test::Motion{};
    RpDispatchTest::TearDown();
  }
  CURVE* phys_through(NODE* s, NODE* e, const std::vector<std::pair<double, double>>& interior) {
    CURVE* c = curve_through(s, e, interior, 2, 1);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  // Moves the new wall nodes to x = xa and x = xb on the wall.
  void move_new_nodes(double xa, double xb) {
    Coords(newa_->posn)[0] = xa;
    Coords(newb_->posn)[0] = xb;
    for (CURVE** c = new_->curves; *c != NULL; ++c)
      for (BOND* bd = (*c)->first; bd != NULL; bd = bd->next) set_bond_length(bd, 2);
  }
  RPROBLEM* raise_pair() {
    NODE* pairs[] = {newa_, a_, newb_, b_, NULL};
    augment_rproblem_list(&rp_, pairs, 0.1, 1.0, intfc_, new_, &front_, NULL);
    return rp_;
  }
  // c runs through `want` and parts components 2 (left) and 1 as A and B did.
  static void expect_joined(CURVE* c, const std::vector<std::pair<double, double>>& want) {
    std::vector<POINT*> pts = {c->start->posn};
    for (BOND* bd = c->first; bd != NULL; bd = bd->next) pts.push_back(bd->end);
    ASSERT_EQ(pts.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(Coords(pts[i])[0], want[i].first, 1e-12) << i;
      EXPECT_NEAR(Coords(pts[i])[1], want[i].second, 1e-12) << i;
    }
    EXPECT_EQ(negative_component(c->hs), 2);
    EXPECT_EQ(positive_component(c->hs), 1);
  }
  std::vector<CURVE*> physical_curves() {
    std::vector<CURVE*> found;
    for (CURVE** c = new_->curves; *c != NULL; ++c)
      if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) found.push_back(*c);
    return found;
  }
  NODE *a_ = nullptr, *b_ = nullptr, *newa_ = nullptr, *newb_ = nullptr;
  CURVE *A_ = nullptr, *B_ = nullptr, *newA_ = nullptr, *newB_ = nullptr;
  INTERFACE* new_ = nullptr;
};

// The left and right states {x + 10 y, 0} and {x - 10 y, 0} at every point of c and at its ends.
void rpdispatch_linear_states(CURVE* c) {
  auto fill = [](POINT* p, Locstate l, Locstate r) {
    fill_state(l, {Coords(p)[0] + 10 * Coords(p)[1], 0});
    fill_state(r, {Coords(p)[0] - 10 * Coords(p)[1], 0});
  };
  fill(c->start->posn, left_start_state(c), right_start_state(c));
  fill(c->end->posn, left_end_state(c), right_end_state(c));
  for (BOND* b = c->first; b != c->last; b = b->next) fill(b->end, left_state(b->end), right_state(b->end));
}

}  // namespace

// The wall nodes passed each other within the step (a to 6.5, b to 3.5): A's last bond and B's first
// cross at (5, 0.6). The problem is solved by joining A and B there into one curve with the states
// interpolated at the crossing; the wall nodes go, and the walls form one curve along the bottom.
TEST_F(TwoIncidentTest, CrossingCurvesAreCutAndJoinedAtTheirCrossing) {
  move_new_nodes(6.5, 3.5);
  rpdispatch_linear_states(newA_);
  rpdispatch_linear_states(newB_);
  raise_pair();
  EXPECT_EQ(solve(), GOOD_STEP) << out_;
  EXPECT_EQ(rp_->num_incident, 2);
  std::vector<CURVE*> phys = physical_curves();
  ASSERT_EQ(phys.size(), 1u);
  CURVE* joined = phys[0];
  expect_joined(joined, {{4, 6}, {4, 1}, {5, 0.6}, {6, 1}, {6, 6}});
  POINT* meet = joined->first->next->end;
  EXPECT_NEAR(values(left_state(meet))[0], 5 + 6, 1e-12);
  EXPECT_NEAR(values(right_state(meet))[0], 5 - 6, 1e-12);
  EXPECT_FALSE(pointer_is_in_array(newa_, new_->nodes));
  EXPECT_FALSE(pointer_is_in_array(newb_, new_->nodes));
  int walls_on_bottom = 0;
  for (CURVE** c = new_->curves; *c != NULL; ++c)
    if (is_bdry(*c) && Coords((*c)->start->posn)[1] == 0 && Coords((*c)->end->posn)[1] == 0) {
      ++walls_on_bottom;
      EXPECT_EQ(Coords((*c)->start->posn)[0], 0);
      EXPECT_EQ(Coords((*c)->end->posn)[0], 10);
    }
  EXPECT_EQ(walls_on_bottom, 1);
}

// The wall nodes still apart (a to 4.5, b to 5.5) and the curves not crossing: the old node points are
// propagated (A moving right, B left, 5 per unit time over dt 0.1), A is carried on to the propagated
// point of B's node and the two joined there, taking that point's states.
TEST_F(TwoIncidentTest, CurvesThatDoNotCrossAreJoinedAtThePropagatedNode) {
  front_.point_propagate = front_test::translate;
  front_test::motion.per_curve[A_->hs] = {5, 0};
  front_test::motion.per_curve[B_->hs] = {-5, 0};
  front_test::motion.tag[A_->hs] = 1;
  front_test::motion.tag[B_->hs] = 2;
  move_new_nodes(4.5, 5.5);
  raise_pair();
  O_CURVE n0 = {newA_, NEGATIVE_ORIENTATION, NULL, NULL}, n1 = {newB_, POSITIVE_ORIENTATION, NULL, NULL};
  O_CURVE o0 = {A_, NEGATIVE_ORIENTATION, NULL, NULL}, o1 = {B_, POSITIVE_ORIENTATION, NULL, NULL};
  O_CURVE *noc[2] = {&n0, &n1}, *ooc[2] = {&o0, &o1};
  NODE* newn = NULL;
  CURVE* newc = NULL;
  ASSERT_EQ(join_propagated_curves(&newn, &newc, noc, ooc, NO, &front_, &front_, NULL, rp_), YES);
  EXPECT_EQ(newn, nullptr);
  ASSERT_NE(newc, nullptr);
  EXPECT_EQ(n0.curve, nullptr);
  EXPECT_EQ(n1.curve, nullptr);
  expect_joined(newc, {{4, 6}, {4, 1}, {4.5, 0}, {5.5, 0}, {6, 1}, {6, 6}});
  POINT* from_a = newc->first->next->end;
  POINT* from_b = newc->first->next->next->end;
  EXPECT_EQ(values(left_state(from_a))[0], 1);
  EXPECT_EQ(values(right_state(from_a))[1], 20);
  EXPECT_EQ(values(left_state(from_b))[0], 2);
  EXPECT_EQ(values(right_state(from_b))[1], 20);
  EXPECT_EQ(physical_curves().size(), 1u);
}

// A physical curve from p = (5, -0.5) through (4, 0.5) and (3, -0.5) to (2, -0.5) crosses the bottom
// wall, split at m = (4, 0), twice: at x = 4.5 (wall m -> (10, 0)) and at x = 3.5 (wall (0, 0) -> m).
// Whichever wall the walk meets first, the crossing nearer the curve's interacting end is kept.
TEST_F(RpDispatchTest, TwoCrossingsOfOneCurveKeepTheOneNearerItsInteractingEnd) {
  NODE* m = node_at(4, 0);
  CURVE* left = wall(node_at(0, 0), m, NEUMANN_BOUNDARY);
  CURVE* right = wall(m, node_at(10, 0), NEUMANN_BOUNDARY);
  CURVE* p = phys(node_at(5, -0.5), node_at(2, -0.5), {{4, 0.5}, {3, -0.5}});
  struct Case {
    int orient;       // of the physical curve: its start or its end interacts
    bool left_first;  // the walk starts on the left wall
    double want_x;
    bool on_left;
  } const cases[] = {
      {POSITIVE_ORIENTATION, true, 4.5, false},
      {POSITIVE_ORIENTATION, false, 4.5, false},
      {NEGATIVE_ORIENTATION, true, 3.5, true},
      {NEGATIVE_ORIENTATION, false, 3.5, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.orient << " " << k.left_first);
    raise({m});
    init_cfamily(&rp_->angle_ordered_curves, p, k.orient);
    init_cfamily(&rp_->boundary_curves, k.left_first ? left : right,
                 k.left_first ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION);
    O_CURVE* second = NULL;
    init_o_curve(&second, k.left_first ? right : left,
                 k.left_first ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION);
    add_oc_curve_to_family(second, &rp_->boundary_curves);
    CROSS* cross = NULL;
    ASSERT_EQ(generate_boundary_cross_list(&cross, rp_, &front_, NULL), YES);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->next, nullptr);
    EXPECT_EQ(cross->c1, p);
    EXPECT_EQ(cross->c2, k.on_left ? left : right);
    EXPECT_NEAR(Coords(cross->p)[0], k.want_x, 1e-12);
    EXPECT_NEAR(Coords(cross->p)[1], 0.0, 1e-12);
    EXPECT_EQ(cross->b1, k.on_left ? p->first->next : p->first);
    free_rp_list(&rp_);
  }
}

// Both ends of one curve on the wall, passed each other within the step (the node at the start moved
// to x = 6.5, the one at the end to 3.5): its first and last bonds cross at (5, 0.6), where the curve is
// closed at a new node. The start and end states there become the mean of the two interpolated ones.
TEST_F(RpDispatchTest, TheTwoEndsOfOneCurveCloseItAtTheirCrossing) {
  front_._state_interpolator = linear_state_interpolator;
  NODE *a = node_at(6.5, 0), *b = node_at(3.5, 0);
  CURVE* c = phys(a, b, {{4, 1}, {5, 3}, {6, 1}});
  fill_state(left_start_state(c), {100, 0});
  fill_state(left_end_state(c), {0, 0});
  fill_state(left_state(c->first->end), {14, 0});
  fill_state(left_state(c->last->start), {16, 0});
  for (BOND* bd = c->first; bd != NULL; bd = bd->next) set_bond_length(bd, 2);
  raise({a, b});
  O_CURVE first = {c, POSITIVE_ORIENTATION, NULL, NULL}, last = {c, NEGATIVE_ORIENTATION, NULL, NULL};
  O_CURVE* pair[2] = {&first, &last};
  NODE* newn = NULL;
  CURVE* newc = NULL;
  ASSERT_EQ(join_propagated_curves(&newn, &newc, pair, NULL, NO, &front_, &front_, NULL, rp_), YES);
  EXPECT_EQ(newc, c);
  ASSERT_NE(newn, nullptr);
  EXPECT_EQ(node_type(newn), CLOSED_NODE);
  EXPECT_TRUE(c->start == newn && c->end == newn);
  EXPECT_NEAR(Coords(newn->posn)[0], 5, 1e-12);
  EXPECT_NEAR(Coords(newn->posn)[1], 0.6, 1e-12);
  EXPECT_EQ(num_points_on_curve(c), 5);
  // 0.4 * 100 + 0.6 * 14 at the start, 0.6 * 16 + 0.4 * 0 at the end.
  EXPECT_NEAR(values(left_start_state(c))[0], (48.4 + 9.6) / 2, 1e-12);
  EXPECT_NEAR(values(left_end_state(c))[0], (48.4 + 9.6) / 2, 1e-12);
}
