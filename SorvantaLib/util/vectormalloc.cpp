// The bookkeeping allocator. A block is [header | pointer tables | element data | guard 0.0 |
// copy of the name]; `space` counts the first four parts. The header size is a multiple of 8 and
// every table entry is 8 bytes, so the element data always starts 8-byte aligned. All sizes are
// computed in size_t with overflow checks; every refusal ends the run through clean_up.
#include "vectormalloc.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cleanup.h"
#include "screen.h"
#include "simpleio.h"

// The caller area starts directly behind the header, so a header size that is not a multiple of 8
// would misalign the tables and the data.
static_assert(sizeof(ALLOC_HEADER) % 8 == 0, "element data must stay 8-byte aligned");
static_assert(sizeof(void*) == 8, "pointer tables hold 8-byte entries");

namespace {

enum { GUARD_BYTES = 8, POINTER_BYTES = 8 };

// Both ends are null when no block is live. New blocks join at the tail, and free_from_T depends
// on that order.
ALLOC_HEADER* first_header = nullptr;
ALLOC_HEADER* last_header = nullptr;
// Sum of the `space` fields of live blocks, so the name copies are not counted.
long long total_alloc = 0;
// Set when a view meets a damaged header, so that a view requested during the clean-up exit does
// not walk the damaged list again.
bool alloc_view_stopped = false;
bool long_alloc_view_stopped = false;

// Valid only for the address array_T returned; a row pointer or an address inside the data has no
// header in front of it.
ALLOC_HEADER* header_of(POINTER p) {
  return static_cast<ALLOC_HEADER*>(p) - 1;
}

double guard_of(const ALLOC_HEADER* h) {
  double guard;
  std::memcpy(&guard, h->EndOfBlock, sizeof(guard));
  return guard;
}

// The block address is compared first, so the guard pointer is followed only if the start of the
// header still looks right. The guard follows the rounded data directly and is therefore the first
// thing a long overrun reaches.
bool is_intact(const ALLOC_HEADER* h) {
  return h->block == reinterpret_cast<const char*>(h) + sizeof(ALLOC_HEADER) && guard_of(h) == 0.0;
}

/// Ends the run at the first damaged header of the list.
void test_vmalloc_integrity(void) {
  for (ALLOC_HEADER* h = first_header; h != nullptr; h = h->next) {
    if (is_intact(h)) continue;
    screen("ERROR in test_vmalloc_integrity(), corrupted header\n");
    print_alloc_header(h);
    long_alloc_view(stdout);
    clean_up(ERROR);
  }
}

void print_level_view(void) {
  if (vmalloc_debug_on == 5)
    long_alloc_view(stdout);
  else if (vmalloc_debug_on == 4)
    alloc_view(stdout);
}

// The line is built in a string because the name may be of any length; `piece` holds just the
// numeric parts. An example is "array_T(cputime,<address>,order=1,dim=(40),size=8)".
std::string call_line(const char* name, POINTER pointer_address, int order, const int* dim, int size) {
  char piece[128];
  std::string line = "array_T(";
  line += name;
  std::snprintf(piece, sizeof(piece), ",%llu,order=%d,dim=(", u_ptr2ull(pointer_address), order);
  line += piece;
  for (int i = 0; i < order; ++i) {
    std::snprintf(piece, sizeof(piece), i == 0 ? "%d" : ",%d", dim[i]);
    line += piece;
  }
  std::snprintf(piece, sizeof(piece), "),size=%d)\n", size);
  return line + piece;
}

/// Bytes of the pointer tables (8 P) and of the rounded element data for `order` dimensions;
/// false when they do not fit in size_t.
bool block_sizes(int order, const int* dim, int size, size_t* tables, size_t* data) {
  // For dimensions (2,3,4) and size 4, `elements` runs 2, 6, 24 and `pointers` runs 2, 8, giving
  // 64 bytes of tables and 96 of data. Order 0 leaves one element and no pointers.
  size_t pointers = 0, elements = 1;
  for (int j = 0; j < order; ++j) {
    if (__builtin_mul_overflow(elements, static_cast<size_t>(dim[j]), &elements)) return false;
    // The last dimension counts elements, not rows, so it adds no pointers.
    if (j < order - 1 && __builtin_add_overflow(pointers, elements, &pointers)) return false;
  }
  size_t bytes;
  // Adding 7 and then clearing the low three bits rounds up to a multiple of 8: 9 bytes become 16.
  if (__builtin_mul_overflow(elements, static_cast<size_t>(size), &bytes) ||
      __builtin_add_overflow(bytes, size_t{7}, &bytes) ||
      __builtin_mul_overflow(pointers, size_t{POINTER_BYTES}, tables))
    return false;
  *data = bytes & ~size_t{7};
  return true;
}

void trace_pointers(void** table, size_t count) {
  std::printf("Set %d pointers to:", static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) std::printf("%c%10llu", (i % 7 == 0) ? '\n' : ' ', u_ptr2ull(table[i]));
  std::printf("\n");
}

/// Fills the pointer tables that start at `block` so that they lead into `data`.
void set_pointers(char* block, char* data, int order, const int* dim, int size) {
  // Each pass fills one table whose entries lead into the next table, or into the data on the last
  // pass. For (2,3,4) and size 4, the first table holds block+16 and block+40; the second starts
  // at block+16 and holds six addresses 16 bytes apart, from block+64, where the data begins.
  char* table = block;
  size_t count = static_cast<size_t>(dim[0]);
  for (int j = 0; j < order - 1; ++j) {
    const bool last = (j == order - 2);
    char* target = last ? data : table + POINTER_BYTES * count;
    // The stride is the size of one row of the next level: a row of elements on the last pass, a
    // row of 8-byte pointers before it.
    const size_t stride = last ? static_cast<size_t>(dim[j + 1]) * static_cast<size_t>(size)
                               : POINTER_BYTES * static_cast<size_t>(dim[j + 1]);
    if (vmalloc_debug_on >= 3)
      std::printf("set_pointers(ord=%d dim=(%d,%d) num_po=%d po=%p lo=%p so=%d\n", order - j, dim[j],
                  dim[j + 1], static_cast<int>(count), static_cast<void*>(table), static_cast<void*>(target),
                  last ? size : POINTER_BYTES);
    void** entries = reinterpret_cast<void**>(table);
    for (size_t i = 0; i < count; ++i) entries[i] = target + i * stride;
    if (vmalloc_debug_on >= 3) trace_pointers(entries, count);
    table = target;
    count *= static_cast<size_t>(dim[j + 1]);
  }
}

void append_header(ALLOC_HEADER* h) {
  h->prev = last_header;
  h->next = nullptr;
  if (last_header != nullptr)
    last_header->next = h;
  else
    first_header = h;
  last_header = h;
}

// Takes the block out of the list without releasing it; the ends of the list move when the block
// was first or last.
void unlink_header(ALLOC_HEADER* h) {
  if (h->prev != nullptr)
    h->prev->next = h->next;
  else
    first_header = h->next;
  if (h->next != nullptr)
    h->next->prev = h->prev;
  else
    last_header = h->prev;
}

/// Writes one of the two allocation tables; stops for good at the first damaged header.
void view_blocks(FILE* file, bool* stopped, const char* routine, bool detailed) {
  if (*stopped) return;
  std::fprintf(file, "\n\t\tView of Storage Allocator Blocks:\n");
  std::fprintf(file, "\nTotal of %d Bytes of Storage in Alloc Lists\n\n", get_vmalloc_storage_use());
  std::fprintf(file, "Alloc List ->\n");
  if (detailed)
    std::fprintf(file, "%29s %29s %29s %12s %s %-6s %s\n", "Header", "From", "To", "Size", "Order", "Dim",
                 "Name");
  else
    std::fprintf(file, "%29s %29s %12s %s\n", "From", "To", "Size", "Name");
  for (ALLOC_HEADER* h = first_header; h != nullptr; h = h->next) {
    // The check comes before any other field is used, and the stop flag is set before clean_up so
    // that it already holds during the exit.
    if (!is_intact(h)) {
      char text[128];
      std::snprintf(text, sizeof(text), "\n\nERROR in %s(), corrupted header\n\n", routine);
      screen("%s", text);
      if (file != stdout && file != stderr) std::fprintf(file, "%s", text);
      *stopped = true;
      clean_up(ERROR);
    }
    // The range ends at the last guard byte, and `bytes` covers tables, data and guard but neither
    // header nor name.
    char* last_byte = reinterpret_cast<char*>(h) + h->space - 1;
    const unsigned long bytes = static_cast<unsigned long>(h->space - sizeof(ALLOC_HEADER));
    if (detailed) {
      std::fprintf(file, "%12llu (0x%12p) %12llu (0x%12p) %12llu (0x%12p) %12lu %5u ", u_ptr2ull(h),
                   static_cast<void*>(h), u_ptr2ull(h->block), h->block, u_ptr2ull(last_byte),
                   static_cast<void*>(last_byte), bytes, static_cast<unsigned>(h->order));
      std::fprintf(file, "(");
      for (int i = 0; i < h->order; ++i)
        std::fprintf(file, "%d%s", h->dim[i], (i < h->order - 1) ? ", " : ") ");
      std::fprintf(file, "%s\n", h->name);
    } else {
      std::fprintf(file, "%12llu (0x%12p) %12llu (0x%12p) %12lu %s\n", u_ptr2ull(h->block), h->block,
                   u_ptr2ull(last_byte), static_cast<void*>(last_byte), bytes, h->name);
    }
  }
  std::fprintf(file, "\n\n");
}

}  // namespace

