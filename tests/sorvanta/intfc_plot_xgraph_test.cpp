// xgraph files: curve and segment data sets, the grid files of a two-dimensional grid, the range
// writer splitting a curve that leaves and re-enters its range, and the strict range test; every file
// is parsed by the xgraph reader of the tests. A file that cannot be opened is named with the reason.
#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "intfc_plain_grid.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"
#include "test_clients.h"

namespace {

using sorvanta_test::read_file;
using sorvanta_test::TempDir;

class Xgraph : public IntfcTest {
 protected:
  TempDir dir_;
};

TEST_F(Xgraph, ClosedCurveAndSegmentDataSets) {
  make_interface(2);
  CURVE* c = unit_square();
  std::string name = dir_.file("sets");
  FILE* file = std::fopen(name.c_str(), "w");
  xgraph_curve(file, c, 2);
  double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
  xgraph_line_segment(file, p, q, 2, "seg");
  xgraph_point(file, p, 0, "");
  std::fclose(file);
  EXPECT_EQ(read_file(name),
            "0 0 \n1 0 \n1 1 \n0 1 \n0 0 \n\n"
            "\"seg\"\nmove 1 2 \n1 2 \n4 5 \n4 5 \n"
            "move 2 3 \n2 3 \n");
  TAVRO_EXPECT_OPENS_WITH("xgraph", {name});
}

TEST_F(Xgraph, GridFilesOfATwoDimensionalGrid) {
  RECT_GRID gr = plain_grid(0, 0, 2, 1, 2, 1);
  xgraph_RECT_GRID(dir_.path().c_str(), &gr);
  std::string prefix = dir_.file("XY");
  EXPECT_EQ(read_file(prefix + "_REAL.xg"),
            "TitleText: " + prefix +
                "\nLargePixels: 1\nBackground: white\nXUnitText: X-axis\nYUnitText: Y-axis\n"
                "\"REAL\"\nmove 0 0\n     0 1\nmove 1 0\n     1 1\nmove 2 0\n     2 1\n"
                "move 0 0\n     2 0\nmove 0 1\n     2 1\n");
  EXPECT_TRUE(std::filesystem::exists(prefix + "_VIRT.xg"));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("YZ_REAL.xg")));
  TAVRO_EXPECT_OPENS_WITH("xgraph", {prefix + "_REAL.xg", prefix + "_VIRT.xg"});
}

TEST_F(Xgraph, CurveLeavingTheRangeSplitsIntoTwoDataSets) {
  INTERFACE* intfc = make_interface(2);
  curve_through(node_at(0, 0), node_at(0.2, 0), {{0.1, 0}, {5, 0}, {0.15, 0}});
  double centre[2] = {0, 0};
  std::string name = dir_.file("range");
  EXPECT_EQ(xgraph_2d_intfc_within_range(name.c_str(), intfc, centre, NO, 1.0), 0);
  std::string text = read_file(name);
  EXPECT_EQ(text,
            "    0.00000000000000     0.00000000000000\n    0.10000000000000     0.00000000000000\n"
            "\n    0.15000000000000     0.00000000000000\n    0.20000000000000     0.00000000000000\n\n");
  TAVRO_EXPECT_OPENS_WITH("xgraph", {name});
  double at_range[2] = {1, 0};
  EXPECT_EQ(point_within_range(Point(at_range), centre, 2, 1.0), NO);
}

// One writer given a file it cannot open: what it writes in `dir` under `name`, the endings of the files
// it tries (<dir>/<name><ending>), and the prefix of its warning.
struct UnopenableCase {
  const char* writer;
  std::function<void(const std::string& dir, const std::string& name)> write;
  std::vector<std::string> endings;
  const char* prefix;
};

// A two-dimensional interface with the unit square on a 10 x 10 grid.
INTERFACE* square_interface() {
  INTERFACE* intfc = make_interface(2);
  topological_grid(intfc) = plain_grid(0, 0, 1, 1, 10, 10);
  unit_square();
  return intfc;
}

