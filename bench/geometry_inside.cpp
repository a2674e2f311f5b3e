// Point-in-ring over a 1,000-vertex ring for 10^6 points, beside Boost.Geometry's within on the same
// data, and the world conversions per point.
// Boost.Geometry still includes headers Boost itself has deprecated.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <benchmark/benchmark.h>

// Boost.Geometry 1.74 itself includes a header that Boost marks deprecated; silence that note.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "Predicates.h"
#include "Universe.h"
#include "World.h"

namespace {

namespace bg = boost::geometry;

constexpr int ringVertices = 1000;
constexpr int pointCount = 1000000;
// Whole coordinates up to 1e6 fit an int, and the cast in the int runs moves a point by less than
// one unit, a millionth of this radius.
constexpr double radius = 1e6;

/// A star-shaped ring around the origin whose radius wobbles between 0.6 and 1.0 of `radius`.
template <class T>
std::vector<spatial::TPoint<T, 2>> makeRing() {
  std::vector<spatial::TPoint<T, 2>> ring;
  // Stops at 999, so the first vertex is not repeated and the ring stays open. Angles grow, so the
  // vertices run counter-clockwise.
  for (int i = 0; i < ringVertices; i++) {
    const double angle = 2 * M_PI * i / ringVertices;
    // The sine lies in [-1, 1] and gives seven lobes, so the ring is not convex. For i = 0 the
    // angle is 0 and r is 800000, which makes the first vertex (800000, 0).
    const double r = radius * (0.8 + 0.2 * std::sin(7 * angle));
    ring.emplace_back(static_cast<T>(r * std::cos(angle)), static_cast<T>(r * std::sin(angle)));
  }
  return ring;
}

/// The same points for every run, uniform over the ring's bounding box.
template <class T>
const std::vector<spatial::TPoint<T, 2>>& points() {
  // Built on the first call for each T and kept until the program ends, so the returned reference
  // stays valid and insideRing and boostWithin test identical points. The fixed seed makes the int
  // set the double set truncated toward zero.
  static const std::vector<spatial::TPoint<T, 2>> all = [] {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-radius, radius);
    std::vector<spatial::TPoint<T, 2>> v;
    v.reserve(pointCount);
    for (int i = 0; i < pointCount; i++)
      v.emplace_back(static_cast<T>(coordinate(random)), static_cast<T>(coordinate(random)));
    return v;
  }();
  return all;
}

template <class T>
void insideRing(benchmark::State& state) {
  const std::vector<spatial::TPoint<T, 2>> ring = makeRing<T>();
  const std::vector<spatial::TPoint<T, 2>>& pts = points<T>();
  long long count = 0;
  for (auto _ : state) {
    // Reset on each pass, so the "inside" counter reports one pass over the points and not a total
    // that grows with the iterations.
    count = 0;
    for (const spatial::TPoint<T, 2>& p : pts) count += spatial::inside(ring, p);
    benchmark::DoNotOptimize(count);
  }
  state.counters["inside"] = static_cast<double>(count);
  state.SetItemsProcessed(state.iterations() * pointCount);
}

template <class T>
void boostWithin(benchmark::State& state) {
  typedef bg::model::d2::point_xy<T> BoostPoint;
  bg::model::polygon<BoostPoint> polygon;
  for (const spatial::TPoint<T, 2>& p : makeRing<T>())
    bg::append(polygon.outer(), BoostPoint(p(spatial::cX), p(spatial::cY)));
  // The default Boost polygon is clockwise and closed, while makeRing yields an open
  // counter-clockwise ring. This reverses it and appends the first point, which within relies on.
  bg::correct(polygon);
  std::vector<BoostPoint> pts;
  for (const spatial::TPoint<T, 2>& p : points<T>()) pts.emplace_back(p(spatial::cX), p(spatial::cY));
  long long count = 0;
  for (auto _ : state) {
    count = 0;
    // Boost's within leaves out points exactly on the boundary, so the count can differ from
    // insideRing's if the other predicate treats those as inside.
    for (const BoostPoint& p : pts) count += bg::within(p, polygon);
    benchmark::DoNotOptimize(count);
  }
  state.counters["inside"] = static_cast<double>(count);
  state.SetItemsProcessed(state.iterations() * pointCount);
}

/// Initialises the universe on [-50, 50] x [-50, 50] once for the conversions.
const moving_boundary::World<int, 2>& intWorld() {
  // The static makes init run on the first call only, and before the World below is handed out.
  // Its value carries nothing; it exists to hang the initialisation on.
  static const bool ready = [] {
    moving_boundary::Universe<2>::get().init({spatial::GeoLimit(-50, 50), spatial::GeoLimit(-50, 50)});
    return true;
  }();
  benchmark::DoNotOptimize(ready);
  return moving_boundary::World<int, 2>::get();
}

void worldToWorld(benchmark::State& state) {
  const moving_boundary::World<int, 2>& world = intWorld();
  std::vector<spatial::TPoint<double, 2>> pts;
  // Dividing by 2e4 maps [-1e6, 1e6] onto [-50, 50], the extent intWorld sets up. This copy is
  // made before the timed loop.
  for (const spatial::TPoint<double, 2>& p : points<double>())
    pts.emplace_back(p(spatial::cX) / 2e4, p(spatial::cY) / 2e4);
  for (auto _ : state) {
    // A long long holds the sum: a million int values of at most about 2.1e9 add up to roughly
    // 2.1e15.
    long long sum = 0;
    for (const spatial::TPoint<double, 2>& p : pts) sum += world.toWorld(p)(spatial::cX);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * pointCount);
}

void worldToProblem(benchmark::State& state) {
  const moving_boundary::World<int, 2>& world = intWorld();
  // The int points serve directly as world coordinates, without the scaling used in worldToWorld.
  const std::vector<spatial::TPoint<int, 2>>& pts = points<int>();
  for (auto _ : state) {
    double sum = 0;
    for (const spatial::TPoint<int, 2>& p : pts) sum += world.toProblemDomain(p)(spatial::cY);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * pointCount);
}

BENCHMARK_TEMPLATE(insideRing, int)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_TEMPLATE(boostWithin, int)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_TEMPLATE(insideRing, double)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_TEMPLATE(boostWithin, double)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(worldToWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(worldToProblem)->Unit(benchmark::kMillisecond);

}  // namespace
