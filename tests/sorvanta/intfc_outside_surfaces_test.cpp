// Surfaces outside the domain: the box test, the whole-interface test and the removal of surfaces
// beyond the virtual domain of the topological grid.
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

// A three-dimensional interface whose topological grid covers the unit cube with 4 cells a side.
class OutsideSurfaceTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    RECT_GRID gr = cube_grid(4);
    set_topological_grid(intfc, &gr);
  }
  // A one-tri surface with the given components.
  SURFACE* tri_surface(POINT* a, POINT* b, POINT* c, COMPONENT neg = 2, COMPONENT pos = 3) {
    SURFACE* s = make_surface(neg, pos, NULL, NULL);
    insert_tri_at_tail_of_list(make_tri(a, b, c, NULL, NULL, NULL, 0), s);
    return s;
  }
  bool has_surface(SURFACE* s) const {
    for (SURFACE** p = intfc->surfaces; p != NULL && *p != NULL; ++p)
      if (*p == s) return true;
    return false;
  }
  // Two one-tri surfaces sharing the bond p0 -> p1 of a new curve.
  struct Pair {
    SURFACE* a;
    SURFACE* b;
    CURVE* c;
  };
  Pair pair_at_curve(POINT* p0, POINT* p1, POINT* qa, POINT* qb) {
    Pair r;
    r.a = tri_surface(p0, p1, qa);
    r.b = tri_surface(p1, p0, qb, 3, 4);
    r.c = make_curve(COMP_NONE, COMP_NONE, make_node(p0), make_node(p1));
    link_tri_to_bond(NULL, first_tri(r.a), r.a, r.c->first, r.c);
    link_tri_to_bond(NULL, first_tri(r.b), r.b, r.c->first, r.c);
    return r;
  }
  INTERFACE* intfc = nullptr;
};

TEST_F(OutsideSurfaceTest, TriOutsideBoxNeedsAllVerticesBeyondOneFace) {
  double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  double* box[2] = {lo, hi};
  struct Case {
    double v[3][3];
    int outside;
  };
  const Case cases[] = {
      {{{0, 0.2, 0.2}, {0, 0.5, 0.2}, {0, 0.2, 0.5}}, NO},       // on the lower x face
      {{{-1, -5, 9}, {-0.1, 7, -3}, {-2, 0.5, 0.5}}, YES},       // all x below, others anywhere
      {{{-1, 0.5, 0.5}, {0.5, 0.5, 0.5}, {-2, 0.5, 0.5}}, NO},   // one vertex inside
      {{{0.5, 0.5, 1.1}, {0.2, 0.1, 1.5}, {0.9, 0.9, 2}}, YES},  // beyond the upper z face
      {{{-1, 0.5, 0.5}, {2, 0.5, 0.5}, {0.5, 2, 0.5}}, NO},      // straddles the box
  };
  for (const Case& c : cases) {
    TRI* t = make_tri(point3(c.v[0][0], c.v[0][1], c.v[0][2]), point3(c.v[1][0], c.v[1][1], c.v[1][2]),
                      point3(c.v[2][0], c.v[2][1], c.v[2][2]), NULL, NULL, NULL, 0);
    EXPECT_EQ(is_tri_outside_box(t, box), c.outside) << c.v[0][0] << " " << c.v[2][2];
  }
}

TEST_F(OutsideSurfaceTest, OutsideSurfacesTestScansEveryTri) {
  RECT_GRID* gr = &topological_grid(intfc);
  EXPECT_EQ(is_outside_surfaces(intfc, gr), YES);
  make_surface(2, 3, NULL, NULL);  // no tris
  EXPECT_EQ(is_outside_surfaces(intfc, gr), YES);
  double far[3] = {5, 5, 5};
  make_sphere(make_surface(2, 3, NULL, NULL), 0.5, 1, far);
  EXPECT_EQ(is_outside_surfaces(intfc, gr), YES);
  // Within 1e-6 of the spacing below the lower x face still reaches in.
  double x = -0.4e-6 * gr->h[0];
  tri_surface(point3(x, 0.2, 0.2), point3(x - 1, 0.5, 0.2), point3(x, 0.2, 0.5));
  EXPECT_EQ(is_outside_surfaces(intfc, gr), NO);
}

