// Save prints and movie frames: file names by step, the save print read back by a restart, the files
// beside it, the vector-field VTK file on a grid interface, the one-dimensional xgraph sections, and
// the skips (with a warning naming the file and the reason) and stops where files cannot be written.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

using front_test::GridFront;
using sorvanta_test::read_file;
using sorvanta_test::TempDir;

// True for a directory as well as for a plain file, so a test that cares about content also reads
// the file or checks its size.
bool exists(const std::string& path) {
  return std::filesystem::exists(path);
}

// A final newline adds no empty entry, so the count equals the number of newline-ended lines; the
// VTK test relies on this for its exact total.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SaveTest : public FrontSetUpTest {};

// A started two-dimensional front (20 x 20 cells) with one closed curve.
Front started_front() {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.gmax[0] = basic.gmax[1] = 20;
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
  // The curve starts and ends at the same node and passes three more corners, which gives a closed
  // square of four bonds. The start-up call comes first because these helpers take no interface
  // argument and build in the current one.
  NODE* n = node_at(-1, -1);
  CURVE* c = curve_through(n, n, {{1, -1}, {1, 1}, {-1, 1}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  node_type(n) = CLOSED_NODE;
  return front;
}

TEST_F(SaveTest, SavePrintIsReadBackByARestart) {
  TempDir dir;
  Front front = started_front();
  // 1.25 and 0.0625 are exact in binary and short in decimal, so they survive printing and reading
  // unchanged and can be compared with EXPECT_EQ after the restart.
  front.time = 1.25;
  front.step = 12;
  front.dt = 0.0625;
  print_front_output(&front, dir.path().c_str());
  const std::string name = dir.file("intfc-ts0000012");
  ASSERT_TRUE(exists(name));
  EXPECT_TRUE(exists(dir.file("comp.ts0000012")));
  EXPECT_TRUE(exists(dir.file("gv.ts0000012")));
  std::string text = read_file(name);
  // Searching backwards from position 0 can match just at the start, so this checks that the file
  // begins with the date header.
  EXPECT_EQ(text.rfind("\n\t\tDATE OF RUN  ", 0), 0u);
  EXPECT_NE(text.find("\tTime Data:  t = 1.25"), std::string::npos);
  EXPECT_NE(text.find("j = 12         dt = 0.0625"), std::string::npos);
  EXPECT_NE(text.find("\n#"), std::string::npos);
  delete_interface(front.interf);

  // The library state is reset before the second start-up, so what the restarted front holds has
  // to come from the save print and not from the first run.
  reset_front_for_tests();
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.gmax[0] = basic.gmax[1] = 20;
  basic.RestartRun = YES;
  strcpy(basic.restart_name, name.c_str());
  Front back = front_test::zero_front();
  SV_StartUp(&back, &basic);
  EXPECT_EQ(back.time, 1.25);
  EXPECT_EQ(back.step, 12);
  EXPECT_EQ(back.dt, 0.0625);
  ASSERT_EQ(size_of_pointers(back.interf->curves), 1);
  CURVE* c = back.interf->curves[0];
  // The closing node counts at both ends: start, three corners, then the start again makes five.
  EXPECT_EQ(c->num_points, 5);
  EXPECT_EQ(wave_type(c->hs), FIRST_PHYSICS_WAVE_TYPE);
  EXPECT_EQ(node_type(c->start), CLOSED_NODE);
  // The first bond must still end at the first corner given, (1, -1), so the direction and order
  // of the points are kept too.
  EXPECT_EQ(Coords(c->first->end)[0], 1.0);
  EXPECT_EQ(Coords(c->first->end)[1], -1.0);
  delete_interface(back.interf);
}

TEST_F(SaveTest, NamesCarryTheStepInSevenDigitsOrMore) {
  TempDir dir;
  Front front = started_front();
  // Seven digits is a minimum width, not a limit: step 0 is padded to 0000000, while the eight
  // digits of 12345678 are written in full.
  for (int step : {0, 12345678}) {
    front.step = step;
    print_front_output(&front, dir.path().c_str());
  }
  EXPECT_TRUE(exists(dir.file("intfc-ts0000000")));
  EXPECT_TRUE(exists(dir.file("intfc-ts12345678")));
  EXPECT_TRUE(exists(dir.file("comp.ts12345678")));
  delete_interface(front.interf);
}

// A save print and a component map whose names are taken by directories are skipped, each with a
// warning that names it and the reason; the run goes on and the geomview plot is written.
TEST_F(SaveTest, UnopenableSavePrintAndComponentMapWarnAndTheRunGoesOn) {
  TempDir dir;
  Front front = started_front();
  // A directory under the output name makes opening it for writing fail with EISDIR whatever the
  // user's permissions, which a read-only file would not do for a privileged user.
  for (const char* taken : {"intfc-ts0000000", "comp.ts0000000"})
    std::filesystem::create_directory(dir.file(taken));
  testing::internal::CaptureStdout();
  print_front_output(&front, dir.path().c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* taken : {"intfc-ts0000000", "comp.ts0000000"})
    EXPECT_NE(out.find("WARNING in print_front_output(), can't open " + dir.file(taken) + ": " +
                       std::strerror(EISDIR) + "\n"),
              std::string::npos)
        << out;
  // The geomview output is a directory, so its existence alone would prove little; a non-empty
  // list inside shows that the plot was written after both skips.
  EXPECT_GT(std::filesystem::file_size(dir.file("gv.ts0000000/intfc.list")), 0u);
  delete_interface(front.interf);
}

// The counterpart of the skip test: with free names the same call must not print the warning, so a
// warning there is tied to a failed open.
TEST_F(SaveTest, AWholeSaveSaysNothingOfOpening) {
  TempDir dir;
  Front front = started_front();
  testing::internal::CaptureStdout();
  print_front_output(&front, dir.path().c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("can't open"), std::string::npos) << out;
  EXPECT_TRUE(exists(dir.file("intfc-ts0000000")));
  EXPECT_TRUE(exists(dir.file("comp.ts0000000")));
  delete_interface(front.interf);
}

TEST_F(SaveTest, BinarySwitchIsRestoredAndAnUnwritableSaveIsSkipped) {
  TempDir dir;
  Front front = started_front();
  // The switch is global. The print must hand it back as the caller set it, and the test puts it
  // to NO afterwards so that the rest does not run in binary mode.
  set_binary_output(YES);
  print_front_output(&front, dir.path().c_str());
  EXPECT_EQ(is_binary_output(), YES);
  set_binary_output(NO);
  // An output name under a plain file: nothing can be written, nothing stops.
  std::ofstream(dir.file("plain")) << "x";
  // A path that goes through a plain file can be neither opened nor created. The call has to
  // return, and the file in the way must keep its content.
  print_front_output(&front, dir.file("plain/out").c_str());
  EXPECT_EQ(read_file(dir.file("plain")), "x");
  delete_interface(front.interf);
}

// ----- movie frames -------------------------------------------------------------------------------

class MovieTest : public FrontTest {};

// A grid interface over [0, 4] x [0, 3] with 4 x 3 cells (or [0, 4] with 4 cells in one dimension).
INTERFACE* grid_interface(int dim, RECT_GRID* gr) {
  // The caller owns the returned interface and deletes it. Both grids have spacing 1 (4 / 4 and 3
  // / 3), so node indices equal coordinates, and the two-dimensional one has 5 x 4 = 20 nodes.
  INTERFACE* gi = front_interface(dim, kState16);
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {4, 3, 0};
  int gmax[MAXD] = {4, 3, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, dim, remap_info(), gr);
  set_topological_grid(gi, gr);
  return gi;
}

TEST_F(MovieTest, VectorFieldOnA4By3GridWritesBothZLayers) {
  TempDir dir;
  GridFront g(2, 0.5, 4.0);
  g.front.interf = front_interface(2, 0);
  unit_square();
  RECT_GRID gr{};
  g.front.grid_intfc = grid_interface(2, &gr);
  std::vector<double> vx(20), vy(20);
  // Values differ from node to node and between the components, so a line out of order or with
  // swapped components cannot pass.
  for (int i = 0; i < 20; ++i) {
    vx[i] = i;
    vy[i] = -0.5 * i;
  }
  double* comps[2] = {vx.data(), vy.data()};
  char name[] = "velo";
  VECTOR_FIELD vf{name, comps};
  g.front.vector_field = (POINTER)&vf;
  g.front.step = 3;
  show_front_output(&g.front, dir.path().c_str(), NO);
  std::vector<std::string> lines = lines_of(read_file(dir.file("vtk.ts0000003/velo.vtk")));
  // Nine header lines, then 20 nodes for each of two z layers: a flat grid is written with two
  // layers, as the DIMENSIONS line below shows.
  ASSERT_EQ(lines.size(), 9u + 40u);
  EXPECT_EQ(lines[0], "# vtk DataFile Version 2.0");
  EXPECT_EQ(lines[1], "velo");
  EXPECT_EQ(lines[2], "ASCII");
  EXPECT_EQ(lines[3], "DATASET STRUCTURED_POINTS");
  EXPECT_EQ(lines[4], "DIMENSIONS 5 4 2");
  EXPECT_EQ(lines[5], "SPACING 1.000000 1.000000 0.000000");
  EXPECT_EQ(lines[6], "ORIGIN 0.000000 0.000000 0.000000");
  EXPECT_EQ(lines[7], "POINT_DATA 40");
  EXPECT_EQ(lines[8], "VECTORS VELOCITY double");
  // Node 0 has vy = -0.5 * 0, which is negative zero in floating point, and printf keeps its sign.
  EXPECT_EQ(lines[9], "0.000000 -0.000000 0.000000");
  EXPECT_EQ(lines[9 + 7], "7.000000 -3.500000 0.000000");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[9 + i], lines[29 + i]) << i;
  EXPECT_TRUE(exists(dir.file("vtk.ts0000003")));
  delete_interface(g.front.grid_intfc);
  delete_interface(g.front.interf);
}

TEST_F(MovieTest, VectorFieldWithoutAGridInterfaceIsSkipped) {
  TempDir dir;
  GridFront g(2, 0.5, 4.0);
  g.front.interf = front_interface(2, 0);
  unit_square();
  char name[] = "velo";
  // The component pointer is NULL and no grid interface is set, so the missing grid has to be
  // noticed before the values are touched.
  VECTOR_FIELD vf{name, NULL};
  g.front.vector_field = (POINTER)&vf;
  testing::internal::CaptureStdout();
  show_front_output(&g.front, dir.path().c_str(), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in show_front_output(), no grid interface"), std::string::npos);
  // The frame directory is still created; the skip concerns just the VTK file in it. The step was
  // not set, hence the zeros in the name.
  EXPECT_TRUE(exists(dir.file("vtk.ts0000000")));
  EXPECT_FALSE(exists(dir.file("vtk.ts0000000/velo.vtk")));
  delete_interface(g.front.interf);
}

TEST_F(MovieTest, UncreatableFrameDirectoryIsFatal) {
  TempDir dir;
  std::ofstream(dir.file("plain")) << "x";
  GridFront g(2, 0.5, 4.0);
  g.front.interf = front_interface(2, 0);
  const std::string out = dir.file("plain");
  // Unlike a save print that cannot be opened, a frame directory that cannot be made ends the run.
  // The pattern's ".*" covers the temporary path in front of the known part.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        show_front_output(&g.front, out.c_str(), NO);
      },
      testing::ExitedWithCode(255), "Cannot create directory .*plain/vtk.ts0000000");
  delete_interface(g.front.interf);
}

