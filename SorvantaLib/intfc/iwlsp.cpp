// Weighted least-squares normals and curvature: a height function fitted around each point, in two
// dimensions a quadratic through a chain of five curve points, in three a quadratic without constant
// term over the first and second point rings. The fits solve by Householder QR on unit-scaled
// columns. Work arrays are process-wide and only grow, so no point allocates once they are large
// enough.
#include <cmath>
#include <vector>

#include "int.h"

namespace {

// A product that is zero but for rounding, as a neighbour's weight where its reference normal stands
// at right angles to the point's (at the vertices of a surface a cell across), or a coordinate across
// the tangent frame of a neighbour on the frame's other axis: x when it is more than a millionth of a
// millionth of the scale of its factors, else the zero it stands for. The unit scaling of the columns
// would make a fit of the rounding, and neighbours listed in another order (a copy of the surface
// across a periodic side) would get another normal.
double rounded_away(double x, double scale) {
  return std::fabs(x) > 1e-12 * scale ? x : 0.0;
}

// A least-squares system of m rows and n columns, row-major, with its right-hand side.
struct LsqSystem {
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> scale;  // the length each column was divided by
  int m = 0;
  int n = 0;

  void resize(int rows, int cols) {
    m = rows;
    n = cols;
    a.assign((size_t)rows * cols, 0.0);
    b.assign((size_t)rows, 0.0);
    scale.assign((size_t)cols, 1.0);
  }
  double& at(int i, int j) { return a[(size_t)i * n + j]; }

  // Divides each column by its length; a zero column keeps scale 1.
  void scale_columns() {
    for (int j = 0; j < n; ++j) {
      double len = 0.0;
      for (int i = 0; i < m; ++i) len += at(i, j) * at(i, j);
      len = std::sqrt(len);
      scale[j] = (len > 0.0) ? len : 1.0;
      for (int i = 0; i < m; ++i) at(i, j) /= scale[j];
    }
  }

  // Householder QR in place: R in the upper triangle, the reflections applied to b as well.
  void factorise() {
    for (int k = 0; k < n && k < m; ++k) {
      double norm = 0.0;
      for (int i = k; i < m; ++i) norm += at(i, k) * at(i, k);
      norm = std::sqrt(norm);
      if (norm == 0.0) continue;
      double alpha = (at(k, k) > 0.0) ? -norm : norm;
      std::vector<double>& v = work();
      v.assign((size_t)m, 0.0);
      for (int i = k; i < m; ++i) v[i] = at(i, k);
      v[k] -= alpha;
      double vv = 0.0;
      for (int i = k; i < m; ++i) vv += v[i] * v[i];
      if (vv == 0.0) continue;
      for (int j = k; j < n; ++j) reflect_column(v, k, vv, [&](int i) -> double& { return at(i, j); });
      reflect_column(v, k, vv, [&](int i) -> double& { return b[i]; });
    }
  }

  // The index of the first column whose diagonal entry is below tol in magnitude, or n.
  int rank(double tol) {
    for (int j = 0; j < n; ++j)
      if (j >= m || std::fabs(at(j, j)) < tol) return j;
    return n;
  }

  // Back substitution on the leading k x k block; a zero diagonal entry gives coefficient 0. The
  // coefficients come out unscaled to the original columns.
  void solve(int k, double* x) {
    for (int j = k - 1; j >= 0; --j) {
      double r = b[j];
      for (int l = j + 1; l < k; ++l) r -= at(j, l) * x[l];
      if (j >= m || at(j, j) == 0.0) {
        if (debugging("wlsp")) screen("Matrix is singular.\n");
        x[j] = 0.0;
      } else {
        x[j] = r / at(j, j);
      }
    }
    for (int j = 0; j < k; ++j) x[j] /= scale[j];
  }

