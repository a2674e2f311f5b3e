// Rectangular boundary set-up: boundary points at both ends of a one-dimensional interface, and in two
// dimensions boundary nodes at the corners and wherever a node lies on the virtual domain's edge, joined
// by boundary curves running clockwise with the exterior component on their left. The two-dimensional
// set-up walks a boundary-point list ordered by perimeter distance from the lower left corner; a node
// that already starts a boundary curve gets no second one, so running the set-up again changes nothing.
// In three dimensions boundary surfaces go on the box faces and take the exterior component outside.
#include <algorithm>
#include <cmath>
#include <vector>

#include "int.h"

int i_set_boundary1d(INTERFACE* intfc, RECT_GRID* grid, COMPONENT comp, double eps) {
  const char* name = "i_set_boundary1d";
  debug_print("setb1d", "Entered %s()\n", name);
  if (!exists_interface(intfc)) return NO;
  set_current_interface(intfc);
  COMPONENT ext = exterior_component(intfc);
  double* VL = grid->VL;
  double* VU = grid->VU;
  int n = size_of_pointers(intfc->points);
  if (n == 0) {
    set_is_bdry(make_point(VL, ext, comp));
    set_is_bdry(make_point(VU, comp, ext));
  } else {
    POINT* first = intfc->points[0];
    if (is_bdry(first) && Coords(first)[0] <= VL[0] + eps)
      Coords(first)[0] = VL[0];
    else
      set_is_bdry(make_point(VL, ext, negative_component(first->hs)));
    POINT* last = intfc->points[size_of_pointers(intfc->points) - 1];
    if (is_bdry(last) && Coords(last)[0] >= VU[0] - eps)
      Coords(last)[0] = VU[0];
    else
      set_is_bdry(make_point(VU, positive_component(last->hs), ext));
  }
  if ((intfc->table->new_grid || intfc->modified) && !make_point_comp_lists(intfc)) return NO;
  debug_print("setb1d", "Left %s()\n", name);
  return YES;
}

// ---------------------------------------------------------------------------------------------
// The two-dimensional boundary-point list

// Position along the perimeter, clockwise from the lower left corner, of a point on the given side.
static double perimeter_dist(const double* x, int side, const double* VL, const double* VU) {
  double H = VU[1] - VL[1], W = VU[0] - VL[0];
  switch (side) {
    case LEFT_BDRY:
      return x[1] - VL[1];
    case UPPER_BDRY:
      return H + (x[0] - VL[0]);
    case RIGHT_BDRY:
      return H + W + (VU[1] - x[1]);
    default:
      return 2.0 * H + W + (VU[0] - x[0]);
  }
}

static BPOINT* append_bpoint(BPOINT* tail, NODE* node, POINT* posn, int comp1, int comp2, int side,
                             double dist) {
  BPOINT* bp = (BPOINT*)store(sizeof(BPOINT));
  bp->node = node;
  bp->posn = posn;
  bp->comp1 = comp1;
  bp->comp2 = comp2;
  bp->side = side;
  bp->dist = dist;
  bp->prev = tail;
  tail->next = bp;
  return bp;
}

// The last boundary curve of a curve list, NULL for none.
static CURVE* last_bdry_curve(CURVE** list) {
  CURVE* found = NULL;
  for (CURVE** c = list; c && *c; ++c)
    if (is_bdry(*c)) found = *c;
  return found;
}

#define P_COMP(c) positive_component((c)->hs)
#define N_COMP(c) negative_component((c)->hs)

// The last curve met turning about the node from c in the given sense, NULL when none but c is met.
static CURVE* last_curve_turning(CURVE* c, int orient, int angle_dir, int* last_orient) {
  CURVE* last = NULL;
  int o = orient;
  CURVE* a = c;
  int guard = size_of_pointers(c->start->in_curves) + size_of_pointers(c->start->out_curves) +
              size_of_pointers(c->end->in_curves) + size_of_pointers(c->end->out_curves) + 2;
  while (guard-- > 0) {
    int next_orient;
    CURVE* next = adjacent_curve(a, o, angle_dir, &next_orient);
    if (next == NULL || next == c) break;
    last = a = next;
    o = *last_orient = next_orient;
  }
  return last;
}

