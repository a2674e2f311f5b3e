// Fuzz target of the curve-file reader: the bytes are a curve file of x y pairs, read between two
// nodes of a two-dimensional interface. A malformed file must give a warning and no curve; nothing
// may crash, hang or leave a half-made curve behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "int.h"
#include "sorvanta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvanta_fuzz::read_named(reinterpret_cast<const char*>(data), size, [](const std::string& name) {
    make_interface(2);
    double a[2] = {-1.0, -1.0}, b[2] = {1.0, 1.0};
    NODE* ns = make_node(Point(a));
    NODE* ne = make_node(Point(b));
    CURVE* c = read_curve_from_file(3, 4, ns, ne, name);
    if (c == NULL && size_of_pointers(current_interface()->curves) != 0) __builtin_trap();
  });
  return 0;
}
