// Test support: returns every process-wide state of the front layer, and of the interface layer beneath
// it, to its start: hook records and their save slot, module settings, boundary-state tables,
// flow-specified regions, the Riemann-problem hook record and null-curve points, the averaging switch, the
// geometry's work records, the rows of states along curves, the side-swap state of node states, the
// tangential stencil, the node propagation's work state, the extension methods' preference list, the grid
// untangler's box counter, the cut's scratch, the 3-D untangler's triangulation records and colour tables,
// the surface tangent frames and stencil, the 3-D smoothing's limit and repeat memory, the print reader's
// flags and the correspondence list, the query stencils and the interpolation cell.
#include "front.h"

void reset_front_intfc_for_tests() {
  reset_correspondence_for_tests();
  reset_intfc_for_tests();
  reset_front_hooks_for_tests();
  reset_rp_for_tests();
  reset_rp_null_for_tests();
  reset_bdry_rp_for_tests();
  reset_rp_delete_for_tests();
  reset_front_intfc_settings_for_tests();
  release_bstate_tables_for_tests();
  reset_flow_regions_for_tests();
  reset_averaging_for_tests();
  reset_scratch_records_for_tests();
  reset_tan_curve_propagate_for_tests();
  reset_query_for_tests();
  reset_gridstate_for_tests();
  reset_node_propagate_for_tests();
  reset_D_extend_for_tests();
  reset_states_along_curve_for_tests();
  reset_node_states_for_tests();
  reset_grid_untangle_for_tests();
  reset_cut_interface_for_tests();
  reset_clip2d_for_tests();
  reset_grid_scatter_for_tests();
  reset_redistribute_for_tests();
  reset_advance3d_for_tests();
  reset_untangle3d_for_tests();
  reset_prop3d_for_tests();
  reset_wall_walk3d_for_tests();
  reset_face_crx3d_for_tests();
  reset_rebuild3comp_for_tests();
  reset_repair3d_for_tests();
  reset_redistribute3d_for_tests();
  reset_front_print_for_tests();
  reset_init_intfc_for_tests();
  reset_scatter2d_for_tests();
  reset_scatter3d_for_tests();
  reset_scatter3d2_for_tests();
}
