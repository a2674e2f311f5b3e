#ifndef TAVRO_PHYSIOLOGY_H
#define TAVRO_PHYSIOLOGY_H
#include <string>
#include <vector>

namespace moving_boundary {

/// The solver's model: species and subdomains and the symbol tables their expressions are bound to.
class Physiology {
 public:
  /// The time, space and front-normal symbols every table ends with, in table order: "t", "x", "y",
  /// "z", "normalX", "normalY", "normalZ". Filled before main, released at exit.
  static const std::vector<std::string> fixedTimeSpatialSymbols;
};

}  // namespace moving_boundary

#endif