// Passed as the variable's accessor: node values come from an array, but at a front point the
// value is taken from the first slot of its left or right state.
double first_value(Locstate s) {
  return values(s)[0];
}

// A one-dimensional frame with one variable "dens" at nodes x = 1, 2, 3 (values 10, 20, 30) and a
// front point at `x` with left value 100 and right value 200 (none when x < 0; on the boundary when
// `boundary`).
std::string one_d_frame(const TempDir& dir, double x, bool boundary = false, const char* var = "dens") {
  GridFront g(1, 1.0, 2.0);
  g.front.interf = front_interface(1, kState16);
  RECT_GRID gr{};
  INTERFACE* gi = grid_interface(1, &gr);
  g.front.grid_intfc = gi;
  if (x >= 0) {
    double crd[1] = {x};
    POINT* p = make_point(crd, 1, 2);
    fill_point_states(p, 100, 0, 200, 0);
    // Marks the point as a boundary point, which must not split the section: the expected text is
    // the same as without a point.
    if (boundary) Boundary(p) = 1;
  }
  // Five nodes, x = 0 to 4, but the expected sections run from 1 to 3, so the end values 0 and 40
  // must not appear in the file.
  std::vector<double> dens = {0, 10, 20, 30, 40};
  double* top[1] = {dens.data()};
  char name[32];
  std::snprintf(name, sizeof(name), "%s", var);
  char* names[1] = {name};
  double (*get[1])(Locstate) = {first_value};
  MOVIE_VARIABLES mv{1, names, top, get};
  g.front.movie_variables = (POINTER)&mv;
  g.front.step = 5;
  show_front_output(&g.front, dir.path().c_str(), NO);
  delete_interface(gi);
  delete_interface(g.front.interf);
  std::string file = dir.file(std::string("xg/") + var + "-0000005.xg");
  // The marker keeps a file that was never made distinct from an empty one, which would give an
  // empty string.
  return exists(file) ? read_file(file) : std::string("<none>");
}

