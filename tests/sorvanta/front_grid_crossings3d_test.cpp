// Crossings of a triangulated interface with the grid edges, and the node components tracked through
// them: hand-made triangles for the ordering, duplicate, fold and state rules, perturbed closed
// surfaces against a brute-force segment-triangle count and against point location.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "front_test_support.h"
#include "grid_crossing_tables.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

using Verts = std::vector<std::array<double, 3>>;
using Faces = std::vector<std::array<int, 3>>;

int n_segments(const int* g) {
  return g[0] * (g[1] + 1) * (g[2] + 1) + (g[0] + 1) * g[1] * (g[2] + 1) + (g[0] + 1) * (g[1] + 1) * g[2];
}

int n_nodes(const int* g) {
  return (g[0] + 1) * (g[1] + 1) * (g[2] + 1);
}

class GridCrossings3dTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, kState16);
    use_grid(cube_grid(4));
  }
  void TearDown() override {
    release();
    FrontIntfcTest::TearDown();
  }
  void use_grid(RECT_GRID g) {
    gr = g;
    set_topological_grid(intfc, &gr);
  }
  INTERFACE_TABLE* T() { return intfc->table; }
  int* gmax() { return T()->rect_grid.gmax; }

  // The crossing tables as the storage set-up lays them out: counts, lists, store, node components.
  int count_and_store() {
    if (intfc->surfaces != NULL && *intfc->surfaces != NULL) {
      EXPECT_EQ(make_tri_comp_lists(intfc), YES);
    }
    const int total = lay_out_crossing_tables(intfc);
    allocated = true;
    return total;
  }
  void release() {
    if (!allocated) return;
    release_crossing_tables(intfc);
    allocated = false;
  }
  int edge(int i, int j, int k, int dir) { return seg_index3d(i, j, k, dir, gmax()); }
  int count(int e) { return T()->seg_crx_count[e]; }
  CRXING* crx(int e, int m) { return T()->crx_store + T()->seg_crx_lists[e][m]; }
  COMPONENT& node(int i, int j, int k) {
    return T()->components[i + (gmax()[0] + 1) * (j + (gmax()[1] + 1) * k)];
  }
  double node_x(int d, int i) { return gr.L[d] + i * gr.h[d]; }

  // A small triangle across the x-edge from node (1, 1, 1) at fraction f of the edge, its normal
  // along +x or -x, on a surface of its own with components (neg, pos).
  SURFACE* x_plate(double f, bool plus, COMPONENT neg, COMPONENT pos) {
    SURFACE* s = make_surface(neg, pos, NULL, NULL);
    double x = node_x(0, 1) + f * gr.h[0], y = node_x(1, 1), z = node_x(2, 1), r = 0.4 * gr.h[1];
    Verts v = {{x, y - r / 2, z - r / 2}, {x, y + r, z - r / 2}, {x, y - r / 2, z + r}};
    make_closed_surface(s, v, plus ? Faces{{0, 1, 2}} : Faces{{0, 2, 1}});
    return s;
  }

  // A new surface (1, 2) in place of the interface's first one, the crossing tables released.
  SURFACE* fresh_surface() {
    release();
    if (intfc->surfaces != NULL && *intfc->surfaces != NULL) delete_surface(*intfc->surfaces);
    return make_surface(1, 2, NULL, NULL);
  }
  // The coordinates along the axis of edge e's crossings, in list order.
  std::vector<double> keys_of(int e, int axis) {
    std::vector<double> k;
    for (int m = 0; m < count(e); ++m) k.push_back(Coords(crx(e, m)->pt)[axis]);
    return k;
  }

  struct Crx {
    double f;
    COMPONENT l, u;
  };
  // The crossings of the edge from node ip along +axis, at fractions f of it.
  struct EdgeCrossings {
    std::array<int, 3> ip;
    int axis;
    std::vector<Crx> crx;
  };
  // Crossing tables holding just the given crossings, on the interface's first surface if any, and
  // every node unset.
  void lay_out_edges(const std::vector<EdgeCrossings>& edges) {
    static const int dirs[3] = {EAST, NORTH, UPPER};
    auto index = [&](const EdgeCrossings& ec) { return edge(ec.ip[0], ec.ip[1], ec.ip[2], dirs[ec.axis]); };
    int ns = n_segments(gmax());
    array_T("&T->seg_crx_count", (POINTER)&T()->seg_crx_count, 1, ns, (int)sizeof(int));
    int total = 0;
    for (const EdgeCrossings& ec : edges) {
      T()->seg_crx_count[index(ec)] = (int)ec.crx.size();
      total += (int)ec.crx.size();
    }
    T()->n_crx = total;
    T()->n_grid_segs = ns;
    init_seg_crx_lists(intfc, total, ns);
    array_T("&T->components", (POINTER)&T()->components, 1, n_nodes(gmax()), (int)sizeof(COMPONENT));
    std::fill(T()->components, T()->components + n_nodes(gmax()), -1);
    allocated = true;
    int k = 0;
    for (const EdgeCrossings& ec : edges)
      for (size_t m = 0; m < ec.crx.size(); ++m, ++k) {
        CRXING* c = T()->crx_store + k;
        double x[3];
        for (int d = 0; d < 3; ++d)
          x[d] = node_x(d, ec.ip[(size_t)d]) + (d == ec.axis ? ec.crx[m].f * gr.h[d] : 0.0);
        c->pt = point3(x[0], x[1], x[2]);
        c->hs = (intfc->surfaces != NULL && *intfc->surfaces != NULL) ? Hyper_surf(*intfc->surfaces) : NULL;
        c->lcomp = ec.crx[m].l;
        c->ucomp = ec.crx[m].u;
        T()->seg_crx_lists[index(ec)][m] = k;
      }
  }

  INTERFACE* intfc = nullptr;
  RECT_GRID gr{};
  bool allocated = false;
};

TEST_F(GridCrossings3dTest, OutOfOrderCrossingsEndSortedWithConsecutiveIndices) {
  for (double f : {0.7, 0.2, 0.5}) x_plate(f, true, 1, 2);
  ASSERT_EQ(count_and_store(), 3);
  ASSERT_EQ(insert_grid_intfc_crossings3d(intfc), YES);
  int e = edge(1, 1, 1, EAST);
  ASSERT_EQ(count(e), 3);
  double x0 = node_x(0, 1), h = gr.h[0];
  std::vector<double> k = keys_of(e, 0);
  EXPECT_NEAR(k[0], x0 + 0.2 * h, 1e-14);
  EXPECT_NEAR(k[1], x0 + 0.5 * h, 1e-14);
  EXPECT_NEAR(k[2], x0 + 0.7 * h, 1e-14);
  int* list = T()->seg_crx_lists[e];
  EXPECT_EQ(list[1], list[0] + 1);
  EXPECT_EQ(list[2], list[0] + 2);
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(crx(e, m)->lcomp, 1);  // normal along +x: negative side faces the lower end
    EXPECT_EQ(crx(e, m)->ucomp, 2);
    EXPECT_EQ(Coords(crx(e, m)->pt)[1], node_x(1, 1));
    EXPECT_EQ(Coords(crx(e, m)->pt)[2], node_x(2, 1));
  }
}

TEST_F(GridCrossings3dTest, TwentyFiveCrossingsOnOneEdgeAreAllCountedAndSorted) {
  std::vector<int> order(25);
  for (int i = 0; i < 25; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (int i : order) x_plate((i + 0.5) / 25, i % 2 == 0, 1, 2);
  ASSERT_EQ(count_and_store(), 25);
  insert_grid_intfc_crossings3d(intfc);
  int e = edge(1, 1, 1, EAST);
  ASSERT_EQ(count(e), 25);
  std::vector<double> k = keys_of(e, 0);
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
  for (int m = 0; m < 25; ++m) EXPECT_EQ(T()->seg_crx_lists[e][m], T()->seg_crx_lists[e][0] + m);
}

TEST_F(GridCrossings3dTest, EqualKeysKeepTheirEntryOrder) {
  x_plate(0.5, true, 1, 2);   // A
  x_plate(0.5, false, 3, 4);  // B: same place, other way round
  x_plate(0.2, true, 5, 6);   // C: entered last, lies first
  ASSERT_EQ(count_and_store(), 3);
  insert_grid_intfc_crossings3d(intfc);
  int e = edge(1, 1, 1, EAST);
  ASSERT_EQ(count(e), 3);
  EXPECT_EQ(crx(e, 0)->lcomp, 5);
  EXPECT_EQ(crx(e, 1)->lcomp, 1);
  EXPECT_EQ(crx(e, 2)->lcomp, 4);  // B's normal along -x: its positive side faces the lower end
}

TEST_F(GridCrossings3dTest, NeverMoreRecordedThanCounted) {
  // Counting takes two plates at one place with normals the same way for one crossing; insertion
  // tells them apart by their components and would record both.
  x_plate(0.5, true, 1, 2);
  x_plate(0.5, true, 3, 4);
  x_plate(0.8, true, 5, 6);
  ASSERT_EQ(count_and_store(), 2);
  testing::internal::CaptureStdout();
  insert_grid_intfc_crossings3d(intfc);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in insert_grid_intfc_crossings3d()"), std::string::npos);
  int e = edge(1, 1, 1, EAST);
  EXPECT_EQ(count(e), 2);
  // The spare records beyond the counted total stay untouched.
  for (int m = 2; m < T()->crx_store_size; ++m) EXPECT_EQ(T()->crx_store[m].pt, nullptr);
}

// A closed fan of six tris in the plane z = zc around a vertex on the z-line through node (2, 2),
// wound counter-clockwise (normals +z) or clockwise.
ClosedSurface hexagon_fan(SURFACE* s, const double* c, double r, bool ccw) {
  Verts v = {{c[0], c[1], c[2]}};
  for (int i = 0; i < 6; ++i) {
    double a = 6.28318530717958 * i / 6 + 0.1;
    v.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a), c[2]});
  }
  Faces f;
  for (int i = 0; i < 6; ++i) {
    int p = 1 + i, q = 1 + (i + 1) % 6;
    f.push_back(ccw ? std::array<int, 3>{0, p, q} : std::array<int, 3>{0, q, p});
  }
  return make_closed_surface(s, v, f);
}

TEST_F(GridCrossings3dTest, VertexSharedBySixTrisIsOneCrossingWithComponentsFromTheWinding) {
  struct Case {
    bool ccw;
    COMPONENT lcomp, ucomp;
  } cases[] = {{true, 1, 2}, {false, 2, 1}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.ccw);
    SURFACE* s = fresh_surface();
    double c[3] = {node_x(0, 2), node_x(1, 2), node_x(2, 1) + 0.3 * gr.h[2]};
    ClosedSurface fan = hexagon_fan(s, c, 0.3 * gr.h[0], cs.ccw);
    ASSERT_EQ(count_and_store(), 1);
    insert_grid_intfc_crossings3d(intfc);
    int e = edge(2, 2, 1, UPPER);
    ASSERT_EQ(count(e), 1);
    EXPECT_EQ(crx(e, 0)->pt, fan.pts[0]);  // the vertex itself, on the grid line
    EXPECT_EQ(crx(e, 0)->lcomp, cs.lcomp);
    EXPECT_EQ(crx(e, 0)->ucomp, cs.ucomp);
  }
}

