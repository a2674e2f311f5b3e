// Tecplot files: byte-exact zones of triangles, boxes, curves, surfaces and whole two- and
// three-dimensional interfaces, the shift of triangle and box zones, file names, the selections of
// triangles near a point and in a block of cells with their 2000-triangle limit, and the failures; the
// files parse in the tecplot reader of the tests.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"
#include "test_clients.h"

namespace {

using sorvanta_test::read_file;
using sorvanta_test::TempDir;

// Gives a vertex row as the writers print it: numbers are left-justified and padded to nine
// characters, so even trailing blanks count in the comparisons.
std::string xyz(double x, double y, double z) {
  char line[128];
  snprintf(line, sizeof line, "%-9g %-9g %-9g\n", x, y, z);
  return line;
}

// This line follows the title in files that have a header; zones written into a file the caller
// opened for a curve come without it.
const std::string kVariables = "VARIABLES = \"x\", \"y\", \"z\"\n";

// Makes a grid of n cells in each direction, so the spacing is (U - L) / n: bounds 0 and 2 with n
// = 4 give cells of 0.5.
RECT_GRID grid3(const double* L, const double* U, int n) {
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  int gmax[3] = {n, n, n};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &gr);
  return gr;
}

// Fixture for the writers: small surfaces whose zones can be written out by hand, and a temporary
// directory that each test gets afresh.
class TecplotTest : public IntfcTest {
 protected:
  // The shift is not tied to an interface or a file, so without this reset it would move the
  // coordinates expected by later tests in the same process.
  void TearDown() override {
    set_shift_for_tecplot(0, 0, 0);
    IntfcTest::TearDown();
  }
  // Two triangles (0,0,0) (1,0,0) (0,1,0) and (1,0,0) (1,1,0) (0,1,0) on one surface.
  SURFACE* two_tris() {
    // The triangles share two points by pointer. Writers that share vertices therefore declare N=4
    // for this surface, and those that repeat them declare N=6.
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    POINT* p[4] = {point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), point3(1, 1, 0)};
    add(s, p[0], p[1], p[2]);
    add(s, p[1], p[3], p[2]);
    return s;
  }
  // Appending at the tail keeps the list in the order of the calls, and the expected rows in the
  // files depend on that order.
  TRI* add(SURFACE* s, POINT* a, POINT* b, POINT* c) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
  // Copies the linked list into an array of pointers, the form the triangle writers take together
  // with a count.
  std::vector<TRI*> tris_of(SURFACE* s) {
    std::vector<TRI*> tris;
    // The end of the list is recognised by comparing with the surface, not by a NULL pointer.
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) tris.push_back(t);
    return tris;
  }
  TempDir dir_;
};

// Every triangle brings its own three vertex rows, so the shared corners (1,0,0) and (0,1,0)
// appear twice and the second triangle is numbered 4 5 6.
const std::string kTwoTrisZone = "ZONE T=\"tec_tris\" N=6 E=2\nF=FEPOINT, ET=TRIANGLE\n" + xyz(0, 0, 0) +
                                 xyz(1, 0, 0) + xyz(0, 1, 0) + xyz(1, 0, 0) + xyz(1, 1, 0) + xyz(0, 1, 0) +
                                 "1    2    3   \n4    5    6   \n";

