// Whole runs of three-dimensional fronts whose surfaces start across one another, made the way a user
// makes them: the periodic unit cube with the start-up defaults, each ball a level surface of its own,
// one exchange, the library's normal velocity at speed 0 with the first-order propagator and its own
// time loop, one step. A bubble of the outer phase across half a ball leaves the bowl of the ball that
// it does not cover; a ball holding a crowd of droplets of its own phase keeps its whole body. What
// the rebuilt front holds is measured by point location, so that a front whose sides were exchanged
// (the domain flipped) shows as one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "front_run3d_checks.h"
#include "front_run_support.h"

namespace {

struct CpBall {
  double c[3];
  double r;
};

double cp_ball_level(POINTER params, double* x) {
  const CpBall* b = (const CpBall*)params;
  return std::hypot(x[0] - b->c[0], x[1] - b->c[1], x[2] - b->c[2]) - b->r;
}

bool cp_inside(const CpBall& b, const double* x) {
  return cp_ball_level((POINTER)&b, (double*)x) < 0;
}

// A run's start: the balls of the body's phase and the bubbles of the outer phase, each a surface.
struct CpStart {
  std::vector<CpBall> balls, bubbles;
  bool holds(const double* x) const {
    bool in = false;
    for (const CpBall& b : balls) in = in || cp_inside(b, x);
    for (const CpBall& b : bubbles) in = in && !cp_inside(b, x);
    return in;
  }
};

class CrossingPhases3dTest : public front_test::WholeRun3dTest {
 protected:
  // Starts `start` on the periodic n^3 unit cube under tracking method `code`, components 1 inside
  // and 2 outside (the fluids 2 and 3 for the three-component method), steps it once to t = 0.01 and
  // answers the share of the cube that point location puts in the body, over the lattice of m^3 cell
  // centres; *exact is the share of those points that the started body holds.
  double run_once(const CpStart& start, int code, int n, double* exact) {
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(n, SUBDOMAIN_BOUNDARY);
    SV_StartUp(&front_, &basic);
    const COMPONENT body = code == 3 ? 2 : 1, outer = body + 1;
    testing::internal::CaptureStdout();
    for (const CpBall& b : start.balls) add_level_surface(body, outer, cp_ball_level, (POINTER)&b);
    for (const CpBall& b : start.bubbles) add_level_surface(outer, body, cp_ball_level, (POINTER)&b);
    (void)scatter_front(&front_);
    SV_ClipIntfcToSubdomain(&front_);
    front_.Redist.tracking_algorithm = code;
    NORV_PARAMS still = {3, 0.0};
    const double t_end = 0.01;
    (void)front_test::run_front_to_time(&front_, normal_vel, first_order_point_propagate, (POINTER)&still,
                                        t_end, 100000,
                                        [&](int step, double) { checks_.after_step(&front_, step); });
    (void)testing::internal::GetCapturedStdout();
    EXPECT_NEAR(front_.time, t_end, 1e-9);
    EXPECT_EQ(checks_.crossed_step, -1) << checks_.failure;
    EXPECT_EQ(checks_.inconsistent_step, -1) << checks_.failure;
    const int m = 40;
    int in = 0, held = 0;
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
          double x[3] = {(i + 0.5) / m, (j + 0.5) / m, (k + 0.5) / m};
          held += start.holds(x);
          in += component(x, front_.interf) == body;
        }
    *exact = (double)held / (m * m * m);
    return (double)in / (m * m * m);
  }

  front_test::StepChecks checks_;
};

// The bowl: a ball of radius 0.2 and a bubble of the outer phase of radius 0.2 centred on the ball's
// wall, 0.2 along x from its centre; the bowl holds 2.3 % of the cube.
struct CpBowlCase {
  int code;
  int n;
  double centre[3];
};

void PrintTo(const CpBowlCase& c, std::ostream* os) {
  *os << "code " << c.code << " " << c.n << "^3 ball at (" << c.centre[0] << ", " << c.centre[1] << ", "
      << c.centre[2] << ")";
}

class CrossingBowl3dTest : public CrossingPhases3dTest, public testing::WithParamInterface<CpBowlCase> {};