// A vertex exactly on a grid node, its fan in a plane across the three grid lines through the node,
// lies on every edge leaving the node. Each edge gets a point of its own just inside it: a shared one
// would give the rebuilt surface tris with two equal vertices.
TEST_F(GridCrossings3dTest, VertexOnAGridNodeGivesEachEdgeItsOwnPointInsideIt) {
  SURFACE* s = fresh_surface();
  const double c[3] = {node_x(0, 2), node_x(1, 2), node_x(2, 2)}, r = 0.3 * gr.h[0];
  const double u[3] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0};
  const double w[3] = {1 / std::sqrt(6.0), 1 / std::sqrt(6.0), -2 / std::sqrt(6.0)};
  Verts v = {{c[0], c[1], c[2]}};
  for (int i = 0; i < 6; ++i) {
    const double a = 6.28318530717958 * i / 6 + 0.1;
    std::array<double, 3> q;
    for (int k = 0; k < 3; ++k) q[(size_t)k] = c[k] + r * (std::cos(a) * u[k] + std::sin(a) * w[k]);
    v.push_back(q);
  }
  Faces f;
  for (int i = 0; i < 6; ++i) f.push_back({0, 1 + i, 1 + (i + 1) % 6});
  ClosedSurface fan = make_closed_surface(s, v, f);
  count_and_store();
  insert_grid_intfc_crossings3d(intfc);
  std::set<POINT*> seen;
  const int dirs[3] = {EAST, NORTH, UPPER};
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    const int e = edge(2, 2, 2, dirs[axis]);
    ASSERT_EQ(count(e), 1);
    POINT* p = crx(e, 0)->pt;
    EXPECT_NE(p, fan.pts[0]);
    EXPECT_TRUE(seen.insert(p).second);
    for (int k = 0; k < 3; ++k) {
      if (k == axis) {
        EXPECT_GT(Coords(p)[k], c[k]);
        EXPECT_NEAR(Coords(p)[k], c[k], 1e-3 * gr.h[k]);
      } else {
        EXPECT_EQ(Coords(p)[k], c[k]);
      }
    }
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Coords(fan.pts[0])[k], c[k]);  // the surface stays put
}

TEST_F(GridCrossings3dTest, SurfaceOnlyTouchingTheLineIsCountedNotRecorded) {
  // An open pyramid whose apex touches the z-line through node (2, 2) from the +x side.
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  double x = node_x(0, 2), y = node_x(1, 2), z = node_x(2, 1) + 0.5 * gr.h[2], r = 0.2 * gr.h[0];
  Verts v = {
      {x, y, z}, {x + r, y - r, z - r}, {x + r, y + r, z - r}, {x + r, y + r, z + r}, {x + r, y - r, z + r}};
  make_closed_surface(s, v, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}});
  ASSERT_EQ(count_and_store(), 1);
  insert_grid_intfc_crossings3d(intfc);
  EXPECT_EQ(count(edge(2, 2, 1, UPPER)), 0);
}

TEST_F(GridCrossings3dTest, SharedSideOnTheLineFollowsTheFoldRule) {
  // Two tris share a side that crosses the z-line through node (2, 2); the second one either goes
  // on (normals the same way along z) or folds back.
  struct Case {
    bool fold;
    int counted, recorded;
  } cases[] = {{false, 1, 1}, {true, 1, 0}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.fold);
    SURFACE* s = fresh_surface();
    double x = node_x(0, 2), y = node_x(1, 2), z = node_x(2, 1) + 0.4 * gr.h[2], r = 0.2 * gr.h[0];
    double y2 = cs.fold ? y + 0.7 * r : y - r;
    Verts v = {{x - r, y, z}, {x + r, y, z}, {x, y + r, z + 0.3 * r}, {x, y2, z + 0.1 * r}};
    ClosedSurface tris = make_closed_surface(s, v, {{0, 1, 2}, {1, 0, 3}});
    ASSERT_EQ(Tri_on_side(tris.tris[0], 0), tris.tris[1]);
    EXPECT_EQ(count_and_store(), cs.counted);
    insert_grid_intfc_crossings3d(intfc);
    int e = edge(2, 2, 1, UPPER);
    ASSERT_EQ(count(e), cs.recorded);
    if (cs.recorded == 1) {
      EXPECT_EQ(crx(e, 0)->lcomp, 1);
      EXPECT_NEAR(Coords(crx(e, 0)->pt)[2], z, 1e-14);
    }
  }
}

TEST_F(GridCrossings3dTest, EveryEdgeIsCountedOnceByTheBlockOwningIt) {
  // A plane across the whole domain crosses every edge along one axis once, those on the grid's far
  // faces included, and no other edge.
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    SURFACE* s = fresh_surface();
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    auto at = [&](double pa, double pb) {
      std::array<double, 3> p;
      p[axis] = 0.37;
      p[a] = pa;
      p[b] = pb;
      return p;
    };
    make_closed_surface(s, {at(-0.1, -0.1), at(1.1, -0.1), at(1.1, 1.1), at(-0.1, 1.1)},
                        {{0, 1, 2}, {0, 2, 3}});
    const int n = 5 * 5;
    ASSERT_EQ(count_and_store(), n);
    insert_grid_intfc_crossings3d(intfc);
    static const int dirs[3] = {EAST, NORTH, UPPER};
    int ip[3], seen = 0;
    for (ip[2] = 0; ip[2] <= 4; ++ip[2])
      for (ip[1] = 0; ip[1] <= 4; ++ip[1])
        for (ip[0] = 0; ip[0] <= 4; ++ip[0])
          for (int d = 0; d < 3; ++d) {
            if (ip[d] == 4) continue;
            int c = count(edge(ip[0], ip[1], ip[2], dirs[d]));
            EXPECT_EQ(c, (d == axis && ip[axis] == 1) ? 1 : 0);
            seen += c;
          }
    EXPECT_EQ(seen, n);
  }
}

TEST_F(GridCrossings3dTest, EmptyInterfaceCountsNothingAndLeavesCountsAlone) {
  int ns = n_segments(gmax());
  array_T("&T->seg_crx_count", (POINTER)&T()->seg_crx_count, 1, ns, (int)sizeof(int));
  std::fill(T()->seg_crx_count, T()->seg_crx_count + ns, 7);
  EXPECT_EQ(count_grid_intfc_crossings3d(intfc), 0);
  EXPECT_EQ(insert_grid_intfc_crossings3d(intfc), YES);
  EXPECT_TRUE(std::all_of(T()->seg_crx_count, T()->seg_crx_count + ns, [](int c) { return c == 7; }));
  f_ree((POINTER)T()->seg_crx_count, "seg_crx_count");
  T()->seg_crx_count = NULL;
}

// Linear state fields: left (1 + 2x - 3y + 0.5z, 4 - x), right (-2 + y, 7z - 3x).
void fill_linear(POINT* p) {
  const double* x = Coords(p);
  fill_point_states(p, 1 + 2 * x[0] - 3 * x[1] + 0.5 * x[2], 4 - x[0], -2 + x[1], 7 * x[2] - 3 * x[0]);
}

void expect_linear(POINT* p, double tol = 1e-13) {
  const double* x = Coords(p);
  EXPECT_NEAR(values(left_state(p))[0], 1 + 2 * x[0] - 3 * x[1] + 0.5 * x[2], tol);
  EXPECT_NEAR(values(left_state(p))[1], 4 - x[0], tol);
  EXPECT_NEAR(values(right_state(p))[0], -2 + x[1], tol);
  EXPECT_NEAR(values(right_state(p))[1], 7 * x[2] - 3 * x[0], tol);
}

TEST_F(GridCrossings3dTest, CrossingStatesReproduceALinearField) {
  // One tilted plate crossed inside, and the two-tri piece crossed on its shared side.
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  double x = node_x(0, 1), y = node_x(1, 1), z = node_x(2, 1), h = gr.h[0];
  ClosedSurface plate = make_closed_surface(s,
                                            {{x + 0.3 * h, y - 0.2 * h, z - 0.2 * h},
                                             {x + 0.5 * h, y + 0.3 * h, z - 0.1 * h},
                                             {x + 0.4 * h, y, z + 0.3 * h}},
                                            {{0, 1, 2}});
  double X = node_x(0, 2), Y = node_x(1, 2), Z = node_x(2, 2) + 0.4 * h, r = 0.2 * h;
  ClosedSurface pair = make_closed_surface(
      s, {{X - r, Y - 0.3 * r, Z - 0.2 * r}, {X + r, Y + 0.3 * r, Z + 0.4 * r}, {X, Y + r, Z}, {X, Y - r, Z}},
      {{0, 1, 2}, {1, 0, 3}});
  for (POINT* p : plate.pts) fill_linear(p);
  for (POINT* p : pair.pts) fill_linear(p);
  ASSERT_EQ(count_and_store(), 2);
  insert_grid_intfc_crossings3d(intfc);
  int interior = edge(1, 1, 1, EAST), side = edge(2, 2, 2, UPPER);
  ASSERT_EQ(count(interior), 1);
  ASSERT_EQ(count(side), 1);
  expect_linear(crx(interior, 0)->pt);
  expect_linear(crx(side, 0)->pt);
}

TEST_F(GridCrossings3dTest, ShortSideTakesTheMeanAndTheToleranceFollowsTheGrid) {
  // A side 1e-8 long in x only: shorter than the tolerance of a grid with h = 1 (mean of the ends),
  // longer than that of a grid with h = 1e-3 (the point's own parameter). Either order: the
  // tolerance is never kept from an earlier interface.
  for (bool coarse_first : {true, false}) {
    SCOPED_TRACE(coarse_first);
    for (int pass = 0; pass < 2; ++pass) {
      bool coarse = (pass == 0) == coarse_first;
      RECT_GRID g = cube_grid(1, 0.0, coarse ? 1.0 : 1e-3);
      set_topological_grid(intfc, &g);
      SURFACE* s = make_surface(1, 2, NULL, NULL);
      ClosedSurface t =
          make_closed_surface(s, {{0.5, 0.5, 0.5}, {0.5 + 1e-8, 0.5, 0.5}, {0.5, 0.7, 0.6}}, {{0, 1, 2}});
      fill_point_states(t.pts[0], 0, 0, 0, 0);
      fill_point_states(t.pts[1], 1, 2, 3, 4);
      POINT* p = point3(0.5 + 0.25e-8, 0.5, 0.5);
      interpolate_crx_pt_states_on_edge(intfc, p, t.tris[0], s, 0);
      double w = coarse ? 0.5 : 0.25;  // weight of the side's end point
      EXPECT_NEAR(values(left_state(p))[0], w, 1e-6);
      EXPECT_NEAR(values(right_state(p))[1], 4 * w, 1e-6);
      delete_surface(s);
    }
  }
}

