// The front-level hook table: one static F_USER_HOOKS per dimension, filled on the first call of
// f_user_hook whatever its argument, one save slot shared by all dimensions, the installation of the
// front's overrides into the interface layer's tables, and the dispatchers that find the table
// through an interface, a hypersurface, a curve or a front. Every front interface carries its own
// copy of the table, made when the interface is made, so a later change of a static table reaches
// only the interfaces made afterwards.
#include <cmath>

#include "front.h"

// Entry dim - 1 belongs to dimension dim. f_user_hook hands out pointers straight into this array,
// so whoever writes through such a pointer changes the defaults of that dimension for the rest of
// the run.
static F_USER_HOOKS Fuh[3];
// Stays set after the first fill, so that later calls of f_user_hook do not wipe out changes made
// through the pointers it returned earlier.
static int fuh_filled;
// Holds a whole table by value. It does not record which dimension the table came from; the caller
// of f_preserve_user_hooks has to remember that.
static F_USER_HOOKS saved_fuh;
static int fuh_saved;  // YES while the save slot is full

// Starts by emptying the whole table, so it has to run before the setters of the single
// dimensions; run after them it would erase their entries. A hook that no setter fills stays null,
// which a dispatcher may test for, as mean_curvature_at_point does.
static void set_shared_f_defaults(F_USER_HOOKS* fuh) {
  *fuh = F_USER_HOOKS{};
  fuh->fprint_wave_type = f_fprint_wave_type;
  fuh->wave_type_as_string = f_wave_type_as_string;
  fuh->read_wave_type_from_string = f_read_wave_type_from_string;
  fuh->fprint_state_data = f_fprint_state_data;
  fuh->read_print_state_data = f_read_print_state_data;
  fuh->nearest_intfc_state = f_nearest_intfc_state;
  fuh->state_interpolator = linear_state_interpolator;
  fuh->reflect_state = f_reflect_state;
  fuh->fprint_intfc_state = f_fprint_intfc_state;
  fuh->_alloc_state = f_alloc_state;
  fuh->alloc_intfc_state = f_alloc_intfc_state;
  // Clearing and zeroing a state are separate hooks with the same default. A physics layer whose
  // cleared state is not all zeros can replace one and keep the other.
  fuh->_clear_state = f_clear_state;
  fuh->_zero_state = f_clear_state;
  fuh->perform_redistribution = f_perform_redistribution;
  fuh->merge_hs_flags = f_merge_hs_flags;
  fuh->set_normal_function = f_set_normal_function;
  fuh->tangent_function = f_tangent;
  // The name travels beside the function pointer. Whoever replaces the function has to replace the
  // name with it, or the two will disagree about which tangent is in use.
  fuh->tangent_function_name = "f_tangent";
  fuh->set_tangent_function = f_set_tangent_function;
  fuh->alloc_MaxFrontSpeed = f_alloc_MaxFrontSpeed;
  fuh->time_step_reduction_factor = 0.8;
}

// Leaves the hooks for hypersurface boundary types, three-state interpolation and mean curvature
// null. For the curvature, mean_curvature_at_point turns the null hook into 0.
static void set_1d_f_defaults(F_USER_HOOKS* fuh) {
  fuh->slsr = slsr1d;
  fuh->state_along_hypersurface_element = state_at_point;
  fuh->intfc_communication = f_intfc_communication1d;
  fuh->fshow_intfc_states = f_fshow_intfc_states1d;
  fuh->normal_function = normal1d;
  fuh->normal_function_name = "normal1d";
}

// What two and three dimensions share.
static void set_curve_f_defaults(F_USER_HOOKS* fuh) {
  // Sets no name for the normal function it installs, because the two callers record different
  // names for the same function. Each caller must therefore set normal_function_name itself.
  fuh->fprint_hsbdry_type = f_fprint_hsbdry_type;
  fuh->read_hsbdry_type_from_string = f_read_hsbdry_type_from_string;
  fuh->tri_state_interpolator = linear_tri_state_interpolator;
  fuh->read_print_boundary_state_data = f_read_print_boundary_state_data;
  fuh->mean_curvature_at_point = f_wlsp_curvature;
  fuh->normal_function = f_wlsp_normal;
}

