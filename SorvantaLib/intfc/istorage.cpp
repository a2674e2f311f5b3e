// Interface storage: the list of live interface tables, the current interface, chunked storage and
// the free lists of tables and chunks. Records are carved from their interface's chunks and never
// freed one by one; deleting an interface returns its chunks to a free list shared by all
// interfaces. Every chunk records its usable size, so a reused chunk is never smaller than the
// taking interface's chunk size, whatever sizes are in force.
#include <climits>
#include <cstring>

#include "int.h"

// Carves interface records out of large chunks and keeps track of which interface receives them. A
// request goes through store() to the current table, whose top and remainder mark the unused part
// of its newest chunk; when too few words are left, new_chunk() takes another from the free list
// or the allocator. An interface record itself lies in its own table's storage, so deleting the
// interface also gives up the record. The two current pointers, cur_IT and cur_intfc, move
// together except while make_interface() is building a record.
static INTERFACE_TABLE *FirstIT, *LastIT;  // live tables, in order of making
static INTERFACE_TABLE *FirstFreeTable, *LastFreeTable;
static STORE_CHUNK *FirstFreeChunk, *LastFreeChunk;
static INTERFACE_TABLE* cur_IT;
static INTERFACE* cur_intfc;
static uint64_t empty_object;  // address handed out for zero-length requests

// The size goes to array_T as an int, so anything above INT_MAX is refused with NULL instead of
// being cut short by the cast.
void* intfc_alloc(const char* name, size_t size) {
  if (size == 0 || size > (size_t)INT_MAX) return NULL;
  void* p = NULL;
  array_T(name, (POINTER)&p, 1, (int)size, 1);
  return p;
}

void intfc_free(void* p, const char* name) {
  f_ree(p, name);
}

static char* usable_part(STORE_CHUNK* chunk) {
  return (char*)chunk + sizeof(STORE_CHUNK);
}

static void append_table(INTERFACE_TABLE* T, INTERFACE_TABLE** first, INTERFACE_TABLE** last) {
  T->next = NULL;
  T->prev = *last;
  if (*last != NULL)
    (*last)->next = T;
  else
    *first = T;
  *last = T;
}

// T must be on the list whose ends are passed in, because a missing neighbour is taken to mean
// that T is that list's first or last entry. Its links are cleared so that it can be appended
// elsewhere.
static void unlink_table(INTERFACE_TABLE* T, INTERFACE_TABLE** first, INTERFACE_TABLE** last) {
  if (T->prev != NULL)
    T->prev->next = T->next;
  else
    *first = T->next;
  if (T->next != NULL)
    T->next->prev = T->prev;
  else
    *last = T->prev;
  T->next = T->prev = NULL;
}

[[noreturn]] static void no_current_interface() {
  screen("ERROR in current_interface(), interface is NULL\n");
  clean_up(ERROR);
}

INTERFACE* current_interface() {
  if (cur_intfc == NULL) no_current_interface();
  return cur_intfc;
}

INTERFACE_TABLE* interface_table_list() {
  return FirstIT;
}

// Compares addresses without reading through intfc, so a pointer to an already deleted interface
// can be passed here.
INTERFACE_TABLE* table_of_interface(INTERFACE* intfc) {
  if (intfc == NULL) return NULL;
  for (INTERFACE_TABLE* T = FirstIT; T != NULL; T = T->next)
    if (T->interface == intfc) return T;
  return NULL;
}

int exists_interface(INTERFACE* intfc) {
  return table_of_interface(intfc) != NULL ? YES : NO;
}

static int table_is_live(INTERFACE_TABLE* table) {
  for (INTERFACE_TABLE* T = FirstIT; T != NULL; T = T->next)
    if (T == table) return YES;
  return NO;
}

void set_current_interface(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL) {
    screen("ERROR in set_current_interface(), Interface doesn't exist\n");
    clean_up(ERROR);
  }
  cur_IT = T;
  cur_intfc = intfc;
}

