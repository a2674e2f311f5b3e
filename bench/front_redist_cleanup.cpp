// The per-step clean-up and re-spacing of one closed curve of 10^3, 10^4 and 10^5 points with states of
// two doubles: the segment redistribution of order 1 and of order 2 over the whole curve, framed by
// two inversions as the backward redistribution runs it, then the removal of very short bonds and
// of fold-backs. The baseline builds the same curve point by point in the same program.
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "front_bench_support.h"

namespace {

// A front over [-2, 2]^2 whose cells are about as long as the bonds of a unit circle of n points.
struct BenchFront {
  RECT_GRID grid{};
  Front front;
  INTERFACE* intfc;
  explicit BenchFront(int n) {
    std::memset(&front, 0, sizeof(front));
    const double h = 2 * M_PI / n;
    double L[MAXD] = {-2, -2, 0}, U[MAXD] = {2, 2, 0};
    int gmax[MAXD] = {(int)std::lround(4 / h), (int)std::lround(4 / h), 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid);
    set_size_of_intfc_state(2 * sizeof(double));
    intfc = make_interface(2);
    set_computational_grid(intfc, &grid);
    interpolate_intfc_states(intfc) = YES;
    front.rect_grid = &grid;
    front.interf = intfc;
    front.sizest = 2 * sizeof(double);
    front.Redist.spacing[0] = front.Redist.spacing[1] = 1.0;
    front.Redist.delete_fold_back_bonds = f_delete_fold_back_bonds;
    front.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
  }
  ~BenchFront() { delete_interface(intfc); }
};

// The unit circle of n points, with bonds of the mean length +- 30 % (fixed sequence) and states.
CURVE* uneven_circle(int n) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(0.7, 1.3);
  std::vector<double> d((size_t)n);
  double sum = 0.0;
  for (double& x : d) sum += (x = u(gen));
  double start[2] = {1.0, 0.0};
  NODE* node = make_node(Point(start));
  node_type(node) = CLOSED_NODE;
  CURVE* c = make_curve(1, 2, node, node);
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  double a = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    a += 2 * M_PI * d[(size_t)i] / sum;
    double crd[2] = {std::cos(a), std::sin(a)};
    insert_point_in_bond(Point(crd), c->last, c);
  }
  return c;
}

double scaled_length(CURVE* c, const RECT_GRID* gr) {
  double len = 0.0;
  for (BOND* b = c->first; b != NULL; b = b->next) len += scaled_bond_length(b, gr->h, 2);
  return len;
}

void BM_BuildPointByPoint(benchmark::State& state) {
  FrontHooks hooks;
  const int n = (int)state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto bf = std::make_unique<BenchFront>(n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(uneven_circle(n)->num_points);
    state.PauseTiming();
    bf.reset();
    state.ResumeTiming();
  }
  count_points(state, n);
}

void respace_and_clean(benchmark::State& state, int order) {
  FrontHooks hooks;
  const int n = (int)state.range(0);
  int points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bf = std::make_unique<BenchFront>(n);
    CURVE* c = uneven_circle(n);
    c->redist_order = order;
    state.ResumeTiming();
    invert_curve(c);
    equi_redist_curve_seg(c, c->first, c->last, 0, scaled_length(c, &bf->grid), 1.0, &bf->grid);
    invert_curve(c);
    intfc_delete_very_short_bonds(&bf->front);
    intfc_delete_fold_back_bonds(&bf->front);
    state.PauseTiming();
    points = c->num_points;
    bf.reset();
    state.ResumeTiming();
  }
  state.counters["points_after"] = points;
  count_points(state, n);
}

void BM_RespaceOrder1AndClean(benchmark::State& state) {
  respace_and_clean(state, 1);
}
void BM_RespaceOrder2AndClean(benchmark::State& state) {
  respace_and_clean(state, 2);
}

}  // namespace

BENCHMARK(BM_BuildPointByPoint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RespaceOrder1AndClean)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RespaceOrder2AndClean)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
