// Surfaces made from grid data: the grid-crossing tables and their crossing count, the installation
// of a level function's edge crossings, the level surface built block by block, the block loop shared
// by every construction from grid data with the joining of the curve pieces the blocks made, the
// three-component set-up of two level functions, the face test for a curve crossing and the print of
// a block record.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "iblkc.h"
#include "int.h"

namespace {

const double CRX_GAP = 0.004;  // least distance of a crossing from a node or midpoint, in h

// Kept records: the block record of the level surface and the three-component set-up, and the
// tables of curves made by the block loop (grown, never shrunk, while the process runs).
BLK_CRX* level_blk_crx = NULL;
// Entries past the current run's count still hold curves of earlier runs. make_grid_surfaces reads
// just the first t entries that make_curves_from_blk has written, so stale pointers further up are
// not touched.
std::vector<CURVE*> kept_new_c;
std::vector<int> kept_n_c;

}  // namespace

double crx_tol = 0.0, crx_tolv = 0.0, crx_toll = 0.0;

// The three tolerances scale with the grid spacing: a length, its square, and a tenth of that
// square. With hmin = 0.01 they become 1e-12, 1e-24 and 1e-25. They are zero until this is called,
// so it has to run before anything compares against them.
void set_crx_tolerances(double hmin) {
  crx_tol = 1.0e-10 * hmin;
  crx_tolv = crx_tol * crx_tol;
  crx_toll = 0.1 * crx_tol * crx_tol;
}

// ---------------------------------------------------------------------------------------------
// Grid-crossing tables

void alloc_grid_crx_mem(EG_CRX* eg_crx, const int* gmax, int num_crx, int with_curve_crx) {
  int g0 = gmax[0], g1 = gmax[1], g2 = gmax[2];
  // An edge table has one entry per cell along its own direction and one per node across it. With
  // gmax = (2, 3, 4) x_crx is 2 x 4 x 5, so x_crx[i][j][k] is the edge from node (i, j, k) to node
  // (i + 1, j, k).
  array_T("&eg_crx->x_crx", (POINTER)&eg_crx->x_crx, 3, g0, g1 + 1, g2 + 1, (int)sizeof(CRX_POINT*));
  array_T("&eg_crx->y_crx", (POINTER)&eg_crx->y_crx, 3, g0 + 1, g1, g2 + 1, (int)sizeof(CRX_POINT*));
  array_T("&eg_crx->z_crx", (POINTER)&eg_crx->z_crx, 3, g0 + 1, g1 + 1, g2, (int)sizeof(CRX_POINT*));
  if (with_curve_crx) {
    // The curve tables describe grid faces, named by the face's normal: one entry per node plane
    // along the normal and one per cell across it. With gmax = (2, 3, 4) x_curve_crx is 3 x 3 x 4,
    // and node_crx has one entry per block, 2 x 3 x 4.
    array_T("&eg_crx->x_curve_crx", (POINTER)&eg_crx->x_curve_crx, 3, g0 + 1, g1, g2,
            (int)sizeof(CRX_POINT*));
    array_T("&eg_crx->y_curve_crx", (POINTER)&eg_crx->y_curve_crx, 3, g0, g1 + 1, g2,
            (int)sizeof(CRX_POINT*));
    array_T("&eg_crx->z_curve_crx", (POINTER)&eg_crx->z_curve_crx, 3, g0, g1, g2 + 1,
            (int)sizeof(CRX_POINT*));
    array_T("&eg_crx->node_crx", (POINTER)&eg_crx->node_crx, 3, g0, g1, g2, (int)sizeof(CRX_POINT*));
  }
  // The tables hold pointers into this single store, whose records are handed out in sequence.
  // num_crx must therefore cover edge, face and node crossings together. The size is kept in
  // num_crx_store, which install_grid_crx and take_crx test before they take a record.
  array_T("&eg_crx->crx_store", (POINTER)&eg_crx->crx_store, 1, num_crx, (int)sizeof(CRX_POINT));
  eg_crx->num_crx_store = num_crx;
}

// The flag must be the one given to alloc_grid_crx_mem, or the four curve tables are leaked or
// freed without having been allocated. The component array and the curve and surface tables are
// not released here; the constructions free those themselves.
void free_grid_crx_mem(EG_CRX* eg_crx, int with_curve_crx) {
  free_these(4, eg_crx->x_crx, eg_crx->y_crx, eg_crx->z_crx, eg_crx->crx_store);
  if (with_curve_crx)
    free_these(4, eg_crx->x_curve_crx, eg_crx->y_curve_crx, eg_crx->z_curve_crx, eg_crx->node_crx);
}

// Each node looks only at the three edges and three faces that start at it and run upward, so no
// edge or face is counted twice. The result sizes the crossing store: one record per edge with
// differing ends and one per face that is_curve_crx accepts.
int count_crx_through_comp(const int* gmax, COMPONENT*** comp) {
  int g0 = gmax[0], g1 = gmax[1], g2 = gmax[2];
  if (g0 < 0 || g1 < 0 || g2 < 0) return 0;
  int n = 0;
  for (int i = 0; i <= g0; ++i)
    for (int j = 0; j <= g1; ++j)
      for (int k = 0; k <= g2; ++k) {
        COMPONENT c = comp[i][j][k];
        if (i < g0) {
          if (c != comp[i + 1][j][k]) ++n;
          // The two neighbours of the first corner go in the middle and the diagonal corner goes
          // last. is_curve_crx tells diagonals from edges by this order, so swapping the last two
          // arguments would change the answer.
          if (j < g1 && is_curve_crx(c, comp[i + 1][j][k], comp[i][j + 1][k], comp[i + 1][j + 1][k])) ++n;
        }
        if (j < g1) {
          if (c != comp[i][j + 1][k]) ++n;
          if (k < g2 && is_curve_crx(c, comp[i][j + 1][k], comp[i][j][k + 1], comp[i][j + 1][k + 1])) ++n;
        }
        if (k < g2) {
          if (c != comp[i][j][k + 1]) ++n;
          if (i < g0 && is_curve_crx(c, comp[i][j][k + 1], comp[i + 1][j][k], comp[i + 1][j][k + 1])) ++n;
        }
      }
  return n;
}

// Answers YES exactly when the face has three components and the equal pair shares an edge, where
// a, b, c, d are a corner, its two neighbours and the opposite corner. (1, 1, 2, 3) gives YES. (1,
// 1, 2, 2), a plain surface crossing, (1, 2, 3, 1), a pair on the diagonal, and (1, 2, 3, 4) all
// give NO.
int is_curve_crx(COMPONENT a, COMPONENT b, COMPONENT c, COMPONENT d) {
  if (b == c || a == d) return NO;
  if (a == b) return (a == c || d == c) ? NO : YES;
  if (c == a) return (d == b) ? NO : YES;
  return (d == c || d == b) ? YES : NO;
}

// Looks at the twelve edges of the block, four per direction. The offsets follow the cyclic order
// of directions: for an edge along d, a steps in direction d + 1 and b in d + 2, modulo 3.
// load_block uses the same scheme for its slots, so the two must be changed together.
int onfront_block(int i, int j, int k, const EG_CRX* eg_crx) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      if (eg_crx->x_crx[i][j + a][k + b] != NULL || eg_crx->y_crx[i + b][j][k + a] != NULL ||
          eg_crx->z_crx[i + a][j + b][k] != NULL)
        return YES;
  return NO;
}

namespace {

// The attribute promises the compiler that clean_up ends the process. Callers go on as if the
// crossing exists, so a clean_up that returned would be undefined behaviour.
[[noreturn]] void no_edge_crossing(int d) {
  screen("ERROR: in install_grid_crx(), no %c-crxing!\n", "xyz"[d]);
  clean_up(ERROR);
}

// Keeps coordinate c at least CRX_GAP h inside [lo, hi].
void keep_off_ends(double* c, double lo, double hi, double h) {
  // A value outside [lo, hi] is pulled in as well, since its distance from the bound is then
  // negative. The interval has to be wider than two gaps, which holds for the grid edges of length
  // h passed here.
  if (*c - lo < CRX_GAP * h) *c = lo + CRX_GAP * h;
  if (hi - *c < CRX_GAP * h) *c = hi - CRX_GAP * h;
}

// The crossing of the level function on the grid edge from node `lo` along d, kept CRX_GAP h away
// from both nodes and from the edge's midpoint.
void edge_crossing(LEVEL_FUNC func, POINTER params, const double* lo, int d, double h, double* c) {
  double a[3] = {lo[0], lo[1], lo[2]}, b[3] = {lo[0], lo[1], lo[2]};
  b[d] += h;
  if (!grid_line_crx_in_dir(func, params, 3, a, b, c, d)) no_edge_crossing(d);
  double tol = CRX_GAP * h, mid = (a[d] + b[d]) * 0.5;
  // The ends are treated first and the midpoint after them. On an edge from 0 to 1 with h = 1, a
  // crossing at 0.001 moves to 0.004 and one at 0.499 to 0.496. One exactly at 0.5 counts as upper
  // and moves to 0.504.
  keep_off_ends(&c[d], a[d], b[d], h);
  if (tol > std::fabs(c[d] - mid)) c[d] = (c[d] < mid) ? mid - CRX_GAP * h : mid + CRX_GAP * h;
}

}  // namespace

// Takes the store's records in sequence and returns how many it used, which lets
// make_level_surface give a surface to records 0 to n - 1 afterwards. Only edges joining neg_comp
// to pos_comp get a crossing. The two must differ, since with equal ones each edge between two
// such nodes would pass the test.
int install_grid_crx(LEVEL_FUNC func, POINTER func_params, EG_CRX* eg_crx, COMPONENT neg_comp,
                     COMPONENT pos_comp, RECT_GRID grid) {
  const int* g = grid.gmax;
  COMPONENT*** comp = eg_crx->comp;
  CRX_POINT**** tables[3] = {eg_crx->x_crx, eg_crx->y_crx, eg_crx->z_crx};
  int n = 0;
  // Pass d visits its edges with the two other indices outermost in the order of the table below
  // and the index along d innermost.
  static const int order[3][3] = {{1, 2, 0}, {0, 2, 1}, {0, 1, 2}};
  for (int d = 0; d < 3; ++d) {
    int o0 = order[d][0], o1 = order[d][1], o2 = order[d][2];
    // There are as many edges as cells along d and as many lines of them as nodes across it. With
    // gmax = (4, 5, 6) pass 0 covers 4 x 6 x 7 edges, the extents of x_crx.
    int ext[3] = {g[0], g[1], g[2]};
    for (int e = 0; e < 3; ++e)
      if (e != d) ++ext[e];
    if (ext[0] <= 0 || ext[1] <= 0 || ext[2] <= 0) continue;
    int idx[3];
    for (idx[o0] = 0; idx[o0] < ext[o0]; ++idx[o0])
      for (idx[o1] = 0; idx[o1] < ext[o1]; ++idx[o1])
        for (idx[o2] = 0; idx[o2] < ext[o2]; ++idx[o2]) {
          int i = idx[0], j = idx[1], k = idx[2];
          int up[3] = {i, j, k};
          ++up[d];
          COMPONENT c0 = comp[i][j][k], c1 = comp[up[0]][up[1]][up[2]];
          if (!((c0 == neg_comp && c1 == pos_comp) || (c0 == pos_comp && c1 == neg_comp))) continue;
          // The test comes before the record is taken, so a count that does not match the
          // components ends the run here and does not write past the store.
          if (n >= eg_crx->num_crx_store) {
            screen("ERROR in install_grid_crx(), more crossings than the %d records of the store\n",
                   eg_crx->num_crx_store);
            clean_up(ERROR);
          }
          double lo[3], c[3];
          for (int e = 0; e < 3; ++e) lo[e] = idx[e] * grid.h[e] + grid.L[e];
          edge_crossing(func, func_params, lo, d, grid.h[d], c);
          CRX_POINT* crx = eg_crx->crx_store + n++;
          crx->p = Point(c);
          tables[d][i][j][k] = crx;
        }
  }
  return n;
}

