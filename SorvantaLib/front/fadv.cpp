// One two-dimensional step of a front and its bookkeeping: the working copy of the front and its
// interface, the marks of a step, the node loop with its reordering and Riemann problems, the check
// that small closed loops kept their orientation, and the common exit of every advance. Copying an
// interface for a step agrees success over all processes: no process goes on with a copy that
// another could not make.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "front.h"

namespace {

// This name goes into both the entry trace and return_advance_front(), so the "Entered" and "Left"
// lines of one step match.
const char* const kAdvance = "advance_front2d()";

// Per-step propagation marks of a point's flag word: moved in this step, tangential pass done.
constexpr unsigned kPropagatedMark = 2u;
constexpr unsigned kTangentialMark = 4u;

// Fractions of the step with which an inverted loop is propagated again, in this order.
constexpr double kLoopFractions[] = {0.5, 0.25, 0.125, 0.0625, 0.03125};
// Loops with more points than this are never examined.
constexpr int kMaxLoopPoints = 20;

// Works only while the node correspondences are set, that is between
// set_corresponds_for_node_prop() and the reset at the end of node_loop(). A NULL node, a node
// without a boundary record or one without a partner gives NULL, and the node loop then passes
// over that node as if it had propagated well.
NODE* counterpart_node(NODE* n) {
  if (n == NULL || n->hsb == NULL) return NULL;
  HYPER_SURF_BOUNDARY* hsb = correspond_hyper_surf_bdry(n->hsb);
  return (hsb != NULL) ? Node_of_hsb(hsb) : NULL;
}

// With a process grid this is a collective call, so the processes have to reach it together; a
// branch that skips it on one process would leave the others waiting. Without a grid the status
// comes back unchanged.
int synchronize(int status, Front* front) {
  return (front->pp_grid != NULL) ? syncronize_time_step_status(status, front->pp_grid) : status;
}

}  // namespace

// The caller owns the returned interface. What is copied depends on global settings made
// beforehand: the state size, whether states are copied and whether correspondences are recorded.
// A caller that needs a particular setting has to set it before this call.
INTERFACE* pp_copy_interface(INTERFACE* intfc) {
  debug_print("fadv", "Entered %s()\n", "pp_copy_interface");
  INTERFACE* copy = copy_interface(intfc);
  const int many = pp_numnodes() > 1;
  if (copy == NULL) {
    if (many)
      screen("WARNING in pp_copy_interface(), unable to copy interface on processor %d\n", pp_mynode());
    else
      screen("WARNING in pp_copy_interface(), unable to copy interface\n");
  }
  int status = pp_min_status(copy != NULL ? YES : NO);
  if (copy != NULL && status == NO) {
    screen("WARNING in pp_copy_interface(), unable to copy interface on a remote processor\n");
    int deleted = delete_interface(copy);
    copy = NULL;
    if (!deleted) {
      if (many)
        screen("ERROR in pp_copy_interface() unable to delete interface on processor %d\n", pp_mynode());
      else
        screen("ERROR in pp_copy_interface() unable to delete interface \n");
      clean_up(ERROR);
    }
    if (pp_min_status(YES) == NO) {
      screen("ERROR in pp_copy_interface(), unable to delete interface on a remote processor\n");
      clean_up(ERROR);
    }
  }
  debug_print("fadv", "Left %s()\n", "pp_copy_interface");
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Common exit

int return_advance_front(Front* front, Front** newfront, int status, const char* name) {
  // The statuses are agreed before anything is freed, so that the processes either keep their new
  // fronts together or drop them together. A grid with a single process skips the exchange.
  if (front->pp_grid != NULL && front->pp_grid->nn > 1)
    status = syncronize_time_step_status(status, front->pp_grid);
  Front* nf = *newfront;
  if (debugging("final_front")) {
    printf("Old front\n");
    if (front->print_Front_structure != NULL) front->print_Front_structure(front);
    printf("New front\n");
    if (nf != NULL && nf->print_Front_structure != NULL) nf->print_Front_structure(nf);
  }
  if (status == GOOD_STEP) {
    // The hook is taken from the old front but applied to the new one, and only once the agreed
    // status is good, since otherwise the new front is about to be freed.
    if (nf != NULL && front->enforce_flow_specified_states != NULL) front->enforce_flow_specified_states(nf);
  } else if (nf != NULL) {
    // A failed step gives up the new front here, through its own hook if it has one. Clearing
    // *newfront with it means that a status other than GOOD_STEP leaves the caller with NULL
    // rather than a dangling pointer, so callers must not free the front a second time.
    if (nf->free_front != NULL)
      nf->free_front(nf);
    else
      f_free_front(nf);
    *newfront = nf = NULL;
  }
  if (nf != NULL) debug_front("final_front", "after EnforceFlowSpecifedStates():", nf);
  debug_print("front", "Left %s\n", name);
  return status;
}

// ---------------------------------------------------------------------------------------------
// Marks of a step and hypersurface flags

static void clear_propagation_marks(POINT* p) {
  // The two marks are the bits 2 and 4, so the mask clears 6 and leaves the other bits alone: a
  // flag word of 15 becomes 9.
  p->_flags &= ~(kPropagatedMark | kTangentialMark);
}

// Must run after the new interface exists and before anything is propagated, because it wipes the
// marks, node velocities and node statuses that propagation then fills in. It needs both fronts:
// the old nodes are marked as done, the new ones as still to do.
void set_propagation_limits(Front* front, Front* newfront) {
  INTERFACE* intfc = newfront->interf;
  if (intfc->dim == 2) {
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      clear_propagation_marks((*c)->first->start);
      // The start of the first bond was cleared above, so taking the end of each bond covers the
      // curve: three bonds have four points, one start and three ends.
      for (BOND* b = (*c)->first; b != NULL; b = b->next) clear_propagation_marks(b->end);
    }
    // Nodes are cleared on their own as well, because a node with no curve attached would not be
    // reached by the walk over the bonds.
    for (NODE** n = intfc->nodes; n && *n; ++n) clear_propagation_marks((*n)->posn);
    // The old nodes count as propagated and the new ones as unpropagated. The node loop reads the
    // status of the new nodes when it decides which ones have to be visited again.
    for (NODE** n = front->interf->nodes; n && *n; ++n) propagation_status(*n) = PROPAGATED_NODE;
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      Node_vel(*n)[0] = Node_vel(*n)[1] = 0.0;
      propagation_status(*n) = UNPROPAGATED_NODE;
    }
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      // Closed curves get the sign of their enclosed area: a loop with area 0.3 gets 1, one with
      // area -0.3 gets -1, and a loop of exactly zero area also gets -1. An open curve has no
      // orientation and gets 0.
      if ((*c)->start == (*c)->end)
        (*c)->orientation = (area_of_closed_curve(*c) > 0.0) ? 1 : -1;
      else
        (*c)->orientation = 0;
    }
  } else {
    POINT* p;
    HYPER_SURF_ELEMENT* hse;
    HYPER_SURF* hs;
    (void)next_point(intfc, NULL, NULL, NULL);
    while (next_point(intfc, &p, &hse, &hs)) clear_propagation_marks(p);
  }
  if (front->max_front_speed != NULL && front->max_front_speed->_initialize != NULL)
    front->max_front_speed->_initialize(front);
}

void reset_hs_flags_on_intfc(INTERFACE* intfc) {
  if (intfc == NULL || intfc->hss == NULL) return;
  for (HYPER_SURF** hs = intfc->hss; *hs; ++hs) {
    // Flags 2 and 3 are left out on purpose of the reset and keep what the copy gave them. The
    // other four of the six flags start a step cleared, and the redistribution switch returns to
    // the default held by the interface.
    for (int i : {0, 1, 4, 5}) Hs_flag(*hs, i) = 0;
    hypersurface_redistribute(*hs) = f_user_interface(intfc).perform_redistribution;
  }
}

void copy_hypersurface_flags(INTERFACE* intfc) {
  if (intfc == NULL || intfc->hss == NULL) return;
  for (HYPER_SURF** hs = intfc->hss; *hs; ++hs) {
    // Relies on the correspondence recorded when the interface was copied, so the copy must have
    // been made with set_add_to_correspond_list(YES). A hypersurface without a partner keeps the
    // flags it has.
    HYPER_SURF* from = correspond_hyper_surf(*hs);
    if (from == NULL) continue;
    for (int i = 0; i < 6; ++i) Hs_flag(*hs, i) = Hs_flag(from, i);
  }
}

// ---------------------------------------------------------------------------------------------
// Time-step answers

double limit_dt_frac(Front* front, double dt_frac) {
  // Clamps the fraction between the front's two limits. With limits 0.3 and 1.5, a fraction of 0.1
  // becomes 0.3, 0.8 stays and 2 becomes 1.5. The upper limit is applied last and so wins if the
  // limits should cross.
  return std::min(Max_time_step_modification_factor(front),
                  std::max(Min_time_step_modification_factor(front), dt_frac));
}

// Stops tracking the vector curves at an old node so that the step can be repeated without them: the
// status becomes REPEAT_TIME_STEP when any curve was marked, else it stays `status`.
static int delete_phys_curves_at_old_node(NODE* oldn, int status) {
  if (oldn == NULL) return status;
  int marked = NO;
  for (CURVE** list : {oldn->in_curves, oldn->out_curves})
    for (CURVE** c = list; c && *c; ++c) {
      // Curves with a wave type below the vector range stay tracked. If the node has none at or
      // above it, nothing is marked and the incoming status is handed back.
      if (wave_type((*c)->hs) < FIRST_VECTOR_PHYSICS_WAVE_TYPE) continue;
      // The mark goes on the old interface, which outlives the failed step, while the new front is
      // freed by the common exit. A curve that both starts and ends at the node is met in both
      // lists, and marking it twice does no harm.
      untracked_hyper_surf((*c)->hs) = YES;
      marked = YES;
      status = REPEAT_TIME_STEP;
    }
  if (marked) {
    screen("WARNING in delete_phys_curves_at_old_node(), turning off tracking of vector curves at node\n");
    print_node(oldn);
  }
  return status;
}

