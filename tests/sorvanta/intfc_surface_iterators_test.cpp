// The three-dimensional walks over triangles, points and hypersurfaces.
#include "intfc_surface_3d_support.h"

namespace {

class Surface3dWalkTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
  }
  INTERFACE* intfc = nullptr;
};

TEST_F(Surface3dWalkTest, TrianglesSurfaceBySurfaceInListOrder) {
  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  SURFACE* s2 = make_surface(1, 2, NULL, NULL);
  Fan f1 = make_fan(s1, 2, false);
  Fan f2 = make_fan(s2, 3, false);
  std::vector<std::pair<TRI*, SURFACE*>> seen;
  TRI* t = nullptr;
  SURFACE* s = nullptr;
  // The call with null outputs puts the walk back at its start; each later call then goes on from
  // where the one before stopped.
  next_tri(intfc, NULL, NULL);
  while (next_tri(intfc, &t, &s)) seen.emplace_back(t, s);
  std::vector<std::pair<TRI*, SURFACE*>> want = {
      {f1.tris[0], s1}, {f1.tris[1], s1}, {f2.tris[0], s2}, {f2.tris[1], s2}, {f2.tris[2], s2}};
  EXPECT_EQ(seen, want);
  // The call that ends the walk also clears its outputs, so no stale triangle or surface is left
  // in them.
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(s, nullptr);
}

TEST_F(Surface3dWalkTest, PointsCurveFirstThenUnvisitedVertices) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Fan f = make_fan(s, 2, false);  // centre, outer[0..2]
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(f.centre), make_node(f.outer[0]));
  link_tri_to_bond(NULL, f.tris[0], s, c->first, c);
  std::vector<POINT*> pts;
  std::vector<TRI*> elems;
  POINT* p = nullptr;
  HSE_T* hse = nullptr;
  HYPER_SURF* hs = nullptr;
  next_point(intfc, NULL, NULL, NULL);
  // The curve's points centre and outer[0] come first, both with the triangle linked to the bond.
  // The triangles then add only vertices not yet seen: outer[1] from tris[0] and outer[2] from
  // tris[1].
  while (next_point(intfc, &p, &hse, &hs)) {
    pts.push_back(p);
    elems.push_back(Tri_of_hse(hse));
    EXPECT_EQ(hs, s->hs);
  }
  EXPECT_EQ(pts, (std::vector<POINT*>{f.centre, f.outer[0], f.outer[1], f.outer[2]}));
  EXPECT_EQ(elems, (std::vector<TRI*>{f.tris[0], f.tris[0], f.tris[0], f.tris[1]}));
  EXPECT_EQ(p, nullptr);
  // The sorted mark is what keeps centre, shared by the curve and both triangles, from being
  // returned twice.
  for (POINT* q : pts) EXPECT_EQ(q->sorted, 1);
}

TEST_F(Surface3dWalkTest, HypersurfacesPositionThePointWalk) {
  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  make_fan(s1, 1, false);
  Fan f2 = make_fan(s2, 1, false);
  HYPER_SURF* hs = nullptr;
  next_hypersurface(intfc, NULL);
  ASSERT_TRUE(next_hypersurface(intfc, &hs));
  EXPECT_EQ(hs, s1->hs);
  ASSERT_TRUE(next_hypersurface(intfc, &hs));
  EXPECT_EQ(hs, s2->hs);
  POINT* p = nullptr;
  // No reset comes before this call: next_hypersurface has moved the shared position to s2, so the
  // point walk starts there and not at the first point of s1.
  ASSERT_TRUE(next_point(intfc, &p, NULL, NULL));
  EXPECT_EQ(p, f2.centre);
  EXPECT_FALSE(next_hypersurface(intfc, &hs));
  EXPECT_EQ(hs, nullptr);
}

TEST_F(Surface3dWalkTest, EmptySurfaceEndsEveryWalk) {
  make_surface(1, 2, NULL, NULL);
  TRI* t = nullptr;
  POINT* p = nullptr;
  HYPER_SURF* hs = nullptr;
  // EXPECT_DEATH runs its statement in a child process, so each of the three walks starts from the
  // same untouched state. The pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(next_tri(intfc, &t, NULL), "ERROR in next_tri\\(\\), no triangles on surface");
  EXPECT_DEATH(next_point(intfc, &p, NULL, NULL), "ERROR in next_point3d\\(\\), no triangles on surface");
  EXPECT_DEATH(next_hypersurface(intfc, &hs), "ERROR in next_hypersurface3d\\(\\), no triangles on surface");
}

}  // namespace
