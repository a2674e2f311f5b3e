// Fuzz target of the interface reader: the bytes are an interface print of one, two or three
// dimensions, read with the machine parameters it may carry. A damaged print must give a warning and
// NULL; the reader's fatal paths (an unknown remap name, a broken one-dimensional point print, an
// improper grid marker, a surface naming a curve that was not read, a triangle vertex that cannot be
// moved onto its bond) reach the clean-up exit, whose hook here throws, so they count as accepted
// outcomes instead of ending the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "int.h"
#include "sorvanta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  sorvanta_fuzz::read_bytes(reinterpret_cast<const char*>(data), size, [](FILE* file) {
    IO_TYPE io;
    determine_io_type(file, &io);
    int grids_read;
    read_print_interface(nullptr, &io, NO, &grids_read);
  });
  return 0;
}
