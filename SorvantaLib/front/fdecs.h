// Records, codes and accessors of the front layer: wave and node types, status codes, the front-level
// hook table that every front interface carries behind the interface layer's record, boundary states,
// flow-specified regions, the Front record with its time-step and redistribution blocks and its
// largest-speed record, stencils, the correspondence record, Riemann problems, the subdomain grid
// and the set-up requests of the programming interface. Records are plain structs: the layers
// append nothing to them, and every member keeps its place once published.
#ifndef SORVANTA_FRONT_FDECS_H
#define SORVANTA_FRONT_FDECS_H

#include <cstring>
#include <vector>

#include "int.h"

struct Front;
struct MaxFrontSpeed;
struct RPROBLEM;
struct Rp_node;
struct BOUNDARY_STATE;
struct FlowSpecifiedRegion;
struct Tan_stencil;
struct PP_GRID;
struct NNLIST;

// ---------------------------------------------------------------------------------------------
// Codes

/// Wave types of hypersurfaces: one number space with the rectangular boundary types of int.h.
enum WAVE_TYPE {
  UNKNOWN_WAVE_TYPE = -3,
  PASSIVE_BOUNDARY = 5,
  DIRICHLET_BOUNDARY = 6,
  NEUMANN_BOUNDARY = 7,
  MOVABLE_BODY_BOUNDARY = 8,
  GROWING_BODY_BOUNDARY = 9,
  FIRST_PHYSICS_WAVE_TYPE = 10,
  ELASTIC_BOUNDARY = 11,
  FIRST_SCALAR_PHYSICS_WAVE_TYPE = 20,
  FIRST_VECTOR_PHYSICS_WAVE_TYPE = 120
};

/// Hypersurface-boundary types: node types in two dimensions, curve types in three.
enum HSBDRY_TYPE {
  UNKNOWN_HSBDRY_TYPE = -3,
  PASSIVE_HSBDRY = 1,
  FIXED_HSBDRY = 2,
  CLOSED_HSBDRY = 3,
  NEUMANN_HSBDRY = 4,
  DIRICHLET_HSBDRY = 5,
  SUBDOMAIN_HSBDRY = 6,
  SOURCE_HSBDRY = 7,
  SINK_HSBDRY = 8,
  MONO_COMP_HSBDRY = 9,
  WALL_MOVING_HSBDRY = 30,        ///< a curve where a fluid surface meets a moving wall
  WALL_MOVING_CROSS_HSBDRY = 31,  ///< a moving-wall curve that a walk along the walls may cross
  WALL_CURVE_HSBDRY = 32,         ///< a curve where the rebuilt fluid surface meets the walls
  PASSIVE_NODE = PASSIVE_HSBDRY,
  FIXED_NODE = FIXED_HSBDRY,
  CLOSED_NODE = CLOSED_HSBDRY,
  NEUMANN_NODE = NEUMANN_HSBDRY,
  DIRICHLET_NODE = DIRICHLET_HSBDRY,
  SUBDOMAIN_NODE = SUBDOMAIN_HSBDRY,
  SOURCE_NODE = SOURCE_HSBDRY,
  SINK_NODE = SINK_HSBDRY,
  MONO_COMP_NODE = MONO_COMP_HSBDRY
};

/// What SV_SetOutputCounter still owes a front read from a save print. OWES_START_UP_STEP: the print
/// was taken before its run's first step (step 0, `dt` 0), and the start-up step of zero length that
/// the run took after it is still to come. OWES_READ_COUNT: the print was taken after the first step,
/// and the redistribution count read with it goes on as the run's, which untangling passes may have
/// taken ahead of the step. OWES_NOTHING otherwise: the count is set to the step, as the run set it.
enum RESTART_OWES { OWES_NOTHING = 0, OWES_START_UP_STEP = 1, OWES_READ_COUNT = 2 };

/// Grid edges in the three-component rebuild: both ends in the fluid, ends in different components with
/// a wall among them, both ends in the same wall.
enum WALL_EDGE_FLAG { INSIDE_WALL = 0, ON_WALL = 1, OUTSIDE_WALL = 2 };

/// What a grid rebuild of an interface changes on it and puts back when it ends.
struct GRID_REBUILD_SAVE {
  int interpolate;  ///< the interface's interpolate-states flag
  RECT_GRID grid;   ///< its topological grid
  int fixed_grid;   ///< the table's fixed-grid flag
};

enum TIME_STEP_STATUS { ERROR_IN_STEP = 0, GOOD_STEP = 1, MODIFY_TIME_STEP = 2, REPEAT_TIME_STEP = 3 };

enum NODE_STATUS {
  GOOD_NODE = 1,
  NO_STORAGE_NODE = 2,
  ERROR_NODE = 3,
  PSEUDOCROSS_NODE_NODE = 4,
  CROSS_NODE_NODE = 5,
  PSEUDOCROSS_CURVE_NODE = 6,
  CROSS_CURVE_NODE = 7,
  BIFURCATION_NODE = 8,
  CROSS_PAST_CURVE_NODE = 9,
  NO_CROSS_NODE = 10,
  MODIFY_TIME_STEP_NODE = 11,
  REPEAT_TIME_STEP_NODE = 12
};

enum PROPAGATION_STATUS {
  UNPROPAGATED_NODE = 1,
  VEL_COMPUTED_NODE = 2,
  PROPAGATED_NODE = 3,
  DELETED_NODE = 4
};

enum UNTANGLE_STATUS {
  ERROR_IN_UNTANGLE = 0,
  CURVES_UNTANGLED = 1,
  MODIFY_TIME_STEP_TO_UNTANGLE = 2,
  MODIFY_TIME_STEP_TO_UNTANGLE_BUT_FORCE_TANGLE = 3
};

enum REDISTRIBUTION_DIRECTION { FORWARD_REDISTRIBUTION = 0, BACKWARD_REDISTRIBUTION = 1 };

