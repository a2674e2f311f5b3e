// Subdomain boundary curves on three-dimensional surfaces: every maximal chain of null tri sides (a
// side without a neighbour) gets a curve of type SUBDOMAIN_HSBDRY whose bonds are those sides, each
// linked to the tri that owns it, so that every tri side has a neighbour again. New links take their
// states from a neighbouring curve on the same surface at a node, otherwise from the points.
// Stripping undoes this: the links' states go back to the points and the tri sides are left empty.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "front.h"

namespace {

const int MAX_RECORDED_PTS = 8000;
const int MAX_CURVE_TRIS = 3000;

// Interfaces of the interface layer alone carry no states and no interpolation switch or
// boundary-curve types.
bool carries_states(INTERFACE* intfc) {
  return size_of_interface(intfc) >= sizeof(F_INTERFACE);
}

int vertex_index(TRI* t, POINT* p) {
  for (int k = 0; k < 3; ++k)
    if (Point_of_tri(t)[k] == p) return k;
  return -1;
}

bool is_null_side(TRI* t, int side) {
  return t->neighbor[side] == NULL;
}

bool holds_bond_tri(TRI* t, int side) {
  return is_side_bdry(t, side) && Bond_tri_on_side(t, side) != NULL;
}

// Turns around p, starting in t, over the sides that start at p (forward) or end at p (backward),
// until a null side is found. NO at a curve, at a tri without p, or after more turns than the
// surface has tris (a broken fan).
int turn_to_null_side(SURFACE* s, POINT* p, bool forward, TRI** t, int* side) {
  TRI* cur = *t;
  for (int turns = 0; turns <= s->num_tri + 1; ++turns) {
    int d = vertex_index(cur, p);
    if (d < 0) return NO;
    int k = forward ? d : (d + 2) % 3;
    if (is_null_side(cur, k)) {
      *t = cur;
      *side = k;
      return YES;
    }
    if (holds_bond_tri(cur, k)) return NO;
    cur = Tri_on_side(cur, k);
  }
  return NO;
}

// Whether p starts the first bond of an open curve of intfc.
bool starts_open_curve(INTERFACE* intfc, POINT* p) {
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    if ((*c)->start != (*c)->end && (*c)->first != NULL && (*c)->first->start == p) return true;
  return false;
}

// Walks forward from null side a of t along its chain; answers the null side where the walk stops
// (the chain closes, reaches a curve, or cannot go on; with `at_curve_starts` also where it reaches
// the start of an open curve).
void find_ending_null_side(SURFACE* s, TRI* t, int a, TRI** te, int* ae, bool at_curve_starts = false) {
  std::vector<POINT*> recorded;
  recorded.push_back(Point_of_tri(t)[a]);
  for (;;) {
    POINT* c = Point_of_tri(t)[(a + 1) % 3];
    if ((int)recorded.size() >= MAX_RECORDED_PTS) {
      screen("ERROR find_ending_null_sidetoo many points on the null loop.\n");
      clean_up(ERROR);
    }
    bool closed = std::find(recorded.begin(), recorded.end(), c) != recorded.end();
    recorded.push_back(c);
    if (closed || (at_curve_starts && starts_open_curve(s->interface, c)) ||
        !turn_to_null_side(s, c, true, &t, &a))
      break;
  }
  *te = t;
  *ae = a;
}

TRI* first_tri_with_null_side(SURFACE* s, int* side) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (is_null_side(t, k)) {
        *side = k;
        return t;
      }
  return NULL;
}

[[noreturn]] void refused_node_deletion(const char* name, const char* what, NODE* n) {
  screen("ERROR %s can not delete %s.\n", name, what);
  print_node(n);
  clean_up(ERROR);
}

struct NullSideInstaller;
// Lays one curve along the chain of null sides through side a of t and links its bonds.
typedef void (*ChainInstaller)(INTERFACE* intfc, SURFACE* s, TRI* t, int a, const NullSideInstaller& how);

// How one installer runs: the name its log and its messages carry, the type of the curves it makes,
// how it lays a curve on a chain, and whether it joins all nodes at equal points at the end.
struct NullSideInstaller {
  const char* log_name;
  const char* name;
  int hsbdry_type;
  ChainInstaller chain;
  bool join_all;
};

// A new curve of one bond from ns to ne, a positive boundary curve of s.
CURVE* make_null_side_curve(INTERFACE* intfc, SURFACE* s, NODE* ns, NODE* ne, int hsbdry_type) {
  CURVE* curve = make_curve(COMP_NONE, COMP_NONE, ns, ne);
  if (carries_states(intfc)) curve_type(curve) = hsbdry_type;
  install_curve_in_surface_bdry(s, curve, POSITIVE_ORIENTATION);
  return curve;
}

// Moves the curve's start back to q by one new first bond q -> (old start).
void grow_curve_start(INTERFACE* intfc, CURVE* curve, POINT* q, const char* name) {
  POINT* p = curve->start->posn;
  if (!insert_point_in_bond(p, curve->first, curve)) {
    screen("ERROR in %s(), insert_point_in_bond() failed\n", name);
    clean_up(ERROR);
  }
  curve->first->start = q;
  curve->start->posn = q;
  set_bond_length(curve->first, intfc->dim);
}

// A curve whose ends have come round to one point is a loop on one node: the end node, or the start
// node with `keep_start`.
bool close_loop_if_met(CURVE* curve, const char* name, bool keep_start = false) {
  NODE *ns = curve->start, *ne = curve->end;
  if (ns == ne || ns->posn != ne->posn) return false;
  change_node_of_curve(curve, keep_start ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION, keep_start ? ns : ne);
  NODE* gone = keep_start ? ne : ns;
  if (!delete_node(gone)) refused_node_deletion(name, "ns node for a loop", gone);
  return true;
}

void copy_tri_states_to_curve(CURVE* curve, INTERFACE* intfc) {
  for (BOND* b = curve->first; b != NULL; b = b->next)
    for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) {
      copy_tri_state_to_btri(*bt, b, NEGATIVE_ORIENTATION, intfc);
      copy_tri_state_to_btri(*bt, b, POSITIVE_ORIENTATION, intfc);
    }
}

// Lays one curve along the chain of null sides through side a of t, links its bonds once the curve is
// whole and gives the links their states.
void install_curve_on_chain(INTERFACE* intfc, SURFACE* s, TRI* t, int a, const NullSideInstaller& how) {
  TRI* te;
  int ae;
  find_ending_null_side(s, t, a, &te, &ae);
  NODE* ns = make_node(Point_of_tri(te)[ae]);
  NODE* ne = make_node(Point_of_tri(te)[(ae + 1) % 3]);
  CURVE* curve = make_null_side_curve(intfc, s, ns, ne, how.hsbdry_type);

  std::vector<TRI*> tris(1, te);
  TRI* cur = te;
  int side;
  while (turn_to_null_side(s, curve->start->posn, false, &cur, &side)) {
    grow_curve_start(intfc, curve, Point_of_tri(cur)[side], how.name);
    if ((int)tris.size() + 1 >= MAX_CURVE_TRIS) {
      screen("ERROR %s too many subdomain tris.\n", how.name);
      clean_up(ERROR);
    }
    tris.push_back(cur);
    if (close_loop_if_met(curve, how.name)) break;
  }

  size_t i = tris.size();
  for (BOND* b = curve->first; b != NULL && i > 0; b = b->next)
    link_tri_to_bond(NULL, tris[--i], s, b, curve);
  copy_tri_states_to_curve(curve, intfc);
}

// Moves every curve of node `gone` to node n and deletes `gone`.
void merge_node_into(NODE* gone, NODE* n, const char* name, const char* what) {
  while (gone->in_curves != NULL && *gone->in_curves != NULL)
    change_node_of_curve(*gone->in_curves, NEGATIVE_ORIENTATION, n);
  while (gone->out_curves != NULL && *gone->out_curves != NULL)
    change_node_of_curve(*gone->out_curves, POSITIVE_ORIENTATION, n);
  if (!delete_node(gone)) refused_node_deletion(name, what, gone);
}

// Merges every later node at the same point into the earlier one.
void join_nodes_at_equal_points(INTERFACE* intfc, const char* name) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (NODE** n = intfc->nodes; n != NULL && *n != NULL && !merged; ++n)
      for (NODE** m = n + 1; *m != NULL && !merged; ++m) {
        if ((*m)->posn != (*n)->posn) continue;
        merge_node_into(*m, *n, name, "node");
        merged = true;
      }
  }
}

void check_installed_interface(INTERFACE* intfc, const char* name) {
  if (debugging("consistency") && !consistent_interface(intfc)) {
    screen("ERROR in %s(), intfc is inconsistent\n", name);
    clean_up(ERROR);
  }
}

// Runs an installer over one surface (`only`) or every surface of intfc, with point-state
// interpolation off, then joins the nodes at equal points over the whole interface.
void install_null_side_curves(INTERFACE* intfc, SURFACE* only, const NullSideInstaller& how) {
  debug_print("fscatter", "Entered %s()\n", how.log_name);
  bool front = carries_states(intfc);
  int saved = front ? interpolate_intfc_states(intfc) : NO;
  if (front) interpolate_intfc_states(intfc) = NO;
  SURFACE* one[2] = {only, NULL};
  for (SURFACE** s = (only != NULL) ? one : intfc->surfaces; s != NULL && *s != NULL; ++s) {
    int side;
    while (TRI* t = first_tri_with_null_side(*s, &side)) how.chain(intfc, *s, t, side, how);
  }
  if (how.join_all) join_nodes_at_equal_points(intfc, how.name);
  check_installed_interface(intfc, how.name);
  if (front) interpolate_intfc_states(intfc) = saved;
  debug_print("fscatter", "Left %s()\n", how.log_name);
}

// The first link on surface s of the bonds' links, or NULL.
BOND_TRI* link_on(BOND* b, SURFACE* s) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if ((*bt)->surface == s) return *bt;
  return NULL;
}

void copy_state_pair(Locstate dl, Locstate dr, Locstate sl, Locstate sr, size_t sizest) {
  if (dl != NULL && sl != NULL) std::memcpy(dl, sl, sizest);
  if (dr != NULL && sr != NULL) std::memcpy(dr, sr, sizest);
}

}  // namespace

void copy_tri_state_to_btri(BOND_TRI* btri, BOND* bond, int end, INTERFACE* intfc) {
  bool at_start = (end == POSITIVE_ORIENTATION);
  POINT* p = at_start ? bond->start : bond->end;
  size_t sizest = carries_states(intfc) ? size_of_state(intfc) : 0;
  Locstate dl = NULL, dr = NULL;
  if (sizest > 0) {
    dl = at_start ? left_start_btri_state(btri) : left_end_btri_state(btri);
    dr = at_start ? right_start_btri_state(btri) : right_end_btri_state(btri);
  }
  NODE* n = node_of_point(p, intfc);
  if (n != NULL) {
    bool other = false;
    for (CURVE** c = n->out_curves; c != NULL && *c != NULL; ++c) {
      if (*c == btri->curve) continue;
      other = true;
      if (BOND_TRI* bt = link_on((*c)->first, btri->surface)) {
        if (sizest > 0)
          copy_state_pair(dl, dr, left_start_btri_state(bt), right_start_btri_state(bt), sizest);
        return;
      }
    }
    for (CURVE** c = n->in_curves; c != NULL && *c != NULL; ++c) {
      if (*c == btri->curve) continue;
      other = true;
      if (BOND_TRI* bt = link_on((*c)->last, btri->surface)) {
        if (sizest > 0) copy_state_pair(dl, dr, left_end_btri_state(bt), right_end_btri_state(bt), sizest);
        return;
      }
    }
    if (other) {
      screen("ERROR copy_tri_state_to_btri, no suitable btri found.\n");
      clean_up(ERROR);
    }
  }
  if (sizest > 0) copy_state_pair(dl, dr, left_state(p), right_state(p), sizest);
}

