// Surfaces read from facet files and legacy VTK files: merging, neighbours, the VTK contents that
// end the run, every refusal (interface untouched, caller's interface current), and round trips through
// the library's own writers.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

using sorvanta_test::write_file;

namespace {

// Exercises two readers that turn a text file of triangles into a SURFACE: read_sdl_surface for
// facet files and read_vtk_surface for VTK files. Most tests pass a small text to the fixture's
// read(), which writes it to disk, reads it into intfc while caller is current, and keeps the
// printed output. links_of() then reduces a surface to its triangles, distinct points and linked
// sides. The last test instead compares layout_of() of a sphere before writing and after reading
// back. In the tetrahedron below, the two facets on an edge run along it in opposite directions,
// which linking needs.
const char* const kFacets[4][3] = {{"0 0 0", "0 1 0", "1 0 0"},
                                   {"0 0 0", "1 0 0", "0 0 1"},
                                   {"0 0 0", "0 0 1", "0 1 0"},
                                   {"1 0 0", "0 1 0", "0 0 1"}};

// The normals are written as zero, so the order of a facet's vertices is the only orientation the
// file carries. The refusal test replaces the first line to put a word beginning with "vertex"
// there.
std::string facet_file(const std::vector<std::vector<std::string>>& facets,
                       const std::string& solid = "solid tet") {
  std::string text = solid + "\n";
  for (const auto& f : facets) {
    text += "facet normal 0 0 0\n outer loop\n";
    for (const auto& v : f) text += "  vertex " + v + "\n";
    text += " endloop\nendfacet\n";
  }
  return text + "endsolid\n";
}

// Gives a fresh copy on each call, so a test can swap or rewrite one vertex while kFacets stays
// intact.
std::vector<std::vector<std::string>> tetra() {
  std::vector<std::vector<std::string>> f;
  for (const auto& facet : kFacets) f.push_back({facet[0], facet[1], facet[2]});
  return f;
}

struct Links {
  int tris = 0, points = 0;
  std::vector<int> per_tri;  // linked sides of each triangle
};

Links links_of(SURFACE* s) {
  Links l;
  std::set<POINT*> pts;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    ++l.tris;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      // The set holds addresses, not positions: two POINTs at the same place count twice, which is
      // how an unmerged vertex shows up in points.
      pts.insert(Point_of_tri(t)[i]);
      n += Tri_on_side(t, i) != NULL;
    }
    l.per_tri.push_back(n);
  }
  l.points = (int)pts.size();
  return l;
}

class SurfaceReadTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    // The process id keeps file names apart when several test processes share the temporary
    // directory.
    dir = testing::TempDir() + "surface_read_" + std::to_string(::getpid()) + "_";
    caller = make_interface(3);
    intfc = make_interface(3);
    // caller is made current last so that it differs from intfc, the target of the reads. A reader
    // that left its target current would then be noticed.
    set_current_interface(caller);
  }
  std::string path(const std::string& name) { return dir + name; }
  // Reads `text` as a file of the given kind; the captured standard output is kept in out.
  int read(const std::string& text, bool vtk, SURFACE** s, const std::string& name = "in") {
    std::string file = path(name);
    write_file(file, text);
    // Only one capture of standard output can be active at a time, so a test must not call read()
    // inside a capture of its own.
    testing::internal::CaptureStdout();
    int r =
        vtk ? read_vtk_surface(intfc, 1, 2, file.c_str(), s) : read_sdl_surface(intfc, 1, 2, file.c_str(), s);
    out = testing::internal::GetCapturedStdout();
    std::remove(file.c_str());
    return r;
  }
  std::string dir, out;
  INTERFACE* caller = nullptr;
  INTERFACE* intfc = nullptr;
};

const char* const kVtkPoints = "POINTS 4 float\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
// Each line gives a vertex count and then point numbers from 0. The cells are those of kFacets in
// the same order: 3 0 2 1 is (0 0 0), (0 1 0), (1 0 0).
const char* const kVtkCells = "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";

}  // namespace

