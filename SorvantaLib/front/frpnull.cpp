// Null curves of a Riemann problem and the set-up of a problem before it is solved: the test that a
// curve between interacting nodes has shrunk to (nearly) nothing, the boundary curves at each node,
// the curves around the interaction in angular order in both interfaces with their boundary
// brackets, and the incident curves at each node.
#include <algorithm>
#include <cmath>

#include "front.h"

// The states are reached through the point, so they are freed before it. The pointer is then
// cleared, which makes a second call do nothing.
void free_static_point(POINT** p) {
  if (*p == NULL) return;
  f_ree((POINTER)left_state(*p), "state");
  f_ree((POINTER)right_state(*p), "state");
  f_ree((POINTER)*p, "static_alloced_point");
  *p = NULL;
}

// Whatever is not POSITIVE_ORIENTATION, including ORIENTATION_NOT_SET, turns into
// POSITIVE_ORIENTATION.
int opposite_orient(int orient) {
  return (orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
}

namespace {

// Predicted end positions of a new curve, made once and re-made when a larger state is asked.
POINT* newp0 = NULL;
POINT* newp1 = NULL;
// State size both points were made for; it grows but does not shrink until the reset.
size_t newp_sizest = 0;

void ensure_static_points(INTERFACE* intfc) {
  size_t sizest = size_of_state(intfc);
  // Points made for a state of 64 bytes also serve one of 24, while a request for 80 frees and
  // remakes both. Pointers to the points must not be kept across this call.
  if (newp0 != NULL && newp1 != NULL && sizest <= newp_sizest) return;
  free_static_point(&newp0);
  free_static_point(&newp1);
  newp0 = Static_point(intfc);
  newp1 = Static_point(intfc);
  newp_sizest = sizest;
}

// Stops at the family's last entry, because the lists may be closed rings in which next does not
// become NULL.
O_CURVE* family_next(O_CURVE* oc, O_CURVE_FAMILY* f) {
  return (oc == f->last) ? NULL : oc->next;
}

bool is_boundary_wave(int w) {
  return w < FIRST_PHYSICS_WAVE_TYPE;
}

// The Rp_node whose new node (new_side) or old node is n.
Rp_node* rp_node_at(RPROBLEM* rp, NODE* n, bool new_side) {
  // Without this test a NULL n would match the first Rp_node that has no node on the chosen side.
  if (n == NULL) return NULL;
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next)
    if ((new_side ? r->node : r->old_node) == n) return r;
  return NULL;
}

// The predicted position of the node of (c, orient), a curve of the new interface.
void predict_node_position(CURVE* c, int orient, RPROBLEM* rp, POINT* ans) {
  NODE* n = (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
  double* x = Coords(ans);
  int dim = rp->new_intfc->dim;
  // A propagated node already stands at its final position; moving it again would count the step
  // twice.
  if (propagation_status(n) == PROPAGATED_NODE) {
    for (int i = 0; i < dim; ++i) x[i] = Coords(n->posn)[i];
    return;
  }
  Rp_node* rpn = rp_node_at(rp, n, true);
  NODE* oldn = (rpn != NULL) ? rpn->old_node : NULL;
  Front* front = rp->front;
  if (oldn != NULL) {
    O_CURVE oc = {c, orient, NULL, NULL}, coc = {NULL, orient, NULL, NULL};
    // Fills coc with the matching old curve end at oldn, or leaves no curve there, in which case
    // the velocity estimate below is used.
    find_correspond_of_oriented_curve(&oc, &coc, oldn, front, rp->old_intfc);
    if (coc.curve != NULL && front != NULL && front->point_propagate != NULL) {
      bool at_start = coc.orient == POSITIVE_ORIENTATION;
      POINT* oldp = at_start ? coc.curve->start->posn : coc.curve->end->posn;
      BOND* b = at_start ? coc.curve->first : coc.curve->last;
      double V[MAXD] = {0, 0, 0};
      // Propagates the old node position as a point of the old curve, using the bond next to the
      // node. The result lands in ans; V is needed for the call but not read afterwards.
      front->point_propagate(front, rp->wave, oldp, ans, Hyper_surf_element_of_bond(b), coc.curve->hs, rp->dt,
                             V);
      return;
    }
  }
  // No propagated correspondent: the old node moved with the new node's velocity; a node made during
  // the step stands where it is.
  const double* base = (oldn != NULL) ? Coords(oldn->posn) : Coords(n->posn);
  // With an old position of 1.0, a velocity of 2.0 and a step of 0.1 the prediction is 1.2. A zero
  // step reduces the formula to the node's present position.
  double dt = (oldn != NULL) ? rp->dt : 0.0;
  for (int i = 0; i < dim; ++i) x[i] = base[i] + dt * Node_vel(n)[i];
}

// A curve is null at once when none of its interior points lies within the computational grid,
// which includes a curve of a single bond whatever its length. Otherwise its interior points are
// compared with the chord between the predicted end positions.
int test_newc_for_null(CURVE* c, RPROBLEM* rp) {
  RECT_GRID* gr = computational_grid(rp->new_intfc);
  for (BOND* b = c->first; b != NULL; b = b->next) {
    if (b == c->last) return YES;
    if (outside_point(Coords(b->end), gr->L, gr->U, gr->dim) == 0) break;
  }
  // Has to precede the two predictions, which write into these points.
  ensure_static_points(rp->new_intfc);
  predict_node_position(c, POSITIVE_ORIENTATION, rp, newp0);
  predict_node_position(c, NEGATIVE_ORIENTATION, rp, newp1);
  return is_curve_near_linear(newp0, newp1, c, gr);
}

// Below two dimensions there is no cross product and the result is 0.
double cross2d(const double* a, const double* b, int n) {
  return (n >= 2) ? a[0] * b[1] - a[1] * b[0] : 0.0;
}

// Every (curve, orientation) pair at the nodes of the problem's interface bounds a walk around them.
int walk_limit(CURVE* c) {
  // Each curve can be met in two orientations, and two steps are added: 3 curves allow 8 steps. A
  // curve without an interface gets 2.
  int n = (c->interface != NULL) ? size_of_pointers(c->interface->curves) : 0;
  return 2 * n + 2;
}

// The first non-passive, non-null curve at the given nodes of rp: a boundary curve when there is one.
bool find_start_curve(RPROBLEM* rp, bool old_side, O_CURVE* start) {
  // The first physical curve found is kept as a fallback while the scan goes on; a boundary curve
  // replaces it and ends the search. When nothing qualifies, start is left as it was.
  bool found = false;
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    NODE* n = old_side ? r->old_node : r->node;
    if (n == NULL) continue;
    for (int in = 1; in >= 0; --in) {
      for (CURVE** cc = in ? n->in_curves : n->out_curves; cc != NULL && *cc != NULL; ++cc) {
        // Null curves cannot serve as the start, since make_ang_ordered_list steps across them
        // without listing them.
        if (wave_type((*cc)->hs) == PASSIVE_BOUNDARY || is_null_curve(*cc, rp)) continue;
        if (!found || is_boundary_wave(wave_type((*cc)->hs))) {
          start->curve = *cc;
          start->orient = in ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
          found = true;
        }
        if (is_boundary_wave(wave_type((*cc)->hs))) return true;
      }
    }
  }
  return found;
}

// After this the next and prev links no longer mark the ends, so walks have to stop at f->last.
void close_ring(O_CURVE_FAMILY* f) {
  if (f == NULL) return;
  f->last->next = f->first;
  f->first->prev = f->last;
}

// Turns a ring by one: the second entry becomes first, the former first last.
void turn_ring(O_CURVE_FAMILY* f) {
  if (f == NULL || f->first == f->last) return;
  // Needs a closed ring and this order of assignments: from a, b, c, last becomes a and first
  // becomes b, giving b, c, a without touching a link.
  f->last = f->first;
  f->first = f->first->next;
}

bool second_is_inner_boundary(O_CURVE_FAMILY* f) {
  if (f == NULL || f->first == f->last) return false;
  O_CURVE* second = f->first->next;
  // True when two boundary curves stand side by side at the front of the list. For B1, B2, P one
  // turn gives B2, P, B1, so the first and last entries enclose the physical curve P.
  return second != f->last && second->curve != NULL && is_boundary_wave(wave_type(second->curve->hs));
}

// A family of copies of f's first and last entries.
void bracket_of(O_CURVE_FAMILY* f, O_CURVE_FAMILY** bracket) {
  if (f == NULL) return;
  O_CURVE* ends[2] = {f->first, f->last};
  for (O_CURVE* e : ends) {
    // Copies are needed because adding an entry to a family links it there, which would tear the
    // original out of its ring. A family of one entry yields two copies of it.
    O_CURVE* copy = NULL;
    init_o_curve(&copy, e->curve, e->orient);
    add_oc_curve_to_family(copy, bracket);
  }
}

void free_family(O_CURVE_FAMILY** f) {
  free_o_curve_family(*f);
  *f = NULL;
}

// Node types at which f_replace_null_curves_in_family drops a null entry instead of keeping it
// turned round.
bool stops_null_continuation(int node_type) {
  return node_type == PASSIVE_NODE || node_type == FIXED_NODE || node_type == NEUMANN_NODE ||
         node_type == DIRICHLET_NODE || node_type == SUBDOMAIN_NODE;
}

// The slot of a boundary wave type: the first (second) Neumann, Dirichlet or subdomain slot.
O_CURVE** slot_of_wave(Rp_node* rpn, int wave, bool second) {
  // Returns the address of the slot so that callers can fill it; NULL means the wave type has no
  // slot, and compact_boundary_slots then frees the entry.
  switch (wave) {
    case NEUMANN_BOUNDARY:
      return second ? &rpn->neumann2 : &rpn->neumann1;
    case DIRICHLET_BOUNDARY:
      return second ? &rpn->dirichlet2 : &rpn->dirichlet1;
    case SUBDOMAIN_BOUNDARY:
      return second ? &rpn->subdomain2 : &rpn->subdomain1;
    default:
      return NULL;
  }
}

// Keeps at most two boundary slots: the first set one and the last set one after it, each in the
// first free slot of its curve's wave type.
void compact_boundary_slots(Rp_node* rpn) {
  // The array order decides which entries survive. With neumann1, dirichlet1 and subdomain1 set,
  // the Neumann and subdomain entries stay and the Dirichlet one is freed; a lone neumann2 moves
  // to neumann1.
  O_CURVE** slots[6] = {&rpn->neumann1,   &rpn->neumann2,   &rpn->dirichlet1,
                        &rpn->dirichlet2, &rpn->subdomain1, &rpn->subdomain2};
  O_CURVE *first = NULL, *second = NULL;
  for (O_CURVE** s : slots) {
    O_CURVE* oc = *s;
    *s = NULL;
    if (oc == NULL) continue;
    if (first == NULL) {
      first = oc;
    } else {
      // A later entry displaces the earlier second one, which no slot holds any more and so has to
      // be freed here.
      f_ree((POINTER)second, "*oc");
      second = oc;
    }
  }
  // The home is found afresh from the wave type, since substitute_boundary_continuation may have
  // put a curve of another type into the slot.
  O_CURVE** home1 = (first != NULL) ? slot_of_wave(rpn, wave_type(first->curve->hs), false) : NULL;
  if (home1 != NULL)
    *home1 = first;
  else
    f_ree((POINTER)first, "*oc");
  if (second == NULL) return;
  O_CURVE** home2 = slot_of_wave(rpn, wave_type(second->curve->hs), false);
  // Both entries have the same wave type, so the second one takes the second slot and does not
  // overwrite the first.
  if (home2 != NULL && home2 == home1) home2 = slot_of_wave(rpn, wave_type(second->curve->hs), true);
  if (home2 != NULL)
    *home2 = second;
  else
    f_ree((POINTER)second, "*oc");
}

void fill_slots_of_wave(Rp_node* rpn, int wave) {
  CURVE *c1 = NULL, *c2 = NULL;
  int o1 = ORIENTATION_NOT_SET, o2 = ORIENTATION_NOT_SET;
  find_curves_with_wave_type(rpn->node, &c1, &o1, &c2, &o2, wave);
  // f_init_rp_nodes has emptied the slots beforehand, so no earlier entry is lost here.
  if (c1 != NULL) init_o_curve(slot_of_wave(rpn, wave, false), c1, o1);
  if (c2 != NULL) init_o_curve(slot_of_wave(rpn, wave, true), c2, o2);
}

}  // namespace

