// Subdomain boundary curves along the open edges of surfaces: chains of null tri sides become curves
// linked to their tris, with the links' states taken from neighbouring curves or from the points.
#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

class SubdomainCurvesTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, kState16);
    interpolate_intfc_states(intfc) = YES;
    s = make_surface(2, 3, NULL, NULL);
  }
  // Every tri side of s has a neighbour: a tri or a link to a bond.
  bool no_null_side() const {
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k)
        if (t->neighbor[k] == NULL) return false;
    return true;
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

int num_bonds(CURVE* c) {
  int n = 0;
  for (BOND* b = c->first; b != NULL; b = b->next) ++n;
  return n;
}

TEST_F(SubdomainCurvesTest, SurfaceWithoutNullSidesGetsNoCurve) {
  make_sphere(s, 1.0, 1);
  install_subdomain_bdry_curves(intfc);
  EXPECT_EQ(intfc->curves, nullptr);
  EXPECT_EQ(intfc->nodes, nullptr);
  EXPECT_EQ(interpolate_intfc_states(intfc), YES);
}

TEST_F(SubdomainCurvesTest, ClosedChainBecomesOneClosedCurveWithPointStates) {
  Fan f = make_fan(s, 5, true);
  for (size_t i = 0; i < f.outer.size(); ++i) fill_point_states(f.outer[i], i, 10 + i, 20 + i, 30 + i);
  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  CURVE* c = intfc->curves[0];
  EXPECT_EQ(curve_type(c), SUBDOMAIN_HSBDRY);
  EXPECT_EQ(c->start, c->end);
  ASSERT_EQ(size_of_pointers(intfc->nodes), 1);
  // The node sits where the first null side found starts: outer point 0.
  EXPECT_EQ(c->start->posn, f.outer[0]);
  EXPECT_EQ(num_bonds(c), 5);
  EXPECT_TRUE(pointer_is_in_array(c, s->pos_curves));
  EXPECT_TRUE(pointer_is_in_array(s, c->pos_surfaces));
  EXPECT_TRUE(no_null_side());
  EXPECT_EQ(i_consistent_interface(intfc), YES);
  int i = 0;
  for (BOND* b = c->first; b != NULL; b = b->next, ++i) {
    EXPECT_EQ(b->start, f.outer[i]);
    BOND_TRI* bt = Bond_tris(b)[0];
    EXPECT_EQ(bt->tri, f.tris[i]);
    EXPECT_EQ(bt->orient, POSITIVE_ORIENTATION);
    EXPECT_DOUBLE_EQ(values(left_start_btri_state(bt))[0], i);
    EXPECT_DOUBLE_EQ(values(right_start_btri_state(bt))[1], 30 + i);
    EXPECT_DOUBLE_EQ(values(left_end_btri_state(bt))[1], 10 + (i + 1) % 5);
  }
}

TEST_F(SubdomainCurvesTest, ChainBetweenCurvesJoinsTheirNodesAndTakesTheirStates) {
  // An open fan whose first side (centre -> outer 0) lies on an existing curve: the rest of its
  // border runs from outer 0 round to the centre.
  Fan f = make_fan(s, 4, false);
  CURVE* wall = make_curve(COMP_NONE, COMP_NONE, make_node(f.centre), make_node(f.outer[0]));
  BOND_TRI* wbt = link_tri_to_bond(NULL, f.tris[0], s, wall->first, wall);
  fill_state(left_start_btri_state(wbt), {7, 8});
  fill_state(right_start_btri_state(wbt), {9, 10});
  fill_state(left_end_btri_state(wbt), {11, 12});
  fill_state(right_end_btri_state(wbt), {13, 14});
  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 2);
  CURVE* c = intfc->curves[1];
  EXPECT_EQ(curve_type(c), SUBDOMAIN_HSBDRY);
  EXPECT_EQ(num_bonds(c), 5);
  EXPECT_EQ(c->start, wall->end);
  EXPECT_EQ(c->end, wall->start);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  EXPECT_TRUE(no_null_side());
  EXPECT_EQ(i_consistent_interface(intfc), YES);
  // At outer 0 the wall ends: the first link's start states are the wall's end states; at the
  // centre the wall starts: the last link's end states are its start states.
  BOND_TRI* first = Bond_tris(c->first)[0];
  BOND_TRI* last = Bond_tris(c->last)[0];
  EXPECT_DOUBLE_EQ(values(left_start_btri_state(first))[0], 11);
  EXPECT_DOUBLE_EQ(values(right_start_btri_state(first))[1], 14);
  EXPECT_DOUBLE_EQ(values(left_end_btri_state(last))[0], 7);
  EXPECT_DOUBLE_EQ(values(right_end_btri_state(last))[1], 10);
}