// ---------------------------------------------------------------------------------------------
// Level surfaces

namespace {

// The construction grid's node (i, j, k).
void node_coords(const RECT_GRID& gr, int i, int j, int k, double* x) {
  x[0] = i * gr.h[0] + gr.L[0];
  x[1] = j * gr.h[1] + gr.L[1];
  x[2] = k * gr.h[2] + gr.L[2];
}

// Visits the nodes of `grid` with i outermost and k innermost; f(comp entry, coordinates).
template <typename F>
void for_grid_nodes(const RECT_GRID& grid, COMPONENT*** comp, F f) {
  // The bounds are inclusive because a direction with g cells has g + 1 nodes, and comp must be
  // allocated to that size. The entry is handed over by reference, which is how the callbacks
  // assign components. The coordinates are rebuilt for each node, so a callback may change its
  // copy.
  const int* g = grid.gmax;
  for (int i = 0; i <= g[0]; ++i)
    for (int j = 0; j <= g[1]; ++j)
      for (int k = 0; k <= g[2]; ++k) {
        double x[3];
        node_coords(grid, i, j, k, x);
        f(comp[i][j][k], x);
      }
}

// The start of a construction from a level function: the kept block record, the construction grid
// of gr and its node components, all unassigned.
void start_construction(const RECT_GRID* gr, RECT_GRID* cgr, EG_CRX* eg_crx) {
  // The block record is allocated on first use and shared by later constructions. Its blk_info is
  // set for one construction at a time and cleared at the end, because it points to a local
  // variable of the caller.
  if (level_blk_crx == NULL) level_blk_crx = alloc_blk_crx(NO);
  *eg_crx = EG_CRX();
  set_grid_for_surface_construction(cgr, gr);
  const int* g = cgr->gmax;
  array_T("&Eg_crx.comp", (POINTER)&eg_crx->comp, 3, g[0] + 1, g[1] + 1, g[2] + 1, (int)sizeof(COMPONENT));
  reset_domain_comp(eg_crx->comp, *cgr);
}

}  // namespace

// Classifies the nodes by the sign of func, places a crossing on each edge whose ends differ, and
// lets make_grid_surfaces build the triangles from those. When no triangle results, the surface is
// deleted, *s becomes NULL and the return value is still YES, so callers have to test *s.
int make_level_surface(RECT_GRID* gr, INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp,
                       LEVEL_FUNC func, POINTER func_params, SURFACE** s) {
  INTERFACE* previous = current_interface();
  // make_surface takes no interface argument, so intfc has to be current while the surface is
  // made. The caller's interface is put back before the return.
  set_current_interface(intfc);
  EG_CRX eg_crx;
  RECT_GRID cgr;
  start_construction(gr, &cgr, &eg_crx);
  const int* g = cgr.gmax;
  for_grid_nodes(cgr, eg_crx.comp,
                 [&](COMPONENT& e, double* x) { e = (func(func_params, x) > 0.0) ? pos_comp : neg_comp; });
  // With just two components no face can pass is_curve_crx, which needs three. The count is thus
  // the number of crossed edges, the same edges install_grid_crx fills, and the curve tables can
  // be left out.
  int n = count_crx_through_comp(g, eg_crx.comp);
  alloc_grid_crx_mem(&eg_crx, g, n, NO);
  int m = install_grid_crx(func, func_params, &eg_crx, neg_comp, pos_comp, cgr);
  SURFACE* surf = make_surface(neg_comp, pos_comp, NULL, NULL);
  BLK_INFO blk_info{};
  blk_info.num_surfs = 1;
  array_T("&blk_info.surfs", (POINTER)&blk_info.surfs, 1, 1, (int)sizeof(SURFACE*));
  array_T("&blk_info.cur_tris", (POINTER)&blk_info.cur_tris, 1, 1, (int)sizeof(TRI*));
  blk_info.surfs[0] = surf;
  blk_info.cur_tris[0] = NULL;
  level_blk_crx->blk_info = &blk_info;
  // The records come out of install_grid_crx with a point but no surface. The surface has to be
  // set before make_grid_surfaces, whose blocks are given pointers to these very records.
  for (int c = 0; c < m; ++c) eg_crx.crx_store[c].s = surf;
  make_grid_surfaces(level_blk_crx, &eg_crx, g, NO);
  if (!no_tris_on_surface(surf)) {
    end_surface_rebuild(&blk_info, 0);
    // Points the first triangle's back link at the list head, so the list can be walked backwards
    // to its start. This is done only when the surface has triangles, as otherwise there is no
    // first triangle to link.
    head_of_tri_list(surf)->next->prev = head_of_tri_list(surf);
    reset_intfc_num_points(surf->interface);
    interface_reconstructed(intfc) = YES;
    *s = surf;
  } else {
    delete_surface(surf);
    *s = NULL;
  }
  set_intfc_modified(intfc);
  interface_reconstructed(intfc) = YES;
  level_blk_crx->blk_info = NULL;
  free_grid_crx_mem(&eg_crx, NO);
  free_these(3, eg_crx.comp, blk_info.surfs, blk_info.cur_tris);
  set_current_interface(previous);
  return YES;
}

namespace {

// Reads the corners of block (i, j, k) into blk_crx, counts and orders its components and points
// its crossing slots into the tables.
void load_block(BLK_CRX* blk_crx, const EG_CRX* eg_crx, int i, int j, int k, int with_curve_crx) {
  int n = 0;
  for (int c = 0; c < 8; ++c) {
    // The three bits of c are the corner's offsets in x, y and z: c = 5, binary 101, is the corner
    // at x + 1, y, z + 1.
    int a = c >> 2, b = (c >> 1) & 1, d = c & 1;
    COMPONENT v = eg_crx->comp[i + a][j + b][k + d];
    blk_crx->comp[a][b][d] = v;
    blk_crx->ix[a][b][d] = a;
    blk_crx->iy[a][b][d] = b;
    blk_crx->iz[a][b][d] = d;
    // Looks the component up among those found so far, so comps lists each one once, in order of
    // first appearance, and nv counts its corners. The counts add up to 8.
    int t = 0;
    while (t < n && blk_crx->comps[t] != v) ++t;
    if (t < n) {
      ++blk_crx->nv[t];
    } else {
      blk_crx->comps[n] = v;
      blk_crx->nv[n++] = 1;
    }
  }
  blk_crx->num_comps = n;
  // For two or three components this leaves the rarest first: counts 5, 1, 2 become 1, 5, 2 and
  // then 1, 2, 5. The components are swapped along with their counts so that comps[t] and nv[t]
  // keep belonging together.
  for (int s = 0; s < n - 1; ++s)
    for (int t = 0; t < n - 1; ++t)
      if (blk_crx->nv[s] > blk_crx->nv[t + 1]) {
        std::swap(blk_crx->nv[s], blk_crx->nv[t + 1]);
        std::swap(blk_crx->comps[s], blk_crx->comps[t + 1]);
      }
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      blk_crx->crx[0][a][b] = eg_crx->x_crx[i][j + a][k + b];
      blk_crx->crx[1][a][b] = eg_crx->y_crx[i + b][j][k + a];
      blk_crx->crx[2][a][b] = eg_crx->z_crx[i + a][j + b][k];
    }
  // Without curve tables each block is taken as a plain two-component one. The return must come
  // before the curve slots below, because those tables have not been allocated in this case.
  if (!with_curve_crx) {
    blk_crx->blk_type = 1;
    return;
  }
  // Two components alone do not settle the kind of block. At a box edge only interior and exterior
  // meet, yet two face surfaces join along a curve, and a curve crossing on one of the six faces
  // shows this. Such a block is kind 0; without one it is kind 1.
  bool face_crossed = false;
  for (int s = 0; s < 2; ++s) {
    blk_crx->curve_crx[0][s] = eg_crx->x_curve_crx[i + s][j][k];
    blk_crx->curve_crx[1][s] = eg_crx->y_curve_crx[i][j + s][k];
    blk_crx->curve_crx[2][s] = eg_crx->z_curve_crx[i][j][k + s];
    for (int d = 0; d < 3; ++d) face_crossed = face_crossed || blk_crx->curve_crx[d][s] != NULL;
  }
  blk_crx->node_crx = eg_crx->node_crx[i][j][k];
  // A component count that names no kind of block is reported by the dispatch, never built as the
  // kind of the block before.
  blk_crx->blk_type = (n == 3) ? 2 : (n == 2) ? (face_crossed ? 0 : 1) : -1;
}

void build_block(BLK_CRX* blk_crx, BLK_TRI* blk_tri) {
  switch (blk_crx->blk_type) {
    case 0:
      construct_bdry_blk(blk_crx, blk_tri);
      break;
    case 1:
      construct_comp2_blk(blk_crx, blk_tri);
      break;
    case 2:
      construct_comp3_blk(blk_crx, blk_tri);
      break;
    // Reached for kind -1, which load_block gives to a block with one component or more than three
    // when curve crossings are in use.
    default:
      screen("UNKNOWN BLOCK: code needed!\n");
      clean_up(ERROR);
  }
}

// The number of bonds the blocks made on curve slots below num_curves: no more curves can be made.
int count_block_bonds(const int* g, BLK_TRI**** blk_mem, int num_curves) {
  int n = 0;
  for (int k = 0; k < g[2]; ++k)
    for (int j = 0; j < g[1]; ++j)
      for (int i = 0; i < g[0]; ++i) {
        const BLK_TRI* bt = blk_mem[k][j][i];
        if (bt == NULL) continue;
        for (int h = 0; h < num_curves && h < BLK_MAX_CURVE_SLOTS; ++h)
          n += (bt->bonds[h] != NULL) + (bt->bonds2[h] != NULL);
      }
  return n;
}

}  // namespace