static int keeps_time_step(Front* front) {
  // A missing hook counts as NO. When the answer is YES, a failure is met by giving up the
  // tracking of vector curves at the node instead of by changing dt_frac.
  return front->keep_time_step != NULL && front->keep_time_step(front) == YES;
}

// Turns the failure of a Riemann problem into a request about the step. ERROR_IN_STEP becomes
// MODIFY_TIME_STEP and other failures keep their status. If the front keeps its time step, the old
// nodes of the problem are searched for vector curves, and one marked curve is enough to make the
// answer REPEAT_TIME_STEP, which later nodes cannot undo.
int rp_modify_time_step(RPROBLEM* rp, Front* front, int status) {
  if (status == GOOD_STEP) return GOOD_STEP;
  int answer = (status == ERROR_IN_STEP) ? MODIFY_TIME_STEP : status;
  if (keeps_time_step(front))
    for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next)
      answer = delete_phys_curves_at_old_node(r->old_node, answer);
  return answer;
}

// ---------------------------------------------------------------------------------------------
// Node loop bookkeeping

void set_node_doubly_linked_list(INTERFACE* intfc) {
  // Threads the node array into a doubly linked loop in array order, so nodes A, B, C give A
  // first, C last and B between them. Old links are overwritten, which also undoes an earlier
  // reordering. An interface without nodes ends with both ends NULL.
  first_node(intfc) = last_node(intfc) = NULL;
  NODE* prev = NULL;
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    prev_node(*n) = prev;
    next_node(*n) = NULL;
    if (prev != NULL)
      next_node(prev) = *n;
    else
      first_node(intfc) = *n;
    prev = *n;
  }
  last_node(intfc) = prev;
}

// Pairs nodes purely by their position in the two arrays, so both interfaces must still hold their
// nodes in the same order, as they do right after a copy. The link is written in both directions
// because the loop looks up partners from old to new and back. Nodes beyond the shorter array are
// not linked.
void set_corresponds_for_node_prop(INTERFACE* oldintfc, INTERFACE* newintfc) {
  NODE** on = oldintfc->nodes;
  NODE** nn = newintfc->nodes;
  for (; on && *on && nn && *nn; ++on, ++nn) {
    correspond_hyper_surf_bdry((*on)->hsb) = (*nn)->hsb;
    correspond_hyper_surf_bdry((*nn)->hsb) = (*on)->hsb;
  }
}

void print_linked_node_list(INTERFACE* intfc) {
  if (intfc == NULL || intfc->nodes == NULL || first_node(intfc) == NULL) {
    printf("NULL node list on intfc\n");
    return;
  }
  printf("\tnode list - intfc %llu\n", interface_number(intfc));
  // The walk is capped at a little more than the number of nodes, so a loop whose links have
  // become circular still ends: with four nodes, at most seven lines are printed.
  const int bound = size_of_pointers(intfc->nodes) + 3;
  int lines = 0;
  for (NODE* n = first_node(intfc); n != NULL && lines < bound; n = next_node(n), ++lines) {
    printf("prev %llu  m %llu  next %llu  ", node_number(prev_node(n)), node_number(n),
           node_number(next_node(n)));
    print_propagation_status(n);
  }
}

// Unlinks n from its interface's node loop and appends it at the end.
static void move_to_end_of_loop(NODE* n) {
  INTERFACE* intfc = n->interface;
  // A node that is already last needs no work, and leaving here also means that the unlinking
  // below deals with a node that has a successor in a well-formed loop.
  if (last_node(intfc) == n) return;
  NODE* prev = prev_node(n);
  NODE* next = next_node(n);
  // Unlinking in the middle joins the two neighbours; unlinking the first node moves the head on
  // instead. In A B C D, moving B gives A C D B, and moving A gives B C D A.
  if (prev != NULL)
    next_node(prev) = next;
  else
    first_node(intfc) = next;
  if (next != NULL) prev_node(next) = prev;
  NODE* last = last_node(intfc);
  prev_node(n) = last;
  next_node(n) = NULL;
  if (last != NULL) next_node(last) = n;
  last_node(intfc) = n;
  if (first_node(intfc) == NULL) first_node(intfc) = n;
}

// Prints whatever is known of both interfaces and then ends the run. It is declared noreturn, so
// its callers go on without a check and rely on clean_up() not coming back.
[[noreturn]] static void end_of_loop_error(const char* which, NODE* n, NODE* oldn, NODE* newn) {
  screen("ERROR in reorder_node_loop(), next_node(%s) == NULL\n", which);
  print_node(n);
  if (oldn != NULL) {
    screen("Old interface information\n");
    print_linked_node_list(oldn->interface);
    print_interface(oldn->interface);
  }
  if (newn != NULL) {
    screen("New interface information\n");
    print_linked_node_list(newn->interface);
    print_interface(newn->interface);
  }
  clean_up(ERROR);
}

// Puts off a node until the others have been tried and returns the node to visit next. The old and
// the new node are moved together, so that the two loops keep the same order. In A B C, putting
// off A gives B C A and returns B. A node at the end has nothing left to wait for, so being asked
// to put it off is fatal.
NODE* reorder_node_loop(NODE* oldn, NODE* newn) {
  NODE* next = NULL;
  if (oldn != NULL) {
    // The successor must be read before the move: afterwards the node is last and its next link is
    // NULL, which would end the node loop early.
    next = next_node(oldn);
    if (next == NULL) end_of_loop_error("oldn", oldn, oldn, newn);
    move_to_end_of_loop(oldn);
  }
  if (newn != NULL) {
    if (next_node(newn) == NULL) end_of_loop_error("newn", newn, oldn, newn);
    move_to_end_of_loop(newn);
  }
  return next;
}

// YES when n comes after `from` in the node loop.
static int occurs_after(NODE* n, NODE* from) {
  // The search starts behind `from`, so a node does not come after itself.
  for (NODE* m = next_node(from); m != NULL; m = next_node(m))
    if (m == n) return YES;
  return NO;
}

// Called after a node has propagated well. Recorded Riemann problems that involve the node are
// dropped, since it no longer needs them, and the other nodes of those problems are queued again
// if the walk has already passed them. The return value is the next old node, or NULL at the end
// of the loop.
NODE* adv_node_loop_after_good_prop(NODE* oldn, NODE* newn, RPROBLEM** rp_list) {
  // Subdomain nodes and virtual fixed nodes do not cancel problems, so a good status at one of
  // them leaves the list as it is.
  if (*rp_list != NULL && newn != NULL && node_type(newn) != SUBDOMAIN_NODE && !is_virtual_fixed_node(newn)) {
    RPROBLEM* head = *rp_list;
    while (head->prev != NULL) head = head->prev;
    for (RPROBLEM* rp = head; rp != NULL;) {
      // The successor is kept before the problem may be freed, because reading rp->next afterwards
      // would touch released memory.
      RPROBLEM* after = rp->next;
      if (!rp_node_with_node(NULL, rp, newn)) {
        rp = after;
        continue;
      }
      // When the dropped problem is the first of the list, the head moves on to its successor. The
      // tail search below starts from that head and gives NULL once the last problem is gone.
      if (rp->prev != NULL)
        rp->prev->next = rp->next;
      else
        head = rp->next;
      if (rp->next != NULL) rp->next->prev = rp->prev;
      for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
        if (r->node == NULL || r->node == newn) continue;
        // A node that has already propagated needs no second visit, and one that still lies ahead
        // in the loop will be reached anyway. What remains are nodes that were passed without
        // success, and these are moved to the end.
        if (propagation_status(r->node) == PROPAGATED_NODE || occurs_after(r->node, newn)) continue;
        reorder_node_loop(r->old_node, r->node);
      }
      free_rp(rp);
      rp = after;
    }
    // The list pointer stays on the newest problem, where new problems are appended.
    RPROBLEM* tail = head;
    while (tail != NULL && tail->next != NULL) tail = tail->next;
    *rp_list = tail;
  }
  // Read only after the queueing above, which may have given oldn a successor. If oldn was last
  // and a dropped problem also held an earlier node A, then A now follows oldn and the loop goes
  // on with it instead of stopping.
  NODE* next = (oldn != NULL) ? next_node(oldn) : NULL;
  for (NODE* n = next; n != NULL; n = next_node(n)) {
    NODE* nn = counterpart_node(n);
    // Nodes still to be visited lose the status left by an earlier unsuccessful attempt, so that
    // their next propagation starts from a plain unpropagated state. Nodes already propagated keep
    // their mark.
    if (nn != NULL && propagation_status(nn) != PROPAGATED_NODE) propagation_status(nn) = UNPROPAGATED_NODE;
  }
  return next;
}

// ---------------------------------------------------------------------------------------------
// Loop orientations

