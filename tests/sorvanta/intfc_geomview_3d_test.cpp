// Geomview files of three-dimensional interfaces and debugging sets: the exact text of the
// bounding box, cubes, axes, triangle lists, polylines and spheres written for small hand-built
// surfaces, the growth of bounding boxes, and the warnings of writers that cannot write; every file
// parses in the geomview reader of the tests.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"
#include "test_clients.h"

namespace {

using sorvanta_test::read_file;
using sorvanta_test::TempDir;

// Each line of text with its first `drop` characters removed and `prefix` put in front.
std::string reindented(const std::string& text, size_t drop, const std::string& prefix) {
  // Each piece runs up to and including its newline, so the text must end in one: without it find
  // returns npos, end wraps round to 0 and the loop starts again from the front. No line may be
  // shorter than drop. With drop 4 and an empty prefix, "    {" becomes "{".
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at) + 1;
    out += prefix + text.substr(at + drop, end - at - drop);
    at = end;
  }
  return out;
}

// The bounding box's one-point polylines, one per corner, unindented.
const std::string kCornerPolylines =
    "2         0         0        \n"
    "2         1         1        \n"
    "2         2         2        \n"
    "2         3         3        \n"
    "2         4         4        \n"
    "2         5         5        \n"
    "2         6         6        \n"
    "2         7         7        \n";

// The bounding-box object of the unit cube at level 1.
const std::string kUnitBox =
    "    {\n"
    "        SKEL\n"
    "             8      8\n"
    "        0         0         0        \n"
    "        1         0         0        \n"
    "        1         1         0        \n"
    "        0         1         0        \n"
    "        0         0         1        \n"
    "        1         0         1        \n"
    "        1         1         1        \n"
    "        0         1         1        \n" +
    reindented(kCornerPolylines, 0, "        ") + "    }\n";

// Most writers below are given this box as their frame, which is why their files open with
// kUnitBox whatever is drawn inside.
const double kLo[3] = {0, 0, 0};
const double kHi[3] = {1, 1, 1};

