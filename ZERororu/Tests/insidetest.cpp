// Group inside: the crossing-number test spatial::inside over small double and int rings, open and
// closed explicitly, the per-position answer cache, and two literal near-circular fronts of 3,492 int
// points (insidefront1.inc, insidefront2.inc) with a query point a little way inside their edge.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "InsideCache.h"
#include "MPoint.h"
#include "Predicates.h"
#include "TPoint.h"

using spatial::inside;

namespace {

typedef spatial::TPoint<double, 2> DPoint;
typedef spatial::TPoint<int, 2> IPoint;

/// Front 1 as {x, y} rows in ring order, the last repeating the first.
const int front1Rows[][2] = {
#include "insidefront1.inc"
};
/// Front 2 likewise.
const int front2Rows[][2] = {
#include "insidefront2.inc"
};

/// Appends one point per row to `front`, in table order.
template <size_t N>
void appendFront(std::vector<IPoint>& front, const int (&rows)[N][2]) {
  for (const auto& row : rows) front.push_back(IPoint(row[0], row[1]));
}

/// The checks of insideSquare: one point inside, eight outside.
void squareChecks(const std::vector<DPoint>& square) {
  const DPoint sample(1.5, 1.5);
  ASSERT_TRUE(inside(square, sample));
  DPoint above(1.5, 2.5);
  ASSERT_FALSE(inside(square, above));
  above = DPoint(1.5, 0.5);
  ASSERT_FALSE(inside(square, above));
  for (const DPoint& out : {DPoint(2.1, 1.5), DPoint(0.9, 1.5), DPoint(1.5, 0.9), DPoint(1.5, 2.1)}) {
    ASSERT_FALSE(inside(square, out));
  }
  const DPoint underRight(2, -1);
  ASSERT_FALSE(inside(square, underRight));
  const DPoint underLeft(1, -1);
  ASSERT_FALSE(inside(square, underLeft));
}

/// Whether the query point of sp1 and sp2 lies inside `front`.
bool queryInside(const std::vector<IPoint>& front) {
  return inside(front, IPoint(291045975, -189812295));
}

}  // namespace

void loadFront1(std::vector<spatial::TPoint<int, 2>>& front) {
  appendFront(front, front1Rows);
}

void loadFront2(std::vector<spatial::TPoint<int, 2>>& front) {
  appendFront(front, front2Rows);
}

TEST(inside, insideSquare) {
  std::vector<DPoint> square = {DPoint(1, 1), DPoint(2, 1), DPoint(2, 2), DPoint(1, 2)};
  squareChecks(square);
  if (HasFatalFailure()) return;
  square.push_back(DPoint(1, 1));
  squareChecks(square);
}

TEST(inside, diamond) {
  std::vector<IPoint> diamond = {IPoint(2, 2), IPoint(1, 1), IPoint(0, 2), IPoint(1, 3)};
  const IPoint center(1, 2);
  ASSERT_TRUE(inside(diamond, center));
  diamond.push_back(IPoint(2, 2));
  ASSERT_TRUE(inside(diamond, center));
}

TEST(inside, diamondcache) {
  const std::vector<DPoint> diamond = {DPoint(2, 2), DPoint(1, 1), DPoint(0, 2), DPoint(1, 3)};
  const spatial::MPoint<double, 2> in(DPoint(1, 2), {3, 4});
  const spatial::MPoint<double, 2> out(DPoint(100, 2), {4, 3});
  spatial::InsideCache<double> ic(5, 5);
  ic.bind(diamond);
  ASSERT_TRUE(ic.noValuesSet());
  const bool first = ic.isInside(in);
  ASSERT_TRUE(first);
  ASSERT_FALSE(ic.noValuesSet());
  const bool second = ic.isInside(in);
  ASSERT_TRUE(second);
  ASSERT_FALSE(ic.noValuesSet());
  ic.bind(diamond);
  ASSERT_TRUE(ic.noValuesSet());
  const bool third = ic.isInside(in);
  ASSERT_TRUE(third);
  const bool out1 = ic.isInside(out);
  const bool out2 = ic.isInside(out);
  ASSERT_FALSE(out1);
  ASSERT_FALSE(out2);
  ASSERT_FALSE(ic.noValuesSet());
}

TEST(inside, insideTriangle) {
  const std::vector<DPoint> triangle = {DPoint(0, 0), DPoint(1, 1), DPoint(1, 0)};
  DPoint sample(0.5, 0.4);
  ASSERT_TRUE(inside(triangle, sample));
  sample = DPoint(0.5, 0.6);
  ASSERT_FALSE(inside(triangle, sample));
}

TEST(inside, sp1) {
  std::vector<IPoint> front;
  loadFront2(front);
  const bool isInside = queryInside(front);
  ASSERT_TRUE(isInside);
}

TEST(inside, sp2) {
  std::vector<IPoint> front;
  loadFront1(front);
  const bool isInside = queryInside(front);
  ASSERT_TRUE(isInside);
}
