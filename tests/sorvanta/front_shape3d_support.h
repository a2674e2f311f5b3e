// Measures of a closed three-dimensional front on the periodic unit cube, for the whole-run tests and
// the benchmarks.
#ifndef SORVANTA_TESTS_FRONT_SHAPE3D_SUPPORT_H
#define SORVANTA_TESTS_FRONT_SHAPE3D_SUPPORT_H

#include <algorithm>
#include <cmath>

#include "front.h"

namespace front_test {

// The physical surfaces: their number, whether every tri of theirs has three neighbours, and what
// they enclose: their tris, the volume, its centroid and the range of the vertices' distances from
// the centre the measure was taken about.
struct Shape3d {
  int surfaces = 0;
  bool closed = true;
  int tris = 0;
  double volume = 0;
  double centroid[3] = {0, 0, 0};
  double rmin = 1e9, rmax = 0;
};

/// Whether tri t is one of the unit cube's own: its centroid lies in [0, 1)^3, not in a buffer zone.
inline bool in_unit_cube(TRI* t) {
  double mid[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) mid[d] += Coords(Point_of_tri(t)[k])[d] / 3;
  return std::all_of(mid, mid + 3, [](double x) { return x >= 0 && x < 1; });
}

/// The physical surfaces of `intfc` measured about `centre`: each tri counted once (its centroid in
/// [0, 1)^3), its vertices moved by whole periods to lie within half a period of `centre`. With a
/// `body` component given, the volume is that of the body: a surface with the body on its positive
/// side (a bubble's) takes its volume away.
inline Shape3d measure_periodic_shape3d(INTERFACE* intfc, const double* centre, int body = -1) {
  Shape3d s;
  double moment[3] = {0, 0, 0};
  for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp) {
    if (wave_type((*sp)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    ++s.surfaces;
    const double sign = body >= 0 && negative_component((*sp)->hs) != body ? -1.0 : 1.0;
    for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next) {
      double v[3][3];
      for (int k = 0; k < 3; ++k)
        if (Tri_on_side(t, k) == NULL) s.closed = false;
      if (!in_unit_cube(t)) continue;
      ++s.tris;
      for (int k = 0; k < 3; ++k) {
        double r2 = 0;
        for (int d = 0; d < 3; ++d) {
          const double x = Coords(Point_of_tri(t)[k])[d] - centre[d];
          v[k][d] = x - std::round(x);
          r2 += v[k][d] * v[k][d];
        }
        s.rmin = std::min(s.rmin, std::sqrt(r2));
        s.rmax = std::max(s.rmax, std::sqrt(r2));
      }
      const double six_vol = sign * (v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                                     v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                                     v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]));
      s.volume += six_vol / 6;
      for (int d = 0; d < 3; ++d) moment[d] += six_vol / 6 * (v[0][d] + v[1][d] + v[2][d]) / 4;
    }
  }
  for (int d = 0; d < 3; ++d) s.centroid[d] = centre[d] + (s.volume != 0 ? moment[d] / s.volume : 0.0);
  s.volume = std::fabs(s.volume);
  return s;
}

}  // namespace front_test

#endif
