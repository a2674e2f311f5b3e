// Triangle surgery on a surface: the side of a triangle lying on a given bond and its orientation,
// polygon retriangulation through the triangulation adapter, vertex deletion, diagonal flips, side
// deletion and triangle collapse. Side i of a triangle runs from vertex i to vertex (i+1) mod 3 and
// boundary bit i means neighbour slot i holds the BOND_TRI of a bond along that side. A refused
// retriangulation leaves its surface untouched; its work arrays stay allocated and only grow.
#include <cmath>
#include <vector>

#include "int.h"
#include "itripolygon.h"
#include "triangle.h"

// Finds the side first, then compares its two ends with the bond's ends by pointer, so points with
// equal coordinates do not match. Side index 3 is the answer for no side of t on the bond and
// gives ORIENTATION_NOT_SET.
ORIENTATION orientation_of_bond_at_tri(BOND* b, TRI* t) {
  int i = side_of_tri_with_bond(b, t);
  if (i == 3) return ORIENTATION_NOT_SET;
  POINT* p0 = Point_of_tri(t)[i];
  POINT* p1 = Point_of_tri(t)[(i + 1) % 3];
  if (p0 == b->start && p1 == b->end) return POSITIVE_ORIENTATION;
  if (p0 == b->end && p1 == b->start) return NEGATIVE_ORIENTATION;
  return ORIENTATION_NOT_SET;
}

// Slots are matched by the triangle they hold, not by index. With `every` NO the scan stops at the
// first match, so if nb meets `from` on two sides the second slot keeps `from`. Boundary bits are
// not touched, so `to` has to be a triangle or NULL, not a BOND_TRI.
void replace_tri_neighbor(TRI* nb, TRI* from, TRI* to, int every) {
  if (nb == NULL) return;
  for (int i = 0; i < 3; ++i)
    if (Tri_on_side(nb, i) == from) {
      nb->neighbor[i] = (POINTER)to;
      if (!every) return;
    }
}

// Adds up the signed angles under which pt sees the sides, each from atan2(cross, dot), and rounds
// the sum to whole turns. The centre of a counterclockwise square sees four angles of +pi/2, total
// 2 pi, result 1; from a point outside the angles cancel to 0. The callers here test only the
// parity, so the direction of the polygon does not matter to them.
int winding_number(double* pts, double* pt, int n) {
  if (n <= 0) return 0;
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    int i1 = (i + 1) % n;
    double ax = pts[2 * i] - pt[0], ay = pts[2 * i + 1] - pt[1];
    double bx = pts[2 * i1] - pt[0], by = pts[2 * i1 + 1] - pt[1];
    total += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  }
  return irint(total / 6.28318530717958);
}

