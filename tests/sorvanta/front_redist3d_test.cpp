// The three-dimensional redistribution: smoothing of scalar surfaces, when surfaces are
// redistributed and which, the local repair of grid-based tracking on a grid with more buffer cells
// when a step repeats, the refusal of a tangled restart; the grid enlargement and small geometric
// helpers.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"
#include "ivec3.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Recording fakes of the buffer exchange, the surface redistribution hook and the repair hook.
struct Redist3dFakes {
  // Each fake counts its calls and returns the matching result field, so a test can drive a
  // failure by setting that field to NO. The defaults let every hook succeed.
  int comm_calls = 0;
  int comm_result = YES;
  int redist_calls = 0;
  int redist_result = YES;
  int repair_calls = 0;
  int repair_result = YES;
  // The grids are copied by value while the repair runs, because redistribute3d puts the ordinary
  // grids back before it returns and a pointer would then show the restored ones.
  RECT_GRID front_grid_in_repair{};
  RECT_GRID comp_grid_in_repair{};
  RECT_GRID top_grid_in_repair{};
};
// Global because the hooks are plain function pointers that carry no test object. SetUp resets it,
// and tests that loop over cases reset the counters they check.
Redist3dFakes redist3d_fakes;

int redist3d_fake_comm(Front*) {
  ++redist3d_fakes.comm_calls;
  return redist3d_fakes.comm_result;
}

// Clears *force, as the real surface_redistribute is seen to do further down, and otherwise
// touches nothing, so the surfaces stay as the test built them.
int redist3d_fake_surface_redist(Front*, int* force) {
  ++redist3d_fakes.redist_calls;
  *force = NO;
  return redist3d_fakes.redist_result;
}

int redist3d_fake_repair(Front* front) {
  ++redist3d_fakes.repair_calls;
  redist3d_fakes.front_grid_in_repair = *front->rect_grid;
  redist3d_fakes.comp_grid_in_repair = *computational_grid(front->interf);
  redist3d_fakes.top_grid_in_repair = topological_grid(front->interf);
  return redist3d_fakes.repair_result;
}

// A front over [-2, 2]^3 (16 cells a side) on a fresh interface with the fake exchange.
class Redist3dTest : public FrontTest {
 protected:
  // The derived fixture fills lbuf and ubuf before calling this, since the grid is built from them
  // here. The step is set to 1 because step 0 switches off both the smoothing and the unasked
  // surface redistribution.
  void SetUp() override {
    FrontTest::SetUp();
    redist3d_fakes = Redist3dFakes{};
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {-2, -2, -2}, U[3] = {2, 2, 2};
    int gmax[3] = {16, 16, 16};
    // The same box is passed as local and as global extent, so the grid stands for the whole
    // domain. The cell width is 4 / 16 = 0.25 in each direction.
    set_rect_grid(L, U, L, U, lbuf, ubuf, gmax, 3, &remap, &grid);
    intfc = front_interface(3, 0);
    set_computational_grid(intfc, &grid);
    set_topological_grid(intfc, &grid);
    f_user_interface(intfc).intfc_communication = redist3d_fake_comm;
    front.rect_grid = &grid;
    front.interf = intfc;
    front.step = 1;
  }
  // Builds a closed sphere of the given wave type and keeps its points and tris in `spheres`.
  // Normals are computed once, from the vertices as placed here; a test that moves vertices and
  // depends on normals has to reset them. A reference from spheres.back() holds only until the
  // next call, which may reallocate the vector.
  SURFACE* sphere_surface(int wave, double r = 1.0, int levels = 2, const double* centre = nullptr) {
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    wave_type(s->hs) = wave;
    ClosedSurface cs = make_sphere(s, r, levels, centre);
    for (TRI* t : cs.tris) set_normal_of_tri(t);
    spheres.push_back(cs);
    return s;
  }
  // Walks the live list of the surface. The tris kept in ClosedSurface are those of the build and
  // would not show what a redistribution adds.
  static int tri_count(SURFACE* s) {
    int n = 0;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) ++n;
    return n;
  }
  int lbuf[3] = {0, 0, 0}, ubuf[3] = {0, 0, 0};
  RECT_GRID grid{};
  Front front = front_test::zero_front();
  INTERFACE* intfc = nullptr;
  std::vector<ClosedSurface> spheres;
};

