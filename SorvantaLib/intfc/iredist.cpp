// Equal-spacing redistribution of two-dimensional curve segments: new points at equal scaled arc
// distances along the old polyline (order 1) or on local quadratic fits of the old points (order 2),
// the collapse of a segment into one bond, and the move of closed curves' nodes to random bonds;
// the redistribution pass of surfaces.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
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

// ---------------------------------------------------------------------------------------------
// Surface redistribution: one pass classifies the tris of a surface, splits those too large or
// badly shaped at their longest side (largest first) and removes the shortest side of those too
// small (smallest first), by collapsing it into its midpoint or, where that would join two vertices
// with a further common neighbour, by cutting out the tris around it and sealing the hole. While a
// pass runs a tri's workspace holds its queue element, NULL when it is in no queue.

namespace {

const int REDIST_QUEUE_BLOCK = 1000;
// Where the "pt_surface" listing looks for queued tris.
const double LISTING_POINTS[2][3] = {{0.0, 0.8985, 1.47066}, {1.0, 0.8985, 1.47066}};
const double LISTING_RADIUS = 0.025;

int dup_files[2];  // "delete_dup" files written by the first- and second-order passes

TRI_SURFACE* queued(POINTER_Q* e) {
  return (TRI_SURFACE*)e->pointer;
}

// The squared side lengths of t in grid units; the scaled area through `area` when it is given.
void scaled_sides(TRI* t, const RECT_GRID* gr, double* q, double* area) {
  double s[3][3];
  POINT** p = Point_of_tri(t);
  for (int i = 0; i < 3; ++i) {
    q[i] = 0.0;
    for (int d = 0; d < 3; ++d) {
      s[i][d] = (Coords(p[(i + 1) % 3])[d] - Coords(p[i])[d]) / gr->h[d];
      q[i] += s[i][d] * s[i][d];
    }
  }
  if (area != NULL) {
    double c[3];
    vector_product(s[0], s[2], c, 3);
    *area = 0.5 * mag_vector(c, 3);
  }
}

// a exceeds b by more than a relative 1e-8, the tolerance of equal areas in the queue sort.
bool clearly_above(double a, double b) {
  return a - b > 1.0e-8 * (a + b) / 2.0;
}

// Equal lengths go to the lower side number. Lengths equal but for round-off count as equal: a
// periodic image of the tri, shifted by a period, has other round-off, and a choice left to it would
// split or collapse another side there, so that the images no longer match at the cut.
int longest_side(const double* q) {
  return clearly_above(q[1], q[0]) ? (clearly_above(q[2], q[1]) ? 2 : 1)
                                   : (clearly_above(q[2], q[0]) ? 2 : 0);
}

int shortest_side(const double* q) {
  return clearly_above(q[0], q[1]) ? (clearly_above(q[1], q[2]) ? 2 : 1)
                                   : (clearly_above(q[0], q[2]) ? 2 : 0);
}

// t leaves queue *q when its workspace names an element of that queue; *q stays its handle.
void leave_queue(TRI* t, POINTER_Q** q) {
  POINTER_Q* e = (POINTER_Q*)Tri_workspace(t);
  if (e == NULL || *q == NULL || head_of_pointer_queue(e) != head_of_pointer_queue(*q)) return;
  *q = delete_from_pointer_queue(e);
  Tri_workspace(t) = NULL;
}

// The same found by walking the queue's records.
void leave_queue_by_search(TRI* t, POINTER_Q** q) {
  for (POINTER_Q* e = head_of_pointer_queue(*q); e != NULL; e = e->next)
    if (queued(e)->tri == t) {
      *q = delete_from_pointer_queue(e);
      Tri_workspace(t) = NULL;
      return;
    }
}

// The sum of coordinate d over t's vertices.
double coord_sum(TRI* t, int d) {
  return Coords(Point_of_tri(t)[0])[d] + Coords(Point_of_tri(t)[1])[d] + Coords(Point_of_tri(t)[2])[d];
}

// Larger area first; equal areas (within a relative 1e-8) by the larger coordinate sum. Sums that
// differ only by round-off count as equal too and go on to the coordinate sums per axis, x first:
// mirror-image tris share area and coordinate sum, and an order left to round-off or to list order
// differs between two periodic images of a surface, which then no longer match at the cut.
bool ranks_above(const TRI_SURFACE& x, const TRI_SURFACE& y) {
  double a = x.sqr_norm, c = y.sqr_norm;
  if (!(1.0e-8 * (a + c) / 2.0 > std::fabs(a - c))) return a > c;
  // A length of the tris' size: sqr_norm is the square of twice the area.
  const double tol = 1.0e-8 * std::sqrt(std::sqrt(std::max(a, c)));
  if (std::fabs(x.dist - y.dist) > tol) return x.dist > y.dist;
  for (int d = 0; d < 3; ++d) {
    const double sx = coord_sum(x.tri, d), sy = coord_sum(y.tri, d);
    if (std::fabs(sx - sy) > tol) return sx > sy;
  }
  return false;
}

std::vector<TRI*> fan_copy(POINT* p, TRI* t, INTERFACE* intfc) {
  TRI** r = NULL;
  int n = set_tri_list_around_point(p, t, &r, intfc);
  return (n > 0) ? std::vector<TRI*>(r, r + n) : std::vector<TRI*>();
}

bool holds(const std::vector<POINT*>& v, POINT* p) {
  return std::find(v.begin(), v.end(), p) != v.end();
}

// The vertex before p in every tri of its fan, leaving out the four vertices of the side's two tris.
std::vector<POINT*> ring_without(const std::vector<TRI*>& fan, POINT* p, POINT* const* skip) {
  std::vector<POINT*> ring;
  for (TRI* t : fan) {
    POINT* v = Point_of_tri(t)[(vertex_of_tri(t, p) + 2) % 3];
    if (std::find(skip, skip + 4, v) == skip + 4 && !holds(ring, v)) ring.push_back(v);
  }
  return ring;
}

bool any_boundary_point(const std::vector<POINT*>& pts) {
  for (POINT* p : pts)
    if (Boundary_point(p)) return true;
  return false;
}

// Every neighbour slot of t that holds `from` gets `to`.
void relink(TRI* t, TRI* from, TRI* to) {
  if (t == NULL) return;
  for (int i = 0; i < 3; ++i)
    if (!is_side_bdry(t, i) && Tri_on_side(t, i) == from) t->neighbor[i] = (POINTER)to;
}

// Side e0 -> e1 (side k of T, side j of N) shrinks to the point M; T and N leave the surface and
// their outer neighbours are paired across them.
void collapse_side(TRI* T, int k, TRI* N, int j, const std::vector<TRI*>& L0, const std::vector<TRI*>& L1,
                   const double* fitted, SURFACE* s) {
  POINT *e0 = Point_of_tri(T)[k], *e1 = Point_of_tri(T)[(k + 1) % 3];
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_tri(T);
  POINT* M = average_points(YES, e0, hse, s->hs, e1, hse, s->hs);
  if (fitted != NULL)
    for (int d = 0; d < 3; ++d) Coords(M)[d] = fitted[d];
  for (const auto* fan : {&L0, &L1}) {
    POINT* from = (fan == &L0) ? e0 : e1;
    for (TRI* t : *fan) {
      int v = vertex_of_tri(t, from);
      if (v >= 0) Point_of_tri(t)[v] = M;
      if (t != T && t != N) set_normal_of_tri(t);
    }
  }
  TRI *Ta = Tri_on_side(T, (k + 2) % 3), *Tb = Tri_on_side(T, (k + 1) % 3);
  TRI *Na = Tri_on_side(N, (j + 2) % 3), *Nb = Tri_on_side(N, (j + 1) % 3);
  relink(Ta, T, Tb);
  relink(Tb, T, Ta);
  relink(Na, N, Nb);
  relink(Nb, N, Na);
  // The points keep elements that still hold them.
  Hyper_surf(M) = s->hs;
  Hyper_surf_element(M) = Hyper_surf_element_of_tri((Ta != NULL) ? Ta : Tb);
  if (Ta != NULL) Hyper_surf_element(Point_of_tri(T)[(k + 2) % 3]) = Hyper_surf_element_of_tri(Ta);
  if (Na != NULL) Hyper_surf_element(Point_of_tri(N)[(j + 2) % 3]) = Hyper_surf_element_of_tri(Na);
  remove_tri_from_surface(T, s, YES);
  remove_tri_from_surface(N, s, YES);
}

FILE* open_dup_file(const std::string& name, const char* mode) {
  FILE* f = fopen(name.c_str(), mode);
  if (f == NULL) printf("WARNING can not open debug file %s\n", name.c_str());
  return f;
}

// The tris around the side are cut out and the holes left in their border sealed: around a centre
// point (order 1) or by ear cutting (order 2).
void cut_and_reseal(std::vector<TRI*> S, const std::vector<TRI*>& L1, SURFACE* s, POINTER_Q** del,
                    int order) {
  INTERFACE* intfc = s->interface;
  for (TRI* t : L1)
    if (std::find(S.begin(), S.end(), t) == S.end()) S.push_back(t);
  std::vector<TRI*> border(3 * S.size());
  int nb = bound_tris_set(border.data(), S.data(), (int)S.size());
  std::string dup;
  if (debugging("delete_dup")) {
    dup = "dup_min" + std::to_string(pp_mynode()) + "_" + std::to_string(dup_files[order - 1]++) + ".plt";
    printf("debug file %s\n", dup.c_str());
    if (FILE* f = open_dup_file(dup, "w")) {
      tecplot_show_tris("in_tris", S.data(), (int)S.size(), f);
      (void)close_written_file(f, dup.c_str(), "WARNING ");
    }
  }
  for (TRI* t : S) remove_tri_from_surface(t, s, NO);
  std::vector<TRI*> result;
  if (nb > 0) {
    std::vector<POINT*> old_pts;
    for (int i = 0; i < nb; ++i)
      old_pts.insert(old_pts.end(), Point_of_tri(border[i]), Point_of_tri(border[i]) + 3);
    sep_common_point_from_loop(border.data(), nb, NULL, NULL, intfc);
    TRI** sep = NULL;
    int ns = sep_common_edge_from_tris(&sep, border.data(), nb, intfc);
    for (int i = 0; i < ns; ++i) leave_queue(sep[i], del);
    result.resize(3 * (size_t)ns + 1);  // one new tri per null side at most
    int n_new = 0;
    int kept = seal_all_loops_wo_constraint(result.data(), &n_new, sep, ns, (order == 2) ? 1 : 0, 0);
    result.resize((size_t)n_new);
    result.insert(result.end(), sep, sep + kept);
    // Points made here, as copies or centres, have no fitted normal until the next pass.
    for (TRI* t : result)
      for (int v = 0; v < 3; ++v)
        if (!holds(old_pts, Point_of_tri(t)[v]))
          for (int d = 0; d < 3; ++d) Point_of_tri(t)[v]->_ref_nor[d] = 0.0;
  }
  if (!dup.empty())
    if (FILE* f = open_dup_file(dup, "a")) {
      tecplot_show_tris("new_tris", result.data(), (int)result.size(), f);
      (void)close_written_file(f, dup.c_str(), "WARNING ");
    }
}

// Removes the shortest side of the too-small tri T at the head of the deletion queue; order 2 puts
// a collapse's new vertex on the quadratic fit and seals a cut-out patch by ear cutting.
void remove_min_side_of_tri(TRI* T, SURFACE* s, RECT_GRID* gr, POINTER_Q** del, int order) {
  double q[3];
  scaled_sides(T, gr, q, NULL);
  const int k = shortest_side(q);
  leave_queue(T, del);
  double fitted[3];
  if (order == 2) quadratic_mid_point_on_edge3d(fitted, T, k, T, s->hs);
  POINT *e0 = Point_of_tri(T)[k], *e1 = Point_of_tri(T)[(k + 1) % 3];
  if (Boundary_point(e0) || Boundary_point(e1)) return;
  // A side without a tri across it has nothing to collapse with.
  TRI* N = is_side_bdry(T, k) ? NULL : Tri_on_side(T, k);
  int j = (N == NULL)                ? -1
          : (Tri_on_side(N, 0) == T) ? 0
          : (Tri_on_side(N, 1) == T) ? 1
          : (Tri_on_side(N, 2) == T) ? 2
                                     : -1;
  if (j < 0) return;
  POINT* skip[4] = {e0, e1, Point_of_tri(T)[(k + 2) % 3], Point_of_tri(N)[(j + 2) % 3]};
  std::vector<TRI*> L0 = fan_copy(e0, T, s->interface);
  for (TRI* t : L0) leave_queue(t, del);
  std::vector<TRI*> L1 = fan_copy(e1, T, s->interface);
  for (TRI* t : L1) leave_queue(t, del);
  // An end point whose fan cannot be walked leaves the tri as it is.
  if (L0.empty() || L1.empty()) return;
  std::vector<POINT*> R0 = ring_without(L0, e0, skip), R1 = ring_without(L1, e1, skip);
  if (Boundary_point(skip[2]) || Boundary_point(skip[3]) || any_boundary_point(R0) || any_boundary_point(R1))
    return;
  bool shared = false;
  for (POINT* v : R0) shared = shared || holds(R1, v);
  if ((shared && !R1.empty()) || (R0.empty() && R1.empty()))
    cut_and_reseal(L0, L1, s, del, order);
  else
    collapse_side(T, k, N, j, L0, L1, (order == 2) ? fitted : NULL, s);
}

void delete_min_side_of_tri(TRI* T, SURFACE* s, RECT_GRID* gr, POINTER_Q** del) {
  remove_min_side_of_tri(T, s, gr, del, 1);
}

void delete_min_side_of_tri_o2(TRI* T, SURFACE* s, RECT_GRID* gr, POINTER_Q** del) {
  remove_min_side_of_tri(T, s, gr, del, 2);
}

void write_queue_plot(POINTER_Q* ins, POINTER_Q* del) {
  std::string name = "queue_tri_" + std::to_string(pp_mynode()) + ".plt";
  FILE* f = fopen(name.c_str(), "w");
  if (f == NULL) {
    printf("WARNING can not open %s\n", name.c_str());
    return;
  }
  fprintf(f, "TITLE = \"tecplot surface\"\nVARIABLES = \"x\", \"y\", \"z\"\n");
  printf("#queue_tri open \n");
  tecplot_tri_queue("insert", f, ins);
  tecplot_tri_queue("delete", f, del);
  (void)close_written_file(f, name.c_str(), "WARNING ");
}

void list_deletion_queue(POINTER_Q* del, SURFACE* s) {
  tecplot_surface_in_ball("de_bf", s);
  if (del == NULL) {
    printf("tri_queue_test NULL POINTER_Q %s\n", "deletei_bf_test");
    return;
  }
  int k = 0;
  for (POINTER_Q* e = head_of_pointer_queue(del); e != NULL; e = e->next, ++k) {
    TRI_SURFACE* r = queued(e);
    bool near = false;
    for (int v = 0; v < 3; ++v)
      for (const double* c : LISTING_POINTS)
        near = near || distance_between_positions(Coords(Point_of_tri(r->tri)[v]), c, 3) < LISTING_RADIUS;
    if (!near) continue;
    printf("#de tri sort  k = %d\n", k);
    printf("sqr_norm = %24.15e, dist = %24.15e\n", r->sqr_norm, r->dist);
    print_tri(r->tri, s->interface);
  }
}

}  // namespace