enum REDISTRIBUTION_STATUS {
  BAD_REDISTRIBUTION = 0,
  GOOD_REDISTRIBUTION = 1,
  UNABLE_TO_UNTANGLE = 2,
  MODIFY_TIME_STEP_REDISTRIBUTE = 4,
  INCONSISTENT_RECONSTRUCTION = 5
};

/// Classification bits of a crossing candidate near a node.
enum CROSS_RESULT_FLAGS { NO_CROSS = 0, GOOD_CROSS = 1, END_OF_CURVE_CROSS = 2, OUT_OF_BOUNDS_CROSS = 4 };

/// State mode of the propagation (the Front's hyperbolic member).
enum { NO_STATES = 0, FULL_STATES = 1 };

/// Redistribution modes and the indices of the general and vector entries of the blocks.
enum { NO_REDIST = 0, EXPANSION_REDIST = 1, FULL_REDIST = 2 };
enum { GENERAL_WAVE = 0, VECTOR_WAVE = 1, GENERAL_NODE = 2 };
enum { ORDINARY_REDISTRIBUTE = 1, EQUI_BOND_REDISTRIBUTE = 2 };

/// Three-dimensional tracking algorithms.
enum {
  NO_DYNAMIC_TRACKING = 0,
  GRID_FREE_TRACK = 1,
  GRID_BASED_TRACK = 2,
  THREE_COMP_GRID_BASED_TRACK = 3,
  MIXED_TRACK = 4,
  HYBRID_TRACK = 5,
  LOCALLY_GRID_BASED_TRACK = 6
};

/// Tangent and normal method codes of the start-up dialogue.
enum {
  LINEAR_SECANT = 0,
  LANGRANGIAN_INTERPOLANT = 1,
  CUBIC_SPLINE = 2,
  WLSP_TANGENT = 3,
  TANGENT_FROM_RESTART = 4
};
enum {
  FIRST_ORDER_NORMAL = 0,
  AREA_WEIGHTED_NORMAL = 1,
  SINE_WEIGHTED_NORMAL = 2,
  PLANE_FIT_NORMAL = 3,
  WLSP_NORMAL = 4,
  NORMAL_FROM_RESTART = 5
};

/// Flag bits of the node boundary word above the six boundary bits.
enum {
  NODE_BDRY_BITS = 0x3f,
  CUT_NODE_FLAG = 0x40,
  X_CUT_NODE_FLAG = 0x80,
  CLIP_NODE_FLAG = 0x100,
  LOCAL_NODE_FLAG = 0x200,
  ADJ_BOND_NODE_FLAG = 0x400,
  CUT_FLAGS = 0x7c0
};

/// Motion types of a rigid body.
enum { VERTICAL_MOTION = 1, HORIZONTAL_MOTION = 2, ROTATION = 3, PRESET_MOTION = 4, FREE_MOTION = 5 };

/// Bits of a correspondence incidence entry.
enum { CORRESPONDS = 1, SAME_ORIENTATION = 2 };

/// Messages of the interface transfer: the table, the chunk starts, then one per chunk from 1022.
enum { TABLE_ID = 1020, CHUNK_ADDR_ID = 1021, CHUNK0_ID = 1022 };

/// Slots of the front-level boundary-state table; the table is valid from index -1.
enum { DEFAULT_NUM_BSTATES = 6 };

// ---------------------------------------------------------------------------------------------
// Callback forms

typedef void (*NORMAL_FUNCTION)(POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double*, Front*);
typedef void (*TANGENT_FUNCTION)(POINT*, BOND*, CURVE*, double*, Front*);
typedef double (*CURVATURE_FUNCTION)(POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, Front*);
/// (alpha, coords1, s1, beta, coords2, s2, grid, result): result = alpha s1 + beta s2.
typedef void (*STATE_INTERPOLATOR)(double, double*, Locstate, double, double*, Locstate, RECT_GRID*,
                                   Locstate);
/// (a, b, c, coords1, s1, coords2, s2, coords3, s3, grid, result): barycentric; YES or NO.
typedef int (*TRI_STATE_INTERPOLATOR)(double, double, double, double*, Locstate, double*, Locstate, double*,
                                      Locstate, RECT_GRID*, Locstate);
/// The point velocity: (parameters, front, point, element, hypersurface, velocity out of three).
typedef int (*VELO_FUNC)(POINTER, Front*, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double*);
/// A point propagator: (front, wave, old point, new point, element, hypersurface, dt, velocity).
typedef void (*POINT_PROPAGATE_FUNC)(Front*, POINTER, POINT*, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*,
                                     double, double*);
/// A level function of (parameters, coordinates).
typedef double (*LEVEL_FUNC)(POINTER, double*);
/// Fills a state for a boundary point: (coordinates, hypersurface, front, parameters, state out).
typedef void (*BOUNDARY_STATE_FUNCTION)(double*, HYPER_SURF*, Front*, POINTER, Locstate);

// ---------------------------------------------------------------------------------------------
// Front-level hook table: one static record per dimension; every front interface carries a copy
// right behind the interface layer's record.

