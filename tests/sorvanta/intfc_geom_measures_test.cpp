// Bond and curve measures, rectangle sides of boundary curves, the short-curve test, membership
// tests and point recounts; grid-segment and face numbering and the grid-crossing lists.
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <limits>

#include "intfc_test_support.h"

namespace {

using Measures = IntfcTest;

// Builds a grid over the square from (0, 0) to (1, 1) with the same number of cells along x and y,
// so the spacing is 1 / cells: 0.25 for 4 cells and 0.1 for 10. The tolerances expected further
// down scale with this spacing.
RECT_GRID unit_grid(int cells) {
  double L[2] = {0, 0}, U[2] = {1, 1};
  int gmax[2] = {cells, cells};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, nullptr, nullptr, gmax, 2, &Remap, &gr);
  return gr;
}

// The area carries a sign: a counter-clockwise curve is positive, and this square, which goes up
// first and returns along the bottom, comes out at -1.
TEST_F(Measures, AreasOfClosedCurves) {
  make_interface(2);
  EXPECT_DOUBLE_EQ(area_of_closed_curve(unit_square()), 1.0);
  NODE* n = node_at(0, 0);
  CURVE* clockwise = curve_through(n, n, {{0, 1}, {1, 1}, {1, 0}});
  EXPECT_DOUBLE_EQ(area_of_closed_curve(clockwise), -1.0);
  // A curve that leaves its node and comes straight back is closed but encloses nothing, so its
  // area is exactly 0.
  NODE* m = node_at(5, 5);
  EXPECT_EQ(area_of_closed_curve(curve_through(m, m, {{6, 5}})), 0.0);
  // A curve whose start and end nodes differ has no area. Minus infinity marks that case and
  // cannot be mistaken for the 0 of a closed but flat curve.
  EXPECT_EQ(area_of_closed_curve(curve_through(m, node_at(7, 7), {{6, 5}})),
            -std::numeric_limits<double>::infinity());
}

TEST_F(Measures, BondProductsAndLengths) {
  make_interface(2);
  // The two bonds are (3, 0) and (0, 4), legs of a 3-4-5 triangle. That makes the results exact:
  // end separation 5, scalar product 0 and curve length 3 + 4 = 7.
  CURVE* c = curve_through(node_at(0, 0), node_at(3, 4), {{3, 0}});
  BOND *b1 = c->first, *b2 = c->last;
  EXPECT_EQ(separation(c->start->posn, c->end->posn, 2), 5.0);
  // With dimension 0 no coordinate enters the sum, so the distance is 0 even though the points
  // differ.
  EXPECT_EQ(separation(c->start->posn, c->end->posn, 0), 0.0);
  EXPECT_EQ(scalar_product_on_bonds(b1, b2, 2), 0.0);
  double out[3] = {0, 0, 0};
  vector_product_on_bonds(b1, b2, 2, out);
  // In two dimensions the vector product has a single component, 3 * 4 - 0 * 0 = 12, and it is
  // stored in the first slot rather than the third.
  EXPECT_EQ(out[0], 12.0);
  // One dimension has no vector product. The preset 5 must survive the call, which shows that the
  // output is left untouched.
  out[0] = 5;
  vector_product_on_bonds(b1, b2, 1, out);
  EXPECT_EQ(out[0], 5.0);
  double h[2] = {0.5, 2};
  // Each component is divided by the spacing of its own axis before the length is taken: 3 / 0.5 =
  // 6 along x and 0 / 2 along y.
  EXPECT_DOUBLE_EQ(scaled_bond_length(b1, h, 2), 6.0);
  EXPECT_EQ(scaled_bond_length(b1, h, 0), 0.0);
  EXPECT_DOUBLE_EQ(curve_length(c), 7.0);
}

