// The run-wide triangle storage type: 1 stores no geometry, 16 the unnormalised normal and its
// squared length, 256 also the side lengths, side vectors and their pointers. It is chosen once when
// the operation tables are first filled and fixes the triangle record size of the 3-D table.
#include <cmath>

#include "int.h"

int tri_storage_type = TRI_PLUS_NORMAL;

void set_tri_storage_type(int type) {
  size_t size = 0;
  switch (type) {
    case MIN_TRI_STORAGE:
      size = sizeof(TRI);
      break;
    case TRI_PLUS_NORMAL:
      size = sizeof(TRI_NORMAL_STORE);
      break;
    case FULL_TRI_GEOMETRY:
      size = sizeof(TRI_FULL_STORE);
      break;
    default:
      screen("ERROR in set_tri_storage_type(), unknown value %d\n", type);
      clean_up(ERROR);
  }
  tri_storage_type = type;
  set_tri_size_in_hooks(size);
}

void set_normal_of_tri(TRI* t) {
  if (tri_storage_type == MIN_TRI_STORAGE) return;
  POINT** p = Point_of_tri(t);
  if (p[0] == NULL || p[1] == NULL || p[2] == NULL) return;
  double side[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) side[i][k] = Coords(p[(i + 1) % 3])[k] - Coords(p[i])[k];
  // The normal (p1 - p0) x (p2 - p0), that is side 0 crossed with minus side 2.
  TRI_NORMAL_STORE* ts = (TRI_NORMAL_STORE*)t;
  ts->sqr_norm = 0.0;
  for (int k = 0; k < 3; ++k) {
    int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    ts->tri_nor[k] = side[0][k2] * side[2][k1] - side[0][k1] * side[2][k2];
    ts->sqr_norm += ts->tri_nor[k] * ts->tri_nor[k];
  }
  if (tri_storage_type != FULL_TRI_GEOMETRY) return;
  TRI_FULL_STORE* fs = (TRI_FULL_STORE*)t;
  for (int i = 0; i < 3; ++i) {
    double len2 = 0.0;
    for (int k = 0; k < 3; ++k) {
      fs->side_vectors[i][k] = side[i][k];
      len2 += side[i][k] * side[i][k];
    }
    fs->side_lengths[i] = std::sqrt(len2);
    fs->side_vector_ptrs[i] = fs->side_vectors[i];
  }
}
