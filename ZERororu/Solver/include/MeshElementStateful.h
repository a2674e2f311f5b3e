#ifndef TAVRO_MESHELEMENTSTATEFUL_H
#define TAVRO_MESHELEMENTSTATEFUL_H
#include <cstdint>
#include <ostream>

namespace moving_boundary {

/// The named states a mesh node passes through in every time step; the state fixes the node's position
/// class (interior, boundary, outside).
struct MeshElementStateful {
  /// Stored in 4 bytes; the values are persisted.
  enum State : std::int32_t {
    initial = 0,
    initialInside = 1,
    inStable = 2,
    inReacted = 3,
    inDiffAdvDone = 4,
    inDiffAdvDoneMU = 5,
    initialBoundary = 6,
    bndStable = 7,
    bndFrontMoved = 8,
    bndNbrEdgesFound = 9,
    bndReacted = 10,
    bndDiffAdvDone = 11,
    bndDiffAdvDoneMU = 12,
    bndFrontApplied = 13,
    outStable = 14,
    transInBnd = 15,
    transOutBndSetIn = 16,
    transOutBndSetBnd = 17,
    transOutBndNbrSet = 18,
    transOutBndMassCollected = 19,
    bndMassCollectedFrontApplied = 20,
    transBndOut = 21
  };
  /// The last named state.
  static constexpr std::int32_t lastState = transBndOut;
};

/// The state's name without line end; any other value writes "missing state " and the value.
std::ostream& operator<<(std::ostream& os, MeshElementStateful::State state);

}  // namespace moving_boundary

#endif