// A side is found from the axis along which the curve does not run and from the half of the grid
// it lies in. The first case runs along x at y = 0, so dir is 1 (y) and iside is 0 (lower).
TEST_F(Measures, RectangleSideOfBoundaryCurves) {
  make_interface(2);
  RECT_GRID gr = unit_grid(4);
  struct Case {
    double x0, y0, x1, y1;
    int side, dir, iside;
  } cases[] = {{0, 0, 1, 0, LOWER_BDRY, 1, 0},
               {1, 1, 0, 1, UPPER_BDRY, 1, 1},
               {0, 1, 0, 0, LEFT_BDRY, 0, 0},
               {1, 0, 1, 1, RIGHT_BDRY, 0, 1},
               {0, 0, 1, 1, RIGHT_BDRY, 0, 1}};  // ties take x; the mid-value 0.5 counts as upper
  for (const Case& c : cases) {
    CURVE* curve = curve_through(node_at(c.x0, c.y0), node_at(c.x1, c.y1), {});
    // The curve must be marked as boundary first; the unmarked curve further down lies on the same
    // edge and still gets NOT_A_BDRY.
    set_is_bdry(curve);
    int dir = -7, iside = -7;
    EXPECT_EQ(rect_bdry_side_for_curve(&dir, &iside, curve, &gr), c.side);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(iside, c.iside);
    dir = iside = -7;
    rect_bdry_side_for_hyper_surf(&dir, &iside, curve->hs, &gr);
    // The side constants are laid out as 2 * dir + iside, so the lower side is 2 * 1 + 0 and the
    // right side 2 * 0 + 1. The hypersurface variant is checked through this relation.
    EXPECT_EQ(2 * dir + iside, c.side);
  }
  CURVE* interior = curve_through(node_at(0, 0), node_at(1, 0), {});
  // The -7 values are markers: for a curve that is not a boundary both outputs must keep what the
  // caller put there.
  int dir = -7, iside = -7;
  EXPECT_EQ(rect_bdry_side_for_curve(&dir, &iside, interior, &gr), NOT_A_BDRY);
  EXPECT_EQ(dir, -7);
  EXPECT_EQ(iside, -7);
  // Null output pointers are accepted for such a curve, since nothing is written through them.
  EXPECT_EQ(rect_bdry_side_for_curve(nullptr, nullptr, curve_through(node_at(0, 0), node_at(1, 0), {}), &gr),
            NOT_A_BDRY);
}

// Curves with few points count as short without measuring. Otherwise each point has to lie
// strictly closer than factor * spacing to the end chosen by the orientation: the start for
// positive, the end for negative.
TEST_F(Measures, ShortCurves) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = unit_grid(10);  // tolerance factor * 0.1
  struct Case {
    double start_x;
    std::vector<std::pair<double, double>> interior;
    double end_x;
    int orient;
    double factor;
    int expected;
  } cases[] = {
      {0, {{0.5, 0}}, 1.0, POSITIVE_ORIENTATION, 1.0, YES},  // three points: short whatever its extent
      {0, {{0.01, 0}, {0.02, 0}}, 0.05, POSITIVE_ORIENTATION, 1.0, YES},  // all within 0.1 of the start
      {0, {{0.01, 0}, {0.02, 0}}, 0.1, POSITIVE_ORIENTATION, 1.0, NO},    // the end node lies 0.1 away
      {0, {{0.01, 0}, {0.02, 0}}, 0.05, NEGATIVE_ORIENTATION, 0.1, NO},   // 0.03 from the end exceeds 0.01
      {0.041, {{0.045, 0}, {0.049, 0}}, 0.05, NEGATIVE_ORIENTATION, 0.1, YES},  // within 0.01 of the end
      {0.04, {{0.045, 0}, {0.049, 0}}, 0.05, NEGATIVE_ORIENTATION, 0.1, NO},    // the start lies 0.01 away
  };
  for (const Case& c : cases) {
    CURVE* curve = curve_through(node_at(c.start_x, 0), node_at(c.end_x, 0), c.interior);
    EXPECT_EQ(is_short_curve(curve, c.orient, &gr, c.factor), c.expected) << c.end_x << " " << c.factor;
  }
  // The point count that makes a curve short is a setting of the interface. At 2, a three-point
  // curve goes on to the distance test, where its middle point at 0.5 is far beyond the tolerance
  // of 0.1.
  short_curve_num_points(intfc) = 2;
  CURVE* three = curve_through(node_at(0, 0), node_at(1, 0), {{0.5, 0}});
  EXPECT_EQ(is_short_curve(three, POSITIVE_ORIENTATION, &gr, 1.0), NO);
}

