// A regular planar mesh of elements: one block of nx * ny elements in row-major order (the first index
// fastest), element (i, j) at storage position j * nx + i, each built at its cell centre. Elements never
// move in the block, so pointers to them stay valid for the life of the mesh.
#ifndef TAVRO_MESH_H
#define TAVRO_MESH_H
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Axis.h"
#include "CoordVect.h"
#include "DiffuseAdvectCache.h"
#include "ElementOffset.h"
#include "IndexVect.h"
#include "MeshDef.h"
#include "Universe.h"
#include "persist.h"
#include "sourceposition.h"

namespace spatial {

/// A node's position in the mesh's storage: first index + cells along x * second index.
typedef size_t MeshPosition;

namespace meshDetail {

/// The element type's diffusion-advection cache for a mesh, or none when E makes none.
template <class E, class T, class = void>
struct CacheMaker {
  static DiffuseAdvectCache* make(const MeshDef<T, 2>&) { return nullptr; }
};

template <class E, class T>
struct CacheMaker<E, T, std::void_t<decltype(E::createCache(std::declval<const MeshDef<T, 2>&>()))>> {
  static DiffuseAdvectCache* make(const MeshDef<T, 2>& def) { return E::createCache(def); }
};

/// Steps the index odometer (axis 0 fastest): true when index[axis] or a later axis could advance; at
/// axis 2, `pastEnd` adds 1 to the last index (the end position) before answering false.
inline bool step(int axis, std::array<size_t, 2>& index, const std::array<size_t, 2>& counts, bool pastEnd) {
  if (axis == 2) {
    if (pastEnd) ++index[1];
    return false;
  }
  if (index[axis] + 1 < counts[axis]) {
    ++index[axis];
    return true;
  }
  if (!step(axis + 1, index, counts, pastEnd)) return false;
  index[axis] = 0;
  return true;
}

/// index + step into `target` when the sum lies in 0 ... count - 1; false otherwise (no wrap-around).
inline bool shifted(size_t index, int step, size_t count, size_t& target) {
  if (step >= 0) {
    if (index >= count || static_cast<size_t>(step) >= count - index) return false;
    target = index + static_cast<size_t>(step);
    return true;
  }
  const size_t back = static_cast<size_t>(-static_cast<long long>(step));
  if (index < back || index - back >= count) return false;
  target = index - back;
  return true;
}

}  // namespace meshDetail

template <class T, int N, class E>
class Mesh;

/// The mesh over element type E, built from a definition. E is constructed as E(args..., index,
/// position) with a `const size_t*` index pair and a `const T*` cell centre; a restored element as
/// E(args..., stream). When E has a static createCache(const MeshDef<T,2>&), the mesh owns its result.
template <class T, class E>
class Mesh<T, 2, E> : public MeshDef<T, 2> {
 public:
  /// Element iterator: the mesh and one index per axis; the end position is (nx - 1, ny), or (0, 0)
  /// when a count is 0.
  template <class Elem>
  class ibase {
   public:
    ibase(const Mesh& mesh, const std::array<size_t, 2>& index) : mesh_(&mesh), index_(index) {}
    /// Advances index d, carrying into the next axis; stepping past the last element reaches the end.
    bool increment(int d) { return meshDetail::step(d, index_, mesh_->counts(), true); }
    ibase& operator++() {
      increment(0);
      return *this;
    }
    Elem& operator*() const { return *mesh_->at(index_); }
    Elem* operator->() const { return mesh_->at(index_); }
    bool operator==(const ibase& o) const { return mesh_ == o.mesh_ && index_ == o.index_; }
    bool operator!=(const ibase& o) const { return !(*this == o); }
    /// The current index pair.
    const std::array<size_t, 2>& index() const { return index_; }

   private:
    const Mesh* mesh_;             ///< the walked mesh (borrowed)
    std::array<size_t, 2> index_;  ///< current index per axis
  };
  typedef ibase<E> iterator;
  typedef ibase<const E> const_iterator;

