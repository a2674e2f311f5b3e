// The closest point of a triangle, as every three-dimensional point location computes it once per
// candidate triangle, against the textbook Voronoi-region routine on the same random triangles and
// queries: 256 of them (everything in cache: the arithmetic) and 16384 (the library's triangles and
// points come from interface storage, the textbook routine reads packed coordinates). The library's
// routine also classifies the feature and the side of the query and writes a full record.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/sorvanta/intfc_tri_oracle.h"
#include "int.h"

namespace {

struct TriCases {
  std::vector<TRI*> tris;
  std::vector<Vec3> a, b, c, q;
};

// The first n of one set of random triangles and queries in one three-dimensional interface.
TriCases& cases() {
  static TriCases tc = [] {
    reset_intfc_for_tests();
    make_interface(3);
    TriCases t;
    RandomPoints rnd(11);
    for (int i = 0; i < 16384; ++i) {
      t.a.push_back(rnd());
      t.b.push_back(rnd());
      t.c.push_back(rnd());
      t.q.push_back(rnd(2.0));
      POINT* p[3];
      const Vec3* v[3] = {&t.a.back(), &t.b.back(), &t.c.back()};
      for (int k = 0; k < 3; ++k) {
        double crd[3] = {(*v[k])[0], (*v[k])[1], (*v[k])[2]};
        p[k] = Point(crd);
      }
      t.tris.push_back(make_tri(p[0], p[1], p[2], NULL, NULL, NULL, 0));
    }
    return t;
  }();
  return tc;
}

void BM_shortest_distance3d(benchmark::State& state) {
  TriCases& tc = cases();
  const int n = (int)state.range(0);
  CLOSEST_ON_TRI cl{};
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      cl.tri = tc.tris[i];
      cl.query[0] = tc.q[i][0];
      cl.query[1] = tc.q[i][1];
      cl.query[2] = tc.q[i][2];
      shortest_distance3d(&cl);
      sum += cl.dist2;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_shortest_distance3d)->Arg(256)->Arg(16384);

void BM_textbook_closest_point(benchmark::State& state) {
  TriCases& tc = cases();
  const int n = (int)state.range(0);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      Vec3 p = textbook_closest_point(tc.q[i], tc.a[i], tc.b[i], tc.c[i]);
      Vec3 d = oracle_sub(tc.q[i], p);
      sum += oracle_dot(d, d);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_textbook_closest_point)->Arg(256)->Arg(16384);

}  // namespace
