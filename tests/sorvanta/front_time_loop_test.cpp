// The check case's time loop when the advance answers the first attempt at each step cut to a print,
// movie-frame or end time with a shorter step, a longer one or a failure: saves and frames still come
// at their target times only, each once, time never runs backwards and the loop leaves at the end
// time; a loop whose steps land a rounding error short of their targets takes no sliver of a step, and
// at large times no more steps than exact arithmetic; a largest stable step too short to move the time
// ends the run, while after a step the advance shortened at a large time every step moves the time.
// The good steps are scripted (no motion) or the front's own advance of a translated circle.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "front_run_support.h"

// Boost's big integers trip GCC's uninitialised-value analysis inside their own headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/multiprecision/cpp_int.hpp>
#pragma GCC diagnostic pop

namespace {

using front_test::entries_after_step;

/// The advance the loop runs through and what it answered; reset by every test.
struct CutStepAdvance {
  int (*good_step)(double, double*, Front*, Front**, POINTER) = NULL;  // NULL: a good step moving nothing
  int answer = MODIFY_TIME_STEP;   // on the first attempt at a new target; GOOD_STEP: never interferes
  double fraction = 0.5;           // left in dt_frac with MODIFY_TIME_STEP
  bool every_attempt = false;      // answer the first attempt at every cut step, also at a target again
  double last_target = -HUGE_VAL;  // the target time of the last step answered so
};

CutStepAdvance cut_step;

int cut_step_advance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  const bool cut = front->is_print_time || front->is_movie_time || front->time_limit_reached;
  const double target = front->time + dt;
  if (cut_step.answer != GOOD_STEP && cut && *dt_frac == 1.0 &&
      (cut_step.every_attempt || std::fabs(target - cut_step.last_target) > 1e-12)) {
    cut_step.last_target = target;
    if (cut_step.answer == MODIFY_TIME_STEP) *dt_frac = cut_step.fraction;
    *newfront = NULL;
    return cut_step.answer;
  }
  if (cut_step.good_step != NULL) return cut_step.good_step(dt, dt_frac, front, newfront, wave);
  *newfront = NULL;
  return GOOD_STEP;
}

/// An advance that refuses a step longer than its own stable limit and asks for the part of it that it
/// can take, as the two-dimensional advance lowers `dt_frac` when a loop turns inside out: a step the
/// filter cut to a target may be a rounding error longer than the largest stable step. It may also
/// refuse a cut step longer than a part of its first attempt. It counts the steps it refused and those
/// offered to it again within the same step.
struct LimitingAdvance {
  double limit = HUGE_VAL;
  double part_of_first = 0;  // > 0: refuses a cut step longer than this part of its first attempt
  bool multiplies = false;   // multiplies the fraction by what it can take instead of lowering it to that
  bool copies = false;       // a good step hands back a copy of the front, as a step that moves it does
  double first_attempt = 0;  // of the step under way
  std::vector<double> refused_now;  // the steps refused within the step under way
  int refused = 0, offered_again = 0;
};

LimitingAdvance limiting;

int limiting_advance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER) {
  *newfront = NULL;
  if (*dt_frac == 1.0) {  // a new step: the driver starts every step at fraction 1
    limiting.first_attempt = dt;
    limiting.refused_now.clear();
  }
  if (std::find(limiting.refused_now.begin(), limiting.refused_now.end(), dt) != limiting.refused_now.end())
    ++limiting.offered_again;
  double most = limiting.limit;
  const bool cut = front->is_print_time || front->is_movie_time || front->time_limit_reached;
  if (limiting.part_of_first > 0 && cut)
    most = std::min(most, limiting.part_of_first * limiting.first_attempt);
  if (dt <= most) {
    if (limiting.copies) {
      *newfront = f_copy_front(front);
      (*newfront)->interf = copy_interface(front->interf);
    }
    return GOOD_STEP;
  }
  ++limiting.refused;
  limiting.refused_now.push_back(dt);
  *dt_frac = limiting.multiplies ? *dt_frac * (most / dt) : std::min(*dt_frac, most / dt);
  return MODIFY_TIME_STEP;
}

/// Where the loop saved, took frames and ended.
struct LoopOutputs {
  std::vector<double> saves, frames;
  std::vector<int> save_steps, frame_steps;  // the front's step at each
  std::vector<double> save_dts;              // the next step at each save, as its restart file holds it
  double end_time = 0;
  int steps = 0;
  double shortest_step = HUGE_VAL;       // the least advance of the time over one step
  double shortest_free_step = HUGE_VAL;  // the least over a step that reached no target
  std::string printed;                   // what the loop printed
};

class TimeLoopTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    if (front_.interf != NULL) delete_interface(front_.interf);
    cut_step = CutStepAdvance{};
    limiting = LimitingAdvance{};
    FrontSetUpTest::TearDown();
  }

  /// A circle of radius 0.3 about the centre of [lo, hi]^2 with n x n cells and periodic sides.
  void start_circle(int n, double lo = -1.0, double hi = 1.0) {
    const double c = 0.5 * (lo + hi);
    circle_ = CIRCLE_PARAMS{2, NO, NO, {c, c, 0}, 0.3 * 0.5 * (hi - lo), 0, NULL};
    front_test::start_level_front(&front_, lo, hi, n, {1, 1, 1, 1}, level_circle_func, (POINTER)&circle_);
    SV_ClipIntfcToSubdomain(&front_);
  }

  /// What the loop's `after_step` sees into `out`: the saves, frames and the shortest step.
  std::function<void(int, double)> record_into(LoopOutputs* out) {
    return [this, out](int step, double) {
      if (step > 0) {
        const double advance = front_.time - before_;
        out->shortest_step = std::min(out->shortest_step, advance);
        if (!SV_IsSaveTime(&front_) && !SV_IsMovieFrameTime(&front_))
          out->shortest_free_step = std::min(out->shortest_free_step, advance);
      }
      before_ = front_.time;
      if (step == 0) return;
      if (SV_IsSaveTime(&front_)) {
        out->saves.push_back(front_.time);
        out->save_steps.push_back(front_.step);
        out->save_dts.push_back(front_.dt);
      }
      if (SV_IsMovieFrameTime(&front_)) {
        out->frames.push_back(front_.time);
        out->frame_steps.push_back(front_.step);
      }
    };
  }

  /// Runs the check case's loop until `max_time` through the cut-step advance, which takes its good
  /// steps from the front's own advance, translating the front along x at `speed`, when `own_advance`;
  /// `take_step` takes each step.
  LoopOutputs run(bool own_advance, double max_time, double print_interval, double movie_interval,
                  const std::function<void(Front*)>& take_step = nullptr, double speed = 1.0,
                  int max_steps = 200) {
    if (own_advance) cut_step.good_step = front_.advance_front;
    front_.advance_front = cut_step_advance;
    LoopOutputs out;
    TRANS_PARAMS velocity = {2, {speed, 0.0, 0.0}};
    testing::internal::CaptureStdout();
    out.steps = front_test::run_front_to_time(&front_, translation_vel, fourth_order_point_propagate,
                                              (POINTER)&velocity, max_time, max_steps, record_into(&out),
                                              movie_interval, print_interval, take_step);
    out.printed = testing::internal::GetCapturedStdout();
    out.end_time = front_.time;
    return out;
  }

  /// Runs the check case's loop on a front whose advance moves nothing and whose largest stable step
  /// is `step` (time step factor 1), from the start or, when `restart` > 0, from a restart at that time
  /// with the step number `restart_step` and the next step `restart_dt` (`step` when 0), as a restart
  /// file gives them.
  LoopOutputs run_scripted(double step, double restart, double max_time, double print_interval,
                           double movie_interval, int max_steps, int restart_step = 100,
                           double restart_dt = 0) {
    LoopOutputs out;
    testing::internal::CaptureStdout();
    start_scripted(step, restart, max_time, print_interval, movie_interval, restart_step, restart_dt);
    out.steps = front_test::step_front_to_time_limit(&front_, max_steps, record_into(&out));
    out.printed = testing::internal::GetCapturedStdout();
    out.end_time = front_.time;
    return out;
  }

  /// Starts the front of run_scripted at its first step; its steps go through the cut-step advance,
  /// afresh, when `cut_steps_shortened_`, or through the limiting advance when `steps_limited_`.
  void start_scripted(double step, double restart, double max_time, double print_interval,
                      double movie_interval, int restart_step = 100, double restart_dt = 0) {
    front_test::start_square_front(&front_, 0.0, 1.0, 4, {1, 1, 1, 1});
    scripted_bound = step;
    front_.advance_front = steps_limited_         ? limiting_advance
                           : cut_steps_shortened_ ? cut_step_advance
                                                  : still_advance;
    cut_step.last_target = -HUGE_VAL;
    front_.max_front_time_step = scripted_time_step;
    Time_step_factor(&front_) = 1.0;
    front_.max_step = 1000000;
    front_.max_time = max_time;
    front_.print_time_interval = print_interval;
    front_.movie_frame_interval = movie_interval;
    if (restart > 0) {
      front_.time = restart;
      front_.step = restart_step;
      front_.dt = restart_dt > 0 ? restart_dt : step;
    } else {
      SV_ResetTime(&front_);
      SV_Propagate(&front_);
      SV_SetTimeStep(&front_);
    }
  }

  /// The constant largest stable step of run_scripted, and its hooks: a good step that moves nothing.
  static double scripted_bound;
  static double scripted_time_step(Front*, double*) { return scripted_bound; }
  static int still_advance(double, double*, Front*, Front** newfront, POINTER) {
    *newfront = NULL;
    return GOOD_STEP;
  }

  Front front_ = front_test::zero_front();
  CIRCLE_PARAMS circle_{};
  double before_ = 0;                 // the time before the step record_into looks at
  bool cut_steps_shortened_ = false;  // run_scripted steps through the cut-step advance
  bool steps_limited_ = false;        // run_scripted steps through the limiting advance
};

