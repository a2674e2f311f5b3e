// A whole run of a three-dimensional front that holds a piece smaller than the grid, made the way a
// user makes it: the periodic unit cube, a level-function start with the start-up defaults and the
// library's own time loop under every tracking method. A ball carried along y passes a still droplet
// of less than a cell in radius that holds a single grid node; the droplet, and the same as a bubble
// (the components exchanged), must keep most of its volume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "front_benchmarks3d_support.h"
#include "front_run3d_checks.h"
#include "front_run_support.h"
#include "front_shape3d_support.h"

namespace {

// The carried ball and the droplet beside it, in units of the unit cube; the droplet's radius is
// 0.8 cells, and its centre lies 0.3 cells from the grid node (0.75, 0.5, 0.5) along (1, 1, 1).
struct D3Shapes {
  double ball[3] = {0.3, 0.5, 0.5};
  double ball_radius = 0.15;
  double drop[3];
  double drop_radius;
  explicit D3Shapes(int n) : drop_radius(0.8 / n) {
    const double node[3] = {0.75, 0.5, 0.5};
    for (int d = 0; d < 3; ++d) drop[d] = node[d] + 0.3 / n / std::sqrt(3.0);
  }
};

double d3_level(POINTER params, double* x) {
  const D3Shapes* s = (const D3Shapes*)params;
  return std::min(std::hypot(x[0] - s->ball[0], x[1] - s->ball[1], x[2] - s->ball[2]) - s->ball_radius,
                  std::hypot(x[0] - s->drop[0], x[1] - s->drop[1], x[2] - s->drop[2]) - s->drop_radius);
}

// Points with x below 0.55 (the ball's) move along +y at unit speed; the others stand still.
int d3_carry_vel(POINTER, Front*, POINT* p, HYPER_SURF_ELEMENT*, HYPER_SURF*, double* vel) {
  vel[0] = vel[2] = 0;
  vel[1] = Coords(p)[0] < 0.55 ? 1.0 : 0.0;
  return YES;
}

// The volume the unit cube's own tris within two cells of the droplet's centre enclose: the
// droplet's piece, or 0 when it is gone.
double d3_droplet_volume(INTERFACE* intfc, const D3Shapes& s, int n) {
  double six_volume = 0;
  for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp) {
    if (wave_type((*sp)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next) {
      if (!front_test::in_unit_cube(t)) continue;
      double v[3][3];
      bool near = true;
      for (int k = 0; k < 3; ++k) {
        for (int d = 0; d < 3; ++d) v[k][d] = Coords(Point_of_tri(t)[k])[d] - s.drop[d];
        near = near && std::hypot(v[k][0], v[k][1], v[k][2]) < 2.0 / n;
      }
      if (!near) continue;
      six_volume += v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                    v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                    v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    }
  }
  return std::fabs(six_volume) / 6;
}

struct D3Case {
  int code;
  bool bubble;
};

void PrintTo(const D3Case& c, std::ostream* os) {
  *os << "code " << c.code << (c.bubble ? " bubble" : " droplet");
}

class Droplet3dRunTest : public front_test::WholeRun3dTest, public testing::WithParamInterface<D3Case> {};

// At 16^3 the droplet holds one grid node; for 2.4 cells of time the ball passes it.
TEST_P(Droplet3dRunTest, KeepsTheDropletThatHoldsOneNode) {
  const D3Case& c = GetParam();
  const int n = 16;
  const D3Shapes shapes(n);
  FRONT_BASIC_DATA basic = front_test::unit_cube_record(n, SUBDOMAIN_BOUNDARY);
  SV_StartUp(&front_, &basic);
  const COMPONENT inner = c.code == 3 ? 2 : 1, outer = c.code == 3 ? 3 : 2;
  testing::internal::CaptureStdout();
  front_test::init_level_intfc(&front_, d3_level, (POINTER)&shapes, c.bubble ? outer : inner,
                               c.bubble ? inner : outer);
  SV_ClipIntfcToSubdomain(&front_);
  front_.Redist.tracking_algorithm = c.code;
  const double start = d3_droplet_volume(front_.interf, shapes, n);
  const double t_end = 2.4 / n;
  const int steps = front_test::run_front_to_time(&front_, d3_carry_vel, first_order_point_propagate, NULL,
                                                  t_end, 1000, [](int, double) {});
  (void)testing::internal::GetCapturedStdout();
  const double end = d3_droplet_volume(front_.interf, shapes, n);
  const double exact = 4.0 / 3.0 * bench3d::kPi * std::pow(shapes.drop_radius, 3);
  std::printf("code %d %s: %d steps, droplet volume %.3f of the exact at the start, %.3f at the end\n",
              c.code, c.bubble ? "bubble" : "droplet", steps, start / exact, end / exact);
  EXPECT_NEAR(front_.time, t_end, 1e-9);
  ASSERT_GT(start, 0.0);
  EXPECT_GE(end, 0.5 * start);
}

std::vector<D3Case> d3_cases() {
  std::vector<D3Case> cases;
  for (bool bubble : {false, true})
    for (int code = 1; code <= 6; ++code) cases.push_back({code, bubble});
  return cases;
}

std::string d3_case_name(const testing::TestParamInfo<D3Case>& info) {
  return std::string(info.param.bubble ? "Bubble" : "Droplet") + front_test::tracking_code_name(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, Droplet3dRunTest, testing::ValuesIn(d3_cases()), d3_case_name);

}  // namespace
