// The front's part of interface transfer: after the interface layer has rewritten its own references,
// the front's references into the received chunks are translated the same way (states, the node
// list, the copy links) and links into other interfaces are cleared. A received interface takes the
// sender's computational grid, state size and curve flags; function pointers and the boundary-state
// table stay those of the receiving process.
#include "front.h"

#define NEW_ADDRESS(x) _new_address(intfc, (POINTER)(x), ocad, ncad, nchks)

INTERFACE* f_receive_interface(int src) {
  set_size_of_intfc_state(size_of_state(current_interface()));
  return i_receive_interface(src);
}

void f_reconstruct_interface_pointers(INTERFACE* intfc, INTERFACE_TABLE* table, POINTER* ocad,
                                      POINTER* ncad) {
  int nchks = table->num_chunks;
  INTERFACE* R = (INTERFACE*)NEW_ADDRESS(table->interface);
  if (R != NULL) {
    copy_rect_grid(computational_grid(intfc), computational_grid(R));
    // The received states were made with the sender's size.
    size_of_state(intfc) = size_of_state(R);
    interpolate_intfc_states(intfc) = interpolate_intfc_states(R);
    mono_comp_curves(intfc) = mono_comp_curves(R);
  }
  i_reconstruct_interface_pointers(intfc, table, ocad, ncad);
  if (R == NULL) return;
  first_node(intfc) = (NODE*)NEW_ADDRESS(first_node(R));
  last_node(intfc) = (NODE*)NEW_ADDRESS(last_node(R));
}

void f_reconstruct_point_pointers(POINT* p, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad,
                                  POINTER* ncad, int nchks) {
  debug_print("pp_mode", "Entered f_reconstruct_point_pointers()\n");
  i_reconstruct_point_pointers(p, intfc, oldintfc, ocad, ncad, nchks);
  if (size_of_state(intfc) != 0) {
    left_state(p) = NEW_ADDRESS(left_state(p));
    right_state(p) = NEW_ADDRESS(right_state(p));
  }
  debug_print("pp_mode", "Left f_reconstruct_point_pointers()\n");
}

// The correspondence link of a received boundary is cleared, its copy links translated.
static void reconstruct_hyper_surf_bdry(HYPER_SURF_BOUNDARY* hsb, INTERFACE* intfc, POINTER* ocad,
                                        POINTER* ncad, int nchks) {
  if (hsb == NULL) return;
  correspond_hyper_surf_bdry(hsb) = NULL;
  hsb_copied_from(hsb) = (HYPER_SURF_BOUNDARY*)NEW_ADDRESS(hsb_copied_from(hsb));
  hsb_copied_to(hsb) = (HYPER_SURF_BOUNDARY*)NEW_ADDRESS(hsb_copied_to(hsb));
}

void f_reconstruct_node_pointers(NODE* node, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad,
                                 POINTER* ncad, int nchks) {
  debug_print("pp_mode", "Entered f_reconstruct_node_pointers()\n");
  i_reconstruct_node_pointers(node, intfc, oldintfc, ocad, ncad, nchks);
  prev_node(node) = (NODE*)NEW_ADDRESS(prev_node(node));
  next_node(node) = (NODE*)NEW_ADDRESS(next_node(node));
  if (intfc->dim == 2) reconstruct_hyper_surf_bdry(node->hsb, intfc, ocad, ncad, nchks);
  debug_print("pp_mode", "Left f_reconstruct_node_pointers()\n");
}

void f_reconstruct_curve_pointers(CURVE* c, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad,
                                  POINTER* ncad, int nchks) {
  i_reconstruct_curve_pointers(c, intfc, oldintfc, ocad, ncad, nchks);
  if (intfc->dim == 3) reconstruct_hyper_surf_bdry(c->hsb, intfc, ocad, ncad, nchks);
  if (intfc->dim != 2) return;
  if (size_of_state(intfc) != 0) {
    left_start_state(c) = NEW_ADDRESS(left_start_state(c));
    left_end_state(c) = NEW_ADDRESS(left_end_state(c));
    right_start_state(c) = NEW_ADDRESS(right_start_state(c));
    right_end_state(c) = NEW_ADDRESS(right_end_state(c));
  }
  HYPER_SURF* hs = c->hs;
  if (hs == NULL) return;
  correspond_hyper_surf(hs) = NULL;
  hs_copied_from(hs) = (HYPER_SURF*)NEW_ADDRESS(hs_copied_from(hs));
  hs_copied_to(hs) = (HYPER_SURF*)NEW_ADDRESS(hs_copied_to(hs));
}

void f_reconstruct_bond_pointers(BOND* b, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad, POINTER* ncad,
                                 int nchks) {
  i_reconstruct_bond_pointers(b, intfc, oldintfc, ocad, ncad, nchks);
  if (size_of_state(intfc) == 0) return;
  for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt) {
    left_start_btri_state(*bt) = NEW_ADDRESS(left_start_btri_state(*bt));
    right_start_btri_state(*bt) = NEW_ADDRESS(right_start_btri_state(*bt));
    left_end_btri_state(*bt) = NEW_ADDRESS(left_end_btri_state(*bt));
    right_end_btri_state(*bt) = NEW_ADDRESS(right_end_btri_state(*bt));
  }
}
