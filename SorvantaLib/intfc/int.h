// Records of the interface layer: interface, table and storage chunks, points, bonds, curves, nodes,
// hypersurfaces, surfaces, triangles, crossings, the per-dimension operation table and their accessors.
// Every record is a trivially copyable struct carved zero-filled from its interface's chunks and never
// freed one by one; the layers above enlarge records only by appending members behind these.
#ifndef SORVANTA_INTFC_INT_H
#define SORVANTA_INTFC_INT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "geom.h"
#include "iutil.h"

typedef int COMPONENT;
typedef void* POINTER;
typedef void* INTFC_STATE;  // caller-sized state block carried by points
typedef INTFC_STATE Locstate;

// Component values and requests.
enum {
  COMP_NONE = -1,           ///< no component; handed back unchanged
  COMP_ON_FRONT = -2,       ///< per-block marker: the block is crossed by the interface
  COMP_NEW = -3,            ///< request: one more than the largest component in use
  COMP_FIRST_FREE = -5,     ///< request: the smallest number in use nowhere
  COMP_EXTERIOR_BLOCK = -4  ///< per-block marker of the outermost layer of a 3-D grid
};

// Rectangular boundary types (one number space with the front layer's wave types).
enum BOUNDARY_TYPE {
  UNKNOWN_BOUNDARY_TYPE = -3,
  SUBDOMAIN_BOUNDARY = 1,
  PERIODIC_BOUNDARY = SUBDOMAIN_BOUNDARY,
  REFLECTION_BOUNDARY = 2,
  MIXED_TYPE_BOUNDARY = 3,
  OPEN_BOUNDARY = 4
};

// Triangle storage types.
enum { MIN_TRI_STORAGE = 1, TRI_PLUS_NORMAL = 16, FULL_TRI_GEOMETRY = 256 };

typedef struct _INTERFACE INTERFACE;
typedef struct _INTERFACE_TABLE INTERFACE_TABLE;
typedef struct _STORE_CHUNK STORE_CHUNK;
typedef struct _POINT POINT;
typedef struct _BOND BOND;
typedef struct _CURVE CURVE;
typedef struct _NODE NODE;
typedef struct _SURFACE SURFACE;
typedef struct _TRI TRI;
typedef struct _BOND_TRI BOND_TRI;
typedef struct _HYPER_SURF HYPER_SURF;
typedef struct _HYPER_SURF_BOUNDARY HYPER_SURF_BOUNDARY;
typedef struct _HYPER_SURF_ELEMENT HYPER_SURF_ELEMENT;  // opaque: a point, bond or triangle
typedef struct _CROSS CROSS;
typedef struct _CRXING CRXING;
typedef struct _O_NODE O_NODE;
typedef struct _O_CURVE O_CURVE;
typedef struct _C_BOND C_BOND;
typedef struct _C_CURVE C_CURVE;
typedef struct _COMPONENT_LIST COMPONENT_LIST;
typedef struct _COMP_EQUIV_CLASS COMP_EQUIV_CLASS;
typedef struct _I_USER_HOOKS I_USER_HOOKS;

// Pointer-array header: immediately in front of element 0 of every non-NULL pointer array.
struct PTR_ARRAY_HEADER {
  int32_t used;       ///< bytes occupied by entries, 8 per entry
  int32_t allocated;  ///< bytes of entry space in the block
};

// ---------------------------------------------------------------------------------------------
// Points, bonds, curves, nodes and hypersurfaces

struct _POINT {
  int boundary;             ///< six boundary bits (mask 0x3f)
  double _coords[MAXD];     ///< coordinates; the first dim are used
  unsigned int _flags;      ///< bit 0: Boundary_point; bit 1: propagated mark of the layers above
  INTERFACE* interface;     ///< its interface; set in one dimension only
  POINT* obj;               ///< the point itself; set in one dimension only
  HYPER_SURF* hs;           ///< the hypersurface carrying the point
  HYPER_SURF_ELEMENT* hse;  ///< the element carrying the point (bond in 2-D, triangle in 3-D)
  int sorted;               ///< visit mark of the 3-D point iterator and of reflection
  double _nor[MAXD];        ///< 3-D normal cache, +infinity when unset
  double _ref_nor[MAXD];    ///< rough 3-D normal of the first least-squares pass
  double curvature;         ///< curvature cache
  double _nor0[MAXD];       ///< fitted normal of the weighted least-squares normal, zero when made
  double vel[MAXD];         ///< point velocity, copied with the point by the front layer
  TRI** tris;               ///< 3-D: the triangles around the point (surface-file readers)
  int num_tris;             ///< 3-D: entries of tris
  int indx;                 ///< index word (grid face of a curve-crossing point)
  POINTER workspace;        ///< free for the operation in progress
};

