// A run restarted from one of its save prints, through the command line's restart file and the
// start-up's restart read, then the check case's calling order, goes on as the run without the restart:
// from the save print written before the first step as from every later one, it takes the same steps,
// writes the same save prints and movie frames at the same times, and ends with the same front.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "front_run_support.h"

namespace {

using front_test::entries_after_step;

/// r - R(theta) about the centre with R = 0.3 (1 + 0.25 cos 5 theta): a five-pointed star.
double five_pointed_star_level(POINTER, double* coords) {
  const double x = coords[0], y = coords[1];
  return std::hypot(x, y) - 0.3 * (1.0 + 0.25 * std::cos(5.0 * std::atan2(y, x)));
}

/// One row: a shape on [-1, 1]^2 with 40 cells each way, its sides, its motion and its schedule, and
/// where the run without a restart saves first and ends.
struct FirstSaveCase {
  const char* label;
  bool star;       // the star, else a circle of radius 0.3 about the centre
  int side;        // the type of every side
  bool translate;  // translated along x at unit speed, else turned about the centre at angular speed 2
  double print_interval, movie_interval, max_time;
  int first_save_step, end_step;  // of the run without a restart
  bool every_save;                // restart from every save print, else from the first only
};

void PrintTo(const FirstSaveCase& c, std::ostream* os) {
  *os << c.label;
}

/// What a run wrote and where it ended.
struct RunOutputs {
  std::vector<int> save_steps, frame_steps;
  std::vector<double> save_times, frame_times;
  std::vector<std::string> save_prints;  // the names of the save prints in the output directory
  int end_step = 0;
  double end_time = 0;
  std::vector<double> front;  // the coordinates of the points of the physical curves, in order
};

/// The coordinates of the points of the front's physical curves, curve by curve.
std::vector<double> physical_points(const Front* front) {
  std::vector<double> coords;
  for (CURVE** c = front->interf->curves; c && *c; ++c) {
    if (wave_type((*c)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    for (BOND* b = (*c)->first; b; b = b->next)
      coords.insert(coords.end(), Coords(b->start), Coords(b->start) + 2);
  }
  return coords;
}

/// The distance from point `k` of `a` to the nearest bond of the closed polygon of the points of `b`.
double distance_to_polygon(const std::vector<double>& a, size_t k, const std::vector<double>& b) {
  double nearest = HUGE_VAL;
  const size_t n = b.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const double* p = &b[2 * i];
    const double* q = &b[2 * ((i + 1) % n)];
    const double dx = q[0] - p[0], dy = q[1] - p[1], len2 = dx * dx + dy * dy;
    double s = len2 > 0 ? ((a[2 * k] - p[0]) * dx + (a[2 * k + 1] - p[1]) * dy) / len2 : 0.0;
    s = std::min(1.0, std::max(0.0, s));
    nearest = std::min(nearest, std::hypot(a[2 * k] - p[0] - s * dx, a[2 * k + 1] - p[1] - s * dy));
  }
  return nearest;
}

/// How far apart two one-curve fronts lie: the largest distance of a point of either to the other.
double front_distance(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.empty() || b.empty()) return HUGE_VAL;
  double d = 0;
  for (size_t k = 0; k < a.size() / 2; ++k) d = std::max(d, distance_to_polygon(a, k, b));
  for (size_t k = 0; k < b.size() / 2; ++k) d = std::max(d, distance_to_polygon(b, k, a));
  return d;
}

/// The names of the save prints in `dir`, sorted.
std::vector<std::string> save_prints_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("intfc-ts", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FirstSaveRestartTest : public FrontSetUpTest, public ::testing::WithParamInterface<FirstSaveCase> {
 protected:
  void TearDown() override {
    drop_front();
    FrontSetUpTest::TearDown();
  }

  void drop_front() {
    if (front_.interf != NULL) delete_interface(front_.interf);
    front_.interf = NULL;
  }

  /// The row's velocity field, point propagator and schedule on the started front.
  void set_motion_and_schedule(const FirstSaveCase& c) {
    VELO_FUNC_PACK velo = {circular_rotation_vel, fourth_order_point_propagate, (POINTER)&rotation_};
    if (c.translate) velo = {translation_vel, fourth_order_point_propagate, (POINTER)&translation_};
    SV_InitVeloFunc(&front_, &velo);
    front_.max_step = 100000;
    front_.max_time = c.max_time;
    front_.print_time_interval = c.print_interval;
    front_.movie_frame_interval = c.movie_interval;
  }

  /// Steps the front on through the check case's loop from its output counters, saving into `dir` at
  /// every save time, until its time limit.
  RunOutputs step_to_end(const std::string& dir) {
    RunOutputs out;
    const auto after_step = [&](int step, double) {
      if (step == 0) return;
      if (SV_IsSaveTime(&front_)) {
        SV_Save(&front_, dir.c_str());
        out.save_steps.push_back(front_.step);
        out.save_times.push_back(front_.time);
      }
      if (SV_IsMovieFrameTime(&front_)) {
        out.frame_steps.push_back(front_.step);
        out.frame_times.push_back(front_.time);
      }
    };
    testing::internal::CaptureStdout();
    front_test::step_front_to_time_limit(&front_, 100000, after_step);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    out.save_prints = save_prints_in(dir);
    out.end_step = front_.step;
    out.end_time = front_.time;
    out.front = physical_points(&front_);
    return out;
  }

  /// The run without a restart, as the check case starts it: the save print before the first step,
  /// the start-up step of zero length, then the loop.
  RunOutputs run_whole(const FirstSaveCase& c) {
    circle_ = CIRCLE_PARAMS{2, NO, NO, {0, 0, 0}, 0.3, 0, NULL};
    front_test::start_level_front(&front_, -1, 1, 40, {c.side, c.side, c.side, c.side},
                                  c.star ? five_pointed_star_level : level_circle_func, (POINTER)&circle_);
    SV_ClipIntfcToSubdomain(&front_);
    set_motion_and_schedule(c);
    SV_RedistMesh(&front_);
    SV_ResetTime(&front_);
    SV_Save(&front_, whole_dir_.path().c_str());
    SV_Propagate(&front_);
    SV_SetTimeStep(&front_);
    return step_to_end(whole_dir_.path());
  }

  /// The run restarted from the save print of step `step` of the run without it, as the check case
  /// restarts: the restart file on the command line, the start-up, the velocity and the schedule, then
  /// the loop; its save prints go to a directory of their own.
  RunOutputs run_restarted(const FirstSaveCase& c, int step, const sorvanta_test::TempDir& dir) {
    drop_front();
    reset_front_for_tests();
    char name[32];
    std::snprintf(name, sizeof(name), "intfc-ts%07d", step);
    front_ = front_test::zero_front();
    front_test::restart_square_front(&front_, whole_dir_.file(name), -1.0, 1.0, 40);
    EXPECT_EQ(front_.step, step);
    EXPECT_EQ(front_.start_up_step_due, step == 0 ? YES : NO);
    set_motion_and_schedule(c);
    return step_to_end(dir.path());
  }

  sorvanta_test::TempDir whole_dir_;
  Front front_ = front_test::zero_front();
  CIRCLE_PARAMS circle_{};
  CIRCULAR_ROTATION_PARAMS rotation_ = {2, 0.0, 0.0, 2.0, 0.0};
  TRANS_PARAMS translation_ = {2, {1.0, 0.0, 0.0}};
};

/// The save prints among `names` of steps after `step`.
std::vector<std::string> prints_after(const std::vector<std::string>& names, int step) {
  std::vector<std::string> later;
  for (const std::string& name : names)
    if (std::stoi(name.substr(8)) > step) later.push_back(name);
  return later;
}

TEST_P(FirstSaveRestartTest, GoesOnAsTheRunWithoutTheRestart) {
  const FirstSaveCase& c = GetParam();
  const RunOutputs whole = run_whole(c);
  ASSERT_EQ(whole.end_time, c.max_time);
  ASSERT_FALSE(whole.save_steps.empty());
  EXPECT_EQ(whole.save_steps[0], c.first_save_step);
  EXPECT_EQ(whole.end_step, c.end_step);
  std::vector<int> restarts = {0};
  if (c.every_save) restarts.insert(restarts.end(), whole.save_steps.begin(), whole.save_steps.end());
  for (int step : restarts) {
    SCOPED_TRACE(testing::Message() << "restarted from the save print of step " << step);
    sorvanta_test::TempDir dir;
    const RunOutputs restarted = run_restarted(c, step, dir);
    EXPECT_EQ(restarted.end_time, c.max_time);
    if (step == c.end_step) {
      // At the end time: one step of zero length, which saves and takes a frame at the end again.
      EXPECT_EQ(restarted.save_times, std::vector<double>{c.max_time});
      EXPECT_EQ(restarted.frame_times, std::vector<double>{c.max_time});
      EXPECT_EQ(restarted.end_step, c.end_step + 1);
      continue;
    }
    EXPECT_EQ(restarted.save_steps, entries_after_step(whole.save_steps, whole.save_steps, step));
    EXPECT_EQ(restarted.save_times, entries_after_step(whole.save_times, whole.save_steps, step));
    EXPECT_EQ(restarted.save_prints, prints_after(whole.save_prints, step));
    EXPECT_EQ(restarted.frame_steps, entries_after_step(whole.frame_steps, whole.frame_steps, step));
    EXPECT_EQ(restarted.frame_times, entries_after_step(whole.frame_times, whole.frame_steps, step));
    EXPECT_EQ(restarted.end_step, whole.end_step);
    EXPECT_TRUE(restarted.front == whole.front)
        << "the fronts lie " << front_distance(restarted.front, whole.front) << " apart";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FirstSaveRestartTest,
    ::testing::Values(
        FirstSaveCase{"TurnedCircle", false, PERIODIC_BOUNDARY, false, 0.2, 0.1, 3.2, 4, 64, true},
        FirstSaveCase{"TranslatedCircle", false, PERIODIC_BOUNDARY, true, 0.1, 0.05, 0.6, 4, 24, false},
        FirstSaveCase{"TurnedStarWithReflectingSides", true, REFLECTION_BOUNDARY, false, 0.3, 0.1, 3.2, 6, 64,
                      false}),
    [](const ::testing::TestParamInfo<FirstSaveCase>& info) { return info.param.label; });

/// The advances the start-up step test counted: good steps that move nothing.
int start_up_advances = 0;

int counted_still_advance(double, double*, Front*, Front** newfront, POINTER) {
  ++start_up_advances;
  *newfront = NULL;
  return GOOD_STEP;
}

double unit_time_step_bound(Front*, double*) {
  return 1.0;
}

using StartUpStepTest = FrontSetUpTest;

// SV_SetOutputCounter takes the start-up step only for a front read from a save print taken before
// its first step that has not stepped since; any other front keeps its step and time step, as before.
TEST_F(StartUpStepTest, TheOutputCountersTakeItOnlyWhereItIsDue) {
  const struct {
    const char* label;
    int due, step;
    double dt;
    // expected
    int advances;
    double new_dt;
  } cases[] = {
      {"ReadFromASaveBeforeTheFirstStep", YES, 0, 0.0, 1, 0.75},
      {"NotReadFromASave", NO, 0, 0.0, 0, 0.0},
      {"StartUpStepTakenByTheCaller", YES, 0, 0.5, 0, 0.5},
      {"StepOfZeroLengthTakenByTheCaller", YES, 1, 0.0, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    reset_front_for_tests();
    Front front = front_test::zero_front();
    front_test::start_square_front(&front, 0.0, 1.0, 4, {1, 1, 1, 1});
    front.advance_front = counted_still_advance;
    front.max_front_time_step = unit_time_step_bound;
    front.max_time = 1.0;
    front.print_time_interval = 0.25;
    front.movie_frame_interval = 0.5;
    front.start_up_step_due = c.due;
    front.step = c.step;
    front.dt = c.dt;
    start_up_advances = 0;
    SV_SetOutputCounter(&front);
    EXPECT_EQ(start_up_advances, c.advances);
    EXPECT_EQ(front.dt, c.new_dt);
    EXPECT_EQ(front.step, c.step);
    EXPECT_EQ(front.time, 0.0);
    EXPECT_EQ(front.start_up_step_due, NO);
    EXPECT_EQ(front.print_counter, 1);
    EXPECT_EQ(front.movie_frame_counter, 1);
    EXPECT_EQ(front.Redist.count, c.step);
    if (front.grid_intfc != NULL) SV_FreeGridIntfc(&front);
    delete_interface(front.interf);
  }
}

// A save print's redistribution count that is not a number ends the restart with a clear error.
TEST_F(StartUpStepTest, ARestartFileWhoseRedistributionCountIsNotANumberEndsTheRun) {
  sorvanta_test::TempDir dir;
  const std::string name = dir.file("bad");
  FILE* file = fopen(name.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fprintf(file, "\tTime Data:  t = 0 j = 0 dt = 0\n\tRedistribution count = x\n");
  fclose(file);
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.RestartRun = YES;
  std::snprintf(basic.restart_name, sizeof(basic.restart_name), "%s", name.c_str());
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        Front front = front_test::zero_front();
        SV_StartUp(&front, &basic);
      },
      testing::ExitedWithCode(255),
      "ERROR in SV_StartUp\\(\\), can't read Redistribution count =  from restart file .*bad\n");
}

}  // namespace