namespace {

// Compared with the raw cross product of two side vectors, which has the unit of length squared,
// not with a sine of the angle between them.
const double TANGLE_TOL = 2.220446049250313e-15;
// Rounds of diagonal flips vertex deletion tries before it gives up.
const int MAX_FLIP_ROUNDS = 16;

void warn(const char* name, const char* text) {
  screen("WARNING in %s(), %s\n", name, text);
}

// Moves an existing bond link to t and keeps its surface, bond and curve. No side index is passed,
// so the vertices of t must already be in place when this is called; flip_diagonal writes them
// first for that reason.
void relink_bond_tri(BOND_TRI* btri, TRI* t) {
  link_tri_to_bond(btri, t, btri->surface, btri->bond, btri->curve);
}

// The plane frame of a projection: centre and rows r[0], r[1] in the plane, r[2] along the normal.
struct Frame {
  double centre[3];
  double rows[3][3];
  double lambda[3];
  // affine_fit takes its matrix as row pointers, hence the local pointer array over `rows`. The
  // points in p are only pointed to, each with three coordinates.
  void fit(double* const* p, int n, const double* nor) {
    double* r[3] = {rows[0], rows[1], rows[2]};
    affine_fit(p, 3, n, nor, centre, r, lambda);
  }
  // Takes the offset from the centre along rows 0 and 1 and drops the part along row 2, so points
  // that differ only along the normal land on the same xy.
  void project(const double* x, double* xy) const {
    for (int i = 0; i < 2; ++i) {
      xy[i] = 0.0;
      for (int k = 0; k < 3; ++k) xy[i] += rows[i][k] * (x[k] - centre[k]);
    }
  }
};

struct RetriangulationWork {
  // The nv polygon vertices in order, then the internal points. An index below nv is therefore a
  // polygon vertex, and the triangulation's point indices can be used directly here.
  std::vector<POINT*> pts;
  // Parallel to pts: the coordinate pointers of the same points, in the form affine_fit wants.
  std::vector<double*> p;
  std::vector<double> pointlist;
  // The polygon projected by polygon_has_fold in its own frame, kept apart from pointlist because
  // that frame is fitted without the internal points.
  std::vector<double> fold_xy;
  std::vector<int> segmentlist;
  // Holds one more entry than there are triangles, for the closing NULL. Callers of
  // retriangulate_polygon receive a pointer into this vector, so their list lasts until the next
  // successful call rewrites it.
  std::vector<TRI*> newtris;
  // Borrows the buffers of pointlist and segmentlist; the pointers are set again before each
  // triangulation because a resize may move those buffers.
  triangulateio in{};
  triangulateio out{};
};

// One instance for the whole process, so a retriangulation must not be started while another is
// still using the arrays.
RetriangulationWork& retriangulation_work() {
  static RetriangulationWork w;
  return w;
}

// Two non-adjacent sides of the projected polygon cross. Nearly parallel pairs are passed over: they
// meet in no single point, and an overlap is refused by the triangulation.
int projected_polygon_is_tangled(const double* xy, int nv) {
  for (int j = 0; j < nv; ++j) {
    const double* a = xy + 2 * j;
    const double* a1 = xy + 2 * ((j + 1) % nv);
    double d[2] = {a1[0] - a[0], a1[1] - a[1]};
    // Side j + 1 shares a vertex with side j, so the search starts at j + 2; sides 0 and nv - 1
    // also share one and are skipped below. For nv = 4 that leaves the pairs (0,2) and (1,3), and
    // for a triangle none.
    for (int k = j + 2; k < nv; ++k) {
      if (j == 0 && k == nv - 1) continue;
      const double* b = xy + 2 * k;
      const double* b1 = xy + 2 * ((k + 1) % nv);
      double e[2] = {b1[0] - b[0], b1[1] - b[1]};
      // Solves a + s d = b + t e by cross products. For the side (0,0)-(2,2) against (2,0)-(0,2),
      // d = (2,2), e = (-2,2) and w = (2,0) give D = -8, s = -4/-8 = 0.5 and t = 0.5, so the sides
      // cross at their midpoints.
      double D = e[0] * d[1] - e[1] * d[0];
      if (std::fabs(D) < TANGLE_TOL) continue;
      double w[2] = {b[0] - a[0], b[1] - a[1]};
      double s = (e[0] * w[1] - e[1] * w[0]) / D;
      double t = (d[0] * w[1] - d[1] * w[0]) / D;
      // The interval ends are included, so a vertex that merely touches a non-adjacent side also
      // counts as a crossing.
      if (0.0 <= s && s <= 1.0 && 0.0 <= t && t <= 1.0) return YES;
    }
  }
  return NO;
}

// The polygon side joining output points o and q, -1 when they are not consecutive polygon vertices.
int polygon_side(int o, int q, int nv) {
  // The result is the index of the side's first vertex in polygon order, whichever way o and q
  // run. With nv = 5 both (4,0) and (0,4) give side 4. Indices from nv up are internal points and
  // cannot lie on a polygon side.
  if (o < nv && q < nv) {
    if (q == (o + 1) % nv) return o;
    if (o == (q + 1) % nv) return q;
  }
  return -1;
}

// "label[i] - " followed by the triangle's print.
void print_labelled_tri(const char* label, int i, TRI* t, INTERFACE* intfc) {
  screen("%s[%d] - ", label, i);
  print_tri(t, intfc);
}

// SIDE_UNKNOWN is an open side with neither bond nor triangle outside and puts no constraint on
// the orientation; SIDE_FAILED means the polygon data contradict each other and ends the test.
enum SideVerdict { SIDE_CORRECT, SIDE_REVERSED, SIDE_UNKNOWN, SIDE_FAILED };

// Whether a new triangle's side from pts[o] to pts[q] on polygon side c runs the way the surface
// did there. A bond link counts with its orientation: a side of a negatively oriented link runs
// against its bond.
SideVerdict side_verdict(POINT** pts, int o, int q, int c, BOND_TRI** nb_bond_tri, TRI** nb_tri) {
  // The bond link is looked at first, so nb_tri[c] is not consulted for a side that lies on a
  // bond.
  if (nb_bond_tri[c] != NULL) {
    BOND* b = nb_bond_tri[c]->bond;
    int along = (b->start == pts[o] && b->end == pts[q]);
    int against = (b->start == pts[q] && b->end == pts[o]);
    if (!along && !against) {
      screen("WARNING in retriangulate_polyon inconsistent points at bond\n");
      return SIDE_FAILED;
    }
    int positive = (nb_bond_tri[c]->orient != NEGATIVE_ORIENTATION);
    // Both flags are 0 or 1 here, so equality covers two cases: along the bond with a link not
    // marked negative, or against it with a negative link. A link whose orientation is not set
    // counts as positive.
    return (along == positive) ? SIDE_CORRECT : SIDE_REVERSED;
  }
  TRI* nb = nb_tri[c];
  if (nb == NULL) return SIDE_UNKNOWN;
  int io = vertex_of_tri(nb, pts[o]);
  int iq = vertex_of_tri(nb, pts[q]);
  if (io < 0 || iq < 0) {
    screen("ERROR in retriangulate_polygon(), can't find vertex index\n");
    screen("pts[%d] %llu %g %g %g\n", o, point_number(pts[o]), Coords(pts[o])[0], Coords(pts[o])[1],
           Coords(pts[o])[2]);
    screen("pts[%d] %llu %g %g %g\n", q, point_number(pts[q]), Coords(pts[q])[0], Coords(pts[q])[1],
           Coords(pts[q])[2]);
    print_labelled_tri("nb_tri", c, nb, nb->surf != NULL ? nb->surf->interface : NULL);
    return SIDE_FAILED;
  }
  // Neighbours on a consistently oriented surface run their common side in opposite directions. If
  // the outside triangle has q at index 0 and o at index 1, it runs q to o, and a new side o to q
  // is correct.
  return (io == (iq + 1) % 3) ? SIDE_CORRECT : SIDE_REVERSED;
}

// Ends the run through clean_up, since a hull side that is not a polygon side means the index
// bookkeeping itself is broken. t may be NULL, in which case only the indices are printed.
void fatal_side_index(const char* text, int o, int q, int nv, int i, int k, TRI* t, INTERFACE* intfc) {
  screen("ERROR in retriangulate_polygon(), %s\n", text);
  screen("v1 = %d, v2 = %d, nv = %d\n", o, q, nv);
  screen("newtris[%d], side %d - ", i, k);
  if (t != NULL)
    print_tri(t, intfc);
  else  // the orientation test runs before the triangles are made
    screen("\n");
  clean_up(ERROR);
}

// The orientation test over the hull sides of the triangulation: *reversed says whether all of
// them came out against the surface. NO when the verdicts disagree or a side cannot be judged.
int orientation_test(RetriangulationWork& w, int nv, BOND_TRI** nb_bond_tri, TRI** nb_tri, int* reversed) {
  int R = NO, S = NO;
  const int* tl = w.out.trianglelist;
  const int* nl = w.out.neighborlist;
  for (int i = 0; i < w.out.numberoftriangles; ++i)
    for (int k = 0; k < 3; ++k) {
      // The neighbour list is indexed by the opposite vertex: the neighbour across side k, from
      // corner k to k + 1, sits in slot (k + 2) % 3. Side 0 reads slot 2. A negative entry marks a
      // hull side, and the sides with a triangle behind them are skipped.
      if (nl[3 * i + (k + 2) % 3] >= 0) continue;
      int o = tl[3 * i + k], q = tl[3 * i + (k + 1) % 3];
      int c = polygon_side(o, q, nv);
      if (c < 0)
        fatal_side_index("vertex index inconsistent during reversal test", o, q, nv, i, k, NULL, NULL);
      SideVerdict verdict = side_verdict(w.pts.data(), o, q, c, nb_bond_tri, nb_tri);
      if (verdict == SIDE_FAILED) return NO;
      if (verdict == SIDE_CORRECT) {
        if (R) {
          screen("WARNING in retriangulate_polyon inconsistent orientations\n");
          return NO;
        }
      } else if (verdict == SIDE_REVERSED) {
        if (S && !R) {
          screen("WARNING in retriangulate_polyon inconsistent orientations\n");
          return NO;
        }
        R = S = YES;
      }
    }
  *reversed = R;
  // *reversed is written only on this path; after a NO it keeps what the caller put there.
  return YES;
}

// A vertex of the polygon at which the outside triangle folds in: sides j - 1 and j share their
// outside triangle and the midpoint of v[j-1] and v[j+1] lies inside the projected polygon.
int polygon_has_fold(RetriangulationWork& w, int nv, const double* nor, BOND_TRI** nb_bond_tri,
                     TRI** nb_tri) {
  bool projected = false;
  Frame f;
  for (int j = 0; j < nv; ++j) {
    int jm = (j + nv - 1) % nv;
    // Both sides meeting at v[j] must face the same outside triangle; a bond or an open side at
    // either one rules out a fold here. For j = 0 and nv = 5 the pair is sides 4 and 0.
    if (nb_bond_tri[j] != NULL || nb_bond_tri[jm] != NULL || nb_tri[j] == NULL || nb_tri[j] != nb_tri[jm])
      continue;
    // The projection is made at the first candidate vertex and reused for later ones, so a polygon
    // without such a vertex costs no plane fit.
    if (!projected) {
      f.fit(w.p.data(), nv, nor);
      w.fold_xy.resize(2 * (size_t)nv);
      for (int i = 0; i < nv; ++i) f.project(w.p[(size_t)i], &w.fold_xy[2 * (size_t)i]);
      projected = true;
    }
    double mid[3], xy[2];
    const double* a = w.p[(size_t)jm];
    const double* b = w.p[(size_t)((j + 1) % nv)];
    for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (a[k] + b[k]);
    f.project(mid, xy);
    // An odd winding number puts the midpoint inside the polygon, so the outside triangle would
    // overlap the new triangles there.
    if (winding_number(w.fold_xy.data(), xy, nv) % 2 != 0) return YES;
  }
  return NO;
}

void print_frame_and_projection(const Frame& f, const double* xy, int nv) {
  screen("Projection bi_array\n");
  screen("lambda = %24.18g %24.18g %24.18g\n", f.lambda[0], f.lambda[1], f.lambda[2]);
  for (int i = 0; i < 3; ++i)
    screen("r[%d] = %24.18g %24.18g %24.18g, mag = %24.18g\n", i, f.rows[i][0], f.rows[i][1], f.rows[i][2],
           std::sqrt(scalar_product(f.rows[i], f.rows[i], 3)));
  screen("<r[0],r[1]> = %24.18g\n", scalar_product(f.rows[0], f.rows[1], 3));
  screen("<r[0],r[2]> = %24.18g\n", scalar_product(f.rows[0], f.rows[2], 3));
  screen("<r[1],r[2]> = %24.18g\n", scalar_product(f.rows[1], f.rows[2], 3));
  screen("Projected point list, nv = %d\n", nv);
  output();
  screen("X Y RETRIANGULATE_PROJECTED_POINTS\n");
  // Runs to nv inclusive and wraps the index, which repeats the first point and closes the plotted
  // polygon.
  for (int i = 0; i <= nv; ++i) screen("%24.18g %24.18g\n", xy[2 * (i % nv)], xy[2 * (i % nv) + 1]);
}

// The normal, and the unit normals of the given triangles with their cosines against it.
void print_normals(const double* nor, TRI** oldtris, int num_old, TRI** nb_tri, int nv) {
  double mag = std::sqrt(scalar_product(nor, nor, 3));
  print_general_vector("tnor = ", nor, 3, "\n");
  screen("magnitude = %g\n", mag);
  auto print_one = [&](const char* label, int i, TRI* t) {
    if (t == NULL) return;
    char text[64];
    snprintf(text, sizeof(text), "Tri_normal(%s[%d]) = ", label, i);
    // Without stored normals this points into the buffer of Tri_normal, so it has to be used up
    // before the next triangle's normal is asked for.
    const double* tn = Tri_normal(t);
    print_general_vector(text, tn, 3, "\n");
    double tmag = std::sqrt(scalar_product(tn, tn, 3));
    screen("<normal,tnor/!tnor|> = %g\n",
           (mag > 0.0 && tmag > 0.0) ? scalar_product(tn, nor, 3) / (mag * tmag) : 0.0);
  };
  for (int i = 0; oldtris != NULL && i < num_old; ++i) print_one("oldtris", i, oldtris[i]);
  for (int i = 0; i < nv; ++i) print_one("nb_tri", i, nb_tri[i]);
}

const char* const GVIEW_DIR = ".";

// The box the debugging views of one retriangulation share: old and outside triangles and vertices.
struct ViewBox {
  double L[3], U[3];
};

ViewBox view_box(POINT** v, int nv, TRI** oldtris, int num_old, TRI** nb_tri) {
  ViewBox b;
  set_point_list_bounding_box(v, nv, b.L, b.U, NO, YES);
  if (oldtris != NULL) set_tri_list_bounding_box(oldtris, num_old, b.L, b.U, YES, YES);
  set_tri_list_bounding_box(nb_tri, nv, b.L, b.U, YES, YES);
  return b;
}

void plot_polygon(const ViewBox& b, POINT** v, int nv, POINT** ip, int nip, TRI** oldtris, int num_old,
                  TRI** nb_tri) {
  gview_plot_axes(GVIEW_DIR, "retriangulate_polygon-axes", b.L, b.U, b.L, b.U);
  gview_plot_triangle_list(GVIEW_DIR, "retriangulate_polygon-oldtris", oldtris, num_old, b.L, b.U, 1.0, 0.0,
                           0.0, 0.0, 0.0, 1.0, 0.5);
  gview_plot_triangle_list(GVIEW_DIR, "retriangulate_polygon-neighbors", nb_tri, nv, b.L, b.U, 0.0, 1.0, 0.0,
                           1.0, 1.0, 0.0, 0.5);
  gview_plot_polyline(GVIEW_DIR, "retriangulate_polygon-boundary", v, nv, YES, b.L, b.U, 1.0, 0.0, 1.0, 1.0);
  gview_plot_vertices(GVIEW_DIR, "retriangulate_polygon-internal_vertices", ip, nip, b.L, b.U);
}

void print_polygon(POINT** v, int nv, TRI** oldtris, int num_old, TRI** nb_tri, INTERFACE* intfc) {
  screen("%d vertices\n", nv);
  for (int i = 0; i < nv; ++i)
    screen("vertex[%d] %llu = %g %g %g\n", i, point_number(v[i]), Coords(v[i])[0], Coords(v[i])[1],
           Coords(v[i])[2]);
  screen("%d old triangles to be removed\n", num_old);
  for (int i = 0; i < num_old; ++i) print_labelled_tri("oldtris", i, oldtris[i], intfc);
  screen("%d neighbors\n", nv);
  for (int i = 0; i < nv; ++i) print_labelled_tri("nb_tri", i, nb_tri[i], intfc);
}

// Projects, checks and triangulates the points of `w` in the plane fitted with normal `nor`. NO
// (after its warning) when the polygon cannot be retriangulated from this side; *reversed tells
// whether the triangles came out against the surface.
int triangulate_projection(RetriangulationWork& w, int nv, int nip, const double* nor, BOND_TRI** nb_bond_tri,
                           TRI** nb_tri, int* reversed) {
  const char* name = "retriangulate_polygon";
  int N = nv + nip;
  Frame f;
  // The plane is fitted to polygon vertices and internal points together, so internal points
  // influence the projection.
  f.fit(w.p.data(), N, nor);
  w.pointlist.resize(2 * (size_t)N);
  w.segmentlist.resize(2 * (size_t)nv);
  // Vertex i becomes point i, and segment i joins i to i + 1 with wraparound: 0-1, 1-2, 2-0 for a
  // triangle. Segment numbers thus equal polygon side numbers, which polygon_side relies on.
  for (int i = 0; i < nv; ++i) {
    f.project(w.p[(size_t)i], &w.pointlist[2 * (size_t)i]);
    w.segmentlist[2 * (size_t)i] = i;
    w.segmentlist[2 * (size_t)i + 1] = (i + 1) % nv;
  }
  if (debugging("retriang")) print_frame_and_projection(f, w.pointlist.data(), nv);
  if (projected_polygon_is_tangled(w.pointlist.data(), nv)) {
    warn(name, "projected polygon is tangled");
    return NO;
  }
  // The first nv entries of pointlist are complete by now and serve as the polygon for the inside
  // test; internal points are written behind them. An even winding number means the point fell
  // outside.
  for (int i = nv; i < N; ++i) {
    double* xy = &w.pointlist[2 * (size_t)i];
    f.project(w.p[(size_t)i], xy);
    if (winding_number(w.pointlist.data(), xy, nv) % 2 == 0) {
      warn(name, "internal vertex not in polygon");
      return NO;
    }
  }
  w.in.pointlist = w.pointlist.data();
  w.in.numberofpoints = N;
  w.in.segmentlist = w.segmentlist.data();
  w.in.numberofsegments = nv;
  // The result of the previous triangulation is still held in w.out and is released here before
  // the library fills it again.
  free_triangulateio_output(&w.out);
  triangulate(&w.in, &w.out, NULL);
  // Output indices are used to look up w.pts, so a point count other than N would leave triangles
  // whose corners have no POINT.
  if (w.out.numberofpoints != N) {
    warn(name, "plane projection is tangled");
    return NO;
  }
  if (polygon_has_fold(w, nv, nor, nb_bond_tri, nb_tri)) {
    warn(name, "fold in polygon");
    return NO;
  }
  return orientation_test(w, nv, nb_bond_tri, nb_tri, reversed);
}

// Links side k of the new triangle nt (from pts[o] to pts[q]) across polygon side c.
void link_hull_side(TRI* nt, int k, int c, int o, int q, RetriangulationWork& w, SURFACE* s,
                    BOND_TRI** nb_bond_tri, TRI** nb_tri, int i) {
  int trace = debugging("retriang");
  if (trace) screen("\tSide %d connects to polygon side %d\n", k, c);
  if (nb_bond_tri[c] != NULL) {
    if (trace) screen("\tLinking side %d to nb_bond_tri[%d]\n", k, c);
    // The slot nt->neighbor[k] is not written here for a bond side; attaching nt to the bond is
    // left to link_tri_to_bond.
    relink_bond_tri(nb_bond_tri[c], nt);
    return;
  }
  TRI* nb = nb_tri[c];
  // An open polygon side stores NULL, and there is then no back pointer to set.
  nt->neighbor[k] = (POINTER)nb;
  if (nb == NULL) return;
  if (trace) screen("\tLinked side %d to nb_tri[%d] %llu\n", k, c, tri_number(nb, s->interface));
  int i1 = vertex_of_tri(nb, w.pts[(size_t)o]);
  int i2 = vertex_of_tri(nb, w.pts[(size_t)q]);
  if (trace) screen("\tNeighbor indices k1 = %d, k2 = %d\n", i1, i2);
  if (i1 < 0 || i2 < 0) {
    screen("ERROR in retriangulate_polygon(), can't find vertex index\n");
    for (int m : {o, q})
      screen("pts[%d] %llu %g %g %g\n", m, point_number(w.pts[(size_t)m]), Coords(w.pts[(size_t)m])[0],
             Coords(w.pts[(size_t)m])[1], Coords(w.pts[(size_t)m])[2]);
    print_labelled_tri("newtris", i, nt, s->interface);
    print_labelled_tri("nb_tri", c, nb, s->interface);
    clean_up(ERROR);
  }
  // Picks whichever of the two vertices the other one follows in nb. For i1 = 2, i2 = 0 that is
  // side 2; for i1 = 1, i2 = 0 it is side 0.
  int side = (i2 == (i1 + 1) % 3) ? i1 : i2;
  // The slot may still name an old triangle. It is overwritten before the old triangles are
  // removed, so the outside triangle does not keep a pointer to a removed one.
  nb->neighbor[side] = (POINTER)nt;
  if (trace)
    screen("\tLinked side %d of nb_tri[%d] %llu to newtris[%d] %llu\n", side, c, tri_number(nb, s->interface),
           i, tri_number(nt, s->interface));
}

void check_consistency(INTERFACE* intfc, const char* fn, const char* which) {
  if (!consistent_interface(intfc)) {
    screen("ERROR in %s(), %s interface is inconsistent\n", fn, which);
    clean_up(ERROR);
  }
}

}  // namespace

