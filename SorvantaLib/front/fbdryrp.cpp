// Riemann problems at the rectangular boundary: a physical node crossing a wall, an incident curve
// running into a fixed node, one incident curve with no fixed node, two incident curves meeting at
// the wall (joined into one curve), and the crossings of physical curves with the boundary.
#include <cmath>

#include "front.h"

namespace {

// Work states kept for the run and made again when a larger state is asked.
Locstate join_st = NULL;
// Each work state travels with its size into ensure_work_state, so a state and its size must be
// changed together.
size_t join_st_size = 0;
Locstate connect_st_l = NULL;
Locstate connect_st_r = NULL;
size_t connect_st_l_size = 0;
size_t connect_st_r_size = 0;

// A null curve counts as not physical, so callers need no null test of their own before asking.
bool is_physical_curve(CURVE* c) {
  return c != NULL && wave_type(c->hs) >= FIRST_PHYSICS_WAVE_TYPE;
}

// Stops at the family's own last entry instead of waiting for a null link, so links that run on
// past f->last are not followed.
O_CURVE* family_next(O_CURVE* oc, O_CURVE_FAMILY* f) {
  return (oc == f->last) ? NULL : oc->next;
}

// Positive orientation means the curve is seen from its start. A walk that wants the far node
// passes the opposite orientation.
NODE* node_at_orient(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
}

// A raised problem is never kept by the boundary solvers.
void free_raised(RPROBLEM** rp) {
  if (*rp != NULL) free_rp_list(rp);
}

// Does not return: clean_up(ERROR) ends the run, so callers may use the result of the failed call
// right after their test.
[[noreturn]] void fatal_walk(const char* fn, const char* what) {
  screen("ERROR in %s(), %s failed\n", fn, what);
  clean_up(ERROR);
}

// A walk along boundary curves ends after at most as many steps as there are curves.
int walk_limit(CURVE* c) {
  // With 5 curves in the interface a walk gets 6 passes; a curve that belongs to no interface gets
  // one. The limit keeps a boundary loop that never meets its last curve from running forever.
  return (c->interface != NULL) ? size_of_pointers(c->interface->curves) + 1 : 1;
}

// Moves the end of (c, orient) to the new node n at the crossing p on bond b of c (fraction s) and
// cuts c back to p with the states interpolated there; the end states of c stand for a bond end at a
// node.
void connect_curves_at_new_node(CURVE* c, BOND* b, double s, POINT* p, int orient, NODE* n, Front* newfront) {
  INTERFACE* intfc = c->interface;
  size_t sizest = size_of_state(intfc);
  if (sizest > 0) {
    ensure_work_state(intfc, &connect_st_l, &connect_st_l_size, sizest);
    ensure_work_state(intfc, &connect_st_r, &connect_st_r_size, sizest);
    // At the first or last bond the bond's end is a node, and several curves can share that point.
    // The state there is therefore taken from the curve's own end state, not from the point.
    Locstate l0 = (b->prev == NULL) ? left_start_state(c) : left_state(b->start);
    Locstate r0 = (b->prev == NULL) ? right_start_state(c) : right_state(b->start);
    Locstate l1 = (b->next == NULL) ? left_end_state(c) : left_state(b->end);
    Locstate r1 = (b->next == NULL) ? right_end_state(c) : right_state(b->end);
    // s is the fraction measured from b->start: with s = 0.25 the result is three quarters of the
    // start state and one quarter of the end state. Both sides are worked out before c is touched,
    // because the two calls below change the curve whose end states and bond are read here.
    bi_interpolate_intfc_states(intfc, 1.0 - s, s, Coords(b->start), l0, Coords(b->end), l1, connect_st_l);
    bi_interpolate_intfc_states(intfc, 1.0 - s, s, Coords(b->start), r0, Coords(b->end), r1, connect_st_r);
  }
  change_node_of_curve(c, orient, n);
  cut_curve(p, b, c, orient, newfront, connect_st_l, connect_st_r);
}

// Averages the start and end states of the closed curve c at p.
void average_closed_curve_states(CURVE* c, POINT* p, Front* front) {
  // Leaves the states alone when the front carries none or has no interpolator.
  size_t sizest = front->sizest;
  if (sizest == 0 || front->_state_interpolator == NULL) return;
  ensure_work_state(c->interface, &join_st, &join_st_size, sizest);
  RECT_GRID* gr = front->rect_grid;
  double* x = Coords(p);
  // Both positions are p and both weights one half, so this is a plain mean of the two ends. It
  // goes to join_st first because the two end states are still inputs while it is computed;
  // join_st is then used again for the right side.
  front->_state_interpolator(0.5, x, left_start_state(c), 0.5, x, left_end_state(c), gr, join_st);
  sv_assign(left_start_state(c), join_st, sizest);
  sv_assign(left_end_state(c), join_st, sizest);
  front->_state_interpolator(0.5, x, right_start_state(c), 0.5, x, right_end_state(c), gr, join_st);
  sv_assign(right_start_state(c), join_st, sizest);
  sv_assign(right_end_state(c), join_st, sizest);
}

// Joins the two curves of oc at their common node n with the second curve's components, keeping the
// problem's families right; NULL when the join fails.
CURVE* join_pair_at_node(O_CURVE** oc, NODE* n, RPROBLEM* rp) {
  INTERFACE* intfc = oc[0]->curve->interface;
  // The flag is still YES on return. A caller that needs the earlier value has to save it, as
  // merge_propagated_curves does.
  interpolate_intfc_states(intfc) = YES;
  // Equal orientations mean both curves start at n or both end there. Joining needs one that runs
  // into n and one that runs out of it, so the first curve is turned round.
  if (oc[0]->orient == oc[1]->orient) {
    int before = oc[0]->orient;
    invert_curve(oc[0]->curve);
    roclists_after_invert(rp, oc[0]->curve, oc[0]);
    // The family update may already have flipped this record if it belongs to the problem.
    // Flipping only when the orientation is unchanged avoids turning it twice, which would undo
    // the change.
    if (oc[0]->orient == before) oc[0]->orient = opposite_orient(before);
  }
  CURVE* second = oc[1]->curve;
  // Read before the join, while the second curve is still there to supply them. The second curve
  // is never the inverted one, so its negative and positive sides keep their meaning.
  COMPONENT neg = negative_component(second->hs), pos = positive_component(second->hs);
  // If oc[1] has positive orientation it starts at n, so oc[0] ends at n and comes first.
  // Otherwise oc[1] ends at n and the order is swapped.
  int first_at = (oc[1]->orient == POSITIVE_ORIENTATION) ? 0 : 1;
  O_CURVE* a = oc[first_at];
  O_CURVE* b = oc[1 - first_at];
  CURVE *ca = a->curve, *cb = b->curve;
  CURVE* joined = join_curves(ca, cb, neg, pos, NULL);
  // On failure n stays in place, but an inversion done above is not undone.
  if (joined == NULL) return NULL;
  // Takes the two old curves as well as the new one, so that entries naming either can be moved to
  // the joined curve. That is why ca and cb were saved before the join.
  roclists_after_join(rp, ca, a, cb, b, joined);
  delete_node(n);
  rrpnlist_after_delete_node(rp, n);
  return joined;
}

// Accepts null entries, because join_propagated_curves prints the pair before it checks for
// missing members.
void print_pair(O_CURVE** oc) {
  for (int i = 0; i < 2; ++i) {
    if (oc[i] == NULL) {
      printf("oc[%d] == NULL%s", i, i == 0 ? ", " : "\n");
      continue;
    }
    printf("oc[%d] = %p, oc[%d]->curve = %llu, ", i, (void*)oc[i], i, curve_number(oc[i]->curve));
    print_orientation(i == 0 ? "oc[0]->orient = " : "oc[1]->orient = ", oc[i]->orient, "\n");
  }
}

// The joining of two propagated curves that do not cross within the step: both end at a new node
// at the propagated node position of the second.
int merge_propagated_curves(NODE** newn, CURVE** newc, O_CURVE** oc, O_CURVE** oldoc, Front* front,
                            POINTER wave, RPROBLEM* rp) {
  // The new positions come from propagating the old end nodes, so old curves and a propagation
  // function are required. The test comes before anything is changed, so this refusal leaves both
  // curves as they were.
  if (oldoc == NULL || oldoc[0] == NULL || oldoc[1] == NULL || oldoc[0]->curve == NULL ||
      oldoc[1]->curve == NULL || front->point_propagate == NULL) {
    screen("WARNING in join_propagated_curves(), no old curves to propagate\n");
    return NO;
  }
  INTERFACE* intfc = oc[0]->curve->interface;
  int saved_interp = interpolate_intfc_states(intfc);
  POINT* p[2];
  // Each old end node is propagated on its own, giving p[0] and p[1]. The two usually differ, and
  // the steps below bridge the gap between them.
  for (int i = 0; i < 2; ++i) {
    CURVE* oldc = oldoc[i]->curve;
    bool at_start = oldoc[i]->orient == POSITIVE_ORIENTATION;
    BOND* b = at_start ? oldc->first : oldc->last;
    double V[MAXD] = {0, 0, 0};
    p[i] = Point(NULL);
    front->point_propagate(front, wave, at_start ? oldc->start->posn : oldc->end->posn, p[i],
                           Hyper_surf_element_of_bond(b), oldc->hs, rp->dt, V);
    // If the old and new records run opposite ways, the left of one is the right of the other, so
    // the propagated states are swapped to suit the new curve.
    if (oldoc[i]->orient != oc[i]->orient) reverse_states_at_point(p[i], front);
  }
  // p[1] becomes the shared node, while p[0] becomes an ordinary point of the first curve next to
  // it.
  NODE* n = make_node(p[1]);
  change_node_of_curve(oc[1]->curve, oc[1]->orient, n);
  // Interpolation is off for this insertion so that p[0] keeps the states it was propagated with.
  // The point goes in while the curve still ends at its old node; moving the end to n afterwards
  // makes the curve run through p[0] to n.
  interpolate_intfc_states(intfc) = NO;
  insert_point_adjacent_to_node(p[0], oc[0]->curve, oc[0]->orient);
  interpolate_intfc_states(intfc) = YES;
  change_node_of_curve(oc[0]->curve, oc[0]->orient, n);
  // Once this is done the orientations differ, so join_pair_at_node does not invert again. It also
  // comes before the states are assigned: both curves now run the same way through n, and the left
  // and right of p[1] fit both.
  if (oc[0]->orient == oc[1]->orient) {
    invert_curve(oc[0]->curve);
    oc[0]->orient = opposite_orient(oc[0]->orient);
  }
  size_t sizest = front->sizest;
  for (int i = 0; i < 2; ++i) {
    CURVE* c = oc[i]->curve;
    if (sizest == 0) break;
    // Tests the node itself, not the orientation, so a single curve closing on itself gets p[1]'s
    // states at both its start and its end.
    if (c->end == n) {
      sv_assign(left_end_state(c), left_state(p[1]), sizest);
      sv_assign(right_end_state(c), right_state(p[1]), sizest);
    }
    if (c->start == n) {
      sv_assign(left_start_state(c), left_state(p[1]), sizest);
      sv_assign(right_start_state(c), right_state(p[1]), sizest);
    }
  }
  CURVE* result = NULL;
  // One curve met itself: there is nothing to join, and the node has to stay as the closing point
  // of the loop.
  if (oc[0]->curve == oc[1]->curve) {
    node_type(n) = CLOSED_NODE;
    result = oc[0]->curve;
    *newn = n;
  } else {
    result = join_pair_at_node(oc, n, rp);
    *newn = NULL;
    // The joined curve replaces both, so the records are cleared to keep the caller from using
    // curves that were joined away.
    oc[0]->curve = oc[1]->curve = NULL;
  }
  // Restored on success and on a failed join alike, since the NULL test comes only after this.
  interpolate_intfc_states(intfc) = saved_interp;
  *newc = result;
  if (debugging("join_prop")) {
    printf("merged curve\n");
    if (result != NULL) print_curve(result);
  }
  if (result == NULL) {
    screen("WARNING in join_propagated_curves(), merge_propagated_curves() returns NULL\n");
    return NO;
  }
  return YES;
}

}  // namespace

