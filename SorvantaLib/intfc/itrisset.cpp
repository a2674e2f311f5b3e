// Geometry and book-keeping of triangle sets held in caller-owned pointer arrays: bounding boxes,
// planes, side-plane crossings, the triangle-triangle cut test with one length tolerance ps_tol, and
// merging, sorting and bounding of sets. Output arrays are sized by the caller; nothing here keeps
// state between calls apart from ps_tol.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "int.h"
#include "ivec3.h"

namespace {

const double DEFAULT_PS_TOL = 1.0e-12;
const double IN_PLANE_TOL = 2.220446049250313e-15;  // absolute height of a point in a tri's plane
const double SIN_PARALLEL = 0.001745329251994328;   // sine of about a tenth of a degree

}  // namespace

double ps_tol = DEFAULT_PS_TOL;

double set_tol_for_tri_sect(double tol) {
  ps_tol = tol;
  return tol;
}

void reset_tris_set_for_tests() {
  ps_tol = DEFAULT_PS_TOL;
}

// ---------------------------------------------------------------------------------------------
// Single triangles: centroid, plane, box

void centroid_of_tri(double* c, TRI* t) {
  POINT** p = Point_of_tri(t);
  for (int k = 0; k < 3; ++k) c[k] = (Coords(p[0])[k] + Coords(p[1])[k] + Coords(p[2])[k]) / 3.0;
}

void plane_of_tri(double* plane, TRI* t) {
  const double* n = Tri_normal(t);
  double len = std::sqrt(dot3(n, n));
  for (int k = 0; k < 3; ++k) plane[k] = n[k] / len;
  plane[3] = dot3(plane, Coords(Point_of_tri(t)[0]));
}

void tri_bound_block(double** box, TRI* t) {
  POINT** p = Point_of_tri(t);
  for (int k = 0; k < 3; ++k) {
    box[0][k] = std::fmin(Coords(p[0])[k], std::fmin(Coords(p[1])[k], Coords(p[2])[k]));
    box[1][k] = std::fmax(Coords(p[0])[k], std::fmax(Coords(p[1])[k], Coords(p[2])[k]));
  }
}

int blocks_sect(double** a, double** b) {
  for (int k = 0; k < 3; ++k)
    if (b[0][k] > a[1][k] || a[0][k] > b[1][k]) return NO;
  return YES;
}

int tris_sect(TRI* a, TRI* b) {
  double ba[2][3], bb[2][3];
  double* ra[2] = {ba[0], ba[1]};
  double* rb[2] = {bb[0], bb[1]};
  tri_bound_block(ra, a);
  tri_bound_block(rb, b);
  return blocks_sect(ra, rb);
}

void tris_bound_box(double** box, TRI** tris, int n) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 3; ++k) {
    box[0][k] = inf;
    box[1][k] = -inf;
  }
  double tb[2][3];
  double* rt[2] = {tb[0], tb[1]};
  for (int i = 0; i < n; ++i) {
    tri_bound_block(rt, tris[i]);
    for (int k = 0; k < 3; ++k) {
      box[0][k] = std::fmin(box[0][k], tb[0][k]);
      box[1][k] = std::fmax(box[1][k], tb[1][k]);
    }
  }
}

int plane_side_intersection(const double* plane, TRI* t, int side, double* crx, int* vertex) {
  int ia = side, ib = (side + 1) % 3;
  const double* a = Coords(Point_of_tri(t)[ia]);
  const double* b = Coords(Point_of_tri(t)[ib]);
  double da = plane[3] - dot3(plane, a), db = plane[3] - dot3(plane, b);
  double fa = std::fabs(da), fb = std::fabs(db);
  *vertex = -1;
  if (fa < ps_tol || fb < ps_tol) {
    bool take_a = fa < fb;  // a tie takes the side's second vertex
    for (int k = 0; k < 3; ++k) crx[k] = take_a ? a[k] : b[k];
    *vertex = take_a ? ia : ib;
    return YES;
  }
  if (da * db > 0.0) return NO;
  for (int k = 0; k < 3; ++k) crx[k] = (fb * a[k] + fa * b[k]) / (fa + fb);
  return YES;
}

