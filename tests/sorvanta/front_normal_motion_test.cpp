// Circles and a sphere moved along their normals through the programming interface: every stage of the
// multi-stage point propagators sees the old point's normal (and curvature), so a point moves by its
// normal speed times the step whatever the propagator's order, and a growing circle converges with
// the grid spacing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "front_run_support.h"
#include "intfc_cube_grid.h"

namespace {

/// A circle's centre and radius, the level function's parameters.
struct NormalMotionCircle {
  double cx, cy, r;
};

double normal_motion_level(POINTER params, double* x) {
  const NormalMotionCircle* c = (const NormalMotionCircle*)params;
  return std::hypot(x[0] - c->cx, x[1] - c->cy) - c->r;
}

/// The smallest and largest distance of the physical curves' points from a centre.
struct RadiusRange {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  int physical_curves = 0;
};

RadiusRange radius_range(INTERFACE* intfc, double cx, double cy) {
  RadiusRange range;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if (wave_type((*c)->hs) < FIRST_PHYSICS_WAVE_TYPE) continue;
    ++range.physical_curves;
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      for (POINT* p : {b->start, b->end}) {
        const double r = std::hypot(Coords(p)[0] - cx, Coords(p)[1] - cy);
        range.lo = std::min(range.lo, r);
        range.hi = std::max(range.hi, r);
      }
  }
  return range;
}

class NormalMotionTest : public FrontSetUpTest {
 protected:
  /// Starts the next run from a fresh library state.
  void restart() {
    TearDown();
    SetUp();
  }
};

// ---------------------------------------------------------------------------------------------
// One point moved by a propagator into a fresh working point

/// A stated front whose velocity is the unit normal speed, on a circle of radius 4 with 16 points.
class StageNormalTest : public StatedFrontTest {
 protected:
  void SetUp() override {
    StatedFrontTest::SetUp();
    front()->max_front_speed = f_alloc_MaxFrontSpeed(NULL, intfc_, kState16);
    front()->vfunc = normal_vel;
    front()->velocity_params = (POINTER)&norv_;
    NODE* node = node_at(4.0, 0.0);
    std::vector<std::pair<double, double>> pts;
    for (int k = 1; k < 16; ++k) pts.push_back({4.0 * std::cos(M_PI * k / 8), 4.0 * std::sin(M_PI * k / 8)});
    circle_ = curve_through(node, node, pts);
    node_type(node) = CLOSED_NODE;
    wave_type(circle_->hs) = FIRST_PHYSICS_WAVE_TYPE;
  }
  void TearDown() override {
    f_destroy_MaxFrontSpeed(front());
    StatedFrontTest::TearDown();
  }
  NORV_PARAMS norv_ = {2, 1.0};
  CURVE* circle_ = nullptr;
};

