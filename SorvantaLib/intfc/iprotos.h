// Functions of the interface layer, grouped by the file that defines them.
#ifndef SORVANTA_INTFC_IPROTOS_H
#define SORVANTA_INTFC_IPROTOS_H

#include <functional>
#include <vector>

typedef HYPER_SURF_ELEMENT HSE_T;

// istorage.cpp
INTERFACE* make_interface(int dim);
INTERFACE* current_interface();
void set_current_interface(INTERFACE* intfc);
int exists_interface(INTERFACE* intfc);
INTERFACE_TABLE* table_of_interface(INTERFACE* intfc);
INTERFACE_TABLE* interface_table_list();
unsigned long long interface_number(INTERFACE* intfc);
unsigned long long table_number(INTERFACE_TABLE* table);
POINTER store(size_t len);
POINTER Store(size_t len);
STORE_CHUNK* new_chunk(INTERFACE_TABLE* table);
POINTER init_table_Store(size_t len, INTERFACE* holder_intfc);
int i_delete_interface(INTERFACE* intfc);
void print_table_list();
void print_table(INTERFACE_TABLE* table);
int free_chunk_count();
STORE_CHUNK* first_free_chunk();
POINTER chunk_data(STORE_CHUNK* chunk);
void reset_interface_storage_for_tests();

// itransfer.cpp
/// Where a transfer's messages go and come from: the communication layer, or a test's loopback.
struct INTFC_MESSENGER {
  void (*send)(int tag, const void* buf, size_t len, int node, void* context);
  void (*recv)(int tag, int node, void* buf, size_t len, void* context);
  void* context;
};
POINTER _new_address(INTERFACE* intfc, POINTER old, POINTER* old_starts, POINTER* new_starts, int n);
int first_reconstruction_of_point(POINT* p);
void send_interface_with(INTERFACE* intfc, int dst, const INTFC_MESSENGER* messenger);
INTERFACE* receive_interface_with(int src, const INTFC_MESSENGER* messenger);

// ihooks.cpp
I_USER_HOOKS* i_user_hook(int dim);
void i_preserve_user_hooks(int dim, int flag);
void SetChunkSize(size_t words);
void set_tri_size_in_hooks(size_t size);
void reset_user_hooks_for_tests();
double i_random01(INTERFACE* intfc);
double i_cross_tolerance(INTERFACE* intfc);
void i_user_make_interface(INTERFACE*);
void i_user_copy_hyper_surf(HYPER_SURF*, HYPER_SURF*);
void i_user_fprint_interface(FILE*, INTERFACE*);
void i_user_fprint_intfc_rect_grids(FILE*, INTERFACE*);
int i_user_read_print_intfc_rect_grids(IO_TYPE*, INTERFACE*, int, REMAP_INFO*);
void i_fset_hyper_surf_color(FILE*, HYPER_SURF*);
void i_user_fprint_point(FILE*, POINT*);
void i_user_read_point(INTERFACE*, POINT*);
void i_user_read_print_point(POINT*, IO_TYPE*, int);
void i_user_fprint_node(FILE*, NODE*);
void i_user_read_print_node(NODE*, IO_TYPE*, int);
void i_user_fprint_curve(FILE*, CURVE*);
void i_user_read_curve(CURVE*);
void i_user_fprint_surface(FILE*, SURFACE*);
void i_user_read_surface(SURFACE*);
void i_user_read_print_surface(SURFACE*, IO_TYPE*, int);
void i_user_install_faces(SURFACE*, int);
void i_assign_curve_boundary_flag(CURVE*);
int i_user_read_print_interface(void*, IO_TYPE*, INTERFACE*, int);
int i_user_read_node(NODE*);
int i_user_read_print_curve(CURVE*, IO_TYPE*, int);
int i_user_split_curve(int, POINT*, BOND*, CURVE*, CURVE**);
int i_user_join_curves(CURVE*, CURVE*, CURVE*);

// Defaults of the operation table built in other files.
int nearest_interface_point3d(double*, COMPONENT, INTERFACE*, int, HYPER_SURF*, double*, double*, HSE_T**,
                              HYPER_SURF**);
int long_nearest_interface_point3d(double*, COMPONENT, INTERFACE*, int, HYPER_SURF*, double*, double*,
                                   HSE_T**, HYPER_SURF**);
int nearest_similar_interface_point3d(double*, COMPONENT, COMPONENT, INTERFACE*, int, HYPER_SURF*, double*,
                                      double*, HSE_T**, HYPER_SURF**);
int long_nearest_similar_interface_point3d(double*, COMPONENT, COMPONENT, INTERFACE*, int, HYPER_SURF*,
                                           double*, double*, HSE_T**, HYPER_SURF**);
int nearest_interface_point_within_range3d(double*, COMPONENT, INTERFACE*, int, HYPER_SURF*, double*, double*,
                                           HSE_T**, HYPER_SURF**, int);
int next_point3d(INTERFACE*, POINT**, HSE_T**, HYPER_SURF**);
int next_hypersurface3d(INTERFACE*, HYPER_SURF**);
void i_gview_plot_interface(const char*, INTERFACE*);
NODE* i_read_node(INTERFACE*, int);
CURVE* i_read_curve(INTERFACE*, int);
POINT* i_read_point(INTERFACE*, int);
POINT* i_read_print_point(INTERFACE*, IO_TYPE*, int);
BOND_TRI* i_link_tri_to_bond(BOND_TRI*, TRI*, SURFACE*, BOND*, CURVE*);
void i_reverse_bond(BOND*);
void i_reorder_curve_link_list(CURVE*);
SURFACE* i_join_surfaces(CURVE*);
int i_insert_point_in_tri(POINT*, TRI*, SURFACE*);
int i_insert_point_in_tri_side(POINT*, int, TRI*, SURFACE*);
int i_undo_insert_point_in_tri(POINT*, TRI*, SURFACE*);
int i_undo_insert_point_in_tri_side(POINT*, int, TRI*, SURFACE*);
TRI* i_make_tri(POINT*, POINT*, POINT*, POINTER, POINTER, POINTER, int);
SURFACE* i_make_surface(COMPONENT, COMPONENT, CURVE**, CURVE**);
SURFACE* i_copy_surface(SURFACE*, CURVE**, CURVE**, int);
int i_delete_surface(SURFACE*);
void i_fprint_surface(FILE*, SURFACE*);
SURFACE* i_read_surface(INTERFACE*, int);
C_BOND* i_CBond(C_BOND*, POINT*, POINT*, TRI*, TRI*);
int i_sort_bond_tris(INTERFACE*);
void i_send_interface(INTERFACE*, int);
INTERFACE* i_receive_interface(int);
void i_reconstruct_interface_pointers(INTERFACE*, INTERFACE_TABLE*, POINTER*, POINTER*);
void i_reconstruct_point_pointers(POINT*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
void i_reconstruct_node_pointers(NODE*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
void i_reconstruct_bond_pointers(BOND*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
void i_reconstruct_curve_pointers(CURVE*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
void i_reconstruct_surface_pointers(SURFACE*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
void i_reconstruct_tri_pointers(TRI*, INTERFACE*, INTERFACE*, POINTER*, POINTER*, int);
int i_set_boundary3d(INTERFACE*, RECT_GRID*, COMPONENT, double);
int i_intersections3d(INTERFACE*, CROSS**, int);
void i_print_intersections3d(CROSS*, INTERFACE*);
void i_print_crossing_elements3d(CROSS*, INTERFACE*);
INTERFACE* i_zoom_interface(INTERFACE*, RECT_GRID*, double*, double*, double**);
void i_reflect_interface1d(INTERFACE*, double*, double*);
void i_reflect_interface2d(INTERFACE*, double*, double*);
void i_reflect_interface3d(INTERFACE*, double*, double*);
int i_reflect_surface(SURFACE*, double*, double*);
void i_reflect_curve(CURVE*, double*, double*);
void i_reflect_node(NODE*, double*, double*);
void i_reflect_point(POINT*, double*, double*, INTERFACE*);
int make_tri_comp_lists(INTERFACE*);
int i_consistent_interface(INTERFACE*);

// ielements.cpp
HYPER_SURF* i_make_hypersurface(COMPONENT neg_comp, COMPONENT pos_comp);
HYPER_SURF_BOUNDARY* i_make_hypersurface_boundary();
NODE* i_make_node(POINT* posn);
NODE* i_copy_node(NODE* n);
int i_delete_node(NODE* n);
CURVE* i_make_curve(COMPONENT neg_comp, COMPONENT pos_comp, NODE* start, NODE* end);
CURVE* i_copy_curve(CURVE* c, NODE* start, NODE* end);
int i_delete_curve(CURVE* c);
BOND* i_Bond(POINT* start, POINT* end);
POINT* i_Point(double* coords);
POINT* i_make_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp);
POINT* i_Static_point(INTERFACE* intfc);
POINT* i_copy_point(POINT* p);
int i_delete_point(POINT* p);
POINT* i_average_points(int newpoint, POINT* p1, HSE_T* hse1, HYPER_SURF* hs1, POINT* p2, HSE_T* hse2,
                        HYPER_SURF* hs2);
int i_insert_point_in_bond(POINT* p, BOND* b, CURVE* c);
int i_delete_start_of_bond(BOND* b, CURVE* c);
int i_delete_end_of_bond(BOND* b, CURVE* c);
void set_bond_length(BOND* b, int dim);

// icurves.cpp
NODE* node_of_point(POINT* p, INTERFACE* intfc);
CURVE* curve_of_bond(BOND* b, INTERFACE* intfc);
CURVE** split_curve(POINT* p, BOND* b, CURVE* c, COMPONENT left1, COMPONENT right1, COMPONENT left2,
                    COMPONENT right2);
CURVE* join_curves(CURVE* c1, CURVE* c2, COMPONENT neg_comp, COMPONENT pos_comp, BOND** bond);
int change_node_of_closed_curve(POINT* p, CURVE* c);
void reset_nodes_posn(INTERFACE* intfc);
void order_interface(INTERFACE* intfc);
int delete_scn(SURFACE* s);
void delete_from_cross_list(CROSS* cr);
/// Gives every point of a two-dimensional curve its curve's hypersurface and the bond holding it.
void set_points_on_curve(CURVE* c);

// ipublic.cpp: each picks an interface and calls the slot of the same name in its table.
int nearest_interface_point(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                            double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out);
int long_nearest_interface_point(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                                 double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out);
int nearest_similar_interface_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp, INTERFACE* intfc,
                                    int bdry, HYPER_SURF* hs, double* ans, double* t, HSE_T** hse,
                                    HYPER_SURF** hs_out);
int long_nearest_similar_interface_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp,
                                         INTERFACE* intfc, int bdry, HYPER_SURF* hs, double* ans, double* t,
                                         HSE_T** hse, HYPER_SURF** hs_out);
int nearest_interface_point_within_range(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry,
                                         HYPER_SURF* hs, double* ans, double* t, HSE_T** hse,
                                         HYPER_SURF** hs_out, int range);
int next_point(INTERFACE* intfc, POINT** p, HSE_T** hse, HYPER_SURF** hs);
int next_hypersurface(INTERFACE* intfc, HYPER_SURF** hs);
void fprint_boundary_type(FILE* file, const char* mesg1, int type, const char* mesg2, INTERFACE* intfc);
int read_boundary_type_from_string(const char* type, INTERFACE* intfc);
void user_make_interface(INTERFACE* intfc);
INTERFACE* copy_interface(INTERFACE* intfc);
int user_read_print_interface(void* init, IO_TYPE* io_type, INTERFACE* intfc, int overlay);
void print_interface(INTERFACE* intfc);
void fprint_interface(FILE* file, INTERFACE* intfc);
void user_fprint_interface(FILE* file, INTERFACE* intfc);
void gview_plot_interface(const char* dir, INTERFACE* intfc);
int delete_interface(INTERFACE* intfc);
HYPER_SURF* make_hypersurface(COMPONENT neg_comp, COMPONENT pos_comp);
void user_copy_hyper_surf(HYPER_SURF* new_hs, HYPER_SURF* hs);
HYPER_SURF_BOUNDARY* make_hypersurface_boundary();
NODE* make_node(POINT* posn);
NODE* copy_node(NODE* n);
int delete_node(NODE* n);
void print_node(NODE* n);
void fprint_node(FILE* file, NODE* n);
void user_fprint_node(FILE* file, NODE* n);
NODE* read_node(INTERFACE* intfc, int number);
int user_read_node(NODE* n);
void user_read_print_node(NODE* n, IO_TYPE* io_type, int overlay);
void fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc);
void user_fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc);
int read_print_intfc_rect_grids(IO_TYPE* io_type, INTERFACE* intfc, REMAP_INFO* remap);
int user_read_print_intfc_rect_grids(IO_TYPE* io_type, INTERFACE* intfc, int flag, REMAP_INFO* remap);
CURVE* make_curve(COMPONENT neg_comp, COMPONENT pos_comp, NODE* start, NODE* end);
CURVE* copy_curve(CURVE* c, NODE* start, NODE* end);
int delete_curve(CURVE* c);
void print_curve(CURVE* c);
void fprint_curve(FILE* file, CURVE* c);
void user_fprint_curve(FILE* file, CURVE* c);
CURVE* read_curve(INTERFACE* intfc, int number);
void user_read_curve(CURVE* c);
int user_read_print_curve(CURVE* c, IO_TYPE* io_type, int overlay);
int user_split_curve(int is_a_node, POINT* p, BOND* bond, CURVE* c, CURVE** curves);
int user_join_curves(CURVE* joined, CURVE* c1, CURVE* c2);
BOND* Bond(POINT* start, POINT* end);
BOND_TRI* link_tri_to_bond(BOND_TRI* btri, TRI* tri, SURFACE* s, BOND* b, CURVE* c);
void reverse_bond(BOND* b);
void reorder_curve_link_list(CURVE* c);
C_BOND* CBond(C_BOND* cb, POINT* start, POINT* end, TRI* t1, TRI* t2);
POINT* Point(double* coords);
POINT* Static_point(INTERFACE* intfc);
POINT* copy_point(POINT* p);
POINT* average_points(int newpoint, POINT* p1, HSE_T* hse1, HYPER_SURF* hs1, POINT* p2, HSE_T* hse2,
                      HYPER_SURF* hs2);