void reset_bdry_rp_for_tests() {
  // Clears pointers and sizes together, so the next use asks for new states instead of relying on
  // an old size. It frees nothing itself.
  join_st = connect_st_l = connect_st_r = NULL;
  join_st_size = connect_st_l_size = connect_st_r_size = 0;
}

// Moves the physical node beyond the wall, collects where its physical curves now cross the
// boundary, untangles at those crossings and removes the curves left without extent. GOOD_STEP
// means the new interface is finished; MODIFY_TIME_STEP asks the caller to try again with another
// step.
int phys_node_crosses_bdry(Front* front, Front* newfront, POINTER wave, RPROBLEM* rp, NODE_FLAG flag) {
  debug_print("pncb", "Entered phys_node_crosses_bdry()\n");
  if (debugging("pncb")) {
    printf("Old interface\n");
    print_interface(rp->old_intfc);
    printf("New interface\n");
    print_interface(rp->new_intfc);
  }
  Rp_node* rpn = find_rpn_with_physical_node(NULL, rp, YES);
  // The flag was passed by value, so these settings do not reach the caller. The preset velocity
  // is the one that ensure_node_crosses_bdry puts on the new node, which is why that call must
  // come before node_propagate.
  flag.node_shift_only = YES;
  flag.node_flag_3 = YES;
  flag.node_velocity_preset = YES;
  ensure_node_crosses_bdry(rpn->old_node, rpn->node, rp->dt, front->rect_grid);

  RPROBLEM* raised = NULL;
  double factor = 1.0;
  int ns = front->node_propagate(front, wave, rpn->old_node, rpn->node, &raised, rp->dt, &factor, flag);
  if (ns != GOOD_NODE) {
    free_raised(&raised);
    if (ns == MODIFY_TIME_STEP_NODE) return MODIFY_TIME_STEP;
    screen("WARNING in phys_node_crosses_bdry(), node propagate failed for rp, status = %s\n",
           node_status_as_string(ns));
    return ERROR_IN_STEP;
  }
  CROSS* cross = NULL;
  // A physical curve without a crossing is treated as a matter of step size, so this asks for
  // another step instead of reporting an error.
  if (!generate_boundary_cross_list(&cross, rp, front, wave)) {
    free_raised(&raised);
    screen("WARNING in phys_node_crosses_bdry(), generate_boundary_cross_list() failed\n");
    return MODIFY_TIME_STEP;
  }
  // A front may bring its own untangling function; f_boundary_untangle is the default, called with
  // the same arguments.
  int us = (front->fr_bdry_untangle != NULL) ? front->fr_bdry_untangle(newfront, &cross, rp, NO, YES)
                                             : f_boundary_untangle(newfront, &cross, rp, NO, YES);
  free_raised(&raised);
  if (us == MODIFY_TIME_STEP_TO_UNTANGLE || us == MODIFY_TIME_STEP_TO_UNTANGLE_BUT_FORCE_TANGLE) {
    debug_print("pncb", "boundary untangle returns MODIFY_TIME_STEP_TO_UNTANGLE\n");
    debug_print("pncb", "Left phys_node_crosses_bdry()\n");
    return MODIFY_TIME_STEP;
  }
  if (us != CURVES_UNTANGLED) {
    screen("WARNING in phys_node_crosses_bdry(), boundary untangle() failed\n");
    debug_print("pncb", "Left phys_node_crosses_bdry()\n");
    return ERROR_IN_STEP;
  }
  // Physical curves go first, then the node they met at, and the boundary curves last. The node is
  // tested again because the first deletion works on rp and may have dealt with it.
  delete_null_physical_curves(rp);
  if (rpn->node != NULL) {
    NODE* gone = rpn->node;
    delete_node(gone);
    // Cleared so that the problem does not hand a deleted node to the boundary clean-up that
    // follows.
    rpn->node = NULL;
  }
  delete_null_boundary_curves(rp, newfront, wave);
  if (debugging("pncb")) {
    printf("Untangled interface\n");
    print_interface(newfront->interf);
  }
  debug_print("pncb", "Left phys_node_crosses_bdry()\n");
  return GOOD_STEP;
}