int consistent_propagated_loop_orientations(double dt, double* dt_frac, Front* front, POINTER wave) {
  debug_print("orient_consistency", "Entered consistent_propagated_loop_orientations()\n");
  const bool trace = debugging("orient_consistency");
  const double* h = front->rect_grid->h;
  // One hundredth of the area of a grid cell: with spacings of 0.1 by 0.1 the cell has area 0.01
  // and the threshold is 0.0001.
  const double min_area = 0.01 * h[0] * h[1];
  // Once a loop has asked for a smaller step the answer stays NO, even if a later loop is deleted.
  int result = YES;
  INTERFACE* intfc = front->interf;
  for (CURVE** cp = intfc->curves; cp && *cp; ++cp) {
    CURVE* c = *cp;
    if (c->start != c->end) continue;
    // The partner curve comes from the hypersurface correspondence. node_loop() clears only the
    // correspondence of the nodes when it ends, so this one is still there when the check runs
    // after it.
    HYPER_SURF* chs = correspond_hyper_surf(c->hs);
    if (chs == NULL) continue;
    CURVE* pc = Curve_of_hs(chs);
    if (pc == NULL || pc->interface == NULL || pc->start != pc->end || pc->num_points > kMaxLoopPoints)
      continue;
    const double a_old = area_of_closed_curve(c);
    double a_new = area_of_closed_curve(pc);
    if (trace) printf("A_old = %g, A_new = %g\n", a_old, a_new);
    // The areas carry a sign, so a positive product means that the loop still runs the same way
    // round. A loop that has shrunk to zero area gives a product of zero and is treated like an
    // inverted one.
    if (a_old * a_new > 0.0) continue;
    if (trace) {
      printf("Loop %llu inverted after propagation\n", curve_number(c));
      printf("Old loop\n");
      print_curve(c);
      printf("Propagated loop\n");
      print_curve(pc);
    }
    if (min_area > a_old) {
      *dt_frac *= 0.9;
      result = NO;
      continue;
    }
    bool repaired = false;
    // The loop is propagated again from its old position, first its points and then its node, with
    // smaller and smaller parts of the step until its orientation is kept. Each attempt starts
    // from the old curve and not from the previous attempt.
    for (double f : kLoopFractions) {
      if (front->curve_propagate != NULL) front->curve_propagate(front, wave, c, pc, f * dt);
      closed_node_propagate(front, wave, c->start, pc->start, f * dt);
      a_new = area_of_closed_curve(pc);
      if (trace) {
        printf("In loop, dt_f = %g, dT = %g, ", f, f * dt);
        printf("A_old = %g, A_new = %g\n", a_old, a_new);
      }
      if (a_old * a_new >= 0.0) {
        *dt_frac = std::min(*dt_frac, f);
        // Even a repaired loop asks for a new step, because it alone now stands at f * dt while
        // the rest of the front has moved by dt. If half the step still inverts the loop and a
        // quarter does not, dt_frac becomes at most 0.25.
        result = NO;
        repaired = true;
        break;
      }
    }
    if (repaired) continue;
    // With no fraction left, the propagated loop is deleted and the result is not changed by it,
    // so the step may go on without the loop. The deletion is in the new interface while the walk
    // runs over the curves of the old one, so the walk is not disturbed.
    screen(
        "WARNING in consistent_propagated_loop_orientations(), cannot produce consistent loop "
        "orientations by reduction of time step\n");
    screen("modifying interface\n");
    (void)delete_curve(pc);
  }
  debug_print("orient_consistency", "Left consistent_propagated_loop_orientations()\n");
  return result;
}

// ---------------------------------------------------------------------------------------------
// Two-dimensional advance

static void scale_frac(double* dt_frac, double factor) {
  // A caller may pass no fraction to the node loop; scaling is then simply skipped.
  if (dt_frac != NULL) *dt_frac *= factor;
}

// The status a node failure leaves when the step is to be shortened by `factor` (or released when the
// front keeps its time step).
static int shorten_or_release(Front* front, NODE* oldn, double* dt_frac, double factor) {
  // A front that keeps its time step leaves dt_frac alone here. The status is then
  // REPEAT_TIME_STEP if a vector curve could be released at the node, and MODIFY_TIME_STEP if
  // there was none.
  if (keeps_time_step(front)) return delete_phys_curves_at_old_node(oldn, MODIFY_TIME_STEP);
  scale_frac(dt_frac, factor);
  return MODIFY_TIME_STEP;
}

static void print_failed_node(int s, NODE* oldn) {
  print_node_status("WARNING in advance_front2d(), node_propagate failed with status ", s, "\n");
  print_node(oldn);
}

static void print_intfc_with_correspondence(const char* title, INTERFACE* intfc) {
  printf("%s\n", title);
  print_interface(intfc);
  print_correspond_hyper_surf_list(intfc);
}

// Statuses of a node that the buffer zone may excuse.
static int is_node_failure(int s) {
  switch (s) {
    case ERROR_NODE:
    case BIFURCATION_NODE:
    case CROSS_PAST_CURVE_NODE:
    case NO_CROSS_NODE:
    case MODIFY_TIME_STEP_NODE:
    case REPEAT_TIME_STEP_NODE:
      return YES;
    default:
      return NO;
  }
}

// The status with which the node loop leaves after node status s at oldn; the problem list is freed.
static int leave_node_loop(int s, NODE* oldn, Front* front, double* dt_frac, RPROBLEM** rp_list) {
  const double reduction = TIME_STEP_REDUCTION_FACTOR(front->interf);
  int status;
  switch (s) {
    case CROSS_PAST_CURVE_NODE:
      print_failed_node(s, oldn);
      debug_print("CROSS_PAST", "Cross past curve case\ndt_frac = %g\n", dt_frac ? *dt_frac : 0.0);
      debug_print("CROSS_PAST", "Reducing time step\n");
      // The reduction multiplies whatever fraction is already there: with a factor of 0.5, a
      // fraction of 1 becomes 0.5 and one of 0.8 becomes 0.4.
      status = shorten_or_release(front, oldn, dt_frac, reduction);
      break;
    case NO_CROSS_NODE:
      print_failed_node(s, oldn);
      debug_print("NO_CROSS", "No cross case\n");
      debug_print("NO_CROSS", "dt_frac = %g\n", dt_frac ? *dt_frac : 0.0);
      debug_print("NO_CROSS", "Reducing time step\n");
      status = shorten_or_release(front, oldn, dt_frac, reduction);
      break;
    case MODIFY_TIME_STEP_NODE:
      screen("WARNING in advance_front2d(), node_propagate returns MODIFY_TIME_STEP_NODE\n");
      // A factor of 1 leaves dt_frac as it stands, because node_propagate was given the pointer
      // and may have stored the fraction it wants.
      status = shorten_or_release(front, oldn, dt_frac, 1.0);
      break;
    case REPEAT_TIME_STEP_NODE:
      screen("WARNING in advance_front2d(), node_propagate returns REPEAT_TIME_STEP_NODE\n");
      // The status is REPEAT_TIME_STEP either way; the difference is that a front which keeps its
      // time step also stops tracking the vector curves at the node before the repeat.
      status =
          keeps_time_step(front) ? delete_phys_curves_at_old_node(oldn, REPEAT_TIME_STEP) : REPEAT_TIME_STEP;
      break;
    // Takes the remaining failures, among them a node that was put off too often. They ask for the
    // smallest permitted fraction rather than a gradual reduction. Without a dt_frac there is no
    // way to pass on such a request, so the step ends with ERROR_IN_STEP.
    default:
      print_failed_node(s, oldn);
      if (debugging("ERROR_NODE")) {
        NODE* newn = counterpart_node(oldn);
        print_intfc_with_correspondence("Old interface:", oldn->interface);
        if (newn != NULL) print_intfc_with_correspondence("New interface:", newn->interface);
      }
      if (keeps_time_step(front)) {
        status = delete_phys_curves_at_old_node(oldn, ERROR_IN_STEP);
      } else if (dt_frac != NULL) {
        *dt_frac = Min_time_step_modification_factor(front);
        status = MODIFY_TIME_STEP;
      } else {
        status = ERROR_IN_STEP;
      }
      break;
  }
  free_rp_list(rp_list);
  return status;
}

// Solves the Riemann problems the node loop recorded, in list order, and frees the list.
static int riemann_problem_loop(Front* front, Front* newfront, POINTER wave, double* dt_frac,
                                RPROBLEM** rp_list) {
  // The list pointer rests on the newest problem, so it is wound back to the oldest before solving
  // starts.
  RPROBLEM* rp = *rp_list;
  while (rp->prev != NULL) rp = rp->prev;
  // Without a solver the recorded crossings cannot be resolved. The problems are printed before
  // the list is freed, as nothing of them is left afterwards.
  if (front->twodrproblem == NULL) {
    for (RPROBLEM* r = rp; r != NULL; r = r->next) print_rproblem(r);
    free_rp_list(rp_list);
    screen("WARNING in advance_front2d(), CROSS code needed\n");
    return ERROR_IN_STEP;
  }
  int status = GOOD_STEP;
  for (;;) {
    debug_front("2drp_front", "new between node loop and rp loop", newfront);
    // The solver receives the address of rp and may move it, so the code below works with the
    // problem that the solver left there and not with the one passed in.
    int s = front->twodrproblem(front, newfront, wave, &rp);
    if (s != GOOD_STEP) {
      print_time_step_status("WARNING in advance_front2d(), rp failed with status = ", s, "\n");
      if (s == MODIFY_TIME_STEP) {
        // The request may come back as REPEAT_TIME_STEP when vector curves were released; the
        // fraction stored in the problem is then ignored, since the step is to be repeated without
        // them.
        s = rp_modify_time_step(rp, front, MODIFY_TIME_STEP);
        if (s == MODIFY_TIME_STEP) {
          if (dt_frac != NULL) *dt_frac = rp->dt_frac;
          if (debugging("2drp")) {
            print_rproblem(rp);
            printf("dt_frac %g\n", rp->dt_frac);
            printf("Reducing time step\n");
          }
          // The fraction suggested by the problem is brought within the limits of the front: with
          // a lower limit of 0.3, a suggested 0.05 becomes 0.3.
          if (dt_frac != NULL) *dt_frac = limit_dt_frac(front, *dt_frac);
        }
      } else if (s != REPEAT_TIME_STEP) {
        print_rproblem(rp);
        // Failures other than a request to change or repeat the step carry no fraction of their
        // own, so the general reduction factor is applied, unless the front answered with a
        // repeat.
        s = rp_modify_time_step(rp, front, s);
        if (s == MODIFY_TIME_STEP) scale_frac(dt_frac, TIME_STEP_REDUCTION_FACTOR(front->interf));
      }
      if (s != GOOD_STEP) {
        status = s;
        break;
      }
    }
    // The solver may leave no problem at all, so rp is tested before its link is followed.
    if (rp == NULL || rp->next == NULL) break;
    rp = rp->next;
  }
  *rp_list = rp;
  free_rp_list(rp_list);
  debug_front("2drp_front", "after 2drp loop", newfront);
  return status;
}

