// Public interface operations: each picks an interface (an argument, the current interface or the
// interface of a record argument), fetches the slot of the same name from that interface's own copy
// of the operation table and calls it with its arguments unchanged. A NULL interface gives the
// operation's none result; slots that may be empty are tested where the operation says so.
#include "int.h"

// HOOK names a function pointer, so the same expression can be compared with NULL or followed by
// an argument list. For example, HOOK(intfc_, copy_node)(n) expands to
// (i_user_interface(intfc_)._copy_node)(n). Because slot is pasted with ##, it is not
// macro-expanded first, and a name with no matching member fails to compile. The lookup happens on
// each use, so a slot replaced in an interface's table takes effect on the next call. The macro
// tests nothing itself.
#define HOOK(intfc, slot) (i_user_interface(intfc)._##slot)

// On a NULL intfc the result is NO and ans, t, hse and hs_out are left as the caller had them, so
// they may be read only after checking the result.
int nearest_interface_point(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                            double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, nearest_interface_point)(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out);
}

int long_nearest_interface_point(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry, HYPER_SURF* hs,
                                 double* ans, double* t, HSE_T** hse, HYPER_SURF** hs_out) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, long_nearest_interface_point)(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out);
}

// Takes two components where nearest_interface_point takes one. Both have the same type, so the
// compiler cannot catch neg_comp and pos_comp being swapped.
int nearest_similar_interface_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp, INTERFACE* intfc,
                                    int bdry, HYPER_SURF* hs, double* ans, double* t, HSE_T** hse,
                                    HYPER_SURF** hs_out) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, nearest_similar_interface_point)(coords, neg_comp, pos_comp, intfc, bdry, hs, ans, t,
                                                       hse, hs_out);
}

int long_nearest_similar_interface_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp,
                                         INTERFACE* intfc, int bdry, HYPER_SURF* hs, double* ans, double* t,
                                         HSE_T** hse, HYPER_SURF** hs_out) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, long_nearest_similar_interface_point)(coords, neg_comp, pos_comp, intfc, bdry, hs, ans,
                                                            t, hse, hs_out);
}

// A NULL intfc gives NO without touching *hs, so a loop that runs while the result is YES ends
// before its first pass.
int next_hypersurface(INTERFACE* intfc, HYPER_SURF** hs) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, next_hypersurface)(intfc, hs);
}

void fprint_boundary_type(FILE* file, const char* mesg1, int type, const char* mesg2, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fprint_boundary_type)(file, mesg1, type, mesg2, intfc);
}

// The NULL result is a plain 0 here, not a YES/NO status. A caller that must tell a missing
// interface from a hook that answers 0 has to test intfc itself.
int read_boundary_type_from_string(const char* type, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return 0;
  return HOOK(intfc_, read_boundary_type_from_string)(type, intfc);
}

void user_make_interface(INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_make_interface)(intfc);
}

// The table is taken from the source interface, so a copy is made by the hook installed in the
// interface being copied, whatever interface is current.
INTERFACE* copy_interface(INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, copy_interface)(intfc);
}

int user_read_print_interface(void* init, IO_TYPE* io_type, INTERFACE* intfc, int overlay) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, user_read_print_interface)(init, io_type, intfc, overlay);
}

void fprint_interface(FILE* file, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fprint_interface)(file, intfc);
}

// This has its own slot, separate from fprint_interface. Neither function calls the other here, so
// any chaining between the two printouts is up to the installed hooks.
void user_fprint_interface(FILE* file, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_fprint_interface)(file, intfc);
}

void gview_plot_interface(const char* dir, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, gview_plot_interface)(dir, intfc);
}

// With no interface or existing record among the arguments, the table comes from the current
// interface. There is no NULL test on this path, so an interface must be current before the call,
// and it must be the one whose hooks are wanted.
HYPER_SURF* make_hypersurface(COMPONENT neg_comp, COMPONENT pos_comp) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, make_hypersurface)(neg_comp, pos_comp);
}

// Dispatch follows the source hs, not new_hs. The new record may still lack its interface pointer,
// but a source without one makes the call do nothing.
void user_copy_hyper_surf(HYPER_SURF* new_hs, HYPER_SURF* hs) {
  INTERFACE* intfc_ = (hs != NULL) ? hs->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_copy_hyper_surf)(new_hs, hs);
}

