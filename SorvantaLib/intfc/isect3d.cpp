// Three-dimensional surface intersections: the tri-pair test, the coplanar overlap check, vertex
// substitution, the crossing-curve maker, the chaining of crossing bonds into crossing curves, the
// search itself and the prints of its cross list. A search owns the points' and tris' workspace words
// while it runs: a tri's word holds its crossing list, a point's word its node (or NULL). Every record
// made here lives in the current interface's storage; nothing is freed one by one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "int.h"
#include "ivec3.h"

// Finds where the surfaces of an interface cross and returns the result as a linked list of
// crosses. The search walks the grid blocks, gives each candidate tri pair to test_cross, turns a
// hit into a bond with two end points, and puts that bond on an unsorted curve for its surface
// pair. Sorting then links the bonds end to end, splits off pieces that do not connect and closes
// loops. The pair test leaves its result in file-level storage, to be read before the next hit.
// The tolerance here is shared by pair test, end matching and chaining, so it must be set before
// them.
double cr_tol = 0.0;

namespace {

const double RED[4] = {1, 0, 0, 1}, GREEN[4] = {0, 1, 0, 1}, GREY[4] = {0.5, 0.5, 0.5, 1};

// Ends of the tri segments of the last test_cross: slots 0, 1 for t0 and 2, 3 for t1, and the four
// in the order a_lo, a_hi, b_lo, b_hi once the test has found a crossing.
TRI_CRX_END slots[4];
TRI_CRX_END ordered[4];

// The word holds a NULL-terminated pointer list, or NULL while the tri has no crossing bond, so a
// caller must test the list itself before reading its first entry.
C_BOND** crossing_list(TRI* t) {
  return (C_BOND**)Tri_workspace(t);
}

// A tri with a zero normal gets a zero vector instead of a division by zero. In test_cross the
// cross product of the normals is then zero too, and the pair is handled like one with parallel
// planes.
void unit_normal(const TRI* t, double* u) {
  const double* n = Tri_normal(t);
  double len = std::sqrt(dot3(n, n));
  for (int i = 0; i < 3; ++i) u[i] = (len > 0.0) ? n[i] / len : 0.0;
}

// Prints both tris and the whole interface before stopping, so the state that broke the rule can
// be examined. It relies on clean_up not coming back. Callers that have already written their
// details with screen pass an empty mesg.
[[noreturn]] void fatal_pair(const char* mesg, TRI* t0, TRI* t1, INTERFACE* intfc, const char* view) {
  screen("%s", mesg);
  print_tri(t0, intfc);
  print_tri(t1, intfc);
  print_interface(intfc);
  gview_plot_interface(view, intfc);
  clean_up(ERROR);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Crossing-curve records

C_CURVE* make_c_curve(SURFACE* s0, SURFACE* s1, C_CURVE*** list) {
  debug_print("isect3d", "Entered %s()\n", "make_c_curve");
  C_CURVE* cc = (C_CURVE*)store(sizeof(C_CURVE));
  if (cc == NULL) {
    debug_print("isect3d", "make_c_curve returns NULL (4)\n");
    return NULL;
  }
  // The record joins the list before its fields are filled. When this fails the record is simply
  // dropped, since it lives in interface storage and has no free of its own.
  if (!add_to_pointers(cc, list)) {
    debug_print("isect3d", "make_c_curve returns NULL (5)\n");
    return NULL;
  }
  // The owner is the current interface, not an argument, so the interface being searched has to be
  // the current one when curves are made.
  INTERFACE* intfc = current_interface();
  cc->interface = intfc;
  cc->s[0] = s0;
  cc->s[1] = s1;
  cc->start = cc->end = NULL;
  cc->first = cc->last = NULL;
  // Minus one means not chained yet; chain_c_curve puts the real count here.
  cc->num_points = -1;
  set_intfc_modified(intfc);
  debug_print("isect3d", "Left %s()\n", "make_c_curve");
  return cc;
}

void i_print_crossing_elements3d(CROSS* cross, INTERFACE*) {
  if (cross == NULL) return;
  printf("cross = %p\n", (void*)cross);
  C_CURVE* cc = cross->c_curve;
  if (cc == NULL) return;
  if (cc->boundary) printf("Boundary crossing\n");
  printf("Number of points on crossing curve: %d\n", cc->num_points);
  printf("Crossing surfaces: s1 = %llu  s2 = %llu\n", surface_number(cc->s[0]), surface_number(cc->s[1]));
  printf("Crossing curve: curve = %llu\n", curve_number(cc->curve));
  print_curve(cc->curve);
  for (C_BOND* cb = cc->first; cb != NULL; cb = cb->next) print_bond(cb->bond);
}

void i_print_intersections3d(CROSS* cross, INTERFACE* intfc) {
  int n = 0;
  // The list is followed through next alone, so it must be entered at its head to count every
  // cross.
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) {
    printf("Cross number %d\n", ++n);
    i_print_crossing_elements3d(cr, intfc);
  }
  printf("Number of crossings: %d\n", n);
}

namespace {

void print_tri_sides(TRI* t, INTERFACE* intfc) {
  print_tri(t, intfc);
  for (int k = 0; k < 3; ++k) {
    // This question has to come first: only its answer tells whether the side is to be read as a
    // bond-tri or as a neighbouring tri.
    if (is_side_bdry(t, k)) {
      printf("side %d is bond:\n", k);
      BOND_TRI* bt = Bond_tri_on_side(t, k);
      print_bond(bt != NULL ? bt->bond : NULL);
    } else if (Tri_on_side(t, k) != NULL) {
      printf("Tri on side %d:\n", k);
      print_tri(Tri_on_side(t, k), intfc);
    }
  }
}

}  // namespace

void show_crossing_tris(const char* label, TRI* t0, TRI* t1, C_BOND* cb, INTERFACE* intfc) {
  printf("Crossing tris found\n");
  printf("ct0\n");
  print_tri_sides(t0, intfc);
  printf("ct1\n");
  print_tri_sides(t1, intfc);

  // tris and colours grow in step, four colour values for each tri. The two tested tris come
  // first, t0 in red and t1 in green, and their neighbours follow in grey.
  std::vector<TRI*> tris = {t0, t1};
  std::vector<double> colours(RED, RED + 4);
  colours.insert(colours.end(), GREEN, GREEN + 4);
  for (TRI* t : {t0, t1})
    for (int k = 0; k < 3; ++k) {
      TRI* nb = is_side_bdry(t, k) ? NULL : Tri_on_side(t, k);
      // A neighbour common to both tris is drawn once. If t1 is itself a neighbour of t0 it is
      // already in the list, so it keeps its green instead of being added again in grey.
      if (nb == NULL || std::find(tris.begin(), tris.end(), nb) != tris.end()) continue;
      tris.push_back(nb);
      colours.insert(colours.end(), GREY, GREY + 4);
    }
  char dir[256];
  // The tri numbers make the plot name specific to the pair: label test_cross with tris 12 and 40
  // gives test_cross/isect_12-40.
  unsigned long long n0 = tri_number(t0, intfc), n1 = tri_number(t1, intfc);
  if (label != NULL && *label != '\0')
    snprintf(dir, sizeof(dir), "%s/isect_%llu-%llu", label, n0, n1);
  else
    snprintf(dir, sizeof(dir), "isect_%llu-%llu", n0, n1);
  const double* line[2] = {NULL, NULL};
  int npts = 0;
  // The bond is drawn only when both its ends exist; otherwise npts stays 0 and the NULL entries
  // of line are announced as holding no points.
  if (cb != NULL && cb->start != NULL && cb->end != NULL) {
    line[0] = Coords(cb->start);
    line[1] = Coords(cb->end);
    npts = 2;
  }
  gview_plot_tri_and_point_list(dir, tris.data(), colours.data(), (int)tris.size(), line, 0, 1.0, 2, npts);
  printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Coplanar overlap and vertex substitution

int plane_segments_cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4) {
  // Solves P1 + t(P2-P1) = P3 + s(P4-P3) by cross products. For (0,0)-(2,2) against (0,2)-(2,0), D
  // is -8 and both t and s are -4/-8 = 0.5, so the segments cross.
  double D = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
  // Parallel segments answer NO, and that includes segments lying on one line, even where they
  // overlap.
  if (D == 0.0) return NO;
  double t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / D;
  double s = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / D;
  // The bounds are inclusive, so segments that merely touch at an end count as crossing. Callers
  // must not pass two sides that share a vertex unless that contact is meant to count.
  return (0.0 <= t && t <= 1.0 && 0.0 <= s && s <= 1.0) ? YES : NO;
}

namespace {

// Plane coordinates of the six vertices (t0's, then t1's) in the plane fitted through `fit`.
void plane_coords(TRI* t0, TRI* t1, const double* const* fit, int nfit, const double* nor, double pc[6][2]) {
  double centre[3], axes[3][3], lambda[3];
  double* r[3] = {axes[0], axes[1], axes[2]};
  // The fitted points may be fewer than the six projected ones. Only the first two fitted axes are
  // used afterwards; the third is dropped, which turns the overlap question into a two-dimensional
  // one.
  affine_fit(fit, 3, nfit, nor, centre, r, lambda);
  for (int k = 0; k < 6; ++k) {
    const double* v = Coords(Point_of_tri(k < 3 ? t0 : t1)[k % 3]);
    double d[3];
    sub3(v, centre, d);
    pc[k][0] = dot3(d, axes[0]);
    pc[k][1] = dot3(d, axes[1]);
  }
}

bool inside_plane_tri(double pc[6][2], int tri, int vertex) {
  // Vertices 0 to 2 of pc belong to t0 and 3 to 5 to t1, so tri 1 starts at row 3. The corners are
  // packed as x, y pairs for winding_number.
  double corners[6];
  for (int k = 0; k < 3; ++k) {
    corners[2 * k] = pc[3 * tri + k][0];
    corners[2 * k + 1] = pc[3 * tri + k][1];
  }
  // Odd means inside. Comparing with zero instead of one also accepts a winding of -1, which a tri
  // running the other way round in the fitted plane gives.
  return winding_number(corners, pc[vertex], 3) % 2 != 0;
}

bool plane_sides_cross(double pc[6][2], int a, int b, int c, int d) {
  return plane_segments_cross(pc[a][0], pc[a][1], pc[b][0], pc[b][1], pc[c][0], pc[c][1], pc[d][0], pc[d][1]);
}

[[noreturn]] void coplanar_overlap(const char* mesg, TRI* t0, TRI* t1, int* status, INTERFACE* intfc) {
  *status = NO;
  // Does not return, so a caller of test_coplanar_cross that gets control back knows no overlap
  // was found, and its status word still holds what it put there.
  fatal_pair(mesg, t0, t1, intfc, "ERROR_IN_test_coplanar_cross");
}

}  // namespace

void test_coplanar_cross(TRI* t0, TRI* t1, int num_com_vertex, int* status, INTERFACE* intfc) {
  debug_print("isect3d", "Entered %s()\n", "test_coplanar_cross");
  if (debugging("isect3d")) {
    printf("Testing coplanar tris for cross\n");
    show_crossing_tris("test_coplanar_cross", t0, t1, NULL, intfc);
  }
  double n0[3], n1[3], nor[3];
  unit_normal(t0, n0);
  unit_normal(t1, n1);
  // The mean of the two unit normals stands for the common plane. If they cancel, the length is
  // zero and the vector is left as it is, which avoids a division by zero.
  for (int i = 0; i < 3; ++i) nor[i] = 0.5 * (n0[i] + n1[i]);
  double len = std::sqrt(dot3(nor, nor));
  if (len > 0.0)
    for (double& x : nor) x /= len;
  POINT** p = Point_of_tri(t0);
  POINT** q = Point_of_tri(t1);
  double pc[6][2];
  if (num_com_vertex == 0) {
    const double* fit[6];
    for (int k = 0; k < 6; ++k) fit[k] = Coords((k < 3 ? p : q)[k % 3]);
    plane_coords(t0, t1, fit, 6, nor, pc);
    bool overlap = false;
    // Overlap needs either a vertex of one tri inside the other or two sides that cross. The
    // vertex tests cover a tri lying wholly within the other, where no sides meet; the nine side
    // pairs below cover tris that cross with every vertex outside.
    for (int k = 0; k < 3 && !overlap; ++k) overlap = inside_plane_tri(pc, 0, 3 + k);
    for (int k = 0; k < 3 && !overlap; ++k) overlap = inside_plane_tri(pc, 1, k);
    for (int j = 0; j < 3 && !overlap; ++j)
      for (int k = 0; k < 3 && !overlap; ++k)
        overlap = plane_sides_cross(pc, k, (k + 1) % 3, 3 + j, 3 + (j + 1) % 3);
    if (overlap)
      coplanar_overlap("ERROR in test_coplanar_cross(), overlapping tris with no common vertices\n", t0, t1,
                       status, intfc);
  } else if (num_com_vertex == 1) {
    int i = -1, j = -1;
    // The outer loop stops once i is set, so i and j name the first vertex pair that is the same
    // point. Identity is by pointer, not by position.
    for (int a = 0; a < 3 && i < 0; ++a)
      for (int b = 0; b < 3; ++b)
        if (p[a] == q[b]) {
          i = a;
          j = b;
          break;
        }
    if (i < 0)
      coplanar_overlap("ERROR in test_coplanar_cross(), num_com_vertex == 1 and no common vertex\n", t0, t1,
                       status, intfc);
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    // The shared vertex enters the fit once, through t0, which leaves five points instead of six.
    const double* fit[5] = {Coords(p[i]), Coords(p[i2]), Coords(p[i1]), Coords(q[j2]), Coords(q[j1])};
    plane_coords(t0, t1, fit, 5, nor, pc);
    int C = i;  // the shared vertex, as t0's vertex
    // Sides from the shared vertex are tested only against the far side of the other tri, since
    // sides that both start at C would always be reported as touching there. This is enough: if
    // the corners at C overlap, a side of one runs into the other's corner and either ends inside
    // that tri or meets its far side.
    bool overlap = inside_plane_tri(pc, 0, 3 + j2) || inside_plane_tri(pc, 0, 3 + j1) ||
                   inside_plane_tri(pc, 1, i2) || inside_plane_tri(pc, 1, i1) ||
                   plane_sides_cross(pc, C, 3 + j1, i1, i2) || plane_sides_cross(pc, 3 + j2, C, i1, i2) ||
                   plane_sides_cross(pc, C, i1, 3 + j1, 3 + j2) ||
                   plane_sides_cross(pc, i2, C, 3 + j1, 3 + j2);
    if (overlap)
      coplanar_overlap("ERROR in test_coplanar_cross(), overlapping tris with common vertex\n", t0, t1,
                       status, intfc);
  } else {
    coplanar_overlap("ERROR in test_coplanar_cross(), distinct tris with identical vertices\n", t0, t1,
                     status, intfc);
  }
  debug_print("isect3d", "Left %s()\n", "test_coplanar_cross");
}

namespace {

// Puts newp in place of oldp in t (fatal with `missing` when t lacks oldp) and adds t to *done;
// answers oldp's place in t.
int substitute_in_tri(POINT* newp, POINT* oldp, TRI* t, std::vector<TRI*>* done, const char* missing) {
  // The tri is noted as done here, in the one place where a vertex is replaced, so the list
  // matches the tris that no longer hold oldp. Walks that need no such record pass NULL.
  if (done != NULL) done->push_back(t);
  const int k = vertex_of_tri(t, oldp);
  if (k < 0) {
    screen("%s", missing);
    clean_up(ERROR);
  }
  Point_of_tri(t)[k] = newp;
  return k;
}

// Turns about oldp from `start` across the side that ends at it, putting newp in place of oldp in
// every tri on the way, until a curve side ends the way or the turn is back at `start`. A null side
// (an open fan) turns the walk back to `start`, from where it goes the other way, across the sides
// that start at the point, to the next curve or null side.
void turn_about_point(POINT* newp, POINT* oldp, TRI* start, std::vector<TRI*>* done, const char* missing) {
  TRI* t = start;
  int at_start = -1;
  do {
    const int k = substitute_in_tri(newp, oldp, t, done, missing);
    // The place of oldp in the first tri is kept because that tri loses oldp at once. The walk
    // back could not look it up again.
    if (at_start < 0) at_start = k;
    // Side k runs from vertex k to vertex k+1, so the side ending at vertex k is k+2 modulo 3. For
    // k = 0 that is side 2, from vertex 2 to vertex 0.
    const int side = (k + 2) % 3;
    if (is_side_bdry(t, side)) return;
    t = Tri_on_side(t, side);
  } while (t != NULL && t != start);
  // A non-null t here means the turn came back to start, so the whole fan is rewritten. Entering
  // start a second time would be fatal, as oldp is gone from it.
  if (t != NULL) return;
  t = start;
  for (int side = at_start; !is_side_bdry(t, side) && (t = Tri_on_side(t, side)) != NULL;)
    side = substitute_in_tri(newp, oldp, t, done, missing);
}

// The fan of oldp on the surface of s, walked from the tri where a curve side starts at oldp (s
// itself for a point on no curve) to the curve side that ends there.
void substitute_a_point_on_surface(POINT* newp, POINT* oldp, TRI* s, std::vector<TRI*>* done,
                                   INTERFACE* intfc) {
  debug_print("isect3d", "Entered %s()\n", "substitute_a_point_on_surface");
  TRI* start = s;
  (void)is_interior_vertex(s, oldp, &start, intfc);
  turn_about_point(newp, oldp, start, done, "ERROR in substitute_a_point_on_surface(), oldp not on tri\n");
  debug_print("isect3d", "Left %s()\n", "substitute_a_point_on_surface");
}

bool rewritten(const std::vector<TRI*>& done, TRI* t) {
  return std::find(done.begin(), done.end(), t) != done.end();
}

// The ends of b at oldp take newp; with `fans`, so do the fans of its bond-tris not yet rewritten.
void substitute_at_bond(POINT* newp, POINT* oldp, BOND* b, bool fans, std::vector<TRI*>* done,
                        INTERFACE* intfc) {
  // A missing bond is accepted, so the caller can pass the neighbour of a curve's first or last
  // bond without checking it.
  if (b == NULL) return;
  // Both ends are tested, not just one, because a bond that starts and ends at oldp must change at
  // both.
  if (b->start == oldp) b->start = newp;
  if (b->end == oldp) b->end = newp;
  if (!fans) return;
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if (!rewritten(*done, (*bt)->tri)) substitute_a_point_on_surface(newp, oldp, (*bt)->tri, done, intfc);
}

}  // namespace

void substitute_a_point(POINT* newp, TRI* t, int i, INTERFACE* intfc) {
  debug_print("isect3d", "Entered %s()\n", "substitute_a_point");
  // oldp is read from the tri now because the rewriting below replaces this very entry.
  POINT* oldp = Point_of_tri(t)[i];
  // The tris may already share the point, as at a common vertex of a crossing pair. Going on would
  // replace the point with itself to no effect.
  if (oldp == newp) {
    debug_print("isect3d", "Left %s()\n", "substitute_a_point");
    return;
  }
  // One list serves all the curves at a node. A fan lies between two curve sides and can be
  // reached from either, and a second walk through it would find oldp missing and stop the run.
  std::vector<TRI*> done;
  // newp takes oldp's place on a curve as well.
  if (Boundary_point(oldp)) set_boundary_point(newp, YES);
  // The word is filled by clear_workspaces, so this call depends on a search having set it up.
  // Comparing posn confirms that the node still sits at oldp.
  NODE* node = (NODE*)oldp->workspace;
  TRI* last = t;
  if (node != NULL && node->posn == oldp) {
    node->posn = newp;
    // At a node, outgoing curves touch the point with their first bond and incoming ones with
    // their last. A closed curve can be in both lists; its second visit finds the ends already
    // moved and the tris already in done.
    for (CURVE** c = node->out_curves; c != NULL && *c != NULL; ++c)
      substitute_at_bond(newp, oldp, (*c)->first, true, &done, intfc);
    for (CURVE** c = node->in_curves; c != NULL && *c != NULL; ++c)
      substitute_at_bond(newp, oldp, (*c)->last, true, &done, intfc);
    // A node no curve of t's surface reaches keeps its fan there: that fan is rewritten too.
    if (!rewritten(done, t)) substitute_a_point_on_surface(newp, oldp, t, &done, intfc);
  } else if (is_interior_vertex(t, oldp, &last, intfc)) {
    // The fan of an interior point is walked once and no curve leads back into it, so no record of
    // the tris is kept.
    turn_about_point(newp, oldp, t, NULL, "ERROR in substitute_a_point(), oldp not on interior tri\n");
  } else {
    int k = vertex_of_tri(last, oldp);
    // Side k starts at vertex k, so last must be the tri whose curve side begins at oldp. Without
    // that side there is no bond from which the curve and its other surfaces could be reached.
    if (k < 0 || !is_side_bdry(last, k)) {
      screen("ERROR in substitute_a_point(), oldp not on boundary tri\n");
      clean_up(ERROR);
    }
    BOND* b = Bond_tri_on_side(last, k)->bond;
    // The bond on the other side of oldp along the curve moves its end with the tris.
    BOND* other = (b->start == oldp) ? b->prev : b->next;
    // The neighbouring bond had to be picked before this call: once b has newp at its end,
    // comparing b->start with oldp would pick the wrong side.
    substitute_at_bond(newp, oldp, b, true, &done, intfc);
    // Only the bond end moves here. The fans were already turned from b, each running round oldp
    // to the curve side at its far edge.
    substitute_at_bond(newp, oldp, other, false, &done, intfc);
  }
  debug_print("isect3d", "Left %s()\n", "substitute_a_point");
}

// ---------------------------------------------------------------------------------------------
// Tri-pair test

const TRI_CRX_END* test_cross_ends() {
  // Points at one static array that is overwritten by the next pair answering YES. Answers of NO
  // leave it as it was, so it is meaningful only straight after a YES.
  return ordered;
}

namespace {

[[noreturn]] void fatal_cross(const char* mesg, TRI* t0, TRI* t1, INTERFACE* intfc, bool show) {
  if (show) show_crossing_tris("test_cross", t0, t1, NULL, intfc);
  fatal_pair(mesg, t0, t1, intfc, "ERROR_IN_TEST_CROSS");
}

double cosine(const double* a, const double* b) {
  return dot3(a, b) / (std::sqrt(dot3(a, a)) * std::sqrt(dot3(b, b)));
}

// Two tris with a common side: consistent neighbours give no crossing unless they are folded onto
// each other in one plane, which ends the run.
int test_common_side(TRI* t0, TRI* t1, const int* i0, const int* i1, const double* n0, const double* n1,
                     INTERFACE* intfc) {
  // Finds the side joining the two common vertices. Places 0 and 1 give side 0. Places 0 and 2 are
  // not consecutive in that order, so the second is taken: side 2, which runs from vertex 2 to
  // vertex 0.
  int sd0 = (i0[1] == (i0[0] + 1) % 3) ? i0[0] : i0[1];
  int sd1 = (i1[1] == (i1[0] + 1) % 3) ? i1[0] : i1[1];
  if (is_side_bdry(t0, sd0)) {
    if (!is_side_bdry(t1, sd1)) {
      screen(
          "ERROR in test_cross(), inconsistent side boundarys of tris with common side, is_side_bdry(t0,sd0) "
          "= "
          "%d, is_side_bdry(t1,sd1) = %d\n",
          (int)is_side_bdry(t0, sd0), (int)is_side_bdry(t1, sd1));
      screen("sd0 = %d, sd1 = %d\n", sd0, sd1);
      fatal_cross("", t0, t1, intfc, true);
    }
    // On a curve the two tris are not each other's neighbours, so their agreement is checked
    // through the bond they share.
    BOND_TRI *bt0 = Bond_tri_on_side(t0, sd0), *bt1 = Bond_tri_on_side(t1, sd1);
    if (bt0 == NULL || bt1 == NULL || bt0->bond != bt1->bond) {
      screen("ERROR in test_cross(), inconsisent bonds on common side of tris\n");
      screen("sd0 = %d, sd1 = %d\n", sd0, sd1);
      fatal_cross("", t0, t1, intfc, true);
    }
  } else if (Tri_on_side(t0, sd0) != t1 || is_side_bdry(t1, sd1) || Tri_on_side(t1, sd1) != t0) {
    screen("ERROR in test_cross(), inconsistent neighboring tris with common side!\n");
    screen("sd0 = %d, sd1 = %d\n", sd0, sd1);
    fatal_cross("", t0, t1, intfc, true);
  }
  double c[3];
  cross3(n0, n1, c);
  // The normals are unit vectors, so this is the squared sine of the angle between the planes.
  // Above the tolerance the tris meet only along their common side, which is no crossing.
  if (dot3(c, c) > sin2_tol(intfc)) return NO;
  // V0 runs from t0's far vertex to the common side and V1 from that side to t1's far vertex, so
  // tris on opposite sides give products of one sign. With side (0,0)-(1,0) and far vertices (0,1)
  // and (0,-1), both dot products with v are -1 and the product is 1. Folding t1 onto (0,1) makes
  // its dot product 1, the product -1, and the run ends.
  double sv[3], V0[3], V1[3], v[3], u[3];
  vector_on_tri_side(t0, sd0, sv);
  vector_on_tri_side(t0, (sd0 + 2) % 3, V0);
  vector_on_tri_side(t1, (sd1 + 1) % 3, V1);
  cross3(n0, sv, v);
  cross3(n1, sv, u);
  // The perpendiculars of both tris are tried, since the planes are parallel only within the
  // tolerance and the normals may be opposed.
  if (dot3(V0, v) * dot3(V1, v) < 0.0 || dot3(V0, u) * dot3(V1, u) < 0.0) {
    screen("ERROR in test_cross(), overlapping coplanar tris with common side\n");
    screen("sd0 = %d, sd1 = %d\n", sd0, sd1);
    print_general_vector("sv = ", sv, 3, "\n");
    print_general_vector("v0 = ", V0, 3, "\n");
    print_general_vector("v1 = ", V1, 3, "\n");
    print_general_vector("v = ", v, 3, "\n");
    print_general_vector("u = ", u, 3, "\n");
    print_general_vector("norm_t0 = ", n0, 3, "\n");
    print_general_vector("norm_t1 = ", n1, 3, "\n");
    screen("Dot3d(v0,v) = %g, Dot3d(v1,v) = %g\n", dot3(V0, v), dot3(V1, v));
    screen("Cos(v0,v) = %g, Cos(v1,v) = %g\n", cosine(V0, v), cosine(V1, v));
    screen("Dot3d(v0,u) = %g, Dot3d(v1,u) = %g\n", dot3(V0, u), dot3(V1, u));
    screen("Cos(v0,u) = %g, Cos(v1,u) = %g\n", cosine(V0, u), cosine(V1, u));
    print_general_vector("norm_t0 X norm_t1 = ", c, 3, "\n");
    screen("|Sin(norm_t0,norm_t1)| = %g\n", std::sqrt(dot3(c, c)));
    fatal_cross("", t0, t1, intfc, true);
  }
  return NO;
}

void set_vertex_end(TRI_CRX_END* e, TRI* t, int k, const double* u) {
  for (int i = 0; i < 3; ++i) e->pt[i] = Coords(Point_of_tri(t)[k])[i];
  e->s = dot3(e->pt, u);
  e->kind = 0;
  e->index = k;
}

// The point of side k where the signed distances d change sign.
void set_side_end(TRI_CRX_END* e, TRI* t, int k, const double* d, const double* u) {
  int k1 = (k + 1) % 3;
  const double* P0 = Coords(Point_of_tri(t)[k]);
  const double* P1 = Coords(Point_of_tri(t)[k1]);
  // The weight belongs to P0 and makes the interpolated distance zero. With d[k] = 1 and d[k1] =
  // -3, lambda is -3/-4 = 0.75, so the point lies a quarter of the way from P0 to P1. The signs
  // must differ strictly, or the divisor could be zero.
  double lambda = d[k1] / (d[k1] - d[k]);
  for (int i = 0; i < 3; ++i) e->pt[i] = lambda * P0[i] + (1.0 - lambda) * P1[i];
  e->s = dot3(e->pt, u);
  e->kind = 1;
  e->index = k;
}

// The end of t's segment away from its shared vertex a (the other end).
void set_far_end(TRI_CRX_END* e, TRI* t, int a, const double* d, const double* u) {
  // The crossing line leaves the tri either through one of the other two vertices, when its
  // distance is exactly zero, or through the side between them, which is side a1. The caller must
  // have ruled out the grazing case first.
  int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
  if (d[a1] == 0.0)
    set_vertex_end(e, t, a1, u);
  else if (d[a2] == 0.0)
    set_vertex_end(e, t, a2, u);
  else
    set_side_end(e, t, a1, d, u);
}

bool grazes(const double* d, int a) {
  // With the shared vertex on the other plane, two far vertices strictly on one side mean that the
  // planes' common line touches this tri only at that vertex. Two zeros mean that the tri lies in
  // the other plane and has no single segment.
  double x = d[(a + 1) % 3], y = d[(a + 2) % 3];
  return x * y > 0.0 || (x == 0.0 && y == 0.0);
}

bool one_side(const double* d) {
  // Strict products: a vertex lying on the plane keeps the pair in the test.
  return d[0] * d[1] > 0.0 && d[0] * d[2] > 0.0;
}

}  // namespace

int test_cross(TRI* t0, TRI* t1, INTERFACE* intfc) {
  POINT** p = Point_of_tri(t0);
  POINT** q = Point_of_tri(t1);
  int i0[3], i1[3], ncom = 0;
  // Common vertices are recognised by pointer. The limit of three keeps the index arrays within
  // bounds, and i0 comes out in ascending order while i1 need not.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (p[a] == q[b] && ncom < 3) {
        i0[ncom] = a;
        i1[ncom] = b;
        ++ncom;
      }
  if (ncom == 3)
    fatal_cross("ERROR in test_cross(), unexpected case num_com_vertex == 3\n", t0, t1, intfc, false);
  double n0[3], n1[3];
  unit_normal(t0, n0);
  unit_normal(t1, n1);
  if (ncom == 2) return test_common_side(t0, t1, i0, i1, n0, n1, intfc);