TEST_F(TecplotTest, TrisWriteOneUnsharedZoneNamedAfterTheProcess) {
  make_interface(3);
  std::vector<TRI*> tris = tris_of(two_tris());
  // Only a base name is passed: the writer appends the process number and the extension, giving
  // t-0.plt here.
  std::string base = dir_.file("t");
  testing::internal::CaptureStdout();
  tecplot_tris(base.c_str(), tris.data(), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tecplot_tris fname " + base + "-0.plt \n");
  EXPECT_EQ(read_file(base + "-0.plt"), kTwoTrisZone);
}

TEST_F(TecplotTest, TrisWithoutTrianglesMakeAnEmptyFile) {
  std::string base = dir_.file("none");
  testing::internal::CaptureStdout();
  tecplot_tris(base.c_str(), NULL, 0);
  testing::internal::GetCapturedStdout();
  // Opening the file first proves that it was created, so the empty text below comes from an empty
  // file and not from a missing one.
  FILE* f = fopen((base + "-0.plt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(read_file(base + "-0.plt"), "");
}

TEST_F(TecplotTest, ShiftMovesTriangleAndBoxZonesOnly) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s = two_tris();
  NODE* a = make_node(point3(0, 0, 0));
  make_curve(COMP_NONE, COMP_NONE, a, make_node(point3(0, 0, 1)));
  // Stays in force for the three writers below, which shows which of them apply it: a y of 0
  // becomes -1 and a y of 2 becomes 1.
  set_shift_for_tecplot(0, -1, 0);

  std::string box = dir_.file("box.plt");
  double L[3] = {0, 0, 0}, U[3] = {1, 2, 3};
  // The corners go round the bottom face first and then round the top in the same order, as a
  // brick element requires.
  tecplot_box(box.c_str(), NULL, L, U);
  EXPECT_EQ(read_file(box), "TITLE = \"tecplot box\"\n" + kVariables +
                                "ZONE T=\"BOX\" N=8, E=1, DATAPACKING=POINT, ZONETYPE=FEBRICK\n" +
                                xyz(0, -1, 0) + xyz(1, -1, 0) + xyz(1, 1, 0) + xyz(0, 1, 0) + xyz(0, -1, 3) +
                                xyz(1, -1, 3) + xyz(1, 1, 3) + xyz(0, 1, 3) + "1 2 3 4 5 6 7 8\n");

  std::vector<TRI*> tris = tris_of(s);
  std::string base = dir_.file("shifted");
  testing::internal::CaptureStdout();
  // A count of 1 out of the two pointers limits the zone to the first triangle.
  tecplot_tris(base.c_str(), tris.data(), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(read_file(base + "-0.plt"), "ZONE T=\"tec_tris\" N=3 E=1\nF=FEPOINT, ET=TRIANGLE\n" +
                                            xyz(0, -1, 0) + xyz(1, -1, 0) + xyz(0, 0, 0) +
                                            "1    2    3   \n");

  std::string whole = dir_.file("whole.plt");
  // The shift is still set, yet the curve and surface keep their own coordinates. Vertices are
  // shared here, so the second triangle reads 2 4 3: its corners (1,0,0) and (0,1,0) already have
  // numbers 2 and 3.
  EXPECT_EQ(tecplot_interface(whole.c_str(), intfc), YES);
  EXPECT_EQ(read_file(whole),
            "TITLE = \"tecplot interface\"\n" + kVariables + "ZONE T=\"CURVE\" I=2\n" + xyz(0, 0, 0) +
                xyz(0, 0, 1) + "ZONE T=\"INTERIOR SURFACE\" N=4 E=2\nF=FEPOINT, ET=TRIANGLE\n" +
                xyz(0, 0, 0) + xyz(1, 0, 0) + xyz(0, 1, 0) + xyz(1, 1, 0) + "1 2 3 \n2 4 3 \n");
}

TEST_F(TecplotTest, BoxOfGridBlockAndItsZoneName) {
  make_interface(3);
  std::vector<TRI*> tris = tris_of(two_tris());
  double L[3] = {0, 0, 0}, U[3] = {2, 2, 2};
  RECT_GRID gr = grid3(L, U, 4);
  // With cells of 0.5, block (2, 0, 1) spans x from 1 to 1.5, y from 0 to 0.5 and z from 0.5 to 1.
  int ic[3] = {2, 0, 1};
  std::string base = dir_.file("blk");
  testing::internal::CaptureStdout();
  tecplot_show_box_tris(base.c_str(), tris.data(), 2, &gr, ic);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tecplot_show_box_tris fname " + base + "-0.plt \n");
  std::string zone = kTwoTrisZone;
  // The triangle zone takes its title from the block indices; the rest of it equals the plain
  // two-triangle zone, so only the eight characters of the name are swapped.
  zone.replace(zone.find("tec_tris"), 8, "2_0_1");
  EXPECT_EQ(read_file(base + "-0.plt"), "ZONE T=\"BOX\" N=8, E=1, DATAPACKING=POINT, ZONETYPE=FEBRICK\n" +
                                            xyz(1, 0, 0.5) + xyz(1.5, 0, 0.5) + xyz(1.5, 0.5, 0.5) +
                                            xyz(1, 0.5, 0.5) + xyz(1, 0, 1) + xyz(1.5, 0, 1) +
                                            xyz(1.5, 0.5, 1) + xyz(1, 0.5, 1) + "1 2 3 4 5 6 7 8\n" + zone);
}

TEST_F(TecplotTest, ShowBoxTriWritesHeaderBoxOfCellRangeAndZone) {
  make_interface(3);
  std::vector<TRI*> tris = tris_of(two_tris());
  double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
  RECT_GRID gr = grid3(L, U, 4);
  RECT_BOX box{};
  box.bmin[0] = 1, box.bmin[1] = 0, box.bmin[2] = 2;
  box.bmax[0] = 3, box.bmax[1] = 1, box.bmax[2] = 4;
  // The box holds only indices, so the writer needs this grid to turn them into coordinates.
  box.grid = &gr;
  std::string name = dir_.file("boxtri.plt");
  FILE* f = fopen(name.c_str(), "w");
  tecplot_show_box_tri("tec_tris", &box, tris.data(), 2, f);
  // The file belongs to the caller, and closing it flushes the text before it is read back.
  fclose(f);
  EXPECT_EQ(read_file(name), "TITLE = \"tecplot tris\"\n" + kVariables +
                                 "ZONE T=\"BOX\" N=8, E=1, DATAPACKING=POINT, ZONETYPE=FEBRICK\n" +
                                 xyz(0.25, 0, 0.5) + xyz(0.75, 0, 0.5) + xyz(0.75, 0.25, 0.5) +
                                 xyz(0.25, 0.25, 0.5) + xyz(0.25, 0, 1) + xyz(0.75, 0, 1) +
                                 xyz(0.75, 0.25, 1) + xyz(0.25, 0.25, 1) + "1 2 3 4 5 6 7 8\n" +
                                 kTwoTrisZone);
}

// Four triangles around the centre of a square: five distinct points.
TEST_F(TecplotTest, SurfaceZoneNumbersSharedVerticesInOrderOfFirstUse) {
  make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  POINT* c = point3(0.5, 0.5, 0);
  POINT* q[4] = {point3(0, 0, 0), point3(1, 0, 0), point3(1, 1, 0), point3(0, 1, 0)};
  // The index wraps at 4, so the last triangle closes the fan with q[0], already vertex 2, and its
  // row reads 1 5 2.
  for (int i = 0; i < 4; ++i) add(s, c, q[i], q[(i + 1) % 4]);
  // The surface is marked as a boundary, which changes the zone title from INTERIOR SURFACE to
  // BOUNDARY SURFACE.
  Boundary(s) |= 2u;
  std::string name = dir_.file("surf.plt");
  tecplot_surface(name.c_str(), NULL, s);
  EXPECT_EQ(read_file(name), "TITLE = \"tecplot surface\"\n" + kVariables +
                                 "ZONE T=\"BOUNDARY SURFACE\" N=5 E=4\nF=FEPOINT, ET=TRIANGLE\n" +
                                 xyz(0.5, 0.5, 0) + xyz(0, 0, 0) + xyz(1, 0, 0) + xyz(1, 1, 0) +
                                 xyz(0, 1, 0) + "1 2 3 \n1 3 4 \n1 4 5 \n1 5 2 \n");
  // The vertex number stays in the point after writing and counts from 1: the centre was met first
  // and the last corner fifth.
  EXPECT_EQ(c->sorted, 1);
  EXPECT_EQ(q[3]->sorted, 5);
}

TEST_F(TecplotTest, SurfaceWithWrongCountWarnsAndGoesOn) {
  make_interface(3);
  SURFACE* s = two_tris();
  // The stored count now disagrees with the two triangles in the list. This only warns, while a
  // wrong point count on a curve ends the run.
  s->num_tri = 3;
  std::string name = dir_.file("wrong.plt");
  testing::internal::CaptureStdout();
  tecplot_surface(name.c_str(), NULL, s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING, num of tri in surface is wrong\n");
  EXPECT_NE(read_file(name).find("1 2 3 \n2 4 3 \n"), std::string::npos);
}

TEST_F(TecplotTest, TwoDimensionalInterfaceGivesCurveZonesWithZeroHeight) {
  INTERFACE* intfc = make_interface(2);
  // The square is one closed curve, so its first point is repeated at the end and four corners
  // give I=5.
  unit_square();
  curve_through(node_at(2, 0), node_at(2.5, 1), {});
  std::string name = dir_.file("two_d.plt");
  tecplot_interface(name.c_str(), intfc);
  EXPECT_EQ(read_file(name), "TITLE = \"tecplot interface\"\n" + kVariables + "ZONE T=\"CURVE\" I=5\n" +
                                 xyz(0, 0, 0) + xyz(1, 0, 0) + xyz(1, 1, 0) + xyz(0, 1, 0) + xyz(0, 0, 0) +
                                 "ZONE T=\"CURVE\" I=2\n" + xyz(2, 0, 0) + xyz(2.5, 1, 0));
}

TEST_F(TecplotTest, CurveIntoAnOpenFileWritesOnlyItsZone) {
  make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(1, 1), {{0.5, 0}});
  std::string name = dir_.file("c.plt");
  FILE* f = fopen(name.c_str(), "w");
  // With no name and an open file, the title and variable lines are left out, so several zones can
  // follow one another in a file.
  tecplot_curve(NULL, f, c);
  fclose(f);
  EXPECT_EQ(read_file(name), "ZONE T=\"CURVE\" I=3\n" + xyz(0, 0, 0) + xyz(0.5, 0, 0) + xyz(1, 1, 0));
}

// The writer's own file is whole and closed when it returns: read back at once, byte for byte.
TEST_F(TecplotTest, CurveByNameWritesItsOwnFileWithHeaderAndZone) {
  make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(1, 1), {{0.5, 0}});
  std::string name = dir_.file("named_curve.plt");
  // With a name and no file, the writer opens the file itself and puts the header before the zone.
  EXPECT_EQ(tecplot_curve(name.c_str(), NULL, c), YES);
  EXPECT_EQ(read_file(name), "TITLE = \"tecplot curve\"\n" + kVariables + "ZONE T=\"CURVE\" I=3\n" +
                                 xyz(0, 0, 0) + xyz(0.5, 0, 0) + xyz(1, 1, 0));
}

TEST_F(TecplotTest, SpecialKeyWritesOnlyMarkedTrianglesOfSurfacesInTheHeightBand) {
  INTERFACE* intfc = make_interface(3);
  make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(0, 0, 1)));
  SURFACE* low = two_tris();  // height 0: left out
  SURFACE* band = make_surface(1, 2, NULL, NULL);
  POINT* p[4] = {point3(0, 0, 0.2), point3(1, 0, 0.2), point3(0, 1, 0.2), point3(1, 1, 0.2)};
  add(band, p[0], p[1], p[2]);
  add(band, p[1], p[3], p[2]);
  // A third triangle in the band without the marked point, so that the mark, not only the height,
  // decides what is written.
  add(band, p[0], p[2], point3(-1, 0, 0.2));
  // Only the second triangle of the band uses this point, which leaves exactly one to write. Its
  // corners are numbered as they are met, hence 1 2 3.
  p[3]->_flags |= 0x400u;
  // This triangle is marked too, so it can only be left out because of its height.
  Point_of_tri(first_tri(low))[0]->_flags |= 0x400u;
  // The guard is made before the debug settings change, so that its scope covers the whole change.
  sorvanta_test::RuntimeStateGuard guard;
  default_debug(0);
  add_to_debug("special");
  std::string name = dir_.file("special.plt");
  tecplot_interface(name.c_str(), intfc);
  EXPECT_EQ(read_file(name), "TITLE = \"tecplot interface\"\n" + kVariables +
                                 "ZONE T=\"SURFACE\" N=3 E=1\nF=FEPOINT, ET=TRIANGLE\n" + xyz(1, 0, 0.2) +
                                 xyz(1, 1, 0.2) + xyz(0, 1, 0.2) + "1 2 3 \n");
}

