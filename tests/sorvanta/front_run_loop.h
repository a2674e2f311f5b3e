// The library's own time loop for a started front of any dimension, free of the test framework so
// that benchmarks run it too.
#ifndef SORVANTA_TESTS_FRONT_RUN_LOOP_H
#define SORVANTA_TESTS_FRONT_RUN_LOOP_H

#include <functional>
#include <vector>

#include "front.h"

namespace front_test {

/// The check case's time loop from its output counters on: sets the counters from the front's time
/// (a restart run starts here, with the time, step and `dt` of its restart file), then steps the front
/// until its time limit or `max_steps` steps. `after_step(step, dt)` runs once before the first step
/// (step 0, dt 0) and after every step, where a caller saves or takes a frame. `take_step(front)` takes
/// each step (SV_Propagate when empty). Returns the number of steps taken.
inline int step_front_to_time_limit(Front* front, int max_steps,
                                    const std::function<void(int, double)>& after_step,
                                    const std::function<void(Front*)>& take_step = nullptr) {
  SV_SetOutputCounter(front);
  SV_TimeControlFilter(front);
  after_step(0, 0.0);
  int steps = 0;
  while (steps < max_steps) {
    const double dt = front->dt;
    if (take_step)
      take_step(front);
    else
      SV_Propagate(front);
    SV_AddTimeStepToCounter(front);
    SV_SetTimeStep(front);
    after_step(++steps, dt);
    if (SV_TimeLimitReached(front)) break;
    SV_TimeControlFilter(front);
  }
  return steps;
}

/// Gives the started `front` its velocity field and point propagator, redistributes it, takes the
/// start-up step of zero length and then steps it until `t_end` or `max_steps` steps, stopping at every
/// multiple of `frame_interval` and of `print_interval` as movie frames and saves would
/// (step_front_to_time_limit). Returns the number of steps taken.
inline int run_front_to_time(Front* front, VELO_FUNC velocity, POINT_PROPAGATE_FUNC propagate, POINTER params,
                             double t_end, int max_steps, const std::function<void(int, double)>& after_step,
                             double frame_interval = 1e9, double print_interval = 1e9,
                             const std::function<void(Front*)>& take_step = nullptr) {
  VELO_FUNC_PACK velo = {velocity, propagate, params};
  SV_InitVeloFunc(front, &velo);
  front->max_step = 100000;
  front->max_time = t_end;
  front->print_time_interval = print_interval;
  front->movie_frame_interval = frame_interval;
  SV_RedistMesh(front);
  SV_ResetTime(front);
  SV_Propagate(front);
  SV_SetTimeStep(front);
  return step_front_to_time_limit(front, max_steps, after_step, take_step);
}

/// The entries of `values` whose step in `steps` comes after `step`: what a run restarted at that step
/// should record of a run's saves or frames.
template <class T>
std::vector<T> entries_after_step(const std::vector<T>& values, const std::vector<int>& steps, int step) {
  std::vector<T> later;
  for (size_t k = 0; k < values.size(); ++k)
    if (steps[k] > step) later.push_back(values[k]);
  return later;
}

}  // namespace front_test

#endif