// The components before and after a node with no boundary curve, from the curves ordered by angle. On
// the left side the order is taken from straight down, so that it runs from the lower to the upper side.
static void comps_from_angles(NODE* n, bool left_side, int* comp1, int* comp2) {
  O_NODE* on = make_onode(n);
  if (on == NULL || on->num_c == 0) return;
  int first = 0, last = on->num_c - 1;
  if (left_side && on->ang[last] - on->ang[first] > 0.5 * PI) {
    for (int i = 0; i < on->num_c; ++i)
      if (on->ang[i] >= 1.5 * PI) {
        first = i;
        break;
      }
    for (int i = on->num_c - 1; i >= 0; --i)
      if (on->ang[i] <= 0.5 * PI) {
        last = i;
        break;
      }
  }
  *comp1 = (on->orient[first] == POSITIVE_ORIENTATION) ? P_COMP(on->nc[first]) : N_COMP(on->nc[first]);
  *comp2 = (on->orient[last] == NEGATIVE_ORIENTATION) ? P_COMP(on->nc[last]) : N_COMP(on->nc[last]);
}

static void comps_at_node(NODE* n, bool left_side, int* comp1, int* comp2) {
  *comp1 = *comp2 = COMP_NONE;
  CURVE* q = last_bdry_curve(n->in_curves);
  CURVE* m = last_bdry_curve(n->out_curves);
  int f = size_of_pointers(n->in_curves), g = size_of_pointers(n->out_curves);
  int o = ORIENTATION_NOT_SET;
  if (q != NULL && m != NULL) {
    *comp1 = P_COMP(q);
    *comp2 = P_COMP(m);
  } else if (q != NULL) {
    CURVE* a = (f == 1 && g == 0) ? NULL : last_curve_turning(q, NEGATIVE_ORIENTATION, COUNTER_CLOCK, &o);
    *comp1 = P_COMP(q);
    *comp2 = (a == NULL) ? P_COMP(q) : (o == POSITIVE_ORIENTATION) ? N_COMP(a) : P_COMP(a);
  } else if (m != NULL) {
    CURVE* a = (f == 0 && g == 1) ? NULL : last_curve_turning(m, POSITIVE_ORIENTATION, CLOCKWISE, &o);
    *comp1 = (a == NULL) ? P_COMP(m) : (o == POSITIVE_ORIENTATION) ? P_COMP(a) : N_COMP(a);
    *comp2 = P_COMP(m);
  } else if (f == 0 && g == 1) {
    *comp1 = P_COMP(n->out_curves[0]);
    *comp2 = N_COMP(n->out_curves[0]);
  } else if (f == 1 && g == 0) {
    *comp1 = N_COMP(n->in_curves[0]);
    *comp2 = P_COMP(n->in_curves[0]);
  } else if (f + g > 0) {
    comps_from_angles(n, left_side, comp1, comp2);
  }
}

BPOINT* set_bpoint_at_node(BPOINT* tail, NODE* n, double* VL, double* VU, double* corner_dist, double eps) {
  (void)corner_dist;
  const double* x = Coords(n->posn);
  bool left = std::fabs(x[0] - VL[0]) < eps, upper = std::fabs(x[1] - VU[1]) < eps;
  bool right = std::fabs(x[0] - VU[0]) < eps, lower = std::fabs(x[1] - VL[1]) < eps;
  if (!left && !upper && !right && !lower) return tail;
  int comp1, comp2;
  comps_at_node(n, left, &comp1, &comp2);
  int side = left ? LEFT_BDRY : upper ? UPPER_BDRY : right ? RIGHT_BDRY : LOWER_BDRY;
  for (BPOINT* bp = tail; bp != NULL; bp = bp->prev)
    if (bp->node == n) {
      bp->comp1 = comp1;
      bp->comp2 = comp2;
      return tail;
    }
  set_is_bdry(n);
  return append_bpoint(tail, n, n->posn, comp1, comp2, side, perimeter_dist(x, side, VL, VU));
}

BPOINT* set_bpoint_at_corner(int k, BPOINT* tail, INTERFACE* intfc, double* VL, double* VU,
                             double* corner_dist, double eps) {
  double corner[MAXD] = {(k == 0 || k == 1) ? VL[0] : VU[0], (k == 0 || k == 3) ? VL[1] : VU[1], 0.0};
  NODE* best = NULL;
  double best_sum = HUGE_VAL;
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    if (!is_bdry(*n)) continue;
    double dx = std::fabs(Coords((*n)->posn)[0] - corner[0]),
           dy = std::fabs(Coords((*n)->posn)[1] - corner[1]);
    if (dx > eps || dy > eps || !(dx + dy < best_sum)) continue;
    best = *n;
    best_sum = dx + dy;
  }
  if (best != NULL) return set_bpoint_at_node(tail, best, VL, VU, corner_dist, eps);
  return append_bpoint(tail, NULL, Point(corner), COMP_NONE, COMP_NONE, NOT_A_BDRY, corner_dist[k]);
}

