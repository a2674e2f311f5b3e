// Whole runs of three-dimensional fronts whose pieces meet, part and meet again, made the way a user
// makes them (the periodic unit cube, the start-up defaults, a normal velocity with the first-order
// propagator and the library's own time loop), under every tracking method: three growing balls on
// surfaces of their own that meet pairwise and close the hole between them; a dumbbell that shrinks
// until its bar pinches off and then grows until its halves meet again; a shrinking ball with a growing
// bubble of the outer phase inside, on a surface whose sides are the other way round, that breaks out
// and leaves a bowl. Every run finishes, no accepted step leaves crossings or an inconsistent
// interface, and the end is one piece on the exact shape with no tri deep inside the body and the
// exact shape's volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "front_benchmarks3d_support.h"
#include "front_run3d_checks.h"
#include "front_run_support.h"
#include "front_shape3d_support.h"

namespace {

// A ball of the exact shape: the body is the union of the balls kept less the union of those removed.
struct R3Ball {
  double c[3];
  double r;
  bool removed = false;
};

double r3_dist(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The exact body at the end of a run, and the distance of a point from its boundary. The boundary lies
// on the spheres; the point of it nearest to x is the nearest point of a sphere, of a circle where two
// spheres meet, or a point where three meet, whichever of these lies on the boundary.
struct R3Body {
  std::vector<R3Ball> balls;

  bool inside(const double* x) const {
    bool kept = false, removed = false;
    for (const R3Ball& b : balls) (b.removed ? removed : kept) |= r3_dist(x, b.c) < b.r;
    return kept && !removed;
  }

  // Whether p, on the spheres of the balls listed, lies on the boundary: the body holds some but not
  // all of the points just off p along the spheres' normals.
  bool on_boundary(const double* p, std::initializer_list<int> on) const {
    const double eps = 1e-7;
    const int n = (int)on.size();
    bool seen[2] = {false, false};
    for (int signs = 0; signs < (1 << n); ++signs) {
      double q[3] = {p[0], p[1], p[2]};
      int k = 0;
      for (int i : on) {
        const double s = (signs >> k++) & 1 ? eps : -eps;
        for (int d = 0; d < 3; ++d) q[d] += s * (p[d] - balls[i].c[d]) / balls[i].r;
      }
      seen[inside(q)] = true;
    }
    return seen[0] && seen[1];
  }

  double distance(const double* x) const {
    double best = HUGE_VAL;
    auto consider = [&](const double* p, std::initializer_list<int> on) {
      const double d = r3_dist(x, p);
      if (d < best && on_boundary(p, on)) best = d;
    };
    const int n = (int)balls.size();
    for (int i = 0; i < n; ++i) {
      const R3Ball& b = balls[i];
      const double dc = r3_dist(x, b.c);
      double p[3];
      for (int d = 0; d < 3; ++d) p[d] = b.c[d] + (x[d] - b.c[d]) * b.r / dc;
      consider(p, {i});
    }
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        double m[3], u[3], rho;
        if (!circle(i, j, m, u, &rho)) continue;
        double w[3], along = 0;
        for (int d = 0; d < 3; ++d) along += (x[d] - m[d]) * u[d];
        for (int d = 0; d < 3; ++d) w[d] = x[d] - m[d] - along * u[d];
        const double wl = std::hypot(w[0], w[1], w[2]);
        if (wl < 1e-12) continue;  // on the circle's axis: its three-sphere points decide
        double p[3];
        for (int d = 0; d < 3; ++d) p[d] = m[d] + rho * w[d] / wl;
        consider(p, {i, j});
        for (int k = j + 1; k < n; ++k) {
          double q[2][3];
          if (!three_sphere_points(i, j, k, q)) continue;
          consider(q[0], {i, j, k});
          consider(q[1], {i, j, k});
        }
      }
    return best;
  }

  // The circle where spheres i and j meet: its centre, axis and radius.
  bool circle(int i, int j, double* m, double* u, double* rho) const {
    const R3Ball &a = balls[i], &b = balls[j];
    const double d = r3_dist(a.c, b.c);
    if (d >= a.r + b.r || d <= std::fabs(a.r - b.r)) return false;
    const double along = (d * d + a.r * a.r - b.r * b.r) / (2 * d);
    for (int k = 0; k < 3; ++k) {
      u[k] = (b.c[k] - a.c[k]) / d;
      m[k] = a.c[k] + along * u[k];
    }
    *rho = std::sqrt(a.r * a.r - along * along);
    return true;
  }

  // The two points where spheres i, j and k meet: on circle (i, j), in the plane where j and k meet.
  bool three_sphere_points(int i, int j, int k, double (*q)[3]) const {
    double m[3], u[3], rho;
    if (!circle(i, j, m, u, &rho)) return false;
    const R3Ball &b = balls[j], &c = balls[k];
    // The plane of points equally powered to spheres j and k: n.p = off.
    double nrm[3], off = 0;
    for (int d = 0; d < 3; ++d) {
      nrm[d] = 2 * (c.c[d] - b.c[d]);
      off += c.c[d] * c.c[d] - b.c[d] * b.c[d];
    }
    off += b.r * b.r - c.r * c.r;
    // The circle m + rho (cos s e1 + sin s e2) meets the plane where A cos s + B sin s = C.
    double e1[3], e2[3];
    const double pick[3] = {std::fabs(u[0]) < 0.9 ? 1.0 : 0.0, std::fabs(u[0]) < 0.9 ? 0.0 : 1.0, 0.0};
    e1[0] = u[1] * pick[2] - u[2] * pick[1];
    e1[1] = u[2] * pick[0] - u[0] * pick[2];
    e1[2] = u[0] * pick[1] - u[1] * pick[0];
    const double l1 = std::hypot(e1[0], e1[1], e1[2]);
    for (double& e : e1) e /= l1;
    e2[0] = u[1] * e1[2] - u[2] * e1[1];
    e2[1] = u[2] * e1[0] - u[0] * e1[2];
    e2[2] = u[0] * e1[1] - u[1] * e1[0];
    double A = 0, B = 0, C = off;
    for (int d = 0; d < 3; ++d) {
      A += nrm[d] * rho * e1[d];
      B += nrm[d] * rho * e2[d];
      C -= nrm[d] * m[d];
    }
    const double R = std::hypot(A, B);
    if (R < 1e-15 || std::fabs(C) > R) return false;
    const double phase = std::atan2(B, A), spread = std::acos(C / R);
    for (int t = 0; t < 2; ++t) {
      const double s = phase + (t == 0 ? spread : -spread);
      for (int d = 0; d < 3; ++d) q[t][d] = m[d] + rho * (std::cos(s) * e1[d] + std::sin(s) * e2[d]);
    }
    return true;
  }
};

// The hollow ball made in the usual order (the ball first, the interface's default component set), or
// with the start-up defaults and the bubble made first, centred 0.1 along x or, with every centre moved,
// towards (-0.3, 0.9, -0.3).
enum R3Motion {
  R3_THREE_BALLS,
  R3_THREE_BALLS_TURNED,
  R3_PINCH_AND_MEET,
  R3_HOLLOW_BALL,
  R3_HOLLOW_BALL_BUBBLE_FIRST,
  R3_HOLLOW_BALL_BUBBLE_FIRST_MOVED
};

const char* r3_motion_name(int motion) {
  static const char* names[] = {"ThreeBalls", "ThreeBallsTurned",      "PinchAndMeet",
                                "HollowBall", "HollowBallBubbleFirst", "HollowBallBubbleFirstMoved"};
  return names[motion];
}

bool r3_hollow(int motion) {
  return motion >= R3_HOLLOW_BALL;
}

// The three balls' centres: an equilateral triangle of side 0.36 in the plane z = 0.5, centred in the
// cube, one side parallel to the y axis, or turned by 30 degrees so that one lies parallel to x.
void r3_triangle_centre(int k, bool turned, double* c) {
  const double R = 0.36 / std::sqrt(3.0), a = (turned ? bench3d::kPi / 6 : 0.0) + 2 * bench3d::kPi * k / 3;
  c[0] = 0.5 + R * std::cos(a);
  c[1] = 0.5 + R * std::sin(a);
  c[2] = 0.5;
}

// The dumbbell: balls of radius 0.18 at x = 0.32 and 0.68 joined by a bar of radius 0.05.
const double kR3Ends[2] = {0.32, 0.68};

double r3_dumbbell_level(POINTER, double* x) {
  const double bar = std::hypot(x[1] - 0.5, x[2] - 0.5) - 0.05;
  double level = x[0] >= kR3Ends[0] && x[0] <= kR3Ends[1] ? bar : HUGE_VAL;
  for (double e : kR3Ends) level = std::min(level, std::hypot(x[0] - e, x[1] - 0.5, x[2] - 0.5) - 0.18);
  return level;
}

double r3_ball_level(POINTER params, double* x) {
  const R3Ball* b = (const R3Ball*)params;
  return r3_dist(x, b->c) - b->r;
}

// The body moves out of (speed > 0) or into itself along the normal; the speed's sign turns with the
// first step that starts at `turn` or later, whose start is kept in `turned_at`.
struct R3Velocity {
  int body;
  double speed;
  double turn;
  double turned_at;
};

int r3_body_velocity(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel) {
  R3Velocity* v = (R3Velocity*)params;
  if (front->time >= v->turn - 1e-9 && v->turned_at < 0) v->turned_at = front->time;
  const double turned = v->turned_at < 0 ? v->speed : -v->speed;
  NORV_PARAMS norv = {3, negative_component(hs) == v->body ? turned : -turned};
  return normal_vel((POINTER)&norv, front, p, hse, hs, vel);
}

struct R3Case {
  int code;
  int n;
  int motion;
};

// What a run found (the checks after every step, and the end measured against the exact body).
struct R3Run {
  int steps = 0;
  bool reached_end = false;
  front_test::StepChecks checks;
  int pieces = 0;
  double volume_error = 0;
  double worst = 0;                   // the largest vertex distance from the exact boundary, in cells
  double deepest = 0;                 // the largest depth of a tri's centroid inside the exact body, in cells
  int deep_tris = 0;                  // tris whose centroid lies more than a cell inside the body
  double share = 0, exact_share = 0;  // of the cube's cell centres on a 40^3 lattice: in the body, exactly
  double seconds = 0;
};

class Reshape3dRunTest : public front_test::WholeRun3dTest, public testing::WithParamInterface<R3Case> {
 protected:
  R3Run run(const R3Case& c) {
    const auto begin = std::chrono::steady_clock::now();
    R3Run r;
    const int body = c.code == 3 ? 2 : 1, outer = body + 1;
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(c.n, SUBDOMAIN_BOUNDARY);
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = body;
    pack.pos_component = outer;
    pack.func = c.motion == R3_PINCH_AND_MEET ? r3_dumbbell_level : NULL;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    testing::internal::CaptureStdout();
    if (c.motion <= R3_HOLLOW_BALL) SV_InitIntfc(&front_, &pack);
    R3Velocity velo = {body, 1.0, 1e9, -1};
    double t_end = 0;
    R3Body exact;
    if (c.motion == R3_THREE_BALLS || c.motion == R3_THREE_BALLS_TURNED) {
      R3Ball start[3];
      for (int k = 0; k < 3; ++k) {
        r3_triangle_centre(k, c.motion == R3_THREE_BALLS_TURNED, start[k].c);
        start[k].r = 0.12;
        add_level_surface(body, outer, r3_ball_level, (POINTER)&start[k]);
      }
      t_end = 0.13;
      for (R3Ball b : start) exact.balls.push_back({{b.c[0], b.c[1], b.c[2]}, b.r + t_end});
    } else if (c.motion == R3_PINCH_AND_MEET) {
      velo = {body, -1.0, 0.07, -1};
      t_end = 0.2;
    } else {
      R3Ball ball = {{0.5, 0.5, 0.5}, 0.25}, bubble = {{0.6, 0.5, 0.5}, 0.08, true};
      if (c.motion == R3_HOLLOW_BALL_BUBBLE_FIRST_MOVED) {
        const double moved[3] = {-0.0291, 0.0377, -0.0089}, towards[3] = {-0.3, 0.9, -0.3};
        const double length = std::hypot(towards[0], towards[1], towards[2]);
        for (int d = 0; d < 3; ++d) {
          ball.c[d] += moved[d];
          bubble.c[d] = ball.c[d] + 0.1 * towards[d] / length;
        }
      }
      if (c.motion != R3_HOLLOW_BALL) add_level_surface(outer, body, r3_ball_level, (POINTER)&bubble);
      add_level_surface(body, outer, r3_ball_level, (POINTER)&ball);
      if (c.motion == R3_HOLLOW_BALL) add_level_surface(outer, body, r3_ball_level, (POINTER)&bubble);
      velo = {body, -1.0, 1e9, -1};
      t_end = 0.08;
      exact.balls = {{{ball.c[0], ball.c[1], ball.c[2]}, ball.r - t_end},
                     {{bubble.c[0], bubble.c[1], bubble.c[2]}, bubble.r + t_end, true}};
    }
    if (pack.func == NULL) (void)scatter_front(&front_);
    SV_ClipIntfcToSubdomain(&front_);
    front_.Redist.tracking_algorithm = c.code;
    r.steps = front_test::run_front_to_time(&front_, r3_body_velocity, first_order_point_propagate,
                                            (POINTER)&velo, t_end, 100000,
                                            [&](int step, double) { r.checks.after_step(&front_, step); });
    (void)testing::internal::GetCapturedStdout();
    r.reached_end = std::fabs(front_.time - t_end) < 1e-9;
    r.pieces = front_test::surface_pieces(front_.interf);
    if (c.motion == R3_PINCH_AND_MEET) {
      // The halves shrank until the turn and grew since.
      const double radius = 0.18 - velo.turned_at + (t_end - velo.turned_at);
      for (double e : kR3Ends) exact.balls.push_back({{e, 0.5, 0.5}, radius});
    }
    measure(c, exact, body, &r);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return r;
  }

