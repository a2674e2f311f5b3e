// Functions of the front layer, grouped by topic. Later work adds the declarations of its own files
// here; no record changes with them.
#ifndef SORVANTA_FRONT_FPROTOS_H
#define SORVANTA_FRONT_FPROTOS_H

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef HYPER_SURF_ELEMENT HSE;
typedef HYPER_SURF HS;

// fuserhooks.cpp: the front-level hook table, its installation and its dispatchers
F_USER_HOOKS* f_user_hook(int dim);
void f_preserve_user_hooks(int dim, int flag);
void f_set_interface_hooks(int dim, FRONT_INIT_DATA* init);
double f_cross_tolerance(INTERFACE* intfc);
int f_is_subdomain_boundary(HS* hs);
void f_reflect_point(POINT* p, double* plane_point, double* nor, INTERFACE* intfc);
void fprint_hsbdry_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE* intfc);
int read_hsbdry_type_from_string(const char* text, INTERFACE* intfc);
void fprint_wave_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE* intfc);
const char* wave_type_as_string(int type, INTERFACE* intfc);
int read_wave_type_from_string(const char* text, INTERFACE* intfc);
int nearest_intfc_state(double* coords, COMPONENT comp, INTERFACE* intfc, Locstate state, double* coords_on,
                        HS** hs_on);
void bi_interpolate_intfc_states(INTERFACE* intfc, double alpha, double beta, double* crds1, Locstate s1,
                                 double* crds2, Locstate s2, Locstate ans);
int tri_interpolate_intfc_states(INTERFACE* intfc, double a, double b, double c, double* crds1, Locstate s1,
                                 double* crds2, Locstate s2, double* crds3, Locstate s3, Locstate ans);
void slsr(POINT* p, HSE* hse, HS* hs, Locstate* sl, Locstate* sr);
void state_along_hypersurface_element(COMPONENT comp, double* t, HSE* hse, HS* hs, Locstate state);
void fprint_state_data(FILE* file, Locstate state, INTERFACE* intfc);
Locstate read_print_state_data(void* init, IO_TYPE* io, Locstate state, INTERFACE* intfc);
int form_subintfc_via_communication(Front* front);
void reflect_state(Locstate state, INTERFACE* intfc, double* pt, double* plane_point, double* nor);
void fprint_intfc_state(FILE* file, Locstate state, INTERFACE* intfc);
void print_intfc_state(Locstate state, INTERFACE* intfc);
void fshow_intfc_states(FILE* file, INTERFACE* intfc);
void show_intfc_states(INTERFACE* intfc);
double mean_curvature_at_point(POINT* p, HSE* hse, HS* hs, Front* front);
double GetFrontCurvature(POINT* p, HSE* hse, HS* hs, double* curvature, Front* front);
MaxFrontSpeed* alloc_MaxFrontSpeed(MaxFrontSpeed* mxsp, INTERFACE* intfc, size_t sizest);
int merge_hs_flags(HS* hs1, HS* hs2);
void set_normal_function(const char* name, NORMAL_FUNCTION* func, const char** func_name, INTERFACE* intfc);
void set_tangent_function(const char* name, TANGENT_FUNCTION* func, const char** func_name, INTERFACE* intfc);
void normal(POINT* p, HSE* hse, HS* hs, double* nor, Front* front);
void tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front);
void init_rp_nodes(RPROBLEM* rp);
void delete_curve_from_rp_node(CURVE* c, Rp_node* rpn, RPROBLEM* rp);
void free_rp_node(Rp_node* rpn, RPROBLEM* rp);
void user_free_rp_node(Rp_node* rpn, RPROBLEM* rp);
void print_rp_node(Rp_node* rpn, RPROBLEM* rp);
void user_print_rp_node(Rp_node* rpn, RPROBLEM* rp);
void print_rproblem(RPROBLEM* rp);
void user_print_rproblem(RPROBLEM* rp);
void set_rp_statistics(RPROBLEM* rp);
void set_phys_ocurves_to_null(Rp_node* rpn, RPROBLEM* rp);
int f_set_boundary1d(INTERFACE* intfc, RECT_GRID* gr, COMPONENT i_comp, double eps);
int f_set_boundary2d(INTERFACE* intfc, RECT_GRID* gr, COMPONENT i_comp, double eps);
/// The node type that a rectangular boundary type gives a node on that side, or -1.
int side_node_type(int rect_type);
int f_set_boundary3d(INTERFACE* intfc, RECT_GRID* gr, COMPONENT i_comp, double eps);
void f_fset_hyper_surf_color(FILE* file, HS* hs);
void reset_front_hooks_for_tests();

// fstates.cpp: interface states, their lookup, interpolation, printing and flow-specified regions
void f_alloc_state(Locstate* state, size_t size);
Locstate f_alloc_intfc_state(size_t size);
/// Gives a work state of the run room for `size` bytes, allocating anew only when it is too small.
void ensure_work_state(INTERFACE* intfc, Locstate* state, size_t* capacity, size_t size);
void f_clear_state(Locstate state, size_t size);
void linear_state_interpolator(double alpha, double* crds1, Locstate s1, double beta, double* crds2,
                               Locstate s2, RECT_GRID* gr, Locstate ans);
int linear_tri_state_interpolator(double a, double b, double c, double* crds1, Locstate s1, double* crds2,
                                  Locstate s2, double* crds3, Locstate s3, RECT_GRID* gr, Locstate ans);
void f_reflect_state(Locstate state, INTERFACE* intfc, double* pt, double* plane_point, double* nor);
void slsr1d(POINT* p, HSE* hse, HS* hs, Locstate* sl, Locstate* sr);
void slsr2d(POINT* p, HSE* hse, HS* hs, Locstate* sl, Locstate* sr);
void slsr3d(POINT* p, HSE* hse, HS* hs, Locstate* sl, Locstate* sr);
int state_on_bdry_point(Locstate* sl, Locstate* sr, POINT* p, TRI* tri, HS* hs);
void state_at_point(COMPONENT comp, double* t, HSE* hse, HS* hs, Locstate state);
void state_along_bond(COMPONENT comp, double* t, HSE* hse, HS* hs, Locstate state);
void state_in_tri(COMPONENT comp, double* t, HSE* hse, HS* hs, Locstate state);
void nearest_intfc_state_and_pt(double* coords, COMPONENT comp, Front* front, Front* newfront, Locstate state,
                                double* coords_on, HS** hs_on);
int f_sort_bond_tris(INTERFACE* intfc);
int f_assign_btri_states(BOND_TRI* newbtri, BOND_TRI* btri);
void f_fprint_state_data(FILE* file, Locstate state, INTERFACE* intfc);
Locstate f_read_print_state_data(void* init, IO_TYPE* io, Locstate state, INTERFACE* intfc);
void f_fprint_intfc_state(FILE* file, Locstate state, INTERFACE* intfc);
void f_fshow_intfc_states1d(FILE* file, INTERFACE* intfc);
void f_fshow_intfc_states2d(FILE* file, INTERFACE* intfc);
void f_fshow_intfc_states3d(FILE* file, INTERFACE* intfc);
FlowSpecifiedRegion* AddToFsrList(FlowSpecifiedRegion* fsr);
int RegionIsFlowSpecified(Locstate newst, Locstate oldst, double* coords, COMPONENT comp, COMPONENT set_comp,
                          Front* front);
int ComponentIsFlowSpecified(COMPONENT comp, Front* front);
void SetActiveFlowComponent(COMPONENT comp, Front* front);
ConstantFlowRegion* SetConstantFlowRegion(COMPONENT comp, Locstate state, INTERFACE* intfc);
int SetConstantRegionState(Locstate newst, Locstate oldst, double* coords, COMPONENT comp,
                           FlowSpecifiedRegion* fsr, Front* front);
void fprint_ConstantFlowRegion_data(FILE* file, FlowSpecifiedRegion* fsr, Front* front);
void DestroyConstantFlowRegion(FlowSpecifiedRegion* fsr);
FlowSpecifiedRegion* SetSkipComponentRegion(COMPONENT comp);
FlowSpecifiedRegion* SetSkipAllComponents();
int SetSkipComponentState(Locstate newst, Locstate oldst, double* coords, COMPONENT comp,
                          FlowSpecifiedRegion* fsr, Front* front);
void DestroySkipComponentRegion(FlowSpecifiedRegion* fsr);
int SkipAllComps(COMPONENT comp1, COMPONENT comp2, INTERFACE* intfc);
void fprint_FlowSpecifiedRegion_data(FILE* file, FlowSpecifiedRegion* fsr, Front* front);
void f_fprint_FlowSpecifiedRegion_data(FILE* file, FlowSpecifiedRegion* fsr);
void reset_flow_regions_for_tests();

// fstatenames.cpp: status names and state listings
const char* time_step_status_as_string(int status);
const char* untangle_status_as_string(int status);
const char* propagation_status_as_string(int status);
const char* node_status_as_string(int status);
const char* redistribution_direction_as_string(int direction);
void print_time_step_status(const char* mesg, int status, const char* suffix);
void print_node_status(const char* mesg, int status, const char* suffix);
void fprint_redistribution_direction(FILE* file, const char* mesg, int direction, const char* suffix);
void print_untangle_status(int status);
void print_propagation_status(NODE* node);
void fshow_curve_states(FILE* file, CURVE* c);
void show_curve_states(CURVE* c);
void show_phys_curve_states(INTERFACE* intfc);
void fshow_surface_states(FILE* file, SURFACE* s);
void show_surface_states(SURFACE* s);
void print_tri_states(TRI* tri, HS* hs);

// fintfc.cpp: makers, copiers and deleters of front interfaces and their records
void set_size_of_intfc_state(size_t size);
int get_size_of_intfc_state();
void set_copy_intfc_states(int yes_no);
int copy_intfc_states();
void set_interpolate_states_at_split_curve_node(int yes_no);
int interpolate_states_at_split_curve_node();
void set_use_wall_edge(int yes_no);
int use_wall_edge();
int copy_from_to_lists();
void f_user_make_interface(INTERFACE* intfc);
INTERFACE* f_copy_interface(INTERFACE* intfc);
int f_delete_interface(INTERFACE* intfc);
POINT* f_Point(double* coords);
POINT* f_Static_point(INTERFACE* intfc);
POINT* f_copy_point(POINT* p);
POINT* f_make_point(double* coords, COMPONENT ncomp, COMPONENT pcomp);
HYPER_SURF* f_make_hypersurface(COMPONENT ncomp, COMPONENT pcomp);
void f_user_copy_hyper_surf(HS* new_hs, HS* old_hs);
int f_merge_hs_flags(HS* hs1, HS* hs2);
HYPER_SURF_BOUNDARY* f_make_hypersurface_boundary();
NODE* f_make_node(POINT* posn);
NODE* f_copy_node(NODE* node);
int f_delete_node(NODE* node);
CURVE* f_make_curve(COMPONENT ncomp, COMPONENT pcomp, NODE* start, NODE* end);
CURVE* f_copy_curve(CURVE* curve, NODE* start, NODE* end);
int f_delete_curve(CURVE* curve);
SURFACE* f_make_surface(COMPONENT ncomp, COMPONENT pcomp, CURVE** neg, CURVE** pos);
SURFACE* f_copy_surface(SURFACE* s, CURVE** pos, CURVE** neg, int copy_tris);
int f_delete_surface(SURFACE* s);
void test_for_mono_comp_curves(INTERFACE* intfc);
void set_computational_grid(INTERFACE* intfc, RECT_GRID* grid);
INTERFACE* f_receive_interface(int src);
void reset_front_intfc_settings_for_tests();

// fbstates.cpp: boundary-state table
void new_bstate_table(F_USER_HOOKS* fuh, int n);
int add_bstate_to_list(BOUNDARY_STATE* bstate, INTERFACE* intfc, int index);
BOUNDARY_STATE* bstate_of_index(INTERFACE* intfc, int index);
BOUNDARY_STATE* boundary_state_of_hs(HS* hs);
void f_fprint_boundary_state_data(FILE* file, INTERFACE* intfc, BOUNDARY_STATE* bstate);
void fixed_boundary_state(double* coords, HS* hs, Front* front, POINTER params, Locstate state);
void release_bstate_tables_for_tests();

// fsurgery.cpp: topology changes that carry states
int f_insert_point_in_bond(POINT* p, BOND* b, CURVE* c);
int f_delete_start_of_bond(BOND* b, CURVE* c);
int f_delete_end_of_bond(BOND* b, CURVE* c);
int f_user_split_curve(int is_a_node, POINT* p, BOND* bond, CURVE* curve, CURVE** curves);
int f_user_join_curves(CURVE* joined, CURVE* c1, CURVE* c2);
int f_insert_point_in_tri(POINT* p, TRI* tri, SURFACE* s);
int f_insert_point_in_tri_side(POINT* p, int side, TRI* tri, SURFACE* s);
SURFACE* f_join_surfaces(CURVE* c);
C_BOND* f_CBond(C_BOND* cb, POINT* start, POINT* end, TRI* t1, TRI* t2);
BOND_TRI* f_link_tri_to_bond(BOND_TRI* btri, TRI* tri, SURFACE* s, BOND* b, CURVE* c);
void f_reverse_bond(BOND* b);
void f_reorder_curve_link_list(CURVE* c);
SURFACE* f_detach_one_surface(SURFACE* s);
void f_assign_curve_boundary_flag(CURVE* c);
void f_assign_curve_boundary_type(CURVE* c, int dir, int* nb);
void f_user_install_faces(SURFACE* s, int face);
int f_nearest_intfc_state(double* coords, COMPONENT comp, INTERFACE* intfc, Locstate state, double* coords_on,
                          HS** hs_on);

// fnormals.cpp: normal and tangent methods and point averaging
void f_set_normal_function(const char* name, NORMAL_FUNCTION* func, const char** func_name, INTERFACE* intfc);
void f_set_tangent_function(const char* name, TANGENT_FUNCTION* func, const char** func_name,
                            INTERFACE* intfc);
