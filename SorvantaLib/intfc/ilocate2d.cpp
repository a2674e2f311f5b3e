// Two-dimensional point location over per-block bond lists on the topological grid. A block crossed
// by a bond is marked COMP_ON_FRONT and lists each such bond once per walk visit, in bond order, inside
// two shared stores; every other block carries its region's component. The lists hold only while the
// interface's modified mark and the table's new_grid mark are clear; each lookup rebuilds them first.
// The nearest-bond measure, its side corrections and the ring search are shared with the nearest-point
// queries and the intersection search.
#include "ilocate2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

POINT* p_closest;
BOND* b_closest;
CURVE* c_closest;

// ---------------------------------------------------------------------------------------------
// Curve filters

CURVE_FILTER comp_filter(COMPONENT comp, int bdry, HYPER_SURF* hs, INTERFACE* intfc) {
  CURVE_FILTER f{hs, NULL, 0, COMP_NONE, COMP_NONE, bdry};
  if (comp != COMP_NONE) {
    f.comps = equivalent_components_list(comp, &f.ncomps, intfc);
  }
  return f;
}

CURVE_FILTER pair_filter(COMPONENT neg_comp, COMPONENT pos_comp, int bdry, HYPER_SURF* hs) {
  return CURVE_FILTER{hs, NULL, 0, neg_comp, pos_comp, bdry};
}

bool hypersurface_passes(const CURVE_FILTER& f, HYPER_SURF* hs, bool boundary) {
  if (f.hs != NULL) return hs == f.hs;
  if (f.comps != NULL) {
    bool in_class = false;
    for (int i = 0; i < f.ncomps && !in_class; ++i)
      in_class = f.comps[i] == negative_component(hs) || f.comps[i] == positive_component(hs);
    if (!in_class) return false;
  }
  if (f.neg_comp != COMP_NONE && negative_component(hs) != f.neg_comp) return false;
  if (f.pos_comp != COMP_NONE && positive_component(hs) != f.pos_comp) return false;
  if (f.bdry == 0) return !boundary;
  if (f.bdry == 2) return !is_subdomain_boundary(hs);
  return true;
}

bool curve_passes(const CURVE_FILTER& f, CURVE* c) {
  return hypersurface_passes(f, c->hs, is_bdry(c));
}

// ---------------------------------------------------------------------------------------------
// The nearest-bond measure

// Squared distance from x to the bond; the nearest vertex (NULL inside the bond), the parameter and the
// squared distance to the bond's line. +infinity for a bond of zero length.
static double bond_measure(const double* x, BOND* b, double L2, POINT** vertex, double* t, double* perp2) {
  const double* p0 = Coords(b->start);
  const double* p1 = Coords(b->end);
  *vertex = NULL;
  if (!(L2 > 0.0)) {
    *perp2 = HUGE_VAL;
    *t = 0.0;
    return HUGE_VAL;
  }
  double ex = p1[0] - p0[0], ey = p1[1] - p0[1];
  double wx = x[0] - p0[0], wy = x[1] - p0[1];
  double c = ex * wy - ey * wx;
  *perp2 = c * c / L2;
  double d = ex * wx + ey * wy;
  if (d >= L2) {
    *vertex = b->end;
    *t = 1.0;
    double dx = x[0] - p1[0], dy = x[1] - p1[1];
    return dx * dx + dy * dy;
  }
  if (d <= 0.0) {
    *vertex = b->start;
    *t = 0.0;
    return wx * wx + wy * wy;
  }
  *t = d / L2;
  return *perp2;
}

// The orientation of a, b, c (1 left turn, -1 right turn, 0 collinear), exact: the floating value answers
// when it is farther from zero than its rounding error can reach, the exact predicate otherwise.
static int orientation(const double* a, const double* b, const double* c) {
  const double kErrorBound = 3.3306690738754716e-16;  // (3 + 16 eps) eps, eps = 2^-53
  double l = (b[0] - a[0]) * (c[1] - a[1]), r = (b[1] - a[1]) * (c[0] - a[0]);
  double det = l - r, bound = kErrorBound * (std::fabs(l) + std::fabs(r));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  return exact_orientation2d(a, b, c);
}

