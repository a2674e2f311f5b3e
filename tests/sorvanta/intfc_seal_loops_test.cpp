// Sealing rims of null sides: lone tris, three-sided rims, ear cutting and the smoothed centre fan.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "intfc_null_side_support.h"

namespace {

using testing::ExitedWithCode;

class SealTest : public NullSideTest {
 protected:
  // A sphere of one subdivision with the fan around vertex v cut out (valence 4 for the first six
  // vertices, 6 for the others); the tris of the surface left with null sides.
  std::vector<TRI*> sphere_with_hole(int v, std::vector<POINT*>* rim_pts = nullptr) {
    ClosedSurface cs = make_sphere(s, 1.0, 1);
    std::vector<TRI*> gone = cut_out_fan(cs.pts[v]);
    if (rim_pts)
      for (TRI* t : gone)
        for (int k = 0; k < 3; ++k)
          if (Point_of_tri(t)[k] != cs.pts[v] &&
              std::find(rim_pts->begin(), rim_pts->end(), Point_of_tri(t)[k]) == rim_pts->end())
            rim_pts->push_back(Point_of_tri(t)[k]);
    return rim_tris();
  }
  TRI* new_tris[200];
  int n_new = 0;
};

TEST_F(SealTest, LoneTriIsRemovedAndDropped) {
  TRI* t = tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0));
  TRI* set[1] = {t};
  EXPECT_EQ(seal_all_loops_wo_constraint(new_tris, &n_new, set, 1, 1, 0), 0);
  EXPECT_EQ(n_new, 0);
  EXPECT_TRUE(surface_tris().empty());
  EXPECT_EQ(s->num_tri, 0);
}

TEST_F(SealTest, ThreeSidedRimGetsOneReversedTri) {
  ClosedSurface cs = make_sphere(s, 1.0, 1);
  TRI* gone = cs.tris[7];
  POINT* g[3] = {Point_of_tri(gone)[0], Point_of_tri(gone)[1], Point_of_tri(gone)[2]};
  remove_tri_from_surface(gone, s, NO);
  std::vector<TRI*> set = rim_tris();
  EXPECT_EQ(seal_all_loops_wo_constraint(new_tris, &n_new, set.data(), 3, 1, 0), 3);
  ASSERT_EQ(n_new, 1);
  // The new tri runs against the rim, i.e. like the tri that was cut out.
  POINT** p = Point_of_tri(new_tris[0]);
  int j = vertex_of_tri(new_tris[0], g[0]);
  ASSERT_GE(j, 0);
  EXPECT_EQ(p[(j + 1) % 3], g[1]);
  EXPECT_EQ(p[(j + 2) % 3], g[2]);
  EXPECT_EQ(unpaired_side(s), "");
}

TEST_F(SealTest, EarCuttingClosesARimOfKSidesWithKMinusTwoTris) {
  for (int v : {0, 6}) {  // rims of 4 and 6 sides
    SCOPED_TRACE(v);
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
    n_new = 0;
    std::vector<POINT*> rim;
    std::vector<TRI*> set = sphere_with_hole(v, &rim);
    int k = (int)rim.size();
    size_t before = surface_tris().size();
    EXPECT_EQ(seal_all_loops_wo_constraint(new_tris, &n_new, set.data(), (int)set.size(), 1, 0), k);
    EXPECT_EQ(n_new, k - 2);
    EXPECT_EQ(surface_tris().size(), before + k - 2);
    EXPECT_EQ(unpaired_side(s), "");
  }
}

TEST_F(SealTest, EqualDiagonalsCutTheEarAtTheLowestEntryFirst) {
  // Around an original vertex the rim is a square: all diagonals are equally long.
  std::vector<TRI*> set = sphere_with_hole(4);
  NULL_LOOP loop;
  int side = 0;
  while (set[0]->neighbor[side] != NULL) ++side;
  null_side_tris_loop(&loop, set[0], side);
  ASSERT_EQ(loop.num_null_sides, 4);
  POINT* p[3] = {loop.pts[0], loop.pts[1], loop.pts[2]};
  seal_all_loops_wo_constraint(new_tris, &n_new, set.data(), (int)set.size(), 1, 0);
  ASSERT_EQ(n_new, 2);
  EXPECT_EQ(Point_of_tri(new_tris[0])[0], p[0]);
  EXPECT_EQ(Point_of_tri(new_tris[0])[1], p[2]);
  EXPECT_EQ(Point_of_tri(new_tris[0])[2], p[1]);
}

