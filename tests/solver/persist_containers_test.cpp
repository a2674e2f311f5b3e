/*
 * Checks that vectors and arrays of numbers, strings and points come back unchanged from a stream,
 * and how restoring ends when the input is bad. A type list ties an element type to its writer and
 * reader, and the typed tests run the same save and restore steps for each entry over the values
 * from samples(). The plain tests then pin byte sizes, reuse of vector storage, false counts,
 * streams that cannot seek, and short or mismatched data. Tokens must be registered before points
 * are written or read, and the registrations last for the whole process.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "PersistTestPoint.h"
#include "persistContainers.h"

using namespace tavro_persist;

namespace {

// One element kind: its element type, writer and reader, and sample values.
template <class T, class W, class R>
struct Kind {
  using Element = T;
  using Writer = W;
  using Reader = R;
};

template <class T>
using Binary = Kind<T, persistWriteBinaryType, persistReadBinaryType<T>>;
template <class T>
using Point = Kind<PersistTestPoint<T>, persistWrite, persistReadPersistentType<PersistTestPoint<T>>>;
using String = Kind<std::string, persistWriteString<unsigned char>, persistReadString<unsigned char>>;

// The array test takes the first three values, so each specialisation must return at least three.
// The vector test also uses the last value as stale content.
template <class T>
std::vector<T> samples() {
  return {T(0), std::numeric_limits<T>::max(), std::numeric_limits<T>::lowest(), T(7)};
}
template <>
std::vector<double> samples<double>() {
  return {0.0, -1.5, 0.6665666666666666, std::numeric_limits<double>::max(), -0.0};
}
template <>
std::vector<std::string> samples<std::string>() {
  // 255 characters is the longest text whose length fits one unsigned char. The explicit 8 keeps
  // the zero byte and what follows it, where a plain literal would end after "nul".
  return {"Moe", "", std::string(255, 'L'), std::string("nul\0byte", 8)};
}
template <class P>
std::vector<P> pointSamples() {
  using C = decltype(P::x);
  return {P(1, 2), P(std::numeric_limits<C>::max(), std::numeric_limits<C>::lowest()), P()};
}
// Function templates cannot be partially specialised, so each point type has its own full
// specialisation that forwards to pointSamples.
template <>
std::vector<PersistTestPoint<double>> samples<PersistTestPoint<double>>() {
  return pointSamples<PersistTestPoint<double>>();
}
template <>
std::vector<PersistTestPoint<int>> samples<PersistTestPoint<int>>() {
  return pointSamples<PersistTestPoint<int>>();
}
template <>
std::vector<PersistTestPoint<short>> samples<PersistTestPoint<short>>() {
  return pointSamples<PersistTestPoint<short>>();
}
template <>
std::vector<PersistTestPoint<long long>> samples<PersistTestPoint<long long>>() {
  return pointSamples<PersistTestPoint<long long>>();
}

void registerTestTypes() {
  // long long has no built-in token, so it is registered before the point type that uses it as
  // coordinate. Repeating a registration with the same text is harmless, so this can run before
  // each test.
  Registrar::registerTypeToken("long long", typeid(long long));
  PersistTestPoint<double>::registerType();
  PersistTestPoint<int>::registerType();
  PersistTestPoint<short>::registerType();
  PersistTestPoint<long long>::registerType();
}

// A stream buffer over fixed bytes that cannot tell its position or size.
class ForwardOnlyBuffer : public std::streambuf {
 public:
  explicit ForwardOnlyBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    // The read pointers refer to the member, not to the moved-from parameter, so they last as long
    // as the buffer. The base class answers a seek with -1 and has nothing to refill from, so
    // reading stops after the last byte.
    setg(&bytes_[0], &bytes_[0], &bytes_[0] + bytes_.size());
  }

 private:
  std::string bytes_;
};

// Makes the count bytes alone, so that a test can claim a number of elements that does not match
// the bytes behind it.
std::string countBytes(std::uint64_t count) {
  std::ostringstream os;
  binaryWrite(os, count);
  return os.str();
}

void setReaderMask(std::istream& is) {
  // eofbit is left out, so reaching the end does not throw by itself, while a read that comes up
  // short also sets failbit and does.
  is.exceptions(std::ios_base::badbit | std::ios_base::failbit);
}

template <class K>
class PersistContainers : public ::testing::Test {
 protected:
  void SetUp() override { registerTestTypes(); }
};

using Kinds =
    ::testing::Types<Binary<int>, Binary<double>, Binary<unsigned short>, Binary<short>, Binary<long>,
                     Binary<std::size_t>, String, Point<double>, Point<int>, Point<short>, Point<long long>>;
TYPED_TEST_SUITE(PersistContainers, Kinds);

}  // namespace

TYPED_TEST(PersistContainers, VectorRoundTripsWithAndWithoutDictionary) {
  using T = typename TypeParam::Element;
  const std::vector<T> written = samples<T>();
  for (const bool dictionary : {false, true}) {
    std::stringstream stream;
    {
      // The block ends the writer's life before the reader is made, as a dictionary writer and a
      // dictionary reader cannot be alive together.
      WriteFormatter writer(stream, 4, dictionary);
      save(stream, written, typename TypeParam::Writer());
      // The empty vector goes second, so restoring it has to clear the elements left by the first
      // restore.
      save(stream, std::vector<T>(), typename TypeParam::Writer());
    }
    ReadFormatter reader(stream, 4);
    // Two stale elements show that restore replaces the content instead of appending to it.
    std::vector<T> back(2, samples<T>().back());
    restore(stream, back, InsertFrom<typename TypeParam::Reader>());
    EXPECT_EQ(back, written) << "dictionary " << dictionary;
    restore(stream, back, InsertFrom<typename TypeParam::Reader>());
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(stream.peek(), EOF);
  }
}

// An array's size is part of its type, so the bytes must equal three separate element writes.
TYPED_TEST(PersistContainers, ArrayRoundTripsWithoutCount) {
  using T = typename TypeParam::Element;
  const std::vector<T> values = samples<T>();
  const std::array<T, 3> written = {values[0], values[1], values[2]};
  std::stringstream stream;
  save(stream, written, writeFunctor<typename TypeParam::Writer>(stream));
  std::stringstream single;
  typename TypeParam::Writer()(single, written[0]);
  typename TypeParam::Writer()(single, written[1]);
  typename TypeParam::Writer()(single, written[2]);
  EXPECT_EQ(stream.str(), single.str()) << "no count in front";
  std::array<T, 3> back{};
  restore(stream, back, readFunctor<typename TypeParam::Reader>(stream));
  EXPECT_EQ(back, written);
}

TEST(PersistContainerBytes, CountsAndElementWidths) {
  registerTestTypes();
  const auto sizeOf = [](const auto& v, const auto& writer) {
    std::ostringstream os;
    save(os, v, writer);
    return os.str().size();
  };
  EXPECT_EQ(sizeOf(std::vector<int>(), persistWriteBinaryType()), 8u);
  EXPECT_EQ(sizeOf(std::vector<int>{1, 2, 3}, persistWriteBinaryType()), 8u + 12u);
  // A string takes one length byte plus its characters: 1 + 3, 1 + 5 and 1 + 5 after the count.
  EXPECT_EQ(sizeOf(std::vector<std::string>{"Moe", "Larry", "Curly"}, persistWriteString<unsigned char>()),
            8u + 4u + 6u + 6u);
  // Outside a dictionary each point carries its 16-character token before two 4-byte coordinates,
  // which gives 8 + 3 * 24 = 80 bytes.
  EXPECT_EQ(sizeOf(std::vector<PersistTestPoint<int>>(3), persistWrite()), 8u + 3u * (16u + 8u));

  std::ostringstream empty;
  save(empty, std::vector<double>(), persistWriteBinaryType());
  EXPECT_EQ(empty.str(), std::string(8, '\0'));

  std::ostringstream array;
  const std::array<PersistTestPoint<double>, 7> points{};
  save(array, points, writeFunctor<persistWrite>(array));
  EXPECT_EQ(array.str().size(), 7u * (19u + 16u));
  EXPECT_EQ(array.str().substr(0, 19), "TestPoint<double,2>");
}

TEST(PersistContainerRestore, KeepsLargeEnoughStorageElseReservesExactly) {
  std::stringstream stream;
  save(stream, std::vector<int>{1, 2, 3, 4, 5}, persistWriteBinaryType());
  const std::string bytes = stream.str();

  std::vector<int> roomy(100, 9);
  const int* const storage = roomy.data();
  std::istringstream first(bytes);
  restore(first, roomy, InsertFrom<persistReadBinaryType<int>>());
  EXPECT_EQ(roomy, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(roomy.data(), storage);
  EXPECT_EQ(roomy.capacity(), 100u);

  std::vector<int> small(2, 9);
  std::istringstream second(bytes);
  restore(second, small, InsertFrom<persistReadBinaryType<int>>());
  EXPECT_EQ(small, (std::vector<int>{1, 2, 3, 4, 5}));
  // Exactly 5 shows that the space was reserved from the count; doubling from 2 would have ended
  // at 8.
  EXPECT_EQ(small.capacity(), 5u);
}

// The count is judged before elements are read, otherwise a short string read would throw a stream
// failure instead. The largest count also exceeds the 8 bytes left, so its message shows that the
// vector limit is decided first.
TEST(PersistContainerRestore, CountBeyondBytesLeftFailsWithLengthError) {
  const struct {
    std::uint64_t count;
    const char* message;
  } cases[] = {
      {9, "restored count 9 larger than the 8 bytes left in the stream at ZERororu/Solver/src/persist:"},
      {std::numeric_limits<std::uint64_t>::max(),
       "restored count 18446744073709551615 larger than the largest vector"},
  };
  for (const auto& c : cases) {
    std::istringstream is(countBytes(c.count) + std::string(8, 'x'));
    setReaderMask(is);
    std::vector<std::string> v{"kept?"};
    try {
      restore(is, v, InsertFrom<persistReadString<unsigned char>>());
      ADD_FAILURE() << "no exception for " << c.count;
    } catch (const std::length_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    EXPECT_TRUE(v.empty());
  }
}

// Without a position the count cannot be compared with the bytes left, so the vector has to grow
// as data comes in. The second input, 70000 elements, is long enough to need repeated growth.
TEST(PersistContainerRestore, UnseekableStreamGrowsAsElementsArrive) {
  std::vector<int> many(70000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int>(i * 7);
  for (const std::vector<int>& written : {std::vector<int>{1, 2, 3, 4, 5}, many}) {
    std::ostringstream os;
    save(os, written, persistWriteBinaryType());
    ForwardOnlyBuffer buffer(os.str());
    std::istream is(&buffer);
    setReaderMask(is);
    std::vector<int> v;
    restore(is, v, InsertFrom<persistReadBinaryType<int>>());
    EXPECT_EQ(v, written);
  }
  std::vector<int> v;

  // 2^60 elements are claimed but 12 bytes follow, enough for three ints. Reserving for the
  // claimed count would fail on memory, so the expected stream failure shows that reading was
  // tried first.
  ForwardOnlyBuffer huge(countBytes(std::uint64_t(1) << 60) + std::string(12, '\1'));
  std::istream hugeStream(&huge);
  setReaderMask(hugeStream);
  EXPECT_THROW(restore(hugeStream, v, InsertFrom<persistReadBinaryType<int>>()), std::ios_base::failure);
  EXPECT_TRUE(v.empty());
}

TEST(PersistContainerRestore, WrongElementTokenFailsAndEmptiesVector) {
  registerTestTypes();
  std::stringstream stream;
  save(stream, std::vector<PersistTestPoint<int>>(2), persistWrite());
  setReaderMask(stream);
  // The vector starts with three elements, so being empty afterwards is the work of the failed
  // restore.
  std::vector<PersistTestPoint<short>> v(3);
  EXPECT_THROW(restore(stream, v, InsertFrom<persistReadPersistentType<PersistTestPoint<short>>>()),
               std::invalid_argument);
  EXPECT_TRUE(v.empty());
}

TEST(PersistContainerRestore, ShortStreamFailsUnderMaskAndEmptiesVectorWithout) {
  std::ostringstream os;
  save(os, std::vector<double>{1.0, 2.0, 3.0}, persistWriteBinaryType());
  // One byte is cut from the third double, so the count of 3 still looks possible and two elements
  // can be read before the failure.
  const std::string truncated = os.str().substr(0, os.str().size() - 1);

  std::istringstream masked(truncated);
  setReaderMask(masked);
  std::vector<double> v{9.0};
  EXPECT_THROW(restore(masked, v, InsertFrom<persistReadBinaryType<double>>()), std::ios_base::failure);
  EXPECT_TRUE(v.empty());

  std::istringstream plain(truncated);
  v = {9.0};
  // With no exception mask the caller sees no throw. The two complete elements are dropped as
  // well, so a partial result is not mistaken for a whole one.
  EXPECT_NO_THROW(restore(plain, v, InsertFrom<persistReadBinaryType<double>>()));
  EXPECT_TRUE(v.empty());
}

// 256 is one more than a one-byte length can hold; narrowed to unsigned char it would become 0.
TEST(PersistContainerSave, StringElementOver255CharactersIsRefused) {
  std::ostringstream os;
  EXPECT_THROW(save(os, std::vector<std::string>{std::string(256, 'x')}, persistWriteString<unsigned char>()),
               std::out_of_range);
}