static void set_2d_f_defaults(F_USER_HOOKS* fuh) {
  set_curve_f_defaults(fuh);
  fuh->slsr = slsr2d;
  fuh->state_along_hypersurface_element = state_along_bond;
  fuh->intfc_communication = f_intfc_communication2d;
  fuh->fshow_intfc_states = f_fshow_intfc_states2d;
  // The 2-D default normal is the least-squares one, recorded as the first-order method, so that an
  // interface written and read back uses the first-order normal.
  fuh->normal_function_name = "first_order_normal2d";
}

static void set_3d_f_defaults(F_USER_HOOKS* fuh) {
  set_curve_f_defaults(fuh);
  fuh->slsr = slsr3d;
  fuh->state_along_hypersurface_element = state_in_tri;
  fuh->intfc_communication = f_intfc_communication3d;
  fuh->fshow_intfc_states = f_fshow_intfc_states3d;
  fuh->normal_function_name = "f_wlsp_normal";
}

// The shared defaults go into all three tables first, since that step empties them; the three
// setters then add what differs by dimension.
static void fill_f_user_hooks() {
  fuh_filled = YES;
  for (F_USER_HOOKS& fuh : Fuh) set_shared_f_defaults(&fuh);
  set_1d_f_defaults(&Fuh[0]);
  set_2d_f_defaults(&Fuh[1]);
  set_3d_f_defaults(&Fuh[2]);
}

// The tables are filled before the dimension is checked. Dimensions 1, 2 and 3 map to entries 0, 1
// and 2; any other value ends in the error exit. The pointer returned refers to the static table
// and not to a copy, so f_set_interface_hooks can modify the defaults through it.
F_USER_HOOKS* f_user_hook(int dim) {
  if (!fuh_filled) fill_f_user_hooks();
  if (dim < 1 || dim > 3) {
    screen("ERROR in f_user_hook(), invalid dim %d\n", dim);
    clean_up(ERROR);
  }
  return &Fuh[dim - 1];
}

// Flag 0 saves and flag 1 restores; any other flag leaves this layer's tables alone, though it is
// still passed to the interface layer. A restore writes into the table of the dim it is given, so
// it must name the same dimension as the save before it. Fetching the table through f_user_hook
// also makes sure that a save made early in the run captures filled defaults.
void f_preserve_user_hooks(int dim, int flag) {
  i_preserve_user_hooks(dim, flag);
  F_USER_HOOKS* fuh = f_user_hook(dim);
  if (flag == 0) {
    // Saves do not nest. With a single slot, a second save would overwrite the first copy, and the
    // outer caller could no longer get its table back.
    if (fuh_saved) {
      screen("ERROR in f_preserve_user_hooks(), attempt to save without prior restore\n");
      clean_up(ERROR);
    }
    saved_fuh = *fuh;
    fuh_saved = YES;
  } else if (flag == 1) {
    // Without this test a restore would copy an empty slot, or one already used, over the live
    // table and leave its hooks null or out of date.
    if (!fuh_saved) {
      screen("ERROR in f_preserve_user_hooks(), attempt to restore without prior save\n");
      clean_up(ERROR);
    }
    *fuh = saved_fuh;
    // Marks the slot free for the next save. The old copy stays in it but can no longer be
    // restored.
    fuh_saved = NO;
  }
}

// ---------------------------------------------------------------------------------------------
// Installation

static void set_front_record_sizes(I_USER_HOOKS* iuh, int dim) {
  // These sizes must match the record types that the front's overrides work with. A type that
  // gains fields is covered by sizeof, but a new derived record type needs its own line here.
  iuh->size_interface = sizeof(F_INTERFACE);
  iuh->size_point = sizeof(F_POINT);
  iuh->size_curve = sizeof(F_CURVE);
  iuh->size_node = sizeof(F_NODE);
  iuh->size_hyper_surf = sizeof(F_HYPER_SURF);
  iuh->size_hyper_surf_bdry = sizeof(F_HYPER_SURF_BOUNDARY);
  // In one and two dimensions the bond-triangle entry keeps whatever value the interface layer's
  // table already had.
  if (dim == 3) iuh->size_bond_tri = sizeof(F_BOND_TRI);
}

