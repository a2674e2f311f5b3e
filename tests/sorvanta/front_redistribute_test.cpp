// Redistribution of a front: the per-curve due test, the full and expansion modes, the single-curve
// redistributors, and the two-dimensional driver's untangling attempts with scripted untangle hooks
// that count their calls, its attachment to sink nodes and its failed exchanges.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "front_test_support.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;

// What the scripted untangle hooks answer and how often they ran.
struct UntangleScript {
  // With these defaults each hook reports success at once. The hooks leave the curves uncut and
  // the cross list as it came, so a scripted success does not remove a tangle, and a driver that
  // looks again finds the same crossing.
  int bdry = CURVES_UNTANGLED;
  int interior = CURVES_UNTANGLED;
  int grid = CURVES_UNTANGLED;
  int bdry_calls = 0, interior_calls = 0, grid_calls = 0;
  bool interior_moves_a_point = false;  // each interior call shifts the first curve's second point
};
// The hooks are plain function pointers and cannot carry test state, so their script lives in this
// global. SetUp of each fixture that uses it assigns a fresh UntangleScript, otherwise answers and
// counts would run on into the next test.
UntangleScript us;

int scripted_bdry_untangle(Front*, CROSS**, RPROBLEM*, double, int) {
  ++us.bdry_calls;
  return us.bdry;
}

int scripted_untangle_front(Front* front, CROSS**, int) {
  ++us.interior_calls;
  // The shift of 0.01 is written into the interface before the answer is given. A test that
  // compares geometries can then tell an interface that was really restored from one that was
  // merely left alone.
  if (us.interior_moves_a_point) Coords(front->interf->curves[0]->first->end)[1] += 0.01;
  return us.interior;
}

int scripted_grid_untangle(Front*, CROSS**) {
  ++us.grid_calls;
  return us.grid;
}

// A curve mode that redistributes only when forced: it marks the step redistributed and records the
// force it saw.
std::vector<int> forces_seen;
int forced_only_mode(Front* front, int* force) {
  // The incoming force is recorded before it is cleared below, so forces_seen holds what the
  // driver asked for, one entry for each call.
  forces_seen.push_back(*force);
  if (*force) front->Redist.redistributed_in_step = 1;
  *force = NO;
  return YES;
}

// Single-curve hooks that record their direction.
std::string directions;
int forward_hook(Front*, CURVE*, int status) {
  // One letter per call gives the number of calls and their order in a single string, such as
  // "FBF". The status goes back as it came in.
  directions += 'F';
  return status;
}
int backward_hook(Front*, CURVE*, int status) {
  directions += 'B';
  return status;
}
int node_calls = 0;
int node_hook(Front*, int status) {
  ++node_calls;
  return status;
}

double zero_curvature(POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, Front*) {
  // Zero at every point, corners included, keeps curvature out of the result, so the expected bond
  // lengths can be worked out from the spacing alone.
  return 0.0;
}

int failing_insert(POINT*, BOND*, CURVE*) {
  // Refusing before the bond is touched leaves the curve as it was, and the caller has to deal
  // with the failure.
  return NO;
}

// The coordinates of a curve's points, from its start.
Pts redistribute_points_of(CURVE* c) {
  // The start point is taken from the first bond and then each bond adds its end, so n bonds give
  // n + 1 points. On a closed curve the node appears at both ends of the list, which
  // translated_loop relies on.
  Pts p{{Coords(c->first->start)[0], Coords(c->first->start)[1]}};
  for (BOND* b = c->first; b != NULL; b = b->next) p.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  return p;
}

class RedistributeTest : public FrontTest {
 protected:
  // The base set-up comes first because the front is built on what it prepares. The globals are
  // cleared here since the hooks write to them from outside the fixture.
  void SetUp() override {
    FrontTest::SetUp();
    us = UntangleScript{};
    forces_seen.clear();
    directions.clear();
    node_calls = 0;
    g_ = new front_test::StatedGridFront(1.0);
    front_ = &g_->front;
    intfc_ = g_->intfc;
    f_user_interface(intfc_).mean_curvature_at_point = zero_curvature;
    front_->fr_bdry_untangle = scripted_bdry_untangle;
    front_->untangle_front = scripted_untangle_front;
    front_->grid_based_untangle = scripted_grid_untangle;
    // Curves and nodes share the frequency 5, so a count of 5 or 10 makes both due and 11 makes
    // neither due. Tests of other frequencies overwrite these values.
    front_->Redist.frequency[GENERAL_WAVE] = front_->Redist.frequency[VECTOR_WAVE] = 5;
    front_->Redist.frequency[GENERAL_NODE] = 5;
    // A cosine cannot exceed 1, so with this threshold no corner counts as too sharp. The two
    // corner tests lower it.
    front_->Redist.cos_big_angle[GENERAL_WAVE] = front_->Redist.cos_big_angle[VECTOR_WAVE] = 1.0;
    frac_ = 1.0;
    // The driver writes its new time step fraction through this pointer. It points at a fixture
    // member, so the value can be read after the call and outlasts the front.
    front_->dt_frac = &frac_;
  }
  void TearDown() override {
    // The front is deleted before the base class is torn down, in the reverse order of SetUp.
    delete g_;
    FrontTest::TearDown();
  }

