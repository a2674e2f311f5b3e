// The three-component rebuild's steps on a front whose fluids meet walls: node components from the
// walls alone and from an earlier interface, the component tracking that stops at wall edges, the
// face tables, the missing wall surfaces, the crossings kept on each edge and the wall curves, with
// their fatal exits.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_cube_grid.h"

namespace {

constexpr int r3c_n = 16;  // cells each way of the unit cube

// Wall 1 outside a vertical cylinder of radius 0.3 on the box axis; inside it fluid 2 below the plane
// z = z0 + 0.1 x and fluid 3 above. z0 keeps the plane off the grid nodes.
constexpr double r3c_z0 = 0.544;
COMPONENT r3c_cylinder(POINTER, double* x) {
  if (std::hypot(x[0] - 0.5, x[1] - 0.5) > 0.3) return 1;
  return x[2] < r3c_z0 + 0.1 * x[0] ? 2 : 3;
}

// Wall 1 below z = 0.26, fluid 3 above it with a ball of fluid 2 that touches no wall.
COMPONENT r3c_floor(POINTER, double* x) {
  if (x[2] < 0.26) return 1;
  return std::hypot(x[0] - 0.5, x[1] - 0.5, x[2] - 0.62) < 0.2 ? 2 : 3;
}

// A ball of fluid 2 in fluid 3: no wall at all.
COMPONENT r3c_ball(POINTER, double* x) {
  return std::hypot(x[0] - 0.5, x[1] - 0.5, x[2] - 0.5) < 0.3 ? 2 : 3;
}

using R3cFunc = COMPONENT (*)(POINTER, double*);

class Rebuild3CompTest : public FrontTest {
 public:
  void TearDown() override {
    reset_rebuild3comp_for_tests();
    reset_face_crx3d_for_tests();
    FrontTest::TearDown();
  }

  // The front's interface made from func on the unit cube, the cube grid its topological grid.
  void build(R3cFunc func, size_t sizest = 0) {
    gr_ = cube_grid(r3c_n);
    intfc_ = front_interface(3, sizest);
    set_computational_grid(intfc_, &gr_);
    if (func != nullptr) {
      SURFACE* s[20];
      CURVE* c[20];
      int ns = 0, nc = 0;
      ASSERT_EQ(make_surfaces_from_comp(&gr_, func, NULL, s, c, &ns, &nc), YES);
    }
    set_topological_grid(intfc_, &gr_);
    front_.rect_grid = &gr_;
    front_.interf = intfc_;
    front_.sizest = sizest;
    // The surfaces end half a cell inside the cube: the box keeps to the nodes within their reach.
    for (int d = 0; d < 3; ++d) {
      smin_[d] = 1;
      smax_[d] = r3c_n - 1;
    }
  }

  // The crossing tables and edge flags of the rebuild's steps 3 to 5, on the cube grid.
  void prepare() {
    T_ = table_of_interface(intfc_);
    make_interface_topology_lists(intfc_);
    set_crx_storage_for_reconstruction(intfc_, NO);
    interpolate_intfc_states(intfc_) = NO;
    (void)insert_grid_intfc_crossings(intfc_);
    int n_segs = 0, n_nodes = 0;
    grid_sizes(&T_->rect_grid, &n_segs, &n_nodes);
    uni_array(&T_->edge_flag, n_segs, sizeof(int));
    for (int e = 0; e < n_segs; ++e) T_->edge_flag[e] = -1;
    set_use_wall_edge(NO);
    set_wall_flag_for_surface(intfc_);
  }

  // The steps up to the node components of the fluid region; the answer of their completion.
  int through_node_components() {
    prepare();
    fill_comp_from_solid_intfc(&front_, smin_, smax_);
    set_use_wall_edge(YES);
    return remove_unphysical_crossings3d(intfc_, smin_, smax_);
  }

  // The steps up to the crossings kept on each edge.
  void through_wall_crossings() {
    ASSERT_EQ(through_node_components(), YES);
    make_curve_crx_face_tables(intfc_, smin_, smax_);
    make_wall_surfaces(intfc_, smin_, smax_);
    set_wall_crossings3d(intfc_, smin_, smax_);
  }

  COMPONENT& comp(const int* ip) {
    const int* g = T_->rect_grid.gmax;
    return T_->components[ip[0] + (g[0] + 1) * (ip[1] + (g[1] + 1) * ip[2])];
  }
  int edge(const int* ip, int dir) { return seg_index3d(ip[0], ip[1], ip[2], dir, T_->rect_grid.gmax); }
  void coords(const int* ip, double* x) {
    for (int d = 0; d < 3; ++d) x[d] = gr_.L[d] + ip[d] * gr_.h[d];
  }

