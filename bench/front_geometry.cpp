// Tangent, normal and curvature of every point of a closed curve of n points on the unit circle,
// with bonds near 0.75 grid cells: the secant and Lagrangian tangents, the bond-turning curvature,
// and the least-squares normal and curvature fitted anew for the whole curve at each pass. The cost
// per point should stay flat (within 2x) from 10^3 to 10^5 points.
#include <benchmark/benchmark.h>

#include <cstring>

#include "closed_curve.h"
#include "front.h"
#include "front_bench_support.h"

namespace {

// A front over [-2, 2]^2 whose cells make the bonds of an n-point unit circle 0.75 cells long.
struct CircleFront {
  FrontHooks hooks;
  RECT_GRID grid{};
  Front front;
  CURVE* c;
  explicit CircleFront(int n) {
    std::memset(&front, 0, sizeof(front));
    double h = TWO_PI / (0.75 * n);
    int cells = (int)(4.0 / h) + 1;
    double L[MAXD] = {-2, -2, 0}, U[MAXD] = {-2 + cells * h, -2 + cells * h, 0};
    int gmax[MAXD] = {cells, cells, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid);
    front.rect_grid = &grid;
    front.Redist.spacing[0] = 0.75;
    set_size_of_intfc_state(0);
    front.interf = make_interface(2);
    c = closed_unit_circle(n);
  }
  ~CircleFront() { delete_interface(front.interf); }
};

// Calls `per_point(p, b)` for every point of the curve: the start of each bond.
template <class PerPoint>
void each_point(CURVE* c, PerPoint per_point) {
  for (BOND* b = c->first; b != NULL; b = b->next) per_point(b->start, b);
}

void tangents(benchmark::State& state, TANGENT_FUNCTION method) {
  const int n = (int)state.range(0);
  CircleFront f(n);
  double t[MAXD];
  for (auto _ : state) {
    each_point(f.c, [&](POINT* p, BOND* b) { method(p, b, f.c, t, &f.front); });
    benchmark::DoNotOptimize(t[0]);
  }
  count_points(state, n);
}

void BM_SecantTangent(benchmark::State& state) {
  tangents(state, f_tangent);
}

void BM_LagrangianTangent(benchmark::State& state) {
  tangents(state, f_lagrangian_tangent);
}

void BM_BondTurningCurvature(benchmark::State& state) {
  const int n = (int)state.range(0);
  CircleFront f(n);
  double sum = 0.0;
  for (auto _ : state) {
    each_point(f.c, [&](POINT* p, BOND* b) {
      sum += f_mean_curvature_at_point2d(p, Hyper_surf_element_of_bond(b), f.c->hs, &f.front);
    });
    benchmark::DoNotOptimize(sum);
  }
  count_points(state, n);
}

// Each pass marks the interface modified, so the fit runs for the whole curve, then reads the
// normal, tangent and curvature of every point.
void BM_WlspNormalTangentCurvature(benchmark::State& state) {
  const int n = (int)state.range(0);
  CircleFront f(n);
  double nor[MAXD], t[MAXD], sum = 0.0;
  for (auto _ : state) {
    f.front.interf->modified = YES;
    each_point(f.c, [&](POINT* p, BOND* b) {
      f_wlsp_normal(p, Hyper_surf_element_of_bond(b), f.c->hs, nor, &f.front);
      f_wlsp_tangent(p, b, f.c, t, &f.front);
      sum += f_wlsp_curvature(p, Hyper_surf_element_of_bond(b), f.c->hs, &f.front) + nor[0] + t[0];
    });
    benchmark::DoNotOptimize(sum);
  }
  count_points(state, n);
}

}  // namespace

BENCHMARK(BM_SecantTangent)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_LagrangianTangent)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_BondTurningCurvature)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_WlspNormalTangentCurvature)->RangeMultiplier(10)->Range(1000, 100000);