TEST_F(GridCrossings3dTest, BarycentricWeightsOfAPointOffThePlane) {
  double p1[3] = {0, 0, 0}, p2[3] = {2, 0, 0}, p3[3] = {0, 4, 0}, p[3] = {0.5, 1, 3}, f[3];
  linear_interp_coefs_three_pts(f, p, p1, p2, p3);
  EXPECT_NEAR(f[0], 0.5, 1e-15);
  EXPECT_NEAR(f[1], 0.25, 1e-15);
  EXPECT_NEAR(f[2], 0.25, 1e-15);
}

// ----- oracle on perturbed closed surfaces ---------------------------------------------------------

// Crossings of the segment [s, s + h e_axis) with the tri (p, q, r): the parameter along the segment
// where the segment's line meets the tri's plane inside the tri.
bool segment_meets_tri(const double* s, int axis, double h, const double* p, const double* q,
                       const double* r) {
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  // Barycentric coordinates of the line's foot in the projection onto (a, b).
  double d = (q[a] - p[a]) * (r[b] - p[b]) - (r[a] - p[a]) * (q[b] - p[b]);
  if (d == 0) return false;
  double u = ((s[a] - p[a]) * (r[b] - p[b]) - (r[a] - p[a]) * (s[b] - p[b])) / d;
  double v = ((q[a] - p[a]) * (s[b] - p[b]) - (s[a] - p[a]) * (q[b] - p[b])) / d;
  if (u < 0 || v < 0 || u + v > 1) return false;
  double t = p[axis] + u * (q[axis] - p[axis]) + v * (r[axis] - p[axis]);
  return s[axis] <= t && t < s[axis] + h;
}

void perturb(ClosedSurface& cs, double amount, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-amount, amount);
  for (POINT* p : cs.pts)
    for (int k = 0; k < 3; ++k) Coords(p)[k] += u(gen);
  for (TRI* t : cs.tris) set_normal_of_tri(t);
}

// A torus about the z-axis through c with radii R and r, n by m quads each split in two, outward.
ClosedSurface make_torus(SURFACE* s, const double* c, double R, double r, int n, int m) {
  Verts v;
  Faces f;
  const double tau = 6.28318530717958;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      double u = tau * i / n, w = tau * j / m;
      v.push_back({c[0] + (R + r * std::cos(w)) * std::cos(u), c[1] + (R + r * std::cos(w)) * std::sin(u),
                   c[2] + r * std::sin(w)});
    }
  auto id = [&](int i, int j) { return ((i + n) % n) * m + (j + m) % m; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      f.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      f.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  return make_closed_surface(s, v, f);
}

class GridCrossingsOracleTest : public GridCrossings3dTest {
 protected:
  void SetUp() override { GridCrossings3dTest::SetUp(); }
  // Every edge: the crossings' sides agree with point location at the edge's ends and with one
  // another. With `brute_force` the number of crossings also equals a segment-triangle count, which
  // counts a crossing at a shared side or vertex once per tri: for surfaces off the grid lines.
  void expect_oracle(bool brute_force = true) {
    std::vector<TRI*> tris;
    for (SURFACE** s = intfc->surfaces; s && *s; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) tris.push_back(t);
    static const int dirs[3] = {EAST, NORTH, UPPER};
    int ip[3], wrong = 0, total = 0;
    const int* g = gmax();
    for (ip[2] = 0; ip[2] <= g[2]; ++ip[2])
      for (ip[1] = 0; ip[1] <= g[1]; ++ip[1])
        for (ip[0] = 0; ip[0] <= g[0]; ++ip[0])
          for (int d = 0; d < 3; ++d) {
            if (ip[d] == g[d]) continue;
            double s[3], e[3];
            for (int k = 0; k < 3; ++k) s[k] = e[k] = node_x(k, ip[k]);
            e[d] += gr.h[d];
            const int ed = edge(ip[0], ip[1], ip[2], dirs[d]), n = count(ed);
            total += n;
            if (brute_force) {
              int want = 0;
              for (TRI* t : tris)
                want += segment_meets_tri(s, d, gr.h[d], Coords(Point_of_tri(t)[0]),
                                          Coords(Point_of_tri(t)[1]), Coords(Point_of_tri(t)[2]));
              if (n != want) {
                if (++wrong < 5)
                  ADD_FAILURE() << ip[0] << " " << ip[1] << " " << ip[2] << " d" << d << ": " << n << " want "
                                << want;
                continue;
              }
            }
            const COMPONENT lo = component(s, intfc), hi = component(e, intfc);
            bool ok = n > 0 ? crx(ed, 0)->lcomp == lo && crx(ed, n - 1)->ucomp == hi : lo == hi;
            for (int m = 0; m + 1 < n; ++m) ok = ok && crx(ed, m)->ucomp == crx(ed, m + 1)->lcomp;
            if (!ok && ++wrong < 5)
              ADD_FAILURE() << ip[0] << " " << ip[1] << " " << ip[2] << " d" << d << ": " << n
                            << " crossings, " << lo << " to " << hi;
          }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(total, 0);
    if (brute_force) {
      EXPECT_EQ(total, T()->n_crx);
    }
  }
  // Nodes that differ from point location, and nodes left unset.
  std::pair<int, int> compare_nodes() {
    int ip[3], wrong = 0, unset = 0;
    const int* g = gmax();
    for (ip[2] = 0; ip[2] <= g[2]; ++ip[2])
      for (ip[1] = 0; ip[1] <= g[1]; ++ip[1])
        for (ip[0] = 0; ip[0] <= g[0]; ++ip[0]) {
          double x[3];
          for (int k = 0; k < 3; ++k) x[k] = node_x(k, ip[k]);
          COMPONENT c = node(ip[0], ip[1], ip[2]);
          if (c == -1) {
            ++unset;
          } else if (c != component(x, intfc) && ++wrong < 5) {
            ADD_FAILURE() << ip[0] << " " << ip[1] << " " << ip[2] << ": " << c << " want "
                          << component(x, intfc);
          }
        }
    return {wrong, unset};
  }
  // The sweeps alone set every node from the crossings, as point location has it; tracking over
  // the whole grid, from unset or from stale components, then agrees at every node.
  void expect_tracked_components() {
    int smin[3] = {0, 0, 0};
    fill_physical_comps(smin, gmax(), gmax(), intfc);
    EXPECT_EQ(compare_nodes(), std::make_pair(0, 0));
    std::fill(T()->components, T()->components + n_nodes(gmax()), -1);
    EXPECT_EQ(track_comp_through_crxings3d(smin, gmax(), gmax(), intfc, YES), YES);
    EXPECT_EQ(compare_nodes(), std::make_pair(0, 0));
    // The rebuild's entry forgets stale components first.
    std::fill(T()->components, T()->components + n_nodes(gmax()), 9);
    EXPECT_EQ(remove_unphysical_crossings3d(intfc, smin, gmax()), YES);
    EXPECT_EQ(compare_nodes(), std::make_pair(0, 0));
  }
};

TEST_F(GridCrossingsOracleTest, PerturbedSphereOnTwoGrids) {
  for (int n : {8, 13}) {
    SCOPED_TRACE(n);
    SURFACE* s = fresh_surface();
    use_grid(cube_grid(n));
    double c[3] = {0.51, 0.48, 0.505};
    ClosedSurface cs = make_sphere(s, 0.3, 3, c);
    perturb(cs, 0.01, 11 + n);
    count_and_store();
    insert_grid_intfc_crossings3d(intfc);
    expect_oracle();
    expect_tracked_components();
  }
}

TEST_F(GridCrossingsOracleTest, PerturbedTorus) {
  use_grid(cube_grid(12));
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  double c[3] = {0.503, 0.497, 0.51};
  ClosedSurface cs = make_torus(s, c, 0.3, 0.12, 32, 12);
  perturb(cs, 0.004, 5);
  count_and_store();
  insert_grid_intfc_crossings3d(intfc);
  expect_oracle();
  expect_tracked_components();
}

TEST_F(GridCrossingsOracleTest, TwoNestedSpheres) {
  use_grid(cube_grid(12));
  double c[3] = {0.49, 0.505, 0.52};
  SURFACE* inner = make_surface(1, 2, NULL, NULL);
  SURFACE* outer = make_surface(2, 3, NULL, NULL);
  ClosedSurface a = make_sphere(inner, 0.17, 3, c), b = make_sphere(outer, 0.36, 3, c);
  perturb(a, 0.005, 1);
  perturb(b, 0.005, 2);
  count_and_store();
  insert_grid_intfc_crossings3d(intfc);
  expect_oracle();
  expect_tracked_components();
}

TEST_F(GridCrossingsOracleTest, LevelSphereSampledOnAnotherGrid) {
  // A level sphere's tris lie in the cells of the grid whose nodes are the level grid's cell
  // centres. Sampled on the level grid itself they cross its cell faces; sampled on a grid of twice
  // its resolution every vertex lies on a grid line and every tri side in a grid plane. Either way
  // each block must list every tri reaching it, or its edges miss crossings.
  for (int n : {16, 32}) {
    SCOPED_TRACE(n);
    release();
    if (intfc->surfaces != NULL && *intfc->surfaces != NULL) delete_surface(*intfc->surfaces);
    RECT_GRID level = cube_grid(16);
    Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 0.3};
    SURFACE* s = NULL;
    ASSERT_EQ(make_level_surface(&level, intfc, 1, 2, sphere_func, &sp, &s), YES);
    use_grid(cube_grid(n));
    count_and_store();
    insert_grid_intfc_crossings3d(intfc);
    expect_oracle(false);
    expect_tracked_components();
  }
}

// Two spheres on surfaces of their own that cross, the way the surfaces of two meeting pieces cross
// after an advance: a ball (component 1 inside) and either a bubble of component 2 inside it that
// has broken out of it (its sides the other way round) or another ball. The crossings' sides then
// disagree on some nodes; each node takes its component from the winding number of the surfaces
// about it: component 1 where they wind about it at least once, the ball less the bubble, the union
// of the balls.
TEST_F(GridCrossingsOracleTest, CrossingSurfacesGiveTheNodesTheComponentOfTheirWindingNumber) {
  struct Case {
    const char* name;
    COMPONENT neg2, pos2;
  } cases[] = {{"a bubble broken out of a ball", 2, 1}, {"two balls", 1, 2}};
  const double c1[3] = {0.46, 0.505, 0.52}, c2[3] = {0.66, 0.495, 0.51}, r1 = 0.3, r2 = 0.2;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    while (intfc->surfaces != NULL && *intfc->surfaces != NULL) delete_surface(*intfc->surfaces);
    use_grid(cube_grid(12));
    make_sphere(make_surface(1, 2, NULL, NULL), r1, 3, c1);
    make_sphere(make_surface(cs.neg2, cs.pos2, NULL, NULL), r2, 3, c2);
    count_and_store();
    insert_grid_intfc_crossings3d(intfc);
    int smin[3] = {0, 0, 0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(remove_unphysical_crossings3d(intfc, smin, gmax()), YES);
    (void)testing::internal::GetCapturedStdout();
    int ip[3], wrong = 0;
    const int* g = gmax();
    for (ip[2] = 0; ip[2] <= g[2]; ++ip[2])
      for (ip[1] = 0; ip[1] <= g[1]; ++ip[1])
        for (ip[0] = 0; ip[0] <= g[0]; ++ip[0]) {
          double d1 = 0, d2 = 0;
          for (int k = 0; k < 3; ++k) {
            d1 += std::pow(node_x(k, ip[k]) - c1[k], 2);
            d2 += std::pow(node_x(k, ip[k]) - c2[k], 2);
          }
          // The spheres' tris lie up to 0.003 inside them.
          if (std::fabs(std::sqrt(d1) - r1) < 0.005 || std::fabs(std::sqrt(d2) - r2) < 0.005) continue;
          const bool in1 = std::sqrt(d1) < r1, in2 = std::sqrt(d2) < r2;
          const bool body = cs.neg2 == 1 ? in1 || in2 : in1 && !in2;
          if (node(ip[0], ip[1], ip[2]) != (body ? 1 : 2) && ++wrong < 5)
            ADD_FAILURE() << ip[0] << " " << ip[1] << " " << ip[2] << ": " << node(ip[0], ip[1], ip[2]);
        }
    EXPECT_EQ(wrong, 0);
  }
}