  // u gives the direction of the line where the two planes meet. Both tris cut that line in a
  // segment, and the rest of the test compares these segments by their dot products with u.
  double u[3];
  cross3(n0, n1, u);
  if (dot3(u, u) <= sin2_tol(intfc)) return NO;
  double D0[3], D1[3], w[3];
  for (int k = 0; k < 3; ++k) {
    // D0 holds the distances of t0's vertices from t1's plane and D1 those of t1's vertices from
    // t0's plane. The normals have unit length, so these are true distances and can be held
    // against cr_tol.
    sub3(Coords(p[k]), Coords(q[0]), w);
    D0[k] = dot3(n1, w);
    sub3(Coords(q[k]), Coords(p[0]), w);
    D1[k] = dot3(n0, w);
  }
  // Snapping small distances to an exact zero lets all the later tests compare with 0.0 and agree
  // on which vertices lie on the plane. With a tolerance of 0.001, a distance of 0.0004 becomes 0.
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(D0[k]) <= cr_tol) D0[k] = 0.0;
    if (std::fabs(D1[k]) <= cr_tol) D1[k] = 0.0;
  }

  if (ncom == 1) {
    int a = i0[0], b = i1[0];
    if (grazes(D0, a) || grazes(D1, b)) return NO;
    // Both segments have one end at the shared vertex, so they overlap only if they leave it in
    // the same direction along u.
    set_far_end(&slots[0], t0, a, D0, u);
    set_vertex_end(&slots[1], t0, a, u);
    set_vertex_end(&slots[2], t1, b, u);
    set_far_end(&slots[3], t1, b, D1, u);
  } else {
    if (one_side(D0) || one_side(D1)) return NO;
    int count[2] = {0, 0};
    for (int m = 0; m < 2; ++m) {
      TRI* t = (m == 0) ? t0 : t1;
      const double* d = (m == 0) ? D0 : D1;
      int touch = 0, crossing = 0;
      for (int k = 0; k < 3; ++k) {
        // A side counts only when its first vertex is off the plane and the sign changes strictly,
        // so a vertex on the plane is not counted again through its sides. Distances 1, 0, -1 give
        // vertex 1 and side 2: one touch and one crossing, the two ends of a segment.
        bool vertex = d[k] == 0.0, side = !vertex && d[k] * d[(k + 1) % 3] < 0.0;
        if (!vertex && !side) continue;
        if (count[m] == 2) {
          // A third entry that is a vertex means all three distances are zero, so the tri lies in
          // the other plane within the tolerance. The coplanar test ends the run on an overlap;
          // otherwise the pair has no crossing.
          if (vertex) {
            screen("WARNING in test_cross(), Unexpected case, co-planar tris with no common vertices\n");
            screen("l0 = %d, l1 = %d\n", count[0], 2 + count[1]);
            print_tri(t0, intfc);
            print_tri(t1, intfc);
            int status = YES;
            test_coplanar_cross(t0, t1, 0, &status, intfc);
            return NO;
          }
          fatal_cross(m == 0 ? "ERROR in test_cross(),  three Crossings!\n"
                             : "ERROR in test_cross(), three Crossings!\n",
                      t0, t1, intfc, false);
        }
        TRI_CRX_END* e = &slots[2 * m + count[m]++];
        if (vertex) {
          set_vertex_end(e, t, k, u);
          ++touch;
        } else {
          set_side_end(e, t, k, d, u);
          ++crossing;
        }
      }
      // A single touching vertex gives a point, not a segment, and so no bond.
      if (touch + crossing == 0 || (touch == 1 && crossing == 0)) return NO;
      if (touch == 0 && crossing != 2)
        fatal_cross("ERROR in test_cross(), No.touch=0 while No.crossing!=2.\n", t0, t1, intfc, false);
      if (touch == 1 && crossing > 1)
        fatal_cross("ERROR in test_cross(), No.touch =1 while No.crossing >1\n", t0, t1, intfc, false);
      if (touch == 2 && crossing != 0)
        fatal_cross("ERROR in test_cross(), No.touch = 2 while No.crossing != 0.\n", t0, t1, intfc, false);
    }
  }

  TRI_CRX_END a_lo = slots[0], a_hi = slots[1], b_lo = slots[2], b_hi = slots[3];
  if (slots[0].s > slots[1].s) std::swap(a_lo, a_hi);
  if (slots[2].s > slots[3].s) std::swap(b_lo, b_hi);
  // The overlap must be longer than the tolerance at both ends. With a tolerance of 0.01, [0,2]
  // and [1,3] cross, while [0,1] and [1,2] only touch: 1.01 < 1 fails and the answer is NO.
  if (!(b_lo.s + cr_tol < a_hi.s && a_lo.s + cr_tol < b_hi.s)) return NO;
  ordered[0] = a_lo;
  ordered[1] = a_hi;
  ordered[2] = b_lo;
  ordered[3] = b_hi;
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Chaining crossing bonds into crossing curves