struct F_USER_HOOKS {
  RECT_GRID computational_grid;
  BOUNDARY_STATE** _bstates;  ///< table of boundary states; slot -1 exists
  int num_bstates;
  NODE* first_node;  ///< head of the 2-D node list of the node loop
  NODE* last_node;   ///< its tail
  size_t sizest;     ///< bytes of one interface state
  int _interpolate_intfc_states;
  int mono_comp_curves;  ///< YES when a 2-D curve has one component on both sides
  void (*fprint_hsbdry_type)(FILE*, const char*, int, const char*, INTERFACE*);
  int (*read_hsbdry_type_from_string)(const char*, INTERFACE*);
  void (*fprint_wave_type)(FILE*, const char*, int, const char*, INTERFACE*);
  const char* (*wave_type_as_string)(int);
  int (*read_wave_type_from_string)(const char*, INTERFACE*);
  void (*fprint_state_data)(FILE*, Locstate, INTERFACE*);
  Locstate (*read_print_state_data)(void*, IO_TYPE*, Locstate, INTERFACE*);
  int (*nearest_intfc_state)(double*, COMPONENT, INTERFACE*, Locstate, double*, HYPER_SURF**);
  void (*slsr)(POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, Locstate*, Locstate*);
  TRI_STATE_INTERPOLATOR tri_state_interpolator;
  STATE_INTERPOLATOR state_interpolator;
  void (*state_along_hypersurface_element)(COMPONENT, double*, HYPER_SURF_ELEMENT*, HYPER_SURF*, Locstate);
  int (*intfc_communication)(Front*);
  void (*reflect_state)(Locstate, INTERFACE*, double*, double*, double*);
  void (*fprint_intfc_state)(FILE*, Locstate, INTERFACE*);
  void (*fshow_intfc_states)(FILE*, INTERFACE*);
  void (*read_print_boundary_state_data)(void*, IO_TYPE*, INTERFACE*, int);
  CURVATURE_FUNCTION mean_curvature_at_point;
  void (*_alloc_state)(Locstate*, size_t);
  Locstate (*alloc_intfc_state)(size_t);
  void (*_clear_state)(Locstate, size_t);
  void (*_zero_state)(Locstate, size_t);
  int (*perform_redistribution)(HYPER_SURF*, Front*, int);
  int (*merge_hs_flags)(HYPER_SURF*, HYPER_SURF*);
  NORMAL_FUNCTION normal_function;
  const char* normal_function_name;
  void (*set_normal_function)(const char*, NORMAL_FUNCTION*, const char**, INTERFACE*);
  TANGENT_FUNCTION tangent_function;
  const char* tangent_function_name;
  void (*set_tangent_function)(const char*, TANGENT_FUNCTION*, const char**, INTERFACE*);
  MaxFrontSpeed* (*alloc_MaxFrontSpeed)(MaxFrontSpeed*, INTERFACE*, size_t);
  double time_step_reduction_factor;
};

/// A front interface: the interface layer's record followed by the front-level hook table.
struct F_INTERFACE {
  INTERFACE intfc;
  F_USER_HOOKS f_user_intfc;
};

/// One entry of an interface's boundary-state table.
struct BOUNDARY_STATE {
  Locstate _boundary_state;
  BOUNDARY_STATE_FUNCTION _boundary_state_function;
  POINTER _boundary_state_data;  ///< NULL in every entry made by the front layer
  void (*_fprint_boundary_state_data)(FILE*, INTERFACE*, BOUNDARY_STATE*);
  char* _boundary_state_function_name;
  POINTER _boundary_state_function_params;
};

// ---------------------------------------------------------------------------------------------
// Flow-specified regions

struct FlowSpecifiedRegion {
  COMPONENT comp;  ///< -1 for the skip-all region
  char type[100];  ///< "CONSTANT_REGION", "SKIP_COMPONENT_REGION" or "SKIP_ALL_COMPONENTS"
  FlowSpecifiedRegion* next;
  FlowSpecifiedRegion* prev;
  FlowSpecifiedRegion* head;
  FlowSpecifiedRegion* tail;
  int (*component_test)(COMPONENT, COMPONENT, INTERFACE*);
  int (*set_state)(Locstate, Locstate, double*, COMPONENT, FlowSpecifiedRegion*, Front*);
  void (*fprint_region)(FILE*, FlowSpecifiedRegion*, Front*);
  void (*destroy_region)(FlowSpecifiedRegion*);
};

/// A region whose state is imposed: the common part, then the state.
struct ConstantFlowRegion {
  FlowSpecifiedRegion Fsr;
  Locstate state;
};

// ---------------------------------------------------------------------------------------------
// Node-propagation switches: thirteen ints handed by value through the node propagation

struct NODE_FLAG {
  int node_shift_only;               ///< 1: set by the advance step
  int continue_past_fixed_node;      ///< 2
  int node_flag_3;                   ///< 3: not read by this system
  int node_flag_4;                   ///< 4: not read by this system
  int keep_new_node_ends;            ///< 5: do not propagate the node ends of the new curves
  int node_flag_6;                   ///< 6: not read by this system
  int node_velocity_preset;          ///< 7: the node moves with its stored velocity
  int virtual_bond_at_second_point;  ///< 8: virtual bond built on the second point
  int no_intermediate_node_points;   ///< 9: H-extension inserts none of the positions it tried
  int node_flag_10;                  ///< 10: not read by this system
  int node_flag_11;                  ///< 11: not read by this system
  int extend_secant_to_cross;        ///< 12
  int extend_both_secants_to_cross;  ///< 13
};

/// Untracking switches of a curve's two nodes: set when that node's states need no initialisation.
struct UNTRACK_FLAG {
  int start_states_set;
  int end_states_set;
};

// ---------------------------------------------------------------------------------------------
// The Front record and its blocks

/// Redistribution parameters of a front.
struct REDISTRIBUTION_PARAMS {
  int redistribution_mode;  ///< NO_REDIST, EXPANSION_REDIST or FULL_REDIST
  struct {
    int full_curve_redist_version;
    int rect_bdry_redist;
    double cos_big_angle[2];
  } curve_redist_options;  ///< copy of the start-up choices
  struct {
    double max_tri_area_factor[2];
    double min_tri_area_factor[2];
    double min_tri_angle[2];
    double max_scaled_tri_side_length;
  } surface_redist_options;  ///< copy of the start-up choices
  void (*init_redistribute)(FRONT_INIT_DATA*, Front*);
  int (*rect_bdry_redistribute)(INTERFACE*, RECT_GRID*, int);
  int (*curve_redist_func)(Front*, int*);
  int (*forward_cur_redist)(Front*, CURVE*, int);
  int (*backward_cur_redist)(Front*, CURVE*, int);
  int (*node_redistribute)(Front*, int);
  void (*delete_small_loops)(Front*);
  void (*delete_fold_back_bonds)(Front*, CURVE*, int*, int*, double);
  void (*delete_exterior_curves)(Front*, INTERFACE*);
  int (*delete_phys_remn_on_bdry)(Front*);
  int (*delete_point_adjacent_to_node)(Front*, CURVE*, int);
  int use_rect_bdry_redistribution;
  double cos_big_angle[2];  ///< general, vector
  double length;            ///< length of the interior curves
  int (*surface_redistribute)(Front*, int*);
  double max_tri_side[2];      ///< largest triangle side: general, vector
  double min_tri_side[2];      ///< smallest triangle side: general, vector
  double max_tri_sqr_area[2];  ///< largest squared triangle area: general, vector
  double min_tri_sqr_area[2];  ///< smallest squared triangle area: general, vector
  double max_scaled_side_sqr;  ///< largest scaled triangle side, squared
  double aspect_tol[2];        ///< aspect tolerances: general, vector
  int count;                   ///< redistributions so far
  int frequency[3];            ///< general, vector, node
  int reconstruction_frequency;
  double spacing[2];  ///< general, vector, in mesh units
  int redistributed_in_step;
  int tracking_algorithm;
};

