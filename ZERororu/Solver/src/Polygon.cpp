// The volume family: the handle, its factory, the empty volume, the single polygon and the polygon
// collection, with their records. A record is the volume token, a 2-byte kind (0 empty, 1 polygon,
// 2 collection) and the kind's body; a body ends with the 1-byte recalculation flag and the cached
// area, so a volume read back answers exactly as the one written.
#include "Polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "intersection.h"
#include "persistContainers.h"
#include "sourceposition.h"

namespace spatial {

namespace {

/// The project path the fixed positions of the volume failures name.
constexpr const char* volumeSource = "ZERororu/Solver/src/Polygon";

/// Refuses a segment index that no ring holds (the single polygon answers as the collection does).
[[noreturn]] void refuseSegmentIndex(size_t index) {
  THROW_AT(std::invalid_argument, volumeSource, 600, "invalid call to get, index = " << index);
}

/// Record kinds.
enum VolumeKind : std::uint16_t { emptyKind = 0, polygonKind = 1, collectionKind = 2 };

/// Not empty, and first and last points with equal coordinates.
template <class Ring>
bool isClosed(const Ring& ring) {
  // A ring of one point counts as closed, since front and back are then the same element.
  return !ring.empty() && ring.front() == ring.back();
}

/// Shoelace area of a ring that repeats its first point: |S * 0.5| with every coordinate converted to
/// V before it is multiplied.
template <class V, class Ring>
V shoelace(const Ring& ring) {
  // The sum's sign depends on the direction of the ring, and std::abs removes it. For (0,0),
  // (2,0), (2,3), (0,3), (0,0) the four terms are 0, 6, 6 and 0, so the area is 12 * 0.5 = 6.
  V sum = 0;
  for (size_t i = 1; i < ring.size(); i++) {
    sum += static_cast<V>(ring[i - 1](cX)) * static_cast<V>(ring[i](cY)) -
           static_cast<V>(ring[i](cX)) * static_cast<V>(ring[i - 1](cY));
  }
  return std::abs(sum * static_cast<V>(0.5));
}

/// The area of one ring; throws std::invalid_argument when it is empty or open.
template <class V, class Ring>
V closedRingArea(const Ring& ring) {
  if (!isClosed(ring)) throw std::invalid_argument("volume call on open polygon");
  return shoelace<V>(ring);
}

/// Makes `ring` exactly n points long with room for n + 1 (exactly n + 1 when it has to grow), so the
/// closing point needs no new storage; returns its first point.
template <class Ring>
typename Ring::iterator fillRing(Ring& ring, size_t n) {
  // Refusing n == max_size() as well keeps n + 1 below from passing the largest size a ring can
  // have.
  if (n >= ring.max_size()) throw std::length_error("fillingIterator: too many points");
  if (ring.capacity() < n + 1) {
    Ring grown;
    grown.reserve(n + 1);
    grown.assign(std::make_move_iterator(ring.begin()), std::make_move_iterator(ring.end()));
    ring.swap(grown);
  }
  // Points already in the ring stay up to n and any beyond are dropped, so the caller is expected
  // to overwrite all n.
  ring.resize(n);
  return ring.begin();
}

/// The volume token and the kind.
template <class C, class V>
void writeHead(std::ostream& os, VolumeKind kind) {
  // The token names the handle type rather than the implementation, so a reader can check it
  // before it knows which kind follows.
  tavro_persist::TokenT<bool>::insert(os, typeid(Volume<C, V, 2>));
  tavro_persist::binaryWrite(os, static_cast<std::uint16_t>(kind));
}

/// The cached area raw. An extended-precision value occupies its first bytes; the rest is written as
/// zeros so that equal volumes give equal records.
template <class V>
void writeArea(std::ostream& os, V area) {
  if constexpr (std::is_same<V, long double>::value && std::numeric_limits<long double>::digits == 64) {
    constexpr size_t valueBytes = 10;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &area, valueBytes);
    os.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  } else {
    tavro_persist::binaryWrite(os, area);
  }
}

/// The flag byte and the area.
template <class V>
void writeTail(std::ostream& os, bool recalc, V area) {
  tavro_persist::binaryWrite(os, static_cast<unsigned char>(recalc ? 1 : 0));
  writeArea(os, area);
}

/// Throws std::ios_base::failure when a read of the record failed (on a stream whose exception mask
/// did not already report it).
void requireGood(const std::istream& is) {
  if (!is) throw std::ios_base::failure("volume record cut short");
}

/// Reads what writeTail wrote; any non-zero flag byte counts as set.
template <class V>
void readTail(std::istream& is, bool& recalc, V& area) {
  unsigned char flag = 0;
  tavro_persist::binaryRead(is, flag);
  recalc = flag != 0;
  tavro_persist::binaryRead(is, area);
  requireGood(is);
}

/// A ring as a vector record: 8-byte count, then each point with its token.
template <class Ring>
void writeRing(std::ostream& os, const Ring& ring) {
  tavro_persist::save(os, ring, tavro_persist::persistWrite());
}

/// Reads a ring written by writeRing, checking every point token.
template <class Ring>
void readRing(std::istream& is, Ring& ring) {
  typedef typename Ring::value_type Point;
  tavro_persist::restore(is, ring,
                         tavro_persist::InsertFrom<tavro_persist::persistReadPersistentType<Point>>());
}

/// A fresh handle (no monitor, empty) filled by `fill`.
template <class C, class V, class F>
Volume<C, V, 2> filled(F fill) {
  // Copying a handle hands over its implementation, so returning by value never duplicates the
  // points, whether or not the copy is elided.
  Volume<C, V, 2> result;
  fill(result);
  return result;
}

}  // namespace