TEST_F(SurfaceReadTest, TetrahedronFacets) {
  SURFACE* s = NULL;
  ASSERT_EQ(read(facet_file(tetra()), false, &s), YES);
  // Twelve is 4 facets times 3 corners, counted before equal vertices are merged into the 4 points
  // checked below.
  EXPECT_NE(out.find("num_vtx = 12\n"), std::string::npos);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(current_interface(), caller);
  EXPECT_EQ(negative_component(Hyper_surf(s)), 1);
  EXPECT_EQ(positive_component(Hyper_surf(s)), 2);
  Links l = links_of(s);
  EXPECT_EQ(l.tris, 4);
  EXPECT_EQ(s->num_tri, 4);
  EXPECT_EQ(l.points, 4);
  EXPECT_EQ(l.per_tri, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(intfc->num_points, 4);
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int i = 0; i < 3; ++i) {
      POINT* p = Point_of_tri(t)[i];
      EXPECT_EQ(p->num_tris, 3);
      EXPECT_TRUE(std::find(p->tris, p->tris + p->num_tris, t) != p->tris + p->num_tris);
    }
  set_current_interface(intfc);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(SurfaceReadTest, ReversedFacetAndLastDigitVertex) {
  auto f = tetra();
  // Facet 3 now runs along its edges in the same direction as its neighbours, so none of its sides
  // is linked and facets 0, 1 and 2 each keep 3 - 1 = 2.
  std::swap(f[3][1], f[3][2]);
  SURFACE* s = NULL;
  ASSERT_EQ(read(facet_file(f), false, &s), YES);
  EXPECT_EQ(links_of(s).per_tri, (std::vector<int>{2, 2, 2, 0}));
  // The top vertex written with a different last digit in one facet: a fifth point, three sides unlinked
  // on each of its two sides.
  f = tetra();
  // This is the next double above 1, so the merge must compare exactly to keep it apart. Facet 3
  // then shares only the edge (1 0 0)-(0 1 0) with facet 0, which keeps 3 links; facets 1 and 2
  // drop to 2, and facet 3 to 1.
  f[3][2] = "0 0 1.0000000000000002";
  SURFACE* t = NULL;
  ASSERT_EQ(read(facet_file(f), false, &t), YES);
  Links l = links_of(t);
  EXPECT_EQ(l.points, 5);
  EXPECT_EQ(l.per_tri, (std::vector<int>{3, 2, 2, 1}));
}

TEST_F(SurfaceReadTest, VtkFloatPolygonsAndRepeatedPoint) {
  SURFACE* s = NULL;
  ASSERT_EQ(read(std::string("# vtk DataFile\nt\nASCII\nDATASET POLYDATA\n") + kVtkPoints +
                     "POLYGONS 4 16\n" + kVtkCells,
                 true, &s, "poly.vtk"),
            YES);
  // A missing "double" or "CELLS" is reported but does not stop the read, which goes on with
  // "float" and "POLYGONS".
  EXPECT_NE(out.find("VTK file " + path("poly.vtk") + " cannot find \"double\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("VTK file " + path("poly.vtk") + " cannot find \"CELLS\"\n"), std::string::npos) << out;
  EXPECT_EQ(links_of(s).tris, 4);
  EXPECT_EQ(links_of(s).per_tri, (std::vector<int>{3, 3, 3, 3}));
  // Point 4 repeats point 0 (with -0.0): cells naming either share one point.
  SURFACE* t = NULL;
  // -0.0 and 0.0 have different bits but compare equal, so a merge by bit pattern would leave five
  // points here.
  ASSERT_EQ(read("POINTS 5 double\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n-0.0 0 0\nCELLS 4 16\n3 0 2 1\n3 4 1 3\n3 0 3 "
                 "2\n3 1 2 3\n",
                 true, &t),
            YES);
  Links l = links_of(t);
  EXPECT_EQ(l.points, 4);
  EXPECT_EQ(l.per_tri, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(current_interface(), caller);
}

TEST_F(SurfaceReadTest, VtkContentsItCannotHandleEndTheRun) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {std::string(kVtkPoints) + "CELLS 2 10\n3 0 1 2\n4 0 1 2 3\n", "Cannot handle POLYGONS greater than 4"},
      {"POINTS 4 int\n0 0 0\n", "cannot find \"float\""},
      {"POINTS 1 double\n0 0 0\nLINES 1 3\n2 0 0\n", "cannot find \"POLYGONS\""},
  };
  for (const Case& c : cases) {
    std::string file = path("fatal.vtk");
    write_file(file, c.text);
    // The reader ends the process on these inputs, so the block runs in a child process. The
    // message is matched against the child's standard error only, hence the redirection of its
    // standard output.
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          SURFACE* s = NULL;
          read_vtk_surface(intfc, 1, 2, file.c_str(), &s);
        },
        testing::ExitedWithCode(255), c.message);
    std::remove(file.c_str());
  }
}

