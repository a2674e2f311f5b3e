// Console output and input: screen's two streams, Scanf's format language and bounds, Gets with
// over-long and unterminated lines, the start-up dialogue and the small text helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::StdinFeed;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// screen sends its text to standard output in both passes and adds a copy on standard error while
// suppress_prompts is NO. The guard restores the switch, so later tests do not inherit the YES of
// the last pass.
TEST(Screen, WritesToStandardErrorUnlessPromptsAreSuppressed) {
  RuntimeStateGuard guard;
  for (int suppressed : {NO, YES}) {
    suppress_prompts = suppressed;
    // Google Test allows one open capture per stream, so both captures have to be collected before
    // the next pass opens new ones.
    CaptureStdout();
    CaptureStderr();
    screen("x%d", 1);
    EXPECT_EQ(GetCapturedStdout(), "x1");
    EXPECT_EQ(GetCapturedStderr(), suppressed ? "" : "x1");
  }
}

// The \n in the format takes the rest of the input line, here " word", and echoes it, which is why
// the second call starts at "next". Unlike the C library's scanf, Scanf stores %f into a double.
TEST(Scanf, ReadsValuesAndEchoesTheRestOfTheLine) {
  StdinFeed input("1 2.5 word\nnext\n");
  double a = 0, b = 0;
  CaptureStdout();
  EXPECT_EQ(Scanf("%f %f\n", &a, &b), 2);
  EXPECT_EQ(GetCapturedStdout(), "1 2.5 word\n");
  EXPECT_DOUBLE_EQ(a, 1.0);
  EXPECT_DOUBLE_EQ(b, 2.5);
  char rest[SCANF_WORD_LENGTH + 1];
  CaptureStdout();
  EXPECT_EQ(Scanf("%s", rest), 1);
  // The text is discarded, but the call is needed to end the capture.
  GetCapturedStdout();
  EXPECT_STREQ(rest, "next");
}

// The echo is built from the converted values, not copied from the input: 3.25 comes back as
// 3.250000 and 1e3 as 1.000000e+03, while the blanks survive. Without \n in the format, the line
// break is not echoed.
TEST(Scanf, ConvertsEveryKnownLetter) {
  StdinFeed input("  7 -12345678901 3.25 z 1e3\n");
  int i = 0;
  long l = 0;
  double x = 0, e = 0;
  char c = 0;
  CaptureStdout();
  EXPECT_EQ(Scanf("%d %ld %lf %c %le", &i, &l, &x, &c, &e), 5);
  EXPECT_EQ(GetCapturedStdout(), "  7 -12345678901 3.250000 z 1.000000e+03");
  EXPECT_EQ(i, 7);
  // The value does not fit in 32 bits, so a conversion that went through int would show here.
  EXPECT_EQ(l, -12345678901L);
  EXPECT_DOUBLE_EQ(x, 3.25);
  EXPECT_EQ(c, 'z');
  EXPECT_DOUBLE_EQ(e, 1000.0);
}

// An unknown letter and a line break that meets the end of input both give -2. Since i holds 5
// afterwards, -2 does not mean that the variables were left untouched.
TEST(Scanf, RefusesUnknownConversionsAndEndOfInput) {
  StdinFeed input("5");
  int i = 0;
  CaptureStdout();
  EXPECT_EQ(Scanf("%x", &i), -2);
  EXPECT_EQ(Scanf("%d\n", &i), -2);
  GetCapturedStdout();
  EXPECT_EQ(i, 5);
}

// What the first call cannot store stays in the input: 300 letters less 255 leave 45 for the
// second. The width 400 is larger than the buffer, yet the call is accepted.
TEST(Scanf, ReadsAtMost255CharactersOfAWord) {
  const std::string word(300, 'w');
  StdinFeed input(word + "\n");
  char first[SCANF_WORD_LENGTH + 1];
  char second[SCANF_WORD_LENGTH + 1];
  CaptureStdout();
  EXPECT_EQ(Scanf("%s", first), 1);
  EXPECT_EQ(Scanf("%400s", second), 1);
  GetCapturedStdout();
  EXPECT_EQ(std::string(first), word.substr(0, 255));
  EXPECT_EQ(std::string(second), word.substr(0, 45));
}

// The blanks are missing from the returned text but present in the echo. With no input left, Gets
// returns a null pointer.
TEST(Gets, DropsLeadingBlanksAndTheLineBreakAndEchoesTheLine) {
  StdinFeed input("   abc\n");
  char line[GETS_LINE_LENGTH];
  CaptureStdout();
  EXPECT_STREQ(Gets(line), "abc");
  EXPECT_EQ(GetCapturedStdout(), "   abc\n");
  EXPECT_EQ(Gets(line), nullptr);
}

TEST(Gets, KeepsTheLastLineWithoutBreakWhole) {
  StdinFeed input("first\nlast");
  char line[GETS_LINE_LENGTH];
  CaptureStdout();
  EXPECT_STREQ(Gets(line), "first");
  EXPECT_STREQ(Gets(line), "last");
  GetCapturedStdout();
}

