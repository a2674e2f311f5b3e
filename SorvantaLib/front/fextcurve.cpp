// Exterior curves and physical remnants on the boundary of a two-dimensional front: physical curves
// between boundary nodes that lie outside the computational rectangle, run along its sides or are tiny
// remnants between Neumann nodes are deleted, and the boundary curves that remain take over the states
// the deleted curves carried. Every walk along the boundary is bounded by the number of curves of the
// interface, so an inconsistent interface ends a walk instead of spinning.
#include <algorithm>
#include <cmath>

#include "front.h"

namespace {

// The two boundary paths joining the nodes of a curve: clockwise (2) and counter-clockwise (1), and the
// first curve of the shorter one that is boundary-like throughout.
struct BdryPaths {
  CURVE* cb = NULL;
  int cb_orient = ORIENTATION_NOT_SET;
  int all2 = NO, sub2 = NO, all1 = NO, sub1 = NO;
  double len2 = 0.0, len1 = 0.0;
};

// A grid spacing fraction: the sides of the domain boxes.
constexpr double kSideTol = 1.0e-4;
// A grid spacing fraction: how close to the boundary a curve running along it lies.
constexpr double kParallelTol = 0.001;
// Nearest-point searches on a physical curve look at that curve only, never at the boundary.
constexpr int kNoBoundaries = 0;

bool is_bdry_like_curve(CURVE* c) {
  return is_bdry(c) || wave_type(c->hs) == NEUMANN_BOUNDARY;
}

bool is_bdry_like_node(NODE* n) {
  return is_bdry(n) || node_type(n) == NEUMANN_NODE;
}

int opposite_side(int side) {
  return (side == NEGATIVE_SIDE) ? POSITIVE_SIDE : NEGATIVE_SIDE;
}

COMPONENT component_on_side(CURVE* c, int side) {
  return (side == NEGATIVE_SIDE) ? negative_component(c->hs) : positive_component(c->hs);
}

void set_component_on_side(CURVE* c, int side, COMPONENT comp) {
  if (side == NEGATIVE_SIDE)
    negative_component(c->hs) = comp;
  else
    positive_component(c->hs) = comp;
}

Locstate point_state_on_side(POINT* p, int side) {
  return (side == NEGATIVE_SIDE) ? left_state(p) : right_state(p);
}

Locstate start_state_on_side(CURVE* c, int side) {
  return (side == NEGATIVE_SIDE) ? left_start_state(c) : right_start_state(c);
}

Locstate end_state_on_side(CURVE* c, int side) {
  return (side == NEGATIVE_SIDE) ? left_end_state(c) : right_end_state(c);
}

// The node state on `side` at the end of c that `orient` names (its start for POSITIVE_ORIENTATION).
Locstate node_state_on_side(CURVE* c, int orient, int side) {
  return (orient == POSITIVE_ORIENTATION) ? start_state_on_side(c, side) : end_state_on_side(c, side);
}

NODE* far_node(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->end : c->start;
}

// The side of a boundary curve whose component is not excluded.
int bdry_physical_side(CURVE* c) {
  return is_excluded_comp(negative_component(c->hs), c->interface) ? POSITIVE_SIDE : NEGATIVE_SIDE;
}

int curve_count(INTERFACE* intfc) {
  return (intfc->curves == NULL) ? 0 : size_of_pointers(intfc->curves);
}

bool is_interior_point_strictly_inside(const double* p, const RECT_GRID* grid) {
  return grid->VL[0] < p[0] && p[0] < grid->VU[0] && grid->VL[1] < p[1] && p[1] < grid->VU[1];
}

// The tolerance of a side of the virtual domain: none on sides whose curves are not kept at the side.
double side_tolerance(INTERFACE* intfc, const RECT_GRID* grid, int dir, int side) {
  switch (intfc->rect_bdry_type[dir][side]) {
    case SUBDOMAIN_BOUNDARY:
    case REFLECTION_BOUNDARY:
    case OPEN_BOUNDARY:
      return 0.0;
    default:
      return kSideTol * grid->h[dir];
  }
}

// Deletes the nodes n1 and n2 (once when they are one node) when each only joins two curves.
void delete_redundant_nodes(NODE* n1, NODE* n2, Front* front) {
  delete_redundant_node(n1, NULL, NULL, front);
  if (n2 != n1 && n2->interface != NULL) delete_redundant_node(n2, NULL, NULL, front);
}

void delete_curve_and_redundant_nodes(CURVE* c, Front* front) {
  NODE *ns = c->start, *ne = c->end;
  delete_curve(c);
  delete_redundant_nodes(ns, ne, front);
}

int connecting_paths(CURVE* c, BdryPaths* p) {
  return shortest_connecting_bdry_like_path(c, POSITIVE_ORIENTATION, &p->cb, &p->cb_orient, &p->all2,
                                            &p->sub2, &p->len2, &p->all1, &p->sub1, &p->len1);
}

// The strictly shorter boundary path is boundary-like throughout and crosses into another subdomain.
bool shorter_path_leaves_subdomain(const BdryPaths& p) {
  return (p.all2 && p.sub2 && p.len1 > p.len2) || (p.all1 && p.sub1 && p.len2 > p.len1);
}

// Hands c's states to the boundary curves from its start to its end node and deletes c.
void replace_by_boundary_path(CURVE* c, CURVE* cb, Front* front) {
  shift_c_states_to_bdry_curves(c, cb, front);
  delete_curve_and_redundant_nodes(c, front);
}

bool is_exterior_candidate(CURVE* c) {
  if (is_bdry(c) || wave_type(c->hs) == NEUMANN_BOUNDARY ||
      wave_type(c->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE)
    return false;
  for (NODE* n : {c->start, c->end})
    if (!is_bdry_like_node(n) || is_subdomain_node(n)) return false;
  return true;
}

bool is_exterior(CURVE* c, Front* front, INTERFACE* old_intfc) {
  RECT_GRID* grid = front->rect_grid;
  return all_pts_on_c_are_ext_to_rect(c, grid) || all_pts_of_c_are_exterior_like(c, old_intfc) ||
         c_parallel_to_bdry_like_curves(c, grid->h[0], grid->h[1]);
}

// Deletes the first exterior curve of the scan; false when none is left to delete.
bool delete_one_exterior_curve(Front* front, INTERFACE* old_intfc) {
  for (CURVE** cc = front->interf->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    if (!is_exterior_candidate(c) || !is_exterior(c, front, old_intfc)) continue;
    if (c->start == c->end) {
      delete_curve_and_redundant_nodes(c, front);
      return true;
    }
    BdryPaths p;
    if (!connecting_paths(c, &p)) {
      screen("WARNING in f_delete_exterior_curves(), shortest_connecting_bdry_like_path return error\n");
      screen("for curve\n");
      print_curve(c);
      continue;
    }
    if (p.cb == NULL || shorter_path_leaves_subdomain(p)) continue;
    replace_by_boundary_path(c, p.cb, front);
    return true;
  }
  return false;
}

bool is_remnant_candidate(CURVE* c) {
  int w = wave_type(c->hs);
  return w >= FIRST_PHYSICS_WAVE_TYPE && w <= FIRST_VECTOR_PHYSICS_WAVE_TYPE && c->start != c->end &&
         node_type(c->start) == NEUMANN_NODE && node_type(c->end) == NEUMANN_NODE;
}

// The grid spacing along the chord of c is no more than its length: not a remnant.
bool is_longer_than_spacing_along_chord(CURVE* c, const RECT_GRID* grid, double length) {
  const double* h = grid->h;
  double hmin = std::min(h[0], h[1]), hmax = std::max(h[0], h[1]);
  double dx = std::fabs(Coords(c->end->posn)[0] - Coords(c->start->posn)[0]);
  double dy = std::fabs(Coords(c->end->posn)[1] - Coords(c->start->posn)[1]);
  double d = std::hypot(dx, dy);
  double spacing = (d < hmin) ? hmax : (dx / d) * h[0] + (dy / d) * h[1];
  return spacing <= length;
}

bool remnant_stays(const BdryPaths& p, double length) {
  if (p.cb == NULL) return true;
  if (p.len2 <= p.len1 && p.len2 > 2.0 * length) return true;
  if (p.len2 >= p.len1 && p.len1 > 2.0 * length) return true;
  return shorter_path_leaves_subdomain(p);
}

// Deletes the first remnant of the scan: 1 when one went, 0 when none is left, -1 when a boundary path
// could not be traced.
int delete_one_remnant(Front* front) {
  for (CURVE** cc = front->interf->curves; cc && *cc; ++cc) {
    CURVE* c = *cc;
    if (!is_remnant_candidate(c)) continue;
    double length = curve_length(c);
    if (is_longer_than_spacing_along_chord(c, front->rect_grid, length)) continue;
    BdryPaths p;
    if (!connecting_paths(c, &p)) return -1;
    if (remnant_stays(p, length)) continue;
    replace_by_boundary_path(c, p.cb, front);
    return 1;
  }
  return 0;
}

// The tolerance across the boundary bond b: the grid tolerances weighted by b's direction.
double tolerance_across_bond(BOND* b, double tx, double ty) {
  double ex = Coords(b->end)[0] - Coords(b->start)[0], ey = Coords(b->end)[1] - Coords(b->start)[1];
  double l = std::hypot(ex, ey);
  return std::fabs(ey / l) * tx + std::fabs(ex / l) * ty;
}

// The point x lies within the grid tolerance of its nearest boundary-like point.
bool is_near_bdry_like_curves(INTERFACE* intfc, const double* x, double tx, double ty) {
  double nx, ny, t;
  BOND* b;
  CURVE* bc;
  nearest_bdry_like_point(intfc->curves, x[0], x[1], &nx, &ny, &t, &b, &bc);
  if (b == NULL) return false;
  return std::hypot(x[0] - nx, x[1] - ny) <= tolerance_across_bond(b, tx, ty);
}

[[noreturn]] void endless_bdry_path() {
  screen("ERROR in nodes_of_c_on_same_bdry_like_path(), Possible infinite loop found\n\t\tTerminating run\n");
  clean_up(ERROR);
}

// Both nodes of c lie on one boundary path: the walk from the boundary-like curve nearest to c's start
// reaches c's end node before it comes back to c's start node.
bool nodes_of_c_on_same_bdry_like_path(CURVE* c) {
  INTERFACE* intfc = c->interface;
  if (intfc->curves == NULL) endless_bdry_path();
  const double* ps = Coords(c->start->posn);
  double nx, ny, t;
  BOND* b;
  CURVE* bc;
  nearest_bdry_like_point(intfc->curves, ps[0], ps[1], &nx, &ny, &t, &b, &bc);
  if (bc == NULL) return false;
  int bc_orient = (bc->start == c->start) ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  int limit = curve_count(intfc);
  for (int steps = 0;; ++steps) {
    NODE* n = far_node(bc, bc_orient);
    if (n == c->end) return true;
    if (n == c->start) return false;
    if (steps >= limit) endless_bdry_path();
    CURVE* next = NULL;
    int next_orient = ORIENTATION_NOT_SET;
    if (!next_boundary(bc, opposite_orient(bc_orient), &next, &next_orient)) {
      printf("curve c\n");
      print_curve(c);
      printf("bc, bc_orient = %llu ", curve_number(bc));
      print_orientation("", bc_orient, "\n");
      print_curve(bc);
      print_interface(intfc);
      screen("ERROR in nodes_of_c_on_same_bdry_like_path(), next_boundary() failed\n");
      clean_up(ERROR);
    }
    bc = next;
    bc_orient = next_orient;
  }
}

// cp's state on cp_side at the point of cp nearest to x, into ans; a failed search ends the run.
void state_of_cp_near(CURVE* cp, int cp_side, double* x, Locstate ans, const char* failure) {
  double on[MAXD], t;
  HYPER_SURF_ELEMENT* hse = NULL;
  HYPER_SURF* hs = NULL;
  if (!long_nearest_interface_point(x, negative_component(cp->hs), cp->interface, kNoBoundaries, cp->hs, on,
                                    &t, &hse, &hs)) {
    screen("ERROR in transfer_states_cp_to_cb(), %s failed\n", failure);
    clean_up(ERROR);
  }
  BOND* b = Bond_of_hse(hse);
  Locstate s0 = (b == cp->first) ? start_state_on_side(cp, cp_side) : point_state_on_side(b->start, cp_side);
  Locstate s1 = (b == cp->last) ? end_state_on_side(cp, cp_side) : point_state_on_side(b->end, cp_side);
  bi_interpolate_intfc_states(cp->interface, 1.0 - t, t, Coords(b->start), s0, Coords(b->end), s1, ans);
}

void clear_side_of_curve(CURVE* c, int side, size_t sizest) {
  INTERFACE* intfc = c->interface;
  zero_state(intfc, start_state_on_side(c, side), sizest);
  for (BOND* b = c->first; b != c->last; b = b->next)
    zero_state(intfc, point_state_on_side(b->end, side), sizest);
  zero_state(intfc, end_state_on_side(c, side), sizest);
}

// The boundary-curve ends that meet at n (in-curves first), at most two; their number.
int find_bdry_curves_at_node(NODE* n, O_CURVE* found) {
  debug_print("2drp", "Entered find_bdry_curves_at_node()\n");
  int count = 0;
  struct {
    CURVE** curves;
    int orient;
  } ends[2] = {{n->in_curves, NEGATIVE_ORIENTATION}, {n->out_curves, POSITIVE_ORIENTATION}};
  for (const auto& e : ends)
    for (CURVE** c = e.curves; c && *c && count < 2; ++c) {
      int w = wave_type((*c)->hs);
      if (w >= FIRST_PHYSICS_WAVE_TYPE || w == PASSIVE_BOUNDARY) continue;
      found[count].curve = *c;
      found[count].orient = e.orient;
      ++count;
    }
  debug_print("2drp", "Left find_bdry_curves_at_node()\n");
  return count;
}

void print_bdry_curve_ends(const char* name, const O_CURVE* oc, int count) {
  for (int k = 0; k < count; ++k) {
    printf("%s%d = %llu, ", name, k + 1, curve_number(oc[k].curve));
    char label[32];
    snprintf(label, sizeof(label), "%s%d_or = ", name, k + 1);
    print_orientation(label, oc[k].orient, "\n");
  }
}

// The interface's state-interpolation switch set for the life of the guard and put back after it.
class InterpolationSwitch {
 public:
  InterpolationSwitch(INTERFACE* intfc, int value) : intfc_(intfc), saved_(interpolate_intfc_states(intfc)) {
    interpolate_intfc_states(intfc_) = value;
  }
  ~InterpolationSwitch() { interpolate_intfc_states(intfc_) = saved_; }
  InterpolationSwitch(const InterpolationSwitch&) = delete;
  InterpolationSwitch& operator=(const InterpolationSwitch&) = delete;

 private:
  INTERFACE* intfc_;
  int saved_;
};

// c's nodes sit on the boundary curves bc1 (at c's start node) and bc2 (at its end node), which meet at
// a corner: both take c's surviving side and c goes.
void correct_at_corner(CURVE* c, const O_CURVE& bc1, const O_CURVE& bc2, Front* front) {
  int side1 = bdry_physical_side(bc1.curve), side2 = bdry_physical_side(bc2.curve);
  int surviving =
      (component_on_side(bc1.curve, side1) == negative_component(c->hs)) ? POSITIVE_SIDE : NEGATIVE_SIDE;
  COMPONENT comp = component_on_side(c, surviving);
  Locstate s0 = start_state_on_side(c, surviving), s1 = end_state_on_side(c, surviving);
  Locstate corner1 = node_state_on_side(bc1.curve, opposite_orient(bc1.orient), side1);
  Locstate corner2 = node_state_on_side(bc2.curve, opposite_orient(bc2.orient), side2);
  set_component_on_side(bc1.curve, side1, comp);
  set_component_on_side(bc2.curve, side2, comp);
  sv_assign(node_state_on_side(bc1.curve, bc1.orient, side1), s0, front->sizest);
  sv_assign(node_state_on_side(bc2.curve, bc2.orient, side2), s1, front->sizest);
  bi_interpolate_intfc_states(c->interface, 0.5, 0.5, Coords(c->start->posn), s0, Coords(c->end->posn), s1,
                              corner1);
  sv_assign(corner2, corner1, front->sizest);
  delete_interior_points_of_curve(front, bc1.curve);
  delete_interior_points_of_curve(front, bc2.curve);
  delete_curve_and_redundant_nodes(c, front);
}

// c joins the two ends of the boundary curve bc.
int correct_along_bdry_curve(CURVE* c, CURVE* bc, Front* front) {
  if (debugging("c_ext_cur")) printf("Boundary curve bc %llu at exterior curve\n", curve_number(bc));
  NODE *ns = c->start, *ne = c->end;
  switch (wave_type(bc->hs)) {
    case DIRICHLET_BOUNDARY:
      replace_cphys_by_cbdry(c, bc, front);
      delete_redundant_nodes(ns, ne, front);
      return YES;
    case NEUMANN_BOUNDARY: {
      if (wave_type(c->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE) {
        screen("WARNING in correct_exterior_curve(), ");
        screen("Boundary reflection needed \n");
        return NO;
      }
      NODE *bs = bc->start, *be = bc->end;
      replace_cphys_by_cbdry(c, bc, front);
      delete_redundant_nodes(bs, be, front);
      return YES;
    }
    default:  // a subdomain side, or a boundary that keeps its curve
      return YES;
  }
}

// Replaces the exterior curve c by the boundary it lies against; NO when there is none to take it.
int correct_exterior_curve(CURVE* c, Front* front) {
  bool debug = debugging("c_ext_cur");
  if (debug) {
    printf("Entered correct_exterior_curve()\n");
    printf("Correcting for exterior curve %llu\n", curve_number(c));
  }
  O_CURVE at_start[2], at_end[2];
  int ns = find_bdry_curves_at_node(c->start, at_start);
  int ne = find_bdry_curves_at_node(c->end, at_end);
  if (debug) {
    print_bdry_curve_ends("nsc", at_start, ns);
    print_bdry_curve_ends("nec", at_end, ne);
  }
  if (ns == 0 || ne == 0) {
    screen(
        "ERROR in correct_for_exterior_curves(), Unable to identify boundary curve bc or cornernode nc at "
        "curve %llu\n",
        curve_number(c));
    print_interface(c->interface);
    return NO;
  }
  InterpolationSwitch interpolate(c->interface, YES);
  for (int i = 0; i < ns; ++i)
    for (int j = 0; j < ne; ++j)
      if (at_start[i].curve == at_end[j].curve) return correct_along_bdry_curve(c, at_start[i].curve, front);
  // A corner: the pairs (nsc1, nec1), (nsc2, nec1), (nsc1, nec2), (nsc2, nec2) in this order.
  for (int j = 0; j < ne; ++j)
    for (int i = 0; i < ns; ++i) {
      NODE* corner = Opp_node_of_o_curve(&at_start[i]);
      if (corner != Opp_node_of_o_curve(&at_end[j])) continue;
      if (debug) {
        printf("Corner node between start and end node:\n");
        print_node(corner);
        printf("Boundary curve bc1 %llu at exterior curve\n", curve_number(at_start[i].curve));
        printf("Boundary curve bc2 %llu at exterior curve\n", curve_number(at_end[j].curve));
      }
      correct_at_corner(c, at_start[i], at_end[j], front);
      return YES;
    }
  screen("do not share a common boundary curve or a corner node\n");
  return NO;
}

bool is_correction_candidate(CURVE* c) {
  return !is_bdry(c) && wave_type(c->hs) >= FIRST_PHYSICS_WAVE_TYPE && is_bdry_like_node(c->start) &&
         is_bdry_like_node(c->end);
}

bool outside_box(const double* x, const double* lo, const double* hi) {
  return outside_point(x, lo, hi, 2) != 0;
}

bool lies_outside_box(CURVE* c, const double* lo, const double* hi) {
  if (c->first == c->last) {
    const double *a = Coords(c->start->posn), *e = Coords(c->end->posn);
    double mid[2] = {0.5 * (a[0] + e[0]), 0.5 * (a[1] + e[1])};
    return outside_box(mid, lo, hi) || a[0] == e[0] || a[1] == e[1];
  }
  for (BOND* b = c->first; b != c->last; b = b->next)
    if (!outside_box(Coords(b->end), lo, hi)) return false;
  return true;
}

}  // namespace

void f_delete_exterior_curves(Front* front, INTERFACE* old_intfc) {
  while (delete_one_exterior_curve(front, old_intfc)) {
  }
}

int f_delete_phys_remn_on_bdry(Front* front) {
  for (;;) {
    int deleted = delete_one_remnant(front);
    if (deleted < 0) return NO;
    if (deleted == 0) return YES;
  }
}

int all_pts_on_c_are_ext_to_rect(CURVE* c, RECT_GRID* grid) {
  for (BOND* b = c->first; b != c->last; b = b->next)
    if (is_interior_point_strictly_inside(Coords(b->end), grid)) return NO;
  if (c->first != c->last) return YES;
  const double *a = Coords(c->start->posn), *e = Coords(c->end->posn);
  for (int dir = 0; dir < 2; ++dir)
    for (int side = 0; side < 2; ++side) {
      double tol = side_tolerance(c->interface, grid, dir, side);
      double line = (side == 0) ? grid->VL[dir] : grid->VU[dir];
      if (std::fabs(a[dir] - line) < tol && std::fabs(e[dir] - line) < tol) return YES;
    }
  return NO;
}

int all_pts_of_c_are_exterior_like(CURVE* c, INTERFACE* intfc) {
  if (intfc == NULL || intfc->modified) return NO;
  for (BOND* b = c->first; b != c->last; b = b->next)
    if (!is_excluded_comp(component(Coords(b->end), intfc), intfc)) return NO;
  return YES;
}

int c_parallel_to_bdry_like_curves(CURVE* c, double hx, double hy) {
  INTERFACE* intfc = c->interface;
  double tx = kParallelTol * hx, ty = kParallelTol * hy;
  if (c->first == c->last) {
    const double *a = Coords(c->start->posn), *e = Coords(c->end->posn);
    double mid[2] = {0.5 * (a[0] + e[0]), 0.5 * (a[1] + e[1])};
    return is_near_bdry_like_curves(intfc, mid, tx, ty) ? YES : NO;
  }
  if (c->start != c->end && !nodes_of_c_on_same_bdry_like_path(c)) return NO;
  for (BOND* b = c->first; b != c->last; b = b->next)
    if (!is_near_bdry_like_curves(intfc, Coords(b->end), tx, ty)) return NO;
  return YES;
}

void nearest_bdry_like_point(CURVE** curves, double x, double y, double* nx, double* ny, double* t,
                             BOND** bond, CURVE** curve) {
  const double eps3 = EPSILON * EPSILON * EPSILON;
  double best = HUGE_VAL, best_perp = 0.0;
  POINT* best_vertex = NULL;
  *bond = NULL;
  *curve = NULL;
  *t = 0.0;
  for (CURVE** cc = curves; cc && *cc; ++cc) {
    if (!is_bdry_like_curve(*cc)) continue;
    for (BOND* b = (*cc)->first; b != NULL; b = b->next) {
      const double *s = Coords(b->start), *e = Coords(b->end);
      double d[2] = {e[0] - s[0], e[1] - s[1]}, q[2] = {x - s[0], y - s[1]};
      double v = d[0] * d[0] + d[1] * d[1], w = q[0] * d[0] + q[1] * d[1];
      if (v <= eps3 && (v == 0.0 || v <= w * eps3)) continue;
      double tb = w / v;
      POINT* vertex = NULL;
      if (tb >= 1.0) {
        tb = 1.0;
        vertex = b->end;
      } else if (tb <= 0.0) {
        tb = 0.0;
        vertex = b->start;
      }
      double fx = s[0] + tb * d[0] - x, fy = s[1] + tb * d[1] - y;
      double dist2 = fx * fx + fy * fy;
      double cross = q[0] * d[1] - q[1] * d[0];
      double perp2 = cross * cross / v;
      bool closer = dist2 < best;
      // At a vertex two bonds share, the bond whose line lies farther from x is kept.
      bool same_vertex = !closer && vertex != NULL && vertex == best_vertex && perp2 >= best_perp;
      if (!closer && !same_vertex) continue;
      if (closer) {
        best = dist2;
        best_vertex = vertex;
      }
      best_perp = perp2;
      *bond = b;
      *curve = *cc;
      *t = tb;
    }
  }
  if (*bond == NULL) return;
  const double *s = Coords((*bond)->start), *e = Coords((*bond)->end);
  *nx = s[0] + *t * (e[0] - s[0]);
  *ny = s[1] + *t * (e[1] - s[1]);
}

int is_loop_of_bdry_like_curves(CURVE* c, int orient, int direction, double* len, int* sub, int* all) {
  *len = 0.0;
  *sub = NO;
  *all = YES;
  int limit = curve_count(c->interface);
  CURVE* cur = c;
  int cur_orient = orient;
  for (int steps = 0; steps < limit; ++steps) {
    int adj_orient = ORIENTATION_NOT_SET;
    CURVE* adj = adjacent_curve(cur, cur_orient, direction, &adj_orient);
    if (adj == NULL) {
      screen(
          "WARNING in is_loop_of_bdry_like_curves(), adjacent_curve() returns NULL\n"
          "Posssible inconsistent components\n");
      *all = NO;
      return NO;
    }
    if (adj == c) return YES;
    *len += curve_length(adj);
    if (!is_bdry_like_curve(adj)) *all = NO;
    if (is_subdomain_boundary(adj->hs)) *sub = YES;
    cur = adj;
    cur_orient = opposite_orient(adj_orient);
  }
  screen(
      "WARNING in is_loop_of_bdry_like_curves(), the walk does not come back to curve %llu "
      "within %d steps\n",
      curve_number(c), limit);
  return NO;
}

int shortest_connecting_bdry_like_path(CURVE* c, int orient, CURVE** cb, int* cb_orient, int* all2, int* sub2,
                                       double* len2, int* all1, int* sub1, double* len1) {
  *cb = NULL;
  *all1 = *sub1 = NO;
  *len1 = 0.0;
  if (!is_loop_of_bdry_like_curves(c, orient, CLOCKWISE, len2, sub2, all2) ||
      !is_loop_of_bdry_like_curves(c, orient, COUNTER_CLOCK, len1, sub1, all1)) {
    screen("WARNING shortest_connecting_bdry_like_path() failed\n");
    return NO;
  }
  int direction;
  if (*len2 <= *len1 && *all2)
    direction = CLOCKWISE;
  else if (*len2 >= *len1 && *all1)
    direction = COUNTER_CLOCK;
  else
    return YES;
  *cb = adjacent_curve(c, orient, direction, cb_orient);
  return YES;
}

void shift_c_states_to_bdry_curves(CURVE* cp, CURVE* cb, Front* front) {
  INTERFACE* intfc = cp->interface;
  int limit = curve_count(intfc);
  int cb_orient = (cb->start == cp->start) ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  for (int steps = 0; cb != NULL; ++steps) {
    if (steps >= limit) {
      screen(
          "ERROR in shift_c_states_to_bdry_curves(), Possible infinite loop flagged\n\t\tTerminating run\n");
      clean_up(ERROR);
    }
    // cb running the way cp runs has the domain on the same side.
    int cb_side = bdry_physical_side(cb);
    int cp_side = (cb_orient == POSITIVE_ORIENTATION) ? cb_side : opposite_side(cb_side);
    transfer_states_cp_to_cb(cp, cp_side, cb, cb_orient, cb_side, front);
    if (far_node(cb, cb_orient) == cp->end) return;
    CURVE* next = NULL;
    int next_orient = ORIENTATION_NOT_SET;
    if (!next_boundary(cb, opposite_orient(cb_orient), &next, &next_orient)) {
      screen("WARNING in shift_c_states_to_bdry_curves(), next_boundary() failed  cp %llu cb_last %llu\n",
             curve_number(cp), curve_number(cb));
      print_interface(intfc);
      return;
    }
    cb = next;
    cb_orient = next_orient;
  }
}

void transfer_states_cp_to_cb(CURVE* cp, int cp_side, CURVE* cb, int cb_orient, int cb_side, Front* front) {
  static const char* const kSearch = "long_nearest_interface_point()";
  bool positive = cb_orient == POSITIVE_ORIENTATION;
  NODE *entry = positive ? cb->start : cb->end, *exit = positive ? cb->end : cb->start;
  state_of_cp_near(cp, cp_side, Coords(entry->posn), node_state_on_side(cb, cb_orient, cb_side),
                   "long_nearest_interface_point");
  set_component_on_side(cb, cb_side, component_on_side(cp, cp_side));
  if (positive)
    for (BOND* b = cb->first; b != cb->last; b = b->next)
      state_of_cp_near(cp, cp_side, Coords(b->end), point_state_on_side(b->end, cb_side), kSearch);
  else
    for (BOND* b = cb->last; b != cb->first; b = b->prev)
      state_of_cp_near(cp, cp_side, Coords(b->start), point_state_on_side(b->start, cb_side), kSearch);
  state_of_cp_near(cp, cp_side, Coords(exit->posn),
                   node_state_on_side(cb, opposite_orient(cb_orient), cb_side), kSearch);
  // A Dirichlet boundary imposes the state it received; what the other side held no longer applies.
  if (wave_type(cb->hs) == DIRICHLET_BOUNDARY) clear_side_of_curve(cb, opposite_side(cb_side), front->sizest);
}

int correct_for_exterior_curves(Front* front) {
  INTERFACE* intfc = front->interf;
  const RECT_GRID* grid = front->rect_grid;
  double lo[MAXD] = {0, 0, 0}, hi[MAXD] = {0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    lo[i] = (grid->lbuf[i] > 0) ? -HUGE_VAL : grid->L[i] - kSideTol * grid->h[i];
    hi[i] = (grid->ubuf[i] > 0) ? HUGE_VAL : grid->U[i] + kSideTol * grid->h[i];
  }
  bool debug = debugging("c_ext");
  if (debug) {
    printf("correct_for_exterior_curves(): extcomp %d\n", exterior_component(intfc));
    print_general_vector("lo = ", lo, 2, "\n");
    print_general_vector("hi = ", hi, 2, "\n");
    printf("input interface -\n");
    print_interface(intfc);
  }
  for (int i = 0; intfc->curves != NULL && intfc->curves[i] != NULL;) {
    CURVE* c = intfc->curves[i];
    if (is_correction_candidate(c) && lies_outside_box(c, lo, hi)) {
      if (debug) {
        printf("Nodes of exterior curve\nns -\n");
        print_node(c->start);
        printf("ne -\n");
        print_node(c->end);
        print_curve(c);
      }
      if (!correct_exterior_curve(c, front)) return NO;
      if (intfc->curves[i] != c) continue;  // c is gone: its place holds the next curve
    }
    ++i;
  }
  if (debug) {
    printf("after correct_for_exterior_curves(), input interface -\n");
    print_interface(intfc);
  }
  return YES;
}

void replace_cphys_by_cbdry(CURVE* cp, CURVE* cb, Front* front) {
  if (is_subdomain_boundary(cb->hs)) return;
  INTERFACE* intfc = cb->interface;
  const double *b0 = Coords(cb->start->posn), *b1 = Coords(cb->end->posn);
  double t[2] = {b1[0] - b0[0], b1[1] - b0[1]};
  double magt = std::hypot(t[0], t[1]);
  InterpolationSwitch no_interpolation(intfc, NO);
  bool debug = debugging("rcbc");
  if (debug) {
    printf("Replacing curve cp %llu by curve cb %llu\n", curve_number(cp), curve_number(cb));
    printf("Physical curve:\n");
    print_curve(cp);
    printf("Boundary curve:\n");
    print_curve(cb);
  }
  size_t sizest = front->sizest;
  bool same_start = cp->start == cb->start;
  int cb_side = bdry_physical_side(cb);
  int cp_side = same_start ? cb_side : opposite_side(cb_side);
  set_component_on_side(cb, cb_side, component_on_side(cp, cp_side));
  sv_assign(start_state_on_side(cb, cb_side),
            same_start ? start_state_on_side(cp, cp_side) : end_state_on_side(cp, cp_side), sizest);
  sv_assign(end_state_on_side(cb, cb_side),
            same_start ? end_state_on_side(cp, cp_side) : start_state_on_side(cp, cp_side), sizest);
  delete_interior_points_of_curve(front, cb);
  if (magt > i_user_interface(intfc)._tol_4) {
    t[0] /= magt;
    t[1] /= magt;
    double prev = 0.0;
    for (BOND* b = cp->first; b != cp->last; b = b->next) {
      POINT* p = b->end;
      double v[2] = {Coords(p)[0] - b0[0], Coords(p)[1] - b0[1]};
      double l = v[0] * t[0] + v[1] * t[1];
      if (debug) {
        print_general_vector("v = ", v, 2, "\n");
        printf("mag(v) = %g\n", std::hypot(v[0], v[1]));
        printf("magt = %g, l = %g\n", magt, l);
      }
      if (l < prev) {  // cp runs against cb: no projection keeps cb's order
        delete_interior_points_of_curve(front, cb);
        break;
      }
      if (l >= magt) break;
      prev = l;
      double x[2] = {b0[0] + l * t[0], b0[1] + l * t[1]};
      POINT* pnew = Point(x);
      if (debug) print_general_vector("inserting pnew at ", x, 2, "\n");
      if (!insert_point_in_bond(pnew, cb->last, cb)) {
        screen("ERROR in replace_cphys_by_cbdry(), insert_point_in_bond() failed\n");
        clean_up(ERROR);
      }
      sv_assign(point_state_on_side(pnew, cb_side), point_state_on_side(p, cp_side), sizest);
    }
  }
  delete_curve(cp);
  if (debug) {
    printf("Final curve\ncb -\n");
    print_curve(cb);
  }
}

int physical_side_of_bdry_curve(CURVE* c) {
  INTERFACE* intfc = c->interface;
  if (wave_type(c->hs) >= FIRST_PHYSICS_WAVE_TYPE) {
    print_curve(c);
    screen("ERROR in physical_side_of_bdry_curve(), non bdry curve\n");
    clean_up(ERROR);
  }
  COMPONENT neg = negative_component(c->hs), pos = positive_component(c->hs);
  if (is_bdry(c))
    return equivalent_comps(neg, exterior_component(intfc), intfc) ? POSITIVE_SIDE : NEGATIVE_SIDE;
  if (is_excluded_comp(neg, intfc)) return POSITIVE_SIDE;
  if (is_excluded_comp(pos, intfc)) return NEGATIVE_SIDE;
  print_curve(c);
  screen("ERROR in physical_side_of_bdry_curve(), interior boundary not bounded by an excluded component\n");
  clean_up(ERROR);
}

int is_curve_in_cross_list(CROSS* cross, CURVE* c) {
  for (CROSS* cr = cross; cr != NULL; cr = cr->next)
    if (cr->c1 == c || cr->c2 == c) return YES;
  return NO;
}