// The mean of the points that follow p in its triangles.
std::array<double, 3> redist3d_ring_mean(POINT* p, const ClosedSurface& cs) {
  // On a closed surface whose tris are oriented alike, each neighbour of p follows it in exactly
  // one triangle, so taking only vertex (v + 1) % 3 counts each neighbour once. The point p must
  // belong to cs, otherwise n stays 0 and the division is by zero.
  std::array<double, 3> sum{0, 0, 0};
  int n = 0;
  for (TRI* t : cs.tris) {
    int v = vertex_of_tri(t, p);
    // A negative index marks a triangle that does not contain p.
    if (v < 0) continue;
    for (int k = 0; k < 3; ++k) sum[k] += Coords(Point_of_tri(t)[(v + 1) % 3])[k];
    ++n;
  }
  for (double& x : sum) x /= n;
  return sum;
}

// One condition is changed at a time from a case in which the point moves: the step, the wave
// type, then the smallest area. In the other cases every point has to keep its place.
TEST_F(Redist3dTest, LiftedScalarPointIsPulledTowardsItsRingMean) {
  struct Case {
    const char* what;
    int wave, step;
    double min_tri_sqr_area;
    bool moves;
  } cases[] = {{"lifted scalar point", FIRST_SCALAR_PHYSICS_WAVE_TYPE, 1, 0.0, true},
               {"first step", FIRST_SCALAR_PHYSICS_WAVE_TYPE, 0, 0.0, false},
               {"other wave type", FIRST_SCALAR_PHYSICS_WAVE_TYPE + 1, 1, 0.0, false},
               {"ring tris below the smallest area", FIRST_SCALAR_PHYSICS_WAVE_TYPE, 1, 1e4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh interface because the one before left a lifted or smoothed sphere
    // behind. The exchange hook and both grids belong to the interface, so they are installed
    // again too.
    intfc = front_interface(3, 0);
    set_computational_grid(intfc, &grid);
    set_topological_grid(intfc, &grid);
    f_user_interface(intfc).intfc_communication = redist3d_fake_comm;
    front.interf = intfc;
    spheres.clear();
    sphere_surface(c.wave);
    const ClosedSurface& cs = spheres.back();
    POINT* lifted = cs.pts[20];
    // Doubling the coordinates moves the point from radius 1 to radius 2 and leaves its ring in
    // place, which makes a single spike.
    for (int k = 0; k < 3; ++k) Coords(lifted)[k] *= 2.0;
    // Taken after the lift, so the expected position starts from the spike and not from the
    // sphere.
    std::vector<std::array<double, 3>> before;
    for (POINT* p : cs.pts) before.push_back({Coords(p)[0], Coords(p)[1], Coords(p)[2]});
    const std::array<double, 3> mean = redist3d_ring_mean(lifted, cs);
    front.step = c.step;
    front.Redist.min_tri_sqr_area[GENERAL_WAVE] = c.min_tri_sqr_area;
    redist3d_fakes.comm_calls = 0;
    EXPECT_EQ(redistribute3d(&front, NO, NO), GOOD_REDISTRIBUTION);
    // The weight of the ring mean, about 0.806. A coordinate of 2.0 with a ring mean of 0.9 ends
    // at 0.194 * 2.0 + 0.806 * 0.9, about 1.113. The weight enters once although two passes run,
    // so the second pass must leave the point alone.
    const double w = std::sqrt(0.65);
    for (size_t i = 0; i < cs.pts.size(); ++i)
      for (int k = 0; k < 3; ++k) {
        double expect = before[i][k];
        if (c.moves && cs.pts[i] == lifted) expect = (1 - w) * before[i][k] + w * mean[k];
        EXPECT_NEAR(Coords(cs.pts[i])[k], expect, 1e-12) << i;
      }
    // One exchange after each of the two smoothing passes.
    EXPECT_EQ(redist3d_fakes.comm_calls, c.step > 0 ? 2 : 0);
    // The bound is a hundredth of the square root of the squared area: 1e4 gives 0.01 * 100 = 1,
    // larger than the tris around the spike, which therefore stays. At step 0 the global is not
    // set at all.
    EXPECT_NEAR(smooth_min_tri_area, c.step > 0 ? 0.01 * std::sqrt(c.min_tri_sqr_area) : 0.0, 1e-15);
    // The bound is a global that outlives the fixture; without this the last case would leave 1
    // behind for later tests.
    smooth_min_tri_area = 0.0;
  }
}

// SetUp leaves the step at 1, so the smoothing runs and its exchange is the first to fail. This
// failure ends the process, unlike the failed exchange after a repair, which comes back as a
// status.
TEST_F(Redist3dTest, AFailedExchangeAfterSmoothingEndsTheRun) {
  sphere_surface(FIRST_SCALAR_PHYSICS_WAVE_TYPE);
  redist3d_fakes.comm_result = NO;
  EXPECT_FATAL(redistribute3d(&front, NO, NO),
               "ERROR in redistribute3d, scatter_front fails after detect_and_move_points.");
}

TEST_F(Redist3dTest, MoreThan499PointsToSmoothOnASurfaceEndTheRun) {
  sphere_surface(FIRST_SCALAR_PHYSICS_WAVE_TYPE, 1.0, 4);
  const ClosedSurface& cs = spheres.back();
  // Only points that need smoothing count towards the limit, so the sphere must have far more than
  // 499 points for the crumpling to exceed it.
  ASSERT_GT(cs.pts.size(), 1000u);
  for (size_t i = 0; i < cs.pts.size(); ++i)
    for (int k = 0; k < 3; ++k) Coords(cs.pts[i])[k] *= (i % 2) ? 1.5 : 0.6;  // crumpled all over
  EXPECT_FATAL(redistribute3d(&front, NO, NO), "ERROR check_and_move_points, array is too large.");
}

// With do_redist set, the hook runs from step 1 on; redis_flag brings the run about even at step
// 0. A successful redistribution calls the hook twice, while a failure in the first call stops at
// once, hence the count of 1 in the last case.
TEST_F(Redist3dTest, WhenTheSurfaceRedistributionRuns) {
  sphere_surface(FIRST_PHYSICS_WAVE_TYPE);
  front.Redist.surface_redistribute = redist3d_fake_surface_redist;
  struct Case {
    int step, do_redist, redis_flag, result;
    int calls, status;
  } cases[] = {{0, YES, 0, YES, 0, GOOD_REDISTRIBUTION},  // never at the first step by itself
               {0, YES, 1, YES, 2, GOOD_REDISTRIBUTION},  // asked for by the flag
               {1, NO, 0, YES, 0, GOOD_REDISTRIBUTION},
               {1, YES, 0, YES, 2, GOOD_REDISTRIBUTION},  // two forced runs in one step
               {1, YES, 0, NO, 1, BAD_REDISTRIBUTION}};
  for (const Case& c : cases) {
    redist3d_fakes.redist_calls = 0;
    redist3d_fakes.redist_result = c.result;
    front.step = c.step;
    front.redis_flag = c.redis_flag;
    testing::internal::CaptureStdout();
    EXPECT_EQ(redistribute3d(&front, c.do_redist, NO), c.status) << c.step << " " << c.do_redist;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(redist3d_fakes.redist_calls, c.calls) << c.step << " " << c.do_redist;
    // Only the failing case prints the warning. In the others the flag must read 0 afterwards,
    // which matters for the second case, where it went in as 1 and has to be used up.
    if (c.status == BAD_REDISTRIBUTION) {
      EXPECT_THAT(out, HasSubstr("WARNING in redistribute3d, Surface_redistribute fails. 1  0"));
    } else {
      EXPECT_EQ(front.redis_flag, 0);
    }
  }
}

TEST_F(Redist3dTest, AutomaticRedistributionForcesARunWhenASurfaceNeedsIt) {
  // The surface is kept in a variable because the loop switches its do_not_redistribute mark on
  // and off.
  SURFACE* s = sphere_surface(FIRST_PHYSICS_WAVE_TYPE, 0.4, 1);
  front.Redist.surface_redistribute = redist3d_fake_surface_redist;
  // The bound is a squared area, so 1e-4 means an area of 0.01.
  front.Redist.max_tri_sqr_area[GENERAL_WAVE] = 1e-4;  // every tri is too large
  // A bound this large keeps the side lengths from deciding, so the outcome rests on the area.
  front.Redist.max_scaled_side_sqr = 1e6;
  // Step 0 together with do_redist NO rules out the ordinary reasons for a run, which leaves
  // auto_redist as the only one.
  front.step = 0;
  struct Case {
    // The third case differs from the first only in the frozen surface: a surface marked
    // do_not_redistribute does not set off a run, however large its tris are.
    int auto_redist, frozen, calls;
  } cases[] = {{YES, NO, 2}, {NO, NO, 0}, {YES, YES, 0}};
  for (const Case& c : cases) {
    front.auto_redist = c.auto_redist;
    do_not_redistribute(s->hs) = c.frozen;
    redist3d_fakes.redist_calls = 0;
    EXPECT_EQ(redistribute3d(&front, NO, NO), GOOD_REDISTRIBUTION);
    EXPECT_EQ(redist3d_fakes.redist_calls, c.calls) << c.auto_redist << " " << c.frozen;
  }
}

TEST_F(Redist3dTest, ForcedSurfaceRedistributionTakesGeneralSurfacesButNotElasticOnes) {
  // The centres are at least 1.41 apart and the radii are 0.4, so the spheres do not touch.
  const double c9[3] = {-1, 0, 0}, c11[3] = {1, 0, 0}, c120[3] = {0, 1, 0};
  SURFACE* s9 = sphere_surface(GROWING_BODY_BOUNDARY, 0.4, 1, c9);
  SURFACE* s11 = sphere_surface(ELASTIC_BOUNDARY, 0.4, 1, c11);
  SURFACE* s120 = sphere_surface(FIRST_VECTOR_PHYSICS_WAVE_TYPE, 0.4, 1, c120);
  // The bounds are kept per kind of wave. Both entries are set so that the general and the vector
  // surface are judged by the same limits.
  for (int kind : {GENERAL_WAVE, VECTOR_WAVE}) {
    front.Redist.max_tri_sqr_area[kind] = 1e-4;  // every tri is too large
    // A smallest area and an aspect tolerance of zero leave only the tris that are too large to be
    // treated, so a surface that is redistributed gains tris.
    front.Redist.min_tri_sqr_area[kind] = 0.0;
    front.Redist.aspect_tol[kind] = 0.0;
  }
  front.Redist.max_scaled_side_sqr = 1e6;
  const int n9 = tri_count(s9), n11 = tri_count(s11), n120 = tri_count(s120);
  int force = YES;
  ASSERT_EQ(surface_redistribute(&front, &force), YES);
  // The force is used up by the call. The next calls pass the same variable and are therefore
  // unforced.
  EXPECT_EQ(force, NO);
  EXPECT_GT(tri_count(s9), n9);
  EXPECT_EQ(tri_count(s11), n11);
  EXPECT_GT(tri_count(s120), n120);
  EXPECT_EQ(Redistribution_count(&front), 1);
  EXPECT_EQ(front.Redist.redistributed_in_step, YES);
  EXPECT_EQ(redist3d_fakes.comm_calls, 1);

  // Unforced with a negative count: nothing is redistributed. A failed exchange fails the call.
  Redistribution_count(&front) = -5;
  // Counted again because the forced run has already refined the surface.
  const int m9 = tri_count(s9);
  redist3d_fakes.comm_result = NO;
  testing::internal::CaptureStdout();
  EXPECT_EQ(surface_redistribute(&front, &force), NO);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("WARNING in surface_redistribute(), scatter_front() failed"));
  EXPECT_EQ(tri_count(s9), m9);
  // The count goes up by one, from -5 to -4, even though the call fails.
  EXPECT_EQ(Redistribution_count(&front), -4);
  redist3d_fakes.comm_result = YES;
  ASSERT_EQ(surface_redistribute(&front, &force), YES);
  // The mark was YES after the forced run; a call that redistributes nothing sets it back to NO,
  // so it speaks for the latest call only.
  EXPECT_EQ(front.Redist.redistributed_in_step, NO);
}