TEST_F(SealTest, CentreFanThenSmoothing) {
  std::vector<POINT*> rim;
  std::vector<TRI*> set = sphere_with_hole(6, &rim);
  ASSERT_EQ(rim.size(), 6u);
  // One rim point pulled far out: its ring mean lies well inside it, so smoothing takes it back.
  POINT* pulled = rim[2];
  for (int k = 0; k < 3; ++k) Coords(pulled)[k] *= 1.6;
  double mean[3] = {0, 0, 0};
  for (POINT* q : rim)
    for (int k = 0; k < 3; ++k) mean[k] += Coords(q)[k] / 6;
  EXPECT_EQ(seal_all_loops_wo_constraint(new_tris, &n_new, set.data(), (int)set.size(), 0, 0),
            (int)set.size());
  ASSERT_EQ(n_new, 6);
  POINT* centre = Point_of_tri(new_tris[0])[0];
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Point_of_tri(new_tris[i])[0], centre);
  EXPECT_EQ(std::find(rim.begin(), rim.end(), centre), rim.end());
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(Coords(centre)[k], mean[k], 1e-14);
  double r = std::sqrt(Coords(pulled)[0] * Coords(pulled)[0] + Coords(pulled)[1] * Coords(pulled)[1] +
                       Coords(pulled)[2] * Coords(pulled)[2]);
  EXPECT_LT(r, 1.25);
  EXPECT_EQ(unpaired_side(s), "");
}

TEST_F(SealTest, DegenerateOnlyLeavesLongerRimsOpen) {
  std::vector<TRI*> set = sphere_with_hole(0);
  TRI* lone = tri(point3(5, 0, 0), point3(6, 0, 0), point3(5, 1, 0));
  set.insert(set.begin() + 1, lone);
  std::vector<TRI*> rim(set);
  rim.erase(rim.begin() + 1);
  int n = seal_all_loops_wo_constraint(new_tris, &n_new, set.data(), (int)set.size(), 1, 1);
  EXPECT_EQ(n_new, 0);
  ASSERT_EQ(n, (int)rim.size());
  EXPECT_TRUE(std::equal(rim.begin(), rim.end(), set.begin()));
  std::vector<TRI*> left = surface_tris();
  EXPECT_EQ(s->num_tri, (int)left.size());
  EXPECT_EQ(std::find(left.begin(), left.end(), lone), left.end());
  EXPECT_EQ(rim_tris(), rim);  // the square rim is still open
}

// An open fan of two tris whose rim c -> q0 -> q1 -> q2 -> c, shifted by `at`, has its shortest
// diagonal over q1.
struct Kite {
  std::vector<TRI*> tris;
  POINT* q1;
};

class KiteTest : public SealTest {
 protected:
  Kite kite(const double* at, double q1y) {
    auto pt = [&](double x, double y) { return point3(at[0] + x, at[1] + y, at[2]); };
    POINT* c = pt(1, 3);
    POINT* q0 = pt(0, 0);
    Kite k;
    k.q1 = pt(1, q1y);
    POINT* q2 = pt(2, 0);
    k.tris = {tri(c, q0, k.q1), tri(c, k.q1, q2)};
    link_neighbor_tris(k.tris[0], k.tris[1]);
    return k;
  }
};

TEST_F(KiteTest, CollinearEarMovesItsMiddlePointOnlyWhenCollinear) {
  struct Case {
    const char* what;
    double at[3];
    double q1y;
    bool moved;
  };
  const Case cases[] = {
      {"planar rim in z = 0 through the origin", {0, 0, 0}, 0.2, false},
      {"collinear points far from the origin", {100, 200, 7}, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    n_new = 0;
    Kite k = kite(c.at, c.q1y);
    testing::internal::CaptureStdout();
    seal_all_loops_wo_constraint(new_tris, &n_new, k.tris.data(), 2, 1, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("#pt_constraint is applied.") != std::string::npos, c.moved) << out;
    EXPECT_EQ(n_new, 2);
    // Halfway towards the mean centroid (1, 1) of q1's fan.
    double want[3] = {c.at[0] + 1, c.at[1] + (c.moved ? 0.5 : c.q1y), c.at[2]};
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(Coords(k.q1)[d], want[d], 1e-12);
  }
}

TEST_F(SealTest, FatalSeals) {
  // A band of 100 quads between circles of radius 1 and 2: two rims of 100 sides.
  std::vector<std::array<double, 3>> v;
  std::vector<std::array<int, 3>> f;
  for (int i = 0; i < 100; ++i) {
    double a = 6.283185307179586 * i / 100;
    v.push_back({std::cos(a), std::sin(a), 0});
    v.push_back({2 * std::cos(a), 2 * std::sin(a), 0});
  }
  for (int i = 0; i < 100; ++i) {
    int j = (i + 1) % 100;
    f.push_back({2 * i, 2 * i + 1, 2 * j + 1});
    f.push_back({2 * i, 2 * j + 1, 2 * j});
  }
  ClosedSurface band = make_closed_surface(s, v, f);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        seal_all_loops_wo_constraint(new_tris, &n_new, band.tris.data(), 200, 0, 0);
      },
      ExitedWithCode(255),
      "ERROR smooth_null_tris_loop, too many points in the null loop 100.\n" + fatal_tail("itrisset"));
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        seal_all_loops_wo_constraint(new_tris, &n_new, band.tris.data(), 200, 2, 0);
      },
      ExitedWithCode(255),
      "ERROR seal_all_loops_wo_constraint, seal_flag = 2 is invalid.\n"
      "ERROR seal_all_loops_wo_constraint, seal_flag = 2 is invalid.\n"
      "ERROR remove_single_tri_null_loop, a tri with 1 null sides is found.\n" +
          fatal_tail("itrisset"));
}

}  // namespace