void install_subdomain_bdry_curves(INTERFACE* intfc) {
  install_null_side_curves(intfc, NULL,
                           {"install_subdomain_bdry_curves", "install_subdomain_bdry_curves",
                            SUBDOMAIN_HSBDRY, install_curve_on_chain, true});
}

void strip_curve_from_surf(CURVE* curve, SURFACE* surf, int orientation) {
  debug_print("fscatter", "Entered %s()\n", "strip_curve_from_surf");
  INTERFACE* intfc = curve->interface;
  const size_t sizest = (intfc != NULL && carries_states(intfc)) ? size_of_state(intfc) : 0;
  auto removal_failed = []() {
    screen("ERROR in strip_curve_from_surf(), delete_from_pointers() failed\n");
    clean_up(ERROR);
  };
  for (BOND* b = curve->first; b != NULL; b = b->next) {
    set_boundary_point(b->end, NO);
    set_boundary_point(b->start, NO);
    while (Bond_tris(b) != NULL && *Bond_tris(b) != NULL) {
      BOND_TRI* bt = *Bond_tris(b);
      TRI* t = bt->tri;
      int k = 0;
      while (k < 3 && !(is_side_bdry(t, k) && Bond_tri_on_side(t, k) == bt)) ++k;
      if (k < 3) {
        if (sizest > 0) {
          copy_state_pair(left_state(b->start), right_state(b->start), left_start_btri_state(bt),
                          right_start_btri_state(bt), sizest);
          copy_state_pair(left_state(b->end), right_state(b->end), left_end_btri_state(bt),
                          right_end_btri_state(bt), sizest);
        }
        t->neighbor[k] = NULL;
        Boundary_tri(t) &= ~(1u << k);
      }
      if (!delete_from_pointers(bt, &Bond_tris(b))) removal_failed();
    }
  }
  const bool positive = orientation == POSITIVE_ORIENTATION;
  if (!delete_from_pointers(surf, positive ? &curve->pos_surfaces : &curve->neg_surfaces) ||
      !delete_from_pointers(curve, positive ? &surf->pos_curves : &surf->neg_curves))
    removal_failed();
  debug_print("fscatter", "Left %s()\n", "strip_curve_from_surf");
}

void strip_bdry_curves(INTERFACE* intfc, int hsbdry_type) {
  if (!carries_states(intfc)) return;  // curve types live in the front layer
  std::vector<CURVE*> gone;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    if (curve_type(*c) != hsbdry_type) continue;
    while ((*c)->pos_surfaces != NULL && *(*c)->pos_surfaces != NULL)
      strip_curve_from_surf(*c, *(*c)->pos_surfaces, POSITIVE_ORIENTATION);
    while ((*c)->neg_surfaces != NULL && *(*c)->neg_surfaces != NULL)
      strip_curve_from_surf(*c, *(*c)->neg_surfaces, NEGATIVE_ORIENTATION);
    gone.push_back(*c);
  }
  for (CURVE* c : gone) (void)delete_curve(c);
  // Only the nodes left without curves go.
  std::vector<NODE*> nodes;
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n) nodes.push_back(*n);
  for (NODE* n : nodes) (void)delete_node(n);
}

void strip_subdomain_bdry_curves(INTERFACE* intfc) {
  debug_print("fscatter", "Entered %s()\n", "strip_subdomain_bdry_curves");
  strip_bdry_curves(intfc, SUBDOMAIN_HSBDRY);
  debug_print("fscatter", "Left %s()\n", "strip_subdomain_bdry_curves");
}

void install_hsbdry_on_surface(SURFACE* s, int hsbdry_type) {
  install_null_side_curves(
      s->interface, s,
      {"install_hsbdry_on_surface", "install_hsbdry_on_surface", hsbdry_type, install_curve_on_chain, true});
}

namespace {

// Gives p, placed between a and b, the states interpolated from theirs when the interface keeps
// states up to date, as an insertion into a side shared by two tris does.
void interpolate_placed_point_states(POINT* p, POINT* a, POINT* b, INTERFACE* intfc) {
  if (!carries_states(intfc) || !interpolate_intfc_states(intfc) || size_of_state(intfc) == 0) return;
  double da = distance_between_positions(Coords(p), Coords(a), 3);
  double db = distance_between_positions(Coords(p), Coords(b), 3);
  double alpha = (da + db > 0) ? db / (da + db) : 0.5;
  bi_interpolate_intfc_states(intfc, alpha, 1 - alpha, Coords(a), left_state(a), Coords(b), left_state(b),
                              left_state(p));
  bi_interpolate_intfc_states(intfc, alpha, 1 - alpha, Coords(a), right_state(a), Coords(b), right_state(b),
                              right_state(p));
}

// Splits null side k of t at p (a side no other tri shares, which the shared-side insertion refuses):
// t keeps the part from vertex k to p, a new tri takes the rest and whatever was across side k + 1.
void split_tri_at_null_side(POINT* p, int k, TRI* t, SURFACE* s) {
  int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
  POINT** v = Point_of_tri(t);
  interpolate_placed_point_states(p, v[k], v[k1], s->interface);
  POINT* q[3];
  q[k] = p, q[k1] = v[k1], q[k2] = v[k2];
  TRI* t1 = make_tri(q[0], q[1], q[2], NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t1, s);
  if (is_side_bdry(t, k1)) {
    BOND_TRI* bt = Bond_tri_on_side(t, k1);
    t->neighbor[k1] = NULL;
    Boundary_tri(t) &= ~(1u << k1);
    if (bt != NULL) (void)link_tri_to_bond(bt, t1, s, bt->bond, bt->curve);
  } else if (TRI* u = Tri_on_side(t, k1)) {
    t1->neighbor[k1] = (POINTER)u;
    for (int j = 0; j < 3; ++j)
      if (!is_side_bdry(u, j) && Tri_on_side(u, j) == t) u->neighbor[j] = (POINTER)t1;
  }
  v[k1] = p;
  t->neighbor[k1] = (POINTER)t1;
  t1->neighbor[k2] = (POINTER)t;
  set_normal_of_tri(t);
  set_normal_of_tri(t1);
  ++s->interface->num_points;
}

// Splits side k of t at p: a null side by a new tri, a side shared with a neighbour in both tris.
void split_tri_side(POINT* p, int k, TRI* t, SURFACE* s, const char* caller) {
  if (is_null_side(t, k)) {
    split_tri_at_null_side(p, k, t, s);
  } else if (!insert_point_in_tri_side(p, k, t, s)) {
    screen("ERROR in %s(), insert_point_in_tri_side() failed\n", caller);
    clean_up(ERROR);
  }
}

// The point where the segment from p_in (inside) to p_out (outside) leaves the region, after 20
// bisections, as a new point.
POINT* constr_position(POINT* a, POINT* b, int (*constr_func)(POINTER, double*), POINTER params) {
  bool a_in = constr_func(params, Coords(a)) == YES;
  if (a_in == (constr_func(params, Coords(b)) == YES)) {
    screen("ERROR: In constr_position(), same side!\n");
    clean_up(ERROR);
  }
  double in[MAXD], out[MAXD], mid[MAXD];
  for (int i = 0; i < 3; ++i) {
    in[i] = Coords(a_in ? a : b)[i];
    out[i] = Coords(a_in ? b : a)[i];
  }
  for (int n = 0; n < 20; ++n) {
    for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (in[i] + out[i]);
    std::memcpy(constr_func(params, mid) == YES ? in : out, mid, sizeof(mid));
  }
  return Point(in);
}

// Splits the first side of s, in tri-list order, that crosses the edge of the region and has no
// end among the points placed before (`placed`); false when there is none.
bool split_first_crossing_side(SURFACE* s, int (*constr_func)(POINTER, double*), POINTER params,
                               std::unordered_set<POINT*>& placed) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      POINT* a = Point_of_tri(t)[k];
      POINT* b = Point_of_tri(t)[(k + 1) % 3];
      if (placed.count(a) != 0 || placed.count(b) != 0) continue;
      if ((constr_func(params, Coords(a)) == YES) == (constr_func(params, Coords(b)) == YES)) continue;
      POINT* p = constr_position(a, b, constr_func, params);
      placed.insert(p);
      split_tri_side(p, k, t, s, "cut_surface");
      return true;
    }
  return false;
}

bool tri_leaves_region(TRI* t, int (*constr_func)(POINTER, double*), POINTER params) {
  for (int k = 0; k < 3; ++k)
    if (constr_func(params, Coords(Point_of_tri(t)[k])) != YES) return true;
  return false;
}

}  // namespace

void cut_surface(SURFACE* s, int (*constr_func)(POINTER, double*), POINTER params, int insert) {
  if (insert == YES) {
    INTERFACE* saved = current_interface();
    set_current_interface(s->interface);
    // The new points are marked and the old vertices not, so every side that existed before is
    // split at most once.
    std::unordered_set<POINT*> placed;
    while (split_first_crossing_side(s, constr_func, params, placed)) {
    }
    set_current_interface(saved);
  }
  TRI* next;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = next) {
    next = t->next;
    if (tri_leaves_region(t, constr_func, params)) remove_out_domain_tri(t, s);
  }
}

// ----- further forms of the installer and a diagnostic, not called by the library ----------------

