// Mesh definitions and element offsets: their records, round trips and the definition's check value.
#include "MeshDef.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ElementOffset.h"
#include "persist.h"

namespace {

template <class T>
std::string meshdefRaw(T value) {
  // Copies the value's bytes in the machine's own order, so the expected record is right on
  // whatever platform runs the test. T must be a plain arithmetic type.
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length adds up as 16 characters of type name, four shorts (8), two size_t (16), one short
// (2) and one 32-bit integer (4), which makes 46 where size_t has eight bytes.
TEST(MeshDef, ShortDefinitionWritesItsFortySixBytesAndComesBack) {
  // The type must be registered before persist() is called, as the record opens with its name.
  spatial::MeshDef<short, 2>::registerType();
  const spatial::MeshDef<short, 2> md({2, 3}, {0, 0}, {11, 17});
  std::ostringstream os;
  md.persist(os);
  const std::string expected = "MeshDef<short,2>" + meshdefRaw<short>(2) + meshdefRaw<short>(3) +
                               meshdefRaw<short>(0) + meshdefRaw<short>(0) + meshdefRaw<size_t>(11) +
                               meshdefRaw<size_t>(17) + meshdefRaw<short>(0) + meshdefRaw<std::int32_t>(1);
  EXPECT_EQ(os.str(), expected);
  EXPECT_EQ(os.str().size(), 46u);
  std::istringstream is(os.str());
  const spatial::MeshDef<short, 2> back(is);
  EXPECT_EQ(back.startCorner(spatial::cX), 2);
  EXPECT_EQ(back.startCorner(spatial::cY), 3);
  EXPECT_EQ(back.interval(spatial::cX), 0);
  EXPECT_EQ(back.interval(spatial::cY), 0);
  EXPECT_EQ(back.numCells(spatial::cX), 11u);
  EXPECT_EQ(back.numCells(spatial::cY), 17u);
  EXPECT_EQ(back.checkvalue(), md.checkvalue());
  // The coordinates fold to -15536, as in the table further down, and the two cell counts are then
  // combined by exclusive or.
  EXPECT_EQ(md.checkvalue(), -15536 ^ 11 ^ 17);
}

TEST(MeshDef, OtherCoordinateTypesRoundTripThroughTheStream) {
  spatial::MeshDef<double, 2>::registerType();
  spatial::MeshDef<int, 2>::registerType();
  const spatial::MeshDef<double, 2> d({-3.2, 7.0}, {0.34 / 30, 3.4 / 40}, {30, 40});
  const spatial::MeshDef<int, 2> i({-1000, -2000}, {40, 25}, {50, 160});
  for (bool dictionary : {false, true}) {
    std::stringstream stream;
    {
      // The writing formatter ends with this block, before the reading one is attached to the same
      // stream.
      tavro_persist::WriteFormatter formatter(stream, 1, dictionary);
      d.persist(stream);
      i.persist(stream);
    }
    tavro_persist::ReadFormatter formatter(stream, 1);
    const spatial::MeshDef<double, 2> dBack(stream);
    const spatial::MeshDef<int, 2> iBack(stream);
    EXPECT_EQ(dBack.startCorner(spatial::cX), -3.2);
    EXPECT_EQ(dBack.interval(spatial::cY), 3.4 / 40);
    // The smaller of the two intervals: 0.34 / 30 is about 0.011 against 0.085, and 25 against 40
    // below.
    EXPECT_EQ(dBack.minimumInterval(), 0.34 / 30);
    EXPECT_EQ(dBack.checkvalue(), d.checkvalue());
    EXPECT_EQ(iBack.startCorner(spatial::cY), -2000);
    EXPECT_EQ(iBack.interval(spatial::cX), 40);
    EXPECT_EQ(iBack.numCells(spatial::cY), 160u);
    EXPECT_EQ(iBack.minimumInterval(), 25);
    EXPECT_EQ(iBack.checkvalue(), i.checkvalue());
  }
}

// The expected numbers fit a sum whose magnitude is multiplied by ten until it wraps to a negative
// value: 2 + 3 = 5 goes to 50000, which is -15536 in a short. 30000 + 30000 wraps to -5536, and
// 55360 becomes -10176. An interval of 1 counts as 17, and 170000 wraps to -26608. Zero would stay
// zero for ever and SHRT_MIN has no positive counterpart, so both must end at once.
TEST(MeshDef, CheckValueFoldEndsForEveryInput) {
  struct Case {
    const char* name;
    short x;
    short y;
    short hx;
    short hy;
    long long expected;
  };
  const Case cases[] = {
      {"five", 2, 3, 0, 0, -15536},
      {"zero", 0, 0, 0, 0, 0},
      {"negative five", -2, -3, 0, 0, -15536},
      {"most negative", SHRT_MIN, 0, 0, 0, SHRT_MIN},
      {"wraps in short", 30000, 30000, 0, 0, -10176},
      {"power of two", 16384, 0, 0, 0, SHRT_MIN},
      {"intervals count seventeen times", 0, 0, 1, 0, 170000 - 3 * 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const spatial::MeshDef<short, 2> md({c.x, c.y}, {c.hx, c.hy}, {0, 0});
    EXPECT_EQ(md.checkvalue(), c.expected);
  }
  const spatial::MeshDef<int, 2> zeroI({0, 0}, {0, 0}, {3, 5});
  EXPECT_EQ(zeroI.checkvalue(), 3 ^ 5);
  const spatial::MeshDef<int, 2> lowestI({INT_MIN, 0}, {0, 0}, {0, 0});
  EXPECT_EQ(lowestI.checkvalue(), INT_MIN);
  // The sum itself wraps to the lowest value, which ends the fold as SHRT_MIN does.
  const spatial::MeshDef<long long, 2> wideL({LLONG_MAX, 1}, {0, 0}, {0, 0});
  EXPECT_EQ(wideL.checkvalue(), LLONG_MIN);
  const spatial::MeshDef<long long, 2> fiveL({2, 3}, {0, 0}, {0, 0});
  EXPECT_LT(fiveL.checkvalue(), 0);
}

TEST(MeshDef, DoubleCheckValueIsDefinedAndTellsDefinitionsApart) {
  const spatial::MeshDef<double, 2> a({-3.2, 7.0}, {0.34 / 30, 3.4 / 40}, {30, 40});
  const spatial::MeshDef<double, 2> same({-3.2, 7.0}, {0.34 / 30, 3.4 / 40}, {30, 40});
  const spatial::MeshDef<double, 2> moved({-3.1, 7.0}, {0.34 / 30, 3.4 / 40}, {30, 40});
  EXPECT_EQ(a.checkvalue(), same.checkvalue());
  EXPECT_NE(a.checkvalue(), moved.checkvalue());
  // The fold of zero is 0, so only the cell counts remain: 0 ^ 2 ^ 0 = 2.
  const spatial::MeshDef<double, 2> zero({0, 0}, {0, 0}, {2, 0});
  EXPECT_EQ(zero.checkvalue(), 2);
  // Multiplying NaN or infinity by ten does not make it negative, so these inputs need an end of
  // their own; only the sign of the result is fixed.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const spatial::MeshDef<double, 2> notANumber({nan, 0}, {0, 0}, {0, 0});
  EXPECT_LT(notANumber.checkvalue(), 0);
  const spatial::MeshDef<double, 2> infinite({std::numeric_limits<double>::infinity(), 0}, {0, 0}, {0, 0});
  EXPECT_LT(infinite.checkvalue(), 0);
}

TEST(ElementOffset, PersistsItsTwoSignedBytes) {
  spatial::ElementOffset<2>::registerType();
  const std::array<size_t, 2> one = {3, 4};
  const std::array<size_t, 2> two = {7, 12};
  // The offset is the second position minus the first: 7 - 3 = 4 and 12 - 4 = 8.
  const spatial::ElementOffset<2> offset(one, two);
  EXPECT_EQ(offset[0], 4);
  EXPECT_EQ(offset[1], 8);
  std::ostringstream os;
  offset.persist(os);
  EXPECT_EQ(os.str(), std::string("ElementOffset<2>\x04\x08"));
  std::istringstream is(os.str());
  EXPECT_EQ(spatial::ElementOffset<2>(is), offset);

  // The positions are unsigned, so the difference has to come out as -4 and -8 and not as a huge
  // wrapped number.
  const spatial::ElementOffset<2> back(two, one);
  EXPECT_EQ(back[0], -4);
  EXPECT_EQ(back[1], -8);
  std::stringstream stream;
  {
    tavro_persist::WriteFormatter formatter(stream, 2, true);
    back.persist(stream);
  }
  tavro_persist::ReadFormatter formatter(stream, 2);
  EXPECT_EQ(spatial::ElementOffset<2>(stream), back);
}

TEST(ElementOffset, StepsBeyondASignedByteAreRefused) {
  const std::array<size_t, 2> origin = {0, 200};
  // From (0, 200) these are the extreme steps a signed byte holds: +127, and 72 - 200 = -128. One
  // further either way, +128 or 71 - 200 = -129, must throw and not wrap.
  EXPECT_NO_THROW(spatial::ElementOffset<2>(origin, std::array<size_t, 2>{127, 72}));
  EXPECT_THROW(spatial::ElementOffset<2>(origin, std::array<size_t, 2>{128, 200}), std::out_of_range);
  EXPECT_THROW(spatial::ElementOffset<2>(origin, std::array<size_t, 2>{0, 71}), std::out_of_range);
}

}  // namespace