// The side of x against the bond's line, decided exactly: on the line counts as the negative side.
static int bond_side(const double* x, BOND* b) {
  return (orientation(Coords(b->start), Coords(b->end), x) >= 0) ? NEGATIVE_SIDE : POSITIVE_SIDE;
}

static double squared_length(BOND* b) {
  double dx = Coords(b->end)[0] - Coords(b->start)[0], dy = Coords(b->end)[1] - Coords(b->start)[1];
  return dx * dx + dy * dy;
}

double shortest_distance2d(double* coords, BOND* b, POINT** vertex, double* perp2, int* side) {
  double t;
  double d2 = bond_measure(coords, b, squared_length(b), vertex, &t, perp2);
  *side = (d2 == HUGE_VAL) ? POSITIVE_SIDE : bond_side(coords, b);
  return d2;
}

void start_nearest_bond_search() {
  p_closest = NULL;
  b_closest = NULL;
  c_closest = NULL;
}

static bool same_position(const POINT* p, const POINT* q) {
  return p == q || (Coords(p)[0] == Coords(q)[0] && Coords(p)[1] == Coords(q)[1]);
}

void consider_bond(const double* x, BOND* b, CURVE* c, double L2, NEAREST_BOND* s) {
  POINT* vertex;
  double t, perp2;
  double d2 = bond_measure(x, b, L2, &vertex, &t, &perp2);
  if (d2 == HUGE_VAL) return;
  if (vertex != NULL && p_closest != NULL && b_closest != NULL && same_position(vertex, p_closest)) {
    // The same vertex again (or a copy of it across a bond of zero length): the bond farther from the
    // point's line is reported, the first one's distance staying the reference. The side there is the
    // corner's (nearest_bond_side), whichever bond this keeps.
    if (perp2 >= s->perp2) {
      s->t = t;
      p_closest = vertex;
      b_closest = b;
      c_closest = c;
    }
    return;
  }
  if (d2 < s->dist2) {
    s->dist2 = d2;
    s->perp2 = perp2;
    s->t = t;
    p_closest = vertex;
    b_closest = b;
    c_closest = c;
  }
}

void consider_all_bonds(const double* x, INTERFACE* intfc, const CURVE_FILTER& f, NEAREST_BOND* s) {
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (!curve_passes(f, *c)) continue;
    for (BOND* b = (*c)->first; b != NULL; b = b->next) consider_bond(x, b, *c, b->length * b->length, s);
  }
}

void consider_block(const double* x, INTERFACE_TABLE* T, int ix, int iy, const CURVE_FILTER& f,
                    NEAREST_BOND* s) {
  if (T->compon2d[iy][ix] != COMP_ON_FRONT) return;
  BOND** bonds = T->bonds[iy][ix];
  CURVE** curves = T->curves[iy][ix];
  for (int k = 0; k < T->num_of_bonds[iy][ix]; ++k)
    if (curve_passes(f, curves[k])) consider_bond(x, bonds[k], curves[k], squared_length(bonds[k]), s);
}

// ---------------------------------------------------------------------------------------------
// Side corrections

// The bond after b across the node of a closed curve, or before it; NULL at the end of an open curve.
static BOND* bond_after(BOND* b, CURVE* c) {
  if (b->next != NULL) return b->next;
  return (c != NULL && c->start == c->end) ? c->first : NULL;
}
static BOND* bond_before(BOND* b, CURVE* c) {
  if (b->prev != NULL) return b->prev;
  return (c != NULL && c->start == c->end) ? c->last : NULL;
}

// The nearest bond of non-zero length after (before) b along c; bonds of zero length have no direction
// and never decide a side. NULL when there is none.
static BOND* next_long_bond(BOND* b, CURVE* c) {
  for (BOND* n = bond_after(b, c); n != NULL && n != b; n = bond_after(n, c))
    if (!same_position(n->start, n->end)) return n;
  return NULL;
}
static BOND* prev_long_bond(BOND* b, CURVE* c) {
  for (BOND* n = bond_before(b, c); n != NULL && n != b; n = bond_before(n, c))
    if (!same_position(n->start, n->end)) return n;
  return NULL;
}

