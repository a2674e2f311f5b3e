// Rectangular boundary set-up: boundary points of one-dimensional interfaces, and in two dimensions
// corner and side nodes joined clockwise by boundary curves with the right components, a second run
// that adds nothing, the eps limits of the side and corner tests and a component mismatch.
#include <string>

#include "intfc_locate_support.h"

namespace {

using Boundary1d = IntfcTest;
using Boundary2d = IntfcTest;

// Ten cells on [l, u] with no buffers. The local and global bounds are the same, and the zeros in
// the other axes are placeholders for a one-dimensional grid.
RECT_GRID line_grid(double l, double u) {
  RECT_GRID gr{};
  double L[MAXD] = {l, 0, 0}, U[MAXD] = {u, 0, 0};
  int gmax[MAXD] = {10, 0, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 1, remap_info(), &gr);
  return gr;
}

TEST_F(Boundary1d, EmptyInterfaceGetsBothEnds) {
  INTERFACE* intfc = make_interface(1);
  exterior_component(intfc) = 0;
  RECT_GRID gr = line_grid(0, 4);
  // With no points to take a component from, the argument 3 becomes the inside component at both
  // ends, and the exterior 0 set above goes on the outer sides.
  ASSERT_EQ(set_boundary(intfc, &gr, 3, 0.01), YES);
  ASSERT_EQ(size_of_pointers(intfc->points), 2);
  POINT *lo = intfc->points[0], *hi = intfc->points[1];
  EXPECT_EQ(Coords(lo)[0], 0.0);
  EXPECT_EQ(Coords(hi)[0], 4.0);
  EXPECT_EQ(negative_component(lo->hs), 0);
  EXPECT_EQ(positive_component(lo->hs), 3);
  EXPECT_EQ(negative_component(hi->hs), 3);
  EXPECT_EQ(positive_component(hi->hs), 0);
  EXPECT_TRUE(is_bdry(lo) && is_bdry(hi));
  EXPECT_EQ(intfc->modified, NO);  // the zone lists were rebuilt
}

TEST_F(Boundary1d, NearbyBoundaryPointMovesOntoTheEdge) {
  INTERFACE* intfc = make_interface(1);
  RECT_GRID gr = line_grid(0, 4);
  // 0.005 lies within the eps of 0.01 from the lower end, so this point is taken as the boundary
  // point there and no second one is made.
  double lo[MAXD] = {0.005, 0, 0}, mid[MAXD] = {2, 0, 0};
  set_is_bdry(make_point(lo, 0, 1));
  make_point(mid, 1, 2);
  ASSERT_EQ(set_boundary(intfc, &gr, 1, 0.01), YES);
  ASSERT_EQ(size_of_pointers(intfc->points), 3);
  EXPECT_EQ(Coords(intfc->points[0])[0], 0.0);
  EXPECT_EQ(Coords(intfc->points[2])[0], 4.0);
  // The new upper point takes 2 from the positive side of the point at 2, not the argument 1.
  EXPECT_EQ(negative_component(intfc->points[2]->hs), 2);
  EXPECT_EQ(set_boundary(make_interface(1), &gr, 1, 0.01), YES);
}

// The boundary curves of an interface in the order of the perimeter walk from the lower left corner.
std::vector<CURVE*> boundary_curves(INTERFACE* intfc) {
  // Nothing is sorted here: the order is that of intfc->curves, and the tests' index checks rely
  // on it. The list is read without a NULL test, so the interface must already hold a curve.
  std::vector<CURVE*> v;
  for (CURVE** c = intfc->curves; *c; ++c)
    if (is_bdry(*c)) v.push_back(*c);
  return v;
}

XY boundary_setup_at(NODE* n) {
  return {Coords(n->posn)[0], Coords(n->posn)[1]};
}

TEST_F(Boundary2d, InteriorCurveGetsFourCornersClockwiseAndASecondRunAddsNothing) {
  INTERFACE* intfc = make_interface(2);
  polyline_curve({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true, 1, 2);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  // Making a second interface leaves it current, so the check after the call shows that
  // set_boundary puts the caller's current interface back.
  INTERFACE* other = make_interface(2);
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.01), YES);
  EXPECT_EQ(current_interface(), other);
  std::vector<CURVE*> walls = boundary_curves(intfc);
  ASSERT_EQ(walls.size(), 4u);
  std::vector<XY> corners = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  for (size_t i = 0; i < 4; ++i) {
    // The modulus closes the walk: the last wall runs from (4, 0) back to (0, 0).
    EXPECT_EQ(boundary_setup_at(walls[i]->start), corners[i]);
    EXPECT_EQ(boundary_setup_at(walls[i]->end), corners[(i + 1) % 4]);
    EXPECT_EQ(negative_component(walls[i]->hs), exterior_component(intfc));
    // The inside component comes from the outer side of the square curve, 2, and the argument 9 is
    // not used.
    EXPECT_EQ(positive_component(walls[i]->hs), 2);
    EXPECT_TRUE(is_bdry(walls[i]->start));
  }
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.01), YES);
  // One square curve and four walls make 5 curves; the square's single node and four corners make
  // 5 nodes.
  EXPECT_EQ(size_of_pointers(intfc->curves), 5);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 5);
}