// Lengthens the velocity of newn, if needed, so that a move over dt from the old position ends
// half a cell beyond the wall. The direction is kept, and a velocity that already reaches that far
// is left as it is.
void ensure_node_crosses_bdry(NODE* oldn, NODE* newn, double dt, RECT_GRID* gr) {
  int dim = gr->dim;
  double* nv = Node_vel(newn);
  double pb[MAXD], d[MAXD];
  if (!intersect_ray_with_boundary(Coords(oldn->posn), nv, gr->L, gr->U, pb, dim))
    fatal_walk("ensure_node_crosses_bdry", "intersect_ray_with_boundary(Coords(oldn->posn),nv,L,U,pb,dim)");
  for (int i = 0; i < dim; ++i) d[i] = pb[i] - Coords(oldn->posn)[i];
  // Distance to the wall counted in grid cells. At dh = 2 the factor below is 1 + 0.5 / 2 = 1.25,
  // so d grows to 2.5 cells, half a cell past the wall.
  double dh = scaled_hypot(d, gr->h, dim);
  if (dh > 0.0) {
    for (int i = 0; i < dim; ++i) d[i] *= 1.0 + 0.5 / dh;
  } else {
    // The old node is on the wall already: half a cell along the velocity.
    double vh = scaled_hypot(nv, gr->h, dim);
    for (int i = 0; i < dim; ++i) d[i] = 0.5 * nv[i] / vh;
  }
  // With dt = 0.1 and speed 2 the step is 0.2; if len is 0.5 the velocity is scaled by 2.5 to
  // speed 5, which covers 0.5. A longer step is not cut back.
  double len = mag_vector(d, dim), step = dt * mag_vector(nv, dim);
  if (step > 0.0 && len > step)
    for (int i = 0; i < dim; ++i) nv[i] *= len / step;
}