POINTER array_T(const char* name, POINTER pointer_address, int order, ...) {
  // Checking on entry and again before returning narrows damage down to the code that ran between
  // two allocator calls.
  if (vmalloc_debug_on >= 1) test_vmalloc_integrity();
  if (vmalloc_debug_on >= 2) {
    std::printf("Entered array_T()\n");
    print_call_stack(" FROM array_T");
  }
  if (order > MAX_ARRAY_ORDER || order < 0) {
    screen("ERROR in array_T(), ");
    if (order < 0)
      screen("order (%d) negative\n", order);
    else
      screen("order too large\n");
    clean_up(ERROR);
  }
  // Unused entries stay 0 and are stored that way in the header.
  int dim[MAX_ARRAY_ORDER] = {0};
  va_list args;
  va_start(args, order);
  // The variable arguments are read as int, dimensions first and element size last; a wider
  // argument would be misread, which is why the macros cast theirs.
  for (int i = 0; i < order; ++i) dim[i] = va_arg(args, int);
  const int size = va_arg(args, int);
  va_end(args);
  for (int i = 0; i < order; ++i)
    if (dim[i] < 0) {
      screen("ERROR in array_T(), negative dim[%d] = %d\n", i, dim[i]);
      clean_up(ERROR);
    }
  if (size < 0) {
    screen("ERROR in array_T(), negative size = %d\n", size);
    clean_up(ERROR);
  }
  if (vmalloc_debug_on >= 2) std::printf("%s", call_line(name, pointer_address, order, dim, size).c_str());

  size_t tables = 0, data = 0, space = 0, request = 0;
  // The macros pass the text of their argument, so "&cputime" is stored as "cputime".
  const char* stored_name = (name[0] == '&') ? name + 1 : name;
  const size_t name_bytes = std::strlen(stored_name) + 1;
  // The header takes 104 bytes, so 40 doubles named "cputime" give space = 104 + 320 + 8 = 432 and
  // request = 440 with the name and its terminator.
  if (!block_sizes(order, dim, size, &tables, &data) || __builtin_add_overflow(tables, data, &space) ||
      __builtin_add_overflow(space, sizeof(ALLOC_HEADER) + GUARD_BYTES, &space) ||
      __builtin_add_overflow(space, name_bytes, &request)) {
    screen("ERROR in array_T(), array size exceeds the address space\n");
    screen("%s", call_line(name, pointer_address, order, dim, size).c_str());
    clean_up(ERROR);
  }
  char* base = static_cast<char*>(std::malloc(request));
  if (base == nullptr) {
    screen("ERROR in array_T(), array_T unable to get enough space: %s\n", std::strerror(errno));
    screen("%s", call_line(name, pointer_address, order, dim, size).c_str());
    clean_up(ERROR);
  }
  // Clearing `space` bytes zeroes the data and also sets the guard, since a double with all bits
  // zero is 0.0. The name lies beyond and is written separately.
  std::memset(base, 0, space);
  ALLOC_HEADER* h = reinterpret_cast<ALLOC_HEADER*>(base);
  char* block = base + sizeof(ALLOC_HEADER);
  // With order 0 or 1 there are no tables, and the block address is the data address.
  if (order >= 2) set_pointers(block, block + tables, order, dim, size);
  // The caller's variable may be a pointer of any type, so its bytes are copied instead of being
  // assigned through a void**.
  std::memcpy(pointer_address, &block, sizeof(block));

  total_alloc += static_cast<long long>(space);
  h->block = block;
  h->self = h;
  h->EndOfBlock = reinterpret_cast<double*>(base + space - GUARD_BYTES);
  h->name = base + space;
  std::memcpy(h->name, stored_name, name_bytes);
  h->space = space;
  h->size = size;
  h->order = order;
  std::memcpy(h->dim, dim, sizeof(dim));
  // The block joins the list once its header is complete, because the check and the views below
  // read every listed header.
  append_header(h);

  if (vmalloc_debug_on >= 1) test_vmalloc_integrity();
  if (vmalloc_debug_on >= 2) std::printf("Allocated array %s, Returning address = %p\n", h->name, h->block);
  print_level_view();
  return block;
}

