// Subdomain boundary curves on three-dimensional surfaces: every maximal chain of null tri sides (a
// side without a neighbour) gets a curve of type SUBDOMAIN_HSBDRY whose bonds are those sides, each
// linked to the tri that owns it, so that every tri side has a neighbour again. New links take their
// states from a neighbouring curve on the same surface at a node, otherwise from the points.
// Stripping undoes this: the links' states go back to the points and the tri sides are left empty.
#include <algorithm>
#include <cstring>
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

// Walks forward from null side a of t along its chain; answers the null side where the walk stops
// (the chain closes, reaches a curve, or cannot go on).
void find_ending_null_side(SURFACE* s, TRI* t, int a, TRI** te, int* ae) {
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
    if (closed || !turn_to_null_side(s, c, true, &t, &a)) break;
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

[[noreturn]] void refused_node_deletion(const char* message, NODE* n) {
  screen("%s\n", message);
  print_node(n);
  clean_up(ERROR);
}

// Lays one curve along the chain of null sides through side a of t and links its bonds.
void install_curve_on_chain(INTERFACE* intfc, SURFACE* s, TRI* t, int a) {
  TRI* te;
  int ae;
  find_ending_null_side(s, t, a, &te, &ae);
  NODE* ns = make_node(Point_of_tri(te)[ae]);
  NODE* ne = make_node(Point_of_tri(te)[(ae + 1) % 3]);
  CURVE* curve = make_curve(COMP_NONE, COMP_NONE, ns, ne);
  if (carries_states(intfc)) curve_type(curve) = SUBDOMAIN_HSBDRY;
  install_curve_in_surface_bdry(s, curve, POSITIVE_ORIENTATION);

  std::vector<TRI*> tris(1, te);
  TRI* cur = te;
  int side;
  while (turn_to_null_side(s, ns->posn, false, &cur, &side)) {
    POINT* p = ns->posn;
    POINT* q = Point_of_tri(cur)[side];
    if (!insert_point_in_bond(p, curve->first, curve)) {
      screen("ERROR in install_subdomain_bdry_curves(), insert_point_in_bond() failed\n");
      clean_up(ERROR);
    }
    curve->first->start = q;
    ns->posn = q;
    set_bond_length(curve->first, intfc->dim);
    if ((int)tris.size() + 1 >= MAX_CURVE_TRIS) {
      screen("ERROR install_subdomain_bdry_curves too many subdomain tris.\n");
      clean_up(ERROR);
    }
    tris.push_back(cur);
    if (ns->posn == ne->posn) {
      change_node_of_curve(curve, POSITIVE_ORIENTATION, ne);
      if (!delete_node(ns))
        refused_node_deletion("ERROR install_subdomain_bdry_curves can not delete ns node for a loop.", ns);
      break;
    }
  }

  size_t i = tris.size();
  for (BOND* b = curve->first; b != NULL && i > 0; b = b->next) {
    BOND_TRI* bt = link_tri_to_bond(NULL, tris[--i], s, b, curve);
    copy_tri_state_to_btri(bt, b, NEGATIVE_ORIENTATION, intfc);
    copy_tri_state_to_btri(bt, b, POSITIVE_ORIENTATION, intfc);
  }
}

// Merges every later node at the same point into the earlier one.
void join_nodes_at_equal_points(INTERFACE* intfc) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (NODE** n = intfc->nodes; n != NULL && *n != NULL && !merged; ++n)
      for (NODE** m = n + 1; *m != NULL && !merged; ++m) {
        if ((*m)->posn != (*n)->posn) continue;
        NODE* gone = *m;
        while (gone->in_curves != NULL && *gone->in_curves != NULL)
          change_node_of_curve(*gone->in_curves, NEGATIVE_ORIENTATION, *n);
        while (gone->out_curves != NULL && *gone->out_curves != NULL)
          change_node_of_curve(*gone->out_curves, POSITIVE_ORIENTATION, *n);
        if (!delete_node(gone))
          refused_node_deletion("ERROR install_subdomain_bdry_curves can not delete node.", gone);
        merged = true;
      }
  }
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
  debug_print("fscatter", "Entered %s()\n", "install_subdomain_bdry_curves");
  bool front = carries_states(intfc);
  int saved = front ? interpolate_intfc_states(intfc) : NO;
  if (front) interpolate_intfc_states(intfc) = NO;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    int side;
    while (TRI* t = first_tri_with_null_side(*s, &side)) install_curve_on_chain(intfc, *s, t, side);
  }
  join_nodes_at_equal_points(intfc);
  if (debugging("consistency") && !consistent_interface(intfc)) {
    screen("ERROR in install_subdomain_bdry_curves(), intfc is inconsistent\n");
    clean_up(ERROR);
  }
  if (front) interpolate_intfc_states(intfc) = saved;
  debug_print("fscatter", "Left %s()\n", "install_subdomain_bdry_curves");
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
