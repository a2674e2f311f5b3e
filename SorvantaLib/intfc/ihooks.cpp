// The per-dimension operation tables: one static table per dimension, filled on the first call of
// i_user_hook whatever its argument, one save slot, the chunk-size setter, the random numbers of an
// interface and the trivial default operations. make_interface copies the table of its dimension by
// value, so a later change of a static table reaches only interfaces made afterwards.
#include <cmath>
#include <cstdlib>

#include "int.h"

// Indexed by dim - 1. Callers get pointers into this array, so a write through such a pointer
// changes the defaults themselves.
static I_USER_HOOKS Iuh[3];
// Guards the one-time fill of all three tables; reset_user_hooks_for_tests lowers it again.
static int hooks_filled;
// One slot serves all three dimensions, so only one table can be saved at a time.
static I_USER_HOOKS saved_hooks;
static I_USER_HOOKS* saved_hooks_ptr;  // NULL while the save slot is empty

// Assigned by value, so each table gets its own copy of this header with a NULL pointer in it.
static const COMPONENT_LIST Default_excluded_comps = {0, 0, NULL, i_is_excluded_comp, i_add_comp_to_list};

// Box edge curves carry no boundary type at the interface level.
static void i_assign_curve_boundary_type(CURVE*, int, int*) {}

// Runs on every table before the setter of its dimension. Slots that neither sets keep the zero of
// static storage or of the last reset, so an operation missing in a dimension is a null pointer
// there.
static void set_shared_defaults(I_USER_HOOKS* iuh) {
  iuh->size_interface = sizeof(INTERFACE);
  iuh->size_point = sizeof(POINT);
  iuh->size_hyper_surf = sizeof(HYPER_SURF);
  // No setter below replaces this zero, so it holds in all three dimensions. The other element
  // sizes, such as size_bond and size_tri, come from the curve and 3d setters.
  iuh->size_hyper_surf_element = 0;
  iuh->size_o_node = sizeof(O_NODE);
  iuh->_read_boundary_type_from_string = i_read_boundary_type_from_string;
  iuh->_fprint_boundary_type = i_fprint_boundary_type;
  iuh->_user_make_interface = i_user_make_interface;
  iuh->_copy_interface = i_copy_interface;
  iuh->_user_read_print_interface = i_user_read_print_interface;
  iuh->_fprint_interface = i_fprint_interface;
  iuh->_user_fprint_interface = i_user_fprint_interface;
  iuh->_delete_interface = i_delete_interface;
  iuh->_make_hypersurface = i_make_hypersurface;
  iuh->_user_copy_hyper_surf = i_user_copy_hyper_surf;
  iuh->_make_hypersurface_boundary = i_make_hypersurface_boundary;
  // The print and read operations of the grid section are a pair over one text layout; replacing
  // one of them alone breaks restarts.
  iuh->_fprint_intfc_rect_grids = i_fprint_intfc_rect_grids;
  iuh->_user_fprint_intfc_rect_grids = i_user_fprint_intfc_rect_grids;
  iuh->_read_print_intfc_rect_grids = i_read_print_intfc_rect_grids;
  iuh->_user_read_print_intfc_rect_grids = i_user_read_print_intfc_rect_grids;
  iuh->_Point = i_Point;
  iuh->_Static_point = i_Static_point;
  iuh->_copy_point = i_copy_point;
  iuh->_average_points = i_average_points;
  iuh->_send_interface = i_send_interface;
  iuh->_receive_interface = i_receive_interface;
  iuh->_reconstruct_interface_pointers = i_reconstruct_interface_pointers;
  iuh->_reconstruct_point_pointers = i_reconstruct_point_pointers;
  iuh->_cross_tolerance = i_cross_tolerance;
  iuh->_print_number_of_tangles = i_print_number_of_tangles;
  iuh->_is_subdomain_boundary = i_is_subdomain_boundary;
  iuh->_fset_hyper_surf_color = i_fset_hyper_surf_color;
  iuh->_zoom_interface = i_zoom_interface;
  iuh->_reflect_point = i_reflect_point;
  iuh->_random01 = i_random01;
  // The three words are the 48-bit state that erand48 takes. They are constants, so a run draws
  // the same numbers each time it starts from an unchanged table.
  iuh->_random01_seed[0] = 0xab83;
  iuh->_random01_seed[1] = 0x0023;
  iuh->_random01_seed[2] = 0x3eaa;
  iuh->_excluded_comps = Default_excluded_comps;
  // Relative to the lengths of both bonds: cross_bonds multiplies it by their product before
  // comparing a cross product with it, which makes it a bound on the sine of the angle between
  // them. The value is exactly 2 to the power -17.
  iuh->_parallel_tol = 7.62939453125e-06;
  // Multiplied by the smallest grid spacing in i_cross_tolerance, so the tolerance shrinks as the
  // grid is refined.
  iuh->_cross_tol_factor = 1.0e-6;
  iuh->_MIN_SC_SEP = 0.0078125;
  iuh->_tol_4 = 0.0009765625;
  // Exactly 1 - 1/128, while _MIN_SC_SEP and _tol_6 are 1/128 and _tol_4 is 1/1024. Binary
  // fractions like these are stored without rounding.
  iuh->_tol_5 = 0.9921875;
  iuh->_tol_6 = 0.0078125;
  iuh->_rcb_sep_tol = 0.0009765625;
  iuh->_tol_8 = 0.01;
  iuh->_rcb_mac_tol = 1.0e-5;
  iuh->_rcbc_widen = 0.0009765625;
  iuh->_big_angle_tol = 1.0e-4;
  iuh->_roots_eps_factor = 32.0;
  iuh->_short_curve_num_points = 3;
}

