// Space-time traces: a moving point against a moving bond (table of edge cases and a random oracle
// that samples the distance densely over the step), two moving curves against each other (latest
// meeting, nothing at t = 0), a point against a growing circle, and the circle fitted through tried
// positions with its straight fallback.
#include <malloc.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

using front_test::GridFront;

class CrossTraceTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    g_.front.interf = front_interface(2, 0);  // the current interface supplies the tolerances
  }
  void TearDown() override {
    delete_interface(g_.front.interf);
    FrontTest::TearDown();
  }
  RECT_GRID* grid() { return &g_.grid; }
  Front* front() { return &g_.front; }

 private:
  GridFront g_{2, 1.0};
};

POINT trace_at(double x, double y) {
  POINT p{};
  Coords(&p)[0] = x;
  Coords(&p)[1] = y;
  return p;
}

// A bond between two points it owns.
struct Seg {
  POINT a, b;
  BOND bond{};
  Seg(double x0, double y0, double x1, double y1) : a(trace_at(x0, y0)), b(trace_at(x1, y1)) { link(); }
  Seg(const Seg& o) : a(o.a), b(o.b) { link(); }
  void link() {
    bond.start = &a;
    bond.end = &b;
  }
};

// One moving point against one moving bond.
struct TraceMotion {
  double op[2], np[2];
  double ob[4], nb[4];  // x0 y0 x1 y1
};

struct TraceResult {
  int answer;
  double t;
  double pans[2];
};

TraceResult run_trace(RECT_GRID* gr, const TraceMotion& m) {
  POINT op = trace_at(m.op[0], m.op[1]), np = trace_at(m.np[0], m.np[1]), pans = trace_at(-99, -99);
  Seg ob(m.ob[0], m.ob[1], m.ob[2], m.ob[3]), nb(m.nb[0], m.nb[1], m.nb[2], m.nb[3]);
  TraceResult r;
  r.answer = robust_cross_trace(gr, &op, &np, &ob.bond, &nb.bond, &r.t, &pans);
  r.pans[0] = Coords(&pans)[0];
  r.pans[1] = Coords(&pans)[1];
  return r;
}

const double kNone = -1.0;  // expected answer NO

