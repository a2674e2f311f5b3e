// Copies of surfaces with their triangles, through the interface copy.
#include <cmath>
#include <vector>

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

// Surfaces with one pair of components are told apart by their serials: every surface made gets a
// new one, and copies of the interface and of single surfaces carry it over.
TEST_F(SurfaceCopyTest, EverySurfaceGetsItsOwnSerialAndCopiesCarryIt) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* a = make_surface(1, 2, NULL, NULL);
  SURFACE* b = make_surface(1, 2, NULL, NULL);
  make_fan(a, 3, false);
  make_fan(b, 3, false);
  const int serial_a = Hyper_surf(a)->hs_serial, serial_b = Hyper_surf(b)->hs_serial;
  EXPECT_NE(serial_a, serial_b);
  EXPECT_NE(serial_a, 0);

  INTERFACE* copy = copy_interface(intfc);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(size_of_pointers(copy->surfaces), 2);
  EXPECT_EQ(Hyper_surf(copy->surfaces[0])->hs_serial, serial_a);
  EXPECT_EQ(Hyper_surf(copy->surfaces[1])->hs_serial, serial_b);
  SURFACE* again = copy_surface(copy->surfaces[1], NULL, NULL, YES);
  EXPECT_EQ(Hyper_surf(again)->hs_serial, serial_b);
  // A surface made later in the copy takes no serial the copied ones hold.
  SURFACE* later = make_surface(1, 2, NULL, NULL);
  EXPECT_NE(Hyper_surf(later)->hs_serial, serial_a);
  EXPECT_NE(Hyper_surf(later)->hs_serial, serial_b);
}

// A cylinder of 8 triangles cut open along the seam curve b0 -> t0, which bounds its surface on both
// sides: each bond of the copied seam links exactly the two copied triangles at it.
TEST_F(SurfaceCopyTest, CurveBoundingBothSidesIsLinkedOncePerSide) {
  INTERFACE* intfc = make_interface(3);
  std::vector<POINT*> bottom, top;
  for (int i = 0; i < 4; ++i) {
    double a = 1.5707963267948966 * i;
    bottom.push_back(point3(std::cos(a), std::sin(a), 0));
    top.push_back(point3(std::cos(a), std::sin(a), 1));
  }
  CURVE* seam = make_curve(COMP_NONE, COMP_NONE, make_node(bottom[0]), make_node(top[0]));
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  std::vector<TRI*> tris;
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    tris.push_back(make_tri(bottom[i], bottom[j], top[j], NULL, NULL, NULL, 0));
    tris.push_back(make_tri(bottom[i], top[j], top[i], NULL, NULL, NULL, 0));
  }
  for (TRI* t : tris) insert_tri_at_tail_of_list(t, s);
  for (size_t i = 0; i < tris.size(); ++i)
    for (size_t j = i + 1; j < tris.size(); ++j) link_neighbor_tris(tris[i], tris[j]);
  link_tri_to_bond(NULL, tris[6], s, seam->first, seam);  // side b0 -> t0: positive
  link_tri_to_bond(NULL, tris[1], s, seam->first, seam);  // side t0 -> b0: negative
  ASSERT_EQ(size_of_pointers(s->pos_curves), 1);
  ASSERT_EQ(size_of_pointers(s->neg_curves), 1);

  INTERFACE* copy = copy_interface(intfc);
  ASSERT_NE(copy, nullptr);
  BOND* b = copy->curves[0]->first;
  ASSERT_EQ(size_of_pointers(Bond_tris(b)), 2);
  SURFACE* cs = copy->surfaces[0];
  EXPECT_NE(Bond_tris(b)[0]->tri, Bond_tris(b)[1]->tri);
  EXPECT_NE(Bond_tris(b)[0]->orient, Bond_tris(b)[1]->orient);
  for (TRI* t = first_tri(cs); !at_end_of_tri_list(t, cs); t = t->next)
    for (int i = 0; i < 3; ++i) {
      if (is_side_bdry(t, i)) {
        EXPECT_EQ(Bond_tri_on_side(t, i)->tri, t);
      }
    }
}

}  // namespace
