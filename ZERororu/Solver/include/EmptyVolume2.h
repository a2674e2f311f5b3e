#ifndef TAVRO_EMPTYVOLUME2_H
#define TAVRO_EMPTYVOLUME2_H
#include <stdexcept>

#include "Volume.h"

namespace spatial {

/// The volume that holds nothing: one shared, stateless object per instance that every empty handle
/// points at. It turns into a new single polygon when a point is added or a fill is announced.
///
/// `instance` is constant-initialised and never freed: a handle asks singleton() before deleting, and
/// deleting the object anyway ends the process through std::logic_error "EmptyVolume2 delete".
template <class C, class V>
class EmptyVolume2 : public VolumeImplDoubleDispatch<C, V> {
 public:
  typedef VolumeImplDoubleDispatch<C, V> Impl;
  typedef typename Impl::PointType PointType;
  typedef typename Impl::Operation Operation;
  typedef typename VolumeImpl<C, V, 2>::Ring Ring;
  typedef typename VolumeImpl<C, V, 2>::RingList RingList;
  typedef typename VolumeImpl<C, V, 2>::iterator iterator;

  /// The shared object of this instance.
  static EmptyVolume2 instance;

  /// A new single polygon without points, whatever op is.
  Impl* prep(Operation op) override;
  V volume() const override { return V(0); }
  bool empty() const override { return true; }
  void clear() override {}
  void close() override {}
  RingList points() const override { return RingList(); }
  Impl* nextSection() override { return this; }
  /// A new single polygon holding p.
  Impl* add(const PointType& p) override;
  Volume<C, V, 2> intersection(const Volume<C, V, 2>& other) const override;
  Volume<C, V, 2> intersection(const Ring& ring) const override;
  bool more(size_t) const override { return false; }
  /// Throws std::invalid_argument "Invalid index".
  Segment<C, 2> getSegment(size_t index) const override;
  /// Throws std::domain_error: the handle asks prep first, which makes a polygon.
  iterator fillingIterator(size_t n) override;
  bool singleton() const override { return true; }
  /// The volume token and the 2-byte kind 0.
  void persist(std::ostream& os) const override;
  Volume<C, V, 2> intersectionSingle(const Polygon<C, V>& p) const override;
  Volume<C, V, 2> intersectionMany(const Polygons<C, V>& p) const override;

  /// Freeing the shared object is a programming error that ends the process.
  static void operator delete(void*) noexcept(false) { throw std::logic_error("EmptyVolume2 delete"); }

 private:
  constexpr EmptyVolume2() = default;
  EmptyVolume2(const EmptyVolume2&) = delete;
  EmptyVolume2& operator=(const EmptyVolume2&) = delete;
};

template <class C, class V>
EmptyVolume2<C, V> EmptyVolume2<C, V>::instance;

}  // namespace spatial

#endif