TEST_F(CrossTraceTest, PointAgainstBondEdgeCases) {
  const double k = 1.0 / 1.03;  // a bond shrinking onto the point, collapsed at t = 1.03
  const struct {
    const char* what;
    TraceMotion m;
    double t;  // kNone: NO
  } cases[] = {
      {"starts within 2^-7 of the bond start", {{0.005, 0}, {3, 3}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 0.0},
      {"starts within 2^-7 of the bond end", {{1, 0.007}, {-3, 3}, {0, 0, 1, 0}, {5, 5, 6, 5}}, 0.0},
      {"fixed point off a fixed bond's line", {{0.5, 1}, {0.5, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}}, kNone},
      {"fixed point on a fixed bond", {{0.5, 0}, {0.5, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 0.0},
      {"through the middle at half step", {{0.5, -1}, {0.5, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 0.5},
      {"bond sweeping over a fixed point", {{0.5, 0}, {0.5, 0}, {0, -1, 1, -1}, {0, 1, 1, 1}}, 0.5},
      {"meeting at t = -0.02 is clamped to 0", {{0.5, -0.02}, {0.5, -1.02}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 0.0},
      {"meeting at t = -0.1 is outside", {{0.5, -0.1}, {0.5, -1.1}, {0, 0, 1, 0}, {0, 0, 1, 0}}, kNone},
      {"meeting at t = 1.03 is clamped to 1", {{0.5, 1.03}, {0.5, 0.03}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 1.0},
      {"meeting at t = 1.1 is outside", {{0.5, 1.1}, {0.5, 0.1}, {0, 0, 1, 0}, {0, 0, 1, 0}}, kNone},
      {"bond parameter 1.03 is inside the window", {{1.03, -1}, {1.03, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 0.5},
      {"bond parameter 1.1 is outside", {{1.1, -1}, {1.1, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}}, kNone},
      {"moving along the bond's line", {{-1, 0}, {1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}, 0.475},
      {"moving along the line, away", {{-1, 0}, {-3, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}}, kNone},
      {"everything translated together", {{0.5, 1}, {2.5, 3}, {0, 0, 1, 0}, {2, 2, 3, 2}}, kNone},
      // The bond collapses onto the point at 1/k: the one answer that is not clamped.
      {"bond shrinking onto the point",
       {{0, 0}, {0, 0}, {1, 1, 2, 1}, {1 - k, 1 - k, 2 * (1 - k), 1 - k}},
       1.03},
  };
  for (const auto& c : cases) {
    TraceResult r = run_trace(grid(), c.m);
    if (c.t == kNone) {
      EXPECT_EQ(r.answer, NO) << c.what;
      EXPECT_EQ(r.t, HUGE_VAL) << c.what;
      EXPECT_EQ(r.pans[0], -99) << c.what << ": pans written on NO";
      continue;
    }
    ASSERT_EQ(r.answer, YES) << c.what;
    EXPECT_NEAR(r.t, c.t, 1e-12) << c.what;
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(r.pans[i], c.m.op[i] + c.t * (c.m.np[i] - c.m.op[i]), 1e-12) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------
// The oracle: sample the step densely and find the first time the point lies on the bond stretch
// s in [-0.05, 1.05], independently of the trace's own quadratic in s.

struct Frame {
  double P[2], B0[2], B1[2];
};

Frame frame_at(const TraceMotion& m, double t) {
  Frame f;
  for (int i = 0; i < 2; ++i) {
    f.P[i] = m.op[i] + t * (m.np[i] - m.op[i]);
    f.B0[i] = m.ob[i] + t * (m.nb[i] - m.ob[i]);
    f.B1[i] = m.ob[2 + i] + t * (m.nb[2 + i] - m.ob[2 + i]);
  }
  return f;
}

// Signed area of (bond, point) and the point's bond parameter.
double side(const Frame& f) {
  return (f.B1[0] - f.B0[0]) * (f.P[1] - f.B0[1]) - (f.B1[1] - f.B0[1]) * (f.P[0] - f.B0[0]);
}

double bond_len(const Frame& f) {
  return std::hypot(f.B1[0] - f.B0[0], f.B1[1] - f.B0[1]);
}

double param(const Frame& f) {
  double d[2] = {f.B1[0] - f.B0[0], f.B1[1] - f.B0[1]}, l2 = d[0] * d[0] + d[1] * d[1];
  if (l2 == 0.0) return 0.0;
  return ((f.P[0] - f.B0[0]) * d[0] + (f.P[1] - f.B0[1]) * d[1]) / l2;
}

// Squared distance from the point to the stretch s in [-0.05, 1.05].
double dist2(const Frame& f) {
  double s = std::fmin(1.05, std::fmax(-0.05, param(f)));
  double dx = f.P[0] - f.B0[0] - s * (f.B1[0] - f.B0[0]), dy = f.P[1] - f.B0[1] - s * (f.B1[1] - f.B0[1]);
  return dx * dx + dy * dy;
}

template <class Pred>
double bisect(double lo, double hi, Pred inside_at_hi) {
  for (int k = 0; k < 80; ++k) {
    double mid = 0.5 * (lo + hi);
    (inside_at_hi(mid) ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

enum class Oracle { kNo, kMeets, kUnclear };

const int kSamples = 1101;
const double kT0 = -0.05, kT1 = 1.05, kDt = (kT1 - kT0) / (kSamples - 1);

// The oracle's verdict and, for kMeets, the first meeting time.
Oracle oracle(const TraceMotion& m, double* t_first) {
  double dmin = HUGE_VAL, fmax = 0.0;
  double f[kSamples], d[kSamples];
  for (int k = 0; k < kSamples; ++k) {
    Frame fr = frame_at(m, kT0 + k * kDt);
    f[k] = side(fr);
    d[k] = dist2(fr);
    dmin = std::fmin(dmin, d[k]);
    fmax = std::fmax(fmax, std::fabs(f[k]));
  }
  if (dmin > 0.05 * 0.05) return Oracle::kNo;
  Frame f0 = frame_at(m, 0.0);
  if (std::hypot(f0.P[0] - f0.B0[0], f0.P[1] - f0.B0[1]) < 0.05 ||
      std::hypot(f0.P[0] - f0.B1[0], f0.P[1] - f0.B1[1]) < 0.05)
    return Oracle::kUnclear;  // a start near a bond end is answered by the start rule
  double t = HUGE_VAL;
  if (fmax < 1e-12) {
    // Collinear: the first time the point lies inside the stretch.
    auto inside = [&](double tt) { return dist2(frame_at(m, tt)) < 1e-26; };
    int k = 0;
    while (k < kSamples && !(d[k] < 1e-26)) ++k;
    if (k == kSamples) return Oracle::kUnclear;
    t = (k == 0) ? kT0 : bisect(kT0 + (k - 1) * kDt, kT0 + k * kDt, inside);
    if (k > 0 && dist2(frame_at(m, t - 0.02)) < 1e-6) return Oracle::kUnclear;  // grazing entry
    if (bond_len(frame_at(m, t)) < 0.05) return Oracle::kUnclear;
  } else {
    // Crossings of the bond's line; the first with its parameter in the window is the meeting.
    for (int k = 0; k + 1 < kSamples; ++k) {
      if (!(f[k] == 0.0 || f[k] * f[k + 1] < 0.0)) continue;
      double lo = kT0 + k * kDt, sign_lo = f[k];
      double r = (f[k] == 0.0) ? lo : bisect(lo, lo + kDt, [&](double tt) {
        return side(frame_at(m, tt)) * sign_lo <= 0.0;
      });
      Frame fr = frame_at(m, r);
      double s = param(fr);
      if (std::fabs(s + 0.05) < 0.01 || std::fabs(s - 1.05) < 0.01) return Oracle::kUnclear;
      if (s < -0.05 || s > 1.05) continue;
      double slope = (side(frame_at(m, r + 1e-4)) - side(frame_at(m, r - 1e-4))) / 2e-4;
      if (bond_len(fr) < 0.05 || std::fabs(slope) < 1e-3) return Oracle::kUnclear;
      t = r;
      break;
    }
    if (t == HUGE_VAL) return Oracle::kUnclear;
    for (int k = 0; kT0 + k * kDt < t - 0.02; ++k)
      if (d[k] < 1e-6) return Oracle::kUnclear;  // an earlier touch without crossing
  }
  if (t > kT1 - 1e-3 || (t > kT0 && t < kT0 + 1e-3)) return Oracle::kUnclear;
  *t_first = t;
  return Oracle::kMeets;
}

// Random configurations of eight kinds: generic, fixed, rigidly translated bonds, exactly collinear
// (axis lines), collinear up to rounding (slanted lines), motion nearly parallel to the bond, a bond
// end moving with the point, and a bond collapsing onto the point.
TraceMotion random_motion(std::mt19937_64& rng, int kind) {
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  TraceMotion m;
  double* all[6] = {m.op, m.np, m.ob, m.ob + 2, m.nb, m.nb + 2};
  for (double* p : all) {
    p[0] = U(rng);
    p[1] = U(rng);
  }
  switch (kind) {
    case 0:
    case 1:
      break;
    case 2:  // nothing moves
      m.np[0] = m.op[0], m.np[1] = m.op[1];
      for (int i = 0; i < 4; ++i) m.nb[i] = m.ob[i];
      break;
    case 3: {  // the bond translated rigidly
      double d[2] = {U(rng), U(rng)};
      for (int i = 0; i < 4; ++i) m.nb[i] = m.ob[i] + d[i % 2];
      break;
    }
    case 4:
    case 5: {  // all six positions on one line
      double o[2] = {U(rng), U(rng)}, ang = (kind == 4) ? (U(rng) > 0 ? 0.0 : M_PI / 2) : M_PI * U(rng);
      double u[2] = {std::cos(ang), std::sin(ang)};
      if (kind == 4) u[0] = std::round(u[0]), u[1] = std::round(u[1]);
      for (double* p : all) {
        double x = 1.5 * U(rng);
        p[0] = o[0] + x * u[0];
        p[1] = o[1] + x * u[1];
      }
      break;
    }
    case 6: {  // the point moves nearly parallel to a fixed bond
      for (int i = 0; i < 4; ++i) m.nb[i] = m.ob[i];
      double e = 1e-7 * U(rng), d[2] = {m.ob[2] - m.ob[0], m.ob[3] - m.ob[1]};
      m.np[0] = m.op[0] + 1.5 * d[0] - e * d[1];
      m.np[1] = m.op[1] + 1.5 * d[1] + e * d[0];
      break;
    }
    case 7: {  // the bond start moves with the point, or the bond shrinks onto it
      if (U(rng) > 0) {
        m.nb[0] = m.ob[0] + (m.np[0] - m.op[0]);
        m.nb[1] = m.ob[1] + (m.np[1] - m.op[1]);
      } else {
        double k = 0.5 + U(rng);
        m.np[0] = m.op[0], m.np[1] = m.op[1];
        for (int i = 0; i < 4; ++i) m.nb[i] = m.op[i % 2] + (1 - k) * (m.ob[i] - m.op[i % 2]);
      }
      break;
    }
  }
  return m;
}

TEST_F(CrossTraceTest, PointAgainstBondAgreesWithDenseSampling) {
  std::mt19937_64 rng(20261214);
  int met = 0, apart = 0, met_collinear = 0;
  run_trace(grid(), random_motion(rng, 0));  // first call
  size_t heap_before = mallinfo2().uordblks;
  for (int n = 0; n < 10000; ++n) {
    int kind = n % 8;
    TraceMotion m = random_motion(rng, kind);
    TraceResult r = run_trace(grid(), m);
    std::string where = "configuration " + std::to_string(n) + " kind " + std::to_string(kind);
    ASSERT_FALSE(std::isnan(r.t)) << where;
    if (r.answer == YES) {
      ASSERT_TRUE(std::isfinite(r.t) && r.t >= 0.0 && r.t <= 1.05) << where << " t " << r.t;
      ASSERT_TRUE(std::isfinite(r.pans[0]) && std::isfinite(r.pans[1])) << where;
    } else {
      ASSERT_EQ(r.t, HUGE_VAL) << where;
    }
    double t_first;
    switch (oracle(m, &t_first)) {
      case Oracle::kNo:
        ++apart;
        ASSERT_EQ(r.answer, NO) << where << " t " << r.t;
        break;
      case Oracle::kMeets:
        ++met;
        if (kind == 4 || kind == 5) ++met_collinear;
        ASSERT_EQ(r.answer, YES) << where << " oracle " << t_first;
        ASSERT_NEAR(r.t, std::fmin(1.0, std::fmax(0.0, t_first)), 1e-6) << where;
        break;
      case Oracle::kUnclear:
        break;
    }
  }
  EXPECT_EQ(mallinfo2().uordblks, heap_before);
  // The oracle decided a good share of every kind of answer.
  EXPECT_GT(met, 2000);
  EXPECT_GT(apart, 1000);
  EXPECT_GT(met_collinear, 300);
}

// ---------------------------------------------------------------------------------------------
// Curves against curves.

// A curve's bonds, old or new, linked from the node outward (positive orientation).
struct Chain {
  std::vector<POINT> pts;
  std::vector<BOND> bonds;
  explicit Chain(const std::vector<std::pair<double, double>>& xy) : pts(xy.size()), bonds(xy.size() - 1) {
    for (size_t i = 0; i < xy.size(); ++i) pts[i] = trace_at(xy[i].first, xy[i].second);
    for (size_t i = 0; i < bonds.size(); ++i) {
      bonds[i] = BOND{};
      bonds[i].start = &pts[i];
      bonds[i].end = &pts[i + 1];
      bonds[i].prev = (i > 0) ? &bonds[i - 1] : NULL;
      bonds[i].next = (i + 1 < bonds.size()) ? &bonds[i + 1] : NULL;
    }
  }
  BOND* first() { return &bonds.front(); }
  BOND* last() { return &bonds.back(); }
};

int curves_trace(Chain& old1, Chain& new1, Chain& old2, Chain& new2, double* dt_frac, POINT* pc,
                 Front* front) {
  return robust_cross_curves_trace(old1.first(), new1.first(), old1.last(), new1.last(), POSITIVE_ORIENTATION,
                                   POSITIVE_ORIENTATION, old2.first(), new2.first(), old2.last(), new2.last(),
                                   POSITIVE_ORIENTATION, POSITIVE_ORIENTATION, dt_frac, pc, front);
}

TEST_F(CrossTraceTest, CurvesTraceReportsTheLatestMeeting) {
  // Curve 1 moves down by 1: its node end crosses the fixed curve 2 at 0.2, its next point at 0.7.
  Chain old1({{1, 0.2}, {3, 0.7}, {7, 3}}), new1({{1, -0.8}, {3, -0.3}, {7, 2}});
  Chain old2({{0, 0}, {5, 0}, {10, 0}}), new2({{0, 0}, {5, 0}, {10, 0}});
  const struct { double dt_frac_in, dt_frac_out; } cases[] = {{1.0, 0.7}, {0.5, 0.5}};
  for (const auto& c : cases) {
    POINT pc = trace_at(-99, -99);
    double dt_frac = c.dt_frac_in;
    ASSERT_EQ(curves_trace(old1, new1, old2, new2, &dt_frac, &pc, front()), YES);
    EXPECT_DOUBLE_EQ(dt_frac, c.dt_frac_out);
    EXPECT_NEAR(Coords(&pc)[0], 3.0, 1e-12);
    EXPECT_NEAR(Coords(&pc)[1], 0.0, 1e-12);
  }
}

TEST_F(CrossTraceTest, CurvesTraceNeverRecordsAMeetingAtTheStart) {
  // Curve 1 starts on curve 2's inner point and nothing moves: only t = 0 meetings exist.
  Chain c1({{5, 0.001}, {5, 3}}), c2({{0, 0}, {5, 0}, {10, 0}});
  POINT pc = trace_at(-99, -99);
  double dt_frac = 1.0;
  EXPECT_EQ(curves_trace(c1, c1, c2, c2, &dt_frac, &pc, front()), NO);
  EXPECT_EQ(dt_frac, 0.0);
  EXPECT_EQ(Coords(&pc)[0], -99);
}

TEST_F(CrossTraceTest, CurvesTraceStopsAtTheGivenEndBonds) {
  // Curve 1 sweeps down over the far end of curve 2's third bond only; a walk that ends after the
  // second bond never reaches it.
  Chain old1({{12, 1}, {20, 1}}), new1({{12, -1}, {20, -1}});
  Chain c2({{0, 0}, {5, 0}, {10, 0}, {15, 0}});
  double dt_frac = 1.0;
  POINT pc = trace_at(-99, -99);
  EXPECT_EQ(curves_trace(old1, new1, c2, c2, &dt_frac, &pc, front()), YES);
  EXPECT_NEAR(dt_frac, 0.5, 1e-12);
  EXPECT_EQ(
      robust_cross_curves_trace(old1.first(), new1.first(), old1.last(), new1.last(), POSITIVE_ORIENTATION,
                                POSITIVE_ORIENTATION, c2.first(), c2.first(), &c2.bonds[1], &c2.bonds[1],
                                POSITIVE_ORIENTATION, POSITIVE_ORIENTATION, &dt_frac, &pc, front()),
      NO);
}

// ---------------------------------------------------------------------------------------------
// Point against a growing circle.

TEST_F(CrossTraceTest, FixedCircleMeetsAStillPointAtItsDistanceOverTheRadius) {
  const double r = 2.0, dir[2] = {0.6, -0.8};
  const struct {
    double d_over_r, t;  // kNone: NO
  } cases[] = {{0.03, 0.0}, {0.06, 0.06}, {0.5, 0.5},    {0.99, 0.99},
               {1.0, 1.0},  {1.04, 1.0},  {1.06, kNone}, {1.5, kNone}};
  for (const auto& c : cases) {
    POINT centre = trace_at(1, 1), p = trace_at(1 + c.d_over_r * r * dir[0], 1 + c.d_over_r * r * dir[1]),
          P = trace_at(-99, -99);
    double t = -1;
    int answer = robust_circle_cross_trace(&p, &p, &centre, NULL, r, &t, &P);
    if (c.t == kNone) {
      EXPECT_EQ(answer, NO) << c.d_over_r;
      EXPECT_EQ(t, -1) << c.d_over_r;
      EXPECT_EQ(Coords(&P)[0], -99) << c.d_over_r;
      continue;
    }
    ASSERT_EQ(answer, YES) << c.d_over_r;
    EXPECT_NEAR(t, c.t, 1e-12) << c.d_over_r;
    EXPECT_EQ(Coords(&P)[0], Coords(&p)[0]);
  }
}

TEST_F(CrossTraceTest, CircleTraceWithMovingCentreAndWithoutAMeeting) {
  // The centre moves from the origin to (1, 0) while the radius grows to 1: it reaches (1.5, 0) at 0.75.
  POINT oc = trace_at(0, 0), nc = trace_at(1, 0), p = trace_at(1.5, 0), P = trace_at(0, 0);
  double t = -1;
  ASSERT_EQ(robust_circle_cross_trace(&p, &p, &oc, &nc, 1.0, &t, &P), YES);
  EXPECT_NEAR(t, 0.75, 1e-12);
  // A point that runs sideways faster than the circle grows is never reached (negative discriminant).
  POINT q0 = trace_at(1, 0), q1 = trace_at(1, 2);
  t = -1;
  EXPECT_EQ(robust_circle_cross_trace(&q0, &q1, &oc, NULL, 1.0, &t, &P), NO);
  EXPECT_EQ(t, -1);
}

// ---------------------------------------------------------------------------------------------
// Circle fitted through the tried positions.

std::vector<double> moments_of(const std::vector<std::pair<double, double>>& xy) {
  std::vector<double> m(9, 0.0);
  for (const auto& p : xy) {
    double x = p.first, y = p.second;
    double terms[9] = {x, y, x * x, x * y, y * y, x * x * x, x * x * y, x * y * y, y * y * y};
    for (int i = 0; i < 9; ++i) m[i] += terms[i];
  }
  return m;
}

std::vector<std::pair<double, double>> on_circle(double cx, double cy, double r,
                                                 std::initializer_list<double> angles) {
  std::vector<std::pair<double, double>> xy;
  for (double a : angles) xy.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  return xy;
}

TEST_F(CrossTraceTest, CircleFitRecoversTheCircleAndRefusesCollinearPositions) {
  const struct {
    std::vector<std::pair<double, double>> xy;
  } circles[] = {{on_circle(2, -1, 3, {0.3, 2.2, 4.1})},
                 {on_circle(1.5, -0.75, 0.5, {0.1, 1.9, 3.7, 5.0})},
                 {on_circle(-3, 4, 100, {1.0, 1.5, 2.0})}};
  const double truth[3][3] = {{2, -1, 3}, {1.5, -0.75, 0.5}, {-3, 4, 100}};
  for (int k = 0; k < 3; ++k) {
    std::vector<double> m = moments_of(circles[k].xy);
    double centre[2], radius;
    ASSERT_EQ(circle_through_tried_positions(m.data(), (int)circles[k].xy.size(), centre, &radius), YES) << k;
    double r = truth[k][2];
    EXPECT_NEAR(centre[0], truth[k][0], 1e-9 * r) << k;
    EXPECT_NEAR(centre[1], truth[k][1], 1e-9 * r) << k;
    EXPECT_NEAR(radius, r, 1e-9 * r) << k;
  }
  const std::vector<std::pair<double, double>> refused[] = {
      {{1, 2}},                                 // one position
      {{1, 2}, {3, 5}},                         // two positions
      {{0, 0}, {1, 0}, {2, 0}},                 // evenly spaced on an axis line
      {{0.1, 0.3}, {0.4, 0.7}, {0.7, 1.1}},     // evenly spaced on a slanted line
      {{0.1, 0.3}, {0.25, 0.5}, {0.85, 1.3}}};  // unevenly spaced on a slanted line
  for (const auto& xy : refused) {
    std::vector<double> m = moments_of(xy);
    double centre[2] = {-99, -99}, radius = -99;
    EXPECT_EQ(circle_through_tried_positions(m.data(), (int)xy.size(), centre, &radius), NO) << xy.size();
    EXPECT_FALSE(std::isnan(centre[0]) || std::isnan(radius));
  }
}

TEST_F(CrossTraceTest, HExtendTraceUsesTheFittedCircleOrFallsBackToAStraightTrace) {
  // The point at (1.5, 0) stands still; the fitted circle is centred on the old centre with radius 3,
  // so it arrives at t = 0.5. The straight trace against a bond the point crosses at 0.375 is used
  // for one position and for collinear ones.
  POINT op = trace_at(1.5, 0), centre = trace_at(0, 0);
  Seg ob(1, 0.25, 2, 0.25), nb(1, 0.25, 2, 0.25);
  POINT mover = trace_at(1.5, -0.5), mover_end = trace_at(1.5, 1.5);
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> xy;
    POINT* p0;
    POINT* p1;
    double t;
  } cases[] = {
      {"circle", on_circle(0, 0, 3, {0.5, 2.5, 4.5}), &op, &op, 0.5},
      {"one position", {{7, 7}}, &mover, &mover_end, 0.375},
      {"collinear", {{0, 0}, {1, 1}, {2, 2}}, &mover, &mover_end, 0.375},
  };
  for (const auto& c : cases) {
    std::vector<double> m = moments_of(c.xy);
    double dt_frac = 1.0;
    POINT pc = trace_at(-99, -99);
    ASSERT_EQ(robust_H_extend_cross_trace(c.p0, c.p1, &ob.bond, &nb.bond, &centre, m.data(), (int)c.xy.size(),
                                          &dt_frac, &pc, front()),
              YES)
        << c.what;
    EXPECT_NEAR(dt_frac, c.t, 1e-9) << c.what;
  }
  // A straight trace that misses writes +infinity into the fraction.
  std::vector<double> m = moments_of({{7, 7}});
  double dt_frac = 1.0;
  POINT pc = trace_at(-99, -99), far0 = trace_at(9, 9), far1 = trace_at(9, 10);
  EXPECT_EQ(robust_H_extend_cross_trace(&far0, &far1, &ob.bond, &nb.bond, &centre, m.data(), 1, &dt_frac, &pc,
                                        front()),
            NO);
  EXPECT_EQ(dt_frac, HUGE_VAL);
}

}  // namespace
