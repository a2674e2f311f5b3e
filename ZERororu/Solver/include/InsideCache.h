#ifndef TAVRO_INSIDECACHE_H
#define TAVRO_INSIDECACHE_H
#include <boost/logic/tribool.hpp>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "MPoint.h"
#include "Predicates.h"
#include "TPoint.h"

namespace spatial {

/// Remembers, per mesh position, whether the point there lies inside one ring: each entry is
/// indeterminate until asked, then holds the answer of spatial::inside. The entry of position (i, j)
/// is i * ny + j.
///
/// The ring is borrowed: it must outlive the cache or be unbound by binding another ring.
template <class T>
class InsideCache {
 public:
  typedef std::vector<TPoint<T, 2>> Ring;  ///< the ring type tested against

  /// A cache of nx by ny entries, all indeterminate, bound to no ring.
  explicit InsideCache(size_t nx = 0, size_t ny = 0) : ring_(nullptr) { setDimensions(nx, ny); }

  /// nx by ny entries, all indeterminate.
  void setDimensions(size_t nx, size_t ny) {
    nx_ = nx;
    ny_ = ny;
    entries_.assign(nx * ny, boost::logic::indeterminate);
  }

  /// Tests against `ring` from now on (borrowed); every entry becomes indeterminate.
  void bind(const Ring& ring) {
    ring_ = &ring;
    entries_.assign(entries_.size(), boost::logic::indeterminate);
  }

  /// Whether p lies inside the bound ring, computed on the first question for p's mesh index. Throws
  /// std::logic_error without a ring and std::out_of_range for an index beyond the dimensions.
  bool isInside(const MPoint<T, 2>& p) {
    if (ring_ == nullptr) throw std::logic_error("InsideCache asked before a ring was bound");
    const size_t i = p.indexOf(0);
    const size_t j = p.indexOf(1);
    if (i >= nx_ || j >= ny_) throw std::out_of_range("InsideCache index beyond its dimensions");
    boost::logic::tribool& entry = entries_[i * ny_ + j];
    if (boost::logic::indeterminate(entry))
      entry = spatial::inside(*ring_, static_cast<const TPoint<T, 2>&>(p));
    return static_cast<bool>(entry);
  }

  /// Every entry is indeterminate.
  bool noValuesSet() const {
    for (const boost::logic::tribool& entry : entries_) {
      if (!boost::logic::indeterminate(entry)) return false;
    }
    return true;
  }

 private:
  const Ring* ring_;                            ///< bound ring (borrowed), or null
  size_t nx_;                                   ///< positions along the first index
  size_t ny_;                                   ///< positions along the second index
  std::vector<boost::logic::tribool> entries_;  ///< one answer per position
};

}  // namespace spatial

#endif
