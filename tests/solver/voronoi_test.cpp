// Voronoi cells over int sites: the shape classes and ghost vertices, vertex drift corrections,
// refusals of degenerate site sets, lazy rebuilding, the 64-bit traits, and the inside cache the
// Voronoi mesh keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/polygon/voronoi.hpp>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "InsideCache.h"
#include "Predicates.h"
#include "ThrowsBeginning.h"
#include "Voronoi2D.h"
#include "VoronoiTraits.h"

namespace {

typedef spatial::TPoint<int, 2> PointI;
typedef spatial::TVoronoiResult<int> Result;
typedef spatial::VoronoiResult VR;

// The limits supply the end points of open cells: in the tests below the bisector x = 5 is cut off
// at the ghosts (5, -100) and (5, 100).
const std::array<spatial::TGeoLimit<int>, 2> box100 = {spatial::TGeoLimit<int>(-100, 100),
                                                       spatial::TGeoLimit<int>(-100, 100)};

/// The vertices as points, and their ghost flags.
std::vector<PointI> pointsOf(const Result& r) {
  // Copying into PointI drops the ghost flag, so comparisons on the result see coordinates alone.
  // The order is kept, so entry k here and entry k of ghostsOf belong to the same vertex.
  return std::vector<PointI>(r.vertices.begin(), r.vertices.end());
}
std::vector<bool> ghostsOf(const Result& r) {
  std::vector<bool> ghosts;
  for (const spatial::GhostPoint<int, 2>& v : r.vertices) ghosts.push_back(v.ghost);
  return ghosts;
}

// Each call starts from an empty Result, so nothing from an earlier cell can reach a comparison.
// The index counts sites in the order they were added, and an exception from getVertices passes on
// to the test.
Result cell(const spatial::Voronoi2D<int>& v, size_t index) {
  Result r;
  v.getVertices(r, index);
  return r;
}

// The bisector of (0, 0) and (10, 0) is the line x = 5. Its one real vertex is the midpoint (5,
// 0), and a ghost stands at each end.
TEST(Voronoi, TwoSitesGiveTwoHalfPlanesThroughTheirMidpoint) {
  spatial::Voronoi2D<int> v(box100);
  v.add(0, 0);
  v.add(10, 0);
  EXPECT_EQ(v.num_cells(), 2u);
  const Result first = cell(v, 0);
  EXPECT_EQ(first.type, VR::straightLine);
  EXPECT_EQ(pointsOf(first), (std::vector<PointI>{PointI(5, -100), PointI(5, 0), PointI(5, 100)}));
  EXPECT_EQ(ghostsOf(first), (std::vector<bool>{true, false, true}));
  const Result second = cell(v, 1);
  EXPECT_EQ(second.type, VR::straightLine);
  // Both cells share one line but walk it in opposite directions, because each keeps its own site
  // on the left: going up x = 5 the left side is x < 5, going down it is x > 5.
  EXPECT_EQ(pointsOf(second), (std::vector<PointI>{PointI(5, 100), PointI(5, 0), PointI(5, -100)}));
}

TEST(Voronoi, CollinearSitesGiveStripsAndHalfPlanes) {
  spatial::Voronoi2D<int> v(box100);
  v.add(0, 0);
  v.add(10, 0);
  v.add(20, 0);
  // Parallel bisectors do not meet, so the middle cell is the strip between x = 5 and x = 15 and
  // has no corner. Each of the two lines brings a midpoint and two ghosts, which makes six
  // vertices.
  const Result middle = cell(v, 1);
  EXPECT_EQ(middle.type, VR::doubleOpen);
  ASSERT_EQ(middle.vertices.size(), 6u);
  std::vector<PointI> sorted = pointsOf(middle);
  // Sorting leaves open which line comes first and in which direction each is walked. The expected
  // list is therefore ordered by x, then y.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<PointI>{PointI(5, -100), PointI(5, 0), PointI(5, 100), PointI(15, -100),
                                         PointI(15, 0), PointI(15, 100)}));
  const std::vector<bool> ghosts = ghostsOf(middle);
  EXPECT_EQ(std::count(ghosts.begin(), ghosts.end(), true), 4);
  for (size_t outer : {size_t(0), size_t(2)}) {
    const Result r = cell(v, outer);
    EXPECT_EQ(r.type, VR::straightLine);
    EXPECT_EQ(r.vertices.size(), 3u);
  }
}

