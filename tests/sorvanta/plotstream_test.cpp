// The plot-command stream: framing of a text plot file, and the exact bytes of commands in text
// and binary form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stream_contents;

// Lays the values out as raw 4-byte floats in the machine's own byte order, as the binary commands
// write them.
std::string floats(std::initializer_list<float> values) {
  std::string bytes;
  for (float v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof(v));
  return bytes;
}

std::string ints(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof(v));
  return bytes;
}

// Each test sends commands to a fresh file and compares everything written to it. The binary
// switch belongs to the process and not to the stream, so each test sets it first.
class PlotStream : public testing::Test {
 protected:
  // Opened for reading as well, because written() reads back through the same stream.
  void SetUp() override { file_ = std::fopen(dir_.file("plot").c_str(), "w+"); }
  // Runs before the members are destroyed, so the file is closed while its directory still exists.
  void TearDown() override { Fclose(file_); }
  std::string written() { return stream_contents(file_); }
  RuntimeStateGuard guard_;
  sorvanta_test::TempDir dir_;
  FILE* file_ = nullptr;
};

TEST_F(PlotStream, TextFileIsFramedByBlocks) {
  set_binary_output(NO);
  fopenpl(file_);
  fwindow(file_, 0, 0, 1, 1);
  fmove(file_, 0.5, 0.25);
  ferase(file_);
  fclosepl(file_);
  const std::string text = written();
  // The opening block lists facts about the machine, so the exact comparison starts only after its
  // last line.
  const std::string last_parameter = "#\tFloating Point Word Size = 8\n\n";
  ASSERT_NE(text.find(last_parameter), std::string::npos);
  const size_t parameters_end = text.find(last_parameter) + last_parameter.size();
  const std::string frames = text.substr(parameters_end);
  // The header written by the erase starts right after "E\n", two characters past the match.
  const std::string erase_at = std::to_string(text.find("E\n", parameters_end) + 2);
  // The trace line follows a 23-character header and a newline, so its header starts 24 characters
  // earlier.
  const std::string trace_at = std::to_string(text.find("#$$$002$$$") - 24);
  char erase_header[BLOCK_HEADER_LENGTH + 1], trace_header[BLOCK_HEADER_LENGTH + 1];
  // The previous offset is 0 because the parameter block opens the file. The next header closes
  // the chain with -1 and points back to this one.
  std::snprintf(erase_header, sizeof(erase_header), "\n#%9s %9d\n#", trace_at.c_str(), 0);
  std::snprintf(trace_header, sizeof(trace_header), "\n#%9d %9s\n#", -1, erase_at.c_str());
  // The frame line "b   0" comes once at the start and again after the erase; its number follows
  // the binary switch and is 1 in the binary test below.
  EXPECT_EQ(frames, std::string("b   0\nW 0 0 1 1\nM 0.5 0.25\nE\n") + erase_header + "\nb   0\n" +
                        trace_header + "\n#$$$002$$$\nF\n");
}

TEST_F(PlotStream, BinaryCommandsAreWordsFollowedByRawValues) {
  set_binary_output(YES);
  fline(file_, 1, 2, 3, 4);
  // With no points only the count is written, and the null array is not needed.
  fpolygon(file_, 0, nullptr);
  fset_color_from_table(file_, 5);
  // A label has no length in binary form; the newline marks its end.
  flabel(file_, "hello");
  // The extra value goes before the count, and the doubles are narrowed to floats: 0.5, 1, then 1
  // 2 3.
  fpolygon_3(file_, 1, std::vector<double>{1, 2, 3}.data(), 0.5);
  fshade(file_);
  EXPECT_EQ(written(), "L" + floats({1, 2, 3, 4}) + "p" + ints({0}) + "ct" + ints({5}) + "Thello\n" + "3p " +
                           floats({0.5f}) + ints({1}) + floats({1, 2, 3}) + "cs");
}

TEST_F(PlotStream, ErasesAndTextOnlyCommandsInBinaryForm) {
  set_binary_output(YES);
  // Window, segment and erase commands stay readable text even in binary mode.
  fwindow(file_, 0, 0, 2, 2);
  fcreate_segment(file_, 3);
  ferase(file_);
  // Only the start and the end are compared, leaving out the block header between them with its
  // file offsets.
  EXPECT_THAT(written(), testing::StartsWith("W 0 0 2 2\n_create_seg 3\n\nE\n####!!!!\n"));
  EXPECT_THAT(written(), testing::EndsWith("\nb   1\n"));
}

TEST_F(PlotStream, TextCommandsFollowTheirFormats) {
  set_binary_output(NO);
  // Four corners of three coordinates each; the rectangle command writes all 12 without a count.
  const double square[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // The text form puts the length first: "hello" gives "T 5 hello".
  flabel(file_, "hello");
  fpolygon(file_, 0, nullptr);
  ftext_height_angle(file_, 2, 45);
  frectangle(file_, square);
  // Only the first two letters of the projection name reach the file, as "3pe".
  fset_projection(file_, "perspective", 1, 2, 3);
  fset_text_precision(file_, 1, 2, 0.5);
  // The name is passed first but written last, after the two limits.
  fset_color_bar_data(file_, "bar", 0, 1);
  fpolygon_3(file_, 0, nullptr, 2.5);
  fset_linestyle(file_, "dashed");
  fshade(file_);
  EXPECT_EQ(written(),
            "T 5 hello\np 0\nts 2 12 32 45\nr 0 0 0 1 0 0 1 1 0 0 1 0\n3pe 1 2 3\ntp 1 2 0.5\ncB 0 1 bar\n"
            "3p 2.5 0\nl dashed\ncs\n");
}

}  // namespace
