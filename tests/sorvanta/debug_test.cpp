// Debugging switches: key matching on 8 characters, the modes, the key-list dialogue and limits,
// and the two trace rings printed by debug_trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::StdinFeed;
using sorvanta_test::stream_contents;

// Fixture for tests that change the global debugging switches; its trace helper sends the debug
// output to a temporary file and reads it back as a string.
class DebugSwitches : public testing::Test {
 protected:
  /// The text debug_trace writes.
  std::string trace() {
    FILE* out = std::tmpfile();
    set_debug_output(out);
    debug_trace();
    std::string text = stream_contents(out);
    std::fclose(out);
    // The temporary file is closed by now, so later debug output must not go to it.
    set_debug_output(stdout);
    return text;
  }
  RuntimeStateGuard guard_;
};

struct KeyCase {
  const char* key;
  int on;
};

// Both the listed key and the key asked for are cut to 8 characters and then compared whole.
// "interpolate" is kept as "interpol" and so matches "interpolation", but "redist" has only 6
// characters and differs from "redistri", the cut form of "redistribute". A shorter key is
// therefore no prefix pattern.
TEST_F(DebugSwitches, ListedKeysMatchOnTheirFirstEightCharacters) {
  default_debug(0);
  add_to_debug("interpolate");
  add_to_debug("redist");
  const KeyCase cases[] = {{"interpolation", YES}, {"interpol", YES}, {"interp", NO},
                           {"redistribute", NO},   {"redist", YES},   {"redis", NO}};
  for (const KeyCase& c : cases) EXPECT_EQ(debugging(c.key), c.on) << c.key;
}

TEST_F(DebugSwitches, ModeZeroAndTraceOnlyTurnNothingOn) {
  unset_debug();
  add_to_debug("foutput");
  EXPECT_EQ(debugging("foutput"), NO);
  // Starts at -1 so that the 0 checked below must have been written by the call.
  int n = -1;
  EXPECT_EQ(debugging_names(&n), nullptr);
  EXPECT_EQ(n, 0);
  default_debug(0);
  add_to_debug("foutput");
  EXPECT_EQ(debugging("foutput"), YES);
  init_debug(DEBUG_TRACE_ONLY);
  EXPECT_EQ(debugging("foutput"), NO);
}

// Adding beta twice and removing it once leaves no beta behind. The names close up over the gap,
// and a null pointer follows the last one.
TEST_F(DebugSwitches, RemoveAndNamesKeepTheListContiguous) {
  default_debug(0);
  for (const char* key : {"alpha", "beta", "gamma"}) add_to_debug(key);
  add_to_debug("beta");
  remove_from_debug("beta");
  int n = 0;
  char** names = debugging_names(&n);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[0], "alpha");
  EXPECT_STREQ(names[1], "gamma");
  EXPECT_EQ(names[2], nullptr);
}

// The names key0 to key49 stay within 8 characters, so they are 50 distinct keys. The next one is
// refused with a message, and the count stays at 50.
TEST_F(DebugSwitches, RefusesKeysPastFifty) {
  default_debug(0);
  for (int i = 0; i < MAX_DEBUG_KEYS; ++i) add_to_debug(("key" + std::to_string(i)).c_str());
  testing::internal::CaptureStderr();
  add_to_debug("one_more");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("one_more not added"));
  EXPECT_EQ(DbParams.num_keys, MAX_DEBUG_KEYS);
  EXPECT_EQ(debugging("one_more"), NO);
}