// Works in stages that depend on each other: count the blocks on the front, build and stitch them
// one by one, join their bonds into curves, remove null pairs between neighbours, then reorder the
// curves' link lists. blk_crx->blk_info must be set beforehand. eg_crx->curves may be freed and
// replaced, so callers have to read it and num_curves again afterwards.
void make_grid_surfaces(BLK_CRX* blk_crx, EG_CRX* eg_crx, const int* gmax, int with_curve_crx) {
  int g0 = gmax[0], g1 = gmax[1], g2 = gmax[2];
  int num_blocks = 0;
  // The same test decides below which blocks take a record, so the store is exactly large enough
  // and the running index needs no check.
  for (int i = 0; i < g0; ++i)
    for (int j = 0; j < g1; ++j)
      for (int k = 0; k < g2; ++k) num_blocks += onfront_block(i, j, k, eg_crx);
  BLK_TRI**** blk_mem = NULL;
  BLK_TRI* blk_store = NULL;
  array_T("&blk_mem", (POINTER)&blk_mem, 3, g2, g1, g0, (int)sizeof(BLK_TRI*));
  array_T("&blk_mem_store", (POINTER)&blk_store, 1, num_blocks, (int)sizeof(BLK_TRI));
  BLK_INFO* info = blk_crx->blk_info;
  info->do_volume_frac = NO;
  int next = 0;
  for (int i = 0; i < g0; ++i)
    for (int j = 0; j < g1; ++j)
      for (int k = 0; k < g2; ++k) {
        if (!onfront_block(i, j, k, eg_crx)) {
          // The block table is indexed [k][j][i], the reverse of the crossing tables. Blocks off
          // the front are marked NULL, and the later passes skip them by that mark.
          blk_mem[k][j][i] = NULL;
          continue;
        }
        BLK_TRI* bt = blk_store + next++;
        blk_mem[k][j][i] = bt;
        bt->blk_info = info;
        // blk_crx is one scratch record overwritten for each block, while bt stays until the end.
        // What later steps need from a block must therefore be in bt.
        load_block(blk_crx, eg_crx, i, j, k, with_curve_crx);
        build_block(blk_crx, bt);
        // Only the three lower neighbours are stitched. The loop order guarantees that they have
        // been built already, and each shared face is treated once, from its upper side. A
        // neighbour off the front is passed as NULL.
        if (i > 0) stitch_adj_blk(blk_mem[k][j][i - 1], bt);
        if (j > 0) stitch_adj_blk(blk_mem[k][j - 1][i], bt);
        if (k > 0) stitch_adj_blk(blk_mem[k - 1][j][i], bt);
      }
  // Curves: the tables grow to hold every curve the blocks' bonds can form.
  int num_curves = eg_crx->num_curves;
  // Each curve made takes at least one bond, so the number of bonds bounds the number of curves,
  // even when a slot falls apart into many chains. With 12 slots and 150 bonds the tables get 150
  // entries.
  size_t need = (size_t)std::max({100, num_curves, count_block_bonds(gmax, blk_mem, num_curves)});
  if (kept_new_c.size() < need) kept_new_c.resize(need, NULL);
  if (kept_n_c.size() < need) kept_n_c.resize(need, 0);
  int t = make_curves_from_blk(kept_new_c.data(), kept_n_c.data(), gmax, blk_mem, eg_crx->curves, num_curves);
  // The caller's table is kept if each slot gave back just its own curve, in order. A slot without
  // bonds shortens the list and a slot with several chains lengthens it. Then the table is
  // replaced by the curves actually made, or by NULL when there are none.
  bool same = (t == num_curves);
  for (int c = 0; same && c < t; ++c) same = (eg_crx->curves[c] == kept_new_c[(size_t)c]);
  if (!same) {
    if (eg_crx->curves != NULL) f_ree((POINTER)eg_crx->curves, "eg_crx->curves");
    eg_crx->curves = NULL;
    if (t > 0) array_T("&eg_crx->curves", (POINTER)&eg_crx->curves, 1, t, (int)sizeof(CURVE*));
    for (int c = 0; c < t; ++c) eg_crx->curves[c] = kept_new_c[(size_t)c];
    eg_crx->num_curves = t;
  }
  for (int i = 0; i < g0; ++i)
    for (int j = 0; j < g1; ++j)
      for (int k = 0; k < g2; ++k) {
        BLK_TRI* bt = blk_mem[k][j][i];
        if (bt == NULL) continue;
        // Runs in a pass of its own because it pairs a block with its upper neighbours, which did
        // not exist yet when the block was built. The bounds stop one short of the last block,
        // which has no upper neighbour.
        if (i < g0 - 1) remove_null_pair(bt, blk_mem[k][j][i + 1], 0);
        if (j < g1 - 1) remove_null_pair(bt, blk_mem[k][j + 1][i], 1);
        if (k < g2 - 1) remove_null_pair(bt, blk_mem[k + 1][j][i], 2);
      }
  for (int c = 0; c < eg_crx->num_curves; ++c) reorder_curve_link_list(eg_crx->curves[c]);
  free_these(2, blk_mem, blk_store);
}

// ---------------------------------------------------------------------------------------------
// Joining the curve pieces of the blocks

namespace {

[[noreturn]] void reset_nodes_failed(const char* what) {
  screen("ERROR in reset_nodes(), %s failed\n", what);
  clean_up(ERROR);
}

// Grows the chain [first, last] by one bond of `rest` that fits at either end; false when none does.
bool attach_one_bond(std::vector<BOND*>& rest, BOND*& first, BOND*& last) {
  for (size_t n = 0; n < rest.size(); ++n) {
    BOND* g = rest[n];
    bool append = false;
    // Ends match when they are the same POINT object, not merely equal coordinates. The tail is
    // tried before the head, and a bond that points the wrong way is reversed. For a chain A-B,
    // bond C-B is turned and appended as B-C, D-A is put in front as it is, and A-E is turned and
    // put in front as E-A.
    if (last->end == g->start) {
      append = true;
    } else if (last->end == g->end) {
      reverse_bond(g);
      append = true;
    } else if (g->end == first->start) {
    } else if (g->start == first->start) {
      reverse_bond(g);
    } else {
      continue;
    }
    // Erasing shifts the later bonds down by one, which does no harm here because the function
    // returns after this one bond.
    rest.erase(rest.begin() + (long)n);
    if (append) {
      g->prev = last;
      g->next = NULL;
      last->next = g;
      last = g;
    } else {
      g->next = first;
      g->prev = NULL;
      first->prev = g;
      first = g;
    }
    return true;
  }
  return false;
}

}  // namespace

// Makes the curve's nodes agree with its new chain of bonds. A closed chain must have one node for
// both ends and an open chain two, so a node is dropped or added as needed. Both nodes are then
// moved to the chain's actual end points.
void reset_nodes(CURVE* c) {
  BOND* first = c->first;
  BOND* last = c->last;
  if (first->start == last->end) {
    if (c->start != c->end) {
      // The curve leaves the start node's list before that node is deleted, and is entered at the
      // shared node only after c->start has been changed. Otherwise the deleted node would still
      // list the curve.
      if (!delete_from_pointers(c, &c->start->out_curves)) reset_nodes_failed("delete_from_pointers() 1");
      delete_node(c->start);
      c->start = c->end;
      if (!add_to_pointers(c, &c->end->out_curves)) reset_nodes_failed("add_from_pointers() 1");
    }
  } else if (c->start == c->end) {
    NODE* n = c->start;
    if (!delete_from_pointers(c, &n->in_curves)) reset_nodes_failed("delete_from_pointers() 2");
    if (!delete_from_pointers(c, &n->out_curves)) reset_nodes_failed("delete_from_pointers() 3");
    c->start = make_node(first->start);
    if (!add_to_pointers(c, &c->start->out_curves)) reset_nodes_failed("add_from_pointers() 2");
    if (!add_to_pointers(c, &c->end->in_curves)) reset_nodes_failed("add_from_pointers() 3");
  }
  c->start->posn = first->start;
  c->end->posn = last->end;
}

// Joins the loose bonds of each curve slot into chains and makes one curve per chain. new_c
// receives the curves slot by slot and must have room for all of them; the return value is their
// number. n_c[h] is set only for slots that have bonds.
int make_curves_from_blk(CURVE** new_c, int* n_c, const int* gmax, BLK_TRI**** blk_mem, CURVE** curves,
                         int num_curves) {
  debug_print("i_make_surf", "Entered %s()\n", "stitch_curves_of_blk");
  const int slots = BLK_MAX_CURVE_SLOTS;
  // The slot number also indexes the fixed arrays bonds and bonds2 in each block's record, so more
  // slots than those hold cannot be read.
  if (num_curves > slots) {
    screen("ERROR in make_curves_from_blk(), %d curve slots, a block holds %d\n", num_curves, slots);
    clean_up(ERROR);
  }
  int m = std::max({gmax[0], gmax[1], gmax[2], 1});
  std::vector<BOND*> bonds;
  bonds.reserve((size_t)m * m);
  int total = 0;
  for (int h = 0; h < num_curves; ++h) {
    CURVE* slot_curve = curves[h];
    if (slot_curve == NULL) continue;
    bonds.clear();
    for (int k = 0; k < gmax[2]; ++k)
      for (int j = 0; j < gmax[1]; ++j)
        for (int i = 0; i < gmax[0]; ++i) {
          const BLK_TRI* bt = blk_mem[k][j][i];
          if (bt == NULL) continue;
          if (bt->bonds[h] != NULL) bonds.push_back(bt->bonds[h]);
          if (bt->bonds2[h] != NULL) bonds.push_back(bt->bonds2[h]);
        }
    if (bonds.empty()) {
      // A slot whose blocks made no bonds keeps its curve, now empty, but is not added to new_c.
      // It therefore drops out of the table that make_grid_surfaces keeps.
      slot_curve->first = slot_curve->last = NULL;
      slot_curve->num_points = 0;
      continue;
    }
    n_c[h] = 0;
    // Each pass attaches at most one bond, so as many passes as the slot had bonds at the start
    // are enough for its longest possible chain. Passes after the chain is complete find nothing
    // to attach. Bonds left over start the next chain.
    size_t passes = bonds.size();
    bool first_chain = true;
    while (!bonds.empty()) {
      BOND* first = bonds.front();
      BOND* last = first;
      bonds.erase(bonds.begin());
      first->prev = first->next = NULL;
      for (size_t p = 0; p < passes; ++p) attach_one_bond(bonds, first, last);
      CURVE* c = slot_curve;
      if (!first_chain) {
        // These nodes are provisional. The end node is placed at the end of the first bond, which
        // need not be the end of the whole chain, and reset_nodes moves it or merges the two for a
        // closed chain.
        NODE* ns = make_node(first->start);
        NODE* ne = make_node(first->end);
        c = copy_curve(slot_curve, ns, ne);
        if (c == NULL) {
          screen("ERROR in make_curves_from_blk(), copy_curve() failed\n");
          clean_up(ERROR);
        }
      }
      // Replaces the bonds the curve had, which for a copy are those of the slot's first chain.
      // The chain has to be in place before the points are counted and reset_nodes reads its ends.
      c->first = first;
      c->last = last;
      c->num_points = num_points_on_curve(c);
      reset_nodes(c);
      if (!first_chain) {
        // A further chain bounds the same surfaces as the slot's curve, with the same
        // orientations, so the new curve is entered in each of them.
        for (SURFACE** s = slot_curve->pos_surfaces; s != NULL && *s != NULL; ++s)
          install_curve_in_surface_bdry(*s, c, POSITIVE_ORIENTATION);
        for (SURFACE** s = slot_curve->neg_surfaces; s != NULL && *s != NULL; ++s)
          install_curve_in_surface_bdry(*s, c, NEGATIVE_ORIENTATION);
        // The bonds' triangle links can still name the slot's curve, so links that name a curve
        // are redirected to the new one. Links without a curve are left as they are.
        for (BOND* b = c->first; b != NULL; b = b->next)
          for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
            if ((*bt)->curve != NULL) (*bt)->curve = c;
      }
      first_chain = false;
      new_c[total++] = c;
      ++n_c[h];
    }
  }
  debug_print("i_make_surf", "Left %s()\n", "stitch_curves_of_blk");
  return total;
}