POINT* f_average_points(int newpoint, POINT* p1, HSE* hse1, HS* hs1, POINT* p2, HSE* hse2, HS* hs2);
void set_full_average(int yes_no);
int full_average();
void reset_averaging_for_tests();
void normal1d(POINT* p, HSE* hse, HS* hs, double* nor, Front* front);
void first_order_normal2d(POINT* p, HSE* hse, HS* hs, double* nor, Front* front);
void f_wlsp_normal(POINT* p, HSE* hse, HS* hs, double* nor, Front* front);
void f_area_weighted_normal3d(POINT* p, HSE* hse, HS* hs, double* nor, Front* front);
void f_sine_weighted_normal3d(POINT* p, HSE* hse, HS* hs, double* nor, Front* front);
void f_plane_fit_normal3d(POINT* p, HSE* hse, HS* hs, double* nor, Front* front);
void f_tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front);
void f_lagrangian_tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front);
void f_wlsp_tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front);
double f_wlsp_curvature(POINT* p, HSE* hse, HS* hs, Front* front);
double f_mean_curvature_at_point2d(POINT* p, HSE* hse, HS* hs, Front* front);
double f_mean_curvature_at_point3d(POINT* p, HSE* hse, HS* hs, Front* front);
void f_principal_tangent(POINT* p, HSE* hse, HS* hs, double* nor, double* t);

// fgeomvar.cpp, ftangents.cpp, fcurvature.cpp: normal, tangent and curvature methods and their choice
void f_WLSP_set_intfc_geom(Front* front, INTERFACE* intfc);
/// Gives `to` the stored normal and curvature of `from` on hs (the curve's node values at a node
/// position) as its own, so that a working point standing for `from` reads `from`'s geometry.
void copy_stored_geometry(POINT* from, HS* hs, POINT* to);
void FrontSetGeomVarMethods(Front* front, int tangent_code, int normal_code);
Tan_stencil* alloc_tan_stencil(Front* front, int nrad);
void set_default_tan_stencil(Tan_stencil* sten);
double angle_from_c1_to_c2_at_common_node(CURVE* c1, int orient1, CURVE* c2, int orient2, Front* front);
double length_of_scalar_wave(Front* front);

// fscratch.cpp: work points and bonds kept for the run outside interface storage
/// A work point with room for states of `sizest` bytes; remade when an interface needs more.
struct ScratchPoint {
  POINT* p;
  void* block;
  size_t sizest;
  size_t point_size;
  int registered;
};
/// A work bond whose ends are two work points.
struct ScratchBond {
  BOND bond;
  ScratchPoint start;
  ScratchPoint end;
};
/// A list of work points that grows to the number a call needs; a slot keeps its address while the list
/// grows, and the list releases its slots' blocks when it goes.
class ScratchPointList {
 public:
  ScratchPointList();
  ~ScratchPointList();
  ScratchPointList(const ScratchPointList&) = delete;
  ScratchPointList& operator=(const ScratchPointList&) = delete;
  /// Slot k, added empty when the list is shorter.
  ScratchPoint* slot(size_t k);

 private:
  std::deque<ScratchPoint> slots_;
};
POINT* scratch_point(ScratchPoint* slot, INTERFACE* intfc);
BOND* scratch_bond(ScratchBond* slot, INTERFACE* intfc);
void reset_scratch_records_for_tests();

// fnodegeom.cpp: secants, propagation orientation and the time-step check at nodes
void bond_secant_to_curve(POINT* p, BOND* b, CURVE* c, int orient, BOND* bdir, Front* front, double length);
void find_tangent_to_curve(POINT* p, BOND* b, CURVE* c, int orient, double* t, Front* front);
void find_secant_to_curve(POINT* p, BOND* b, CURVE* c, int orient, double* t, Front* front, double length);
int velocity_satisfies_CFL(NODE* newn, double* dt_frac, Front* front, double dt);
void find_propagation_orientation(Front* front, POINTER wave, NODE* oldn, NODE* newn, POINT* newp,
                                  O_CURVE* oldcphys, double dt, int* i_to_prop_dir, O_CURVE* oldcahead,
                                  O_CURVE* newcahead, O_CURVE* oldcbehind, O_CURVE* newcbehind, int* inc_side,
                                  int* propagation_side, COMPONENT* ahead_comp, COMPONENT* inc_prop_comp);
int f_find_i_to_prop_dir(Front* front, POINTER wave, NODE* oldn, CURVE* oldc, int c_orient,
                         COMPONENT* ahead_comp, double dt, POINT* newp, double* V);
int find_propagation_side(O_CURVE* oc, POINT* newp, int side, Front* front);
CURVE* find_physical_curve_at_node(NODE* node, int* orient);
double find_tangent_to_propagated_curve(POINT* p, BOND* b, O_CURVE* oldc, O_CURVE* newc, double* t,
                                        Front* front, double dt, POINTER wave);
double propagated_tangent_bond_at_node(BOND* b, CURVE* c, int orient, Front* front, POINTER wave, double dt);

// fprint.cpp: front data in the interface print and its reader
void f_fprint_wave_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE* intfc);
int f_read_wave_type_from_string(const char* text, INTERFACE* intfc);
const char* f_wave_type_as_string(int type);
void f_fprint_hsbdry_type(FILE* file, const char* mesg, int type, const char* suffix, INTERFACE* intfc);
int f_read_hsbdry_type_from_string(const char* text, INTERFACE* intfc);
void f_user_fprint_interface(FILE* file, INTERFACE* intfc);
int f_user_read_print_interface(void* init, IO_TYPE* io, INTERFACE* intfc, int overlay);
void f_user_fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc);
int f_user_read_print_intfc_rect_grids(IO_TYPE* io, INTERFACE* intfc, int old_style, REMAP_INFO* remap);
void f_user_fprint_node(FILE* file, NODE* node);
void f_user_read_print_node(NODE* node, IO_TYPE* io, int overlay);
int f_user_read_node(NODE* node);
void f_user_fprint_curve(FILE* file, CURVE* curve);
int f_user_read_print_curve(CURVE* curve, IO_TYPE* io, int overlay);
void f_user_read_curve(CURVE* curve);
void f_user_fprint_surface(FILE* file, SURFACE* s);
void f_user_read_print_surface(SURFACE* s, IO_TYPE* io, int overlay);
void f_user_read_surface(SURFACE* s);
void f_read_print_boundary_state_data(void* init, IO_TYPE* io, INTERFACE* intfc, int index);
void reset_front_print_for_tests();

// fpointers.cpp: interface transfer and pointer reconstruction
void f_reconstruct_interface_pointers(INTERFACE* intfc, INTERFACE_TABLE* table, POINTER* ocad, POINTER* ncad);
void f_reconstruct_point_pointers(POINT* p, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad,
                                  POINTER* ncad, int nchks);
void f_reconstruct_node_pointers(NODE* node, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad,
                                 POINTER* ncad, int nchks);
void f_reconstruct_bond_pointers(BOND* b, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad, POINTER* ncad,
                                 int nchks);
void f_reconstruct_curve_pointers(CURVE* c, INTERFACE* intfc, INTERFACE* oldintfc, POINTER* ocad,
                                  POINTER* ncad, int nchks);

// fcorrspnd.cpp: correspondence between interfaces
void set_add_to_correspond_list(int yes_no);
int set_correspondence_between_interfaces(INTERFACE* oldintfc, INTERFACE* newintfc);
int init_correspondence_struct(CORRESPOND** pcor, INTERFACE* oldintfc, INTERFACE* newintfc, int num_oldhs,
                               int num_newhs);
int expand_correspondence_struct(CORRESPOND* cor, int n_new, int n_old);
int rst_cor_after_make_hyper_surf(HS* hs);
int rst_cor_after_delete_hyper_surf(HS* hs);
int rst_cor_after_join_hypersurfaces(HS* hs1, HS* hs2, HS* hs);
int rst_cor_after_split_curve(CURVE* c, CURVE** curves);
int rst_cor_after_invert_curve(CURVE* c);
int rst_cor_after_attach_curve_to_node(CURVE* c1, CURVE* c2);
void rst_cor_after_delete_interface(INTERFACE* intfc);
void remove_corresponds_to_deleted_interface(INTERFACE* intfc);
void zero_corr_of_hyper_surf(HS* hs);
void set_correspond_hyper_surfaces_to_NULL(INTERFACE* intfc);
void set_correspond_hyper_surf_bdrys_to_NULL(INTERFACE* intfc);
HYPER_SURF* find_correspond_hyper_surface(HS* hs, HYPER_SURF_BOUNDARY** p_hsb, HYPER_SURF_BOUNDARY** n_hsb,
                                          Front* front, INTERFACE* intfc);
int corresponding_boundaries_are_consistent(HS* hs, HYPER_SURF_BOUNDARY** p_hsb, HYPER_SURF_BOUNDARY** n_hsb,
                                            INTERFACE* intfc);
HYPER_SURF* closest_hyper_surf_in_list(HS* hs, HYPER_SURF** list, INTERFACE* intfc);
CURVE* find_correspond_curve(CURVE* c, NODE* ns, NODE* ne, Front* front, INTERFACE* intfc);
int find_correspond_of_oriented_curve(O_CURVE* oc, O_CURVE* coc, NODE* node, Front* front, INTERFACE* intfc);
NODE* node_corresponding_to(NODE* node, Front* front);
void print_correspondence(CORRESPOND* cor);
void show_crspd_between_two_intfc(INTERFACE* intfc1, INTERFACE* intfc2);
void print_correspond_hyper_surf_list(INTERFACE* intfc);
void error_in_find_correspond_hyper_surface(int kind, HS* hs, CORRESPOND* cor, HYPER_SURF_BOUNDARY** p_hsb,
                                            HYPER_SURF_BOUNDARY** n_hsb, INTERFACE* intfc);
void reset_correspondence_for_tests();
/// The first record of the correspondence list (newest last), for checks.
CORRESPOND* correspondence_list();

// frp.cpp: Riemann-problem records, node lists, curve families and their upkeep
RP_USER_HOOKS* rp_user_hook();
void reset_rp_for_tests();
void f_user_free_rp_node(Rp_node* rpn, RPROBLEM* rp);
void f_user_print_rp_node(Rp_node* rpn, RPROBLEM* rp);
void f_user_print_rproblem(RPROBLEM* rp);
void f_set_phys_ocurves_to_null(Rp_node* rpn, RPROBLEM* rp);
/// Links a new problem with the (new node, old node) pairs of `node_list` (ended by a NULL new node)
/// after *curr_rp, merges into it every earlier problem sharing a node and leaves *curr_rp on it.
void augment_rproblem_list(RPROBLEM** curr_rp, NODE** node_list, double dt, double dt_frac,
                           INTERFACE* old_intfc, INTERFACE* new_intfc, Front* front, POINTER wave);
Rp_node* add_to_rp_node_list(RPROBLEM* rp, NODE* node, NODE* old_node);
void merge_and_delete_overlaps(RPROBLEM* rp1, RPROBLEM* rp2);
void merge_rproblems(RPROBLEM* rp1, RPROBLEM* rp2);
void free_rp(RPROBLEM* rp);
void free_rp_list(RPROBLEM** curr_rp);
int rp_node_with_node(Rp_node** rpn, RPROBLEM* rp, NODE* node);
int is_bdry_type(RPROBLEM* rp);
void f_set_rp_statistics(RPROBLEM* rp);
void init_o_curve(O_CURVE** oc, CURVE* c, int orient);
void init_cfamily(O_CURVE_FAMILY** cfamily, CURVE* c, int orient);
void add_oc_curve_to_family(O_CURVE* oc, O_CURVE_FAMILY** cfamily);
void join_cfamilies(O_CURVE_FAMILY** cfamily1, O_CURVE_FAMILY* cfamily2);
void delete_oc_curve_from_family(O_CURVE** oc, O_CURVE_FAMILY** cfamily);
void delete_o_curve_with_curve(O_CURVE** slot, CURVE* c);
void delete_curve_from_o_curve_family(CURVE* c, O_CURVE_FAMILY** cfamily);
void free_o_curve_family(O_CURVE_FAMILY* cfamily);
/// Moves *src into *dst when *src is set and *dst is empty, clearing *src.
template <class T>
void relocate_null_pointer(T** dst, T** src) {
  if (*src != NULL && *dst == NULL) {
    *dst = *src;
    *src = NULL;
  }
}
void f_delete_curve_from_rp_node(CURVE* c, Rp_node* rpn, RPROBLEM* rp);
void f_free_rp_node(Rp_node* rpn, RPROBLEM* rp);
void rrpnlist_after_delete_node(RPROBLEM* rp, NODE* node);
void roclists_after_split(RPROBLEM* rp, CURVE* c, CURVE** curves, int add_node);
void roclists_after_join(RPROBLEM* rp, CURVE* c1, O_CURVE* oc1, CURVE* c2, O_CURVE* oc2, CURVE* c);
void roclists_after_invert(RPROBLEM* rp, CURVE* c, O_CURVE* oc);

// frpnull.cpp: null curves of a Riemann problem and its set-up
void reset_rp_null_for_tests();
/// Frees a point made by Static_point together with its two states, and clears *p.
void free_static_point(POINT** p);
int opposite_orient(int orient);
int is_null_curve(CURVE* c, RPROBLEM* rp);
int is_curve_near_linear(POINT* p0, POINT* p1, CURVE* c, RECT_GRID* gr);
void find_curves_with_wave_type(NODE* n, CURVE** c1, int* o1, CURVE** c2, int* o2, int w);
void find_curves_with_status(NODE* n, CURVE** c1, int* o1, CURVE** c2, int* o2, int s);
void substitute_boundary_continuation(O_CURVE** slot, RPROBLEM* rp);
void f_init_rp_nodes(RPROBLEM* rp);
void make_ang_ordered_list(RPROBLEM* rp, O_CURVE* start, O_CURVE_FAMILY** family);
void find_corr_cur_in_rp(O_CURVE* oc, O_CURVE* out, Front* front, RPROBLEM* rp);
void init_ocurve_lists(RPROBLEM* rp, Front* front);
void f_replace_null_curves_in_family(O_CURVE_FAMILY** family, RPROBLEM* rp);