// Sites are added row by row, so a site's index is 3 * (y / 10) + x / 10: site 4 is the centre
// (10, 10), site 0 the corner (0, 0) and site 1 the edge site (10, 0).
TEST(Voronoi, GridCellsAreClosedInsideAndOpenAtTheCorners) {
  spatial::Voronoi2D<int> v(box100);
  for (int y = 0; y <= 20; y += 10)
    for (int x = 0; x <= 20; x += 10) v.add(x, y);
  const Result centre = cell(v, 4);
  EXPECT_EQ(centre.type, VR::closed);
  std::vector<PointI> corners = pointsOf(centre);
  // Rotating the smallest vertex to the front leaves the starting vertex open but keeps the cyclic
  // order, so a ring running clockwise would still fail.
  std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
  EXPECT_EQ(corners, (std::vector<PointI>{PointI(5, 5), PointI(15, 5), PointI(15, 15), PointI(5, 15)}));
  EXPECT_EQ(ghostsOf(centre), std::vector<bool>(4, false));

  const Result corner = cell(v, 0);
  EXPECT_EQ(corner.type, VR::singleOpen);
  // An open cell begins and ends with a ghost. This one goes up x = 5 to the real corner (5, 5),
  // then left along y = 5 to the box limit, with the site on its left.
  EXPECT_EQ(pointsOf(corner), (std::vector<PointI>{PointI(5, -100), PointI(5, 5), PointI(-100, 5)}));
  EXPECT_EQ(ghostsOf(corner), (std::vector<bool>{true, false, true}));

  const Result edge = cell(v, 1);
  EXPECT_EQ(edge.type, VR::singleOpen);
  // Here both open sides run down to y = -100, one along x = 15 and one along x = 5, and the real
  // edge at y = 5 joins them.
  EXPECT_EQ(pointsOf(edge),
            (std::vector<PointI>{PointI(15, -100), PointI(15, 5), PointI(5, 5), PointI(5, -100)}));
}

TEST(Voronoi, RandomCellsWithinTheBoxRunCounterClockwiseAroundTheirSites) {
  // The seed is fixed, but the standard leaves the distribution's algorithm to the library. The
  // checks therefore rest on properties of the cells, not on particular coordinates.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coordinate(-900, 900);
  const std::array<spatial::TGeoLimit<int>, 2> box = {spatial::TGeoLimit<int>(-1000, 1000),
                                                      spatial::TGeoLimit<int>(-1000, 1000)};
  spatial::Voronoi2D<int> v(box);
  for (int i = 0; i < 60; i++) v.add(coordinate(rng), coordinate(rng));
  int checked = 0;
  for (size_t i = 0; i < v.sites().size(); i++) {
    Result r;
    try {
      v.getVertices(r, i);
    } catch (const std::invalid_argument&) {
      continue;  // a site drawn twice has no cell of its own
    }
    ASSERT_GE(r.vertices.size(), 3u) << i;
    const bool withinBox = std::all_of(r.vertices.begin(), r.vertices.end(), [](const PointI& p) {
      return std::abs(p(spatial::cX)) <= 1000 && std::abs(p(spatial::cY)) <= 1000;
    });
    if (!withinBox) continue;  // a hull cell whose vertices lie beyond the ghosts' box
    checked++;
    // The loop sums the shoelace formula, which gives twice the signed area; halving is left out
    // because only the sign matters. The square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 =
    // 2, and the reverse order gives -2.
    double area = 0;
    for (size_t k = 0; k < r.vertices.size(); k++) {
      const PointI& a = r.vertices[k];
      // The modulo pairs the last vertex with the first, which closes the ring.
      const PointI& b = r.vertices[(k + 1) % r.vertices.size()];
      area += static_cast<double>(a(spatial::cX)) * b(spatial::cY) -
              static_cast<double>(b(spatial::cX)) * a(spatial::cY);
    }
    EXPECT_GT(area, 0) << "cell " << i;
    const std::vector<PointI> ring = pointsOf(r);
    EXPECT_TRUE(spatial::inside(ring, v.sites()[i])) << "cell " << i;
  }
  // Skipped cells assert nothing about area or position, so this bound keeps the test from passing
  // with hardly a cell examined: at least 41 of the 60 must get through.
  EXPECT_GT(checked, 40);
}

