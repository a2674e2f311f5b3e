// The propagation driver with a scripted advance: the time step of every retry (a modified step takes
// the cumulative fraction of the first step, never the step refused; a repeated one keeps the step),
// the bound on the retries, failed steps that never reach the caller's front, the new interface with its
// new grid-crossing interface after a good step, a longer step asked for that would reach a target, and
// the output flags and counters after a step the advance shortened or failed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "front_test_support.h"

namespace {

constexpr double kDt0 = 0.5;
constexpr double kKeep = 0.0;  // the scripted advance leaves the fraction as it is

struct ScriptedStep {
  int status;
  double fraction;  // written through dt_frac before returning; kKeep leaves it
  bool new_front;   // a good step hands back a copy of the front, moved by kShift in x
};

constexpr double kShift = 0.25;

struct AdvanceCall {
  double dt, fraction_at_entry;
  bool fraction_is_the_fronts;
  POINTER wave;
  INTERFACE* grid_intfc;
};

// The script the advance follows (its last step repeats) and what it saw; reset by every test.
std::vector<ScriptedStep> script;
std::vector<AdvanceCall> calls;
bool echo_calls = false;

int scripted_advance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  calls.push_back({dt, *dt_frac, front->dt_frac == dt_frac, wave, front->grid_intfc});
  if (echo_calls) printf("advance %zu\n", calls.size());
  const ScriptedStep& s = script[std::min(calls.size(), script.size()) - 1];
  if (s.fraction != kKeep) *dt_frac = s.fraction;
  *newfront = NULL;
  if (s.status == GOOD_STEP && s.new_front) {
    Front* copy = front->copy_front(front);
    copy->interf = copy_interface(front->interf);
    for (CURVE** c = copy->interf->curves; c && *c; ++c)
      for (BOND* b = (*c)->first; b; b = b->next) Coords(b->start)[0] += kShift;  // closed curves only
    *newfront = copy;
  }
  return s.status;
}

int propdriver_live_interfaces() {
  int live = 0;
  for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next) ++live;
  return live;
}

// The largest x of the points of an interface's curves.
double max_x(INTERFACE* intfc) {
  double x = -HUGE_VAL;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b; b = b->next) x = std::max(x, Coords(b->start)[0]);
  return x;
}

class DriverTest : public FrontSetUpTest {
 protected:
  void SetUp() override {
    FrontSetUpTest::SetUp();
    script.clear();
    calls.clear();
    echo_calls = false;
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.gmax[0] = basic.gmax[1] = 20;
    SV_StartUp(&front_, &basic);
    NODE* n = node_at(-1, -1);
    CURVE* c = curve_through(n, n, {{1, -1}, {1, 1}, {-1, 1}});
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    node_type(n) = CLOSED_NODE;
    front_.advance_front = scripted_advance;
    front_.dt = kDt0;
    front_.time = 1.25;
    front_.step = 7;
  }
  void TearDown() override {
    SV_FreeGridIntfc(&front_);
    if (front_.interf != NULL) delete_interface(front_.interf);
    script.clear();
    calls.clear();
    echo_calls = false;
    FrontSetUpTest::TearDown();
  }
  Front front_ = front_test::zero_front();
};

struct RetryCase {
  const char* label;
  std::vector<ScriptedStep> steps;
  std::vector<double> dts;        // per advance, in units of the first step
  std::vector<double> fractions;  // the fraction each advance finds
};

void PrintTo(const RetryCase& rc, std::ostream* os) {
  *os << rc.label;
}

// The double below a step: the retry where the fraction asked for gives back the step refused.
double step_below(double dt) {
  return std::nextafter(dt, 0.0);
}