  // A physical curve from (x0, y0) through `interior` to (x1, y1) of the front's interface.
  CURVE* curve(double x0, double y0, const Pts& interior, double x1, double y1) {
    CURVE* c = curve_through(node_at(x0, y0), node_at(x1, y1), interior);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  // Two straight curves crossing once at (0.3, 0.1).
  void one_cross() {
    // Both curves are 8 long and are made in a fixed order. deleting_untangle removes the second
    // one, and because the lengths agree, the expected point count does not depend on which of the
    // two is left.
    curve(-4, 0.1, {}, 4, 0.1);
    curve(0.3, -4, {}, 0.3, 4);
  }
  // A straight curve crossed `n` times on neighbouring bonds of a zigzag, 0.5 apart.
  void zigzag_crosses(int n) {
    // For n = 3 the zigzag runs (-1, -1), (-0.5, 1), (0, -1), (0.5, 1) and meets this line at x =
    // -0.75, -0.25 and 0.25. For n = 2 it stops at (0, -1) and the last crossing is gone.
    curve(-4, 0, {}, 4, 0);
    Pts interior;
    for (int k = 1; k < n; ++k) interior.push_back({-1 + 0.5 * k, (k % 2) ? 1.0 : -1.0});
    curve(-1, -1, interior, -1 + 0.5 * n, (n % 2) ? 1.0 : -1.0);
  }
  // What the driver prints goes to out_ instead of the console, and each run replaces the text of
  // the one before. Tests search it for the messages that show which path was taken.
  int run(int do_redist, int restart_init = NO) {
    testing::internal::CaptureStdout();
    int s = redistribute(front_, do_redist, restart_init);
    out_ = testing::internal::GetCapturedStdout();
    return s;
  }
  // The list of curves ends with a null pointer and may itself be null, which gives an empty
  // result. Results are compared with exact equality of doubles, so even the smallest shift of a
  // point or a change in the order of curves shows.
  static std::vector<Pts> geometry(INTERFACE* intfc) {
    std::vector<Pts> g;
    for (CURVE** c = intfc->curves; c && *c; ++c) g.push_back(redistribute_points_of(*c));
    return g;
  }

  // The fixture owns this object, and front_ and intfc_ point into it. After a run the front may
  // carry another interface than intfc_, which is why later checks read front_->interf.
  front_test::StatedGridFront* g_ = nullptr;
  Front* front_ = nullptr;
  INTERFACE* intfc_ = nullptr;
  double frac_ = 1.0;
  std::string out_;
};

// ---------------------------------------------------------------------------------------------
// The due test

struct DueCase {
  const char* name;
  int flag;  // Hs_flag index set on the curve, or -1
  int count;
  int frequency;
  int redistributed_in_step;
  int force;
  int wave;
  int expected;
};

// The row pairs change one input at a time. A count is due when it is a multiple of the frequency:
// 10 % 5 is 0, while 11 % 5 is 1. Force overrides the count but not flags 0 and 1 or a negative
// count. Flag 4 works like force, even when the step has been redistributed already. A frequency
// of zero or less means never, and has to be caught before the remainder is taken, since the count
// 0 is used with it.
const DueCase kDueCases[] = {
    {"DueByCount", -1, 10, 5, 0, NO, FIRST_PHYSICS_WAVE_TYPE, YES},
    {"NotDueByCount", -1, 11, 5, 0, NO, FIRST_PHYSICS_WAVE_TYPE, NO},
    {"ForcedWhenNotDue", -1, 11, 5, 0, YES, FIRST_PHYSICS_WAVE_TYPE, YES},
    {"DoNotRedistributeEvenForced", 0, 10, 5, 0, YES, FIRST_PHYSICS_WAVE_TYPE, NO},
    {"NeverRedistributeEvenForced", 1, 10, 5, 0, YES, FIRST_PHYSICS_WAVE_TYPE, NO},
    {"RedistributeHyperSurfaceForces", 4, 11, 5, 1, NO, FIRST_PHYSICS_WAVE_TYPE, YES},
    {"AlreadyRedistributedInStep", -1, 10, 5, 1, NO, FIRST_PHYSICS_WAVE_TYPE, NO},
    {"NegativeCountEvenForced", -1, -1, 5, 0, YES, FIRST_PHYSICS_WAVE_TYPE, NO},
    {"ZeroFrequencyIsNever", -1, 0, 0, 0, NO, FIRST_PHYSICS_WAVE_TYPE, NO},
    {"NegativeFrequencyIsNever", -1, 0, -3, 0, NO, FIRST_PHYSICS_WAVE_TYPE, NO},
    {"VectorWaveUsesTheVectorFrequency", -1, 10, 5, 0, NO, FIRST_VECTOR_PHYSICS_WAVE_TYPE, NO},
};

class RedistDueTest : public RedistributeTest, public testing::WithParamInterface<DueCase> {};

TEST_P(RedistDueTest, AnswersByFlagsCountAndFrequency) {
  const DueCase& k = GetParam();
  CURVE* c = curve(0, 0, {}, 1, 0);
  wave_type(c->hs) = k.wave;
  // The other flags keep the values they got when the curve was made, so each row tests one flag
  // by itself.
  if (k.flag >= 0) Hs_flag(c->hs, k.flag) = 1;
  front_->Redist.count = k.count;
  front_->Redist.frequency[GENERAL_WAVE] = k.frequency;
  front_->Redist.frequency[VECTOR_WAVE] = 3;  // 10 % 3 != 0
  front_->Redist.redistributed_in_step = k.redistributed_in_step;
  EXPECT_EQ(f_perform_redistribution(c->hs, front_, k.force), k.expected);
}

// The case name becomes the suffix of the test name, so it has to be unique within its table and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RedistDueTest, testing::ValuesIn(kDueCases),
                         [](const testing::TestParamInfo<DueCase>& i) { return std::string(i.param.name); });

TEST_F(RedistributeTest, ABoundaryCurveIsLeftToTheRectangularBoundaryRedistribution) {
  CURVE* c = curve(0, 0, {}, 1, 0);
  set_is_bdry(c);
  EXPECT_EQ(f_perform_redistribution(c->hs, front_, YES), YES);
  // Up to here a forced boundary curve is redistributed like any other. This setting alone turns
  // the answer to NO, and force does not override it.
  front_->Redist.use_rect_bdry_redistribution = YES;
  EXPECT_EQ(f_perform_redistribution(c->hs, front_, YES), NO);
}

TEST_F(RedistributeTest, RedistNeededByCountFrequencyAndStep) {
  // The same count of 10 serves all three checks: due at frequency 5, not due at frequency 0, and
  // not due again once the step is marked as redistributed. This test takes no force argument.
  front_->Redist.count = 10;
  front_->Redist.frequency[GENERAL_NODE] = 5;
  EXPECT_EQ(redist_needed(front_, GENERAL_NODE), YES);
  front_->Redist.frequency[GENERAL_NODE] = 0;
  EXPECT_EQ(redist_needed(front_, GENERAL_NODE), NO);
  front_->Redist.frequency[GENERAL_NODE] = 5;
  front_->Redist.redistributed_in_step = 1;
  EXPECT_EQ(redist_needed(front_, GENERAL_NODE), NO);
}

// ---------------------------------------------------------------------------------------------
// The full mode

TEST_F(RedistributeTest, SuccessiveFullRedistributionsAlternateTheDirection) {
  CURVE* c = curve(0, 0, {}, 1, 0);
  hypersurface_redistribute(c->hs) = f_perform_redistribution;
  front_->Redist.forward_cur_redist = forward_hook;
  front_->Redist.backward_cur_redist = backward_hook;
  for (int i = 0; i < 3; ++i) {
    // The force has to be set again in each round because the call clears it. From the second
    // round on it is also what overrides the mark left by the round before.
    int force = YES;
    EXPECT_EQ(full_redistribute(front_, &force), YES);
    EXPECT_EQ(force, NO);
    EXPECT_EQ(front_->Redist.redistributed_in_step, 1);
  }
  EXPECT_EQ(directions, "FBF");
  // The stored direction is the one for the next pass, not the one just used. After forward,
  // backward, forward it stands at backward.
  EXPECT_EQ(redistribution_direction(c->hs), BACKWARD_REDISTRIBUTION);
  EXPECT_EQ(front_->Redist.count, 3);
}

struct CountCase {
  const char* name;
  int count;
  int force;
  const char* directions;
  int node_calls;
  int redistributed_in_step;
};

// The count acts differently on curves and nodes. A negative count holds the curves back even
// under force, but force still gets the nodes redistributed. The step is marked in the row where a
// curve was redone, and not when only nodes were.
const CountCase kCountCases[] = {
    {"DueCountRedistributesCurvesAndNodes", 5, NO, "F", 1, 1},
    {"NegativeCountRedistributesNothing", -1, NO, "", 0, 0},
    {"NegativeCountForcedStillSkipsCurvesButNotNodes", -1, YES, "", 1, 0},
};

class RedistCountTest : public RedistributeTest, public testing::WithParamInterface<CountCase> {};

