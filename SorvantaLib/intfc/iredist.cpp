// Equal-spacing redistribution of two-dimensional curve segments: new points at equal scaled arc
// distances along the old polyline (order 1) or on local quadratic fits of the old points (order 2),
// the collapse of a segment into one bond, and the move of closed curves' nodes to random bonds.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "int.h"

namespace {

// The Vandermonde matrix of eval_vander_univar: grown, never shrunk, for the run.
std::vector<double> vander;

// Deletes the points after b's start up to (not including) `until`, so that b ends at `until`.
// Returns the result of the last deletion, 0 when nothing was deleted.
int delete_points_up_to(CURVE* c, BOND* b, POINT* until) {
  int status = 0;
  while (b->end != until && b->next != NULL) {
    status = delete_start_of_bond(b->next, c);
    if (!status) break;
  }
  return status;
}

POINT* point_in_bond(BOND* b, double f, int dim) {
  double crd[MAXD];
  for (int i = 0; i < dim; ++i) crd[i] = (1.0 - f) * Coords(b->start)[i] + f * Coords(b->end)[i];
  return Point(crd);
}

void insert_or_exit(POINT* p, BOND* b, CURVE* c) {
  if (insert_point_in_bond(p, b, c) != YES) {
    screen("ERROR in equi_redist_curve_seg(), insert_point_in_bond failed\n");
    clean_up(ERROR);
  }
}

bool whole_closed_curve(CURVE* c, BOND* bs, BOND* be) {
  return c->start == c->end && bs == c->first && be == c->last;
}

// The bond count the segment gets, or 0 when it is to be left as it is: a segment without length,
// or a count to derive from a spacing that is not finite and positive.
int bond_count(int n, double len, double sp0) {
  if (!(len > 0.0) || !std::isfinite(len)) return 0;
  if (n > 0) return n;
  if (!(sp0 > 0.0) || !std::isfinite(sp0)) return 0;
  const double m = std::ceil(len / sp0);
  return (m >= 1.0 && m < (double)INT_MAX) ? (int)m : 0;
}

// The old points of a curve with the index of a bond in them, for the order-2 fits.
struct Reference {
  std::vector<std::array<double, 2>> pts;  // point k starts bond k; the last is the curve's end
  bool closed;