// Leaves the node, curve, bond and surface slots empty, as set_curve_defaults is not called here.
// Points take the part of hypersurfaces in one dimension, so this is the only setter that installs
// operations to make, delete, print and read them.
static void set_1d_defaults(I_USER_HOOKS* iuh) {
  // Counted in bytes, as SetChunkSize shows by storing eight times a number of words. The default
  // grows with the dimension: 10000, 100000, 400000.
  iuh->chunk_size = 10000;
  iuh->_nearest_interface_point = nearest_interface_point1d;
  iuh->_long_nearest_interface_point = long_nearest_interface_point1d;
  iuh->_next_point = next_point1d;
  iuh->_next_hypersurface = next_hypersurface1d;
  iuh->_make_point = i_make_point;
  iuh->_delete_point = i_delete_point;
  iuh->_fprint_point = i_fprint_point;
  iuh->_user_fprint_point = i_user_fprint_point;
  iuh->_read_point = i_read_point;
  iuh->_user_read_point = i_user_read_point;
  iuh->_read_print_point = i_read_print_point;
  iuh->_user_read_print_point = i_user_read_print_point;
  iuh->_set_boundary = i_set_boundary1d;
  iuh->_intersections = i_intersections1d;
  iuh->_print_intersections = i_print_intersections1d;
  iuh->_reflect_interface = i_reflect_interface1d;
  // The list builder differs by dimension: point lists here, bond lists in two and triangle lists
  // in three dimensions.
  iuh->_make_interface_topology_lists = make_point_comp_lists;
}

