// Makers, copiers and deleters of front interfaces and their records. Each wraps the interface
// layer's operation: makers and copiers call it first and add the front's part (states, wave and
// node types, flags, copy links), deleters do their front work (node list, correspondence) first.
// The module settings below steer them; the state size of the next interface is a one-shot request.
// In two dimensions every node of an interface is on its node list, in the order the list was built.
#include <climits>

#include "front.h"

// Adds the front's data to the interface layer's objects as they are made, copied and deleted:
// states, wave and node types, copy links, correspondences and the node list. File-level switches
// carry settings into these operations, so their effect depends on what was set before the call. A
// requested state size is taken by the next interface made and decides whether its points and
// curves get states at all. Copying an interface ties most of this together: it sets the size,
// lets the interface layer copy the parts while links are recorded, and then rebuilds the node
// list through correspondences that it clears again.
static size_t Next_sizest;              // state size of the next interface made
static int Copy_states = YES;           // copies carry state contents
static int Interpolate_at_split = YES;  // a curve split interpolates the split point's states
static int Use_wall_edge = NO;
static int Copy_from_to_lists = NO;  // YES only inside f_copy_interface's interface-layer copy

// Must be called before the interface is made. If 48 is requested, the next interface gets 48 and
// the one after it gets 0 unless a new request is made.
void set_size_of_intfc_state(size_t size) {
  Next_sizest = size;
}
// Reports the pending request, not the size of an existing interface; it is 0 once an interface
// has taken the request. For an existing interface use size_of_state().
int get_size_of_intfc_state() {
  return (int)Next_sizest;
}
// With NO, f_copy_point() and f_copy_curve() leave out the state contents but still copy
// velocities, statuses and tangent functions.
void set_copy_intfc_states(int yes_no) {
  Copy_states = yes_no;
}
int copy_intfc_states() {
  return Copy_states;
}
void set_interpolate_states_at_split_curve_node(int yes_no) {
  Interpolate_at_split = yes_no;
}
int interpolate_states_at_split_curve_node() {
  return Interpolate_at_split;
}
void set_use_wall_edge(int yes_no) {
  Use_wall_edge = yes_no;
}
int use_wall_edge() {
  return Use_wall_edge;
}
int copy_from_to_lists() {
  return Copy_from_to_lists;
}

void reset_front_intfc_settings_for_tests() {
  Next_sizest = 0;
  Copy_states = YES;
  Interpolate_at_split = YES;
  Use_wall_edge = NO;
  Copy_from_to_lists = NO;
}

// ---------------------------------------------------------------------------------------------
// Interfaces

void f_user_make_interface(INTERFACE* intfc) {
  i_user_make_interface(intfc);
  f_user_interface(intfc) = *f_user_hook(intfc->dim);
  size_of_state(intfc) = Next_sizest;
  Next_sizest = 0;
}

// Follows the correspondence from a node's boundary record to the matching node of the other
// interface. A null node, a node without a boundary record and one without a counterpart all give
// NULL, so the ends of a list map to NULL as they should.
static NODE* counterpart_node(NODE* n) {
  if (n == NULL || n->hsb == NULL) return NULL;
  HYPER_SURF_BOUNDARY* chsb = correspond_hyper_surf_bdry(n->hsb);
  return (chsb != NULL) ? Node_of_hsb(chsb) : NULL;
}

// The copy's node list mirrors the source's, node for node through the boundary correspondences.
static void copy_node_list(INTERFACE* intfc, INTERFACE* copy) {
  first_node(copy) = counterpart_node(first_node(intfc));
  last_node(copy) = counterpart_node(last_node(intfc));
  // The two node arrays are walked in step, so entry i of the copy must be the copy of entry i of
  // the source. The neighbours are looked up through correspondences because list order may differ
  // from array order.
  for (NODE **n = intfc->nodes, **cn = copy->nodes; n && *n && cn && *cn; ++n, ++cn) {
    prev_node(*cn) = counterpart_node(prev_node(*n));
    next_node(*cn) = counterpart_node(next_node(*n));
  }
}

static void clear_copy_links(INTERFACE* intfc) {
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs) hs_copied_from(*hs) = hs_copied_to(*hs) = NULL;
  for (HYPER_SURF_BOUNDARY** hsb = intfc->hses; hsb && *hsb; ++hsb)
    hsb_copied_from(*hsb) = hsb_copied_to(*hsb) = NULL;
}