// Builds the new triangles, appends them to s, links them to each other and to the outside, and
// takes the old ones off last. Side i of the polygon runs from v[i] to v[i+1] and is described by
// nb_bond_tri[i] and nb_tri[i]. All checks that return NO come before the first make_tri. The list
// in *newtris belongs to the work arrays and must not be freed by the caller.
int retriangulate_polygon(POINT** v, int nv, POINT** ip, int nip, double* nor, TRI** oldtris, int num_old,
                          SURFACE* s, BOND_TRI** nb_bond_tri, TRI** nb_tri, TRI*** newtris, int* num_new) {
  debug_print("retriang", "Entered retriangulate_polygon()\n");
  RetriangulationWork& w = retriangulation_work();
  static bool options_set = false;
  if (!options_set) {
    w.in.opt_poly = w.in.opt_zero_base = w.in.opt_edges = w.in.opt_neighbors = w.in.opt_no_holes = 1;
    options_set = true;
  }
  // Cleared before the argument check, so a refused call leaves NULL and 0 instead of old values.
  if (newtris != NULL) *newtris = NULL;
  if (num_new != NULL) *num_new = 0;
  if (v == NULL || nv < 3 || nip < 0 || (nip > 0 && ip == NULL) || nor == NULL || s == NULL ||
      nb_bond_tri == NULL || nb_tri == NULL) {
    warn("retriangulate_polygon", "invalid polygon");
    return NO;
  }
  INTERFACE* intfc = s->interface;
  if (debugging("retriang") && oldtris != NULL) {
    check_consistency(intfc, "retriangulate_polygon", "input");
    plot_polygon(view_box(v, nv, oldtris, num_old, nb_tri), v, nv, ip, nip, oldtris, num_old, nb_tri);
    print_normals(nor, oldtris, num_old, nb_tri, nv);
    print_polygon(v, nv, oldtris, num_old, nb_tri, intfc);
  }
  int N = nv + nip;
  w.pts.assign(v, v + nv);
  for (int i = 0; i < nip; ++i) w.pts.push_back(ip[i]);
  w.p.resize((size_t)N);
  // These point at the coordinates of the actual points, not at copies, so the projection sees
  // their current positions.
  for (int i = 0; i < N; ++i) w.p[(size_t)i] = Coords(w.pts[(size_t)i]);

  // A local copy, because the second pass flips the sign and the caller's normal must stay as
  // given.
  double n_use[3] = {nor[0], nor[1], nor[2]};
  // At most two passes: if the first triangulation comes out reversed, the points are projected
  // again with the opposite normal, which turns the projected polygon over. A second reversed
  // result is refused.
  for (int pass = 0;; ++pass) {
    int reversed = NO;
    if (!triangulate_projection(w, nv, nip, n_use, nb_bond_tri, nb_tri, &reversed)) return NO;
    if (!reversed) break;
    if (pass == 1) {
      warn("retriangulate_polygon", "did not create valid retriangulation");
      return NO;
    }
    for (double& x : n_use) x = -x;
  }

  int nt = w.out.numberoftriangles;
  const int* tl = w.out.trianglelist;
  const int* nl = w.out.neighborlist;
  w.newtris.resize((size_t)nt + 1);
  for (int i = 0; i < nt; ++i) {
    // Neighbours are NULL at first because a triangle may border one with a higher index that does
    // not exist yet; the links are set in a separate loop once all are made.
    TRI* t = make_tri(w.pts[(size_t)tl[3 * i]], w.pts[(size_t)tl[3 * i + 1]], w.pts[(size_t)tl[3 * i + 2]],
                      NULL, NULL, NULL, 0);
    if (t == NULL) {
      screen("ERROR in retriangulate_polygon(), can't make triangle\n");
      clean_up(ERROR);
    }
    insert_tri_at_tail_of_list(t, s);
    w.newtris[(size_t)i] = t;
  }
  w.newtris[(size_t)nt] = NULL;
  int trace = debugging("retriang");
  if (trace) {
    if (oldtris != NULL) {
      ViewBox b = view_box(v, nv, oldtris, num_old, nb_tri);
      gview_plot_triangle_list(GVIEW_DIR, "retriangulate_polygon-newtris", w.newtris.data(), nt, b.L, b.U,
                               1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.5);
    }
    screen("%d new triangles\n", nt);
    for (int i = 0; i < nt; ++i) print_labelled_tri("newtris", i, w.newtris[(size_t)i], intfc);
  }
  for (int i = 0; i < nt; ++i) {
    TRI* t = w.newtris[(size_t)i];
    if (trace) screen("Setting neighbors of newtri[%d] %llu\n", i, tri_number(t, intfc));
    for (int k = 0; k < 3; ++k) {
      int n = nl[3 * i + (k + 2) % 3];
      if (trace) screen("\tSide %d has neighbor indx %d\n", k, n);
      if (n >= 0) {
        t->neighbor[k] = (POINTER)w.newtris[(size_t)n];
        continue;
      }
      int o = tl[3 * i + k], q = tl[3 * i + (k + 1) % 3];
      int c = polygon_side(o, q, nv);
      if (c < 0) fatal_side_index("vertex index inconsistent", o, q, nv, i, k, t, intfc);
      link_hull_side(t, k, c, o, q, w, s, nb_bond_tri, nb_tri, i);
    }
  }
  // Removal comes after linking because the outside triangles and bonds have been handed to the
  // new triangles by then. With oldtris NULL nothing is removed and num_old is ignored.
  for (int i = 0; oldtris != NULL && i < num_old; ++i) remove_tri_from_surface(oldtris[i], s, YES);
  if (newtris != NULL) *newtris = w.newtris.data();
  if (num_new != NULL) *num_new = nt;
  if (trace) {
    screen("%d new triangles with neighbors\n", nt);
    for (int i = 0; i < nt; ++i) print_labelled_tri("newtris", i, w.newtris[(size_t)i], intfc);
    check_consistency(intfc, "retriangulate_polygon", "output");
  }
  debug_print("retriang", "Left retriangulate_polygon()\n");
  return YES;
}

