// Surface redistribution passes on spheres of 2k, 8k and 32k tris after a small radial jitter, with
// area limits at quantiles of the tris' areas so that about 1 % (or 10 %) of the tris are queued:
// time per tri of the surface. At 10 % the two queue sorts alone and the queue searches of the
// splits alone (both quadratic in the queue length) give their share of a pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../tests/sorvanta/intfc_cube_grid.h"
#include "../tests/sorvanta/intfc_surface_3d_support.h"
#include "int.h"

namespace {

struct Jittered {
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
  SURFACE_REDIST_LIMITS lim = {0, 0, 0, 0};
};

// A unit sphere of 8 * 4^levels tris, each vertex moved radially by up to 1 %; half the queued
// share is too small and half too large.
Jittered jittered_sphere(int levels, double queued) {
  Jittered j;
  j.intfc = make_interface(3);
  j.s = make_surface(1, 2, NULL, NULL);
  ClosedSurface cs = make_sphere(j.s, 1.0, levels);
  std::mt19937 gen(4711);
  std::uniform_real_distribution<double> u(-0.01, 0.01);
  for (POINT* p : cs.pts) {
    double f = 1 + u(gen);
    for (int k = 0; k < 3; ++k) Coords(p)[k] *= f;
  }
  std::vector<double> a2;
  for (TRI* t : cs.tris) {
    set_normal_of_tri(t);
    const double* n = Tri_normal(t);
    a2.push_back(scalar_product(n, n, 3) / 4);
  }
  std::sort(a2.begin(), a2.end());
  size_t cut = (size_t)(queued / 2 * (double)a2.size());
  j.lim = {a2[a2.size() - 1 - cut], a2[cut], 1e30, 0.0};
  return j;
}

void count_tris(benchmark::State& state, int tris) {
  state.counters["tris"] = tris;
  state.counters["ns_per_tri"] = benchmark::Counter(
      tris * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RedistPassPerTri(benchmark::State& state) {
  const int levels = (int)state.range(0);
  const double queued = (double)state.range(1) / 100;
  RECT_GRID gr = cube_grid(10, -2, 2);
  int tris = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Jittered j = jittered_sphere(levels, queued);
    tris = j.s->num_tri;
    state.ResumeTiming();
    redistribute_surface(j.s, &gr, j.lim);
    state.PauseTiming();
    delete_interface(j.intfc);
    state.ResumeTiming();
  }
  count_tris(state, tris);
}
BENCHMARK(BM_RedistPassPerTri)
    ->Args({4, 1})
    ->Args({5, 1})
    ->Args({6, 1})
    ->Args({4, 10})
    ->Args({5, 10})
    ->Args({6, 10})
    ->Unit(benchmark::kMillisecond);

// The queues a pass builds, sorted as the pass sorts them.
void BM_QueueSortsPerTri(benchmark::State& state) {
  const int levels = (int)state.range(0);
  RECT_GRID gr = cube_grid(10, -2, 2);
  int tris = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Jittered j = jittered_sphere(levels, (double)state.range(1) / 100);
    tris = j.s->num_tri;
    set_pointer_queue_opts(1, 1000, 2, "vmalloc", 3, (int)sizeof(TRI_SURFACE), 0);
    POINTER_Q *ins = NULL, *del = NULL;
    for (TRI* t = first_tri(j.s); !at_end_of_tri_list(t, j.s); t = t->next) {
      int st = tri_status(t, &gr, j.lim);
      if (st == TRI_TOO_SMALL) del = alloc_and_add_to_queue(t, j.s, del);
      if (st == TRI_TOO_LARGE || st == TRI_BAD_SHAPE) ins = alloc_and_add_to_queue(t, j.s, ins);
    }
    state.ResumeTiming();
    sort_pointer_queue(ins, YES);
    sort_pointer_queue(del, NO);
    state.PauseTiming();
    for (POINTER_Q* q : {ins, del})
      while (q != NULL) q = delete_from_pointer_queue(head_of_pointer_queue(q));
    delete_interface(j.intfc);
    state.ResumeTiming();
  }
  count_tris(state, tris);
}
BENCHMARK(BM_QueueSortsPerTri)->Args({4, 10})->Args({5, 10})->Args({6, 10})->Unit(benchmark::kMillisecond);

// What the splits' searches for the neighbour cost: per split one walk of the insertion queue,
// shrinking by two each time, and one of the whole deletion queue.
void BM_QueueSearchesPerTri(benchmark::State& state) {
  const int levels = (int)state.range(0);
  RECT_GRID gr = cube_grid(10, -2, 2);
  int tris = 0;
  long visited = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Jittered j = jittered_sphere(levels, (double)state.range(1) / 100);
    tris = j.s->num_tri;
    std::vector<TRI*> ins, del;
    for (TRI* t = first_tri(j.s); !at_end_of_tri_list(t, j.s); t = t->next) {
      int st = tri_status(t, &gr, j.lim);
      if (st == TRI_TOO_SMALL) del.push_back(t);
      if (st == TRI_TOO_LARGE) ins.push_back(t);
    }
    set_pointer_queue_opts(1, 1000, 2, "vmalloc", 3, (int)sizeof(TRI_SURFACE), 0);
    POINTER_Q *qi = NULL, *qd = NULL;
    for (TRI* t : ins) qi = alloc_and_add_to_queue(t, j.s, qi);
    for (TRI* t : del) qd = alloc_and_add_to_queue(t, j.s, qd);
    state.ResumeTiming();
    for (size_t n = ins.size(); n > 0; n = (n > 2) ? n - 2 : 0)
      for (POINTER_Q* q : {qi, qd}) {
        long k = 0, limit = (q == qi) ? (long)n : (long)del.size();
        for (POINTER_Q* e = head_of_pointer_queue(q); e != NULL && k < limit; e = e->next, ++k)
          benchmark::DoNotOptimize(((TRI_SURFACE*)e->pointer)->tri);
        visited += k;
      }
    state.PauseTiming();
    for (POINTER_Q* q : {qi, qd})
      while (q != NULL) q = delete_from_pointer_queue(head_of_pointer_queue(q));
    delete_interface(j.intfc);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(visited);
  count_tris(state, tris);
}
BENCHMARK(BM_QueueSearchesPerTri)->Args({4, 10})->Args({5, 10})->Args({6, 10})->Unit(benchmark::kMillisecond);

}  // namespace
