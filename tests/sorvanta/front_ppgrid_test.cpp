// Subdomain lattice: corner placement, numbering and wrapped neighbours, the zoom grid, and the
// fitting of the grids to the boundary types.
#include <gtest/gtest.h>

#include "front_test_support.h"

namespace {

using testing::ExitedWithCode;

class PpGridTest : public FrontSetUpTest {};

// A 10 x 6 grid over [0, 5] x [0, 3] split into 3 x 2 subdomains with 4 buffer cells.
PP_GRID* three_by_two(RECT_GRID* grid) {
  const double L[MAXD] = {0, 0, 0}, U[MAXD] = {5, 3, 0};
  const int gmax[MAXD] = {10, 6, 0};
  grid->dim = 2;
  set_remap_and_rect_grid(L, U, gmax, IDENTITY_REMAP, grid);
  static FRONT_INIT_DATA init;
  init.subdomains[0] = 3;
  init.subdomains[1] = 2;
  init.buffer_cells[0] = init.buffer_cells[1] = 4;
  return set_pp_grid(&init, grid);
}

TEST_F(PpGridTest, TenCellsOverThreeSubdomainsGetFourThreeAndThree) {
  RECT_GRID grid{};
  PP_GRID* pp = three_by_two(&grid);
  ASSERT_EQ(pp->gmax[0], 3);
  EXPECT_EQ(pp->nn, 6);
  const double h = grid.h[0];
  EXPECT_DOUBLE_EQ(pp->dom[0][0], 0.0);
  EXPECT_DOUBLE_EQ(pp->dom[0][1], 4 * h);
  EXPECT_DOUBLE_EQ(pp->dom[0][2], 7 * h);
  EXPECT_EQ(pp->dom[0][3], 5.0);
  EXPECT_DOUBLE_EQ(pp->dom[1][1], 1.5);
  // Process 0 sits in the first subdomain: 4 cells, a buffer only towards its upper neighbour.
  const RECT_GRID& Z = pp->Zoom_grid;
  EXPECT_EQ(Z.gmax[0], 4);
  EXPECT_EQ(Z.gmax[1], 3);
  EXPECT_EQ(Z.lbuf[0], 0);
  EXPECT_EQ(Z.ubuf[0], 4);
  EXPECT_DOUBLE_EQ(Z.U[0], 4 * h);
  EXPECT_EQ(Z.GU[0], 5.0);
}

TEST_F(PpGridTest, IdsAndWrappedNeighbours) {
  RECT_GRID grid{};
  PP_GRID* pp = three_by_two(&grid);
  int ic[MAXD];
  find_Cartesian_coordinates(5, pp, ic);
  EXPECT_EQ(ic[0], 2);
  EXPECT_EQ(ic[1], 1);
  EXPECT_EQ(domain_id(ic, pp->gmax, 2), 5);
  const int G23[2] = {2, 3}, c12[2] = {1, 2};
  EXPECT_EQ(domain_id(c12, G23, 2), 5);
  int him[MAXD];
  const int first[2] = {0, 0}, last[2] = {2, 1};
  EXPECT_EQ(neighbor_id(him, first, 0, 0, pp), 2);  // below x 0 wraps to 2
  EXPECT_EQ(him[0], 2);
  EXPECT_EQ(neighbor_id(him, last, 0, 1, pp), 3);  // above x 2 wraps to 0
  EXPECT_EQ(neighbor_id(him, last, 1, 1, pp), 2);  // above y 1 wraps to 0
  EXPECT_EQ(neighbor_id(him, first, 1, 1, pp), 3);
}

TEST_F(PpGridTest, ARepeatedConstructionReusesNoOldCorners) {
  RECT_GRID grid{};
  three_by_two(&grid);
  const int before = get_vmalloc_storage_use();
  three_by_two(&grid);
  EXPECT_EQ(get_vmalloc_storage_use(), before);
}

// A started front of nx x 8 cells on [0, 1]^2 with the given x boundary types.
void start_front(Front* front, int nx, int lower_x, int upper_x) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.gmax[0] = nx;
  basic.gmax[1] = 8;
  basic.L[0] = basic.L[1] = 0.0;
  basic.U[0] = basic.U[1] = 1.0;
  basic.boundary_types[0][0] = lower_x;
  basic.boundary_types[0][1] = upper_x;
  SV_StartUp(front, &basic);
}