namespace {

void print_link(const char* tag, BOND* b, BOND_TRI* bt) {
  if (debugging("subdo_cur"))
    printf("%s %p | %p %p   %p %p\n", tag, (void*)b, (void*)b->start, (void*)b->end, (void*)bt,
           (void*)(bt != NULL ? bt->tri : NULL));
}

// After the curve's start moved back one bond onto a null side of t: the old first bond's link goes
// to t with the first bond, the bond split off gets a new link to the old tri.
void link_new_first_bond(SURFACE* s, CURVE* curve, TRI* t) {
  BOND* first = curve->first;
  BOND_TRI* bt = (Bond_tris(first) != NULL) ? Bond_tris(first)[0] : NULL;
  if (bt == NULL) {
    print_link("#btr", first, link_tri_to_bond(NULL, t, s, first, curve));
    return;
  }
  TRI* old = bt->tri;
  if (carries_states(curve->interface)) {
    // The link's states at the point it shares with the bond split off stay shared with that bond;
    // its start gets states of its own.
    left_end_btri_state(bt) = left_start_btri_state(bt);
    right_end_btri_state(bt) = right_start_btri_state(bt);
    left_start_btri_state(bt) = right_start_btri_state(bt) = NULL;
  }
  print_link("#btr", first, link_tri_to_bond(bt, t, s, first, curve));
  print_link("#sub", first->next, link_tri_to_bond(NULL, old, s, first->next, curve));
}

// Grows the curve backwards from its start node, linking each new bond as it is made, until the
// chain reaches a curve or the curve closes.
void grow_back_linking(INTERFACE* intfc, SURFACE* s, CURVE* curve, TRI* t, const char* name,
                       bool keep_start) {
  int side;
  while (curve->start != curve->end && turn_to_null_side(s, curve->start->posn, false, &t, &side)) {
    grow_curve_start(intfc, curve, Point_of_tri(t)[side], name);
    link_new_first_bond(s, curve, t);
    if (close_loop_if_met(curve, name, keep_start)) break;
  }
}

void install_curve_on_chain_org(INTERFACE* intfc, SURFACE* s, TRI* t, int a, const NullSideInstaller& how) {
  TRI* te;
  int ae;
  find_ending_null_side(s, t, a, &te, &ae);
  CURVE* curve = make_null_side_curve(intfc, s, make_node(Point_of_tri(te)[ae]),
                                      make_node(Point_of_tri(te)[(ae + 1) % 3]), how.hsbdry_type);
  if (curve_number(curve) == 1) add_to_debug("subdo_cur");
  print_link("#btr", curve->first, link_tri_to_bond(NULL, te, s, curve->first, curve));
  grow_back_linking(intfc, s, curve, te, how.name, false);
  copy_tri_states_to_curve(curve, intfc);
}

// Merges the node n of a new curve into another node at the same point, if there is one. (The new
// curve's nodes are new while it grows, so that growing never moves a node other curves share; the
// existing nodes at its ends are taken over here.)
void join_new_node(NODE* n, INTERFACE* intfc, const char* name) {
  for (NODE** m = intfc->nodes; m != NULL && *m != NULL; ++m)
    if (*m != n && (*m)->posn == n->posn) {
      merge_node_into(n, *m, name, "ns node");
      return;
    }
}

void install_curve_on_chain_prev(INTERFACE* intfc, SURFACE* s, TRI* t, int a, const NullSideInstaller& how) {
  TRI* te;
  int ae;
  find_ending_null_side(s, t, a, &te, &ae, true);
  CURVE* curve = make_null_side_curve(intfc, s, make_node(Point_of_tri(te)[ae]),
                                      make_node(Point_of_tri(te)[(ae + 1) % 3]), how.hsbdry_type);
  link_tri_to_bond(NULL, te, s, curve->first, curve);
  // Forwards from the end node round the chain, a new last bond per null side.
  TRI* cur = te;
  int side;
  while (!starts_open_curve(intfc, curve->end->posn) &&
         turn_to_null_side(s, curve->end->posn, true, &cur, &side)) {
    POINT* q = Point_of_tri(cur)[(side + 1) % 3];
    if (!insert_point_in_bond(curve->end->posn, curve->last, curve)) {
      screen("ERROR in %s(), insert_point_in_bond() failed\n", how.name);
      clean_up(ERROR);
    }
    curve->last->end = q;
    curve->end->posn = q;
    set_bond_length(curve->last, intfc->dim);
    link_tri_to_bond(NULL, cur, s, curve->last, curve);
    if (close_loop_if_met(curve, how.name, true)) break;
  }
  grow_back_linking(intfc, s, curve, te, how.name, false);
  copy_tri_states_to_curve(curve, intfc);
  join_new_node(curve->start, intfc, how.name);
  if (curve->end != curve->start) join_new_node(curve->end, intfc, how.name);
}

}  // namespace

void install_subdomain_bdry_curves_org(INTERFACE* intfc) {
  install_null_side_curves(intfc, NULL,
                           {"install_subdomain_bdry_curves_org", "install_subdomain_bdry_curves",
                            SUBDOMAIN_HSBDRY, install_curve_on_chain_org, true});
  printf("#prt st\n");
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    if (curve_number(*c) != 1) continue;
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      print_general_vector("b->start", Coords(b->start), 3, "\n");
      Locstate sl = NULL, sr = NULL;
      BOND_TRI* bt = (Bond_tris(b) != NULL) ? Bond_tris(b)[0] : NULL;
      if (bt != NULL && carries_states(intfc))
        slsr(b->start, Hyper_surf_element_of_tri(bt->tri), Hyper_surf(bt->surface), &sl, &sr);
      printf("#slsr  %p    %p  %p  \n", (void*)b->start, (void*)sl, (void*)sr);
    }
  }
}

void install_subdomain_bdry_curves_prev(INTERFACE* intfc) {
  install_null_side_curves(intfc, NULL,
                           {"install_subdomain_bdry_curves_prev", "install_subdomain_bdry_curves",
                            SUBDOMAIN_HSBDRY, install_curve_on_chain_prev, false});
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n)
    printf("#nd  %p %p\n", (void*)*n, (void*)(*n)->posn);
}

void search_the_point(INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int k = 0; k < 3; ++k)
        if (the_point(Point_of_tri(t)[k])) {
          printf("The point found on tri:\n");
          print_tri(t, intfc);
        }
}

namespace {

// floor(log2(m)) + 1 for the largest subdomain count m of the process grid.
int default_comp_pass_limit(const int* gmax, int dim) {
  int m = 1;
  for (int i = 0; i < dim; ++i) m = std::max(m, gmax[i]);
  int limit = 0;
  for (; m > 0; m >>= 1) ++limit;
  return limit;
}

// The process number and coordinates (him) of the subdomain across side `side` of direction dir,
// wrapping round the process grid.
int neighbour_across(const int* me, const int* G, int dim, int dir, int side, int* him) {
  for (int i = 0; i < MAXD; ++i) him[i] = me[i];
  him[dir] = (me[dir] + G[dir] + (side == 0 ? -1 : 1)) % G[dir];
  return domain_id(him, G, dim);
}

void print_him(const int* him) {
  printf("him = %d %d %d\n", him[0], him[1], him[2]);
}

// Offers the neighbour across side `side` of direction dir the component just inside that face
// (taking it as the default component when there is one), else the current default component.
void send_default_comp(Front* front, const int* me, int dir, int side) {
  INTERFACE* intfc = front->interf;
  const int* G = front->pp_grid->gmax;
  int dim = intfc->dim;
  int him[MAXD];
  int dst_id = neighbour_across(me, G, dim, dir, side, him);
  int comp_buf = intfc->default_comp;
  if (intfc->surfaces != NULL && intfc->surfaces[0] != NULL) {
    RECT_GRID* gr = computational_grid(intfc);
    double p[MAXD] = {0, 0, 0};
    for (int i = 0; i < dim; ++i) p[i] = 0.5 * (gr->L[i] + gr->U[i]);
    p[dir] = (side == 0) ? gr->L[dir] + 0.001 * gr->h[dir] : gr->U[dir] - 0.001 * gr->h[dir];
    COMPONENT comp = component(p, intfc);
    if (comp != -1) comp_buf = intfc->default_comp = comp;
  }
  u_pp_send(0, &comp_buf, sizeof(int), dst_id, __FILE__, __LINE__);
  if (debugging("default_comp")) {
    printf("comp_buf = %d\n", comp_buf);
    printf("Send dst_id = %d\n", dst_id);
    print_him(him);
  }
}

// Takes over the component offered from across side `side` of direction dir unless it is -1.
void recv_default_comp(Front* front, const int* me, int dir, int side) {
  INTERFACE* intfc = front->interf;
  const int* G = front->pp_grid->gmax;
  int him[MAXD];
  int src_id = neighbour_across(me, G, intfc->dim, dir, side, him);
  int comp_buf = -1;
  u_pp_recv(0, src_id, &comp_buf, sizeof(int), __FILE__, __LINE__);
  if (comp_buf != -1) intfc->default_comp = comp_buf;
  if (debugging("default_comp")) {
    printf("received comp_buf = %d\n", comp_buf);
    printf("Receive dst_id = %d\n", src_id);
    print_him(him);
  }
}

}  // namespace

void communicate_default_comp(Front* front) {
  INTERFACE* intfc = front->interf;
  PP_GRID* pp_grid = front->pp_grid;
  int dim = intfc->dim;
  COMPONENT saved = intfc->default_comp;
  int myid = pp_mynode();
  int me[MAXD] = {0, 0, 0};
  find_Cartesian_coordinates(myid, pp_grid, me);
  const int* G = pp_grid->gmax;
  bool debug = debugging("default_comp");
  if (debug) {
    printf("Entering communicate_default_comp()\n");
    printf("myid = %d\n", myid);
    printf("G = %d %d %d\n", G[0], G[1], G[2]);
    printf("me = %d %d %d\n", me[0], me[1], me[2]);
    printf("default_comp = %d\n", saved);
  }
  intfc->default_comp = -1;
  int limit = default_comp_pass_limit(G, dim);
  // Every pass gives each shared face one message each way, lower sides first. After pass limit + 1
  // the saved component is put back, and pass limit + 2 is the last whatever the components are,
  // so a run where no subdomain ever finds one still ends.
  for (int r = 0;; ++r) {
    if (debug) printf("Round %d\n", r);
    for (int dir = 0; dir < dim; ++dir) {
      for (int side = 0; side < 2; ++side) {
        if (debug) printf("\n#comm buf %d %d\n", dir, side);
        pp_gsync();
        if (intfc->rect_bdry_type[dir][side] == SUBDOMAIN_BOUNDARY) send_default_comp(front, me, dir, side);
        if (intfc->rect_bdry_type[dir][1 - side] == SUBDOMAIN_BOUNDARY)
          recv_default_comp(front, me, dir, 1 - side);
      }
    }
    int done = (intfc->default_comp != -1) ? YES : NO;
    if (r > limit) intfc->default_comp = saved;
    if (pp_min_status(done) == YES || r >= limit + 2) break;
  }
  if (debug) printf("Leaving communicate_default_comp()\n");
}

// ----- clipping at a grid plane ------------------------------------------------------------------
// A cut removes whole tris beyond the plane x[dir] = L[dir] (side 0) or U[dir] (side 1); nothing is
// split, so the cut edge is the zigzag of sides left without a neighbour.

namespace {

double tol1[MAXD] = {0, 0, 0};
// How far apart two copies of a band point may have moved in a step: a tenth of a cell (they part by a
// few hundredths at most); copies farther apart are not taken for one point.
double band_drift[MAXD] = {0, 0, 0};
// Cuts per direction and side under debugging, numbering their summary directories.
int open_null_sides1_count[MAXD][2] = {{0, 0}, {0, 0}, {0, 0}};

bool coord_beyond(double x, const double* L, const double* U, int dir, int side) {
  return (side == 0) ? L[dir] - x > tol1[dir] : x - U[dir] > tol1[dir];
}

bool tri_beyond(TRI* t, const double* L, const double* U, int dir, int side) {
  for (int k = 0; k < 3; ++k)
    if (!coord_beyond(Coords(Point_of_tri(t)[k])[dir], L, U, dir, side)) return false;
  return true;
}

// The number of vertices of t on curves; *bv is the last of them.
int curve_vertices(TRI* t, POINT** bv) {
  int n = 0;
  for (int k = 0; k < 3; ++k)
    if (Boundary_point(Point_of_tri(t)[k])) {
      *bv = Point_of_tri(t)[k];
      ++n;
    }
  return n;
}

// The first and last tri of the fan around v starting at t; false when no fan forms.
bool fan_ends(TRI* t, POINT* v, TRI** first, TRI** last) {
  TRI** fan = NULL;
  int n = set_tri_list_around_point(v, t, &fan, t->surf->interface);
  if (n <= 0 || fan == NULL) return false;
  *first = fan[0];
  *last = fan[n - 1];
  return true;
}

// Rule 3 of the cut: a tri with exactly one vertex on a curve goes only when the first or the last
// tri of the fan around that vertex lies beyond as well. Without a fan the tri stays.
bool single_curve_vertex_allows_removal(TRI* t, const double* L, const double* U, int dir, int side) {
  POINT* bv = NULL;
  if (curve_vertices(t, &bv) != 1) return true;
  TRI *first, *last;
  if (!fan_ends(t, bv, &first, &last)) return false;
  return tri_bond_out_domain(first, L, U, dir, side) || tri_bond_out_domain(last, L, U, dir, side);
}

}  // namespace