// Makes a directory the working directory while alive.
class WorkingDirectory {
 public:
  // The old path is read in the initializer, before the body changes directory; the other way
  // round there would be nothing to return to.
  explicit WorkingDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // A local guard is destroyed before the members of the fixture, so the process has left the
  // temporary directory by the time dir_ is destroyed.
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// The search moves on by one character after a hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Frames a body the way the list writers do, with the bounding box first. The body must bring its
// own indentation and end in a newline.
std::string unit_list(const std::string& body) {
  return "{ LIST\n" + kUnitBox + body + "}\n";
}

// Two triangles (0,0,0) (1,0,0) (0,1,0) and (1,0,0) (1,1,0) (0,1,0) of one surface, sharing a side.
class Geomview3d : public SurfaceTest {
 protected:
  // The base part has to run first, because the triangles are put into s. The common side runs
  // from p[1] to p[2] in the first triangle and back in the second, so both face up along z. They
  // are added at the tail to keep t[0] ahead of t[1], the order in which the expected files list
  // them.
  void SetUp() override {
    SurfaceTest::SetUp();
    p[0] = point3(0, 0, 0);
    p[1] = point3(1, 0, 0);
    p[2] = point3(0, 1, 0);
    p[3] = point3(1, 1, 0);
    t[0] = make_tri(p[0], p[1], p[2], NULL, NULL, NULL, 0);
    t[1] = make_tri(p[1], p[3], p[2], NULL, NULL, NULL, 0);
    for (TRI* tri : t) insert_tri_at_tail_of_list(tri, s);
    // Makes the two triangles neighbours across their common side; sharing the points p[1] and
    // p[2] alone does not set that link.
    link_neighbor_tris(t[0], t[1]);
  }
  // Returns a copy, so dir().c_str() points into a temporary that lives until the end of the full
  // expression. That covers a writer call, but the pointer must not be kept beyond it.
  std::string dir() const { return dir_.path(); }
  TempDir dir_;
  POINT* p[4] = {};
  TRI* t[2] = {};
};

TEST_F(Geomview3d, BoundingBoxObjectAtLevelZeroAndOne) {
  // This writer takes an open stream rather than a path, so its text can be checked without a
  // named file.
  FILE* file = tmpfile();
  gview_bounding_box(file, kLo, kHi, 1, "    ");
  EXPECT_EQ(sorvanta_test::stream_contents(file), kUnitBox);
  fclose(file);

  file = tmpfile();
  // The level sets how many indents stand before the braces, with the contents one step deeper:
  // none and one here, one and two above. Unequal sides show that the corners go round the lower z
  // face first and then round the upper one, and that numbers are padded on the right to ten
  // characters.
  const double lo[3] = {-0.5, 0, 0}, hi[3] = {2, 1.25, 3};
  gview_bounding_box(file, lo, hi, 0, "  ");
  EXPECT_EQ(sorvanta_test::stream_contents(file),
            "{\n"
            "  SKEL\n"
            "       8      8\n"
            "  -0.5      0         0        \n"
            "  2         0         0        \n"
            "  2         1.25      0        \n"
            "  -0.5      1.25      0        \n"
            "  -0.5      0         3        \n"
            "  2         0         3        \n"
            "  2         1.25      3        \n"
            "  -0.5      1.25      3        \n" +
                reindented(kCornerPolylines, 0, "  ") + "}\n");
  fclose(file);
}

// Each face is one line of four corners, and the faces come in pairs of constant coordinate: z = 0
// and 3, x = 0 and 1, y = 0 and 2. The literals are broken in the middle of a line only for width;
// adjacent ones join up without a gap.
const std::string kCubeFaces =
    "0         0         0         1         0         0         1         2         0         0         2   "
    "      0"
    "        \n"
    "0         0         3         1         0         3         1         2         3         0         2   "
    "      3"
    "        \n"
    "0         0         0         0         2         0         0         2         3         0         0   "
    "      3"
    "        \n"
    "1         0         0         1         2         0         1         2         3         1         0   "
    "      3"
    "        \n"
    "0         0         0         1         0         0         1         0         3         0         0   "
    "      3"
    "        \n"
    "0         2         0         1         2         0         1         2         3         0         2   "
    "      3"
    "        \n";

TEST_F(Geomview3d, CubeAsQuadObjectAndBareFaces) {
  // Three different side lengths make a mix-up of axes visible. The cube also reaches beyond the
  // frame, yet the box written stays the unit cube, so the frame is not stretched to fit what is
  // drawn.
  const double L[3] = {0, 0, 0}, U[3] = {1, 2, 3};
  gview_plot_cube(dir().c_str(), "grid", L, U, kLo, kHi);
  EXPECT_EQ(read_file(dir_.file("grid.list")),
            unit_list("    {\n        QUAD\n" + reindented(kCubeFaces, 0, "        ") + "    }\n"));
  FILE* file = tmpfile();
  // The bare form writes the faces alone, without indentation, braces or a QUAD line, so the
  // caller has to supply them.
  gview_cube(file, L, U);
  EXPECT_EQ(sorvanta_test::stream_contents(file), kCubeFaces);
  fclose(file);
}

TEST_F(Geomview3d, AxesAndCoordinateFrame) {
  const double L[3] = {0, 0, 0}, U[3] = {1, 2, 3};
  gview_plot_axes(dir().c_str(), "axes", L, U, kLo, kHi);
  // The counts read three polylines, six vertices and three colours, followed by two vertices and
  // one colour for each polyline. Both writers share this header and the colours, so their files
  // differ only in the points.
  const std::string header =
      "    {\n"
      "        VECT\n"
      "             3      6      3\n"
      "             2      2      2\n"
      "             1      1      1\n";
  const std::string colours =
      "             1      0      0      0\n"
      "             0      1      0      0\n"
      "             0      0      1      0\n"
      "    }\n";
  EXPECT_EQ(read_file(dir_.file("axes.list")), unit_list(header +
                                                         "        0         0         0        \n"
                                                         "        1         0         0        \n"
                                                         "        0         0         0        \n"
                                                         "        0         2         0        \n"
                                                         "        0         0         0        \n"
                                                         "        0         0         3        \n" +
                                                         colours));
  // Each axis is drawn through the origin in both directions, from o - a to o + a. With o =
  // (1,1,1) the first runs from 0.5 to 1.5 in x, the second from 0.75 to 1.25 in y and the third
  // from -1 to 3 in z. The plain axes above start at L instead and go one way.
  const double o[3] = {1, 1, 1}, a0[3] = {0.5, 0, 0}, a1[3] = {0, 0.25, 0}, a2[3] = {0, 0, 2};
  gview_plot_coord_sys(dir().c_str(), "frame", o, a0, a1, a2, kLo, kHi);
  EXPECT_EQ(read_file(dir_.file("frame.list")), unit_list(header +
                                                          "        0.5       1         1        \n"
                                                          "        1.5       1         1        \n"
                                                          "        1         0.75      1        \n"
                                                          "        1         1.25      1        \n"
                                                          "        1         1         -1       \n"
                                                          "        1         1         3        \n" +
                                                          colours));
}

// Triangles are written here with their own three vertices, so the two points of the common side
// appear twice and the faces use the indices 0 to 5. The writers for whole interfaces number a
// shared point once instead.
const std::string kTwoTriVertices =
    "        0         0         0        \n"
    "        1         0         0        \n"
    "        0         1         0        \n"
    "        1         0         0        \n"
    "        1         1         0        \n"
    "        0         1         0        \n";

TEST_F(Geomview3d, TriangleListSkipsNullEntriesButColoursByListPosition) {
  // The empty middle entry adds no vertices and no face, so the header says six and two. The last
  // triangle stands at position 2 of 0 to 2 and takes the full end colour, whose blue value of 2
  // is written as 1.
  TRI* list[3] = {t[0], nullptr, t[1]};
  gview_plot_triangle_list(dir().c_str(), "tris", list, 3, kLo, kHi, 1, 0, 0.5, 0, 1, 2, 0.75);
  EXPECT_EQ(read_file(dir_.file("tris.list")), unit_list("    {\n"
                                                         "        OFF\n"
                                                         "             6      2      0\n" +
                                                         kTwoTriVertices +
                                                         "        3    0    1    2    1 0 0.5 0.75\n"
                                                         "        3    3    4    5    0 1 1 0.75\n"
                                                         "    }\n"));
}

TEST_F(Geomview3d, TriangleListOfOneTakesTheEndColourAndAnEmptyListOnlyAHeader) {
  // A list of one has no span from first to last to divide by, so the case is pinned down: the
  // single triangle gets the end colour (0.5, 0.25, 1), not the black start.
  gview_plot_triangle_list(dir().c_str(), "one", t, 1, kLo, kHi, 0, 0, 0, 0.5, 0.25, 1, 1);
  EXPECT_THAT(read_file(dir_.file("one.list")), testing::HasSubstr("    2    0.5 0.25 1 1\n    }\n}\n"));
  // A count of zero still makes a file with a header of zeros, whatever the array holds. The
  // writer of vertices behaves differently and leaves no file for an empty list.
  gview_plot_triangle_list(dir().c_str(), "none", t, 0, kLo, kHi, 0, 0, 0, 1, 1, 1, 1);
  EXPECT_EQ(read_file(dir_.file("none.list")),
            unit_list("    {\n        OFF\n             0      0      0\n    }\n"));
}

TEST_F(Geomview3d, ClosedPolylineRepeatsItsFirstPoint) {
  POINT* v[3] = {p[0], p[1], p[2]};
  // YES closes the loop by writing the first point again at the end, so three points become four
  // vertices in the header. With NO the count is the number of points passed.
  gview_plot_polyline(dir().c_str(), "loop", v, 3, YES, kLo, kHi, 0.25, 0.5, 1, 0.75);
  EXPECT_EQ(read_file(dir_.file("loop.list")), unit_list("    {\n"
                                                         "        VECT\n"
                                                         "             1      4      1\n"
                                                         "             4\n"
                                                         "             1\n"
                                                         "        0 0 0\n"
                                                         "        1 0 0\n"
                                                         "        0 1 0\n"
                                                         "        0 0 0\n"
                                                         "        0.25 0.5 1 0.75\n"
                                                         "    }\n"));
  gview_plot_polyline(dir().c_str(), "open", v, 2, NO, kLo, kHi, 1, 1, 1, 1);
  EXPECT_THAT(read_file(dir_.file("open.list")),
              testing::HasSubstr("             1      2      1\n             2\n             1\n"
                                 "        0 0 0\n        1 0 0\n        1 1 1 1\n"));
}

TEST_F(Geomview3d, VerticesAreSpheresScaledByTheBox) {
  POINT* v[2] = {p[0], p[1]};
  // The radius 0.0173205 is one hundredth of sqrt(3), the diagonal of the unit box, so the marks
  // keep their relative size when the box changes.
  gview_plot_vertices(dir().c_str(), "pts", v, 2, kLo, kHi);
  EXPECT_EQ(read_file(dir_.file("pts.list")),
            unit_list("    {\n        SPHERE\n        0.0173205\n        0 0 0\n    }\n"
                      "    {\n        SPHERE\n        0.0173205\n        1 0 0\n    }\n"));
  gview_plot_vertices(dir().c_str(), "empty", v, 0, kLo, kHi);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("empty.list")));
}

