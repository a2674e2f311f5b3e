// Whole runs of a three-dimensional front rebuilt on the grid after every step, made the way a user
// makes them: the unit cube with every side periodic, a sphere of radius 0.15 started from its level
// function, a preset velocity field, and the library's own start-up and time loop. The sphere is
// translated along the x axis and along the diagonal through one period, turned once about a
// vertical axis, grown at unit speed along its radii and along its normals, and stretched and brought
// back by the deformation field; the hybrid method falls back to the rebuild when its preserving step
// fails. Spheres started off the cube's centre are translated by the locally grid-based method too.
// Every step finishes, no step leaves crossing tris, and the surface is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "fgb3dgrid.h"
#include "front_benchmarks3d_support.h"
#include "front_run_support.h"
#include "front_shape3d_support.h"
#include "front_test_support.h"
#include "intfc_cube_grid.h"

namespace {

const Sphere kGr3Sphere = {{0.53, 0.46, 0.51}, 0.15};
const Sphere kGr3TurnedSphere = {{0.72, 0.5, 0.47}, 0.15};
const Sphere kGr3DeformedSphere = {{0.35, 0.35, 0.35}, 0.15};
const double kGr3DeformationPeriod = 3.0;

enum Gr3Motion { GR3_X, GR3_DIAGONAL, GR3_ROTATION, GR3_RADIAL, GR3_NORMAL, GR3_DEFORMATION };

const char* gr3_name(int motion) {
  static const char* names[] = {"x translation", "diagonal translation", "rotation",
                                "radial growth", "normal growth",        "deformation"};
  return names[motion];
}

// The sphere each motion starts from.
const Sphere& gr3_sphere(int motion) {
  return motion == GR3_ROTATION      ? kGr3TurnedSphere
         : motion == GR3_DEFORMATION ? kGr3DeformedSphere
                                     : kGr3Sphere;
}

// Rebuilds through the library's hook, counted.
int gr3_rebuilds = 0;
int gr3_counted_rebuild(Front* front) {
  ++gr3_rebuilds;
  return rebuild_intfc_at_crossings3d(front);
}

struct Gr3Case {
  int code;           // tracking method
  int n;              // cells each way
  int motion;         // Gr3Motion
  bool wall = false;  // components 1 inside and 2 outside, which the three-component method takes
                      // for a wall and a fluid; else the fluids 2 and 3
  const Sphere* sphere = nullptr;  // the started sphere, when not the motion's own
};

// The sphere a case starts from.
const Sphere& gr3_sphere(const Gr3Case& c) {
  return c.sphere != nullptr ? *c.sphere : gr3_sphere(c.motion);
}

// What a run measured: its steps and rebuilds, the first step after which crossings were found or
// no surface was left (with the step's output), the time at which the surface was lost, the relative
// volume change from the started surface to the end, and at the end the vertices' distances from the
// exact sphere's radius, in cells.
struct Gr3Result {
  int steps = 0;
  int rebuilds = 0;
  int crossed_step = -1;
  std::string crossed_output;
  double lost_at = -1;
  int surfaces_min = INT_MAX, surfaces_max = 0;  // over the steps
  double volume_change = 0;
  double rmin_err = 0, rmax_err = 0;
  double seconds = 0;
};

class GridRebuild3dRunTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }

  // The exact sphere started as `s` and moved by `motion`: its centre at time t, and its radius.
  static void exact_sphere(const Sphere& s, int motion, double t, double* c, double* r) {
    for (int d = 0; d < 3; ++d) c[d] = s.c[d];
    *r = s.r;
    if (motion == GR3_X) c[0] += t;
    if (motion == GR3_DIAGONAL)
      for (int d = 0; d < 3; ++d) c[d] += t;
    if (motion == GR3_ROTATION) {
      const double a = 2 * bench3d::kPi * t, dx = s.c[0] - 0.5, dy = s.c[1] - 0.5;
      c[0] = 0.5 + dx * std::cos(a) - dy * std::sin(a);
      c[1] = 0.5 + dx * std::sin(a) + dy * std::cos(a);
    }
    if (motion == GR3_RADIAL || motion == GR3_NORMAL) *r += t;
    // The deformed shape is measured about the cube's centre, which it never leaves.
    if (motion == GR3_DEFORMATION)
      for (int d = 0; d < 3; ++d) c[d] = 0.5;
  }

  // Starts `sphere` on the unit cube with the case's grid, components and tracking method, made by
  // `level`; the front counts its rebuilds.
  void start(const Gr3Case& c, const Sphere& sphere, LEVEL_FUNC level = bench3d::sphere_level) {
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(c.n, SUBDOMAIN_BOUNDARY);
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = c.wall ? 1 : 2;
    pack.pos_component = c.wall ? 2 : 3;
    pack.func = level;
    pack.func_params = (POINTER)&sphere;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    testing::internal::CaptureStdout();
    SV_InitIntfc(&front_, &pack);
    testing::internal::GetCapturedStdout();
    front_.Redist.tracking_algorithm = c.code;
    front_.rebuild_intfc_at_crossings = gr3_counted_rebuild;
    gr3_rebuilds = 0;
  }

  // The rebuild of a sphere across three periodic sides on 16^3, taken as far as its node components
  // in the box [smin, smax]; end_periodic_images puts back what the rebuild changed.
  void start_periodic_images(GRID_REBUILD_SAVE* saved, int* smin, int* smax) {
    static const Sphere across = {{0.03, 0.97, 0.96}, 0.2};
    start({2, 16, GR3_X}, across, bench3d::periodic_sphere_level);
    INTERFACE* intfc = front_.interf;
    RECT_GRID dual;
    start_grid_rebuild3d(&front_, "periodic images", saved, &dual);
    rebuild_box3d(intfc, &dual, &table_of_intfc(intfc)->rect_grid, smin, smax);
    insert_rebuild_crossings3d(intfc, "periodic images");
    (void)remove_unphysical_crossings3d(intfc, smin, smax);
  }

  void end_periodic_images(const GRID_REBUILD_SAVE& saved) {
    INTERFACE* intfc = front_.interf;
    INTERFACE_TABLE* T = table_of_intfc(intfc);
    interpolate_intfc_states(intfc) = saved.interpolate;
    T->rect_grid = saved.grid;
    T->fixed_grid = saved.fixed_grid;
    free_crx_storage(intfc);
  }

  // One rebuild of the front's interface through the library's hook, its output captured.
  int rebuild() {
    testing::internal::CaptureStdout();
    const int status = rebuild_intfc_at_crossings3d(&front_);
    last_output_ = testing::internal::GetCapturedStdout();
    return status;
  }

  Gr3Result run(const Gr3Case& c) {
    const auto start_time = std::chrono::steady_clock::now();
    const Sphere& sphere = gr3_sphere(c);
    start(c, sphere);

    TRANS_PARAMS along_x = {3, {1, 0, 0}}, diagonal = {3, {1, 1, 1}};
    CIRCULAR_ROTATION_PARAMS turn = {3, 0.5, 0.5, 2 * bench3d::kPi, 0};
    RADIAL_MOTION_PARAMS radial = {3, {sphere.c[0], sphere.c[1], sphere.c[2]}, 1.0};
    NORV_PARAMS normal = {3, 1.0};
    double period = kGr3DeformationPeriod;
    VELO_FUNC vel = translation_vel;
    POINTER params = (POINTER)&along_x;
    POINT_PROPAGATE_FUNC propagate = fourth_order_point_propagate;
    double t_end = 1.0;
    switch (c.motion) {
      case GR3_DIAGONAL:
        params = (POINTER)&diagonal;
        break;
      case GR3_ROTATION:
        vel = circular_rotation_vel;
        params = (POINTER)&turn;
        break;
      case GR3_RADIAL:
      case GR3_NORMAL:
        vel = (c.motion == GR3_RADIAL) ? radial_motion_vel : normal_vel;
        params = (c.motion == GR3_RADIAL) ? (POINTER)&radial : (POINTER)&normal;
        propagate = first_order_point_propagate;
        t_end = 0.2;
        break;
      case GR3_DEFORMATION:
        vel = bench3d::deformation_vel;
        params = (POINTER)&period;
        t_end = kGr3DeformationPeriod;
        break;
    }

    double centre[3], radius;
    exact_sphere(sphere, c.motion, 0.0, centre, &radius);
    const double start_volume = front_test::measure_periodic_shape3d(front_.interf, centre).volume;
    Gr3Result res;
    front_test::Shape3d last;
    testing::internal::CaptureStdout();
    res.steps =
        front_test::run_front_to_time(&front_, vel, propagate, params, t_end, 100000, [&](int step, double) {
          const std::string out = testing::internal::GetCapturedStdout();
          exact_sphere(sphere, c.motion, front_.time, centre, &radius);
          last = front_test::measure_periodic_shape3d(front_.interf, centre);
          if (last.tris == 0 && res.lost_at < 0) res.lost_at = front_.time;
          res.surfaces_min = std::min(res.surfaces_min, last.surfaces);
          res.surfaces_max = std::max(res.surfaces_max, last.surfaces);
          CROSS* cross = NULL;
          const int ok = intersections(front_.interf, &cross, YES);
          if ((ok != YES || cross != NULL) && res.crossed_step < 0) {
            res.crossed_step = step;
            res.crossed_output = out;
          }
          testing::internal::CaptureStdout();
        });
    testing::internal::GetCapturedStdout();
    const double h = 1.0 / c.n;
    res.rebuilds = gr3_rebuilds;
    res.volume_change = last.volume / start_volume - 1;
    res.rmin_err = (last.rmin - radius) / h;
    res.rmax_err = (last.rmax - radius) / h;
    res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
    std::printf("code %d %d^3 %s%s: %d steps, %d rebuilds, volume change %.3f %%, radii %+.3f..%+.3f h",
                c.code, c.n, gr3_name(c.motion), c.wall ? " of a wall" : "", res.steps, res.rebuilds,
                100 * res.volume_change, res.rmin_err, res.rmax_err);
    if (c.sphere != nullptr) std::printf(" from (%g %g %g)", sphere.c[0], sphere.c[1], sphere.c[2]);
    if (res.lost_at >= 0) std::printf(", surface lost at t %.3f", res.lost_at);
    if (res.surfaces_min != 1 || res.surfaces_max != 1)
      std::printf(", %d to %d surfaces", res.surfaces_min, res.surfaces_max);
    std::printf(" (%.1f s)\n", res.seconds);
    return res;
  }

  // Runs the cases in turn, each on a fresh front, and checks what every run must keep: no crossings
  // after any step.
  std::vector<Gr3Result> run_all(const std::vector<Gr3Case>& cases) {
    std::vector<Gr3Result> results;
    for (const Gr3Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " " << c.n << "^3 " << gr3_name(c.motion));
      results.push_back(run(c));
      const Gr3Result& r = results.back();
      EXPECT_LT(r.crossed_step, 0) << "crossings after step " << r.crossed_step << ":\n" << r.crossed_output;
      delete_interface(front_.interf);
      front_ = front_test::zero_front();
      reset_front_for_tests();
    }
    return results;
  }

  Front front_ = front_test::zero_front();
  std::string last_output_;
};