std::string xg_line(double x, double v) {
  char line[64];
  std::snprintf(line, sizeof(line), "%20.14f  %20.14f\n", x, v);
  return line;
}

// A front point ends one section with its left value and opens the next at the same x with its
// right value. At 1.5 that gives (1, 10), (1.5, 100), then (1.5, 200), (2, 20), (3, 30). At 3.5 no
// inner node lies beyond the point, so the second section holds the point alone.
TEST_F(MovieTest, OneDimensionalSectionsAroundTheFrontPoint) {
  TempDir dir;
  const struct {
    double x;
    bool boundary;
    std::string expect;
  } cases[] = {
      {1.5, false,
       "\"dens section 1\"\n" + xg_line(1, 10) + xg_line(1.5, 100) + "\n\"dens section 2\"\n" +
           xg_line(1.5, 200) + xg_line(2, 20) + xg_line(3, 30)},
      {3.5, false,
       "\"dens section 1\"\n" + xg_line(1, 10) + xg_line(2, 20) + xg_line(3, 30) + xg_line(3.5, 100) +
           "\n\"dens section 2\"\n" + xg_line(3.5, 200)},
      {1.5, true, "\"dens section 1\"\n" + xg_line(1, 10) + xg_line(2, 20) + xg_line(3, 30)},
      {-1, false, "\"dens section 1\"\n" + xg_line(1, 10) + xg_line(2, 20) + xg_line(3, 30)},
  };
  // The cases share a directory, a variable and a step, hence one file name; a writer that
  // appended instead of starting afresh would fail from the second case on.
  for (const auto& cs : cases) EXPECT_EQ(one_d_frame(dir, cs.x, cs.boundary), cs.expect) << cs.x;
}