void reset_rp_null_for_tests() {
  free_static_point(&newp0);
  free_static_point(&newp1);
  newp_sizest = 0;
}

int is_null_curve(CURVE* c, RPROBLEM* rp) {
  // A closed curve does not count as null, however small it is.
  if (c == NULL || rp == NULL || c->start == c->end) return NO;
  if (c->interface == rp->new_intfc) {
    // Both end nodes must belong to the problem; a tiny curve leading out of it is not null.
    if (rp_node_at(rp, c->start, true) == NULL || rp_node_at(rp, c->end, true) == NULL) return NO;
    return test_newc_for_null(c, rp);
  }
  if (c->interface == rp->old_intfc) {
    if (rp_node_at(rp, c->start, false) == NULL || rp_node_at(rp, c->end, false) == NULL) return NO;
    // The old interface stands still, so its node positions are used directly, while a new curve
    // is measured between predicted positions.
    return is_curve_near_linear(c->start->posn, c->end->posn, c, computational_grid(rp->old_intfc));
  }
  return NO;
}

// Tests whether the interior points of c stay close to the chord from p0 to p1. The end points are
// passed separately because they may be predicted positions that differ from the nodes of c.
int is_curve_near_linear(POINT* p0, POINT* p1, CURVE* c, RECT_GRID* gr) {
  int n = gr->dim;
  if (n <= 0) return YES;
  double tol[MAXD] = {0, 0, 0}, d[MAXD] = {0, 0, 0}, mid[MAXD] = {0, 0, 0};
  bool short_chord = true;
  for (int i = 0; i < n; ++i) {
    // The tolerance is one mesh width, capped at a quarter of the domain: h = 0.1 on a domain of
    // length 1 gives 0.1, but on a length of 0.2 it gives 0.05.
    tol[i] = std::min(gr->h[i], (gr->U[i] - gr->L[i]) / 4.0);
    d[i] = Coords(p1)[i] - Coords(p0)[i];
    mid[i] = 0.5 * (Coords(p0)[i] + Coords(p1)[i]);
    // One component reaching its tolerance is enough to send the curve to the strip test below.
    if (std::fabs(d[i]) >= tol[i]) short_chord = false;
  }
  if (short_chord) {
    // For a short chord the direction means little, so the interior points are held to a box
    // around the midpoint instead. Without interior points the answer is YES.
    for (BOND* b = c->first; b != NULL && b != c->last; b = b->next)
      for (int i = 0; i < n; ++i)
        if (std::fabs(Coords(b->end)[i] - mid[i]) >= tol[i]) return NO;
    return YES;
  }
  double l = 0.0;
  for (int i = 0; i < n; ++i) l += d[i] * d[i];
  l = std::sqrt(l);
  double t[MAXD] = {0, 0, 0}, t_dot_tol = 0.0;
  for (int i = 0; i < n; ++i) {
    t[i] = d[i] / l;
    t_dot_tol += t[i] * tol[i];
  }
  // A is the half length and B the half width of a strip around the chord. For a chord from (0,0)
  // to (1,0) with tolerances of 0.1, A = 0.6 and B = 0.1, so an interior point (0.5, 0.05) passes
  // and (0.5, 0.2) does not.
  double A = 0.5 * l + std::fabs(t_dot_tol), B = std::fabs(cross2d(t, tol, n));
  for (BOND* b = c->first; b != NULL && b != c->last; b = b->next) {
    double v[MAXD] = {0, 0, 0}, along = 0.0;
    for (int i = 0; i < n; ++i) {
      v[i] = Coords(b->end)[i] - mid[i];
      along += t[i] * v[i];
    }
    // Written as a negated conjunction so that a coordinate that is not a number also gives NO.
    if (!(std::fabs(cross2d(t, v, n)) < B && std::fabs(along) < A)) return NO;
  }
  return YES;
}