struct _BOND {
  BOND* next;  ///< neighbour along the curve, NULL at the end
  BOND* prev;  ///< neighbour along the curve, NULL at the start
  POINT* start;
  POINT* end;
  double length;      ///< distance from start to end in the interface's dimension
  double bond_param;  ///< a word the layers above use; copied by copy_curve
  BOND_TRI** _btris;  ///< 3-D: NULL-terminated links to the triangles along the bond
};

struct _CURVE {
  int boundary;              ///< six boundary bits
  CURVE* obj;                ///< the curve itself
  HYPER_SURF* hs;            ///< 2-D: its hypersurface
  HYPER_SURF_BOUNDARY* hsb;  ///< 3-D: its hypersurface boundary
  INTERFACE* interface;      ///< its interface; NULL once deleted
  NODE* start;
  NODE* end;                ///< equal to start for a closed curve
  double _start_nor[MAXD];  ///< 2-D: normal at the start node position
  double _end_nor[MAXD];    ///< 2-D: normal at the end node position
  double _start_curvature;  ///< 2-D: curvature at the start node
  double _end_curvature;    ///< 2-D: curvature at the end node
  SURFACE** pos_surfaces;   ///< 3-D: surfaces it bounds positively
  SURFACE** neg_surfaces;   ///< 3-D: surfaces it bounds negatively
  POINTER layer_data;       ///< a word the layers above keep between the surface lists and the order
  int redist_order;         ///< redistribution order; 1 at make
  BOND* first;
  BOND* last;
  int num_points;   ///< points on the curve, both ends included
  int orientation;  ///< 2-D closed curves: 1 or -1 by the enclosed area, 0 when not set
  int layer_index;  ///< the layers above's last word, copied by copy_curve
};

struct _NODE {
  int boundary;              ///< six boundary bits; the front layer's cut flags above them
  NODE* obj;                 ///< the node itself
  HYPER_SURF_BOUNDARY* hsb;  ///< 2-D: its hypersurface boundary
  INTERFACE* interface;      ///< its interface; NULL once deleted
  POINT* posn;               ///< its position
  CURVE** in_curves;         ///< curves ending at the node
  CURVE** out_curves;        ///< curves starting at the node
  POINTER extra;             ///< untyped slot of the layers above, copied by copy_node
};

struct _HYPER_SURF {
  POINTER obj;  ///< the owner: POINT (1-D), CURVE (2-D) or SURFACE (3-D)
  INTERFACE* interface;
  HYPER_SURF* hs;      ///< the record itself
  COMPONENT pos_comp;  ///< component on the right of a curve's direction
  COMPONENT neg_comp;  ///< component on the left
  int hs_index;        ///< index of a surface's hypersurface in its interface
  int hs_serial;       ///< serial that identifies one surface across copies
};

struct _HYPER_SURF_BOUNDARY {
  POINTER obj;  ///< the owner: NODE (2-D) or CURVE (3-D)
  INTERFACE* interface;
  HYPER_SURF_BOUNDARY* hsb;  ///< the record itself
};

// ---------------------------------------------------------------------------------------------
// Surfaces and triangles

struct _TRI {
  POINT* __pts[3];      ///< the three vertices
  POINTER neighbor[3];  ///< per side: the TRI across it, or the BOND_TRI of its bond
  SURFACE* surf;        ///< the surface whose list holds the triangle
  TRI* prev;
  TRI* next;
  unsigned int boundary;  ///< bits 0..2: side i lies on a bond
  int mark;               ///< visit mark of the triangle-set tools
  union {
    int index;          ///< array number while a list is numbered
    POINTER workspace;  ///< old-to-new map while a surface is copied
    int icoords[3];     ///< grid-cell indices of the centroid
  } _work;
};

// What a triangle stores behind its base members, by triangle storage type.
struct TRI_NORMAL_STORE {  // type 16
  TRI tri;
  double tri_nor[3];  ///< the unnormalised normal
  double sqr_norm;    ///< its squared length
};
struct TRI_FULL_STORE {  // type 256
  TRI tri;
  double tri_nor[3];
  double sqr_norm;
  double side_lengths[3];
  double side_vectors[3][3];
  double* side_vector_ptrs[3];  ///< each to the matching entry of side_vectors
};

