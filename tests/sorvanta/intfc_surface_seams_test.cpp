// Walks about a vertex to the next null side, and zipping a loose surface back onto its curve.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "intfc_null_side_support.h"

namespace {

using testing::ExitedWithCode;

class SeamTest : public NullSideTest {};

TEST_F(SeamTest, WalksStopAtTheFirstNullSide) {
  Fan f = make_fan(s, 4, false);  // open: (c, q[i], q[i+1]), i = 0..3
  TRI* out = NULL;
  // q0 lies on tri 0 only: its side starting at q0 (1) and the one ending there (0) are null.
  EXPECT_EQ(next_null_sided_tri(f.tris[0], f.outer[0], &out), 1);
  EXPECT_EQ(out, f.tris[0]);
  EXPECT_EQ(prev_null_sided_tri(f.tris[0], f.outer[0], &out), 0);
  EXPECT_EQ(out, f.tris[0]);
  // About the centre the walks turn to the fan's two ends.
  EXPECT_EQ(next_null_sided_tri(f.tris[2], f.centre, &out), 0);
  EXPECT_EQ(out, f.tris[0]);
  EXPECT_EQ(prev_null_sided_tri(f.tris[1], f.centre, &out), 2);
  EXPECT_EQ(out, f.tris[3]);
  out = f.tris[0];
  EXPECT_EQ(next_null_sided_tri(NULL, f.centre, &out), -1);
  EXPECT_EQ(out, nullptr);
}

TEST_F(SeamTest, WalksAroundAnInteriorVertexFindNothing) {
  Fan f = make_fan(s, 5, true);
  TRI* out = f.tris[0];
  EXPECT_EQ(next_null_sided_tri(f.tris[2], f.centre, &out), -1);
  EXPECT_EQ(out, nullptr);
  out = f.tris[0];
  EXPECT_EQ(prev_null_sided_tri(f.tris[2], f.centre, &out), -1);
  EXPECT_EQ(out, nullptr);
}

TEST_F(SeamTest, WalkEndsAtTheEndOfAnOpenCurve) {
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  TRI* t = tri(a, b, point3(0, 1, 0));
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  link_tri_to_bond(NULL, t, s, c->first, c);
  TRI* out = t;
  EXPECT_EQ(next_null_sided_tri(t, a, &out), -1);  // side 0 is the bond a->b, nothing before it
  EXPECT_EQ(out, nullptr);
}

TEST_F(SeamTest, WalkThatNeverEndsIsADeadLoop) {
  // t's side from a lies on the first bond of a closed curve whose other bond at a has no tri of
  // this surface: the walk stays at t, which is not where it started.
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  POINT* x = point3(0, 1, 0);
  TRI* t = tri(a, b, x);
  TRI* t0 = tri(a, x, point3(-1, 1, 0));
  link_neighbor_tris(t0, t);
  NODE* n = make_node(a);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, n, n);
  insert_point_in_bond(b, c->last, c);
  insert_point_in_bond(point3(1, -1, 0), c->last, c);
  link_tri_to_bond(NULL, t, s, c->first, c);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        TRI* out;
        next_null_sided_tri(t0, a, &out);
      },
      ExitedWithCode(255), "ERROR: dead loop in next_null_sided_tri\\(\\)\n" + fatal_tail("isurgery"));
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        TRI* out;
        next_null_sided_tri(t0, point3(5, 5, 5), &out);
      },
      ExitedWithCode(255),
      "new_tri vertices: .*\nvertex = .*\nIn next_null_sided_tri\\(\\), next_side is ERROR\n" +
          fatal_tail("isurgery"));
}

// A loose disc: n tris around the origin with their outer sides null, inside a closed curve of m
// bonds on a circle of radius 2 that bounds s positively (through bond-tris of tris kept off s).
struct LooseDisc {
  Fan fan;
  CURVE* curve = nullptr;
};