// Grid-based tracking with local repair, on a grid with two buffer cells on each side.
class Redist3dLocalTest : public Redist3dTest {
 protected:
  // The buffer widths come first because the base SetUp builds the grid from them, and the
  // boundary types come after it because only then does the interface exist.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) lbuf[i] = ubuf[i] = 2;
    Redist3dTest::SetUp();
    for (int i = 0; i < 3; ++i)
      intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = SUBDOMAIN_BOUNDARY;
    // One reflecting side among subdomain sides lets the repeat test show that only the subdomain
    // sides gain buffer cells.
    intfc->rect_bdry_type[2][1] = REFLECTION_BOUNDARY;
    front.Redist.tracking_algorithm = 6;
    front.repair_intfc_at_crossings = redist3d_fake_repair;
    front.step = 0;  // no smoothing before the repair
    sphere_surface(FIRST_PHYSICS_WAVE_TYPE);
  }
};

// The cases run one after another on the same front, so each starts from the interface the
// previous one left. The fake repair changes nothing in it.
TEST_F(Redist3dLocalTest, RepairStatuses) {
  // A repair that gives up, or none installed, leaves the interface to the rebuild of the whole of it on
  // the grid, each with its own warning.
  const std::string kRebuilds = "rebuilding the interface on the grid";
  const std::string kGivesUp =
      "WARNING in redistribute3d(), the repair in boxes cannot take the tangle, " + kRebuilds;
  const std::string kNoRepair = "WARNING in redistribute3d(), no repair in boxes is installed, " + kRebuilds;
  struct Case {
    const char* what;
    bool installed;
    int repair, comm, status;
    std::string says;  // empty: no rebuild on the grid
  } cases[] = {{"repair succeeds", true, YES, YES, GOOD_REDISTRIBUTION, ""},
               {"repair gives up", true, NO, YES, GOOD_REDISTRIBUTION, kGivesUp},
               {"exchange fails", true, YES, NO, INCONSISTENT_RECONSTRUCTION,
                "WARNING, scatter_front fails after locally reconstruction in redistribute3d."},
               {"no repair installed", false, YES, YES, GOOD_REDISTRIBUTION, kNoRepair}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    front.repair_intfc_at_crossings = c.installed ? redist3d_fake_repair : nullptr;
    redist3d_fakes.repair_result = c.repair;
    redist3d_fakes.comm_result = c.comm;
    redist3d_fakes.comm_calls = 0;
    redist3d_fakes.repair_calls = 0;
    testing::internal::CaptureStdout();
    const int status = redistribute3d(&front, NO, NO);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status);
    // Whether a rebuild is expected is read from the text, since a warning alone does not imply
    // one: the failed exchange prints a warning and returns INCONSISTENT_RECONSTRUCTION without
    // rebuilding.
    const bool rebuilds = c.says.find(kRebuilds) != std::string::npos;
    if (!c.says.empty()) {
      EXPECT_THAT(out, HasSubstr(c.says));
    }
    if (c.says != kGivesUp) {
      EXPECT_THAT(out, Not(HasSubstr(kGivesUp)));
    }
    if (rebuilds) {
      EXPECT_EQ(interface_reconstructed(front.interf), YES);
    } else {
      EXPECT_THAT(out, Not(HasSubstr(kRebuilds)));
    }
    // The repair is tried once and not again, also when it gives up.
    EXPECT_EQ(redist3d_fakes.repair_calls, c.installed ? 1 : 0);
    if (c.installed) {
      EXPECT_EQ(redist3d_fakes.front_grid_in_repair.lbuf[0], 2);  // no repeat: the grid as it is
    }
  }
}

