// Two-dimensional curves from level functions: the function's sign on the grid nodes gives their
// components, every grid edge between two components gets one crossing POINT (kept at least 0.004 h
// from both ends), each grid block joins its crossings by bonds with the negative component on the
// left, and bonds of neighbouring blocks are stitched into chains by POINT identity, never by
// coordinates. Each chain becomes one curve; a closed chain gets a single node. Also the root finder
// on a grid line, the construction grid and curves from point arrays.
#include <cmath>
#include <deque>
#include <vector>

#include "int.h"

namespace {

const double LEVEL_TOL = 2.220446049250313e-15;  // ten machine epsilons, on the function value
const double CRX_GAP = 0.004;                    // least distance of a crossing from a grid node, in h

// The bonds made in one grid block: one, or two in a saddle block.
struct BLK_BOND {
  BOND* bonds[2] = {NULL, NULL};
  int num_bonds = 0;
};

// Node components and crossing points of one make_level_curves call; x_crx(i, j) is the crossing
// of the x-edge from node (i, j), y_crx(i, j) that of the y-edge.
struct LevelGrid {
  int nx, ny;
  std::vector<COMPONENT> comp;
  std::vector<POINT*> x_crx, y_crx;
  COMPONENT& comp_at(int i, int j) { return comp[(size_t)i * (ny + 1) + j]; }
  POINT*& x_at(int i, int j) { return x_crx[(size_t)i * (ny + 1) + j]; }
  POINT*& y_at(int i, int j) { return y_crx[(size_t)i * ny + j]; }
};

bool same_strict_sign(double a, double b) {
  return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0);
}

// The crossing of the edge p1 -> p2 along `dir`, kept CRX_GAP h away from both ends.
POINT* install_grid_crx(LEVEL_FUNC f, POINTER params, double* p1, double* p2, int dir, double h) {
  double crx[MAXD];
  if (!grid_line_crx_in_dir(f, params, 2, p1, p2, crx, dir)) {
    screen("ERROR: in install_grid_crx(), no %c-crxing!\n", dir == 0 ? 'x' : 'y');
    clean_up(ERROR);
  }
  if (crx[dir] - p1[dir] < CRX_GAP * h) crx[dir] = p1[dir] + CRX_GAP * h;
  if (p2[dir] - crx[dir] < CRX_GAP * h) crx[dir] = p2[dir] - CRX_GAP * h;
  return Point(crx);
}

// Bond(a, b) when the named corner carries the negative component, else Bond(b, a), so that the
// corner's side lies on the bond's left exactly when it is negative.
BOND* oriented_bond(POINT* a, POINT* b, COMPONENT corner, COMPONENT neg) {
  return (corner == neg) ? Bond(a, b) : Bond(b, a);
}

// The bonds of block (t, u): an isolated corner is cut off; two equal neighbouring corners give one
// bond across the block; equal diagonal corners (a saddle) cut off lower-left and upper-right.
void make_block_bonds(LevelGrid& g, int t, int u, COMPONENT neg, BLK_BOND* blk) {
  COMPONENT c[2][2] = {{g.comp_at(t, u), g.comp_at(t, u + 1)},
                       {g.comp_at(t + 1, u), g.comp_at(t + 1, u + 1)}};
  POINT* lower = g.x_at(t, u);
  POINT* upper = g.x_at(t, u + 1);
  POINT* left = g.y_at(t, u);
  POINT* right = g.y_at(t + 1, u);
  int count00 = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) count00 += (c[i][j] == c[0][0]);
  int isolated = -1;  // the corner, in the order [0][0], [0][1], [1][0], [1][1], standing alone
  if (count00 == 1)
    isolated = 0;
  else if (count00 == 3)
    isolated = (c[0][1] != c[0][0]) ? 1 : (c[1][0] != c[0][0]) ? 2 : 3;
  if (isolated >= 0) {
    POINT* pairs[4][2] = {{lower, left}, {left, upper}, {right, lower}, {upper, right}};
    blk->bonds[0] = oriented_bond(pairs[isolated][0], pairs[isolated][1], c[isolated / 2][isolated % 2], neg);
    blk->num_bonds = 1;
  } else if (c[0][0] == c[1][0]) {
    blk->bonds[0] = oriented_bond(right, left, c[0][0], neg);
    blk->num_bonds = 1;
  } else if (c[0][0] == c[0][1]) {
    blk->bonds[0] = oriented_bond(lower, upper, c[0][0], neg);
    blk->num_bonds = 1;
  } else {
    blk->bonds[0] = oriented_bond(lower, left, c[0][0], neg);
    blk->bonds[1] = oriented_bond(upper, right, c[1][1], neg);
    blk->num_bonds = 2;
  }
  for (int k = 0; k < blk->num_bonds; ++k) blk->bonds[k]->next = blk->bonds[k]->prev = NULL;
}

