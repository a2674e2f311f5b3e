// Whole runs of three-dimensional fronts that change topology, made the way a user makes them: the
// periodic unit cube, a level-function start with the start-up defaults, the library's normal velocity
// with the first-order propagator and its own time loop, under every tracking method. Two balls that
// grow at unit speed merge into one closed surface, with their centres on one grid line and off it;
// a dumbbell whose bar thins away splits into two balls. The balls are made by one level function or
// each on a surface of its own; two balls of their own surfaces that never meet run as the same balls
// of one surface do. Every run finishes, no accepted step leaves crossings or an inconsistent
// interface, and the end holds the exact shape's pieces, volume and surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "front_benchmarks3d_support.h"
#include "front_run3d_checks.h"
#include "front_run_support.h"
#include "front_shape3d_support.h"

namespace {

// Two balls of one radius r0 + k t (k the normal speed), joined by a bar of radius `bar` along the line
// between their centres when bar > 0.
struct M3Balls {
  double c[2][3];
  double r0;
  double bar = 0;
};

// The distance from the segment between the centres less the bar's radius.
double m3_bar_level(const M3Balls* b, const double* x) {
  double u[3], w[3], len2 = 0, t = 0;
  for (int d = 0; d < 3; ++d) {
    u[d] = b->c[1][d] - b->c[0][d];
    w[d] = x[d] - b->c[0][d];
    len2 += u[d] * u[d];
    t += u[d] * w[d];
  }
  t = std::clamp(t / len2, 0.0, 1.0);
  return std::hypot(w[0] - t * u[0], w[1] - t * u[1], w[2] - t * u[2]) - b->bar;
}

double m3_balls_level(POINTER params, double* x) {
  const M3Balls* b = (const M3Balls*)params;
  double level = b->bar > 0 ? m3_bar_level(b, x) : HUGE_VAL;
  for (const double* c : b->c)
    level = std::min(level, std::hypot(x[0] - c[0], x[1] - c[1], x[2] - c[2]) - b->r0);
  return level;
}

// The distance of x from the boundary of the union of two balls of radius r centred at c0 and c1:
// from the cap of either sphere outside the other ball, or from the circle where the spheres meet.
double m3_distance_from_union(const double* c0, const double* c1, double r, const double* x) {
  const double* cs[2] = {c0, c1};
  double best = HUGE_VAL;
  for (int i = 0; i < 2; ++i) {
    const double* c = cs[i];
    const double* o = cs[1 - i];
    const double dc = std::hypot(x[0] - c[0], x[1] - c[1], x[2] - c[2]);
    double nearest[3];
    for (int d = 0; d < 3; ++d) nearest[d] = c[d] + (x[d] - c[d]) * r / dc;
    if (std::hypot(nearest[0] - o[0], nearest[1] - o[1], nearest[2] - o[2]) >= r)
      best = std::min(best, std::fabs(dc - r));
  }
  const double apart = std::hypot(c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]);
  if (apart < 2 * r) {
    const double rho = std::sqrt(r * r - apart * apart / 4);
    double along = 0, p[3], u[3];
    for (int d = 0; d < 3; ++d) {
      u[d] = (c1[d] - c0[d]) / apart;
      p[d] = x[d] - 0.5 * (c0[d] + c1[d]);
      along += p[d] * u[d];
    }
    const double across = std::hypot(p[0] - along * u[0], p[1] - along * u[1], p[2] - along * u[2]);
    best = std::min(best, std::hypot(along, across - rho));
  }
  return best;
}

// Two balls of radius r whose centres lie d apart, less the lens they share.
double m3_union_volume(double d, double r) {
  const double lens = d < 2 * r ? bench3d::kPi * (4 * r + d) * (2 * r - d) * (2 * r - d) / 12 : 0.0;
  return 8.0 / 3.0 * bench3d::kPi * r * r * r - lens;
}

// The level function of ball i of the balls (its centre and radius r0).
struct M3OneBall {
  const M3Balls* balls;
  int i;
};

double m3_one_ball_level(POINTER params, double* x) {
  const M3OneBall* b = (const M3OneBall*)params;
  const double* c = b->balls->c[b->i];
  return std::hypot(x[0] - c[0], x[1] - c[1], x[2] - c[2]) - b->balls->r0;
}

enum M3Motion { M3_MERGE_ON_AXIS, M3_MERGE_OFF_AXIS, M3_PINCH, M3_APART };

struct M3Case {
  int code;
  int n;
  int motion;
  int own_surfaces = NO;  // YES: each ball made on a surface of its own (an int: the case has no padding)
};

