// Failures of the problem's sources that users know by a fixed position: the text ends with " at ",
// the problem's project path, ':', the line and a NUL, whichever of its source files throws.
#ifndef TAVRO_PROBLEMFAILURE_H
#define TAVRO_PROBLEMFAILURE_H

#include <sstream>

namespace moving_boundary {
namespace problem_detail {

/// Throws E with `message`, then " at ZERororu/Solver/src/MovingBoundaryParabolicProblem:", `line`
/// and a NUL.
template <class E>
[[noreturn]] void throwAt(const std::ostringstream& message, int line) {
  std::ostringstream text;
  text << message.str() << " at ZERororu/Solver/src/MovingBoundaryParabolicProblem:" << line << std::ends;
  throw E(text.str());
}

}  // namespace problem_detail
}  // namespace moving_boundary

#endif