// The interface's search for crossings: the library's, failing from the call numbered `fail_from` on.
struct Redist3dSearch {
  // Holds the library's own search so that the replacement can pass calls on to it.
  int (*search)(INTERFACE*, CROSS**, int) = nullptr;
  // Calls are numbered from 1, so a fail_from of 0 or 1 makes every call fail.
  int calls = 0, fail_from = 0;
};
Redist3dSearch redist3d_search;

int redist3d_failing_search(INTERFACE* intfc, CROSS** cross, int bdry) {
  // With fail_from = 2 the first call goes to the library, and the second and all later ones
  // return NO without touching `cross`.
  if (++redist3d_search.calls >= redist3d_search.fail_from) return NO;
  return redist3d_search.search(intfc, cross, bdry);
}

TEST_F(Redist3dLocalTest, ASearchThatFailsBeforeTheRepairOfATangleSaysSoAndRebuilds) {
  // A vertex pushed through the sphere past its opposite point: its tris cross the far side.
  SURFACE* s = intfc->surfaces[0];
  POINT* p = Point_of_tri(first_tri(s))[0];
  // The factor -1.3 takes a vertex at radius 1 to radius 1.3 on the opposite side. At step 0 no
  // smoothing can pull it back before the crossings are looked for.
  for (int k = 0; k < 3; ++k) Coords(p)[k] *= -1.3;
  // The normals were computed for the undisturbed sphere and no longer fit the tris around the
  // moved vertex.
  reset_normal_on_intfc(intfc);
  redist3d_search = Redist3dSearch{};
  // The library's function has to be saved before the hook is replaced; afterwards the saved
  // pointer would be the failing search itself, which would call itself without end.
  redist3d_search.search = i_user_interface(intfc)._intersections;
  redist3d_search.fail_from = 2;  // the tangle is found, the search before its repair in boxes fails
  i_user_interface(intfc)._intersections = redist3d_failing_search;
  testing::internal::CaptureStdout();
  const int status = redistribute3d(&front, NO, NO);
  const std::string out = testing::internal::GetCapturedStdout();
  // A failed search is no failure of the step: the rebuild on the grid takes over and the status
  // is good.
  EXPECT_EQ(status, GOOD_REDISTRIBUTION);
  EXPECT_EQ(interface_reconstructed(front.interf), YES);
  EXPECT_THAT(out,
              HasSubstr("WARNING in redistribute3d(), intersections() failed, rebuilding the interface on "
                        "the grid\n"));
  // The warning must name the search that failed and not blame the repair, which has its own
  // message.
  EXPECT_THAT(out, Not(HasSubstr("the repair in boxes cannot take the tangle")));
}

