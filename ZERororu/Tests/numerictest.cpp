// Group tavro_util: numeric facts the utilities rely on, checked where the check program is built.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

TEST(tavro_util, convert) {
  ASSERT_TRUE(sizeof(long long) == 8);
  ASSERT_TRUE(std::numeric_limits<double>::is_iec559);
  ASSERT_TRUE(CHAR_BIT == 8);
  ASSERT_TRUE(std::numeric_limits<std::int32_t>::max() == 2147483647);
}

TEST(tavro_util, valid) {}
