// Subdomain boundary curves along the open edges of surfaces: chains of null tri sides become curves
// linked to their tris, with the links' states taken from neighbouring curves or from the points.
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "front_test_support.h"
#include "intfc_cube_grid.h"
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
  // An open fan whose first side (centre -> outer 0) lies on an existing curve, the wall: the rest of
  // its border runs from outer 0 round to the centre.
  CURVE* wall_on_open_fan() {
    Fan f = make_fan(s, 4, false);
    CURVE* wall = make_curve(COMP_NONE, COMP_NONE, make_node(f.centre), make_node(f.outer[0]));
    link_tri_to_bond(NULL, f.tris[0], s, wall->first, wall);
    return wall;
  }
  // The curve installed along the rest of that border: from the wall's end round to its start, on
  // the wall's nodes.
  CURVE* expect_chain_round_from_wall(CURVE* wall, int type) {
    EXPECT_EQ(size_of_pointers(intfc->curves), 2);
    CURVE* c = intfc->curves[1];
    EXPECT_EQ(curve_type(c), type);
    EXPECT_EQ(num_bonds(c), 5);
    EXPECT_EQ(c->start, wall->end);
    EXPECT_EQ(c->end, wall->start);
    EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
    EXPECT_TRUE(no_null_side());
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    return c;
  }
  static int num_bonds(CURVE* c) {
    int n = 0;
    for (BOND* b = c->first; b != NULL; b = b->next) ++n;
    return n;
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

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
  CURVE* wall = wall_on_open_fan();
  BOND_TRI* wbt = Bond_tris(wall->first)[0];
  fill_state(left_start_btri_state(wbt), {7, 8});
  fill_state(right_start_btri_state(wbt), {9, 10});
  fill_state(left_end_btri_state(wbt), {11, 12});
  fill_state(right_end_btri_state(wbt), {13, 14});
  install_subdomain_bdry_curves(intfc);
  CURVE* c = expect_chain_round_from_wall(wall, SUBDOMAIN_HSBDRY);
  ASSERT_NE(c, nullptr);
  // At outer 0 the wall ends: the first link's start states are the wall's end states; at the
  // centre the wall starts: the last link's end states are its start states.
  BOND_TRI* first = Bond_tris(c->first)[0];
  BOND_TRI* last = Bond_tris(c->last)[0];
  EXPECT_DOUBLE_EQ(values(left_start_btri_state(first))[0], 11);
  EXPECT_DOUBLE_EQ(values(right_start_btri_state(first))[1], 14);
  EXPECT_DOUBLE_EQ(values(left_end_btri_state(last))[0], 7);
  EXPECT_DOUBLE_EQ(values(right_end_btri_state(last))[1], 10);
}

// Two discs of one surface touching at P, each bordered by a closed chain of null sides that starts
// at P: two closed curves whose nodes at P merge into one.
TEST_F(SubdomainCurvesTest, TwoChainsMeetingAtAPointShareOneNode) {
  Fan f = make_fan(s, 4, true);
  POINT* P = f.outer[0];  // (1, 0, 0)
  POINT* c2 = point3(2, 0, 0);
  POINT* q[4] = {P, point3(2, -1, 0), point3(3, 0, 0), point3(2, 1, 0)};
  std::vector<TRI*> second;
  for (int i = 0; i < 4; ++i) {
    second.push_back(make_tri(c2, q[i], q[(i + 1) % 4], NULL, NULL, NULL, 0));
    insert_tri_at_tail_of_list(second.back(), s);
  }
  for (int i = 0; i < 4; ++i) link_neighbor_tris(second[i], second[(i + 1) % 4]);
  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 2);
  ASSERT_EQ(size_of_pointers(intfc->nodes), 1);
  NODE* n = intfc->nodes[0];
  EXPECT_EQ(n->posn, P);
  for (CURVE** c = intfc->curves; *c != NULL; ++c) {
    EXPECT_EQ((*c)->start, n);
    EXPECT_EQ((*c)->end, n);
    EXPECT_EQ(num_bonds(*c), 4);
  }
  EXPECT_TRUE(no_null_side());
  EXPECT_EQ(i_consistent_interface(intfc), YES);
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
    bool one_surface;  // install_hsbdry_on_surface
    const char* message;
  };
  const Case cases[] = {{3000, false, "ERROR install_subdomain_bdry_curves too many subdomain tris."},
                        {3000, true, "ERROR install_hsbdry_on_surface too many subdomain tris."},
                        {8000, false, "ERROR find_ending_null_sidetoo many points on the null loop."}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          make_fan(s, c.tris, false);
          if (c.one_surface)
            install_hsbdry_on_surface(s, MONO_COMP_HSBDRY);
          else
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

// ----- sheets cut by a region -------------------------------------------------------------------

// A square sheet [0,1]^2 in the plane z = 0 of n x n cells, each cut along its diagonal into two tris,
// every side shared by two tris linked.
ClosedSurface subcurves_sheet(SURFACE* s, int n) {
  std::vector<std::array<double, 3>> v;
  std::vector<std::array<int, 3>> f;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) v.push_back({(double)i / n, (double)j / n, 0.0});
  auto at = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      f.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      f.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return make_closed_surface(s, v, f);
}

