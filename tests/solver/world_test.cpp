// The scaled integer worlds and the double world: the worked domains, caps, refusals, destruction,
// conversions and persistence.
#include "World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>

#include "GeometryTestState.h"
#include "persist.h"

namespace {

using moving_boundary::World;
using moving_boundary::WorldTypeBase;
using spatial::GeoLimit;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The caps the solver's setting uses: the 16-bit world at 30000, the 64-bit one at Clipper's range.
typedef World<short, 2> ShortWorld;
typedef World<int, 2> IntWorld;
typedef World<double, 2> DoubleWorld;
typedef spatial::TPoint<double, 2> PointD;
typedef spatial::TPoint<short, 2> PointS;

// Constructing these objects is what sets the caps, as a side effect before main. The int world
// gets none here, and its trace lines below show the full 2147483647.
const moving_boundary::WorldMax<short> shortCap(30000);
const moving_boundary::WorldMax<long long> longCap(4611686018427387903LL);

/// What a world holds, widened to long long.
struct WorldValues {
  double scale;
  long long xLow, xHigh, yLow, yHigh, diagonal;
};

// get() creates the world on first use and throws when there is no universe yet. For the double
// world the casts cut the fractions, so a limit of -2.5 is held as -2.
template <class T>
WorldValues valuesOf() {
  const World<T, 2>& w = World<T, 2>::get();
  const auto l = w.limits();
  return {w.theScale(),
          static_cast<long long>(l[0].low()),
          static_cast<long long>(l[0].high()),
          static_cast<long long>(l[1].low()),
          static_cast<long long>(l[1].high()),
          static_cast<long long>(w.diagonal())};
}

// The checks do not stop at the first mismatch, so one run shows each field that differs. The
// scale is compared exactly, without a tolerance.
void expectValues(const WorldValues& got, const WorldValues& expected, const std::string& label) {
  EXPECT_EQ(got.scale, expected.scale) << label;
  EXPECT_EQ(got.xLow, expected.xLow) << label;
  EXPECT_EQ(got.xHigh, expected.xHigh) << label;
  EXPECT_EQ(got.yLow, expected.yLow) << label;
  EXPECT_EQ(got.yHigh, expected.yHigh) << label;
  EXPECT_EQ(got.diagonal, expected.diagonal) << label;
}

class WorldTest : public geometry_test::GeometryStateTest {
 protected:
  /// The box of the worked examples: x [-1, 2], y [-2.5, 1.5], diagonal 5.
  void initBox(unsigned short nx = 0, unsigned short ny = 0) {
    // The spans are 3 and 4, so the diagonal is exactly 5 and the expected scales can be worked
    // out by hand.
    initUniverse(GeoLimit(-1, 2), GeoLimit(-2.5, 1.5), nx, ny);
  }
};

// The short scale is 30000 / 5 = 6000. Limits are measured from the box centre (0.5, -0.5): half
// of the x span is 1.5, giving -9000 and 9000, and the upper limit is then raised by L, here 1.
// For int (3,5), L = lcm(6, 10) = 30, the scale drops to the multiple 107374170, and the upper
// limits rise by 30.
TEST_F(WorldTest, WorkedDomainsGiveExactScalesLimitsAndReports) {
  const struct {
    const char* label;
    unsigned short nx, ny;
    // The valuesOf instantiations share one signature, so worlds of different types fit in one
    // table.
    std::function<WorldValues()> values;
    WorldValues expected;
    const char* info;
    const char* trace;
  } cases[] = {
      {"short (0,0)",
       0,
       0,
       valuesOf<short>,
       {6000, -9000, 9001, -12000, 12001, 30000},
       "World type is 15 digits, scale is 6000\n",
       "SD:,30000,5,6000.0000000000000000,6000.0000000000000000,0,1\n"},
      {"int (0,0)",
       0,
       0,
       valuesOf<int>,
       {107374182, -161061273, 161061274, -214748364, 214748365, 536870910},
       "World type is 31 digits, scale is 1.07374e+08\n",
       "SD:,2147483647,5,107374182.3499999940395355,107374182.0000000000000000,0,1\n"},
      {"int (3,5)",
       3,
       5,
       valuesOf<int>,
       {107374170, -161061255, 161061285, -214748340, 214748370, 536870850},
       "World type is 31 digits, scale is 1.07374e+08\n",
       "SD:,2147483647,5,107374182.3499999940395355,107374170.0000000000000000,3,30\n"},
      {"long long (0,0)",
       0,
       0,
       valuesOf<long long>,
       {922337203685477632.0, -1383505805528216448LL, 1383505805528216449LL, -1844674407370955264LL,
        1844674407370955265LL, 4611686018427388160LL},
       "World type is 63 digits, scale is 9.22337e+17\n",
       "SD:,4611686018427387903,5,922337203685477632.0000000000000000"},
  };
  for (const auto& c : cases) {
    tavro_util::Logger::instance.set(tavro_util::Logger::trace);
    ::testing::internal::CaptureStdout();
    // Both calls stay inside the capture because the report can come from either: initBox
    // re-initialises worlds that exist already, while the first get() creates the one that does
    // not.
    initBox(c.nx, c.ny);
    const WorldValues got = c.values();
    const std::string out = ::testing::internal::GetCapturedStdout();
    expectValues(got, c.expected, c.label);
    EXPECT_THAT(out, HasSubstr(c.info)) << c.label;
    EXPECT_THAT(out, HasSubstr(c.trace)) << c.label;
  }
}

TEST_F(WorldTest, NothingIsReportedAtTheDefaultLevel) {
  tavro_util::Logger::instance.set(tavro_util::Logger::fatal);
  initBox();
  // The world must exist before the capture starts, so that the second initBox really
  // re-initialises one and has something it could report.
  ShortWorld::get();
  ::testing::internal::CaptureStdout();
  initBox();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(WorldTest, SixteenBitWorldConvertsBothWaysExactly) {
  initBox();
  const ShortWorld& w = ShortWorld::get();
  const PointD ref(1, 0);
  // The point is taken relative to the centre (0.5, -0.5) and then scaled: (0.5, 0.5) * 6000 =
  // (3000, 3000).
  const PointS s = w.toWorld(ref);
  EXPECT_EQ(s, PointS(3000, 3000));
  EXPECT_EQ(w.toProblemDomain(s), ref);
  // Going back, the scale is divided out and the centre added: -3000 / 6000 - 0.5 = -1 on the y
  // axis.
  EXPECT_EQ(w.toProblemDomain(short(-3000), spatial::cY), -1);
  // A distance is only scaled, 1500 / 6000 = 0.25; adding the centre would be wrong for a length.
  EXPECT_EQ(w.distanceToProblemDomain(short(1500)), 0.25);
  const double in[] = {6000, -6000};
  double out[2];
  w.toProblemDomain(in, out);
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[1], -1.5);
  EXPECT_EQ(&w.pointConverter(), &w);
  EXPECT_EQ(&w.universe(), &moving_boundary::Universe<2>::get());
  // Truncation toward zero on both sides of the origin.
  EXPECT_EQ(w.toWorld(PointD(0.5 + 1.0 / 12001, -0.5 - 1.0 / 12001)), PointS(0, 0));
}

TEST_F(WorldTest, DoubleWorldHasScaleOneAndUnshiftedLimits) {
  initBox();
  const DoubleWorld& w = DoubleWorld::get();
  EXPECT_EQ(w.theScale(), 1);
  EXPECT_EQ(w.diagonal(), 5);
  EXPECT_EQ(w.limits()[0], GeoLimit(-1, 2));
  EXPECT_EQ(w.limits()[1], GeoLimit(-2.5, 1.5));
  // Points are still taken relative to the centre, although the limits above keep the problem's
  // own coordinates: (1, 0) - (0.5, -0.5) = (0.5, 0.5).
  EXPECT_EQ(w.toWorld(PointD(1, 0)), PointD(0.5, 0.5));
}

TEST_F(WorldTest, WorldMaxKeepsTheSmallestPositiveCap) {
  const struct {
    short start, first, second, expected;
  } cases[] = {{0, 30000, 20000, 20000}, {0, 30000, 32767, 30000}, {-5, 100, 200, 100}, {0, 7, 7, 7}};
  // A start of zero or below counts as no cap, so the first value replaces it. After that only a
  // smaller one does: from -5, 100 is taken and 200 ignored.
  for (const auto& c : cases) {
    WorldTypeBase<short>::maxSupported = c.start;
    // The temporary is gone at the end of the statement; the cap it set in the static member
    // stays.
    moving_boundary::WorldMax<short>{c.first};
    moving_boundary::WorldMax<short>{c.second};
    EXPECT_EQ(WorldTypeBase<short>::maxSupported, c.expected) << c.start << " " << c.first << " " << c.second;
  }
  WorldTypeBase<int>::maxSupported = 30000;
  moving_boundary::WorldMax<int>{40000};
  EXPECT_EQ(WorldTypeBase<int>::maxSupported, 30000);
}

// Other tests here change these static caps, so this holds in a shared run only if they are put
// back between tests.
TEST_F(WorldTest, StaticCapsRanBeforeMain) {
  // The fixture saved the caps at its start; the values are those of the static objects above.
  EXPECT_EQ(WorldTypeBase<short>::maxSupported, 30000);
  EXPECT_EQ(WorldTypeBase<long long>::maxSupported, 4611686018427387903LL);
}

// The raw scale is the cap divided by the diagonal 5, cut to a multiple of L = 1. Caps of 7, 5 and
// 4 give 1.4, 1 and 0.8, which become 1, 1 and 0, below the minimum of 2.
TEST_F(WorldTest, ScaleBelowTwoIsRefusedAndKeepsTheWorld) {
  initBox();
  ShortWorld& w = ShortWorld::get();
  const WorldValues before = valuesOf<short>();
  const struct {
    short cap;
    const char* message;
  } cases[] = {
      {7, "unable to find decent scale for least common multiplier of 1 and scale 1.4, max supported is 7"},
      {5, "unable to find decent scale for least common multiplier of 1 and scale 1, max supported is 5"},
      {4, "unable to find decent scale for least common multiplier of 1 and scale 0.8, max supported is 4"},
  };
  for (const auto& c : cases) {
    WorldTypeBase<short>::maxSupported = c.cap;
    try {
      // The universe has not changed, so init is called on the world directly to make it read the
      // new cap.
      w.init();
      ADD_FAILURE() << "scale accepted with cap " << c.cap;
    } catch (const std::logic_error& e) {
      EXPECT_THAT(e.what(), StartsWith(std::string(c.message) + " at ZERororu/Solver/src/World:"));
    }
    // A refused init must leave the previous fields whole, not a mixture of old and new values.
    expectValues(valuesOf<short>(), before, "after refusal");
    EXPECT_EQ(WorldTypeBase<short>::maxSupported, c.cap);
  }
}

TEST_F(WorldTest, LeastCommonMultipleBeyondTheScaleIsRefused) {
  initBox();
  ShortWorld& w = ShortWorld::get();
  // L = 20000 exceeds floor(s0) = 6000: the scale would be 0; L = lcm(32766, 32762) does not fit 16 bits.
  EXPECT_THROW(initBox(10000, 10000), std::logic_error);
  // Initialising the universe passes on the refusal of a world, which need not be this one.
  // Calling init directly makes sure that the message read is the short world's.
  try {
    w.init();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_THAT(
        e.what(),
        StartsWith("unable to find decent scale for least common multiplier of 20000 and scale 6000,"));
  }
  // Here the least common multiple is 2 * 16383 * 16381 = 536739846, so the overflow of the 16-bit
  // type has to be noticed before the value is used.
  EXPECT_THROW(initBox(16383, 16381), std::logic_error);
  EXPECT_THROW(w.init(), std::logic_error);
  EXPECT_TRUE(moving_boundary::Universe<2>::get().locked()) << "the universe keeps its new values";
}

TEST_F(WorldTest, WideningPastTheTypeIsRefused) {
  initBox();
  ShortWorld& w = ShortWorld::get();
  const WorldValues before = valuesOf<short>();
  // L = 32766 and scale 65532: the x interval [-16383, 16383] would have to grow to 49149.
  WorldTypeBase<short>::maxSupported = 32767;
  // The diagonal is 0.5, so the raw scale is 32767 / 0.5 = 65534, and the largest multiple of
  // 32766 within it is 65532. The scale itself is accepted; the refusal comes from raising the
  // upper limit by L, 16383 + 32766 = 49149.
  EXPECT_THROW(initUniverse(GeoLimit(0, 0.5), GeoLimit(0, 0), 16383, 16383), std::logic_error);
  try {
    w.init();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(), StartsWith(" world scale not to be evenly divisible by desired scale65532 at "
                                     "ZERororu/Solver/src/World:"));
  }
  // The refused domain is cleared and the cap restored before the box is set up again, which shows
  // that the world recovers fully from a refusal.
  moving_boundary::Universe<2>::get().destroy();
  WorldTypeBase<short>::maxSupported = 30000;
  initBox();
  expectValues(valuesOf<short>(), before, "after a good init again");
}

