// Shared set-up of the front layer's fuzz targets: a front started on the unit square.
#ifndef FUZZ_FRONT_FUZZ_H
#define FUZZ_FRONT_FUZZ_H

#include <csignal>
#include <cstring>

#include "front.h"

namespace sorvanta_fuzz {

/// Keeps the handlers of the fatal signals that the front's start-up routes to the clean-up exit, and
/// gives them back on every way out: the clean-up exit's hook throws in a fuzz target, so a crash sent
/// there would pass for a specified fatal path instead of stopping the fuzzer.
class FatalSignalHandlers {
 public:
  FatalSignalHandlers() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
  }
  ~FatalSignalHandlers() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  FatalSignalHandlers(const FatalSignalHandlers&) = delete;
  FatalSignalHandlers& operator=(const FatalSignalHandlers&) = delete;

 private:
  static constexpr int kCount = 6;
  static constexpr int kSignals[kCount] = {SIGFPE, SIGINT, SIGBUS, SIGSEGV, SIGILL, SIGTERM};
  struct sigaction saved_[kCount];
};

/// Starts `front` on [0, 1]^2 with `cells` cells each way, every side of rectangular boundary type
/// `type`, and states of `sizest` bytes; the fatal signals keep their handlers.
inline void start_unit_square_front(Front* front, int cells, int type, size_t sizest) {
  FatalSignalHandlers keep;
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