// The shortest side of the physical surfaces' tris.
double gr3_shortest_side(INTERFACE* intfc) {
  double shortest = HUGE_VAL;
  for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp) {
    if (wave_type((*sp)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next)
      for (int k = 0; k < 3; ++k)
        shortest = std::min(shortest, separation(Point_of_tri(t)[k], Point_of_tri(t)[(k + 1) % 3], 3));
  }
  return shortest;
}

// One rebuild of the started sphere moved by three quarters of a cell, along the x axis and along
// the diagonal, on 32^3: the rebuilt surface keeps the volume of the moved one. Crossings taken on
// the flat tris lost 0.8 % along x and 3 % along the diagonal.
TEST_F(GridRebuild3dRunTest, OneRebuildOfAMovedSphereKeepsItsVolume) {
  const double h = 1.0 / 32;
  for (const std::array<double, 3>& dir : {std::array<double, 3>{1, 0, 0}, std::array<double, 3>{1, 1, 1}}) {
    const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    start({2, 32, GR3_X}, kGr3Sphere);
    double centre[3];
    for (int d = 0; d < 3; ++d) centre[d] = kGr3Sphere.c[d] + 0.75 * h * dir[d] / len;
    (void)next_point(front_.interf, NULL, NULL, NULL);
    POINT* p;
    HYPER_SURF_ELEMENT* hse;
    HYPER_SURF* hs;
    while (next_point(front_.interf, &p, &hse, &hs))
      for (int d = 0; d < 3; ++d) Coords(p)[d] += 0.75 * h * dir[d] / len;
    const double moved = front_test::measure_periodic_shape3d(front_.interf, centre).volume;
    ASSERT_EQ(rebuild(), YES) << last_output_;
    const double rebuilt = front_test::measure_periodic_shape3d(front_.interf, centre).volume;
    std::printf("moved along (%g %g %g): volume change %.3f %%\n", dir[0], dir[1], dir[2],
                100 * (rebuilt / moved - 1));
    EXPECT_NEAR(rebuilt / moved, 1.0, 0.005);
    delete_interface(front_.interf);
    front_ = front_test::zero_front();
    reset_front_for_tests();
  }
}

