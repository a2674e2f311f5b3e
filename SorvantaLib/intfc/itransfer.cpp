// Interface transfer and pointer reconstruction. A sender ships its interface table, the start
// addresses of its storage chunks and the chunks' bytes (tags 1020, 1021, 1022 + k); the receiver
// copies the bytes into new chunks of a new interface and rewrites every reference by the chunk it
// fell in. A reference that lies in no received chunk becomes NULL. Each point is reconstructed once
// per transfer, however many records name it, so no reference is translated twice.
#include <cstring>
#include <unordered_set>

#include "int.h"

// Copies an interface between processes as raw memory and then repairs it. Messages go out in the
// order of these tags and are taken in the same order, since the table tells how many chunk
// addresses and chunks follow. Chunk k travels under tag 1022 + k, so the third one uses 1024.
// After the last chunk has arrived, the reconstruction starts from the received interface record
// and works through points, nodes, curves and surfaces, translating the addresses in place.
enum { TABLE_TAG = 1020, CHUNK_STARTS_TAG = 1021, FIRST_CHUNK_TAG = 1022 };

static void pp_messenger_send(int tag, const void* buf, size_t len, int node, void*) {
  pp_send(tag, buf, len, node);
}

static void pp_messenger_recv(int tag, int node, void* buf, size_t len, void*) {
  pp_recv(tag, node, buf, len);
}

static const INTFC_MESSENGER pp_messenger = {pp_messenger_send, pp_messenger_recv, NULL};

// The points already reconstructed by the transfer in progress; NULL outside a reconstruction.
static std::unordered_set<POINT*>* reconstructed_points;

// Scans the sender's chunks for the one whose half-open range [start, start + size) holds the
// address and keeps the offset. With size 100 and old_starts[1] = 5000, the address 5040 becomes
// new_starts[1] + 40, while 5100 is outside that chunk. The size is taken from the receiving
// interface, so both sides must use the same chunk size.
POINTER _new_address(INTERFACE* intfc, POINTER old, POINTER* old_starts, POINTER* new_starts, int n) {
  if (old == NULL) return NULL;
  uintptr_t size = (uintptr_t)chunk_size(intfc);
  uintptr_t address = (uintptr_t)old;
  for (int k = 0; k < n; ++k) {
    uintptr_t start = (uintptr_t)old_starts[k];
    // The order matters: the subtraction is unsigned and would wrap to a huge number for an
    // address below the start.
    if (address < start || address - start >= size) continue;
    if (debugging("btri_addr")) printf("|%d  %ld|", k, (long)(address - start));
    return (char*)new_starts[k] + (address - start);
  }
  return NULL;
}

// Translates a NULL-terminated pointer list: its address, then every entry.
static POINTER* new_list(INTERFACE* intfc, POINTER* old, POINTER* old_starts, POINTER* new_starts, int n) {
  // The array itself came over inside a chunk, so it is found first and its entries, still sender
  // addresses, are then rewritten where they stand. A second pass over the same list would take
  // receiver addresses for sender addresses.
  POINTER* list = (POINTER*)_new_address(intfc, old, old_starts, new_starts, n);
  for (POINTER* p = list; p && *p; ++p) *p = _new_address(intfc, *p, old_starts, new_starts, n);
  return list;
}

// Both macros pick up intfc, old_starts, new_starts and n by name, so a function that uses them
// must have all four in scope under exactly these names.
#define NEW_ADDRESS(x) _new_address(intfc, (POINTER)(x), old_starts, new_starts, n)
#define NEW_LIST(type, x) ((type)new_list(intfc, (POINTER*)(x), old_starts, new_starts, n))

// Asking also records the point: during a reconstruction the first call for p gives YES and later
// ones give NO. Outside a reconstruction there is no set and the answer is YES each time.
int first_reconstruction_of_point(POINT* p) {
  return (reconstructed_points == NULL || reconstructed_points->insert(p).second) ? YES : NO;
}

// ---------------------------------------------------------------------------------------------
// Sending and receiving

