// Shared harness of the front-tracking readers' fuzz targets: the bytes are read from an in-memory
// stream on a fresh interface state, and the clean-up exit throws instead of ending the process, so
// the fatal paths the library's readers take on bad input count as accepted outcomes. A signal that
// reaches the clean-up exit is not one of them: it goes back to the fuzzer's handler.
#ifndef FUZZ_SORVANTA_FUZZ_H
#define FUZZ_SORVANTA_FUZZ_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "fatal_signal_guard.h"
#include "int.h"

namespace sorvanta_fuzz {

struct FatalExit {};

[[noreturn]] inline void throw_on_exit(int status) {
  front_test::SignalGuard::give_back(status);
  throw FatalExit();
}

/// Runs `run` on a fresh state with prompts suppressed and the clean-up exit turned into FatalExit,
/// which is caught here (a signal that reaches the clean-up exit goes back to its handler instead);
/// `reset` returns the process-wide state to its start before and after (the interface layer's, or
/// the front layer's, which includes it).
template <class Run>
void guarded(Run run, void (*reset)() = reset_intfc_for_tests) {
  static const bool once = (set_clean_up_exit_hook(throw_on_exit), suppress_prompts = YES, true);
  (void)once;
  reset();
  try {
    run();
  } catch (const FatalExit&) {
  }
  reset();
}

/// Hands `read` a stream over `size` bytes at `data` (closed on every way out).
template <class Read>
void read_bytes(const char* data, size_t size, Read read, void (*reset)() = reset_intfc_for_tests) {
  std::vector<char> bytes(data, data + size);
  FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  if (file == nullptr) return;
  guarded([&] { read(file); }, reset);
  Fclose(file);
}

/// Hands `read` the name of an anonymous in-memory file holding the `size` bytes at `data`, for
/// readers that open their file by name.
template <class Read>
void read_named(const char* data, size_t size, Read read, void (*reset)() = reset_intfc_for_tests) {
  int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) return;
  if (write(fd, data, size) == static_cast<ssize_t>(size))
    guarded([&] { read("/proc/self/fd/" + std::to_string(fd)); }, reset);
  close(fd);
}

}  // namespace sorvanta_fuzz

#endif
