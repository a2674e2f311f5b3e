// CoordVect, IndexVect and the index formatter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "CoordVect.h"
#include "GeometryTestState.h"
#include "IndexInfo.h"
#include "IndexVect.h"
#include "MeshElementNode.h"
#include "NodeMeshSupport.h"
#include "World.h"

namespace {

TEST(GeometryCoordVect, ArithmeticIsElementWise) {
  const CoordVect a(1, 1), b(4, 5);
  EXPECT_EQ(CoordVect(3, 4).length(), 5);
  EXPECT_EQ(a.distance2(b), 25);
  // max() and min() compare signed values, not magnitudes, so -3 is the maximum.
  EXPECT_EQ(CoordVect(-3, -5).max(), -3);
  EXPECT_EQ(CoordVect(-3, -5).min(), -5);
  const CoordVect sum = a + b, diff = b - a, scaled = b * 2, halved = b / 2, quotient = b / CoordVect(2, 5);
  EXPECT_EQ(sum.x, 5);
  EXPECT_EQ(sum.y, 6);
  EXPECT_EQ(diff[0], 3);
  EXPECT_EQ(diff[1], 4);
  EXPECT_EQ(scaled.y, 10);
  EXPECT_EQ(halved.x, 2);
  EXPECT_EQ(quotient.y, 1);
  EXPECT_EQ((b / IndexVect(2, 4)).y, 1.25);
  EXPECT_EQ((a + std::array<double, 2>{0.5, 1}).y, 2);
  // The compound operators return the vector itself, so the chain changes c: (1,2) + (1,1) =
  // (2,3), times 3 = (6,9), halved = (3,4.5).
  CoordVect c(1, 2);
  (c += a) *= 3;
  c /= 2;
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, 4.5);
  const int ints[] = {7, -8};
  const double doubles[] = {0.5, 1.5};
  EXPECT_EQ(CoordVect(ints).y, -8);
  EXPECT_EQ(CoordVect(doubles).x, 0.5);
  EXPECT_EQ(CoordVect().x, 0);
}

TEST(GeometryCoordVect, NormalizingZeroGivesNaN) {
  CoordVect n;
  // Unlike SVector, which throws on a zero vector, this divides by the zero length and returns NaN
  // in both elements, so callers must check for it themselves.
  EXPECT_NO_THROW(n = CoordVect(0, 0).normalize());
  EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y));
  EXPECT_NEAR(CoordVect(3, 4).normalize().y, 0.8, 1e-15);
}