// Values are cut toward zero unless they lie just short of the next integer away from zero. A
// shortfall of 0.0005 snaps, so 4.9995 gives 5, while 0.002 does not, so 4.998 gives 4.
TEST(Voronoi, VertexCoordinatesSnapOnlyWhenTheyDriftedJustShortOfAnInteger) {
  struct Case {
    double value;
    int expected;
  };
  const Case cases[] = {{4.9995, 5},
                        {4.5, 4},
                        {-4.9995, -5},
                        {-4.5, -4},
                        {7.0, 7},
                        {-7.0, -7},
                        {4.998, 4},
                        {2147483647.0, INT_MAX},
                        {-2147483648.0, INT_MIN},
                        {2147483646.9995, INT_MAX}};
  for (const Case& c : cases) EXPECT_EQ(spatial::fixDriftFromInt(c.value), c.expected) << c.value;
  EXPECT_TRUE(
      throwsBeginning<std::out_of_range>([] { spatial::fixDriftFromInt(3e9); },
                                         "3e+09 > max value 2147483647 at ZERororu/Solver/src/Voronoi32:"));
  EXPECT_TRUE(
      throwsBeginning<std::out_of_range>([] { spatial::fixDriftFromInt(-3e9); },
                                         "-3e+09 < min value -2147483648 at ZERororu/Solver/src/Voronoi32:"));
  // The range check looks at the value before truncation: cutting 2147483647.5 would give a valid
  // INT_MAX, yet it is refused.
  EXPECT_THROW(spatial::fixDriftFromInt(2147483647.5), std::out_of_range);
  // NaN compares false with both bounds, so a plain "greater than max or less than min" test would
  // let it through to the conversion.
  EXPECT_THROW(spatial::fixDriftFromInt(std::nan("")), std::out_of_range);
}

// Integer division cuts toward zero and would turn -7 / 2 into -3, where the floor is -4. The
// INT_MAX and INT_MIN pairs have sums that do not fit an int, so the average cannot come from a
// plain int addition.
TEST(Voronoi, SiteMidpointIsTheFloorOfTheAverage) {
  struct Case {
    int p;
    int q;
    int expected;
  };
  const Case cases[] = {{3, 4, 3},
                        {-3, -4, -4},
                        {5, 5, 5},
                        {-5, 6, 0},
                        {INT_MAX, INT_MAX, INT_MAX},
                        {INT_MIN, INT_MIN, INT_MIN},
                        {INT_MAX, INT_MIN, -1}};
  for (const Case& c : cases) EXPECT_EQ(spatial::siteMidpoint(c.p, c.q), c.expected) << c.p << ' ' << c.q;
}

TEST(Voronoi, DegenerateSiteSetsAndMissingCellsAreRefused) {
  spatial::Voronoi2D<int> none(box100);
  Result r;
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { none.getVertices(r, 0); },
                                                     "must have more than one point for voronoi"));
  spatial::Voronoi2D<int> one(box100);
  one.add(1, 1);
  EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { one.getVertices(r, 0); },
                                                     "must have more than one point for voronoi"));
  // Two equal sites pass the check for more than one point. The refusal comes later and with
  // another exception type, when the zero difference between the sites has to be normalized.
  spatial::Voronoi2D<int> coincident(box100);
  coincident.add(3, 3);
  coincident.add(3, 3);
  EXPECT_TRUE(throwsBeginning<std::domain_error>([&] { coincident.getVertices(r, 1); },
                                                 "normalize called on zero vector"));
  spatial::Voronoi2D<int> duplicate(box100);
  duplicate.add(0, 0);
  duplicate.add(10, 0);
  duplicate.add(0, 0);
  duplicate.add(0, 10);
  // Four sites give three cells because the two at (0, 0) share one.
  EXPECT_EQ(duplicate.num_cells(), 3u);
  int missing = 0;
  // Which of the two equal sites keeps the cell is left open. Exactly one must have it and the
  // other must be refused by name.
  for (size_t i : {size_t(0), size_t(2)}) {
    Result d;
    try {
      duplicate.getVertices(d, i);
      EXPECT_EQ(d.type, VR::singleOpen);
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("no voronoi cell for site"), std::string::npos);
      missing++;
    }
  }
  EXPECT_EQ(missing, 1);
  EXPECT_THROW(duplicate.getVertices(r, 4), std::invalid_argument);
  // The same r went into each refused call above, so this shows that a refusal leaves no vertices
  // behind.
  EXPECT_TRUE(r.vertices.empty());
}