// ---------------------------------------------------------------------------------------------
// Three components from two level functions

void assign_negative_comp(LEVEL_FUNC func, POINTER func_params, COMPONENT*** comp, COMPONENT c,
                          RECT_GRID grid) {
  // Nodes that are no longer -1 are left alone, so the order of the assign calls decides who gets
  // a contested node. A node where the function is exactly zero counts as negative. As -1 means
  // unassigned, it cannot serve as a component.
  for_grid_nodes(grid, comp, [&](COMPONENT& e, double* x) {
    if (func(func_params, x) <= 0.0 && e == -1) e = c;
  });
}

void assign_intersection_comp(LEVEL_FUNC func1, POINTER func1_params, LEVEL_FUNC func2, POINTER func2_params,
                              COMPONENT*** comp, COMPONENT c, RECT_GRID grid, int side1, int side2) {
  for_grid_nodes(grid, comp, [&](COMPONENT& e, double* x) {
    double F = func1(func1_params, x), G = func2(func2_params, x);
    // Side 0 asks for a positive value and side 1 for the other side, but the two tests treat zero
    // differently: F = 0 satisfies neither side of the first function, while G = 0 belongs to side
    // 1 of the second. Any other side value assigns nothing.
    bool test1 = (side1 == 0) ? F > 0.0 : (side1 == 1) ? F < 0.0 : false;
    bool test2 = (side2 == 0) ? G > 0.0 : (side2 == 1) ? G <= 0.0 : false;
    if (e == -1 && test1 && test2) e = c;
  });
}

void assign_positive_comp(LEVEL_FUNC func, POINTER func_params, COMPONENT*** comp, COMPONENT c,
                          RECT_GRID grid) {
  for_grid_nodes(grid, comp, [&](COMPONENT& e, double* x) {
    if (func(func_params, x) > 0.0 && e == -1) e = c;
  });
}

void reset_domain_comp(COMPONENT*** comp, RECT_GRID grid) {
  for_grid_nodes(grid, comp, [](COMPONENT& e, double*) { e = -1; });
}

// ---------------------------------------------------------------------------------------------
// Boundary surfaces on the faces of the computational box

namespace {

BLK_CRX* bdry_blk_crx = NULL;  // kept block record of the box-face construction

// A side gets a face surface unless it is a subdomain, reflection, mixed or open side.
bool is_built_side(int type) {
  // Relies on the numeric order of the boundary constants: each type from SUBDOMAIN_BOUNDARY to
  // OPEN_BOUNDARY inclusive is left without a face. A new constant placed between them would be
  // left out too.
  return type < SUBDOMAIN_BOUNDARY || type > OPEN_BOUNDARY;
}

// The word holds two bits per direction, with code 1 for the lower side and 2 for the upper. For d
// = 1 and code 2 the mask 12 clears bits 2 and 3 and the value 8 is set. The other directions keep
// their bits.
template <typename W>
void set_side_code(W* word, int d, int code) {
  *word = (W)((*word & ~(W)(3 << (2 * d))) | (W)(code << (2 * d)));
}

// Working geometry and records of one box-face construction.
struct BoxFaces {
  RECT_GRID cgr;                // surface-construction grid
  // Points into this object's own cgr once it is filled, so a copy of the struct would keep
  // referring to the original's counts.
  const int* g = NULL;          // its cell counts
  int type[3][2] = {};          // rectangle boundary types
  bool built[3][2] = {};        // side gets a face surface
  bool layer[3][2] = {};        // side has an exterior node layer
  double bound[3][2] = {};      // box bounds
  double vb[3][2] = {};         // widened virtual bounds
  NODE* corners[2][2][2] = {};  // by side in x, y, z
  // The side indices follow the cyclic order, not the order x, y, z. The edge along x at upper y
  // and lower z is edges[0][1][0], while the one along y at upper z and lower x is edges[1][1][0].
  CURVE* edges[3][2][2] = {};   // along d, side in (d+1)%3, side in (d+2)%3
  SURFACE* faces[3][2] = {};
  EG_CRX eg;
  int next_crx = 0;