// A sphere through a node of the rebuild's grid (the cell centres), whose started surface passes a
// few thousandths of a cell from it: the crossings on that node's edges are kept a hundredth of a cell
// away from it, so the rebuilt surface has no tri side shorter than that, and no crossing tris.
TEST_F(GridRebuild3dRunTest, ASurfaceGrazingAGridNodeIsRebuiltWithoutSlivers) {
  const int n = 16;
  const double h = 1.0 / n, node[3] = {10.5 * h, 7.5 * h, 8.5 * h};
  Sphere grazing = kGr3Sphere;
  grazing.r = std::hypot(node[0] - grazing.c[0], node[1] - grazing.c[1], node[2] - grazing.c[2]) + 1e-7 * h;
  start({2, n, GR3_X}, grazing);
  ASSERT_EQ(rebuild(), YES) << last_output_;
  EXPECT_GE(gr3_shortest_side(front_.interf), 0.0099 * h);
  CROSS* cross = NULL;
  EXPECT_EQ(intersections(front_.interf, &cross, YES), YES);
  EXPECT_EQ(cross, nullptr);
}

// The decisions the rebuild has taken in its box: each node's component, and each edge's crossings
// (their number and the first one's point and surface).
struct Gr3BoxDecisions {
  std::vector<COMPONENT> comps;
  std::vector<int> counts;
  std::vector<std::array<double, 3>> first_at;
  std::vector<HYPER_SURF*> first_on;
};

