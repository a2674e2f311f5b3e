// Time-step control of the time loop: the next step from the largest front speed, the clipping of a
// step to the next print, movie-frame or end time, the output counters, and the flags the caller
// reads. Counters count target times from 1 (target k of an interval is k times the interval); an
// interval that is not positive and finite names a target that never comes. Times a rounding error
// apart are one time to the filter, so no step ends a rounding error short of a target or is a rounding
// error long. After a step, a raised flag and its counter stand for a target that step reached: the
// driver takes back those that a shorter or failed step did not reach.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "front.h"

// Two targets this close are reached by one step of the filter.
static const double TARGET_TOLERANCE = 1.0e-15;

// How close to `time` another time must lie to be the same time to the filter: TARGET_TOLERANCE, or a
// few rounding errors of the time where those exceed it (a sum of steps and a multiple of an interval
// that should meet may round apart, and t + (target - t) may round below the target).
static double reach_tolerance(double time) {
  return std::max(TARGET_TOLERANCE, 4.0 * DBL_EPSILON * std::fabs(time));
}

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

namespace {

// One target of the schedule as the filter sees it: its distance from the time, its flag and its
// counter (none for the end time).
struct ScheduleTarget {
  const char* name;
  double distance;
  int* flag;
  int* counter;
  void raise() const {
    *flag = YES;
    if (counter != NULL) ++*counter;
  }
};

}  // namespace

// Clears the flags, raises the step limit, and when the nearest target lies within the front's `dt`
// raises the flag of every target as near (within the filter's tolerance when `within_rounding`, else
// exactly) and advances its counter. Returns the step that reaches the nearest target, or the front's
// `dt`. A target the time has reached or passed can no longer be landed on: it is raised with this
// step, late, with a warning under `caller`'s name, so the step returned is never zero or negative.
static double clip_to_next_target(const Front* front, bool within_rounding, const char* caller,
                                  int* is_movie_time, int* is_print_time, int* time_limit_reached,
                                  int* movie_counter, int* print_counter) {
  const double t = front->time;
  *is_print_time = *is_movie_time = *time_limit_reached = NO;
  ScheduleTarget targets[] = {
      {"movie-frame", distance_to_target(*movie_counter, front->movie_frame_interval, t), is_movie_time,
       movie_counter},
      {"print", distance_to_target(*print_counter, front->print_time_interval, t), is_print_time,
       print_counter},
      {"end", front->max_time - t, time_limit_reached, NULL},
  };
  if (is_last_step(front)) *time_limit_reached = YES;
  auto tolerance = [within_rounding](double time) { return within_rounding ? reach_tolerance(time) : 0.0; };
  double m = HUGE_VAL;
  for (ScheduleTarget& target : targets) {
    if (target.distance <= tolerance(t)) {
      screen("WARNING in %s(), %s time %g is not ahead of time %g, it is taken with the next step\n", caller,
             target.name, t + target.distance, t);
      target.raise();
      target.distance = HUGE_VAL;
    }
    m = std::min(m, target.distance);
  }
  if (!std::isfinite(m) || !(m <= front->dt + tolerance(t + m))) return front->dt;
  for (const ScheduleTarget& target : targets) {
    const double off = std::fabs(target.distance - m);
    if (within_rounding ? off < tolerance(t + m) : off == 0.0) target.raise();
  }
  return m;
}

void SV_TimeControlFilter(Front* front) {
  front->dt =
      clip_to_next_target(front, true, "SV_TimeControlFilter", &front->is_movie_time, &front->is_print_time,
                          &front->time_limit_reached, &front->movie_frame_counter, &front->print_counter);
}

// Whether a step ending at `after` reached `target`.
static bool target_reached(double target, double after) {
  return target - after <= reach_tolerance(target);
}

// Takes back a raised flag of target `counter` - 1 of `interval`, and its count, when `after` is short of it.
static void take_back_missed_target(int* flag, int* counter, double interval, double after) {
  if (!*flag || !is_positive_finite(interval)) return;
  if (target_reached((*counter - 1) * interval, after)) return;
  *flag = NO;
  --*counter;
}

void take_back_targets_not_reached(Front* front, double after) {
  take_back_missed_target(&front->is_movie_time, &front->movie_frame_counter, front->movie_frame_interval,
                          after);
  take_back_missed_target(&front->is_print_time, &front->print_counter, front->print_time_interval, after);
  if (front->time_limit_reached && !is_last_step(front) && !target_reached(front->max_time, after))
    front->time_limit_reached = NO;
}

int step_reaches_next_target(const Front* front, double dt) {
  const double t = front->time;
  // A raised flag stands for the target its counter has just passed: the one the filter cut the step to.
  const double distances[] = {
      distance_to_target(front->movie_frame_counter - (front->is_movie_time ? 1 : 0),
                         front->movie_frame_interval, t),
      distance_to_target(front->print_counter - (front->is_print_time ? 1 : 0), front->print_time_interval,
                         t),
      front->max_time - t,
  };
  for (double d : distances)
    if (d > reach_tolerance(t) && d - dt <= reach_tolerance(t + d)) return YES;
  return NO;
}

double FrontOutputTimeControl(Front* front, int* is_movie_time, int* is_print_time, int* time_limit_reached,
                              int* movie_counter, int* print_counter) {
  return clip_to_next_target(front, false, "FrontOutputTimeControl", is_movie_time, is_print_time,
                             time_limit_reached, movie_counter, print_counter);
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
