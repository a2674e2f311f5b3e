// Point location and intersection search over block lists. Closed curves of 10^3, 10^4 and 10^5
// points with a fixed mean bond length fill a box whose side grows with the square root of n; each
// sits on a fixed topological grid whose cell is four mean bond lengths, so gmax grows with n while
// every block holds a few bonds. Costs per curve point, and per query near the curve, should then stay
// flat; nearest points from the curve's empty middle need ring searches that widen with the box.
// Also the rebuild of a 640 x 640 grid around a circle and the copy of a 10^5-point interface.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "int.h"

namespace {

// A lobed closed curve r = R (1 + 0.3 sin(k theta)) of n points, its fixed grid and query points.
struct LobedCurve {
  INTERFACE* intfc;
  RECT_GRID grid;
  std::vector<std::pair<double, double>> queries;  ///< uniform over the box
  std::vector<std::pair<double, double>> near;     ///< within two cells of a curve point
};

LobedCurve make_lobed_curve(int n) {
  reset_intfc_for_tests();
  LobedCurve lc{};
  lc.intfc = make_interface(2);
  double R = std::sqrt((double)n) / 10.0;
  int k = (int)std::lround(std::sqrt((double)n) / 2.0);
  double first[2] = {R, 0.0};
  NODE* node = make_node(Point(first));
  CURVE* c = make_curve(1, 2, node, node);
  for (int i = 1; i < n; ++i) {
    double a = TWO_PI * i / n, r = R * (1.0 + 0.3 * std::sin(k * a));
    double crd[2] = {r * std::cos(a), r * std::sin(a)};
    insert_point_in_bond(Point(crd), c->last, c);
  }
  double length = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) length += b->length;
  double h = 4.0 * length / n, half = 1.4 * R;
  int gmax[MAXD] = {(int)std::ceil(2 * half / h), (int)std::ceil(2 * half / h), 0};
  double L[MAXD] = {-half, -half, 0}, U[MAXD] = {half, half, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &lc.grid);
  set_topological_grid(lc.intfc, &lc.grid);
  make_bond_comp_lists(lc.intfc);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-half, half);
  for (int i = 0; i < 4096; ++i) lc.queries.push_back({u(rng), u(rng)});
  std::uniform_real_distribution<double> offset(-2.0 * h, 2.0 * h);
  std::vector<POINT*> vertices;
  for (BOND* b = c->first; b != NULL; b = b->next) vertices.push_back(b->start);
  std::uniform_int_distribution<size_t> pick(0, vertices.size() - 1);
  for (int i = 0; i < 4096; ++i) {
    const double* v = Coords(vertices[pick(rng)]);
    lc.near.push_back({v[0] + offset(rng), v[1] + offset(rng)});
  }
  return lc;
}

void per_item(benchmark::State& state, int64_t items, const char* name) {
  state.SetItemsProcessed(state.iterations() * items);
  state.counters[name] = benchmark::Counter((double)(state.iterations() * items),
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BlockListBuild(benchmark::State& state) {
  const int n = (int)state.range(0);
  LobedCurve lc = make_lobed_curve(n);
  for (auto _ : state) {
    lc.intfc->table->new_grid = YES;
    benchmark::DoNotOptimize(make_bond_comp_lists(lc.intfc));
  }
  state.counters["gmax"] = lc.grid.gmax[0];
  per_item(state, n, "ns_per_point");
  reset_intfc_for_tests();
}

// Second argument: 0 for queries spread over the box, 1 for queries near the curve.
void BM_ComponentQuery(benchmark::State& state) {
  LobedCurve lc = make_lobed_curve((int)state.range(0));
  const auto& queries = state.range(1) ? lc.near : lc.queries;
  for (auto _ : state)
    for (auto& q : queries) {
      double x[MAXD] = {q.first, q.second, 0};
      benchmark::DoNotOptimize(component(x, lc.intfc));
    }
  state.counters["gmax"] = lc.grid.gmax[0];
  per_item(state, (int64_t)queries.size(), "ns_per_query");
  reset_intfc_for_tests();
}

void BM_NearestPointQuery(benchmark::State& state) {
  LobedCurve lc = make_lobed_curve((int)state.range(0));
  const auto& queries = state.range(1) ? lc.near : lc.queries;
  for (auto _ : state)
    for (auto& q : queries) {
      double x[MAXD] = {q.first, q.second, 0}, ans[MAXD], t[MAXD];
      HYPER_SURF_ELEMENT* hse;
      HYPER_SURF* hs;
      benchmark::DoNotOptimize(nearest_interface_point(x, COMP_NONE, lc.intfc, 1, NULL, ans, t, &hse, &hs));
    }
  per_item(state, (int64_t)queries.size(), "ns_per_query");
  reset_intfc_for_tests();
}

void BM_IntersectionSearch(benchmark::State& state) {
  const int n = (int)state.range(0);
  LobedCurve lc = make_lobed_curve(n);
  for (auto _ : state) {
    CROSS* cross = NULL;
    benchmark::DoNotOptimize(intersections(lc.intfc, &cross, YES));
    benchmark::DoNotOptimize(cross);
  }
  per_item(state, n, "ns_per_point");
  reset_intfc_for_tests();
}

// The front-tracking example's grid: 640 x 640 blocks over the unit square around a circle.
void BM_CheckExampleGrid640(benchmark::State& state) {
  reset_intfc_for_tests();
  INTERFACE* intfc = make_interface(2);
  const int n = 2048;
  double first[2] = {0.75, 0.5};
  NODE* node = make_node(Point(first));
  CURVE* c = make_curve(1, 2, node, node);
  for (int i = 1; i < n; ++i) {
    double a = TWO_PI * i / n, crd[2] = {0.5 + 0.25 * std::cos(a), 0.5 + 0.25 * std::sin(a)};
    insert_point_in_bond(Point(crd), c->last, c);
  }
  RECT_GRID gr{};
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {1, 1, 0};
  int gmax[MAXD] = {640, 640, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &gr);
  set_topological_grid(intfc, &gr);
  for (auto _ : state) {
    intfc->table->new_grid = YES;
    benchmark::DoNotOptimize(make_bond_comp_lists(intfc));
  }
  state.counters["ns_per_block"] = benchmark::Counter(
      (double)state.iterations() * 640 * 640, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  reset_intfc_for_tests();
}

void BM_CopyInterface(benchmark::State& state) {
  const int n = (int)state.range(0);
  LobedCurve lc = make_lobed_curve(n);
  for (auto _ : state) {
    INTERFACE* copy = copy_interface(lc.intfc);
    benchmark::DoNotOptimize(copy->num_points);
    delete_interface(copy);
  }
  per_item(state, n, "ns_per_point");
  reset_intfc_for_tests();
}

}  // namespace

BENCHMARK(BM_BlockListBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComponentQuery)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestPointQuery)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntersectionSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckExampleGrid640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyInterface)->Arg(100000)->Unit(benchmark::kMillisecond);