TEST(Voronoi, AddingASiteMakesTheNextQueryRebuild) {
  spatial::Voronoi2D<int> v(box100);
  v.add(0, 0);
  v.add(10, 0);
  EXPECT_EQ(cell(v, 0).type, VR::straightLine);
  // The diagram was already built for two sites by the query above. Without a rebuild, site 0
  // would still report a straight line instead of the corner at (5, 5).
  v.add(0, 10);
  EXPECT_EQ(v.num_cells(), 3u);
  EXPECT_EQ(cell(v, 0).type, VR::singleOpen);
}

TEST(Voronoi, ClearedBackEndForgetsTheDiagramUntilTheSitesChange) {
  spatial::Voronoi2D<int> owner(box100);
  std::vector<PointI> sites = {PointI(0, 0), PointI(10, 0), PointI(0, 10)};
  // The back end reads this flag and resets it once it has built the diagram. The flag and the
  // sites are declared before impl, so they outlive it.
  bool dirty = true;
  const std::unique_ptr<spatial::Voronoi2DImpl<int>> impl(
      spatial::ImplFactory<int>::createImplementation(owner, dirty, sites));
  EXPECT_EQ(impl->num_cells(), 3u);
  EXPECT_FALSE(dirty);
  impl->clear();
  // The flag is still false after clear, so the query does not rebuild and finds an empty diagram.
  // Raising the flag again is what brings the three cells back.
  EXPECT_EQ(impl->num_cells(), 0u);
  EXPECT_EQ(sites.size(), 3u);
  dirty = true;
  EXPECT_EQ(impl->num_cells(), 3u);
}

TEST(Voronoi, VerticesPrintForDiagnostics) {
  boost::polygon::voronoi_diagram<double> diagram;
  const std::vector<boost::polygon::point_data<int>> sites = {{0, 0}, {10, 0}, {0, 10}};
  boost::polygon::construct_voronoi(sites.begin(), sites.end(), &diagram);
  ASSERT_EQ(diagram.num_vertices(), 1u);
  std::ostringstream os;
  // The cast selects the vertex pointer overload, which a bare nullptr would not do. Boost marks
  // the open end of an infinite edge with a null vertex, hence the word printed.
  os << &diagram.vertices()[0] << ' ' << static_cast<const boost::polygon::voronoi_vertex<double>*>(nullptr);
  EXPECT_EQ(os.str(), "[5,5] infinite");
}

