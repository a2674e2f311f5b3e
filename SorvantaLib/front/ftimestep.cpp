// Time-step control of the time loop: the next step from the largest front speed, the clipping of a
// step to the next print, movie-frame or end time, the output counters, and the flags the caller
// reads. Counters count target times from 1 (target k of an interval is k times the interval); an
// interval that is not positive and finite names a target that never comes. The filter judges a step
// by the time it will end at, rounded as the time will be: a step that reaches a target, or would stop
// short of it by rounding, by the drift of a sum of steps, by the error that steps doubling from a cut
// carry, or by a negligible part of the step, is landed exactly on it, so that the time after the step
// is the target's time. Every counter then points at the first target ahead of the time by more than
// rounding, as a restart at that time points it, so that a run restarted from a save goes on as the
// run without the restart. After a step, a raised flag and its counter stand for a target that step
// reached: a shorter good step that stops short of one by no more than that slack, or by no more than
// the target's rounding, is taken as landing on it (on the end time where that lies within rounding
// beyond), and the driver takes back those that a shorter or failed step did not reach. A next step or a
// retry too short to move the time takes the shortest step that moves it, within the largest stable step
// or the step retried; a largest stable step too short to move the time ends the run.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "front.h"

// Two targets this close are reached by one step of the filter.
static const double TARGET_TOLERANCE = 1.0e-15;

// A remainder this small a part of a step is not worth a step of its own, nor is a target this small a
// part of the step beyond the one a step lands on: a sliver step would make the steps after it grow
// back from nothing.
static const double NEGLIGIBLE_PART = 1.0e-6;

// The most that the drift of a sum of steps, or the error of steps doubled from a cut, may add to what a
// step may fall short of a target by.
static const double MOST_DRIFT_PART = 1.0e-2;

// A few rounding errors of `time`: a sum of steps and a multiple of an interval that should meet may
// round this far apart.
static double rounding_of(double time) {
  return 4.0 * DBL_EPSILON * std::fabs(time);
}

// How close to `time` another time must lie to be the same time to the filter: TARGET_TOLERANCE, or
// the rounding of the time where that exceeds it.
static double reach_tolerance(double time) {
  return std::max(TARGET_TOLERANCE, rounding_of(time));
}

// How far a sum of steps of `step`, from `since` up to `end`, may lie from the exact sum: half a
// rounding error of the end for each step, at most MOST_DRIFT_PART of the step. The sum of many equal
// steps at a large time drifts from the multiple of an interval it should meet by far more than one
// rounding error, and by more than a negligible part of the step once the steps are many and the time
// large.
static double drift_of_sum(double since, double end, double step) {
  const double steps = std::ceil((end - since) / step);
  if (!(steps > 0.0)) return 0.0;
  return std::min(steps * 0.5 * DBL_EPSILON * std::fabs(end), MOST_DRIFT_PART * step);
}

// How far from exact arithmetic's a time `end` may lie after a step cut to land on a target and the
// steps that grow back from it by doubling, at most MOST_DRIFT_PART of `step`. The cut is exact only to
// the rounding of the time, and each step after it, twice the one before, carries that error twice
// over. A cut is at least a negligible part of the step before it (a shorter remainder is taken with
// that step), so the steps double back to that step's length about log2(1 / NEGLIGIBLE_PART) times,
// and their sum carries the cut's error up to 2 / NEGLIGIBLE_PART times over. A step that missed a
// target by that error would leave a sliver of a step, and another run of doubling steps after it.
static double error_of_doubled_cut(double end, double step) {
  return std::min(rounding_of(end) * 2.0 / NEGLIGIBLE_PART, MOST_DRIFT_PART * step);
}

// What a step of `step` from `time` may fall short of a target by and still take it, the time having
// been exact at `since`: rounding of the sum it ends at, its drift, the error of the steps doubled from
// a cut, or a negligible part of the step.
static double step_slack(double time, double step, double since) {
  const double end = time + step;
  return std::max({reach_tolerance(end), NEGLIGIBLE_PART * step, drift_of_sum(since, end, step),
                   error_of_doubled_cut(end, step)});
}