// A copy whose correspondence cannot be set is not kept: it is deleted and the interface that was
// current before the copy is current again.
static INTERFACE* drop_copy(INTERFACE* copy, INTERFACE* previous) {
  screen("WARNING in f_copy_interface(), can't set interface correspondence\n");
  delete_interface(copy);
  if (previous != NULL && exists_interface(previous)) set_current_interface(previous);
  return NULL;
}

// Returns NULL for a null or unknown interface, for a failed copy and for a correspondence that
// cannot be set. The last steps differ by dimension: three dimensions keep the copy links, two
// dimensions get a node list, and one dimension has its links cleared.
INTERFACE* f_copy_interface(INTERFACE* intfc) {
  if (intfc == NULL || !exists_interface(intfc)) return NULL;
  // Noted before the copy is made, because making it can change which interface is current, and
  // drop_copy() needs the old one.
  INTERFACE* previous = current_interface_if_any();
  int dim = intfc->dim;
  // The copy has the source's state size whatever was requested: its points must carry states of
  // the size its record declares.
  set_size_of_intfc_state(size_of_state(intfc));
  INTERFACE* copy = NULL;
  Copy_from_to_lists = YES;
  try {
    copy = i_copy_interface(intfc);
  } catch (...) {
    Copy_from_to_lists = NO;  // a copy that unwinds leaves the switch as a finished one does
    throw;
  }
  Copy_from_to_lists = NO;
  if (copy == NULL) return NULL;
  // The whole front-level record: the computational grid (sharing its grid-line storage), the
  // boundary-state table, the state size, the operations and the method names.
  f_user_interface(copy) = f_user_interface(intfc);
  // The list starts empty; copy_node_list() fills in its ends in two dimensions, once
  // correspondences exist.
  first_node(copy) = last_node(copy) = NULL;
  // In three dimensions no correspondence is set and the links recorded during the copy stay, so
  // callers can go from an old hypersurface to its new one through hs_copied_to().
  if (dim == 3) return copy;
  if (!set_correspondence_between_interfaces(intfc, copy)) return drop_copy(copy, previous);
  if (dim == 2) {
    // The node list must be copied before the correspondences are set to NULL, since
    // counterpart_node() finds the new nodes through them. Cleared first, every link of the copy
    // would be NULL.
    copy_node_list(intfc, copy);
    set_correspond_hyper_surf_bdrys_to_NULL(intfc);
    set_correspond_hyper_surf_bdrys_to_NULL(copy);
    return copy;
  }
  clear_copy_links(intfc);
  clear_copy_links(copy);
  return copy;
}

int f_delete_interface(INTERFACE* intfc) {
  if (intfc == NULL) return i_delete_interface(intfc);
  // Other interfaces may hold correspondences to this one. They are removed while its records
  // still exist, before the interface layer deletes them.
  remove_corresponds_to_deleted_interface(intfc);
  rst_cor_after_delete_interface(intfc);
  return i_delete_interface(intfc);
}

// The grid is copied into the interface's own record, so assigning to fields of the caller's grid
// later does not change it. A null argument leaves the interface as it was.
void set_computational_grid(INTERFACE* intfc, RECT_GRID* grid) {
  if (intfc != NULL && grid != NULL) copy_rect_grid(computational_grid(intfc), grid);
}

// Recomputes the flag from nothing: it is NO unless a curve in two dimensions has the same
// component on both sides.
void test_for_mono_comp_curves(INTERFACE* intfc) {
  mono_comp_curves(intfc) = NO;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if ((*c)->interface != NULL && (*c)->interface->dim == 2 &&
        negative_component((*c)->hs) == positive_component((*c)->hs))
      mono_comp_curves(intfc) = YES;
}

// ---------------------------------------------------------------------------------------------
// Points

POINT* f_Point(double* coords) {
  POINT* p = i_Point(coords);
  if (p == NULL) return NULL;
  INTERFACE* intfc = current_interface();
  size_t sizest = size_of_state(intfc);
  if (sizest == 0) return p;
  left_state(p) = alloc_intfc_state(intfc, sizest);
  right_state(p) = alloc_intfc_state(intfc, sizest);
  return (right_state(p) != NULL) ? p : NULL;
}