TEST_F(WorldTest, CoordinatesBeyondTheTypeAreRefused) {
  initBox();
  World<long long, 2>& w = World<long long, 2>::get();
  const WorldValues before = valuesOf<long long>();
  // Uncapped, the scale rounds so that five times it passes the largest long long.
  WorldTypeBase<long long>::maxSupported = std::numeric_limits<long long>::max();
  // The largest long long divided by 5 rounds, as a double, up to 1844674407370955264. Five times
  // that is 9223372036854776320, which is 513 above the limit.
  try {
    w.init();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("out of range of the world type at ZERororu/Solver/src/World:"));
  }
  expectValues(valuesOf<long long>(), before, "after refusal");
}

TEST_F(WorldTest, ScaleDividesEveryNodeCount) {
  const unsigned short counts[][2] = {{1, 1},     {3, 5},      {17, 72},       {90, 3},
                                      {450, 449}, {1000, 999}, {16383, 16383}, {1, 16382}};
  for (const auto& n : counts) {
    // Other worlds may refuse these counts; the 32-bit world is initialised on its own afterwards.
    try {
      initBox(n[0], n[1]);
    } catch (const std::logic_error&) {
    }
    IntWorld& w = IntWorld::get();
    w.init();
    const long long scale = static_cast<long long>(w.theScale());
    // L is built from twice each node count, in long long so that large counts do not overflow.
    // For (17, 72) it is lcm(34, 144) = 2448.
    const long long l = std::lcm(2LL * n[0], 2LL * n[1]);
    // This shows that the scale is a whole number, without which the remainders below would say
    // nothing about the real scale.
    EXPECT_EQ(static_cast<double>(scale), w.theScale()) << n[0] << "," << n[1];
    EXPECT_EQ(scale % n[0], 0) << n[0] << "," << n[1];
    EXPECT_EQ(scale % n[1], 0) << n[0] << "," << n[1];
    // A span divisible by L splits into n equal integer steps on its axis, and half a step is an
    // integer too.
    for (const auto& limit : w.limits()) EXPECT_EQ(limit.span() % l, 0) << n[0] << "," << n[1];
  }
}