// Replaces only the slots named here; every other slot keeps the interface layer's own operation.
// The overrides that depend on the dimension, above all _set_boundary, are left to the three
// installers that follow.
static void install_shared_overrides(I_USER_HOOKS* iuh) {
  // At the front level a boundary type is a wave type, so reading and printing go to the wave type
  // functions. They are installed directly and not through the dispatchers, so replacing
  // fprint_wave_type in the front table does not change what _fprint_boundary_type calls.
  iuh->_read_boundary_type_from_string = f_read_wave_type_from_string;
  iuh->_fprint_boundary_type = f_fprint_wave_type;
  iuh->_user_make_interface = f_user_make_interface;
  iuh->_copy_interface = f_copy_interface;
  iuh->_user_read_print_interface = f_user_read_print_interface;
  iuh->_user_fprint_interface = f_user_fprint_interface;
  iuh->_delete_interface = f_delete_interface;
  iuh->_user_fprint_intfc_rect_grids = f_user_fprint_intfc_rect_grids;
  iuh->_user_read_print_intfc_rect_grids = f_user_read_print_intfc_rect_grids;
  iuh->_Point = f_Point;
  iuh->_Static_point = f_Static_point;
  iuh->_average_points = f_average_points;
  iuh->_copy_point = f_copy_point;
  iuh->_reconstruct_interface_pointers = f_reconstruct_interface_pointers;
  iuh->_fset_hyper_surf_color = f_fset_hyper_surf_color;
  iuh->_zoom_interface = f_zoom_interface;
  // f_reflect_point reflects the states stored at the point and then calls i_reflect_point itself,
  // so the override extends the interface layer's operation and does not lose it.
  iuh->_reflect_point = f_reflect_point;
  iuh->_make_hypersurface = f_make_hypersurface;
  iuh->_user_copy_hyper_surf = f_user_copy_hyper_surf;
  iuh->_make_hypersurface_boundary = f_make_hypersurface_boundary;
  iuh->_make_node = f_make_node;
  iuh->_copy_node = f_copy_node;
  iuh->_delete_node = f_delete_node;
  iuh->_user_fprint_node = f_user_fprint_node;
  iuh->_user_read_node = f_user_read_node;
  iuh->_user_read_print_node = f_user_read_print_node;
  iuh->_make_curve = f_make_curve;
  iuh->_copy_curve = f_copy_curve;
  iuh->_delete_curve = f_delete_curve;
  iuh->_user_fprint_curve = f_user_fprint_curve;
  iuh->_user_read_curve = f_user_read_curve;
  iuh->_user_read_print_curve = f_user_read_print_curve;
  iuh->_user_split_curve = f_user_split_curve;
  iuh->_user_join_curves = f_user_join_curves;
  iuh->_insert_point_in_bond = f_insert_point_in_bond;
  iuh->_delete_start_of_bond = f_delete_start_of_bond;
  iuh->_delete_end_of_bond = f_delete_end_of_bond;
  iuh->_reconstruct_point_pointers = f_reconstruct_point_pointers;
  iuh->_reconstruct_node_pointers = f_reconstruct_node_pointers;
  iuh->_reconstruct_bond_pointers = f_reconstruct_bond_pointers;
  iuh->_reconstruct_curve_pointers = f_reconstruct_curve_pointers;
  iuh->_invert_curve = f_invert_curve;
  iuh->_reverse_curve = f_reverse_curve;
  iuh->_is_subdomain_boundary = f_is_subdomain_boundary;
  iuh->_cross_tolerance = f_cross_tolerance;
  iuh->_receive_interface = f_receive_interface;
}

static void install_1d_overrides(I_USER_HOOKS* iuh) {
  iuh->_make_point = f_make_point;
  // Each dimension installs its own boundary operation. All three wrap the matching i_set_boundary
  // function; the versions for one and two dimensions then add types taken from the sides of the
  // rectangle.
  iuh->_set_boundary = f_set_boundary1d;
}

static void install_2d_overrides(I_USER_HOOKS* iuh) {
  iuh->_reflect_node = f_reflect_node2d;
  iuh->_reflect_curve = f_reflect_curve2d;
  iuh->_attach_curve_to_node = f_attach_curve_to_node;
  iuh->_move_closed_loop_node = f_move_closed_loop_node;
  iuh->_is_subdomain_node = f_is_subdomain_node;
  iuh->_is_virtual_fixed_node = f_is_virtual_fixed_node;
  iuh->_set_boundary = f_set_boundary2d;
}

