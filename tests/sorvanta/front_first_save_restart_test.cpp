// A run restarted from one of its save prints, through the command line's restart file and the
// start-up's restart read, then the check case's calling order, goes on as the run without the restart:
// from the save print written before the first step as from every later one, it takes the same steps,
// writes the same save prints and movie frames at the same times, and ends with the same front. Runs
// whose velocity asks for the front's normals go on with the normal method the run used, from text and
// binary prints alike. The save print's redistribution count is taken back only where it is a whole
// number the start-up step can count on from.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "front_run_support.h"
#include "front_shortening_advance.h"

namespace {

using front_test::entries_after_step;

/// A star about the centre: r - R(theta) with R = radius (1 + amplitude cos(arms theta)).
struct StarParams {
  double arms, amplitude, radius;
};

double restart_star_level(POINTER params, double* coords) {
  const StarParams* s = (const StarParams*)params;
  const double x = coords[0], y = coords[1];
  return std::hypot(x, y) - s->radius * (1.0 + s->amplitude * std::cos(s->arms * std::atan2(y, x)));
}

/// A run on [-1, 1]^2 with 40 cells each way: its shape, its sides, its velocity field, its schedule
/// and the form of its save prints.
struct RunPlan {
  LEVEL_FUNC level;
  POINTER level_params;
  int side;  // the type of every side
  VELO_FUNC_PACK velocity;
  double print_interval, movie_interval, max_time;
  int redistribution_frequency;  // of the general curves, in steps; 0 keeps the start-up's
  int binary;                    // YES: save prints with binary numbers
  int y_side = -1;               // the type of the sides across y; -1: `side`
  double step_limit = 0;         // > 0: the advance refuses every step over it and asks for the part up to it
};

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

/// The save prints among `names` of steps after `step`.
std::vector<std::string> prints_after(const std::vector<std::string>& names, int step) {
  std::vector<std::string> later;
  for (const std::string& name : names)
    if (std::stoi(name.substr(8)) > step) later.push_back(name);
  return later;
}

/// The redistribution count line of the save print `name`.
std::string count_line(const std::string& name) {
  FILE* file = fopen(name.c_str(), "r");
  if (file == NULL) return "(no print)";
  const std::string print = sorvanta_test::stream_contents(file);
  fclose(file);
  const size_t line = print.find("Redistribution count = ");
  return line == std::string::npos ? "(no count)" : print.substr(line, print.find('\n', line) - line);
}

/// A run without a restart and the runs restarted from its save prints.
class RunRestartTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    drop_front();
    set_binary_output(NO);
    front_step_test::shortening = front_step_test::ShorteningAdvance{};
    FrontSetUpTest::TearDown();
  }

  void drop_front() {
    if (front_.interf != NULL) delete_interface(front_.interf);
    front_.interf = NULL;
  }

  /// The plan's velocity field, point propagator, schedule, redistribution and print form on the
  /// started front.
  void set_motion_and_schedule(const RunPlan& plan) {
    VELO_FUNC_PACK velo = plan.velocity;
    SV_InitVeloFunc(&front_, &velo);
    front_.max_step = 100000;
    front_.max_time = plan.max_time;
    front_.print_time_interval = plan.print_interval;
    front_.movie_frame_interval = plan.movie_interval;
    if (plan.redistribution_frequency > 0)
      Frequency_of_redistribution(&front_, GENERAL_WAVE) = plan.redistribution_frequency;
    set_binary_output(plan.binary);
    if (plan.step_limit > 0) front_step_test::shortenCutSteps(&front_, 1, false, plan.step_limit);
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
  /// the start-up step of zero length, then the loop. With `first_save_after_start_up_step_` the save
  /// print comes after the start-up step and its time step, before the output counters are set.
  RunOutputs run_whole(const RunPlan& plan) {
    const int y_side = plan.y_side >= 0 ? plan.y_side : plan.side;
    front_test::start_level_front(&front_, -1, 1, 40, {plan.side, plan.side, y_side, y_side}, plan.level,
                                  plan.level_params);
    SV_ClipIntfcToSubdomain(&front_);
    set_motion_and_schedule(plan);
    SV_RedistMesh(&front_);
    SV_ResetTime(&front_);
    if (!first_save_after_start_up_step_) SV_Save(&front_, whole_dir_.path().c_str());
    SV_Propagate(&front_);
    SV_SetTimeStep(&front_);
    if (first_save_after_start_up_step_) SV_Save(&front_, whole_dir_.path().c_str());
    return step_to_end(whole_dir_.path());
  }

  /// The run restarted from the save print of step `step` of the run without it, as the check case
  /// restarts: the restart file on the command line, the start-up, the velocity and the schedule, then
  /// the loop; its save prints go to a directory of their own.
  RunOutputs run_restarted(const RunPlan& plan, int step, const sorvanta_test::TempDir& dir) {
    drop_front();
    reset_front_for_tests();
    char name[32];
    std::snprintf(name, sizeof(name), "intfc-ts%07d", step);
    front_ = front_test::zero_front();
    front_test::restart_square_front(&front_, whole_dir_.file(name), -1.0, 1.0, 40);
    EXPECT_EQ(front_.step, step);
    EXPECT_EQ(front_.restart_owes, step > 0                          ? OWES_READ_COUNT
                                   : first_save_after_start_up_step_ ? OWES_NOTHING
                                                                     : OWES_START_UP_STEP);
    set_motion_and_schedule(plan);
    return step_to_end(dir.path());
  }

  /// Restarts the run `whole` of `plan` from its save print of step `step` and expects the restart to
  /// take the same steps, write the same save prints and frames at the same times and end with the
  /// same front, bit for bit.
  void expect_restart_goes_on_as_the_run(const RunPlan& plan, const RunOutputs& whole, int step) {
    SCOPED_TRACE(testing::Message() << "restarted from the save print of step " << step);
    sorvanta_test::TempDir dir;
    const RunOutputs restarted = run_restarted(plan, step, dir);
    EXPECT_EQ(restarted.end_time, plan.max_time);
    if (step == whole.end_step) {
      // At the end time: one step of zero length, which saves and takes a frame at the end again.
      EXPECT_EQ(restarted.save_times, std::vector<double>{plan.max_time});
      EXPECT_EQ(restarted.frame_times, std::vector<double>{plan.max_time});
      EXPECT_EQ(restarted.end_step, whole.end_step + 1);
      return;
    }
    EXPECT_EQ(restarted.save_steps, entries_after_step(whole.save_steps, whole.save_steps, step));
    EXPECT_EQ(restarted.save_times, entries_after_step(whole.save_times, whole.save_steps, step));
    EXPECT_EQ(restarted.save_prints, prints_after(whole.save_prints, step));
    EXPECT_EQ(restarted.frame_steps, entries_after_step(whole.frame_steps, whole.frame_steps, step));
    EXPECT_EQ(restarted.frame_times, entries_after_step(whole.frame_times, whole.frame_steps, step));
    EXPECT_EQ(restarted.end_step, whole.end_step);
    for (const std::string& name : restarted.save_prints)
      EXPECT_EQ(count_line(dir.file(name)), count_line(whole_dir_.file(name))) << name;
    EXPECT_TRUE(restarted.front == whole.front)
        << "the fronts lie " << front_distance(restarted.front, whole.front) << " apart";
  }

  /// The steps of the save prints to restart the run `whole` from: the first, or with `every_save` all.
  static std::vector<int> restart_steps(const RunOutputs& whole, bool every_save) {
    std::vector<int> steps = {0};
    if (every_save) steps.insert(steps.end(), whole.save_steps.begin(), whole.save_steps.end());
    return steps;
  }

  /// The plan of a table's row: its star (star_) or circle (circle_), its sides and its schedule.
  template <class Row>
  RunPlan plan_of_row(const Row& c, VELO_FUNC_PACK velo, int redistribution_frequency, int binary) {
    return RunPlan{c.star ? restart_star_level : level_circle_func,
                   c.star ? (POINTER)&star_ : (POINTER)&circle_,
                   c.side,
                   velo,
                   c.print_interval,
                   c.movie_interval,
                   c.max_time,
                   redistribution_frequency,
                   binary};
  }

  /// Saves the front at time 0 into whole_dir_ and gives back the print's bytes.
  std::string first_save_print() {
    SV_ResetTime(&front_);
    SV_Save(&front_, whole_dir_.path().c_str());
    FILE* saved = fopen(whole_dir_.file("intfc-ts0000000").c_str(), "r");
    EXPECT_NE(saved, nullptr);
    if (saved == nullptr) return std::string();
    const std::string print = sorvanta_test::stream_contents(saved);
    fclose(saved);
    return print;
  }

  sorvanta_test::TempDir whole_dir_;
  bool first_save_after_start_up_step_ = false;
  Front front_ = front_test::zero_front();
  CIRCLE_PARAMS circle_ = {2, NO, NO, {0, 0, 0}, 0.3, 0, NULL};
  StarParams star_ = {5.0, 0.25, 0.3};
};

