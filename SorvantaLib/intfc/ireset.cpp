// Test support: returns every process-wide state of the interface layer to its start, so that
// tests do not leak into each other: live interfaces, free lists, operation tables and their save
// slot, the component memory, the pointer-queue options and the
// plane-fit state of the surface normals, the case tables, working copies and debugging state of the
// two- and three-component block builders, the tolerances of the triangle crossing and cut tests and of the
// per-block triangle sort, the vertex rule's angle table, and the kept records and curve tables of the
// surfaces made from grid data, the matrix of the redistribution fits, the records of the level-surface
// dialogues, the consistency check's one-time acceptance of missing neighbours and the result arrays
// of the level-curve builder.
#include "int.h"

void reset_intfc_for_tests() {
  reset_interface_storage_for_tests();
  reset_user_hooks_for_tests();
  reset_components_for_tests();
  set_pointer_queue_opts(-1, 0);
  free_pointer_queue_pool();
  reset_normals_for_tests();
  reset_blk_comp2_for_tests();
  reset_tris_set_for_tests();
  reset_blk_comp3_for_tests();
  reset_mksurf_for_tests();
  reset_redist_for_tests();
  reset_comp3d_for_tests();
  reset_isect3d_for_tests();
  reset_consistency_for_tests();
  reset_level_surface_dialogues_for_tests();
  reset_level_curves_for_tests();
}