// The two bonds meeting at the vertex p of bond b: the one ending there and the one starting there.
static bool bonds_at_vertex(POINT* p, BOND* b, CURVE* c, BOND** in, BOND** out) {
  if (p == b->end) {
    *in = b;
    *out = next_long_bond(b, c);
  } else {
    *in = prev_long_bond(b, c);
    *out = b;
  }
  return *in != NULL && *out != NULL;
}

int convex_side(POINT* p, BOND* b, int side) {
  BOND *b1, *b2;
  if (!bonds_at_vertex(p, b, c_closest, &b1, &b2)) return side;
  // u = b1's start - p, w = b2's end - p: an acute corner (u . w > 0) takes its side from its turn.
  const double *a = Coords(b1->start), *v = Coords(p), *e = Coords(b2->end);
  if (exact_dot_sign2d(a, v, e) <= 0) return side;
  int turn = orientation(v, a, e);  // the sign of u x w
  if (turn == 0) return side;
  return (turn > 0) ? NEGATIVE_SIDE : POSITIVE_SIDE;
}

// The side of x at the corner that bond b of curve c makes at its vertex p with its neighbour: the
// closed region on the left of both bonds (their half-planes' intersection at a left turn, their union
// at a right turn, the one line when the curve goes straight on), decided exactly. Where the bond-by-bond
// rules (the bond farther from the point's line decides, an acute corner decides by its turn) are not
// tied they give this answer for a point that sees the vertex; where they tie or rounding decides, this
// is the answer they stand for. False when there is no corner: the end of an open curve, or a curve that
// doubles back on itself.
static bool corner_side(const double* x, POINT* p, BOND* b, CURVE* c, int* side) {
  BOND *in, *out;
  if (!bonds_at_vertex(p, b, c, &in, &out)) return false;
  const double *a = Coords(in->start), *v = Coords(p), *e = Coords(out->end);
  int turn = orientation(a, v, e);
  int o1 = orientation(a, v, x), o2 = orientation(v, e, x);
  bool left;
  if (turn > 0)
    left = o1 >= 0 && o2 >= 0;
  else if (turn < 0)
    left = o1 >= 0 || o2 >= 0;
  else if (exact_dot_sign2d(a, v, e) < 0)
    left = o1 >= 0;
  else
    return false;
  *side = left ? NEGATIVE_SIDE : POSITIVE_SIDE;
  return true;
}

int nearest_bond_side(const double* x) {
  int side;
  if (p_closest != NULL && corner_side(x, p_closest, b_closest, c_closest, &side)) return side;
  // Without a corner the acute-corner correction has nothing to turn either.
  return bond_side(x, b_closest);
}

int closest_node_side(const double* coords, int side, const CURVE_FILTER& f) {
  if (f.hs != NULL || p_closest == NULL || c_closest == NULL || c_closest->start == c_closest->end)
    return side;
  NODE* n;
  if (p_closest == c_closest->start->posn)
    n = c_closest->start;
  else if (p_closest == c_closest->end->posn)
    n = c_closest->end;
  else
    return side;
  ONODE_SCRATCH scratch;
  O_NODE on;
  make_onode_in_scratch(&on, n, &scratch);
  const int num_c = on.num_c;
  CURVE** nc = on.nc;
  const double* ang = on.ang;
  const int* orient = on.orient;

  double a = angle(coords[0] - Coords(n->posn)[0], coords[1] - Coords(n->posn)[1]);
  std::vector<bool> ok(num_c);
  int i1 = -1, first_ok = -1;
  for (int i = 0; i < num_c; ++i) {
    ok[i] = curve_passes(f, nc[i]);
    if (!ok[i]) continue;
    if (first_ok < 0) first_ok = i;
    if (i1 < 0 && ang[i] >= a) i1 = i;
  }
  if (first_ok < 0) return side;
  if (i1 < 0) i1 = first_ok;
  int i0 = i1;
  for (int k = 1; k < num_c; ++k) {
    int j = (i1 - k + num_c) % num_c;
    if (ok[j]) {
      i0 = j;
      break;
    }
  }
  double gap1 = normalized_angle(ang[i1] - a), gap0 = normalized_angle(a - ang[i0]);
  int chosen = (gap0 > gap1) ? i1 : i0;
  if (nc[chosen] == c_closest) return side;
  bool leaves = orient[chosen] == POSITIVE_ORIENTATION;
  c_closest = nc[chosen];
  b_closest = leaves ? c_closest->first : c_closest->last;
  if (chosen == i1 && gap0 > gap1) return leaves ? POSITIVE_SIDE : NEGATIVE_SIDE;
  return leaves ? NEGATIVE_SIDE : POSITIVE_SIDE;
}