TEST_F(Geomview3d, BoundingBoxesGrowAndBecomeCubes) {
  double lo[3], hi[3];
  // The first flag tells whether the box passed in is to be extended. With NO it is started
  // afresh, which is necessary here because lo and hi hold no values yet.
  set_tri_list_bounding_box(t, 2, lo, hi, NO, NO);
  EXPECT_THAT(std::vector<double>(lo, lo + 3), testing::ElementsAre(0, 0, 0));
  EXPECT_THAT(std::vector<double>(hi, hi + 3), testing::ElementsAre(1, 1, 0));
  // The second flag turns the box into a cube about its own centre. The longest side is 1 and the
  // flat z range is widened evenly, from 0..0 to -0.5..0.5.
  set_tri_list_bounding_box(t, 2, lo, hi, NO, YES);
  EXPECT_THAT(std::vector<double>(lo, lo + 3), testing::ElementsAre(0, 0, -0.5));
  EXPECT_THAT(std::vector<double>(hi, hi + 3), testing::ElementsAre(1, 1, 0.5));

  POINT* v[2] = {p[0], p[3]};
  set_point_list_bounding_box(v, 2, lo, hi, NO, NO);
  const double at[3] = {0, 0, 0}, dir3[3] = {1, 2, 3};
  // With the first flag YES the box of the two points is kept and grown to the tip at - 1*dir3 =
  // (-1,-2,-3). The upper corner does not move, since nothing new lies beyond it.
  set_vector_bounding_box(at, dir3, lo, hi, YES, NO, -1);
  EXPECT_THAT(std::vector<double>(lo, lo + 3), testing::ElementsAre(-1, -2, -3));
  EXPECT_THAT(std::vector<double>(hi, hi + 3), testing::ElementsAre(1, 1, 0));
  const double at2[3] = {2, 0, 0};
  // The tip is (2,0,0) + 0.5*(1,2,3) = (2.5,1,1.5), which gives sides of 3.5, 3 and 4.5. The
  // longest one sets the cube: x is centred on 0.75 and becomes -1.5..3, y is centred on -0.5 and
  // becomes -2.75..1.75, and z keeps its range.
  set_vector_bounding_box(at2, dir3, lo, hi, YES, YES, 0.5);
  EXPECT_THAT(std::vector<double>(lo, lo + 3), testing::ElementsAre(-1.5, -2.75, -3));
  EXPECT_THAT(std::vector<double>(hi, hi + 3), testing::ElementsAre(3, 1.75, 1.5));
}

TEST_F(Geomview3d, ListWritersWarnWhenTheFileCannotBeOpened) {
  // These writers do not create the directory they are given, so a path with a missing parent
  // makes each open fail. They must warn and return rather than stop, since all six run under one
  // capture.
  const std::string missing = dir_.file("no/such");
  POINT* v[1] = {p[0]};
  const double o[3] = {0, 0, 0};
  testing::internal::CaptureStdout();
  gview_plot_cube(missing.c_str(), "grid", kLo, kHi, kLo, kHi);
  gview_plot_axes(missing.c_str(), "axes", kLo, kHi, kLo, kHi);
  gview_plot_coord_sys(missing.c_str(), "frame", o, kHi, kHi, kHi, kLo, kHi);
  gview_plot_triangle_list(missing.c_str(), "tris", t, 2, kLo, kHi, 0, 0, 0, 1, 1, 1, 1);
  gview_plot_polyline(missing.c_str(), "line", v, 1, NO, kLo, kHi, 1, 1, 1, 1);
  gview_plot_vertices(missing.c_str(), "pts", v, 1, kLo, kHi);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* who : {"gview_plot_cube", "gview_plot_axes", "gview_plot_coord_sys",
                          "gview_plot_triangle_list", "gview_plot_polyline", "gview_plot_vertices"}) {
    EXPECT_THAT(out, testing::HasSubstr(std::string("WARNING in ") + who + "(), can't open " + missing + "/"))
        << who;
  }
  // Neither the warning nor the attempt to write may leave the directory behind.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// ---------------------------------------------------------------------------------------------
// Whole interfaces

RECT_GRID unit_grid3d() {
  // Two cells over a unit length are 0.5 wide, and one buffer cell on each side extends the
  // virtual grid to -0.5..1.5, the range expected in the vgrid file. Local and global bounds are
  // the same, so the grid and ggrid files agree.
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  const double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
  const int gmax[3] = {2, 2, 2}, buf[3] = {1, 1, 1};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, buf, buf, gmax, 3, &remap, &gr);
  return gr;
}

// Over the unit grid of 2 cells per side: the interior surface of two triangles, an interior surface
// outside the plotted window, an interior triangle at z = 1, a boundary triangle in the plane x = 0
// sharing two vertices with the first surface, and a curve of three points along the x axis.
class WholeInterface : public Geomview3d {
 protected:
  void SetUp() override {
    Geomview3d::SetUp();
    // The plots take their frame and window from this grid, so it has to be in place before a
    // writer is called. It is set after the base SetUp has run.
    topological_grid(intfc) = unit_grid3d();
    // This surface lies outside the window and so tests the selection. It is made before top, so
    // it still takes the second place where the colours go by all interior surfaces.
    SURFACE* far = make_surface(1, 2, NULL, NULL);
    insert_tri_at_tail_of_list(
        make_tri(point3(5, 5, 5), point3(6, 5, 5), point3(5, 6, 5), NULL, NULL, NULL, 0), far);
    top = make_surface(1, 2, NULL, NULL);
    insert_tri_at_tail_of_list(
        make_tri(point3(0, 0, 1), point3(1, 0, 1), point3(0, 0.5, 1), NULL, NULL, NULL, 0), top);
    wall = make_surface(1, 2, NULL, NULL);
    // The flag moves the surface out of the surfs file and into bdry. Its triangle reuses the
    // points p[0] and p[2] themselves, not copies, and that is what lets a common file number them
    // once.
    set_is_bdry(wall);
    insert_tri_at_tail_of_list(make_tri(p[0], p[2], point3(0, 0, 1), NULL, NULL, NULL, 0), wall);
    curve = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(1, 0, 0)));
    // Splitting the single bond at x = 0.5 gives two bonds, so the curve file has more than one
    // segment to write.
    insert_point_in_bond(point3(0.5, 0, 0), curve->first, curve);
  }
  // The writers are given this name as a directory and create it themselves; nothing in the
  // fixture makes it.
  std::string gv() const { return dir_.file("gv.ts0000001"); }
  SURFACE* top = nullptr;
  SURFACE* wall = nullptr;
  CURVE* curve = nullptr;
};

