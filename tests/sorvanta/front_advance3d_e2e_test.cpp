// Whole runs of a three-dimensional front through the propagation driver on one process: a sphere
// growing radially and a sphere translated once across the periodic unit cube, advanced grid-free,
// rebuilt on the grid every step, and mixed, at two resolutions. The interface stays consistent and
// untangled after every step; radius, centroid and volume keep to the exact motion and their errors
// fall at least linearly with the grid spacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "front_shape3d_support.h"
#include "front_test_support.h"

namespace {

const double kE2e3dRadius = 0.25;

enum E2e3dMotion { E2E3D_RADIAL, E2E3D_TRANSLATE };

struct E2e3dCase {
  int code;    // tracking method
  int n;       // cells each way
  int motion;  // E2e3dMotion
  int bdry;    // type of every side
  int sizest;  // bytes of state per side
  int steps;   // over 0.1 of radial growth at unit speed, or over one period of the translation
};

// What a run measured: the worst over its steps of the vertices' radius error (radial motion), and at
// the end the centroid's distance from its exact position, the relative volume change and the change of
// the radius of the sphere of equal volume.
struct E2e3dResult {
  double radius_err = 0;
  double centroid_err = 0;
  double volume_change = 0;
  double eq_radius_change = 0;
  bool consistent = true;
  bool untangled = true;
  bool finite_states = true;
  bool one_surface = true;
  std::string failure;
};

double e2e3d_sphere(POINTER, double* x) {
  double r2 = 0;
  for (int d = 0; d < 3; ++d) r2 += (x[d] - 0.5) * (x[d] - 0.5);
  return std::sqrt(r2) - kE2e3dRadius;
}

using E2e3dShape = front_test::Shape3d;

E2e3dShape e2e3d_measure(INTERFACE* intfc, const double* centre) {
  return front_test::measure_periodic_shape3d(intfc, centre);
}

// Every state of the physical surfaces' points is a finite number.
bool e2e3d_finite_states(INTERFACE* intfc, int sizest) {
  const int n = sizest / (int)sizeof(double);
  for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp)
    for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next)
      for (int k = 0; k < 3; ++k)
        for (Locstate st : {left_state(Point_of_tri(t)[k]), right_state(Point_of_tri(t)[k])})
          for (int i = 0; i < n; ++i)
            if (!std::isfinite(((const double*)st)[i])) return false;
  return true;
}

double e2e3d_eq_radius(double volume) {
  return std::cbrt(3 * volume / (4 * M_PI));
}

