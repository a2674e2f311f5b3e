// Shared set-up of the front layer's fuzz targets: a front started on the unit square.
#ifndef FUZZ_FRONT_FUZZ_H
#define FUZZ_FRONT_FUZZ_H

#include <cstring>

#include "fatal_signal_guard.h"
#include "front.h"

namespace sorvanta_fuzz {

/// Starts `front` on [0, 1]^2 with `cells` cells each way, every side of rectangular boundary type
/// `type`, and states of `sizest` bytes. The fatal signals get their handlers back when it returns, and
/// one that arrives during the start-up goes back to them through the clean-up exit's hook, so that a
/// crash stops the fuzzer instead of passing for a fatal path of the library.
inline void start_unit_square_front(Front* front, int cells, int type, size_t sizest) {
  front_test::SignalGuard keep;
  FRONT_BASIC_DATA basic;
  std::memset(&basic, 0, sizeof(basic));
  SV_Init(0, NULL, &basic);
  basic.dim = 2;
  for (int i = 0; i < 2; ++i) {
    basic.U[i] = 1.0;
    basic.gmax[i] = cells;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = type;
  }
  basic.size_of_intfc_state = sizest;
  std::memset(front, 0, sizeof(*front));
  SV_StartUp(front, &basic);
}

}  // namespace sorvanta_fuzz

#endif
