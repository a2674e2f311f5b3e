// Three-dimensional point location: point-to-triangle distance, the triangle and segment crossing
// tests, the per-block triangle lists of the topological grid with the components of the blocks off
// the front, and the component lookup. The crossing tolerances and the sort tolerance are set by
// every list build from the grid spacing. Side k of a triangle runs from vertex k to vertex (k + 1) mod 3.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ilocate2d.h"
#include "int.h"
#include "ivec3.h"

namespace {

// Stands for the distance of a record that holds no usable triangle, so that any triangle with a
// finite distance replaces it in new_tri_is_closer().
const double INF = std::numeric_limits<double>::infinity();
// This is compared with products of a plane height and a normal component, in behind() and
// straddles(), so it is an absolute bound on a scaled number and not a length.
const double SHARED_VERTEX_TOL = 2.220446049250313e-15;

void copy3(const double* from, double* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// a + t (b - a): exactly a[k] in every coordinate k where a and b agree, so a point found on a side
// that lies in a coordinate plane stays in that plane.
void lerp3(const double* a, const double* b, double t, double* out) {
  // The parameter t is not clamped: a value outside 0 to 1 gives a point beyond the ends, which
  // tri_edge_crossing() relies on and sorts out afterwards with between_ends().
  for (int k = 0; k < 3; ++k) out[k] = a[k] + t * (b[k] - a[k]);
}

// Tri_normal() is not of unit length, so its length is divided out here. The triangle must have a
// non-zero normal.
void unit_normal_of_tri(TRI* t, double* u) {
  const double* n = Tri_normal(t);
  double len = std::sqrt(dot3(n, n));
  for (int k = 0; k < 3; ++k) u[k] = n[k] / len;
}

// b holds the sub-areas, whose sum normalises them.
[[noreturn]] void no_minimal_side(TRI* t, const double* D, const double* b, double sum,
                                  const double (*s)[3]) {
  // Among three ordered numbers one is no greater than the other two, so this is reached only when
  // a squared distance is NaN. The values are printed before the run ends, because they show which
  // input was bad.
  screen("ERROR in shortest_distance3d(), impossible case no minimum distance to triangle side. \n");
  printf("d= %24.16e  %24.16e  %24.16e\n", D[0], D[1], D[2]);
  printf("a= %24.16e  %24.16e  %24.16e\n", b[0] / sum, b[1] / sum, b[2] / sum);
  double len[3] = {std::sqrt(dot3(s[0], s[0])), std::sqrt(dot3(s[1], s[1])), std::sqrt(dot3(s[2], s[2]))};
  print_general_vector("l=", len, 3, "\n");
  print_tri(t, (t->surf != NULL) ? t->surf->interface : current_interface());
  clean_up(ERROR);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Closest point of a triangle

void shortest_distance3d(CLOSEST_ON_TRI* cl) {
  // Takes the triangle and the query from the record and fills in the rest. The foot of the query
  // on the plane is tried first; if it is not strictly inside the triangle, the nearest point on
  // the three sides is taken. Callers set tri and query before the call.
  TRI* t = cl->tri;
  POINT** pts = Point_of_tri(t);
  const double* p[3] = {Coords(pts[0]), Coords(pts[1]), Coords(pts[2])};
  // Searches use one candidate record for many triangles, so pointers left from the previous one
  // are cleared. vertex_index and edge_index are not cleared: read them only when side is ONVERTEX
  // or ONEDGE respectively.
  cl->vertex = cl->edge_start = cl->edge_end = NULL;

  double n[3];
  copy3(Tri_normal(t), n);
  double s[3][3];
  for (int i = 0; i < 3; ++i) sub3(p[(i + 1) % 3], p[i], s[i]);
  double ll[3] = {dot3(s[0], s[0]), dot3(s[1], s[1]), dot3(s[2], s[2])};
  double n2 = dot3(n, n);
  // Both |n| and the mean squared side length are areas, so their ratio does not depend on the
  // size of the triangle. Comparing the squares below saves a square root.
  double small = EPSILON * (ll[0] + ll[1] + ll[2]) / 3.0;
  if (n2 <= small * small) {
    // Degenerate: no closest point; the record says so in every distance.
    cl->side = UNKNOWN_SIDE;
    // Infinite distances together with UNKNOWN_SIDE keep this record from displacing one with a
    // finite distance; it can still be the first record of a search, which found_tri() then
    // rejects.
    cl->dist = cl->dist2 = cl->plane_dist2 = INF;
    for (int k = 0; k < 3; ++k) cl->offset[k] = cl->bary[k] = 0.0;
    return;
  }

  // Signed sub-areas of the query's foot against the three sides; normalised to sum 1 they are its
  // barycentric coordinates (the common factor 1/|n|^2 cancels). Their sum is |n|^2 > 0, so the
  // signs need no division.
  double a[3][3];
  for (int k = 0; k < 3; ++k) sub3(cl->query, p[k], a[k]);
  double b[3], c[3];
  for (int k = 0; k < 3; ++k) {
    cross3(a[(k + 1) % 3], a[(k + 2) % 3], c);
    b[k] = dot3(c, n);
  }
  // h is the height above the plane times |n|, so the square is divided by |n|^2. With height 2
  // and |n| = 3, h is 6 and plane_dist2 is 36 / 9 = 4.
  double h = dot3(a[0], n);
  cl->plane_dist2 = h * h / n2;

  // The test is strict, so a foot exactly on a side or vertex goes on to the side search below and
  // is classed as ONEDGE or ONVERTEX, not as a face.
  if (b[0] > 0.0 && b[1] > 0.0 && b[2] > 0.0) {
    double inv_sum = 1.0 / (b[0] + b[1] + b[2]);
    for (int k = 0; k < 3; ++k) b[k] *= inv_sum;
    cl->side = (h > 0.0) ? POSITIVE_SIDE : (h < 0.0) ? NEGATIVE_SIDE : COPLANAR;
    cl->dist2 = cl->plane_dist2;
    for (int k = 0; k < 3; ++k) {
      // Because the weights add up to 1, the weighted sum of the vectors from the vertices to the
      // query is the vector from the closest point to the query.
      cl->offset[k] = b[0] * a[0][k] + b[1] * a[1][k] + b[2] * a[2][k];
      cl->bary[k] = b[k];
    }
    cl->dist = std::sqrt(cl->dist2);
    return;
  }

  // Parameter of the foot's projection on each side's line, from the side's first vertex in units of
  // the side; the query projects to the same point. Clamped to the side, which keeps a NaN.
  double tpar[3], d[3][3], D[3];
  // The parameter is clamped before the distance is taken, so D[i] is the squared distance to the
  // side itself and not to its line. On a side of length 2, a foot 3 along it gives 6 / 4 = 1.5,
  // which becomes 1, the far end.
  for (int i = 0; i < 3; ++i) {
    double ti = dot3(a[i], s[i]) / ll[i];
    tpar[i] = (ti < 0.0) ? 0.0 : (ti > 1.0) ? 1.0 : ti;
    for (int k = 0; k < 3; ++k) d[i][k] = a[i][k] - tpar[i] * s[i][k];
    D[i] = dot3(d[i], d[i]);
  }
  int i;
  // Ties go to the lower side number. At vertex 1 sides 0 and 1 tie: side 0 is taken with
  // parameter 1, which leads to j = 1, the same vertex that side 1 would give with parameter 0.
  if (D[0] <= D[1] && D[0] <= D[2])
    i = 0;
  else if (D[1] <= D[0] && D[1] <= D[2])
    i = 1;
  else if (D[2] <= D[0] && D[2] <= D[1])
    i = 2;
  else
    no_minimal_side(t, D, b, b[0] + b[1] + b[2], s);

  int j = (i + 1) % 3;
  cl->dist2 = D[i];
  copy3(d[i], cl->offset);
  cl->bary[0] = cl->bary[1] = cl->bary[2] = 0.0;
  // A parameter at either limit means that the nearest point is an end of the side. The pointer
  // and the local index are both stored, since two triangles can hold the same vertex under
  // different indices.
  if (tpar[i] <= 0.0 || tpar[i] >= 1.0) {
    int v = (tpar[i] <= 0.0) ? i : j;
    cl->side = ONVERTEX;
    cl->vertex = pts[v];
    cl->vertex_index = v;
    cl->bary[v] = 1.0;
  } else {
    cl->side = ONEDGE;
    cl->edge_index = i;
    cl->edge_start = pts[i];
    cl->edge_end = pts[j];
    cl->bary[i] = 1.0 - tpar[i];
    cl->bary[j] = tpar[i];
  }
  cl->dist = std::sqrt(cl->dist2);
}

namespace {

// COPLANAR is left out on purpose of the comparison below: a query lying in the triangle has no
// side, and new_tri_is_closer() treats it separately.
bool is_face(int side) {
  return side == POSITIVE_SIDE || side == NEGATIVE_SIDE;
}

// The record's triangle normal and the query's signed height above its plane times |n|.
double plane_height(const CLOSEST_ON_TRI* r, double* n) {
  // The closest point lies in the triangle's plane even when it is on a side or vertex, so the
  // normal component of the offset is the height for those cases too. The normal is handed back
  // through n for further plane tests.
  copy3(Tri_normal(r->tri), n);
  return dot3(n, r->offset);
}

// n . (x - y) scaled by h: positive when x lies on the query's side of the plane through y.
double side_of_plane(double h, const double* n, const double* x, const double* y) {
  // Multiplying by h removes the orientation of the normal: flipping n changes the sign of both h
  // and the dot product, and the result stays the same.
  double v[3];
  sub3(x, y, v);
  return h * dot3(n, v);
}

// Both records are closest at the same side of the mesh: prefer the triangle that has the other's
// far vertex behind its plane, as seen from the query.
int shared_side_rule(const CLOSEST_ON_TRI* cand, const CLOSEST_ON_TRI* best) {
  // Both records must be ONEDGE, since edge_index and edge_start are read from each. The two
  // distances are equal here up to rounding, so comparing them could not tell which triangle's
  // normal gives the right component.
  double nc[3], nb[3];
  double hc = plane_height(cand, nc), hb = plane_height(best, nb);
  // Side k joins vertices k and k + 1, so the vertex opposite is k + 2 modulo 3. For side 1,
  // between vertices 1 and 2, that is vertex 0.
  const double* oc = Coords(Point_of_tri(cand->tri)[(cand->edge_index + 2) % 3]);
  const double* ob = Coords(Point_of_tri(best->tri)[(best->edge_index + 2) % 3]);
  double s_cand = side_of_plane(hc, nc, ob, Coords(best->edge_start));
  double s_best = side_of_plane(hb, nb, oc, Coords(cand->edge_start));
  // If the best triangle's far vertex is in front of the candidate's plane while the candidate's
  // is not in front of the best one's, the best record stays; the next line is the mirror case.
  if (s_cand > 0.0 && s_best <= 0.0) return NO;
  if (s_cand <= 0.0 && s_best > 0.0) return YES;
  // When the planes do not decide, the triangle whose plane is farther from the query wins, as the
  // query's side of it is the clearer. On an exact tie the candidate replaces the best record.
  return (cand->plane_dist2 >= best->plane_dist2) ? YES : NO;
}

// True when neither value is clearly positive and they do not merely both hover above zero: both
// clearly negative, or one within the tolerance of zero and the other at most zero. The pair
// (1e-16, -3) passes by the second clause, (-3, 1e-16) by the third.
bool behind(double x, double y) {
  const double tol = SHARED_VERTEX_TOL;
  return (x <= -tol && y <= -tol) || (std::fabs(x) <= tol && y <= 0.0) || (x <= 0.0 && std::fabs(y) <= tol);
}

// One value is clearly positive and the other clearly negative, so the triangle they were measured
// on passes through the other one's plane.
bool straddles(double x, double y) {
  const double tol = SHARED_VERTEX_TOL;
  return (x >= tol && y <= -tol) || (x <= -tol && y >= tol);
}

// Both records are closest at the same vertex v: where each triangle lies against the other's plane.
int shared_vertex_rule(const CLOSEST_ON_TRI* cand, const CLOSEST_ON_TRI* best) {
  // Both records must be ONVERTEX on the same POINT. The vertex may have a different index in each
  // triangle, so the neighbours are found from each record's own vertex_index.
  double nc[3], nb[3];
  double hc = plane_height(cand, nc), hb = plane_height(best, nb);
  POINT** bp = Point_of_tri(best->tri);
  POINT** cp = Point_of_tri(cand->tri);
  const double* v = Coords(bp[best->vertex_index]);
  // The sigma values place the best triangle's two other vertices against the candidate's plane,
  // the tau values the candidate's two against the best one's plane. Positive means on the query's
  // side.
  double sigma1 = side_of_plane(hc, nc, Coords(bp[(best->vertex_index + 1) % 3]), v);
  double sigma2 = side_of_plane(hc, nc, Coords(bp[(best->vertex_index + 2) % 3]), v);
  double tau1 = side_of_plane(hb, nb, Coords(cp[(cand->vertex_index + 2) % 3]), v);
  double tau2 = side_of_plane(hb, nb, Coords(cp[(cand->vertex_index + 1) % 3]), v);
  // The candidate has the best triangle behind it and so faces the query more directly. If the
  // same holds the other way round, the greater plane distance decides and a tie keeps the best
  // record.
  if (behind(sigma1, sigma2)) {
    if (!behind(tau1, tau2)) return YES;
    return (cand->plane_dist2 > best->plane_dist2) ? YES : NO;
  }
  // The best record stays when it has the candidate behind it, or when the candidate cuts through
  // its plane. This is tested before the mirror case, so if each cuts the other's plane the best
  // record also stays.
  if (behind(tau1, tau2) || straddles(tau1, tau2)) return NO;
  if (straddles(sigma1, sigma2)) return YES;
  // For the arrangements left over the smaller plane distance wins, the reverse of the choice made
  // above when both lie behind each other.
  return (cand->plane_dist2 < best->plane_dist2) ? YES : NO;
}

// Both directions are compared because two triangles that meet along a side usually run through it
// in opposite directions. The ends are compared as pointers, so separate points with equal
// coordinates do not match.
bool same_mesh_side(const CLOSEST_ON_TRI* a, const CLOSEST_ON_TRI* b) {
  return (a->edge_start == b->edge_start && a->edge_end == b->edge_end) ||
         (a->edge_start == b->edge_end && a->edge_end == b->edge_start);
}

// Compares the POINT pointers, not coordinates. Both records must be ONVERTEX, as vertex_index is
// not set for other sides.
bool same_vertex_point(const CLOSEST_ON_TRI* a, const CLOSEST_ON_TRI* b) {
  return Point_of_tri(a->tri)[a->vertex_index] == Point_of_tri(b->tri)[b->vertex_index];
}

}  // namespace

// YES means that the candidate should replace the best record. Distance decides first; where two
// triangles share the nearest side or vertex, the rules above choose the one whose plane gives a
// reliable side for comp_at_closest().
int new_tri_is_closer(const CLOSEST_ON_TRI* cand, const CLOSEST_ON_TRI* best) {
  if (best->tri == NULL && cand->tri != NULL) return YES;
  if (best->tri != NULL && cand->tri == NULL) return NO;
  double bd = best->dist2, cd = cand->dist2;
  switch (best->side) {
    case POSITIVE_SIDE:
    case NEGATIVE_SIDE:
      return (bd > cd) ? YES : NO;
    // The query lies inside the best triangle at distance zero, so nothing can be nearer.
    case COPLANAR:
      return NO;
    case ONEDGE:
      // A face wins a tie against a side, since the sign of its height is clear. In the opposite
      // case above, a best face is given up only for a strictly smaller distance.
      if (is_face(cand->side)) return (bd >= cd) ? YES : NO;
      if (cand->side == ONEDGE) return same_mesh_side(cand, best) ? shared_side_rule(cand, best) : (bd > cd);
      if (cand->side == ONVERTEX) return (bd > cd) ? YES : NO;
      // What remains is COPLANAR, which wins at distance zero, or a degenerate triangle, which
      // must not displace a usable record.
      return (cand->side == COPLANAR) ? YES : NO;
    case ONVERTEX:
      if (is_face(cand->side) || cand->side == ONEDGE) return (bd >= cd) ? YES : NO;
      if (cand->side == ONVERTEX)
        return same_vertex_point(cand, best) ? shared_vertex_rule(cand, best) : (bd > cd);
      return (cand->side == COPLANAR) ? YES : NO;
    default:
      // The best record is degenerate with an infinite distance, so a candidate of any finite
      // distance takes its place.
      return (bd >= cd) ? YES : NO;
  }
}

// ---------------------------------------------------------------------------------------------
// Crossings of grid edges, segments and points with a triangle

namespace {

void print_edge_crossing(const double* start, const double* end, const double* crx) {
  print_general_vector("start ", start, 3, "\n");
  print_general_vector("end   ", end, 3, "\n");
  print_general_vector("crds_c", crx, 3, "\n");
}

// Each coordinate of x lies between those of q and r, ends included.
bool between_ends(const double* x, const double* q, const double* r) {
  for (int k = 0; k < 3; ++k)
    if (x[k] < std::fmin(q[k], r[k]) || x[k] > std::fmax(q[k], r[k])) return false;
  return true;
}

}  // namespace

// Tests the edge from start along axis dir with length h[dir]. On YES, crx is the start with its
// dir coordinate moved to the crossing, and iv or ie names the vertex or side that was hit; both
// stay -1 for an interior hit. On NO, crx may already have been changed.
int tri_edge_crossing(TRI* tri, const double* start, double* crx, int dir, int* iv, int* ie,
                      const double* h) {
  const int a = (dir + 1) % 3, b = (dir + 2) % 3;
  *iv = *ie = -1;
  double end[3];
  copy3(start, crx);
  copy3(start, end);
  // The edge is half-open: it holds its start but not its end. With unit spacing a crossing at 3.0
  // belongs to the edge that starts at 3.0 and not to the one from 2.0, so edges laid end to end
  // count it once.
  end[dir] = start[dir] + h[dir];
  POINT** pts = Point_of_tri(tri);
  const double* v[3] = {Coords(pts[0]), Coords(pts[1]), Coords(pts[2])};

  // The running bound comes first, so that a NaN coordinate is passed over as fmin and fmax would,
  // without their library calls on this hot path.
  double lo[3] = {1e18, 1e18, 1e18}, hi[3] = {-1e18, -1e18, -1e18};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v[i][k]);
      hi[k] = std::max(hi[k], v[i][k]);
    }
  // The bounding box is compared only across the edge, in directions a and b. The extent along dir
  // is left to the range tests that follow each kind of hit.
  if (lo[a] > start[a] + crx_tol || lo[b] > start[b] + crx_tol || start[a] - crx_tol > hi[a] ||
      start[b] - crx_tol > hi[b])
    return NO;

  const bool dbg = debugging("tst_crx");
  if (dbg) print_general_vector("n", Tri_normal(tri), 3, "\n");
  double u[3];
  unit_normal_of_tri(tri, u);
  // An edge parallel to the plane has no single crossing point. Leaving here also protects the
  // division by u[dir] further down.
  if (u[dir] == 0.0) return NO;

  // Vertices are tried before sides, and sides before the interior, so that a crossing near a
  // corner is reported once as that corner instead of as one of the sides or triangles that meet
  // there.
  for (int i = 0; i < 3; ++i) {
    double da = v[i][a] - start[a], db = v[i][b] - start[b];
    double dv = da * da + db * db;
    // dv is a squared distance across the edge, so crx_tolv is a squared tolerance as well. Only
    // the dir coordinate is taken from the vertex; the other two stay on the grid edge.
    if (dv < crx_tolv && start[dir] <= v[i][dir] && v[i][dir] < end[dir]) {
      crx[dir] = v[i][dir];
      *iv = i;
      if (dbg) {
        printf("iv = %d\n", i);
        print_general_vector("pt", v[i], 3, "\n");
        print_edge_crossing(start, end, crx);
        printf(" d= %24.16e  crx_tolv = %24.16e \n", dv, crx_tolv);
      }
      return YES;
    }
  }

  for (int i = 0; i < 3; ++i) {
    const double *q = v[i], *r = v[(i + 1) % 3];
    double qa = q[a] - r[a], qb = q[b] - r[b];
    double L2 = qa * qa + qb * qb;
    double P[3];
    // L2 is the squared length of the side as seen along the edge. When it is tiny the side looks
    // like a point, and dividing by it below would give a meaningless parameter.
    if (L2 < crx_toll) {
      copy3(q, P);  // the side runs along the edge
    } else {
      // t locates the point of the side's line nearest to the edge's line, seen along dir. With q
      // at 0, r at 2 and the start at 0.5 in direction a, and all three level in b, qa is -2 and t
      // is (-0.5)(-2) / 4 = 0.25.
      double t = ((q[a] - start[a]) * qa + (q[b] - start[b]) * qb) / L2;
      lerp3(q, r, t, P);
    }
    crx[dir] = P[dir];
    // crx has just taken the dir coordinate of P, so this distance measures only the gap across
    // the edge, and crx_toll is a squared tolerance.
    if (dist2_3(crx, P) > crx_toll) continue;
    if (dbg) {
      print_general_vector("p1", q, 3, "\n");
      print_general_vector("p2", r, 3, "\n");
      print_edge_crossing(start, end, crx);
      printf(" d= %24.16e  crx_toll = %24.16e \n", dist2_3(crx, P), crx_toll);
    }
    // This side decides: the edge meets the triangle here or not at all.
    if (start[dir] <= crx[dir] && crx[dir] < end[dir] && between_ends(P, q, r)) {
      *ie = i;
      return YES;
    }
    return NO;
  }

  double D = u[0] * v[0][0];
  D += u[1] * v[0][1];
  D += u[2] * v[0][2];
  // Solves the plane equation for the dir coordinate. For u = (0.6, 0, 0.8), a vertex at (1, 1, 1)
  // and a start at (0.5, 0.5, 0) with dir = 2, D is 1.4 and the crossing is (1.4 - 0.3) / 0.8 =
  // 1.375.
  crx[dir] = (D - (u[b] * start[b] + u[a] * start[a])) / u[dir];
  if (dbg) {
    print_general_vector("start", start, 3, "\n");
    print_general_vector("end", end, 3, "\n");
    print_general_vector("crx", crx, 3, "\n");
    print_general_vector("norm", u, 3, "\n");
    printf("D= %24.16e \n", D);
  }
  // The tolerance is zero because hits near vertices and sides were already dealt with above.
  return (start[dir] <= crx[dir] && crx[dir] < end[dir] && within_tri(crx, v[0], v[1], v[2], u, 0.0)) ? YES
                                                                                                      : NO;
}

// The point must lie in the plane already, since its distance from the plane is not checked. The
// normal must be of unit length and agree with the order p0, p1, p2, or the signs below turn
// round.
int within_tri(const double* pt, const double* p0, const double* p1, const double* p2, const double* normal,
               double tol) {
  const double* p[3] = {p0, p1, p2};
  double w[3][3], r[3];
  for (int k = 0; k < 3; ++k) {
    sub3(pt, p[k], w[k]);
    r[k] = std::sqrt(dot3(w[k], w[k]));
  }
  // At a vertex the direction to the point is undefined and the division below would be by zero,
  // so the point counts as inside at once.
  if (r[0] == 0.0 || r[1] == 0.0 || r[2] == 0.0) return YES;
  double D[3];
  for (int k = 0; k < 3; ++k) {
    double s[3], c[3];
    sub3(p[(k + 1) % 3], p[k], s);
    cross3(w[k], s, c);
    // For a point in the plane this is the signed sine of the angle between the side and the
    // direction to the point, so tol has no unit of length. For (0,0), (1,0), (0,1) and the point
    // (0.25, 0.25), side 0 gives -0.25 / 0.354, about -0.71, which is inside.
    D[k] = dot3(c, normal) / (r[k] * std::sqrt(dot3(s, s)));
  }
  if (debugging("line_tri")) printf("#D %24.16e  %24.16e  %24.16e\n", D[0], D[1], D[2]);
  return (D[0] <= tol && D[1] <= tol && D[2] <= tol) ? YES : NO;
}

// Finds the point of the segment q1 to q2 nearest to pt. iend is 0 or 1 when the foot lies beyond
// the first or second end, 2 for a segment shorter than tol, and -1 when the foot is on the
// segment, its ends included. The return value is YES in every case.
int line_point_projection(double* nearest, int* iend, const double* pt, const double* q1, const double* q2,
                          double tol) {
  *iend = -1;
  double e[3];
  sub3(q1, q2, e);
  double len = std::sqrt(dot3(e, e));
  if (len < tol) {
    // A segment this short has no usable direction, so its midpoint stands for all of it.
    for (int k = 0; k < 3; ++k) nearest[k] = 0.5 * (q1[k] + q2[k]);
    *iend = 2;
    return YES;
  }
  for (int k = 0; k < 3; ++k) e[k] /= len;
  double w1[3], w2[3];
  sub3(q1, pt, w1);
  sub3(q2, pt, w2);
  double d1 = dot3(e, w1), d2 = dot3(e, w2);
  // d1 and d2 are the positions of the two ends along the segment as seen from pt. Equal signs
  // mean that both ends lie on one side of the foot, so the nearer end is the answer.
  if (d1 * d2 > 0.0) {
    bool second = std::fabs(d2) <= std::fabs(d1);
    copy3(second ? q2 : q1, nearest);
    *iend = second ? 1 : 0;
    return YES;
  }
  double a1 = std::fabs(d1), a2 = std::fabs(d2);
  // Each end is weighted by the distance of the other one from the foot. With q1 at 3, q2 at 0 and
  // pt at 1, a1 is 2 and a2 is 1, giving (1 * 3 + 2 * 0) / 3 = 1.
  for (int k = 0; k < 3; ++k) nearest[k] = (a2 * q1[k] + a1 * q2[k]) / (a1 + a2);
  return YES;
}

// Tests a point that already lies in the triangle's plane, first against the vertices, then the
// sides, then the interior. A hit near a vertex or side moves crx onto it; an interior hit returns
// the point itself, with iv and ie both -1.
int point_tri_crossing(double* crx, int* iv, int* ie, const double* pt, TRI* tri, const double* unit_normal,
                       double tol) {
  double x[3];
  copy3(pt, x);  // crx may be the caller's point
  *iv = *ie = -1;
  POINT** pts = Point_of_tri(tri);
  const double* v[3] = {Coords(pts[0]), Coords(pts[1]), Coords(pts[2])};
  for (int k = 0; k < 3; ++k)
    if (std::sqrt(dist2_3(v[k], x)) < tol) {
      copy3(v[k], crx);
      *iv = k;
      return YES;
    }
  for (int k = 0; k < 3; ++k) {
    int iend;
    // This writes to crx even when the side is not hit, so after a NO the contents of crx are left
    // over from the last side and must not be used.
    line_point_projection(crx, &iend, x, v[k], v[(k + 1) % 3], tol);
    // Only a foot on the side itself counts. Points near an end were caught by the vertex loop,
    // and iend 2 marks a side too short to have a foot.
    if (iend == -1 && std::sqrt(dist2_3(crx, x)) < tol) {
      *ie = k;
      return YES;
    }
  }
  if (within_tri(x, v[0], v[1], v[2], unit_normal, 0.0)) {
    copy3(x, crx);
    return YES;
  }
  return NO;
}

// Tests the segment from a to b. An end within tol of the plane is dropped onto it and tried
// first, so a segment that stops just short of the triangle still meets it; only then is the
// crossing between the ends computed.
int line_tri_crossing(double* crx, TRI* tri, const double* a, const double* b, double tol) {
  double u[3], w[3];
  unit_normal_of_tri(tri, u);
  const double* v0 = Coords(Point_of_tri(tri)[0]);
  sub3(a, v0, w);
  double ha = dot3(u, w);
  sub3(b, v0, w);
  double hb = dot3(u, w);
  int iv, ie;
  double x[3];
  if (std::fabs(ha) < tol) {
    // Removes the height along the unit normal, which puts the point in the plane as
    // point_tri_crossing() needs.
    for (int k = 0; k < 3; ++k) x[k] = a[k] - ha * u[k];
    if (point_tri_crossing(crx, &iv, &ie, x, tri, u, tol)) return YES;
  }
  if (std::fabs(hb) < tol) {
    for (int k = 0; k < 3; ++k) x[k] = b[k] - hb * u[k];
    if (point_tri_crossing(crx, &iv, &ie, x, tri, u, tol)) return YES;
  }
  // Both ends lie strictly on one side, so nothing between them can reach the plane. A zero height
  // passes on to the interpolation.
  if (ha * hb > 0.0) return NO;
  double aa = std::fabs(ha), ab = std::fabs(hb);
  if (aa + ab == 0.0) return NO;  // the segment lies in the plane and met no vertex or side
  // Weights each end by the other one's height. For heights 1 and -3 this gives (3a + b) / 4, a
  // quarter of the way from a.
  for (int k = 0; k < 3; ++k) x[k] = (ab * a[k] + aa * b[k]) / (aa + ab);
  if (point_tri_crossing(crx, &iv, &ie, x, tri, u, tol)) return YES;
  if (debugging("line_tri")) {
    printf("#line_tri_crx\n");
    print_general_vector("crx=", crx, 3, "\n");
    printf("%24.16e  %24.16e\n", aa, ab);
  }
  return NO;
}

// ---------------------------------------------------------------------------------------------
// Triangle lists by grid block

double sort_tol = 0.0;

namespace {

double ctol = 0.0;  // face tolerance of grid-built triangles, from the last build

// The visited mark lives in the first entry of the triangle's block indices. A component search
// therefore overwrites what assign_tri_icoords() stored there, and the marks belong to one search
// at a time.
#define Tri_visited(t) (Tri_icoords(t)[0])

double hmin_of(const RECT_GRID* gr) {
  return std::min(gr->h[0], std::min(gr->h[1], gr->h[2]));
}

bool tri_is_finite(TRI* t) {
  for (int k = 0; k < 3; ++k) {
    const double* p = Coords(Point_of_tri(t)[k]);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
  }
  return true;
}

// The block index box of a free triangle: the cells of its vertices moved by -tol and +tol, clamped
// to the grid and its buffers. Returns false (an empty box) for an outside or non-finite triangle.
bool tri_block_box(INTERFACE* intfc, TRI* t, const RECT_GRID* gr, int* lo, int* hi) {
  // A triangle with a NaN or infinite coordinate has no meaningful block, so it is refused before
  // its coordinates are turned into indices.
  if (!tri_is_finite(t) || is_tri_outside(intfc, t, (RECT_GRID*)gr)) return false;
  double tol = 1.0e-6 * hmin_of(gr);
  for (int i = 0; i < 3; ++i) {
    lo[i] = INT_MAX;
    hi[i] = INT_MIN;
  }
  for (int k = 0; k < 3; ++k) {
    const double* p = Coords(Point_of_tri(t)[k]);
    double a[3], b[3];
    int ia[3], ib[3];
    // Moving each vertex both ways puts one that lies on a block face into the blocks on both
    // sides. With blocks of width 1 from 0, a vertex at 2.0 is taken as 1.999999 and 2.000001 and
    // so reaches blocks 1 and 2.
    for (int i = 0; i < 3; ++i) {
      a[i] = p[i] - tol;
      b[i] = p[i] + tol;
    }
    (void)rect_in_which(a, ia, gr);
    (void)rect_in_which(b, ib, gr);
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], ia[i]);
      hi[i] = std::max(hi[i], ib[i]);
    }
  }
  // A triangle may stick out of the grid, so its indices are limited to the grid and buffers. With
  // 10 blocks and buffers of 2 the range is -2 to 11.
  for (int i = 0; i < 3; ++i) {
    int first = -gr->lbuf[i], last = gr->gmax[i] + gr->ubuf[i] - 1;
    lo[i] = std::min(std::max(lo[i], first), last);
    hi[i] = std::min(std::max(hi[i], first), last);
  }
  return true;
}

