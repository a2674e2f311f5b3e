#ifndef TAVRO_GEOLIMIT_H
#define TAVRO_GEOLIMIT_H
#include <ostream>
#include <stdexcept>

#include "sourceposition.h"

namespace spatial {

/// Low and high bound of one axis; construction refuses low above high (a NaN bound passes).
template <class T>
class TGeoLimit {
 public:
  TGeoLimit(T low = T(), T high = T()) : low_(low), high_(high) {
    if (low_ > high_)
      THROW_AT(std::domain_error, "ZERororu/Solver/include/GeoLimit", 16,
               "GeoLimit low value " << low_ << " may not be higher than high value " << high_);
  }
  /// The lower bound.
  T low() const { return low_; }
  /// The upper bound.
  T high() const { return high_; }
  /// high - low.
  T span() const { return high_ - low_; }
  /// Both bounds equal.
  bool operator==(const TGeoLimit& other) const { return low_ == other.low_ && high_ == other.high_; }
  bool operator!=(const TGeoLimit& other) const { return !(*this == other); }

 private:
  T low_;   ///< lower bound
  T high_;  ///< upper bound
};

/// The range of one axis in problem units.
typedef TGeoLimit<double> GeoLimit;

/// "{low,high}" followed by an end of line.
template <class T>
std::ostream& operator<<(std::ostream& os, const TGeoLimit<T>& limit) {
  return os << '{' << limit.low() << ',' << limit.high() << '}' << std::endl;
}

}  // namespace spatial

#endif
