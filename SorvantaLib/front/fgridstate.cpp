// States at the crossings of the grid-crossing interface and interpolation of grid data with the
// front as a barrier. A query looks along the grid segment leaving a grid node and takes the crossing
// nearest that node; the interpolation uses the cell's corners on the side of a component and, where
// the front cuts the cell, the front states at the cut edges. The interpolation cell, its tolerance
// and a scratch state are kept for the process from the first call.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "front.h"

namespace {

constexpr int kCellPoints = 20;  // 8 corners and 12 edge crossings of a three-dimensional cell
constexpr int kSegmentRoom = 101;

BLK_CELL_INTRP* blk_cell = NULL;
double cell_tol = 0.0;
Locstate nearest_state = NULL;

// The crossing nearest to the grid node on the segment leaving it in direction dir, or NULL. The
// interface layer lists the crossings of a segment walked in a negative direction from that end, so
// the nearest is always the first entry.
CRXING* nearest_crossing(Front* front, const int* icoords, int dir) {
  if (front->grid_intfc == NULL) return NULL;
  CRXING* crx[kSegmentRoom];
  return GridSegCrossing(crx, icoords, dir, front->grid_intfc) > 0 ? crx[0] : NULL;
}

// The crossing point's state on the side of comp; NULL with a message when comp is on neither side.
Locstate state_on_side(CRXING* crx, COMPONENT comp) {
  if (comp == negative_component(crx->hs)) return left_state(crx->pt);
  if (comp == positive_component(crx->hs)) return right_state(crx->pt);
  screen("ERROR: In SV_StateVarAtGridCrossing(),component does not match\n");
  return NULL;
}

// The bond of a two-dimensional crossing, recorded into the crossing on first use: the point's element
// when that bond ends at the point, else the bond of the crossing's curve that does (crossing points
// are inserted into the curves without an element).
BOND* crossing_bond(CRXING* crx) {
  if (crx->bond != NULL) return crx->bond;
  BOND* b = Bond_of_hse(Hyper_surf_element(crx->pt));
  if (b == NULL || (b->start != crx->pt && b->end != crx->pt)) {
    b = NULL;
    for (BOND* x = Curve_of_hs(crx->hs)->first; x != NULL && b == NULL; x = x->next)
      if (x->start == crx->pt || x->end == crx->pt) b = x;
  }
  crx->bond = b;
  return b;
}

void copy_coords(double* to, const POINT* p, int dim) {
  for (int i = 0; i < dim; ++i) to[i] = Coords(p)[i];
}

}  // namespace

void reset_gridstate_for_tests() {
  blk_cell = NULL;
  cell_tol = 0.0;
  nearest_state = NULL;
}

HYPER_SURF* SV_HyperSurfAtGridCrossing(Front* front, int* icoords, int dir, int wave_type) {
  CRXING* crx = nearest_crossing(front, icoords, dir);
  if (crx == NULL) return NULL;
  if (wave_type != UNKNOWN_WAVE_TYPE && wave_type(crx->hs) != wave_type) return NULL;
  return crx->hs;
}

int SV_StateVarAtGridCrossing(Front* front, int* icoords, int dir, COMPONENT comp,
                              double (*state_func)(Locstate), double* value, double* crx_coords) {
  Locstate state;
  HYPER_SURF* hs;
  if (!SV_StateStructAtGridCrossing(front, icoords, dir, comp, &state, &hs, crx_coords)) return NO;
  *value = state_func(state);
  return YES;
}

int SV_StateStructAtGridCrossing(Front* front, int* icoords, int dir, COMPONENT comp, Locstate* state,
                                 HYPER_SURF** hs, double* crx_coords) {
  HYPER_SURF_ELEMENT* hse;
  return SV_StateStructAtGridCrossing2(front, icoords, dir, comp, state, hs, &hse, crx_coords);
}

int SV_StateStructAtGridCrossing2(Front* front, int* icoords, int dir, COMPONENT comp, Locstate* state,
                                  HYPER_SURF** hs, HYPER_SURF_ELEMENT** hse, double* crx_coords) {
  CRXING* crx = nearest_crossing(front, icoords, dir);
  if (crx == NULL) return NO;
  *state = state_on_side(crx, comp);
  if (*state == NULL) return NO;
  *hs = crx->hs;
  *hse = (front->rect_grid->dim == 3) ? Hyper_surf_element_of_tri(crx->tri)
                                      : Hyper_surf_element_of_bond(crossing_bond(crx));
  copy_coords(crx_coords, crx->pt, front->rect_grid->dim);
  return YES;
}

