// The local repair of a sphere (r = 0.3, made from its level function) with one fold on n x n x n
// grids, n = 32 and 64: the pole's ring rises 1.5 cells and the pole moves 4.3 cells towards +x to 1.5
// cells below the sphere, so its fan dives through the surface. The component tracking spans the whole
// grid, so the repair's time should grow at most as the node count (8x from 32 to 64).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "front_bench_support.h"

namespace {

void fold_top(SURFACE* s, const Sphere& sp, double h) {
  POINT* top = NULL;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (top == NULL || Coords(Point_of_tri(t)[k])[2] > Coords(top)[2]) top = Point_of_tri(t)[k];
  std::vector<POINT*> ring;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    const int v = vertex_of_tri(t, top);
    if (v < 0) continue;
    for (int k = 1; k < 3; ++k) {
      POINT* q = Point_of_tri(t)[(v + k) % 3];
      bool known = false;
      for (POINT* r : ring) known = known || r == q;
      if (!known) ring.push_back(q);
    }
  }
  for (POINT* q : ring) {
    double* x = Coords(q);
    double r = 0.0;
    for (int d = 0; d < 3; ++d) r += (x[d] - sp.c[d]) * (x[d] - sp.c[d]);
    r = std::sqrt(r);
    for (int d = 0; d < 3; ++d) x[d] = sp.c[d] + (x[d] - sp.c[d]) * (r + 1.5 * h) / r;
  }
  const double theta = 4.3 * h / sp.r, r = sp.r - 1.5 * h;
  double* x = Coords(top);
  x[0] = sp.c[0] + r * std::sin(theta);
  x[1] = sp.c[1];
  x[2] = sp.c[2] + r * std::cos(theta);
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) set_normal_of_tri(t);
}

void BM_RepairFoldedSphere(benchmark::State& state) {
  const int n = (int)state.range(0);
  int repaired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 0.3};
    RECT_GRID gr;
    SURFACE* s = NULL;
    INTERFACE* intfc = sphere_on_cube_grid(n, &sp, &gr, &s);
    fold_top(s, sp, gr.h[0]);
    Front front;
    std::memset(&front, 0, sizeof(front));
    front.rect_grid = &gr;
    front.interf = intfc;
    front.sizest = 2 * sizeof(double);
    front.Redist.tracking_algorithm = 6;
    state.ResumeTiming();
    (void)repair_intfc_at_crossings3d(&front);
    state.PauseTiming();
    repaired += front.redis_flag == YES && consistent_interface(front.interf) == YES;
    delete_interface(front.interf);
    state.ResumeTiming();
  }
  // 1 when every round found the fold and left a consistent interface.
  state.counters["repaired"] = repaired == (int)state.iterations() ? 1 : 0;
  state.counters["per_node"] = benchmark::Counter(state.iterations() * (n + 1.0) * (n + 1.0) * (n + 1.0),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_RepairFoldedSphere)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