 private:
  template <typename Entry>
  void reflect_column(const std::vector<double>& v, int k, double vv, Entry entry) {
    double dot = 0.0;
    for (int i = k; i < m; ++i) dot += v[i] * entry(i);
    double f = 2.0 * dot / vv;
    for (int i = k; i < m; ++i) entry(i) -= f * v[i];
  }
  static std::vector<double>& work() {
    static std::vector<double> v;
    return v;
  }
};

// The bond of curve c that ends at p, with `*ok` NO when `held` (a bond of c holding p) is not one.
BOND* bond_ending_at(POINT* p, BOND* held, CURVE* c, int* ok) {
  *ok = YES;
  if (held->end == p) return held;
  if (held->start != p) {
    *ok = NO;
    return NULL;
  }
  if (held->prev != NULL) return held->prev;
  return (c->start == c->end) ? c->last : NULL;
}

BOND* next_bond_around(BOND* b, CURVE* c) {
  if (b->next != NULL) return b->next;
  return (c->start == c->end) ? c->first : NULL;
}

BOND* prev_bond_around(BOND* b, CURVE* c) {
  if (b->prev != NULL) return b->prev;
  return (c->start == c->end) ? c->last : NULL;
}

// n consecutive points of curve c holding p, with bond `held` of c holding p; see IntfcGetPointChain.
int point_chain_on(POINT* p, BOND* held, CURVE* c, POINT** chain, int n) {
  if (n < 1 || c == NULL || held == NULL || c->num_points < n) return NO;
  int ok = YES;
  BOND* into = bond_ending_at(p, held, c, &ok);
  if (!ok) return NO;
  bool closed = (c->start == c->end);
  int k = 0;
  if (closed) {
    k = n / 2;
  } else {
    for (BOND* b = (into != NULL) ? into->next : c->first; b != NULL && k < n / 2; b = b->next) ++k;
  }
  // The chain starts n - 1 - k points before p, or at an open curve's start.
  BOND* first = (into != NULL) ? next_bond_around(into, c) : c->first;
  int back = n - 1 - k;
  if (back > 0 && into != NULL) {
    first = into;
    for (int j = 1; j < back; ++j) {
      BOND* prev = prev_bond_around(first, c);
      if (prev == NULL) break;
      first = prev;
    }
  }
  chain[0] = (first != NULL) ? first->start : p;
  BOND* b = first;
  for (int i = 1; i < n; ++i) {
    if (b == NULL) return NO;
    chain[i] = b->end;
    b = next_bond_around(b, c);
  }
  return YES;
}

}  // namespace

int IntfcGetPointChain(POINT* p, POINT** chain, int n) {
  if (Hyper_surf(p) == NULL || Hyper_surf_element(p) == NULL) return NO;
  return point_chain_on(p, Bond_of_hse(Hyper_surf_element(p)), Curve_of_hs(Hyper_surf(p)), chain, n);
}

int WLSP_compute_normal2d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs) {
  if (hse == NULL || hs == NULL || Curve_of_hs(hs) == NULL) return NO;
  CURVE* c = Curve_of_hs(hs);
  POINT* q[5];
  if (!point_chain_on(p, Bond_of_hse(hse), c, q, 5)) return NO;
  double tan[2] = {Coords(q[3])[0] - Coords(q[1])[0], Coords(q[3])[1] - Coords(q[1])[1]};
  double len = std::hypot(tan[0], tan[1]);
  if (len == 0.0) return NO;  // coincident points give no tangent
  tan[0] /= len;
  tan[1] /= len;
  double nrm[2] = {-tan[1], tan[0]};
  static LsqSystem sys;
  sys.resize(5, 3);
  for (int i = 0; i < 5; ++i) {
    double d[2] = {Coords(q[i])[0] - Coords(q[2])[0], Coords(q[i])[1] - Coords(q[2])[1]};
    double s = d[0] * tan[0] + d[1] * tan[1];
    sys.at(i, 0) = 1.0;
    sys.at(i, 1) = s;
    sys.at(i, 2) = s * s;
    sys.b[i] = d[0] * nrm[0] + d[1] * nrm[1];
  }
  sys.scale_columns();
  sys.factorise();
  double coef[3];
  sys.solve(3, coef);
  double c1 = coef[1], c2 = coef[2];
  double Q = std::sqrt(1.0 + c1 * c1);
  double nor[2] = {(c1 * tan[0] - nrm[0]) / Q, (c1 * tan[1] - nrm[1]) / Q};
  double kappa = 2.0 * c2 / (Q * Q * Q);
  double* out = normal_at_point(p);
  double* curv = &p->curvature;
  if (p == c->start->posn) {
    out = start_normal(c);
    curv = &start_curvature(c);
  } else if (p == c->end->posn) {
    out = end_normal(c);
    curv = &end_curvature(c);
  }
  out[0] = nor[0];
  out[1] = nor[1];
  *curv = kappa;
  return YES;
}

int WLSP_compute_normal3d0(POINT* p, HYPER_SURF_ELEMENT*, HYPER_SURF*) {
  if (Hyper_surf_element(p) == NULL) return NO;
  INTERFACE* intfc = (Hyper_surf(p) != NULL) ? Hyper_surf(p)->interface : current_interface();
  TRI** tris = NULL;
  int n = set_tri_list_around_point(p, Tri_of_hse(Hyper_surf_element(p)), &tris, intfc);
  double sum[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) sum[k] += Tri_normal(tris[i])[k];
  double len = mag_vector(sum, 3);
  for (int k = 0; k < 3; ++k) p->_ref_nor[k] = (len > 0.0) ? sum[k] / len : 0.0;
  return YES;
}

