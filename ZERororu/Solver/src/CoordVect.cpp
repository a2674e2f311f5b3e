/*
 * Plane vector arithmetic, plus the bounds test and the conversion to problem coordinates, which
 * both ask the process-wide integer world.
 */
#include "CoordVect.h"

#include <cmath>

#include "IndexVect.h"
#include "MeshElementNode.h"
#include "World.h"

namespace {

/// The process-wide integer world of the solver.
const moving_boundary::World<int, 2>& intWorld() {
  return moving_boundary::World<int, 2>::get();
}

}  // namespace

CoordVect::CoordVect(const moving_boundary::MeshElementNode& node)
    : CoordVect(intWorld().toProblemDomain(CoordVect(node(spatial::cX), node(spatial::cY)))) {}

CoordVect CoordVect::operator/(const IndexVect& v) const {
  return CoordVect(x / v.i, y / v.j);
}

double CoordVect::length() const {
  return std::sqrt(x * x + y * y);
}

// Squared, without a root: (0,0) to (3,4) gives 25.
double CoordVect::distance2(const CoordVect& o) const {
  const double dx = x - o.x;
  const double dy = y - o.y;
  return dx * dx + dy * dy;
}

// Compares x and y unconverted, so they must be in world coordinates, not problem ones. Points on
// a limit count as inside; a NaN gives false.
bool CoordVect::withinWorld() const {
  const auto limits = intWorld().limits();
  return x >= limits[0].low() && x <= limits[0].high() && y >= limits[1].low() && y <= limits[1].high();
}

CoordVect CoordVect::toProblemDomain() const {
  return intWorld().toProblemDomain(*this);
}

std::ostream& operator<<(std::ostream& os, const CoordVect& v) {
  return os << '[' << v.x << ' ' << v.y << ']';
}
