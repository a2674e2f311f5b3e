// Group distance: a distance too large for a 64-bit coordinate is refused when converted back.
#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <stdexcept>

#include "Distance.h"

TEST(distance, basic) {
  const long double tooBig = 9223372036854775808.0L;
  ASSERT_THROW(spatial::DefaultDistancePolicy<long long>::convert(tooBig), std::domain_error);
  std::cout << std::numeric_limits<long long>::max() << std::endl;
}
