// Geometry and book-keeping of triangle sets held in caller-owned pointer arrays: bounding boxes,
// planes, side-plane crossings, the triangle-triangle cut test with one length tolerance ps_tol, and
// merging, sorting and bounding of sets; the rims of null sides left where tris were cut out:
// walking, separating, sealing and bridging them; boxes of grid cells around tangled tris. Output
// arrays are sized by the caller; state kept between calls: ps_tol, the loop and edge-separation
// work arrays and comm_pt_fac.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "int.h"
#include "ivec3.h"

namespace {

// Finds triangles that cut each other, takes sets apart along their rims of null sides, and closes
// or bridges the holes. The cut test works on stored normals, so after a vertex is pulled aside
// the normals of its fan are set again. Rims are walked into one shared set of arrays that the
// next walk overwrites, so a loop has to be used up before another is collected. The box routines
// gather tris from grid cells, run the cut test on pairs and shrink boxes to the tangles found.
const double DEFAULT_PS_TOL = 1.0e-12;
const double IN_PLANE_TOL = 2.220446049250313e-15;  // absolute height of a point in a tri's plane
const double SIN_PARALLEL = 0.001745329251994328;   // sine of about a tenth of a degree

}  // namespace

// A global setting that outlives the call. sect_tris_in_box and rect_boxes_from_tangled_tris
// replace it with a millionth of the smallest cell width and leave it so, which means a later cut
// test uses whatever was set last.
double ps_tol = DEFAULT_PS_TOL;

double set_tol_for_tri_sect(double tol) {
  ps_tol = tol;
  return tol;
}

void reset_tris_set_for_tests() {
  ps_tol = DEFAULT_PS_TOL;
  reset_null_loops_for_tests();
}

// ---------------------------------------------------------------------------------------------
// Single triangles: centroid, plane, box

void centroid_of_tri(double* c, TRI* t) {
  POINT** p = Point_of_tri(t);
  for (int k = 0; k < 3; ++k) c[k] = (Coords(p[0])[k] + Coords(p[1])[k] + Coords(p[2])[k]) / 3.0;
}

// Gives the unit normal and the offset n·v0, so plane[3] - n·x is a signed distance. A normal (0,
// 0, 2) and a vertex at height 3 give (0, 0, 1, 3). The normal must not have length zero, as it is
// divided by its length.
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

// Looks for an axis on which one box ends before the other begins. The comparison is strict, so
// boxes that just touch count as meeting.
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

// Starts from an inverted, infinite box that the first tri replaces. With n = 0 it stays inverted,
// and blocks_sect finds it apart from any finite box.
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

// Reports where a side meets the plane. On NO, crx is left unset; on YES, vertex is -1 for a
// crossing inside the side, or the index of the end that lies within ps_tol of the plane.
int plane_side_intersection(const double* plane, TRI* t, int side, double* crx, int* vertex) {
  int ia = side, ib = (side + 1) % 3;
  const double* a = Coords(Point_of_tri(t)[ia]);
  const double* b = Coords(Point_of_tri(t)[ib]);
  double da = plane[3] - dot3(plane, a), db = plane[3] - dot3(plane, b);
  double fa = std::fabs(da), fb = std::fabs(db);
  *vertex = -1;
  if (fa < ps_tol || fb < ps_tol) {
    bool take_a = fa < fb;  // a tie takes the side's second vertex
    // The crossing is snapped to the vertex's exact coordinates, so two sides that meet there
    // report the same point.
    for (int k = 0; k < 3; ++k) crx[k] = take_a ? a[k] : b[k];
    *vertex = take_a ? ia : ib;
    return YES;
  }
  if (da * db > 0.0) return NO;
  // Weights each end by the other end's distance. With distances 1 at a and 3 at b the result is
  // (3a + b) / 4, a quarter of the way from a.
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
  // Written as a negated comparison so that NaN, which a zero-length normal produces above, is
  // refused as well.
  if (!(std::fabs(h) < IN_PLANE_TOL)) return NO;
  return within_tri(p, Coords(v[0]), Coords(v[1]), Coords(v[2]), N, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Relations between a triangle and a side given by another triangle's vertex array

int tris_with_pt_inside(TRI* t, POINT** pts, int side) {
  return (point_in_crx_tri(Coords(pts[(side + 1) % 3]), t) || point_in_crx_tri(Coords(pts[side]), t)) ? YES
                                                                                                      : NO;
}

// Looks for the side running the opposite way, as it does in a neighbour of the same orientation.
// Two tris holding the same two points in the same direction give NO.
int two_tris_share_side(TRI* t, POINT** pts, int side) {
  POINT** v = Point_of_tri(t);
  for (int k = 0; k < 3; ++k)
    if (v[k] == pts[(side + 1) % 3] && v[(k + 1) % 3] == pts[side]) return YES;
  return NO;
}

// One common end is enough here, and direction does not matter, unlike in two_tris_share_side.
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

// Compares |np x nq| with |np| |nq| times the sine limit, which avoids dividing by the lengths.
// Opposite normals count as parallel too. Zero-length normals do not, so test_tris_intersection
// sorts them out beforehand.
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
    // Example: with vertex 0 in the plane and side 1 crossing it, side 0 gives vertex 0, side 1
    // gives a plain crossing, and side 2 gives vertex 0 again and is skipped, so n is 2.
    if (v >= 0) {
      if (vertex_seen[v]) continue;
      vertex_seen[v] = true;
    }
    // A third crossing would overwrite b. The count still reaches 3, and the caller refuses such a
    // piece.
    double* end = (s.n == 0) ? s.a : s.b;
    for (int k = 0; k < 3; ++k) end[k] = x[k];
    ++s.n;
  }
  if (s.n == 1)
    for (int k = 0; k < 3; ++k) s.b[k] = s.a[k];
  return s;
}

// The boundary test has to come first: on a boundary side the slot holds a bond link and must not
// be read as a tri.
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
  // The side after vertex iq is the one opposite S. Both planes already pass through S, so what is
  // left to learn is where the opposite side reaches the other plane, if at all.
  if (!plane_side_intersection(plane_p, q, (iq + 1) % 3, xq, &v)) return NO;
  if (!plane_side_intersection(plane_q, p, (ip + 1) % 3, xp, &v)) return NO;
  const double* S = Coords(Point_of_tri(p)[ip]);
  double dp[3], dq[3];
  sub3(xp, S, dp);
  sub3(xq, S, dq);
  // Both crossings lie on the common line, seen from S. With S at the origin, crossings at (2,0,0)
  // and (1,0,0) give 2 and a cut; (2,0,0) and (-1,0,0) give -2 and none.
  return (dot3(dp, dq) > 0.0) ? YES : NO;
}

}  // namespace

// The cheap refusals come first: linked neighbours, tris without area, then tris with a common
// vertex, which get their own test because they meet there anyway. What remains goes through
// boxes, planes and finally an overlap of intervals on the line where the planes meet.
int test_tris_intersection(TRI* p, TRI* q) {
  if (linked_across_plain_side(p, q)) return NO;
  double np[3], nq[3];
  const double* n = Tri_normal(p);
  for (int k = 0; k < 3; ++k) np[k] = n[k];
  n = Tri_normal(q);
  for (int k = 0; k < 3; ++k) nq[k] = n[k];
  // plane_of_tri divides by the length of the normal, so a zero normal must not get that far.
  if (dot3(np, np) == 0.0 || dot3(nq, nq) == 0.0) return NO;  // no plane to cut with

  POINT** pp = Point_of_tri(p);
  POINT** pq = Point_of_tri(q);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (pp[i] == pq[j]) return parallel_normals(np, nq) ? NO : cut_at_shared_vertex(p, i, q, j);

  if (!tris_sect(p, q)) return NO;
  // Parallel planes have no single common line to compare on, so such a pair counts as not
  // cutting, even when both tris lie in one plane.
  if (parallel_normals(np, nq)) return NO;
  double plane_p[4], plane_q[4];
  plane_of_tri(plane_p, p);
  plane_of_tri(plane_q, q);
  Piece s1 = sides_across_plane(plane_q, p);
  if (s1.n == 0) return NO;
  // More than two distinct crossings means all three vertices are within ps_tol of the other
  // plane, and the piece has no clear ends.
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
  // After the swap s1 is the longer piece. If even s1 is shorter than ps_tol, both are points, and
  // their distance decides.
  if (len2 > len1) {
    std::swap(s1, s2);
    std::swap(len1, len2);
  }
  if (len1 < ps_tol) return (std::sqrt(dist2_3(s1.a, s2.a)) < ps_tol) ? YES : NO;
  double D[3], wa[3], wb[3];
  sub3(s1.b, s1.a, D);
  sub3(s2.a, s1.a, wa);
  sub3(s2.b, s1.a, wb);
  // Positions along s1 are scaled so that s1 runs from 0 to L, its squared length; this saves a
  // division.
  double L = dot3(D, D), ta = dot3(D, wa), tb = dot3(D, wb);
  // With L = 4, a second piece from 6 to 3 overlaps because 3 <= 4, and one from -1 to -3 does
  // not. When the first end is not beyond 0, the second end has to reach 0 or more.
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

// Tests each pair once and lists a tri one time however many others it cuts, so out needs room for
// at most n entries.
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

// Scans the growing dst, so duplicates inside src are dropped as well. dst must have room for
// n_dst + n_src entries in the worst case.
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
  // Two tris with shortest sides of 0.5 get a tolerance of 1e-8. An axis on which the centroids
  // differ by less is passed over and the next one decides.
  double eps = 1.0e-8 * (a.min_side + b.min_side);
  for (int k = 0; k < 3; ++k)
    if (std::fabs(a.centroid[k] - b.centroid[k]) >= eps) return (a.centroid[k] < b.centroid[k]) ? -1 : 1;
  return 0;
}

}  // namespace