// frpdispatch.cpp, fbdryrp.cpp: the choice of a Riemann-problem solver and the boundary solvers
/// What f_2drproblem does with a problem of the given statistics.
enum RP_ROUTINE {
  RP_SET_NODE_STATES,
  RP_CURVE_EXITS_AT_BDRY,
  RP_PHYS_NODE_CROSSES_BDRY,
  RP_INCIDENT_CROSSES_FIXED_NODE,
  RP_BDRY_1I_0F,
  RP_BDRY_2I,
  RP_CURVE_EXITS_PARALLEL,
  RP_DELETE_NULL_CURVES,
  RP_UNEXPECTED
};
/// Sets the problem up through the front's initialiser (the default one when it has none).
void init_rproblem(RPROBLEM* rp, Front* front);
int rp_routine_for(int bdry_type1, int bdry_type2, int num_phys, int num_incident, int num_fxd);
int pp_curve_exits_at_bdry(Front* front, Front* newfront, POINTER wave, RPROBLEM** rp);
int phys_node_crosses_bdry(Front* front, Front* newfront, POINTER wave, RPROBLEM* rp, NODE_FLAG flag);
/// Scales the new node's velocity so that over dt the node passes half a cell beyond the wall its
/// velocity points to.
void ensure_node_crosses_bdry(NODE* oldn, NODE* newn, double dt, RECT_GRID* gr);
int incident_curve_crosses_fixed_node(Front* front, Front* newfront, POINTER wave, RPROBLEM* rp);
int bdry_rp_1i_0f(Front* front, POINTER wave, RPROBLEM* rp);
int bdry_rp_2i(Front* front, Front* newfront, POINTER wave, RPROBLEM* rp);
int join_propagated_curves(NODE** newn, CURVE** newc, O_CURVE** oc, O_CURVE** oldoc, int add_new_node,
                           Front* front, Front* newfront, POINTER wave, RPROBLEM* rp);
int generate_boundary_cross_list(CROSS** cross, RPROBLEM* rp, Front* front, POINTER wave);
int find_curves_at_rp_with_status(O_CURVE** oldoc, O_CURVE** newoc, int n, RPROBLEM* rp, int status);
Rp_node* find_rpn_with_physical_node(Rp_node** rpn, RPROBLEM* rp, int interior_only);
int fixed_type_node(NODE* n);
void reset_bdry_rp_for_tests();
// Called by the boundary solvers, built elsewhere.
int set_node_states_and_continue(NODE* oldn, NODE* newn, Front* front);
int curve_exits_parallel_to_bdry(Front* front, POINTER wave, RPROBLEM* rp);
int intersection_of_two_o_curves(O_CURVE* newc1, O_CURVE* oldc1, O_CURVE* newc2, O_CURVE* oldc2,
                                 BOND** newb1cr, BOND** newb2cr, double dt, POINT** pc, double* s1,
                                 double* s2, Front* front, POINTER wave, NODE_FLAG flag);
// fcircle.cpp: a propagated curve against a circle, and the put-back of the two-curve intersection
int crossing_of_a_propagated_curve_and_circle(O_CURVE* oldc, O_CURVE* newc, POINT* center, POINT* pc,
                                              BOND** newb, double* s, double radius, double dt, Front* front,
                                              POINTER wave, RPROBLEM** rp, double* dt_frac, NODE_FLAG flag);
int no_cross_of_propagated_curve_and_circle(O_CURVE* oldc, O_CURVE* newc, BOND* bvirtual, POINT* p_opp,
                                            POINT* pc, double* dt_frac, double radius, double dt,
                                            Front* front, POINTER wave, RPROBLEM** rp);
void set_vel_of_circle_crossing_node(BOND* oldb, int old_orient, BOND* newb, int new_orient, NODE* center,
                                     int dim, double radius, double dt);
void leave_intersection_of_two_o_curves(O_CURVE* oldc1, O_CURVE* oldc2, O_CURVE* newc1, O_CURVE* newc2,
                                        BOND* bdir1, BOND* bdir2, NODE* oppn1, NODE* oppn2);
void cut_curve(POINT* newp, BOND* bcut, CURVE* c, int orient, Front* front, Locstate left_st,
               Locstate right_st);
// fcut2d.cpp: cutting a two-dimensional interface at a line
/// Splits every curve where it crosses x[dir] = cut and deletes what lies beyond (side 1: below,
/// side 0: above); `clip` YES marks the new nodes as cuts of the process's own interface.
void cut_interface(INTERFACE* intfc, int dir, int side, int clip, double cut);
void print_node_flags(NODE* n);
void reset_cut_interface_for_tests();
/// The bond's endpoint on the removed side (side 1 removes x[dir] < cut, side 0 x[dir] > cut) when
/// it crosses the line x[dir] = cut, else NULL; the half-open tests count a crossing at a vertex once.
POINT* removed_end_of_crossing(BOND* b, int dir, int side, double cut);
/// Every cut node with at most one curve and a settled type of 9 or less gets type ERROR.
void type_lone_cut_nodes(INTERFACE* intfc);
/// The fatal stop of a failed growth of a cut's deletion lists.
[[noreturn]] void deletion_list_failed();
/// Splits the curves of intfc where they cross the segment x[dir] = cut, lo <= x[other] <= hi, as
/// cut_interface does, without deleting anything; an endpoint within snap_tol scaled spacings of a
/// crossing is moved onto the line. fatal_snap: a crossing point that cannot be placed ends the run.
void split_curves_at_cut_segment(INTERFACE* intfc, int dir, int side, double cut, double lo, double hi,
                                 int none_local, double snap_tol, int fatal_snap);
// fclip2d.cpp: clipping a two-dimensional interface with a rectangle
void clip_interface_with_rect(INTERFACE* intfc, double* L, double* U, int none_local);
void interface_intersection_segment(INTERFACE* intfc, int dir, int side, int none_local, double cut,
                                    double lo, double hi);
/// The bond's endpoint on the removed side when it crosses the segment x[dir] = cut,
/// lo <= x[other] <= hi, else NULL.
POINT* bond_crosses_cut_segment(BOND* b, int dir, int side, double cut, double lo, double hi);
int cross_segments(double* out, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4);
void set_cut_none_local_flag(int flag);
int get_cut_none_local_flag();
void set_min_sc_sep_val_flag(int flag);
void set_debug_cut_flag(int flag);
void set_use_delete_short_bonds_flag();
void reset_clip2d_for_tests();

// frpdelete.cpp: removal of the null curves of a solved Riemann problem
void reset_rp_delete_for_tests();
void delete_null_physical_curves(RPROBLEM* rp);
void delete_null_boundary_curves(RPROBLEM* rp, Front* front, POINTER wave);

// Front-level topology: the interface layer's operations with the states kept right.
CURVE* f_attach_curve_to_node(CURVE* c1, POINT* p, BOND* b, NODE* n);
void f_invert_curve(CURVE* c);
void f_reverse_curve(CURVE* c);
void f_invert_surface(SURFACE* s);
/// Exchanges p's left and right states, for a point whose hypersurface's sides have changed places.
void swap_point_sides(POINT* p);
int f_move_closed_loop_node(CURVE* c, BOND* b);
int f_is_subdomain_node(NODE* node);
int f_is_virtual_fixed_node(NODE* node);
void f_reflect_node2d(NODE* node, double* plane_point, double* nor);
void f_reflect_curve2d(CURVE* c, double* plane_point, double* nor);
int f_reflect_surface(SURFACE* s, double* plane_point, double* nor);
int is_stationary_node(NODE* node);
void delete_interior_points_of_curve(Front* front, CURVE* c);
/// The loop of oriented curves met turning in direction `ang` from (c, orient) back to its start node.
O_CURVE_FAMILY* find_loop(CURVE* c, int orient, int ang);
void split_curves_at_cross(CROSS* cross, Front* front, NODE** node, CURVE** curves1, COMPONENT* l_comp1,
                           COMPONENT* r_comp1, double tol, CURVE** curves2, COMPONENT* l_comp2,
                           COMPONENT* r_comp2, RPROBLEM* rp);
int split_bond_at_cross(CROSS* cross, int which, CURVE** curves, COMPONENT* l_comp, COMPONENT* r_comp,
                        INTERFACE* intfc, double tol, RPROBLEM* rp, NODE** node);
int merge_cross_with_node(CURVE* c, int end, CROSS* cross, COMPONENT* l_comp, COMPONENT* r_comp,
                          CURVE** curves);
// Node surgery and node states of two-dimensional fronts.
int delete_redundant_node(NODE* n, CROSS* cross, RPROBLEM* rp, Front* front);
void init_redundant_node_for_deletion(NODE* rnode, NODE* old_rnode, Front* front, POINTER wave, double dt);
int insert_point_adjacent_to_node(POINT* p, CURVE* c, int orient);
int f_check_delete_redundant_node(NODE* n, CURVE* c1, CURVE* c2);
/// The boundary curve continuing at the node of (c, orient).
int next_boundary(CURVE* c, int orient, CURVE** nextc, int* nextc_orient);
void reverse_states_at_point(POINT* p, Front* front);
void set_states_at_node_by_propagate(Front* front, POINTER wave, O_CURVE* oldoc, O_CURVE* newoc, double dt);
/// Gives comp to the side of every curve of the loop turning in direction `ang` from (c, orient).
void reset_component_of_loop(CURVE* c, int orient, int ang, COMPONENT comp, Front* front);
void reset_node_states_for_tests();
// Operations the hook tables install whose bodies later work provides.
INTERFACE* f_zoom_interface(INTERFACE* intfc, RECT_GRID* gr, double* L, double* U, double** Q);
void f_gview_plot_interface(const char* dname, INTERFACE* intfc);
// fconsistent3d.cpp: consistency of a three-dimensional front interface with its states
int f_consistent_interface(INTERFACE* intfc);
int f_intfc_communication1d(Front* front);
int f_intfc_communication2d(Front* front);
int f_intfc_communication3d(Front* front);
// fscat3d1.cpp: subdomain boundary curves along the open edges (null tri sides) of surfaces
void copy_tri_state_to_btri(BOND_TRI* btri, BOND* bond, int end, INTERFACE* intfc);
// Further forms of the installer and a diagnostic; nothing in the library calls them.
void install_subdomain_bdry_curves_org(INTERFACE* intfc);
void install_subdomain_bdry_curves_prev(INTERFACE* intfc);
void search_the_point(INTERFACE* intfc);
void strip_bdry_curves(INTERFACE* intfc, int hsbdry_type);
void strip_curve_from_surf(CURVE* curve, SURFACE* surf, int orientation);
void communicate_default_comp(Front* front);
/// Sets the join's tolerances from the spacing h: tol1, 4e-5 h but no less than 2.220446049250313e-15,
/// and how far two copies of a band point may have parted, a tenth of h.
void set_floating_point_tolerance1(const double* h);
int tri_bond_out_domain(TRI* tri, const double* L, const double* U, int dir, int side);
void remove_out_domain_tri(TRI* tri, SURFACE* surf);
void open_null_sides1(INTERFACE* intfc, const double* L, const double* U, int dir, int side);
void cut_out_curves_in_buffer(INTERFACE* intfc);
// fscat3d1.cpp: the first form of the 3-D buffer exchange and joining buffer surfaces by matching tris
INTERFACE* cut_buf_interface1(INTERFACE* intfc, int dir, int side, int* me, int* him);
void shift_tri_points(INTERFACE* intfc, int dir, double shift);
void shift_interface(INTERFACE* intfc, int dir, double shift);
void clip_intfc_at_grid_bdry1(INTERFACE* intfc);
int buffer_extension3d1(INTERFACE* intfc, INTERFACE* adj_intfc, int dir, int side);
/// Cuts the surfaces of intfc at the plane of reflecting side (dir, side) of gr and gives every tri
/// with a vertex on it its mirror image beyond, so that the strip mirrored there repeats the band;
/// NO (with a warning, nothing changed) when a curve meets the plane.
int mirror_band_at_reflecting_side(INTERFACE* intfc, const RECT_GRID* gr, int dir, int side);
int append_adj_intfc_to_buffer1(INTERFACE* intfc, INTERFACE* adj_intfc, int dir, int side);
int append_adj_intfc_to_buffer1_old(INTERFACE* intfc, INTERFACE* adj_intfc, int dir, int side);
void sep_common_pt_for_open_bdry(INTERFACE* intfc);
int append_buffer_surface1(SURFACE* surf, SURFACE* adj_surf, RECT_GRID* gr, int dir, int nb, POINTER* p_table,
                           int size);
void hand_curves_to_surface(SURFACE* from, SURFACE* to, const char* caller);
CURVE* matching_curve(CURVE* curve, POINTER* p_table, int size);
NODE* matching_node(NODE* node, POINTER* p_table, int size);
int curves_match(CURVE* c1, CURVE* c2, POINTER* p_table, int size);
int surfaces_matched(SURFACE* s1, SURFACE* s2);
/// The surfaces of intfc a buffer surface is joined to: of those `surfaces_matched` takes, the one that
/// carries the buffer's serial alone when there is one, otherwise all of them, in list order.
std::vector<SURFACE*> buffer_partners(SURFACE* as, INTERFACE* intfc);
void merge_two_tris(TRI* t1, TRI* t2, SURFACE* s1, SURFACE* s2);
int tri_bond_cross_test(TRI* tri, int dir, double x);
int tri_bond_cross_line(TRI* tri, int dir, double x);
void reset_buffer_join3d_for_tests();
// fscat3d2.cpp: block-matched joining of grid-reconstructed buffers and merging of curve pieces
void merge_curves(INTERFACE* intfc, INTERFACE* adj_intfc);
void merge_btris(BOND* b1, BOND* b2, CURVE* c, int orient, INTERFACE* intfc);
void seal_closed_curve(CURVE* c);
void average_btris(TRI* ts, SURFACE* s, TRI* ta);
void check_curve_connect(CURVE* c, SURFACE* s);
void check_surface_curve(SURFACE* s);
void check_intfc_curve_connect(INTERFACE* intfc);
double line_cross_tolerance(RECT_GRID* gr);
/// Sets the centroid and plane tolerance of the block-matched exchange from gr's spacings.
void set_block_match_tolerance(RECT_GRID* gr);
void reset_scatter3d2_for_tests();
void open_null_sides2(INTERFACE* intfc, const double* L, const double* U, int dir, int nb);
int is_reflected_tri(TRI* t1, TRI* t2, int dir, int side, RECT_GRID* gr, int a, int* ir);
int match_tris_in_block(TRI** S, TRI** A, int n, SURFACE* surf, SURFACE* adj_surf, RECT_GRID* gr,
                        POINTER* p_table, int size);
