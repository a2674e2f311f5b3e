// Joining the two surfaces on either side of a curve into one.
#include <string>

#include "intfc_surface_3d_support.h"

namespace {

class SurfaceJoinTest : public IntfcTest {
 protected:
  // Square [0,2]x[0,1] split along the curve x = 1 from (1,0) to (1,1); the left half (two triangles)
  // bounds it positively, the right half (two triangles) negatively.
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    POINT* b0 = point3(1, 0, 0);
    POINT* b1 = point3(1, 1, 0);
    // The curve is a single bond from b0 to b1, so c->first is the only bond the triangles have to
    // be linked to.
    c = make_curve(COMP_NONE, COMP_NONE, make_node(b0), make_node(b1));
    left = make_surface(1, 2, NULL, NULL);
    right = make_surface(1, right_pos, NULL, NULL);
    POINT* l0 = point3(0, 0, 0);
    POINT* l1 = point3(0, 1, 0);
    POINT* r0 = point3(2, 0, 0);
    POINT* r1 = point3(2, 1, 0);
    // All four triangles run counter-clockwise seen from positive z. That is why tl and tr pass
    // the common side in opposite directions, which gives one link of each orientation.
    tl = make_tri(b0, b1, l0, NULL, NULL, NULL, 0);  // side 0 runs along the curve
    TRI* tl2 = make_tri(l0, b1, l1, NULL, NULL, NULL, 0);
    tr = make_tri(b1, b0, r0, NULL, NULL, NULL, 0);  // side 0 against the curve
    TRI* tr2 = make_tri(b1, r0, r1, NULL, NULL, NULL, 0);
    for (TRI* t : {tl, tl2}) insert_tri_at_tail_of_list(t, left);
    for (TRI* t : {tr, tr2}) insert_tri_at_tail_of_list(t, right);
    // Only the diagonals inside each half are linked here; across the curve the halves meet
    // through the bond alone until they are joined.
    link_neighbor_tris(tl, tl2);
    link_neighbor_tris(tr, tr2);
    link_tri_to_bond(NULL, tl, left, c->first, c);
    link_tri_to_bond(NULL, tr, right, c->first, c);
  }
  // SetUp reads this when it makes the right surface, so a derived fixture has to change it before
  // calling the base SetUp.
  COMPONENT right_pos = 2;
  INTERFACE* intfc = nullptr;
  CURVE* c = nullptr;
  SURFACE* left = nullptr;
  SURFACE* right = nullptr;
  TRI* tl = nullptr;
  TRI* tr = nullptr;
};

TEST_F(SurfaceJoinTest, JoinMakesOneSurfaceLinkedAcrossTheCurve) {
  TRI* tn = nullptr;
  TRI* tp = nullptr;
  int side_n = 0, side_p = 0;
  ASSERT_EQ(tris_on_side_of_bond_for_join(c->first, &tn, &side_n, &tp, &side_p), YES);
  // The positive triangle is the one whose side runs with the bond b0 -> b1, which is tl; tr runs
  // against it.
  EXPECT_EQ(tp, tl);
  EXPECT_EQ(tn, tr);
  EXPECT_EQ(side_p, 0);
  EXPECT_EQ(side_n, 0);
  // Taken before the join, because the curve and its bond are gone afterwards while the point
  // lives on as a plain vertex.
  POINT* b0 = c->first->start;
  SURFACE* s = join_surfaces(c);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->num_tri, 4);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 1);
  EXPECT_EQ(intfc->surfaces[0], s);
  EXPECT_EQ(size_of_pointers(intfc->curves), 0);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 0);
  // Side 0 of each triangle held a bond link before. It must now hold the other triangle, with the
  // boundary bit cleared, or walks would still stop at the old curve.
  EXPECT_EQ(Tri_on_side(tl, 0), tr);
  EXPECT_EQ(Tri_on_side(tr, 0), tl);
  EXPECT_EQ(Boundary_tri(tl), 0u);
  EXPECT_EQ(Boundary_tri(tr), 0u);
  EXPECT_FALSE(Boundary_point(b0));
  // An empty pointer list may be a NULL array or an array whose first entry is NULL; both are
  // accepted.
  EXPECT_EQ(s->pos_curves == NULL || s->pos_curves[0] == NULL, true);
  // Triangles taken over from either old surface must have their surf pointer redirected to the
  // joined one.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) EXPECT_EQ(t->surf, s);
  EXPECT_EQ(left->interface, nullptr);
  EXPECT_EQ(right->interface, nullptr);
}