// ---- handle ---------------------------------------------------------------------------------------

template <class C, class V>
Volume<C, V, 2>::Volume(size_t numberPolygons, VolumeMonitor* monitor)
    : monitor_(monitor), impl_(VolumeImplCreator<C, V, 2>::create(numberPolygons)) {}

template <class C, class V>
Volume<C, V, 2>::Volume(std::istream& is, VolumeMonitor* monitor)
    : monitor_(monitor), impl_(VolumeImplCreator<C, V, 2>::read(is)) {}

template <class C, class V>
Volume<C, V, 2>::Volume(const std::array<C, 2>& origin, const std::array<C, 2>& size)
    : monitor_(nullptr), impl_(VolumeImplCreator<C, V, 2>::rectangle(origin, size)) {}

// Copying takes the implementation away from the source, whose later calls through impl() throw
// std::logic_error. The new handle starts without a monitor.
template <class C, class V>
Volume<C, V, 2>::Volume(const Volume& other) : monitor_(nullptr), impl_(other.impl_) {
  other.impl_ = nullptr;
}

template <class C, class V>
Volume<C, V, 2>& Volume<C, V, 2>::operator=(const Volume& other) {
  // Without this test, self-assignment would delete the implementation and then keep a null
  // pointer.
  if (&other == this) return *this;
  releaseExisting();
  impl_ = other.impl_;
  other.impl_ = nullptr;
  // The target keeps its own monitor, which is told about its new contents.
  notifyMonitor();
  return *this;
}

template <class C, class V>
Volume<C, V, 2>::~Volume() {
  releaseExisting();
}

// Only the implementations change places. Each monitor stays with its handle, so both are
// notified.
template <class C, class V>
void Volume<C, V, 2>::swap(Volume& other) {
  if (&other == this) return;
  std::swap(impl_, other.impl_);
  notifyMonitor();
  other.notifyMonitor();
}

template <class C, class V>
void Volume<C, V, 2>::clear() {
  impl().clear();
  notifyMonitor();
}

template <class C, class V>
void Volume<C, V, 2>::close() {
  impl().close();
  notifyMonitor();
}

template <class C, class V>
void Volume<C, V, 2>::add(const PointType& p) {
  // The implementation may answer with a different object that can hold the point: the empty
  // volume returns a new Polygon, the other two return themselves. replace() installs whichever
  // comes back.
  replace(impl().add(p));
  notifyMonitor();
}

