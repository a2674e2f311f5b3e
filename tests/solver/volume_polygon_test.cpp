// Single polygons and polygon collections: areas, closing, fills, sections and the segment lookup.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Polygon.h"
#include "ThrowsBeginning.h"

namespace {

// Builds volumes over small integer rings and checks their area, stored points, segment numbering
// and refusals. The helper volumeOf feeds points with add, parts the rings with nextSection and
// closes the last one on request. A volume built with 1 starts as one polygon and becomes a
// collection at nextSection, while one built with 2 is a collection that has no ring yet. Area
// needs closed rings and is computed again after a change; segments are numbered straight through
// from one ring to the next. Errors are compared by the beginning of their text, because a source
// position may follow.
typedef spatial::TPoint<int, 2> PointI;
typedef std::vector<PointI> RingI;
typedef spatial::Volume<int, double, 2> VolumeI;
typedef spatial::Segment<int, 2> SegmentI;

// With close false the last ring stays open, but the earlier ones are closed all the same, because
// nextSection closes the ring it leaves.
VolumeI volumeOf(const std::vector<RingI>& rings, bool close) {
  VolumeI v(1, nullptr);
  for (size_t r = 0; r < rings.size(); r++) {
    // No section is started before the first ring: nextSection refuses a ring with too few points
    // to close.
    if (r > 0) v.nextSection();
    for (const PointI& p : rings[r]) v.add(p);
  }
  if (close) v.close();
  return v;
}

/// Each instance's area of the same closed rings.
template <class Pair>
class VolumeArea : public ::testing::Test {};

// Packs the two template arguments into one type, since a typed test receives a single TypeParam.
template <class C, class V>
struct Instance {
  typedef C Coordinate;
  typedef V Area;
};

typedef ::testing::Types<Instance<double, double>, Instance<short, double>, Instance<int, double>,
                         Instance<long long, double>, Instance<long long, long double>>
    Instances;
TYPED_TEST_SUITE(VolumeArea, Instances);

// The area ignores direction, so both unit squares give 1. Rings are summed by absolute area: the
// two squares apart give 4 + 1 = 5, and the inner square counts as 16 + 1 = 17 rather than being
// cut out as a hole.
TYPED_TEST(VolumeArea, RingsGiveTheirUnsignedShoelaceArea) {
  typedef typename TypeParam::Coordinate C;
  typedef typename TypeParam::Area V;
  typedef spatial::TPoint<C, 2> P;
  struct Case {
    const char* name;
    // Coordinates are held as int and cast to C below, so that one table serves every instance.
    std::vector<std::vector<std::array<int, 2>>> rings;
    double area;
  };
  const Case cases[] = {
      {"unit square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1},
      {"unit square clockwise", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, 1},
      {"triangle", {{{0, 0}, {1, 0}, {1, 1}}}, 0.5},
      {"collinear", {{{0, 0}, {1, 2}, {2, 4}}}, 0},
      {"two squares apart", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}}, 5},
      {"square inside a square adds",
       {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
       17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spatial::Volume<C, V, 2> v(1, nullptr);
    for (size_t r = 0; r < c.rings.size(); r++) {
      if (r > 0) v.nextSection();
      for (const std::array<int, 2>& p : c.rings[r]) v.add(P(static_cast<C>(p[0]), static_cast<C>(p[1])));
    }
    v.close();
    // Exact comparison works here because the areas are whole numbers or halves, which binary
    // floating point holds without rounding.
    EXPECT_EQ(v.volume(), static_cast<V>(c.area));
  }
}

TEST(VolumePolygon, AreaNeedsAClosedRingAndIsComputedAgainAfterAChange) {
  VolumeI v = volumeOf({{PointI(0, 0), PointI(1, 0), PointI(1, 1)}}, false);
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { v.volume(); }, "volume call on open polygon"));
  v.close();
  // The second close must leave the ring alone: three points plus one closing point stay 4.
  v.close();
  EXPECT_EQ(v.points()[0].size(), 4u);
  EXPECT_DOUBLE_EQ(v.volume(), 0.5);
  // These points continue the closed ring from (0,0) and return to it, adding a second triangle of
  // the same direction. The area becomes 0.5 + 0.5 = 1; a result of 0.5 would mean that the
  // earlier area was kept after the change.
  for (const PointI& p : {PointI(-1, 1), PointI(-1, 0), PointI(0, 0)}) v.add(p);
  EXPECT_DOUBLE_EQ(v.volume(), 1);
}

// An empty polygon still reports one ring, without points, and refuses both volume and close. A
// single point needs no close: its area is 0 and it has no segment.
TEST(VolumePolygon, EmptyAndOnePointPolygons) {
  VolumeI v(1, nullptr);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.points(), std::vector<RingI>(1));
  EXPECT_FALSE(v.more(0));
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { v.volume(); }, "volume call on open polygon"));
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { v.close(); }, "close on empty polygon"));
  v.add(PointI(7, 7));
  EXPECT_DOUBLE_EQ(v.volume(), 0);
  EXPECT_FALSE(v.more(0));
}

