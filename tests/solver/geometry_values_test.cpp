// Points, vectors, angles, segments, axis ranges and the distance policy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "Distance.h"
#include "GeoLimit.h"
#include "MeshElement.h"
#include "SVector.h"
#include "Segment.h"
#include "TPoint.h"

namespace {

typedef spatial::TPoint<int, 2> PointI;
typedef spatial::TPoint<double, 2> PointD;
typedef spatial::TPoint<short, 2> PointS;
typedef spatial::SVector<double, 2> VectorD;
typedef spatial::SVector<double, 3> Vector3D;
typedef spatial::SVector<int, 2> VectorI;
typedef spatial::Segment<int, 2> SegmentI;
typedef spatial::Segment<double, 2> SegmentD;
typedef spatial::MeshElement<double, 2> ElementD;

using spatial::cX;
using spatial::cY;
using ::testing::StartsWith;

TEST(GeometryPoint, DefaultIsOriginAndArithmeticIsPerCoordinate) {
  const PointI origin;
  EXPECT_EQ(origin, PointI(0, 0));
  const PointI a(3, -4), b(10, 20);
  EXPECT_EQ(a + b, PointI(13, 16));
  EXPECT_EQ(b - a, PointI(7, 24));
  const PointD d(1.5, 2.5);
  EXPECT_EQ(d - d, PointD());
}

TEST(GeometryPoint, EqualityAndOrderIgnoreTheNormal) {
  PointD p(1, 2), q(1, 2);
  p.setFrontNormal(0.6, 0.8);
  EXPECT_EQ(p, q);
  // Neither point is less than the other, so an ordered container treats points that differ only
  // in their normal as the same key.
  EXPECT_FALSE(p < q || q < p);
  EXPECT_EQ(p.frontNormal()[1], 0.8);
  EXPECT_EQ(q.frontNormal()[0], 0);
  const PointD copy(p);
  EXPECT_EQ(copy.frontNormal()[0], 0.6);
  // x decides first and y only breaks ties: (1,9) comes before (2,0) although its y is larger.
  EXPECT_TRUE(PointI(1, 9) < PointI(2, 0));
  EXPECT_TRUE(PointI(1, 0) < PointI(1, 1));
}

TEST(GeometryPoint, PrintsCoordinatesInParentheses) {
  std::ostringstream os;
  os << PointS(3, -1) << PointD(0.5, 2);
  EXPECT_EQ(os.str(), "(3,-1)(0.5,2)");
}

TEST(GeometryGeoLimit, RefusesInvertedBoundsWithPosition) {
  try {
    spatial::GeoLimit(5, 0);
    FAIL() << "inverted limit accepted";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(
        e.what(),
        "GeoLimit low value 5 may not be higher than high value 0 at ZERororu/Solver/include/GeoLimit:16");
  }
  // Only low above high is refused; equal bounds make a valid limit with span 0.
  const spatial::GeoLimit equal(5, 5);
  EXPECT_EQ(equal.span(), 0);
  std::ostringstream os;
  os << spatial::GeoLimit(-1, 2.5);
  // The newline is part of what the operator prints.
  EXPECT_EQ(os.str(), "{-1,2.5}\n");
}

TEST(GeometryDistance, ConvertsUpToTheLargestLongLong) {
  typedef spatial::DefaultDistancePolicy<long long> Policy;
  // Conversion drops the fraction, it does not round: 2.9 becomes 2.
  EXPECT_EQ(Policy::convert(2.9L), 2);
  // Needs a long double with a 64-bit mantissa. At double precision this literal would round up to
  // 2^63, the value refused just below.
  EXPECT_EQ(Policy::convert(9223372036854775807.0L), 9223372036854775807LL);
  try {
    Policy::convert(9223372036854775808.0L);
    FAIL() << "2^63 accepted";
  } catch (const std::domain_error& e) {
    EXPECT_THAT(e.what(),
                StartsWith("9.22337e+18 too big to be long at ZERororu/Solver/include/Distance:41"));
  }
  // NaN compares false with every bound, so a plain "greater than the maximum" test would let it
  // through; the policy must refuse it all the same.
  EXPECT_THROW(Policy::convert(std::nanl("")), std::domain_error);
}

TEST(GeometryVector, MagnitudeNormalizeDotAndPerpendicular) {
  const VectorD v(3, 4);
  EXPECT_EQ(v.magnitude(), 5);
  EXPECT_NEAR(v.normalize().magnitude(), 1, 1e-15);
  EXPECT_EQ(v.dot(VectorD(10, 100)), 430);
  EXPECT_EQ(v.dot(v.perpendicular()), 0);
  // The perpendicular is a clockwise quarter turn: (x, y) becomes (y, -x).
  EXPECT_EQ(VectorD(1, 0).perpendicular(), VectorD(0, -1));
  // Normalizing an integer vector yields a double vector; in integers 0.6 and 0.8 would both
  // truncate to 0.
  EXPECT_EQ(VectorI(3, 4).normalize(), VectorD(0.6, 0.8));
  EXPECT_EQ(Vector3D(2, 3, 6).magnitude(), 7);
  // Built from two points, the vector runs from the first to the second: (4-1, 5-1).
  const VectorD between(PointI(1, 1), PointI(4, 5));
  EXPECT_EQ(between, VectorD(3, 4));
}

TEST(GeometryVector, ZeroVectorHasNoDirection) {
  const VectorD zero(0, 0);
  try {
    zero.normalize();
    FAIL();
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "normalize called on zero vector");
  }
  try {
    zero.angle();
    FAIL();
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "angle called on zero vector");
  }
  // NaN is not zero, so the zero-vector check does not stop it and the result is left to the
  // caller.
  EXPECT_NO_THROW(VectorD(std::nan(""), 0).normalize());
}