// The file count is process-wide: it is read from the first call, which cannot open its file and
// still counts.
TEST_F(TecplotTest, BlockRecordFilesCountUpAndListEveryTriangle) {
  make_interface(3);
  SURFACE* s = two_tris();
  BLK_TRI blk{};
  blk.num_surfaces = 1;
  // The surface number is an index into the other arrays: entry 0 names slot 2, so the surface,
  // its first triangle and its count all go into slot 2.
  blk.is[0] = 2;
  blk.surfs[2] = s;
  blk.first[2] = first_tri(s);
  blk.num_tris[2] = 2;
  // The directory does not exist, so the open fails, but the attempted name still reveals the
  // current count.
  std::string bad = dir_.file("missing/blk");
  testing::internal::CaptureStdout();
  tecplot_blk_intfc_plot(bad.c_str(), &blk);
  std::string out = testing::internal::GetCapturedStdout();
  int first = -1;
  // Skips the known start of the line and reads the number behind it. Tests run earlier in the
  // same process may have raised the count, so no fixed value can be expected.
  ASSERT_EQ(sscanf(out.c_str() + ("fname " + bad + "-0-").size(), "%d", &first), 1) << out;
  const std::string tried = bad + "-0-" + std::to_string(first) + ".plt";
  EXPECT_EQ(out, "fname " + tried + " \nWARNING in vtk_blk_intfc_plot(), can't open " + tried + "\n");
  std::string base = dir_.file("blk");
  for (int call = 1; call <= 2; ++call) {
    testing::internal::CaptureStdout();
    tecplot_blk_intfc_plot(base.c_str(), &blk);
    // The failed call used the number first, so the two successful calls must use first + 1 and
    // first + 2.
    std::string fname = base + "-0-" + std::to_string(first + call) + ".plt";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fname " + fname +
                  " \nprinting point coords\nprinting points of surface 2\nprinting index\nleave "
                  "tecplot_blk_intfc_plot\n");
    EXPECT_EQ(read_file(fname), "TITLE = \"tecview\"\n" + kVariables +
                                    "ZONE N=6,  E=2,\nF=FEPOINT, ET=TRIANGLE\n" + xyz(0, 0, 0) +
                                    xyz(1, 0, 0) + xyz(0, 1, 0) + xyz(1, 0, 0) + xyz(1, 1, 0) + xyz(0, 1, 0) +
                                    "1 2 3 \n4 5 6 \n");
  }
}