class FirstSaveRestartTest : public RunRestartTest, public ::testing::WithParamInterface<FirstSaveCase> {
 protected:
  /// The row's shape, turned about the centre or translated along x.
  RunPlan plan_of(const FirstSaveCase& c) {
    VELO_FUNC_PACK velo = {circular_rotation_vel, fourth_order_point_propagate, (POINTER)&rotation_};
    if (c.translate) velo = {translation_vel, fourth_order_point_propagate, (POINTER)&translation_};
    return plan_of_row(c, velo, 0, NO);
  }

  CIRCULAR_ROTATION_PARAMS rotation_ = {2, 0.0, 0.0, 2.0, 0.0};
  TRANS_PARAMS translation_ = {2, {1.0, 0.0, 0.0}};
};

TEST_P(FirstSaveRestartTest, GoesOnAsTheRunWithoutTheRestart) {
  const FirstSaveCase& c = GetParam();
  const RunPlan plan = plan_of(c);
  const RunOutputs whole = run_whole(plan);
  ASSERT_EQ(whole.end_time, c.max_time);
  ASSERT_FALSE(whole.save_steps.empty());
  EXPECT_EQ(whole.save_steps[0], c.first_save_step);
  EXPECT_EQ(whole.end_step, c.end_step);
  for (int step : restart_steps(whole, c.every_save)) expect_restart_goes_on_as_the_run(plan, whole, step);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FirstSaveRestartTest,
    ::testing::Values(
        FirstSaveCase{"TurnedCircle", false, PERIODIC_BOUNDARY, false, 0.2, 0.1, 3.2, 4, 64, true},
        FirstSaveCase{"TranslatedCircle", false, PERIODIC_BOUNDARY, true, 0.1, 0.05, 0.6, 4, 24, false},
        FirstSaveCase{"TurnedStarWithReflectingSides", true, REFLECTION_BOUNDARY, false, 0.3, 0.1, 3.2, 6, 64,
                      false}),
    [](const ::testing::TestParamInfo<FirstSaveCase>& info) { return info.param.label; });

