// The curve pass with the fourth-order point propagator and the check case's velocity (the radial
// motion that turns the perturbed circle's two modes) on a closed curve of n points, beside a bare
// fourth-order Runge-Kutta loop over the same coordinates with the same velocity formula. The curve
// pass should cost at most twice the bare loop, and its cost per point should stay flat (within
// 1.5x) from 10^3 to 10^5 points. Each pass also clears the new points' propagated marks, which the
// step's set-up does in a run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "closed_curve.h"
#include "front.h"
#include "front_bench_support.h"

namespace {

const double kDt = 1.0e-4;
const double kTime = 0.25;

// The check case's velocity at time t: the rate of change of the radius
// 1 + e cos 5(theta + t) + 2e cos 7(theta + t/2), along the ray from the origin.
inline void example_velocity(double t, double x, double y, double* vel) {
  const double e = 0.1;
  const double theta = std::atan2(y, x);
  const double h = -5 * e * std::sin(5 * (t + theta)) - 7 * e * std::sin(7 * (t / 2 + theta));
  vel[0] = h * std::cos(theta);
  vel[1] = h * std::sin(theta);
}

int example_vel_func(POINTER, Front* front, POINT* p, HSE*, HS*, double* vel) {
  example_velocity(front->time, Coords(p)[0], Coords(p)[1], vel);
  return 0;
}

// An old and a new closed curve of n points on the unit circle in two corresponding interfaces,
// with the front that propagates one into the other.
struct CurvePair {
  FrontHooks hooks;
  RECT_GRID grid{};
  Front front;
  INTERFACE *oldintfc, *newintfc;
  CURVE *oldc, *newc;
  explicit CurvePair(int n) {
    std::memset(&front, 0, sizeof(front));
    double L[MAXD] = {-2.5, -2.5, 0}, U[MAXD] = {2.5, 2.5, 0};
    int gmax[MAXD] = {640, 640, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid);
    front.rect_grid = &grid;
    front.time = kTime;
    set_size_of_intfc_state(0);
    oldintfc = make_interface(2);
    oldc = closed_unit_circle(n);
    wave_type(oldc->hs) = FIRST_PHYSICS_WAVE_TYPE;
    node_type(oldc->start) = CLOSED_NODE;
    newintfc = copy_interface(oldintfc);
    newc = newintfc->curves[0];
    correspond_hyper_surf(oldc->hs) = newc->hs;
    correspond_hyper_surf(newc->hs) = oldc->hs;
    front.interf = oldintfc;
    front.max_front_speed = f_alloc_MaxFrontSpeed(NULL, oldintfc, 0);
    front.vfunc = example_vel_func;
    front.point_propagate = fourth_order_point_propagate;
  }
  ~CurvePair() {
    f_destroy_MaxFrontSpeed(&front);
    delete_interface(newintfc);
    delete_interface(oldintfc);
  }
};

void BM_CurvePropagate4thOrder(benchmark::State& state) {
  const int n = (int)state.range(0);
  CurvePair pair(n);
  for (auto _ : state) {
    for (BOND* b = pair.newc->first; b != NULL; b = b->next) b->end->_flags &= ~PROPAGATED_POINT_FLAG;
    f_curve_propagate2d(&pair.front, NULL, pair.oldc, pair.newc, kDt);
    benchmark::DoNotOptimize(Coords(pair.newc->first->end)[0]);
  }
  count_points(state, n);
}

// The same stages on plain arrays of the curve's coordinates.
void BM_BareRK4(benchmark::State& state) {
  const int n = (int)state.range(0);
  CurvePair pair(n);
  std::vector<double> x, y, nx(n), ny(n);
  for (BOND* b = pair.oldc->first; b != NULL; b = b->next) {
    x.push_back(Coords(b->start)[0]);
    y.push_back(Coords(b->start)[1]);
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      double k1[2], k2[2], k3[2], k4[2];
      example_velocity(kTime, x[i], y[i], k1);
      example_velocity(kTime, x[i] + 0.5 * kDt * k1[0], y[i] + 0.5 * kDt * k1[1], k2);
      example_velocity(kTime, x[i] + 0.5 * kDt * k2[0], y[i] + 0.5 * kDt * k2[1], k3);
      example_velocity(kTime, x[i] + kDt * k3[0], y[i] + kDt * k3[1], k4);
      nx[i] = x[i] + kDt * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]) / 6;
      ny[i] = y[i] + kDt * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]) / 6;
    }
    benchmark::DoNotOptimize(nx.data());
    benchmark::DoNotOptimize(ny.data());
  }
  count_points(state, n);
}

}  // namespace

BENCHMARK(BM_CurvePropagate4thOrder)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_BareRK4)->RangeMultiplier(10)->Range(1000, 100000);
