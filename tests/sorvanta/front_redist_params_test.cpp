// Redistribution parameters: the dialogue, installation by mode and version, the triangle bounds and
// the forced redistribution.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "front_test_support.h"

namespace {

using sorvanta_test::StdinFeed;
using testing::ExitedWithCode;

// Works in two stages that tests can use together or apart: `ask` turns typed answers into an init
// record, and `installed` turns a record into a front whose Redist members can be checked. A test
// may also fill the record by hand and skip the dialogue.
class RedistParamsTest : public FrontSetUpTest {
 protected:
  // The dialogue's answers on a record with the defaults of dimension `dim`.
  FRONT_INIT_DATA ask(const std::string& answers, int dim = 2) {
    FRONT_INIT_DATA init{};
    init.intfc = make_interface(dim);
    // The defaults must be in the record before the dialogue starts, because a blank answer keeps
    // the value found there.
    f_set_redistribution_defaults(&init);
    StdinFeed feed(answers);
    testing::internal::CaptureStdout();
    f_prompt_for_redistribute(&init);
    output = testing::internal::GetCapturedStdout();
    return init;
  }
  // A 2-D front on [0, 1]^2 of 10 x 10 cells whose redistribution is installed from `init`.
  Front installed(FRONT_INIT_DATA* init, int dim = 2) {
    // Static because the returned front keeps a pointer to it. Each call writes the same grid
    // again, so a front from an earlier call sees the new one.
    static RECT_GRID grid;
    const double L[MAXD] = {0, 0, 0}, U[MAXD] = {1, 1, 1};
    // In three dimensions the z cells are the smallest, 1 / 20 = 0.05 against 0.1 in x and y; the
    // triangle bounds are checked with that width.
    const int gmax[MAXD] = {10, 10, 20};
    // Set first, since the call below gets no dimension of its own.
    grid.dim = dim;
    set_remap_and_rect_grid(L, U, gmax, IDENTITY_REMAP, &grid);
    Front front = front_test::zero_front();
    front.rect_grid = &grid;
    f_init_redistribute(init, &front);
    return front;
  }
  std::string output;
};

TEST_F(RedistParamsTest, DefaultsInstallEquiBondFullRedistribution) {
  FRONT_INIT_DATA init{};
  f_set_redistribution_defaults(&init);
  Front front = installed(&init);
  const REDISTRIBUTION_PARAMS& r = front.Redist;
  EXPECT_EQ(r.curve_redist_func, full_redistribute);
  EXPECT_EQ(r.forward_cur_redist, equi_curve_redistribute);
  EXPECT_EQ(r.backward_cur_redist, backward_equi_curve_redistribute);
  EXPECT_EQ(r.delete_small_loops, f_delete_small_loops);
  EXPECT_EQ(r.delete_point_adjacent_to_node, f_delete_point_adjacent_to_node);
  EXPECT_EQ(r.rect_bdry_redistribute, rect_bdry_redist2d);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.frequency[i], 5);
  EXPECT_EQ(r.spacing[0], 0.75);
  // A cosine of 1 is a big angle of 0 degrees, the default the dialogue shows for vector curves.
  EXPECT_EQ(r.cos_big_angle[1], 1.0);
  EXPECT_EQ(r.length, -HUGE_VAL);
  EXPECT_EQ(r.use_rect_bdry_redistribution, NO);
}

TEST_F(RedistParamsTest, ExpansionAnswerInstallsExpansion) {
  // The answers in order: the mode, three frequencies, the count and the rectangular boundary
  // switch. The blank lines accept what is left.
  FRONT_INIT_DATA init = ask("expansion\n7\n8\n9\n3\ny\n\n\n");
  EXPECT_EQ(init.curve_redistribution_mode, EXPANSION_REDIST);
  EXPECT_EQ(init.redis_frequency[0], 7);
  EXPECT_EQ(init.redis_frequency[2], 9);
  EXPECT_EQ(init.redis_count, 3);
  EXPECT_EQ(init.use_rect_bdry_redistribution, YES);
  Front front = installed(&init);
  const REDISTRIBUTION_PARAMS& r = front.Redist;
  EXPECT_EQ(r.curve_redist_func, expansion_redistribute);
  // Expansion needs no forward or backward function, and the big angles and the length read 0
  // here, where full redistribution sets 1.0 and -HUGE_VAL.
  EXPECT_EQ(r.forward_cur_redist, nullptr);
  EXPECT_EQ(r.cos_big_angle[0], 0.0);
  EXPECT_EQ(r.length, 0.0);
  EXPECT_EQ(r.frequency[1], 8);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.use_rect_bdry_redistribution, YES);
  EXPECT_NE(output.find("`none', `expansion', or `full' (dflt): "), std::string::npos) << output;
}