template <class C, class V>
void Volume<C, V, 2>::nextSection() {
  replace(impl().nextSection());
  notifyMonitor();
}

template <class C, class V>
typename Volume<C, V, 2>::iterator Volume<C, V, 2>::fillingIterator(size_t n) {
  // prep() comes first because the empty volume cannot be filled: it supplies a new Polygon, and
  // the iterator is then taken from that replacement.
  replace(impl().prep(Impl::fillOperation));
  notifyMonitor();
  return impl_->fillingIterator(n);
}

template <class C, class V>
void Volume<C, V, 2>::registerType() {
  tavro_persist::Registrar::registerTypeToken("Volume", typeid(Volume), typeid(C), typeid(V), 2);
  TPoint<C, 2>::registerType();
  TPoint<V, 2>::registerType();
}

// Gateway for calls that need an implementation. impl_ is null once a copy or assignment has taken
// it over.
template <class C, class V>
typename Volume<C, V, 2>::Impl& Volume<C, V, 2>::impl() const {
  if (impl_ == nullptr) throw std::logic_error("volume handle used after its implementation was taken over");
  return *impl_;
}

// Takes ownership of `next`. The same pointer means the implementation changed in place and must
// not be deleted. The old pointer is non-null here because callers reach it through impl() first.
template <class C, class V>
void Volume<C, V, 2>::replace(Impl* next) {
  if (next == impl_) return;
  Impl* old = impl_;
  impl_ = next;
  if (!old->singleton()) delete old;
}

template <class C, class V>
void Volume<C, V, 2>::releaseExisting() {
  // The empty volume is one shared object used by many handles, so singletons are left alone.
  // Nulling the pointer afterwards makes a repeated release do nothing.
  if (impl_ != nullptr && !impl_->singleton()) delete impl_;
  impl_ = nullptr;
}

// ---- factory --------------------------------------------------------------------------------------

template <class C, class V>
typename VolumeImplCreator<C, V, 2>::Impl* VolumeImplCreator<C, V, 2>::create(size_t numberPolygons) {
  // Any count of two or more gives an empty collection; the number picks the class and reserves
  // nothing.
  switch (numberPolygons) {
    case 0:
      return &EmptyVolume2<C, V>::instance;
    case 1:
      return new Polygon<C, V>();
    default:
      return new Polygons<C, V>();
  }
}

template <class C, class V>
typename VolumeImplCreator<C, V, 2>::Impl* VolumeImplCreator<C, V, 2>::rectangle(
    const std::array<C, 2>& origin, const std::array<C, 2>& size) {
  return new Polygon<C, V>(origin, size);
}

template <class C, class V>
typename VolumeImplCreator<C, V, 2>::Impl* VolumeImplCreator<C, V, 2>::read(std::istream& is) {
  // The order mirrors writeHead: token, then kind. The constructors chosen below read only the
  // body that follows.
  tavro_persist::TokenT<bool>::check(is, typeid(Volume<C, V, 2>));
  std::uint16_t kind = 0;
  tavro_persist::binaryRead(is, kind);
  // This must precede the switch: after a failed read, kind could still be 0 and a truncated
  // record would pass for an empty volume.
  requireGood(is);
  switch (kind) {
    case emptyKind:
      return &EmptyVolume2<C, V>::instance;
    case polygonKind:
      return new Polygon<C, V>(is);
    case collectionKind:
      return new Polygons<C, V>(is);
    default:
      // The kind is reported as a signed 16-bit number, so 65535 appears as -1.
      THROW_AT(std::out_of_range, volumeSource, 706,
               "Volume readback number polys " << static_cast<std::int16_t>(kind) << "out of range 0 - 2");
  }
}

// ---- empty volume ---------------------------------------------------------------------------------

template <class C, class V>
typename EmptyVolume2<C, V>::Impl* EmptyVolume2<C, V>::prep(Operation) {
  // The operation does not matter here, since a fresh Polygon serves for all of them. The caller
  // owns the result.
  return new Polygon<C, V>();
}