// The node loop: every node of the old interface's loop is propagated into its counterpart, with the
// reordering and the Riemann problems the node propagation asks for.
static int node_loop(double dt, double* dt_frac, Front* front, Front* newfront, POINTER wave) {
  INTERFACE* oldintfc = front->interf;
  INTERFACE* newintfc = newfront->interf;
  start_clock("node_propagate");
  // counterpart_node() depends on these links, so they must be in place before the first node is
  // looked up.
  set_corresponds_for_node_prop(oldintfc, newintfc);
  NODE_FLAG flag;
  std::memset(&flag, 0, sizeof(flag));
  // The flag structure is zeroed first, so this is the one option switched on for the node
  // propagation.
  flag.node_shift_only = YES;
  RPROBLEM* rp_list = NULL;
  int status = GOOD_STEP;
  bool left = false;
  // Two nodes that keep asking for each other to go first would walk forever: after more
  // consecutive reorderings than there are nodes the node fails instead.
  const int num_nodes = size_of_pointers(oldintfc->nodes);
  int reorderings = 0;
  for (NODE* oldn = first_node(oldintfc); oldn != NULL && !left;) {
    NODE* newn = counterpart_node(oldn);
    if (debugging("crx_status")) print_linked_node_list(newintfc);
    int s = (newn == NULL) ? GOOD_NODE
                           : front->node_propagate(front, wave, oldn, newn, &rp_list, dt, dt_frac, flag);
    if (debugging("crx_status") && is_node_failure(s) &&
        point_in_buffer(Coords(oldn->posn), front->rect_grid)) {
      print_node_status("WARNING in advance_front2d(), node_propagation returns ", s, "\n");
      printf("Problem occurs in buffer zone - ignoring\n");
      if (set_node_states_and_continue(oldn, newn, front)) s = GOOD_NODE;
    }
    // Counts reorderings in a row; another outcome sets it back to zero, so a long loop may
    // reorder many times in total as long as it makes progress in between.
    reorderings = (s == PSEUDOCROSS_NODE_NODE) ? reorderings + 1 : 0;
    status = s;
    switch (s) {
      case GOOD_NODE:
        status = GOOD_STEP;
        oldn = adv_node_loop_after_good_prop(oldn, newn, &rp_list);
        break;
      case PSEUDOCROSS_NODE_NODE:
        // With three nodes, three reorderings in a row are accepted, enough to put off each node
        // once, and the fourth makes the node fail.
        if (reorderings <= num_nodes) {
          debug_print("PSEUDOCROSS", "PSEUDOCROSS case\n");
          oldn = reorder_node_loop(oldn, newn);
        } else {
          status = leave_node_loop(s, oldn, front, dt_frac, &rp_list);
          left = true;
        }
        break;
      // The walk goes on past a crossing node. If a problem is on the list when the loop ends,
      // riemann_problem_loop() deals with it and its status replaces the one set here.
      case CROSS_NODE_NODE:
      case BIFURCATION_NODE:
        debug_print("CROSS", "CROSS case\n");
        oldn = next_node(oldn);
        break;
      default:
        status = leave_node_loop(s, oldn, front, dt_frac, &rp_list);
        left = true;
        break;
    }
  }
  // Only the links between nodes are removed. The links between curves stay, because the
  // orientation check that follows this loop finds the propagated curves through them.
  set_correspond_hyper_surf_bdrys_to_NULL(oldintfc);
  set_correspond_hyper_surf_bdrys_to_NULL(newintfc);
  if (!left && rp_list != NULL) status = riemann_problem_loop(front, newfront, wave, dt_frac, &rp_list);
  stop_clock("node_propagate");
  // The ways out of the loop meet here, so a process whose node failed still takes part in
  // agreeing the status.
  return synchronize(status, front);
}

int advance_front2d_propagation(double dt, double* dt_frac, Front* front, Front* newfront, POINTER wave) {
  INTERFACE* oldintfc = front->interf;
  // The node loop walks these links, not the node array, so they are rebuilt in array order at the
  // start of each attempt; an attempt before this one may have left the loop reordered.
  set_node_doubly_linked_list(oldintfc);

  start_clock("init_new_front");
  if (front->pre_init_new_front != NULL) front->pre_init_new_front(front, dt);
  print_storage("before init_new_front", "ADV_storage");
  int status;
  if (front->init_new_front != NULL) {
    status = front->init_new_front(front, newfront);
  } else {
    set_size_of_intfc_state(size_of_state(oldintfc));
    // States are left out of this copy, in contrast to the copies made for the second passes. The
    // setting is global, which is why it is put back to YES below whether or not the copy
    // succeeded.
    set_copy_intfc_states(NO);
    // The curve loop and the orientation check find the new curves through the correspondence that
    // this copy records.
    set_add_to_correspond_list(YES);
    newfront->interf = pp_copy_interface(oldintfc);
    if (newfront->interf != NULL) reset_hs_flags_on_intfc(newfront->interf);
    set_copy_intfc_states(YES);
    status = (newfront->interf != NULL) ? YES : NO;
  }
  status = synchronize(status, front);
  if (status != YES) {
    screen("WARNING in advance_front2d(), unable to copy interface\n");
    stop_clock("init_new_front");
    // The working front must never free the old front's interface.
    if (newfront->interf == oldintfc) newfront->interf = NULL;
    return ERROR_IN_STEP;
  }
  print_storage("after init_new_front", "ADV_storage");
  stop_clock("init_new_front");
  // Comes after the copy, which it marks, and before the first propagation, whose marks it would
  // otherwise erase.
  set_propagation_limits(front, newfront);

  INTERFACE* newintfc = newfront->interf;
  const char* traced = NULL;
  // A hook for the whole interface takes precedence; the loop over curves runs only when there is
  // none.
  if (front->intfc_propagate != NULL) {
    start_clock("intfc_propagate");
    front->intfc_propagate(front, wave, oldintfc, newintfc, dt);
    traced = "after intfc prop";
  } else if (front->curve_propagate != NULL) {
    start_clock("curve_propagate");
    debug_print("front", "Loop over Curves\n");
    for (CURVE** c = oldintfc->curves; c && *c; ++c) {
      HYPER_SURF* nhs = correspond_hyper_surf((*c)->hs);
      // A curve is propagated only if it has a partner in the new interface and that partner is
      // itself still linked. Curves failing this are passed over silently.
      if (nhs == NULL || correspond_hyper_surf(nhs) == NULL) continue;
      debug_print("propagate", "\t\tpropagating curve %llu\n", curve_number(*c));
      front->curve_propagate(front, wave, *c, Curve_of_hs(nhs), dt);
    }
    traced = "after curve prop";
  }
  if (traced != NULL) {
    debug_front("cp_front", traced, newfront);
    stop_clock("curve_propagate");
  }
  if (debugging("front")) {
    print_correspond_hyper_surf_list(oldintfc);
    print_correspond_hyper_surf_list(newintfc);
  }
  // Without a node hook the propagation is complete after the curves, and the node correspondences
  // are not set at all.
  if (front->node_propagate == NULL) return GOOD_STEP;
  return node_loop(dt, dt_frac, front, newfront, wave);
}

// Copies the new interface into a temporary one for a second pass: the new front then works on the
// copy and the pass reads the temporary interface. NULL when the copy fails.
static INTERFACE* copy_for_second_pass(Front* newfront) {
  start_clock("snd_copy_interface");
  print_storage("before snd_copy_interface", "ADV_storage");
  // On success the former interface passes to the caller, who has to delete it after the pass, and
  // newfront owns the copy. On failure the former interface is put back, so that newfront can
  // still be freed in the ordinary way.
  INTERFACE* tempintfc = newfront->interf;
  set_size_of_intfc_state(size_of_state(tempintfc));
  set_add_to_correspond_list(YES);
  newfront->interf = pp_copy_interface(tempintfc);
  if (newfront->interf == NULL) {
    screen("WARNING in advance_front2d(), unable to copy interface\n");
    stop_clock("snd_copy_interface");
    newfront->interf = tempintfc;
    return NULL;
  }
  // Carries over the six flags of each hypersurface through the correspondence that the copy has
  // just recorded.
  copy_hypersurface_flags(newfront->interf);
  print_storage("after snd_copy_interface", "ADV_storage");
  stop_clock("snd_copy_interface");
  interpolate_intfc_states(newfront->interf) = YES;
  return tempintfc;
}

static void check_bond_lengths(INTERFACE* intfc) {
  const bool trace = debugging("bond_lengths");
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      const double length = separation(b->end, b->start, intfc->dim);
      // The comparison is exact, so even a rounding difference is reported, and written this way
      // it also catches a length that is not a number, since that equals nothing.
      if (trace && !(b->length == length)) {
        printf(
            "WARNING in check_bond_lengths(), bond lengths not correct at end of advance\nold %g new %g dlen "
            "%g\n",
            b->length, length, b->length - length);
        printf("bond - ");
        print_bond(b);
        printf("\n");
      }
      // The length is stored whether or not tracing is on, so after this walk the bond lengths
      // agree with the positions of their end points.
      b->length = length;
    }
}

// Whether every process found no physical remnant it could not delete.
static int remnants_deleted(Front* newfront) {
  int (*hook)(Front*) = newfront->Redist.delete_phys_remn_on_bdry;
  // A missing hook counts as success, but the process still takes part in the exchange; leaving it
  // out would hang the others.
  return pp_min_status((hook != NULL) ? hook(newfront) : YES);
}

static void remnant_error(Front* newfront, double* dt_frac) {
  screen("WARNING in advance_front2d(), delete_phys_remn_on_bdry() detected error\n");
  debug_front("ERROR_front", "after error", newfront);
  if (dt_frac != NULL) *dt_frac = Min_time_step_modification_factor(newfront);
}

// A scatter that failed drops the new interface, so that the step can be redone once without it.
static int scatter_or_drop(Front* newfront, const char* what) {
  start_clock("scatter_front");
  if (scatter_front(newfront)) {
    stop_clock("scatter_front");
    return YES;
  }
  stop_clock("scatter_front");
  screen("WARNING in advance_front2d(), scatter_front() failed for %s front\n", what);
  // The pointer is cleared with the interface, so that the front can be freed or given a fresh
  // copy. advance_front2d() then starts its loop again from the old front.
  delete_interface(newfront->interf);
  newfront->interf = NULL;
  return NO;
}