double TimeLoopTest::scripted_bound = 0;

void expect_times(const std::vector<double>& got, const std::vector<double>& expected, const char* what,
                  double tolerance = 1e-12) {
  ASSERT_EQ(got.size(), expected.size()) << what << ": " << testing::PrintToString(got);
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], tolerance) << what << " " << k;
}

constexpr double kNever = 1e9;  // an output interval whose first target lies beyond every run

struct ShortenedLoopCase {
  const char* label;
  double print_interval, movie_interval, max_time, fraction;
  std::vector<double> saves, frames;  // the end time is both
};

void PrintTo(const ShortenedLoopCase& c, std::ostream* os) {
  *os << c.label;
}

class ShortenedLoopTest : public TimeLoopTest, public ::testing::WithParamInterface<ShortenedLoopCase> {};

TEST_P(ShortenedLoopTest, OutputsComeAtTheirTargetsOnlyAndTheLoopLeavesAtTheEnd) {
  const ShortenedLoopCase& c = GetParam();
  start_circle(16);
  cut_step.fraction = c.fraction;
  const LoopOutputs out = run(false, c.max_time, c.print_interval, c.movie_interval);
  expect_times(out.saves, c.saves, "saves");
  expect_times(out.frames, c.frames, "frames");
  EXPECT_NEAR(out.end_time, c.max_time, 1e-12);
  EXPECT_LT(out.steps, 200);
  EXPECT_GT(out.shortest_step, 0.0) << "time never runs backwards";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ShortenedLoopTest,
    ::testing::Values(
        ShortenedLoopCase{"PrintTime", 0.25, kNever, 0.6, 0.5, {0.25, 0.5, 0.6}, {0.6}},
        ShortenedLoopCase{"MovieTime", kNever, 0.25, 0.6, 0.75, {0.6}, {0.25, 0.5, 0.6}},
        ShortenedLoopCase{"EndTime", kNever, kNever, 0.6, 0.5, {0.6}, {0.6}},
        ShortenedLoopCase{"PrintAndEndTogether", 0.25, kNever, 0.75, 0.5, {0.25, 0.5, 0.75}, {0.75}},
        // The advance asks for a longer step (a failed final exchange) on every cut step.
        ShortenedLoopCase{"LongerAsked",
                          0.01,
                          0.015,
                          0.1237,
                          1.25,
                          {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1, 0.11, 0.12, 0.1237},
                          {0.015, 0.03, 0.045, 0.06, 0.075, 0.09, 0.105, 0.12, 0.1237}},
        ShortenedLoopCase{"LongerAskedWithAMovieTimeWithinTheLongerStep",
                          0.01,
                          0.0105,
                          0.0637,
                          1.25,
                          {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.0637},
                          {0.0105, 0.021, 0.0315, 0.042, 0.0525, 0.063, 0.0637}}),
    [](const ::testing::TestParamInfo<ShortenedLoopCase>& info) { return info.param.label; });