  // Every box node, and every box edge with its next node.
  void each_node(const std::function<void(int*)>& f) {
    int ip[3];
    for (ip[2] = smin_[2]; ip[2] <= smax_[2]; ++ip[2])
      for (ip[1] = smin_[1]; ip[1] <= smax_[1]; ++ip[1])
        for (ip[0] = smin_[0]; ip[0] <= smax_[0]; ++ip[0]) f(ip);
  }
  void each_edge(const std::function<void(int*, int, int*)>& f) {
    const int dirs[3] = {EAST, NORTH, UPPER};
    each_node([&](int* ip) {
      for (int d = 0; d < 3; ++d) {
        if (ip[d] == smax_[d]) continue;
        int next[3] = {ip[0], ip[1], ip[2]};
        ++next[d];
        f(ip, dirs[d], next);
      }
    });
  }
  // Every box face with a curve crossing, in sweep order.
  void each_curve_face(const std::function<void(int*, int, int)>& f) {
    const int dirs[3] = {EAST, NORTH, UPPER};
    each_node([&](int* ip) {
      for (int d = 0; d < 3; ++d) {
        if (ip[(d + 1) % 3] == smax_[(d + 1) % 3] || ip[(d + 2) % 3] == smax_[(d + 2) % 3]) continue;
        const int fi = face_index3d(ip[0], ip[1], ip[2], dirs[d], T_->rect_grid.gmax);
        if (T_->curve_crx_count[fi] != 0) f(ip, dirs[d], fi);
      }
    });
  }

  // Gives each face with a curve crossing a crossing at the face's centre, not yet on a curve; the
  // first `limit` faces only when limit >= 0.
  std::vector<POINT*> install_face_crossings(int limit = -1) {
    std::vector<POINT*> pts;
    int used = 0;
    each_curve_face([&](int* ip, int dir, int fi) {
      if (limit >= 0 && used >= limit) {
        T_->curve_crx_count[fi] = 0;
        return;
      }
      double x[3];
      coords(ip, x);
      const int n = (dir == EAST) ? 0 : (dir == NORTH) ? 1 : 2;
      for (int d = 0; d < 3; ++d)
        if (d != n) x[d] += 0.5 * gr_.h[d];
      CRXING* X = T_->curve_crx_store + used;
      X->pt = Point(x);
      X->hsb = NULL;
      X->crx_num = 0;
      T_->curve_crx_lists[fi][0] = used++;
      T_->curve_crx_type[fi] = 1;
      pts.push_back(X->pt);
    });
    return pts;
  }

  static bool r3c_in_cylinder(const double* x) { return std::hypot(x[0] - 0.5, x[1] - 0.5) < 0.3; }

  RECT_GRID gr_{};
  INTERFACE* intfc_ = nullptr;
  INTERFACE_TABLE* T_ = nullptr;
  Front front_ = front_test::zero_front();
  int smin_[3] = {0, 0, 0}, smax_[3] = {0, 0, 0};
};

int r3c_bounded_by(INTERFACE* intfc, CURVE* c);

int r3c_count_surfaces(INTERFACE* intfc) {
  int n = 0;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) ++n;
  return n;
}

// The states on each side of every point, numbered so that no two agree.
void r3c_number_states(INTERFACE* intfc) {
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  double k = 0;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    Locstate sl, sr;
    slsr(p, hse, hs, &sl, &sr);
    fill_state(sl, {k, 1});
    fill_state(sr, {k + 0.5, 2});
    k += 1;
  }
}

// The distinct first values of the states on comp's side.
std::set<double> r3c_side_values(INTERFACE* intfc, COMPONENT comp) {
  std::set<double> v;
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    Locstate sl, sr;
    slsr(p, hse, hs, &sl, &sr);
    if (positive_component(hs) == comp) v.insert(values(sr)[0]);
    if (negative_component(hs) == comp) v.insert(values(sl)[0]);
  }
  return v;
}

TEST_F(Rebuild3CompTest, TheSolidCopyMergesTheFluidsIntoTheOneThatTouchesAWall) {
  struct Case {
    const char* name;
    R3cFunc func;
    size_t front_sizest;  // 0: no state is copied
    COMPONENT keep;
    int solid_surfaces;
  } cases[] = {
      {"cylinder", r3c_cylinder, kState16, 2, 2},
      {"floor, only fluid 3 on the wall", r3c_floor, kState16, 3, 1},
      {"ball, no wall", r3c_ball, kState16, 3, 0},
      {"cylinder, state size 0", r3c_cylinder, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.func, kState16);
    r3c_number_states(intfc_);
    const int n_before = r3c_count_surfaces(intfc_);
    COMPONENT keep = -1;
    testing::internal::CaptureStdout();
    INTERFACE* solid = merge_surfaces_on_wall(intfc_, c.front_sizest, &keep);
    const std::string out = testing::internal::GetCapturedStdout();
    // Without a wall there is no state on the kept fluid's side to copy.
    EXPECT_EQ(out == "NO ref state: in get_wall_physical_state, no suitable state.\n", c.solid_surfaces == 0)
        << out;
    EXPECT_EQ(current_interface(), intfc_);
    EXPECT_EQ(keep, c.keep);
    EXPECT_EQ(r3c_count_surfaces(intfc_), n_before);
    ASSERT_EQ(r3c_count_surfaces(solid), c.solid_surfaces);
    const COMPONENT drop = (keep == 2) ? 3 : 2;
    for (SURFACE** s = solid->surfaces; s != NULL && *s != NULL; ++s) {
      EXPECT_NE(positive_component(Hyper_surf(*s)), drop);
      EXPECT_NE(negative_component(Hyper_surf(*s)), drop);
    }
    if (c.solid_surfaces > 0) {
      // The fluid side of the walls carries one state, the reference, unless states are not copied.
      const size_t n_values = r3c_side_values(solid, keep).size();
      if (c.front_sizest != 0)
        EXPECT_EQ(n_values, 1u);
      else
        EXPECT_GT(n_values, 1u);
      EXPECT_GT(r3c_side_values(intfc_, keep).size(), 1u);  // the front's own states are untouched
    }
    (void)delete_interface(solid);
    set_current_interface(intfc_);
  }
}

