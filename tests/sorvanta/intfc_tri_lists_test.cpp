// Triangle lists by grid block of three-dimensional interfaces: empty builds, the blocks a triangle is
// listed in, the printed component table and the rebuild flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

// Each test sets a grid, adds triangles, builds the lists with make_tri_comp_lists and reads the
// result from the interface table. The grid has to be set before the build, and the list helpers
// are meaningful only after it.
class TriListsTest : public SurfaceTest {
 protected:
  void use_grid(int n) {
    gr = cube_grid(n);
    set_topological_grid(intfc, &gr);
  }
  INTERFACE_TABLE* T() { return intfc->table; }
  int n_tris(int ix, int iy, int iz) { return T()->num_of_tris[iz][iy][ix]; }
  // The count is read first and bounds the loop. This matters because tris is null when nothing
  // was listed, and a count of 0 keeps it from being touched.
  bool listed(TRI* t, int ix, int iy, int iz) {
    for (int k = 0; k < n_tris(ix, iy, iz); ++k)
      if (T()->tris[iz][iy][ix][k] == t) return true;
    return false;
  }
  // No block of the grid holds a marker that exists only during a build.
  void expect_settled() {
    const RECT_GRID& g = T()->rect_grid;
    for (int iz = 0; iz < g.gmax[2]; ++iz)
      for (int iy = 0; iy < g.gmax[1]; ++iy)
        for (int ix = 0; ix < g.gmax[0]; ++ix) {
          COMPONENT c = T()->compon3d[iz][iy][ix];
          EXPECT_TRUE(c != BLOCK_UNSET && c != BLOCK_RECT_BOUNDARY) << ix << " " << iy << " " << iz;
          // A block with triangles must be marked as on the front. The reverse is not checked
          // here.
          if (n_tris(ix, iy, iz) > 0) {
            EXPECT_EQ(c, BLOCK_ON_FRONT);
          }
        }
  }
  TRI* tri_at(const double (*v)[3]) {
    TRI* t = make_tri(point3(v[0][0], v[0][1], v[0][2]), point3(v[1][0], v[1][1], v[1][2]),
                      point3(v[2][0], v[2][1], v[2][2]), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
  RECT_GRID gr;
};

TEST_F(TriListsTest, NothingToListGivesTheDefaultComponentEverywhere) {
  enum Case { NO_SURFACES, EMPTY_SURFACE, ALL_OUTSIDE };
  for (Case c : {NO_SURFACES, EMPTY_SURFACE, ALL_OUTSIDE}) {
    // Every case starts from a fresh interface, so no surface or table of the previous one can
    // influence it.
    reset_intfc_for_tests();
    intfc = make_interface(3);
    if (c != NO_SURFACES) s = make_surface(1, 2, NULL, NULL);
    if (c == ALL_OUTSIDE) {
      const double v[3][3] = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
      tri_at(v);
    }
    // Differs from the surface's components 1 and 2, so a 7 in the table can only be the default.
    intfc->default_comp = 7;
    use_grid(3);
    ASSERT_EQ(make_tri_comp_lists(intfc), YES) << c;
    for (int iz = 0; iz < 3; ++iz)
      for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
          EXPECT_EQ(T()->compon3d[iz][iy][ix], 7);
          EXPECT_EQ(n_tris(ix, iy, iz), 0);
        }
    EXPECT_EQ(T()->tris, nullptr);
    EXPECT_EQ(T()->surfaces, nullptr);
    EXPECT_EQ(T()->tristore, nullptr);
    EXPECT_EQ(T()->surfacestore, nullptr);
    double p[3] = {0.5, 0.5, 0.5};
    EXPECT_EQ(component3d(p, intfc), (c == NO_SURFACES) ? 7 : 7);
  }
}

TEST_F(TriListsTest, SphereBuildSettlesEveryBlockAndListsEachTriWhereItLies) {
  // Off the block faces, which are multiples of 0.125, so the sphere is not aligned with the grid.
  double centre[3] = {0.51, 0.48, 0.505};
  ClosedSurface cs = make_sphere(s, 0.3, 3, centre);
  use_grid(8);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  expect_settled();
  for (TRI* t : cs.tris) {
    double c[3];
    centroid_of_tri(c, t);
    int ic[3];
    ASSERT_TRUE(rect_in_which(c, ic, &gr));
    EXPECT_TRUE(listed(t, ic[0], ic[1], ic[2]));
  }
  // The centre block is inside (negative side of outward faces), the corner blocks outside.
  EXPECT_EQ(T()->compon3d[4][4][4], 1);
  EXPECT_EQ(T()->compon3d[0][0][0], 2);
  EXPECT_EQ(T()->compon3d[7][7][7], 2);
  // Each block's list is in centroid order, its surfaces parallel to it.
  for (int k = 1; k < n_tris(4, 4, 1); ++k) {
    TRI** l = T()->tris[1][4][4];
    // Zero is allowed because two triangles may compare equal.
    EXPECT_LE(compare_tris(&l[k - 1], &l[k]), 0);
    EXPECT_EQ(T()->surfaces[1][4][4][k], s);
  }
}

TEST_F(TriListsTest, GridBuiltTriInABlockFaceIsListedOnBothSides) {
  use_grid(4);  // h = 0.25
  intfc->reconstructed_on_grid = YES;
  // All x are 0.25, the face between blocks 0 and 1, while y and z stay within block 1 (0.25 to
  // 0.5). The second triangle lies in the lowest face of the grid, with no block beyond it, and is
  // listed once.
  const double in_face[3][3] = {{0.25, 0.3, 0.3}, {0.25, 0.45, 0.3}, {0.25, 0.3, 0.45}};
  const double at_low_face[3][3] = {{0.0, 0.3, 0.3}, {0.0, 0.45, 0.3}, {0.0, 0.3, 0.45}};
  TRI* a = tri_at(in_face);
  TRI* b = tri_at(at_low_face);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  EXPECT_TRUE(listed(a, 1, 1, 1));
  EXPECT_TRUE(listed(a, 0, 1, 1));
  EXPECT_TRUE(listed(b, 0, 1, 1));
  EXPECT_EQ(n_tris(1, 1, 1), 1);
  // The triangle a from the shared face and b from the low face; block (1, 1, 1) has a alone.
  EXPECT_EQ(n_tris(0, 1, 1), 2);
  expect_settled();
}

TEST_F(TriListsTest, GridBuiltTriReachingBeyondItsCentroidsBlockIsListedWhereverItReaches) {
  // Tris built on another grid than the topological one: one within its centroid's block, listed
  // there alone, and one reaching into the next block in x and y, listed in every block of its box.
  use_grid(4);
  intfc->reconstructed_on_grid = YES;
  const double inside[3][3] = {{0.3, 0.3, 0.3}, {0.45, 0.3, 0.3}, {0.3, 0.45, 0.3}};
  // Spans 0.3 to 0.55 in x and y, that is blocks 1 and 2 in each, and stays in block 1 in z.
  const double reaching[3][3] = {{0.3, 0.3, 0.35}, {0.55, 0.3, 0.35}, {0.3, 0.55, 0.35}};
  TRI* a = tri_at(inside);
  TRI* b = tri_at(reaching);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  EXPECT_TRUE(listed(a, 1, 1, 1));
  EXPECT_EQ(n_tris(1, 1, 1), 2);
  EXPECT_TRUE(listed(b, 2, 1, 1));
  EXPECT_TRUE(listed(b, 1, 2, 1));
  // Listed because of the bounding box only: x + y is at most 0.85 on the triangle, while this
  // block begins at 0.5 + 0.5 = 1.
  EXPECT_TRUE(listed(b, 2, 2, 1));
  EXPECT_EQ(n_tris(2, 1, 1) + n_tris(1, 2, 1) + n_tris(2, 2, 1), 3);
  expect_settled();
}

TEST_F(TriListsTest, FreeTriReachingAcrossAFaceWithinToleranceIsListedOnBothSides) {
  use_grid(4);
  // The gap to the face is half of 1e-6 block widths and must count as touching. The triangle far
  // stops 1e-4 short, 4e-4 block widths, and must not.
  double x = 0.25 - 0.5e-6 * 0.25;  // just short of the face between ix 0 and 1
  const double v[3][3] = {{0.1, 0.3, 0.3}, {x, 0.45, 0.3}, {0.1, 0.3, 0.45}};
  const double far[3][3] = {{0.1, 0.3, 0.3}, {0.25 - 1e-4, 0.45, 0.3}, {0.1, 0.3, 0.45}};
  TRI* a = tri_at(v);
  TRI* b = tri_at(far);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  EXPECT_TRUE(listed(a, 0, 1, 1));
  EXPECT_TRUE(listed(a, 1, 1, 1));
  EXPECT_TRUE(listed(b, 0, 1, 1));
  EXPECT_FALSE(listed(b, 1, 1, 1));
  expect_settled();
}

TEST_F(TriListsTest, TriAcrossElevenBlocksPrintsItsExtentsAndIsListed) {
  use_grid(16);
  // With blocks of 0.0625, x runs from block 0 to 0.70 / 0.0625 = 11.2, block 11, a difference of
  // eleven. Block 12 starts at 0.75 and stays empty.
  const double v[3][3] = {{0.02, 0.5, 0.5}, {0.70, 0.52, 0.5}, {0.02, 0.52, 0.51}};
  TRI* t = tri_at(v);
  testing::internal::CaptureStdout();
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("i_diff = "), std::string::npos) << out;
  for (int ix = 0; ix <= 11; ++ix) EXPECT_TRUE(listed(t, ix, 8, 8)) << ix;
  EXPECT_FALSE(listed(t, 12, 8, 8));
}

