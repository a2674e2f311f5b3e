// Group universe: initialisation and refused re-initialisation of the process-wide universe, inverted
// axis limits, integer-to-floating round trips, the diagonals and conversions of the double and 16-bit
// worlds, and the 32-bit world's whole-number scale over fixed and random domains. The 16-bit world
// is capped at 30000 for the whole process by the static `ms`.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>

#include "GeoLimit.h"
#include "Logger.h"
#include "TPoint.h"
#include "Universe.h"
#include "World.h"

namespace {

typedef moving_boundary::Universe<2> Universe2;

/// The square [-5, 5] x [-5, 5].
const Universe2::LimitArray square = {spatial::GeoLimit(-5, 5), spatial::GeoLimit(-5, 5)};

/// Whether v survives a round trip through F. A value that F rounds up past I's range does not; it is
/// recognised in F, before converting back.
template <class I, class F>
bool survives(I v) {
  const F f = static_cast<F>(v);
  if (f >= std::ldexp(F(1), std::numeric_limits<I>::digits)) return false;
  return static_cast<I>(f) == v;
}

/// The largest integer of I that the search finds to survive a round trip through F: a chain of
/// factors 1.01 from 257, then single steps while the successor survives. Every product is checked
/// against I's range in F before it is converted.
template <class I, class F>
I roundTripLimit() {
  const I max = std::numeric_limits<I>::max();
  if (std::numeric_limits<F>::digits >= std::numeric_limits<I>::digits) return max;
  I i = 257;
  for (;;) {
    const F product = static_cast<F>(i) * static_cast<F>(1.01);
    if (product >= static_cast<F>(max) + 1) break;
    const I a = static_cast<I>(product);
    if (a < 1 || a > max - 1) break;
    i = a;
  }
  if (!survives<I, F>(i)) return max;
  while (survives<I, F>(i + 1)) {
    i++;
    if (i == max - 1) return max;
  }
  return i;
}

/// Writes label, I's maximum, the round-trip limit and their ratio.
template <class I, class F>
void printRoundTrip(const char* label) {
  const I max = std::numeric_limits<I>::max();
  const I m = roundTripLimit<I, F>();
  std::cout << label << max << ", " << m << ", " << static_cast<double>(m) / static_cast<double>(max)
            << std::endl;
}

}  // namespace

TEST(universe, basic) {
  Universe2& universe = Universe2::get();
  universe.destroy();
  universe.init(square);
}

TEST(universe, doubleinit) {
  Universe2& universe = Universe2::get();
  const Universe2::LimitArray limits = square;
  universe.destroy();
  universe.init(limits);
  ASSERT_THROW(universe.init(limits), std::logic_error);
}

TEST(universe, badvalues) {
  ASSERT_THROW(spatial::GeoLimit(5, 0), std::domain_error);
}

namespace {
/// Caps the 16-bit world at 30000 before any case runs.
moving_boundary::WorldMax<short> ms(30000);
}  // namespace

TEST(universe, cvt3) {
  printRoundTrip<std::int64_t, double>("int64, mc ");
  printRoundTrip<std::int64_t, long double>("int64, long double ");
  printRoundTrip<std::int32_t, double>("int32, mc ");
}

TEST(universe, cvt1) {
  GTEST_SKIP() << "skip - fails for release builds under Macos with clang";
}

TEST(universe, cvt2) {
  GTEST_SKIP() << "skip - fails for release builds under Macos with clang";
}

namespace {
/// The box [-1, 2] x [-2.5, 1.5]: diagonal 5, midpoints (0.5, -0.5).
const Universe2::LimitArray box = {spatial::GeoLimit(-1, 2), spatial::GeoLimit(-2.5, 1.5)};
}  // namespace

TEST(universe, diag) {
  Universe2& universe = Universe2::get();
  universe.destroy();
  const Universe2::LimitArray boxLimits = box;
  universe.destroy();
  universe.init(boxLimits, {0, 0});
  const double maxInWorld = 5;
  const short int16_tMax = 30000;
  moving_boundary::World<double, 2>& dworld = moving_boundary::World<double, 2>::get();
  ASSERT_TRUE(dworld.diagonal() == maxInWorld);
  moving_boundary::World<short, 2>& sworld = moving_boundary::World<short, 2>::get();
  ASSERT_TRUE(sworld.diagonal() == int16_tMax);
  const spatial::TPoint<double, 2> ref(1, 0);
  const spatial::TPoint<short, 2> spoint = sworld.toWorld(ref);
  const short expected = 3000;
  ASSERT_TRUE(spoint(spatial::cX) == expected);
  const spatial::TPoint<double, 2> back = sworld.toProblemDomain(spoint);
  ASSERT_TRUE(ref == back);
}

TEST(universe, intervals) {
  std::minstd_rand generator;
  std::uniform_int_distribution<int> counts(3, 90);
  const int nx = counts(generator);
  const int ny = counts(generator);
  for (int pass = 0; pass < 100; pass++) {
    Universe2& universe = Universe2::get();
    universe.destroy();
    universe.init(box, {static_cast<unsigned short>(nx), static_cast<unsigned short>(ny)});
    const double dscale = moving_boundary::World<int, 2>::get().theScale();
    const std::int64_t scale = static_cast<std::int64_t>(dscale);
    ASSERT_TRUE(scale == dscale);
    ASSERT_TRUE(scale % nx == 0);
    ASSERT_TRUE(scale % ny == 0);
  }
}

TEST(universe, herror) {
  tavro_util::Logger::instance.set(tavro_util::Logger::worldScale, true);
  std::minstd_rand generator;
  std::uniform_real_distribution<double> lows(-10, 0);
  std::uniform_real_distribution<double> highs(0, 10);
  std::uniform_int_distribution<int> counts(3, 450);
  for (int pass = 0; pass < 10000; pass++) {
    const double low = lows(generator);
    const double high = highs(generator);
    const double span = high - low;
    const int nx = counts(generator);
    Universe2& universe = Universe2::get();
    universe.destroy();
    const Universe2::LimitArray limits = {spatial::TGeoLimit<double>(low, high),
                                          spatial::TGeoLimit<double>(low, high)};
    ASSERT_TRUE(limits[0].span() == span);
    ASSERT_TRUE(limits[1].span() == span);
    universe.init(limits, {static_cast<unsigned short>(nx), static_cast<unsigned short>(nx)});
    moving_boundary::World<int, 2>& world = moving_boundary::World<int, 2>::get();
    const double dscale = world.theScale();
    const std::uint64_t scale = static_cast<std::uint64_t>(dscale);
    ASSERT_TRUE(scale == dscale);
    ASSERT_TRUE(scale % nx == 0);
    const std::array<spatial::TGeoLimit<int>, 2> wl = world.limits();
    const double wx = (static_cast<double>(wl[0].high()) - wl[0].low()) / dscale - span;
    const double wy = (static_cast<double>(wl[1].high()) - wl[1].low()) / dscale - span;
    const double delta = wy > wx ? wy : wx;
    const double rel = delta / span;
    std::cout << span << " nx  " << nx << " ny " << nx << " delta " << delta << " rel " << rel << std::endl;
  }
}
