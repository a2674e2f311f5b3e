// Ring intersections through Clipper: the unscaled int case, the scaled short, long long and double
// cases with their debug files, refused rings, empty operands, and agreement with Boost.Geometry.
// Every test runs in a scratch directory, since scaled intersections write "idebug.m" and "frag.txt".
#include <gtest/gtest.h>

#include <algorithm>
// Boost.Geometry overlays without its integer rescaling, which only adds noise in doubles.
#define BOOST_GEOMETRY_NO_ROBUSTNESS
// Boost.Geometry 1.74 itself includes a header that Boost marks deprecated; silence that note.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <polyclipping/clipper.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "NoFileRoom.h"
#include "Polygon.h"
#include "ScratchDirectoryTest.h"
#include "World.h"
#include "intersection.h"
#include "test_clients.h"

namespace {

namespace fs = std::filesystem;

typedef spatial::TPoint<int, 2> PointI;
typedef std::vector<PointI> RingI;
typedef spatial::Volume<int, double, 2> VolumeI;

/// Runs each test in a fresh temporary directory and returns to the previous one afterwards.
class Intersection : public ScratchDirectoryTest {
 protected:
  Intersection() : ScratchDirectoryTest("tavro-intersect") {}
};

/// The axis-parallel square ring (x0,y0)-(x1,y1), counter-clockwise, not repeating its first point.
template <class C>
std::vector<spatial::TPoint<C, 2>> square(C x0, C y0, C x1, C y1) {
  typedef spatial::TPoint<C, 2> P;
  return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)};
}

/// The ring's points without the closing repeat, in a canonical rotation (least point first).
template <class P>
std::vector<P> canonical(std::vector<P> ring) {
  // Results come back closed and may start at any corner, so rings are normalised before
  // comparing: (10,10),(5,10),(5,5),(10,5),(10,10) becomes (5,5),(10,5),(10,10),(5,10). The
  // direction is kept, so a reversed ring still differs. The size check keeps a single point,
  // which is its own front and back.
  if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
  return ring;
}

/// Signed shoelace area of a ring in double.
template <class P>
double signedArea(const std::vector<P>& ring) {
  // Positive for counter-clockwise rings: the square (0,0)-(10,10) adds 0, 100, 100 and 0, halved
  // to 100. Converting before multiplying avoids integer overflow for large coordinates. The
  // wrap-around index closes an open ring, and a repeated closing point only adds a zero term, so
  // both forms work.
  double sum = 0;
  for (size_t i = 0; i < ring.size(); i++) {
    const P& a = ring[i];
    const P& b = ring[(i + 1) % ring.size()];
    sum += static_cast<double>(a(spatial::cX)) * static_cast<double>(b(spatial::cY)) -
           static_cast<double>(b(spatial::cX)) * static_cast<double>(a(spatial::cY));
  }
  return sum / 2;
}

TEST_F(Intersection, OverlappingIntSquaresGiveTheirCommonSquareAndNoFiles) {
  const VolumeI a(std::array<int, 2>{0, 0}, std::array<int, 2>{10, 10});
  const VolumeI b(std::array<int, 2>{5, 5}, std::array<int, 2>{10, 10});
  const VolumeI r = a.intersection(b);
  ASSERT_EQ(r.points().size(), 1u);
  const RingI ring = r.points()[0];
  EXPECT_EQ(ring.front(), ring.back());
  EXPECT_EQ(canonical(ring), canonical(square(5, 5, 10, 10)));
  EXPECT_GT(signedArea(ring), 0);
  EXPECT_DOUBLE_EQ(r.volume(), 25);
  EXPECT_FALSE(fs::exists("idebug.m"));
  EXPECT_FALSE(fs::exists("frag.txt"));
}