// The table slot of node ip, and of the edge from it along axis a.
using gb3d::grid_node_index;

int gr3_edge(INTERFACE* intfc, const int* ip, int a) {
  return gb3d::edge_index(intfc, ip, gb3d::kPositive[a]);
}

Gr3BoxDecisions gr3_box_decisions(INTERFACE* intfc) {
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const int* g = T->rect_grid.gmax;
  Gr3BoxDecisions d;
  d.comps.assign(T->components, T->components + (g[0] + 1) * (g[1] + 1) * (g[2] + 1));
  d.counts.assign(T->seg_crx_count, T->seg_crx_count + T->n_grid_segs);
  for (int e = 0; e < T->n_grid_segs; ++e) {
    const CRXING* x = T->seg_crx_count[e] > 0 ? T->crx_store + T->seg_crx_lists[e][0] : NULL;
    d.first_at.push_back(x ? std::array<double, 3>{Coords(x->pt)[0], Coords(x->pt)[1], Coords(x->pt)[2]}
                           : std::array<double, 3>{0, 0, 0});
    d.first_on.push_back(x ? x->hs : NULL);
  }
  return d;
}

// The node of the period inside the domain that a node of the box stands for.
void gr3_image(const int* ip, const PeriodicBox& pb, int* J) {
  for (int d = 0; d < 3; ++d)
    J[d] = pb.period[d] > 0
               ? pb.first[d] + ((ip[d] - pb.first[d]) % pb.period[d] + pb.period[d]) % pb.period[d]
               : ip[d];
}

// Whether a node of the box lies beyond a periodic side (its image is another node).
bool gr3_beyond(const int* ip, const PeriodicBox& pb) {
  int J[3];
  gr3_image(ip, pb, J);
  return J[0] != ip[0] || J[1] != ip[1] || J[2] != ip[2];
}

// Expects the edge `e` from the node `ip` along `a`, beyond a periodic side, to hold one crossing: the
// first crossing of the same edge from the image `J`, moved by the period (cells of 1/16).
void expect_crossing_of_image(INTERFACE* intfc, const Gr3BoxDecisions& after, const int* ip, const int* J,
                              int a, int e) {
  const int from = gr3_edge(intfc, J, a);
  ASSERT_EQ(after.counts[e], 1);
  ASSERT_GE(after.counts[from], 1);
  EXPECT_EQ(after.first_on[e], after.first_on[from]);
  for (int d = 0; d < 3; ++d)
    EXPECT_NEAR(after.first_at[e][d], after.first_at[from][d] + (ip[d] - J[d]) / 16.0, 1e-12);
}