  COMPONENT& comp(const int* idx) { return eg.comp[idx[0]][idx[1]][idx[2]]; }
  double node_coord(int d, int i) const { return cgr.L[d] + i * cgr.h[d]; }
  // All box-face crossings draw on one store through next_crx, and count_box_crx sizes it
  // beforehand. A mismatch between that count and the crossings made ends the run here.
  CRX_POINT* take_crx(SURFACE* surf, CURVE* c, POINT* p) {
    if (next_crx >= eg.num_crx_store) {
      screen("ERROR in make_bdry_surfaces(), crossing store exhausted\n");
      clean_up(ERROR);
    }
    CRX_POINT* crx = eg.crx_store + next_crx++;
    crx->s = surf;
    crx->c = c;
    crx->p = p;
    return crx;
  }
  // The corner node's point when it sits at x, else a new point there.
  POINT* point_at(NODE* corner, const double* x) {
    if (corner != NULL) {
      // The comparison is exact on purpose: the corner's own POINT is returned only when it lies
      // at the very same place. Sharing the object matters because bonds are joined by comparing
      // point pointers, and two equal points would not connect.
      const double* q = Coords(corner->posn);
      if (q[0] == x[0] && q[1] == x[1] && q[2] == x[2]) return corner->posn;
    }
    return Point(const_cast<double*>(x));
  }
};

// Corner nodes, the surface and the edge curves of the built side s of direction d.
void make_face(BoxFaces& bf, int d, int s, COMPONENT ext) {
  int u = (d + 1) % 3, w = (d + 2) % 3, code = s + 1;
  NODE* n[2][2];
  for (int k = 0; k < 2; ++k)
    for (int l = 0; l < 2; ++l) {
      int side[3];
      side[d] = s;
      side[u] = k;
      side[w] = l;
      NODE*& corner = bf.corners[side[0]][side[1]][side[2]];
      // Up to three faces share a corner. The first one creates the node, and later faces only add
      // their side code to it.
      if (corner == NULL) {
        double x[3];
        for (int a = 0; a < 3; ++a) x[a] = bf.bound[a][side[a]];
        corner = make_node(Point(x));
      }
      set_side_code(&Boundary(corner), d, code);
      n[k][l] = corner;
    }
  SURFACE* surf = make_surface(ext, COMP_NONE, NULL, NULL);
  bf.faces[d][s] = surf;
  Hyper_surf_index(surf->hs) = 100 + 2 * d + s;
  user_install_faces(surf, 2 * d + s);
  // 63 fills all three two-bit fields. The next call then replaces the field of the face's own
  // direction: the upper x face gets 63 with its lowest two bits set to 2, which is 62.
  Boundary(surf) = 63;
  set_side_code(&Boundary(surf), d, code);

  struct Row {
    int along, a, b;  // slot edges[along][a][b]
    NODE *start, *end;
    int second, second_code;
    int loop_sign;  // +1 or -1 along `along`
  };
  // The rows walk round the face from corner to corner: [0][0], [1][0], [1][1], [0][1] and back.
  // The slot indices are written in the cyclic order of edges: for an edge along u they are the
  // sides in w and d, for one along w the sides in d and u.
  const Row rows[4] = {{u, 0, s, n[0][0], n[1][0], w, 1, 1},
                       {w, s, 1, n[1][0], n[1][1], u, 2, 1},
                       {u, 1, s, n[1][1], n[0][1], w, 2, -1},
                       {w, s, 0, n[0][1], n[0][0], u, 1, -1}};
  for (const Row& r : rows) {
    int a_dir = (r.along + 1) % 3, b_dir = (r.along + 2) % 3;
    // An edge curve exists only where both adjoining sides have an exterior layer. Elsewhere the
    // two faces do not end in a common box edge.
    if (!bf.layer[a_dir][r.a] || !bf.layer[b_dir][r.b]) continue;
    CURVE*& c = bf.edges[r.along][r.a][r.b];
    if (c == NULL) {
      c = make_curve(COMP_NONE, COMP_NONE, r.start, r.end);
      set_side_code(&Boundary(c), d, code);
      set_side_code(&Boundary(c), r.second, r.second_code);
      int sides[2] = {r.a, r.b};
      assign_curve_boundary_type(c, r.along, sides);
    }
    // The curve may have been made by the neighbouring face and run against this face's loop, so
    // its direction is measured from its nodes and not taken from the row. The lower and upper
    // faces of a direction need opposite orientations: a curve running with the loop is positive
    // for s = 0 and negative for s = 1.
    double run = Coords(c->end->posn)[r.along] - Coords(c->start->posn)[r.along];
    bool along_loop = run * r.loop_sign > 0.0;
    int orient = (along_loop == (s == 0)) ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
    install_curve_in_surface_bdry(surf, c, orient);
  }
}

// Index of the node diagonally inward of the box edge along d at sides (sp, sq) of the other two
// directions, at plane i; out[0], out[1]: its two outward neighbours.
void edge_line_nodes(const BoxFaces& bf, int d, int sp, int sq, int i, int* in, int out[2][3]) {
  // sp belongs to the smaller of the two other directions and sq to the larger. With gmax = (4, 5,
  // 6), d = 1, sp = 0, sq = 1 and i = 2, the inner node is (1, 2, 5) and its outward neighbours
  // are (0, 2, 5) and (1, 2, 6).
  int p = (d + 1) % 3, q = (d + 2) % 3;
  int lo_p = std::min(p, q), lo_q = std::max(p, q);
  int side[3] = {0, 0, 0};
  side[lo_p] = sp;
  side[lo_q] = sq;
  in[d] = i;
  for (int a : {lo_p, lo_q}) in[a] = side[a] ? bf.g[a] - 1 : 1;
  for (int k = 0; k < 2; ++k) {
    int a = k ? lo_q : lo_p;
    for (int e = 0; e < 3; ++e) out[k][e] = in[e];
    out[k][a] = side[a] ? bf.g[a] : 0;
  }
}

bool edge_line_test(BoxFaces& bf, int* in, int out[2][3]) {
  // Both outward neighbours differ from the inner node only where both sides have an exterior
  // layer and plane i itself lies outside the layers along d. That is where a box edge passes
  // through the plane.
  COMPONENT c = bf.comp(in);
  return c != bf.comp(out[0]) && c != bf.comp(out[1]);
}

bool corner_test(BoxFaces& bf, const int* side, int* in) {
  for (int a = 0; a < 3; ++a) in[a] = side[a] ? bf.g[a] - 1 : 1;
  for (int a = 0; a < 3; ++a) {
    int out[3] = {in[0], in[1], in[2]};
    out[a] = side[a] ? bf.g[a] : 0;
    if (bf.comp(in) == bf.comp(out)) return false;
  }
  return true;
}

// Returns a reference to the table slot, so callers can store a crossing through it. The index
// along d must be below gmax[d], while the other two may reach it.
CRX_POINT*& edge_table(EG_CRX& eg, int d, const int* i) {
  CRX_POINT**** t = (d == 0) ? eg.x_crx : (d == 1) ? eg.y_crx : eg.z_crx;
  return t[i[0]][i[1]][i[2]];
}

CRX_POINT*& curve_table(EG_CRX& eg, int d, const int* i) {
  CRX_POINT**** t = (d == 0) ? eg.x_curve_crx : (d == 1) ? eg.y_curve_crx : eg.z_curve_crx;
  return t[i[0]][i[1]][i[2]];
}

// NULL is what onfront_block, load_block and make_curves_from_crx take as no crossing, so this has
// to run after the allocation and before the first crossing is stored. The curve tables must have
// been allocated too.
void clear_tables(EG_CRX& eg, const int* g) {
  for (int i = 0; i <= g[0]; ++i)
    for (int j = 0; j <= g[1]; ++j)
      for (int k = 0; k <= g[2]; ++k) {
        const int idx[3] = {i, j, k};
        for (int d = 0; d < 3; ++d) {
          // The tables differ in extent, and one loop over the nodes serves them all. An edge slot
          // needs the index along d below gmax, a face slot the two others, and a node slot all
          // three.
          bool edge_ok = true, face_ok = true;
          for (int a = 0; a < 3; ++a) {
            if (a == d ? idx[a] >= g[a] : false) edge_ok = false;
            if (a != d && idx[a] >= g[a]) face_ok = false;
          }
          if (edge_ok) edge_table(eg, d, idx) = NULL;
          if (face_ok) curve_table(eg, d, idx) = NULL;
        }
        if (i < g[0] && j < g[1] && k < g[2]) eg.node_crx[i][j][k] = NULL;
      }
}

// Face crossings of direction d (step of the construction) on its built sides.
void face_crossings(BoxFaces& bf, int d) {
  int a = (d == 0) ? 1 : 0, b = (d == 2) ? 1 : 2;
  const int* g = bf.g;
  for (int ia = 0; ia <= g[a]; ++ia)
    for (int ib = 0; ib <= g[b]; ++ib)
      for (int s = 0; s < 2; ++s) {
        if (!bf.built[d][s]) continue;
        int n0[3], n1[3];
        n0[a] = n1[a] = ia;
        n0[b] = n1[b] = ib;
        n0[d] = s ? g[d] - 1 : 0;
        n1[d] = n0[d] + 1;
        // Equal components mean either that this side has no exterior layer or that the edge runs
        // inside the layer of a neighbouring side. Neither kind crosses the face.
        if (bf.comp(n0) == bf.comp(n1)) continue;
        double x[3];
        x[d] = bf.vb[d][s];
        x[a] = bf.node_coord(a, ia);
        x[b] = bf.node_coord(b, ib);
        bool corner_a = (ia == 0 || ia == g[a]), corner_b = (ib == 0 || ib == g[b]);
        NODE* corner = NULL;
        if (corner_a && corner_b) {
          int side[3];
          side[d] = s;
          side[a] = ia != 0;
          side[b] = ib != 0;
          corner = bf.corners[side[0]][side[1]][side[2]];
        }
        CRX_POINT* crx = bf.take_crx(bf.faces[d][s], NULL, bf.point_at(corner, x));
        edge_table(bf.eg, d, n0) = crx;
        // On the face's border next to a box edge curve it is a curve crossing of that edge too.
        for (int pass = 0; pass < 2; ++pass) {
          int e = pass ? a : b, o = pass ? b : a, io = pass ? ib : ia, ie = pass ? ia : ib;
          if (io != 0 && io != g[o]) continue;
          int side[3] = {0, 0, 0};
          side[d] = s;
          side[o] = io != 0;
          CURVE* c = bf.edges[e][side[(e + 1) % 3]][side[(e + 2) % 3]];
          if (c == NULL) continue;
          int blk[3];
          blk[d] = s ? g[d] - 1 : 0;
          blk[o] = io ? g[o] - 1 : 0;
          blk[e] = ie;
          crx->c = (crx->c == NULL) ? c : NULL;
          curve_table(bf.eg, e, blk) = crx;
        }
      }
}

// Curve crossings where the box edges cross the grid planes.
void edge_crossings(BoxFaces& bf, int d) {
  int p = std::min((d + 1) % 3, (d + 2) % 3), q = std::max((d + 1) % 3, (d + 2) % 3);
  const int* g = bf.g;
  for (int i = 0; i <= g[d]; ++i)
    for (int sq = 0; sq < 2; ++sq)
      for (int sp = 0; sp < 2; ++sp) {
        int in[3], out[2][3];
        edge_line_nodes(bf, d, sp, sq, i, in, out);
        int side[3] = {0, 0, 0};
        side[p] = sp;
        side[q] = sq;
        CURVE* c = bf.edges[d][side[(d + 1) % 3]][side[(d + 2) % 3]];
        int blk[3];
        // The curve crossing belongs to the grid face normal to d in plane i, in the outermost
        // column of blocks beside the edge. With gmax = (4, 5, 6), d = 0, sp = 1, sq = 0 and i = 2
        // this is slot (2, 4, 0).
        blk[d] = i;
        blk[p] = sp ? g[p] - 1 : 0;
        blk[q] = sq ? g[q] - 1 : 0;
        if (c == NULL || !edge_line_test(bf, in, out)) {
          curve_table(bf.eg, d, blk) = NULL;
          continue;
        }
        double x[3];
        x[d] = bf.node_coord(d, i);
        x[p] = bf.vb[p][sp];
        x[q] = bf.vb[q][sq];
        NODE* corner = NULL;
        // In the first and last plane the edge line may start right at a box corner. The corner's
        // node is handed to point_at so that its point is reused there if the coordinates agree.
        if (i == 0 || i == g[d]) {
          side[d] = i != 0;
          corner = bf.corners[side[0]][side[1]][side[2]];
        }
        curve_table(bf.eg, d, blk) = bf.take_crx(NULL, c, bf.point_at(corner, x));
      }
}

// Adds to the crossed grid edges one record per plane crossed by a box edge and one per corner
// where three layers meet. It uses the same tests that later decide whether a crossing is made, so
// the store cannot come out too small. A change to those tests must be made for both.
int count_box_crx(BoxFaces& bf) {
  int n = count_crx_through_comp(bf.g, bf.eg.comp);
  for (int d = 0; d < 3; ++d)
    for (int i = 0; i <= bf.g[d]; ++i)
      for (int sq = 0; sq < 2; ++sq)
        for (int sp = 0; sp < 2; ++sp) {
          int in[3], out[2][3];
          edge_line_nodes(bf, d, sp, sq, i, in, out);
          n += edge_line_test(bf, in, out);
        }
  for (int c = 0; c < 8; ++c) {
    int side[3] = {c >> 2, (c >> 1) & 1, c & 1}, in[3];
    n += corner_test(bf, side, in);
  }
  return n;
}

}  // namespace