// Node, curve and bond operations and sizes shared by two and three dimensions.
static void set_curve_defaults(I_USER_HOOKS* iuh) {
  // Only slots that do not depend on the dimension belong here. The chunk size, the nearest-point
  // searches, the iterators and the intersection operations differ between two and three
  // dimensions, and each caller sets its own.
  iuh->size_bond = sizeof(BOND);
  iuh->size_curve = sizeof(CURVE);
  iuh->size_node = sizeof(NODE);
  iuh->size_hyper_surf_bdry = sizeof(HYPER_SURF_BOUNDARY);
  iuh->_gview_plot_interface = i_gview_plot_interface;
  iuh->_make_node = i_make_node;
  iuh->_copy_node = i_copy_node;
  iuh->_delete_node = i_delete_node;
  iuh->_fprint_node = i_fprint_node;
  iuh->_user_fprint_node = i_user_fprint_node;
  iuh->_read_node = i_read_node;
  iuh->_user_read_node = i_user_read_node;
  iuh->_user_read_print_node = i_user_read_print_node;
  iuh->_make_curve = i_make_curve;
  iuh->_copy_curve = i_copy_curve;
  iuh->_delete_curve = i_delete_curve;
  iuh->_fprint_curve = i_fprint_curve;
  iuh->_user_fprint_curve = i_user_fprint_curve;
  iuh->_read_curve = i_read_curve;
  iuh->_user_read_curve = i_user_read_curve;
  iuh->_user_read_print_curve = i_user_read_print_curve;
  iuh->_user_split_curve = i_user_split_curve;
  iuh->_user_join_curves = i_user_join_curves;
  iuh->_Bond = i_Bond;
  iuh->_insert_point_in_bond = i_insert_point_in_bond;
  iuh->_delete_start_of_bond = i_delete_start_of_bond;
  iuh->_delete_end_of_bond = i_delete_end_of_bond;
  iuh->_reconstruct_node_pointers = i_reconstruct_node_pointers;
  iuh->_reconstruct_bond_pointers = i_reconstruct_bond_pointers;
  iuh->_reconstruct_curve_pointers = i_reconstruct_curve_pointers;
  iuh->_attach_curve_to_node = i_attach_curve_to_node;
  iuh->_invert_curve = i_invert_curve;
  iuh->_reverse_curve = i_reverse_curve;
  iuh->_move_closed_loop_node = i_move_closed_loop_node;
  iuh->_is_subdomain_node = i_is_subdomain_node;
  iuh->_is_virtual_fixed_node = i_is_virtual_fixed_node;
  iuh->_reflect_curve = i_reflect_curve;
  iuh->_reflect_node = i_reflect_node;
  iuh->_consistent_interface = i_consistent_interface;
}

static void set_2d_defaults(I_USER_HOOKS* iuh) {
  // Comes first so that a slot assigned below would win over the shared curve default.
  set_curve_defaults(iuh);
  iuh->chunk_size = 100000;
  iuh->_nearest_interface_point = nearest_interface_point2d;
  iuh->_long_nearest_interface_point = long_nearest_interface_point2d;
  iuh->_nearest_similar_interface_point = nearest_similar_interface_point2d;
  iuh->_long_nearest_similar_interface_point = long_nearest_similar_interface_point2d;
  iuh->_next_point = next_point2d;
  iuh->_next_hypersurface = next_hypersurface2d;
  iuh->_set_boundary = i_set_boundary2d;
  // The search and its two prints belong together: the prints walk the cross list that
  // i_intersections2d builds and read its bonds and curves.
  iuh->_intersections = i_intersections2d;
  iuh->_print_intersections = i_print_intersections2d;
  iuh->_print_crossing_elements = i_print_crossing_elements2d;
  iuh->_reflect_interface = i_reflect_interface2d;
  iuh->_make_interface_topology_lists = make_bond_comp_lists;
}