static void install_3d_overrides(I_USER_HOOKS* iuh) {
  iuh->_reflect_surface = f_reflect_surface;
  iuh->_CBond = f_CBond;
  iuh->_insert_point_in_tri = f_insert_point_in_tri;
  iuh->_insert_point_in_tri_side = f_insert_point_in_tri_side;
  iuh->_link_tri_to_bond = f_link_tri_to_bond;
  iuh->_reverse_bond = f_reverse_bond;
  iuh->_reorder_curve_link_list = f_reorder_curve_link_list;
  iuh->_join_surfaces = f_join_surfaces;
  iuh->_invert_surface = f_invert_surface;
  iuh->_make_surface = f_make_surface;
  iuh->_copy_surface = f_copy_surface;
  iuh->_delete_surface = f_delete_surface;
  iuh->_user_fprint_surface = f_user_fprint_surface;
  iuh->_user_read_surface = f_user_read_surface;
  iuh->_user_read_print_surface = f_user_read_print_surface;
  iuh->_user_install_faces = f_user_install_faces;
  iuh->_assign_curve_boundary_flag = f_assign_curve_boundary_flag;
  iuh->_assign_curve_boundary_type = f_assign_curve_boundary_type;
  iuh->_gview_plot_interface = f_gview_plot_interface;
  iuh->_consistent_interface = f_consistent_interface;
  iuh->_sort_bond_tris = f_sort_bond_tris;
  iuh->_assign_btri_states = f_assign_btri_states;
  iuh->_detach_one_surface = f_detach_one_surface;
  iuh->_set_boundary = f_set_boundary3d;
}

// Both tables are static and are changed in place. f_user_hook rejects a dimension outside 1 to 3
// before this function writes anything through either pointer. The init data argument has no name
// and is not used.
void f_set_interface_hooks(int dim, FRONT_INIT_DATA*) {
  I_USER_HOOKS* iuh = i_user_hook(dim);
  F_USER_HOOKS* fuh = f_user_hook(dim);
  set_front_record_sizes(iuh, dim);
  install_shared_overrides(iuh);
  if (dim == 1) install_1d_overrides(iuh);
  if (dim == 2) install_2d_overrides(iuh);
  if (dim == 3) install_3d_overrides(iuh);
  // The boundary state table is attached to the front's hook table, not to the interface layer's,
  // and starts with the default number of entries.
  new_bstate_table(fuh, DEFAULT_NUM_BSTATES);
}

// ---------------------------------------------------------------------------------------------
// Overrides defined with the table

double f_cross_tolerance(INTERFACE* intfc) {
  // The tolerance scales with the finest mesh spacing, so it shrinks when the grid is refined in
  // one direction only. With spacings 0.1, 0.05 and 0.2 and a factor of 0.001 the result is 0.05 *
  // 0.001 = 0.00005.
  const RECT_GRID* gr = computational_grid(intfc);
  double hmin = gr->h[0];
  for (int i = 1; i < 3; ++i)
    if (gr->h[i] < hmin) hmin = gr->h[i];
  return hmin * cross_tol_factor(intfc);
}

// Reflection sides count as well, because side_wave_type gives them the subdomain wave type when
// the boundary is set.
int f_is_subdomain_boundary(HYPER_SURF* hs) {
  return (wave_type(hs) == SUBDOMAIN_BOUNDARY) ? YES : NO;
}

// The order matters: reflect_state is handed Coords(p) as the place of the state, so both states
// are treated while the point still has its old position, and i_reflect_point comes last.
void f_reflect_point(POINT* p, double* plane_point, double* nor, INTERFACE* intfc) {
  reflect_state(left_state(p), intfc, Coords(p), plane_point, nor);
  reflect_state(right_state(p), intfc, Coords(p), plane_point, nor);
  size_t sizest = size_of_state(intfc);
  // A mirror image turns left into right. In one dimension the two states therefore change places
  // after each has been reflected: a point with left state A and right state B ends with the image
  // of B on its left and the image of A on its right. The swap is skipped when states have no
  // size.
  if (intfc->dim == 1 && sizest > 0) {
    static Locstate work;  // one work state for the run, taken outside interface storage
    static size_t work_size;
    // Provides a work state of at least the size needed now, since the state size may differ
    // between interfaces. The state is shared by all calls, so its contents mean nothing once a
    // call has ended.
    ensure_work_state(intfc, &work, &work_size, sizest);
    sv_assign(work, left_state(p), sizest);
    sv_assign(left_state(p), right_state(p), sizest);
    sv_assign(right_state(p), work, sizest);
  }
  i_reflect_point(p, plane_point, nor, intfc);
}

