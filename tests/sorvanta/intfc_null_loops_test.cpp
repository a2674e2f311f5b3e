// Null-side loops: linking across a null side, walking a rim, separating a rim where it touches
// itself at a point or along an edge, and the fan checks of points.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "intfc_null_side_support.h"
#include "ivec3.h"

namespace {

using testing::ExitedWithCode;

class NullLoopTest : public NullSideTest {
 protected:
  void TearDown() override {
    if (!cwd_.empty()) std::filesystem::current_path(cwd_);
    NullSideTest::TearDown();
  }
  // Debug plots of the warnings go into a scratch directory.
  void in_scratch_dir() {
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  std::filesystem::path cwd_;
  sorvanta_test::TempDir dir_;
};

TEST_F(NullLoopTest, HoleOfOneTriIsALoopOfThree) {
  ClosedSurface cs = make_sphere(s, 1.0, 1);
  TRI* gone = cs.tris[5];
  POINT** g = Point_of_tri(gone);
  remove_tri_from_surface(gone, s, NO);
  std::vector<TRI*> rim = rim_tris();
  ASSERT_EQ(rim.size(), 3u);
  int side = 0;
  while (rim[0]->neighbor[side] != NULL) ++side;
  NULL_LOOP loop;
  null_side_tris_loop(&loop, rim[0], side);
  ASSERT_EQ(loop.num_null_sides, 3);
  EXPECT_EQ(loop.pts[3], loop.pts[0]);
  // The rim runs against the removed tri: each loop side is one of its sides reversed.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Point_of_tri(loop.null_tris[k])[loop.null_sides[k]], loop.pts[k]);
    int j = vertex_of_tri(gone, loop.pts[k + 1]);
    ASSERT_GE(j, 0);
    EXPECT_EQ(g[(j + 1) % 3], loop.pts[k]);
  }
  EXPECT_EQ(std::set<TRI*>(loop.null_tris, loop.null_tris + 3), std::set<TRI*>(rim.begin(), rim.end()));
}

TEST_F(NullLoopTest, LinkingNeedsOppositeSidesThatAreNull) {
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  TRI* t1 = tri(a, b, point3(0, 1, 0));
  TRI* same = tri(a, b, point3(0, -1, 0));  // a->b as well
  EXPECT_EQ(link_neighbor_null_side_tris(t1, same), NO);
  EXPECT_EQ(t1->neighbor[0], nullptr);
  EXPECT_EQ(same->neighbor[0], nullptr);
  TRI* t2 = tri(b, a, point3(0, -1, 0));
  EXPECT_EQ(link_neighbor_null_side_tris(t1, t2), YES);
  EXPECT_EQ(Tri_on_side(t1, 0), t2);
  EXPECT_EQ(Tri_on_side(t2, 0), t1);

  TRI* t3 = tri(b, a, point3(0, -2, 0));
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        link_neighbor_null_side_tris(t1, t3);
      },
      ExitedWithCode(255),
      "ERROR link_neighbor_null_side_tris the side of tri1 is not null." + fatal_tail("itrisset"));
  TRI* t4 = tri(a, b, point3(0, 2, 0));
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        link_neighbor_null_side_tris(t4, t2);
      },
      ExitedWithCode(255),
      "ERROR link_neighbor_null_side_tris the side of tri2 is not null." + fatal_tail("itrisset"));
}

// Two fans of two tris each that meet only at p = (0, 0, 0), one above and one below the x axis.
struct Bowtie {
  POINT* p;
  std::vector<TRI*> up, down;
};

class BowtieTest : public NullLoopTest {
 protected:
  Bowtie bowtie() {
    Bowtie b;
    b.p = point3(0, 0, 0);
    POINT* u[3] = {point3(1, 1, 0), point3(0, 1.5, 0), point3(-1, 1, 0)};
    POINT* d[3] = {point3(-1, -1, 0), point3(0, -1.5, 0), point3(1, -1, 0)};
    for (int i = 0; i < 2; ++i) b.up.push_back(tri(b.p, u[i], u[i + 1]));
    for (int i = 0; i < 2; ++i) b.down.push_back(tri(b.p, d[i], d[i + 1]));
    link_neighbor_tris(b.up[0], b.up[1]);
    link_neighbor_tris(b.down[0], b.down[1]);
    return b;
  }
  static void mean_centroid(const std::vector<TRI*>& fan, double* c) {
    c[0] = c[1] = c[2] = 0;
    for (TRI* t : fan) {
      double ct[3];
      centroid_of_tri(ct, t);
      for (int k = 0; k < 3; ++k) c[k] += ct[k] / fan.size();
    }
  }
};