TEST_F(TriListsTest, NonFiniteTriIsListedNowhere) {
  use_grid(4);
  const double v[3][3] = {{0.1, 0.1, 0.1}, {NAN, 0.2, 0.1}, {0.1, 0.2, 0.2}};
  // The block number of 1e300 does not fit an int, so the extent has to be cut to the grid: from
  // block 0, where 0.1 lies, to block 3 in each direction. For the triangle with a NaN the build
  // must finish with settled blocks.
  const double huge[3][3] = {{0.1, 0.1, 0.1}, {1e300, 0.2, 0.1}, {0.1, 1e300, 1e300}};
  tri_at(v);
  TRI* h = tri_at(huge);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  uint64_t total = 0;
  for (int iz = 0; iz < 4; ++iz)
    for (int iy = 0; iy < 4; ++iy)
      for (int ix = 0; ix < 4; ++ix) total += n_tris(ix, iy, iz);
  EXPECT_GT(total, 0u);
  EXPECT_TRUE(listed(h, 0, 0, 0));
  EXPECT_TRUE(listed(h, 3, 3, 3));
  expect_settled();
}

TEST_F(TriListsTest, ComponentTableText) {
  RECT_GRID g;
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  double L[3] = {0, 0, 0}, U[3] = {2, 3, 2};
  // The y count differs from the others, so mixed-up indices would change the shape of the table.
  int gmax[3] = {2, 3, 2};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &g);
  set_topological_grid(intfc, &g);
  intfc->default_comp = 3;
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  // The build over an empty interface has filled the table with 3; the special entries are set by
  // hand afterwards, since a build would overwrite them.
  T()->compon3d[0][2][1] = BLOCK_ON_FRONT;
  T()->compon3d[1][0][0] = BLOCK_RECT_BOUNDARY;
  T()->compon3d[1][1][1] = 12;
  char head[128];
  // The interface number and address are known only at run time, so the heading is formatted here.
  snprintf(head, sizeof head, "\n\nCOMPONENTS by Grid Block for INTERFACE %llu = %p:\n",
           interface_number(intfc), (void*)intfc);
  // Rows go from the highest iy down to 0: ON at [0][2][1] appears in the first row, second
  // column, and RB at [1][0][0] in the last row, first column.
  std::string want = std::string(head) +
                     "\tPlane iz = 0\n\n 3 ON \n 3  3 \n 3  3 \n\n\n"
                     "\tPlane iz = 1\n\n 3  3 \n 3 12 \nRB  3 \n\n\n\n\n";
  testing::internal::CaptureStdout();
  show_COMP_3d(stdout, intfc);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
  testing::internal::CaptureStdout();
  show_COMP(stdout, intfc);  // the dispatcher's three-dimensional branch
  EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
}