int append_buffer_surface2(SURFACE* surf, SURFACE* adj_surf, RECT_GRID* gr, RECT_GRID* dual_gr, int dir,
                           int nb, POINTER* p_table, int size);
int reconstruct_tris_in_rfl_block(TRI** S, TRI** R, int* n, SURFACE* s, int dir, int side, RECT_GRID* gr);
int append_reflected_surface(SURFACE* s, SURFACE* rs, int dir, int side, POINTER* p_table, int size);
int reflect_buffer_interface(INTERFACE* intfc, int dir, int side, int status);
INTERFACE* cut_buf_interface2(INTERFACE* intfc, int dir, int side, const int* me, const int* him);
int append_adj_intfc_to_buffer2(INTERFACE* intfc, INTERFACE* adj, RECT_GRID* dual, int dir, int nb);
int append_adj_intfc_to_buffer2_old(INTERFACE* intfc, INTERFACE* adj, RECT_GRID* dual, int dir, int nb);
int f_intfc_communication3d2(Front* fr);
void clip_front_for_output(Front* fr, RECT_GRID* gr);
int f_perform_redistribution(HS* hs, Front* front, int force);
MaxFrontSpeed* f_alloc_MaxFrontSpeed(MaxFrontSpeed* mxsp, INTERFACE* intfc, size_t sizest);
SURFACE* copy_buffer_surface(SURFACE* s, POINTER* table, int size);

// fredist3d.cpp
int point_outside_open_bdry(int* dir, double* nor, const double* coords, INTERFACE* intfc);
// freset.cpp: the front layer's process-wide test reset
void reset_front_intfc_for_tests();
// fstartup.cpp: command line, start-up from a record, a restart file or the console
typedef void (*INIT_STATE_FUNC)(POINT*, HSE*, HS*, Locstate, Locstate, FRONT_INIT_DATA*);
void SV_Init(int argc, char** argv, FRONT_BASIC_DATA* basic);
void SV_StartUp(Front* front, FRONT_BASIC_DATA* basic);
void set_front_hooks(FRONT_INIT_DATA* init);
void set_default_front_options(FRONT_INIT_DATA* init, Front* front);
void init_front(FRONT_INIT_DATA* init, Front* front);
void init_front_states(Front* front, FRONT_INIT_DATA* init, INIT_STATE_FUNC state_func);
void f_set_front_time_step_control_default(FRONT_INIT_DATA* init);
void copy_tangent_method_to_restart_interface(FRONT_INIT_DATA* init, int dim);
FRONT_INIT_DATA* front_start_up_record();
void reset_front_start_up_for_tests();
/// Reads the time, step and time step after "Time Data" of a restart file, and the redistribution count
/// after them where the file holds one (older save prints do not); a missing label or value, or a count
/// that is not a whole number from 0 to the largest a start-up step can count on from, ends the run
/// with a message naming it and the file `name`. Returns YES when the count was read (into the front's
/// `Redist.count`), NO otherwise.
int read_restart_time_data(FILE* file, Front* front, const char* name);
/// The interface and front layers' process-wide state back to that of a fresh process.
void reset_front_for_tests();

// finitintfc.cpp: the initial interface, further level hypersurfaces, boundary hypersurfaces
void SV_InitIntfc(Front* front, LEVEL_FUNC_PACK* pack);
void SV_ClipIntfcToSubdomain(Front* front);
/// The new hypersurfaces of a level function: in 2-D the array of the `num` new curves (CURVE**), in
/// 3-D a one-element list holding the new surface (SURFACE**), NULL with `num` 0 when none is made;
/// NULL with `num` untouched in other dimensions.
/// Every array stays valid for the rest of the run.
POINTER SV_CreateLevelHyperSurfs(RECT_GRID* gr, INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp,
                                 LEVEL_FUNC func, POINTER params, int wave_type, int* num);
int SV_SetDirichletBoundary(Front* front, BOUNDARY_STATE_FUNCTION state_func, const char* state_func_name,
                            POINTER params, Locstate state, HYPER_SURF* hs);
HYPER_SURF* SV_RectBoundaryHypSurf(INTERFACE* intfc, int wave_type, int dir, int side);
HYPER_SURF* BoundaryHyperSurf(INTERFACE* intfc, int wave_type, int dir, int side);
HYPER_SURF** SV_InteriorHypSurfs(INTERFACE* intfc, int wave_type, int* num);
HYPER_SURF** SV_MixedBoundaryHypSurfs(INTERFACE* intfc, int dir, int side, int wave_type, int* num);
void reset_init_intfc_for_tests();
// fmixedbdry.cpp: node and curve types of mixed-type sides from a keyword file
void SV_PromptSetMixedTypeBoundary2d(const char* in_name, Front* front);

// fvelocity.cpp: the point velocity of a front, its presets and their dialogue
void SV_InitVeloFunc(Front* front, VELO_FUNC_PACK* pack);
void init_translation_params(POINTER* params, int dim);
void init_sine_motion_params(POINTER* params, int dim);
void init_radial_motion_params(POINTER* params, int dim);
void init_shear_motion_params(POINTER* params, int dim);
void init_circular_rotation_params(POINTER* params, int dim);
void init_norv_params(POINTER* params, int dim);
void init_curvature_params(POINTER* params, int dim);
void init_flame_params(POINTER* params, int dim);
void init_burgers_params(POINTER* params, int dim);
void init_bipolar_params(POINTER* params, int dim);
void init_vortex_params(POINTER* params, int dim);
int translation_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int radial_motion_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int shear_motion_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int sine_motion_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int circular_rotation_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int normal_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int curvature_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int flame_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int burgers_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int bipolar_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int vortex_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);
int double_vortex_vel(POINTER params, Front* front, POINT* p, HSE* hse, HS* hs, double* vel);

// ffront.cpp: the front record's operations
void f_set_default_front_parameters(FRONT_INIT_DATA* init, Front* front);
Front* f_copy_front(Front* front);
void f_copy_into_front(Front* dest, Front* src);
void f_free_front(Front* front);
void assign_interface_and_free_front(Front* front, Front* new_front);
void assign_front_interface(Front* front, Front* source);
void set_default_front(FRONT_INIT_DATA* init, Front* front);
void set_test_front(FRONT_INIT_DATA* init, Front* front);
void measure_front(Front* front);
int syncronize_time_step_status(int status, PP_GRID* pp_grid);
int synchronize_untangle_status(int status);
double f_max_front_time_step(Front* front, double* coords);
void f_identify_physical_node(NODE* node);
void delete_passive_boundaries(INTERFACE* intfc);
void test1d(Front* front);

// fmaxspeed.cpp: the record of the largest front speeds
int f_set_max_front_speed(int i, double speed, Locstate state, double* coords, Front* front);
void f_include_max_front_speed_info(MaxFrontSpeed* other, Front* front);
void f_initialize_max_front_speed(Front* front);
MaxFrontSpeed* f_copy_MaxFrontSpeed(MaxFrontSpeed* mxsp, MaxFrontSpeed* src, Front* front);
void f_destroy_MaxFrontSpeed(Front* front);

// fredistparams.cpp: redistribution parameters and their set-up
void f_set_redistribution_defaults(FRONT_INIT_DATA* init);
void f_prompt_for_redistribute(FRONT_INIT_DATA* init);
void init_redistribution_frequency(FRONT_INIT_DATA* init);
void f_copy_redistribution_values(FRONT_INIT_DATA* init, Front* front);
void f_init_redistribute(FRONT_INIT_DATA* init, Front* front);
void set_dflt_cur_redist_params(Front* front);
void initial_front_redistribute(Front* front, int skip);
void SV_RedistMesh(Front* front);
void SV_RedistCurveWithEqualBonds(Front* front, CURVE* curve);
void SV_SetCurveSpacing(Front* front, double spacing);
void FrontSetTriParams(Front* front, double max_area_factor, double min_area_factor, double min_angle_degrees,
                       double max_scaled_side);
void FrontResetTriParams(Front* front);
void SV_RedistSurfWithWaveType(Front* front, int wave_type);

// fadvinstall.cpp: installation of the advance, clearing of the redistribution block
void set_advance_front(FRONT_INIT_DATA* init, Front* front);
void Clear_redistribution_parameters(Front* front);

// ftangentop.cpp: the start-up's tangent and normal methods
void set_tangent_operator(int code, int dim);
void set_normal3d_method(int code, int dim);

// foptions.cpp: options dialogue, front restart readers and keyword files
/// YES when `label` begins the text that follows (blanks and line breaks skipped), which is then read
/// past it; otherwise the file stays where it was.
bool label_follows(FILE* file, const char* label);
void f_prompt_for_front_options(FRONT_INIT_DATA* init, Front* front);
void f_read_print_front_options(FRONT_INIT_DATA* init, Front* front);
void f_read_print_front(FRONT_INIT_DATA* init, Front* front);
int f_read_print_max_front_speed_info(FRONT_INIT_DATA* init, IO_TYPE* io, Front* front, MaxFrontSpeed* mxsp);
int f_read_print_FlowSpecifiedRegion_data(FRONT_INIT_DATA* init, IO_TYPE* io, FlowSpecifiedRegion** region);
int SV_InitDebug(const char* file_name);
void SV_ReadSpaceDomain(const char* file_name, FRONT_BASIC_DATA* basic);
void SV_ReadTimeControl(const char* file_name, Front* front);

// ffrontprint.cpp: printing of the front and its records, debug_front
void f_print_Front_structure(Front* front);
void f_fprint_front(FILE* file, Front* front);
void f_fprint_max_front_speed_info(FILE* file, Front* front);
void print_AFLIN(FILE* file, AFLIN* aflin, int n);
void fprint_Tan_stencil(FILE* file, Front* front, Tan_stencil* sten);

// fstatesalong.cpp: rows of points and states at equal distances along a curve
void states_at_distance_along_curve(POINT* p, BOND* b, CURVE* c, int orient, double ds, int npts,
                                    Locstate* lstates, Locstate* rstates, HYPER_SURF** hs,
                                    HYPER_SURF_ELEMENT** hse, double* t, POINT** pts, Front* front);
/// The nrad stencil entries on either side of p (on bond b of c), ds apart along the curve; the
/// centre entry is left to the caller.
void fill_tan_stencil_along_curve(Tan_stencil* sten, POINT* p, BOND* b, CURVE* c, double ds, int nrad,
                                  Front* front);
DUMMY_STATE_ARRAY* alloc_dummy_state_array(DUMMY_STATE_ARRAY* a, int n, size_t sizest);
int no_continuation_along_curve(int k0, int dir, int npts, Locstate* lstates, Locstate* rstates, CURVE* c,
                                HYPER_SURF** hs, HYPER_SURF_ELEMENT** hse, double* t, POINT** pts, int dim,
                                size_t sizest);
void set_states_by_interpolation(CURVE* c, BOND* b1, BOND* b2, int side, Locstate s1, Locstate s2,
                                 size_t sizest);
void reset_states_along_curve_for_tests();
void print_Tan_stencil(Front* front, Tan_stencil* sten);
void fprint_Nor_stencil(FILE* file, Front* front, Nor_stencil* sten);
void print_Nor_stencil(Front* front, Nor_stencil* sten);
void f_print_rproblem(RPROBLEM* rp);
void f_print_rp_node(Rp_node* rpn, RPROBLEM* rp);
void debug_front(const char* key, const char* message, Front* front);
void reset_debug_front_for_tests();

// foutput.cpp: save prints and movie frames
void print_front_output(Front* front, const char* out);
void show_front_output(Front* front, const char* out, int binary);
void SV_Save(Front* front, const char* out_name);
void SV_AddMovieFrame(Front* front, const char* out_name, int binary);

// fpropdriver.cpp: one step through the advance with its retries, the grid-crossing interface after it
INTERFACE* SV_Propagate(Front* front);
/// One step without taking it: *newfront receives the new front, NULL when the step failed (the front
/// is then unchanged and its targets taken back, as after FrontAdvance's failure).
void SV_Propagate2(Front* front, Front** newfront);
/// One step of the front's `dt` through the advance with its retries; the new front goes to *newfront
/// untaken (FrontSwapAndFree takes it) and the front's `dt` is left at the step taken. A longer step the
/// advance asks for is taken only while it ends short of the next target of the front's own counters,
/// flags, intervals and `max_time`; otherwise the retry is `frac_floor` of the step that failed. After
/// a status other than GOOD_STEP no new front comes back, the front is unchanged and the flags and
/// counts of its targets are taken back (a time limit raised by `max_step` stays): the caller ends the
/// run, or shortens (or keeps) the front's `dt`, calls SV_TimeControlFilter again and steps again.
int FrontAdvance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave);
void FrontSwapAndFree(Front* front, Front* newfront);
void FrontFreeAll(Front* front);
INTERFACE* SV_MakeGridIntfc(Front* front);
void SV_FreeGridIntfc(Front* front);

// ftimestep.cpp: the next time step, its clipping to the output schedule, the output counters
void SV_SetTimeStep(Front* front);
double FrontHypTimeStep(Front* front);
/// Cuts the front's `dt` to its next print, movie-frame or end time and raises the flags of the targets
/// the step reaches; times a rounding error apart are one time. The step that takes a target ends
/// exactly at its time; a step that would stop short of a target by a millionth of itself or less, or
/// by the drift a sum of many steps gathers at a large time (at most a hundredth of the step), takes
/// the target instead, with the targets a millionth of the step beyond it, and ends at the farthest of
/// them (at the end time when it takes that). A time at or past the end time takes no step past it: the
/// step is 0 (with a warning when the end time lies behind), or lands on an end time a rounding error
/// ahead. A print or movie-frame time the time has already reached or passed is raised with the step,
/// late, with a warning, and its counter moves on to the first target ahead.
void SV_TimeControlFilter(Front* front);
/// The filter's arithmetic on flags and counters the caller holds: returns the step to take and raises
/// the flags (and advances the counters) of the targets that step reaches; the front is not written.
/// The advance may take a shorter step (FrontAdvance leaves the step taken in the front's `dt`); when
/// it does, a target beyond `time` + `dt` was not reached: the caller clears its flag and moves its
/// counter back by one, so that the next call cuts to it again. A time limit raised because `step` + 1
/// reached `max_step` stays. After a failed step the caller takes back every target the call raised.
/// SV_Propagate, SV_Propagate2 and FrontAdvance do this for the front's own flags and counters.
double FrontOutputTimeControl(Front* front, int* is_movie_time, int* is_print_time, int* time_limit_reached,
                              int* movie_counter, int* print_counter);