namespace {

bool coincide(POINT* p, POINT* q) {
  // Each coordinate is compared by itself, so the tolerance describes a box, not a sphere. The
  // comparison is strict: while cr_tol is zero, only the same point coincides with itself.
  if (p == q) return true;
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(Coords(p)[i] - Coords(q)[i]) < cr_tol)) return false;
  return true;
}

// b (later) has its surface sides exchanged with respect to a (earlier).
bool crossed(C_BOND* a, C_BOND* b) {
  return (a->s[0].next_t == b->s[1].t && a->s[1].next_t == b->s[0].t) ||
         (b->s[1].prev_t == a->s[0].t && b->s[0].prev_t == a->s[1].t);
}

bool agree(C_BOND* a, C_BOND* b) {
  return (a->s[0].next_t == b->s[0].t && a->s[1].next_t == b->s[1].t) ||
         (b->s[0].prev_t == a->s[0].t && b->s[1].prev_t == a->s[1].t);
}

void exchange_sides(C_BOND* cb) {
  // Whole side records change places, so a tri keeps its own neighbours and flags. orient_pair
  // already gives the bonds of two different surfaces one order, which leaves this exchange to
  // curves where a surface meets itself.
  std::swap(cb->s[0], cb->s[1]);
}

void reverse_c_bond(C_BOND* cb) {
  // Turning a bond round also exchanges what lies before and after it on both surfaces. Were these
  // left alone, crossed and agree would compare the wrong neighbours.
  std::swap(cb->start, cb->end);
  for (C_SURF& cs : cb->s) {
    std::swap(cs.prev_t, cs.next_t);
    std::swap(cs.start_flag, cs.end_flag);
  }
}