// Builds each requested face of the box as a surface. It treats the exterior as a one-node layer
// around the construction grid and runs the usual block construction on the two resulting
// components. The sides come from intfc->rect_bdry_type; when none is to be built, it returns YES
// and changes nothing in the interface.
int make_bdry_surfaces(INTERFACE* intfc, RECT_GRID* gr) {
  debug_print("i_make_surf", "Entered %s()\n", "make_bdry_surfaces");
  if (bdry_blk_crx == NULL) bdry_blk_crx = alloc_blk_crx(NO);
  BoxFaces bf;
  bf.eg = EG_CRX();
  set_grid_for_surface_construction(&bf.cgr, gr);
  bf.g = bf.cgr.gmax;
  COMPONENT ext = exterior_component(intfc);
  bool any_built = false;
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s) {
      int type = intfc->rect_bdry_type[d][s];
      bool unbuffered = (s ? gr->ubuf[d] : gr->lbuf[d]) == 0;
      bf.type[d][s] = type;
      bf.built[d][s] = is_built_side(type);
      // A built side with a buffer lies inside the construction grid: no exterior layer, so it
      // meets no crossing and takes no edge curve.
      bf.layer[d][s] = bf.built[d][s] && unbuffered;
      // A side without exterior layer is no face of the built region: the faces beside it run on
      // to the construction grid's bound, where their corners then sit.
      bf.bound[d][s] = bf.layer[d][s] ? (s ? gr->U[d] : gr->L[d]) : (s ? bf.cgr.U[d] : bf.cgr.L[d]);
      bf.vb[d][s] =
          s ? gr->VU[d] + (gr->ubuf[d] > 0 ? gr->h[d] : 0.0) : gr->VL[d] - (gr->lbuf[d] > 0 ? gr->h[d] : 0.0);
      any_built = any_built || bf.built[d][s];
    }
  if (!any_built) {
    debug_print("i_make_surf", "Left %s()\n", "make_bdry_surfaces");
    return YES;
  }
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s)
      if (bf.type[d][s] == MIXED_TYPE_BOUNDARY && (s ? gr->ubuf[d] : gr->lbuf[d]) == 0) {
        screen(
            "ERROR in make_bdry_surfaces(), an unbuffered mixed-type side beside boundary surfaces "
            "is not supported\n");
        clean_up(ERROR);
      }
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s)
      if (bf.built[d][s]) make_face(bf, d, s, ext);

  const int* g = bf.g;
  array_T("&eg_crx.comp", (POINTER)&bf.eg.comp, 3, g[0] + 1, g[1] + 1, g[2] + 1, (int)sizeof(COMPONENT));
  // A node is exterior when it lies in the outermost plane of a side that has a layer; the rest
  // stay COMP_NONE. These components have to be complete before the crossings are counted in the
  // allocation below.
  for (int i = 0; i <= g[0]; ++i)
    for (int j = 0; j <= g[1]; ++j)
      for (int k = 0; k <= g[2]; ++k) {
        const int idx[3] = {i, j, k};
        COMPONENT c = COMP_NONE;
        for (int d = 0; d < 3; ++d)
          if ((bf.layer[d][0] && idx[d] == 0) || (bf.layer[d][1] && idx[d] == g[d])) c = ext;
        bf.eg.comp[i][j][k] = c;
      }
  alloc_grid_crx_mem(&bf.eg, g, count_box_crx(bf), YES);
  clear_tables(bf.eg, g);

  std::vector<CURVE*> curves;
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        if (bf.edges[d][a][b] != NULL) curves.push_back(bf.edges[d][a][b]);
  // A curve's position in this list is its slot number in the blocks' bond arrays.
  bf.eg.num_curves = (int)curves.size();
  if (!curves.empty()) {
    array_T("&eg_crx.curves", (POINTER)&bf.eg.curves, 1, (int)curves.size(), (int)sizeof(CURVE*));
    std::copy(curves.begin(), curves.end(), bf.eg.curves);
  }

  for (int d = 0; d < 3; ++d) face_crossings(bf, d);
  for (int d = 0; d < 3; ++d) edge_crossings(bf, d);
  for (int c = 0; c < 8; ++c) {
    int side[3] = {c >> 2, (c >> 1) & 1, c & 1}, in[3];
    NODE* corner = bf.corners[side[0]][side[1]][side[2]];
    int blk[3];
    for (int a = 0; a < 3; ++a) blk[a] = side[a] ? g[a] - 1 : 0;
    if (corner != NULL && corner_test(bf, side, in))
      bf.eg.node_crx[blk[0]][blk[1]][blk[2]] = bf.take_crx(NULL, NULL, corner->posn);
  }

  std::vector<SURFACE*> surfs;
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s)
      if (bf.faces[d][s] != NULL) surfs.push_back(bf.faces[d][s]);
  BLK_INFO blk_info{};
  blk_info.num_surfs = (int)surfs.size();
  blk_info.num_curves = (int)curves.size();
  array_T("&blk_info.surfs", (POINTER)&blk_info.surfs, 1, blk_info.num_surfs, (int)sizeof(SURFACE*));
  array_T("&blk_info.cur_tris", (POINTER)&blk_info.cur_tris, 1, blk_info.num_surfs, (int)sizeof(TRI*));
  std::copy(surfs.begin(), surfs.end(), blk_info.surfs);
  for (int i = 0; i < blk_info.num_surfs; ++i) blk_info.cur_tris[i] = NULL;
  blk_info.curves = bf.eg.curves;
  bdry_blk_crx->blk_info = &blk_info;
  make_grid_surfaces(bdry_blk_crx, &bf.eg, g, YES);
  bdry_blk_crx->blk_info = NULL;
  // Every bond of an edge curve lists its two faces' links in the same order.
  sort_bond_tris(intfc);

  // Corner nodes were made for each built face, but edge curves only where two layers meet, so
  // some corners can end up without a curve. The loop runs backwards because deleting a node
  // shortens the list being walked.
  for (int i = size_of_pointers(intfc->nodes) - 1; i >= 0; --i) {
    NODE* n = intfc->nodes[i];
    if (n->in_curves == NULL && n->out_curves == NULL) delete_node(n);
  }
  // A face without tris (a built side with a buffer) is deleted.
  for (int i = 0; i < blk_info.num_surfs; ++i) {
    SURFACE* surf = blk_info.surfs[i];
    if (blk_info.cur_tris[i] == NULL) {
      delete_surface(surf);
      continue;
    }
    end_surface_rebuild(&blk_info, i);
    head_of_tri_list(surf)->next->prev = head_of_tri_list(surf);
  }
  install_subdomain_bdry_curves(intfc);
  reset_intfc_num_points(intfc);

  free_grid_crx_mem(&bf.eg, YES);
  free_these(3, bf.eg.comp, blk_info.surfs, blk_info.cur_tris);
  if (bf.eg.curves != NULL) f_ree((POINTER)bf.eg.curves, "eg_crx.curves");
  debug_print("i_make_surf", "Left %s()\n", "make_bdry_surfaces");
  return YES;
}

int prompt_make_bdry_surfaces(INTERFACE* intfc, RECT_GRID* gr) {
  static const char* side_name[2] = {"lower", "upper"};
  static const char* dir_name[3] = {"X", "Y", "Z"};
  int lbuf[3], ubuf[3];
  for (int d = 0; d < 3; ++d) {
    lbuf[d] = gr->lbuf[d];
    ubuf[d] = gr->ubuf[d];
  }
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s) {
      screen("Enter yes to make boundary surface on the %s side of %s-direction: ", side_name[s],
             dir_name[d]);
      // The buffer starts empty, so if nothing is read the answer counts as no.
      char word[SCANF_WORD_LENGTH + 1] = "";
      Scanf("%s\n", word);  // at most SCANF_WORD_LENGTH characters; the rest of the line is skipped
      if (word[0] == 'y' || word[0] == 'Y') {
        intfc->rect_bdry_type[d][s] = UNKNOWN_BOUNDARY_TYPE;
      } else {
        // A side that is not wanted becomes a subdomain side with a buffer two cells wider, so
        // neither make_bdry_surfaces nor its check for unbuffered sides stumbles over it.
        intfc->rect_bdry_type[d][s] = SUBDOMAIN_BOUNDARY;
        (s ? ubuf : lbuf)[d] += 2;
      }
    }
  // gr is the destination of the call below and also the source of its arguments, so these are
  // taken from a copy. The widened grid stays in *gr after the return.
  RECT_GRID old = *gr;
  set_rect_grid(old.L, old.U, old.GL, old.GU, lbuf, ubuf, old.gmax, old.dim, &old.Remap, gr);
  return make_bdry_surfaces(intfc, gr);
}

int make_comp3_surfaces(RECT_GRID* gr, COMPONENT comp1, COMPONENT comp2, COMPONENT comp3, LEVEL_FUNC func1,
                        POINTER func1_params, LEVEL_FUNC func2, POINTER func2_params) {
  EG_CRX eg_crx;
  RECT_GRID cgr;
  start_construction(gr, &cgr, &eg_crx);
  const int* g = cgr.gmax;
  print_rectangular_grid(&cgr);
  // The order matters, as a node keeps the first component it is given. comp1 takes func1 <= 0,
  // comp2 the remaining nodes with func2 <= 0, and comp3 what is left. With values -1 and 1 a node
  // gets comp1 although func2 is positive there; with 1 and -1 it gets comp2.
  assign_negative_comp(func1, func1_params, eg_crx.comp, comp1, cgr);
  assign_intersection_comp(func1, func1_params, func2, func2_params, eg_crx.comp, comp2, cgr, 0, 1);
  assign_positive_comp(func2, func2_params, eg_crx.comp, comp3, cgr);
  int n = count_crx_through_comp(g, eg_crx.comp);
  printf("num_crx = %d\n", n);
  alloc_grid_crx_mem(&eg_crx, g, n, YES);
  free_grid_crx_mem(&eg_crx, YES);
  f_ree((POINTER)eg_crx.comp, "Eg_crx.comp");
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Prints

void print_blk_crx(const BLK_CRX* blk_crx) {
  static const char* const formats[4] = {"blk_crx->comp[0][0][%d] = %d\n", "blk_crx->comp[0][1][%d] = %d\n",
                                         "blk_crx->comp[1][0][%d] = %d\n", "blk_crx->comp[1][1][%d] = %d\n"};
  // ab packs the two leading indices: 0 to 3 stand for [0][0], [0][1], [1][0] and [1][1], which is
  // also the order of the formats.
  for (int c = 0; c < 2; ++c)
    for (int ab = 0; ab < 4; ++ab) printf(formats[ab], c, blk_crx->comp[ab / 2][ab % 2][c]);
  printf("crx in the block\n");
  for (int d = 0; d < 3; ++d)
    for (int ab = 0; ab < 4; ++ab) {
      const BLK_POINT* e = blk_crx->crx[d][ab / 2][ab % 2];
      if (e == NULL || e->p == NULL) continue;
      printf("blk_crx->crx[%d][%d][%d]->p ", d, ab / 2, ab % 2);
      printf("on the surface[%llu]\n", surface_number(e->s));
      print_general_vector("p", Coords(e->p), 3, "\n");
    }
  printf("curve_crx in the block\n");
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s) {
      const BLK_POINT* e = blk_crx->curve_crx[d][s];
      if (e == NULL || e->p == NULL) continue;
      printf("blk_crx->curve_crx[%d][%d]->p ", d, s);
      printf("on the curve[%llu]\n", curve_number(e->c));
      print_general_vector("p", Coords(e->p), 3, "\n");
    }
}

// ---------------------------------------------------------------------------------------------
// Surfaces from a component function

