// Mean curvature at a point: in two dimensions from the turning rates of the bonds at the point, in
// three from a quadratic height function fitted over two rings of neighbours in the point's normal
// frame. Interior values are limited to the scale the grid can resolve.
#include <algorithm>
#include <cmath>
#include <vector>

#include "front.h"

namespace {

// The rate at which the curve turns along b: the angle between the tangents at its ends per length.
double turning_rate(BOND* b, CURVE* c, Front* front) {
  // A bond without length has no turning rate, and dividing by its length would give an infinity
  // or a NaN.
  if (b->length == 0.0) return 0.0;
  double ts[MAXD], te[MAXD];
  find_tangent_to_curve(b->start, b, c, POSITIVE_ORIENTATION, ts, front);
  find_tangent_to_curve(b->end, b, c, POSITIVE_ORIENTATION, te, front);
  // For unit tangents this is the sine of the angle between them, positive when the curve turns
  // left along its direction.
  double cross = ts[0] * te[1] - ts[1] * te[0];
  // Rounding can push the sine slightly past 1, where asin gives NaN, hence the clamp. A sine of
  // 0.0998 is an angle of about 0.1, which over a length of 0.5 makes a rate of about 0.2.
  return std::asin(std::max(-1.0, std::min(1.0, cross))) / b->length;
}

}  // namespace

double f_mean_curvature_at_point2d(POINT* p, HSE* hse, HS* hs, Front* front) {
  // A spacing of 0.1 allows values up to 20, a radius of half a cell.
  double limit = 2.0 / front->rect_grid->h[0];
  BOND* b = Bond_of_hse(hse);
  CURVE* c = Curve_of_hs(hs);
  BOND* before = NULL;
  BOND* after = NULL;
  // Finds the bonds on both sides of p, whichever end of b it is. The match is by pointer, so p
  // must be the bond's own point and not a copy.
  if (p == b->end && b->next != NULL) {
    before = b;
    after = b->next;
  } else if (p == b->start && b->prev != NULL) {
    before = b->prev;
    after = b;
  }
  if (before != NULL) {
    // A plain average, not weighted by length: rates of 0.2 and 0.4 give 0.3.
    double kappa = 0.5 * (turning_rate(before, c, front) + turning_rate(after, c, front));
    // Must come before the limit test, because comparisons with NaN are false and the value would
    // pass through it.
    if (std::isnan(kappa)) {
      if (debugging("curvature")) {
        (void)printf("\n WARNING, curvature = nan, Coords is %f %f %f\n", Coords(p)[0], Coords(p)[1], 0.0);
        (void)printf("Setting to 0.0:\n");
      }
      return 0.0;
    }
    if (std::fabs(kappa) > limit) {
      if (debugging("curvature"))
        (void)printf("\n WARNING, curvature > max_curvature, Coords is %f %f %f\n", Coords(p)[0],
                     Coords(p)[1], 0.0);
      return (kappa > 0.0) ? limit : -limit;
    }
    return kappa;
  }
  // At an end of the curve only one bond is available, so its own rate is used, without the limit.
  // A curve of a single bond has no neighbour to turn against and counts as flat.
  if ((p == b->start && b == c->first) || (p == b->end && b == c->last)) {
    if (c->first == c->last) {
      if (p == b->start) debug_print("curvature", "curvature is FLAT\n");
      return 0.0;
    }
    return turning_rate(b, c, front);
  }
  return 0.0;
}

// ---------------------------------------------------------------------------------------------
// Three dimensions

namespace {

constexpr int kMaxNeighbours = 48;

// Keeps points in order of first appearance and free of duplicates, so that no neighbour is
// weighted twice in the fit.
void add_vertices(TRI* t, POINT* p, std::vector<POINT*>* out) {
  for (int k = 0; k < 3; ++k) {
    POINT* q = Point_of_tri(t)[k];
    if (q != p && std::find(out->begin(), out->end(), q) == out->end()) out->push_back(q);
  }
}

// The vertices of the triangles around p and of the triangles around those vertices, p excluded.
void two_rings(POINT* p, TRI* tri, INTERFACE* intfc, std::vector<POINT*>* out) {
  static std::vector<TRI*> ring;
  out->clear();
  TRI** tris = NULL;
  int n = set_tri_list_around_point(p, tri, &tris, intfc);
  // Copied so that the loops below do not depend on the returned array surviving the further calls
  // to the same function. A negative count is read as an empty list.
  ring.assign(tris, tris + std::max(0, n));
  // The inner ring goes in first. The caller relies on this, as it takes its first axis from entry
  // 0 and cuts an overlong list at the end.
  for (TRI* t : ring) add_vertices(t, p, out);
  for (TRI* t : ring)
    for (int k = 0; k < 3; ++k) {
      POINT* q = Point_of_tri(t)[k];
      if (q == p) continue;
      TRI** qtris = NULL;
      int nq = set_tri_list_around_point(q, t, &qtris, intfc);
      for (int j = 0; j < nq; ++j) add_vertices(qtris[j], p, out);
    }
}

// Least squares for m rows of five columns by modified Gram-Schmidt: each column is orthogonalised
// against those before it and normalised in turn; a column with nothing left gets coefficient 0.
void fit_five(const std::vector<double>& cols, const std::vector<double>& rhs, int m, double* coef) {
  static std::vector<double> q;
  q = cols;
  double r[5][5] = {};
  for (int j = 0; j < 5; ++j) {
    double* qj = &q[(size_t)j * m];
    // Each projection is removed from the column before the next one is computed, which loses less
    // accuracy than projecting the original column every time.
    for (int k = 0; k < j; ++k) {
      double* qk = &q[(size_t)k * m];
      double d = 0.0;
      for (int i = 0; i < m; ++i) d += qk[i] * qj[i];
      r[k][j] = d;
      for (int i = 0; i < m; ++i) qj[i] -= d * qk[i];
    }
    double len = 0.0;
    for (int i = 0; i < m; ++i) len += qj[i] * qj[i];
    len = std::sqrt(len);
    r[j][j] = len;
    for (int i = 0; i < m; ++i) qj[i] = (len > 0.0) ? qj[i] / len : 0.0;
  }
  double y[5];
  for (int j = 0; j < 5; ++j) {
    y[j] = 0.0;
    for (int i = 0; i < m; ++i) y[j] += q[(size_t)j * m + i] * rhs[i];
  }
  // Solved from the last coefficient back, since each one needs those after it. A column whose
  // remainder is negligible next to the first column's length gets 0 instead of a huge quotient.
  for (int j = 4; j >= 0; --j) {
    double s = y[j];
    for (int k = j + 1; k < 5; ++k) s -= r[j][k] * coef[k];
    coef[j] = (r[j][j] > 1e-14 * (1.0 + std::fabs(r[0][0]))) ? s / r[j][j] : 0.0;
  }
}

}  // namespace