// The surplus of the 600 letters is read and echoed although it is not stored. If it stayed in the
// input, the second call would return more x's instead of "next".
TEST(Gets, CutsAnOverLongLineAndDropsItsRest) {
  const std::string long_line(600, 'x');
  StdinFeed input(long_line + "\nnext\n");
  char line[GETS_LINE_LENGTH];
  CaptureStdout();
  EXPECT_EQ(std::string(Gets(line)), long_line.substr(0, GETS_LINE_LENGTH - 1));
  EXPECT_STREQ(Gets(line), "next");
  EXPECT_EQ(GetCapturedStdout(), long_line + "\nnext\n");
}

// The text has 160 characters and blanks at the odd positions. Forty letters with 39 blanks
// between them fill columns 0 to 78, and the line break replaces the blank at index 79.
TEST(ScreenPrintLongString, BreaksBeforeColumn79AndContinuesAfterATab) {
  RuntimeStateGuard guard;
  suppress_prompts = YES;
  std::string text;
  for (int i = 0; i < 80; ++i) text += "a ";
  CaptureStdout();
  screen_print_long_string(text.c_str());
  const std::string printed = GetCapturedStdout();
  std::string first_line;
  for (int i = 0; i < 40; ++i) first_line += (i == 0) ? "a" : " a";
  EXPECT_THAT(printed, testing::StartsWith(first_line + "\n\ta a"));
  EXPECT_EQ(printed.find('\n'), 79u);
}

// prompting starts as YES so that the NO seen afterwards must come from the call.
TEST(StartUp, DefaultDebuggingSuppressesPromptsAndListsNoKey) {
  RuntimeStateGuard guard;
  FRONT_INIT_DATA init{};
  init.prompting = YES;
  init_default_debugging(&init);
  EXPECT_EQ(init.prompting, NO);
  EXPECT_EQ(init.dbparams, &DbParams);
  EXPECT_EQ(suppress_prompts, YES);
  EXPECT_EQ(DbParams.mode, DEBUG_LISTED);
  EXPECT_EQ(DbParams.num_keys, 0);
}

// Each word of the input answers one question in turn, and the list of keys runs until "end". The
// keys set global switches as well as DbParams, so the guard has to be in place before the
// dialogue runs.
TEST(StartUp, PromptingDialogueAppliesTheStartUpKeys) {
  RuntimeStateGuard guard;
  StdinFeed input("p\nd\nscreen\nvm_1 vm_3 fgetstring end\n");
  FRONT_INIT_DATA init{};
  CaptureStdout();
  CaptureStderr();
  init_prompting_and_debugging(&init);
  GetCapturedStdout();
  GetCapturedStderr();
  EXPECT_EQ(init.prompting, YES);
  EXPECT_EQ(suppress_prompts, NO);
  EXPECT_EQ(init.dbparams, &DbParams);
  EXPECT_EQ(vmalloc_debug_on, 3);
  EXPECT_EQ(fgetstring_debug, YES);
}

struct FlushCase {
  int n, width;
  const char* text;
};

TEST(RightFlush, PadsWithZerosWithinTwentyCharacters) {
  // Zeros go in front of the sign, so -5 at width 3 gives 000-5, and a number wider than the field
  // is kept whole. The result holds at most 19 characters: width 40 leaves zeros alone and loses
  // the 7, and INT_MIN at width 12 ends after 12 zeros and "-214748".
  const FlushCase cases[] = {{12, 7, "0000012"},
                             {40, 7, "0000040"},
                             {0, 3, "000"},
                             {12345, 3, "12345"},
                             {-5, 3, "000-5"},
                             {0, 0, "0"},
                             {7, -4, "7"},
                             {7, 40, "0000000000000000000"},
                             {INT_MIN, 12, "000000000000-2147483648"}};
  for (const FlushCase& c : cases)
    EXPECT_EQ(std::string(right_flush(c.n, c.width)), std::string(c.text).substr(0, 19));
}

TEST(OrdinalSuffix, FollowsTheLastDigitsModuloTwenty) {
  // The sign is ignored, so -2 gives "nd". 111 and 112 take "th" like 11 and 12, although 101
  // takes "st". INT_MIN is listed because its negation does not fit in an int.
  const std::pair<int, const char*> cases[] = {
      {1, "st"},  {2, "nd"},   {3, "rd"},   {4, "th"},   {11, "th"}, {12, "th"}, {13, "th"},
      {21, "st"}, {101, "st"}, {111, "th"}, {112, "th"}, {-2, "nd"}, {0, "th"},  {INT_MIN, "th"}};
  for (const auto& c : cases) EXPECT_STREQ(ordinal_suffix(c.first), c.second) << c.first;
}

// y_or_n compares with YES instead of testing for nonzero, so 2 gives "no". print_boolean accepts
// null for the text before and after the value and prints nothing in its place.
TEST(TextHelpers, YesNoAndBooleans) {
  EXPECT_STREQ(y_or_n(YES), "yes");
  EXPECT_STREQ(y_or_n(2), "no");
  CaptureStdout();
  print_boolean("<", YES, ">");
  print_boolean(nullptr, NO, nullptr);
  EXPECT_EQ(GetCapturedStdout(), "<YES, FUNCTION_SUCCEEDED>NO, FUNCTION_FAILED");
}

}  // namespace
