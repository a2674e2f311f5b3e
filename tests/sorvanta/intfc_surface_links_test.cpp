// Surfaces, triangle lists, neighbour links and bond-triangle links of three-dimensional interfaces.
#include <utility>

#include "intfc_surface_3d_support.h"

namespace {

class SurfaceLinksTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
  }
  INTERFACE* intfc = nullptr;

  // A curve of one bond from a to b.
  CURVE* curve_between(POINT* a, POINT* b) {
    return make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  }
};

TEST_F(SurfaceLinksTest, NewSurfaceHasEmptyListAndNextNumber) {
  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  ASSERT_NE(s1, nullptr);
  // The list is closed by a head and a tail marker instead of NULL. When it is empty, first_tri
  // gives the tail marker and last_tri the head, so loops must stop with at_end_of_tri_list.
  EXPECT_EQ(first_tri(s1), tail_of_tri_list(s1));
  EXPECT_EQ(last_tri(s1), head_of_tri_list(s1));
  EXPECT_EQ(s1->num_tri, 0);
  EXPECT_EQ(s1->redist_order, 1);
  EXPECT_EQ(s1->wall_flag, 0);
  EXPECT_EQ(Surface_of_hs(s1->hs), s1);
  EXPECT_EQ(negative_component(s1->hs), 1);
  EXPECT_EQ(positive_component(s1->hs), 2);
  // The index counts surfaces from 1 in the order they are made.
  EXPECT_EQ(Hyper_surf_index(s1->hs), 1);
  EXPECT_EQ(Hyper_surf_index(s2->hs), 2);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 2);
}

TEST_F(SurfaceLinksTest, RemovingOnlyTriangleRestoresEmptyList) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  ASSERT_NE(t, nullptr);
  // make_tri already points its vertices at the new triangle, before the triangle belongs to any
  // surface.
  EXPECT_EQ(Hyper_surf_element(Point_of_tri(t)[1]), Hyper_surf_element_of_tri(t));
  insert_tri_at_tail_of_list(t, s);
  EXPECT_EQ(first_tri(s), t);
  EXPECT_EQ(t->surf, s);
  EXPECT_EQ(s->num_tri, 1);
  remove_tri_from_surface(t, s, NO);
  EXPECT_EQ(s->num_tri, 0);
  EXPECT_TRUE(no_tris_on_surface(s));
  // Taking out the only triangle must tie the two markers to each other again.
  EXPECT_EQ(last_tri(s), head_of_tri_list(s));
}

TEST_F(SurfaceLinksTest, HeadAndTailInsertionKeepOrderAndNumbers) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Fan f = make_fan(s, 3, false);
  TRI* t = make_tri(f.centre, f.outer[3], f.outer[0], NULL, NULL, NULL, 0);
  insert_tri_at_head_of_list(t, s);
  std::vector<TRI*> order;
  for (TRI* x = first_tri(s); !at_end_of_tri_list(x, s); x = x->next) order.push_back(x);
  EXPECT_EQ(order, (std::vector<TRI*>{t, f.tris[0], f.tris[1], f.tris[2]}));
  set_tri_array_numbers(intfc, 1);
  // The list is t, tris[0], tris[1], tris[2]. The fourth triangle gets 3, so the numbers start at
  // 0.
  EXPECT_EQ(Tri_index(f.tris[2]), 3);
  // Relinking from tris[0] to tris[2] leaves out t at the head, and num_tri drops from 4 to 3 to
  // match the new list.
  link_tri_list_to_surface(f.tris[0], f.tris[2], s);
  EXPECT_EQ(s->num_tri, 3);
  EXPECT_EQ(first_tri(s), f.tris[0]);
}

