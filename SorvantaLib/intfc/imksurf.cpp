// Surfaces made from grid data: the grid-crossing tables and their crossing count, the installation
// of a level function's edge crossings, the level surface built block by block, the block loop shared
// by every construction from grid data with the joining of the curve pieces the blocks made, the
// three-component set-up of two level functions, the face test for a curve crossing and the print of
// a block record.
#include <algorithm>
#include <cmath>
#include <vector>

#include "iblkc.h"
#include "int.h"

namespace {

const double LEVEL_TOL = 2.220446049250313e-15;  // the root finder's tolerance on the function value
const double CRX_GAP = 0.004;                    // least distance of a crossing from a node or midpoint, in h

// Kept records: the block record of the level surface and the three-component set-up, and the
// tables of curves made by the block loop (grown, never shrunk, while the process runs).
BLK_CRX* level_blk_crx = NULL;
std::vector<CURVE*> kept_new_c;
std::vector<int> kept_n_c;

}  // namespace

double crx_tol = 0.0, crx_tolv = 0.0, crx_toll = 0.0;

void set_crx_tolerances(double hmin) {
  crx_tol = 1.0e-10 * hmin;
  crx_tolv = crx_tol * crx_tol;
  crx_toll = 0.1 * crx_tol * crx_tol;
}

// ---------------------------------------------------------------------------------------------
// Grid-crossing tables

void alloc_grid_crx_mem(EG_CRX* eg_crx, const int* gmax, int num_crx, int with_curve_crx) {
  int g0 = gmax[0], g1 = gmax[1], g2 = gmax[2];
  array_T("&eg_crx->x_crx", (POINTER)&eg_crx->x_crx, 3, g0, g1 + 1, g2 + 1, (int)sizeof(CRX_POINT*));
  array_T("&eg_crx->y_crx", (POINTER)&eg_crx->y_crx, 3, g0 + 1, g1, g2 + 1, (int)sizeof(CRX_POINT*));
  array_T("&eg_crx->z_crx", (POINTER)&eg_crx->z_crx, 3, g0 + 1, g1 + 1, g2, (int)sizeof(CRX_POINT*));
  if (with_curve_crx) {
    array_T("&eg_crx->x_curve_crx", (POINTER)&eg_crx->x_curve_crx, 3, g0 + 1, g1, g2,
            (int)sizeof(CRX_POINT*));
    array_T("&eg_crx->y_curve_crx", (POINTER)&eg_crx->y_curve_crx, 3, g0, g1 + 1, g2,
            (int)sizeof(CRX_POINT*));
    array_T("&eg_crx->z_curve_crx", (POINTER)&eg_crx->z_curve_crx, 3, g0, g1, g2 + 1,
            (int)sizeof(CRX_POINT*));
    array_T("&eg_crx->node_crx", (POINTER)&eg_crx->node_crx, 3, g0, g1, g2, (int)sizeof(CRX_POINT*));
  }
  array_T("&eg_crx->crx_store", (POINTER)&eg_crx->crx_store, 1, num_crx, (int)sizeof(CRX_POINT));
  eg_crx->num_crx_store = num_crx;
}

void free_grid_crx_mem(EG_CRX* eg_crx, int with_curve_crx) {
  free_these(4, eg_crx->x_crx, eg_crx->y_crx, eg_crx->z_crx, eg_crx->crx_store);
  if (with_curve_crx)
    free_these(4, eg_crx->x_curve_crx, eg_crx->y_curve_crx, eg_crx->z_curve_crx, eg_crx->node_crx);
}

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

int is_curve_crx(COMPONENT a, COMPONENT b, COMPONENT c, COMPONENT d) {
  if (b == c || a == d) return NO;
  if (a == b) return (a == c || d == c) ? NO : YES;
  if (c == a) return (d == b) ? NO : YES;
  return (d == c || d == b) ? YES : NO;
}

