// The runtime-support services the interface layer calls: console output, the fatal clean-up exit,
// debugging switches, the bookkeeping allocator and the single-process communication layer.
// While the runtime-support headers are not in the tree, minimal local forms stand in for them.
#ifndef SORVANTA_INTFC_IUTIL_H
#define SORVANTA_INTFC_IUTIL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#if __has_include("cleanup.h")
#include "cleanup.h"
#include "vectormalloc.h"
#define SORVANTA_INTFC_HAVE_UTIL 1
#else
#define SORVANTA_INTFC_HAVE_UTIL 0

#ifndef YES
#define YES 1
#define NO 0
#define ERROR (-1)
#endif

void screen(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void clean_upp(int status);
#define clean_up(status)                                              \
  do {                                                                \
    screen("\n%s:%i: error: calling clean_up\n", __FILE__, __LINE__); \
    clean_upp(status);                                                \
  } while (0)
int debugging(const char* key);
void debug_print(const char* key, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline unsigned long long u_ptr2ull(const void* p) {
  return (unsigned long long)(uintptr_t)p;
}
inline void EnsureSufficientMessageBufferSize(size_t) {}
inline int pp_numnodes() {
  return 1;
}
void foutput(FILE* file);
void add_to_debug(const char* key);
void remove_from_debug(const char* key);
#endif

// Zeroed, tracked block of `size` bytes registered under `name`; NULL when none can be had.
void* intfc_alloc(const char* name, size_t size);
// Returns a block of intfc_alloc; NULL is ignored.
void intfc_free(void* p, const char* name);

#endif
