// Front-level versions of the interface layer's topology changes: each runs the interface-layer
// operation and then moves, exchanges or copies the states hung on curves and points so that every
// state still describes the component on its side. Also the node predicates of the front layer, the
// deletion of points next to a node, the walk around a loop of curves and the split of two crossing
// curves at their cross point.
#include <unordered_set>

#include "front.h"

static void swap_states(Locstate* a, Locstate* b) {
  Locstate s = *a;
  *a = *b;
  *b = s;
}

void swap_point_sides(POINT* p) {
  swap_states(&left_state(p), &right_state(p));
}

// The states at a curve's ends, and in three dimensions those of every link at its bonds' ends,
// follow the points when the curve runs the other way.
void f_reverse_curve(CURVE* c) {
  i_reverse_curve(c);
  if (c->interface->dim == 2) {
    swap_states(&left_start_state(c), &left_end_state(c));
    swap_states(&right_start_state(c), &right_end_state(c));
  } else if (c->interface->dim == 3) {
    for (BOND* b = c->first; b != NULL; b = b->next)
      for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) {
        swap_states(&left_start_btri_state(*bt), &left_end_btri_state(*bt));
        swap_states(&right_start_btri_state(*bt), &right_end_btri_state(*bt));
      }
  }
}

void f_invert_curve(CURVE* c) {
  i_invert_curve(c);
  INTERFACE* intfc = c->interface;
  if (intfc->dim != 2) return;
  if (interpolate_intfc_states(intfc) && size_of_state(intfc) > 0) {
    swap_states(&left_start_state(c), &right_start_state(c));
    for (BOND* b = c->first; b != NULL && b != c->last; b = b->next) swap_point_sides(b->end);
    swap_states(&left_end_state(c), &right_end_state(c));
  }
  if (!rst_cor_after_invert_curve(c)) {
    screen("Failure in invert_curve()\n");
    screen("Unable to reset curve correspondence list\n");
    clean_up(ERROR);
  }
}

// The sides of an inverted surface change places, and so do the states on them: the left and right
// states of its points off curves and those of its links (the curves' inversion has already moved
// the links' states to the ends their points now are at). Each point's states are exchanged once.
void f_invert_surface(SURFACE* s) {
  i_invert_surface(s);
  std::unordered_set<POINT*> done;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      if (is_side_bdry(t, k) && Bond_tri_on_side(t, k) != NULL) {
        BOND_TRI* bt = Bond_tri_on_side(t, k);
        swap_states(&left_start_btri_state(bt), &right_start_btri_state(bt));
        swap_states(&left_end_btri_state(bt), &right_end_btri_state(bt));
      }
      POINT* p = Point_of_tri(t)[k];
      if (!Boundary_point(p) && done.insert(p).second) swap_point_sides(p);
    }
}

int f_move_closed_loop_node(CURVE* c, BOND* b) {
  if (c->start != c->end) return NO;
  if (b == NULL || b == c->first || is_bdry(c->start)) return YES;
  POINT* old_posn = c->start->posn;
  if (!i_move_closed_loop_node(c, b)) return NO;
  size_t sizest = size_of_state(c->interface);
  if (sizest == 0) return YES;
  sv_assign(left_state(old_posn), left_start_state(c), sizest);
  sv_assign(right_state(old_posn), right_start_state(c), sizest);
  POINT* p = c->start->posn;
  sv_assign(left_start_state(c), left_state(p), sizest);
  sv_assign(left_end_state(c), left_state(p), sizest);
  sv_assign(right_start_state(c), right_state(p), sizest);
  sv_assign(right_end_state(c), right_state(p), sizest);
  return YES;
}

CURVE* f_attach_curve_to_node(CURVE* c1, POINT* p, BOND* b, NODE* n) {
  CURVE* c2 = i_attach_curve_to_node(c1, p, b, n);
  if (c2 == NULL) return NULL;
  size_t sizest = size_of_state(c1->interface);
  if (sizest > 0) {
    sv_assign(left_end_state(c2), left_end_state(c1), sizest);
    sv_assign(right_end_state(c2), right_end_state(c1), sizest);
    sv_assign(left_start_state(c2), left_state(p), sizest);
    sv_assign(right_start_state(c2), right_state(p), sizest);
    sv_assign(left_end_state(c1), left_state(p), sizest);
    sv_assign(right_end_state(c1), right_state(p), sizest);
    bstate_index(c2->hs) = bstate_index(c1->hs);
  }
  if (!rst_cor_after_attach_curve_to_node(c1, c2)) {
    screen("ERROR in attach_curve_to_node(), Unable to reset curve correspondence list\n");
    clean_up(ERROR);
  }
  wave_type(c2->hs) = wave_type(c1->hs);
  return c2;
}

