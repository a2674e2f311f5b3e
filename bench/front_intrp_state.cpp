// Interpolating grid data with the front as a barrier against a plain bilinear lookup of the same
// array, on N x N grids (N from 64 to 256) around the unit circle: the queries are the centres of the
// cells whose four corners lie inside the circle, taken in cell order. The interpolation should stay
// within 10x of the plain lookup, and its cost per query flat within 1.5x as the grid grows 16x.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "closed_curve.h"
#include "front.h"
#include "front_bench_support.h"

namespace {

constexpr COMPONENT kInside = 1;

double no_state(Locstate) {
  return 0.0;
}

// A front holding the unit circle on an N x N grid over [-1.25, 1.25]^2, its grid-crossing interface
// on the same grid, a smooth field at the grid nodes and the centres of the cells inside the circle.
struct CircleGrid {
  FrontHooks hooks;
  RECT_GRID grid{};
  Front front{};
  INTERFACE* intfc = nullptr;
  std::vector<double> values;
  std::vector<double> queries;  // pairs of coordinates

  explicit CircleGrid(int n) {
    set_size_of_intfc_state(0);
    intfc = make_interface(2);
    CURVE* c = closed_unit_circle(4 * n);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    double L[MAXD] = {-1.25, -1.25, 0}, U[MAXD] = {1.25, 1.25, 0};
    int gmax[MAXD] = {n, n, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid);
    set_computational_grid(intfc, &grid);
    set_topological_grid(intfc, &grid);
    front.rect_grid = &grid;
    front.interf = intfc;
    front.grid_intfc = make_grid_intfc(intfc, 1, NULL);
    const COMPONENT* comps = GridIntfcComp(front.grid_intfc);
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        double x = L[0] + i * grid.h[0], y = L[1] + j * grid.h[1];
        values.push_back(std::sin(3 * x) * std::cos(2 * y));
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int k = i + j * (n + 1);
        if (comps[k] == kInside && comps[k + 1] == kInside && comps[k + n + 1] == kInside &&
            comps[k + n + 2] == kInside) {
          queries.push_back(L[0] + (i + 0.3) * grid.h[0]);
          queries.push_back(L[1] + (j + 0.6) * grid.h[1]);
        }
      }
  }
  ~CircleGrid() {
    free_grid_intfc(front.grid_intfc);
    delete_interface(intfc);
  }
  int count() const { return (int)queries.size() / 2; }
};

void count_queries(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_query"] =
      benchmark::Counter(state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IntrpStateVarAtCoords(benchmark::State& state) {
  CircleGrid g((int)state.range(0));
  for (auto _ : state) {
    double sum = 0.0;
    for (size_t q = 0; q < g.queries.size(); q += 2) {
      double v;
      (void)SV_IntrpStateVarAtCoords(&g.front, kInside, &g.queries[q], g.values.data(), no_state, &v, NULL);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  count_queries(state, g.count());
}

void BM_PlainBilinearLookup(benchmark::State& state) {
  CircleGrid g((int)state.range(0));
  const RECT_GRID& gr = g.grid;
  const int stride = gr.gmax[0] + 1;
  for (auto _ : state) {
    double sum = 0.0;
    for (size_t q = 0; q < g.queries.size(); q += 2) {
      double fx = (g.queries[q] - gr.L[0]) / gr.h[0], fy = (g.queries[q + 1] - gr.L[1]) / gr.h[1];
      int i = (int)std::floor(fx), j = (int)std::floor(fy);
      double a = fx - i, b = fy - j;
      const double* v = &g.values[i + j * stride];
      sum += (1 - a) * (1 - b) * v[0] + a * (1 - b) * v[1] + (1 - a) * b * v[stride] + a * b * v[stride + 1];
    }
    benchmark::DoNotOptimize(sum);
  }
  count_queries(state, g.count());
}

}  // namespace

BENCHMARK(BM_IntrpStateVarAtCoords)->RangeMultiplier(2)->Range(64, 256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBilinearLookup)->RangeMultiplier(2)->Range(64, 256)->Unit(benchmark::kMicrosecond);
