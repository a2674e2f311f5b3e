#ifndef TAVRO_SORVANTAADAPT_H
#define TAVRO_SORVANTAADAPT_H
#include <vector>

#include "TPoint.h"

namespace sorvantaAdapt {

/// Adds each point's (x, y), converted to the writer's coordinate type, to `writer` in order.
template <class W, class T>
void copyVectorInto(W& writer, const std::vector<spatial::TPoint<T, 2>>& points) {
  for (const spatial::TPoint<T, 2>& p : points) writer.add(p(spatial::cX), p(spatial::cY));
}

/// Adds each ring's points to `writer`, then starts its next polygon; an empty ring gives an empty
/// polygon.
template <class W, class T>
void copyVectorsInto(W& writer, const std::vector<std::vector<spatial::TPoint<T, 2>>>& rings) {
  for (const std::vector<spatial::TPoint<T, 2>>& ring : rings) {
    copyVectorInto(writer, ring);
    writer.nextPolygon();
  }
}

}  // namespace sorvantaAdapt

#endif