TEST_F(SurfaceLinksTest, RemovalCutsNeighbourLinksUnlessKept) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Fan f = make_fan(s, 3, false);
  // YES keeps the neighbour pointers, so a triangle off the list can still lead to the ones it
  // touched.
  remove_tri_from_surface(f.tris[2], s, YES);
  EXPECT_EQ(Next_tri_at_vertex(f.tris[2], f.centre), f.tris[1]);
  remove_tri_from_surface(f.tris[1], s, NO);
  // With NO the cut works both ways: tris[0] loses its pointer to tris[1], and tris[1] loses all
  // of its own.
  EXPECT_EQ(Prev_tri_at_vertex(f.tris[0], f.centre), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.tris[1]->neighbor[i], nullptr);
  EXPECT_EQ(s->num_tri, 1);
}

TEST_F(SurfaceLinksTest, NeighboursAtVertexFollowSideDirections) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Fan f = make_fan(s, 3, false);
  // Next crosses the side that starts at the vertex and Prev the side that ends there. In tris[1]
  // = (centre, outer[1], outer[2]) these are side 0, shared with tris[0], and side 2, shared with
  // tris[2].
  EXPECT_EQ(Prev_tri_at_vertex(f.tris[1], f.centre), f.tris[2]);
  EXPECT_EQ(Next_tri_at_vertex(f.tris[1], f.centre), f.tris[0]);
  // Side 0 of tris[0] is the open edge of the fan, so nothing lies across it.
  EXPECT_EQ(Next_tri_at_vertex(f.tris[0], f.centre), nullptr);
  // outer[3] is not a vertex of tris[1], and such a point gives NULL.
  EXPECT_EQ(Next_tri_at_vertex(f.tris[1], f.outer[3]), nullptr);
  Boundary_tri(f.tris[1]) |= 1u;  // side 0 now counts as a bond side
  // The neighbour pointer still names tris[0], so this NULL comes from the boundary bit alone. On
  // a bond side the slot holds a bond link, which must not be followed as a triangle.
  EXPECT_EQ(Next_tri_at_vertex(f.tris[1], f.centre), nullptr);
}

TEST_F(SurfaceLinksTest, LinkNeighbourTrisNeedsOppositeDirections) {
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  TRI* t1 = make_tri(a, b, point3(0, 1, 0), NULL, NULL, NULL, 0);
  TRI* same = make_tri(a, b, point3(0, -1, 0), NULL, NULL, NULL, 0);
  TRI* opposite = make_tri(b, a, point3(0, -1, 0), NULL, NULL, NULL, 0);
  // Triangles that face the same way pass a common side in opposite directions. Both of these run
  // a -> b, so the link is refused and the slots stay empty.
  EXPECT_EQ(link_neighbor_tris(t1, same), NO);
  EXPECT_EQ(t1->neighbor[0], nullptr);
  EXPECT_EQ(link_neighbor_tris(t1, opposite), YES);
  EXPECT_EQ(Tri_on_side(t1, 0), opposite);
  EXPECT_EQ(Tri_on_side(opposite, 0), t1);
}

TEST_F(SurfaceLinksTest, RotateRenumbersAndRotatingBackRestores) {
  POINT* p[3] = {point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0)};
  int marks[3];
  // The marks serve only as three distinct addresses in the neighbour slots. In 8 | 2 the 2 is the
  // bit of side 1, while 8 lies above the three side bits.
  TRI* t = make_tri(p[0], p[1], p[2], (POINTER)&marks[0], (POINTER)&marks[1], (POINTER)&marks[2], 8 | 2);
  // Vertex 1 becomes vertex 0, and side 1 takes its neighbour and its bit along to side 0: 8 | 2
  // turns into 8 | 1, with the 8 left in place.
  rotate_triangle(t, 1);
  EXPECT_EQ(Point_of_tri(t)[0], p[1]);
  EXPECT_EQ(Point_of_tri(t)[2], p[0]);
  EXPECT_EQ(t->neighbor[0], (POINTER)&marks[1]);
  EXPECT_EQ(Boundary_tri(t), 8u | 1u);
  // One step and then two make a full turn of three, which must restore vertices, neighbours and
  // bits.
  rotate_triangle(t, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Point_of_tri(t)[i], p[i]);
    EXPECT_EQ(t->neighbor[i], (POINTER)&marks[i]);
  }
  EXPECT_EQ(Boundary_tri(t), 8u | 2u);
}

