// Block-wise rebuild of a triangulated interface inside a box of its grid, from the grid crossings
// and node components.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
    sample_on(n);
  }
  // The interface sampled on a cube grid of n cells: crossings, node components, on-front blocks.
  void sample_on(int n) {
    insert_crossings_on(n);
    ASSERT_EQ(set_grid_intfc_components(intfc, intfc), YES);
  }
  void insert_crossings_on(int n) {
    gr = cube_grid(n);
    set_computational_grid(intfc, &gr);
    set_topological_grid(intfc, &gr);
    make_interface_topology_lists(intfc);
    set_crx_storage_for_reconstruction(intfc, YES);
    ASSERT_EQ(insert_grid_intfc_crossings(intfc), YES);
  }
  // The fuzzed octahedron subdivided once (vertices in the order of make_sphere's), components 1
  // inside and 2 outside; its tris in `tris`.
  void fuzzed_octahedron(const std::vector<std::array<double, 3>>& verts) {
    intfc = front_interface(3, kState16);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    ClosedSurface cs = make_sphere(s, 1.0, 1);
    ASSERT_EQ(cs.pts.size(), verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
      for (int d = 0; d < 3; ++d) Coords(cs.pts[i])[d] = verts[i][d];
    for (TRI* t : cs.tris) set_normal_of_tri(t);
    tris = cs.tris;
  }
  // How many times the tris wind around the point just below node ip on all three axes (the x step
  // outweighing the y step, outweighing the z step): the sum of their solid angles seen from there
  // over 4 pi.
  int winding_below(const int* ip) const {
    const double step[3] = {1e-7, 1e-9, 1e-11};
    double sum = 0;
    for (TRI* t : tris) {
      double e[3][3], len[3];
      for (int k = 0; k < 3; ++k) {
        for (int d = 0; d < 3; ++d) e[k][d] = (Coords(Point_of_tri(t)[k])[d] - ip[d] * gr.h[d]) + step[d];
        len[k] = std::sqrt(e[k][0] * e[k][0] + e[k][1] * e[k][1] + e[k][2] * e[k][2]);
      }
      auto dot = [&](int i, int j) { return e[i][0] * e[j][0] + e[i][1] * e[j][1] + e[i][2] * e[j][2]; };
      const double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                         e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
      sum += 2 * std::atan2(det, len[0] * len[1] * len[2] + dot(0, 1) * len[2] + dot(1, 2) * len[0] +
                                     dot(2, 0) * len[1]);
    }
    return (int)std::lround(sum / (4 * kPi));
  }
  // Every node of the n^3 grid takes the component of the point just below it: 1 where the tris wind
  // around that point, 2 elsewhere.
  void expect_nodes_as_below(int n) {
    int wrong = 0;
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
          const int ip[3] = {i, j, k};
          const COMPONENT want = winding_below(ip) != 0 ? 1 : 2;
          if (node(i, j, k) != want && ++wrong <= 4)
            ADD_FAILURE() << "node " << i << " " << j << " " << k << ": " << node(i, j, k) << " want "
                          << want;
        }
    EXPECT_EQ(wrong, 0);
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
  std::vector<TRI*> tris;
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

// A closed surface without crossings whose vertices lie on grid planes, lines and a node, so that some
// of its tris hold grid lines in their planes (a once-subdivided octahedron, found by fuzzing the
// rebuild). A grid line that enters such a flat tri through one side and leaves it through another
// passes through the surface once. Where that crossing was lost, the outer component flowed along the
// line into the surface, the repair filled crossings where the surface is not, and the rebuild answered
// YES with a surface left open at the grid's faces. Every node must take the component of the point
// just below it on all three axes, and the rebuild must give one closed surface.
TEST_F(BoxRebuild3dTest, GridLinesThroughFlatTrisKeepTheirCrossingsAndTheRebuildIsClosed) {
  const std::vector<std::array<double, 3>> verts = {
      {0.72123529411764709, 0.5, 0.5},
      {0.33333333333333331, 0.47899999999999998, 0.5},
      {0.5, 0.66666666666666663, 0.50700000000000001},
      {0.51300000000000001, 0.33333333333333331, 0.5},
      {0.5, 0.47899999999999998, 0.66666666666666663},
      {0.5, 0.5, 0.27425490196078434},
      {0.68104184682315605, 0.66666666666666663, 0.5},
      {0.5, 0.65050805653485477, 0.66666666666666663},
      {0.66666666666666663, 0.5, 0.68197426624655355},
      {0.33455952404174777, 0.66666666666666663, 0.5},
      {0.33333333333333331, 0.47899999999999998, 0.66666666666666663},
      {0.33333333333333331, 0.33333333333333331, 0.50700000000000001},
      {0.51300000000000001, 0.33333333333333331, 0.66666666666666663},
      {0.70530531480504732, 0.33333333333333331, 0.50700000000000001},
      {0.66666666666666663, 0.5, 0.4179877346035758},
      {0.5, 0.5, 0.33333333333333331},
      {0.5, 0.47899999999999998, 0.5},
      {0.5, 0.33333333333333331, 0.30082984634815768},
  };
  fuzzed_octahedron(verts);
  sample_on(6);
  expect_nodes_as_below(6);
  int smin[3] = {0, 0, 0}, smax[3] = {6, 6, 6};
  ASSERT_EQ(reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL), YES);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

// The same fuzzed surface crossing itself near a vertex, with a tri side on the z-line through node
// (5, 3, 4) and a vertex on node (3, 3, 3). Where the surface passes through a node, its crossing on the
// y- and z-lines there lay always after the node, so the three lines through the node disagreed about
// its side. Taken for the grid moved just off the node, every edge's crossings make the change of the
// winding between its ends. The surface's inverted sliver leaves an out-in pair on the x-edges from
// (3, 3, 1) and (3, 3, 2), the only crossings of their lines: a sweep that took the inner component from
// it carried that over the whole outside, the repair filled crossings to match, and the rebuild
// answered YES with a surface open at the grid's top face.
TEST_F(BoxRebuild3dTest, CrossingsThroughNodesAgreeOnEveryLineAndAnInvertedSliverSeedsNoComponent) {
  const std::vector<std::array<double, 3>> verts = {
      {0.83333333333333326, 0.5, 0.50700000000000001},
      {0.16666666666666666, 0.5, 0.50700000000000001},
      {0.5, 0.83333333333333326, 0.50700000000000001},
      {0.5, 0.16666666666666666, 0.50700000000000001},
      {0.5, 0.5, 0.87209803921568629},
      {0.51300000000000001, 0.5, 0.15856862745098044},
      {0.83333333333333326, 0.66666666666666663, 0.50700000000000001},
      {0.5, 0.66666666666666663, 0.76516329932732385},
      {0.83333333333333326, 0.5, 0.76516329932732385},
      {0.33333333333333331, 0.66666666666666663, 0.50700000000000001},
      {0.33333333333333331, 0.5, 0.76516329932732385},
      {0.33333333333333331, 0.16666666666666666, 0.50700000000000001},
      {0.5, 0.36849723439104343, 0.61750276560895656},
      {0.66666666666666663, 0.39206746043059504, 0.50700000000000001},
      {0.59854605568472541, 0.47899999999999998, 0.42145394431527455},
      {0.5, 0.5, 0.42214718625761433},
      {0.5, 0.5, 0.5},
      {0.51300000000000001, 0.30541221763812598, 0.33341221763812601},
  };
  fuzzed_octahedron(verts);
  insert_crossings_on(6);
  static const int kUp[3] = {EAST, NORTH, UPPER};
  int wrong = 0;
  for (int k = 0; k <= 6; ++k)
    for (int j = 0; j <= 6; ++j)
      for (int i = 0; i <= 6; ++i)
        for (int d = 0; d < 3; ++d) {
          const int lo[3] = {i, j, k};
          int hi[3] = {i, j, k};
          if (++hi[d] > 6) continue;
          const int e = seg_index3d(i, j, k, kUp[d], gr.gmax);
          int net = 0;
          for (int m = 0; m < T()->seg_crx_count[e]; ++m)
            net += T()->crx_store[T()->seg_crx_lists[e][m]].ucomp == 1 ? 1 : -1;
          if (net != winding_below(hi) - winding_below(lo) && ++wrong <= 4)
            ADD_FAILURE() << "edge from " << i << " " << j << " " << k << " along " << d << ": " << net
                          << " crossings in, want " << winding_below(hi) - winding_below(lo);
        }
  EXPECT_EQ(wrong, 0);
  ASSERT_EQ(set_grid_intfc_components(intfc, intfc), YES);
  expect_nodes_as_below(6);
  int smin[3] = {0, 0, 0}, smax[3] = {6, 6, 6};
  ASSERT_EQ(reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL), YES);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

// Components that contradict the interface where none of its tris is: a node on the grid's corner,
// far from the sphere, taken for the inside and its edges repaired to match. The surface built around
// it would end on the box's faces, so the rebuild answers NO.
TEST_F(BoxRebuild3dTest, ASurfaceThatWouldEndOnTheBoxFaceWhereNoTriIsAnswersNo) {
  sample_sphere(8);
  const COMPONENT inside = node(4, 4, 4);
  ASSERT_NE(node(0, 0, 0), inside);
  ASSERT_EQ(T()->num_of_tris[0][0][0], 0);
  node(0, 0, 0) = inside;
  int smin[3] = {0, 0, 0}, smax[3] = {8, 8, 8};
  testing::internal::CaptureStdout();
  ASSERT_EQ(check_and_repair_crx(intfc, smin, smax), YES);
  const int built = reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(built, NO);
  EXPECT_NE(out.find("the surface would end on the box's face in block 0 0 0"), std::string::npos) << out;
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

// ----- end to end: a level sphere sampled and rebuilt ------------------------------------------------

// Counts of a surface's tris, sides and vertices, and whether every tri side has a tri across it.
struct Topology {
  int v = 0, e = 0, f = 0;
  bool closed = true;
};

Topology topology_of(SURFACE* s) {
  Topology t;
  std::set<POINT*> v;
  std::set<std::pair<POINT*, POINT*>> e;
  for (TRI* tri = first_tri(s); !at_end_of_tri_list(tri, s); tri = tri->next) {
    ++t.f;
    POINT** p = Point_of_tri(tri);
    for (int k = 0; k < 3; ++k) {
      v.insert(p[k]);
      e.insert(std::minmax(p[k], p[(k + 1) % 3]));
      if (tri->neighbor[k] == NULL || is_side_bdry(tri, k)) t.closed = false;
    }
  }
  t.v = (int)v.size();
  t.e = (int)e.size();
  return t;
}

std::vector<TRI*> tris_of(SURFACE* s) {
  std::vector<TRI*> v;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) v.push_back(t);
  return v;
}

// The volume a closed surface encloses, by the divergence theorem.
double enclosed_volume(SURFACE* s) {
  double v = 0;
  for (TRI* t : tris_of(s)) {
    const double *a = Coords(Point_of_tri(t)[0]), *b = Coords(Point_of_tri(t)[1]),
                 *c = Coords(Point_of_tri(t)[2]);
    v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
          a[2] * (b[0] * c[1] - b[1] * c[0])) /
         6;
  }
  return std::fabs(v);
}

