// Zooming and clipping: a curve wholly inside the box is copied with the four box curves around it,
// a curve crossing a box side is cut there and its outer part clipped, the box corners and the grid
// over the box, and clipping that keeps nodes within a hundredth of a spacing outside.
#include <gmock/gmock.h>

#include "intfc_plain_grid.h"
#include "intfc_test_support.h"

namespace {

// Fixture whose tests build a small 2-D interface on a known grid, zoom or clip it, then read the
// curves, nodes and grid that result.
class Zoom : public IntfcTest {
 protected:
  // The grid covers 0 to 4 in both directions with 8 cells each way, so one spacing is 0.5; the
  // cell counts and tolerances expected below follow from that.
  INTERFACE* with_grid() {
    INTERFACE* intfc = make_interface(2);
    RECT_GRID gr = plain_grid(0, 0, 4, 4, 8, 8);
    set_topological_grid(intfc, &gr);
    return intfc;
  }
  int boundary_curves(INTERFACE* intfc) {
    int n = 0;
    for (CURVE** c = intfc->curves; c && *c; ++c) n += is_bdry(*c) ? 1 : 0;
    return n;
  }
};

TEST_F(Zoom, CurveInsideTheBoxIsCopiedWithTheBoxAround) {
  INTERFACE* intfc = with_grid();
  NODE* n = node_at(1.5, 1.5);
  // Passing one node as both start and end closes the curve into a square from 1.5 to 2.5, clear
  // of every side of the 1 to 3 box.
  curve_through(n, n, {{2.5, 1.5}, {2.5, 2.5}, {1.5, 2.5}}, 1, 2);
  double L[2] = {1, 1}, U[2] = {3, 3};
  INTERFACE* zoomed = zoom_interface(intfc, &topological_grid(intfc), L, U, NULL);
  ASSERT_NE(zoomed, nullptr);
  // Zooming builds a second interface but must leave the caller's one current.
  EXPECT_EQ(current_interface(), intfc);
  // One copied curve plus the four box sides.
  EXPECT_EQ(size_of_pointers(zoomed->curves), 5);
  EXPECT_EQ(boundary_curves(zoomed), 4);
  for (CURVE** c = zoomed->curves; c && *c; ++c)
    if (is_bdry(*c)) {
      // The closed curve touches no side, so a single component runs along the whole box and all
      // four sides must carry it.
      EXPECT_EQ(positive_component((*c)->hs), 2);
    }
  const RECT_GRID& gr = topological_grid(zoomed);
  EXPECT_DOUBLE_EQ(gr.L[0], 1.0);
  // The zoom keeps the spacing: a width of 2 at 0.5 per cell gives 4 cells.
  EXPECT_EQ(gr.gmax[0], 4);
  EXPECT_EQ(size_of_pointers(intfc->curves), 1);
}

TEST_F(Zoom, CurveCrossingABoxSideIsCutAndClipped) {
  INTERFACE* intfc = with_grid();
  // The line runs from y = 0.25 to 3.75 and the box from 0.5 to 2.5, so it is cut at both the
  // lower and the upper side.
  curve_through(node_at(2, 0.25), node_at(2, 3.75), {{2, 2}}, 1, 2);
  double L[2] = {0.5, 0.5}, U[2] = {3.5, 2.5};
  INTERFACE* zoomed = zoom_interface(intfc, &topological_grid(intfc), L, U, NULL);
  ASSERT_NE(zoomed, nullptr);
  for (NODE** n = zoomed->nodes; n && *n; ++n) {
    const double* x = Coords((*n)->posn);
    EXPECT_GE(x[1], 0.5 - 1e-9);
    EXPECT_LE(x[1], 2.5 + 1e-9);
  }
  int interior = 0;
  for (CURVE** c = zoomed->curves; c && *c; ++c) {
    if (is_bdry(*c)) continue;
    ++interior;
    // The piece left keeps its direction, starting on the lower cut and ending on the upper one.
    EXPECT_DOUBLE_EQ(Coords((*c)->start->posn)[1], 0.5);
    EXPECT_DOUBLE_EQ(Coords((*c)->end->posn)[1], 2.5);
  }
  EXPECT_EQ(interior, 1);
}

TEST_F(Zoom, BoxCornersAndShortEdges) {
  double L[2] = {0, 0}, U[2] = {2, 1}, store[4][2], *corners[4] = {store[0], store[1], store[2], store[3]};
  calculate_box(L, U, corners, NULL, NULL, 2);
  // Corners come with x changing fastest: (0,0), (2,0), (0,1), (2,1). The rows of store are
  // contiguous, so they compare as one run of 8 values.
  EXPECT_EQ(std::vector<double>(&store[0][0], &store[0][0] + 8),
            std::vector<double>({0, 0, 2, 0, 0, 1, 2, 1}));
  RECT_GRID gr = plain_grid(0, 0, 4, 4, 8, 8);
  double zl[2] = {1, 1}, zu[2] = {3, 1.2};
  rotate_and_zoom_rect_grid(&gr, zl, zu, NULL);
  EXPECT_EQ(gr.gmax[0], 4);
  // The height 0.2 is only 0.4 of a spacing, yet the grid keeps at least one cell.
  EXPECT_EQ(gr.gmax[1], 1);
}

TEST_F(Zoom, ClippingKeepsNodesWithinAHundredthOfASpacing) {
  INTERFACE* intfc = with_grid();
  // A hundredth of the 0.5 spacing is 0.005, so a start 0.004 outside still counts as inside and
  // the curve stays; the next one starts a full spacing out and is dropped.
  curve_through(node_at(-0.004, 1), node_at(1, 1), {});
  curve_through(node_at(-0.5, 2), node_at(1, 2), {});
  node_at(5, 5);
  clip_interface2d(intfc);
  EXPECT_EQ(size_of_pointers(intfc->curves), 1);
  // The height y = 1 identifies which of the two curves survived.
  EXPECT_EQ(Coords(intfc->curves[0]->start->posn)[1], 1.0);
  for (NODE** n = intfc->nodes; n && *n; ++n) EXPECT_LT(Coords((*n)->posn)[0], 4.1);
  EXPECT_EQ(topological_grid(intfc).L[0], 0.0);
}

}  // namespace
