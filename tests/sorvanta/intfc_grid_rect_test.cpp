// Rectangular grids: spacing, virtual domains and measures by remap, cell lookup, dual and squared
// grids, grid lines, the fatal checks and the two console dialogues.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::StdinFeed;

// The geometry dialogue changes the global Remap and the rotational symmetry, so TearDown puts
// both back before the next test. saved_remap_ is copied when the fixture is constructed, ahead of
// SetUp.
class RectGrid : public IntfcTest {
 protected:
  void TearDown() override {
    Remap = saved_remap_;
    set_rotational_symmetry(NO);
    IntfcTest::TearDown();
  }
  static RECT_GRID grid(int dim, int remap, const double* L, const double* U, const int* gmax,
                        const int* lbuf = nullptr, const int* ubuf = nullptr) {
    // Works on a copy, so the global Remap stays as it is. The remap has to be set before the grid
    // is built, because the grid's area depends on it. The local domain also serves as the global
    // one.
    REMAP_INFO info = Remap;
    set_remap(dim, remap, &info);
    RECT_GRID gr;
    set_rect_grid(L, U, L, U, lbuf, ubuf, gmax, dim, &info, &gr);
    return gr;
  }
  REMAP_INFO saved_remap_ = Remap;
};

TEST_F(RectGrid, MeasuresByRemap) {
  struct Case {
    int dim, remap;
    double L[3], U[3];
    // Cylindrical area is pi times the radial part times the height. From r = -1 to 2 both sides
    // of the axis count, 4 + 1 = 5; from 1 to 2 it is the ring, 4 - 1 = 3. Spherical volume from 1
    // to 2 uses 8 - 1 = 7. In three dimensions the spherical case depends on the first axis alone,
    // so the bounds 5 to 9 don't matter.
    double area, cell_at_origin;
  } cases[] = {
      {1, IDENTITY_REMAP, {0}, {1}, 1.0, 0.1},
      {2, IDENTITY_REMAP, {0, 0}, {2, 3}, 6.0, 0.2 * 0.3},
      {3, IDENTITY_REMAP, {0, 0, 0}, {1, 1, 2}, 2.0, 0.1 * 0.1 * 0.2},
      {2, CYLINDRICAL_REMAP, {-1, 0}, {2, 3}, PI * 5 * 3, 2 * PI * 0 * 0.3 * 0.3},
      {2, CYLINDRICAL_REMAP, {1, 0}, {2, 3}, PI * 3 * 3, 2 * PI * 0 * 0.1 * 0.3},
      {1, SPHERICAL_REMAP, {1}, {2}, (4.0 / 3.0) * PI * 7, 4 * PI * 0.1 * (0.01 / 12)},
      {3, SPHERICAL_REMAP, {0, 5, 5}, {1, 9, 9}, (4.0 / 3.0) * PI, 4 * PI * 0.1 * (0.01 / 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    int gmax[3] = {10, 10, 10};
    RECT_GRID gr = grid(c.dim, c.remap, c.L, c.U, gmax);
    EXPECT_NEAR(gr.Remap.area, c.area, 1e-12);
    // The measure takes the radius from the point and the spacing from the grid, so the point may
    // lie outside the domain. At radius 0 a cylindrical cell measures 0, but a spherical one keeps
    // the term h * h / 12 = 0.01 / 12.
    double origin[3] = {0, 0, 0};
    EXPECT_NEAR(gr.Remap.cell_measure(origin, &gr), c.cell_at_origin, 1e-12);
  }
  // For a cylindrical remap in three dimensions the coordinate names are set, while the cell
  // measure ends up the same as in the copy it started from.
  REMAP_INFO cyl3 = Remap;
  set_remap(3, CYLINDRICAL_REMAP, &cyl3);
  EXPECT_EQ(cyl3.cell_measure, Remap.cell_measure);
  EXPECT_STREQ(cyl3.coord_names[2], "theta");
}

TEST_F(RectGrid, SpacingBuffersAndCellLookup) {
  double L[1] = {0}, U[1] = {1};
  int gmax[1] = {10}, lbuf[1] = {2}, ubuf[1] = {2};
  RECT_GRID gr = grid(1, IDENTITY_REMAP, L, U, gmax, lbuf, ubuf);
  EXPECT_DOUBLE_EQ(gr.h[0], 0.1);
  EXPECT_DOUBLE_EQ(gr.VL[0], -0.2);
  EXPECT_DOUBLE_EQ(gr.VU[0], 1.2);
  // A point slightly outside the virtual domain [-0.2, 1.2] is moved to the nearest cell: -0.21 is
  // a tenth of a cell out and gives -2. At -0.23, three tenths out, the status is NO, yet the
  // index -3 is still stored. The upper end 1.2 belongs to the last cell, 11, not to 12.
  struct Case {
    double x;
    int index, status;
  } cases[] = {{-0.21, -2, YES}, {-0.23, -3, NO}, {1.2, 11, YES}, {0.55, 5, YES}, {1.25, 12, NO}};
  for (const Case& c : cases) {
    int ic;
    EXPECT_EQ(rect_in_which(&c.x, &ic, &gr), c.status) << c.x;
    EXPECT_EQ(ic, c.index) << c.x;
  }
  // The buffer zone is the part of the virtual domain outside [0, 1], so -0.1 lies in it.
  double in_buffer = -0.1, inside = 0.5;
  EXPECT_EQ(point_in_buffer(&in_buffer, &gr), YES);
  EXPECT_EQ(point_in_buffer(&inside, &gr), NO);
  EXPECT_DOUBLE_EQ(grid_tolerance(&gr), 0.00005);

  double L2[2] = {0, 0}, U2[2] = {1, 1};
  // An axis with no cells gets spacing 0 instead of a division by zero. Lookup then accepts any
  // position along it, even 57, as cell 0, while the other axis works as usual: 0.3 / 0.25 gives
  // cell 1.
  int flat[2] = {0, 4};
  RECT_GRID no_cells = grid(2, IDENTITY_REMAP, L2, U2, flat);
  EXPECT_EQ(no_cells.h[0], 0.0);
  EXPECT_EQ(no_cells.VL[0], 0.0);
  double far[2] = {57.0, 0.3};
  int ic[2];
  EXPECT_EQ(rect_in_which(far, ic, &no_cells), YES);
  EXPECT_EQ(ic[0], 0);
  EXPECT_EQ(ic[1], 1);
}

TEST_F(RectGrid, DualGridKeepsSpacingAndGlobalDomain) {
  double L[2] = {0, 0}, U[2] = {1, 2};
  int gmax[2] = {10, 7}, lbuf[2] = {0, 3}, ubuf[2] = {1, 0};
  RECT_GRID gr = grid(2, IDENTITY_REMAP, L, U, gmax, lbuf, ubuf), dual;
  // The dual grid is shifted by half a cell, so each axis gains one cell and spans half a cell
  // more at both ends: 10 cells become 11 and U[0] becomes 1.05. A buffer shrinks by one but not
  // below zero: 3 gives 2, 0 stays 0.
  set_dual_grid(&dual, &gr);
  EXPECT_EQ(dual.gmax[0], 11);
  EXPECT_EQ(dual.lbuf[0], 0);
  EXPECT_EQ(dual.lbuf[1], 2);
  EXPECT_EQ(dual.ubuf[1], 0);
  EXPECT_DOUBLE_EQ(dual.L[1], -gr.h[1] / 2);
  EXPECT_DOUBLE_EQ(dual.U[0], 1.05);
  EXPECT_EQ(dual.GU[1], 2.0);
  // Compared exactly: the spacing must be the original value, since recomputing it as 1.1 / 11
  // could differ by rounding.
  EXPECT_EQ(dual.h[0], gr.h[0]);
  EXPECT_EQ(dual.h[1], gr.h[1]);
}

TEST_F(RectGrid, SquaringTheTopologicalGrid) {
  double L[2] = {0, 0}, U[2] = {1, 1};
  int counts[2] = {10, 13}, square[2] = {10, 10};
  RECT_GRID comp = grid(2, IDENTITY_REMAP, L, U, square);
  RECT_GRID top = grid(2, IDENTITY_REMAP, L, U, counts);
  // YES reports that the counts were changed. With 10 by 13 cells on a unit square the spacings
  // differ, so the counts have to be made equal; the 10 by 10 grid below is already square and
  // gives NO.
  EXPECT_EQ(adjust_top_grid_for_square(&top, &comp), YES);
  EXPECT_EQ(top.gmax[0], top.gmax[1]);
  top = grid(2, IDENTITY_REMAP, L, U, square);
  EXPECT_EQ(adjust_top_grid_for_square(&top, &comp), NO);
  double L1[1] = {0}, U1[1] = {1};
  int one[1] = {7};
  RECT_GRID line = grid(1, IDENTITY_REMAP, L1, U1, one);
  // The wrong spacing shows that a one-dimensional grid has its spacing recomputed, 1 / 7,
  // although the answer is NO.
  line.h[0] = 99;
  EXPECT_EQ(adjust_top_grid_for_square(&line, &line), NO);
  EXPECT_DOUBLE_EQ(line.h[0], 1.0 / 7);
  testing::internal::CaptureStdout();
  EXPECT_EQ(adjust_top_grid_for_square(nullptr, &comp), NO);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("top_grid = NULL"));
}

TEST_F(RectGrid, GridLinesAreNeverShared) {
  double L[1] = {2}, U[1] = {6};
  int gmax[1] = {4}, lbuf[1] = {1}, ubuf[1] = {0};
  RECT_GRID gr = grid(1, IDENTITY_REMAP, L, U, gmax, lbuf, ubuf), copy;
  ASSERT_EQ(set_grid_lines(&gr), YES);
  // Index 0 is the line at L, and negative indices reach into the buffers. Two further cells lie
  // beyond the buffer on each side, so the lines run from -(1 + 2) = -3 to 4 + 0 + 2 = 6.
  EXPECT_DOUBLE_EQ(gr.grid_lines[0][-3], 2.0 - 3.0);
  EXPECT_DOUBLE_EQ(gr.grid_lines[0][6], 2.0 + 6.0);
  EXPECT_DOUBLE_EQ(gr.cell_centers[0][0], 2.5);
  EXPECT_DOUBLE_EQ(gr.cell_widths[0][5], 1.0);
  EXPECT_EQ(gr.cell_centers[0] - gr.grid_lines[0], 10);  // 4 + 3 + 2 cells, one more line
  // The copy gets no grid lines, so the storage keeps a single owner and freeing it through the
  // original can't leave the copy with dangling pointers.
  copy_rect_grid(&copy, &gr);
  EXPECT_EQ(copy.grid_lines[0], nullptr);
  EXPECT_EQ(copy.glstore, nullptr);
  EXPECT_NE(gr.glstore, nullptr);
  free_grid_lines(&gr);
  EXPECT_EQ(gr.glstore, nullptr);
  EXPECT_EQ(gr.cell_widths[0], nullptr);
}

TEST_F(RectGrid, CornersCentresAndZoom) {
  double L[2] = {0, 0}, U[2] = {2, 1};
  int gmax[2] = {4, 2};
  RECT_GRID gr = grid(2, IDENTITY_REMAP, L, U, gmax);
  // Corner indices run up to gmax itself, cell indices just to gmax - 1. So {4, 2} is a valid
  // corner at x = 4 * 0.5 but is fatal as a cell. The centre of cell 1 is at 1.5 * 0.5 = 0.75.
  int corner[2] = {4, 2}, centre[2] = {1, 0};
  double x[2];
  rect_grid_corner(&gr, corner, x);
  EXPECT_DOUBLE_EQ(x[0], 2.0);
  rect_grid_center(&gr, centre, x);
  EXPECT_DOUBLE_EQ(x[0], 0.75);
  EXPECT_DOUBLE_EQ(x[1], 0.25);
  EXPECT_DEATH(rect_grid_center(&gr, corner, x), "center for icoords not on rect_grid");
  int below[2] = {-1, 0};
  EXPECT_DEATH(rect_grid_corner(&gr, below, x), "icoords not on rect_grid");
  double tL[2] = {1, 0}, tU[2] = {2, 0.5};
  int tg[2] = {1, 1};
  RECT_GRID target = grid(2, IDENTITY_REMAP, tL, tU, tg);
  // Zooming takes the target's domain but keeps the grid's own spacing of 0.5: a width of 1 gives
  // 2 cells, not the single cell of the target.
  zoom_rect_grid(&gr, &target);
  EXPECT_EQ(gr.gmax[0], 2);
  EXPECT_EQ(gr.gmax[1], 1);
  EXPECT_DOUBLE_EQ(gr.L[0], 1.0);
}

TEST_F(RectGrid, ImpossibleGridsEndTheRun) {
  double L[2] = {0, 0}, U[2] = {0, 1};
  int gmax[2] = {2, 2};
  REMAP_INFO info = Remap;
  RECT_GRID gr;
  EXPECT_DEATH(set_rect_grid(L, U, L, U, nullptr, nullptr, gmax, 2, &info, &gr),
               "ERROR in area_of_rect_grid\\(\\), Nonpositive computational area");
  // Writing the field directly goes past the check in set_remap, so building the grid has to
  // reject the unknown value by itself.
  info.remap = 7;
  double U1[2] = {1, 1};
  EXPECT_DEATH(set_rect_grid(L, U1, L, U1, nullptr, nullptr, gmax, 2, &info, &gr),
               "illegal or unavailable geometry");
  EXPECT_DEATH(set_remap(2, INVALID_REMAP, &info),
               "ERROR in set_remap\\(\\), illegal or unavailable geometry");
  // The remap's name is found inside a longer string; text without a known name gives
  // INVALID_REMAP.
  EXPECT_EQ(read_remap_from_string("xxSPHERICAL_REMAP"), SPHERICAL_REMAP);
  EXPECT_EQ(read_remap_from_string("flat"), INVALID_REMAP);
}

TEST_F(RectGrid, RemapAndGridDialogue) {
  RECT_GRID gr;
  gr.dim = 2;
  {
    // The answers are the geometry, the r limits, the z limits and the cell counts, in that order.
    // The block ends this feed before the next one takes over standard input.
    StdinFeed feed("Cyl\n0 1\n-2 2\n4 8\n");
    testing::internal::CaptureStdout();
    i_init_remap_and_rect_grid(&gr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr("\t\tCylindrical Geometry (c)\n"));
    EXPECT_THAT(out, testing::Not(testing::HasSubstr("Spherical")));
    EXPECT_THAT(out,
                testing::HasSubstr("Enter the computational limits in the vertical direction, ZL, ZU: "));
    EXPECT_THAT(out, testing::HasSubstr("computational grid in the r & z directions: "));
  }
  EXPECT_EQ(Remap.remap, CYLINDRICAL_REMAP);
  EXPECT_EQ(is_rotational_symmetry(), YES);
  EXPECT_EQ(gr.gmax[1], 8);
  EXPECT_DOUBLE_EQ(gr.h[0], 0.25);
  // A cylinder of radius 1 and height 4, as z runs from -2 to 2.
  EXPECT_DOUBLE_EQ(Remap.area, PI * 4);
  // The empty first line accepts the default geometry; the limits 1 and 1 then enclose nothing,
  // which is fatal.
  StdinFeed bad("\n1 1\n");
  EXPECT_DEATH(i_init_remap_and_rect_grid(&gr), "invalid computational limits L\\[0\\] = 1, U\\[0\\] = 1");
}

TEST_F(RectGrid, TopologicalGridDialogue) {
  double L[2] = {0, 0}, U[2] = {1, 2};
  int gmax[2] = {20, 40};
  RECT_GRID comp = grid(2, IDENTITY_REMAP, L, U, gmax), top;
  // An empty answer takes over the computational counts, and a single number divides them: 2 gives
  // 10 by 20. Two counts are fitted to square cells, so 5 30 becomes 5 by 10, with cells 0.2 wide
  // on the 1 by 2 domain. In the four-number answer the last two are kept as entered.
  struct Case {
    const char* answer;
    int n0, n1;
  } cases[] = {{"\n", 20, 40}, {"2\n", 10, 20}, {"5 30\n", 5, 10}, {"1 1 5 30\n", 5, 30}};
  for (const Case& c : cases) {
    StdinFeed feed(c.answer);
    testing::internal::CaptureStdout();
    init_topological_grid(&top, &comp);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(top.gmax[0], c.n0) << c.answer;
    EXPECT_EQ(top.gmax[1], c.n1) << c.answer;
    EXPECT_THAT(out, testing::HasSubstr(
                         "Enter your choice (cor_fac, two integers, or return)\n\t(defaults are 20 40): "));
    EXPECT_EQ(top.GU[1], 2.0);
  }
  // Three numbers match none of the accepted forms and end the run.
  StdinFeed bad("1 2 3\n");
  EXPECT_DEATH(init_topological_grid(&top, &comp), "invalid input of topogical grid mesh");
}

TEST_F(RectGrid, DebugPrint) {
  double L[1] = {0}, U[1] = {1};
  int gmax[1] = {4};
  RECT_GRID gr = grid(1, IDENTITY_REMAP, L, U, gmax);
  testing::internal::CaptureStdout();
  print_RECT_GRID_structure(&gr);
  // A null grid prints a marker line instead of the table.
  print_RECT_GRID_structure(nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::HasSubstr("rect_grid->dim = 1\n\ndir           L           U           h gmax\n"
                                      "  0           0           1        0.25    4\n"));
  EXPECT_THAT(out, testing::HasSubstr("\t\tNULL RECT_GRID"));
}

}  // namespace
