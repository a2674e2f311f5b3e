// Level surfaces of a sphere on cubic grids of 32 and 128 cells: time per construction-grid node
// (the node pass is linear, the surface work grows with the area only); and the facet-file reader
// on flat triangulated sheets of 10^3 to 10^5 vertices: time per distinct vertex.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../tests/sorvanta/intfc_cube_grid.h"
#include "../tests/sorvanta/sorvanta_test_support.h"
#include "int.h"

namespace {

void BM_LevelSurfacePerNode(benchmark::State& state) {
  int n = (int)state.range(0);
  RECT_GRID gr = cube_grid(n);
  Sphere sp{{0.5123, 0.4783, 0.5071}, 0.3};
  INTERFACE* caller = make_interface(3);
  int tris = 0;
  for (auto _ : state) {
    state.PauseTiming();
    INTERFACE* intfc = make_interface(3);
    set_current_interface(caller);
    state.ResumeTiming();
    SURFACE* s = NULL;
    make_level_surface(&gr, intfc, 1, 2, sphere_func, &sp, &s);
    state.PauseTiming();
    tris = (s != NULL) ? s->num_tri : 0;
    delete_interface(intfc);
    set_current_interface(caller);
    state.ResumeTiming();
  }
  double nodes = std::pow(n + 2.0, 3);
  state.counters["triangles"] = tris;
  state.counters["ns_per_node"] = benchmark::Counter(
      nodes * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete_interface(caller);
}
BENCHMARK(BM_LevelSurfacePerNode)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

// A k x k sheet of vertices as facets, two per grid square, written into `dir`.
std::string sheet_file(const sorvanta_test::TempDir& dir, int k) {
  std::string name = dir.file("sheet_" + std::to_string(k) + ".sdl");
  FILE* f = std::fopen(name.c_str(), "w");
  auto vertex = [&](int i, int j) {
    std::fprintf(f, "vertex %.17g %.17g %.17g\n", i * 0.01, j * 0.01, std::sin(i * 0.1) * std::cos(j * 0.1));
  };
  std::fprintf(f, "solid sheet\n");
  for (int i = 0; i + 1 < k; ++i)
    for (int j = 0; j + 1 < k; ++j) {
      std::fprintf(f, "facet normal 0 0 1\n outer loop\n");
      vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1);
      std::fprintf(f, " endloop\nendfacet\nfacet normal 0 0 1\n outer loop\n");
      vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1);
      std::fprintf(f, " endloop\nendfacet\n");
    }
  std::fprintf(f, "endsolid\n");
  std::fclose(f);
  return name;
}

void BM_ReadSdlPerVertex(benchmark::State& state) {
  int k = (int)std::lround(std::sqrt((double)state.range(0)));
  const sorvanta_test::TempDir dir;  // removed with the sheet when the run ends
  std::string name = sheet_file(dir, k);
  INTERFACE* caller = make_interface(3);
  std::FILE* devnull = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    state.PauseTiming();
    INTERFACE* intfc = make_interface(3);
    set_current_interface(caller);
    std::fflush(stdout);
    int saved = dup(1);
    dup2(fileno(devnull), 1);
    state.ResumeTiming();
    SURFACE* s = NULL;
    read_sdl_surface(intfc, 1, 2, name.c_str(), &s);
    state.PauseTiming();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    delete_interface(intfc);
    set_current_interface(caller);
    state.ResumeTiming();
  }
  std::fclose(devnull);
  state.counters["vertices"] = (double)k * k;
  state.counters["ns_per_vertex"] = benchmark::Counter(
      (double)k * k * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete_interface(caller);
}
BENCHMARK(BM_ReadSdlPerVertex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