// The difference is widened before it is taken, so that distant indices cannot overflow an int. A
// box from (0, 0, 0) to (1, 0, 2) holds 2 * 1 * 3 = 6 blocks.
uint64_t box_blocks(const int* lo, const int* hi) {
  uint64_t n = 1;
  for (int i = 0; i < 3; ++i) n *= (uint64_t)((int64_t)hi[i] - lo[i] + 1);
  return n;
}

// Working storage of one list build. A first pass over the triangles adds up size and a second one
// appends to v. The -1 that ends a list cannot be mistaken for an index, because only blocks
// inside the grid are written and their indices start at 0.
struct TRI_BLOCKS {
  INTERFACE_TABLE* T;
  std::vector<int> v;  // block triples of each triangle, each list ended by -1
  uint64_t size = 0;   // counted capacity in ints
  uint64_t top = 0;    // ints reserved so far
  uint64_t total = 0;  // triples written
};

bool in_grid(const RECT_GRID* gr, int ix, int iy, int iz) {
  return ix >= 0 && iy >= 0 && iz >= 0 && ix < gr->gmax[0] && iy < gr->gmax[1] && iz < gr->gmax[2];
}

// Records one triangle in one block: the triple for the later fill, the block's count and its
// front mark. The block must lie in the grid, as the indices go straight into the arrays.
void write_block(TRI_BLOCKS* tb, int ix, int iy, int iz) {
  tb->v.push_back(ix);
  tb->v.push_back(iy);
  tb->v.push_back(iz);
  ++tb->total;
  ++tb->T->num_of_tris[iz][iy][ix];
  tb->T->compon3d[iz][iy][ix] = BLOCK_ON_FRONT;
}