int tri_status(TRI* t, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim) {
  const double* nor = Tri_normal(t);
  const double a2 = scalar_product(nor, nor, 3) / 4.0;
  double q[3], area;
  scaled_sides(t, gr, q, &area);
  const double Q = q[0] + q[1] + q[2];
  if (lim.min_area_sq >= a2) return TRI_TOO_SMALL;
  if (lim.shape_tol > area / (Q * Q)) return TRI_BAD_SHAPE;
  if (q[0] > lim.max_side_sq || q[1] > lim.max_side_sq || q[2] > lim.max_side_sq) return TRI_TOO_LARGE;
  if (a2 >= lim.max_area_sq) return TRI_TOO_LARGE;
  return TRI_ACCEPTABLE;
}

int surface_needs_redist(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    int status = tri_status(t, gr, lim);
    if (status == TRI_TOO_SMALL || status == TRI_TOO_LARGE) return YES;
  }
  return NO;
}

POINTER_Q* alloc_and_add_to_queue(TRI* t, SURFACE* s, POINTER_Q* q) {
  POINTER_Q* e = add_to_pointer_queue(NULL, q);
  Tri_workspace(t) = (POINTER)e;
  if (e == NULL || e->pointer == NULL) {
    screen("ERROR in alloc_and_add_to_queue(), tri_surface_from_queue() returns NULL\n");
    clean_up(ERROR);
  }
  TRI_SURFACE* r = queued(e);
  r->tri = t;
  r->surface = s;
  const double* nor = Tri_normal(t);
  r->sqr_norm = scalar_product(nor, nor, 3);
  r->dist = 0.0;
  for (int v = 0; v < 3; ++v)
    for (int d = 0; d < 3; ++d) r->dist += Coords(Point_of_tri(t)[v])[d];
  return e;
}

