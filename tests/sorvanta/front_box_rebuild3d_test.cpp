// Block-wise rebuild of a triangulated interface inside a box of its grid, from the grid crossings
// and node components.
#include <algorithm>
#include <cmath>

#include "front_test_support.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

const double kPi = 3.14159265358979;

// A polyhedral sphere (components 1 and 2) sampled on the rebuild grid: crossings, node components and
// on-front blocks ready for the rebuild.
class BoxRebuild3dTest : public FrontIntfcTest {
 protected:
  void TearDown() override {
    if (intfc != nullptr) free_crx_storage(intfc);
    reset_box_rebuild_for_tests();
    FrontIntfcTest::TearDown();
  }
  void sample_sphere(int n, double r = 0.3) {
    intfc = front_interface(3, kState16);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    double c[3] = {0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071};
    make_sphere(s, r, 4, c);
    gr = cube_grid(n);
    set_computational_grid(intfc, &gr);
    set_topological_grid(intfc, &gr);
    make_interface_topology_lists(intfc);
    set_crx_storage_for_reconstruction(intfc, YES);
    ASSERT_EQ(insert_grid_intfc_crossings(intfc), YES);
    ASSERT_EQ(set_grid_intfc_components(intfc, intfc), YES);
  }
  INTERFACE_TABLE* T() { return intfc->table; }
  COMPONENT& node(int i, int j, int k) {
    const int* g = T()->rect_grid.gmax;
    return T()->components[i + (g[0] + 1) * (j + (g[1] + 1) * k)];
  }
  // The first on-front block found, its eight corners set to the given components in the order
  // (i, j, k) = (0,0,0), (0,0,1), (0,1,0), ..., (1,1,1).
  void on_front_block(int* ip, const COMPONENT* corners) {
    const int n = gr.gmax[0];
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          if (T()->compon3d[k][j][i] == -2) {
            ip[0] = i, ip[1] = j, ip[2] = k;
            for (int c = 0; c < 8; ++c) node(i + c / 4, j + (c / 2) % 2, k + c % 2) = corners[c];
            return;
          }
    FAIL() << "no on-front block";
  }
  INTERFACE* intfc = nullptr;
  RECT_GRID gr{};
};

TEST_F(BoxRebuild3dTest, SphereVolumeAndAreaFromTheRebuiltBlocks) {
  const double r = 0.3;
  sample_sphere(32, r);
  int smin[3] = {0, 0, 0}, smax[3] = {32, 32, 32};
  COMPONENT inside = node(16, 15, 16);  // the node next to the centre
  ASSERT_EQ(reconstruct_intfc3d_in_box(intfc, smin, smax, YES, &inside), YES);
  const double cell = gr.h[0] * gr.h[1] * gr.h[2];
  double vol = 0, area = 0;
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j)
      for (int k = 0; k < 32; ++k) {
        vol += T()->vol_frac[i][j][k] * cell;
        area += T()->area[i][j][k];
        if (T()->compon3d[k][j][i] != -2) {
          EXPECT_TRUE(T()->vol_frac[i][j][k] == 0.0 || T()->vol_frac[i][j][k] == 1.0) << i << j << k;
        }
      }
  EXPECT_NEAR(vol, 4.0 / 3.0 * kPi * r * r * r, 0.02 * 4.0 / 3.0 * kPi * r * r * r);
  EXPECT_NEAR(area, 4 * kPi * r * r, 0.05 * 4 * kPi * r * r);
  ASSERT_NE(intfc->surfaces, nullptr);
  ASSERT_NE(intfc->surfaces[0], nullptr);
  EXPECT_EQ(intfc->surfaces[1], nullptr);
  EXPECT_GT(intfc->surfaces[0]->num_tri, 0);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(BoxRebuild3dTest, OnFrontBlockOfOneComponentIsWhollyInsideOrOutside) {
  sample_sphere(8);
  int ip[3];
  const COMPONENT all2[8] = {2, 2, 2, 2, 2, 2, 2, 2};
  on_front_block(ip, all2);
  int smax[3] = {ip[0] + 1, ip[1] + 1, ip[2] + 1};
  for (COMPONENT want : {2, 1}) {
    SCOPED_TRACE(want);
    T()->area[ip[0]][ip[1]][ip[2]] = -1;
    ASSERT_EQ(reconstruct_intfc3d_in_box(intfc, ip, smax, YES, &want), YES);
    EXPECT_EQ(T()->vol_frac[ip[0]][ip[1]][ip[2]], want == 2 ? 1.0 : 0.0);
    EXPECT_EQ(T()->area[ip[0]][ip[1]][ip[2]], 0.0);
    // A full rebuild that built no block leaves the surface empty, and it is deleted.
    EXPECT_TRUE(intfc->surfaces == NULL || *intfc->surfaces == NULL);
  }
}

TEST_F(BoxRebuild3dTest, AppendModeKeepsTheOldTrianglesAndAddsAfterThem) {
  sample_sphere(8);
  SURFACE* s = intfc->surfaces[0];
  const int old_n = s->num_tri;
  TRI* old_first = first_tri(s);
  TRI* old_last = last_tri(s);
  int smin[3] = {0, 0, 0}, smax[3] = {8, 8, 8};
  ASSERT_EQ(reconstruct_intfc3d_in_box_lgb(intfc, smin, smax, NO, NULL), YES);
  ASSERT_EQ(intfc->surfaces[0], s);
  EXPECT_GT(s->num_tri, old_n);
  EXPECT_EQ(first_tri(s), old_first);
  ASSERT_NE(old_last->next, tail_of_tri_list(s));
  int n = 0;
  for (TRI* t = first_tri(s); t != tail_of_tri_list(s); t = t->next) ++n;
  EXPECT_EQ(n, s->num_tri);
}

TEST_F(BoxRebuild3dTest, BlocksNoBuilderCanTakeEndTheRun) {
  struct Case {
    const char* name;
    COMPONENT corners[8];
    bool drop_crossings;
    const char* message;
  } cases[] = {
      {"four components", {1, 2, 3, 4, 1, 2, 3, 4}, false, "UNKNOWN BLOCK: code needed!"},
      {"edge without crossing",
       {1, 1, 1, 1, 2, 2, 2, 2},
       true,
       "ERROR fill_block_crx, can not find crx 0  0 0"},
  };
  sample_sphere(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ip[3];
    on_front_block(ip, c.corners);
    int smax[3] = {ip[0] + 1, ip[1] + 1, ip[2] + 1};
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          if (c.drop_crossings) std::fill(T()->seg_crx_count, T()->seg_crx_count + T()->n_grid_segs, 0);
          reconstruct_intfc3d_in_box(intfc, ip, smax, YES, NULL);
        },
        testing::ExitedWithCode(255), c.message);
  }
}

}  // namespace
