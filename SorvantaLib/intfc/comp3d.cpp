// Point-to-triangle distance and the triangle and segment crossing tests under three-dimensional
// point location and grid crossings. Every function is pure apart from the crossing tolerances,
// which the triangle-list build sets from the grid spacing before edges are tested, and the debug
// prints; nothing allocates. Side k of a triangle runs from vertex k to vertex (k + 1) mod 3.
#include <cmath>
#include <limits>

#include "int.h"
#include "ivec3.h"

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double SHARED_VERTEX_TOL = 2.220446049250313e-15;

void copy3(const double* from, double* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// (1 - t) a + t b
void lerp3(const double* a, const double* b, double t, double* out) {
  for (int k = 0; k < 3; ++k) out[k] = (1.0 - t) * a[k] + t * b[k];
}

void unit_normal_of_tri(TRI* t, double* u) {
  const double* n = Tri_normal(t);
  double len = std::sqrt(dot3(n, n));
  for (int k = 0; k < 3; ++k) u[k] = n[k] / len;
}

// b holds the sub-areas, whose sum normalises them.
[[noreturn]] void no_minimal_side(TRI* t, const double* D, const double* b, double sum,
                                  const double (*s)[3]) {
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
  TRI* t = cl->tri;
  POINT** pts = Point_of_tri(t);
  const double* p[3] = {Coords(pts[0]), Coords(pts[1]), Coords(pts[2])};
  cl->vertex = cl->edge_start = cl->edge_end = NULL;

  double n[3];
  copy3(Tri_normal(t), n);
  double s[3][3];
  for (int i = 0; i < 3; ++i) sub3(p[(i + 1) % 3], p[i], s[i]);
  double ll[3] = {dot3(s[0], s[0]), dot3(s[1], s[1]), dot3(s[2], s[2])};
  double n2 = dot3(n, n);
  double small = EPSILON * (ll[0] + ll[1] + ll[2]) / 3.0;
  if (n2 <= small * small) {
    // Degenerate: no closest point; the record says so in every distance.
    cl->side = UNKNOWN_SIDE;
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
  double h = dot3(a[0], n);
  cl->plane_dist2 = h * h / n2;

  if (b[0] > 0.0 && b[1] > 0.0 && b[2] > 0.0) {
    double inv_sum = 1.0 / (b[0] + b[1] + b[2]);
    for (int k = 0; k < 3; ++k) b[k] *= inv_sum;
    cl->side = (h > 0.0) ? POSITIVE_SIDE : (h < 0.0) ? NEGATIVE_SIDE : COPLANAR;
    cl->dist2 = cl->plane_dist2;
    for (int k = 0; k < 3; ++k) {
      cl->offset[k] = b[0] * a[0][k] + b[1] * a[1][k] + b[2] * a[2][k];
      cl->bary[k] = b[k];
    }
    cl->dist = std::sqrt(cl->dist2);
    return;
  }

  // Parameter of the foot's projection on each side's line, from the side's first vertex in units of
  // the side; the query projects to the same point. Clamped to the side, which keeps a NaN.
  double tpar[3], d[3][3], D[3];
  for (int i = 0; i < 3; ++i) {
    double ti = dot3(a[i], s[i]) / ll[i];
    tpar[i] = (ti < 0.0) ? 0.0 : (ti > 1.0) ? 1.0 : ti;
    for (int k = 0; k < 3; ++k) d[i][k] = a[i][k] - tpar[i] * s[i][k];
    D[i] = dot3(d[i], d[i]);
  }
  int i;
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

bool is_face(int side) {
  return side == POSITIVE_SIDE || side == NEGATIVE_SIDE;
}

// The record's triangle normal and the query's signed height above its plane times |n|.
double plane_height(const CLOSEST_ON_TRI* r, double* n) {
  copy3(Tri_normal(r->tri), n);
  return dot3(n, r->offset);
}

// n . (x - y) scaled by h: positive when x lies on the query's side of the plane through y.
double side_of_plane(double h, const double* n, const double* x, const double* y) {
  double v[3];
  sub3(x, y, v);
  return h * dot3(n, v);
}

// Both records are closest at the same side of the mesh: prefer the triangle that has the other's
// far vertex behind its plane, as seen from the query.
int shared_side_rule(const CLOSEST_ON_TRI* cand, const CLOSEST_ON_TRI* best) {
  double nc[3], nb[3];
  double hc = plane_height(cand, nc), hb = plane_height(best, nb);
  const double* oc = Coords(Point_of_tri(cand->tri)[(cand->edge_index + 2) % 3]);
  const double* ob = Coords(Point_of_tri(best->tri)[(best->edge_index + 2) % 3]);
  double s_cand = side_of_plane(hc, nc, ob, Coords(best->edge_start));
  double s_best = side_of_plane(hb, nb, oc, Coords(cand->edge_start));
  if (s_cand > 0.0 && s_best <= 0.0) return NO;
  if (s_cand <= 0.0 && s_best > 0.0) return YES;
  return (cand->plane_dist2 >= best->plane_dist2) ? YES : NO;
}

bool behind(double x, double y) {
  const double tol = SHARED_VERTEX_TOL;
  return (x <= -tol && y <= -tol) || (std::fabs(x) <= tol && y <= 0.0) || (x <= 0.0 && std::fabs(y) <= tol);
}

bool straddles(double x, double y) {
  const double tol = SHARED_VERTEX_TOL;
  return (x >= tol && y <= -tol) || (x <= -tol && y >= tol);
}

// Both records are closest at the same vertex v: where each triangle lies against the other's plane.
int shared_vertex_rule(const CLOSEST_ON_TRI* cand, const CLOSEST_ON_TRI* best) {
  double nc[3], nb[3];
  double hc = plane_height(cand, nc), hb = plane_height(best, nb);
  POINT** bp = Point_of_tri(best->tri);
  POINT** cp = Point_of_tri(cand->tri);
  const double* v = Coords(bp[best->vertex_index]);
  double sigma1 = side_of_plane(hc, nc, Coords(bp[(best->vertex_index + 1) % 3]), v);
  double sigma2 = side_of_plane(hc, nc, Coords(bp[(best->vertex_index + 2) % 3]), v);
  double tau1 = side_of_plane(hb, nb, Coords(cp[(cand->vertex_index + 2) % 3]), v);
  double tau2 = side_of_plane(hb, nb, Coords(cp[(cand->vertex_index + 1) % 3]), v);
  if (behind(sigma1, sigma2)) {
    if (!behind(tau1, tau2)) return YES;
    return (cand->plane_dist2 > best->plane_dist2) ? YES : NO;
  }
  if (behind(tau1, tau2) || straddles(tau1, tau2)) return NO;
  if (straddles(sigma1, sigma2)) return YES;
  return (cand->plane_dist2 < best->plane_dist2) ? YES : NO;
}

bool same_mesh_side(const CLOSEST_ON_TRI* a, const CLOSEST_ON_TRI* b) {
  return (a->edge_start == b->edge_start && a->edge_end == b->edge_end) ||
         (a->edge_start == b->edge_end && a->edge_end == b->edge_start);
}

bool same_vertex_point(const CLOSEST_ON_TRI* a, const CLOSEST_ON_TRI* b) {
  return Point_of_tri(a->tri)[a->vertex_index] == Point_of_tri(b->tri)[b->vertex_index];
}

}  // namespace

int new_tri_is_closer(const CLOSEST_ON_TRI* cand, const CLOSEST_ON_TRI* best) {
  if (best->tri == NULL && cand->tri != NULL) return YES;
  if (best->tri != NULL && cand->tri == NULL) return NO;
  double bd = best->dist2, cd = cand->dist2;
  switch (best->side) {
    case POSITIVE_SIDE:
    case NEGATIVE_SIDE:
      return (bd > cd) ? YES : NO;
    case COPLANAR:
      return NO;
    case ONEDGE:
      if (is_face(cand->side)) return (bd >= cd) ? YES : NO;
      if (cand->side == ONEDGE) return same_mesh_side(cand, best) ? shared_side_rule(cand, best) : (bd > cd);
      if (cand->side == ONVERTEX) return (bd > cd) ? YES : NO;
      return (cand->side == COPLANAR) ? YES : NO;
    case ONVERTEX:
      if (is_face(cand->side) || cand->side == ONEDGE) return (bd >= cd) ? YES : NO;
      if (cand->side == ONVERTEX)
        return same_vertex_point(cand, best) ? shared_vertex_rule(cand, best) : (bd > cd);
      return (cand->side == COPLANAR) ? YES : NO;
    default:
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

int tri_edge_crossing(TRI* tri, const double* start, double* crx, int dir, int* iv, int* ie,
                      const double* h) {
  const int a = (dir + 1) % 3, b = (dir + 2) % 3;
  *iv = *ie = -1;
  double end[3];
  copy3(start, crx);
  copy3(start, end);
  end[dir] = start[dir] + h[dir];
  POINT** pts = Point_of_tri(tri);
  const double* v[3] = {Coords(pts[0]), Coords(pts[1]), Coords(pts[2])};

  double lo[3] = {1e18, 1e18, 1e18}, hi[3] = {-1e18, -1e18, -1e18};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::fmin(lo[k], v[i][k]);
      hi[k] = std::fmax(hi[k], v[i][k]);
    }
  if (lo[a] > start[a] + crx_tol || lo[b] > start[b] + crx_tol || start[a] - crx_tol > hi[a] ||
      start[b] - crx_tol > hi[b])
    return NO;

  const bool dbg = debugging("tst_crx");
  if (dbg) print_general_vector("n", Tri_normal(tri), 3, "\n");
  double u[3];
  unit_normal_of_tri(tri, u);
  if (u[dir] == 0.0) return NO;

  for (int i = 0; i < 3; ++i) {
    double da = v[i][a] - start[a], db = v[i][b] - start[b];
    double dv = da * da + db * db;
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
    if (L2 < crx_toll) {
      copy3(q, P);  // the side runs along the edge
    } else {
      double t = ((q[a] - start[a]) * qa + (q[b] - start[b]) * qb) / L2;
      lerp3(q, r, t, P);
    }
    crx[dir] = P[dir];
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
  crx[dir] = (D - (u[b] * start[b] + u[a] * start[a])) / u[dir];
  if (dbg) {
    print_general_vector("start", start, 3, "\n");
    print_general_vector("end", end, 3, "\n");
    print_general_vector("crx", crx, 3, "\n");
    print_general_vector("norm", u, 3, "\n");
    printf("D= %24.16e \n", D);
  }
  return (start[dir] <= crx[dir] && crx[dir] < end[dir] && within_tri(crx, v[0], v[1], v[2], u, 0.0)) ? YES
                                                                                                      : NO;
}

int within_tri(const double* pt, const double* p0, const double* p1, const double* p2, const double* normal,
               double tol) {
  const double* p[3] = {p0, p1, p2};
  double w[3][3], r[3];
  for (int k = 0; k < 3; ++k) {
    sub3(pt, p[k], w[k]);
    r[k] = std::sqrt(dot3(w[k], w[k]));
  }
  if (r[0] == 0.0 || r[1] == 0.0 || r[2] == 0.0) return YES;
  double D[3];
  for (int k = 0; k < 3; ++k) {
    double s[3], c[3];
    sub3(p[(k + 1) % 3], p[k], s);
    cross3(w[k], s, c);
    D[k] = dot3(c, normal) / (r[k] * std::sqrt(dot3(s, s)));
  }
  if (debugging("line_tri")) printf("#D %24.16e  %24.16e  %24.16e\n", D[0], D[1], D[2]);
  return (D[0] <= tol && D[1] <= tol && D[2] <= tol) ? YES : NO;
}

int line_point_projection(double* nearest, int* iend, const double* pt, const double* q1, const double* q2,
                          double tol) {
  *iend = -1;
  double e[3];
  sub3(q1, q2, e);
  double len = std::sqrt(dot3(e, e));
  if (len < tol) {
    for (int k = 0; k < 3; ++k) nearest[k] = 0.5 * (q1[k] + q2[k]);
    *iend = 2;
    return YES;
  }
  for (int k = 0; k < 3; ++k) e[k] /= len;
  double w1[3], w2[3];
  sub3(q1, pt, w1);
  sub3(q2, pt, w2);
  double d1 = dot3(e, w1), d2 = dot3(e, w2);
  if (d1 * d2 > 0.0) {
    bool second = std::fabs(d2) <= std::fabs(d1);
    copy3(second ? q2 : q1, nearest);
    *iend = second ? 1 : 0;
    return YES;
  }
  double a1 = std::fabs(d1), a2 = std::fabs(d2);
  for (int k = 0; k < 3; ++k) nearest[k] = (a2 * q1[k] + a1 * q2[k]) / (a1 + a2);
  return YES;
}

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
    line_point_projection(crx, &iend, x, v[k], v[(k + 1) % 3], tol);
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
    for (int k = 0; k < 3; ++k) x[k] = a[k] - ha * u[k];
    if (point_tri_crossing(crx, &iv, &ie, x, tri, u, tol)) return YES;
  }
  if (std::fabs(hb) < tol) {
    for (int k = 0; k < 3; ++k) x[k] = b[k] - hb * u[k];
    if (point_tri_crossing(crx, &iv, &ie, x, tri, u, tol)) return YES;
  }
  if (ha * hb > 0.0) return NO;
  double aa = std::fabs(ha), ab = std::fabs(hb);
  if (aa + ab == 0.0) return NO;  // the segment lies in the plane and met no vertex or side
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
// Surfaces outside the domain: the box test, the whole-interface test and the removal of surfaces
// that lie wholly outside the virtual domain of the topological grid.

namespace {

// YES when the tri reaches into the virtual domain of gr: for a grid-built interface its centroid
// lies in the domain (bounds included); otherwise in every direction one vertex lies at or above
// the lower bound and one at or below the upper bound, each widened by 1e-6 of the spacing.
bool tri_reaches_domain(INTERFACE* intfc, TRI* tri, const RECT_GRID* gr) {
  POINT** p = Point_of_tri(tri);
  for (int i = 0; i < 3; ++i) {
    double x0 = Coords(p[0])[i], x1 = Coords(p[1])[i], x2 = Coords(p[2])[i];
    if (intfc->reconstructed_on_grid == YES) {
      double c = (x0 + x1 + x2) / 3.0;
      if (!(c >= gr->VL[i] && c <= gr->VU[i])) return false;
    } else {
      double tol = 1.0e-6 * gr->h[i];
      double lo = std::fmin(x0, std::fmin(x1, x2)), hi = std::fmax(x0, std::fmax(x1, x2));
      if (!(hi >= gr->VL[i] - tol && lo <= gr->VU[i] + tol)) return false;
    }
  }
  return true;
}

bool surface_reaches_domain(INTERFACE* intfc, SURFACE* s, const RECT_GRID* gr) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if (tri_reaches_domain(intfc, t, gr)) return true;
  return false;
}

const int KEEP_MARK = -3;
const int DELETE_MARK = -2;

}  // namespace

int is_tri_outside_box(TRI* tri, double** box) {
  POINT** p = Point_of_tri(tri);
  for (int i = 0; i < 3; ++i) {
    if (Coords(p[0])[i] < box[0][i] && Coords(p[1])[i] < box[0][i] && Coords(p[2])[i] < box[0][i]) return YES;
    if (Coords(p[0])[i] > box[1][i] && Coords(p[1])[i] > box[1][i] && Coords(p[2])[i] > box[1][i]) return YES;
  }
  return NO;
}

int is_outside_surfaces(INTERFACE* intfc, RECT_GRID* gr) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    if (surface_reaches_domain(intfc, *s, gr)) return NO;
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
      if (surface_reaches_domain(intfc, s, gr) || s->wall_flag == KEEP_MARK) keep = true;
    }
    for (BOND_TRI** bt = btris; *bt != NULL; ++bt) (*bt)->surface->wall_flag = keep ? KEEP_MARK : DELETE_MARK;
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    if ((*s)->wall_flag == KEEP_MARK || (*s)->wall_flag == DELETE_MARK) continue;
    if (!surface_reaches_domain(intfc, *s, gr)) (*s)->wall_flag = DELETE_MARK;
  }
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
  set_wall_flag_for_surface(intfc);
}