  void measure(const R3Case& c, const R3Body& exact, int body, R3Run* r) {
    const int m = 40;
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
          double x[3] = {(i + 0.5) / m, (j + 0.5) / m, (k + 0.5) / m};
          r->exact_share += exact.inside(x) / (double)(m * m * m);
          r->share += (component(x, front_.interf) == body) / (double)(m * m * m);
        }
    const double centre[3] = {0.5, 0.5, 0.5};
    const double volume = front_test::measure_periodic_shape3d(front_.interf, centre, body).volume;
    r->volume_error = volume / exact_volume(exact) - 1;
    front_test::for_each_cube_tri(front_.interf, [&](SURFACE*, TRI* t) {
      double mid[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        const double* x = Coords(Point_of_tri(t)[k]);
        r->worst = std::max(r->worst, exact.distance(x) * c.n);
        for (int d = 0; d < 3; ++d) mid[d] += x[d] / 3;
      }
      if (!exact.inside(mid)) return;
      const double depth = exact.distance(mid) * c.n;
      r->deepest = std::max(r->deepest, depth);
      r->deep_tris += depth > 1.0;
    });
  }

  // The exact body's volume, by the midpoint rule on a fine grid of the cube.
  static double exact_volume(const R3Body& exact) {
    const int m = 160;
    double inside = 0;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        for (int k = 0; k < m; ++k) {
          const double x[3] = {(i + 0.5) / m, (j + 0.5) / m, (k + 0.5) / m};
          inside += exact.inside(x);
        }
    return inside / ((double)m * m * m);
  }
};