TEST(GeometryVector, PrintsInAngleBrackets) {
  std::ostringstream os;
  os << VectorD(0.5, -2) << Vector3D(1, 2, 3);
  EXPECT_EQ(os.str(), "<0.5,-2><1,2,3>");
}

TEST(GeometryAngle, AnglesOfAxisVectorsAreNeverNegative) {
  const double pi = spatial::RadAngle::pi;
  // The lower half plane is where atan2 gives negative values: (0,-1) would be -pi/2 and must come
  // out as 3*pi/2.
  const struct {
    double x, y, radians;
  } cases[] = {{1, 0, 0}, {0, 1, pi / 2}, {-1, 0, pi}, {0, -1, 3 * pi / 2}, {1, -1, 7 * pi / 4}};
  for (const auto& c : cases) {
    EXPECT_NEAR(VectorD(c.x, c.y).angle().radians(), c.radians, 1e-15) << c.x << "," << c.y;
  }
}

TEST(GeometryAngle, WrapsIntoOneTurn) {
  const spatial::RadAngle a350 = spatial::RadAngle::fromDegrees(350);
  for (int i = 1; i <= 10; i++) {
    // Runs from -10 down to -3250 degrees. The wrapped angle must equal 350 degrees under ==, with
    // no tolerance allowed here.
    const spatial::RadAngle wrapped = spatial::RadAngle::fromDegrees(350 - 360.0 * i);
    EXPECT_EQ(wrapped, a350) << i;
    EXPECT_GE(wrapped.radians(), 0);
  }
  // A full turn stays as it is instead of wrapping to 0, so the range is closed at both ends.
  EXPECT_EQ(spatial::RadAngle(spatial::RadAngle::twoPi).radians(), spatial::RadAngle::twoPi);
  EXPECT_EQ(spatial::RadAngle(0).radians(), 0);
  EXPECT_NEAR(spatial::RadAngle(-3 * spatial::RadAngle::twoPi - 1).radians(), spatial::RadAngle::twoPi - 1,
              1e-12);
  EXPECT_DOUBLE_EQ(spatial::RadAngle::fromDegrees(30).sin(), 0.5);
  EXPECT_DOUBLE_EQ(spatial::RadAngle::fromDegrees(45).tan(), 1);
  EXPECT_NEAR(spatial::RadAngle::fromDegrees(90).cos(), 0, 1e-15);
  EXPECT_NEAR(spatial::RadAngle::fromDegrees(123).degrees(), 123, 1e-12);
}

// The order is circular: an angle is less than another if it lies under a half turn before it. It
// is therefore not transitive around the circle and unfit as a sort key.
TEST(GeometryAngle, OrderIsLessThanAHalfTurnCounterClockwise) {
  for (int a = 0; a < 360; a += 25) {
    for (int s = 10; s <= 170; s += 40) {
      const spatial::RadAngle angle = spatial::RadAngle::fromDegrees(a);
      // For a = 0 and s = 10 this wraps to 350 degrees, which must still count as less than 0.
      const spatial::RadAngle earlier = angle - spatial::RadAngle::fromDegrees(s);
      EXPECT_TRUE(earlier < angle) << a << " " << s;
      EXPECT_TRUE(angle > earlier) << a << " " << s;
      EXPECT_FALSE(angle < earlier) << a << " " << s;
      // The difference wraps too: 0 - 350 gives 10 degrees, not -350.
      EXPECT_LT((angle - earlier).degrees(), 180);
    }
  }
}

TEST(GeometrySegment, KeepsLesserEndFirstAndSorts) {
  typedef PointI P;
  typedef SegmentI S;
  EXPECT_EQ(S(P(5, 7), P(4, 3)), S(P(4, 3), P(5, 7)));
  EXPECT_EQ(S(P(5, 7), P(4, 3)).a(), P(4, 3));
  // With equal x the smaller y makes the lesser end.
  EXPECT_EQ(S(P(4, 9), P(4, 3)).a(), P(4, 3));
  // Segments sort by their first end, then by the second: both that start at (3,3) come before the
  // one at (4,3).
  const std::vector<S> expected = {S(P(3, 3), P(4, 3)), S(P(3, 3), P(5, 7)), S(P(4, 3), P(5, 7))};
  std::vector<S> segments = {S(P(5, 7), P(4, 3)), S(P(5, 7), P(3, 3)), S(P(4, 3), P(3, 3))};
  std::sort(segments.begin(), segments.end());
  EXPECT_EQ(segments, expected);
  std::ostringstream os;
  os << spatial::Segment<short, 2>(PointS(7, -1), PointS(3, 2));
  EXPECT_EQ(os.str(), "{(3,2) : (7,-1)}");
}

TEST(GeometrySegment, CopiesTheNormalsOfItsEnds) {
  PointD p(2, 0);
  p.setFrontNormal(0, 1);
  // p is the greater end, so it lands in b() although passed first, and its normal must move along
  // with it.
  const SegmentD s(p, PointD(1, 0));
  EXPECT_EQ(s.b().frontNormal()[1], 1);
}

TEST(GeometryMeshElement, CarriesIndexAndPosition) {
  const ElementD e(PointD(3.4, 8.5), {5, 7}, spatial::boundarySurface);
  EXPECT_EQ(e.indexOf(0), 5u);
  EXPECT_EQ(e.indexOf(1), 7u);
  EXPECT_EQ(e(cY), 8.5);
  EXPECT_EQ(e.mPos(), spatial::boundarySurface);
}

}  // namespace