TEST_F(RedistParamsTest, NoneInstallsNoCurveRedistribution) {
  // The first letter is enough to choose a mode.
  FRONT_INIT_DATA init = ask("n\n\n\n");
  Front front = installed(&init);
  EXPECT_EQ(front.Redist.curve_redist_func, nullptr);
  // No curve redistribution comes with a frequency of 0, yet the hook that deletes fold-back bonds
  // is still installed.
  EXPECT_EQ(front.Redist.frequency[0], 0);
  EXPECT_EQ(front.Redist.delete_fold_back_bonds, f_delete_fold_back_bonds);
}

TEST_F(RedistParamsTest, OrdinaryVersionAsksTheBigAngles) {
  FRONT_INIT_DATA init = ask("full\no\n\n\n\n\n60\n\n\n0.5\n1.5\n");
  EXPECT_EQ(init.full_curve_redist_version, ORDINARY_REDISTRIBUTE);
  // The answer is given in degrees and stored as a cosine: 60 becomes 0.5, and the blank answer
  // for vector curves, 0 degrees, becomes 1.0.
  EXPECT_NEAR(init.cos_big_angle[0], 0.5, 1e-12);
  EXPECT_EQ(init.cos_big_angle[1], 1.0);
  EXPECT_EQ(init.redis_spacing[0], 0.5);
  // The answer 1.5 is not taken as it is: a spacing that large is cut to 0.999, just below 1.
  EXPECT_EQ(init.redis_spacing[1], 0.999);
  EXPECT_NE(output.find("Enter the hyperbolic big angle for vector  curves (in degrees) (dflt = 0): "),
            std::string::npos);
  Front front = installed(&init);
  EXPECT_EQ(front.Redist.forward_cur_redist, full_inc_redist_cur);
  EXPECT_EQ(front.Redist.backward_cur_redist, full_dec_redist_cur);
  EXPECT_NEAR(front.Redist.cos_big_angle[0], 0.5, 1e-12);
}

TEST_F(RedistParamsTest, GridBasedTrackingNeverRedistributesSurfaces) {
  FRONT_INIT_DATA init = ask("\n\n\n\nG\n", 3);
  EXPECT_EQ(init.tracking_algorithm, GRID_BASED_TRACK);
  // A frequency of INT_MAX puts a redistribution by step count out of reach. The dialogue then has
  // no use for the triangle area factors and does not ask for them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(init.redis_frequency[i], INT_MAX);
  EXPECT_EQ(init.reconstruction_frequency, INT_MAX);
  EXPECT_EQ(output.find("triangle area factors"), std::string::npos);
  Front front = installed(&init, 3);
  EXPECT_EQ(front.Redist.surface_redistribute, nullptr);
}

TEST_F(RedistParamsTest, LocallyGridBasedTrackingSetsTheTriangleBounds) {
  FRONT_INIT_DATA init{};
  f_set_redistribution_defaults(&init);
  Front front = installed(&init, 3);
  const REDISTRIBUTION_PARAMS& r = front.Redist;
  EXPECT_EQ(r.surface_redistribute, surface_redistribute);
  // A is the area of an equilateral triangle with side s * h = 0.0375, about 6.09e-4. The side
  // bounds are that side times the square roots of 2 and 0.5, about 0.0530 and 0.0265, and the
  // largest squared area is that of a triangle of area 2A.
  const double s = 0.75, h = 0.05, A = h * h * s * s * 0.4330127018922193;
  EXPECT_NEAR(r.max_tri_side[0], std::sqrt(2.0) * s * h, 1e-15);
  EXPECT_NEAR(r.min_tri_side[1], std::sqrt(0.5) * s * h, 1e-15);
  EXPECT_NEAR(r.max_tri_sqr_area[0], 4 * A * A, 1e-20);
  EXPECT_NEAR(r.aspect_tol[0], 0.12514529986456832, 1e-15);
  // The bound is kept squared: 1.69 is 1.3 * 1.3.
  EXPECT_NEAR(r.max_scaled_side_sqr, 1.69, 1e-15);
  EXPECT_EQ(r.frequency[0], 5);

  // The factors 3 and 0.25 scale A, so the smallest squared area is 0.0625 * A * A. The 30 degrees
  // give 0.25 / (2 - 0.866), about 0.2205, for the first kind of wave only, and the side factor 2
  // is stored as 4. The reference r sees all of this because it refers to front.Redist.
  FrontSetTriParams(&front, 3.0, 0.25, 30.0, 2.0);
  EXPECT_NEAR(r.max_tri_side[0], std::sqrt(3.0) * s * h, 1e-15);
  EXPECT_NEAR(r.min_tri_sqr_area[0], 0.0625 * A * A, 1e-20);
  EXPECT_NEAR(r.aspect_tol[0], 0.5 * 0.5 / (2 - std::sqrt(3.0) / 2), 1e-12);
  EXPECT_NEAR(r.aspect_tol[1], 0.12514529986456832, 1e-15);
  EXPECT_EQ(r.max_scaled_side_sqr, 4.0);
  FrontResetTriParams(&front);
  // The reset does not bring back the tolerance of 0.1251 that the installation set, but a much
  // smaller constant.
  EXPECT_EQ(r.aspect_tol[0], 0.002284598849542969);
  EXPECT_EQ(r.max_scaled_side_sqr, 1.6900000000000002);
  EXPECT_NEAR(r.max_tri_sqr_area[0], 4 * A * A, 1e-20);
}