// Reports the first two curve ends of wave type w at n, in-curves before out-curves; further ones
// are ignored. A closed curve can fill both places, once per orientation. o1 and o2 are not
// written when nothing is found, so callers set them beforehand.
void find_curves_with_wave_type(NODE* n, CURVE** c1, int* o1, CURVE** c2, int* o2, int w) {
  *c1 = *c2 = NULL;
  bool debug = debugging("rproblem");
  if (debug) printf("\t\tnode %llu curve type %d\n", node_number(n), w);
  for (int in = 1; in >= 0 && *c2 == NULL; --in) {
    for (CURVE** cc = in ? n->in_curves : n->out_curves; cc != NULL && *cc != NULL; ++cc) {
      if (wave_type((*cc)->hs) != w) continue;
      int orient = in ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
      if (*c1 == NULL) {
        *c1 = *cc;
        *o1 = orient;
      } else {
        *c2 = *cc;
        *o2 = orient;
        // Leaves the inner loop alone; the outer one ends because *c2 is now set.
        break;
      }
    }
  }
  if (debug) {
    if (*c1 != NULL)
      printf("c1 %llu, ", curve_number(*c1));
    else
      printf("c1 NULL, ");
    if (*c2 != NULL)
      printf("c2 %llu\n", curve_number(*c2));
    else
      printf("c2 NULL");
  }
}