// The kept region: outside the disc of radius r about (cx, cy) (r > 0), or x below -r (r < 0: the
// half plane x < |r|).
struct SubcurvesRegion {
  double cx, cy, r;
  double edge_distance(const double* x) const {
    return r > 0 ? std::fabs(std::hypot(x[0] - cx, x[1] - cy) - r) : std::fabs(x[0] + r);
  }
};

int subcurves_inside(POINTER params, double* x) {
  const SubcurvesRegion* g = static_cast<const SubcurvesRegion*>(params);
  if (g->r > 0) return std::hypot(x[0] - g->cx, x[1] - g->cy) >= g->r ? YES : NO;
  return x[0] < -g->r ? YES : NO;
}

std::vector<TRI*> subcurves_tris(SURFACE* s) {
  std::vector<TRI*> tris;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) tris.push_back(t);
  return tris;
}

// A hole cut out of the inside of a sheet: the 30 tris touching the 3 x 3 grid points within 0.2 of
// the centre go, leaving a ring of 14 null sides (two corners cut by diagonals) beside the sheet's
// own border.
TEST_F(SubdomainCurvesTest, HoleCutFromASheetBecomesOneClosedCurveOnTheStartOfItsFirstNullSide) {
  subcurves_sheet(s, 8);
  SubcurvesRegion hole{0.5, 0.5, 0.2};
  cut_surface(s, subcurves_inside, &hole, NO);
  EXPECT_EQ(s->num_tri, 128 - 30);
  const double centre[3] = {0.5, 0.5, 0};
  auto near_hole = [&](POINT* p) { return distance_between_positions(Coords(p), centre, 2) < 0.4; };
  POINT* first_start = NULL;  // start of the first null side of the hole, in tri-list order
  for (TRI* t : subcurves_tris(s))
    for (int k = 0; k < 3 && first_start == NULL; ++k)
      if (t->neighbor[k] == NULL && near_hole(Point_of_tri(t)[k]) && near_hole(Point_of_tri(t)[(k + 1) % 3]))
        first_start = Point_of_tri(t)[k];
  ASSERT_NE(first_start, nullptr);

  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 2);  // the hole and the sheet's border
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  CURVE* loop = near_hole(intfc->curves[0]->start->posn) ? intfc->curves[0] : intfc->curves[1];
  EXPECT_EQ(loop->start, loop->end);
  EXPECT_EQ(loop->start->posn, first_start);
  EXPECT_EQ(num_bonds(loop), 14);
  for (BOND* b = loop->first; b != NULL; b = b->next) {
    EXPECT_TRUE(near_hole(b->start));
    EXPECT_EQ(b->end, b->next != NULL ? b->next->start : loop->first->start);
  }
  EXPECT_TRUE(no_null_side());
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