void send_interface_with(INTERFACE* intfc, int dst, const INTFC_MESSENGER* messenger) {
  debug_print("iscatter", "Entered %s()\n", "i_send_interface");
  if (!exists_interface(intfc)) {
    printf("WARNING in i_send_interface(), NO intfc to be sent.\n");
    debug_print("iscatter", "Left %s()\n", "i_send_interface");
    return;
  }
  // Has to come before the first send. Table and chunks leave as plain bytes, so anything these
  // calls change in the interface afterwards would not reach the receiver.
  if (intfc->dim == 3) {
    next_point(intfc, NULL, NULL, NULL);
    for (CURVE** c = intfc->curves; c && *c; ++c) reorder_curve_link_list(*c);
  }
  INTERFACE_TABLE* table = intfc->table;
  // The table goes with its pointers as they are. They mean nothing in the receiver's memory until
  // they are looked up against the chunk starts sent next.
  messenger->send(TABLE_TAG, table, sizeof(INTERFACE_TABLE), dst, messenger->context);
  POINTER* top_addr = NULL;
  if (table->num_chunks > 0) uni_array(&top_addr, table->num_chunks, sizeof(POINTER));
  int k = 0;
  // Entry k of this array and the chunk sent under FIRST_CHUNK_TAG + k must be the same chunk,
  // which is why both loops walk the list from first_chunk with the same limits.
  for (STORE_CHUNK* chunk = table->first_chunk; chunk != NULL && k < table->num_chunks; chunk = chunk->next)
    top_addr[k++] = chunk_data(chunk);
  messenger->send(CHUNK_STARTS_TAG, top_addr, (size_t)table->num_chunks * sizeof(POINTER), dst,
                  messenger->context);
  f_ree(top_addr, "top_addr");
  k = 0;
  for (STORE_CHUNK* chunk = table->first_chunk; chunk != NULL && k < table->num_chunks; chunk = chunk->next)
    messenger->send(FIRST_CHUNK_TAG + k++, chunk_data(chunk), table->chunk_size, dst, messenger->context);
  debug_print("iscatter", "Left %s()\n", "i_send_interface");
}

INTERFACE* receive_interface_with(int src, const INTFC_MESSENGER* messenger) {
  debug_print("iscatter", "Entered %s()\n", "i_receive_interface");
  INTERFACE_TABLE* tmp_table = NULL;
  scalar(&tmp_table, sizeof(INTERFACE_TABLE));
  messenger->recv(TABLE_TAG, src, tmp_table, sizeof(INTERFACE_TABLE), messenger->context);
  // The dimension comes from the received table, so the table has to be read before the interface
  // can be made.
  INTERFACE* intfc = make_interface(tmp_table->rect_grid.dim);
  int n = (tmp_table->num_chunks > 0) ? tmp_table->num_chunks : 0;
  POINTER *ocaddr = NULL, *ncaddr = NULL;
  // The extra entry keeps the allocation from having length zero when the sender has no chunks.
  uni_array(&ocaddr, n + 1, sizeof(POINTER));
  uni_array(&ncaddr, n + 1, sizeof(POINTER));
  messenger->recv(CHUNK_STARTS_TAG, src, ocaddr, (size_t)n * sizeof(POINTER), messenger->context);
  // Bytes go straight into storage owned by the new interface, so nothing is copied again later.
  // The receive length is the new table's chunk size and has to equal the size the sender used.
  for (int k = 0; k < n; ++k) {
    STORE_CHUNK* chunk = new_chunk(intfc->table);
    if (chunk == NULL) {
      screen("ERROR in i_receive_interface(), new_chunk() failed\n");
      clean_up(ERROR);
    }
    ncaddr[k] = chunk_data(chunk);
    messenger->recv(FIRST_CHUNK_TAG + k, src, ncaddr[k], intfc->table->chunk_size, messenger->context);
  }
  // The reconstruction reads its chunk count from this table, so it gets the count that was
  // clamped to zero or more and matches the two address arrays.
  tmp_table->num_chunks = n;
  // Runs after all chunks are in, because a record in one chunk may refer to a record in another.
  reconstruct_interface_pointers(intfc, tmp_table, ocaddr, ncaddr);
  free_these(3, tmp_table, ocaddr, ncaddr);
  debug_print("iscatter", "Left %s()\n", "i_receive_interface");
  return intfc;
}