void set_floating_point_tolerance1(const double* h) {
  for (int i = 0; i < MAXD; ++i) {
    tol1[i] = std::max(4e-5 * h[i], 2.220446049250313e-15);
    band_drift[i] = 0.1 * h[i];
  }
}

void reset_scatter3d_for_tests() {
  for (double& t : tol1) t = 0;
  for (double& d : band_drift) d = 0;
  for (auto& counts : open_null_sides1_count) counts[0] = counts[1] = 0;
  reset_buffer_join3d_for_tests();
}

int tri_bond_out_domain(TRI* tri, const double* L, const double* U, int dir, int side) {
  for (int k = 0; k < 3; ++k) {
    if (!is_side_bdry(tri, k) || Bond_tri_on_side(tri, k) == NULL) continue;
    BOND* b = Bond_tri_on_side(tri, k)->bond;
    for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
      if (!tri_beyond((*bt)->tri, L, U, dir, side)) return NO;
  }
  return YES;
}

void remove_out_domain_tri(TRI* tri, SURFACE* surf) {
  for (int k = 0; k < 3; ++k) {
    if (is_side_bdry(tri, k)) {
      BOND_TRI* bt = Bond_tri_on_side(tri, k);
      if (bt != NULL) (void)delete_from_pointers(bt, &Bond_tris(bt->bond));
      continue;
    }
    TRI* nb = Tri_on_side(tri, k);
    if (nb == NULL) continue;
    for (int j = 0; j < 3; ++j)
      if (!is_side_bdry(nb, j) && Tri_on_side(nb, j) == tri) {
        nb->neighbor[j] = NULL;
        break;
      }
  }
  remove_tri_from_surface(tri, surf, NO);
}

void open_null_sides1(INTERFACE* intfc, const double* L, const double* U, int dir, int side) {
  if (debugging("fscatter")) {
    const char* axis[3] = {"x", "y", "z"};
    printf("Clipping interface in at %s %s side\n", side == 0 ? "lower" : "upper", axis[dir]);
    printf("U = ( %g %g %g )\n", U[0], U[1], U[2]);
    printf("L = ( %g %g %g )\n", L[0], L[1], L[2]);
    const char* strdir[3] = {"X", "Y", "Z"};
    const char* strnb[2] = {"LOWER", "UPPER"};
    char dname[100];
    snprintf(dname, sizeof(dname), "fscatter/open_null_sides1/Into%d-%s_%s",
             open_null_sides1_count[dir][side]++, strdir[dir], strnb[side]);
    summarize_interface(dname, "intfc", intfc, dir, "open_null_sides1", "before");
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    TRI* next;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = next) {
      next = t->next;
      if (tri_beyond(t, L, U, dir, side) && tri_bond_out_domain(t, L, U, dir, side) &&
          single_curve_vertex_allows_removal(t, L, U, dir, side))
        remove_out_domain_tri(t, *s);
    }
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL;) {
    if ((*s)->num_tri == 0 && delete_surface(*s)) continue;
    ++s;
  }
}

namespace {

[[noreturn]] void cut_curve_failed(const char* what, CURVE* c, INTERFACE* intfc) {
  screen("ERROR in cut_out_curves_in_buffer(), can't %s %llu\n", what, curve_number(c));
  print_curve(c);
  print_interface(intfc);
  clean_up(ERROR);
}

bool bond_without_tris(BOND* b) {
  return Bond_tris(b) == NULL || Bond_tris(b)[0] == NULL;
}

// One scan: the first curve with a run of tri-less bonds is deleted or split; YES when one changed.
bool cut_first_tri_less_run(INTERFACE* intfc) {
  for (CURVE** cp = intfc->curves; cp != NULL && *cp != NULL; ++cp) {
    CURVE* c = *cp;
    if (carries_states(intfc) && curve_type(c) > 9) continue;  // such curves are never cut
    BOND* b0 = c->first;
    while (b0 != NULL && !bond_without_tris(b0)) b0 = b0->next;
    if (b0 == NULL) continue;
    BOND* b1 = b0;
    while (b1->next != NULL && bond_without_tris(b1->next)) b1 = b1->next;
    bool closed = c->start == c->end;
    if (b0 == c->first && b1 == c->last) {
      if (!delete_curve(c)) cut_curve_failed("delete curve", c, intfc);
    } else if (b1 == c->last) {
      if (closed) (void)change_node_of_closed_curve(b1->end, c);
      if (split_curve(b0->start, b0, c, -1, -1, -1, -1) == NULL)
        cut_curve_failed("split end section of curve", c, intfc);
    } else {
      if (closed) (void)change_node_of_closed_curve(b0->start, c);
      if (split_curve(b1->end, b1, c, -1, -1, -1, -1) == NULL)
        cut_curve_failed("split start section of curve", c, intfc);
    }
    return true;
  }
  return false;
}

}  // namespace

void cut_out_curves_in_buffer(INTERFACE* intfc) {
  while (cut_first_tri_less_run(intfc)) {
  }
  std::vector<NODE*> nodes;
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n) nodes.push_back(*n);
  for (NODE* n : nodes) (void)delete_node(n);
}

// ----- joining buffer surfaces by matching triangles ---------------------------------------------
// A buffer strip and the local interface were both cut without splitting tris, so each tri of the
// band along the boundary plane exists twice. The join pairs the band points by position, copies
// the buffer surface in with its band points replaced by the local ones, and folds each duplicated
// band tri into its local twin.

namespace {

// One point of a band with the hypersurface and the first band tri it was collected from.
struct BandPoint {
  POINT* p;
  HYPER_SURF* hs;
  TRI* tri;
};

// Scratch of the join, kept between calls and only grown.
std::vector<TRI*> tris_s, tris_a;
std::vector<char> ms, ma;
std::vector<BandPoint> ps_list, pa_list;

// The point tables of the two join forms with their slot counts.
std::vector<POINTER> p_table1, p_table_old;
int len_p_table1 = 0, len_p_table_old = 0;

// Sizes and clears a point table for a buffer interface of n points; answers the slot count used.
int prepare_p_table(std::vector<POINTER>& table, int& len, int n) {
  const int size = 4 * n + 1;
  if (4 * n >= len) {
    table.assign(2 * (size_t)size, NULL);
    len = size;
  }
  reset_hash_table(table.data(), size);
  return size;
}

bool tri_touches_plane(TRI* t, int dir, double x) {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int k = 0; k < 3; ++k) {
    lo = std::min(lo, Coords(Point_of_tri(t)[k])[dir]);
    hi = std::max(hi, Coords(Point_of_tri(t)[k])[dir]);
  }
  return lo - x <= tol1[dir] && x - hi <= tol1[dir];
}

bool in_band(TRI* t, int dir, double x) {
  return tri_touches_plane(t, dir, x) || tri_bond_cross_test(t, dir, x) == YES;
}

int collect_band_tris(SURFACE* s, int dir, double x, std::vector<TRI*>& out) {
  out.clear();
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if (in_band(t, dir, x)) out.push_back(t);
  return (int)out.size();
}

// The distinct vertices of the tris in order of first appearance.
void set_point_list(const std::vector<TRI*>& tris, HYPER_SURF* hs, std::vector<BandPoint>& out) {
  out.clear();
  for (TRI* t : tris)
    for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->sorted = NO;
  for (TRI* t : tris)
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(t)[k];
      if (p->sorted) continue;
      out.push_back({p, hs, t});
      p->sorted = YES;
    }
}

// Whether a and b lie within `limit` of each other in each coordinate.
bool within(POINT* a, POINT* b, const double* limit) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(Coords(a)[i] - Coords(b)[i]) > limit[i]) return false;
  return true;
}

// Enters a pair of band points into the table and moves both to their midpoint, averaging their
// states.
void join_band_points(const BandPoint& ps, const BandPoint& pa, POINTER* p_table, int size) {
  (void)add_to_hash_table((POINTER)pa.p, (POINTER)ps.p, p_table, size);
  set_full_average(NO);
  (void)average_points(NO, pa.p, Hyper_surf_element_of_tri(pa.tri), pa.hs, ps.p,
                       Hyper_surf_element_of_tri(ps.tri), ps.hs);
  set_full_average(YES);
}

// Pairs the band points left without a partner within tol1. A copy of a band point beyond the plane
// moves with a normal fitted over point rings that reach past the outer edge of its buffer, where the
// fans of tris are cut off, so after a step the two copies of a point may part by more than rounding;
// they are still the same vertex of the band's tris. A local band tri whose other two vertices are
// paired names the partner of its third: the vertex before their partners in the buffer band tri
// that holds those in the same cyclic order, unless that lies a tenth of a cell away or more. Repeated
// while it pairs more. A pair so found is joined where the copy on its own side of the plane stands
// (the buffer's beyond the plane, the local one before it), the copy that moved with all its rings.
// Answers the number of buffer band points still without a partner.
size_t pair_through_band_tris(std::vector<long>& partner, std::vector<char>& taken, size_t left, int dir,
                              int nb, double crx, POINTER* p_table, int size) {
  std::unordered_map<POINT*, size_t> index_s, index_a;
  for (size_t i = 0; i < ps_list.size(); ++i) index_s[ps_list[i].p] = i;
  for (size_t j = 0; j < pa_list.size(); ++j) index_a[pa_list[j].p] = j;
  for (bool paired = true; paired && left > 0;) {
    paired = false;
    for (TRI* ts : tris_s)
      for (int k = 0; k < 3; ++k) {
        POINT** v = Point_of_tri(ts);
        const size_t i = index_s.at(v[k]);
        const long u = partner[index_s.at(v[(k + 1) % 3])], w = partner[index_s.at(v[(k + 2) % 3])];
        if (partner[i] >= 0 || u < 0 || w < 0) continue;
        for (TRI* ta : tris_a) {
          POINT** a = Point_of_tri(ta);
          int m = 0;
          while (m < 3 && !(a[(m + 1) % 3] == pa_list[(size_t)u].p && a[(m + 2) % 3] == pa_list[(size_t)w].p))
            ++m;
          if (m == 3) continue;
          const size_t j = index_a.at(a[m]);
          const BandPoint &ps = ps_list[i], &pa = pa_list[j];
          if (taken[j] || !within(ps.p, pa.p, band_drift)) break;  // the bands do not agree here
          const bool local_kept = nb == 0 ? Coords(ps.p)[dir] >= crx : Coords(ps.p)[dir] <= crx;
          POINT* kept = local_kept ? ps.p : pa.p;
          POINT* moved = local_kept ? pa.p : ps.p;
          for (int c = 0; c < 3; ++c) Coords(moved)[c] = Coords(kept)[c];
          join_band_points(ps, pa, p_table, size);
          partner[i] = (long)j;
          taken[j] = 1;
          --left;
          paired = true;
          break;
        }
      }
  }
  return left;
}

