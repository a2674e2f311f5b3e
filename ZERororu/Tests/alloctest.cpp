// The allocator adaptor under a vector, over a check-local allocator that hands out two fixed buffers in
// turn and reports every request; and how a vector of a type without a default constructor grows.
#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <vector>

#include "TavroAllocator.h"

namespace {

/// Hands out its two buffers of N + 1 elements in turn, printing each request; never checks the count
/// against the buffer length (no request here exceeds it) and never initialises the buffers.
template <class T, int N>
class MyAlloc {
 public:
  /// The first buffer, then the second, alternately; the hint is not used.
  T* allocate(std::size_t count, const void* /*hint*/) {
    std::cout << "a " << count << std::endl;
    if (current == second) {
      current = first;
      std::cout << "a first " << std::endl;
    } else {
      current = second;
      std::cout << "a second " << std::endl;
    }
    return current;
  }

 private:
  T first[N + 1];
  T second[N + 1];
  T* current = second;  ///< the buffer handed out last; a new allocator starts on the second
};

/// Element type without a default constructor.
struct NoDef {
  explicit NoDef(int i) : a(i), b(i + 3) {}
  int a;
  int b;
};

}  // namespace

TEST(alloc, basic) {
  using Source = MyAlloc<int, 12>;
  Source source;
  std::vector<int, tavro_util::TavroAllocator<int, Source>> values{
      tavro_util::TavroAllocator<int, Source>(source)};
  values.push_back(5);
  values.push_back(4);
  values.reserve(5);
  values.push_back(3);
  values.push_back(2);
  values.push_back(1);
  values.reserve(8);
  values.reserve(10);
  for (int v : values) std::cout << v << ',';
}

TEST(alloc, vt) {
  std::vector<NoDef> values;
  for (int i = 0; i < 20; ++i) {
    values.emplace_back(i);
    if (values.capacity() != values.size())
      std::cout << values.capacity() << ',' << values.size() << std::endl;
  }
}