TEST(VoronoiTraits, SixtyFourBitSitesBuildWithTheProgramsTraits) {
  typedef boost::polygon::voronoi_builder<
      long long, tavroVoronoiImpl::voronoi_ctype_traits,
      boost::polygon::detail::voronoi_predicates<tavroVoronoiImpl::voronoi_ctype_traits>>
      Builder;
  typedef boost::polygon::voronoi_diagram<long long, tavroVoronoiImpl::tavro_vd_traits> Diagram;
  {
    // A builder without sites must yield an empty diagram and not fail.
    Builder builder;
    Diagram diagram;
    builder.construct(&diagram);
    EXPECT_EQ(diagram.num_cells(), 0u);
    EXPECT_EQ(diagram.num_vertices(), 0u);
  }
  // With coordinates up to 2^41, products of two of them reach 2^82 and no longer fit 64 bits, so
  // the predicates have to work with wider numbers.
  const long long unit = 1LL << 40;
  Builder builder;
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++) builder.insert_point(x * unit, y * unit);
  Diagram diagram;
  builder.construct(&diagram);
  EXPECT_EQ(diagram.num_cells(), 9u);
  // Each of the four grid squares has its corners on one circle, so they meet in a single vertex
  // at the centre. Measured in half units, those centres lie at 1 or 3 on each axis.
  ASSERT_EQ(diagram.num_vertices(), 4u);
  for (const Diagram::vertex_type& vertex : diagram.vertices()) {
    const long double x = vertex.x() / (unit / 2);
    const long double y = vertex.y() / (unit / 2);
    EXPECT_NEAR(static_cast<double>(x), std::round(static_cast<double>(x)), 1e-9);
    EXPECT_NEAR(static_cast<double>(y), std::round(static_cast<double>(y)), 1e-9);
  }
  const tavroVoronoiImpl::UlpComparison compare;
  // With a limit of 4, the values 1 and 4 differ by 3 and count as equal, while 1 and 6 differ by
  // 5 and are ordered.
  EXPECT_EQ(compare(1.0L, 4.0L, 4), tavroVoronoiImpl::UlpComparison::EQUAL);
  EXPECT_EQ(compare(1.0L, 6.0L, 4), tavroVoronoiImpl::UlpComparison::LESS);
  EXPECT_EQ(compare(6.0L, 1.0L, 4), tavroVoronoiImpl::UlpComparison::MORE);
  // 2^62 is a power of two, so the conversion to floating point must be exact.
  const tavroVoronoiImpl::ExtendedInt<4> big(1LL << 62);
  EXPECT_EQ(tavroVoronoiImpl::FloatingConverter()(big), 4611686018427387904.0L);
}

TEST(InsideCache, RemembersEachPositionsAnswerUntilRebound) {
  typedef spatial::TPoint<double, 2> PointD;
  const std::vector<PointD> diamond = {PointD(2, 2), PointD(1, 1), PointD(0, 2), PointD(1, 3)};
  // The braces hold the position's grid indices, which select the cache entry; the coordinates
  // decide the answer. (1, 2) is the centre of the diamond.
  const spatial::MPoint<double, 2> in(PointD(1, 2), {3, 4});
  const spatial::MPoint<double, 2> out(PointD(100, 2), {4, 3});
  spatial::InsideCache<double> cache(5, 5);
  EXPECT_THROW(cache.isInside(in), std::logic_error);
  cache.bind(diamond);
  EXPECT_TRUE(cache.noValuesSet());
  EXPECT_TRUE(cache.isInside(in));
  EXPECT_FALSE(cache.noValuesSet());
  EXPECT_TRUE(cache.isInside(in));
  // Binding again drops the stored answers, even when the polygon is the same one.
  cache.bind(diamond);
  EXPECT_TRUE(cache.noValuesSet());
  EXPECT_TRUE(cache.isInside(in));
  EXPECT_FALSE(cache.isInside(out));
  // The repeated query shows that a stored "outside" is told apart from an entry not yet set.
  EXPECT_FALSE(cache.isInside(out));
  EXPECT_FALSE(cache.noValuesSet());
  // Index 5 is one past the end of a dimension of 5, whose valid indices are 0 to 4.
  const spatial::MPoint<double, 2> beyond(PointD(1, 2), {5, 0});
  EXPECT_THROW(cache.isInside(beyond), std::out_of_range);
  // Resizing clears the entries but keeps the bound polygon, so the next query answers without
  // another bind.
  cache.setDimensions(6, 2);
  EXPECT_TRUE(cache.noValuesSet());
  EXPECT_TRUE(cache.isInside(beyond));
}

TEST(InsideCache, AnswersFromTheEntryOnceSet) {
  typedef spatial::TPoint<int, 2> P;
  std::vector<P> ring = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
  spatial::InsideCache<int> cache(2, 2);
  cache.bind(ring);
  const spatial::MPoint<int, 2> p(P(5, 5), {1, 1});
  EXPECT_TRUE(cache.isInside(p));
  // The polygon changes under the cache without a bind. (5, 5) now lies outside, yet the entry for
  // {1, 1} still answers true until bind clears it.
  ring = {P(20, 20), P(30, 20), P(30, 30)};
  EXPECT_TRUE(cache.isInside(p));
  cache.bind(ring);
  EXPECT_FALSE(cache.isInside(p));
}

}  // namespace