TEST_F(BowtieTest, PointSharedByTwoFansGetsOneCopyPerFan) {
  for (double fac : {0.5, 0.999}) {
    SCOPED_TRACE(fac);
    Bowtie b = bowtie();
    double cu[3], cd[3];
    mean_centroid(b.up, cu);
    mean_centroid(b.down, cd);
    std::vector<TRI*> set = {b.up[0], b.down[1], b.up[1], b.down[0]};
    TRI* other = tri(point3(5, 5, 5), point3(6, 5, 5), point3(5, 6, 5));
    TRI* ref[3] = {b.up[1], other, b.down[0]};
    int n_ref = 3;
    EXPECT_EQ(set_comm_pt_fac(fac), fac);
    EXPECT_EQ(sep_common_point_from_loop(set.data(), 4, ref, &n_ref, intfc), YES);
    EXPECT_EQ(n_ref, 1);
    EXPECT_EQ(ref[0], other);
    POINT* qu = Point_of_tri(b.up[0])[0];
    POINT* qd = Point_of_tri(b.down[0])[0];
    EXPECT_NE(qu, b.p);
    EXPECT_NE(qd, b.p);
    EXPECT_NE(qu, qd);
    EXPECT_EQ(Point_of_tri(b.up[1])[0], qu);
    EXPECT_EQ(Point_of_tri(b.down[1])[0], qd);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(Coords(qu)[k], cu[k] + fac * (0 - cu[k]), 1e-14);
      EXPECT_NEAR(Coords(qd)[k], cd[k] + fac * (0 - cd[k]), 1e-14);
      EXPECT_EQ(Coords(b.p)[k], 0.0);
    }
    // Normals follow the moved vertex.
    double e1[3], e2[3], nor[3];
    sub3(Coords(Point_of_tri(b.up[0])[1]), Coords(qu), e1);
    sub3(Coords(Point_of_tri(b.up[0])[2]), Coords(qu), e2);
    cross3(e1, e2, nor);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Tri_normal(b.up[0])[k], nor[k], 1e-14);
  }
  EXPECT_EQ(get_comm_pt_fac(), 0.999);
}

TEST_F(BowtieTest, BoundaryPointIsReportedAndKept) {
  Bowtie b = bowtie();
  set_boundary_point(b.p, YES);
  std::vector<TRI*> set = {b.up[0], b.up[1], b.down[0], b.down[1]};
  testing::internal::CaptureStdout();
  EXPECT_EQ(sep_common_point_from_loop(set.data(), 4, NULL, NULL, intfc), YES);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "#sep_common_point, a boundary point needs to be seperated, ignored.\n");
  for (TRI* t : set) EXPECT_EQ(Point_of_tri(t)[0], b.p);
  // A single fan separates nothing.
  std::vector<TRI*> one = {b.up[0], b.up[1]};
  EXPECT_EQ(sep_common_point_from_loop(one.data(), 2, NULL, NULL, intfc), NO);
}

TEST_F(BowtieTest, FanChecksWarnOnTwoFansAndOnADoubleSpoke) {
  in_scratch_dir();
  Bowtie b = bowtie();
  std::vector<TRI*> set = {b.up[0], b.up[1], b.down[0], b.down[1]};
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_valid_point(b.p, b.up[0], set.data(), 4, intfc), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("WARNING check_valid_point. A point has more than one tri list.\np=", 0), 0u) << out;
  EXPECT_EQ(check_valid_point(b.p, b.up[0], set.data(), 2, intfc), YES);

  // An open fan around p whose last spoke is its first: a -> b -> c -> a.
  POINT* p = point3(10, 0, 0);
  POINT* a = point3(11, -0.4, 0);
  POINT* q = point3(10, 1, 0);
  POINT* c = point3(9, -0.5, 0);
  TRI* t1 = tri(p, a, q);
  TRI* t2 = tri(p, q, c);
  TRI* t3 = tri(p, c, a);
  link_neighbor_tris(t1, t2);
  link_neighbor_tris(t2, t3);
  std::vector<TRI*> fan = {t1, t2, t3};
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_valid_point(p, t2, fan.data(), 3, intfc), NO);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("WARNING check_valid_trisdouble edge is found.\np=", 0), 0u) << out;

  testing::internal::CaptureStdout();
  EXPECT_EQ(check_valid_tris(set.data(), 4, intfc), NO);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("check_valid_tris invalid points are found.\n"), std::string::npos);
  EXPECT_EQ(check_valid_tris(set.data(), 0, intfc), YES);
  ClosedSurface cs = make_sphere(s, 1.0, 1, std::array<double, 3>{20, 0, 0}.data());
  EXPECT_EQ(check_valid_tris(cs.tris.data(), (int)cs.tris.size(), intfc), YES);
}