int check_closest_point_is_node(double* coords, int side, HYPER_SURF* hs, COMPONENT comp, COMPONENT neg_comp,
                                COMPONENT pos_comp, int bdry, INTERFACE* intfc) {
  CURVE_FILTER f = comp_filter(comp, bdry, hs, intfc);
  f.neg_comp = neg_comp;
  f.pos_comp = pos_comp;
  return closest_node_side(coords, side, f);
}

// The component on the given side of c_closest.
static COMPONENT comp_of_side(int side) {
  return (side == NEGATIVE_SIDE) ? negative_component(c_closest->hs) : positive_component(c_closest->hs);
}

// The component at x from a finished search with every curve admitted; the exterior component when no
// bond of non-zero length was found.
static COMPONENT comp_from_search(const double* x, INTERFACE* intfc) {
  if (b_closest == NULL) return exterior_component(intfc);
  CURVE_FILTER any = pair_filter(COMP_NONE, COMP_NONE, 1, NULL);
  int side = closest_node_side(x, nearest_bond_side(x), any);
  return comp_of_side(side);
}

// ---------------------------------------------------------------------------------------------
// Ring search

static bool block_qualifies(INTERFACE_TABLE* T, int ix, int iy, const CURVE_FILTER& f) {
  if (T->compon2d[iy][ix] != COMP_ON_FRONT) return false;
  CURVE** curves = T->curves[iy][ix];
  for (int k = 0; k < T->num_of_bonds[iy][ix]; ++k)
    if (curve_passes(f, curves[k])) return true;
  return false;
}

// Distance from a coordinate to the far side of cell k of an axis, seen from cell i.
static double far_side_distance(double x, int k, int i, double L, double h) {
  if (k < i) return std::fabs(x - (k * h + L));
  if (k > i) return std::fabs((k + 1) * h + L - x);
  return std::fmax(std::fabs(x - (k * h + L)), std::fabs((k + 1) * h + L - x));
}

int front_block_range(int ix, int iy, INTERFACE* intfc, const CURVE_FILTER& f, double x, double y, int* ixmin,
                      int* ixmax, int* iymin, int* iymax, int max_rings) {
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  int nx = gr->gmax[0], ny = gr->gmax[1];
  int W = std::max(std::max(ix, nx - 1 - ix), std::max(iy, ny - 1 - iy));
  if (max_rings != -1 && max_rings < W) W = max_rings;
  int K = -1, E = -1;
  for (int l = 1; l < W && K < 0; ++l) {
    for (int side = 0; side < 2 && K < 0; ++side) {
      int col = side ? ix + l : ix - l;
      if (col < 0 || col >= nx) continue;
      for (int j = std::max(iy - l, 0); j <= std::min(iy + l, ny - 1); ++j)
        if (block_qualifies(T, col, j, f)) {
          K = col;
          E = j;
          break;
        }
    }
    for (int side = 0; side < 2 && K < 0; ++side) {
      int row = side ? iy + l : iy - l;
      if (row < 0 || row >= ny) continue;
      for (int i = std::max(ix - l, 0); i <= std::min(ix + l, nx - 1); ++i)
        if (block_qualifies(T, i, row, f)) {
          K = i;
          E = row;
          break;
        }
    }
  }
  if (K < 0) return NO;
  // Every bond nearer than the far corner of the block found lies within r of the point; cells of
  // different widths get their own reach so that no direction falls short.
  double r = std::hypot(far_side_distance(x, K, ix, gr->L[0], gr->h[0]),
                        far_side_distance(y, E, iy, gr->L[1], gr->h[1]));
  int Rx = (int)std::ceil(r / gr->h[0]), Ry = (int)std::ceil(r / gr->h[1]);
  *ixmin = std::max(ix - Rx, 0);
  *ixmax = std::min(ix + Rx, nx - 1);
  *iymin = std::max(iy - Ry, 0);
  *iymax = std::min(iy + Ry, ny - 1);
  return YES;
}