/// The largest front speeds of a step, shared by a front and its copies.
struct MaxFrontSpeed {
  double _spfr[4];         ///< per direction, then the normal speed at index dim
  double** _coords;        ///< 4 rows of 3: position of the point that set each speed
  Locstate* _mxsp_states;  ///< 4 states of sizest bytes, NULL when sizest is 0
  size_t sizest;
  int (*_set)(int, double, Locstate, double*, Front*);
  void (*_include)(MaxFrontSpeed*, Front*);
  void (*_initialize)(Front*);
  void (*_fprint)(FILE*, Front*);
  int (*_read_print)(FRONT_INIT_DATA*, IO_TYPE*, Front*, MaxFrontSpeed*);
  MaxFrontSpeed* (*_copy)(MaxFrontSpeed*, MaxFrontSpeed*, Front*);
  void (*_destroy)(Front*);
};

/// The front: an interface with its grids, time data, parameters and the operations of a step.
struct Front {
  RECT_GRID* rect_grid;
  PP_GRID* pp_grid;
  void (*pre_advance_front)(Front*);
  int (*advance_front)(double, double*, Front*, Front**, POINTER);
  void (*free_front)(Front*);
  void (*copy_into_front)(Front*, Front*);
  Front* (*copy_front)(Front*);
  void (*print_Front_structure)(Front*);
  void (*fprint_front)(FILE*, Front*);
  void (*read_print_front)(FRONT_INIT_DATA*, Front*);
  size_t sizest;
  STATE_INTERPOLATOR _state_interpolator;
  TRI_STATE_INTERPOLATOR _tri_state_interpolator;
  void (*transform_state)(Locstate, POINTER);
  int (*correspondence_is_possible)(HYPER_SURF*, HYPER_SURF*, HYPER_SURF_BOUNDARY**, HYPER_SURF_BOUNDARY**);
  REDISTRIBUTION_PARAMS Redist;
  int auto_redist;
  int (*keep_time_step)(Front*);
  double (*max_front_time_step)(Front*, double*);
  MaxFrontSpeed* max_front_speed;
  TIME_STEP_CONTROL Tstep;
  double dt;
  double* dt_frac;
  double time;
  double max_time;
  double print_time_interval;
  double movie_frame_interval;
  int is_print_time;
  int is_movie_time;
  int time_limit_reached;
  int movie_frame_counter;
  int print_counter;
  int step;
  int max_step;
  int restart_owes;  ///< RESTART_OWES: what SV_SetOutputCounter still owes a front read from a save print
  int no_redistribution;
  int redis_flag;
  int tan_pass;           ///< 3-D tracking: which tangential pass runs
  POINTER tracking_data;  ///< 3-D tracking: bookkeeping of the grid-based reconstruction
  int print_sdl_file;
  int second_tan_step;
  int hyperbolic;
  int tan_stencil_points;
  int moving_frame;
  POINTER velocity_params;
  char* out_name;
  POINTER movie_variables;
  POINTER vector_field;
  int (*init_new_front)(Front*, Front*);
  void (*pre_init_new_front)(Front*, double);
  void (*init_propagate)(Front*, double);
  void (*intfc_propagate)(Front*, POINTER, INTERFACE*, INTERFACE*, double);
  void (*curve_propagate)(Front*, POINTER, CURVE*, CURVE*, double);
  int (*node_propagate)(Front*, POINTER, NODE*, NODE*, RPROBLEM**, double, double*, NODE_FLAG);
  POINT_PROPAGATE_FUNC point_propagate;
  void (*bond_propagate)(Front*, POINTER, BOND*, BOND*, CURVE*, double);
  int (*snd_node_propagate)(Front*, Front*, POINTER, INTERFACE*, NODE*, NODE*, double);
  void (*tan_curve_propagate)(Front*, Front*, INTERFACE*, CURVE*, CURVE*, double);
  void (*tan_surface_points_propagate)(Front*, Front*, SURFACE*, SURFACE*, double);
  void (*tan_point_propagate)(Front*, POINT*, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double, int);
  int (*_npt_tang_solver)(Tan_stencil*, Locstate, Locstate, Front*, double, double);
  int (*_one_side_npt_tang_solver)(Tan_stencil*, Locstate, Locstate, Front*, double, double);
  int (*_second_npt_tang_solver)(Tan_stencil*, Locstate, Locstate, Front*, double, double);
  void (*impose_bc)(POINT*, BOND*, CURVE*, double*, Front*, int, int);
  VELO_FUNC vfunc;
  void (*_compute_force_and_torque)(Front*, HYPER_SURF*, double*, double*, double);
  int (*untrack_surface)(SURFACE*, COMPONENT, Front*);
  int (*rebuild_intfc_at_crossings)(Front*);
  int (*repair_intfc_at_crossings)(Front*);
  void (*principal_tangent)(POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double*, double*);
  void (*surface_propagate)(Front*, Front*, POINTER, double, double*);
  int (*check_delete_redundant_node)(NODE*, CURVE*, CURVE*);
  int (*fr_bdry_untangle)(Front*, CROSS**, RPROBLEM*, double, int);
  int (*fr_vec_bdry_untangle)(CURVE*, CURVE*, CURVE**, int, int, int, Front*);
  int (*untangle_front)(Front*, CROSS**, int);
  int (*grid_based_untangle)(Front*, CROSS**);
  int (*elastic_untangle)(Front*, CROSS**);
  int (*replace_unphys_loop)(NNLIST*, NNLIST**, CURVE**, Front*, int, int, double);
  int (*B_node_bifurcation)(Front*, POINTER, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*,
                            O_CURVE*, O_CURVE*, O_CURVE*, O_CURVE*, POINT*, Locstate, Locstate, int,
                            RPROBLEM*, double, double*, NODE_FLAG);
  int (*twodrproblem)(Front*, Front*, POINTER, RPROBLEM**);
  int (*untrack_curve)(O_CURVE*, O_CURVE*, COMPONENT, double, Front*, POINTER, RPROBLEM*, UNTRACK_FLAG);
  int (*untrack_point)(POINT*, COMPONENT, Front*);
  void (*identify_physical_node)(NODE*);
  void (*init_2drproblem)(RPROBLEM*, Front*);
  void (*bdry_cross_states)(CROSS*, CURVE**, CURVE**, Front*);
  void (*after_exterior_curve_deletion)(Front*);
  void (*parallel_exit_states)(CURVE*, int, int, CURVE*, int, int, RPROBLEM*, Front*, POINTER);
  int (*node_propagation_orientation)(NODE*, CURVE*, COMPONENT, double*, Front*);
  int (*fixed_node_states)(COMPONENT, CURVE*, double, double);
  void (*_alloc_state)(Locstate*, size_t);
  void (*_clear_state)(Locstate, size_t);
  void (*_zero_state)(Locstate, size_t);
  int nfloats;
  void (*print_state)(Locstate);
  void (*_fgraph_front_states)(FILE*, Front*);
  void (*_fprint_header_for_graph_curve_states)(FILE*, Front*, const char*);
  void (*_fgraph_curve_states)(FILE*, CURVE*, Front*, double*);
  void (*after_redistribute)(Front*, POINTER, double);
  FlowSpecifiedRegion* fsr_list;
  void (*enforce_flow_specified_states)(Front*);
  INTERFACE* interf;
  INTERFACE* grid_intfc;
};

