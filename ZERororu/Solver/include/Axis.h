// Coordinate selectors shared by the points, vectors, universe and worlds.
#ifndef TAVRO_AXIS_H
#define TAVRO_AXIS_H

namespace spatial {

/// Selects one coordinate of a point or vector.
enum Axis { cX = 0, cY = 1, cZ = 2 };

}  // namespace spatial

#endif