struct _SURFACE {
  unsigned int boundary;  ///< low six bits: the surface lies on the computational box
  SURFACE* obj;
  HYPER_SURF* hs;
  INTERFACE* interface;
  CURVE** pos_curves;
  CURVE** neg_curves;
  int wall_flag;     ///< 1 wall, 0 not, -1 reset
  int redist_order;  ///< 1 when made
  TRI _First_tri;    ///< head sentinel: its next is the first triangle
  TRI _Last_tri;     ///< tail sentinel: its prev is the last triangle
  int num_tri;
  C_CURVE** c_curves;  ///< crossing curves in which the surface takes part
};

struct _BOND_TRI {
  TRI* tri;
  SURFACE* surface;
  CURVE* curve;
  BOND* bond;
  int orient;  ///< ORIENTATION of the bond against the triangle's side
};

// ---------------------------------------------------------------------------------------------
// Component lists and equivalence classes

struct _COMPONENT_LIST {
  int num_comps;
  int max_num_comps;
  COMPONENT* comps;  ///< carved from the storage of the interface that owns the list
  int (*_is_comp_in_list)(COMPONENT, COMPONENT_LIST*, INTERFACE*);
  void (*_add_comp_to_list)(COMPONENT, COMPONENT_LIST*, INTERFACE*);
};

struct _COMP_EQUIV_CLASS {
  int num_comps;
  COMPONENT* comps;  ///< members in joining order; a multiple of 5 entries, unused ones -1
  COMP_EQUIV_CLASS* prev;
  COMP_EQUIV_CLASS* next;
};

// ---------------------------------------------------------------------------------------------
// Self-intersection and grid-crossing records

struct _CROSS {
  CROSS* prev;
  CROSS* next;
  POINT** pts;  ///< 1-D: points of a run out of order
  int npt;      ///< 1-D: entries of pts
  POINT* p;     ///< 2-D: the crossing point
  BOND* b1;
  BOND* b2;
  CURVE* c1;
  CURVE* c2;
  C_CURVE* c_curve;  ///< 3-D: the crossing curve the cross stands for
};

struct _CRXING {
  int crx_num;
  POINT* pt;
  BOND* bond;                ///< the bond the crossing lies on
  int end;                   ///< 2-D: end flag
  int direction;             ///< 2-D: crossing direction code
  HYPER_SURF* hs;            ///< the hypersurface crossed
  HYPER_SURF_BOUNDARY* hsb;  ///< face crossings: the boundary record of the crossing curve
  COMPONENT lcomp;           ///< 3-D: component at the lower end of the segment
  COMPONENT ucomp;           ///< 3-D: component at the upper end
  TRI* tri;                  ///< 3-D: the triangle crossed
  double a[3];               ///< 3-D: barycentric weights of the point in tri
  double dp2[3];             ///< 3-D: a vector kept by the reconstruction
  double ds2[3];             ///< 3-D: another vector kept by the reconstruction
  int dir;                   ///< 3-D: grid direction code of the segment
  int index;                 ///< 3-D: index kept by the reconstruction
  int lower_grid_index[3];   ///< grid indices of the lower end of the crossed segment
};

// Ordered node and oriented curves.
struct _O_NODE {
  O_NODE* prev;
  O_NODE* next;
  NODE* node;
  NODE** nopp;
  CURVE** nc;
  POINT** pt;
  double* ang;
  int* orient;
  int num_c;
};

struct _O_CURVE {
  CURVE* curve;
  int orient;
  O_CURVE* prev;
  O_CURVE* next;
};

struct O_CURVE_FAMILY {
  O_CURVE* first;
  O_CURVE* last;
};

// ---------------------------------------------------------------------------------------------
// Per-dimension operation table

struct _I_USER_HOOKS {
  // Record sizes in bytes; the front layer enlarges several.
  size_t size_interface;
  size_t size_point;
  size_t size_bond;
  size_t size_curve;
  size_t size_node;
  size_t size_bond_tri;
  size_t size_tri;
  size_t size_surface;
  size_t size_hyper_surf;
  size_t size_hyper_surf_element;  // unread
  size_t size_hyper_surf_bdry;
  size_t size_o_node;  // unread
  size_t chunk_size;   ///< usable bytes of one storage chunk