// The balls of each motion at t = 0, their normal speed and the end of the run. The merging balls
// touch at t = 0.06; off the axis the second centre lies off the first one's grid lines. The
// dumbbell's bar is gone at t = 0.05.
const M3Balls kM3OnAxis = {{{0.32, 0.5, 0.5}, {0.68, 0.5, 0.5}}, 0.12};
const M3Balls kM3OffAxis = {{{0.32, 0.5, 0.5}, {0.68, 0.52, 0.48}}, 0.12};
const M3Balls kM3Dumbbell = {{{0.28, 0.5, 0.5}, {0.72, 0.5, 0.5}}, 0.18, 0.05};
// Two balls that stay more than 0.1 apart.
const M3Balls kM3Apart = {{{0.5, 0.3, 0.5}, {0.5, 0.7, 0.5}}, 0.10};

const M3Balls& m3_motion_balls(int motion) {
  const M3Balls* balls[] = {&kM3OnAxis, &kM3OffAxis, &kM3Dumbbell, &kM3Apart};
  return *balls[motion];
}

double m3_motion_speed(int motion) {
  return motion == M3_PINCH ? -1.0 : 1.0;
}

double m3_motion_end(int motion) {
  return motion == M3_PINCH ? 0.09 : motion == M3_APART ? 0.05 : 0.13;
}

const char* m3_motion_name(int motion) {
  static const char* names[] = {"MergeOnAxis", "MergeOffAxis", "Pinch", "Apart"};
  return names[motion];
}

// What a run found: its steps and retried steps, the first accepted step after which the surfaces
// crossed or the interface was inconsistent (with what the library printed in it), and at the end
// the pieces, the volume error against the exact shape and the largest vertex distance from it in
// cells.
struct M3Run {
  int steps = 0;
  int retries = 0;
  bool reached_end = false;
  int crossed_step = -1;
  int inconsistent_step = -1;
  std::string failure;
  int pieces = 0;
  double volume = 0;
  double volume_error = 0;
  double worst = 0;
  double seconds = 0;
};

class Merge3dRunTest : public front_test::WholeRun3dTest, public testing::WithParamInterface<M3Case> {
 protected:
  // Starts the case's balls on the periodic n^3 unit cube, components 1 inside and 2 outside (the
  // fluids 2 and 3 for the three-component method), and runs them to the end of the motion.
  M3Run run(const M3Case& c) {
    const auto begin = std::chrono::steady_clock::now();
    M3Run r;
    balls_ = m3_motion_balls(c.motion);
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(c.n, SUBDOMAIN_BOUNDARY);
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = c.code == 3 ? 2 : 1;
    pack.pos_component = c.code == 3 ? 3 : 2;
    pack.func = c.own_surfaces ? NULL : m3_balls_level;
    pack.func_params = (POINTER)&balls_;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    testing::internal::CaptureStdout();
    SV_InitIntfc(&front_, &pack);
    if (c.own_surfaces) {
      for (int i = 0; i < 2; ++i) {
        M3OneBall ball = {&balls_, i};
        add_level_surface(pack.neg_component, pack.pos_component, m3_one_ball_level, (POINTER)&ball);
      }
      (void)scatter_front(&front_);
    }
    SV_ClipIntfcToSubdomain(&front_);
    front_.Redist.tracking_algorithm = c.code;
    NORV_PARAMS norv = {3, m3_motion_speed(c.motion)};
    const double t_end = m3_motion_end(c.motion);
    front_test::StepChecks checks;
    r.steps =
        front_test::run_front_to_time(&front_, normal_vel, first_order_point_propagate, (POINTER)&norv, t_end,
                                      100000, [&](int step, double) { checks.after_step(&front_, step); });
    (void)testing::internal::GetCapturedStdout();
    r.retries = checks.retries;
    r.crossed_step = checks.crossed_step;
    r.inconsistent_step = checks.inconsistent_step;
    r.failure = checks.failure;
    r.reached_end = std::fabs(front_.time - t_end) < 1e-9;
    r.pieces = front_test::surface_pieces(front_.interf);
    const double* c0 = balls_.c[0];
    const double* c1 = balls_.c[1];
    const double mid[3] = {0.5 * (c0[0] + c1[0]), 0.5 * (c0[1] + c1[1]), 0.5 * (c0[2] + c1[2])};
    r.volume = front_test::measure_periodic_shape3d(front_.interf, mid).volume;
    measure(c, &r);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return r;
  }

