// Whole runs through the programming interface at three resolutions: a circle translated for one full
// period across both pairs of periodic sides comes back as one closed curve where it started, and an
// expanding circle keeps the radius and area of the exact motion, step after step; the errors fall
// with the grid spacing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "address_sanitizer.h"
#include "front_run_support.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kR0 = 0.35;

double accuracy_circle_level(POINTER, double* x) {
  return std::hypot(x[0], x[1]) - kR0;
}

/// The physical curve of an interface (the last one when there are several), NULL without one.
CURVE* accuracy_physical_curve(INTERFACE* intfc, int* count) {
  CURVE* found = NULL;
  *count = 0;
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    if (wave_type((*cc)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    found = *cc;
    ++*count;
  }
  return found;
}

/// The mean distance of a curve from the origin, weighted by bond length.
double accuracy_mean_radius(CURVE* c) {
  double length = 0, weighted = 0;
  for (BOND* b = c->first; b; b = b->next) {
    weighted += 0.5 *
                (std::hypot(Coords(b->start)[0], Coords(b->start)[1]) +
                 std::hypot(Coords(b->end)[0], Coords(b->end)[1])) *
                b->length;
    length += b->length;
  }
  return weighted / length;
}

/// What a run ends with: the errors of the physical curve against the exact circle, how the interface
/// looked on the way and the mean radius after each step with the step's length.
struct AccuracyRun {
  double h = 0;
  int physical_curves = 0;
  bool closed_with_closed_node = false;
  bool consistent_every_step = true;
  int steps = 0;
  double area_error = 0, radial_error = 0, mean_radius_error = 0, centroid_error = 0;
  std::vector<double> radius_after_step, dt_of_step;
  double start_radius = 0;
};

/// A front over [-1, 1]^2 with periodic sides on n x n cells carrying a circle of radius kR0 about the
/// origin, moved by `propagate` with `velocity` until time `t_end`; the result compares the physical
/// curve with the circle of radius `r_end` about the origin.
AccuracyRun run_accuracy_circle(int n, VELO_FUNC velocity, POINTER params, POINT_PROPAGATE_FUNC propagate,
                                double t_end, double r_end) {
  AccuracyRun result;
  Front front = front_test::zero_front();
  testing::internal::CaptureStdout();
  front_test::start_level_front(&front, -1.0, 1.0, n, {1, 1, 1, 1}, accuracy_circle_level, NULL);
  SV_ClipIntfcToSubdomain(&front);
  result.h = front.rect_grid->h[0];
  result.steps = front_test::run_front_to_time(
      &front, velocity, propagate, params, t_end, 100000, [&](int step, double dt) {
        int count = 0;
        CURVE* c = accuracy_physical_curve(front.interf, &count);
        const double radius = (c != NULL) ? accuracy_mean_radius(c) : 0.0;
        if (step == 0) {
          result.start_radius = radius;
          return;
        }
        if (i_consistent_interface(front.interf) != YES) result.consistent_every_step = false;
        result.radius_after_step.push_back(radius);
        result.dt_of_step.push_back(dt);
      });
  testing::internal::GetCapturedStdout();

  CURVE* c = accuracy_physical_curve(front.interf, &result.physical_curves);
  if (c != NULL) {
    result.closed_with_closed_node = c->start == c->end && node_type(c->start) == CLOSED_NODE;
    double area = 0, cx = 0, cy = 0;
    for (BOND* b = c->first; b; b = b->next) {
      const double *p = Coords(b->start), *q = Coords(b->end);
      double cross = p[0] * q[1] - q[0] * p[1];
      area += 0.5 * cross;
      cx += (p[0] + q[0]) * cross / 6.0;
      cy += (p[1] + q[1]) * cross / 6.0;
      result.radial_error = std::max(result.radial_error, std::fabs(std::hypot(p[0], p[1]) - r_end));
    }
    result.centroid_error = std::hypot(cx / area, cy / area);
    area = std::fabs(area);
    result.area_error = std::fabs(area - kPi * r_end * r_end);
    result.mean_radius_error = std::fabs(accuracy_mean_radius(c) - r_end);
  }
  delete_interface(front.interf);
  return result;
}

/// log2 of the error ratio between two resolutions `factor` apart in each direction; errors at
/// rounding level count as converged.
double accuracy_order(double coarse, double fine, double factor) {
  if (fine < 1e-12) return HUGE_VAL;
  return std::log2(coarse / fine) / std::log2(factor);
}

class FrontAccuracyTest : public FrontSetUpTest {
 protected:
  /// Starts the next resolution from a fresh library state.
  void restart() {
    TearDown();
    SetUp();
  }
};

// The expanding circle: radius kR0 + v t under the normal velocity v, moved at first order as the
// normal-velocity preset does.
constexpr double kExpansionSpeed = 0.5;

TEST_F(FrontAccuracyTest, AnExpandingCircleKeepsMovingStepAfterStep) {
  // The stored normals must be refitted on every step's new interface: each step, not only the
  // first, widens the circle by v dt.
  NORV_PARAMS norv = {2, kExpansionSpeed};
  AccuracyRun r = run_accuracy_circle(64, normal_vel, (POINTER)&norv, first_order_point_propagate, 0.5,
                                      kR0 + kExpansionSpeed * 0.5);
  ASSERT_GE(r.steps, 10);
  double before = r.start_radius;
  for (int k = 0; k < r.steps; ++k) {
    const double expected = kExpansionSpeed * r.dt_of_step[k];
    EXPECT_NEAR(r.radius_after_step[k] - before, expected, 0.1 * expected) << "step " << k + 1;
    before = r.radius_after_step[k];
  }
}

TEST_F(FrontAccuracyTest, AnExpandingCircleKeepsTheRadiusAndAreaOfTheExactMotion) {
  NORV_PARAMS norv = {2, kExpansionSpeed};
  const double t_end = 0.3, r_end = kR0 + kExpansionSpeed * t_end;
  std::vector<AccuracyRun> runs;
  for (int n : {32, 64, 128}) {
    SCOPED_TRACE(n);
    AccuracyRun r =
        run_accuracy_circle(n, normal_vel, (POINTER)&norv, first_order_point_propagate, t_end, r_end);
    EXPECT_TRUE(r.consistent_every_step);
    EXPECT_EQ(r.physical_curves, 1);
    EXPECT_TRUE(r.closed_with_closed_node);
    EXPECT_LE(r.mean_radius_error, 0.5 * r.h);
    EXPECT_LE(r.area_error, 2 * kPi * r_end * 0.5 * r.h);
    runs.push_back(r);
    restart();
  }
  double area_order = accuracy_order(runs[0].area_error, runs[2].area_error, 4);
  double radius_order = accuracy_order(runs[0].mean_radius_error, runs[2].mean_radius_error, 4);
  printf(
      "expanding circle: area errors %.3g %.3g %.3g (order %.2f), mean radius %.3g %.3g %.3g (order %.2f)\n",
      runs[0].area_error, runs[1].area_error, runs[2].area_error, area_order, runs[0].mean_radius_error,
      runs[1].mean_radius_error, runs[2].mean_radius_error, radius_order);
  EXPECT_GE(area_order, 0.8);
  EXPECT_GE(radius_order, 0.8);
}

TEST_F(FrontAccuracyTest, ATranslatedCircleComesBackWhereItStartedAfterCrossingBothPeriodicSides) {
  TRANS_PARAMS trans = {2, {2.0, 2.0, 0.0}};  // one period of the box in time 1, diagonally
#if defined(TAVRO_ADDRESS_SANITIZER)
  // The sanitizer's allocator makes the many interface copies of a step slow: two grids there.
  const std::vector<int> grids = {16, 32};
#else
  const std::vector<int> grids = {16, 32, 64};
#endif
  std::vector<AccuracyRun> runs;
  for (int n : grids) {
    SCOPED_TRACE(n);
    AccuracyRun r =
        run_accuracy_circle(n, translation_vel, (POINTER)&trans, fourth_order_point_propagate, 1.0, kR0);
    EXPECT_TRUE(r.consistent_every_step);
    EXPECT_EQ(r.physical_curves, 1);
    EXPECT_TRUE(r.closed_with_closed_node);
    EXPECT_LE(r.radial_error, 0.5 * r.h);
    EXPECT_LE(r.area_error, 2 * kPi * kR0 * 0.5 * r.h);
    EXPECT_LE(r.centroid_error, 0.5 * r.h);
    runs.push_back(r);
    restart();
  }
  const double factor = (double)grids.back() / grids.front();
  double area_order = accuracy_order(runs.front().area_error, runs.back().area_error, factor);
  double radial_order = accuracy_order(runs.front().radial_error, runs.back().radial_error, factor);
  for (size_t i = 0; i < runs.size(); ++i)
    printf("translated circle, %d cells: area error %.3g, radial error %.3g\n", grids[i], runs[i].area_error,
           runs[i].radial_error);
  printf("translated circle: order %.2f (area), %.2f (radial)\n", area_order, radial_order);
  EXPECT_GE(area_order, 0.8);
  EXPECT_GE(radial_order, 0.8);
}

}  // namespace