TEST_P(RedistCountTest, CountDecidesCurvesAndNodes) {
  const CountCase& k = GetParam();
  CURVE* c = curve(0, 0, {}, 1, 0);
  hypersurface_redistribute(c->hs) = f_perform_redistribution;
  front_->Redist.forward_cur_redist = forward_hook;
  front_->Redist.node_redistribute = node_hook;
  front_->Redist.count = k.count;
  int force = k.force;
  full_redistribute(front_, &force);
  EXPECT_EQ(directions, k.directions);
  EXPECT_EQ(node_calls, k.node_calls);
  EXPECT_EQ(front_->Redist.redistributed_in_step, k.redistributed_in_step);
  // The count rises by one whether or not anything was redistributed, so a front that starts at -1
  // reaches 0 after one pass.
  EXPECT_EQ(front_->Redist.count, k.count + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedistCountTest, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<CountCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(RedistributeTest, AFlaggedCurveKeepsItsPointsWhenForced) {
  CURVE* kept = curve(0, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 6, 0);
  // This curve has the same shape as the first one and the same method, so the flag set below is
  // the only thing that can make their results differ.
  CURVE* redone = curve(0, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}, 6, 2);
  hypersurface_redistribute(kept->hs) = hypersurface_redistribute(redone->hs) = f_perform_redistribution;
  never_redistribute(kept->hs) = YES;
  front_->Redist.forward_cur_redist = equi_curve_redistribute;
  int force = YES;
  EXPECT_EQ(full_redistribute(front_, &force), YES);
  EXPECT_EQ(kept->num_points, 6);
  EXPECT_EQ(redone->num_points, 9);  // 6 / 0.75 bonds
}

// ---------------------------------------------------------------------------------------------
// Single-curve redistributors

struct ExpandCase {
  const char* name;
  Pts interior;
  double end;
  std::vector<double> expected;  // x of every point; all on y = 0
};

const ExpandCase kExpandCases[] = {
    {"BondOfTwoAndAHalfSpacingsBecomesThreeEqualBonds", {}, 1.875, {0, 0.625, 1.25, 1.875}},
    {"ShortBondLosesItsEndPoint", {{1, 0}, {1.1, 0}, {2, 0}}, 3, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
    {"ShortLastBondLosesThePointBeforeTheNode", {{0.7, 0}, {1.4, 0}}, 1.45, {0, 0.7, 1.45}},
    {"ShortBondOfAThreePointCurveStopsTheWalk", {{0.1, 0}}, 1.6, {0, 0.1, 1.6}},
};

class RedistExpandTest : public RedistributeTest, public testing::WithParamInterface<ExpandCase> {};

TEST_P(RedistExpandTest, InsertsAndDeletesByTheSpacing) {
  const ExpandCase& k = GetParam();
  CURVE* c = curve(0, 0, k.interior, k.end, 0);
  EXPECT_EQ(expand_redist_cur(front_, c), YES);
  std::vector<double> xs;
  for (const auto& p : redistribute_points_of(c)) xs.push_back(p.first);
  // The sizes are asserted first because the loop below indexes both lists by the size of one.
  ASSERT_EQ(xs.size(), k.expected.size());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], k.expected[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, RedistExpandTest, testing::ValuesIn(kExpandCases),
                         [](const testing::TestParamInfo<ExpandCase>& i) {
                           return std::string(i.param.name);
                         });

// The three curves have the same length of 2.5 spacings, so a curve that is processed goes from 2
// to 4 points and a skipped one stays at 2.
TEST_F(RedistributeTest, ExpansionModeSkipsFlaggedAndBodyCurvesAndMarksTheStep) {
  CURVE* plain = curve(0, 0, {}, 1.875, 0);
  CURVE* flagged = curve(0, 2, {}, 1.875, 2);
  CURVE* body = curve(0, 4, {}, 1.875, 4);
  do_not_redistribute(flagged->hs) = YES;
  wave_type(body->hs) = MOVABLE_BODY_BOUNDARY;
  // The setting goes in as NO and has to come out as NO, whatever the mode does with it while it
  // inserts points.
  interpolate_intfc_states(intfc_) = NO;
  int force = YES;
  EXPECT_EQ(expansion_redistribute(front_, &force), YES);
  EXPECT_EQ(force, NO);
  EXPECT_EQ(front_->Redist.redistributed_in_step, 1);
  EXPECT_EQ(interpolate_intfc_states(intfc_), NO);
  EXPECT_EQ(plain->num_points, 4);
  EXPECT_EQ(flagged->num_points, 2);
  EXPECT_EQ(body->num_points, 2);
}

// This looks at the end of each bond, so the start point of an open curve is not found. The tests
// ask about points inside the curve.
bool has_point(CURVE* c, double x, double y) {
  for (BOND* b = c->first; b != NULL; b = b->next)
    if (std::hypot(Coords(b->end)[0] - x, Coords(b->end)[1] - y) < 1e-9) return true;
  return false;
}

TEST_F(RedistributeTest, ASharpCornerIsCutByTwoPoints) {
  front_->Redist.cos_big_angle[GENERAL_WAVE] = 0.0;
  // The second leg turns back at 45 degrees to the first. Seen from the corner, the two legs have
  // a cosine of u, about 0.707, which is over the threshold of 0 and makes the corner too sharp.
  const double u = std::sqrt(0.5);
  CURVE* c = curve(0, 0, {{3, 0}}, 3 - 3 * u, 3 * u);
  EXPECT_EQ(full_inc_redist_cur(front_, c, YES), YES);
  EXPECT_FALSE(has_point(c, 3, 0));
  // The corner is replaced by a point on each leg, a tenth of the adjoining bond away. The bond
  // before it runs from 2.625 to 3, so its point lies at 2.9625. The leg after it still counts as
  // one bond of length 3, so the other point lies 0.3 along it.
  EXPECT_TRUE(has_point(c, 2.625 + 0.9 * 0.375, 0));
  EXPECT_TRUE(has_point(c, 3 - 0.3 * u, 0.3 * u));
  for (BOND* b = c->first; b != NULL; b = b->next) EXPECT_LE(b->length, 0.75 + 1e-12);
}

TEST_F(RedistributeTest, AModerateCornerKeepsItsPoint) {
  // The corner's cosine of 0 is below this threshold, so the bonds along both legs are divided but
  // the corner point stays.
  front_->Redist.cos_big_angle[GENERAL_WAVE] = 0.5;
  CURVE* c = curve(0, 0, {{3, 0}}, 3, 3);  // a right angle: cosine 0
  EXPECT_EQ(full_inc_redist_cur(front_, c, YES), YES);
  EXPECT_TRUE(has_point(c, 3, 0));
}

TEST_F(RedistributeTest, FullRedistributionSpacesAStraightCurveEvenly) {
  CURVE* c = curve(0, 0, {{0.2, 0}, {5.9, 0}}, 6, 0);
  EXPECT_EQ(full_dec_redist_cur(front_, c, YES), YES);
  EXPECT_EQ(Coords(c->first->start)[0], 0.0);
  EXPECT_EQ(Coords(c->last->end)[0], 6.0);
  EXPECT_FALSE(has_point(c, 0.2, 0));
  EXPECT_FALSE(has_point(c, 5.9, 0));
  for (BOND* b = c->first; b != NULL; b = b->next) {
    EXPECT_LE(b->length, 0.75 + 1e-12);
    // The lower bound is a tenth of the spacing of 0.75. Bonds may be uneven within these limits,
    // unlike those of the equal-bond methods, which are checked against 0.75 itself.
    EXPECT_GE(b->length, 0.075);
  }
}

TEST_F(RedistributeTest, AShortFourPointCurveIsLeftUnchanged) {
  // The curve is about 1.52 long, roughly two spacings, with four points. Both methods leave such
  // a curve alone, so the points are compared exactly and not within a tolerance.
  CURVE* c = curve(0, 0, {{0.5, 0}, {1, 0.1}}, 1.5, 0);
  const auto before = redistribute_points_of(c);
  EXPECT_EQ(full_inc_redist_cur(front_, c, YES), YES);
  EXPECT_EQ(redistribute_points_of(c), before);
  // The status NO goes in and comes out again, where the call above took and returned YES. Leaving
  // a curve alone therefore hands back the caller's status.
  EXPECT_EQ(equi_curve_redistribute(front_, c, NO), NO);
  EXPECT_EQ(c->num_points, 4);
}

TEST_F(RedistributeTest, EqualBondsBothWaysKeepTheEnds) {
  CURVE* c = curve(0, 0, {{0.1, 0}, {2, 0}}, 6, 0);
  // The length of 6 gives 6 / 0.75 = 8 bonds and so 9 points. The uneven points at 0.1 and 2 do
  // not influence the result, while the two nodes keep their places exactly.
  EXPECT_EQ(backward_equi_curve_redistribute(front_, c, YES), YES);
  EXPECT_EQ(Coords(c->first->start)[0], 0.0);
  EXPECT_EQ(Coords(c->last->end)[0], 6.0);
  EXPECT_EQ(c->num_points, 9);
  for (BOND* b = c->first; b != NULL; b = b->next) EXPECT_NEAR(b->length, 0.75, 1e-9);
}

TEST_F(RedistributeTest, PassiveAndSubdomainCurvesAreLeftAlone) {
  CURVE* passive = curve(0, 0, {{1, 0}}, 5, 0);
  wave_type(passive->hs) = PASSIVE_BOUNDARY;
  // A status of 7 is neither YES nor NO, so getting it back shows that the argument is passed
  // through and not replaced by a fixed answer. expand_redist_cur takes no status and answers YES.
  EXPECT_EQ(full_inc_redist_cur(front_, passive, 7), 7);
  EXPECT_EQ(equi_curve_redistribute(front_, passive, 7), 7);
  EXPECT_EQ(expand_redist_cur(front_, passive), YES);
  EXPECT_EQ(passive->num_points, 3);
  CURVE* sub = curve(0, 2, {}, 5, 2);
  wave_type(sub->hs) = SUBDOMAIN_BOUNDARY;
  // A subdomain curve differs from a passive one here: NO goes in and YES comes out, although the
  // curve is left alone in both cases.
  EXPECT_EQ(equi_curve_redistribute(front_, sub, NO), YES);
  EXPECT_EQ(sub->num_points, 2);
}

TEST_F(RedistributeTest, ASpacingOfZeroIsRefused) {
  CURVE* c = curve(0, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 6, 0);
  front_->Redist.spacing[GENERAL_WAVE] = 0.0;
  // The minimum separation is set to zero as well, so it cannot supply a positive length in place
  // of the zero spacing.
  i_user_interface(intfc_)._MIN_SC_SEP = 0.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(full_inc_redist_cur(front_, c, YES), NO);
  EXPECT_EQ(equi_curve_redistribute(front_, c, YES), NO);
  EXPECT_EQ(expand_redist_cur(front_, c), NO);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in full_inc_redist_cur(), spacing 0 is not positive"), std::string::npos)
      << out;
  // The refusal has to come before any change, so all three methods leave the six points as they
  // were.
  EXPECT_EQ(c->num_points, 6);
}

TEST_F(RedistributeTest, AFailedInsertionEndsTheRun) {
  // One bond of length 3 is four spacings, so both methods have to insert a point and reach the
  // failing hook.
  CURVE* c = curve(0, 0, {}, 3, 0);
  i_user_interface(intfc_)._insert_point_in_bond = failing_insert;
  // A death test runs its statement in a child process and matches the text on stderr, so stdout
  // is sent there first. The parent's curve is not changed by the child, and the second check
  // below starts from the same single bond.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        expand_redist_cur(front_, c);
      },
      testing::ExitedWithCode(255), "ERROR in expand_redist_cur\\(\\), insert_point_in_bond failed");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        full_inc_redist_cur(front_, c, YES);
      },
      testing::ExitedWithCode(255), "ERROR in full_inc_redist_cur\\(\\), insert_point_in_bond failed");
}

