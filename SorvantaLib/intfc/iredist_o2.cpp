// Second-order surface redistribution: the pass of iredist.cpp with vertex normals computed first
// and every new vertex placed on a local quadratic height function, fitted by weighted least squares
// over the first and second point rings of each end of the side, instead of the side's chord. The
// new vertex is kept near the chord: the fits weigh the rings on a scale of at least the side's
// length, and a fitted point further than a fraction of the side from the chord's midpoint gives way
// to the midpoint. The fit's work arrays are process-wide and only grow.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "int.h"

namespace {

const double COS_75_DEGREES = 0.258819045102521;
const double RANK_TOL = 1.0e-6;

// A fit for a new vertex weighs its neighbours on a distance scale of at least the side's length.
// The second smallest neighbour distance alone can be tiny: a vertex with two neighbours next to it
// would fit a plane through three nearly coincident points and read it off far away.
const double FIT_SCALE_PER_SIDE = 1.0;
// A fitted point further than this share of the side from the side's midpoint is not trusted: a
// resolved surface bends off a chord by far less (an eighth of the side over its radius of curvature).
const double MAX_OFF_CHORD_PER_SIDE = 0.15;

// A growable array of points of three coordinates.
struct Coords3 {
  std::unique_ptr<double[][3]> v;
  int room = 0;
  double (*reserve(int n))[3] {
    if (n > room) {
      room = 2 * n;
      v.reset(new double[room][3]);
    }
    return v.get();
  }
};

// Work arrays of the fit, columns stored one after another.
struct FitWork {
  std::vector<double> u, v, w, d2, weight;
  std::vector<double> a;     // p rows by up to 5 columns, column-major
  std::vector<double> refl;  // the reflector of each column, column-major
  std::vector<double> b;
  Coords3 xs, nrms;  // the point sets of quadratic_mid_point_on_edge3d
};
FitWork fit;

double dot(const double* x, const double* y) {
  return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
}

double sqr_distance(const double* x, const double* y) {
  const double d[3] = {x[0] - y[0], x[1] - y[1], x[2] - y[2]};
  return dot(d, d);
}

// The Euclidean norm of n entries, taken over the largest magnitude first so that it cannot
// overflow.
double safe_norm(const double* x, int n) {
  double big = 0.0;
  for (int i = 0; i < n; ++i) big = std::fmax(big, std::fabs(x[i]));
  if (big == 0.0) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += (x[i] / big) * (x[i] / big);
  return big * std::sqrt(sum);
}

// Least squares over the p rows of the ncol columns in fit.a against fit.b: the columns scaled to
// unit length, reduced to triangular form and solved. Returns the number of coefficients solved for
// (ncol, 2 or 0); coef holds them in the original columns' units.
int solve_fit(int p, int ncol, double* coef) {
  double scale[5];
  rescale_matrix(fit.a.data(), p, ncol, scale);
  fit.refl.assign((size_t)p * ncol, 0.0);
  const int rank = qr_safeguarded(fit.a.data(), fit.refl.data(), p, ncol);
  // A deficient quadratic part leaves the plane, a deficient plane nothing.
  const int used = (rank == ncol) ? ncol : (rank >= 2) ? 2 : 0;
  for (int k = 0; k < used; ++k) {
    const double* v = &fit.refl[(size_t)k * p];
    double s = 0.0;
    for (int i = k; i < p; ++i) s += v[i] * fit.b[i];
    for (int i = k; i < p; ++i) fit.b[i] -= 2.0 * s * v[i];
  }
  backsolve_bivar_safeguarded(fit.a.data(), p, used, fit.b.data(), coef);
  for (int j = 0; j < used; ++j) coef[j] /= scale[j];
  return used;
}

}  // namespace

void rescale_matrix(double* a, int p, int ncol, double* scale) {
  for (int j = 0; j < ncol; ++j) {
    double* col = &a[(size_t)j * p];
    const double len = safe_norm(col, p);
    scale[j] = (len > 0.0) ? len : 1.0;
    for (int i = 0; i < p; ++i) col[i] /= scale[j];
  }
}

int qr_safeguarded(double* a, double* refl, int p, int ncol) {
  for (int k = 0; k < ncol; ++k) {
    double* col = &a[(size_t)k * p];
    double* v = &refl[(size_t)k * p];
    const double len = (k < p) ? safe_norm(col + k, p - k) : 0.0;
    if (len > 0.0) {
      for (int i = k; i < p; ++i) v[i] = col[i];
      v[k] += (col[k] >= 0.0 ? 1.0 : -1.0) * len;
      const double vlen = safe_norm(v + k, p - k);
      for (int i = k; i < p; ++i) v[i] /= vlen;
      for (int j = k; j < ncol; ++j) {
        double* cj = &a[(size_t)j * p];
        double s = 0.0;
        for (int i = k; i < p; ++i) s += v[i] * cj[i];
        for (int i = k; i < p; ++i) cj[i] -= 2.0 * s * v[i];
      }
    }
    // The columns have unit length: the test is relative.
    if (len == 0.0 || std::fabs(col[k]) < RANK_TOL) return k;
  }
  return ncol;
}

void backsolve_bivar_safeguarded(const double* a, int p, int n, const double* b, double* coef) {
  for (int j = n - 1; j >= 0; --j) {
    double r = b[j];
    for (int l = j + 1; l < n; ++l) r -= a[(size_t)l * p + j] * coef[l];
    coef[j] = r / a[(size_t)j * p + j];
  }
}