// From debug level 1 on, the address is looked up in the list before its header is used. At level
// 0 that search is skipped, so `p` must be the start of a live block. The name serves the messages
// only.
void f_ree(POINTER p, const char* name) {
  if (p == nullptr) return;
  if (vmalloc_debug_on >= 1) {
    if (vmalloc_debug_on >= 2) {
      std::printf("Request to free %llu (0x%p) (%s)\n", u_ptr2ull(p), p, name);
      print_call_stack(" FROM f_ree");
    }
    test_vmalloc_integrity();
    ALLOC_HEADER* h = first_header;
    while (h != nullptr && h->block != p) h = h->next;
    if (h == nullptr) {
      screen("ERROR in f_ree(), attempt to free unallocated storage\n");
      std::printf("p = %llu (0x%p) (%s)\n", u_ptr2ull(p), p, name);
      long_alloc_view(stdout);
      clean_up(ERROR);
    }
  }
  // The total and the links are updated first because both need fields of the header that free
  // releases.
  ALLOC_HEADER* h = header_of(p);
  total_alloc -= static_cast<long long>(h->space);
  unlink_header(h);
  std::free(h);
  print_level_view();
}

// The arguments after `n` must be pointers; null ones are skipped by f_ree.
void free_these(int n, ...) {
  va_list args;
  if (vmalloc_debug_on >= 2) {
    std::printf("Request to free_these: ");
    va_start(args, n);
    for (int i = 0; i < n; ++i) std::printf("%p ", va_arg(args, POINTER));
    va_end(args);
    std::printf("\n");
  }
  // The trace above has used up its argument list, so the list is started afresh for the freeing
  // pass.
  va_start(args, n);
  for (int i = 0; i < n; ++i) f_ree(va_arg(args, POINTER), "free_these");
  va_end(args);
  print_level_view();
}

