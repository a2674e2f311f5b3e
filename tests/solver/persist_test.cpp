/*
 * Pins the byte format and the error texts of the persistence layer: stream headers, type tokens,
 * formatters and length-prefixed strings. Without a dictionary a token is written as its
 * characters; while a dictionary formatter is alive it is a two-byte index into the list in the
 * header. The registry and the state of the formatters are shared by the whole process, so tests
 * use their own Tag types, end a writer before they make a reader, and move registrations that
 * would disturb others into a fresh process. Helpers take a written header apart independently of
 * the reader under test.
 */
#include "persist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "Logger.h"
#include "PersistTestPoint.h"

using namespace tavro_persist;

namespace {

// Each N is a distinct type with its own typeid. Registrations outlive a test, so a new test
// should take a number that no other test uses.
template <int N>
struct Tag {};

// long long is absent on purpose: it has no token until one is registered. The 11 entries are also
// what the header test counts as 12, one more than the number of tokens.
const char* const builtInTokens[] = {"char",          "signed char", "unsigned char",  "short",
                                     "int",           "long",        "unsigned short", "unsigned int",
                                     "unsigned long", "float",       "double"};

bool littleEndianHost() {
  const std::uint16_t one = 1;
  unsigned char first = 0;
  // Copying the first byte of the value 1 gives 1 when the low byte is stored first and 0
  // otherwise.
  std::memcpy(&first, &one, 1);
  return first == 1;
}

std::string bytesOf(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text += static_cast<char>(value);
  return text;
}

// Copies the bytes because the offset may be unaligned for T, as with the two-byte count at offset
// 11. The caller keeps offset + sizeof(T) within the stream.
template <class T>
T rawAt(const std::string& stream, std::size_t offset) {
  T value{};
  std::memcpy(&value, stream.data() + offset, sizeof(T));
  return value;
}

// The parts of a stream's header.
struct Header {
  std::uint16_t countPlusOne = 0;
  std::vector<std::string> entries;
  std::size_t size = 0;  // bytes up to and including the zero marker