TEST_F(Rebuild3CompTest, TwoFluidSurfacesOfOnePairLoseOnlyTheFirst) {
  build(r3c_ball);
  SURFACE* second = make_surface(3, 2, NULL, NULL);
  double a[3] = {0.1, 0.1, 0.1}, b[3] = {0.15, 0.1, 0.1}, c[3] = {0.1, 0.15, 0.1};
  TRI* t = make_tri(Point(a), Point(b), Point(c), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, second);
  COMPONENT keep = -1;
  INTERFACE* solid = merge_surfaces_on_wall(intfc_, 0, &keep);
  ASSERT_EQ(r3c_count_surfaces(solid), 1);
  EXPECT_EQ(keep, 2);  // the surface left carries fluid 2, and after the merge only it
  EXPECT_EQ(positive_component(Hyper_surf(solid->surfaces[0])), 2);
  EXPECT_EQ(negative_component(Hyper_surf(solid->surfaces[0])), 2);
  (void)delete_interface(solid);
  set_current_interface(intfc_);
}

TEST_F(Rebuild3CompTest, TheWallsAloneGiveTheWallNodesAndTheEdgeFlags) {
  struct Case {
    const char* name;
    R3cFunc func;
    COMPONENT default_comp;  // of an interface without surfaces
  } cases[] = {
      {"cylinder", r3c_cylinder, 1},
      {"ball, no wall", r3c_ball, 1},
      {"no surface, fluid default", nullptr, 2},
      {"no surface, wall default", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.func);
    intfc_->default_comp = c.default_comp;
    prepare();
    fill_comp_from_solid_intfc(&front_, smin_, smax_);
    EXPECT_EQ(current_interface(), intfc_);
    auto wall = [&](const int* ip) {
      double x[3];
      coords(ip, x);
      if (c.func == r3c_cylinder) return !r3c_in_cylinder(x);
      return false;
    };
    each_node([&](int* ip) { EXPECT_EQ(comp(ip), wall(ip) ? 1 : -1); });
    int counts[3] = {0, 0, 0};
    each_edge([&](int* ip, int dir, int* next) {
      int want = INSIDE_WALL;
      if (wall(ip) != wall(next))
        want = ON_WALL;
      else if (wall(ip) || (c.func == nullptr && c.default_comp == 1))
        want = OUTSIDE_WALL;
      ASSERT_EQ(T_->edge_flag[edge(ip, dir)], want)
          << ip[0] << " " << ip[1] << " " << ip[2] << " dir " << dir;
      ++counts[want];
    });
    if (c.func == r3c_cylinder) {
      for (int k = 0; k < 3; ++k) EXPECT_GT(counts[k], 0) << k;
    }
  }
}

TEST_F(Rebuild3CompTest, AnEarlierInterfaceFillsOnlyUnsetNodesWellAwayFromItsSurfaces) {
  build(r3c_ball);
  INTERFACE* prev = intfc_;
  make_interface_topology_lists(prev);
  build(r3c_cylinder);
  set_current_interface(intfc_);
  prepare();
  const int* g = T_->rect_grid.gmax;
  const int n_nodes = (g[0] + 1) * (g[1] + 1) * (g[2] + 1);
  for (int i = 0; i < n_nodes; ++i) T_->components[i] = -1;
  for (int d = 0; d < 3; ++d) {  // the whole grid: nodes on its sides have blocks outside it
    smin_[d] = 0;
    smax_[d] = r3c_n;
  }
  const int preset[3] = {8, 8, 8};  // the ball's centre: fluid 2 in prev
  comp(preset) = 7;
  fill_comp_from_prev_intfc(intfc_, smin_, smax_);  // no earlier interface: nothing
  EXPECT_EQ(comp(preset), 7);
  intfc_->prev_intfc = prev;
  fill_comp_from_prev_intfc(intfc_, smin_, smax_);
  EXPECT_EQ(comp(preset), 7);
  int set = 0;
  each_node([&](int* ip) {
    if (ip[0] == 8 && ip[1] == 8 && ip[2] == 8) return;
    double x[3];
    coords(ip, x);
    const double r = std::hypot(x[0] - 0.5, x[1] - 0.5, x[2] - 0.5);
    bool at_side = false;
    for (int d = 0; d < 3; ++d) at_side = at_side || ip[d] == 0 || ip[d] == r3c_n;
    if (at_side || std::fabs(r - 0.3) < 0.5 * gr_.h[0]) {
      EXPECT_EQ(comp(ip), -1) << ip[0] << " " << ip[1] << " " << ip[2];
    } else if (std::fabs(r - 0.3) > 2.5 * gr_.h[0]) {
      EXPECT_EQ(comp(ip), r < 0.3 ? 2 : 3) << ip[0] << " " << ip[1] << " " << ip[2];
      ++set;
    }
  });
  EXPECT_GT(set, 100);
  intfc_->prev_intfc = NULL;
}