// Same scan as find_curves_with_wave_type, but selecting by status, with the same limit of two
// ends and the same unwritten orientations.
void find_curves_with_status(NODE* n, CURVE** c1, int* o1, CURVE** c2, int* o2, int s) {
  debug_print("2drp", "Entered %s()\n", "find_curves_with_status");
  *c1 = *c2 = NULL;
  for (int in = 1; in >= 0 && *c2 == NULL; --in) {
    for (CURVE** cc = in ? n->in_curves : n->out_curves; cc != NULL && *cc != NULL; ++cc) {
      // The status is read at the end that touches n: the end of an in-curve, the start of an
      // out-curve.
      if ((in ? end_status(*cc) : start_status(*cc)) != s) continue;
      int orient = in ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
      if (*c1 == NULL) {
        *c1 = *cc;
        *o1 = orient;
      } else {
        *c2 = *cc;
        *o2 = orient;
        break;
      }
    }
  }
  debug_print("2drp", "Left %s()\n", "find_curves_with_status");
}

// Replaces a null boundary curve in the slot by the next boundary curve beyond it, repeating until
// one is not null. The entry is changed in place; if no continuation exists it is freed and the
// slot becomes NULL.
void substitute_boundary_continuation(O_CURVE** slot, RPROBLEM* rp) {
  // A ring of null boundary curves has no continuation: the walk ends after every curve end.
  int steps = (*slot != NULL) ? walk_limit((*slot)->curve) : 0;
  while (*slot != NULL) {
    O_CURVE* oc = *slot;
    if (wave_type(oc->curve->hs) >= FIRST_PHYSICS_WAVE_TYPE) {
      screen("ERROR in substitute_boundary_continuation(), physical wave type\n");
      clean_up(ERROR);
    }
    if (!is_null_curve(oc->curve, rp)) return;
    if (debugging("2drp")) {
      printf("Null curve found\n");
      print_curve(oc->curve);
    }
    CURVE* next = NULL;
    int next_orient = ORIENTATION_NOT_SET;
    // The reversed orientation refers to the far end of the null curve, so the search goes on from
    // there and next_orient belongs to that node. The step count is tested first, so an exhausted
    // walk makes no further search.
    if (steps-- > 0 && next_boundary(oc->curve, opposite_orient(oc->orient), &next, &next_orient) == YES &&
        next != NULL) {
      oc->curve = next;
      oc->orient = next_orient;
    } else {
      f_ree((POINTER)oc, "*oc");
      *slot = NULL;
    }
  }
}