TEST_F(StageNormalTest, EveryStageReadsTheOldPointsNormalAlsoAtANode) {
  struct Row {
    const char* name;
    POINT_PROPAGATE_FUNC propagate;
    bool at_node;
  };
  const Row rows[] = {{"second order, interior point", second_order_point_propagate, false},
                      {"fourth order, interior point", fourth_order_point_propagate, false},
                      {"second order, node", second_order_point_propagate, true},
                      {"fourth order, node", fourth_order_point_propagate, true}};
  const double dt = 0.125;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    POINT* oldp = row.at_node ? circle_->start->posn : circle_->first->end;
    HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_bond(row.at_node ? circle_->first : circle_->first->next);
    double crd[2] = {9.0, 9.0};
    POINT* newp = Point(crd);  // a working point with no geometry of its own
    double nor[MAXD];
    normal(oldp, hse, circle_->hs, nor, front());
    ASSERT_NEAR(std::hypot(nor[0], nor[1]), 1.0, 1e-12);
    double V[MAXD] = {0, 0, 0};
    row.propagate(front(), NULL, oldp, newp, hse, circle_->hs, dt, V);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(V[i], nor[i], 1e-12);
      EXPECT_NEAR(Coords(newp)[i], Coords(oldp)[i] + dt * nor[i], 1e-12);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// A unit circle on [-2, 2]^2 with 32 cells, normal speed 1, fixed steps of 0.02

const double kUnitStep = 0.02;

/// The radii after the first step and after `steps` steps of the unit circle under `propagate`.
struct UnitCircleRun {
  RadiusRange start, first, last;
};

UnitCircleRun run_unit_circle(POINT_PROPAGATE_FUNC propagate, int steps) {
  UnitCircleRun run;
  NormalMotionCircle unit = {0.0, 0.0, 1.0};
  NORV_PARAMS norv = {2, 1.0};
  Front front = front_test::zero_front();
  testing::internal::CaptureStdout();
  front_test::start_level_front(&front, -2.0, 2.0, 32, {1, 1, 1, 1}, normal_motion_level, (POINTER)&unit);
  SV_ClipIntfcToSubdomain(&front);
  VELO_FUNC_PACK velo = {normal_vel, propagate, (POINTER)&norv};
  SV_InitVeloFunc(&front, &velo);
  SV_RedistMesh(&front);
  SV_ResetTime(&front);
  run.start = radius_range(front.interf, 0.0, 0.0);
  for (int step = 1; step <= steps; ++step) {
    front.dt = kUnitStep;
    SV_Propagate(&front);
    if (step == 1) run.first = radius_range(front.interf, 0.0, 0.0);
  }
  run.last = radius_range(front.interf, 0.0, 0.0);
  testing::internal::GetCapturedStdout();
  delete_interface(front.interf);
  return run;
}

TEST_F(NormalMotionTest, EveryPropagatorGrowsAUnitCircleByTheNormalSpeedTimesTheStep) {
  struct Row {
    const char* name;
    POINT_PROPAGATE_FUNC propagate;
  };
  const Row rows[] = {{"first order", first_order_point_propagate},
                      {"second order", second_order_point_propagate},
                      {"fourth order", fourth_order_point_propagate}};
  const int steps = 25;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UnitCircleRun run = run_unit_circle(row.propagate, steps);
    printf("%s: start %.5f..%.5f, step 1 %.5f..%.5f, step %d %.5f..%.5f\n", row.name, run.start.lo,
           run.start.hi, run.first.lo, run.first.hi, steps, run.last.lo, run.last.hi);
    EXPECT_EQ(run.last.physical_curves, 1);
    // One step moves every point by the step's length, not a sixth of it.
    EXPECT_GE(run.first.lo, run.start.lo + 0.9 * kUnitStep);
    EXPECT_LE(run.first.hi, run.start.hi + 1.1 * kUnitStep);
    // After 25 steps the circle has radius 1.5 and is still round.
    EXPECT_NEAR(run.last.lo, 1.0 + steps * kUnitStep, 0.01);
    EXPECT_NEAR(run.last.hi, 1.0 + steps * kUnitStep, 0.01);
    restart();
  }
}

// ---------------------------------------------------------------------------------------------
// A circle of radius 0.2 grown to 0.35 on the unit box under the front's own time-step control

const double kGrowthSpeed = 1.0;
const double kGrowthStart = 0.2, kGrowthEnd = 0.35;

/// The largest distance of a physical point from the exact circle over all steps, in absolute terms.
struct GrowthRun {
  double h = 0, worst = 0;
  int steps = 0, physical_curves = 0;
  bool reached_end = false;
};

GrowthRun run_growing_circle(int n) {
  GrowthRun run;
  NormalMotionCircle circle = {0.5, 0.5, kGrowthStart};
  NORV_PARAMS norv = {2, kGrowthSpeed};
  Front front = front_test::zero_front();
  testing::internal::CaptureStdout();
  front_test::start_level_front(&front, 0.0, 1.0, n, {1, 1, 1, 1}, normal_motion_level, (POINTER)&circle);
  SV_ClipIntfcToSubdomain(&front);
  run.h = front.rect_grid->h[0];
  const double t_end = (kGrowthEnd - kGrowthStart) / kGrowthSpeed;
  run.steps = front_test::run_front_to_time(&front, normal_vel, fourth_order_point_propagate, (POINTER)&norv,
                                            t_end, 10000, [&](int, double) {
                                              const double exact = kGrowthStart + kGrowthSpeed * front.time;
                                              RadiusRange r = radius_range(front.interf, 0.5, 0.5);
                                              run.physical_curves = r.physical_curves;
                                              run.worst = std::max({run.worst, exact - r.lo, r.hi - exact});
                                            });
  run.reached_end = std::fabs(front.time - t_end) < 1e-9;
  testing::internal::GetCapturedStdout();
  delete_interface(front.interf);
  return run;
}