// pt must be a vertex of each ring triangle, and the ring must be in order, so that the outer side
// of ring[i] ends where that of ring[i+1] starts. Results are stored by ring position, which makes
// polygon side i the outer side of oldtris[i].
void polygon_around_vertex(POINT* pt, TRI** ring, int n, TRI_POLYGON* poly) {
  poly->v.resize((size_t)n);
  poly->nb_bond_tri.resize((size_t)n);
  poly->nb_tri.resize((size_t)n);
  poly->oldtris.assign(ring, ring + n);
  for (int i = 0; i < n; ++i) {
    TRI* t = ring[i];
    // The side opposite pt starts at the vertex after it: with pt at index 2 this is side 0, from
    // vertex 0 to vertex 1.
    int side = (vertex_of_tri(t, pt) + 1) % 3;
    poly->v[(size_t)i] = Point_of_tri(t)[side];
    // A neighbour slot holds either a BOND_TRI or a TRI, so the boundary bit decides which array
    // gets the entry and the other gets NULL.
    poly->nb_bond_tri[(size_t)i] = is_side_bdry(t, side) ? Bond_tri_on_side(t, side) : NULL;
    poly->nb_tri[(size_t)i] = is_side_bdry(t, side) ? NULL : Tri_on_side(t, side);
  }
}