HYPER_SURF_BOUNDARY* make_hypersurface_boundary() {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, make_hypersurface_boundary)();
}

NODE* make_node(POINT* posn) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, make_node)(posn);
}

// Unlike make_node, this looks at the node's own interface, so the current interface does not
// affect which hook runs.
NODE* copy_node(NODE* n) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, copy_node)(n);
}

void fprint_node(FILE* file, NODE* n) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fprint_node)(file, n);
}

void user_fprint_node(FILE* file, NODE* n) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_fprint_node)(file, n);
}

// No node exists yet to supply an interface, so the caller passes it. The hooks that fill in an
// existing node, such as user_read_node, go through n->interface instead.
NODE* read_node(INTERFACE* intfc, int number) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, read_node)(intfc, number);
}

// The node's interface pointer must be set before this call. Otherwise the result is NO and the
// hook consumes no input.
int user_read_node(NODE* n) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, user_read_node)(n);
}

void user_read_print_node(NODE* n, IO_TYPE* io_type, int overlay) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_read_print_node)(n, io_type, overlay);
}

void fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fprint_intfc_rect_grids)(file, intfc);
}

void user_fprint_intfc_rect_grids(FILE* file, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_fprint_intfc_rect_grids)(file, intfc);
}

int read_print_intfc_rect_grids(IO_TYPE* io_type, INTERFACE* intfc, REMAP_INFO* remap) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, read_print_intfc_rect_grids)(io_type, intfc, remap);
}

int user_read_print_intfc_rect_grids(IO_TYPE* io_type, INTERFACE* intfc, int flag, REMAP_INFO* remap) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, user_read_print_intfc_rect_grids)(io_type, intfc, flag, remap);
}

// The interfaces of start and end are not consulted. If the nodes belong to an interface that is
// not current, the current interface's hook still runs.
CURVE* make_curve(COMPONENT neg_comp, COMPONENT pos_comp, NODE* start, NODE* end) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, make_curve)(neg_comp, pos_comp, start, end);
}

// The hook comes from the source curve c even when start and end are nodes of another interface,
// which is where this differs from make_curve.
CURVE* copy_curve(CURVE* c, NODE* start, NODE* end) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, copy_curve)(c, start, end);
}

// NO also covers a NULL curve and a curve with no interface. In both cases no hook runs and the
// curve is left as it was.
int delete_curve(CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, delete_curve)(c);
}

void fprint_curve(FILE* file, CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fprint_curve)(file, c);
}

void user_fprint_curve(FILE* file, CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_fprint_curve)(file, c);
}

CURVE* read_curve(INTERFACE* intfc, int number) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, read_curve)(intfc, number);
}

void user_read_curve(CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_read_curve)(c);
}

int user_read_print_curve(CURVE* c, IO_TYPE* io_type, int overlay) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, user_read_print_curve)(c, io_type, overlay);
}

// The curve being split, c, selects the table. Nothing in the curves array is read for dispatch.
int user_split_curve(int is_a_node, POINT* p, BOND* bond, CURVE* c, CURVE** curves) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, user_split_curve)(is_a_node, p, bond, c, curves);
}

// The table comes from the joined curve, not from c1 or c2, so joined must already have its
// interface pointer set. Without it the result is NO even when both old curves have an interface.
int user_join_curves(CURVE* joined, CURVE* c1, CURVE* c2) {
  INTERFACE* intfc_ = (joined != NULL) ? joined->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, user_join_curves)(joined, c1, c2);
}

BOND* Bond(POINT* start, POINT* end) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, Bond)(start, end);
}

// The current interface is used although s and c are passed and could name one. Code working on a
// surface of another interface has to make that interface current first.
BOND_TRI* link_tri_to_bond(BOND_TRI* btri, TRI* tri, SURFACE* s, BOND* b, CURVE* c) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, link_tri_to_bond)(btri, tri, s, b, c);
}

// A BOND alone is passed, and no interface is looked up through it, so the current interface
// decides which hook runs.
void reverse_bond(BOND* b) {
  INTERFACE* intfc_ = current_interface();
  HOOK(intfc_, reverse_bond)(b);
}

// The table is the current interface's, not c->interface as in reverse_curve and invert_curve. The
// two can differ when the curve belongs to an interface that is not current.
void reorder_curve_link_list(CURVE* c) {
  INTERFACE* intfc_ = current_interface();
  HOOK(intfc_, reorder_curve_link_list)(c);
}