// ---------------------------------------------------------------------------------------------
// Stencils and small systems

/// The tangential stencil: arrays addressed from -nrad to nrad with the centre at 0.
struct Tan_stencil {
  int npts;  ///< 2 nrad + 1
  POINT** p;
  HYPER_SURF_ELEMENT** hse;
  HYPER_SURF** hs;
  Locstate* left_states;
  Locstate* right_states;
  double* t;
  double curvature;   ///< at the centre
  double* dir;        ///< tangent direction
  HYPER_SURF* newhs;  ///< the hypersurface of the curve being updated
};

/// One crossing of a surface section with the outer rim of the ring of triangles around a point.
struct TN {
  TRI* tri;       ///< the ring triangle whose far side is crossed, NULL when none was found
  POINTER extra;  ///< reserved, NULL
  int is_vertex;  ///< YES when the crossing is a vertex of tri
  int side;       ///< the crossed side (vertex side to side + 1) when is_vertex is NO
  int iv;         ///< the crossed vertex when is_vertex is YES
  double pc[3];   ///< the crossing point
};

/// The tangent frame of one direction at a surface point; they come in pairs sharing hs, p and nor.
struct Tparams {
  HYPER_SURF* hs;
  POINT* p;
  double* nor;      ///< unit normal at p, valid during the set-up
  double tan[3];    ///< unit tangent of this direction
  double plane[4];  ///< the cutting plane through p holding nor and tan: normal, then constant
  double ds;        ///< stencil spacing along tan: one grid cell in scaled length
  double dt;
  TN tnl, tnr;  ///< the crossings on the negative and on the non-negative side of tan
};

/// A growable row of states indexed -n .. n, entry 0 in the middle, each entry a zeroed block of
/// `sizest` bytes (NULL entries when sizest is 0).
struct DUMMY_STATE_ARRAY {
  std::vector<Locstate> store;
  std::vector<unsigned char> ststore;
  int n = 0;
  size_t sizest = 0;
  Locstate* dummy() { return store.data() + n; }
};

/// The normal stencil of the programming interface.
struct Nor_stencil {
  int npts;
  double** pts;  ///< npts rows of three
  double nor[3];
  double curvature;
  COMPONENT comp;
};

/// A small linear system.
struct AFLIN {
  double a[3][3];
  double b[3];
  double det;
};

// ---------------------------------------------------------------------------------------------
// Correspondence between two copies of an interface

struct CORRESPOND {
  CORRESPOND* prev;
  CORRESPOND* next;
  INTERFACE* newintfc;
  INTERFACE* oldintfc;
  HYPER_SURF** newhs;
  HYPER_SURF** oldhs;
  int num_newhs;
  int num_oldhs;
  int** incmtrx;  ///< row: new hypersurface, column: old one; bits CORRESPONDS, SAME_ORIENTATION
  int newhs_space;
  int oldhs_space;
};

// ---------------------------------------------------------------------------------------------
// Untangling of scalar fronts: the four curve pieces at the node made at one cross

struct NNLIST {
  NNLIST* prev;
  NNLIST* next;
  CURVE* nc[4];    ///< the curves at m, counter-clockwise
  NODE* nn[4];     ///< the far node of each curve
  NODE* m;         ///< the node made at the cross
  int comp[4];     ///< component of sector i (between pieces i and i+1) seen from piece i
  double area[4];  ///< twice the signed area of each sector's loop; HUGE_VAL until computed
  int orient[4];   ///< POSITIVE_ORIENTATION: the curve starts at m; NEGATIVE_ORIENTATION: ends there
  int ni[4];       ///< 1: physical sector
  int num_phys;    ///< number of physical sectors
};

