// Whole runs of three-dimensional fronts whose surfaces start across one another or come to cross
// periodic sides, made the way a user makes them: the periodic unit cube with the start-up defaults,
// each ball a level surface of its own, one exchange, the library's normal velocity with the
// first-order propagator and its own time loop. Still, one step: a bubble of the outer phase across
// half a ball leaves the bowl of the ball that it does not cover; a ball holding a crowd of droplets
// of its own phase keeps its whole body. Moving: balls that grow into one another across two or three
// periodic sides, and a shrinking hollow ball whose bubble breaks out there. What the rebuilt front
// holds is measured by point location, so that a front whose sides were exchanged (the domain
// flipped) shows as one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "front_benchmarks3d_support.h"
#include "front_run3d_checks.h"
#include "front_run_support.h"

namespace {

// The finest grid of the tables of runs: the runs at 32^3 take several seconds each under the
// sanitizers and run in the optimised build only.
#if defined(TAVRO_ADDRESS_SANITIZER)
const int kCpFinest = 16;
#else
const int kCpFinest = 32;
#endif

// A ball, made by the distance from the wall of its nearest periodic image in the unit cube.
using CpBall = Sphere;

bool cp_inside(const CpBall& b, const double* x) {
  return bench3d::periodic_sphere_level((POINTER)&b, (double*)x) < 0;
}

// The walls of the body move along their normals at `speed`, out of the body where it is positive.
struct CpMotion {
  COMPONENT body;
  double speed;
};

int cp_body_velocity(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel) {
  const CpMotion* m = (const CpMotion*)params;
  NORV_PARAMS norv = {3, negative_component(hs) == m->body ? m->speed : -m->speed};
  return normal_vel((POINTER)&norv, front, p, hse, hs, vel);
}

// A run's start: the balls of the body's phase and the bubbles of the outer phase, each a surface, the
// balls made first unless `bubbles_first`; `outer_default` makes the outer phase the interface's default
// component, as the interface's set-up does; `outer_lower` numbers the outer phase below the body's.
struct CpStart {
  std::vector<CpBall> balls, bubbles;
  bool bubbles_first = false;
  bool outer_default = false;
  bool outer_lower = false;
  bool holds(const double* x) const {
    bool in = false;
    for (const CpBall& b : balls) in = in || cp_inside(b, x);
    for (const CpBall& b : bubbles) in = in && !cp_inside(b, x);
    return in;
  }
  // The other reading of walls that cross: the bubbles' parts outside the balls in a body that fills
  // the rest.
  bool holds_caps(const double* x) const {
    bool in = false;
    for (const CpBall& b : bubbles) in = in || cp_inside(b, x);
    for (const CpBall& b : balls) in = in && !cp_inside(b, x);
    return in;
  }
  // The start with every wall moved out of the body by `by`.
  CpStart grown(double by) const {
    CpStart g = *this;
    for (CpBall& b : g.balls) b.r += by;
    for (CpBall& b : g.bubbles) b.r -= by;
    return g;
  }
  // The start with every centre moved by `by`, into the cube.
  CpStart shifted(const double* by) const {
    CpStart g = *this;
    for (std::vector<CpBall>* list : {&g.balls, &g.bubbles})
      for (CpBall& b : *list)
        for (int d = 0; d < 3; ++d) {
          b.c[d] += by[d];
          b.c[d] -= std::floor(b.c[d]);
        }
    return g;
  }
};

// What point location finds in the cube after a run, over the lattice of m^3 cell centres: the share
// in the body, and the share of the points of neither phase.
struct CpShares {
  double body = 0, neither = 0;
  double exact = 0, caps = 0;  // the shares that the start's two readings put in the body, and the caps
  int pieces = 0;
};

class CrossingPhases3dTest : public front_test::WholeRun3dTest {
 protected:
  // Starts `start` on the periodic n^3 unit cube under tracking method `code`, components 1 inside
  // and 2 outside (the fluids 2 and 3 for the three-component method), steps it once to t = 0.01 and
  // answers the share of the cube that point location puts in the body, over the lattice of m^3 cell
  // centres; *exact is the share of those points that the started body holds. run_shares moves the
  // walls at `speed` to `t_end` instead; its exact shares are those of the body moved so.
  double run_once(const CpStart& start, int code, int n, double* exact) {
    const CpShares shares = run_shares(start, code, n);
    *exact = shares.exact;
    return shares.body;
  }