TEST_F(SurfaceLinksTest, StoredNormalIsCounterClockwiseCross) {
  TRI* t = make_tri(point3(0, 0, 0), point3(2, 0, 0), point3(0, 3, 0), NULL, NULL, NULL, 0);
  // The cast relies on triangles being allocated as the larger record that keeps the normal behind
  // the TRI.
  const TRI_NORMAL_STORE* ts = (const TRI_NORMAL_STORE*)t;
  EXPECT_DOUBLE_EQ(ts->tri_nor[0], 0.0);
  EXPECT_DOUBLE_EQ(ts->tri_nor[1], 0.0);
  // (2,0,0) x (0,3,0) = (0,0,6): twice the area of 3 and not scaled to unit length, so its square
  // is 36.
  EXPECT_DOUBLE_EQ(ts->tri_nor[2], 6.0);
  EXPECT_DOUBLE_EQ(ts->sqr_norm, 36.0);
}

// Every way a bond can lie on a triangle: which side it takes and with which orientation.
TEST_F(SurfaceLinksTest, LinkTriToBondFindsSideAndOrientation) {
  // Side i runs from vertex i to vertex i + 1, wrapping at 3. A bond 2 -> 0 therefore lies along
  // side 2, and 0 -> 2 lies on the same side but against it.
  struct Case {
    int from, to, side, orient;
  } cases[] = {{0, 1, 0, POSITIVE_ORIENTATION}, {1, 0, 0, NEGATIVE_ORIENTATION},
               {1, 2, 1, POSITIVE_ORIENTATION}, {2, 1, 1, NEGATIVE_ORIENTATION},
               {2, 0, 2, POSITIVE_ORIENTATION}, {0, 2, 2, NEGATIVE_ORIENTATION}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.from << "->" << k.to);
    POINT* p[3] = {point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0)};
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    CURVE* c = curve_between(p[k.from], p[k.to]);
    // Both marks are cleared after the curve is made, so the check below shows that they were set
    // again after this point.
    set_boundary_point(p[k.from], NO);
    set_boundary_point(p[k.to], NO);
    TRI* t = make_tri(p[0], p[1], p[2], NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    BOND_TRI* bt = link_tri_to_bond(NULL, t, s, c->first, c);
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(bt->orient, k.orient);
    EXPECT_EQ(Bond_tri_on_side(t, k.side), bt);
    // Only the bit of the bond's side may be set: 1, 2 or 4 for sides 0, 1 and 2.
    EXPECT_EQ(Boundary_tri(t), 1u << k.side);
    EXPECT_EQ(Bond_tris(c->first)[0], bt);
    EXPECT_TRUE(Boundary_point(p[k.from]) && Boundary_point(p[k.to]));
    int orient = 0;
    // Linking one triangle also enters the curve in the surface's boundary lists, with the
    // orientation of the link.
    EXPECT_EQ(curve_is_in_surface_bdry(s, c, &orient), YES);
    EXPECT_EQ(orient, k.orient);
  }
}

TEST_F(SurfaceLinksTest, LinkTriToBondOffTheTriangleIsFatal) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  // The curve gets points of its own, so neither end of the bond is a vertex of t.
  CURVE* c = curve_between(point3(5, 5, 5), point3(6, 6, 6));
  EXPECT_DEATH(link_tri_to_bond(NULL, t, s, c->first, c),
               "ERROR in i_link_tri_to_bond\\(\\), no side of tri shares common points with bond");
  // A non-null first argument must be a link that the bond already lists, and this one belongs to
  // no bond.
  BOND_TRI stray{};
  EXPECT_DEATH(link_tri_to_bond(&stray, t, s, c->first, c),
               "ERROR in i_link_tri_to_bond\\(\\), btri not in bond tri list of b");
}