POINT* make_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp);
int delete_point(POINT* p);
void print_point(POINT* p);
void fprint_point(FILE* file, POINT* p);
void user_fprint_point(FILE* file, POINT* p);
POINT* read_point(INTERFACE* intfc, int number);
POINT* read_print_point(INTERFACE* intfc, IO_TYPE* io_type, int overlay);
void user_read_point(INTERFACE* intfc, POINT* p);
void user_read_print_point(POINT* p, IO_TYPE* io_type, int overlay);
int insert_point_in_bond(POINT* p, BOND* b, CURVE* c);
int delete_start_of_bond(BOND* b, CURVE* c);
int delete_end_of_bond(BOND* b, CURVE* c);
int insert_point_in_tri(POINT* p, TRI* tri, SURFACE* s);
int undo_insert_point_in_tri(POINT* p, TRI* tri, SURFACE* s);
int insert_point_in_tri_side(POINT* p, int side, TRI* tri, SURFACE* s);
int undo_insert_point_in_tri_side(POINT* p, int side, TRI* tri, SURFACE* s);
TRI* make_tri(POINT* p0, POINT* p1, POINT* p2, POINTER nb0, POINTER nb1, POINTER nb2, int boundary);
SURFACE* make_surface(COMPONENT neg_comp, COMPONENT pos_comp, CURVE** neg_curves, CURVE** pos_curves);
SURFACE* copy_surface(SURFACE* s, CURVE** pos_curves, CURVE** neg_curves, int copy_tris);
int delete_surface(SURFACE* s);
SURFACE* join_surfaces(CURVE* c);
void print_surface(SURFACE* s);
void fprint_surface(FILE* file, SURFACE* s);
void user_fprint_surface(FILE* file, SURFACE* s);
SURFACE* read_surface(INTERFACE* intfc, int number);
void user_read_surface(SURFACE* s);
void user_read_print_surface(SURFACE* s, IO_TYPE* io_type, int overlay);
void user_install_faces(SURFACE* s, int face);
void send_interface(INTERFACE* intfc, int destination);
INTERFACE* receive_interface(int source);
void reconstruct_interface_pointers(INTERFACE* intfc, INTERFACE_TABLE* table, POINTER* old_starts,
                                    POINTER* new_starts);
void reconstruct_point_pointers(POINT* p, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                POINTER* new_starts, int num_chunks);
void reconstruct_node_pointers(NODE* n, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                               POINTER* new_starts, int num_chunks);
void reconstruct_bond_pointers(BOND* b, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                               POINTER* new_starts, int num_chunks);
void reconstruct_curve_pointers(CURVE* c, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                POINTER* new_starts, int num_chunks);
void reconstruct_surface_pointers(SURFACE* s, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                  POINTER* new_starts, int num_chunks);
void reconstruct_tri_pointers(TRI* t, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                              POINTER* new_starts, int num_chunks);
int set_boundary(INTERFACE* intfc, RECT_GRID* grid, COMPONENT comp, double eps);
void assign_curve_boundary_flag(CURVE* c);
void assign_curve_boundary_type(CURVE* c, int dir, int* sides);
int intersections(INTERFACE* intfc, CROSS** cross, int bdry);
double cross_tolerance(INTERFACE* intfc);
void print_intersections(CROSS* cross, INTERFACE* intfc);
int print_number_of_tangles(const char* mesg, INTERFACE* intfc, CROSS* cross);
void print_crossing_elements(CROSS* cross, INTERFACE* intfc);
CURVE* attach_curve_to_node(CURVE* c, POINT* p, BOND* b, NODE* n);
void invert_curve(CURVE* c);
void reverse_curve(CURVE* c);
void invert_surface(SURFACE* s);
int move_closed_loop_node(CURVE* c, BOND* b);
int is_subdomain_boundary(HYPER_SURF* hs);
int is_subdomain_node(NODE* n);
int is_virtual_fixed_node(NODE* n);
void fset_hyper_surf_color(FILE* file, HYPER_SURF* hs);
INTERFACE* zoom_interface(INTERFACE* intfc, RECT_GRID* grid, double* L, double* U, double** Q);
void reflect_interface(INTERFACE* intfc, double* point, double* normal);
void reflect_node(NODE* n, double* point, double* normal);
void reflect_curve(CURVE* c, double* point, double* normal);
int reflect_surface(SURFACE* s, double* point, double* normal);
void reflect_point(POINT* p, double* point, double* normal, INTERFACE* intfc);
int consistent_interface(INTERFACE* intfc);
int sort_bond_tris(INTERFACE* intfc);
int assign_btri_states(BOND_TRI* btri, BOND_TRI* other);
SURFACE* detach_one_surface(SURFACE* s);
void check_print_intfc(const char* mesg, const char* name, char letter, INTERFACE* intfc, int step, int fstep,
                       int final_print);
void print_wall_crx(const char* mesg, int* ip, int dir, int k, CRXING* crx);
void print_wall_curve_crx(const char* mesg, int* ip, int dir, int k, CRXING* crx);
void print_wall_curve_crx0(const char* mesg, POINT* p, int k, CRXING* crx);
double random01(INTERFACE* intfc);
int make_interface_topology_lists(INTERFACE* intfc);

// ipointers.cpp
int _add_to_pointers(POINTER p, POINTER** parray);
int _unique_add_to_pointers(POINTER p, POINTER** parray);
int _pointer_is_in_array(POINTER p, POINTER* array);
int _add_to_ordered_pointers(POINTER newp, POINTER after, POINTER** parray);
int _index_of_pointer_in_array(POINTER p, POINTER* array, int* index);
int _delete_from_pointers(POINTER p, POINTER** parray);
int _delete_from_pointers_if_present(POINTER p, POINTER** parray);
int _delete_from_ordered_pointers(POINTER p, POINTER** parray);
int _delete_from_ordered_pointers_at_location(int index, POINTER** parray);
int _insert_in_pointers_at(POINTER p, int index, POINTER** parray);
int size_of_pointers(const void* array);
int allocated_size_of_pointers(const void* array);
POINTER_Q* add_to_pointer_queue(POINTER p, POINTER_Q* after);
POINTER_Q* delete_from_pointer_queue(POINTER_Q* e);
POINTER_Q* head_of_pointer_queue(POINTER_Q* e);
POINTER_Q* tail_of_pointer_queue(POINTER_Q* e);
void set_pointer_queue_opts(int key, ...);
void free_pointer_queue_pool();

#define add_to_pointers(p, pa) _add_to_pointers((POINTER)(p), (POINTER**)(pa))
#define unique_add_to_pointers(p, pa) _unique_add_to_pointers((POINTER)(p), (POINTER**)(pa))
#define pointer_is_in_array(p, a) _pointer_is_in_array((POINTER)(p), (POINTER*)(a))
#define add_to_ordered_pointers(p, after, pa) \
  _add_to_ordered_pointers((POINTER)(p), (POINTER)(after), (POINTER**)(pa))
#define index_of_pointer_in_array(p, a, ip) _index_of_pointer_in_array((POINTER)(p), (POINTER*)(a), ip)
#define delete_from_pointers(p, pa) _delete_from_pointers((POINTER)(p), (POINTER**)(pa))
#define delete_from_pointers_if_present(p, pa) _delete_from_pointers_if_present((POINTER)(p), (POINTER**)(pa))
#define delete_from_ordered_pointers(p, pa) _delete_from_ordered_pointers((POINTER)(p), (POINTER**)(pa))
#define delete_from_ordered_pointers_at_location(i, pa) \
  _delete_from_ordered_pointers_at_location(i, (POINTER**)(pa))

// iiterators.cpp
int next_point1d(INTERFACE* intfc, POINT** p, HSE_T** hse, HYPER_SURF** hs);
int next_hypersurface1d(INTERFACE* intfc, HYPER_SURF** hs);
int next_point2d(INTERFACE* intfc, POINT** p, HSE_T** hse, HYPER_SURF** hs);
int next_hypersurface2d(INTERFACE* intfc, HYPER_SURF** hs);
int next_bond(INTERFACE* intfc, BOND** b, CURVE** c);
int next_curve(INTERFACE* intfc, CURVE** c);

// ihash.cpp
void reset_hash_table(POINTER* table, int n);
POINTER* add_to_hash_table(POINTER key, POINTER value, POINTER* table, int n);
POINTER find_from_hash_table(POINTER key, POINTER* table, int n);

// icomp.cpp
COMPONENT new_component(COMPONENT comp);
int is_excluded_comp(COMPONENT comp, INTERFACE* intfc);
void exclude_comp(COMPONENT comp, INTERFACE* intfc);
int i_is_excluded_comp(COMPONENT comp, COMPONENT_LIST* list, INTERFACE* intfc);
void i_add_comp_to_list(COMPONENT comp, COMPONENT_LIST* list, INTERFACE* intfc);
int i_is_comp_in_list(COMPONENT comp, COMPONENT_LIST* list);
void reset_components_for_tests();