  // The volume error and the worst vertex distance against the exact shape at the end: the union of
  // the two balls grown or shrunk at the normal speed (the bar is gone by then).
  void measure(const M3Case& c, M3Run* r) {
    const double radius = balls_.r0 + m3_motion_speed(c.motion) * m3_motion_end(c.motion);
    const double* c0 = balls_.c[0];
    const double* c1 = balls_.c[1];
    const double apart = std::hypot(c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]);
    r->volume_error = r->volume / m3_union_volume(apart, radius) - 1;
    front_test::for_each_cube_tri(front_.interf, [&](SURFACE*, TRI* t) {
      for (int k = 0; k < 3; ++k)
        r->worst =
            std::max(r->worst, m3_distance_from_union(c0, c1, radius, Coords(Point_of_tri(t)[k])) * c.n);
    });
  }

  M3Balls balls_ = {};
};

// Two growing balls merged at 64^3 only through a step retried many times, or not at all: a failed
// untangling went to the repair in boxes, whose missing crossings outran its twenty spare records
// and ended the run; the locally grid-based repair ended it on a box of eight cells; off the axis a
// two-component front between components 1 and 2 could not fill a crossing (every surface is flagged
// as a wall), and the fold along the meeting ring left closed pieces inside the merged ball. The
// dumbbell's split held before and is kept. Balls on surfaces of their own ended every run: at 16^3
// already at the start-up, where the periodic image of a ball in a buffer strip was joined to both
// surfaces, and where they met, in the block rebuild (a block's crossings on two surfaces) or in an
// untangling that cannot part two surfaces.
TEST_P(Merge3dRunTest, EndsWithTheExactShapesPieces) {
  const M3Case& c = GetParam();
  const M3Run r = run(c);
  std::printf(
      "code %d %d^3 %s%s: %d steps, %d retried, %d pieces, volume %+.2f %%, worst vertex %.2f h, %.1f s\n",
      c.code, c.n, m3_motion_name(c.motion), c.own_surfaces ? " (own surfaces)" : "", r.steps, r.retries,
      r.pieces, 100 * r.volume_error, r.worst, r.seconds);
  EXPECT_TRUE(r.reached_end);
  EXPECT_EQ(r.crossed_step, -1) << r.failure;
  EXPECT_EQ(r.inconsistent_step, -1) << r.failure;
  if (c.motion == M3_APART) {
    EXPECT_EQ(r.pieces, 2);
    restart();
    const M3Run one_surface = run({c.code, c.n, c.motion, NO});
    EXPECT_NEAR(r.volume / one_surface.volume, 1.0, 0.01);
  } else if (c.motion == M3_PINCH) {
    EXPECT_EQ(r.pieces, 2);
    EXPECT_LE(std::fabs(r.volume_error), c.n == 32 ? 0.08 : 0.03);
  } else {
    EXPECT_EQ(r.pieces, 1);
    EXPECT_LE(std::fabs(r.volume_error), c.n == 16 ? 0.15 : 0.03);
    if (c.n >= 32) {
      EXPECT_LE(r.worst, 1.0);
    }
  }
}

// Every tracking method: the merges at 16^3, 32^3 and 64^3 (on the axis also with each ball on a
// surface of its own), the split at 32^3 and 64^3, the balls apart on surfaces of their own at 16^3 and
// 32^3. The 64^3 runs take tens of seconds each under the sanitizers and run in the optimised build
// only.
std::vector<M3Case> m3_cases() {
#if defined(TAVRO_ADDRESS_SANITIZER)
  const int finest = 32;
#else
  const int finest = 64;
#endif
  std::vector<M3Case> cases;
  for (int motion : {M3_MERGE_ON_AXIS, M3_MERGE_OFF_AXIS, M3_PINCH})
    for (int n = motion == M3_PINCH ? 32 : 16; n <= finest; n *= 2)
      for (int code = 1; code <= 6; ++code) cases.push_back({code, n, motion});
  for (int n = 16; n <= finest; n *= 2)
    for (int code = 1; code <= 6; ++code) cases.push_back({code, n, M3_MERGE_ON_AXIS, YES});
  for (int n = 16; n <= 32; n *= 2)
    for (int code = 1; code <= 6; ++code) cases.push_back({code, n, M3_APART, YES});
  return cases;
}

std::string m3_case_name(const testing::TestParamInfo<M3Case>& info) {
  return std::string(m3_motion_name(info.param.motion)) + (info.param.own_surfaces ? "OwnSurfaces" : "") +
         std::to_string(info.param.n) + front_test::tracking_code_name(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, Merge3dRunTest, testing::ValuesIn(m3_cases()), m3_case_name);

}  // namespace