// Walks the boundary from the first to the last curve of the boundary family for each physical
// curve, and records one crossing per physical curve. One physical curve without a crossing makes
// the whole call fail; with no physical curves the result is YES and an empty list.
int generate_boundary_cross_list(CROSS** cross, RPROBLEM* rp, Front* front, POINTER wave) {
  // A local head lets the first crossing be appended like the later ones.
  CROSS head{};
  CROSS* tail = &head;
  *cross = NULL;
  O_CURVE_FAMILY *af = rp->angle_ordered_curves, *bf = rp->boundary_curves;
  for (O_CURVE* pc = (af != NULL) ? af->first : NULL; pc != NULL; pc = family_next(pc, af)) {
    if (!is_physical_curve(pc->curve)) continue;
    if (bf == NULL || bf->first == NULL || bf->first->curve == NULL) return NO;
    CURVE* last = bf->last->curve;
    // A copy with empty links, so walking along the wall does not alter the family entry.
    O_CURVE boc = {bf->first->curve, bf->first->orient, NULL, NULL};
    CROSS* mine = NULL;
    for (int steps = walk_limit(boc.curve); steps > 0; --steps) {
      BOND *b1 = NULL, *b2 = NULL;
      POINT* p = NULL;
      double s1 = 0, s2 = 0;
      NODE_FLAG flag{};
      if (intersection_of_two_o_curves(pc, NULL, &boc, NULL, &b1, &b2, rp->dt, &p, &s1, &s2, front, wave,
                                       flag)) {
        if (mine == NULL) {
          add_to_cross_list(&tail, pc->curve, b1, boc.curve, b2, p);
          mine = tail;
        } else {
          // A curve may cross the wall more than once. The arguments change places with the
          // orientation, so the comparison is made in the same sense from the curve's node
          // whichever way the curve runs.
          bool keep = (pc->orient == POSITIVE_ORIENTATION)
                          ? points_in_strict_order(mine->p, mine->b1, p, b1, rp->new_intfc->dim)
                          : points_in_strict_order(p, b1, mine->p, mine->b1, rp->new_intfc->dim);
          if (!keep) {
            // The entry is overwritten where it stands, so the list keeps a single crossing for
            // this curve.
            mine->p = p;
            mine->c1 = pc->curve;
            mine->b1 = b1;
            mine->c2 = boc.curve;
            mine->b2 = b2;
          }
        }
      }
      // Tested after the intersection, so the last boundary curve is searched too, and a family
      // with only one curve still gets its pass.
      if (boc.curve == last) break;
      if (!next_boundary(boc.curve, boc.orient, &boc.curve, &boc.orient))
        fatal_walk("generate_boundary_cross_list",
                   "next_boundary(BOC.curve,BOC.orient,&BOC.curve, &BOC.orient)");
      // next_boundary gives the orientation at the node shared with the curve just left. Turning
      // it round makes the next call leave from the far end; otherwise the walk would step back.
      if (boc.curve != last) boc.orient = opposite_orient(boc.orient);
    }
    if (mine == NULL) return NO;
  }
  *cross = head.next;
  // The first entry was linked to the local head, which is gone after the return.
  if (*cross != NULL) (*cross)->prev = NULL;
  return YES;
}