TEST_F(WorldTest, DestroyClearsEveryWorldUntilTheNextInit) {
  initBox();
  ShortWorld::get();
  IntWorld::get();
  DoubleWorld::get();
  // Destroying the universe zeroes the worlds but keeps the objects, so get() returns them without
  // throwing. It throws only when it has to create a world without a universe.
  moving_boundary::Universe<2>::get().destroy();
  expectValues(valuesOf<short>(), {0, 0, 0, 0, 0, 0}, "short");
  expectValues(valuesOf<int>(), {0, 0, 0, 0, 0, 0}, "int");
  EXPECT_EQ(DoubleWorld::get().theScale(), 0);
  // The cap belongs to the type and not to the domain, so it survives the destruction.
  EXPECT_EQ(WorldTypeBase<short>::maxSupported, 30000);
  // A destroyed universe is no domain to build on.
  EXPECT_THROW(ShortWorld::get().init(), std::logic_error);
  moving_boundary::Universe<2>::get().init({GeoLimit(-1, 2), GeoLimit(-2.5, 1.5)});
  // No world was initialised by hand here: the universe's init brought the existing ones up to
  // date.
  expectValues(valuesOf<short>(), {6000, -9000, 9001, -12000, 12001, 30000}, "short re-initialised");
  EXPECT_EQ(DoubleWorld::get().diagonal(), 5);
}