TEST_F(TimeLoopTest, ATranslatedCircleIsSavedAtItsPrintTimesWhenTheAdvanceHalvesTheirSteps) {
  start_circle(64);
  const LoopOutputs out = run(true, 0.0237, 0.01, kNever);
  expect_times(out.saves, {0.01, 0.02, 0.0237}, "saves");
  expect_times(out.frames, {0.0237}, "frames");
  EXPECT_NEAR(out.end_time, 0.0237, 1e-12);
  EXPECT_EQ(i_consistent_interface(front_.interf), YES);
  // The circle moved as far as the time says: the steps booked are the steps taken.
  double sum_x = 0;
  int points = 0;
  for (CURVE** c = front_.interf->curves; c && *c; ++c) {
    if (wave_type((*c)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    for (BOND* b = (*c)->first; b; b = b->next, ++points) sum_x += Coords(b->start)[0];
  }
  ASSERT_GT(points, 0);
  EXPECT_NEAR(sum_x / points, front_.time, 1e-4);
}

TEST_F(TimeLoopTest, ARunRestartedFromItsSaveAtTheEndTimeTakesNoStepPastIt) {
  // A circle rotated about the centre, saved every 0.2 and framed every 0.1 until 3.2; then the run
  // restarted from its last save print, as after a job ended right after it.
  sorvanta_test::TempDir dir;
  start_circle(40);
  CIRCULAR_ROTATION_PARAMS rotation = {2, 0.0, 0.0, 2.0, 0.0};
  std::string last_save;
  const auto save = [&](int step, double) {
    if (step > 0 && SV_IsSaveTime(&front_)) {
      SV_Save(&front_, dir.path().c_str());
      char name[32];
      std::snprintf(name, sizeof(name), "intfc-ts%07d", front_.step);
      last_save = dir.file(name);
    }
  };
  testing::internal::CaptureStdout();
  front_test::run_front_to_time(&front_, circular_rotation_vel, fourth_order_point_propagate,
                                (POINTER)&rotation, 3.2, 1000, save, 0.1, 0.2);
  const std::string first_run = testing::internal::GetCapturedStdout();
  ASSERT_EQ(front_.time, 3.2);
  const int end_step = front_.step;
  delete_interface(front_.interf);
  front_.interf = NULL;

  reset_front_for_tests();
  front_ = front_test::zero_front();
  front_test::restart_square_front(&front_, last_save, -1.0, 1.0, 40);
  ASSERT_EQ(front_.time, 3.2);
  ASSERT_EQ(front_.step, end_step);
  VELO_FUNC_PACK velo = {circular_rotation_vel, fourth_order_point_propagate, (POINTER)&rotation};
  SV_InitVeloFunc(&front_, &velo);
  front_.max_step = 1000;
  front_.max_time = 3.2;
  front_.print_time_interval = 0.2;
  front_.movie_frame_interval = 0.1;
  LoopOutputs out;
  testing::internal::CaptureStdout();
  const int steps = front_test::step_front_to_time_limit(&front_, 10, record_into(&out));
  const std::string restarted = testing::internal::GetCapturedStdout();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(front_.time, 3.2);
  EXPECT_EQ(out.saves, std::vector<double>{3.2}) << "nothing stamped after the end time";
  EXPECT_EQ(out.frames, std::vector<double>{3.2});
  EXPECT_EQ(restarted.find("WARNING"), std::string::npos) << restarted;
}

/// The times k * interval for k = 1, 2, ... up to `end` (within rounding).
std::vector<double> multiples(double interval, double end) {
  std::vector<double> times;
  for (int k = 1; k * interval <= end * (1 + 1e-12); ++k) times.push_back(k * interval);
  return times;
}

TEST_F(TimeLoopTest, ATranslatedCircleTakesOneStepPerTargetWithoutSlivers) {
  // The largest stable step (about 0.023) exceeds every gap between targets, so each step is cut to one.
  start_circle(64);
  cut_step.answer = GOOD_STEP;
  const LoopOutputs out = run(true, 0.2, 0.005, 0.0125);
  expect_times(out.saves, multiples(0.005, 0.2), "saves");
  expect_times(out.frames, multiples(0.0125, 0.2), "frames");
  EXPECT_NEAR(out.end_time, 0.2, 1e-12);
  EXPECT_EQ(out.steps, 48) << "one step per print, movie-frame or end time";
  EXPECT_NEAR(out.shortest_step, 0.0025, 1e-12) << "the least gap between two targets";
}

/// One attempt at the front's step through one of the entries that hand the new front back; whether it
/// succeeded (the front then holds the new interface).
using StepAttempt = bool (*)(Front*);

bool attempt_front_advance(Front* front) {
  double dt_frac = 1.0;
  Front* newfront = NULL;
  if (FrontAdvance(front->dt, &dt_frac, front, &newfront, NULL) != GOOD_STEP) return false;
  if (newfront != NULL) FrontSwapAndFree(front, newfront);
  return true;
}

bool attempt_propagate_without_taking(Front* front) {
  Front* newfront = NULL;
  SV_Propagate2(front, &newfront);
  if (newfront == NULL) return false;
  FrontSwapAndFree(front, newfront);
  return true;
}

class FailedStepLoopTest : public TimeLoopTest, public ::testing::WithParamInterface<StepAttempt> {};

TEST_P(FailedStepLoopTest, ACallerThatRetriesAFailedStepWithHalfOfItSavesAtEveryPrintTime) {
  start_circle(16);
  cut_step.answer = ERROR_IN_STEP;
  const StepAttempt attempt = GetParam();
  const LoopOutputs out = run(true, 0.0637, 0.01, kNever, [attempt](Front* front) {
    for (int failures = 0; !attempt(front); ++failures) {
      if (failures == 4) {
        ADD_FAILURE() << "the step at time " << front->time << " keeps failing";
        return;
      }
      front->dt *= 0.5;
      SV_TimeControlFilter(front);
    }
  });
  expect_times(out.saves, {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.0637}, "saves");
  expect_times(out.frames, {0.0637}, "frames");
  EXPECT_NEAR(out.end_time, 0.0637, 1e-12);
  EXPECT_GT(out.shortest_step, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Entries, FailedStepLoopTest,
                         ::testing::Values(attempt_front_advance, attempt_propagate_without_taking),
                         [](const ::testing::TestParamInfo<StepAttempt>& info) {
                           return info.param == attempt_front_advance ? "FrontAdvance" : "SV_Propagate2";
                         });

// The filter at the edges the loop meets: a target a rounding error, or a negligible part of the step,
// beyond the step's end is reached by that step, and a target at or behind the time never yields a step
// that is not positive.
TEST(TimeFilterTest, ReachesTargetsWithinRoundingAndNeverStepsBack) {
  const double short_of_print =
      std::nextafter(0.0175, 0.0);                          // the step to 0.02 is 0.0025 and a rounding error
  const double big_end = std::nextafter(1000.5, HUGE_VAL);  // one rounding error of the time past 1000.5
  const double drifted = 2.9999999999999787;                // 300 steps of 0.01 summed from 0
  struct Case {
    const char* label;
    double t, dt, print_interval, max_time;
    int print_counter;
    // expected
    double new_dt;
    int is_print, limit, new_print_counter;
    bool warned;  // a target the time has passed is taken with this step, late, and said so
  } cases[] = {
      {"PrintTimeOneRoundingErrorBeyondTheStep", short_of_print, 0.0025, 0.005, 0.2, 4, 0.0025, YES, NO, 5,
       false},
      // The step takes both and lands on the end.
      {"EndOneRoundingErrorBeyondAPrintTime", 1000.0, 1.0, 0.5, big_end, 2001, big_end - 1000.0, YES, YES,
       2002, false},
      {"PrintTimeBehindTheTime", 0.03, 0.005, 0.02, 1.0, 1, 0.005, YES, NO, 2, true},
      // A sum of equal steps drifted a rounding error of 2e-14 short of the print time the next step
      // ends at: the step lands on it instead of leaving a sliver.
      {"PrintTimeADriftedSumFallsShortOf", drifted, 0.01, 1.0, 8.0, 3, 3.0 - drifted, YES, NO, 4, false},
      // Three print times behind: the counter moves on to the first ahead, which cuts the step.
      {"PrintTimesBehindAStepLongerThanTheInterval", 0.0305, 0.045, 0.01, 1.0, 1, 0.0095, YES, NO, 5, true},
      // An end time at the time, or a rounding error ahead of it, is reached without a step past it; one
      // behind the time is too, and said so.
      {"EndAtTheTime", 0.5, 0.1, kNever, 0.5, 1, 0.0, NO, YES, 1, false},
      {"EndOneRoundingErrorAhead", std::nextafter(0.9, 0.0), 0.1, kNever, 0.9, 1,
       0.9 - std::nextafter(0.9, 0.0), NO, YES, 1, false},
      {"EndBehindTheTime", 3.25, 0.05, 0.2, 3.2, 17, 0.0, NO, YES, 17, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Front front = front_test::zero_front();
    front.time = c.t;
    front.dt = c.dt;
    front.print_time_interval = c.print_interval;
    front.movie_frame_interval = kNever;
    front.movie_frame_counter = 1;
    front.max_time = c.max_time;
    front.max_step = 100;
    front.print_counter = c.print_counter;
    testing::internal::CaptureStdout();
    SV_TimeControlFilter(&front);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(front.dt, c.new_dt, 1e-15);
    EXPECT_EQ(front.is_print_time, c.is_print);
    EXPECT_EQ(front.time_limit_reached, c.limit);
    EXPECT_EQ(front.print_counter, c.new_print_counter);
    EXPECT_EQ(out.find("WARNING in SV_TimeControlFilter()") != std::string::npos, c.warned) << out;
  }
}

// Print times too many to count in an int (3e9 of them before the time) end with a warning, and the
// filter never takes a step back to one of them.
TEST(TimeFilterTest, TargetsTooManyToCountEndWithAWarning) {
  Front front = front_test::zero_front();
  front.time = 3e9;
  front.dt = 1.0;
  front.print_time_interval = 1.0;
  front.movie_frame_interval = kNever;
  front.max_time = 3e9 + 10;
  front.max_step = 100;
  testing::internal::CaptureStdout();
  SV_SetOutputCounter(&front);
  SV_TimeControlFilter(&front);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(
      out,
      "WARNING in SV_SetOutputCounter(), print times of interval 1 are too many to count at time 3e+09, no "
      "more are taken\n");
  EXPECT_EQ(front.dt, 1.0);
  EXPECT_EQ(front.is_print_time, NO);
}

/// The targets k * interval after `start` (by more than rounding) up to `end`, and `end` itself.
std::vector<double> targets_after(double start, double interval, double end) {
  std::vector<double> times;
  for (int k = (int)(start / interval); k * interval <= end * (1 + 1e-12); ++k)
    if (k * interval > start + 1e-9 * interval) times.push_back(k * interval);
  if (times.empty() || times.back() < end * (1 - 1e-12)) times.push_back(end);
  return times;
}

// Runs of equal steps from the start and from a restart at a print time (or a rounding error below
// one): every save and frame comes once, at its time, the loop ends at the end time, and it takes the
// steps that exact arithmetic takes, none of them a sliver.
struct ScheduleCase {
  const char* label;
  double step;    // scripted: the largest stable step; 0: a real run
  double speed;   // real: a circle translated along x at this speed by the front's own advance
  double lo, hi;  // real: the square, with `cells` cells each way
  int cells;
  double restart;  // scripted: the time a restart run starts at (0: from the start)
  double print_interval, movie_interval, max_time;
  int exact_steps;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) {
  *os << c.label;
}

class ScheduleTest : public TimeLoopTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(ScheduleTest, SavesEveryTargetOnceAtItsTimeInTheStepsOfExactArithmetic) {
  const ScheduleCase& c = GetParam();
  LoopOutputs out;
  if (c.step > 0) {
    out = run_scripted(c.step, c.restart, c.max_time, c.print_interval, c.movie_interval, 2 * c.exact_steps);
  } else {
    start_circle(c.cells, c.lo, c.hi);
    cut_step.answer = GOOD_STEP;
    out = run(true, c.max_time, c.print_interval, c.movie_interval, nullptr, c.speed, 2 * c.exact_steps);
  }
  expect_times(out.saves, targets_after(c.restart, c.print_interval, c.max_time), "saves");
  expect_times(out.frames, targets_after(c.restart, c.movie_interval, c.max_time), "frames");
  EXPECT_EQ(out.end_time, c.max_time);
  EXPECT_EQ(out.steps, c.exact_steps);
  EXPECT_GE(out.shortest_step, 1e-12 * c.max_time);
  EXPECT_EQ(out.printed.find("WARNING"), std::string::npos) << out.printed;
}

INSTANTIATE_TEST_SUITE_P(
    EqualSteps, ScheduleTest,
    ::testing::Values(
        // A frame 30 steps of 0.07 in, at 4.2: the step's rounded end lies on the target.
        ScheduleCase{"RealFramesEvery30Steps", 0, 1.0 / 7, 0, 1, 75, 0, 14, 2.1, 112, 1600},
        ScheduleCase{"ScriptedPrintsEvery32Steps", 0.0066, 0, 0, 0, 0, 0, 0.2112, kNever, 11.4048, 1728},
        ScheduleCase{"ScriptedPrintsEvery100Steps", 0.164, 0, 0, 0, 0, 0, 16.4, kNever, 2542, 15500},
        // 100 steps of 0.01 sum to a rounding error short of each print time.
        ScheduleCase{"RealPrintsEvery100Steps", 0, 1.0, 0, 1, 75, 0, 1, kNever, 8, 800},
        ScheduleCase{"RealCheckCaseSquare", 0, 1.0, -1, 1, 64, 0, 0.0146, 0.07, 0.85908, 115},
        ScheduleCase{"RestartAtAPrintTime", 0.0234375, 0, 0, 0, 0, 2.05, 0.01, kNever, 2.25, 20},
        // No double step sums with 180.604 to 450.3: the step landed on the end time stopped a rounding
        // error short of it, and the run ended there.
        ScheduleCase{"RestartWhereNoStepSumsToTheEndTime", 300, 0, 0, 0, 0, 180.604, kNever, kNever, 450.3,
                     1},
        ScheduleCase{"RestartARoundingErrorBelowAPrintTime", 0.045, 0, 0, 0, 0, 99.99999999999991, 0.01,
                     kNever, 100.2, 20},
        ScheduleCase{"RestartAtAPrintTimeOfAnIntervalLongerThanTheStep", 0.0234375, 0, 0, 0, 0, 2.05, 0.05,
                     kNever, 2.25, 13},
        // Long runs at large times: 10,000 steps of 1e-4 near 1000 drift 2.5e-10 from the print time,
        // 50 steps of 1e-5 near 6210 drift 2e-11 from each one.
        ScheduleCase{"RestartNearATimeOf1000", 1e-4, 0, 0, 0, 0, 999, 1, kNever, 1000, 10000},
        ScheduleCase{"RestartNearATimeOf6210", 1e-5, 0, 0, 0, 0, 6209.9985, 0.0005, kNever, 6210, 150}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return info.param.label; });

// A run restarted from any of its save prints (the time, step and next step its restart file holds)
// saves and takes frames where the run without the restart does after that save, each once, and ends
// at the same step. The targets of the rows lie a little more than a millionth of the step apart, so
// the run takes them in steps of their own.
struct RestartCase {
  const char* label;
  double step, print_interval, movie_interval, max_time;
  double restart;  // the save the frame after it was lost at
};

void PrintTo(const RestartCase& c, std::ostream* os) {
  *os << c.label;
}

class RestartRunTest : public TimeLoopTest {
 protected:
  /// Runs the scripted loop from `restart` (0: from the start) and from each of its saves, as a restart
  /// from the save's restart file: each restarted run saves and takes frames where the whole run does
  /// after that save, and ends at the same step. Returns the whole run.
  LoopOutputs expect_restarts_go_on_as_the_run(double step, double restart, double max_time,
                                               double print_interval, double movie_interval) {
    const int max_steps = 100000;
    const LoopOutputs whole =
        run_scripted(step, restart, max_time, print_interval, movie_interval, max_steps);
    EXPECT_EQ(whole.end_time, max_time);
    const int end_step = front_.step;
    delete_interface(front_.interf);
    front_.interf = NULL;
    for (size_t k = 0; k < whole.saves.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "restart at " << whole.saves[k] << ", step " << whole.save_steps[k]);
      reset_front_for_tests();
      front_ = front_test::zero_front();
      const LoopOutputs restarted =
          run_scripted(step, whole.saves[k], max_time, print_interval, movie_interval, max_steps,
                       whole.save_steps[k], whole.save_dts[k]);
      EXPECT_EQ(restarted.end_time, max_time);
      if (whole.saves[k] == max_time) {
        // At the end time: one step of zero length, which saves and takes a frame at the end again.
        EXPECT_EQ(restarted.saves, std::vector<double>{max_time});
        EXPECT_EQ(restarted.frames, std::vector<double>{max_time});
        EXPECT_EQ(front_.step, end_step + 1);
      } else {
        EXPECT_EQ(restarted.saves, entries_after_step(whole.saves, whole.save_steps, whole.save_steps[k]));
        EXPECT_EQ(restarted.frames, entries_after_step(whole.frames, whole.frame_steps, whole.save_steps[k]));
        EXPECT_EQ(front_.step, end_step);
      }
      delete_interface(front_.interf);
      front_.interf = NULL;
    }
    return whole;
  }

  /// expect_restarts_go_on_as_the_run on `schedules` random schedules at large times drawn from `seed`,
  /// each through the advance that shortens the first attempt at each cut step to a random fraction when
  /// `shortened`, or through the limiting advance, whose limit is the largest stable step, when `limited`.
  void expect_random_restarts_go_on_as_the_run(unsigned seed, int schedules, bool shortened,
                                               bool limited = false);
};

class RestartTest : public RestartRunTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, ARestartAtASaveSavesWhatTheRunWithoutItSavesAfterIt) {
  const RestartCase& c = GetParam();
  const LoopOutputs whole =
      expect_restarts_go_on_as_the_run(c.step, 0, c.max_time, c.print_interval, c.movie_interval);
  EXPECT_TRUE(std::any_of(whole.saves.begin(), whole.saves.end(),
                          [&](double t) { return std::fabs(t - c.restart) <= 1e-12 * c.restart; }))
      << "the run saves at " << c.restart;
}

INSTANTIATE_TEST_SUITE_P(NearTargets, RestartTest,
                         ::testing::Values(
                             // Print 0.9999999, then the frame at 1.
                             RestartCase{"FrameAfterAPrintTime", 0.01, 0.3333333, 1, 3, 0.9999999},
                             RestartCase{"FrameAfterAPrintTimeOfLongSteps", 38.2, 59.3, 177.9000135204,
                                         1358.05, 711.5999999999999},
                             RestartCase{"FrameAfterAPrintTimeOfShortSteps", 0.001, 0.05999999874, 0.01,
                                         0.264372, 0.17999999621999999}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.label; });

// A largest stable step below half a rounding error of the time cannot move it: the loop took steps
// of length 0 until its step limit, and a step long enough to move the time would be longer than the
// largest stable step allows. The run ends with an error that names the time and the step, before any
// step.
struct UnmovableStepCase {
  const char* label;
  double restart, max_time, step;
  bool caller_held;  // FrontOutputTimeControl on the started front instead of the loop
  const char* error;
};

void PrintTo(const UnmovableStepCase& c, std::ostream* os) {
  *os << c.label;
}

class UnmovableStepTest : public TimeLoopTest, public ::testing::WithParamInterface<UnmovableStepCase> {};

TEST_P(UnmovableStepTest, EndsTheRunWithAnErrorNamingTheTimeAndTheStep) {
  const UnmovableStepCase& c = GetParam();
  const auto run = [this, &c] {
    start_scripted(c.step, c.restart, c.max_time, kNever, kNever);
    if (!c.caller_held) {
      front_test::step_front_to_time_limit(&front_, 1000, [](int, double) {});
      return;
    }
    int movie = NO, print = NO, limit = NO, movie_counter = 2, print_counter = 2;
    (void)FrontOutputTimeControl(&front_, &movie, &print, &limit, &movie_counter, &print_counter);
  };
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        run();
      },
      testing::ExitedWithCode(255), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    LargeTimes, UnmovableStepTest,
    ::testing::Values(
        UnmovableStepCase{"EndAMillionthAhead", 1e9, 1e9 + 1e-6, 1e-8, false,
                          "ERROR in SV_TimeControlFilter\\(\\), time step 1e-08 is too short to move time "
                          "1000000000\n"},
        // Landing on the end would be a step of 2.4e-7.
        UnmovableStepCase{"EndARoundingErrorAhead", 1e9, 1000000000.0000002, 1e-8, false,
                          "ERROR in SV_TimeControlFilter\\(\\), time step 1e-08 is too short to move time "
                          "1000000000\n"},
        UnmovableStepCase{"CallerHeldForm", 999999999.9, 1e9, 1e-8, true,
                          "ERROR in FrontOutputTimeControl\\(\\), time step 1e-08 is too short to move time "
                          "999999999.9\n"}),
    [](const ::testing::TestParamInfo<UnmovableStepCase>& info) { return info.param.label; });

// At a large time, a step cut to a print or end time and shortened by the advance on its first attempt
// (to a thousandth of it, or less) was followed by twice that step, too short to move the time where
// the largest stable step still moves it: the run ended with "too short to move time", where the loop
// before took steps of length zero. Every cut step's first attempt shortened so made those steps of
// length zero for ever; shortened by the least factor, a step ended a rounding error short of its
// target and counted as reaching it: the save was stamped early and the run ended before its end time.
// Every step now moves the time, each save comes at its print time and the run ends at its end time; a
// restart at any save goes on as the run without it.
struct ShortenedCutStepCase {
  const char* label;
  double step, restart, print_interval, max_time, fraction;
  bool every_attempt;  // every cut step's first attempt is shortened, not only the first at each target
};

void PrintTo(const ShortenedCutStepCase& c, std::ostream* os) {
  *os << c.label;
}

/// The scripted loop through the cut-step advance with the `fraction` and `every_attempt` of the row.
template <class Row>
class CutStepsShortenedTest : public RestartRunTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    RestartRunTest::SetUp();
    cut_steps_shortened_ = true;
    cut_step.fraction = this->GetParam().fraction;
    cut_step.every_attempt = this->GetParam().every_attempt;
  }
};