TEST_F(SurfaceLinksTest, ReverseBondTwiceRestores) {
  POINT* p[3] = {point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0)};
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  CURVE* c = curve_between(p[0], p[1]);
  TRI* t = make_tri(p[0], p[1], p[2], NULL, NULL, NULL, 0);
  TRI* u = make_tri(p[1], p[0], point3(0, -1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  insert_tri_at_tail_of_list(u, s);
  BOND_TRI* bt = link_tri_to_bond(NULL, t, s, c->first, c);
  BOND_TRI* bu = link_tri_to_bond(NULL, u, s, c->first, c);
  ASSERT_EQ(bt->orient, POSITIVE_ORIENTATION);
  ASSERT_EQ(bu->orient, NEGATIVE_ORIENTATION);
  // Reversing swaps the ends of the bond while the triangles stay as they are, so the orientation
  // of every link on it has to flip.
  reverse_bond(c->first);
  EXPECT_EQ(c->first->start, p[1]);
  EXPECT_EQ(bt->orient, NEGATIVE_ORIENTATION);
  EXPECT_EQ(bu->orient, POSITIVE_ORIENTATION);
  reverse_bond(c->first);
  EXPECT_EQ(c->first->start, p[0]);
  EXPECT_EQ(c->first->end, p[1]);
  EXPECT_EQ(bt->orient, POSITIVE_ORIENTATION);
  EXPECT_EQ(bu->orient, NEGATIVE_ORIENTATION);
}

TEST_F(SurfaceLinksTest, CurveSurfaceListsInstallAndRemoveTogether) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  CURVE* c = curve_between(point3(0, 0, 0), point3(1, 0, 0));
  int orient = 0;
  EXPECT_EQ(curve_is_in_surface_bdry(s, c, &orient), NO);
  EXPECT_EQ(orient, ORIENTATION_NOT_SET);
  install_curve_in_surface_bdry(s, c, NEGATIVE_ORIENTATION);
  // Installing the same pair again must not add a second entry, because a surface meets one curve
  // at many bonds.
  install_curve_in_surface_bdry(s, c, NEGATIVE_ORIENTATION);
  EXPECT_EQ(size_of_pointers(s->neg_curves), 1);
  EXPECT_EQ(curve_is_in_surface_bdry(s, c, &orient), YES);
  EXPECT_EQ(orient, NEGATIVE_ORIENTATION);
  // Removal looks only in the list of the given orientation, so the wrong one returns NO and
  // leaves the entry where it is.
  EXPECT_EQ(remove_curve_from_surface_bdry(s, c, POSITIVE_ORIENTATION), NO);
  EXPECT_EQ(remove_curve_from_surface_bdry(s, c, NEGATIVE_ORIENTATION), YES);
  EXPECT_EQ(curve_is_in_surface_bdry(s, c, &orient), NO);
  EXPECT_EQ(remove_curve_from_surface_bdry(NULL, c, NEGATIVE_ORIENTATION), NO);
  EXPECT_DEATH(install_curve_in_surface_bdry(s, c, 3), "invalid orientation");
  // The surface lists the curve but the curve does not list the surface.
  add_to_pointers(c, &s->pos_curves);
  EXPECT_DEATH(curve_is_in_surface_bdry(s, c, &orient), "inconsistent curve and surface pointers");
}

