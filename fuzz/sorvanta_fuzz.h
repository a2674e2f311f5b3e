// Shared harness of the front-tracking readers' fuzz targets: the bytes are read from an in-memory
// stream on a fresh interface state, and the clean-up exit throws instead of ending the process, so
// the library's specified fatal paths count as accepted outcomes.
#ifndef FUZZ_SORVANTA_FUZZ_H
#define FUZZ_SORVANTA_FUZZ_H

#include <cstddef>
#include <cstdio>
#include <vector>

#include "int.h"

namespace sorvanta_fuzz {

struct FatalExit {};

[[noreturn]] inline void throw_on_exit(int) {
  throw FatalExit();
}

/// Hands `read` a stream over `size` bytes at `data` (closed on every way out), with prompts
/// suppressed and the clean-up exit turned into FatalExit, which is caught here.
template <class Read>
void read_bytes(const char* data, size_t size, Read read) {
  static const bool once = (set_clean_up_exit_hook(throw_on_exit), suppress_prompts = YES, true);
  (void)once;
  std::vector<char> bytes(data, data + size);
  reset_intfc_for_tests();
  FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  if (file != nullptr) {
    try {
      read(file);
    } catch (const FatalExit&) {
    }
    Fclose(file);
  }
  reset_intfc_for_tests();
}

}  // namespace sorvanta_fuzz

#endif