// The vertices of the surfaces inside the window, in order of first use.
const std::string kShownVertices =
    "        0         0         0        \n"
    "        1         0         0        \n"
    "        0         1         0        \n"
    "        1         1         0        \n"
    "        0         0         1        \n"
    "        1         0         1        \n"
    "        0         0.5       1        \n";

// A vertex shared by triangles is numbered once, in order of first use, so the second triangle
// refers back to 1 and 2 and adds only 3. That makes 4 + 3 = 7 vertices for three faces, with the
// far surface and the boundary left out.
const std::string kSurfs =
    "    {\n"
    "        OFF\n"
    "             7      3      0\n" +
    kShownVertices +
    "        3    0    1    2    0.50000 0.00000 0.00000 0.37500 \n"
    "        3    1    3    2    0.50000 0.00000 0.00000 0.37500 \n"
    "        3    4    5    6    0.50000 0.00000 0.00000 0.37500 \n"
    "    }\n";

// The numbering starts again in each file: p[2], which is vertex 2 among the interior surfaces, is
// vertex 1 here.
const std::string kBdry =
    "    {\n"
    "        OFF\n"
    "             3      1      0\n"
    "        0         0         0        \n"
    "        0         1         0        \n"
    "        0         0         1        \n"
    "        3    0    1    2    0.00000 0.50000 0.00000 0.37500 \n"
    "    }\n";

// Each bond is a polyline of its own with two vertices, so the midpoint is written twice. The
// colour counts "1 0" give the one colour to the first bond, and by the format's rule a polyline
// without a colour takes the one before it.
const std::string kCurveVect =
    "        VECT\n"
    "             2      4      1\n"
    "        2 2 \n"
    "        1 0 \n"
    "        0         0         0         0.5       0         0        \n"
    "        0.5       0         0         1         0         0        \n";

TEST_F(WholeInterface, InterfacePlotWritesEveryFileFramedByTheTopologicalGrid) {
  gview_plot_interface(gv().c_str(), intfc);
  auto file = [&](const char* name) { return read_file(gv() + "/" + name + ".list"); };
  EXPECT_EQ(file("surfs"), unit_list(kSurfs));
  EXPECT_EQ(file("bdry"), unit_list(kBdry));
  EXPECT_EQ(file("curves"),
            unit_list("    {appearance{*linewidth 1}\n" + kCurveVect + "        1.0 1.0 0.0 0\n    }\n"));
  // The three grid files differ only in the corners of their cube, so comparing up to the x of the
  // second corner is enough: 1 for the grid itself and 1.5 for the virtual one with its buffer
  // cells.
  const std::string quad = "{ LIST\n" + kUnitBox + "    {\n        QUAD\n        ";
  EXPECT_THAT(file("grid"), testing::StartsWith(quad + "0         0         0         1  "));
  EXPECT_THAT(file("vgrid"), testing::StartsWith(quad + "-0.5      -0.5      -0.5      1.5  "));
  EXPECT_THAT(file("ggrid"), testing::StartsWith(quad + "0         0         0         1  "));
  EXPECT_THAT(file("axes"), testing::HasSubstr("        1         0         0        \n"));
}

TEST_F(WholeInterface, AComputationalGridGivesTheGridBoxAndTheWindow) {
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  // One cell of width 0.5 makes half a cell 0.25, so the window is -0.25..0.75 on each axis. The
  // second triangle has no vertex there, since each has an x or y of 1, and top lies at z = 1.
  const double L[3] = {0, 0, 0}, U[3] = {0.5, 0.5, 0.5};
  const int gmax[3] = {1, 1, 1};
  RECT_GRID comp;
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &comp);
  // The bounding box still comes from the topological grid of the interface; the cube in the grid
  // file and the choice of triangles follow the grid passed here.
  geomview_interface_plot(gv().c_str(), intfc, &comp);
  EXPECT_THAT(read_file(gv() + "/grid.list"),
              testing::StartsWith("{ LIST\n" + kUnitBox +
                                  "    {\n        QUAD\n        0         0         0         0.5  "));
  // Only the first triangle has a vertex within half a cell of [0, 0.5]^3.
  EXPECT_EQ(read_file(gv() + "/surfs.list"),
            unit_list("    {\n"
                      "        OFF\n"
                      "             3      1      0\n"
                      "        0         0         0        \n"
                      "        1         0         0        \n"
                      "        0         1         0        \n"
                      "        3    0    1    2    0.50000 0.00000 0.00000 0.37500 \n"
                      "    }\n"));
}

TEST_F(WholeInterface, ColourInterfaceDrawsWiderCurvesOrBothSidesOfEachInteriorSurface) {
  // With the flag at 0 the surfaces match those of the plain plot and only the curve width
  // changes, from 1 to 5. No file for the coloured sides is made.
  gview_plot_color_interface(gv().c_str(), intfc, 0);
  EXPECT_EQ(read_file(gv() + "/surfs.list"), unit_list(kSurfs));
  EXPECT_THAT(read_file(gv() + "/curves.list"), testing::HasSubstr("{appearance{*linewidth 5}\n"));
  EXPECT_FALSE(std::filesystem::exists(gv() + "/color_surfs.list"));

  // With the flag at 1 each interior surface is written twice, moved by 0.001 along its normal to
  // either side, so that the two colours do not coincide. A separate directory keeps the files of
  // the first call from hiding a missing or surplus one. The surface outside the window writes two
  // empty objects and still uses up its pair of colours, and the boundary surface does not appear.
  const std::string sides = dir_.file("sides");
  gview_plot_color_interface(sides.c_str(), intfc, 1);
  for (const char* name : {"grid", "vgrid", "ggrid", "axes"})
    EXPECT_TRUE(std::filesystem::exists(sides + "/" + name + ".list")) << name;
  for (const char* name : {"surfs", "bdry", "curves"})
    EXPECT_FALSE(std::filesystem::exists(sides + "/" + name + ".list")) << name;
  // The first interior surface white above and red below, the empty second red and green, the
  // third green and white.
  EXPECT_EQ(read_file(sides + "/color_surfs.list"),
            unit_list("    {\n"
                      "        OFF\n"
                      "             4      2      0\n"
                      "        0         0         0.001    \n"
                      "        1         0         0.001    \n"
                      "        0         1         0.001    \n"
                      "        1         1         0.001    \n"
                      "        3    0    1    2    0.50000 0.50000 0.50000 0.37500 \n"
                      "        3    1    3    2    0.50000 0.50000 0.50000 0.37500 \n"
                      "    }\n"
                      "    {\n"
                      "        OFF\n"
                      "             4      2      0\n"
                      "        0         0         -0.001   \n"
                      "        1         0         -0.001   \n"
                      "        0         1         -0.001   \n"
                      "        1         1         -0.001   \n"
                      "        3    0    1    2    0.50000 0.00000 0.00000 0.37500 \n"
                      "        3    1    3    2    0.50000 0.00000 0.00000 0.37500 \n"
                      "    }\n"
                      "    {\n"
                      "        OFF\n"
                      "             0      0      0\n"
                      "    }\n"
                      "    {\n"
                      "        OFF\n"
                      "             0      0      0\n"
                      "    }\n"
                      "    {\n"
                      "        OFF\n"
                      "             3      1      0\n"
                      "        0         0         1.001    \n"
                      "        1         0         1.001    \n"
                      "        0         0.5       1.001    \n"
                      "        3    0    1    2    0.00000 0.50000 0.00000 0.37500 \n"
                      "    }\n"
                      "    {\n"
                      "        OFF\n"
                      "             3      1      0\n"
                      "        0         0         0.999    \n"
                      "        1         0         0.999    \n"
                      "        0         0.5       0.999    \n"
                      "        3    0    1    2    0.50000 0.50000 0.50000 0.37500 \n"
                      "    }\n"));
}