class LevelSphereRebuildTest : public BoxRebuild3dTest {
 protected:
  static constexpr double kR = 0.3;
  // A level sphere built on `level`, then sampled on a cube grid of n cells.
  SURFACE* sample_level_sphere(RECT_GRID level, int n) {
    if (intfc != nullptr) {
      free_crx_storage(intfc);
      delete_interface(intfc);
    }
    intfc = front_interface(3, kState16);
    Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, kR};
    SURFACE* ls = NULL;
    EXPECT_EQ(make_level_surface(&level, intfc, 1, 2, sphere_func, &sp, &ls), YES);
    sample_on(n);
    return ls;
  }
};

TEST_F(LevelSphereRebuildTest, VolumeAndAreaConvergeAndTheRebuildIsOneClosedSurface) {
  // The level grid is shifted against every rebuild grid: no vertex lies on a grid line.
  const RECT_GRID level = cube_grid(40, -0.0131, 1.0093);
  const double ball = 4.0 / 3.0 * kPi * kR * kR * kR, sphere = 4 * kPi * kR * kR;
  double last_err = 1e9;
  for (int n : {16, 32, 64}) {
    SCOPED_TRACE(n);
    SURFACE* s = sample_level_sphere(level, n);
    ASSERT_NE(s, nullptr);
    const double v_level = enclosed_volume(s);
    const std::vector<TRI*> old = tris_of(s);
    int smin[3] = {0, 0, 0}, smax[3] = {n, n, n};
    COMPONENT inside = 2;
    ASSERT_EQ(reconstruct_intfc3d_in_box(intfc, smin, smax, YES, &inside), YES);
    const double cell = gr.h[0] * gr.h[1] * gr.h[2];
    double vol = 0, area = 0;
    int off_front[2] = {0, 0};  // blocks wholly outside, wholly inside
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
          vol += T()->vol_frac[i][j][k] * cell;
          area += T()->area[i][j][k];
          if (T()->compon3d[k][j][i] == -2) continue;
          const bool in = T()->compon3d[k][j][i] == inside;
          EXPECT_EQ(T()->vol_frac[i][j][k], in ? 1.0 : 0.0);
          ++off_front[in];
        }
    EXPECT_GT(off_front[0], 0);
    EXPECT_GT(off_front[1], 0);
    if (n == 32) {
      EXPECT_NEAR(vol, ball, 0.02 * ball);
      EXPECT_NEAR(area, sphere, 0.05 * sphere);
    }
    // Against the surface sampled, the rebuild's error falls with the spacing.
    const double err = std::fabs(vol - v_level) / v_level;
    EXPECT_LT(err, last_err);
    last_err = err;

    ASSERT_EQ(intfc->surfaces[0], s);
    ASSERT_EQ(intfc->surfaces[1], nullptr);
    EXPECT_EQ(intfc->curves, nullptr);
    const Topology t = topology_of(s);
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.v - t.e + t.f, 2);
    EXPECT_EQ(t.f, s->num_tri);
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    // The old tri records are reused in list order before new ones are made.
    const std::vector<TRI*> now = tris_of(s);
    const size_t common = std::min(old.size(), now.size());
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + common, old.begin()));
  }
}