const UnopenableCase kUnopenableCases[] = {
    {"intfc",
     [](const std::string& dir, const std::string& name) {
       xgraph_2d_intfc((dir + "/" + name).c_str(), square_interface());
     },
     {""},
     "WARNING in xgraph_2d_intfc_within_range(), "},
    {"range",
     [](const std::string& dir, const std::string& name) {
       const double centre[2] = {0.5, 0.5};
       EXPECT_EQ(
           xgraph_2d_intfc_within_range((dir + "/" + name).c_str(), square_interface(), centre, YES, 1.0),
           EOF);
     },
     {""},
     "WARNING in xgraph_2d_intfc_within_range(), "},
    {"reflection",
     [](const std::string& dir, const std::string& name) {
       const double p[2] = {0.2, 0.2}, q[2] = {0.5, 0.5}, r[2] = {0.8, 0.2}, nor[2] = {0, 1};
       EXPECT_EQ(xgraph_2d_reflection((dir + "/" + name).c_str(), square_interface(), p, q, r, nor), EOF);
     },
     {""},
     "WARNING in xgraph_2d_intfc_within_range(), "},
    {"grid",
     [](const std::string& dir, const std::string& name) {
       const RECT_GRID gr = plain_grid(0, 0, 2, 1, 2, 1);
       xgraph_grid((dir + "/" + name).c_str(), &gr, 2);
     },
     {"_REAL.xg", "_VIRT.xg"},
     "WARNING in xgraph_grid(), "},
    {"file",
     [](const std::string& dir, const std::string& name) {
       FILE* file = xgraph_file_open(dir.c_str(), name.c_str(), 2);
       EXPECT_EQ(file, nullptr);
       if (file != NULL) std::fclose(file);
     },
     {".xg"},
     "WARNING in xgraph_file_open(), "},
    {"curves",
     [](const std::string& dir, const std::string& name) {
       xgraph_interface_curves(dir.c_str(), name.c_str(), square_interface(), 2);
     },
     {"_curv0.xg"},
     "WARNING in xgraph_curve_file(), "},
    {"nodes",
     [](const std::string& dir, const std::string& name) {
       xgraph_interface_nodes(dir.c_str(), name.c_str(), square_interface(), 2);
     },
     {"_nodes.xg"},
     "WARNING in xgraph_interface_nodes(), "},
    {"surfaces",
     [](const std::string& dir, const std::string& name) {
       INTERFACE* intfc = make_interface(3);
       make_surface(1, 2, NULL, NULL);
       make_surface(2, 3, NULL, NULL);
       xgraph_interface_surfaces(dir.c_str(), name.c_str(), intfc, 2);
     },
     {"_surf0.xg", "_surf1.xg"},
     "WARNING in xgraph_surface_tris(), "},
};

void PrintTo(const UnopenableCase& c, std::ostream* os) {
  *os << c.writer;
}

class XgraphUnopenable : public Xgraph, public testing::WithParamInterface<UnopenableCase> {};

// A name taken by a directory and a name in a directory that does not exist: each file the writer
// tries is named with the system's reason, and nothing else is said.
TEST_P(XgraphUnopenable, NamesEachFileItCannotOpenWithTheReason) {
  const UnopenableCase& c = GetParam();
  for (const bool taken : {true, false}) {
    const std::string name = taken ? "taken" : "missing/x";
    const std::string reason = std::strerror(taken ? EISDIR : ENOENT);
    std::string expected;
    for (const std::string& ending : c.endings) {
      const std::string file = dir_.file(name + ending);
      if (taken) std::filesystem::create_directories(file);
      expected += std::string(c.prefix) + "can't open " + file + ": " + reason + "\n";
    }
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    c.write(dir_.path(), name);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("missing")));
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, XgraphUnopenable, testing::ValuesIn(kUnopenableCases),
                         [](const testing::TestParamInfo<UnopenableCase>& info) {
                           return info.param.writer;
                         });

}  // namespace
