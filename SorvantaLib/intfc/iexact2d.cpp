// Exact signs of the planar predicates that decide sides: the orientation of three points and the
// sign of a dot product of two differences, both taken on the doubles as given. CGAL's filtered
// predicates answer from floating point when that is safe and fall back on exact numbers otherwise;
// besides the triangulation adapter this is the only file of the library that sees CGAL.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include "int.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;

Point point_of(const double* p) {
  return Point(p[0], p[1]);
}

}  // namespace

int exact_orientation2d(const double* a, const double* b, const double* c) {
  return (int)CGAL::orientation(point_of(a), point_of(b), point_of(c));
}

int exact_dot_sign2d(const double* a, const double* b, const double* c) {
  // CGAL's angle at b: ACUTE (1) when (a - b).(c - b) > 0, RIGHT (0), OBTUSE (-1).
  return (int)CGAL::angle(point_of(a), point_of(b), point_of(c));
}