namespace {

// The fit of polyfit3d_walf_vertex, its weight scale H^2 raised to h2_floor where it is smaller.
void fit_about_vertex(double* out, const double (*xs)[3], int n, const double (*nrms)[3], const double* q,
                      double h2_floor) {
  const double* x0 = xs[0];
  const double* nc = nrms[0];
  double axis[3] = {1.0, 0.0, 0.0};
  if (std::fabs(nc[0]) > std::fabs(nc[1]) && std::fabs(nc[0]) > std::fabs(nc[2])) {
    axis[0] = 0.0;
    axis[1] = 1.0;
  }
  double t1[3], t2[3];
  const double an = dot(axis, nc);
  for (int k = 0; k < 3; ++k) t1[k] = axis[k] - an * nc[k];
  const double t1len = std::sqrt(dot(t1, t1));
  for (int k = 0; k < 3; ++k) t1[k] /= t1len;
  vector_product(nc, t1, t2, 3);

  const int m = (n > 1) ? n - 1 : 0;
  for (auto* a : {&fit.u, &fit.v, &fit.w, &fit.d2, &fit.weight}) a->resize((size_t)m);
  double smallest = std::numeric_limits<double>::infinity(), H2 = smallest;
  for (int i = 0; i < m; ++i) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = xs[i + 1][k] - x0[k];
    fit.u[i] = dot(d, t1);
    fit.v[i] = dot(d, t2);
    fit.w[i] = dot(d, nc);
    fit.d2[i] = dot(d, d);
    if (fit.d2[i] < smallest) {
      H2 = smallest;
      smallest = fit.d2[i];
    } else if (fit.d2[i] < H2) {
      H2 = fit.d2[i];
    }
  }
  H2 = std::fmax(H2, h2_floor);
  // Neighbours turned 75 degrees or more from the centre's normal are left out, and with them any
  // whose weight has underflowed.
  bool any_failed = false;
  for (int i = 0; i < m; ++i) {
    double c = dot(nrms[i + 1], nc);
    if (c > COS_75_DEGREES) {
      fit.weight[i] = c * std::exp(-fit.d2[i] / H2);
    } else {
      fit.weight[i] = 0.0;
      any_failed = true;
    }
  }
  int p = 0;
  for (int i = 0; i < m; ++i) {
    if (any_failed && !(fit.weight[i] > 0.0)) continue;
    fit.u[p] = fit.u[i];
    fit.v[p] = fit.v[i];
    fit.w[p] = fit.w[i];
    fit.weight[p] = fit.weight[i];
    ++p;
  }
  // Fewer than two neighbours do not fix a plane: the heights stay 0.
  double coef[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  int used = 0;
  if (p >= 2) {
    const int ncol = (p >= 5) ? 5 : 2;
    fit.a.assign((size_t)p * ncol, 0.0);
    fit.b.assign((size_t)p, 0.0);
    for (int i = 0; i < p; ++i) {
      const double u = fit.u[i], v = fit.v[i], wt = fit.weight[i];
      const double col[5] = {u, v, u * u, u * v, v * v};
      for (int j = 0; j < ncol; ++j) fit.a[(size_t)j * p + i] = col[j] * wt;
      fit.b[i] = fit.w[i] * wt;
    }
    used = solve_fit(p, ncol, coef);
  }
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = q[k] - x0[k];
  const double uq = dot(d, t1), vq = dot(d, t2);
  double h = coef[0] * uq + coef[1] * vq;
  if (used == 5) h += coef[2] * uq * uq + coef[3] * uq * vq + coef[4] * vq * vq;
  for (int k = 0; k < 3; ++k) out[k] = x0[k] + uq * t1[k] + vq * t2[k] + h * nc[k];
}

}  // namespace

void polyfit3d_walf_vertex(double* out, const double (*xs)[3], int n, const double (*nrms)[3],
                           const double* q) {
  fit_about_vertex(out, xs, n, nrms, q, 0.0);
}

void quadratic_mid_point_on_edge3d(double* out, TRI* t, int side, TRI* start, HYPER_SURF* hs) {
  POINT* ends[2] = {Point_of_tri(t)[side], Point_of_tri(t)[(side + 1) % 3]};
  double mid[3], at[2][3];
  for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (Coords(ends[0])[k] + Coords(ends[1])[k]);
  const double side2 = sqr_distance(Coords(ends[0]), Coords(ends[1]));
  for (int e = 0; e < 2; ++e) {
    int m = 0;
    std::vector<POINT*>& rings = point_rings_of(ends[e], start, hs, &m);
    double(*xs)[3] = fit.xs.reserve(m + 1);
    double(*nrms)[3] = fit.nrms.reserve(m + 1);
    for (int i = 0; i <= m; ++i) {
      POINT* p = (i == 0) ? ends[e] : rings[i - 1];
      for (int k = 0; k < 3; ++k) {
        xs[i][k] = Coords(p)[k];
        nrms[i][k] = p->_ref_nor[k];
      }
    }
    fit_about_vertex(at[e], xs, m + 1, nrms, mid, FIT_SCALE_PER_SIDE * FIT_SCALE_PER_SIDE * side2);
  }
  for (int k = 0; k < 3; ++k) out[k] = 0.5 * (at[0][k] + at[1][k]);
  if (sqr_distance(out, mid) > MAX_OFF_CHORD_PER_SIDE * MAX_OFF_CHORD_PER_SIDE * side2)
    for (int k = 0; k < 3; ++k) out[k] = mid[k];
}

int redistribute_surface_o2(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim) {
  return redistribute_surface_pass(s, gr, lim, 2);
}

void reset_redist_o2_for_tests() {
  fit = FitWork();
}