// n modifications to 0.75 and then a good step: after the first, each retry of the same fraction takes
// the double below the step refused.
RetryCase modified_then_good(const char* label, int n) {
  RetryCase rc{label, {}, {1.0}, {1.0}};
  for (int k = 0; k < n; ++k) {
    rc.steps.push_back({MODIFY_TIME_STEP, 0.75, false});
    rc.dts.push_back(k == 0 ? 0.75 : step_below(rc.dts.back()));
    rc.fractions.push_back(0.75);
  }
  rc.steps.push_back({GOOD_STEP, kKeep, true});
  return rc;
}

class RetryTest : public DriverTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, RetriesWithTheStepTheAdvanceAsksFor) {
  const RetryCase& rc = GetParam();
  script = rc.steps;
  ASSERT_NE(SV_MakeGridIntfc(&front_), nullptr);
  const int live = propdriver_live_interfaces();

  INTERFACE* grid = SV_Propagate(&front_);

  ASSERT_EQ(calls.size(), rc.dts.size());
  for (size_t k = 0; k < calls.size(); ++k) {
    EXPECT_EQ(calls[k].dt, rc.dts[k] * kDt0) << "advance " << k;
    EXPECT_EQ(calls[k].fraction_at_entry, rc.fractions[k]) << "advance " << k;
    EXPECT_TRUE(calls[k].fraction_is_the_fronts);
    EXPECT_EQ(calls[k].wave, nullptr);
  }
  EXPECT_EQ(front_.dt, rc.dts.back() * kDt0) << "the step really taken";
  EXPECT_EQ(front_.dt_frac, nullptr);
  EXPECT_EQ(front_.time, 1.25);
  EXPECT_EQ(front_.step, 7);
  EXPECT_EQ(max_x(front_.interf), 1.0 + kShift) << "the new interface is taken";
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(front_.grid_intfc, grid);
  EXPECT_NEAR(max_x(grid), 1.0 + kShift, 1e-6) << "the grid interface is the new interface's";
  EXPECT_GT(table_of_intfc(grid)->n_crx, 0);
  EXPECT_EQ(propdriver_live_interfaces(), live) << "the old interface and grid interface are freed";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RetryTest,
    ::testing::Values(
        modified_then_good("GoodAtOnce", 0), modified_then_good("SixteenthReAdvanceIsTaken", 16),
        // The fraction is not taken twice over (0.5625), and the step refused is not offered again.
        RetryCase{
            "SameFractionTwiceTakesTheStepBelow",
            {{MODIFY_TIME_STEP, 0.75, false}, {MODIFY_TIME_STEP, kKeep, false}, {GOOD_STEP, kKeep, true}},
            {1.0, 0.75, step_below(0.75)},
            {1.0, 0.75, 0.75}},

        RetryCase{
            "FractionIsNeverReset",
            {{MODIFY_TIME_STEP, 0.75, false}, {MODIFY_TIME_STEP, 0.375, false}, {GOOD_STEP, kKeep, true}},
            {1.0, 0.75, 0.375},
            {1.0, 0.75, 0.375}},
        RetryCase{"RepeatKeepsTheStep",
                  {{REPEAT_TIME_STEP, kKeep, false}, {GOOD_STEP, kKeep, true}},
                  {1.0, 1.0},
                  {1.0, 1.0}},
        RetryCase{"RepeatKeepsAModifiedStep",
                  {{MODIFY_TIME_STEP, 0.75, false}, {REPEAT_TIME_STEP, 0.5, false}, {GOOD_STEP, kKeep, true}},
                  {1.0, 0.75, 0.75},
                  {1.0, 0.75, 0.5}}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.label; });

TEST_F(DriverTest, GoodStepWithoutANewFrontKeepsTheInterface) {
  script = {{GOOD_STEP, kKeep, false}};
  INTERFACE* intfc = front_.interf;
  (void)SV_MakeGridIntfc(&front_);
  const int live = propdriver_live_interfaces();
  INTERFACE* grid = SV_Propagate(&front_);
  EXPECT_EQ(front_.interf, intfc);
  EXPECT_EQ(propdriver_live_interfaces(), live);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(front_.grid_intfc, grid);
  EXPECT_EQ(front_.dt_frac, nullptr);
}