void sort_pointer_queue(POINTER_Q* q, int descending) {
  POINTER_Q* head = head_of_pointer_queue(q);
  if (head == NULL) return;
  for (POINTER_Q* p = head; p->next != NULL; p = p->next)
    for (POINTER_Q* r = p->next; r != NULL; r = r->next) {
      TRI_SURFACE *x = queued(p), *y = queued(r);
      bool above = ranks_above(*x, *y);
      if (descending ? above : !above) continue;
      std::swap(*x, *y);
      Tri_workspace(x->tri) = (POINTER)p;
      Tri_workspace(y->tri) = (POINTER)r;
    }
}

void tecplot_tri_queue(const char* name, FILE* file, POINTER_Q* q) {
  POINTER_Q* head = head_of_pointer_queue(q);
  if (head == NULL) {
    printf("tecplot_tri_queue NULL POINTER_Q %s\n", name);
    return;
  }
  int n = 0;
  for (POINTER_Q* e = head; e != NULL; e = e->next) ++n;
  fprintf(file, "ZONE T=\"%s\" N=%d E=%d\nF=FEPOINT, ET=TRIANGLE\n", name, 3 * n, n);
  for (POINTER_Q* e = head; e != NULL; e = e->next)
    for (int v = 0; v < 3; ++v) {
      const double* x = Coords(Point_of_tri(queued(e)->tri)[v]);
      fprintf(file, "%-9g %-9g %-9g\n", x[0], x[1], x[2]);
    }
  for (int i = 1; i <= n; ++i) fprintf(file, "%d %d %d\n", 3 * i - 2, 3 * i - 1, 3 * i);
}