// ---------------------------------------------------------------------------------------------
// The two-dimensional driver

TEST_F(RedistributeTest, AnInterfaceWithoutCurvesIsReturnedUnchanged) {
  EXPECT_EQ(run(YES), GOOD_REDISTRIBUTION);
  // The front keeps the very same interface object, not a copy with equal contents, and no
  // untangle hook is asked.
  EXPECT_EQ(front_->interf, intfc_);
  EXPECT_EQ(us.bdry_calls + us.interior_calls + us.grid_calls, 0);
}

TEST_F(RedistributeTest, AnUnknownDimensionIsABadRedistribution) {
  // The dimension is changed in the grid while the interface stays as built, so the driver's
  // choice goes by the grid.
  g_->grid.dim = 4;
  EXPECT_EQ(run(YES), BAD_REDISTRIBUTION);
}

struct DensityCase {
  const char* name;
  int crosses;
  bool with_grid_hook;
  int grid_calls;
  int bdry_calls;
  int expected;
};

// Three crossings within a small area exceed the limit of 2 and go to the grid-based hook first,
// then on to the boundary hook. Two crossings go straight to the boundary hook. If the grid-based
// hook is needed but absent, the attempt fails before the boundary hook is asked.
const DensityCase kDensityCases[] = {
    {"ThreeCloseCrossesReachTheGridBasedUntangle", 3, true, 1, 1, MODIFY_TIME_STEP_REDISTRIBUTE},
    {"TwoCloseCrossesDoNot", 2, true, 0, 1, MODIFY_TIME_STEP_REDISTRIBUTE},
    {"AMissingGridBasedUntangleFails", 3, false, 0, 0, BAD_REDISTRIBUTION},
};

class RedistDensityTest : public RedistributeTest, public testing::WithParamInterface<DensityCase> {};

TEST_P(RedistDensityTest, DensityDecidesTheGridBasedUntangle) {
  const DensityCase& k = GetParam();
  zigzag_crosses(k.crosses);
  if (!k.with_grid_hook) front_->grid_based_untangle = NULL;
  // The boundary hook asks for a smaller step, which ends the attempt at its first call. That
  // makes the counts exact and keeps the interior hook at zero calls.
  us.bdry = MODIFY_TIME_STEP_TO_UNTANGLE;
  const auto before = geometry(intfc_);
  EXPECT_EQ(run(NO), k.expected);
  EXPECT_EQ(us.grid_calls, k.grid_calls);
  EXPECT_EQ(us.bdry_calls, k.bdry_calls);
  EXPECT_EQ(us.interior_calls, 0);
  EXPECT_EQ(geometry(front_->interf), before);
  EXPECT_EQ(current_interface(), front_->interf);
  // The message names the count and the limit, so it must appear for three crossings and be absent
  // for two.
  const bool dense = out_.find("Too many (3 > 2) tangled points in a small area") != std::string::npos;
  EXPECT_EQ(dense, k.crosses == 3);
  const bool failed =
      out_.find("WARNING in redistribute2d(), grid based untangle failed") != std::string::npos;
  EXPECT_EQ(failed, !k.with_grid_hook) << out_;
}

INSTANTIATE_TEST_SUITE_P(Cases, RedistDensityTest, testing::ValuesIn(kDensityCases),
                         [](const testing::TestParamInfo<DensityCase>& i) {
                           return std::string(i.param.name);
                         });

struct UnableCase {
  const char* name;
  bool with_mode;
  std::vector<int> forces;
  int expected;
};

// With a mode set, the driver first calls it unforced, which does nothing here, and later calls it
// with force after the untangling has failed. Only that second call marks the step, and the mark
// is what turns a bad redistribution into UNABLE_TO_UNTANGLE.
const UnableCase kUnableCases[] = {
    {"AfterRedistributionInTheStepUnableToUntangle", true, {NO, YES}, UNABLE_TO_UNTANGLE},
    {"WithoutRedistributionABadRedistribution", false, {}, BAD_REDISTRIBUTION},
};

class RedistUnableTest : public RedistributeTest, public testing::WithParamInterface<UnableCase> {};