TEST_F(WholeInterface, SurfaceColoursBlendByTheOrdinalOfTheSurfacesShown) {
  // Three surfaces are shown, the boundary one included, so the blend from green to blue stands at
  // 0, 1/2 and 1. The far surface takes no place; if it did, top would be two thirds of the way
  // along. The points (0,0,1) of top and wall are separate objects, so they keep two numbers
  // although they coincide, while wall reuses 0 and 2.
  gview_plot_surfaces(intfc, &topological_grid(intfc), kLo, kHi, dir().c_str(), "all", 2, 2, 4);
  EXPECT_EQ(read_file(dir_.file("all.list")),
            unit_list("    {\n"
                      "        OFF\n"
                      "             8      4      0\n" +
                      kShownVertices +
                      "        0         0         1        \n"
                      "        3    0    1    2    0.00000 0.50000 0.00000 0.37500 \n"
                      "        3    1    3    2    0.00000 0.50000 0.00000 0.37500 \n"
                      "        3    4    5    6    0.00000 0.25000 0.25000 0.37500 \n"
                      "        3    0    2    7    0.00000 0.00000 0.50000 0.37500 \n"
                      "    }\n"));
}

TEST_F(WholeInterface, NothingShownWritesNoSurfaceFileAndLeavesAnOlderOne) {
  // Shifting by 10 puts even the surface at (5,5,5) out of the window, so nothing is left to draw.
  RECT_GRID away = unit_grid3d();
  for (int i = 0; i < 3; ++i) {
    away.L[i] += 10;
    away.U[i] += 10;
  }
  // The older content must survive, which means the writer may open its file only once it knows
  // that something is shown; opening for writing first would empty it.
  sorvanta_test::write_file(dir_.file("old.list"), "older");
  gview_plot_surfaces(intfc, &away, kLo, kHi, dir().c_str(), "none", 2, 1, 1);
  gview_plot_surfaces(intfc, &away, kLo, kHi, dir().c_str(), "old", 2, 1, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("none.list")));
  EXPECT_EQ(read_file(dir_.file("old.list")), "older");
}

TEST_F(WholeInterface, OnlyThreeDimensionalInterfacesArePlotted) {
  // Both entry points have to turn back before they create the directory, so its absence at the
  // end covers more than the list files.
  INTERFACE* flat = make_interface(2);
  const std::string d = dir_.file("flat");
  geomview_interface_plot(d.c_str(), flat, &topological_grid(intfc));
  gview_plot_color_interface(d.c_str(), flat, 0);
  EXPECT_FALSE(std::filesystem::exists(d));
}

TEST_F(WholeInterface, DirectoryAndOpenFailuresWarnAndWriteNothing) {
  // A path that runs through a regular file can be neither created nor opened, so one name serves
  // both kinds of failure.
  sorvanta_test::write_file(dir_.file("plain"), "x");
  const std::string blocked = dir_.file("plain") + "/sub";
  testing::internal::CaptureStdout();
  geomview_interface_plot(blocked.c_str(), intfc, &topological_grid(intfc));
  gview_plot_color_interface(blocked.c_str(), intfc, 1);
  // Called directly, these two do not try to create the directory, so they fail at the open and
  // name the full path of the list file.
  gview_plot_surfaces(intfc, &topological_grid(intfc), kLo, kHi, blocked.c_str(), "surfs", 2, 1, 1);
  gview_plot_curves(intfc, kLo, kHi, blocked.c_str(), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  // The coloured plot reports a missing directory under the same function name as the plain one,
  // hence two copies of one text. Both must stop there, before any list file is tried.
  const std::string no_dir =
      "WARNING in geomview_interface_plot(), directory " + blocked + " doesn't exist and can't be created\n";
  EXPECT_EQ(occurrences(out, no_dir), 2) << out;
  EXPECT_THAT(
      out, testing::HasSubstr("WARNING in gview_plot_surfaces(), can't open " + blocked + "/surfs.list\n"));
  EXPECT_THAT(out,
              testing::HasSubstr("WARNING in gview_plot_curves(), can't open " + blocked + "/curves.list\n"));
}

TEST_F(WholeInterface, AnEmptyDirectoryPutsTheListFilesInTheWorkingDirectory) {
  {
    // The block ends the guard's life before the checks, so the process is back in its old
    // directory when the files are looked up by their place in dir_.
    WorkingDirectory here(dir_.path());
    geomview_interface_plot("", intfc, &topological_grid(intfc));
  }
  for (const char* name : {"grid", "vgrid", "ggrid", "axes", "surfs", "bdry", "curves"})
    EXPECT_TRUE(std::filesystem::exists(dir_.file(std::string(name) + ".list"))) << name;
}

// ---------------------------------------------------------------------------------------------
// Curves, surfaces and debugging sets

std::string off_of_two(const std::string& first_end, const std::string& second_end) {
  // The endings complete the two face lines and must carry their own newline. A bare "\n" leaves a
  // face without a colour, and " 1 0 0 1\n" adds one after the three blanks already written.
  return "    {\n"
         "        OFF\n"
         "             6      2      0\n" +
         kTwoTriVertices + "        3    0    1    2   " + first_end + "        3    3    4    5   " +
         second_end + "    }\n";
}

TEST_F(Geomview3d, PolylineDescriptionWithAndWithoutPrefix) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0.5, 0}, c[3] = {1, 1, 2};
  // Three points make two segments, and the inner one ends the first and begins the second, so the
  // header counts four vertices. Only the first segment carries a colour.
  const double* three[3] = {a, b, c};
  FILE* file = tmpfile();
  print_polyline_description(file, "", three, 3, 4, 2, 0.75);
  EXPECT_EQ(sorvanta_test::stream_contents(file),
            "{ appearance{*linewidth 2}\n"
            "  VECT\n"
            "    2 4 1\n"
            "    2 2 \n"
            "    1 0 \n"
            "                0             0             0                1           0.5             0\n"
            "                1           0.5             0                1             1             2\n"
            "0.0 1.0 0.0 0.75\n"
            "}\n");
  fclose(file);

  // The very small and the long value show the number format: eight significant digits, so
  // 123456.789 is written as 123456.79.
  const double d[3] = {1e-9, 123456.789, -2};
  const double* two[2] = {a, d};
  file = tmpfile();
  print_polyline_description(file, ">>", two, 2, 9, 1, 0.5);
  // A count of zero and a null list each write nothing at all, so the stream still holds the
  // single object of the first call. That call's index 9 lies outside the table and gives black.
  print_polyline_description(file, ">>", two, 0, 1, 1, 0.5);
  print_polyline_description(file, ">>", nullptr, 2, 1, 1, 0.5);
  EXPECT_EQ(sorvanta_test::stream_contents(file),
            ">>{ appearance{*linewidth 1}\n"
            ">>  VECT\n"
            ">>    1 2 1\n"
            ">>    2 \n"
            ">>    1 \n"
            ">>                0             0             0            1e-09     123456.79            -2\n"
            ">>0.0 0.0 0.0 0.5\n"
            ">>}\n");
  fclose(file);

  // The last of these is a file writer: it creates the directory, adds the ending .vect and uses a
  // fixed opacity of 0.75.
  gview_polyline(dir_.file("lines").c_str(), "seg", two, 2, 7, 1);
  EXPECT_THAT(read_file(dir_.file("lines/seg.vect")), testing::HasSubstr("\n1.0 1.0 1.0 0.75\n}\n"));
}