TEST_F(Measures, MembershipAndRecount) {
  INTERFACE* intfc = make_interface(2);
  CURVE* a = unit_square();
  CURVE* b = curve_through(node_at(2, 2), node_at(3, 3), {});
  EXPECT_EQ(curve_in_curve_list(b, intfc->curves), YES);
  EXPECT_EQ(curve_in_curve_list(b, nullptr), NO);
  EXPECT_EQ(is_c_on_intfc(a), YES);
  EXPECT_EQ(is_b_on_curve(a, a->last), YES);
  EXPECT_EQ(is_b_on_curve(a, b->first), NO);
  // A null curve contains no bond, so the answer is NO rather than a crash.
  EXPECT_EQ(is_b_on_curve(nullptr, b->first), NO);
  int list[3] = {4, 5, 6};
  EXPECT_EQ(integer_in_list(6, 3, list), YES);
  // The length argument bounds the search: 6 sits in the third slot and must not be found among
  // the first two.
  EXPECT_EQ(integer_in_list(6, 2, list), NO);
  POINTER ptrs[2] = {a, b};
  EXPECT_EQ(pointer_in_list(b, 2, ptrs), YES);
  EXPECT_EQ(pointer_in_list(intfc, 2, ptrs), NO);
  delete_curve(b);
  EXPECT_EQ(is_c_on_intfc(b), NO);
  // A deliberately wrong total shows that both functions recount from the curves instead of
  // adjusting the stored number. With b deleted, the interface total equals the square's own count
  // of 5.
  intfc->num_points = 99;
  reset_intfc_num_points(intfc);
  EXPECT_EQ(intfc->num_points, 5);
  intfc->num_points = 99;
  update_num_points(intfc);
  EXPECT_EQ(intfc->num_points, 5);
  EXPECT_EQ(a->num_points, 5);
}

TEST_F(Measures, DeletingThePointNextToANode) {
  make_interface(2);
  CURVE* one_bond = curve_through(node_at(0, 0), node_at(1, 0), {});
  // A single bond has no point between its nodes, so there is nothing to delete. The call refuses
  // from either end and leaves the curve with its two points.
  EXPECT_EQ(i_delete_point_adjacent_to_node(one_bond, POSITIVE_ORIENTATION), NO);
  EXPECT_EQ(i_delete_point_adjacent_to_node(one_bond, NEGATIVE_ORIENTATION), NO);
  EXPECT_EQ(one_bond->num_points, 2);
  // The points lie at x = 0, 1, 2, 3 and 4. Positive orientation removes the one at 1, next to the
  // start, and negative the one at 3, next to the end, so both remaining bonds meet at 2.
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {2, 0}, {3, 0}});
  EXPECT_EQ(i_delete_point_adjacent_to_node(c, POSITIVE_ORIENTATION), YES);
  EXPECT_EQ(Coords(c->first->end)[0], 2.0);
  EXPECT_EQ(i_delete_point_adjacent_to_node(c, NEGATIVE_ORIENTATION), YES);
  EXPECT_EQ(Coords(c->last->start)[0], 2.0);
  EXPECT_EQ(c->num_points, 3);
}

TEST_F(Measures, ComponentListGrowsByTen) {
  INTERFACE* intfc = make_interface(2);
  COMPONENT_LIST list = {0, 0, nullptr, nullptr, nullptr};
  // The list starts without an array. Ten entries fill the first allocation, and the eleventh
  // forces a second step of ten, giving room for 20 while the earlier entries keep their order.
  for (int comp = 0; comp < 11; ++comp) i_add_comp_to_list(comp, &list, intfc);
  EXPECT_EQ(list.max_num_comps, 20);
  EXPECT_EQ(list.num_comps, 11);
  for (int comp = 0; comp < 11; ++comp) EXPECT_EQ(list.comps[comp], comp);
  // Adding a component that is already listed changes nothing, so the entries stay unique.
  i_add_comp_to_list(3, &list, intfc);
  EXPECT_EQ(list.num_comps, 11);
  EXPECT_EQ(i_is_comp_in_list(10, &list), YES);
  EXPECT_EQ(i_is_comp_in_list(11, &list), NO);
}

// ---------------------------------------------------------------------------------------------
// Grid segments, faces and crossings

using GridCrossings = IntfcTest;

