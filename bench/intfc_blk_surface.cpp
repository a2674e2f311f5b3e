// A sphere rebuilt block by block from its field on cubic grids of growing size: the time of the
// library calls (two-component builder, stitching, closing null-side pairs, list cut) per block on
// the front. The test-side field loop, which visits every cube, is not timed.
#include <benchmark/benchmark.h>

#include "../tests/sorvanta/intfc_blk_grid.h"

namespace {

double sphere(const double* x) {
  static const double c[3] = {0.0123, -0.0217, 0.0071};
  double r2 = 0;
  for (int d = 0; d < 3; ++d) r2 += (x[d] - c[d]) * (x[d] - c[d]);
  return r2 - 0.36;
}

void BM_SphereBlocks(benchmark::State& state) {
  int n = (int)state.range(0);
  INTERFACE* intfc = make_interface(3);
  const double lo[3] = {-1, -1, -1};
  BlkGrid g;
  init_blk_grid(&g, n, lo, 2.0 / n, sphere);
  build_blk_grid(&g, NO);
  double seconds = 0;
  for (auto _ : state) {
    build_blk_grid(&g, YES);  // writes over the triangles of the build before
    state.SetIterationTime(g.library_seconds);
    seconds += g.library_seconds;
  }
  state.counters["blocks"] = g.on_front;
  state.counters["triangles"] = g.s->num_tri;
  state.counters["ns_per_block"] = 1e9 * seconds / ((double)state.iterations() * g.on_front);
  delete_interface(intfc);
}
BENCHMARK(BM_SphereBlocks)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