// The interface check on a topological grid with buffer zones: a sphere reaching into the buffer
// (block indices -2, -1, 16 and 17, outside the block tables) and beyond it is checked where the
// tables reach, and a point with two fans inside the grid is still found.
TEST_F(BowtieTest, InterfaceCheckSkipsPointsInTheBufferZones) {
  in_scratch_dir();
  const double c[3] = {0.5, 0.5, 0.5};
  make_sphere(s, 0.3, 4, c);
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  double L[3] = {0.3, 0.3, 0.3}, U[3] = {0.7, 0.7, 0.7};
  int gmax[3] = {16, 16, 16}, buf[3] = {2, 2, 2};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, buf, buf, gmax, 3, &remap, &gr);
  set_topological_grid(intfc, &gr);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_valid_intfc("buffered", intfc), YES);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "#check_valid_intfc buffered\n");

  // A bowtie shrunk into one block of the grid's core.
  Bowtie b = bowtie();
  for (TRI* t : {b.up[0], b.up[1], b.down[0], b.down[1]}) {
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(t)[k];
      if (p->sorted == YES) continue;
      p->sorted = YES;
      for (int d = 0; d < 3; ++d) Coords(p)[d] = 0.5125 + 0.005 * Coords(p)[d];
    }
    set_normal_of_tri(t);
  }
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_valid_intfc("bowtie", intfc), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("check_valid_intfc, invalid points are found.\n"),
            std::string::npos);
}

TEST_F(NullLoopTest, InteriorEdgeBetweenRimPointsIsCut) {
  // A square of two tris: the diagonal a-c joins two points of the rim a -> b -> c -> d.
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  POINT* c = point3(1, 1, 0);
  POINT* d = point3(0, 1, 0);
  TRI* t = tri(a, b, c);
  TRI* u = tri(a, c, d);
  link_neighbor_tris(t, u);
  NULL_LOOP loop;
  null_side_tris_loop(&loop, t, 0);
  ASSERT_EQ(loop.num_null_sides, 4);
  TRI* pair[2] = {NULL, NULL};
  EXPECT_EQ(sep_common_edge_from_loop(pair, loop.null_tris, loop.null_sides, loop.pts, 4, intfc), YES);
  EXPECT_EQ(pair[0], t);
  EXPECT_EQ(pair[1], u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(t->neighbor[k], nullptr);
    EXPECT_EQ(u->neighbor[k], nullptr);
  }
  // t gets copies pulled 4/5 of the way from b, u keeps the old points pulled likewise from d.
  POINT** pt = Point_of_tri(t);
  EXPECT_NE(pt[0], a);
  EXPECT_NE(pt[2], c);
  EXPECT_EQ(Point_of_tri(u)[0], a);
  EXPECT_EQ(Point_of_tri(u)[1], c);
  const double want_t0[3] = {0.2, 0, 0}, want_t2[3] = {1, 0.8, 0}, want_a[3] = {0, 0.2, 0},
               want_c[3] = {0.8, 1, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(Coords(pt[0])[k], want_t0[k], 1e-15);
    EXPECT_NEAR(Coords(pt[2])[k], want_t2[k], 1e-15);
    EXPECT_NEAR(Coords(a)[k], want_a[k], 1e-15);
    EXPECT_NEAR(Coords(c)[k], want_c[k], 1e-15);
  }
  // The rim of each piece is now a loop of three.
  null_side_tris_loop(&loop, t, 0);
  EXPECT_EQ(loop.num_null_sides, 3);
}

TEST_F(NullLoopTest, EdgeSeparationOfASet) {
  ClosedSurface cs = make_sphere(s, 1.0, 0);
  std::vector<TRI*> closed = cs.tris;
  TRI** out = NULL;
  EXPECT_EQ(sep_common_edge_from_tris(&out, closed.data(), 8, intfc), 8);
  EXPECT_TRUE(std::equal(out, out + 8, closed.begin()));  // the input, sorted in place

  POINT* a = point3(10, 0, 0);
  POINT* c = point3(11, 1, 0);
  TRI* t = tri(a, point3(11, 0, 0), c);
  TRI* u = tri(a, c, point3(10, 1, 0));
  link_neighbor_tris(t, u);
  TRI* set[2] = {t, u};
  EXPECT_EQ(sep_common_edge_from_tris(&out, set, 2, intfc), 2);
  EXPECT_EQ(Tri_on_side(t, 2), nullptr);
  EXPECT_EQ(Tri_on_side(u, 0), nullptr);

  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        sep_common_edge_from_tris(&out, set, 2000, intfc);
      },
      ExitedWithCode(255),
      "ERROR sep_common_edge_from_tris, num_tris = 2000 is too large.\n" + fatal_tail("itrisset"));
}

}  // namespace
