// Groups algo and modulo: the planar predicates below and between, plots of crossing segments, the
// development cases that draw random segment pairs into "developTest.m", and a non-negative remainder.
// The generator and distribution are this file's own; only develop draws from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "MatlabPolygon.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "Predicates.h"
#include "SVector.h"
#include "TPoint.h"

using spatial::below;
using spatial::between;

namespace {

typedef spatial::TPoint<double, 2> Point;
typedef spatial::SVector<double, 2> Direction;
typedef matlabBridge::TPolygon<double> PolygonWriter;
typedef matlabBridge::TScatter<double> ScatterWriter;

/// A polygon writer holding the segment from p to q.
PolygonWriter segmentWriter(const char* style, int lineWidth, const Point& p, const Point& q) {
  PolygonWriter writer(style, lineWidth);
  writer.add(p(spatial::cX), p(spatial::cY));
  writer.add(q(spatial::cX), q(spatial::cY));
  return writer;
}

/// Writes a scatter plot of one point, marker size 20.
void writePoint(std::ostream& os, char colour, bool fill, const Point& p) {
  ScatterWriter writer(colour, 20, fill);
  writer.add(p(spatial::cX), p(spatial::cY));
  writer.write(os);
}

/// The line through origin along up crosses b-c but neither a-b nor c-d, before and after the linear
/// map (px, py) -> (px cos t + py sin t, px sin t + py cos t), which takes (0, 1) to up.
void offset(int x, int y, double t) {
  Point origin(x, y);
  const Direction up(std::sin(t), std::cos(t));
  Point a(x - 2, y + 1);
  Point b(x - 1, y + 1);
  Point c(x + 1, y + 1);
  Point d(x + 2, y + 1);
  if (t != 0) {
    for (Point* p : {&origin, &a, &b, &c, &d}) {
      const double px = (*p)(spatial::cX);
      const double py = (*p)(spatial::cY);
      *p = Point(px * std::cos(t) + py * std::sin(t), px * std::sin(t) + py * std::cos(t));
    }
  }
  ASSERT_TRUE(between(origin, up, b, c));
  ASSERT_FALSE(between(origin, up, a, b));
  ASSERT_FALSE(between(origin, up, c, d));
}

/// The remainder of value by divisor taken into [0, divisor).
int nonNegativeRemainder(int value, int divisor) {
  const int r = value % divisor;
  return r < 0 ? r + divisor : r;
}

}  // namespace

TEST(algo, midpoint) {}

TEST(algo, below) {
  const Point left(0, 0);
  const Point right(2, 2);
  Point sample(1, 2);
  ASSERT_FALSE(below(sample, left, right));
  ASSERT_FALSE(below(sample, right, left));
  sample = Point(1, 0.5);
  ASSERT_TRUE(below(sample, left, right));
  ASSERT_TRUE(below(sample, right, left));
}

TEST(algo, between) {
  for (int i = 0; i < 100; i++) {
    const int x = std::rand();
    const int y = std::rand();
    const int r = std::rand();
    offset(x, y, r / 360.0);
  }
}

TEST(algo, intersect) {
  const PolygonWriter first = segmentWriter("k", 0, Point(0, 0), Point(1, 1));
  const PolygonWriter second = segmentWriter("k", 0, Point(10, 0), Point(0, 10));
  std::ofstream script("intersectTest.m");
  matlabBridge::FigureName("intersect test").write(script);
  first.write(script);
  second.write(script);
  writePoint(script, 'g', false, Point(5, 5));
}

TEST(algo, developOld) {
  std::cout << 63.43494882292201 << std::endl;
  std::cout << 216.86989764584402 << ',' << 56.309932474020215 << std::endl;
  std::cout << 333.434948822922 << ',' << 119.74488129694224 << std::endl;
  const PolygonWriter first = segmentWriter("k", 0, Point(0, 0), Point(6, 6));
  const PolygonWriter second = segmentWriter("b", 0, Point(10, 0), Point(0, 10));
  std::ofstream script("developTest.m");
  matlabBridge::FigureName("develop test").write(script);
  first.write(script);
  second.write(script);
  writePoint(script, 'g', false, Point(5, 5));
  writePoint(script, 'r', false, Point(4, 3));
}

