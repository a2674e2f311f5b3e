// below, inside, between and pointThrough in every coordinate type, with the cases where integer
// truncation changes the answer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Predicates.h"

namespace {

using spatial::cX;
using spatial::cY;

template <class T>
class GeometryPredicates : public ::testing::Test {};
typedef ::testing::Types<short, int, long long, double> CoordinateTypes;
TYPED_TEST_SUITE(GeometryPredicates, CoordinateTypes);

/// A below case: p against the segment a-b, with the answer of the double and of the integer types.
struct BelowCase {
  int px, py, ax, ay, bx, by;
  bool inDouble, inInteger;
};

const BelowCase belowCases[] = {
    {1, 2, 0, 0, 2, 2, false, false},      // above the segment
    {5, 0, 0, 10, 10, 10, true, true},     // below both ends
    {5, 20, 0, 10, 10, 10, false, false},  // above both ends
    {11, 0, 0, 10, 10, 10, false, false},  // outside the x range
    {10, 0, 0, 10, 10, 10, true, true},    // x range is closed
    {5, 5, 0, 0, 10, 10, false, false},    // on the segment: equal slopes
    {5, 4, 0, 0, 10, 10, true, true},      // slopes 4/5 and 1 (integer: 0 and 1)
    {5, 4, 0, 0, 10, 9, true, false},      // slopes 0.8 and 0.9 both truncate to 0
    {0, 5, 0, 0, 10, 10, false, false},    // straight above the left end
    {0, -5, 0, 0, 10, -10, true, true},    // straight below the left end, above the right one
    {0, 0, 0, 0, 10, 10, false, false},    // on the left end
    {5, 3, 5, 0, 5, 10, false, false},     // vertical segment, p between its ends
    {5, -1, 5, 0, 5, 10, true, true},      // vertical segment, p below it
    {2, -1, 0, 0, 10, -2, true, false},    // negative slopes: -1/2 and -2/10 truncate to 0
};

TYPED_TEST(GeometryPredicates, BelowFollowsTheSlopeRulesOfTheType) {
  typedef spatial::TPoint<TypeParam, 2> P;
  const bool integer = !std::is_floating_point<TypeParam>::value;
  for (const BelowCase& c : belowCases) {
    const P p(c.px, c.py), a(c.ax, c.ay), b(c.bx, c.by);
    const bool expected = integer ? c.inInteger : c.inDouble;
    EXPECT_EQ(spatial::below(p, a, b), expected) << p << " against " << a << "-" << b;
    EXPECT_EQ(spatial::below(p, b, a), expected) << p << " against " << b << "-" << a;
  }
}

TEST(GeometryPredicatesDouble, BelowWithFractionalPoint) {
  typedef spatial::TPoint<double, 2> P;
  EXPECT_TRUE(spatial::below(P(1, 0.5), P(0, 0), P(2, 2)));
  EXPECT_TRUE(spatial::below(P(1, 0.5), P(2, 2), P(0, 0)));
}

/// An inside case: the point and the answers of the double and the integer types.
struct InsideCase {
  int x, y;
  bool inDouble, inInteger;
};

TYPED_TEST(GeometryPredicates, InsideUsesTheHalfOpenRule) {
  typedef spatial::TPoint<TypeParam, 2> P;
  const std::vector<P> square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
  std::vector<P> closed = square;
  closed.push_back(square.front());
  const InsideCase cases[] = {
      {5, 5, true, true},     {15, 5, false, false}, {5, 0, true, true},    {5, 10, false, false},
      {0, 5, true, true},     {10, 5, false, false}, {-1, 5, false, false}, {0, 0, true, true},
      {10, 10, false, false}, {5, -1, false, false},
  };
  for (const InsideCase& c : cases) {
    EXPECT_EQ(spatial::inside(square, P(c.x, c.y)), c.inDouble) << c.x << "," << c.y;
    EXPECT_EQ(spatial::inside(closed, P(c.x, c.y)), c.inDouble) << c.x << "," << c.y << " closed ring";
  }
}

TYPED_TEST(GeometryPredicates, InsideTruncatesTheCrossingInIntegerTypes) {
  typedef spatial::TPoint<TypeParam, 2> P;
  const bool integer = !std::is_floating_point<TypeParam>::value;
  // The sloped edge crosses y = 1 at x = 6.67, which integer types truncate to 6.
  const std::vector<P> triangle = {P(0, 0), P(10, 0), P(0, 3)};
  const InsideCase cases[] = {
      {6, 1, true, false}, {5, 1, true, true}, {7, 1, false, false}, {-1, 1, false, false}};
  for (const InsideCase& c : cases) {
    EXPECT_EQ(spatial::inside(triangle, P(c.x, c.y)), integer ? c.inInteger : c.inDouble)
        << c.x << "," << c.y;
  }
}

TYPED_TEST(GeometryPredicates, InsideOfDegenerateRingsIsFalse) {
  typedef spatial::TPoint<TypeParam, 2> P;
  EXPECT_FALSE(spatial::inside(std::vector<P>(), P(0, 0)));
  EXPECT_FALSE(spatial::inside(std::vector<P>{P(1, 1)}, P(0, 0)));
  EXPECT_FALSE(spatial::inside(std::vector<P>{P(0, -1), P(0, 1)}, P(-1, 0)));
}

TYPED_TEST(GeometryPredicates, PointThroughTruncatesOffsetsInIntegerTypes) {
  typedef spatial::TPoint<TypeParam, 2> P;
  typedef spatial::SVector<TypeParam, 2> V;
  EXPECT_EQ(spatial::pointThrough(P(1, 1), V(3, 4), TypeParam(10)), P(7, 9));
  EXPECT_EQ(spatial::pointThrough(P(1, 1), V(-3, -4), TypeParam(10)), P(-5, -7));
  const P diagonal = spatial::pointThrough(P(0, 0), V(1, 1), TypeParam(1));
  if (std::is_floating_point<TypeParam>::value) {
    EXPECT_NEAR(diagonal(cX), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(diagonal(cY), std::sqrt(0.5), 1e-15);
  } else {
    EXPECT_EQ(diagonal, P(0, 0));
  }
  EXPECT_THROW(spatial::pointThrough(P(1, 1), V(0, 0), TypeParam(1)), std::domain_error);
}

TEST(GeometryPredicatesDouble, BetweenMeetsTheClosedSegment) {
  typedef spatial::TPoint<double, 2> P;
  typedef spatial::SVector<double, 2> V;
  const struct {
    P p;
    V d;
    P a, b;
    bool expected;
  } cases[] = {
      {P(0, 0), V(0, 1), P(-1, 1), P(1, 1), true},       // t = 0.5
      {P(0, 0), V(0, -1), P(-1, 1), P(1, 1), true},      // the line extends both ways
      {P(0, 0), V(1, 0), P(-1, 1), P(1, 1), false},      // parallel
      {P(-1, 0), V(0, 1), P(-1, 1), P(1, 1), true},      // end a on the line: t = 0
      {P(1, 0), V(0, 1), P(-1, 1), P(1, 1), true},       // end b on the line: t = 1
      {P(1.5, 0), V(0, 1), P(-1, 1), P(1, 1), false},    // beyond b
      {P(0, 0), V(1, 1e-11), P(-1, 1), P(1, 1), false},  // within the absolute parallel bound
      {P(0, 0), V(std::nan(""), 1), P(-1, 1), P(1, 1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spatial::between(c.p, c.d, c.a, c.b), c.expected) << c.p << " " << c.d << " " << c.a << c.b;
  }
}

}  // namespace