// The first and second point rings of p in one growable array, sized from the triangle counts
// around p and around its first-ring points before they are collected.
std::vector<POINT*>& point_rings_of(POINT* p, TRI* tri, HYPER_SURF* hs, int* m) {
  static std::vector<POINT*> ring1, ring2, all;
  TRI** tris = NULL;
  int nt = set_tri_list_around_point(p, tri, &tris, hs->interface);
  ring1.resize((size_t)(nt > 0 ? nt + 1 : 1));
  int nr1 = 0, nr2 = 0;
  PointArrayRing1(p, tri, hs, &nr1, ring1.data());
  size_t bound = 1;
  for (int i = 0; i < nr1; ++i) {
    int nq =
        set_tri_list_around_point(ring1[i], Tri_of_hse(Hyper_surf_element(ring1[i])), &tris, hs->interface);
    if (nq > 0) bound += (size_t)nq + 1;
  }
  ring2.resize(bound);
  PointArrayRing2(p, tri, hs, &nr1, &nr2, ring1.data(), ring2.data());
  all.assign(ring1.begin(), ring1.begin() + nr1);
  all.insert(all.end(), ring2.begin(), ring2.begin() + nr2);
  *m = nr1 + nr2;
  return all;
}

namespace {

// Unit axes t1, t2 of the tangent plane of R.
void tangent_frame(const double* R, double* t1, double* t2) {
  double e[3] = {1.0, 0.0, 0.0};
  if (std::fabs(R[0]) > std::fabs(R[1]) && std::fabs(R[0]) > std::fabs(R[2])) {
    e[0] = 0.0;
    e[1] = 1.0;
  }
  double er = scalar_product(e, R, 3);
  for (int k = 0; k < 3; ++k) t1[k] = e[k] - er * R[k];
  double len = mag_vector(t1, 3);
  for (int k = 0; k < 3; ++k) t1[k] /= len;
  vector_product(R, t1, t2, 3);
}

}  // namespace

int WLSP_compute_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs) {
  if (hse == NULL || hs == NULL || vertex_of_tri(Tri_of_hse(hse), p) < 0) return NO;
  if (mag_vector(p->_ref_nor, 3) == 0.0) WLSP_compute_normal3d0(p, hse, hs);
  if (mag_vector(p->_ref_nor, 3) == 0.0) return NO;  // no triangle gives p a direction
  int m = 0;
  std::vector<POINT*>& nb = point_rings_of(p, Tri_of_hse(hse), hs, &m);
  const double* R = p->_ref_nor;
  double t1[3], t2[3];
  tangent_frame(R, t1, t2);
  static std::vector<double> u, v, h, w;
  u.resize((size_t)m);
  v.resize((size_t)m);
  h.resize((size_t)m);
  w.resize((size_t)m);
  double mean_r2 = 0.0;
  for (int i = 0; i < m; ++i) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = Coords(nb[i])[k] - Coords(p)[k];
    const double length = mag_vector(d, 3);
    u[i] = rounded_away(scalar_product(d, t1, 3), length);
    v[i] = rounded_away(scalar_product(d, t2, 3), length);
    h[i] = scalar_product(d, R, 3);
    w[i] = rounded_away(std::fmax(0.0, scalar_product(nb[i]->_ref_nor, R, 3)), 1.0);
    mean_r2 += u[i] * u[i] + v[i] * v[i];
  }
  bool quadratic = (m >= 5);
  if (m > 0) mean_r2 /= m;
  static LsqSystem sys;
  sys.resize(m, quadratic ? 5 : 2);
  for (int i = 0; i < m; ++i) {
    double wi = w[i];
    if (quadratic) {
      double root = std::sqrt(u[i] * u[i] + v[i] * v[i] + 0.01 * mean_r2);
      if (root > 0.0) wi /= root;
    }
    double basis[5] = {u[i], v[i], u[i] * u[i], u[i] * v[i], v[i] * v[i]};
    for (int j = 0; j < sys.n; ++j) sys.at(i, j) = basis[j] * wi;
    sys.b[i] = h[i] * wi;
  }
  sys.scale_columns();
  sys.factorise();
  bool linear = !quadratic || sys.rank(0.001) < sys.n;
  double coef[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  sys.solve(linear ? 2 : 5, coef);
  const double factor[5] = {1.0, 1.0, 2.0, 1.0, 2.0};
  for (int j = 0; j < 5; ++j) coef[j] *= factor[j];
  double fu = coef[0], fv = coef[1], fuu = coef[2], fuv = coef[3], fvv = coef[4];
  double ell = std::sqrt(1.0 + fu * fu + fv * fv);
  for (int k = 0; k < 3; ++k) normal_at_point(p)[k] = (R[k] - fu * t1[k] - fv * t2[k]) / ell;
  if (linear) {
    p->curvature = -0.0;
    return YES;
  }
  // The negated mean of the curvature matrix's eigenvalues, in the frame of the gradient direction.
  double grad = std::hypot(fu, fv);
  double d[2] = {1.0, 0.0};
  if (grad > 0.0) {
    d[0] = fu / grad;
    d[1] = fv / grad;
  }
  double dp[2] = {-d[1], d[0]};
  auto hess = [&](const double* x, const double* y) {
    return x[0] * (fuu * y[0] + fuv * y[1]) + x[1] * (fuv * y[0] + fvv * y[1]);
  };
  double along = hess(d, d) / (ell * ell * ell), across = hess(dp, dp) / ell;
  p->curvature = -0.5 * (along + across);
  return YES;
}
