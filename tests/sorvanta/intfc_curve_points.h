// The points of a two-dimensional curve in order, for comparing curves made in different ways.
#ifndef SORVANTA_TESTS_INTFC_CURVE_POINTS_H
#define SORVANTA_TESTS_INTFC_CURVE_POINTS_H

#include <utility>
#include <vector>

#include "int.h"

using XYList = std::vector<std::pair<double, double>>;

// Every point of `c` from its start node to its end node, both included.
inline XYList curve_points(CURVE* c) {
  XYList pts{{Coords(c->first->start)[0], Coords(c->first->start)[1]}};
  for (BOND* b = c->first; b != NULL; b = b->next) pts.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  return pts;
}

#endif