template <class C, class V>
typename EmptyVolume2<C, V>::Impl* EmptyVolume2<C, V>::add(const PointType& p) {
  // The smart pointer frees the polygon if adding the point throws. Polygon::add returns the
  // polygon itself, so its result can be ignored.
  std::unique_ptr<Polygon<C, V>> polygon(new Polygon<C, V>());
  polygon->add(p);
  return polygon.release();
}

template <class C, class V>
Volume<C, V, 2> EmptyVolume2<C, V>::intersection(const Volume<C, V, 2>&) const {
  return Volume<C, V, 2>();
}

template <class C, class V>
Volume<C, V, 2> EmptyVolume2<C, V>::intersection(const Ring&) const {
  return Volume<C, V, 2>();
}

template <class C, class V>
Segment<C, 2> EmptyVolume2<C, V>::getSegment(size_t) const {
  // There are no segments, so every index is refused.
  throw std::invalid_argument("Invalid index");
}

template <class C, class V>
typename EmptyVolume2<C, V>::iterator EmptyVolume2<C, V>::fillingIterator(size_t) {
  throw std::domain_error("fillingIterator call on EmptyVolume");
}

template <class C, class V>
void EmptyVolume2<C, V>::persist(std::ostream& os) const {
  // The head is the whole record: no ring, flag or area follows, and read() consumes nothing more
  // for this kind.
  writeHead<C, V>(os, emptyKind);
}

template <class C, class V>
Volume<C, V, 2> EmptyVolume2<C, V>::intersectionSingle(const Polygon<C, V>&) const {
  return Volume<C, V, 2>();
}

template <class C, class V>
Volume<C, V, 2> EmptyVolume2<C, V>::intersectionMany(const Polygons<C, V>&) const {
  return Volume<C, V, 2>();
}

// ---- single polygon -------------------------------------------------------------------------------

template <class C, class V>
Polygon<C, V>::Polygon() : recalc_(true), area_(0) {}

// The ring is copied as given and may be open; volume() refuses it until close() has run.
template <class C, class V>
Polygon<C, V>::Polygon(const Ring& ring) : points_(ring), recalc_(true), area_(0) {}

// The area is known from the sides, so it is cached at once and no shoelace sum is needed.
// std::abs keeps it non-negative when a size is negative.
template <class C, class V>
Polygon<C, V>::Polygon(const std::array<C, 2>& origin, const std::array<C, 2>& size)
    : recalc_(false), area_(std::abs(static_cast<V>(size[0]) * static_cast<V>(size[1]))) {
  const C right = static_cast<C>(origin[0] + size[0]);
  const C top = static_cast<C>(origin[1] + size[1]);
  points_.reserve(5);
  points_.emplace_back(origin[0], origin[1]);
  points_.emplace_back(right, origin[1]);
  points_.emplace_back(right, top);
  points_.emplace_back(static_cast<C>(right - size[0]), top);
  // First and last points both come straight from origin, so the ring closes exactly whatever
  // rounding the other corners had.
  points_.emplace_back(origin[0], origin[1]);
}

template <class C, class V>
Polygon<C, V>::Polygon(std::istream& is) : recalc_(true), area_(0) {
  readRing(is, points_);
  readTail(is, recalc_, area_);
}

template <class C, class V>
V Polygon<C, V>::volume() const {
  // The check comes before the cache is consulted, so an open polygon throws even when an area is
  // stored.
  if (!closed()) throw std::invalid_argument("volume call on open polygon");
  return recalc_ ? calculateVolume() : area_;
}

// Fills the cache from a const method. volume() calls it only after checking that the ring is
// closed, which the shoelace sum relies on.
template <class C, class V>
V Polygon<C, V>::calculateVolume() const {
  area_ = shoelace<V>(points_);
  recalc_ = false;
  return area_;
}

template <class C, class V>
void Polygon<C, V>::clear() {
  // The ring is now empty and therefore not closed, so volume() throws until points are added and
  // closed again.
  points_.clear();
  recalc_ = true;
}

