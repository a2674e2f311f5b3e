// Triangle surgery on a surface: the side of a triangle lying on a given bond and its orientation,
// polygon retriangulation through the triangulation adapter, vertex deletion, diagonal flips, side
// deletion and triangle collapse. Side i of a triangle runs from vertex i to vertex (i+1) mod 3 and
// boundary bit i means neighbour slot i holds the BOND_TRI of a bond along that side.
#include "int.h"

ORIENTATION orientation_of_bond_at_tri(BOND* b, TRI* t) {
  int i = side_of_tri_with_bond(b, t);
  if (i == 3) return ORIENTATION_NOT_SET;
  POINT* p0 = Point_of_tri(t)[i];
  POINT* p1 = Point_of_tri(t)[(i + 1) % 3];
  if (p0 == b->start && p1 == b->end) return POSITIVE_ORIENTATION;
  if (p0 == b->end && p1 == b->start) return NEGATIVE_ORIENTATION;
  return ORIENTATION_NOT_SET;
}