class ShortenedCutStepTest : public CutStepsShortenedTest<ShortenedCutStepCase> {};

TEST_P(ShortenedCutStepTest, SavesAtEveryPrintTimeAndEndsAtTheEndTimeWithEveryStepMovingTheTime) {
  const ShortenedCutStepCase& c = GetParam();
  const LoopOutputs out = run_scripted(c.step, c.restart, c.max_time, c.print_interval, kNever, 100000);
  EXPECT_EQ(out.saves, targets_after(c.restart, c.print_interval, c.max_time));
  EXPECT_EQ(out.end_time, c.max_time);
  EXPECT_GT(out.shortest_step, 0.0) << "a step of length zero";
  EXPECT_EQ(out.printed.find("WARNING"), std::string::npos) << out.printed;
}

TEST_P(ShortenedCutStepTest, ARestartAtASaveGoesOnAsTheRunWithoutIt) {
  const ShortenedCutStepCase& c = GetParam();
  (void)expect_restarts_go_on_as_the_run(c.step, c.restart, c.max_time, c.print_interval, kNever);
}

INSTANTIATE_TEST_SUITE_P(
    LargeTimes, ShortenedCutStepTest,
    ::testing::Values(
        ShortenedCutStepCase{"FirstAttemptsAt1e6", 1e-6, 1e6, 0.0007, 1000000.003, 1e-3, false},
        ShortenedCutStepCase{"FirstAttemptsAt1e9", 1e-4, 1e9, 0.7, 1000000003, 1e-3, false},
        ShortenedCutStepCase{"FirstAttemptsAt100ToABillionth", 1e-6, 100, 0.0007, 100.003, 1e-9, false},
        ShortenedCutStepCase{"EveryAttemptAt1e6", 1e-6, 1e6, 0.0007, 1000000.003, 1e-3, true},
        ShortenedCutStepCase{"EveryAttemptByTheLeastFactorFromTheStart", 0.01, 0, 0.07, 0.3, 0.75, true}),
    [](const ::testing::TestParamInfo<ShortenedCutStepCase>& info) { return info.param.label; });