TEST_F(Intersection, ShortSquaresAreScaledAndLeaveTheirDebugFiles) {
  typedef spatial::TPoint<short, 2> P;
  spatial::Volume<short, double, 2> result(0, nullptr);
  const std::vector<P> a = square<short>(0, 0, 10, 10);
  const std::vector<P> b = square<short>(5, 5, 15, 15);
  spatial::intersections(result, a, b);
  ASSERT_EQ(result.points().size(), 1u);
  EXPECT_EQ(canonical(result.points()[0]), canonical(square<short>(5, 5, 10, 10)));
  EXPECT_DOUBLE_EQ(result.volume(), 25);

  // The scale is Clipper's limit divided by the largest coordinate magnitude of both operands,
  // rounded down: 4611686018427387903 / 15 gives 307445734561825860. The 15 comes from b, but a is
  // scaled by the same factor. 15 * s is 4611686018427387900, just inside the limit.
  const long long s = 307445734561825860LL;
  std::ostringstream expected;
  for (const P& p : a)
    expected << "\tpolyA.push_back(IntPoint(" << p(spatial::cX) * s << ',' << p(spatial::cY) * s << "));\n";
  for (const P& p : b)
    expected << "\tpolyB.push_back(IntPoint(" << p(spatial::cX) * s << ',' << p(spatial::cY) * s << "));\n";
  EXPECT_EQ(contents("frag.txt"), expected.str());
  const std::string script = contents("idebug.m");
  EXPECT_NE(script.find("'-g','LineWidth',2);"), std::string::npos) << script;
  EXPECT_NE(script.find("'-b','LineWidth',2);"), std::string::npos) << script;
  EXPECT_LT(script.find("'-g'"), script.find("'-b'"));
  TAVRO_EXPECT_OPENS_WITH("octave", {std::filesystem::absolute("idebug.m").string()});
}

TEST_F(Intersection, DebugFilesWithoutFileRoomAreReportedAndTheIntersectionGoesOn) {
  // Both writes fail here. frag.txt is reported before idebug.m, and the area printed last shows
  // that a failed debug file neither throws nor changes the result.
  const std::string printed = file_room::printedWithoutFileRoom([] {
    spatial::Volume<short, double, 2> result(0, nullptr);
    spatial::intersections(result, square<short>(0, 0, 10, 10), square<short>(5, 5, 15, 15));
    std::cout << "area " << result.volume() << '\n';
  });
  EXPECT_EQ(printed, file_room::tooLarge("frag.txt") + file_room::tooLarge("idebug.m") + "area 25\n");
}

