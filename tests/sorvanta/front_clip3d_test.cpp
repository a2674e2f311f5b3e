// Clipping a triangulated interface at a grid plane: which tris a cut removes, the tolerance of the
// plane, surfaces left empty, and the curves and nodes trimmed after a cut.
#include <gmock/gmock.h>

#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

// Cuts beyond the upper plane x = 0 with unit spacings (tolerance 4e-5).
class Clip3dTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, 0);
    const double h[3] = {1, 1, 1};
    set_floating_point_tolerance1(h);
  }
  SURFACE* surface() { return make_surface(1, 2, NULL, NULL); }
  TRI* tri_on(SURFACE* s, POINT* a, POINT* b, POINT* c) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
  // A curve of one bond p -> q with its end points marked as curve points.
  CURVE* bond_curve(POINT* p, POINT* q) {
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(p), make_node(q));
    p->_flags |= 1u;
    q->_flags |= 1u;
    return c;
  }
  void cut() { open_null_sides1(intfc, L, U, 0, 1); }
  int surface_count() {
    int n = 0;
    for (SURFACE** s = intfc->surfaces; s && *s; ++s) ++n;
    return n;
  }
  int curve_count() {
    int n = 0;
    for (CURVE** c = intfc->curves; c && *c; ++c) ++n;
    return n;
  }
  int node_count() {
    int n = 0;
    for (NODE** p = intfc->nodes; p && *p; ++p) ++n;
    return n;
  }
  INTERFACE* intfc = nullptr;
  const double L[3] = {-10, -10, -10}, U[3] = {0, 10, 10};
};

TEST_F(Clip3dTest, ATriGoesOnlyWhenAllItsVerticesLieBeyondThePlaneByMoreThanTheTolerance) {
  struct Case {
    double x[3];  // x of the three vertices
    bool removed;
  } cases[] = {
      {{1, 2, 1.5}, true},   {{0, 2, 1.5}, false},  // a vertex on the plane is not beyond
      {{3e-5, 2, 2}, false}, {{5e-5, 2, 2}, true},  // within and just past the tolerance
      {{-1, 2, 2}, false},
  };
  for (const Case& c : cases) {
    SURFACE* s = surface();
    TRI* keep = tri_on(s, point3(-1, 0, 0), point3(-1, 1, 0), point3(-1, 0, 1));  // inside: the surface stays
    tri_on(s, point3(c.x[0], 0, 0), point3(c.x[1], 1, 0), point3(c.x[2], 0, 1));
    cut();
    EXPECT_EQ(s->num_tri, c.removed ? 1 : 2) << c.x[0];
    EXPECT_EQ(first_tri(s), keep);
    (void)delete_surface(s);
  }
  // A surface wholly beyond the plane is deleted, the others stay.
  SURFACE* gone = surface();
  tri_on(gone, point3(1, 0, 0), point3(1, 1, 0), point3(1, 0, 1));
  SURFACE* stays = surface();
  tri_on(stays, point3(-1, 0, 0), point3(1, 1, 0), point3(1, 0, 1));
  cut();
  ASSERT_EQ(surface_count(), 1);
  EXPECT_EQ(intfc->surfaces[0], stays);
}

// Two surfaces meet at a curve bond beyond the plane: a tri beyond the plane stays while the other
// tri on its bond reaches back across; once both are beyond both go, and the curve with its nodes
// goes with them when the curves are trimmed.
TEST_F(Clip3dTest, TrisHeldByABondAreCutTogetherAndTheirCurveIsTrimmed) {
  for (double reach : {-1.0, 2.0}) {
    POINT *p = point3(1, 0, 0), *q = point3(1, 1, 0);
    CURVE* c = bond_curve(p, q);
    SURFACE *s1 = surface(), *s2 = surface();
    TRI* a = tri_on(s1, p, q, point3(2, 0, 1));
    TRI* b = tri_on(s2, q, p, point3(reach, 0, -1));
    link_tri_to_bond(NULL, a, s1, c->first, c);
    link_tri_to_bond(NULL, b, s2, c->first, c);
    EXPECT_EQ(tri_bond_out_domain(a, L, U, 0, 1), reach > 0 ? YES : NO);
    cut();
    cut_out_curves_in_buffer(intfc);
    if (reach < 0) {
      EXPECT_EQ(surface_count(), 2);
      EXPECT_EQ(curve_count(), 1);
      EXPECT_EQ(node_count(), 2);
      (void)delete_surface(s1);
      (void)delete_surface(s2);
      (void)delete_curve(c);
      cut_out_curves_in_buffer(intfc);  // the nodes left without curves go
      EXPECT_EQ(node_count(), 0);
    } else {
      EXPECT_EQ(surface_count(), 0);
      EXPECT_EQ(curve_count(), 0);
      EXPECT_EQ(node_count(), 0);
    }
  }
}

