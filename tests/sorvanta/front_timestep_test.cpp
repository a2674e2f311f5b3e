// Time-step control: the next step from the largest front speed, the clipping of a step to the next
// print, movie-frame or end time (within 1e-15 in the filter, exactly in the caller-held form), the
// output counters recomputed from the time, and the reset.
#include <cmath>
#include <limits>

#include "front_test_support.h"

namespace {

using front_test::zero_front;

class TimeStepTest : public FrontSetUpTest {
 protected:
  // A started two-dimensional front with 20 x 20 cells of side 0.25, no speed recorded.
  void start() {
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.gmax[0] = basic.gmax[1] = 20;
    SV_StartUp(&front_, &basic);
  }
  void TearDown() override {
    if (front_.interf != NULL) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  /// The next step SV_SetTimeStep chooses at `time` after a step of `dt` with the largest speed `speed`
  /// (0: none recorded, bound 1e18; 0.25 gives the bound 1).
  double next_step(double time, double dt, double speed) {
    SV_ResetTime(&front_);
    f_initialize_max_front_speed(&front_);
    double at[MAXD] = {0.5, -0.5, 0};
    if (speed > 0) SV_RecordMaxFrontSpeed(0, speed, NULL, at, &front_);
    front_.time = time;
    front_.dt = dt;
    SV_SetTimeStep(&front_);
    return front_.dt;
  }
  Front front_ = zero_front();
};

struct NextStepCase {
  double t, dt, speed, expected;
};

TEST_F(TimeStepTest, NextStepIsTheFactorTimesTheBoundButAtMostTwiceTheLast) {
  start();
  const NextStepCase cases[] = {
      {0, 0.0, 0.0, 7.5e17},  {0, 0.1, 0.25, 0.2},  {0, 0.5, 0.25, 0.75},
      {0, 0.375, 0.25, 0.75}, {0, 0.0, 0.25, 0.75},
  };
  for (const NextStepCase& c : cases)
    EXPECT_DOUBLE_EQ(next_step(c.t, c.dt, c.speed), c.expected) << "dt " << c.dt << " speed " << c.speed;
  EXPECT_DOUBLE_EQ(FrontHypTimeStep(&front_), 1.0);
}

// At a large time, twice a step the advance shortened may be too short to move the time: the next step
// is then the shortest step that moves it (the gap to the next double, 2^-33 above 1e6), or the bound
// where that is shorter but moves the time; it stays where the bound cannot move the time either.
TEST_F(TimeStepTest, AtALargeTimeTheNextStepMovesTheTimeWithinTheBound) {
  start();
  const double gap = std::ldexp(1.0, -33);
  const NextStepCase cases[] = {
      {1e6, 1e-11, 0.25, gap},     {1e6, 4e-11, 0.25, gap},   {1e6, 1e-11, 2.5e9, 7.5e-11},
      {1e6, 1e-11, 6.25e9, 2e-11}, {1e6, 1e-10, 0.25, 2e-10},
  };
  for (const NextStepCase& c : cases)
    EXPECT_DOUBLE_EQ(next_step(c.t, c.dt, c.speed), c.expected)
        << "time " << c.t << " dt " << c.dt << " speed " << c.speed;
}

TEST_F(TimeStepTest, AnInfiniteSpeedStopsTheStepChoice) {
  start();
  SV_ResetTime(&front_);
  f_initialize_max_front_speed(&front_);
  double at[MAXD] = {0, 0, 0};
  SV_RecordMaxFrontSpeed(1, HUGE_VAL, NULL, at, &front_);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        SV_SetTimeStep(&front_);
      },
      testing::ExitedWithCode(255),
      "ERROR in SV_SetTimeStep\\(\\), time step bound 0 is not positive and finite");
}