TEST_F(SubdomainCurvesTest, NodeCurvesWithoutALinkOnTheSurfaceStopTheRun) {
  Fan f = make_fan(s, 4, false);
  // A curve leaving outer 1 that is linked only to another surface.
  SURFACE* other = make_surface(3, 4, NULL, NULL);
  TRI* t = make_tri(f.outer[1], point3(0, 1, 1), point3(1, 1, 1), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, other);
  CURVE* side = make_curve(COMP_NONE, COMP_NONE, make_node(f.outer[1]), make_node(Point_of_tri(t)[1]));
  link_tri_to_bond(NULL, t, other, side->first, side);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(f.outer[1]), make_node(f.outer[2]));
  BOND_TRI* bt = link_tri_to_bond(NULL, f.tris[1], s, c->first, c);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        copy_tri_state_to_btri(bt, c->first, POSITIVE_ORIENTATION, intfc);
      },
      testing::ExitedWithCode(255), "ERROR copy_tri_state_to_btri, no suitable btri found.");
  // No other curve meets its end node: the point's own states.
  fill_point_states(f.outer[2], 1, 2, 3, 4);
  copy_tri_state_to_btri(bt, c->first, NEGATIVE_ORIENTATION, intfc);
  EXPECT_DOUBLE_EQ(values(left_end_btri_state(bt))[1], 2);
  EXPECT_DOUBLE_EQ(values(right_end_btri_state(bt))[0], 3);
}

TEST_F(SubdomainCurvesTest, LongChainsStopTheRun) {
  struct Case {
    int tris;
    const char* message;
  };
  const Case cases[] = {{3000, "ERROR install_subdomain_bdry_curves too many subdomain tris."},
                        {8000, "ERROR find_ending_null_sidetoo many points on the null loop."}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          make_fan(s, c.tris, false);
          install_subdomain_bdry_curves(intfc);
        },
        testing::ExitedWithCode(255), c.message);
  }
  // Just under both limits: 2997 tris leave a border of 2999 sides.
  make_fan(s, 2997, false);
  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(num_bonds(intfc->curves[0]), 2999);
}

TEST_F(SubdomainCurvesTest, StrippingGivesTheStatesBackAndEmptiesTheSidesForTheNextInstallation) {
  // A closed fan whose border becomes a subdomain curve, beside a curve of another type that stays.
  Fan f = make_fan(s, 5, true);
  for (size_t i = 0; i < f.outer.size(); ++i) fill_point_states(f.outer[i], i, 10 + i, 20 + i, 30 + i);
  SURFACE* other = make_surface(3, 4, NULL, NULL);
  Fan g = make_fan(other, 3, false);
  CURVE* wall = make_curve(COMP_NONE, COMP_NONE, make_node(g.centre), make_node(g.outer[0]));
  link_tri_to_bond(NULL, g.tris[0], other, wall->first, wall);
  curve_type(wall) = NEUMANN_HSBDRY;
  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 3);  // the wall, the fan's loop and the other's border
  // The links' states now differ from the points': stripping must bring them back.
  CURVE* loop = NULL;
  for (CURVE** c = intfc->curves; *c != NULL; ++c)
    if (pointer_is_in_array(s, (*c)->pos_surfaces)) loop = *c;
  ASSERT_NE(loop, nullptr);
  for (BOND* b = loop->first; b != NULL; b = b->next) {
    BOND_TRI* bt = Bond_tris(b)[0];
    fill_state(left_start_btri_state(bt), {100 + Coords(b->start)[0], 0});
    fill_state(right_start_btri_state(bt), {0, 200 + Coords(b->start)[0]});
    fill_state(left_end_btri_state(bt), {100 + Coords(b->end)[0], 0});
    fill_state(right_end_btri_state(bt), {0, 200 + Coords(b->end)[0]});
  }
  for (POINT* p : f.outer) fill_point_states(p, -1, -1, -1, -1);

  strip_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(intfc->curves[0], wall);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);  // the wall's own
  EXPECT_EQ(s->pos_curves, nullptr);
  ASSERT_EQ(size_of_pointers(other->pos_curves), 1);
  for (size_t i = 0; i < f.tris.size(); ++i) {
    TRI* t = f.tris[i];
    EXPECT_EQ(t->neighbor[1], nullptr) << i;  // the border side, outer i -> outer i + 1
    EXPECT_EQ(is_side_bdry(t, 1), 0) << i;
    EXPECT_FALSE(Boundary_point(f.outer[i])) << i;
    EXPECT_DOUBLE_EQ(values(left_state(f.outer[i]))[0], 100 + Coords(f.outer[i])[0]) << i;
    EXPECT_DOUBLE_EQ(values(right_state(f.outer[i]))[1], 200 + Coords(f.outer[i])[0]) << i;
  }
  EXPECT_EQ(Bond_tri_on_side(g.tris[0], 0)->curve, wall);  // the wall keeps its link

  // The same chains are found again.
  install_subdomain_bdry_curves(intfc);
  EXPECT_EQ(size_of_pointers(intfc->curves), 3);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

}  // namespace
