// A circle translated at constant velocity through a periodic unit square for one full period, across
// both pairs of periodic sides: the buffer exchange must keep the interface consistent at every step and
// bring the circle back as one closed curve where it started.
#include <algorithm>
#include <cmath>

#include "address_sanitizer.h"
#include "front_run_support.h"
#include "intfc_curve_points.h"
#include "intfc_locate_support.h"

namespace {

const double kPeriodicPi = 3.14159265358979323846;

struct PeriodicCircle {
  double cx, cy, r;
};

PeriodicCircle periodic_circle;

/// Signed distance to the nearest periodic image of the circle in the unit square.
double periodic_circle_level(POINTER, double* x) {
  const double dx = x[0] - periodic_circle.cx, dy = x[1] - periodic_circle.cy;
  return std::hypot(dx - std::round(dx), dy - std::round(dy)) - periodic_circle.r;
}

/// What a run ends with.
struct PeriodicRun {
  double h = 0;
  int steps = 0;
  int first_inconsistent_step = -1;
  int physical_curves = 0;
  bool closed_with_closed_node = false;
  double area_error = 0, centroid_error = 0, radial_error = 0;
};

/// A circle on an n x n periodic unit square, moved at `vel` by the fourth-order point propagator until
/// time 1; the result compares the physical curves with the starting circle.
PeriodicRun run_periodic_translation(int n, PeriodicCircle circle, const double vel[2]) {
  PeriodicRun run;
  periodic_circle = circle;
  Front front = front_test::zero_front();
  front_test::start_level_front(&front, 0.0, 1.0, n, {1, 1, 1, 1}, periodic_circle_level, NULL);
  SV_ClipIntfcToSubdomain(&front);
  TRANS_PARAMS trans = {2, {vel[0], vel[1], 0.0}};
  run.h = front.rect_grid->h[0];
  run.steps = front_test::run_front_to_time(
      &front, translation_vel, fourth_order_point_propagate, (POINTER)&trans, 1.0, 10000,
      [&](int step, double) {
        if (step > 0 && run.first_inconsistent_step < 0 && i_consistent_interface(front.interf) != YES)
          run.first_inconsistent_step = step;
      });

  const double exact_area = kPeriodicPi * circle.r * circle.r;
  for (CURVE** cc = front.interf->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    if (wave_type(c->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    ++run.physical_curves;
    run.closed_with_closed_node = c->start == c->end && node_type(c->start) == CLOSED_NODE;
    double area = 0, mx = 0, my = 0;
    for (BOND* b = c->first; b; b = b->next) {
      const double *p = Coords(b->start), *q = Coords(b->end);
      const double cross = (p[0] - circle.cx) * (q[1] - circle.cy) - (q[0] - circle.cx) * (p[1] - circle.cy);
      area += 0.5 * cross;
      mx += (p[0] + q[0] - 2 * circle.cx) * cross / 6.0;
      my += (p[1] + q[1] - 2 * circle.cy) * cross / 6.0;
      run.radial_error =
          std::max(run.radial_error, std::fabs(std::hypot(p[0] - circle.cx, p[1] - circle.cy) - circle.r));
    }
    run.area_error = std::fabs(std::fabs(area) - exact_area);
    run.centroid_error = std::fabs(area) > 0 ? std::hypot(mx / area, my / area) : HUGE_VAL;
  }
  delete_interface(front.interf);
  return run;
}

class FrontPeriodicTranslateTest : public FrontSetUpTest {};

class FrontPeriodicCutTest : public StatedFrontTest {};

// A merge leaves a closed curve's node at a former cut point, exactly on the line the next exchange
// clips at; the loop must still be opened there and split at its other crossing.
TEST_F(FrontPeriodicCutTest, AClosedCurveWhoseNodeLiesOnTheLineIsOpenedAtItsNode) {
  // Clockwise from the node (0, 1): the first bond leaves the line into x > 0, the fourth crosses back.
  CURVE* c = polyline_curve({{0, 1}, {0.7, 0.7}, {1, 0}, {0.6, -0.8}, {-0.6, -0.8}, {-1, 0}, {-0.7, 0.7}},
                            true, 1, 2);
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  node_type(c->start) = CLOSED_NODE;
  cut_interface(intfc_, 0, 1, YES, 0.0);
  ASSERT_EQ(size_of_pointers(intfc_->curves), 1);
  CURVE* kept = intfc_->curves[0];
  ASSERT_NE(kept->start, kept->end);
  for (NODE* n : {kept->start, kept->end}) {
    EXPECT_EQ(Coords(n->posn)[0], 0.0);
    EXPECT_EQ(node_type(n), ERROR);
    EXPECT_EQ(Boundary(n), 960);
  }
  for (const auto& p : curve_points(kept)) EXPECT_GE(p.first, 0.0);
  EXPECT_EQ(i_consistent_interface(intfc_), YES);
}

TEST_F(FrontPeriodicTranslateTest, CircleComesBackAfterCrossingBothPeriodicSides) {
  struct Case {
    PeriodicCircle circle;
    double vel[2];
    int finest;  // grids of 16 cells and finer, doubling, up to this many
  };
  // Diagonally through a corner; and backwards across the x sides once while crossing the y sides twice.
  // Both circles start and end clear of the buffer zones, so no periodic copy of them is left there.
#if defined(TAVRO_ADDRESS_SANITIZER)
  // Every step copies the interface many times, which the address sanitizer's allocator makes slow:
  // there the coarsest grid of the first case carries the memory checks.
  const Case cases[] = {{{0.5, 0.5, 0.2}, {1.0, 1.0}, 16}};
#else
  const Case cases[] = {{{0.5, 0.5, 0.2}, {1.0, 1.0}, 64}, {{0.45, 0.55, 0.15}, {-1.0, 2.0}, 32}};
#endif
  for (const Case& k : cases) {
    for (int n = 16; n <= k.finest; n *= 2) {
      SCOPED_TRACE(testing::Message() << "n " << n << " centre " << k.circle.cx << "," << k.circle.cy);
      PeriodicRun run = run_periodic_translation(n, k.circle, k.vel);
      EXPECT_EQ(run.first_inconsistent_step, -1);
      EXPECT_EQ(run.physical_curves, 1);
      EXPECT_TRUE(run.closed_with_closed_node);
      EXPECT_LE(run.radial_error, 0.5 * run.h);
      EXPECT_LE(run.area_error, 2 * kPeriodicPi * k.circle.r * 0.5 * run.h);
      EXPECT_LE(run.centroid_error, 0.5 * run.h);
    }
  }
}

}  // namespace