void unlink_c_bond(C_BOND* cb) {
  if (cb->prev != NULL) cb->prev->next = cb->next;
  if (cb->next != NULL) cb->next->prev = cb->prev;
  cb->prev = cb->next = NULL;
}

C_CURVE* new_c_curve(SURFACE* s0, SURFACE* s1, C_CURVE*** list, const char* who) {
  C_CURVE* cc = make_c_curve(s0, s1, list);
  if (cc == NULL) {
    screen("ERROR in %s(), make_c_curve() failed\n", who);
    clean_up(ERROR);
  }
  return cc;
}

// Chains the bonds of c from its first bond on; the bonds that do not attach go to a new crossing
// curve of the same surface pair (appended to *side), which is returned, or NULL.
C_CURVE* chain_c_curve(C_CURVE* c, C_CURVE*** side) {
  // H and T bound the finished chain, and everything behind T is still unattached. One bond has
  // two points and every attached bond adds one, so three bonds give four; a closed curve counts
  // its meeting point twice.
  c->num_points = 2;
  C_BOND *H = c->first, *T = c->first;
  if (H == NULL) return NULL;
  H->prev = NULL;
  for (;;) {
    // The scan starts anew behind T after each attachment, because a bond passed over before may
    // fit the new end. Stored as AB, CD, BC, the chain first skips CD, moves BC behind AB, then
    // finds CD fitting at C.
    C_BOND* C = T->next;
    bool before = false;
    for (; C != NULL; C = C->next) {
      // The head is tried before the tail, so a bond that would fit both ends goes in front.
      if (coincide(C->end, H->start)) {
        before = true;
      } else if (coincide(C->start, H->start)) {
        reverse_c_bond(C);
        before = true;
      } else if (coincide(C->start, T->end)) {
      } else if (coincide(C->end, T->end)) {
        reverse_c_bond(C);
      } else {
        continue;
      }
      break;
    }
    if (C == NULL) break;
    if (before) {
      if (crossed(C, H)) exchange_sides(C);
      // The end takes the neighbour's point itself, not just its position, so joined bonds share
      // one pointer afterwards.
      C->end = H->start;
      unlink_c_bond(C);
      C->next = H;
      H->prev = C;
      H = C;
    } else {
      if (crossed(T, C)) exchange_sides(C);
      C->start = T->end;
      // When C already follows T the links are right as they stand. Otherwise T->next is some
      // other unattached bond, never NULL, because C was found further along.
      if (T->next != C) {
        unlink_c_bond(C);
        C->next = T->next;
        C->prev = T;
        T->next->prev = C;
        T->next = C;
      }
      T = C;
    }
    ++c->num_points;
  }
  c->first = H;
  c->last = T;
  // The chain is cut behind T. What is left keeps its own links and becomes a separate curve,
  // which the caller chains in the same way.
  C_BOND* rest = T->next;
  T->next = NULL;
  if (rest == NULL) return NULL;
  rest->prev = NULL;
  C_CURVE* nc = new_c_curve(c->s[0], c->s[1], side, "sort_cross_curves");
  nc->first = rest;
  nc->last = rest;
  while (nc->last->next != NULL) nc->last = nc->last->next;
  return nc;
}

