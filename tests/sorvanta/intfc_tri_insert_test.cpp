// Point insertion inside a triangle and on a triangle side, and the undo of each.
#include "intfc_tri_surgery_support.h"

namespace {

// Supplies the points to insert. Both helpers compute coordinates from the current vertices, so
// they must run before the insertion changes the triangle.
class TriInsertTest : public SurfaceTest {
 protected:
  POINT* centroid_of(TRI* t) {
    double c[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) c[k] += Coords(Point_of_tri(t)[i])[k] / 3.0;
    return Point(c);
  }
  // The midpoint of side k of t, marked as a curve point so that clearing the mark shows.
  POINT* midpoint_of_side(TRI* t, int k) {
    double c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = 0.5 * (Coords(Point_of_tri(t)[k])[i] + Coords(Point_of_tri(t)[(k + 1) % 3])[i]);
    POINT* p = Point(c);
    set_boundary_point(p, YES);
    return p;
  }
};

TEST_F(TriInsertTest, InsertInTriSplitsInThreeAndUndoRestoresExactly) {
  Octahedron o = make_octahedron(s);
  // The split has to relink neighbours on all three sides, so the test first makes sure that each
  // exists.
  for (TRI* x : o.tris)
    for (int i = 0; i < 3; ++i) ASSERT_NE(Tri_on_side(x, i), nullptr);
  TRI* t = o.tris[3];
  // Insertion reuses t as one of the pieces, so its old state has to be saved for the comparison
  // after the undo.
  TriSnapshot before(t);
  TRI* n1 = Tri_on_side(t, 1);
  // Counted before p is created: the count must be one higher once p is inserted and return to
  // this value after the undo.
  int points = intfc->num_points;
  POINT* p = centroid_of(t);
  set_boundary_point(p, YES);
  ASSERT_EQ(insert_point_in_tri(p, t, s), YES);
  // Two more than the octahedron's 8, because t stays in the list as one of the three pieces.
  EXPECT_EQ(s->num_tri, 10);
  EXPECT_EQ(intfc->num_points, points + 1);
  EXPECT_FALSE(Boundary_point(p));
  TRI* t1 = Tri_on_side(t, 1);
  TRI* t2 = Tri_on_side(t, 2);
  EXPECT_EQ(Point_of_tri(t)[2], p);
  // t keeps side 0 and gets p in place of vertex 2; t1 takes over the old side 1 together with the
  // neighbour across it, under the same side index.
  EXPECT_EQ(Tri_on_side(t1, 1), n1);
  EXPECT_EQ(Boundary_tri(t) & 6u, 0u);
  EXPECT_EQ(broken_link(s), "");
  EXPECT_TRUE(all_outward(s));

  ASSERT_EQ(undo_insert_point_in_tri(p, t, s), YES);
  EXPECT_TRUE(TriSnapshot(t) == before);
  EXPECT_EQ(s->num_tri, 8);
  EXPECT_EQ(intfc->num_points, points);
  EXPECT_EQ(broken_link(s), "");
  // t1 and t2 are off the surface now, so no vertex may still name one as its element. The
  // pointers are only compared here.
  for (POINT* v : before.v) EXPECT_NE(Hyper_surf_element(v), Hyper_surf_element_of_tri(t1));
  for (POINT* v : before.v) EXPECT_NE(Hyper_surf_element(v), Hyper_surf_element_of_tri(t2));
}

TEST_F(TriInsertTest, InsertInTriCarriesBondSidesAndUndoHandsThemBack) {
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  POINT* c = point3(0, 1, 0);
  CURVE* side1 = make_curve(COMP_NONE, COMP_NONE, make_node(b), make_node(c));
  // This curve runs from a to c while side 2 of t runs from c to a, so bonds in both directions
  // are covered.
  CURVE* side2 = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(c));
  TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  BOND_TRI* bt1 = link_tri_to_bond(NULL, t, s, side1->first, side1);
  BOND_TRI* bt2 = link_tri_to_bond(NULL, t, s, side2->first, side2);
  TriSnapshot before(t);
  POINT* p = centroid_of(t);
  ASSERT_EQ(insert_point_in_tri(p, t, s), YES);
  EXPECT_EQ(bt1->tri, Tri_on_side(t, 1));
  // On a curve the neighbour slot holds the BOND_TRI instead of a triangle. Slot and bt1->tri must
  // change together, or the bond would still lead to t, which no longer has that side.
  EXPECT_EQ(Tri_on_side(t, 1)->neighbor[1], (POINTER)bt1);
  EXPECT_EQ(bt2->tri, Tri_on_side(t, 2));
  EXPECT_TRUE(is_side_bdry(Tri_on_side(t, 1), 1));
  EXPECT_EQ(broken_link(s), "");
  ASSERT_EQ(undo_insert_point_in_tri(p, t, s), YES);
  EXPECT_TRUE(TriSnapshot(t) == before);
  EXPECT_EQ(bt1->tri, t);
  EXPECT_EQ(bt2->tri, t);
  EXPECT_EQ(s->num_tri, 1);
  EXPECT_EQ(broken_link(s), "");
}

