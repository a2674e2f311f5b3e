// The check case's time loop when the advance shortens the steps cut to a print, movie-frame or end
// time: saves and frames still come at their target times only, each once, and the loop leaves at the
// end time. The advance asks for a fraction of the first step cut to each target, once per target; the
// good steps are scripted (no motion) or the front's own advance of a translated circle.
#include <cmath>
#include <vector>

#include "front_run_support.h"

namespace {

/// The advance the loop runs through and what it shortened; reset by every test.
struct ShorteningAdvance {
  int (*good_step)(double, double*, Front*, Front**, POINTER) = NULL;  // NULL: a good step moving nothing
  double fraction = 0.5;           // asked for on the first attempt at a new target
  double last_target = -HUGE_VAL;  // the target time of the last shortened step
};

ShorteningAdvance shortening;

int shortening_advance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  const bool cut = front->is_print_time || front->is_movie_time || front->time_limit_reached;
  const double target = front->time + dt;
  if (cut && *dt_frac == 1.0 && std::fabs(target - shortening.last_target) > 1e-12) {
    shortening.last_target = target;
    *dt_frac = shortening.fraction;
    *newfront = NULL;
    return MODIFY_TIME_STEP;
  }
  if (shortening.good_step != NULL) return shortening.good_step(dt, dt_frac, front, newfront, wave);
  *newfront = NULL;
  return GOOD_STEP;
}

/// Where the loop saved, took frames and ended.
struct LoopOutputs {
  std::vector<double> saves, frames;
  double end_time = 0;
  int steps = 0;
};

class TimeLoopTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    if (front_.interf != NULL) delete_interface(front_.interf);
    shortening = ShorteningAdvance{};
    FrontSetUpTest::TearDown();
  }

  /// A circle of radius 0.3 about the origin on [-1, 1]^2 with n x n cells.
  void start_circle(int n) {
    circle_ = CIRCLE_PARAMS{2, NO, NO, {0, 0, 0}, 0.3, 0, NULL};
    front_test::start_level_front(&front_, -1.0, 1.0, n, {1, 1, 1, 1}, level_circle_func, (POINTER)&circle_);
    SV_ClipIntfcToSubdomain(&front_);
  }

  /// Runs the check case's loop until `max_time` through the shortening advance, which takes its good
  /// steps from the front's own advance when `own_advance`.
  LoopOutputs run(bool own_advance, double max_time, double print_interval, double movie_interval) {
    if (own_advance) shortening.good_step = front_.advance_front;
    front_.advance_front = shortening_advance;
    LoopOutputs out;
    TRANS_PARAMS unit_speed = {2, {1.0, 0.0, 0.0}};
    testing::internal::CaptureStdout();
    out.steps = front_test::run_front_to_time(
        &front_, translation_vel, fourth_order_point_propagate, (POINTER)&unit_speed, max_time, 200,
        [&](int step, double) {
          if (step == 0) return;
          if (SV_IsSaveTime(&front_)) out.saves.push_back(front_.time);
          if (SV_IsMovieFrameTime(&front_)) out.frames.push_back(front_.time);
        },
        movie_interval, print_interval);
    testing::internal::GetCapturedStdout();
    out.end_time = front_.time;
    return out;
  }

  Front front_ = front_test::zero_front();
  CIRCLE_PARAMS circle_{};
};

void expect_times(const std::vector<double>& got, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(got.size(), expected.size()) << what << ": " << testing::PrintToString(got);
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 1e-12) << what << " " << k;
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
  shortening.fraction = c.fraction;
  const LoopOutputs out = run(false, c.max_time, c.print_interval, c.movie_interval);
  expect_times(out.saves, c.saves, "saves");
  expect_times(out.frames, c.frames, "frames");
  EXPECT_NEAR(out.end_time, c.max_time, 1e-12);
  EXPECT_LT(out.steps, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ShortenedLoopTest,
    ::testing::Values(ShortenedLoopCase{"PrintTime", 0.25, kNever, 0.6, 0.5, {0.25, 0.5, 0.6}, {0.6}},
                      ShortenedLoopCase{"MovieTime", kNever, 0.25, 0.6, 0.75, {0.6}, {0.25, 0.5, 0.6}},
                      ShortenedLoopCase{"EndTime", kNever, kNever, 0.6, 0.5, {0.6}, {0.6}},
                      ShortenedLoopCase{
                          "PrintAndEndTogether", 0.25, kNever, 0.75, 0.5, {0.25, 0.5, 0.75}, {0.75}}),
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

}  // namespace
