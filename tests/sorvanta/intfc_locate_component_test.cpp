// Point location: components of random points against the even-odd test over random closed curves
// (near nodes and acute corners too), the block lists and their lazy rebuild, the topological grid,
// angular sectors at nodes, the node-consistency checks and one-dimensional location.
#include <random>
#include <string>

#include "intfc_locate_support.h"
#include "sorvanta_test_support.h"

namespace {

using Locate = IntfcTest;

// Checks component() against the even-odd test at random points of the box and next to every vertex;
// points closer to the curve than `skip` are left out, where rounding may decide either way.
void expect_components_match(INTERFACE* intfc, const std::vector<XY>& poly, std::mt19937& rng, double box) {
  std::uniform_real_distribution<double> u(-box, box), tiny(-1e-3, 1e-3);
  std::vector<XY> queries;
  // Besides 400 points over the box, four lie within 1e-3 of each vertex in x and in y, where two
  // bonds meet and the side is hardest to tell.
  for (int i = 0; i < 400; ++i) queries.push_back({u(rng), u(rng)});
  for (const XY& v : poly)
    for (int k = 0; k < 4; ++k) queries.push_back({v.first + tiny(rng), v.second + tiny(rng)});
  int checked = 0;
  for (const XY& q : queries) {
    if (polygon_distance(poly, true, q.first, q.second) < 1e-9) continue;
    double x[MAXD] = {q.first, q.second, 0};
    COMPONENT expected = inside_even_odd(poly, q.first, q.second) ? 1 : 2;
    // The curve must have been made with 1 inside and 2 outside. A failed ASSERT leaves this
    // helper but not the calling test.
    ASSERT_EQ(component(x, intfc), expected) << "at (" << q.first << ", " << q.second << ")";
    ASSERT_EQ(long_component(x, intfc), expected) << "at (" << q.first << ", " << q.second << ")";
    ++checked;
  }
  EXPECT_GT(checked, 400);
}

TEST_F(Locate, ComponentsAgreeWithEvenOddOverRandomClosedCurves) {
  // The fixed seed makes a failing trial repeatable. The curves grow from 10 to 87 points; even
  // trials use a fixed grid wider than the query box, odd ones a grid fitted to the curve.
  std::mt19937 rng(12);
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE(trial);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(2);
    std::vector<XY> poly = random_star(rng, 10 + 7 * trial, 0.1, -0.05, 1.0);
    polyline_curve(poly, true, 1, 2);
    if (trial % 2 == 0) {
      RECT_GRID gr = box_grid(-1.5, -1.5, 1.5, 1.5, 5 + 3 * trial, 4 + 2 * trial);
      set_topological_grid(intfc, &gr);
    } else {
      exterior_component(intfc) = 2;  // a fitted grid ends at the curve's box
    }
    expect_components_match(intfc, poly, rng, 1.4);
    EXPECT_EQ(intfc->modified, NO);
  }
}

TEST_F(Locate, ListsRebuildAfterTheInterfaceChanges) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(-2, -2, 2, 2, 8, 8);
  set_topological_grid(intfc, &gr);
  CURVE* c = unit_square();
  double centre[MAXD] = {0.5, 0.5, 0}, far[MAXD] = {1.5, 1.5, 0};
  // This first query builds the block lists. The insertion below marks the interface modified, and
  // the last query must rebuild them, since the lists made here would still answer 2 there.
  EXPECT_EQ(component(centre, intfc), 1);
  EXPECT_EQ(component(far, intfc), 2);
  double corner[2] = {1.8, 1.8};
  insert_point_in_bond(Point(corner), c->first->next, c);  // the square now reaches out to (1.8, 1.8)
  EXPECT_EQ(intfc->modified, YES);
  EXPECT_EQ(component(far, intfc), 1);
}