TEST_F(TecplotTest, BlockRecordWithBadSlotsIsRefused) {
  BLK_TRI blk{};
  blk.num_surfaces = 1;
  // Slot number 8 is refused before any file is opened, so the directory stays empty and no file
  // name is printed.
  blk.is[0] = 8;
  std::string base = dir_.file("bad_blk");
  testing::internal::CaptureStdout();
  tecplot_blk_intfc_plot(base.c_str(), &blk);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING in tecplot_blk_intfc_plot(), invalid block record\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(TecplotTest, TriadWritesThreeAxesInFullPrecision) {
  double p[3] = {1, 2, 3}, a0[3] = {1, 0, 0}, a1[3] = {0, 1, 0}, a2[3] = {0, 0, 1};
  std::string base = dir_.file("triad");
  testing::internal::CaptureStdout();
  // Each axis is a two-point zone from p to p plus 0.5 times the direction: the x axis runs from
  // (1, 2, 3) to (1.5, 2, 3).
  tecplot_triad(base.c_str(), p, a0, a1, a2, 0.5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tecplot_triad fname " + base + "-0.plt \n");
  // Sixteen decimals in exponent form give 17 significant digits, enough to read a double back
  // unchanged.
  auto line = [](double x, double y, double z) {
    char text[128];
    snprintf(text, sizeof text, "%24.16e  %24.16e  %24.16e\n", x, y, z);
    return std::string(text);
  };
  EXPECT_EQ(read_file(base + "-0.plt"), "TITLE = \"tecview\"\n" + kVariables + "ZONE T=\"x\" I = 2 \n" +
                                            line(1, 2, 3) + line(1.5, 2, 3) + "ZONE T=\"y\" I = 2 \n" +
                                            line(1, 2, 3) + line(1, 2.5, 3) + "ZONE T=\"z\" I = 2 \n" +
                                            line(1, 2, 3) + line(1, 2, 3.5));
}

// Triangles of two surfaces: one in cell (0, 0, 0) and one in cell (1, 1, 1) of a unit-cell grid.
TEST_F(TecplotTest, InterfaceInBoxTakesTrianglesMeetingTheCells) {
  INTERFACE* intfc = make_interface(3);
  double L[3] = {0, 0, 0}, U[3] = {4, 4, 4};
  RECT_GRID gr = grid3(L, U, 4);
  set_topological_grid(intfc, &gr);
  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  add(s1, point3(0.2, 0.2, 0.2), point3(0.8, 0.2, 0.2), point3(0.2, 0.8, 0.2));
  SURFACE* s2 = make_surface(1, 2, NULL, NULL);
  add(s2, point3(1.2, 1.2, 1.5), point3(1.8, 1.2, 1.5), point3(1.2, 1.8, 1.5));
  // Lies in cell (2, 2, 2), which no case asks for, so it must not appear even when another
  // triangle of its surface is written.
  add(s2, point3(2.5, 2.5, 2.5), point3(3, 2.5, 2.5), point3(2.5, 3, 2.5));
  struct Case {
    int lo[3], hi[3];
    std::string expected;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, xyz(0.2, 0.2, 0.2) + xyz(0.8, 0.2, 0.2) + xyz(0.2, 0.8, 0.2)},
      {{1, 1, 1}, {1, 1, 1}, xyz(1.2, 1.2, 1.5) + xyz(1.8, 1.2, 1.5) + xyz(1.2, 1.8, 1.5)},
      {{3, 3, 3}, {3, 3, 3}, ""},
  };
  for (const Case& c : cases) {
    std::string name = dir_.file("inbox.plt");
    // The same name is used for each case; opening it for writing empties it, so nothing from the
    // previous case remains.
    FILE* f = fopen(name.c_str(), "w");
    tecplot_interface_in_box("cells", f, c.lo, c.hi, intfc);
    fclose(f);
    // Exactly one zone is expected for a single hit: a surface without triangles in the cells adds
    // no zone, not even an empty one.
    std::string zone = c.expected.empty() ? ""
                                          : "ZONE T=\"cells\" N=3 E=1\nF=FEPOINT, ET=TRIANGLE\n" +
                                                c.expected + "1    2    3   \n";
    EXPECT_EQ(read_file(name), zone) << c.lo[0];
  }
}

// Adds what is needed to fill one cell with a chosen number of triangles and write that cell, so
// the two tests differ only in the count.
class TecplotLimitTest : public TecplotTest {
 protected:
  // n small triangles in cell (0, 0, 0).
  INTERFACE* many_tris(int n) {
    INTERFACE* intfc = make_interface(3);
    double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
    RECT_GRID gr = grid3(L, U, 1);
    set_topological_grid(intfc, &gr);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    POINT* a = point3(0.1, 0.1, 0.1);
    POINT* b = point3(0.2, 0.1, 0.1);
    // All triangles share one edge and differ in the height of the third corner. That height stays
    // below 0.1 + 2001 * 0.0001, about 0.3, so every triangle stays in the cell.
    for (int i = 0; i < n; ++i) add(s, a, b, point3(0.1, 0.2, 0.1 + 1e-4 * i));
    return intfc;
  }
  std::string run_in_box(INTERFACE* intfc) {
    std::string name = dir_.file("limit.plt");
    FILE* f = fopen(name.c_str(), "w");
    int cell[3] = {0, 0, 0};
    tecplot_interface_in_box("limit", f, cell, cell, intfc);
    fclose(f);
    return read_file(name);
  }
};

TEST_F(TecplotLimitTest, TwoThousandTrianglesAreAccepted) {
  std::string text = run_in_box(many_tris(2000));
  // Vertices are not shared in this zone, so 2000 triangles declare three times as many points.
  EXPECT_NE(text.find("N=6000 E=2000"), std::string::npos);
}

TEST_F(TecplotLimitTest, TwoThousandAndOneTrianglesEndTheRun) {
  // The surface is built before the child process starts, so only the writing can cause the
  // expected end.
  INTERFACE* intfc = many_tris(2001);
  EXPECT_DEATH(
      {
        sorvanta_test::stdout_to_stderr();
        run_in_box(intfc);
      },
      "ERROR: tecplot_surface_in_box, use larger TEC_MAX_TRIS.");
}

TEST_F(TecplotTest, SurfaceInBallTakesTrianglesNearTheTestPoint) {
  make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  // Its height is 0, far from the triangle near z = 2, so it is the one the selection must drop.
  add(s, point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0));
  add(s, point3(0.52, 0.65, 2.19), point3(1, 1, 2), point3(0, 1, 2));
  std::string base = dir_.file("ball");
  testing::internal::CaptureStdout();
  tecplot_surface_in_ball(base.c_str(), s);
  std::string out = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 succeeds only if the output starts with this text, so the
  // point's coordinates need not be known here.
  EXPECT_EQ(out.rfind("#tst_pt=", 0), 0u);
  EXPECT_NE(out.find("tecplot_tris fname " + base + "-0.plt \n"), std::string::npos);
  EXPECT_EQ(read_file(base + "-0.plt"), "ZONE T=\"tec_tris\" N=3 E=1\nF=FEPOINT, ET=TRIANGLE\n" +
                                            xyz(0.52, 0.65, 2.19) + xyz(1, 1, 2) + xyz(0, 1, 2) +
                                            "1    2    3   \n");
}