template <class C, class V>
void Polygon<C, V>::close() {
  if (points_.empty()) throw std::invalid_argument("close on empty polygon");
  // The cache flag needs no change, because add() has already set it. A one-point ring is already
  // closed and gains nothing.
  if (!closed()) points_.push_back(PointType(points_.front()));
}

template <class C, class V>
bool Polygon<C, V>::closed() const {
  return isClosed(points_);
}

// Turns the polygon into a collection when a second ring is wanted. An empty polygon has no ring
// to finish and stays as it is. Otherwise the points are copied, and the collection closes that
// ring and opens a new one. If closing throws, the smart pointer frees the collection and this
// polygon is unchanged. On success the handle's replace() deletes this polygon.
template <class C, class V>
typename Polygon<C, V>::Impl* Polygon<C, V>::nextSection() {
  if (points_.empty()) return this;
  std::unique_ptr<Polygons<C, V>> collection(new Polygons<C, V>(points_));
  Impl* next = collection->nextSection();
  collection.release();
  return next;
}

template <class C, class V>
typename Polygon<C, V>::Impl* Polygon<C, V>::add(const PointType& p) {
  points_.push_back(p);
  recalc_ = true;
  return this;
}

template <class C, class V>
Volume<C, V, 2> Polygon<C, V>::intersection(const Volume<C, V, 2>& other) const {
  // Double dispatch: the other volume's implementation is told that this side is a single polygon,
  // so each pair of kinds reaches its own routine without casts.
  return other.implementation().intersectionSingle(*this);
}

template <class C, class V>
Volume<C, V, 2> Polygon<C, V>::intersection(const Ring& ring) const {
  return filled<C, V>([&](Volume<C, V, 2>& r) { intersections(r, points_, ring); });
}

template <class C, class V>
Segment<C, 2> Polygon<C, V>::getSegment(size_t index) const {
  if (!more(index)) refuseSegmentIndex(index);
  // Segment i joins points i and i + 1, so a ring of n points has n - 1 segments.
  return Segment<C, 2>(points_[index], points_[index + 1]);
}

template <class C, class V>
typename Polygon<C, V>::iterator Polygon<C, V>::fillingIterator(size_t n) {
  // The caller will write points through the iterator unseen by this class, so the cached area is
  // given up beforehand.
  recalc_ = true;
  return fillRing(points_, n);
}

template <class C, class V>
void Polygon<C, V>::persist(std::ostream& os) const {
  writeHead<C, V>(os, polygonKind);
  writeRing(os, points_);
  // The flag is stored as it stands: writing does not force a pending area to be calculated.
  writeTail(os, recalc_, area_);
}

template <class C, class V>
Volume<C, V, 2> Polygon<C, V>::intersectionSingle(const Polygon& q) const {
  return filled<C, V>([&](Volume<C, V, 2>& r) { intersections(r, points_, q.points_); });
}

template <class C, class V>
Volume<C, V, 2> Polygon<C, V>::intersectionMany(const Polygons<C, V>& c) const {
  return filled<C, V>([&](Volume<C, V, 2>& r) { intersectionsManySingle(r, c.storage(), points_); });
}

// ---- polygon collection ---------------------------------------------------------------------------

template <class C, class V>
Polygons<C, V>::Polygons() : current_(none), recalc_(true), area_(0), cacheFirst_(none), cacheRing_(0) {}

// Starts from one copied ring, which is also the current one, so add() and close() go on working
// on it.
template <class C, class V>
Polygons<C, V>::Polygons(const Ring& ring)
    : rings_(1, ring), current_(0), recalc_(true), area_(0), cacheFirst_(none), cacheRing_(0) {}