struct FilterCase {
  const char* label;
  double print_interval, movie_interval, max_time;
  int print_counter, movie_counter;
  double t, dt;
  int step, max_step;
  // expected
  double new_dt;
  int is_print, is_movie, limit, new_print_counter, new_movie_counter;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const FilterCase kFilterCases[] = {
    {"PrintTimeClipsTheStep", 0.25, 0.5, 1, 1, 1, 0.2, 0.1, 0, 100, 0.05, YES, NO, NO, 2, 1},
    {"NoTargetWithinTheStep", 0.25, 0.5, 1, 1, 1, 0.0, 0.1, 0, 100, 0.1, NO, NO, NO, 1, 1},
    {"PrintAndEndTimeTogether", 0.25, 0.5, 0.5, 2, 3, 0.3, 0.3, 0, 100, 0.2, YES, NO, YES, 3, 3},
    {"MovieTimeExactlyAtTheStep", 0.25, 0.5, 1, 3, 1, 0.375, 0.125, 0, 100, 0.125, NO, YES, NO, 3, 2},
    {"LastStepByCount", 0.25, 0.5, 1, 1, 1, 0.0, 0.1, 99, 100, 0.1, NO, NO, YES, 1, 1},
    {"StepBeforeTheLast", 0.25, 0.5, 1, 1, 1, 0.0, 0.1, 98, 100, 0.1, NO, NO, NO, 1, 1},
    {"ZeroIntervalNeverFires", 0.0, 0.5, 2, 1, 1, 0.0, 1.0, 0, 100, 0.5, NO, YES, NO, 1, 2},
    {"NegativeIntervalNeverFires", -0.25, 0.5, 2, 1, 1, 0.0, 1.0, 0, 100, 0.5, NO, YES, NO, 1, 2},
    {"InfiniteIntervalNeverFires", HUGE_VAL, 0.5, 2, 1, 1, 0.0, 1.0, 0, 100, 0.5, NO, YES, NO, 1, 2},
    {"UndefinedIntervalNeverFires", kNaN, 0.5, 2, 1, 1, 0.0, 1.0, 0, 100, 0.5, NO, YES, NO, 1, 2},
    {"NoOutputOnlyTheEnd", 0.0, 0.0, 2, 0, 0, 0.0, 1.0, 0, 100, 1.0, NO, NO, NO, 0, 0},
};

Front filter_front(const FilterCase& c) {
  Front front = zero_front();
  front.print_time_interval = c.print_interval;
  front.movie_frame_interval = c.movie_interval;
  front.max_time = c.max_time;
  front.print_counter = c.print_counter;
  front.movie_frame_counter = c.movie_counter;
  front.time = c.t;
  front.dt = c.dt;
  front.step = c.step;
  front.max_step = c.max_step;
  front.is_print_time = front.is_movie_time = front.time_limit_reached = YES;  // cleared by the call
  return front;
}

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, ClipsTheStepToTheNextTarget) {
  const FilterCase& c = GetParam();
  Front front = filter_front(c);
  SV_TimeControlFilter(&front);
  EXPECT_DOUBLE_EQ(front.dt, c.new_dt);
  EXPECT_EQ(front.is_print_time, c.is_print);
  EXPECT_EQ(front.is_movie_time, c.is_movie);
  EXPECT_EQ(front.time_limit_reached, c.limit);
  EXPECT_EQ(front.print_counter, c.new_print_counter);
  EXPECT_EQ(front.movie_frame_counter, c.new_movie_counter);
  EXPECT_EQ(SV_IsSaveTime(&front), (c.is_print || c.limit) ? YES : NO);
  EXPECT_EQ(SV_IsMovieFrameTime(&front), (c.is_movie || c.limit) ? YES : NO);
  EXPECT_EQ(SV_TimeLimitReached(&front), c.limit);
}

TEST_P(FilterTest, CallerHeldFormLeavesTheFrontAlone) {
  const FilterCase& c = GetParam();
  Front front = filter_front(c);
  int movie = YES, print = YES, limit = YES, movie_counter = c.movie_counter, print_counter = c.print_counter;
  const double dt = FrontOutputTimeControl(&front, &movie, &print, &limit, &movie_counter, &print_counter);
  EXPECT_DOUBLE_EQ(dt, c.new_dt);
  EXPECT_EQ(print, c.is_print);
  EXPECT_EQ(movie, c.is_movie);
  EXPECT_EQ(limit, c.limit);
  EXPECT_EQ(print_counter, c.new_print_counter);
  EXPECT_EQ(movie_counter, c.new_movie_counter);
  EXPECT_EQ(front.dt, c.dt);
  EXPECT_EQ(front.print_counter, c.print_counter);
  EXPECT_EQ(front.movie_frame_counter, c.movie_counter);
  EXPECT_EQ(front.is_print_time + front.is_movie_time + front.time_limit_reached, 3 * YES);
}

