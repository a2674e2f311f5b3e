// The check cases' stock of Voronoi results: handed out in order, each once, and refused past the stock.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "simplealloc.h"

namespace {

TEST(SimpleAllocTest, HandsOutItsResultsInOrderEachOnceThenRefuses) {
  auto sa = std::make_unique<SimpleAlloc>();
  spatial::TVoronoiResult<int>* first = sa->provide();
  EXPECT_EQ(first->type, spatial::VoronoiResult::closed);
  EXPECT_TRUE(first->vertices.empty());
  for (int i = 1; i < SimpleAlloc::capacity; ++i) ASSERT_EQ(sa->provide(), first + i);
  EXPECT_THROW(sa->provide(), std::bad_alloc);
  EXPECT_THROW(sa->provide(), std::bad_alloc);
}

}  // namespace
