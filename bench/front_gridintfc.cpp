// Making the grid-crossing interface of a front holding the unit circle on N x N grids, N from 160 to
// 1280, with about two circle points per three cells of arc: the cost per grid node should stay flat
// within 1.5x over the range.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "closed_curve.h"
#include "front.h"
#include "front_bench_support.h"

namespace {

void BM_MakeGridIntfc(benchmark::State& state) {
  const int n = (int)state.range(0);
  // Keep freed blocks in the heap between rounds: otherwise the large grid arrays go back to the
  // system at every free and the fresh pages' faults, not the construction, set the time.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  FrontHooks hooks;
  set_size_of_intfc_state(0);
  INTERFACE* intfc = make_interface(2);
  CURVE* c = closed_unit_circle(4 * n);
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  RECT_GRID grid{};
  double L[MAXD] = {-1.25, -1.25, 0}, U[MAXD] = {1.25, 1.25, 0};
  int gmax[MAXD] = {n, n, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid);
  set_computational_grid(intfc, &grid);
  RECT_GRID lookup{};
  double LL[MAXD] = {-1.5, -1.5, 0}, UU[MAXD] = {1.5, 1.5, 0};
  set_rect_grid(LL, UU, LL, UU, NULL, NULL, gmax, 2, remap_info(), &lookup);
  set_topological_grid(intfc, &lookup);
  for (auto _ : state) {
    INTERFACE* gi = make_grid_intfc(intfc, 3, NULL);
    benchmark::DoNotOptimize(gi);
    state.PauseTiming();
    free_grid_intfc(gi);
    state.ResumeTiming();
  }
  delete_interface(intfc);
  const double nodes = (double)(n + 2) * (n + 2);
  state.counters["ns_per_node"] = benchmark::Counter(
      state.iterations() * nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_MakeGridIntfc)->RangeMultiplier(2)->Range(160, 1280)->Unit(benchmark::kMillisecond);
