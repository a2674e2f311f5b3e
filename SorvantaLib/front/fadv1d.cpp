// The one-dimensional advance: a working copy of the front whose interface points are moved by the
// point propagator, then redistributed and exchanged across the buffer zones.
#include <algorithm>

#include "front.h"

namespace {

const char* const ADVANCE_1D = "advance_front1d";

// A copy of the front's interface with its state size; `states` chooses whether states are copied.
INTERFACE* copy_for_step(Front* front, int states) {
  // pp_copy_interface takes neither setting as an argument, so both are made before it. The choice
  // about states outlasts this call, so a caller that passes NO has to set it back to YES.
  set_size_of_intfc_state(size_of_state(front->interf));
  set_copy_intfc_states(states);
  return pp_copy_interface(front->interf);
}

}  // namespace

// Builds the stepped front in *newfront and passes each outcome through return_advance_front.
// *dt_frac is written only when redistribution does not succeed.
int advance_front1d(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  debug_print("front", "Entered %s(step %d time %g dt %g)\n", ADVANCE_1D, front->step, front->time, dt);
  debug_front("old_front", "into advance front", front);
  *newfront = front->copy_front(front);
  Front* nf = *newfront;
  nf->Redist.redistributed_in_step = 0;
  INTERFACE* oldintfc = front->interf;

  const int has_points = (oldintfc->points != NULL && oldintfc->points[0] != NULL) ? YES : NO;
  // The combined status decides, not the local flag. A process without points still takes the full
  // path when another has some, and so joins the later redistribution and exchange.
  if (pp_max_status(has_points) == NO) {
    nf->interf = copy_for_step(front, YES);
    return return_advance_front(front, newfront, (nf->interf != NULL) ? GOOD_STEP : ERROR_IN_STEP,
                                ADVANCE_1D);
  }

  // Each return below has to stop this clock; a failed copy stops the inner one first.
  start_clock("propagate");
  start_clock("init_new_front");
  set_add_to_correspond_list(YES);
  nf->interf = copy_for_step(front, NO);
  if (nf->interf == NULL) {
    set_copy_intfc_states(YES);
    screen("ERROR in advance_front1d(), unable to copy interface\n");
    stop_clock("init_new_front");
    stop_clock("propagate");
    return return_advance_front(front, newfront, ERROR_IN_STEP, ADVANCE_1D);
  }
  stop_clock("init_new_front");
  set_propagation_limits(front, nf);
  // Undoes the NO given to copy_for_step, as the failure branch above does for itself.
  set_copy_intfc_states(YES);

  INTERFACE* newintfc = nf->interf;
  POINT *oldp, *newp;
  HSE *oldhse, *newhse;
  HS *oldhs, *newhs;
  double V[MAXD] = {0, 0, 0};
  // The calls with NULL restart each interface's point walk; without them the loop could begin
  // partway through.
  next_point(oldintfc, NULL, NULL, NULL);
  next_point(newintfc, NULL, NULL, NULL);
  // Old and new points are paired purely by position, so the copy must list its points in the same
  // order as the original.
  while (next_point(oldintfc, &oldp, &oldhse, &oldhs) && next_point(newintfc, &newp, &newhse, &newhs))
    if (front->point_propagate != NULL) front->point_propagate(front, wave, oldp, newp, oldhse, oldhs, dt, V);
  copy_hypersurface_flags(newintfc);
  debug_front("pt_front", "after point propagate", nf);

  const int status = redistribute(nf, YES, NO);
  if (status == GOOD_REDISTRIBUTION) {
    debug_front("redist_front", "after redistribute", nf);
    if (!scatter_front(nf)) {
      screen("WARNING in advance_front1d(), scatter_front() failed for normally propagated front\n");
      stop_clock("propagate");
      return return_advance_front(front, newfront, ERROR_IN_STEP, ADVANCE_1D);
    }
    // Step and time move on only once the exchange has succeeded: step 4 at time 0.5 with dt 0.25
    // becomes step 5 at 0.75.
    nf->step = front->step + 1;
    nf->time = front->time + dt;
    interpolate_intfc_states(nf->interf) = YES;
    set_size_of_intfc_state(size_of_state(nf->interf));
    if (nf->interf->modified) make_point_comp_lists(nf->interf);
    stop_clock("propagate");
    debug_front("new_front", "from advance front", nf);
    return return_advance_front(front, newfront, GOOD_STEP, ADVANCE_1D);
  }
  // The caller's fraction is kept unless it lies below the floor: with a floor of 0.1, 0.5 stays
  // and 0.05 becomes 0.1.
  if (status == MODIFY_TIME_STEP_REDISTRIBUTE) {
    screen("WARNING in advance_front1d(), redistribution of front failed, reducing time step\n");
    debug_front("ERROR_front", "after error", nf);
    *dt_frac = std::max(front->Tstep.frac_floor, *dt_frac);
    debug_front("redist_front", "after redistribute", nf);
    stop_clock("propagate");
    return return_advance_front(front, newfront, MODIFY_TIME_STEP, ADVANCE_1D);
  }
  // Any other status ends here, and the fraction is set to the floor whatever it was.
  screen("WARNING in advance_front1d(), redistribution of front failed\n");
  debug_front("ERROR_front", "after error", nf);
  *dt_frac = front->Tstep.frac_floor;
  debug_front("redist_front", "after redistribute", nf);
  stop_clock("propagate");
  return return_advance_front(front, newfront, ERROR_IN_STEP, ADVANCE_1D);
}