static int redistribution_status(Front* newfront, int do_redist, double* dt_frac) {
  int s = redistribute(newfront, do_redist, NO);
  // The different failures have their own messages but the same result: the smallest permitted
  // fraction and MODIFY_TIME_STEP. The fraction printed below is the one before it is replaced.
  if (s == GOOD_REDISTRIBUTION) return GOOD_STEP;
  if (s == MODIFY_TIME_STEP_REDISTRIBUTE) {
    screen(
        "WARNING in advance_front2d(), redistribute returns\n\t\tMODIFY_TIME_STEP_REDISTRIBUTE, dt_frac = "
        "%g\n",
        dt_frac != NULL ? *dt_frac : 0.0);
  } else if (s == UNABLE_TO_UNTANGLE) {
    screen("WARNING in advance_front2d(), redistribution of front failed\nRestarting advance_front2d()\n");
  } else {
    screen("WARNING in advance_front2d(), redistribution of front failed\n");
    debug_front("ERROR_front", "after error", newfront);
  }
  if (dt_frac != NULL) *dt_frac = Min_time_step_modification_factor(newfront);
  return MODIFY_TIME_STEP;
}

int advance_front2d(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  debug_print("front", "Entered %s(step %d time %g dt %g)\n", kAdvance, front->step, front->time, front->dt);
  debug_front("old_front", "into advance front", front);
  // *newfront is filled at once, so that the failing exits below can hand it to
  // return_advance_front(), which frees it. It belongs to the caller only when the step is good.
  Front* nf = *newfront = front->copy_front(front);
  nf->Redist.redistributed_in_step = 0;
  const int do_redist = (front->no_redistribution == 0) ? YES : NO;
  INTERFACE* oldintfc = front->interf;
  int scatter = YES;
  // Runs at most twice. A failed scatter sets `scatter` to NO and starts again; on the second pass
  // neither of the two conditional scatters is tried, so no further restart can happen.
  for (;;) {
    int status = advance_front2d_propagation(dt, dt_frac, front, nf, wave);
    if (status != GOOD_STEP) return return_advance_front(front, newfront, status, kAdvance);

    int consistent = consistent_propagated_loop_orientations(dt, dt_frac, front, wave);
    // The answers are combined over the processes, since a loop inverted on one of them means that
    // the others must redo the step too.
    int everywhere = pp_min_status(consistent);
    if (consistent != YES || everywhere != YES) {
      if (consistent == YES)
        screen(
            "WARNING in advance_front2d(), Inconsistent orientation of propagated loop detected on a remote "
            "processor after point and node propagations ");
      else if (pp_numnodes() > 1)
        screen(
            "WARNING in advance_front2d(), Inconsistent orientation of propagated loop detected after point "
            "and "
            "node propagations on processor %d\n",
            pp_mynode());
      else
        screen(
            "WARNING in advance_front2d(), Inconsistent orientation of propagated loop detected after point "
            "and "
            "node propagations\n");
      return return_advance_front(front, newfront, synchronize(MODIFY_TIME_STEP, front), kAdvance);
    }

    // The node loop may have reordered these links, and the orientation check may have deleted
    // curves. Rebuilding puts the nodes back into the order of the array before the second pass.
    set_node_doubly_linked_list(nf->interf);
    if (front->snd_node_propagate != NULL) {
      INTERFACE* tempintfc = copy_for_second_pass(nf);
      if (tempintfc == NULL)
        return return_advance_front(front, newfront, synchronize(ERROR_IN_STEP, front), kAdvance);
      start_clock("snd_node_propagate");
      debug_print("front", "Second Loop over Nodes\n");
      // The two loops are walked side by side: the temporary interface supplies the node to read
      // and the new front the node to change. The temporary one is deleted once the walk is over.
      for (NODE *tn = first_node(tempintfc), *nn = first_node(nf->interf); tn != NULL && nn != NULL;
           tn = next_node(tn), nn = next_node(nn))
        front->snd_node_propagate(front, nf, wave, tempintfc, tn, nn, dt);
      debug_front("snd_front", "after snd_node prop", nf);
      stop_clock("snd_node_propagate");
      delete_interface(tempintfc);
    } else {
      interpolate_intfc_states(nf->interf) = YES;
    }
    print_storage("after delete tempintfc", "ADV_storage");

    status = synchronize(redistribution_status(nf, do_redist, dt_frac), front);
    if (status != GOOD_STEP) return return_advance_front(front, newfront, status, kAdvance);

    // The count is handed back to the old front as well, so that both fronts agree on how often
    // redistribution has taken place.
    Redistribution_count(front) = Redistribution_count(nf);
    // Step and time are computed from the old front and not advanced in place, so a second pass of
    // the loop does not count the step twice.
    nf->step = front->step + 1;
    nf->time = front->time + dt;
    debug_front("redist_front", "after redistribution", nf);

    if (scatter == YES && !scatter_or_drop(nf, "normally propagated")) {
      scatter = NO;
      continue;
    }
    debug_front("node_front", "after node loop", nf);
    if (debugging("front")) {
      print_correspond_hyper_surf_list(oldintfc);
      print_correspond_hyper_surf_list(nf->interf);
    }
    if (front->after_redistribute != NULL) front->after_redistribute(front, wave, dt);
    // Redistribution and scattering have changed the bonds by now, so their stored lengths are
    // brought up to date before the clean-up and the tangential pass.
    check_bond_lengths(nf->interf);

    if (nf->Redist.delete_small_loops != NULL) nf->Redist.delete_small_loops(nf);
    if (nf->Redist.delete_exterior_curves != NULL) nf->Redist.delete_exterior_curves(nf, oldintfc);
    (void)intfc_delete_fold_back_bonds(nf);
    debug_front("dec_front", "after delete_exterior_curves:", nf);
    interpolate_intfc_states(nf->interf) = YES;

    if (front->tan_curve_propagate != NULL) {
      INTERFACE* tempintfc = copy_for_second_pass(nf);
      if (tempintfc == NULL)
        return return_advance_front(front, newfront, synchronize(ERROR_IN_STEP, front), kAdvance);
      start_clock("tan_curve_propagate");
      debug_print("front", "Second Loop over Curves\n");
      for (CURVE** tc = tempintfc->curves; tc && *tc; ++tc) {
        // A curve whose partner is gone is still handed to the hook, with NULL as the new curve.
        HYPER_SURF* chs = correspond_hyper_surf((*tc)->hs);
        front->tan_curve_propagate(front, nf, tempintfc, *tc, (chs != NULL) ? Curve_of_hs(chs) : NULL, dt);
      }
      debug_front("tcp_front", "after tan_curve_propagate:", nf);
      stop_clock("tan_curve_propagate");
      delete_interface(tempintfc);
    }
    print_storage("after delete tempintfc", "ADV_storage");

    if (remnants_deleted(nf) == YES) {
      debug_front("dspr_front", "after 1st delete_phys_remn_on_bdry():", nf);
      status = GOOD_STEP;
    } else {
      remnant_error(nf, dt_frac);
      status = MODIFY_TIME_STEP;
    }
    status = synchronize(status, front);
    if (status != GOOD_STEP) return return_advance_front(front, newfront, status, kAdvance);

    if (scatter == YES && !scatter_or_drop(nf, "tangentially propagated")) {
      scatter = NO;
      continue;
    }
    // Exterior curves, remnants and small loops are treated once more, because the tangential pass
    // and the second scatter have changed the interface since the first clean-up.
    if (nf->Redist.delete_exterior_curves != NULL) nf->Redist.delete_exterior_curves(nf, oldintfc);
    debug_front("dec_front", "after delete_exterior_curves:", nf);
    if (remnants_deleted(nf) != YES) {
      remnant_error(nf, dt_frac);
      return return_advance_front(front, newfront, MODIFY_TIME_STEP, kAdvance);
    }
    debug_front("dspr_front", "after 2nd delete_phys_remn_on_bdry():", nf);
    if (nf->Redist.delete_small_loops != NULL) nf->Redist.delete_small_loops(nf);
    debug_front("dsloop_front", "after delete_small_loops():", nf);

    test_for_mono_comp_curves(nf->interf);
    long modified = nf->interf->modified;
    // The largest value over the processes is taken, so that if the interface was modified on one
    // of them, the others join in the scatter as well. Deciding from the local value would let
    // some processes enter it alone.
    pp_global_lmax(&modified, 1);
    status = GOOD_STEP;
    if (modified) {
      if (!scatter_front(nf)) {
        screen("WARNING in advance_front2d(), final scatter_front() failed\n");
        if (dt_frac != NULL) *dt_frac = Max_time_step_modification_factor(nf);
        status = MODIFY_TIME_STEP;
      } else if (pp_min_status(make_bond_comp_lists(nf->interf)) != YES) {
        screen("ERROR in advance_front2d(), make_bond_comp_lists() failed\n");
        clean_up(ERROR);
      }
    }
    return return_advance_front(front, newfront, status, kAdvance);
  }
}

// ---------------------------------------------------------------------------------------------
// Three-dimensional advance

namespace {

// The redistribution that a 3-D step calls; tests put a scripted one in its place.
int (*redistribute_of_advance3d)(Front*, int, int) = redistribute;

// The curve table of one curve propagation: one list per curve of the old interface.
constexpr int kMaxCurves3d = 500;

void scale_by_reduction_factor(double* dt_frac, INTERFACE* oldintfc) {
  *dt_frac *= TIME_STEP_REDUCTION_FACTOR(oldintfc);
}

// Skips the exchange when the grid has a single process; otherwise it is collective and must be
// reached by the processes together.
int synchronized3d(int status, Front* front) {
  return (front->pp_grid != NULL && front->pp_grid->nn > 1)
             ? syncronize_time_step_status(status, front->pp_grid)
             : status;
}

// Copies the old interface into the new front (steps shared by both advances). Returns NO after
// `fail_message` when the copy fails; *done is YES when the old interface has no surfaces, so that the
// copy is the whole step.
int copy_front_interface3d(Front* front, Front* newfront, const char* fail_message, int* done) {
  INTERFACE* oldintfc = front->interf;
  *done = NO;
  // The step is cut short only when no process has a surface. If one process has none and another
  // has one, both go on, which keeps their later collective calls in step.
  if (pp_max_status(oldintfc->surfaces != NULL ? YES : NO) == NO) {
    set_size_of_intfc_state(size_of_state(oldintfc));
    // Here the copy is the final result of the step, so the states have to come along. In the
    // ordinary case below they are left out and the callers switch the setting back on before
    // propagating.
    set_copy_intfc_states(YES);
    newfront->interf = pp_copy_interface(oldintfc);
    *done = YES;
    return (newfront->interf != NULL) ? YES : NO;
  }
  start_clock("copy_interface");
  set_size_of_intfc_state(size_of_state(oldintfc));
  set_copy_intfc_states(NO);
  newfront->interf = pp_copy_interface(oldintfc);
  stop_clock("copy_interface");
  if (newfront->interf == NULL) {
    screen("%s", fail_message);
    return NO;
  }
  return YES;
}

// While it lives, the interface a 3-D step starts from is the one that the rebuilds and repairs of the
// step ask for the side of the space around crossing surfaces; on every way out the outer one is back.
class StepStart {
 public:
  // The setter returns the interface that was in force before, and this is kept for the
  // destructor. Nested objects therefore undo each other in reverse order.
  explicit StepStart(INTERFACE* intfc) : outer_(set_interface_before_step(intfc)) {}
  ~StepStart() { (void)set_interface_before_step(outer_); }
  // A copy would put the outer interface back a second time, possibly in the middle of another
  // step, so copying is ruled out.
  StepStart(const StepStart&) = delete;
  StepStart& operator=(const StepStart&) = delete;