TEST_P(RedistUnableTest, AFailingBoundaryUntangleEndsTheStep) {
  const UnableCase& k = GetParam();
  one_cross();
  us.bdry = ERROR_IN_UNTANGLE;
  if (k.with_mode) front_->Redist.curve_redist_func = forced_only_mode;
  const auto before = geometry(intfc_);
  EXPECT_EQ(run(YES), k.expected);
  EXPECT_EQ(forces_seen, k.forces);
  // One boundary call is the first try, and each retry adds one. Deleting small loops gives the
  // second, and redistributing by force gives the third when there is a mode.
  EXPECT_EQ(us.bdry_calls, k.with_mode ? 3 : 2);
  EXPECT_EQ(geometry(front_->interf), before);
  EXPECT_NE(out_.find("unable to untangle front and bdry"), std::string::npos) << out_;
  EXPECT_NE(out_.find("Deleting small loops and trying again"), std::string::npos);
  EXPECT_EQ(out_.find("Redistributing and trying again") != std::string::npos, k.with_mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedistUnableTest, testing::ValuesIn(kUnableCases),
                         [](const testing::TestParamInfo<UnableCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(RedistributeTest, TenFailedAttemptsEndWithTheUnredistributedInterface) {
  one_cross();
  // The interior hook reports success while the curves still cross, so the driver finds the
  // crossing again each round. Even if ten shifts of 0.01 add up to 0.1, they cannot part a line
  // near y = 0.1 from one that runs from -4 to 4.
  us.interior_moves_a_point = true;
  const auto before = geometry(intfc_);
  EXPECT_EQ(run(NO), BAD_REDISTRIBUTION);
  EXPECT_EQ(us.bdry_calls, 10);
  EXPECT_EQ(us.interior_calls, 10);
  // The counter is raised before it is tested, so ten attempts are made and the message names the
  // eleventh. The check below makes sure that the limit is not reached one round early.
  EXPECT_NE(out_.find("WARNING in redistribute2d(), too many attempts (11)  to untangle without success."),
            std::string::npos)
      << out_;
  EXPECT_EQ(out_.find("too many attempts (10)"), std::string::npos);
  // The moved points must not survive the failure. The front gets the geometry it had before the
  // run, and that interface is the current one again.
  EXPECT_EQ(geometry(front_->interf), before);
  EXPECT_EQ(current_interface(), front_->interf);
}

// An interior untangle that deletes the second curve.
int deleting_untangle(Front* front, CROSS** cross, int) {
  ++us.interior_calls;
  // Unlike the scripted hook, this one removes the tangle for real, so the driver's next look
  // finds nothing crossed. The cross list is emptied as well, because it refers to a curve that no
  // longer exists.
  delete_curve(front->interf->curves[1]);
  *cross = NULL;
  return CURVES_UNTANGLED;
}

TEST_F(RedistributeTest, AnUntangledAndRedistributedInterfaceIsKept) {
  one_cross();
  front_->untangle_front = deleting_untangle;
  front_->Redist.curve_redist_func = full_redistribute;
  front_->Redist.forward_cur_redist = equi_curve_redistribute;
  front_->Redist.backward_cur_redist = backward_equi_curve_redistribute;
  EXPECT_EQ(run(YES), GOOD_REDISTRIBUTION);
  EXPECT_EQ(us.bdry_calls, 1);
  EXPECT_EQ(us.interior_calls, 1);
  ASSERT_EQ(size_of_pointers(front_->interf->curves), 1);
  // The curve is read from the front again because the driver may have put another interface
  // there. It starts as one bond, and floor(8 / 0.75) = 10 new points join the two ends, which
  // makes 12.
  CURVE* c = front_->interf->curves[0];
  EXPECT_EQ(c->num_points, 12);  // a short curve: expanded by floor(8 / 0.75) points
  EXPECT_EQ(front_->Redist.redistributed_in_step, 1);
  EXPECT_EQ(front_->Redist.count, 1);
  EXPECT_EQ(current_interface(), front_->interf);
}

TEST_F(RedistributeTest, APointBesideASinkNodeIsAttachedToIt) {
  double s[2] = {0, 0};
  NODE* sink = make_node(Point(s));
  node_type(sink) = SINK_NODE;
  // The middle point lies 0.001 from the sink, close enough to be attached, while the two ends are
  // 2 away.
  CURVE* c = curve(-2, 0.001, {{0, 0.001}}, 2, 0.001);
  (void)c;
  EXPECT_EQ(run(NO), GOOD_REDISTRIBUTION);
  // Attaching the point splits the curve there. One half ends at the sink and the other starts at
  // it, so the two curves together count two ends on it.
  int at_sink = 0;
  for (CURVE** k = front_->interf->curves; k && *k; ++k)
    at_sink += (node_type((*k)->start) == SINK_NODE) + (node_type((*k)->end) == SINK_NODE);
  EXPECT_EQ(size_of_pointers(front_->interf->curves), 2);
  EXPECT_EQ(at_sink, 2);
}

// A loop about the origin whose CLOSED_NODE is at (2, 0), and a sink beside its top point or beside
// the closed node: the point is attached to the sink, splitting the loop there, and the closed node
// then left between two different curves is joined away when states are interpolated; a closed node
// beside the sink is merged into it.
struct SinkCase {
  const char* name;
  double sink[2];
  int interpolate;
  int curves;
  bool closed_node_stays;
};

// A sink at (0, 2.001) lies 0.001 above the loop's top point, and attaching that point first
// splits the loop in two. With interpolation the two curves are joined again at (2, 0), which
// leaves one curve; without it both curves and both nodes stay. In the last row the sink lies
// beside the closed node itself, and the loop is not split.
const SinkCase kSinkCases[] = {
    {"APointBesideTheSinkLeavesOneLoopThroughIt", {0, 2.001}, YES, 1, false},
    {"WithoutInterpolationTheClosedNodeStays", {0, 2.001}, NO, 2, true},
    {"AClosedNodeBesideTheSinkIsMergedIntoIt", {2.001, 0}, YES, 1, false},
};

class RedistSinkTest : public RedistributeTest, public testing::WithParamInterface<SinkCase> {};

TEST_P(RedistSinkTest, TheLoopEndsAtTheSink) {
  const SinkCase& k = GetParam();
  NODE* closed = node_at(2, 0);
  node_type(closed) = CLOSED_NODE;
  // The same node is passed as start and end, which is what makes this curve a loop.
  CURVE* loop = curve_through(closed, closed, {{0, 2}, {-2, 0}, {0, -2}});
  wave_type(loop->hs) = FIRST_PHYSICS_WAVE_TYPE;
  double at[2] = {k.sink[0], k.sink[1]};
  NODE* sink = make_node(Point(at));
  node_type(sink) = SINK_NODE;
  interpolate_intfc_states(intfc_) = k.interpolate;

  EXPECT_EQ(run(NO), GOOD_REDISTRIBUTION) << out_;
  INTERFACE* intfc = front_->interf;
  ASSERT_EQ(size_of_pointers(intfc->curves), k.curves);
  int closed_nodes = 0, sinks = 0;
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    closed_nodes += node_type(*n) == CLOSED_NODE;
    sinks += node_type(*n) == SINK_NODE;
  }
  EXPECT_EQ(sinks, 1);
  EXPECT_EQ(closed_nodes, k.closed_node_stays ? 1 : 0);
  EXPECT_EQ(size_of_pointers(intfc->nodes), k.closed_node_stays ? 2 : 1);
  // The checks below describe a single closed curve, so the case that keeps two curves ends here.
  if (k.curves != 1) return;
  CURVE* c = intfc->curves[0];
  // The loop is closed at the sink, whose position is unchanged: the curve moves to the sink and
  // not the other way round. The sink counts as first and last point, so with three corners
  // between them the curve has 5 points.
  EXPECT_EQ(c->start, c->end);
  EXPECT_EQ(node_type(c->start), SINK_NODE);
  EXPECT_NEAR(Coords(c->start->posn)[0], k.sink[0], 1e-12);
  EXPECT_NEAR(Coords(c->start->posn)[1], k.sink[1], 1e-12);
  // The loop runs through the sink, in place of one corner, and the three other corners.
  EXPECT_EQ(c->num_points, 5);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedistSinkTest, testing::ValuesIn(kSinkCases),
                         [](const testing::TestParamInfo<SinkCase>& i) { return std::string(i.param.name); });

// A redistribution mode that redistributes every time and moves the first curve's second point.
int moving_mode(Front* front, int* force) {
  *force = NO;
  // The shift makes the redistributed interface differ from the one that went in, so an equal
  // geometry afterwards proves that the old one was put back.
  Coords(front->interf->curves[0]->first->end)[1] += 0.25;
  front->Redist.redistributed_in_step = 1;
  return YES;
}

int failing_redistribute_exchange(Front*) {
  return NO;
}

// An exchange that fails, after a redistribution that needs one or after an interior untangle: the
// unredistributed interface comes back and the step is to be redone with the largest fraction.
struct RedistExchangeCase {
  const char* name;
  bool tangled;
  const char* warning;
};

// The two texts differ in the white space before the last word, and neither contains the other, so
// a match tells which of the two exchanges failed.
const RedistExchangeCase kRedistExchangeCases[] = {
    {"AfterARedistribution", false,
     "WARNING in redistributed2d, scatter_front() failed, \t\tMODIFY_TIME_STEP_TO_UNTANGLE\n"},
    {"AfterAnInteriorUntangle", true,
     "WARNING in redistributed2d, scatter_front() failed, MODIFY_TIME_STEP_TO_UNTANGLE\n"},
};

class RedistExchangeTest : public RedistributeTest, public testing::WithParamInterface<RedistExchangeCase> {};

TEST_P(RedistExchangeTest, AFailedExchangeGivesBackTheUnredistributedInterface) {
  const RedistExchangeCase& k = GetParam();
  if (k.tangled) {
    one_cross();
    front_->untangle_front = deleting_untangle;
  } else {
    // The point at the origin gives moving_mode an interior point to move, and the nodes stay in
    // place.
    curve(-4, 0, {{0, 0}}, 4, 0);
    front_->Redist.curve_redist_func = moving_mode;
  }
  RECT_GRID* gr = front_->rect_grid;
  // Two buffer cells on every side in both directions give the grid zones that an exchange has to
  // fill, so the failing hook is reached.
  const int buf[MAXD] = {2, 2, 0};
  set_rect_grid(gr->L, gr->U, gr->GL, gr->GU, buf, buf, gr->gmax, 2, &gr->Remap, gr);
  f_user_hook(2)->intfc_communication = failing_redistribute_exchange;  // for the copies the driver makes
  // The hook above serves interfaces made later. This interface already has its own set of
  // functions, so it needs the replacement too.
  f_user_interface(intfc_).intfc_communication = failing_redistribute_exchange;
  const auto before = geometry(intfc_);

  EXPECT_EQ(run(k.tangled ? NO : YES), MODIFY_TIME_STEP_REDISTRIBUTE);
  EXPECT_NE(out_.find(k.warning), std::string::npos) << out_;
  EXPECT_EQ(frac_, front_->Tstep.frac_ceil);
  EXPECT_EQ(geometry(front_->interf), before);
  EXPECT_EQ(current_interface(), front_->interf);
  EXPECT_EQ(us.interior_calls, k.tangled ? 1 : 0);
  // The list holds the tables of the interfaces that are still alive. A copy the driver forgot to
  // delete would raise the count above the one interface the front carries.
  int live = 0;
  for (INTERFACE_TABLE* t = interface_table_list(); t != NULL; t = t->next) ++live;
  EXPECT_EQ(live, 1);  // the saved copies are gone
}

INSTANTIATE_TEST_SUITE_P(Cases, RedistExchangeTest, testing::ValuesIn(kRedistExchangeCases),
                         [](const testing::TestParamInfo<RedistExchangeCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(RedistributeTest, ATangledRestartInterfaceCannotContinue) {
  one_cross();
  // The second YES says that the run is a restart. A tangle is then refused before an untangle
  // hook is tried, although the hooks are set and would report success.
  EXPECT_EQ(run(YES, YES), BAD_REDISTRIBUTION);
  EXPECT_NE(out_.find("Restart interface tangled, cannot continue"), std::string::npos);
  EXPECT_EQ(us.bdry_calls, 0);
}

TEST_F(RedistributeTest, AnInteriorUntangleAskingForASmallerStepRestoresTheInterface) {
  one_cross();
  us.interior = MODIFY_TIME_STEP_TO_UNTANGLE;
  // The point is moved before the smaller step is asked for, so the comparison below fails unless
  // the driver undoes what the hook did.
  us.interior_moves_a_point = true;
  const auto before = geometry(intfc_);
  EXPECT_EQ(run(NO), MODIFY_TIME_STEP_REDISTRIBUTE);
  EXPECT_EQ(us.interior_calls, 1);
  EXPECT_EQ(geometry(front_->interf), before);
  EXPECT_EQ(force_tangle(), 0);
}

TEST_F(RedistributeTest, AForcedTangleBracketsTheTimeStep) {
  one_cross();
  us.bdry = MODIFY_TIME_STEP_TO_UNTANGLE_BUT_FORCE_TANGLE;
  // This is the length of the tangled step, and it becomes the upper bound of the bracket.
  front_->dt = 0.5;
  EXPECT_EQ(run(NO), MODIFY_TIME_STEP_REDISTRIBUTE);
  EXPECT_EQ(force_tangle(), 1);
  EXPECT_EQ(frac_, 1.0);  // no untangled step recorded yet

  // The next pass finds no tangle: its step becomes the lower bound and the fraction rises.
  delete_curve(front_->interf->curves[1]);
  front_->dt = 0.25;
  // The fraction starts at 0.5 so that a rise can be seen. Nothing is tangled in this pass, yet
  // the step is still to be redone, because the search for the moment of tangling goes on.
  frac_ = 0.5;
  EXPECT_EQ(run(NO), MODIFY_TIME_STEP_REDISTRIBUTE);
  // The new step is the middle of the bracket from 0.25 to 0.5, which is 0.375. Divided by the
  // current step of 0.25, it gives a fraction of 1.5.
  EXPECT_DOUBLE_EQ(frac_, (0.5 + 0.25) / (2 * 0.25));
}

// ---------------------------------------------------------------------------------------------
// One dimension

class Redist1dTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    us = UntangleScript{};
    g_ = new front_test::GridFront(1, 1.0);
    intfc_ = front_interface(1, 0);
    set_computational_grid(intfc_, &g_->grid);
    // The interface made here takes the place of the one in the front, and tangle adds its points
    // to it.
    g_->front.interf = intfc_;
    g_->front.untangle_front = scripted_untangle_front_1d;
  }
  void TearDown() override {
    delete g_;
    FrontTest::TearDown();
  }
  // Two points whose order the interface's list does not keep.
  void tangle(COMPONENT second_neg) {
    double x = 1.0, y = 2.0;
    // The first point separates components 1 and 2, and the second separates second_neg and 3.
    // With second_neg = 2 the neighbours agree on the component between them; with 5 they do not.
    POINT* p = make_point(&x, 1, 2);
    make_point(&y, second_neg, 3);
    // Writing the coordinate directly leaves the list in its old order, so it now reads 3, 2
    // instead of rising.
    Coords(p)[0] = 3.0;
  }
  static int scripted_untangle_front_1d(Front*, CROSS** cross, int) {
    ++us.interior_calls;
    // The driver learns that the tangle is gone from the empty cross list. The points themselves
    // are not reordered, so the same tangle is there again for the next call.
    if (us.interior == CURVES_UNTANGLED) *cross = NULL;
    return us.interior;
  }
  front_test::GridFront* g_ = nullptr;
  INTERFACE* intfc_ = nullptr;
};

TEST_F(Redist1dTest, UntangledOrFailing) {
  // There are no points yet and so no tangle. The count of 1 checked below shows that this call
  // did not ask the hook.
  EXPECT_EQ(redistribute(&g_->front, YES, NO), GOOD_REDISTRIBUTION);
  tangle(2);
  EXPECT_EQ(redistribute(&g_->front, YES, NO), GOOD_REDISTRIBUTION);
  EXPECT_EQ(us.interior_calls, 1);
  us.interior = MODIFY_TIME_STEP_TO_UNTANGLE;
  testing::internal::CaptureStdout();
  EXPECT_EQ(redistribute(&g_->front, YES, NO), MODIFY_TIME_STEP_REDISTRIBUTE);
  us.interior = ERROR_IN_UNTANGLE;
  EXPECT_EQ(redistribute(&g_->front, YES, NO), BAD_REDISTRIBUTION);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("unable to untangle interior tangles"), std::string::npos) << out;
}

TEST_F(Redist1dTest, InconsistentComponentsAfterUntanglingEndTheRun) {
  // The components 2 and 5 on the two sides of the same gap contradict each other. The hook
  // reports success, so it is the driver's own check afterwards that ends the run.
  tangle(5);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        redistribute(&g_->front, YES, NO);
      },
      testing::ExitedWithCode(255), "ERROR in redistribute1d\\(\\), inconsistent components");
}