/// How a row's shape moves.
enum class RestartMotion { kTurned, kTranslated, kGrownAlongNormals };

/// One row: a run whose save print of step 0 is written after the start-up step and its time step,
/// before the output counters set the redistribution count to the step.
struct CountersUnsetCase {
  const char* label;
  bool star;  // the star, else a circle of radius 0.3 about the centre
  int side;
  RestartMotion motion;
  double print_interval, movie_interval, max_time;
  int redistribution_frequency;
  int binary;
};

void PrintTo(const CountersUnsetCase& c, std::ostream* os) {
  *os << c.label;
}

class CountersUnsetRestartTest : public RunRestartTest,
                                 public ::testing::WithParamInterface<CountersUnsetCase> {
 protected:
  CountersUnsetRestartTest() { first_save_after_start_up_step_ = true; }

  RunPlan plan_of(const CountersUnsetCase& c) {
    VELO_FUNC_PACK velo = {circular_rotation_vel, fourth_order_point_propagate, (POINTER)&rotation_};
    if (c.motion == RestartMotion::kTranslated)
      velo = {translation_vel, fourth_order_point_propagate, (POINTER)&translation_};
    if (c.motion == RestartMotion::kGrownAlongNormals)
      velo = {normal_vel, first_order_point_propagate, (POINTER)&normal_};
    return plan_of_row(c, velo, c.redistribution_frequency, c.binary);
  }

  CIRCULAR_ROTATION_PARAMS rotation_ = {2, 0.0, 0.0, 1.3, 0.0};
  TRANS_PARAMS translation_ = {2, {1.0, 0.0, 0.0}};
  NORV_PARAMS normal_ = {2, 0.35};
};