TEST_F(TecplotTest, EmptyElementsWarnAndWriteNoData) {
  make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  std::string name = dir_.file("empty.plt");
  testing::internal::CaptureStdout();
  // The header is written before the triangles are looked at, so an empty surface leaves a file
  // with just the title and variable lines.
  tecplot_surface(name.c_str(), NULL, s);
  // Gives the same warning and stops there: the output holds no file name line from tecplot_tris,
  // so that writer is not reached.
  tecplot_surface_in_ball(dir_.file("ball").c_str(), s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING, first bond of the curve is NULL\nWARNING, first bond of the curve is NULL\n");
  EXPECT_EQ(read_file(name), "TITLE = \"tecplot surface\"\n" + kVariables);
}

// The writers that add the process to a base name warn with the whole name of the file they tried.
TEST_F(TecplotTest, UnopenableNamesWarnAndWriteNothing) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s = two_tris();
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(1, 0, 0)));
  double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
  RECT_GRID gr = grid3(L, U, 4);
  int ic[3] = {0, 0, 0};
  // The parent directory does not exist, so every open fails, and the last check shows that no
  // writer creates it.
  std::string bad = dir_.file("missing/dir");
  // Box, curve, surface and interface take the name as given and report it unchanged; the other
  // three report this completed name.
  const std::string tried = bad + "-0.plt";
  testing::internal::CaptureStdout();
  EXPECT_EQ(tecplot_box(bad.c_str(), NULL, L, U), NO);
  EXPECT_EQ(tecplot_curve(bad.c_str(), NULL, c), NO);
  EXPECT_EQ(tecplot_surface(bad.c_str(), NULL, s), NO);
  EXPECT_EQ(tecplot_interface(bad.c_str(), intfc), NO);
  // A NULL list with a count of zero is enough here, because the file cannot be opened and no
  // triangle is read.
  tecplot_tris(bad.c_str(), NULL, 0);
  tecplot_show_box_tris(bad.c_str(), NULL, 0, &gr, ic);
  tecplot_triad(bad.c_str(), L, L, L, L, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING in tecplot_box(), can't open " + bad + "\nWARNING in tecplot_curve(), can't open " +
                bad + "\nWARNING in tecplot_surface(), can't open " + bad +
                "\nWARNING in tecplot_interface(), can't open " + bad + "\ntecplot_tris fname " + tried +
                " \nWARNING in tecplot_tris(), can't open " + tried + "\ntecplot_show_box_tris fname " +
                tried + " \nWARNING in tecplot_tris(), can't open " + tried + "\ntecplot_triad fname " +
                tried + " \nWARNING in tecplot_triad(), can't open " + tried + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("missing")));
}