/// Persists a world, destroys it, restores it; checks the fields and returns the payload size.
template <class T>
size_t worldRoundTrip() {
  // The type is registered first, since its token goes to the stream ahead of the fields.
  // Destroying the world before the restore makes sure that matching values come from the stream
  // and not from memory.
  World<T, 2>& w = World<T, 2>::get();
  World<T, 2>::registerType();
  const WorldValues before = valuesOf<T>();
  std::stringstream ss;
  w.persist(ss);
  w.destroy();
  w.restore(ss);
  expectValues(valuesOf<T>(), before, tavro_persist::getTypeToken(typeid(World<T, 2>)));
  return ss.str().size() - tavro_persist::getTypeToken(typeid(World<T, 2>)).size();
}

TEST_F(WorldTest, PersistRestoreRoundTrips) {
  initBox(3, 5);
  // The sizes fit one 8-byte scale plus six values of the world's type, namely four limits, the
  // diagonal and the cap: 8 + 6 * 2 = 20, 8 + 6 * 4 = 32 and 8 + 6 * 8 = 56.
  EXPECT_EQ(worldRoundTrip<short>(), 20u);
  EXPECT_EQ(worldRoundTrip<int>(), 32u);
  EXPECT_EQ(worldRoundTrip<double>(), 56u);
  EXPECT_EQ(tavro_persist::getTypeToken(typeid(IntWorld)), "World<int,2>");
  EXPECT_EQ(tavro_persist::getTypeToken(typeid(ShortWorld)), "World<short,2>");
  EXPECT_EQ(tavro_persist::getTypeToken(typeid(DoubleWorld)), "World<double,2>");
}

