// Source of ready-made objects.
#ifndef TAVRO_ALLOCATOR_H
#define TAVRO_ALLOCATOR_H

namespace tavro_util {

/// Abstract provider of T objects ready for use; the provider keeps ownership of what it provides.
template <class T>
class Allocator {
 public:
  /// A T ready for use, owned by the provider.
  virtual T* provide() = 0;

 protected:
  /// Not virtual: providers are never destroyed through this base.
  ~Allocator() = default;
};

}  // namespace tavro_util

#endif