/// Takes back the flags and counts of the front's targets that a step ending at `after` falls short of
/// (-HUGE_VAL: a failed step, which reached none); a time limit raised by `max_step` stays.
void take_back_targets_not_reached(Front* front, double after);
/// The step a retry of the front's step of `whole` takes where the advance, having refused the step
/// `refused`, asks for `step`: at least the shortest step that moves the front's time (the gap to the next
/// double above it), at most `whole`; and shorter than `refused`, the next double below it where `step`
/// rounds back to it or past it, unless the advance asked for a longer step (`longer`) than `refused`.
double retry_step(const Front* front, double step, double whole, double refused, bool longer);
/// The step booked for a good step of `step` shorter than the step of `whole` the filter cut to its raised
/// targets: the step landing on the farthest raised target that `step` stops short of by no more than the
/// filter lets a step fall short or than the target's rounding (at most `whole`), or on the end time where
/// its raised flag would stand for a landing there; else `step`.
double step_taken_to_raised_target(const Front* front, double step, double whole);
/// YES when a step of `dt` from the front's time would reach or pass its next target ahead, or stop short
/// of it by no more than the filter lets a step fall short: for each counter the target the last filter
/// call cut the step to (its flag is raised) or else the counter's target, and `max_time`.
int step_reaches_next_target(const Front* front, double dt);
void SV_ResetTime(Front* front);
/// Points each output counter at the first target ahead of the front's time by more than a rounding
/// error (also on a restart), where the filter leaves it after a step that ends at that time, and the
/// redistribution count at the step, except where a restart read the count from a print taken after
/// the first step (OWES_READ_COUNT): that count goes on. A front read from a save print taken before
/// its run's first step (OWES_START_UP_STEP) first takes the start-up step of zero length that the run
/// took after that save (SV_Propagate, SV_SetTimeStep), unless it has taken a step since.
void SV_SetOutputCounter(Front* front);
/// Books the step: one more step, the time moved by `dt`; a step landed on the end time that the sum
/// misses by a rounding error (no double step sums with the time to it) ends at the end time.
void SV_AddTimeStepToCounter(Front* front);
int SV_IsSaveTime(Front* front);
int SV_IsMovieFrameTime(Front* front);
int SV_TimeLimitReached(Front* front);
void SV_RecordMaxFrontSpeed(int direction, double speed, Locstate state, double* coords, Front* front);

// fsummary.cpp: interface summaries
void summary_of_interface(INTERFACE* intfc);
void summarize_interface(const char* dir, const char* name, INTERFACE* intfc, int projection,
                         const char* caller, const char* message);
void detail_of_curve(CURVE* c);

// fgridscat.cpp: buffer layers of grid arrays
/// Fills the buffer layers of a double array over the nodes of the grid interface's topological grid.
void scatter_top_grid_float_array(double* array, Front* front);
/// Fills the buffer cells of a cell-index array (int* / int** / int*** by dimension) with the given widths.
void scatter_cell_index(Front* front, int* lbuf, int* ubuf, POINTER T);
void reset_grid_scatter_for_tests();

// fgridstate.cpp: states, normals and interpolation at the crossings of the grid-crossing interface
HYPER_SURF* SV_HyperSurfAtGridCrossing(Front* front, int* icoords, int dir, int wave_type);
int SV_StateVarAtGridCrossing(Front* front, int* icoords, int dir, COMPONENT comp,
                              double (*state_func)(Locstate), double* value, double* crx_coords);
int SV_StateStructAtGridCrossing(Front* front, int* icoords, int dir, COMPONENT comp, Locstate* state,
                                 HYPER_SURF** hs, double* crx_coords);
int SV_StateStructAtGridCrossing2(Front* front, int* icoords, int dir, COMPONENT comp, Locstate* state,
                                  HYPER_SURF** hs, HYPER_SURF_ELEMENT** hse, double* crx_coords);
int SV_NormalAtGridCrossing(Front* front, int* icoords, int dir, COMPONENT comp, double* normal,
                            HYPER_SURF** hs, double* crx_coords);
int FrontNearestIntfcState(Front* front, double* coords, COMPONENT comp, Locstate state);
int SV_IntrpStateVarAtCoords(Front* front, COMPONENT comp, double* coords, double* grid_values,
                             double (*state_func)(Locstate), double* value, double* default_value);
double FrontBilinIntrp(double* coords, BLK_CELL_INTRP* cell, int reuse);
double FrontLinIntrp(double* coords, BLK_CELL_INTRP* cell);
int FrontGetRectCellIntrpCoeffs(double* coords, RECT_GRID* grid, int* indices, double* coefficients);
void reset_gridstate_for_tests();

// fquery.cpp: normals, curvature, stencils, point chains, reflections at walls, rigid-body step
void SV_NormalAtPoint(POINT* point, Front* front, double* normal, COMPONENT comp);
void SV_CurvatureAtPoint(POINT* point, Front* front, double* curvature);
double SV_GridSizeInDir(double* direction, Front* front);
Nor_stencil* SV_CreateNormalStencil(Front* front, POINT* point, COMPONENT comp, int npts);
Tan_stencil** FrontGetTanStencils(Front* front, POINT* point, int nrad);
int FrontGetPointChain(POINT* point, POINT** chain, int n);
int SV_FindNearestIntfcPointInRange(Front* front, COMPONENT comp, double* coords, double* nearest, double* t,
                                    HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs, int range);
int SV_ReflectPointThroughBdry(Front* front, HYPER_SURF* hs, double* coords, COMPONENT comp,
                               double* coords_bdry, double* coords_ref, double* normal);
int FrontReflectPointViaNeumannBdry(double* coords, double* coords_ref, double* normal, COMPONENT comp,
                                    HYPER_SURF* hs, Front* front);
void SV_GetStatesAtPoint(POINT* point, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Locstate* left,
                         Locstate* right);
int SV_ParallelExchIntfcBuffer(Front* front);
void SV_ParallelExchGridArrayBuffer(double* array, Front* front, int* symmetry);
void SV_ParallelExchCellIndex(Front* front, int* lbuf, int* ubuf, POINTER index_map);
int FrontCpuAdaptSubdomain(Front* front, double cpu_time, int* lexpand, int* uexpand);
void reset_query_for_tests();

// farrays.cpp: element arrays, counts and allocation wrappers
void SV_ScalarMemoryAlloc(POINTER pointer, int size);
void SV_VectorMemoryAlloc(POINTER pointer, int n, int size);
void SV_MatrixMemoryAlloc(POINTER pointer, int a, int b, int size);
void SV_TriArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int size);
void SV_QuadArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int d, int size);
void SV_QuinArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int d, int e, int size);
void SV_SexArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int d, int e, int f, int size);
void SV_FreeThese(int n, ...);
int SV_NumOfIntfcNodes(INTERFACE* intfc);
int SV_NumOfIntfcCurves(INTERFACE* intfc);
int SV_NumOfIntfcSurfaces(INTERFACE* intfc);
int SV_NumOfIntfcPoints(INTERFACE* intfc);
int SV_NumOfIntfcBonds(INTERFACE* intfc);
int SV_NumOfIntfcTris(INTERFACE* intfc);
int SV_NumOfCurvePoints(CURVE* curve);
int SV_NumOfCurveBonds(CURVE* curve);
int SV_NumOfSurfTris(SURFACE* surface);
int SV_NumOfNodeCurves(NODE* node);
int SV_NumOfSurfCurves(SURFACE* surface);
int SV_NumOfSurfPoints(SURFACE* surface);
void SV_ArrayOfIntfcCurves(INTERFACE* intfc, CURVE** curves);
void SV_ArrayOfNodeCurves(NODE* node, CURVE** curves);
void SV_ArrayOfSurfCurves(SURFACE* surface, CURVE** curves);
void SV_ArrayOfCurveBonds(CURVE* curve, BOND** bonds);
void SV_ArrayOfCurvePoints(CURVE* curve, POINT** points);
void SV_ArrayOfSurfPoints(SURFACE* surface, POINT** points);
CURVE* SV_CurveOfPoint(INTERFACE* intfc, POINT* point);
NODE* SV_NodeOfPoint(INTERFACE* intfc, POINT* point);
int SV_FirstRingTrisAroundPoint(POINT* point, TRI* tri, TRI*** tris);

// fppgrid.cpp: the subdomain lattice
void find_Cartesian_coordinates(int id, PP_GRID* pp_grid, int* icoords);
int domain_id(const int* icoords, const int* G, int dim);
int neighbor_id(int* him, const int* me, int dir, int side, PP_GRID* pp_grid);
void print_PP_GRID_structure(PP_GRID* pp_grid);
void set_front_pp_grid(FRONT_INIT_DATA* init, Front* front);
PP_GRID* set_pp_grid(FRONT_INIT_DATA* init, RECT_GRID* comp_grid);
void pp_clip_rect_grids(Front* front, int rect_bdry_type[][2]);
void reset_pp_grids_for_tests();

// fscatter.cpp: refilling the buffer zones, clipping a front to its subdomain
void clip_front_to_rect_boundary_type(Front* front);
void delete_subdomain_boundaries(INTERFACE* intfc);
int cpu_adapt_front(Front* front, int* lexpand, int* uexpand, double cost);

// fscat2d.cpp: the two-dimensional exchange and the merging of exchanged strips
int perform_interface_communication(Front* front, int* lbuf, int* ubuf, int dir);
void clip_to_interior_region(INTERFACE* intfc, int* lbuf, int* ubuf);
INTERFACE* set_send_intfc(INTERFACE* intfc, int dir, int side, int* icoords, int* G);
void copy_interface_into(INTERFACE* source, INTERFACE* target);
void delete_subdomain_curves(INTERFACE* intfc);
int merge_interface(Front* front, int dir);
int overlap_list(Front* front, OVERLAP** list, int dir);
OVERLAP* new_overlap(OVERLAP* prev, CURVE* c, int orient, int dir);
void print_overlap(OVERLAP* ol);
void reset_scatter2d_for_tests();
void reset_scatter3d_for_tests();

// fgridintfc.cpp: the grid-crossing interface, its crossing tables and node components
/// The segment (grid edge) count and node count of a topological grid.
void grid_sizes(const RECT_GRID* gr, int* n_segs, int* n_nodes);
INTERFACE* make_grid_intfc(INTERFACE* intfc, int grid_type, COMPONENT* vol_frac_request);
int free_grid_intfc(INTERFACE* intfc);
void set_crx_storage_for_reconstruction(INTERFACE* intfc, int vol_frac_request);
void free_crx_storage(INTERFACE* intfc);
void set_expanded_grid(RECT_GRID* grid, RECT_GRID* expanded);
int count_grid_intfc_crossings(INTERFACE* intfc);
int insert_grid_intfc_crossings(INTERFACE* intfc);
int add_crx_to_list2d(INTERFACE* intfc, int* crx_num, int segment, int direction, POINT* p, CURVE* c,
                      int* first);
int set_grid_intfc_components(INTERFACE* grid_intfc, INTERFACE* front_intfc);
void set_untracked_components(INTERFACE* grid_intfc, INTERFACE* front_intfc);
void inconsistent_cross2d(int ix, int iy, COMPONENT cS, COMPONENT cE, COMPONENT cN, COMPONENT cW,
                          COMPONENT ext_comp, INTERFACE* grid_intfc, INTERFACE* front_intfc);
void adjust_grid_intfc_points(INTERFACE* intfc);
void show_grid_components(const int* smin, const int* smax, int slice_dir, INTERFACE* intfc);
void show_line_components3d(const int* smin, const int* smax, INTERFACE* intfc);
void show_the_grid_comp(const char* name, INTERFACE* intfc);
// Three-dimensional box reconstruction the grid interface calls (crossings and component tracking:
// fgb3dutil.cpp; the stripping of subdomain boundary curves: fscat3d1.cpp).
void strip_subdomain_bdry_curves(INTERFACE* intfc);
/// Counts the distinct corner components of a block record (`comps`, `nv`, `num_comps`), in the order
/// of the corners 000, 001, 010, ..., 111, and orders them by increasing corner count.
void tally_block_comps(BLK_CRX* blk);
int reconstruct_intfc3d_in_box(INTERFACE* intfc, int* smin, int* smax, int full_rebuild, COMPONENT* comp);
int reconstruct_intfc3d_in_box_lgb(INTERFACE* intfc, int* smin, int* smax, int full_rebuild, COMPONENT* comp);
void reset_box_rebuild_for_tests();
// fjoinsurfaces.cpp: the join of surfaces that meet in a block
/// Whether two surfaces are one interface to the block rebuild: the same two components, on the same
/// sides or the other way round, and the same wave type.
bool joinable_on_grid(SURFACE* a, SURFACE* b);
/// Joins the surfaces with one pair of components and one wave type whose crossings meet in a block of
/// the box (the rebuild would take such a block's crossings from both) into the one of each group that
/// comes first in the interface's list, inverting those whose sides are the other way round from its;
/// answers how many surfaces were joined into others.
int join_surfaces_meeting_in_box(INTERFACE* intfc, const int* smin, const int* smax);

// fadv.cpp: the two-dimensional advance, its node loop and loop checks, the common exit of the advances
INTERFACE* pp_copy_interface(INTERFACE* intfc);
int return_advance_front(Front* front, Front** newfront, int status, const char* name);
void set_propagation_limits(Front* front, Front* newfront);
void copy_hypersurface_flags(INTERFACE* intfc);
void reset_hs_flags_on_intfc(INTERFACE* intfc);
int rp_modify_time_step(RPROBLEM* rp, Front* front, int status);
double limit_dt_frac(Front* front, double dt_frac);
NODE* adv_node_loop_after_good_prop(NODE* oldn, NODE* newn, RPROBLEM** rp_list);
NODE* reorder_node_loop(NODE* oldn, NODE* newn);
void print_linked_node_list(INTERFACE* intfc);
void set_corresponds_for_node_prop(INTERFACE* oldintfc, INTERFACE* newintfc);
void set_node_doubly_linked_list(INTERFACE* intfc);
int consistent_propagated_loop_orientations(double dt, double* dt_frac, Front* front, POINTER wave);
/// The propagation phase of a two-dimensional step: the node loop of the old interface, the new
/// interface in `newfront` (copied with correspondence), the marks of the step, the curve pass, the
/// node loop and its Riemann problems. Returns the status of the step so far; the caller owns
/// `newfront` and its interface whatever the status.
int advance_front2d_propagation(double dt, double* dt_frac, Front* front, Front* newfront, POINTER wave);

