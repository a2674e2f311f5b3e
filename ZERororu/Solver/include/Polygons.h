#ifndef TAVRO_POLYGONS_H
#define TAVRO_POLYGONS_H
#include <cstddef>
#include <istream>
#include <vector>

#include "Volume.h"

namespace spatial {

/// A volume of several rings, built one ring at a time (the current ring); the area is the sum of the
/// rings' unsigned areas, so a ring inside another adds to it rather than cutting a hole.
///
/// Segments are numbered across the rings in order. A lookup cache (first segment number of one ring)
/// makes a walk by increasing index cost constant work per segment; every change of the rings empties
/// it. There is a current ring whenever there is a ring.
template <class C, class V>
class Polygons : public VolumeImplDoubleDispatch<C, V> {
 public:
  typedef VolumeImplDoubleDispatch<C, V> Impl;
  typedef typename Impl::PointType PointType;
  typedef typename VolumeImpl<C, V, 2>::Ring Ring;
  typedef typename VolumeImpl<C, V, 2>::RingList RingList;
  typedef typename VolumeImpl<C, V, 2>::iterator iterator;

  /// No ring, no current ring.
  Polygons();
  /// One ring, a copy of `ring`, which is current.
  explicit Polygons(const Ring& ring);
  /// Reads the body of a kind-2 record (everything after the kind); the current ring is the one the
  /// record names (std::out_of_range when it names none).
  explicit Polygons(std::istream& is);

  /// Sum of the ring areas; throws std::invalid_argument "volume call on open polygon" when a ring is
  /// empty or open.
  V volume() const override;
  /// No ring at all (an empty ring still counts).
  bool empty() const override { return rings_.empty(); }
  void clear() override;
  /// Closes the current ring; throws std::invalid_argument "close with less than 3 points" when there
  /// is none, or when it is open with fewer than 3 points.
  void close() override;
  RingList points() const override { return rings_; }
  /// Closes the current ring (failing as close does) and starts a new empty current ring; nothing
  /// when there is no ring.
  Impl* nextSection() override;
  /// Appends p to the current ring, starting one when there is none.
  Impl* add(const PointType& p) override;
  Volume<C, V, 2> intersection(const Volume<C, V, 2>& other) const override;
  Volume<C, V, 2> intersection(const Ring& ring) const override;
  bool more(size_t index) const override;
  /// Throws std::invalid_argument "invalid call to get, index = " for an index no ring holds.
  Segment<C, 2> getSegment(size_t index) const override;
  /// Sizes the current ring (started when there is none) as a single polygon's fill does.
  iterator fillingIterator(size_t n) override;
  /// The kind-2 record; throws std::domain_error without a current ring.
  void persist(std::ostream& os) const override;
  Volume<C, V, 2> intersectionSingle(const Polygon<C, V>& q) const override;
  Volume<C, V, 2> intersectionMany(const Polygons& c) const override;

  /// The rings.
  const RingList& storage() const { return rings_; }
  /// Whether there is a current ring and it is closed.
  bool closed() const;

 private:
  static constexpr size_t none = static_cast<size_t>(-1);  ///< no ring / nothing cached

  /// The ring holding segment `index` and the segment's position in it; false when no ring does.
  /// Stores the ring in the lookup cache when `remember` is set.
  bool locate(size_t index, size_t& ring, size_t& position, bool remember) const;
  /// Empties the lookup cache.
  void forget() const { cacheFirst_ = none; }
  /// Makes a new empty ring the current one.
  void startRing();

  RingList rings_;             ///< the rings in the order they were started
  size_t current_;             ///< position of the current ring, or none
  mutable bool recalc_;        ///< the cached area may be stale
  mutable V area_;             ///< cached area, valid while recalc_ is false
  mutable size_t cacheFirst_;  ///< first segment number of the cached ring, or none
  mutable size_t cacheRing_;   ///< position of the cached ring (valid when cacheFirst_ is not none)
};

}  // namespace spatial

#endif
