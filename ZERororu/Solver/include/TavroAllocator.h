// Allocator adaptor that lets a standard container draw its storage from an allocator object of the
// caller's.
#ifndef TAVRO_TAVROALLOCATOR_H
#define TAVRO_TAVROALLOCATOR_H

#include <cstddef>

namespace tavro_util {

/// Allocator of T for standard containers over an instance of A, which it refers to (not copied, not
/// owned: the instance must outlive every container using the adaptor). A must offer
/// `T* allocate(std::size_t count, const void* hint)`; storage handed back is left to the instance.
template <class T, class A>
class TavroAllocator {
 public:
  using value_type = T;

  /// Over `source`, which must outlive the adaptor and its copies.
  explicit TavroAllocator(A& source) : source(&source) {}

  /// `count` elements from the instance, asked with a null hint.
  T* allocate(std::size_t count) { return source->allocate(count, nullptr); }
  /// Leaves the instance unchanged: it manages its own storage.
  void deallocate(T*, std::size_t) {}

  /// Adaptors are interchangeable when they draw from the same instance.
  bool operator==(const TavroAllocator& other) const { return source == other.source; }
  bool operator!=(const TavroAllocator& other) const { return source != other.source; }

 private:
  A* source;  ///< the underlying allocator (borrowed)
};

}  // namespace tavro_util

#endif