// Write side k of t as pk to pk1, with a opposite it in t and b opposite it in u. Then t = (pk,
// pk1, a) becomes (pk, b, a) and u = (pk1, pk, b) becomes (pk1, a, b), in slots starting at k and
// j. Each triangle changes one vertex, and its side k1 or j1 becomes the new diagonal. All
// refusals come before the first write.
int flip_diagonal(TRI* t, int k) {
  if (t == NULL || k < 0 || k > 2 || is_side_bdry(t, k)) return NO;
  TRI* u = Tri_on_side(t, k);
  if (u == NULL) return NO;
  int j = slot_pointing_to(u, t);
  if (j < 0) return NO;
  int k1 = (k + 1) % 3, j1 = (j + 1) % 3;
  POINT* a = Point_of_tri(t)[(k + 2) % 3];
  POINT* b = Point_of_tri(u)[(j + 2) % 3];
  if (a == b) return NO;  // t and u are one pillow: no other diagonal
  POINT* pk = Point_of_tri(t)[k];
  POINT* pk1 = Point_of_tri(t)[k1];
  // The outer neighbours and their boundary bits are saved first, because the writes below reuse
  // those slots.
  POINTER t_out = t->neighbor[k1];
  POINTER u_out = u->neighbor[j1];
  int t_out_is_bond = is_side_bdry(t, k1);
  int u_out_is_bond = is_side_bdry(u, j1);

  Point_of_tri(t)[k1] = b;
  t->neighbor[k1] = (POINTER)u;
  // Side k1 now faces u; a bit left from a bond there would make the triangle pointer be read as a
  // BOND_TRI.
  Boundary_tri(t) &= ~(1u << k1);
  // Side k of t now runs from pk to b, which was side j1 of u, so t takes over what u had there.
  if (u_out_is_bond) {
    relink_bond_tri((BOND_TRI*)u_out, t);
  } else {
    Boundary_tri(t) &= ~(1u << k);
    t->neighbor[k] = u_out;
    replace_tri_neighbor((TRI*)u_out, u, t, NO);
  }
  Point_of_tri(u)[j1] = a;
  u->neighbor[j1] = (POINTER)t;
  Boundary_tri(u) &= ~(1u << j1);
  // Likewise side j of u now runs from pk1 to a, formerly side k1 of t.
  if (t_out_is_bond) {
    relink_bond_tri((BOND_TRI*)t_out, u);
  } else {
    Boundary_tri(u) &= ~(1u << j);
    u->neighbor[j] = t_out;
    replace_tri_neighbor((TRI*)t_out, t, u, NO);
  }
  // The two ends of the old diagonal each left one of the triangles.
  if (Hyper_surf_element(pk1) == Hyper_surf_element_of_tri(t))
    Hyper_surf_element(pk1) = Hyper_surf_element_of_tri(u);
  if (Hyper_surf_element(pk) == Hyper_surf_element_of_tri(u))
    Hyper_surf_element(pk) = Hyper_surf_element_of_tri(t);
  // Both triangles changed a vertex, so any stored normal and side data are out of date until
  // recomputed.
  set_normal_of_tri(t);
  set_normal_of_tri(u);
  return YES;
}