C_BOND* CBond(C_BOND* cb, POINT* start, POINT* end, TRI* t1, TRI* t2) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, CBond)(cb, start, end, t1, t2);
}

POINT* Point(double* coords) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, Point)(coords);
}

// Takes its interface as an argument, while Point uses the current one. It can therefore be called
// for an interface that is not current.
POINT* Static_point(INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, Static_point)(intfc);
}

// Uses the current interface and ignores p->interface, unlike copy_node, copy_curve and
// copy_surface, which follow the record being copied. Set the current interface first if its hooks
// matter.
POINT* copy_point(POINT* p) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, copy_point)(p);
}

POINT* make_point(double* coords, COMPONENT neg_comp, COMPONENT pos_comp) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, make_point)(coords, neg_comp, pos_comp);
}

void fprint_point(FILE* file, POINT* p) {
  INTERFACE* intfc_ = (p != NULL) ? p->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fprint_point)(file, p);
}

void user_fprint_point(FILE* file, POINT* p) {
  INTERFACE* intfc_ = (p != NULL) ? p->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_fprint_point)(file, p);
}

POINT* read_point(INTERFACE* intfc, int number) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, read_point)(intfc, number);
}

POINT* read_print_point(INTERFACE* intfc, IO_TYPE* io_type, int overlay) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, read_print_point)(intfc, io_type, overlay);
}

// The interface is passed beside the point, so p->interface need not be set yet.
// user_read_print_point below does rely on p->interface and skips a point without one.
void user_read_point(INTERFACE* intfc, POINT* p) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_read_point)(intfc, p);
}

void user_read_print_point(POINT* p, IO_TYPE* io_type, int overlay) {
  INTERFACE* intfc_ = (p != NULL) ? p->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_read_print_point)(p, io_type, overlay);
}

// The curve, not the point or the bond, supplies the interface. A bond with no curve at hand
// therefore gives NO, and nothing is inserted.
int insert_point_in_bond(POINT* p, BOND* b, CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, insert_point_in_bond)(p, b, c);
}

int delete_start_of_bond(BOND* b, CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, delete_start_of_bond)(b, c);
}

int delete_end_of_bond(BOND* b, CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, delete_end_of_bond)(b, c);
}

// Dispatch goes through the surface, so passing a NULL s gives NO before the triangle is touched.
// The undo call takes the same arguments and picks its table the same way.
int insert_point_in_tri(POINT* p, TRI* tri, SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, insert_point_in_tri)(p, tri, s);
}

int undo_insert_point_in_tri(POINT* p, TRI* tri, SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, undo_insert_point_in_tri)(p, tri, s);
}

// side and tri are both passed on without a range or NULL check, so the caller must give values
// the hook accepts.
int insert_point_in_tri_side(POINT* p, int side, TRI* tri, SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, insert_point_in_tri_side)(p, side, tri, s);
}

int undo_insert_point_in_tri_side(POINT* p, int side, TRI* tri, SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, undo_insert_point_in_tri_side)(p, side, tri, s);
}

// The three neighbours are untyped POINTERs, so the compiler cannot check what kind of record each
// one is. The caller must keep boundary in agreement with them, since both go to the hook
// unchanged.
TRI* make_tri(POINT* p0, POINT* p1, POINT* p2, POINTER nb0, POINTER nb1, POINTER nb2, int boundary) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, make_tri)(p0, p1, p2, nb0, nb1, nb2, boundary);
}

SURFACE* make_surface(COMPONENT neg_comp, COMPONENT pos_comp, CURVE** neg_curves, CURVE** pos_curves) {
  INTERFACE* intfc_ = current_interface();
  return HOOK(intfc_, make_surface)(neg_comp, pos_comp, neg_curves, pos_curves);
}

// The curve lists come in the order pos_curves, neg_curves, the reverse of make_surface. They have
// the same type, so a swapped call compiles silently.
SURFACE* copy_surface(SURFACE* s, CURVE** pos_curves, CURVE** neg_curves, int copy_tris) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, copy_surface)(s, pos_curves, neg_curves, copy_tris);
}

int delete_surface(SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, delete_surface)(s);
}

// The argument is a curve although the result is a surface. The curve's interface picks the hook,
// and NULL comes back if there is none.
SURFACE* join_surfaces(CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, join_surfaces)(c);
}