TEST_F(Rebuild3CompTest, TrackingStopsAtWallEdgesAndEachEdgeKeepsTheCrossingItMayUse) {
  build(r3c_cylinder);
  through_wall_crossings();
  // The tracking kept the wall nodes and filled the two fluids without crossing a wall edge.
  each_node([&](int* ip) {
    double x[3];
    coords(ip, x);
    const double above = x[2] - (r3c_z0 + 0.1 * x[0]);
    const COMPONENT want = !r3c_in_cylinder(x) ? 1 : (above < 0 ? 2 : 3);
    if (want != 1 && std::fabs(above) < 0.15 * gr_.h[2])  // the fluid surface is planar only to within that
      EXPECT_TRUE(comp(ip) == 2 || comp(ip) == 3) << ip[0] << " " << ip[1] << " " << ip[2];
    else
      EXPECT_EQ(comp(ip), want) << ip[0] << " " << ip[1] << " " << ip[2];
  });
  int n_on = 0;
  each_edge([&](int* ip, int dir, int* next) {
    const int e = edge(ip, dir);
    const int k = T_->seg_crx_count[e];
    switch (T_->edge_flag[e]) {
      case ON_WALL: {
        ASSERT_EQ(k, 1);
        const CRXING* X = T_->crx_store + T_->seg_crx_lists[e][0];
        EXPECT_EQ(is_wall_surface(Surface_of_hs(X->hs)), YES);
        EXPECT_EQ(X->lcomp, comp(ip));
        EXPECT_EQ(X->ucomp, comp(next));
        ++n_on;
        break;
      }
      case OUTSIDE_WALL:
        EXPECT_EQ(k, 0);
        break;
      default:
        EXPECT_LE(k, 1);
    }
  });
  EXPECT_GT(n_on, 0);
  // The faces marked for a curve crossing are those whose corners carry three components.
  int marked = 0;
  each_curve_face([&](int*, int, int) { ++marked; });
  EXPECT_EQ(marked, T_->n_curve_crx);
  EXPECT_GT(marked, 4);
  // Every pair met on a wall edge had its wall surface: none was made.
  EXPECT_EQ(r3c_count_surfaces(intfc_), 3);
}

TEST_F(Rebuild3CompTest, AWallEdgeKeepsItsWallCrossingPutOnTheNodeComponents) {
  build(r3c_cylinder, kState16);
  ASSERT_EQ(through_node_components(), YES);
  make_curve_crx_face_tables(intfc_, smin_, smax_);
  // Three ON_WALL edges of one crossing each: the first is left alone, the second gets a wrong
  // upper side, the third a fluid crossing in front of its wall crossing.
  std::vector<int> walls;
  int fluid = -1;
  each_edge([&](int* ip, int dir, int*) {
    const int e = edge(ip, dir);
    if (T_->edge_flag[e] == ON_WALL && T_->seg_crx_count[e] == 1 && walls.size() < 3) walls.push_back(e);
    if (T_->edge_flag[e] == INSIDE_WALL && T_->seg_crx_count[e] == 1 && fluid < 0)
      fluid = T_->seg_crx_lists[e][0];
  });
  ASSERT_EQ(walls.size(), 3u);
  ASSERT_GE(fluid, 0);
  // Two fluid edges of two crossings each: one between the two fluids keeps the crossing that
  // separates them, one inside fluid 2 keeps none.
  int across = -1, within = -1;
  each_edge([&](int* ip, int dir, int* next) {
    const int e = edge(ip, dir);
    if (T_->edge_flag[e] != INSIDE_WALL) return;
    if (across < 0 && comp(ip) == 2 && comp(next) == 3 && T_->seg_crx_count[e] == 1) across = e;
    if (within < 0 && comp(ip) == 2 && comp(next) == 2 && T_->seg_crx_count[e] == 0) within = e;
  });
  ASSERT_GE(across, 0);
  ASSERT_GE(within, 0);
  const int wall_idx = T_->seg_crx_lists[walls[0]][0];
  int across_list[2] = {wall_idx, T_->seg_crx_lists[across][0]};
  int within_list[2] = {fluid, fluid};
  T_->seg_crx_lists[across] = across_list;
  T_->seg_crx_count[across] = 2;
  T_->seg_crx_lists[within] = within_list;
  T_->seg_crx_count[within] = 2;
  CRXING* kept = T_->crx_store + T_->seg_crx_lists[walls[0]][0];
  CRXING* wrong = T_->crx_store + T_->seg_crx_lists[walls[1]][0];
  POINT* kept_pt = kept->pt;
  POINT* wrong_pt = wrong->pt;
  const COMPONENT wrong_u = wrong->ucomp;
  wrong->ucomp = 9;
  int behind[2] = {fluid, T_->seg_crx_lists[walls[2]][0]};
  T_->seg_crx_lists[walls[2]] = behind;
  T_->seg_crx_count[walls[2]] = 2;
  set_wall_crossings3d(intfc_, smin_, smax_);
  EXPECT_EQ(kept->pt, kept_pt);
  EXPECT_EQ(wrong->ucomp, wrong_u);
  EXPECT_NE(wrong->pt, wrong_pt);  // a new point at the same place
  for (int d = 0; d < 3; ++d) EXPECT_EQ(Coords(wrong->pt)[d], Coords(wrong_pt)[d]);
  EXPECT_EQ(Surface_of_hs(wrong->hs), find_surf_with_comp(intfc_, wrong->lcomp, wrong->ucomp));
  EXPECT_EQ(T_->seg_crx_count[walls[2]], 1);
  EXPECT_EQ(T_->seg_crx_lists[walls[2]][0], behind[1]);
  EXPECT_EQ(T_->seg_crx_count[across], 1);
  EXPECT_EQ(T_->seg_crx_lists[across][0], across_list[1]);
  EXPECT_EQ(T_->seg_crx_count[within], 0);
}