// Gives 0 for NULL, 1 for a live interface and the address otherwise, so ordinary output for live
// interfaces does not vary with memory layout. The "addresses" debug switch brings the address
// back.
unsigned long long interface_number(INTERFACE* intfc) {
  if (intfc == NULL) return 0;
  if (debugging("addresses") || !exists_interface(intfc)) return u_ptr2ull(intfc);
  return 1;
}

unsigned long long table_number(INTERFACE_TABLE* table) {
  if (table == NULL) return 0;
  if (debugging("addresses") || !table_is_live(table)) return u_ptr2ull(table);
  return 1;
}

// Takes the first free chunk that is large enough, in release order, or a new one.
static STORE_CHUNK* take_chunk(uint64_t size) {
  for (STORE_CHUNK* chunk = FirstFreeChunk; chunk != NULL; chunk = chunk->next) {
    // First fit, not best fit: for a request of 1000 bytes with free chunks of 800, 4000 and 1000,
    // the one of 4000 is taken.
    if (chunk->size < size) continue;
    if (chunk->prev != NULL)
      chunk->prev->next = chunk->next;
    else
      FirstFreeChunk = chunk->next;
    if (chunk->next != NULL)
      chunk->next->prev = chunk->prev;
    else
      LastFreeChunk = chunk->prev;
    // The size has to be saved first, since the memset wipes the header along with the old
    // contents and the list links.
    uint64_t chunk_bytes = chunk->size;
    memset(chunk, 0, sizeof(STORE_CHUNK) + chunk_bytes);
    chunk->size = chunk_bytes;
    return chunk;
  }
  STORE_CHUNK* chunk = (STORE_CHUNK*)intfc_alloc("&chunk", sizeof(STORE_CHUNK) + size);
  if (chunk != NULL) chunk->size = size;
  return chunk;
}

// Words still unused in the previous chunk are given up, because top and remainder describe only
// the newest one.
STORE_CHUNK* new_chunk(INTERFACE_TABLE* T) {
  if (T == NULL) no_current_interface();
  STORE_CHUNK* chunk = take_chunk(T->chunk_size);
  if (chunk == NULL) return NULL;
  chunk->next = NULL;
  chunk->prev = T->last_chunk;
  if (T->last_chunk != NULL)
    T->last_chunk->next = chunk;
  else
    T->first_chunk = chunk;
  T->last_chunk = chunk;
  // Counted in 8-byte words from the table's own chunk size, even when the reused chunk is larger;
  // the surplus stays unused until a later owner with a bigger chunk size takes it.
  T->remainder = T->chunk_size / 8;
  T->top = usable_part(chunk);
  ++T->num_chunks;
  return chunk;
}

// Gives a request larger than a chunk its own block, leaving top and remainder alone so that small
// records go on filling the current chunk. These blocks are chained newest first through prev.
static POINTER store_oversize(INTERFACE_TABLE* T, size_t len) {
  uint64_t size = ((len + 7) / 8) * 8;
  STORE_CHUNK* block = (STORE_CHUNK*)intfc_alloc("&chunk", sizeof(STORE_CHUNK) + size);
  if (block == NULL) return NULL;
  block->size = size;
  block->prev = T->big_chunks;
  if (T->big_chunks != NULL) T->big_chunks->next = block;
  T->big_chunks = block;
  return usable_part(block);
}

POINTER store(size_t len) {
  // Every zero-length request shares one static address, which is not NULL and so cannot be
  // mistaken for failure.
  if (len == 0) return &empty_object;
  INTERFACE_TABLE* T = cur_IT;
  if (T == NULL) no_current_interface();
  if (len > T->chunk_size) return store_oversize(T, len);
  // Rounds up to whole words, keeping each record on an 8-byte boundary: 20 bytes take 3 words, so
  // a fresh 800-byte chunk drops from 100 words to 97.
  uint64_t words = (len + 7) / 8;
  if (T->remainder < words && new_chunk(T) == NULL) return NULL;
  char* block = (char*)T->top;
  T->top = block + 8 * words;
  T->remainder -= words;
  // There is no interface to mark while make_interface() is storing the interface record itself.
  if (cur_intfc != NULL) set_intfc_modified(cur_intfc);
  memset(block, 0, len);
  return block;
}

