// Triangles along curve bonds follow the curve: splitting a bond splits its triangles, removing a
// bond point retriangulates the fans around it, and averaging points refreshes the geometry there.
#include <cmath>
#include <set>
#include <string>

#include "intfc_tri_surgery_support.h"

namespace {

// A curve along y = 0 through (0,0), (1,0), (2,0), with a strip of triangles above it on surface
// `up` and below it on surface `down`, all oriented along +z: the curve runs along its triangles'
// sides in `up` and against them in `down`.
class BondTrisTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    for (int i = 0; i < 3; ++i) {
      b[i] = point3(i, 0, 0);
      t[i] = point3(i, 1, 0);
      d[i] = point3(i, -1, 0);
    }
    c = make_curve(COMP_NONE, COMP_NONE, make_node(b[0]), make_node(b[2]));
    insert_point_in_bond(b[1], c->first, c);
    up = make_surface(1, 2, NULL, NULL);
    down = make_surface(1, 2, NULL, NULL);
    for (int i = 0; i < 2; ++i) {
      add(up, b[i], b[i + 1], t[i + 1]);
      add(up, b[i], t[i + 1], t[i]);
      add(down, b[i], d[i + 1], b[i + 1]);
      add(down, b[i], d[i], d[i + 1]);
    }
    for (SURFACE* s : {up, down}) {
      std::vector<TRI*> all;
      for (TRI* x = first_tri(s); !at_end_of_tri_list(x, s); x = x->next) all.push_back(x);
      for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) link_neighbor_tris(all[i], all[j]);
      for (TRI* x : all)
        for (BOND* bd = c->first; bd != NULL; bd = bd->next)
          if (vertex_of_tri(x, bd->start) >= 0 && vertex_of_tri(x, bd->end) >= 0)
            link_tri_to_bond(NULL, x, s, bd, c);
    }
  }
  void add(SURFACE* s, POINT* p0, POINT* p1, POINT* p2) {
    insert_tri_at_tail_of_list(make_tri(p0, p1, p2, NULL, NULL, NULL, 0), s);
  }
  // Every bond of the curve has one link per surface, naming a triangle with both its ends.
  void expect_bond_links() {
    for (BOND* bd = c->first; bd != NULL; bd = bd->next) {
      ASSERT_EQ(size_of_pointers(Bond_tris(bd)), 2);
      for (BOND_TRI** bt = Bond_tris(bd); *bt != NULL; ++bt) {
        EXPECT_GE(vertex_of_tri((*bt)->tri, bd->start), 0);
        EXPECT_GE(vertex_of_tri((*bt)->tri, bd->end), 0);
        EXPECT_EQ((*bt)->orient, (*bt)->surface == up ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION);
      }
    }
  }
  void expect_sound(int tris_each) {
    for (SURFACE* s : {up, down}) {
      EXPECT_EQ(s->num_tri, tris_each);
      EXPECT_EQ(broken_link(s), "");
      EXPECT_TRUE(all_up(s));
    }
    expect_bond_links();
  }
  bool on_any_tri(POINT* p) {
    for (SURFACE* s : {up, down})
      for (TRI* x = first_tri(s); !at_end_of_tri_list(x, s); x = x->next)
        if (vertex_of_tri(x, p) >= 0) return true;
    return false;
  }
  INTERFACE* intfc = nullptr;
  POINT *b[3], *t[3], *d[3];
  CURVE* c = nullptr;
  SURFACE *up = nullptr, *down = nullptr;
};

TEST_F(BondTrisTest, FixtureIsSound) {
  expect_sound(4);
}

TEST_F(BondTrisTest, InsertingABondPointSplitsTheTrianglesOnBothSides) {
  POINT* p = point3(0.5, 0, 0);
  ASSERT_EQ(insert_point_in_bond(p, c->first, c), YES);
  EXPECT_EQ(c->num_points, 4);
  EXPECT_TRUE(Boundary_point(p));
  expect_sound(5);
}

// Removing the middle curve point, by either bond or as a vertex, leaves one bond with the fans
// around the point retriangulated on both sides.
TEST_F(BondTrisTest, RemovingABondPointRetriangulatesBothFans) {
  for (int way = 0; way < 3; ++way) {
    TearDown();
    SetUp();
    int status = (way == 0)   ? delete_start_of_bond(c->last, c)
                 : (way == 1) ? delete_end_of_bond(c->first, c)
                              : delete_vertex_of_tri(b[1], Bond_tris(c->first)[0]->tri, up);
    ASSERT_EQ(status, YES) << way;
    EXPECT_EQ(c->num_points, 2);
    EXPECT_EQ(c->first, c->last);
    EXPECT_FALSE(on_any_tri(b[1])) << way;
    expect_sound(3);
  }
}