// Pairs every local band point with the first unpaired buffer band point within tol1 in each
// coordinate, enters the pair into the table and moves both to their midpoint. Where the bands hold
// the same number of tris, points left over are paired through the band tris. YES when every point
// on both sides found a partner.
int add_matching_pt_to_hash_table(SURFACE* surf, SURFACE* adj_surf, POINTER* p_table, int size, int dir,
                                  int nb, double crx, bool same_tri_count) {
  set_point_list(tris_s, Hyper_surf(surf), ps_list);
  set_point_list(tris_a, Hyper_surf(adj_surf), pa_list);
  std::vector<char> taken(pa_list.size(), 0);
  std::vector<long> partner(ps_list.size(), -1);
  size_t left = pa_list.size();
  bool complete = true;
  for (size_t i = 0; i < ps_list.size(); ++i) {
    const BandPoint& ps = ps_list[i];
    size_t j = 0;
    while (j < pa_list.size() && (taken[j] || !within(pa_list[j].p, ps.p, tol1))) ++j;
    if (j == pa_list.size()) {
      complete = false;
      continue;
    }
    join_band_points(ps, pa_list[j], p_table, size);
    partner[i] = (long)j;
    taken[j] = 1;
    --left;
  }
  if (!complete && same_tri_count && ps_list.size() == pa_list.size()) {
    left = pair_through_band_tris(partner, taken, left, dir, nb, crx, p_table, size);
    complete = std::find(partner.begin(), partner.end(), -1L) == partner.end();
  }
  if (complete && left == 0) return YES;
  printf("add_matching_pt_to_hash_table: check nearest point pairs\n");
  for (size_t j = 0; j < pa_list.size(); ++j) {
    if (taken[j]) continue;
    print_general_vector("pa", Coords(pa_list[j].p), 3, "\n");
    const BandPoint* nearest = NULL;
    double best = HUGE_VAL;
    for (const BandPoint& ps : ps_list) {
      double d = distance_between_positions(Coords(ps.p), Coords(pa_list[j].p), 3);
      if (d < best) {
        best = d;
        nearest = &ps;
      }
    }
    if (nearest != NULL) print_general_vector("ps", Coords(nearest->p), 3, "\n");
  }
  return NO;
}

void write_refused_join(SURFACE* surf, SURFACE* adj_surf, int ns, int na) {
  char name[64];
  (void)snprintf(name, sizeof(name), "app_nsna_%d.plt", pp_mynode());
  printf("#error surface file %s\n", name);
  FILE* file = fopen(name, "w");
  if (file == NULL) {
    screen("WARNING in append_buffer_surface1(), can't open %s\n", name);
    return;
  }
  fprintf(file, "TITLE = \"tecplot surface\"\nVARIABLES = \"x\", \"y\", \"z\"\n");
  tecplot_show_tris("ns", tris_s.data(), ns, file);
  tecplot_show_tris("na", tris_a.data(), na, file);
  tecplot_surface(NULL, file, surf);
  tecplot_surface(NULL, file, adj_surf);
  (void)close_written_file(file, name, "WARNING in append_buffer_surface1(), ");
}

POINT* image_of(POINT* p, POINTER* p_table, int size) {
  return (POINT*)find_from_hash_table((POINTER)p, p_table, size);
}

// Renumbers each local band tri the way its buffer twin is numbered.
void synchronize_tris_at_subdomain_bdry(int ns, POINTER* p_table, int size) {
  for (int i = 0; i < ns; ++i) {
    TRI* ts = tris_s[(size_t)i];
    POINT** v = Point_of_tri(ts);
    bool found = false;
    for (int j = 0; j < ns && !found; ++j) {
      TRI* ta = tris_a[(size_t)j];
      POINT* m[3];
      for (int k = 0; k < 3; ++k) m[k] = image_of(Point_of_tri(ta)[k], p_table, size);
      int rot = -1;
      if (m[0] == v[0] && m[1] == v[1] && m[2] == v[2])
        rot = 0;
      else if (m[1] == v[0] && m[2] == v[1] && m[0] == v[2])
        rot = 2;
      else if (m[2] == v[0] && m[0] == v[1] && m[1] == v[2])
        rot = 1;
      if (rot < 0) continue;
      found = true;
      rotate_triangle(ts, rot);
      if (debugging("ts_tst")) {
        printf("#sync tris af\n");
        print_tri(ts, ts->surf->interface);
        remove_from_debug("ts_tst");
      }
      set_normal_of_tri(ts);
      set_normal_of_tri(ta);
    }
    if (!found) {
      printf("WARNING, synchronize_tris_at_subdomain_bdry, suitable triangle is not found.\n");
      print_tri(ts, ts->surf->interface);
    }
  }
}

// Folds every buffer band tri into the local band tri with the same vertices in the same cyclic
// order. YES when every tri of both lists found its twin.
int match_tris_at_subdomain_bdry(int ns, int na, SURFACE* surf, int dir, int nb) {
  debug_print("fscatter", "Entered %s()\n", "match_tris_at_subdomain_bdry");
  if (debugging("fscatter")) {
    printf("Entered match_tris_at_subdomain_bdry()\n");
    printf("tri_a: na=%d\n", na);
    for (int j = 0; j < na; ++j) print_tri(tris_a[(size_t)j], surf->interface);
    printf("tri_s: ns=%d\n", ns);
    for (int i = 0; i < ns; ++i) print_tri(tris_s[(size_t)i], surf->interface);
  }
  ms.assign((size_t)ns, 0);
  ma.assign((size_t)na, 0);
  for (int j = 0; j < na; ++j) {
    TRI* ta = tris_a[(size_t)j];
    POINT** a = Point_of_tri(ta);
    for (int i = 0; i < ns; ++i) {
      TRI* ts = tris_s[(size_t)i];
      POINT** v = Point_of_tri(ts);
      if (ms[(size_t)i]) continue;
      int k = 0;
      while (k < 3 && !(v[0] == a[k] && v[1] == a[(k + 1) % 3] && v[2] == a[(k + 2) % 3])) ++k;
      if (k == 3) continue;
      ms[(size_t)i] = ma[(size_t)j] = 1;
      if (debugging("app_tri")) printf("ns  %d \n", i);
      average_btris(ts, surf, ta);
      merge_two_tris(ts, ta, surf, surf);
      break;
    }
    remove_from_debug("app_tri");
  }
  bool all = std::all_of(ms.begin(), ms.end(), [](char m) { return m != 0; }) &&
             std::all_of(ma.begin(), ma.end(), [](char m) { return m != 0; });
  if (!all) {
    printf("WARNING in append_buffer_surface1(), no match of tris at subdomain\n");
    printf("dir = %d, nb = %d\n", dir, nb);
    return NO;
  }
  debug_print("fscatter", "Left %s()\n", "match_tris_at_subdomain_bdry");
  return YES;
}

}  // namespace

int tri_bond_cross_line(TRI* tri, int dir, double x) {
  for (int k = 0; k < 3; ++k) {
    if (!is_side_bdry(tri, k) || Bond_tri_on_side(tri, k) == NULL) continue;
    for (BOND_TRI** bt = Bond_tris(Bond_tri_on_side(tri, k)->bond); bt != NULL && *bt != NULL; ++bt)
      if (tri_touches_plane((*bt)->tri, dir, x)) return YES;
  }
  return NO;
}

int tri_bond_cross_test(TRI* tri, int dir, double x) {
  if (tri_bond_cross_line(tri, dir, x)) return YES;
  POINT* bv = NULL;
  TRI *first, *last;
  if (curve_vertices(tri, &bv) != 1 || !fan_ends(tri, bv, &first, &last)) return NO;
  return (tri_bond_cross_line(first, dir, x) && tri_bond_cross_line(last, dir, x)) ? YES : NO;
}

int surfaces_matched(SURFACE* s1, SURFACE* s2) {
  if (Boundary(s1) != 0 && Boundary(s2) != 0)
    return (Hyper_surf(s1)->hs_serial == Hyper_surf(s2)->hs_serial) ? YES : NO;
  return (negative_component(Hyper_surf(s1)) == negative_component(Hyper_surf(s2)) &&
          positive_component(Hyper_surf(s1)) == positive_component(Hyper_surf(s2)))
             ? YES
             : NO;
}

std::vector<SURFACE*> buffer_partners(SURFACE* as, INTERFACE* intfc) {
  std::vector<SURFACE*> matched;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    if (!surfaces_matched(as, *s)) continue;
    // Several surfaces may share one pair of components: the buffer belongs to the one it was cut
    // from, which its serial names, and joining it to the others as well would copy it into each.
    if (Hyper_surf(*s)->hs_serial == Hyper_surf(as)->hs_serial) return {*s};
    matched.push_back(*s);
  }
  return matched;
}

void merge_two_tris(TRI* t1, TRI* t2, SURFACE* s1, SURFACE* s2) {
  debug_print("fscatter", "Entered %s()\n", "merge_two_tris");
  if (debugging("fscatter")) {
    print_tri(t1, s1->interface);
    print_tri(t2, s2->interface);
  }
  for (int k = 0; k < 3; ++k) {
    if (is_side_bdry(t2, k)) {
      BOND_TRI* bt2 = Bond_tri_on_side(t2, k);
      bool t1_holds_bond =
          is_side_bdry(t1, k) && Bond_tri_on_side(t1, k) != NULL && Bond_tri_on_side(t1, k)->bond != NULL;
      if (!t1_holds_bond && bt2 != NULL && bt2->bond != NULL) {
        printf("#merge_two_tris: bond on block face.\n");
        // t2 lets go of the link first, so removing t2 below leaves it on its bond for t1.
        t2->neighbor[k] = NULL;
        Boundary_tri(t2) &= ~(1u << k);
        t1->neighbor[k] = (POINTER)bt2;
        Boundary_tri(t1) |= (1u << k);
        bt2->tri = t1;
        bt2->surface = s1;
      }
      continue;
    }
    if (t1->neighbor[k] != NULL || t2->neighbor[k] == NULL) continue;
    TRI* nb = Tri_on_side(t2, k);
    t1->neighbor[k] = (POINTER)nb;
    for (int j = 0; j < 3; ++j)
      if (!is_side_bdry(nb, j) && Tri_on_side(nb, j) == t2) nb->neighbor[j] = (POINTER)t1;
  }
  remove_tri_from_surface(t2, s1, NO);
  if (debugging("fscatter")) {
    printf("after merge_two_tris\n");
    print_tri(t1, s1->interface);
  }
  debug_print("fscatter", "Left %s()\n", "merge_two_tris");
}