int free_from_T(POINTER p) {
  if (p == nullptr) return NO;
  ALLOC_HEADER* h = header_of(p);
  int count = 0;
  // f_ree relinks the list, so h->next is a new block on each turn. `p` goes last because its
  // header anchors the loop; with three later blocks the result is 4.
  while (h->next != nullptr) {
    f_ree(h->next->block, "free_from_T");
    ++count;
  }
  f_ree(p, "free_from_T h->block");
  return count + 1;
}

// The total is kept in a wider type and capped at INT_MAX instead of wrapping.
int get_vmalloc_storage_use(void) {
  return total_alloc > INT_MAX ? INT_MAX : static_cast<int>(total_alloc);
}

// The two views have separate stop flags, so damage met by one does not silence the other.
void alloc_view(FILE* file) {
  view_blocks(file, &alloc_view_stopped, "alloc_view", false);
}

void long_alloc_view(FILE* file) {
  view_blocks(file, &long_alloc_view_stopped, "long_alloc_view", true);
}

void print_alloc_header(ALLOC_HEADER* h) {
  std::printf("ALLOC_HEADER %llu (0x%p), ", u_ptr2ull(h), static_cast<void*>(h));
  if (h == nullptr) {
    std::printf("\nNULL ALLOC_HEADER\n");
    return;
  }
  std::printf("prev = 0x%p, next = 0x%p\n", static_cast<void*>(h->prev), static_cast<void*>(h->next));
  std::printf("block = %llu (0x%p)\n", u_ptr2ull(h->block), h->block);
  std::printf("EndOfBlock = %llu (0x%p)\n", u_ptr2ull(h->EndOfBlock), static_cast<void*>(h->EndOfBlock));
  std::printf("name = %.1000s\n", h->name);
  std::printf("space = %lu\n", static_cast<unsigned long>(h->space));
  std::printf("size = %d\n", h->size);
  std::printf("order = %d\n", h->order);
  std::printf("dim =");
  // The count is also limited by the array length, because this function is called on damaged
  // headers whose `order` may be wrong.
  for (int i = 0; i < h->order && i < MAX_ARRAY_ORDER; ++i) std::printf(" %d", h->dim[i]);
  std::printf("\n");
  std::printf("End ALLOC_HEADER 0x%p\n", static_cast<void*>(h));
}
