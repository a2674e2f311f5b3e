// A provider of Voronoi results from a fixed stock of 200, handed out in order, each once.
#ifndef ZERORORU_TESTS_SIMPLEALLOC_H
#define ZERORORU_TESTS_SIMPLEALLOC_H

#include <new>

#include "Allocator.h"
#include "Voronoi2D.h"

namespace {

class SimpleAlloc : public tavro_util::Allocator<spatial::TVoronoiResult<int>> {
 public:
  static constexpr int capacity = 200;

  /// The next unused result; past the stock, std::bad_alloc.
  spatial::TVoronoiResult<int>* provide() override {
    if (count >= capacity) throw std::bad_alloc();
    return &results[count++];
  }

 private:
  int count = 0;
  spatial::TVoronoiResult<int> results[capacity];
};

}  // namespace

#endif