void blocks_on_tri(INTERFACE* intfc, TRI* t, TRI_BLOCKS* tb) {
  const RECT_GRID* gr = &tb->T->rect_grid;
  int lo[3], hi[3];
  // Nothing is written for an empty box. make_tri_lists() still appends the end mark, so the
  // triangle keeps its place in v.
  if (!tri_block_box(intfc, t, gr, lo, hi)) return;
  int ext[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
  if (ext[0] > 10) {
    print_tri_coords(t);
    print_int_vector("i_diff = ", ext, 3, "\n");
  }
  // Reserves room for the full box, buffer blocks included, which is what tri_block_need() counted
  // for the same triangle. Exceeding size means that the two passes disagreed about a box.
  tb->top += 3 * box_blocks(lo, hi) + 1;
  if (tb->top > tb->size) {
    print_tri(t, intfc);
    printf("ERROR blocks_on_tri, too many blocks, %llu  %llu\n", (unsigned long long)tb->top,
           (unsigned long long)tb->size);
    clean_up(ERROR);
  }
  // Buffer blocks have no lists, so the box is cut down to the grid here.
  for (int ix = std::max(lo[0], 0); ix <= std::min(hi[0], gr->gmax[0] - 1); ++ix)
    for (int iy = std::max(lo[1], 0); iy <= std::min(hi[1], gr->gmax[1] - 1); ++iy)
      for (int iz = std::max(lo[2], 0); iz <= std::min(hi[2], gr->gmax[2] - 1); ++iz)
        write_block(tb, ix, iy, iz);
}

// Whether every vertex of t lies in block ic, within ctol.
bool tri_within_block(TRI* t, const int* ic, const RECT_GRID* gr) {
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      const double x = Coords(Point_of_tri(t)[k])[i], lo = gr->L[i] + ic[i] * gr->h[i];
      if (x < lo - ctol || x > lo + gr->h[i] + ctol) return false;
    }
  return true;
}

