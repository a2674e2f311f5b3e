// Fuzz target of the interface reader with the front layer's hooks: the first byte chooses the
// dimension whose front hooks are installed (1 + byte % 3) and the state size of the interface read
// (8 times (byte / 3) % 3 bytes); the rest is an interface print with the front's blocks. A damaged
// print must give a warning and NULL; the fatal paths on bad input (an old-style print, an unknown node
// or curve type, an unknown normal function, an unreadable number or a short binary state block,
// and the interface reader's own) reach the clean-up exit, whose hook here throws, so they count as
// accepted outcomes instead of ending the run. Each input gives back all it takes, so that the
// fuzzer's leak check stays on: the reset after it releases the interfaces read and the boundary-state
// tables with their entries' states, which live for the run otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "front.h"
#include "sorvanta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int dim = 1 + data[0] % 3;
  const size_t sizest = 8 * ((data[0] / 3) % 3);
  sorvanta_fuzz::read_bytes(
      reinterpret_cast<const char*>(data + 1), size - 1,
      [&](FILE* file) {
        f_set_interface_hooks(dim, nullptr);
        set_size_of_intfc_state(sizest);
        IO_TYPE io;
        determine_io_type(file, &io);
        int grids_read;
        read_print_interface(nullptr, &io, NO, &grids_read);
      },
      reset_front_intfc_for_tests);
  return 0;
}
