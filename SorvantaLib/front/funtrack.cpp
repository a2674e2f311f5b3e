// Untracking of a one-dimensional point, a two-dimensional curve and a three-dimensional surface: the
// hypersurface goes, and the components on its two sides become one given component around it.
#include <algorithm>
#include <vector>

#include "front.h"

// The point's index i comes from a linear search of intfc->points. A missing array or an unlisted
// point gives NO before anything has changed, whereas a failed deletion ends in clean_up().
int f_untrack_point(POINT* p, COMPONENT comp, Front* front) {
  INTERFACE* intfc = front->interf;
  if (intfc->points == NULL) {
    printf("WARNING in f_untrack_point(), intfc->points is NULL\n");
    return NO;
  }
  int np = intfc->num_points, i = 0;
  while (i < np && intfc->points[i] != p) ++i;
  if (i == np) {
    printf("WARNING in f_untrack_point(), point is not on the interface\n");
    return NO;
  }
  if (debugging("untrack")) printf("point %llu selected for untracking\n", point_number(p));
  // The neighbours' facing sides take comp, which relies on the array being in order along the
  // line. With p at index 1 of 3, points[0] changes its positive side and points[2] its negative
  // one; an end point has just one neighbour. This comes before delete_point(), while index i
  // still refers to p.
  if (i > 0) positive_component(intfc->points[i - 1]->hs) = comp;
  if (i + 1 < np) negative_component(intfc->points[i + 1]->hs) = comp;
  positive_component(p->hs) = comp;
  negative_component(p->hs) = comp;
  if (!delete_point(p)) {
    screen("ERROR in f_untrack_point(), can't delete point\n");
    clean_up(ERROR);
  }
  reset_intfc_components(intfc);
  return YES;
}

static void equate_if_not_yet(COMPONENT a, COMPONENT b, INTERFACE* intfc) {
  if (!equivalent_comps(a, b, intfc)) set_equivalent_comps(a, b, intfc);
}

// Adds the curves of a NULL-terminated list to `gathered`, each once.
static void gather_curves(CURVE** curves, std::vector<CURVE*>* gathered) {
  for (CURVE** c = curves; c && *c; ++c)
    if (std::find(gathered->begin(), gathered->end(), *c) == gathered->end()) gathered->push_back(*c);
}

static bool has_curves(NODE* n) {
  return (n->in_curves != NULL && n->in_curves[0] != NULL) ||
         (n->out_curves != NULL && n->out_curves[0] != NULL);
}

int f_untrack_surface(SURFACE* s, COMPONENT comp, Front* front) {
  INTERFACE* intfc = s->interface;
  COMPONENT cp = positive_component(s->hs), cn = negative_component(s->hs);
  int flow_n = ComponentIsFlowSpecified(cn, front), flow_p = ComponentIsFlowSpecified(cp, front);
  // Only when exactly one side is flow specified is that component made active; both or neither
  // need no change.
  if (flow_n && !flow_p)
    SetActiveFlowComponent(cn, front);
  else if (flow_p && !flow_n)
    SetActiveFlowComponent(cp, front);
  equate_if_not_yet(cp, cn, intfc);
  equate_if_not_yet(cp, comp, intfc);
  equate_if_not_yet(cn, comp, intfc);
  // Gathered before delete_surface(), since s cannot be read afterwards. A curve found in both
  // lists is kept once, so that it is not deleted twice below.
  std::vector<CURVE*> bounding;
  gather_curves(s->pos_curves, &bounding);
  gather_curves(s->neg_curves, &bounding);
  delete_surface(s);
  // The saved cp and cn are matched on all remaining surfaces, not just those that met s. With cp
  // 3, cn 2 and comp 2, a surface between 3 and 4 ends up between 2 and 4.
  for (SURFACE** ss = intfc->surfaces; ss && *ss; ++ss) {
    HYPER_SURF* hs = (*ss)->hs;
    if (positive_component(hs) == cp || positive_component(hs) == cn) positive_component(hs) = comp;
    if (negative_component(hs) == cp || negative_component(hs) == cn) negative_component(hs) = comp;
  }
  for (CURVE* c : bounding) {
    // A curve that still bounds another surface stays, and so do its nodes.
    if (c->pos_surfaces != NULL || c->neg_surfaces != NULL) continue;
    // Both nodes are read while c still exists. On a closed curve they are the same node, which
    // the ne != ns test keeps from being examined again after its deletion.
    NODE *ns = c->start, *ne = c->end;
    delete_curve(c);
    if (!has_curves(ns)) delete_node(ns);
    if (ne != ns && !has_curves(ne)) delete_node(ne);
  }
  return YES;
}

