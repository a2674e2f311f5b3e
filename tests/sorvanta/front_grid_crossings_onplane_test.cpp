// Grid crossings of surfaces whose tri sides lie in coordinate planes on, or within round-off of,
// grid planes, and whose vertices lie on or next to grid lines: a grid edge through such a side
// meets it, and the node components tracked through the crossings agree with point location with no
// crossing missing.
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "front_test_support.h"
#include "grid_crossing_tables.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

using OnplaneVec = std::array<double, 3>;

int onplane_nodes(const int* g) {
  return (g[0] + 1) * (g[1] + 1) * (g[2] + 1);
}

class GridCrossingsOnPlaneTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    saved_tol_[0] = crx_tol;
    saved_tol_[1] = crx_tolv;
    saved_tol_[2] = crx_toll;
    intfc = front_interface(3, kState16);
  }
  void TearDown() override {
    release();
    crx_tol = saved_tol_[0];
    crx_tolv = saved_tol_[1];
    crx_toll = saved_tol_[2];
    FrontIntfcTest::TearDown();
  }
  void use_grid(int n) {
    gr = cube_grid(n);
    set_topological_grid(intfc, &gr);
  }
  INTERFACE_TABLE* T() { return intfc->table; }
  int* gmax() { return T()->rect_grid.gmax; }
  double node_x(int d, int i) { return gr.L[d] + i * gr.h[d]; }

  // Tri lists, crossing counts and records as the storage set-up lays them out, nodes unset.
  void crossings() {
    ASSERT_EQ(make_tri_comp_lists(intfc), YES);
    (void)lay_out_crossing_tables(intfc);
    allocated = true;
    ASSERT_EQ(insert_grid_intfc_crossings3d(intfc), YES);
    std::fill(T()->components, T()->components + onplane_nodes(gmax()), -1);
  }
  void release() {
    if (!allocated) return;
    release_crossing_tables(intfc);
    allocated = false;
  }
  COMPONENT node(const int* ip) {
    const int* g = gmax();
    return T()->components[ip[0] + (g[0] + 1) * (ip[1] + (g[1] + 1) * ip[2])];
  }

  // Tracks the node components over the whole grid and expects every node to agree with `inside`
  // (component 1 inside, 2 outside) and every edge between nodes of different components to hold a
  // crossing, so that the repair finds nothing to fill.
  template <class Inside>
  void expect_components(Inside inside) {
    int smin[3] = {0, 0, 0};
    testing::internal::CaptureStdout();
    const int tracked = track_comp_through_crxings3d(smin, gmax(), gmax(), intfc, YES);
    const int n_crx = T()->n_crx;
    const int repaired = check_and_repair_crx(intfc, smin, gmax());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tracked, YES) << out;
    EXPECT_EQ(repaired, YES) << out;
    EXPECT_EQ(T()->n_crx, n_crx) << "crossings filled:\n" << out;
    int ip[3], wrong = 0, inner = 0;
    const int* g = gmax();
    for (ip[2] = 0; ip[2] <= g[2]; ++ip[2])
      for (ip[1] = 0; ip[1] <= g[1]; ++ip[1])
        for (ip[0] = 0; ip[0] <= g[0]; ++ip[0]) {
          double x[3];
          for (int d = 0; d < 3; ++d) x[d] = node_x(d, ip[d]);
          const COMPONENT want = inside(x) ? 1 : 2;
          inner += want == 1;
          if (node(ip) != want && ++wrong <= 4)
            ADD_FAILURE() << "node " << ip[0] << " " << ip[1] << " " << ip[2] << ": " << node(ip) << " want "
                          << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inner, 0);
  }

  INTERFACE* intfc = nullptr;
  RECT_GRID gr{};
  bool allocated = false;
  double saved_tol_[3] = {0, 0, 0};
};