void i_send_interface(INTERFACE* intfc, int dst) {
  send_interface_with(intfc, dst, &pp_messenger);
}

INTERFACE* i_receive_interface(int src) {
  return receive_interface_with(src, &pp_messenger);
}

// ---------------------------------------------------------------------------------------------
// Pointer reconstruction of the interface layer's records

// A hypersurface reached through its owner: its owner, interface and self links.
static HYPER_SURF* relink_hyper_surf(HYPER_SURF* hs, POINTER owner, INTERFACE* intfc) {
  // Expects an already translated pointer. The three links are known outright from the owner and
  // the interface, so they are set instead of looked up.
  if (hs == NULL) return NULL;
  hs->obj = owner;
  hs->interface = intfc;
  hs->hs = hs;
  return hs;
}

static HYPER_SURF_BOUNDARY* relink_hyper_surf_bdry(HYPER_SURF_BOUNDARY* hsb, POINTER owner,
                                                   INTERFACE* intfc) {
  if (hsb == NULL) return NULL;
  hsb->obj = owner;
  hsb->interface = intfc;
  hsb->hsb = hsb;
  return hsb;
}

void i_reconstruct_point_pointers(POINT* p, INTERFACE* intfc, INTERFACE*, POINTER* old_starts,
                                  POINTER* new_starts, int n) {
  if (p == NULL) return;
  p->hs = (HYPER_SURF*)NEW_ADDRESS(p->hs);
  p->hse = (HYPER_SURF_ELEMENT*)NEW_ADDRESS(p->hse);
  p->tris = (TRI**)NEW_ADDRESS(p->tris);
  p->workspace = NEW_ADDRESS(p->workspace);
  if (intfc->dim == 1) {
    p->interface = intfc;
    p->obj = p;
  }
}

void i_reconstruct_node_pointers(NODE* node, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                 POINTER* new_starts, int n) {
  if (node == NULL) return;
  node->interface = intfc;
  node->obj = node;
  node->posn = (POINT*)NEW_ADDRESS(node->posn);
  // The position is translated one line earlier because this call follows the pointer. The same
  // point is also an end of bonds at the node, hence the record of points already done.
  reconstruct_point_pointers(node->posn, intfc, old_intfc, old_starts, new_starts, n);
  node->in_curves = NEW_LIST(CURVE**, node->in_curves);
  node->out_curves = NEW_LIST(CURVE**, node->out_curves);
  node->extra = NEW_ADDRESS(node->extra);
  node->hsb = relink_hyper_surf_bdry((HYPER_SURF_BOUNDARY*)NEW_ADDRESS(node->hsb), node, intfc);
}

void i_reconstruct_bond_pointers(BOND* b, INTERFACE* intfc, INTERFACE*, POINTER* old_starts,
                                 POINTER* new_starts, int n) {
  if (b == NULL) return;
  b->next = (BOND*)NEW_ADDRESS(b->next);
  b->prev = (BOND*)NEW_ADDRESS(b->prev);
  b->start = (POINT*)NEW_ADDRESS(b->start);
  b->end = (POINT*)NEW_ADDRESS(b->end);
  b->_btris = NEW_LIST(BOND_TRI**, b->_btris);
  // Walks the list just translated, since the loop follows its entries to the records themselves.
  for (BOND_TRI** bt = b->_btris; bt && *bt; ++bt) {
    (*bt)->tri = (TRI*)NEW_ADDRESS((*bt)->tri);
    (*bt)->surface = (SURFACE*)NEW_ADDRESS((*bt)->surface);
    (*bt)->curve = (CURVE*)NEW_ADDRESS((*bt)->curve);
    (*bt)->bond = (BOND*)NEW_ADDRESS((*bt)->bond);
  }
}

