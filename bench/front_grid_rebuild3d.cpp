// Sampling a sphere (r = 0.3, made from its level function on a shifted grid of the same resolution)
// on n x n x n grids, n from 32 to 128, and rebuilding it block by block. Per phase one benchmark:
// inserting the crossings (after the storage is laid out from their count) per triangle, the node
// components per grid node and the rebuild (with volume fractions) per on-front block; each cost
// should stay flat within 1.5x.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "front_bench_support.h"

namespace {

enum Phase { kCrossings, kComponents, kRebuild };

void BM_SphereOnGrid(benchmark::State& state, Phase phase) {
  const int n = (int)state.range(0);
  // Keep freed blocks in the heap between rounds, so that page faults of fresh grid arrays do not
  // set the time.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  double units = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 0.3};
    RECT_GRID gr;
    SURFACE* s = NULL;
    INTERFACE* intfc = sphere_on_cube_grid(n, &sp, &gr, &s);
    const int tris = s->num_tri;
    make_interface_topology_lists(intfc);

    set_crx_storage_for_reconstruction(intfc, YES);
    if (phase == kCrossings) state.ResumeTiming();
    (void)insert_grid_intfc_crossings(intfc);
    if (phase == kCrossings) state.PauseTiming();

    if (phase == kComponents) state.ResumeTiming();
    (void)set_grid_intfc_components(intfc, intfc);
    if (phase == kComponents) state.PauseTiming();

    int on_front = 0;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) on_front += intfc->table->compon3d[k][j][i] == -2;
    int smin[3] = {0, 0, 0}, smax[3] = {n, n, n};
    COMPONENT inside = 2;
    if (phase == kRebuild) state.ResumeTiming();
    (void)reconstruct_intfc3d_in_box(intfc, smin, smax, YES, &inside);
    if (phase == kRebuild) state.PauseTiming();

    units += phase == kCrossings ? tris : phase == kComponents ? (n + 1.0) * (n + 1.0) * (n + 1.0) : on_front;
    free_crx_storage(intfc);
    delete_interface(intfc);
    state.ResumeTiming();
  }
  state.counters[phase == kCrossings    ? "per_tri"
                 : phase == kComponents ? "per_node"
                                        : "per_block"] =
      benchmark::Counter(units, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SphereOnGrid, crossings, kCrossings)
    ->RangeMultiplier(2)
    ->Range(32, 128)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphereOnGrid, components, kComponents)
    ->RangeMultiplier(2)
    ->Range(32, 128)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphereOnGrid, rebuild, kRebuild)
    ->RangeMultiplier(2)
    ->Range(32, 128)
    ->Unit(benchmark::kMillisecond);
