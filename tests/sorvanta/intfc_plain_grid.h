// A two-dimensional identity-remap grid for tests, made without touching the global remap.
#ifndef SORVANTA_TESTS_INTFC_PLAIN_GRID_H
#define SORVANTA_TESTS_INTFC_PLAIN_GRID_H

#include "int.h"

inline RECT_GRID plain_grid(double x0, double y0, double x1, double y1, int nx, int ny) {
  REMAP_INFO remap;
  set_remap(2, IDENTITY_REMAP, &remap);
  double L[2] = {x0, y0}, U[2] = {x1, y1};
  int gmax[2] = {nx, ny};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, &remap, &gr);
  return gr;
}

#endif