TEST_F(DriverTest, FailedOrEndlessStepsEndTheRun) {
  struct Case {
    ScriptedStep repeated;
    const char* message;
  } cases[] = {
      // 17 advances: the first and sixteen re-advances, the last still asking.
      {{MODIFY_TIME_STEP, 0.75, false}, "advance 17\nERROR: in FrontAdvance\\(\\) modified step 10 times\n"},
      {{REPEAT_TIME_STEP, kKeep, false}, "advance 17\nERROR: in FrontAdvance\\(\\) modified step 10 times\n"},
      {{ERROR_IN_STEP, kKeep, false},
       "advance 1\nERROR in SV_Propagate\\(\\), advance_front\\(\\) failed with status ERROR_IN_STEP\n"},
      {{7, kKeep, false}, "ERROR in SV_Propagate\\(\\), advance_front\\(\\) failed with status UNKNOWN 7\n"},
  };
  for (const Case& c : cases) {
    script = {c.repeated};
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          echo_calls = true;
          SV_Propagate(&front_);
        },
        testing::ExitedWithCode(255), c.message);
  }
}

// A longer step the advance asks for (a failed final exchange) is taken while it ends short of the next
// target; on a step cut to a target, or when it would reach the next one, the retry is shorter instead,
// each time shorter than the step before. From t = 1.25 with dt 0.5 and no output times.
TEST_F(DriverTest, ALongerRetryNeverReachesTheNextTarget) {
  struct Case {
    const char* label;
    double max_time;
    std::vector<ScriptedStep> steps;
    std::vector<double> dts;  // per advance, in units of the first step
  } cases[] = {
      {"CutToTheEnd", 1.75, {{MODIFY_TIME_STEP, 1.25, false}, {GOOD_STEP, kKeep, false}}, {1.0, 0.75}},
      {"CutAndAskedAgain",
       1.75,
       {{MODIFY_TIME_STEP, 1.25, false}, {MODIFY_TIME_STEP, 1.25, false}, {GOOD_STEP, kKeep, false}},
       {1.0, 0.75, 0.5625}},
      {"RoomForIt", 9.0, {{MODIFY_TIME_STEP, 1.25, false}, {GOOD_STEP, kKeep, false}}, {1.0, 1.25}},
      {"LongerAfterShorter",
       9.0,
       {{MODIFY_TIME_STEP, 0.75, false}, {MODIFY_TIME_STEP, 1.25, false}, {GOOD_STEP, kKeep, false}},
       {1.0, 0.75, 1.25}},
      {"EndWithinTheLongerStep",
       1.85,
       {{MODIFY_TIME_STEP, 1.25, false}, {GOOD_STEP, kKeep, false}},
       {1.0, 0.75}},
      {"EndAtTheLongerStepsEnd",
       1.875,
       {{MODIFY_TIME_STEP, 1.25, false}, {GOOD_STEP, kKeep, false}},
       {1.0, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    front_.dt = kDt0;
    front_.max_time = c.max_time;
    front_.max_step = 100;
    front_.print_time_interval = front_.movie_frame_interval = 1e9;
    SV_SetOutputCounter(&front_);
    SV_TimeControlFilter(&front_);
    calls.clear();
    script = c.steps;
    (void)SV_Propagate(&front_);
    ASSERT_EQ(calls.size(), c.dts.size());
    for (size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k].dt, c.dts[k] * kDt0) << "advance " << k;
    EXPECT_EQ(front_.time_limit_reached, NO) << "the step ends short of the end";
  }
}

TEST_F(DriverTest, AdvanceWithRetriesHandsBackTheNewFrontUntaken) {
  script = {{MODIFY_TIME_STEP, 0.75, false}, {GOOD_STEP, kKeep, true}};
  INTERFACE* intfc = front_.interf;
  double frac = 0.0;
  Front* newfront = NULL;
  int wave = 0;
  EXPECT_EQ(FrontAdvance(kDt0, &frac, &front_, &newfront, (POINTER)&wave), GOOD_STEP);
  EXPECT_EQ(frac, 0.75);
  EXPECT_EQ(front_.dt, 0.75 * kDt0);
  EXPECT_EQ(front_.dt_frac, nullptr);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].wave, (POINTER)&wave);
  ASSERT_NE(newfront, nullptr);
  EXPECT_EQ(front_.interf, intfc);
  FrontSwapAndFree(&front_, newfront);
  EXPECT_EQ(max_x(front_.interf), 1.0 + kShift);

  script = {{ERROR_IN_STEP, kKeep, false}};
  EXPECT_EQ(FrontAdvance(kDt0, &frac, &front_, &newfront, NULL), ERROR_IN_STEP);
  EXPECT_EQ(newfront, nullptr);
  EXPECT_EQ(front_.dt_frac, nullptr);
}