TEST_F(SurfaceReadTest, RefusalsLeaveTheInterfaceAlone) {
  // why is a part of the expected warning. Some cases sit on an edge: 1e999 overflows to infinity,
  // index 4 is one past the last of four points, and the header word vertex_model is itself taken
  // for a vertex.
  struct Case {
    std::string text;
    bool vtk;
    std::string why;
  } cases[] = {
      {facet_file(tetra(), "solid tet vertex_model"), false, "a vertex without three numbers"},
      {"vertex 0 0 0\nvertex 1 0 nan\nvertex 0 1 0\n", false, "not finite"},
      {"vertex 0 0 0\nvertex 1 0 inf\nvertex 0 1 0\n", false, "not finite"},
      {"vertex 0 0 0\nvertex 1 0 0\n", false, "no triangle"},
      {"", false, "no triangle"},
      {"# vtk\nASCII\n", true, "no \"POINTS\""},
      {"POINTS x double\n", true, "no point count"},
      {"POINTS 5 double\n0 0 0\n1 0 0\n0 1 0\n0 0 1\nCELLS 1 4\n3 0 1 2\n", true,
       "fewer points than counted"},
      {"POINTS 2 double\n0 0 0\n1 0 1e999\nCELLS 0 0\n", true, "not finite"},
      {std::string(kVtkPoints) + "CELLS 3 12\n3 0 1 2\n", true, "fewer cells than counted"},
      {std::string(kVtkPoints) + "CELLS 1 3\n2 0 1 2\n", true, "fewer than three vertices"},
      {std::string(kVtkPoints) + "CELLS 1 4\n3 0 1 4\n", true, "outside the points"},
      {std::string(kVtkPoints) + "CELLS 1 4\n3 0 -1 2\n", true, "outside the points"},
      {std::string(kVtkPoints) + "CELLS 0 0\n", true, "no triangle"},
  };
  for (const Case& c : cases) {
    int points = intfc->num_points;
    // A marker address that is never dereferenced: finding it unchanged afterwards shows that a
    // refused read does not write to s, not even NULL.
    SURFACE* s = (SURFACE*)&c;
    EXPECT_EQ(read(c.text, c.vtk, &s, "bad"), NO) << c.text;
    std::string fn = c.vtk ? "read_vtk_surface" : "read_sdl_surface";
    EXPECT_NE(out.find("WARNING in " + fn + "(), file " + path("bad")), std::string::npos) << out;
    EXPECT_NE(out.find(c.why), std::string::npos) << c.text << "\n" << out;
    EXPECT_EQ(s, (SURFACE*)&c);
    // The cases share one intfc, so a surface left behind by one refusal would also fail the cases
    // after it.
    EXPECT_EQ(intfc->surfaces, nullptr);
    EXPECT_EQ(intfc->num_points, points);
    EXPECT_EQ(current_interface(), caller);
  }
  // These calls bypass read(), which would create the file first.
  for (bool vtk : {false, true}) {
    SURFACE* s = NULL;
    testing::internal::CaptureStdout();
    std::string missing = path("missing");
    int r = vtk ? read_vtk_surface(intfc, 1, 2, missing.c_str(), &s)
                : read_sdl_surface(intfc, 1, 2, missing.c_str(), &s);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, NO);
    EXPECT_NE(out.find("cannot open the file"), std::string::npos);
    EXPECT_EQ(intfc->surfaces, nullptr);
  }
}

