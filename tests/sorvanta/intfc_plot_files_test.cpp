// Plot files of two-dimensional interfaces: byte-exact ASCII and binary VTK frames, subdomain
// boundaries left out, an empty frame, the geomview list, the file-name builders and unwritable
// places; the frames are loaded in VTK's reader and the list in the geomview reader of the tests.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "intfc_plain_grid.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"
#include "test_clients.h"

namespace {

using sorvanta_test::be_float;
using sorvanta_test::be_int;
using sorvanta_test::read_file;
using sorvanta_test::TempDir;

// Plots small two-dimensional interfaces and compares the files with literal bytes, counts their
// records or loads them in a reader. The PlotFiles tests pass full paths inside dir_, while
// InterfacePlot derives from it, reuses sample() and moves the working directory into dir_ so that
// plot_interface() can be given bare names. The counts expected in several tests come from
// sample(): 5 + 2 points and 4 + 1 bonds. make_interface() must precede the curve and node
// helpers, which are given no interface.
class PlotFiles : public IntfcTest {
 protected:
  // A closed unit square of 5 points and an open two-point curve.
  INTERFACE* sample() {
    INTERFACE* intfc = make_interface(2);
    unit_square();
    curve_through(node_at(2, 0), node_at(2.5, 1), {});
    return intfc;
  }
  TempDir dir_;
};

// Points are written curve by curve without merging, so the square's closing point repeats (0, 0)
// as number 4. The second curve starts at 5, and no line joins 4 to 5. The 15 is 5 lines times (1
// count + 2 indices).
TEST_F(PlotFiles, AsciiVtkFrameIsExact) {
  INTERFACE* intfc = sample();
  vtk_interface_plot(dir_.path().c_str(), intfc, NO, 12, 0.25);
  EXPECT_EQ(read_file(dir_.file("2d-intfc.vtk")),
            "# vtk DataFile Version 3.0 \nSorvanta Interface \nASCII \nDATASET POLYDATA \n"
            "FIELD FieldData 2\nTIME 1 1 float\n2.50000e-01\nCYCLE 1 1 int\n12\n"
            "POINTS 7 double\n"
            "0         0         0.0\n1         0         0.0\n1         1         0.0\n"
            "0         1         0.0\n0         0         0.0\n2         0         0.0\n"
            "2.5       1         0.0\n"
            "LINES 5 15 \n2 0 1 \n2 1 2 \n2 2 3 \n2 3 4 \n2 5 6 \n");
}

// Here coordinates are 4-byte floats, where the ASCII frame declares doubles. The time 0.1 has no
// exact binary form, so the expected bytes come from 0.1f, the value after narrowing. Nothing
// follows the last integer, not even a line end.
TEST_F(PlotFiles, BinaryVtkFrameIsBigEndianFloatsAndInts) {
  INTERFACE* intfc = make_interface(2);
  curve_through(node_at(0, 0), node_at(1.5, 2), {});
  vtk_interface_plot(dir_.path().c_str(), intfc, YES, 3, 0.1);
  std::string expected =
      "# vtk DataFile Version 3.0\nSorvanta Interface\nBINARY\nDATASET POLYDATA\n"
      "FIELD FieldData 2\nTIME 1 1 float\n" +
      be_float(0.1f) + "\nCYCLE 1 1 int\n" + be_int(3) + "\nPOINTS 2 float\n" + be_float(0) + be_float(0) +
      be_float(0) + be_float(1.5f) + be_float(2) + be_float(0) + "\nLINES 1 3\n" + be_int(2) + be_int(0) +
      be_int(1);
  EXPECT_EQ(read_file(dir_.file("2d-intfc.vtk")), expected);
}

TEST_F(PlotFiles, SubdomainBoundariesAreLeftOutAndAnEmptyFrameHasZeroCounts) {
  INTERFACE* intfc = make_interface(2);
  topological_grid(intfc) = plain_grid(0, 0, 1, 1, 4, 4);
  // Marks the lower side in y, where the curve below runs along y = 0.
  intfc->rect_bdry_type[1][0] = SUBDOMAIN_BOUNDARY;
  CURVE* c = curve_through(node_at(0, 0), node_at(1, 0), {{0.5, 0}});
  set_is_bdry(c);
  // Checks the setup: unless the curve really counts as a subdomain boundary, the empty frame
  // below would prove nothing.
  ASSERT_TRUE(is_subdomain_boundary(c->hs));
  vtk_interface_plot(dir_.path().c_str(), intfc, NO, 0, 0);
  EXPECT_THAT(read_file(dir_.file("2d-intfc.vtk")), testing::EndsWith("POINTS 0 double\nLINES 0 0 \n"));
}

TEST_F(PlotFiles, GeomviewListOfCurvesAndBoxes) {
  INTERFACE* intfc = make_interface(2);
  // plain_grid() passes the same corners twice to set_rect_grid(), and the two boxes in the list
  // match as well, (0, 0) to (2, 1); they differ only in colour.
  topological_grid(intfc) = plain_grid(0, 0, 2, 1, 2, 1);
  curve_through(node_at(0, 0), node_at(1, 1), {{0.5, 0}});
  std::string dir = dir_.file("gv.ts0000001");
  gview_plot_interface(dir.c_str(), intfc);
  // In each VECT block the first line counts polylines, vertices and colours, and the next two
  // give the vertices and colours of that polyline. The curve has 3 vertices; a box has 5, since
  // its first corner is repeated to close it. Points are lifted to z = 1.
  EXPECT_EQ(read_file(dir + "/intfc.list"),
            "{ LIST \n"
            "{ \nVECT\n1 3 1\n3\n1\n"
            "0.000000 0.000000 1.000000 \t0.500000 0.000000 1.000000 \t1.000000 1.000000 1.000000 \t\n"
            "1.000000 0.200000 0.200000 0.800000 \t\n}\n"
            "{ VECT\n1 5 1\n5\n1\n"
            "0.000000 0.000000 1.000000 \t2.000000 0.000000 1.000000 \t2.000000 1.000000 1.000000 \t"
            "0.000000 1.000000 1.000000 \t\n0.000000 0.000000 1.000000 \t1.000000 1.000000 0.000000 1.000000 "
            "\t\n}\n"
            "{ VECT\n1 5 1\n5\n1\n"
            "0.000000 0.000000 1.000000 \t2.000000 0.000000 1.000000 \t2.000000 1.000000 1.000000 \t"
            "0.000000 1.000000 1.000000 \t\n0.000000 0.000000 1.000000 \t1.000000 1.000000 1.000000 1.000000 "
            "\t\n}\n"
            "}\n");
  TAVRO_EXPECT_OPENS_WITH("oogl", {dir + "/intfc.list"});
}

// A null or empty directory must add no slash; otherwise "" would turn into "/intfc.list", a file
// in the root directory.
TEST_F(PlotFiles, FileNames) {
  EXPECT_EQ(get_vtk_file_name("out", "2d-intfc"), "out/2d-intfc.vtk");
  EXPECT_EQ(get_vtk_file_name(nullptr, "2d-intfc"), "2d-intfc.vtk");
  EXPECT_EQ(get_list_file_name("", "intfc"), "intfc.list");
  EXPECT_EQ(get_list_file_name("gv", "intfc"), "gv/intfc.list");
  EXPECT_EQ(set_ppfname("intfc"), "intfc");
  EXPECT_EQ(set_ppfname(nullptr), "");
}

TEST_F(PlotFiles, UnwritablePlacesGiveAWarning) {
  INTERFACE* intfc = sample();
  sorvanta_test::write_file(dir_.file("plain"), "x");
  // "plain" is a regular file, so nothing can exist below it. The VTK call reports the file it
  // cannot open, the geomview call the directory it cannot make.
  std::string blocked = dir_.file("plain") + "/sub";
  testing::internal::CaptureStdout();
  vtk_interface_plot(blocked.c_str(), intfc, NO, 0, 0);
  geomview_intfc_plot2d(blocked.c_str(), intfc, &topological_grid(intfc));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::HasSubstr("WARNING in vtk_plot_curves(), can't open"));
  EXPECT_THAT(out, testing::HasSubstr("WARNING in geomview_intfc_plot2d(), directory"));
}