TEST_F(Rebuild3CompTest, TheFaceSweepMarksThreeComponentFacesOfTheBoxOnly) {
  build(r3c_ball);
  prepare();
  const int* g = T_->rect_grid.gmax;
  const int n_nodes = (g[0] + 1) * (g[1] + 1) * (g[2] + 1);
  unsigned seed = 12345;
  for (int i = 0; i < n_nodes; ++i) {
    seed = seed * 1103515245u + 12345u;
    T_->components[i] = 1 + (int)((seed >> 16) % 3);
  }
  int smin[3] = {2, 3, 4}, smax[3] = {5, 7, 6};
  make_curve_crx_face_tables(intfc_, smin, smax);
  // A face counts when it lies in the box: its lower node in the box and the box going on across
  // the face (an x-face on the box's last x node counts, one on its last y or z node does not).
  const int dirs[3] = {EAST, NORTH, UPPER};
  int want_total = 0, on_last = 0;
  for (int iz = 0; iz < g[2]; ++iz)
    for (int iy = 0; iy < g[1]; ++iy)
      for (int ix = 0; ix < g[0]; ++ix)
        for (int d = 0; d < 3; ++d) {
          const int ip[3] = {ix, iy, iz};
          bool in = true;
          for (int k = 0; k < 3; ++k) in = in && ip[k] >= smin[k] && ip[k] <= smax[k] - (k == d ? 0 : 1);
          int v[4];
          (void)vertex_index_of_face(v, ix, iy, iz, dirs[d], g);
          const COMPONENT* c = T_->components;
          const int want = in && is_curve_crx(c[v[0]], c[v[3]], c[v[1]], c[v[2]]) ? 1 : 0;
          ASSERT_EQ(T_->curve_crx_count[face_index3d(ix, iy, iz, dirs[d], g)], want)
              << ix << " " << iy << " " << iz << " dir " << dirs[d];
          want_total += want;
          on_last += want && ip[d] == smax[d];
        }
  EXPECT_EQ(T_->n_curve_crx, want_total);
  EXPECT_GT(on_last, 0);
  free_curve_crx_face_tables(intfc_);
  EXPECT_EQ(T_->edge_flag, nullptr);
  EXPECT_EQ(T_->curve_crx_count, nullptr);
}

TEST_F(Rebuild3CompTest, AComponentPairWithoutAWallSurfaceGetsOneNewSurface) {
  build(r3c_cylinder);
  through_wall_crossings();
  // Fluid 2 meets a new wall 7 across several ON_WALL edges.
  int n_edges = 0;
  each_edge([&](int* ip, int dir, int* next) {
    if (n_edges == 3 || dir != EAST || T_->edge_flag[edge(ip, dir)] != ON_WALL || comp(ip) != 2) return;
    comp(next) = 7;
    ++n_edges;
  });
  ASSERT_EQ(n_edges, 3);
  testing::internal::CaptureStdout();
  make_wall_surfaces(intfc_, smin_, smax_);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("#wall surf  new wall surface made 7  2\n"), std::string::npos) << out;
  ASSERT_EQ(r3c_count_surfaces(intfc_), 4);
  SURFACE* s = intfc_->surfaces[3];
  EXPECT_EQ(negative_component(Hyper_surf(s)), 7);
  EXPECT_EQ(positive_component(Hyper_surf(s)), 2);
  EXPECT_EQ(is_wall_surface(s), YES);
  EXPECT_EQ(s->num_tri, 0);
  EXPECT_TRUE(no_tris_on_surface(s));
  // With the wall switch off nothing is made.
  comp(smin_) = 8;
  set_use_wall_edge(NO);
  make_wall_surfaces(intfc_, smin_, smax_);
  EXPECT_EQ(r3c_count_surfaces(intfc_), 4);
}