int find_on_front_block_range2d(int ix, int iy, COMPONENT* comps, int ncomps, INTERFACE* intfc, int bdry,
                                double x, double y, HYPER_SURF* hs, int* ixmin, int* ixmax, int* iymin,
                                int* iymax, int max_rings) {
  CURVE_FILTER f{hs, comps, ncomps, COMP_NONE, COMP_NONE, bdry};
  return front_block_range(ix, iy, intfc, f, x, y, ixmin, ixmax, iymin, iymax, max_rings);
}

// ---------------------------------------------------------------------------------------------
// Building the lists

namespace {

// The blocks a bond walk registers: flat indices iy*nx + ix, each bond closed by -1.
struct BLOCK_WALK {
  const RECT_GRID* gr;
  int nx, ny;
  std::vector<int> blocks;
  int* count;       ///< entries per block, flat
  COMPONENT* comp;  ///< block components, flat
};

void register_block(BLOCK_WALK& w, int ix, int iy) {
  if (ix < 0 || ix >= w.nx || iy < 0 || iy >= w.ny) return;
  int k = iy * w.nx + ix;
  w.blocks.push_back(k);
  ++w.count[k];
  w.comp[k] = COMP_ON_FRONT;
}

double step_fraction(const double* p, const double* p1, const double* h) {
  return std::fmax(std::fabs(p1[0] - p[0]) / h[0], std::fabs(p1[1] - p[1]) / h[1]);
}

// The next walk point: at most 0.999 cell widths from p towards p1 in either direction.
void next_walk_point(const double* p, const double* p1, double f, double* q) {
  if (f > 0.999) {
    double s = 0.999 / f;
    q[0] = p[0] + s * (p1[0] - p[0]);
    q[1] = p[1] + s * (p1[1] - p[1]);
  } else {
    q[0] = p1[0];
    q[1] = p1[1];
  }
}

void warn_off_grid(BOND* b, CURVE* c, INTERFACE* intfc, const double* p, const double* p1, bool at_start) {
  screen("WARNING in blocks_on_bond(),  coords not on grid\n");
  unsigned long long bn = bond_number(b, intfc), cn = curve_number(c);
  if (at_start) {
    screen("b %llu c %llu comp %p\n", bn, cn, (void*)intfc->table->compon2d);
    screen("b->start <%g, %g> b->end <%g, %g>\n", Coords(b->start)[0], Coords(b->start)[1], Coords(b->end)[0],
           Coords(b->end)[1]);
  } else {
    screen("b %llu c %llu comp %p x %g y %g\n", bn, cn, (void*)intfc->table->compon2d, p[0], p[1]);
    screen("x1 %g y1 %g x2 %g y2 %g\n", p[0], p[1], p1[0], p1[1]);
  }
  if (debugging("blocks_on_bond")) print_interface(intfc);
}

// Registers every block the bond passes through inside the grid; NO when a walk point moved onto the
// grid box is still off the grid.
int blocks_on_bond(BLOCK_WALK& w, BOND* b, CURVE* c, INTERFACE* intfc) {
  const RECT_GRID* gr = w.gr;
  double p[2] = {Coords(b->start)[0], Coords(b->start)[1]};
  double p1[2] = {Coords(b->end)[0], Coords(b->end)[1]};
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p1[0]) || !std::isfinite(p1[1]))
    return YES;
  double dir[2] = {p1[0] - p[0], p1[1] - p[1]};
  int ic[MAXD], jc[MAXD];
  if (!rect_in_which(p, ic, gr)) {
    double ans[MAXD];
    if (!intersect_ray_with_boundary(p, dir, gr->L, gr->U, ans, 2)) return YES;
    p[0] = ans[0];
    p[1] = ans[1];
    if (!rect_in_which(p, ic, gr)) {
      warn_off_grid(b, c, intfc, p, p1, true);
      return NO;
    }
  }
  register_block(w, ic[0], ic[1]);
  int ix = ic[0], iy = ic[1];
  double f = step_fraction(p, p1, gr->h);
  for (;;) {
    double q[2];
    next_walk_point(p, p1, f, q);
    if (!rect_in_which(q, jc, gr)) {
      double ans[MAXD];
      if (!intersect_ray_with_boundary(p, dir, gr->L, gr->U, ans, 2)) return YES;
      p1[0] = ans[0];
      p1[1] = ans[1];
      f = step_fraction(p, p1, gr->h);
      next_walk_point(p, p1, f, q);
      if (!rect_in_which(q, jc, gr)) {
        warn_off_grid(b, c, intfc, p, p1, false);
        return NO;
      }
    }
    int jx = jc[0], jy = jc[1];
    if (jx != ix || jy != iy) register_block(w, jx, jy);
    if (jx != ix && jy != iy) {
      // A diagonal step also passes one of the two blocks beside its corner.
      double xs = std::max(ix, jx) * gr->h[0] + gr->L[0];
      double ys = p[1] + (xs - p[0]) * (q[1] - p[1]) / (q[0] - p[0]);
      bool via_column = (jy > iy) ? (ys > jy * gr->h[1] + gr->L[1]) : (ys < iy * gr->h[1] + gr->L[1]);
      if (via_column)
        register_block(w, ix, jy);
      else
        register_block(w, jx, iy);
    }
    if (f <= 0.999) return YES;
    f -= 0.999;
    p[0] = q[0];
    p[1] = q[1];
    ix = jx;
    iy = jy;
  }
}

