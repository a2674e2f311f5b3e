// Shared pieces of the front-layer benchmarks: the front layer's two-dimensional operations installed
// for the life of a benchmark, and the per-point counters.
#ifndef SORVANTA_BENCH_FRONT_BENCH_SUPPORT_H
#define SORVANTA_BENCH_FRONT_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include "front.h"

// Installs the front layer's operations for two dimensions while alive, then puts the interface
// layer's back.
class FrontHooks {
 public:
  FrontHooks() {
    f_preserve_user_hooks(2, 0);
    f_set_interface_hooks(2, NULL);
  }
  ~FrontHooks() { f_preserve_user_hooks(2, 1); }
};

// Items processed and nanoseconds per point for a benchmark over n points per iteration.
inline void count_points(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_point"] =
      benchmark::Counter(state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#endif