// Links `from` -> `to`; a link that closes a loop is cut again, so every chain keeps one head.
void link_bonds(BOND* from, BOND* to) {
  from->next = to;
  to->prev = from;
  for (BOND* b = from; b != NULL; b = b->prev)
    if (b == to) {
      from->next = NULL;
      to->prev = NULL;
      return;
    }
}

void stitch_blocks(const BLK_BOND* nb, const BLK_BOND* blk) {
  for (int i = 0; i < nb->num_bonds; ++i)
    for (int k = 0; k < blk->num_bonds; ++k) {
      BOND* b1 = nb->bonds[i];
      BOND* b2 = blk->bonds[k];
      if (b1->end == b2->start)
        link_bonds(b1, b2);
      else if (b2->end == b1->start)
        link_bonds(b2, b1);
    }
}

// A curve over the chain that starts at `head`; a closed chain gets a single node.
CURVE* curve_of_chain(BOND* head, COMPONENT neg, COMPONENT pos) {
  BOND* tail = head;
  int num_points = 2;
  for (; tail->next != NULL; tail = tail->next) ++num_points;
  NODE* start = make_node(head->start);
  NODE* end = (tail->end == head->start) ? start : make_node(tail->end);
  CURVE* curve = make_curve(neg, pos, start, end);
  curve->first = head;
  curve->last = tail;
  curve->num_points = num_points;
  return curve;
}

// Every result array stays valid for the rest of the run; the test reset releases them.
std::deque<std::vector<CURVE*>> level_curve_results;

}  // namespace

int grid_line_crx_in_dir(LEVEL_FUNC f, POINTER params, int dim, const double* p1, const double* p2,
                         double* crx, int dir) {
  double a[MAXD], b[MAXD];
  for (int i = 0; i < dim; ++i) {
    a[i] = crx[i] = p1[i];
    b[i] = p2[i];
  }
  double fa = f(params, a), fb = f(params, b);
  if (std::fabs(fa) <= LEVEL_TOL) return YES;
  if (std::fabs(fb) <= LEVEL_TOL) {
    crx[dir] = b[dir];
    return YES;
  }
  if (same_strict_sign(fa, fb)) return NO;
  for (int n = 0; n < 50; ++n) {
    crx[dir] = (a[dir] + b[dir]) * 0.5;
    double fc = f(params, crx);
    if (std::fabs(fc) <= LEVEL_TOL) return YES;
    if (same_strict_sign(fc, fa)) {
      a[dir] = crx[dir];
      fa = fc;
    } else {
      b[dir] = crx[dir];
      fb = fc;
    }
  }
  return YES;
}

void set_grid_for_surface_construction(RECT_GRID* cgr, const RECT_GRID* gr) {
  RECT_GRID dual;
  set_dual_grid(&dual, gr);
  double L[MAXD], U[MAXD];
  int gmax[MAXD], nobuf[MAXD] = {0, 0, 0};
  for (int i = 0; i < dual.dim; ++i) {
    L[i] = dual.VL[i];
    U[i] = dual.VU[i];
    gmax[i] = dual.gmax[i];
    if (dual.lbuf[i] != 0) {
      L[i] -= dual.h[i];
      gmax[i] += dual.lbuf[i] + 1;
    }
    if (dual.ubuf[i] != 0) {
      U[i] += dual.h[i];
      gmax[i] += dual.ubuf[i] + 1;
    }
  }
  set_rect_grid(L, U, dual.GL, dual.GU, nobuf, nobuf, gmax, dual.dim, &gr->Remap, cgr);
}