// The component of a block no bond passes through, from the nearest bond to its centre.
COMPONENT comp_of_bond_free_block(int ix, int iy, INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  double x[2] = {gr->L[0] + (ix + 0.5) * gr->h[0], gr->L[1] + (iy + 0.5) * gr->h[1]};
  CURVE_FILTER any = pair_filter(COMP_NONE, COMP_NONE, 1, NULL);
  NEAREST_BOND s;
  start_nearest_bond_search();
  int ixmin, ixmax, iymin, iymax;
  if (front_block_range(ix, iy, intfc, any, x[0], x[1], &ixmin, &ixmax, &iymin, &iymax, -1)) {
    for (int j = iymin; j <= iymax; ++j)
      for (int i = ixmin; i <= ixmax; ++i) consider_block(x, T, i, j, any, &s);
  } else {
    consider_all_bonds(x, intfc, any, &s);
  }
  return comp_from_search(x, intfc);
}

void fill_bond_free_blocks(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1];
  COMPONENT** comp = T->compon2d;
  for (int iy = 0; iy < ny; ++iy)
    for (int ix = 0; ix < nx; ++ix) {
      if (comp[iy][ix] == COMP_ON_FRONT) continue;
      if (comp[iy][ix] == COMP_NONE) comp[iy][ix] = comp_of_bond_free_block(ix, iy, intfc);
      COMPONENT v = comp[iy][ix];
      // Neighbours that no bond separates from this block share its component.
      if (iy < ny - 1 && comp[iy + 1][ix] == COMP_NONE) comp[iy + 1][ix] = v;
      if (iy < ny - 1 && ix < nx - 1 && comp[iy + 1][ix + 1] == COMP_NONE) comp[iy + 1][ix + 1] = v;
      if (iy == 0 && ix < nx - 1 && comp[0][ix + 1] == COMP_NONE) comp[0][ix + 1] = v;
    }
}

