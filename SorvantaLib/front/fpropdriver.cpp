// The propagation driver: one step of a front through its advance hook, retried with a modified or the
// same time step while the advance asks for it, then the swap of the new interface into the front and
// the rebuild of its grid-crossing interface; and the small wrappers around the front record and the
// grid-crossing interface. The front's `dt_frac` points at the driver's fraction only while a step
// runs; a step that does not end in GOOD_STEP never reaches the caller's front.
#include <cmath>

#include "front.h"

// Re-advances after the first advance of a step; a good last one is taken.
static const int MAX_STEP_RETRIES = 16;

// Advances `front` into *newfront with the front's `dt`, retrying while the advance asks: a modified
// step takes the cumulative fraction of `dt0`, a repeated one the same `dt`. A longer step than the one
// that failed is taken only while it ends short of the next target: one the filter cut the step to, or
// one beyond, would be passed unflagged (or reached a rounding error short); the retry is then shorter,
// by `frac_floor` of the step that failed. A modified step is at least the shortest that moves the time
// (at most `dt0`): a step of length zero would leave the time where the front has left it, and the loop
// would cut to the same target again. A step the advance refused is never offered to it again: where the
// fraction asked for gives it back, rounded or unchanged, the double below it is offered. A good step
// shorter than the one asked for that stops short of a target the filter raised by no more than the
// filter lets any step fall short, or by no more than the target's rounding, is taken as landing on it
// (on the end time where that lies within rounding beyond): the advance moved the front as far as the
// filter would have taken for that target, and a sliver of a step to reach it would make the steps after
// it grow back from nothing. Such a step takes back the output and end targets it still falls short of,
// so that the next filter call cuts to them again; any other status takes back every target of the
// step. Returns the last status.
static int advance_with_retries(double dt0, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  const double asked = front->dt;
  double tried = 1.0;  // the fraction of dt0 of the last advance
  *dt_frac = 1.0;
  front->dt_frac = dt_frac;
  *newfront = NULL;
  int status = front->advance_front(front->dt, dt_frac, front, newfront, wave);
  for (int retries = 0; status == MODIFY_TIME_STEP || status == REPEAT_TIME_STEP; ++retries) {
    if (retries == MAX_STEP_RETRIES) {
      screen("ERROR: in FrontAdvance() modified step 10 times\n");
      clean_up(ERROR);
    }
    if (status == MODIFY_TIME_STEP) {
      if (*dt_frac > tried && step_reaches_next_target(front, *dt_frac * dt0))
        *dt_frac = Min_time_step_modification_factor(front) * tried;
      const bool longer = *dt_frac > tried;
      tried = *dt_frac;
      front->dt = retry_step(front, *dt_frac * dt0, dt0, front->dt, longer);
    }
    status = front->advance_front(front->dt, dt_frac, front, newfront, wave);
  }
  front->dt_frac = NULL;
  if (status != GOOD_STEP)
    take_back_targets_not_reached(front, -HUGE_VAL);  // a failed step reached nothing
  else if (front->dt < asked) {
    front->dt = step_taken_to_raised_target(front, front->dt, asked);
    take_back_targets_not_reached(front, front->time + front->dt);
  }
  return status;
}

INTERFACE* SV_Propagate(Front* front) {
  double dt_frac = 1.0;
  Front* newfront = NULL;
  const int status = advance_with_retries(front->dt, &dt_frac, front, &newfront, NULL);
  if (status != GOOD_STEP) {
    screen("ERROR in SV_Propagate(), advance_front() failed with status %s\n",
           time_step_status_as_string(status));
    clean_up(ERROR);
  }
  SV_FreeGridIntfc(front);
  // A good step may bring no new front (nothing to move): the old interface stays.
  if (newfront != NULL) assign_interface_and_free_front(front, newfront);
  return SV_MakeGridIntfc(front);
}

void SV_Propagate2(Front* front, Front** newfront) {
  double dt_frac = 1.0;
  SV_FreeGridIntfc(front);
  (void)SV_MakeGridIntfc(front);
  const int status = advance_with_retries(front->dt, &dt_frac, front, newfront, NULL);
  if (status != GOOD_STEP) *newfront = NULL;
  SV_FreeGridIntfc(front);
}

int FrontAdvance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  return advance_with_retries(dt, dt_frac, front, newfront, wave);
}

void FrontSwapAndFree(Front* front, Front* newfront) {
  assign_interface_and_free_front(front, newfront);
}

void FrontFreeAll(Front* front) {
  front->free_front(front);
}

INTERFACE* SV_MakeGridIntfc(Front* front) {
  front->grid_intfc = make_grid_intfc(front->interf, 3, NULL);
  return front->grid_intfc;
}

void SV_FreeGridIntfc(Front* front) {
  free_grid_intfc(front->grid_intfc);
  front->grid_intfc = NULL;
}
