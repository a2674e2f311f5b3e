// The point propagator of the node tests: a translation by the velocity of the old point's curve (or
// the default one), leaving the left state {tag, 10} and the right state {tag, 20} at the new point.
#ifndef SORVANTA_TESTS_FRONT_MOTION_SUPPORT_H
#define SORVANTA_TESTS_FRONT_MOTION_SUPPORT_H

#include <map>
#include <utility>

#include "front_test_support.h"

namespace front_test {

/// Velocities and state tags per curve, and the number of propagated points.
struct Motion {
  double v[2] = {0, 0};
  std::map<HYPER_SURF*, std::pair<double, double>> per_curve;
  std::map<HYPER_SURF*, double> tag;
  int calls = 0;
};

/// The motion `translate` follows; a test resets it in its set-up.
inline Motion motion;

inline void translate(Front* front, POINTER, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF* hs,
                      double dt, double* V) {
  ++motion.calls;
  double v[2] = {motion.v[0], motion.v[1]};
  auto it = motion.per_curve.find(hs);
  if (it != motion.per_curve.end()) {
    v[0] = it->second.first;
    v[1] = it->second.second;
  }
  for (int i = 0; i < 2; ++i) {
    Coords(newp)[i] = Coords(oldp)[i] + dt * v[i];
    V[i] = v[i];
  }
  if (front->sizest == 0) return;
  fill_state(left_state(newp), {motion.tag[hs], 10});
  fill_state(right_state(newp), {motion.tag[hs], 20});
}

}  // namespace front_test

#endif
