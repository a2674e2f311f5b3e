// Front-level versions of the interface layer's topology changes: each runs the interface-layer
// operation and then moves, exchanges or copies the states hung on curves and points so that every
// state still describes the component on its side. Also the node predicates of the front layer and
// the deletion of points next to a node.
#include "front.h"

static void swap_states(Locstate* a, Locstate* b) {
  Locstate s = *a;
  *a = *b;
  *b = s;
}

void f_reverse_curve(CURVE* c) {
  i_reverse_curve(c);
  if (c->interface->dim != 2) return;
  swap_states(&left_start_state(c), &left_end_state(c));
  swap_states(&right_start_state(c), &right_end_state(c));
}

void f_invert_curve(CURVE* c) {
  i_invert_curve(c);
  INTERFACE* intfc = c->interface;
  if (intfc->dim != 2) return;
  if (interpolate_intfc_states(intfc) && size_of_state(intfc) > 0) {
    swap_states(&left_start_state(c), &right_start_state(c));
    for (BOND* b = c->first; b != NULL && b != c->last; b = b->next)
      swap_states(&left_state(b->end), &right_state(b->end));
    swap_states(&left_end_state(c), &right_end_state(c));
  }
  if (!rst_cor_after_invert_curve(c)) {
    screen("Failure in invert_curve()\n");
    screen("Unable to reset curve correspondence list\n");
    clean_up(ERROR);
  }
}

int f_move_closed_loop_node(CURVE* c, BOND* b) {
  if (c->start != c->end) return NO;
  if (b == NULL || b == c->first || is_bdry(c->start)) return YES;
  POINT* old_posn = c->start->posn;
  if (!i_move_closed_loop_node(c, b)) return NO;
  size_t sizest = size_of_state(c->interface);
  if (sizest == 0) return YES;
  ft_assign(left_state(old_posn), left_start_state(c), sizest);
  ft_assign(right_state(old_posn), right_start_state(c), sizest);
  POINT* p = c->start->posn;
  ft_assign(left_start_state(c), left_state(p), sizest);
  ft_assign(left_end_state(c), left_state(p), sizest);
  ft_assign(right_start_state(c), right_state(p), sizest);
  ft_assign(right_end_state(c), right_state(p), sizest);
  return YES;
}

CURVE* f_attach_curve_to_node(CURVE* c1, POINT* p, BOND* b, NODE* n) {
  CURVE* c2 = i_attach_curve_to_node(c1, p, b, n);
  if (c2 == NULL) return NULL;
  size_t sizest = size_of_state(c1->interface);
  if (sizest > 0) {
    ft_assign(left_end_state(c2), left_end_state(c1), sizest);
    ft_assign(right_end_state(c2), right_end_state(c1), sizest);
    ft_assign(left_start_state(c2), left_state(p), sizest);
    ft_assign(right_start_state(c2), right_state(p), sizest);
    ft_assign(left_end_state(c1), left_state(p), sizest);
    ft_assign(right_end_state(c1), right_state(p), sizest);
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
