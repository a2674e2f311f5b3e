// The two-dimensional advance with scripted node propagation, Riemann problems and time-step keeping:
// the answer to every node status, the Riemann-problem loop, the reordering of the node loop, the
// orientation check of small loops, the marks of a step, the common exit, and the optional interface,
// second node and tangential passes. Every failing step leaves the old front as it was and frees the
// working front.
#include <map>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

// What the scripted node propagation answers, per old-node index, and what it saw.
struct NodeScript {
  std::map<int, std::vector<int>> answers;  // consumed in order; GOOD_NODE when none is left
  double frac_on_failure = -1;              // when not negative, written into dt_frac on a failure
  std::vector<int> raise_with;              // on CROSS_NODE_NODE: a problem with these nodes' new nodes
  std::vector<int> calls;                   // old-node index of each call
  NODE_FLAG flag{};
};
NodeScript script;

// What the scripted Riemann solver answers and how often it ran.
struct RpScript {
  int status = GOOD_STEP;
  double dt_frac = 1.0;  // given to the problem before answering
  int calls = 0;
};
RpScript rp_script;

int keep_answer = NO;
int enforced = 0;

int index_of(NODE* n) {
  int i = 0;
  for (NODE** p = n->interface->nodes; *p; ++p, ++i)
    if (*p == n) return i;
  return -1;
}

int scripted_node_propagate(Front* front, POINTER, NODE* oldn, NODE* newn, RPROBLEM** rp, double dt,
                            double* dt_frac, NODE_FLAG flag) {
  const int i = index_of(oldn);
  script.calls.push_back(i);
  script.flag = flag;
  int s = GOOD_NODE;
  std::vector<int>& left = script.answers[i];
  if (!left.empty()) {
    s = left.front();
    left.erase(left.begin());
  }
  if (s == GOOD_NODE) {
    propagation_status(newn) = PROPAGATED_NODE;
  } else if (s == CROSS_NODE_NODE && !script.raise_with.empty()) {
    std::vector<NODE*> pairs;
    for (int k : script.raise_with) {
      pairs.push_back(newn->interface->nodes[k]);
      pairs.push_back(oldn->interface->nodes[k]);
    }
    pairs.push_back(NULL);
    augment_rproblem_list(rp, pairs.data(), dt, 1.0, oldn->interface, newn->interface, front, NULL);
  } else if (script.frac_on_failure >= 0) {
    *dt_frac = script.frac_on_failure;
  }
  return s;
}

int scripted_rp(Front*, Front*, POINTER, RPROBLEM** rp) {
  ++rp_script.calls;
  (*rp)->dt_frac = rp_script.dt_frac;
  return rp_script.status;
}

int keep_time_step(Front*) {
  return keep_answer;
}

void count_enforcement(Front*) {
  ++enforced;
}

int live_interfaces() {
  int n = 0;
  for (INTERFACE_TABLE* t = interface_table_list(); t != NULL; t = t->next) ++n;
  return n;
}

// Three nodes A (2, 5), B (5, 5), C (8, 5) on a 10 x 10 grid of unit cells, joined by the physical
// curves A-B and B-C, with states of 16 bytes; the front copies and frees itself with the defaults.
class AdvanceTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    script = NodeScript{};
    rp_script = RpScript{};
    keep_answer = NO;
    enforced = 0;
    intfc_ = front_interface(2, kState16);
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 10, 0};
    int gmax[MAXD] = {10, 10, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid_);
    set_computational_grid(intfc_, &grid_);
    front_ = front_test::zero_front();
    front_.rect_grid = &grid_;
    front_.interf = intfc_;
    front_.sizest = kState16;
    front_.copy_front = f_copy_front;
    front_.copy_into_front = f_copy_into_front;
    front_.free_front = f_free_front;
    front_.Tstep.frac_floor = 0.75;
    front_.Tstep.frac_ceil = 1.25;
    front_.step = 7;
    front_.time = 0.5;
    a_ = node_at(2, 5);
    b_ = node_at(5, 5);
    c_ = node_at(8, 5);
    ab_ = phys(a_, b_);
    bc_ = phys(b_, c_);
  }

  CURVE* phys(NODE* s, NODE* e, const std::vector<std::pair<double, double>>& interior = {}) {
    CURVE* c = curve_through(s, e, interior, 1, 2);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }

  // One advance with the scripted node propagation; the output is kept in out_.
  int advance(POINTER wave = NULL) {
    front_.node_propagate = scripted_node_propagate;
    testing::internal::CaptureStdout();
    int status = advance_front2d(0.1, &frac_, &front_, &newfront_, wave);
    out_ = testing::internal::GetCapturedStdout();
    return status;
  }

  // The propagation phase alone, on a working copy the test frees.
  int propagate() {
    front_.node_propagate = scripted_node_propagate;
    newfront_ = f_copy_front(&front_);
    testing::internal::CaptureStdout();
    int status = advance_front2d_propagation(0.1, &frac_, &front_, newfront_, NULL);
    out_ = testing::internal::GetCapturedStdout();
    return status;
  }
  void TearDown() override {
    if (newfront_ != NULL) f_free_front(newfront_);
    FrontTest::TearDown();
  }
  bool said(const std::string& text) const { return out_.find(text) != std::string::npos; }

  RECT_GRID grid_{};
  Front front_{};
  INTERFACE* intfc_ = nullptr;
  NODE *a_, *b_, *c_;
  CURVE *ab_, *bc_;
  Front* newfront_ = nullptr;
  double frac_ = 1.0;
  std::string out_;
};

