// Removal of the null curves left between the interacting nodes of a solved Riemann problem: null
// physical curves go outright; at a boundary node with only boundary curves, a null boundary curve is
// absorbed into its neighbour or the two boundary curves are joined, and the node goes. The boundary
// between the problem's bracketing boundary curves is then straightened.
#include "front.h"

namespace {

// Receives propagated boundary points; made once and re-made when a larger state is asked.
POINT* pnew = NULL;
size_t pnew_sizest = 0;

POINT* propagation_point(INTERFACE* intfc) {
  size_t sizest = size_of_state(intfc);
  if (pnew == NULL || sizest > pnew_sizest) {
    free_static_point(&pnew);
    pnew = Static_point(intfc);
    pnew_sizest = sizest;
  }
  return pnew;
}

// Nodes that a Riemann problem never changes.
bool is_untouched_node(NODE* n) {
  int t = node_type(n);
  return t == PASSIVE_NODE || t == FIXED_NODE || t == SOURCE_NODE || t == SINK_NODE;
}

O_CURVE* family_step(O_CURVE* oc, O_CURVE_FAMILY* f) {
  return (oc == f->last) ? NULL : oc->next;
}

// Deletes the null physical curves of one list of n's curves, scanning afresh after each deletion.
void delete_null_physical_curves_in(CURVE** (*list)(NODE*), NODE* n, RPROBLEM* rp) {
  for (bool deleted = true; deleted;) {
    deleted = false;
    for (CURVE** c = list(n); c && *c; ++c) {
      if (wave_type((*c)->hs) < FIRST_PHYSICS_WAVE_TYPE || !is_null_curve(*c, rp)) continue;
      debug_print("2drp", "Deleting curve %llu\n", curve_number(*c));
      delete_curve(*c);
      deleted = true;
      break;
    }
  }
}

CURVE** in_curves_of(NODE* n) {
  return n->in_curves;
}
CURVE** out_curves_of(NODE* n) {
  return n->out_curves;
}

void print_interface_under(const char* key, const char* title, INTERFACE* intfc) {
  if (!debugging(key)) return;
  printf("%s\n", title);
  print_interface(intfc);
}

// Gives the curve end of boc the propagated states of the old curve end of oboc, crossed when the two
// are taken with different orientations.
void set_boundary_states_by_propagation(O_CURVE* boc, O_CURVE* oboc, RPROBLEM* rp, Front* front,
                                        POINTER wave) {
  size_t sizest = front->sizest;
  CURVE* oldc = oboc->curve;
  POINT* p = propagation_point(front->interf);
  BOND* oldb = (oboc->orient == POSITIVE_ORIENTATION) ? oldc->first : oldc->last;
  double V[MAXD] = {0, 0, 0};
  front->point_propagate(front, wave, Node_of_o_curve(oboc)->posn, p, Hyper_surf_element_of_bond(oldb),
                         Hyper_surf(oldc), rp->dt, V);
  if (sizest == 0) return;
  bool same = boc->orient == oboc->orient;
  sv_assign(Left_state_at_node(boc->curve, boc->orient), same ? left_state(p) : right_state(p), sizest);
  sv_assign(Right_state_at_node(boc->curve, boc->orient), same ? right_state(p) : left_state(p), sizest);
}

void assign_boundary_states(RPROBLEM* rp, Front* front, POINTER wave) {
  O_CURVE_FAMILY *bf = rp->boundary_curves, *obf = rp->old_boundary_curves;
  if (bf == NULL || obf == NULL) return;
  for (O_CURVE *boc = bf->first, *oboc = obf->first; boc != NULL && oboc != NULL;
       boc = family_step(boc, bf), oboc = family_step(oboc, obf)) {
    NODE* n = Node_of_o_curve(boc);
    if (is_untouched_node(n) || propagation_status(n) == PROPAGATED_NODE) continue;
    Rp_node* rpn = NULL;
    if (!rp_node_with_node(&rpn, rp, n)) {
      screen("ERROR in delete_null_boundary_curves(), Unable to find rp_node\n");
      clean_up(ERROR);
    }
    // Without a point propagator there are no propagated states to hand on.
    if (!rpn->states_assigned_at_node && front->point_propagate != NULL)
      set_boundary_states_by_propagation(boc, oboc, rp, front, wave);
  }
}

// The first two curve ends at n, in-curves first; NO when a physical or passive curve meets n.
bool boundary_ends_at_node(NODE* n, O_CURVE* ends, int* count) {
  *count = 0;
  struct {
    CURVE** curves;
    int orient;
  } sides[2] = {{n->in_curves, NEGATIVE_ORIENTATION}, {n->out_curves, POSITIVE_ORIENTATION}};
  for (const auto& side : sides)
    for (CURVE** c = side.curves; c && *c; ++c) {
      int w = wave_type((*c)->hs);
      if (w >= FIRST_PHYSICS_WAVE_TYPE || w == PASSIVE_BOUNDARY) return false;
      if (*count < 2) ends[*count] = {*c, side.orient, NULL, NULL};
      ++*count;
    }
  return true;
}

// Removes a deleted curve from the problem's families and boundary slots.
void forget_curve(CURVE* c, RPROBLEM* rp) {
  delete_curve_from_o_curve_family(c, &rp->angle_ordered_curves);
  delete_curve_from_o_curve_family(c, &rp->boundary_curves);
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) delete_curve_from_rp_node(c, r, rp);
}