// A buffer copy carried past the boundary point at the upper end of [-8, 8] (stored order: an
// interior point, the copy, the boundary point) is no tangle where the exchange refills that buffer,
// and still one beside a wall; two interior points out of order stay a tangle on any side.
TEST_F(Redist1dTest, OnlyACopyPastARefilledBufferEndIsNoTangle) {
  // Without a hook any tangle that the driver accepts as one ends in a bad redistribution, so the
  // result shows directly whether one was seen.
  g_->front.untangle_front = NULL;
  struct Case {
    int upper;
    double copy_x;
    int want;
  };
  // The stored order is 0.5, the copy, 8.0. At 8.02 the copy has passed the boundary point, and at
  // 8.0 it has met it; both are accepted where an exchange refills the buffer. At 0.2 it lies
  // behind the interior point at 0.5, which no exchange at the upper end can put right.
  const Case cases[] = {{SUBDOMAIN_BOUNDARY, 8.02, GOOD_REDISTRIBUTION},
                        {REFLECTION_BOUNDARY, 8.02, GOOD_REDISTRIBUTION},
                        {SUBDOMAIN_BOUNDARY, 8.0, GOOD_REDISTRIBUTION},
                        {NEUMANN_BOUNDARY, 8.02, BAD_REDISTRIBUTION},
                        {SUBDOMAIN_BOUNDARY, 0.2, BAD_REDISTRIBUTION}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.upper << " " << c.copy_x);
    while (intfc_->points != NULL && intfc_->points[0] != NULL) ASSERT_TRUE(delete_point(intfc_->points[0]));
    intfc_->rect_bdry_type[0][1] = c.upper;
    // The copy is made at 7.9, in its proper order, and moved afterwards. Made at 8.02 from the
    // start, it might be listed behind the boundary point.
    double a = 0.5, copy = 7.9, end = 8.0;
    make_point(&a, 1, 2);
    POINT* q = make_point(&copy, 2, 1);
    set_is_bdry(make_point(&end, 1, 0));
    Coords(q)[0] = c.copy_x;
    testing::internal::CaptureStdout();
    EXPECT_EQ(redistribute(&g_->front, YES, NO), c.want);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("unable to untangle interface") != std::string::npos, c.want == BAD_REDISTRIBUTION)
        << out;
    ASSERT_EQ(size_of_pointers(intfc_->points), 3);  // nothing deleted: the exchange does that
    EXPECT_EQ(intfc_->points[1], q);
  }
  intfc_->rect_bdry_type[0][1] = 0;
}