// The rebuild of a sphere across three periodic sides on 16^3, up to its node components. The box
// holds the nodes next to each periodic side twice: the copies beyond the side, spoilt here (every
// component turned over and every crossing of their edges dropped), take the components of their
// images inside and the first crossings of their images' edges, moved by the period; the period
// inside keeps every decision it had, and an edge from its last node into the buffer zone agrees with
// its two nodes. A box that reaches across no periodic side is left as it is.
TEST_F(GridRebuild3dRunTest, TheBoxBeyondAPeriodicSideTakesTheDecisionsOfItsImagesInside) {
  GRID_REBUILD_SAVE saved;
  int smin[3], smax[3];
  start_periodic_images(&saved, smin, smax);
  INTERFACE* intfc = front_.interf;
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const PeriodicBox pb = periodic_box3d(&front_, smin, smax);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(pb.first[d], 4);  // the first cell centre, past the dual grid's buffer of 3 and its own
    EXPECT_EQ(pb.period[d], 16);
    EXPECT_DOUBLE_EQ(pb.length[d], 1.0);
  }
  // Along a direction of two subdomains, or with a reflecting side, the box holds no node twice.
  for (int d = 0; d < 3; ++d) {
    front_.pp_grid->gmax[d] = 2;
    EXPECT_EQ(periodic_box3d(&front_, smin, smax).period[d], 0);
    front_.pp_grid->gmax[d] = 1;
    intfc->rect_bdry_type[d][1] = REFLECTION_BOUNDARY;
    EXPECT_EQ(periodic_box3d(&front_, smin, smax).period[d], 0);
    intfc->rect_bdry_type[d][1] = SUBDOMAIN_BOUNDARY;
  }
  const Gr3BoxDecisions before = gr3_box_decisions(intfc);
  EXPECT_EQ(take_periodic_images_in_box(intfc, smin, smax, PeriodicBox()), 0);
  const Gr3BoxDecisions unmoved = gr3_box_decisions(intfc);
  EXPECT_EQ(unmoved.comps, before.comps);
  EXPECT_EQ(unmoved.counts, before.counts);

  auto beyond = [&](const int* ip) { return gr3_beyond(ip, pb); };
  int spoilt = 0;
  for (int k = smin[2]; k <= smax[2]; ++k)
    for (int j = smin[1]; j <= smax[1]; ++j)
      for (int i = smin[0]; i <= smax[0]; ++i) {
        const int ip[3] = {i, j, k};
        if (!beyond(ip)) continue;
        COMPONENT& c = T->components[grid_node_index(intfc, ip)];
        c = c == 2 ? 3 : 2;
        for (int a = 0; a < 3; ++a)
          if (ip[a] < smax[a]) T->seg_crx_count[gr3_edge(intfc, ip, a)] = 0;
        ++spoilt;
      }
  const int changed = take_periodic_images_in_box(intfc, smin, smax, pb);
  EXPECT_EQ(changed, spoilt);
  const Gr3BoxDecisions after = gr3_box_decisions(intfc);
  int copied = 0;
  for (int k = smin[2]; k <= smax[2]; ++k)
    for (int j = smin[1]; j <= smax[1]; ++j)
      for (int i = smin[0]; i <= smax[0]; ++i) {
        const int ip[3] = {i, j, k};
        int J[3];
        gr3_image(ip, pb, J);
        const int n = grid_node_index(intfc, ip);
        EXPECT_EQ(after.comps[n], before.comps[grid_node_index(intfc, J)]) << i << " " << j << " " << k;
        for (int a = 0; a < 3; ++a) {
          if (ip[a] == smax[a]) continue;
          int ipn[3] = {i, j, k};
          ++ipn[a];
          const int e = gr3_edge(intfc, ip, a);
          const bool differ = after.comps[n] != after.comps[grid_node_index(intfc, ipn)];
          SCOPED_TRACE(testing::Message() << "edge from " << i << " " << j << " " << k << " along " << a);
          if (!beyond(ip) && !beyond(ipn)) {
            EXPECT_EQ(after.counts[e], before.counts[e]);
            EXPECT_EQ(after.first_at[e], before.first_at[e]);
          } else if (!beyond(ip)) {
            EXPECT_EQ(check_comp_at(const_cast<int*>(ip), gb3d::kPositive[a], intfc, smin, smax, NO), YES);
          } else if (!differ) {
            EXPECT_EQ(after.counts[e], 0);
          } else {
            expect_crossing_of_image(intfc, after, ip, J, a, e);
            ++copied;
          }
        }
      }
  EXPECT_GT(copied, 0);
  end_periodic_images(saved);
}

// The axes along which a case's box reaches across periodic sides.
struct Gr3PeriodicAxes {
  const char* name;
  bool along[3];
};

void PrintTo(const Gr3PeriodicAxes& axes, std::ostream* os) {
  *os << axes.name;
}

class GridRebuild3dPeriodicAxesTest : public GridRebuild3dRunTest,
                                      public testing::WithParamInterface<Gr3PeriodicAxes> {};

