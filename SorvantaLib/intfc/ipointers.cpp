// Pointer arrays and pointer queues. A pointer array is NULL or points at element 0 of a block whose
// header (bytes used, bytes allocated) lies just in front; the entry after the last is always NULL
// and every byte past it is zero. Blocks come from the current interface's storage and grow by 20
// bytes a step; a replaced block is abandoned. Unordered deletion moves the last entry into the gap,
// ordered deletion shifts. Element blocks of emptied allocator-mode queues are kept in a pool for
// the next queues, so an element deleted twice still reads as deleted instead of as freed memory.
#include <cstdarg>
#include <cstring>

#include "int.h"

// Steps back from element 0 to the header in front of it. The array must be non-NULL and come from
// make_room, since any other pointer would make unrelated bytes look like a header.
static PTR_ARRAY_HEADER* header_of(const void* array) {
  return (PTR_ARRAY_HEADER*)((char*)const_cast<void*>(array) - sizeof(PTR_ARRAY_HEADER));
}

int size_of_pointers(const void* array) {
  // The header counts bytes, and an entry takes 8 of them. The terminating NULL is not included in
  // used.
  return (array == NULL) ? 0 : header_of(array)->used / 8;
}

int allocated_size_of_pointers(const void* array) {
  return (array == NULL) ? 0 : header_of(array)->allocated;
}

// Grows the array until it has room for one more entry and the NULL behind it.
static int make_room(POINTER** parray) {
  int used = (*parray == NULL) ? 0 : header_of(*parray)->used;
  int allocated = allocated_size_of_pointers(*parray);
  // An entry and its terminator need 16 bytes beyond those used. An empty array gets 20 bytes,
  // which hold one entry. The second needs 8 + 16 = 24, so the block grows to 40, and that lasts
  // until a fifth entry needs 48.
  while (used + 16 > allocated) {
    char* block = (char*)store(sizeof(PTR_ARRAY_HEADER) + allocated + 20);
    if (block == NULL) return NO;
    PTR_ARRAY_HEADER* h = (PTR_ARRAY_HEADER*)block;
    // Everything allocated is copied, not just the used part, so the terminator moves too. Since
    // the array may move, callers must reload *parray after this function and keep no older copy
    // of it.
    if (*parray != NULL) memcpy(block + sizeof(PTR_ARRAY_HEADER), *parray, allocated);
    h->used = used;
    h->allocated = allocated + 20;
    allocated += 20;
    *parray = (POINTER*)(block + sizeof(PTR_ARRAY_HEADER));
  }
  return YES;
}

int _insert_in_pointers_at(POINTER p, int index, POINTER** parray) {
  if (!make_room(parray)) return NO;
  int n = size_of_pointers(*parray);
  // An index outside 0..n means append, which is how _add_to_pointers uses -1.
  if (index < 0 || index > n) index = n;
  POINTER* a = *parray;
  // The tail moves up one place before the new entry goes in. With n = 3 and index = 1, entries 1
  // and 2 move to 2 and 3, and the terminator is written at 4.
  memmove(a + index + 1, a + index, (n - index) * sizeof(POINTER));
  a[index] = p;
  a[n + 1] = NULL;
  header_of(a)->used += 8;
  return YES;
}

int _add_to_pointers(POINTER p, POINTER** parray) {
  return _insert_in_pointers_at(p, -1, parray);
}

int _pointer_is_in_array(POINTER p, POINTER* array) {
  int index;
  return _index_of_pointer_in_array(p, array, &index);
}

int _unique_add_to_pointers(POINTER p, POINTER** parray) {
  // An entry already present counts as success, so NO means only that storage ran out.
  return _pointer_is_in_array(p, *parray) ? YES : _add_to_pointers(p, parray);
}

int _index_of_pointer_in_array(POINTER p, POINTER* array, int* index) {
  *index = -1;
  int n = size_of_pointers(array);
  for (int i = 0; i < n; ++i)
    if (array[i] == p) {
      *index = i;
      return YES;
    }
  return NO;
}