// Operations the front's defaults install or the start-up calls whose bodies later work provides.
int advance_front1d(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave);
int advance_front2d(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave);
int advance_front3d_tracking_control(double dt, double* dt_frac, Front* front, Front** newfront,
                                     POINTER wave);
void FrontPreAdvance(Front* front);
void EnforceFlowSpecifedStates1d(Front* front);
void EnforceFlowSpecifedStates2d(Front* front);
void EnforceFlowSpecifedStates3d(Front* front);
// fadv.cpp: the three-dimensional advance and the propagation of a three-dimensional front
int preserve_front_advance_front3d(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave);
int reconstruct_front_advance_front3d(double dt, double* dt_frac, Front* front, Front** newfront,
                                      POINTER wave);
int propagate_3d_front(POINTER wave, Front* front, Front* newfront, double dt, double* dt_frac,
                       int reconstruct);
int propagate_points_tangentially(Front* front, Front* newfront, double* dt_frac, int dir, double dt);
void init_intfc_curvature3d(Front* front, INTERFACE* intfc);
/// Test support: the redistribution that a 3-D step calls (NULL: the library's own).
void set_advance3d_redistribute_for_tests(int (*redist)(Front*, int, int));
void reset_advance3d_for_tests();
// fredist3d.cpp: the repeat memory of a step whose reconstruction was inconsistent
void set_repeat(int yes);
int recon_repeat();
int redistribute(Front* front, int do_redist, int restart_init);
// fredist.cpp: the redistribution drivers and the single-curve redistributors
int redistribute1d(Front* front, int do_redist, int restart_init);
int redistribute2d(Front* front, int do_redist, int restart_init);
int redistribute3d(Front* front, int do_redist, int restart_init);
/// Adds one redistribution pass to the front's count; a count at INT_MAX goes on from 0 (a restart's
/// count goes on through the run).
void count_redistribution_pass(Front* front);
int redist_needed(Front* front, int which);
int interface_is_tangled(CROSS* cross);
int force_tangle();
int expand_redist_cur(Front* front, CURVE* c);
INTERFACE* make_save_intfc(INTERFACE* intfc);
void reset_interface_of_front(Front* front, INTERFACE** save);
void prepare_to_leave_redistribute2d(INTERFACE** save);
int check_for_intersections(INTERFACE* intfc, CROSS** cross);
int join_curves_at_closed_nodes(INTERFACE* intfc);
void equi_redist_whole_curve(CURVE* c, double len, double sp, RECT_GRID* gr, bool trace);
void reset_redistribute_for_tests();
int full_redistribute(Front* front, int* force);
int expansion_redistribute(Front* front, int* force);
int equi_curve_redistribute(Front* front, CURVE* c, int status);
int backward_equi_curve_redistribute(Front* front, CURVE* c, int status);
int full_inc_redist_cur(Front* front, CURVE* c, int status);
int full_dec_redist_cur(Front* front, CURVE* c, int status);
int surface_redistribute(Front* front, int* force);
/// Whether some surface of general wave type that may be redistributed has a tri too small or too
/// large (agreed over processes).
bool surfaces_need_redistribution3d(Front* front);
// fredist3d.cpp: smoothing of surface and curve points, the repeat memory, geometric helpers
int compute_average_point(SMOOTH_POINT* rec, POINT* p, TRI* tri, SURFACE* s);
void triangle_height_vec(double* h, const double* p1, const double* p2, const double* p3);
double min_null_pair_angle(const double* p0, const double* p1, const double* p2, const double* p3);
void smooth_curve(CURVE* c);
void set_increased_buffer_grid(RECT_GRID* dest, const RECT_GRID* src, int n, INTERFACE* intfc);
void tecplot_interface_in_ball(const char* name, INTERFACE* intfc);
void set_repeat(int yes);
int recon_repeat();
void reset_redistribute3d_for_tests();
void f_delete_small_loops(Front* front);
void f_delete_fold_back_bonds(Front* front, CURVE* c, int* found, int* zap, double tol);
int intfc_delete_fold_back_bonds(Front* front);
void intfc_delete_very_short_bonds(Front* front);
void eliminate_small_loops(INTERFACE* intfc, CROSS** cross, double a, double b);
CURVE* next_curve_of_gen_curve(CURVE* c, int orient, int* n_type, NODE** next_node);
NODE* opp_node_of_gen_curve(CURVE* c, int orient);
double f_area_of_loop(CURVE* c1, int orient, CURVE* c2);
void f_delete_exterior_curves(Front* front, INTERFACE* intfc);
int f_delete_phys_remn_on_bdry(Front* front);
// fextcurve.cpp: exterior curves and physical remnants on the boundary
int all_pts_of_c_are_exterior_like(CURVE* c, INTERFACE* intfc);
int c_parallel_to_bdry_like_curves(CURVE* c, double hx, double hy);
int shortest_connecting_bdry_like_path(CURVE* c, int orient, CURVE** cb, int* cb_orient, int* all2, int* sub2,
                                       double* len2, int* all1, int* sub1, double* len1);
/// Walks the face on one side of (c, orient), turning in `direction`, until c comes back.
int is_loop_of_bdry_like_curves(CURVE* c, int orient, int direction, double* len, int* sub, int* all);
void shift_c_states_to_bdry_curves(CURVE* cp, CURVE* cb, Front* front);
void transfer_states_cp_to_cb(CURVE* cp, int cp_side, CURVE* cb, int cb_orient, int cb_side, Front* front);
/// The nearest point to (x, y) on the boundary-like curves of the NULL-terminated list `curves`.
void nearest_bdry_like_point(CURVE** curves, double x, double y, double* nx, double* ny, double* t,
                             BOND** bond, CURVE** curve);
int correct_for_exterior_curves(Front* front);
void replace_cphys_by_cbdry(CURVE* cp, CURVE* cb, Front* front);
int physical_side_of_bdry_curve(CURVE* c);
int is_curve_in_cross_list(CROSS* cross, CURVE* c);
int f_delete_point_adjacent_to_node(Front* front, CURVE* c, int orient);
void curve_delete_very_short_bonds(CURVE* c);
int cross_rect_grid_bdry(BOND* b, RECT_GRID* gr);
void f_curve_propagate2d(Front* front, POINTER wave, CURVE* oldc, CURVE* newc, double dt);
void f_tan_curve_propagate(Front* front, Front* newfront, INTERFACE* tempintfc, CURVE* tempc, CURVE* newc,
                           double dt);
void oblique_propagate_at_node(Front* front, POINTER wave, POINT* newp, O_CURVE* old_oc, O_CURVE* new_oc,
                               double* nor, double dt);
void set_no_tan_propagate(CURVE* c);
void f_second_order_intfc_propagate(Front* front, POINTER wave, INTERFACE* oldintfc, INTERFACE* newintfc,
                                    double dt);
void reset_tan_curve_propagate_for_tests();
int f_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, RPROBLEM** rp, double dt,
                     double* dt_frac, NODE_FLAG flag);
// fnode.cpp: node propagation by node type and the states at a node
int fixed_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, double dt);
int closed_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, double dt);
int B_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, RPROBLEM** rp, double dt,
                     double* dt_frac, NODE_FLAG flag);
int pp_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, RPROBLEM** rp, double* dt_frac,
                      double dt);
/// Settles the states in the sectors between the curves of a fixed node.
void reset_fixed_node_states(NODE* newn, Front* front);
/// Gives `state` to every curve end at the node on the side of component `comp`.
void copy_state_to_node(Locstate state, COMPONENT comp, NODE* node, size_t size);
void assign_states_on_passive_curves_at_node(NODE* node);
void reset_node_propagate_for_tests();
// ftrace.cpp: space-time traces of a moving point against a moving bond, two moving curves against each
// other and a moving point against a growing circle; each answers YES with the fraction of the step
/// A point moving from oldp to newp against the bond moving from oldb to newb: the first meeting's
/// fraction in *t_frac (+infinity on NO) and its position in pans.
int robust_cross_trace(RECT_GRID* gr, POINT* oldp, POINT* newp, BOND* oldb, BOND* newb, double* t_frac,
                       POINT* pans);
int leaving_robust_cross_trace(int answer, double t_frac, POINT* pans);
/// Two curves walked from their bonds at the node against each other: the latest meeting lowers
/// *dt_frac and is written into pc; nothing met lowers *dt_frac to 0 and answers NO.
int robust_cross_curves_trace(BOND* oldb1, BOND* newb1, BOND* oldb1_end, BOND* newb1_end, int old_orient1,
                              int new_orient1, BOND* oldb2, BOND* newb2, BOND* oldb2_end, BOND* newb2_end,
                              int old_orient2, int new_orient2, double* dt_frac, POINT* pc, Front* front);
/// A point against a circle whose centre moves from oc to nc (NULL: fixed) while its radius grows
/// from 0 to `radius`.
int robust_circle_cross_trace(POINT* oldp, POINT* newp, POINT* oc, POINT* nc, double radius, double* t,
                              POINT* P);
/// The circle fitted through n positions from their moments (sums of x, y, x2, xy, y2, x3, x2y, xy2,
/// y3); NO for fewer than three positions or collinear ones.
int circle_through_tried_positions(const double* moments, int n, double* centre, double* radius);
/// The point against the circle fitted through the tried positions, whose centre moves from
/// old_centre; a straight trace against (oldb, newb) when no circle fits. The fraction goes to *dt_frac.
int robust_H_extend_cross_trace(POINT* oldp, POINT* newp, BOND* oldb, BOND* newb, POINT* old_centre,
                                const double* moments, int n, double* dt_frac, POINT* pc, Front* front);
// fcrstatus.cpp: what stopped the crossing at a node when the propagated curves do not cross, with the
// fraction of the step and the position of the event
int find_cross_status(int cr_stat, O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                      POINT* p1_opp, POINT* p2_opp, BOND* b1virtual, BOND* b2virtual, POINT* pc,
                      NODE** interact_node1, NODE** interact_node2, Front* front, POINTER wave,
                      double* dt_frac, double dt);
int find_cross_or_extend_to_cross_status(int cr_stat, O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2,
                                         O_CURVE* newc2, POINT* p1_opp, POINT* p2_opp, BOND* b1virtual,
                                         BOND* b2virtual, BOND* newb1dir, BOND* newb2dir, POINT* pc,
                                         NODE** interact_node1, NODE** interact_node2, Front* front,
                                         POINTER wave, double* dt_frac);
int find_D_extend_status(O_CURVE* oldc1, O_CURVE* newc1, POINT* p1_opp, BOND* oldb2, BOND* newb2, POINT* pc,
                         double dt, Front* front, POINTER wave, double* dt_frac);
int find_H_extend_status(O_CURVE* oldc1, O_CURVE* newc1, POINT* p1_opp, O_CURVE* oldc2, O_CURVE* newc2,
                         double* moments, int n, BOND* newb2, POINT* pc, Front* front, POINTER wave,
                         double* dt_frac);
int find_circle_cross_status(O_CURVE* oldc, O_CURVE* newc, POINT* p_opp, POINT* pc, Front* front,
                             double* dt_frac, double radius);
void find_partial_time_cross(BOND* oldb, BOND* newb, int old_orient, int new_orient, POINT* oldp,
                             NODE* interact, POINT* newp, double* dt_frac, POINT* pc, NODE** interact_node,
                             Front* front);
void find_partial_time_cross_by_extension(O_CURVE* oldc, O_CURVE* newc, BOND* newbdir, NODE* old_opp_node,
                                          NODE* interact, POINT* newp, double* dt_frac, POINT* pc,
                                          NODE** interact_node, Front* front);
/// Sets the velocity of new c2's node from the propagated curves when the crossing must wait for
/// another node (a pseudo-cross node); the new curves' end states are those of the propagation.
void set_prop_status_for_pseudo_cross_node(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                                           Front* front, POINTER wave, double dt, NODE_FLAG flag);
// The crossing searches and the node rebuilding that a boundary node's propagation calls.
void init_curve_for_crossing(POINT* p, POINT* p_opp, BOND* bvirtual, O_CURVE* oldc, O_CURVE* newc,
                             NODE** oppn, BOND** bdir, Front* front, POINTER wave, double dt, double* V,
                             NODE_FLAG flag);
void set_virtual_opp_node(POINT* p_opp, O_CURVE* oldc, O_CURVE* newc, NODE** oppn, BOND** bdir, Front* front,
                          POINTER wave, double dt);
void set_virtual_bond_at_node(POINT* p, BOND* bvirtual, CURVE* c, int orient, Front* front, int dim,
                              NODE_FLAG flag);
/// The virtual domain widened by the small scaled length in grid spacings.
void crossing_search_box(Front* front, double* L, double* U);
/// Records a Riemann problem of the (new node, old node) pairs of `pairs` whose new node is not NULL.
void augment_rproblem_with_pairs(RPROBLEM** rp, NODE* const* pairs, int npairs, double dt, double dt_frac,
                                 INTERFACE* oldintfc, INTERFACE* newintfc, Front* front, POINTER wave);
/// Puts the opposite node's position back into the end of bdir at that node.
void restore_opp_node_bond(BOND* bdir, NODE* oppn, int orient, int dim);
/// CROSS_RESULT_FLAGS of a crossing at pc of bonds b1 and b2 at parameters s1 and s2.
int check_cross(BOND* b1, O_CURVE* oc1, BOND* b2, O_CURVE* oc2, POINT* pc, double* L, double s1, double s2,
                double* U, int dim);
int set_node_velocity(POINT* newp, POINT* oldp, NODE* newn, O_CURVE* oldc1, O_CURVE* oldc2, double* vel1,
                      double* vel2, Front* front, double dt, double* dt_frac);
void set_vel_of_crossing_node(BOND* b1, BOND* b2, int w1, int w2, double dt, NODE* oldn, NODE* newn,
                              Front* front);
int crossing_of_two_propagated_curves(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                                      POINT* pc, BOND** newb1cr, BOND** newb2cr, double* s1, double* s2,
                                      Front* front, POINTER wave, RPROBLEM** rp, double dt, double* dt_frac,
                                      NODE_FLAG flag);
