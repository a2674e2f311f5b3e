// Fuzz target of the front's restart readers: the bytes are the front part of a restart file, read on
// a fixed two-dimensional front of state size 16: the "Time Data" block (time, step, time step), then
// the redistribution count and flag, the largest-speed record (text or binary) or its older form, and
// the flow-specified regions. The fatal paths on bad input (a missing time label or value, an unreadable
// region list, a constant region given twice) reach the clean-up exit, whose hook here throws, so they
// count as accepted outcomes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "front.h"
#include "front_fuzz.h"
#include "sorvanta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvanta_fuzz::read_bytes(
      reinterpret_cast<const char*>(data), size,
      [](FILE* file) {
        Front front;
        sorvanta_fuzz::start_unit_square_front(&front, 8, PERIODIC_BOUNDARY, 16);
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
