// The run-wide triangle storage type and the triangle geometry read through it: 1 stores no geometry,
// 16 the unnormalised normal and its squared length, 256 also the side lengths, side vectors and their
// pointers. The type is chosen once when the operation tables are first filled and fixes the triangle
// record size of the 3-D table. Geometry a triangle does not store is computed into process-wide
// buffers that the next call of the same operation overwrites.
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

namespace {

// Side i of t, the vector from vertex i to vertex i+1.
void compute_side(const TRI* t, int i, double* out) {
  const double* a = Coords(Point_of_tri(t)[i]);
  const double* b = Coords(Point_of_tri(t)[(i + 1) % 3]);
  for (int k = 0; k < 3; ++k) out[k] = b[k] - a[k];
}

// (p1 - p0) x (p2 - p0), that is side 0 crossed with minus side 2; its squared length returned.
double compute_normal(const TRI* t, double* nor) {
  double s0[3], s2[3];
  compute_side(t, 0, s0);
  compute_side(t, 2, s2);
  double sqr = 0.0;
  for (int k = 0; k < 3; ++k) {
    int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    nor[k] = s0[k2] * s2[k1] - s0[k1] * s2[k2];
    sqr += nor[k] * nor[k];
  }
  return sqr;
}

bool stores_normal() {
  return tri_storage_type != MIN_TRI_STORAGE;
}

bool stores_sides() {
  return tri_storage_type == FULL_TRI_GEOMETRY;
}

}  // namespace

void set_normal_of_tri(TRI* t) {
  if (!stores_normal()) return;
  POINT** p = Point_of_tri(t);
  if (p[0] == NULL || p[1] == NULL || p[2] == NULL) return;
  TRI_NORMAL_STORE* ts = (TRI_NORMAL_STORE*)t;
  ts->sqr_norm = compute_normal(t, ts->tri_nor);
  if (!stores_sides()) return;
  TRI_FULL_STORE* fs = (TRI_FULL_STORE*)t;
  for (int i = 0; i < 3; ++i) {
    compute_side(t, i, fs->side_vectors[i]);
    fs->side_lengths[i] = mag_vector(fs->side_vectors[i], 3);
    fs->side_vector_ptrs[i] = fs->side_vectors[i];
  }
}

const double* Tri_normal(const TRI* t) {
  if (stores_normal()) return ((const TRI_NORMAL_STORE*)t)->tri_nor;
  static double nor[3];
  compute_normal(t, nor);
  return nor;
}

double sqr_norm(const TRI* t) {
  if (stores_normal()) return ((const TRI_NORMAL_STORE*)t)->sqr_norm;
  double nor[3];
  return compute_normal(t, nor);
}

const double* const* side_vector(const TRI* t) {
  if (stores_sides()) return ((const TRI_FULL_STORE*)t)->side_vector_ptrs;
  static double sides[3][3];
  static const double* ptrs[3] = {sides[0], sides[1], sides[2]};
  for (int i = 0; i < 3; ++i) compute_side(t, i, sides[i]);
  return ptrs;
}

const double* vector_on_tri_side(const TRI* t, int i, double* out) {
  if (out != NULL) {
    if (stores_sides())
      for (int k = 0; k < 3; ++k) out[k] = ((const TRI_FULL_STORE*)t)->side_vectors[i][k];
    else
      compute_side(t, i, out);
    return out;
  }
  if (stores_sides()) return ((const TRI_FULL_STORE*)t)->side_vectors[i];
  static double side[3];
  compute_side(t, i, side);
  return side;
}

const double* length_side(const TRI* t) {
  if (stores_sides()) return ((const TRI_FULL_STORE*)t)->side_lengths;
  static double lengths[3];
  for (int i = 0; i < 3; ++i) lengths[i] = length_of_tri_side(t, i);
  return lengths;
}

double length_of_tri_side(const TRI* t, int i) {
  if (stores_sides()) return ((const TRI_FULL_STORE*)t)->side_lengths[i];
  double side[3];
  compute_side(t, i, side);
  return mag_vector(side, 3);
}

void reset_normal_on_intfc(INTERFACE* intfc) {
  switch (tri_storage_type) {
    case MIN_TRI_STORAGE:
      return;
    case TRI_PLUS_NORMAL:
    case FULL_TRI_GEOMETRY:
      break;
    default:
      screen("ERROR in reset_normal_on_intfc(), unknown value %d\n", tri_storage_type);
      clean_up(ERROR);
  }
  if (intfc->surfaces == NULL) return;
  for (SURFACE** s = intfc->surfaces; *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) set_normal_of_tri(t);
}