int SV_NormalAtGridCrossing(Front* front, int* icoords, int dir, COMPONENT comp, double* nor, HYPER_SURF** hs,
                            double* crx_coords) {
  int dim = front->rect_grid->dim;
  if (dim != 2 && dim != 3) {
    screen("ERROR: In SV_NormalAtGridCrossing(),unsupported dimension dim = %d\n", dim);
    return NO;
  }
  CRXING* crx = nearest_crossing(front, icoords, dir);
  if (crx == NULL) return NO;
  *hs = crx->hs;
  copy_coords(crx_coords, crx->pt, dim);
  if (dim == 3) {
    const double* tn = Tri_normal(crx->tri);
    double len = std::sqrt(tn[0] * tn[0] + tn[1] * tn[1] + tn[2] * tn[2]);
    for (int i = 0; i < 3; ++i) nor[i] = (len > 0.0) ? tn[i] / len : 0.0;
  } else {
    normal(crx->pt, Hyper_surf_element_of_bond(crossing_bond(crx)), crx->hs, nor, front);
  }
  if (comp == negative_component(crx->hs))
    for (int i = 0; i < dim; ++i) nor[i] = -nor[i];
  return YES;
}

int FrontNearestIntfcState(Front* front, double* coords, COMPONENT comp, Locstate state) {
  return nearest_intfc_state(coords, comp, front->interf, state, NULL, NULL);
}

// ---------------------------------------------------------------------------------------------
// Interpolation