template <class C, class V>
Polygons<C, V>::Polygons(std::istream& is)
    : current_(none), recalc_(true), area_(0), cacheFirst_(none), cacheRing_(0) {
  std::uint64_t count = 0;
  tavro_persist::binaryRead(is, count);
  // Storage is reserved ahead only if the count passes this check. Otherwise the rings grow one at
  // a time, and the loop stops at the first failed read.
  if (tavro_persist::restoreCountFits(is, count, rings_.max_size()))
    rings_.reserve(static_cast<size_t>(count));
  for (std::uint64_t i = 0; i < count && is; i++) {
    rings_.emplace_back();
    readRing(is, rings_.back());
  }
  std::uint16_t index = 0;
  tavro_persist::binaryRead(is, index);
  // Reading the tail first lets a truncated record be reported as such before the index is judged.
  readTail(is, recalc_, area_);
  // This also rejects a record with no rings, since index 0 >= 0; persist() never writes one.
  if (index >= count)
    THROW_AT(std::out_of_range, volumeSource, 422, "Retrieved index " << index << " >= " << count);
  current_ = index;
}

template <class C, class V>
V Polygons<C, V>::volume() const {
  // Each ring contributes its absolute area, so direction does not matter: rings of 6 and 2 give
  // 8. One open or empty ring makes the sum throw, leaving the cache untouched because the total
  // is kept in a local until the end. A cached area is returned without checking the rings again.
  if (recalc_) {
    V sum = 0;
    for (const Ring& ring : rings_) sum += closedRingArea<V>(ring);
    area_ = sum;
    recalc_ = false;
  }
  return area_;
}

template <class C, class V>
void Polygons<C, V>::clear() {
  rings_.clear();
  current_ = none;
  recalc_ = true;
  // locate() indexes rings_ with the remembered ring, so that memory must not outlive the rings.
  forget();
}

template <class C, class V>
void Polygons<C, V>::close() {
  // An open ring needs three points: (0,0), (2,0) throws, while (0,0), (2,0), (2,3) gets (0,0)
  // appended. A ring that is already closed passes whatever its size.
  if (current_ == none || (!closed() && rings_[current_].size() < 3))
    throw std::invalid_argument("close with less than 3 points");
  if (closed()) return;
  Ring& ring = rings_[current_];
  ring.push_back(PointType(ring.front()));
  // The closing point adds a segment, which shifts the first index of the rings after this one.
  forget();
}

template <class C, class V>
bool Polygons<C, V>::closed() const {
  return current_ != none && isClosed(rings_[current_]);
}

template <class C, class V>
void Polygons<C, V>::startRing() {
  rings_.emplace_back();
  // The newest ring is always the last and becomes the one that later points go to.
  current_ = rings_.size() - 1;
  forget();
}

template <class C, class V>
typename Polygons<C, V>::Impl* Polygons<C, V>::nextSection() {
  // Without rings, close() below would throw because no ring is current. Calling this twice in a
  // row throws too, since the ring just opened is still empty.
  if (rings_.empty()) return this;
  close();
  startRing();
  return this;
}

template <class C, class V>
typename Polygons<C, V>::Impl* Polygons<C, V>::add(const PointType& p) {
  // A new or cleared collection has no ring yet, so the first point creates it.
  if (current_ == none) startRing();
  rings_[current_].push_back(p);
  recalc_ = true;
  forget();
  return this;
}

template <class C, class V>
Volume<C, V, 2> Polygons<C, V>::intersection(const Volume<C, V, 2>& other) const {
  return other.implementation().intersectionMany(*this);
}

template <class C, class V>
Volume<C, V, 2> Polygons<C, V>::intersection(const Ring& ring) const {
  return filled<C, V>([&](Volume<C, V, 2>& r) { intersectionsManySingle(r, rings_, ring); });
}

