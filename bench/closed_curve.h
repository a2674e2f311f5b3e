// A closed curve of n points on the unit circle, built point by point at the end of the curve in the
// current interface: the common subject of the interface benchmarks.
#ifndef SORVANTA_BENCH_CLOSED_CURVE_H
#define SORVANTA_BENCH_CLOSED_CURVE_H

#include <cmath>

#include "int.h"

inline CURVE* closed_unit_circle(int n) {
  double start[2] = {1.0, 0.0};
  NODE* node = make_node(Point(start));
  CURVE* c = make_curve(1, 2, node, node);
  for (int i = 1; i < n; ++i) {
    double angle = TWO_PI * i / n;
    double crd[2] = {std::cos(angle), std::sin(angle)};
    insert_point_in_bond(Point(crd), c->last, c);
  }
  return c;
}

#endif