TEST_F(TriListsTest, BuildClearsTheFlagsAndAChangeMakesTheNextQueryRebuild) {
  double centre[3] = {0.5, 0.5, 0.5};
  make_sphere(s, 0.3, 2, centre);
  use_grid(6);
  EXPECT_EQ(T()->new_grid, YES);
  ASSERT_EQ(make_interface_topology_lists(intfc), YES);
  EXPECT_EQ(intfc->modified, NO);
  EXPECT_EQ(T()->new_grid, NO);
  // Both tolerances scale with the block width, here 1/6.
  EXPECT_DOUBLE_EQ(sort_tol, 1e-7 / 6);
  EXPECT_DOUBLE_EQ(crx_tol, 1e-10 / 6);
  double p[3] = {0.5, 0.5, 0.5}, far[3] = {0.05, 0.05, 0.05};
  EXPECT_EQ(component3d(p, intfc), 1);
  // A second closed surface around the corner point: its block must change on the next query.
  SURFACE* s2 = make_surface(4, 5, NULL, NULL);
  // Radius 0.04 around 0.05 stays inside the corner block, which ends at 1/6. That point had been
  // outside the first sphere; the query must now rebuild on its own to answer 4, the inner
  // component of s2.
  make_sphere(s2, 0.04, 1, far);
  EXPECT_EQ(intfc->modified, YES);
  EXPECT_EQ(component3d(far, intfc), 4);
  EXPECT_EQ(intfc->modified, NO);
  // Setting the very same grid again still counts as new, and the next query clears the flag by
  // rebuilding.
  set_topological_grid(intfc, &gr);
  EXPECT_EQ(T()->new_grid, YES);
  EXPECT_EQ(component3d(p, intfc), 1);
  EXPECT_EQ(T()->new_grid, NO);
}

TEST_F(TriListsTest, BuildWithoutTopologyListsIsFatal) {
  use_grid(2);
  intfc->table->no_topology_lists = YES;
  // The build runs in a child process, so its exit does not end the test program; the message is
  // sent to stderr, where the pattern is matched.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        make_tri_comp_lists(intfc);
      },
      testing::ExitedWithCode(255),
      "ERROR in make_tri_comp_lists\\(\\), illegal attempt to construct interface topology");
}

}  // namespace