// iequiv.cpp
void set_equivalent_comps(COMPONENT comp1, COMPONENT comp2, INTERFACE* intfc);
int equivalent_comps(COMPONENT comp1, COMPONENT comp2, INTERFACE* intfc);
COMPONENT* equivalent_components_list(COMPONENT comp, int* n, INTERFACE* intfc);
COMP_EQUIV_CLASS* copy_e_comps(INTERFACE* intfc);
void fprint_comp_equiv_lists(FILE* file, INTERFACE* intfc);

// itopgrid.cpp: the topological grid, component lookup dispatch, components around nodes.
void set_topological_grid(INTERFACE* intfc, RECT_GRID* grid);
/// YES when the point lies in a block of the interface's topological grid, whose indices go to icoords.
int top_grid_block(const double* coords, INTERFACE* intfc, int* icoords);
COMPONENT component(double* coords, INTERFACE* intfc);
COMPONENT long_component(double* coords, INTERFACE* intfc);
COMPONENT nearest_interior_comp(int several, COMPONENT comp, double* coords, INTERFACE* intfc);
void show_COMP(FILE* file, INTERFACE* intfc);
int check_comps_at_nodes(INTERFACE* intfc, O_NODE** onode_list);
int comps_consistent_at_node(NODE* node);

// iexact2d.cpp: exact signs of planar predicates on the given doubles.
/// The orientation of a, b, c: 1 for a left turn ((b - a) x (c - a) > 0), -1 for a right turn, 0 collinear.
int exact_orientation2d(const double* a, const double* b, const double* c);
/// The sign of (a - b) . (c - b): 1, 0 or -1.
int exact_dot_sign2d(const double* a, const double* b, const double* c);

// ilocate2d.cpp: two-dimensional block lists and point location.
extern POINT* p_closest;
extern BOND* b_closest;
extern CURVE* c_closest;
int make_bond_comp_lists(INTERFACE* intfc);
COMPONENT component2d(double* coords, INTERFACE* intfc);
COMPONENT long_component2d(double* coords, INTERFACE* intfc);
int find_on_front_block_range2d(int ix, int iy, COMPONENT* comps, int ncomps, INTERFACE* intfc, int bdry,
                                double x, double y, HYPER_SURF* hs, int* ixmin, int* ixmax, int* iymin,
                                int* iymax, int max_rings);
int convex_side(POINT* p, BOND* b, int side);
int check_closest_point_is_node(double* coords, int side, HYPER_SURF* hs, COMPONENT comp, COMPONENT neg_comp,
                                COMPONENT pos_comp, int bdry, INTERFACE* intfc);
double shortest_distance2d(double* coords, BOND* b, POINT** vertex, double* perp2, int* side);
void show_COMP_2d(FILE* file, INTERFACE* intfc);
void show_box_comp_crx(int* lo, int* hi, RECT_GRID* grid, COMPONENT* comp, int* seg_crx_count);

// inearest2d.cpp: two-dimensional nearest interface points.
int nearest_interface_point2d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                              double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out);
int long_nearest_interface_point2d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                                   double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out);
int nearest_interface_point_within_range2d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry,
                                           HYPER_SURF* hs, double* ans, double* t, HSE_T** hse,
                                           HYPER_SURF** hs_out, int range);
int nearest_similar_interface_point2d(double* coords, COMPONENT neg_comp, COMPONENT pos_comp,
                                      INTERFACE* intfc, int bdry, HYPER_SURF* hs, double* ans, double* t,
                                      HSE_T** hse, HYPER_SURF** hs_out);
int long_nearest_similar_interface_point2d(double* coords, COMPONENT neg_comp, COMPONENT pos_comp,
                                           INTERFACE* intfc, int bdry, HYPER_SURF* hs, double* ans, double* t,
                                           HSE_T** hse, HYPER_SURF** hs_out);

// ilocate1d.cpp: one-dimensional point location, order runs and component repair.
int make_point_comp_lists(INTERFACE* intfc);
COMPONENT component1d(double* coords, INTERFACE* intfc);
int nearest_interface_point1d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                              double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out);
int long_nearest_interface_point1d(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                                   double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out);
int i_intersections1d(INTERFACE* intfc, CROSS** cross, int include_bdry);
void i_print_intersections1d(CROSS* cross, INTERFACE* intfc);
int consistent_components1d(INTERFACE* intfc);
void reset_intfc_components(INTERFACE* intfc);
int pt_compr(const void* p1, const void* p2);
void show_COMP_1d(FILE* file, INTERFACE* intfc);
void show_point_comp_lists(INTERFACE* intfc);

// icross.cpp: cross lists.
void add_to_cross_list(CROSS** tail, CURVE* c1, BOND* b1, CURVE* c2, BOND* b2, POINT* p);
void insert_in_cross_list(CROSS* cr, CROSS* new_cr);
void rcl_after_split(CROSS* cr, POINT* p, BOND* b, CURVE* c, CURVE** csplit);
void rcl_after_join(CROSS* cr, CURVE* c, CURVE* c1, CURVE* c2);
void rcl_after_insert_point(CROSS* cr, POINT* p, BOND* b);
void rcl_after_delete_bond_fragment_at_node(CROSS* cr, POINT* p, CURVE* c, int orient);
int find_companion_cross(CROSS* cr, CROSS** companion, int* c1_orient, int* c2_orient,
                         int* companion_c1_orient, int* companion_c2_orient);
double distance_between_points_on_curve(POINT* p1, BOND* b1, POINT* p2, BOND* b2, CURVE* c, int direction);
void print_cross(CROSS* cr);
void print_cross_list(CROSS* cr);

// iintersect2d.cpp: two-dimensional intersection search.
int i_intersections2d(INTERFACE* intfc, CROSS** cross, int include_bdry);
int cross_bonds(BOND* b1, BOND* b2, POINT* p);
int bond_crosses_curve(BOND* b, CURVE* c, POINT* p, BOND** bc, int orient);
void i_print_intersections2d(CROSS* cross, INTERFACE* intfc);
void i_print_crossing_elements2d(CROSS* cross, INTERFACE* intfc);

// icopy.cpp
INTERFACE* i_copy_interface(INTERFACE* intfc);

// isetbdry.cpp: rectangular boundary set-up.
/// One entry of the two-dimensional boundary-point list, carved from interface storage.
struct BPOINT {
  BPOINT* prev;
  BPOINT* next;
  NODE* node;  ///< NULL until a node is made
  POINT* posn;
  int comp1;    ///< component before the point along the perimeter
  int comp2;    ///< component after it
  int side;     ///< BDRY_SIDE, NOT_A_BDRY for a corner
  double dist;  ///< position along the perimeter, clockwise from the lower left corner
};
int i_set_boundary1d(INTERFACE* intfc, RECT_GRID* grid, COMPONENT comp, double eps);
int i_set_boundary2d(INTERFACE* intfc, RECT_GRID* grid, COMPONENT comp, double eps);
BPOINT* set_bpoint_at_corner(int k, BPOINT* tail, INTERFACE* intfc, double* VL, double* VU,
                             double* corner_dist, double eps);
BPOINT* set_bpoint_at_node(BPOINT* tail, NODE* node, double* VL, double* VU, double* corner_dist, double eps);
void show_bpoints(BPOINT* list);

// irectbdryredist.cpp: boundary curves of the rectangle get one point per cell, at its centre.
void rect_bdry_curve_redist(CURVE* c, ORIENTATION orient, RECT_GRID* gr, double* tol);
int rect_bdry_redist2d(INTERFACE* intfc, RECT_GRID* gr, int step);

// iredist.cpp: equal-spacing redistribution of curve segments (order 1 on the polyline, order 2 on
// local quadratic fits), collapse of a segment into one bond, random nodes of closed curves.
void equi_redist_curve_seg(CURVE* c, BOND* bs, BOND* be, int nbds, double seg_len, double space,
                           RECT_GRID* gr);
void equi_redist_curve_seg_o2(CURVE* c, BOND* bs, BOND* be, int nbds, double seg_len, double space,
                              RECT_GRID* gr);
int replace_curve_seg_by_bond(CURVE* c, BOND* bs, BOND* be);
// Rows w_i x_i^j, j = 1 .. degree, of npts points, row by row in a matrix kept for the run.
double* eval_vander_univar(int npts, const double* xs, const double* ws, int degree);
void polyfit2d_interp_vertex(double* out, const double* const* pts, const double* const* nrm, const double* t,
                             double s);
int closed_curve_node_redistribute(INTERFACE* intfc, int status);
void reset_redist_for_tests();
// iredist.cpp, iredist_o2.cpp: surface redistribution. Tris too large or badly shaped are split at
// their longest side, tris too small lose their shortest side; order 2 places the new vertices on
// local quadratic fits. The pointer-queue options a pass sets stay in force.
enum { TRI_TOO_SMALL = 1, TRI_TOO_LARGE = 2, TRI_BAD_SHAPE = 3, TRI_ACCEPTABLE = 4 };
int tri_status(TRI* t, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim);
int surface_needs_redist(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim);
int redistribute_surface(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim);
int redistribute_surface_o2(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim);
/// The pass shared by both orders; order 2 places new vertices on quadratic fits.
int redistribute_surface_pass(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim, int order);
POINTER_Q* alloc_and_add_to_queue(TRI* t, SURFACE* s, POINTER_Q* q);
void sort_pointer_queue(POINTER_Q* q, int descending);
void tecplot_tri_queue(const char* name, FILE* file, POINTER_Q* q);
void quadratic_mid_point_on_edge3d(double* out, TRI* t, int side, TRI* start, HYPER_SURF* hs);
void polyfit3d_walf_vertex(double* out, const double (*xs)[3], int n, const double (*nrms)[3],
                           const double* q);
// The steps of the fit's least squares. Matrices are column-major with p rows.
/// Divides each of the ncol columns of a by its length, kept in scale (1 for a column of zeros).
void rescale_matrix(double* a, int p, int ncol, double* scale);
/// Householder reduction of a in place, the unit reflector of column k in column k of refl; returns
/// the first column whose diagonal falls below 1e-6, or ncol.
int qr_safeguarded(double* a, double* refl, int p, int ncol);
/// Solves the upper-triangular n by n system in the top of a for coef, with right-hand side b.
void backsolve_bivar_safeguarded(const double* a, int p, int n, const double* b, double* coef);
void reset_redist_o2_for_tests();

// itristore.cpp
extern int tri_storage_type;
void set_tri_storage_type(int type);

// iprintnum.cpp
unsigned long long node_number(NODE* n);
unsigned long long curve_number(CURVE* c);
unsigned long long surface_number(SURFACE* s);
unsigned long long hypersurface_number(HYPER_SURF* hs);
unsigned long long hypersurface_boundary_number(HYPER_SURF_BOUNDARY* hsb);
unsigned long long point_number(POINT* p);
unsigned long long bond_number(BOND* b, INTERFACE* intfc);
unsigned long long bond_tri_number(BOND_TRI* btri, INTERFACE* intfc);
unsigned long long hypersurface_element_number(HSE_T* hse, INTERFACE* intfc);
const char* i_boundary_type_as_string(int type);
int i_read_boundary_type_from_string(const char* type, INTERFACE* intfc);
void i_fprint_boundary_type(FILE* file, const char* mesg1, int type, const char* mesg2, INTERFACE* intfc);

// igeometry.cpp
double area_of_closed_curve(CURVE* c);
int i_print_number_of_tangles(const char* mesg, INTERFACE* intfc, CROSS* cross);