// Takes t out once side k has shrunk to a point: sides k1 and k2 then coincide, and whatever lay
// across one is joined to what lay across the other. The caller merges the two ends of side k
// beforehand, as delete_side_checked does.
int collapse_tri_on_side(TRI* t, SURFACE* s, int k) {
  int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  // Two bonds would end up on the same line with no triangle between them. The refusal comes
  // before anything has changed.
  if (is_side_bdry(t, k1) && is_side_bdry(t, k2)) {
    warn("collapse_tri_on_side", "can't collapse to overlapping bonds");
    return NO;
  }
  if (is_side_bdry(t, k2)) {
    // The bond on k2 passes to the triangle across k1. With no triangle there, the link still
    // names t and is undone in the clearing loop below.
    BOND_TRI* btri = Bond_tri_on_side(t, k2);
    TRI* other = Tri_on_side(t, k1);
    if (btri != NULL && other != NULL) relink_bond_tri(btri, other);
  } else if (is_side_bdry(t, k1)) {
    BOND_TRI* btri = Bond_tri_on_side(t, k1);
    TRI* other = Tri_on_side(t, k2);
    if (btri != NULL && other != NULL) relink_bond_tri(btri, other);
  } else {
    TRI* n1 = Tri_on_side(t, k1);
    TRI* n2 = Tri_on_side(t, k2);
    // n1 and n2 become each other's neighbours. Either may be NULL, which leaves the other with an
    // open side.
    replace_tri_neighbor(n1, t, n2, YES);
    replace_tri_neighbor(n2, t, n1, YES);
  }
  // Vertices linked to t move to a surviving neighbour holding them: the two across sides k1 and
  // k2 first, the one across k for a vertex only it shares.
  for (int i : {k1, k2, k})
    if (!is_side_bdry(t, i) && Tri_on_side(t, i) != NULL) reclaim_vertex_links(Tri_on_side(t, i), t, t);
  // Clear what still leads to t: neighbours' slots and bond links naming it (a link handed over
  // above names its new triangle and stays on its bond).
  for (int i = 0; i < 3; ++i) {
    if (is_side_bdry(t, i)) {
      BOND_TRI* btri = Bond_tri_on_side(t, i);
      if (btri != NULL && btri->tri == t) unlink_bond_tri(btri);
    } else {
      // The neighbours across k1 and k2 have mostly been redirected by now; what remains is
      // chiefly the one across side k, whose slot becomes NULL.
      replace_tri_neighbor(Tri_on_side(t, i), t, NULL, YES);
    }
  }
  remove_tri_from_surface(t, s, YES);
  // t is still written after its removal, so the removal must leave its memory valid.
  for (int i = 0; i < 3; ++i) t->neighbor[i] = NULL;
  // The bits go together with the slots, so a NULL slot is not taken for a bond link.
  Boundary_tri(t) &= ~7u;
  return YES;
}

