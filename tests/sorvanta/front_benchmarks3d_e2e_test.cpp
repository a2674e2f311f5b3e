// The standard three-dimensional front-tracking benchmarks run as a user runs them: a sphere on the
// periodic unit cube started from its level function with the start-up defaults, then the library's
// own time loop, grid-free, mixed and locally grid-based. A sphere grows at unit normal speed under the
// library's normal velocity and first-order propagator; a sphere is stretched by the reversing
// deformation field under the fourth-order propagator. Every step finishes and no accepted step leaves
// surfaces that cross; the grown sphere keeps its exact radius to a quarter cell with an error that at
// least halves with the spacing, and the stretched sphere comes back as one closed surface.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "front_benchmarks3d_support.h"
#include "front_run_support.h"

namespace {

// What a run found: its steps and retried steps, the first accepted step after which the surfaces
// crossed (with what the library printed in it), and the shape at the start and at the end.
struct Bench3dRun {
  int steps = 0;
  int retries = 0;
  bool reached_end = false;
  int crossed_step = -1;
  std::string failure;
  bench3d::Shape start, end;
  double seconds = 0;
};

class Benchmarks3dE2eTest : public FrontSetUpTest, public testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    front_.interf = nullptr;
    FrontSetUpTest::TearDown();
  }
  // Starts `sphere` on the periodic n^3 unit cube under the tracking method of the test and runs it to
  // t_end, searching for crossings after every step.
  Bench3dRun run(int n, const Sphere& sphere, VELO_FUNC velocity, POINT_PROPAGATE_FUNC propagate,
                 POINTER params, double t_end) {
    const auto begin = std::chrono::steady_clock::now();
    Bench3dRun r;
    sphere_ = sphere;
    testing::internal::CaptureStdout();
    front_test::start_level_front3d(&front_, n, SUBDOMAIN_BOUNDARY, bench3d::sphere_level, (POINTER)&sphere_);
    SV_ClipIntfcToSubdomain(&front_);
    front_.Redist.tracking_algorithm = GetParam();
    r.steps = front_test::run_front_to_time(
        &front_, velocity, propagate, params, t_end, 100000, [&](int step, double) {
          const std::string out = testing::internal::GetCapturedStdout();
          r.retries += front_test::occurrences(out, "dt_frac");
          CROSS* cross = NULL;
          const int searched = intersections(front_.interf, &cross, YES);
          if ((searched != YES || cross != NULL) && r.crossed_step < 0) {
            r.crossed_step = step;
            r.failure = out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
          }
          if (step == 0) r.start = bench3d::measure(front_.interf, sphere);
          testing::internal::CaptureStdout();
        });
    (void)testing::internal::GetCapturedStdout();
    r.reached_end = std::fabs(front_.time - t_end) < 1e-9;
    r.end = bench3d::measure(front_.interf, sphere);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    delete_interface(front_.interf);
    front_ = front_test::zero_front();
    reset_front_for_tests();
    return r;
  }
  Front front_ = front_test::zero_front();
  Sphere sphere_ = {};
};

// R 0.15 -> 0.35 at unit normal speed: on the start-up surface, tris far below the smallest area once
// folded over in the first step and could not be untangled, and the locally grid-based repair kept the
// folds.
TEST_P(Benchmarks3dE2eTest, ASphereGrowsAtUnitNormalSpeed) {
  const Sphere sphere = {{0.51, 0.49, 0.5}, 0.15};
  const double t_end = 0.2, exact = sphere.r + t_end;
  double err[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const int n = 16 << i;
    const double h = 1.0 / n;
    SCOPED_TRACE(testing::Message() << n << "^3");
    NORV_PARAMS norv = {3, 1.0};
    const Bench3dRun r = run(n, sphere, normal_vel, first_order_point_propagate, (POINTER)&norv, t_end);
    err[i] = std::max(exact - r.end.rmin, r.end.rmax - exact);
    std::printf("code %d %d^3 growth: %d steps, %d retried, radius %.5f..%.5f (error %.3f h), %.2f s\n",
                GetParam(), n, r.steps, r.retries, r.end.rmin, r.end.rmax, err[i] / h, r.seconds);
    EXPECT_TRUE(r.reached_end);
    EXPECT_EQ(r.crossed_step, -1) << r.failure;
    EXPECT_EQ(r.end.surfaces, 1);
    EXPECT_LE(err[i], 0.25 * h);
  }
  EXPECT_GE(err[0], 2 * err[1]);
}

// The sphere at (0.35, 0.35, 0.35) stretched into a thin sheet and back over the period T: the sheet's
// sides crossed where it folds, which the untangling could not resolve (the run ended) and the locally
// grid-based repair did not see. T is halved on the finer grid to keep the run short.
TEST_P(Benchmarks3dE2eTest, AStretchedSphereComesBackClosed) {
  const Sphere sphere = {{0.35, 0.35, 0.35}, 0.15};
  const struct {
    int n;
    double period;
  } runs[] = {{16, 3.0}, {32, 1.5}};
  for (const auto& c : runs) {
    SCOPED_TRACE(testing::Message() << c.n << "^3, T " << c.period);
    double period = c.period;
    const Bench3dRun r =
        run(c.n, sphere, bench3d::deformation_vel, fourth_order_point_propagate, (POINTER)&period, period);
    std::printf("code %d %d^3 deformation T %g: %d steps, %d retried, volume change %.2f %%, %.2f s\n",
                GetParam(), c.n, period, r.steps, r.retries, 100 * (r.end.volume / r.start.volume - 1),
                r.seconds);
    EXPECT_TRUE(r.reached_end);
    EXPECT_EQ(r.crossed_step, -1) << r.failure;
    EXPECT_EQ(r.end.surfaces, 1);
    EXPECT_TRUE(r.end.closed);
  }
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, Benchmarks3dE2eTest, testing::Values(1, 4, 6),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(front_test::tracking_code_name(info.param));
                         });

}  // namespace
