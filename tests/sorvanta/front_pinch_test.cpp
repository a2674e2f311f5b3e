// Untangling when two crossings of one pass each cut a swallowtail off a lobe: the component around one
// crossing must not be read off the other crossing's tangled tip. Directly on two such lobes, and in
// a whole run: a dumbbell shrinking at constant normal speed pinches off into two lobes that shrink
// on until they vanish.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "front_run_support.h"
#include "intfc_curve_points.h"
#include "intfc_locate_support.h"

namespace {

// ----- two swallowtails in one pass ---------------------------------------------------------------

// A lobe of radius 2 (32 points, counter-clockwise) about (cx, 0) whose tip, pointing to the centre
// line x = 0, is tangled into a swallowtail: a clockwise triangle of twice area 0.42 reaching to
// x = +-0.3, cut off where the curve crosses itself on y = 0. `untangled` is the lobe with the
// swallowtail cut off at the crossing.
struct PinchTangledLobe {
  std::vector<XY> tangled, untangled;
  explicit PinchTangledLobe(double cx) {
    const int N = 32;
    const double s = (cx < 0) ? 1.0 : -1.0;  // the side the tip points to
    auto at = [&](int k) {
      return XY{cx + s * 2 * std::cos(2 * M_PI * k / N), 2 * std::sin(2 * M_PI * k / N)};
    };
    const XY before = at(N - 1), outer = {cx + s * 2.7, 0.5};
    const XY cross = {
        before.first + (outer.first - before.first) * -before.second / (outer.second - before.second), 0.0};
    for (int k = 0; k < N; ++k) {
      if (k != 0) {
        tangled.push_back(at(k));
        untangled.push_back(at(k));
        continue;
      }
      for (double y : {0.5, -0.5}) tangled.push_back({cx + s * 2.7, y});
      untangled.push_back(cross);
    }
    // The lobe on the right is the mirror image, walked the other way to stay counter-clockwise.
    if (s < 0) {
      std::reverse(tangled.begin(), tangled.end());
      std::reverse(untangled.begin(), untangled.end());
    }
  }
};

using FrontSwallowtailsTest = StatedFrontTest;

TEST_F(FrontSwallowtailsTest, EachLobeLosesItsOwnSwallowtailNotItself) {
  // Once its own curves are gone, the crossing of each lobe lies nearest to the other lobe's
  // swallowtail, whose reversed sides face it with the lobes' inside. A lobe is less than a hundred
  // times its swallowtail, so the loop sizes alone do not choose. Each swallowtail is under a cell
  // (removable on every attempt), each lobe larger (removable on the third only): a lobe taken for
  // the loop fails the first attempt and vanishes on the third.
  const PinchTangledLobe left(-3.0), right(3.0);
  for (int attempt : {1, 3}) {
    SCOPED_TRACE(attempt);
    TearDown();
    SetUp();
    for (const PinchTangledLobe* lobe : {&left, &right}) {
      CURVE* c = polyline_curve(lobe->tangled, true, 1, 2);  // inside is component 1
      node_type(c->start) = CLOSED_NODE;
      wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    }
    CROSS* cross = nullptr;
    ASSERT_TRUE(intersections(intfc_, &cross, YES));
    ASSERT_NE(cross, nullptr);
    ASSERT_NE(cross->next, nullptr);
    ASSERT_EQ(cross->next->next, nullptr);
    testing::internal::CaptureStdout();
    int status = scalar_unravel(front(), &cross, attempt);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, CURVES_UNTANGLED) << out;
    EXPECT_EQ(out.find("large loop unphysical"), std::string::npos) << out;
    CROSS* left_over = nullptr;
    ASSERT_TRUE(intersections(intfc_, &left_over, YES));
    EXPECT_EQ(left_over, nullptr);
    ASSERT_EQ(size_of_pointers(intfc_->curves), 2);
    for (CURVE** c = intfc_->curves; *c; ++c) {
      EXPECT_EQ((*c)->start, (*c)->end);
      EXPECT_EQ(node_type((*c)->start), CLOSED_NODE);
      EXPECT_EQ(negative_component((*c)->hs), 1);
      const XYList got = curve_points(*c);
      const PinchTangledLobe& lobe = (got[0].first < 0) ? left : right;
      for (const XY& p : got) EXPECT_EQ(p.first < 0, &lobe == &left);
      EXPECT_NEAR(polygon_twice_area(got), polygon_twice_area(lobe.untangled), 1e-9);
    }
    EXPECT_TRUE(consistent_interface(intfc_));
    EXPECT_EQ(check_comps_at_nodes(intfc_, NULL), 0);
  }
}

// ----- a dumbbell pinching off --------------------------------------------------------------------

double pinch_radius(double theta) {
  return 0.25 * (1 + 0.35 * std::cos(2 * theta) - 0.1 * std::cos(4 * theta));
}

double pinch_level(POINTER, double* x) {
  double dx = x[0] - 0.5, dy = x[1] - 0.5;
  return std::hypot(dx, dy) - pinch_radius(std::atan2(dy, dx));
}