int D_extend_crossing_of_two_propagated_curves(O_CURVE* oldca, O_CURVE* newca, O_CURVE* oldcb, O_CURVE* newcb,
                                               O_CURVE* oldc2, O_CURVE* newc2, COMPONENT ahead_comp,
                                               COMPONENT propagated_comp, POINT* pc, BOND** newbacr,
                                               BOND** newb2cr, double* sa, double* s2, Front* front,
                                               POINTER wave, RPROBLEM** rp, double dt, double* dt_frac,
                                               NODE_FLAG flag);
// fdextend.cpp: the extension methods, the direction bonds and the methods' preference list
void find_bonds_for_extension_direction(BOND* bvirtual, O_CURVE* oldc, O_CURVE* newc, BOND* newbdir,
                                        BOND* oldbdir, Front* front);
BOND* circle_D_extend(D_EXTEND_CURVE* CA, D_EXTEND_CURVE* CB, D_EXTEND_CURVE* C2, D_EXTEND_OUTPUT* dout,
                      BOND* newb2dir, COMPONENT ahead_comp, int* cr_stat, double* L, double* U,
                      NODE_FLAG flag, Front* front);
BOND* normal_D_extend(D_EXTEND_CURVE* CA, D_EXTEND_CURVE* CB, D_EXTEND_CURVE* C2, D_EXTEND_OUTPUT* dout,
                      BOND* newb2dir, COMPONENT ahead_comp, int* cr_stat, double* L, double* U,
                      NODE_FLAG flag, Front* front);
BOND* linear_D_extend(D_EXTEND_CURVE* CA, D_EXTEND_CURVE* CB, D_EXTEND_CURVE* C2, D_EXTEND_OUTPUT* dout,
                      BOND* newb2dir, COMPONENT ahead_comp, int* cr_stat, double* L, double* U,
                      NODE_FLAG flag, Front* front);
void set_use_circle_D_extend(int yes);
void set_use_normal_D_extend(int yes);
/// The four method slots of the preference list, NULL-terminated.
const D_EXTEND_METHOD* D_extend_preference_list();
void reset_D_extend_for_tests();
int H_extend_crossing_of_two_propagated_curves(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                                               COMPONENT ahead_comp, COMPONENT propagated_comp, POINT* pc,
                                               BOND** newb1cr, BOND** newb2cr, double* s1, double* s2,
                                               Front* front, POINTER wave, RPROBLEM** rp, double dt,
                                               double* dt_frac, NODE_FLAG flag);
/// Windows of bonds grown outward from the node on both curves, then prolongations beyond it; pc[0]
/// receives the crossing, extended (when given) which curves' direction bonds carry it.
int cross_or_extend_to_cross_two_propagated_curves(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2,
                                                   O_CURVE* newc2, POINT** pc, BOND** newb1cr, BOND** newb2cr,
                                                   double* s1, double* s2, Front* front, POINTER wave,
                                                   RPROBLEM** rp, double dt, double* dt_frac, NODE_FLAG flag,
                                                   int* extended);
void shift_node(POINT* newp, BOND* bshift, CURVE* c1, int c1_orient, CURVE* c2, int c2_orient, NODE* n,
                Front* front, Locstate left_st1, Locstate right_st1, Locstate left_st2, Locstate right_st2);
void shift_node_past(POINT* newp, BOND* bshift, CURVE* c1, int c1_orient, CURVE* c2, int c2_orient,
                     int i_to_prop_dir, NODE* n, Front* front, NODE_FLAG flag, Locstate left_st1,
                     Locstate right_st1, Locstate left_st2, Locstate right_st2);
void assign_interacting_states(POINT* p, CURVE* c, int orient, Front* front, Locstate left_st,
                               Locstate right_st);
int bdry_node_type(int wave_type);
int modify_B_node(NODE* oldn, NODE* newn, O_CURVE* oldcphys, O_CURVE* newcphys, O_CURVE* oldcahead,
                  O_CURVE* newcahead, double s_phys, double s_ahead, double dt, O_CURVE* oldcahead2,
                  O_CURVE* newcahead2, O_CURVE* oldcbehind, O_CURVE* newcbehind, O_CURVE* oldcbehind2,
                  O_CURVE* newcbehind2, POINT* pc, BOND* newb_phys, BOND* newb_ahead, int i_to_prop_dir,
                  RPROBLEM** rp, Front* front, POINTER wave, double* dt_frac, NODE_FLAG flag);
int all_pts_on_c_are_ext_to_rect(CURVE* c, RECT_GRID* grid);
int f_boundary_untangle(Front* front, CROSS** cross, RPROBLEM* rp, double dt, int flag);
void classify_bdry_crosses(CROSS* cross, int* is_irregular);
int is_bdry_interior_cross(Front* front, CROSS* cross, int* cphys_orient, int* cb_to_cp_dir,
                           COMPONENT* l_comp, COMPONENT* r_comp);
int split_curves_at_bdry_cross(CROSS* cross, Front* front, int cphys_orient, int cb_to_cp_dir,
                               CURVE** cexterior, CURVE** cinterior, CURVE** bdrycurves, COMPONENT* l_comp,
                               COMPONENT* r_comp, int is_irregular, RPROBLEM* rp);
int modify_exterior_curve(CURVE* cinterior, CURVE* cexterior, CURVE** bdrycurves, int cphys_orient,
                          int cb_to_cp_dir, RPROBLEM* rp, CROSS* cross, int is_irregular, Front* front);
void map_phys_cur_states_to_bdry_cur(CURVE* cphys, int cphys_orient, int cphys_side, CURVE* cbdry,
                                     int cbdry_orient, int bdry_phys_side, int set_at_node,
                                     int set_at_opp_node, INTERFACE* intfc, Front* front);
/// The left and right states of c at the fraction t of its bond b (node-end states at c's ends); a NULL
/// answer is skipped.
void states_at_bond_fraction(CURVE* c, BOND* b, double t, Locstate left, Locstate right);
void map_states_at_node(Locstate sphys, CURVE* c, int orient, int phys_side, Front* front);
int is_c_in_another_bdry_cr(CROSS* cross, CURVE* c);
void debug_show_boundary_curve_states(const char* message, CURVE* c, int orient);
void f_impose_bc(POINT* p, BOND* b, CURVE* c, double* v, Front* front, int use_normal, int mode);
int scalar_unravel(Front* front, CROSS** cross, int flag);
// funtan3d.cpp: untangling of crossing surfaces along their crossing curves
int scalar_unravel_3d(Front* front, CROSS** cross);
int cdt_retriangulate_surface_along_c_curves(SURFACE* surf);
int split_surfaces_at_c_curves(INTERFACE* intfc);
int delete_inconsistent_surfs(INTERFACE* intfc);
void print_triangulateio(struct triangulateio* io);
void reset_untangle3d_for_tests();
// fprop3d.cpp: barycentric weights of a point in a triangle, tangent frames and tangential stencils
void set_weight_for_tri_interpolation(double* coords, TRI* t, double* w, double* h, INTERFACE* intfc);
// The same weights; a weight negative beyond the tolerance is reported and gives NO instead of ending
// the run, for a caller that can fail its step.
int tri_interpolation_weights(double* coords, TRI* t, double* w, INTERFACE* intfc);
int set_up_tangent_params(Front* front, POINT* p, HSE* hse, HS* hs, Tparams* tp);
int set_tangent_space_projection(RECT_GRID* gr, Tparams* tp, int nt);
int set_up_tangent_stencil(Front* front, Tan_stencil* sten, Tparams* tp, double kappa);
void fill_stencil_in_direction(Front* front, Tan_stencil* sten, int start, int end, Tparams* tp);
void set_rest_of_states(Tan_stencil* sten, TRI* tri, HS* hs, double* posn, int from, int to, Front* front);
void print_Tparams(const char* title, Tparams* tp);
void print_TN(TN* tn);
void reset_prop3d_for_tests();
// fprop3d.cpp: tangent frames and stencils of a point on a curve where a surface meets a wall
/// The frames of p across curve c (b a bond of c at p) on the two sides of the curve: surfaces s[0],
/// s[1] with their triangles t[0], t[1] at b; the tangent points along ref. Every failure is fatal.
int set_up_wall_tangent_params(Tparams* tp, POINT* p, BOND* b, CURVE* c, double* ref, SURFACE** s, TRI** t,
                               INTERFACE* intfc, Front* front);
void set_wall_tangent_space(RECT_GRID* gr, Tparams* tp, double* pn, TRI** tris, int n);
/// One side of the stencil of tp's point: dir -1 left (centre tri t[0] when tnl has none), +1 right.
int fill_tan_stencil_along_wall(Tan_stencil* sten, Front* front, Tparams* tp, TRI** t, int dir);
/// The point |dist| from tp's point along its cut on the wall side of tnl (dist < 0) or tnr, and the
/// crossing record tn where the walk ended.
void find_position_along_wall(double* posn, TN* tn, Tparams* tp, Front* front, double dist);
// fgb3comp.cpp: triangle walks along walls, crossing only the curves between two wall surfaces
int is_wall_side(TRI* tri, int side);
/// The tri across side `side` along the wall, NULL when the walk stops there; iside its side (or the
/// index of tri's vertex side + 1) in the returned tri.
TRI* Tri_on_side_along_wall(int* iside, TRI* tri, int side);
int is_wall_vertex(TRI* tri, int iv);
/// The tris around p along the wall from tri, with at most one neighbouring wall surface's fan; the
/// list lives until the next call.
int tri_list_along_wall(POINT* p, TRI* tri, TRI*** list, INTERFACE* intfc);
void reset_wall_walk3d_for_tests();
int f_grid_based_untangle(Front* front, CROSS** cross);
int f_elastic_untangle(Front* front, CROSS** cross);
struct BOX;
struct BOX_INFO;
int box_untangle(Front* front, BOX* box, CROSS** cross);
int out_box_bond(BOND* b, BOX* box);
void xgraph_tangled_box(const char* step, INTERFACE* intfc, BOX* box, int count);
void show_box_topology(BOX* box, BOX_INFO* info);
void reset_grid_untangle_for_tests();
int f_replace_unphys_loop(NNLIST* nl, NNLIST** nnlist, CURVE** newc, Front* front, int i, int flag,
                          double min_area);
int f_delete_loop(NNLIST* nl, NNLIST** nnlist, CURVE** newc, Front* front, int i, int flag, double min_area);
void delete_from_nnlist(NNLIST* nl, NNLIST** nnlist);
int correct_and_identify_node_types(Front* front);
void check_physical_loops_at_sink_nodes(INTERFACE* intfc);
double area_of_loop(NNLIST* nl, int i);
double Pangle(POINT* p0, POINT* p1, POINT* p2);
int is_vector_vector_cross(CROSS* cr);
int is_scalar_vector_cross(CROSS* cr);
void print_NNLIST_struct(NNLIST* nl);
void print_Snlist(Snlist* snlist);
int f_untrack_curve(O_CURVE* oc, O_CURVE* oldoc, COMPONENT comp, double dt, Front* front, POINTER wave,
                    RPROBLEM* rp, UNTRACK_FLAG flag);
