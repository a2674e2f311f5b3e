// Failures of the problem's sources that users know by a fixed position: the text ends with " at ",
// the problem's project path, ':', the line and a NUL, whichever of its source files throws.
#ifndef TAVRO_PROBLEMFAILURE_H
#define TAVRO_PROBLEMFAILURE_H

#include "sourceposition.h"

namespace moving_boundary {
namespace problem_detail {

/// The project path the problem's fixed failure positions name.
constexpr const char* problemSource = "ZERororu/Solver/src/MovingBoundaryParabolicProblem";

}  // namespace problem_detail
}  // namespace moving_boundary

#endif
