// Fuzz target of the keyword input files: the bytes are one input file handed to the three keyword
// readers in turn: the debugging switches, the space domain of a two-dimensional basic-data record and
// the time controls of a front. Missing required labels, unreadable values and unknown boundary words
// take the fatal paths to the clean-up exit, whose hook here throws, so they count as accepted
// outcomes. Debugging is switched off again after each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "front.h"
#include "sorvanta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  sorvanta_fuzz::read_named(bytes, size, [](const std::string& name) { SV_InitDebug(name.c_str()); });
  unset_debug();
  sorvanta_fuzz::read_named(bytes, size, [](const std::string& name) {
    FRONT_BASIC_DATA basic;
    std::memset(&basic, 0, sizeof(basic));
    basic.dim = 2;
    SV_ReadSpaceDomain(name.c_str(), &basic);
  });
  sorvanta_fuzz::read_named(bytes, size, [](const std::string& name) {
    Front front;
    std::memset(&front, 0, sizeof(front));
    SV_ReadTimeControl(name.c_str(), &front);
  });
  return 0;
}