// Exchanges the sides of the bonds after the first that are crossed with their predecessors.
void orient_sides(C_CURVE* c) {
  C_BOND* prev = c->last;
  for (C_BOND* b = c->first; b != NULL; prev = b, b = b->next) {
    if (crossed(prev, b)) {
      exchange_sides(b);
      continue;
    }
    if (agree(prev, b)) prev->end = b->start;
    break;
  }
}

// Closing puts the first bond's start point at the end of the last one, so a closed curve is
// recognised by pointer equality of its two ends.
void close_c_curve(C_CURVE* c) {
  C_BOND *L = c->last, *F = c->first;
  if (coincide(L->end, F->start)) {
    if (crossed(L, F)) exchange_sides(L);
    L->end = F->start;
  } else if (coincide(L->start, F->start)) {
    reverse_c_bond(L);
    if (crossed(L, F)) exchange_sides(L);
    L->end = F->start;
  }
}

void print_c_curves(const char* when, C_CURVE** list, INTERFACE* intfc) {
  int n = size_of_pointers(list);
  printf("%s sort_cross_curves(), num_curves = %d\n", when, n);
  printf("Cross curve list %s sorting\n", when[0] == 'E' ? "before" : "after");
  for (int i = 0; i < n; ++i) print_c_curve(list[i], intfc);
}

}  // namespace

