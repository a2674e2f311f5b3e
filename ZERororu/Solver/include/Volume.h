#ifndef TAVRO_VOLUME_H
#define TAVRO_VOLUME_H
#include <array>
#include <cstddef>
#include <istream>
#include <ostream>

#include "VolumeImpl.h"
#include "persist.h"

namespace spatial {

/// An area of the plane enclosed by zero, one or several closed rings, behind a replaceable
/// implementation (empty volume, single polygon, polygon collection).
///
/// Coordinates are of type C, areas of type V. Every changing operation stores the implementation the
/// current one returns and then tells the monitor. Copying or assigning a handle moves the
/// implementation to the target and leaves the source without one; such a source may only be
/// destroyed or assigned to (any other operation throws std::logic_error). Instances: <double,double>,
/// <short,double>, <int,double>, <long long,double>, <long long,long double>.
template <class C, class V>
class Volume<C, V, 2> : public tavro_persist::Persistent {
 public:
  typedef VolumeImplDoubleDispatch<C, V> Impl;      ///< the implementation level the handle holds
  typedef typename Impl::PointType PointType;       ///< a vertex
  typedef typename VolumeImpl<C, V, 2>::Ring Ring;  ///< one ring
  typedef typename VolumeImpl<C, V, 2>::RingList RingList;
  typedef typename VolumeImpl<C, V, 2>::iterator iterator;

  /// A cursor over the volume's segments: ask hasMore(), take segment(), step with ++.
  class Accessor {
   public:
    /// Whether the segment at the cursor exists.
    bool hasMore() const { return volume_->more(index_); }
    /// The segment at the cursor.
    Segment<C, 2> segment() const { return volume_->getSegment(index_); }
    /// Steps to the next segment.
    Accessor& operator++() {
      ++index_;
      return *this;
    }
    /// The segment number at the cursor, from 0.
    size_t index() const { return index_; }

   private:
    friend class Volume;
    explicit Accessor(const Volume& v) : volume_(&v), index_(0) {}
    const Volume* volume_;  ///< the walked volume (borrowed; must outlive the cursor)
    size_t index_;          ///< current segment number
  };

  /// An empty volume of the kind `numberPolygons` selects: 0 the empty volume, 1 a single polygon,
  /// 2 or more a collection. `monitor` is borrowed and must outlive the handle.
  explicit Volume(size_t numberPolygons = 0, VolumeMonitor* monitor = nullptr);
  /// The volume read from a record; `monitor` as above.
  Volume(std::istream& is, VolumeMonitor* monitor);
  /// The rectangle with lower corner `origin` and extents `size`, as a single polygon; no monitor.
  Volume(const std::array<C, 2>& origin, const std::array<C, 2>& size);
  /// Takes over other's implementation; other keeps none. No monitor.
  Volume(const Volume& other);
  /// Releases the own implementation, takes over other's (other keeps none) and notifies. Nothing
  /// happens for self-assignment. The monitor stays.
  Volume& operator=(const Volume& other);
  /// Deletes the implementation unless it is the shared empty volume.
  ~Volume();

  /// Exchanges the implementations (not the monitors) and notifies both monitors.
  void swap(Volume& other);

  V volume() const { return impl().volume(); }
  bool empty() const { return impl().empty(); }
  RingList points() const { return impl().points(); }
  bool more(size_t index) const { return impl().more(index); }
  Segment<C, 2> getSegment(size_t index) const { return impl().getSegment(index); }
  void persist(std::ostream& os) const { impl().persist(os); }
  /// The overlap with another volume, as a new handle without monitor.
  Volume intersection(const Volume& other) const { return impl().intersection(other); }
  /// The overlap with a ring, as a new handle without monitor.
  Volume intersection(const Ring& ring) const { return impl().intersection(ring); }
  /// A cursor at segment 0.
  Accessor accessor() const { return Accessor(*this); }

  /// Removes every point, then notifies.
  void clear();
  /// Closes the ring being built, then notifies.
  void close();
  /// Appends p to the ring being built, then notifies.
  void add(const PointType& p);
  /// Closes the ring being built and starts another, then notifies.
  void nextSection();
  /// Prepares a fill, notifies, then makes the ring being built n points long; write the points
  /// through the result and finish with close().
  iterator fillingIterator(size_t n);

  /// The implementation, for the double dispatch of intersections.
  const Impl& implementation() const { return impl(); }

  /// Registers the volume's token and its point tokens.
  static void registerType();

 private:
  /// The implementation; throws std::logic_error when a copy took it over.
  Impl& impl() const;
  /// Stores `next` when it differs from the current implementation, which is then deleted unless it
  /// is the shared empty volume.
  void replace(Impl* next);
  /// Deletes the implementation unless it is the shared empty volume; holds none afterwards.
  void releaseExisting();
  /// Tells the monitor, when there is one.
  void notifyMonitor() const {
    if (monitor_ != nullptr) monitor_->volumeChanged();
  }

  VolumeMonitor* monitor_;  ///< borrowed; may be null
  mutable Impl* impl_;      ///< owned unless singleton(); null after a copy took it over
};

/// Makes volume implementations; the caller owns what it returns until a handle stores it.
template <class C, class V, int N>
class VolumeImplCreator;

template <class C, class V>
class VolumeImplCreator<C, V, 2> {
 public:
  VolumeImplCreator() = delete;
  typedef VolumeImplDoubleDispatch<C, V> Impl;
  /// 0: the shared empty volume; 1: a new empty single polygon; more: a new empty collection.
  static Impl* create(size_t numberPolygons);
  /// A new single polygon holding the rectangle.
  static Impl* rectangle(const std::array<C, 2>& origin, const std::array<C, 2>& size);
  /// The implementation a volume record describes (kind 0 gives the shared empty volume).
  static Impl* read(std::istream& is);
};

}  // namespace spatial

#endif
