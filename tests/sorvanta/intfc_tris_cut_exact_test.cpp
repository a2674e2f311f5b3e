// The triangle cut test against an exact intersection test on random pairs away from the
// tolerance bands: a pair counts only when the exact answer is the same for the pair moved apart
// by a small step in every axis direction and the planes are not near the parallel limit.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <cmath>

#include "intfc_surface_3d_support.h"
#include "intfc_tri_oracle.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

Kernel::Triangle_3 exact_tri(const Vec3* v, const Vec3& shift = {0, 0, 0}) {
  auto point = [&](const Vec3& p) {
    return Kernel::Point_3(p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]);
  };
  return Kernel::Triangle_3(point(v[0]), point(v[1]), point(v[2]));
}

Vec3 exact_normal_of(const Vec3* v) {
  Vec3 a = oracle_sub(v[1], v[0]), b = oracle_sub(v[2], v[0]);
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The sine of the angle between the planes, well away from the test's parallel limit 0.001745.
bool clearly_not_parallel(const Vec3* p, const Vec3* q) {
  Vec3 np = exact_normal_of(p), nq = exact_normal_of(q);
  Vec3 c = {np[1] * nq[2] - np[2] * nq[1], np[2] * nq[0] - np[0] * nq[2], np[0] * nq[1] - np[1] * nq[0]};
  double sine = std::sqrt(oracle_dot(c, c) / (oracle_dot(np, np) * oracle_dot(nq, nq)));
  return sine > 0.01;
}

class TrisCutExactTest : public SurfaceTest {};

TEST_F(TrisCutExactTest, AgreesWithExactTestOffTheBands) {
  const double step = 1e-6;
  const Vec3 shifts[6] = {{step, 0, 0},  {-step, 0, 0}, {0, step, 0},
                          {0, -step, 0}, {0, 0, step},  {0, 0, -step}};
  RandomPoints rnd(33);
  int checked = 0, cutting = 0;
  for (int i = 0; i < 10000; ++i) {
    Vec3 p[3] = {rnd(), rnd(), rnd()};
    Vec3 q[3] = {rnd(), rnd(), rnd()};
    if (i % 3 == 0)  // q small and near the middle of p: many cuts through the inside and near misses
      for (Vec3& v : q) {
        v = oracle_axpy(p[0], 0.3, oracle_sub(p[1], p[0]), 0.3, oracle_sub(p[2], p[0]));
        v = oracle_axpy(v, 0.3, rnd());
      }
    if (!clearly_not_parallel(p, q)) continue;
    bool exact = CGAL::do_intersect(exact_tri(p), exact_tri(q));
    bool stable = true;
    for (const Vec3& d : shifts)
      stable = stable && CGAL::do_intersect(exact_tri(p), exact_tri(q, d)) == exact;
    if (!stable) continue;
    TRI* tp = make_tri(point3(p[0][0], p[0][1], p[0][2]), point3(p[1][0], p[1][1], p[1][2]),
                       point3(p[2][0], p[2][1], p[2][2]), NULL, NULL, NULL, 0);
    TRI* tq = make_tri(point3(q[0][0], q[0][1], q[0][2]), point3(q[1][0], q[1][1], q[1][2]),
                       point3(q[2][0], q[2][1], q[2][2]), NULL, NULL, NULL, 0);
    ASSERT_EQ(test_tris_intersection(tp, tq), exact ? YES : NO) << "pair " << i;
    ASSERT_EQ(test_tris_intersection(tq, tp), exact ? YES : NO) << "pair " << i;
    ++checked;
    cutting += exact;
  }
  EXPECT_GT(checked, 9000);
  EXPECT_GT(cutting, 1000);
  EXPECT_LT(cutting, checked - 1000);
}

}  // namespace