// Orders the caller's array in place by geometry. A nonzero skip leaves it untouched.
void sort_tris_set(TRI** tris, int n, int skip) {
  if (skip != 0 || n < 2) return;
  std::vector<TriSortRecord> rec((size_t)n);
  for (int i = 0; i < n; ++i) {
    const double* l = length_side(tris[i]);
    rec[i].position = i;
    rec[i].min_side = std::fmin(l[0], std::fmin(l[1], l[2]));
    centroid_of_tri(rec[i].centroid, tris[i]);
  }
  // Tris that compare equal keep the order they came in, since the sort is stable.
  std::stable_sort(rec.begin(), rec.end(),
                   [](const TriSortRecord& a, const TriSortRecord& b) { return compare_tri_sort(a, b) < 0; });
  // A copy is needed because the array is overwritten while it is permuted: positions 2, 0, 1 mean
  // old[2], old[0], old[1].
  std::vector<TRI*> old(tris, tris + n);
  for (int i = 0; i < n; ++i) tris[i] = old[rec[i].position];
}

// Collects the tris just outside the set across its sides, each listed once. A tri has three
// sides, so bound needs room for up to 3n entries.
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

// ---------------------------------------------------------------------------------------------
// Null-side loops: linking across a null side, walking a rim, separating rims where they touch
// themselves, and validity of the fans around points

namespace {

// Room of the loop arrays and of the edge-separation set; a loop has at most 1999 sides.
const int LOOP_ROOM = 2000;
const int MAX_FANS = 10;

// Allocated on the first walk and reused by all later ones. A NULL_LOOP merely points into these
// arrays, so walking another rim changes the contents of an earlier loop.
TRI** loop_tris = NULL;
int* loop_sides = NULL;
POINT** loop_pts = NULL;
TRI** edge_sep_tris = NULL;
// The share of its distance to the fan's centre that a separated point keeps: 0.5 puts it halfway,
// and smaller values pull the fans further apart.
double comm_pt_fac = 0.5;

[[noreturn]] void tris_set_fatal(const char* text) {
  printf("%s", text);
  clean_up(ERROR);
}

// A copy of the fan of p from t (the ring buffer is shared).
std::vector<TRI*> fan_of(POINT* p, TRI* t, INTERFACE* intfc) {
  // The returned ring is overwritten by the next collection, and callers here hold several fans at
  // once. A failed collection gives an empty fan.
  TRI** r = NULL;
  int n = set_tri_list_around_point(p, t, &r, intfc);
  return (n > 0) ? std::vector<TRI*>(r, r + n) : std::vector<TRI*>();
}

void mean_of_centroids(const std::vector<TRI*>& fan, double* c) {
  c[0] = c[1] = c[2] = 0.0;
  for (TRI* t : fan) {
    double ct[3];
    centroid_of_tri(ct, t);
    for (int k = 0; k < 3; ++k) c[k] += ct[k] / (double)fan.size();
  }
}

// p moves to c + f (p - c).
void move_towards(POINT* p, const double* c, double f) {
  // The factor is the part of the distance that remains: with c = 0 and p = 10, a factor of 0.8
  // gives 8.
  for (int k = 0; k < 3; ++k) Coords(p)[k] = c[k] + f * (Coords(p)[k] - c[k]);
}

void reset_normals_of(const std::vector<TRI*>& tris) {
  for (TRI* t : tris) set_normal_of_tri(t);
}

void replace_vertex(const std::vector<TRI*>& tris, POINT* from, POINT* to) {
  for (TRI* t : tris) {
    int k = vertex_of_tri(t, from);
    if (k >= 0) Point_of_tri(t)[k] = to;
  }
  // The new point's element link is set to a tri that really holds it, so that a walk around the
  // point can start there.
  if (!tris.empty()) Hyper_surf_element(to) = Hyper_surf_element_of_tri(tris[0]);
}

int first_null_side(TRI* t) {
  for (int k = 0; k < 3; ++k)
    if (t->neighbor[k] == NULL) return k;
  return -1;
}

int num_null_sides(TRI* t) {
  return (t->neighbor[0] == NULL) + (t->neighbor[1] == NULL) + (t->neighbor[2] == NULL);
}

bool in_list(const std::vector<TRI*>& v, TRI* t) {
  return std::find(v.begin(), v.end(), t) != v.end();
}

}  // namespace

void reset_null_loops_for_tests() {
  f_ree((POINTER)loop_tris, "null_tris");
  f_ree((POINTER)loop_sides, "null_sides");
  f_ree((POINTER)loop_pts, "pts");
  f_ree((POINTER)edge_sep_tris, "tris");
  // Cleared so that the next walk or edge separation allocates again instead of writing to freed
  // memory.
  loop_tris = NULL;
  loop_sides = NULL;
  loop_pts = NULL;
  edge_sep_tris = NULL;
  comm_pt_fac = 0.5;
}

double set_comm_pt_fac(double fac) {
  comm_pt_fac = fac;
  return fac;
}

double get_comm_pt_fac() {
  return comm_pt_fac;
}

// Links the first pair of sides that join the same two points in opposite directions. Without such
// a pair it returns NO and changes nothing, so callers may simply try it. Both slots must be free;
// an occupied one ends the run.
int link_neighbor_null_side_tris(TRI* t1, TRI* t2) {
  POINT** p1 = Point_of_tri(t1);
  POINT** p2 = Point_of_tri(t2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (p1[i] != p2[(j + 1) % 3] || p1[(i + 1) % 3] != p2[j]) continue;
      if (t1->neighbor[i] != NULL)
        tris_set_fatal("ERROR link_neighbor_null_side_tris the side of tri1 is not null.");
      t1->neighbor[i] = (POINTER)t2;
      if (t2->neighbor[j] != NULL)
        tris_set_fatal("ERROR link_neighbor_null_side_tris the side of tri2 is not null.");
      t2->neighbor[j] = (POINTER)t1;
      return YES;
    }
  return NO;
}