CURVE** make_level_curves(RECT_GRID* gr, INTERFACE* intfc, COMPONENT neg, COMPONENT pos, LEVEL_FUNC f,
                          POINTER params, int use_dual_grid, int* num_curves) {
  INTERFACE* previous = current_interface_if_any();
  set_current_interface(intfc);
  RECT_GRID construction;
  if (use_dual_grid) {
    set_grid_for_surface_construction(&construction, gr);
    gr = &construction;
  }
  const double* L = gr->L;
  const double* h = gr->h;
  LevelGrid g;
  g.nx = gr->gmax[0];
  g.ny = gr->gmax[1];
  g.comp.assign((size_t)(g.nx + 1) * (g.ny + 1), -1);
  for (int i = 0; i <= g.nx; ++i)
    for (int j = 0; j <= g.ny; ++j) {
      double x[MAXD] = {L[0] + i * h[0], L[1] + j * h[1], 0};
      g.comp_at(i, j) = (f(params, x) > 0.0) ? pos : neg;
    }

  g.x_crx.assign((size_t)g.nx * (g.ny + 1), NULL);
  g.y_crx.assign((size_t)(g.nx + 1) * g.ny, NULL);
  bool crossed = false;
  for (int j = 0; j <= g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      if (g.comp_at(i, j) == g.comp_at(i + 1, j)) continue;
      double p1[MAXD] = {L[0] + i * h[0], L[1] + j * h[1], 0}, p2[MAXD] = {L[0] + (i + 1) * h[0], p1[1], 0};
      g.x_at(i, j) = install_grid_crx(f, params, p1, p2, 0, h[0]);
      crossed = true;
    }
  for (int i = 0; i <= g.nx; ++i)
    for (int j = 0; j < g.ny; ++j) {
      if (g.comp_at(i, j) == g.comp_at(i, j + 1)) continue;
      double p1[MAXD] = {L[0] + i * h[0], L[1] + j * h[1], 0}, p2[MAXD] = {p1[0], L[1] + (j + 1) * h[1], 0};
      g.y_at(i, j) = install_grid_crx(f, params, p1, p2, 1, h[1]);
      crossed = true;
    }
  if (!crossed) {
    intfc->default_comp = g.comp_at(0, 0);
    *num_curves = 0;
    if (previous != NULL) set_current_interface(previous);
    return NULL;
  }

  std::vector<BLK_BOND*> blocks((size_t)g.nx * g.ny, NULL);
  std::vector<BLK_BOND> store;
  store.reserve(blocks.size());
  for (int t = 0; t < g.nx; ++t)
    for (int u = 0; u < g.ny; ++u) {
      if (!g.x_at(t, u) && !g.x_at(t, u + 1) && !g.y_at(t, u) && !g.y_at(t + 1, u)) continue;
      store.emplace_back();
      BLK_BOND* blk = &store.back();
      blocks[(size_t)t * g.ny + u] = blk;
      make_block_bonds(g, t, u, neg, blk);
      if (t > 0 && blocks[(size_t)(t - 1) * g.ny + u] != NULL)
        stitch_blocks(blocks[(size_t)(t - 1) * g.ny + u], blk);
      if (u > 0 && blocks[(size_t)t * g.ny + u - 1] != NULL)
        stitch_blocks(blocks[(size_t)t * g.ny + u - 1], blk);
    }

  std::vector<CURVE*> curves;
  for (const BLK_BOND& blk : store)
    for (int k = 0; k < blk.num_bonds; ++k)
      if (blk.bonds[k]->prev == NULL) curves.push_back(curve_of_chain(blk.bonds[k], neg, pos));
  reset_intfc_num_points(intfc);
  *num_curves = (int)curves.size();
  level_curve_results.push_back(curves);
  if (previous != NULL) set_current_interface(previous);
  return level_curve_results.back().data();
}

void reset_level_curves_for_tests() {
  std::deque<std::vector<CURVE*>>().swap(level_curve_results);
}

CURVE* make_array_curve(INTERFACE* intfc, COMPONENT neg, COMPONENT pos, int num_points, double* points,
                        int is_closed) {
  if (num_points < 2) return NULL;
  INTERFACE* previous = current_interface_if_any();
  set_current_interface(intfc);
  NODE* start = make_node(Point(points));
  NODE* end = start;
  if (!is_closed) {
    end = make_node(Point(points + 2 * (num_points - 1)));
    --num_points;
  }
  CURVE* curve = make_curve(neg, pos, start, end);
  for (int i = 1; curve != NULL && i < num_points; ++i)
    if (!insert_point_in_bond(Point(points + 2 * i), curve->last, curve)) {
      delete_curve(curve);
      delete_node(start);
      if (end != start) delete_node(end);
      curve = NULL;
    }
  if (previous != NULL) set_current_interface(previous);
  return curve;
}