// A triangle made on the grid lies in one block, so the block of its centroid is enough, together
// with the neighbour across a face in which the triangle lies flat. This avoids listing it in
// every block that it merely touches.
void blocks_on_grid_based_tri(INTERFACE* intfc, TRI* t, TRI_BLOCKS* tb) {
  const RECT_GRID* gr = &tb->T->rect_grid;
  double c[3];
  int ic[3];
  if (!tri_is_finite(t)) return;
  centroid_of_tri(c, t);
  if (!rect_in_which(c, ic, gr) || is_tri_outside(intfc, t, (RECT_GRID*)gr)) return;
  if (!in_grid(gr, ic[0], ic[1], ic[2])) return;
  // A tri built on another grid than the topological one (a level surface sampled on a finer grid,
  // or on the grid whose cell centres made it) reaches beyond its centroid's block: it is listed in
  // every block it reaches, or those blocks' edges would miss it.
  if (!tri_within_block(t, ic, gr)) {
    blocks_on_tri(intfc, t, tb);
    return;
  }
  write_block(tb, ic[0], ic[1], ic[2]);
  POINT** p = Point_of_tri(t);
  for (int i = 0; i < 3; ++i) {
    double v = Coords(p[0])[i];
    // The equality is exact: a triangle counts as flat in a direction only if its three vertices
    // hold the very same number there.
    if (v != Coords(p[1])[i] || v != Coords(p[2])[i]) continue;
    // A flat triangle on the lower face also belongs to the block before, one on the upper face to
    // the block after. In block 2 of unit blocks from 0, a triangle at 2.0 is listed in block 1
    // too, and one at 3.0 in block 3 too.
    if (std::fabs(v - (gr->L[i] + ic[i] * gr->h[i])) < ctol)
      --ic[i];
    else if (std::fabs(v - (gr->L[i] + (ic[i] + 1) * gr->h[i])) < ctol)
      ++ic[i];
    else
      continue;
    // On the outer face of the grid there is no neighbour, and nothing more is written.
    if (in_grid(gr, ic[0], ic[1], ic[2])) write_block(tb, ic[0], ic[1], ic[2]);
  }
}

// Ints the triangle may need in the block buffer: its clamped box's triples (at least the four a
// grid-built triangle can write) and the terminator; 2 for a triangle that is listed nowhere.
uint64_t tri_block_need(INTERFACE* intfc, TRI* t, const RECT_GRID* gr) {
  int lo[3], hi[3];
  // The value 2 also serves as a signal: other triangles need at least 3 * 4 + 1 = 13, so
  // make_tri_lists() can tell from it that a triangle lies in no block.
  if (!tri_block_box(intfc, t, gr, lo, hi)) return 2;
  return 3 * std::max<uint64_t>(box_blocks(lo, hi), 4) + 1;
}

// Clears each pointer after freeing it, because other code takes a NULL compon3d or num_of_tris to
// mean that there are no lists.
void free_tri_lists(INTERFACE_TABLE* T) {
  struct {
    void** array;
    const char* name;
  } arrays[] = {{(void**)&T->num_of_tris, "T->num_of_tris"},
                {(void**)&T->tristore, "T->tristore"},
                {(void**)&T->surfacestore, "T->surfacestore"},
                {(void**)&T->compon3d, "T->compon3d"},
                {(void**)&T->tris, "T->tris"},
                {(void**)&T->surfaces, "T->surfaces"}};
  for (auto& a : arrays) {
    f_ree(*a.array, a.name);
    *a.array = NULL;
  }
}

// Visits surfaces in the order of the interface and triangles in the order of each surface. The
// list build depends on this order being the same in each of its passes, since v does not say
// which triangle an entry belongs to.
template <typename F>
void for_each_tri(INTERFACE* intfc, F f) {
  if (intfc->surfaces == NULL) return;
  for (SURFACE** s = intfc->surfaces; *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) f(*s, t);
}

// Cuts two long arrays into one stretch per block, using the counts from the writing pass. total
// must be the sum of those counts.
void set_tri_and_surface_list_pointers(INTERFACE_TABLE* T, uint64_t total) {
  debug_print("comp3d", "Entered %s()\n", "set_tri_and_surface_list_pointers");
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1], nz = T->rect_grid.gmax[2];
  tri_array(&T->tris, nz, ny, nx, sizeof(TRI**));
  tri_array(&T->surfaces, nz, ny, nx, sizeof(SURFACE**));
  uni_array(&T->tristore, total, sizeof(TRI*));
  uni_array(&T->surfacestore, total, sizeof(SURFACE*));
  uint64_t at = 0;
  for (int iz = 0; iz < nz; ++iz)
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        // A block starts where the ones before it end. Counts of 2, 0 and 3 give starts of 0, 2
        // and 2 and a total of 5.
        T->tris[iz][iy][ix] = T->tristore + at;
        T->surfaces[iz][iy][ix] = T->surfacestore + at;
        at += T->num_of_tris[iz][iy][ix];
        // The count has served to size the stretch and now restarts from zero as the fill
        // position; fill_tri_and_surface_lists() brings it back to its old value.
        T->num_of_tris[iz][iy][ix] = 0;
      }
  debug_print("comp3d", "Left %s()\n", "set_tri_and_surface_list_pointers");
}

// Walks the triangles again in the order in which v was written and puts each into its blocks. The
// surfaces must not change between the two walks.
void fill_tri_and_surface_lists(INTERFACE* intfc, const std::vector<int>& v) {
  debug_print("comp3d", "Entered %s()\n", "fill_tri_and_surface_lists");
  INTERFACE_TABLE* T = intfc->table;
  size_t at = 0;
  for_each_tri(intfc, [&](SURFACE* s, TRI* t) {
    while (v[at] != -1) {
      int ix = v[at], iy = v[at + 1], iz = v[at + 2];
      // The old count is the next free slot of the block, and raising it restores the number of
      // triangles step by step.
      int m = T->num_of_tris[iz][iy][ix]++;
      T->tris[iz][iy][ix][m] = t;
      T->surfaces[iz][iy][ix][m] = s;
      at += 3;
    }
    // Steps over the end mark. A triangle that lies in no block has just this mark, so the walk
    // stays in step with v.
    ++at;
  });
  debug_print("comp3d", "Left %s()\n", "fill_tri_and_surface_lists");
}

void print_tri_numbers(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1], nz = T->rect_grid.gmax[2];
  show_COMP_3d(stdout, intfc);
  printf("\n\nTri Numbers for INTERFACE %llu:\n", interface_number(intfc));
  for (int iz = 0; iz < nz; ++iz) {
    printf("\tPlane iz = %d\n\n", iz);
    for (int iy = ny - 1; iy >= 0; --iy) {
      for (int ix = 0; ix < nx; ++ix) printf("%3d ", T->num_of_tris[iz][iy][ix]);
      printf("\n");
    }
    printf("\n\n");
  }
  printf("\n\n");
  points_of_interface(intfc);
  print_interface(intfc);
}

}  // namespace

// On a reconstructed interface the centroid decides. Otherwise a triangle is outside only if its
// three vertices lie beyond the same face, so one that passes a corner of the domain, with
// vertices beyond different faces, still counts as inside.
int is_tri_outside(INTERFACE* intfc, TRI* tri, RECT_GRID* gr) {
  if (interface_reconstructed(intfc) == YES) {
    double c[3];
    centroid_of_tri(c, tri);
    for (int i = 0; i < 3; ++i)
      if (c[i] < gr->VL[i] || c[i] > gr->VU[i]) return YES;
    return NO;
  }
  POINT** p = Point_of_tri(tri);
  for (int i = 0; i < 3; ++i) {
    // A margin of a millionth of the spacing keeps triangles that lie on the boundary but were
    // rounded slightly outwards.
    double lo = gr->VL[i] - 1.0e-6 * gr->h[i], hi = gr->VU[i] + 1.0e-6 * gr->h[i];
    if (Coords(p[0])[i] < lo && Coords(p[1])[i] < lo && Coords(p[2])[i] < lo) return YES;
    if (Coords(p[0])[i] > hi && Coords(p[1])[i] > hi && Coords(p[2])[i] > hi) return YES;
  }
  return NO;
}

// One triangle that is not outside settles the answer as NO. A surface without triangles counts as
// outside.
int is_outside_surface(INTERFACE* intfc, SURFACE* s, RECT_GRID* gr) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if (!is_tri_outside(intfc, t, gr)) return NO;
  return YES;
}

// Must run before sort_tris_on_blocks(), whose comparison reads this tolerance.
void set_sort_tol(RECT_GRID* gr) {
  sort_tol = 1.0e-7 * hmin_of(gr);
}

// Orders triangles by the x, then y, then z of their centroids. A difference below sort_tol counts
// as equal: at a tolerance of 1e-7, centroids 3e-8 apart in x are ordered by y.
int compare_tris(TRI** a, TRI** b) {
  double ca[3], cb[3];
  centroid_of_tri(ca, *a);
  centroid_of_tri(cb, *b);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(ca[i] - cb[i]) >= sort_tol) return (ca[i] < cb[i]) ? -1 : 1;
  return 0;
}

// Orders each block's triangles by position, so that the order of a search depends on where they
// lie and not on the order of the surface lists. That matters where new_tri_is_closer() meets
// equal distances.
void sort_tris_on_blocks(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1], nz = T->rect_grid.gmax[2];
  for (int iz = 0; iz < nz; ++iz)
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        int n = T->num_of_tris[iz][iy][ix];
        if (n == 0) continue;
        TRI** t = T->tris[iz][iy][ix];
        std::stable_sort(t, t + n, [](TRI* a, TRI* b) { return compare_tris(&a, &b) < 0; });
        // The sort moves only the triangles, so the parallel surface list is rewritten from them
        // to keep entry k of both lists together.
        for (int k = 0; k < n; ++k) T->surfaces[iz][iy][ix][k] = t[k]->surf;
      }
}

void assign_tri_icoords(RECT_GRID* gr, TRI* tri) {
  double c[3];
  centroid_of_tri(c, tri);
  for (int i = 0; i < 3; ++i) {
    // Rounding down keeps positions below the grid apart from the first cell: -0.5 gives -1, not
    // 0. The limits on the next line are needed because converting a NaN or an out-of-range double
    // to int is undefined.
    double cell = std::floor((c[i] - gr->L[i]) / gr->h[i]);
    Tri_icoords(tri)[i] = (cell < INT_MIN || cell != cell) ? INT_MIN : (cell > INT_MAX) ? INT_MAX : (int)cell;
  }
}

