// Making a closed curve of 10^5 points point by point: one insertion at the end of the curve per
// point, the baseline of the propagation benchmarks.
#include <benchmark/benchmark.h>

#include "closed_curve.h"

static void BM_ClosedCurvePointByPoint(benchmark::State& state) {
  const int n = (int)state.range(0);
  for (auto _ : state) {
    INTERFACE* intfc = make_interface(2);
    CURVE* c = closed_unit_circle(n);
    benchmark::DoNotOptimize(c->num_points);
    delete_interface(intfc);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_point"] =
      benchmark::Counter(state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClosedCurvePointByPoint)->Arg(100000)->Unit(benchmark::kMillisecond);