// Maps an index running over all rings to a ring and a position in it. With rings of 5 and 4
// points (4 and 3 segments), index 5 skips the first ring, leaving first = 4, and gives ring 1,
// position 1. If remembered, index 6 is then found at once, as 6 - 4 = 2 < 3. Index 7 is past the
// end and gives false.
template <class C, class V>
bool Polygons<C, V>::locate(size_t index, size_t& ring, size_t& position, bool remember) const {
  // The comparison must come before the subtraction, which is unsigned and would wrap for an index
  // in an earlier ring.
  if (cacheFirst_ != none && index >= cacheFirst_) {
    const size_t segments = rings_[cacheRing_].empty() ? 0 : rings_[cacheRing_].size() - 1;
    if (index - cacheFirst_ < segments) {
      ring = cacheRing_;
      position = index - cacheFirst_;
      return true;
    }
  }
  size_t first = 0;
  for (size_t r = 0; r < rings_.size(); r++) {
    // An empty ring is treated apart because size() - 1 would wrap to a huge count.
    const size_t segments = rings_[r].empty() ? 0 : rings_[r].size() - 1;
    if (index - first < segments) {
      ring = r;
      position = index - first;
      if (remember) {
        cacheFirst_ = first;
        cacheRing_ = r;
      }
      return true;
    }
    first += segments;
  }
  return false;
}

template <class C, class V>
bool Polygons<C, V>::more(size_t index) const {
  size_t ring = 0;
  size_t position = 0;
  // Remembers the ring it finds, so a loop of more(i) and getSegment(i) does not scan from the
  // first ring each time. This writes the cache from a const method.
  return locate(index, ring, position, true);
}

template <class C, class V>
Segment<C, 2> Polygons<C, V>::getSegment(size_t index) const {
  size_t ring = 0;
  size_t position = 0;
  // Uses the remembered ring if it fits but never moves it; only more() does that.
  if (!locate(index, ring, position, false)) refuseSegmentIndex(index);
  return Segment<C, 2>(rings_[ring][position], rings_[ring][position + 1]);
}

template <class C, class V>
typename Polygons<C, V>::iterator Polygons<C, V>::fillingIterator(size_t n) {
  if (current_ == none) startRing();
  recalc_ = true;
  forget();
  // Only the current ring is resized and filled; the other rings keep their points.
  return fillRing(rings_[current_], n);
}

template <class C, class V>
void Polygons<C, V>::persist(std::ostream& os) const {
  // Checked before anything is written, so a refusal leaves the stream untouched. The index is
  // stored in 16 bits, so it may be at most 65535, and a collection without a current ring cannot
  // be written.
  if (current_ == none || current_ > std::numeric_limits<std::uint16_t>::max())
    THROW_AT(std::domain_error, volumeSource, 629, "Can't find index of current pointer");
  writeHead<C, V>(os, collectionKind);
  tavro_persist::binaryWrite(os, static_cast<std::uint64_t>(rings_.size()));
  for (const Ring& ring : rings_) writeRing(os, ring);
  tavro_persist::binaryWrite(os, static_cast<std::uint16_t>(current_));
  writeTail(os, recalc_, area_);
}

template <class C, class V>
Volume<C, V, 2> Polygons<C, V>::intersectionSingle(const Polygon<C, V>& q) const {
  return filled<C, V>([&](Volume<C, V, 2>& r) { intersectionsManySingle(r, rings_, q.vertices()); });
}

template <class C, class V>
Volume<C, V, 2> Polygons<C, V>::intersectionMany(const Polygons& c) const {
  return filled<C, V>([&](Volume<C, V, 2>& r) { intersectionsManyMany(r, rings_, c.rings_); });
}

// The member definitions live in this source file, so other files can link only against the type
// pairs instantiated here.
#define TAVRO_VOLUME_INSTANCE(C, V)          \
  template class Volume<C, V, 2>;            \
  template class VolumeImplCreator<C, V, 2>; \
  template class EmptyVolume2<C, V>;         \
  template class Polygon<C, V>;              \
  template class Polygons<C, V>;

// Coordinate type first, then the type areas are calculated in. A new pair needs its own line.
TAVRO_VOLUME_INSTANCE(double, double)
TAVRO_VOLUME_INSTANCE(short, double)
TAVRO_VOLUME_INSTANCE(int, double)
TAVRO_VOLUME_INSTANCE(long long, double)
TAVRO_VOLUME_INSTANCE(long long, long double)

}  // namespace spatial
