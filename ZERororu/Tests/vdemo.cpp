// Group voronoi: the Voronoi cases over int sites, whose set-up needs an integer world without a
// universe and so report a skip. The file keeps `show`, which prints a diagram's cells, and `ntest`,
// which checks that StatusIndex refuses negative values; no registered case calls either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "Voronoi2D.h"

namespace {

namespace X {
/// A tag type: StatusIndex carries it without using it.
enum class Validity { valid, invalid };
}  // namespace X

/// A value of type T that must not be negative; S only tags the type.
template <class T, class S>
class StatusIndex {
 public:
  /// Stores `value`, then refuses it when negative.
  explicit StatusIndex(T value) : value_(value) { checkNonNegative(value_); }
  /// Stores `value` only when it passes the check; a refused value leaves the old one.
  StatusIndex& operator=(T value) {
    checkNonNegative(value);
    value_ = value;
    return *this;
  }
  /// The held value.
  T value() const { return value_; }
  /// Throws std::invalid_argument "StatusIndex <value>must be non-zero" for a negative value.
  void checkNonNegative(T value) const {
    if (value >= 0) return;
    std::ostringstream message;
    message << "StatusIndex " << value << "must be non-zero";
    throw std::invalid_argument(message.str());
  }

 private:
  T value_;  ///< the non-negative value
};

typedef StatusIndex<int, X::Validity> Index;

/// Writes the message of what `action` throws to standard error; aborts when it throws nothing.
template <class Action>
void expectRefusal(Action action) {
  try {
    action();
  } catch (std::exception& e) {
    std::cerr << e.what() << std::endl;
    return;
  } catch (const char* text) {
    std::cerr << text << std::endl;
    return;
  }
  std::abort();
}

}  // namespace

void show(const spatial::Voronoi2D<int>& voronoi) {
  spatial::TVoronoiResult<int> result;
  for (size_t i = 0; i < voronoi.num_cells(); i++) {
    const spatial::TPoint<int, 2>& site = voronoi.sites()[i];
    std::cout << "cell " << i << " (" << site(spatial::cX) << ',' << site(spatial::cY) << ')' << std::endl;
    result.vertices.clear();
    voronoi.getVertices(result, i);
    for (const spatial::GhostPoint<int, 2>& vertex : result.vertices)
      std::cout << " (" << vertex(spatial::cX) << ',' << vertex(spatial::cY) << ')' << std::endl;
  }
}

void ntest() {
  expectRefusal([] { Index negative(-1); });
  expectRefusal([] {
    Index index(7);
    index = -5;
  });
}

TEST(voronoi, basic) {
  GTEST_SKIP() << "skipping - test configuration fails with 'Creating World i,2 with no universe'";
}

TEST(voronoi, particular) {
  GTEST_SKIP() << "skipping - test configuration fails with 'Creating World i,2 with no universe'";
}

TEST(voronoi, threerow) {
  GTEST_SKIP() << "skipping - test configuration fails with 'Creating World i,2 with no universe'";
}

TEST(voronoi, timing) {}