C_CURVE** sort_cross_curves(C_CURVE** list, INTERFACE* intfc) {
  debug_print("isect3d", "Entered %s()\n", "sort_cross_curves");
  if (list == NULL || *list == NULL) {
    debug_print("isect3d", "Left %s()\n", "sort_cross_curves");
    return NULL;
  }
  if (debugging("sort_c_curves")) print_c_curves("Entering", list, intfc);
  // Split-off curves are gathered apart and joined to list only after the first loop, since
  // growing list may move the array that the loop is walking.
  C_CURVE** side = NULL;
  for (C_CURVE** c = list; *c != NULL; ++c)
    for (C_CURVE* cur = *c; cur != NULL;) cur = chain_c_curve(cur, &side);
  for (C_CURVE** c = side; c != NULL && *c != NULL; ++c)
    if (!add_to_pointers(*c, &list)) {
      screen("ERROR in sort_cross_curves(), add_to_pointers() failed\n");
      clean_up(ERROR);
    }
  // A curve of one bond has no neighbour to orient against or to close on.
  for (C_CURVE** c = list; *c != NULL; ++c)
    if ((*c)->first != NULL && (*c)->first != (*c)->last) {
      orient_sides(*c);
      close_c_curve(*c);
    }
  for (C_CURVE** c = list; *c != NULL; ++c) {
    if ((*c)->last != NULL) (*c)->last->next = NULL;
    if ((*c)->first != NULL) (*c)->first->prev = NULL;
  }
  if (debugging("sort_c_curves")) print_c_curves("Leaving", list, intfc);
  if (debugging("gview_c_curve"))
    for (int i = 0; list[i] != NULL; ++i) gview_plot_c_curve(list[i], i, "cross");
  debug_print("isect3d", "Left %s()\n", "sort_cross_curves");
  // Splitting can make the list longer, and the array may have moved, so the caller must go on
  // with this pointer and not with the one it passed in.
  return list;
}