TEST(VolumePolygon, RectangleHoldsItsFivePointsAndCachedArea) {
  // The arguments are a corner and the side lengths, so the opposite corner is (2 + 4, 3 + 5) =
  // (6,8). Five stored points make four segments, with indices 0 to 3.
  const VolumeI v(std::array<int, 2>{2, 3}, std::array<int, 2>{4, 5});
  const RingI expected = {PointI(2, 3), PointI(6, 3), PointI(6, 8), PointI(2, 8), PointI(2, 3)};
  EXPECT_EQ(v.points(), std::vector<RingI>{expected});
  EXPECT_DOUBLE_EQ(v.volume(), 20);
  EXPECT_TRUE(v.more(3));
  EXPECT_FALSE(v.more(4));
  // A negative length runs the rectangle to the other side of the corner; the area stays positive.
  const VolumeI flipped(std::array<int, 2>{2, 3}, std::array<int, 2>{-4, 5});
  EXPECT_DOUBLE_EQ(flipped.volume(), 20);
  // Corners and lengths fit a 32-bit int, but the area of 2e9 * 2e9 = 4e18 does not, so the
  // products must be formed in a wider type.
  const VolumeI large(std::array<int, 2>{-1000000000, -1000000000},
                      std::array<int, 2>{2000000000, 2000000000});
  EXPECT_DOUBLE_EQ(large.volume(), 4e18);
}

// Ends are ordered by x first and by y when x is equal: (2,7) comes before (5,1), and (2,1) before
// (2,7). Comparisons of segments therefore do not depend on the direction in which the ring was
// drawn.
TEST(VolumePolygon, SegmentsKeepTheLesserEndFirst) {
  struct Case {
    RingI ring;
    SegmentI expected;
  };
  const Case cases[] = {
      {{PointI(5, 1), PointI(2, 7)}, SegmentI(PointI(2, 7), PointI(5, 1))},
      {{PointI(2, 7), PointI(2, 1)}, SegmentI(PointI(2, 1), PointI(2, 7))},
  };
  for (const Case& c : cases) {
    const VolumeI v = volumeOf({c.ring}, false);
    const SegmentI s = v.getSegment(0);
    EXPECT_EQ(s.a(), c.expected.a());
    EXPECT_EQ(s.b(), c.expected.b());
  }
  // Two points make one segment, so index 1 is the first one past the end.
  const VolumeI two = volumeOf({{PointI(5, 1), PointI(2, 7)}}, false);
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>(
      [&] { two.getSegment(1); }, "invalid call to get, index = 1 at ZERororu/Solver/src/Polygon:"));
}

TEST(VolumePolygon, FillKeepsTheLeadingPointsAndRoomForTheClosingOne) {
  spatial::Polygon<int, double> polygon(
      RingI{PointI(0, 0), PointI(1, 0), PointI(1, 1), PointI(0, 1), PointI(0, 0)});
  // Asking for 3 of 5 points cuts the ring to its leading three and returns an iterator to the
  // first, ready for overwriting.
  spatial::Polygon<int, double>::iterator it = polygon.fillingIterator(3);
  EXPECT_EQ(&*it, polygon.vertices().data());
  EXPECT_EQ(polygon.vertices(), (RingI{PointI(0, 0), PointI(1, 0), PointI(1, 1)}));
  EXPECT_GE(polygon.vertices().capacity(), 4u);
  spatial::Polygon<int, double> grown;
  grown.fillingIterator(1000);
  EXPECT_EQ(grown.vertices().size(), 1000u);
  // One place beyond the 1000 is reserved, so that adding the closing point needs no reallocation.
  EXPECT_EQ(grown.vertices().capacity(), 1001u);
  EXPECT_EQ(grown.vertices()[999], PointI(0, 0));
  // For the largest size_t, count plus one wraps to 0, so the extra place must not hide the absurd
  // size. The refused call leaves the size at 1000.
  EXPECT_THROW(grown.fillingIterator(static_cast<size_t>(-1)), std::length_error);
  EXPECT_EQ(grown.vertices().size(), 1000u);
}