// Finds the fixed node the incident curve ran into, collects the nodes reached across the null
// boundary curves beyond it, and propagates each of them past the fixed node. If no null curve
// follows, nothing is propagated and the step is good.
int incident_curve_crosses_fixed_node(Front* front, Front*, POINTER wave, RPROBLEM* rp) {
  const bool debug = debugging("iccfn") != 0;
  O_CURVE_FAMILY* bf = rp->boundary_curves;
  O_CURVE* ahead = NULL;
  if (bf != NULL && bf->first != NULL && bf->first->curve != NULL) {
    // The first entry wins if the nodes of both family ends are fixed.
    for (O_CURVE* e : {bf->first, bf->last}) {
      if (e == NULL || e->curve == NULL) continue;
      NODE* n = Node_of_o_curve(e);
      if (node_type(n) == FIXED_NODE || fixed_type_node(n)) {
        ahead = e;
        break;
      }
    }
  }
  if (ahead == NULL) {
    screen("WARNING in incident_curve_crosses_fixed_node(), ");
    screen("No fixed node in incident_curve_crosses_fixed_node()\n");
    screen("Probable error in identifying rproblem\n");
    screen("Attempting repropagation at larger dt\n");
    rp->dt_frac = Max_time_step_modification_factor(front);
    return MODIFY_TIME_STEP;
  }
  Rp_node* rp_fixedn = NULL;
  if (!rp_node_with_node(&rp_fixedn, rp, Node_of_o_curve(ahead))) {
    screen("ERROR in incident_curve_crosses_fixed_node() rp_node_with_node() failed\n");
    clean_up(ERROR);
  }
  CURVE* bc = NULL;
  int bc_orient = ORIENTATION_NOT_SET;
  auto next_or_die = [](CURVE* c, int orient, CURVE** nc, int* no) {
    if (!next_boundary(c, orient, nc, no)) {
      screen("ERROR in incident_curve_crosses_fixed_node() next_boundary() failed\n");
      clean_up(ERROR);
    }
  };
  next_or_die(ahead->curve, ahead->orient, &bc, &bc_orient);
  if (debug) {
    printf("Input rp\n");
    print_rproblem(rp);
    printf("rp_fixedn\n");
    print_rp_node(rp_fixedn, rp);
    printf("ahead OCURVE\n");
    print_o_curve(ahead);
    printf("next boundary curve, orient = %s\n", orientation_name(bc_orient));
    print_curve(bc);
  }
  Rp_node** crossed = NULL;
  // Each null curve contributes the node at its far end, and the first curve that is not null
  // stops the walk. Two null curves in a row give two nodes to propagate, in the order met along
  // the wall.
  for (int steps = walk_limit(bc); steps > 0 && is_null_curve(bc, rp); --steps) {
    bc_orient = opposite_orient(bc_orient);
    Rp_node* rpn = NULL;
    if (!rp_node_with_node(&rpn, rp, node_at_orient(bc, bc_orient))) {
      screen("ERROR in incident_curve_crosses_fixed_node() rp_node_with_node() failed\n");
      clean_up(ERROR);
    }
    if (!add_to_pointers(rpn, &crossed)) {
      screen("ERROR in incident_curve_crosses_fixed_node() add_to_pointers() failed\n");
      clean_up(ERROR);
    }
    next_or_die(bc, bc_orient, &bc, &bc_orient);
  }
  int num_cross = (crossed != NULL) ? size_of_pointers(crossed) : 0;
  if (debug) printf("num_cross_node = %d\n", num_cross);

  // Switched off while these nodes are propagated and put back after the loop. A failure ends the
  // loop through status instead of returning, so the old value is restored then too.
  int saved_cfl = Apply_CFL_at_nodes(front);
  Apply_CFL_at_nodes(front) = NO;
  int status = GOOD_STEP;
  for (int i = 0; i < num_cross && status == GOOD_STEP; ++i) {
    Rp_node* rpn = crossed[i];
    NODE_FLAG flag{};
    flag.continue_past_fixed_node = YES;
    flag.node_flag_3 = YES;
    RPROBLEM* raised = NULL;
    double factor = 1.0;
    bool b_node_on = false;
    if (debug) {
      printf("Calling node_propagate\n");
      // Turned on only if it was off, and remembered, so a B_node setting made by the user
      // survives the call.
      if (!debugging("B_node")) {
        add_to_debug("B_node");
        b_node_on = true;
      }
    }
    int ns = front->node_propagate(front, wave, rpn->old_node, rpn->node, &raised, rp->dt, &factor, flag);
    if (b_node_on) remove_from_debug("B_node");
    if (ns == CROSS_PAST_CURVE_NODE) {
      // The crossing joined this problem to others: solve the merged one.
      merge_rproblems(rp, raised);
      // The raised problem now belongs to rp; clearing the pointer keeps free_raised from freeing
      // it below.
      raised = NULL;
      for (RPROBLEM* earlier = rp->prev; earlier != NULL;) {
        // The link is read first because the merge deletes the earlier problem.
        RPROBLEM* before = earlier->prev;
        merge_and_delete_overlaps(rp, earlier);
        earlier = before;
      }
      init_rproblem(rp, front);
      if (curve_exits_parallel_to_bdry(front, wave, rp) != GOOD_STEP) {
        screen("WARNING in incident_curve_crosses_fixed_node(), curve_exits_parallel_to_bdry failed\n");
        screen("status set to ERROR_NODE\n");
        // Sends the failure into the retry branch below, which asks for a larger step.
        ns = ERROR_NODE;
      }
    }
    if (ns == GOOD_NODE || ns == CROSS_PAST_CURVE_NODE) {
      free_raised(&raised);
      continue;
    }
    // Only an explicit request for a new step asks for the smallest factor; other failures ask for
    // the largest, so the curve moves farther on the next try.
    if (ns == MODIFY_TIME_STEP_NODE) {
      rp->dt_frac = Min_time_step_modification_factor(front);
    } else {
      screen("WARNING in incident_curve_crosses_fixed_node(), node propagation returns %s\n",
             node_status_as_string(ns));
      screen("Attempting repropagation at larger dt\n");
      rp->dt_frac = Max_time_step_modification_factor(front);
    }
    free_raised(&raised);
    status = MODIFY_TIME_STEP;
  }
  Apply_CFL_at_nodes(front) = saved_cfl;
  if (debug) {
    printf("Interface after incident_curve_crosses_fixed_node()\n");
    print_interface(rp->new_intfc);
  }
  return status;
}