// ivecgeom.cpp
double vector_product_on_points(const double* p0, const double* p1, const double* p2, int dim, double* out);
double vector_product(const double* u, const double* v, double* out, int dim);
double scalar_product(const double* u, const double* v, int dim);
double dscalar_product(const double* u, const double* v, int dim);
double triple_product(const double* u, const double* v, const double* w, int dim);
double mag_vector(const double* v, int dim);
double distance_between_positions(const double* p, const double* q, int dim);
double scaled_hypot(const double* v, const double* h, int dim);
double dscaled_hypot(const double* v, const double* h, int dim);
double _scaled_separation(const double* p, const double* q, const double* h, int dim);
double grid_size_in_direction(const double* d, const double* h, int dim);
int outside_point(const double* x, const double* L, const double* U, int dim);
double angle(double x, double y);
double normalized_angle(double a);
double avg_angle_and_normalize(double a, double b);
double plane_angle(const double* p1, const double* p2);
double cal_angle(const double* p0, const double* p1, const double* p2, int dir, int dim, const double* nor);
int is_new_angle_smaller(int dir, double sin_new, double cos_new, double sin_old, double cos_old);
const char* orientation_name(int orient);
const char* angle_direction_name(int dir);
const char* side_name(int side);
void print_orientation(const char* label, int orient, const char* end);
void fprint_orientation(FILE* file, const char* label, int orient, const char* end);
void print_angle_direction(const char* label, int dir, const char* end);
void fprint_angle_direction(FILE* file, const char* label, int dir, const char* end);
void print_side(const char* label, int side, const char* end);
int Opposite_side(int side);
int fread_angle_direction(FILE* file);
void print_general_vector(const char* label, const double* v, int n, const char* end);
void fprint_general_vector(FILE* file, const char* label, const double* v, int n, const char* end);
/// The print of print_general_vector with "%s (" for a label, into at most `size` bytes of `buf`; the
/// length the whole text needs, as snprintf gives it.
int sprint_general_vector(char* buf, size_t size, const char* label, const double* v, int n, const char* end);
void print_int_vector(const char* label, const int* iv, int n, const char* end);
double random_gaussian(double mu, double sigma, unsigned short int seed[3]);
void affine_fit(const double* const* pts, int dim, int n, const double* ndir, double* center, double** r,
                double* lambda);

// irectgrid.cpp
extern REMAP_INFO Remap;
double ident_Length(const double* coords, const RECT_GRID* gr);
double ident_Area(const double* coords, const RECT_GRID* gr);
double ident_Volume(const double* coords, const RECT_GRID* gr);
double cylin_Area(const double* coords, const RECT_GRID* gr);
double cylin_Volume(const double* coords, const RECT_GRID* gr);
double spherical_Volume(const double* coords, const RECT_GRID* gr);
void set_remap(int dim, int remap, REMAP_INFO* out);
void set_remap_identity(int dim, int remap);
REMAP_INFO* remap_info();
int read_remap_from_string(const char* s);
void i_print_remap_values();
void set_rotational_symmetry(int yes_no);
int is_rotational_symmetry();
/// The measure of the domain [L, U] under a remap kind (0 for a dimension outside 1..3); NO for a
/// kind that has none.
int domain_measure(const double* L, const double* U, int dim, int remap, double* measure);
void set_rect_grid(const double* L, const double* U, const double* GL, const double* GU, const int* lbuf,
                   const int* ubuf, const int* gmax, int dim, const REMAP_INFO* remap, RECT_GRID* gr);
void set_remap_and_rect_grid(const double* L, const double* U, const int* gmax, int remap, RECT_GRID* gr);
void copy_rect_grid(RECT_GRID* dst, const RECT_GRID* src);
void set_dual_grid(RECT_GRID* dual, const RECT_GRID* gr);
void zoom_rect_grid(RECT_GRID* gr, const RECT_GRID* tgr);
int adjust_top_grid_for_square(RECT_GRID* top_grid, const RECT_GRID* r_grid);
int set_grid_lines(RECT_GRID* gr);
void free_grid_lines(RECT_GRID* gr);
int rect_in_which(const double* coords, int* icoords, const RECT_GRID* gr);
int point_in_buffer(const double* coords, const RECT_GRID* gr);
double grid_tolerance(const RECT_GRID* gr);
void rect_grid_corner(const RECT_GRID* gr, const int* icoords, double* coords);
void rect_grid_center(const RECT_GRID* gr, const int* icoords, double* coords);
void print_RECT_GRID_structure(const RECT_GRID* gr);
void i_init_remap_and_rect_grid(RECT_GRID* gr);
void init_topological_grid(RECT_GRID* top_grid, const RECT_GRID* r_grid);

// igridprint.cpp
void fprint_rectangular_grid(FILE* file, const RECT_GRID* gr);
void print_rectangular_grid(const RECT_GRID* gr);
/// YES when a grid was read, NO when no grid print follows, ERROR (after a warning) for a damaged one.
int read_rectangular_grid(const IO_TYPE* io_type, RECT_GRID* gr, int default_buffers,
                          const REMAP_INFO* remap);
void i_fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc);
/// YES after reading the grid section, NO when the print has none, ERROR for a damaged section.
int i_read_print_intfc_rect_grids(IO_TYPE* io_type, INTERFACE* intfc, REMAP_INFO* remap);

// igeometry.cpp (measures)
double separation(POINT* p, POINT* q, int dim);
double scalar_product_on_bonds(BOND* b1, BOND* b2, int dim);
void vector_product_on_bonds(BOND* b1, BOND* b2, int dim, double* out);
double scaled_bond_length(BOND* b, const double* h, int dim);
void scaled_tri_params(TRI* t, const double* h, double* scaled_area, double* aspect);
void average_position_of_surface(double* pos, SURFACE* s);
int rect_bdry_side_for_curve(int* idir, int* iside, CURVE* c, const RECT_GRID* grid);
void rect_bdry_side_for_hyper_surf(int* idir, int* iside, HYPER_SURF* hs, const RECT_GRID* grid);
int is_short_curve(CURVE* c, int orient, const RECT_GRID* grid, double factor);
int curve_in_curve_list(CURVE* c, CURVE** list);
int is_c_on_intfc(CURVE* c);
int is_b_on_curve(CURVE* c, BOND* b);
int pointer_in_list(POINTER p, int n, POINTER* list);
int integer_in_list(int k, int n, const int* list);
void reset_intfc_num_points(INTERFACE* intfc);
int i_delete_point_adjacent_to_node(CURVE* c, int orient);

// igridcrx.cpp
int seg_index2d(int ix, int iy, int dir, const int* gmax);
/// Ends the run for a direction that is none of the six grid directions.
[[noreturn]] void invalid_seg_direction3d(int dir);
/// The number of the grid segment leaving node (ix, iy, iz) in direction `dir`: x segments first,
/// then y, then z, each in node order. Inline: the grid walks ask for it at every step.
inline int seg_index3d(int ix, int iy, int iz, int dir, const int* gmax) {
  const int g0 = gmax[0], g1 = gmax[1], g2 = gmax[2];
  const int nx = g0 * (g1 + 1) * (g2 + 1), ny = (g0 + 1) * g1 * (g2 + 1);
  switch (dir) {
    case WEST:
      --ix;
      [[fallthrough]];
    case EAST:
      return ix + g0 * (iy + (g1 + 1) * iz);
    case SOUTH:
      --iy;
      [[fallthrough]];
    case NORTH:
      return nx + ix + (g0 + 1) * (iy + g1 * iz);
    case LOWER:
      --iz;
      [[fallthrough]];
    case UPPER:
      return nx + ny + ix + (g0 + 1) * (iy + (g1 + 1) * iz);
    default:
      invalid_seg_direction3d(dir);
  }
}
int face_index3d(int ix, int iy, int iz, int dir, const int* gmax);
void init_seg_crx_lists(INTERFACE* intfc, int n_crx, int n_segs);
/// Makes room in the edge-crossing table for `spare` records beyond its counted total, moving the
/// records and the index store when they are too small; the lists follow.
void reserve_spare_seg_crossings(INTERFACE* intfc, int spare);
void init_face_crx_lists(INTERFACE* intfc, int n_crx, int n_faces);
/// Fills `crx` (room for 101 entries) with the crossings on the segment leaving grid node `icoords`
/// in direction `dir`, NULL-terminated; their number.
int GridSegCrossing(CRXING** crx, const int* icoords, int dir, INTERFACE* intfc);
COMPONENT* GridIntfcComp(INTERFACE* intfc);
const char* grid_direction_name(int dir);
const char* crossing_direction_name(int dir);
void print_crxings(CRXING* cr, int prt_hs);

// itopology.cpp
int points_in_strict_order(POINT* p1, BOND* b1, POINT* p2, BOND* b2, int dim);
int bonds_in_strict_order(BOND* b1, BOND* b2);
void set_point_of_bond(POINT* p, BOND* b, int orient, int dim);
void invert_bond(BOND* b);
double curve_length(CURVE* c);
void rbl_after_move_node(NODE* n);
int num_points_on_curve(CURVE* c);
void update_num_points(INTERFACE* intfc);
int num_curves_at_node(NODE* n, int* num_in, int* num_out);
BOND* random_bond_on_curve(CURVE* c);
void change_node_of_curve(CURVE* c, int orient, NODE* n);
void merge_and_delete_nodes(NODE* keep, NODE* gone);
CURVE* i_attach_curve_to_node(CURVE* c, POINT* p, BOND* b, NODE* n);
void i_invert_curve(CURVE* c);
void i_reverse_curve(CURVE* c);
int i_move_closed_loop_node(CURVE* c, BOND* b);
void i_cut_curve(POINT* newp, BOND* b, CURVE* c, int orient);
CURVE* adjacent_curve(CURVE* c, int c_orient, int angle_dir, int* adj_orient);
CURVE* adjacent_curve_along_surface(CURVE* c, int c_orient, int angle_dir, int* adj_orient, const double* nor,
                                    int dim);
void _delete_list(POINTER** list);
#define delete_list(pa) _delete_list((POINTER**)(pa))
const char* bdry_side_as_string(int side);
void print_bdry_side(const char* label, int side, const char* end);
void print_bond(BOND* b);
void fprint_bond(FILE* file, BOND* b);
void print_bond_list(CURVE* c);

// iprint.cpp
void i_fprint_interface(FILE* file, INTERFACE* intfc);
void i_fprint_node(FILE* file, NODE* node);
void i_fprint_curve(FILE* file, CURVE* c);
void i_fprint_point(FILE* file, POINT* p);
void fprint_hypersurface(FILE* file, HYPER_SURF* hs);
void print_hypersurface(HYPER_SURF* hs);
void print_hypersurface_boundaries(HYPER_SURF_BOUNDARY** list);

// ionode.cpp
O_NODE* make_onode(NODE* n);
/// Growable arrays behind an ordered node kept outside interface storage, reused by their owner.
struct ONODE_SCRATCH {
  std::vector<NODE*> nopp;
  std::vector<CURVE*> nc;
  std::vector<POINT*> pt;
  std::vector<double> ang;
  std::vector<int> orient;
};
/// Fills `on` for node n over `scratch` (grown to the node's curve count) and orders its curves.
void make_onode_in_scratch(O_NODE* on, NODE* n, ONODE_SCRATCH* scratch);
void set_curves_at_onode(O_NODE* on);
void print_onode(O_NODE* on);
void print_onode_list(O_NODE** head);
void copy_o_curve(O_CURVE* dst, const O_CURVE* src);
void print_o_curve(O_CURVE* oc);
void print_o_curve_family(O_CURVE_FAMILY* fam);
void print_curve_with_orient(CURVE* c, int orient);

// irays.cpp
int intersect_ray_with_sector(POINT* pt0, POINT* pt1, const double* dir0, const double* const* dir1,
                              double* ans, int dim);
