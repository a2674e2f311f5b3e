// The bookkeeping allocator: array_T makes one zeroed heap block per array of 0 to 10 dimensions,
// holding a header, the row-pointer tables and the 8-byte aligned element data, closed by a guard
// double 0.0. Every live block is linked into one list in allocation order, so storage can be
// listed, totalled and checked for damage at any time.
#ifndef SORVANTA_VECTORMALLOC_H
#define SORVANTA_VECTORMALLOC_H

#include <cstdint>
#include <cstdio>

#include "utildecs.h"

enum { MAX_ARRAY_ORDER = 10 };

/// The bookkeeping record in front of every block's caller area.
struct ALLOC_HEADER {
  void* block;               ///< the address handed to the caller
  ALLOC_HEADER* self;        ///< this header
  double* EndOfBlock;        ///< the guard word, holding 0.0
  char* name;                ///< copy of the caller's name without a leading '&'
  uint64_t space;            ///< bytes of header, tables, data and guard
  int size;                  ///< element size in bytes
  int order;                 ///< number of dimensions
  int dim[MAX_ARRAY_ORDER];  ///< the dimensions
  ALLOC_HEADER* prev;        ///< previous live block
  ALLOC_HEADER* next;        ///< next live block
};

/// Makes an array of `order` dimensions (int arguments) and the int element size; stores its address
/// through `pointer_address` and returns it. Refusals end the run through clean_up.
POINTER array_T(const char* name, POINTER pointer_address, int order, ...);
/// Frees a block made by array_T; null is ignored.
void f_ree(POINTER p, const char* name);
/// Frees the n blocks that follow.
void free_these(int n, ...);
/// Frees `p` and every block allocated after it; the number freed.
int free_from_T(POINTER p);
/// Bytes held by live blocks.
int get_vmalloc_storage_use(void);
/// The allocation table.
void alloc_view(FILE* file);
/// The allocation table with headers and dimensions.
void long_alloc_view(FILE* file);
/// One header in full on standard output.
void print_alloc_header(ALLOC_HEADER* h);

#define scalar(p, size) array_T(#p, (POINTER)(p), 1, 1, (int)(size))
#define uni_array(p, n1, size) array_T(#p, (POINTER)(p), 1, (int)(n1), (int)(size))
#define bi_array(p, n1, n2, size) array_T(#p, (POINTER)(p), 2, (int)(n1), (int)(n2), (int)(size))
#define tri_array(p, n1, n2, n3, size) \
  array_T(#p, (POINTER)(p), 3, (int)(n1), (int)(n2), (int)(n3), (int)(size))
#define quad_array(p, n1, n2, n3, n4, size) \
  array_T(#p, (POINTER)(p), 4, (int)(n1), (int)(n2), (int)(n3), (int)(n4), (int)(size))
#define quin_array(p, n1, n2, n3, n4, n5, size) \
  array_T(#p, (POINTER)(p), 5, (int)(n1), (int)(n2), (int)(n3), (int)(n4), (int)(n5), (int)(size))
#define sex_array(p, n1, n2, n3, n4, n5, n6, size) \
  array_T(#p, (POINTER)(p), 6, (int)(n1), (int)(n2), (int)(n3), (int)(n4), (int)(n5), (int)(n6), (int)(size))

#endif
