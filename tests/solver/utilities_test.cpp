/*
 * Checks small stream and text helpers by writing into string streams and comparing the exact
 * result. Durations, option tables and delimited lists are formatted directly, while the
 * duplicating buffers are placed under an ostream so that characters and flushes take the normal
 * stream path. A buffer that refuses everything shows how a failure on one side of a tee affects
 * the other. The tests share no data of their own, but the OStreamSpy test exchanges the buffer of
 * std::cout, which is process-wide and has to be back in place when it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "HoursMinutesSeconds.h"
#include "Spybuf.h"
#include "basic_teebuf.h"
#include "convertNonPrintable.h"
#include "infix_ostream_iterator.h"

namespace {

// The flags are a template argument, so each combination is a separate function. They all share
// one signature, which lets a table hold them as plain function pointers. The fresh stream keeps
// formatting state from leaking between calls.
template <class D, int F>
std::string hms(D duration) {
  std::ostringstream os;
  tavro_util::HoursMinutesSeconds<D, F>(duration).writeValue(os);
  return os.str();
}

// A stream buffer that refuses every character and every sync.
class UtilitiesFailingBuffer : public std::streambuf {
 protected:
  // No put area is ever set, so every character written arrives here and is refused.
  int_type overflow(int_type) override { return traits_type::eof(); }
  int sync() override { return -1; }
};

}  // namespace

TEST(HoursMinutesSeconds, WritesEveryFlagCombination) {
  using S = std::chrono::seconds;
  // 3725 seconds is 1 h, 2 min and 5 s. Where zero parts are dropped, this also happens in the
  // middle: 3605 becomes "01:05", meaning hours and seconds, which only the labelled form "01:05
  // H:S" makes clear. A duration of 0 still shows its seconds, and hours run past 24 and past two
  // digits, as 360000 gives "100:00:00".
  const struct {
    std::string (*format)(S);
    long long value;
    const char* expected;
  } cases[] = {
      {hms<S, 2>, 3725, "01:02:05"},
      {hms<S, 2>, 65, "01:05"},
      {hms<S, 3>, 3725, "01:02:05"},
      {hms<S, 3>, 65, "00:01:05"},
      {hms<S, 5>, 3725, "1:2:5 H:M:S"},
      {hms<S, 5>, 65, "0:1:5 H:M:S"},
      {hms<S, 6>, 3725, "01:02:05 H:M:S"},
      {hms<S, 6>, 65, "01:05 M:S"},
      {hms<S, 9>, 3725, "1:2:5 hours:minutes:seconds"},
      {hms<S, 9>, 65, "0:1:5 hours:minutes:seconds"},
      {hms<S, 10>, 3725, "01:02:05 hours:minutes:seconds"},
      {hms<S, 10>, 65, "01:05 minutes:seconds"},
      {hms<S, 11>, 3725, "01:02:05 hours:minutes:seconds"},
      {hms<S, 11>, 65, "00:01:05 hours:minutes:seconds"},
      {hms<S, 2>, 3605, "01:05"},
      {hms<S, 6>, 3605, "01:05 H:S"},
      {hms<S, 2>, 0, "00"},
      {hms<S, 6>, 0, "00 S"},
      {hms<S, 5>, 0, "0:0:0 H:M:S"},
      {hms<S, 3>, 360000, "100:00:00"},
      {hms<S, 0>, 3725, "1:2:5"},
      {hms<S, 0>, 7, "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.format(S(c.value)), c.expected) << c.value;
}

TEST(HoursMinutesSeconds, TruncatesNanosecondsToWholeSeconds) {
  using N = std::chrono::nanoseconds;
  EXPECT_EQ((hms<N, 2>(N(1))), "00");
  // One nanosecond short of 3726 seconds still prints 3725, so the value is cut off and not
  // rounded.
  EXPECT_EQ((hms<N, 2>(N(3725999999999LL))), "01:02:05");
}

TEST(HoursMinutesSeconds, LeavesZeroFillOnStream) {
  std::ostringstream os;
  const std::chrono::seconds duration(5);
  tavro_util::HoursMinutesSeconds<std::chrono::seconds, 2>(duration).writeValue(os);
  // A stream's width lapses after each output but its fill character stays. Setting a width of 3
  // therefore shows the zero fill left behind by writeValue: 7 comes out as "007" right after
  // "05".
  os.width(3);
  os << 7;
  EXPECT_EQ(os.str(), "05007");
}

TEST(Dictionary, ListsOptionsAndRefusesUnknownKey) {
  tavro_util::Dictionary<int> tdict("names");
  // Inserted before "bob" but listed after it: options come out in key order, not in insertion
  // order.
  tdict["sally"] = 4;
  tdict["bob"] = 3;
  EXPECT_EQ(tdict.options(true), "names:  bob, sally");
  EXPECT_EQ(tdict.options(false), "bob, sally");
  EXPECT_EQ(tdict.get("bob"), 3);
  EXPECT_EQ(tdict.get("sally"), 4);
  try {
    tdict.get("jane");
    FAIL() << "no exception";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "Invalid option jane, value must be one of (bob, sally)");
  }
}

TEST(Dictionary, EmptyTableListsNothing) {
  const tavro_util::Dictionary<int> empty("none");
  // With no options the name, colon and both spaces are still written.
  EXPECT_EQ(empty.options(true), "none:  ");
  EXPECT_THROW(empty.get(""), std::domain_error);
}

TEST(InfixOstreamIterator, WritesDelimiterOnlyBetweenValues) {
  const std::vector<std::vector<unsigned long>> inputs = {{}, {5}, {3, 4}, {1, 2, 3}};
  const char* const expected[] = {"", "5", "3,4", "1,2,3"};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::ostringstream os;
    // A std::ostream_iterator would also write the delimiter after the last value, giving "3,4,"
    // for the third input.
    std::copy(inputs[i].begin(), inputs[i].end(), infix_ostream_iterator<unsigned long>(os, ","));
    EXPECT_EQ(os.str(), expected[i]);
  }
}

TEST(BasicTeebuf, DuplicatesIntoBothBuffers) {
  std::ostringstream first;
  std::ostringstream second;
  basic_teebuf<char> tee(first.rdbuf(), second.rdbuf());
  std::ostream out(&tee);
  // std::endl flushes as well as writing the newline, so good() below also covers the sync of both
  // targets.
  out << "pi " << 3.5 << std::endl;
  EXPECT_TRUE(out.good());
  EXPECT_EQ(first.str(), "pi 3.5\n");
  EXPECT_EQ(second.str(), "pi 3.5\n");
}

TEST(BasicTeebuf, FailingTargetStillFeedsOtherButReportsFailure) {
  // Both orders are tried, because a tee that stopped at the first failure would starve the second
  // target only when the failing one comes first.
  for (const bool failingFirst : {true, false}) {
    std::ostringstream good;
    UtilitiesFailingBuffer failing;
    // The two branches have unrelated derived pointer types, so one is cast to the common base to
    // give the conditional a type.
    basic_teebuf<char> tee(failingFirst ? static_cast<std::streambuf*>(&failing) : good.rdbuf(),
                           failingFirst ? good.rdbuf() : static_cast<std::streambuf*>(&failing));
    std::ostream out(&tee);
    out << 'x';
    EXPECT_EQ(good.str(), "x");
    // The stream sets badbit when its buffer reports that a character was not accepted, even
    // though the other target received it.
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(tee.pubsync(), -1);
  }
}

TEST(Spybuf, SpyAndForwardedBufferBothReceive) {
  std::ostringstream spy;
  std::ostringstream real;
  tavro_util::Spybuf<std::ostringstream> spybuf(spy, real.rdbuf());
  std::ostream out(&spybuf);
  out << "Meet at " << 3 << std::endl;
  EXPECT_EQ(spy.str(), "Meet at 3\n");
  EXPECT_EQ(real.str(), "Meet at 3\n");
}

TEST(OStreamSpy, WatchesStandardOutputOnlyWhileAlive) {
  std::ostringstream spy;
  // CaptureStdout redirects the file descriptor and leaves the buffer of std::cout alone, so this
  // is the pointer the guard has to put back.
  std::streambuf* const own = std::cout.rdbuf();
  ::testing::internal::CaptureStdout();
  {
    tavro_util::OStreamSpy<std::ostringstream> guard(std::cout, spy);
    EXPECT_NE(std::cout.rdbuf(), own);
    std::cout << "Down at the corner" << std::endl;
  }
  // The guard is gone by now, so this text reaches standard output but not the spy.
  std::cout << " at the bottom" << std::endl;
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Down at the corner\n at the bottom\n");
  EXPECT_EQ(std::cout.rdbuf(), own);
  EXPECT_EQ(spy.str(), "Down at the corner\n");
}

TEST(ConvertNonPrintable, ReplacesBytesOutsidePrintableRange) {
  // Bytes are written as lowercase hex without padding, so a tab is <9>. They count as unsigned:
  // 200 gives <c8>, not a negative number. Space and tilde are the ends of the range left as is.
  // The zero byte is built with a length, since a string made from a literal would stop at it.
  const struct {
    std::string input;
    const char* expected;
  } cases[] = {
      {"a\tb", "a<9>b"},
      {"\n", "<a>"},
      {std::string(1, '\0'), "<0>"},
      {std::string(1, static_cast<char>(200)), "<c8>"},
      {std::string(1, static_cast<char>(255)), "<ff>"},
      {"\x1f \x7f~", "<1f> <7f>~"},
      {"TPoint<int,2>", "TPoint<int,2>"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(tavro_util::convertNonPrintable(c.input), c.expected);
}
