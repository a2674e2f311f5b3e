// Two more crossing searches on the new interface of a step: where one propagated curve leaving a node
// meets a circle about a given centre (classified like the two-curve search, the rest handed to the
// circle status), and the first crossing of two oriented curves walked outward from their nodes,
// optionally after propagating their node ends and optionally by extending secants.
#include <algorithm>
#include <limits>

#include "front.h"

namespace {

const char* const CIRCLE_CROSSING = "crossing_of_a_propagated_curve_and_circle";

// These scratch points and bonds are shared by successive calls, so whatever a call leaves in them
// lasts until the next one. A result that has to outlive the call is copied out, as found() does
// with the crossing.
ScratchPoint Circle_p, Circle_p_opp, Circle_trace;
ScratchPoint Isect_pc, Isect_p1, Isect_p2, Isect_pmid, Isect_p1_opp, Isect_p2_opp;
ScratchBond Isect_bdir1, Isect_bdir2;

// The bond touching the node from which the curve is walked: the first for a positive orientation,
// the last for a negative one.
BOND* node_bond(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->first : oc->curve->last;
}

BOND* opp_node_bond(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->last : oc->curve->first;
}

// Steps away from the node. At the far end of the curve the link is NULL, and that is what ends
// the walks below.
BOND* outward(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->next : b->prev;
}

// The parameter of a bond's end at the opposite node (far) or at the node (near).
double end_parameter(int orient, bool far) {
  // A bond's parameter runs from 0 at its start to 1 at its end, whatever the orientation. For a
  // negative orientation the node sits at the bond's end, so far gives 0.0 and near gives 1.0.
  return ((orient == POSITIVE_ORIENTATION) == far) ? 1.0 : 0.0;
}

bool has_curve(O_CURVE* oc) {
  return oc != NULL && oc->curve != NULL;
}

// Puts the opposite node's own position back into the bond end that pointed at a scratch point.
void restore_opp_end(BOND* b, NODE* oppn, int orient, int dim) {
  // A missing bond or node means that no far end was replaced, so there is nothing to undo.
  if (b == NULL || oppn == NULL) return;
  if (orient == POSITIVE_ORIENTATION)
    b->end = oppn->posn;
  else
    b->start = oppn->posn;
  // The bond stores its length, so it has to be recomputed each time an end is exchanged.
  set_bond_length(b, dim);
}

POINT* new_point_at(POINT* p) {
  return Point(Coords(p));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A propagated curve against a circle

void set_vel_of_circle_crossing_node(BOND* oldb, int old_orient, BOND* newb, int new_orient, NODE* center,
                                     int dim, double radius, double dt) {
  // The node is marked as computed with zero velocity before the trace is tried, so the early
  // return below leaves a defined value behind.
  propagation_status(center) = VEL_COMPUTED_NODE;
  for (int i = 0; i < dim; ++i) Node_vel(center)[i] = 0.0;
  // For a node bond this picks the end away from the node, on the old and on the new curve. The
  // trace runs between these two points.
  POINT* oldp = (old_orient == POSITIVE_ORIENTATION) ? oldb->end : oldb->start;
  POINT* newp = (new_orient == POSITIVE_ORIENTATION) ? newb->end : newb->start;
  POINT* P = scratch_point(&Circle_trace, center->interface);
  double t = 0.0;
  if (!robust_circle_cross_trace(oldp, newp, center->posn, NULL, radius, &t, P)) {
    screen("ERROR in %s(), %s failed\n", "set_vel_of_circle_crossing_node",
           "robust_circle_cross_trace(oldp,newp,center->posn,NULL,radius,&t,&P)");
    clean_up(ERROR);
  }
  // The trace parameter t is a fraction of the step. With t = 0.5 and dt = 0.2 the time is 0.1,
  // and a displacement of 0.03 gives a velocity of 0.3. A time below machine epsilon would make
  // the division meaningless, so the velocity stays zero.
  const double tp = t * dt;
  if (tp < std::numeric_limits<double>::epsilon()) return;
  for (int i = 0; i < dim; ++i) Node_vel(center)[i] = (Coords(P)[i] - Coords(center->posn)[i]) / tp;
}

int no_cross_of_propagated_curve_and_circle(O_CURVE* oldc, O_CURVE* newc, BOND* bvirtual, POINT* p_opp,
                                            POINT* pc, double* dt_frac, double radius, double dt,
                                            Front* front, POINTER wave, RPROBLEM** rp) {
  (void)dt_frac;
  double fraction = 1.0;
  // Reached when the walk along the new curve gave no accepted crossing. The circle status decides
  // what the failure means, and that status is handed back unchanged.
  const int status = find_circle_cross_status(oldc, newc, p_opp, pc, front, &fraction, radius);
  if (status == PSEUDOCROSS_NODE_NODE || status == CROSS_NODE_NODE)
    set_vel_of_circle_crossing_node(node_bond(oldc), oldc->orient, bvirtual, newc->orient,
                                    Node_of_o_curve(newc), front->rect_grid->dim, radius, dt);
  // Both node-node statuses set the centre's velocity above, but a pseudo-crossing stops there. A
  // real one also records the new and old nodes at both ends of the curve as a problem to resolve,
  // together with the fraction of the step. The list ends with NULL.
  if (status == CROSS_NODE_NODE) {
    NODE* list[5] = {Node_of_o_curve(newc), Node_of_o_curve(oldc), Opp_node_of_o_curve(newc),
                     Opp_node_of_o_curve(oldc), NULL};
    augment_rproblem_list(rp, list, dt, fraction, oldc->curve->interface, newc->curve->interface, front,
                          wave);
  }
  return status;
}

// The answers are tried in a fixed order: a preset node velocity, a checked crossing on the
// virtual bond or further out, the degenerate circle, and last the circle status. The first that
// applies sets done, and GOOD_NODE goes with a filled pc, newb and s.
int crossing_of_a_propagated_curve_and_circle(O_CURVE* oldc, O_CURVE* newc, POINT* center, POINT* pc,
                                              BOND** newb, double* s, double radius, double dt, Front* front,
                                              POINTER wave, RPROBLEM** rp, double* dt_frac, NODE_FLAG flag) {
  debug_print("circle_crossing", "Entered %s()\n", CIRCLE_CROSSING);
  INTERFACE* sintfc = (front->interf != NULL) ? front->interf : newc->curve->interface;
  POINT* p = scratch_point(&Circle_p, sintfc);
  POINT* p_opp = scratch_point(&Circle_p_opp, sintfc);
  RECT_GRID* gr = front->rect_grid;
  const int dim = gr->dim;
  const double widen = i_user_interface(sintfc)._tol_4;
  double L[MAXD] = {0.0, 0.0, 0.0}, U[MAXD] = {0.0, 0.0, 0.0};
  // The box for check_cross is the grid's virtual domain widened by a fraction of a cell on each
  // side. With h = 0.1 and a tolerance of 0.01, a lower bound of 0 becomes -0.001.
  for (int i = 0; i < dim; ++i) {
    L[i] = gr->VL[i] - widen * gr->h[i];
    U[i] = gr->VU[i] + widen * gr->h[i];
  }
  // This bond lives on the stack, so its address must not reach the caller. When the crossing lies
  // on it, newb gets a real bond of the new curve instead.
  BOND bvirtual{};
  NODE* oppn = NULL;
  BOND* bdir = NULL;
  double V[MAXD] = {0.0, 0.0, 0.0};
  // Has to come before every branch below: it prepares the virtual bond and may hang the far end
  // of bdir on the scratch point p_opp, which restore_opp_end undoes before the return.
  init_curve_for_crossing(p, p_opp, &bvirtual, oldc, newc, &oppn, &bdir, front, wave, dt, V, flag);

  int status = ERROR_NODE;
  bool done = false;
  // With a preset velocity no crossing is searched. The node moves in a straight line, so an old
  // coordinate of 0.2 with velocity 3 and dt 0.1 lands at 0.5, and the far end of the new curve is
  // reported as the place of the crossing.
  if (flag.node_velocity_preset == 1) {
    const double* old = Coords(Node_of_o_curve(oldc)->posn);
    const double* v = Node_vel(Node_of_o_curve(newc));
    for (int i = 0; i < dim; ++i) Coords(pc)[i] = old[i] + dt * v[i];
    *newb = opp_node_bond(newc);
    *s = end_parameter(newc->orient, true);
    status = GOOD_NODE;
    done = true;
  }
  bool crossed = false;
  if (!done && radius > 0.0) {
    // The walk starts on the virtual bond and leaves it through its own next or prev link. If that
    // link is NULL, no further bond is tested.
    for (BOND* b = &bvirtual; b != NULL && !done; b = outward(b, newc->orient)) {
      if (!robust_cross_bond_circle(b, center, radius * radius, s, pc)) continue;
      // Set even when check_cross then rejects the point. A circle that was met but rejected must
      // go to the status search, not to the degenerate case below.
      crossed = true;
      if (check_cross(b, newc, NULL, NULL, pc, L, *s, 0.0, U, dim) != GOOD_CROSS) continue;
      *newb = (b == &bvirtual) ? node_bond(newc) : b;
      // With four points the curve has three bonds, so the second bond counted from the node
      // exists and is not the last one.
      if (b == &bvirtual && flag.virtual_bond_at_second_point == 1 && newc->curve->num_points >= 4)
        *newb = outward(*newb, newc->orient);
      status = GOOD_NODE;
      done = true;
    }
  }
  // The limit is 0.005 of the smaller spacing, so cells of 0.02 by 0.01 give 0.00005. A zero or
  // negative radius also ends here, since the walk above was skipped for it.
  if (!done && !crossed && radius <= 0.005 * std::min(gr->h[0], gr->h[1])) {
    // A degenerate circle: the node stays where it was.
    for (int i = 0; i < dim; ++i) Coords(pc)[i] = Coords(Node_of_o_curve(oldc)->posn)[i];
    *newb = node_bond(newc);
    *s = end_parameter(newc->orient, false);
    status = GOOD_NODE;
    done = true;
  }
  if (!done)
    status = no_cross_of_propagated_curve_and_circle(oldc, newc, &bvirtual, p_opp, pc, dt_frac, radius, dt,
                                                     front, wave, rp);
  // Every path comes through here, the preset one included, because the curve must not keep a far
  // end that points at scratch storage.
  restore_opp_end(bdir, oppn, newc->orient, dim);
  if (debugging("circle_crossing"))
    (void)printf("Left %s(), status = %s\n", CIRCLE_CROSSING, node_status_as_string(status));
  return status;
}

// ---------------------------------------------------------------------------------------------
// The first crossing of two oriented curves

void leave_intersection_of_two_o_curves(O_CURVE* oldc1, O_CURVE* oldc2, O_CURVE* newc1, O_CURVE* newc2,
                                        BOND* bdir1, BOND* bdir2, NODE* oppn1, NODE* oppn2) {
  O_CURVE* olds[2] = {oldc1, oldc2};
  O_CURVE* news[2] = {newc1, newc2};
  BOND* bdirs[2] = {bdir1, bdir2};
  NODE* oppns[2] = {oppn1, oppn2};
  // Undoes prepare_curve for each pair that has both an old and a new curve. The node bond gets
  // the node's own position back in place of the propagated scratch point.
  for (int k = 0; k < 2; ++k) {
    if (!has_curve(olds[k]) || !has_curve(news[k])) continue;
    CURVE* c = news[k]->curve;
    const int dim = c->interface->dim;
    BOND* b = node_bond(news[k]);
    if (news[k]->orient == POSITIVE_ORIENTATION)
      b->start = c->start->posn;
    else
      b->end = c->end->posn;
    set_bond_length(b, dim);
    // The far end is put back where a virtual opposite node was set. Callers that set none pass
    // NULL and have just the node ends restored.
    if (bdirs[k] != NULL && oppns[k] != NULL) restore_opp_end(bdirs[k], oppns[k], news[k]->orient, dim);
  }
}

namespace {

// What one call of the two-curve intersection carries between its steps.
struct Intersection {
  O_CURVE *newc1, *oldc1, *newc2, *oldc2;
  BOND **newb1cr, **newb2cr;
  POINT** pc;
  double *s1, *s2;
  // These stay NULL until set_virtual_opp_node fills them, and NULL tells the restoring step to
  // leave the far end alone.
  NODE *oppn1 = NULL, *oppn2 = NULL;
  BOND *bopp1 = NULL, *bopp2 = NULL;
  int answer = NO;
};

// Once prepare_curve has run, each return goes through here, so that no bond is left hanging on a
// scratch point.
int leave_intersection(Intersection* x) {
  leave_intersection_of_two_o_curves(x->oldc1, x->oldc2, x->newc1, x->newc2, x->bopp1, x->bopp2, x->oppn1,
                                     x->oppn2);
  debug_print("intersection", "Left intersection_of_two_o_curves(), answer = %s\n", x->answer ? "YES" : "NO");
  return x->answer;
}

// Takes the bond of newc1 first and that of newc2 second. The parameters s1 and s2 are not set
// here, as the crossing test has already written them through the caller's pointers.
int found(Intersection* x, POINT* cross, BOND* b1, BOND* b2) {
  *x->pc = new_point_at(cross);
  *x->newb1cr = b1;
  *x->newb2cr = b2;
  x->answer = YES;
  return leave_intersection(x);
}

// Propagates the old node end into p and hangs the new curve's node bond on it, then sets the virtual
// opposite node when the new curve corresponds to the old one.
void prepare_curve(O_CURVE* newc, O_CURVE* oldc, POINT* p, POINT* p_opp, NODE** oppn, BOND** bopp, double dt,
                   Front* front, POINTER wave, NODE_FLAG flag) {
  // Without an old curve there is nothing to propagate, so the new curve keeps its bonds as they
  // are.
  if (!has_curve(oldc)) return;
  CURVE* c = newc->curve;
  const int dim = c->interface->dim;
  if (flag.keep_new_node_ends != 1 && front->point_propagate != NULL) {
    double V[MAXD] = {0.0, 0.0, 0.0};
    BOND* oldb = node_bond(oldc);
    front->point_propagate(front, wave, Node_of_o_curve(oldc)->posn, p, Hyper_surf_element_of_bond(oldb),
                           Hyper_surf(oldc->curve), dt, V);
    // When the two curves run in opposite directions at the node, left and right change places, so
    // the propagated states are swapped before they are copied to the new curve.
    if (oldc->orient != newc->orient) reverse_states_at_point(p, front);
    const size_t sizest = (size_of_state(c->interface) > 0) ? front->sizest : 0;
    if (sizest > 0) {
      // These node states stay after the call, as the restoring step resets just the bond ends and
      // lengths.
      sv_assign(Left_state_at_node(c, newc->orient), left_state(p), sizest);
      sv_assign(Right_state_at_node(c, newc->orient), right_state(p), sizest);
    }
    // From here until the restoring step the curve's node bond points at scratch storage, and the
    // crossing search sees the propagated position through it.
    BOND* b = node_bond(newc);
    if (newc->orient == POSITIVE_ORIENTATION)
      b->start = p;
    else
      b->end = p;
    set_bond_length(b, dim);
  }
  if (correspond_hyper_surf(c->hs) == oldc->curve->hs)
    set_virtual_opp_node(p_opp, oldc, newc, oppn, bopp, front, wave, dt);
}

// Compares point addresses, not coordinates, so two distinct points at the same place do not count
// as shared.
bool share_a_point(BOND* a, BOND* b) {
  return a->start == b->start || a->start == b->end || a->end == b->start || a->end == b->end;
}

// The bond of oc that ends the walk against a secant: the one held in the secant's link beyond it.
BOND* secant_stop(BOND* bdir, int orient) {
  // A NULL link sets no limit, and secant_meets then walks to the end of the curve.
  return (orient == POSITIVE_ORIENTATION) ? bdir->prev : bdir->next;
}

// Extends the secant of `from` to the bonds of `onto` walked outward from its node.
bool secant_meets(BOND* bdir, O_CURVE* from, O_CURVE* onto, double* sf, double* so, POINT* cross,
                  Front* front, BOND** hit) {
  BOND* stop = secant_stop(bdir, from->orient);
  for (BOND* b = node_bond(onto); b != NULL && b != stop; b = outward(b, onto->orient)) {
    if (robust_extend_bond_to_cross_bond(bdir, from->orient, b, sf, so, cross, front->rect_grid->h,
                                         front->rect_grid->dim)) {
      *hit = b;
      return true;
    }
  }
  return false;
}

}  // namespace

// Tries a preset velocity, then real bond crossings, then one secant against the other curve, then
// both secants against each other. YES comes with a newly made point in pc and a bond of each
// curve. A search that fails leaves pc and both bonds NULL.
int intersection_of_two_o_curves(O_CURVE* newc1, O_CURVE* oldc1, O_CURVE* newc2, O_CURVE* oldc2,
                                 BOND** newb1cr, BOND** newb2cr, double dt, POINT** pc, double* s1,
                                 double* s2, Front* front, POINTER wave, NODE_FLAG flag) {
  debug_print("intersection", "Entered intersection_of_two_o_curves()\n");
  const int low1 = wave_type(newc1->curve->hs) < FIRST_PHYSICS_WAVE_TYPE;
  const int low2 = wave_type(newc2->curve->hs) < FIRST_PHYSICS_WAVE_TYPE;
  INTERFACE* sintfc = (front->interf != NULL) ? front->interf : newc1->curve->interface;
  POINT* cross = scratch_point(&Isect_pc, sintfc);
  POINT* p1 = scratch_point(&Isect_p1, sintfc);
  POINT* p2 = scratch_point(&Isect_p2, sintfc);
  POINT* pmid = scratch_point(&Isect_pmid, sintfc);
  POINT* p1_opp = scratch_point(&Isect_p1_opp, sintfc);
  POINT* p2_opp = scratch_point(&Isect_p2_opp, sintfc);
  BOND* bdir1 = scratch_bond(&Isect_bdir1, sintfc);
  BOND* bdir2 = scratch_bond(&Isect_bdir2, sintfc);
  const int dim = front->rect_grid->dim;

  // The same curve walked the same way would be compared with itself. This return comes before any
  // output is written. The same curve with opposite orientations is allowed and is walked from
  // both ends.
  if (newc1->curve == newc2->curve && newc1->orient == newc2->orient) {
    debug_print("intersection", "Left intersection_of_two_o_curves(), answer = NO\n");
    return NO;
  }
  Intersection x{newc1, oldc1, newc2, oldc2, newb1cr, newb2cr, pc, s1, s2};
  *newb1cr = *newb2cr = NULL;

  if (flag.node_velocity_preset == 1) {
    // The start position comes from the first pair that has an old curve, and the velocity from
    // the new node of that same pair. With no old curve at all, the node of newc1 moves by its own
    // velocity.
    O_CURVE* from_old = has_curve(oldc1) ? oldc1 : (has_curve(oldc2) ? oldc2 : newc1);
    NODE* moving = Node_of_o_curve(has_curve(oldc1) ? newc1 : (has_curve(oldc2) ? newc2 : newc1));
    const double* old = Coords(Node_of_o_curve(from_old)->posn);
    for (int i = 0; i < dim; ++i) Coords(cross)[i] = old[i] + dt * Node_vel(moving)[i];
    *pc = new_point_at(cross);
    *newb1cr = opp_node_bond(newc1);
    *newb2cr = opp_node_bond(newc2);
    *s1 = end_parameter(newc1->orient, true);
    *s2 = end_parameter(newc2->orient, true);
    // prepare_curve has not run on this path, so there are no virtual far ends to pass.
    leave_intersection_of_two_o_curves(oldc1, oldc2, newc1, newc2, NULL, NULL, NULL, NULL);
    debug_print("intersection", "Left intersection_of_two_o_curves(), answer = YES\n");
    return YES;
  }

  // The scratch bonds are used again from call to call. An old link left in them would be taken by
  // secant_stop as the end of a walk.
  bdir1->next = bdir1->prev = NULL;
  bdir2->next = bdir2->prev = NULL;
  *pc = NULL;
  prepare_curve(newc1, oldc1, p1, p1_opp, &x.oppn1, &x.bopp1, dt, front, wave, flag);
  prepare_curve(newc2, oldc2, p2, p2_opp, &x.oppn2, &x.bopp2, dt, front, wave, flag);

  // The first hit is the nearest along newc1, not along newc2: a crossing of bond 1 with bond 5 is
  // returned before one of bond 2 with bond 1.
  for (BOND* a = node_bond(newc1); a != NULL; a = outward(a, newc1->orient))
    for (BOND* b = node_bond(newc2); b != NULL; b = outward(b, newc2->orient)) {
      // Bonds that are neighbours or share an end meet there by construction, which is not a
      // crossing. This matters when both arguments are the same curve walked from its two ends.
      if (a == b || b == a->next || b == a->prev || share_a_point(a, b)) continue;
      if (robust_cross_bonds(a, low1, b, low2, s1, s2, front->rect_grid, cross))
        return found(&x, cross, a, b);
    }

  const bool single = flag.extend_secant_to_cross == 1;
  const bool both = flag.extend_both_secants_to_cross == 1;
  // Either option needs both secants, because the single extension tries the second one when the
  // first finds nothing.
  if (single || both) {
    bond_secant_to_curve(Node_of_o_curve(newc1)->posn, node_bond(newc1), newc1->curve, newc1->orient, bdir1,
                         front, 0.0);
    bond_secant_to_curve(Node_of_o_curve(newc2)->posn, node_bond(newc2), newc2->curve, newc2->orient, bdir2,
                         front, 0.0);
  }
  if (single) {
    BOND* hit = NULL;
    if (secant_meets(bdir1, newc1, newc2, s1, s2, cross, front, &hit))
      return found(&x, cross, node_bond(newc1), hit);
    // The parameters are passed in swapped order, so that s1 still belongs to newc1 and s2 to
    // newc2.
    if (secant_meets(bdir2, newc2, newc1, s2, s1, cross, front, &hit))
      return found(&x, cross, hit, node_bond(newc2));
  }
  if (both) {
    const double* a = Coords(Node_of_o_curve(newc1)->posn);
    const double* b = Coords(Node_of_o_curve(newc2)->posn);
    // Halfway between the two new nodes: x values of 0.2 and 0.6 give 0.4.
    for (int i = 0; i < dim; ++i) Coords(pmid)[i] = 0.5 * (a[i] + b[i]);
    if (robust_extend_bonds_to_cross(bdir1, newc1->orient, low1, bdir2, newc2->orient, low2, pmid, s1, s2,
                                     cross, front->rect_grid))
      return found(&x, cross, node_bond(newc1), node_bond(newc2));
  }
  return leave_intersection(&x);
}