int append_buffer_surface1(SURFACE* surf, SURFACE* adj_surf, RECT_GRID* gr, int dir, int nb, POINTER* p_table,
                           int size) {
  debug_print("fscatter", "Entered %s()\n", "append_buffer_surface1");
  if (debugging("fscatter")) {
    printf("dir = %d,nb = %d\n", dir, nb);
    printf("My surface\n");
    print_surface(surf);
    printf("Buffer surface\n");
    print_surface(adj_surf);
  }
  if (debugging("out_surf")) {
    printf("#check curve_surf\n");
    check_surface_curve(surf);
    printf("#check_curve adj_surf\n");
    check_surface_curve(adj_surf);
    char name[64];
    (void)snprintf(name, sizeof(name), "surf_%d", pp_mynode());
    tecplot_surface(name, NULL, surf);
    (void)snprintf(name, sizeof(name), "adj_surf_%d", pp_mynode());
    tecplot_surface(name, NULL, adj_surf);
  }
  const double crx = (nb == 0) ? gr->L[dir] : gr->U[dir];
  int ns = collect_band_tris(surf, dir, crx, tris_s);
  int na = collect_band_tris(adj_surf, dir, crx, tris_a);
  int matched = add_matching_pt_to_hash_table(surf, adj_surf, p_table, size, dir, nb, crx, ns == na);
  if (ns != na || !matched) {
    screen("WARNING in append_buffer_surface1(), can't match tris on with buffer surface\n");
    write_refused_join(surf, adj_surf, ns, na);
    return NO;
  }
  SURFACE* as = copy_buffer_surface(adj_surf, p_table, size);
  synchronize_tris_at_subdomain_bdry(ns, p_table, size);
  int na_copy = collect_band_tris(as, dir, crx, tris_a);

  for (TRI* t = first_tri(as); !at_end_of_tri_list(t, as); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (is_side_bdry(t, k) && Bond_tri_on_side(t, k) != NULL) Bond_tri_on_side(t, k)->surface = surf;
  append_tri_list(surf, as);
  hand_curves_to_surface(as, surf, "append_buffer_surface1");
  (void)delete_surface(as);

  if (!match_tris_at_subdomain_bdry(ns, na_copy, surf, dir, nb)) return NO;
  debug_print("fscatter", "Left %s()\n", "append_buffer_surface1");
  return YES;
}

// Hands the bounding curves of a joined buffer surface to the surface that took its tris: orientations
// are kept and every link names its tri's surface, so nothing names the buffer surface once it is
// deleted. `caller` names the join in the fatal text of an unpaired curve.
void hand_curves_to_surface(SURFACE* from, SURFACE* to, const char* caller) {
  for (int orient : {POSITIVE_ORIENTATION, NEGATIVE_ORIENTATION}) {
    const bool pos = orient == POSITIVE_ORIENTATION;
    std::vector<CURVE*> curves;
    for (CURVE** c = pos ? from->pos_curves : from->neg_curves; c != NULL && *c != NULL; ++c)
      curves.push_back(*c);
    for (CURVE* c : curves) {
      if (!delete_from_pointers(from, pos ? &c->pos_surfaces : &c->neg_surfaces)) {
        screen("ERROR: in %s, adj_surf and %s are not paired.\n", caller, pos ? "pos_curves" : "neg_curves");
        clean_up(ERROR);
      }
      install_curve_in_surface_bdry(to, c, orient);
      for (BOND* b = c->first; b != NULL; b = b->next)
        for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
          if ((*bt)->surface == from) (*bt)->surface = (*bt)->tri->surf;
    }
  }
  from->pos_curves = NULL;
  from->neg_curves = NULL;
}

CURVE* matching_curve(CURVE* curve, POINTER* p_table, int size) {
  INTERFACE* intfc = current_interface();
  auto image = [&](POINT* p) {
    POINT* q = image_of(p, p_table, size);
    if (q == NULL) {
      q = copy_point(p);
      (void)add_to_hash_table((POINTER)p, (POINTER)q, p_table, size);
    }
    return q;
  };
  auto node_at = [&](POINT* p) {
    NODE* n = node_of_point(p, intfc);
    return (n != NULL) ? n : make_node(p);
  };
  POINT* ps = image(curve->start->posn);
  NODE* ns = node_at(ps);
  NODE* ne = node_at(image(curve->end->posn));
  for (CURVE** oc = ns->out_curves; oc != NULL && *oc != NULL; ++oc) {
    if ((*oc)->start->posn != ps) continue;
    BOND* b = curve->first;
    BOND* ob = (*oc)->first;
    while (b != NULL && ob != NULL && image_of(b->end, p_table, size) == ob->end) {
      b = b->next;
      ob = ob->next;
    }
    if (b == NULL) return *oc;
  }
  CURVE* nc = copy_curve(curve, ns, ne);
  for (BOND *b = curve->first, *nb = nc->first; b->next != NULL && nb->next != NULL;
       b = b->next, nb = nb->next) {
    POINT* q = image_of(b->end, p_table, size);
    if (q != NULL) {
      nb->end = q;
      nb->next->start = q;
    } else {
      (void)add_to_hash_table((POINTER)b->end, (POINTER)nb->end, p_table, size);
    }
  }
  if (nc->first->prev != NULL || nc->last->next != NULL) printf("#test_curve_link, first or last != NULL.\n");
  for (BOND* b = nc->first; b != NULL && b->next != NULL; b = b->next) {
    if (b->next->start != b->end) printf("#test_curve_link, point error %p %p\n", (void*)b, (void*)b->next);
    if (b->next->prev != b)
      printf("#test_curve_link, link error %p %p %p\n", (void*)b, (void*)b->next, (void*)b->next->prev);
  }
  return nc;
}

NODE* matching_node(NODE* node, POINTER* p_table, int size) {
  POINT* p = image_of(node->posn, p_table, size);
  if (p == NULL) {
    p = copy_point(node->posn);
    (void)add_to_hash_table((POINTER)node->posn, (POINTER)p, p_table, size);
  }
  NODE* n = node_of_point(p, current_interface());
  return (n != NULL) ? n : make_node(p);
}

int curves_match(CURVE* c1, CURVE* c2, POINTER* p_table, int size) {
  if (image_of(c2->start->posn, p_table, size) != c1->start->posn) return NO;
  BOND* b1 = c1->first;
  BOND* b2 = c2->first;
  for (; b1 != NULL && b2 != NULL; b1 = b1->next, b2 = b2->next)
    if (image_of(b2->end, p_table, size) != b1->end) return NO;
  return (b2 == NULL) ? YES : NO;
}

SURFACE* copy_buffer_surface(SURFACE* surf, POINTER* p_table, int size) {
  debug_print("fscatter", "Entered %s()\n", "copy_buffer_surface");
  CURVE** pos = NULL;
  CURVE** neg = NULL;
  auto gather = [&](CURVE** from, CURVE*** to) {
    for (CURVE** c = from; c != NULL && *c != NULL; ++c)
      if (!add_to_pointers(matching_curve(*c, p_table, size), to)) {
        screen("ERROR in copy_buffer_surface(), add_to_pointers() failed\n");
        clean_up(ERROR);
      }
  };
  gather(surf->pos_curves, &pos);
  gather(surf->neg_curves, &neg);
  int index = 0;
  for (TRI* t = first_tri(surf); !at_end_of_tri_list(t, surf); t = t->next) Tri_index(t) = index++;
  SURFACE* ns = copy_surface(surf, pos, neg, YES);
  for (TRI* t = first_tri(surf); !at_end_of_tri_list(t, surf); t = t->next) Tri_index(t) = 0;
  for (TRI* t = first_tri(ns); !at_end_of_tri_list(t, ns); t = t->next)
    for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->sorted = NO;
  TRI* ts = first_tri(surf);
  for (TRI* t = first_tri(ns); !at_end_of_tri_list(t, ns) && !at_end_of_tri_list(ts, surf);
       t = t->next, ts = ts->next)
    for (int k = 0; k < 3; ++k) {
      if (Point_of_tri(t)[k]->sorted) continue;
      POINT* src = Point_of_tri(ts)[k];
      POINT* found = image_of(src, p_table, size);
      if (found == NULL)
        (void)add_to_hash_table((POINTER)src, (POINTER)Point_of_tri(t)[k], p_table, size);
      else if (found != Point_of_tri(t)[k])
        Point_of_tri(t)[k] = found;
      Point_of_tri(t)[k]->sorted = YES;
    }
  debug_print("fscatter", "Left %s()\n", "copy_buffer_surface");
  return ns;
}

// ----- the first form of the three-dimensional buffer exchange -----------------------------------
// The interface is trimmed to its computational domain, the strip along each side a neighbour needs
// is cut, moved where the neighbour sees it (shifted across a periodic domain or mirrored at a
// reflecting side) and joined to the surfaces at the opposite side; directions go x, y, z in turn,
// so edge and corner buffer cells are filled from strips that already carry earlier buffers.

namespace {

const double nors[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
const char* const strdir[3] = {"X", "Y", "Z"};
const char* const strnb[2] = {"LOWER", "UPPER"};

// Keeps the current interface and the copy-states switch and puts both back when it goes.
class CommunicationScope {
 public:
  CommunicationScope() : intfc_(current_interface()), copy_(copy_intfc_states()) {}
  ~CommunicationScope() {
    set_copy_intfc_states(copy_);
    set_current_interface(intfc_);
  }
  CommunicationScope(const CommunicationScope&) = delete;
  CommunicationScope& operator=(const CommunicationScope&) = delete;

 private:
  INTERFACE* intfc_;
  int copy_;
};

INTERFACE* copy_with_states(INTERFACE* intfc) {
  set_size_of_intfc_state(size_of_state(intfc));
  return copy_interface(intfc);
}

// The mirror of a reflecting side: the point on its plane centred in the other directions of the
// front's grid, and the side's normal.
void mirror_of_side(const RECT_GRID* gr, int dir, int side, double* p, double* n) {
  for (int j = 0; j < MAXD; ++j) p[j] = (j < gr->dim) ? 0.5 * (gr->L[j] + gr->U[j]) : 0.0;
  p[dir] = (side == 0) ? gr->L[dir] : gr->U[dir];
  const double* nor = nors[(side == 0) ? dir : 3 + dir];
  for (int j = 0; j < MAXD; ++j) n[j] = nor[j];
}

void reflect_strip(INTERFACE* buf, const RECT_GRID* gr, int dir, int side) {
  double p[MAXD], n[MAXD];
  mirror_of_side(gr, dir, side, p, n);
  reflect_interface(buf, p, n);
}

// The surfaces of intfc as they are now; joins add and delete surfaces while the list is walked.
std::vector<SURFACE*> surfaces_of(INTERFACE* intfc) {
  std::vector<SURFACE*> v;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) v.push_back(*s);
  return v;
}

int neighbour_id(const int* me, const int* gmax, int dim, int dir, int step, int* him) {
  him[dir] = (me[dir] + gmax[dir] + step) % gmax[dir];
  return domain_id(him, gmax, dim);
}

}  // namespace

INTERFACE* cut_buf_interface1(INTERFACE* intfc, int dir, int side, int* me, int* him) {
  if (debugging("fscatter"))
    printf("cut_buf_interface1() at ENTRY\n  dir = %s  nb = %s  me = ( %d, %d, %d )  him = ( %d, %d, %d )\n",
           strdir[dir], strnb[side], me[0], me[1], me[2], him[0], him[1], him[2]);
  CommunicationScope scope;
  set_copy_intfc_states(YES);
  INTERFACE* buf = copy_with_states(intfc);
  RECT_GRID* gr = computational_grid(intfc);
  RECT_GRID dual;
  set_dual_grid(&dual, gr);
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
  if (side == 0) {
    L[dir] = gr->L[dir];
    U[dir] = 2.0 * gr->L[dir] - dual.VL[dir] + 0.5 * gr->h[dir];
  } else {
    L[dir] = 2.0 * gr->U[dir] - dual.VU[dir] - 0.5 * gr->h[dir];
    U[dir] = gr->U[dir];
  }
  open_null_sides1(buf, L, U, dir, 1 - side);
  cut_out_curves_in_buffer(buf);
  reset_intfc_num_points(buf);
  if (me[dir] != him[dir]) {
    INTERFACE* compact = copy_with_states(buf);
    (void)delete_interface(buf);
    buf = compact;
  }
  if (debugging("fscatter")) {
    printf("buf_intfc at EXIT\n");
    print_interface(buf);
  }
  return buf;
}

// Adds shift to coordinate dir of every tri vertex once (points of no tri stay).
void shift_tri_points(INTERFACE* intfc, int dir, double shift) {
  (void)next_point(intfc, NULL, NULL, NULL);
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        POINT* p = Point_of_tri(t)[k];
        if (p->sorted) continue;
        Coords(p)[dir] += shift;
        p->sorted = YES;
      }
}