// The null candidate goes, and the partner is extended over it to the candidate's far node.
void absorb_null_curve(O_CURVE cand, O_CURVE partner, RPROBLEM* rp, Front* front) {
  INTERFACE* intfc = rp->new_intfc;
  size_t sizest = size_of_state(intfc);
  NODE* n = Node_of_o_curve(&cand);
  Locstate pl = Left_state_at_node(partner.curve, partner.orient);
  Locstate pr = Right_state_at_node(partner.curve, partner.orient);
  if (is_null_curve(partner.curve, rp)) {
    delete_interior_points_of_curve(front, partner.curve);
  } else {
    // Keeps the partner's shape: its old end position stays as an interior point.
    set_copy_intfc_states(YES);
    INTERFACE* saved = current_interface_if_any();
    set_current_interface(intfc);
    POINT* p = Point(Coords(n->posn));
    if (saved != NULL) set_current_interface(saved);
    if (sizest > 0) {
      sv_assign(left_state(p), pl, sizest);
      sv_assign(right_state(p), pr, sizest);
    }
    interpolate_intfc_states(intfc) = NO;
    insert_point_adjacent_to_node(p, partner.curve, partner.orient);
    interpolate_intfc_states(intfc) = YES;
  }
  NODE* m = Opp_node_of_o_curve(&cand);
  Rp_node* rpm = NULL;
  if (!rp_node_with_node(&rpm, rp, m)) {
    screen("ERROR in delete_null_bdry_curves_at_node(), rp_node_with_node() failed\n");
    clean_up(ERROR);
  }
  if (rpm->states_assigned_at_node && sizest > 0) {
    int far = opposite_orient(cand.orient);
    bool same = cand.orient == partner.orient;
    Locstate cl = Left_state_at_node(cand.curve, far), cr = Right_state_at_node(cand.curve, far);
    sv_assign(Left_state_at_node(partner.curve, partner.orient), same ? cr : cl, sizest);
    sv_assign(Right_state_at_node(partner.curve, partner.orient), same ? cl : cr, sizest);
  }
  delete_curve(cand.curve);
  forget_curve(cand.curve, rp);
  change_node_of_curve(partner.curve, partner.orient, m);
  delete_node(n);
  rrpnlist_after_delete_node(rp, n);
  debug_print("2drp", "Left delete_null_bdry_curves_at_node\n");
}

// The two boundary curves meeting at the node of rpn become one with the candidate's components.
void join_boundary_curves(O_CURVE cand, O_CURVE partner, Rp_node* rpn, RPROBLEM* rp) {
  INTERFACE* intfc = rp->new_intfc;
  NODE* n = Node_of_o_curve(&cand);
  if (partner.orient != opposite_orient(cand.orient)) {
    if (debugging("2drp")) {
      printf("bc2_orient != Opposite_orient(bc1_orient)\n");
      print_orientation("bc1_orient = ", cand.orient, "\n");
      print_orientation("bc2_orient = ", partner.orient, "\n");
    }
    invert_curve(partner.curve);
    roclists_after_invert(rp, partner.curve, NULL);
    partner.orient = opposite_orient(partner.orient);
  }
  interpolate_intfc_states(intfc) = YES;
  bool partner_first = cand.orient == POSITIVE_ORIENTATION;
  debug_print("2drp", partner_first ? "Joining curves bc2 && bc1\n" : "Joining curves bc1 && bc2\n");
  CURVE* c1 = partner_first ? partner.curve : cand.curve;
  CURVE* c2 = partner_first ? cand.curve : partner.curve;
  INTERFACE* saved = current_interface_if_any();
  set_current_interface(intfc);
  CURVE* joined =
      join_curves(c1, c2, negative_component(cand.curve->hs), positive_component(cand.curve->hs), NULL);
  if (saved != NULL) set_current_interface(saved);
  if (joined == NULL) {
    screen("ERROR in delete_null_bdry_curves_at_node(), join_curves() returns NULL");
    clean_up(ERROR);
  }
  roclists_after_join(rp, c1, NULL, c2, NULL, joined);
  delete_node(n);
  rrpnlist_after_delete_node(rp, n);
  delete_curve_from_rp_node(c1, rpn, rp);
  delete_curve_from_rp_node(c2, rpn, rp);
}

