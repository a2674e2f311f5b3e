// Fuzz target of the rectangular-grid reader: the first byte chooses the remap, the default buffers
// and whether a single grid or an interface's grid section is read; the other bytes are the print,
// read with the machine parameters it may carry. A damaged print must give a warning and a failure
// status; the one fatal path (an improper binary marker) reaches the clean-up exit, whose hook here
// throws, so it counts as an accepted outcome instead of ending the run.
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

void read_print(FILE* file, uint8_t selector) {
  static const int remaps[] = {IDENTITY_REMAP, CYLINDRICAL_REMAP, SPHERICAL_REMAP, IDENTITY_REMAP};
  IO_TYPE io;
  determine_io_type(file, &io);
  int dim = 1 + (selector >> 4) % 3;
  REMAP_INFO remap = Remap;
  set_remap(dim, remaps[selector & 3], &remap);
  if (selector & 4) {
    INTERFACE* intfc = make_interface(dim);
    i_read_print_intfc_rect_grids(&io, intfc, &remap);
  } else {
    RECT_GRID gr;
    read_rectangular_grid(&io, &gr, (selector & 8) ? YES : NO, &remap);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = (set_clean_up_exit_hook(throw_on_exit), suppress_prompts = YES, true);
  (void)once;
  if (size < 2) return 0;
  std::vector<char> bytes(data + 1, data + size);
  reset_intfc_for_tests();
  try {
    InputFile input(bytes);
    if (input.file != nullptr) read_print(input.file, data[0]);
  } catch (const FatalExit&) {
  }
  reset_intfc_for_tests();
  return 0;
}