// A segment has one number whichever end it is named from. In 2D the numbers go row by row: with 2
// x 2 cells each row takes 5, first 2 east segments and then 3 north ones, so north of (2, 1) is 5
// + 2 + 2 = 9. A segment that would leave the grid gives INT_MIN.
TEST_F(GridCrossings, SegmentAndFaceNumbers) {
  int g2[2] = {2, 2};
  struct Case {
    int ix, iy, dir, index;
  } cases[] = {{0, 0, EAST, 0},        {1, 0, WEST, 0},       {0, 0, NORTH, 2},
               {0, 1, SOUTH, 2},       {2, 2, WEST, 11},      {2, 1, NORTH, 9},
               {2, 0, EAST, INT_MIN},  {0, 0, WEST, INT_MIN}, {0, 2, NORTH, INT_MIN},
               {1, 0, SOUTH, INT_MIN}, {3, 0, WEST, INT_MIN}, {0, -1, NORTH, INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(seg_index2d(c.ix, c.iy, c.dir, g2), c.index) << c.ix << c.iy << c.dir;
  EXPECT_DEATH(seg_index2d(0, 0, 3, g2), "ERROR in seg_index2d\\(\\), invalid direction 3");

  int g3[3] = {2, 3, 4};
  // In 3D the segments are grouped by axis instead: first all 40 along x, then 45 along y, then 48
  // along z. A y segment is therefore offset by nx and a z segment by nx + ny.
  const int nx = 2 * 4 * 5, ny = 3 * 3 * 5, nz = 3 * 4 * 4;
  EXPECT_EQ(seg_index3d(1, 2, 3, EAST, g3), 1 + 2 * (2 + 4 * 3));
  EXPECT_EQ(seg_index3d(2, 2, 3, WEST, g3), seg_index3d(1, 2, 3, EAST, g3));
  EXPECT_EQ(seg_index3d(0, 0, 0, NORTH, g3), nx);
  EXPECT_EQ(seg_index3d(2, 3, 4, SOUTH, g3), nx + 2 + 3 * (2 + 3 * 4));
  EXPECT_EQ(seg_index3d(2, 3, 4, LOWER, g3), nx + ny + nz - 1);
  EXPECT_DEATH(seg_index3d(0, 0, 0, 64, g3), "ERROR in seg_index3d\\(\\), invalid direction 64");
  // Faces are grouped by their normal in the same order, x, then y, then z. Going up from z index
  // 3 uses layer 3 and going down uses layer 2, so the two numbers, 91 and 85, differ by one layer
  // of 2 * 3 faces.
  const int nxf = 3 * 3 * 4, nyf = 2 * 4 * 4;
  EXPECT_EQ(face_index3d(0, 0, 0, EAST, g3), 0);
  EXPECT_EQ(face_index3d(1, 0, 0, WEST, g3), 0);
  EXPECT_EQ(face_index3d(0, 1, 0, SOUTH, g3), nxf);
  EXPECT_EQ(face_index3d(1, 2, 3, UPPER, g3), nxf + nyf + 1 + 2 * (2 + 3 * 3));
  EXPECT_EQ(face_index3d(1, 2, 3, LOWER, g3), nxf + nyf + 1 + 2 * (2 + 3 * 2));
  EXPECT_DEATH(face_index3d(0, 0, 0, 0, g3), "ERROR in face_index3d\\(\\), invalid direction 0");
}

TEST_F(GridCrossings, ListsAreSlicesOfOneStore) {
  INTERFACE* intfc = make_interface(2);
  INTERFACE_TABLE* T = intfc->table;
  // Lists are cut from the store in segment order: segment 1 takes entries 0 and 1, segment 3
  // starts at entry 2, and segments without crossings get a null list instead of an empty slice.
  int counts[4] = {0, 2, 0, 1};
  T->seg_crx_count = counts;
  init_seg_crx_lists(intfc, 3, 4);
  EXPECT_EQ(T->seg_crx_lists[0], nullptr);
  EXPECT_EQ(T->seg_crx_lists[1], T->seg_crx_lists_store);
  EXPECT_EQ(T->seg_crx_lists[2], nullptr);
  EXPECT_EQ(T->seg_crx_lists[3], T->seg_crx_lists_store + 2);
  // The loop reads 23 entries although the counts add up to 3, so the store has to hold at least
  // 20 spare ones, all preset to -1.
  for (int k = 0; k < 23; ++k) EXPECT_EQ(T->seg_crx_lists_store[k], -1);
  f_ree(T->seg_crx_lists, "seg_crx_lists");
  f_ree(T->seg_crx_lists_store, "seg_crx_lists_store");
  f_ree(T->crx_store, "crx_store");
  int faces[2] = {1, 0};
  T->curve_crx_count = faces;
  init_face_crx_lists(intfc, 1, 2);
  EXPECT_EQ(T->curve_crx_lists[0], T->curve_crx_lists_store);
  EXPECT_EQ(T->curve_crx_lists[1], nullptr);
  f_ree(T->curve_crx_lists, "curve_crx_lists");
  f_ree(T->curve_crx_lists_store, "curve_crx_lists_store");
  f_ree(T->curve_crx_store, "curve_crx_store");
  // The counts are local arrays and the lists have just been freed, so the table must let go of
  // both before the test returns.
  T->seg_crx_count = T->curve_crx_count = nullptr;
  T->seg_crx_lists = T->curve_crx_lists = nullptr;
}

TEST_F(GridCrossings, BothEndsOfASegmentSeeItsCrossings) {
  INTERFACE* intfc = make_interface(2);
  INTERFACE_TABLE* T = intfc->table;
  T->rect_grid = unit_grid(2);
  int counts[12] = {0};
  const int seg = seg_index2d(1, 1, NORTH, T->rect_grid.gmax);
  counts[seg] = 3;
  T->seg_crx_count = counts;
  init_seg_crx_lists(intfc, 3, 12);
  for (int k = 0; k < 3; ++k) {
    // The list holds crossing indices in descending order, which lets the test tell list order
    // from store order: the first crossing seen from the lower end is number 2.
    T->seg_crx_lists[seg][k] = 2 - k;
    T->crx_store[k].crx_num = k;
  }
  CRXING* up[101];
  CRXING* down[101];
  int lower[2] = {1, 1}, upper[2] = {1, 2}, corner[2] = {2, 2};
  ASSERT_EQ(GridSegCrossing(up, lower, NORTH, intfc), 3);
  ASSERT_EQ(GridSegCrossing(down, upper, SOUTH, intfc), 3);
  // Crossings are returned in the order met while walking in the given direction, so the view from
  // the upper end is the exact reverse.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(up[k], down[2 - k]);
  EXPECT_EQ(up[0]->crx_num, 2);
  // The result ends with a null pointer, so the 101 places hold at most 100 crossings. That is why
  // a count of 101 must abort below.
  EXPECT_EQ(up[3], nullptr);
  // East of the corner lies outside the grid, and east of (1, 1) is a segment with no crossings.
  // Both give 0.
  EXPECT_EQ(GridSegCrossing(up, corner, EAST, intfc), 0);
  EXPECT_EQ(GridSegCrossing(up, lower, EAST, intfc), 0);
  counts[seg] = 101;
  EXPECT_DEATH(GridSegCrossing(up, lower, NORTH, intfc),
               "ERROR: In crossings_in_direction2d\\(\\), nc = 101");
  f_ree(T->seg_crx_lists, "seg_crx_lists");
  f_ree(T->seg_crx_lists_store, "seg_crx_lists_store");
  f_ree(T->crx_store, "crx_store");
  T->seg_crx_count = nullptr;
  T->seg_crx_lists = nullptr;
  EXPECT_EQ(GridIntfcComp(intfc), nullptr);
}

TEST_F(GridCrossings, NamesAndPrint) {
  EXPECT_STREQ(grid_direction_name(UPPER), "UPPER");
  EXPECT_STREQ(grid_direction_name(3), "UNKNOWN");
  EXPECT_STREQ(crossing_direction_name(ABOVE_TO_BELOW), "ABOVE_TO_BELOW");
  EXPECT_STREQ(crossing_direction_name(0), "UNKNOWN");
  make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(1, 0), {}, 3, 4);
  // Value initialisation zeroes the fields that are not set below; the printed lower grid index
  // (0, 0) depends on it.
  CRXING cr = CRXING();
  cr.crx_num = 5;
  cr.hs = c->hs;
  cr.pt = c->start->posn;
  cr.end = 1;
  cr.direction = BELOW_TO_ABOVE;
  testing::internal::CaptureStdout();
  // A null crossing prints a short note without a line end, so the next record follows on the same
  // line.
  print_crxings(nullptr, NO);
  print_crxings(&cr, NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::StartsWith("\tCRXING NULL\tCRXING "));
  EXPECT_THAT(out, testing::HasSubstr("crx_num 5 hyper surface 1\n\t\tpt "));
  EXPECT_THAT(out, testing::HasSubstr("lower grid index = (0, 0)\nend 1\n\t\tcr->direction = BELOW_TO_ABOVE\n"
                                      "positive_component = 4  negative_component = 3\n"));
}

}  // namespace