void fprint_surface(FILE* file, SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fprint_surface)(file, s);
}

void user_fprint_surface(FILE* file, SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_fprint_surface)(file, s);
}

SURFACE* read_surface(INTERFACE* intfc, int number) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, read_surface)(intfc, number);
}

void user_read_surface(SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_read_surface)(s);
}

void user_read_print_surface(SURFACE* s, IO_TYPE* io_type, int overlay) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_read_print_surface)(s, io_type, overlay);
}

void user_install_faces(SURFACE* s, int face) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, user_install_faces)(s, face);
}

// The table is that of the interface being sent, whereas receive_interface has none yet and
// borrows the current interface's table.
void send_interface(INTERFACE* intfc, int destination) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, send_interface)(intfc, destination);
}

void reconstruct_interface_pointers(INTERFACE* intfc, INTERFACE_TABLE* table, POINTER* old_starts,
                                    POINTER* new_starts) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reconstruct_interface_pointers)(intfc, table, old_starts, new_starts);
}

// Dispatch uses intfc and reads neither n->interface nor old_intfc, so the node's own interface
// pointer need not be valid yet. The bond, curve, surface and triangle versions below follow the
// same rule.
void reconstruct_node_pointers(NODE* n, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                               POINTER* new_starts, int num_chunks) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reconstruct_node_pointers)(n, intfc, old_intfc, old_starts, new_starts, num_chunks);
}

void reconstruct_bond_pointers(BOND* b, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                               POINTER* new_starts, int num_chunks) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reconstruct_bond_pointers)(b, intfc, old_intfc, old_starts, new_starts, num_chunks);
}

void reconstruct_curve_pointers(CURVE* c, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                POINTER* new_starts, int num_chunks) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reconstruct_curve_pointers)(c, intfc, old_intfc, old_starts, new_starts, num_chunks);
}

void reconstruct_surface_pointers(SURFACE* s, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                  POINTER* new_starts, int num_chunks) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reconstruct_surface_pointers)(s, intfc, old_intfc, old_starts, new_starts, num_chunks);
}

void reconstruct_tri_pointers(TRI* t, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                              POINTER* new_starts, int num_chunks) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reconstruct_tri_pointers)(t, intfc, old_intfc, old_starts, new_starts, num_chunks);
}

int set_boundary(INTERFACE* intfc, RECT_GRID* grid, COMPONENT comp, double eps) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, set_boundary)(intfc, grid, comp, eps);
}

void assign_curve_boundary_flag(CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, assign_curve_boundary_flag)(c);
}

// dir and sides are handed on unchecked. When c has no interface the function returns without
// reading or writing sides.
void assign_curve_boundary_type(CURVE* c, int dir, int* sides) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, assign_curve_boundary_type)(c, dir, sides);
}

// With a NULL intfc, *cross is not written, so a caller that walks the list afterwards should set
// it beforehand or check the result first.
int intersections(INTERFACE* intfc, CROSS** cross, int bdry) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, intersections)(intfc, cross, bdry);
}

// A NULL interface yields a tolerance of 0.0, which is an ordinary number to the caller and not an
// error signal.
double cross_tolerance(INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return 0.0;
  return HOOK(intfc_, cross_tolerance)(intfc);
}

void print_intersections(CROSS* cross, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  // An empty slot means there is nothing to print. The test must stay ahead of the call, because
  // calling through a NULL function pointer is undefined behaviour.
  if (HOOK(intfc_, print_intersections) == NULL) return;
  HOOK(intfc_, print_intersections)(cross, intfc);
}

int print_number_of_tangles(const char* mesg, INTERFACE* intfc, CROSS* cross) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return 0;
  // An interface with no such hook reports 0, the same answer as a NULL interface, so a caller
  // that adds up results needs no special case.
  if (HOOK(intfc_, print_number_of_tangles) == NULL) return 0;
  return HOOK(intfc_, print_number_of_tangles)(mesg, intfc, cross);
}

void print_crossing_elements(CROSS* cross, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  if (HOOK(intfc_, print_crossing_elements) == NULL) return;
  HOOK(intfc_, print_crossing_elements)(cross, intfc);
}

// The node decides the table, not the curve, so c may be a curve whose interface pointer is not
// set. A node without an interface gives NULL and leaves the curve unattached.
CURVE* attach_curve_to_node(CURVE* c, POINT* p, BOND* b, NODE* n) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, attach_curve_to_node)(c, p, b, n);
}