INSTANTIATE_TEST_SUITE_P(Targets, FilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.label; });

TEST(FilterToleranceTest, FilterTakesNearlyCoincidentTargetsTogetherAndTheCallerHeldFormOnlyEqualOnes) {
  // The movie time is the nearest target; the print time lies 2^-52 beyond it, the end 2^-49: the
  // filter takes all three with one step and lands on the end.
  FilterCase c{"",  0.5 + std::ldexp(1.0, -52),
               0.5, 0.5 + std::ldexp(1.0, -49),
               1,   1,
               0.0, 1.0,
               0,   100,
               0.0, NO,
               NO,  NO,
               0,   0};
  Front front = filter_front(c);
  SV_TimeControlFilter(&front);
  EXPECT_EQ(front.dt, 0.5 + std::ldexp(1.0, -49));
  EXPECT_EQ(front.is_movie_time, YES);
  EXPECT_EQ(front.is_print_time, YES);
  EXPECT_EQ(front.time_limit_reached, YES);
  EXPECT_EQ(front.print_counter, 2);

  // An end a thousandth of the step beyond the movie time is a target of its own.
  c.max_time = 0.5005;
  front = filter_front(c);
  SV_TimeControlFilter(&front);
  EXPECT_EQ(front.dt, 0.5);
  EXPECT_EQ(front.is_movie_time, YES);
  EXPECT_EQ(front.time_limit_reached, NO);

  c.max_time = 0.5 + std::ldexp(1.0, -49);
  front = filter_front(c);
  int movie, print, limit, movie_counter = 1, print_counter = 1;
  EXPECT_EQ(FrontOutputTimeControl(&front, &movie, &print, &limit, &movie_counter, &print_counter), 0.5);
  EXPECT_EQ(movie, YES);
  EXPECT_EQ(print, NO);
  EXPECT_EQ(limit, NO);
  EXPECT_EQ(movie_counter, 2);
  EXPECT_EQ(print_counter, 1);
}

TEST(OutputCounterTest, CountsTheNextTargetsFromTheTime) {
  struct Case {
    double t, movie_interval;
    int step, movie_counter, print_counter;
  } cases[] = {
      {0.0, 0.25, 0, 1, 1},
      {0.5, 0.25, 7, 3, 3},
      {std::nextafter(0.75, 0.0), 0.25, 9, 4, 4},  // a rounding error below a target counts as at it
      {2.05, 0.01, 9, 206, 9},                     // 2.05 / 0.01 rounds below 205
      {99.99999999999991, 0.01, 9, 10001, 401},    // a sum of steps drifted below 100
      {0.6, 0.0, 3, -5, 3},                        // a zero interval leaves its counter
  };
  for (const Case& c : cases) {
    Front front = zero_front();
    front.time = c.t;
    front.step = c.step;
    front.print_time_interval = 0.25;
    front.movie_frame_interval = c.movie_interval;
    front.movie_frame_counter = -5;
    SV_SetOutputCounter(&front);
    EXPECT_EQ(front.movie_frame_counter, c.movie_counter) << c.t;
    EXPECT_EQ(front.print_counter, c.print_counter) << c.t;
    EXPECT_EQ(front.Redist.count, c.step);
  }
}

TEST(ResetTimeTest, ClearsTimeStepsFlagsAndCountersAndStepsAddUp) {
  Front front = zero_front();
  front.time = 1.5;
  front.dt = 0.25;
  front.step = 6;
  front.is_print_time = front.is_movie_time = front.time_limit_reached = YES;
  front.movie_frame_counter = front.print_counter = 4;
  front.max_time = 3;
  SV_ResetTime(&front);
  EXPECT_EQ(front.time, 0.0);
  EXPECT_EQ(front.dt, 0.0);
  EXPECT_EQ(front.step, 0);
  EXPECT_EQ(front.is_print_time + front.is_movie_time + front.time_limit_reached, 0);
  EXPECT_EQ(front.movie_frame_counter + front.print_counter, 0);
  EXPECT_EQ(front.max_time, 3.0);
  front.dt = 0.125;
  SV_AddTimeStepToCounter(&front);
  SV_AddTimeStepToCounter(&front);
  EXPECT_EQ(front.step, 2);
  EXPECT_EQ(front.time, 0.25);
}

}  // namespace
