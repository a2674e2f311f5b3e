// The process-wide problem domain: initialisation, refusal, axis access, destruction and persistence.
#include "Universe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "GeometryTestState.h"
#include "persist.h"

namespace {

using moving_boundary::Universe;
using spatial::GeoLimit;
using ::testing::StartsWith;

// The fixture adds nothing to its base. What the tests rely on is that initUniverse can be called
// repeatedly within one test, whereas Universe::init refuses a second call.
class UniverseTest : public geometry_test::GeometryStateTest {};

TEST_F(UniverseTest, InitComputesZerosAndDiagonal) {
  // Each zero is the midpoint of its axis: (-1 + 2) / 2 = 0.5 and (-2.5 + 1.5) / 2 = -0.5. The
  // extents 3 and 4 give a diagonal of exactly 5.
  initUniverse(GeoLimit(-1, 2), GeoLimit(-2.5, 1.5), 3, 5);
  const Universe<2>& u = Universe<2>::get();
  EXPECT_TRUE(u.locked());
  EXPECT_EQ(u.zeros()[0], 0.5);
  EXPECT_EQ(u.zeros()[1], -0.5);
  EXPECT_EQ(u.diagonal(), 5);
  EXPECT_EQ(u.numNodes()[1], 5);
  EXPECT_EQ(u.limitFor(1), GeoLimit(-2.5, 1.5));
  EXPECT_EQ(u.limitFor(spatial::cX), GeoLimit(-1, 2));

  initUniverse(GeoLimit(-50, 50), GeoLimit(-50, 50));
  // The reference taken earlier sees the new values, because get() hands out the same object each
  // time. Node counts that are left out become 0.
  EXPECT_EQ(u.numNodes()[0], 0);
  EXPECT_DOUBLE_EQ(u.diagonal(), std::sqrt(20000.0));
}

TEST_F(UniverseTest, SecondInitIsRefusedAndChangesNothing) {
  initUniverse(GeoLimit(-1, 2), GeoLimit(-2.5, 1.5), 3, 5);
  Universe<2>& u = Universe<2>::get();
  try {
    // All arguments differ from the first set, so a partial overwrite before the refusal would
    // show in the checks below.
    u.init({GeoLimit(0, 10), GeoLimit(0, 10)}, {7, 7});
    FAIL() << "second init accepted";
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(),
                StartsWith("Universe<REAL, 2> already initialized at ZERororu/Solver/src/Universe:"));
  }
  EXPECT_EQ(u.numNodes()[0], 3);
  EXPECT_EQ(u.numNodes()[1], 5);
  EXPECT_EQ(u.limits()[0], GeoLimit(-1, 2));
  EXPECT_EQ(u.zeros()[0], 0.5);
  EXPECT_EQ(u.diagonal(), 5);
}

TEST_F(UniverseTest, AxisBeyondTheDimensionIsRefused) {
  initUniverse(GeoLimit(-1, 2), GeoLimit(-2.5, 1.5));
  try {
    // Axes count from 0, so 2 is the first index past a two-dimensional world.
    Universe<2>::get().limitFor(2);
    FAIL();
  } catch (const std::domain_error& e) {
    EXPECT_THAT(e.what(),
                StartsWith("Invalid index 2 for 2 dimensional world at ZERororu/Solver/src/Universe:"));
  }
  EXPECT_NO_THROW(Universe<3>::get().limitFor(spatial::cZ));
}

TEST_F(UniverseTest, DestroyUnlocksAndZeroesTheLimitsOnly) {
  initUniverse(GeoLimit(-1, 2), GeoLimit(-2.5, 1.5), 3, 5);
  Universe<2>& u = Universe<2>::get();
  u.destroy();
  EXPECT_FALSE(u.locked());
  EXPECT_EQ(u.limits()[0], GeoLimit(0, 0));
  EXPECT_EQ(u.limits()[1], GeoLimit(0, 0));
  // Only the limits are reset. The diagonal and node counts keep their old values, so locked() is
  // the member that tells whether a universe is in force.
  EXPECT_EQ(u.diagonal(), 5);
  EXPECT_EQ(u.numNodes()[1], 5);
  // Destroying an unlocked universe is allowed, and init works again afterwards.
  EXPECT_NO_THROW(u.destroy());
  u.init({GeoLimit(0, 3), GeoLimit(0, 4)});
  EXPECT_EQ(u.diagonal(), 5);
}

/// Persists a universe, destroys it, restores it and compares every field; returns the payload size.
template <int N>
size_t roundTrip(const typename Universe<N>::LimitArray& limits,
                 const typename Universe<N>::CountArray& counts) {
  Universe<N>& u = Universe<N>::get();
  Universe<N>::registerType();
  // The instance is shared by the whole process and may still be locked, in which case init would
  // throw.
  u.destroy();
  u.init(limits, counts);
  // The expected values are copied out first, because u is the very object that restore
  // overwrites.
  const double diagonal = u.diagonal();
  const auto zeros = u.zeros();
  std::stringstream ss;
  u.persist(ss);
  u.destroy();
  u.restore(ss);
  EXPECT_TRUE(u.locked());
  EXPECT_EQ(u.limits(), limits);
  EXPECT_EQ(u.numNodes(), counts);
  EXPECT_EQ(u.zeros(), zeros);
  EXPECT_EQ(u.diagonal(), diagonal);
  // The stream also holds the type token, whose length depends on the type name, so it is
  // subtracted to leave the payload.
  return ss.str().size() - tavro_persist::getTypeToken(typeid(Universe<N>)).size();
}

TEST_F(UniverseTest, PersistRestoreRoundTripsWithFixedPayload) {
  // The third axis adds 87 - 61 = 26 bytes.
  EXPECT_EQ(roundTrip<2>({GeoLimit(-1, 2), GeoLimit(-2.5, 1.5)}, {3, 5}), 61u);
  EXPECT_EQ(roundTrip<3>({GeoLimit(-1, 2), GeoLimit(-2.5, 1.5), GeoLimit(0, 12)}, {3, 5, 9}), 87u);
  EXPECT_EQ(tavro_persist::getTypeToken(typeid(Universe<2>)), "Universe<2>");
  EXPECT_EQ(tavro_persist::getTypeToken(typeid(Universe<3>)), "Universe<3>");
}

TEST_F(UniverseTest, RestoreUnderAFormatterKeepsTheUnlockedState) {
  Universe<2>::registerType();
  initUniverse(GeoLimit(-1, 2), GeoLimit(-2.5, 1.5));
  Universe<2>& u = Universe<2>::get();
  u.destroy();
  std::stringstream ss;
  {
    // The inner block ends the formatter's lifetime before the stream is read back.
    tavro_persist::WriteFormatter wf(ss, 1, true);
    u.persist(ss);
  }
  // A locked universe with another diagonal is put in place, so restore has to overwrite both the
  // lock and the diagonal.
  initUniverse(GeoLimit(0, 1), GeoLimit(0, 1));
  tavro_persist::ReadFormatter rf(ss, 1);
  u.restore(ss);
  EXPECT_FALSE(u.locked());
  EXPECT_EQ(u.diagonal(), 5);
}

}  // namespace
