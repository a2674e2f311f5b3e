// The grids of a new interface: its topological and computational grids start empty (no dimension,
// no cells, no grid lines), also when the interface reuses the table and storage of a deleted one
// whose grids were set, and drawing such an empty grid writes a few lines rather than whatever
// cell counts memory held.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "front_test_support.h"
#include "intfc_cube_grid.h"
#include "sorvanta_test_support.h"

namespace {

void ifg_expect_empty(const RECT_GRID& g, const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(g.dim, 0);
  for (int i = 0; i < MAXD; ++i) {
    EXPECT_EQ(g.gmax[i], 0) << i;
    EXPECT_EQ(g.lbuf[i], 0) << i;
    EXPECT_EQ(g.ubuf[i], 0) << i;
    for (double x : {g.L[i], g.U[i], g.h[i], g.GL[i], g.GU[i], g.VL[i], g.VU[i]}) EXPECT_EQ(x, 0.0) << i;
    EXPECT_EQ(g.grid_lines[i], nullptr) << i;
    EXPECT_EQ(g.cell_centers[i], nullptr) << i;
    EXPECT_EQ(g.cell_widths[i], nullptr) << i;
  }
  EXPECT_EQ(g.glstore, nullptr);
}

class IntfcFreshGridTest : public FrontIntfcTest {};

TEST_F(IntfcFreshGridTest, ANewInterfaceHasEmptyGridsAlsoOnReusedStorage) {
  for (int dim : {2, 3}) {
    SCOPED_TRACE(dim);
    INTERFACE* intfc = front_interface(dim, 0);
    ifg_expect_empty(topological_grid(intfc), "topological, first");
    ifg_expect_empty(*computational_grid(intfc), "computational, first");
    // Give both grids cells, delete the interface and make another in its table and storage.
    RECT_GRID cube = cube_grid(4);
    set_topological_grid(intfc, &cube);
    set_computational_grid(intfc, &cube);
    ASSERT_GT(topological_grid(intfc).gmax[0], 0);
    ASSERT_EQ(delete_interface(intfc), YES);
    intfc = front_interface(dim, 0);
    ifg_expect_empty(topological_grid(intfc), "topological, reused");
    ifg_expect_empty(*computational_grid(intfc), "computational, reused");
    EXPECT_EQ(delete_interface(intfc), YES);
  }
}

TEST_F(IntfcFreshGridTest, DrawingTheEmptyGridOfANewInterfaceWritesOneLinePerAxis) {
  sorvanta_test::TempDir dir;
  INTERFACE* intfc = front_interface(3, 0);
  // Drawn in a child that may write files of a megabyte at most: unset cell counts end it at once
  // instead of filling the disk.
  EXPECT_EXIT(
      {
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 1 << 20;
        (void)setrlimit(RLIMIT_FSIZE, &limit);
        xgraph_RECT_GRID(dir.path().c_str(), computational_grid(intfc));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    // Header, name and two lines of no cells: far below a kilobyte.
    EXPECT_LT(std::filesystem::file_size(entry.path()), 1024u) << entry.path();
  }
  EXPECT_EQ(files, 2);  // the real and the virtual domain of the XY projection; no dimension, no more
  EXPECT_EQ(delete_interface(intfc), YES);
}

}  // namespace
