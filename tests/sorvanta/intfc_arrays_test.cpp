// Flat-array views of interfaces: point coordinates, surfaces, triangles with a shared vertex table,
// interior point counts and the bonds around a bond.
#include <vector>

#include "intfc_surface_3d_support.h"

namespace {

class ArraysTest : public IntfcTest {};

TEST_F(ArraysTest, ClosedCurvePointsEndWhereTheyStart) {
  make_interface(2);
  CURVE* c = unit_square();
  // The start node of the closed square is stored again at the end, so four corners give five
  // points and ten doubles.
  std::vector<double> xy(2 * (size_t)c->num_points);
  ArrayOfCurvePoints(c, xy.data());
  const double expected[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  ASSERT_EQ(xy.size(), 10u);
  for (size_t i = 0; i < xy.size(); ++i) EXPECT_EQ(xy[i], expected[i]) << i;
}

TEST_F(ArraysTest, InterfacePointsFollowThePointWalk) {
  INTERFACE* intfc = make_interface(2);
  curve_through(node_at(0, 0), node_at(2, 0), {{1, 0.5}});
  // Sized from num_points, so the comparison below also fails if the walk visits a different
  // number of points.
  std::vector<double> xy(2 * (size_t)intfc->num_points);
  ArrayOfIntfcPoints(intfc, xy.data());
  std::vector<double> walked;
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  // The call with NULL arguments restarts the walk, so the loop begins at the first point.
  next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) walked.insert(walked.end(), Coords(p), Coords(p) + 2);
  EXPECT_EQ(xy, walked);
}

TEST_F(ArraysTest, TriangleTablesShareVertices) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  SURFACE* s2 = make_surface(1, 2, NULL, NULL);
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  POINT* c = point3(0, 1, 0);
  POINT* d = point3(1, 1, 0);
  TRI* t0 = make_tri(a, b, c, NULL, NULL, NULL, 0);
  TRI* t1 = make_tri(c, b, d, NULL, NULL, NULL, 0);
  // d also belongs to t1 on the other surface, which makes it a vertex shared across surfaces.
  TRI* t2 = make_tri(d, point3(2, 1, 0), point3(2, 2, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t0, s1);
  insert_tri_at_tail_of_list(t1, s1);
  insert_tri_at_tail_of_list(t2, s2);

  // s1 has two triangles but only four distinct vertices, since b and c lie on both.
  std::vector<double> coords(3 * 4);
  std::vector<int> idx(3 * 2);
  ArrayOfSurfTris(s1, coords.data(), idx.data());
  EXPECT_EQ(idx, (std::vector<int>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(coords, (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}));

  // Over both surfaces there are six distinct vertices: a to d, then the two new ones of t2. d
  // keeps index 3, so t2 reads 3, 4, 5.
  std::vector<double> all(3 * 6);
  std::vector<int> all_idx(3 * 3);
  ArrayOfIntfcTris(intfc, all.data(), all_idx.data());
  EXPECT_EQ(all_idx, (std::vector<int>{0, 1, 2, 2, 1, 3, 3, 4, 5}));
  // Entry 15 is 3 * 5, the x coordinate of vertex 5, the point (2, 2, 0).
  EXPECT_EQ(all[15], 2.0);

  std::vector<TRI*> tris(3);
  ArrayOfIntfcTris_SV(intfc, tris.data());
  EXPECT_EQ(tris, (std::vector<TRI*>{t0, t1, t2}));
  ArrayOfSurfTris_SV(s2, tris.data());
  EXPECT_EQ(tris[0], t2);
  std::vector<SURFACE*> surfs(2);
  ArrayOfSurfaces(intfc, surfs.data());
  EXPECT_EQ(surfs, (std::vector<SURFACE*>{s1, s2}));

  reset_surface_points(s1);
  for (POINT* p : {a, b, c, d}) EXPECT_EQ(p->indx, 0);
}

TEST_F(ArraysTest, InteriorPointsSkipBoundaryCurves) {
  INTERFACE* intfc = make_interface(2);
  CURVE* wall = curve_through(node_at(0, 0), node_at(1, 0), {});
  set_is_bdry(wall);
  EXPECT_EQ(NumOfInteriorPoints(intfc), 0);
  curve_through(node_at(0, 1), node_at(1, 1), {{0.5, 1.5}});
  // Two end nodes and one inner point make three; the two points of the wall stay out.
  EXPECT_EQ(NumOfInteriorPoints(intfc), 3);
  EXPECT_EQ(NumOfInteriorPoints(make_interface(2)), 0);
}

struct NeighborCase {
  const char* name;
  bool closed;
  int nbonds;
  int which;  ///< position of the bond along the curve
  int k;
  // The bond itself comes first, then those before it, nearest first, then those after it. An open
  // curve cuts the list short at its ends, and a closed one wraps round but lists no bond twice.
  std::vector<int> expected;  ///< positions of the answer
};

TEST_F(ArraysTest, BondAndNeighborsWalksBothWays) {
  const NeighborCase cases[] = {
      {"second bond of an open curve", false, 5, 1, 2, {1, 0, 2, 3}},
      {"first bond of a closed curve", true, 4, 0, 1, {0, 3, 1}},
      {"closed curve shorter than 2k + 1", true, 4, 2, 3, {2, 1, 0, 3}},
      {"k = 0", false, 3, 1, 0, {1}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    reset_intfc_for_tests();
    make_interface(2);
    NODE* start = node_at(0, 0);
    NODE* end = tc.closed ? start : node_at(tc.nbonds, 0);
    std::vector<std::pair<double, double>> interior;
    // n - 1 inner points give n bonds. On a closed curve they are lifted to y = 1.5 and 1 in turn,
    // so the closing bond does not run back over the others.
    for (int i = 1; i < tc.nbonds; ++i) interior.push_back({(double)i, tc.closed ? 0.5 * (i % 2) + 1 : 0.0});
    CURVE* c = curve_through(start, end, interior);
    std::vector<BOND*> bonds;
    for (BOND* b = c->first; b != NULL; b = b->next) bonds.push_back(b);
    ASSERT_EQ((int)bonds.size(), tc.nbonds);
    // 2k + 1 is the most that can be returned; with k = 3 on four bonds only 4 of the 7 slots are
    // filled.
    std::vector<BOND*> out(2 * (size_t)tc.k + 1);
    int n = -1;
    BondAndNeighbors(bonds[(size_t)tc.which], c->hs, &n, out.data(), tc.k);
    ASSERT_EQ(n, (int)tc.expected.size());
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[(size_t)i], bonds[(size_t)tc.expected[(size_t)i]]) << i;
  }
}

}  // namespace