static void set_3d_defaults(I_USER_HOOKS* iuh) {
  set_curve_defaults(iuh);
  iuh->size_bond_tri = sizeof(BOND_TRI);
  // Stored before set_tri_storage_type is called, so a size that arrives through
  // set_tri_size_in_hooks during that call is not overwritten by sizeof(TRI).
  iuh->size_tri = sizeof(TRI);
  // MinTStor wins when both debug names are on, and with neither the storage is TRI_PLUS_NORMAL.
  // The choice is made when the tables are filled, so switching a name on later has no effect
  // until they are filled again.
  int storage = debugging("MinTStor")   ? MIN_TRI_STORAGE
                : debugging("FullTGeo") ? FULL_TRI_GEOMETRY
                                        : TRI_PLUS_NORMAL;
  set_tri_storage_type(storage);
  iuh->size_surface = sizeof(SURFACE);
  iuh->chunk_size = 400000;
  iuh->_nearest_interface_point = nearest_interface_point3d;
  iuh->_long_nearest_interface_point = long_nearest_interface_point3d;
  iuh->_nearest_similar_interface_point = nearest_similar_interface_point3d;
  iuh->_long_nearest_similar_interface_point = long_nearest_similar_interface_point3d;
  iuh->_next_point = next_point3d;
  iuh->_next_hypersurface = next_hypersurface3d;
  iuh->_link_tri_to_bond = i_link_tri_to_bond;
  iuh->_reverse_bond = i_reverse_bond;
  iuh->_reorder_curve_link_list = i_reorder_curve_link_list;
  iuh->_join_surfaces = i_join_surfaces;
  iuh->_invert_surface = i_invert_surface;
  iuh->_insert_point_in_tri = i_insert_point_in_tri;
  iuh->_insert_point_in_tri_side = i_insert_point_in_tri_side;
  iuh->_undo_insert_point_in_tri = i_undo_insert_point_in_tri;
  iuh->_undo_insert_point_in_tri_side = i_undo_insert_point_in_tri_side;
  iuh->_make_tri = i_make_tri;
  iuh->_make_surface = i_make_surface;
  iuh->_copy_surface = i_copy_surface;
  iuh->_delete_surface = i_delete_surface;
  iuh->_fprint_surface = i_fprint_surface;
  iuh->_user_fprint_surface = i_user_fprint_surface;
  iuh->_read_surface = i_read_surface;
  iuh->_user_read_surface = i_user_read_surface;
  iuh->_user_read_print_surface = i_user_read_print_surface;
  iuh->_CBond = i_CBond;
  iuh->_sort_bond_tris = i_sort_bond_tris;
  iuh->_reconstruct_surface_pointers = i_reconstruct_surface_pointers;
  iuh->_reconstruct_tri_pointers = i_reconstruct_tri_pointers;
  iuh->_set_boundary = i_set_boundary3d;
  iuh->_user_install_faces = i_user_install_faces;
  // Installed in three dimensions only; the slot stays empty in the other two tables.
  iuh->_assign_curve_boundary_type = i_assign_curve_boundary_type;
  iuh->_assign_curve_boundary_flag = i_assign_curve_boundary_flag;
  iuh->_intersections = i_intersections3d;
  iuh->_print_intersections = i_print_intersections3d;
  iuh->_print_crossing_elements = i_print_crossing_elements3d;
  iuh->_reflect_interface = i_reflect_interface3d;
  iuh->_reflect_surface = i_reflect_surface;
  iuh->_make_interface_topology_lists = make_tri_comp_lists;
}

static void fill_user_hooks() {
  // Raised before the setters run. A call back into i_user_hook during the fill, as
  // set_tri_size_in_hooks makes, then gets the table at once instead of starting the fill again
  // without end.
  hooks_filled = YES;
  // The shared pass must finish a table before its own setter runs, or it could undo a choice made
  // for that dimension.
  for (I_USER_HOOKS& iuh : Iuh) set_shared_defaults(&iuh);
  set_1d_defaults(&Iuh[0]);
  set_2d_defaults(&Iuh[1]);
  set_3d_defaults(&Iuh[2]);
}

// Returns the live table and not a copy: dim 3 gives Iuh[2], and what the caller changes there
// stays for later callers. The tables are filled before dim is checked, so even a bad dim fills
// them.
I_USER_HOOKS* i_user_hook(int dim) {
  if (!hooks_filled) fill_user_hooks();
  if (dim < 1 || dim > 3) {
    screen("ERROR in i_user_hook(), invalid dim %d\n", dim);
    clean_up(ERROR);
  }
  return &Iuh[dim - 1];
}

// Flag 0 saves, flag 1 restores and any other value does nothing. Saves and restores must
// alternate, and the restore must name the dimension that was saved, because the slot does not
// record it.
void i_preserve_user_hooks(int dim, int flag) {
  I_USER_HOOKS* iuh = i_user_hook(dim);
  if (flag == 0) {
    if (saved_hooks_ptr != NULL) {
      screen("ERROR in i_preserve_user_hooks(), attempt to save without prior restore\n");
      clean_up(ERROR);
    }
    // Copies the whole struct, so sizes, tolerances and the random seed come back on restore along
    // with the operations.
    saved_hooks = *iuh;
    saved_hooks_ptr = &saved_hooks;
  } else if (flag == 1) {
    if (saved_hooks_ptr == NULL) {
      screen("ERROR in i_preserve_user_hooks(), attempt to restore without prior save\n");
      clean_up(ERROR);
    }
    *iuh = saved_hooks;
    // Emptying the slot allows the next save and turns a second restore into an error.
    saved_hooks_ptr = NULL;
  }
}