  explicit Reference(CURVE* c) : closed(c->start == c->end) {
    for (BOND* b = c->first; b != NULL; b = b->next)
      pts.push_back({Coords(b->start)[0], Coords(b->start)[1]});
    pts.push_back({Coords(c->last->end)[0], Coords(c->last->end)[1]});
  }
  int bonds() const { return (int)pts.size() - 1; }
  // Point j, wrapped round a closed curve; false past the ends of an open one.
  bool at(int j, double* p) const {
    const int m = bonds();
    if (closed) {
      j = ((j % m) + m) % m;
    } else if (j < 0 || j > m) {
      return false;
    }
    p[0] = pts[j][0];
    p[1] = pts[j][1];
    return true;
  }
  // The unit normal at point j: the chord between its neighbours turned by +90 degrees (one-sided at
  // the ends of an open curve).
  void normal(int j, double* nrm) const {
    double a[2], b[2];
    if (!at(j - 1, a)) at(j, a);
    if (!at(j + 1, b)) at(j, b);
    const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
    nrm[0] = (l > 0.0) ? -dy / l : 0.0;
    nrm[1] = (l > 0.0) ? dx / l : 0.0;
  }
  // The fit around point `centre` with the given four neighbours; a neighbour past the end of an
  // open curve is the centre itself with a zero normal, so it carries no weight.
  void fit(int centre, const int nb[4], const double* t, double s, double* out) const {
    double pts5[5][2], nrm5[5][2];
    const int idx[5] = {centre, nb[0], nb[1], nb[2], nb[3]};
    for (int k = 0; k < 5; ++k) {
      if (at(idx[k], pts5[k])) {
        normal(idx[k], nrm5[k]);
      } else {
        at(centre, pts5[k]);
        nrm5[k][0] = nrm5[k][1] = 0.0;
      }
    }
    const double* p[5] = {pts5[0], pts5[1], pts5[2], pts5[3], pts5[4]};
    const double* n[5] = {nrm5[0], nrm5[1], nrm5[2], nrm5[3], nrm5[4]};
    polyfit2d_interp_vertex(out, p, n, t, s);
  }
  // The point at parameter f of bond i on the fits around its two ends.
  void fitted_point(int i, double f, double* out) const {
    double P0[2] = {0, 0}, P1[2] = {0, 0};
    at(i, P0);
    at(i + 1, P1);
    const double l = std::hypot(P1[0] - P0[0], P1[1] - P0[1]);
    if (!(l > 0.0)) {
      out[0] = P0[0];
      out[1] = P0[1];
      return;
    }
    const double t[2] = {(P1[0] - P0[0]) / l, (P1[1] - P0[1]) / l};
    double q0[2], q1[2];
    const int nb0[4] = {i - 2, i - 1, i + 1, i + 2};
    const int nb1[4] = {i - 1, i, i + 2, i + 3};
    fit(i, nb0, t, f * l, q0);
    fit(i + 1, nb1, t, -(1.0 - f) * l, q1);
    for (int k = 0; k < 2; ++k) out[k] = (1.0 - f) * q0[k] + f * q1[k];
  }
  // The parameter of x projected on bond i.
  double param(int i, const double* x) const {
    double P0[2] = {0, 0}, P1[2] = {0, 0};
    at(i, P0);
    at(i + 1, P1);
    const double dx = P1[0] - P0[0], dy = P1[1] - P0[1], l2 = dx * dx + dy * dy;
    if (!(l2 > 0.0)) return 0.0;
    const double f = ((x[0] - P0[0]) * dx + (x[1] - P0[1]) * dy) / l2;
    return std::min(1.0, std::max(0.0, f));
  }
};

int bond_index(CURVE* c, BOND* b) {
  int i = 0;
  for (BOND* x = c->first; x != NULL && x != b; x = x->next) ++i;
  return i;
}

// The walk shared by both orders. `ref` is NULL for order 1.
void redistribute_segment(CURVE* c, BOND* bs, BOND* be, double sp, RECT_GRID* gr, const Reference* ref) {
  const double* h = gr->h;
  const int dim = gr->dim;
  const double min_sc_sep = MIN_SC_SEP(c->interface);
  BOND* stop = be->next;
  if (stop == bs) return;
  BOND* b = bs;
  int bi = ref ? bond_index(c, bs) : 0;  // the old bond that b lies on
  for (;;) {
    double r = sp;
    BOND* cur = b;
    int ci = bi;
    double L = scaled_bond_length(cur, h, dim);
    while (r > L) {
      r -= L;
      cur = cur->next;
      ++ci;
      if (cur == stop) {
        if (ref)
          replace_curve_seg_by_bond(c, b, stop ? stop->prev : c->last);
        else
          delete_points_up_to(c, b, stop ? stop->start : c->last->end);
        return;
      }
      L = scaled_bond_length(cur, h, dim);
    }
    const double f = r / L;
    if (cur->next == stop && L < r + min_sc_sep) {
      if (ref)
        replace_curve_seg_by_bond(c, b, cur);
      else
        delete_points_up_to(c, b, cur->end);
      return;
    }
    POINT* p = point_in_bond(cur, f, dim);
    if (ref) {
      const double fb = ref->param(ci, Coords(p));
      double q[2];
      ref->fitted_point(ci, fb, q);
      Coords(p)[0] = q[0];
      Coords(p)[1] = q[1];
    }
    insert_or_exit(p, cur, c);
    if (ref)
      replace_curve_seg_by_bond(c, b, cur);
    else
      delete_points_up_to(c, b, p);
    b = b->next;
    bi = ci;
    if (b == stop) return;
  }
}

// Counts and dispatch shared by both orders; returns the bond count to redistribute into, 0 when done.
int segment_bonds(CURVE* c, BOND* bs, BOND* be, int n, double len, double sp0, RECT_GRID* gr) {
  if (bs == NULL || be == NULL) return 0;
  n = bond_count(n, len, sp0);
  if (n == 0) return 0;
  if (n > 1) return n;
  if (whole_closed_curve(c, bs, be)) {
    if (c->num_points >= 3) equi_redist_curve_seg(c, bs, be, c->num_points - 1, len, sp0, gr);
  } else {
    replace_curve_seg_by_bond(c, bs, be);
  }
  return 0;
}

}  // namespace

void equi_redist_curve_seg(CURVE* c, BOND* bs, BOND* be, int n, double len, double sp0, RECT_GRID* gr) {
  if (c->redist_order == 2) {
    equi_redist_curve_seg_o2(c, bs, be, n, len, sp0, gr);
    return;
  }
  if (c->redist_order != 1) return;
  debug_print("high_order_redist", "Entering equi_redist_curve_seg_o1()\n");
  n = segment_bonds(c, bs, be, n, len, sp0, gr);
  if (n > 1) redistribute_segment(c, bs, be, len / n, gr, NULL);
}

void equi_redist_curve_seg_o2(CURVE* c, BOND* bs, BOND* be, int n, double len, double sp0, RECT_GRID* gr) {
  if (debugging("high_order_redist")) {
    printf("Entering equi_redist_curve_seg_o2()\n");
    printf("redist_order = %d\n", c->redist_order);
  }
  n = segment_bonds(c, bs, be, n, len, sp0, gr);
  if (n <= 1) return;
  const Reference ref(c);
  redistribute_segment(c, bs, be, len / n, gr, &ref);
}

