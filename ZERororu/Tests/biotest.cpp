// Group bio: cases kept registered after their subject was redesigned.
#include <gtest/gtest.h>

TEST(bio, vsum) {}

TEST(bio, specOp) {}

TEST(bio, physio) {
  GTEST_SKIP() << "framework had been redesigned (no Species), test needs maintenance";
}