// The exact motion at unit normal speed inward: the region at distance above d from the outside of
// the dumbbell r = pinch_radius(theta) about (0.5, 0.5), drawn with 2000 points.
struct PinchExact {
  std::vector<XY> outline, normal;  // outline points and outer unit normals
  PinchExact() {
    const int N = 2000;
    for (int i = 0; i < N; ++i) {
      double t = 2 * M_PI * i / N, r = pinch_radius(t);
      double dr = 0.25 * (-0.7 * std::sin(2 * t) + 0.4 * std::sin(4 * t));
      double tx = dr * std::cos(t) - r * std::sin(t), ty = dr * std::sin(t) + r * std::cos(t);
      double l = std::hypot(tx, ty);
      outline.push_back({0.5 + r * std::cos(t), 0.5 + r * std::sin(t)});
      normal.push_back({ty / l, -tx / l});
    }
  }
  double distance(double x, double y) const { return polygon_distance(outline, true, x, y); }
  // Distance at which the neck pinches: that of the centre.
  double pinch() const { return distance(0.5, 0.5); }
  // Distance at which the lobes vanish: the largest distance on the long axis.
  double vanish() const {
    double d = 0;
    for (int k = 0; k <= 1000; ++k) d = std::max(d, distance(0.5 + 0.32 * k / 1000, 0.5));
    return d;
  }
  // The area of one lobe at distance d: the outline moved inward by d on the right half (the left
  // lobe is its mirror image), without the points that lie nearer than d to the outline.
  double lobe_area(double d) const {
    const int N = (int)outline.size();
    std::vector<XY> inner;
    for (int k = -N / 4; k < N / 4; ++k) {
      const XY& p = outline[(k + N) % N];
      const XY& n = normal[(k + N) % N];
      XY q = {p.first - d * n.first, p.second - d * n.second};
      if (q.first > 0.5 && distance(q.first, q.second) >= d - 1e-5) inner.push_back(q);
    }
    return 0.5 * std::fabs(polygon_twice_area(inner));
  }
};

/// One step of a dumbbell run: its end time and its physical curves.
struct PinchStep {
  double t = 0;
  bool consistent = true;
  struct Lobe {
    bool closed;
    double area, xmin, xmax;
  };
  std::vector<Lobe> lobes;
};

const double kPinchSpeed = 0.5;

// The dumbbell on the unit box with n x n cells, moved inward at kPinchSpeed by the library's normal
// velocity and the first-order propagator until time t_end.
std::vector<PinchStep> pinch_run(int n, double t_end) {
  std::vector<PinchStep> steps;
  Front front = front_test::zero_front();
  NORV_PARAMS norv = {2, -kPinchSpeed};
  testing::internal::CaptureStdout();
  front_test::start_level_front(
      &front, 0.0, 1.0, n, {DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY},
      pinch_level, NULL);
  front_test::run_front_to_time(
      &front, normal_vel, first_order_point_propagate, (POINTER)&norv, t_end, 1000, [&](int step, double) {
        if (step == 0) return;
        PinchStep s;
        s.t = front.time;
        s.consistent = i_consistent_interface(front.interf) == YES;
        for (CURVE** c = front.interf->curves; c && *c; ++c) {
          if (wave_type((*c)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
          XYList pts = curve_points(*c);
          auto x = std::minmax_element(pts.begin(), pts.end());
          s.lobes.push_back({(*c)->start == (*c)->end, std::fabs(area_of_closed_curve(*c)), x.first->first,
                             x.second->first});
        }
        steps.push_back(s);
      });
  testing::internal::GetCapturedStdout();
  delete_interface(front.interf);
  return steps;
}

using FrontPinchTest = FrontSetUpTest;

TEST_F(FrontPinchTest, ADumbbellPinchesIntoTwoLobesThatShrinkUntilTheyVanish) {
  // The neck pinches in the first step past the exact pinch; from then until the run has moved the
  // front inward by 0.16 two lobes live on, one on each side of the neck, each of about the exact
  // area; past the exact vanishing nothing is left.
  const PinchExact exact;
  const double t_pinch = exact.pinch() / kPinchSpeed, t_vanish = exact.vanish() / kPinchSpeed;
  const double t_alive = 0.16 / kPinchSpeed;
  EXPECT_NEAR(t_pinch, 0.275, 0.005);
  EXPECT_NEAR(t_vanish, 0.361, 0.005);
  for (int n : {64, 128}) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    std::vector<PinchStep> steps = pinch_run(n, 0.4);
    ASSERT_FALSE(steps.empty());
    double first_two = -1, last_two = -1;
    for (size_t k = 0; k < steps.size(); ++k) {
      const PinchStep& s = steps[k];
      SCOPED_TRACE(s.t);
      EXPECT_TRUE(s.consistent);
      const bool pinched = k > 0 && steps[k - 1].t >= t_pinch;
      if (s.t < t_pinch) {
        EXPECT_EQ(s.lobes.size(), 1u);
      } else if (s.t <= t_alive + 1e-9) {
        EXPECT_EQ(s.lobes.size(), 2u) << (pinched ? "after" : "at") << " the pinch";
      }
      if (s.lobes.size() != 2) continue;
      if (first_two < 0) first_two = s.t;
      last_two = s.t;
      const double area = exact.lobe_area(kPinchSpeed * s.t);
      printf("t %.4f: lobe areas %.5f %.5f, exact %.5f\n", s.t, s.lobes[0].area, s.lobes[1].area, area);
      EXPECT_TRUE(s.lobes[0].xmax < 0.5 || s.lobes[1].xmax < 0.5);
      EXPECT_TRUE(s.lobes[0].xmin > 0.5 || s.lobes[1].xmin > 0.5);
      for (const PinchStep::Lobe& l : s.lobes) {
        EXPECT_TRUE(l.closed);
        EXPECT_NEAR(l.area, area, 0.05 * area);
      }
    }
    printf("dumbbell, %d cells: two lobes from t %.4f to %.4f (exact pinch %.4f, vanishing %.4f)\n", n,
           first_two, last_two, t_pinch, t_vanish);
    EXPECT_GE(last_two, t_alive);
    EXPECT_TRUE(steps.back().lobes.empty());
  }
}

}  // namespace