void free_bond_lists(INTERFACE_TABLE* T) {
  struct {
    void** array;
    const char* name;
  } arrays[] = {{(void**)&T->num_of_bonds, "T->num_of_bonds"},
                {(void**)&T->bondstore, "T->bondstore"},
                {(void**)&T->curvestore, "T->curvestore"},
                {(void**)&T->compon2d, "T->compon2d"},
                {(void**)&T->bonds, "T->bonds"},
                {(void**)&T->curves, "T->curves"}};
  for (auto& a : arrays) {
    f_ree(*a.array, a.name);
    *a.array = NULL;
  }
}

// Walks every bond once into the work array, then files each bond and its curve into its blocks'
// stretches of the two stores.
int make_bond_lists(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  int nx = gr->gmax[0], ny = gr->gmax[1];
  bi_array(&T->num_of_bonds, ny, nx, sizeof(int));
  bi_array(&T->compon2d, ny, nx, sizeof(COMPONENT));
  int* count = (nx > 0 && ny > 0) ? &T->num_of_bonds[0][0] : NULL;
  COMPONENT* comp = (nx > 0 && ny > 0) ? &T->compon2d[0][0] : NULL;
  std::fill(comp, comp + (size_t)nx * ny, COMP_NONE);

  BLOCK_WALK w{gr, nx, ny, {}, count, comp};
  w.blocks.reserve(7 * (size_t)std::max(intfc->num_points, 0) + 16);
  bool walkable = gr->h[0] > 0.0 && gr->h[1] > 0.0 && std::isfinite(gr->h[0]) && std::isfinite(gr->h[1]);
  for (CURVE** c = intfc->curves; walkable && c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      if (!blocks_on_bond(w, b, *c, intfc)) {
        screen("WARNING in make_bond_lists(), blocks_on_bond() failed\n");
        return NO;
      }
      w.blocks.push_back(-1);
    }

  int total = 0;
  for (int k : w.blocks) total += (k >= 0);
  bi_array(&T->bonds, ny, nx, sizeof(BOND**));
  bi_array(&T->curves, ny, nx, sizeof(CURVE**));
  uni_array(&T->bondstore, total, sizeof(BOND*));
  uni_array(&T->curvestore, total, sizeof(CURVE*));
  int offset = 0;
  for (int iy = 0; iy < ny; ++iy)
    for (int ix = 0; ix < nx; ++ix) {
      T->bonds[iy][ix] = T->bondstore + offset;
      T->curves[iy][ix] = T->curvestore + offset;
      offset += T->num_of_bonds[iy][ix];
      T->num_of_bonds[iy][ix] = 0;
    }
  size_t next = 0;
  for (CURVE** c = intfc->curves; walkable && c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      for (int k; (k = w.blocks[next++]) >= 0;) {
        int iy = k / nx, ix = k % nx;
        int m = T->num_of_bonds[iy][ix]++;
        T->bonds[iy][ix][m] = b;
        T->curves[iy][ix][m] = *c;
      }
  fill_bond_free_blocks(intfc);
  return YES;
}

}  // namespace

int make_bond_comp_lists(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL) {
    screen("WARNING in make_bond_lists(), table_of_interface = NULL\n");
    screen("WARNING in make_bond_comp_lists(), make_bond_lists() failed\n");
    return NO;
  }
  if (T->no_topology_lists == YES) {
    screen(
        "ERROR in make_bond_comp_lists(), illegal attempt to construct interface topology\n"
        "no_topology_lists(intfc) == YES\n");
    clean_up(ERROR);
  }
  start_clock("make_bond_comp_lists");
  free_bond_lists(T);
  if (T->fixed_grid != YES) set_topological_grid(intfc, NULL);
  if (!make_bond_lists(intfc)) {
    screen("WARNING in make_bond_comp_lists(), make_bond_lists() failed\n");
    stop_clock("make_bond_comp_lists");
    return NO;
  }
  stop_clock("make_bond_comp_lists");
  intfc->modified = NO;
  T->new_grid = NO;
  return YES;
}

