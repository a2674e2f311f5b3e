// The grid-based rebuild of a fluid interface meeting walls, per grid cell, on n x n x n grids of the
// unit cube (n = 32, 64): the tilted plane z = 0.5 + 0.1 (x - 0.5) inside a vertical cylindrical wall of
// radius 0.3 (three components), and the same plane spanning the box without walls (two components)
// for comparison. The three-component cost per cell should stay flat within 1.5x and within 4x the
// two-component one.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../tests/sorvanta/intfc_cube_grid.h"
#include "front.h"

namespace {

struct PlaneInCylinder {
  double dz;   // the plane's shift from z = 0.5 + 0.1 (x - 0.5)
  bool walls;  // wall 1 outside the cylinder
};

// The contact curve passes close to edges of the construction grid at some shifts, where an edge sees
// all three components; these shifts keep clear of them.
double clear_shift(int n) {
  return (n == 64) ? 0.002 : 0.0;
}

COMPONENT plane_in_cylinder(POINTER params, double* x) {
  const PlaneInCylinder* p = (const PlaneInCylinder*)params;
  const double dx = x[0] - 0.5, dy = x[1] - 0.5;
  if (p->walls && dx * dx + dy * dy >= 0.09) return 1;
  return (x[2] < 0.5 + p->dz + 0.1 * dx) ? 2 : 3;
}

void BM_Rebuild(benchmark::State& state, bool walls) {
  const int n = (int)state.range(0);
  // Keep freed blocks in the heap between rounds, so that page faults of fresh grid arrays do not
  // set the time.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  const int saved_stdout = dup(1);
  FILE* sink = std::fopen("/dev/null", "w");
  double cells = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f_set_interface_hooks(3, NULL);
    set_size_of_intfc_state(2 * sizeof(double));
    INTERFACE* intfc = make_interface(3);
    RECT_GRID gr = cube_grid(n);
    set_computational_grid(intfc, &gr);
    set_topological_grid(intfc, &gr);
    PlaneInCylinder params{clear_shift(n), walls};
    SURFACE* s[20];
    CURVE* c[20];
    int ns = 0, nc = 0;
    if (make_surfaces_from_comp(&gr, plane_in_cylinder, &params, s, c, &ns, &nc) != YES) {
      state.SkipWithError("make_surfaces_from_comp failed");
      break;
    }
    // The contact lines move with the fluid: the rebuild remakes them.
    for (int k = 0; k < nc; ++k) curve_type(c[k]) = WALL_MOVING_HSBDRY;
    Front front;
    std::memset(&front, 0, sizeof(front));
    front.rect_grid = &gr;
    front.interf = intfc;
    front.sizest = 2 * sizeof(double);
    front.Redist.tracking_algorithm = walls ? 3 : 2;
    // The rebuild prints a few lines of its own.
    std::fflush(stdout);
    dup2(fileno(sink), 1);
    state.ResumeTiming();
    const int ok = rebuild_intfc_at_crossings3d(&front);
    state.PauseTiming();
    std::fflush(stdout);
    dup2(saved_stdout, 1);
    if (ok != YES) {
      state.SkipWithError("rebuild failed");
      break;
    }
    cells += (double)n * n * n;
    delete_interface(front.interf);
    state.ResumeTiming();
  }
  std::fclose(sink);
  close(saved_stdout);
  state.counters["per_cell"] =
      benchmark::Counter(cells, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Rebuild, three_comp, true)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, two_comp, false)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