// With insertion every side crossing the region's edge is split once, at a point within 2^-20 of
// the side's length from where it crosses: round a hole and across the sheet's open border.
TEST_F(SubdomainCurvesTest, CutWithInsertionSplitsEachCrossingSideAtTheRegionEdge) {
  struct Case {
    SubcurvesRegion region;
    int curves;
  } cases[] = {{{0.5, 0.5, 0.2}, 2}, {{0, 0, -0.53}, 1}};
  for (const Case& c : cases) {
    SURFACE* sheet = make_surface(2, 3, NULL, NULL);
    ClosedSurface cs = subcurves_sheet(sheet, 8);
    SubcurvesRegion g = c.region;
    std::set<std::pair<POINT*, POINT*>> crossing;
    for (TRI* t : cs.tris)
      for (int k = 0; k < 3; ++k) {
        POINT *a = Point_of_tri(t)[k], *b = Point_of_tri(t)[(k + 1) % 3];
        if (subcurves_inside(&g, Coords(a)) != subcurves_inside(&g, Coords(b)))
          crossing.insert({std::min(a, b), std::max(a, b)});
      }
    // States linear in the position: every placed point gets its position's states.
    for (POINT* p : cs.pts) fill_point_states(p, Coords(p)[0], Coords(p)[1], -Coords(p)[0], 1);
    const double longest = std::sqrt(2.0) / 8;
    cut_surface(sheet, subcurves_inside, &g, YES);
    std::set<POINT*> old(cs.pts.begin(), cs.pts.end()), placed;
    for (TRI* t : subcurves_tris(sheet))
      for (int k = 0; k < 3; ++k) {
        POINT* p = Point_of_tri(t)[k];
        EXPECT_EQ(subcurves_inside(&g, Coords(p)), YES);
        if (old.count(p) == 0) placed.insert(p);
      }
    EXPECT_EQ(placed.size(), crossing.size()) << g.r;
    for (POINT* p : placed) {
      EXPECT_LE(g.edge_distance(Coords(p)), longest * std::ldexp(1.0, -20)) << g.r;
      EXPECT_NEAR(values(left_state(p))[1], Coords(p)[1], 1e-12) << g.r;
      EXPECT_NEAR(values(right_state(p))[0], -Coords(p)[0], 1e-12) << g.r;
    }
    install_subdomain_bdry_curves(intfc);
    EXPECT_EQ(size_of_pointers(sheet->pos_curves), c.curves) << g.r;
    EXPECT_EQ(i_consistent_interface(intfc), YES) << g.r;
    strip_subdomain_bdry_curves(intfc);
    (void)delete_surface(sheet);
  }
}

