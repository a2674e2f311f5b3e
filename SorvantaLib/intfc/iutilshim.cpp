// Local stand-ins for the runtime-support services while their headers are not in the tree:
// console output to both standard streams, the clean-up exit, named debugging switches and a
// calloc-based allocator. Nothing here is compiled once the runtime-support layer is present.
#include "int.h"

#if !SORVANTA_INTFC_HAVE_UTIL
#include <cstdarg>
#include <cstdlib>
#include <cstring>

static char debug_keys[50][9];
static int num_debug_keys;

void screen(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list aq;
  va_copy(aq, ap);
  vfprintf(stdout, fmt, ap);
  fflush(stdout);
  vfprintf(stderr, fmt, aq);
  va_end(aq);
  va_end(ap);
}

void clean_upp(int status) {
  fflush(stdout);
  exit(status);
}

int debugging(const char* key) {
  for (int i = 0; i < num_debug_keys; ++i)
    if (strncmp(debug_keys[i], key, 8) == 0) return YES;
  return NO;
}

void add_to_debug(const char* key) {
  if (debugging(key) || num_debug_keys == 50) return;
  snprintf(debug_keys[num_debug_keys++], sizeof(debug_keys[0]), "%s", key);
}

void remove_from_debug(const char* key) {
  for (int i = 0; i < num_debug_keys; ++i)
    if (strncmp(debug_keys[i], key, 8) == 0) {
      memcpy(debug_keys[i], debug_keys[--num_debug_keys], sizeof(debug_keys[0]));
      return;
    }
}

void debug_print(const char* key, const char* fmt, ...) {
  if (!debugging(key)) return;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stdout, fmt, ap);
  va_end(ap);
}

void foutput(FILE*) {}

void* intfc_alloc(const char*, size_t size) {
  return calloc(1, size);
}

void intfc_free(void* p, const char*) {
  free(p);
}
#endif
