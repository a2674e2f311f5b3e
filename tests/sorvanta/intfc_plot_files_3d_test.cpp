// Plot files of three-dimensional interfaces: byte-exact ASCII VTK frames of the curves, the interior
// surfaces (shared vertices written once) and the domain box, the binary surface frame, the STL-style
// facet file with its unit normals, unwritable places, and the xgraph triangle, surface and grid
// files; the frames and the facet file load in VTK's readers, the xgraph files in the tests' reader.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"
#include "test_clients.h"

namespace {

using sorvanta_test::be_float;
using sorvanta_test::be_int;
using sorvanta_test::read_file;
using sorvanta_test::TempDir;
using testing::HasSubstr;

// Builds small interfaces by hand, runs the plot calls on them and compares the files on disk with
// literal text, or hands them to a reader. The PlotFiles3d tests, except the two-dimensional one,
// plot the interface from sample(), whose grid gives box.vtk its corners; the Xgraph3d tests build
// their own input. make_interface() has to come first, because the makers of points, triangles,
// curves and surfaces are given no interface. The expected text depends on the order in which
// sample() makes its objects: a change there shifts point indices and facet positions in several
// tests.
RECT_GRID plot3d_box_grid(double x, double y, double z, int n) {
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  double L[3] = {0, 0, 0}, U[3] = {x, y, z};
  int gmax[3] = {n, n, n};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &gr);
  return gr;
}

class PlotFiles3d : public IntfcTest {
 protected:
  // A boundary surface of two triangles in the plane z = 1, the second of zero area; an interior
  // surface of the triangles (a, m, b) and (m, c, b); the curve a -> m -> c; the box [0, 1]x[0, 2]x[0, 3].
  INTERFACE* sample() {
    INTERFACE* intfc = make_interface(3);
    topological_grid(intfc) = plot3d_box_grid(1, 2, 3, 2);
    SURFACE* wall = make_surface(1, 2, NULL, NULL);
    // The boundary flag separates the two kinds of output: the wall is missing from 3d-intfc.vtk
    // but present in surfs.sdl. It is made before the interior surface, so its two triangles are
    // the first facets of that file.
    set_is_bdry(wall);
    POINT* d = point3(0, 0, 1);
    POINT* e = point3(1, 0, 1);
    insert_tri_at_tail_of_list(make_tri(d, e, point3(0, 1, 1), NULL, NULL, NULL, 0), wall);
    // Its corners (0,0,1), (1,0,1) and (2,0,1) lie on one line, so the cross product of its sides
    // is zero and there is no direction to normalise.
    insert_tri_at_tail_of_list(make_tri(d, e, point3(2, 0, 1), NULL, NULL, NULL, 0), wall);
    POINT* a = point3(0, 0, 0);
    POINT* m = point3(0.5, 0.5, 0);
    POINT* b = point3(1, 0, 0.25);
    POINT* c = point3(1, 1, 0);
    CURVE* curve = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(c));
    // Splits the single bond a -> c into a -> m and m -> c, which gives the curve three points and
    // two lines.
    insert_point_in_bond(m, curve->first, curve);
    SURFACE* s = make_surface(3, 4, NULL, NULL);
    insert_tri_at_tail_of_list(make_tri(a, m, b, NULL, NULL, NULL, 0), s);
    // Uses the same POINT objects m and b as the triangle before it; this sharing is what lets the
    // surface frame hold 4 points instead of 6.
    insert_tri_at_tail_of_list(make_tri(m, c, b, NULL, NULL, NULL, 0), s);
    return intfc;
  }
  TempDir dir_;
};

// Fits only plots made with step 12 and time 0.25. The blanks before the line ends belong to the
// ASCII curve and surface frames; the binary frames and box.vtk have none there.
const char* const ascii_header =
    "# vtk DataFile Version 3.0 \nSorvanta Interface \nASCII \nDATASET POLYDATA \n"
    "FIELD FieldData 2\nTIME 1 1 float\n2.50000e-01\nCYCLE 1 1 int\n12\n";