// The scan stops at the terminator, so an absent pointer answers -1 instead of running off the end.
int _index_of_pointer(POINTER* array, POINTER p) {
  for (int i = 0; array != NULL && array[i] != NULL; ++i)
    if (array[i] == p) return i;
  return -1;
}

int _add_to_ordered_pointers(POINTER newp, POINTER after, POINTER** parray) {
  if (after == NULL) return _add_to_pointers(newp, parray);
  if (!make_room(parray)) return NO;
  int index;
  // An unknown neighbour refuses the insertion instead of appending, so the caller's order is
  // never silently broken.
  if (!_index_of_pointer_in_array(after, *parray, &index)) return NO;
  return _insert_in_pointers_at(newp, index + 1, parray);
}

// Lowers the count after the last entry has been cleared; an emptied array becomes NULL.
static void drop_last(POINTER** parray) {
  PTR_ARRAY_HEADER* h = header_of(*parray);
  h->used -= 8;
  // The next addition then starts a new block, and an empty list tests as NULL.
  if (h->used == 0) *parray = NULL;
}

int _delete_from_pointers(POINTER p, POINTER** parray) {
  int index;
  if (parray == NULL || !_index_of_pointer_in_array(p, *parray, &index)) return NO;
  POINTER* a = *parray;
  int last = size_of_pointers(a) - 1;
  // The order also works when the entry is itself the last: it is copied onto itself and then
  // cleared. With duplicates only the first match goes.
  a[index] = a[last];
  a[last] = NULL;
  drop_last(parray);
  return YES;
}

int _delete_from_pointers_if_present(POINTER p, POINTER** parray) {
  _delete_from_pointers(p, parray);
  return YES;
}

int _delete_from_ordered_pointers_at_location(int index, POINTER** parray) {
  if (parray == NULL || *parray == NULL || index < 0 || index >= size_of_pointers(*parray)) return NO;
  POINTER* a = *parray;
  int n = size_of_pointers(a);
  // The count n - index takes the terminator along. With n = 3 and index = 1, entry 2 and the NULL
  // behind it move down one place, so no separate clearing is needed.
  memmove(a + index, a + index + 1, (n - index) * sizeof(POINTER));
  drop_last(parray);
  return YES;
}

int _delete_from_ordered_pointers(POINTER p, POINTER** parray) {
  if (parray == NULL || *parray == NULL) {
    screen("WARNING in delete_from_ordered_pointers(), parray is NULL\n");
    return NO;
  }
  int index;
  if (!_index_of_pointer_in_array(p, *parray, &index)) {
    screen("WARNING in delete_from_ordered_pointers(), p not found in parray\n");
    return NO;
  }
  return _delete_from_ordered_pointers_at_location(index, parray);
}

// Pointer queues.

static int n_pqs_in_blk = 5;
static int pq_alloc_type;  // 0: array_T, 1: store
// Size in bytes of the record a queue supplies for elements added with a NULL pointer; 0 means no
// records.
static uint64_t p2sz;

static void* pq_alloc(int mode, const char* name, size_t size) {
  return (mode == 1) ? store(size) : intfc_alloc(name, size);
}

static PQ_BLOCK* element_pool;  // element blocks of emptied allocator-mode queues

static PQ_BLOCK* new_pq_block(int mode, PQ_BLOCK* older, size_t slot_size, int slots, const char* name,
                              const char* slots_name) {
  PQ_BLOCK* blk = NULL;
  // Only allocator-mode blocks enter the pool, and reuse asks for the same slot size and slot
  // count, so a pooled block fits exactly.
  if (mode == 2 && slot_size == sizeof(POINTER_Q)) {
    for (PQ_BLOCK** link = &element_pool; *link != NULL; link = &(*link)->next)
      if ((*link)->n_slots == slots) {
        blk = *link;
        *link = blk->next;
        // The first element of a new queue never has its prev and next set, so a reused slot must
        // not keep links from its earlier life.
        memset(blk->pointer, 0, slot_size * slots);
        break;
      }
  }
  if (blk == NULL) {
    if ((blk = (PQ_BLOCK*)pq_alloc(mode, name, sizeof(PQ_BLOCK))) == NULL) return NULL;
    if ((blk->pointer = pq_alloc(mode, slots_name, slot_size * slots)) == NULL) return NULL;
  }
  blk->n_slots = slots;
  blk->next = NULL;
  blk->prev = older;
  if (older != NULL) older->next = blk;
  return blk;
}