// Follows the rim from the given null side until it is back at the first point. The result has
// num_null_sides tris and sides, and one more point, since the last entry repeats pts[0];
// seal_null_loop_in_center relies on that entry.
void null_side_tris_loop(NULL_LOOP* loop, TRI* tri, int side) {
  debug_print("i_tris_set", "Entered %s()\n", "null_side_tris_loop");
  if (loop_tris == NULL) {
    uni_array(&loop_tris, LOOP_ROOM, sizeof(TRI*));
    uni_array(&loop_sides, LOOP_ROOM, sizeof(int));
    uni_array(&loop_pts, LOOP_ROOM, sizeof(POINT*));
  }
  loop->null_tris = loop_tris;
  loop->null_sides = loop_sides;
  loop->pts = loop_pts;
  loop_pts[0] = Point_of_tri(tri)[side];
  for (int i = 0;; ++i) {
    loop_tris[i] = tri;
    loop_sides[i] = side;
    // The points array needs an entry i + 1, so the walk stops before that index could reach
    // LOOP_ROOM.
    if (i >= LOOP_ROOM - 1) tris_set_fatal("ERROR null_side_tris_loop, loop is too long.");
    POINT* p = Point_of_tri(tri)[(side + 1) % 3];
    loop_pts[i + 1] = p;
    // Tested before the step to the next side, because the closing point is in the list already
    // and would otherwise be reported as a double loop.
    if (p == loop_pts[0]) {
      loop->num_null_sides = i + 1;
      break;
    }
    // Moves on to the tri that carries the rim's next side at p, and gives that side's index.
    side = next_null_sided_tri(tri, p, &tri);
    if (Boundary_point(p)) {
      printf("ERROR null_side_tris_loop orient = %d,a bounary point appears in the null loop.\n", 1);
      clean_up(ERROR);
    }
    if (side == -1) {
      printf("ERROR null_side_tris_loop orient = %d,null_sided_tri fails.\n", 1);
      clean_up(ERROR);
    }
    // A rim that touches itself would meet a point twice. sep_common_point_from_loop gives every
    // fan at such a point its own copy, so it belongs before this walk.
    for (int j = 0; j <= i; ++j)
      if (loop_pts[j] == p) {
        print_general_vector("p=", Coords(p), 3, "\n");
        tecplot_tris("double_null", loop_tris, i + 1);
        printf("ERROR null_side_tris_loop orient = %d, double loops are found.\n", 1);
        clean_up(ERROR);
      }
  }
  debug_print("i_tris_set", "Left %s()\n", "null_side_tris_loop");
}

// Splits a rim point shared by several fans into one copy per fan. The return value tells that
// such a point was met, even if it was a boundary point and left alone. Reference tris that held a
// split point are taken out of ref_tris.
int sep_common_point_from_loop(TRI** tris, int n, TRI** ref_tris, int* n_ref, INTERFACE* intfc) {
  debug_print("i_tris_set", "Entered %s()\n", "sep_common_point_from_loop");
  sort_tris_set(tris, n, 0);
  int n_ref0 = (n_ref != NULL) ? *n_ref : 0;
  bool use_ref = ref_tris != NULL && n_ref0 > 0;
  // The flags may hold values from earlier work, so they are cleared before being used to visit
  // each point once.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) Point_of_tri(tris[i])[k]->sorted = NO;
  int status = NO;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      TRI* t = tris[i];
      POINT* p = Point_of_tri(t)[k];
      if (p->sorted) continue;
      // Sides k and k + 2 are the two that meet at vertex k. If neither is null here, the point is
      // passed over without being marked, because another tri may still show it on the rim.
      if (t->neighbor[k] != NULL && t->neighbor[(k + 2) % 3] != NULL) continue;
      p->sorted = YES;
      std::vector<std::vector<TRI*>> fans;
      for (int j = 0; j < n; ++j) {
        if (vertex_of_tri(tris[j], p) < 0) continue;
        bool known = false;
        // A tri in a fan already collected belongs to the same connected piece around p; one that
        // is in none starts a further fan.
        for (const auto& f : fans) known = known || in_list(f, tris[j]);
        if (known) continue;
        if ((int)fans.size() == MAX_FANS)
          tris_set_fatal("ERROR sep_common_point_from_loop, num_tri_lists is too large.");
        fans.push_back(fan_of(p, tris[j], intfc));
      }
      if (the_point(p)) {
        printf("#common the point list.\n");
        for (const auto& f : fans)
          for (TRI* ft : f) print_tri(ft, intfc);
      }
      if (fans.size() < 2) continue;
      status = YES;
      if (Boundary_point(p)) {
        printf("#sep_common_point, a boundary point needs to be seperated, ignored.\n");
        continue;
      }
      // Has to be done before the fans are given their copies, because afterwards their tris no
      // longer hold p and could not be recognised.
      if (use_ref)
        for (int j = 0; j < *n_ref; ++j)
          if (ref_tris[j] != NULL && vertex_of_tri(ref_tris[j], p) >= 0) ref_tris[j] = NULL;
      for (const auto& f : fans) {
        // The first fan gets a copy too, so p itself is left behind by all of them. The copy is
        // marked as visited to keep the outer loops from taking it up again.
        POINT* q = copy_point(p);
        q->sorted = YES;
        double c[3];
        mean_of_centroids(f, c);
        replace_vertex(f, p, q);
        move_towards(q, c, comm_pt_fac);
        reset_normals_of(f);
      }
    }
  // Closes the gaps left by the cleared entries, keeping the order of the rest.
  if (use_ref) {
    int m = 0;
    for (int j = 0; j < *n_ref; ++j)
      if (ref_tris[j] != NULL) ref_tris[m++] = ref_tris[j];
    *n_ref = m;
  }
  debug_print("i_tris_set", "Left %s()\n", "sep_common_point_from_loop");
  return status;
}

// Looks for an edge inside the surface whose two ends both lie on the rim and cuts it open. One
// edge is cut per call; links and points have then changed, so the loop must be walked again
// before it is searched further.
int sep_common_edge_from_loop(TRI** pair, TRI** null_tris, int* null_sides, POINT** pts, int n,
                              INTERFACE* intfc) {
  debug_print("i_tris_set", "Entered %s()\n", "sep_common_edge_from_loop");
  for (int i = 0; i < n; ++i) {
    POINT* p = pts[i];  // vertex null_sides[i] of null_tris[i]
    (void)null_sides;
    std::vector<TRI*> F = fan_of(p, null_tris[i], intfc);
    int m = (int)F.size();
    if (m <= 1) continue;
    // Stops before the last tri of the fan, whose far side is the end of the fan and has no tri
    // beyond it to be cut from.
    for (int j = 0; j < m - 1; ++j) {
      TRI* t = F[j];
      int c = vertex_of_tri(t, p);
      int ts = (c + 2) % 3;
      POINT* r = Point_of_tri(t)[ts];
      if (std::find(pts, pts + n, r) == pts + n) continue;
      // If an outer edge of the fan also leads to r, two different edges join p and r, and cutting
      // this one would not separate them properly.
      if (Point_of_tri(F[0])[(vertex_of_tri(F[0], p) + 1) % 3] == r)
        tris_set_fatal("ERROR sep_common_edge_from_loop, duplicate edge is found for the 1st tri.");
      if (Point_of_tri(F[m - 1])[(vertex_of_tri(F[m - 1], p) + 2) % 3] == r)
        tris_set_fatal("ERROR sep_common_edge_from_loop, duplicate edge is found for the last tri.");
      TRI* u = Tri_on_side(t, ts);
      int us = vertex_of_tri(u, p);  // u's side from p to r
      // Both links are cut before the fans are collected again. This is what makes the walks below
      // stop at the cut and return the part on one side.
      t->neighbor[ts] = NULL;
      u->neighbor[us] = NULL;

      POINT* mt = Point_of_tri(t)[(c + 1) % 3];
      POINT* mu = Point_of_tri(u)[(us + 2) % 3];
      // The copies are taken while p and r are still in place. The part around t gets the copies
      // and moves towards t's third vertex; the part around u keeps p and r and moves the other
      // way.
      POINT* pc = copy_point(p);
      POINT* rc = copy_point(r);
      move_towards(pc, Coords(mt), 0.8);
      move_towards(rc, Coords(mt), 0.8);
      std::vector<TRI*> fp = fan_of(p, t, intfc);
      replace_vertex(fp, p, pc);
      reset_normals_of(fp);
      std::vector<TRI*> fr = fan_of(r, t, intfc);
      replace_vertex(fr, r, rc);
      reset_normals_of(fr);
      move_towards(p, Coords(mu), 0.8);
      // The fan is collected from u, so it holds the tris that still use p, and their normals are
      // brought up to date with the move.
      reset_normals_of(fan_of(p, u, intfc));
      move_towards(r, Coords(mu), 0.8);
      reset_normals_of(fan_of(r, u, intfc));
      // The old links may name a tri on t's side, which now holds the copies instead.
      Hyper_surf_element(p) = Hyper_surf_element(r) = Hyper_surf_element_of_tri(u);
      pair[0] = t;
      pair[1] = u;
      debug_print("i_tris_set", "Left %s()\n", "sep_common_edge_from_loop");
      return YES;
    }
  }
  debug_print("i_tris_set", "Left %s()\n", "sep_common_edge_from_loop");
  return NO;
}