// Propagates the first node of the problem that is not fixed, as a plain shift. Results other than
// GOOD_NODE count as an error here, including a request for another time step.
int bdry_rp_1i_0f(Front* front, POINTER wave, RPROBLEM* rp) {
  Rp_node* rpn = NULL;
  for (Rp_node* r = rp->first_rp_node; r != NULL && rpn == NULL; r = r->next)
    if (r->node != NULL && node_type(r->node) != FIXED_NODE) rpn = r;
  // Starts as an error, so a problem without a movable node takes the same failure path as a
  // failed propagation.
  int ns = ERROR_NODE;
  RPROBLEM* raised = NULL;
  if (rpn != NULL) {
    NODE_FLAG flag{};
    flag.node_shift_only = YES;
    flag.node_flag_3 = YES;
    double factor = 1.0;
    debug_print("2drp", "Calling node_propagate\n");
    ns = front->node_propagate(front, wave, rpn->old_node, rpn->node, &raised, rp->dt, &factor, flag);
  }
  if (ns != GOOD_NODE) {
    free_raised(&raised);
    screen("WARNING: in bdry_rp_1i_0f()\nnode propagation failed\n");
    return ERROR_IN_STEP;
  }
  free_raised(&raised);
  return GOOD_STEP;
}

// Brings the components beside the two incident curves into agreement, joins the curves into one
// and then removes boundary curves left null.
int bdry_rp_2i(Front* front, Front* newfront, POINTER wave, RPROBLEM* rp) {
  O_CURVE *oldf[2], *newf[2];
  if (!find_curves_at_rp_with_status(oldf, newf, 2, rp, 3)) {
    screen("WARNING in bdry_rp_2i(), can't find incident curves\n");
    return ERROR_IN_STEP;
  }
  // Copies: the joins below may free family entries.
  O_CURVE newrec[2] = {*newf[0], *newf[1]}, oldrec[2] = {*oldf[0], *oldf[1]};
  // The copies are cut loose from the family lists, so nothing can walk from them into entries
  // that the join may free.
  for (O_CURVE* r : {&newrec[0], &newrec[1], &oldrec[0], &oldrec[1]}) r->prev = r->next = NULL;
  CURVE* c0 = newrec[0].curve;
  int o0 = newrec[0].orient;
  // The side of a curve swaps when it is seen from its other end, so the two turning directions
  // are exchanged with c0's orientation.
  ANGLE_DIRECTION dir_a = (o0 == POSITIVE_ORIENTATION) ? CLOCKWISE : COUNTER_CLOCK;
  ANGLE_DIRECTION dir_b = (dir_a == CLOCKWISE) ? COUNTER_CLOCK : CLOCKWISE;
  auto neg = [](CURVE* c) { return negative_component(c->hs); };
  auto pos = [](CURVE* c) { return positive_component(c->hs); };
  CURVE* c1 = newrec[1].curve;
  if (o0 == newrec[1].orient) {
    if (neg(c0) != neg(c1)) reset_component_of_loop(c0, o0, dir_a, pos(c1), front);
    if (pos(c0) != neg(c1)) reset_component_of_loop(c0, o0, dir_b, neg(c1), front);
  } else {
    // The curves follow on from each other here, so like sides must agree. With c0 at negative 2,
    // positive 3 and c1 at negative 2, positive 4, only the second loop is reset, to 4.
    if (neg(c0) != neg(c1)) reset_component_of_loop(c0, o0, dir_a, neg(c1), front);
    if (pos(c0) != pos(c1)) reset_component_of_loop(c0, o0, dir_b, pos(c1), front);
  }
  NODE* newn = NULL;
  CURVE* newc = NULL;
  O_CURVE* noc[2] = {&newrec[0], &newrec[1]};
  O_CURVE* ooc[2] = {&oldrec[0], &oldrec[1]};
  if (!join_propagated_curves(&newn, &newc, noc, ooc, NO, front, newfront, wave, rp)) return ERROR_IN_STEP;
  delete_null_boundary_curves(rp, front, wave);
  return GOOD_STEP;
}