TEST_F(Locate, BlockListsHoldEveryBondOncePerBlockAndComponentsElsewhere) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  set_topological_grid(intfc, &gr);
  // A diagonal bond through the grid corners: each diagonal step also registers the corner block
  // (jx, iy) below its path.
  CURVE* c = polyline_curve({{0.5, 0.5}, {3.5, 3.5}}, false, 3, 4);
  ASSERT_EQ(make_bond_comp_lists(intfc), YES);
  INTERFACE_TABLE* T = intfc->table;
  // Rows are written from iy = 3 downwards, so the text looks like the grid with y upwards. Left
  // of the bond is 3, right of it 4. In row iy = 0 the bond's own block is followed by the extra
  // corner block, giving ON ON 4 4.
  const char* expected[4] = {"3 3 3 ON", "3 3 ON ON", "3 ON ON 4", "ON ON 4 4"};
  for (int iy = 3; iy >= 0; --iy) {
    std::string row;
    for (int ix = 0; ix < 4; ++ix) {
      if (!row.empty()) row += " ";
      row += (T->compon2d[iy][ix] == COMP_ON_FRONT) ? "ON" : std::to_string(T->compon2d[iy][ix]);
      if (T->compon2d[iy][ix] == COMP_ON_FRONT) {
        ASSERT_EQ(T->num_of_bonds[iy][ix], 1);
        EXPECT_EQ(T->bonds[iy][ix][0], c->first);
        EXPECT_EQ(T->curves[iy][ix][0], c);
      }
    }
    EXPECT_EQ(row, expected[3 - iy]) << "row " << iy;
  }
}

TEST_F(Locate, BondsOutsideTheGridAreClippedOrLeftOut) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(0, 0, 2, 2, 2, 2);
  set_topological_grid(intfc, &gr);
  polyline_curve({{-1, 0.5}, {3, 0.5}}, false, 3, 4);  // crosses the box
  polyline_curve({{-1, 5}, {-3, 7}}, false, 5, 6);     // misses it
  ASSERT_EQ(make_bond_comp_lists(intfc), YES);
  INTERFACE_TABLE* T = intfc->table;
  EXPECT_EQ(T->compon2d[0][0], COMP_ON_FRONT);
  EXPECT_EQ(T->compon2d[0][1], COMP_ON_FRONT);
  EXPECT_EQ(T->num_of_bonds[0][0] + T->num_of_bonds[0][1], 2);
  // The upper row lies left of the bond along y = 0.5 and so gets 3; the curve that misses the box
  // leaves neither its 5 nor its 6.
  EXPECT_EQ(T->compon2d[1][0], 3);
  EXPECT_EQ(T->compon2d[1][1], 3);
  double off[MAXD] = {9, 9, 0};
  exterior_component(intfc) = 7;
  EXPECT_EQ(component(off, intfc), 7);
}

TEST_F(Locate, PointNearANodeTakesTheComponentOfItsSector) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(-2, -2, 2, 2, 4, 4);
  set_topological_grid(intfc, &gr);
  // Three curves leave the origin at 0, 120 and 240 degrees; sectors between them are 1, 2 and 3.
  NODE* o = node_at(0, 0);
  double r = 1.5;
  struct {
    double angle;
    COMPONENT neg, pos;
  } legs[] = {{0.0, 1, 3}, {2.0943951, 2, 1}, {4.1887902, 3, 2}};
  // The negative side is the left one, seen from the origin outwards, so neighbouring legs agree:
  // the leg at 0 has 1 on its left and the leg at 120 degrees has 1 on its right. The probe at 6.2
  // is just short of a full turn and falls in sector 3.
  for (const auto& leg : legs)
    curve_through(o, node_at(r * std::cos(leg.angle), r * std::sin(leg.angle)), {}, leg.neg, leg.pos);
  struct {
    double angle;
    COMPONENT comp;
  } probes[] = {{1.0, 1}, {3.0, 2}, {5.0, 3}, {0.1, 1}, {6.2, 3}, {2.2, 2}};
  for (const auto& probe : probes) {
    double x[MAXD] = {0.05 * std::cos(probe.angle), 0.05 * std::sin(probe.angle), 0};
    EXPECT_EQ(component(x, intfc), probe.comp) << "angle " << probe.angle;
    EXPECT_EQ(long_component(x, intfc), probe.comp) << "angle " << probe.angle;
  }
}

TEST_F(Locate, AcuteCornerTakesItsSideFromTheTurn) {
  INTERFACE* intfc = make_interface(2);
  // A thin counter-clockwise wedge with its tip at (1, 0); beyond the tip the point is outside.
  std::vector<XY> wedge = {{0, 0}, {1, 0}, {0, 0.1}};
  polyline_curve(wedge, true, 1, 2);
  exterior_component(intfc) = 2;
  // The point beyond the tip is nearest to the vertex that two bonds share, and they disagree: it
  // is left of the bond along y = 0, as if inside, but right of the bond back to (0, 0.1). The
  // turn at the corner has to settle it.
  double beyond[MAXD] = {1.0 + 1e-3, 2e-4, 0}, inside[MAXD] = {0.9, 0.005, 0};
  EXPECT_EQ(component(beyond, intfc), 2);
  EXPECT_EQ(component(inside, intfc), 1);
  BOND* tip_bond = intfc->curves[0]->first;
  // convex_side is given no curve, so c_closest is set before the direct calls. With the same bond
  // and the same side passed in, the answer changes at the tip and stays at the other end.
  c_closest = intfc->curves[0];
  EXPECT_EQ(convex_side(tip_bond->end, tip_bond, NEGATIVE_SIDE), POSITIVE_SIDE);
  EXPECT_EQ(convex_side(tip_bond->start, tip_bond, NEGATIVE_SIDE), NEGATIVE_SIDE);  // an obtuse corner
}

