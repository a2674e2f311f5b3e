// Number I/O: value formats and binary records, round trips in text and binary, machine
// parameters and reading files written in the other byte order or word size; then the small
// numeric, printing and path helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stream_contents;
using testing::ExitedWithCode;

const double infinity = std::numeric_limits<double>::infinity();

// The bytes are in this machine's order, which is also the order in which binary records are
// expected.
std::string bytes_of(double x) {
  return std::string(reinterpret_cast<const char*>(&x), sizeof(x));
}

// Gives the value as a machine of the opposite byte order would store it.
std::string reversed_bytes_of(double x) {
  std::string bytes = bytes_of(x);
  return std::string(bytes.rbegin(), bytes.rend());
}

// Writes by size, not up to a terminator, because the texts carry raw doubles with zero bytes
// inside. The stream is returned at its start; the caller closes it, which also deletes the
// temporary file.
FILE* simpleio_stream_with(const std::string& text) {
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

/// A machine-parameters block as another machine would write it.
std::string foreign_parameters(const char* ordering, int word_size) {
  // Labels and column spacing are the same as in the block that print_title is expected to write
  // below. The block header and the host name are left out, so the reader has to manage without
  // them.
  return std::string("#MACHINE PARAMETERS\n#\tByte Ordering            = ") + ordering +
         "\n#\tFloating Point Word Size = " + std::to_string(word_size) + "\n\n";
}

// set_binary_output changes a process-wide switch. Keeping the guard as a member puts the switch
// back after each test of the fixture, even one that stops at a failed assertion.
class NumberIo : public testing::Test {
 protected:
  RuntimeStateGuard guard_;
};

TEST_F(NumberIo, FprintFloatWritesARecordOrText) {
  FILE* file = std::tmpfile();
  set_binary_output(YES);
  fprint_float(file, "x = ", "\n", 1.5);
  // A binary record is the mark 0x0c, one byte with the number of values, then the raw doubles.
  // The label and the ending stay plain text around it.
  EXPECT_EQ(stream_contents(file), std::string("x = \x0c\x01", 6) + bytes_of(1.5) + "\n");
  std::fclose(file);
  file = std::tmpfile();
  set_binary_output(NO);
  fprint_float(file, "x = ", "\n", 1.5);
  // Text values are right-aligned in 24 columns: 21 blanks and the three characters of 1.5.
  EXPECT_EQ(stream_contents(file), "x = " + std::string(21, ' ') + "1.5\n");
  std::fclose(file);
}

// The count of a record is a single byte, so it can't exceed 255, and 600 values need records of
// 255, 255 and 90.
TEST_F(NumberIo, SplitsLongRunsIntoRecordsOf255) {
  std::vector<double> values(600);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * static_cast<double>(i);
  FILE* file = std::tmpfile();
  set_binary_output(YES);
  fprint_vector_of_floats(file, 600, values.data());
  const std::string bytes = stream_contents(file);
  size_t at = 0;
  std::vector<int> counts;
  while (at < bytes.size()) {
    ASSERT_EQ(bytes[at], '\x0c');
    // Through a signed char the count 255 would read as -1 and the walk over the records would go
    // astray.
    counts.push_back(static_cast<unsigned char>(bytes[at + 1]));
    // A step covers the mark, the count byte and eight bytes per value, so a full record takes
    // 2042 bytes.
    at += 2 + 8 * counts.back();
  }
  EXPECT_EQ(counts, (std::vector<int>{255, 255, 90}));
  IO_TYPE io;
  default_io_type(file, &io);
  std::rewind(file);
  // fread_float consumes the mark, the count and the first value. Skipping the other count - 1
  // values, 2032 bytes for a full record, puts the stream on the next mark, so the values read are
  // numbers 0, 255 and 510.
  for (int expected : {0, 255, 510}) {
    EXPECT_DOUBLE_EQ(fread_float(nullptr, &io), values[expected]);
    std::fseek(file, 8L * (counts[expected / 255] - 1), SEEK_CUR);
  }
  std::fclose(file);
}

// The comparisons are exact, so the text format has to carry enough digits to restore a double;
// 1/3 needs 17. Infinities must survive both forms too.
TEST_F(NumberIo, RoundTripsValuesInTextAndBinary) {
  const double values[] = {1.0 / 3.0, -2.5e-300, 6.02214076e23, 0.0, infinity, -infinity};
  for (int binary : {NO, YES}) {
    set_binary_output(binary);
    FILE* file = std::tmpfile();
    for (double x : values) fprint_float(file, "v: ", "\n", x);
    fprint_line_of_floats(file, 3, 1.25, -7.0, 1e-9);
    std::rewind(file);
    IO_TYPE io;
    default_io_type(file, &io);
    for (double x : values) EXPECT_EQ(fread_float("v: ", &io), x) << "binary " << binary;
    // read_binary_real_array expects bare values, so the test itself first takes off the line
    // break left by the last fprint_float, then the mark and the count.
    if (binary == YES) {
      ASSERT_EQ(std::getc(file), '\n');
      ASSERT_EQ(std::getc(file), BINARY_RECORD_MARK);
      ASSERT_EQ(std::getc(file), 3);
      double line[3];
      ASSERT_EQ(read_binary_real_array(line, 3, &io), 3u);
      EXPECT_EQ(line[1], -7.0);
    } else {
      double x;
      // In text the pending line break needs no such step, as it is skipped like other white space
      // before a number.
      for (double expected : {1.25, -7.0, 1e-9}) {
        ASSERT_EQ(fscan_float(file, &x), 1);
        EXPECT_EQ(x, expected);
      }
    }
    std::fclose(file);
  }
}

// The run date and host name vary, so the text is matched in pieces around them. The expected byte
// order ties the test to a little-endian machine.
TEST_F(NumberIo, TitleCarriesTheDateAndTheMachineParameters) {
  FILE* file = std::tmpfile();
  print_title(file, "a title\n");
  const std::string text = stream_contents(file);
  EXPECT_THAT(text, testing::StartsWith("a title\n\n\t\tDATE OF RUN  "));
  EXPECT_THAT(text, testing::HasSubstr("\n\n#MACHINE PARAMETERS\n#\tHostname                 = "));
  EXPECT_THAT(text, testing::HasSubstr("#\tByte Ordering            = Little Endian\n"
                                       "#\tFloating Point Word Size = 8\n\n"));
  Fclose(file);
}

TEST_F(NumberIo, MachineParametersOfThisMachineNeedNoReversal) {
  set_binary_output(YES);
  sorvanta_test::TempDir dir;
  FILE* file = std::fopen(dir.file("parameters").c_str(), "w+");
  print_machine_parameters(file);
  fprint_float(file, "x = ", "\n", 2.75);
  const std::string text = stream_contents(file);
  char header[BLOCK_HEADER_LENGTH + 1];
  // With a single block in the file, both number fields of its header are -1, each right-aligned
  // in nine columns.
  std::snprintf(header, sizeof(header), "\n#%9ld %9ld\n#", -1L, -1L);
  EXPECT_THAT(text, testing::StartsWith(std::string(header) + "#MACHINE PARAMETERS\n#\tHostname"));
  // Starting from the end shows that determine_io_type finds the block wherever the stream stands,
  // and the ftell check below shows that it returns there afterwards.
  std::fseek(file, 0L, SEEK_END);
  IO_TYPE io;
  determine_io_type(file, &io);
  EXPECT_EQ(io.read_endian, SV_LITTLE_ENDIAN);
  EXPECT_EQ(io.cpu_endian, SV_LITTLE_ENDIAN);
  EXPECT_EQ(io.read_float_size, 8u);
  EXPECT_EQ(io.reverse_endian, NO);
  EXPECT_EQ(std::ftell(file), static_cast<long>(text.size()));
  // After the rewind, fread_float has to search past the whole parameter block to reach its label.
  std::rewind(file);
  EXPECT_EQ(fread_float("x = ", &io), 2.75);
  Fclose(file);
}

// Only the doubles are reversed. The mark and the count are single bytes and have no order, and
// the values after "run: " carry neither, because read_binary_real_array reads bare numbers.
TEST_F(NumberIo, ReadsAFileWrittenInTheOtherByteOrder) {
  const double values[] = {1.5, -3.0e10, 1.0 / 7.0};
  std::string text =
      foreign_parameters("Big Endian", 8) + "one: \x0c\x01" + reversed_bytes_of(values[0]) + "\nrun: ";
  for (double x : values) text += reversed_bytes_of(x);
  FILE* file = simpleio_stream_with(text);
  IO_TYPE io;
  determine_io_type(file, &io);
  EXPECT_EQ(io.read_endian, SV_BIG_ENDIAN);
  EXPECT_EQ(io.reverse_endian, YES);
  EXPECT_EQ(std::ftell(file), 0L);
  EXPECT_EQ(fread_float("one: ", &io), values[0]);
  ASSERT_EQ(fgetstring(file, "run: "), YES);
  double read[3];
  ASSERT_EQ(read_binary_real_array(read, 3, &io), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read[i], values[i]);
  IO_TYPE again;
  // The second query starts behind the data just read, not at the beginning, and must still find
  // the block.
  determine_io_type(file, &again);
  EXPECT_EQ(again.reverse_endian, YES);
  Fclose(file);
}

// Values are widened to double on reading; 0.25 and -8.5 are exact in both sizes, so they can be
// compared for equality. Three are requested but the file holds two, and the return value is the
// number really read.
TEST_F(NumberIo, ReadsFourByteFloatsWhenTheBlockSaysSo) {
  const float values[] = {0.25f, -8.5f};
  std::string text = foreign_parameters("Little Endian", 4) + "run: ";
  text.append(reinterpret_cast<const char*>(values), sizeof(values));
  FILE* file = simpleio_stream_with(text);
  IO_TYPE io;
  determine_io_type(file, &io);
  EXPECT_EQ(io.read_float_size, 4u);
  ASSERT_EQ(fgetstring(file, "run: "), YES);
  double read[3] = {0, 0, 99.0};
  EXPECT_EQ(read_binary_real_array(read, 3, &io), 2u);
  EXPECT_EQ(read[0], 0.25);
  EXPECT_EQ(read[1], -8.5);
  Fclose(file);
}

// Without a block the order is reported as unknown, values count as eight bytes and nothing is
// reversed. The offset 5 is neither the start nor the end, so a reader that just rewound the
// stream would be noticed.
TEST_F(NumberIo, FileWithoutParametersKeepsDefaultsAndPosition) {
  FILE* file = simpleio_stream_with("just text\nand more\n");
  std::fseek(file, 5L, SEEK_SET);
  IO_TYPE io;
  determine_io_type(file, &io);
  EXPECT_EQ(io.read_endian, SV_UNKNOWN_ENDIAN);
  EXPECT_EQ(io.read_float_size, 8u);
  EXPECT_EQ(io.reverse_endian, NO);
  EXPECT_EQ(std::ftell(file), 5L);
  Fclose(file);
}

TEST_F(NumberIo, ReadsReversedIntegerArrays) {
  const int ints[] = {1, -2};
  const uint64_t wide[] = {0x0102030405060708ull};
  std::string text(reinterpret_cast<const char*>(ints), sizeof(ints));
  text.append(reinterpret_cast<const char*>(wide), sizeof(wide));
  FILE* file = simpleio_stream_with(text);
  IO_TYPE io;
  default_io_type(file, &io);
  // Setting the flag by hand makes the reader swap data that is in native order: 1 arrives as
  // 0x01000000. The request for two wide integers finds one and returns 1.
  io.reverse_endian = YES;
  int read[2];
  uint64_t read_wide[2];
  ASSERT_EQ(read_binary_int_array(read, 2, &io), 2u);
  EXPECT_EQ(read[0], endian_int_swap(1));
  EXPECT_EQ(read_binary_uint64_t_array(read_wide, 2, &io), 1u);
  EXPECT_EQ(read_wide[0], 0x0807060504030201ull);
  std::fclose(file);
}

// The third read takes the letters "inf" and stops, leaving "nity" in the stream. The break after
// "Inf" is still pending at that point, so leading white space is skipped without help from the
// caller.
TEST_F(NumberIo, ReadsInfinitiesInAnyCase) {
  FILE* file = simpleio_stream_with("-INF\nInf\ninfinity\n");
  IO_TYPE io;
  default_io_type(file, &io);
  EXPECT_EQ(fread_float(nullptr, &io), -infinity);
  std::getc(file);
  EXPECT_EQ(fread_float(nullptr, &io), infinity);
  EXPECT_EQ(fread_float(nullptr, &io), infinity);
  char rest[8];
  ASSERT_EQ(std::fscanf(file, "%7s", rest), 1);
  EXPECT_STREQ(rest, "nity");
  std::fclose(file);
}

// The suffix DeathTest makes Google Test run this suite ahead of the ordinary ones.
TEST(NumberIoDeathTest, UnreadableValuesEndTheRun) {
  FILE* file = simpleio_stream_with("abc maybe");
  IO_TYPE io;
  default_io_type(file, &io);
  // The rewind belongs inside the statement: a forked child shares the file offset with its
  // parent, so what one child reads would otherwise move the starting point of the next.
  EXPECT_EXIT(
      {
        std::rewind(file);
        fread_float(nullptr, &io);
      },
      ExitedWithCode(255), "can't read floating point variable\n");
  EXPECT_EXIT(
      {
        std::rewind(file);
        fread_boolean(file);
      },
      ExitedWithCode(255), "ERROR in fread_boolean\\(\\), invalid value abc\n");
  std::fclose(file);
}

// The variable is preset to 42, so the rejected texts also show that a failed scan leaves the
// caller's value alone.
TEST(ScanFloat, AcceptsNumbersAndInfinities) {
  struct {
    const char* text;
    int result;
    double value;
  } cases[] = {
      {"", 0, 42.0}, {"inf", 1, infinity}, {"-Infinity", 1, -infinity}, {"2.5e3", 1, 2500.0}, {"x", 0, 42.0}};
  for (const auto& c : cases) {
    double x = 42.0;
    EXPECT_EQ(sscan_float(c.text, &x), c.result) << c.text;
    EXPECT_EQ(x, c.value) << c.text;
  }
  FILE* file = simpleio_stream_with("  ");
  double x = 1.0;
  EXPECT_EQ(fscan_float(file, &x), NO);
  std::fclose(file);
}

TEST(FreadBoolean, ReadsYesNoWordsAndIntegers) {
  FILE* file = simpleio_stream_with("yes No Y n 1 0");
  for (int expected : {YES, NO, YES, NO, YES, NO}) EXPECT_EQ(fread_boolean(file), expected);
  std::fclose(file);
}

// The expectations hold on little-endian machines. A swapped floating value is not a meaningful
// number, so the floating swaps are checked by applying them twice.
TEST(ByteOrder, NamesSwapsAndReverses) {
  EXPECT_EQ(sv_endian_type(), SV_LITTLE_ENDIAN);
  EXPECT_EQ(hardware_is_little_endian(), YES);
  const std::pair<int, const char*> names[] = {
      {-1, "SV_LITTLE_ENDIAN"}, {0, "SV_UNKNOWN_ENDIAN"}, {1, "SV_BIG_ENDIAN"}, {2, "INVALID ENDIAN VALUE"}};
  for (const auto& n : names) EXPECT_STREQ(sv_endian_name(n.first), n.second);
  EXPECT_EQ(endian_int_swap(0x01020304), 0x04030201);
  EXPECT_EQ(endian_double_swap(endian_double_swap(3.5)), 3.5);
  EXPECT_EQ(endian_float_swap(endian_float_swap(-1.25f)), -1.25f);
  char text[] = "abcde";
  reverse_string(text, 5);
  EXPECT_STREQ(text, "edcba");
  reverse_string(text, 1);
  EXPECT_STREQ(text, "edcba");
}

// Selector 4 gives the spacing of doubles just above 1, and selector 3 gives half of it. Selectors
// outside 1 to 5 print a message and return zero instead of ending the run.
TEST(MachineConstants, GiveTheFloatingLimits) {
  EXPECT_EQ(d1_mach(1), DBL_MIN);
  EXPECT_EQ(d1_mach(2), DBL_MAX);
  EXPECT_EQ(d1_mach(3), std::ldexp(1.0, -53));
  EXPECT_EQ(d1_mach(4), std::ldexp(1.0, -52));
  EXPECT_NEAR(d1_mach(5), std::log10(2.0), 1e-16);
  EXPECT_EQ(r1_mach(3), std::ldexp(1.0f, -24));
  testing::internal::CaptureStdout();
  EXPECT_EQ(d1_mach(0), 0.0);
  EXPECT_EQ(d1_mach(6), 0.0);
  EXPECT_EQ(r1_mach(9), 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "d1mach - i = 0 out of bounds\nd1mach - i = 6 out of bounds\nr1mach - i = 9 out of bounds\n");
}

TEST(SmallNumbers, RoundAndCountDigits) {
  // Halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4.
  const std::pair<double, int> rounding[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.4, 1}, {-0.6, -1}};
  for (const auto& r : rounding) EXPECT_EQ(irint(r.first), r.second) << r.first;
  // The sign is not counted, and zero has one digit.
  const std::pair<int, int> digits[] = {{0, 1}, {9, 1}, {10, 2}, {-5, 1}, {2147483647, 10}};
  for (const auto& d : digits) EXPECT_EQ(count_digits(d.first), d.second) << d.first;
  int here = 0;
  EXPECT_EQ(u_ptr2ull(&here), static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&here)));
}