// ---------------------------------------------------------------------------------------------
// Start-up redistribution

double unit_circle_level(POINTER, double* x) {
  // The value is the signed distance from the unit circle: negative inside, which start labels
  // component 1, and positive outside, component 2.
  return std::hypot(x[0], x[1]) - 1.0;
}

// A front started on [-2, 2]^2 with `cells` cells each way, carrying the unit circle.
class RedistStartUpTest : public FrontSetUpTest {
 protected:
  void start(int cells) {
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    for (int i = 0; i < 2; ++i) {
      // The record starts from shared values, and the domain and the cell count are replaced for
      // both directions before it is used.
      basic.L[i] = -2.0;
      basic.U[i] = 2.0;
      basic.gmax[i] = cells;
    }
    testing::internal::CaptureStdout();
    // The front is started before the interface is made, since the interface is built on the
    // front's grid.
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = 1;
    pack.pos_component = 2;
    pack.func = unit_circle_level;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    SV_InitIntfc(&front_, &pack);
    testing::internal::GetCapturedStdout();
  }
  // The interface may also hold boundary curves, so the first curve that is not one is taken. It
  // is looked up again after each redistribution, because a pointer from before may belong to a
  // replaced interface.
  CURVE* circle() {
    for (CURVE** c = front_.interf->curves; c && *c; ++c)
      if (!is_bdry(*c)) return *c;
    return nullptr;
  }
  void TearDown() override {
    // A test that fails before start has run has no interface to delete.
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  Front front_ = front_test::zero_front();
};

class RedistMeshCircleTest : public RedistStartUpTest, public testing::WithParamInterface<int> {};

TEST_P(RedistMeshCircleTest, BondsNearTheSpacingAndPointsOnTheCircle) {
  start(GetParam());
  SV_RedistMesh(&front_);
  CURVE* c = circle();
  ASSERT_NE(c, nullptr);
  const double h = front_.rect_grid->h[0];
  double worst = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) {
    // For 32 cells the width is 4 / 32 = 0.125, so bonds are to be 0.09375 long, give or take a
    // fifth, which is 0.01875.
    EXPECT_NEAR(b->length, 0.75 * h, 0.2 * 0.75 * h);
    worst = std::fmax(worst, std::fabs(std::hypot(Coords(b->end)[0], Coords(b->end)[1]) - 1.0));
  }
  // The bound shrinks with the square of the cell width: 0.0078125 for 32 cells and a quarter of
  // that for 64. A method that put new points on the chords with a larger error would fail on the
  // finer grids.
  EXPECT_LE(worst, 0.5 * h * h);
}

INSTANTIATE_TEST_SUITE_P(Cells, RedistMeshCircleTest, testing::Values(32, 64, 128));

TEST_F(RedistStartUpTest, ASkippedStartUpRedistributionOnlyMeasuresTheFront) {
  start(32);
  const int points = circle()->num_points;
  // A length cannot be negative, so a value left at -1 would show that the front was not measured.
  front_.Redist.length = -1.0;
  initial_front_redistribute(&front_, YES);
  EXPECT_EQ(circle()->num_points, points);
  double length = 0.0;
  for (BOND* b = circle()->first; b != NULL; b = b->next) length += b->length;
  EXPECT_NEAR(front_.Redist.length, length, 1e-12);
}

TEST_F(RedistStartUpTest, TheStartUpRedistributionSpacesTheCircle) {
  start(32);
  testing::internal::CaptureStdout();
  initial_front_redistribute(&front_, NO);
  testing::internal::GetCapturedStdout();
  const double h = front_.rect_grid->h[0];
  double length = 0.0;
  for (BOND* b = circle()->first; b != NULL; b = b->next) {
    EXPECT_NEAR(b->length, 0.75 * h, 0.2 * 0.75 * h);
    length += b->length;
  }
  // The recorded length is that of the new bonds, measured after the points were moved, and the
  // circle alone makes it up.
  EXPECT_NEAR(front_.Redist.length, length, 1e-12);
  EXPECT_EQ(front_.Redist.count, 1);
  EXPECT_EQ(front_.Redist.redistributed_in_step, 1);
}

int untangle_needs_smaller_step(Front*, CROSS**, RPROBLEM*, double, int) {
  return MODIFY_TIME_STEP_TO_UNTANGLE;
}

TEST_F(RedistStartUpTest, AFailedStartUpRedistributionEndsTheRun) {
  start(32);
  // A second curve across the circle tangles the interface; the untangle only asks for a smaller step.
  double a[2] = {-1.5, 0.1}, b[2] = {1.5, 0.1};
  // The line at y = 0.1 runs from -1.5 to 1.5 and so crosses the unit circle twice. At start-up
  // there is no time step that could be made smaller, so the hook's request counts as a failure.
  CURVE* across = make_curve(1, 2, make_node(Point(a)), make_node(Point(b)));
  wave_type(across->hs) = FIRST_PHYSICS_WAVE_TYPE;
  front_.fr_bdry_untangle = untangle_needs_smaller_step;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        initial_front_redistribute(&front_, NO);
      },
      testing::ExitedWithCode(255), "ERROR in initial_front_redistribute\\(\\), redistribute failed");
}

// ---------------------------------------------------------------------------------------------
// Redistribution within a step

int failing_mode(Front*, int* force) {
  *force = NO;
  // Answering NO makes the redistribution itself fail, on a front that has no tangle.
  return NO;
}

// The count stands for steps that were carried through to the end. It stays at zero when a step is
// given up.
int enforcements = 0;
void redistribute_count_enforcement(Front*) {
  ++enforcements;
}

// The started front moved by the fourth-order propagator in the translation field (0.5, -0.25).
class RedistAdvanceTest : public RedistStartUpTest {
 protected:
  void SetUp() override {
    RedistStartUpTest::SetUp();
    enforcements = 0;
    // The front has to exist before the velocity functions are attached to it. The enforcement
    // hook is set after that, so the set-up of the velocity cannot replace it.
    start(32);
    // The propagator keeps a pointer to trans_, so the parameters are a member of the fixture and
    // live as long as the front.
    VELO_FUNC_PACK velo = {translation_vel, fourth_order_point_propagate, (POINTER)&trans_};
    SV_InitVeloFunc(&front_, &velo);
    front_.enforce_flow_specified_states = redistribute_count_enforcement;
  }
  TRANS_PARAMS trans_ = {2, {0.5, -0.25, 0.0}};
};

