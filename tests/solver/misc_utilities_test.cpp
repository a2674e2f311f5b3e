// Cyclic iteration over a vector, the allocator adaptor and the abstract object provider.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "Allocator.h"
#include "LoopIterator.h"
#include "TavroAllocator.h"

namespace {

// The loop end values.end() - 1 leaves 4 out of the cycle. Post-increment returns the old
// position, so seven reads give 1, 2, 3 twice and then 1, and the iterator rests on 2.
TEST(LoopIterator, LoopsBeforeItsEndInBothDirections) {
  std::vector<int> values{1, 2, 3, 4};
  LoopIterator<int> loop(values, values.end() - 1);
  std::vector<int> seen;
  for (int i = 0; i < 7; ++i) seen.push_back(*loop++);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(*loop, 2);

  seen.clear();
  // Pre-increment moves before it is read: from 2 it gives 3, then wraps to 1.
  for (int i = 0; i < 4; ++i) seen.push_back(*++loop);
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2, 3}));

  seen.clear();
  for (int i = 0; i < 6; ++i) seen.push_back(*--loop);
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 3, 2, 1, 3})) << "back from the first lands before the loop end";
}

TEST(LoopIterator, LoopsOverTheWholeVectorAndWritesThrough) {
  std::vector<int> values{1, 2, 3, 4};
  // Without an end argument the cycle takes in the last element too, so 4 is followed by 1.
  LoopIterator loop(values);
  std::vector<int> seen{*loop};
  for (int i = 0; i < 4; ++i) seen.push_back(*++loop);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1}));
  --loop;
  EXPECT_EQ(*loop, 4);
  *loop = 40;
  EXPECT_EQ(values.back(), 40);
}

TEST(LoopIterator, RefusesAnEmptyLoop) {
  std::vector<int> none;
  EXPECT_THROW(LoopIterator<int>{none}, std::invalid_argument);
  std::vector<int> values{1, 2};
  EXPECT_THROW((LoopIterator<int>{values, values.begin()}), std::invalid_argument);
  // One element is the shortest cycle accepted; an end equal to begin() is refused like an empty
  // vector.
  EXPECT_NO_THROW((LoopIterator<int>{values, values.begin() + 1}));
}

/// Hands out two fixed buffers in turn and records every request.
struct TwoBuffers {
  std::array<int, 16> first{};
  std::array<int, 16> second{};
  // Starting on the second buffer makes the first request switch to the first one.
  int* current = second.data();
  std::vector<std::size_t> requests;
  int* allocate(std::size_t count, const void* hint) {
    EXPECT_EQ(hint, nullptr);
    requests.push_back(count);
    // Alternating keeps the old elements intact while the vector moves them into its new storage.
    // Each buffer holds 16 ints, and the largest request here is 10.
    current = current == second.data() ? first.data() : second.data();
    return current;
  }
};

TEST(TavroAllocator, VectorDrawsFromTheReferencedInstance) {
  TwoBuffers buffers;
  std::vector<int, tavro_util::TavroAllocator<int, TwoBuffers>> values{
      tavro_util::TavroAllocator<int, TwoBuffers>(buffers)};
  values.push_back(5);
  values.push_back(4);
  values.reserve(5);
  for (int v : {3, 2, 1}) values.push_back(v);
  values.reserve(8);
  values.reserve(10);
  // The two pushes ask for 1 and 2 and the first reserve for 5; the next three pushes fit without
  // a request, then come 8 and 10. Five requests are an odd number, so the last one lands in the
  // first buffer.
  EXPECT_EQ(buffers.requests, (std::vector<std::size_t>{1, 2, 5, 8, 10}));
  EXPECT_EQ(values.data(), buffers.first.data());
  EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{5, 4, 3, 2, 1}));
}

/// Provides numbered objects from a fixed pool.
class Pool : public tavro_util::Allocator<int> {
 public:
  int* provide() override {
    // The slot is filled before count moves on, so an object's value is its number. The pool
    // serves four calls.
    slots[count] = count;
    return &slots[count++];
  }

 private:
  int count = 0;
  std::array<int, 4> slots{};
};

TEST(Allocator, ProvidesThroughTheBase) {
  Pool pool;
  tavro_util::Allocator<int>& provider = pool;
  int* a = provider.provide();
  int* b = provider.provide();
  EXPECT_NE(a, b);
  EXPECT_EQ(*a, 0);
  EXPECT_EQ(*b, 1);
}

}  // namespace