namespace {

// The ordered surface triples met at curve crossings (rows of three, grown as needed and kept while
// the process runs), with each row's crossing count and its first two crossing points.
std::vector<std::array<O_SURFACE, 3>> sarr_store;
// Row pointers into sarr_store, in the form add_to_o_surfaces takes. They are valid only until the
// store is resized.
std::vector<O_SURFACE*> sarr;

void grow_sarr(size_t rows) {
  if (sarr_store.size() >= rows) return;
  // Resizing may move the rows in memory, so all row pointers are rebuilt after it and not just
  // those of the new rows.
  sarr_store.resize(std::max(rows, (size_t)50));
  sarr.resize(sarr_store.size());
  for (size_t r = 0; r < sarr_store.size(); ++r) sarr[r] = sarr_store[r].data();
}

struct COMP_PAIR {
  COMPONENT neg, pos;
  SURFACE* surf;
};

// The surface pair of components a != b: the larger is positive unless only the smaller is a
// default fluid component.
COMP_PAIR oriented_pair(COMPONENT a, COMPONENT b) {
  // The result does not depend on the order of a and b, so an edge crossed either way finds the
  // same surface. If the default fluids were 2 and 3, the pair 5 and 2 would get negative 5 and
  // positive 2, while 1 and 3 would keep the smaller one as negative.
  COMPONENT f1, f2;
  get_default_fluid_comp(&f1, &f2);
  COMPONENT big = std::max(a, b), small = std::min(a, b);
  bool big_fluid = big == f1 || big == f2, small_fluid = small == f1 || small == f2;
  if (!big_fluid && small_fluid) return COMP_PAIR{big, small, NULL};
  return COMP_PAIR{small, big, NULL};
}

// Visits the grid edges of the nodes (z outermost, then y, then x; at each node along x, y, z) whose
// end components differ: f(d, node index).
template <typename F>
void for_crossed_edges(const int* g, COMPONENT*** comp, F f) {
  for (int k = 0; k <= g[2]; ++k)
    for (int j = 0; j <= g[1]; ++j)
      for (int i = 0; i <= g[0]; ++i)
        for (int d = 0; d < 3; ++d) {
          int idx[3] = {i, j, k}, up[3] = {i, j, k};
          if (idx[d] >= g[d]) continue;
          ++up[d];
          if (comp[i][j][k] != comp[up[0]][up[1]][up[2]]) f(d, idx);
        }
}

// The four corner indices of the face normal to d at node idx, in ring order.
void face_corners(int d, const int* idx, int corner[4][3]) {
  // Corners 0 and 2 lie diagonally opposite, with the lowest and the highest coordinates of the
  // face. For d = 2 at node (0, 0, 0) the ring is (0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0).
  int u = (d + 1) % 3, w = (d + 2) % 3;
  for (int c = 0; c < 4; ++c) {
    for (int e = 0; e < 3; ++e) corner[c][e] = idx[e];
    if (c == 1 || c == 2) ++corner[c][u];
    if (c == 2 || c == 3) ++corner[c][w];
  }
}

bool face_exists(const int* g, int d, const int* idx) {
  for (int e = 0; e < 3; ++e)
    if (e == d ? idx[e] > g[e] : idx[e] >= g[e]) return false;
  return true;
}

bool face_has_curve_crx(COMPONENT*** comp, int d, const int* idx) {
  int c[4][3];
  face_corners(d, idx, c);
  auto at = [&](int n) { return comp[c[n][0]][c[n][1]][c[n][2]]; };
  // The ring is passed as 0, 1, 3, 2 because is_curve_crx wants the two neighbours of the first
  // corner before the diagonal one.
  return is_curve_crx(at(0), at(1), at(3), at(2)) == YES;
}

// Halves the bracket [a, b] along coordinate k of crx 50 times: a midpoint in component c1 moves
// its first end, any other its second; coordinate k of crx ends at the last midpoint. True when some
// midpoint lay in neither c1 nor c2.
bool bisect_from(COMPONENT (*func)(POINTER, double*), POINTER params, double a, double b, double* crx, int k,
                 COMPONENT c1, COMPONENT c2) {
  bool third = false;
  // Fifty halvings shrink the bracket by about 1e15, close to the precision of a double. With c1
  // reaching from 0 to 0.3 on [0, 1], the midpoints are 0.5, 0.25, 0.375 and so on. The bracket
  // may also run downward, with a above b, as the second call in edge_crx_from_comp needs.
  for (int step = 0; step < 50; ++step) {
    crx[k] = 0.5 * (a + b);
    COMPONENT c = func(params, crx);
    if (c == c1) {
      a = crx[k];
    } else {
      third = third || c != c2;
      b = crx[k];
    }
  }
  return third;
}

bool is_default_fluid(COMPONENT c) {
  COMPONENT f1, f2;
  get_default_fluid_comp(&f1, &f2);
  return c == f1 || c == f2;
}

// The crossing on the grid line from p1 to p2 along k, as grid_crx_from_comp finds it. A third
// component between the two end components (a curve where three components meet passes closer to
// the line than the grid resolves) does not end the run: when one end is a default fluid and the
// other is not, the crossing is put where the other (the wall) begins, so the wall keeps its place;
// otherwise midway across the third component's stretch.
int edge_crx_from_comp(COMPONENT (*func)(POINTER, double*), POINTER params, const double* p1,
                       const double* p2, double* crx, int k) {
  for (int i = 0; i < 3; ++i) crx[i] = p1[i];
  COMPONENT c1 = func(params, (double*)p1), c2 = func(params, (double*)p2);
  if (c1 == c2) return NO;
  if (!bisect_from(func, params, p1[k], p2[k], crx, k, c1, c2)) return YES;
  double x1 = crx[k];
  // The first run ended where the component at p1 stops. This one starts from the other end and
  // finds where the component at p2 stops, so x1 and x2 enclose the third component.
  bisect_from(func, params, p2[k], p1[k], crx, k, c2, c1);
  double x2 = crx[k];
  bool fluid1 = is_default_fluid(c1), fluid2 = is_default_fluid(c2);
  // With x1 = 0.4 and x2 = 0.5 the crossing goes to 0.5 when the p1 end is the fluid, to 0.4 when
  // the p2 end is, and to 0.45 when both or neither are.
  crx[k] = (fluid1 == fluid2) ? 0.5 * (x1 + x2) : fluid1 ? x2 : x1;
  return YES;
}

void make_edge_crossings(EG_CRX& eg, const RECT_GRID& cgr, COMPONENT (*func)(POINTER, double*),
                         POINTER params, int* next) {
  const int* g = cgr.gmax;
  for (int d = 0; d < 3; ++d)
    for (int i = 0; i <= g[0]; ++i)
      for (int j = 0; j <= g[1]; ++j)
        for (int k = 0; k <= g[2]; ++k) {
          int idx[3] = {i, j, k}, up[3] = {i, j, k};
          if (idx[d] >= g[d]) continue;
          ++up[d];
          if (eg.comp[i][j][k] == eg.comp[up[0]][up[1]][up[2]]) continue;
          double lo[3], hi[3], c[3];
          node_coords(cgr, i, j, k, lo);
          node_coords(cgr, up[0], up[1], up[2], hi);
          // The node components were computed by the same function at the same coordinates, so
          // ends that differ in the table differ here too. This requires func to give the same
          // answer each time it is asked about a point.
          if (!edge_crx_from_comp(func, params, lo, hi, c, d)) no_edge_crossing(d);
          keep_off_ends(&c[d], lo[d], hi[d], cgr.h[d]);
          // The store was sized by count_crx_through_comp, which counts the same edges, and the
          // same faces for make_face_crossings. That is why neither function tests next against
          // the store's size.
          CRX_POINT* crx = eg.crx_store + (*next)++;
          crx->p = Point(c);
          edge_table(eg, d, idx) = crx;
        }
}

void make_face_crossings(EG_CRX& eg, const RECT_GRID& cgr, COMPONENT (*func)(POINTER, double*),
                         POINTER params, int* next) {
  const int* g = cgr.gmax;
  double** face_coords = NULL;
  array_T("&face_coords", (POINTER)&face_coords, 2, 4, 3, (int)sizeof(double));
  for (int d : {0, 2, 1})
    for (int i = 0; i <= g[0]; ++i)
      for (int j = 0; j <= g[1]; ++j)
        for (int k = 0; k <= g[2]; ++k) {
          int idx[3] = {i, j, k};
          if (!face_exists(g, d, idx) || !face_has_curve_crx(eg.comp, d, idx)) continue;
          int c[4][3];
          face_corners(d, idx, c);
          for (int n = 0; n < 4; ++n) node_coords(cgr, c[n][0], c[n][1], c[n][2], face_coords[n]);
          double x[3];
          face_crx_from_comp(x, func, params, face_coords, d);
          // Moves the point off the face's border in the two directions within the face. Corners 0
          // and 2 supply the lower and upper bounds, and the coordinate along d is left as it is.
          for (int e = 0; e < 3; ++e)
            if (e != d) keep_off_ends(&x[e], face_coords[0][e], face_coords[2][e], cgr.h[e]);
          CRX_POINT* crx = eg.crx_store + (*next)++;
          crx->p = Point(x);
          curve_table(eg, d, idx) = crx;
        }
  f_ree((POINTER)face_coords, "face_coords");
}

// One surface per pair of components meeting on an edge, in order of first appearance.
void make_surfaces_from_crx(EG_CRX& eg, const int* g) {
  debug_print("i_make_surf", "Entered %s()\n", "make_surfaces_from_crx");
  std::vector<COMP_PAIR> pairs;
  std::vector<std::pair<CRX_POINT*, size_t>> mem_ind;
  // The first pass only collects the component pairs and notes which pair each crossing belongs
  // to. The surfaces are made once the pairs are known, and the crossings then get theirs. Surface
  // numbers thus follow the order in which for_crossed_edges meets the pairs.
  for_crossed_edges(g, eg.comp, [&](int d, const int* idx) {
    int up[3] = {idx[0], idx[1], idx[2]};
    ++up[d];
    COMP_PAIR p = oriented_pair(eg.comp[idx[0]][idx[1]][idx[2]], eg.comp[up[0]][up[1]][up[2]]);
    size_t n = 0;
    while (n < pairs.size() && !(pairs[n].neg == p.neg && pairs[n].pos == p.pos)) ++n;
    if (n == pairs.size()) pairs.push_back(p);
    mem_ind.push_back({edge_table(eg, d, idx), n});
  });
  eg.num_surfaces = (int)pairs.size();
  eg.surfaces = NULL;
  if (!pairs.empty())
    array_T("&eg_crx->surfaces", (POINTER)&eg.surfaces, 1, (int)pairs.size(), (int)sizeof(SURFACE*));
  for (size_t n = 0; n < pairs.size(); ++n)
    eg.surfaces[n] = pairs[n].surf = make_surface(pairs[n].neg, pairs[n].pos, NULL, NULL);
  for (const auto& m : mem_ind) m.first->s = pairs[m.second].surf;
  debug_print("i_make_surf", "Left %s()\n", "make_surfaces_from_crx");
}

// One curve per triple of surfaces meeting at face crossings, between its first two crossings.
void make_curves_from_crx(INTERFACE* intfc, EG_CRX& eg, const int* g) {
  debug_print("i_make_surf", "Entered %s()\n", "make_curves_from_crx");
  set_wall_flag_for_surface(intfc);
  int rows = 0;
  std::vector<int> count;
  std::vector<std::array<POINT*, 2>> ends;
  std::vector<std::pair<CRX_POINT*, int>> mem_ind;
  auto visit_face = [&](int d, const int* idx) {
    CRX_POINT* crx = curve_table(eg, d, idx);
    if (crx == NULL) return;
    int c[4][3];
    face_corners(d, idx, c);
    int u = (d + 1) % 3, w = (d + 2) % 3;
    // The four edges of the face, each named by its direction and its lower corner: corners 0 to
    // 1, 3 to 2, 0 to 3 and 1 to 2.
    const int edges[4][2] = {{u, 0}, {u, 3}, {w, 0}, {w, 1}};  // direction, from corner
    SURFACE* s[4];
    int n = 0;
    for (const auto& e : edges) {
      CRX_POINT* ec = edge_table(eg, e[0], c[e[1]]);
      if (ec != NULL && n < 4) s[n++] = ec->s;
    }
    // A face with three components whose equal pair shares an edge has exactly three crossed
    // edges: round a ring 1, 1, 2, 3 the component changes at 1-2, 2-3 and 3-1. The surfaces read
    // here were set by make_surfaces_from_crx, which must therefore run first.
    if (n != 3) {
      screen("ERROR make_curves_from_comp, invalid number of edge crxs %d\n", n);
      clean_up(ERROR);
    }
    grow_sarr((size_t)rows + 1);
    int row = add_to_o_surfaces(sarr.data(), &rows, s);
    // A negative result means the triple was new and has been added as the last row. The second
    // crossing of a triple completes its pair of end points; further ones are only noted in
    // mem_ind so that they get the curve later.
    if (row < 0) {
      row = rows - 1;
      count.push_back(1);
      ends.push_back({crx->p, NULL});
    } else if (count[(size_t)row] == 1) {
      count[(size_t)row] = 2;
      ends[(size_t)row][1] = crx->p;
    }
    mem_ind.push_back({crx, row});
  };
  for (int k = 0; k < g[2]; ++k)
    for (int j = 0; j < g[1]; ++j)
      for (int i = 0; i < g[0]; ++i)
        for (int d = 0; d < 3; ++d) {
          int idx[3] = {i, j, k};
          visit_face(d, idx);
          // Each block visits its lower faces, and the last block in a direction also its upper
          // face, so each face is met once. With gmax[0] = 4 the block at i = 3 visits the x faces
          // 3 and 4.
          if (idx[d] == g[d] - 1) {
            ++idx[d];
            visit_face(d, idx);
          }
        }
  std::vector<CURVE*> curves((size_t)rows, NULL);
  for (int r = 0; r < rows; ++r) {
    if (count[(size_t)r] != 2) {
      screen("ERROR make_wall_curves, only one curve crx, impossible.\n");
      clean_up(ERROR);
    }
    // The end points are merely the first two crossings met, not the true ends of the curve. The
    // curve starts without bonds; once the blocks have made them, make_curves_from_blk chains them
    // and reset_nodes moves the nodes to the real ends.
    NODE* ns = make_node(ends[(size_t)r][0]);
    NODE* ne = make_node(ends[(size_t)r][1]);
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, ns, ne);
    c->first = c->last = NULL;
    for (int k = 0; k < 3; ++k)
      install_curve_in_surface_bdry(sarr[(size_t)r][k].surface, c, sarr[(size_t)r][k].orient);
    curves[(size_t)r] = c;
  }
  for (const auto& m : mem_ind) m.first->c = curves[(size_t)m.second];
  eg.num_curves = rows;
  eg.curves = NULL;
  if (rows > 0) {
    array_T("&eg_crx->curves", (POINTER)&eg.curves, 1, rows, (int)sizeof(CURVE*));
    std::copy(curves.begin(), curves.end(), eg.curves);
  }
  debug_print("i_make_surf", "Left %s()\n", "make_curves_from_crx");
}

}  // namespace