TEST_F(Intersection, ResultRingsBecomeSectionsAndHolesKeepTheirOrientation) {
  struct Case {
    const char* name;
    std::vector<RingI> a;
    std::vector<RingI> b;
    size_t rings;
    double area;
  };
  // A U whose arms cover x 0 to 10 and 20 to 30 above y = 10. The band from y = 20 to 25 cuts one
  // 10 by 5 piece from each arm, hence two rings and area 100.
  const RingI u = {PointI(0, 0),   PointI(30, 0),  PointI(30, 30), PointI(20, 30),
                   PointI(20, 10), PointI(10, 10), PointI(10, 30), PointI(0, 30)};
  // Overlapping rings of one operand cancel by the odd-even rule, and volume() adds unsigned ring
  // areas. So "hole inside" gives 100 + 4 = 104, not 96. In "odd-even operands" the right half of
  // the frame is one ring, 5 * 10 - 3 * 6 = 32. In the last case the second operand loses its
  // common 5 by 5 corner, leaving two squares of 25, each of which loses 3 * 3 to the hole: 2 * 16
  // = 32.
  const Case cases[] = {
      {"disjoint", {square(0, 0, 1, 1)}, {square(5, 5, 6, 6)}, 0, 0},
      {"two pieces", {u}, {square(-5, 20, 35, 25)}, 2, 100},
      {"odd-even operands", {square(0, 0, 10, 10), square(2, 2, 8, 8)}, {square(5, -5, 15, 15)}, 1, 32},
      {"hole inside", {square(0, 0, 10, 10), square(4, 4, 6, 6)}, {square(-1, -1, 11, 11)}, 2, 104},
      {"two odd-even operands",
       {square(0, 0, 10, 10), square(2, 2, 8, 8)},
       {square(0, 0, 5, 10), square(0, 0, 10, 5)},
       2,
       32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VolumeI r(0, nullptr);
    spatial::intersectionsManyMany(r, c.a, c.b);
    EXPECT_EQ(r.points().size(), c.rings);
    EXPECT_DOUBLE_EQ(r.volume(), c.area);
  }
  VolumeI holed(0, nullptr);
  spatial::intersectionsManyMany(holed, {square(0, 0, 10, 10), square(4, 4, 6, 6)}, {square(-1, -1, 11, 11)});
  const std::vector<RingI> rings = holed.points();
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_LT(signedArea(rings[0]) * signedArea(rings[1]), 0);
}

// An operand with no rings at all is valid and gives nothing, whereas a ring without points inside
// an operand raises an error in the next test.
TEST_F(Intersection, OperandsWithoutRingsGiveAnEmptyResult) {
  VolumeI r(0, nullptr);
  spatial::intersectionsManySingle(r, std::vector<RingI>(), square(0, 0, 4, 4));
  EXPECT_TRUE(r.empty());
  spatial::intersectionsManyMany(r, {square(0, 0, 4, 4)}, std::vector<RingI>());
  EXPECT_TRUE(r.empty());
  spatial::Volume<short, double, 2> s(0, nullptr);
  spatial::intersectionsManyMany(s, std::vector<std::vector<spatial::TPoint<short, 2>>>(),
                                 {square<short>(0, 0, 4, 4)});
  EXPECT_TRUE(s.empty());
}

TEST_F(Intersection, RingsClipperRefusesRaiseBadClipperAdd) {
  typedef spatial::TPoint<short, 2> PS;
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // Each ring encloses nothing: too few points, three points on one line, a second section opened
  // by nextSection() but never filled, and three equal points. In the last one every coordinate is
  // zero, so there is no magnitude to derive a scale from, yet the error has to be the same.
  const Case cases[] = {
      {"two points",
       [] {
         VolumeI r(0, nullptr);
         spatial::intersections(r, RingI{PointI(0, 0), PointI(5, 5)}, square(0, 0, 4, 4));
       }},
      {"collinear",
       [] {
         VolumeI r(0, nullptr);
         spatial::intersectionsManySingle(r, {RingI{PointI(0, 0), PointI(1, 1), PointI(2, 2)}},
                                          square(0, 0, 4, 4));
       }},
      {"empty ring of a collection",
       [] {
         VolumeI v(1, nullptr);
         for (const PointI& p : square(0, 0, 4, 4)) v.add(p);
         v.nextSection();
         v.intersection(square(0, 0, 2, 2));
       }},
      {"all-zero short ring",
       [] {
         spatial::Volume<short, double, 2> r(0, nullptr);
         spatial::intersections(r, std::vector<PS>{PS(0, 0), PS(0, 0), PS(0, 0)},
                                std::vector<PS>{PS(0, 0), PS(0, 0), PS(0, 0)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Caught by hand because the text is checked too. rfind with position 0 is a starts-with test,
    // so whatever follows the colon may vary.
    try {
      c.call();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("bad clipper add at ZERororu/Solver/src/intersection:", 0), 0u)
          << e.what();
    }
  }
  spatial::Volume<short, double, 2> r(0, nullptr);
  EXPECT_THROW(spatial::intersections(r, std::vector<PS>{PS(0, 0), PS(1, 1)}, square<short>(0, 0, 4, 4)),
               std::logic_error);
  EXPECT_TRUE(fs::exists("frag.txt"));
  EXPECT_TRUE(r.empty());
}

TEST_F(Intersection, EachScaledCallWorksInItsOperandsOwnUnits) {
  spatial::Volume<short, double, 2> small(0, nullptr);
  spatial::intersections(small, square<short>(0, 0, 10, 10), square<short>(4, 4, 8, 8));
  spatial::Volume<short, double, 2> large(0, nullptr);
  // The scale must be worked out afresh: the one for a largest coordinate of 10 is
  // 461168601842738790, and 1000 times that overflows 64 bits.
  spatial::intersections(large, square<short>(0, 0, 1000, 1000), square<short>(400, 400, 800, 800));
  EXPECT_EQ(canonical(small.points()[0]), canonical(square<short>(4, 4, 8, 8)));
  EXPECT_EQ(canonical(large.points()[0]), canonical(square<short>(400, 400, 800, 800)));
  spatial::Volume<short, double, 2> lowest(0, nullptr);
  // The magnitude of -32768 does not fit in a short, so finding the largest one needs a wider
  // type.
  spatial::intersections(lowest, square<short>(-32768, -32768, 0, 0), square<short>(-100, -100, 10, 10));
  EXPECT_EQ(canonical(lowest.points()[0]), canonical(square<short>(-100, -100, 0, 0)));
}

TEST_F(Intersection, DoubleCoordinatesOfAnyMagnitudeStayInClippersRange) {
  typedef spatial::TPoint<double, 2> PD;
  struct Case {
    const char* name;
    double lo;
    double hi;
    double area;
  };
  // The operands span lo to hi and mid to 2 * hi in both directions, so with lo = 0 the common
  // square has side hi / 2: for 10.5 that is 5.25, squared 27.5625. In "tiny" the largest
  // coordinate is 2e-9, which calls for a scale near 2.3e27, more than a long long can hold.
  const Case cases[] = {
      {"whole", 0, 10, 25},
      {"fractional largest magnitude", 0, 10.5, 27.5625},
      {"below one", 0, 0.5, 0.0625},
      {"tiny", 0, 1e-9, 0.25e-18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spatial::Volume<double, double, 2> r(0, nullptr);
    const double mid = (c.lo + c.hi) / 2;
    spatial::intersections(r, square<double>(c.lo, c.lo, c.hi, c.hi),
                           square<double>(mid, mid, 2 * c.hi, 2 * c.hi));
    // Relative tolerance: with a fixed one, the tiny case could pass even with an area of zero.
    EXPECT_NEAR(r.volume(), c.area, c.area * 1e-8);
  }
  spatial::Volume<double, double, 2> r(0, nullptr);
  // A NaN must end in Clipper's own exception, not in the logic_error used for refused rings.
  EXPECT_THROW(
      spatial::intersections(r, square<double>(0, 0, 1, 1), std::vector<PD>{PD(0, 0), PD(NAN, 0), PD(1, 1)}),
      ClipperLib::clipperException);
}

TEST_F(Intersection, LongLongCoordinatesBeyondClippersRangeAreRefused) {
  typedef spatial::TPoint<long long, 2> PL;
  spatial::Volume<long long, double, 2> r(0, nullptr);
  // Exactly Clipper's limit, so the scale is 1 and the coordinates pass through unchanged.
  const long long big = 4611686018427387903LL;
  spatial::intersections(r, square<long long>(0, 0, big, big), square<long long>(big / 2, big / 2, big, big));
  EXPECT_NEAR(r.volume(), std::pow(big / 2.0, 2), 1e-12 * std::pow(big, 2.0));
  // Fits a long long but is almost twice Clipper's limit, so no whole scale brings it into range.
  const long long beyond = 9000000000000000000LL;
  EXPECT_THROW(
      spatial::intersections(r, square<long long>(0, 0, beyond, beyond), square<long long>(1, 1, 5, 5)),
      ClipperLib::clipperException);
  // LLONG_MIN has no positive counterpart in long long; taking its magnitude there would overflow.
  const std::vector<PL> lowest = {PL(LLONG_MIN, 0), PL(0, 0), PL(0, 10)};
  EXPECT_THROW(spatial::intersections(r, lowest, square<long long>(-5, 1, -1, 5)),
               ClipperLib::clipperException);
  spatial::Volume<long long, long double, 2> extended(0, nullptr);
  spatial::intersections(extended, square<long long>(0, 0, 10, 10), square<long long>(5, 5, 15, 15));
  EXPECT_NEAR(static_cast<double>(extended.volume()), 25, 10 * 1.5);
}

TEST(ClipperRange, CapsTheLongLongWorld) {
  EXPECT_EQ(moving_boundary::WorldTypeBase<long long>::maxSupported, 4611686018427387903LL);
}

// ---- agreement with Boost.Geometry ---------------------------------------------------------------

namespace bg = boost::geometry;
typedef bg::model::d2::point_xy<double> BPoint;
typedef bg::model::polygon<BPoint> BPolygon;

/// A simple polygon around (cx, cy): k vertices at increasing angles, each within the first 40% of
/// its k-th of the turn (so every gap is below half a turn), at radius r (convex) or at random radii
/// between r / 4 and r (star-shaped), rounded to whole numbers.
std::vector<std::array<double, 2>> randomPolygon(std::mt19937& rng, double cx, double cy, double r,
                                                 bool star) {
  std::uniform_int_distribution<int> count(3, 12);
  std::uniform_real_distribution<double> unit(0, 1);
  const int k = count(rng);
  std::vector<std::array<double, 2>> ring;
  for (int i = 0; i < k; i++) {
    // Neighbouring angles differ by at most 1.4 steps: for k = 3 that is 1.4 * 120 = 168 degrees,
    // below 180, so before rounding the centre stays inside and edges cannot cross.
    const double a = (i + 0.4 * unit(rng)) * 2 * 3.14159265358979323846 / k;
    const double radius = star ? r * (0.25 + 0.75 * unit(rng)) : r;
    // Whole numbers survive the casts to C unchanged, so Clipper and Boost get the same polygons.
    ring.push_back({std::round(cx + radius * std::cos(a)), std::round(cy + radius * std::sin(a))});
  }
  return ring;
}

BPolygon toBoost(const std::vector<std::array<double, 2>>& ring) {
  BPolygon polygon;
  for (const std::array<double, 2>& p : ring) bg::append(polygon.outer(), BPoint(p[0], p[1]));
  // The ring arrives open and counter-clockwise; Boost's default polygon is closed and clockwise,
  // and correct() makes it so. Without it the area could come out negative.
  bg::correct(polygon);
  return polygon;
}

/// Random pairs of polygons in volumes of coordinate type C, within +-extent: the area of each
/// intersection (its rings' signed areas summed, holes negative) agrees with Boost.Geometry's within
/// `slack` times the perimeter of its result, A with B has the area of B with A, and volume() is the
/// sum of the rings' unsigned areas.
template <class C, class V>
void agreeWithBoost(double extent, double slack, unsigned seed) {
  typedef spatial::TPoint<C, 2> P;
  std::mt19937 rng(seed);
  // The centre lies at most extent / 2 out and the radius is at most extent / 2, so coordinates
  // stay within extent: 30000 fits a short.
  std::uniform_real_distribution<double> place(-extent / 2, extent / 2);
  std::uniform_real_distribution<double> size(extent / 20, extent / 2);
  for (int trial = 0; trial < 150; trial++) {
    const auto ringA = randomPolygon(rng, place(rng), place(rng), size(rng), trial % 2 == 0);
    const auto ringB = randomPolygon(rng, place(rng), place(rng), size(rng), trial % 3 == 0);
    spatial::Volume<C, V, 2> a(1, nullptr);
    spatial::Volume<C, V, 2> b(1, nullptr);
    for (const auto& p : ringA) a.add(P(static_cast<C>(p[0]), static_cast<C>(p[1])));
    for (const auto& p : ringB) b.add(P(static_cast<C>(p[0]), static_cast<C>(p[1])));
    a.close();
    b.close();
    std::vector<BPolygon> expected;
    bg::intersection(toBoost(ringA), toBoost(ringB), expected);
    double area = 0;
    double perimeter = 0;
    for (const BPolygon& piece : expected) {
      area += bg::area(piece);
      perimeter += bg::perimeter(piece);
    }
    const spatial::Volume<C, V, 2> abVolume = a.intersection(b);
    const spatial::Volume<C, V, 2> baVolume = b.intersection(a);
    double ab = 0;
    double unsignedSum = 0;
    for (const std::vector<P>& ring : abVolume.points()) {
      ab += signedArea(ring);
      unsignedSum += std::abs(signedArea(ring));
    }
    double ba = 0;
    for (const std::vector<P>& ring : baVolume.points()) ba += signedArea(ring);
    // Clipper works on whole units of C or of the scaled grid, so each vertex may shift a little
    // and the area error grows with the perimeter. The second term remains when the operands do
    // not meet and the perimeter is 0: for extent 30000 it is 0.9.
    const double tolerance = slack * perimeter + 1e-9 * extent * extent;
    EXPECT_NEAR(std::abs(ab), area, tolerance) << "trial " << trial;
    EXPECT_NEAR(std::abs(ba), std::abs(ab), tolerance) << "trial " << trial;
    EXPECT_NEAR(static_cast<double>(abVolume.volume()), unsignedSum, 1e-9 * unsignedSum) << "trial " << trial;
  }
}

TEST_F(Intersection, AreasAgreeWithBoostGeometryForEveryInstance) {
  agreeWithBoost<int, double>(2e6, 1.0, 11);
  agreeWithBoost<short, double>(30000, 1.5, 12);
  agreeWithBoost<long long, double>(2e12, 1.5, 13);
  agreeWithBoost<long long, long double>(2e12, 1.5, 14);
  // Doubles are not rounded to whole units on the way back, so this instance gets by with a far
  // smaller slack.
  agreeWithBoost<double, double>(2e6, 1e-6, 15);
}

}  // namespace