// Every status but a good one ends the step at that node and frees the working front.
struct NodeStatusCase {
  const char* name;
  int node_status;
  int keep;             // what keep_time_step answers; -1: no hook
  bool vector_curve;    // A-B is a vector curve
  double reduction;     // the old interface's reduction factor
  double frac_by_node;  // written by the node propagation, when not negative
  int expected;
  double expected_frac;
  const char* message;
};

const NodeStatusCase kNodeStatusCases[] = {
    {"CrossPastScalesByReduction", CROSS_PAST_CURVE_NODE, -1, false, 0.8, -1, MODIFY_TIME_STEP, 0.8,
     "node_propagate failed with status CROSS_PAST_CURVE_NODE"},
    {"CrossPastUsesTheInterfaceFactor", CROSS_PAST_CURVE_NODE, NO, false, 0.5, -1, MODIFY_TIME_STEP, 0.5,
     "node_propagate failed with status CROSS_PAST_CURVE_NODE"},
    {"NoCrossScalesByReduction", NO_CROSS_NODE, -1, false, 0.8, -1, MODIFY_TIME_STEP, 0.8,
     "node_propagate failed with status NO_CROSS_NODE"},
    {"ModifyKeepsTheNodesFraction", MODIFY_TIME_STEP_NODE, -1, false, 0.8, 0.6, MODIFY_TIME_STEP, 0.6,
     "node_propagate returns MODIFY_TIME_STEP_NODE"},
    {"RepeatLeavesTheFraction", REPEAT_TIME_STEP_NODE, -1, false, 0.8, -1, REPEAT_TIME_STEP, 1.0,
     "node_propagate returns REPEAT_TIME_STEP_NODE"},
    {"ErrorNodeTakesTheFloor", ERROR_NODE, -1, false, 0.8, 0.3, MODIFY_TIME_STEP, 0.75,
     "node_propagate failed with status ERROR_NODE"},
    {"CrossCurveTakesTheFloor", CROSS_CURVE_NODE, -1, false, 0.8, -1, MODIFY_TIME_STEP, 0.75,
     "node_propagate failed with status CROSS_CURVE_NODE"},
    {"UnknownStatusTakesTheFloor", 99, -1, false, 0.8, -1, MODIFY_TIME_STEP, 0.75, "node_propagate failed"},
    {"KeptStepReleasesVectorCurves", CROSS_PAST_CURVE_NODE, YES, true, 0.8, -1, REPEAT_TIME_STEP, 1.0,
     "turning off tracking of vector curves at node"},
    {"KeptModifyReleasesVectorCurves", MODIFY_TIME_STEP_NODE, YES, true, 0.8, -1, REPEAT_TIME_STEP, 1.0,
     "turning off tracking of vector curves at node"},
    {"KeptStepWithoutVectorCurvesStaysModify", NO_CROSS_NODE, YES, false, 0.8, -1, MODIFY_TIME_STEP, 1.0,
     "node_propagate failed with status NO_CROSS_NODE"},
    {"KeptErrorWithoutVectorCurvesIsAnError", ERROR_NODE, YES, false, 0.8, -1, ERROR_IN_STEP, 1.0,
     "node_propagate failed with status ERROR_NODE"},
    {"KeepHookAnsweringNoShortens", NO_CROSS_NODE, NO, true, 0.8, -1, MODIFY_TIME_STEP, 0.8,
     "node_propagate failed with status NO_CROSS_NODE"},
};

class NodeStatusTest : public AdvanceTest, public testing::WithParamInterface<NodeStatusCase> {};

