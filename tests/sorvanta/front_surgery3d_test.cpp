// Three-dimensional surgery with states: bond-triangle links share their state blocks along a
// closed curve, and points inserted in a triangle or on its side reproduce a linear state field.
#include <cmath>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

class FrontSurgery3dTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, kState16);
    interpolate_intfc_states(intfc) = YES;
    s = make_surface(1, 2, NULL, NULL);
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

// The linear fields of the test: left (1 + 2x + 3y, 4 - x + 5y), right (-2 + x, 7y - 3x).
void surgery3d_fill_linear(POINT* p) {
  double x = Coords(p)[0], y = Coords(p)[1];
  fill_point_states(p, 1 + 2 * x + 3 * y, 4 - x + 5 * y, -2 + x, 7 * y - 3 * x);
}

void surgery3d_expect_linear(POINT* p) {
  double x = Coords(p)[0], y = Coords(p)[1];
  EXPECT_NEAR(values(left_state(p))[0], 1 + 2 * x + 3 * y, 1e-13);
  EXPECT_NEAR(values(left_state(p))[1], 4 - x + 5 * y, 1e-13);
  EXPECT_NEAR(values(right_state(p))[0], -2 + x, 1e-13);
  EXPECT_NEAR(values(right_state(p))[1], 7 * y - 3 * x, 1e-13);
}

TEST_F(FrontSurgery3dTest, LinksOfAClosedCurveShareTheirStatesAtTheNode) {
  Disc d = make_disc(s);
  CURVE* c = d.curve;
  BOND_TRI* first = Bond_tris(c->first)[0];
  BOND_TRI* last = Bond_tris(c->last)[0];
  ASSERT_NE(left_start_btri_state(first), nullptr);
  EXPECT_EQ(left_start_btri_state(first), left_end_btri_state(last));
  EXPECT_EQ(right_start_btri_state(first), right_end_btri_state(last));
  EXPECT_EQ(left_end_btri_state(first), left_start_btri_state(Bond_tris(c->first->next)[0]));
  EXPECT_NE(left_start_btri_state(first), right_start_btri_state(first));
}

TEST_F(FrontSurgery3dTest, InsertionInATriangleReproducesALinearField) {
  POINT *a = point3(0, 0, 0), *b = point3(1, 0, 0), *c = point3(0.2, 0.9, 0);
  for (POINT* v : {a, b, c}) surgery3d_fill_linear(v);
  TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  POINT* p = point3(0.3, 0.25, 0);
  ASSERT_EQ(insert_point_in_tri(p, t, s), YES);
  surgery3d_expect_linear(p);
}

TEST_F(FrontSurgery3dTest, InsertionOnATriangleSideReproducesALinearField) {
  for (double f : {0.1, 0.5, 0.8}) {
    POINT *a = point3(0, 0, 0), *b = point3(1, 0.5, 0), *c = point3(0.2, 0.9, 0);
    for (POINT* v : {a, b, c}) surgery3d_fill_linear(v);
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    POINT* p = point3(f * 1, f * 0.5, 0);  // on the side from a to b, nearer a for small f
    insert_point_in_tri_side(p, 0, t, s);
    surgery3d_expect_linear(p);
  }
}

TEST_F(FrontSurgery3dTest, ReversingABondExchangesItsLinksStates) {
  Disc d = make_disc(s);
  BOND* b = d.curve->first;
  BOND_TRI* bt = Bond_tris(b)[0];
  Locstate ls = left_start_btri_state(bt), re = right_end_btri_state(bt);
  reverse_bond(b);
  EXPECT_EQ(right_end_btri_state(bt), ls);
  EXPECT_EQ(left_start_btri_state(bt), re);
}