void f_init_rp_nodes(RPROBLEM* rp) {
  if (rp == NULL) return;
  debug_print("2drp", "Entered init_rp_nodes\n");
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    // Nodes skipped here keep the slots they had; the second loop still goes over them.
    if (r->node == NULL || node_type(r->node) == PASSIVE_NODE) continue;
    O_CURVE** slots[6] = {&r->neumann1,   &r->neumann2,   &r->dirichlet1,
                          &r->dirichlet2, &r->subdomain1, &r->subdomain2};
    // A problem can be initialised more than once, as when pp_curve_exits_at_bdry augments it, so
    // old entries are freed before the slots are refilled.
    for (O_CURVE** s : slots) {
      f_ree((POINTER)*s, "rp_node->neumann1");
      *s = NULL;
    }
    fill_slots_of_wave(r, NEUMANN_BOUNDARY);
    fill_slots_of_wave(r, DIRICHLET_BOUNDARY);
    fill_slots_of_wave(r, SUBDOMAIN_BOUNDARY);
  }
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    O_CURVE** slots[6] = {&r->neumann1,   &r->neumann2,   &r->dirichlet1,
                          &r->dirichlet2, &r->subdomain1, &r->subdomain2};
    for (O_CURVE** s : slots) substitute_boundary_continuation(s, rp);
    // Compaction follows substitution because that step can empty a slot or change the wave type
    // of its curve.
    compact_boundary_slots(r);
  }
  debug_print("2drp", "Left init_rp_nodes\n");
}