// Takes words of eight bytes and overrides the defaults of all three dimensions with one size:
// 1000 words store 8000 in each table.
void SetChunkSize(size_t words) {
  for (int dim = 1; dim <= 3; ++dim) {
    I_USER_HOOKS* iuh = i_user_hook(dim);
    iuh->chunk_size = 8 * words;
    // Asked for on every change, so that the message buffer is requested at the new chunk size
    // before any interface is made with it.
    EnsureSufficientMessageBufferSize(iuh->chunk_size);
  }
}

// Only the three-dimensional table holds triangles. Going through i_user_hook fills the tables
// first if needed, so a later fill can't overwrite the size.
void set_tri_size_in_hooks(size_t size) {
  i_user_hook(3)->size_tri = size;
}

void reset_user_hooks_for_tests() {
  // The next i_user_hook call fills everything again. Pointers handed out earlier still point into
  // Iuh but see zeroed tables until then.
  hooks_filled = NO;
  // A save left open by an earlier test would otherwise make the next save fail.
  saved_hooks_ptr = NULL;
  // Cleared whole: the layers above install operations in slots the defaults leave empty.
  for (I_USER_HOOKS& iuh : Iuh) iuh = I_USER_HOOKS{};
}

// Uniform in [0, 1). erand48 advances the seed words in place, so each call changes the state
// reached through this interface.
double i_random01(INTERFACE* intfc) {
  return erand48(random01_seed(intfc));
}

// Spacings of 0.1, 0.2 and 0.05 with the default factor of 1.0e-6 give 5.0e-8.
double i_cross_tolerance(INTERFACE* intfc) {
  const double* h = topological_grid(intfc).h;
  return cross_tol_factor(intfc) * std::fmin(h[0], std::fmin(h[1], h[2]));
}

// The default user operations do nothing; those with a result return YES.
void i_user_make_interface(INTERFACE*) {}
void i_user_copy_hyper_surf(HYPER_SURF*, HYPER_SURF*) {}
void i_user_fprint_interface(FILE*, INTERFACE*) {}
// Prints nothing, and its reading partner i_user_read_print_intfc_rect_grids consumes nothing. A
// layer that replaces one has to replace the other, or the search for the end line starts in the
// wrong place.
void i_user_fprint_intfc_rect_grids(FILE*, INTERFACE*) {}
void i_fset_hyper_surf_color(FILE*, HYPER_SURF*) {}
void i_user_fprint_point(FILE*, POINT*) {}
void i_user_read_point(INTERFACE*, POINT*) {}
void i_user_read_print_point(POINT*, IO_TYPE*, int) {}
void i_user_fprint_node(FILE*, NODE*) {}
void i_user_read_print_node(NODE*, IO_TYPE*, int) {}
void i_user_fprint_curve(FILE*, CURVE*) {}
void i_user_read_curve(CURVE*) {}
void i_user_fprint_surface(FILE*, SURFACE*) {}
void i_user_read_surface(SURFACE*) {}
void i_user_read_print_surface(SURFACE*, IO_TYPE*, int) {}
void i_user_install_faces(SURFACE*, int) {}
void i_assign_curve_boundary_flag(CURVE*) {}
// The YES matters: i_read_print_intfc_rect_grids takes a zero result as failure and would return
// ERROR for a good section.
int i_user_read_print_intfc_rect_grids(IO_TYPE*, INTERFACE*, int, REMAP_INFO*) {
  return YES;
}
int i_user_read_print_interface(void*, IO_TYPE*, INTERFACE*, int) {
  return YES;
}
int i_user_read_node(NODE*) {
  return YES;
}
int i_user_read_print_curve(CURVE*, IO_TYPE*, int) {
  return YES;
}
int i_user_split_curve(int, POINT*, BOND*, CURVE*, CURVE**) {
  return YES;
}
int i_user_join_curves(CURVE*, CURVE*, CURVE*) {
  return YES;
}