  // Dictionary index of `token`: a repeated text takes the later index.
  std::uint16_t indexOf(const std::string& token) const {
    // Searching from the back finds the last occurrence, and the distance to rend() is its index
    // counted from 1. With entries a, b, b the token b gives 3. A missing token gives 0, which no
    // entry can have.
    const auto last = std::find(entries.rbegin(), entries.rend(), token);
    return last == entries.rend() ? 0 : static_cast<std::uint16_t>(entries.rend() - last);
  }
};

// The fixed part is 8 bytes of magic word, 2 of version and 1 dictionary flag, so the count sits
// at 11 and the first entry at 13. An entry is one length byte followed by its characters. Use
// this only on a header written with a dictionary.
Header parseDictionaryHeader(const std::string& stream) {
  Header header;
  header.countPlusOne = rawAt<std::uint16_t>(stream, 11);
  std::size_t offset = 13;
  // The stored number is one more than the number of entries, so starting at 1 reads countPlusOne
  // - 1 of them.
  for (int i = 1; i < header.countPlusOne; ++i) {
    // The cast keeps lengths above 127 from turning negative where char is signed.
    const auto length = static_cast<unsigned char>(stream.at(offset));
    header.entries.push_back(stream.substr(offset + 1, length));
    offset += 1 + length;
  }
  EXPECT_EQ(stream.at(offset), '\0') << "zero marker";
  header.size = offset + 1;
  return header;
}

std::string writtenHeader(unsigned short version, bool dictionary) {
  std::ostringstream os;
  // Constructing the writer is enough to produce the header. It is destroyed on return, so the
  // caller may create another dictionary formatter at once.
  WriteFormatter writer(os, version, dictionary);
  return os.str();
}

bool startsWith(const std::string& text, const std::string& prefix) {
  // With a start position of 0, rfind can match only at the beginning and does not search the rest
  // of the text.
  return text.rfind(prefix, 0) == 0;
}

// Expects `statement` to throw E whose text starts with `prefix`.
template <class E, class F>
void expectThrowStartingWith(F statement, const std::string& prefix) {
  // An exception of another type is not caught here; it leaves the helper and makes the test fail.
  try {
    statement();
    ADD_FAILURE() << "no exception, expected: " << prefix;
  } catch (const E& e) {
    EXPECT_TRUE(startsWith(e.what(), prefix)) << e.what();
  }
}

// Ends the expected prefixes; whatever a message has after the colon is not compared.
const std::string at = " at ZERororu/Solver/src/persist:";

// Uses the registry from a static initialiser, as persistable classes of other files may: it must be
// ready whatever the order in which files are initialised. Registers nothing new.
struct PersistStaticUser {
  std::string doubleToken;
  PersistStaticUser() {
    Registrar::registerTypeToken("double", typeid(double));
    doubleToken = getTypeToken(typeid(double));
  }
};
const PersistStaticUser staticUser;

// Runs `body` in a fresh run of this test program, so that the registrations it makes (which last as
// long as the process) touch no other test and the test holds when repeated.
template <class F>
void inFreshProcess(F body) {
  // The threadsafe style starts the program again and runs just the current test up to this point,
  // so the child does not inherit registrations made by earlier tests. Statements placed before
  // the call in the same test do run in the child too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A stream buffer that refuses every character.
class FailingBuffer : public std::streambuf {
 protected:
  // No put area is set, so each character written ends up here, and the eof result makes the
  // stream set badbit.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

}  // namespace

TEST(PersistHeader, WithoutDictionaryIsTwelveBytes) {
  if (!littleEndianHost()) GTEST_SKIP() << "byte images are those of a little-endian host";
  // The first eight bytes, low byte first, are 0xEEF95B = 15661403, the number the reader's magic
  // word message expects. Then come version 7 in two bytes, the dictionary flag 0 and the zero
  // marker.
  EXPECT_EQ(writtenHeader(7, false), bytesOf({0x5B, 0xF9, 0xEE, 0, 0, 0, 0, 0, 7, 0, 0, 0}));
}

TEST(PersistHeader, WithDictionaryListsEveryRegisteredTokenAndLogsItAtInfo) {
  PersistTestPoint<double>::registerType();
  // The logger is shared by the process, so its level is put back after the header is written.
  const tavro_util::Logger::Level saved = tavro_util::Logger::instance.currentLevel();
  tavro_util::Logger::instance.set(tavro_util::Logger::info);
  ::testing::internal::CaptureStdout();
  const std::string stream = writtenHeader(3, true);
  const std::string logged = ::testing::internal::GetCapturedStdout();
  tavro_util::Logger::instance.set(saved);

  EXPECT_EQ(rawAt<std::uint16_t>(stream, 8), 3);
  EXPECT_EQ(stream.at(10), 1);
  const Header header = parseDictionaryHeader(stream);
  // Equal sizes show that the header ends at the zero marker and that destroying the writer adds
  // nothing.
  EXPECT_EQ(header.size, stream.size());
  EXPECT_EQ(header.countPlusOne, header.entries.size() + 1);
  for (const char* token : builtInTokens) {
    EXPECT_NE(std::find(header.entries.begin(), header.entries.end(), token), header.entries.end()) << token;
  }
  EXPECT_NE(header.indexOf("TestPoint<double,2>"), 0);
  std::ostringstream expectedLog;
  for (std::size_t i = 0; i < header.entries.size(); ++i) {
    expectedLog << "token " << header.entries[i] << " index " << i + 1 << '\n';
  }
  EXPECT_EQ(logged, expectedLog.str());
}

// Needs a fresh process, because tokens registered by other tests would raise the count.
TEST(PersistHeader, WithOnlyBuiltInTokensCountsTwelve) {
  // This test program registers nothing before main.
  inFreshProcess([] {
    const Header header = parseDictionaryHeader(writtenHeader(1, true));
    EXPECT_EQ(header.countPlusOne, 12);
    EXPECT_EQ(header.entries.size(), 11u);
  });
}

// Reads a token that was stored during static initialisation, when main had not yet started.
TEST(PersistTokens, RegistryIsReadyBeforeMain) {
  EXPECT_EQ(staticUser.doubleToken, "double");
}

TEST(PersistTokens, TextModeWritesTokenCharacters) {
  PersistTestPoint<int>::registerType();
  std::ostringstream os;
  PersistTestPoint<int>(7, -2).persist(os);
  // The token has no length in front: the reader knows which text it expects and so how many
  // characters to take. Two 4-byte coordinates follow.
  EXPECT_EQ(os.str().substr(0, 16), "TestPoint<int,2>");
  EXPECT_EQ(os.str().size(), 16u + 8u);
  std::istringstream is(os.str());
  EXPECT_EQ(PersistTestPoint<int>(is), PersistTestPoint<int>(7, -2));
}

TEST(PersistTokens, DictionaryModeWritesTwoByteIndices) {
  PersistTestPoint<double>::registerType();
  PersistTestPoint<int>::registerType();
  std::stringstream stream;
  {
    WriteFormatter writer(stream, 2, true);
    PersistTestPoint<double>(1.5, -2.25).persist(stream);
    PersistTestPoint<int>(3, 4).persist(stream);
  }
  const Header header = parseDictionaryHeader(stream.str());
  // A point is now a two-byte index plus its coordinates, 18 bytes for double and 10 for int, so
  // the second index lies 18 bytes after the header.
  ASSERT_EQ(stream.str().size(), header.size + (2 + 16) + (2 + 8));
  EXPECT_EQ(rawAt<std::uint16_t>(stream.str(), header.size), header.indexOf("TestPoint<double,2>"));
  EXPECT_EQ(rawAt<std::uint16_t>(stream.str(), header.size + 18), header.indexOf("TestPoint<int,2>"));

  ReadFormatter reader(stream, 2);
  EXPECT_EQ(PersistTestPoint<double>(stream), PersistTestPoint<double>(1.5, -2.25));
  EXPECT_EQ(PersistTestPoint<int>(stream), PersistTestPoint<int>(3, 4));
}

// Arguments appear in the token by their own registered text, with the trailing number last inside
// the angle brackets.
TEST(PersistTokens, CompositeTokensUseArgumentTokens) {
  Registrar::registerTypeToken("Universe", typeid(Tag<1>), 2);
  Registrar::registerTypeToken("TPoint", typeid(Tag<2>), typeid(double), 2);
  Registrar::registerTypeToken("Volume", typeid(Tag<3>), typeid(int), typeid(double), 2);
  EXPECT_EQ(getTypeToken(typeid(Tag<1>)), "Universe<2>");
  EXPECT_EQ(getTypeToken(typeid(Tag<2>)), "TPoint<double,2>");
  EXPECT_EQ(getTypeToken(typeid(Tag<3>)), "Volume<int,double,2>");
}

// Relies on unsigned long long staying unregistered for the whole process, so no other test may
// register it.
TEST(PersistTokens, NoTokenBuiltInForLongLongUntilRegistered) {
  const std::string unregistered = std::string("type ") + typeid(unsigned long long).name() +
                                   " not registered with call to registerTypeToken" + at;
  expectThrowStartingWith<std::invalid_argument>([] { getTypeToken(typeid(unsigned long long)); },
                                                 unregistered);
  expectThrowStartingWith<std::invalid_argument>(
      [] { Registrar::registerTypeToken("TPoint", typeid(Tag<4>), typeid(unsigned long long), 2); },
      unregistered);
  // The refused registration must leave no entry behind, so Tag<4> is still unknown.
  expectThrowStartingWith<std::invalid_argument>([] { getTypeToken(typeid(Tag<4>)); }, "type ");
  Registrar::registerTypeToken("long long", typeid(long long));
  Registrar::registerTypeToken("TPoint", typeid(Tag<5>), typeid(long long), 2);
  EXPECT_EQ(getTypeToken(typeid(Tag<5>)), "TPoint<long long,2>");
}

TEST(PersistTokens, SecondTextForTypeIsRefusedSameTextIsHarmless) {
  Registrar::registerTypeToken("dummy", typeid(Tag<6>));
  Registrar::registerTypeToken("dummy", typeid(Tag<6>));
  expectThrowStartingWith<std::invalid_argument>(
      [] { Registrar::registerTypeToken("whammy", typeid(Tag<6>)); },
      std::string("type ") + typeid(Tag<6>).name() +
          " registration token whammy differs from previously registered dummy" + at);
  // The refused text must not replace the first one.
  EXPECT_EQ(getTypeToken(typeid(Tag<6>)), "dummy");
}

TEST(PersistTokens, TextMismatchShowsBothTextsConverted) {
  PersistTestPoint<double>::registerType();
  // The reader takes as many characters as the expected token has, 19 here: the 16 of the int
  // token and three coordinate bytes. Those bytes are not printable and appear in the message as
  // <1><0><0>. The explicit 20 keeps the zero bytes in the string.
  std::istringstream is(std::string("TestPoint<int,2>\x01\x00\x00\x00", 20));
  expectThrowStartingWith<std::invalid_argument>(
      [&] { PersistTestPoint<double> p(is); },
      "Read token TestPoint<int,2><1><0><0>, TestPoint<double,2> expected" + at);
}

TEST(PersistTokens, DictionaryIndexMismatchKeepsItsOddText) {
  PersistTestPoint<double>::registerType();
  PersistTestPoint<short>::registerType();
  std::stringstream stream;
  {
    WriteFormatter writer(stream, 1, true);
    PersistTestPoint<short>(1, 2).persist(stream);
  }
  const Header header = parseDictionaryHeader(stream.str());
  ReadFormatter reader(stream, 1);
  std::ostringstream expected;
  // The message names the index that was read without turning it into text. The comparison is
  // exact, so the doubled spaces and the space before the comma are part of what is pinned.
  expected << "Read token key " << header.indexOf("TestPoint<short,2>") << ", mapped  to  tbd , expected "
           << header.indexOf("TestPoint<double,2>") << " mapped to TestPoint<double,2>" << at;
  expectThrowStartingWith<std::invalid_argument>([&] { PersistTestPoint<double> p(stream); }, expected.str());
}

// Both types get an entry in the dictionary, but the lookup goes by text, so the later entry
// serves both. That is why the checks below pass although they ask for the types in the opposite
// order.
TEST(PersistTokens, TypesSharingTextShareLaterIndex) {
  Registrar::registerTypeToken("SharedToken", typeid(Tag<7>));
  Registrar::registerTypeToken("SharedToken", typeid(Tag<8>));
  std::stringstream stream;
  {
    WriteFormatter writer(stream, 1, true);
    TokenT<bool>::insert(stream, typeid(Tag<7>));
    TokenT<bool>::insert(stream, typeid(Tag<8>));
  }
  const Header header = parseDictionaryHeader(stream.str());
  EXPECT_EQ(std::count(header.entries.begin(), header.entries.end(), "SharedToken"), 2);
  const std::uint16_t later = header.indexOf("SharedToken");
  EXPECT_EQ(rawAt<std::uint16_t>(stream.str(), header.size), later);
  EXPECT_EQ(rawAt<std::uint16_t>(stream.str(), header.size + 2), later);
  ReadFormatter reader(stream, 1);
  EXPECT_NO_THROW(TokenT<bool>::check(stream, typeid(Tag<8>)));
  EXPECT_NO_THROW(TokenT<bool>::check(stream, typeid(Tag<7>)));
}

// Runs in a fresh process because "Late" has to be unknown at first and stays registered
// afterwards. The dictionary is already written when the writer exists, so a new type would have
// no index in it, while repeating a known one changes nothing.
TEST(PersistFormatters, DictionaryWriterRefusesNewTypesAndSecondDictionaryFormatters) {
  inFreshProcess([] {
    Registrar::registerTypeToken("Known", typeid(Tag<9>));
    std::ostringstream os;
    {
      WriteFormatter writer(os, 1, true);
      EXPECT_NO_THROW(Registrar::registerTypeToken("Known", typeid(Tag<9>)));
      expectThrowStartingWith<std::runtime_error>(
          [] { Registrar::registerTypeToken("Late", typeid(Tag<10>)); },
          "Invalid registration attempt during streaming out" + at);
      std::ostringstream other;
      try {
        WriteFormatter second(other, 1, true);
        ADD_FAILURE() << "second writer accepted";
      } catch (const std::runtime_error& e) {
        // This message has no location at its end, so it is compared whole.
        EXPECT_EQ(std::string(e.what()),
                  "attempt to create second formatter object before destruction of first (on writing)");
      }
      // The refusal comes before anything is written to the second stream.
      EXPECT_EQ(other.str(), "");
      std::istringstream is(os.str());
      try {
        ReadFormatter reader(is, 1);
        ADD_FAILURE() << "reader accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "attempt to create second formatter object before destruction of first (on reading)");
      }
    }
    // Once the writer is destroyed, both registration and a reader are possible again.
    EXPECT_NO_THROW(Registrar::registerTypeToken("Late", typeid(Tag<10>)));
    std::istringstream is(os.str());
    EXPECT_NO_THROW(ReadFormatter reader(is, 1));
  });
}

TEST(PersistFormatters, DictionaryReaderAllowsRegistrationWithIndexZero) {
  inFreshProcess([] {
    const std::string stream = writtenHeader(1, true);
    std::istringstream is(stream);
    ReadFormatter reader(is, 1);
    std::istringstream again(stream);
    EXPECT_THROW(ReadFormatter second(again, 1), std::runtime_error);
    std::ostringstream os;
    EXPECT_THROW(WriteFormatter writer(os, 1, true), std::runtime_error);

    // The type is missing from the dictionary that was read, so it gets index 0. Entries count
    // from 1, so this cannot be confused with one of them.
    Registrar::registerTypeToken("RegisteredWhileReading", typeid(Tag<11>));
    std::stringstream tokens;
    TokenT<bool>::insert(tokens, typeid(Tag<11>));
    EXPECT_EQ(tokens.str(), bytesOf({0, 0}));
    EXPECT_NO_THROW(TokenT<bool>::check(tokens, typeid(Tag<11>)));
  });
}

// A constructor that throws has no matching destructor call, so it must itself undo what it
// marked. If a mark stayed, the next dictionary writer would be refused as a second formatter.
TEST(PersistFormatters, FailedConstructionLeavesFlagsAsFound) {
  FailingBuffer failing;
  std::ostream broken(&failing);
  EXPECT_THROW(WriteFormatter writer(broken, 1, true), std::ios_base::failure);
  EXPECT_NO_THROW(writtenHeader(1, true));

  std::string badMarker = writtenHeader(1, true);
  // The last byte of a header is its zero marker, so the reader fails after it has taken in the
  // whole dictionary.
  badMarker.back() = 'A';
  std::istringstream is(badMarker);
  expectThrowStartingWith<std::invalid_argument>([&] { ReadFormatter reader(is, 1); },
                                                 "expected zero marker, read A" + at);
  EXPECT_NO_THROW(writtenHeader(1, true));

  // The type is registered before the dictionary writer exists, as that writer would refuse a new
  // one.
  PersistTestPoint<int>::registerType();
  std::ostringstream os;
  WriteFormatter alive(os, 1, true);
  std::ostream brokenToo(&failing);
  // The opposite danger: a failing writer without a dictionary must not clear the mark of the live
  // one. If it did, the token would take 16 characters instead of 2 index bytes.
  EXPECT_THROW(WriteFormatter failed(brokenToo, 1, false), std::ios_base::failure);
  const std::size_t before = os.str().size();
  TokenT<bool>::insert(os, typeid(PersistTestPoint<int>));
  EXPECT_EQ(os.str().size(), before + 2) << "the live writer still writes indices";
}

TEST(PersistFormatters, ReaderRejectsBadHeaders) {
  const std::string good = writtenHeader(5, false);
  std::string badMagic = good;
  // Eight bytes of 0xFF are -1 as a signed 64-bit number, which is the value shown in the message.
  std::fill(badMagic.begin(), badMagic.begin() + 8, '\xff');
  std::istringstream magic(badMagic);
  expectThrowStartingWith<std::invalid_argument>(
      [&] { ReadFormatter reader(magic, 5); },
      "file does not begin with correct magic word, -1 read, 15661403 expected" + at);

  std::istringstream version(writtenHeader(6, true));
  expectThrowStartingWith<std::invalid_argument>(
      [&] { ReadFormatter reader(version, 5); },
      "file does not begin with correct version, 6 read, 5 expected" + at);
  // tellg returns -1 on a failed stream, so the state is cleared first. Position 10 is 8 bytes of
  // magic word plus 2 of version.
  version.clear();
  EXPECT_EQ(version.tellg(), 10) << "nothing after the version is read";

  // Eleven bytes end just before the zero marker, so the last read of the header comes up short.
  std::istringstream shortStream(good.substr(0, 11));
  EXPECT_THROW(ReadFormatter reader(shortStream, 5), std::ios_base::failure);

  std::istringstream ok(good + "x");
  ReadFormatter reader(ok, 5);
  // The reader stops right behind the header and leaves the first byte of the data for the caller.
  EXPECT_EQ(ok.get(), 'x');
}

TEST(PersistFormatters, TokenTextLimitIs255Characters) {
  Registrar::registerTypeToken(std::string(255, 'a').c_str(), typeid(Tag<12>));
  std::stringstream stream;
  {
    WriteFormatter writer(stream, 1, true);
    TokenT<bool>::insert(stream, typeid(Tag<12>));
  }
  EXPECT_NE(parseDictionaryHeader(stream.str()).indexOf(std::string(255, 'a')), 0);

  // A longer token spoils every later dictionary of the process.
  inFreshProcess([] {
    // Registration accepts the long token; the limit applies when a dictionary is written, because
    // an entry's length has one byte. A writer without a dictionary therefore still works.
    Registrar::registerTypeToken(std::string(256, 'b').c_str(), typeid(Tag<13>));
    std::ostringstream os;
    expectThrowStartingWith<std::out_of_range>([&] { WriteFormatter writer(os, 1, true); },
                                               std::string(256, 'b') + " length 256 > max size 255" + at);
    std::ostringstream plain;
    EXPECT_NO_THROW(WriteFormatter withoutDictionary(plain, 1, false));
  });
}

TEST(PersistStrings, OneByteLengthHolds255Characters) {
  std::ostringstream os;
  StdString<unsigned char>::save(os, std::string(255, 'x'));
  EXPECT_EQ(os.str().size(), 256u);
  // All bits of the length byte are set, so the reader must treat it as unsigned to get 255 back.
  EXPECT_EQ(static_cast<unsigned char>(os.str()[0]), 0xFF);
  const std::string tooLong(256, 'y');
  expectThrowStartingWith<std::out_of_range>(
      [&] { StdString<unsigned char>::save(os, tooLong); },
      "string " + tooLong + " length 256 greater than max allowed 255" + at);
  EXPECT_EQ(os.str().size(), 256u) << "a refused string writes nothing";
  std::istringstream is(os.str());
  EXPECT_EQ(StdString<unsigned char>::restore(is), std::string(255, 'x'));
}

TEST(PersistStrings, TwoByteLengthHolds65535Characters) {
  std::ostringstream os;
  StdString<unsigned short>::save(os, std::string(65535, 'x'));
  StdString<unsigned short>::save(os, "");
  StdString<unsigned short>::save(os, "dog");
  // Each string costs two length bytes, also the empty one, and "dog" takes 2 + 3.
  EXPECT_EQ(os.str().size(), 2u + 65535u + 2u + 5u);
  const std::string tooLong(65536, 'y');
  expectThrowStartingWith<std::out_of_range>(
      [&] { StdString<unsigned short>::save(os, tooLong); },
      "string " + tooLong + " length 65536 greater than max allowed 65535" + at);
  std::istringstream is(os.str());
  // One string object is reused for a longer, an empty and a short text, so characters left from
  // an earlier restore would show.
  std::string back = "previous content";
  StdString<unsigned short>::restore(is, back);
  EXPECT_EQ(back, std::string(65535, 'x'));
  StdString<unsigned short>::restore(is, back);
  EXPECT_EQ(back, "");
  StdString<unsigned short>::restore(is, back);
  EXPECT_EQ(back, "dog");
}

TEST(PersistStrings, ShortReadThrowsUnderReaderMask) {
  // The length byte promises five characters and two follow. The literal is split because a hex
  // escape takes all the hex digits after it, and a and b are hex digits.
  std::istringstream is(std::string("\x05") + "ab");
  is.exceptions(std::ios_base::badbit | std::ios_base::failbit);
  std::string back;
  EXPECT_THROW(StdString<unsigned char>::restore(is, back), std::ios_base::failure);
}
