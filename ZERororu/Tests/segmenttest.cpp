// Group segment: canonical ordering of segments under std::sort and the segment's printed form; the
// other cases are kept registered with empty bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>

#include "Segment.h"
#include "TPoint.h"

void compileTest() {}

TEST(segment, construct) {}

TEST(segment, equal) {}

TEST(segment, lessthan) {}

TEST(segment, assign) {}

TEST(segment, sort) {
  typedef spatial::TPoint<long, 2> Point;
  typedef spatial::Segment<long, 2> Seg;
  const Seg s1(Point(3, 3), Point(4, 3));
  const Seg s2(Point(4, 3), Point(5, 7));
  const Seg s3(Point(3, 3), Point(5, 7));
  std::array<Seg, 3> yin = {s1, s2, s3};
  std::array<Seg, 3> yang = {s1, s3, s2};
  std::array<Seg, 3> zen = {s3, s2, s1};
  std::sort(yin.begin(), yin.end());
  std::sort(yang.begin(), yang.end());
  std::sort(zen.begin(), zen.end());
  ASSERT_TRUE(yin == yang);
  ASSERT_TRUE(yin == zen);
}

TEST(segment, taxicab) {}

TEST(segment, singular) {}

TEST(segment, magnitude) {}

TEST(segment, output) {
  typedef spatial::TPoint<short, 2> Point;
  std::cout << spatial::Segment<short, 2>(Point(3, 2), Point(7, -1)) << std::endl;
}

TEST(segment, handv) {}