// The rebuild of the sphere across three periodic sides on 16^3, as above, with its box taken to
// reach across the periodic sides of some axes only. The box beyond those sides is spoilt (components
// turned over, every edge given the crossings of one edge inside, every block a mark of no
// component), and so are the marks of the period's last layers. Then every node of the box takes its
// image's component; an edge from a node beyond the sides between nodes that differ takes its
// image's first crossing, moved by the period, and one between nodes that agree none; an edge from
// the period's last node into the buffer zone agrees with its nodes; a block of the box off its faces
// across the sides takes its image's mark, and one of the last layers whose corners differ is built.
// Every other node, edge and block keeps what it had.
TEST_P(GridRebuild3dPeriodicAxesTest, OnlyTheBoxBeyondThoseSidesTakesTheDecisionsOfItsImages) {
  GRID_REBUILD_SAVE saved;
  int smin[3], smax[3];
  start_periodic_images(&saved, smin, smax);
  INTERFACE* intfc = front_.interf;
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  ASSERT_NE(T->compon3d, nullptr);
  PeriodicBox pb = periodic_box3d(&front_, smin, smax);
  for (int d = 0; d < 3; ++d)
    if (!GetParam().along[d]) pb.period[d] = 0;
  const int* g = T->rect_grid.gmax;
  auto beyond = [&](const int* ip) { return gr3_beyond(ip, pb); };
  auto in_box = [&](const int* ip, int upper) {  // upper: 0 for a node, 1 for a block
    for (int d = 0; d < 3; ++d)
      if (ip[d] < smin[d] || ip[d] > smax[d] - upper) return false;
    return true;
  };
  auto last_layer = [&](const int* b) {
    for (int d = 0; d < 3; ++d)
      if (pb.period[d] > 0 && b[d] == pb.first[d] + pb.period[d] - 1) return true;
    return false;
  };
  auto for_grid = [&](int upper, auto visit) {  // every node (upper 0) or block (upper 1) of the grid
    for (int k = 0; k <= g[2] - upper; ++k)
      for (int j = 0; j <= g[1] - upper; ++j)
        for (int i = 0; i <= g[0] - upper; ++i) {
          const int ip[3] = {i, j, k};
          visit(ip);
        }
  };
  auto mark = [&](const int* b) -> COMPONENT& { return T->compon3d[b[2]][b[1]][b[0]]; };

  int donor = -1;  // an edge inside with crossings
  for (int e = 0; e < T->n_grid_segs && donor < 0; ++e)
    if (T->seg_crx_count[e] > 0) donor = e;
  ASSERT_GE(donor, 0);
  const Gr3BoxDecisions before = gr3_box_decisions(intfc);
  int spoilt = 0;
  for_grid(0, [&](const int* ip) {
    if (!in_box(ip, 0)) return;
    if (in_box(ip, 1) && (beyond(ip) || last_layer(ip))) mark(ip) = 7;
    if (!beyond(ip)) return;
    COMPONENT& c = T->components[grid_node_index(intfc, ip)];
    c = c == 2 ? 3 : 2;
    for (int a = 0; a < 3; ++a)
      if (ip[a] < smax[a]) {
        const int e = gr3_edge(intfc, ip, a);
        T->seg_crx_lists[e] = T->seg_crx_lists[donor];
        T->seg_crx_count[e] = T->seg_crx_count[donor];
      }
    ++spoilt;
  });
  std::vector<COMPONENT> marks_before;  // as spoilt
  for_grid(1, [&](const int* b) { marks_before.push_back(mark(b)); });
  EXPECT_GT(spoilt, 0);
  EXPECT_EQ(take_periodic_images_in_box(intfc, smin, smax, pb), spoilt);
  const Gr3BoxDecisions after = gr3_box_decisions(intfc);

  int copied = 0, taken = 0, built = 0;
  for_grid(0, [&](const int* ip) {
    int J[3];
    gr3_image(ip, pb, J);
    const int n = grid_node_index(intfc, ip);
    SCOPED_TRACE(testing::Message() << "node " << ip[0] << " " << ip[1] << " " << ip[2]);
    EXPECT_EQ(after.comps[n], before.comps[grid_node_index(intfc, in_box(ip, 0) ? J : ip)]);
    for (int a = 0; a < 3; ++a) {
      if (ip[a] == g[a]) continue;
      int ipn[3] = {ip[0], ip[1], ip[2]};
      ++ipn[a];
      const int e = gr3_edge(intfc, ip, a);
      SCOPED_TRACE(testing::Message() << "edge along " << a);
      const bool buffer = in_box(ip, 0) && in_box(ipn, 0);
      if (buffer && beyond(ip)) {
        if (after.comps[n] == after.comps[grid_node_index(intfc, ipn)]) {
          EXPECT_EQ(after.counts[e], 0);
          continue;
        }
        expect_crossing_of_image(intfc, after, ip, J, a, e);
        ++copied;
      } else if (buffer && beyond(ipn)) {
        EXPECT_EQ(check_comp_at(const_cast<int*>(ip), gb3d::kPositive[a], intfc, smin, smax, NO), YES);
      } else {
        EXPECT_EQ(after.counts[e], before.counts[e]);
        EXPECT_EQ(after.first_at[e], before.first_at[e]);
      }
    }
  });
  for_grid(1, [&](const int* b) {
    int J[3];
    gr3_image(b, pb, J);
    bool off_faces = in_box(b, 1);
    for (int d = 0; d < 3; ++d)
      off_faces = off_faces && (pb.period[d] == 0 || (b[d] != smin[d] && b[d] != smax[d] - 1));
    bool corners_differ = false;
    for (int k = 1; k < 8; ++k) {
      const int q[3] = {b[0] + (k & 1), b[1] + ((k >> 1) & 1), b[2] + (k >> 2)};
      corners_differ =
          corners_differ || after.comps[grid_node_index(intfc, q)] != after.comps[grid_node_index(intfc, b)];
    }
    SCOPED_TRACE(testing::Message() << "block " << b[0] << " " << b[1] << " " << b[2]);
    if (off_faces && beyond(b)) {
      EXPECT_EQ(mark(b), mark(J));
      ++taken;
    } else if (off_faces && last_layer(b) && corners_differ) {
      EXPECT_EQ(mark(b), -2);
      ++built;
    } else {
      EXPECT_EQ(mark(b), marks_before[b[0] + g[0] * (b[1] + g[1] * b[2])]);
    }
  });
  EXPECT_GT(copied, 0);
  EXPECT_GT(taken, 0);
  EXPECT_GT(built, 0);
  end_periodic_images(saved);
}

