// The standard three-dimensional benchmarks on the periodic unit cube, shared by their tests and their
// benchmark program: the sphere's level function, the reversing deformation field, and what a run is
// measured by.
#ifndef SORVANTA_TESTS_FRONT_BENCHMARKS3D_SUPPORT_H
#define SORVANTA_TESTS_FRONT_BENCHMARKS3D_SUPPORT_H

#include <algorithm>
#include <cmath>

#include "front.h"
#include "intfc_cube_grid.h"

namespace bench3d {

const double kPi = 3.14159265358979323846;

/// |x - c| - r: negative inside, so that the inside is component 1.
inline double sphere_level(POINTER params, double* x) {
  const Sphere* s = (const Sphere*)params;
  return std::hypot(x[0] - s->c[0], x[1] - s->c[1], x[2] - s->c[2]) - s->r;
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

/// The physical surfaces of an interface measured against a sphere: their number, whether every tri
/// has three neighbours, the volume they enclose (tris whose centroid lies in the unit cube, so that
/// buffer copies do not count) and the range of the distances from the sphere's centre of the vertices
/// in the unit cube.
struct Shape {
  int surfaces = 0;
  bool closed = true;
  double volume = 0;
  double rmin = HUGE_VAL, rmax = 0;
  /// The largest distance of a vertex from the sphere.
  double distance_from(const Sphere& s) const { return std::max(s.r - rmin, rmax - s.r); }
};

inline bool in_unit_cube(const double* x) {
  return std::min({x[0], x[1], x[2]}) >= 0 && std::max({x[0], x[1], x[2]}) <= 1;
}

inline Shape measure(INTERFACE* intfc, const Sphere& sphere) {
  Shape shape;
  double six_volume = 0;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
    if (wave_type((*s)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    ++shape.surfaces;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      const double* v[3];
      double mid[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        v[k] = Coords(Point_of_tri(t)[k]);
        if (Tri_on_side(t, k) == NULL) shape.closed = false;
        for (int d = 0; d < 3; ++d) mid[d] += v[k][d] / 3;
        if (!in_unit_cube(v[k])) continue;
        const double r = std::hypot(v[k][0] - sphere.c[0], v[k][1] - sphere.c[1], v[k][2] - sphere.c[2]);
        shape.rmin = std::min(shape.rmin, r);
        shape.rmax = std::max(shape.rmax, r);
      }
      if (in_unit_cube(mid) && std::max({mid[0], mid[1], mid[2]}) < 1)
        six_volume += v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                      v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                      v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    }
  }
  shape.volume = std::fabs(six_volume) / 6;
  return shape;
}

}  // namespace bench3d

#endif