TEST_F(PlotFiles3d, AsciiFramesOfCurvesSurfacesAndBoxAreExact) {
  vtk_interface_plot(dir_.path().c_str(), sample(), NO, 12, 0.25);
  EXPECT_EQ(read_file(dir_.file("3d-curves.vtk")),
            std::string(ascii_header) +
                "POINTS 3 double\n0         0         0        \n0.5       0.5       0        \n"
                "1         1         0        \nLINES 2 6 \n2 0 1 \n2 1 2 \n");
  // Points are numbered by first use: (a, m, b) takes 0, 1, 2, then (m, c, b) adds c as 3 and
  // reuses 1 and 2, hence "3 1 3 2". The 8 is the count of integers that follow, 2 triangles times
  // (1 count + 3 indices).
  EXPECT_EQ(read_file(dir_.file("3d-intfc.vtk")),
            std::string(ascii_header) +
                "POINTS 4 double\n0         0         0        \n0.5       0.5       0        \n"
                "1         0         0.25     \n1         1         0        \n"
                "POLYGONS 2 8 \n3 0 1 2 \n3 1 3 2 \n");
  // The box has no time or cycle fields, so ascii_header does not apply. Its three sides differ
  // (1, 2, 3), so swapped axes would show. The 12 edges are four around the bottom, four around
  // the top and four uprights, with 3 integers each, 36 in all.
  EXPECT_EQ(
      read_file(dir_.file("box.vtk")),
      "# vtk DataFile Version 3.0\nSorvanta Interface\nASCII\nDATASET POLYDATA\nPOINTS 8 double\n"
      "0         0         0        \n1         0         0        \n1         2         0        \n"
      "0         2         0        \n0         0         3        \n1         0         3        \n"
      "1         2         3        \n0         2         3        \n"
      "LINES 12 36\n2 0 1\n2 1 2\n2 2 3\n2 3 0\n2 4 5\n2 5 6\n2 6 7\n2 7 4\n2 0 4\n2 1 5\n2 2 6\n2 3 7\n");
}

TEST_F(PlotFiles3d, BinarySurfaceAndBoxFramesAreBigEndian) {
  vtk_interface_plot(dir_.path().c_str(), sample(), YES, 3, 0.1);
  std::string points;
  // The same four points as in the ASCII frame, a, m, b, c, but as 4-byte floats; the chosen
  // coordinates are exact in float, so the bytes can be compared.
  for (float x : {0.f, 0.f, 0.f, 0.5f, 0.5f, 0.f, 1.f, 0.f, 0.25f, 1.f, 1.f, 0.f}) points += be_float(x);
  std::string polygons;
  for (int n : {3, 0, 1, 2, 3, 1, 3, 2}) polygons += be_int(n);
  EXPECT_EQ(read_file(dir_.file("3d-intfc.vtk")),
            "# vtk DataFile Version 3.0\nSorvanta Interface\nBINARY\nDATASET POLYDATA\n"
            "FIELD FieldData 2\nTIME 1 1 float\n" +
                be_float(0.1f) + "\nCYCLE 1 1 int\n" + be_int(3) + "\nPOINTS 4 float\n" + points +
                "\nPOLYGONS 2 8\n" + polygons);
  std::string box = read_file(dir_.file("box.vtk"));
  const std::string head =
      "# vtk DataFile Version 3.0\nSorvanta Interface\nBINARY\nDATASET POLYDATA\nPOINTS 8 float\n";
  // The size is 8 corners times 3 floats, then 12 edges times 3 integers, at 4 bytes each, around
  // the text line. It is an ASSERT because the substr() offsets below make sense only for a file
  // of this length.
  ASSERT_EQ(box.size(), head.size() + 24 * 4 + std::string("\nLINES 12 36\n").size() + 36 * 4);
  EXPECT_EQ(box.substr(0, head.size()), head);
  // Two corners of 3 floats come before corner 2, which is 24 bytes; the next 12 bytes are its x,
  // y and z.
  EXPECT_EQ(box.substr(head.size() + 6 * 4, 12), be_float(1) + be_float(2) + be_float(0));  // corner 2
  EXPECT_EQ(box.substr(box.size() - 12), be_int(2) + be_int(3) + be_int(7));                // last line
}