TEST_F(LevelSphereRebuildTest, RebuiltOnItsOwnGridItGivesBackItsVertices) {
  // Built on the grid whose cell centres are the rebuild grid's nodes: every crossing is a vertex of
  // the surface or lies on one of its sides.
  const int n = 16;
  const double h = 1.0 / n;
  const RECT_GRID level = cube_grid(n + 1, -h / 2, 1 + h / 2);
  SURFACE* s = sample_level_sphere(level, n);
  ASSERT_NE(s, nullptr);
  auto vertices = [](SURFACE* surf) {
    std::set<std::array<double, 3>> v;
    for (TRI* t : tris_of(surf))
      for (int k = 0; k < 3; ++k) {
        const double* x = Coords(Point_of_tri(t)[k]);
        v.insert({x[0], x[1], x[2]});
      }
    return v;
  };
  const auto before = vertices(s);
  const int num_tri = s->num_tri;
  int smin[3] = {0, 0, 0}, smax[3] = {n, n, n};
  ASSERT_EQ(reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL), YES);
  ASSERT_EQ(intfc->surfaces[0], s);
  EXPECT_EQ(vertices(s), before);
  EXPECT_EQ(s->num_tri, num_tri);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST(BlockTallyTest, ComponentsComeOutByIncreasingCornerCount) {
  // Corners in the order 000, 001, ..., 111; A, B, C by first appearance.
  struct Case {
    const char* name;
    COMPONENT corners[8];
    int num;
    COMPONENT comps[3];
    int nv[3];
  } cases[] = {
      {"4, 3, 1", {1, 1, 2, 1, 2, 3, 1, 2}, 3, {3, 2, 1}, {1, 3, 4}},
      {"3, 3, 2", {1, 2, 3, 1, 2, 3, 1, 2}, 3, {3, 2, 1}, {2, 3, 3}},
      {"5, 3", {4, 4, 7, 4, 7, 4, 7, 4}, 2, {7, 4}, {3, 5}},
      {"one", {5, 5, 5, 5, 5, 5, 5, 5}, 1, {5}, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BLK_CRX b{};
    for (int n = 0; n < 8; ++n) b.comp[n / 4][(n / 2) % 2][n % 2] = c.corners[n];
    b.num_comps = 99;  // stale from an earlier block
    tally_block_comps(&b);
    ASSERT_EQ(b.num_comps, c.num);
    for (int m = 0; m < c.num; ++m) {
      EXPECT_EQ(b.comps[m], c.comps[m]) << m;
      EXPECT_EQ(b.nv[m], c.nv[m]) << m;
    }
  }
}

// ----- three components meeting along a line ----------------------------------------------------

// The component (1, 2 or 3) of the sector about the line (y0, z0) along x that holds x.
int sector_of(const double* x, double y0, double z0) {
  double a = std::atan2(x[2] - z0, x[1] - y0) + kPi + 0.4;
  int s = (int)std::floor(a / (2 * kPi / 3));
  return 1 + ((s % 3) + 3) % 3;
}

// A three-phase box on an N^3 unit grid: surfaces 1-2, 1-3 and 2-3 (the higher component positive),
// one curve for the triple line, and the crossing tables filled by hand as a rebuild leaves them: one
// crossing at the middle of every edge between different components, one where the line crosses a
// face, its left state for component 1 and its right state for component 2.
class ThreePhaseBoxTest : public BoxRebuild3dTest {
 protected:
  static constexpr int N = 4;
  static constexpr double kY0 = 0.53, kZ0 = 0.46;
  void TearDown() override {
    free_face_tables();
    BoxRebuild3dTest::TearDown();
  }
  void free_face_tables() {
    if (intfc == nullptr || T()->curve_crx_count == NULL) return;
    free_these(4, T()->curve_crx_count, T()->curve_crx_lists, T()->curve_crx_lists_store,
               T()->curve_crx_store);
    T()->curve_crx_count = NULL;
    T()->curve_crx_lists = NULL;
    T()->curve_crx_lists_store = NULL;
    T()->curve_crx_store = NULL;
  }
  COMPONENT comp_at(int i, int j, int k) {
    double x[3] = {i * gr.h[0], j * gr.h[1], k * gr.h[2]};
    return sector_of(x, kY0, kZ0);
  }
  void set_up(size_t sizest) {
    if (intfc != nullptr) {
      free_face_tables();
      free_crx_storage(intfc);
      delete_interface(intfc);
    }
    intfc = front_interface(3, sizest);
    s3[0] = make_surface(1, 2, NULL, NULL);
    s3[1] = make_surface(1, 3, NULL, NULL);
    s3[2] = make_surface(2, 3, NULL, NULL);
    double o[3] = {0, 0, 0};
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(Point(o)), make_node(Point(o)));
    // Round the line 1 -> 2 -> 3 the surfaces are oriented alike except 1-3.
    install_curve_in_surface_bdry(s3[0], c, POSITIVE_ORIENTATION);
    install_curve_in_surface_bdry(s3[2], c, POSITIVE_ORIENTATION);
    install_curve_in_surface_bdry(s3[1], c, NEGATIVE_ORIENTATION);
    gr = cube_grid(N);
    set_computational_grid(intfc, &gr);
    set_topological_grid(intfc, &gr);
    ASSERT_EQ(make_interface_topology_lists(intfc), YES);
    const int* g = gr.gmax;
    const int nn = (N + 1) * (N + 1) * (N + 1), ns = 3 * N * (N + 1) * (N + 1), nf = 3 * (N + 1) * N * N;
    array_T("&T->components", (POINTER)&T()->components, 1, nn, (int)sizeof(COMPONENT));
    for (int k = 0; k <= N; ++k)
      for (int j = 0; j <= N; ++j)
        for (int i = 0; i <= N; ++i) node(i, j, k) = comp_at(i, j, k);
    for (int k = 0; k < N; ++k)
      for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
          std::set<COMPONENT> cs;
          for (int c8 = 0; c8 < 8; ++c8) cs.insert(node(i + c8 / 4, j + (c8 / 2) % 2, k + c8 % 2));
          T()->compon3d[k][j][i] = cs.size() > 1 ? -2 : *cs.begin();
        }
    // Edge crossings.
    static const int dirs[3] = {EAST, NORTH, UPPER};
    array_T("&T->seg_crx_count", (POINTER)&T()->seg_crx_count, 1, ns, (int)sizeof(int));
    std::fill(T()->seg_crx_count, T()->seg_crx_count + ns, 0);
    struct Edge {
      int lo[3], axis;
    };
    std::vector<Edge> crossed;
    for (int k = 0; k <= N; ++k)
      for (int j = 0; j <= N; ++j)
        for (int i = 0; i <= N; ++i)
          for (int d = 0; d < 3; ++d) {
            int hi[3] = {i, j, k};
            if (++hi[d] > N || node(i, j, k) == node(hi[0], hi[1], hi[2])) continue;
            crossed.push_back(Edge{{i, j, k}, d});
            T()->seg_crx_count[seg_index3d(i, j, k, dirs[d], g)] = 1;
          }
    T()->n_crx = (int)crossed.size();
    init_seg_crx_lists(intfc, T()->n_crx, ns);
    for (size_t m = 0; m < crossed.size(); ++m) {
      const Edge& e = crossed[m];
      int hi[3] = {e.lo[0], e.lo[1], e.lo[2]};
      ++hi[e.axis];
      double x[3];
      for (int d = 0; d < 3; ++d) x[d] = (e.lo[d] + 0.5 * (d == e.axis)) * gr.h[d];
      CRXING* r = T()->crx_store + m;
      r->pt = Point(x);
      r->lcomp = node(e.lo[0], e.lo[1], e.lo[2]);
      r->ucomp = node(hi[0], hi[1], hi[2]);
      r->hs = Hyper_surf(surface_of(r->lcomp, r->ucomp));
      T()->seg_crx_lists[seg_index3d(e.lo[0], e.lo[1], e.lo[2], dirs[e.axis], g)][0] = (int)m;
    }
    // Face crossings: the line runs along x, so it crosses the x-faces around it only.
    array_T("&T->curve_crx_count", (POINTER)&T()->curve_crx_count, 1, nf, (int)sizeof(int));
    std::fill(T()->curve_crx_count, T()->curve_crx_count + nf, 0);
    std::vector<int> faces;
    for (int k = 0; k < N; ++k)
      for (int j = 0; j < N; ++j)
        for (int i = 0; i <= N; ++i)
          if (is_curve_crx(node(i, j, k), node(i, j + 1, k), node(i, j, k + 1), node(i, j + 1, k + 1)) ==
              YES) {
            faces.push_back(face_index3d(i, j, k, EAST, g));
            T()->curve_crx_count[faces.back()] = 1;
            face_x.push_back(i * gr.h[0]);
          }
    init_face_crx_lists(intfc, (int)faces.size(), nf);
    const int nd = (int)(sizest / sizeof(double));
    for (size_t m = 0; m < faces.size(); ++m) {
      double x[3] = {face_x[m], kY0, kZ0};
      CRXING* r = T()->curve_crx_store + m;
      r->pt = Point(x);
      r->pt->indx = faces[m];
      r->hsb = c->hsb;
      r->lcomp = 1;
      r->ucomp = 2;
      std::fill(values(left_state(r->pt)), values(left_state(r->pt)) + nd, 1.0);
      std::fill(values(right_state(r->pt)), values(right_state(r->pt)) + nd, 2.0);
      T()->curve_crx_lists[faces[m]][0] = (int)m;
    }
  }
  SURFACE* surface_of(COMPONENT a, COMPONENT b) {
    const auto lo_hi = std::minmax(a, b);
    return s3[lo_hi.first == 1 ? lo_hi.second - 2 : 2];
  }
  SURFACE* s3[3] = {};
  std::vector<double> face_x;
};

