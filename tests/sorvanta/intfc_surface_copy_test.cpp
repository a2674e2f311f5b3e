// Copies of surfaces with their triangles, through the interface copy.
#include "intfc_surface_3d_support.h"

namespace {

class SurfaceCopyTest : public IntfcTest {};

// Two triangles (a, b, m) and (b, e, m) on a surface bounded by curves a->b and b->e, which share b.
TEST_F(SurfaceCopyTest, CopySharesCurvePointsAndKeepsLinks) {
  INTERFACE* intfc = make_interface(3);
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  POINT* e = point3(2, 0, 0);
  POINT* m = point3(1, 1, 0);
  NODE* nb = make_node(b);
  CURVE* c1 = make_curve(COMP_NONE, COMP_NONE, make_node(a), nb);
  CURVE* c2 = make_curve(COMP_NONE, COMP_NONE, nb, make_node(e));
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  TRI* t0 = make_tri(a, b, m, NULL, NULL, NULL, 0);
  TRI* t1 = make_tri(b, e, m, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t0, s);
  insert_tri_at_tail_of_list(t1, s);
  ASSERT_EQ(link_neighbor_tris(t0, t1), YES);
  link_tri_to_bond(NULL, t0, s, c1->first, c1);
  link_tri_to_bond(NULL, t1, s, c2->first, c2);
  Boundary(s) |= 4u;

  INTERFACE* copy = copy_interface(intfc);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(size_of_pointers(copy->surfaces), 1);
  SURFACE* cs = copy->surfaces[0];
  ASSERT_EQ(cs->num_tri, 2);
  EXPECT_EQ(Boundary(cs), Boundary(s));
  EXPECT_EQ(Hyper_surf_index(cs->hs), Hyper_surf_index(s->hs));
  CURVE* n1 = copy->curves[0];
  CURVE* n2 = copy->curves[1];
  EXPECT_EQ(n1->last->end, n2->first->start);  // the shared point stays shared
  TRI* u0 = first_tri(cs);
  TRI* u1 = u0->next;
  EXPECT_EQ(Point_of_tri(u0)[0], n1->first->start);
  EXPECT_EQ(Point_of_tri(u0)[1], n1->first->end);
  EXPECT_EQ(Point_of_tri(u1)[0], n2->first->start);
  EXPECT_EQ(Point_of_tri(u1)[1], n2->first->end);
  EXPECT_EQ(Point_of_tri(u0)[2], Point_of_tri(u1)[2]);
  EXPECT_NE(Point_of_tri(u0)[2], m);
  EXPECT_EQ(Tri_on_side(u0, 1), u1);
  EXPECT_EQ(Tri_on_side(u1, 2), u0);
  ASSERT_EQ(size_of_pointers(Bond_tris(n1->first)), 1);
  EXPECT_EQ(Bond_tris(n1->first)[0]->tri, u0);
  EXPECT_EQ(Bond_tri_on_side(u1, 0)->bond, n2->first);
  EXPECT_EQ(Bond_tri_on_side(u1, 0)->surface, cs);
  EXPECT_EQ(Tri_index(t0), 0);  // work fields of the source cleared again
  EXPECT_EQ(Tri_index(t1), 0);
  int orient = 0;
  EXPECT_EQ(curve_is_in_surface_bdry(cs, n2, &orient), YES);
  EXPECT_EQ(orient, POSITIVE_ORIENTATION);
}

TEST_F(SurfaceCopyTest, CopyWithoutTrianglesIsEmpty) {
  make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  make_fan(s, 2, false);
  SURFACE* c = copy_surface(s, NULL, NULL, NO);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->num_tri, 0);
  EXPECT_TRUE(no_tris_on_surface(c));
  EXPECT_EQ(copy_surface(NULL, NULL, NULL, YES), nullptr);
}

}  // namespace