// ----- node components along grid lines --------------------------------------------------------------

// A 4 x 1 x 1 grid whose x-line y = z = 0 carries hand-made crossings: per edge a list of
// (fraction, lcomp, ucomp).
class GridLineTest : public GridCrossings3dTest {
 protected:
  void SetUp() override {
    GridCrossings3dTest::SetUp();
    RECT_GRID g;
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {0, 0, 0}, U[3] = {4, 1, 1};
    int gm[3] = {4, 1, 1};
    set_rect_grid(L, U, L, U, NULL, NULL, gm, 3, &remap, &g);
    use_grid(g);
  }
  void lay_out(const std::vector<std::vector<Crx>>& edges) {
    std::vector<EdgeCrossings> line;
    for (size_t i = 0; i < edges.size(); ++i) line.push_back({{(int)i, 0, 0}, 0, edges[i]});
    lay_out_edges(line);
  }
  // A small sphere off the line: the interface has tris on the grid.
  void far_sphere() {
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    double far[3] = {2, 0.5, 0.9};
    make_sphere(s, 0.05, 1, far);
    ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  }
  std::vector<COMPONENT> line() {
    std::vector<COMPONENT> v;
    for (int i = 0; i <= 4; ++i) v.push_back(node(i, 0, 0));
    return v;
  }
  int smin[3] = {0, 0, 0}, smax[3] = {4, 0, 0};
};

TEST_F(GridLineTest, WalksFollowTheCrossingsAndStopAtADisagreeingOne) {
  using L = std::vector<COMPONENT>;
  struct Case {
    const char* name;
    std::vector<std::vector<Crx>> edges;
    int start, dir;
    COMPONENT c0;
    int walked;
    L want;
  } cases[] = {
      {"plain", {{}, {}, {}, {}}, 0, EAST, 1, 4, {1, 1, 1, 1, 1}},
      {"one crossing", {{}, {{0.5, 1, 2}}, {}, {}}, 0, EAST, 1, 4, {1, 1, 2, 2, 2}},
      {"there and back", {{{0.3, 1, 2}, {0.6, 2, 1}}, {}, {}, {}}, 0, EAST, 1, 4, {1, 1, 1, 1, 1}},
      {"disagreeing", {{}, {{0.5, 3, 2}}, {}, {}}, 0, EAST, 1, 1, {1, 1, -1, -1, -1}},
      {"westwards", {{}, {}, {{0.5, 1, 2}}, {}}, 4, WEST, 2, 4, {1, 1, 1, 2, 2}},
      {"westwards disagreeing", {{}, {}, {{0.5, 2, 1}}, {}}, 4, WEST, 2, 1, {-1, -1, -1, 2, 2}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    lay_out(cs.edges);
    node(cs.start, 0, 0) = cs.c0;
    int ip[3] = {cs.start, 0, 0};
    EXPECT_EQ(walk_comp_along_grid_line(intfc, smin, smax, gmax(), ip, cs.dir), cs.walked);
    EXPECT_EQ(line(), cs.want);
  }
}

TEST_F(GridLineTest, WallEdgesStopWalksOnlyWhileTheSwitchIsOn) {
  for (int on : {NO, YES}) {
    SCOPED_TRACE(on);
    release();
    lay_out({{}, {}, {}, {}});
    int ns = n_segments(gmax());
    array_T("&T->edge_flag", (POINTER)&T()->edge_flag, 1, ns, (int)sizeof(int));
    T()->edge_flag[edge(2, 0, 0, EAST)] = 1;
    set_use_wall_edge(on);
    node(0, 0, 0) = 5;
    int ip[3] = {0, 0, 0};
    EXPECT_EQ(walk_comp_along_grid_line(intfc, smin, smax, gmax(), ip, EAST), on ? 2 : 4);
    EXPECT_EQ(node(3, 0, 0), on ? -1 : 5);
    f_ree((POINTER)T()->edge_flag, "edge_flag");
    T()->edge_flag = NULL;
  }
}

TEST_F(GridLineTest, NodeTakesTheLastOfTwoCrossingsOnItsWestEdge) {
  // A surface far off the line keeps the sweeps running; the line's crossings decide its nodes. The
  // box starts at node 1, which the sweep never sets from crossings: node 2 is set from its WEST
  // edge and the walk back gives node 1 its component.
  far_sphere();
  lay_out({{}, {{0.3, 2, 3}, {0.6, 3, 4}}, {}, {}});
  int from[3] = {1, 0, 0};
  fill_physical_comps(from, smax, gmax(), intfc);
  EXPECT_EQ(line(), (std::vector<COMPONENT>{-1, 2, 4, 4, 4}));
}

TEST_F(GridLineTest, BoxWithoutCrossingsIsLocatedAndNoCrossingsGiveTheDefault) {
  far_sphere();
  intfc->default_comp = 7;
  double x0[3] = {0, 0, 0};
  const COMPONENT outside = component(x0, intfc);
  ASSERT_NE(outside, 7);
  // Crossings elsewhere: the line's nodes are left to point location, which finds the outside.
  lay_out({{}, {}, {}, {}});
  T()->n_crx = 1;
  fill_physical_comps(smin, smax, gmax(), intfc);
  EXPECT_EQ(line(), (std::vector<COMPONENT>(5, -1)));
  fill_comp_with_component3d(smin, smax, gmax(), intfc);
  EXPECT_EQ(line(), (std::vector<COMPONENT>(5, outside)));
  // No crossing at all: the default component, without a look at the surfaces.
  T()->n_crx = 0;
  std::fill(T()->components, T()->components + n_nodes(gmax()), -1);
  fill_physical_comps(smin, smax, gmax(), intfc);
  EXPECT_EQ(line(), (std::vector<COMPONENT>(5, 7)));
}

TEST_F(GridLineTest, UnsetAfterFourRoundsEndsTheRun) {
  // Node 2 lies between two crossings that lead into no component: every check unsets it again and
  // no removal round can give it one.
  far_sphere();
  lay_out({{}, {{0.7, 2, -1}}, {{0.3, -1, 2}}, {}});
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        track_comp_through_crxings3d(smin, smax, gmax(), intfc, YES);
      },
      testing::ExitedWithCode(255), "ERROR: unset component still exist after 4 rounds!");
}

TEST_F(GridLineTest, RemovalAlongALineByKeepingMode) {
  struct Case {
    const char* name;
    std::vector<Crx> first_edge;
    COMPONENT next;  // the component of node 1 before the walk
    int keep;
    int left;       // crossings left on the first edge
    COMPONENT got;  // the component of node 1 after it
  } cases[] = {
      {"there and back, dropped", {{0.3, 1, 2}, {0.6, 2, 1}}, 1, NO, 0, 1},
      {"there and back, kept", {{0.3, 1, 2}, {0.6, 2, 1}}, 1, YES, 2, 1},
      {"three to an unset node, first kept", {{0.2, 1, 2}, {0.5, 2, 1}, {0.8, 1, 2}}, -1, NO, 1, 2},
      {"three to an unset node, all kept", {{0.2, 1, 2}, {0.5, 2, 1}, {0.8, 1, 2}}, -1, YES, 3, 2},
      {"mismatching pair dropped", {{0.3, 2, 1}, {0.6, 1, 2}}, -1, YES, 0, 1},
      {"no crossing fits the ends", {{0.5, 1, 2}}, 3, NO, 0, 3},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    lay_out({cs.first_edge, {}, {}, {}});
    node(0, 0, 0) = 1;
    node(1, 0, 0) = cs.next;
    int ip[3] = {0, 0, 0};
    testing::internal::CaptureStdout();
    rm_unphy_crx_along_grid_line(intfc, smin, smax, gmax(), ip, EAST, cs.keep);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(edge(0, 0, 0, EAST)), cs.left);
    EXPECT_EQ(node(1, 0, 0), cs.got);
    EXPECT_EQ(out.find("WARNING: No suitable crxing!") != std::string::npos, cs.next == 3);
  }
}

// A sheet left inside the body by walls that passed through each other: on the 6^3 grid the body is
// every node but those at x = 0 (a crossing 2 -> 1 on every first x-edge), and a single crossing 1 -> 2
// on the z-edges from layer 1 to 2 of a cluster of columns says that the nodes above it lie outside.
// Edges without crossings join those nodes to the body on every side: they take its component and the
// sheet's crossings are dropped, rather than a walk up the columns giving them the sheet's far side
// and the repair filling crossings around them (a void where the surface has none).
TEST_F(GridCrossings3dTest, NodesJoinedToTheBodyByClearEdgesTakeItsComponentOverASheetInside) {
  use_grid(cube_grid(6));
  // A bubble of component 2 in a corner cell keeps point location of the body's nodes at 1.
  SURFACE* bubble = make_surface(2, 1, NULL, NULL);
  const double corner[3] = {0.9, 0.9, 0.9};
  make_sphere(bubble, 0.02, 1, corner);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  struct Case {
    const char* name;
    std::vector<std::array<int, 2>> columns;
  } cases[] = {{"one column", {{3, 3}}}, {"two by two columns", {{3, 2}, {4, 2}, {3, 3}, {4, 3}}}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    std::vector<EdgeCrossings> edges;
    for (int k = 0; k <= 6; ++k)
      for (int j = 0; j <= 6; ++j) edges.push_back({{0, j, k}, 0, {{0.5, 2, 1}}});
    for (const std::array<int, 2>& c : cs.columns) edges.push_back({{c[0], c[1], 1}, 2, {{0.5, 1, 2}}});
    lay_out_edges(edges);
    int smin[3] = {0, 0, 0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(track_comp_through_crxings3d(smin, gmax(), gmax(), intfc, NO), YES);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("crossings are missing"), std::string::npos) << out;
    int outside = 0;
    for (int k = 0; k <= 6; ++k)
      for (int j = 0; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i) outside += node(i, j, k) != 1;
    EXPECT_EQ(outside, 0);
    for (const std::array<int, 2>& c : cs.columns) EXPECT_EQ(count(edge(c[0], c[1], 1, UPPER)), 0);
  }
}

