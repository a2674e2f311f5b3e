// Volume intersections beside raw Clipper on the same paths, and the Voronoi build with cell queries
// beside raw Boost.Polygon construction over the same sites.
#include <benchmark/benchmark.h>

#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <polyclipping/clipper.hpp>
#include <random>
#include <vector>

#include "Polygon.h"
#include "Voronoi2D.h"

namespace {

typedef spatial::TPoint<int, 2> PointI;
typedef spatial::Volume<int, double, 2> VolumeI;

// The ring is a polygon of 1,000 corners with no repeated end point: the last vertex is i = 999,
// and the edge back to vertex 0 is implied.
constexpr int ringVertices = 1000;
constexpr int rectanglesPerSide = 100;  // 10^4 rectangles
constexpr int radius = 1000000;

/// A 1,000-vertex ring approximating the circle of `radius` about the origin.
std::vector<PointI> ring() {
  std::vector<PointI> points;
  for (int i = 0; i < ringVertices; i++) {
    // The multiplication runs first and in double, so dividing by ringVertices truncates nothing:
    // i = 250 gives a quarter turn and the point (0, 1000000).
    const double a = 2 * 3.14159265358979323846 * i / ringVertices;
    // Rounding to the nearest integer keeps the ring symmetric about the axes; a bare cast would
    // pull each coordinate towards zero.
    points.emplace_back(static_cast<int>(std::lround(radius * std::cos(a))),
                        static_cast<int>(std::lround(radius * std::sin(a))));
  }
  return points;
}

/// Lower corners of a grid of small rectangles covering the ring's bounding box.
std::vector<std::array<int, 2>> corners(int side) {
  std::vector<std::array<int, 2>> origins;
  // Row by row from the lower left. With side 20000 the corners run from -1000000 to 980000 on
  // both axes, so the last rectangle ends on the ring's extreme at 1000000.
  for (int j = 0; j < rectanglesPerSide; j++)
    for (int i = 0; i < rectanglesPerSide; i++) origins.push_back({-radius + i * side, -radius + j * side});
  return origins;
}

// Integer division: 2 * 1000000 / 100 = 20000 exactly. A count that does not divide 2 * radius
// would leave a strip uncovered at the right and top.
constexpr int rectangleSide = 2 * radius / rectanglesPerSide;

void volumeIntersections(benchmark::State& state) {
  const std::vector<PointI> circle = ring();
  std::vector<VolumeI> rectangles;
  rectangles.reserve(rectanglesPerSide * rectanglesPerSide);
  // The rectangles and the ring are built before the timed loop, so only the intersections and
  // their volumes are measured.
  for (const std::array<int, 2>& origin : corners(rectangleSide))
    rectangles.emplace_back(origin, std::array<int, 2>{rectangleSide, rectangleSide});
  for (auto _ : state) {
    // The total approaches the circle's area, about 3.14 * 10^12, which a 32-bit int could not
    // hold.
    double area = 0;
    for (const VolumeI& rectangle : rectangles) area += rectangle.intersection(circle).volume();
    benchmark::DoNotOptimize(area);
  }
}

void rawClipper(benchmark::State& state) {
  ClipperLib::Path circle;
  for (const PointI& p : ring()) circle.emplace_back(p(spatial::cX), p(spatial::cY));
  std::vector<ClipperLib::Path> rectangles;
  for (const std::array<int, 2>& o : corners(rectangleSide)) {
    // Widened first so that the corner sums below are computed in Clipper's own coordinate type.
    const ClipperLib::cInt x = o[0];
    const ClipperLib::cInt y = o[1];
    rectangles.push_back({{x, y},
                          {x + rectangleSide, y},
                          {x + rectangleSide, y + rectangleSide},
                          {x, y + rectangleSide},
                          {x, y}});
  }
  for (auto _ : state) {
    double area = 0;
    for (const ClipperLib::Path& rectangle : rectangles) {
      // A Clipper keeps the paths added to it, so each pair needs a fresh one; its construction
      // and both AddPath calls therefore count towards the measured time.
      ClipperLib::Clipper clipper;
      clipper.AddPath(rectangle, ClipperLib::ptSubject, true);
      clipper.AddPath(circle, ClipperLib::ptClip, true);
      ClipperLib::Paths solution;
      clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
      // Clipper's Area is signed by orientation, so the absolute value keeps a clockwise result
      // from reducing the total.
      for (const ClipperLib::Path& p : solution) area += std::abs(ClipperLib::Area(p));
    }
    benchmark::DoNotOptimize(area);
  }
}

constexpr int sites = 100000;
constexpr int queries = 1000;

/// The same random sites for both Voronoi benchmarks.
std::vector<std::array<int, 2>> siteCoordinates() {
  // The fixed seed makes separate calls return the same list, which keeps the two Voronoi
  // benchmarks comparable.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coordinate(-radius, radius);
  std::vector<std::array<int, 2>> points(sites);
  // A braced list is evaluated left to right, so x is drawn before y on every compiler.
  for (std::array<int, 2>& p : points) p = {coordinate(rng), coordinate(rng)};
  return points;
}

void voronoiBuildAndQueries(benchmark::State& state) {
  const std::vector<std::array<int, 2>> points = siteCoordinates();
  // The box reaches twice as far as the sites on each side, so no site lies on or outside its
  // border.
  const std::array<spatial::TGeoLimit<int>, 2> box = {spatial::TGeoLimit<int>(-2 * radius, 2 * radius),
                                                      spatial::TGeoLimit<int>(-2 * radius, 2 * radius)};
  for (auto _ : state) {
    // Built anew in each iteration, so the time covers adding all sites as well as the queries.
    spatial::Voronoi2D<int> voronoi(box);
    for (const std::array<int, 2>& p : points) voronoi.add(p[0], p[1]);
    size_t vertices = 0;
    for (int q = 0; q < queries; q++) {
      spatial::TVoronoiResult<int> result;
      // Queries are spread evenly over the site indices: the step is 100000 / 1000 = 100, and the
      // last index is 99900. With fewer sites than queries the step would be 0 and cell 0 would be
      // asked each time.
      voronoi.getVertices(result, static_cast<size_t>(q) * (sites / queries));
      vertices += result.vertices.size();
    }
    benchmark::DoNotOptimize(vertices);
  }
}

void rawConstructVoronoi(benchmark::State& state) {
  std::vector<boost::polygon::point_data<int>> points;
  // Conversion to Boost points stays outside the timed loop; the loop measures construction alone,
  // without cell queries.
  for (const std::array<int, 2>& p : siteCoordinates()) points.emplace_back(p[0], p[1]);
  for (auto _ : state) {
    boost::polygon::voronoi_diagram<double> diagram;
    boost::polygon::construct_voronoi(points.begin(), points.end(), &diagram);
    benchmark::DoNotOptimize(diagram.num_cells());
  }
}

BENCHMARK(volumeIntersections)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(rawClipper)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(voronoiBuildAndQueries)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(rawConstructVoronoi)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