/// The curves around one SINK_NODE, in-curves first, then sorted by angle.
struct Snlist {
  NODE* sn;
  int num_c;
  CURVE** nc;   ///< the curves
  NODE** nopp;  ///< the node at each curve's other end
  POINT** pt;   ///< the point next to sn on each curve
  double* ang;  ///< angle from the first curve's direction, in [0, 2 pi)
  int* orient;  ///< as in NNLIST
  int nc_set, nopp_set, pt_set, ang_set, orient_set;
};

// ---------------------------------------------------------------------------------------------
// Riemann problems of a step

struct RP_USER_HOOKS {
  int size_rproblem;
  int size_rp_node;
  void (*init_rp_nodes)(RPROBLEM*);
  void (*delete_curve_from_rp_node)(CURVE*, Rp_node*, RPROBLEM*);
  void (*free_rp_node)(Rp_node*, RPROBLEM*);
  void (*user_free_rp_node)(Rp_node*, RPROBLEM*);
  void (*print_rp_node)(Rp_node*, RPROBLEM*);
  void (*user_print_rp_node)(Rp_node*, RPROBLEM*);
  void (*print_rproblem)(RPROBLEM*);
  void (*user_print_rproblem)(RPROBLEM*);
  void (*set_rp_statistics)(RPROBLEM*);
  void (*set_phys_ocurves_to_null)(Rp_node*, RPROBLEM*);
};

struct RPROBLEM {
  INTERFACE* new_intfc;
  INTERFACE* old_intfc;
  Front* front;
  POINTER wave;
  double dt;
  double dt_frac;
  Rp_node* first_rp_node;
  Rp_node* last_rp_node;
  O_CURVE_FAMILY* boundary_curves;
  O_CURVE_FAMILY* old_boundary_curves;
  O_CURVE_FAMILY* angle_ordered_curves;
  O_CURVE_FAMILY* old_angle_ordered_curves;
  RPROBLEM* next;
  RPROBLEM* prev;
  int bdry_type1;
  int bdry_type2;
  int num_nd;
  int num_fxd;
  int num_srce;
  int num_nod;
  int num_bdry_nod;
  int num_phys;
  RP_USER_HOOKS hooks;
  int num_incident;
};

struct Rp_node {
  NODE* node;
  NODE* old_node;
  int states_assigned_at_node;
  Rp_node* prev;
  Rp_node* next;
  O_CURVE* neumann1;
  O_CURVE* neumann2;
  O_CURVE* dirichlet1;
  O_CURVE* dirichlet2;
  O_CURVE* subdomain1;
  O_CURVE* subdomain2;
  O_CURVE_FAMILY* status_family1;
  O_CURVE_FAMILY* status_family2;
};

// ---------------------------------------------------------------------------------------------
// Crossing searches near a node

/// One curve of the D-extension with its crossing data.
struct D_EXTEND_CURVE {
  O_CURVE* oldc;
  O_CURVE* newc;
  double V[3];     ///< velocity found when the node was propagated along this curve
  POINT* p;        ///< propagated node position
  POINT* p_opp;    ///< propagated position of the opposite node
  BOND* bvirtual;  ///< virtual bond at the node
  BOND* bdir;      ///< the new curve's bond at the opposite node
  NODE* oppn;      ///< the new curve's opposite node
};

/// The result places handed to the extension methods.
struct D_EXTEND_OUTPUT {
  POINT* pc;
  BOND** newbacr;
  BOND** newb2cr;
  double* sa;
  double* s2;
  RPROBLEM** rp;
  double* dt_frac;
};

/// A D-extension method: (CA, CB, C2, dout, newb2dir, ahead component, cross status, L, U, flag,
/// front); the crossed bond of the new ahead curve, or NULL.
typedef BOND* (*D_EXTEND_METHOD)(D_EXTEND_CURVE*, D_EXTEND_CURVE*, D_EXTEND_CURVE*, D_EXTEND_OUTPUT*, BOND*,
                                 COMPONENT, int*, double*, double*, NODE_FLAG, Front*);

// ---------------------------------------------------------------------------------------------
// Subdomains and buffer exchange

struct PP_GRID {
  double* dom[3];  ///< per direction the gmax[i] + 1 subdomain corners
  int gmax[3];     ///< subdomains per direction
  int buf[3];      ///< buffer widths in cells
  int nn;          ///< number of subdomains
  RECT_GRID Global_grid;
  RECT_GRID Zoom_grid;
};

/// A candidate curve end at a cut node while exchanged strips are merged.
struct OVERLAP {
  OVERLAP* next;
  OVERLAP* prev;
  OVERLAP* match;
  BOND* b1;
  BOND* b2;
  CURVE* c1;
  CURVE* c2;
  NODE* n1;
  NODE* n2;
  POINT* cr1;
  POINT* cr2;
  int or1;
  int or2;
  double dist;
  int number;
};

/// A crossing of a cut line with a bond, kept while an interface is cut.
struct CUT_CROSSING {
  CUT_CROSSING* prev;
  CUT_CROSSING* next;
  BOND* b;   ///< the bond crossed
  POINT* p;  ///< its endpoint on the removed side of the cut line
  CURVE* c;
};

/// The block-cell record of the grid-crossing state interpolation.
struct BLK_CELL_INTRP {
  int dim;
  int is_bilinear;  ///< YES when all corners are usable
  int nv;           ///< collected points
  double* var;      ///< 20 values
  double** coords;  ///< 20 points of three
  double** p_lin;   ///< 4 points chosen for the linear interpolation
  double* var_lin;  ///< their values
};

// ---------------------------------------------------------------------------------------------
// Requests of the programming interface