// Repeats rim walks and cuts until no rim is left with such an edge. The result is the shared
// array edge_sep_tris, valid until the next call, and may hold more tris than were passed in. The
// caller's array is sorted on the way.
int sep_common_edge_from_tris(TRI*** out, TRI** tris, int n, INTERFACE* intfc) {
  debug_print("i_tris_set", "Entered %s()\n", "sep_common_edge_from_tris");
  if (n >= LOOP_ROOM) {
    printf("ERROR sep_common_edge_from_tris, num_tris = %d is too large.\n", n);
    clean_up(ERROR);
  }
  sort_tris_set(tris, n, 0);
  if (edge_sep_tris == NULL) uni_array(&edge_sep_tris, LOOP_ROOM, sizeof(TRI*));
  TRI** set = edge_sep_tris;
  for (int i = 0; i < n; ++i) {
    set[i] = tris[i];
    // Mark 0 means still to be examined, 1 means done.
    Tri_mark(set[i]) = 0;
  }
  for (;;) {
    int i = 0;
    while (i < n && Tri_mark(set[i]) != 0) ++i;
    if (i == n) break;
    TRI* t = set[i];
    int side = first_null_side(t);
    if (side < 0) {
      Tri_mark(t) = 1;
      continue;
    }
    NULL_LOOP loop;
    null_side_tris_loop(&loop, t, side);
    TRI* pair[2];
    if (sep_common_edge_from_loop(pair, loop.null_tris, loop.null_sides, loop.pts, loop.num_null_sides,
                                  intfc)) {
      for (TRI* pt : pair) {
        // A cut changes the rim, so both tris go back to the open ones, and a tri that was not yet
        // in the set is added.
        Tri_mark(pt) = 0;
        if (tri_recorded(pt, set, n)) continue;
        if (n == LOOP_ROOM) {
          printf("ERROR sep_common_edge_from_tris, num_tris = %d can not increase further.\n", n);
          clean_up(ERROR);
        }
        set[n++] = pt;
      }
    } else {
      // The starting tri is on this loop, so at least one mark is set and the outer search moves
      // on.
      for (int k = 0; k < loop.num_null_sides; ++k) Tri_mark(loop.null_tris[k]) = 1;
    }
  }
  *out = set;
  debug_print("i_tris_set", "Left %s()\n", "sep_common_edge_from_tris");
  return n;
}

// A point is valid when all listed tris around it form one connected fan and no two edges lead
// from it to the same neighbour.
int check_valid_point(POINT* p, TRI* tri, TRI** tris, int n, INTERFACE* intfc) {
  std::vector<TRI*> F = fan_of(p, tri, intfc);
  for (int i = 0; i < n; ++i)
    if (vertex_of_tri(tris[i], p) >= 0 && !in_list(F, tris[i])) {
      printf("WARNING check_valid_point. A point has more than one tri list.\n");
      print_general_vector("p=", Coords(p), 3, "\n");
      tecplot_tris("chk_tri_list", tris, n);
      return NO;
    }
  std::vector<POINT*> spokes;
  if (!F.empty()) {
    int k = vertex_of_tri(F[0], p);
    // An open fan has one more edge than tris: three tris have four edges at p. The extra edge is
    // the near side of the first tri, added when that side is null.
    if (F[0]->neighbor[k] == NULL) spokes.push_back(Point_of_tri(F[0])[(k + 1) % 3]);
  }
  for (TRI* t : F) spokes.push_back(Point_of_tri(t)[(vertex_of_tri(t, p) + 2) % 3]);
  for (size_t i = 0; i < spokes.size(); ++i)
    for (size_t j = i + 1; j < spokes.size(); ++j)
      if (spokes[i] == spokes[j]) {
        printf("WARNING check_valid_trisdouble edge is found.\n");
        print_general_vector("p=", Coords(p), 3, "\n");
        tecplot_tris("chk_db_edge", F.data(), (int)F.size());
        return NO;
      }
  return YES;
}

// Goes on after a bad point so that all of them are reported. Boundary points are not examined.
int check_valid_tris(TRI** tris, int n, INTERFACE* intfc) {
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) Point_of_tri(tris[i])[k]->sorted = NO;
  int status = YES;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(tris[i])[k];
      if (p->sorted || Boundary_point(p)) continue;
      p->sorted = YES;
      if (!check_valid_point(p, tris[i], tris, n, intfc)) {
        printf("check_valid_tris invalid points are found.\n");
        status = NO;
      }
    }
  return status;
}

int check_valid_intfc(const char* label, INTERFACE* intfc) {
  printf("#check_valid_intfc %s\n", label);
  int status = YES;
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    if (Boundary_point(p)) continue;
    int ic[3];
    const RECT_GRID* gr = &topological_grid(intfc);
    if (!rect_in_which(Coords(p), ic, gr)) continue;
    // A point in a buffer zone has a block index outside the tables, which cover the grid alone.
    if (ic[0] < 0 || ic[1] < 0 || ic[2] < 0 || ic[0] >= gr->gmax[0] || ic[1] >= gr->gmax[1] ||
        ic[2] >= gr->gmax[2])
      continue;
    // The block tables are indexed z first, then y, then x.
    int nt = intfc->table->num_of_tris[ic[2]][ic[1]][ic[0]];
    if (nt == 0) continue;
    if (!check_valid_point(p, Tri_of_hse(hse), intfc->table->tris[ic[2]][ic[1]][ic[0]], nt, intfc)) {
      printf("check_valid_intfc, invalid points are found.\n");
      status = NO;
    }
  }
  return status;
}

// ---------------------------------------------------------------------------------------------
// Sealing rims of null sides with new tris

namespace {

const double MACH_EPS = 2.220446049250313e-16;
const int MAX_SMOOTH_LOOP = 100;
const SMOOTH_LIMITS RIM_SMOOTH_LIMITS = {0.1, 0.6, 0.806225774829855};

// A new tri of a seal: appended to the caller's list and to the surface of `owner`.
TRI* new_seal_tri(POINT* a, POINT* b, POINT* c, TRI* owner, TRI** new_tris, int* n_new) {
  // The tri starts with no neighbours; linking it to the rim and to other new tris is left to the
  // caller.
  TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, owner->surf);
  new_tris[(*n_new)++] = t;
  return t;
}

double dist_pts(POINT* a, POINT* b) {
  return std::sqrt(dist2_3(Coords(a), Coords(b)));
}

// Ear cutting: the ear over the shortest diagonal (the lowest entry on ties) until three sides are
// left. An ear whose middle point lies on the line of the other two has that point pulled halfway
// towards its fan first.
void seal_null_loop_with_triangulation(TRI** new_tris, int* n_new, NULL_LOOP* loop) {
  // Each pass adds a tri and takes one side off the rim, so k sides give k - 2 tris; five sides
  // give three. The loop's arrays are used as working space and no longer describe the rim
  // afterwards.
  int k = loop->num_null_sides;
  if (k <= 2) {
    printf("ERROR seal_null_loop_with_triangulation, invalid null loop num_null_sides = %d", k);
    clean_up(ERROR);
  }
  TRI** et = loop->null_tris;
  int* es = loop->null_sides;
  auto start = [&](int l) { return Point_of_tri(et[l])[es[l]]; };
  auto end = [&](int l) { return Point_of_tri(et[l])[(es[l] + 1) % 3]; };
  INTERFACE* intfc = et[0]->surf->interface;
  for (;;) {
    int i = 0;
    double best = std::numeric_limits<double>::infinity();
    for (int l = 0; l < k; ++l) {
      // The candidate ear at l is cut by the line from the start of side l to the end of the side
      // after it.
      double d = dist_pts(start(l), end((l + 1) % k));
      if (d < best) {
        best = d;
        i = l;
      }
    }
    int f = (i + 1) % k;
    POINT *P0 = start(i), *P1 = end(i), *P2 = end(f);
    double m = std::fmin(dist_pts(P0, P2), std::fmin(dist_pts(P2, P1), dist_pts(P1, P0)));
    double d1[3], d2[3], cr[3];
    sub3(Coords(P1), Coords(P0), d1);
    sub3(Coords(P2), Coords(P0), d2);
    cross3(d1, d2, cr);
    // The cross product is twice the ear's area, set against the square of its shortest side, so
    // the test for a flat ear does not depend on the scale of the mesh.
    if (std::sqrt(dot3(cr, cr)) <= 100.0 * m * m * MACH_EPS) {
      printf("#pt_constraint is applied.\n");
      print_general_vector("#point=", Coords(P1), 3, "\n");
      std::vector<TRI*> fan = fan_of(P1, et[f], intfc);
      double c[3];
      mean_of_centroids(fan, c);
      move_towards(P1, c, 0.5);
      reset_normals_of(fan);
    }
    // The order P0, P2, P1 makes sides 2 and 1 run against the two rim sides they are linked to.
    // Side 0, from P0 to P2, becomes the new rim side, which is why the entries below store 0.
    TRI* T = new_seal_tri(P0, P2, P1, et[i], new_tris, n_new);
    link_neighbor_null_side_tris(T, et[i]);
    link_neighbor_null_side_tris(T, et[f]);
    if (k == 3) {
      // Only the third side of the hole is still open; its entry is the one after f.
      link_neighbor_null_side_tris(T, et[(f + 1) % 3]);
      return;
    }
    // With k = 5 and i = 1, T takes entry 1, and entries 3 and 4 move down to 2 and 3. With i = 4
    // the next entry is 0, so T goes there and entry 4 falls off the end.
    if (f == 0) {
      et[0] = T;
      es[0] = 0;
    } else {
      et[i] = T;
      es[i] = 0;
      for (int l = f; l + 1 < k; ++l) {
        et[l] = et[l + 1];
        es[l] = es[l + 1];
      }
    }
    --k;
  }
}

}  // namespace