int redistribute_surface(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim) {
  if (s->redist_order == 2) return redistribute_surface_o2(s, gr, lim);
  if (s->redist_order != 1) {
    screen("Redistribute order %d not implemented!\n", s->redist_order);
    clean_up(ERROR);
  }
  return redistribute_surface_pass(s, gr, lim, 1);
}

int redistribute_surface_pass(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim, int order) {
  set_pointer_queue_opts(1, REDIST_QUEUE_BLOCK, 2, "vmalloc", 3, (int)sizeof(TRI_SURFACE), 0);
  if (debugging("high_order_redist")) {
    printf("Entering redistribute_surface_o%d()\n", order);
    printf("redist_order = %d\n", s->redist_order);
  }
  if (order == 2 && no_tris_on_surface(s)) return YES;
  POINTER_Q *ins = NULL, *del = NULL;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    if (order == 2)
      for (int v = 0; v < 3; ++v) {
        // The normal is summed over the fan of the point's own element: make that this tri.
        POINT* p = Point_of_tri(t)[v];
        Hyper_surf_element(p) = Hyper_surf_element_of_tri(t);
        WLSP_compute_normal3d0(p, Hyper_surf_element_of_tri(t), s->hs);
      }
    int status = tri_status(t, gr, lim);
    if (status == TRI_TOO_LARGE || status == TRI_BAD_SHAPE)
      ins = alloc_and_add_to_queue(t, s, ins);
    else if (status == TRI_TOO_SMALL)
      del = alloc_and_add_to_queue(t, s, del);
    else
      Tri_workspace(t) = NULL;
  }
  if (ins == NULL && del == NULL) return YES;
  ins = head_of_pointer_queue(ins);
  del = head_of_pointer_queue(del);
  if (debugging("prt_que")) write_queue_plot(ins, del);
  sort_pointer_queue(ins, YES);
  if (debugging("pt_surface")) tecplot_surface_in_ball("in_bf", s);
  int result = YES;
  while (ins != NULL) {
    TRI* T = queued(ins)->tri;
    double q[3];
    scaled_sides(T, gr, q, NULL);
    const int k = longest_side(q);
    ins = delete_from_pointer_queue(ins);
    Tri_workspace(T) = NULL;
    if (is_side_bdry(T, k)) continue;
    TRI* N = Tri_on_side(T, k);
    if (N == NULL) continue;  // a null side has no second tri to split
    leave_queue_by_search(N, &ins);
    leave_queue_by_search(N, &del);
    if (skip_bdry_tri(N) || skip_bdry_tri(T)) continue;
    double mid[3] = {0.0, 0.0, 0.0};
    if (order == 2) {
      quadratic_mid_point_on_edge3d(mid, T, k, T, s->hs);
    } else {
      for (int d = 0; d < s->interface->dim; ++d)
        mid[d] = 0.5 * (Coords(Point_of_tri(T)[k])[d] + Coords(Point_of_tri(T)[(k + 1) % 3])[d]);
    }
    if (!insert_point_in_tri_side(Point(mid), k, T, s)) {
      printf("WARNING redistribute_surface_o%d, insert_point_in_tri_side fails.\n", order);
      result = NO;
    }
  }
  sort_pointer_queue(del, NO);
  if (debugging("pt_surface")) list_deletion_queue(del, s);
  while (del != NULL) {
    if (order == 2)
      delete_min_side_of_tri_o2(queued(del)->tri, s, gr, &del);
    else
      delete_min_side_of_tri(queued(del)->tri, s, gr, &del);
  }
  interface_reconstructed(s->interface) = NO;
  return result;
}

void reset_redist_for_tests() {
  std::vector<double>().swap(vander);
  dup_files[0] = dup_files[1] = 0;
  reset_redist_o2_for_tests();
}