TEST_F(RedistAdvanceTest, AFailedRedistributionAsksForTheSmallestFraction) {
  front_.Redist.curve_redist_func = failing_mode;
  INTERFACE* old = front_.interf;
  const Pts before = redistribute_points_of(circle());
  double frac = 1.0;
  front_.dt_frac = &frac;
  Front* newfront = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(advance_front2d(0.01, &frac, &front_, &newfront, NULL), MODIFY_TIME_STEP);
  const std::string out = testing::internal::GetCapturedStdout();
  // frac is local to the test while the front is a member and lives longer, so the pointer is
  // cleared before it can dangle.
  front_.dt_frac = NULL;
  EXPECT_NE(out.find("WARNING in redistribute2d(), redistribution failed"), std::string::npos) << out;
  // A failed redistribution asks for the smallest fraction, whereas a failed final exchange,
  // tested further down, asks for the largest.
  EXPECT_EQ(frac, front_.Tstep.frac_floor);
  EXPECT_EQ(newfront, nullptr);
  EXPECT_EQ(enforcements, 0);
  EXPECT_EQ(front_.interf, old);
  EXPECT_EQ(redistribute_points_of(circle()), before);
}

// Whether the closed curve `after` is `before` moved by (dx, dy), point for point, up to where the
// loop starts.
::testing::AssertionResult translated_loop(const Pts& before, const Pts& after, double dx, double dy) {
  // Lists of different length cannot match point for point. Lists with fewer than two points are
  // turned away because n below would be zero or wrap round.
  if (before.size() != after.size() || before.size() < 2)
    return ::testing::AssertionFailure() << before.size() << " points before, " << after.size() << " after";
  const size_t n = before.size() - 1;  // the node is listed at both ends
  auto moved = [&](size_t i, size_t j) {
    return std::fabs(after[j].first - before[i].first - dx) < 1e-12 &&
           std::fabs(after[j].second - before[i].second - dy) < 1e-12;
  };
  // The loop may start at another of its points after the step, so the old point that became the
  // new start is looked up first. With n = 4 and k0 = 1, new points 0, 1, 2, 3 are compared with
  // old points 1, 2, 3, 0.
  for (size_t k0 = 0; k0 < n; ++k0) {
    if (!moved(k0, 0)) continue;
    for (size_t k = 0; k < n; ++k)
      if (!moved((k0 + k) % n, k))
        return ::testing::AssertionFailure() << "point " << k << " did not move by dt v";
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the first point is no old point moved by dt v";
}

TEST_F(RedistAdvanceTest, GoodStepsTranslateEveryPointBetweenRedistributions) {
  front_.Redist.count = 1;  // due again at 5
  front_.dt = 0.01;
  testing::internal::CaptureStdout();
  for (int step = 1; step <= 3; ++step) {
    const Pts before = redistribute_points_of(circle());
    SV_Propagate(&front_);
    // A step of 0.01 moves each point by (0.005, -0.0025). The count runs from 1 to 4 and meets no
    // multiple of 5, so no point is added or removed and the comparison can be made point by
    // point.
    EXPECT_TRUE(translated_loop(before, redistribute_points_of(circle()), 0.01 * 0.5, -0.01 * 0.25)) << step;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(enforcements, 3);
  EXPECT_EQ(front_.Redist.count, 4);
}

// A buffer exchange that fails on the listed calls (counted from 1) and does the real one otherwise.
std::vector<int> failing_exchanges;
int exchanges = 0;
int scripted_exchange(Front* front) {
  // The count is raised before it is compared, so the first exchange is number 1. A listed call
  // returns before the real exchange starts and leaves the buffers unfilled.
  ++exchanges;
  for (int k : failing_exchanges)
    if (k == exchanges) return NO;
  return f_intfc_communication2d(front);
}

struct ScatterCase {
  const char* name;
  std::vector<int> failing;
  int status;
  double frac;  // 0: the floor, 1: unchanged, 2: the ceiling
  int exchanges;
  const char* warning;  // printed for the failed exchange
};

// Exchanges of a step on the buffered grid: after the normal and the tangential propagation, and the
// final one on a modified interface; a step redone without them makes none.
const ScatterCase kScatterCases[] = {
    {"AllExchangesSucceed", {}, GOOD_STEP, 1, 3, nullptr},
    {"AFailedExchangeRedoesTheStepOnceWithoutIt",
     {1},
     GOOD_STEP,
     1,
     1,
     "WARNING in advance_front2d(), scatter_front() failed for normally propagated front\n"},
    {"AFailedTangentialExchangeRedoesTheStepOnceWithoutIt",
     {2},
     GOOD_STEP,
     1,
     2,
     "WARNING in advance_front2d(), scatter_front() failed for tangentially propagated front\n"},
    {"AFailedFinalExchangeAsksForTheCeiling",
     {3},
     MODIFY_TIME_STEP,
     2,
     3,
     "WARNING in advance_front2d(), final scatter_front() failed\n"},
};

class RedistScatterTest : public RedistAdvanceTest, public testing::WithParamInterface<ScatterCase> {};

TEST_P(RedistScatterTest, ExchangesDecideTheStep) {
  const ScatterCase& k = GetParam();
  testing::internal::CaptureStdout();
  // Clipping comes before the counter is zeroed and the hooks are replaced, so nothing it does can
  // shift the numbering of the step's own exchanges.
  SV_ClipIntfcToSubdomain(&front_);  // periodic buffer zones
  testing::internal::GetCapturedStdout();
  failing_exchanges = k.failing;
  exchanges = 0;
  f_user_hook(2)->intfc_communication = scripted_exchange;
  f_user_interface(front_.interf).intfc_communication = scripted_exchange;
  // With a count of 1 no redistribution is due, so the points can be compared one by one
  // afterwards.
  front_.Redist.count = 1;
  const Pts before = redistribute_points_of(circle());
  double frac = 1.0;
  front_.dt_frac = &frac;
  Front* newfront = nullptr;
  testing::internal::CaptureStdout();
  const int status = advance_front2d(0.01, &frac, &front_, &newfront, NULL);
  const std::string out = testing::internal::GetCapturedStdout();
  front_.dt_frac = NULL;
  EXPECT_EQ(status, k.status) << out;
  // A failure at the first exchange leaves the total at 1 and a failure at the second leaves it at
  // 2, because the repeated step makes none. A failure at the third is the final one, which has no
  // repeat and gives up the step.
  EXPECT_EQ(exchanges, k.exchanges);
  EXPECT_EQ(out.find("scatter_front() failed") != std::string::npos, k.warning != nullptr) << out;
  if (k.warning != nullptr) {
    EXPECT_NE(out.find(k.warning), std::string::npos) << out;
  }
  const double fracs[3] = {front_.Tstep.frac_floor, 1.0, front_.Tstep.frac_ceil};
  // The case's value serves as an index: 0 picks the floor, 1 the unchanged fraction and 2 the
  // ceiling. The comparison is exact because the driver assigns these values and does not compute
  // them.
  EXPECT_EQ(frac, fracs[(int)k.frac]);
  EXPECT_EQ(enforcements, k.status == GOOD_STEP ? 1 : 0);
  if (k.status == GOOD_STEP) {
    ASSERT_NE(newfront, nullptr);
    INTERFACE* old = front_.interf;
    // circle() reads the interface of front_, so the new one is lent to it for the comparison. The
    // old one has to be back before the new front is freed, or TearDown would delete an interface
    // that is already gone.
    front_.interf = newfront->interf;
    EXPECT_TRUE(translated_loop(before, redistribute_points_of(circle()), 0.01 * 0.5, -0.01 * 0.25));
    front_.interf = old;
    f_free_front(newfront);
    // The new front's interface may have been the current one, so the old interface is made
    // current once the new one is freed.
    set_current_interface(old);
  } else {
    EXPECT_EQ(newfront, nullptr);
  }
  // The step works on a new front. Whether it succeeds or fails, the points of the front it
  // started from stay exactly where they were.
  EXPECT_EQ(redistribute_points_of(circle()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RedistScatterTest, testing::ValuesIn(kScatterCases),
                         [](const testing::TestParamInfo<ScatterCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