// The print holds the count of the start-up step's redistributions; the run then counts from its step,
// and so does the restart.
TEST_P(CountersUnsetRestartTest, GoesOnAsTheRunFromItsStep) {
  const CountersUnsetCase& c = GetParam();
  const RunPlan plan = plan_of(c);
  const RunOutputs whole = run_whole(plan);
  ASSERT_EQ(whole.end_time, c.max_time);
  ASSERT_NE(count_line(whole_dir_.file("intfc-ts0000000")), "Redistribution count = 0");
  expect_restart_goes_on_as_the_run(plan, whole, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CountersUnsetRestartTest,
    ::testing::Values(CountersUnsetCase{"TurnedStarWithPeriodicSides", true, PERIODIC_BOUNDARY,
                                        RestartMotion::kTurned, 0.125, 0.05, 1.0, 3, NO},
                      CountersUnsetCase{"TurnedStarWithReflectingSidesFromABinaryPrint", true,
                                        REFLECTION_BOUNDARY, RestartMotion::kTurned, 0.125, 0.05, 1.0, 3,
                                        YES},
                      CountersUnsetCase{"TranslatedStar", true, PERIODIC_BOUNDARY, RestartMotion::kTranslated,
                                        0.1, 0.05, 0.6, 4, NO},
                      CountersUnsetCase{"GrowingCircle", false, PERIODIC_BOUNDARY,
                                        RestartMotion::kGrownAlongNormals, 0.1, 0.04, 0.8, 3, NO}),
    [](const ::testing::TestParamInfo<CountersUnsetCase>& info) { return info.param.label; });

/// How a row of the limited runs moves.
enum class LimitedMotion { kTranslated, kSheared, kGrownAlongNormals, kBurning };  // sheared: by a sine field

/// One row: the library's own advance behind one that refuses every step over 0.01 and asks for the
/// part of it that it can take, while the largest stable step the front's speed gives is longer.
struct LimitedStepCase {
  const char* label;
  bool star;  // the star, else a circle of radius 0.3 about the centre
  int side, y_side;
  LimitedMotion motion;
};

void PrintTo(const LimitedStepCase& c, std::ostream* os) {
  *os << c.label;
}

class LimitedStepRestartTest : public RunRestartTest, public ::testing::WithParamInterface<LimitedStepCase> {
 protected:
  RunPlan plan_of(const LimitedStepCase& c) {
    VELO_FUNC_PACK velo = {translation_vel, fourth_order_point_propagate, (POINTER)&translation_};
    if (c.motion == LimitedMotion::kSheared)
      velo = {sine_motion_vel, fourth_order_point_propagate, (POINTER)&shear_};
    if (c.motion == LimitedMotion::kGrownAlongNormals)
      velo = {normal_vel, first_order_point_propagate, (POINTER)&normal_};
    if (c.motion == LimitedMotion::kBurning)
      velo = {flame_vel, first_order_point_propagate, (POINTER)&flame_};
    RunPlan plan = {c.star ? restart_star_level : level_circle_func,
                    c.star ? (POINTER)&star_ : (POINTER)&circle_,
                    c.side,
                    velo,
                    0.1,
                    0.04,
                    0.8,
                    3,
                    NO};
    plan.y_side = c.y_side;
    plan.step_limit = 0.01;
    return plan;
  }

  TRANS_PARAMS translation_ = {2, {0.3, 0.2, 0.0}};
  SINE_MOTION_PARAMS shear_ = {2, 2.0, 0.5, 0.0};  // upwards on the right, downwards on the left
  NORV_PARAMS normal_ = {2, 0.35};
  FLAME_PARAMS flame_ = {NULL, 0, 2, 0.5, 1.0, 1.0, 0.2, 0.1, {1.0, 0.0, 0.0}, {0.0, 0.0}};
};

// After a limited step the next, twice it, is refused; the part of it asked for, 0.01 / 0.0199999...,
// rounded back to 0.010000000000000002, the step refused, which was offered again until the run ended
// ("modified step 10 times"). Each run now saves at every print time, ends at its end time without a
// refused step offered again, and a restart from any of its save prints goes on as the run.
TEST_P(LimitedStepRestartTest, EndsAtItsEndTimeAndRestartsGoOnAsTheRun) {
  const RunPlan plan = plan_of(GetParam());
  const RunOutputs whole = run_whole(plan);
  ASSERT_EQ(whole.end_time, plan.max_time);
  EXPECT_GT(front_step_test::shortening.shortened, 0) << "the advance never refused a step";
  EXPECT_EQ(front_step_test::shortening.offered_again, 0);
  ASSERT_EQ(whole.save_times.size(), 8u);
  for (size_t k = 0; k < whole.save_times.size(); ++k)
    EXPECT_NEAR(whole.save_times[k], 0.1 * (k + 1), 1e-15) << k;
  for (int step : restart_steps(whole, true)) expect_restart_goes_on_as_the_run(plan, whole, step);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LimitedStepRestartTest,
    ::testing::Values(LimitedStepCase{"TranslatedStar", true, REFLECTION_BOUNDARY, REFLECTION_BOUNDARY,
                                      LimitedMotion::kTranslated},
                      LimitedStepCase{"ShearedStarWithMixedSides", true, REFLECTION_BOUNDARY,
                                      PERIODIC_BOUNDARY, LimitedMotion::kSheared},
                      LimitedStepCase{"GrowingStar", true, REFLECTION_BOUNDARY, REFLECTION_BOUNDARY,
                                      LimitedMotion::kGrownAlongNormals},
                      LimitedStepCase{"BurningCircle", false, REFLECTION_BOUNDARY, REFLECTION_BOUNDARY,
                                      LimitedMotion::kBurning}),
    [](const ::testing::TestParamInfo<LimitedStepCase>& info) { return info.param.label; });

/// The velocity presets that ask for the front's normals.
enum class NormalVelocity { kNormal, kCurvature, kFlame };

/// One row: a run moved along its normals, restarted from every save print.
struct NormalRestartCase {
  const char* label;
  bool star;  // a three-armed star of radius 0.3 and amplitude 0.02, else a circle of radius 0.2
  int side;
  NormalVelocity velocity;
  double print_interval, movie_interval, max_time;
  int redistribution_frequency;
  int binary;
  double curvature_coefficient = 0.05;  // the speed is minus this times the curvature
};

void PrintTo(const NormalRestartCase& c, std::ostream* os) {
  *os << c.label;
}

class NormalMethodRestartTest : public RunRestartTest,
                                public ::testing::WithParamInterface<NormalRestartCase> {
 protected:
  NormalMethodRestartTest() {
    circle_.R = 0.2;
    star_ = {3.0, 0.02, 0.3};
  }

  /// The row's shape moved by its velocity preset with the point propagator the presets install.
  RunPlan plan_of(const NormalRestartCase& c) {
    VELO_FUNC_PACK velo = {normal_vel, first_order_point_propagate, (POINTER)&normal_};
    curvature_.eps = c.curvature_coefficient;
    if (c.velocity == NormalVelocity::kCurvature)
      velo = {curvature_vel, first_order_point_propagate, (POINTER)&curvature_};
    if (c.velocity == NormalVelocity::kFlame)
      velo = {flame_vel, first_order_point_propagate, (POINTER)&flame_};
    return plan_of_row(c, velo, c.redistribution_frequency, c.binary);
  }

  NORV_PARAMS normal_ = {2, 0.35};
  CURV_PARAMS curvature_ = {2, 0.0, 0.05};
  // A constant wind along x: the flame burns fast downwind and slowly across and against it.
  FLAME_PARAMS flame_ = {NULL, 0, 2, 0.5, 1.0, 1.0, 0.2, 0.1, {1.0, 0.0, 0.0}, {0.0, 0.0}};
};

TEST_P(NormalMethodRestartTest, GoesOnWithTheNormalMethodOfTheRun) {
  const NormalRestartCase& c = GetParam();
  const RunPlan plan = plan_of(c);
  const RunOutputs whole = run_whole(plan);
  ASSERT_EQ(whole.end_time, c.max_time);
  ASSERT_FALSE(whole.save_steps.empty());
  for (int step : restart_steps(whole, true)) {
    expect_restart_goes_on_as_the_run(plan, whole, step);
    // The restart takes the least-squares normal of the run under the name the run recorded, and
    // interfaces made later in the process start with it too.
    EXPECT_EQ(interface_normal_function(front_.interf), f_wlsp_normal);
    EXPECT_STREQ(interface_normal_function_name(front_.interf), "first_order_normal2d");
    EXPECT_EQ(f_user_hook(2)->normal_function, f_wlsp_normal);
    EXPECT_STREQ(f_user_hook(2)->normal_function_name, "first_order_normal2d");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NormalMethodRestartTest,
    ::testing::Values(NormalRestartCase{"GrowingCircle", false, PERIODIC_BOUNDARY, NormalVelocity::kNormal,
                                        0.1, 0.04, 0.8, 0, NO},
                      NormalRestartCase{"GrowingCircleFromBinaryPrints", false, PERIODIC_BOUNDARY,
                                        NormalVelocity::kNormal, 0.1, 0.04, 0.8, 0, YES},
                      NormalRestartCase{"ShrinkingStarWithReflectingSides", true, REFLECTION_BOUNDARY,
                                        NormalVelocity::kCurvature, 0.06, 0.025, 0.5, 3, NO},
                      NormalRestartCase{"ShrinkingStarFromBinaryPrints", true, REFLECTION_BOUNDARY,
                                        NormalVelocity::kCurvature, 0.06, 0.025, 0.5, 3, YES},
                      // At -0.1 times the curvature the first-order steps tangle the star late in the
                      // run: untangling redistributes again and takes the count ahead of the step.
                      NormalRestartCase{"FasterShrinkingStarUntangled", true, REFLECTION_BOUNDARY,
                                        NormalVelocity::kCurvature, 0.06, 0.025, 0.5, 3, NO, 0.1},
                      NormalRestartCase{"FasterShrinkingStarUntangledFromBinaryPrints", true,
                                        REFLECTION_BOUNDARY, NormalVelocity::kCurvature, 0.06, 0.025, 0.5, 3,
                                        YES, 0.1},
                      NormalRestartCase{"BurningCircle", false, PERIODIC_BOUNDARY, NormalVelocity::kFlame,
                                        0.1, 0.04, 0.6, 0, NO},
                      NormalRestartCase{"BurningCircleFromBinaryPrints", false, PERIODIC_BOUNDARY,
                                        NormalVelocity::kFlame, 0.1, 0.04, 0.6, 0, YES}),
    [](const ::testing::TestParamInfo<NormalRestartCase>& info) { return info.param.label; });

using NormalMethodReadBackTest = RunRestartTest;

// The restart's normal method is the start-up's choice: the restarted interface, written and read back
// on its own, selects the first-order normal its print names, as any interface read back does.
TEST_F(NormalMethodReadBackTest, AnInterfaceReadBackOnItsOwnStillSelectsTheFirstOrderNormal) {
  CIRCLE_PARAMS circle = {2, NO, NO, {0, 0, 0}, 0.2, 0, NULL};
  front_test::start_level_front(&front_, -1, 1, 40, {1, 1, 1, 1}, level_circle_func, (POINTER)&circle);
  SV_ClipIntfcToSubdomain(&front_);
  SV_Save(&front_, whole_dir_.path().c_str());
  drop_front();
  reset_front_for_tests();
  front_ = front_test::zero_front();
  front_test::restart_square_front(&front_, whole_dir_.file("intfc-ts0000000"), -1.0, 1.0, 40);
  ASSERT_EQ(interface_normal_function(front_.interf), f_wlsp_normal);
  const std::string text = printed([&](FILE* file) { fprint_interface(file, front_.interf); });
  EXPECT_NE(text.find("Interface normal function = first_order_normal2d\n"), std::string::npos);
  INTERFACE* read = read_interface_from(text, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(interface_normal_function(read), first_order_normal2d);
  EXPECT_STREQ(interface_normal_function_name(read), "first_order_normal2d");
  EXPECT_EQ(f_user_hook(2)->normal_function, first_order_normal2d);
  delete_interface(read);
}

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
// The redistribution count is set to the step, except where a restart read it from a later print.
TEST_F(StartUpStepTest, TheOutputCountersTakeItOnlyWhereItIsDue) {
  const struct {
    const char* label;
    int owes, step;
    double dt;
    // expected
    int advances;
    double new_dt;
    int count;
  } cases[] = {
      {"ReadFromASaveBeforeTheFirstStep", OWES_START_UP_STEP, 0, 0.0, 1, 0.75, 0},
      {"NotReadFromASave", OWES_NOTHING, 0, 0.0, 0, 0.0, 0},
      {"StartUpStepTakenByTheCaller", OWES_START_UP_STEP, 0, 0.5, 0, 0.5, 0},
      {"StepOfZeroLengthTakenByTheCaller", OWES_START_UP_STEP, 1, 0.0, 0, 0.0, 1},
      {"ReadFromASaveAfterTheFirstStep", OWES_READ_COUNT, 5, 0.1, 0, 0.1, 9},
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
    front.restart_owes = c.owes;
    front.step = c.step;
    front.dt = c.dt;
    front.Redist.count = 9;
    start_up_advances = 0;
    SV_SetOutputCounter(&front);
    EXPECT_EQ(start_up_advances, c.advances);
    EXPECT_EQ(front.dt, c.new_dt);
    EXPECT_EQ(front.step, c.step);
    EXPECT_EQ(front.time, 0.0);
    EXPECT_EQ(front.restart_owes, OWES_NOTHING);
    EXPECT_EQ(front.print_counter, 1);
    EXPECT_EQ(front.movie_frame_counter, 1);
    EXPECT_EQ(front.Redist.count, c.count);
    if (front.grid_intfc != NULL) SV_FreeGridIntfc(&front);
    delete_interface(front.interf);
  }
}

/// `text` with the characters that are special in a regular expression escaped.
std::string regex_quoted(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    if (std::strchr(".[]()*+?{}|^$\\", c) != nullptr) quoted += '\\';
    quoted += c;
  }
  return quoted;
}

// A save print's redistribution count that is not a whole number from 0 to the largest a start-up step
// can count on from ends the restart with an error naming the value and the file.
TEST_F(StartUpStepTest, ARestartFileWhoseRedistributionCountIsNotANumberEndsTheRun) {
  const struct {
    std::string value;  // as the print holds it
    const char* shown;  // in the message
  } rows[] = {
      {"x", "x"},
      {std::string("1\0"
                   "2",
                   3),
       "1\\x002"},  // a NUL, which would cut the value short
      {"1\t\x01"
       "2",
       "1\\t\\x012"},
      {"\"7\"\\", "\\\"7\\\"\\\\"},
      {"", ""},
      {"-3", "-3"},
      {"1.5", "1.5"},
      {"1e3", "1e3"},
      {"1abc", "1abc"},
      {"12 34", "12 34"},
      {"99999999999", "99999999999"},
      {"2147483647", "2147483647"},  // overflowed at the start-up step's first redistribution
      {"2147483637", "2147483637"},  // one past the largest
      {"777777777777777777777777777777777777777777777777777777777777777777777777777777",
       "777777777777777777777777777777777777777777777777777777777777777..."},
  };
  sorvanta_test::TempDir dir;
  const std::string name = dir.file("bad");
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.RestartRun = YES;
  std::snprintf(basic.restart_name, sizeof(basic.restart_name), "%s", name.c_str());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    FILE* file = fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    const std::string print =
        "\tTime Data:  t = 0 j = 0 dt = 0\n\tRedistribution count = " + row.value + "\n\n#";
    fwrite(print.data(), 1, print.size(), file);
    fclose(file);
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          Front front = front_test::zero_front();
          SV_StartUp(&front, &basic);
        },
        testing::ExitedWithCode(255),
        "ERROR in SV_StartUp\\(\\), can't read Redistribution count = \"" + regex_quoted(row.shown) +
            "\" from restart file " + regex_quoted(name) + "\n");
  }
}