void show_bpoints(BPOINT* list) {
  printf("%3s %15s %15s %15s %9s %2s %2s %10s\n", "i", "x", "y", "dist", "node", "c1", "c2", "side");
  int i = 0;
  for (BPOINT* bp = list; bp != NULL; bp = bp->next, ++i)
    printf("%3d %15.12g %15.12g %15.12g %9llu %2d %2d %10s\n", i, Coords(bp->posn)[0], Coords(bp->posn)[1],
           bp->dist, node_number(bp->node), bp->comp1, bp->comp2, bdry_side_as_string(bp->side));
  printf("\n");
}

// The list's entries in order of perimeter distance; ties keep their order.
static std::vector<BPOINT*> sorted_bpoints(BPOINT* first) {
  std::vector<BPOINT*> v;
  for (BPOINT* bp = first; bp != NULL; bp = bp->next) v.push_back(bp);
  std::stable_sort(v.begin(), v.end(), [](const BPOINT* a, const BPOINT* b) { return a->dist < b->dist; });
  for (size_t i = 0; i < v.size(); ++i) {
    v[i]->prev = (i > 0) ? v[i - 1] : NULL;
    v[i]->next = (i + 1 < v.size()) ? v[i + 1] : NULL;
  }
  return v;
}

// Spreads the components along the perimeter to entries that have none.
static void spread_components(std::vector<BPOINT*>& v, INTERFACE* intfc, COMPONENT comp, const double* VL,
                              double eps) {
  size_t j = 0;
  while (j < v.size() && v[j]->comp1 == COMP_NONE) ++j;
  if (j == v.size()) {
    COMPONENT c = comp;
    if (intfc->curves != NULL && *intfc->curves != NULL) {
      double x[MAXD] = {VL[0] + eps, VL[1] + eps, 0.0};
      c = long_component(x, intfc);
    }
    for (BPOINT* bp : v) bp->comp1 = bp->comp2 = c;
    return;
  }
  for (size_t i = j; i-- > 0;)
    if (v[i]->comp2 == COMP_NONE) v[i]->comp1 = v[i]->comp2 = v[i + 1]->comp1;
  for (size_t i = j + 1; i < v.size(); ++i)
    if (v[i]->comp2 == COMP_NONE) v[i]->comp1 = v[i]->comp2 = v[i - 1]->comp2;
}

static bool starts_bdry_curve(NODE* n) {
  return last_bdry_curve(n->out_curves) != NULL;
}

static void report_mismatch(BPOINT* bp, BPOINT* next, bool wraps, BPOINT* first, INTERFACE* intfc,
                            RECT_GRID* grid, COMPONENT comp, double eps) {
  if (wraps)
    screen("WARNING in i_set_boundary2d(), bpoint->comp2 = %d != Bpoint.next->comp1 = %d\n", bp->comp2,
           next->comp1);
  else
    screen("WARNING in i_set_boundary2d(), bpoint->comp2 = %d != bpoint->next->comp1 = %d\n", bp->comp2,
           next->comp1);
  printf("eps = %g, i_comp = %d\n", eps, comp);
  print_rectangular_grid(grid);
  print_interface(intfc);
  printf("BPOINT 0x%p, prev 0x%p next 0x%p\n", (void*)bp, (void*)bp->prev, (void*)bp->next);
  printf("node %llu\n", node_number(bp->node));
  print_node(bp->node);
  printf("posn 0x%p, at (%15.12g, %15.12g)\n", (void*)bp->posn, Coords(bp->posn)[0], Coords(bp->posn)[1]);
  printf("comp1 = %d, comp2 = %d\n", bp->comp1, bp->comp2);
  printf("dist = %15.12g\n", bp->dist);
  print_bdry_side("side = ", bp->side, "\n");
  show_bpoints(first);
}