// A tent: the disc on s and, over the same closed curve, a fan on o that rises to (0, 0, 1), the
// curve running against o's tris. The states on each side of each surface tell its side (s: 1 left,
// 2 right; o: 3 and 4) and the point they are at. Inverting s exchanges the sides of its states, at
// its points off the curve and at both ends of its links; o's links keep their sides, and the curve,
// now running along o's tris, turns for o.
TEST_F(FrontSurgery3dTest, InvertingASurfaceTurnsItsStatesAndTheCurveItShares) {
  Disc d = make_disc(s);
  CURVE* c = d.curve;
  SURFACE* o = make_surface(1, 2, NULL, NULL);
  POINT* top = point3(0, 0, 1);
  std::vector<TRI*> roof;
  for (int i = 0; i < 4; ++i) {
    roof.push_back(make_tri(top, d.fan.outer[(i + 1) % 4], d.fan.outer[i], NULL, NULL, NULL, 0));
    insert_tri_at_tail_of_list(roof.back(), o);
  }
  BOND* b = c->first;
  for (int i = 0; i < 4; ++i, b = b->next) {
    link_neighbor_tris(roof[i], roof[(i + 1) % 4]);
    link_tri_to_bond(NULL, roof[i], o, b, c);
  }
  auto id = [](POINT* p) { return Coords(p)[0] + 10 * Coords(p)[1] + 100 * Coords(p)[2]; };
  fill_point_states(d.fan.centre, 1, 0, 2, 0);
  fill_point_states(top, 3, 0, 4, 0);
  for (b = c->first; b != NULL; b = b->next)
    for (BOND_TRI** bt = Bond_tris(b); *bt != NULL; ++bt) {
      const double l = (*bt)->surface == s ? 1 : 3;
      fill_state(left_start_btri_state(*bt), {l, id(b->start)});
      fill_state(right_start_btri_state(*bt), {l + 1, id(b->start)});
      fill_state(left_end_btri_state(*bt), {l, id(b->end)});
      fill_state(right_end_btri_state(*bt), {l + 1, id(b->end)});
    }
  ASSERT_EQ(f_consistent_interface(intfc), YES);

  invert_surface(s);
  EXPECT_EQ(negative_component(s->hs), 2);
  EXPECT_EQ(positive_component(s->hs), 1);
  EXPECT_STATE_VALUES(left_state(d.fan.centre), 2, 0);
  EXPECT_STATE_VALUES(right_state(d.fan.centre), 1, 0);
  EXPECT_STATE_VALUES(left_state(top), 3, 0);
  for (b = c->first; b != NULL; b = b->next)
    for (BOND_TRI** bt = Bond_tris(b); *bt != NULL; ++bt) {
      const double l = (*bt)->surface == s ? 2 : 3, r = (*bt)->surface == s ? 1 : 4;
      EXPECT_STATE_VALUES(left_start_btri_state(*bt), l, id(b->start));
      EXPECT_STATE_VALUES(right_start_btri_state(*bt), r, id(b->start));
      EXPECT_STATE_VALUES(left_end_btri_state(*bt), l, id(b->end));
      EXPECT_STATE_VALUES(right_end_btri_state(*bt), r, id(b->end));
      EXPECT_EQ((*bt)->orient, POSITIVE_ORIENTATION);
    }
  EXPECT_TRUE(pointer_is_in_array(c, o->pos_curves));
  EXPECT_FALSE(pointer_is_in_array(c, o->neg_curves));
  EXPECT_TRUE(pointer_is_in_array(c, s->pos_curves));
  EXPECT_EQ(f_consistent_interface(intfc), YES);
}

TEST_F(FrontSurgery3dTest, JoiningCurvesOfDifferentBoundaryTypesStops) {
  double x0[3] = {0, 0, 0}, x1[3] = {1, 0, 0}, x2[3] = {2, 0, 0};
  NODE* mid = make_node(Point(x1));
  CURVE* c1 = make_curve(0, 0, make_node(Point(x0)), mid);
  CURVE* c2 = make_curve(0, 0, mid, make_node(Point(x2)));
  curve_type(c1) = FIXED_HSBDRY;
  curve_type(c2) = SUBDOMAIN_HSBDRY;
  EXPECT_FATAL(join_curves(c1, c2, 0, 0, NULL),
               "ERROR in f_user_3d_join_curves\\(\\), attempt to join curves of different hsbdry_types");
}

TEST_F(FrontSurgery3dTest, BoxFacesGiveSurfacesTheirTypes) {
  intfc->rect_bdry_type[1][1] = DIRICHLET_BOUNDARY;
  intfc->rect_bdry_type[0][0] = NEUMANN_BOUNDARY;
  f_user_install_faces(s, 3);
  EXPECT_EQ(wave_type(s->hs), DIRICHLET_BOUNDARY);
  EXPECT_EQ(bstate_index(s->hs), 3);
  f_user_install_faces(s, 0);
  EXPECT_EQ(wave_type(s->hs), NEUMANN_BOUNDARY);
}

}  // namespace