void shift_interface(INTERFACE* intfc, int dir, double shift) {
  if (debugging("fscatter")) {
    printf("Shifting interface %llu by %g in direction %d\n", interface_number(intfc), shift, dir);
    print_interface(intfc);
  }
  shift_tri_points(intfc, dir, shift);
  if (debugging("fscatter")) {
    printf("Interface %llu after shift by %g in direction %d\n", interface_number(intfc), shift, dir);
    print_interface(intfc);
  }
}

void clip_intfc_at_grid_bdry1(INTERFACE* intfc) {
  INTERFACE* saved = current_interface();
  strip_subdomain_bdry_curves(intfc);
  set_current_interface(intfc);
  RECT_GRID* gr = computational_grid(intfc);
  const int dim = intfc->dim;
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
  for (int i = 0; i < dim; ++i) {
    L[i] = gr->L[i];
    U[i] = gr->U[i];
    if (gr->lbuf[i] == 0) L[i] -= 0.5 * gr->h[i];
    if (gr->ubuf[i] == 0) U[i] += 0.5 * gr->h[i];
    if (intfc->rect_bdry_type[i][0] == OPEN_BOUNDARY) L[i] = gr->VL[i];
    if (intfc->rect_bdry_type[i][1] == OPEN_BOUNDARY) U[i] = gr->VU[i];
  }
  for (int i = 0; i < dim; ++i) {
    open_null_sides1(intfc, L, U, i, 0);
    open_null_sides1(intfc, L, U, i, 1);
  }
  cut_out_curves_in_buffer(intfc);
  reset_intfc_num_points(intfc);
  set_current_interface(saved);
}

namespace {

// A join of adj_intfc into intfc, the local interface, made current with the point table sized and
// cleared for adj_intfc; the current interface is put back afterwards.
struct BufferJoin {
  BufferJoin(INTERFACE* local, INTERFACE* adj, std::vector<POINTER>& slots, int& len)
      : size(prepare_p_table(slots, len, adj->num_points)),
        table(slots.data()),
        gr(computational_grid(local)) {
    set_current_interface(local);
  }
  CommunicationScope scope;
  const int size;
  POINTER* const table;
  RECT_GRID* const gr;
};

}  // namespace

int append_adj_intfc_to_buffer1(INTERFACE* intfc, INTERFACE* adj_intfc, int dir, int side) {
  BufferJoin join(intfc, adj_intfc, p_table1, len_p_table1);
  POINTER* table = join.table;
  const int size = join.size;
  for (SURFACE** as = adj_intfc->surfaces; as != NULL && *as != NULL; ++as) {
    if (debugging("step_out") && wave_type(Hyper_surf(*as)) == 20) {
      add_to_debug("out_matching");
      printf("#out_mathcing\n");
    }
    const std::vector<SURFACE*> partners = buffer_partners(*as, intfc);
    for (SURFACE* s : partners) {
      if (!append_buffer_surface1(s, *as, join.gr, dir, side, table, size)) {
        screen("WARNING in append_adj_intfc_to_buffer1(), append surface failed\n");
        return NO;
      }
    }
    if (partners.empty()) {
      SURFACE* copy = copy_buffer_surface(*as, table, size);
      Hyper_surf(copy)->hs_serial = Hyper_surf(*as)->hs_serial;
    }
  }
  merge_curves(intfc, adj_intfc);
  return YES;
}

int append_adj_intfc_to_buffer1_old(INTERFACE* intfc, INTERFACE* adj_intfc, int dir, int side) {
  BufferJoin join(intfc, adj_intfc, p_table_old, len_p_table_old);
  for (SURFACE* s : surfaces_of(intfc))
    for (SURFACE** as = adj_intfc->surfaces; as != NULL && *as != NULL; ++as) {
      if (Hyper_surf(s)->hs_serial != Hyper_surf(*as)->hs_serial) continue;
      if (append_buffer_surface1(s, *as, join.gr, dir, side, join.table, join.size)) continue;
      screen("WARNING in append_adj_intfc_to_buffer1(), append surface failed\n");
      if (debugging("append_surf")) {
        printf("Surface\n");
        print_surface(s);
        printf("Adjacent surface\n");
        print_surface(*as);
        printf("intfc\n");
        print_interface(intfc);
        printf("adj_intfc\n");
        print_interface(adj_intfc);
      }
      return NO;
    }
  return YES;
}

int buffer_extension3d1(INTERFACE* intfc, INTERFACE* adj_intfc, int dir, int side) {
  set_current_interface(intfc);
  int status = debugging("scatter_old") ? append_adj_intfc_to_buffer1_old(intfc, adj_intfc, dir, side)
                                        : append_adj_intfc_to_buffer1(intfc, adj_intfc, dir, side);
  if (!status) {
    screen("WARNING in buffer_extension3d1(), append_adj_intfc_to_buffer1() failed\n");
    screen("WARNING in f_intfc_communication3d1 buffer_extension3d1 failed for i = %d, j = %d \n", dir, side);
  }
  return status;
}

// ----- a mirror-symmetric band at a reflecting side ----------------------------------------------
// The join folds every band tri into a twin at the same place. A strip mirrored at a reflecting side
// brings such twins only when the band is its own mirror image, which tris crossing the plane never
// are. So before the strip is cut, the surfaces are cut at the side's plane and every tri left with
// a vertex on it gets its mirror image beyond, sharing its points on the plane; the strip mirrored
// next then repeats that band exactly, and the buffer beyond is the mirror of the strip. The cut is
// made again at every exchange, so it must leave nothing that the next cut would make worse: ends of
// crossing sides near the plane move onto it, short sides of the cut fold into one point, and a point
// that only touches the plane moves inside. So does a point off the plane but within the join's
// tolerance of it, whatever its sides do: its tris belong to the join's band and would find no twin.

namespace {

// Ends of sides crossing a reflecting plane that lie this near it (in spacings) move onto it, so that
// the cut leaves no sliver and no point next to another.
const double REFLECT_SNAP_FRACTION = 1e-2;

// The plane x[dir] = at of a reflecting side and its mirror; depth is positive inside the domain.
struct ReflectingPlane {
  int dir;
  double at;
  double inward;  // +1 at a lower side, -1 at an upper side
  double snap;
  double touch;  // the join's tolerance: a tri reaching this near the plane is in its band
  double p[MAXD];
  double n[MAXD];
  double depth(POINT* q) const { return inward * (Coords(q)[dir] - at); }
  bool holds(POINT* q) const { return Coords(q)[dir] == at; }
};

ReflectingPlane reflecting_plane(const RECT_GRID* gr, int dir, int side) {
  ReflectingPlane pl;
  pl.dir = dir;
  pl.at = (side == 0) ? gr->L[dir] : gr->U[dir];
  pl.inward = (side == 0) ? 1.0 : -1.0;
  pl.snap = REFLECT_SNAP_FRACTION * gr->h[dir];
  pl.touch = tol1[dir];
  mirror_of_side(gr, dir, side, pl.p, pl.n);
  return pl;
}

double min_depth(TRI* t, const ReflectingPlane& pl) {
  return std::min({pl.depth(Point_of_tri(t)[0]), pl.depth(Point_of_tri(t)[1]), pl.depth(Point_of_tri(t)[2])});
}

double max_depth(TRI* t, const ReflectingPlane& pl) {
  return std::max({pl.depth(Point_of_tri(t)[0]), pl.depth(Point_of_tri(t)[1]), pl.depth(Point_of_tri(t)[2])});
}

// Whether a tri reaching the plane's snapping distance has a curve side: curves are not mirrored.
bool curve_at_plane(INTERFACE* intfc, const ReflectingPlane& pl) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      if (Boundary_tri(t) != 0 && min_depth(t, pl) <= pl.snap) return true;
  return false;
}

bool side_crosses_plane(TRI* t, int k, const ReflectingPlane& pl) {
  const double a = pl.depth(Point_of_tri(t)[k]), b = pl.depth(Point_of_tri(t)[(k + 1) % 3]);
  return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// Moves onto the plane every end of a side crossing it that lies within snapping distance of it, and
// every point off it within the join's tolerance on either side. The points are found first and moved
// together, so the outcome does not hang on the order of the tris (mirror images in another
// direction's buffer fare alike). Answers whether a point moved.
bool snap_points_to_plane(SURFACE* s, const ReflectingPlane& pl) {
  std::vector<POINT*> near;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      POINT* v = Point_of_tri(t)[k];
      if (!pl.holds(v) && std::fabs(pl.depth(v)) <= pl.touch) near.push_back(v);
      if (!side_crosses_plane(t, k, pl)) continue;
      for (POINT* p : {Point_of_tri(t)[k], Point_of_tri(t)[(k + 1) % 3]})
        if (std::fabs(pl.depth(p)) <= pl.snap) near.push_back(p);
    }
  for (POINT* p : near) Coords(p)[pl.dir] = pl.at;
  return !near.empty();
}

// Splits every side with one end inside and the other beyond at a new point exactly on the plane.
// New tris go to the tail of the list and are walked in turn; a tri is walked again after each of
// its splits, since its other sides may cross too.
void split_sides_across_plane(SURFACE* s, const ReflectingPlane& pl) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3;) {
      if (!side_crosses_plane(t, k, pl)) {
        ++k;
        continue;
      }
      POINT* a = Point_of_tri(t)[k];
      POINT* b = Point_of_tri(t)[(k + 1) % 3];
      const double da = Coords(a)[pl.dir] - pl.at, db = Coords(b)[pl.dir] - pl.at;
      const double w = da / (da - db);
      double x[MAXD];
      for (int i = 0; i < MAXD; ++i) x[i] = Coords(a)[i] + w * (Coords(b)[i] - Coords(a)[i]);
      x[pl.dir] = pl.at;
      POINT* p = Point(x);
      if (!is_null_side(t, k)) interpolate_placed_point_states(p, a, b, s->interface);
      split_tri_side(p, k, t, s, "mirror_band_at_reflecting_side");
      k = 0;
    }
}

// Removes the tris with no vertex inside: those beyond the plane and those lying in it, which belong
// to neither side and have no mirror image of their own orientation.
void remove_tris_beyond_plane(SURFACE* s, const ReflectingPlane& pl) {
  TRI* next;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = next) {
    next = t->next;
    if (max_depth(t, pl) <= 0) remove_out_domain_tri(t, s);
  }
}

// The tris of s holding p.
std::vector<TRI*> tris_holding(SURFACE* s, POINT* p) {
  std::vector<TRI*> v;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    if (vertex_index(t, p) >= 0) v.push_back(t);
  return v;
}

// Folds the open side k of t into one point at its midpoint: t goes and its two other neighbours
// become neighbours. False (nothing changed) when two tris would fold onto each other.
bool collapse_open_side(TRI* t, int k, SURFACE* s) {
  POINT* q1 = Point_of_tri(t)[k];
  POINT* q2 = Point_of_tri(t)[(k + 1) % 3];
  TRI* u1 = Tri_on_side(t, (k + 1) % 3);
  TRI* u2 = Tri_on_side(t, (k + 2) % 3);
  if (u1 != NULL && u1 == u2) return false;
  std::vector<TRI*> around = tris_holding(s, q2);
  for (TRI* a : around)
    if (a != t && vertex_index(a, q1) >= 0) return false;
  replace_tri_neighbor(u1, t, u2, NO);
  replace_tri_neighbor(u2, t, u1, NO);
  for (int j = 0; j < 3; ++j) t->neighbor[j] = NULL;
  remove_tri_from_surface(t, s, YES);
  for (int i = 0; i < MAXD; ++i) Coords(q1)[i] = 0.5 * (Coords(q1)[i] + Coords(q2)[i]);
  for (TRI* a : around) {
    if (a == t) continue;
    Point_of_tri(a)[vertex_index(a, q2)] = q1;
    Hyper_surf_element(q1) = Hyper_surf_element_of_tri(a);
  }
  for (TRI* a : tris_holding(s, q1)) set_normal_of_tri(a);
  return true;
}

