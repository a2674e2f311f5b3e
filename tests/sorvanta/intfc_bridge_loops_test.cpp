// Bridging an inner rim to an outer rim across removed crossing tris. Everything lies in z = 0: the
// outer rim runs along y = 0 towards +x, the inner rim at y = 0.25 the other way.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "intfc_null_side_support.h"

namespace {

using testing::ExitedWithCode;

class BridgeTest : public NullSideTest {
 protected:
  POINT* p2(double x, double y) { return point3(x, y, 0); }
  // A band of quads between b_i = (i, 0) and w_i = (i, -1), i = first .. last, each split into
  // U_i = (b_i, b_i+1, w_i+1) and L_i = (b_i, w_i+1, w_i) and linked: the outer rim is the row of
  // tops b_i -> b_i+1; the other null sides (bottom and ends) run across or away from it.
  std::vector<TRI*> outer(int first, int last) {
    std::vector<TRI*> v;
    std::map<int, POINT*> w;
    for (int i = first; i <= last; ++i) {
      b[i] = p2(i, 0);
      w[i] = p2(i, -1);
    }
    TRI* prev_u = NULL;
    for (int i = first; i < last; ++i) {
      u[i] = tri(b[i], b[i + 1], w[i + 1]);
      TRI* l = tri(b[i], w[i + 1], w[i]);
      link_neighbor_tris(u[i], l);
      if (prev_u) link_neighbor_tris(prev_u, l);
      prev_u = u[i];
      v.push_back(u[i]);
      v.push_back(l);
    }
    return v;
  }
  // An inner tri (a0, a1, apex) at y = 0.25 whose side a0 -> a1 is the rim side.
  TRI* inner(double x0, double x1) { return tri(p2(x0, 0.25), p2(x1, 0.25), p2((x0 + x1) / 2, 0.5)); }
  // A crossing tri over the top b_i -> b_i+1, not on the surface.
  TRI* crossing(int i) { return make_tri(b[i], b[i + 1], p2(i + 0.5, 1), NULL, NULL, NULL, 0); }
  std::map<int, POINT*> b;
  std::map<int, TRI*> u;
  TRI* new_tris[100];
};

TEST_F(BridgeTest, ParallelRimsGetOneQuadPerCrossingTri) {
  std::vector<TRI*> out = outer(-2, 5);
  std::vector<TRI*> in, crx;
  for (int i = 0; i < 3; ++i) {
    in.push_back(inner(i + 0.75, i + 0.25));
    crx.push_back(crossing(i));
  }
  int n = linking_tris_with_pairs(new_tris, 100, out.data(), (int)out.size(), in.data(), 3, crx.data(), 3);
  ASSERT_EQ(n, 6);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TRI* T1 = Tri_on_side(in[i], 0);
    TRI* T2 = Tri_on_side(u[i], 0);
    ASSERT_NE(std::find(new_tris, new_tris + 6, T1), new_tris + 6);
    ASSERT_NE(std::find(new_tris, new_tris + 6, T2), new_tris + 6);
    // Equal diagonals: split along a1-b1.
    POINT* a0 = Point_of_tri(in[i])[0];
    POINT* a1 = Point_of_tri(in[i])[1];
    EXPECT_EQ(Point_of_tri(T1)[0], a1);
    EXPECT_EQ(Point_of_tri(T1)[1], a0);
    EXPECT_EQ(Point_of_tri(T1)[2], b[i + 1]);
    EXPECT_EQ(Point_of_tri(T2)[0], b[i + 1]);
    EXPECT_EQ(Point_of_tri(T2)[1], b[i]);
    EXPECT_EQ(Point_of_tri(T2)[2], a1);
    EXPECT_EQ(Tri_on_side(T1, 0), in[i]);
    EXPECT_EQ(Tri_on_side(T2, 0), u[i]);
    EXPECT_EQ(Tri_on_side(T1, 2), T2);
    EXPECT_EQ(Tri_on_side(T2, 2), T1);
    EXPECT_EQ(T1->surf, s);
  }
}

TEST_F(BridgeTest, SidesRunningTheSameWayAreNeverPaired) {
  std::vector<TRI*> out = outer(-2, 3);
  // Only the rim side a0 -> a1 of the inner tri is null: its other two sides would run against the
  // outer rim.
  std::vector<TRI*> in = {inner(0.25, 0.75)};
  POINT** v = Point_of_tri(in[0]);
  link_neighbor_tris(in[0], tri(v[2], v[1], p2(1, 0.5)));
  link_neighbor_tris(in[0], tri(v[0], v[2], p2(0, 0.5)));
  TRI* crx = crossing(0);
  int n_out = (int)out.size();
  EXPECT_EQ(linking_tris_with_pairs(new_tris, 100, out.data(), n_out, in.data(), 1, &crx, 1), 0);
  std::vector<TRI*> against = {inner(0.75, 0.25)};  // the same place, running the other way
  EXPECT_EQ(linking_tris_with_pairs(new_tris, 100, out.data(), n_out, against.data(), 1, &crx, 0), 0);
  EXPECT_EQ(in[0]->neighbor[0], nullptr);
}