 private:
  INTERFACE* outer_;
};

// The new front of a 3-D step, copied from the old one with the marks of a fresh step.
Front* new_front3d(Front* front, Front** newfront, int redis_flag, const char* name) {
  debug_print("front", "Entered %s(step %d time %g dt %g)\n", name, front->step, front->time, front->dt);
  debug_front("old_front", "into advance front", front);
  // Stored in *newfront immediately, so that later failures can leave through
  // return_advance_front() and have it freed there.
  Front* nf = *newfront = front->copy_front(front);
  nf->redis_flag = redis_flag;
  nf->Redist.redistributed_in_step = 0;
  return nf;
}

}  // namespace

void set_advance3d_redistribute_for_tests(int (*redist)(Front*, int, int)) {
  // Passing NULL brings back the real redistribution, so a test cannot leave the pointer empty for
  // the next step.
  redistribute_of_advance3d = (redist != NULL) ? redist : redistribute;
}

// Also clears the repeat mark, which outlives a single step; a test that ended in a repeat would
// otherwise make the next inconsistent reconstruction fatal.
void reset_advance3d_for_tests() {
  redistribute_of_advance3d = redistribute;
  set_repeat(NO);
}

int preserve_front_advance_front3d(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  static const char* const name = "preserve_front_advance_front3d";
  const int freq = Frequency_of_redistribution(front, GENERAL_WAVE);
  // Redistribution falls on multiples of the frequency: with a frequency of 5 on steps 0, 5, 10
  // and so on. Testing for a positive frequency first avoids a division by zero and means that
  // zero or less switches it off.
  const int do_redist = (freq > 0 && front->step % freq == 0) ? YES : NO;
  Front* nf = new_front3d(front, newfront, front->redis_flag, name);
  int done;
  if (!copy_front_interface3d(front, nf, "WARNING in advance_3d_front(), unable to copy interface", &done))
    return return_advance_front(front, newfront, ERROR_IN_STEP, name);
  if (done) return return_advance_front(front, newfront, GOOD_STEP, name);

  start_clock("propagate");
  set_copy_intfc_states(YES);
  int status = propagate_3d_front(wave, front, nf, dt, dt_frac, NO);
  stop_clock("propagate");
  if (status != GOOD_STEP) {
    screen("WARNING in preserve_front_advance_front3d(), status from propagate_3d_front() != GOOD_STEP\n");
    print_time_step_status("time step status = ", status, "\n");
    return return_advance_front(front, newfront, status, name);
  }
  debug_front("final_front", "after scatter front:", nf);
  interpolate_intfc_states(nf->interf) = YES;
  const int redist = redistribute_of_advance3d(nf, do_redist, NO);
  switch (redist) {
    // This outcome goes straight to the smallest permitted fraction, whereas the two failures
    // further down multiply the current fraction by the reduction factor.
    case BAD_REDISTRIBUTION:
      *dt_frac = Min_time_step_modification_factor(front);
      screen("WARNING in %s(), BAD_REDISTRIBUTION, ", name);
      screen("dt_frac set to %g\n", *dt_frac);
      status = MODIFY_TIME_STEP;
      break;
    case GOOD_REDISTRIBUTION:
      Redistribution_count(front) = Redistribution_count(nf);
      reset_normal_on_intfc(nf->interf);
      status = GOOD_STEP;
      break;
    case UNABLE_TO_UNTANGLE:
    case MODIFY_TIME_STEP_REDISTRIBUTE:
      scale_by_reduction_factor(dt_frac, front->interf);
      screen((redist == UNABLE_TO_UNTANGLE)
                 ? "WARNING in %s(), UNABLE_TO_UNTANGLE, redistribution of front failed\n"
                 : "WARNING in %s(), MODIFY_TIME_STEP_REDISTRIBUTE, ",
             name);
      screen("dt_frac set to %g\n", *dt_frac);
      status = MODIFY_TIME_STEP;
      break;
    // Asks for the same step again and leaves dt_frac unchanged. The repeat mark below makes sure
    // that this is granted only once in a row.
    case INCONSISTENT_RECONSTRUCTION:
      screen("WARNING in %s(), INCONSISTENT_RECONSTRUCTION\n", name);
      status = REPEAT_TIME_STEP;
      break;
    default:
      screen("WARNING in %s(), unknown redistribution status\n", name);
      debug_front("ERROR_front", "after error", nf);
      clean_up(ERROR);
  }
  if (debugging("final_front") && front->print_Front_structure != NULL) front->print_Front_structure(front);
  if (status == REPEAT_TIME_STEP) {
    // The mark was set by an earlier call that ended in a repeat. Asking again straight away would
    // go on without end, since nothing about the step size changes, so the run is stopped. An
    // attempt that reaches this point with another status clears the mark.
    if (recon_repeat() > 0) {
      screen("ERROR preserve_front_advance_front3d, repeat time step twice.");
      clean_up(ERROR);
    }
    set_repeat(YES);
  } else {
    set_repeat(NO);
  }
  return return_advance_front(front, newfront, status, name);
}

int reconstruct_front_advance_front3d(double dt, double* dt_frac, Front* front, Front** newfront,
                                      POINTER wave) {
  static const char* const name = "reconstruct_front_advance_front3d";
  Front* nf = new_front3d(front, newfront, 0, name);
  int done;
  if (!copy_front_interface3d(front, nf, "ERROR in advance_3d_front(), unable to copy interface", &done))
    return return_advance_front(front, newfront, ERROR_IN_STEP, name);
  if (done) return return_advance_front(front, newfront, GOOD_STEP, name);

  start_clock("propagate");
  set_copy_intfc_states(YES);
  const int status = propagate_3d_front(wave, front, nf, dt, dt_frac, YES);
  stop_clock("propagate");
  debug_front("final_front", "after propagate_3d_front front:", nf);
  // Set only now, because propagate_3d_front() clears this mark on its way, and only for a good
  // step, because the interface of a failed one is about to be freed.
  if (status == GOOD_STEP)
    interface_reconstructed(nf->interf) = YES;
  else
    screen("WARNING in %s(), propagate_3d_front() failed\n", name);
  return return_advance_front(front, newfront, status, name);
}

int advance_front3d_tracking_control(double dt, double* dt_frac, Front* front, Front** newfront,
                                     POINTER wave) {
  debug_print("fadv", "Entered %s()\n", "advance_front3d_tracking_control");
  const int code = front->Redist.tracking_algorithm;
  // The cast lets one comparison reject both ends: -1 becomes a very large unsigned number, and 7
  // or more is too large as it is.
  if ((unsigned)code > 6u) {
    screen("ERROR in advance_front3d_tracking_control()\nUnknown Tracking algorithm = %d\n", code);
    clean_up(ERROR);
  }
  // Nothing to move: the caller keeps its front.
  if (code == 0) {
    *newfront = NULL;
    return GOOD_STEP;
  }
  // Made after the early return for code 0 and alive until the function ends, so it covers both
  // attempts of the hybrid case as well as the single ones.
  const StepStart started(front->interf);
  int status;
  switch (code) {
    case 1:
      status = preserve_front_advance_front3d(dt, dt_frac, front, newfront, wave);
      break;
    case 2:
    case 3:
      status = reconstruct_front_advance_front3d(dt, dt_frac, front, newfront, wave);
      break;
    case 5: {
      // The first attempt may shrink dt_frac before it fails. Restoring the value gives the
      // reconstruction a fresh start: if the fraction was 1 and was cut to 0.5, the second attempt
      // again begins with 1. The failed front has already been freed by the common exit, and
      // *newfront is filled anew.
      const double saved_frac = *dt_frac;
      status = preserve_front_advance_front3d(dt, dt_frac, front, newfront, wave);
      if (debugging("hybrid")) {
        printf("HYBRID  preserve_front...(): ");
        print_time_step_status("time step status = ", status, "\n");
      }
      if (status != GOOD_STEP) {
        *dt_frac = saved_frac;
        status = reconstruct_front_advance_front3d(dt, dt_frac, front, newfront, wave);
      }
      break;
    }
    default:  // 4 and 6: mixed
      if (debugging("mixed")) {
        printf("TIMESTEP = %d\n", front->step);
        printf("MIXED  Redistribution_count(front) = %d\n", Redistribution_count(front));
        printf("MIXED  Frequency_of_reconstruction(front) = %d\n", Frequency_of_reconstruction(front));
      }
      status = preserve_front_advance_front3d(dt, dt_frac, front, newfront, wave);
      break;
  }
  // The old front takes over the flag of the new one after a good step, and 0 after a failure,
  // when there is no new front to read it from.
  front->redis_flag = (status == GOOD_STEP && *newfront != NULL) ? (*newfront)->redis_flag : 0;
  return status;
}

// ---------------------------------------------------------------------------------------------
// Propagation of a three-dimensional front