void reset_component_of_loop(CURVE* c, int orient, int ang, COMPONENT comp, Front* front) {
  debug_print("loop_comp", "Entered reset_component_of_loop()\n");
  bool debug = debugging("loop_comp");
  INTERFACE* intfc = c->interface;
  O_CURVE_FAMILY* loop = find_loop(c, orient, ang);
  auto print_loop = [loop](const char* title) {
    printf("%s\n", title);
    int i = 0;
    for (O_CURVE* oc = loop->first; oc != NULL; oc = (oc == loop->last) ? NULL : oc->next) {
      printf("Curve[%d]\n", i++);
      print_curve(oc->curve);
    }
  };
  if (debug) print_loop("Curves in loop before components are reset");
  // The walk stops after loop->last, so it ends whether or not the list is linked into a ring.
  for (O_CURVE* oc = loop->first; oc != NULL; oc = (oc == loop->last) ? NULL : oc->next) {
    // Reversing either ang or the curve's orientation switches the side: COUNTER_CLOCK with
    // NEGATIVE_ORIENTATION picks the negative component, COUNTER_CLOCK with POSITIVE_ORIENTATION
    // the positive one.
    bool negative_side = (ang == COUNTER_CLOCK && oc->orient == NEGATIVE_ORIENTATION) ||
                         (ang == CLOCKWISE && oc->orient == POSITIVE_ORIENTATION);
    COMPONENT& side = negative_side ? negative_component(oc->curve->hs) : positive_component(oc->curve->hs);
    // The old component must be equated before the assignment, because side is a reference into
    // the curve and would already equal comp afterwards.
    set_equivalent_comps(side, comp, intfc);
    side = comp;
  }
  if (debug) print_loop("Curves in loop after components are reset");
  SetActiveFlowComponent(comp, front);
  free_o_curve_family(loop);
  debug_print("loop_comp", "Left reset_component_of_loop()\n");
}

// Offers a node the untracked curve ended at for deletion, first giving its two curve ends the states
// of the old node propagated over the step unless the caller has set them.
static void offer_node_for_deletion(NODE* n, NODE* old_n, int states_set, Front* front, POINTER wave,
                                    double dt, RPROBLEM* rp) {
  // The untracked curve has already left the node's lists, so 2 counts the remaining ends: two
  // different curves, or one closed curve listed as both in and out.
  if (old_n != NULL && !states_set && size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves) == 2)
    init_redundant_node_for_deletion(n, old_n, front, wave, dt);
  delete_redundant_node(n, NULL, rp, front);
}

int f_untrack_curve(O_CURVE* oc, O_CURVE* oldoc, COMPONENT comp, double dt, Front* front, POINTER wave,
                    RPROBLEM* rp, UNTRACK_FLAG flag) {
  CURVE* c = oc->curve;
  INTERFACE* intfc = c->interface;
  // Both nodes are taken from oc now because its curve is deleted before they are offered for
  // deletion.
  NODE* near_n = Node_of_o_curve(oc);
  NODE* far_n = Opp_node_of_o_curve(oc);
  int saved_interpolate = interpolate_intfc_states(intfc);
  debug_print("untrack", "Entered f_untrack_curve()\n");
  // Copies are needed: the loop resets may overwrite c's own components, and the later sweep over
  // the curves still compares with the old values.
  COMPONENT neg = negative_component(c->hs), pos = positive_component(c->hs);
  int flow_n = ComponentIsFlowSpecified(neg, front), flow_p = ComponentIsFlowSpecified(pos, front);
  if (flow_n != flow_p) {
    COMPONENT activated = flow_n ? neg : pos;
    SetActiveFlowComponent(activated, front);
    printf("WARNING in f_untrack_curve(), COMPONENT %d set to active.\n", activated);
  }
  // Equal sides mean no two regions merge, so the loops are skipped. Otherwise both loops are
  // found starting from c, which therefore has to exist until they are done.
  if (neg != pos) {
    set_equivalent_comps(neg, pos, intfc);
    reset_component_of_loop(c, oc->orient, CLOCKWISE, comp, front);
    reset_component_of_loop(c, oc->orient, COUNTER_CLOCK, comp, front);
  }
  delete_curve(c);
  // This reaches curves on neither loop that still carry an old component. With neg 2, pos 3 and
  // comp 2, a curve between 3 and 5 becomes one between 2 and 5.
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
    HYPER_SURF* hs = (*cc)->hs;
    if (negative_component(hs) == neg || negative_component(hs) == pos) negative_component(hs) = comp;
    if (positive_component(hs) == neg || positive_component(hs) == pos) positive_component(hs) = comp;
  }
  if (rp != NULL) {
    delete_curve_from_o_curve_family(c, &rp->angle_ordered_curves);
    delete_curve_from_o_curve_family(c, &rp->boundary_curves);
  }
  // Switched on for the node deletions only; the caller's setting is put back afterwards.
  interpolate_intfc_states(intfc) = YES;
  bool forward = oc->orient == POSITIVE_ORIENTATION;
  // The flags are given by the curve's start and end, the nodes by oc's orientation. For a
  // negative orientation the near node is the curve's end, so near_set comes from end_states_set.
  int near_set = forward ? flag.start_states_set : flag.end_states_set;
  int far_set = forward ? flag.end_states_set : flag.start_states_set;
  offer_node_for_deletion(near_n, oldoc ? Node_of_o_curve(oldoc) : NULL, near_set, front, wave, dt, rp);
  // A closed curve has one node at both ends, and it must not be offered again once the first call
  // may have removed it.
  if (far_n != near_n)
    offer_node_for_deletion(far_n, oldoc ? Opp_node_of_o_curve(oldoc) : NULL, far_set, front, wave, dt, rp);
  interpolate_intfc_states(intfc) = saved_interpolate;
  if (debugging("untrack")) {
    printf("Interface at end of f_untrack_curve()\n");
    print_interface(intfc);
  }
  debug_print("untrack", "Left f_untrack_curve()\n");
  return YES;
}
