// Groups angle, vector and vectortest: RadAngle's trigonometry, wrapping and half-turn ordering, and
// SVector<double,2>'s magnitude, normalisation, dot product, perpendicular, angle and printing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "SVector.h"
#include "TPoint.h"

using spatial::RadAngle;

namespace {

const double pi = 3.14159265358979323846;

/// The angle of `degrees` degrees: the product with pi taken first, then divided by 180.
RadAngle degreeAngle(int degrees) {
  return RadAngle(degrees * pi / 180);
}

}  // namespace

TEST(angle, basic) {
  const RadAngle thirty = degreeAngle(30);
  const RadAngle fourtyfive = degreeAngle(45);
  const RadAngle ninety = degreeAngle(90);
  ASSERT_DOUBLE_EQ(thirty.sin(), 0.5);
  ASSERT_DOUBLE_EQ(fourtyfive.tan(), 1);
  ASSERT_DOUBLE_EQ(ninety.sin(), 1);
  ASSERT_NEAR(ninety.cos(), 0, 1e-15);
}

TEST(angle, range) {
  const RadAngle nwrap = degreeAngle(350);
  for (int i = 1; i <= 10; i++) {
    const RadAngle a = degreeAngle(350 - 360 * i);
    ASSERT_TRUE(a == nwrap);
  }
}

TEST(angle, leftRight) {
  for (int i = 0; i < 360; i += 10) {
    const RadAngle base = degreeAngle(i);
    for (int a = 0; a < 180; a += 10) {
      const RadAngle right = degreeAngle(a) + base;
      for (int s = 10; s < 180 - a; s += 10) {
        ASSERT_TRUE(a + s < 180);
        const RadAngle left = base - degreeAngle(s);
        const RadAngle difference = right - left;
        ASSERT_TRUE(difference.degrees() < 180);
        ASSERT_TRUE(left < right);
        ASSERT_TRUE(right > left);
      }
    }
  }
}

TEST(vector, print) {
  std::cout << spatial::SVector<double, 2>(0.5, 0.7) << std::endl;
}

/// A vector (3, 4) made as the difference of two points.
class vectortest : public testing::Test {
 protected:
  vectortest() : first(1, 2), second(4, 6), vec(first, second) {}

  spatial::TPoint<double, 2> first;   ///< tail of vec
  spatial::TPoint<double, 2> second;  ///< head of vec
  spatial::SVector<double, 2> vec;    ///< (3, 4)
};

TEST_F(vectortest, basic) {
  ASSERT_TRUE(vec.magnitude() == 5);
  const spatial::SVector<double, 2> unit = vec.normalize();
  ASSERT_TRUE(unit.magnitude() == 1);
}

TEST_F(vectortest, dot) {
  const double d = vec.dot(spatial::SVector<double, 2>(10, 100));
  ASSERT_TRUE(d == 3 * 10 + 4 * 100);
}

TEST_F(vectortest, perpendicular) {
  const double d = vec.dot(vec.perpendicular());
  ASSERT_TRUE(d == 0);
}

TEST_F(vectortest, angle) {
  for (int deg = 0; deg <= 360; deg += 10) {
    const double len = static_cast<double>(std::rand());
    const double rad = deg * pi / 180;
    const spatial::SVector<double, 2> v(len * std::cos(rad), len * std::sin(rad));
    const RadAngle rout = v.angle();
    ASSERT_TRUE(RadAngle(rad) == rout);
  }
}
