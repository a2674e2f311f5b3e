// The standard three-dimensional benchmarks on the periodic unit cube, shared by their tests and their
// benchmark program: the sphere's level function, the reversing deformation field, and what a run is
// measured by.
#ifndef SORVANTA_TESTS_FRONT_BENCHMARKS3D_SUPPORT_H
#define SORVANTA_TESTS_FRONT_BENCHMARKS3D_SUPPORT_H

#include <algorithm>
#include <cmath>

#include "front.h"
#include "front_shape3d_support.h"
#include "intfc_cube_grid.h"

namespace bench3d {

const double kPi = 3.14159265358979323846;

/// |x - c| - r: negative inside, so that the inside is component 1.
inline double sphere_level(POINTER params, double* x) {
  const Sphere* s = (const Sphere*)params;
  return std::hypot(x[0] - s->c[0], x[1] - s->c[1], x[2] - s->c[2]) - s->r;
}

/// sphere_level of the sphere's nearest periodic image in the unit cube.
inline double periodic_sphere_level(POINTER params, double* x) {
  const Sphere* s = (const Sphere*)params;
  double v[3];
  for (int d = 0; d < 3; ++d) v[d] = x[d] - s->c[d] - std::round(x[d] - s->c[d]);
  return std::hypot(v[0], v[1], v[2]) - s->r;
}

/// The deformation field of period T (params points at T), reversed by g(t) = cos(pi t / T) at the
/// front's time: u = 2 sin^2(pi x) sin(2 pi y) sin(2 pi z) g, v = -sin(2 pi x) sin^2(pi y) sin(2 pi z) g,
/// w = -sin(2 pi x) sin(2 pi y) sin^2(pi z) g.
inline int deformation_vel(POINTER params, Front* front, POINT* p, HYPER_SURF_ELEMENT*, HYPER_SURF*,
                           double* vel) {
  const double period = *(const double*)params;
  const double g = std::cos(kPi * front->time / period);
  const double* x = Coords(p);
  double s[3], s2[3];
  for (int d = 0; d < 3; ++d) {
    s[d] = std::sin(kPi * x[d]);
    s2[d] = std::sin(2 * kPi * x[d]);
  }
  vel[0] = 2 * s[0] * s[0] * s2[1] * s2[2] * g;
  vel[1] = -s2[0] * s[1] * s[1] * s2[2] * g;
  vel[2] = -s2[0] * s2[1] * s[2] * s[2] * g;
  return YES;
}

/// The physical surfaces of an interface measured against a sphere, about its centre.
struct Shape : front_test::Shape3d {
  /// The largest distance of a vertex from the sphere.
  double distance_from(const Sphere& s) const { return std::max(s.r - rmin, rmax - s.r); }
};

inline Shape measure(INTERFACE* intfc, const Sphere& sphere) {
  return {front_test::measure_periodic_shape3d(intfc, sphere.c)};
}

}  // namespace bench3d

#endif