TEST_F(Redist3dLocalTest, RepeatRepairsOnThreeMoreBufferCellsAndRestoresTheGrids) {
  // Both grids are copied by value, because the call overwrites them during the repair and the
  // test compares against their state before it.
  const RECT_GRID comp = *computational_grid(intfc);
  const RECT_GRID top = topological_grid(intfc);
  set_repeat(YES);
  EXPECT_EQ(recon_repeat(), YES);
  // The exchange after the repair fails as well and gives the INCONSISTENT_RECONSTRUCTION below.
  // The checks at the end thus show that the grids are restored on the failing path too.
  redist3d_fakes.comm_result = NO;  // the exchange before the repair is ignored
  testing::internal::CaptureStdout();
  EXPECT_EQ(redistribute3d(&front, NO, NO), INCONSISTENT_RECONSTRUCTION);
  (void)testing::internal::GetCapturedStdout();
  ASSERT_EQ(redist3d_fakes.repair_calls, 1);
  const RECT_GRID& g = redist3d_fakes.front_grid_in_repair;
  // With h = 0.25 the lower buffer grows from 2 to 5 cells and GL moves from -2 to -2.75, while L
  // stays at -2 with 16 cells. VL is then -2 - 5 * 0.25 = -3.25, and the topological grid starts
  // half a cell further in, at -3.125.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.lbuf[i], 5) << i;
    EXPECT_EQ(g.ubuf[i], i == 2 ? 2 : 5) << i;  // the reflecting side keeps its buffer
    EXPECT_DOUBLE_EQ(g.GL[i], comp.GL[i] - 3 * comp.h[i]);
    EXPECT_DOUBLE_EQ(g.L[i], comp.L[i]);
    EXPECT_EQ(g.gmax[i], comp.gmax[i]);
    EXPECT_EQ(redist3d_fakes.comp_grid_in_repair.lbuf[i], 5);
    // The topological grid in the repair is the expanded dual: it spans the enlarged buffers.
    EXPECT_DOUBLE_EQ(redist3d_fakes.top_grid_in_repair.L[i], g.VL[i] + 0.5 * g.h[i]);
  }
  // Back afterwards: the front's grid, the computational and the topological grid.
  EXPECT_EQ(front.rect_grid, &grid);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(computational_grid(intfc)->lbuf[i], comp.lbuf[i]);
    EXPECT_EQ(computational_grid(intfc)->ubuf[i], comp.ubuf[i]);
    EXPECT_DOUBLE_EQ(computational_grid(intfc)->GL[i], comp.GL[i]);
    EXPECT_EQ(topological_grid(intfc).gmax[i], top.gmax[i]);
    EXPECT_DOUBLE_EQ(topological_grid(intfc).L[i], top.L[i]);
  }
}