TEST_F(PpGridTest, StartUpGivesOneSubdomainWithItsBounds) {
  Front front = front_test::zero_front();
  start_front(&front, 8, 1, 1);
  PP_GRID* pp = front.pp_grid;
  ASSERT_NE(pp, nullptr);
  EXPECT_EQ(pp->nn, 1);
  EXPECT_EQ(pp->dom[0][0], 0.0);
  EXPECT_EQ(pp->dom[0][1], 1.0);
  int him[MAXD];
  const int me[2] = {0, 0};
  for (int dir = 0; dir < 2; ++dir)
    for (int side = 0; side < 2; ++side) EXPECT_EQ(neighbor_id(him, me, dir, side, pp), 0);
  EXPECT_EQ(pp->Zoom_grid.lbuf[0], 0);
  EXPECT_EQ(pp->Zoom_grid.ubuf[1], 0);
  delete_interface(front.interf);
}

TEST_F(PpGridTest, ClippingBuffersBufferedSidesOnly) {
  Front front = front_test::zero_front();
  start_front(&front, 8, SUBDOMAIN_BOUNDARY, MIXED_TYPE_BOUNDARY);
  int types[MAXD][2] = {
      {SUBDOMAIN_BOUNDARY, MIXED_TYPE_BOUNDARY}, {REFLECTION_BOUNDARY, OPEN_BOUNDARY}, {0, 0}};
  front.interf->rect_bdry_type[1][0] = REFLECTION_BOUNDARY;
  front.interf->rect_bdry_type[1][1] = OPEN_BOUNDARY;
  pp_clip_rect_grids(&front, types);
  const RECT_GRID* g = front.rect_grid;
  EXPECT_EQ(g->lbuf[0], 4);
  EXPECT_EQ(g->ubuf[0], 0);
  EXPECT_EQ(g->lbuf[1], 4);
  EXPECT_EQ(g->ubuf[1], 4);
  EXPECT_DOUBLE_EQ(g->VL[0], -0.5);
  EXPECT_DOUBLE_EQ(g->VU[0], 1.0);
  const RECT_GRID& T = topological_grid(front.interf);
  EXPECT_DOUBLE_EQ(T.L[0], -0.5);
  EXPECT_DOUBLE_EQ(T.U[1], 1.5);
  EXPECT_DOUBLE_EQ(T.GL[0], -0.5);
  EXPECT_DOUBLE_EQ(T.GU[0], 1.0);
  EXPECT_EQ(computational_grid(front.interf)->lbuf[0], 4);
  delete_interface(front.interf);
}

// A front of `nx` cells per side in x, all sides periodic, fitted to its boundary types.
void clip_periodic(Front* front, int nx) {
  start_front(front, nx, 1, 1);
  int types[MAXD][2] = {{1, 1}, {1, 1}, {0, 0}};
  pp_clip_rect_grids(front, types);
}

TEST_F(PpGridTest, ASideNeedsMoreInteriorThanBufferCells) {
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        Front front = front_test::zero_front();
        clip_periodic(&front, 4);
      },
      ExitedWithCode(255),
      "more interior mesh zones than buffer mesh zones.\ndir = 0, gmax = 4, lbuf = 4, ubuf = 4");
  Front front = front_test::zero_front();
  clip_periodic(&front, 5);
  EXPECT_EQ(front.rect_grid->gmax[0], 5);
  EXPECT_EQ(topological_grid(front.interf).gmax[0], 13);
  delete_interface(front.interf);
}

}  // namespace