// Builds a frame from the normal and two tangent axes, fits the neighbours' heights over the
// tangent plane, and reads the curvature off the coefficients at p. The static buffers are reused
// from call to call, so calls must not overlap.
double f_mean_curvature_at_point3d(POINT* p, HSE* hse, HS* hs, Front* front) {
  double limit = 1.0 / front->rect_grid->h[0];
  double n[MAXD];
  normal(p, hse, hs, n, front);
  static std::vector<POINT*> nbrs;
  two_rings(p, Tri_of_hse(hse), hs->interface, &nbrs);
  int m = (int)nbrs.size();
  if (m > kMaxNeighbours) {
    (void)printf("The number of triangles is more than expected\n");
    (void)printf("nt = %d\n", m);
    m = kMaxNeighbours;
  }
  // There are five unknowns, so six neighbours leave at least one more equation than needed.
  if (m < 6) return 0.0;
  double e1[3], e2[3];
  double off0[3];
  for (int k = 0; k < 3; ++k) off0[k] = Coords(nbrs[0])[k] - Coords(p)[k];
  double along = off0[0] * n[0] + off0[1] * n[1] + off0[2] * n[2];
  // Removing the part along the normal leaves a tangent direction. Nothing is left if the first
  // neighbour lies straight along the normal, and then no frame can be built.
  for (int k = 0; k < 3; ++k) e1[k] = off0[k] - along * n[k];
  double l1 = mag_vector(e1, 3);
  if (l1 == 0.0) return 0.0;
  for (int k = 0; k < 3; ++k) e1[k] /= l1;
  e2[0] = n[1] * e1[2] - n[2] * e1[1];
  e2[1] = n[2] * e1[0] - n[0] * e1[2];
  e2[2] = n[0] * e1[1] - n[1] * e1[0];
  double l2 = mag_vector(e2, 3);
  for (int k = 0; k < 3; ++k) e2[k] /= l2;
  static std::vector<double> cols, rhs;
  cols.assign((size_t)5 * m, 0.0);
  rhs.assign((size_t)m, 0.0);
  for (int i = 0; i < m; ++i) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = Coords(nbrs[i])[k] - Coords(p)[k];
    double x = d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2];
    double y = d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2];
    double z = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
    cols[0 * (size_t)m + i] = x * x;
    cols[1 * (size_t)m + i] = x * y;
    cols[2 * (size_t)m + i] = y * y;
    cols[3 * (size_t)m + i] = x;
    cols[4 * (size_t)m + i] = y;
    // The height is negated so that a surface falling away from its normal curves positively.
    // There is no constant column, so the fitted surface passes through p itself.
    rhs[i] = -z;
  }
  double coef[5];
  fit_five(cols, rhs, m, coef);
  double a = coef[0], b = coef[1], c = coef[2], d = coef[3], e = coef[4];
  // The halves of the mean curvature formula cancel the twos from differentiating the squares. On
  // a sphere of radius 2 with outward normal, a and c are near 0.25 and the rest near 0, giving
  // 0.5, or one over the radius.
  double kappa = (a * (1.0 + e * e) + c * (1.0 + d * d) - b * d * e) / std::pow(1.0 + d * d + e * e, 1.5);
  if (std::isnan(kappa)) {
    (void)printf("\n WARNING, curvature = nan, Coords is %f %f %f\n", Coords(p)[0], Coords(p)[1],
                 Coords(p)[2]);
    (void)printf("Setting to 0.0:\n");
    return 0.0;
  }
  if (std::fabs(kappa) >= limit) {
    (void)printf("\n WARNING, large curvature = %f,Coords is %f %f %f\n", kappa, Coords(p)[0], Coords(p)[1],
                 Coords(p)[2]);
    // The sign survives the cut: with a spacing of 0.1, a value of -14 becomes -10.
    kappa = (kappa > 0.0) ? limit : -limit;
    (void)printf("Setting to signed limite: %f\n", kappa);
  }
  return kappa;
}