int onfront_block(int i, int j, int k, const EG_CRX* eg_crx) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      if (eg_crx->x_crx[i][j + a][k + b] != NULL || eg_crx->y_crx[i + b][j][k + a] != NULL ||
          eg_crx->z_crx[i + a][j + b][k] != NULL)
        return YES;
  return NO;
}

namespace {

// The crossing of the level function on the grid edge from node `lo` along d, kept CRX_GAP h away
// from both nodes and from the edge's midpoint.
void edge_crossing(LEVEL_FUNC func, POINTER params, const double* lo, int d, double h, double* c) {
  double a[3] = {lo[0], lo[1], lo[2]}, b[3] = {lo[0], lo[1], lo[2]};
  b[d] += h;
  if (!grid_line_crx_in_dir(func, params, 3, a, b, c, d)) {
    screen("ERROR: in install_grid_crx(), no %c-crxing!\n", "xyz"[d]);
    clean_up(ERROR);
  }
  double low = a[d], high = b[d], tol = CRX_GAP * h, mid = (low + high) * 0.5;
  if (tol > c[d] - low) c[d] = low + CRX_GAP * h;
  if (tol > high - c[d]) c[d] = high - CRX_GAP * h;
  if (tol > std::fabs(c[d] - mid)) c[d] = (c[d] < mid) ? mid - CRX_GAP * h : mid + CRX_GAP * h;
}

}  // namespace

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
  if (level_blk_crx == NULL) level_blk_crx = alloc_blk_crx(NO);
  *eg_crx = EG_CRX();
  set_grid_for_surface_construction(cgr, gr);
  const int* g = cgr->gmax;
  array_T("&Eg_crx.comp", (POINTER)&eg_crx->comp, 3, g[0] + 1, g[1] + 1, g[2] + 1, (int)sizeof(COMPONENT));
  reset_domain_comp(eg_crx->comp, *cgr);
}

}  // namespace

int make_level_surface(RECT_GRID* gr, INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp,
                       LEVEL_FUNC func, POINTER func_params, SURFACE** s) {
  INTERFACE* previous = current_interface();
  set_current_interface(intfc);
  EG_CRX eg_crx;
  RECT_GRID cgr;
  start_construction(gr, &cgr, &eg_crx);
  const int* g = cgr.gmax;
  for_grid_nodes(cgr, eg_crx.comp,
                 [&](COMPONENT& e, double* x) { e = (func(func_params, x) > 0.0) ? pos_comp : neg_comp; });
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
  for (int c = 0; c < m; ++c) eg_crx.crx_store[c].s = surf;
  make_grid_surfaces(level_blk_crx, &eg_crx, g, NO);
  if (!no_tris_on_surface(surf)) {
    end_surface_rebuild(&blk_info, 0);
    head_of_tri_list(surf)->next->prev = head_of_tri_list(surf);
    reset_intfc_num_points(surf->interface);
    interface_reconstructed(intfc) = YES;
    *s = surf;
  } else {
    delete_surface(surf);
    *s = NULL;
  }
  intfc->modified = YES;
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
    int a = c >> 2, b = (c >> 1) & 1, d = c & 1;
    COMPONENT v = eg_crx->comp[i + a][j + b][k + d];
    blk_crx->comp[a][b][d] = v;
    blk_crx->ix[a][b][d] = a;
    blk_crx->iy[a][b][d] = b;
    blk_crx->iz[a][b][d] = d;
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
  if (!with_curve_crx) {
    blk_crx->blk_type = 1;
    return;
  }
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

void make_grid_surfaces(BLK_CRX* blk_crx, EG_CRX* eg_crx, const int* gmax, int with_curve_crx) {
  int g0 = gmax[0], g1 = gmax[1], g2 = gmax[2];
  int num_blocks = 0;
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
          blk_mem[k][j][i] = NULL;
          continue;
        }
        BLK_TRI* bt = blk_store + next++;
        blk_mem[k][j][i] = bt;
        bt->blk_info = info;
        load_block(blk_crx, eg_crx, i, j, k, with_curve_crx);
        build_block(blk_crx, bt);
        if (i > 0) stitch_adj_blk(blk_mem[k][j][i - 1], bt);
        if (j > 0) stitch_adj_blk(blk_mem[k][j - 1][i], bt);
        if (k > 0) stitch_adj_blk(blk_mem[k - 1][j][i], bt);
      }
  // Curves: the tables grow to hold every curve the blocks' bonds can form.
  int num_curves = eg_crx->num_curves;
  size_t need = (size_t)std::max({100, num_curves, count_block_bonds(gmax, blk_mem, num_curves)});
  if (kept_new_c.size() < need) kept_new_c.resize(need, NULL);
  if (kept_n_c.size() < need) kept_n_c.resize(need, 0);
  int t = make_curves_from_blk(kept_new_c.data(), kept_n_c.data(), gmax, blk_mem, eg_crx->curves, num_curves);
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