TEST_F(GridLineTest, BoxFilledFromOutsideAcrossItsFaces) {
  // Nodes 1 to 3 of the line from nodes 0 and 4 just outside: one round, then the box is empty
  // across y.
  lay_out({{{0.5, 1, 2}}, {}, {}, {{0.5, 2, 3}}});
  node(0, 0, 0) = 1;
  node(4, 0, 0) = 3;
  int lo[3] = {1, 0, 0}, hi[3] = {3, 0, 0};
  fill_comps_in_box(lo, hi, gmax(), intfc);
  EXPECT_EQ(line(), (std::vector<COMPONENT>{1, 2, -1, 2, 3}));
  testing::internal::CaptureStdout();
  show_component_along_line(0, 0, smin, smax, 0, intfc);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " 1| 2 -1  2| 3 \n");
}

TEST_F(GridLineTest, ToleranceKeyReportsTheFirstCrossingOffItsEdge) {
  struct Case {
    const char* name;
    std::vector<Crx> crossings;  // on the edge from node 1 east
    double dy;                   // moves the first crossing off the grid line
    bool key;
    const char* want;  // the line printed first, "" for none
  } cases[] = {
      {"on the edge", {{0.5, 1, 2}}, 0.0, true, ""},
      {"off the line",
       {{0.5, 1, 2}},
       0.001,
       true,
       "TOLERANCE in crossings_on_edge(), crossing not on grid line, axis = 1  delta = 0.001\n"},
      {"beyond the edge",
       {{1.25, 1, 2}},
       0.0,
       true,
       "TOLERANCE in crossings_on_edge(), crossing not between grid points.\n"},
      {"first finding only",
       {{0.3, 1, 2}, {1.5, 2, 1}},
       0.002,
       true,
       "TOLERANCE in crossings_on_edge(), crossing not on grid line, axis = 1  delta = 0.002\n"},
      {"key off", {{0.5, 1, 2}}, 0.001, false, ""},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    lay_out({{}, cs.crossings, {}, {}});
    Coords(crx(edge(1, 0, 0, EAST), 0)->pt)[1] += cs.dy;
    unset_debug();
    if (cs.key) {
      default_debug(0);
      add_to_debug("tolerance");
    }
    grid_point gp{{1, 0, 0}, 1, EAST};
    COMPONENT far = -7;
    testing::internal::CaptureStdout();
    const int walked = edge_comp_walk(&gp, intfc, &far);
    std::string out = testing::internal::GetCapturedStdout();
    // The check only prints: the walk is the same.
    EXPECT_EQ(walked, YES);
    EXPECT_EQ(far, cs.crossings.size() == 1 ? 2 : 1);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), cs.want);
    EXPECT_EQ(out.find("TOLERANCE", 1), std::string::npos) << out;
    if (*cs.want != '\0') {
      EXPECT_NE(out.find("number of crossings = "), std::string::npos) << out;
    }
  }
}

TEST_F(GridLineTest, UnknownDirectionEndsTheRun) {
  int ip[3] = {1, 0, 0}, axis, sign;
  double start[3], end[3];
  set_grid_crx_edge(&gr, ip, UPPER, start, end, &axis, &sign);
  EXPECT_EQ(axis, 2);
  EXPECT_EQ(sign, 1);
  EXPECT_EQ(end[2] - start[2], 1.0);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        set_grid_crx_edge(&gr, ip, 3, start, end, &axis, &sign);
      },
      testing::ExitedWithCode(255), "ERROR in set_grid_crx_edge\\(\\), unknown direction = 3");
}

TEST_F(GridLineTest, OneCrossingIsPhysicalFromItsNearSideButNotConsistentWithAFarNode) {
  far_sphere();
  lay_out({{{0.5, 1, 2}}, {}, {}, {}});
  node(0, 0, 0) = 1;
  node(1, 0, 0) = 3;
  int ip[3] = {0, 0, 0};
  EXPECT_EQ(physical_edge(ip, EAST, intfc, smin, smax), YES);
  EXPECT_EQ(check_comp_at(ip, EAST, intfc, smin, smax, NO), NO);
  node(1, 0, 0) = 2;
  EXPECT_EQ(check_comp_at(ip, EAST, intfc, smin, smax, NO), YES);
  int back[3] = {1, 0, 0};
  EXPECT_EQ(physical_edge(back, WEST, intfc, smin, smax), YES);
  node(0, 0, 0) = 2;  // the crossing's lower side no longer faces its node
  EXPECT_EQ(physical_edge(back, WEST, intfc, smin, smax), YES);
  EXPECT_EQ(physical_edge(ip, EAST, intfc, smin, smax), NO);
}

TEST_F(GridLineTest, UnphysicalNodesFillTheCallersArrayAndNeverPassIt) {
  // Edge 1 carries a crossing (3, 2) between nodes of component 1: unphysical from both its ends.
  far_sphere();
  lay_out({{}, {{0.5, 3, 2}}, {}, {}});
  std::fill(T()->components, T()->components + n_nodes(gmax()), 1);
  int ips[3][3] = {{-7, -7, -7}, {-7, -7, -7}, {-7, -7, -7}};
  EXPECT_EQ(record_unphysical_ips(smin, smax, intfc, ips, 2), 2);
  EXPECT_EQ(std::vector<int>(&ips[0][0], &ips[0][0] + 9), (std::vector<int>{1, 0, 0, 2, 0, 0, -7, -7, -7}));
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        record_unphysical_ips(smin, smax, intfc, ips, 1);
      },
      testing::ExitedWithCode(255), "ERROR in record_unphysical_ips\\(\\), more than 1 unphysical nodes");
}

TEST_F(GridLineTest, CrossingsAreMovedOffTheNodes) {
  const double lo = 0.004, hi = 0.996, r = 0.992;
  struct Case {
    const char* name;
    std::vector<Crx> first_edge;
    std::vector<double> want;
  } cases[] = {
      {"inside, untouched", {{0.3, 1, 2}, {0.6, 2, 1}}, {0.3, 0.6}},
      {"one below", {{0.001, 1, 2}}, {lo}},
      {"one above", {{0.999, 1, 2}}, {hi}},
      {"all below", {{0.001, 1, 2}, {0.003, 2, 1}}, {lo, lo + 0.002 * r}},
      {"all above", {{0.997, 1, 2}, {0.999, 2, 1}}, {hi - 0.002 * r, hi}},
      {"spread over a node",
       {{0.001, 1, 2}, {0.5, 2, 1}, {0.999, 1, 2}},
       {lo, lo + (0.5 - 0.001) * (hi - lo) / 0.998, hi}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    lay_out({cs.first_edge, {}, {}, {}});
    adjust_crossings(smin, smax, intfc);
    std::vector<double> got = keys_of(edge(0, 0, 0, EAST), 0);
    ASSERT_EQ(got.size(), cs.want.size());
    for (size_t m = 0; m < got.size(); ++m) EXPECT_NEAR(got[m], cs.want[m], 1e-12) << m;
  }
  // Once a removal has reordered an edge's records, the edge is refused with a warning.
  release();
  lay_out({{{0.001, 1, 2}, {0.5, 2, 1}}, {}, {}, {}});
  std::swap(T()->seg_crx_lists[edge(0, 0, 0, EAST)][0], T()->seg_crx_lists[edge(0, 0, 0, EAST)][1]);
  testing::internal::CaptureStdout();
  adjust_crossings(smin, smax, intfc);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in adjust_crossings()"), std::string::npos);
  EXPECT_EQ(keys_of(edge(0, 0, 0, EAST), 0), (std::vector<double>{0.5, 0.001}));
}

TEST(NextNodeTest, StepsStayInsideTheBox) {
  struct Case {
    int dir, want;
    int to[3];
  } cases[] = {{EAST, YES, {2, 1, 1}},  {WEST, NO, {0, 1, 1}},   {NORTH, NO, {1, 2, 1}},
               {SOUTH, YES, {1, 0, 1}}, {UPPER, YES, {1, 1, 2}}, {LOWER, YES, {1, 1, 0}},
               {3, YES, {1, 1, 1}}};
  int smin[3] = {1, 0, 0}, smax[3] = {3, 1, 3}, ip[3] = {1, 1, 1};
  for (const Case& c : cases) {
    int ipn[3];
    EXPECT_EQ(next_ip_in_dir(ip, c.dir, ipn, smin, smax), c.want) << c.dir;
    EXPECT_EQ(std::vector<int>(ipn, ipn + 3), std::vector<int>(c.to, c.to + 3)) << c.dir;
  }
}

// A 2 x 2 x 2 grid without crossings whose nodes all have component 2.
class NodeRepairTest : public GridCrossings3dTest {
 protected:
  void SetUp() override {
    GridCrossings3dTest::SetUp();
    use_grid(cube_grid(2));
    count_and_store();
    std::fill(T()->components, T()->components + n_nodes(gmax()), 2);
  }
  int smin[3] = {0, 0, 0}, smax[3] = {2, 2, 2};
};

TEST_F(NodeRepairTest, NodeDisagreeingWithAllItsNeighboursTakesTheirComponent) {
  node(1, 1, 1) = 5;
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_and_repair_crx(intfc, smin, smax), YES);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(node(1, 1, 1), 2);
  EXPECT_EQ(out.find("crossings are missing"), std::string::npos);
  EXPECT_EQ(T()->n_crx, 0);
}

TEST_F(NodeRepairTest, MissingCrossingWithoutASurfaceBetweenTheSidesEndsTheRun) {
  node(2, 2, 2) = 4;  // a corner: three disagreeing edges, too few to repair the node
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        check_and_repair_crx(intfc, smin, smax);
      },
      testing::ExitedWithCode(255), "ERROR fill_missing_crx, surf is inconsistent.");
}

// A 4 x 4 x 4 grid without crossings whose nodes all have component 2, and two small spheres inside
// single blocks, away from every grid edge: (1, 2) near the origin, then (2, 3) near the far corner,
// each with constant side states.
class CrossingRepairTest : public GridCrossings3dTest {
 protected:
  void SetUp() override {
    GridCrossings3dTest::SetUp();
    set_computational_grid(intfc, &gr);
    s12 = make_surface(1, 2, NULL, NULL);
    s23 = make_surface(2, 3, NULL, NULL);
    double c12[3] = {0.125, 0.125, 0.125}, c23[3] = {0.875, 0.875, 0.875};
    for (POINT* p : make_sphere(s12, 0.05, 1, c12).pts) fill_point_states(p, 1, 1, 4, 4);
    for (POINT* p : make_sphere(s23, 0.05, 1, c23).pts) fill_point_states(p, 7, 7, 9, 9);
    ASSERT_EQ(count_and_store(), 0);
    std::fill(T()->components, T()->components + n_nodes(gmax()), 2);
  }
  // The corner region of the nodes with every index from lo on takes component c.
  void paint_corner(int lo, COMPONENT c) {
    for (int k = lo; k <= 4; ++k)
      for (int j = lo; j <= 4; ++j)
        for (int i = lo; i <= 4; ++i) node(i, j, k) = c;
  }
  // Every edge into the corner region from lo on has one crossing from 2 to c at its middle, on
  // surface s, with the first values of its left and right states.
  void expect_filled_into_corner(int lo, COMPONENT c, SURFACE* s, double left, double right) {
    static const int dirs[3] = {EAST, NORTH, UPPER};
    for (int d = 0; d < 3; ++d)
      for (int a = lo; a <= 4; ++a)
        for (int b = lo; b <= 4; ++b) {
          int ip[3];
          ip[d] = lo - 1;
          ip[(d + 1) % 3] = a;
          ip[(d + 2) % 3] = b;
          SCOPED_TRACE(testing::Message() << d << " " << a << " " << b);
          int e = edge(ip[0], ip[1], ip[2], dirs[d]);
          ASSERT_EQ(count(e), 1);
          CRXING* x = crx(e, 0);
          EXPECT_EQ(x->hs, Hyper_surf(s));
          EXPECT_EQ(x->lcomp, 2);
          EXPECT_EQ(x->ucomp, c);
          for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Coords(x->pt)[k], node_x(k, ip[k]) + (k == d ? 0.5 * gr.h[k] : 0.0));
          EXPECT_NEAR(values(left_state(x->pt))[0], left, 1e-12);
          EXPECT_NEAR(values(right_state(x->pt))[0], right, 1e-12);
        }
  }
  SURFACE *s12 = nullptr, *s23 = nullptr;
  int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4};
};