// Rebuilds the block lists from scratch: free, set grid and tolerances, measure the need, write
// block triples, lay out the stretches, fill, sort, and last give components to the blocks off the
// front. Each step reads what the earlier ones left. It returns NO when the interface has no
// table.
int make_tri_lists(INTERFACE* intfc) {
  debug_print("comp3d", "Entered %s()\n", "make_tri_lists");
  INTERFACE_TABLE* T = intfc->table;
  if (T != NULL && T->no_topology_lists == YES) {
    screen(
        "ERROR in make_tri_lists(), illegal attempt to construct interface topology\n"
        "no_topology_lists(intfc) == YES\n");
    clean_up(ERROR);
  }
  if (T == NULL) return NO;
  start_clock("make_tri_lists");
  free_tri_lists(T);
  // A fixed grid is kept as it is; otherwise the grid is set anew before anything is derived from
  // its spacing.
  if (T->fixed_grid != YES) set_topological_grid(intfc, NULL);
  RECT_GRID* gr = &T->rect_grid;
  double hmin = hmin_of(gr);
  // The tolerances follow the smallest spacing, so they are set once the grid is final and before
  // a triangle is tested.
  set_crx_tolerances(hmin);
  ctol = 1.0e-5 * hmin;
  int nx = std::max(gr->gmax[0], 0), ny = std::max(gr->gmax[1], 0), nz = std::max(gr->gmax[2], 0);
  tri_array(&T->num_of_tris, nz, ny, nx, sizeof(int));
  tri_array(&T->compon3d, nz, ny, nx, sizeof(COMPONENT));
  for (int iz = 0; iz < nz; ++iz)
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        // The outermost layer of blocks gets its own mark, because set_off_front_comp3d() decides
        // it by the boundary type of each side. Blocks that receive triangles have this mark
        // replaced in write_block().
        bool outer = ix == 0 || iy == 0 || iz == 0 || ix == nx - 1 || iy == ny - 1 || iz == nz - 1;
        T->compon3d[iz][iy][ix] = outer ? BLOCK_RECT_BOUNDARY : BLOCK_UNSET;
      }

  TRI_BLOCKS tb;
  tb.T = T;
  bool listed = false;
  for_each_tri(intfc, [&](SURFACE*, TRI* t) {
    uint64_t need = tri_block_need(intfc, t, gr);
    tb.size += need;
    if (need != 2) listed = true;
  });
  // No triangle reaches the grid, so the blocks take the default component. The triangle arrays
  // stay NULL, and a lookup does not touch them because no block is marked as on the front.
  if (!listed) {
    for (int iz = 0; iz < nz; ++iz)
      for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
          T->num_of_tris[iz][iy][ix] = 0;
          T->compon3d[iz][iy][ix] = intfc->default_comp;
        }
  } else {
    if (tb.size > (uint64_t)INT_MAX * 3) {
      screen("ERROR in make_tri_lists(), %llu block entries are too many\n", (unsigned long long)tb.size);
      clean_up(ERROR);
    }
    // size bounds what the second pass appends, so one allocation is enough and v does not move
    // while it grows.
    tb.v.reserve(tb.size);
    bool on_grid = interface_reconstructed(intfc) == YES;
    for_each_tri(intfc, [&](SURFACE*, TRI* t) {
      if (on_grid)
        blocks_on_grid_based_tri(intfc, t, &tb);
      else
        blocks_on_tri(intfc, t, &tb);
      // The mark is appended for triangles that lie in no block as well, since the fill expects
      // one list per triangle.
      tb.v.push_back(-1);
    });
    if (tb.total > (uint64_t)INT_MAX) {
      screen("ERROR in make_tri_lists(), %llu block entries are too many\n", (unsigned long long)tb.total);
      clean_up(ERROR);
    }
    set_tri_and_surface_list_pointers(T, tb.total);
    fill_tri_and_surface_lists(intfc, tb.v);
    set_sort_tol(gr);
    sort_tris_on_blocks(intfc);
    // Comes last because it finds components from the finished, sorted lists.
    set_off_front_comp3d(intfc);
  }
  std::vector<int>().swap(tb.v);
  if (debugging("comp3d")) print_tri_numbers(intfc);
  stop_clock("make_tri_lists");
  debug_print("comp3d", "Left %s()\n", "make_tri_lists");
  return YES;
}

// Builds the lists and then marks them as current. Lookups rebuild while modified or new_grid is
// set, so these flags are cleared only after a successful build; code that moves or adds triangles
// has to set modified again.
int make_tri_comp_lists(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  if (T != NULL && T->no_topology_lists == YES) {
    screen(
        "ERROR in make_tri_comp_lists(), illegal attempt to construct interface topology\n"
        "no_topology_lists(intfc) == YES\n");
    clean_up(ERROR);
  }
  if (!make_tri_lists(intfc)) {
    printf("WARNING in make_tri_comp_lists(), make_tri_lists() failed\n");
    return NO;
  }
  intfc->modified = NO;
  T->new_grid = NO;
  return YES;
}

void show_COMP_3d(FILE* file, INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  fprintf(file, "\n\nCOMPONENTS by Grid Block for INTERFACE %llu = %p:\n", interface_number(intfc),
          (void*)intfc);
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1], nz = T->rect_grid.gmax[2];
  for (int iz = 0; iz < nz; ++iz) {
    fprintf(file, "\tPlane iz = %d\n\n", iz);
    // Rows are printed from the highest y down, so that y points upwards on the page.
    for (int iy = ny - 1; iy >= 0; --iy) {
      for (int ix = 0; ix < nx && T->compon3d != NULL; ++ix) {
        COMPONENT c = T->compon3d[iz][iy][ix];
        if (c == BLOCK_ON_FRONT)
          fprintf(file, "ON ");
        else if (c == BLOCK_RECT_BOUNDARY)
          fprintf(file, "RB ");
        else
          fprintf(file, "%2d ", c);
      }
      fprintf(file, "\n");
    }
    fprintf(file, "\n\n");
  }
  fprintf(file, "\n\n");
}

// ---------------------------------------------------------------------------------------------
// Components near the front

namespace {

struct ANG_COMP {
  double ang;  // |cos| of the angle between a probe segment and the normal of the tri it meets
  COMPONENT comp;
};
// One buffer shared by the vertex probes, which keeps its memory from call to call.
// component_wrt_icoords3d_vertex() empties it before use, so two such searches must not run at the
// same time.
std::vector<ANG_COMP> ang_comp;

const double* block_centre(const RECT_GRID* gr, const int* ic, double* c) {
  for (int i = 0; i < 3; ++i) c[i] = gr->L[i] + (ic[i] + 0.5) * gr->h[i];
  return c;
}

// The 3 x 3 x 3 blocks around ic, clipped to the grid.
struct BLOCK_RANGE {
  // Both ends are included, so a range whose hi is below its lo holds no block.
  int lo[3], hi[3];
};

BLOCK_RANGE range_around(const RECT_GRID* gr, const int* ic) {
  BLOCK_RANGE r;
  for (int i = 0; i < 3; ++i) {
    // At the first block of a direction the range is 0 to 1 instead of -1 to 1.
    r.lo[i] = std::max(ic[i] - 1, 0);
    r.hi[i] = std::min(ic[i] + 1, gr->gmax[i] - 1);
  }
  return r;
}

// Calls f(tris, surfaces, count) for each front block of the range that has tris, z outermost.
template <typename F>
void for_counting_blocks(INTERFACE_TABLE* T, const BLOCK_RANGE& r, F f) {
  for (int iz = r.lo[2]; iz <= r.hi[2]; ++iz)
    for (int iy = r.lo[1]; iy <= r.hi[1]; ++iy)
      for (int ix = r.lo[0]; ix <= r.hi[0]; ++ix) {
        if (T->compon3d[iz][iy][ix] != BLOCK_ON_FRONT || T->num_of_tris[iz][iy][ix] == 0) continue;
        f(T->tris[iz][iy][ix], T->surfaces[iz][iy][ix], T->num_of_tris[iz][iy][ix]);
      }
}

// A triangle can be listed in several blocks of the range and may carry a mark from an earlier
// search, so the marks in the whole range are zeroed before one starts.
void clear_visited(INTERFACE_TABLE* T, const BLOCK_RANGE& r) {
  for_counting_blocks(T, r, [](TRI** t, SURFACE**, int n) {
    for (int k = 0; k < n; ++k) Tri_visited(t[k]) = 0;
  });
}

// A NULL triangle makes new_tri_is_closer() accept the first candidate, whatever its distance.
void empty_record(CLOSEST_ON_TRI* r) {
  r->tri = NULL;
  r->surface = NULL;
  r->side = UNKNOWN_SIDE;
  r->dist = r->dist2 = r->plane_dist2 = INF;
}

void start_search(const double* coords, CLOSEST_ON_TRI* best, CLOSEST_ON_TRI* cand) {
  empty_record(best);
  empty_record(cand);
  copy3(coords, cand->query);
  copy3(coords, best->query);
}

// Measures one triangle and keeps it if it wins. The candidate's query survives from
// start_search(), so only the triangle and surface are set here.
void consider_tri(TRI* t, SURFACE* s, CLOSEST_ON_TRI* best, CLOSEST_ON_TRI* cand) {
  cand->tri = t;
  cand->surface = s;
  shortest_distance3d(cand);
  if (new_tri_is_closer(cand, best)) *best = *cand;
}

bool has_vertex(TRI* t, POINT* p) {
  POINT** v = Point_of_tri(t);
  return v[0] == p || v[1] == p || v[2] == p;
}

// The first tri met going from q to the centroid of t decides by the side q lies on.
void comp_from_line_tri(INTERFACE_TABLE* T, const BLOCK_RANGE& r, const double* q, TRI* t, SURFACE* s,
                        double tol) {
  double c[3];
  centroid_of_tri(c, t);
  // The target triangle is the answer unless another one is met nearer to q. Its distance is that
  // of its centroid, and d shrinks with each nearer hit.
  TRI* I = t;
  SURFACE* S = s;
  double d = distance_between_positions(q, c, 3);
  for_counting_blocks(T, r, [&](TRI** tris, SURFACE** surfs, int n) {
    for (int k = 0; k < n; ++k) {
      if (tris[k] == I) continue;
      double crx[3];
      if (!line_tri_crossing(crx, tris[k], q, c, tol)) continue;
      double dc = distance_between_positions(q, crx, 3);
      if (dc < d) {
        I = tris[k];
        S = surfs[k];
        d = dc;
      }
    }
  });
  double v[3], n[3];
  sub3(q, c, v);
  copy3(Tri_normal(I), n);
  // v points from the centroid back to q, so a positive cosine means that q lies on the side to
  // which the normal of the first triangle points.
  double cosine = dot3(n, v) / (std::sqrt(dot3(n, n)) * std::sqrt(dot3(v, v)));
  COMPONENT comp;
  if (cosine > 0.0)
    comp = positive_component(Hyper_surf(S));
  else if (cosine < 0.0)
    comp = negative_component(Hyper_surf(S));
  else {
    printf("WARNING comp_from_line_tri, ip==0.0\n");
    comp = negative_component(Hyper_surf(S));
  }
  // The size of the cosine is kept as a measure of trust: near zero the probe grazes the triangle,
  // and rounding could turn the sign.
  ang_comp.push_back({std::fabs(cosine), comp});
}

// At a shared vertex the nearest triangle's normal can mislead, so probes go from a point close to
// the vertex to the centroid of each triangle that has this vertex. The probe that meets its
// triangle most squarely gives the component.
COMPONENT component_wrt_icoords3d_vertex(const double* x, const CLOSEST_ON_TRI* best, INTERFACE_TABLE* T,
                                         const BLOCK_RANGE& r) {
  POINT* p = Point_of_tri(best->tri)[best->vertex_index];
  const double* pc = Coords(p);
  double hmin = hmin_of(&T->rect_grid);
  double dx[3];
  sub3(x, pc, dx);
  double len = std::sqrt(dot3(dx, dx));
  // With COMP_NONE the caller falls back on comp_at_closest().
  if (!(len > 0.0)) return COMP_NONE;  // the query is the vertex: no probe direction
  double q[3];
  // The probe starts a hundredth of the smallest spacing from the vertex, towards the query. At a
  // spacing of 0.1 that is 0.001 away, however far off the query itself is.
  for (int k = 0; k < 3; ++k) q[k] = pc[k] + 0.01 * hmin * dx[k] / len;
  // The caller's search has just marked the triangles in this range as visited, so without
  // clearing the marks the loop below would skip them.
  clear_visited(T, r);
  double tol = 1.0e-8 * hmin;
  ang_comp.clear();
  for_counting_blocks(T, r, [&](TRI** tris, SURFACE** surfs, int n) {
    for (int k = 0; k < n; ++k) {
      if (Tri_visited(tris[k])) continue;
      Tri_visited(tris[k]) = 1;
      if (has_vertex(tris[k], p)) comp_from_line_tri(T, r, q, tris[k], surfs[k], tol);
    }
  });
  if (ang_comp.empty()) {
    printf("ERROR component_wrt_icoords3d_vertex, no crossing tris.\n");
    clean_up(ERROR);
  }
  // The largest |cos| comes first. The sort is stable, so equal ones keep the order of the block
  // lists and the result is repeatable.
  std::stable_sort(ang_comp.begin(), ang_comp.end(),
                   [](const ANG_COMP& a, const ANG_COMP& b) { return compare_ang_comp(&a, &b) < 0; });
  if (debugging("ang_comp")) {
    printf("k=%d\n", (int)ang_comp.size());
    for (const ANG_COMP& e : ang_comp) printf("#ang  %24.16e  %d\n", e.ang, e.comp);
    printf("\n");
  }
  return ang_comp[0].comp;
}

}  // namespace