// Facets come in the order the triangles were inserted: the wall's two, then the interior
// surface's two. Numbers are compared as text in a 24-wide field with 18 significant digits, which
// is enough to read a double back unchanged.
TEST_F(PlotFiles3d, FacetFileHasEverySurfaceWithUnitNormals) {
  INTERFACE* intfc = sample();
  std::string dir = dir_.file("sdl");
  sdl_interface_plot(dir.c_str(), intfc);
  std::string text = read_file(dir + "/surfs.sdl");
  auto g = [](double x) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%24.18g", x);
    return std::string(buf);
  };
  // The stored normal of the unit right triangle has a negative zero x component.
  EXPECT_THAT(text, testing::StartsWith("facet normal  " + g(-0.0) + "  " + g(0) + "  " + g(1) +
                                        "\n outer loop\nvertex  " + g(0) + "  " + g(0) + "  " + g(1) + "\n"));
  // The zero-area triangle is still written, with a normal of three zeros and not the NaNs that
  // dividing by its zero length would give.
  EXPECT_THAT(text,
              HasSubstr(" endloop\nendfacet\nfacet normal  " + g(0) + "  " + g(0) + "  " + g(0) + "\n"));
  size_t facets = 0;
  for (size_t at = text.find("endfacet\n"); at != std::string::npos; at = text.find("endfacet\n", at + 1))
    ++facets;
  EXPECT_EQ(facets, 4u);
  // The normal of (a, m, b) is (1, -1, -4) / sqrt(18).
  double n[3];
  // Each search starts one character past the previous hit, so the nested calls reach the third
  // facet, (a, m, b). An "endfacet" line cannot match, as no " normal" follows it.
  size_t third = text.find("facet normal", text.find("facet normal", text.find("facet normal") + 1) + 1);
  ASSERT_EQ(std::sscanf(text.c_str() + third, "facet normal %lf %lf %lf", &n[0], &n[1], &n[2]), 3);
  // With sides (0.5, 0.5, 0) and (1, 0, 0.25) from a, the cross product is (0.125, -0.125, -0.5),
  // which is (1, -1, -4) / 8.
  EXPECT_NEAR(n[0], 1 / std::sqrt(18.0), 1e-15);
  EXPECT_NEAR(n[1], -1 / std::sqrt(18.0), 1e-15);
  EXPECT_NEAR(n[2], -4 / std::sqrt(18.0), 1e-15);
  EXPECT_TRUE(text.size() > 0 && text.back() == '\n');
}

TEST_F(PlotFiles3d, FramesLoadInAVtkReader) {
  INTERFACE* intfc = sample();
  std::vector<std::string> frames;
  for (int binary : {NO, YES}) {
    // The file names do not depend on the binary flag, so each format needs its own directory or
    // the second run would overwrite the first.
    const std::string dir = dir_.file(binary ? "bin" : "text");
    create_directory(dir.c_str(), YES);
    vtk_interface_plot(dir.c_str(), intfc, binary, 7, 0.5);
    for (const char* name : {"/3d-curves.vtk", "/3d-intfc.vtk", "/box.vtk"}) {
      EXPECT_TRUE(std::filesystem::is_regular_file(dir + name)) << dir + name;
      frames.push_back(dir + name);
    }
  }
  TAVRO_EXPECT_OPENS_WITH("vtk", frames);
}

// The facets lack the "solid" lines of an STL file; the reader of the tests adds them.
TEST_F(PlotFiles3d, FacetFileLoadsInAnStlReader) {
  const std::string dir = dir_.file("sdl");
  sdl_interface_plot(dir.c_str(), sample());
  TAVRO_EXPECT_OPENS_WITH("stl", {dir + "/surfs.sdl"});
}

// Failure is forced by putting a directory where a file should go, or a file where a directory
// should go, which does not depend on the permissions of the user running the tests.
TEST_F(PlotFiles3d, UnwritablePlacesGiveWarnings) {
  INTERFACE* intfc = sample();
  std::filesystem::create_directory(dir_.file("3d-intfc.vtk"));
  testing::internal::CaptureStdout();
  vtk_interface_plot(dir_.path().c_str(), intfc, NO, 0, 0.0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out,
              HasSubstr("WARNING in vtk_plot_surfaces(), can't open " + dir_.file("3d-intfc.vtk") + "\n"));
  // The failed surface frame does not stop the call: the box is still written.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.file("box.vtk")));

  // The regular file from the first call has to go before a directory can take its name.
  // 3d-intfc.vtk is still blocked too, so the output is searched for the box warning and not
  // compared whole.
  std::filesystem::remove(dir_.file("box.vtk"));
  std::filesystem::create_directory(dir_.file("box.vtk"));
  testing::internal::CaptureStdout();
  vtk_interface_plot(dir_.path().c_str(), intfc, NO, 0, 0.0);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("WARNING in vtk_print_box(), can't open " + dir_.file("box.vtk") + "\n"));

  sorvanta_test::write_file(dir_.file("plain"), "x");
  // A path below a regular file can be neither opened nor created.
  std::string below = dir_.file("plain") + "/sdl";
  testing::internal::CaptureStdout();
  sdl_interface_plot(below.c_str(), intfc);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("WARNING in vtk_interface_plot(), directory " + below +
                        " doesn't exist and can't be created\n"));
}

// The call has to turn back before making its directory, so even an empty one would fail the test.
TEST_F(PlotFiles3d, TwoDimensionalInterfacesGetNoFacetFile) {
  make_interface(2);
  std::string dir = dir_.file("sdl");
  sdl_interface_plot(dir.c_str(), current_interface());
  EXPECT_FALSE(std::filesystem::exists(dir));
}

