// xgraph files: curve and segment data sets, the grid files of a two-dimensional grid, the range
// writer splitting a curve that leaves and re-enters its range, and the strict range test; every file
// is parsed by the xgraph reader of the tests.
#include <gmock/gmock.h>

#include <string>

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

}  // namespace