void delete_null_bdry_curves_at_node(Rp_node* rpn, RPROBLEM* rp, Front* front) {
  debug_print("2drp", "Entered delete_null_bdry_curves_at_node()\n");
  bool debug = debugging("2drp");
  if (debug) {
    printf("Deleting null boundary curves at rp node %p\n", (void*)rpn);
    print_rp_node(rpn, rp);
  }
  O_CURVE ends[2];
  int count = 0;
  if (!boundary_ends_at_node(rpn->node, ends, &count)) {
    if (debug) printf("Physical or passive curve found\n");
    return;
  }
  if (count == 0) {
    if (debug) printf("No boundary curves at node\n");
    return;
  }
  // One boundary curve has no partner, and a closed one cannot be joined to itself: left alone.
  if (count < 2 || ends[0].curve == ends[1].curve) return;
  bool second_null = is_null_curve(ends[1].curve, rp);
  O_CURVE cand = second_null ? ends[1] : ends[0];
  O_CURVE partner = second_null ? ends[0] : ends[1];
  if (second_null || is_null_curve(cand.curve, rp))
    absorb_null_curve(cand, partner, rp, front);
  else
    join_boundary_curves(cand, partner, rpn, rp);
}

void next_boundary_or_die(CURVE* c, int orient, CURVE** nextc, int* next_orient, const char* call) {
  if (!next_boundary(c, orient, nextc, next_orient)) {
    screen("ERROR in %s(), %s failed\n", "delete_null_boundary_curves", call);
    clean_up(ERROR);
  }
}

// Reduces the null boundary curves that continue the first boundary curve to single bonds.
void straighten_boundary(RPROBLEM* rp, Front* front) {
  O_CURVE_FAMILY* bf = rp->boundary_curves;
  if (bf == NULL || bf->first == NULL) return;
  O_CURVE* boc = bf->first;
  CURVE* bc = NULL;
  int bc_orient = ORIENTATION_NOT_SET;
  next_boundary_or_die(boc->curve, boc->orient, &bc, &bc_orient,
                       "next_boundary(boc->curve,boc->orient,&bc,&bc_orient)");
  // A ring of null curves would never end: the walk stops after every curve end.
  for (int steps = 2 * size_of_pointers(rp->new_intfc->curves); is_null_curve(bc, rp) && steps > 0; --steps) {
    if (node_type(bc->start) != FIXED_NODE || node_type(bc->end) != FIXED_NODE)
      delete_interior_points_of_curve(front, bc);
    bc_orient = opposite_orient(bc_orient);
    next_boundary_or_die(bc, bc_orient, &bc, &bc_orient, "next_boundary(bc,bc_orient,&bc,&bc_orient)");
  }
}

}  // namespace

void reset_rp_delete_for_tests() {
  free_static_point(&pnew);
  pnew_sizest = 0;
}

void delete_null_physical_curves(RPROBLEM* rp) {
  print_interface_under("2drp", "Interface before delete_null_physical_curves()", rp->new_intfc);
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    if (r->node == NULL || node_type(r->node) == FIXED_NODE) continue;
    delete_null_physical_curves_in(in_curves_of, r->node, rp);
    delete_null_physical_curves_in(out_curves_of, r->node, rp);
  }
  print_interface_under("2drp", "Interface after delete_null_physical_curves()", rp->new_intfc);
}

void delete_null_boundary_curves(RPROBLEM* rp, Front* front, POINTER wave) {
  debug_print("2drp", "Entered delete_null_boundary_curves\n");
  print_interface_under("2drp", "Interface before delete_null_boundary_curves()", rp->new_intfc);
  assign_boundary_states(rp, front, wave);
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next)
    if (r->node != NULL && !is_untouched_node(r->node)) delete_null_bdry_curves_at_node(r, rp, front);
  straighten_boundary(rp, front);
  debug_print("2drp", "Left delete_null_boundary_curves\n");
}