TEST_F(CrossingRepairTest, NodesWithFourBadEdgesAreRepairedAndMissingCrossingsFilledOnTheirSurface) {
  // The corner region x, y, z >= 3 has component 3: its inner corner (3, 3, 3) has three bad edges
  // and keeps its component; (2, 0, 0), on an edge of the box, has four and is repaired.
  paint_corner(3, 3);
  node(2, 0, 0) = 7;
  const COMPONENT far_block = T()->compon3d[0][3][0];
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_and_repair_crx(intfc, smin, smax), YES);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(node(2, 0, 0), 2);
  EXPECT_EQ(node(3, 3, 3), 3);
  // Every edge into the region got one crossing 2 -> 3 at its middle, on the surface between 2 and
  // 3, its sides' states from that surface.
  EXPECT_EQ(T()->n_crx, 12);
  EXPECT_NE(out.find("WARNING 12 crossings are missing, will fill!"), std::string::npos);
  expect_filled_into_corner(3, 3, s23, 7, 9);
  // The four blocks about an inner filled edge are marked crossed; a block away from them keeps its mark.
  for (int da = 0; da < 2; ++da)
    for (int db = 0; db < 2; ++db) EXPECT_EQ(T()->compon3d[3 - db][3 - da][2], -2) << da << db;
  EXPECT_EQ(T()->compon3d[0][3][0], far_block);
}

TEST_F(CrossingRepairTest, MoreMissingCrossingsThanSpareRecordsAreAllFilledAndEarlierListsMoveAlong) {
  // Two crossings there and back on the edge east of node (1, 1, 1), on plates between 2 and 5
  // whose states match the sphere's: a filled crossing takes the same states from either.
  release();
  for (SURFACE* s : {x_plate(0.3, true, 2, 5), x_plate(0.6, false, 2, 5)})
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int v = 0; v < 3; ++v) fill_point_states(Point_of_tri(t)[v], 7, 7, 9, 9);
  ASSERT_EQ(count_and_store(), 2);
  insert_grid_intfc_crossings3d(intfc);
  std::fill(T()->components, T()->components + n_nodes(gmax()), 2);
  const int plates = edge(1, 1, 1, EAST);
  ASSERT_EQ(count(plates), 2);
  // 27 edges lead into the corner region x, y, z >= 2, more than the spare records.
  paint_corner(2, 3);
  ASSERT_LT(T()->crx_store_size - T()->n_crx, 27);
  testing::internal::CaptureStdout();
  const int repaired = check_and_repair_crx(intfc, smin, smax);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(repaired, YES);
  EXPECT_EQ(T()->n_crx, 2 + 27);
  EXPECT_GE(T()->crx_store_size, T()->n_crx);
  EXPECT_NE(out.find("WARNING 27 crossings are missing, will fill!"), std::string::npos);
  expect_filled_into_corner(2, 3, s23, 7, 9);
  // The plates' list lies in the grown index store and still reads their crossings.
  const int* list = T()->seg_crx_lists[plates];
  EXPECT_TRUE(list >= T()->seg_crx_lists_store && list + 2 <= T()->seg_crx_lists_store + T()->crx_store_size);
  ASSERT_EQ(count(plates), 2);
  std::vector<double> k = keys_of(plates, 0);
  EXPECT_NEAR(k[0], node_x(0, 1) + 0.3 * gr.h[0], 1e-14);
  EXPECT_NEAR(k[1], node_x(0, 1) + 0.6 * gr.h[0], 1e-14);
  EXPECT_EQ(crx(plates, 0)->ucomp, 5);
  EXPECT_EQ(crx(plates, 1)->lcomp, 5);
}

TEST_F(CrossingRepairTest, FilledCrossingsTakeAWallSurfaceOnlyWhenNoSurfaceIsAFluidOne) {
  // The far corner node alone takes component `corner`: its three edges miss a crossing, too few
  // to repair the node. The rows with the (2, 3) fluid sphere come first: the last one deletes it.
  struct Case {
    const char* name;
    bool fluid;
    COMPONENT corner;
    bool dies;
  } cases[] = {
      {"fluid and wall, into the fluid", true, 3, false},
      {"fluid and wall, into the wall", true, 1, true},
      {"walls only", false, 1, false},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    if (!cs.fluid && s23 != nullptr) {
      delete_surface(s23);
      s23 = nullptr;
    }
    count_and_store();
    std::fill(T()->components, T()->components + n_nodes(gmax()), 2);
    set_wall_flag_for_surface(intfc);
    ASSERT_EQ(is_wall_surface(s12), YES);
    paint_corner(4, cs.corner);
    if (cs.dies) {
      EXPECT_EXIT(
          {
            sorvanta_test::stdout_to_stderr();
            check_and_repair_crx(intfc, smin, smax);
          },
          testing::ExitedWithCode(255), "ERROR fill_missing_crx, surf is inconsistent.");
      continue;
    }
    testing::internal::CaptureStdout();
    const int repaired = check_and_repair_crx(intfc, smin, smax);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(repaired, YES);
    EXPECT_EQ(T()->n_crx, 3);
    if (cs.fluid)
      expect_filled_into_corner(4, 3, s23, 7, 9);
    else
      expect_filled_into_corner(4, 1, s12, 1, 4);
  }
}

// The nodes `pockets` of the 4 x 4 x 4 grid have component `inside` among nodes of component 2,
// each edge between the two kinds crossed once at its middle.
class NodePocketTest : public GridCrossings3dTest {
 protected:
  using Node = std::array<int, 3>;
  std::vector<EdgeCrossings> pocket_edges(const std::vector<Node>& pockets, COMPONENT inside = 3) {
    std::vector<EdgeCrossings> edges;
    for (const Node& p : pockets)
      for (int d = 0; d < 3; ++d)
        for (int sign : {1, -1}) {
          Node q = p;
          q[(size_t)d] += sign;
          if (std::find(pockets.begin(), pockets.end(), q) != pockets.end()) continue;
          edges.push_back(sign > 0 ? EdgeCrossings{p, d, {{0.5, inside, 2}}}
                                   : EdgeCrossings{q, d, {{0.5, 2, inside}}});
        }
    return edges;
  }
  void lay_out_pockets(const std::vector<Node>& pockets, const std::vector<EdgeCrossings>& edges,
                       COMPONENT inside = 3) {
    lay_out_edges(edges);
    std::fill(T()->components, T()->components + n_nodes(gmax()), 2);
    for (const Node& p : pockets) node(p[0], p[1], p[2]) = inside;
  }
  // The six edges about node p.
  std::vector<int> edges_about(const Node& p) {
    return {edge(p[0], p[1], p[2], EAST),  edge(p[0] - 1, p[1], p[2], EAST),
            edge(p[0], p[1], p[2], NORTH), edge(p[0], p[1] - 1, p[2], NORTH),
            edge(p[0], p[1], p[2], UPPER), edge(p[0], p[1], p[2] - 1, UPPER)};
  }
  int smax[3] = {4, 4, 4};
};