void init_intfc_curvature3d(Front* front, INTERFACE* intfc) {
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) p->curvature = mean_curvature_at_point(p, hse, hs, front);
  (void)next_point(intfc, NULL, NULL, NULL);
  // A second walk corrects the raw values of the first. Points on the boundary get curvature zero,
  // and a value that is not a number is replaced by zero as well, after the point and the
  // triangles around it have been printed for diagnosis.
  while (next_point(intfc, &p, &hse, &hs)) {
    if (Boundary_point(p)) {
      p->curvature = 0.0;
      continue;
    }
    if (!std::isnan(p->curvature)) continue;
    screen("WARNING init_intfc_curvature3d, p->curvature=%24.16e, set to 0.0\n", p->curvature);
    print_general_vector("p=", Coords(p), 3, "\n");
    p->curvature = 0.0;
    TRI** ring = NULL;
    const int n = set_tri_list_around_point(p, Tri_of_hse(hse), &ring, intfc);
    for (int i = 0; i < n; ++i) print_tri(ring[i], intfc);
    tecplot_tris("cur_tst", ring, n);
  }
  intfc->geom_outdated[0] = intfc->geom_outdated[1] = NO;
}

namespace {

void propagate_surface_points(Front* front, Front* newfront, POINTER wave, double dt, double* V) {
  debug_print("fadv", "Entered %s()\n", "propagate_surface_points");
  start_clock("propagate_surface_points");
  if (front->point_propagate != NULL) {
    // Propagation by points has priority; the surface hook is a fallback for fronts without it.
    propagate_surface_point_pairs(front, newfront, wave, dt, V, YES);
  } else if (front->surface_propagate != NULL) {
    front->surface_propagate(front, newfront, wave, dt, V);
  }
  stop_clock("propagate_surface_points");
  debug_print("fadv", "Left %s()\n", "propagate_surface_points");
}

void print_curve_table(CURVE** oldcurves, CURVE** newcurves, CURVE** new_curves[]) {
  printf("#old curves\n");
  for (CURVE** c = oldcurves; c && *c; ++c) printf("#%p  %d\n", (void*)*c, curve_type(*c));
  printf("#new curves\n");
  for (CURVE** c = newcurves; c && *c; ++c) printf("#%p  %d\n", (void*)*c, curve_type(*c));
  printf("#prop curves\n");
  int i = 0;
  for (CURVE** c = oldcurves; c && *c; ++c, ++i) {
    // An empty list ends the table, because the inner loop reads the first entry without testing
    // the list itself.
    if (new_curves[i] == NULL) break;
    printf("#c  %p  %3d   ", (void*)*c, curve_type(*c));
    for (CURVE** cc = new_curves[i]; *cc; ++cc) printf("|cc %p %3d  ", (void*)*cc, curve_type(*cc));
    printf("|\n");
  }
}

// Pairs the curves of the first physical surface of the new interface with those of its detached copy,
// so that the copy's curves are propagated in place of (or, for wall-moving curves, besides) the new
// interface's. Returns NO when no surface is detached.
int detach_surface_curves(INTERFACE* newintfc, CURVE** new_curves[], int ncurves) {
  SURFACE* s = NULL;
  for (SURFACE** sp = newintfc->surfaces; sp && *sp; ++sp)
    if (wave_type((*sp)->hs) >= FIRST_PHYSICS_WAVE_TYPE) {
      s = *sp;
      break;
    }
  if (s == NULL) return NO;
  SURFACE* d = detach_one_surface(s);
  // NULL or the same surface back means that nothing was detached, and the caller then propagates
  // just one new curve for each old one.
  if (d == NULL || d == s) return NO;
  const int n = size_of_pointers(d->pos_curves) + size_of_pointers(d->neg_curves);
  // The table has room for four times the number of curves plus one, which keeps it sparse and
  // never empty: three curves give 13 slots, stored as 26 pointers for keys and values.
  const int table_size = 4 * n + 1;
  std::vector<POINTER> p_table(2 * table_size, NULL);  // (key, value) slots
  reset_hash_table(p_table.data(), table_size);
  // Curves are matched by position, positive with positive and negative with negative, so the
  // detached copy must list its curves in the same order as the surface it was made from.
  CURVE** from[2] = {s->pos_curves, s->neg_curves};
  CURVE** to[2] = {d->pos_curves, d->neg_curves};
  for (int k = 0; k < 2; ++k)
    for (CURVE **a = from[k], **b = to[k]; a && *a && b && *b; ++a, ++b)
      add_to_hash_table((POINTER)*a, (POINTER)*b, p_table.data(), table_size);
  for (int i = 0; i < ncurves; ++i) {
    CURVE* c = new_curves[i][0];
    CURVE* cd = (CURVE*)find_from_hash_table((POINTER)c, p_table.data(), table_size);
    // Curves that do not border the detached surface are not in the table and keep their list of
    // one.
    if (cd == NULL) continue;
    // An ordinary curve c is replaced by its copy cd, so its list goes from (c) to (cd). A
    // wall-moving curve keeps both, (c, cd), and the old curve is then propagated into each of
    // them.
    if (curve_type(cd) != WALL_MOVING_HSBDRY) delete_from_pointers(c, &new_curves[i]);
    if (!add_to_pointers(cd, &new_curves[i])) {
      screen("ERROR detach_and_propagate_curves, can not add into new_curves.");
      clean_up(ERROR);
    }
  }
  (void)delete_scn(s);
  return YES;
}

void detach_and_propagate_curves(Front* front, Front* newfront, POINTER wave, double dt) {
  debug_print("fadv", "Entered %s()\n", "detach_and_propagate_curves");
  INTERFACE* saved = current_interface();
  INTERFACE* oldintfc = front->interf;
  INTERFACE* newintfc = newfront->interf;
  // The lists live in the new interface's storage.
  set_current_interface(newintfc);
  CURVE** new_curves[kMaxCurves3d] = {};
  int ncurves = 0;
  if (oldintfc->curves != NULL && newintfc->curves != NULL) {
    // Old and new curves are paired by index, which requires both interfaces to hold them in the
    // same order. Surplus curves on either side are not propagated.
    for (; oldintfc->curves[ncurves] != NULL && newintfc->curves[ncurves] != NULL; ++ncurves) {
      // Tested before the entry is written: 500 curves fill the table, and the next one ends the
      // run instead of writing past its end.
      if (ncurves == kMaxCurves3d) {
        screen("ERROR detach_and_propagate_curves, too many curves.");
        clean_up(ERROR);
      }
      if (!add_to_pointers(newintfc->curves[ncurves], &new_curves[ncurves])) {
        screen("ERROR detach_and_propagate_curves, can not add into new_curves.");
        clean_up(ERROR);
      }
    }
  }
  const int detached = detach_surface_curves(newintfc, new_curves, ncurves);
  if (detached && debugging("detach_and_propagate_curves"))
    print_curve_table(oldintfc->curves, newintfc->curves, new_curves);
  // The lists are complete, so the caller's current interface is put back before the hooks run.
  set_current_interface(saved);
  for (int i = 0; i < ncurves; ++i) {
    // Without a detached surface each list holds exactly the one curve added above, so counting is
    // not needed.
    const int count = detached ? size_of_pointers(new_curves[i]) : 1;
    for (int k = 0; k < count; ++k)
      if (front->curve_propagate != NULL)
        front->curve_propagate(front, wave, oldintfc->curves[i], new_curves[i][k], dt);
  }
  debug_print("fadv", "Left %s()\n", "detach_and_propagate_curves");
}

// The node walk; GOOD_STEP when every node propagated, else the failing node's status.
int propagate_node_points(Front* front, Front* newfront, POINTER wave, double dt, double* dt_frac) {
  debug_print("fadv", "Entered %s()\n", "propagate_node_points");
  start_clock("node_propagate");
  NODE_FLAG flag;
  std::memset(&flag, 0, sizeof(flag));
  flag.node_shift_only = YES;
  int s = GOOD_NODE;
  RPROBLEM* rp = NULL;
  NODE** on = front->interf->nodes;
  NODE** nn = newfront->interf->nodes;
  // Stops at the first node that fails, and pairs old and new nodes by their position in the
  // arrays.
  for (; s == GOOD_NODE && on && *on && nn && *nn; ++on, ++nn) {
    const int ns = front->node_propagate(front, wave, *on, *nn, &rp, dt, dt_frac, flag);
    if (ns != GOOD_NODE) {
      print_node_status("WARNING in propagate_node_points(), node propagate failed with node_status ", ns,
                        "\n");
      // Whatever status the node gave, the walk reports ERROR_IN_STEP; the original status is only
      // printed.
      s = ERROR_IN_STEP;
    }
  }
  // Problems recorded by the nodes are not solved in three dimensions; the list is just released
  // here, also after a failure.
  if (rp != NULL) free_rp_list(&rp);
  s = synchronized3d(s, front);
  stop_clock("node_propagate");
  debug_print("fadv", "Left %s()\n", "propagate_node_points");
  return s;
}

[[noreturn]] void debug_check_failed(INTERFACE* intfc, const char* message) {
  gview_plot_interface("final_intfc_bs", intfc);
  screen("%s", message);
  clean_up(ERROR);
}

void debug_propagate_3d_front(Front* newfront) {
  // The checks below run only under their debugging switches, and one that fails ends the run
  // rather than the step.
  INTERFACE* intfc = newfront->interf;
  if (debugging("propagation_3d")) gview_plot_interface("final_intfc_bs", intfc);
  if (debugging("check_intersect")) {
    CROSS* cross = NULL;
    if (pp_min_status(intersections(intfc, &cross, YES)) == NO)
      debug_check_failed(intfc, "ERROR in debug_propagate_3d_front(), intersections() failed.\n");
    if (cross != NULL) debug_check_failed(intfc, "ERROR in debug_propagate_3d_front(), before fscatter\n");
  }
  if (debugging("check_tri_pt")) {
    printf("after propagating and before scatter_front()\n");
    if (!consistent_interface(intfc)) {
      screen("ERROR in debug_propagate_3d_front() inconsistent interface pointers\n");
      clean_up(ERROR);
    }
  }
}

INTERFACE* copy_for_tangential_pass(INTERFACE* intfc) {
  INTERFACE* copy = pp_copy_interface(intfc);
  // Failure is fatal here, so the callers use the result without testing it. Each copy has to be
  // deleted or handed to a front by its caller.
  if (copy == NULL) {
    screen("ERROR in propagate_points_tangentially(), unable to copy interface\n");
    clean_up(ERROR);
  }
  return copy;
}

// The tangential walk over the vertices of intfc_tmp and their copies in intfc_new.
void tangential_walk(Front* front, INTERFACE* intfc_tmp, INTERFACE* intfc_new, double dt, int dir) {
  (void)next_point(intfc_tmp, NULL, NULL, NULL);
  (void)next_point(intfc_new, NULL, NULL, NULL);
  // Both interfaces are walked in step, surface by surface and triangle by triangle, so the second
  // must be an unmodified copy of the first.
  for (SURFACE **s = intfc_tmp->surfaces, **ns = intfc_new->surfaces; s && *s && ns && *ns; ++s, ++ns) {
    TRI* t = first_tri(*s);
    TRI* nt = first_tri(*ns);
    for (; !at_end_of_tri_list(t, *s) && !at_end_of_tri_list(nt, *ns); t = t->next, nt = nt->next)
      for (int i = 0; i < 3; ++i) {
        POINT* p = Point_of_tri(t)[i];
        POINT* q = Point_of_tri(nt)[i];
        // A vertex belongs to several triangles but must move once, so it is marked after its
        // first visit. Two triangles sharing an edge have six corners but four vertices, and so
        // cause four moves.
        if (p->sorted && q->sorted) continue;
        // If only one of the two points has been visited, the walks are no longer at the same
        // vertex, and going on would move points with the data of others.
        if (p->sorted || q->sorted) {
          screen(
              "ERROR in propagate_points_tangentially(), point lists in intfc_tmp and intfc_new "
              "inconsistent\n");
          clean_up(ERROR);
        }
        front->tan_point_propagate(front, p, q, Hyper_surf_element_of_tri(t), (*s)->hs, dt, dir);
        p->sorted = q->sorted = YES;
      }
  }
}

// Puts the safety copy in place of newfront's interface and makes a new safety copy of it.
INTERFACE* restore_after_failed_scatter(Front* newfront, INTERFACE* save) {
  screen("\n entered else part!");
  delete_interface(newfront->interf);
  newfront->interf = save;
  // The safety copy has just become the working interface, so another one is needed, or a second
  // failed scatter would have nothing to fall back on.
  INTERFACE* again = copy_for_tangential_pass(save);
  interface_reconstructed(newfront->interf) = NO;
  return again;
}

}  // namespace

