// Groups volume, persist (complexVolume) and array: volumes of double polygons built polygon by
// polygon and section by section, filled in one block, walked segment by segment, exchanged, and
// written to and read back from a persistence stream. The polygons are random stars drawn from the C
// library's rand(), which nothing seeds; two cases draw them into MATLAB scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "Logger.h"
#include "MatlabPolygon.h"
#include "MatlabPolygons.h"
#include "MatlabStatements.h"
#include "Segment.h"
#include "TPoint.h"
#include "Volume.h"
#include "persist.h"

namespace {

typedef spatial::TPoint<double, 2> Point;
typedef spatial::Volume<double, double, 2> VolumeD;

/// A star-shaped ring about a random centre, every vertex strictly inside (-extent, extent) in both
/// coordinates, closed by a copy of its first vertex. The angle is accumulated by repeated addition, so
/// some side counts try one direction more.
std::vector<Point> randPolygon(std::uint64_t extent, std::uint64_t sideLimit) {
  std::vector<Point> ring;
  const std::uint64_t sides = static_cast<std::uint64_t>(std::rand()) % (sideLimit - 3) + 3;
  const int cx = static_cast<int>(static_cast<std::uint64_t>(std::rand()) % extent);
  const int cy = static_cast<int>(static_cast<std::uint64_t>(std::rand()) % extent);
  const double step = 360.0 / static_cast<double>(sides);
  const double limit = static_cast<double>(extent);
  for (double angle = 0.0; angle < 360; angle += step) {
    const double theta = angle * 3.141592653589793 / 180;
    const int m = static_cast<int>(static_cast<std::uint64_t>(std::rand()) % extent);
    for (int r = m + 1; r >= 1; r--) {
      const double x = std::cos(theta) * r + cx;
      const double y = r * std::sin(theta) + cy;
      if (std::abs(x) < limit && std::abs(y) < limit) {
        ring.push_back(Point(x, y));
        break;
      }
    }
  }
  ring.push_back(ring.front());
  return ring;
}

/// A volume of up to four random polygons side by side in disjoint squares of side 1000; sections
/// from the fifth on stay empty. The last two parameters are not used.
VolumeD multiple(std::uint64_t count, std::uint64_t = 0, int = 0) {
  static const double shifts[4][2] = {{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}};
  VolumeD v(0, nullptr);
  for (std::uint64_t k = 0; k < count; k++) {
    v.nextSection();
    const std::vector<Point> ring = randPolygon(500, 100);
    if (k >= 4) continue;
    VolumeD::iterator out = v.fillingIterator(ring.size());
    for (const Point& p : ring) *out++ = Point(p(spatial::cX) + shifts[k][0], p(spatial::cY) + shifts[k][1]);
  }
  return v;
}

/// Holds the logger at `level` for its lifetime.
class LoggerLevelScope {
 public:
  explicit LoggerLevelScope(tavro_util::Logger::Level level)
      : saved_(tavro_util::Logger::instance.currentLevel()) {
    tavro_util::Logger::instance.set(level);
  }
  ~LoggerLevelScope() { tavro_util::Logger::instance.set(saved_); }
  LoggerLevelScope(const LoggerLevelScope&) = delete;
  LoggerLevelScope& operator=(const LoggerLevelScope&) = delete;

 private:
  tavro_util::Logger::Level saved_;  ///< level restored at the end
};

/// Writes a four-polygon volume twice to "polyVolume.dat", before and after its area is computed,
/// behind a header whose dictionary is listed at info level, and reads both back.
void testVolumePolygonsPersistence() {
  VolumeD::registerType();
  VolumeD v = multiple(4);
  {
    std::ofstream out("polyVolume.dat", std::ios::binary | std::ios::trunc);
    std::unique_ptr<tavro_persist::WriteFormatter> formatter;
    {
      LoggerLevelScope listDictionary(tavro_util::Logger::info);
      formatter.reset(new tavro_persist::WriteFormatter(out, 1, true));
    }
    out.exceptions(std::ios::badbit | std::ios::eofbit | std::ios::failbit);
    v.persist(out);
    v.volume();
    v.persist(out);
  }
  std::ifstream in("polyVolume.dat", std::ios::binary);
  in.exceptions(std::ios::badbit | std::ios::failbit);
  tavro_persist::ReadFormatter reader(in, 1);
  const VolumeD restored(in, nullptr);
  const VolumeD restored2(in, nullptr);
  const double orig = v.volume();
  ASSERT_TRUE(orig == restored.volume());
  ASSERT_TRUE(orig == restored2.volume());
}

}  // namespace

TEST(volume, polygons) {
  VolumeD v(0, nullptr);
  v.nextSection();
  v.add(Point(1, 2));
  v.add(Point(2, 2));
  v.add(Point(2, 1));
  v.nextSection();
  v.add(Point(3, 2));
  v.add(Point(3, 3));
  v.add(Point(2, 3));
}

TEST(volume, multipoly) {
  std::ofstream script("multipoly.m");
  matlabBridge::FigureName("Random multiple polygons").write(script);
  for (int pass = 0; pass < 5; pass++) {
    for (std::uint64_t n = 2; n <= 4; n++) {
      const VolumeD v = multiple(n);
      matlabBridge::TPolygons<double> polygons("g+-", 1, 6);
      for (const std::vector<Point>& ring : v.points()) {
        for (const Point& p : ring) polygons.add(p(spatial::cX), p(spatial::cY));
        polygons.nextPolygon();
      }
      polygons.write(script);
      script << "pause;" << std::endl << "cla;" << std::endl;
    }
  }
}

TEST(volume, polyaccessor) {
  const VolumeD v = multiple(4);
  long double total = 0;
  for (size_t i = 0; v.more(i); i++) {
    const spatial::Segment<double, 2> s = v.getSegment(i);
    const long double dx = static_cast<long double>(s.a()(spatial::cX)) - s.b()(spatial::cX);
    const long double dy = static_cast<long double>(s.a()(spatial::cY)) - s.b()(spatial::cY);
    total += std::sqrt(dx * dx + dy * dy);
  }
  std::cout << total << std::endl;
}

TEST(volume, persistpoly) {
  testVolumePolygonsPersistence();
}

TEST(persist, complexVolume) {
  testVolumePolygonsPersistence();
}

TEST(volume, randpoly) {
  std::ofstream script("randpoly.m");
  matlabBridge::FigureName("Random polygons").write(script);
  for (int pass = 0; pass < 20; pass++) {
    matlabBridge::Polygon polygon("k+-", 3, 6);
    for (const Point& p : randPolygon(10000, 100)) polygon.add(p(spatial::cX), p(spatial::cY));
    polygon.write(script);
    script << "pause;" << std::endl << "cla;" << std::endl;
  }
}

TEST(volume, intersections) {}

TEST(volume, swaptest) {
  VolumeD a(0, nullptr);
  const std::vector<Point> ring = randPolygon(1000, 20);
  VolumeD::iterator out = a.fillingIterator(ring.size());
  for (const Point& p : ring) *out++ = p;
  const double theVol = a.volume();
  VolumeD b(0, nullptr);
  ASSERT_TRUE(b.volume() == 0);
  a.swap(b);
  ASSERT_TRUE(a.volume() == 0);
  ASSERT_TRUE(b.volume() == theVol);
}

TEST(volume, persist) {
  std::ofstream out("volume.dat");
  GTEST_SKIP() << "test needs configuration (e.g. registration of spatial::Volume)";
}

TEST(array, exists) {
  std::cout << " a = b " << true << std::endl;
}
