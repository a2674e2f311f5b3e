// The runtime-support services the interface layer calls (console output, the clean-up exit,
// debugging switches, the bookkeeping allocator, blocked output, the communication layer) and the
// two allocation helpers through which the interface layer takes and returns its blocks.
#ifndef SORVANTA_INTFC_IUTIL_H
#define SORVANTA_INTFC_IUTIL_H

#include <cstddef>

#include "sorvutil.h"

// Zeroed, tracked block of `size` bytes registered under `name`; NULL for a size the allocator
// cannot describe.
void* intfc_alloc(const char* name, size_t size);
// Returns a block of intfc_alloc; NULL is ignored.
void intfc_free(void* p, const char* name);

#endif
