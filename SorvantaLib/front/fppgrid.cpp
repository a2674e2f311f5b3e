// The subdomain lattice of a front: corner placement over the computational grid, subdomain
// numbering and neighbours, the process's own (zoom) grid and the fitting of the front's grids to
// the boundary types once they are known. With one process the lattice has a single cell whose
// neighbour across every side is itself.
#include "front.h"

// Buffered rectangular boundary types: subdomain (periodic), reflection and open sides.
static bool is_buffered(int type) {
  // The types listed here get the configured buffer width in pp_clip_rect_grids; a side of any
  // other type gets width zero.
  return type == SUBDOMAIN_BOUNDARY || type == REFLECTION_BOUNDARY || type == OPEN_BOUNDARY;
}

// Reads id as a mixed-radix number with direction 0 varying fastest. With gmax {3, 2}, id 4 gives
// 4 % 3 = 1, then 4 / 3 = 1, so the cell is (1, 1). Only the first dim entries of icoords are
// written.
void find_Cartesian_coordinates(int id, PP_GRID* pp_grid, int* icoords) {
  const int dim = pp_grid->Global_grid.dim;
  for (int i = 0; i < dim; ++i) {
    icoords[i] = id % pp_grid->gmax[i];
    id /= pp_grid->gmax[i];
  }
}

// Inverse of find_Cartesian_coordinates, folding from the highest direction down: cell (1, 1) with
// G = {3, 2} gives 1 * 3 + 1 = 4. The two must keep the same ordering, or neighbour ids would
// point at the wrong process.
int domain_id(const int* icoords, const int* G, int dim) {
  int n = icoords[dim - 1];
  for (int i = dim - 2; i >= 0; --i) n = n * G[i] + icoords[i];
  return n;
}

int neighbor_id(int* him, const int* me, int dir, int side, PP_GRID* pp_grid) {
  const int dim = pp_grid->Global_grid.dim;
  const int* G = pp_grid->gmax;
  for (int i = 0; i < dim; ++i) him[i] = me[i];
  // Side 0 steps down by one and side 1 up by one. The lattice then wraps in every direction
  // whatever the boundary type: with three cells, going below cell 0 gives cell 2.
  him[dir] = me[dir] + 2 * side - 1;
  if (him[dir] < 0) him[dir] = G[dir] - 1;
  if (him[dir] >= G[dir]) him[dir] = 0;
  return domain_id(him, G, dim);
}

void print_PP_GRID_structure(PP_GRID* pp_grid) {
  printf("\n\t\tPP_GRID %p structure\n", (void*)pp_grid);
  if (pp_grid == NULL) {
    printf("NULL PP_GRID");
    return;
  }
  const int dim = pp_grid->Global_grid.dim;
  printf("\n\t1. Frame:\n");
  for (int i = 0; i < dim; ++i)
    printf("L[%d] = %g, U[%d] = %g, gmax[%d] = %d\n", i, pp_grid->dom[i][0], i,
           pp_grid->dom[i][pp_grid->gmax[i]], i, pp_grid->gmax[i]);
  printf("\n\t2. Subdomain Corners:\n");
  for (int i = 0; i < dim; ++i) {
    printf("%d - direction:\n", i);
    for (int j = 0; j <= pp_grid->gmax[i]; ++j) printf("%-10g ", pp_grid->dom[i][j]);
    printf("\n\n");
  }
  printf("Global_grid\n");
  print_rectangular_grid(&pp_grid->Global_grid);
  printf("Zoom_grid\n");
  print_rectangular_grid(&pp_grid->Zoom_grid);
  printf("\t\tEnd PP_GRID %p structure\n\n", (void*)pp_grid);
}