int propagate_points_tangentially(Front* front, Front* newfront, double* dt_frac, int dir, double dt) {
  start_clock("copy_interface");
  set_size_of_intfc_state(size_of_state(front->interf));
  INTERFACE* intfc_tmp = newfront->interf;
  INTERFACE* intfc_new = copy_for_tangential_pass(intfc_tmp);
  if (debugging("consistency") && !consistent_interface(intfc_new)) {
    screen("ERROR in propagate_points_tangentially(), intfc_new is inconsistent\n");
    clean_up(ERROR);
  }
  stop_clock("copy_interface");

  start_clock("tan_propagate");
  // Reads positions from the former interface and writes to its copy, so that a point does not see
  // neighbours that have already moved. The former interface is deleted only after the walk.
  tangential_walk(front, intfc_tmp, intfc_new, dt, dir);
  delete_interface(intfc_tmp);
  newfront->interf = intfc_new;
  debug_front("tp_front", "after tangential propagation", newfront);
  stop_clock("tan_propagate");

  start_clock("scatter_front");
  // Taken before the scatter, which may leave the interface unusable when it fails.
  INTERFACE* save = copy_for_tangential_pass(newfront->interf);
  init_intfc_curvature3d(newfront, newfront->interf);
  int ok = scatter_front(newfront);
  if (!ok) {
    save = restore_after_failed_scatter(newfront, save);
    ok = scatter_front(newfront);
    if (!ok) {
      save = restore_after_failed_scatter(newfront, save);
      (void)redistribute_of_advance3d(newfront, YES, NO);
    }
  }
  // Whichever way the scatters went, one safety copy is left over at this point, since each
  // restore uses one up and makes another.
  delete_interface(save);
  stop_clock("scatter_front");
  if (!ok) {
    screen("WARNING in propagate_points_tangentially(), 2nd scatter_front() failed\nMODIFY_TIME_STEP_NODE");
    // Scales the fraction that is already there, so earlier reductions in the same step add up.
    scale_by_reduction_factor(dt_frac, front->interf);
    return MODIFY_TIME_STEP;
  }
  return GOOD_STEP;
}

int propagate_3d_front(POINTER wave, Front* front, Front* newfront, double dt, double* dt_frac,
                       int reconstruct) {
  debug_print("fadv", "Entered %s()\n", "propagate_3d_front");
  debug_print("front", "Entered propagate_3d_front().\n");
  INTERFACE* oldintfc = front->interf;
  if (front->step == 0) {
    POINT* p;
    HYPER_SURF_ELEMENT* hse;
    HYPER_SURF* hs;
    (void)next_point(newfront->interf, NULL, NULL, NULL);
    while (next_point(newfront->interf, &p, &hse, &hs)) p->curvature = 0.0;
  }
  init_intfc_curvature3d(front, oldintfc);

  if (front->point_propagate != NULL) {
    start_clock("normal_propagate");
    // Success is agreed over the processes, and failure ends the run, as the propagation of the
    // points cannot start without these lists.
    if (pp_min_status(make_tri_comp_lists(oldintfc)) == NO) {
      stop_clock("normal_propagate");
      screen("ERROR in propagate_3d_front(), make_tri_comp_lists() failed\n");
      clean_up(ERROR);
    }
    // Must follow the copy of the interface and precede the surface points, because it clears the
    // marks that show which points have moved.
    set_propagation_limits(front, newfront);
    start_clock("init_propagate");
    if (front->init_propagate != NULL) front->init_propagate(front, dt);
    stop_clock("init_propagate");
    double V[MAXD];
    propagate_surface_points(front, newfront, wave, dt, V);

    printf("front->curve_propagate = %d\n", front->curve_propagate != NULL ? 1 : 0);
    printf("front->node_propagate = %d\n", front->node_propagate != NULL ? 1 : 0);

    if (front->curve_propagate != NULL) {
      debug_print("fadv", "Entered %s()\n", "propagate_curve_points");
      start_clock("curve_propagate");
      detach_and_propagate_curves(front, newfront, wave, dt);
      stop_clock("curve_propagate");
      order_interface(newfront->interf);
      for (CURVE** c = newfront->interf->curves; c && *c; ++c) reorder_curve_link_list(*c);
      debug_print("fadv", "Left %s()\n", "propagate_curve_points");
    }
    if (front->node_propagate != NULL) {
      const int s = propagate_node_points(front, newfront, wave, dt, dt_frac);
      // The clock is stopped before leaving, and the caller frees the new front through the common
      // exit. The status was already agreed in propagate_node_points(), so the processes leave
      // together.
      if (s != GOOD_STEP) {
        stop_clock("normal_propagate");
        return s;
      }
    }
    reset_normal_on_intfc(newfront->interf);
    debug_front("np_front", "after normal propagation", newfront);
    stop_clock("normal_propagate");
  }
  debug_propagate_3d_front(newfront);
  // Cleared for every kind of step; reconstruct_front_advance_front3d() sets it again when the
  // whole propagation has succeeded.
  interface_reconstructed(newfront->interf) = NO;

  if (reconstruct && newfront->rebuild_intfc_at_crossings != NULL) {
    start_clock("reconstruct_front");
    // The smallest answer over the processes decides, so that one failed rebuild makes all of them
    // ask for a shorter step.
    const int ok = pp_min_status(newfront->rebuild_intfc_at_crossings(newfront));
    stop_clock("reconstruct_front");
    if (!ok) {
      screen("WARNING in propagate_3d_front(), reconstruct_front failed, MODIFY_TIME_STEP");
      scale_by_reduction_factor(dt_frac, oldintfc);
      screen("dt_frac = %g after scaling by TIME_STEP_REDUCTION_FACTOR(front->interf) = %g\n", *dt_frac,
             TIME_STEP_REDUCTION_FACTOR(oldintfc));
      return MODIFY_TIME_STEP;
    }
  }

  start_clock("scatter_front");
  const int scattered = scatter_front(newfront);
  stop_clock("scatter_front");
  if (!scattered) {
    screen("WARNING in propagate_3d_front(), 1st scatter_front() failed\nMODIFY_TIME_STEP");
    scale_by_reduction_factor(dt_frac, oldintfc);
    return MODIFY_TIME_STEP;
  }
  init_intfc_curvature3d(newfront, newfront->interf);

  start_clock("tangentiall");
  int r = GOOD_STEP;
  if (front->tan_point_propagate != NULL) {
    front->tan_pass = 0;
    // The two tangential passes take the directions in alternating order: an even step uses 0 and
    // then 1, an odd step 1 and then 0. tan_pass tells the hook which of the two is running.
    r = propagate_points_tangentially(front, newfront, dt_frac, front->step % 2, dt);
    // The second pass works on the interface left by the first, so it is skipped when the first
    // has failed.
    if (r == GOOD_STEP) {
      front->tan_pass = 1;
      r = propagate_points_tangentially(front, newfront, dt_frac, (front->step + 1) % 2, dt);
    }
  } else if (front->tan_surface_points_propagate != NULL) {
    SURFACE** ns = newfront->interf->surfaces;
    // This alternative reads from the surfaces of the old interface and pairs them by position
    // with those of the new one.
    for (SURFACE** s = oldintfc->surfaces; s && *s && ns && *ns; ++s, ++ns)
      front->tan_surface_points_propagate(front, newfront, *s, *ns, dt);
  }
  stop_clock("tangentiall");
  if (r != GOOD_STEP) return MODIFY_TIME_STEP;
  debug_print("front", "Left propagate_3d_front()\n");
  return GOOD_STEP;
}