class Advance3dE2eTest : public FrontSetUpTest, public testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  // Starts the sphere on the unit cube, then steps it through the driver, checking the interface
  // after every step.
  E2e3dResult run(const E2e3dCase& c) {
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(c.n, c.bdry, c.sizest);
    SV_StartUp(&front_, &basic);
    LEVEL_FUNC_PACK pack = {};
    pack.neg_component = 1;
    pack.pos_component = 2;
    pack.func = e2e3d_sphere;
    pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    testing::internal::CaptureStdout();
    SV_InitIntfc(&front_, &pack);
    SV_ClipIntfcToSubdomain(&front_);
    testing::internal::GetCapturedStdout();
    front_.Redist.tracking_algorithm = c.code;

    RADIAL_MOTION_PARAMS radial = {3, {0.5, 0.5, 0.5}, 1.0};
    TRANS_PARAMS trans = {3, {1.0, 1.0, 1.0}};
    const bool radial_motion = (c.motion == E2E3D_RADIAL);
    VELO_FUNC_PACK velo = {radial_motion ? radial_motion_vel : translation_vel, first_order_point_propagate,
                           radial_motion ? (POINTER)&radial : (POINTER)&trans};
    SV_InitVeloFunc(&front_, &velo);
    const double centre0[3] = {0.5, 0.5, 0.5};
    const E2e3dShape start = e2e3d_measure(front_.interf, centre0);

    E2e3dResult res;
    const double dt = (radial_motion ? 0.1 : 1.0) / c.steps;
    E2e3dShape last = start;
    for (int s = 0; s < c.steps; ++s) {
      front_.dt = dt;
      front_.step = s;
      testing::internal::CaptureStdout();
      (void)SV_Propagate(&front_);
      const double t = (s + 1) * dt;
      const int consistent = f_consistent_interface(front_.interf);
      CROSS* cross = NULL;
      const int ok = intersections(front_.interf, &cross, YES);
      const std::string out = testing::internal::GetCapturedStdout();
      res.consistent = res.consistent && consistent == YES;
      res.untangled = res.untangled && ok == YES && cross == NULL;
      res.finite_states = res.finite_states && e2e3d_finite_states(front_.interf, c.sizest);
      int surfaces = 0;
      for (SURFACE** sp = front_.interf->surfaces; sp && *sp; ++sp) ++surfaces;
      res.one_surface = res.one_surface && surfaces == 1;
      if ((!res.consistent || !res.untangled) && res.failure.empty())
        res.failure = "step " + std::to_string(s) + ":\n" + out;
      double centre[3];
      for (int d = 0; d < 3; ++d) centre[d] = 0.5 + (radial_motion ? 0.0 : t);
      last = e2e3d_measure(front_.interf, centre);
      if (radial_motion) {
        const double r = kE2e3dRadius + t;
        res.radius_err = std::max({res.radius_err, std::fabs(last.rmin - r), std::fabs(last.rmax - r)});
      }
      double d2 = 0;
      for (int d = 0; d < 3; ++d) d2 += (last.centroid[d] - centre[d]) * (last.centroid[d] - centre[d]);
      res.centroid_err = std::sqrt(d2);
    }
    res.volume_change = last.volume / start.volume - 1;
    res.eq_radius_change = e2e3d_eq_radius(last.volume) - e2e3d_eq_radius(start.volume);
    const double h = 1.0 / c.n;
    const char* where = (c.bdry == REFLECTION_BOUNDARY) ? "reflecting" : "periodic";
    if (radial_motion)
      std::printf("code %d %d^3 radial %s state %d: radius error %.4f h\n", c.code, c.n, where, c.sizest,
                  res.radius_err / h);
    else
      std::printf("code %d %d^3 translation %s state %d: centroid error %.4f h, volume change %.4f %%\n",
                  c.code, c.n, where, c.sizest, res.centroid_err / h, 100 * res.volume_change);
    return res;
  }
  // Runs every case, checks each on its own, then each coarse run against its fine twin: every error
  // at least halves when h does. A centroid error at round-off level on the coarse grid has nothing to
  // halve and is only held to its bound.
  void run_table(const std::vector<E2e3dCase>& cases) {
    std::vector<E2e3dResult> results;
    for (const E2e3dCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " n " << c.n << " motion " << c.motion
                                      << " bdry " << c.bdry << " sizest " << c.sizest);
      results.push_back(run(c));
      check(c, results.back());
      delete_interface(front_.interf);
      front_ = front_test::zero_front();
      reset_front_for_tests();
    }
    for (size_t i = 0; i < cases.size(); ++i)
      for (size_t j = 0; j < cases.size(); ++j) {
        const E2e3dCase &a = cases[i], &b = cases[j];
        if (a.n != 16 || b.n != 32 || a.code != b.code || a.motion != b.motion || a.bdry != b.bdry ||
            a.sizest != b.sizest)
          continue;
        SCOPED_TRACE(testing::Message() << "convergence of code " << a.code << " motion " << a.motion);
        const E2e3dResult &coarse = results[i], &fine = results[j];
        if (a.motion == E2E3D_RADIAL)
          std::printf("code %d radial: 16^3/32^3 ratio of radius errors %.2f\n", a.code,
                      coarse.radius_err / fine.radius_err);
        else
          std::printf(
              "code %d translation: 16^3/32^3 ratios of centroid errors %.2f, equal-volume radius changes "
              "%.2f\n",
              a.code, coarse.centroid_err / fine.centroid_err,
              coarse.eq_radius_change / fine.eq_radius_change);
        // An error that the coarse grid already holds below a twentieth of its cell (the rebuild's,
        // whose crossings lie on the curved surface through the moved vertices) has nothing to halve
        // and is only held to its bound.
        const double floor = 0.05 / a.n;
        if (a.motion == E2E3D_RADIAL) {
          if (coarse.radius_err > floor) {
            EXPECT_GE(coarse.radius_err, 2 * fine.radius_err);
          }
        } else {
          EXPECT_GE(std::fabs(coarse.eq_radius_change), 2 * std::fabs(fine.eq_radius_change));
          if (coarse.centroid_err > std::max(1e-4, floor)) {
            EXPECT_GE(coarse.centroid_err, 2 * fine.centroid_err);
          }
        }
      }
  }
  void check(const E2e3dCase& c, const E2e3dResult& r) {
    const double h = 1.0 / c.n;
    EXPECT_TRUE(r.consistent) << r.failure;
    EXPECT_TRUE(r.untangled) << r.failure;
    EXPECT_TRUE(r.one_surface);
    EXPECT_TRUE(r.finite_states);
    // A rebuild every step takes its crossings on the curved surface through the moved vertices, so
    // the volume lost to the chords does not add up from rebuild to rebuild.
    if (c.motion == E2E3D_RADIAL) {
      EXPECT_LE(r.radius_err, 0.1 * h);
    } else {
      EXPECT_LE(r.centroid_err, 0.1 * h);
      if (c.code == 2) {
        EXPECT_LE(std::fabs(r.volume_change), c.n == 16 ? 0.02 : 0.005);
      } else if (c.n == 32) {
        EXPECT_LE(std::fabs(r.volume_change), 0.01);
      }
    }
  }
  Front front_ = front_test::zero_front();
};

TEST_P(Advance3dE2eTest, ASphereGrowsRadiallyAtItsSpeed) {
  // dt = h / 5: the surface crosses a cell in five steps and is redistributed on both grids.
  const int code = GetParam();
  run_table({{code, 16, E2E3D_RADIAL, SUBDOMAIN_BOUNDARY, 0, 8},
             {code, 32, E2E3D_RADIAL, SUBDOMAIN_BOUNDARY, 0, 16},
             {code, 16, E2E3D_RADIAL, REFLECTION_BOUNDARY, (int)sizeof(double), 8}});
}

TEST_P(Advance3dE2eTest, ASphereTranslatedForAPeriodReturns) {
  // Grid-free steps of one cell each way; the rebuild takes steps of 4/3 cell so that its crossings
  // never fall back onto the old ones (whole-cell steps would rebuild the same surface every time).
  const int code = GetParam();
  std::vector<E2e3dCase> cases;
  for (int n : {16, 32})
    cases.push_back({code, n, E2E3D_TRANSLATE, SUBDOMAIN_BOUNDARY, 0, code == 2 ? 3 * n / 4 : n});
  if (code == 2) cases.push_back({code, 16, E2E3D_TRANSLATE, SUBDOMAIN_BOUNDARY, (int)sizeof(double), 12});
  run_table(cases);
}

INSTANTIATE_TEST_SUITE_P(
    TrackingMethods, Advance3dE2eTest, testing::Values(1, 2, 4), [](const testing::TestParamInfo<int>& info) {
      return std::string(info.param == 1 ? "GridFree" : info.param == 2 ? "Rebuilt" : "Mixed");
    });

}  // namespace
