// The rectangular-grid print: text and binary round trips (also from a machine of the other byte
// order), the older print without global domains, the failure statuses of damaged prints, and the
// interface's grid section.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stream_contents;

// The text goes in by length, not as a C string, so zero bytes inside binary prints survive. The
// rewind puts the reader at the first byte. Closing the stream is left to the caller.
FILE* stream_with(const std::string& text) {
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

class GridPrint : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    // remap_ starts as a copy of the global Remap and is turned into the plane identity here. It
    // serves twice: sample() builds its grid with it, and read() hands it to the reader as the
    // remap to put into the result.
    set_remap(2, IDENTITY_REMAP, &remap_);
  }
  // A grid over [-1, 2] x [0.1, 0.7] with 7 x 3 cells and buffers 2/1 and 0/3.
  RECT_GRID sample() {
    // The values differ by axis and by side, so a reader that swaps lower with upper or x with y
    // is noticed. 0.1 and 0.7 have no exact binary form, which puts the printed precision to the
    // test. The cells are 3/7 wide and 0.2 high.
    double L[2] = {-1, 0.1}, U[2] = {2, 0.7}, GL[2] = {-3, 0}, GU[2] = {4, 1};
    int gmax[2] = {7, 3}, lbuf[2] = {2, 0}, ubuf[2] = {1, 3};
    RECT_GRID gr;
    set_rect_grid(L, U, GL, GU, lbuf, ubuf, gmax, 2, &remap_, &gr);
    return gr;
  }
  std::string print_of(const RECT_GRID& gr, int binary) {
    FILE* file = std::tmpfile();
    // The output mode is global and stays as set after the call, so the mode is chosen anew for
    // each print.
    set_binary_output(binary);
    fprint_rectangular_grid(file, &gr);
    std::string text = stream_contents(file);
    std::fclose(file);
    return text;
  }
  // Reads a grid from `text` with this machine's parameters, or those of the text's own block.
  int read(const std::string& text, RECT_GRID* gr, int default_buffers = NO, bool own_parameters = false) {
    FILE* file = stream_with(text);
    IO_TYPE io;
    // determine_io_type takes the number format from the parameter block in the stream, so it has
    // to run before the grid is read. The other branch assumes this machine's own format.
    if (own_parameters)
      determine_io_type(file, &io);
    else
      default_io_type(file, &io);
    int status = read_rectangular_grid(&io, gr, default_buffers, &remap_);
    Fclose(file);
    return status;
  }
  // Bounds and counts must match bit for bit, while the spacing and virtual bounds may differ by a
  // few units in the last place. The dimension is asserted first because it limits the loop; a
  // failed ASSERT leaves just this helper, not the calling test.
  static void expect_same_grid(const RECT_GRID& a, const RECT_GRID& b) {
    ASSERT_EQ(a.dim, b.dim);
    for (int i = 0; i < a.dim; ++i) {
      EXPECT_EQ(a.L[i], b.L[i]);
      EXPECT_EQ(a.U[i], b.U[i]);
      EXPECT_EQ(a.GL[i], b.GL[i]);
      EXPECT_EQ(a.GU[i], b.GU[i]);
      EXPECT_EQ(a.gmax[i], b.gmax[i]);
      EXPECT_EQ(a.lbuf[i], b.lbuf[i]);
      EXPECT_EQ(a.ubuf[i], b.ubuf[i]);
      EXPECT_DOUBLE_EQ(a.h[i], b.h[i]);
      EXPECT_DOUBLE_EQ(a.VL[i], b.VL[i]);
      EXPECT_DOUBLE_EQ(a.VU[i], b.VU[i]);
    }
    EXPECT_DOUBLE_EQ(a.Remap.area, b.Remap.area);
  }
  RuntimeStateGuard guard_;
  REMAP_INFO remap_ = Remap;
};

TEST_F(GridPrint, TextFormat) {
  RECT_GRID gr = sample();
  std::string text = print_of(gr, NO);
  // Numbers carry 18 significant digits, one more than a double needs to survive a text round trip
  // exactly. That is why the extent 0.7 - 0.1 appears as 0.599999999999999978. The padding is part
  // of the expected format too.
  EXPECT_THAT(text,
              testing::StartsWith("                    Grid Dimension = 2            \n"
                                  "         X = 3                                     "
                                  "         Y = 0.599999999999999978    \n"
                                  "   XL = -1                          XU = 2                       "
                                  "       YL = 0.100000000000000006        YU = 0.699999999999999956    \n"));
  EXPECT_THAT(text, testing::HasSubstr("   hx = 0.428571428571428548      xmax = 7                hy = "));
  // The print pairs the buffers by axis, while the grid stores them by side: lbuf {2, 0} and ubuf
  // {1, 3} come out as 2, 1, 0, 3.
  EXPECT_THAT(text, testing::EndsWith(
                        "xlbuf = 2          xubuf = 1             ylbuf = 0          yubuf = 3         \n"));
  FILE* file = std::tmpfile();
  // A null grid is accepted and writes nothing at all.
  fprint_rectangular_grid(file, nullptr);
  EXPECT_EQ(stream_contents(file), "");
  std::fclose(file);
}