// Deleting a triangle side on the first bond moves its ends to their midpoint and removes the
// bond, retriangulating both fans around the point that goes.
TEST_F(BondTrisTest, DeletingABondSideMergesItsEnds) {
  TRI* x = Bond_tris(c->first)[0]->tri;
  ASSERT_EQ(delete_side_of_tri(x, x->surf, side_of_tri_with_bond(c->first, x)), YES);
  EXPECT_EQ(c->num_points, 2);
  EXPECT_EQ(c->first->start, b[0]);
  EXPECT_DOUBLE_EQ(Coords(b[0])[0], 0.5);
  EXPECT_FALSE(on_any_tri(b[1]));
  expect_sound(3);
}

// Deleting the side from the curve point (1,0) up to (1,1) merges the upper point into the curve
// point: the triangle collapsing beside the bond hands its bond link on.
TEST_F(BondTrisTest, DeletingASideBesideABondHandsTheBondLinkOn) {
  TRI* x = first_tri(up);
  ASSERT_EQ(Point_of_tri(x)[1], b[1]);
  ASSERT_EQ(Point_of_tri(x)[2], t[1]);
  TRI* across = Tri_on_side(x, 1);
  ASSERT_EQ(vertex_of_tri(across, t[2]), 1);
  Hyper_surf_element(b[0]) = Hyper_surf_element(b[1]) = Hyper_surf_element_of_tri(x);
  Hyper_surf_element(t[2]) = Hyper_surf_element_of_tri(across);
  ASSERT_EQ(delete_side_of_tri(x, up, 1), YES);
  EXPECT_EQ(up->num_tri, 2);
  // The points linked to the two removed triangles are linked to survivors holding them.
  for (POINT* p : {b[0], b[1], t[2]}) {
    TRI* y = Tri_of_hse(Hyper_surf_element(p));
    EXPECT_TRUE(y != x && y != across && vertex_of_tri(y, p) >= 0);
  }
  EXPECT_FALSE(on_any_tri(t[1]));
  EXPECT_DOUBLE_EQ(Coords(b[1])[1], 0.5);
  EXPECT_EQ(broken_link(up), "");
  EXPECT_EQ(broken_link(down), "");
  EXPECT_TRUE(all_up(up));
  expect_bond_links();
}

TEST_F(BondTrisTest, InsertOnABondSideGoesThroughTheBondAndUndoRemovesThePoint) {
  TRI* x = Bond_tris(c->first)[0]->tri;
  int side = side_of_tri_with_bond(c->first, x);
  TriSnapshot before(x);
  POINT* p = point3(0.5, 0, 0);
  ASSERT_EQ(insert_point_in_tri_side(p, side, x, x->surf), YES);
  EXPECT_EQ(c->num_points, 4);
  expect_sound(5);
  ASSERT_EQ(undo_insert_point_in_tri_side(p, side, x, x->surf), YES);
  EXPECT_EQ(c->num_points, 3);
  EXPECT_FALSE(on_any_tri(p));
  expect_sound(4);
}

TEST_F(BondTrisTest, SingleTriangleSurfaceKeepsItsPoints) {
  make_interface(3);
  POINT* p[3] = {point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0)};
  NODE* n = make_node(p[0]);
  CURVE* loop = make_curve(COMP_NONE, COMP_NONE, n, n);
  insert_point_in_bond(p[1], loop->first, loop);
  insert_point_in_bond(p[2], loop->last, loop);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  TRI* tri = make_tri(p[0], p[1], p[2], NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(tri, s);
  for (BOND* bd = loop->first; bd != NULL; bd = bd->next) link_tri_to_bond(NULL, tri, s, bd, loop);
  testing::internal::CaptureStdout();
  EXPECT_EQ(delete_start_of_bond(loop->last, loop), NO);
  EXPECT_EQ(delete_end_of_bond(loop->first, loop), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in i_delete_start_of_bond(), can't delete single tri surface"),
            std::string::npos);
  EXPECT_NE(out.find("WARNING in i_delete_end_of_bond(), can't delete single tri surface"),
            std::string::npos);
  EXPECT_EQ(loop->num_points, 4);
}