// Returns 1 when b has the larger value, which sorts in falling order.
int compare_ang_comp(const void* a, const void* b) {
  double va = ((const ANG_COMP*)a)->ang, vb = ((const ANG_COMP*)b)->ang;
  return (vb > va) ? 1 : (vb < va) ? -1 : 0;
}

// Turns a finished search into a component: the positive component on the side to which the normal
// points, the negative one on the other. The record must hold a triangle and its surface.
COMPONENT comp_at_closest(CLOSEST_ON_TRI* rec) {
  HYPER_SURF* hs = Hyper_surf(rec->surface);
  switch (rec->side) {
    case POSITIVE_SIDE:
      return positive_component(hs);
    case NEGATIVE_SIDE:
      return negative_component(hs);
    case ONEDGE:
    case ONVERTEX: {
      // A nearest point on a side or vertex has no face sign stored, so the sign is taken from the
      // offset against the triangle's normal. A query exactly in the plane gets the negative
      // component.
      double s = dot3(rec->offset, Tri_normal(rec->tri));
      if (s > 0.0) return positive_component(hs);
      if (s < 0.0) return negative_component(hs);
      debug_print("comp3d",
                  "WARNING in comp_at_closest(), the component of a point in the plane of a triangle is "
                  "undefined\n");
      return negative_component(hs);
    }
    case COPLANAR:
      debug_print("comp3d",
                  "WARNING in comp_at_closest(), the component of an interior point of a triangle is "
                  "undefined\n");
      return negative_component(hs);
    default:
      screen("ERROR in comp_at_closest(), unknown side\n");
      return COMP_NONE;
  }
}

void nearest_on_front_grid_block(int* icoords, int* nb, INTERFACE_TABLE* T) {
  int nx = T->rect_grid.gmax[0], ny = T->rect_grid.gmax[1], nz = T->rect_grid.gmax[2];
  bool found = false;
  if (nx > 0 && ny > 0 && nz > 0) {
    // For a start inside the grid the largest squared distance is (nx-1)^2 + (ny-1)^2 + (nz-1)^2,
    // which is below this bound, so the strict comparison accepts the first front block it meets.
    // The 64-bit type keeps the squares from overflowing.
    long long bound = (long long)nx * nx + (long long)ny * ny + (long long)nz * nz;
    for (int ix = 0; ix < nx; ++ix)
      for (int iy = 0; iy < ny; ++iy)
        for (int iz = 0; iz < nz; ++iz) {
          if (T->compon3d[iz][iy][ix] != BLOCK_ON_FRONT || T->num_of_tris[iz][iy][ix] == 0) continue;
          long long dx = ix - icoords[0], dy = iy - icoords[1], dz = iz - icoords[2];
          long long d2 = dx * dx + dy * dy + dz * dz;
          // Among equally near blocks the first in ix, iy, iz order stays. If no front block has
          // triangles, the run ends below instead of returning an unset index.
          if (d2 < bound) {
            bound = d2;
            nb[0] = ix;
            nb[1] = iy;
            nb[2] = iz;
            found = true;
          }
        }
  }
  if (!found) {
    screen("ERROR in nearest_on_front_grid_block(), no front block near icoords (%d, %d, %d) ", icoords[0],
           icoords[1], icoords[2]);
    screen("not found\n");
    clean_up(ERROR);
  }
}

// Gives the component at coords from the nearest triangle in the 3 x 3 x 3 blocks around icoords.
// It reads the lists as they stand and does not look at the modified flag, so it can run in the
// middle of a build.
COMPONENT component_wrt_icoords3d(double* coords, int* icoords, INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  BLOCK_RANGE r = range_around(&T->rect_grid, icoords);
  CLOSEST_ON_TRI best, cand;
  start_search(coords, &best, &cand);
  clear_visited(T, r);
  for_counting_blocks(T, r, [&](TRI** tris, SURFACE** surfs, int n) {
    for (int k = 0; k < n; ++k) {
      if (Tri_visited(tris[k])) continue;
      consider_tri(tris[k], surfs[k], &best, &cand);
      if (debugging("tst_comp3d")) {
        print_general_vector("pt", cand.query, 3, "\n");
        printf("tri=%p\n", (void*)tris[k]);
        print_tri_coords(tris[k]);
        printf("d2=%24.16e  %d\n", cand.dist2, (int)cand.side);
      }
      Tri_visited(tris[k]) = 1;
    }
  });
  if (best.tri == NULL) {
    int nb[3];
    nearest_on_front_grid_block(icoords, nb, T);
    // The new centre lists triangles itself, so the second call finds one and the recursion goes
    // no deeper.
    return component_wrt_icoords3d(coords, nb, intfc);
  }
  COMPONENT comp0 = (best.side == ONVERTEX) ? component_wrt_icoords3d_vertex(coords, &best, T, r) : COMP_NONE;
  COMPONENT comp = comp_at_closest(&best);
  if (debugging("tst_comp3d"))
    printf("#proj_tri=%p  %d  d2=%24.16e comp=%d  comp0=%d\n", (void*)best.tri, (int)best.side, best.dist2,
           comp, comp0);
  // When the nearest point is a vertex, the probes outrank the sign against a single triangle.
  return (comp0 != COMP_NONE) ? comp0 : comp;
}

namespace {

// On these sides the outer layer of blocks takes its component from neighbouring blocks; on other
// sides it is marked as front and decided point by point at lookup.
bool settled_by_neighbours(int type) {
  return type == UNKNOWN_BOUNDARY_TYPE || type == SUBDOMAIN_BOUNDARY || type == REFLECTION_BOUNDARY ||
         type == OPEN_BOUNDARY;
}

// One face plane: the plane index is fixed in direction `dir`; (a, b) run over the other two
// directions, a the outer; a block's indices come from (plane, a, b) through `axes`.
void set_face_comps(INTERFACE* intfc, int dir, int plane, int a_dir, int a_lo, int a_hi, int b_dir, int b_lo,
                    int b_hi) {
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  COMPONENT*** comp = T->compon3d;
  auto at = [&](int a, int b) -> COMPONENT& {
    int ic[3];
    ic[dir] = plane;
    ic[a_dir] = a;
    ic[b_dir] = b;
    return comp[ic[2]][ic[1]][ic[0]];
  };
  for (int a = a_lo; a <= a_hi; ++a)
    for (int b = b_lo; b <= b_hi; ++b) {
      COMPONENT& c = at(a, b);
      if (c == BLOCK_ON_FRONT) continue;
      if (c == BLOCK_UNSET || c == BLOCK_RECT_BOUNDARY) {
        int ic[3];
        ic[dir] = plane;
        ic[a_dir] = a;
        ic[b_dir] = b;
        // A block takes the component on which its decided neighbours agree. Front blocks and
        // undecided outer blocks have no single component and are passed over.
        COMPONENT found = BLOCK_UNSET;
        bool mixed = false;
        for (int iz = std::max(ic[2] - 1, 0); iz <= std::min(ic[2] + 1, gr->gmax[2] - 1) && !mixed; ++iz)
          for (int iy = std::max(ic[1] - 1, 0); iy <= std::min(ic[1] + 1, gr->gmax[1] - 1) && !mixed; ++iy)
            for (int ix = std::max(ic[0] - 1, 0); ix <= std::min(ic[0] + 1, gr->gmax[0] - 1) && !mixed;
                 ++ix) {
              COMPONENT n = comp[iz][iy][ix];
              if (n == BLOCK_RECT_BOUNDARY || n == BLOCK_ON_FRONT) continue;
              if (n == BLOCK_UNSET) {
                int nc[3] = {ix, iy, iz};
                double x[3];
                block_centre(gr, nc, x);
                // The component of an undecided neighbour is worked out at its centre for this
                // comparison but not stored there.
                n = component_wrt_icoords3d(x, nc, intfc);
              }
              if (found == BLOCK_UNSET)
                found = n;
              else if (n != found)
                mixed = true;
            }
        // If the neighbours disagree or none is decided, the block is marked as front even if it
        // holds no triangle. A lookup there then searches for the nearest front block instead of
        // trusting one value.
        c = (mixed || found == BLOCK_UNSET) ? (COMPONENT)BLOCK_ON_FRONT : found;
      }
      if (c == BLOCK_ON_FRONT) continue;
      COMPONENT v = c;
      // Passes the component on to undecided blocks further along the plane. Blocks with the
      // outer-layer mark are left, since each checks its own neighbours.
      if (a + 1 <= a_hi && at(a + 1, b) == BLOCK_UNSET) at(a + 1, b) = v;
      if (b + 1 <= b_hi && at(a, b + 1) == BLOCK_UNSET) at(a, b + 1) = v;
      if (a + 1 <= a_hi && b + 1 <= b_hi && at(a + 1, b + 1) == BLOCK_UNSET) at(a + 1, b + 1) = v;
    }
}

}  // namespace

void set_x_face_comps(int ix, INTERFACE* intfc) {
  const RECT_GRID* gr = &intfc->table->rect_grid;
  int ny = gr->gmax[1], nz = gr->gmax[2];
  if (nz <= 0 || ny <= 0) return;
  set_face_comps(intfc, 0, ix, 2, 0, nz - 1, 1, 0, ny - 1);
}

void set_y_face_comps(int iy, INTERFACE* intfc) {
  const RECT_GRID* gr = &intfc->table->rect_grid;
  int nx = gr->gmax[0], nz = gr->gmax[2];
  if (nz <= 0 || nx < 3) return;
  // The x faces cover their whole plane, the y faces leave out the x ends, and the z faces leave
  // out both, so no block is handled twice. In a 4 x 4 x 4 grid that is 2 * 16 + 2 * 8 + 2 * 4 =
  // 56 blocks, the whole outer layer.
  set_face_comps(intfc, 1, iy, 2, 0, nz - 1, 0, 1, nx - 2);
}

void set_z_face_comps(int iz, INTERFACE* intfc) {
  const RECT_GRID* gr = &intfc->table->rect_grid;
  int nx = gr->gmax[0], ny = gr->gmax[1];
  if (ny < 3 || nx < 3) return;
  set_face_comps(intfc, 2, iz, 1, 1, ny - 2, 0, 1, nx - 2);
}