// M is a quarter turn about the third axis, so it takes the first axis to the second. Input and
// output are the same array, which works only if the product is formed before the input is
// overwritten.
TEST(Rotations, WorkInPlaceForSmallDimensions) {
  double rows[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  double* M[3] = {rows[0], rows[1], rows[2]};
  double v[3] = {1, 0, 0};
  rotate_vector(v, M, v, 3);
  EXPECT_NEAR(v[0], 0.0, 1e-15);
  EXPECT_NEAR(v[1], 1.0, 1e-15);
  EXPECT_NEAR(v[2], 0.0, 1e-15);
  double copy[3][3];
  // The matrix needs its own copy because rotate_matrix writes its result over A while M must keep
  // its values. Two quarter turns make a half turn, with -1, -1 and 1 on the diagonal.
  std::memcpy(copy, rows, sizeof(rows));
  double* A[3] = {copy[0], copy[1], copy[2]};
  rotate_matrix(A, A, M, 3);
  EXPECT_NEAR(A[0][0], -1.0, 1e-15);
  EXPECT_NEAR(A[1][1], -1.0, 1e-15);
  EXPECT_NEAR(A[2][2], 1.0, 1e-15);
}

// The same aliasing that works for dimension 3 is refused for dimension 4, and the process ends
// with an error.
TEST(RotationsDeathTest, RefuseInPlaceProductsBeyondTheirScratch) {
  std::vector<double> data(16, 1.0);
  double* M[4] = {&data[0], &data[4], &data[8], &data[12]};
  EXPECT_EXIT(rotate_vector(&data[0], M, &data[0], 4), ExitedWithCode(255), "ERROR in rotate_vector\\(\\)");
  EXPECT_EXIT(rotate_matrix(M, M, M, 4), ExitedWithCode(255), "ERROR in rotate_matrix\\(\\)");
}

// fprint_int_matrix prints the last row first, so 4 5 6 precedes 1 2 3. Five values in two columns
// leave a short last row, and a null label prints nothing. The last matrix has rows but no columns
// and a null pointer, so its rows must not be read.
TEST(Printers, PrintMatricesTopRowFirstAndVectorsInRows) {
  int rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  int* m[2] = {rows[0], rows[1]};
  const double v[5] = {1, 2, 3, 4, 5};
  FILE* out = std::tmpfile();
  fprint_int_matrix(out, "M", 2, 3, m, "%d ");
  fprint_vector_as_matrix(out, nullptr, 5, 2, v, "%g ");
  fprint_vector(out, "v", 2, v, "%g,");
  fprint_matrix(out, nullptr, 2, 0, nullptr, "%g");
  EXPECT_EQ(stream_contents(out),
            "\n\nM\n4 5 6 \n1 2 3 \n\n\n\n\n1 2 \n3 4 \n5 \n\n\n\n\nv\n1,2,\n\n\n\n\n\n\n\n");
  std::fclose(out);
}

// A leading "./" or "/" leaves the directory empty, so "/name" and "name" give the same pair and
// the result does not tell them apart. A trailing slash gives an empty base name.
TEST(Paths, SplitIntoDirectoryAndBaseName) {
  struct {
    const char* path;
    const char* dir;
    const char* base;
  } cases[] = {{"a/b/c.txt", "a/b", "c.txt"}, {"name", "", "name"},  {"dir/", "dir", ""},
               {"./name", "", "name"},        {"/name", "", "name"}, {"", "", ""}};
  for (const auto& c : cases) {
    char* dir = nullptr;
    char* base = nullptr;
    base_and_dir_name(c.path, &dir, &base);
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(base, c.base) << c.path;
    EXPECT_STREQ(get_basename(c.path), c.base) << c.path;
  }
  char* dir = nullptr;
  // A null path gives an empty directory, not a null pointer, and the output that is not wanted
  // may be null.
  base_and_dir_name(nullptr, &dir, nullptr);
  EXPECT_STREQ(dir, "");
  EXPECT_STREQ(get_dirname(nullptr), "");
}

}  // namespace