// Deals with rims of exactly three sides. Larger ones give NO and are left to the caller's chosen
// method.
int seal_degenerated_null_loop(TRI** new_tris, int* n_new, NULL_LOOP* loop) {
  int n = loop->num_null_sides;
  if (n > 3) return NO;
  if (n < 3) {
    printf("ERROR in seal_degenerated_null_loop, num_tris = %d.\n", n);
    clean_up(ERROR);
  }
  TRI** t = loop->null_tris;
  // All three sides belong to one tri that hangs on nothing. It is taken off the surface instead
  // of being covered by a second tri.
  if (t[0] == t[1] && t[1] == t[2]) {
    remove_tri_from_surface(t[0], t[0]->surf, NO);
    return YES;
  }
  // The points are taken in reverse so that the new tri's sides run against those of the rim.
  TRI* nt = new_seal_tri(loop->pts[0], loop->pts[2], loop->pts[1], t[0], new_tris, n_new);
  for (int k = 0; k < 3; ++k) link_neighbor_null_side_tris(nt, t[k]);
  return YES;
}

// Builds a tri from the centre to each rim side. Neighbouring tris are linked as they are made,
// and the last one is joined to the first at the end, which closes the fan.
void seal_null_loop_in_center(TRI** new_tris, int* n_new, NULL_LOOP* loop) {
  int n = loop->num_null_sides;
  POINT** pts = loop->pts;
  double c[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < n; ++k)
    for (int d = 0; d < 3; ++d) c[d] += Coords(pts[k])[d] / n;
  // Copying a rim point carries its other data over to the centre; its position is then
  // overwritten by the mean.
  POINT* centre = copy_point(pts[0]);
  for (int d = 0; d < 3; ++d) Coords(centre)[d] = c[d];
  TRI *first = NULL, *prev = NULL;
  for (int k = 0; k < n; ++k) {
    TRI* t = new_seal_tri(centre, pts[k + 1], pts[k], loop->null_tris[0], new_tris, n_new);
    link_neighbor_null_side_tris(t, loop->null_tris[k]);
    if (prev != NULL && !link_neighbor_null_side_tris(t, prev))
      tris_set_fatal("ERROR in seal_null_loop_in_center, two new tris do not share points.");
    if (first == NULL) first = t;
    prev = t;
  }
  if (!link_neighbor_null_side_tris(prev, first))
    tris_set_fatal("ERROR in seal_null_loop_in_center, two new tris do not share points for the first tri.");
}

void smooth_null_tris_loop(NULL_LOOP* loop) {
  int n = loop->num_null_sides;
  if (n >= MAX_SMOOTH_LOOP) {
    printf("ERROR smooth_null_tris_loop, too many points in the null loop %d.\n", n);
    clean_up(ERROR);
  }
  SMOOTH_LIMITS lim = RIM_SMOOTH_LIMITS;
  SURFACE* s = loop->null_tris[0]->surf;
  SMOOTH_POINT rec[MAX_SMOOTH_LOOP];
  int num = 0;
  // All records are filled before the first is applied, so no record reflects the outcome for
  // another point. A point that is refused leaves its slot to the next one.
  for (int k = 0; k < n; ++k)
    if (compute_smooth_para(&rec[num], loop->pts[k], loop->null_tris[k], s, &lim)) ++num;
  for (int k = 0; k < num; ++k) compute_point_smooth(&rec[k], &lim, s->interface);
}

// Packs the array, leaving out tris with three null sides, such as those
// seal_degenerated_null_loop took off the surface. With strict set, any other null side still open
// ends the run.
int remove_single_tri_null_loop(TRI** tris, int n, int strict) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    int nn = num_null_sides(tris[i]);
    if (nn == 3) continue;
    if (strict && nn > 0) {
      printf("ERROR remove_single_tri_null_loop, a tri with %d null sides is found.\n", nn);
      clean_up(ERROR);
    }
    tris[m++] = tris[i];
  }
  return m;
}

int seal_all_loops_wo_constraint(TRI** new_tris, int* n_new, TRI** tris, int n, int seal_flag,
                                 int degenerate_only) {
  for (int i = 0; i < n; ++i) Tri_mark(tris[i]) = 0;
  for (int i = 0; i < n; ++i) {
    if (Tri_mark(tris[i]) == 1) continue;
    Tri_mark(tris[i]) = 1;
    int side = first_null_side(tris[i]);
    if (side < 0) continue;
    NULL_LOOP loop;
    null_side_tris_loop(&loop, tris[i], side);
    // The marks are set before sealing, because triangulation rewrites the loop's list of tris.
    // They keep the outer loop from walking a rim once per tri.
    for (int k = 0; k < loop.num_null_sides; ++k) Tri_mark(loop.null_tris[k]) = 1;
    // Three-sided rims are closed in the same way under every seal_flag. With degenerate_only set,
    // larger ones stay open.
    if (seal_degenerated_null_loop(new_tris, n_new, &loop) || degenerate_only) continue;
    if (seal_flag == 1) {
      seal_null_loop_with_triangulation(new_tris, n_new, &loop);
    } else if (seal_flag == 0) {
      seal_null_loop_in_center(new_tris, n_new, &loop);
      smooth_null_tris_loop(&loop);
    } else {
      printf("ERROR seal_all_loops_wo_constraint, seal_flag = %d is invalid.\n", seal_flag);
    }
  }
  // Null sides may rightly remain when just the small rims were closed, so the strict check is
  // used for a full seal.
  return remove_single_tri_null_loop(tris, n, !degenerate_only);
}

// ---------------------------------------------------------------------------------------------
// Bridging an inner rim to an outer rim across removed crossing tris

namespace {

const int SIDE_LIST_ROOM = 100;
const int MAX_PAIRS = 1999;

bool same_point_on_tri(POINT* p, TRI* t) {
  return vertex_of_tri(t, p) >= 0;
}

}  // namespace

// Lists the null sides that touch the tri crx. Mode 0 asks for a common vertex, mode 1 for an end
// lying inside crx, and any other mode takes all null sides. The output arrays need SIDE_LIST_ROOM
// entries.
int tris_with_crx_pts(TRI** found_tris, int* found_sides, TRI** tris, int n, TRI* crx, int mode) {
  int nt = 0;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      TRI* t = tris[i];
      if (is_side_bdry(t, k) || t->neighbor[k] != NULL) continue;
      POINT* a = Point_of_tri(t)[k];
      POINT* b = Point_of_tri(t)[(k + 1) % 3];
      bool touch = true;
      if (mode == 0)
        touch = same_point_on_tri(a, crx) || same_point_on_tri(b, crx);
      else if (mode == 1)
        touch = point_in_crx_tri(Coords(b), crx) || point_in_crx_tri(Coords(a), crx);
      if (!touch) continue;
      found_tris[nt] = t;
      found_sides[nt] = k;
      if (++nt >= SIDE_LIST_ROOM) {
        printf("ERROR tris_with_crx_pts,  nt = %d is too large.\n", nt);
        clean_up(ERROR);
      }
    }
  return nt;
}

int compare_tri_pairs(const void* a, const void* b) {
  double ca = ((const TRI_PAIR*)a)->cost, cb = ((const TRI_PAIR*)b)->cost;
  if (ca < cb) return -1;
  return (ca > cb) ? 1 : 0;
}