// Plot colour of a hypersurface: table index 1 for boundaries, 7 for scalar physics, none for vectors.
void f_fset_hyper_surf_color(FILE* file, HYPER_SURF* hs) {
  // The two tests rely on the order of the wave type numbers: boundaries lie below the first
  // physics type, and scalar physics types lie below the first vector type. A new wave type takes
  // its colour from where its number falls.
  int w = wave_type(hs);
  if (w < FIRST_PHYSICS_WAVE_TYPE)
    fset_color_from_table(file, 1);
  else if (w < FIRST_VECTOR_PHYSICS_WAVE_TYPE)
    fset_color_from_table(file, 7);
}

// ---------------------------------------------------------------------------------------------
// Boundary set-up: the interface layer's, then the wave and node types of the rectangle's sides

// Wave type of a boundary hypersurface on a side of the given rectangular boundary type, -1 none.
static int side_wave_type(int rect_type) {
  // A reflection side is given the subdomain type, so code that looks at the wave type alone
  // cannot tell the two apart. The value -1 tells the callers to leave the existing wave type as
  // it is.
  switch (rect_type) {
    case SUBDOMAIN_BOUNDARY:
    case REFLECTION_BOUNDARY:
      return SUBDOMAIN_BOUNDARY;
    case DIRICHLET_BOUNDARY:
      return DIRICHLET_BOUNDARY;
    case NEUMANN_BOUNDARY:
      return NEUMANN_BOUNDARY;
    default:
      return -1;
  }
}

// Node type of a boundary node on a side of the given rectangular boundary type, -1 none.
int side_node_type(int rect_type) {
  // Groups the side types exactly as side_wave_type does. A boundary type added to one switch
  // needs a case in the other, or the curves and nodes of the same side would get types that do
  // not belong together.
  switch (rect_type) {
    case SUBDOMAIN_BOUNDARY:
    case REFLECTION_BOUNDARY:
      return SUBDOMAIN_NODE;
    case DIRICHLET_BOUNDARY:
      return DIRICHLET_NODE;
    case NEUMANN_BOUNDARY:
      return NEUMANN_NODE;
    default:
      return -1;
  }
}

// The bound is inclusive: with eps 0.001, x = 1.0005 is near 1.0 and x = 1.002 is not. With eps =
// 0 only an exact match counts.
static int near(double x, double bound, double eps) {
  return fabs(x - bound) <= eps;
}

// The set-boundary operations copy no states while the interface layer rebuilds the boundary.
static int set_boundary_without_state_copies(int (*set)(INTERFACE*, RECT_GRID*, COMPONENT, double),
                                             INTERFACE* intfc, RECT_GRID* gr, COMPONENT i_comp, double eps) {
  // The previous setting is put back, not simply switched on, so a caller that had already turned
  // state copying off still finds it off afterwards.
  int copy_states = copy_intfc_states();
  set_copy_intfc_states(NO);
  int status = set(intfc, gr, i_comp, eps);
  set_copy_intfc_states(copy_states);
  return status;
}

int f_set_boundary1d(INTERFACE* intfc, RECT_GRID* gr, COMPONENT i_comp, double eps) {
  int status = set_boundary_without_state_copies(i_set_boundary1d, intfc, gr, i_comp, eps);
  // The list ends with a null pointer and may itself be null when the interface has no points. The
  // pass runs whatever status the interface layer returned, and that status goes back to the
  // caller unchanged.
  for (POINT** p = intfc->points; p && *p; ++p) {
    if (!is_bdry(*p)) continue;
    // The lower end is tested first, so it wins if eps is large enough for both ends to match.
    // Boundary points near neither end keep the wave type they have.
    int side = near(Coords(*p)[0], gr->L[0], eps) ? 0 : (near(Coords(*p)[0], gr->U[0], eps) ? 1 : -1);
    if (side < 0) continue;
    int w = side_wave_type(intfc->rect_bdry_type[0][side]);
    if (w != -1) wave_type((*p)->hs) = w;
  }
  return status;
}

// The side line (dir, side) both ends of a curve lie on, in the order lower x, upper x, lower y,
// upper y; NO when there is none.
static int side_of_curve(CURVE* c, RECT_GRID* gr, double eps, int* dir, int* side) {
  // Only the two end points are examined, so a curve that bows away from the side between them
  // still counts. For a curve from (L0, L1) to (U0, L1) the x tests fail, as its ends differ in x,
  // and the lower y test gives dir 1, side 0.
  const double *ps = Coords(c->start->posn), *pe = Coords(c->end->posn);
  for (int d = 0; d < 2; ++d)
    for (int s = 0; s < 2; ++s) {
      double bound = (s == 0) ? gr->L[d] : gr->U[d];
      if (near(ps[d], bound, eps) && near(pe[d], bound, eps)) {
        *dir = d;
        *side = s;
        return YES;
      }
    }
  return NO;
}