void i_reconstruct_curve_pointers(CURVE* c, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                  POINTER* new_starts, int n) {
  if (c == NULL) return;
  c->interface = intfc;
  c->obj = c;
  // The nodes are given their new addresses here, but their contents are left to the node pass;
  // translating them from both places would do it twice.
  c->start = (NODE*)NEW_ADDRESS(c->start);
  c->end = (NODE*)NEW_ADDRESS(c->end);
  c->hs = relink_hyper_surf((HYPER_SURF*)NEW_ADDRESS(c->hs), c, intfc);
  c->hsb = relink_hyper_surf_bdry((HYPER_SURF_BOUNDARY*)NEW_ADDRESS(c->hsb), c, intfc);
  c->pos_surfaces = NEW_LIST(SURFACE**, c->pos_surfaces);
  c->neg_surfaces = NEW_LIST(SURFACE**, c->neg_surfaces);
  c->layer_data = NEW_ADDRESS(c->layer_data);
  c->first = (BOND*)NEW_ADDRESS(c->first);
  c->last = (BOND*)NEW_ADDRESS(c->last);
  // The step to b->next relies on the bond call in the body having translated that link. An inner
  // point is the end of one bond and the start of the next, so it is met twice on this walk.
  for (BOND* b = c->first; b != NULL; b = b->next) {
    reconstruct_bond_pointers(b, intfc, old_intfc, old_starts, new_starts, n);
    reconstruct_point_pointers(b->start, intfc, old_intfc, old_starts, new_starts, n);
    reconstruct_point_pointers(b->end, intfc, old_intfc, old_starts, new_starts, n);
  }
}

void i_reconstruct_tri_pointers(TRI* t, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                POINTER* new_starts, int n) {
  if (t == NULL) return;
  for (int k = 0; k < 3; ++k) {
    Point_of_tri(t)[k] = (POINT*)NEW_ADDRESS(Point_of_tri(t)[k]);
    reconstruct_point_pointers(Point_of_tri(t)[k], intfc, old_intfc, old_starts, new_starts, n);
    // A slot may hold a triangle or a bond link; the lookup works on the bare address, so it needs
    // no case for either.
    t->neighbor[k] = NEW_ADDRESS(t->neighbor[k]);
  }
  t->prev = (TRI*)NEW_ADDRESS(t->prev);
  t->next = (TRI*)NEW_ADDRESS(t->next);
  t->surf = (SURFACE*)NEW_ADDRESS(t->surf);
  if (tri_storage_type == FULL_TRI_GEOMETRY) {
    TRI_FULL_STORE* fs = (TRI_FULL_STORE*)t;
    // These pointers lead into the record itself, so they are set from its new place and need no
    // lookup.
    for (int i = 0; i < 3; ++i) fs->side_vector_ptrs[i] = fs->side_vectors[i];
  }
}

void i_reconstruct_surface_pointers(SURFACE* s, INTERFACE* intfc, INTERFACE* old_intfc, POINTER* old_starts,
                                    POINTER* new_starts, int n) {
  if (s == NULL) return;
  s->interface = intfc;
  s->obj = s;
  s->hs = relink_hyper_surf((HYPER_SURF*)NEW_ADDRESS(s->hs), s, intfc);
  s->pos_curves = NEW_LIST(CURVE**, s->pos_curves);
  s->neg_curves = NEW_LIST(CURVE**, s->neg_curves);
  s->c_curves = NEW_LIST(C_CURVE**, s->c_curves);
  TRI* head = head_of_tri_list(s);
  TRI* tail = tail_of_tri_list(s);
  head->next = (TRI*)NEW_ADDRESS(head->next);
  tail->prev = (TRI*)NEW_ADDRESS(tail->prev);
  // The sentinels lie inside the surface record, so the walk ends at the tail's new address; a NULL
  // link (a reference outside the received chunks) ends it as well.
  for (TRI* t = head->next; t != NULL && t != tail; t = t->next)
    reconstruct_tri_pointers(t, intfc, old_intfc, old_starts, new_starts, n);
}