// The rebuilt front held the bowl's shape with its sides exchanged (97.7 % of the cube in the body)
// under the whole rebuilds (codes 2 and 3 at 16^3 and 32^3), or no surface, the domain flipped or
// 0.6 to 3 times the bowl under the repair in boxes (codes 5 and 6): the winding number's level was
// the one that most crossings agreed with, and the ball's wall and the bubble's outer part tie; the
// repair cut only the boxes round the ring where the walls cross and judged the halves it left.
TEST_P(CrossingBowl3dTest, KeepsTheBowlThatTheBubbleLeavesOfTheBall) {
  const CpBowlCase& c = GetParam();
  const auto begin = std::chrono::steady_clock::now();
  CpStart start;
  start.balls.push_back({{c.centre[0], c.centre[1], c.centre[2]}, 0.2});
  start.bubbles.push_back({{c.centre[0] + 0.2, c.centre[1], c.centre[2]}, 0.2});
  double exact = 0;
  const double share = run_once(start, c.code, c.n, &exact);
  std::printf(
      "code %d %d^3 bowl at (%.3f, %.3f, %.3f): %.4f of the cube in the body (exact %.4f), %d retried, "
      "%.1f s\n",
      c.code, c.n, c.centre[0], c.centre[1], c.centre[2], share, exact, checks_.retries,
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  EXPECT_NEAR(share / exact, 1.0, 1.0 / 3);
}

// Four centres; at each the level that most crossings agreed with flipped the domain at 32^3, and at
// some at 16^3 (the others kept 0.75 or 0.91 of the bowl). The 32^3 runs take several seconds each
// under the sanitizers and run in the optimised build only.
std::vector<CpBowlCase> cp_bowl_cases() {
  const double centres[][3] = {
      {0.413, 0.489, 0.507}, {0.379, 0.404, 0.390}, {0.408, 0.410, 0.365}, {0.379, 0.440, 0.398}};
#if defined(TAVRO_ADDRESS_SANITIZER)
  const int finest = 16;
#else
  const int finest = 32;
#endif
  std::vector<CpBowlCase> cases;
  for (int n = 16; n <= finest; n *= 2)
    for (const auto& c : centres)
      for (int code : {2, 3, 5, 6}) cases.push_back({code, n, {c[0], c[1], c[2]}});
  return cases;
}

std::string cp_bowl_name(const testing::TestParamInfo<CpBowlCase>& info) {
  static const char* codes[] = {"", "", "GridBased", "ThreeComponent", "", "Hybrid", "LocallyGridBased"};
  return "Bowl" + std::to_string(info.param.n) + "_" + std::to_string(info.index % 16 / 4) +
         codes[info.param.code];
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, CrossingBowl3dTest, testing::ValuesIn(cp_bowl_cases()),
                         cp_bowl_name);

#if !defined(TAVRO_ADDRESS_SANITIZER)
// A ball of radius 0.35 holding droplets of its own phase, radius 0.06, each a surface of its own a
// quarter of a cell or more inside the ball's wall: 88 on the lattice of spacing 0.1, whose
// neighbours overlap, or 60 at random places (a fixed seed), whose walls alone enclose pockets of the
// ball's body that their crossings give the outer side. The grid rebuild at 32^3 kept the droplets
// only on the lattice (0.42 of the body): their crossings outvoted the ball's wall; at random places
// the pockets must not decide either. The runs take a few seconds each under the sanitizers and run
// in the optimised build only.
TEST_F(CrossingPhases3dTest, ABallKeepsItsBodyAmongACrowdOfItsOwnDroplets) {
  const int n = 32;
  const CpBall ball = {{0.513, 0.489, 0.507}, 0.35};
  const auto inside = [&](const CpBall& drop) {
    return std::hypot(drop.c[0] - ball.c[0], drop.c[1] - ball.c[1], drop.c[2] - ball.c[2]) + drop.r <=
           ball.r - 0.25 / n;
  };
  for (bool lattice : {true, false}) {
    SCOPED_TRACE(lattice ? "on the lattice" : "at random");
    const auto begin = std::chrono::steady_clock::now();
    CpStart start;
    start.balls.push_back(ball);
    for (int k = 0; k <= 10 && lattice; ++k)
      for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) {
          const CpBall drop = {{0.1 * i, 0.1 * j, 0.1 * k}, 0.06};
          if (inside(drop)) start.balls.push_back(drop);
        }
    std::mt19937 draws(2);
    while (!lattice && start.balls.size() < 61) {
      CpBall drop = {{0, 0, 0}, 0.06};
      for (int d = 0; d < 3; ++d) drop.c[d] = ball.c[d] + 0.29 * (2.0 * draws() / 4294967296.0 - 1);
      if (inside(drop)) start.balls.push_back(drop);
    }
    ASSERT_EQ(start.balls.size(), lattice ? 89u : 61u);
    double exact = 0;
    const double share = run_once(start, 2, n, &exact);
    std::printf("code 2 %d^3 ball with %zu droplets %s: %.4f of the cube in the body, %.3f of it, %.1f s\n",
                n, start.balls.size() - 1, lattice ? "on the lattice" : "at random", share, share / exact,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    EXPECT_GE(share / exact, 0.95);
    EXPECT_LE(share / exact, 1.05);
    restart();
    checks_ = front_test::StepChecks();
  }
}
#endif

}  // namespace