// Folds every open side on the plane shorter than the snapping distance into a point: the next cut
// near two such points would place new points closer still. Answers whether a side folded.
bool merge_short_sides_on_plane(SURFACE* s, const ReflectingPlane& pl) {
  bool merged = false;
  for (bool again = true; again; merged = merged || again) {
    again = false;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s) && !again; t = t->next)
      for (int k = 0; k < 3 && !again; ++k) {
        POINT* a = Point_of_tri(t)[k];
        POINT* b = Point_of_tri(t)[(k + 1) % 3];
        if (is_null_side(t, k) && pl.holds(a) && pl.holds(b) &&
            distance_between_positions(Coords(a), Coords(b), 3) < pl.snap)
          again = collapse_open_side(t, k, s);
      }
  }
  return merged;
}

// A point on the plane none of whose sides is open only touches the plane (the surface reached it
// from inside, or a point just beyond moved onto it): it would meet its mirror image at that point
// alone. It moves inside by the snapping distance instead. Answers whether a point moved.
bool lift_touching_points(SURFACE* s, const ReflectingPlane& pl) {
  std::unordered_map<POINT*, bool> open_at;  // points on the plane: whether an open side ends there
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(t)[k];
      if (!pl.holds(p)) continue;
      bool& open = open_at[p];
      open = open || is_null_side(t, k) || is_null_side(t, (k + 2) % 3);
    }
  bool lifted = false;
  for (const auto& entry : open_at)
    if (!entry.second) {
      Coords(entry.first)[pl.dir] = pl.at + pl.inward * pl.snap;
      lifted = true;
    }
  return lifted;
}

// Gives every tri with one or two vertices on the plane its mirror image (vertices in reversed order,
// as a mirrored strip has them), sharing the points on the plane: mirrors of neighbours are
// neighbours, and a side on the plane joins a tri to its mirror. Sides toward tris that are not
// mirrored stay open for the strip's mirror to fill.
void add_mirror_band(SURFACE* s, const ReflectingPlane& pl) {
  std::vector<TRI*> band;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    int on = 0;
    for (int k = 0; k < 3; ++k) on += pl.holds(Point_of_tri(t)[k]) ? 1 : 0;
    if (on == 1 || on == 2) band.push_back(t);
  }
  std::unordered_map<POINT*, POINT*> images;
  auto image = [&](POINT* v) {
    if (pl.holds(v)) return v;
    POINT*& m = images[v];
    if (m == NULL) {
      m = copy_point(v);
      reflect_point(m, const_cast<double*>(pl.p), const_cast<double*>(pl.n), s->interface);
    }
    return m;
  };
  std::unordered_map<TRI*, TRI*> mirrors;
  for (TRI* t : band) {
    POINT** v = Point_of_tri(t);
    TRI* m = make_tri(image(v[1]), image(v[0]), image(v[2]), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(m, s);
    mirrors[t] = m;
  }
  for (TRI* t : band) {
    TRI* m = mirrors[t];
    for (int j = 0; j < 3; ++j) {
      const int mj = (3 - j) % 3;  // side j of t is side mj of its mirror
      if (TRI* u = Tri_on_side(t, j)) {
        auto it = mirrors.find(u);
        if (it != mirrors.end()) m->neighbor[mj] = (POINTER)it->second;
      } else if (pl.holds(Point_of_tri(t)[j]) && pl.holds(Point_of_tri(t)[(j + 1) % 3])) {
        t->neighbor[j] = (POINTER)m;
        m->neighbor[mj] = (POINTER)t;
      }
    }
  }
}

}  // namespace

int mirror_band_at_reflecting_side(INTERFACE* intfc, const RECT_GRID* gr, int dir, int side) {
  debug_print("fscatter", "Entered %s()\n", "mirror_band_at_reflecting_side");
  const ReflectingPlane pl = reflecting_plane(gr, dir, side);
  if (curve_at_plane(intfc, pl)) {
    screen("WARNING in mirror_band_at_reflecting_side(), a curve meets the reflecting plane x[%d] = %g\n",
           dir, pl.at);
    return NO;
  }
  INTERFACE* saved = current_interface();
  set_current_interface(intfc);
  bool moved = false;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    moved = snap_points_to_plane(*s, pl) || moved;
    split_sides_across_plane(*s, pl);
    remove_tris_beyond_plane(*s, pl);
    moved = merge_short_sides_on_plane(*s, pl) || moved;
    moved = lift_touching_points(*s, pl) || moved;
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL;) {
    if ((*s)->num_tri == 0 && delete_surface(*s)) continue;
    ++s;
  }
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) add_mirror_band(*s, pl);
  if (moved) set_intfc_modified(intfc);
  set_current_interface(saved);
  debug_print("fscatter", "Left %s()\n", "mirror_band_at_reflecting_side");
  return YES;
}

void sep_common_pt_for_open_bdry(INTERFACE* intfc) {
  std::vector<TRI*> tris;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        int dir = 0;
        double nor[4];
        if (!point_outside_open_bdry(&dir, nor, Coords(Point_of_tri(t)[k]), intfc)) continue;
        if (tris.size() + 1 >= (size_t)MAX_CURVE_TRIS) {
          screen("ERROR sep_common_pt_for_open_bdry ");
          screen("too many tris.\n");
          clean_up(ERROR);
        }
        tris.push_back(t);
      }
  const double saved = get_comm_pt_fac();
  (void)set_comm_pt_fac(0.999);
  if (!tris.empty()) (void)sep_common_point_from_loop(tris.data(), (int)tris.size(), NULL, NULL, intfc);
  (void)set_comm_pt_fac(saved);
}

int f_intfc_communication3d(Front* front) {
  INTERFACE* intfc = front->interf;
  if (intfc->reconstructed_on_grid) return f_intfc_communication3d2(front);
  debug_print("fscatter", "Entered %s()\n", "f_intfc_communication3d1");
  if (debugging("trace")) printf("Entering f_intfc_communication3d1()\n");
  RECT_GRID* fgr = front->rect_grid;
  set_floating_point_tolerance1(fgr->h);
  const int dim = intfc->dim;
  int status = YES;
  {
    CommunicationScope scope;
    set_copy_intfc_states(YES);
    PP_GRID* pp_grid = front->pp_grid;
    const int* gmax = pp_grid->gmax;
    const int myid = pp_mynode();
    int me[MAXD] = {0, 0, 0}, him[MAXD] = {0, 0, 0};
    find_Cartesian_coordinates(myid, pp_grid, me);
    if (debugging("fscatter")) {
      printf("myid = %d, ", myid);
      print_int_vector("me = ", me, dim, "\n");
      print_PP_GRID_structure(pp_grid);
      printf("Input interface:\n");
      print_interface(intfc);
    }
    clip_intfc_at_grid_bdry1(intfc);
    for (int dir = 0; dir < dim && status == YES; ++dir) {
      INTERFACE* adj_intfc[2] = {NULL, NULL};
      const int lower = intfc->rect_bdry_type[dir][0], upper = intfc->rect_bdry_type[dir][1];
      // A reflecting side's band is made its own mirror image before any strip is cut.
      for (int side = 0; side < 2 && status == YES; ++side)
        if (intfc->rect_bdry_type[dir][side] == REFLECTION_BOUNDARY)
          status = mirror_band_at_reflecting_side(intfc, fgr, dir, side);
      if ((status = pp_min_status(status)) != YES) break;
      pp_gsync();
      for (int i = 0; i < MAXD; ++i) him[i] = me[i];
      if (lower == REFLECTION_BOUNDARY) {
        INTERFACE* buf = cut_buf_interface1(intfc, dir, 0, me, him);
        reflect_strip(buf, fgr, dir, 0);
        adj_intfc[0] = buf;
      } else if (lower == SUBDOMAIN_BOUNDARY) {
        int dst_id = neighbour_id(me, gmax, dim, dir, -1, him);
        INTERFACE* buf = cut_buf_interface1(intfc, dir, 0, me, him);
        if (me[dir] == 0) shift_interface(buf, dir, fgr->GU[dir] - fgr->GL[dir]);
        if (dst_id == myid) {
          adj_intfc[1] = buf;
        } else {
          send_interface(buf, dst_id);
          (void)delete_interface(buf);
        }
      }
      if (upper == SUBDOMAIN_BOUNDARY) {
        int src_id = neighbour_id(me, gmax, dim, dir, 1, him);
        if (src_id != myid) adj_intfc[1] = receive_interface(src_id);
      }
      pp_gsync();
      for (int i = 0; i < MAXD; ++i) him[i] = me[i];
      if (upper == SUBDOMAIN_BOUNDARY) {
        int dst_id = neighbour_id(me, gmax, dim, dir, 1, him);
        INTERFACE* buf = cut_buf_interface1(intfc, dir, 1, me, him);
        if (me[dir] == gmax[dir] - 1) shift_interface(buf, dir, fgr->GL[dir] - fgr->GU[dir]);
        if (dst_id == myid) {
          adj_intfc[0] = buf;
        } else {
          send_interface(buf, dst_id);
          (void)delete_interface(buf);
        }
      } else if (upper == REFLECTION_BOUNDARY) {
        INTERFACE* buf = cut_buf_interface1(intfc, dir, 1, me, him);
        reflect_strip(buf, fgr, dir, 1);
        adj_intfc[1] = buf;
      }
      if (lower == SUBDOMAIN_BOUNDARY) {
        int src_id = neighbour_id(me, gmax, dim, dir, -1, him);
        if (src_id != myid) adj_intfc[0] = receive_interface(src_id);
      }
      for (int k = 0; k < 2 && status == YES; ++k) {
        if (adj_intfc[k] != NULL) {
          status = buffer_extension3d1(intfc, adj_intfc[k], dir, k);
          (void)delete_interface(adj_intfc[k]);
          adj_intfc[k] = NULL;
          set_current_interface(intfc);
        }
        status = pp_min_status(status);
      }
      // A failed join leaves the other strip of this direction unjoined: it goes too.
      for (INTERFACE*& left : adj_intfc)
        if (left != NULL) (void)delete_interface(left);
      if (status == YES) reset_intfc_num_points(intfc);
    }
    if (status == YES) {
      if (debugging("sep_for_open")) sep_common_pt_for_open_bdry(intfc);
      install_subdomain_bdry_curves(intfc);
      reset_intfc_num_points(intfc);
      if (debugging("fscatter")) {
        printf("Final intfc:\n");
        print_interface(intfc);
      }
    }
  }
  debug_print("fscatter", "Left %s()\n", "f_intfc_communication3d1");
  if (debugging("trace")) printf("Leaving f_intfc_communication3d1()\n");
  return status;
}

void reset_buffer_join3d_for_tests() {
  std::vector<TRI*>().swap(tris_s);
  std::vector<TRI*>().swap(tris_a);
  std::vector<char>().swap(ms);
  std::vector<char>().swap(ma);
  std::vector<BandPoint>().swap(ps_list);
  std::vector<BandPoint>().swap(pa_list);
  std::vector<POINTER>().swap(p_table1);
  std::vector<POINTER>().swap(p_table_old);
  len_p_table1 = len_p_table_old = 0;
}