int f_untrack_point(POINT* p, COMPONENT comp, Front* front);
int f_2drproblem(Front* front, Front* newfront, POINTER wave, RPROBLEM** rp);
void f_init_2drproblem(RPROBLEM* rp, Front* front);
int f_untrack_surface(SURFACE* s, COMPONENT comp, Front* front);
void f_tan_point_propagate(Front* front, POINT* oldp, POINT* newp, HSE* hse, HS* hs, double dt, int dir);
int rebuild_intfc_at_crossings3d(Front* front);
// fgb3d.cpp: the two-component grid-based rebuild; the three-component one comes later
int rebuild_intfc_at_crossings3d2(Front* front);
int rebuild_intfc_at_crossings3d3(Front* front);
/// Starts a grid rebuild of the front's interface: keeps what the rebuild changes, traces its entry
/// under "crx_intfc" with `name`, gives new points states of the front's size, and makes the
/// topological grid the dual of the front's grid (`dual`) expanded over its buffers.
void start_grid_rebuild3d(Front* front, const char* name, GRID_REBUILD_SAVE* save, RECT_GRID* dual);
/// Lays the crossing tables on the interface's topological grid and fills them with interpolated
/// point states, timed under `clock`.
void insert_rebuild_crossings3d(INTERFACE* intfc, const char* clock);
/// Moves the inserted crossings of the surfaces that are not walls along their edges from the flat
/// tris onto the curved surface through the tris' vertices.
void lift_rebuild_crossings3d(INTERFACE* intfc);
/// Ends a grid rebuild: puts back the grid, releases the crossing storage and gives the front a copy
/// of its working interface, which is deleted. NO when the copy fails: the front keeps the working
/// interface, on its own grid again.
int finish_grid_rebuild3d(Front* front, const GRID_REBUILD_SAVE* save);
/// The rebuild box of `intfc` (cells smin to smax - 1 of the expanded grid) from the dual grid's buffers.
void rebuild_box3d(INTERFACE* intfc, const RECT_GRID* dual, const RECT_GRID* expanded, int* smin, int* smax);
/// The directions along which a rebuild box reaches across periodic sides that this process serves
/// itself (both sides of the direction are subdomain sides and there is one subdomain along it), so
/// that the box holds some grid nodes twice: for each, `first` is the box's node at the first cell
/// centre inside the domain, `period` the number of nodes of a period and `length` the period's
/// length; `period` is 0 along the other directions.
struct PeriodicBox {
  int first[3] = {0, 0, 0};
  int period[3] = {0, 0, 0};
  double length[3] = {0.0, 0.0, 0.0};
};
PeriodicBox periodic_box3d(Front* front, const int* smin, const int* smax);
/// Gives the nodes of the box beyond a periodic side the components of their images in the period
/// inside the domain, and their edges and blocks what the block rebuild takes from their images'
/// (the first crossing, moved by the period, and whether the block is built); an edge from a last
/// node of the period into the buffer zone is made to agree with its nodes, a crossing filled or
/// dropped. The rebuilt surface is then the same on both sides of a periodic side. Only the buffer
/// zone and the period's last layers are visited: a box that reaches across no periodic side is left
/// as it is. Returns the number of nodes whose component changed.
int take_periodic_images_in_box(INTERFACE* intfc, const int* smin, const int* smax, const PeriodicBox& pb);
/// Pushes the curve points in the closed box [BL, BU] just outside it, and the ends of curve sides
/// that pass round a box edge line just outside both of its planes.
void move_curve_points_off_box3d(INTERFACE* intfc, const double* BL, const double* BU, const double* h);
/// The locally grid-based repair in boxes around unphysical crossings. YES when it is done; NO when it
/// gives up (a box too wide, a crossing that cannot be filled, any clean-up exit inside it), the front
/// keeping its interface as it came.
int repair_intfc_at_crossings3d(Front* front);
/// The local repair in boxes around the triangles that cross others (and around unphysical crossings):
/// YES when every box was rebuilt; NO when it gives up as repair_intfc_at_crossings3d does.
int repair_intfc_at_tangles3d(Front* front);
/// The pieces of the surfaces, tris joined across their sides: the piece of every tri, and each
/// piece's number of tris and whether it is closed (no side on a curve or without a neighbour, within
/// the computational domain); and the tris with a grid crossing on an edge that the node components
/// call physical (`confirmed`) or unphysical (`contradicted`), where a repair recorded them.
struct SURFACE_PIECES {
  std::unordered_map<TRI*, int> piece_of;
  std::vector<int> tris;
  std::vector<bool> closed;
  std::unordered_set<TRI*> confirmed, contradicted;
};
SURFACE_PIECES surface_pieces_of(INTERFACE* intfc);
/// Deletes what a repair in `boxes` tore off or made that the grid does not carry, or left facing
/// the wrong side, by the pieces `before` it cut its first box. Judged are the closed pieces within the
/// computational domain with a tri within a cell of a box that hold no other piece's bounds, unless
/// alone. A piece is kept when the repair left it as it found it (a closed piece with the same tris),
/// or when it encloses a node of the boxes' grid (nodes on both sides of a cell along every axis when
/// it was torn off a larger piece); and its outer side is the component that the settled pieces give
/// the space around it: those not judged, and those judged and kept, the larger judged first, but no
/// piece wholly beyond the computational domain (a copy that the exchange makes anew). First of all
/// goes a closed piece that the repair tore off or made whose tris the node components contradict at
/// some crossing and confirm at none, as `before` records them (it neither holds others nor vouches for
/// them). Returns the number deleted.
int delete_stray_pieces(INTERFACE* intfc, CELL_BOX* boxes, const SURFACE_PIECES& before);
// fgb3d.cpp: the local repair in boxes around unphysical crossings, and checks of loops, normals and edges
/// Groups the nodes into boxes of face-connected nodes (NULL for nip <= 0).
void make_boxes_from_ips(int (*ips)[3], int nip, CELL_BOX** boxes);
/// Joins touching boxes; NO when a box grows wider than 10 cells.
int merge_adjacent_boxes(CELL_BOX* boxes);
/// The boxes to rebuild around the unphysical nodes: boxes of face neighbours, regrouped round tangled
/// tris, clamped into the range and merged; a box 8 cells wide or merged beyond 10 ends the run (inside a
/// local repair: the repair gives up).
CELL_BOX* set_reconstruction_boxes(int (*ips)[3], int nip, int* smin, int* smax, INTERFACE* intfc);
/// Node components from the crossings of the range and the repair of every box around unphysical
/// nodes; the number of unphysical nodes found.
int track_comp_and_repair3d(int* smin, int* smax, int* gmax, INTERFACE* intfc);
void grid_based_box_untangle(CELL_BOX* box);
void smooth_tris(TRI** tris, int nt);
int check_normal_on_intfc(INTERFACE* intfc);
int null_side_loop(TRI* tri, int side, int orient, TRI*** null_tris, int** null_sides, POINT*** pts, int* num,
                   double** normal);
int check_degenerated_loop(TRI** null_tris, int* null_sides, POINT** pts, int num);
int check_extension_of_surface_global(SURFACE* surface);
void reset_repair3d_for_tests();

// fgb3comp.cpp: the three-component rebuild with walls
/// The grid edges (e) and the corner nodes in cyclic order (v) of the face of node (ix, iy, iz) in
/// direction dir; WEST, SOUTH and LOWER name the face from the next node on.
int edge_index_of_face(int* e, int ix, int iy, int iz, int dir, const int* gmax);
int vertex_index_of_face(int* v, int ix, int iy, int iz, int dir, const int* gmax);
void insert_grid_based_curve_crossings3d(INTERFACE* intfc, int* smin, int* smax);
// The three-component rebuild's steps: node components and edge flags from the walls alone and from an
// earlier interface, the missing wall surfaces, the crossings kept on each edge, the wall curves.
void fill_comp_from_solid_intfc(Front* front, int* smin, int* smax);
void fill_comp_from_prev_intfc(INTERFACE* intfc, int* smin, int* smax);
/// The component of the block of interface p's topological grid at x, where every block within
/// `reach` of x in each direction lies in that grid and off p's front (p's block components must be
/// current); COMP_NONE elsewhere and where p has no block components.
COMPONENT comp_clear_of_front(INTERFACE* p, const double* x, double reach);
/// Marks the box faces whose corner components call for a curve crossing (curve_crx_count) and makes
/// their crossing lists; the free form also releases edge_flag.
void make_curve_crx_face_tables(INTERFACE* intfc, int* smin, int* smax);
void free_curve_crx_face_tables(INTERFACE* intfc);
/// The copy of intfc that the walls alone describe: its fluid surface gone and the two fluids merged
/// into *keep_comp; the caller deletes it.
INTERFACE* merge_surfaces_on_wall(INTERFACE* intfc, size_t sizest, COMPONENT* keep_comp);
void make_wall_surfaces(INTERFACE* intfc, int* smin, int* smax);
void set_wall_crossings3d(INTERFACE* intfc, int* smin, int* smax);
void strip_wall_moving_curves(INTERFACE* intfc);
void make_wall_curves(INTERFACE* intfc, int* smin, int* smax);
void reset_rebuild3comp_for_tests();
/// The fixed-curve crossing of point p (of bond b of curve c) on its nearest face in the box, if any.
void insert_fixed_curve_crx_on_face(POINT* p, BOND* b, CURVE* c, int* smin, int* smax, INTERFACE* intfc,
                                    int* used);
/// The curve crossings of the box faces that need one and have none yet.
void insert_curve_crossings(INTERFACE* intfc, int* smin, int* smax, int* used);
/// The crossing of segment p1 p2 with the fluid tris next to the face of node icrds of smallest
/// coordinate sum, with its tri and surface; NO when there is none.
int line_tri_crossing_on_face(double* crx, double* p1, double* p2, double tol, TRI** tri, SURFACE** surf,
                              int* icrds, INTERFACE* intfc);
void tst_line_tri_crossing_on_face(double* p1, double* p2, double tol, int* icrds, INTERFACE* intfc);
/// Orders candidate face crossings by coordinate sum; never 0.
int compare_crx(const void* a, const void* b);
/// Debugging print of the box's curve crossings with the orientation check of their surfaces.
int check_wall_crx_orient(INTERFACE* intfc, int* smin, int* smax);
void reset_face_crx3d_for_tests();

// fgb3dutil.cpp: grid crossings of a triangulated interface and node components from them
int count_grid_intfc_crossings3d(INTERFACE* intfc);
int insert_grid_intfc_crossings3d(INTERFACE* intfc);
void interpolate_crx_pt_states_on_tri(INTERFACE* intfc, POINT* pt, TRI* tri, SURFACE* surf);
void interpolate_crx_pt_states_on_edge(INTERFACE* intfc, POINT* pt, TRI* tri, SURFACE* surf, int side);
void linear_interp_coefs_three_pts(double* f, double* p, double* p1, double* p2, double* p3);
/// Comparators of CRX_SORT entries: never 0, so equal keys keep their order only in a stable sort.
int crx_ascend(const void* a, const void* b);
int crx_descend(const void* a, const void* b);
void print_edge_crossings(int* smin, int* smax, INTERFACE* intfc);
/// Gives every unset node of the box joined by an edge without crossings to a set node that node's
/// component, spreading on from the nodes so set.
void spread_comp_over_clear_edges(int* smin, int* smax, INTERFACE* intfc);
int track_comp_through_crxings3d(int* smin, int* smax, int* gmax, INTERFACE* intfc, int keep);
int remove_unphysical_crossings3d(INTERFACE* intfc, int* smin, int* smax);
/// Nodes of the box of one component, corners of one cell joined by edges without a crossing, whose
/// neighbours all lie in one other component across one crossing each, are a pocket no wider than a
/// cell, such as a surface folded over itself or a sheet thinner than a cell leaves: they take the
/// neighbours' component and the crossings about them are dropped, unless those lie on a closed piece
/// of surface that separates no other two nodes of the box (a droplet or bubble of its own, which is
/// kept). Returns the number of nodes changed.
int drop_cell_pockets(INTERFACE* intfc, int* smin, int* smax);
void fill_physical_comps(int* smin, int* smax, int* gmax, INTERFACE* intfc);
void fill_comp_with_component3d(int* smin, int* smax, int* gmax, INTERFACE* intfc);
int walk_comp_along_grid_line(INTERFACE* intfc, int* smin, int* smax, int* gmax, int* ip, int dir);
int check_and_unset_bad_comp(int* smin, int* smax, INTERFACE* intfc);
void fill_comps_in_box(int* smin, int* smax, int* gmax, INTERFACE* intfc);
void show_component_along_line(int a, int c, int* smin, int* smax, int axis, INTERFACE* intfc);
int adjacent_cell(int* c1, int* c2);
/// ipn becomes ip moved one node in `dir`; YES when that stays within the box smin..smax along the
/// move's axis, and YES with ipn = ip for a value that is no grid direction. Inline: the grid walks
/// take a step at every edge.
inline int next_ip_in_dir(const int* ip, int dir, int* ipn, const int* smin, const int* smax) {
  ipn[0] = ip[0];
  ipn[1] = ip[1];
  ipn[2] = ip[2];
  switch (dir) {
    case EAST:
      ++ipn[0];
      return ip[0] < smax[0] ? YES : NO;
    case WEST:
      --ipn[0];
      return ip[0] > smin[0] ? YES : NO;
    case NORTH:
      ++ipn[1];
      return ip[1] < smax[1] ? YES : NO;
    case SOUTH:
      --ipn[1];
      return ip[1] > smin[1] ? YES : NO;
    case UPPER:
      ++ipn[2];
      return ip[2] < smax[2] ? YES : NO;
    case LOWER:
      --ipn[2];
      return ip[2] > smin[2] ? YES : NO;
    default:
      return YES;
  }
}
void set_grid_crx_edge(RECT_GRID* gr, int* ip, int dir, double* start, double* end, int* axis, int* sign);
int edge_comp_walk(grid_point* gp, INTERFACE* intfc, COMPONENT* comp);
int physical_edge(int* ip, int dir, INTERFACE* intfc, int* smin, int* smax);
int record_unphysical_ips(int* smin, int* smax, INTERFACE* intfc, int (*ips)[3], int capacity);
void remove_unphysical_crxings(int* smin, int* smax, int* gmax, INTERFACE* intfc, int keep);
int rm_unphy_crx_along_grid_line(INTERFACE* intfc, int* smin, int* smax, int* gmax, int* ip, int dir,
                                 int keep);
int check_comp_at(int* ip, int dir, INTERFACE* intfc, int* smin, int* smax, int verbose);
/// Resets the nodes with more than three edges that disagree with them and fills every crossing still
/// missing (the spare records grow with their number); YES.
int check_and_repair_crx(INTERFACE* intfc, int* smin, int* smax);
void adjust_crossings(int* smin, int* smax, INTERFACE* intfc);
SURFACE* find_surf_with_comp(INTERFACE* intfc, int c1, int c2);
int curves_on_bdry_side(int dir, int side, INTERFACE* intfc);
void f_surface_propagate(Front* front, Front* newfront, POINTER wave, double dt, double* V);
/// The point propagator over the point pairs of the old and new interfaces; skip_walls YES leaves the
/// boundary points of non-physical surfaces alone, NO hands boundary points' states on to their curves.
void propagate_surface_point_pairs(Front* front, Front* newfront, POINTER wave, double dt, double* V,
                                   int skip_walls);
void first_order_point_propagate(Front* front, POINTER wave, POINT* oldp, POINT* newp, HSE* hse, HS* hs,
                                 double dt, double* V);
void second_order_point_propagate(Front* front, POINTER wave, POINT* oldp, POINT* newp, HSE* hse, HS* hs,
                                  double dt, double* V);
void fourth_order_point_propagate(Front* front, POINTER wave, POINT* oldp, POINT* newp, HSE* hse, HS* hs,
                                  double dt, double* V);
int scatter_front(Front* front);
void clip_front_to_subdomain(Front* front);
void cut_surface(SURFACE* s, int (*constr_func)(POINTER, double*), POINTER params, int insert);
void install_hsbdry_on_surface(SURFACE* s, int hsbdry_type);
// fwinding3d.cpp: node components from the surfaces' winding number
/// Where every surface lies between the same two components, gives the nodes of the box the component
/// of the winding number of the surfaces about them, which the crossings count along the grid edges:
/// one component where the number reaches a level, the other below. Where some crossings contradict
/// others, the level is tied to the background, the region of nodes joined by edges without crossings
/// that holds most of the box's outermost nodes: it keeps the side its crossings agree on, or where
/// they contradict one another the side that the interface before the step gives it (see
/// set_interface_before_step), else the interface's default component, else the higher-numbered of
/// the two (of walls all on one surface, the side most of them give it); the levels above its own are
/// inside where it is outside.
/// Surfaces that cross thus leave the nodes that they enclose together, a ball less a bubble that
/// broke out of it or the union of two balls. Changes nothing when a crossing lies between other
/// components, an edge of the box is a wall edge or the counts around a grid face do not close;
/// answers the number of nodes changed.
int settle_comps_by_winding(int* smin, int* smax, INTERFACE* intfc);
/// Makes intfc the interface that the step under way started from, which settle_comps_by_winding
/// asks for the side of the space around crossing surfaces (NULL: no step under way); answers the one
/// it replaces, for the caller to put back.
INTERFACE* set_interface_before_step(INTERFACE* intfc);

#endif