using RestartCountTest = RunRestartTest;

// A count from 0 to the largest a step can count on from is taken back: the start-up step of a print
// written before the first step counts on from it, and a restart from a later print goes on with it
// through its steps, past INT_MAX from 0 (the sanitizers' build sees no overflow).
TEST_F(RestartCountTest, ACountFromZeroToTheLargestIsTakenBackAndCountedOn) {
  CIRCLE_PARAMS circle = {2, NO, NO, {0, 0, 0}, 0.3, 0, NULL};
  TRANS_PARAMS translation = {2, {1.0, 0.0, 0.0}};
  VELO_FUNC_PACK velo = {translation_vel, fourth_order_point_propagate, (POINTER)&translation};
  front_test::start_level_front(&front_, -1, 1, 40, {1, 1, 1, 1}, level_circle_func, (POINTER)&circle);
  SV_ClipIntfcToSubdomain(&front_);
  SV_InitVeloFunc(&front_, &velo);
  SV_RedistMesh(&front_);
  const std::string print = first_save_print();
  ASSERT_FALSE(print.empty());
  const size_t line = print.find("Redistribution count = ");
  ASSERT_NE(line, std::string::npos);
  const size_t value = line + std::strlen("Redistribution count = ");
  const size_t step = print.find("j = 0 ");
  ASSERT_NE(step, std::string::npos);
  const struct {
    int count;
    bool after_first_step;  // the print names step 1, else step 0
    int steps;              // each with one redistribution pass
    int expected;
  } rows[] = {{0, false, 1, 1}, {INT_MAX - 11, false, 1, INT_MAX - 10}, {INT_MAX - 11, true, 15, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.count << (row.after_first_step ? " after the first step" : ""));
    const std::string name = whole_dir_.file("counted");
    FILE* file = fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::string changed =
        print.substr(0, value) + std::to_string(row.count) + print.substr(print.find('\n', value));
    if (row.after_first_step) changed.replace(step, 6, "j = 1 ");
    fputs(changed.c_str(), file);
    fclose(file);
    drop_front();
    reset_front_for_tests();
    front_ = front_test::zero_front();
    front_test::restart_square_front(&front_, name, -1.0, 1.0, 40);
    EXPECT_EQ(front_.Redist.count, row.count);
    EXPECT_EQ(front_.restart_owes, row.after_first_step ? OWES_READ_COUNT : OWES_START_UP_STEP);
    SV_InitVeloFunc(&front_, &velo);
    testing::internal::CaptureStdout();
    if (row.after_first_step) {
      front_.max_time = front_.print_time_interval = front_.movie_frame_interval = 1.0;
      SV_SetOutputCounter(&front_);
      EXPECT_EQ(front_.Redist.count, row.count);
    }
    for (int k = 0; k < row.steps; ++k) SV_Propagate(&front_);  // steps of zero length
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(front_.Redist.count, row.expected);
  }
}