TEST_F(DriverTest, PropagateWithoutTakingSeesAGridInterfaceDuringTheStepOnly) {
  script = {{REPEAT_TIME_STEP, kKeep, false}, {GOOD_STEP, kKeep, true}};
  INTERFACE* intfc = front_.interf;
  const int live = propdriver_live_interfaces();
  (void)SV_MakeGridIntfc(&front_);  // a grid interface left from before is replaced, not lost
  Front* newfront = NULL;
  SV_Propagate2(&front_, &newfront);
  EXPECT_EQ(propdriver_live_interfaces(), live + 1) << "only the new front's interface is added";
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].grid_intfc, nullptr);
  EXPECT_EQ(front_.grid_intfc, nullptr);
  EXPECT_EQ(front_.interf, intfc);
  EXPECT_EQ(front_.dt_frac, nullptr);
  ASSERT_NE(newfront, nullptr);
  FrontSwapAndFree(&front_, newfront);
  EXPECT_EQ(propdriver_live_interfaces(), live);

  script = {{ERROR_IN_STEP, kKeep, false}};
  intfc = front_.interf;
  SV_Propagate2(&front_, &newfront);
  EXPECT_EQ(newfront, nullptr);
  EXPECT_EQ(front_.interf, intfc);
  EXPECT_EQ(front_.grid_intfc, nullptr);
  EXPECT_EQ(propdriver_live_interfaces(), live);
}

// A step cut to a target by the filter and then shortened by the advance, or failed, leaves the targets
// it did not reach unflagged and uncounted, through each of the three entry points; the step-count
// limit stays. A step shortened to end a rounding error short of its target lands on it instead, and
// one too short to move the time takes the shortest step that moves it.
struct ShortenedStepCase {
  const char* label;
  void (*step)(Front*);
  double t, print_interval, max_time;
  int max_step;
  double fraction;  // of the step cut to the target; 1: taken whole
  int is_print, limit, print_counter_change;
  int status = GOOD_STEP;  // of the last advance; any other status takes the step back whole
  double taken = 0;        // the part of the cut step taken where it is not `fraction`
};

void PrintTo(const ShortenedStepCase& c, std::ostream* os) {
  *os << c.label;
}

void propagate_taking(Front* front) {
  (void)SV_Propagate(front);
}

void propagate_without_taking(Front* front) {
  Front* newfront = NULL;
  SV_Propagate2(front, &newfront);
}

void advance_with_retries_of_the_fronts_step(Front* front) {
  double dt_frac = 0.0;
  Front* newfront = NULL;
  (void)FrontAdvance(front->dt, &dt_frac, front, &newfront, NULL);
}

