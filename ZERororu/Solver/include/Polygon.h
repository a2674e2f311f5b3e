#ifndef TAVRO_POLYGON_H
#define TAVRO_POLYGON_H
#include <array>
#include <istream>
#include <vector>

#include "EmptyVolume2.h"
#include "Polygons.h"
#include "Volume.h"

namespace spatial {

/// A volume of exactly one ring, built point by point (or filled in one go) and closed by repeating
/// its first point; its shoelace area is cached until the points change.
///
/// A ring is closed when it is not empty and its first and last points have equal coordinates, so a
/// one-point ring is closed. Starting a second ring turns the polygon into a collection.
template <class C, class V>
class Polygon : public VolumeImplDoubleDispatch<C, V> {
 public:
  typedef VolumeImplDoubleDispatch<C, V> Impl;
  typedef typename Impl::PointType PointType;
  typedef typename VolumeImpl<C, V, 2>::Ring Ring;
  typedef typename VolumeImpl<C, V, 2>::RingList RingList;
  typedef typename VolumeImpl<C, V, 2>::iterator iterator;

  /// No points; area to be computed.
  Polygon();
  /// A copy of `ring`; area to be computed.
  explicit Polygon(const Ring& ring);
  /// The rectangle (x, y), (x + w, y), (x + w, y + h), (x + w - w, y + h), (x, y), its area |w * h|
  /// (multiplied in V, as the shoelace sum would) already cached.
  Polygon(const std::array<C, 2>& origin, const std::array<C, 2>& size);
  /// Reads the body of a kind-1 record (everything after the kind).
  explicit Polygon(std::istream& is);

  /// Throws std::invalid_argument "volume call on open polygon" unless the ring is closed.
  V volume() const override;
  bool empty() const override { return points_.empty(); }
  void clear() override;
  /// Appends a copy of the first point unless the ring is closed; throws on an empty ring.
  void close() override;
  /// One ring, also when it is empty.
  RingList points() const override { return RingList(1, points_); }
  /// Itself when there is no point, else a new collection of this ring (closed) and an empty ring.
  Impl* nextSection() override;
  Impl* add(const PointType& p) override;
  Volume<C, V, 2> intersection(const Volume<C, V, 2>& other) const override;
  Volume<C, V, 2> intersection(const Ring& ring) const override;
  bool more(size_t index) const override { return index + 1 < points_.size(); }
  /// Throws std::invalid_argument for an index without segment.
  Segment<C, 2> getSegment(size_t index) const override;
  /// Sizes the ring to n points with room for the closing point; throws std::length_error, changing
  /// nothing but the flag, when n + 1 points cannot be held.
  iterator fillingIterator(size_t n) override;
  /// The kind-1 record.
  void persist(std::ostream& os) const override;
  Volume<C, V, 2> intersectionSingle(const Polygon& q) const override;
  Volume<C, V, 2> intersectionMany(const Polygons<C, V>& c) const override;

  /// Adds the point (x, y) through add.
  Impl* add(C x, C y) { return add(PointType(x, y)); }
  /// Whether the ring is closed.
  bool closed() const;
  /// The points.
  const Ring& vertices() const { return points_; }

 private:
  /// Computes and caches the area, closed ring or not.
  V calculateVolume() const;

  Ring points_;          ///< the ring's vertices in order
  mutable bool recalc_;  ///< the cached area may be stale
  mutable V area_;       ///< cached area, valid while recalc_ is false
};

}  // namespace spatial

#endif
