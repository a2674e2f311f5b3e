// An advance for the tests of a front's time loop that shortens steps cut to the time asked: it stands
// before the front's own advance and answers the first attempt at such a step with MODIFY_TIME_STEP and
// a fraction, as an advance that cannot take the whole step does; or it refuses every step over a limit
// of its own and asks for the part it can take, as an advance does whose stable step is that limit.
#ifndef SORVANTA_TESTS_FRONT_SHORTENING_ADVANCE_H
#define SORVANTA_TESTS_FRONT_SHORTENING_ADVANCE_H

#include <algorithm>
#include <cmath>

#include "front.h"

namespace front_step_test {

/// What the shortening advance does and what it saw; a test installs it and resets it at its end.
struct ShorteningAdvance {
  int (*own)(double, double*, Front*, Front**, POINTER) = nullptr;  ///< the front's own advance
  double fraction = 1;                                              ///< left in dt_frac with MODIFY_TIME_STEP
  bool every_attempt = false;  ///< shorten every cut step, not only the first at each time asked
  double limit = HUGE_VAL;     ///< every step over it is refused, asking for the part up to it
  double last_target = -HUGE_VAL;
  double last_start = -HUGE_VAL;  ///< the time the last good step began at
  int shortened = 0;              ///< attempts answered with MODIFY_TIME_STEP
  int unmoved = 0;                ///< good steps that began where the good step before began
  int offered_again = 0;          ///< attempts at a step already refused at the same time
  double refused_at = -HUGE_VAL;  ///< the time and step last refused
  double refused_step = -HUGE_VAL;
};

inline ShorteningAdvance shortening;

/// Shortens the first attempt at a step cut to the front's `max_time`, else takes the front's own step.
inline int shorteningAdvance(double dt, double* dtFrac, Front* front, Front** newfront, POINTER wave) {
  if (front->time == shortening.refused_at && dt == shortening.refused_step) ++shortening.offered_again;
  if (dt > shortening.limit) {
    ++shortening.shortened;
    shortening.refused_at = front->time;
    shortening.refused_step = dt;
    *dtFrac = std::min(*dtFrac, shortening.limit / dt);
    *newfront = nullptr;
    return MODIFY_TIME_STEP;
  }
  if (shortening.fraction < 1 && front->time_limit_reached && *dtFrac == 1.0 &&
      (shortening.every_attempt || front->max_time != shortening.last_target)) {
    shortening.last_target = front->max_time;
    ++shortening.shortened;
    *dtFrac = shortening.fraction;
    *newfront = nullptr;
    return MODIFY_TIME_STEP;
  }
  const int status = shortening.own(dt, dtFrac, front, newfront, wave);
  if (status == GOOD_STEP) {
    if (front->time == shortening.last_start) ++shortening.unmoved;
    shortening.last_start = front->time;
  }
  return status;
}

/// Puts the shortening advance before `front`'s own, with `fraction`, `everyAttempt` and `limit`.
inline void shortenCutSteps(Front* front, double fraction, bool everyAttempt, double limit = HUGE_VAL) {
  shortening = ShorteningAdvance{};
  shortening.own = front->advance_front;
  shortening.fraction = fraction;
  shortening.every_attempt = everyAttempt;
  shortening.limit = limit;
  front->advance_front = shorteningAdvance;
}

}  // namespace front_step_test

#endif
