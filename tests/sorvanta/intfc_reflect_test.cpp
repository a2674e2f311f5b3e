// Reflection of interfaces in a plane, and inversion of surfaces: coordinates move once, orientation
// is repaired so that regions stay on the same geometric side and the result stays consistent.
#include <cmath>
#include <vector>

#include "intfc_tri_surgery_support.h"

namespace {

// Mirrors points, curves and surfaces in a plane and inverts surfaces, then checks positions,
// orientation and component numbers. A mirror image turns the sense of a curve or triangle round,
// so the code under test must reverse it again, and the tests look for that second step in point
// order, side marks and normals. Most expected positions come from x - 2 ((x - p) . n) n with a
// unit normal n. Tests that change a whole interface mostly end with a consistency check, which
// ties the separate expectations together.
class ReflectTest : public IntfcTest {};

// Each vector must hold dim entries, as the test reads that many from it.
struct PointCase {
  int dim;
  std::vector<double> x, plane_point, normal, expected;
};

TEST_F(ReflectTest, PointsMoveToTheirMirrorImages) {
  const double r = std::sqrt(0.5);
  const PointCase cases[] = {
      {2, {3, 1}, {1, 0}, {1, 0}, {-1, 1}},
      {2, {2, 0}, {0, 0}, {r, r}, {0, -2}},
      {3, {1, 2, 3}, {0, 0, 1}, {0, 0, 1}, {1, 2, -1}},
      {1, {5}, {2}, {-1}, {-1}},
  };
  for (const auto& tc : cases) {
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(tc.dim);
    double c[3] = {0, 0, 0};
    for (int i = 0; i < tc.dim; ++i) c[i] = tc.x[(size_t)i];
    POINT* p = Point(c);
    std::vector<double> pp = tc.plane_point, n = tc.normal;
    reflect_point(p, pp.data(), n.data(), intfc);
    for (int i = 0; i < tc.dim; ++i) EXPECT_NEAR(Coords(p)[i], tc.expected[(size_t)i], 1e-12) << tc.dim;
    // A reflection is its own inverse, so a second one must restore the start. In the second case
    // (2, 0) has the distance 2r along (r, r), and subtracting 2 * 2r * r = 2 from each coordinate
    // gives (0, -2).
    reflect_point(p, pp.data(), n.data(), intfc);
    for (int i = 0; i < tc.dim; ++i) EXPECT_NEAR(Coords(p)[i], tc.x[(size_t)i], 1e-12) << tc.dim;
  }
}

TEST_F(ReflectTest, ClosedCurveKeepsItsRegionsOnTheirSides) {
  INTERFACE* intfc = make_interface(2);
  CURVE* c = unit_square();
  double area = area_of_closed_curve(c);
  // The plane x = 2 maps x to 4 - x. Mirroring alone would run the square clockwise; the reversed
  // order keeps it counter-clockwise, so the components need no exchange.
  double p[2] = {2, 0}, n[2] = {1, 0};
  reflect_interface(intfc, p, n);
  EXPECT_EQ(negative_component(c->hs), 1);
  EXPECT_EQ(positive_component(c->hs), 2);
  EXPECT_NEAR(area_of_closed_curve(c), area, 1e-12);
  // The node moved once: it is now (4, 0); the curve runs (4,0) (4,1) (3,1) (3,0).
  const double expected[] = {4, 0, 4, 1, 3, 1, 3, 0, 4, 0};
  std::vector<double> xy(10);
  ArrayOfCurvePoints(c, xy.data());
  for (size_t i = 0; i < xy.size(); ++i) EXPECT_NEAR(xy[i], expected[i], 1e-12) << i;
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(ReflectTest, TriangleKeepsItsBondMarkOnTheMovedSide) {
  make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Disc d = make_disc(s);
  TRI* t = d.fan.tris[0];
  ASSERT_EQ(Boundary_tri(t), 2u);
  BOND_TRI* bt = Bond_tri_on_side(t, 1);
  double p[3] = {0, 0, 0}, n[3] = {1, 0, 0};
  // This call precedes reflect_surface when it is used directly; the tests that go through
  // reflect_interface make no such call themselves.
  next_point(s->interface, NULL, NULL, NULL);
  EXPECT_EQ(reflect_surface(s, p, n), YES);
  // The mark moves from bit 1 to bit 2, as happens when the first two vertices trade places: the
  // old side 1 then lies between the new vertices 2 and 0. The bond link must move with it.
  EXPECT_EQ(Boundary_tri(t), 4u);
  EXPECT_EQ(Bond_tri_on_side(t, 2), bt);
  TRI_NORMAL_STORE* ts = (TRI_NORMAL_STORE*)t;
  // A mirrored triangle keeps facing +z once its vertex order is turned over.
  EXPECT_GT(ts->tri_nor[2], 0.0);
  EXPECT_NEAR(ts->tri_nor[0], 0.0, 1e-12);
}

TEST_F(ReflectTest, SurfacesWithCurvesStayConsistent) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* disc = make_surface(1, 2, NULL, NULL);
  Disc d = make_disc(disc);
  SURFACE* oct = make_surface(3, 4, NULL, NULL);
  Octahedron o = make_octahedron(oct);
  // The plane z = 0.5 maps z to 1 - z. Points shared by several triangles or by a bond must move
  // just once, since a second move would put them back where they began.
  double p[3] = {0, 0, 0.5}, n[3] = {0, 0, 1};
  reflect_interface(intfc, p, n);
  EXPECT_NEAR(Coords(o.pts[4])[2], 0.0, 1e-12);        // +z, moved once
  EXPECT_NEAR(Coords(o.pts[5])[2], 2.0, 1e-12);        // -z
  EXPECT_NEAR(Coords(d.fan.centre)[2], 1.0, 1e-12);    // the disc's centre
  EXPECT_NEAR(Coords(d.fan.outer[1])[2], 1.0, 1e-12);  // a curve point of the disc
  EXPECT_EQ(size_of_pointers(disc->neg_curves), 1);
  EXPECT_EQ(size_of_pointers(disc->pos_curves), 0);
  for (TRI* t : o.tris) {
    double centroid[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) centroid[i] += Coords(Point_of_tri(t)[k])[i] / 3.0;
    centroid[2] -= 1.0;  // the octahedron's centre is now (0, 0, 1)
    const double* nor = ((TRI_NORMAL_STORE*)t)->tri_nor;
    EXPECT_GT(nor[0] * centroid[0] + nor[1] * centroid[1] + nor[2] * centroid[2], 0.0);
  }
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(ReflectTest, OneDimensionalRegionsAreRenumbered) {
  struct Case {
    const char* name;
    COMPONENT exterior;
    double normal;
    COMPONENT below, middle, above;  ///< components after reflection, from left to right
  };
  // The points at 1 and 2 land at -1 and -2, so the regions 1, 2, 3 appear in reverse order. The
  // middle one becomes 4, above the numbers in use, and the direction of the normal decides which
  // outer region is renumbered.
  const Case cases[] = {
      {"outer region below renumbered", 0, 1.0, 2, 4, 1},
      {"outer region below is the exterior", 3, 1.0, 3, 4, 1},
      {"normal to the left renumbers the region above", 0, -1.0, 3, 4, 2},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(1);
    exterior_component(intfc) = tc.exterior;
    double x1[1] = {1}, x2[1] = {2};
    make_point(x1, 1, 2);
    make_point(x2, 2, 3);
    double p[1] = {0}, n[1] = {tc.normal};
    reflect_interface(intfc, p, n);
    ASSERT_EQ(size_of_pointers(intfc->points), 2);
    POINT* left = intfc->points[0];
    POINT* right = intfc->points[1];
    EXPECT_EQ(Coords(left)[0], -2.0);
    EXPECT_EQ(Coords(right)[0], -1.0);
    EXPECT_EQ(negative_component(left->hs), tc.below);
    EXPECT_EQ(positive_component(left->hs), tc.middle);
    EXPECT_EQ(negative_component(right->hs), tc.middle);
    EXPECT_EQ(positive_component(right->hs), tc.above);
  }
}

TEST_F(ReflectTest, InvertedTriangleKeepsEachSideItsNeighbour) {
  make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Disc d = make_disc(s);
  TRI* t = d.fan.tris[1];
  POINT* v[3] = {Point_of_tri(t)[0], Point_of_tri(t)[1], Point_of_tri(t)[2]};
  POINTER nb[3] = {t->neighbor[0], t->neighbor[1], t->neighbor[2]};
  Boundary_tri(t) |= 8u;  // bits above the three side bits stay
  // Vertices 1 and 2 trade places. Side 0 then joins the points of the old side 2 and the reverse,
  // while side 1 still joins the same two points, so its neighbour and its mark stay.
  invert_tri(t);
  EXPECT_EQ(Point_of_tri(t)[0], v[0]);
  EXPECT_EQ(Point_of_tri(t)[1], v[2]);
  EXPECT_EQ(Point_of_tri(t)[2], v[1]);
  EXPECT_EQ(t->neighbor[0], nb[2]);
  EXPECT_EQ(t->neighbor[1], nb[1]);
  EXPECT_EQ(t->neighbor[2], nb[0]);
  EXPECT_EQ(Boundary_tri(t), 8u | 2u);
  EXPECT_LT(((TRI_NORMAL_STORE*)t)->tri_nor[2], 0.0);
}

TEST_F(ReflectTest, InvertedSurfaceStaysConsistentWithSwappedComponents) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* disc = make_surface(1, 2, NULL, NULL);
  Disc d = make_disc(disc);
  SURFACE* oct = make_surface(3, 4, NULL, NULL);
  Octahedron o = make_octahedron(oct);
  BOND* first = d.curve->first;
  i_invert_surface(disc);
  i_invert_surface(oct);
  EXPECT_EQ(negative_component(disc->hs), 2);
  EXPECT_EQ(positive_component(disc->hs), 1);
  EXPECT_EQ(d.curve->last, first);  // the curve was inverted
  EXPECT_EQ(size_of_pointers(disc->pos_curves), 1);
  // The octahedron is centred on the origin, so a vertex position serves as an outward direction
  // and a negative product means the normal now points inward.
  for (TRI* t : o.tris)
    EXPECT_LT(scalar_product(((TRI_NORMAL_STORE*)t)->tri_nor, Coords(Point_of_tri(t)[0]), 3), 0);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

}  // namespace