class Xgraph3d : public IntfcTest {
 protected:
  TempDir dir_;
};

TEST_F(Xgraph3d, TriangleInEveryProjection) {
  make_interface(3);
  // Nine different coordinates, so each printed number shows which vertex and axis it came from.
  // Projections 0, 1 and 2 drop x, y and z, and 5 keeps all three; the first vertex is repeated at
  // the end to close the outline.
  TRI* t = make_tri(point3(1, 2, 3), point3(4, 5, 6), point3(7, 8, 9), NULL, NULL, NULL, 0);
  struct Case {
    int proj;
    const char* text;
  } cases[] = {{0, "move 2 3 \n5 6 \n8 9 \n2 3 \n"},
               {1, "move 1 3 \n4 6 \n7 9 \n1 3 \n"},
               {2, "move 1 2 \n4 5 \n7 8 \n1 2 \n"},
               {5, "move 1 2 3 \n4 5 6 \n7 8 9 \n1 2 3 \n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proj);
    std::string name = dir_.file("tri");
    FILE* file = std::fopen(name.c_str(), "w");
    xgraph_tri(file, t, c.proj);
    // Closing flushes the buffered text, so it must come before read_file().
    std::fclose(file);
    EXPECT_EQ(read_file(name), c.text);
  }
  std::string name = dir_.file("list");
  FILE* file = std::fopen(name.c_str(), "w");
  TRI* tris[2] = {t, t};
  testing::internal::CaptureStdout();
  xgraph_tris_list(file, tris, 2, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "xgraph_tris_list()-->2 triangles written\n");
  std::fclose(file);
  EXPECT_EQ(read_file(name), "move 1 2 \n4 5 \n7 8 \n1 2 \nmove 1 2 \n4 5 \n7 8 \n1 2 \n");
  TAVRO_EXPECT_OPENS_WITH("xgraph", {name});
}

TEST_F(Xgraph3d, OneFilePerSurface) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s0 = make_surface(1, 2, NULL, NULL);
  // Left without triangles on purpose: its file must still exist and hold just the title line.
  make_surface(3, 4, NULL, NULL);
  insert_tri_at_tail_of_list(make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0),
                             s0);
  std::string dir = dir_.file("xg");
  xgraph_interface_surfaces(dir.c_str(), "front", intfc, 2);
  EXPECT_EQ(read_file(dir + "/front_surf0.xg"), "\"front_surf0\"\nmove 0 0 \n1 0 \n0 1 \n0 0 \n");
  EXPECT_EQ(read_file(dir + "/front_surf1.xg"), "\"front_surf1\"\n");
  TAVRO_EXPECT_OPENS_WITH("xgraph", {dir + "/front_surf0.xg", dir + "/front_surf1.xg"});

  make_interface(2);
  std::string flat = dir_.file("flat");
  xgraph_interface_surfaces(flat.c_str(), "front", current_interface(), 2);
  EXPECT_FALSE(std::filesystem::exists(flat));
}

TEST_F(Xgraph3d, GridFilesOfAThreeDimensionalGrid) {
  // One cell per direction leaves just the two outer grid lines each way. In the YZ plane these
  // are y = 0 and y = 2 drawn from z = 0 to 3, then z = 0 and z = 3 drawn from y = 0 to 2.
  RECT_GRID gr = plot3d_box_grid(1, 2, 3, 1);
  xgraph_RECT_GRID(dir_.path().c_str(), &gr);
  for (const char* plane : {"XY", "YZ", "XZ"})
    for (const char* kind : {"_REAL.xg", "_VIRT.xg"})
      EXPECT_TRUE(std::filesystem::exists(dir_.file(std::string(plane) + kind))) << plane << kind;
  std::string prefix = dir_.file("YZ");
  // The title holds the path of the temporary directory, so the expected text is built from
  // prefix.
  EXPECT_EQ(read_file(prefix + "_REAL.xg"),
            "TitleText: " + prefix +
                "\nLargePixels: 1\nBackground: white\nXUnitText: Y-axis\nYUnitText: Z-axis\n"
                "\"REAL\"\nmove 0 0\n     0 3\nmove 2 0\n     2 3\nmove 0 0\n     2 0\nmove 0 3\n     2 3\n");
  std::vector<std::string> files;
  for (const char* plane : {"XY", "YZ", "XZ"})
    for (const char* kind : {"_REAL.xg", "_VIRT.xg"}) files.push_back(dir_.file(std::string(plane) + kind));
  TAVRO_EXPECT_OPENS_WITH("xgraph", files);
}

}  // namespace