// The side of the virtual domain a coordinate lies on in direction d: 0 lower, 1 upper, -1 none.
static int virtual_side(double x, RECT_GRID* gr, int d, double eps) {
  // Nodes are compared with VL and VU, whereas side_of_curve uses L and U. Where the virtual
  // domain is larger than the computational one, the two functions look at different lines.
  if (near(x, gr->VL[d], eps)) return 0;
  if (near(x, gr->VU[d], eps)) return 1;
  return -1;
}

int f_set_boundary2d(INTERFACE* intfc, RECT_GRID* gr, COMPONENT i_comp, double eps) {
  int status = set_boundary_without_state_copies(i_set_boundary2d, intfc, gr, i_comp, eps);
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    int dir, side;
    // dir and side are written only when side_of_curve returns YES. The order of this condition
    // makes sure they are never read unset.
    if (!is_bdry(*c) || !side_of_curve(*c, gr, eps, &dir, &side)) continue;
    int w = side_wave_type(intfc->rect_bdry_type[dir][side]);
    if (w != -1) wave_type((*c)->hs) = w;
  }
  for (NODE** n = intfc->nodes; n && *n; ++n) {
    if (!is_bdry(*n)) continue;
    int sx = virtual_side(Coords((*n)->posn)[0], gr, 0, eps);
    int sy = virtual_side(Coords((*n)->posn)[1], gr, 1, eps);
    // A node on a side in both directions is a corner. It becomes fixed whatever the types of the
    // two sides are, so no choice between two different side types is needed.
    if (sx >= 0 && sy >= 0) {
      node_type(*n) = FIXED_NODE;
    } else if (sx >= 0 || sy >= 0) {
      // Exactly one of sx and sy is set here. With sx = 1 and sy = -1 the node lies on the upper x
      // side and takes its type from rect_bdry_type[0][1].
      int t = (sx >= 0) ? side_node_type(intfc->rect_bdry_type[0][sx])
                        : side_node_type(intfc->rect_bdry_type[1][sy]);
      if (t != -1) node_type(*n) = t;
    }
  }
  return status;
}

// Adds no wave types of its own; the result is that of the interface layer, run with state copying
// switched off.
int f_set_boundary3d(INTERFACE* intfc, RECT_GRID* gr, COMPONENT i_comp, double eps) {
  return set_boundary_without_state_copies(i_set_boundary3d, intfc, gr, i_comp, eps);
}

// ---------------------------------------------------------------------------------------------
// Dispatchers

static F_USER_HOOKS* hooks_of(INTERFACE* intfc) {
  // Returns the table held by the interface itself, not the static one, so two interfaces of the
  // same dimension may dispatch to different functions.
  return (intfc != NULL) ? &f_user_interface(intfc) : NULL;
}

static F_USER_HOOKS* hooks_of_hs(HYPER_SURF* hs) {
  return (hs != NULL) ? hooks_of(hs->interface) : NULL;
}

void fprint_hsbdry_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE* intfc) {
  if (intfc != NULL) f_user_interface(intfc).fprint_hsbdry_type(file, mesg, type, suffix, intfc);
}

// Here -1 stands for a missing interface, so callers should check for it before they store the
// result as a type.
int read_hsbdry_type_from_string(const char* text, INTERFACE* intfc) {
  return (intfc != NULL) ? f_user_interface(intfc).read_hsbdry_type_from_string(text, intfc) : -1;
}

void fprint_wave_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE* intfc) {
  if (intfc != NULL) f_user_interface(intfc).fprint_wave_type(file, mesg, type, suffix, intfc);
}

const char* wave_type_as_string(int type, INTERFACE* intfc) {
  // Returns a printable string and not NULL, so the result can go straight into a print call.
  if (intfc == NULL) return "INTERFACE IS NULL, UNKNOWN_WAVE_TYPE";
  return f_user_interface(intfc).wave_type_as_string(type);
}

int read_wave_type_from_string(const char* text, INTERFACE* intfc) {
  return (intfc != NULL) ? f_user_interface(intfc).read_wave_type_from_string(text, intfc) : -1;
}