int bond_lists_current(INTERFACE* intfc) {
  if (!intfc->modified && !intfc->table->new_grid) return YES;
  return make_bond_comp_lists(intfc);
}

// ---------------------------------------------------------------------------------------------
// Component lookups

COMPONENT component2d(double* coords, INTERFACE* intfc) {
  if (intfc->curves == NULL) return 1;
  c_closest = NULL;
  if (!bond_lists_current(intfc)) {
    screen("WARNING in component2d(), make_bond_comp_lists failed\n");
    return COMP_NONE;
  }
  int ic[MAXD];
  if (!top_grid_block(coords, intfc, ic)) return exterior_component(intfc);
  INTERFACE_TABLE* T = intfc->table;
  int ix = ic[0], iy = ic[1];
  if (T->compon2d[iy][ix] != COMP_ON_FRONT) return T->compon2d[iy][ix];
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1];
  CURVE_FILTER any = pair_filter(COMP_NONE, COMP_NONE, 1, NULL);
  NEAREST_BOND s;
  start_nearest_bond_search();
  for (int j = std::max(iy - 1, 0); j <= std::min(iy + 1, ny - 1); ++j)
    for (int i = std::max(ix - 1, 0); i <= std::min(ix + 1, nx - 1); ++i)
      consider_block(coords, T, i, j, any, &s);
  if (b_closest == NULL) consider_all_bonds(coords, intfc, any, &s);
  return comp_from_search(coords, intfc);
}

COMPONENT long_component2d(double* coords, INTERFACE* intfc) {
  if (intfc->curves == NULL) return 1;
  NEAREST_BOND s;
  start_nearest_bond_search();
  consider_all_bonds(coords, intfc, pair_filter(COMP_NONE, COMP_NONE, 1, NULL), &s);
  return comp_from_search(coords, intfc);
}

// ---------------------------------------------------------------------------------------------
// Prints

void show_COMP_2d(FILE* file, INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  fprintf(file, "\n\nCOMPONENTS by Grid Block for INTERFACE %llu:\n", interface_number(intfc));
  if (T->compon2d != NULL) {
    int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1];
    for (int iy = ny - 1; iy >= 0; --iy) {
      for (int ix = 0; ix < nx; ++ix) {
        if (T->compon2d[iy][ix] == COMP_ON_FRONT)
          fprintf(file, "ON ");
        else
          fprintf(file, "%2d ", T->compon2d[iy][ix]);
      }
      fprintf(file, "\n");
    }
  }
  fprintf(file, "\n\n");
}

// The crossing mark of one grid segment: "|" for one crossing, "m" for more, " " for none.
static char crossing_mark(int n) {
  return (n == 1) ? '|' : (n >= 2) ? 'm' : ' ';
}

void show_box_comp_crx(int* lo, int* hi, RECT_GRID* grid, COMPONENT* comp, int* seg_crx_count) {
  const int* gmax = grid->gmax;
  for (int iy = hi[1]; iy >= lo[1]; --iy) {
    for (int ix = lo[0]; ix <= hi[0]; ++ix) {
      COMPONENT v = comp[iy * (gmax[0] + 1) + ix];
      if (v < 1) v = 0;
      if (ix == hi[0]) {
        printf("%d ", v);
        continue;
      }
      printf("%d%c", v, crossing_mark(seg_crx_count[seg_index2d(ix, iy, EAST, gmax)]));
    }
    printf("\n");
    if (iy == lo[1]) break;
    for (int ix = lo[0]; ix <= hi[0]; ++ix) {
      int n = seg_crx_count[seg_index2d(ix, iy, SOUTH, gmax)];
      if (n == 0)
        printf("%d", n);
      else
        printf("%d%c", n, crossing_mark(n));
    }
    printf("\n");
  }
}
