// Fuzz target of the interface reader: the bytes are an interface print, read with the machine
// parameters it may carry. A damaged print must give a warning and NULL; the reader's fatal paths
// (an unknown remap name, a broken one-dimensional point print, an improper grid marker, a
// three-dimensional print) reach the clean-up exit, whose hook here throws, so they count as
// accepted outcomes instead of ending the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "int.h"

namespace {

struct FatalExit {};

[[noreturn]] void throw_on_exit(int) {
  throw FatalExit();
}

// Closes the input stream on every way out, so its read entry never outlives it.
struct InputFile {
  explicit InputFile(std::vector<char>& bytes) : file(fmemopen(bytes.data(), bytes.size(), "r")) {}
  ~InputFile() {
    if (file != nullptr) Fclose(file);
  }
  FILE* file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = (set_clean_up_exit_hook(throw_on_exit), suppress_prompts = YES, true);
  (void)once;
  if (size == 0) return 0;
  std::vector<char> bytes(data, data + size);
  reset_intfc_for_tests();
  try {
    InputFile input(bytes);
    if (input.file != nullptr) {
      IO_TYPE io;
      determine_io_type(input.file, &io);
      int grids_read;
      read_print_interface(nullptr, &io, NO, &grids_read);
    }
  } catch (const FatalExit&) {
  }
  reset_intfc_for_tests();
  return 0;
}