TEST_F(Redist3dTest, TangledRestartIsRefused) {
  // The centres are 0.6 apart and both radii are 0.6, so the spheres cut each other in a circle in
  // the plane x = 0.
  const double a[3] = {-0.3, 0, 0}, b[3] = {0.3, 0, 0};
  sphere_surface(FIRST_PHYSICS_WAVE_TYPE, 0.6, 2, a);
  sphere_surface(FIRST_PHYSICS_WAVE_TYPE, 0.6, 2, b);
  front.step = 0;
  testing::internal::CaptureStdout();
  // The last argument marks a restart. A tangle is then reported and returned as a bad status
  // instead of being untangled.
  EXPECT_EQ(redistribute3d(&front, NO, YES), BAD_REDISTRIBUTION);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("WARNING in redistribute(), Restart interface tangled, cannot continue"));
}

TEST_F(Redist3dTest, IncreasedBufferGridGrowsOnlyBufferedSubdomainSides) {
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  double L[3] = {0, 0, 0}, U[3] = {1, 2, 4};
  // The buffers cover the exceptions: the lower y side has no buffer and stays at 0 although it is
  // a subdomain side, and the upper z side has one cell but an open boundary and stays at 1.
  int gmax[3] = {10, 10, 10}, lb[3] = {2, 0, 2}, ub[3] = {2, 2, 1};
  RECT_GRID src{}, dest{};
  set_rect_grid(L, U, L, U, lb, ub, gmax, 3, &remap, &src);
  for (int i = 0; i < 3; ++i) intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = SUBDOMAIN_BOUNDARY;
  intfc->rect_bdry_type[2][1] = OPEN_BOUNDARY;
  set_increased_buffer_grid(&dest, &src, 4, intfc);
  const int want_l[3] = {6, 0, 6}, want_u[3] = {6, 6, 1};
  // The sides that grow take 4 more cells. In x, where h = 0.1, the buffer goes from 2 to 6, GL
  // from 0 to -0.4 and VL to -0.6. On a side that stays, the difference is 0 and GL or GU keeps
  // its value.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dest.lbuf[i], want_l[i]) << i;
    EXPECT_EQ(dest.ubuf[i], want_u[i]) << i;
    EXPECT_DOUBLE_EQ(dest.GL[i], L[i] - (want_l[i] - lb[i]) * src.h[i]) << i;
    EXPECT_DOUBLE_EQ(dest.GU[i], U[i] + (want_u[i] - ub[i]) * src.h[i]) << i;
    EXPECT_DOUBLE_EQ(dest.VL[i], L[i] - want_l[i] * src.h[i]) << i;
    EXPECT_EQ(dest.gmax[i], 10);
  }
  set_increased_buffer_grid(&dest, nullptr, 4, intfc);  // nothing to copy: no change, no crash
  EXPECT_EQ(dest.lbuf[0], 6);
}