int point_in_crx_tri(const double* p, TRI* t) {
  POINT** v = Point_of_tri(t);
  const double* nt = Tri_normal(t);
  double len = std::sqrt(dot3(nt, nt));
  double N[3] = {nt[0] / len, nt[1] / len, nt[2] / len};
  double D[3];
  sub3(p, Coords(v[0]), D);
  double h = dot3(N, D);
  if (debugging("in_crx")) {
    print_general_vector("p=", p, 3, "\n");
    print_general_vector("v=", D, 3, "\n");
    print_general_vector("norm=", N, 3, "\n");
    printf("dot %24.16e  %24.16e\n", h, 2.220446049250313e-16);
    print_general_vector("p=", p, 3, "\n");
  }
  if (!(std::fabs(h) < IN_PLANE_TOL)) return NO;
  return within_tri(p, Coords(v[0]), Coords(v[1]), Coords(v[2]), N, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Relations between a triangle and a side given by another triangle's vertex array

int tris_with_pt_inside(TRI* t, POINT** pts, int side) {
  return (point_in_crx_tri(Coords(pts[(side + 1) % 3]), t) || point_in_crx_tri(Coords(pts[side]), t)) ? YES
                                                                                                      : NO;
}

int two_tris_share_side(TRI* t, POINT** pts, int side) {
  POINT** v = Point_of_tri(t);
  for (int k = 0; k < 3; ++k)
    if (v[k] == pts[(side + 1) % 3] && v[(k + 1) % 3] == pts[side]) return YES;
  return NO;
}

int two_tris_share_pts(TRI* t, POINT** pts, int side) {
  POINT** v = Point_of_tri(t);
  for (int k = 0; k < 3; ++k)
    if (v[k] == pts[side] || v[k] == pts[(side + 1) % 3]) return YES;
  return NO;
}

int skip_bdry_tri(TRI* t) {
  for (int k = 0; k < 3; ++k)
    if (Boundary_point(Point_of_tri(t)[k])) return YES;
  return NO;
}

void swap_positions(double* a, double* b, int n) {
  for (int i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

// ---------------------------------------------------------------------------------------------
// Triangle-triangle cut test

namespace {

bool parallel_normals(const double* np, const double* nq) {
  double c[3];
  cross3(np, nq, c);
  return std::sqrt(dot3(c, c)) < SIN_PARALLEL * std::sqrt(dot3(np, np)) * std::sqrt(dot3(nq, nq));
}

// A piece of the line where the two planes meet: the crossings of one tri's sides with the other's
// plane. A vertex within ps_tol of the plane is reached through both its sides and counts once; a
// lone crossing is a piece of length zero.
struct Piece {
  double a[3], b[3];
  int n;  // distinct crossings
};

Piece sides_across_plane(const double* plane, TRI* t) {
  Piece s{};
  bool vertex_seen[3] = {false, false, false};
  for (int side = 0; side < 3; ++side) {
    double x[3];
    int v;
    if (!plane_side_intersection(plane, t, side, x, &v)) continue;
    if (v >= 0) {
      if (vertex_seen[v]) continue;
      vertex_seen[v] = true;
    }
    double* end = (s.n == 0) ? s.a : s.b;
    for (int k = 0; k < 3; ++k) end[k] = x[k];
    ++s.n;
  }
  if (s.n == 1)
    for (int k = 0; k < 3; ++k) s.b[k] = s.a[k];
  return s;
}

bool linked_across_plain_side(TRI* p, TRI* q) {
  for (int k = 0; k < 3; ++k)
    if (!is_side_bdry(p, k) && Tri_on_side(p, k) == q) return true;
  return false;
}

// Two tris meeting at vertex S (index ip in p, iq in q): they cut each other when both reach the
// line of their planes on the same side of S.
int cut_at_shared_vertex(TRI* p, int ip, TRI* q, int iq) {
  double plane_p[4], plane_q[4], xp[3], xq[3];
  int v;
  plane_of_tri(plane_p, p);
  plane_of_tri(plane_q, q);
  if (!plane_side_intersection(plane_p, q, (iq + 1) % 3, xq, &v)) return NO;
  if (!plane_side_intersection(plane_q, p, (ip + 1) % 3, xp, &v)) return NO;
  const double* S = Coords(Point_of_tri(p)[ip]);
  double dp[3], dq[3];
  sub3(xp, S, dp);
  sub3(xq, S, dq);
  return (dot3(dp, dq) > 0.0) ? YES : NO;
}

}  // namespace

int test_tris_intersection(TRI* p, TRI* q) {
  if (linked_across_plain_side(p, q)) return NO;
  double np[3], nq[3];
  const double* n = Tri_normal(p);
  for (int k = 0; k < 3; ++k) np[k] = n[k];
  n = Tri_normal(q);
  for (int k = 0; k < 3; ++k) nq[k] = n[k];
  if (dot3(np, np) == 0.0 || dot3(nq, nq) == 0.0) return NO;  // no plane to cut with

  POINT** pp = Point_of_tri(p);
  POINT** pq = Point_of_tri(q);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (pp[i] == pq[j]) return parallel_normals(np, nq) ? NO : cut_at_shared_vertex(p, i, q, j);

  if (!tris_sect(p, q)) return NO;
  if (parallel_normals(np, nq)) return NO;
  double plane_p[4], plane_q[4];
  plane_of_tri(plane_p, p);
  plane_of_tri(plane_q, q);
  Piece s1 = sides_across_plane(plane_q, p);
  if (s1.n == 0) return NO;
  if (s1.n > 2) {
    printf("WARNING test_tris_intersection t1, number of intersections = %d\n", s1.n);
    return NO;
  }
  Piece s2 = sides_across_plane(plane_p, q);
  if (s2.n == 0) return NO;
  if (s2.n > 2) {
    printf("WARNING test_tris_intersection t2, number of intersections = %d\n", s2.n);
    return NO;
  }

  // Both pieces lie on the line where the planes meet: do their intervals overlap?
  double len1 = std::sqrt(dist2_3(s1.a, s1.b)), len2 = std::sqrt(dist2_3(s2.a, s2.b));
  if (len2 > len1) {
    std::swap(s1, s2);
    std::swap(len1, len2);
  }
  if (len1 < ps_tol) return (std::sqrt(dist2_3(s1.a, s2.a)) < ps_tol) ? YES : NO;
  double D[3], wa[3], wb[3];
  sub3(s1.b, s1.a, D);
  sub3(s2.a, s1.a, wa);
  sub3(s2.b, s1.a, wb);
  double L = dot3(D, D), ta = dot3(D, wa), tb = dot3(D, wb);
  if (ta > 0.0) return (ta <= L || tb <= L) ? YES : NO;
  return (tb >= 0.0) ? YES : NO;
}

// ---------------------------------------------------------------------------------------------
// Sets

int tri_recorded(TRI* t, TRI** tris, int n) {
  for (int i = 0; i < n; ++i)
    if (tris[i] == t) return YES;
  return NO;
}

int tris_intersection(TRI** out, TRI** tris, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (!test_tris_intersection(tris[i], tris[j])) continue;
      if (!tri_recorded(tris[i], out, count)) out[count++] = tris[i];
      if (!tri_recorded(tris[j], out, count)) out[count++] = tris[j];
    }
  return count;
}

int merge_tris_set(TRI** dst, int n_dst, TRI** src, int n_src) {
  for (int i = 0; i < n_src; ++i)
    if (!tri_recorded(src[i], dst, n_dst)) dst[n_dst++] = src[i];
  return n_dst;
}

namespace {

struct TriSortRecord {
  int position;
  double min_side;
  double centroid[3];
};

// Centroids compared x, then y, then z; coordinates within 1e-8 of the tris' shortest sides are
// equal. The relation is not transitive, so it only ever drives a merge sort.
int compare_tri_sort(const TriSortRecord& a, const TriSortRecord& b) {
  double eps = 1.0e-8 * (a.min_side + b.min_side);
  for (int k = 0; k < 3; ++k)
    if (std::fabs(a.centroid[k] - b.centroid[k]) >= eps) return (a.centroid[k] < b.centroid[k]) ? -1 : 1;
  return 0;
}

}  // namespace

void sort_tris_set(TRI** tris, int n, int skip) {
  if (skip != 0 || n < 2) return;
  std::vector<TriSortRecord> rec((size_t)n);
  for (int i = 0; i < n; ++i) {
    const double* l = length_side(tris[i]);
    rec[i].position = i;
    rec[i].min_side = std::fmin(l[0], std::fmin(l[1], l[2]));
    centroid_of_tri(rec[i].centroid, tris[i]);
  }
  std::stable_sort(rec.begin(), rec.end(),
                   [](const TriSortRecord& a, const TriSortRecord& b) { return compare_tri_sort(a, b) < 0; });
  std::vector<TRI*> old(tris, tris + n);
  for (int i = 0; i < n; ++i) tris[i] = old[rec[i].position];
}

int bound_tris_set(TRI** bound, TRI** tris, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      // Null sides and sides on curves have no neighbouring tri to report.
      if (is_side_bdry(tris[i], k)) continue;
      TRI* nb = Tri_on_side(tris[i], k);
      if (nb == NULL || tri_recorded(nb, bound, count) || tri_recorded(nb, tris, n)) continue;
      bound[count++] = nb;
    }
  return count;
}