void f_reflect_curve2d(CURVE* c, double* plane_point, double* nor) {
  if (c == NULL || c->interface == NULL) return;
  BOUNDARY_STATE* bs = boundary_state_of_hs(c->hs);
  if (bs != NULL && boundary_state(bs) != NULL) {
    double mid[MAXD];
    for (int i = 0; i < 2; ++i) mid[i] = 0.5 * (Coords(c->start->posn)[i] + Coords(c->end->posn)[i]);
    reflect_state(boundary_state(bs), c->interface, mid, plane_point, nor);
  }
  i_reflect_curve(c, plane_point, nor);
}

void f_reflect_node2d(NODE* node, double* plane_point, double* nor) {
  INTERFACE* intfc = node->interface;
  double* pt = Coords(node->posn);
  for (CURVE** c = node->in_curves; c && *c; ++c) {
    reflect_state(left_end_state(*c), intfc, pt, plane_point, nor);
    reflect_state(right_end_state(*c), intfc, pt, plane_point, nor);
  }
  for (CURVE** c = node->out_curves; c && *c; ++c) {
    reflect_state(left_start_state(*c), intfc, pt, plane_point, nor);
    reflect_state(right_start_state(*c), intfc, pt, plane_point, nor);
  }
  i_reflect_node(node, plane_point, nor);
}

int f_reflect_surface(SURFACE* s, double* plane_point, double* nor) {
  return i_reflect_surface(s, plane_point, nor);
}

int f_is_subdomain_node(NODE* node) {
  return (node_type(node) == SUBDOMAIN_NODE) ? YES : NO;
}

// Every curve at the node is a boundary curve, and one of them bounds a subdomain.
static int boundary_curves_with_subdomain(CURVE** curves, int* subdomain) {
  for (CURVE** c = curves; c && *c; ++c) {
    if (!is_bdry(*c)) return NO;
    if (is_subdomain_boundary((*c)->hs)) *subdomain = YES;
  }
  return YES;
}

int f_is_virtual_fixed_node(NODE* node) {
  if (node_type(node) != FIXED_NODE || !is_bdry(node)) return NO;
  int subdomain = NO;
  if (!boundary_curves_with_subdomain(node->in_curves, &subdomain) ||
      !boundary_curves_with_subdomain(node->out_curves, &subdomain))
    return NO;
  return subdomain;
}

int is_stationary_node(NODE* node) {
  switch (node_type(node)) {
    case PASSIVE_NODE:
    case FIXED_NODE:
    case SOURCE_NODE:
    case SINK_NODE:
      return YES;
    default:
      return NO;
  }
}

int f_delete_point_adjacent_to_node(Front*, CURVE* c, int orient) {
  return i_delete_point_adjacent_to_node(c, orient);
}

void delete_interior_points_of_curve(Front* front, CURVE* c) {
  if (c == NULL || c->first == c->last) return;
  int (*del)(Front*, CURVE*, int) = front->Redist.delete_point_adjacent_to_node;
  if (del == NULL) return;
  while (c->first != c->last)
    if (!del(front, c, POSITIVE_ORIENTATION)) return;
}

static int curve_ends_of_interface(INTERFACE* intfc) {
  int ends = 0;
  for (CURVE** c = intfc->curves; c && *c; ++c) ends += 2;
  return ends;
}

static void inconsistent_loop() {
  screen("ERROR in find_loop(), ");
  screen("inconsistent configuration found\n");
  clean_up(ERROR);
}