int nearest_intfc_state(double* coords, COMPONENT comp, INTERFACE* intfc, Locstate state, double* coords_on,
                        HYPER_SURF** hs_on) {
  // The outputs are left untouched in this case, so state, coords_on and hs_on may be used only
  // after the return value has been checked.
  if (intfc == NULL) return NO;
  return f_user_interface(intfc).nearest_intfc_state(coords, comp, intfc, state, coords_on, hs_on);
}

void bi_interpolate_intfc_states(INTERFACE* intfc, double alpha, double beta, double* crds1, Locstate s1,
                                 double* crds2, Locstate s2, Locstate ans) {
  if (intfc == NULL) return;
  // The hook takes its arguments in another order than this function: each weight comes directly
  // before its own point and state. The weights are passed on as given and are not checked to add
  // up to 1.
  f_user_interface(intfc).state_interpolator(alpha, crds1, s1, beta, crds2, s2, computational_grid(intfc),
                                             ans);
}

int tri_interpolate_intfc_states(INTERFACE* intfc, double a, double b, double c, double* crds1, Locstate s1,
                                 double* crds2, Locstate s2, double* crds3, Locstate s3, Locstate ans) {
  if (intfc == NULL) return NO;
  // Unlike the two-state hook, this one takes all three weights together at the front.
  return f_user_interface(intfc).tri_state_interpolator(a, b, c, crds1, s1, crds2, s2, crds3, s3,
                                                        computational_grid(intfc), ans);
}

void slsr(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Locstate* sl, Locstate* sr) {
  F_USER_HOOKS* fuh = hooks_of_hs(hs);
  // Both pointers are cleared so that a caller does not go on with states left over from an
  // earlier point.
  if (fuh == NULL) {
    *sl = *sr = NULL;
    return;
  }
  fuh->slsr(p, hse, hs, sl, sr);
}

void state_along_hypersurface_element(COMPONENT comp, double* t, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs,
                                      Locstate state) {
  F_USER_HOOKS* fuh = hooks_of_hs(hs);
  // Without a table the caller's state keeps its old contents, and nothing reports this.
  if (fuh != NULL) fuh->state_along_hypersurface_element(comp, t, hse, hs, state);
}

void fprint_state_data(FILE* file, Locstate state, INTERFACE* intfc) {
  if (intfc != NULL) f_user_interface(intfc).fprint_state_data(file, state, intfc);
}

Locstate read_print_state_data(void* init, IO_TYPE* io, Locstate state, INTERFACE* intfc) {
  return (intfc != NULL) ? f_user_interface(intfc).read_print_state_data(init, io, state, intfc) : NULL;
}

int form_subintfc_via_communication(Front* front) {
  // The hook receives the whole front but is looked up through front->interf, so a front without
  // an interface has nothing to dispatch on and reports NO.
  if (front == NULL || front->interf == NULL) return NO;
  return f_user_interface(front->interf).intfc_communication(front);
}

void reflect_state(Locstate state, INTERFACE* intfc, double* pt, double* plane_point, double* nor) {
  if (intfc != NULL) f_user_interface(intfc).reflect_state(state, intfc, pt, plane_point, nor);
}

void fprint_intfc_state(FILE* file, Locstate state, INTERFACE* intfc) {
  if (intfc != NULL) f_user_interface(intfc).fprint_intfc_state(file, state, intfc);
}

void print_intfc_state(Locstate state, INTERFACE* intfc) {
  fprint_intfc_state(stdout, state, intfc);
}

void fshow_intfc_states(FILE* file, INTERFACE* intfc) {
  if (intfc != NULL) f_user_interface(intfc).fshow_intfc_states(file, intfc);
}

void show_intfc_states(INTERFACE* intfc) {
  fshow_intfc_states(stdout, intfc);
}

double mean_curvature_at_point(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Front* front) {
  F_USER_HOOKS* fuh = hooks_of_hs(hs);
  // A missing hook counts as zero curvature. With the default one-dimensional table, curvature_vel
  // therefore moves points at the plain speed V0.
  if (fuh == NULL || fuh->mean_curvature_at_point == NULL) return 0.0;
  return fuh->mean_curvature_at_point(p, hse, hs, front);
}

double GetFrontCurvature(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* curvature, Front* front) {
  *curvature = mean_curvature_at_point(p, hse, hs, front);
  return *curvature;
}