// Gives components to the blocks without triangles, in three steps: the inner blocks, then the
// outer layer of the front sides, then the faces settled by neighbours, which read the results of
// the first two.
void set_off_front_comp3d(INTERFACE* intfc) {
  debug_print("comp3d", "Entered %s()\n", "set_off_front_comp3d");
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  COMPONENT*** comp = T->compon3d;
  int n[3] = {gr->gmax[0], gr->gmax[1], gr->gmax[2]};
  bool settled[3][2];
  int lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    settled[i][0] = settled_by_neighbours(intfc->rect_bdry_type[i][0]);
    settled[i][1] = settled_by_neighbours(intfc->rect_bdry_type[i][1]);
    // The outer layer of a settled side is left out of the first pass, as it waits for its
    // neighbours.
    lo[i] = settled[i][0] ? 1 : 0;
    hi[i] = settled[i][1] ? n[i] - 2 : n[i] - 1;
  }
  for (int iz = lo[2]; iz <= hi[2]; ++iz)
    for (int iy = lo[1]; iy <= hi[1]; ++iy)
      for (int ix = lo[0]; ix <= hi[0]; ++ix) {
        COMPONENT& c = comp[iz][iy][ix];
        if (c == BLOCK_RECT_BOUNDARY || c == BLOCK_ON_FRONT) continue;
        if (c == BLOCK_UNSET) {
          int ic[3] = {ix, iy, iz};
          double x[3];
          block_centre(gr, ic, x);
          // component3d() cannot be used here: the lists are still flagged as out of date, and it
          // would start the build again.
          c = component_wrt_icoords3d(x, ic, intfc);
          if (debugging("init_comp")) {
            printf("#init_comp %d %d %d %d\n", ix, iy, iz, c);
            show_COMP(stdout, intfc);
          }
        }
        // Two touching blocks without triangles have no surface between them, so they share a
        // component. Passing it on to the following blocks spares most of them a nearest-triangle
        // search, and they pass it on in turn.
        for (int k = iz; k <= std::min(iz + 1, hi[2]); ++k)
          for (int j = iy; j <= std::min(iy + 1, hi[1]); ++j)
            for (int i = ix; i <= std::min(ix + 1, hi[0]); ++i)
              if (comp[k][j][i] == BLOCK_UNSET) comp[k][j][i] = c;
      }
  // Front sides: their outer-layer blocks are decided near the nearest front block.
  const int order[6][2] = {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}};
  for (const auto& o : order) {
    int d = o[0], side = o[1];
    // On a front side the outer blocks get the front mark, so that a lookup there measures against
    // real triangles instead of returning one value for the block.
    if (settled[d][side] || n[d] <= 0) continue;
    int plane = side ? n[d] - 1 : 0;
    for (int iz = 0; iz < n[2]; ++iz)
      for (int iy = 0; iy < n[1]; ++iy)
        for (int ix = 0; ix < n[0]; ++ix) {
          int ic[3] = {ix, iy, iz};
          if (ic[d] == plane && comp[iz][iy][ix] == BLOCK_RECT_BOUNDARY) comp[iz][iy][ix] = BLOCK_ON_FRONT;
        }
  }
  // These run after the inner blocks are decided, because they copy components from them.
  if (settled[0][0]) set_x_face_comps(0, intfc);
  if (settled[0][1]) set_x_face_comps(n[0] - 1, intfc);
  if (settled[1][0]) set_y_face_comps(0, intfc);
  if (settled[1][1]) set_y_face_comps(n[1] - 1, intfc);
  if (settled[2][0]) set_z_face_comps(0, intfc);
  if (settled[2][1]) set_z_face_comps(n[2] - 1, intfc);
  debug_print("comp3d", "Left %s()\n", "set_off_front_comp3d");
}

// ---------------------------------------------------------------------------------------------
// Component lookup

namespace {

COMPONENT lookup_component3d(double* coords, INTERFACE* intfc) {
  // Without surfaces there is no front, and no lists are built.
  if (intfc->surfaces == NULL) return intfc->default_comp;
  INTERFACE_TABLE* T = intfc->table;
  if ((intfc->modified || T->new_grid) && !make_tri_comp_lists(intfc)) {
    printf("WARNING in component3d(), make_tri_comp_lists failed\n");
    return COMP_NONE;
  }
  if (debugging("tst_comp3d")) {
    print_general_vector("#comp3d debug ", coords, 3, "\n");
    show_COMP(stdout, intfc);
  }
  const RECT_GRID* gr = &T->rect_grid;
  int ic[3];
  for (int i = 0; i < 3; ++i) {
    // A NaN cannot be placed in a block, so it is treated like a point outside the grid.
    if (std::isnan(coords[i])) return exterior_component(intfc);
    if (gr->gmax[i] <= 0) return long_component3d(coords, intfc);  // a grid without blocks
  }
  if (!rect_in_which(coords, ic, gr)) return exterior_component(intfc);
  // A point that is accepted may still have an index in the buffer, or one past the last block; it
  // is looked up in the nearest grid block.
  for (int i = 0; i < 3; ++i) ic[i] = std::min(std::max(ic[i], 0), gr->gmax[i] - 1);
  int ix = ic[0], iy = ic[1], iz = ic[2];
  // Away from the front the block's stored component answers without looking at a triangle.
  if (T->compon3d[iz][iy][ix] != BLOCK_ON_FRONT) return T->compon3d[iz][iy][ix];
  CLOSEST_ON_TRI best, cand;
  start_search(coords, &best, &cand);
  int n = T->num_of_tris[iz][iy][ix];
  TRI** tris = T->tris[iz][iy][ix];
  SURFACE** surfs = T->surfaces[iz][iy][ix];
  if (debugging("fill_comp")) tecplot_show_box_tris("crx_input", tris, n, (RECT_GRID*)gr, ic);
  // The marks may be left from another search, and a stale one would hide a triangle.
  for (int k = 0; k < n; ++k) Tri_visited(tris[k]) = 0;
  for (int k = 0; k < n; ++k) {
    if (Tri_visited(tris[k])) continue;
    consider_tri(tris[k], surfs[k], &best, &cand);
    Tri_visited(tris[k]) = 1;
  }
  // Only a front block without triangles gets past this line, such as one marked on the outer
  // layer. The search then moves to the nearest block that has some.
  if (best.tri != NULL) return comp_at_closest(&best);
  int nb[3];
  nearest_on_front_grid_block(ic, nb, T);
  return component_wrt_icoords3d(coords, nb, intfc);
}

}  // namespace

COMPONENT component3d(double* coords, INTERFACE* intfc) {
  debug_print("comp3d", "Entered %s()\n", "component3d");
  COMPONENT result = lookup_component3d(coords, intfc);
  debug_print("comp3d", "Left %s()\n", "component3d");
  return result;
}

COMPONENT long_component3d(double* coords, INTERFACE* intfc) {
  debug_print("comp3d", "Entered %s()\n", "long_component3d");
  COMPONENT comp = long_component3d_among(coords, intfc, nullptr);
  debug_print("comp3d", "Left %s()\n", "long_component3d");
  return comp;
}

// Searches every triangle that counts() accepts, or all of them if counts is empty. It uses no
// block lists, so it also serves grids without blocks, at a cost that grows with the number of
// triangles. If none counts, the default component is returned.
COMPONENT long_component3d_among(double* coords, INTERFACE* intfc, const std::function<bool(TRI*)>& counts) {
  CLOSEST_ON_TRI best, cand;
  start_search(coords, &best, &cand);
  for_each_tri(intfc, [&](SURFACE* s, TRI* t) {
    if (!counts || counts(t)) consider_tri(t, s, &best, &cand);
  });
  return (best.tri != NULL) ? comp_at_closest(&best) : intfc->default_comp;
}

// The crossing nearest to the point along +x decides, else the one along +y, then along +z; rays reach
// the topological grid's extents. Without any crossing the point is in the default component.
COMPONENT dir_long_component3d(double* coords, INTERFACE* intfc) {
  debug_print("comp3d", "Entered %s()\n", "long_component3d");
  const RECT_GRID* gr = &topological_grid(intfc);
  // These lengths are passed as the edge length, so each ray runs from the point for the full
  // width of the grid.
  double len[3] = {gr->U[0] - gr->L[0], gr->U[1] - gr->L[1], gr->U[2] - gr->L[2]};
  COMPONENT comp = intfc->default_comp;
  for (int dir = 0; dir < 3; ++dir) {
    TRI* best = NULL;
    SURFACE* best_s = NULL;
    double best_crx[3];
    for_each_tri(intfc, [&](SURFACE* s, TRI* t) {
      double crx[3];
      int iv, ie;
      if (!tri_edge_crossing(t, coords, crx, dir, &iv, &ie, len)) return;
      // Crossings lie at or beyond the point, so the smallest coordinate is the nearest one.
      if (best == NULL || crx[dir] < best_crx[dir]) {
        best = t;
        best_s = s;
        copy3(crx, best_crx);
      }
    });
    if (best == NULL) continue;
    // d is zero or negative here. A normal pointing along the ray therefore puts the point on the
    // negative side: a point at 1 and a crossing at 3 give d = -2, and with n > 0 the negative
    // component.
    double d = coords[dir] - best_crx[dir], n = Tri_normal(best)[dir];
    bool same_sign = (d > 0.0 && n > 0.0) || (d < 0.0 && n < 0.0);
    comp = same_sign ? positive_component(Hyper_surf(best_s)) : negative_component(Hyper_surf(best_s));
    break;
  }
  debug_print("comp3d", "Left %s()\n", "long_component3d");
  return comp;
}

// ---------------------------------------------------------------------------------------------
// Nearest interface point

namespace {

// One nearest-point search: the surface filter, the candidate and best records, and the trace switch.
struct TRI_SEARCH {
  CURVE_FILTER f;
  CLOSEST_ON_TRI best, cand;
  bool trace;
};

TRI_SEARCH plain_search(const double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs) {
  TRI_SEARCH q;
  q.f = comp_filter(comp, bdry, hs, intfc);
  start_search(coords, &q.best, &q.cand);
  q.trace = false;
  return q;
}

// Differs from plain_search() only in its filter, which is built from a pair of components instead
// of one.
TRI_SEARCH similar_search(const double* coords, COMPONENT neg, COMPONENT pos, int bdry, HYPER_SURF* hs) {
  TRI_SEARCH q;
  q.f = pair_filter(neg, pos, bdry, hs);
  start_search(coords, &q.best, &q.cand);
  q.trace = false;
  return q;
}

bool surface_passes(const CURVE_FILTER& f, SURFACE* s) {
  return hypersurface_passes(f, Hyper_surf(s), is_bdry(s));
}

void score_tri(TRI_SEARCH* q, TRI* t, SURFACE* s) {
  q->cand.tri = t;
  q->cand.surface = s;
  shortest_distance3d(&q->cand);
  if (q->trace && debugging("line_tri")) {
    printf("#nearest pt  %d   %p  %24.16e\n", (int)q->cand.side, (void*)t, q->cand.dist2);
    print_tri_coords(t);
  }
  if (new_tri_is_closer(&q->cand, &q->best)) q->best = q->cand;
}

// The filter is applied once per surface, so the triangles of a rejected surface are not walked.
// It needs no block lists and is the last resort of the searches below.
void scan_every_tri(INTERFACE* intfc, TRI_SEARCH* q) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    if (!surface_passes(q->f, *s)) continue;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) score_tri(q, t, *s);
  }
}

// The 3 x 3 x 3 blocks around ic, clipped to the grid, ix outermost; a tri is scored once per block
// that lists it.
void scan_cube(INTERFACE_TABLE* T, const int* ic, TRI_SEARCH* q) {
  // The visited marks are not used here, so a nearest-point search does not disturb them.
  BLOCK_RANGE r = range_around(&T->rect_grid, ic);
  for (int ix = r.lo[0]; ix <= r.hi[0]; ++ix)
    for (int iy = r.lo[1]; iy <= r.hi[1]; ++iy)
      for (int iz = r.lo[2]; iz <= r.hi[2]; ++iz) {
        if (T->compon3d[iz][iy][ix] != BLOCK_ON_FRONT) continue;
        int n = T->num_of_tris[iz][iy][ix];
        TRI** tris = T->tris[iz][iy][ix];
        SURFACE** surfs = T->surfaces[iz][iy][ix];
        for (int k = 0; k < n; ++k)
          if (surface_passes(q->f, surfs[k])) score_tri(q, tris[k], surfs[k]);
      }
}