/// Each time of `got` within two rounding errors of the time of `expected` with its index.
void expect_within_two_ulps(const std::vector<double>& got, const std::vector<double>& expected,
                            const char* what) {
  ASSERT_EQ(got.size(), expected.size()) << what << ": " << testing::PrintToString(got);
  for (size_t k = 0; k < got.size(); ++k) {
    const double ulp = std::nextafter(std::fabs(expected[k]), HUGE_VAL) - std::fabs(expected[k]);
    EXPECT_LE(std::fabs(got[k] - expected[k]), 2 * ulp) << what << " " << k << ": " << got[k];
  }
}

// An end time a rounding error after a print time (7 x 0.35 is 2.4499999999999997, the end 2.45): the
// filter lands a step that reaches the print time on the end time and takes both. A step the advance
// shortened, taken as landing on the print time, left the end's flag raised: the run stopped a rounding
// error short of its end time, its last save stamped with the print time. So too a shortened step that
// stopped short of a target by exactly the rounding of the target: its flag was kept, but the step was
// not landed on it, the slack at the step's end being a hair less. The run now ends at its end time,
// saves and frames come at their targets, and a restart at any save goes on as the run without it.
struct EndAfterATargetCase {
  const char* label;
  double step, restart, print_interval, movie_interval, max_time, fraction;
  bool every_attempt;
};

void PrintTo(const EndAfterATargetCase& c, std::ostream* os) {
  *os << c.label;
}

class EndAfterATargetTest : public CutStepsShortenedTest<EndAfterATargetCase> {};

TEST_P(EndAfterATargetTest, EndsAtTheEndTimeWithItsLastSave) {
  const EndAfterATargetCase& c = GetParam();
  const LoopOutputs out =
      run_scripted(c.step, c.restart, c.max_time, c.print_interval, c.movie_interval, 100000);
  EXPECT_EQ(out.end_time, c.max_time);
  ASSERT_FALSE(out.saves.empty());
  EXPECT_EQ(out.saves.back(), c.max_time);
  expect_within_two_ulps(out.saves, targets_after(c.restart, c.print_interval, c.max_time), "saves");
  expect_within_two_ulps(out.frames, targets_after(c.restart, c.movie_interval, c.max_time), "frames");
  EXPECT_GT(out.shortest_step, 0.0) << "a step of length zero";
  EXPECT_EQ(out.printed.find("WARNING"), std::string::npos) << out.printed;
}

TEST_P(EndAfterATargetTest, ARestartAtASaveGoesOnAsTheRunWithoutIt) {
  const EndAfterATargetCase& c = GetParam();
  (void)expect_restarts_go_on_as_the_run(c.step, c.restart, c.max_time, c.print_interval, c.movie_interval);
}