TEST_F(TriInsertTest, UndoInsertInTriRefusesATriangleNeverSplit) {
  Octahedron o = make_octahedron(s);
  TriSnapshot before(o.tris[0]);
  // With no point to remove and no split to reverse, the call has to answer NO and leave both the
  // triangle and the list as they were.
  EXPECT_EQ(undo_insert_point_in_tri(NULL, o.tris[0], s), NO);
  EXPECT_TRUE(TriSnapshot(o.tris[0]) == before);
  EXPECT_EQ(s->num_tri, 8);
}

TEST_F(TriInsertTest, InsertOnSideOfClosedSurfaceGivesFourLinkedTrianglesAndUndoRestores) {
  Octahedron o = make_octahedron(s);
  // All rounds use the same triangle, so each one starts from what the previous undo left behind.
  for (int k = 0; k < 3; ++k) {
    TRI* t = o.tris[5];
    TRI* u = Tri_on_side(t, k);
    // Both triangles on the side are cut in two, hence two snapshots and a count of 8 + 2.
    TriSnapshot bt(t), bu(u);
    int points = intfc->num_points;
    POINT* p = midpoint_of_side(t, k);
    ASSERT_EQ(insert_point_in_tri_side(p, k, t, s), YES) << k;
    EXPECT_EQ(s->num_tri, 10);
    EXPECT_EQ(intfc->num_points, points + 1);
    EXPECT_FALSE(Boundary_point(p));
    EXPECT_EQ(broken_link(s), "") << k;
    EXPECT_TRUE(all_outward(s));
    ASSERT_EQ(undo_insert_point_in_tri_side(p, k, t, s), YES) << k;
    EXPECT_TRUE(TriSnapshot(t) == bt) << k;
    EXPECT_TRUE(TriSnapshot(u) == bu) << k;
    EXPECT_EQ(s->num_tri, 8);
    EXPECT_EQ(intfc->num_points, points);
    EXPECT_EQ(broken_link(s), "") << k;
  }
}

// Two triangles on the square (0,0) (1,0) (1,1) (0,1) sharing the side from (0,0) to (1,1), the
// second running it the other way (a consistently oriented pair) or the same way.
TEST_F(TriInsertTest, InsertOnSideHandlesBothDirectionsOfTheNeighbour) {
  for (bool same_way : {false, true}) {
    SURFACE* sq = make_surface(1, 2, NULL, NULL);
    POINT* a = point3(0, 0, 0);
    POINT* b = point3(1, 1, 0);
    POINT* c = point3(0, 1, 0);
    POINT* d = point3(1, 0, 0);
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    // With b, a, d both normals point to +z; with a, b, d the second points to -z and side 0 runs
    // from a to b in both triangles.
    TRI* u = same_way ? make_tri(a, b, d, NULL, NULL, NULL, 0) : make_tri(b, a, d, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, sq);
    insert_tri_at_tail_of_list(u, sq);
    // make_tri was given no neighbours, so the shared side, number 0 in both triangles, is linked
    // by hand in both directions.
    t->neighbor[0] = (POINTER)u;
    u->neighbor[0] = (POINTER)t;
    TriSnapshot bt(t), bu(u);
    POINT* p = point3(0.5, 0.5, 0);
    ASSERT_EQ(insert_point_in_tri_side(p, 0, t, sq), YES);
    EXPECT_EQ(sq->num_tri, 4);
    // Each quarter of the old side is shared by exactly two triangles linked both ways.
    for (TRI* x = first_tri(sq); !at_end_of_tri_list(x, sq); x = x->next)
      for (int i = 0; i < 3; ++i) {
        TRI* y = Tri_on_side(x, i);
        // The outer sides of the square have no neighbour and are left out.
        if (y == NULL) continue;
        bool back = false;
        // The link back may sit on any side of y, since the side numbers of the pieces depend on
        // the direction.
        for (int j = 0; j < 3; ++j) back = back || Tri_on_side(y, j) == x;
        EXPECT_TRUE(back) << same_way;
      }
    ASSERT_EQ(undo_insert_point_in_tri_side(p, 0, t, sq), YES) << same_way;
    EXPECT_TRUE(TriSnapshot(t) == bt) << same_way;
    EXPECT_TRUE(TriSnapshot(u) == bu) << same_way;
    EXPECT_EQ(sq->num_tri, 2);
  }
}

TEST_F(TriInsertTest, InsertOnSideRefusesASideWithoutNeighbour) {
  TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  TriSnapshot before(t);
  // The lone triangle has nothing across side 0 to split along with it, so the call must refuse
  // before changing anything.
  EXPECT_EQ(insert_point_in_tri_side(point3(0.5, 0, 0), 0, t, s), NO);
  EXPECT_TRUE(TriSnapshot(t) == before);
  EXPECT_EQ(s->num_tri, 1);
}

}  // namespace