// Allocates like store() but puts the modified and geom_outdated flags back afterwards, so the
// request alone does not make the interface count as changed. Unlike store(), it needs a current
// interface, not just a current table.
POINTER Store(size_t len) {
  INTERFACE* intfc = current_interface();
  const int modified = intfc->modified;
  const int outdated[2] = {intfc->geom_outdated[0], intfc->geom_outdated[1]};
  POINTER block = store(len);
  intfc->modified = modified;
  intfc->geom_outdated[0] = outdated[0];
  intfc->geom_outdated[1] = outdated[1];
  return block;
}

// The block comes from the holder's storage and lasts only as long as the holder, whichever
// interface is current. The caller's current interface is restored before returning.
POINTER init_table_Store(size_t len, INTERFACE* holder_intfc) {
  INTERFACE* previous = current_interface();
  set_current_interface(holder_intfc);
  POINTER block = Store(len);
  set_current_interface(previous);
  return block;
}

INTERFACE* make_interface(int dim) {
  I_USER_HOOKS* hooks = i_user_hook(dim);
  INTERFACE_TABLE* T = FirstFreeTable;
  if (T != NULL)
    unlink_table(T, &FirstFreeTable, &LastFreeTable);
  else if ((T = (INTERFACE_TABLE*)intfc_alloc("&table", sizeof(INTERFACE_TABLE))) == NULL)
    return NULL;
  // A recycled table still carries its former owner's values. Zeroing also leaves remainder at 0,
  // which makes the first ordinary store() fetch a chunk.
  memset((void*)T, 0, sizeof(INTERFACE_TABLE));
  append_table(T, &FirstIT, &LastIT);
  INTERFACE_TABLE* previous_IT = cur_IT;
  INTERFACE* previous_intfc = cur_intfc;
  // store() works from cur_IT, so the new table must be current before its interface exists.
  cur_IT = T;
  cur_intfc = NULL;
  T->chunk_size = hooks->chunk_size;

  INTERFACE* intfc = (INTERFACE*)store(hooks->size_interface);
  // A failed store() has attached no chunk or block, so moving the table to the free list and
  // restoring both current pointers undoes everything.
  if (intfc == NULL) {
    unlink_table(T, &FirstIT, &LastIT);
    append_table(T, &FirstFreeTable, &LastFreeTable);
    cur_IT = previous_IT;
    cur_intfc = previous_intfc;
    return NULL;
  }
  T->interface = intfc;
  intfc->table = T;
  // On success the new interface stays current; the previous one is not restored.
  cur_intfc = intfc;

  T->fixed_grid = NO;
  T->new_grid = YES;
  T->max_comp = -9999;
  T->min_comp = 9999;
  T->ext_comp = 0;
  T->no_topology_lists = NO;
  intfc->modified = YES;
  intfc->dim = dim;
  intfc->num_points = 0;
  for (int i = 0; i < dim; ++i)
    intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = UNKNOWN_BOUNDARY_TYPE;
  intfc->centroid_test = NO;

  intfc->_i_user_hooks = *hooks;
  user_make_interface(intfc);
  intfc->geom_outdated[0] = intfc->geom_outdated[1] = YES;
  return intfc;
}

// These arrays are allocated separately from the chunks, so they must be freed before the table is
// recycled, when make_interface() would zero the pointers to them.
static void free_topology_arrays(INTERFACE_TABLE* T) {
  struct {
    void** array;
    const char* name;
  } arrays[] = {
      {(void**)&T->compon1d, "T->compon1d"},         {(void**)&T->num_of_points, "T->num_of_points"},
      {(void**)&T->pts_in_zone, "T->pts_in_zone"},   {(void**)&T->compon2d, "T->compon2d"},
      {(void**)&T->num_of_bonds, "T->num_of_bonds"}, {(void**)&T->bonds, "T->bonds"},
      {(void**)&T->bondstore, "T->bondstore"},       {(void**)&T->curves, "T->curves"},
      {(void**)&T->curvestore, "T->curvestore"},     {(void**)&T->compon3d, "T->compon3d"},
      {(void**)&T->num_of_tris, "T->num_of_tris"},   {(void**)&T->tris, "T->tris"},
      {(void**)&T->tristore, "T->tristore"},         {(void**)&T->surfaces, "T->surfaces"},
      {(void**)&T->surfacestore, "T->surfacestore"}};
  for (auto& a : arrays) {
    if (*a.array == NULL) continue;
    intfc_free(*a.array, a.name);
    *a.array = NULL;
  }
}