using FarPointRestartTest = RunRestartTest;

// A binary save print whose node lies far outside the domain ends the restart with an error
// naming the point and the file, before the start-up step walks a bond out to it.
TEST_F(FarPointRestartTest, EndsTheRestartNamingThePointAndTheFile) {
  front_test::start_level_front(
      &front_, -1, 1, 40, {DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY},
      restart_star_level, (POINTER)&star_);
  SV_ClipIntfcToSubdomain(&front_);
  set_binary_output(YES);
  const std::string print = first_save_print();
  ASSERT_FALSE(print.empty());
  // The first node's position: a form feed, a count byte, then x and y.
  const size_t at = print.find("Position  ", print.find("Nodes:"));
  ASSERT_NE(at, std::string::npos);
  const size_t x = at + std::strlen("Position  ") + 2;
  const struct {
    int direction;
    double value;
    const char* shown;
  } rows[] = {{1, 9.246e242, "0.353747 9.246e\\+242"}, {0, -3.3, "-3.3 0.05"}};
  const std::string name = whole_dir_.file("far");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    std::string changed = print;
    changed.replace(x + row.direction * sizeof(double), sizeof(double), (const char*)&row.value,
                    sizeof(double));
    FILE* file = fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fwrite(changed.data(), 1, changed.size(), file);
    fclose(file);
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          Front front = front_test::zero_front();
          front_test::restart_square_front(&front, name, -1.0, 1.0, 40);
          front.advance_front = counted_still_advance;  // the start-up step keeps the interface read
          front.max_front_time_step = unit_time_step_bound;
          front.max_time = front.print_time_interval = front.movie_frame_interval = 1.0;
          SV_SetOutputCounter(&front);
        },
        testing::ExitedWithCode(255),
        "ERROR in SV_StartUp\\(\\), restart file " + regex_quoted(name) + " holds a point at " + row.shown +
            ", far outside the domain\n");
  }
}

}  // namespace
