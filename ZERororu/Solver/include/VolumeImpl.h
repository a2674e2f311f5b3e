#ifndef TAVRO_VOLUMEIMPL_H
#define TAVRO_VOLUMEIMPL_H
#include <cstddef>
#include <ostream>
#include <vector>

#include "Segment.h"
#include "TPoint.h"

namespace spatial {

/// Told by a volume handle after every change of its volume (the monitor knows its volume itself).
class VolumeMonitor {
 public:
  virtual ~VolumeMonitor() = default;
  /// The monitored volume has changed.
  virtual void volumeChanged() = 0;
};

template <class C, class V, int N>
class Volume;
template <class C, class V, int N>
class VolumeImpl;
template <class C, class V>
class Polygon;
template <class C, class V>
class Polygons;

/// The replaceable implementation behind a planar volume handle: empty, one ring or several rings.
///
/// Operations that may change the kind of volume return the implementation that is to replace this
/// one. When that is another object, the caller drops this one and deletes it unless singleton().
template <class C, class V>
class VolumeImpl<C, V, 2> {
 public:
  typedef TPoint<C, 2> PointType;            ///< a vertex
  typedef std::vector<PointType> Ring;       ///< vertices of one ring, in order
  typedef std::vector<Ring> RingList;        ///< rings in order
  typedef typename Ring::iterator iterator;  ///< where a fill writes its vertices

  /// Operations announced through prep.
  enum Operation {
    fillOperation = 0  ///< a fillingIterator call follows
  };

  virtual ~VolumeImpl() = default;
  /// The implementation that is to perform `op` (this one by default).
  virtual VolumeImpl* prep(Operation op);
  /// Enclosed area, never negative once computed.
  virtual V volume() const = 0;
  /// Holds no point (single ring) or no ring (collection).
  virtual bool empty() const = 0;
  /// Removes every point; the implementation stays.
  virtual void clear() = 0;
  /// Closes the ring being built.
  virtual void close() = 0;
  /// Copies of all rings, in order.
  virtual RingList points() const = 0;
  /// Ends the ring being built and starts another.
  virtual VolumeImpl* nextSection() = 0;
  /// Appends p to the ring being built.
  virtual VolumeImpl* add(const PointType& p) = 0;
  /// The overlap with another volume (a new handle without monitor).
  virtual Volume<C, V, 2> intersection(const Volume<C, V, 2>& other) const = 0;
  /// The overlap with one ring (a new handle without monitor).
  virtual Volume<C, V, 2> intersection(const Ring& ring) const = 0;
  /// Whether segment `index` exists (segments numbered across all rings).
  virtual bool more(size_t index) const = 0;
  /// Segment `index`, its lesser end first.
  virtual Segment<C, 2> getSegment(size_t index) const = 0;
  /// Makes the ring being built exactly n points long; returns where to write them.
  virtual iterator fillingIterator(size_t n) = 0;
  /// True only for the shared empty-volume object, which is never deleted.
  virtual bool singleton() const;
  /// Writes the volume record.
  virtual void persist(std::ostream& os) const = 0;

 protected:
  constexpr VolumeImpl() = default;
  VolumeImpl(const VolumeImpl&) = default;
  VolumeImpl& operator=(const VolumeImpl&) = default;
};

/// The implementation level that knows the concrete kinds, for intersections by double dispatch:
/// a volume asks the other volume's implementation to intersect itself with this one's kind.
template <class C, class V>
class VolumeImplDoubleDispatch : public VolumeImpl<C, V, 2> {
 public:
  typedef typename VolumeImpl<C, V, 2>::PointType PointType;
  typedef typename VolumeImpl<C, V, 2>::Operation Operation;

  VolumeImplDoubleDispatch* prep(Operation op) override;
  VolumeImplDoubleDispatch* nextSection() override = 0;
  VolumeImplDoubleDispatch* add(const PointType& p) override = 0;
  /// The overlap of this implementation with a single polygon.
  virtual Volume<C, V, 2> intersectionSingle(const Polygon<C, V>& p) const = 0;
  /// The overlap of this implementation with a polygon collection.
  virtual Volume<C, V, 2> intersectionMany(const Polygons<C, V>& p) const = 0;

 protected:
  constexpr VolumeImplDoubleDispatch() = default;
};

template <class C, class V>
VolumeImpl<C, V, 2>* VolumeImpl<C, V, 2>::prep(Operation) {
  return this;
}

template <class C, class V>
bool VolumeImpl<C, V, 2>::singleton() const {
  return false;
}

template <class C, class V>
VolumeImplDoubleDispatch<C, V>* VolumeImplDoubleDispatch<C, V>::prep(Operation) {
  return this;
}

}  // namespace spatial

#endif