namespace {

// Replaces vertex `from` by `to` in every triangle of `tris` (NULL-terminated).
void replace_vertex_in_tris(TRI** tris, POINT* from, POINT* to) {
  for (TRI** t = tris; t != NULL && *t != NULL; ++t) {
    int i = vertex_of_tri(*t, from);
    if (i >= 0) {
      Point_of_tri(*t)[i] = to;
      set_normal_of_tri(*t);
    }
  }
}

// Replaces point `from` by `to` everywhere in intfc: node positions, bond ends and triangle vertices.
void replace_point_in_interface(INTERFACE* intfc, POINT* from, POINT* to) {
  // Node positions, bond ends and triangle vertices are compared by pointer over the whole
  // interface, so the cost grows with its size. It is used when both ends of a deleted side are
  // boundary points, where changing one ring of triangles would miss the curves.
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n)
    if ((*n)->posn == from) (*n)->posn = to;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      if (b->start == from) b->start = to;
      if (b->end == from) b->end = to;
    }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      int i = vertex_of_tri(t, from);
      if (i >= 0) {
        Point_of_tri(t)[i] = to;
        set_normal_of_tri(t);
      }
    }
}

// The side of t at pt that lies on a bond: the one starting at pt, else the one ending there; -1.
int bond_side_at(TRI* t, POINT* pt) {
  int m = vertex_of_tri(t, pt);
  if (m < 0) return -1;
  // Side m starts at pt and side (m + 2) % 3 ends there: for m = 0 these are sides 0 and 2.
  if (is_side_bdry(t, m)) return m;
  if (is_side_bdry(t, (m + 2) % 3)) return (m + 2) % 3;
  return -1;
}

// Removes a curve point of the surface through its bond: the triangles follow the bond's change.
int delete_curve_point_of_tri(POINT* pt, TRI* t) {
  const char* name = "delete_vertex_of_tri";
  int side = bond_side_at(t, pt);
  // t may touch the curve at pt alone, without a side on it. The first triangle of the ring around
  // pt is then tried instead.
  if (side < 0) {
    TRI** ring = NULL;
    if (set_tri_list_around_point(pt, t, &ring, t->surf->interface) > 0) {
      t = ring[0];
      side = bond_side_at(t, pt);
    }
  }
  BOND_TRI* btri = (side >= 0) ? Bond_tri_on_side(t, side) : NULL;
  if (btri == NULL || btri->bond == NULL) {
    warn(name, "Boundary_point(pt) and no bond on tri side");
    return NO;
  }
  BOND* b = btri->bond;
  if (pt == b->start) return delete_start_of_bond(b, btri->curve);
  if (pt == b->end) return delete_end_of_bond(b, btri->curve);
  warn(name, "Boundary_point(pt) and point not on bond");
  return NO;
}