INSTANTIATE_TEST_SUITE_P(
    RoundingErrorApart, EndAfterATargetTest,
    ::testing::Values(
        EndAfterATargetCase{"EveryCutStepHalved", 0.0006, 0, 0.35, 0.05, 2.45, 0.5, true},
        // 20 x 6.3 = 126, 21 x 6.3 = 132.29999999999998
        EndAfterATargetCase{"EveryCutStepHalvedAt132", 0.01, 126, 6.3, 0.5, 132.3, 0.5, true},
        // 33 x 58.8 = 1940.3999999999999
        EndAfterATargetCase{"EveryCutStepQuarteredAt1940", 0.3, 1900, 58.8, 1, 1940.4, 0.25, true},
        // 24 x 839.3 = 20143.199999999997
        EndAfterATargetCase{"EveryCutStepHalvedAt20143", 0.7, 20000, 839.3, 13, 20143.2, 0.5, true},
        // Steps to a target shrinking tenfold until one stops short of it by 4 x 2^-52
        // of it, 7 rounding errors of 3.5 and of 8: the flag was kept, the step not
        // landed.
        EndAfterATargetCase{"EveryCutStepToNineTenthsEndingAt3_5", 0.00117, 0, 0.35, kNever, 3.5, 0.9, true},
        EndAfterATargetCase{"EveryCutStepToATenthWithFramesAt8And12", 0.02, 0, 0.9230769, 2, 12, 0.1, true}),
    [](const ::testing::TestParamInfo<EndAfterATargetCase>& info) { return info.param.label; });

/// A time of exact arithmetic: a rational.
using ExactTime = boost::multiprecision::cpp_rational;

/// The exact value of the decimal number `text` (not negative, as "2427.54005506" or "7e-5").
ExactTime exact_decimal(const std::string& text) {
  boost::multiprecision::cpp_int digits = 0;
  int exponent = 0;
  bool fraction = false;
  size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      fraction = true;
      continue;
    }
    digits = digits * 10 + (text[i] - '0');
    if (fraction) --exponent;
  }
  if (i < text.size()) exponent += std::atoi(text.c_str() + i + 1);
  ExactTime value(digits);
  for (; exponent > 0; --exponent) value *= 10;
  for (; exponent < 0; ++exponent) value /= 10;
  return value;
}

/// A schedule of the scripted loop in decimal numbers, as a user writes them: the largest stable step,
/// the time a restart starts at, the print and movie-frame intervals and the end time.
struct DecimalSchedule {
  std::string step, restart, print_interval, movie_interval, max_time;
};

void PrintTo(const DecimalSchedule& s, std::ostream* os) {
  *os << "restart " << s.restart << ", step " << s.step << ", print " << s.print_interval << ", movie "
      << s.movie_interval << ", end " << s.max_time;
}

/// What the loop does in exact arithmetic.
struct ExactLoopRun {
  int steps = 0;
  double shortest_free_step = HUGE_VAL;  // the least step that reaches no target
  std::vector<double> saves, frames;     // the times of the saves and frames, rounded to doubles
  // How far the rounding of a time at the end time, carried by the steps doubled from cuts and by the
  // cuts after them, could move the time, as a part of the step: a first-order estimate, which leaves
  // out a doubled step that rounding keeps below the bound where exact arithmetic's reaches it.
  double conditioning = 0;
};

/// The check case's loop on `s` in exact arithmetic, restarted at its time: each step doubles the
/// last while twice it stays below the largest stable step, and a step that reaches the nearest print,
/// movie-frame or end time is cut to end exactly on it and takes every target at that time.
ExactLoopRun exact_loop_run(const DecimalSchedule& s) {
  const ExactTime bound = exact_decimal(s.step), end = exact_decimal(s.max_time);
  const ExactTime intervals[] = {exact_decimal(s.print_interval), exact_decimal(s.movie_interval)};
  ExactTime t = exact_decimal(s.restart), dt = bound, next[2];
  for (int i = 0; i < 2; ++i) {
    const ExactTime q = t / intervals[i];
    next[i] = (ExactTime(numerator(q) / denominator(q)) + 1) * intervals[i];  // the first after t
  }
  ExactLoopRun run;
  bool cut = false, limit = false, takes[2] = {false, false};
  // How many rounding errors of the time the time and the step could be off by: a cut takes the
  // error of the time and that of its target, a step adds its own, a doubled step doubles its error.
  double time_error = 1, step_error = 0, most_error = 1;
  const auto filter = [&] {
    const ExactTime nearest = std::min({next[0], next[1], end});
    cut = nearest - t <= dt;
    if (!cut) return;
    dt = nearest - t;
    step_error = time_error + 1;
    for (int i = 0; i < 2; ++i) {
      takes[i] = next[i] == nearest;
      if (takes[i]) next[i] += intervals[i];
    }
    limit = end == nearest;
  };
  for (filter();;) {
    ++run.steps;
    t += dt;
    if (!cut) run.shortest_free_step = std::min(run.shortest_free_step, static_cast<double>(dt));
    if (cut && (takes[0] || limit)) run.saves.push_back(static_cast<double>(t));
    if (cut && (takes[1] || limit)) run.frames.push_back(static_cast<double>(t));
    time_error = cut ? 1 : time_error + step_error + 0.5;
    most_error = std::max(most_error, time_error);
    if (2 * dt < bound) {
      dt *= 2;
      step_error *= 2;
    } else {
      dt = bound;
      step_error = 0;
    }
    if (limit) break;
    filter();
  }
  const double e = static_cast<double>(end);
  run.conditioning = most_error * (std::nextafter(e, HUGE_VAL) - e) / static_cast<double>(bound);
  return run;
}