LooseDisc make_loose_disc(SURFACE* s, const std::vector<std::array<double, 2>>& ring,
                          const std::vector<std::array<double, 2>>& circle) {
  LooseDisc d;
  d.fan.centre = point3(0, 0, 0);
  int n = (int)ring.size();
  for (const auto& q : ring) d.fan.outer.push_back(point3(q[0], q[1], 0));
  for (int i = 0; i < n; ++i) {
    TRI* t = make_tri(d.fan.centre, d.fan.outer[i], d.fan.outer[(i + 1) % n], NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    d.fan.tris.push_back(t);
  }
  for (int i = 0; i < n; ++i) link_neighbor_tris(d.fan.tris[i], d.fan.tris[(i + 1) % n]);
  std::vector<POINT*> q;
  for (const auto& c : circle) q.push_back(point3(c[0], c[1], 0));
  NODE* node = make_node(q[0]);
  d.curve = make_curve(COMP_NONE, COMP_NONE, node, node);
  for (size_t i = 1; i < q.size(); ++i) insert_point_in_bond(q[i], d.curve->last, d.curve);
  for (BOND* b = d.curve->first; b != NULL; b = b->next) {
    TRI* off = make_tri(b->start, b->end, point3(0, 0, 1), NULL, NULL, NULL, 0);
    link_tri_to_bond(NULL, off, s, b, d.curve);
  }
  return d;
}

std::vector<std::array<double, 2>> surface_seams_polygon(int n, double r) {
  std::vector<std::array<double, 2>> v;
  for (int i = 0; i < n; ++i)
    v.push_back(
        {r * std::cos(6.283185307179586 * (i + 0.3) / n), r * std::sin(6.283185307179586 * (i + 0.3) / n)});
  return v;
}

TEST_F(SeamTest, LooseDiscIsZippedOntoItsCurveInOneClosedFan) {
  struct Case {
    int n, m;
  };
  for (Case c : {Case{5, 4}, Case{6, 9}, Case{3, 3}}) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " m " + std::to_string(c.m));
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
    LooseDisc d = make_loose_disc(s, surface_seams_polygon(c.n, 1.0), surface_seams_polygon(c.m, 2.0));
    std::vector<TRI*> old = surface_tris();
    identify_detached_surface_curve_pair(intfc);
    std::vector<TRI*> all = surface_tris();
    ASSERT_EQ(all.size(), old.size() + c.n + c.m);
    EXPECT_EQ(unpaired_side(s), "");
    int on_ring = 0, on_curve = 0;
    for (size_t i = old.size(); i < all.size(); ++i) {
      TRI* t = all[i];
      int ring_sides = 0, curve_sides = 0, new_nbrs = 0;
      for (int k = 0; k < 3; ++k) {
        if (is_side_bdry(t, k))
          ++curve_sides;
        else if (std::find(old.begin(), old.end(), Tri_on_side(t, k)) != old.end())
          ++ring_sides;
        else
          ++new_nbrs;
      }
      EXPECT_EQ(ring_sides + curve_sides, 1);
      EXPECT_EQ(new_nbrs, 2);  // one fan: every new tri between two new tris
      on_ring += ring_sides;
      on_curve += curve_sides;
    }
    EXPECT_EQ(on_ring, c.n);
    EXPECT_EQ(on_curve, c.m);
    for (BOND* b = d.curve->first; b != NULL; b = b->next)
      EXPECT_EQ(Bond_tris(b)[0]->tri->surf, s);  // the bond-tris now hold new tris of s
  }
}

TEST_F(SeamTest, EqualDiagonalsAdvanceOnTheCurve) {
  // Ring and curve squares on the same diagonals: the first step is a tie.
  LooseDisc d = make_loose_disc(s, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {{2, 0}, {0, 2}, {-2, 0}, {0, -2}});
  size_t n_old = surface_tris().size();
  identify_detached_surface_curve_pair(intfc);
  std::vector<TRI*> all = surface_tris();
  ASSERT_EQ(all.size(), n_old + 8);
  TRI* first = all[n_old];
  EXPECT_EQ(Boundary_tri(first), 2u);
  EXPECT_EQ(Point_of_tri(first)[0], d.fan.outer[0]);
  EXPECT_EQ(Point_of_tri(first)[1], d.curve->first->start);
  EXPECT_EQ(Point_of_tri(first)[2], d.curve->first->end);
  EXPECT_EQ(unpaired_side(s), "");
}

TEST_F(SeamTest, SurfacesWithoutNullSidesAreLeftAlone) {
  make_sphere(s, 1.0, 1);
  std::vector<TRI*> before = surface_tris();
  identify_detached_surface_curve_pair(intfc);
  EXPECT_EQ(surface_tris(), before);
}

TEST_F(SeamTest, RingMissingNullSidesIsFatal) {
  // Two separate holes: the ring from the first holds only half of the null sides.
  ClosedSurface cs = make_sphere(s, 1.0, 0);
  remove_tri_from_surface(cs.tris[0], s, NO);  // faces 0 and 6 share no vertex
  remove_tri_from_surface(cs.tris[6], s, NO);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        identify_detached_surface_curve_pair(intfc);
      },
      ExitedWithCode(255),
      "ERROR in identify_detached_surface_curve_pair\\(\\),\nthe seam does not contain all null sides of "
      "surface." +
          fatal_tail("isurgery"));
}

}  // namespace
