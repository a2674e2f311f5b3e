// A three-dimensional identity-remap cube grid and a sphere level function (positive inside) for
// the tests, fuzz targets and benchmarks of surfaces built from level functions.
#ifndef SORVANTA_TESTS_INTFC_CUBE_GRID_H
#define SORVANTA_TESTS_INTFC_CUBE_GRID_H

#include <cmath>

#include "int.h"

inline RECT_GRID cube_grid(int n, double lo = 0.0, double hi = 1.0) {
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  double L[3] = {lo, lo, lo}, U[3] = {hi, hi, hi};
  int gmax[3] = {n, n, n};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &gr);
  return gr;
}

struct Sphere {
  double c[3];
  double r;
};

// r - |x - c|: positive inside.
inline double sphere_func(POINTER params, double* x) {
  const Sphere* s = (const Sphere*)params;
  return s->r -
         std::sqrt(std::pow(x[0] - s->c[0], 2) + std::pow(x[1] - s->c[1], 2) + std::pow(x[2] - s->c[2], 2));
}

#endif