struct FRONT_BASIC_DATA {
  int dim;
  char in_name[200];
  char out_name[200];
  int subdomains[3];
  int read_input;
  int RestartRun;
  int RestartStep;
  char restart_name[200];
  char restart_state_name[200];
  double L[3];
  double U[3];
  int gmax[3];
  int boundary_types[3][2];
  size_t size_of_intfc_state;
  int coordinate_system;
};

struct LEVEL_FUNC_PACK {
  COMPONENT neg_component;
  COMPONENT pos_component;
  LEVEL_FUNC func;
  POINTER func_params;
  int num_points;
  double** points;
  int closed;
  int use_sdl_file;
  char* sdl_file_name;
  int use_vtk_file;
  char* vtk_file_name;
  int wave_type;
  int multi_surface;
  int num_surfaces;
  int (*cut_func)(POINTER, double*);
  POINTER cut_params;
  void (*surface_func)(INTERFACE*, SURFACE*, POINTER, int);
  POINTER surface_params;
  int add_boundary;
  int call_surface_func;
};

struct VELO_FUNC_PACK {
  VELO_FUNC func;
  POINT_PROPAGATE_FUNC point_propagate;
  POINTER func_params;
};

// Parameter records of the preset velocity fields.
struct TRANS_PARAMS {
  int dim;
  double vel[3];
};
struct RADIAL_MOTION_PARAMS {
  int dim;
  double cen[3];
  double speed;
};
struct SHEAR_MOTION_PARAMS {
  int dim;
  double dir[3];
  double coords[3];
  double dvdh;
};
struct SINE_MOTION_PARAMS {
  int dim;
  double wave_length;
  double vmax;
  double phase;
};
struct CIRCULAR_ROTATION_PARAMS {
  int dim;
  double x_0;
  double y_0;
  double omega_0;
  double grad;
};
struct NORV_PARAMS {
  int dim;
  double coeff;
};
struct CURV_PARAMS {
  int dim;
  double V0;
  double eps;
};
struct FLAME_PARAMS {
  CIRCULAR_ROTATION_PARAMS* cparams;
  int wind_type;  ///< 0 constant, 1 circular, 2 time-dependent
  int dim;
  double alpha;
  double U;
  double m;
  double c;
  double epsilon;
  double wind[3];
  double a[2];
};
struct BURGERS_PARAMS {
  int dim;
};
struct BIPOLAR_PARAMS {
  int dim;
  double i1;
  double i2;
  double cen1[3];
  double cen2[3];
  double reverse_time;
};
struct VORTEX_PARAMS {
  int dim;
  double time;
  double cos_time;
  char type[48];
};

/// One-dimensional movie variables of a front.
struct MOVIE_VARIABLES {
  int num_var;
  char** var_name;
  double** top_var;
  double (**get_state_var)(Locstate);
};

/// A crossing of a grid edge and its coordinate along the edge, for ordering an edge's crossings.
struct CRX_SORT {
  double* compare;
  CRXING* crx;
};

/// A grid node, its component and a grid direction from it.
struct grid_point {
  int ip[3];
  COMPONENT comp;
  int dir;
};

/// A vector field written into a movie frame.
struct VECTOR_FIELD {
  char* name;
  double** comp;  ///< per direction the values at the grid nodes, x fastest
};

// ---------------------------------------------------------------------------------------------
// Accessors

#define f_user_interface(intfc) (((F_INTERFACE*)(intfc))->f_user_intfc)
#define computational_grid(intfc) (&f_user_interface(intfc).computational_grid)
#define size_of_state(intfc) (f_user_interface(intfc).sizest)
#define interpolate_intfc_states(intfc) (f_user_interface(intfc)._interpolate_intfc_states)
#define mono_comp_curves(intfc) (f_user_interface(intfc).mono_comp_curves)
#define first_node(intfc) (f_user_interface(intfc).first_node)
#define last_node(intfc) (f_user_interface(intfc).last_node)
#define bstate_list(intfc) (f_user_interface(intfc)._bstates)
#define num_bstates(intfc) (f_user_interface(intfc).num_bstates)
#define TIME_STEP_REDUCTION_FACTOR(intfc) (f_user_interface(intfc).time_step_reduction_factor)
#define interface_normal_function(intfc) (f_user_interface(intfc).normal_function)
#define interface_normal_function_name(intfc) (f_user_interface(intfc).normal_function_name)
#define interface_tangent_function(intfc) (f_user_interface(intfc).tangent_function)
#define interface_tangent_function_name(intfc) (f_user_interface(intfc).tangent_function_name)
#define alloc_state(intfc, sp, size) (f_user_interface(intfc)._alloc_state((sp), (size)))
#define alloc_intfc_state(intfc, size) (f_user_interface(intfc).alloc_intfc_state(size))
#define clear_state(intfc, s, size) (f_user_interface(intfc)._clear_state((s), (size)))
#define zero_state(intfc, s, size) (f_user_interface(intfc)._zero_state((s), (size)))

#define f_point(p) ((F_POINT*)(p))
#define left_state(p) (f_point(p)->left_state)
#define right_state(p) (f_point(p)->right_state)
/// Per-step marks of a point's flag word: moved in this step, tangential pass done or not wanted.
#define PROPAGATED_POINT_FLAG 2u
#define TAN_PROPAGATED_POINT_FLAG 4u
#define point_propagated(p) (((p)->_flags & PROPAGATED_POINT_FLAG) != 0u)
#define set_point_propagated(p) ((p)->_flags |= PROPAGATED_POINT_FLAG)
#define point_tan_propagated(p) (((p)->_flags & TAN_PROPAGATED_POINT_FLAG) != 0u)
#define set_point_tan_propagated(p) ((p)->_flags |= TAN_PROPAGATED_POINT_FLAG)

#define f_curve(c) ((F_CURVE*)(c))
#define left_start_state(c) (f_curve(c)->left_start_state)
#define left_end_state(c) (f_curve(c)->left_end_state)
#define right_start_state(c) (f_curve(c)->right_start_state)
#define right_end_state(c) (f_curve(c)->right_end_state)
#define curve_tangent_function(c) (f_curve(c)->tangent)
#define curve_tangent_function_name(c) (f_curve(c)->tangent_name)
#define start_status(c) (f_curve(c)->start_status)
#define end_status(c) (f_curve(c)->end_status)
#define Left_state_at_node(c, orient) \
  ((orient) == POSITIVE_ORIENTATION ? left_start_state(c) : left_end_state(c))