TEST_F(GridPrint, RoundTripsInTextAndBinary) {
  RECT_GRID gr = sample();
  for (int binary : {NO, YES}) {
    SCOPED_TRACE(binary);
    RECT_GRID back;
    std::string text = print_of(gr, binary);
    // A form feed introduces binary values, so finding one tells the two modes apart.
    EXPECT_EQ(text.find('\f') != std::string::npos, binary == YES);
    ASSERT_EQ(read(text, &back), YES);
    expect_same_grid(gr, back);
    // Reading fills in the grid's numbers but sets up no grid-line storage.
    EXPECT_EQ(back.glstore, nullptr);
  }
}

TEST_F(GridPrint, BinaryPrintOfTheOtherByteOrderIsReadThroughItsMachineParameters) {
  RECT_GRID gr = sample(), swapped = gr;
  // Swapping the doubles before a binary print yields the bytes a machine of the other order would
  // write. The counts and buffer widths are left alone and still have to come back unchanged.
  for (double* values : {swapped.L, swapped.U, swapped.h, swapped.GL, swapped.GU, swapped.VL, swapped.VU})
    for (int i = 0; i < 2; ++i) values[i] = endian_double_swap(values[i]);
  // The header names the order this machine does not have, so the reader must swap each double
  // back. Without the header the values would be taken as native and come out wrong.
  const char* other = hardware_is_little_endian() ? "Big Endian" : "Little Endian";
  std::string text = std::string("#MACHINE PARAMETERS\n#\tByte Ordering            = ") + other +
                     "\n#\tFloating Point Word Size = 8\n\n" + print_of(swapped, YES);
  RECT_GRID back;
  ASSERT_EQ(read(text, &back, NO, true), YES);
  expect_same_grid(gr, back);
}

TEST_F(GridPrint, OlderPrintWithoutGlobalDomainsTakesDefaultBuffers) {
  std::string text = print_of(sample(), NO);
  // Cutting at the global bounds also removes the buffer widths, which are printed last. The local
  // bounds and the spacing remain.
  text = text.substr(0, text.find("  GXL"));
  for (int default_buffers : {YES, NO}) {
    RECT_GRID back;
    ASSERT_EQ(read(text, &back, default_buffers), YES);
    // default_buffers doubles as the buffer width. With 1, VL[0] is -1 - 3/7, about -1.43; with 0
    // the virtual domain equals the local one.
    double h0 = 3.0 / 7.0;
    // The missing global domain is replaced by the local one: -1 here, where the sample itself had
    // -3.
    EXPECT_EQ(back.GL[0], -1.0);
    EXPECT_EQ(back.GU[1], 0.7);
    EXPECT_EQ(back.lbuf[1], default_buffers);
    EXPECT_EQ(back.ubuf[0], default_buffers);
    EXPECT_DOUBLE_EQ(back.VL[0], -1.0 - default_buffers * h0);
    EXPECT_DOUBLE_EQ(back.VU[0], 2.0 + default_buffers * h0);
    EXPECT_EQ(back.Remap.area, remap_.area);
  }
}