TEST_P(NodeStatusTest, EndsTheStepAtTheNodeAndFreesTheWorkingFront) {
  const NodeStatusCase& k = GetParam();
  script.answers[0] = {k.node_status};
  script.frac_on_failure = k.frac_by_node;
  if (k.keep >= 0) {
    front_.keep_time_step = keep_time_step;
    keep_answer = k.keep;
  }
  if (k.vector_curve) wave_type(ab_->hs) = FIRST_VECTOR_PHYSICS_WAVE_TYPE;
  TIME_STEP_REDUCTION_FACTOR(intfc_) = k.reduction;

  EXPECT_EQ(advance(), k.expected);
  EXPECT_DOUBLE_EQ(frac_, k.expected_frac);
  EXPECT_TRUE(said(k.message)) << out_;
  EXPECT_EQ(script.calls, std::vector<int>{0});
  EXPECT_EQ(newfront_, nullptr);
  EXPECT_EQ(live_interfaces(), 1);
  EXPECT_EQ(Hs_flag(ab_->hs, 2), (k.keep == YES && k.vector_curve) ? YES : 0);
  EXPECT_EQ(front_.step, 7);
  EXPECT_EQ(front_.interf, intfc_);
  EXPECT_EQ(enforced, 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, NodeStatusTest, testing::ValuesIn(kNodeStatusCases),
                         [](const testing::TestParamInfo<NodeStatusCase>& info) { return info.param.name; });

TEST_F(AdvanceTest, GoodNodesPropagateEveryNodeOnceWithTheFirstSwitchSet) {
  EXPECT_EQ(propagate(), GOOD_STEP);
  EXPECT_EQ(script.calls, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(script.flag.node_shift_only, YES);
  EXPECT_EQ(script.flag.continue_past_fixed_node, 0);
  EXPECT_EQ(script.flag.extend_both_secants_to_cross, 0);
  // The node pairs of the walk are unlinked afterwards; the curves stay paired.
  for (NODE** n = newfront_->interf->nodes; *n; ++n)
    EXPECT_EQ(correspond_hyper_surf_bdry((*n)->hsb), nullptr);
  EXPECT_EQ(Curve_of_hs(correspond_hyper_surf(ab_->hs))->interface, newfront_->interf);
}

TEST_F(AdvanceTest, ACopyThatCannotBeMadeIsAnErrorAndKeepsTheOldInterface) {
  front_.init_new_front = [](Front*, Front*) -> int { return NO; };
  EXPECT_EQ(advance(), ERROR_IN_STEP);
  EXPECT_TRUE(said("WARNING in advance_front2d(), unable to copy interface")) << out_;
  EXPECT_EQ(newfront_, nullptr);
  EXPECT_TRUE(exists_interface(intfc_));
  EXPECT_EQ(script.calls.size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Riemann problems

TEST_F(AdvanceTest, WithoutASolverARiemannProblemIsAnError) {
  script.answers[0] = {CROSS_NODE_NODE};
  script.raise_with = {0};
  EXPECT_EQ(advance(), ERROR_IN_STEP);
  EXPECT_TRUE(said("WARNING in advance_front2d(), CROSS code needed")) << out_;
  EXPECT_EQ(newfront_, nullptr);
  EXPECT_EQ(live_interfaces(), 1);
}

TEST_F(AdvanceTest, SolvedRiemannProblemsLeaveAGoodStep) {
  front_.twodrproblem = scripted_rp;
  script.answers[0] = {CROSS_NODE_NODE};
  script.answers[2] = {CROSS_NODE_NODE};
  script.raise_with = {0};
  EXPECT_EQ(propagate(), GOOD_STEP);
  EXPECT_EQ(rp_script.calls, 1);  // the second crossing joined the first problem
  EXPECT_EQ(script.calls, (std::vector<int>{0, 1, 2}));
}

TEST_F(AdvanceTest, AWalkEndingOnACrossWithoutProblemPassesTheNodeStatusOn) {
  script.answers[2] = {CROSS_NODE_NODE};
  EXPECT_EQ(advance(), CROSS_NODE_NODE);
  EXPECT_EQ(newfront_, nullptr);
}

struct RpCase {
  const char* name;
  int rp_status;
  double rp_frac;
  int keep;
  int expected;
  double expected_frac;
};

const RpCase kRpCases[] = {
    {"ModifyTakesTheProblemsFraction", MODIFY_TIME_STEP, 0.9, NO, MODIFY_TIME_STEP, 0.9},
    {"ModifyIsClampedToTheFloor", MODIFY_TIME_STEP, 0.1, NO, MODIFY_TIME_STEP, 0.75},
    {"ModifyIsClampedToTheCeiling", MODIFY_TIME_STEP, 3.0, NO, MODIFY_TIME_STEP, 1.25},
    {"KeptModifyReleasesVectorCurves", MODIFY_TIME_STEP, 0.9, YES, REPEAT_TIME_STEP, 1.0},
    {"RepeatIsPassedOn", REPEAT_TIME_STEP, 0.5, NO, REPEAT_TIME_STEP, 1.0},
    {"ErrorBecomesAReducedStep", ERROR_IN_STEP, 0.5, NO, MODIFY_TIME_STEP, 0.8},
    {"KeptErrorReleasesVectorCurves", ERROR_IN_STEP, 0.5, YES, REPEAT_TIME_STEP, 1.0},
};

class RpStatusTest : public AdvanceTest, public testing::WithParamInterface<RpCase> {};

TEST_P(RpStatusTest, AFailedProblemDecidesTheStep) {
  const RpCase& k = GetParam();
  front_.twodrproblem = scripted_rp;
  front_.keep_time_step = keep_time_step;
  keep_answer = k.keep;
  wave_type(ab_->hs) = FIRST_VECTOR_PHYSICS_WAVE_TYPE;
  rp_script.status = k.rp_status;
  rp_script.dt_frac = k.rp_frac;
  script.answers[0] = {CROSS_NODE_NODE};
  script.raise_with = {0};
  EXPECT_EQ(advance(), k.expected);
  EXPECT_DOUBLE_EQ(frac_, k.expected_frac);
  EXPECT_TRUE(said("WARNING in advance_front2d(), rp failed with status = ")) << out_;
  EXPECT_EQ(Hs_flag(ab_->hs, 2), k.keep == YES ? YES : 0);
  EXPECT_EQ(newfront_, nullptr);
  EXPECT_EQ(live_interfaces(), 1);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RpStatusTest, testing::ValuesIn(kRpCases),
                         [](const testing::TestParamInfo<RpCase>& info) { return info.param.name; });

TEST(RpModifyTimeStep, KeepsAGoodStepAndTurnsAnErrorIntoAModification) {
  Front front = front_test::zero_front();
  EXPECT_EQ(rp_modify_time_step(NULL, &front, GOOD_STEP), GOOD_STEP);
  RPROBLEM rp{};
  EXPECT_EQ(rp_modify_time_step(&rp, &front, ERROR_IN_STEP), MODIFY_TIME_STEP);
  EXPECT_EQ(rp_modify_time_step(&rp, &front, REPEAT_TIME_STEP), REPEAT_TIME_STEP);
}

TEST(LimitDtFrac, ClampsToTheFloorAndTheCeiling) {
  Front front = front_test::zero_front();
  front.Tstep.frac_floor = 0.75;
  front.Tstep.frac_ceil = 1.25;
  const double cases[][2] = {{0.5, 0.75}, {0.75, 0.75}, {1.0, 1.0}, {1.25, 1.25}, {2.0, 1.25}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(limit_dt_frac(&front, c[0]), c[1]) << c[0];
}

// ---------------------------------------------------------------------------------------------
// Reordering of the node loop

TEST_F(AdvanceTest, APseudoCrossIsPropagatedAgainAtTheEndOfTheLoop) {
  script.answers[0] = {PSEUDOCROSS_NODE_NODE};
  EXPECT_EQ(propagate(), GOOD_STEP);
  EXPECT_EQ(script.calls, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(first_node(intfc_), b_);
  EXPECT_EQ(last_node(intfc_), a_);
  EXPECT_EQ(prev_node(a_), c_);
  EXPECT_EQ(next_node(c_), a_);
  EXPECT_EQ(prev_node(b_), nullptr);
  INTERFACE* ni = newfront_->interf;
  EXPECT_EQ(first_node(ni), ni->nodes[1]);
  EXPECT_EQ(last_node(ni), ni->nodes[0]);
}

TEST_F(AdvanceTest, AGoodNodeSettlingAProblemSendsAPassedNodeRoundAgain) {
  front_.twodrproblem = scripted_rp;
  script.answers[0] = {CROSS_NODE_NODE};
  script.raise_with = {0, 1};
  EXPECT_EQ(propagate(), GOOD_STEP);
  // B settles the problem of A and B: A, already passed and not propagated, comes again at the end.
  EXPECT_EQ(script.calls, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(rp_script.calls, 0);
  EXPECT_EQ(last_node(intfc_), a_);
}

TEST_F(AdvanceTest, AdvancingAfterAGoodNodeResetsTheLaterNewNodes) {
  INTERFACE* copy = copy_interface(intfc_);
  set_node_doubly_linked_list(intfc_);
  set_node_doubly_linked_list(copy);
  set_corresponds_for_node_prop(intfc_, copy);
  propagation_status(copy->nodes[1]) = VEL_COMPUTED_NODE;
  propagation_status(copy->nodes[2]) = PROPAGATED_NODE;
  RPROBLEM* rp = NULL;
  EXPECT_EQ(adv_node_loop_after_good_prop(a_, copy->nodes[0], &rp), b_);
  EXPECT_EQ(propagation_status(copy->nodes[1]), UNPROPAGATED_NODE);
  EXPECT_EQ(propagation_status(copy->nodes[2]), PROPAGATED_NODE);
  EXPECT_EQ(adv_node_loop_after_good_prop(c_, copy->nodes[2], &rp), nullptr);
}

TEST_F(AdvanceTest, NodesThatKeepAskingForEachOtherFailInsteadOfWalkingForever) {
  script.answers[0] = std::vector<int>(10, PSEUDOCROSS_NODE_NODE);
  script.answers[1] = std::vector<int>(10, PSEUDOCROSS_NODE_NODE);
  EXPECT_EQ(advance(), MODIFY_TIME_STEP);
  EXPECT_DOUBLE_EQ(frac_, 0.75);
  EXPECT_TRUE(said("node_propagate failed with status PSEUDOCROSS_NODE_NODE")) << out_;
  EXPECT_LE(script.calls.size(), 8u);
  EXPECT_EQ(newfront_, nullptr);
}

TEST_F(AdvanceTest, APseudoCrossOnTheLastNodeIsFatal) {
  front_.node_propagate = scripted_node_propagate;
  script.answers[2] = {PSEUDOCROSS_NODE_NODE};
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        advance_front2d(0.1, &frac_, &front_, &newfront_, NULL);
      },
      testing::ExitedWithCode(255), "ERROR in reorder_node_loop\\(\\), next_node\\(oldn\\) == NULL");
}

TEST_F(AdvanceTest, ReorderingWithoutAnOldNodeMovesTheNewNode) {
  set_node_doubly_linked_list(intfc_);
  EXPECT_EQ(reorder_node_loop(NULL, b_), nullptr);
  EXPECT_EQ(first_node(intfc_), a_);
  EXPECT_EQ(next_node(a_), c_);
  EXPECT_EQ(next_node(c_), b_);
  EXPECT_EQ(last_node(intfc_), b_);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        reorder_node_loop(NULL, b_);
      },
      testing::ExitedWithCode(255), "next_node\\(newn\\) == NULL(.|\n)*New interface information");
}

TEST_F(AdvanceTest, TheNodeListPrintStopsOnADamagedLoop) {
  set_node_doubly_linked_list(intfc_);
  testing::internal::CaptureStdout();
  print_linked_node_list(intfc_);
  std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("\tnode list - intfc "), std::string::npos) << text;
  EXPECT_NE(text.find("prev " + std::to_string(u_ptr2ull(NULL)) + "  m 1  next 2  "), std::string::npos)
      << text;
  EXPECT_NE(text.find("prev 2  m 3  next "), std::string::npos) << text;
  next_node(c_) = a_;  // a cycle
  testing::internal::CaptureStdout();
  print_linked_node_list(intfc_);
  text = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("prev ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 6u);
  INTERFACE* empty = front_interface(2, 0);
  set_node_doubly_linked_list(empty);
  EXPECT_EQ(first_node(empty), nullptr);
  EXPECT_EQ(last_node(empty), nullptr);
  testing::internal::CaptureStdout();
  print_linked_node_list(empty);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "NULL node list on intfc\n");
}

// ---------------------------------------------------------------------------------------------
// Marks of a step, hypersurface flags and the common exit

int speed_resets = 0;
void count_speed_reset(Front*) {
  ++speed_resets;
}

TEST_F(AdvanceTest, TheMarksOfAStepAreSetOnTheCopy) {
  NODE* loop_node = node_at(1, 1);
  CURVE* ccw = phys(loop_node, loop_node, {{2, 1}, {2, 2}, {1, 2}});
  NODE* cw_node = node_at(6, 6);
  phys(cw_node, cw_node, {{6, 7}, {7, 7}, {7, 6}});
  ccw->first->end->_flags |= 1u | 2u | 4u | 8u;
  a_->posn->_flags |= 2u | 4u;
  MaxFrontSpeed speed{};
  speed._initialize = count_speed_reset;
  front_.max_front_speed = &speed;
  speed_resets = 0;
  newfront_ = f_copy_front(&front_);
  newfront_->interf = copy_interface(intfc_);
  INTERFACE* ni = newfront_->interf;
  for (NODE** n = ni->nodes; *n; ++n) {
    Node_vel(*n)[0] = Node_vel(*n)[1] = 3.0;
    propagation_status(*n) = PROPAGATED_NODE;
  }
  set_propagation_limits(&front_, newfront_);
  EXPECT_EQ(speed_resets, 1);
  for (int i = 0; i < 5; ++i) {
    NODE* n = ni->nodes[i];
    EXPECT_EQ(propagation_status(intfc_->nodes[i]), PROPAGATED_NODE);
    EXPECT_EQ(propagation_status(n), UNPROPAGATED_NODE);
    EXPECT_EQ(Node_vel(n)[0], 0.0);
    EXPECT_EQ(Node_vel(n)[1], 0.0);
    EXPECT_EQ(n->posn->_flags & 6u, 0u);
  }
  EXPECT_EQ(a_->posn->_flags & 6u, 6u);  // the old interface keeps its marks
  EXPECT_EQ(ni->curves[2]->first->end->_flags, 1u | 8u);
  EXPECT_EQ(ni->curves[0]->orientation, 0);
  EXPECT_EQ(ni->curves[2]->orientation, 1);
  EXPECT_EQ(ni->curves[3]->orientation, -1);
}

TEST_F(AdvanceTest, AFreshCopyClearsThePerStepFlagsAndACopyTakesAllFromItsCorrespondent) {
  for (int i = 0; i < 6; ++i) Hs_flag(ab_->hs, i) = i + 1;
  f_user_interface(intfc_).perform_redistribution = f_perform_redistribution;
  hypersurface_redistribute(ab_->hs) = NULL;
  EXPECT_EQ(propagate(), GOOD_STEP);
  HYPER_SURF* nhs = correspond_hyper_surf(ab_->hs);
  const int fresh[6] = {0, 0, 3, 4, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Hs_flag(nhs, i), fresh[i]) << i;
  EXPECT_EQ(hypersurface_redistribute(nhs), f_perform_redistribution);
  copy_hypersurface_flags(newfront_->interf);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Hs_flag(nhs, i), i + 1) << i;
  reset_hs_flags_on_intfc(NULL);
  copy_hypersurface_flags(NULL);
}

TEST_F(AdvanceTest, OnlyAGoodStepEnforcesFlowStatesAndOnlyAFailedOneFrees) {
  front_.enforce_flow_specified_states = count_enforcement;
  for (int status : {int(GOOD_STEP), int(MODIFY_TIME_STEP), int(REPEAT_TIME_STEP), int(ERROR_IN_STEP), 7}) {
    enforced = 0;
    Front* nf = f_copy_front(&front_);
    nf->interf = copy_interface(intfc_);
    EXPECT_EQ(return_advance_front(&front_, &nf, status, "test()"), status);
    EXPECT_EQ(enforced, status == GOOD_STEP ? 1 : 0) << status;
    EXPECT_EQ(nf == nullptr, status != GOOD_STEP) << status;
    if (nf != nullptr) f_free_front(nf);
    EXPECT_EQ(live_interfaces(), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Orientation of small loops

// Propagates a curve into its mirror image about x = 10: every loop is inverted.
void mirror_curve(Front*, POINTER, CURVE* oldc, CURVE* newc, double) {
  BOND* ob = oldc->first;
  BOND* nb = newc->first;
  Coords(nb->start)[0] = 10.0 - Coords(ob->start)[0];
  Coords(nb->start)[1] = Coords(ob->start)[1];
  for (; ob && nb; ob = ob->next, nb = nb->next) {
    Coords(nb->end)[0] = 10.0 - Coords(ob->end)[0];
    Coords(nb->end)[1] = Coords(ob->end)[1];
  }
}

// A loop of `n` points (the node counted twice) on a circle of radius r about (3, 3), counter-clockwise
// unless `clockwise`.
CURVE* loop(int n, double r, bool clockwise) {
  std::vector<std::pair<double, double>> pts;
  for (int k = 1; k < n - 1; ++k) {
    double t = 2 * M_PI * k / (n - 1) * (clockwise ? -1 : 1);
    pts.push_back({3 + r * std::cos(t), 3 + r * std::sin(t)});
  }
  NODE* n0 = node_at(3 + r, 3);
  CURVE* c = curve_through(n0, n0, pts, 1, 2);
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  return c;
}

struct LoopCase {
  const char* name;
  int points;
  double radius;
  bool clockwise;
  int expected;
  double expected_frac;
};

const LoopCase kLoopCases[] = {
    {"NegativeAreaScalesByNineTenths", 8, 1.0, true, NO, 0.9},
    {"TwentyPointsAreExamined", 20, 1.0, true, NO, 0.9},
    {"TwentyOnePointsAreIgnored", 21, 1.0, true, YES, 1.0},
    {"TooSmallAPositiveAreaScalesByNineTenths", 8, 0.05, false, NO, 0.9},
};

class LoopOrientationTest : public AdvanceTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(LoopOrientationTest, AnInvertedLoopAsksForASmallerStep) {
  const LoopCase& k = GetParam();
  CURVE* c = loop(k.points, k.radius, k.clockwise);
  ASSERT_EQ(c->num_points, k.points);
  front_.curve_propagate = mirror_curve;
  ASSERT_EQ(propagate(), GOOD_STEP);
  testing::internal::CaptureStdout();
  EXPECT_EQ(consistent_propagated_loop_orientations(0.1, &frac_, &front_, NULL), k.expected);
  testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(frac_, k.expected_frac);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopOrientationTest, testing::ValuesIn(kLoopCases),
                         [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

// Squeezes a loop about x = 3 by 1 - k dt, where k is the loop's squeeze rate: the loop is inverted
// once k dt > 1. A rate of 0 mirrors the loop at every step, so no smaller step repairs it.
double squeeze_rate_r1 = 15, squeeze_rate_r2 = 0;
void squeeze_curve(Front*, POINTER, CURVE* oldc, CURVE* newc, double dt) {
  const double r = std::hypot(Coords(oldc->first->start)[0] - 3, Coords(oldc->first->start)[1] - 3);
  const double rate = r < 1.5 ? squeeze_rate_r1 : squeeze_rate_r2;
  const double f = rate > 0 ? 1 - rate * dt : -1;
  auto move = [&](POINT* o, POINT* n) {
    Coords(n)[0] = 3 + f * (Coords(o)[0] - 3);
    Coords(n)[1] = Coords(o)[1];
  };
  move(oldc->first->start, newc->first->start);
  for (BOND *ob = oldc->first, *nb = newc->first; ob && nb; ob = ob->next, nb = nb->next)
    move(ob->end, nb->end);
}

// A large inverted loop is propagated again at 1/2, 1/4, ... of the step; the first fraction that
// keeps its orientation becomes the step fraction.
TEST_F(AdvanceTest, ALargeInvertedLoopTakesTheFirstFractionThatKeepsItsOrientation) {
  const struct {
    double rate;
    double frac;
  } rows[] = {{15, 0.5}, {30, 0.25}, {300, 0.03125}};
  for (const auto& row : rows) {
    TearDown();
    SetUp();
    squeeze_rate_r1 = row.rate;
    CURVE* c = loop(8, 1.0, false);
    front_.curve_propagate = squeeze_curve;
    frac_ = 1.0;
    ASSERT_EQ(propagate(), GOOD_STEP);
    INTERFACE* newintfc = newfront_->interf;
    testing::internal::CaptureStdout();
    EXPECT_EQ(consistent_propagated_loop_orientations(0.1, &frac_, &front_, NULL), NO) << row.rate;
    testing::internal::GetCapturedStdout();
    EXPECT_DOUBLE_EQ(frac_, row.frac) << row.rate;
    int i = 0;
    while (front_.interf->curves[i] != c) ++i;
    CURVE* pc = newintfc->curves[i];  // the copy keeps the curve order
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(pc->start, pc->end);
    EXPECT_GE(area_of_closed_curve(c) * area_of_closed_curve(pc), 0.0) << row.rate;
  }
  squeeze_rate_r1 = 15;
}

// A loop no smaller step repairs is deleted; a smaller step an earlier loop asked for still stands.
TEST_F(AdvanceTest, AnUnrepairableLoopIsDeletedAndAnEarlierRequestStands) {
  loop(8, 1.0, false);
  loop(8, 2.0, false);
  front_.curve_propagate = squeeze_curve;
  ASSERT_EQ(propagate(), GOOD_STEP);
  INTERFACE* newintfc = newfront_->interf;
  int before = 0;
  for (CURVE** c = newintfc->curves; c && *c; ++c) ++before;
  testing::internal::CaptureStdout();
  EXPECT_EQ(consistent_propagated_loop_orientations(0.1, &frac_, &front_, NULL), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(frac_, 0.5);
  EXPECT_NE(out.find("cannot produce consistent loop orientations by reduction of time step"),
            std::string::npos)
      << out;
  int after = 0;
  for (CURVE** c = newintfc->curves; c && *c; ++c) ++after;
  EXPECT_EQ(after, before - 1);
}

TEST_F(AdvanceTest, TheAdvanceReducesTheStepForAnInvertedLoopAndFreesTheWorkingFront) {
  loop(8, 1.0, true);
  front_.curve_propagate = mirror_curve;
  EXPECT_EQ(advance(), MODIFY_TIME_STEP);
  EXPECT_DOUBLE_EQ(frac_, 0.9);
  EXPECT_TRUE(
      said("WARNING in advance_front2d(), Inconsistent orientation of propagated loop detected after "
           "point and node propagations\n"))
      << out_;
  EXPECT_EQ(newfront_, nullptr);
  EXPECT_EQ(live_interfaces(), 1);
}

// ---------------------------------------------------------------------------------------------
// Optional passes of a step

// What the optional passes saw, call by call.
struct PassCall {
  std::string what;                  // "intfc", "curve", "snd" or "tan"
  Front* newfront = nullptr;         // the working front handed to the pass, when it is given one
  INTERFACE* given = nullptr;        // the interface the pass reads (old or temporary)
  INTERFACE* written = nullptr;      // the interface the pass writes
  INTERFACE* front_holds = nullptr;  // the working front's interface at the call
  double x = 0;                      // position of the node (snd) or start node (tan) it was given
  bool paired = false;               // the element it writes corresponds to the one it reads
  POINTER wave = nullptr;
  double dt = 0;
};
std::vector<PassCall> pass_calls;

// Moves every node of the new interface up by one.
void lifting_intfc_propagate(Front*, POINTER wave, INTERFACE* oldintfc, INTERFACE* newintfc, double dt) {
  for (NODE** n = newintfc->nodes; n && *n; ++n) Coords((*n)->posn)[1] += 1.0;
  pass_calls.push_back({"intfc", nullptr, oldintfc, newintfc, nullptr, 0, false, wave, dt});
}

void counting_curve_propagate(Front*, POINTER, CURVE*, CURVE*, double) {
  pass_calls.push_back({"curve"});
}

// Moves the new node right by one.
int shifting_snd_node_propagate(Front*, Front* newfront, POINTER wave, INTERFACE* tempintfc, NODE* tn,
                                NODE* nn, double dt) {
  const bool same = Coords(tn->posn)[0] == Coords(nn->posn)[0] && Coords(tn->posn)[1] == Coords(nn->posn)[1];
  pass_calls.push_back({"snd", newfront, tempintfc, nn->interface, newfront->interf, Coords(tn->posn)[0],
                        same && tn->interface == tempintfc, wave, dt});
  Coords(nn->posn)[0] += 1.0;
  return GOOD_NODE;
}

void recording_tan_curve_propagate(Front*, Front* newfront, INTERFACE* tempintfc, CURVE* tc, CURVE* newc,
                                   double dt) {
  const bool paired = newc != NULL && tc->interface == tempintfc && correspond_hyper_surf(tc->hs) == newc->hs;
  pass_calls.push_back({"tan", newfront, tempintfc, newc != NULL ? newc->interface : nullptr,
                        newfront->interf, Coords(tc->start->posn)[0], paired, nullptr, dt});
}

class AdvancePassTest : public AdvanceTest {
 protected:
  void SetUp() override {
    AdvanceTest::SetUp();
    pass_calls.clear();
  }
  std::vector<std::pair<double, double>> new_node_positions() const {
    std::vector<std::pair<double, double>> out;
    for (NODE** n = newfront_->interf->nodes; n && *n; ++n)
      out.push_back({Coords((*n)->posn)[0], Coords((*n)->posn)[1]});
    return out;
  }
  int wave_tag_ = 0;
  POINTER wave_ = (POINTER)&wave_tag_;
};

TEST_F(AdvancePassTest, AnInterfacePropagatorTakesThePlaceOfTheCurveLoop) {
  front_.intfc_propagate = lifting_intfc_propagate;
  front_.curve_propagate = counting_curve_propagate;
  ASSERT_EQ(advance(wave_), GOOD_STEP) << out_;
  ASSERT_EQ(pass_calls.size(), 1u);
  const PassCall& c = pass_calls[0];
  EXPECT_EQ(c.what, "intfc");
  EXPECT_EQ(c.given, intfc_);
  EXPECT_EQ(c.written, newfront_->interf);
  EXPECT_EQ(c.wave, wave_);
  EXPECT_EQ(c.dt, 0.1);
  // The nodes it moved are where the new front has them; the old front is as it was.
  using XY = std::vector<std::pair<double, double>>;
  EXPECT_EQ(new_node_positions(), (XY{{2, 6}, {5, 6}, {8, 6}}));
  EXPECT_EQ(Coords(b_->posn)[1], 5);
  EXPECT_EQ(script.calls, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(newfront_->step, 8);
}

// The second node pass reads a temporary copy taken after the node loop and writes the interface the
// step returns, node by node in loop order; the tangential pass reads a copy taken after the
// redistribution, curve by curve with each curve's correspondent; both copies are gone after the step.
TEST_F(AdvancePassTest, TheSecondNodePassAndTheTangentialPassWorkOnTemporaryCopies) {
  front_.snd_node_propagate = shifting_snd_node_propagate;
  front_.tan_curve_propagate = recording_tan_curve_propagate;
  ASSERT_EQ(advance(wave_), GOOD_STEP) << out_;
  std::vector<std::string> order;
  for (const PassCall& c : pass_calls) order.push_back(c.what);
  ASSERT_EQ(order, (std::vector<std::string>{"snd", "snd", "snd", "tan", "tan"}));
  INTERFACE* const first_copy = pass_calls[0].given;
  INTERFACE* const second_copy = pass_calls[3].given;
  const double xs[5] = {2, 5, 8, 3, 6};  // the tangential pass sees the nodes the node pass moved
  for (size_t i = 0; i < pass_calls.size(); ++i) {
    const PassCall& c = pass_calls[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.given, i < 3 ? first_copy : second_copy);
    EXPECT_NE(c.given, intfc_);
    EXPECT_NE(c.given, c.written);
    EXPECT_EQ(c.written, c.front_holds);
    EXPECT_EQ(c.newfront, newfront_);
    EXPECT_TRUE(c.paired);
    EXPECT_EQ(c.x, xs[i]);
    EXPECT_EQ(c.dt, 0.1);
  }
  EXPECT_EQ(pass_calls[0].wave, wave_);
  EXPECT_EQ(pass_calls[3].written, newfront_->interf);
  using XY = std::vector<std::pair<double, double>>;
  EXPECT_EQ(new_node_positions(), (XY{{3, 5}, {6, 5}, {9, 5}}));
  EXPECT_EQ(Coords(a_->posn)[0], 2);
  EXPECT_EQ(live_interfaces(), 2);
  EXPECT_EQ(interpolate_intfc_states(newfront_->interf), YES);
}

}  // namespace