int i_set_boundary2d(INTERFACE* intfc, RECT_GRID* grid, COMPONENT comp, double eps) {
  const char* name = "i_set_boundary2d";
  if (!exists_interface(intfc)) {
    screen("WARNING in i_set_boundary2d(), interface does not exist\n");
    return NO;
  }
  INTERFACE* saved = current_interface();
  set_current_interface(intfc);
  double* VL = grid->VL;
  double* VU = grid->VU;
  COMPONENT ext = exterior_component(intfc);
  bool debug = debugging("setb2d");
  debug_print("setb2d", "Entered %s()\n", name);
  if (debug) {
    print_general_vector("L = ", VL, 2, "");
    print_general_vector(", U = ", VU, 2, "");
    printf(", eps = %g, i_comp = %d\n", eps, comp);
    printf("Input interface into i_set_boundary2d()\n");
    print_interface(intfc);
    printf("\nOutside Component = %d\n\n", ext);
  }
  double H = VU[1] - VL[1], W = VU[0] - VL[0];
  double corner_dist[4] = {0.0, H, H + W, 2.0 * H + W};
  BPOINT head{};
  BPOINT* tail = &head;
  for (int k = 0; k < 4; ++k) tail = set_bpoint_at_corner(k, tail, intfc, VL, VU, corner_dist, eps);
  for (NODE** n = intfc->nodes; n && *n; ++n) tail = set_bpoint_at_node(tail, *n, VL, VU, corner_dist, eps);
  if (head.next != NULL) head.next->prev = NULL;
  if (debug) {
    printf("Bpoint array after adding boundary nodes:\n");
    show_bpoints(head.next);
  }
  std::vector<BPOINT*> v = sorted_bpoints(head.next);
  for (BPOINT* bp : v) {
    if (bp->node == NULL) bp->node = make_node(bp->posn);
    set_is_bdry(bp->node);
  }
  if (!v.empty()) {
    spread_components(v, intfc, comp, VL, eps);
    for (size_t i = 0; i < v.size(); ++i) {
      BPOINT* bp = v[i];
      if (starts_bdry_curve(bp->node)) continue;
      bool wraps = i + 1 == v.size();
      BPOINT* next = wraps ? v[0] : v[i + 1];
      if (bp->comp2 != next->comp1) {
        report_mismatch(bp, next, wraps, v[0], intfc, grid, comp, eps);
        return NO;
      }
      set_is_bdry(make_curve(ext, bp->comp2, bp->node, next->node));
    }
  }
  if (debug) {
    printf("Output interface formt i_set_boundary2d()\n");
    print_interface(intfc);
  }
  set_current_interface(saved);
  debug_print("setb2d", "Left %s()\n", name);
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Three dimensions

// The centroid of the surface's first triangle without a side on a curve, or of its first triangle
// when every one has such a side; false for a surface without triangles.
static bool bdry_surface_centroid(SURFACE* s, double* centroid) {
  if (no_tris_on_surface(s)) return false;
  TRI* chosen = first_tri(s);
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if ((Boundary_tri(t) & 7u) == 0) {
      chosen = t;
      break;
    }
  for (int i = 0; i < 3; ++i) {
    centroid[i] = 0.0;
    for (int k = 0; k < 3; ++k) centroid[i] += Coords(Point_of_tri(chosen)[k])[i] / 3.0;
  }
  return true;
}

void set_bdry_surface_components(INTERFACE* intfc, INTERFACE* copy) {
  COMPONENT ext = exterior_component(intfc);
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
    HYPER_SURF* hs = (*s)->hs;
    if (!is_bdry(*s) || (negative_component(hs) != COMP_NONE && positive_component(hs) != COMP_NONE))
      continue;
    double centroid[3];
    negative_component(hs) = ext;
    if (copy != NULL && bdry_surface_centroid(*s, centroid))
      positive_component(hs) = long_component(centroid, copy);
    else
      positive_component(hs) = intfc->default_comp;
  }
}

int i_set_boundary3d(INTERFACE* intfc, RECT_GRID* grid, COMPONENT, double) {
  debug_print("setb3d", "Entered i_set_boundary3d()\n");
  if (!exists_interface(intfc)) return NO;
  set_current_interface(intfc);
  // Components of the new boundary surfaces are looked up in the interface as it was.
  INTERFACE* copy = NULL;
  if (intfc->surfaces != NULL && intfc->surfaces[0] != NULL) {
    copy = copy_interface(intfc);
    set_current_interface(intfc);
  }
  make_bdry_surfaces(intfc, grid);
  set_bdry_surface_components(intfc, copy);
  if (copy != NULL) delete_interface(copy);
  debug_print("setb3d", "Left i_set_boundary3d()\n");
  return YES;
}