TEST_F(DebugSwitches, DialogueWithAllListsTheExclusions) {
  // The answers are read in order: debugging on, output to "file", which leaves it on stdout, then
  // "all" followed by the excluded keys up to "end". What follows "end" is not taken as a key.
  StdinFeed input("debug\nfile\nall foutput end rest of line\n");
  testing::internal::CaptureStdout();
  init_debug(-1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(DbParams.mode, DEBUG_ALL_BUT);
  EXPECT_EQ(DbParams.output_file, stdout);
  EXPECT_EQ(debugging("foutput"), NO);
  EXPECT_EQ(debugging("anything"), YES);
}

TEST_F(DebugSwitches, DialogueRefusesPastFiftyKeysAndEndsAtEndOfInput) {
  std::string words = "d\nscreen\n";
  // Offers k0 to k59 with no closing "end", so the dialogue has to stop at the end of input; k49
  // is the last key kept.
  for (int i = 0; i < 60; ++i) words += "k" + std::to_string(i) + " ";
  StdinFeed input(words);
  testing::internal::CaptureStdout();
  init_debug(-1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(DbParams.mode, DEBUG_LISTED);
  EXPECT_EQ(DbParams.output_file, stderr);
  EXPECT_EQ(DbParams.num_keys, MAX_DEBUG_KEYS);
  EXPECT_EQ(debugging("k49"), YES);
  EXPECT_EQ(debugging("k50"), NO);
}

TEST_F(DebugSwitches, DialogueAnswerTGivesTraceOnly) {
  StdinFeed input("no\nt\n");
  testing::internal::CaptureStdout();
  init_debug(-1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(DbParams.mode, DEBUG_TRACE_ONLY);
}

TEST_F(DebugSwitches, TraceListsRecentKeysOnceAndNewestFirst) {
  default_debug(0);
  for (int i = 0; i < 3; ++i) debugging("a");
  debugging("b");
  EXPECT_THAT(trace(), testing::StartsWith("\n\nBacktrace of recent debug calls:\nb\na\nEnd of trace\n\n"));
}

// A key is left out of the trace only when it equals the newest entry after the cut to 8
// characters. The first three calls all become "interpol" and give one entry, the repeated "abcd"
// gives one, but the last "abc" is recorded again because "abcd" came between.
TEST_F(DebugSwitches, KeysAskedAgainWithNoKeyListedAnswerByModeAndAreRecordedOnce) {
  const struct {
    int mode;
    int on;
  } modes[] = {{DEBUG_LISTED, NO}, {DEBUG_ALL_BUT, YES}, {DEBUG_TRACE_ONLY, NO}};
  for (const auto& m : modes) {
    // Each round starts afresh: the expected trace holds nothing from the mode before.
    default_debug(0);
    init_debug(m.mode);
    for (const char* key : {"interpolate", "interpolation", "interpol", "abc", "abcd", "abcd", "abc"})
      EXPECT_EQ(debugging(key), m.on) << "mode " << m.mode << " " << key;
    EXPECT_THAT(trace(),
                testing::StartsWith("\n\nBacktrace of recent debug calls:\nabc\nabcd\nabc\ninterpol\n"
                                    "End of trace\n\n"))
        << "mode " << m.mode;
  }
}

TEST_F(DebugSwitches, TraceKeepsTheHundredNewestLinesCut) {
  default_debug(0);
  for (int i = 0; i < 120; ++i) debug_print("a_very_long_key", "line %d\n", i);
  debug_print("k", "%s", std::string(80, 'x').c_str());
  const std::string text = trace();
  const std::string lines = text.substr(text.find("Recent Debug Lines:\n"));
  EXPECT_THAT(lines, testing::HasSubstr("Recent Debug Lines:\nk         | " + std::string(65, 'x') +
                                        "\n"
                                        "a_very_lon| line 119\n\na_very_lon| line 118\n"));
  EXPECT_THAT(lines, testing::HasSubstr("a_very_lon| line 21\n\nEnd recent debug output\n\n"));
  EXPECT_THAT(lines, testing::Not(testing::HasSubstr("line 20\n")));
}

TEST_F(DebugSwitches, DebugPrintWritesOnlyUnderItsKey) {
  default_debug(0);
  add_to_debug("on_key");
  FILE* out = std::tmpfile();
  set_debug_output(out);
  debug_print("on_key", "shown %d\n", 1);
  debug_print("off_key", "hidden\n");
  EXPECT_EQ(stream_contents(out), "shown 1\n");
  std::fclose(out);
}

}  // namespace