void invert_curve(CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, invert_curve)(c);
}

void reverse_curve(CURVE* c) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reverse_curve)(c);
}

void invert_surface(SURFACE* s) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return;
  // An empty slot makes the call a silent no-op, so the surface keeps its orientation.
  // invert_curve has no such test and needs its slot filled.
  if (HOOK(intfc_, invert_surface) == NULL) return;
  HOOK(intfc_, invert_surface)(s);
}

int move_closed_loop_node(CURVE* c, BOND* b) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, move_closed_loop_node)(c, b);
}

// NO is also the answer for a NULL hypersurface or one with no interface, so it does not prove
// that the hook looked at it.
int is_subdomain_boundary(HYPER_SURF* hs) {
  INTERFACE* intfc_ = (hs != NULL) ? hs->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, is_subdomain_boundary)(hs);
}

int is_subdomain_node(NODE* n) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, is_subdomain_node)(n);
}

int is_virtual_fixed_node(NODE* n) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return NO;
  return HOOK(intfc_, is_virtual_fixed_node)(n);
}

void fset_hyper_surf_color(FILE* file, HYPER_SURF* hs) {
  INTERFACE* intfc_ = (hs != NULL) ? hs->interface : NULL;
  if (intfc_ == NULL) return;
  HOOK(intfc_, fset_hyper_surf_color)(file, hs);
}

// Returns NULL for a NULL intfc, so the result needs a check before use. The arrays L, U and Q are
// passed straight to the hook without being examined.
INTERFACE* zoom_interface(INTERFACE* intfc, RECT_GRID* grid, double* L, double* U, double** Q) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NULL;
  return HOOK(intfc_, zoom_interface)(intfc, grid, L, U, Q);
}

void reflect_interface(INTERFACE* intfc, double* point, double* normal) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  HOOK(intfc_, reflect_interface)(intfc, point, normal);
}

// The slots for reflecting single records may be empty, and then the record stays as it is.
// reflect_interface above makes no such test, so its slot must be filled.
void reflect_node(NODE* n, double* point, double* normal) {
  INTERFACE* intfc_ = (n != NULL) ? n->interface : NULL;
  if (intfc_ == NULL) return;
  if (HOOK(intfc_, reflect_node) == NULL) return;
  HOOK(intfc_, reflect_node)(n, point, normal);
}

void reflect_curve(CURVE* c, double* point, double* normal) {
  INTERFACE* intfc_ = (c != NULL) ? c->interface : NULL;
  if (intfc_ == NULL) return;
  if (HOOK(intfc_, reflect_curve) == NULL) return;
  HOOK(intfc_, reflect_curve)(c, point, normal);
}

int reflect_surface(SURFACE* s, double* point, double* normal) {
  INTERFACE* intfc_ = (s != NULL) ? s->interface : NULL;
  if (intfc_ == NULL) return NO;
  // Since this version returns a status, an empty slot gives NO where reflect_node and
  // reflect_curve just return.
  if (HOOK(intfc_, reflect_surface) == NULL) return NO;
  return HOOK(intfc_, reflect_surface)(s, point, normal);
}

// The interface is an argument here, so p->interface is not read. point and normal describe the
// reflection, while p is the record to be reflected.
void reflect_point(POINT* p, double* point, double* normal, INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return;
  if (HOOK(intfc_, reflect_point) == NULL) return;
  HOOK(intfc_, reflect_point)(p, point, normal, intfc);
}

int consistent_interface(INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  // NO covers a missing interface, an empty slot and the hook's own negative answer, so a caller
  // cannot tell them apart from the result alone.
  if (HOOK(intfc_, consistent_interface) == NULL) return NO;
  return HOOK(intfc_, consistent_interface)(intfc);
}

int sort_bond_tris(INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return NO;
  if (HOOK(intfc_, sort_bond_tris) == NULL) return NO;
  return HOOK(intfc_, sort_bond_tris)(intfc);
}

// Neither bond-triangle record is asked for an interface; the current one decides. With an empty
// slot the result is NO and btri is left as it was.
int assign_btri_states(BOND_TRI* btri, BOND_TRI* other) {
  INTERFACE* intfc_ = current_interface();
  if (HOOK(intfc_, assign_btri_states) == NULL) return NO;
  return HOOK(intfc_, assign_btri_states)(btri, other);
}