namespace {

void make_blk_cell(const RECT_GRID* gr) {
  scalar(&blk_cell, sizeof(BLK_CELL_INTRP));
  uni_array(&blk_cell->var, kCellPoints, sizeof(double));
  bi_array(&blk_cell->coords, kCellPoints, 3, sizeof(double));
  uni_array(&blk_cell->p_lin, 4, sizeof(double*));
  uni_array(&blk_cell->var_lin, 4, sizeof(double));
  cell_tol = 1.0;
  for (int i = 0; i < gr->dim; ++i) cell_tol *= gr->h[i] * 1e-5;
}

// The grid direction along axis d, positive or negative.
int axis_direction(int d, bool positive) {
  static const int dirs[3][2] = {{WEST, EAST}, {SOUTH, NORTH}, {LOWER, UPPER}};
  return dirs[d][positive ? 1 : 0];
}

double dist2(const double* a, const double* b, int dim) {
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

// Exchange sort of the collected points by distance to x; of two at the same distance the later one
// moves ahead when its offset from x is smaller in some direction.
void sort_by_distance(BLK_CELL_INTRP* cell, const double* x, int dim) {
  double d[kCellPoints];
  for (int i = 0; i < cell->nv; ++i) d[i] = dist2(cell->coords[i], x, dim);
  for (int i = 0; i < cell->nv; ++i)
    for (int j = i + 1; j < cell->nv; ++j) {
      bool ahead = d[j] < d[i];
      if (!ahead && d[j] == d[i])
        for (int k = 0; k < dim && !ahead; ++k)
          ahead = std::fabs(cell->coords[j][k] - x[k]) < std::fabs(cell->coords[i][k] - x[k]);
      if (!ahead) continue;
      std::swap(d[i], d[j]);
      std::swap(cell->var[i], cell->var[j]);
      std::swap(cell->coords[i], cell->coords[j]);
    }
}

double det2(const double* a, const double* b, const double* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double det3(const double* a, const double* b, const double* c, const double* d) {
  double u[3], v[3], w[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = b[i] - a[i];
    v[i] = c[i] - a[i];
    w[i] = d[i] - a[i];
  }
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
         u[2] * (v[0] * w[1] - v[1] * w[0]);
}

bool same_sign(double whole, double part, double tol) {
  return (whole > 0.0) ? part >= -tol : part <= tol;
}

// The first simplex over the sorted points that holds x; its points and values go to the cell.
bool choose_simplex(BLK_CELL_INTRP* cell, double* x, int dim, double tol) {
  double** p = cell->coords;
  int n = cell->nv;
  auto take = [&](std::initializer_list<int> idx) {
    int k = 0;
    for (int i : idx) {
      cell->p_lin[k] = p[i];
      cell->var_lin[k++] = cell->var[i];
    }
    return true;
  };
  if (dim == 1) {
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        double lo = std::min(p[i][0], p[j][0]) - tol, hi = std::max(p[i][0], p[j][0]) + tol;
        if (x[0] >= lo && x[0] <= hi) return take({i, j});
      }
  } else if (dim == 2) {
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        for (int k = j + 1; k < n; ++k) {
          double a = det2(p[i], p[j], p[k]);
          if (std::fabs(a) < tol) continue;
          if (same_sign(a, det2(x, p[j], p[k]), tol) && same_sign(a, det2(p[i], x, p[k]), tol) &&
              same_sign(a, det2(p[i], p[j], x), tol))
            return take({i, j, k});
        }
  } else {
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        for (int k = j + 1; k < n; ++k)
          for (int l = k + 1; l < n; ++l) {
            double v = det3(p[i], p[j], p[k], p[l]);
            if (std::fabs(v) < tol) continue;
            if (same_sign(v, det3(x, p[j], p[k], p[l]), tol) &&
                same_sign(v, det3(p[i], x, p[k], p[l]), tol) &&
                same_sign(v, det3(p[i], p[j], x, p[l]), tol) && same_sign(v, det3(p[i], p[j], p[k], x), tol))
              return take({i, j, k, l});
          }
  }
  return false;
}

}  // namespace

int SV_IntrpStateVarAtCoords(Front* front, COMPONENT comp, double* coords, double* grid_values,
                             double (*state_func)(Locstate), double* value, double* default_value) {
  INTERFACE* gi = front->grid_intfc;
  if (gi == NULL) {
    *value = 0.0;
    return NO;
  }
  const RECT_GRID* gr = &topological_grid(gi);
  const int dim = gr->dim;
  if (blk_cell == NULL) make_blk_cell(gr);
  BLK_CELL_INTRP* cell = blk_cell;
  int ic[MAXD] = {0, 0, 0};
  bool inside = rect_in_which(coords, ic, gr);
  for (int d = 0; d < dim && inside; ++d) inside = ic[d] >= 0 && ic[d] < gr->gmax[d];
  if (!inside) {
    *value = 0.0;
    return NO;
  }
  const COMPONENT* comps = GridIntfcComp(gi);
  const int ncorners = 1 << dim;
  int stride[MAXD] = {1, 0, 0};
  for (int d = 1; d < dim; ++d) stride[d] = stride[d - 1] * (gr->gmax[d - 1] + 1);
  // Corner c has offset bit (dim - 1 - d) of c along axis d: the last axis runs fastest.
  auto offset = [dim](int c, int d) { return (c >> (dim - 1 - d)) & 1; };
  bool usable[8];
  cell->dim = dim;
  cell->nv = 0;
  cell->is_bilinear = YES;
  for (int c = 0; c < ncorners; ++c) {
    int index = 0;
    for (int d = 0; d < dim; ++d) index += (ic[d] + offset(c, d)) * stride[d];
    usable[c] = (comp == -1 || comps[index] == comp);
    if (!usable[c]) {
      cell->is_bilinear = NO;
      continue;
    }
    for (int d = 0; d < dim; ++d) cell->coords[cell->nv][d] = gr->L[d] + (ic[d] + offset(c, d)) * gr->h[d];
    cell->var[cell->nv++] = grid_values[index];
  }
  if (cell->is_bilinear) {
    if (debugging("the_pt")) (void)printf("Bilinear cell interpolate\n");
    *value = FrontBilinIntrp(coords, cell, NO);
    return YES;
  }
  // Edges with one usable end: the crossing nearest that end.
  for (int a = 0; a < ncorners; ++a)
    for (int d = 0; d < dim; ++d) {
      if (offset(a, d) == 1) continue;
      int b = a | (1 << (dim - 1 - d));
      if (usable[a] == usable[b]) continue;
      int from = usable[a] ? a : b;
      int node[MAXD] = {0, 0, 0};
      for (int e = 0; e < dim; ++e) node[e] = ic[e] + offset(from, e);
      CRXING* crx = nearest_crossing(front, node, axis_direction(d, from == a));
      if (crx == NULL) continue;
      Locstate state = state_on_side(crx, comp);
      if (state == NULL) continue;
      copy_coords(cell->coords[cell->nv], crx->pt, dim);
      cell->var[cell->nv++] = state_func(state);
    }
  sort_by_distance(cell, coords, dim);
  if (choose_simplex(cell, coords, dim, cell_tol)) {
    if (debugging("the_pt")) (void)printf("Linear cell interpolate\n");
    *value = FrontLinIntrp(coords, cell);
    return YES;
  }
  if (default_value != NULL) {
    if (debugging("the_pt")) (void)printf("Using default interpolate\n");
    *value = *default_value;
    return NO;
  }
  if (nearest_state == NULL) scalar(&nearest_state, front->sizest);
  (void)nearest_intfc_state(coords, comp, front->interf, nearest_state, NULL, NULL);
  *value = state_func(nearest_state);
  return YES;
}

double FrontBilinIntrp(double* coords, BLK_CELL_INTRP* cell, int reuse) {
  static double w[MAXD];
  const int dim = cell->dim;
  if (dim < 1 || dim > 3) return 0.0;
  if (!reuse) {
    const double* L = cell->coords[0];
    const double* U = cell->coords[(1 << dim) - 1];
    for (int d = 0; d < dim; ++d) w[d] = std::min(1.0, std::max(0.0, (U[d] - coords[d]) / (U[d] - L[d])));
  }
  double sum = 0.0;
  for (int c = 0; c < (1 << dim); ++c) {
    double f = cell->var[c];
    for (int d = 0; d < dim; ++d) f *= ((c >> (dim - 1 - d)) & 1) ? 1.0 - w[d] : w[d];
    sum += f;
  }
  return sum;
}

double FrontLinIntrp(double* coords, BLK_CELL_INTRP* cell) {
  const int dim = cell->dim;
  double** p = cell->p_lin;
  double lambda[4] = {0, 0, 0, 0};
  if (dim == 1) {
    double len = std::fabs(p[0][0] - p[1][0]);
    lambda[0] = std::fabs(coords[0] - p[1][0]) / len;
    lambda[1] = std::fabs(coords[0] - p[0][0]) / len;
    if (lambda[0] > 1.0) {
      lambda[0] = 1.0;
      lambda[1] = 0.0;
    }
  } else {
    // coords - p0 = sum over k of lambda_k (p_k - p0), solved by Cramer's rule.
    double a[3][3], r[3];
    for (int i = 0; i < dim; ++i) {
      r[i] = coords[i] - p[0][i];
      for (int k = 0; k < dim; ++k) a[i][k] = p[k + 1][i] - p[0][i];
    }
    auto det = [dim](double m[3][3]) {
      if (dim == 2) return m[0][0] * m[1][1] - m[0][1] * m[1][0];
      return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
             m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double D = det(a);
    double sum = 0.0;
    for (int k = 0; k < dim; ++k) {
      double m[3][3];
      for (int i = 0; i < dim; ++i)
        for (int j = 0; j < dim; ++j) m[i][j] = (j == k) ? r[i] : a[i][j];
      lambda[k + 1] = det(m) / D;
      sum += lambda[k + 1];
    }
    lambda[0] = 1.0 - sum;
  }
  double value = 0.0;
  for (int k = 0; k <= dim; ++k) value += std::min(1.0, std::max(0.0, lambda[k])) * cell->var_lin[k];
  return value;
}

int FrontGetRectCellIntrpCoeffs(double* coords, RECT_GRID* grid, int* indices, double* coefficients) {
  int ic[MAXD] = {0, 0, 0};
  if (!rect_in_which(coords, ic, grid)) return NO;
  if (grid->dim != 2) return YES;
  const int n = grid->gmax[0] + 1;
  const double xl = grid->L[0] + ic[0] * grid->h[0], xu = xl + grid->h[0];
  const double yl = grid->L[1] + ic[1] * grid->h[1], yu = yl + grid->h[1];
  const double A = (xu - xl) * (yu - yl), x = coords[0], y = coords[1];
  indices[0] = ic[0] + ic[1] * n;
  indices[1] = ic[0] + (ic[1] + 1) * n;
  indices[2] = ic[0] + 1 + ic[1] * n;
  indices[3] = ic[0] + 1 + (ic[1] + 1) * n;
  coefficients[0] = (xu - x) * (yu - y) / A;
  coefficients[1] = (xu - x) * (y - yl) / A;
  coefficients[2] = (x - xl) * (yu - y) / A;
  coefficients[3] = (x - xl) * (y - yl) / A;
  return YES;
}
