// The volume record: exact bytes of every kind, the refusals with their texts, and round trips of
// every kind through the persistence stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Polygon.h"
#include "persist.h"

namespace {

// Checks the byte form in which a volume is persisted, by comparing written records with
// hand-built strings and by reading intact, altered and cut records back. A record is a type token
// and a 16-bit kind (0 empty, 1 polygon, 2 collection), followed for the last two by the points, a
// flag telling whether the area is still to be computed, and the stored area. A collection also
// has a ring count and the index of its current ring. Types must be registered before records are
// written or read, which the fixtures do once per suite.
typedef spatial::TPoint<int, 2> PointI;
typedef std::vector<PointI> RingI;
typedef spatial::Volume<int, double, 2> VolumeI;

/// The raw bytes of a value.
template <class T>
std::string volumeRecordRaw(T value) {
  // Copies the object as it lies in memory, so multi-byte values have the byte order of the
  // machine running the test.
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

/// A persisted int point.
std::string pointI(int x, int y) {
  // The token takes 13 bytes and the coordinates 4 each where int has 32 bits, 21 in all; offsets
  // in the tests below rest on this.
  return "TPoint<int,2>" + volumeRecordRaw(x) + volumeRecordRaw(y);
}

const std::string headI = "Volume<int,double,2>";

class VolumeRecord : public ::testing::Test {
 protected:
  // The short instance is registered as well, so the record with its token, used below, names a
  // known type that is merely the wrong one for the reader.
  static void SetUpTestSuite() {
    spatial::Volume<double, double, 2>::registerType();
    spatial::Volume<short, double, 2>::registerType();
    VolumeI::registerType();
  }

  static std::string record(const VolumeI& v) {
    std::ostringstream os;
    v.persist(os);
    return os.str();
  }

  /// Reads a volume from `bytes`; the message of the expected failure E (empty when nothing failed).
  template <class E>
  static std::string readFailure(const std::string& bytes) {
    // Only failures of type E are turned into text. Another exception type leaves the function and
    // fails the calling test, so the kind of error is checked along with the message.
    std::istringstream is(bytes);
    try {
      VolumeI v(is, nullptr);
    } catch (const E& e) {
      return e.what();
    }
    return std::string();
  }
};

/// Whether `text` is `message` followed by the position in the volume source.
::testing::AssertionResult positioned(const std::string& text, const std::string& message) {
  const std::string prefix = message + " at ZERororu/Solver/src/Polygon:";
  // Only the beginning is compared, as a position follows the colon. A text shorter than the
  // prefix compares unequal and does not throw.
  if (text.compare(0, prefix.size(), prefix) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << text << "\" does not begin with \"" << prefix << '"';
}

// Both rings end up closed, the first by nextSection and the second by close. The area is not
// asked for, so records of this volume carry the flag 1 and an area of 0.
VolumeI triangles() {
  VolumeI v(2, nullptr);
  for (const PointI& p : {PointI(0, 0), PointI(2, 0), PointI(0, 2)}) v.add(p);
  v.nextSection();
  for (const PointI& p : {PointI(5, 5), PointI(6, 5), PointI(5, 6)}) v.add(p);
  v.close();
  return v;
}

TEST_F(VolumeRecord, EveryKindWritesItsExactBytes) {
  // Built as empty with 0, the volume turns into a polygon at the first add, and its record has
  // kind 1.
  VolumeI onePoint(0, nullptr);
  onePoint.add(PointI(3, 4));
  VolumeI measured(0, nullptr);
  for (const PointI& p : {PointI(0, 0), PointI(1, 0), PointI(1, 1)}) measured.add(p);
  measured.close();
  // Called for its effect: it stores the area 0.5 and clears the flag, both of which show in the
  // expected bytes.
  measured.volume();
  VolumeI collection = triangles();
  const std::string closedTriangle = pointI(0, 0) + pointI(2, 0) + pointI(0, 2) + pointI(0, 0);
  const std::string secondTriangle = pointI(5, 5) + pointI(6, 5) + pointI(5, 6) + pointI(5, 5);
  struct Case {
    const char* name;
    const VolumeI* volume;
    std::string bytes;
  };
  // Strings containing zero bytes are given with their length, since a plain literal would end at
  // the first zero. The kind is spelled low byte first. In the collection, the 16-bit 1 after the
  // rings is the index of the current ring, the second.
  const Case cases[] = {
      {"empty", nullptr, headI + std::string("\0\0", 2)},
      {"one point never measured", &onePoint,
       headI + std::string("\1\0", 2) + volumeRecordRaw<std::uint64_t>(1) + pointI(3, 4) + "\1" +
           volumeRecordRaw(0.0)},
      {"closed after volume", &measured,
       headI + std::string("\1\0", 2) + volumeRecordRaw<std::uint64_t>(4) + pointI(0, 0) + pointI(1, 0) +
           pointI(1, 1) + pointI(0, 0) + std::string("\0", 1) + volumeRecordRaw(0.5)},
      {"collection", &collection,
       headI + std::string("\2\0", 2) + volumeRecordRaw<std::uint64_t>(2) +
           volumeRecordRaw<std::uint64_t>(4) + closedTriangle + volumeRecordRaw<std::uint64_t>(4) +
           secondTriangle + volumeRecordRaw<std::uint16_t>(1) + "\1" + volumeRecordRaw(0.0)},
  };
  const VolumeI empty(0, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(record(c.volume ? *c.volume : empty), c.bytes);
  }
  // The 20 characters of the token plus the 2 bytes of the kind: an empty volume stores no flag
  // and no area.
  EXPECT_EQ(record(empty).size(), 22u);
}

TEST_F(VolumeRecord, ReadingAnswersFromTheStoredAreaAndCurrentRing) {
  // The square has area 1 but the record says 42 with the flag 0, so getting 42 proves that the
  // stored value is used without computing.
  const std::string square = headI + std::string("\1\0", 2) + volumeRecordRaw<std::uint64_t>(5) +
                             pointI(0, 0) + pointI(1, 0) + pointI(1, 1) + pointI(0, 1) + pointI(0, 0) +
                             std::string("\0", 1) + volumeRecordRaw(42.0);
  std::istringstream is(square);
  const VolumeI stored(is, nullptr);
  EXPECT_DOUBLE_EQ(stored.volume(), 42);

  std::string bytes = record(triangles());
  // Counted from the end: 8 bytes of area, 1 of flag, then the 2 bytes of the current ring index.
  const size_t currentAt = bytes.size() - 1 - sizeof(double) - 2;
  ASSERT_EQ(bytes.substr(currentAt, 2), volumeRecordRaw<std::uint16_t>(1));
  bytes.replace(currentAt, 2, volumeRecordRaw<std::uint16_t>(0));
  std::istringstream patched(bytes);
  VolumeI v(patched, nullptr);
  // With the index changed from 1 to 0, the point joins the first ring, which grows from 4 to 5
  // points while the second keeps its 4.
  v.add(PointI(9, 9));
  EXPECT_EQ(v.points()[0].size(), 5u);
  EXPECT_EQ(v.points()[0].back(), PointI(9, 9));
  EXPECT_EQ(v.points()[1].size(), 4u);
}

// Covers a kind above 2, a kind of 65535 that is reported as -1 because it is read as signed, and
// a current ring index that must be below the ring count: 0 fails with no rings and 1 fails with
// one. Tokens of another volume instance or another point dimension are refused as well.
TEST_F(VolumeRecord, BadRecordsAreRefusedWithTheirTexts) {
  EXPECT_TRUE(positioned(readFailure<std::out_of_range>(headI + volumeRecordRaw<std::uint16_t>(3)),
                         "Volume readback number polys 3out of range 0 - 2"));
  EXPECT_TRUE(positioned(readFailure<std::out_of_range>(headI + volumeRecordRaw<std::uint16_t>(65535)),
                         "Volume readback number polys -1out of range 0 - 2"));
  EXPECT_TRUE(positioned(readFailure<std::out_of_range>(
                             headI + volumeRecordRaw<std::uint16_t>(2) + volumeRecordRaw<std::uint64_t>(0) +
                             volumeRecordRaw<std::uint16_t>(0) + "\1" + volumeRecordRaw(0.0)),
                         "Retrieved index 0 >= 0"));
  EXPECT_TRUE(positioned(readFailure<std::out_of_range>(
                             headI + volumeRecordRaw<std::uint16_t>(2) + volumeRecordRaw<std::uint64_t>(1) +
                             volumeRecordRaw<std::uint64_t>(1) + pointI(1, 1) +
                             volumeRecordRaw<std::uint16_t>(1) + "\1" + volumeRecordRaw(0.0)),
                         "Retrieved index 1 >= 1"));
  EXPECT_FALSE(
      readFailure<std::invalid_argument>("Volume<short,double,2>" + volumeRecordRaw<std::uint16_t>(0))
          .empty());
  EXPECT_FALSE(readFailure<std::invalid_argument>(
                   headI + volumeRecordRaw<std::uint16_t>(1) + volumeRecordRaw<std::uint64_t>(1) +
                   "TPoint<int,3>" + volumeRecordRaw(1) + volumeRecordRaw(1) + "\1" + volumeRecordRaw(0.0))
                   .empty());
  const std::string whole = record(triangles());
  // The cuts fall inside the kind (20 bytes of token plus 1), inside the first point's token (20 +
  // 2 + 8 + 8 = 38, plus 2) and one byte before the end of the area.
  for (size_t cut : {size_t(21), size_t(40), whole.size() - 1})
    EXPECT_FALSE(readFailure<std::exception>(whole.substr(0, cut)).empty()) << cut;
}

// Puts five values at each of the 225 byte positions, hitting tokens, counts, coordinates, index,
// flag and area in turn. There is no expected result: a record may read back or throw something
// derived from std::exception, but any other exception or a crash fails the test.
TEST_F(VolumeRecord, MutatedRecordsReadBackOrFailCleanly) {
  const std::string original = record(triangles());
  for (size_t at = 0; at < original.size(); at++) {
    for (unsigned char value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
      std::string bytes = original;
      bytes[at] = static_cast<char>(value);
      std::istringstream is(bytes);
      try {
        const VolumeI v(is, nullptr);
        // A damaged record that was accepted must also bear use, so its segments are walked before
        // the points and the area are asked for.
        for (size_t i = 0; v.more(i); i++) v.getSegment(i);
        v.points();
        v.volume();
      } catch (const std::exception&) {
        continue;  // refused with an exception: nothing else is asked of a damaged record
      }
    }
  }
}

// Without a ring there is no current one whose index could be written. The failure must come
// before the first byte, so that the stream holds no partial record.
TEST_F(VolumeRecord, CollectionWithoutRingsCannotBeWritten) {
  std::ostringstream os;
  const VolumeI v(2, nullptr);
  try {
    v.persist(os);
    FAIL() << "persist must throw";
  } catch (const std::domain_error& e) {
    EXPECT_TRUE(positioned(e.what(), "Can't find index of current pointer"));
  }
  EXPECT_TRUE(os.str().empty());
}

TEST_F(VolumeRecord, LongLongInstancesHaveNoTokens) {
  // The registry cannot forget a token: when an earlier test in this process registered "long long"
  // (the container round trips do), the premise no longer holds.
  try {
    tavro_persist::getTypeToken(typeid(long long));
    GTEST_SKIP() << "long long was registered earlier in this process";
  } catch (const std::invalid_argument&) {
  }
  try {
    spatial::Volume<long long, double, 2>::registerType();
    FAIL() << "registration must fail";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("not registered with call to registerTypeToken"), std::string::npos);
  }
  // The extra parentheses keep the commas of the template arguments from being taken as separators
  // of macro arguments.
  EXPECT_THROW((spatial::Volume<long long, long double, 2>::registerType()), std::invalid_argument);
}

/// Round trips of every kind, for every registered instance.
template <class C>
class VolumeRoundTrip : public ::testing::Test {
 protected:
  typedef spatial::Volume<C, double, 2> Vol;
  typedef spatial::TPoint<C, 2> P;

  static void SetUpTestSuite() { Vol::registerType(); }

  /// Empty, one open polygon, a measured rectangle and a collection.
  static std::vector<Vol> samples() {
    // The collection starts as a single polygon and changes kind at nextSection. Its area is
    // measured at the end, so its record carries a computed value, unlike that of the open
    // polygon.
    std::vector<Vol> volumes;
    volumes.emplace_back(0, nullptr);
    volumes.emplace_back(1, nullptr);
    volumes.back().add(P(1, 2));
    volumes.back().add(P(3, 5));
    volumes.emplace_back(std::array<C, 2>{2, 3}, std::array<C, 2>{4, 5});
    volumes.emplace_back(1, nullptr);
    for (const P& p : {P(0, 0), P(4, 0), P(4, 4), P(0, 4)}) volumes.back().add(p);
    volumes.back().nextSection();
    for (const P& p : {P(1, 1), P(2, 1), P(2, 2)}) volumes.back().add(p);
    volumes.back().close();
    volumes.back().volume();
    return volumes;
  }
};

typedef ::testing::Types<double, short, int> Registered;
TYPED_TEST_SUITE(VolumeRoundTrip, Registered);

TYPED_TEST(VolumeRoundTrip, EveryKindComesBackUnchanged) {
  typedef typename TestFixture::Vol Vol;
  for (bool dictionary : {false, true}) {
    SCOPED_TRACE(dictionary ? "with dictionary" : "without dictionary");
    const std::vector<Vol> written = TestFixture::samples();
    std::stringstream stream;
    {
      // The inner block ends the writer's life before a reader is set up on the same stream.
      tavro_persist::WriteFormatter formatter(stream, 3, dictionary);
      for (const Vol& v : written) v.persist(stream);
    }
    tavro_persist::ReadFormatter formatter(stream, 3);
    for (const Vol& v : written) {
      // The records lie one after another in one stream, so each read must consume exactly its own
      // bytes, or the next volume would start at the wrong place.
      const Vol back(stream, nullptr);
      EXPECT_EQ(back.points(), v.points());
      EXPECT_EQ(back.empty(), v.empty());
      // Equal points do not prove an equal kind, so the dynamic types of the implementations are
      // compared too.
      EXPECT_EQ(typeid(back.implementation()), typeid(v.implementation()));
      // The open polygon is the sample with two points in its first ring, and asking for its area
      // would throw. Testing for an empty list first keeps the index 0 valid.
      if (v.points().empty() || v.points()[0].size() != 2) {
        EXPECT_EQ(back.volume(), v.volume());
      }
    }
  }
}

}  // namespace