TEST(GeometryIndexVect, ArithmeticTruncatesTowardZero) {
  const IndexVect v = IndexVect(7, -7) / 2;
  EXPECT_EQ(v.i, 3);
  // -7 / 2 gives -3, not the -4 that rounding down would give.
  EXPECT_EQ(v.j, -3);
  EXPECT_EQ((IndexVect(1, 2) + IndexVect(3, 4))[1], 6);
  EXPECT_EQ((IndexVect(1, 2) - IndexVect(3, 4))[0], -2);
  EXPECT_EQ((IndexVect(1, 2) * -3).j, -6);
  // (5,6) + (1,1) = (6,7), doubled (12,14), divided by 4 (3,3); the 3.5 in j loses its fraction.
  IndexVect w(5, 6);
  (w += IndexVect(1, 1)) *= 2;
  w /= 4;
  EXPECT_EQ(w.i, 3);
  EXPECT_EQ(w.j, 3);
  const IndexVect fromArray(std::array<size_t, 2>{5, 6});
  EXPECT_EQ(fromArray.i, 5);
  EXPECT_EQ(fromArray.j, 6);
  // Each size_t is narrowed to a 32-bit int without a range check: 0xFFFFFFFF keeps all its bits
  // and reads as -1.
  EXPECT_EQ(IndexVect(std::array<size_t, 2>{0x1'0000'0005ULL, 0xFFFF'FFFFULL}).j, -1) << "low 32 bits kept";
  // Integer division by zero is undefined in C++, so the operator has to test the divisor and
  // throw first.
  EXPECT_THROW(IndexVect(1, 1) / 0, std::domain_error);
}

TEST(GeometryVectText, BothPrintInSquareBrackets) {
  std::ostringstream os;
  os << CoordVect(0.5, 2) << IndexVect(3, 4);
  EXPECT_EQ(os.str(), "[0.5 2][3 4]");
}

TEST(GeometryIndexInfo, FormatsAndCachesTheFirstText) {
  // Not const, because the test changes it later to show that the formatter refers to this array
  // instead of copying it. The array must therefore outlive `info`.
  std::array<size_t, 2> pair = {3, 4};
  const spatial::IndexInfo<2> info(pair);
  std::ostringstream os;
  info.write(os);
  EXPECT_EQ(os.str(), "[3,4]");
  // The cached text counts its terminating zero: five characters plus one make the length 6.
  EXPECT_EQ(info.str(), std::string("[3,4]\0", 6));
  pair[0] = 12;
  std::ostringstream again;
  info.write(again);
  EXPECT_EQ(again.str(), "[12,4]");
  // str() keeps the text of its first call, while write() follows the array, so after a change the
  // two disagree.
  EXPECT_EQ(info.str(), std::string("[3,4]\0", 6));

  const std::array<size_t, 1> one = {7};
  const std::array<size_t, 3> three = {1, 2, 3};
  std::ostringstream os1, os3;
  spatial::IndexInfo<1>(one).write(os1);
  spatial::IndexInfo<3>(three).write(os3);
  EXPECT_EQ(os1.str(), "[7]");
  EXPECT_EQ(os3.str(), "[1,2,3]");
}

/// The integer world of the universe x [-1, 2], y [-2.5, 1.5]: scale 107374182.
class GeometryCoordVectWorld : public geometry_test::GeometryStateTest {
 protected:
  // World<int, 2>::get() in the tests below depends on these limits, so they are set before each
  // test body.
  void SetUp() override { initUniverse(spatial::GeoLimit(-1, 2), spatial::GeoLimit(-2.5, 1.5)); }
};

TEST_F(GeometryCoordVectWorld, ConvertsBetweenWorldAndProblemCoordinates) {
  const moving_boundary::World<int, 2>& world = moving_boundary::World<int, 2>::get();
  const CoordVect velocity = world.toWorld(CoordVect(1, -0.5));
  // A velocity is only scaled, never shifted: 1 becomes 107374182 and -0.5 becomes -53687091, cut
  // to a whole number.
  EXPECT_EQ(velocity.x, 107374182);
  EXPECT_EQ(velocity.y, -53687091);
  const CoordVect back = CoordVect(107374182, 0).toProblemDomain();
  // Positions are scaled and shifted. World 0 is the middle of the universe, (0.5, -0.5), so x =
  // 107374182 is one unit further, 1.5, and y = 0 is -0.5.
  EXPECT_DOUBLE_EQ(back.x, 1.5);
  EXPECT_DOUBLE_EQ(back.y, -0.5);
  EXPECT_DOUBLE_EQ(world.toProblemDomain(CoordVect(0, 53687091)).y, 0);

  const unsigned long index[] = {2, 3};
  const int position[] = {-107374182, 214748364};
  // Supplies only the environment the node constructor asks for, and is declared first so that it
  // outlives the node.
  const node_test::TestNodeMesh empty(0, 0);
  const moving_boundary::MeshElementNode node(empty.env, index, position);
  EXPECT_EQ(node.indexOf(1), 3u);
  const CoordVect problem(node);
  // The conversion from a node also maps to problem coordinates: -1 + 0.5 = -0.5 in x and 2 - 0.5
  // = 1.5 in y.
  EXPECT_DOUBLE_EQ(problem.x, -0.5);
  EXPECT_DOUBLE_EQ(problem.y, 1.5);
}

TEST_F(GeometryCoordVectWorld, WithinWorldIncludesTheLimits) {
  const auto limits = moving_boundary::World<int, 2>::get().limits();
  // Taken as doubles, so that half a unit can be added to a limit below and still count as
  // outside.
  const double xLow = limits[0].low(), xHigh = limits[0].high(), yLow = limits[1].low(),
               yHigh = limits[1].high();
  EXPECT_TRUE(CoordVect(xLow, yLow).withinWorld());
  EXPECT_TRUE(CoordVect(xHigh, yHigh).withinWorld());
  EXPECT_TRUE(CoordVect(0, 0).withinWorld());
  EXPECT_FALSE(CoordVect(xLow - 1, 0).withinWorld());
  EXPECT_FALSE(CoordVect(0, yHigh + 0.5).withinWorld());
}

}  // namespace