int intersect_ray_with_curve(POINT* p, const double* dir, BOND* b_start, BOND* b_end, CURVE* c, int orient,
                             BOND** b_ans, double* ans);
int intersect_ray_with_boundary(const double* p, const double* dir, const double* L, const double* U,
                                double* ans, int dim);
int nearest_boundary(const double* x, const RECT_GRID* gr);
int boundary_side(const double* x, const RECT_GRID* gr, double tol);
void nearest_boundary_point(const double* x, double* ans, const RECT_GRID* gr);
int i_is_subdomain_boundary(HYPER_SURF* hs);
int i_is_subdomain_node(NODE* n);
int i_is_virtual_fixed_node(NODE* n);

// iread.cpp, ilevelcurve.cpp, iplotfiles.cpp, izoom.cpp, ixgraph.cpp: interface reader, level curves,
// plot files, zoom, xgraph files
#include <string>

struct INTERFACE_ADDRESSES;
INTERFACE* current_interface_if_any();
INTERFACE* read_print_interface(void* init, IO_TYPE* io_type, int overlay, int* grids_read);
INTERFACE* read_interface();
NODE* read_print_node(INTERFACE* intfc, IO_TYPE* io_type, unsigned long long* slot, int overlay);
CURVE* read_print_curve(INTERFACE* intfc, IO_TYPE* io_type, int c_index, INTERFACE_ADDRESSES* iaddr,
                        int overlay);
typedef double (*LEVEL_FUNC)(POINTER params, double* coords);
CURVE** make_level_curves(RECT_GRID* gr, INTERFACE* intfc, COMPONENT neg, COMPONENT pos, LEVEL_FUNC f,
                          POINTER params, int use_dual_grid, int* num_curves);
int grid_line_crx_in_dir(LEVEL_FUNC f, POINTER params, int dim, const double* p1, const double* p2,
                         double* crx, int dir);
void set_grid_for_surface_construction(RECT_GRID* construction_gr, const RECT_GRID* gr);
CURVE* make_array_curve(INTERFACE* intfc, COMPONENT neg, COMPONENT pos, int num_points, double* points,
                        int is_closed);
void reset_level_curves_for_tests();
std::string get_vtk_file_name(const char* dir, const char* name);
std::string get_list_file_name(const char* dir, const char* name);
std::string set_ppfname(const char* name);
void vtk_plot_curves(INTERFACE* intfc, const char* dir, const char* name, int binary, int cycle, double time);
void vtk_interface_plot(const char* dir, INTERFACE* intfc, int binary, int cycle, double time);
void sdl_interface_plot(const char* dir, INTERFACE* intfc);
void geomview_intfc_plot2d(const char* dir, INTERFACE* intfc, const RECT_GRID* gr);
void plot_interface(INTERFACE* intfc, const char* name, int* suffix1, int* suffix2, const char* label);
void calculate_box(double* L, double* U, double** corners, double** Q, double** Qt, int d);
void rotate_and_zoom_rect_grid(RECT_GRID* gr, double* L, double* U, double** Q);
void clip_interface2d(INTERFACE* intfc);
FILE* xgraph_file_open(const char* dir, const char* name, int proj);
void xgraph_new_data_set(FILE* file);
void xgraph_tri(FILE* file, TRI* t, int proj);
void xgraph_tris_list(FILE* file, TRI** tris, int n, int proj);
void xgraph_point(FILE* file, const double* coords, int proj, const char* name);
void xgraph_line_segment(FILE* file, const double* p, const double* q, int proj, const char* name);
void xgraph_affine_vector(FILE* file, const double* p, const double* v, int proj, const char* name);
void xgraph_curve(FILE* file, CURVE* c, int proj);
void xgraph_interface_curves(const char* dir, const char* name, INTERFACE* intfc, int proj);
void xgraph_interface_nodes(const char* dir, const char* name, INTERFACE* intfc, int proj);
void xgraph_interface_surfaces(const char* dir, const char* name, INTERFACE* intfc, int proj);
void xgraph_grid(const char* prefix, const RECT_GRID* gr, int proj);
void xgraph_RECT_GRID(const char* dir, const RECT_GRID* gr);
int point_within_range(POINT* p, const double* centre, int dim, double range);
int xgraph_2d_intfc_within_range(const char* fname, INTERFACE* intfc, const double* centre, int with_grid,
                                 double range);
void xgraph_2d_intfc(const char* fname, INTERFACE* intfc);
int xgraph_2d_reflection(const char* fname, INTERFACE* intfc, const double* p, const double* q,
                         const double* r, const double* nor);

// irobust.cpp
int robust_cross_bonds(BOND* b1, int on_b1, BOND* b2, int on_b2, double* t1, double* t2, RECT_GRID* grid,
                       POINT* p);
int robust_extend_bond_to_cross_bond(BOND* b1, int orient, BOND* b2, double* t1, double* t2, POINT* p,
                                     const double* h, int dim);
int robust_extend_bonds_to_cross(BOND* b1, int orient1, int on_b1, BOND* b2, int orient2, int on_b2,
                                 POINT* oldp, double* t1, double* t2, POINT* p, RECT_GRID* grid);
int robust_cross_bond_circle(BOND* b, POINT* centre, double r2, double* t, POINT* p);
int robust_quad_roots_in_interval(double* root, double A, double B, double C, double x0, double x1,
                                  double epsilon);
int intersect_bond_with_curve_segment(BOND* b, BOND* b1, BOND* b2, O_CURVE* oc, BOND** bcross, POINT* p,
                                      RECT_GRID* grid);
int cross_sign(BOND* b1, BOND* b2);
int c1_to_c2_direction(O_CURVE* oc1, O_CURVE* oc2);
void big_angle(BOND* b1, CURVE* c1, BOND* b2, CURVE* c2, double* cosa, double* sina, RECT_GRID* grid);

// isurface.cpp
void install_curve_in_surface_bdry(SURFACE* s, CURVE* c, int orient);
int remove_curve_from_surface_bdry(SURFACE* s, CURVE* c, int orient);
int curve_is_in_surface_bdry(SURFACE* s, CURVE* c, int* orient);
int find_surfaces_to_join_at_curve(CURVE* c, SURFACE** sn, SURFACE** sp);
void copy_all_surfaces(INTERFACE* old_intfc, INTERFACE* new_intfc);
int side_of_tri_with_bond(BOND* b, TRI* t);
int tris_on_side_of_bond_for_join(BOND* b, TRI** tn, int* side_n, TRI** tp, int* side_p);
void insert_tri_at_tail_of_list(TRI* t, SURFACE* s);
void insert_tri_at_head_of_list(TRI* t, SURFACE* s);
// Clears a bond-triangle link and takes it off its bond's list.
void unlink_bond_tri(BOND_TRI* bt);
void remove_tri_from_surface(TRI* t, SURFACE* s, int keep_links);
void link_tri_list_to_surface(TRI* first, TRI* last, SURFACE* s);
/// Moves the tris of `from` to the end of the tri list of `to`, leaving `from` without tris.
void append_tri_list(SURFACE* to, SURFACE* from);
void set_tri_array_numbers(INTERFACE* intfc, int per_surface);
void null_tri_array_numbers(INTERFACE* intfc);
unsigned long long tri_number(TRI* t, INTERFACE* intfc);
TRI* Next_tri_at_vertex(TRI* t, POINT* p);
TRI* Prev_tri_at_vertex(TRI* t, POINT* p);
void rotate_triangle(TRI* t, int k);
int link_neighbor_tris(TRI* t1, TRI* t2);

// iiterators3d.cpp
int next_tri(INTERFACE* intfc, TRI** t, SURFACE** s);

// itristore.cpp (stored triangle geometry)
void set_normal_of_tri(TRI* t);

// itriring.cpp
int set_tri_list_around_point(POINT* p, TRI* tri, TRI*** tris, INTERFACE* intfc);
void debug_print_tri_list_around_point(POINT* p, TRI* tri, INTERFACE* intfc, TRI** tris, int n);
void PointAndFirstRingTris(POINT* p, TRI* tri, HYPER_SURF* hs, int* n, TRI** tris);
void TriAndFirstRing(TRI* tri, HYPER_SURF* hs, int* n, TRI** tris);
void TriAndFirstTwoRings(TRI* tri, HYPER_SURF* hs, int* n, TRI** tris);
void PointArrayRing2(POINT* p, TRI* tri, HYPER_SURF* hs, int* nr1, int* nr2, POINT** ring1, POINT** ring2);
void PointArrayRing1(POINT* p, TRI* tri, HYPER_SURF* hs, int* n, POINT** pts);
int two_points_share_side(POINT* p1, TRI* tri, POINT* p2, INTERFACE* intfc);
int is_interior_vertex(TRI* tri, POINT* p, TRI** last, INTERFACE* intfc);

// Point insertion in triangles, triangle surgery and polygon retriangulation
// itrisurgery.cpp
ORIENTATION orientation_of_bond_at_tri(BOND* b, TRI* t);
// The position (0 to 2) of vertex p in t, -1 when p is not a vertex of t.
int vertex_of_tri(const TRI* t, const POINT* p);
// The first slot of nb pointing to `from` (every such slot with `every`) points to `to` instead.
void replace_tri_neighbor(TRI* nb, TRI* from, TRI* to, int every);
int winding_number(double* pts, double* pt, int n);
int retriangulate_polygon(POINT** v, int nv, POINT** ip, int nip, double* nor, TRI** oldtris, int num_old,
                          SURFACE* s, BOND_TRI** nb_bond_tri, TRI** nb_tri, TRI*** newtris, int* num_new);
int delete_vertex_of_tri(POINT* pt, TRI* t, SURFACE* s);
int flip_diagonal(TRI* t, int k);
int delete_side_of_tri(TRI* t, SURFACE* s, int k);
int collapse_tri_on_side(TRI* t, SURFACE* s, int k);
// itriinsert.cpp
// Index of the first slot of nb pointing to t, -1 when none does.
int slot_pointing_to(TRI* nb, TRI* t);
// Vertices of t whose element link names gone1 or gone2 (triangles leaving the surface) get t.
void reclaim_vertex_links(TRI* t, TRI* gone1, TRI* gone2);
// ielements.cpp
int reset_tris_at_deleted_bond(BOND_TRI* btri, int side, BOND_TRI* new_btri);
// Consistency checks, array access, reflection and crossing-bond records
// iconsistency.cpp
void null_sides_are_consistent();
void reset_consistency_for_tests();
void check_tri_and_bond(TRI* tri, BOND* bond, const char* mesg, INTERFACE* intfc);
void check_double_cone_point(INTERFACE* intfc);
int check_tri_and_neighbor(TRI* tri);
int points_on_surface(SURFACE* s);
void points_of_interface(INTERFACE* intfc);
void print_tri_coords(TRI* tri);
void print_blk_tri(BLK_TRI* blk_tri);
void find_blk_tri(BLK_TRI* blk_tri);
int the_tri(TRI* tri);
int the_bond(BOND* b);
int the_point(POINT* p);
int the_pt(double* coords);
int search_the_tri_in_surf(SURFACE* s);
int search_the_tri_in_intfc(INTERFACE* intfc);
int the_tri_rot();
int the_side();
void the_tri1();
// ipointers.cpp: position of p in a NULL-terminated pointer array, -1 when absent.
int _index_of_pointer(POINTER* array, POINTER p);
#define index_of_pointer(a, p) _index_of_pointer((POINTER*)(a), (POINTER)(p))
// iarrays.cpp: the caller sizes every array from the interface's counts.
void ArrayOfCurvePoints(CURVE* c, double* coords);
void ArrayOfIntfcPoints(INTERFACE* intfc, double* coords);
void ArrayOfSurfaces(INTERFACE* intfc, SURFACE** surfs);
void ArrayOfSurfTris_SV(SURFACE* s, TRI** tris);
void ArrayOfIntfcTris_SV(INTERFACE* intfc, TRI** tris);
void ArrayOfSurfTris(SURFACE* s, double* coords, int* vindices);
void ArrayOfIntfcTris(INTERFACE* intfc, double* coords, int* vindices);
int NumOfInteriorPoints(INTERFACE* intfc);
/// b, then up to k bonds before it and up to k after it (bonds holds 2k + 1); *n their count.
void BondAndNeighbors(BOND* b, HYPER_SURF* hs, int* n, BOND** bonds, int k);
void reset_surface_points(SURFACE* s);
// itopology.cpp
void invert_tri(TRI* t);
/// The curves on s's boundary lists, each once, positive ones first.
std::vector<CURVE*> bounding_curves(SURFACE* s);
/// Moves c to the other side of s's curve lists and turns s's links on c: for a change after which
/// c runs the other way along s's tris.
void turn_curve_on_surface(CURVE* c, SURFACE* s);
void i_invert_surface(SURFACE* s);
// Stored triangle geometry, surface normals, least-squares normals and curvature
// itristore.cpp (geometry read through the storage type; see there for the static buffers)
const double* Tri_normal(const TRI* t);
double sqr_norm(const TRI* t);
const double* const* side_vector(const TRI* t);
const double* vector_on_tri_side(const TRI* t, int i, double* out);
const double* length_side(const TRI* t);
double length_of_tri_side(const TRI* t, int i);
void reset_normal_on_intfc(INTERFACE* intfc);