// Cuts both curves back to their crossing, or hands them to merge_propagated_curves when they do
// not cross. After a join *newc is the new curve and *newn is NULL; a closed curve returns both.
// With add_new_node set, two different crossing curves stay separate, so *newn is the node and
// *newc stays NULL.
int join_propagated_curves(NODE** newn, CURVE** newc, O_CURVE** oc, O_CURVE** oldoc, int add_new_node,
                           Front* front, Front* newfront, POINTER wave, RPROBLEM* rp) {
  const bool debug = debugging("join_prop") != 0;
  if (debug) {
    printf("Entered join_propagated_curves()\n");
    printf("Joining propagated curve pair\n");
    printf("add_new_node = %s\n", add_new_node ? "YES" : "NO");
  }
  *newn = NULL;
  *newc = NULL;
  if (oc == NULL) {
    screen("WARNING in join_propagated_curves(), oc == NULL\n");
    return NO;
  }
  if (debug) print_pair(oc);
  // A pair with a missing member has nothing to join.
  if (oc[0] == NULL || oc[1] == NULL || oc[0]->curve == NULL || oc[1]->curve == NULL) {
    debug_print("join_prop", "Left join_propagated_curves()\n");
    return NO;
  }
  if (oc[0]->curve == oc[1]->curve) debug_print("join_prop", "New closed curve will be formed\n");
  BOND *b0 = NULL, *b1 = NULL;
  POINT* pc = NULL;
  double s0 = 0, s1 = 0;
  NODE_FLAG flag{};
  // Old curves are optional for the intersection test, but the merge without a crossing refuses to
  // work without them.
  O_CURVE* old0 = (oldoc != NULL) ? oldoc[0] : NULL;
  O_CURVE* old1 = (oldoc != NULL) ? oldoc[1] : NULL;
  if (!intersection_of_two_o_curves(oc[0], old0, oc[1], old1, &b0, &b1, rp->dt, &pc, &s0, &s1, front, wave,
                                    flag)) {
    debug_print("join_prop", "Propagated curves don't intersect\n");
    int ok = merge_propagated_curves(newn, newc, oc, oldoc, front, wave, rp);
    debug_print("join_prop", "Left join_propagated_curves()\n");
    return ok;
  }
  debug_print("join_prop", "Propagated curves intersect\n");
  NODE* n = make_node(pc);
  BOND* bonds[2] = {b0, b1};
  double fr[2] = {s0, s1};
  for (int i = 0; i < 2; ++i) {
    // Both curves are cut at the same point pc and tied to the same node n, each using its own
    // bond and fraction for its states.
    connect_curves_at_new_node(oc[i]->curve, bonds[i], fr[i], pc, oc[i]->orient, n, newfront);
  }
  *newn = n;
  if (oc[0]->curve == oc[1]->curve) {
    node_type(n) = CLOSED_NODE;
    // The two ends were interpolated on different bonds and can disagree at the point where the
    // loop closes, so they are given one mean state.
    if (!add_new_node) average_closed_curve_states(oc[0]->curve, pc, front);
    *newc = oc[0]->curve;
  } else if (!add_new_node) {
    CURVE* joined = join_pair_at_node(oc, n, rp);
    // On failure *newn still names n, because join_pair_at_node deletes the node only after a
    // successful join.
    if (joined == NULL) {
      screen("WARNING in join_propagated_curves(), join_curves() returns NULL\n");
      return NO;
    }
    *newn = NULL;
    *newc = joined;
  }
  debug_print("join_prop", "Left join_propagated_curves()\n");
  return YES;
}