TEST_F(Locate, FittedGridFollowsThePointsAndAnEmptyInterfaceHasInfiniteBounds) {
  INTERFACE* intfc = make_interface(2);
  set_topological_grid(intfc, NULL);
  RECT_GRID* gr = &topological_grid(intfc);
  EXPECT_EQ(gr->L[0], HUGE_VAL);
  EXPECT_EQ(gr->U[1], -HUGE_VAL);
  EXPECT_EQ(intfc->table->fixed_grid, NO);
  EXPECT_EQ(intfc->table->new_grid, YES);
  unit_square();
  make_bond_comp_lists(intfc);
  EXPECT_EQ(gr->L[0], 0.0);
  EXPECT_EQ(gr->U[1], 1.0);
  EXPECT_EQ(gr->gmax[0], 20);
  // A flat curve gets a grid of positive height instead of ending the run.
  reset_intfc_for_tests();
  intfc = make_interface(2);
  polyline_curve({{0, 1}, {2, 1}}, false, 1, 2);
  EXPECT_EQ(make_bond_comp_lists(intfc), YES);
  EXPECT_GT(topological_grid(intfc).h[1], 0.0);
  double above[MAXD] = {1, 1.2, 0};
  EXPECT_EQ(component(above, intfc), 1);
}

TEST_F(Locate, DispatchAndShowComp) {
  INTERFACE* i1 = make_interface(1);
  double x[MAXD] = {0, 0, 0};
  EXPECT_EQ(long_component(x, i1), COMP_NONE);
  EXPECT_EQ(component(x, i1), 1);  // no points yet
  INTERFACE* i2 = make_interface(2);
  EXPECT_EQ(component(x, i2), 1);  // no curves yet
  // The grid lines at 0.5 cut through the middle of the unit square, so each of the four central
  // blocks holds one corner and is ON, and component 1 shows nowhere in the print.
  RECT_GRID gr = box_grid(-1.5, -1.5, 2.5, 2.5, 4, 4);
  set_topological_grid(i2, &gr);
  unit_square();
  FILE* f = tmpfile();
  show_COMP(f, i2);
  std::string text = sorvanta_test::stream_contents(f);
  fclose(f);
  EXPECT_EQ(text,
            "\n\nCOMPONENTS by Grid Block for INTERFACE 1:\n"
            " 2  2  2  2 \n 2 ON ON  2 \n 2 ON ON  2 \n 2  2  2  2 \n\n\n");
}

TEST_F(Locate, NodeConsistencyExactAndUpToEquivalence) {
  INTERFACE* intfc = make_interface(2);
  NODE* o = node_at(0, 0);
  curve_through(o, node_at(1, 0), {}, 1, 2);
  curve_through(node_at(-1, 0), o, {}, 1, 5);  // below the line 5 where the other curve says 2
  // The two loose ends count too: a lone curve end has different components on its two sides.
  O_NODE* list = NULL;
  EXPECT_EQ(check_comps_at_nodes(intfc, &list), 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->node, o);
  EXPECT_EQ(list->prev, nullptr);
  EXPECT_EQ(comps_consistent_at_node(o), NO);
  // Making 2 and 5 equivalent settles the origin for comps_consistent_at_node, but
  // check_comps_at_nodes compares the numbers themselves and still reports 3. The loose ends
  // separate 1 from 2 or 1 from 5, which stay different.
  set_equivalent_comps(2, 5, intfc);
  EXPECT_EQ(check_comps_at_nodes(intfc, NULL), 3);
  EXPECT_EQ(comps_consistent_at_node(o), YES);
  EXPECT_EQ(comps_consistent_at_node(intfc->nodes[1]), NO);
  EXPECT_EQ(comps_consistent_at_node(node_at(5, 5)), YES);
  EXPECT_EQ(check_comps_at_nodes(make_interface(1), NULL), 0);
}