// Sides taken from runs where both tris of the side missed the grid edge through it: the side lies in
// a coordinate plane (exactly, or one unit of round-off off a grid plane), and its point nearest the
// edge must keep that plane's coordinate for the side to count.
TEST_F(GridCrossingsOnPlaneTest, EdgeThroughASideLyingInACoordinatePlaneMeetsIt) {
  struct Case {
    const char* what;
    OnplaneVec p0, p1, p2;  // side 0 is crossed
    OnplaneVec start;
    int axis;
    double h;
  };
  const Case cases[] = {
      {"z-edge through the diagonal of a tri in a plane z = const",
       {0.55208333333333337, 0.55208333333333337, 0.82939607939620197},
       {0.61458333333333337, 0.61458333333333337, 0.82939607939620197},
       {0.61458333333333337, 0.55208333333333337, 0.82939607939620197},
       {0.59375, 0.59375, 0.78125},
       2,
       0.0625},
      {"y-edge through a side one round-off unit off the grid plane x = 0.90625",
       {0.90625000000000011, -0.21534890598633172, 0.085148277230985198},
       {0.90625000000000011, -0.18952777779825769, 0.12442746342058456},
       {0.91485172276901516, -0.19122832480509178, 0.128728324805092},
       {0.90625, -0.21875, 0.09375},
       1,
       0.0625},
      {"x-edge through a side in a plane y = const",
       {0.2, 1.0 / 3.0, 0.1},
       {0.7, 1.0 / 3.0, 0.6},
       {0.7, 0.4, 0.1},
       {0.25, 1.0 / 3.0, 0.25},
       0,
       0.125},
  };
  crx_tol = 1e-10 * 0.0625;
  crx_tolv = crx_tol * crx_tol;
  crx_toll = 0.1 * crx_tol * crx_tol;
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRI* t = make_tri(point3(c.p0[0], c.p0[1], c.p0[2]), point3(c.p1[0], c.p1[1], c.p1[2]),
                      point3(c.p2[0], c.p2[1], c.p2[2]), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    // The same side seen from the tri across it, run the other way.
    OnplaneVec q;
    for (int d = 0; d < 3; ++d) q[d] = c.p0[d] + c.p1[d] - c.p2[d];
    TRI* back = make_tri(point3(c.p1[0], c.p1[1], c.p1[2]), point3(c.p0[0], c.p0[1], c.p0[2]),
                         point3(q[0], q[1], q[2]), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(back, s);
    const double h[3] = {c.h, c.h, c.h};
    const int a = (c.axis + 1) % 3, b = (c.axis + 2) % 3;
    for (TRI* tri : {t, back}) {
      double start[3] = {c.start[0], c.start[1], c.start[2]}, crds[3];
      int iv = 7, ie = 7;
      ASSERT_EQ(tri_edge_crossing(tri, start, crds, c.axis, &iv, &ie, h), YES);
      EXPECT_EQ(iv, -1);
      EXPECT_EQ(ie, 0);
      EXPECT_EQ(crds[a], start[a]);
      EXPECT_EQ(crds[b], start[b]);
      EXPECT_GE(crds[c.axis], start[c.axis]);
      EXPECT_LT(crds[c.axis], start[c.axis] + c.h);
      // A side lying in a plane normal to the edge crosses it at exactly that plane.
      if (c.p0[c.axis] == c.p1[c.axis]) {
        EXPECT_EQ(crds[c.axis], c.p0[c.axis]);
      }
    }
  }
}

// A box whose faces are split along diagonals that pass exactly through grid lines, at plane
// coordinates away from the grid, within 1e-15 of grid planes and on grid planes. A node on a face
// takes the component of the point just below it on every axis: inside on the upper faces only.
TEST_F(GridCrossingsOnPlaneTest, BoxWithFaceDiagonalsThroughGridLines) {
  use_grid(8);  // h = 1/8; the diagonals pass through the lines of node 4 (x = y = z = 0.5)
  struct Case {
    const char* what;
    double lo, hi;
  };
  const Case cases[] = {
      {"planes off the grid", 0.5 - 0.16469803969810098, 0.82939607939620197},
      {"planes off the grid, other ratio", 1.0 / 3.0 - 0.01, 0.9 - 1.0 / 7.0},
      {"planes 1e-15 inside grid planes", 0.25 + 1e-15, 0.875 - 1e-15},
      {"planes on grid planes", 0.25, 0.875},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    release();
    if (intfc->surfaces != NULL && *intfc->surfaces != NULL) delete_surface(*intfc->surfaces);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    // Corner m has coordinate d at hi when bit d of m is set.
    std::vector<OnplaneVec> v(8);
    for (int m = 0; m < 8; ++m)
      for (int d = 0; d < 3; ++d) v[m][d] = (m >> d & 1) ? c.hi : c.lo;
    std::vector<std::array<int, 3>> f;
    for (int d = 0; d < 3; ++d) {
      const int a = 1 << (d + 1) % 3, b = 1 << (d + 2) % 3;
      for (int side = 0; side < 2; ++side) {
        const int o = side ? 1 << d : 0;
        // Outward normals; the diagonal joins the face's corners o and o + a + b.
        if (side) {
          f.push_back({o, o + a, o + a + b});
          f.push_back({o, o + a + b, o + b});
        } else {
          f.push_back({o, o + a + b, o + a});
          f.push_back({o, o + b, o + a + b});
        }
      }
    }
    make_closed_surface(s, v, f);
    crossings();
    // Each of the three grid lines through node 4 meets the box at two diagonals.
    const int ip4[3] = {4, 4, 4};
    static const int kOnplaneDirs[3] = {EAST, NORTH, UPPER};
    for (int d = 0; d < 3; ++d) {
      int n = 0, ip[3] = {ip4[0], ip4[1], ip4[2]};
      for (ip[d] = 0; ip[d] < 8; ++ip[d])
        n += T()->seg_crx_count[seg_index3d(ip[0], ip[1], ip[2], kOnplaneDirs[d], gmax())];
      EXPECT_EQ(n, 2) << "line along axis " << d;
    }
    expect_components([&](const double* x) {
      return x[0] > c.lo && x[0] <= c.hi && x[1] > c.lo && x[1] <= c.hi && x[2] > c.lo && x[2] <= c.hi;
    });
  }
}

// A level sphere sampled on a grid of twice its resolution has its vertices on grid lines and its
// tri sides in grid planes. Translated by whole level cells, exactly or through sums of steps that leave
// round-off, it must give the same node components as point location.
TEST_F(GridCrossingsOnPlaneTest, LevelSphereMovedByWholeCellsInSteps) {
  struct Case {
    const char* what;
    double step;
    int n;
  };
  const Case cases[] = {
      {"not moved", 0.0, 0},
      {"four level cells in steps of 4/3 cell", 1.0 / 12.0, 3},
      {"four level cells in steps of 4/7 cell", 1.0 / 28.0, 7},
      {"two level cells in steps of 2/3 cell", 1.0 / 24.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    release();
    if (intfc->surfaces != NULL && *intfc->surfaces != NULL) delete_surface(*intfc->surfaces);
    RECT_GRID level = cube_grid(16);
    Sphere sp{{0.3 + 0.0123, 0.3 - 0.0217, 0.3 + 0.0071}, 0.2};
    SURFACE* s = NULL;
    ASSERT_EQ(make_level_surface(&level, intfc, 1, 2, sphere_func, &sp, &s), YES);
    std::set<POINT*> moved;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k)
        if (moved.insert(Point_of_tri(t)[k]).second)
          for (int m = 0; m < c.n; ++m)
            for (int d = 0; d < 3; ++d) Coords(Point_of_tri(t)[k])[d] += c.step;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) set_normal_of_tri(t);
    use_grid(32);  // its lines run through the level grid's cell centres
    crossings();
    expect_components([&](const double* x) {
      double y[3] = {x[0], x[1], x[2]};
      return component(y, intfc) == 1;
    });
  }
}

}  // namespace
