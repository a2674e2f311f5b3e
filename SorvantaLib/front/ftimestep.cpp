// Time-step control of the time loop: the next step from the largest front speed, the clipping of a
// step to the next print, movie-frame or end time, the output counters, and the flags the caller
// reads. Counters count target times from 1 (target k of an interval is k times the interval); an
// interval that is not positive and finite names a target that never comes. After a step, a raised
// flag and its counter stand for a target that step reached: the driver takes back those that the
// filter raised for a longer step than the advance took.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "front.h"

// Two targets this close are reached by one step of the filter.
static const double TARGET_TOLERANCE = 1.0e-15;

static bool is_positive_finite(double x) {
  return std::isfinite(x) && x > 0.0;
}

// Distance from `time` to the target `counter` of `interval`; infinite for an interval that never fires.
static double distance_to_target(int counter, double interval, double time) {
  return is_positive_finite(interval) ? counter * interval - time : HUGE_VAL;
}

// The last step that `max_step` allows is the one from `step`.
static bool is_last_step(const Front* front) {
  return front->step + 1 >= front->max_step;
}

// Clears the flags, raises the step limit, and when the nearest target lies within the front's `dt`
// raises the flag of every target that `tolerance` away (exactly at it when 0) and advances its
// counter. Returns the step that reaches the nearest target, or the front's `dt`.
static double clip_to_next_target(const Front* front, double tolerance, int* is_movie_time,
                                  int* is_print_time, int* time_limit_reached, int* movie_counter,
                                  int* print_counter) {
  const double t = front->time;
  *is_print_time = *is_movie_time = *time_limit_reached = NO;
  const double movie = distance_to_target(*movie_counter, front->movie_frame_interval, t);
  const double print = distance_to_target(*print_counter, front->print_time_interval, t);
  const double end = front->max_time - t;
  const double m = std::min(movie, std::min(print, end));
  if (is_last_step(front)) *time_limit_reached = YES;
  if (m > front->dt) return front->dt;
  auto reached = [m, tolerance](double d) {
    return (tolerance > 0.0) ? std::fabs(d - m) < tolerance : d == m;
  };
  if (reached(movie)) {
    *is_movie_time = YES;
    ++*movie_counter;
  }
  if (reached(print)) {
    *is_print_time = YES;
    ++*print_counter;
  }
  if (reached(end)) *time_limit_reached = YES;
  return m;
}

void SV_TimeControlFilter(Front* front) {
  front->dt =
      clip_to_next_target(front, TARGET_TOLERANCE, &front->is_movie_time, &front->is_print_time,
                          &front->time_limit_reached, &front->movie_frame_counter, &front->print_counter);
}

// Whether a step ending at `after` reached `target`: within the filter's tolerance, or within a few
// rounding errors of the target where those exceed it (t + (target - t) may round below the target).
static bool target_reached(double target, double after) {
  return target - after <= std::max(TARGET_TOLERANCE, 4.0 * DBL_EPSILON * std::fabs(target));
}

// Takes back a raised flag of target `counter` - 1 of `interval`, and its count, when `after` is short of it.
static void take_back_missed_target(int* flag, int* counter, double interval, double after) {
  if (!*flag || !is_positive_finite(interval)) return;
  if (target_reached((*counter - 1) * interval, after)) return;
  *flag = NO;
  --*counter;
}

void take_back_targets_not_reached(Front* front) {
  const double after = front->time + front->dt;
  take_back_missed_target(&front->is_movie_time, &front->movie_frame_counter, front->movie_frame_interval,
                          after);
  take_back_missed_target(&front->is_print_time, &front->print_counter, front->print_time_interval, after);
  if (front->time_limit_reached && !is_last_step(front) && !target_reached(front->max_time, after))
    front->time_limit_reached = NO;
}

double FrontOutputTimeControl(Front* front, int* is_movie_time, int* is_print_time, int* time_limit_reached,
                              int* movie_counter, int* print_counter) {
  return clip_to_next_target(front, 0.0, is_movie_time, is_print_time, time_limit_reached, movie_counter,
                             print_counter);
}

double FrontHypTimeStep(Front* front) {
  double coords[MAXD];
  return front->max_front_time_step(front, coords);
}

void SV_SetTimeStep(Front* front) {
  const double m = FrontHypTimeStep(front) * Time_step_factor(front);
  // A zero or undefined bound (an infinite speed) would stall or poison the caller's time loop.
  if (!is_positive_finite(m)) {
    screen("ERROR in SV_SetTimeStep(), time step bound %g is not positive and finite\n", m);
    clean_up(ERROR);
  }
  front->dt = (front->dt != 0.0 && 2.0 * front->dt < m) ? 2.0 * front->dt : m;
}

void SV_ResetTime(Front* front) {
  front->time = 0.0;
  front->dt = 0.0;
  front->step = 0;
  front->is_print_time = front->is_movie_time = front->time_limit_reached = NO;
  front->movie_frame_counter = front->print_counter = 0;
}

// The counter of the first target after `time` (a rounding error below a target counts as at it).
static void set_counter(int* counter, double interval, double time) {
  if (is_positive_finite(interval)) *counter = (int)((time + std::ldexp(1.0, -52)) / interval + 1.0);
}

void SV_SetOutputCounter(Front* front) {
  set_counter(&front->movie_frame_counter, front->movie_frame_interval, front->time);
  set_counter(&front->print_counter, front->print_time_interval, front->time);
  front->Redist.count = front->step;
}

void SV_AddTimeStepToCounter(Front* front) {
  front->step += 1;
  front->time += front->dt;
}

int SV_IsSaveTime(Front* front) {
  return (front->is_print_time || front->time_limit_reached) ? YES : NO;
}

int SV_IsMovieFrameTime(Front* front) {
  return (front->is_movie_time || front->time_limit_reached) ? YES : NO;
}

int SV_TimeLimitReached(Front* front) {
  return front->time_limit_reached;
}

void SV_RecordMaxFrontSpeed(int direction, double speed, Locstate state, double* coords, Front* front) {
  (void)front->max_front_speed->_set(direction, speed, state, coords, front);
}