// Slots are handed out in sequence and those of deleted elements are not reused while the queue
// lives. A queue with many additions and deletions therefore keeps growing until it is emptied.
static POINTER_Q* take_slot(PQ_HEADER* pqh, POINTER p) {
  int mode = pqh->alloc_type;
  int first = pqh->pq_str == NULL;
  if (first || pqh->n_pq_used == pqh->n_pqs_in_blk) {
    PQ_BLOCK* blk = new_pq_block(mode, pqh->pq_str, sizeof(POINTER_Q), pqh->n_pqs_in_blk,
                                 first ? "&pq_header->pq_str" : "&new_pq_str",
                                 first ? "&pq_header->pq_str->pointer" : "&new_pq_str->pointer");
    if (blk == NULL) return NULL;
    pqh->pq_str = blk;
    pqh->n_pq_used = 0;
  }
  if (pqh->p2sz != 0 && (pqh->p2str == NULL || pqh->n_p2_used == pqh->n_pqs_in_blk)) {
    int first_rec = pqh->p2str == NULL;
    PQ_BLOCK* blk = new_pq_block(mode, pqh->p2str, pqh->p2sz, pqh->n_pqs_in_blk,
                                 first_rec ? "&pq_header->p2str" : "&new_p2str",
                                 first_rec ? "&pq_header->p2str->pointer" : "&new_p2str->pointer");
    if (blk == NULL) return NULL;
    pqh->p2str = blk;
    pqh->n_p2_used = 0;
  }
  POINTER_Q* e = (POINTER_Q*)pqh->pq_str->pointer + pqh->n_pq_used++;
  // A record is taken only when the caller passes no pointer, so records have a counter of their
  // own. With no record size set, a NULL pointer is stored as it is.
  if (p == NULL && pqh->p2sz != 0) p = (char*)pqh->p2str->pointer + pqh->p2sz * pqh->n_p2_used++;
  e->pointer = p;
  e->pq_header = pqh;
  return e;
}

POINTER_Q* add_to_pointer_queue(POINTER p, POINTER_Q* after) {
  if (after == NULL) {
    // Turns the setting into the mode kept in the header: 1 takes memory from store, 2 from
    // intfc_alloc. Only mode 2 queues are freed when emptied.
    int mode = 2 - pq_alloc_type;
    PQ_HEADER* pqh = (PQ_HEADER*)pq_alloc(mode, "&pq_header", sizeof(PQ_HEADER));
    if (pqh == NULL) return NULL;
    pqh->n_pqs_in_blk = n_pqs_in_blk;
    pqh->p2sz = p2sz;
    pqh->alloc_type = mode;
    POINTER_Q* e = take_slot(pqh, p);
    if (e == NULL) return NULL;
    pqh->head = pqh->tail = e;
    pqh->num_elements = 1;
    return e;
  }
  PQ_HEADER* pqh = after->pq_header;
  if (pqh == NULL) {
    screen(
        "WARNING in add_to_pointer_queue(), attempt to add pointer to NULL queue\n"
        "most likely this queue has been emptied and flushed\n");
    return NULL;
  }
  POINTER_Q* e = take_slot(pqh, p);
  if (e == NULL) return NULL;
  // The new element goes directly behind after, which need not be the tail. The tail moves only
  // when after had no successor.
  e->prev = after;
  e->next = after->next;
  if (after->next != NULL)
    after->next->prev = e;
  else
    pqh->tail = e;
  after->next = e;
  ++pqh->num_elements;
  return e;
}

