// Time-step control of the time loop: the next step from the largest front speed, the clipping of a
// step to the next print, movie-frame or end time, the output counters, and the flags the caller
// reads. Counters count target times from 1 (target k of an interval is k times the interval); an
// interval that is not positive and finite names a target that never comes. The filter judges a step
// by the time it will end at, rounded as the time will be: a step that reaches a target, or would stop
// short of it by rounding or by a negligible part of the step, is landed exactly on it, so that the time
// after the step is the target's time and every counter points at the first target ahead of the time
// by more than rounding. After a step, a raised flag and its counter stand for a target that step
// reached: the driver takes back those that a shorter or failed step did not reach.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "front.h"

// Two targets this close are reached by one step of the filter.
static const double TARGET_TOLERANCE = 1.0e-15;

// A remainder this small a part of a step is not worth a step of its own: the sum of many equal steps
// drifts from the multiple of an interval they should meet by far more than the time's rounding, and a
// sliver step would make the steps after it grow back from nothing. A time this small a part of an
// output interval short of a target (a restart at a time that drifted so) counts as at the target.
static const double NEGLIGIBLE_PART = 1.0e-6;

// How close to `time` another time must lie to be the same time to the filter: TARGET_TOLERANCE, or a
// few rounding errors of the time where those exceed it (a sum of steps and a multiple of an interval
// that should meet may round apart).
static double reach_tolerance(double time) {
  return std::max(TARGET_TOLERANCE, 4.0 * DBL_EPSILON * std::fabs(time));
}

// What a step of `step` may fall short of a target by, ending at `end`, and still take it.
static double step_slack(double end, double step) {
  return std::max(reach_tolerance(end), NEGLIGIBLE_PART * step);
}

// Whether a step of `step` from `time` reaches `target` or stops short of it by no more than its slack;
// the end is the sum the time will hold after the step.
static bool step_reaches(double target, double time, double step) {
  const double end = time + step;
  return target - end <= step_slack(end, step);
}

// The step from `time` whose sum with `time` is exactly `target`: target - time, put right by the
// rounding of the sum.
static double step_landing_on(double target, double time) {
  double step = target - time;
  while (time + step < target) step = std::nextafter(step, HUGE_VAL);
  while (time + step > target) step = std::nextafter(step, -HUGE_VAL);
  return step;
}

static bool is_positive_finite(double x) {
  return std::isfinite(x) && x > 0.0;
}

// Time of target `counter` of `interval`; infinite for an interval that never fires.
static double target_time(int counter, double interval) {
  return is_positive_finite(interval) ? counter * interval : HUGE_VAL;
}

// The first counter of `interval` whose target lies more than `tolerance` after `time` (at least 1; the
// largest int where the targets are too dense to count).
static int first_counter_after(double interval, double time, double tolerance) {
  const double below = std::floor((time + tolerance) / interval);
  int k = below < 1.0 ? 1 : below >= (double)(INT_MAX - 1) ? INT_MAX : (int)below + 1;
  while (k > 1 && (k - 1) * interval - time > tolerance) --k;
  while (k < INT_MAX && k * interval - time <= tolerance) ++k;
  return k;
}

// The last step that `max_step` allows is the one from `step`.
static bool is_last_step(const Front* front) {
  return front->step + 1 >= front->max_step;
}

namespace {

// One target of the schedule as the filter sees it: its flag and, for an output, its counter and
// interval (none for the end time).
struct ScheduleTarget {
  const char* name;
  int* flag;
  int* counter;
  double interval;
  double end_time;
  bool passed;  // the end time lies at or behind the time
  double time() const {
    return passed ? HUGE_VAL : counter != NULL ? target_time(*counter, interval) : end_time;
  }
};

}  // namespace

// Clears the flags, raises the step limit, and when the front's `dt` reaches the nearest target raises
// the flag of every target as near and advances its counter. Returns the step that reaches the nearest
// target, or the front's `dt`. `within_rounding` is the filter: a target the step stops short of by its
// slack counts as reached, targets a negligible part of the step beyond the nearest are taken with it,
// and the step lands exactly on the end time when it takes it, else on the nearest target. Without it
// (the caller-held form) the step reaches only targets within it and only targets exactly as near are
// taken together. A target the time has reached or passed can no longer be landed on: it is raised
// with this step, late, with a warning under `caller`'s name, and its counter moves on to the first
// target ahead, so the step returned is never zero or negative.
static double clip_to_next_target(const Front* front, bool within_rounding, const char* caller,
                                  int* is_movie_time, int* is_print_time, int* time_limit_reached,
                                  int* movie_counter, int* print_counter) {
  const double t = front->time, dt = front->dt;
  *is_print_time = *is_movie_time = *time_limit_reached = NO;
  ScheduleTarget targets[] = {
      {"movie-frame", is_movie_time, movie_counter, front->movie_frame_interval, 0.0, false},
      {"print", is_print_time, print_counter, front->print_time_interval, 0.0, false},
      {"end", time_limit_reached, NULL, 0.0, front->max_time, false},
  };
  if (is_last_step(front)) *time_limit_reached = YES;
  const double at_time = within_rounding ? reach_tolerance(t) : 0.0;
  double nearest = HUGE_VAL;
  for (ScheduleTarget& target : targets) {
    const double time = target.time();
    if (time - t <= at_time) {
      screen("WARNING in %s(), %s time %g is not ahead of time %g, it is taken with the next step\n", caller,
             target.name, time, t);
      *target.flag = YES;
      if (target.counter != NULL)
        *target.counter = first_counter_after(target.interval, t, at_time);
      else
        target.passed = true;
    }
    nearest = std::min(nearest, target.time());
  }
  if (!std::isfinite(nearest)) return dt;
  if (!within_rounding) {
    const double m = nearest - t;
    if (!(m <= dt)) return dt;
    for (const ScheduleTarget& target : targets)
      if (target.time() - t == m) {
        *target.flag = YES;
        if (target.counter != NULL) ++*target.counter;
      }
    return m;
  }
  if (!step_reaches(nearest, t, dt)) return dt;
  const double taken = nearest + step_slack(nearest, nearest - t);
  double land = nearest;
  for (ScheduleTarget& target : targets) {
    if (!(target.time() <= taken)) continue;
    *target.flag = YES;
    if (target.counter != NULL)
      *target.counter = first_counter_after(target.interval, taken, 0.0);
    else
      land = target.end_time;
  }
  return step_landing_on(land, t);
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

// The first target of a counter ahead of `time`: the one a raised flag stands for (the target the
// filter cut the step to, the counter's last), unless the time has reached it.
static double next_target_ahead(int counter, int flag, double interval, double time) {
  const double cut_to = target_time(counter - (flag ? 1 : 0), interval);
  return cut_to - time > reach_tolerance(time) ? cut_to : target_time(counter, interval);
}

int step_reaches_next_target(const Front* front, double dt) {
  const double t = front->time;
  const double ahead[] = {
      next_target_ahead(front->movie_frame_counter, front->is_movie_time, front->movie_frame_interval, t),
      next_target_ahead(front->print_counter, front->is_print_time, front->print_time_interval, t),
      front->max_time,
  };
  for (double target : ahead)
    if (target - t > reach_tolerance(t) && step_reaches(target, t, dt)) return YES;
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

// The counter of the first target ahead of `time`: a time a rounding error, or a negligible part of the
// interval, short of a target counts as at it.
static void set_counter(int* counter, double interval, double time) {
  if (is_positive_finite(interval))
    *counter =
        first_counter_after(interval, time, std::max(reach_tolerance(time), NEGLIGIBLE_PART * interval));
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