TEST_F(Boundary2d, EmptyInterfaceTakesTheGivenComponent) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.01), YES);
  for (CURVE* c : boundary_curves(intfc)) EXPECT_EQ(positive_component(c->hs), 9);
  EXPECT_EQ(boundary_curves(intfc).size(), 4u);
}

TEST_F(Boundary2d, CurveAcrossTheDomainSplitsTheBoundaryComponents) {
  INTERFACE* intfc = make_interface(2);
  polyline_curve({{0, 2}, {2, 2.5}, {4, 2}}, false, 1, 2);  // 1 above, 2 below
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.01), YES);
  std::vector<CURVE*> walls = boundary_curves(intfc);
  // The curve's two ends lie on the left and right sides and join the four corners on the
  // perimeter, so six nodes give six walls.
  ASSERT_EQ(walls.size(), 6u);
  struct {
    XY from, to;
    // Component expected on the positive side of the wall, which changes from 2 to 1 at (0, 2) and
    // back at (4, 2).
    COMPONENT inside;
  } expected[] = {{{0, 0}, {0, 2}, 2}, {{0, 2}, {0, 4}, 1}, {{0, 4}, {4, 4}, 1},
                  {{4, 4}, {4, 2}, 1}, {{4, 2}, {4, 0}, 2}, {{4, 0}, {0, 0}, 2}};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boundary_setup_at(walls[i]->start), expected[i].from);
    EXPECT_EQ(boundary_setup_at(walls[i]->end), expected[i].to);
    EXPECT_EQ(positive_component(walls[i]->hs), expected[i].inside);
  }
}

TEST_F(Boundary2d, EpsLimitsOfTheSideAndCornerTests) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  // 0.25 is exact in binary, so the distance equals eps without rounding and the test sees the
  // strict limit itself.
  node_at(0.25, 2);  // exactly eps from the left side: not on it
  NODE* corner = node_at(0.25, 0.25);
  set_is_bdry(corner);  // found by the corner search, then left out by the side test
  ASSERT_EQ(set_boundary(intfc, &gr, 9, 0.25), YES);
  std::vector<CURVE*> walls = boundary_curves(intfc);
  // The node found near (0, 0) stops a new corner from being made there but is not on a side, so
  // only three corners join the walk and it starts at (0, 4).
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_EQ(boundary_setup_at(walls[0]->start), XY(0, 4));
  for (CURVE* c : walls) EXPECT_TRUE(c->start != corner && c->end != corner);
}

TEST_F(Boundary2d, MismatchedComponentsAreRefused) {
  INTERFACE* intfc = make_interface(2);
  // Each curve has its first component above and its second below. Walking clockwise from (0, 1)
  // to (4, 3), the boundary leaves with 1 and arrives at 3, so no single component fits that
  // stretch.
  polyline_curve({{0, 1}, {2, 1}}, false, 1, 2);
  polyline_curve({{2, 3}, {4, 3}}, false, 3, 4);
  RECT_GRID gr = box_grid(0, 0, 4, 4, 4, 4);
  testing::internal::CaptureStdout();
  EXPECT_EQ(set_boundary(intfc, &gr, 9, 0.01), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in i_set_boundary2d(), bpoint->comp2 = "), std::string::npos);
  // A refusal must also leave the current interface as it was.
  EXPECT_EQ(current_interface(), intfc);
}

}  // namespace