INSTANTIATE_TEST_SUITE_P(Axes, GridRebuild3dPeriodicAxesTest,
                         testing::Values(Gr3PeriodicAxes{"X", {true, false, false}},
                                         Gr3PeriodicAxes{"Y", {false, true, false}},
                                         Gr3PeriodicAxes{"Z", {false, false, true}},
                                         Gr3PeriodicAxes{"XYZ", {true, true, true}}),
                         [](const testing::TestParamInfo<Gr3PeriodicAxes>& info) { return info.param.name; });

struct Gr3RigidCase {
  int code;
  int motion;
};

// The bound on the relative volume change of a rigid motion through one period on 32^3, by motion.
const double kGr3RigidBound32[3] = {0.005, 0.1, 0.01};

void PrintTo(const Gr3RigidCase& c, std::ostream* os) {
  *os << "code " << c.code << " " << gr3_name(c.motion);
}

std::string gr3_rigid_name(const testing::TestParamInfo<Gr3RigidCase>& info) {
  static const char* motions[] = {"AlongX", "AlongTheDiagonal", "Turned"};
  return std::string(front_test::tracking_code_name(info.param.code)) + motions[info.param.motion];
}

class GridRebuild3dRigidTest : public GridRebuild3dRunTest,
                               public testing::WithParamInterface<Gr3RigidCase> {};

// A rigid motion through one period (one turn) on 16^3 and 32^3: every step finishes, no step leaves
// crossings, and the surface is kept throughout, and the volume change falls with the grid. The
// rebuild takes every crossing on the curved surface through the moved vertices, so that the volume
// lost to the chords does not accumulate from step to step; a grid node between the flat and the
// curved surface changes sides where its crossings pass it along all three axes. Where fewer pass it
// they stay just short of it, and those crossings still lose volume, most along the diagonal. The
// volume is measured from the surface made from the level function, before the start-up
// redistribution, which alone loses 2.2 % at 16^3 and 0.4 % at 32^3. Measured, with codes 2 and 3
// alike: along x -2.45 % and -0.07 %, along the diagonal -83.6 % and -8.0 %, turned -10.6 % and
// -0.03 %. The diagonal's loss is not within twice that along x on these grids.
TEST_P(GridRebuild3dRigidTest, ASphereMovedThroughAPeriodKeepsItsSurface) {
  const Gr3RigidCase p = GetParam();
  const std::vector<Gr3Result> r = run_all({{p.code, 16, p.motion}, {p.code, 32, p.motion}});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "16^3" : "32^3");
    EXPECT_LT(r[i].lost_at, 0);
  }
  EXPECT_LT(std::fabs(r[1].volume_change), 0.5 * std::fabs(r[0].volume_change));
  EXPECT_LE(std::fabs(r[1].volume_change), kGr3RigidBound32[p.motion]);
  if (p.motion == GR3_X) {
    EXPECT_LE(std::fabs(r[0].volume_change), 0.03);
  }
}

INSTANTIATE_TEST_SUITE_P(GridBasedMethods, GridRebuild3dRigidTest,
                         testing::Values(Gr3RigidCase{2, GR3_X}, Gr3RigidCase{2, GR3_DIAGONAL},
                                         Gr3RigidCase{2, GR3_ROTATION}, Gr3RigidCase{3, GR3_X},
                                         Gr3RigidCase{3, GR3_DIAGONAL}, Gr3RigidCase{3, GR3_ROTATION}),
                         gr3_rigid_name);

class GridRebuild3dOffCentreTest : public GridRebuild3dRunTest,
                                   public testing::WithParamInterface<Gr3RigidCase> {};

