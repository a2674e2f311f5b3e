// Fuzz target of the front's restart readers: the bytes are the front part of a restart file, read on
// a fixed two-dimensional front of state size 16: the "Time Data" block (time, step, time step), then
// the redistribution count and flag, the largest-speed record (text or binary) or its older form, and
// the flow-specified regions. The specified fatal paths (a missing time label or value, an unreadable
// region list, a respecified constant region) reach the clean-up exit, whose hook here throws, so they
// count as accepted outcomes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "front.h"
#include "sorvanta_fuzz.h"

namespace {

// A started front on [0, 1]^2 of 8 x 8 cells with states of two doubles.
void start_front(Front* front) {
  FRONT_BASIC_DATA basic;
  std::memset(&basic, 0, sizeof(basic));
  SV_Init(0, NULL, &basic);
  basic.dim = 2;
  for (int i = 0; i < 2; ++i) {
    basic.U[i] = 1.0;
    basic.gmax[i] = 8;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = PERIODIC_BOUNDARY;
  }
  basic.size_of_intfc_state = 16;
  std::memset(front, 0, sizeof(*front));
  SV_StartUp(front, &basic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvanta_fuzz::read_bytes(
      reinterpret_cast<const char*>(data), size,
      [](FILE* file) {
        Front front;
        start_front(&front);
        IO_TYPE io;
        determine_io_type(file, &io);
        FRONT_INIT_DATA* init = front_start_up_record();
        init->restart_io = &io;
        init->restart_interface = front.interf;
        read_restart_time_data(file, &front, "fuzz input");
        f_read_print_front_options(init, &front);
        f_read_print_front(init, &front);
        init->restart_io = NULL;
      },
      reset_front_for_tests);
  return 0;
}