// ---------------------------------------------------------------------------------------------
// The search

namespace {

bool is_boundary_surface(SURFACE* s) {
  return is_bdry(s);
}

bool side_neighbours(TRI* a, TRI* b) {
  // Tris joined by an ordinary side are passed over before any geometry is looked at. Tris joined
  // along a curve do not match here and reach test_common_side instead.
  for (int k = 0; k < 3; ++k)
    if (a->neighbor[k] == (POINTER)b) return true;
  return false;
}

bool already_crossed(TRI* t0, TRI* t1) {
  // The same two tris can come up in more than one grid block. Looking through t0's list alone is
  // enough, because every bond is entered in the lists of both its tris.
  for (C_BOND** cb = crossing_list(t0); cb != NULL && *cb != NULL; ++cb) {
    TRI *a = (*cb)->s[0].t, *b = (*cb)->s[1].t;
    if ((a == t0 && b == t1) || (a == t1 && b == t0)) return true;
  }
  return false;
}

// What one tri's own end entry e contributes to its side of the bond: where the curve goes on
// beyond the end and the end's flag.
void own_values(const TRI_CRX_END& e, TRI* t, TRI** beyond, C_SURF_FLAG* flag) {
  if (e.kind == 0) {
    *beyond = NULL;
    *flag = {1, 0, -1};
  } else {
    *beyond = is_side_bdry(t, e.index) ? NULL : Tri_on_side(t, e.index);
    *flag = {1, 1, e.index};
  }
}

POINT* point_at(const double* x) {
  double c[3] = {x[0], x[1], x[2]};
  return Point(c);
}

POINT* own_point(const TRI_CRX_END& e, TRI* t) {
  // An end at a vertex uses the tri's existing point, so the crossing curve passes through it and
  // no second point is made at the same place.
  return (e.kind == 0) ? Point_of_tri(t)[e.index] : point_at(e.pt);
}

// One end of the bond from the two tris' entries ea (t0's) and eb (t1's); `upper` chooses the end.
POINT* bond_end(const TRI_CRX_END& ea, const TRI_CRX_END& eb, bool upper, TRI* t0, TRI* t1, C_BOND* cb,
                INTERFACE* intfc) {
  TRI** beyond[2] = {upper ? &cb->s[0].next_t : &cb->s[0].prev_t,
                     upper ? &cb->s[1].next_t : &cb->s[1].prev_t};
  C_SURF_FLAG* flag[2] = {upper ? &cb->s[0].end_flag : &cb->s[0].start_flag,
                          upper ? &cb->s[1].end_flag : &cb->s[1].start_flag};
  // Both segments end here together. An existing vertex is preferred to a new point, and two side
  // hits are merged at their midpoint.
  if (std::fabs(ea.s - eb.s) <= cr_tol) {
    own_values(ea, t0, beyond[0], flag[0]);
    own_values(eb, t1, beyond[1], flag[1]);
    if (ea.kind == 0 && eb.kind == 0) {
      POINT* p = Point_of_tri(t0)[ea.index];
      // The two surfaces must hold one and the same point here, so t0's vertex replaces t1's
      // throughout t1's fan and on any curve or node there.
      substitute_a_point(p, t1, eb.index, intfc);
      return p;
    }
    if (ea.kind == 0) return Point_of_tri(t0)[ea.index];
    if (eb.kind == 0) return Point_of_tri(t1)[eb.index];
    double mid[3];
    for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (ea.pt[i] + eb.pt[i]);
    return point_at(mid);
  }
  // The start is the later of the two lower entries, the end the earlier of the two upper ones.
  bool from_t0 = upper ? (eb.s > ea.s) : (ea.s > eb.s);
  // Only one tri ends at this place; the curve goes on inside the other, which is therefore its
  // own continuation. With t0 covering [0,2] and t1 covering [1,3], the start is t1's lower end at
  // 1 and the end is t0's upper end at 2.
  int own = from_t0 ? 0 : 1, other = 1 - own;
  TRI* t = from_t0 ? t0 : t1;
  own_values(from_t0 ? ea : eb, t, beyond[own], flag[own]);
  *beyond[other] = from_t0 ? t1 : t0;
  *flag[other] = {0, 0, -1};
  return own_point(from_t0 ? ea : eb, t);
}

C_BOND* make_crossing_bond(TRI* t0, TRI* t1, INTERFACE* intfc) {
  const TRI_CRX_END* e = test_cross_ends();
  TRI_CRX_END a_lo = e[0], a_hi = e[1], b_lo = e[2], b_hi = e[3];
  // The sides follow the argument order, t0 in s[0] and t1 in s[1], which bond_end counts on when
  // it fills in neighbours and flags.
  C_BOND* cb = CBond(NULL, NULL, NULL, t0, t1);
  if (cb == NULL) {
    screen("ERROR in i_intersections3d(), CBond() failed\n");
    clean_up(ERROR);
  }
  cb->start = bond_end(a_lo, b_lo, false, t0, t1, cb, intfc);
  cb->end = bond_end(a_hi, b_hi, true, t0, t1, cb, intfc);
  if (cb->start == NULL || cb->end == NULL) {
    screen("ERROR in i_intersections3d(), Point() failed\n");
    clean_up(ERROR);
  }
  return cb;
}

void install_c_bond_in_curve(C_BOND* cb, SURFACE* s0, SURFACE* s1, C_CURVE*** list) {
  debug_print("isect3d", "Entered %s()\n", "install_c_bond_in_curve");
  if (cb == NULL || s0 == NULL || s1 == NULL) {
    screen("ERROR in install_c_bond_in_curve(), c_bond, s0, or s1 is NULL!\n");
    clean_up(ERROR);
  }
  // Only the order s0, s1 is matched, which is why orient_pair has to run first. Without it one
  // surface pair could end up with two curves in opposite order.
  for (C_CURVE** c = *list; c != NULL && *c != NULL; ++c)
    if ((*c)->s[0] == s0 && (*c)->s[1] == s1) {
      // New bonds go in front, in the order the blocks happen to yield them, so the bonds are not
      // connected until sorting. A curve found here has at least one bond, because each is given
      // its first one on creation.
      cb->next = (*c)->first;
      (*c)->first->prev = cb;
      (*c)->first = cb;
      debug_print("isect3d", "Left %s()\n", "install_c_bond_in_curve");
      return;
    }
  C_CURVE* cc = new_c_curve(s0, s1, list, "install_c_bond_in_curve");
  cc->first = cc->last = cb;
  cb->next = NULL;
  debug_print("isect3d", "Left %s()\n", "install_c_bond_in_curve");
}

void append_to_list(C_BOND* cb, TRI* t) {
  C_BOND** l = crossing_list(t);
  if (!add_to_pointers(cb, &l)) {
    screen("ERROR in i_intersections3d(), add_to_pointers() failed\n");
    clean_up(ERROR);
  }
  // Adding may give the list a new address, so the head is stored back each time.
  Tri_workspace(t) = (POINTER)l;
}

// The pair (T[i], T[j]) in the order of the crossing curve already made for their surfaces.
void orient_pair(C_CURVE** list, TRI** T, SURFACE** S, int i, int j, TRI** t, SURFACE** s) {
  // Without an existing curve for the two surfaces, the order in the block stands and decides the
  // order for all later pairs of them.
  int a = i, b = j;
  for (C_CURVE** c = list; c != NULL && *c != NULL; ++c) {
    if ((*c)->s[0] == S[i] && (*c)->s[1] == S[j]) break;
    if ((*c)->s[0] == S[j] && (*c)->s[1] == S[i]) {
      a = j;
      b = i;
      break;
    }
  }
  t[0] = T[a];
  t[1] = T[b];
  s[0] = S[a];
  s[1] = S[b];
}

void test_block_pairs(TRI** T, SURFACE** S, int n, int bdry, C_CURVE*** list, INTERFACE* intfc) {
  for (int i = 0; i < n - 1; ++i) {
    // With bdry zero, boundary surfaces are left out on either side of a pair.
    if (!bdry && is_boundary_surface(S[i])) continue;
    for (int j = i + 1; j < n; ++j) {
      if (side_neighbours(T[i], T[j]) || (!bdry && is_boundary_surface(S[j]))) continue;
      TRI* t[2];
      SURFACE* s[2];
      orient_pair(*list, T, S, i, j, t, s);
      // The pair test comes last as the costliest step, and its stored ends must be used by
      // make_crossing_bond before another pair is tested.
      if (already_crossed(t[0], t[1]) || !test_cross(t[0], t[1], intfc)) continue;
      C_BOND* cb = make_crossing_bond(t[0], t[1], intfc);
      // Entering the bond with both tris is what lets already_crossed find it from either of them.
      append_to_list(cb, t[0]);
      append_to_list(cb, t[1]);
      if (debugging("isect3d")) show_crossing_tris("i_intersections3d", t[0], t[1], cb, intfc);
      install_c_bond_in_curve(cb, s[0], s[1], list);
    }
  }
}

void clear_workspaces(INTERFACE* intfc) {
  // Lists left from an earlier search would make already_crossed drop pairs, so the tri words are
  // emptied first. The node words are set after all the points are cleared, or the clearing would
  // wipe them out.
  intfc->c_curves = NULL;
  for (SURFACE** s = intfc->surfaces; *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      Tri_workspace(t) = NULL;
      for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->workspace = NULL;
    }
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n)
    if ((*n)->posn != NULL) (*n)->posn->workspace = (POINTER)*n;
}