// With neither a name nor an open file there is nowhere to write, which is fatal, unlike a name
// that cannot be opened. No redirection is needed, as these messages already reach stderr.
TEST_F(TecplotTest, MissingFileEndsTheRun) {
  make_interface(3);
  SURFACE* s = two_tris();
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(1, 0, 0)));
  double L[3] = {0, 0, 0};
  EXPECT_DEATH(tecplot_box(NULL, NULL, L, L), "ERROR, in tecplot_box, file is NULL");
  EXPECT_DEATH(tecplot_curve(NULL, NULL, c), "ERROR, in tecplot_curve, file is NULL");
  EXPECT_DEATH(tecplot_surface(NULL, NULL, s), "ERROR, in tecplot_surface, file is NULL");
}

TEST_F(TecplotTest, CurveWithWrongPointCountEndsTheRun) {
  make_interface(3);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(1, 0, 0)));
  // The curve has two points, so the stored count cannot match what the writer finds along its
  // bonds.
  c->num_points = 7;
  std::string name = dir_.file("bad_curve.plt");
  EXPECT_DEATH(
      {
        sorvanta_test::stdout_to_stderr();
        tecplot_curve(name.c_str(), NULL, c);
      },
      "WARNING, num of points in curve is wrong");
}

// Every file the writers leave holds the rows and in-range corners its zone headers declare.
TEST_F(TecplotTest, EveryFileParsesInATecplotReader) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s = two_tris();
  make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(0, 0, 1)));
  std::vector<TRI*> tris = tris_of(s);
  double L[3] = {0, 0, 0}, U[3] = {2, 2, 2};
  RECT_GRID gr = grid3(L, U, 4);
  int ic[3] = {2, 0, 1};
  double p[3] = {1, 2, 3}, a0[3] = {1, 0, 0}, a1[3] = {0, 1, 0}, a2[3] = {0, 0, 1};
  testing::internal::CaptureStdout();
  tecplot_interface(dir_.file("whole.plt").c_str(), intfc);
  tecplot_surface(dir_.file("surface.plt").c_str(), NULL, s);
  tecplot_box(dir_.file("box.plt").c_str(), NULL, L, U);
  tecplot_tris(dir_.file("tris").c_str(), tris.data(), 2);
  tecplot_show_box_tris(dir_.file("blk").c_str(), tris.data(), 2, &gr, ic);
  tecplot_triad(dir_.file("triad").c_str(), p, a0, a1, a2, 0.5);
  SURFACE* near = make_surface(1, 2, NULL, NULL);
  add(near, point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0));
  // Lies near the point tested by the ball writer, so that this file too gets a zone for the
  // reader to parse.
  add(near, point3(0.52, 0.65, 2.19), point3(1, 1, 2), point3(0, 1, 2));
  tecplot_surface_in_ball(dir_.file("ball").c_str(), near);
  testing::internal::GetCapturedStdout();
  // The new interface becomes the current one, so the square below is built in two dimensions and
  // written through current_interface().
  make_interface(2);
  unit_square();
  tecplot_interface(dir_.file("two_d.plt").c_str(), current_interface());
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    files.push_back(entry.path().string());
  // One file for each of the eight writer calls above, so a file that was never created cannot go
  // unnoticed before the reader runs.
  EXPECT_EQ(files.size(), 8u);
  TAVRO_EXPECT_OPENS_WITH("tecplot", files);
}

}  // namespace