// Works through the current interface even though s is passed, unlike delete_surface. A NULL
// result can mean that the slot is empty, so it must not be used as a surface unchecked.
SURFACE* detach_one_surface(SURFACE* s) {
  INTERFACE* intfc_ = current_interface();
  if (HOOK(intfc_, detach_one_surface) == NULL) return NULL;
  return HOOK(intfc_, detach_one_surface)(s);
}

void print_wall_crx(const char* mesg, int* ip, int dir, int k, CRXING* crx) {
  INTERFACE* intfc_ = current_interface();
  if (HOOK(intfc_, print_wall_crx) == NULL) return;
  HOOK(intfc_, print_wall_crx)(mesg, ip, dir, k, crx);
}

void print_wall_curve_crx(const char* mesg, int* ip, int dir, int k, CRXING* crx) {
  INTERFACE* intfc_ = current_interface();
  if (HOOK(intfc_, print_wall_curve_crx) == NULL) return;
  HOOK(intfc_, print_wall_curve_crx)(mesg, ip, dir, k, crx);
}

void print_wall_curve_crx0(const char* mesg, POINT* p, int k, CRXING* crx) {
  INTERFACE* intfc_ = current_interface();
  if (HOOK(intfc_, print_wall_curve_crx0) == NULL) return;
  HOOK(intfc_, print_wall_curve_crx0)(mesg, p, k, crx);
}

// For a NULL interface the result is a constant 0.0, so repeated calls give no varying sequence.
double random01(INTERFACE* intfc) {
  INTERFACE* intfc_ = intfc;
  if (intfc_ == NULL) return 0.0;
  return HOOK(intfc_, random01)(intfc);
}
// This operation does not use the table: intfc->dim picks one of two fixed functions, so
// installing a hook cannot change it.
int nearest_interface_point_within_range(double* coords, COMPONENT comp, INTERFACE* intfc, int bdry,
                                         HYPER_SURF* hs, double* ans, double* t, HSE_T** hse,
                                         HYPER_SURF** hs_out, int range) {
  if (intfc == NULL) return NO;
  if (intfc->dim == 3)
    return nearest_interface_point_within_range3d(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out, range);
  if (intfc->dim == 2)
    return nearest_interface_point_within_range2d(coords, comp, intfc, bdry, hs, ans, t, hse, hs_out, range);
  // Other dimensions have no ranged search. With dim equal to 1, for example, both tests fail and
  // the result is NO, with ans, t, hse and hs_out untouched.
  return NO;
}

// Steps through the points by the interface's hook, then records in each returned point the
// element and hypersurface it was reached through. Code that later holds just the point can read
// them from it.
int next_point(INTERFACE* intfc, POINT** p, HSE_T** hse, HYPER_SURF** hs) {
  if (intfc == NULL) return NO;
  int status = HOOK(intfc, next_point)(intfc, p, hse, hs);
  // The outputs are read only after YES. p, hse and hs may each be NULL, and a field whose output
  // was not asked for keeps its old value. A point returned again through another element is
  // overwritten, so its fields describe the latest visit.
  if (status == YES && p != NULL && *p != NULL) {
    if (hse != NULL) (*p)->hse = *hse;
    if (hs != NULL) (*p)->hs = *hs;
  }
  return status;
}

// The print functions go through the public fprint functions instead of the table, so the NULL
// handling there applies and a record with no interface prints nothing.
void print_interface(INTERFACE* intfc) {
  fprint_interface(stdout, intfc);
}
void print_node(NODE* n) {
  fprint_node(stdout, n);
}
void print_curve(CURVE* c) {
  fprint_curve(stdout, c);
}
void print_point(POINT* p) {
  fprint_point(stdout, p);
}
void print_surface(SURFACE* s) {
  fprint_surface(stdout, s);
}

int delete_interface(INTERFACE* intfc) {
  // Deleting nothing counts as success, so NULL gives YES here, unlike delete_curve,
  // delete_surface and delete_node, which answer NO.
  if (intfc == NULL) return YES;
  return HOOK(intfc, delete_interface)(intfc);
}