TEST_F(BridgeTest, OverlappingPairsBridgeOnlyTheCheaper) {
  // One inner side, two outer sides; each crossing tri reaches one outer side only. The pair with
  // b0 -> b1 costs less and is bridged first although its crossing tri comes second.
  std::vector<TRI*> out = outer(-2, 4);
  std::vector<TRI*> in = {inner(1.125, 0.75)};
  TRI* crx[2] = {make_tri(b[2], p2(-1, 0.5), p2(2, 1), NULL, NULL, NULL, 0),
                 make_tri(b[0], p2(3, 0.5), p2(0, 1), NULL, NULL, NULL, 0)};
  EXPECT_EQ(linking_tris_with_pairs(new_tris, 100, out.data(), (int)out.size(), in.data(), 1, crx, 2), 2);
  EXPECT_EQ(Tri_on_side(u[0], 0), new_tris[1]);
  EXPECT_EQ(Tri_on_side(in[0], 0), new_tris[0]);
  EXPECT_EQ(u[1]->neighbor[0], nullptr);
}

TEST_F(BridgeTest, PairTouchingNewTrisOnBothSidesIsSkipped) {
  // The first quad joins inner side p1 -> p0 to b0 -> b1. A second crossing tri, thin around p2
  // only, pairs p2 -> p1 with b_-1 -> b0, dearer: both sides touch the quad but no free side of the
  // quad runs p1 -> b_-1 or b0 -> p2.
  std::vector<TRI*> out = outer(-3, 3);
  POINT* p[3] = {p2(0.25, 0.25), p2(1.25, 0.25), p2(2.5, 0.25)};
  std::vector<TRI*> in = {tri(p[1], p[0], p2(0.75, 0.5)), tri(p[2], p[1], p2(1.9, 0.5))};
  TRI* crx[2] = {crossing(0), make_tri(b[-1], p2(3, 0.22), p2(3, 0.35), NULL, NULL, NULL, 0)};
  EXPECT_EQ(linking_tris_with_pairs(new_tris, 100, out.data(), (int)out.size(), in.data(), 2, crx, 2), 2);
  EXPECT_EQ(Tri_on_side(in[0], 0), new_tris[0]);
  EXPECT_EQ(Tri_on_side(u[0], 0), new_tris[1]);
  EXPECT_EQ(in[1]->neighbor[0], nullptr);
  EXPECT_EQ(u[-1]->neighbor[0], nullptr);
}

TEST_F(BridgeTest, SidesTouchingACrossingTriByMode) {
  std::vector<TRI*> out = outer(-2, 3);  // five quads
  std::vector<TRI*> in = {inner(0.75, 0.25)};
  TRI* crx = crossing(0);
  TRI* ft[100];
  int fs[100];
  struct Case {
    const char* what;
    int mode;
    bool outer_set;
    int count;
  };
  const Case cases[] = {
      {"tops sharing b0 or b1", 0, true, 3},
      {"inner sides with an end inside", 1, false, 3},
      {"tops with an end on the crossing tri", 1, true, 3},
      {"any other mode: every null side", 7, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TRI*>& set = c.outer_set ? out : in;
    EXPECT_EQ(tris_with_crx_pts(ft, fs, set.data(), (int)set.size(), crx, c.mode), c.count);
  }
  EXPECT_EQ(tris_with_crx_pts(ft, fs, out.data(), (int)out.size(), crx, 0), 3);
  EXPECT_EQ(ft[1], u[0]);
  EXPECT_EQ(fs[1], 0);
  link_neighbor_tris(u[0], tri(b[1], b[0], p2(0.5, 0.5)));
  EXPECT_EQ(tris_with_crx_pts(ft, fs, out.data(), (int)out.size(), crx, 0), 2);  // a linked side is not null
}

TEST_F(BridgeTest, ListOverflowsAreFatal) {
  std::vector<TRI*> out = outer(-2, 3);
  std::vector<TRI*> in = {inner(0.75, 0.25)};
  TRI* crx = crossing(0);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        linking_tris_with_pairs(new_tris, 2, out.data(), (int)out.size(), in.data(), 1, &crx, 1);
      },
      ExitedWithCode(255),
      "ERROR linking_tris_with_pairs, n_new = 2 is too large.\n" + fatal_tail("itrisset"));
  std::vector<TRI*> many;
  for (int i = 0; i < 34; ++i) many.push_back(tri(p2(10 + i, 0), p2(11 + i, 0), p2(10 + i, 1)));
  TRI* ft[100];
  int fs[100];
  EXPECT_EQ(tris_with_crx_pts(ft, fs, many.data(), 33, crx, 2), 99);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        tris_with_crx_pts(ft, fs, many.data(), 34, crx, 2);
      },
      ExitedWithCode(255), "ERROR tris_with_crx_pts,  nt = 100 is too large.\n" + fatal_tail("itrisset"));
}

TEST(TriPairOrder, ComparesByCostOnly) {
  TRI_PAIR cheap{}, dear{}, same{};
  cheap.cost = 1.0;
  dear.cost = 2.0;
  same.cost = 1.0;
  same.sa = 2;
  EXPECT_EQ(compare_tri_pairs(&cheap, &dear), -1);
  EXPECT_EQ(compare_tri_pairs(&dear, &cheap), 1);
  EXPECT_EQ(compare_tri_pairs(&cheap, &same), 0);
}

}  // namespace