// For each crossing tri the cheapest facing pair of an outer and an inner null side is chosen. The
// pairs are then worked off by rising cost, and each accepted one is bridged by two tris. Returns
// the number of new tris.
int linking_tris_with_pairs(TRI** new_tris, int max_new, TRI** out_tris, int n_out, TRI** in_tris, int n_in,
                            TRI** crx, int n_crx) {
  if (n_crx <= 0) return 0;
  std::vector<TRI_PAIR> pairs;
  TRI *t1[SIDE_LIST_ROOM], *t2[SIDE_LIST_ROOM];
  int s1[SIDE_LIST_ROOM], s2[SIDE_LIST_ROOM];
  auto ends = [](TRI* t, int s, POINT** p0, POINT** p1) {
    *p0 = Point_of_tri(t)[s];
    *p1 = Point_of_tri(t)[(s + 1) % 3];
  };
  for (int x = 0; x < n_crx; ++x) {
    // The outer rim is matched by common vertices and the inner one by points inside the crossing
    // tri, hence the different modes.
    int n1 = tris_with_crx_pts(t1, s1, out_tris, n_out, crx[x], 0);
    if (n1 == 0) continue;
    int n2 = tris_with_crx_pts(t2, s2, in_tris, n_in, crx[x], 1);
    if (n2 == 0) continue;
    TRI_PAIR best{};
    bool found = false;
    for (int ia = 0; ia < n2; ++ia)
      for (int ib = 0; ib < n1; ++ib) {
        POINT *a0, *a1, *b0, *b1;
        ends(t2[ia], s2[ia], &a0, &a1);
        ends(t1[ib], s1[ib], &b0, &b1);
        double va[3], vb[3];
        sub3(Coords(a1), Coords(a0), va);
        sub3(Coords(b1), Coords(b0), vb);
        // Sides that face each other across a gap run in roughly opposite directions. A cosine of
        // -0.9 passes; -0.1 or any positive value is refused.
        if (dot3(va, vb) > -0.2 * std::sqrt(dot3(va, va)) * std::sqrt(dot3(vb, vb))) continue;
        // Adds the two connecting edges and the shorter diagonal, which are the edges the bridge
        // will create: 1, 1 and 1.5 give 3.5.
        double cost = dist_pts(a1, b0) + dist_pts(a0, b1) + std::fmin(dist_pts(a0, b0), dist_pts(a1, b1));
        if (found && !(cost < best.cost)) continue;
        found = true;
        best = {t2[ia], s2[ia], t1[ib], s1[ib], cost, dist_pts(a1, b1) <= dist_pts(a0, b0) ? YES : NO};
      }
    if (!found) continue;
    if ((int)pairs.size() == MAX_PAIRS) {
      printf("ERROR linking_tris_with_pairs, n_pair=%d is too large.\n", MAX_PAIRS + 1);
      clean_up(ERROR);
    }
    pairs.push_back(best);
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const TRI_PAIR& x, const TRI_PAIR& y) { return compare_tri_pairs(&x, &y) < 0; });

  int n_new = 0;
  for (const TRI_PAIR& pr : pairs) {
    POINT *a0, *a1, *b0, *b1;
    ends(pr.a, pr.sa, &a0, &a1);
    ends(pr.b, pr.sb, &b0, &b1);
    // An earlier, cheaper pair may have used one of these sides, so both must still be open.
    bool bridge = pr.a->neighbor[pr.sa] == NULL && pr.b->neighbor[pr.sb] == NULL;
    if (bridge && n_new > 0) {
      bool shares = false, touch_a = false, touch_b = false;
      for (int j = 0; j < n_new && !shares; ++j)
        for (int k = 0; k < 3 && !shares; ++k) {
          if (new_tris[j]->neighbor[k] != NULL) continue;
          POINT *u, *v;
          ends(new_tris[j], k, &u, &v);
          // Whichever diagonal is used, a bridge leaves the edges b0 to a1 and a0 to b1 open. A
          // neighbouring bridge must offer one of them in the opposite direction to be joined.
          if ((u == a1 && v == b0) || (u == b1 && v == a0)) {
            shares = true;
            break;
          }
          touch_a = touch_a || u == a0 || u == a1 || v == a0 || v == a1;
          touch_b = touch_b || u == b0 || u == b1 || v == b0 || v == b1;
        }
      // A bridge that shares no edge with the earlier ones is refused if it touches their open
      // sides at both of its ends.
      bridge = shares || !(touch_a && touch_b);
    }
    if (bridge) {
      TRI* T1 = make_tri(a1, a0, pr.diagonal ? b1 : b0, NULL, NULL, NULL, 0);
      TRI* T2 = make_tri(b1, b0, pr.diagonal ? a1 : a0, NULL, NULL, NULL, 0);
      insert_tri_at_tail_of_list(T1, pr.a->surf);
      insert_tri_at_tail_of_list(T2, pr.a->surf);
      new_tris[n_new] = T1;
      new_tris[n_new + 1] = T2;
      link_neighbor_null_side_tris(T1, pr.a);
      link_neighbor_null_side_tris(T2, pr.b);
      link_neighbor_null_side_tris(T1, T2);
      // Tries every earlier new tri; where no open edge fits, the link call does nothing.
      for (TRI* T : {T1, T2})
        for (int j = 0; j < n_new; ++j) link_neighbor_null_side_tris(T, new_tris[j]);
      n_new += 2;
    }
    // Checks after each pair that room for another bridge is left. With max_new = 10 the run ends
    // once eight tris exist.
    if (n_new >= max_new - 2) {
      printf("ERROR linking_tris_with_pairs, n_new = %d is too large.\n", n_new);
      clean_up(ERROR);
    }
  }
  return n_new;
}

// ---------------------------------------------------------------------------------------------
// Boxes of cells of the topological grid around tangled tris

namespace {

const int BOX_TRIS_ROOM = 3000;
const int MAX_TANGLED_SETS = 50;

RECT_GRID* top_grid(INTERFACE* intfc) {
  return &topological_grid(intfc);
}

void clamp_box(int* bmin, int* bmax, RECT_GRID* gr) {
  // Lower bounds are inclusive and upper bounds exclusive, so the two are clamped to ranges one
  // apart.
  move_bound_inside_grid(bmin, gr, NO);
  move_bound_inside_grid(bmax, gr, YES);
}

// The box one cell wider on every side, clamped.
void widen_box(const int* bmin, const int* bmax, int* wmin, int* wmax, RECT_GRID* gr) {
  for (int d = 0; d < 3; ++d) {
    wmin[d] = bmin[d] - 1;
    wmax[d] = bmax[d] + 1;
  }
  clamp_box(wmin, wmax, gr);
}

// Calls f(tris, n) for each cell of the box that lies in the block tables and lists tris, z outermost.
template <typename F>
void for_box_cells(const int* bmin, const int* bmax, INTERFACE* intfc, F f) {
  INTERFACE_TABLE* T = intfc->table;
  if (T->num_of_tris == NULL) return;
  const int* g = T->rect_grid.gmax;
  // The tables cover the grid without its buffer zones: a range from -2 to 3 visits cells 0, 1 and
  // 2. A tri listed in several cells is passed to f once for each.
  for (int k = std::max(bmin[2], 0); k < std::min(bmax[2], g[2]); ++k)
    for (int j = std::max(bmin[1], 0); j < std::min(bmax[1], g[1]); ++j)
      for (int i = std::max(bmin[0], 0); i < std::min(bmax[0], g[0]); ++i)
        if (T->num_of_tris[k][j][i] > 0) f(T->tris[k][j][i], T->num_of_tris[k][j][i]);
}

void box_coords(const int* bmin, const int* bmax, RECT_GRID* gr, double margin, double* lo, double* hi) {
  for (int d = 0; d < 3; ++d) {
    // The margin is measured in cells. With L = 0, h = 0.5, bounds 2 and 4 and no margin, the box
    // runs from 1 to 2.
    lo[d] = gr->L[d] + bmin[d] * gr->h[d] - margin * gr->h[d];
    hi[d] = gr->L[d] + bmax[d] * gr->h[d] + margin * gr->h[d];
  }
}

// Every tri of the interface whose bounding box meets the box's coordinates, surface by surface.
template <typename F>
void for_tris_in_top_box(const int* bmin, const int* bmax, INTERFACE* intfc, F f) {
  double lo[3], hi[3];
  // Works from the tris' own coordinates and does not need the block tables, at the price of
  // visiting the whole interface.
  box_coords(bmin, bmax, top_grid(intfc), 0.0, lo, hi);
  if (intfc->surfaces == NULL) return;
  for (SURFACE** s = intfc->surfaces; *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      double tb[2][3];
      double* rt[2] = {tb[0], tb[1]};
      tri_bound_block(rt, t);
      bool apart = false;
      for (int d = 0; d < 3; ++d) apart = apart || lo[d] > tb[1][d] || tb[0][d] > hi[d];
      if (!apart) f(t);
    }
}

// Does an edge of the tri cross the face plane x_d = plane within the face's other bounds?
bool edge_through_face(TRI* t, int d, double plane, const double* lo, const double* hi) {
  POINT** p = Point_of_tri(t);
  for (int e = 0; e < 3; ++e) {
    const double* a = Coords(p[e]);
    const double* b = Coords(p[(e + 1) % 3]);
    double da = a[d] - plane, db = b[d] - plane;
    if (da * db > 0.0) continue;
    double fa = std::fabs(da), fb = std::fabs(db);
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k) {
      if (k == d) continue;
      if (fa + fb == 0.0) {
        // The edge lies in the plane: it meets the face wherever it lies.
        break;
      }
      // Finds the crossing as in plane_side_intersection and checks it against the face's bounds
      // in the other two directions, edges of the face included.
      double x = (fb * a[k] + fa * b[k]) / (fa + fb);
      inside = x >= lo[k] && x <= hi[k];
    }
    if (inside) return true;
  }
  return false;
}