int grid_crx_from_comp(COMPONENT (*func)(POINTER, double*), POINTER params, int n, const double* p1,
                       const double* p2, double* crx, int k) {
  // The crossing takes its other coordinates from p1, so p1 and p2 should differ only along k.
  // Equal components at the two ends give NO. Unlike edge_crx_from_comp, this ends the run when a
  // bisection midpoint shows a third component.
  for (int i = 0; i < n; ++i) crx[i] = p1[i];
  COMPONENT c1 = func(params, (double*)p1), c2 = func(params, (double*)p2);
  if (c1 == c2) return NO;
  if (bisect_from(func, params, p1[k], p2[k], crx, k, c1, c2)) {
    screen("ERROR grid_crx_from_comp: more than 2 comp in line\n");
    clean_up(ERROR);
  }
  return YES;
}

void face_crx_from_comp(double* crx, COMPONENT (*func)(POINTER, double*), POINTER params, double** corners,
                        int d) {
  COMPONENT c[4];
  for (int n = 0; n < 4; ++n) c[n] = func(params, corners[n]);
  // Finds the ring edge from corner i to i + 1 whose ends have the same component. The other two
  // corners hold the two remaining components, so the curve's point can be read off two edges next
  // to corner i + 3.
  int i = 0;
  while (i < 4 && c[i] != c[(i + 1) % 4]) ++i;
  if (i == 4) {
    screen("ERROR face_crx_from_comp, do not have face crx.\n");
    clean_up(ERROR);
  }
  // Ring edges 0 and 2 run along d + 1, edges 1 and 3 along d + 2. So a is the direction across
  // the equal pair's edge and b the one along it. For i = 0 the first search runs from corner 3 to
  // corner 0 along a, the second from corner 2 to corner 3 along b.
  int a = (i % 2 == 0) ? (d + 2) % 3 : (d + 1) % 3;
  int b = (i % 2 == 0) ? (d + 1) % 3 : (d + 2) % 3;
  double crds1[3];
  if (!edge_crx_from_comp(func, params, corners[(i + 3) % 4], corners[i], crds1, a)) {
    screen("ERROR face_crx_from_comp, no crx in first direction %d\n", a);
    screen("dir = %d, i = %d\n", d, i);
    clean_up(ERROR);
  }
  if (!edge_crx_from_comp(func, params, corners[(i + 2) % 4], corners[(i + 3) % 4], crx, b)) {
    screen("ERROR face_crx_from_comp, no crx in second direction %d\n", b);
    clean_up(ERROR);
  }
  // Combines the two searches: coordinate a is where the equal pair's component ends, and
  // coordinate b is where the other two components change over on the opposite edge. The point is
  // thus taken from the face's borders and not searched for inside it.
  crx[a] = crds1[a];
  if (debugging("face_crx_from_comp")) {
    printf("%d  %d  %d\n", i, b, a);
    print_general_vector("crds1", crds1, 3, "\n");
    print_general_vector("face_crx", crx, 3, "\n");
    for (int n = 0; n < 4; ++n) print_general_vector("coords", corners[n], 3, "\n");
  }
}

void show_comp(COMPONENT*** comp, RECT_GRID gr) {
  printf("gmax=%d %d %d\n", gr.gmax[0], gr.gmax[1], gr.gmax[2]);
  for (int i = 0; i <= gr.gmax[0]; ++i) {
    printf("ix = %d\n", i);
    for (int j = 0; j <= gr.gmax[1]; ++j) {
      for (int k = 0; k <= gr.gmax[2]; ++k) printf("%2d", comp[i][j][k]);
      printf("\n");
    }
    printf("\n");
  }
}

// Builds all surfaces and curves between the components func returns, in the current interface.
// The steps build on each other: edge crossings, face crossings, surfaces from the edges, curves
// from the surfaces, then the blocks. The caller supplies s and c and must make them large enough
// for the counts returned.
int make_surfaces_from_comp(RECT_GRID* gr, COMPONENT (*func)(POINTER, double*), POINTER params, SURFACE** s,
                            CURVE** c, int* num_surfs, int* num_curves) {
  INTERFACE* intfc = current_interface();
  if (level_blk_crx == NULL) level_blk_crx = alloc_blk_crx(NO);
  EG_CRX eg = EG_CRX();
  RECT_GRID cgr;
  set_grid_for_surface_construction(&cgr, gr);
  const int* g = cgr.gmax;
  array_T("&Eg_crx.comp", (POINTER)&eg.comp, 3, g[0] + 1, g[1] + 1, g[2] + 1, (int)sizeof(COMPONENT));
  for_grid_nodes(cgr, eg.comp, [&](COMPONENT& e, double* x) { e = func(params, x); });
  alloc_grid_crx_mem(&eg, g, count_crx_through_comp(g, eg.comp), YES);
  clear_tables(eg, g);
  int next = 0;
  make_edge_crossings(eg, cgr, func, params, &next);
  make_face_crossings(eg, cgr, func, params, &next);
  make_surfaces_from_crx(eg, g);
  make_curves_from_crx(intfc, eg, g);

  BLK_INFO blk_info{};
  blk_info.num_surfs = eg.num_surfaces;
  blk_info.num_curves = eg.num_curves;
  // At least one entry is allocated even when there are no surfaces or curves, so no array of
  // length zero is requested.
  int ns = std::max(eg.num_surfaces, 1), nc = std::max(eg.num_curves, 1);
  array_T("&blk_info.surfs", (POINTER)&blk_info.surfs, 1, ns, (int)sizeof(SURFACE*));
  array_T("&blk_info.curves", (POINTER)&blk_info.curves, 1, nc, (int)sizeof(CURVE*));
  array_T("&blk_info.cur_tris", (POINTER)&blk_info.cur_tris, 1, ns, (int)sizeof(TRI*));
  for (int i = 0; i < eg.num_surfaces; ++i) {
    blk_info.surfs[i] = eg.surfaces[i];
    blk_info.cur_tris[i] = NULL;
  }
  // The block information gets its own copy of the curve table, because make_grid_surfaces may
  // free eg.curves and put a longer or shorter one in its place.
  for (int i = 0; i < eg.num_curves; ++i) blk_info.curves[i] = eg.curves[i];
  level_blk_crx->blk_info = &blk_info;
  make_grid_surfaces(level_blk_crx, &eg, g, YES);
  level_blk_crx->blk_info = NULL;
  // The blocks link each bond to its tris in their own surface order: every bond of a curve is
  // given the order of the curve's first bond.
  i_sort_bond_tris(intfc);
  for (int i = 0; i < eg.num_surfaces; ++i) {
    SURFACE* surf = blk_info.surfs[i];
    end_surface_rebuild(&blk_info, i);
    head_of_tri_list(surf)->next->prev = head_of_tri_list(surf);
    reset_intfc_num_points(surf->interface);
  }
  *num_surfs = eg.num_surfaces;
  for (int i = 0; i < eg.num_surfaces; ++i) s[i] = eg.surfaces[i];
  *num_curves = eg.num_curves;
  // The count is read after the blocks were built, so it includes the extra curves made when the
  // bonds of one triple formed several separate chains.
  for (int i = 0; i < eg.num_curves; ++i) c[i] = eg.curves[i];

  free_grid_crx_mem(&eg, YES);
  free_these(4, eg.comp, blk_info.surfs, blk_info.curves, blk_info.cur_tris);
  if (eg.surfaces != NULL) f_ree((POINTER)eg.surfaces, "eg_crx->surfaces");
  if (eg.curves != NULL) f_ree((POINTER)eg.curves, "eg_crx->curves");
  interface_reconstructed(intfc) = YES;
  return YES;
}

void reset_mksurf_for_tests() {
  if (level_blk_crx != NULL) f_ree((POINTER)level_blk_crx, "blk_crx");
  level_blk_crx = NULL;
  // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
  // capacity. The next construction then starts from empty tables, as in a new process.
  std::vector<CURVE*>().swap(kept_new_c);
  std::vector<int>().swap(kept_n_c);
  crx_tol = crx_tolv = crx_toll = 0.0;
  std::vector<std::array<O_SURFACE, 3>>().swap(sarr_store);
  std::vector<O_SURFACE*>().swap(sarr);
}