TEST_F(ThreePhaseBoxTest, TripleLineBecomesOneCurveWithStatesFromItsCrossings) {
  // The second run has a larger state than the first: the state kept for the third component must
  // grow with it.
  for (size_t sizest : {kState16, 8 * sizeof(double)}) {
    SCOPED_TRACE(sizest);
    face_x.clear();
    set_up(sizest);
    int smin[3] = {0, 0, 0}, smax[3] = {N, N, N};
    ASSERT_EQ(reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL), YES);
    ASSERT_EQ(size_of_pointers(intfc->curves), 1);
    CURVE* c = intfc->curves[0];
    int bonds = 0;
    for (BOND* b = c->first; b != NULL; b = b->next, ++bonds) {
      EXPECT_EQ(Coords(b->start)[1], kY0);
      EXPECT_EQ(Coords(b->end)[2], kZ0);
    }
    EXPECT_EQ(bonds, N);
    for (SURFACE* s : s3) EXPECT_GT(s->num_tri, 0);
    // Each link takes the crossing's side states for 1 and 2 and the cleared state for 3.
    const int nd = (int)(sizest / sizeof(double));
    for (BOND_TRI** bt = Bond_tris(c->first); bt != NULL && *bt != NULL; ++bt) {
      HYPER_SURF* hs = Hyper_surf((*bt)->surface);
      auto want = [](COMPONENT comp) { return comp == 1 ? 1.0 : comp == 2 ? 2.0 : 0.0; };
      for (int m = 0; m < nd; ++m) {
        EXPECT_EQ(values(left_start_btri_state(*bt))[m], want(negative_component(hs)));
        EXPECT_EQ(values(right_end_btri_state(*bt))[m], want(positive_component(hs)));
      }
    }
    EXPECT_EQ(size_of_pointers(Bond_tris(c->first)), 3);
    install_subdomain_bdry_curves(intfc);
    EXPECT_EQ(i_consistent_interface(intfc), YES);
  }
}

}  // namespace