TEST_F(RedistParamsTest, InvalidModeOrVersionEndsTheRun) {
  FRONT_INIT_DATA init{};
  f_set_redistribution_defaults(&init);
  init.curve_redistribution_mode = 7;
  // The statement runs in a child process, so the exit does not end the test run. A death test
  // matches only stderr, hence the redirection of stdout, and the pattern is a regular expression,
  // hence the escaped parentheses.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        installed(&init);
      },
      ExitedWithCode(255),
      "ERROR in f_init_curve_redistribution_parameters\\(\\), invalid redistribution mode 7\n");
  // The mode is made valid again first, or its error would end the run before the version is
  // looked at.
  init.curve_redistribution_mode = FULL_REDIST;
  init.full_curve_redist_version = 3;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        installed(&init);
      },
      ExitedWithCode(255),
      "ERROR in f_init_curve_redistribution_parameters\\(\\), invalid curve redistribution version3\n");
}

// A curve redistribution for the test: records the interpolation switch and the force it saw.
int seen_interpolate = -1, seen_force = -1;
// The values recorded here start at -1, so a hook that was never called cannot be mistaken for one
// that saw NO or YES.
int recording_redistribution(Front* front, int* force) {
  seen_interpolate = interpolate_intfc_states(front->interf);
  seen_force = *force;
  return YES;
}

TEST_F(RedistParamsTest, RedistMeshForcesTheCurveRedistribution) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
  // Switched off beforehand, so the YES seen inside the hook can only come from SV_RedistMesh, and
  // the NO afterwards shows that the caller's setting was put back.
  interpolate_intfc_states(front.interf) = NO;
  front.Redist.curve_redist_func = recording_redistribution;
  SV_RedistMesh(&front);
  EXPECT_EQ(seen_interpolate, YES);
  EXPECT_EQ(seen_force, YES);
  EXPECT_EQ(interpolate_intfc_states(front.interf), NO);
  // Without a curve redistribution the call must still return and leave the switch as it was.
  front.Redist.curve_redist_func = NULL;
  SV_RedistMesh(&front);
  EXPECT_EQ(interpolate_intfc_states(front.interf), NO);
  SV_SetCurveSpacing(&front, 0.4);
  EXPECT_EQ(front.Redist.spacing[0], 0.4);
  delete_interface(front.interf);
}

TEST_F(RedistParamsTest, CopyRedistributionValuesTakesTheFrontsChoices) {
  FRONT_INIT_DATA init{};
  // The hooks come first because the defaults are set through one of them on the next line.
  set_front_hooks(&init);
  init.set_redistribution_defaults(&init);
  init.curve_redistribution_mode = EXPANSION_REDIST;
  Front front = installed(&init);
  // Changed on the front after the installation, so 0.3 in `back` can only have been read from the
  // front and not from `init`.
  front.Redist.spacing[1] = 0.3;
  FRONT_INIT_DATA back{};
  set_front_hooks(&back);
  f_copy_redistribution_values(&back, &front);
  EXPECT_EQ(back.curve_redistribution_mode, EXPANSION_REDIST);
  EXPECT_EQ(back.redis_spacing[1], 0.3);
  EXPECT_EQ(back.redis_frequency[0], 5);
}

}  // namespace