// A corner triangle with sides on both bonds is the whole fan around their shared point: removing
// that point, by either bond, is refused before the curve changes and leaves every link in place.
TEST_F(BondTrisTest, CornerTriangleFanKeepsTheCurvePoint) {
  make_interface(3);
  POINT* p[3] = {point3(0, 0, 0), point3(1, 0, 0), point3(1, 1, 0)};
  POINT* x = point3(0, 1, 0);
  CURVE* cv = make_curve(COMP_NONE, COMP_NONE, make_node(p[0]), make_node(p[2]));
  insert_point_in_bond(p[1], cv->first, cv);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  TRI* corner = make_tri(p[0], p[1], p[2], NULL, NULL, NULL, 0);
  TRI* across = make_tri(p[0], p[2], x, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(corner, s);
  insert_tri_at_tail_of_list(across, s);
  link_neighbor_tris(corner, across);
  for (BOND* bd = cv->first; bd != NULL; bd = bd->next) link_tri_to_bond(NULL, corner, s, bd, cv);
  BOND *b0 = cv->first, *b1 = cv->last;
  ASSERT_EQ(broken_link(s), "");
  for (int way = 0; way < 2; ++way) {
    testing::internal::CaptureStdout();
    int status = (way == 0) ? delete_start_of_bond(b1, cv) : delete_end_of_bond(b0, cv);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, NO) << way;
    EXPECT_NE(out.find(way == 0 ? "WARNING in i_delete_start_of_bond(), can't reset tris"
                                : "WARNING in i_delete_end_of_bond(), can't reset tris"),
              std::string::npos)
        << out;
    EXPECT_EQ(cv->num_points, 3);
    EXPECT_EQ(cv->first, b0);
    EXPECT_EQ(cv->last, b1);
    EXPECT_EQ(b0->next, b1);
    EXPECT_EQ(b0->end, p[1]);
    EXPECT_EQ(b1->start, p[1]);
    EXPECT_EQ(s->num_tri, 2);
    EXPECT_EQ(broken_link(s), "");
    EXPECT_EQ(Bond_tri_on_side(corner, 0)->bond, b0);
    EXPECT_EQ(Bond_tri_on_side(corner, 1)->bond, b1);
    EXPECT_EQ(Bond_tris(b0)[0]->tri, corner);
    EXPECT_EQ(Bond_tris(b1)[0]->tri, corner);
  }
}

// Averaging a curve point with a point of its fan moves both and refreshes the stored normals and
// the bond lengths around them.
TEST_F(BondTrisTest, AveragingPointsRefreshesGeometryAround) {
  TRI* x = Bond_tris(c->first)[0]->tri;
  POINT* fresh = average_points(YES, b[1], Hyper_surf_element_of_tri(x), up->hs, t[1],
                                Hyper_surf_element_of_tri(x), up->hs);
  ASSERT_NE(fresh, nullptr);
  EXPECT_DOUBLE_EQ(Coords(fresh)[1], 0.5);
  EXPECT_DOUBLE_EQ(Coords(b[1])[1], 0.0);
  EXPECT_EQ(average_points(NO, b[1], Hyper_surf_element_of_tri(x), up->hs, t[1], Hyper_surf_element_of_tri(x),
                           up->hs),
            nullptr);
  EXPECT_DOUBLE_EQ(Coords(b[1])[1], 0.5);
  EXPECT_DOUBLE_EQ(Coords(t[1])[1], 0.5);
  EXPECT_NEAR(c->first->length, std::sqrt(1.25), 1e-12);
  EXPECT_NEAR(c->last->length, std::sqrt(1.25), 1e-12);
  for (SURFACE* s : {up, down})
    for (TRI* y = first_tri(s); !at_end_of_tri_list(y, s); y = y->next) {
      std::array<double, 3> n = normal_of(y);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(Tri_normal(y)[k], n[k], 1e-12);
    }
}

// A builder left the middle bond backwards, ends and links: reordering turns it round, flips the
// orientation of its triangle link and recounts the chain.
TEST_F(BondTrisTest, ReorderingTurnsABackwardBondRound) {
  CURVE* k = make_curve(COMP_NONE, COMP_NONE, make_node(t[0]), make_node(d[2]));
  insert_point_in_bond(t[1], k->first, k);
  insert_point_in_bond(t[2], k->last, k);
  BOND* mid = k->first->next;
  BOND* last = k->last;
  BOND_TRI* bt = link_tri_to_bond(NULL, last_tri(up), up, mid, k);
  ASSERT_EQ(bt->orient, NEGATIVE_ORIENTATION);
  std::swap(mid->start, mid->end);
  std::swap(mid->prev, mid->next);
  k->last = k->first;
  k->num_points = 0;
  reorder_curve_link_list(k);
  EXPECT_EQ(mid->start, t[1]);
  EXPECT_EQ(mid->end, t[2]);
  EXPECT_EQ(mid->prev, k->first);
  EXPECT_EQ(mid->next, last);
  EXPECT_EQ(bt->orient, POSITIVE_ORIENTATION);
  EXPECT_EQ(k->last, last);
  EXPECT_EQ(k->num_points, 4);
}

TEST_F(BondTrisTest, ReorderingEndsTheRunOnAnUnlinkedBond) {
  c->last->prev = NULL;
  EXPECT_DEATH(reorder_curve_link_list(c), "b2 is not linked to b1!");
}

}  // namespace