int delete_node(NODE* n) {
  // A node goes only when no curve list hangs on it, so its curves must be removed first. The test
  // is on the list pointers, not their contents: a list that is allocated but empty still blocks
  // deletion. The order matters too, since n and n->interface must be known non-NULL before their
  // fields are read.
  if (n == NULL || n->interface == NULL || n->in_curves != NULL || n->out_curves != NULL ||
      n->interface->nodes == NULL)
    return NO;
  return HOOK(n->interface, delete_node)(n);
}

// Unlike the other delete operations, this one reports a NULL point or missing interface on the
// screen before returning NO, with a separate message for each case.
int delete_point(POINT* p) {
  if (p == NULL) {
    screen("WARNING in delete_point(), p is NULL\n");
    return NO;
  }
  if (p->interface == NULL) {
    screen("WARNING in delete_point(), p->interface is NULL\n");
    return NO;
  }
  return HOOK(p->interface, delete_point)(p);
}

POINT* average_points(int newpoint, POINT* p1, HSE_T* hse1, HYPER_SURF* hs1, POINT* p2, HSE_T* hse2,
                      HYPER_SURF* hs2) {
  // hs1 has priority, then hs2, then the current interface. For example, if hs1 is non-NULL but
  // its interface is NULL and hs2 has one, hs2's table is used. If both have interfaces, hs1 wins
  // even when they differ. current_interface() is called only when neither can help.
  INTERFACE* intfc = (hs1 != NULL && hs1->interface != NULL)   ? hs1->interface
                     : (hs2 != NULL && hs2->interface != NULL) ? hs2->interface
                                                               : current_interface();
  return HOOK(intfc, average_points)(newpoint, p1, hse1, hs1, p2, hse2, hs2);
}

// There is no interface to dispatch on until one arrives, so the hook is taken from the interface
// current on entry. It must therefore exist, and its receive hook must suit the data that was
// sent.
INTERFACE* receive_interface(int source) {
  INTERFACE* previous = current_interface();
  INTERFACE* received = HOOK(previous, receive_interface)(source);
  // The hook may change the current interface while building the new one, so the saved one is put
  // back. The received interface is thus not current on return, and the caller must make it so
  // before using current-interface operations such as make_node on it. Restoring happens even when
  // the result is NULL.
  set_current_interface(previous);
  return received;
}

// The test for a first reconstruction comes last in the condition, so it is not asked about a NULL
// point or when there is no interface. Without it, a point shared by two bonds would have its
// pointers translated twice, the second time from values that are already new.
void reconstruct_point_pointers(POINT* p, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                POINTER* new_starts, int num_chunks) {
  // A point named by several records (a node position, bond ends, triangle vertices) is
  // reconstructed once per transfer.
  if (intfc == NULL || p == NULL || !first_reconstruction_of_point(p)) return;
  HOOK(intfc, reconstruct_point_pointers)(p, intfc, old_intfc, old_starts, new_starts, num_chunks);
  // Only a point reconstructed by this call in a three-dimensional interface gets the flag. It is
  // set after the hook, so the hook cannot overwrite it. Repeated visits return earlier and leave
  // it alone.
  if (intfc->dim == 3) p->sorted = YES;
}

void check_print_intfc(const char* mesg, const char* name, char letter, INTERFACE* intfc, int step, int fstep,
                       int final_print) {
  // All three conditions must hold for output: an interface, the debugging switch named
  // check_print_intfc, and a filled slot. NULL is tested first because the slot lookup needs an
  // interface. With the switch off, the call can stay in place and prints nothing.
  if (intfc == NULL || !debugging("check_print_intfc") || HOOK(intfc, check_print_intfc) == NULL) return;
  HOOK(intfc, check_print_intfc)(mesg, name, letter, intfc, step, fstep, final_print);
}

int make_interface_topology_lists(INTERFACE* intfc) {
  // The empty slot is tested before the flag below, so an interface with no such hook gets a plain
  // NO even if no_topology_lists(intfc) is YES.
  if (intfc == NULL || HOOK(intfc, make_interface_topology_lists) == NULL) return NO;
  // An interface marked as having no topology lists must not reach this point. That is treated as
  // a program error and ends in clean_up(ERROR), not in a NO that a caller could overlook.
  if (no_topology_lists(intfc) == YES) {
    screen(
        "ERROR in make_interface_topology_lists(), illegal attempt to construct interface topology\n"
        "no_topology_lists(intfc) == YES\n");
    clean_up(ERROR);
  }
  return HOOK(intfc, make_interface_topology_lists)(intfc);
}