TEST_F(Geomview3d, CurveOfTwoPointsIsOneSegmentWithoutZeroColourCounts) {
  // With one segment there is no further polyline to inherit the colour, so the line of colour
  // counts is a single 1.
  make_curve(COMP_NONE, COMP_NONE, make_node(p[0]), make_node(p[3]));
  gview_plot_curves(intfc, kLo, kHi, dir().c_str(), 2);
  EXPECT_EQ(read_file(dir_.file("curves.list")),
            unit_list("    {appearance{*linewidth 2}\n"
                      "        VECT\n"
                      "             1      2      1\n"
                      "        2 \n"
                      "        1 \n"
                      "        0         0         0         1         1         0        \n"
                      "        1.0 1.0 0.0 0\n"
                      "    }\n"));
}

TEST_F(Geomview3d, ColourStringsByIndex) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  const double* two[2] = {a, b};
  const char* expected[9] = {"0.0 0.0 0.0", "1.0 0.0 0.0", "0.0 0.0 1.0", "1.0 0.0 1.0", "0.0 1.0 0.0",
                             "1.0 1.0 0.0", "0.0 1.0 1.0", "1.0 1.0 1.0", "0.0 0.0 0.0"};
  // The loop runs one step past the table on purpose: 0 to 7 have their own strings and 8 falls
  // back to black.
  for (int colour = 0; colour <= 8; ++colour) {
    FILE* file = tmpfile();
    print_polyline_description(file, "", two, 2, colour, 1, 0.25);
    EXPECT_THAT(sorvanta_test::stream_contents(file),
                testing::EndsWith(std::string(expected[colour]) + " 0.25\n}\n"))
        << colour;
    fclose(file);
  }
}

TEST_F(Geomview3d, TriListAndTrianglesWithPointsInTheirDirectory) {
  // Two levels are missing here, so the writer has to create a/b in full. Its list has no bounding
  // box, unlike the plots made with a frame.
  const std::string d = dir_.file("a/b");
  gview_plot_tri_list(d.c_str(), t, 2);
  EXPECT_EQ(read_file(d + "/tri.list"), "{ LIST\n" + off_of_two("\n", "\n") + "}\n");

  // Four numbers belong to each triangle, in list order, so the array must hold four times the
  // triangle count.
  const double colours[8] = {1, 0, 0, 1, 0.5, 0.5, 0.5, 1};
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 0};
  const double* seg[2] = {a, b};
  const std::string e = dir_.file("isect_1-2");
  gview_plot_tri_and_point_list(e.c_str(), t, colours, 2, seg, 1, 0.5, 2, 2);
  EXPECT_EQ(
      read_file(e + "/tri.list"),
      "{ LIST\n" + off_of_two(" 1 0 0 1\n", " 0.5 0.5 0.5 1\n") +
          "    { appearance{*linewidth 2}\n"
          "      VECT\n"
          "        1 2 1\n"
          "        2 \n"
          "        1 \n"
          "                    0             0             0                1             1             0\n"
          "    1.0 0.0 0.0 0.5\n"
          "    }\n"
          "}\n");
  // With no colours the faces end after their indices, and with a point count of 0 the null list
  // is not used. Writing to the same path replaces the earlier file, so the segment must be gone.
  gview_plot_tri_and_point_list(e.c_str(), t, nullptr, 2, nullptr, 1, 0.5, 2, 0);
  EXPECT_EQ(read_file(e + "/tri.list"), "{ LIST\n" + off_of_two("\n", "\n") + "}\n");
}

TEST_F(Geomview3d, LocalSurfaceKeepsTrianglesWithAVertexNearTheCentre) {
  // The centre is the corner p[3] of the second triangle. The nearest vertices of the first lie at
  // distance 1, beyond the radius of 0.5, so it is dropped. One vertex within the radius is enough
  // to keep a whole triangle.
  const double centre[3] = {1, 1, 0};
  gview_local_surface(s, dir().c_str(), "near", 6, centre, 0.5);
  EXPECT_EQ(read_file(dir_.file("near.off")),
            "    {\n"
            "        OFF\n"
            "             3      1      0\n"
            "          1.00000000   0.00000000   0.00000000\n"
            "          1.00000000   1.00000000   0.00000000\n"
            "          0.00000000   1.00000000   0.00000000\n"
            "        3    0    1    2    0.0 1.0 1.0 0.75\n"
            "    }\n");
}