// Whether a step of `step` from `time` reaches `target` or stops short of it by no more than its slack.
static bool step_reaches(double target, double time, double step, double since) {
  return target - (time + step) <= step_slack(time, step, since);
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

// Time of target `counter` of `interval`; infinite for an interval that never fires, and for the largest
// int, where the targets are too many to count.
static double target_time(int counter, double interval) {
  return is_positive_finite(interval) && counter < INT_MAX ? counter * interval : HUGE_VAL;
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

// Points `counter` at the first target of `interval` more than `tolerance` after `time`. Where the
// targets are too many to count, the counter stops at the largest int and the interval's `name` times
// end, with a warning under `caller`'s name: a counter that cannot name the next target must not name
// one behind the time.
static void count_on(int* counter, double interval, double time, double tolerance, const char* caller,
                     const char* name) {
  *counter = first_counter_after(interval, time, tolerance);
  if (*counter == INT_MAX)
    screen("WARNING in %s(), %s times of interval %g are too many to count at time %g, no more are taken\n",
           caller, name, interval, time);
}

// Where the time was last exact, as far as the schedule tells: the latest print or movie-frame time at
// or behind `time` (every such time is landed on), else 0.
static double last_exact_time(const Front* front, double time) {
  double since = 0.0;
  for (double interval : {front->movie_frame_interval, front->print_time_interval})
    if (is_positive_finite(interval)) since = std::max(since, std::floor(time / interval) * interval);
  return std::min(since, time);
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
  double time() const { return counter != NULL ? target_time(*counter, interval) : end_time; }
};

}  // namespace

// Clears the flags, raises the step limit, and when the front's `dt` reaches the nearest target raises
// the flag of every target as near and advances its counter. Returns the step that reaches the nearest
// target, or the front's `dt`. A time at or past the end time ends the run where it is: the step is 0,
// or lands on an end time a rounding error ahead. `within_rounding` is the filter: a target the step
// stops short of by its slack counts as reached, and targets a negligible part of the step beyond the
// nearest are taken with it; the step lands on the farthest of them that lies beyond rounding of the
// nearest, or on the end time when it takes it, and takes every target within rounding of where it
// lands. A step is thus longer than the front's `dt`, to reach a target, by at most the largest of a
// millionth of `dt`, the rounding of the time, the drift of its time since the last print or
// movie-frame time and the error of steps doubled from a cut (the last two at most a hundredth of
// `dt`), and a millionth of the step more to take those beyond it. Without `within_rounding` (the
// caller-held form) the step reaches only targets within it and only targets exactly as near are taken
// together. A print or movie-frame time the time has reached or passed can no longer be landed on: it
// is raised with this step, late, with a warning under `caller`'s name, and its counter moves on to the
// first target ahead. A `dt` too short to move the time ends the run, with an error under `caller`'s
// name, while the end time lies ahead.
static double clip_to_next_target(const Front* front, bool within_rounding, const char* caller,
                                  int* is_movie_time, int* is_print_time, int* time_limit_reached,
                                  int* movie_counter, int* print_counter) {
  const double t = front->time, dt = front->dt;
  *is_print_time = *is_movie_time = *time_limit_reached = NO;
  if (is_last_step(front)) *time_limit_reached = YES;
  // A step below half a rounding error of the time leaves the time where it is, for ever; a longer
  // step than `dt` would exceed the largest stable step. The run ends.
  if (dt > 0.0 && t + dt == t && front->max_time > t) {
    screen("ERROR in %s(), time step %g is too short to move time %.16g\n", caller, dt, t);
    clean_up(ERROR);
  }
  const double at_time = within_rounding ? reach_tolerance(t) : 0.0;
  if (front->max_time - t <= at_time) {
    *time_limit_reached = YES;
    if (front->max_time < t - at_time)
      screen("WARNING in %s(), end time %g is behind time %g, no step is taken\n", caller, front->max_time,
             t);
    return front->max_time > t ? step_landing_on(front->max_time, t) : 0.0;
  }
  ScheduleTarget targets[] = {
      {"movie-frame", is_movie_time, movie_counter, front->movie_frame_interval, 0.0},
      {"print", is_print_time, print_counter, front->print_time_interval, 0.0},
      {"end", time_limit_reached, NULL, 0.0, front->max_time},
  };
  double nearest = HUGE_VAL;
  for (ScheduleTarget& target : targets) {
    if (target.counter != NULL && target.time() - t <= at_time) {
      screen("WARNING in %s(), %s time %g is not ahead of time %g, it is taken with the next step\n", caller,
             target.name, target.time(), t);
      *target.flag = YES;
      count_on(target.counter, target.interval, t, at_time, caller, target.name);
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
  if (!step_reaches(nearest, t, dt, last_exact_time(front, t))) return dt;
  const double at_nearest = reach_tolerance(nearest);
  const double taken_with = nearest + std::max(at_nearest, NEGLIGIBLE_PART * (nearest - t));
  double land = nearest;
  for (const ScheduleTarget& target : targets)
    if (target.time() <= taken_with && target.time() - nearest > at_nearest)
      land = std::max(land, target.time());
  if (front->max_time - land <= reach_tolerance(land) || front->max_time <= taken_with)
    land = front->max_time;
  const double at_land = reach_tolerance(land);
  for (ScheduleTarget& target : targets) {
    if (!(target.time() - land <= at_land)) continue;
    *target.flag = YES;
    if (target.counter != NULL) count_on(target.counter, target.interval, land, at_land, caller, target.name);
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

// The target a raised `flag` of `counter` of `interval` stands for (target `counter` - 1); -HUGE_VAL
// for a flag not raised or an interval that never fires.
static double raised_target(int flag, int counter, double interval) {
  return flag && is_positive_finite(interval) ? (counter - 1) * interval : -HUGE_VAL;
}

// Takes back a raised flag of target `counter` - 1 of `interval`, and its count, when `after` is short of it.
static void take_back_missed_target(int* flag, int* counter, double interval, double after) {
  const double target = raised_target(*flag, *counter, interval);
  if (target == -HUGE_VAL || target_reached(target, after)) return;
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

// `step`, or where it is positive but shorter than the time can move by, the shortest step that moves
// `time`, at most `most`; `step` where no step up to `most` moves the time. The time can move by the gap
// to the next double above it: a shorter sum rounds back to the time, or on by that gap all the same.
static double step_moving_time(double time, double step, double most) {
  const double least = std::min(std::nextafter(time, HUGE_VAL) - time, most);
  return step > 0.0 && step < least && time + least != time ? least : step;
}

double retry_step(const Front* front, double step, double whole, double refused, bool longer) {
  const double retry = step_moving_time(front->time, step, whole);
  // The part of the first step asked for may give back the step just refused, rounded or with its
  // fraction unchanged: offered again, a refused step is refused again until the retries run out.
  if (retry == refused || (retry > refused && !longer)) return std::nextafter(refused, 0.0);
  return retry;
}

double step_taken_to_raised_target(const Front* front, double step, double whole) {
  const double t = front->time;
  const double raised[] = {
      raised_target(front->is_movie_time, front->movie_frame_counter, front->movie_frame_interval),
      raised_target(front->is_print_time, front->print_counter, front->print_time_interval),
      front->time_limit_reached ? front->max_time : -HUGE_VAL,
  };
  const double since = last_exact_time(front, t);
  double land = -HUGE_VAL;
  // A target the step stops short of by no more than the rounding of that target keeps its flag even
  // where that is a hair more than the slack at the step's end: the step lands on it, as on any target
  // it keeps, so that the time after a step is the time of the targets it takes.
  for (double target : raised)
    if (t + step < target && (step_reaches(target, t, step, since) || target_reached(target, t + step)))
      land = std::max(land, target);
  if (land == -HUGE_VAL) return step;
  // An end time a rounding error beyond would be reached there too, its flag kept: the run would stop
  // short of it. The filter lands such a step on the end time, and so does the landing.
  if (front->time_limit_reached && target_reached(front->max_time, land)) land = front->max_time;
  return std::min(step_landing_on(land, t), whole);
}

int step_reaches_next_target(const Front* front, double dt) {
  const double t = front->time;
  const double ahead[] = {
      next_target_ahead(front->movie_frame_counter, front->is_movie_time, front->movie_frame_interval, t),
      next_target_ahead(front->print_counter, front->is_print_time, front->print_time_interval, t),
      front->max_time,
  };
  const double since = last_exact_time(front, t);
  for (double target : ahead)
    if (target - t > reach_tolerance(t) && step_reaches(target, t, dt, since)) return YES;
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
  const double dt = (front->dt != 0.0 && 2.0 * front->dt < m) ? 2.0 * front->dt : m;
  // Twice a step the advance shortened may be too short to move a large time that m still moves.
  front->dt = step_moving_time(front->time, dt, m);
}

void SV_ResetTime(Front* front) {
  front->time = 0.0;
  front->dt = 0.0;
  front->step = 0;
  front->is_print_time = front->is_movie_time = front->time_limit_reached = NO;
  front->movie_frame_counter = front->print_counter = 0;
}

// The counter of the first target ahead of `time` by more than rounding, as the filter leaves it after
// a step that lands on `time`: a restart at a save goes on as the run without the restart.
static void set_counter(int* counter, double interval, double time, const char* name) {
  if (is_positive_finite(interval))
    count_on(counter, interval, time, reach_tolerance(time), "SV_SetOutputCounter", name);
}

// A front read from a save print taken before its run's first step stands where that run took its
// start-up step of zero length (SV_Propagate, then SV_SetTimeStep) after the save, at the redistribution
// count the save holds: the step is taken here, so that the restart goes on as the run did. A front that
// has taken a step since has a step number or a time step of its own and takes none.
static void take_start_up_step(Front* front) {
  if (front->step != 0 || front->dt != 0.0) return;
  (void)SV_Propagate(front);
  SV_SetTimeStep(front);
}

void SV_SetOutputCounter(Front* front) {
  const int owed = front->restart_owes;
  front->restart_owes = OWES_NOTHING;
  if (owed == OWES_START_UP_STEP) take_start_up_step(front);
  set_counter(&front->movie_frame_counter, front->movie_frame_interval, front->time, "movie-frame");
  set_counter(&front->print_counter, front->print_time_interval, front->time, "print");
  // A restart from a print after the first step keeps the count it read: untangling passes may have
  // taken the run's count ahead of its step, and the due redistributions follow the count.
  if (owed != OWES_READ_COUNT) front->Redist.count = front->step;
}

void SV_AddTimeStepToCounter(Front* front) {
  front->step += 1;
  const double after = front->time + front->dt;
  // A step landed on the end time stops a rounding error short of it where no double step sums with the
  // time to it (the step in the end's binade, the time in a lower one, its last bit odd there): the sum
  // rounds to one side or the other. The run ends at its end time all the same.
  const bool end_missed_by_rounding = front->time_limit_reached && after < front->max_time &&
                                      std::nextafter(after, HUGE_VAL) == front->max_time;
  front->time = end_missed_by_rounding ? front->max_time : after;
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
