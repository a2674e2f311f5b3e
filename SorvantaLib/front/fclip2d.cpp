// Clipping a two-dimensional interface with an axis-parallel rectangle: each edge of the rectangle cuts
// the curves as a segment of its line, then the curves and nodes enclosed by the rectangle go. Also the
// plain segment intersection the cut uses and the clipper's process-wide switches.
#include <cmath>

#include "front.h"

namespace {

// Cuts the curves of an interface along the four sides of a rectangle, deletes the curves whose
// points then lie inside, and after them the nodes there that no curve meets any more. The order
// matters: the whole-curve test relies on the sides having been cut first, and a node becomes
// deletable once its curves are gone. The switches are process-wide state that persists between
// calls, and the fine-separation one changes the snapping tolerance of later cuts.
int set_none_local = 0;
int set_min_sc_sep = 0;
int debug_cut = 0;

// The tolerance within which a crossing snaps onto a bond end when the fine separation is asked for.
constexpr double kFineSnap = 2.220446049250313e-14;

// The comparisons are closed, so a point exactly on a side counts as inside; curve ends left on a
// cut line depend on this.
bool in_closed_rect(const double* x, const double* L, const double* U) {
  return x[0] >= L[0] && x[0] <= U[0] && x[1] >= L[1] && x[1] <= U[1];
}

// Testing the vertices is enough, because the rectangle is convex and a bond with both ends inside
// lies inside. The loop reads bond starts, so the curve's last point is tested separately through
// the end node.
bool curve_inside_rect(CURVE* c, const double* L, const double* U) {
  if (!in_closed_rect(Coords(c->end->posn), L, U)) return false;
  for (BOND* b = c->first; b != NULL; b = b->next)
    if (!in_closed_rect(Coords(b->start), L, U)) return false;
  return true;
}

int curves_meeting(NODE* n) {
  return size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves);
}

void delete_curves_inside_rect(INTERFACE* intfc, const double* L, const double* U) {
  const bool debug = debugging("fscatter");
  if (debug) (void)printf("delete_curves_inside_rect\n");
  CURVE** dead_curves = NULL;
  // Matches are collected first and deleted afterwards, because a deletion would change the list
  // this loop is walking.
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (!curve_inside_rect(*c, L, U)) continue;
    if (debug) {
      (void)printf("Inside rect L[%g,%g], U[%g,%g]\n", L[0], L[1], U[0], U[1]);
      (void)printf("adding curve %llu to delete list\n", curve_number(*c));
    }
    if (!add_to_pointers(*c, &dead_curves)) deletion_list_failed();
  }
  for (CURVE** c = dead_curves; c && *c; ++c) (void)delete_curve(*c);
  NODE** dead_nodes = NULL;
  // This must follow the curve deletion; a node that still joins a curve running out of the
  // rectangle stays.
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (in_closed_rect(Coords((*n)->posn), L, U) && curves_meeting(*n) == 0)
      if (!add_to_pointers(*n, &dead_nodes)) deletion_list_failed();
  for (NODE** n = dead_nodes; n && *n; ++n) (void)delete_node(*n);
}

double cross2d(double ax, double ay, double bx, double by) {
  return ax * by - ay * bx;
}

// Whether (px, py), collinear with the segment (ax, ay)-(bx, by), lies on it.
bool on_collinear_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0.0) return px == ax && py == ay;
  // Projects the point on the segment as a fraction of its length: (3,0) on (0,0)-(4,0) gives t =
  // 12/16 = 0.75, which is on it.
  const double t = ((px - ax) * dx + (py - ay) * dy) / len2;
  return t >= 0.0 && t <= 1.0;
}

void trace_cut(const char* when, INTERFACE* intfc, double cut) {
  // Even with the switch on, only cuts at coordinate 2 within rounding are traced; a cut at 1.5
  // prints nothing.
  if (!debug_cut || std::fabs(cut - 2.0) > 2.220446049250313e-15) return;
  (void)printf("interface_intersection_segment() %s, cut = %g\n", when, cut);
  for (NODE** n = intfc->nodes; n && *n; ++n) print_node_flags(*n);
  print_interface(intfc);
}

}  // namespace

void set_cut_none_local_flag(int flag) {
  set_none_local = flag;
}

int get_cut_none_local_flag() {
  return set_none_local;
}

void set_min_sc_sep_val_flag(int flag) {
  set_min_sc_sep = flag;
}

void set_debug_cut_flag(int flag) {
  debug_cut = flag;
}

void set_use_delete_short_bonds_flag() {}

void reset_clip2d_for_tests() {
  set_none_local = 0;
  set_min_sc_sep = 0;
  debug_cut = 0;
}