TEST_F(NodePocketTest, PocketWithinACellWhoseNeighboursShareOneOtherComponentAcrossOneCrossingEachIsDropped) {
  // The edge east of node (2, 2, 2) carries `east` instead, to node (3, 2, 2) of component `next`.
  // The nodes of a pocket are corners of one cell, joined by edges without a crossing.
  struct Case {
    const char* name;
    std::vector<Node> pockets;
    int lo;  // the box's lower x index
    std::vector<Crx> east;
    COMPONENT next;
    int dropped;
    COMPONENT inside = 3;
    bool wall_west = false;  // the edge west of node (2, 2, 2) is a wall edge, the switch on
  } cases[] = {
      {"one pocket", {{2, 2, 2}}, 0, {{0.5, 3, 2}}, 2, 1},
      {"two apart", {{1, 1, 1}, {2, 2, 2}}, 0, {{0.5, 3, 2}}, 2, 2},
      {"on the box face", {{2, 2, 2}}, 2, {{0.5, 3, 2}}, 2, 0},
      {"two crossings on an edge", {{2, 2, 2}}, 0, {{0.3, 3, 1}, {0.6, 1, 2}}, 2, 0},
      {"an edge without a crossing", {{2, 2, 2}}, 0, {}, 2, 0},
      {"neighbours of two components", {{2, 2, 2}}, 0, {{0.5, 3, 4}}, 4, 0},
      {"two adjacent", {{2, 2, 2}, {3, 2, 2}}, 0, {}, 3, 2},
      {"four about a cell face", {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, {3, 3, 2}}, 0, {}, 3, 4},
      {"three in a row, wider than a cell", {{1, 2, 2}, {2, 2, 2}, {3, 2, 2}}, 0, {}, 3, 0},
      {"eight at the corners of a cell, a droplet a cell across",
       {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, {3, 3, 2}, {2, 2, 3}, {3, 2, 3}, {2, 3, 3}, {3, 3, 3}},
       0,
       {},
       3,
       0},
      {"one component on both sides", {{2, 2, 2}}, 0, {{0.5, 2, 2}}, 2, 0, 2},
      {"a wall edge among the six", {{2, 2, 2}}, 0, {{0.5, 3, 2}}, 2, 0, 3, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    std::vector<EdgeCrossings> edges = pocket_edges(cs.pockets, cs.inside);
    const Node east_of = {2, 2, 2};
    edges.erase(std::remove_if(edges.begin(), edges.end(),
                               [&](const EdgeCrossings& ec) { return ec.ip == east_of && ec.axis == 0; }),
                edges.end());
    edges.push_back({east_of, 0, cs.east});
    lay_out_pockets(cs.pockets, edges, cs.inside);
    node(3, 2, 2) = cs.next;
    std::vector<int> before;
    for (const Node& p : cs.pockets)
      for (int e : edges_about(p)) before.push_back(count(e));
    if (cs.wall_west) {
      array_T("&T->edge_flag", (POINTER)&T()->edge_flag, 1, n_segments(gmax()), (int)sizeof(int));
      T()->edge_flag[edge(1, 2, 2, EAST)] = 1;
      set_use_wall_edge(YES);
    }
    int smin[3] = {cs.lo, 0, 0};
    EXPECT_EQ(drop_cell_pockets(intfc, smin, smax), cs.dropped);
    if (cs.wall_west) {
      set_use_wall_edge(NO);
      f_ree((POINTER)T()->edge_flag, "edge_flag");
      T()->edge_flag = NULL;
    }
    size_t m = 0;
    for (const Node& p : cs.pockets) {
      EXPECT_EQ(node(p[0], p[1], p[2]), cs.dropped > 0 ? 2 : cs.inside);
      for (int e : edges_about(p)) {
        EXPECT_EQ(count(e), cs.dropped > 0 ? 0 : before[m]);
        ++m;
      }
    }
  }
}

TEST_F(NodePocketTest, PocketWhoseCrossingsLieOnAClosedPieceOfItsOwnIsKept) {
  // The six crossings about node (2, 2, 2) lie on tris of a sphere of 0.8 cells about it, one each,
  // but for what a case changes: the last crossing filled on no tri, the last three on another
  // sphere, a crossing on the sphere also between nodes (1, 1, 1) and (2, 1, 1) of different
  // components, or a tri of the sphere taken out.
  enum Change { kNothing, kFilled, kOtherPiece, kSeparatesMore, kOpen };
  struct Case {
    const char* name;
    Change change;
    int dropped;
  } cases[] = {
      {"a piece of its own", kNothing, 0},         {"a crossing on no tri", kFilled, 1},
      {"crossings on two pieces", kOtherPiece, 1}, {"the piece separates two more nodes", kSeparatesMore, 1},
      {"the piece is not closed", kOpen, 1},
  };
  const Node p = {2, 2, 2};
  const double centre[3] = {0.52, 0.52, 0.52};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    SURFACE* s = make_surface(3, 2, NULL, NULL);
    ClosedSurface sphere = make_sphere(s, 0.2, 1, centre);
    ClosedSurface other = make_sphere(s, 0.2, 1, centre);
    std::vector<EdgeCrossings> edges = pocket_edges({p});
    if (cs.change == kSeparatesMore) edges.push_back({{1, 1, 1}, 0, {{0.5, 3, 2}}});
    lay_out_pockets({p}, edges);
    std::vector<int> six = edges_about(p);
    for (size_t k = 0; k < six.size(); ++k)
      crx(six[k], 0)->tri = (cs.change == kOtherPiece && k >= 3) ? other.tris[k] : sphere.tris[k];
    if (cs.change == kFilled) crx(six[5], 0)->tri = NULL;
    if (cs.change == kSeparatesMore) {
      node(1, 1, 1) = 3;
      crx(edge(1, 1, 1, EAST), 0)->tri = sphere.tris[6];
    }
    if (cs.change == kOpen) remove_tri_from_surface(sphere.tris.back(), s, NO);
    int smin[3] = {0, 0, 0};
    EXPECT_EQ(drop_cell_pockets(intfc, smin, smax), cs.dropped);
    EXPECT_EQ(node(2, 2, 2), cs.dropped > 0 ? 2 : 3);
    for (int e : six) EXPECT_EQ(count(e), cs.dropped > 0 ? 0 : 1);
    delete_surface(s);
  }
}

// Three nodes among nodes of component 2, each behind its six crossings into component 3, on a
// surface between the two: the winding number about them is one more than about the rest. The last
// one takes the component of the level they share, which the others' components decide, unless a
// crossing of its is missing: the count around the faces about it does not close, and no node changes.
TEST_F(NodePocketTest, NodesTakeTheComponentOfTheirWindingNumberWhereTheCountCloses) {
  struct Case {
    const char* name;
    COMPONENT given;  // the last node's component before
    bool missing;     // its first crossing is missing
    int changed;
    COMPONENT after;
  } cases[] = {{"all agree", 3, false, 0, 3},
               {"one disagrees", 2, false, 1, 3},
               {"a crossing missing", 2, true, 0, 2}};
  make_surface(3, 2, NULL, NULL);
  const std::vector<Node> pockets = {{1, 1, 1}, {3, 1, 1}, {2, 3, 3}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    std::vector<EdgeCrossings> edges = pocket_edges(pockets);
    if (cs.missing) edges.pop_back();
    lay_out_pockets(pockets, edges);
    node(2, 3, 3) = cs.given;
    int smin[3] = {0, 0, 0};
    EXPECT_EQ(settle_comps_by_winding(smin, smax, intfc), cs.changed);
    EXPECT_EQ(node(2, 3, 3), cs.after);
    EXPECT_EQ(node(1, 1, 1), 3);
    EXPECT_EQ(node(0, 0, 0), 2);
  }
}

// A body, the eight corners of a cell behind their crossings into component 3, in a box whose other
// nodes the sweeps took for component 3 too. They do so when they start from a stray sheet: a tri of a
// buffer zone's copy that the rebuild turned over and stretched along the box's edge line x = z = 0
// when it moved the tri's curve side off the box. Its crossings face the nodes of that line with
// component 2 and the rest of the box with 3, and the winding number about the rest is one more than
// about the line and one less than about the body. The count from the background decides (the rest
// of the box, of the side that most crossings facing it give it, as the interface has no default
// component), not the nodes' components: the rest of the box is of component 2 again and the body is
// kept, with or without the sheet.
TEST_F(NodePocketTest, NodesTakenForTheInsideDoNotOutvoteTheCrossingsOfABody) {
  struct Case {
    const char* name;
    int sheet;  // nodes of the line x = z = 0 that the sheet wraps, from y = 0
  } cases[] = {{"nothing crossed", 0}, {"an inverted sheet about the box's edge", 3}};
  const std::vector<Node> body = {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, {3, 3, 2},
                                  {2, 2, 3}, {3, 2, 3}, {2, 3, 3}, {3, 3, 3}};
  make_surface(3, 2, NULL, NULL);
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    std::vector<EdgeCrossings> edges = pocket_edges(body);
    std::vector<Node> line;
    for (int y = 0; y < cs.sheet; ++y) {
      line.push_back({0, y, 0});
      edges.push_back({{0, y, 0}, 0, {{0.01, 2, 3}}});
      edges.push_back({{0, y, 0}, 2, {{0.01, 2, 3}}});
    }
    if (cs.sheet > 0) edges.push_back({{0, cs.sheet - 1, 0}, 1, {{0.01, 2, 3}}});
    lay_out_pockets(body, edges);
    std::fill(T()->components, T()->components + n_nodes(gmax()), 3);
    for (const Node& q : line) node(q[0], q[1], q[2]) = 2;
    int smin[3] = {0, 0, 0};
    EXPECT_EQ(settle_comps_by_winding(smin, smax, intfc), 125 - 8 - cs.sheet);
    int wrong = 0;
    for (int k = 0; k <= 4; ++k)
      for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i) {
          const bool inside = std::find(body.begin(), body.end(), Node{i, j, k}) != body.end();
          if (node(i, j, k) != (inside ? 3 : 2) && ++wrong <= 4)
            ADD_FAILURE() << i << " " << j << " " << k << ": " << node(i, j, k);
        }
    EXPECT_EQ(wrong, 0);
  }
}

// Bodies of nodes on a grid of n cells a side whose walls cross one another, each a box of nodes
// behind crossings of its own into component 3 (a ball) or into 2 (a bubble of the outer phase); a
// crossing of body k lies at (k + 1) / 9 of its edge, so one edge may carry the walls of several.
// The surface lies between 3 and 2.
class WindingLevelTest : public NodePocketTest {
 protected:
  struct Body {
    Node lo, hi;
    bool bubble = false;
  };
  static bool within(const Body& b, const Node& p) {
    for (int d = 0; d < 3; ++d)
      if (p[(size_t)d] < b.lo[(size_t)d] || p[(size_t)d] > b.hi[(size_t)d]) return false;
    return true;
  }
  // The crossings of the bodies' walls on an n^3 grid, every node of component `given`; the walls of
  // body b lie on surfaces[b] where those are given, else on the interface's first surface.
  void lay_out_bodies(int n, const std::vector<Body>& bodies, COMPONENT given,
                      const std::vector<SURFACE*>& surfaces = {}) {
    use_grid(cube_grid(n));
    smax[0] = smax[1] = smax[2] = n;
    std::vector<EdgeCrossings> edges;
    std::vector<size_t> owners;  // the body of each crossing, in the order they are laid out
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
          for (int d = 0; d < 3; ++d) {
            Node p = {i, j, k}, q = p;
            if (++q[(size_t)d] > n) continue;
            EdgeCrossings ec = {p, d, {}};
            for (size_t b = 0; b < bodies.size(); ++b) {
              const bool into = within(bodies[b], q);
              if (within(bodies[b], p) == into) continue;
              const COMPONENT inside = bodies[b].bubble ? 2 : 3, outside = 5 - inside;
              ec.crx.push_back({(b + 1) / 9.0, into ? outside : inside, into ? inside : outside});
              owners.push_back(b);
            }
            if (!ec.crx.empty()) edges.push_back(ec);
          }
    lay_out_edges(edges);
    for (size_t k = 0; k < owners.size() && !surfaces.empty(); ++k)
      T()->crx_store[k].hs = Hyper_surf(surfaces[owners[k]]);
    std::fill(T()->components, T()->components + n_nodes(gmax()), given);
  }
  // The nodes whose component differs from what `inner` says, the first few reported.
  template <class Inner>
  int wrong_nodes(int n, Inner inner) {
    int wrong = 0;
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
          if (node(i, j, k) != (inner(Node{i, j, k}) ? 3 : 2) && ++wrong <= 4)
            ADD_FAILURE() << i << " " << j << " " << k << ": " << node(i, j, k);
    return wrong;
  }
};