// Does one of the box's twelve edges pass through the tri?
bool box_edge_through_tri(TRI* t, const double* lo, const double* hi) {
  POINT** p = Point_of_tri(t);
  const double* v0 = Coords(p[0]);
  double e1[3], e2[3], nor[3];
  sub3(Coords(p[1]), v0, e1);
  sub3(Coords(p[2]), v0, e2);
  cross3(e1, e2, nor);
  double nn = dot3(nor, nor);
  if (nn == 0.0) return false;
  for (int d = 0; d < 3; ++d)
    for (int c = 0; c < 4; ++c) {
      double a[3], b[3];
      int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
      a[d] = lo[d];
      b[d] = hi[d];
      a[d1] = b[d1] = (c & 1) ? hi[d1] : lo[d1];
      a[d2] = b[d2] = (c & 2) ? hi[d2] : lo[d2];
      double ha = dot3(nor, a) - dot3(nor, v0), hb = dot3(nor, b) - dot3(nor, v0);
      // Skips edges with both ends on one side of the plane and those parallel to it, for which
      // the division below would be by zero.
      if (ha * hb > 0.0 || ha == hb) continue;
      double s = ha / (ha - hb), x[3];
      for (int k = 0; k < 3; ++k) x[k] = a[k] + s * (b[k] - a[k]);
      // Barycentric signs of x in the tri's plane.
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        double u[3], w[3], cr[3];
        sub3(Coords(p[(k + 1) % 3]), Coords(p[k]), u);
        sub3(x, Coords(p[k]), w);
        cross3(u, w, cr);
        // x is inside when it lies on the inner side of all three edges; a point exactly on an
        // edge counts.
        inside = dot3(cr, nor) >= 0.0;
      }
      if (inside) return true;
    }
  return false;
}

}  // namespace

// With 10 cells and buffers of 2, a lower bound is kept in -2..11 and an upper one in -1..12. A
// box lying wholly outside therefore still keeps one cell after clamping.
void move_bound_inside_grid(int* idx, RECT_GRID* gr, int upper) {
  for (int d = 0; d < gr->dim; ++d) {
    int lo = upper ? 1 - gr->lbuf[d] : -gr->lbuf[d];
    int hi = upper ? gr->gmax[d] + gr->ubuf[d] : gr->gmax[d] + gr->ubuf[d] - 1;
    idx[d] = std::min(std::max(idx[d], lo), hi);
  }
}

int point_in_rect(const double* p, int* icoords, RECT_GRID* gr) {
  int status = YES;
  for (int d = 0; d < gr->dim; ++d) {
    if (gr->h[d] == 0.0) {
      icoords[d] = 0;
      continue;
    }
    // Rounds down also below zero, where a plain cast would turn -0.5 into cell 0 instead of -1.
    icoords[d] = (int)std::floor((p[d] - gr->L[d]) / gr->h[d]);
    if (icoords[d] < -gr->lbuf[d] || icoords[d] > gr->gmax[d] + gr->ubuf[d] - 1) status = NO;
  }
  return status;
}

// Clamps the caller's box in place. The count adds up the cell lists, so a tri listed in two cells
// counts twice; set_tris_set_in_box may return fewer.
int count_tris_in_box(int* bmin, int* bmax, INTERFACE* intfc) {
  clamp_box(bmin, bmax, top_grid(intfc));
  int n = 0;
  for_box_cells(bmin, bmax, intfc, [&](TRI**, int m) { n += m; });
  return n;
}

int set_tris_set_in_box(TRI** tris, int max, int* bmin, int* bmax, INTERFACE* intfc) {
  clamp_box(bmin, bmax, top_grid(intfc));
  int n = 0;
  for_box_cells(bmin, bmax, intfc, [&](TRI** cell, int m) {
    for (int i = 0; i < m; ++i) {
      if (tri_recorded(cell[i], tris, n)) continue;
      // Tested before the store, so exactly max tris still fit.
      if (n >= max) tris_set_fatal("ERROR set_tris_set_in_box, too many tris.");
      tris[n++] = cell[i];
    }
  });
  return n;
}

int count_tris_in_top_box(int* bmin, int* bmax, INTERFACE* intfc) {
  int n = 0;
  for_tris_in_top_box(bmin, bmax, intfc, [&](TRI*) { ++n; });
  return n;
}

int tris_set_in_top_box(TRI** tris, int max, int* bmin, int* bmax, INTERFACE* intfc) {
  int n = 0;
  for_tris_in_top_box(bmin, bmax, intfc, [&](TRI* t) {
    if (n >= max) tris_set_fatal("ERROR: tris_set_in_top_box, too many tris.");
    tris[n++] = t;
  });
  return n;
}

// Tests a tri against the box widened by a hundredth of a cell. For each axis it first looks for a
// gap, then, where the tri reaches a face plane, for an edge passing through that face.
int tri_in_grid_block(TRI* t, int* bmin, int* bmax, RECT_GRID* gr) {
  double lo[3], hi[3], tb[2][3];
  double* rt[2] = {tb[0], tb[1]};
  box_coords(bmin, bmax, gr, 0.01, lo, hi);
  tri_bound_block(rt, t);
  bool tested = false;
  for (int d = 0; d < 3; ++d) {
    if (lo[d] > tb[1][d]) return NO;
    if (tb[0][d] <= lo[d]) {
      if (edge_through_face(t, d, lo[d], lo, hi)) return YES;
      tested = true;
    }
    if (tb[0][d] > hi[d]) return NO;
    if (tb[1][d] >= hi[d]) {
      if (edge_through_face(t, d, hi[d], lo, hi)) return YES;
      tested = true;
    }
  }
  // The tri reached no face plane and no gap was found, so it lies wholly inside the box.
  if (!tested) return YES;
  // No edge of the tri enters the box; the box may still pass through the tri.
  return box_edge_through_tri(t, lo, hi) ? YES : NO;
}

// Answers whether all tris reach the plane at idx[dir]: from below it for an upper plane, from
// above for a lower one. An empty set gives YES.
int tris_crx_plane(int* idx, TRI** tris, int n, int dir, int upper, RECT_GRID* gr) {
  double plane = gr->L[dir] + idx[dir] * gr->h[dir];
  for (int i = 0; i < n; ++i) {
    double tb[2][3];
    double* rt[2] = {tb[0], tb[1]};
    tri_bound_block(rt, tris[i]);
    if (upper ? tb[0][dir] > plane : tb[1][dir] < plane) return NO;
  }
  return YES;
}