// Three balls on surfaces of their own (in two turns of their triangle), the dumbbell that pinches and
// meets again, and the hollow ball that breaks open. Before, the hollow ball's two surfaces (sides the
// other way round) could not be rebuilt in one block and every code ended the run or left early; where
// walls passed through each other several cells apart (the closing hole between the balls, the crease
// where the dumbbell's halves meet), the rebuild after the locally grid-based tracking gave up its
// repair in boxes, and in the turned triangle the repair in boxes after a failed untangling, enclosed
// nodes of the body in voids; and the dumbbell ended the run at 16^3 with a negative weight of the
// state interpolation. A grid rebuild must not drop a half of the dumbbell, a ball little more than a
// cell across at 16^3, as a pocket within a cell.
TEST_P(Reshape3dRunTest, EndsAsOnePieceOnTheExactShape) {
  const R3Case& c = GetParam();
  const R3Run r = run(c);
  std::printf(
      "code %d %d^3 %s: %d steps, %d retried, %d pieces, volume %+.2f %%, %.4f of the cube in the body "
      "(exact %.4f), worst vertex %.2f h, deepest tri %.2f h (%d deeper than 1 h), %.1f s\n",
      c.code, c.n, r3_motion_name(c.motion), r.steps, r.checks.retries, r.pieces, 100 * r.volume_error,
      r.share, r.exact_share, r.worst, r.deepest, r.deep_tris, r.seconds);
  EXPECT_TRUE(r.reached_end);
  EXPECT_EQ(r.checks.crossed_step, -1) << r.checks.failure;
  EXPECT_EQ(r.checks.inconsistent_step, -1) << r.checks.failure;
  EXPECT_EQ(r.pieces, 1);
  EXPECT_LE(r.worst, c.n >= 32 ? 1.0 : 1.5);
  // A piece lost on the way leaves a shape whose vertices all lie on the exact one: its volume tells.
  EXPECT_LE(std::fabs(r.volume_error), c.n >= 32 ? 0.06 : 0.15);
  if (r3_hollow(c.motion)) {
    EXPECT_NEAR(r.share / r.exact_share, 1.0, c.n >= 32 ? 0.06 : 0.15);
  }
  if (c.n >= 32) {
    EXPECT_EQ(r.deep_tris, 0);
  }
}

std::vector<R3Case> r3_cases() {
  std::vector<R3Case> cases;
  for (int motion : {R3_THREE_BALLS, R3_THREE_BALLS_TURNED, R3_PINCH_AND_MEET, R3_HOLLOW_BALL,
                     R3_HOLLOW_BALL_BUBBLE_FIRST, R3_HOLLOW_BALL_BUBBLE_FIRST_MOVED})
    for (int n : {16, 32})
      for (int code = 1; code <= 6; ++code)
        if (motion != R3_HOLLOW_BALL_BUBBLE_FIRST_MOVED || n == 16) cases.push_back({code, n, motion});
  return cases;
}

std::string r3_case_name(const testing::TestParamInfo<R3Case>& info) {
  return std::string(r3_motion_name(info.param.motion)) + std::to_string(info.param.n) +
         front_test::tracking_code_name(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, Reshape3dRunTest, testing::ValuesIn(r3_cases()), r3_case_name);

}  // namespace