TEST_F(WorldTest, RestoreWithAnotherCapIsRefused) {
  initBox();
  ShortWorld::registerType();
  ShortWorld& w = ShortWorld::get();
  std::stringstream ss;
  {
    // The inner block ends the write formatter's life before the read formatter is set up on the
    // same stream.
    tavro_persist::WriteFormatter wf(ss, 2, true);
    w.persist(ss);
  }
  // Stored coordinates depend on the cap they were scaled with, so a restore under another cap is
  // refused and not silently adapted.
  WorldTypeBase<short>::maxSupported = 20000;
  tavro_persist::ReadFormatter rf(ss, 2);
  try {
    w.restore(ss);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_THAT(e.what(),
                StartsWith("World<short,2> max supported readback 30000 differs from existing 20000 at "
                           "ZERororu/Solver/src/World:"));
  }
  EXPECT_EQ(w.theScale(), 6000) << "the other fields are already read";
}

// A fresh process: the worlds of earlier tests must not exist yet.
TEST(WorldFreshProcess, WorldBeforeTheUniverseIsRefusedAndNeverLinked) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child process runs the test program again from its start, so it has no
  // worlds left over from tests that ran earlier in the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool ok = false;
        try {
          IntWorld::get();
        } catch (const std::logic_error& e) {
          // The "i" is the compiler's own type name for int, as GCC and Clang give it; the short
          // world's message below has "s" in the same way.
          ok = std::string(e.what()).rfind(
                   "Creating World  i,2 with no universe at ZERororu/Solver/src/World:", 0) == 0;
        }
        moving_boundary::Universe<2>& u = moving_boundary::Universe<2>::get();
        u.init({GeoLimit(-1, 2), GeoLimit(-2.5, 1.5)});
        IntWorld& w = IntWorld::get();
        ok = ok && w.theScale() == 107374182 && w.nextWorld() == nullptr;
        u.destroy();
        try {
          // The universe exists but is destroyed, and creation must still be refused. The link
          // check after the next init would find the failed world if it had joined the list,
          // because a new world goes to the front, ahead of the int world.
          ShortWorld::get();
          ok = false;
        } catch (const std::logic_error& e) {
          ok = ok && std::string(e.what()).rfind("Creating World  s,2 with no universe", 0) == 0;
        }
        u.init({GeoLimit(-1, 2), GeoLimit(-2.5, 1.5)});
        ShortWorld& s = ShortWorld::get();
        ok = ok && s.nextWorld() == &w && w.nextWorld() == nullptr && s.theScale() == 6000;
        std::cerr << (ok ? "fresh ok" : "fresh failed") << std::endl;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "fresh ok");
  // The style is a global flag, so the saved value is put back for later death tests.
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