#define Right_state_at_node(c, orient) \
  ((orient) == POSITIVE_ORIENTATION ? right_start_state(c) : right_end_state(c))

#define f_node(n) ((F_NODE*)(n))
#define prev_node(n) (f_node(n)->prev_node)
#define next_node(n) (f_node(n)->next_node)
#define propagation_status(n) (f_node(n)->propagation_status)
#define Node_vel(n) (f_node(n)->_node_vel)
#define node_copied_int(n) (f_node(n)->copied_int)

#define f_hyper_surf(hs) ((F_HYPER_SURF*)(hs))
#define wave_type(hs) (f_hyper_surf(hs)->wave_type)
#define Hs_flag(hs, i) (f_hyper_surf(hs)->Hs_flag[i])
#define do_not_redistribute(hs) Hs_flag(hs, 0)
#define never_redistribute(hs) Hs_flag(hs, 1)
#define untracked_hyper_surf(hs) Hs_flag(hs, 2)
#define redistribute_hyper_surface(hs) Hs_flag(hs, 4)
#define redistributed(hs) Hs_flag(hs, 5)
#define correspond_hyper_surf(hs) (f_hyper_surf(hs)->correspond_hyper_surf)
#define hs_copied_from(hs) (f_hyper_surf(hs)->hs_copied_from)
#define hs_copied_to(hs) (f_hyper_surf(hs)->hs_copied_to)
#define bstate_index(hs) (f_hyper_surf(hs)->bstate_index)
#define hypersurface_redistribute(hs) (f_hyper_surf(hs)->redistribute)
#define hypersurface_normal(hs) (f_hyper_surf(hs)->normal)
#define hypersurface_normal_name(hs) (f_hyper_surf(hs)->normal_name)
#define redistribution_direction(hs) (f_hyper_surf(hs)->redistribution_direction)
#define body_index(hs) (f_hyper_surf(hs)->body_index)
#define total_mass(hs) (f_hyper_surf(hs)->total_mass)
#define mom_inertial(hs) (f_hyper_surf(hs)->mom_inertial)
#define center_of_mass(hs) (f_hyper_surf(hs)->center_of_mass)
#define rotation_direction(hs) (f_hyper_surf(hs)->rotation_direction)
#define rotation_center(hs) (f_hyper_surf(hs)->rotation_center)
#define center_of_mass_velo(hs) (f_hyper_surf(hs)->center_of_mass_velo)
#define angular_velo(hs) (f_hyper_surf(hs)->angular_velo)
#define motion_type(hs) (f_hyper_surf(hs)->motion_type)

#define f_hyper_surf_bdry(hsb) ((F_HYPER_SURF_BOUNDARY*)(hsb))
#define correspond_hyper_surf_bdry(hsb) (f_hyper_surf_bdry(hsb)->correspond_hyper_surf_bdry)
#define hsb_copied_from(hsb) (f_hyper_surf_bdry(hsb)->hsb_copied_from)
#define hsb_copied_to(hsb) (f_hyper_surf_bdry(hsb)->hsb_copied_to)
#define hsbdry_type(hsb) (f_hyper_surf_bdry(hsb)->hsbdry_type)
#define node_type(n) hsbdry_type((n)->hsb)
#define curve_type(c) hsbdry_type((c)->hsb)

#define f_bond_tri(bt) ((F_BOND_TRI*)(bt))
#define left_start_btri_state(bt) (f_bond_tri(bt)->left_start_btri_state)
#define right_start_btri_state(bt) (f_bond_tri(bt)->right_start_btri_state)
#define left_end_btri_state(bt) (f_bond_tri(bt)->left_end_btri_state)
#define right_end_btri_state(bt) (f_bond_tri(bt)->right_end_btri_state)

#define Node_of_o_curve(oc) ((oc)->orient == POSITIVE_ORIENTATION ? (oc)->curve->start : (oc)->curve->end)
#define Opp_node_of_o_curve(oc) ((oc)->orient == NEGATIVE_ORIENTATION ? (oc)->curve->start : (oc)->curve->end)

#define boundary_state(bs) ((bs)->_boundary_state)
#define boundary_state_function(bs) ((bs)->_boundary_state_function)
#define boundary_state_function_name(bs) ((bs)->_boundary_state_function_name)
#define boundary_state_function_params(bs) ((bs)->_boundary_state_function_params)

#define Redistribution_count(fr) ((fr)->Redist.count)
#define Frequency_of_redistribution(fr, i) ((fr)->Redist.frequency[i])
#define Frequency_of_reconstruction(fr) ((fr)->Redist.reconstruction_frequency)
#define Front_spacing(fr, i) ((fr)->Redist.spacing[i])
#define Cosine_big_angle(fr, i) ((fr)->Redist.cos_big_angle[i])
#define Redistribution_info(fr) ((fr)->Redist)
#define Time_step_factor(fr) ((fr)->Tstep.time_step_factor)
#define Apply_CFL_at_nodes(fr) ((fr)->Tstep.apply_cfl_at_nodes)
#define Max_new_node_separation(fr) ((fr)->Tstep.max_sep)
#define Time_step_increase_factor(fr) ((fr)->Tstep.cfl_fudge)
#define Min_time_step_modification_factor(fr) ((fr)->Tstep.frac_floor)
#define Max_time_step_modification_factor(fr) ((fr)->Tstep.frac_ceil)
#define Spfr(fr) ((fr)->max_front_speed->_spfr)

/// Copies a state block of `size` bytes.
inline void sv_assign(Locstate dst, const void* src, size_t size) {
  if (size > 0 && dst != src) memcpy(dst, src, size);
}

#endif