// Where walls cross, the nodes take the side of their winding number from a level that no count of
// crossings decides: a bubble takes away from a ball what it covers, balls leave their union, and the
// background keeps the interface's default component (3 where a ball of 2 lies in 3) whatever side
// the nodes had; without one, of one surface for all walls the side most of its crossings give it,
// of surfaces of their own the higher component, 3, in whichever order they were made, unless the
// other side then holds only nodes within a cell, a pocket that the rebuild drops. Before, the
// level was the one that the most crossings agreed with: a bubble across half a ball tied with it,
// and the lowest level of equals gave the background the ball's side; a large bubble across a small
// ball outvoted the ball's wall. Later the first surface in the interface's list decided.
TEST_F(WindingLevelTest, CrossedWallsLeaveTheBallsLessTheBubblesOrTheirUnion) {
  enum Keeps { kBallsLessBubbles, kBubblesLessBalls, kUnion };  // the nodes of 3, or (the middle) of 2
  struct Case {
    const char* name;
    std::vector<Body> bodies;
    COMPONENT default_comp;
    Keeps keeps;
    bool own_surfaces = false;  // each body's walls a surface of its own, in the bodies' order
  } cases[] = {
      {"a bubble across half a ball",
       {{{3, 3, 3}, {8, 8, 8}}, {{6, 3, 3}, {11, 8, 8}, true}},
       2,
       kBallsLessBubbles},
      {"the bubble on the ball's lower side",
       {{{4, 3, 3}, {9, 8, 8}}, {{1, 3, 3}, {6, 8, 8}, true}},
       2,
       kBallsLessBubbles},
      {"a large bubble across a small ball",
       {{{2, 4, 4}, {5, 6, 6}}, {{4, 1, 1}, {11, 10, 10}, true}},
       2,
       kBallsLessBubbles},
      {"a ball of 2 in 3 less a ball of 3",
       {{{3, 3, 3}, {8, 8, 8}, true}, {{6, 3, 3}, {11, 8, 8}}},
       3,
       kBubblesLessBalls},
      {"two balls that overlap by half", {{{2, 3, 3}, {7, 8, 8}}, {{5, 3, 3}, {10, 8, 8}}}, 2, kUnion},
      {"no default component, a large ball of 2 less a ball of 3",
       {{{2, 2, 2}, {9, 9, 9}, true}, {{8, 4, 4}, {11, 7, 7}}},
       0,
       kBubblesLessBalls},
      {"no default component, surfaces of their own, a large bubble across a small ball made first",
       {{{2, 4, 4}, {5, 6, 6}}, {{4, 1, 1}, {11, 10, 10}, true}},
       0,
       kBubblesLessBalls,
       true},
      {"no default component, surfaces of their own, a large bubble made first across a small ball",
       {{{4, 1, 1}, {11, 10, 10}, true}, {{2, 4, 4}, {5, 6, 6}}},
       0,
       kBubblesLessBalls,
       true},
      {"no default component, surfaces of their own, a bubble whose part outside the ball lies within a "
       "cell",
       {{{8, 5, 5}, {9, 6, 6}, true}, {{3, 3, 3}, {8, 8, 8}}},
       0,
       kBallsLessBubbles,
       true},
      {"no default component, surfaces of their own, a small bubble made first across a large ball",
       {{{4, 1, 1}, {6, 3, 3}, true}, {{5, 2, 2}, {11, 10, 10}}},
       0,
       kBubblesLessBalls,
       true},
  };
  const int n = 12;
  for (const Case& cs : cases)
    for (COMPONENT given : {2, 3}) {
      SCOPED_TRACE(std::string(cs.name) + ", every node taken for " + std::to_string(given));
      release();
      SURFACE* s = make_surface(3, 2, NULL, NULL);
      std::vector<SURFACE*> own;
      for (size_t b = 0; b < cs.bodies.size() && cs.own_surfaces; ++b)
        own.push_back(cs.bodies[b].bubble ? make_surface(2, 3, NULL, NULL) : make_surface(3, 2, NULL, NULL));
      intfc->default_comp = cs.default_comp;
      lay_out_bodies(n, cs.bodies, given, own);
      int smin[3] = {0, 0, 0};
      (void)settle_comps_by_winding(smin, smax, intfc);
      EXPECT_EQ(wrong_nodes(n,
                            [&](const Node& p) {
                              bool ball = false, bubble = false;
                              for (const Body& b : cs.bodies) (b.bubble ? bubble : ball) |= within(b, p);
                              return cs.keeps == kUnion              ? ball
                                     : cs.keeps == kBallsLessBubbles ? ball && !bubble
                                                                     : !(bubble && !ball);
                            }),
                0);
      for (SURFACE* o : own) delete_surface(o);
      delete_surface(s);
    }
}

// A bubble across half a ball, each a surface of its own, the bubble made first: the space around them
// takes the side that the interface the step started from gives it, clear of that interface's
// surfaces, before the interface's default component and the convention (the higher component, 3).
// That interface tells nothing where its own surfaces cross one another, as walls made across one
// another do.
TEST_F(WindingLevelTest, TheSpaceAroundCrossedWallsKeepsTheSideItHadWhenTheStepBegan) {
  struct Sphere {
    double c[3];
    bool bubble;
  };
  struct Case {
    const char* name;
    std::vector<Sphere> before;  // the surfaces of the interface before the step, radius 0.15
    COMPONENT default_comp;
    bool balls_less_bubbles;
  } cases[] = {
      {"no interface before the step", {}, 0, false},
      {"the ball apart before", {{{0.458, 0.458, 0.458}, false}}, 0, true},
      {"the ball apart before, the default component 3", {{{0.458, 0.458, 0.458}, false}}, 3, true},
      {"a bubble apart before, the default component 2", {{{0.708, 0.458, 0.458}, true}}, 2, false},
      {"the two crossing before", {{{0.458, 0.458, 0.458}, false}, {{0.708, 0.458, 0.458}, true}}, 0, false},
  };
  const std::vector<Body> bodies = {{{6, 3, 3}, {11, 8, 8}, true}, {{3, 3, 3}, {8, 8, 8}}};
  const int n = 12;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    RECT_GRID before_grid = cube_grid(n);
    INTERFACE* before = NULL;
    if (!cs.before.empty()) {
      before = front_interface(3, kState16);
      set_topological_grid(before, &before_grid);
      for (const Sphere& b : cs.before)
        make_sphere(b.bubble ? make_surface(2, 3, NULL, NULL) : make_surface(3, 2, NULL, NULL), 0.15, 2, b.c);
      ASSERT_EQ(make_tri_comp_lists(before), YES);
      set_current_interface(intfc);
    }
    std::vector<SURFACE*> own;
    for (const Body& b : bodies)
      own.push_back(b.bubble ? make_surface(2, 3, NULL, NULL) : make_surface(3, 2, NULL, NULL));
    intfc->default_comp = cs.default_comp;
    lay_out_bodies(n, bodies, 2, own);
    INTERFACE* outer = set_interface_before_step(before);
    int smin[3] = {0, 0, 0};
    (void)settle_comps_by_winding(smin, smax, intfc);
    EXPECT_EQ(set_interface_before_step(outer), before);
    EXPECT_EQ(wrong_nodes(n,
                          [&](const Node& p) {
                            const bool ball = within(bodies[1], p), bubble = within(bodies[0], p);
                            return cs.balls_less_bubbles ? ball && !bubble : !(bubble && !ball);
                          }),
              0);
    for (SURFACE* o : own) delete_surface(o);
    if (before != NULL) {
      (void)delete_interface(before);
      set_current_interface(intfc);
    }
  }
}

// A ball holding droplets of its own, single nodes: a crowd whose crossings outnumber the ball's wall,
// or six about one node of the ball that their walls alone enclose (its crossings all give it the
// outer side). The ball keeps its body between them, that node too. Before, the droplets' crossings
// outvoted the wall and only the droplets were kept.
TEST_F(WindingLevelTest, DropletsInABallDoNotDecideForTheBallAroundThem) {
  struct Case {
    const char* name;
    int n;
    std::vector<Body> droplets;
  } cases[] = {{"a crowd", 16, {}},
               {"six about one node",
                12,
                {{{4, 5, 5}, {4, 5, 5}},
                 {{6, 5, 5}, {6, 5, 5}},
                 {{5, 4, 5}, {5, 4, 5}},
                 {{5, 6, 5}, {5, 6, 5}},
                 {{5, 5, 4}, {5, 5, 4}},
                 {{5, 5, 6}, {5, 5, 6}}}}};
  for (int k = 3; k <= 13; k += 2)
    for (int j = 3; j <= 13; j += 2)
      for (int i = 3; i <= 13; i += 2) cases[0].droplets.push_back({{i, j, k}, {i, j, k}});
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    release();
    SURFACE* s = make_surface(3, 2, NULL, NULL);
    intfc->default_comp = 2;
    std::vector<Body> bodies = {{{1, 1, 1}, {cs.n - 2, cs.n - 2, cs.n - 2}}};
    bodies.insert(bodies.end(), cs.droplets.begin(), cs.droplets.end());
    lay_out_bodies(cs.n, bodies, 2);
    int smin[3] = {0, 0, 0};
    (void)settle_comps_by_winding(smin, smax, intfc);
    EXPECT_EQ(wrong_nodes(cs.n, [&](const Node& p) { return within(bodies[0], p); }), 0);
    delete_surface(s);
  }
}

TEST_F(NodePocketTest, RebuildEntryDropsAPocket) {
  // A small sphere inside one block, away from the grid lines, carries the crossings and has
  // component 2 outside it.
  const double c[3] = {0.125, 0.125, 0.125};
  make_sphere(make_surface(3, 2, NULL, NULL), 0.05, 1, c);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  lay_out_pockets({{2, 2, 2}}, pocket_edges({{2, 2, 2}}));
  int smin[3] = {0, 0, 0};
  EXPECT_EQ(remove_unphysical_crossings3d(intfc, smin, smax), YES);
  EXPECT_EQ(node(2, 2, 2), 2);
  EXPECT_EQ(node(0, 0, 0), 2);
  for (int e : edges_about({2, 2, 2})) EXPECT_EQ(count(e), 0);
}

TEST_F(GridCrossings3dTest, SurfaceFoundByItsComponentsInEitherOrder) {
  EXPECT_EQ(find_surf_with_comp(intfc, 1, 2), nullptr);  // no surfaces yet
  SURFACE* a = make_surface(1, 2, NULL, NULL);
  SURFACE* b = make_surface(2, 3, NULL, NULL);
  (void)make_surface(2, 1, NULL, NULL);
  struct Case {
    int c1, c2;
    SURFACE* want;
  } cases[] = {{1, 2, a}, {2, 1, a}, {3, 2, b}, {1, 3, nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(find_surf_with_comp(intfc, c.c1, c.c2), c.want) << c.c1 << " " << c.c2;
}

TEST_F(GridCrossings3dTest, BoundaryCurvesAreFoundOnTheirSideOfTheDomain) {
  set_computational_grid(intfc, &gr);
  EXPECT_EQ(curves_on_bdry_side(0, 0, intfc), NO);  // no curves
  // A curve along x on the domain's lower y side, first not flagged as a boundary.
  double lo = gr.L[0] + 0.2 * (gr.U[0] - gr.L[0]), hi = gr.L[0] + 0.8 * (gr.U[0] - gr.L[0]);
  double zm = 0.5 * (gr.L[2] + gr.U[2]);
  CURVE* c = make_curve(1, 2, make_node(point3(lo, gr.L[1], zm)), make_node(point3(hi, gr.L[1], zm)));
  EXPECT_EQ(curves_on_bdry_side(1, 0, intfc), NO);
  Boundary(c) = 1;
  struct Case {
    int dir, side, want;
  } cases[] = {{1, 0, YES}, {1, 1, NO}, {0, 0, NO}, {2, 0, NO}};
  for (const Case& k : cases) EXPECT_EQ(curves_on_bdry_side(k.dir, k.side, intfc), k.want) << k.dir << k.side;
}

TEST(AdjacentCellTest, SameCellOrSharedFace) {
  struct Case {
    int a[3], b[3];
    int want;
  } cases[] = {{{1, 1, 1}, {1, 1, 1}, YES},
               {{1, 1, 1}, {1, 2, 1}, YES},
               {{1, 1, 1}, {2, 2, 1}, NO},
               {{1, 1, 1}, {1, 1, 3}, NO}};
  for (Case& c : cases) EXPECT_EQ(adjacent_cell(c.a, c.b), c.want);
}

}  // namespace