// A disc bounded by a closed curve, cut by the half plane x < 0.3 with insertion: the two curve bonds
// crossing the edge are split there, the curve keeps only the part with tris, and the new edge
// becomes a curve joining its two ends.
TEST_F(SubdomainCurvesTest, CutAcrossABoundingCurveSplitsItsBondsAndTheNewEdgeJoinsItsEnds) {
  make_disc(s);
  SubcurvesRegion g{0, 0, -0.3};
  cut_surface(s, subcurves_inside, &g, YES);
  cut_out_curves_in_buffer(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  CURVE* kept = intfc->curves[0];
  EXPECT_EQ(num_bonds(kept), 4);  // p -> outer 1 -> outer 2 -> outer 3 -> q
  for (NODE* n : {kept->start, kept->end}) EXPECT_LE(g.edge_distance(Coords(n->posn)), std::ldexp(2.0, -20));
  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 2);
  CURVE* edge = intfc->curves[1];
  EXPECT_EQ(edge->start, kept->end);
  EXPECT_EQ(edge->end, kept->start);
  EXPECT_EQ(num_bonds(edge), 2);  // q -> the point placed on the spoke -> p
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  EXPECT_TRUE(no_null_side());
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

int subcurves_below(POINTER params, double* x) {
  return x[2] < *static_cast<double*>(params) ? YES : NO;
}

// A level sphere cut below a plane with insertion, as the initial interface is: the one open edge
// becomes one closed curve of the given type lying on the plane.
TEST_F(SubdomainCurvesTest, LevelSphereCutBelowAPlaneGetsOneEdgeCurveOnThePlane) {
  (void)delete_surface(s);  // the level sphere is the only surface
  RECT_GRID grid = cube_grid(16);
  Sphere sp{{0.5, 0.5, 0.5}, 0.3};
  SURFACE* ls = NULL;
  ASSERT_EQ(make_level_surface(&grid, intfc, 1, 2, sphere_func, &sp, &ls), YES);
  double longest = 0;
  for (TRI* t : subcurves_tris(ls))
    for (int k = 0; k < 3; ++k)
      longest = std::max(longest, distance_between_positions(Coords(Point_of_tri(t)[k]),
                                                             Coords(Point_of_tri(t)[(k + 1) % 3]), 3));
  double plane = 0.55;
  cut_surface(ls, subcurves_below, &plane, YES);
  install_hsbdry_on_surface(ls, MONO_COMP_HSBDRY);
  ASSERT_EQ(size_of_pointers(ls->pos_curves), 1);
  CURVE* edge = ls->pos_curves[0];
  EXPECT_EQ(curve_type(edge), MONO_COMP_HSBDRY);
  EXPECT_EQ(edge->start, edge->end);
  EXPECT_GT(num_bonds(edge), 8);
  for (BOND* b = edge->first; b != NULL; b = b->next)
    EXPECT_LE(std::fabs(Coords(b->start)[2] - plane), std::ldexp(longest, -20));
  for (TRI* t : subcurves_tris(ls))
    for (int k = 0; k < 3; ++k) EXPECT_LT(Coords(Point_of_tri(t)[k])[2], plane);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

// The chains installed after a strip are the ones stripped, and their links carry the states the
// strip gave back to the points.
TEST_F(SubdomainCurvesTest, StripThenInstallGivesTheSameChainsAndStates) {
  ClosedSurface cs = subcurves_sheet(s, 6);
  SubcurvesRegion hole{0.5, 0.5, 0.2};
  cut_surface(s, subcurves_inside, &hole, NO);
  for (POINT* p : cs.pts) fill_point_states(p, Coords(p)[0], Coords(p)[1], -1, -2);
  install_subdomain_bdry_curves(intfc);
  // New link states: a function of the point, so a link's end and the next link's start agree.
  auto value = [](POINT* p, double side) { return side * 100 + 10 * Coords(p)[0] + Coords(p)[1]; };
  std::vector<std::vector<POINT*>> chains;
  for (CURVE** c = intfc->curves; *c != NULL; ++c) {
    chains.emplace_back();
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      chains.back().push_back(b->start);
      BOND_TRI* bt = Bond_tris(b)[0];
      fill_state(left_start_btri_state(bt), {value(b->start, 1), 0});
      fill_state(right_start_btri_state(bt), {value(b->start, 2), 0});
      fill_state(left_end_btri_state(bt), {value(b->end, 1), 0});
      fill_state(right_end_btri_state(bt), {value(b->end, 2), 0});
    }
  }
  ASSERT_EQ(chains.size(), 2u);

  strip_subdomain_bdry_curves(intfc);
  EXPECT_EQ(intfc->curves, nullptr);
  EXPECT_EQ(intfc->nodes, nullptr);
  install_subdomain_bdry_curves(intfc);
  ASSERT_EQ(size_of_pointers(intfc->curves), 2);
  for (size_t i = 0; i < chains.size(); ++i) {
    CURVE* c = intfc->curves[i];
    std::vector<POINT*> chain;
    for (BOND* b = c->first; b != NULL; b = b->next) {
      chain.push_back(b->start);
      BOND_TRI* bt = Bond_tris(b)[0];
      EXPECT_DOUBLE_EQ(values(left_start_btri_state(bt))[0], value(b->start, 1));
      EXPECT_DOUBLE_EQ(values(right_end_btri_state(bt))[0], value(b->end, 2));
    }
    EXPECT_EQ(chain, chains[i]) << i;
  }
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

std::string subcurves_captured(void (*install)(INTERFACE*), INTERFACE* intfc) {
  testing::internal::CaptureStdout();
  install(intfc);
  return testing::internal::GetCapturedStdout();
}

// The further forms lay the same curves: bond i of the loop on fan tri i, states from the points.
TEST_F(SubdomainCurvesTest, FurtherFormsLayTheSameClosedCurve) {
  struct Case {
    void (*install)(INTERFACE*);
    const char* printed;
  } cases[] = {{install_subdomain_bdry_curves_org, "#prt st\n"},
               {install_subdomain_bdry_curves_prev, "#nd  "}};
  for (const Case& c : cases) {
    SURFACE* disc = make_surface(2, 3, NULL, NULL);
    Fan f = make_fan(disc, 5, true);
    for (size_t i = 0; i < f.outer.size(); ++i) fill_point_states(f.outer[i], i, 0, 0, 30 + i);
    std::string out = subcurves_captured(c.install, intfc);
    EXPECT_NE(out.find(c.printed), std::string::npos) << c.printed;
    ASSERT_EQ(size_of_pointers(intfc->curves), 1);
    CURVE* loop = intfc->curves[0];
    EXPECT_EQ(curve_type(loop), SUBDOMAIN_HSBDRY);
    EXPECT_EQ(loop->start, loop->end);
    EXPECT_EQ(size_of_pointers(intfc->nodes), 1);
    EXPECT_EQ(num_bonds(loop), 5);
    for (BOND* b = loop->first; b != NULL; b = b->next) {
      ASSERT_EQ(size_of_pointers(Bond_tris(b)), 1);
      BOND_TRI* bt = Bond_tris(b)[0];
      size_t i = std::find(f.outer.begin(), f.outer.end(), b->start) - f.outer.begin();
      ASSERT_LT(i, f.outer.size());
      EXPECT_EQ(bt->tri, f.tris[i]);
      EXPECT_DOUBLE_EQ(values(left_start_btri_state(bt))[0], i);
      EXPECT_DOUBLE_EQ(values(right_end_btri_state(bt))[1], 30 + (i + 1) % 5);
    }
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    strip_subdomain_bdry_curves(intfc);
    (void)delete_surface(disc);
  }
}

// Every installer lays the chain from the wall's end round to its start on the wall's nodes. The
// one-surface installer gives its type, leaves the other surfaces and the interpolation switch alone;
// the earlier form prints every node at its end.
TEST_F(SubdomainCurvesTest, EveryInstallerJoinsTheChainToTheNodesOfTheCurveItMeets) {
  struct Case {
    const char* name;
    void (*install)(SURFACE*);
    int type;
    const char* printed;
  } cases[] = {
      {"one surface", [](SURFACE* s) { install_hsbdry_on_surface(s, MONO_COMP_HSBDRY); }, MONO_COMP_HSBDRY,
       ""},
      {"first form", [](SURFACE* s) { install_subdomain_bdry_curves_org(s->interface); }, SUBDOMAIN_HSBDRY,
       "#prt st\n"},
      {"earlier form", [](SURFACE* s) { install_subdomain_bdry_curves_prev(s->interface); }, SUBDOMAIN_HSBDRY,
       "#nd  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh interface for each installer
    CURVE* wall = wall_on_open_fan();
    SURFACE* other = NULL;
    if (c.type == MONO_COMP_HSBDRY) {
      other = make_surface(3, 4, NULL, NULL);
      make_fan(other, 3, false);
    }
    interpolate_intfc_states(intfc) = NO;
    testing::internal::CaptureStdout();
    c.install(s);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(interpolate_intfc_states(intfc), NO);
    if (other != NULL) {
      EXPECT_EQ(other->pos_curves, nullptr);
      (void)delete_surface(other);
    }
    expect_chain_round_from_wall(wall, c.type);
    EXPECT_NE(out.find(c.printed), std::string::npos);
    if (std::string(c.printed) == "#nd  ") {
      int lines = 0;
      for (size_t at = out.find("#nd  "); at != std::string::npos; at = out.find("#nd  ", at + 1)) ++lines;
      EXPECT_EQ(lines, 2);
    }
  }
}

TEST_F(SubdomainCurvesTest, PointSearchPrintsTheTrisOfTheWatchedPoint) {
  TRI* t = make_tri(point3(0.025, 0.050025, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  TRI* u = make_tri(point3(2, 0, 0), point3(3, 0, 0), point3(2, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(u, s);
  testing::internal::CaptureStdout();
  search_the_point(intfc);
  std::string out = testing::internal::GetCapturedStdout();
  size_t at = out.find("The point found on tri:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.find("The point found on tri:", at + 1), std::string::npos);
}

}  // namespace