class SurfaceJoinUnequalTest : public SurfaceJoinTest {
 protected:
  void SetUp() override {
    // The surfaces now have positive components 2 and 3 with the same negative component 1, so
    // only the positive side disagrees.
    right_pos = 3;
    SurfaceJoinTest::SetUp();
  }
};

TEST_F(SurfaceJoinUnequalTest, UnequalComponentsChangeNothing) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(join_surfaces(c), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in i_join_surfaces(), unequal positive components"), std::string::npos);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 2);
  EXPECT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(left->num_tri, 2);
  // The bond link is checked as well as the counts, since a refusal that came after unlinking
  // would leave the counts right and the link lost.
  EXPECT_EQ(Bond_tri_on_side(tl, 0)->surface, left);
}

TEST_F(SurfaceJoinTest, MissingPartnerTriangleIsRefused) {
  // The other triangle of the right half does not touch the curve, so without tr there is no
  // partner left on the negative side.
  remove_tri_from_surface(tr, right, NO);
  testing::internal::CaptureStdout();
  EXPECT_EQ(join_surfaces(c), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in i_join_surfaces(), can't find tris to join"), std::string::npos);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 2);
  EXPECT_EQ(left->num_tri, 2);
}

}  // namespace

namespace {

TEST_F(IntfcTest, SplittingABoundingCurveKeepsSurfacesAndLinksOnTheHalves) {
  make_interface(3);
  POINT* b0 = point3(1, 0, 0);
  POINT* m = point3(1, 0.5, 0);
  POINT* b1 = point3(1, 1, 0);
  POINT* l0 = point3(0, 0.5, 0);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(b0), make_node(b1));
  // The curve now has the two bonds b0 -> m and m -> b1, one for side 0 of each triangle.
  ASSERT_TRUE(insert_point_in_bond(m, c->first, c));
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  TRI* t0 = make_tri(b0, m, l0, NULL, NULL, NULL, 0);
  TRI* t1 = make_tri(m, b1, l0, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t0, s);
  insert_tri_at_tail_of_list(t1, s);
  link_neighbor_tris(t0, t1);
  link_tri_to_bond(NULL, t0, s, c->first, c);
  link_tri_to_bond(NULL, t1, s, c->last, c);
  // m is the end of the first bond, so the cut falls between the bonds and each half keeps exactly
  // one.
  CURVE** halves = split_curve(m, c->first, c, COMP_NONE, COMP_NONE, COMP_NONE, COMP_NONE);
  ASSERT_NE(halves, nullptr);
  for (int k = 0; k < 2; ++k) {
    CURVE* h = halves[k];
    int orient = 0;
    EXPECT_EQ(curve_is_in_surface_bdry(s, h, &orient), YES);
    EXPECT_EQ(orient, POSITIVE_ORIENTATION);
    ASSERT_EQ(size_of_pointers(Bond_tris(h->first)), 1);
    // The link itself names a curve, so it has to be redirected from c to the half that now owns
    // the bond.
    EXPECT_EQ(Bond_tris(h->first)[0]->curve, h);
    EXPECT_EQ(Bond_tris(h->first)[0]->tri, k == 0 ? t0 : t1);
  }
  EXPECT_EQ(size_of_pointers(s->pos_curves), 2);
  // Both halves take the place of c in the surface's list; a leftover entry would name a curve
  // that was split away.
  EXPECT_FALSE(pointer_is_in_array(c, s->pos_curves));
}

}  // namespace