// From t = 1000.25, a quarter short by this fraction ends one rounding error of the time (2^-43) short.
const double kShortByRounding = 1.0 - std::ldexp(1.0, -41);
// The least step that moves t = 1000.25, 2^-43, as a part of the quarter cut to the print time.
const double kLeastMovingPart = std::ldexp(1.0, -41);

// From t with dt 0.5, the print time (interval 0.5) or the end 0.25 ahead cuts the step.
const ShortenedStepCase kShortenedStepCases[] = {
    {"PrintTimeNotReached", propagate_taking, 1.25, 0.5, 9.0, 100, 0.5, NO, NO, 0},
    {"EndTimeNotReached", advance_with_retries_of_the_fronts_step, 1.25, 1e9, 1.5, 100, 0.75, NO, NO, 0},
    {"PrintAndEndTimeNotReached", propagate_without_taking, 1.25, 0.5, 1.5, 100, 0.5, NO, NO, 0},
    {"StepCountLimitStays", propagate_taking, 1.25, 0.5, 1.5, 8, 0.5, NO, YES, 0},
    {"TakenWholeKeepsTheTargets", propagate_taking, 1.25, 0.5, 1.5, 100, 1.0, YES, YES, 1},
    {"ShortByARoundingErrorOfTheTimeReaches", advance_with_retries_of_the_fronts_step, 1000.25, 0.5, 9e3, 100,
     kShortByRounding, YES, NO, 1, GOOD_STEP, 1.0},
    {"TooShortToMoveTheTimeMovesItByTheLeastItCan", propagate_taking, 1000.25, 0.5, 9e3, 100, 1e-20, NO, NO,
     0, GOOD_STEP, kLeastMovingPart},
    {"FailedStepReachesNothing", advance_with_retries_of_the_fronts_step, 1.25, 0.5, 1.5, 100, 1.0, NO, NO, 0,
     ERROR_IN_STEP},
    {"UnknownStatusReachesNothing", propagate_without_taking, 1.25, 0.5, 1.5, 100, 1.0, NO, NO, 0, 7},
    {"FailedStepKeepsTheStepCountLimit", propagate_without_taking, 1.25, 0.5, 1.5, 8, 1.0, NO, YES, 0,
     ERROR_IN_STEP},
};

class ShortenedStepTest : public DriverTest, public ::testing::WithParamInterface<ShortenedStepCase> {};

TEST_P(ShortenedStepTest, FlagsAndCountersDescribeTheStepTaken) {
  const ShortenedStepCase& c = GetParam();
  front_.time = c.t;
  front_.print_time_interval = c.print_interval;
  front_.movie_frame_interval = 1e9;
  front_.max_time = c.max_time;
  front_.max_step = c.max_step;
  SV_SetOutputCounter(&front_);
  SV_TimeControlFilter(&front_);
  ASSERT_EQ(front_.dt, 0.25);
  ASSERT_EQ(SV_IsSaveTime(&front_), YES);
  const int print_counter = front_.print_counter - front_.is_print_time;
  if (c.status != GOOD_STEP)
    script = {{c.status, kKeep, false}};
  else if (c.fraction == 1.0)
    script = {{GOOD_STEP, kKeep, false}};
  else
    script = {{MODIFY_TIME_STEP, c.fraction, false}, {GOOD_STEP, kKeep, false}};

  c.step(&front_);

  EXPECT_EQ(front_.dt, 0.25 * (c.taken != 0 ? c.taken : c.fraction));
  EXPECT_EQ(front_.is_print_time, c.is_print);
  EXPECT_EQ(front_.time_limit_reached, c.limit);
  EXPECT_EQ(front_.print_counter, print_counter + c.print_counter_change);
  EXPECT_EQ(front_.is_movie_time, NO);
}

INSTANTIATE_TEST_SUITE_P(Targets, ShortenedStepTest, ::testing::ValuesIn(kShortenedStepCases),
                         [](const ::testing::TestParamInfo<ShortenedStepCase>& info) {
                           return info.param.label;
                         });

}  // namespace