namespace {

// Per triangle its vertices and the list positions of its three neighbours (-1 for none).
struct Layout {
  // Pointers into the surface's own points, not copies, so a Layout is usable only while that
  // surface exists.
  std::vector<std::array<const double*, 3>> vertices;
  std::vector<std::array<int, 3>> neighbours;
};

Layout layout_of(SURFACE* s) {
  Layout l;
  std::map<TRI*, int> index;
  // The right side of the assignment is evaluated first in C++17, so size() is taken before the
  // new entry is added and the first triangle gets 0.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) index[t] = (int)index.size();
  // A second walk is needed because a neighbour may come later in the list than the triangle
  // naming it.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    std::array<const double*, 3> v;
    std::array<int, 3> n;
    for (int i = 0; i < 3; ++i) {
      v[i] = Coords(Point_of_tri(t)[i]);
      n[i] = Tri_on_side(t, i) ? index[Tri_on_side(t, i)] : -1;
    }
    l.vertices.push_back(v);
    l.neighbours.push_back(n);
  }
  return l;
}

}  // namespace

TEST_F(SurfaceReadTest, WritersRoundTrip) {
  RECT_GRID gr = cube_grid(12);
  Sphere sp{{0.51, 0.47, 0.52}, 0.3};
  INTERFACE* made = make_interface(3);
  SURFACE* s = NULL;
  make_level_surface(&gr, made, 1, 2, sphere_func, &sp, &s);
  ASSERT_NE(s, nullptr);
  Layout want = layout_of(s);
  std::string out_dir = dir + "writers";
  testing::internal::CaptureStdout();
  sdl_interface_plot(out_dir.c_str(), made);
  set_current_interface(made);
  vtk_interface_plot(out_dir.c_str(), made, NO, 0, 0.0);
  set_current_interface(caller);
  testing::internal::GetCapturedStdout();
  for (bool vtk : {false, true}) {
    INTERFACE* back = make_interface(3);
    // make_interface() may have changed the current interface, so the caller's is set again before
    // the read.
    set_current_interface(caller);
    SURFACE* t = NULL;
    std::string file = out_dir + (vtk ? "/3d-intfc.vtk" : "/surfs.sdl");
    testing::internal::CaptureStdout();
    int r =
        vtk ? read_vtk_surface(back, 1, 2, file.c_str(), &t) : read_sdl_surface(back, 1, 2, file.c_str(), &t);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r, YES) << file;
    Layout got = layout_of(t);
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    // Equal list positions mean that the reader keeps the triangles in file order and starts each
    // at the same vertex, not merely that the shape agrees.
    EXPECT_EQ(got.neighbours, want.neighbours) << vtk;
    double tol = vtk ? 1e-5 : 0.0;  // VTK points keep six significant digits
    for (size_t k = 0; k < got.vertices.size(); ++k)
      for (int i = 0; i < 3; ++i)
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(got.vertices[k][i][d], want.vertices[k][i][d], tol);
  }
  std::remove((out_dir + "/surfs.sdl").c_str());
  // rmdir() removes only an empty directory, so the files in it go first, including those that are
  // not read back.
  for (const char* f : {"/3d-intfc.vtk", "/3d-curves.vtk", "/box.vtk"}) std::remove((out_dir + f).c_str());
  ::rmdir(out_dir.c_str());
}