TEST_F(Geomview3d, WholeSurfaceGoesUnderGvSurfaceInTheWorkingDirectory) {
  {
    // The path gv/surface is relative to the working directory, so the guard keeps the output
    // inside dir_.
    WorkingDirectory here(dir_.path());
    gview_surface(s, "s1", 7);
  }
  EXPECT_EQ(read_file(dir_.file("gv/surface/s1.off")),
            off_of_two(" 1.0 1.0 1.0 0.75\n", " 1.0 1.0 1.0 0.75\n"));
}

TEST_F(WholeInterface, CrossingCurveShowsBothTrianglesOfEachCrossingBond) {
  // The braces set the remaining fields to zero, so the chain from the first bond ends after the
  // second. The triangles are swapped in the second bond to show that the colour follows the side
  // of the bond and not the triangle.
  C_BOND cb[2] = {};
  cb[0].s[0].t = t[0];
  cb[0].s[1].t = t[1];
  cb[1].s[0].t = t[1];
  cb[1].s[1].t = t[0];
  cb[0].next = &cb[1];
  C_CURVE cc = {};
  // The frame of the plot is taken from this interface, which is why the test needs the fixture
  // that sets a topological grid.
  cc.interface = intfc;
  cc.first = &cb[0];
  cc.last = &cb[1];
  // The number passed becomes part of the file name, curve3. Two bonds with two triangles each
  // give four faces, and twelve vertices because none are shared here; the first side is drawn
  // green and the second red.
  gview_plot_c_curve(&cc, 3, dir_.file("cross").c_str());
  EXPECT_EQ(read_file(dir_.file("cross/curve3.list")), unit_list("    {\n"
                                                                 "        OFF\n"
                                                                 "            12      4      0\n" +
                                                                 kTwoTriVertices +
                                                                 "        1         0         0        \n"
                                                                 "        1         1         0        \n"
                                                                 "        0         1         0        \n"
                                                                 "        0         0         0        \n"
                                                                 "        1         0         0        \n"
                                                                 "        0         1         0        \n"
                                                                 "        3    0    1    2    0 200 0\n"
                                                                 "        3    3    4    5    200 0 0\n"
                                                                 "        3    6    7    8    0 200 0\n"
                                                                 "        3    9    10   11   200 0 0\n"
                                                                 "    }\n"));
}

TEST_F(WholeInterface, CurveFileAndTheTrianglesAlongItsBonds) {
  const std::string d = dir_.file("c");
  // The box stands at level 0 in this file, hence the four characters taken off kUnitBox. No
  // triangle is attached to the curve of the fixture, so no triangle file may appear.
  gview_plot_curve(curve, d.c_str(), "curve", 2, 3);
  EXPECT_EQ(read_file(d + "/curve.list"), "{ LIST\n" + reindented(kUnitBox, 4, "") +
                                              "    {appearance{*linewidth 3}\n" + kCurveVect +
                                              "    0.0 0.0 1.0 0.75\n    }\n}\n");
  EXPECT_FALSE(std::filesystem::exists(d + "/tri.list"));

  // A curve p0 -> p1 -> p3 along a side of each triangle, with a second triangle on its first bond:
  // the file of the second place holds that triangle alone.
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(p[0]), make_node(p[3]));
  // The split has to come before the links below: only after it are the first and last bonds the
  // sides p0-p1 and p1-p3 of the two triangles.
  insert_point_in_bond(p[1], c->first, c);
  link_tri_to_bond(NULL, t[0], s, c->first, c);
  link_tri_to_bond(NULL, t[1], s, c->last, c);
  SURFACE* other = make_surface(2, 3, NULL, NULL);
  // This triangle runs along the first bond from p[1] to p[0], against the direction in t[0], and
  // its third point lies on the other side of the bond.
  TRI* u = make_tri(p[1], p[0], point3(0.5, -1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(u, other);
  link_tri_to_bond(NULL, u, other, c->first, c);
  gview_plot_curve(c, d.c_str(), "along", 1, 1);
  EXPECT_EQ(read_file(d + "/tri.list"),
            "{ LIST\n"
            "    {\n"
            "        OFF\n"
            "             3      1      0\n"
            "        1         0         0        \n"
            "        0         0         0        \n"
            "        0.5       -1        0        \n"
            "        3    0    1    2   \n"
            "    }\n"
            "}\n");
}

// A 3 x 3 grid of points in the plane z = 1, each square split along its rising diagonal.
TEST_F(Geomview3d, PointRingsColourTheFirstRingRedAndTheSecondGreen) {
  SURFACE* g = make_surface(3, 4, NULL, NULL);
  POINT* q[3][3];
  // Splitting along the rising diagonal gives eight triangles, six of which touch the centre: both
  // in the squares at lower left and upper right, one in each of the others. The two left over
  // form the second ring.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q[i][j] = point3(i, j, 1);
  std::vector<TRI*> tris;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      tris.push_back(make_tri(q[i][j], q[i + 1][j], q[i + 1][j + 1], NULL, NULL, NULL, 0));
      tris.push_back(make_tri(q[i][j], q[i + 1][j + 1], q[i][j + 1], NULL, NULL, NULL, 0));
    }
  for (TRI* tri : tris) insert_tri_at_tail_of_list(tri, g);
  // Every pair is offered for linking, including pairs without a common side, so the triangles
  // need no bookkeeping of who borders whom.
  for (size_t a = 0; a < tris.size(); ++a)
    for (size_t b = a + 1; b < tris.size(); ++b) link_neighbor_tris(tris[a], tris[b]);
  POINT* centre = q[1][1];
  centre->hs = g->hs;
  // The points start without a triangle, so the names checked at the end can only have come from
  // the call. The centre alone is given one, and tris[0] qualifies because q[1][1] is its third
  // vertex.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Hyper_surf_element(q[i][j]) = NULL;
  Hyper_surf_element(centre) = Hyper_surf_element_of_tri(tris[0]);

  gview_point_tri_rings(dir_.file("rings.list").c_str(), centre);
  const std::string text = read_file(dir_.file("rings.list"));
  // The header of the second ring splits the text, so the colours can be counted on each side of
  // it: 6 faces with 18 vertices before, 2 faces with 6 vertices after.
  const size_t second = text.find("             6      2      0\n");
  EXPECT_EQ(text.find("{ LIST\n    {\n        OFF\n            18      6      0\n"), 0u);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(occurrences(text.substr(0, second), " 1.0 0.0 0.0 0.75\n\n"), 6);
  EXPECT_EQ(occurrences(text.substr(second), " 0.0 1.0 0.0 0.75\n\n"), 2);
  EXPECT_THAT(text, testing::EndsWith("    }\n}\n"));
  // Every neighbour of the centre now names a first-ring triangle that holds it.
  for (POINT* nb : {q[0][0], q[1][0], q[2][1], q[2][2], q[1][2], q[0][1]}) {
    TRI* held = Tri_of_hse(Hyper_surf_element(nb));
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(Point_of_tri(held)[0] == centre || Point_of_tri(held)[1] == centre ||
                Point_of_tri(held)[2] == centre);
  }
}

