// Both forms of the three-dimensional buffer exchange (the first, and the second that grid-rebuilt
// interfaces take) on the surface z = 0.5 + 0.1 sin 2πx sin 2πy
// over a box periodic in x and y with n x n x n/4 cells (two buffer cells on the x and y sides), n from
// 32 to 128: the time of one exchange per interface point, which should stay flat within 1.5x, and
// the time of one copy of the same interface for comparison (an exchange should cost at most a dozen
// copies).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "../tests/sorvanta/front_scatter3d_support.h"
#include "front.h"

namespace {

double scatter3d_wave(POINTER, double* x) {
  const double pi = 3.14159265358979323846;
  return x[2] - (0.5 + 0.1 * std::sin(2 * pi * x[0]) * std::sin(2 * pi * x[1]));
}

struct PeriodicWave {
  RECT_GRID grid{};
  PP_GRID pp{};
  Front front{};
  INTERFACE* intfc = nullptr;

  PeriodicWave(int n, int (*exchange)(Front*)) {
    std::memset(&front, 0, sizeof(front));
    f_set_interface_hooks(3, NULL);
    set_size_of_intfc_state(2 * sizeof(double));
    intfc = make_interface(3);
    double L[3] = {0, 0, 0.25}, U[3] = {1, 1, 0.75};
    int gmax[3] = {n, n, n / 4}, lbuf[3] = {2, 2, 0}, ubuf[3] = {2, 2, 0};
    scatter3d_set_grids(intfc, &grid, L, U, gmax, lbuf, ubuf);
    for (int i = 0; i < 2; ++i)
      intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = SUBDOMAIN_BOUNDARY;
    intfc->rect_bdry_type[2][0] = intfc->rect_bdry_type[2][1] = DIRICHLET_BOUNDARY;
    SURFACE* s = NULL;
    (void)make_level_surface(&grid, intfc, 1, 2, scatter3d_wave, NULL, &s);
    scatter3d_attach_front(&front, &pp, &grid, intfc);
    (void)exchange(&front);  // the buffers as every later exchange finds them
  }
  ~PeriodicWave() { (void)delete_interface(intfc); }
};

template <int (*Exchange)(Front*)>
void BM_Exchange(benchmark::State& state) {
  PeriodicWave wave((int)state.range(0), Exchange);
  double points = 0;
  for (auto _ : state) {
    if (Exchange(&wave.front) != YES) state.SkipWithError("exchange failed");
    points += wave.intfc->num_points;
  }
  state.counters["per_point"] =
      benchmark::Counter(points, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CopyInterface(benchmark::State& state) {
  PeriodicWave wave((int)state.range(0), f_intfc_communication3d);
  double points = 0;
  for (auto _ : state) {
    set_size_of_intfc_state(2 * sizeof(double));
    INTERFACE* copy = copy_interface(wave.intfc);
    points += wave.intfc->num_points;
    state.PauseTiming();
    (void)delete_interface(copy);
    set_current_interface(wave.intfc);
    state.ResumeTiming();
  }
  state.counters["per_point"] =
      benchmark::Counter(points, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Exchange, f_intfc_communication3d)
    ->RangeMultiplier(2)
    ->Range(32, 128)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Exchange, f_intfc_communication3d2)
    ->RangeMultiplier(2)
    ->Range(32, 128)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyInterface)->RangeMultiplier(2)->Range(32, 128)->Unit(benchmark::kMillisecond);