// Returns NO for an interface that is not live. After the chunks are handed over, intfc may point
// into free storage, so the rest works through T alone.
int i_delete_interface(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL) return NO;
  if (intfc == cur_intfc) {
    cur_IT = NULL;
    cur_intfc = NULL;
  }
  if (T->first_chunk != NULL && T->last_chunk != NULL) {
    // Joins the table's whole chain to the end of the free list in one step: free chunks F1, F2
    // and table chunks A, B become F1, F2, A, B.
    T->first_chunk->prev = LastFreeChunk;
    if (LastFreeChunk != NULL)
      LastFreeChunk->next = T->first_chunk;
    else
      FirstFreeChunk = T->first_chunk;
    LastFreeChunk = T->last_chunk;
    T->first_chunk = T->last_chunk = NULL;
  }
  // Oversize blocks go back to the allocator, not to the shared free list.
  while (T->big_chunks != NULL) {
    STORE_CHUNK* older = T->big_chunks->prev;
    intfc_free(T->big_chunks, "chunk");
    T->big_chunks = older;
  }
  free_topology_arrays(T);
  unlink_table(T, &FirstIT, &LastIT);
  append_table(T, &FirstFreeTable, &LastFreeTable);
  T->interface = NULL;
  // If the current interface was the one deleted, the most recently made survivor takes over; with
  // none left, both pointers stay NULL.
  if (cur_intfc == NULL && LastIT != NULL) {
    cur_IT = LastIT;
    cur_intfc = LastIT->interface;
  }
  return YES;
}

void print_table(INTERFACE_TABLE* T) {
  printf("\nTable %llu\n", table_number(T));
  printf("   Interface = %llu    Top = %p  Remainder = %lu\n", interface_number(T->interface), T->top,
         (unsigned long)T->remainder);
  printf("Blocks-> ");
  for (STORE_CHUNK* chunk = T->first_chunk; chunk != NULL; chunk = chunk->next) printf("  %p", (void*)chunk);
  printf("\nEnd of Table %llu\n", table_number(T));
}

void print_table_list() {
  printf("\n\nInterface Table List\n");
  printf("Current Table = %llu, Current Interface = %llu\n", table_number(cur_IT),
         interface_number(cur_intfc));
  for (INTERFACE_TABLE* T = FirstIT; T != NULL; T = T->next) print_table(T);
  printf("\n\n");
  printf("End of Interface Table List\n");
}

int free_chunk_count() {
  int n = 0;
  for (STORE_CHUNK* chunk = FirstFreeChunk; chunk != NULL; chunk = chunk->next) ++n;
  return n;
}

POINTER chunk_data(STORE_CHUNK* chunk) {
  return usable_part(chunk);
}

STORE_CHUNK* first_free_chunk() {
  return FirstFreeChunk;
}

// Interfaces go first, because deleting them is what puts their chunks and tables on the free
// lists emptied below.
void reset_interface_storage_for_tests() {
  while (LastIT != NULL) i_delete_interface(LastIT->interface);
  while (FirstFreeChunk != NULL) {
    STORE_CHUNK* next = FirstFreeChunk->next;
    intfc_free(FirstFreeChunk, "chunk");
    FirstFreeChunk = next;
  }
  LastFreeChunk = NULL;
  while (FirstFreeTable != NULL) {
    INTERFACE_TABLE* T = FirstFreeTable;
    unlink_table(T, &FirstFreeTable, &LastFreeTable);
    intfc_free(T, "table");
  }
  cur_IT = NULL;
  cur_intfc = NULL;
}

// Returns NULL when nothing is current, where current_interface() would stop with an error.
INTERFACE* current_interface_if_any() {
  return cur_intfc;
}