void reset_nodes(CURVE* c) {
  BOND* first = c->first;
  BOND* last = c->last;
  if (first->start == last->end) {
    if (c->start != c->end) {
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

int make_curves_from_blk(CURVE** new_c, int* n_c, const int* gmax, BLK_TRI**** blk_mem, CURVE** curves,
                         int num_curves) {
  debug_print("i_make_surf", "Entered %s()\n", "stitch_curves_of_blk");
  const int slots = BLK_MAX_CURVE_SLOTS;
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
      slot_curve->first = slot_curve->last = NULL;
      slot_curve->num_points = 0;
      continue;
    }
    n_c[h] = 0;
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
        NODE* ns = make_node(first->start);
        NODE* ne = make_node(first->end);
        c = copy_curve(slot_curve, ns, ne);
        if (c == NULL) {
          screen("ERROR in make_curves_from_blk(), copy_curve() failed\n");
          clean_up(ERROR);
        }
      }
      c->first = first;
      c->last = last;
      c->num_points = num_points_on_curve(c);
      reset_nodes(c);
      if (!first_chain) {
        for (SURFACE** s = slot_curve->pos_surfaces; s != NULL && *s != NULL; ++s)
          install_curve_in_surface_bdry(*s, c, POSITIVE_ORIENTATION);
        for (SURFACE** s = slot_curve->neg_surfaces; s != NULL && *s != NULL; ++s)
          install_curve_in_surface_bdry(*s, c, NEGATIVE_ORIENTATION);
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
  for_grid_nodes(grid, comp, [&](COMPONENT& e, double* x) {
    if (func(func_params, x) <= 0.0 && e == -1) e = c;
  });
}

void assign_intersection_comp(LEVEL_FUNC func1, POINTER func1_params, LEVEL_FUNC func2, POINTER func2_params,
                              COMPONENT*** comp, COMPONENT c, RECT_GRID grid, int side1, int side2) {
  for_grid_nodes(grid, comp, [&](COMPONENT& e, double* x) {
    double F = func1(func1_params, x), G = func2(func2_params, x);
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

int make_comp3_surfaces(RECT_GRID* gr, COMPONENT comp1, COMPONENT comp2, COMPONENT comp3, LEVEL_FUNC func1,
                        POINTER func1_params, LEVEL_FUNC func2, POINTER func2_params) {
  EG_CRX eg_crx;
  RECT_GRID cgr;
  start_construction(gr, &cgr, &eg_crx);
  const int* g = cgr.gmax;
  print_rectangular_grid(&cgr);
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

void reset_mksurf_for_tests() {
  if (level_blk_crx != NULL) f_ree((POINTER)level_blk_crx, "blk_crx");
  level_blk_crx = NULL;
  std::vector<CURVE*>().swap(kept_new_c);
  std::vector<int>().swap(kept_n_c);
  crx_tol = crx_tolv = crx_toll = 0.0;
}