// The reader gives the 7 points and 5 lines both frames declare.
TEST_F(PlotFiles, FramesLoadInAVtkReader) {
  INTERFACE* intfc = sample();
  std::vector<std::string> frames;
  for (int binary : {NO, YES}) {
    // Both formats write 2d-intfc.vtk, so they need separate directories.
    std::string dir = dir_.file(binary ? "bin" : "text");
    create_directory(dir.c_str(), YES);
    vtk_interface_plot(dir.c_str(), intfc, binary, 4, 0.5);
    // The blank after the 7 lets the text match both "double" and "float" headers, but not a count
    // such as 70.
    EXPECT_THAT(read_file(dir + "/2d-intfc.vtk"), testing::HasSubstr("POINTS 7 "));
    frames.push_back(dir + "/2d-intfc.vtk");
  }
  TAVRO_EXPECT_OPENS_WITH("vtk", frames);
}

}  // namespace

namespace {

// Looks for the prefix straight after a line break, so a match on the very first line of the text
// is not counted. Stepping one past each hit keeps it from being found again: "a\nM 1\nM 2" gives
// 2 for "M ".
int count_lines_starting(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (size_t at = 0; (at = text.find("\n" + prefix, at)) != std::string::npos; ++at) ++n;
  return n;
}

class InterfacePlot : public PlotFiles {
 protected:
  void SetUp() override {
    PlotFiles::SetUp();
    // Has to be saved before the working directory changes, as TearDown() goes back to it.
    // TearDown() runs before the members are destroyed, so the process has left dir_ by the time
    // dir_ goes.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // Keeps the plot readable as text for the line counts. guard_ is a member, so it is
    // constructed before this setting changes.
    set_binary_output(NO);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    PlotFiles::TearDown();
  }
  std::filesystem::path previous_;
  sorvanta_test::RuntimeStateGuard guard_;
};

TEST_F(InterfacePlot, CurvesAreDrawnIntoTheSuffixedFile) {
  INTERFACE* intfc = sample();
  topological_grid(intfc) = plain_grid(0, 0, 3, 1, 3, 1);
  int cycle = 12, step = 3;
  // The suffixes are cycle, then step, giving "intfc.12.3"; a null pointer drops its part, as in
  // "intfc.3" below.
  plot_interface(intfc, "intfc", &cycle, &step, "frame");
  std::string text = read_file("intfc.12.3");
  // One move for each of the two curves and one for the label; the plot with an empty label below
  // has 2 moves and no "T " line. The 5 "C " lines are the bonds, 4 of the square and 1 of the
  // open curve.
  EXPECT_EQ(count_lines_starting(text, "M "), 3);
  EXPECT_EQ(count_lines_starting(text, "C "), 5);
  EXPECT_THAT(text, testing::HasSubstr("frame"));

  plot_interface(intfc, "intfc", nullptr, &step, "");
  std::string unlabelled = read_file("intfc.3");
  EXPECT_EQ(count_lines_starting(unlabelled, "M "), 2);
  EXPECT_EQ(count_lines_starting(unlabelled, "T "), 0);
}

TEST_F(InterfacePlot, OnlyTwoDimensionalInterfacesArePlottedAndAnUnopenableFileEndsTheRun) {
  plot_interface(make_interface(1), "one", nullptr, nullptr, "x");
  EXPECT_FALSE(std::filesystem::exists("one"));
  INTERFACE* intfc = sample();
  // The statement runs in a child process, so the exit does not end the test program. The pattern
  // is a regular expression matched against the child's stderr, hence the escaped parentheses.
  EXPECT_DEATH(plot_interface(intfc, "no/such/dir/plot", nullptr, nullptr, NULL),
               "ERROR in plot_interface\\(\\), can't open no/such/dir/plot");
}

}  // namespace