void i_reconstruct_interface_pointers(INTERFACE* intfc, INTERFACE_TABLE* table, POINTER* old_starts,
                                      POINTER* new_starts) {
  int n = table->num_chunks;
  INTERFACE_TABLE* T = intfc->table;
  set_intfc_modified(intfc);
  // R is the received copy of the sender's interface record. Its fields still hold sender
  // addresses, so they are read from R, translated and stored in intfc, and R is not changed.
  INTERFACE* R = (INTERFACE*)NEW_ADDRESS(table->interface);

  copy_rect_grid(&T->rect_grid, &table->rect_grid);
  T->fixed_grid = table->fixed_grid;
  T->new_grid = table->new_grid;
  T->max_comp = table->max_comp;
  T->min_comp = table->min_comp;
  T->ext_comp = table->ext_comp;
  T->num_surfaces = table->num_surfaces;
  // The received chunks follow the one make_interface took, so the count is that of the chunk list.
  T->num_chunks = 0;
  for (STORE_CHUNK* chunk = T->first_chunk; chunk != NULL; chunk = chunk->next) ++T->num_chunks;
  T->remainder = table->remainder;
  // The top of a completely filled chunk is one past its end. For a chunk at 5000 with size 100
  // that is 5100, which lies outside the half-open range and gives NULL unless another chunk
  // starts there.
  T->top = NEW_ADDRESS(table->top);
  if (T->top == NULL) T->remainder = 0;  // a full last chunk: the next store takes a new one
  if (R == NULL) return;

  intfc->num_points = R->num_points;
  intfc->default_comp = R->default_comp;
  memcpy(intfc->rect_bdry_type, R->rect_bdry_type, sizeof(intfc->rect_bdry_type));
  memcpy(random01_seed(intfc), random01_seed(R), sizeof(random01_seed(R)));
  intfc->points = NEW_LIST(POINT**, R->points);
  intfc->nodes = NEW_LIST(NODE**, R->nodes);
  intfc->curves = NEW_LIST(CURVE**, R->curves);
  intfc->surfaces = NEW_LIST(SURFACE**, R->surfaces);
  intfc->hss = NEW_LIST(HYPER_SURF**, R->hss);
  intfc->hses = NEW_LIST(HYPER_SURF_BOUNDARY**, R->hses);
  intfc->c_curves = NEW_LIST(C_CURVE**, R->c_curves);
  intfc->e_comps = (COMP_EQUIV_CLASS*)NEW_ADDRESS(R->e_comps);
  // The link to the next class is translated in the body before the loop steps along it.
  for (COMP_EQUIV_CLASS* e = intfc->e_comps; e != NULL; e = e->next) {
    e->comps = (COMPONENT*)NEW_ADDRESS(e->comps);
    e->prev = (COMP_EQUIV_CLASS*)NEW_ADDRESS(e->prev);
    e->next = (COMP_EQUIV_CLASS*)NEW_ADDRESS(e->next);
  }
  COMPONENT_LIST* excluded = &excluded_comps(intfc);
  excluded->comps = (COMPONENT*)NEW_ADDRESS(excluded_comps(R).comps);
  // Without an array the counts go to zero too, so that nobody indexes through a NULL pointer.
  excluded->num_comps = (excluded->comps != NULL) ? excluded_comps(R).num_comps : 0;
  excluded->max_num_comps = (excluded->comps != NULL) ? excluded_comps(R).max_num_comps : 0;

  std::unordered_set<POINT*> points;
  // The set lives on this stack frame and is published for the passes below. It is withdrawn after
  // the last pass, since the pointer would otherwise outlive it; two reconstructions must not
  // overlap.
  reconstructed_points = &points;
  for (POINT** p = intfc->points; p && *p; ++p) {
    reconstruct_point_pointers(*p, intfc, R, old_starts, new_starts, n);
    // Needs p->hs in its translated form, so it follows the point's own reconstruction.
    relink_hyper_surf((*p)->hs, *p, intfc);
  }
  for (NODE** node = intfc->nodes; node && *node; ++node)
    reconstruct_node_pointers(*node, intfc, R, old_starts, new_starts, n);
  for (CURVE** c = intfc->curves; c && *c; ++c)
    reconstruct_curve_pointers(*c, intfc, R, old_starts, new_starts, n);
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    reconstruct_surface_pointers(*s, intfc, R, old_starts, new_starts, n);
  reconstructed_points = NULL;
}