  /// Copies the definition, takes origin and spacing from Universe<2>, makes the element type's cache
  /// and builds every element in storage order. An element that fails to build leaves nothing behind.
  template <class... Args>
  explicit Mesh(const MeshDef<T, 2>& def, const Args&... args)
      : MeshDef<T, 2>(def),
        origin_(),
        spacing_(),
        counts_(),
        cache_(meshDetail::CacheMaker<E, T>::make(def)),
        elements_(nullptr) {
    takeUniverse();
    Block block(allocate(elementCount(this->numCells(cX), this->numCells(cY))));
    size_t built = 0;
    try {
      if (block.get() != nullptr) {
        std::array<size_t, 2> index{0, 0};
        do {
          const std::array<T, 2> centre = {centreOf(cX, index[0]), centreOf(cY, index[1])};
          new (block.get() + built) E(args..., index.data(), centre.data());
          ++built;
        } while (increment(0, index));
      }
    } catch (...) {
      destroyElements(block.get(), built);
      throw;
    }
    elements_ = block.release();
  }
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  /// Destroys every element in storage order, frees the block, deletes the cache.
  ~Mesh() {
    destroyElements(elements_, size());
    ::operator delete(elements_);
  }

  /// The index odometer used while building: steps index, axis 0 fastest; false (index unchanged) after
  /// the last element.
  bool increment(int axis, std::array<size_t, 2>& index) const {
    return meshDetail::step(axis, index, counts(), false);
  }

  /// The element at (i, j), or null when either index lies outside the cell counts.
  E* query(const IndexVect& v) const {
    if (v.i < 0 || v.j < 0) return nullptr;
    return at({static_cast<size_t>(v.i), static_cast<size_t>(v.j)});
  }
  /// The element at the index pair, or null outside the mesh.
  E* at(const std::array<size_t, 2>& index) const {
    if (index[0] >= this->numCells(cX) || index[1] >= this->numCells(cY)) return nullptr;
    return elements_ + index[1] * this->numCells(cX) + index[0];
  }
  /// The element at index + offset on each axis, or null when either falls outside the mesh (a negative
  /// sum included).
  E* at(const std::array<size_t, 2>& index, const ElementOffset<2>& offset) const {
    std::array<size_t, 2> target{};
    for (int a = 0; a < 2; a++) {
      if (!meshDetail::shifted(index[a], offset[a], this->numCells(Axis(a)), target[a])) return nullptr;
    }
    return at(target);
  }
  /// The storage position of an index pair.
  MeshPosition position(const std::array<size_t, 2>& index) const {
    return index[1] * this->numCells(cX) + index[0];
  }
  /// The storage position of `element`, or size() when it is not one of this mesh's elements. Only
  /// compares addresses, so a pointer that was never an element (or no longer is) is safe to ask about.
  MeshPosition positionOf(const E* element) const {
    const std::less<const E*> before;
    if (elements_ == nullptr || before(element, elements_) || !before(element, elements_ + size()))
      return size();
    return static_cast<MeshPosition>(element - elements_);
  }
  /// Number of elements.
  size_t size() const { return elements_ == nullptr ? 0 : this->numCells(cX) * this->numCells(cY); }

  iterator begin() { return iterator(*this, {0, 0}); }
  iterator end() { return iterator(*this, endIndex()); }
  const_iterator begin() const { return const_iterator(*this, {0, 0}); }
  const_iterator end() const { return const_iterator(*this, endIndex()); }

  /// The universe's low corner when the mesh was made.
  const CoordVect& origin() const { return origin_; }
  /// The universe's extent divided by the cell counts.
  const CoordVect& spacing() const { return spacing_; }
  /// The cell counts.
  const IndexVect& cellCounts() const { return counts_; }
  /// The element type's cache, or null (owned by the mesh).
  DiffuseAdvectCache* cache() const { return cache_.get(); }