// Solves p1 + t*d1 = p3 + u*d2 with cross products. On NO, out is left untouched.
int cross_segments(double* out, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4) {
  const double d1x = x2 - x1, d1y = y2 - y1, d2x = x4 - x3, d2y = y4 - y3;
  INTERFACE* intfc = current_interface_if_any();
  const double ptol = (intfc != NULL) ? parallel_tol(intfc) : 7.62939453125e-06;
  // Scaling by both lengths makes the parallel test depend on the angle between the segments and
  // not on their size.
  const double tol = ptol * std::hypot(d1x, d1y) * std::hypot(d2x, d2y);
  const double denom = cross2d(d1x, d1y, d2x, d2y);
  if (std::fabs(denom) > tol) {
    // For (0,0)-(2,2) and (0,2)-(2,0), denom is -8 and both numerators are -4, so t = u = 0.5 and
    // the crossing is (1,1).
    const double t = cross2d(x3 - x1, y3 - y1, d2x, d2y) / denom;
    const double u = cross2d(x3 - x1, y3 - y1, d1x, d1y) / denom;
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return NO;
    out[0] = 0.5 * ((x1 + t * d1x) + (x3 + u * d2x));
    out[1] = 0.5 * ((y1 + t * d1y) + (y3 + u * d2y));
    return YES;
  }
  // Parallel: they meet only when collinear and overlapping, at an end of one lying on the other.
  const bool first_is_point = d1x == 0.0 && d1y == 0.0;
  // A zero-length first segment has no direction and would make this product zero for every point,
  // so the second segment's line is used instead.
  const double off =
      first_is_point ? cross2d(d2x, d2y, x1 - x3, y1 - y3) : cross2d(d1x, d1y, x3 - x1, y3 - y1);
  const double off_tol = ptol * std::hypot(first_is_point ? d2x : d1x, first_is_point ? d2y : d1y) *
                         std::hypot(first_is_point ? x1 - x3 : x3 - x1, first_is_point ? y1 - y3 : y3 - y1);
  if (std::fabs(off) > off_tol) return NO;
  // The order decides which shared point is reported: (0,0)-(4,0) with (2,0)-(6,0) overlap from 2
  // to 4, and (2,0) is returned.
  const double ends[4][2] = {{x3, y3}, {x4, y4}, {x1, y1}, {x2, y2}};
  for (int k = 0; k < 4; ++k) {
    const bool on = (k < 2) ? on_collinear_segment(ends[k][0], ends[k][1], x1, y1, x2, y2)
                            : on_collinear_segment(ends[k][0], ends[k][1], x3, y3, x4, y4);
    if (!on) continue;
    out[0] = ends[k][0];
    out[1] = ends[k][1];
    return YES;
  }
  return NO;
}

// Returns an end point of the bond, not the crossing; the computed crossing merely confirms that
// the bond meets the line between lo and hi.
POINT* bond_crosses_cut_segment(BOND* b, int dir, int side, double cut, double lo, double hi) {
  POINT* removed = removed_end_of_crossing(b, dir, side, cut);
  if (removed == NULL) return NULL;
  double s0[2], s1[2];
  s0[dir] = s1[dir] = cut;
  s0[1 - dir] = lo;
  s1[1 - dir] = hi;
  double out[2];
  const double* p = Coords(b->start);
  const double* q = Coords(b->end);
  if (!cross_segments(out, p[0], p[1], q[0], q[1], s0[0], s0[1], s1[0], s1[1])) return NULL;
  return removed;
}

void interface_intersection_segment(INTERFACE* intfc, int dir, int side, int none_local, double cut,
                                    double lo, double hi) {
  trace_cut("entered", intfc, cut);
  const double tol = set_min_sc_sep ? kFineSnap : MIN_SC_SEP(intfc);
  split_curves_at_cut_segment(intfc, dir, side, cut, lo, hi, none_local, tol, set_min_sc_sep);
  trace_cut("left", intfc, cut);
}

void clip_interface_with_rect(INTERFACE* intfc, double* L, double* U, int none_local) {
  debug_print("fscatter", "Entered clip_interface_with_rect()\n");
  interface_intersection_segment(intfc, 0, 0, none_local, L[0], L[1], U[1]);
  interface_intersection_segment(intfc, 0, 1, none_local, U[0], L[1], U[1]);
  interface_intersection_segment(intfc, 1, 0, none_local, L[1], L[0], U[0]);
  interface_intersection_segment(intfc, 1, 1, none_local, U[1], L[0], U[0]);
  // Needs the four cuts above, since a curve still straddling a side has a point outside and would
  // be kept whole.
  delete_curves_inside_rect(intfc, L, U);
  type_lone_cut_nodes(intfc);
  debug_print("fscatter", "Left clip_interface_with_rect()\n");
}