// inormal3d.cpp
/// The last ring collected for a point normal; the point is NULL after an answer from the cache.
struct TRI_LIST_AT_VERTEX {
  POINT* p;
  TRI** tris;  ///< the ring buffer of set_tri_list_around_point
  int num_tris;
};
extern TRI_LIST_AT_VERTEX Tri_list_at_vertex;
void omit_vertex_in_plane_fit();
void reset_normals_for_tests();
void plane_fit_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* nor);
void plane_fit_normal3d_along_wall(double* nor, POINT* p, TRI** wall_tris, int nw, TRI** extra_tris, int ne);
void area_weighted_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* nor);
void sine_weighted_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* nor);
void set_nel_max_normal(POINT* p, TRI** tris, int n, double* nor);
void set_normal_from_tris(POINT* p, TRI** tris, int n, double* nor);
int tri_list_computed_by_normal(POINT* p, TRI* tri, TRI*** tris, INTERFACE* intfc);

// iwlsp.cpp
int IntfcGetPointChain(POINT* p, POINT** chain, int n);
int WLSP_compute_normal2d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs);
int WLSP_compute_normal3d0(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs);
/// The first ring of p (walked from tri), then its second ring, in one array the next call rewrites;
/// *m their number.
std::vector<POINT*>& point_rings_of(POINT* p, TRI* tri, HYPER_SURF* hs, int* m);
int WLSP_compute_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs);

// Three-dimensional boundary surfaces, print and read
void fprint_tris_on_curve(FILE* file, CURVE* c);
void fprint_tri(FILE* file, TRI* tri, INTERFACE* intfc);
void print_tri(TRI* tri, INTERFACE* intfc);
void print_tris_on_surface(SURFACE* s);
SURFACE* read_print_surface(INTERFACE* intfc, IO_TYPE* io_type, int s_index, INTERFACE_ADDRESSES* iaddr,
                            int overlay);
int read_print_tris_on_curve(FILE* file, CURVE* c, int c_index, INTERFACE_ADDRESSES* iaddr);
void set_bdry_surface_components(INTERFACE* intfc, INTERFACE* copy);
int make_bdry_surfaces(INTERFACE* intfc, RECT_GRID* grid);
/// Asks which sides get boundary surfaces (a buffer of two more cells for the others) and makes them.
int prompt_make_bdry_surfaces(INTERFACE* intfc, RECT_GRID* gr);
/// Surfaces between the regions of a component function sampled on the construction grid of gr, with
/// the curves where three of them meet; the caller's arrays receive them.
int make_surfaces_from_comp(RECT_GRID* gr, COMPONENT (*func)(POINTER, double*), POINTER params, SURFACE** s,
                            CURVE** c, int* num_surfs, int* num_curves);
/// Bisection of the component change between p1 and p2 (which differ in coordinate k only) into crx.
int grid_crx_from_comp(COMPONENT (*func)(POINTER, double*), POINTER params, int n, const double* p1,
                       const double* p2, double* crx, int k);
/// The crossing of a three-component curve through the block face with corners in ring order, normal d.
void face_crx_from_comp(double* crx, COMPONENT (*func)(POINTER, double*), POINTER params, double** corners,
                        int d);
void show_comp(COMPONENT*** comp, RECT_GRID gr);
/// Lays subdomain boundary curves along the open edges (null tri sides) of every surface.
void install_subdomain_bdry_curves(INTERFACE* intfc);
// The smoothing test and move of the front layer's three-dimensional redistribution (fredist3d.cpp).
/// Ring tris smaller than this keep their centre point from smoothing; 0 until the redistribution sets it.
extern double smooth_min_tri_area;
int compute_smooth_para(SMOOTH_POINT* rec, POINT* p, TRI* tri, SURFACE* s, const SMOOTH_LIMITS* lim);
void compute_point_smooth(SMOOTH_POINT* rec, const SMOOTH_LIMITS* lim, INTERFACE* intfc);
// Level functions and perturbations
// iperturb.cpp: Fourier and Legendre perturbation series
FOURIER_POLY* allocate_fourier_poly(int N, int dim, FOURIER_POLY* fpoly);
double fourier_poly(const double* coords, const FOURIER_POLY* fpoly);
FOURIER_POLY* get_fourier_coeffs(const double* L, const double* U, int dim, const char* mesg);
FOURIER_POLY* get_fourier_multi_mode(const double* L, const double* U, int dim, const char* mesg);
FOURIER_POLY* get_fourier_random(const double* L, const double* U, int dim, const char* mesg);
FOURIER_POLY* get_fourier_mixed(const double* L, const double* U, int dim, const char* mesg);
FOURIER_POLY* get_fourier_bubble(const double* L, const double* U, int dim, const char* mesg);
void prompt_for_fourier_multi_modes(int n, FOURIER_POLY* fpoly, const double* L, const double* U);
int random_bubble_num_modes(const char* mesg, int* min, int* max, int dim);
void init_random_modes(int first, int min, int max, int n, FOURIER_POLY* fpoly, const double* L,
                       const double* U);
LEGENDRE_POLY* allocate_legendre_poly(int M, LEGENDRE_POLY* lpoly);
double legendre_poly(double x, const LEGENDRE_POLY* lpoly);
LEGENDRE_POLY* get_legendre_coeffs(const char* mesg, double A0);
LEGENDRE_POLY* get_legendre_multi_mode(const char* prefix, const char* mesg, double A0);
LEGENDRE_POLY* get_legendre_random(const char* mesg, double A0);
LEGENDRE_POLY* get_legendre_mixed(const char* mesg, double A0);
int spherical_num_modes(const char* mesg, int* min, int* max, const double* ranges);
/// Ends the run for a dialogue of `fname` that met the end of its input.
void dialogue_end_of_input(const char* fname);
/// One line of console input (Gets) without its leading blanks; end of input ends the run.
std::string dialogue_line(const char* fname);
/// One Scanf answer whose format ends with a line break; end of input ends the run.
template <typename... T>
void dialogue_scan(const char* fname, const char* format, T*... targets) {
  if (Scanf(format, targets...) < 0) dialogue_end_of_input(fname);
}

// ilevelfuncs.cpp: ready-made two-dimensional level functions, their records and dialogues
struct LINE_PARAMS {  // a*x + b*y = c
  double a, b, c;
};
struct ELLIPSE_PARAMS {  // centre (x0, y0), radii a and b
  double x0, y0, a, b;
};
struct MC_PARAMS {  // circles of centres cen[k] and radii rad[k]
  int dim;
  int num_cir;
  double** cen;
  double* rad;
};
struct TDISK_PARAMS {  // disk of centre (x0, y0) and radius r with a slot of width w and depth d
  double x0, y0, r, w, d;
};
struct ELLIP_TILT_PARAMS {  // an ellipse turned by theta degrees
  double x0, y0, a, b, theta;
};
struct TRIANGLE_PARAMS {  // corners (x[i], y[i])
  double x[3], y[3];
};
struct RECT_PARAMS {  // lower-left corner (x0, y0), horizontal and vertical lengths
  double x0, y0, lh, lv;
};
struct COSMOS_PARAMS {
  double x0, x1, x2, y, r0, r1, r2;
};
struct TAEGEUK_PARAMS {
  double x0, x1, x2, x3, x4, y, r0, r1;
};
struct WING_PARAMS {
  double x0, x1, y0, y1, a0, a1, b0, b1;
};
struct PROPELLER_PARAMS {
  double xc, yc;
  int num_wings;
  double r_in, r_out;
};
struct CIRCLE_PARAMS {  // a circle or sphere, optionally perturbed (2-D) and cut by the plane at H
  int dim;
  int with_plane;
  int perturbed;
  double cen[MAXD];
  double R;
  double H;
  FOURIER_POLY* fpoly;
};
struct PROJECTILE_PARAMS {
  int dim;
  double cen[MAXD];
  double R, a, h;
};
void prompt_make_level_curves(INTERFACE* intfc, RECT_GRID* gr, COMPONENT* neg, COMPONENT* pos);
double line_func(POINTER params, double* coords);
double ellipse_func(POINTER params, double* coords);
double multi_circle_func(POINTER params, double* coords);
double slotted_disk_func(POINTER params, double* coords);
double multi_sine_mode_func(POINTER params, double* coords);
double level_wave_func(POINTER params, double* coords);
double ellipse_tilt_func(POINTER params, double* coords);
double triangle_func(POINTER params, double* coords);
double rectangle_func(POINTER params, double* coords);
double cosmos_func(POINTER params, double* coords);
double taegeuk_func(POINTER params, double* coords);
double wing_func(POINTER params, double* coords);
double propeller_func(POINTER params, double* coords);
double level_circle_func(POINTER params, double* coords);
double projectile_func(POINTER params, double* coords);
ELLIPSE_PARAMS* init_ellipse_params();
ELLIP_TILT_PARAMS* init_ellipse_tilt_params();
TRIANGLE_PARAMS* init_triangle_params();
RECT_PARAMS* init_rectangle_params();
COSMOS_PARAMS* init_cosmos_params();
TAEGEUK_PARAMS* init_taegeuk_params();
WING_PARAMS* init_wing_params();
PROPELLER_PARAMS* init_propeller_params();

// Curves from files, the console, Fourier modes; elliptic and straight-line curves
#include <string>

// icurvein.cpp
// make_curve and insert_point_in_bond, whose failure ends the run in the name of `caller`.
CURVE* make_curve_or_exit(COMPONENT neg_comp, COMPONENT pos_comp, NODE* ns, NODE* ne, const char* caller);
void insert_point_in_bond_or_exit(POINT* p, BOND* b, CURVE* c, const char* caller);
CURVE* read_curve_from_file(COMPONENT neg_comp, COMPONENT pos_comp, NODE* ns, NODE* ne,
                            const std::string& name);
CURVE* i_make_fourier_curve(int num_points, FOURIER_POLY* fpoly, COMPONENT neg_comp, COMPONENT pos_comp,
                            double x_start, double x_end);

