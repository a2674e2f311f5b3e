// Costs of the front-tracking runtime's hottest calls: debugging() with no key switched on (with
// debugging off, and set up as at start-up with no key listed), and array_T/f_ree of small 2-D
// arrays beside plain new[]/delete[] of the same rows and data.
#include <benchmark/benchmark.h>

#include "sorvutil.h"

namespace {

void BM_DebuggingOff(benchmark::State& state) {
  unset_debug();
  for (auto _ : state) benchmark::DoNotOptimize(debugging("redist"));
}
BENCHMARK(BM_DebuggingOff);

void BM_DebuggingNoKeyListed(benchmark::State& state) {
  default_debug(0);
  for (auto _ : state) benchmark::DoNotOptimize(debugging("redist"));
  unset_debug();
}
BENCHMARK(BM_DebuggingNoKeyListed);

void BM_ArrayTAndFree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double** m = nullptr;
    bi_array(&m, n, n, sizeof(double));
    benchmark::DoNotOptimize(m[n - 1][n - 1]);
    f_ree(m, "m");
  }
}
BENCHMARK(BM_ArrayTAndFree)->Arg(3)->Arg(8)->Arg(32);

void BM_NewAndDelete(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double** m = new double*[n];
    m[0] = new double[static_cast<size_t>(n) * n]();
    for (int i = 1; i < n; ++i) m[i] = m[0] + static_cast<size_t>(i) * n;
    benchmark::DoNotOptimize(m[n - 1][n - 1]);
    delete[] m[0];
    delete[] m;
  }
}
BENCHMARK(BM_NewAndDelete)->Arg(3)->Arg(8)->Arg(32);

}  // namespace