static void free_pq_blocks(PQ_BLOCK* blk, const char* slots_name, const char* name) {
  while (blk != NULL) {
    // The older block is read before its successor is freed. The chain is followed through prev
    // because the header points at the newest block.
    PQ_BLOCK* older = blk->prev;
    intfc_free(blk->pointer, slots_name);
    intfc_free(blk, name);
    blk = older;
  }
}

static void pool_element_blocks(PQ_BLOCK* blk) {
  while (blk != NULL) {
    PQ_BLOCK* older = blk->prev;
    blk->next = element_pool;
    element_pool = blk;
    blk = older;
  }
}

// After this call an element of an emptied queue may no longer be read, not even to find it
// deleted.
void free_pointer_queue_pool() {
  while (element_pool != NULL) {
    PQ_BLOCK* next = element_pool->next;
    intfc_free(element_pool->pointer, "pq_str->pointer");
    intfc_free(element_pool, "pq_str");
    element_pool = next;
  }
}

POINTER_Q* delete_from_pointer_queue(POINTER_Q* e) {
  if (e == NULL) return NULL;
  PQ_HEADER* pqh = e->pq_header;
  if (pqh == NULL) {
    screen("WARNING in delete_from_pointer_queue(), can't delete element,  probably already deleted\n");
    return NULL;
  }
  if (pqh->head == e) pqh->head = e->next;
  if (pqh->tail == e) pqh->tail = e->prev;
  if (e->prev != NULL) e->prev->next = e->next;
  if (e->next != NULL) e->next->prev = e->prev;
  --pqh->num_elements;
  // Clearing pq_header is what marks the element as deleted. A second deletion or an attempt to
  // add behind it then meets the NULL and gets a warning.
  e->prev = e->next = NULL;
  e->pointer = NULL;
  e->pq_header = NULL;
  // Returns the head of what remains, or NULL once the queue is empty. Callers should replace
  // their handle by this value.
  if (pqh->head != NULL) return pqh->head;
  if (pqh->alloc_type == 2) {
    // The blocks must be taken from the header before it is cleared and freed. Records are really
    // freed, so pointers to them end with the queue.
    pool_element_blocks(pqh->pq_str);
    free_pq_blocks(pqh->p2str, "p2str->pointer", "p2str");
    memset(pqh, 0, sizeof(PQ_HEADER));
    intfc_free(pqh, "pq_header");
  }
  return NULL;
}

POINTER_Q* head_of_pointer_queue(POINTER_Q* e) {
  return (e == NULL || e->pq_header == NULL) ? NULL : e->pq_header->head;
}

POINTER_Q* tail_of_pointer_queue(POINTER_Q* e) {
  return (e == NULL || e->pq_header == NULL) ? NULL : e->pq_header->tail;
}

void set_pointer_queue_opts(int key, ...) {
  va_list ap;
  va_start(ap, key);
  // The list is key, value, key, value and ends with key 0. A key other than 1, 2 or 3 takes no
  // value and restores all three defaults.
  for (; key != 0; key = va_arg(ap, int)) {
    if (key == 1) {
      n_pqs_in_blk = va_arg(ap, int);
    } else if (key == 2) {
      const char* s = va_arg(ap, const char*);
      pq_alloc_type = (s != NULL && (s[0] == 'S' || s[0] == 's')) ? 1 : 0;
    } else if (key == 3) {
      // The value is read as an int, so a caller passing sizeof must cast it.
      p2sz = (uint64_t)va_arg(ap, int);
    } else {
      n_pqs_in_blk = 5;
      pq_alloc_type = 0;
      p2sz = 0;
    }
  }
  va_end(ap);
  if (pq_alloc_type == 1) {
    // A block from store must fit in one storage chunk, with a record counted as at least 32
    // bytes. A chunk of 1000 bytes allows 25 slots for 40-byte records and 31 when no record size
    // is set.
    uint64_t record = (p2sz > 32) ? p2sz : 32;
    int max_blk = (int)(current_interface()->table->chunk_size / record);
    if (n_pqs_in_blk > max_blk) {
      screen("ERROR in set_pointer_queue_opts(), block size too large for store\nMaximum block size = %d\n",
             max_blk);
      clean_up(ERROR);
    }
  }
}
