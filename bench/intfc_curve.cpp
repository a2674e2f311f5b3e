// Making a closed curve of 10^5 points point by point: one insertion at the end of the curve per
// point, the baseline of the propagation benchmarks.
#include <benchmark/benchmark.h>

#include <cmath>

#include "int.h"

static void BM_ClosedCurvePointByPoint(benchmark::State& state) {
  const int n = (int)state.range(0);
  for (auto _ : state) {
    INTERFACE* intfc = make_interface(2);
    double start[2] = {1.0, 0.0};
    NODE* node = make_node(Point(start));
    CURVE* c = make_curve(1, 2, node, node);
    for (int i = 1; i < n; ++i) {
      double angle = TWO_PI * i / n;
      double crd[2] = {std::cos(angle), std::sin(angle)};
      insert_point_in_bond(Point(crd), c->last, c);
    }
    benchmark::DoNotOptimize(c->num_points);
    delete_interface(intfc);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_point"] =
      benchmark::Counter(state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClosedCurvePointByPoint)->Arg(100000)->Unit(benchmark::kMillisecond);