// Spheres started a few hundredths off the cube's centre each way and translated through a period
// along the x axis and along the diagonal, on 16^3 and 32^3: every step leaves the front one surface.
// From the first centre the grid-based diagonal run on 16^3 nears the sides x = 1 and y = 1 at step
// 11, where a tri of the buffer zones' copy, turned over and stretched along the rebuild box's edge
// when its curve side was moved off the box, gave the rest of the box the sphere's inner side: the
// rebuild left no surface. Measured volume changes on 16^3, from the two centres: along x -1.4 % and
// -4.2 % (codes 2 and 3), -1.3 % and -2.3 % (code 6); along the diagonal -78 % and -71 %, -1.3 % and
// -2.3 %. On 32^3, from the first centre: along x +0.08 % and -0.29 %, along the diagonal -9.2 % and
// -0.29 %, held to the bounds of the centred runs above. The 32^3 runs take most of the time and run
// in the optimised build only.
TEST_P(GridRebuild3dOffCentreTest, ASphereStartedOffTheCentreKeepsItsSurface) {
  static const Sphere spheres[] = {{{0.543, 0.481, 0.493}, 0.15}, {{0.47, 0.525, 0.46}, 0.15}};
  const Gr3RigidCase p = GetParam();
  std::vector<Gr3Case> cases;
  for (const Sphere& s : spheres) cases.push_back({p.code, 16, p.motion, false, &s});
#if !defined(TAVRO_ADDRESS_SANITIZER)
  cases.push_back({p.code, 32, p.motion, false, &spheres[0]});
#endif
  const std::vector<Gr3Result> r = run_all(cases);
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(testing::Message() << cases[i].n << "^3 from " << cases[i].sphere->c[0] << " "
                                    << cases[i].sphere->c[1] << " " << cases[i].sphere->c[2]);
    EXPECT_LT(r[i].lost_at, 0);
    EXPECT_EQ(r[i].surfaces_min, 1);
    EXPECT_EQ(r[i].surfaces_max, 1);
    if (cases[i].n == 32) {
      EXPECT_LE(std::fabs(r[i].volume_change), kGr3RigidBound32[p.motion]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, GridRebuild3dOffCentreTest,
                         testing::Values(Gr3RigidCase{2, GR3_X}, Gr3RigidCase{2, GR3_DIAGONAL},
                                         Gr3RigidCase{3, GR3_X}, Gr3RigidCase{3, GR3_DIAGONAL},
                                         Gr3RigidCase{6, GR3_X}, Gr3RigidCase{6, GR3_DIAGONAL}),
                         gr3_rigid_name);

// The three-component method with a sphere between a wall component inside and a fluid outside,
// moved along the x axis on 16^3: where the moved surface passes within a hair of a grid node its
// crossing on that node's edge was lost, and the wall edge was left without one. Every step now
// finishes.
TEST_F(GridRebuild3dRunTest, AMovingWallSphereIsRebuiltEveryStep) {
  const std::vector<Gr3Result> r = run_all({{3, 16, GR3_X, true}});
  EXPECT_LT(r[0].lost_at, 0);
}

class GridRebuild3dGrowthTest : public GridRebuild3dRunTest, public testing::WithParamInterface<int> {};

// Growth at unit speed from radius 0.15 to 0.35 on 16^3, 32^3 and 64^3: the vertices end within half
// a cell of the exact sphere. The 64^3 run takes a minute under the sanitizers and runs in the
// optimised build only.
TEST_P(GridRebuild3dGrowthTest, ASphereGrowsToItsRadiusWithoutCrossings) {
#if defined(TAVRO_ADDRESS_SANITIZER)
  const std::vector<Gr3Result> r = run_all({{2, 16, GetParam()}, {2, 32, GetParam()}});
#else
  const std::vector<Gr3Result> r = run_all({{2, 16, GetParam()}, {2, 32, GetParam()}, {2, 64, GetParam()}});
#endif
  for (const Gr3Result& x : r) {
    EXPECT_LT(x.lost_at, 0);
    EXPECT_GE(x.rmin_err, -0.5);
    EXPECT_LE(x.rmax_err, 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Velocities, GridRebuild3dGrowthTest, testing::Values(GR3_RADIAL, GR3_NORMAL),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == GR3_RADIAL ? "AlongItsRadii" : "AlongItsNormals");
                         });

// The hybrid method: the rebuild hook makes a failed preserving step again as the two-component
// rebuild; whole runs of normal growth and of the deformation on 16^3 finish with their surface. From
// the redistributed start no preserving step of those runs fails, so none falls back.
TEST_F(GridRebuild3dRunTest, TheHybridMethodFallsBackToTheRebuild) {
  start({5, 16, GR3_X}, kGr3Sphere);
  EXPECT_EQ(rebuild(), YES) << last_output_;
  delete_interface(front_.interf);
  front_ = front_test::zero_front();
  reset_front_for_tests();
  const std::vector<Gr3Result> r = run_all({{5, 16, GR3_NORMAL}, {5, 16, GR3_DEFORMATION}});
  for (const Gr3Result& x : r) EXPECT_LT(x.lost_at, 0);
}

// The deformation benchmark on 32^3: the stretched sphere's thinnest parts are lost to the grid, but
// the surface is kept through the period.
TEST_F(GridRebuild3dRunTest, TheDeformedSphereKeepsItsSurface) {
  const std::vector<Gr3Result> r = run_all({{2, 32, GR3_DEFORMATION}});
  EXPECT_LT(r[0].lost_at, 0);
}

}  // namespace