// iellipse.cpp
// An ellipse, or in three dimensions an ellipsoid, with an optionally perturbed radius.
struct ELLIPSE {
  double cen[3];          ///< centre
  double rad[3];          ///< semi-axes along x, y and z
  double theta_start[2];  ///< start angles; theta_start[0] is where a curve and its node begin
  double theta_end[2];    ///< end angles, kept for callers; not read by the curve makers
  int closed;             ///< YES for a closed ellipse
  int nor_orient;         ///< ORIENTATION: positive runs with increasing angle
  FOURIER_POLY* fpoly;    ///< radius perturbation at the angles, or NULL; not owned
  LEGENDRE_POLY* lpoly;   ///< 2-D radius perturbation in sin(angle), or NULL; not owned
  int dim;                ///< 2 or 3
  RECT_GRID* gr;          ///< grid whose cell diagonal sets the point spacing; not owned
};
void coords_on_ellips(const double* angles, double* coords, const ELLIPSE* e);
CURVE* make_elliptic_curve(ELLIPSE* e, COMPONENT comp_in, COMPONENT comp_out, double spacing);
CURVE* prompt_make_elliptic_curve(INTERFACE* intfc);
CURVE* prompt_make_linear_curve();
// Tecplot writers and prints of three-dimensional intersection records
// itecplot.cpp
void set_shift_for_tecplot(double x, double y, double z);
int tecplot_box(const char* bname, FILE* file, const double* L, const double* U);
void tecplot_show_tris(const char* tname, TRI** tris, int num_tris, FILE* file);
void tecplot_tris(const char* bname, TRI** tris, int num_tris);
void tecplot_show_box_tris(const char* bname, TRI** tris, int num_tris, RECT_GRID* gr, const int* icrds);
void tecplot_show_box_tri(const char* tname, RECT_BOX* box, TRI** tris, int num_tris, FILE* file);
void tecplot_blk_intfc_plot(const char* bname, BLK_TRI* blk);
void tecplot_triad(const char* bname, const double* p, const double* a0, const double* a1, const double* a2,
                   double s);
/// The name-or-file writers: YES, or NO after a warning when their own named file could not be opened
/// or written whole.
int tecplot_curve(const char* bname, FILE* file, CURVE* c);
int tecplot_surface(const char* bname, FILE* file, SURFACE* s);
int tecplot_interface(const char* bname, INTERFACE* intfc);
void tecplot_surface_in_ball(const char* bname, SURFACE* s);
void tecplot_interface_in_box(const char* tname, FILE* file, const int* icrds_lo, const int* icrds_hi,
                              INTERFACE* intfc);
void set_tst_posn(void);

// iprint3d.cpp
void print_c_curve(C_CURVE* cc, INTERFACE* intfc);
void print_c_bond(C_BOND* cb, INTERFACE* intfc);
void print_c_surf(C_SURF* cs, INTERFACE* intfc);
void print_c_surf_flag(C_SURF_FLAG* f);

// i3dplot.cpp
void threed_interface_plot(INTERFACE* intfc, RECT_GRID* gr);
/// Closes the drawing's stream and forgets its view, so that the next drawing starts a new stream.
void reset_threed_plot_for_tests(void);
// Geomview writers for three-dimensional interfaces
void gview_bounding_box(FILE* file, const double* BBL, const double* BBU, int level, const char* indent);
void gview_cube(FILE* file, const double* L, const double* U);
void gview_plot_cube(const char* dir, const char* name, const double* L, const double* U, const double* BBL,
                     const double* BBU);
void gview_plot_axes(const char* dir, const char* name, const double* L, const double* U, const double* BBL,
                     const double* BBU);
void gview_plot_coord_sys(const char* dir, const char* name, const double* o, const double* a0,
                          const double* a1, const double* a2, const double* BBL, const double* BBU);
void gview_plot_triangle_list(const char* dir, const char* name, TRI** tris, int n, const double* BBL,
                              const double* BBU, double r0, double g0, double b0, double r1, double g1,
                              double b1, double alpha);
void gview_plot_polyline(const char* dir, const char* name, POINT** v, int n, int closed, const double* BBL,
                         const double* BBU, double red, double green, double blue, double alpha);
void gview_plot_vertices(const char* dir, const char* name, POINT** v, int n, const double* BBL,
                         const double* BBU);
void set_tri_list_bounding_box(TRI** tris, int n, double* BBL, double* BBU, int preset, int cube);
void set_point_list_bounding_box(POINT** v, int n, double* BBL, double* BBU, int preset, int cube);
void set_vector_bounding_box(const double* p, const double* v, double* BBL, double* BBU, int preset, int cube,
                             double s);
void gview_plot_surfaces(INTERFACE* intfc, const RECT_GRID* gr, const double* BBL, const double* BBU,
                         const char* dir, const char* name, int which, int c1, int c2);
void gview_plot_curves(INTERFACE* intfc, const double* BBL, const double* BBU, const char* dir, int width);
void geomview_interface_plot(const char* dir, INTERFACE* intfc, const RECT_GRID* gr);
void gview_plot_color_interface(const char* dir, INTERFACE* intfc, int by_side);
void print_polyline_description(FILE* file, const char* prefix, const double* const* polyline, int n,
                                int colour, int width, double alpha);
void gview_polyline(const char* dir, const char* name, const double* const* polyline, int n, int colour,
                    int width);
void gview_plot_tri_list(const char* dir, TRI** tris, int n);
void gview_plot_tri_and_point_list(const char* dir, TRI** tris, const double* colours, int n,
                                   const double* const* polyline, int colour, double alpha, int width,
                                   int npts);
void gview_plot_curve(CURVE* c, const char* dir, const char* name, int colour, int width);
void gview_local_surface(SURFACE* s, const char* dir, const char* name, int colour, const double* centre,
                         double radius);
void gview_surface(SURFACE* s, const char* name, int colour);
void gview_plot_c_curve(C_CURVE* cc, int i, const char* dir);
void gview_point_tri_rings(const char* path, POINT* p);
// Block-wise surface construction
// iblkc2.cpp
BLK_CRX* alloc_blk_crx(int flag);
int is_surface(BLK_CRX* blk_crx, SURFACE* surface);
int is_curve(CURVE* c, BLK_INFO* blk_info);
ORIENTATION curve_surface_orientation(SURFACE* surface, CURVE* curve);
/// Starts the rebuild of surface slot `slot`: empty (reuse NO) or writing over its triangles from
/// the first (reuse YES); its triangle count restarts at 0 and its marker cur_tris is unset.
void start_surface_rebuild(BLK_INFO* blk_info, int slot, int reuse);
/// Ends the rebuild of surface slot `slot`: the list is cut behind its marker cur_tris.
void end_surface_rebuild(BLK_INFO* blk_info, int slot);
int create_triangle(BLK_TRI* blk_mem, POINT* p1, POINT* p2, POINT* p3, SURFACE* surface);
void stitch_inside_blk(BLK_TRI* blk_mem);
void stitch_adj_blk(BLK_TRI* blk_a, BLK_TRI* blk_b);
void remove_null_pair(BLK_TRI* bm1, BLK_TRI* bm2, int dir);
int construct_comp2_blk(BLK_CRX* blk_crx, BLK_TRI* blk_tri);
void reset_blk_comp2_for_tests();
// iblkc3.cpp
int construct_comp3_blk(BLK_CRX* blk_crx, BLK_TRI* blk_mem);
void set_debug_name(const char* name);
void reset_blk_comp3_for_tests();
// imksurf.cpp
/// Tolerances of the triangle and grid-edge crossing tests, set from the smallest grid spacing.
extern double crx_tol, crx_tolv, crx_toll;
void set_crx_tolerances(double hmin);
void alloc_grid_crx_mem(EG_CRX* eg_crx, const int* gmax, int num_crx, int with_curve_crx);
void free_grid_crx_mem(EG_CRX* eg_crx, int with_curve_crx);
int count_crx_through_comp(const int* gmax, COMPONENT*** comp);
int is_curve_crx(COMPONENT a, COMPONENT b, COMPONENT c, COMPONENT d);
int onfront_block(int i, int j, int k, const EG_CRX* eg_crx);
int install_grid_crx(LEVEL_FUNC func, POINTER func_params, EG_CRX* eg_crx, COMPONENT neg_comp,
                     COMPONENT pos_comp, RECT_GRID grid);
/// *s is the surface made, NULL when the level set does not cross the construction grid.
int make_level_surface(RECT_GRID* gr, INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp,
                       LEVEL_FUNC func, POINTER func_params, SURFACE** s);
void make_grid_surfaces(BLK_CRX* blk_crx, EG_CRX* eg_crx, const int* gmax, int with_curve_crx);
int make_curves_from_blk(CURVE** new_c, int* n_c, const int* gmax, BLK_TRI**** blk_mem, CURVE** curves,
                         int num_curves);
void reset_nodes(CURVE* c);
void print_blk_crx(const BLK_CRX* blk_crx);
int make_comp3_surfaces(RECT_GRID* gr, COMPONENT comp1, COMPONENT comp2, COMPONENT comp3, LEVEL_FUNC func1,
                        POINTER func1_params, LEVEL_FUNC func2, POINTER func2_params);
void assign_negative_comp(LEVEL_FUNC func, POINTER func_params, COMPONENT*** comp, COMPONENT c,
                          RECT_GRID grid);
void assign_intersection_comp(LEVEL_FUNC func1, POINTER func1_params, LEVEL_FUNC func2, POINTER func2_params,
                              COMPONENT*** comp, COMPONENT c, RECT_GRID grid, int side1, int side2);
void assign_positive_comp(LEVEL_FUNC func, POINTER func_params, COMPONENT*** comp, COMPONENT c,
                          RECT_GRID grid);
void reset_domain_comp(COMPONENT*** comp, RECT_GRID grid);
void reset_mksurf_for_tests();
// ilevelsurf.cpp: ready-made three-dimensional level functions, their records and dialogues
struct DUMBBELL_PARAMS {  // spheres of radius R at x0 and x1 on the axis (y, z) = (ya, za), bar of radius r
  double x0, x1, ya, za, R, r;
};
struct PLANE_PARAMS {  // normal N through the point P
  double N[3];
  double P[3];
};
struct ELLIP_PARAMS {  // centre cen, radii (or parameters) rad
  double cen[3];
  double rad[3];
};
struct M_ELLIP_PARAMS {  // nellip ellipsoids of centres cen[k] and radii rad[k]
  int nellip;
  double** cen;
  double** rad;
};
struct BDRY_BOX_PARAMS {  // the box [L, U] with the rectangle boundary types of intfc
  double* L;
  double* U;
  INTERFACE* intfc;
};
double dumbbell_func(POINTER params, double* coords);
double plane_func(POINTER params, double* coords);
double ellipsoid_func(POINTER params, double* coords);
double multi_ellipsoid_func(POINTER params, double* coords);
double hyperboloid_func(POINTER params, double* coords);
double paraboloid_func(POINTER params, double* coords);
double i_random_pert_func(POINTER params, double* coords);
double bdry_box_func(POINTER params, double* coords);
/// Asks for the components, a surface type and its parameters and builds the surface; NULL if none.
SURFACE* prompt_make_level_surface(INTERFACE* intfc, RECT_GRID* gr);
int prompt_make_comp3_surfaces(INTERFACE* intfc, RECT_GRID* gr);
void reset_level_surface_dialogues_for_tests();
// isurfread.cpp: surfaces from facet files and legacy VTK files; NO (with a warning, interface
// untouched) for a file that cannot be opened or checked.
int read_sdl_surface(INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp, const char* sdl_name,
                     SURFACE** s);
