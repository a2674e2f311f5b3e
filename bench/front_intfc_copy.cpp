// Copying an interface holding one closed curve of n points: the interface layer alone, then the front
// layer with state size 0 and 16 and the correspondence recorded at every copy. The front layer with
// size 0 should stay within twice the interface layer, and the cost per point flat from 10^3 to 10^5.
#include <benchmark/benchmark.h>

#include "closed_curve.h"
#include "front.h"
#include "front_bench_support.h"

namespace {

// An interface with one closed curve of n points on the unit circle.
INTERFACE* circle(int n) {
  INTERFACE* intfc = make_interface(2);
  closed_unit_circle(n);
  return intfc;
}

void time_copies(benchmark::State& state, INTERFACE* source, bool record) {
  for (auto _ : state) {
    if (record) set_add_to_correspond_list(YES);
    INTERFACE* copy = copy_interface(source);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    delete_interface(copy);
    state.ResumeTiming();
  }
}

void BM_CopyClosedCurveIntfcLayer(benchmark::State& state) {
  const int n = (int)state.range(0);
  INTERFACE* source = circle(n);
  time_copies(state, source, false);
  delete_interface(source);
  count_points(state, n);
}

// range(1): the state size in bytes.
void BM_CopyClosedCurveFrontLayer(benchmark::State& state) {
  const int n = (int)state.range(0);
  FrontHooks hooks;
  set_size_of_intfc_state((size_t)state.range(1));
  INTERFACE* source = circle(n);
  time_copies(state, source, true);
  delete_interface(source);
  count_points(state, n);
}

}  // namespace

BENCHMARK(BM_CopyClosedCurveIntfcLayer)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyClosedCurveFrontLayer)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 16}})
    ->Unit(benchmark::kMillisecond);