// Walks counter-clockwise from start and appends the curves it meets. Null curves are crossed and
// not listed, so the nodes they connect are treated as a single point; passive boundaries are
// skipped as well.
void make_ang_ordered_list(RPROBLEM* rp, O_CURVE* start, O_CURVE_FAMILY** family) {
  if (start == NULL || start->curve == NULL) return;
  CURVE* c = start->curve;
  int orient = start->orient;
  // The limit ends a walk that does not come back to its starting curve end.
  for (int steps = walk_limit(c); c != NULL && steps > 0; --steps) {
    if (is_null_curve(c, rp)) {
      // Turning the orientation moves the walk to the far node of the null curve, and the next
      // neighbour is taken there.
      orient = opposite_orient(orient);
    } else if (wave_type(c->hs) != PASSIVE_BOUNDARY) {
      O_CURVE* oc = NULL;
      init_o_curve(&oc, c, orient);
      add_oc_curve_to_family(oc, family);
    }
    int next_orient = ORIENTATION_NOT_SET;
    c = adjacent_curve(c, orient, COUNTER_CLOCK, &next_orient);
    orient = next_orient;
    // Both curve and orientation must match, since a closed curve can be met at either of its
    // ends.
    if (c == start->curve && orient == start->orient) return;
  }
}

// Finds the counterpart of oc in the other interface of the problem, in whichever direction
// applies. out->curve is NULL when there is none, so callers must check it.
void find_corr_cur_in_rp(O_CURVE* oc, O_CURVE* out, Front* front, RPROBLEM* rp) {
  bool debug = debugging("rp_correspond");
  if (debug) {
    printf("Entered find_corr_cur_in_rp()\n");
    printf("Looking for curve corresponding to curve %llu\n", curve_number(oc->curve));
  }
  out->curve = NULL;
  Rp_node* rpn = NULL;
  if (!rp_node_with_node(&rpn, rp, Node_of_o_curve(oc))) {
    screen("ERROR in find_corr_cur_in_rp(), Unable to find rp node\n");
    clean_up(ERROR);
  }
  if (debug) {
    printf("Rp node connected to Node_of_o_curve(c)\n");
    print_rp_node(rpn, rp);
  }
  NODE* at = NULL;
  INTERFACE* other = NULL;
  // The curve's own interface tells which way to look: a new curve is sought at the old node, an
  // old one at the new node.
  if (oc->curve->interface == rp->new_intfc) {
    at = rpn->old_node;
    other = rp->old_intfc;
  } else if (oc->curve->interface == rp->old_intfc) {
    at = rpn->node;
    other = rp->new_intfc;
  } else {
    screen("ERROR in find_corr_cur_in_rp(), Interface of curve not in rproblem\n");
    printf("Input curve c = %llu, ", curve_number(oc->curve));
    printf("c->curve->interface = %llu\n", interface_number(oc->curve->interface));
    printf("Interface of c\n");
    print_interface(oc->curve->interface);
    print_rproblem(rp);
    printf("Old interface of rp\n");
    print_interface(rp->old_intfc);
    printf("New interface of rp\n");
    print_interface(rp->new_intfc);
    clean_up(ERROR);
  }
  out->orient = oc->orient;
  // An Rp_node lacking a node on the other side leaves out->curve NULL.
  if (at != NULL) find_correspond_of_oriented_curve(oc, out, at, front, other);
  if (debug) {
    if (out->curve != NULL) printf("Correspond curve %llu found\n", curve_number(out->curve));
    printf("Left find_corr_cur_in_rp()\n");
  }
}

