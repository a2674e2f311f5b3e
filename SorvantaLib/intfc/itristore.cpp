// The run-wide triangle storage type: 1 stores no geometry, 16 the unnormalised normal and its
// squared length, 256 also the side lengths, side vectors and their pointers. It is chosen once when
// the operation tables are first filled and fixes the triangle record size of the 3-D table.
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