MaxFrontSpeed* alloc_MaxFrontSpeed(MaxFrontSpeed* mxsp, INTERFACE* intfc, size_t sizest) {
  if (intfc == NULL) return NULL;
  return f_user_interface(intfc).alloc_MaxFrontSpeed(mxsp, intfc, sizest);
}

int merge_hs_flags(HYPER_SURF* hs1, HYPER_SURF* hs2) {
  // Flags are merged only for two hypersurfaces of one interface, since the hook of one interface
  // need not know the flags of another. Every other case gives 0, meaning no flags.
  if (hs1 == NULL || hs2 == NULL || hs1->interface == NULL || hs1->interface != hs2->interface) return 0;
  return f_user_interface(hs1->interface).merge_hs_flags(hs1, hs2);
}

void set_normal_function(const char* name, NORMAL_FUNCTION* func, const char** func_name, INTERFACE* intfc) {
  // Function and name are passed as separate output places, so the hook can set both and keep the
  // pair consistent.
  if (intfc != NULL) f_user_interface(intfc).set_normal_function(name, func, func_name, intfc);
}

void set_tangent_function(const char* name, TANGENT_FUNCTION* func, const char** func_name,
                          INTERFACE* intfc) {
  if (intfc != NULL) f_user_interface(intfc).set_tangent_function(name, func, func_name, intfc);
}

void normal(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* nor, Front* front) {
  if (hs == NULL || hs->interface == NULL) {
    screen("ERROR in normal(), hs == NULL || hs->interface == NULL\n");
    clean_up(ERROR);
  }
  // The hypersurface's own function takes precedence, and the interface's function is the
  // fallback. A single surface can thus use a special normal while the rest keep the common one.
  // With neither present the call is fatal, because nor would hold no direction.
  NORMAL_FUNCTION fn = hypersurface_normal(hs);
  if (fn == NULL) fn = interface_normal_function(hs->interface);
  if (fn == NULL) {
    screen("ERROR in normal(), no function hook available\n");
    clean_up(ERROR);
  }
  fn(p, hse, hs, nor, front);
}

void tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front) {
  if (c == NULL || c->interface == NULL) {
    screen("ERROR in tangent(), c == NULL || c->interface == NULL\n");
    clean_up(ERROR);
  }
  // Follows the same two-step choice as normal(): the function of the curve first, then that of
  // its interface.
  TANGENT_FUNCTION fn = curve_tangent_function(c);
  if (fn == NULL) fn = interface_tangent_function(c->interface);
  if (fn == NULL) {
    screen("ERROR in tangent(), no function hook available\n");
    clean_up(ERROR);
  }
  fn(p, b, c, t, front);
}

// Riemann-problem dispatchers: the operation of the problem's own hook copy, nothing for NULL.
void init_rp_nodes(RPROBLEM* rp) {
  // Only rp is tested. The hook itself must have been set in the problem's copy, for it is called
  // without a check, as in the functions that follow.
  if (rp != NULL) rp->hooks.init_rp_nodes(rp);
}
void delete_curve_from_rp_node(CURVE* c, Rp_node* rpn, RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.delete_curve_from_rp_node(c, rpn, rp);
}
void free_rp_node(Rp_node* rpn, RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.free_rp_node(rpn, rp);
}
void user_free_rp_node(Rp_node* rpn, RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.user_free_rp_node(rpn, rp);
}
void print_rp_node(Rp_node* rpn, RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.print_rp_node(rpn, rp);
}
void user_print_rp_node(Rp_node* rpn, RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.user_print_rp_node(rpn, rp);
}
void print_rproblem(RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.print_rproblem(rp);
}
void user_print_rproblem(RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.user_print_rproblem(rp);
}
void set_rp_statistics(RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.set_rp_statistics(rp);
}
void set_phys_ocurves_to_null(Rp_node* rpn, RPROBLEM* rp) {
  if (rp != NULL) rp->hooks.set_phys_ocurves_to_null(rpn, rp);
}

// Returns the module to its state before first use, so the next f_user_hook call fills the tables
// afresh. Pointers obtained earlier still refer to the same entries but see empty hooks until
// then. Tables already copied into interfaces and the interface layer's own tables are not
// touched.
void reset_front_hooks_for_tests() {
  fuh_filled = NO;
  fuh_saved = NO;
  for (F_USER_HOOKS& fuh : Fuh) fuh = F_USER_HOOKS{};
  saved_fuh = F_USER_HOOKS{};
}
