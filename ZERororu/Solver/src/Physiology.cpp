#include "Physiology.h"

namespace moving_boundary {

const std::vector<std::string> Physiology::fixedTimeSpatialSymbols = {"t",       "x",       "y",      "z",
                                                                      "normalX", "normalY", "normalZ"};

}  // namespace moving_boundary