TEST_F(NormalMotionTest, AGrowingCircleKeepsEveryPointNearTheExactRadiusAndConverges) {
  std::vector<GrowthRun> runs;
  for (int n : {32, 64, 128}) {
    SCOPED_TRACE(n);
    GrowthRun run = run_growing_circle(n);
    EXPECT_TRUE(run.reached_end);
    EXPECT_EQ(run.physical_curves, 1);
    EXPECT_LE(run.worst, 0.1 * run.h);
    printf("growing circle, %d cells: %d steps, largest radial error %.3g (%.3f h)\n", n, run.steps,
           run.worst, run.worst / run.h);
    runs.push_back(run);
    restart();
  }
  for (size_t i = 1; i < runs.size(); ++i) {
    const double ratio = runs[i - 1].worst / runs[i].worst;
    printf("growing circle: error ratio %.2f from %d to %d cells\n", ratio, 32 << (i - 1), 32 << i);
    EXPECT_GE(ratio, 2.0);  // at least first order in the grid spacing
  }
}

// ---------------------------------------------------------------------------------------------
// A sphere of radius 0.25 on the unit cube with 16 cells, grown three steps of h / 5

/// The propagator under test, and the largest distance over a step of a moved point from its old
/// position plus the step times the velocity at the old position.
POINT_PROPAGATE_FUNC Sphere_inner_propagate = NULL;
double Sphere_step_error = 0.0;

/// Moves a point with the propagator under test and measures the move against one step of the old
/// point's own velocity, which a normal or curvature velocity keeps at every stage.
void measured_sphere_propagate(Front* front, POINTER wave, POINT* oldp, POINT* newp, HSE* oldhse, HS* oldhs,
                               double dt, double* V) {
  double v[MAXD] = {0, 0, 0};
  front->vfunc(front->velocity_params, front, oldp, oldhse, oldhs, v);
  Sphere_inner_propagate(front, wave, oldp, newp, oldhse, oldhs, dt, V);
  for (int i = 0; i < 3; ++i)
    Sphere_step_error = std::max(Sphere_step_error, std::fabs(Coords(newp)[i] - Coords(oldp)[i] - dt * v[i]));
}

TEST_F(NormalMotionTest, EveryPropagatorMovesEachSpherePointByItsOldVelocityOnEveryStep) {
  // The new points are copied before the old geometry is computed: on the first step, and after a
  // redistribution (here before the third step), their own normals and curvatures are not the old ones.
  // The normals point into the sphere (component 2); speed -1 grows it.
  NORV_PARAMS norv = {3, -1.0};
  CURV_PARAMS curv = {3, -1.0, 0.05};
  struct Row {
    const char* name;
    VELO_FUNC velocity;
    POINTER params;
    POINT_PROPAGATE_FUNC propagate;
  };
  const Row rows[] = {
      {"first order, normal", normal_vel, (POINTER)&norv, first_order_point_propagate},
      {"second order, normal", normal_vel, (POINTER)&norv, second_order_point_propagate},
      {"fourth order, normal", normal_vel, (POINTER)&norv, fourth_order_point_propagate},
      {"fourth order, curvature", curvature_vel, (POINTER)&curv, fourth_order_point_propagate}};
  const int n = 16, steps = 3;
  const double dt = 0.2 / n;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sphere sphere = {{0.5, 0.5, 0.5}, 0.25};
    Front front = front_test::zero_front();
    double error[steps];
    testing::internal::CaptureStdout();
    front_test::start_level_front3d(&front, n, SUBDOMAIN_BOUNDARY, sphere_func, (POINTER)&sphere);
    SV_ClipIntfcToSubdomain(&front);
    front.Redist.tracking_algorithm = 1;  // grid-free, redistributed
    VELO_FUNC_PACK velo = {row.velocity, measured_sphere_propagate, row.params};
    SV_InitVeloFunc(&front, &velo);
    Sphere_inner_propagate = row.propagate;
    for (int step = 0; step < steps; ++step) {
      Sphere_step_error = 0.0;
      front.dt = dt;
      front.step = step;
      SV_Propagate(&front);
      error[step] = Sphere_step_error;
    }
    testing::internal::GetCapturedStdout();
    delete_interface(front.interf);
    for (int step = 0; step < steps; ++step) {
      printf("sphere, %s: step %d moves its points within %.3g dt of their old velocity\n", row.name, step,
             error[step] / dt);
      EXPECT_LE(error[step], 1e-9) << "step " << step;
    }
    restart();
  }
}

}  // namespace