// A ring that is already closed is kept as it is, while an open one gets its first point appended.
// The new empty ring then makes volume fail, and a further nextSection fails too, as there is
// nothing to close.
TEST(VolumePolygon, NextSectionTurnsAPolygonIntoAClosedRingAndAnEmptyOne) {
  struct Case {
    const char* name;
    RingI ring;
    RingI first;
  };
  const Case cases[] = {
      {"closed square",
       {PointI(0, 0), PointI(1, 0), PointI(1, 1), PointI(0, 1), PointI(0, 0)},
       {PointI(0, 0), PointI(1, 0), PointI(1, 1), PointI(0, 1), PointI(0, 0)}},
      {"open triangle",
       {PointI(0, 0), PointI(1, 0), PointI(1, 1)},
       {PointI(0, 0), PointI(1, 0), PointI(1, 1), PointI(0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VolumeI v = volumeOf({c.ring}, false);
    v.nextSection();
    EXPECT_EQ(v.points(), (std::vector<RingI>{c.first, RingI()}));
    EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { v.volume(); }, "volume call on open polygon"));
    EXPECT_TRUE(
        throwsBeginning<std::invalid_argument>([&] { v.nextSection(); }, "close with less than 3 points"));
  }
}

TEST(VolumePolygons, SegmentLookupWalksAcrossRings) {
  const VolumeI v = volumeOf({{PointI(0, 0), PointI(2, 0), PointI(2, 2), PointI(0, 2)},
                              {PointI(5, 5), PointI(6, 5), PointI(6, 6), PointI(5, 6)}},
                             true);
  const SegmentI fifth(PointI(6, 5), PointI(6, 6));
  // Asked before any walk, so the lookup starts cold: the first ring holds indices 0 to 3, which
  // makes 5 the second segment of the second ring.
  EXPECT_EQ(v.getSegment(5), fifth);
  std::vector<SegmentI> walked;
  for (size_t i = 0; v.more(i); i++) walked.push_back(v.getSegment(i));
  ASSERT_EQ(walked.size(), 8u);
  EXPECT_EQ(walked[1], SegmentI(PointI(2, 0), PointI(2, 2)));
  // The closing segment runs from (0,2) to (0,0) and comes back with its ends swapped.
  EXPECT_EQ(walked[3], SegmentI(PointI(0, 0), PointI(0, 2)));
  EXPECT_EQ(walked[5], fifth);
  EXPECT_EQ(walked[7], SegmentI(PointI(5, 5), PointI(5, 6)));
  EXPECT_TRUE(v.more(7));
  EXPECT_FALSE(v.more(8));
  // Going back after the walk has passed the end checks that a lookup does not depend on rising
  // indices.
  EXPECT_EQ(v.getSegment(5), fifth);
  EXPECT_EQ(v.getSegment(0), SegmentI(PointI(0, 0), PointI(2, 0)));
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>(
      [&] { v.getSegment(8); }, "invalid call to get, index = 8 at ZERororu/Solver/src/Polygon:"));
}

// The first ring has three segments, so index 3 opens the second ring. Closing adds index 5, from
// (6,6) back to (5,5), and clearing leaves no segment, so an answer remembered from before either
// change would be wrong.
TEST(VolumePolygons, ChangesEmptyTheLookupCache) {
  VolumeI v = volumeOf(
      {{PointI(0, 0), PointI(2, 0), PointI(2, 2)}, {PointI(5, 5), PointI(6, 5), PointI(6, 6)}}, false);
  EXPECT_TRUE(v.more(3));
  EXPECT_EQ(v.getSegment(3), SegmentI(PointI(5, 5), PointI(6, 5)));
  v.close();
  EXPECT_EQ(v.getSegment(5), SegmentI(PointI(5, 5), PointI(6, 6)));
  v.clear();
  EXPECT_FALSE(v.more(0));
  v.add(PointI(1, 1));
  v.add(PointI(3, 1));
  EXPECT_TRUE(v.more(0));
  EXPECT_FALSE(v.more(1));
}

TEST(VolumePolygons, ClearedCollectionStartsAFreshRing) {
  VolumeI v = volumeOf(
      {{PointI(0, 0), PointI(2, 0), PointI(2, 2)}, {PointI(5, 5), PointI(6, 5), PointI(6, 6)}}, true);
  EXPECT_DOUBLE_EQ(v.volume(), 2.5);
  v.clear();
  EXPECT_TRUE(v.empty());
  // A cleared collection answers 0, whereas a new empty polygon throws.
  EXPECT_DOUBLE_EQ(v.volume(), 0);
  v.add(PointI(4, 4));
  EXPECT_EQ(v.points(), std::vector<RingI>{RingI{PointI(4, 4)}});
  EXPECT_DOUBLE_EQ(v.volume(), 0);
}

TEST(VolumePolygons, NewCollectionHasNoRingToClose) {
  VolumeI v(2, nullptr);
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { v.close(); }, "close with less than 3 points"));
  // Requesting a fill creates the missing ring. The three points are written through the iterator,
  // and close then adds the fourth, giving 3 * 3 / 2 = 4.5.
  VolumeI::iterator it = v.fillingIterator(3);
  *it++ = PointI(0, 0);
  *it++ = PointI(3, 0);
  *it = PointI(0, 3);
  v.close();
  EXPECT_DOUBLE_EQ(v.volume(), 4.5);
}

}  // namespace