TEST_F(Locate, NearestInteriorComponent) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(-2, -2, 3, 3, 10, 10);
  set_topological_grid(intfc, &gr);
  unit_square();  // inside 1, outside 2
  exterior_component(intfc) = 2;
  double outside[MAXD] = {2.5, 0.5, 0}, inside[MAXD] = {0.5, 0.5, 0};
  // With NO the given 9 comes back. With YES a point inside gets its own component, and one
  // outside gets that of the nearest region other than the exterior 2.
  EXPECT_EQ(nearest_interior_comp(NO, 9, outside, intfc), 9);
  EXPECT_EQ(nearest_interior_comp(YES, 9, inside, intfc), 1);
  EXPECT_EQ(nearest_interior_comp(YES, 9, outside, intfc), 1);
}

// ---------------------------------------------------------------------------------------------
// One dimension

TEST_F(Locate, OneDimensionalZonesAndPoints) {
  INTERFACE* intfc = make_interface(1);
  RECT_GRID gr{};
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 0, 0};
  int gmax[MAXD] = {10, 0, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 1, remap_info(), &gr);
  set_topological_grid(intfc, &gr);
  double a[MAXD] = {2.5, 0, 0}, b[MAXD] = {2.7, 0, 0}, c[MAXD] = {6.5, 0, 0};
  // The points are made out of order, yet the zones follow x: 1 up to 2.5, 2 up to 2.7, 3 up to
  // 6.5, then 4. A query on a point itself takes the component on its left, so 2.5 gives 1.
  make_point(c, 3, 4);
  make_point(a, 1, 2);
  make_point(b, 2, 3);
  struct {
    double x;
    COMPONENT comp;
  } cases[] = {{0.5, 1}, {2.5, 1}, {2.6, 2}, {2.8, 3}, {4.5, 3}, {6.5, 3}, {6.6, 4}, {9.9, 4}};
  for (const auto& k : cases) {
    double x[MAXD] = {k.x, 0, 0};
    EXPECT_EQ(component(x, intfc), k.comp) << "x = " << k.x;
  }
  double off[MAXD] = {20, 0, 0};
  EXPECT_EQ(component(off, intfc), exterior_component(intfc));
  EXPECT_EQ(intfc->table->compon1d[2], COMP_ON_FRONT);
  EXPECT_EQ(intfc->table->num_of_points[2], 2);
  EXPECT_EQ(intfc->table->compon1d[5], 3);

  double q[MAXD] = {4.4, 0, 0}, ans[MAXD], t[MAXD];
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  // From 4.4 the distances are 1.7 to the point at 2.7 and 2.1 to the one at 6.5. Asking for
  // component 4 rules out 2.7, which separates 2 from 3, and leaves 6.5.
  ASSERT_EQ(nearest_interface_point(q, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(ans[0], 2.7);
  ASSERT_EQ(nearest_interface_point(q, 4, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(ans[0], 6.5);
  double near_a[MAXD] = {2.55, 0, 0};
  ASSERT_EQ(nearest_interface_point(near_a, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(ans[0], 2.5);
  // The first entry is the point at 2.5, although it was made second.
  EXPECT_EQ(hs, intfc->points[0]->hs);
}

TEST_F(Locate, OneDimensionalOrderRunsAndComponentRepair) {
  INTERFACE* intfc = make_interface(1);
  double xs[3] = {1, 2, 3};
  for (double x : xs) {
    double c[MAXD] = {x, 0, 0};
    make_point(c, 1, 2);
  }
  // Not a valid address; for points in order the call must replace it by null.
  CROSS* cross = (CROSS*)1;
  ASSERT_EQ(intersections(intfc, &cross, YES), YES);
  EXPECT_EQ(cross, nullptr);
  // The coordinates trade places while the array order stays. The one run reported covers the two
  // points 2 and 1, so npt is 2.
  std::swap(Coords(intfc->points[0])[0], Coords(intfc->points[1])[0]);  // stored order now 2, 1, 3
  ASSERT_EQ(intersections(intfc, &cross, YES), YES);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->next, nullptr);
  EXPECT_EQ(cross->npt, 2);

  // Right of a point stands 2 and left of the next one 1, so the zones contradict each other until
  // the reset makes 1 and 2 equivalent.
  EXPECT_EQ(consistent_components1d(intfc), NO);
  reset_intfc_components(intfc);
  EXPECT_EQ(consistent_components1d(intfc), YES);
  EXPECT_EQ(equivalent_comps(1, 2, intfc), YES);
}

}  // namespace