// Fills `pp_grid` from the options record's subdomain counts and buffer widths and the computational
// grid. Corner arrays of an earlier construction of the same record are released first.
static void build_pp_grid(FRONT_INIT_DATA* init, const RECT_GRID* comp_grid, PP_GRID* pp_grid) {
  const int dim = comp_grid->dim;
  copy_rect_grid(&pp_grid->Global_grid, comp_grid);
  pp_grid->nn = 1;
  for (int i = 0; i < dim; ++i) {
    const int n = init->subdomains[i];
    // A count below one must stop here, before it is used as a divisor for the corner placement.
    if (n < 1) {
      screen("ERROR in set_pp_grid(), invalid number of subdomains %d in direction %d\n", n, i);
      clean_up(ERROR);
    }
    pp_grid->buf[i] = init->buffer_cells[i];
    pp_grid->gmax[i] = n;
    pp_grid->nn *= n;
    f_ree(pp_grid->dom[i], "pp_grid->dom[i]");
    pp_grid->dom[i] = NULL;
    uni_array(&pp_grid->dom[i], n + 1, sizeof(double));
    // The end corners are copied from the grid rather than computed from h, so the outer
    // subdomains meet the global bounds exactly.
    pp_grid->dom[i][0] = comp_grid->L[i];
    pp_grid->dom[i][n] = comp_grid->U[i];
    const int q = comp_grid->gmax[i] / n, r = comp_grid->gmax[i] % n;
    for (int j = 1; j < n; ++j) {
      // The r left-over cells go one each to the first r subdomains. Ten cells over three
      // subdomains give q = 3 and r = 1, so the inner corners lie at cells 4 and 7 and the sizes
      // are 4, 3 and 3.
      const int k = (j < r) ? (q + 1) * j : r + q * j;
      pp_grid->dom[i][j] = comp_grid->L[i] + comp_grid->h[i] * k;
    }
  }
  int icoords[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(pp_mynode(), pp_grid, icoords);
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
  int gmax[MAXD] = {0, 0, 0}, lbuf[MAXD] = {0, 0, 0}, ubuf[MAXD] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) {
    L[i] = pp_grid->dom[i][icoords[i]];
    U[i] = pp_grid->dom[i][icoords[i] + 1];
    // Rounding is needed because the corner difference divided by h can fall just below a whole
    // number, and truncation would lose a cell.
    gmax[i] = irint((U[i] - L[i]) / comp_grid->h[i]);
    if (dim == 3) {
      lbuf[i] = ubuf[i] = pp_grid->buf[i];
    } else {
      // Below three dimensions only sides facing another subdomain get a buffer at this stage;
      // pp_clip_rect_grids sets the widths again from the boundary types.
      lbuf[i] = (icoords[i] > 0) ? pp_grid->buf[i] : 0;
      ubuf[i] = (icoords[i] < pp_grid->gmax[i] - 1) ? pp_grid->buf[i] : 0;
    }
  }
  const RECT_GRID& G = pp_grid->Global_grid;
  set_rect_grid(L, U, G.L, G.U, lbuf, ubuf, gmax, dim, &comp_grid->Remap, &pp_grid->Zoom_grid);
}

static PP_GRID front_pp_grid_store;
static PP_GRID plain_pp_grid_store;

// Releases the corner arrays of both records and clears them.
void reset_pp_grids_for_tests() {
  // Each record's arrays are released before it is cleared, since clearing drops the pointers to
  // them. A front already set up still points at the emptied record.
  for (PP_GRID* pp : {&front_pp_grid_store, &plain_pp_grid_store}) {
    for (int i = 0; i < MAXD; ++i) f_ree(pp->dom[i], "pp_grid->dom[i]");
    *pp = PP_GRID{};
  }
}

// The front receives a pointer to static storage, not its own copy. Another call refills the same
// record, so every front set up here shares the latest lattice.
void set_front_pp_grid(FRONT_INIT_DATA* init, Front* front) {
  debug_print("init_pp_grid", "Entered set_front_pp_grid():\n");
  build_pp_grid(init, front->rect_grid, &front_pp_grid_store);
  front->pp_grid = &front_pp_grid_store;
  if (debugging("set_pp_grid")) print_PP_GRID_structure(front->pp_grid);
  debug_print("init_pp_grid", "Left set_front_pp_grid():\n");
}