TEST_F(GridPrint, DamagedPrintsFailWithAWarning) {
  const std::string good = print_of(sample(), NO), binary = print_of(sample(), YES);
  // Replaces the first match only. If a label is no longer in the print, find gives npos and
  // replace throws, so a changed format can't quietly turn a damaged case into an undamaged one.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    const char* name;
    // The old raw form needs strings of explicit length 2, since "\f\0" as a C string would end
    // after the form feed. The empty domain sets XU to -1, equal to XL, and pads the replacement
    // to keep the columns in place.
    std::string text;
    // NO means that no grid print was found in the stream; ERROR means that one was begun but
    // could not be read or made no sense.
    int status;
    const char* warning;
  } cases[] = {
      {"no print", "nothing here\n", NO, "grid not found"},
      {"dimension 0", replaced(good, "= 2 ", "= 0 "), ERROR, "invalid grid dimension"},
      {"dimension 4", replaced(good, "= 2 ", "= 4 "), ERROR, "invalid grid dimension"},
      {"dimension not a number", replaced(good, "= 2 ", "= two "), ERROR, "can't read the grid dimension"},
      {"dimension out of int range", replaced(good, "= 2 ", "= 99999999999 "), ERROR,
       "can't read the grid dimension"},
      {"extents label missing", replaced(good, "         X = ", "         Q = "), ERROR, "grid not found"},
      {"truncated", good.substr(0, good.find("YU")), ERROR, "can't read the grid bounds"},
      {"value not a number", replaced(good, "XU = 2", "XU = abc"), ERROR, "can't read the grid bounds"},
      {"count out of range", replaced(good, "xmax = 7", "xmax = 7777777777777"), ERROR,
       "can't read the grid spacing"},
      {"buffer missing", good.substr(0, good.rfind("yubuf")), ERROR, "can't read the buffer widths"},
      {"empty domain", replaced(good, "XU = 2   ", "XU = -1  "), ERROR, "grid values out of range"},
      {"not finite", replaced(good, "XU = 2   ", "XU = nan "), ERROR, "grid values out of range"},
      {"old raw form", replaced(binary, std::string("\f\0", 2), std::string("\f\1", 2)), ERROR,
       "old style binary"},
      {"binary truncated", binary.substr(0, binary.find("XU") + 7), ERROR, "can't read the grid bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT_GRID back;
    // Warnings go to standard output. Each capture has to be fetched before the next begins, as
    // gtest allows one at a time.
    testing::internal::CaptureStdout();
    int status = read(c.text, &back);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status);
    EXPECT_THAT(out, testing::HasSubstr(std::string("WARNING in read_rectangular_grid(), ") + c.warning));
    // The caller's remap is put into the grid even when reading fails, including the case where no
    // print is found.
    EXPECT_STREQ(back.Remap.remap_name, "IDENTITY_REMAP");
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_rectangular_grid(nullptr, nullptr, NO, &remap_), ERROR);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("grid is null"));
}

TEST_F(GridPrint, ImproperBinaryMarkerEndsTheRun) {
  std::string binary = print_of(sample(), YES);
  // The byte after the form feed gives the binary form: 0 is the current one, 1 the old raw one,
  // which fails with ERROR. Another value such as 7 ends the process instead of returning a
  // status.
  binary[binary.find('\f') + 1] = '\7';
  RECT_GRID back;
  EXPECT_DEATH(read(binary, &back), "ERROR in read_rectangular_grid\\(\\), Improper output format");
}

// The front layer's grid hook: counts its calls and reports what it was told.
int hook_calls, hook_flag;
int counting_hook(IO_TYPE*, INTERFACE*, int flag, REMAP_INFO*) {
  ++hook_calls;
  hook_flag = flag;
  return YES;
}

TEST_F(GridPrint, InterfaceGridSectionReadsBackOrIsAbsent) {
  INTERFACE* intfc = make_interface(2);
  topological_grid(intfc) = sample();
  FILE* file = std::tmpfile();
  set_binary_output(NO);
  fprint_intfc_rect_grids(file, intfc);
  std::string section = stream_contents(file);
  std::fclose(file);
  EXPECT_THAT(section,
              testing::StartsWith("\nInterface Rectangular Grids\n\n\t\t\tInterface Topological Grid:\n\n"));
  EXPECT_THAT(section, testing::EndsWith("End Interface Rectangular Grids\n\n"));

  // An absent section is not an error: the status is NO and the hook is told so. A section that
  // has begun must be complete, up to its closing line.
  struct Case {
    std::string text;
    // flag is what the hook should receive: NO after a grid was read, YES when the section is
    // absent. The third case loses just the closing line, so the hook has already run when the
    // error shows. In the last case the grid itself fails first and the preset -1 remains.
    int status, flag;
    const char* after;  // what the file continues with
  } cases[] = {{section + "2 Nodes:", YES, NO, "\n\n2 Nodes:"},
               {"\n\t 12 Nodes:", NO, YES, "12 Nodes:"},
               {section.substr(0, section.find("End Interface")), ERROR, NO, ""},
               {"Interface Rectangular Grids\nnone", ERROR, -1, ""}};
  for (const Case& c : cases) {
    INTERFACE* target = make_interface(2);
    i_user_interface(target)._user_read_print_intfc_rect_grids = counting_hook;
    hook_calls = 0;
    hook_flag = -1;
    FILE* in = stream_with(c.text);
    IO_TYPE io;
    default_io_type(in, &io);
    // The captured output is dropped; it merely keeps the expected warnings out of the test log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_print_intfc_rect_grids(&io, target, &remap_), c.status);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(hook_flag, c.flag);
    if (c.status == YES) expect_same_grid(topological_grid(intfc), topological_grid(target));
    char rest[64] = "";
    // What is left in the stream shows where the reader stopped. After a good section that is
    // right behind the closing words, with both newlines unread; when the section is absent, the
    // leading white space is gone but the node count "12" is still there for the next reader.
    // After an error the position is not checked.
    size_t n = std::fread(rest, 1, sizeof(rest) - 1, in);
    if (c.status != ERROR) {
      EXPECT_EQ(std::string(rest, n), c.after);
    }
    Fclose(in);
  }
}

}  // namespace