void add_c_curve(C_CURVE* cc, C_CURVE*** list) {
  if (!add_to_pointers(cc, list)) {
    screen("ERROR in i_intersections3d(), add_to_pointers() failed\n");
    clean_up(ERROR);
  }
}

}  // namespace

int i_intersections3d(INTERFACE* intfc, CROSS** cross, int bdry) {
  // An interface without surfaces is a success with no crossings, and clear_workspaces relies on
  // the surface list being present.
  if (intfc->surfaces == NULL || *intfc->surfaces == NULL) {
    *cross = NULL;
    return YES;
  }
  debug_print("isect3d", "Entered %s()\n", "i_intersections3d");
  start_clock("i_intersections3d");
  INTERFACE_TABLE* T = intfc->table;
  // The block lists are rebuilt when they are missing or when the interface or grid has changed
  // since they were made. On failure the answer is NO and *cross is left unset, so callers must
  // check the result first.
  if (T == NULL || intfc->modified || T->new_grid || T->compon3d == NULL) {
    debug_print("isect3d", "calling make_tri_lists\n");
    if (make_tri_lists(intfc) != YES) {
      printf("WARNING in i_intersections3d(), make_tri_lists() failed\n");
      stop_clock("i_intersections3d");
      debug_print("isect3d", "Left %s()\n", "i_intersections3d");
      return NO;
    }
    intfc->modified = NO;
    T->new_grid = NO;
  }
  clear_workspaces(intfc);
  // Set after the early exits and before the first pair, because testing, end matching and sorting
  // all have to use one value.
  cr_tol = cross_tolerance(intfc);
  start_clock("make intersection loop");
  C_CURVE** found = NULL;
  const int* gmax = T->rect_grid.gmax;
  for (int iz = 0; iz < gmax[2]; ++iz)
    for (int iy = 0; iy < gmax[1]; ++iy)
      for (int ix = 0; ix < gmax[0]; ++ix) {
        int n = T->num_of_tris[iz][iy][ix];
        // A block with fewer than two tris has no pair to test, and blocks not marked as on the
        // front are passed over.
        if (T->compon3d[iz][iy][ix] != BLOCK_ON_FRONT || n < 2) continue;
        test_block_pairs(T->tris[iz][iy][ix], T->surfaces[iz][iy][ix], n, bdry, &found, intfc);
      }
  stop_clock("make intersection loop");
  // The old list pointer is replaced, as sorting may add curves. If nothing was found, NULL comes
  // back and the cross list stays empty.
  found = sort_cross_curves(found, intfc);

  CROSS *head = NULL, *prev = NULL;
  for (C_CURVE** c = found; c != NULL && *c != NULL; ++c) {
    CROSS* cr = (CROSS*)store(sizeof(CROSS));
    if (cr == NULL) {
      screen("ERROR in i_intersections3d(), store() failed\n");
      clean_up(ERROR);
    }
    cr->prev = prev;
    cr->next = NULL;
    cr->c_curve = *c;
    if (prev != NULL)
      prev->next = cr;
    else
      head = cr;
    prev = cr;
    // Each curve is also entered on the interface and on its surfaces. A surface that crosses
    // itself gets the curve once, not twice.
    C_CURVE* cc = *c;
    add_c_curve(cc, &intfc->c_curves);
    add_c_curve(cc, &cc->s[0]->c_curves);
    if (cc->s[1] != cc->s[0]) add_c_curve(cc, &cc->s[1]->c_curves);
  }
  *cross = head;
  stop_clock("i_intersections3d");
  debug_print("isect3d", "Left %s()\n", "i_intersections3d");
  return YES;
}

void reset_isect3d_for_tests() {
  // Zero is the value before any search; coincide then accepts only identical points.
  cr_tol = 0.0;
}