// Uses a record separate from the front's, so building this lattice leaves front->pp_grid
// untouched. The result stays owned here and is overwritten by the next call.
PP_GRID* set_pp_grid(FRONT_INIT_DATA* init, RECT_GRID* comp_grid) {
  debug_print("init_pp_grid", "Entered set_pp_grid():\n");
  build_pp_grid(init, comp_grid, &plain_pp_grid_store);
  if (debugging("init_pp_grid")) {
    screen("pp_grid after set_pp_grid()\n");
    print_PP_GRID_structure(&plain_pp_grid_store);
  }
  debug_print("init_pp_grid", "Left i_set_pp_grid():\n");
  return &plain_pp_grid_store;
}

// Needs front->pp_grid to be built already. The zoom grid is refitted first, and the topological,
// computational and front grids are then derived from it.
void pp_clip_rect_grids(Front* front, int rect_bdry_type[][2]) {
  INTERFACE* intfc = front->interf;
  PP_GRID* pp_grid = front->pp_grid;
  RECT_GRID* Z = &pp_grid->Zoom_grid;
  RECT_GRID* T = &topological_grid(intfc);
  RECT_GRID* comp = computational_grid(intfc);
  const int dim = front->rect_grid->dim;
  const int* buf = pp_grid->buf;

  int lbuf[MAXD] = {0, 0, 0}, ubuf[MAXD] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) {
    lbuf[i] = is_buffered(intfc->rect_bdry_type[i][0]) ? buf[i] : 0;
    ubuf[i] = is_buffered(intfc->rect_bdry_type[i][1]) ? buf[i] : 0;
  }
  // A copy supplies the old bounds and sizes, because Z is itself the output of the call.
  const RECT_GRID zold = *Z;
  set_rect_grid(zold.L, zold.U, zold.GL, zold.GU, lbuf, ubuf, zold.gmax, dim, &comp->Remap, Z);
  for (int i = 0; i < dim; ++i) {
    // The zone count must exceed each buffer width separately: with a width of 4, four zones stop
    // the run and five pass.
    if (Z->gmax[i] <= Z->lbuf[i] || Z->gmax[i] <= Z->ubuf[i]) {
      screen(
          "ERROR in pp_clip_rect_grids(), grid should have more interior mesh zones than buffer mesh "
          "zones.\ndir = %d, gmax = %d, lbuf = %d, ubuf = %d\n",
          i, Z->gmax[i], Z->lbuf[i], Z->ubuf[i]);
      clean_up(ERROR);
    }
  }

  int gmax[MAXD] = {0, 0, 0};
  double GL[MAXD] = {0, 0, 0}, GU[MAXD] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) {
    // The topological grid keeps its spacing and is resized to the buffered extent: a span of 1.4
    // with h = 0.05 gives 28 cells.
    gmax[i] = irint((Z->VU[i] - Z->VL[i]) / T->h[i]);
    GL[i] = Z->GL[i] - (is_buffered(rect_bdry_type[i][0]) ? buf[i] * Z->h[i] : 0.0);
    GU[i] = Z->GU[i] + (is_buffered(rect_bdry_type[i][1]) ? buf[i] * Z->h[i] : 0.0);
  }
  if (dim == 3) {
    table_of_intfc(intfc)->new_grid = YES;
    // In three dimensions the topological grid is the expanded dual of the computational grid, so
    // comp must take the new zoom grid before the dual is built.
    copy_rect_grid(comp, Z);
    copy_rect_grid(front->rect_grid, Z);
    RECT_GRID dual;
    set_dual_grid(&dual, comp);
    set_expanded_grid(&dual, T);
    return;
  }
  // Remap is copied out first because it lies inside T, which the next call rewrites.
  const REMAP_INFO remap = T->Remap;
  set_rect_grid(Z->VL, Z->VU, GL, GU, NULL, NULL, gmax, dim, &remap, T);
  table_of_intfc(intfc)->new_grid = YES;
  copy_rect_grid(comp, Z);
  copy_rect_grid(front->rect_grid, Z);
  set_intfc_modified(intfc);
}