  /// Registers the token "Mesh<T,E,2>".
  static void registerType() {
    tavro_persist::Registrar::registerTypeToken("Mesh", typeid(Mesh), typeid(T), typeid(E), 2);
  }
  /// The definition, the mesh token, then every element's persist in storage order.
  void persist(std::ostream& os) const {
    MeshDef<T, 2>::persist(os);
    tavro_persist::TokenT<bool>::insert(os, typeid(Mesh));
    for (size_t k = 0; k < size(); k++) elements_[k].persist(os);
  }
  /// Replaces definition and elements with what persist wrote; each element is built as E(args...,
  /// stream) in storage order, after the new block and definition are in place (elements may look up
  /// their neighbours). The element count is checked for overflow and against the bytes left before
  /// anything is allocated; a record whose index names another position is refused; any failure destroys the
  /// partly restored elements and leaves the mesh as it was. The cache is made anew.
  template <class... Args>
  void restore(std::istream& is, const Args&... args) {
    const MeshDef<T, 2> def(is);
    tavro_persist::TokenT<bool>::check(is, typeid(Mesh));
    const size_t count = elementCount(def.numCells(cX), def.numCells(cY));
    if (!tavro_persist::restoreCountFits(is, count, maxElements()) && count > unseekableLimit) {
      THROW_WITH_POSITION(std::length_error, "restored mesh of " << count << " elements from a stream that "
                                                                 << "cannot tell its length");
    }
    std::unique_ptr<DiffuseAdvectCache> cache(meshDetail::CacheMaker<E, T>::make(def));
    Block block(allocate(count));
    const MeshDef<T, 2> oldDef(*this);
    E* const oldElements = elements_;
    static_cast<MeshDef<T, 2>&>(*this) = def;
    elements_ = block.get();
    size_t built = 0;
    try {
      for (; built < count; built++) {
        const E* element = new (block.get() + built) E(args..., is);
        // A record must sit where its own index puts it: neighbour offsets resolve through the index, so
        // a misplaced record would be written back differently.
        if (at(element->indexes()) != element) {
          built++;
          THROW_WITH_POSITION(std::invalid_argument,
                              "restored element " << built - 1 << " holds the index of another position");
        }
      }
    } catch (...) {
      destroyElements(block.get(), built);
      static_cast<MeshDef<T, 2>&>(*this) = oldDef;
      elements_ = oldElements;
      throw;
    }
    destroyElements(oldElements, elementCount(oldDef.numCells(cX), oldDef.numCells(cY)));
    ::operator delete(oldElements);
    elements_ = block.release();
    cache_ = std::move(cache);
    takeUniverse();
  }

 private:
  /// Raw storage for elements; frees it unless released.
  struct FreeBlock {
    void operator()(E* p) const { ::operator delete(p); }
  };
  typedef std::unique_ptr<E, FreeBlock> Block;

  /// Largest element count a restore from a stream that cannot tell its length may ask for.
  static constexpr size_t unseekableLimit = size_t(1) << 20;

  static size_t maxElements() { return std::numeric_limits<size_t>::max() / sizeof(E); }
  /// nx * ny; std::length_error when the product does not fit a block.
  static size_t elementCount(size_t nx, size_t ny) {
    if (nx != 0 && ny > maxElements() / nx) {
      THROW_WITH_POSITION(std::length_error, "mesh of " << nx << " x " << ny << " elements is too large");
    }
    return nx * ny;
  }
  /// Storage for `count` elements, none for 0.
  static E* allocate(size_t count) {
    return count == 0 ? nullptr : static_cast<E*>(::operator new(count * sizeof(E)));
  }
  /// Destroys the first `count` elements in storage order.
  static void destroyElements(E* elements, size_t count) {
    for (size_t k = 0; k < count; k++) elements[k].~E();
  }

  /// Cell centre along one axis: start + interval * (index + 1/2), for integers with the interval's
  /// half truncated toward zero.
  T centreOf(Axis a, size_t index) const {
    if constexpr (std::is_floating_point<T>::value) {
      return this->startCorner(a) + this->interval(a) * (index + 0.5);
    } else {
      const long long c = static_cast<long long>(this->startCorner(a)) + this->interval(a) / 2 +
                          static_cast<long long>(this->interval(a)) * static_cast<long long>(index);
      return static_cast<T>(c);
    }
  }
  std::array<size_t, 2> counts() const { return {this->numCells(cX), this->numCells(cY)}; }
  std::array<size_t, 2> endIndex() const {
    if (size() == 0) return {0, 0};
    return {this->numCells(cX) - 1, this->numCells(cY)};
  }
  /// Origin and spacing from the universe, counts from the definition.
  void takeUniverse() {
    const moving_boundary::Universe<2>& u = moving_boundary::Universe<2>::get();
    const size_t nx = this->numCells(cX);
    const size_t ny = this->numCells(cY);
    origin_ = CoordVect(u.limits()[0].low(), u.limits()[1].low());
    spacing_ = CoordVect(u.limits()[0].span() / static_cast<double>(nx),
                         u.limits()[1].span() / static_cast<double>(ny));
    counts_ = IndexVect(static_cast<int>(nx), static_cast<int>(ny));
  }

  CoordVect origin_;                           ///< problem-domain origin
  CoordVect spacing_;                          ///< problem-domain interval per axis
  IndexVect counts_;                           ///< cell counts
  std::unique_ptr<DiffuseAdvectCache> cache_;  ///< owned; null when E makes none
  E* elements_;                                ///< owned block of size() elements
};

}  // namespace spatial

#endif