int delete_side_checked(TRI* t, SURFACE* s, int k) {
  const char* name = "delete_side_of_tri";
  int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  HYPER_SURF* hs = s->hs;
  // The same condition makes collapse_tri_on_side refuse. It is tested here for t, and below for
  // u, while the vertices are still unchanged.
  if (is_side_bdry(t, k1) && is_side_bdry(t, k2)) {
    warn(name, "can't delete side since this would produce a folded back bond pair");
    return NO;
  }
  if (is_side_bdry(t, k)) {
    BOND_TRI* btri = Bond_tri_on_side(t, k);
    if (btri == NULL) return NO;
    BOND* b = btri->bond;
    CURVE* c = btri->curve;
    if (b->prev == NULL && b->next == NULL) {
      warn(name, "can't delete side corresponding to a single bond curve");
      return NO;
    }
    HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_tri(t);
    average_points(NO, b->start, hse, hs, b->end, hse, hs);
    // With a previous bond the start is deleted. Without one, b->start is the curve's first point,
    // so the end is deleted instead.
    return (b->prev != NULL) ? delete_start_of_bond(b, c) : delete_end_of_bond(b, c);
  }
  TRI* u = Tri_on_side(t, k);
  int j = (u != NULL) ? slot_pointing_to(u, t) : -1;
  // j is negative both when there is no triangle across side k and when that triangle does not
  // point back at t.
  if (j < 0) {
    screen("ERROR in delete_side_of_tri(), inconsistent interface, can find neighbor side\n");
    clean_up(ERROR);
  }
  if (is_side_bdry(u, (j + 2) % 3) && is_side_bdry(u, (j + 1) % 3)) {
    warn(name, "can't delete side since this would produce a folded back bond pair on the adjacent tri");
    return NO;
  }
  POINT* p0 = Point_of_tri(t)[k];
  POINT* p1 = Point_of_tri(t)[k1];
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_tri(t);
  average_points(NO, p0, hse, hs, p1, hse, hs);
  TRI** tris = NULL;
  // An interior end gives way so that a boundary point stays in place: p0 if it is interior, else
  // p1 if that one is. The ring is collected while t and u are still linked, since the collapse
  // breaks those links.
  if (!Boundary_point(p0)) {
    if (set_tri_list_around_point(p0, t, &tris, s->interface) < 0) return NO;
    replace_vertex_in_tris(tris, p0, p1);
  } else if (!Boundary_point(p1)) {
    if (set_tri_list_around_point(p1, t, &tris, s->interface) < 0) return NO;
    replace_vertex_in_tris(tris, p1, p0);
  } else {
    replace_point_in_interface(s->interface, p0, p1);
  }
  // Collapsing t sets slot j of u to NULL, so u is then collapsed with nothing across its shrunken
  // side. If t is refused, u is not attempted.
  if (!collapse_tri_on_side(t, s, k) || !collapse_tri_on_side(u, s, j)) {
    warn(name, "failed to collapse at tri");
    return NO;
  }
  return YES;
}

}  // namespace

// Treats the ring around an interior point as a polygon and retriangulates it without pt. When
// that is refused, a diagonal flip changes the ring and the attempt is repeated. On a NO after
// flips, the flips already made stay in the surface.
int delete_vertex_of_tri(POINT* pt, TRI* t, SURFACE* s) {
  const char* name = "delete_vertex_of_tri";
  if (Boundary_point(pt)) return delete_curve_point_of_tri(pt, t);
  static TRI_POLYGON poly;
  for (int round = 0;; ++round) {
    TRI** ring = NULL;
    int n = set_tri_list_around_point(pt, t, &ring, s->interface);
    // The ring must close: stepping on from either end has to reach the other. Fewer than three
    // triangles or an open ring ends the run.
    if (n < 3 || Next_tri_at_vertex(ring[0], pt) != ring[n - 1] ||
        Prev_tri_at_vertex(ring[n - 1], pt) != ring[0]) {
      screen("ERROR in delete_vertex_of_tri(), inconsistent configuration\n");
      clean_up(ERROR);
    }
    polygon_around_vertex(pt, ring, n, &poly);
    double nor[3];
    // Called anew before each fit in the loop, directly ahead of plane_fit_normal3d.
    omit_vertex_in_plane_fit();
    plane_fit_normal3d(pt, Hyper_surf_element_of_tri(t), s->hs, nor);
    if (retriangulate_polygon(poly.v.data(), n, NULL, 0, nor, poly.oldtris.data(), n, s,
                              poly.nb_bond_tri.data(), poly.nb_tri.data(), NULL, NULL))
      return YES;
    // Rounds count from 0, so there are up to 17 attempts with 16 flips between them.
    if (round == MAX_FLIP_ROUNDS) {
      warn(name, "no valid retriangulation after flipping diagonals");
      return NO;
    }
    // Flip out the side facing the ring vertex farthest from the tangent plane.
    int far = 0;
    // Starting below zero lets the first vertex be chosen even if all distances are 0.
    double dmax = -1.0;
    for (int i = 0; i < n; ++i) {
      double d = 0.0;
      // Offset from pt along nor. The length of nor is not divided out, which scales all distances
      // alike and leaves their ranking unchanged.
      for (int k = 0; k < 3; ++k) d += (Coords(poly.v[(size_t)i])[k] - Coords(pt)[k]) * nor[k];
      if (std::fabs(d) > dmax) {
        dmax = std::fabs(d);
        far = i;
      }
    }
    TRI* ft = poly.oldtris[(size_t)far];
    // Flips the ring triangle's side opposite pt. Both resulting triangles contain pt, so the ring
    // gains one triangle and one vertex, the far corner of the outside triangle. Triangles that
    // held pt still hold it, so t remains a valid start for the next round. A bond or an open side
    // there cannot be flipped.
    if (!flip_diagonal(ft, (vertex_of_tri(ft, pt) + 1) % 3)) {
      warn(name, "can't flip a diagonal of the ring");
      return NO;
    }
  }
}

// With the "consistency" debugging switch on, the interface is checked before and after, the
// second time even if the deletion was refused; an inconsistency ends the run.
int delete_side_of_tri(TRI* t, SURFACE* s, int k) {
  if (t == NULL || s == NULL || k < 0 || k > 2) return NO;
  int check = debugging("consistency");
  if (check) check_consistency(s->interface, "delete_side_of_tri", "input");
  int status = delete_side_checked(t, s, k);
  if (check) check_consistency(s->interface, "delete_side_of_tri", "output");
  return status;
}