TEST_F(Rebuild3CompTest, ANewFluidWallSurfaceTakesItsKindFromTheLastSurfaceOfItsWall) {
  build(r3c_cylinder);
  through_wall_crossings();
  // Pretend the wall surface between 1 and fluid 3 is none: a new one is made with the wave type
  // and index of the last other surface with 1 on its negative side and a fluid on its positive one.
  SURFACE* w13 = find_surf_with_comp(intfc_, 1, 3);
  SURFACE* w12 = find_surf_with_comp(intfc_, 1, 2);
  ASSERT_NE(w13, nullptr);
  ASSERT_NE(w12, nullptr);
  w13->wall_flag = 0;
  int k = 0;
  SURFACE* last = nullptr;
  for (SURFACE** s = intfc_->surfaces; s != NULL && *s != NULL; ++s, ++k) {
    wave_type(Hyper_surf(*s)) = 100 + k;
    if (negative_component(Hyper_surf(*s)) == 1 && positive_component(Hyper_surf(*s)) != 1) last = *s;
  }
  ASSERT_NE(last, nullptr);
  testing::internal::CaptureStdout();
  make_wall_surfaces(intfc_, smin_, smax_);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string line = "#type " + std::to_string(wave_type(Hyper_surf(last))) + "  index " +
                           std::to_string(Hyper_surf_index(Hyper_surf(last))) + "\n";
  EXPECT_NE(out.find("#wall surf  new wall surface made 1  3\n"), std::string::npos) << out;
  EXPECT_NE(out.find(line), std::string::npos) << out;
  ASSERT_EQ(r3c_count_surfaces(intfc_), 4);
  SURFACE* s = intfc_->surfaces[3];
  EXPECT_EQ(negative_component(Hyper_surf(s)), 1);
  EXPECT_EQ(positive_component(Hyper_surf(s)), 3);
  EXPECT_EQ(wave_type(Hyper_surf(s)), wave_type(Hyper_surf(last)));
  EXPECT_EQ(Hyper_surf_index(Hyper_surf(s)), Hyper_surf_index(Hyper_surf(last)));
}

TEST_F(Rebuild3CompTest, OneWallCurvePerTripleFromItsFirstToItsSecondFace) {
  build(r3c_cylinder);
  through_wall_crossings();
  const std::vector<POINT*> pts = install_face_crossings();
  ASSERT_GT(pts.size(), 2u);  // the triple is met on many faces
  std::set<CURVE*> before;
  for (CURVE** c = intfc_->curves; c != NULL && *c != NULL; ++c) before.insert(*c);
  strip_wall_moving_curves(intfc_);
  make_wall_curves(intfc_, smin_, smax_);
  std::vector<CURVE*> made;
  for (CURVE** c = intfc_->curves; c != NULL && *c != NULL; ++c)
    if (before.count(*c) == 0) made.push_back(*c);
  ASSERT_EQ(made.size(), 1u);
  CURVE* c = made[0];
  EXPECT_EQ(curve_type(c), WALL_CURVE_HSBDRY);
  EXPECT_EQ(c->first, nullptr);
  EXPECT_EQ(c->start->posn, pts[0]);
  EXPECT_EQ(c->end->posn, pts[1]);
  int bounded = 0;
  for (SURFACE** s = intfc_->surfaces; s != NULL && *s != NULL; ++s) {
    for (CURVE** pc = (*s)->pos_curves; pc != NULL && *pc != NULL; ++pc) bounded += *pc == c;
    for (CURVE** nc = (*s)->neg_curves; nc != NULL && *nc != NULL; ++nc) bounded += *nc == c;
  }
  EXPECT_EQ(bounded, 3);
  each_curve_face(
      [&](int*, int, int fi) { EXPECT_EQ(T_->curve_crx_store[T_->curve_crx_lists[fi][0]].hsb, c->hsb); });
}