double decimal_value(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

class ExactScheduleTest : public TimeLoopTest {
 protected:
  /// The scripted loop on `s`, which ends at its end time without a warning.
  LoopOutputs run_decimal(const DecimalSchedule& s, int max_steps) {
    reset_front_for_tests();
    front_ = front_test::zero_front();
    const LoopOutputs out =
        run_scripted(decimal_value(s.step), decimal_value(s.restart), decimal_value(s.max_time),
                     decimal_value(s.print_interval), decimal_value(s.movie_interval), max_steps);
    delete_interface(front_.interf);
    front_.interf = NULL;
    EXPECT_EQ(out.end_time, decimal_value(s.max_time));
    EXPECT_EQ(out.printed.find("WARNING"), std::string::npos) << out.printed;
    return out;
  }

  /// No step that reaches no target shorter than 1e-12 of the end time, unless exact arithmetic takes
  /// one too (then not shorter than half of its shortest).
  static void expect_no_sliver(const ExactLoopRun& exact, const LoopOutputs& got, double max_time) {
    EXPECT_GE(got.shortest_free_step, std::min(1e-12 * max_time, 0.5 * exact.shortest_free_step));
  }

  /// At most a hundredth more steps than exact arithmetic.
  static void expect_steps_of(const ExactLoopRun& exact, const LoopOutputs& got) {
    EXPECT_LE(got.steps, 1.01 * exact.steps) << "exact arithmetic takes " << exact.steps;
  }

  /// Saves and frames where exact arithmetic takes them, each once, to a few rounding errors of the end
  /// time.
  static void expect_outputs_of(const ExactLoopRun& exact, const LoopOutputs& got, double max_time) {
    const double rounding = 4 * DBL_EPSILON * max_time;
    expect_times(got.saves, exact.saves, "saves", rounding);
    expect_times(got.frames, exact.frames, "frames", rounding);
  }
};

struct ExactScheduleRow {
  DecimalSchedule schedule;
  int exact_steps;
};

void PrintTo(const ExactScheduleRow& row, std::ostream* os) {
  PrintTo(row.schedule, os);
}

class ExactScheduleRowTest : public ExactScheduleTest,
                             public ::testing::WithParamInterface<ExactScheduleRow> {};

// Long runs restarted at large times, where a sum of steps doubling from a cut once carried the
// rounding error of the cut past its target: a sliver of a step followed, then a run of doubling steps
// (660, 325 and 104 steps).
TEST_P(ExactScheduleRowTest, TakesTheStepsOfExactArithmeticWithoutASliver) {
  const DecimalSchedule& s = GetParam().schedule;
  const ExactLoopRun exact = exact_loop_run(s);
  EXPECT_EQ(exact.steps, GetParam().exact_steps);
  const LoopOutputs out = run_decimal(s, 2 * exact.steps);
  const double restart = decimal_value(s.restart), end = decimal_value(s.max_time);
  expect_steps_of(exact, out);
  EXPECT_GE(out.shortest_free_step, 1e-12 * end);
  expect_times(out.saves, targets_after(restart, decimal_value(s.print_interval), end), "saves");
  expect_times(out.frames, targets_after(restart, decimal_value(s.movie_interval), end), "frames");
}

INSTANTIATE_TEST_SUITE_P(
    LargeTimes, ExactScheduleRowTest,
    ::testing::Values(ExactScheduleRow{{"2e-5", "2427.54005506", "0.000221", "0.002", "2427.55111506"}, 647},
                      ExactScheduleRow{{"0.01", "95389200", "0.63071", "0.0626", "95389202.74"}, 316},
                      ExactScheduleRow{
                          {"7e-5", "7520.316542757816", "0.00037193", "0.000055591", "7520.318922757816"},
                          97}),
    [](const ::testing::TestParamInfo<ExactScheduleRow>& info) {
      std::string name = "At" + info.param.schedule.restart;
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

/// `digits` decimal digits, the first not 0, drawn by `rng`.
long long random_digits(std::mt19937_64& rng, int digits) {
  long long low = 1;
  for (int i = 1; i < digits; ++i) low *= 10;
  return std::uniform_int_distribution<long long>(low, 10 * low - 1)(rng);
}

/// A random schedule at a large time (10^2 to 10^10, 10^6 to 10^11 largest stable steps), written as
/// a user writes one: a step of one significant digit, print and movie-frame intervals of 3 to 6 at
/// 0.5 to 50 and 0.1 to 20 steps, a restart time of up to 16 digits and an end time 20 to 500 steps
/// after it. Every interval's targets up to the end time fit an int counter.
DecimalSchedule random_large_time_schedule(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  const int time_exponent = std::uniform_int_distribution<int>(2, 9)(rng);
  const int step_exponent = (int)std::floor(time_exponent - 6 - 5 * u(rng));
  const int restart_exponent =
      std::uniform_int_distribution<int>(std::max(step_exponent - 3, time_exponent - 15), time_exponent)(rng);
  const int unit = std::min(step_exponent, restart_exponent);  // of the restart and end times
  long long step_digit = random_digits(rng, 1),
            restart = random_digits(rng, time_exponent - restart_exponent + 1);
  for (int i = unit; i < restart_exponent; ++i) restart *= 10;
  long long step_units = step_digit;
  for (int i = unit; i < step_exponent; ++i) step_units *= 10;
  const long long end = restart + std::uniform_int_distribution<long long>(20, 500)(rng) * step_units;
  const auto text = [](long long digits, int exponent) {
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%llde%d", digits, exponent);
    return std::string(buffer);
  };
  const double step = step_digit * std::pow(10.0, step_exponent);
  const auto interval = [&](double least, double most) {
    const double length = step * (least + (most - least) * u(rng));
    const int digits = std::uniform_int_distribution<int>(3, 6)(rng);
    const int exponent = (int)std::floor(std::log10(length)) - digits + 1;
    return text(std::max(1LL, std::llround(length / std::pow(10.0, exponent))), exponent);
  };
  DecimalSchedule s{text(step_digit, step_exponent), text(restart, unit), interval(0.5, 50),
                    interval(0.1, 20), text(end, unit)};
  const double end_time = decimal_value(s.max_time);
  for (const std::string* i : {&s.print_interval, &s.movie_interval})
    if (end_time / decimal_value(*i) >= 2e9) return random_large_time_schedule(rng);
  return s;
}

// Every schedule saves and takes frames where exact arithmetic does, ends at its end time and takes no
// sliver. Exact arithmetic's number of steps hangs on digits that a double time cannot hold where the
// rounding of the time, carried through its chains of cuts and doubling steps, could move it by a
// hundredth of the step: no loop in double arithmetic can be held to that number there.
TEST_F(ExactScheduleTest, RandomSchedulesAtLargeTimesTakeTheStepsOfExactArithmeticWithoutASliver) {
  std::mt19937_64 rng(2024);
  const int schedules = 300;
  int compared = 0;
  for (int k = 0; k < schedules; ++k) {
    const DecimalSchedule s = random_large_time_schedule(rng);
    SCOPED_TRACE(testing::PrintToString(s));
    const ExactLoopRun exact = exact_loop_run(s);
    const LoopOutputs out = run_decimal(s, 4 * exact.steps + 100);
    const double end = decimal_value(s.max_time);
    expect_outputs_of(exact, out, end);
    expect_no_sliver(exact, out, end);
    if (exact.conditioning >= 1e-2) continue;
    expect_steps_of(exact, out);
    ++compared;
  }
  EXPECT_GE(compared, 2 * schedules / 3);
}

/// A fraction 10^-1 to 10^-9, drawn by `rng`, to which the advance shortens the first attempt at a cut
/// step.
double random_shortening(std::mt19937_64& rng) {
  return std::pow(10.0, -std::uniform_int_distribution<int>(1, 9)(rng));
}

// With the first attempt at each step cut to a target shortened by the advance, every schedule still
// saves and takes frames where exact arithmetic does, ends at its end time and takes no step of length
// zero.
TEST_F(ExactScheduleTest, RandomSchedulesAtLargeTimesWithShortenedCutStepsSaveWhereExactArithmeticSaves) {
  std::mt19937_64 rng(2026);
#if defined(TAVRO_ADDRESS_SANITIZER)
  const int schedules = 30;
#else
  const int schedules = 100;
#endif
  cut_steps_shortened_ = true;
  for (int k = 0; k < schedules; ++k) {
    const DecimalSchedule s = random_large_time_schedule(rng);
    cut_step.fraction = random_shortening(rng);
    SCOPED_TRACE(testing::PrintToString(s) + ", cut steps shortened to " + std::to_string(cut_step.fraction));
    const ExactLoopRun exact = exact_loop_run(s);
    const int targets = (int)(exact.saves.size() + exact.frames.size());
    const LoopOutputs out = run_decimal(s, 4 * exact.steps + 64 * targets + 100);
    expect_outputs_of(exact, out, decimal_value(s.max_time));
    EXPECT_GT(out.shortest_step, 0.0) << "a step of length zero";
  }
}

void RestartRunTest::expect_random_restarts_go_on_as_the_run(unsigned seed, int schedules, bool shortened,
                                                             bool limited) {
  std::mt19937_64 rng(seed);
  cut_steps_shortened_ = shortened;
  steps_limited_ = limited;
  for (int k = 0; k < schedules; ++k) {
    const DecimalSchedule s = random_large_time_schedule(rng);
    if (shortened) cut_step.fraction = random_shortening(rng);
    limiting = LimitingAdvance{};
    limiting.limit = decimal_value(s.step);
    limiting.multiplies = k % 2 == 1;
    SCOPED_TRACE(testing::PrintToString(s) +
                 (shortened ? ", cut steps shortened to " + std::to_string(cut_step.fraction) : ""));
    reset_front_for_tests();
    front_ = front_test::zero_front();
    (void)expect_restarts_go_on_as_the_run(decimal_value(s.step), decimal_value(s.restart),
                                           decimal_value(s.max_time), decimal_value(s.print_interval),
                                           decimal_value(s.movie_interval));
  }
}

// What a step may fall short of a target by and still take it hangs on the time and the schedule only,
// never on the steps before: a long run at a large time, restarted at any save, goes on as the run
// without the restart; also where the advance shortens the first attempt at each cut step.
TEST_F(RestartRunTest, RandomSchedulesAtLargeTimesRestartedAtEverySaveGoOnAsTheRunWithoutIt) {
  expect_random_restarts_go_on_as_the_run(2025, 20, false);
}

TEST_F(RestartRunTest, RandomSchedulesAtLargeTimesWithShortenedCutStepsRestartedAtEverySaveGoOnAsTheRun) {
  expect_random_restarts_go_on_as_the_run(2027, 10, true);
}

// So too where the advance refuses every step over its largest stable step, a cut step a rounding
// error longer among them, and asks for the part it can take.
TEST_F(RestartRunTest, RandomSchedulesAtLargeTimesWithStepsLimitedRestartedAtEverySaveGoOnAsTheRun) {
  expect_random_restarts_go_on_as_the_run(2033, 10, false, true);
}

class LimitingAdvanceTest : public ExactScheduleTest {
 protected:
  /// The scripted loop of run_scripted through the limiting advance, each step taken by `attempt`
  /// (SV_Propagate when NULL).
  LoopOutputs run_limited(double step, double restart, double max_time, double print_interval,
                          double movie_interval, int max_steps, StepAttempt attempt = NULL) {
    LoopOutputs out;
    testing::internal::CaptureStdout();
    steps_limited_ = true;
    start_scripted(step, restart, max_time, print_interval, movie_interval);
    std::function<void(Front*)> take_step;
    limiting.copies = attempt != NULL;
    if (attempt != NULL)
      take_step = [attempt](Front* front) {
        if (!attempt(front)) ADD_FAILURE() << "the step at time " << front->time << " failed";
      };
    out.steps = front_test::step_front_to_time_limit(&front_, max_steps, record_into(&out), take_step);
    out.printed = testing::internal::GetCapturedStdout();
    out.end_time = front_.time;
    return out;
  }
};

struct LimitingAdvanceCase {
  const char* label;
  double step, restart, print_interval, max_time;
  bool multiplies;
  StepAttempt attempt;  // NULL: SV_Propagate
  double limit = 0;     // the advance's limit; 0: the largest stable step
  double movie_interval = kNever;
};

void PrintTo(const LimitingAdvanceCase& c, std::ostream* os) {
  *os << c.label;
}

class LimitingAdvanceRowTest : public LimitingAdvanceTest,
                               public ::testing::WithParamInterface<LimitingAdvanceCase> {};

// At t = 0.09 the filter cut the step to 0.010000000000000009, a rounding error longer than the advance's
// limit of 0.01; the retry it asked for ended a rounding error short of 0.1, and the driver offered the
// refused step again, sixteen times, until the run ended. Every save now comes at its print time, the
// run ends at its end time, and no step the advance refused is offered to it again nor more steps taken
// than the largest stable steps and one for each target.
TEST_P(LimitingAdvanceRowTest, SavesAtEveryPrintTimeWithoutOfferingARefusedStepAgain) {
  const LimitingAdvanceCase& c = GetParam();
  const double limit = c.limit > 0 ? c.limit : c.step;
  limiting.limit = limit;
  limiting.multiplies = c.multiplies;
  const LoopOutputs out =
      run_limited(c.step, c.restart, c.max_time, c.print_interval, c.movie_interval, 100000, c.attempt);
  const std::vector<double> saves = targets_after(c.restart, c.print_interval, c.max_time);
  expect_within_two_ulps(out.saves, saves, "saves");
  size_t targets = saves.size();
  if (c.movie_interval != kNever) {
    const std::vector<double> frames = targets_after(c.restart, c.movie_interval, c.max_time);
    expect_within_two_ulps(out.frames, frames, "frames");
    targets += frames.size();
  }
  EXPECT_EQ(out.end_time, c.max_time);
  EXPECT_GT(out.shortest_step, 0.0);
  EXPECT_GT(limiting.refused, 0) << "the advance never refused a step";
  EXPECT_EQ(limiting.offered_again, 0);
  EXPECT_LE(out.steps, std::ceil((c.max_time - c.restart) / limit * (1 - 1e-12)) + (double)targets);
  EXPECT_EQ(out.printed.find("WARNING"), std::string::npos) << out.printed;
}

INSTANTIATE_TEST_SUITE_P(
    RoundingErrorsOverTheLimit, LimitingAdvanceRowTest,
    ::testing::Values(
        LimitingAdvanceCase{"LowersItsFraction", 0.01, 0, 0.1, 1, false, NULL},
        LimitingAdvanceCase{"MultipliesItsFraction", 0.01, 0, 0.1, 1, true, NULL},
        LimitingAdvanceCase{"ThroughSV_Propagate2", 0.01, 0, 0.1, 1, false, attempt_propagate_without_taking},
        LimitingAdvanceCase{"ThroughFrontAdvance", 0.01, 0, 0.1, 1, true, attempt_front_advance},
        LimitingAdvanceCase{"At1000", 0.03, 1000, 0.3, 1003, false, NULL},
        // A largest stable step of 0.05 over a limit of 0.01: after a limited step the next is doubled
        // to 0.0199999..., and the part the advance asks for, 0.01 / that of it, rounds back to
        // 0.010000000000000002, the step it refused. The run ended at t = 0.16.
        LimitingAdvanceCase{"CflStepOverTheLimit", 0.05, 0, 0.1, 0.8, false, NULL, 0.01, 0.04},
        LimitingAdvanceCase{"CflStepOverTheLimitThroughSV_Propagate2", 0.05, 0, 0.1, 0.8, false,
                            attempt_propagate_without_taking, 0.01, 0.04},
        LimitingAdvanceCase{"CflStepOverTheLimitThroughFrontAdvance", 0.05, 0, 0.1, 0.8, false,
                            attempt_front_advance, 0.01, 0.04},
        LimitingAdvanceCase{"CflStepOverTheLimitAt1000", 0.3, 1000, 0.7, 1005, false, NULL, 0.03, 0.25},
        LimitingAdvanceCase{"CflStepOverTheLimitAt1e6", 0.05, 1e6, 0.3, 1000005, false, NULL, 0.03, 0.25}),
    [](const ::testing::TestParamInfo<LimitingAdvanceCase>& info) { return info.param.label; });

// Random schedules at large times, where a step cut to a target may be longer than the largest stable
// step by the drift of the time as well: through an advance that refuses any step over that step, each
// saves and takes frames where exact arithmetic does, ends at its end time, never offers a refused step
// again and takes at most one step more per target than exact arithmetic; and so through an advance
// that also refuses a cut step longer than (1 - 1e-13) of its first attempt, which took slivers of
// 1e-15 and steps doubling back from them.
TEST_F(LimitingAdvanceTest, RandomSchedulesAtLargeTimesSaveWhereExactArithmeticSaves) {
  std::mt19937_64 rng(2031);
#if defined(TAVRO_ADDRESS_SANITIZER)
  const int schedules = 100;
#else
  const int schedules = 400;
#endif
  int refused = 0;
  for (int k = 0; k < schedules; ++k) {
    const DecimalSchedule s = random_large_time_schedule(rng);
    limiting = LimitingAdvance{};
    limiting.limit = decimal_value(s.step);
    limiting.multiplies = k % 2 == 1;
    limiting.part_of_first = k % 4 == 3 ? 1 - 1e-13 : 0;
    SCOPED_TRACE(testing::PrintToString(s) + (limiting.multiplies ? ", multiplies" : ", lowers") +
                 (limiting.part_of_first > 0 ? ", refuses over 1 - 1e-13 of a first attempt" : ""));
    const ExactLoopRun exact = exact_loop_run(s);
    const int targets = (int)(exact.saves.size() + exact.frames.size());
    reset_front_for_tests();
    front_ = front_test::zero_front();
    const LoopOutputs out =
        run_limited(decimal_value(s.step), decimal_value(s.restart), decimal_value(s.max_time),
                    decimal_value(s.print_interval), decimal_value(s.movie_interval), 4 * exact.steps + 100);
    delete_interface(front_.interf);
    front_.interf = NULL;
    expect_within_two_ulps(out.saves, exact.saves, "saves");
    expect_within_two_ulps(out.frames, exact.frames, "frames");
    EXPECT_EQ(out.end_time, decimal_value(s.max_time));
    EXPECT_GT(out.shortest_step, 0.0);
    EXPECT_EQ(limiting.offered_again, 0);
    EXPECT_LE(out.steps, exact.steps + targets);
    refused += limiting.refused > 0;
  }
  EXPECT_GE(refused, schedules / 4) << "schedules whose advance refused a step";
}

}  // namespace
