// Shared pieces of the front-layer benchmarks: the front layer's two-dimensional operations installed
// for the life of a benchmark, the per-point counters, and fronts and interfaces made from level
// functions.
#ifndef SORVANTA_BENCH_FRONT_BENCH_SUPPORT_H
#define SORVANTA_BENCH_FRONT_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstring>

#include "../tests/sorvanta/intfc_cube_grid.h"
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

// A fresh three-dimensional interface holding the sphere `sp` (components 1 inside, 2 outside) made
// from its level function on n cells a side of a slightly larger grid, so that no vertex falls on a
// plane of the unit cube's grid `gr`, which becomes the interface's computational and topological grid.
inline INTERFACE* sphere_on_cube_grid(int n, Sphere* sp, RECT_GRID* gr, SURFACE** s) {
  f_set_interface_hooks(3, NULL);
  set_size_of_intfc_state(2 * sizeof(double));
  INTERFACE* intfc = make_interface(3);
  RECT_GRID level = cube_grid(n, -0.0131, 1.0093);
  *gr = cube_grid(n);
  (void)make_level_surface(&level, intfc, 1, 2, sphere_func, sp, s);
  set_computational_grid(intfc, gr);
  set_topological_grid(intfc, gr);
  return intfc;
}

// Starts `front` afresh on the periodic box [lo, hi]^dim with n cells a side.
inline void start_periodic_front(Front* front, int dim, double lo, double hi, int n) {
  reset_front_for_tests();
  std::memset(front, 0, sizeof(*front));
  FRONT_BASIC_DATA basic;
  std::memset(&basic, 0, sizeof(basic));
  SV_Init(0, NULL, &basic);
  basic.dim = dim;
  for (int i = 0; i < dim; ++i) {
    basic.L[i] = lo;
    basic.U[i] = hi;
    basic.gmax[i] = n;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = SUBDOMAIN_BOUNDARY;
  }
  SV_StartUp(front, &basic);
}

// Gives the front its interface from the level function func with its parameters (component 1 where
// it is negative, 2 where positive, one physical wave type), clipped to the subdomain.
inline void init_level_interface(Front* front, LEVEL_FUNC func, POINTER params = NULL) {
  LEVEL_FUNC_PACK level;
  std::memset(&level, 0, sizeof(level));
  level.neg_component = 1;
  level.pos_component = 2;
  level.func = func;
  level.func_params = params;
  level.wave_type = FIRST_PHYSICS_WAVE_TYPE;
  SV_InitIntfc(front, &level);
  SV_ClipIntfcToSubdomain(front);
}

#endif