TEST_F(Rebuild3CompTest, MoreTriplesThanTheFirstTableHoldsEachGetTheirCurve) {
  build(r3c_ball);  // the fluid surface, inside the grid
  T_ = table_of_interface(intfc_);
  constexpr int kTriples = 12;
  // Triple k: walls 10 + k against both fluids and the fluid surface, met on the x-faces of nodes
  // (1 + k, 2, 2) and (1 + k, 2, 6); each face's first three edges cross the three surfaces.
  std::vector<SURFACE*> walls;
  for (int k = 0; k < kTriples; ++k)
    for (COMPONENT f : {2, 3}) walls.push_back(make_surface(10 + k, f, NULL, NULL));
  set_wall_flag_for_surface(intfc_);
  SURFACE* fluid = find_surf_with_comp(intfc_, 2, 3);
  ASSERT_NE(fluid, nullptr);
  const int* g = T_->rect_grid.gmax;
  int n_segs = 0, n_nodes = 0;
  grid_sizes(&T_->rect_grid, &n_segs, &n_nodes);
  const int nf = g[0] * g[1] * (g[2] + 1) + g[2] * ((g[0] + 1) * g[1] + g[0] * (g[1] + 1));
  std::vector<int> seg_count((size_t)n_segs, 0), seg_store(6 * kTriples), face_count((size_t)nf, 0),
      face_store(2 * kTriples);
  std::vector<int*> seg_lists((size_t)n_segs, nullptr), face_lists((size_t)nf, nullptr);
  std::vector<CRXING> crx(6 * kTriples), face_crx(2 * kTriples);
  std::vector<POINT*> pts;
  int next = 0;
  for (int k = 0; k < kTriples; ++k)
    for (int iz : {2, 6}) {
      const int j = (int)pts.size();
      int e[4];
      (void)edge_index_of_face(e, 1 + k, 2, iz, EAST, g);
      SURFACE* three[3] = {walls[(size_t)(2 * k)], walls[(size_t)(2 * k + 1)], fluid};
      for (int m = 0; m < 3; ++m) {
        crx[(size_t)next].hs = Hyper_surf(three[m]);
        seg_store[(size_t)next] = next;
        seg_lists[(size_t)e[m]] = &seg_store[(size_t)next];
        seg_count[(size_t)e[m]] = 1;
        ++next;
      }
      double x[3] = {(1 + k) * gr_.h[0], 2.5 * gr_.h[1], (iz + 0.5) * gr_.h[2]};
      const int fi = face_index3d(1 + k, 2, iz, EAST, g);
      face_crx[(size_t)j].pt = Point(x);
      face_crx[(size_t)j].hsb = NULL;
      face_store[(size_t)j] = j;
      face_lists[(size_t)fi] = &face_store[(size_t)j];
      face_count[(size_t)fi] = 1;
      pts.push_back(face_crx[(size_t)j].pt);
    }
  T_->seg_crx_count = seg_count.data();
  T_->seg_crx_lists = seg_lists.data();
  T_->crx_store = crx.data();
  T_->curve_crx_count = face_count.data();
  T_->curve_crx_lists = face_lists.data();
  T_->curve_crx_store = face_crx.data();
  make_wall_curves(intfc_, smin_, smax_);
  T_->seg_crx_count = NULL;
  T_->seg_crx_lists = NULL;
  T_->crx_store = NULL;
  T_->curve_crx_count = NULL;
  T_->curve_crx_lists = NULL;
  T_->curve_crx_store = NULL;
  for (int j = 0; j < 2 * kTriples; ++j) {
    SCOPED_TRACE(j);
    const HYPER_SURF_BOUNDARY* hsb = face_crx[(size_t)j].hsb;
    ASSERT_NE(hsb, nullptr);
    CURVE* c = Curve_of_hsb(hsb);
    EXPECT_EQ(curve_type(c), WALL_CURVE_HSBDRY);
    EXPECT_EQ((j % 2 == 0 ? c->start : c->end)->posn, pts[(size_t)j]);
    EXPECT_EQ(r3c_bounded_by(intfc_, c), 3);
  }
}

TEST_F(Rebuild3CompTest, WallCurvesOfAnInterfaceWithoutSurfacesAreNone) {
  build(nullptr);
  prepare();
  make_curve_crx_face_tables(intfc_, smin_, smax_);
  EXPECT_EQ(T_->n_curve_crx, 0);
  intfc_->modified = YES;
  make_wall_curves(intfc_, smin_, smax_);
  EXPECT_EQ(intfc_->curves == NULL || *intfc_->curves == NULL, true);
  EXPECT_EQ(intfc_->modified, YES);
}

TEST_F(Rebuild3CompTest, InconsistentWallsEndTheRun) {
  struct Case {
    const char* name;
    std::function<void(Rebuild3CompTest*)> act;
    const char* message;
  } cases[] = {
      {"a wall crossing wrong on both sides",
       [](Rebuild3CompTest* t) {
         (void)t->through_node_components();
         t->each_edge([&](int* ip, int dir, int*) {
           const int e = t->edge(ip, dir);
           if (t->T_->edge_flag[e] != ON_WALL) return;
           for (int m = 0; m < t->T_->seg_crx_count[e]; ++m) {
             CRXING* X = t->T_->crx_store + t->T_->seg_crx_lists[e][m];
             X->lcomp = X->ucomp = 9;
           }
         });
         set_wall_crossings3d(t->intfc_, t->smin_, t->smax_);
       },
       "ERROR in fix_crx_on_wall: wall inconsistent [0-9]+  [0-9]+"},
      {"an ON_WALL edge without crossings",
       [](Rebuild3CompTest* t) {
         (void)t->through_node_components();
         t->each_edge([&](int* ip, int dir, int*) {
           const int e = t->edge(ip, dir);
           if (t->T_->edge_flag[e] == ON_WALL) t->T_->seg_crx_count[e] = 0;
         });
         set_wall_crossings3d(t->intfc_, t->smin_, t->smax_);
       },
       "ERROR in set_wall_crossings3d ON_WALL edge have no crossing\\."},
      {"a fluid edge without the crossing of its two fluids",
       [](Rebuild3CompTest* t) {
         (void)t->through_node_components();
         static int twice[2];
         t->each_edge([&](int* ip, int dir, int* next) {
           const int e = t->edge(ip, dir);
           if (t->T_->edge_flag[e] != INSIDE_WALL || t->T_->seg_crx_count[e] != 1) return;
           if (t->comp(ip) != 2 || t->comp(next) != 3) return;
           CRXING* X = t->T_->crx_store + t->T_->seg_crx_lists[e][0];
           X->lcomp = 3;
           X->ucomp = 2;
           twice[0] = twice[1] = t->T_->seg_crx_lists[e][0];
           t->T_->seg_crx_lists[e] = twice;
           t->T_->seg_crx_count[e] = 2;
         });
         set_wall_crossings3d(t->intfc_, t->smin_, t->smax_);
       },
       "ERROR in set_wall_crossings3d INSIDE_WALL edge have no suitable crossing 2  3\\.\nip=.*\ndir = "
       "[0-9]+"},
      {"an unclassified edge",
       [](Rebuild3CompTest* t) {
         t->prepare();
         set_use_wall_edge(YES);
         set_wall_crossings3d(t->intfc_, t->smin_, t->smax_);
       },
       "ERROR set_wall_crossings3d, edge_flag is not set\\."},
      {"two walls meeting without a paired surface",
       [](Rebuild3CompTest* t) {
         t->through_wall_crossings();
         int ip[3] = {1, 1, 1}, next[3] = {2, 1, 1};
         t->comp(ip) = 5;
         t->comp(next) = 6;
         t->T_->edge_flag[t->edge(ip, EAST)] = ON_WALL;
         make_wall_surfaces(t->intfc_, t->smin_, t->smax_);
       },
       "#wall surf  new wall surface made 5  6\n(.|\n)*ERROR make_wall_surfaces, can not find paired wall "
       "surface"},
      {"a triple met on one face only",
       [](Rebuild3CompTest* t) {
         t->through_wall_crossings();
         (void)t->install_face_crossings(1);
         make_wall_curves(t->intfc_, t->smin_, t->smax_);
       },
       "ERROR make_wall_curves, only one curve crx, impossible\\."},
      {"a curve face with no crossing on its edges",
       [](Rebuild3CompTest* t) {
         t->through_wall_crossings();
         (void)t->install_face_crossings();
         const int* g = t->T_->rect_grid.gmax;
         const int fi = face_index3d(8, 8, 2, UPPER, g);  // deep in fluid 2
         t->T_->curve_crx_count[fi] = 1;
         t->T_->curve_crx_store[0].hsb = NULL;
         t->T_->curve_crx_lists[fi] = t->T_->curve_crx_lists_store;
         t->T_->curve_crx_lists[fi][0] = 0;
         make_wall_curves(t->intfc_, t->smin_, t->smax_);
       },
       "ERROR make_wall_curves, crx #=0 for curve crx face\\."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(r3c_cylinder);
    EXPECT_FATAL(c.act(this), c.message);
  }
}

}  // namespace