// Takes the state size from the interface passed in, not from the current one as f_Point() does.
POINT* f_Static_point(INTERFACE* intfc) {
  POINT* p = i_Static_point(intfc);
  if (p == NULL) return NULL;
  size_t sizest = size_of_state(intfc);
  if (sizest == 0) return p;
  alloc_state(intfc, &left_state(p), sizest);
  alloc_state(intfc, &right_state(p), sizest);
  return (right_state(p) != NULL) ? p : NULL;
}

POINT* f_copy_point(POINT* p) {
  POINT* q = i_copy_point(p);
  if (q == NULL) return NULL;
  INTERFACE* intfc = current_interface();
  size_t sizest = size_of_state(intfc);
  // The size is that of the current interface, which receives the copy, so the source's states
  // must be at least that large. If the source lacks a state, neither side is copied.
  if (Copy_states && sizest > 0 && left_state(p) != NULL && right_state(p) != NULL) {
    sv_assign(left_state(q), left_state(p), sizest);
    sv_assign(right_state(q), right_state(p), sizest);
  }
  for (int i = 0; i < intfc->dim; ++i) q->vel[i] = p->vel[i];
  return q;
}

POINT* f_make_point(double* coords, COMPONENT ncomp, COMPONENT pcomp) {
  POINT* p = i_make_point(coords, ncomp, pcomp);
  // The index starts at -1 and is replaced when a boundary state is attached, as in
  // SV_SetDirichletBoundary().
  if (p != NULL) bstate_index(p->hs) = -1;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Hypersurfaces and their boundaries

HYPER_SURF* f_make_hypersurface(COMPONENT ncomp, COMPONENT pcomp) {
  HYPER_SURF* hs = i_make_hypersurface(ncomp, pcomp);
  if (hs == NULL) return NULL;
  wave_type(hs) = -1;
  for (int i = 0; i < 6; ++i) Hs_flag(hs, i) = (i == 3) ? 1 : 0;
  hs_copied_from(hs) = hs_copied_to(hs) = NULL;
  // The default redistribution function comes from the interface's own record, so that record must
  // be filled before hypersurfaces are made.
  hypersurface_redistribute(hs) = f_user_interface(hs->interface).perform_redistribution;
  hypersurface_normal(hs) = NULL;
  hypersurface_normal_name(hs) = NULL;
  redistribution_direction(hs) = FORWARD_REDISTRIBUTION;
  return hs;
}

void f_user_copy_hyper_surf(HYPER_SURF* new_hs, HYPER_SURF* old_hs) {
  wave_type(new_hs) = wave_type(old_hs);
  for (int i = 0; i < 6; ++i) Hs_flag(new_hs, i) = Hs_flag(old_hs, i);
  bstate_index(new_hs) = bstate_index(old_hs);
  redistribution_direction(new_hs) = redistribution_direction(old_hs);
  hypersurface_redistribute(new_hs) = hypersurface_redistribute(old_hs);
  hypersurface_normal(new_hs) = hypersurface_normal(old_hs);
  hypersurface_normal_name(new_hs) = hypersurface_normal_name(old_hs);
  // Links between old and new are recorded just while a whole interface is being copied. Copying a
  // single hypersurface at another time leaves the old one's links alone.
  if (Copy_from_to_lists) {
    hs_copied_from(new_hs) = old_hs;
    hs_copied_to(old_hs) = new_hs;
  }
  // The rigid-body data below is copied for movable bodies alone; for other wave types those
  // fields of the new hypersurface are not touched. The vectors are copied up to the dimension of
  // the old interface.
  if (wave_type(old_hs) != MOVABLE_BODY_BOUNDARY) return;
  body_index(new_hs) = body_index(old_hs);
  total_mass(new_hs) = total_mass(old_hs);
  mom_inertial(new_hs) = mom_inertial(old_hs);
  angular_velo(new_hs) = angular_velo(old_hs);
  motion_type(new_hs) = motion_type(old_hs);
  int dim = old_hs->interface->dim;
  for (int i = 0; i < dim; ++i) {
    center_of_mass(new_hs)[i] = center_of_mass(old_hs)[i];
    center_of_mass_velo(new_hs)[i] = center_of_mass_velo(old_hs)[i];
    rotation_direction(new_hs)[i] = rotation_direction(old_hs)[i];
    rotation_center(new_hs)[i] = rotation_center(old_hs)[i];
  }
}

int f_merge_hs_flags(HYPER_SURF* hs1, HYPER_SURF* hs2) {
  int equal = YES;
  for (int i = 0; i < 6; ++i) {
    if (Hs_flag(hs1, i) || Hs_flag(hs2, i)) Hs_flag(hs1, i) = Hs_flag(hs2, i) = 1;
    if (Hs_flag(hs1, i) != Hs_flag(hs2, i)) equal = NO;
  }
  return equal;
}

HYPER_SURF_BOUNDARY* f_make_hypersurface_boundary() {
  HYPER_SURF_BOUNDARY* hsb = i_make_hypersurface_boundary();
  if (hsb == NULL) return NULL;
  hsbdry_type(hsb) = -1;
  hsb_copied_from(hsb) = hsb_copied_to(hsb) = NULL;
  return hsb;
}

// The counterpart for hypersurface boundaries of the links set in f_user_copy_hyper_surf(), used
// for nodes in two dimensions and curves in three.
static void record_hsb_copy(HYPER_SURF_BOUNDARY* new_hsb, HYPER_SURF_BOUNDARY* old_hsb) {
  if (!Copy_from_to_lists || new_hsb == NULL || old_hsb == NULL) return;
  hsb_copied_from(new_hsb) = old_hsb;
  hsb_copied_to(old_hsb) = new_hsb;
}

// ---------------------------------------------------------------------------------------------
// Nodes

NODE* f_make_node(POINT* posn) {
  NODE* n = i_make_node(posn);
  if (n == NULL) return NULL;
  prev_node(n) = next_node(n) = NULL;
  if (n->interface->dim == 2) correspond_hyper_surf_bdry(n->hsb) = NULL;
  propagation_status(n) = INT_MIN;
  node_copied_int(n) = 0;
  for (int i = 0; i < n->interface->dim; ++i) Node_vel(n)[i] = 0.0;
  return n;
}

// The list links are not copied, as they would point into the source interface; copy_node_list()
// sets them once all nodes exist. Node type and copy link are carried over in two dimensions only.
NODE* f_copy_node(NODE* node) {
  if (node == NULL) return NULL;
  NODE* q = i_copy_node(node);
  if (q == NULL) return NULL;
  int dim = q->interface->dim;
  for (int i = 0; i < dim; ++i) Node_vel(q)[i] = Node_vel(node)[i];
  if (dim == 2) {
    node_type(q) = node_type(node);
    record_hsb_copy(q->hsb, node->hsb);
  }
  node_copied_int(q) = node_copied_int(node);
  return q;
}

// Takes the node out of the list before the interface layer deletes it. In a list A, B, C,
// deleting B links A and C to each other, while deleting A makes B the first node with no
// predecessor.
int f_delete_node(NODE* node) {
  INTERFACE* intfc = node->interface;
  if (intfc != NULL) {
    if (first_node(intfc) == node) first_node(intfc) = next_node(node);
    if (last_node(intfc) == node) last_node(intfc) = prev_node(node);
    if (prev_node(node) != NULL) next_node(prev_node(node)) = next_node(node);
    if (next_node(node) != NULL) prev_node(next_node(node)) = prev_node(node);
    if (intfc->dim == 2 && node->hsb != NULL) {
      HYPER_SURF_BOUNDARY* chsb = correspond_hyper_surf_bdry(node->hsb);
      // The correspondence is cut from both ends, so the partner in the other interface does not
      // keep a pointer to the deleted node.
      if (chsb != NULL) correspond_hyper_surf_bdry(chsb) = NULL;
      correspond_hyper_surf_bdry(node->hsb) = NULL;
    }
  }
  // The links are cleared last because the unlinking above reads them.
  prev_node(node) = next_node(node) = NULL;
  propagation_status(node) = DELETED_NODE;
  return i_delete_node(node);
}

// ---------------------------------------------------------------------------------------------
// Curves

static int has_mono_comp(CURVE* c) {
  return c->hs != NULL && negative_component(c->hs) == positive_component(c->hs);
}

// The tangent function starts null in every dimension, and the rest applies to two dimensions.
// There the curve gets its own left and right states at both ends, apart from the states of the
// end points, so that curves meeting in a node can hold different values.
CURVE* f_make_curve(COMPONENT ncomp, COMPONENT pcomp, NODE* start, NODE* end) {
  CURVE* c = i_make_curve(ncomp, pcomp, start, end);
  if (c == NULL) return NULL;
  INTERFACE* intfc = c->interface;
  curve_tangent_function(c) = NULL;
  curve_tangent_function_name(c) = NULL;
  if (intfc->dim != 2) return c;
  size_t sizest = size_of_state(intfc);
  if (sizest > 0) {
    left_start_state(c) = alloc_intfc_state(intfc, sizest);
    left_end_state(c) = alloc_intfc_state(intfc, sizest);
    right_start_state(c) = alloc_intfc_state(intfc, sizest);
    right_end_state(c) = alloc_intfc_state(intfc, sizest);
    if (right_end_state(c) == NULL) return NULL;
  }
  if (!rst_cor_after_make_hyper_surf(c->hs)) return NULL;
  bstate_index(c->hs) = -1;
  // The flag is just switched on here; a curve with two different components does not clear it, as
  // another curve may still need it.
  if (has_mono_comp(c)) mono_comp_curves(intfc) = YES;
  // This value marks the curve as not yet typed, and the initialisation of a two-dimensional front
  // uses it to find its new curves.
  wave_type(c->hs) = UNKNOWN_WAVE_TYPE;
  return c;
}

CURVE* f_copy_curve(CURVE* curve, NODE* start, NODE* end) {
  if (curve == NULL) return NULL;
  CURVE* n = i_copy_curve(curve, start, end);
  if (n == NULL) return NULL;
  INTERFACE* intfc = n->interface;
  if (intfc->dim == 2) {
    size_t sizest = size_of_state(intfc);
    // f_make_curve() allocates right_end_state last, so testing it on the source stands for all
    // four end states.
    if (Copy_states && sizest > 0 && right_end_state(curve) != NULL) {
      sv_assign(left_start_state(n), left_start_state(curve), sizest);
      sv_assign(right_start_state(n), right_start_state(curve), sizest);
      sv_assign(left_end_state(n), left_end_state(curve), sizest);
      sv_assign(right_end_state(n), right_end_state(curve), sizest);
    }
    if (has_mono_comp(n)) mono_comp_curves(intfc) = YES;
    start_status(n) = start_status(curve);
    end_status(n) = end_status(curve);
  } else if (intfc->dim == 3) {
    curve_type(n) = curve_type(curve);
    // In three dimensions a curve is a boundary of surfaces, so its copy link is kept on the
    // boundary record; in two dimensions it is a hypersurface and has its link there.
    record_hsb_copy(n->hsb, curve->hsb);
  }
  curve_tangent_function(n) = curve_tangent_function(curve);
  curve_tangent_function_name(n) = curve_tangent_function_name(curve);
  return n;
}

int f_delete_curve(CURVE* curve) {
  int cor_ok = YES;
  if (curve != NULL && curve->interface != NULL && curve->interface->dim == 2) {
    INTERFACE* intfc = curve->interface;
    cor_ok = rst_cor_after_delete_hyper_surf(curve->hs);
    if (cor_ok) {
      mono_comp_curves(intfc) = NO;
      for (CURVE** c = intfc->curves; c && *c; ++c)
        if (has_mono_comp(*c)) mono_comp_curves(intfc) = YES;
    }
  }
  int status = i_delete_curve(curve);
  // A failed correspondence update does not stop the deletion: the curve goes to the interface
  // layer all the same, and NO tells the caller that the update failed.
  return cor_ok ? status : NO;
}

// ---------------------------------------------------------------------------------------------
// Surfaces

SURFACE* f_make_surface(COMPONENT ncomp, COMPONENT pcomp, CURVE** neg, CURVE** pos) {
  SURFACE* s = i_make_surface(ncomp, pcomp, neg, pos);
  if (s == NULL || !rst_cor_after_make_hyper_surf(s->hs)) return NULL;
  return s;
}

// The positive curves come before the negative ones here, the reverse of the order in
// f_make_surface(); both are CURVE**, so the compiler does not catch a swap.
SURFACE* f_copy_surface(SURFACE* s, CURVE** pos, CURVE** neg, int copy_tris) {
  return i_copy_surface(s, pos, neg, copy_tris);
}

// Unlike f_delete_curve(), this stops when the correspondence cannot be updated: it returns NO and
// the surface is not deleted.
int f_delete_surface(SURFACE* s) {
  if (s == NULL || !rst_cor_after_delete_hyper_surf(s->hs)) return NO;
  return i_delete_surface(s);
}
