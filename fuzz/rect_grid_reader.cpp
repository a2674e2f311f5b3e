// Fuzz target of the rectangular-grid reader: the first byte chooses the remap, the default buffers
// and whether a single grid or an interface's grid section is read; the other bytes are the print,
// read with the machine parameters it may carry. A damaged print must give a warning and a failure
// status; the one fatal path (an improper binary marker) reaches the clean-up exit, whose hook here
// throws, so it counts as an accepted outcome instead of ending the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "int.h"
#include "sorvanta_fuzz.h"

namespace {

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
  if (size < 2) return 0;
  sorvanta_fuzz::read_bytes(reinterpret_cast<const char*>(data) + 1, size - 1,
                            [selector = data[0]](FILE* file) { read_print(file, selector); });
  return 0;
}