  CpShares run_shares(const CpStart& start, int code, int n, double speed = 0.0, double t_end = 0.01) {
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(n, SUBDOMAIN_BOUNDARY);
    SV_StartUp(&front_, &basic);
    const COMPONENT lower = code == 3 ? 2 : 1;
    const COMPONENT body = start.outer_lower ? lower + 1 : lower,
                    outer = start.outer_lower ? lower : lower + 1;
    testing::internal::CaptureStdout();
    if (start.outer_default) {
      LEVEL_FUNC_PACK pack = {};
      pack.neg_component = body;
      pack.pos_component = outer;
      pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
      SV_InitIntfc(&front_, &pack);
    }
    for (int pass = 0; pass < 2; ++pass) {
      if ((pass == 0) != start.bubbles_first)
        for (const CpBall& b : start.balls)
          add_level_surface(body, outer, bench3d::periodic_sphere_level, (POINTER)&b);
      else
        for (const CpBall& b : start.bubbles)
          add_level_surface(outer, body, bench3d::periodic_sphere_level, (POINTER)&b);
    }
    (void)scatter_front(&front_);
    SV_ClipIntfcToSubdomain(&front_);
    front_.Redist.tracking_algorithm = code;
    CpMotion motion = {body, speed};
    (void)front_test::run_front_to_time(&front_, cp_body_velocity, first_order_point_propagate,
                                        (POINTER)&motion, t_end, 100000,
                                        [&](int step, double) { checks_.after_step(&front_, step); });
    (void)testing::internal::GetCapturedStdout();
    EXPECT_NEAR(front_.time, t_end, 1e-9);
    EXPECT_EQ(checks_.crossed_step, -1) << checks_.failure;
    EXPECT_EQ(checks_.inconsistent_step, -1) << checks_.failure;
    const int m = 40;
    CpShares shares;
    const double each = 1.0 / (m * m * m);
    const CpStart moved = start.grown(speed * t_end);
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
          double x[3] = {(i + 0.5) / m, (j + 0.5) / m, (k + 0.5) / m};
          shares.exact += moved.holds(x) * each;
          shares.caps += moved.holds_caps(x) * each;
          const COMPONENT c = component(x, front_.interf);
          shares.body += (c == body) * each;
          shares.neither += (c != body && c != outer) * each;
        }
    shares.pieces = front_test::surface_pieces(front_.interf);
    return shares;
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
  std::vector<CpBowlCase> cases;
  for (int n = 16; n <= kCpFinest; n *= 2)
    for (const auto& c : centres)
      for (int code : {2, 3, 5, 6}) cases.push_back({code, n, {c[0], c[1], c[2]}});
  return cases;
}

std::string cp_bowl_name(const testing::TestParamInfo<CpBowlCase>& info) {
  return "Bowl" + std::to_string(info.param.n) + "_" + std::to_string(info.index % 16 / 4) +
         front_test::tracking_code_name(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, CrossingBowl3dTest, testing::ValuesIn(cp_bowl_cases()),
                         cp_bowl_name);

// A bubble of the outer phase that starts across a ball: made before the ball with the start-up
// defaults (no default component), or after it with the outer phase the default component and the
// bubble across a periodic side of the cube.
struct CpStartCase {
  const char* name;
  int code;
  int n;
  CpStart start;
};

void PrintTo(const CpStartCase& c, std::ostream* os) {
  *os << c.name << ", code " << c.code << " " << c.n << "^3";
}

class CrossingStart3dTest : public CrossingPhases3dTest, public testing::WithParamInterface<CpStartCase> {};

// The walls' crossings contradict one another about the space around them, and nothing before the
// run tells its side: it must take one of the two readings, the bowl or the bubble's cap outside a
// body that fills the rest, with its surfaces. Before, every code at 16^3 left no surface and the
// whole cube of component 0, which is neither phase, where the bubble was made first (the cap lies
// within cells at 16^3); so does the higher-numbered component's reading where the outer phase is
// numbered lower, unless the grid's holding the bowl decides. Where the bubble crosses a periodic
// side, the repair in boxes (codes 1, 4, 5 and 6) gave the body 0.999 of the cube for the bowl's
// 0.054, and 0.981 for 0.013.
TEST_P(CrossingStart3dTest, KeepsOneOfTheTwoReadingsOfTheWalls) {
  const CpStartCase& c = GetParam();
  const auto begin = std::chrono::steady_clock::now();
  const CpShares shares = run_shares(c.start, c.code, c.n);
  std::printf(
      "code %d %d^3 %s: %.4f of the cube in the body (bowl %.4f, caps %.4f), %.4f of neither phase, %d "
      "pieces, %d retried, %.1f s\n",
      c.code, c.n, c.name, shares.body, shares.exact, shares.caps, shares.neither, shares.pieces,
      checks_.retries, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  EXPECT_EQ(shares.neither, 0.0);
  EXPECT_GE(shares.pieces, 1);
  const bool bowl = std::fabs(shares.body / shares.exact - 1) <= 1.0 / 3;
  const bool caps = std::fabs((1 - shares.body) / shares.caps - 1) <= 1.0 / 3;
  if (c.start.bubbles_first) {
    EXPECT_TRUE(bowl || caps);
  } else {
    EXPECT_TRUE(bowl);
  }
}

// Every code at 16^3 and 32^3, but for the runs that grid-free and mixed tracking cannot make: their
// repair in boxes takes the bubble across z = 1 at 16^3, and across x = 1 at 32^3, in more than its
// widest box, and the run ends after the retries.
std::vector<CpStartCase> cp_start_cases() {
  CpStart first;  // made before the ball, the start-up defaults
  first.balls.push_back({{0.3043, 0.6271, 0.5054}, 0.2067});
  first.bubbles.push_back({{0.2492, 0.6286, 0.3788}, 0.1171});
  first.bubbles_first = true;
  CpStart first_outer_lower = first;  // the same with the outer phase numbered below the body's
  first_outer_lower.outer_lower = true;
  CpStart across_x;  // across x = 1, the outer phase the default component
  across_x.balls.push_back({{0.6983, 0.4136, 0.5294}, 0.2358});
  across_x.bubbles.push_back({{0.9043, 0.3284, 0.4016}, 0.1315});
  across_x.outer_default = true;
  CpStart across_z = across_x;  // across z = 1
  across_z.balls = {{{0.7106, 0.3701, 0.7044}, 0.1625}};
  across_z.bubbles = {{{0.5900, 0.4207, 0.8536}, 0.1831}};
  std::vector<CpStartCase> cases;
  for (int n = 16; n <= kCpFinest; n *= 2)
    for (int code = 1; code <= 6; ++code) {
      const bool repairs_only = code == 1 || code == 4;
      cases.push_back({"BubbleFirst", code, n, first});
      if (n == 16) cases.push_back({"BubbleFirstOuterLower", code, n, first_outer_lower});
      if (!(repairs_only && n == 32)) cases.push_back({"AcrossX", code, n, across_x});
      if (!(repairs_only && n == 16)) cases.push_back({"AcrossZ", code, n, across_z});
    }
  return cases;
}

// A row's name: its start's, its grid's and its code's.
template <class Case>
std::string cp_case_name(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.name) + std::to_string(info.param.n) +
         front_test::tracking_code_name(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, CrossingStart3dTest, testing::ValuesIn(cp_start_cases()),
                         cp_case_name<CpStartCase>);

// Walls that move across periodic sides: `start` moved by `shift`, its walls moving out of the body at
// `speed` to `t_end`.
struct CpPeriodicCase {
  const char* name;
  int code;
  int n;
  CpStart start;
  double speed, t_end;
};

void PrintTo(const CpPeriodicCase& c, std::ostream* os) {
  *os << c.name << ", code " << c.code << " " << c.n << "^3";
}

class CrossingPeriodicSides3dTest : public CrossingPhases3dTest,
                                    public testing::WithParamInterface<CpPeriodicCase> {};

// Where the walls cross two or three periodic sides, the grid rebuilds (codes 2 and 3) ended the run
// in the buffer exchange ("append surface failed"): the rebuild decided the grid nodes of the buffer
// zone apart from their images inside the domain, and the two copies of the block layer across a
// periodic side came out different. The small ball's vertices, a cell apart, moved along normals
// fitted to rounding (each copy its own), and next to the rebuild box's faces a pocket within a cell
// is kept that is dropped a period away. At 32^3 the grid-free exchange (codes 1, 4 and 6) ended the
// run after the retries ("can't match tris"): a band point's copy beyond the side moved along a normal
// fitted over point rings that reach past the buffer's outer edge, where fans of tris are cut off, and
// parted from the copy inside by more than the join's tolerance.
TEST_P(CrossingPeriodicSides3dTest, FinishesWithTheBodysShareOfTheCube) {
  const CpPeriodicCase& c = GetParam();
  const auto begin = std::chrono::steady_clock::now();
  const CpShares shares = run_shares(c.start, c.code, c.n, c.speed, c.t_end);
  std::printf("code %d %d^3 %s: %.4f of the cube in the body (exact %.4f), %d retried, %.1f s\n", c.code, c.n,
              c.name, shares.body, shares.exact, checks_.retries,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  EXPECT_EQ(shares.neither, 0.0);
  EXPECT_NEAR(shares.body / shares.exact, 1.0, c.n >= 32 ? 0.10 : 0.30);
}

// Two balls, each a surface of its own, growing at unit speed to t = 0.07: radius 0.10 at
// (0.04, 0.5, 0.5), across x = 0, and radius 0.05 at (0.86, 0.5, 0.5); they meet across x at
// t = 0.025. Moved so that they cross x alone, x and z (as found), x and y, and all three sides, under
// every code at 16^3. A shrinking hollow ball, radius 0.25 - t, whose bubble of the outer phase,
// radius 0.08 + t and 0.1 from its centre, breaks out, to t = 0.08: across y and z, in either making
// order, with and without a default component, under the grid rebuilds at 32^3, and across all three
// sides under every code at 16^3. At 32^3 also the two balls moved so that they meet across two or
// three sides, and the hollow ball moved so that its bubble breaks out next to a corner of two sides,
// under the codes of the grid-free exchange. Under the sanitizers, where a run takes several seconds,
// the rows at 32^3 are left out, and the other moves than those found are made under the codes that
// rebuild on the grid alone.
std::vector<CpPeriodicCase> cp_periodic_cases() {
#if defined(TAVRO_ADDRESS_SANITIZER)
  const bool sanitized = true;
#else
  const bool sanitized = false;
#endif
  CpStart two_balls;
  two_balls.balls = {{{0.04, 0.5, 0.5}, 0.10}, {{0.86, 0.5, 0.5}, 0.05}};
  const struct {
    const char* name;
    double shift[3];
    bool found;
  } two_ball_shifts[] = {{"TwoBallsAcrossX", {0, 0, 0}, true},
                         {"TwoBallsAcrossXZ", {0.0381, 0.0285, 0.4691}, true},
                         {"TwoBallsAcrossXZAgain", {0.0363, 0.2804, 0.4660}, true},
                         {"TwoBallsAcrossXY", {0.0216, 0.552, 0.0901}, false},
                         {"TwoBallsAcrossXYZ", {0.0958, 0.5347, 0.4501}, false},
                         {"TwoBallsAcrossXYZAgain", {0.04, 0.5347, 0.4887}, false}};
  // The hollow ball about the cube's centre, its bubble towards `towards`.
  const double up[3] = {0.131, 0.981, 0.142};
  auto hollow = [](const double* shift, bool bubble_first, bool outer_default, const double* towards) {
    const double length = std::hypot(towards[0], towards[1], towards[2]);
    CpStart h;
    h.balls = {{{0.5, 0.5, 0.5}, 0.25}};
    h.bubbles = {
        {{0.5 + 0.1 * towards[0] / length, 0.5 + 0.1 * towards[1] / length, 0.5 + 0.1 * towards[2] / length},
         0.08}};
    h.bubbles_first = bubble_first;
    h.outer_default = outer_default;
    return h.shifted(shift);
  };
  const auto rebuilds_on_grid = [](int code) { return code == 2 || code == 3 || code == 6; };
  std::vector<CpPeriodicCase> cases;
  for (const auto& s : two_ball_shifts)
    for (int code = 1; code <= 6; ++code)
      if (s.found || !sanitized || rebuilds_on_grid(code))
        cases.push_back({s.name, code, 16, two_balls.shifted(s.shift), 1.0, 0.07});
  const double across_xyz[3] = {0.43, -0.42, 0.42};
  for (int code = 1; code <= 6; ++code)
    if (!sanitized || rebuilds_on_grid(code))
      cases.push_back({"HollowBallAcrossXYZ", code, 16, hollow(across_xyz, false, false, up), -1.0, 0.08});
  const struct {
    const char* name;
    bool bubble_first, outer_default;
  } orders[] = {{"HollowBallAcrossYZ", false, false},
                {"HollowBallAcrossYZBubbleFirst", true, false},
                {"HollowBallAcrossYZOuterDefault", false, true},
                {"HollowBallAcrossYZBubbleFirstOuterDefault", true, true}};
  const double across_yz[3] = {0.1792, -0.3015, 0.4603};
  for (const auto& o : orders)
    for (int code : {2, 3})
      if (!sanitized)
        cases.push_back(
            {o.name, code, 32, hollow(across_yz, o.bubble_first, o.outer_default, up), -1.0, 0.08});
  // Found at 32^3 under the grid-free exchange, each under a code that ended there.
  const struct {
    const char* name;
    int code;
    double shift[3];
  } corner_balls[] = {{"TwoBallsAcrossXZ", 1, {-0.0169, -0.1413, 0.4343}},
                      {"TwoBallsAcrossXYZ", 6, {0.0145, 0.4151, 0.4936}},
                      {"TwoBallsAcrossXY", 4, {0.0237, -0.4391, -0.0489}}};
  for (const auto& b : corner_balls)
    if (!sanitized) cases.push_back({b.name, b.code, 32, two_balls.shifted(b.shift), 1.0, 0.07});
  const double opens_across_yz[3] = {-0.0553, 0.3145, 0.4295}, opens_across_xz[3] = {0.4614, 0.0534, 0.4283};
  if (!sanitized) {
    cases.push_back({"HollowBallOpeningAcrossYZOuterDefault", 1, 32, hollow(opens_across_yz, false, true, up),
                     -1.0, 0.08});
    cases.push_back({"HollowBallOpeningAcrossXZBubbleFirst", 6, 32, hollow(opens_across_xz, true, false, up),
                     -1.0, 0.08});
  }
  // Found at 32^3 where a band point's copies were joined through the band's tris and the step went on
  // into a tangle: the hollow ball with its bubble off the centre along another axis, whose repair in
  // boxes judged the body's piece against a scrap of a buffer copy, deleted it and went on with no
  // surface; and the two balls meeting across y and z, whose untangling ended the run on a crossing
  // curve that cuts a side along a curve more than once.
  const double aslant[3] = {0.818, 0.309, -0.485}, hollow_shift[3] = {0.2871, 0.3216, -0.3168},
               balls_shift[3] = {0.0479, -0.4462, -0.4278};
  for (int code : {1, 4, 5})
    if (!sanitized)
      cases.push_back({"HollowBallAslant", code, 32, hollow(hollow_shift, false, false, aslant), -1.0, 0.08});
  for (int code : {1, 4})
    if (!sanitized)
      cases.push_back({"TwoBallsAcrossYZ", code, 32, two_balls.shifted(balls_shift), 1.0, 0.07});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, CrossingPeriodicSides3dTest, testing::ValuesIn(cp_periodic_cases()),
                         cp_case_name<CpPeriodicCase>);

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
