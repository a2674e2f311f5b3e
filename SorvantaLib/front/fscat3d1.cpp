// Subdomain boundary curves on three-dimensional surfaces: every maximal chain of null tri sides (a
// side without a neighbour) gets a curve of type SUBDOMAIN_HSBDRY whose bonds are those sides, each
// linked to the tri that owns it, so that every tri side has a neighbour again. New links take their
// states from a neighbouring curve on the same surface at a node, otherwise from the points.
// Stripping undoes this: the links' states go back to the points and the tri sides are left empty.
#include <algorithm>
#include <cstring>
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
      if (is_null_side(t, k)) {
        split_tri_at_null_side(p, k, t, s);
      } else if (!insert_point_in_tri_side(p, k, t, s)) {
        screen("ERROR in cut_surface(), insert_point_in_tri_side() failed\n");
        clean_up(ERROR);
      }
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

// Rule 3 of the cut: a tri with exactly one vertex on a curve goes only when the first or the last
// tri of the fan around that vertex lies beyond as well. Without a fan the tri stays.
bool single_curve_vertex_allows_removal(TRI* t, const double* L, const double* U, int dir, int side) {
  POINT* bv = NULL;
  int nb = 0;
  for (int k = 0; k < 3; ++k)
    if (Boundary_point(Point_of_tri(t)[k])) {
      bv = Point_of_tri(t)[k];
      ++nb;
    }
  if (nb != 1) return true;
  TRI** fan = NULL;
  int n = set_tri_list_around_point(bv, t, &fan, t->surf->interface);
  if (n <= 0 || fan == NULL) return false;
  return tri_bond_out_domain(fan[0], L, U, dir, side) || tri_bond_out_domain(fan[n - 1], L, U, dir, side);
}

}  // namespace

void set_floating_point_tolerance1(const double* h) {
  for (int i = 0; i < MAXD; ++i) tol1[i] = std::max(4e-5 * h[i], 2.220446049250313e-15);
}

void reset_scatter3d_for_tests() {
  for (double& t : tol1) t = 0;
  for (auto& counts : open_null_sides1_count) counts[0] = counts[1] = 0;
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
