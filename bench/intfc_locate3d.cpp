// Three-dimensional point location on subdivided spheres of 8k, 33k and 131k triangles, with the
// topological grid refined along (32, 64 and 128 blocks per direction, so a block meets about as many
// triangles at every size): the build of the per-block triangle lists per (triangle + block), and the
// component and nearest-point queries per query at random points within half a block of the sphere,
// block-list form against the exhaustive scan.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "../tests/sorvanta/intfc_cube_grid.h"
#include "../tests/sorvanta/intfc_surface_3d_support.h"
#include "int.h"

namespace {

const double CENTRE[3] = {0.5123, 0.4783, 0.5071};
const double RADIUS = 0.3;

// A sphere of 8 * 4^levels tris on a topological grid of n blocks per direction.
struct Scene {
  INTERFACE* intfc = nullptr;
  RECT_GRID gr;
  int tris = 0;
  std::vector<std::array<double, 3>> queries;  // random points within half a block of the sphere
};

Scene& scene(int levels) {
  static Scene scenes[8];
  Scene& sc = scenes[levels];
  if (sc.intfc != nullptr) {
    set_current_interface(sc.intfc);
    return sc;
  }
  sc.intfc = make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  make_sphere(s, RADIUS, levels, CENTRE);
  sc.tris = s->num_tri;
  sc.gr = cube_grid(32 << (levels - 5));
  set_topological_grid(sc.intfc, &sc.gr);
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  while (sc.queries.size() < 1024) {
    double d[3] = {u(gen), u(gen), u(gen)};
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len < 1e-3 || len > 1.0) continue;
    double rho = RADIUS + 0.5 * sc.gr.h[0] * u(gen);
    sc.queries.push_back(
        {CENTRE[0] + rho * d[0] / len, CENTRE[1] + rho * d[1] / len, CENTRE[2] + rho * d[2] / len});
  }
  make_tri_comp_lists(sc.intfc);
  return sc;
}

int level_of(benchmark::State& state) {
  return (int)state.range(0);
}

void BM_BuildPerTriAndBlock(benchmark::State& state) {
  Scene& sc = scene(level_of(state));
  for (auto _ : state) make_tri_comp_lists(sc.intfc);
  double blocks = (double)sc.gr.gmax[0] * sc.gr.gmax[1] * sc.gr.gmax[2];
  state.counters["triangles"] = sc.tris;
  state.counters["ns_per_tri_and_block"] = benchmark::Counter(
      (sc.tris + blocks) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildPerTriAndBlock)->Arg(5)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond);

template <COMPONENT (*LOOKUP)(double*, INTERFACE*)>
void BM_Component(benchmark::State& state) {
  Scene& sc = scene(level_of(state));
  size_t i = 0;
  long sum = 0;
  for (auto _ : state) {
    double p[3] = {sc.queries[i][0], sc.queries[i][1], sc.queries[i][2]};
    sum += LOOKUP(p, sc.intfc);
    i = (i + 1) % sc.queries.size();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["triangles"] = sc.tris;
}
BENCHMARK_TEMPLATE(BM_Component, component3d)->Arg(5)->Arg(6)->Arg(7);
BENCHMARK_TEMPLATE(BM_Component, long_component3d)->Arg(6);

// The exhaustive scan announces itself on standard output at every call: that goes to /dev/null here.
template <int (*NEAREST)(double*, COMPONENT, INTERFACE*, int, HYPER_SURF*, double*, double*,
                         HYPER_SURF_ELEMENT**, HYPER_SURF**)>
void BM_Nearest(benchmark::State& state) {
  Scene& sc = scene(level_of(state));
  fflush(stdout);
  int saved = dup(1), null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  size_t i = 0;
  double sum = 0;
  for (auto _ : state) {
    double p[3] = {sc.queries[i][0], sc.queries[i][1], sc.queries[i][2]}, ans[3], t[3];
    HYPER_SURF_ELEMENT* hse;
    HYPER_SURF* hs;
    NEAREST(p, -1, sc.intfc, 1, NULL, ans, t, &hse, &hs);
    sum += ans[0];
    i = (i + 1) % sc.queries.size();
  }
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(null);
  benchmark::DoNotOptimize(sum);
  state.counters["triangles"] = sc.tris;
}
BENCHMARK_TEMPLATE(BM_Nearest, nearest_interface_point3d)->Arg(5)->Arg(6)->Arg(7);
BENCHMARK_TEMPLATE(BM_Nearest, long_nearest_interface_point3d)->Arg(6);

}  // namespace