// A best record on a degenerate tri only is no answer.
bool found_tri(const TRI_SEARCH& q) {
  return q.best.tri != NULL && q.best.side != UNKNOWN_SIDE;
}

// Writes the answer only when a usable triangle was found; after a NO the output arguments are
// untouched.
int report_nearest(const TRI_SEARCH& q, double* ans, double* t, HYPER_SURF_ELEMENT** hse,
                   HYPER_SURF** hs_out) {
  if (!found_tri(q)) return NO;
  POINT** p = Point_of_tri(q.best.tri);
  for (int i = 0; i < 3; ++i) {
    // The weights give the nearest point for faces, sides and vertices alike. Weights of 0.75,
    // 0.25 and 0 place it a quarter of the way along side 0. They are returned in t for
    // interpolating values at the vertices.
    ans[i] = q.best.bary[0] * Coords(p[0])[i] + q.best.bary[1] * Coords(p[1])[i] +
             q.best.bary[2] * Coords(p[2])[i];
    t[i] = q.best.bary[i];
  }
  *hse = Hyper_surf_element_of_tri(q.best.tri);
  *hs_out = Hyper_surf(q.best.surface);
  return YES;
}

bool finite_point(const double* x) {
  return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// Rebuilds the lists if they are out of date, so calling it can change the table of the interface.
// A missing table gives false.
bool lists_current(INTERFACE* intfc) {
  if (intfc->table == NULL) return false;
  if (!intfc->modified && !intfc->table->new_grid) return true;
  return make_tri_comp_lists(intfc) == YES;
}

void lists_failed(const char* name, INTERFACE* intfc) {
  printf("WARNING in %s(), make_tri_comp_lists() failed\n", name);
  print_interface(intfc);
}

bool block_on_front(INTERFACE_TABLE* T, const int* ic) {
  const RECT_GRID* gr = &T->rect_grid;
  // The index may lie in the buffer, where the block arrays have no entry, so the range is checked
  // before it is used.
  for (int i = 0; i < 3; ++i)
    if (ic[i] < 0 || ic[i] >= gr->gmax[i]) return false;
  return T->compon3d[ic[2]][ic[1]][ic[0]] == BLOCK_ON_FRONT;
}

// The nearest front block with tris within `reach` blocks of ic per direction (the first in ix, iy, iz
// order among equally near ones) into centre; false when the window holds none.
bool window_centre(INTERFACE_TABLE* T, const int* ic, long long reach, int* centre) {
  const RECT_GRID* gr = &T->rect_grid;
  long long lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    // The window is computed in 64 bits, so that a large reach cannot overflow. For block 3, a
    // reach of 10 and 8 blocks it runs from 0 to 7.
    lo[i] = std::max((long long)ic[i] - reach, 0LL);
    hi[i] = std::min((long long)ic[i] + reach, (long long)gr->gmax[i] - 1);
  }
  bool found = false;
  long long bound = 0;
  for (long long ix = lo[0]; ix <= hi[0]; ++ix)
    for (long long iy = lo[1]; iy <= hi[1]; ++iy)
      for (long long iz = lo[2]; iz <= hi[2]; ++iz) {
        if (T->compon3d[iz][iy][ix] != BLOCK_ON_FRONT || T->num_of_tris[iz][iy][ix] == 0) continue;
        long long dx = ix - ic[0], dy = iy - ic[1], dz = iz - ic[2];
        long long d2 = dx * dx + dy * dy + dz * dz;
        if (!found || d2 < bound) {
          found = true;
          bound = d2;
          centre[0] = (int)ix;
          centre[1] = (int)iy;
          centre[2] = (int)iz;
        }
      }
  return found;
}

}  // namespace

int long_nearest_interface_point3d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                                   double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  printf("#long_nearest_interface_point3d is called\n");
  if (!finite_point(coords)) return NO;
  TRI_SEARCH q = plain_search(coords, comp, intfc, bdry, hs);
  scan_every_tri(intfc, &q);
  return report_nearest(q, ans, t, hse, hs_out);
}

// Searches the blocks around the point's own block if that is on the front, else around the
// nearest front block within 10 blocks, and scans the whole interface only if neither yields a
// triangle.
int nearest_interface_point3d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                              double* ans, double* t, HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  if (!finite_point(coords)) return NO;
  if (!lists_current(intfc)) {
    lists_failed("nearest_interface_point3d", intfc);
    return NO;
  }
  INTERFACE_TABLE* T = intfc->table;
  const RECT_GRID* gr = &T->rect_grid;
  int ic[3], centre[3];
  bool inside = rect_in_which(coords, ic, gr) == YES;
  bool own = !point_in_buffer(coords, gr) && inside && block_on_front(T, ic);
  if (own) {
    std::copy(ic, ic + 3, centre);
  } else if (!window_centre(T, ic, 10, centre)) {
    if (debugging("interpolate")) print_rectangular_grid(gr);
    return long_nearest_interface_point3d(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out);
  }
  TRI_SEARCH q = plain_search(coords, comp, intfc, bdry, hs);
  q.trace = true;
  scan_cube(T, centre, &q);
  // The blocks may hold only triangles of surfaces that the filter rejects, so an empty result
  // here does not mean that there is no answer elsewhere.
  if (!found_tri(q))
    return long_nearest_interface_point3d(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out);
  return report_nearest(q, ans, t, hse, hs_out);
}

// Like nearest_interface_point3d(), but it does not fall back on a full scan: if no front block
// lies within range, or the blocks searched hold no accepted triangle, the answer is NO.
int nearest_interface_point_within_range3d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry,
                                           HYPER_SURF* hs, double* ans, double* t, HYPER_SURF_ELEMENT** hse,
                                           HYPER_SURF** hs_out, int range) {
  if (!finite_point(coords)) return NO;
  if (!lists_current(intfc)) {
    lists_failed("nearest_interface_point_within_range3d", intfc);
    return NO;
  }
  INTERFACE_TABLE* T = intfc->table;
  int ic[3], centre[3];
  bool own = rect_in_which(coords, ic, &T->rect_grid) == YES && block_on_front(T, ic);
  if (own)
    std::copy(ic, ic + 3, centre);
  else if (!window_centre(T, ic, range, centre))
    return NO;
  TRI_SEARCH q = plain_search(coords, comp, intfc, bdry, hs);
  q.trace = true;
  scan_cube(T, centre, &q);
  return report_nearest(q, ans, t, hse, hs_out);
}

int long_nearest_similar_interface_point3d(double* coords, COMPONENT neg, COMPONENT pos, INTERFACE* intfc,
                                           int bdry, HYPER_SURF* hs, double* ans, double* t,
                                           HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  if (!finite_point(coords)) return NO;
  TRI_SEARCH q = similar_search(coords, neg, pos, bdry, hs);
  scan_every_tri(intfc, &q);
  return report_nearest(q, ans, t, hse, hs_out);
}

int nearest_similar_interface_point3d(double* coords, COMPONENT neg, COMPONENT pos, INTERFACE* intfc,
                                      int bdry, HYPER_SURF* hs, double* ans, double* t,
                                      HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs_out) {
  if (!finite_point(coords)) return NO;
  if (!lists_current(intfc)) return NO;
  INTERFACE_TABLE* T = intfc->table;
  int ic[3];
  // There is no window search here: a point whose own block is not on the front goes straight to
  // the full scan.
  if (rect_in_which(coords, ic, &T->rect_grid) != YES || !block_on_front(T, ic))
    return long_nearest_similar_interface_point3d(coords, neg, pos, intfc, bdry, hs, ans, t, hse, hs_out);
  TRI_SEARCH q = similar_search(coords, neg, pos, bdry, hs);
  scan_cube(T, ic, &q);
  if (!found_tri(q)) {
    if (debugging("comp3d")) {
      printf("nearest_similar_interface_point3d(), Closest.tri == NULL\n");
      printf("calling long_nearest_similar_interface_point3d()\n");
    }
    return long_nearest_similar_interface_point3d(coords, neg, pos, intfc, bdry, hs, ans, t, hse, hs_out);
  }
  return report_nearest(q, ans, t, hse, hs_out);
}

// Puts the state that this code keeps between calls back to its starting values and releases the
// probe buffer. The crossing tolerances are not reset here.
void reset_comp3d_for_tests() {
  sort_tol = 0.0;
  ctol = 0.0;
  std::vector<ANG_COMP>().swap(ang_comp);
}

// ---------------------------------------------------------------------------------------------
// Surfaces outside the domain: the box test, the whole-interface test and the removal of surfaces
// that lie wholly outside the virtual domain of the topological grid.

namespace {

// These marks are kept for a while in the surfaces' wall_flag while delete_outside_surface() sorts
// them, and its last step sets the flags again.
const int KEEP_MARK = -3;
const int DELETE_MARK = -2;

}  // namespace

// box[0] is the lower corner and box[1] the upper one. The comparison is strict and has no margin,
// so a triangle that touches the box is not outside.
int is_tri_outside_box(TRI* tri, double** box) {
  POINT** p = Point_of_tri(tri);
  for (int i = 0; i < 3; ++i) {
    if (Coords(p[0])[i] < box[0][i] && Coords(p[1])[i] < box[0][i] && Coords(p[2])[i] < box[0][i]) return YES;
    if (Coords(p[0])[i] > box[1][i] && Coords(p[1])[i] > box[1][i] && Coords(p[2])[i] > box[1][i]) return YES;
  }
  return NO;
}

// One surface that is not outside gives NO; an interface without surfaces gives YES.
int is_outside_surfaces(INTERFACE* intfc, RECT_GRID* gr) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    if (!is_outside_surface(intfc, *s, (RECT_GRID*)gr)) return NO;
  return YES;
}

void delete_outside_surface(INTERFACE* intfc) {
  const RECT_GRID* gr = &topological_grid(intfc);
  reset_wall_flag_for_surface(intfc);
  // Surfaces meeting at a curve stay or go together; a surface kept through an earlier curve
  // keeps those it meets at later ones.
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    BOND_TRI** btris = Bond_tris((*c)->first);
    if (btris == NULL || *btris == NULL) continue;
    bool keep = false;
    for (BOND_TRI** bt = btris; *bt != NULL; ++bt) {
      SURFACE* s = (*bt)->surface;
      // A keep mark from an earlier curve counts as a reason to keep, so a surface once marked to
      // stay is not turned into one to delete by a later curve.
      if (!is_outside_surface(intfc, s, (RECT_GRID*)gr) || s->wall_flag == KEEP_MARK) keep = true;
    }
    for (BOND_TRI** bt = btris; *bt != NULL; ++bt) (*bt)->surface->wall_flag = keep ? KEEP_MARK : DELETE_MARK;
  }
  // Surfaces that no curve has marked are judged on their own.
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    if ((*s)->wall_flag == KEEP_MARK || (*s)->wall_flag == DELETE_MARK) continue;
    if (!!is_outside_surface(intfc, *s, (RECT_GRID*)gr)) (*s)->wall_flag = DELETE_MARK;
  }
  // Removing a surface changes the interface's list, so the search starts from its beginning after
  // each removal instead of going on with an old pointer.
  for (;;) {
    SURFACE* victim = NULL;
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
      if ((*s)->wall_flag == DELETE_MARK) {
        victim = *s;
        break;
      }
    if (victim == NULL) break;
    delete_scn(victim);
  }
  // Replaces the temporary marks on the surfaces that remain, so it has to come after the last
  // removal.
  set_wall_flag_for_surface(intfc);
}