namespace {

// The surfaces bounded by curve c.
int r3c_bounded_by(INTERFACE* intfc, CURVE* c) {
  int n = 0;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    for (CURVE** pc = (*s)->pos_curves; pc != NULL && *pc != NULL; ++pc) n += *pc == c;
    for (CURVE** nc = (*s)->neg_curves; nc != NULL && *nc != NULL; ++nc) n += *nc == c;
  }
  return n;
}

TEST_F(Rebuild3CompTest, TheRebuildReplacesTheFrontAndLeavesTheWallSwitchOff) {
  struct Case {
    const char* name;
    R3cFunc func;
    int surfaces;  // in the rebuilt interface
    int contact;   // curves bounding three surfaces
  } cases[] = {
      {"cylinder", r3c_cylinder, 3, 1},
      {"ball, no wall", r3c_ball, 1, 0},
      {"no surface", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.func);
    intfc_->default_comp = 2;
    front_.Redist.tracking_algorithm = 3;
    // Twice: the second rebuild starts from the first one's result.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      INTERFACE* before = front_.interf;
      testing::internal::CaptureStdout();
      const int status = rebuild_intfc_at_crossings3d(&front_);
      (void)testing::internal::GetCapturedStdout();
      ASSERT_EQ(status, YES);
      EXPECT_EQ(use_wall_edge(), NO);
      INTERFACE* r = front_.interf;
      ASSERT_NE(r, before);
      EXPECT_EQ(interface_reconstructed(r), YES);
      for (int d = 0; d < 3; ++d) EXPECT_EQ(topological_grid(r).gmax[d], r3c_n);
      EXPECT_EQ(r->table->edge_flag, nullptr);
      EXPECT_EQ(r->table->curve_crx_count, nullptr);
      EXPECT_EQ(consistent_interface(r), YES);
      EXPECT_EQ(r3c_count_surfaces(r), c.surfaces);
      int contact = 0;
      for (CURVE** cv = r->curves; cv != NULL && *cv != NULL; ++cv) contact += r3c_bounded_by(r, *cv) == 3;
      EXPECT_EQ(contact, c.contact);
      set_current_interface(r);
    }
    if (c.func == r3c_cylinder) {
      // The fluid surface lies in its plane inside the cylinder; its contact points, taken from the
      // fixed curve, within a tenth of a cell.
      SURFACE* fluid = find_surf_with_comp(front_.interf, 2, 3);
      ASSERT_NE(fluid, nullptr);
      ASSERT_GT(fluid->num_tri, 20);
      for (TRI* t = first_tri(fluid); !at_end_of_tri_list(t, fluid); t = t->next)
        for (int i = 0; i < 3; ++i) {
          const double* x = Coords(Point_of_tri(t)[i]);
          EXPECT_NEAR(x[2], r3c_z0 + 0.1 * x[0], 0.1 * gr_.h[0]);
          EXPECT_LT(std::hypot(x[0] - 0.5, x[1] - 0.5), 0.3 + 0.05 * gr_.h[0]);
        }
    }
  }
}

}  // namespace