O_CURVE_FAMILY* find_loop(CURVE* c, int orient, int ang) {
  debug_print("find_loop", "Entered find_loop()\n");
  O_CURVE_FAMILY* loop = NULL;
  init_cfamily(&loop, c, orient);
  NODE* start = (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
  // Each step takes one curve end; a walk longer than all of them never closes.
  int steps = curve_ends_of_interface(c->interface);
  while (((orient == POSITIVE_ORIENTATION) ? c->end : c->start) != start) {
    if (steps-- <= 0) inconsistent_loop();
    int next_orient = ORIENTATION_NOT_SET;
    CURVE* next = adjacent_curve(c, opposite_orient(orient), ang, &next_orient);
    if (next != NULL) {
      O_CURVE* oc = NULL;
      init_o_curve(&oc, next, next_orient);
      add_oc_curve_to_family(oc, &loop);
      c = next;
      orient = next_orient;
      continue;
    }
    // A dangling end: the walk turns back along the last curve.
    O_CURVE* back = NULL;
    init_o_curve(&back, loop->last->curve, opposite_orient(loop->last->orient));
    add_oc_curve_to_family(back, &loop);
    c = back->curve;
    orient = back->orient;
    if (((orient == POSITIVE_ORIENTATION) ? c->end : c->start) == start) {
      c = adjacent_curve(c, opposite_orient(orient), ang, &next_orient);
      if (c == NULL) inconsistent_loop();
      orient = next_orient;
    }
  }
  if (debugging("find_loop")) {
    printf("Loop found\n");
    print_o_curve_family(loop);
  }
  debug_print("find_loop", "Left find_loop()\n");
  return loop;
}

// ---------------------------------------------------------------------------------------------
// Splitting two crossing curves at their cross point into one node of four curve ends. A cross point
// close to a curve end is merged into that end's node; one close to an interior vertex moves the
// vertex onto it instead of adding a point.

int merge_cross_with_node(CURVE* c, int end, CROSS* cross, COMPONENT* l_comp, COMPONENT* r_comp,
                          CURVE** curves) {
  NODE* n = (end == 1) ? c->start : c->end;
  INTERFACE* intfc = c->interface;
  int dim = intfc->dim;
  if ((is_bdry(n) || node_type(n) == NEUMANN_NODE) && wave_type(cross->c1->hs) > FIRST_PHYSICS_WAVE_TYPE &&
      wave_type(cross->c2->hs) > FIRST_PHYSICS_WAVE_TYPE)
    return NO;
  NODE* found = node_of_point(cross->p, intfc);
  bool closed = c->start == c->end;
  curves[0] = (end == 1) ? (closed ? c : NULL) : c;
  curves[1] = (end == 1) ? c : (closed ? c : NULL);
  if (l_comp != NULL && r_comp != NULL) {
    int k = (end == 1) ? 1 : 0;
    negative_component(c->hs) = l_comp[k];
    positive_component(c->hs) = r_comp[k];
  }
  if (is_stationary_node(n)) {
    for (int i = 0; i < dim; ++i) Coords(cross->p)[i] = Coords(n->posn)[i];
  } else {
    for (int i = 0; i < dim; ++i) Coords(n->posn)[i] = Coords(cross->p)[i];
    rbl_after_move_node(n);
  }
  if (found != NULL && found != n) {
    merge_and_delete_nodes(found, n);
    n = found;
  } else if (found == NULL) {
    // The cross point replaces the node's point, also as the end of every curve there.
    n->posn = cross->p;
    rbl_after_move_node(n);
  }
  if (node_type(n) == CLOSED_NODE) node_type(n) = ERROR;
  return YES;
}

static double scaled_distance(POINT* p, POINT* q, INTERFACE* intfc) {
  return _scaled_separation(Coords(p), Coords(q), computational_grid(intfc)->h, intfc->dim);
}

static BOND*& cross_bond(CROSS* cross, int which) {
  return (which == 1) ? cross->b1 : cross->b2;
}

static bool only_curve_at_closed_node(CURVE* c) {
  NODE* n = c->start;
  return node_type(n) == CLOSED_NODE && n->in_curves && n->in_curves[0] == c && n->in_curves[1] == NULL &&
         n->out_curves && n->out_curves[0] == c && n->out_curves[1] == NULL;
}

// Splits c at the cross point p, which is now the end of b.
static int split_at_cross_point(CURVE* c, BOND* b, POINT* p, CURVE** curves, COMPONENT* l_comp,
                                COMPONENT* r_comp, RPROBLEM* rp, NODE** node) {
  INTERFACE* intfc = c->interface;
  COMPONENT l1 = l_comp ? l_comp[0] : negative_component(c->hs);
  COMPONENT r1 = r_comp ? r_comp[0] : positive_component(c->hs);
  COMPONENT l2 = l_comp ? l_comp[1] : negative_component(c->hs);
  COMPONENT r2 = r_comp ? r_comp[1] : positive_component(c->hs);
  int saved_node_interpolation = interpolate_states_at_split_curve_node();
  INTERFACE* saved_current = current_interface_if_any();
  set_copy_intfc_states(YES);
  set_interpolate_states_at_split_curve_node(NO);
  interpolate_intfc_states(intfc) = NO;
  set_current_interface(intfc);
  CURVE** pieces = split_curve(p, b, c, l1, r1, l2, r2);
  if (saved_current != NULL) set_current_interface(saved_current);
  interpolate_intfc_states(intfc) = YES;
  set_interpolate_states_at_split_curve_node(saved_node_interpolation);
  if (pieces == NULL) {
    screen("ERROR in split_bond_at_cross(), split_curve() failed\n");
    clean_up(ERROR);
  }
  curves[0] = pieces[0];
  curves[1] = pieces[1];
  if (rp != NULL) roclists_after_split(rp, c, curves, YES);
  *node = curves[0]->end;
  return YES;
}

static int split_bond_at_cross_with_states_on(CROSS* cross, int which, CURVE** curves, COMPONENT* l_comp,
                                              COMPONENT* r_comp, INTERFACE* intfc, double tol, RPROBLEM* rp,
                                              NODE** node) {
  BOND* b = cross_bond(cross, which);
  CURVE* c = (which == 1) ? cross->c1 : cross->c2;
  POINT* p = cross->p;
  int dim = intfc->dim;
  double s_start = scaled_distance(p, b->start, intfc), s_end = scaled_distance(p, b->end, intfc);
  bool near_start_node = b == c->first && s_start < tol;
  if (near_start_node && merge_cross_with_node(c, 1, cross, l_comp, r_comp, curves)) {
    *node = c->start;
    return NO;
  }
  bool insert = false;
  if (b == c->last && s_end < tol) {
    if (merge_cross_with_node(c, 2, cross, l_comp, r_comp, curves)) {
      *node = c->end;
      return NO;
    }
    insert = true;
  } else if (!near_start_node && s_start < tol) {
    for (int i = 0; i < dim; ++i) Coords(b->start)[i] = Coords(p)[i];
    set_bond_length(b, dim);
    set_bond_length(b->prev, dim);
    cross->p = p = b->start;
    cross_bond(cross, which) = b = b->prev;
  } else if (!near_start_node && s_end < tol) {
    for (int i = 0; i < dim; ++i) Coords(b->end)[i] = Coords(p)[i];
    set_bond_length(b, dim);
    if (b->next != NULL) set_bond_length(b->next, dim);
    cross->p = p = b->end;
  } else {
    insert = true;
  }
  if (insert) {
    if (!insert_point_in_bond(p, b, c)) {
      screen("ERROR in split_bond_at_cross(), insert_point_in_bond() failed\n");
      clean_up(ERROR);
    }
    rcl_after_insert_point(cross, p, b);
  }
  if (only_curve_at_closed_node(c)) {
    move_closed_loop_node(c, (p == b->start) ? b : b->next);
    curves[0] = curves[1] = c;
    *node = c->start;
    node_type(*node) = ERROR;
    return NO;
  }
  return split_at_cross_point(c, b, p, curves, l_comp, r_comp, rp, node);
}

int split_bond_at_cross(CROSS* cross, int which, CURVE** curves, COMPONENT* l_comp, COMPONENT* r_comp,
                        INTERFACE* intfc, double tol, RPROBLEM* rp, NODE** node) {
  int saved = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = YES;
  int status = split_bond_at_cross_with_states_on(cross, which, curves, l_comp, r_comp, intfc, tol, rp, node);
  interpolate_intfc_states(intfc) = saved;
  return status;
}

void split_curves_at_cross(CROSS* cross, Front* front, NODE** node, CURVE** curves1, COMPONENT* l_comp1,
                           COMPONENT* r_comp1, double tol, CURVE** curves2, COMPONENT* l_comp2,
                           COMPONENT* r_comp2, RPROBLEM* rp) {
  if (cross == NULL) return;
  debug_print("split_curves", "Entered split_curves_at_cross()\n");
  INTERFACE* intfc = cross->c1->interface;
  bool on_boundary = is_bdry(cross->c1) || is_bdry(cross->c2);
  NODE *node1 = NULL, *node2 = NULL;
  if (split_bond_at_cross(cross, 1, curves1, l_comp1, r_comp1, intfc, tol, rp, &node1))
    rcl_after_split(cross, cross->p, cross->b1, cross->c1, curves1);
  // When both bonds lay on one curve, the update has put the second on its piece.
  CURVE* c2 = cross->c2;
  INTERFACE* saved = current_interface_if_any();
  set_current_interface(intfc);
  cross->p = Point(Coords(cross->p));
  if (saved != NULL) set_current_interface(saved);
  if (split_bond_at_cross(cross, 2, curves2, l_comp2, r_comp2, intfc, tol, rp, &node2)) {
    // The first pair names the curve split again (both bonds on one curve): it takes the piece
    // on its side of the first split point.
    if (curves1[0] == c2) curves1[0] = curves2[1];
    if (curves1[1] == c2) curves1[1] = curves2[0];
    rcl_after_split(cross, cross->p, cross->b2, c2, curves2);
  }
  merge_and_delete_nodes(node1, node2);
  if (front != NULL && front->identify_physical_node != NULL) front->identify_physical_node(node1);
  if (on_boundary)
    set_is_bdry(node1);
  else
    set_not_bdry(node1);
  *node = node1;
  debug_print("split_curves", "Left split_curves_at_cross()\n");
}