namespace {
std::minstd_rand generator(1);                           ///< develop's own random source
std::uniform_int_distribution<int> distribution(0, 10);  ///< whole coordinates 0 to 10

/// One coordinate draw.
double draw() {
  return distribution(generator);
}

/// A point of two draws.
Point drawPoint() {
  const double x = draw();
  return Point(x, draw());
}

/// A direction of two draws, drawn again while both are 0.
Direction drawDirection() {
  for (;;) {
    const double x = draw();
    const double y = draw();
    if (x != 0 || y != 0) return Direction(x, y);
  }
}

/// Whether p lies on the line through s along d (within 1e-10).
bool onLine(const Point& p, const Point& s, const Direction& d) {
  const double dx = p(spatial::cX) - s(spatial::cX);
  const double dy = p(spatial::cY) - s(spatial::cY);
  if (std::abs(d(spatial::cX)) < 1e-10) return std::abs(dx) < 1e-10;
  if (std::abs(d(spatial::cY)) < 1e-10) return std::abs(dy) < 1e-10;
  return std::abs(dx / d(spatial::cX) - dy / d(spatial::cY)) < 1e-10;
}

/// s + k d.
Point along(const Point& s, double k, const Direction& d) {
  return Point(s(spatial::cX) + k * d(spatial::cX), s(spatial::cY) + k * d(spatial::cY));
}
}  // namespace

TEST(algo, develop) {
  std::ofstream script("developTest.m");
  matlabBridge::FigureName("develop test").write(script);
  int attempt = 1;
  int n = 0;
  while (n < 100) {
    const Point A = drawPoint();
    const Direction V = drawDirection();
    const Point B = drawPoint();
    const Direction W = drawDirection();
    const Point P = drawPoint();
    attempt++;
    if (onLine(P, A, V) || onLine(P, B, W)) continue;
    const double den = V(spatial::cY) * W(spatial::cX) - W(spatial::cY) * V(spatial::cX);
    if (std::abs(den) < 1e-10) continue;
    const double ax = A(spatial::cX), ay = A(spatial::cY), bx = B(spatial::cX), by = B(spatial::cY);
    const double u = (V(spatial::cX) * (by - ay) - V(spatial::cY) * (bx - ax)) / den;
    if (u < 0 || u > 1) continue;
    const double s = (W(spatial::cX) * (ay - by) - W(spatial::cY) * (ax - bx)) /
                     (W(spatial::cY) * V(spatial::cX) - V(spatial::cY) * W(spatial::cX));
    if (s < 0 || s > 1) continue;
    const Point I = along(B, u, W);
    const Point Q = along(I, 1, W);
    const double px = P(spatial::cX), py = P(spatial::cY);
    const double den3 = (Q(spatial::cX) - px) * V(spatial::cY) - (Q(spatial::cY) - py) * V(spatial::cX);
    Point E = along(B, 1, W);
    if (std::abs(den3) >= 1e-10) {
      const double v = (V(spatial::cY) * (ax - px) - V(spatial::cX) * (ay - py)) / den3;
      if (0 <= v && v <= 1) E = B;
    }
    script << "% attempt " << attempt << std::endl;
    const PolygonWriter first = segmentWriter("k", 2, A, along(A, 1, V));
    const PolygonWriter second = segmentWriter("b", 2, B, along(B, 1, W));
    script << "cla;" << std::endl;
    first.write(script);
    second.write(script);
    writePoint(script, 'b', true, P);
    segmentWriter("r", 0, I, E).write(script);
    n++;
    const std::string label = "case " + std::to_string(n);
    matlabBridge::Text(I(spatial::cX), I(spatial::cY), label.c_str()).write(script);
    script << "pause;" << std::endl;
    attempt = 0;
  }
}

TEST(modulo, basic) {
  for (int i = 1; i <= 10; i++) std::cout << nonNegativeRemainder(i, 5) << ',';
  std::cout << std::endl;
  for (int i = -1; i >= -10; i--) std::cout << nonNegativeRemainder(i, 5) << ',';
  int m = 0;
  for (int i = 0; i < 100; i++) {
    for (int step = 0; step < 2; step++) {
      m = nonNegativeRemainder(m - std::rand(), 5);
      ASSERT_TRUE(m < 5);
      ASSERT_TRUE(m >= 0);
    }
  }
}