void find_min_sect_box(int* bmin, int* bmax, TRI** tris, int n, RECT_GRID* gr) {
  if (n < 0) return;
  auto all_meet = [&]() {
    for (int i = 0; i < n; ++i)
      if (!tri_in_grid_block(tris[i], bmin, bmax, gr)) return false;
    return true;
  };
  // Takes at most one cell off each end per axis and puts it back if some tri would no longer meet
  // the box. A box one cell wide is left as it is, so the result is not empty.
  for (int d = 0; d < 3; ++d) {
    if (bmax[d] - bmin[d] != 1) {
      --bmax[d];
      if (!all_meet()) ++bmax[d];
    }
    if (bmax[d] - bmin[d] != 1) {
      ++bmin[d];
      if (!all_meet()) --bmin[d];
    }
  }
}

int sect_tris_in_box(TRI** tris, int max, int* bmin, int* bmax, INTERFACE* intfc) {
  RECT_GRID* gr = top_grid(intfc);
  int wmin[3], wmax[3];
  // The search goes one cell beyond the box, so that tris listed just outside it are tested as
  // well.
  widen_box(bmin, bmax, wmin, wmax, gr);
  std::vector<TRI*> near(BOX_TRIS_ROOM);
  int n = set_tris_set_in_box(near.data(), BOX_TRIS_ROOM, wmin, wmax, intfc);
  printf("num_test_tris = %d\n", n);
  // Ties the tolerance to the mesh: a smallest cell width of 0.1 gives 1e-7.
  ps_tol = 1.0e-6 * std::fmin(gr->h[0], std::fmin(gr->h[1], gr->h[2]));
  std::vector<TRI*> sect;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (!test_tris_intersection(near[i], near[j])) continue;
      if (!in_list(sect, near[i])) sect.push_back(near[i]);
      if (!in_list(sect, near[j])) sect.push_back(near[j]);
    }
  int ns = (int)sect.size();
  if (ns > max) {
    printf("#sect_tris_in_box, too many sect tris, nstris = %d", ns);
    clean_up(ERROR);
  }
  std::copy(sect.begin(), sect.end(), tris);
  printf("nstris = %d\n", ns);
  return ns;
}

int tangled_tris_bound_box(int* bmin, int* bmax, int* smin, int* smax, INTERFACE* intfc) {
  RECT_GRID* gr = top_grid(intfc);
  TRI* sect[800];
  int n = sect_tris_in_box(sect, 800, smin, smax, intfc);
  // Without a cut the result box is not written, so the caller must look at the return value
  // first.
  if (n == 0) return NO;
  double box[2][3];
  double* rb[2] = {box[0], box[1]};
  tris_bound_box(rb, sect, n);
  (void)rect_in_which(box[0], bmin, gr);
  (void)rect_in_which(box[1], bmax, gr);
  // The cell that holds the upper corner has to be included, and upper bounds are exclusive: cell
  // 6 becomes bound 7.
  for (int d = 0; d < 3; ++d) ++bmax[d];
  clamp_box(bmin, bmax, gr);
  find_min_sect_box(bmin, bmax, sect, n, gr);
  clamp_box(bmin, bmax, gr);
  return YES;
}

// Takes the list as the regions to search and rewrites it as the result, one box for each
// connected group of cutting tris. Tri marks hold the group number, -1 meaning none. Returns the
// number of groups; with 0 the bounds in the list stay as they were.
int rect_boxes_from_tangled_tris(RECT_BOX* list, INTERFACE* intfc) {
  debug_print("i_tris_set", "Entered %s()\n", "rect_boxes_from_tangled_tris");
  RECT_GRID* gr = top_grid(intfc);
  ps_tol = 1.0e-6 * std::fmin(gr->h[0], std::fmin(gr->h[1], gr->h[2]));
  // Marks may be left from other routines, so all tris start without a group.
  if (intfc->surfaces != NULL)
    for (SURFACE** s = intfc->surfaces; *s != NULL; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) Tri_mark(t) = -1;
  FILE* plot = NULL;
  std::string plot_name;
  const char* const plot_warning = "WARNING in rect_boxes_from_tangled_tris(), ";
  if (debugging("tangled_tris_box")) {
    set_shift_for_tecplot(0.0, (pp_mynode() == 6) ? -1.0 : 0.0, 0.0);
    plot_name = std::string("tang_box_") + right_flush(pp_mynode(), 4) + ".plt";
    plot = fopen(plot_name.c_str(), "w");
  }
  std::vector<TRI*> sect;
  std::vector<TRI*> near(BOX_TRIS_ROOM);
  int num_sets = 0;
  for (RECT_BOX* box = list; box != NULL; box = box->next) {
    int wmin[3], wmax[3];
    widen_box(box->bmin, box->bmax, wmin, wmax, gr);
    int n = set_tris_set_in_box(near.data(), BOX_TRIS_ROOM, wmin, wmax, intfc);
    box->grid = gr;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        TRI *t1 = near[i], *t2 = near[j];
        if (!test_tris_intersection(t1, t2)) continue;
        // Both marks are read before either changes. The branches below tell the cases apart by
        // these old values.
        int A = Tri_mark(t1), B = Tri_mark(t2);
        if (A == -1) sect.push_back(t1);
        if (B == -1) sect.push_back(t2);
        if ((int)sect.size() >= BOX_TRIS_ROOM - 1)
          tris_set_fatal("ERROR rect_box_from_tangled_tristoo many sect tris.");
        if (A != -1 && B == -1) {
          Tri_mark(t2) = A;
        } else if (A == -1 && B != -1) {
          Tri_mark(t1) = B;
        } else if (A == -1 && B == -1) {
          if (num_sets >= MAX_TANGLED_SETS)
            tris_set_fatal("ERROR rect_box_from_tangled_tristoo many tris sets.");
          Tri_mark(t1) = Tri_mark(t2) = num_sets++;
        } else if (A != B) {
          // Two groups turn out to be one. Higher numbers move down to keep the numbering without
          // gaps: when 1 and 2 of four groups merge, 2 becomes 1, 3 becomes 2 and three remain.
          int lo = std::min(A, B), hi = std::max(A, B);
          for (TRI* t : sect) {
            if (Tri_mark(t) == hi)
              Tri_mark(t) = lo;
            else if (Tri_mark(t) > hi)
              --Tri_mark(t);
          }
          --num_sets;
        }
      }
  }
  if (num_sets == 0) {
    if (plot != NULL) (void)close_written_file(plot, plot_name.c_str(), plot_warning);
    debug_print("i_tris_set", "Left %s()\n", "rect_boxes_from_tangled_tris");
    return 0;
  }
  if (plot != NULL) {
    tecplot_show_tris("sect_tris", sect.data(), (int)sect.size(), plot);
    (void)close_written_file(plot, plot_name.c_str(), plot_warning);
  }
  RECT_BOX* box = list;
  RECT_BOX* last = NULL;
  for (int set = 0; set < num_sets; ++set) {
    std::vector<TRI*> members;
    for (TRI* t : sect)
      if (Tri_mark(t) == set) members.push_back(t);
    double bb[2][3];
    double* rb[2] = {bb[0], bb[1]};
    tris_bound_box(rb, members.data(), (int)members.size());
    int bmin[3], bmax[3];
    for (int d = 0; d < 3; ++d) {
      // The upper index is one past the last cell touched. An axis with zero cell width gets 0,
      // which avoids dividing by it.
      bmin[d] = (gr->h[d] == 0.0) ? 0 : (int)std::floor((bb[0][d] - gr->L[d]) / gr->h[d]);
      bmax[d] = (gr->h[d] == 0.0) ? 0 : (int)std::floor((bb[1][d] - gr->L[d]) / gr->h[d]) + 1;
    }
    find_min_sect_box(bmin, bmax, members.data(), (int)members.size(), gr);
    clamp_box(bmin, bmax, gr);
    // More groups than boxes: the list is extended from storage. It held at least one box, or no
    // group could have been found, so last is set by now.
    if (box == NULL) {
      box = (RECT_BOX*)store(sizeof(RECT_BOX));
      std::memset((void*)box, 0, sizeof(RECT_BOX));
      box->prev = last;
      box->next = NULL;
      last->next = box;
    }
    for (int d = 0; d < 3; ++d) {
      // The searched bounds are overwritten here, which is possible because all boxes have been
      // searched before this loop starts.
      box->bmin[d] = bmin[d];
      box->bmax[d] = bmax[d];
    }
    box->grid = gr;
    last = box;
    box = box->next;
  }
  // Cuts off unused boxes: five searched boxes with two groups leave a list of two.
  last->next = NULL;
  debug_print("i_tris_set", "Left %s()\n", "rect_boxes_from_tangled_tris");
  return num_sets;
}
