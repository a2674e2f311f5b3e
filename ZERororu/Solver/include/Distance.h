#ifndef TAVRO_DISTANCE_H
#define TAVRO_DISTANCE_H
#include <limits>
#include <stdexcept>

#include "sourceposition.h"

namespace spatial {

/// Brings a distance computed in a wider type back to the coordinate type T.
///
/// Distances between points of a coordinate type are computed in a wider type (squares of 64-bit
/// coordinates do not fit 64 bits); the policy converts the result back and refuses what the
/// coordinate type cannot hold. Only the 64-bit integer policy over long double is provided.
template <class T>
struct DefaultDistancePolicy;

/// The policy of 64-bit integer coordinates.
///
/// A distance is never negative, so only the upper end of the range is checked. The largest long long,
/// 9223372036854775807, is exactly representable in the 64-bit mantissa of the extended type, so the
/// comparison below is exact and the largest value itself is accepted.
template <>
struct DefaultDistancePolicy<long long> {
  /// The stateless policy object.
  DefaultDistancePolicy() = default;

  /// `value` truncated toward zero; throws std::domain_error when it is above the largest long long.
  ///
  /// U is the wide type the distance was computed in; long double is the one in use.
  template <class U>
  static long long convert(U value) {
    // Compared in U: the largest long long converts exactly to the extended type.
    const U largest = static_cast<U>(std::numeric_limits<long long>::max());

    // Above the largest value the truncation would not be defined.
    if (value <= largest) {
      return static_cast<long long>(value);
    }

    THROW_AT(std::domain_error, "ZERororu/Solver/include/Distance", 41, value << " too big to be long");
  }
};

}  // namespace spatial

#endif
