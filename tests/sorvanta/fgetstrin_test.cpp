// Keyword search: the matching rule, required and optional labels, string search, copying search
// and the preparation of commented input files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::read_file;
using sorvanta_test::TempDir;
using sorvanta_test::write_file;
using testing::ExitedWithCode;

// The rewind puts the position back at the start, so that the search under test sees the whole
// text. The caller closes the file.
FILE* text_stream(const std::string& text) {
  FILE* file = std::tmpfile();
  std::fputs(text.c_str(), file);
  std::rewind(file);
  return file;
}

// Reads from the current position to the end, which shows where a search stopped. The int keeps
// EOF apart from every character value.
std::string rest_of(FILE* file) {
  std::string rest;
  for (int c; (c = std::getc(file)) != EOF;) rest += static_cast<char>(c);
  return rest;
}

struct SearchCase {
  const char* text;
  const char* label;
  int found;
  const char* rest;  ///< what follows the stop, or the whole text when not found
};

// The character that breaks a partial match is used up and not tried again as the start of a new
// one. In "aab" the second "a" fails against "b" and is dropped, so "ab" is not found. A label
// also matches inside a word, as "t = " does in "dt = ", and across a line end. After a failed
// search the position is back where it began.
TEST(Fgetstring, StopsAfterTheFirstMatchByTheForwardRule) {
  const SearchCase cases[] = {{"dt = 1\nt = 2\n", "t = ", YES, "1\nt = 2\n"},
                              {"aab", "ab", NO, "aab"},
                              {"aaab", "aab", NO, "aaab"},
                              {"xaby", "ab", YES, "y"},
                              {"line\nbreak", "e\nb", YES, "reak"},
                              {"Case", "case", NO, "Case"}};
  for (const SearchCase& c : cases) {
    FILE* file = text_stream(c.text);
    EXPECT_EQ(fgetstring(file, c.label), c.found) << c.text;
    EXPECT_EQ(rest_of(file), c.rest) << c.text;
    std::fclose(file);
  }
}

// The same forward rule holds for strings, with a null pointer for no match. An empty label
// matches at once and returns the start of the text.
TEST(Sgetstring, ReturnsThePositionAfterTheLabel) {
  const SearchCase cases[] = {
      {"word: 7", ": ", YES, "7"}, {"aab", "ab", NO, nullptr}, {"abc", "", YES, "abc"}};
  for (const SearchCase& c : cases) {
    const char* after = sgetstring(c.text, c.label);
    if (c.found == YES)
      EXPECT_STREQ(after, c.rest);
    else
      EXPECT_EQ(after, nullptr);
  }
}

TEST(CursorAfterStringOpt, EchoesTheLabelAndKeepsThePositionWhenMissing) {
  FILE* file = text_stream("value 3\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(CursorAfterStringOpt(file, "missing:"), NO);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "missing: Cannot find the string, using default\n");
  testing::internal::GetCapturedStderr();
  char word[16];
  // Reading the first word again proves that the failed search moved the position back.
  ASSERT_EQ(std::fscanf(file, "%15s", word), 1);
  EXPECT_STREQ(word, "value");
  testing::internal::CaptureStdout();
  CursorAfterString(file, "3");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 ");
  std::fclose(file);
}

TEST(CursorAfterStringDeathTest, EndsTheRunWhenTheLabelIsMissing) {
  FILE* file = text_stream("nothing here\n");
  EXPECT_EXIT(CursorAfterString(file, "dt = "), ExitedWithCode(255), "Cannot find string dt =  in file!\n");
  std::fclose(file);
}

// The "a" before "q" begins a match that fails, and it must still reach the output. The label is
// copied too, and the input is left just after it.
TEST(CopyUntil, CopiesUpToAndIncludingTheLabel) {
  FILE* in = text_stream("xyaqabcrest");
  FILE* out = std::tmpfile();
  EXPECT_STREQ(copy_until("abc", in, out, YES), "abc");
  EXPECT_EQ(sorvanta_test::stream_contents(out), "xyaqabc");
  EXPECT_EQ(rest_of(in), "rest");
  std::rewind(in);
  // With NO as the last argument a missing label gives a null pointer and the run goes on; a null
  // label does the same.
  EXPECT_EQ(copy_until("zzz", in, out, NO), nullptr);
  EXPECT_EQ(copy_until(nullptr, in, out, NO), nullptr);
  std::fclose(in);
  std::fclose(out);
}

// With nothing to strip, the name handed back is the input's own and not that of a copy.
TEST(Stripcomm, LeavesAFileWithoutCommentsAlone) {
  TempDir dir;
  const std::string input = dir.file("plain");
  write_file(input, "1 2 3\n");
  char name[256];
  stripcomm(name, sizeof(name), input.c_str());
  EXPECT_EQ(std::string(name), input);
}

// Each line keeps what follows its first colon and space, so "a: b" survives whole, and a line
// without them is dropped. The copy's name holds the process id, and an existing file of that name
// is overwritten, not appended to.
TEST(Stripcomm, CopiesTheValuesAndReplacesAStaleCopy) {
  TempDir dir;
  const std::string input = dir.file("commented");
  write_file(input, "Enter the time step: 0.5\nno value here\nEnter the name: a: b\n");
  const std::string expected_name = input + "-" + std::to_string(getpid()) + ".sc";
  write_file(expected_name, "stale copy of an earlier run\n");
  char name[512];
  stripcomm(name, sizeof(name), input.c_str());
  EXPECT_EQ(std::string(name), expected_name);
  EXPECT_EQ(read_file(name), "0.5\na: b\n");
}

TEST(StripcommDeathTest, RefusesANameLongerThanTheCallersBuffer) {
  TempDir dir;
  const std::string input = dir.file("commented");
  write_file(input, "label: 1\n");
  char name[8];
  EXPECT_EXIT(stripcomm(name, sizeof(name), input.c_str()), ExitedWithCode(255), "too long\n");
  // The same short buffer is passed, yet the message is about opening: a missing input is reported
  // before the length of the name matters.
  EXPECT_EXIT(stripcomm(name, sizeof(name), dir.file("missing").c_str()), ExitedWithCode(255),
              "ERROR in stripcomm\\(\\), can't open ");
}

}  // namespace