TEST_F(OutsideSurfaceTest, GridBuiltInterfaceTestsTheCentroidOnly) {
  // Bounding box reaches into the domain, centroid at x = -1/3 does not.
  SURFACE* s = tri_surface(point3(0, 0.5, 0.5), point3(-0.5, 0.6, 0.5), point3(-0.5, 0.5, 0.6));
  struct Case {
    int grid_built;
    bool kept;
  };
  for (const Case& c : {Case{NO, true}, Case{YES, false}}) {
    intfc->reconstructed_on_grid = c.grid_built;
    EXPECT_EQ(is_outside_surfaces(intfc, &topological_grid(intfc)), c.kept ? NO : YES);
  }
  intfc->reconstructed_on_grid = YES;
  delete_outside_surface(intfc);
  EXPECT_FALSE(has_surface(s));
}

TEST_F(OutsideSurfaceTest, DeletesOutsideSurfacesAndKeepsGroupsAtCurves) {
  double far[3] = {5, 5, 5}, mid[3] = {0.5, 0.5, 0.5};
  SURFACE* inside = make_surface(1, 3, NULL, NULL);
  make_sphere(inside, 0.25, 1, mid);
  SURFACE* closed_out = make_surface(2, 3, NULL, NULL);
  make_sphere(closed_out, 0.5, 1, far);
  SURFACE* empty = make_surface(2, 3, NULL, NULL);
  // A curve at x = 2: one surface reaches back into the box, the other lies wholly outside.
  Pair kept =
      pair_at_curve(point3(2, 0.5, 0.5), point3(2, 0.6, 0.5), point3(0.5, 0.5, 0.5), point3(3, 0.5, 0.5));
  // A curve at x = 4 with both surfaces outside: the pair goes with its curve and nodes.
  Pair gone =
      pair_at_curve(point3(4, 0.5, 0.5), point3(4, 0.6, 0.5), point3(3, 0.5, 0.5), point3(5, 0.5, 0.5));
  NODE* gone_node = gone.c->start;
  for (SURFACE** s = intfc->surfaces; *s != NULL; ++s) (*s)->wall_flag = 7;

  delete_outside_surface(intfc);

  EXPECT_TRUE(has_surface(inside));
  EXPECT_TRUE(has_surface(kept.a));
  EXPECT_TRUE(has_surface(kept.b));
  EXPECT_FALSE(has_surface(closed_out));
  EXPECT_FALSE(has_surface(empty));
  EXPECT_FALSE(has_surface(gone.a));
  EXPECT_FALSE(has_surface(gone.b));
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 3);
  EXPECT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(intfc->curves[0], kept.c);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  for (NODE** n = intfc->nodes; *n != NULL; ++n) EXPECT_NE(*n, gone_node);
  // Wall flags recomputed from the components: 2|3 is a fluid surface, 1|3 and 3|4 are walls.
  EXPECT_EQ(inside->wall_flag, 1);
  EXPECT_EQ(kept.a->wall_flag, 0);
  EXPECT_EQ(kept.b->wall_flag, 1);
}

TEST_F(OutsideSurfaceTest, SurfaceKeptAtAnEarlierCurveKeepsLaterGroups) {
  // Surface b meets the curve at x = 2 with a (reaching in), then the curve at x = 4 with c; both
  // are outside, but b was kept first, so c stays too.
  Pair first =
      pair_at_curve(point3(2, 0.5, 0.5), point3(2, 0.6, 0.5), point3(0.5, 0.5, 0.5), point3(3, 0.5, 0.5));
  POINT* q = Point_of_tri(first_tri(first.b))[2];
  POINT* r = point3(3, 0.7, 0.5);
  SURFACE* c = tri_surface(point3(4, 0.9, 0.9), r, q);
  insert_tri_at_tail_of_list(make_tri(q, r, point3(3.5, 0.1, 0.1), NULL, NULL, NULL, 0), first.b);
  CURVE* cv = make_curve(COMP_NONE, COMP_NONE, make_node(q), make_node(r));
  link_tri_to_bond(NULL, last_tri(first.b), first.b, cv->first, cv);
  link_tri_to_bond(NULL, first_tri(c), c, cv->first, cv);
  delete_outside_surface(intfc);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 3);
  EXPECT_TRUE(has_surface(c));
}

}  // namespace