  int (*_nearest_interface_point)(double*, COMPONENT, INTERFACE*, int, HYPER_SURF*, double*, double*,
                                  HYPER_SURF_ELEMENT**, HYPER_SURF**);
  int (*_long_nearest_interface_point)(double*, COMPONENT, INTERFACE*, int, HYPER_SURF*, double*, double*,
                                       HYPER_SURF_ELEMENT**, HYPER_SURF**);
  int (*_nearest_similar_interface_point)(double*, COMPONENT, COMPONENT, INTERFACE*, int, HYPER_SURF*,
                                          double*, double*, HYPER_SURF_ELEMENT**, HYPER_SURF**);
  int (*_long_nearest_similar_interface_point)(double*, COMPONENT, COMPONENT, INTERFACE*, int, HYPER_SURF*,
                                               double*, double*, HYPER_SURF_ELEMENT**, HYPER_SURF**);
  int (*_next_point)(INTERFACE*, POINT**, HYPER_SURF_ELEMENT**, HYPER_SURF**);
  int (*_next_hypersurface)(INTERFACE*, HYPER_SURF**);
  int (*_read_boundary_type_from_string)(const char*, INTERFACE*);
  void (*_fprint_boundary_type)(FILE*, const char*, int, const char*, INTERFACE*);
  void (*_user_make_interface)(INTERFACE*);
  INTERFACE* (*_copy_interface)(INTERFACE*);
  int (*_user_read_print_interface)(void*, IO_TYPE*, INTERFACE*, int);
  void (*_fprint_interface)(FILE*, INTERFACE*);
  void (*_gview_plot_interface)(const char*, INTERFACE*);
  void (*_user_fprint_interface)(FILE*, INTERFACE*);
  int (*_delete_interface)(INTERFACE*);
  HYPER_SURF* (*_make_hypersurface)(COMPONENT, COMPONENT);
  void (*_user_copy_hyper_surf)(HYPER_SURF*, HYPER_SURF*);
  HYPER_SURF_BOUNDARY* (*_make_hypersurface_boundary)(void);
  NODE* (*_make_node)(POINT*);
  NODE* (*_copy_node)(NODE*);
  int (*_delete_node)(NODE*);
  void (*_fprint_node)(FILE*, NODE*);
  void (*_user_fprint_node)(FILE*, NODE*);
  NODE* (*_read_node)(INTERFACE*, int);
  int (*_user_read_node)(NODE*);
  void (*_user_read_print_node)(NODE*, IO_TYPE*, int);
  void (*_fprint_intfc_rect_grids)(FILE*, INTERFACE*);
  void (*_user_fprint_intfc_rect_grids)(FILE*, INTERFACE*);
  int (*_read_print_intfc_rect_grids)(IO_TYPE*, INTERFACE*, REMAP_INFO*);
  int (*_user_read_print_intfc_rect_grids)(IO_TYPE*, INTERFACE*, int, REMAP_INFO*);
  CURVE* (*_make_curve)(COMPONENT, COMPONENT, NODE*, NODE*);
  CURVE* (*_copy_curve)(CURVE*, NODE*, NODE*);
  int (*_delete_curve)(CURVE*);
  void (*_fprint_curve)(FILE*, CURVE*);
  void (*_user_fprint_curve)(FILE*, CURVE*);
  CURVE* (*_read_curve)(INTERFACE*, int);
  void (*_user_read_curve)(CURVE*);
  int (*_user_read_print_curve)(CURVE*, IO_TYPE*, int);
  int (*_user_split_curve)(int, POINT*, BOND*, CURVE*, CURVE**);
  int (*_user_join_curves)(CURVE*, CURVE*, CURVE*);
  BOND* (*_Bond)(POINT*, POINT*);
  BOND_TRI* (*_link_tri_to_bond)(BOND_TRI*, TRI*, SURFACE*, BOND*, CURVE*);
  void (*_reverse_bond)(BOND*);
  void (*_reorder_curve_link_list)(CURVE*);
  POINT* (*_Point)(double*);
  POINT* (*_Static_point)(INTERFACE*);
  POINT* (*_copy_point)(POINT*);
  POINT* (*_average_points)(int, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, POINT*, HYPER_SURF_ELEMENT*,
                            HYPER_SURF*);
  POINT* (*_make_point)(double*, COMPONENT, COMPONENT);
  int (*_delete_point)(POINT*);
  void (*_fprint_point)(FILE*, POINT*);
  void (*_user_fprint_point)(FILE*, POINT*);
  POINT* (*_read_point)(INTERFACE*, int);
  void (*_user_read_point)(INTERFACE*, POINT*);
  POINT* (*_read_print_point)(INTERFACE*, IO_TYPE*, int);
  void (*_user_read_print_point)(POINT*, IO_TYPE*, int);
  int (*_insert_point_in_bond)(POINT*, BOND*, CURVE*);
  int (*_delete_start_of_bond)(BOND*, CURVE*);
  int (*_delete_end_of_bond)(BOND*, CURVE*);
  SURFACE* (*_join_surfaces)(CURVE*);
  int (*_insert_point_in_tri)(POINT*, TRI*, SURFACE*);
  int (*_insert_point_in_tri_side)(POINT*, int, TRI*, SURFACE*);
  int (*_undo_insert_point_in_tri)(POINT*, TRI*, SURFACE*);
  int (*_undo_insert_point_in_tri_side)(POINT*, int, TRI*, SURFACE*);
  TRI* (*_make_tri)(POINT*, POINT*, POINT*, POINTER, POINTER, POINTER, int);
  SURFACE* (*_make_surface)(COMPONENT, COMPONENT, CURVE**, CURVE**);
  SURFACE* (*_copy_surface)(SURFACE*, CURVE**, CURVE**, int);
  int (*_delete_surface)(SURFACE*);
  void (*_fprint_surface)(FILE*, SURFACE*);
  void (*_user_fprint_surface)(FILE*, SURFACE*);
  SURFACE* (*_read_surface)(INTERFACE*, int);
  void (*_user_read_surface)(SURFACE*);
  void (*_user_read_print_surface)(SURFACE*, IO_TYPE*, int);
  C_BOND* (*_CBond)(C_BOND*, POINT*, POINT*, TRI*, TRI*);
  int (*_sort_bond_tris)(INTERFACE*);
  int (*_assign_btri_states)(BOND_TRI*, BOND_TRI*);
  void (*_send_interface)(INTERFACE*, int);
  INTERFACE* (*_receive_interface)(int);
  void (*_reconstruct_interface_pointers)(INTERFACE*, INTERFACE_TABLE*, POINTER*, POINTER*);
  void (*_reconstruct_point_pointers)(POINT*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
  void (*_reconstruct_node_pointers)(NODE*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
  void (*_reconstruct_bond_pointers)(BOND*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
  void (*_reconstruct_curve_pointers)(CURVE*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
  void (*_reconstruct_surface_pointers)(SURFACE*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
  void (*_reconstruct_tri_pointers)(TRI*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
  int (*_set_boundary)(INTERFACE*, RECT_GRID*, COMPONENT, double);
  void (*_user_install_faces)(SURFACE*, int);
  void (*_assign_curve_boundary_flag)(CURVE*);
  void (*_assign_curve_boundary_type)(CURVE*, int, int*);
  void (*_check_print_intfc)(const char*, const char*, char, INTERFACE*, int, int, int);
  SURFACE* (*_detach_one_surface)(SURFACE*);
  void (*_print_wall_crx)(const char*, int*, int, int, CRXING*);
  void (*_print_wall_curve_crx)(const char*, int*, int, int, CRXING*);
  void (*_print_wall_curve_crx0)(const char*, POINT*, int, CRXING*);
  int (*_intersections)(INTERFACE*, CROSS**, int);
  double (*_cross_tolerance)(INTERFACE*);
  void (*_print_intersections)(CROSS*, INTERFACE*);
  int (*_print_number_of_tangles)(const char*, INTERFACE*, CROSS*);
  void (*_print_crossing_elements)(CROSS*, INTERFACE*);
  CURVE* (*_attach_curve_to_node)(CURVE*, POINT*, BOND*, NODE*);
  void (*_invert_curve)(CURVE*);
  void (*_invert_surface)(SURFACE*);
  void (*_reverse_curve)(CURVE*);
  int (*_move_closed_loop_node)(CURVE*, BOND*);
  int (*_is_subdomain_boundary)(HYPER_SURF*);
  int (*_is_subdomain_node)(NODE*);
  int (*_is_virtual_fixed_node)(NODE*);
  void (*_fset_hyper_surf_color)(FILE*, HYPER_SURF*);
  INTERFACE* (*_zoom_interface)(INTERFACE*, RECT_GRID*, double*, double*, double**);
  void (*_reflect_interface)(INTERFACE*, double*, double*);
  int (*_reflect_surface)(SURFACE*, double*, double*);
  void (*_reflect_curve)(CURVE*, double*, double*);
  void (*_reflect_node)(NODE*, double*, double*);
  void (*_reflect_point)(POINT*, double*, double*, INTERFACE*);
  int (*_make_interface_topology_lists)(INTERFACE*);
  double (*_random01)(INTERFACE*);

  unsigned short int _random01_seed[3];  ///< state of the erand48 generator of random01
  COMPONENT_LIST _excluded_comps;
  int (*_consistent_interface)(INTERFACE*);

  double _parallel_tol;
  double _cross_tol_factor;
  double _MIN_SC_SEP;
  double _tol_4;
  double _tol_5;
  double _tol_6;
  double _rcb_sep_tol;
  double _tol_8;
  double _rcb_mac_tol;
  double _rcbc_widen;
  double _big_angle_tol;
  double _roots_eps_factor;
  int _short_curve_num_points;
};

// ---------------------------------------------------------------------------------------------
// Interface, its table and its storage

struct _INTERFACE {
  HYPER_SURF** hss;
  HYPER_SURF_BOUNDARY** hses;
  POINT** points;  ///< 1-D: kept in increasing x
  NODE** nodes;
  CURVE** curves;
  SURFACE** surfaces;
  int dim;
  int num_points;
  INTERFACE_TABLE* table;
  int modified;          ///< YES after every store and every record maker and deleter
  int geom_outdated[2];  ///< both YES after make, copy and every change of points or bonds
  int centroid_test;     ///< 3-D outside test by centroid (YES) or by vertices (NO)
  int rect_bdry_type[MAXD][2];
  COMPONENT default_comp;
  COMP_EQUIV_CLASS* e_comps;
  I_USER_HOOKS _i_user_hooks;  ///< the interface's own copy of the operation table
  int reconstructed_on_grid;   ///< YES while the triangles come from a block reconstruction
  C_CURVE** c_curves;          ///< crossing curves of the last 3-D intersection search
  POINTER point_tri_store;     ///< block holding the points' triangle lists (surface readers)
  INTERFACE* prev_intfc;       ///< an earlier interface; nothing sets it
};

struct _STORE_CHUNK {
  STORE_CHUNK* next;  ///< the block taken after this one
  STORE_CHUNK* prev;  ///< the block taken before it
  uint64_t size;      ///< usable bytes behind the header, so a reused chunk is never too small
  uint64_t reserved;  ///< keeps the usable part 16-byte aligned
};

struct _INTERFACE_TABLE {
  INTERFACE_TABLE* next;
  INTERFACE_TABLE* prev;
  STORE_CHUNK* first_chunk;
  STORE_CHUNK* last_chunk;
  STORE_CHUNK* big_chunks;  ///< oversize blocks, newest first
  POINTER top;              ///< next free byte in last_chunk
  uint64_t chunk_size;      ///< usable bytes of one chunk, from the hook record at make
  uint64_t remainder;       ///< free 8-byte words left in last_chunk
  int num_chunks;
  INTERFACE* interface;
  RECT_GRID rect_grid;  ///< topological grid
  int fixed_grid;
  int new_grid;
  COMPONENT max_comp;
  COMPONENT min_comp;
  COMPONENT ext_comp;
  int num_surfaces;  ///< surfaces made in this interface: source of surface numbers

  // Grid-crossing tables.
  int n_crx;
  int n_grid_segs;
  int* seg_crx_count;
  int** seg_crx_lists;
  int* seg_crx_lists_store;
  CRXING* crx_store;
  int crx_store_size;  ///< records in crx_store: the counted total and the spare ones
  COMPONENT* components;
  int* edge_flag;
  int n_curve_crx;
  int* curve_crx_count;
  int** curve_crx_lists;
  int* curve_crx_lists_store;
  CRXING* curve_crx_store;
  int* curve_crx_type;
  double*** area;
  double*** vol_frac;

  // Topology lists.
  COMPONENT* compon1d;
  int* num_of_points;
  POINT*** pts_in_zone;
  COMPONENT** compon2d;
  int** num_of_bonds;
  BOND**** bonds;
  CURVE**** curves;
  BOND** bondstore;
  CURVE** curvestore;
  COMPONENT*** compon3d;
  int*** num_of_tris;
  TRI***** tris;
  SURFACE***** surfaces;
  TRI** tristore;
  SURFACE** surfacestore;

  // Iterator cursors.
  int cur_point_index;    ///< 1-D point walk: position in points delivered last, -1 before the first
  int cur_curve_index;    ///< curve walk: position in curves delivered last, -1 before the first
  BOND* cur_bond;         ///< the bond of the current curve delivered last
  BOND pseudo_bond;       ///< position before a curve's first bond: its next is that bond
  int cur_point_at_end;   ///< 2-D point walk: the end point of cur_bond was delivered
  SURFACE** cur_surface;  ///< 3-D walks: the surface of the walk
  TRI* cur_tri;           ///< 3-D walks: the triangle of the walk
  int cur_vertex;         ///< 3-D point walk: the vertex of cur_tri looked at last

  int no_topology_lists;
};

// ---------------------------------------------------------------------------------------------
// Pointer queues

typedef struct _POINTER_Q POINTER_Q;
struct PQ_BLOCK {
  PQ_BLOCK* prev;   ///< the older block
  PQ_BLOCK* next;   ///< the newer block
  POINTER pointer;  ///< the block's slots
  int n_slots;      ///< slots in the block
};
struct PQ_HEADER {
  POINTER_Q* head;
  POINTER_Q* tail;
  PQ_BLOCK* pq_str;  ///< newest block of element slots
  PQ_BLOCK* p2str;   ///< newest block of attached records, NULL when none are attached
  int n_pq_used;     ///< slots used in the newest element block
  int n_p2_used;     ///< records used in the newest record block
  int num_elements;
  int alloc_type;    ///< 1 storage from store, 2 from array_T
  uint64_t p2sz;     ///< attached-record size
  int n_pqs_in_blk;  ///< slots per block
};
struct _POINTER_Q {
  POINTER_Q* prev;
  POINTER_Q* next;
  POINTER pointer;
  PQ_HEADER* pq_header;  ///< NULL once deleted
};

// ---------------------------------------------------------------------------------------------
// Perturbation series: each record is one block holding its arrays right behind the header

// z0 + sum_k A[k] sin(nu[k] . x + phase[k]) over the first dim - 1 coordinates; the block holds
// A[N], phase[N], the N row pointers of nu and the N x (dim - 1) frequencies, in that order.
struct FOURIER_POLY {
  int num_modes;  ///< number of modes N
  int dim;        ///< dimension of the space; each mode has dim - 1 frequencies
  double** nu;    ///< per mode its angular frequencies, radians per unit length
  double z0;      ///< mean position added to the series
  double* A;      ///< amplitudes
  double* phase;  ///< phases in radians
  double* L;      ///< lower corner of the domain the series was made for, or NULL
  double* U;      ///< upper corner of that domain, or NULL
};

// sum_n A[n] sqrt(n + 0.5) P_n(x), n = 0..max_degree; A[] lies right behind the header.
struct LEGENDRE_POLY {
  int max_degree;  ///< highest degree M
  double* A;       ///< the coefficients A[0..M]
};

// ---------------------------------------------------------------------------------------------
// Accessors

#define YES_NO_BIT(word, bit) (((word) >> (bit)) & 1)

#define Coords(p) ((p)->_coords)
#define Boundary(x) ((x)->boundary)
#define is_bdry(x) ((Boundary(x) & 0x3f) != 0)
#define set_is_bdry(x) (Boundary(x) |= 0x3f)
#define set_not_bdry(x) (Boundary(x) &= ~0x3f)
#define Boundary_point(p) ((p)->_flags & 1u)
#define set_boundary_point(p, yes) ((yes) ? ((p)->_flags |= 1u) : ((p)->_flags &= ~1u))
#define Hyper_surf(p) ((p)->hs)
#define Hyper_surf_element(p) ((p)->hse)
#define normal_at_point(p) ((p)->_nor)
#define Bond_tris(b) ((b)->_btris)
#define Hyper_surf_index(hs) ((hs)->hs_index)

#define positive_component(hs) ((hs)->pos_comp)
#define negative_component(hs) ((hs)->neg_comp)
#define Point_of_hs(hs) ((POINT*)(hs)->obj)
#define Curve_of_hs(hs) ((CURVE*)(hs)->obj)
#define Surface_of_hs(hs) ((SURFACE*)(hs)->obj)
#define Node_of_hsb(hsb) ((NODE*)(hsb)->obj)
#define Curve_of_hsb(hsb) ((CURVE*)(hsb)->obj)
#define Bond_of_hse(hse) ((BOND*)(hse))
#define Tri_of_hse(hse) ((TRI*)(hse))
#define Hyper_surf_element_of_bond(b) ((HYPER_SURF_ELEMENT*)(b))
#define Hyper_surf_element_of_tri(t) ((HYPER_SURF_ELEMENT*)(t))

#define Point_of_tri(t) ((t)->__pts)
#define Tri_on_side(t, i) ((TRI*)(t)->neighbor[i])
#define Bond_tri_on_side(t, i) ((BOND_TRI*)(t)->neighbor[i])
#define Boundary_tri(t) ((t)->boundary)
#define is_side_bdry(t, i) YES_NO_BIT(Boundary_tri(t), i)
#define Tri_index(t) ((t)->_work.index)
#define Tri_workspace(t) ((t)->_work.workspace)
#define Tri_icoords(t) ((t)->_work.icoords)
#define Tri_mark(t) ((t)->mark)
#define first_tri(s) ((s)->_First_tri.next)
#define last_tri(s) ((s)->_Last_tri.prev)
#define head_of_tri_list(s) (&(s)->_First_tri)
#define tail_of_tri_list(s) (&(s)->_Last_tri)
#define at_end_of_tri_list(t, s) ((t) == tail_of_tri_list(s))
#define no_tris_on_surface(s) (first_tri(s) == tail_of_tri_list(s))

#define start_normal(c) ((c)->_start_nor)
#define end_normal(c) ((c)->_end_nor)
#define start_curvature(c) ((c)->_start_curvature)
#define end_curvature(c) ((c)->_end_curvature)

#define table_of_intfc(intfc) ((intfc)->table)
/// Marks the interface changed: its topology lists are rebuilt, and its stored normals and curvatures
/// recomputed, when next needed.
inline void set_intfc_modified(INTERFACE* intfc) {
  intfc->modified = YES;
  intfc->geom_outdated[0] = intfc->geom_outdated[1] = YES;
}
#define topological_grid(intfc) ((intfc)->table->rect_grid)
#define max_component(intfc) ((intfc)->table->max_comp)
#define min_component(intfc) ((intfc)->table->min_comp)
#define exterior_component(intfc) ((intfc)->table->ext_comp)
#define no_topology_lists(intfc) ((intfc)->table->no_topology_lists)
#define interface_reconstructed(intfc) ((intfc)->reconstructed_on_grid)

#define i_user_interface(intfc) ((intfc)->_i_user_hooks)
#define random01_seed(intfc) (i_user_interface(intfc)._random01_seed)
#define excluded_comps(intfc) (i_user_interface(intfc)._excluded_comps)
#define chunk_size(intfc) (i_user_interface(intfc).chunk_size)
#define size_of_interface(intfc) (i_user_interface(intfc).size_interface)
#define size_of_point(intfc) (i_user_interface(intfc).size_point)
#define size_of_bond(intfc) (i_user_interface(intfc).size_bond)
#define size_of_curve(intfc) (i_user_interface(intfc).size_curve)
#define size_of_node(intfc) (i_user_interface(intfc).size_node)
#define size_of_bond_tri(intfc) (i_user_interface(intfc).size_bond_tri)
#define size_of_tri(intfc) (i_user_interface(intfc).size_tri)
#define size_of_surface(intfc) (i_user_interface(intfc).size_surface)
#define size_of_hyper_surf(intfc) (i_user_interface(intfc).size_hyper_surf)
#define size_of_hyper_surf_bdry(intfc) (i_user_interface(intfc).size_hyper_surf_bdry)
#define parallel_tol(intfc) (i_user_interface(intfc)._parallel_tol)
#define cross_tol_factor(intfc) (i_user_interface(intfc)._cross_tol_factor)
#define sin2_tol(intfc) cross_tol_factor(intfc)
#define MIN_SC_SEP(intfc) (i_user_interface(intfc)._MIN_SC_SEP)
#define short_curve_num_points(intfc) (i_user_interface(intfc)._short_curve_num_points)

// Three-dimensional records, then the front layer's extensions, then the functions.
#include "int3d.h"
// clang-format off
#include "frecs.h"
#include "iprotos.h"
// clang-format on

#endif
