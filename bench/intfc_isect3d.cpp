// Surface intersections of two interpenetrating spheres of 2k, 8k and 32k triangles in all, with the
// topological grid refined along (16, 32 and 64 blocks per direction, so a block meets about as many
// triangles at every size): the block-wise search per triangle (each search rebuilds the block lists,
// as the crossing curves of the one before mark the interface modified), against the all-pairs test
// of every two triangles at 8k.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "../tests/sorvanta/intfc_cube_grid.h"
#include "../tests/sorvanta/intfc_surface_3d_support.h"
#include "int.h"

namespace {

const double C1[3] = {0.4523, 0.4783, 0.5071}, C2[3] = {0.6217, 0.5512, 0.4893};
const double R1 = 0.3, R2 = 0.25;

// A sphere of 16 * 4^levels tris from the bipyramid over an octagon.
void bipyramid_sphere(SURFACE* s, double radius, int levels, const double* centre) {
  std::vector<std::array<double, 3>> v;
  std::vector<std::array<int, 3>> f;
  for (int k = 0; k < 8; ++k) v.push_back({std::cos(k * M_PI / 4), std::sin(k * M_PI / 4), 0});
  v.push_back({0, 0, 1});
  v.push_back({0, 0, -1});
  for (int k = 0; k < 8; ++k) {
    f.push_back({k, (k + 1) % 8, 8});
    f.push_back({(k + 1) % 8, k, 9});
  }
  make_subdivided_sphere(s, v, f, radius, levels, centre);
}

struct Scene {
  INTERFACE* intfc = nullptr;
  RECT_GRID gr;
  int tris = 0;
};

Scene build_scene(int levels) {
  Scene sc;
  sc.intfc = make_interface(3);
  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  bipyramid_sphere(s1, R1, levels, C1);
  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  bipyramid_sphere(s2, R2, levels, C2);
  sc.tris = s1->num_tri + s2->num_tri;
  sc.gr = cube_grid(16 << (levels - 3));
  set_topological_grid(sc.intfc, &sc.gr);
  return sc;
}

// The scenes are made once and kept; the one asked for becomes the current interface.
Scene& scene(int levels) {
  static std::map<int, Scene> built;
  auto it = built.find(levels);
  if (it == built.end()) it = built.emplace(levels, build_scene(levels)).first;
  set_current_interface(it->second.intfc);
  return it->second;
}

void BM_Intersections(benchmark::State& state) {
  Scene& sc = scene((int)state.range(0));
  size_t curves = 0;
  for (auto _ : state) {
    CROSS* cross = NULL;
    if (intersections(sc.intfc, &cross, YES) != YES) state.SkipWithError("intersections failed");
    curves = 0;
    for (CROSS* c = cross; c != NULL; c = c->next) ++curves;
  }
  state.counters["triangles"] = sc.tris;
  state.counters["curves"] = (double)curves;
  state.counters["ns_per_tri"] = benchmark::Counter(
      sc.tris * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Intersections)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// Every two triangles that are not side neighbours through the tri-pair test.
void BM_AllPairsOracle(benchmark::State& state) {
  Scene& sc = scene((int)state.range(0));
  CROSS* cross = NULL;
  intersections(sc.intfc, &cross, YES);  // sets the cross tolerance
  std::vector<TRI*> all;
  for (SURFACE** s = sc.intfc->surfaces; *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) all.push_back(t);
  long crossing = 0;
  for (auto _ : state) {
    crossing = 0;
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        bool nb = false;
        for (int k = 0; k < 3; ++k) nb |= all[i]->neighbor[k] == (POINTER)all[j];
        if (!nb) crossing += test_cross(all[i], all[j], sc.intfc);
      }
  }
  state.counters["triangles"] = sc.tris;
  state.counters["crossing_pairs"] = (double)crossing;
}
BENCHMARK(BM_AllPairsOracle)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