TEST_F(Redist3dTest, HeightsAndTheirAngle) {
  const double p1[3] = {0, 0, 0}, p2[3] = {2, 3, 1}, p3[3] = {4, 0, 0};
  double h[3];
  // The height runs from the line p1 p3 to the apex p2: the foot of (2, 3, 1) on the x axis is (2,
  // 0, 0), which leaves (0, 3, 1).
  triangle_height_vec(h, p1, p2, p3);
  EXPECT_NEAR(h[0], 0, 1e-15);
  EXPECT_NEAR(h[1], 3, 1e-15);
  EXPECT_NEAR(h[2], 1, 1e-15);
  // Heights of two apexes over the line p1 p3 (along x): at right angles, opposite, the same way.
  const double up[3] = {1, 0, 2}, side[3] = {3, 5, 0}, down[3] = {2, 0, -1}, far_up[3] = {-7, 0, 9};
  // The result is the cosine between the two heights, not an angle. The height of `up` is (0, 0,
  // 2) and that of `side` (0, 5, 0), which gives 0. The foot of `far_up`, at x = -7, lies outside
  // the segment, so the whole line counts.
  EXPECT_NEAR(min_null_pair_angle(up, p1, p3, side), 0.0, 1e-15);
  EXPECT_NEAR(min_null_pair_angle(up, p1, p3, down), -1.0, 1e-15);
  EXPECT_NEAR(min_null_pair_angle(up, p1, p3, far_up), 1.0, 1e-15);
}

TEST_F(Redist3dTest, AveragePointOfARing) {
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Fan f = make_fan(s, 6, true);
  // Only the centre is raised, so an average that wrongly included it would have a z above 0.
  Coords(f.centre)[2] = 0.5;
  SMOOTH_POINT rec{};
  ASSERT_EQ(compute_average_point(&rec, f.centre, f.tris[3], s), YES);
  EXPECT_EQ(rec.p, f.centre);
  EXPECT_EQ(rec.tri, f.tris[3]);
  // The record starts zeroed, so these values of -1.0 must have been written by the call.
  EXPECT_EQ(rec.dist_ratio, -1.0);
  EXPECT_EQ(rec.max_cos, -1.0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(rec.average[k], 0.0, 1e-15);
  // The fan is the same as before except for this mark, so the mark alone makes the call return
  // NO.
  set_boundary_point(f.centre, YES);
  EXPECT_EQ(compute_average_point(&rec, f.centre, f.tris[3], s), NO);
}

}  // namespace