TEST_F(MovieTest, OneDimensionalFilesThatCannotBeOpenedOrHaveNoGridAreSkipped) {
  // A variable file in a directory that does not exist, and one whose name a directory takes: skipped
  // with a warning that names the file and the reason.
  const struct {
    const char* var;
    int reason;
  } unopenable[] = {{"no/such", ENOENT}, {"dens", EISDIR}};
  // "no/such" puts the file in xg/no, which nothing creates, giving ENOENT. For "dens" the file's
  // own name is made a directory beforehand, giving EISDIR.
  for (const auto& u : unopenable) {
    TempDir dir;
    const std::string file = dir.file(std::string("xg/") + u.var + "-0000005.xg");
    if (u.reason == EISDIR) std::filesystem::create_directories(file);
    testing::internal::CaptureStdout();
    one_d_frame(dir, 1.5, false, u.var);
    // Compares the whole captured output, so the warning must appear once and with nothing around
    // it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING in show_front_output(), can't open " + file + ": " + std::strerror(u.reason) + "\n");
    EXPECT_FALSE(std::filesystem::is_regular_file(file));
  }
  // Without a grid interface: a warning, no directory.
  GridFront g(1, 1.0, 2.0);
  g.front.interf = front_interface(1, 0);
  // Zero variables are enough here: the grid check has to warn even with nothing to write, and
  // before the xg directory is made.
  MOVIE_VARIABLES mv{0, NULL, NULL, NULL};
  g.front.movie_variables = (POINTER)&mv;
  TempDir other;
  testing::internal::CaptureStdout();
  show_front_output(&g.front, other.path().c_str(), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("no grid interface"), std::string::npos);
  EXPECT_FALSE(exists(other.file("xg")));
  delete_interface(g.front.interf);
}

}  // namespace