int read_vtk_surface(INTERFACE* intfc, COMPONENT neg_comp, COMPONENT pos_comp, const char* vtk_name,
                     SURFACE** s);
// comp3d.cpp: point-to-triangle distance, triangle and segment crossing tests
void shortest_distance3d(CLOSEST_ON_TRI* cl);
int new_tri_is_closer(const CLOSEST_ON_TRI* cand, const CLOSEST_ON_TRI* best);
int tri_edge_crossing(TRI* tri, const double* start, double* crx, int dir, int* iv, int* ie, const double* h);
int within_tri(const double* pt, const double* p0, const double* p1, const double* p2, const double* normal,
               double tol);
int line_tri_crossing(double* crx, TRI* tri, const double* a, const double* b, double tol);
int point_tri_crossing(double* crx, int* iv, int* ie, const double* pt, TRI* tri, const double* unit_normal,
                       double tol);
int line_point_projection(double* nearest, int* iend, const double* pt, const double* q1, const double* q2,
                          double tol);
// comp3d.cpp: triangle lists by grid block and component lookup. Block markers of compon3d:
// BLOCK_UNSET and BLOCK_RECT_BOUNDARY exist only while the lists are built.
enum { BLOCK_UNSET = -1, BLOCK_ON_FRONT = -2, BLOCK_RECT_BOUNDARY = -4 };
/// Centroid tolerance of the per-block sort, 1e-7 of the smallest spacing of the last build.
extern double sort_tol;
int make_tri_lists(INTERFACE* intfc);
int is_tri_outside(INTERFACE* intfc, TRI* tri, RECT_GRID* gr);
int is_outside_surface(INTERFACE* intfc, SURFACE* s, RECT_GRID* gr);
void set_sort_tol(RECT_GRID* gr);
void sort_tris_on_blocks(INTERFACE* intfc);
int compare_tris(TRI** a, TRI** b);
void assign_tri_icoords(RECT_GRID* gr, TRI* tri);
void show_COMP_3d(FILE* file, INTERFACE* intfc);
COMPONENT component3d(double* coords, INTERFACE* intfc);
COMPONENT long_component3d(double* coords, INTERFACE* intfc);
/// long_component3d among the tris for which `counts` answers true (all of them when it is empty).
COMPONENT long_component3d_among(double* coords, INTERFACE* intfc, const std::function<bool(TRI*)>& counts);
COMPONENT dir_long_component3d(double* coords, INTERFACE* intfc);
COMPONENT component_wrt_icoords3d(double* coords, int* icoords, INTERFACE* intfc);
void nearest_on_front_grid_block(int* icoords, int* nb, INTERFACE_TABLE* T);
COMPONENT comp_at_closest(CLOSEST_ON_TRI* rec);
int compare_ang_comp(const void* a, const void* b);
void set_off_front_comp3d(INTERFACE* intfc);
void set_x_face_comps(int ix, INTERFACE* intfc);
void set_y_face_comps(int iy, INTERFACE* intfc);
void set_z_face_comps(int iz, INTERFACE* intfc);
void reset_comp3d_for_tests();
// isect3d.cpp: surface intersections. cr_tol is the cross tolerance of the last search (set by every
// search, read by the tri-pair test, the overlap check and the chaining).
extern double cr_tol;
/// One end of a tri's segment in the other tri's plane: position, parameter along the planes' meeting
/// line, kind (0 a vertex of the tri, 1 a point inside a side) and the vertex or side index.
struct TRI_CRX_END {
  double pt[3];
  double s;
  int kind;
  int index;
};
int test_cross(TRI* t0, TRI* t1, INTERFACE* intfc);
/// The segment ends of the last crossing test_cross found: a_lo, a_hi (t0), b_lo, b_hi (t1).
const TRI_CRX_END* test_cross_ends();
void test_coplanar_cross(TRI* t0, TRI* t1, int num_com_vertex, int* status, INTERFACE* intfc);
int plane_segments_cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4);
void substitute_a_point(POINT* newp, TRI* t, int i, INTERFACE* intfc);
C_CURVE* make_c_curve(SURFACE* s0, SURFACE* s1, C_CURVE*** list);
C_CURVE** sort_cross_curves(C_CURVE** list, INTERFACE* intfc);
void show_crossing_tris(const char* label, TRI* t0, TRI* t1, C_BOND* cb, INTERFACE* intfc);
void reset_isect3d_for_tests();
// comp3d.cpp: surfaces outside the domain. A box is two rows of three doubles, lower then upper corner.
int is_tri_outside_box(TRI* tri, double** box);
/// YES when no tri of any surface reaches into the virtual domain of gr.
int is_outside_surfaces(INTERFACE* intfc, RECT_GRID* gr);
/// Deletes the surfaces outside the topological grid's virtual domain (those meeting at a curve go
/// together), with the curves and nodes left unused, and recomputes the wall flags.
void delete_outside_surface(INTERFACE* intfc);
// itrisset.cpp: triangle-set geometry. A box is two rows of three doubles, lower then upper corner
// (an empty box has +infinity below and -infinity above); a plane is a unit normal n and c of n.x = c.
/// Length tolerance of the triangle-set tests, 1e-12 at start; the last writer wins.
extern double ps_tol;
double set_tol_for_tri_sect(double tol);
void reset_tris_set_for_tests();
void centroid_of_tri(double* c, TRI* t);
void plane_of_tri(double* plane, TRI* t);
void tri_bound_block(double** box, TRI* t);
int blocks_sect(double** a, double** b);
int tris_sect(TRI* a, TRI* b);
void tris_bound_box(double** box, TRI** tris, int n);
int plane_side_intersection(const double* plane, TRI* t, int side, double* crx, int* vertex);
int point_in_crx_tri(const double* p, TRI* t);
int tris_with_pt_inside(TRI* t, POINT** pts, int side);
int two_tris_share_side(TRI* t, POINT** pts, int side);
int two_tris_share_pts(TRI* t, POINT** pts, int side);
int skip_bdry_tri(TRI* t);
void swap_positions(double* a, double* b, int n);
int test_tris_intersection(TRI* p, TRI* q);
/// Every tri of the set cutting another one, once, in pair order; their number.
int tris_intersection(TRI** out, TRI** tris, int n);
int tri_recorded(TRI* t, TRI** tris, int n);
int merge_tris_set(TRI** dst, int n_dst, TRI** src, int n_src);
void sort_tris_set(TRI** tris, int n, int skip);
/// The neighbours of the set's tris that are not in it, each once; their number (at most 3n).
int bound_tris_set(TRI** bound, TRI** tris, int n);
// itrisset.cpp: null-side loops. The loop arrays and the edge-separation set are process-wide and
// rewritten by the next walk or separation; comm_pt_fac (0.5 at start) places separated copies.
void reset_null_loops_for_tests();
int link_neighbor_null_side_tris(TRI* t1, TRI* t2);
void null_side_tris_loop(NULL_LOOP* loop, TRI* tri, int side);
double set_comm_pt_fac(double fac);
double get_comm_pt_fac();
int sep_common_point_from_loop(TRI** tris, int n, TRI** ref_tris, int* n_ref, INTERFACE* intfc);
int sep_common_edge_from_loop(TRI** pair, TRI** null_tris, int* null_sides, POINT** pts, int n,
                              INTERFACE* intfc);
int sep_common_edge_from_tris(TRI*** out, TRI** tris, int n, INTERFACE* intfc);
int check_valid_point(POINT* p, TRI* tri, TRI** tris, int n, INTERFACE* intfc);
int check_valid_tris(TRI** tris, int n, INTERFACE* intfc);
int check_valid_intfc(const char* label, INTERFACE* intfc);
// itrisset.cpp: sealing null-side loops. New tris go to new_tris at *n_new, which the caller sizes
// (one new tri per null side of the set at most).
int seal_all_loops_wo_constraint(TRI** new_tris, int* n_new, TRI** tris, int n, int seal_flag,
                                 int degenerate_only);
int seal_degenerated_null_loop(TRI** new_tris, int* n_new, NULL_LOOP* loop);
void seal_null_loop_in_center(TRI** new_tris, int* n_new, NULL_LOOP* loop);
void smooth_null_tris_loop(NULL_LOOP* loop);
int remove_single_tri_null_loop(TRI** tris, int n, int strict);
// itrisset.cpp: bridging an inner rim (side a) to an outer rim (side b) across removed tris.
struct TRI_PAIR {
  TRI* a;
  int sa;
  TRI* b;
  int sb;
  double cost;
  int diagonal;  ///< YES: split along a1-b1
};
int tris_with_crx_pts(TRI** found_tris, int* found_sides, TRI** tris, int n, TRI* crx, int mode);
int linking_tris_with_pairs(TRI** new_tris, int max_new, TRI** out_tris, int n_out, TRI** in_tris, int n_in,
                            TRI** crx, int n_crx);
/// Order of two TRI_PAIR records by cost: -1, 0 or 1.
int compare_tri_pairs(const void* a, const void* b);
// itrisset.cpp: index boxes of the topological grid (cells bmin <= i < bmax) and the tangled tris in
// them. Every box routine first clamps bmin and bmax into the buffered grid.
void move_bound_inside_grid(int* idx, RECT_GRID* gr, int upper);
int point_in_rect(const double* p, int* icoords, RECT_GRID* gr);
int count_tris_in_box(int* bmin, int* bmax, INTERFACE* intfc);
int set_tris_set_in_box(TRI** tris, int max, int* bmin, int* bmax, INTERFACE* intfc);
int count_tris_in_top_box(int* bmin, int* bmax, INTERFACE* intfc);
int tris_set_in_top_box(TRI** tris, int max, int* bmin, int* bmax, INTERFACE* intfc);
/// Does t meet the box widened by 1/100 of a cell (an edge of either passing through the other)?
int tri_in_grid_block(TRI* t, int* bmin, int* bmax, RECT_GRID* gr);
int tris_crx_plane(int* idx, TRI** tris, int n, int dir, int upper, RECT_GRID* gr);
void find_min_sect_box(int* bmin, int* bmax, TRI** tris, int n, RECT_GRID* gr);
int sect_tris_in_box(TRI** tris, int max, int* bmin, int* bmax, INTERFACE* intfc);
int tangled_tris_bound_box(int* bmin, int* bmax, int* smin, int* smax, INTERFACE* intfc);
/// Regroups the boxes of the list into one smallest box per set of mutually cutting tris; the sets.
int rect_boxes_from_tangled_tris(RECT_BOX* list, INTERFACE* intfc);
// isurgery.cpp: walks to the next null side about a vertex, and reattaching a loose surface.
int next_null_sided_tri(TRI* t, POINT* v, TRI** out);
int prev_null_sided_tri(TRI* t, POINT* v, TRI** out);
void identify_detached_surface_curve_pair(INTERFACE* intfc);
void print_seam(SEAM* seam);
// iwallsurf.cpp: wall flags of surfaces and ordered surface triples at a curve
void set_is_wall_surface(SURFACE* s);
void set_is_not_wall_surface(SURFACE* s);
int is_wall_surface(SURFACE* s);
void get_default_fluid_comp(int* c1, int* c2);
void reset_wall_flag_for_surface(INTERFACE* intfc);
void set_wall_flag_for_surface(INTERFACE* intfc);
/// Sort comparison of two SURFACE* entries: by positive, then negative component, ascending.
int compare_surf(const void* a, const void* b);
/// Reorders s[0..2] canonically and returns the row of `table` holding that triple, or -1 after
/// adding it as row *count (which the caller keeps free) and increasing *count.
int add_to_o_surfaces(O_SURFACE** table, int* count, SURFACE** s);
// Returns every process-wide state of the interface layer to its start.
void reset_intfc_for_tests();

#endif