// The old interface leads: its curves are put in angular order and each is mapped to its new
// counterpart, so both lists agree in length and order. The new interface is walked by itself when
// the old one offers no starting curve.
void init_ocurve_lists(RPROBLEM* rp, Front* front) {
  debug_print("2drp", "Entered init_ocurve_lists()\n");
  // The lists are built by appending, so leftovers of an earlier initialisation have to go first.
  free_family(&rp->boundary_curves);
  free_family(&rp->old_boundary_curves);
  free_family(&rp->angle_ordered_curves);
  free_family(&rp->old_angle_ordered_curves);
  O_CURVE start = {NULL, ORIENTATION_NOT_SET, NULL, NULL};
  bool old_start = find_start_curve(rp, true, &start);
  if (old_start) {
    make_ang_ordered_list(rp, &start, &rp->old_angle_ordered_curves);
    O_CURVE_FAMILY* ol = rp->old_angle_ordered_curves;
    for (O_CURVE* oc = (ol != NULL) ? ol->first : NULL; oc != NULL; oc = family_next(oc, ol)) {
      O_CURVE corr = {NULL, oc->orient, NULL, NULL};
      find_corr_cur_in_rp(oc, &corr, front, rp);
      O_CURVE* entry = NULL;
      // An entry is added even when no counterpart was found; its NULL curve keeps the two lists
      // in step.
      init_o_curve(&entry, corr.curve, corr.orient);
      add_oc_curve_to_family(entry, &rp->angle_ordered_curves);
    }
  } else if (find_start_curve(rp, false, &start)) {
    make_ang_ordered_list(rp, &start, &rp->angle_ordered_curves);
  } else {
    screen("WARNING in init_ocurve_lists(), no curve to start the angular order from\n");
    debug_print("2drp", "Left init_ocurve_lists()\n");
    return;
  }
  close_ring(rp->old_angle_ordered_curves);
  close_ring(rp->angle_ordered_curves);
  // The boundary brackets are made when the walk began at a boundary curve; a problem with
  // physical curves alone gets none.
  if (is_boundary_wave(wave_type(start.curve->hs))) {
    if (old_start) {
      // The old list decides for both, and the two rings are turned together so that their entries
      // stay paired.
      if (second_is_inner_boundary(rp->old_angle_ordered_curves)) {
        turn_ring(rp->old_angle_ordered_curves);
        turn_ring(rp->angle_ordered_curves);
      }
      bracket_of(rp->old_angle_ordered_curves, &rp->old_boundary_curves);
    } else if (second_is_inner_boundary(rp->angle_ordered_curves)) {
      turn_ring(rp->angle_ordered_curves);
    }
    bracket_of(rp->angle_ordered_curves, &rp->boundary_curves);
  }
  debug_print("2drp", "Left init_ocurve_lists()\n");
}

void f_replace_null_curves_in_family(O_CURVE_FAMILY** family, RPROBLEM* rp) {
  if (family == NULL || *family == NULL) return;
  // Each entry is looked at once: a kept (turned) null entry is not met again.
  for (O_CURVE* oc = (*family)->first; oc != NULL;) {
    // Taken before the entry may be deleted below.
    O_CURVE* next = family_next(oc, *family);
    if (is_null_curve(oc->curve, rp)) {
      // After the turn Node_of_o_curve gives the far node of the null curve. A stopping node there
      // removes the entry; otherwise it stays in the family with the reversed orientation.
      oc->orient = opposite_orient(oc->orient);
      if (stops_null_continuation(node_type(Node_of_o_curve(oc)))) {
        delete_oc_curve_from_family(&oc, family);
        // Deleting the sole entry empties the family, and there is nothing left to walk.
        if (*family == NULL) return;
      }
    }
    oc = next;
  }
}

// Runs in a fixed order: boundary slots, angular lists, status families, and the statistics at the
// end. Existing entries are released on the way, so it can be called again for the same problem.
void f_init_2drproblem(RPROBLEM* rp, Front* front) {
  if (rp == NULL) return;
  f_init_rp_nodes(rp);
  init_ocurve_lists(rp, front);
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    // Freed before the test for a node, so an Rp_node without one does not keep families from an
    // earlier call.
    free_family(&r->status_family1);
    free_family(&r->status_family2);
    if (r->node == NULL) continue;
    CURVE *c1 = NULL, *c2 = NULL;
    int o1 = ORIENTATION_NOT_SET, o2 = ORIENTATION_NOT_SET;
    // At most two curve ends with status 3 are taken at each node, each starting a family of its
    // own.
    find_curves_with_status(r->node, &c1, &o1, &c2, &o2, 3);
    if (c1 != NULL) init_cfamily(&r->status_family1, c1, o1);
    if (c2 != NULL) init_cfamily(&r->status_family2, c2, o2);
  }
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    f_replace_null_curves_in_family(&r->status_family1, rp);
    f_replace_null_curves_in_family(&r->status_family2, rp);
    // Comes after both replacements, since either of them may have left its family empty.
    relocate_null_pointer(&r->status_family1, &r->status_family2);
  }
  // f_2drproblem picks its solver by these figures, so they are set once the null entries have
  // been dealt with.
  f_set_rp_statistics(rp);
}