// Two surfaces on the two sides of a two-bond curve; sorting puts every bond's links in the order of
// the first bond's, and deleting one surface takes its links off every bond.
TEST_F(SurfaceLinksTest, SortBondTrisThenDeleteSurface) {
  POINT* a = point3(0, 0, 0);
  POINT* m = point3(1, 0, 0);
  POINT* b = point3(2, 0, 0);
  CURVE* c = curve_between(a, b);
  insert_point_in_bond(m, c->first, c);
  SURFACE* up = make_surface(1, 2, NULL, NULL);
  SURFACE* down = make_surface(1, 2, NULL, NULL);
  TRI* u0 = make_tri(a, m, point3(0, 1, 0), NULL, NULL, NULL, 0);
  TRI* u1 = make_tri(m, b, point3(2, 1, 0), NULL, NULL, NULL, 0);
  TRI* d0 = make_tri(m, a, point3(0, -1, 0), NULL, NULL, NULL, 0);
  TRI* d1 = make_tri(b, m, point3(2, -1, 0), NULL, NULL, NULL, 0);
  for (TRI* t : {u0, u1}) insert_tri_at_tail_of_list(t, up);
  for (TRI* t : {d0, d1}) insert_tri_at_tail_of_list(t, down);
  BOND* b0 = c->first;
  BOND* b1 = b0->next;
  link_tri_to_bond(NULL, u0, up, b0, c);
  link_tri_to_bond(NULL, d0, down, b0, c);
  // On the second bond the links are made in the other order, down before up, so that sorting has
  // something to change.
  link_tri_to_bond(NULL, d1, down, b1, c);
  link_tri_to_bond(NULL, u1, up, b1, c);
  EXPECT_EQ(sort_bond_tris(intfc), YES);
  // The first bond lists up and then down, so the second must now do the same.
  EXPECT_EQ(Bond_tris(b1)[0]->tri, u1);
  EXPECT_EQ(Bond_tris(b1)[1]->tri, d1);
  // The curve appears once in each surface's list although each surface is linked to both of its
  // bonds.
  EXPECT_EQ(size_of_pointers(up->pos_curves), 1);
  EXPECT_EQ(size_of_pointers(down->neg_curves), 1);

  EXPECT_EQ(delete_surface(up), YES);
  for (BOND* bb : {b0, b1}) {
    ASSERT_EQ(size_of_pointers(Bond_tris(bb)), 1);
    EXPECT_EQ(Bond_tris(bb)[0]->surface, down);
  }
  EXPECT_EQ(c->pos_surfaces == NULL || c->pos_surfaces[0] == NULL, true);
  // The deleted surface has its interface cleared, and deleting it a second time is refused with
  // NO.
  EXPECT_EQ(up->interface, nullptr);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 1);
  EXPECT_EQ(delete_surface(up), NO);

  SURFACE* sn = nullptr;
  SURFACE* sp = nullptr;
  testing::internal::CaptureStdout();
  // A join needs a surface on each side; with up deleted the curve has none on its positive side.
  EXPECT_EQ(find_surfaces_to_join_at_curve(c, &sn, &sp), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in find_surfaces_to_join_at_curve(), c->pos_surfaces"), std::string::npos);
}

TEST_F(SurfaceLinksTest, SortBondTrisWarnsOnMissingOrUnmatchedLink) {
  POINT* a = point3(0, 0, 0);
  POINT* m = point3(1, 0, 0);
  POINT* b = point3(2, 0, 0);
  CURVE* c = curve_between(a, b);
  insert_point_in_bond(m, c->first, c);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  TRI* t = make_tri(a, m, point3(0, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  link_tri_to_bond(NULL, t, s, c->first, c);
  testing::internal::CaptureStdout();
  // The first bond has one link and the second none, so sorting stops at the counts before it
  // compares any links.
  EXPECT_EQ(sort_bond_tris(intfc), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in i_sort_bond_tris(), inconsistent numbers of bond tris"), std::string::npos);

  // The second bond's only link runs the other way, so it cannot match the first bond's.
  TRI* u = make_tri(b, m, point3(2, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(u, s);
  // Side 0 of u runs b -> m against the bond m -> b, so this link is negative while the first
  // bond's is positive.
  link_tri_to_bond(NULL, u, s, c->first->next, c);
  testing::internal::CaptureStdout();
  EXPECT_EQ(sort_bond_tris(intfc), NO);
  out = testing::internal::GetCapturedStdout();
  // Both bonds now have one link, so the count warning must be gone and the failure has to come
  // from the search for a match.
  EXPECT_EQ(out.find("inconsistent numbers"), std::string::npos);
  EXPECT_NE(out.find("WARNING in i_sort_bond_tris(), bond tri not found"), std::string::npos);
}

}  // namespace