int replace_curve_seg_by_bond(CURVE* c, BOND* bs, BOND* be) {
  if (bs == NULL || be == NULL || bs == be) return 0;
  BOND* after = be->next;
  int status = 0;
  while (bs->next != after && bs->next != NULL) {
    status = delete_start_of_bond(bs->next, c);
    if (!status) break;
  }
  return status;
}

double* eval_vander_univar(int npts, const double* xs, const double* ws, int degree) {
  if (vander.size() < (size_t)(npts * degree)) vander.resize((size_t)(npts * degree));
  for (int i = 0; i < npts; ++i) {
    double x = ws[i];
    for (int j = 0; j < degree; ++j) {
      x *= xs[i];
      vander[(size_t)(i * degree + j)] = x;
    }
  }
  return vander.data();
}

void polyfit2d_interp_vertex(double* out, const double* const* pts, const double* const* nrm, const double* t,
                             double s) {
  const double* c = pts[0];
  const double* m = nrm[0];
  const double a[2] = {m[1], -m[0]};
  double u[4], v[4], w[4];
  for (int i = 0; i < 4; ++i) {
    const double d[2] = {pts[i + 1][0] - c[0], pts[i + 1][1] - c[1]};
    u[i] = d[0] * a[0] + d[1] * a[1];
    v[i] = d[0] * m[0] + d[1] * m[1];
    w[i] = std::max(0.0, nrm[i + 1][0] * m[0] + nrm[i + 1][1] * m[1]);
  }
  const double* V = eval_vander_univar(4, u, w, 2);
  double A[4][2], rhs[4], scale[2];
  for (int j = 0; j < 2; ++j) {
    double s2 = 0.0;
    for (int i = 0; i < 4; ++i) s2 += V[i * 2 + j] * V[i * 2 + j];
    scale[j] = (s2 > 0.0) ? std::sqrt(s2) : 1.0;
    for (int i = 0; i < 4; ++i) A[i][j] = V[i * 2 + j] / scale[j];
  }
  for (int i = 0; i < 4; ++i) rhs[i] = w[i] * v[i];
  // Householder reduction of the two columns; the right-hand side is reflected along.
  double R[2][2] = {{0, 0}, {0, 0}};
  for (int j = 0; j < 2; ++j) {
    double norm2 = 0.0;
    for (int i = j; i < 4; ++i) norm2 += A[i][j] * A[i][j];
    const double norm = std::sqrt(norm2);
    const double alpha = (A[j][j] > 0.0) ? -norm : norm;
    double hv[4] = {0, 0, 0, 0};
    for (int i = j; i < 4; ++i) hv[i] = A[i][j];
    hv[j] -= alpha;
    double hv2 = 0.0;
    for (int i = j; i < 4; ++i) hv2 += hv[i] * hv[i];
    if (hv2 > 0.0) {
      for (int k = j; k < 2; ++k) {
        double dot = 0.0;
        for (int i = j; i < 4; ++i) dot += hv[i] * A[i][k];
        for (int i = j; i < 4; ++i) A[i][k] -= 2.0 * dot / hv2 * hv[i];
      }
      double dot = 0.0;
      for (int i = j; i < 4; ++i) dot += hv[i] * rhs[i];
      for (int i = j; i < 4; ++i) rhs[i] -= 2.0 * dot / hv2 * hv[i];
    }
    for (int k = j; k < 2; ++k) R[j][k] = A[j][k];
  }
  const int degree = (std::fabs(R[0][0]) < 0.001) ? 0 : (std::fabs(R[1][1]) < 0.001) ? 1 : 2;
  double coef[2] = {0.0, 0.0};
  for (int j = degree - 1; j >= 0; --j) {
    double x = rhs[j];
    for (int k = j + 1; k < degree; ++k) x -= R[j][k] * coef[k];
    if (R[j][j] == 0.0) {
      printf("Matrix is singular.\n");
      coef[j] = 0.0;
    } else {
      coef[j] = x / R[j][j];
    }
  }
  const double k1 = coef[0] / scale[0], k2 = coef[1] / scale[1];
  const double U = s * (t[0] * a[0] + t[1] * a[1]);
  for (int i = 0; i < 2; ++i) out[i] = c[i] + U * a[i] + (k1 * U + k2 * U * U) * m[i];
}

int closed_curve_node_redistribute(INTERFACE* intfc, int status) {
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    if (is_bdry(c) || c->start != c->end) continue;
    BOND* b = random_bond_on_curve(c);
    if (b != NULL && !move_closed_loop_node(c, b)) status = NO;
  }
  return status;
}

void reset_redist_for_tests() {
  std::vector<double>().swap(vander);
}