TEST_F(Clip3dTest, RemovingATriClearsItsNeighbourAndItsBondLink) {
  SURFACE* s = surface();
  POINT *p = point3(1, 0, 0), *q = point3(1, 1, 0);
  CURVE* c = bond_curve(p, q);
  TRI* a = tri_on(s, p, q, point3(2, 0, 0));
  TRI* b = tri_on(s, q, point3(2, 1, 0), point3(2, 0, 0));
  link_neighbor_tris(a, b);
  link_tri_to_bond(NULL, a, s, c->first, c);
  remove_out_domain_tri(a, s);
  EXPECT_EQ(s->num_tri, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b->neighbor[k], nullptr);
  EXPECT_TRUE(Bond_tris(c->first) == NULL || Bond_tris(c->first)[0] == NULL);
}

// Only the tri-less run of a curve is cut off: a three-bond curve that lost the tris of its last
// bond is shortened there; a curve of a type above 9 keeps all its bonds.
TEST_F(Clip3dTest, CurvesLoseOnlyTheirTriLessBondsAndHighTypesKeepAll) {
  for (bool high : {false, true}) {
    POINT* pts[4] = {point3(0, 0, 0), point3(0, 1, 0), point3(0, 2, 0), point3(0, 3, 0)};
    CURVE* c = bond_curve(pts[0], pts[3]);
    insert_point_in_bond(pts[1], c->last, c);
    insert_point_in_bond(pts[2], c->last, c);
    if (high) curve_type(c) = 10;
    SURFACE* s = surface();
    BOND* b = c->first;
    for (int i = 0; i < 2; ++i, b = b->next)
      link_tri_to_bond(NULL, tri_on(s, pts[i], pts[i + 1], point3(-1, 0.5 + i, 0)), s, b, c);
    cut_out_curves_in_buffer(intfc);
    int bonds = 0;
    for (CURVE** cp = intfc->curves; cp && *cp; ++cp)
      for (BOND* bb = (*cp)->first; bb != NULL; bb = bb->next) ++bonds;
    EXPECT_EQ(curve_count(), 1) << high;
    EXPECT_EQ(bonds, high ? 3 : 2) << high;
    EXPECT_EQ(Coords(intfc->curves[0]->end->posn)[1], high ? 3.0 : 2.0) << high;
    for (CURVE** cp = intfc->curves; cp && *cp;) (void)delete_curve(*cp);
    (void)delete_surface(s);
    cut_out_curves_in_buffer(intfc);
  }
}

// A tri wholly beyond the plane with exactly one vertex P on a curve: the fan A, T, C around P ends in
// tris on the curve's two bonds; T goes only when an end tri of the fan lies beyond with its bond.
TEST_F(Clip3dTest, ATriWithOneCurveVertexGoesOnlyWithAnEndOfItsFan) {
  for (double xq : {-1.0, 3.0}) {
    POINT *q2 = point3(xq, 1, 0), *p = point3(1, 0, 0), *q = point3(xq, -1, 0);
    CURVE* c = bond_curve(q2, q);
    insert_point_in_bond(p, c->first, c);
    p->_flags |= 1u;
    POINT *r = point3(2, -1, 0), *sp = point3(2, 1, 0);
    SURFACE* s = surface();
    TRI* t = tri_on(s, p, r, sp);
    TRI* a = tri_on(s, p, q, r);
    TRI* cc = tri_on(s, p, sp, q2);
    link_neighbor_tris(a, t);
    link_neighbor_tris(t, cc);
    link_tri_to_bond(NULL, a, s, c->last, c);
    link_tri_to_bond(NULL, cc, s, c->first, c);
    cut();
    if (xq < 0) {
      EXPECT_EQ(s->num_tri, 3);
      EXPECT_EQ(first_tri(s), t);
      (void)delete_surface(s);
    } else {
      EXPECT_EQ(surface_count(), 0);
    }
    (void)delete_curve(c);
    cut_out_curves_in_buffer(intfc);
  }
}

}  // namespace