TEST_F(WholeInterface, DebugWritersWarnOnScreenAndWriteNothing) {
  sorvanta_test::write_file(dir_.file("plain"), "x");
  const std::string blocked = dir_.file("plain") + "/sub";
  const double a[3] = {0, 0, 0};
  const double* one[1] = {a};
  // The curve has no bonds, which does no harm here because the writer gives up at the directory.
  C_CURVE cc = {};
  cc.interface = intfc;
  testing::internal::CaptureStdout();
  gview_plot_curve(curve, blocked.c_str(), "c", 1, 1);
  gview_plot_tri_list(blocked.c_str(), t, 2);
  gview_polyline(blocked.c_str(), "p", one, 1, 1, 1);
  gview_local_surface(s, blocked.c_str(), "l", 1, a, 1);
  gview_plot_tri_and_point_list(blocked.c_str(), t, nullptr, 2, nullptr, 1, 1, 1, 0);
  gview_plot_c_curve(&cc, 0, blocked.c_str());
  // This writer takes the path of the file itself and makes no directory, so its warning differs
  // from the others and is checked separately below.
  gview_point_tri_rings(blocked.c_str(), p[0]);
  const std::string out = testing::internal::GetCapturedStdout();
  // The blank after the comma belongs to the names and not to the common text, since one of the
  // messages is written without it.
  for (const char* who :
       {"gview_plot_curve(), ", "gview_plot_tri_list(), ", "gview_polyline(), ", "gview_local_surface(),",
        "gview_plot_tri_and_point_list(), ", "gview_plot_c_curve(), "})
    EXPECT_THAT(out, testing::HasSubstr(std::string("WARNING in ") + who + "directory " + blocked +
                                        " doesn't exist and can't be created\n"))
        << who;
  EXPECT_THAT(out, testing::HasSubstr("WARNING in gview_point_tri_rings(), can't open " + blocked + "\n"));

  // A directory name taken by a file of the same name in place of the list file.
  const std::string d = dir_.file("taken");
  // The directory itself now exists, so the first check passes, and a directory in the place of
  // the list file makes the open fail. This reaches the second warning of both writers.
  std::filesystem::create_directories(d + "/curve.list");
  std::filesystem::create_directories(d + "/tri.list");
  testing::internal::CaptureStdout();
  gview_plot_curve(curve, d.c_str(), "curve", 1, 1);
  gview_plot_tri_list(d.c_str(), t, 2);
  const std::string open_out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(open_out,
              testing::HasSubstr("WARNING in gview_plot_curve(), can't open " + d + "/curve.list\n"));
  EXPECT_THAT(open_out,
              testing::HasSubstr("WARNING in gview_plot_tri_list(), can't open " + d + "/tri.list\n"));
}

TEST_F(Geomview3d, SurfaceWriterWarnsForEachPartOfItsPath) {
  WorkingDirectory here(dir_.path());
  // Each case lets the writer get one step further along gv, gv/surface and the file. A link to
  // nowhere occupies a name, so no directory can be made there, yet it does not lead to one
  // either.
  struct Case {
    const char* directory;  // made as a directory, or "" for none
    const char* dangling;   // made as a link to nowhere, or "" for none
    const char* warning;
  } cases[] = {
      {"", "gv", "WARNING in gview_surface(), can't open directory gv\n"},
      {"gv", "gv/surface", "WARNING in gview_surface(), can't open directory gv/surface\n"},
      {"gv/surface/s.off", "", "WARNING in gview_surface(), can't open file gv/surface/s.off\n"},
  };
  for (const Case& c : cases) {
    // Clears what the last case left, links included, since a leftover name would stop the next
    // case too early. The directory is made before the link because in the second case the link
    // lies inside it.
    std::filesystem::remove_all("gv");
    if (c.directory[0] != '\0') std::filesystem::create_directories(c.directory);
    if (c.dangling[0] != '\0') std::filesystem::create_symlink("nowhere/at/all", c.dangling);
    testing::internal::CaptureStdout();
    gview_surface(s, "s", 1);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr(c.warning));
    // In the last case the name exists as a directory, so the check asks for a regular file and
    // not for mere existence.
    EXPECT_FALSE(std::filesystem::is_regular_file("gv/surface/s.off"));
  }
}

// Every file the writers leave parses in the geomview reader of the tests, counts matching headers.
TEST_F(WholeInterface, EveryFileParsesAsOogl) {
  gview_plot_interface(gv().c_str(), intfc);
  // Each writer gets its own directory or file name, since several use fixed names such as
  // grid.list or tri.list and would otherwise overwrite each other's output before it is parsed.
  gview_plot_color_interface(dir_.file("sides").c_str(), intfc, 1);
  const double o[3] = {1, 1, 1}, a0[3] = {0.5, 0, 0}, a1[3] = {0, 0.25, 0}, a2[3] = {0, 0, 2};
  gview_plot_coord_sys(dir().c_str(), "frame", o, a0, a1, a2, kLo, kHi);
  TRI* list[3] = {t[0], nullptr, t[1]};
  gview_plot_triangle_list(dir().c_str(), "tris", list, 3, kLo, kHi, 1, 0, 0.5, 0, 1, 2, 0.75);
  POINT* v[3] = {p[0], p[1], p[2]};
  gview_plot_polyline(dir().c_str(), "loop", v, 3, YES, kLo, kHi, 0.25, 0.5, 1, 0.75);
  gview_plot_vertices(dir().c_str(), "pts", v, 3, kLo, kHi);
  const double colours[8] = {1, 0, 0, 1, 0.5, 0.5, 0.5, 1};
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 0};
  const double* seg[2] = {a, b};
  gview_plot_tri_and_point_list(dir_.file("isect").c_str(), t, colours, 2, seg, 1, 0.5, 2, 2);
  const double centre[3] = {1, 1, 0};
  gview_local_surface(s, dir().c_str(), "near", 6, centre, 0.5);
  gview_polyline(dir_.file("lines").c_str(), "seg", seg, 2, 7, 1);
  std::vector<std::string> files;
  // The search goes into subdirectories because several writers make their own; the directories
  // themselves are skipped.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir()))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  // The calls above leave 19 files. The lower bound keeps the test from passing with a short or
  // empty list if writers stop producing output.
  EXPECT_GE(files.size(), 15u);
  TAVRO_EXPECT_OPENS_WITH("oogl", files);
}

}  // namespace
