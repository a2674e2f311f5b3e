// The three-dimensional advance by tracking method, with recording fakes in place of the point
// propagation, the exchange, the redistribution and the rebuild: the answer to every redistribution
// status, the repeat memory, the redistribution frequency, the hybrid and mixed methods, and the
// methods that move nothing; with the real redistribution, a step whose untangling meets a crossing
// point off its tri.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "front_advance3d_support.h"

namespace {

using testing::HasSubstr;

TEST_F(Advance3dTest, EachRedistributionStatusGivesItsStepStatusAndFraction) {
  struct Case {
    int redistribution;
    int status;
    double dt_frac;
    int repeat;
    const char* warning;
  } cases[] = {
      {GOOD_REDISTRIBUTION, GOOD_STEP, 1.0, NO, ""},
      {BAD_REDISTRIBUTION, MODIFY_TIME_STEP, 0.75, NO, "BAD_REDISTRIBUTION, dt_frac set to 0.75"},
      {UNABLE_TO_UNTANGLE, MODIFY_TIME_STEP, 0.8, NO,
       "UNABLE_TO_UNTANGLE, redistribution of front failed\ndt_frac set to 0.8"},
      {MODIFY_TIME_STEP_REDISTRIBUTE, MODIFY_TIME_STEP, 0.8, NO,
       "MODIFY_TIME_STEP_REDISTRIBUTE, dt_frac set to 0.8"},
      {INCONSISTENT_RECONSTRUCTION, REPEAT_TIME_STEP, 1.0, YES, "INCONSISTENT_RECONSTRUCTION\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redistribution);
    advance3d_record().redistribution = c.redistribution;
    advance3d_record().new_redis_flag = 7;
    advance3d_record().propagated.clear();
    front_.redis_flag = 1;
    Redistribution_count(&front_) = 0;
    set_repeat(NO);
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    const int status = step(&dt_frac);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status);
    EXPECT_DOUBLE_EQ(dt_frac, c.dt_frac);
    EXPECT_EQ(recon_repeat(), c.repeat);
    EXPECT_THAT(out, HasSubstr(c.warning));
    // Every point of the surface was moved in the copy; the old interface stays the front's.
    EXPECT_EQ(advance3d_record().propagated.size(), octahedron_.pts.size());
    EXPECT_EQ(front_.interf, intfc_);
    EXPECT_EQ(had_new_front_, c.status == GOOD_STEP);
    // The request for a redistribution comes back from a good step and is dropped by any other.
    EXPECT_EQ(front_.redis_flag, c.status == GOOD_STEP ? 7 : 0);
    EXPECT_EQ(Redistribution_count(&front_), c.status == GOOD_STEP ? 5 : 0);
  }
  // The old points did not move.
  EXPECT_DOUBLE_EQ(Coords(octahedron_.pts[0])[0], 0.75);
}

TEST_F(Advance3dTest, AnInconsistentReconstructionRepeatedEndsTheRunAndAGoodStepClearsIt) {
  advance3d_record().redistribution = INCONSISTENT_RECONSTRUCTION;
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  ASSERT_EQ(step(&dt_frac), REPEAT_TIME_STEP);
  EXPECT_FATAL(step(&dt_frac), "ERROR preserve_front_advance_front3d, repeat time step twice.");
  advance3d_record().redistribution = GOOD_REDISTRIBUTION;
  EXPECT_EQ(step(&dt_frac), GOOD_STEP);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(recon_repeat(), NO);
}

TEST_F(Advance3dTest, AnUnknownRedistributionStatusEndsTheRun) {
  advance3d_record().redistribution = 3;
  double dt_frac = 1.0;
  EXPECT_FATAL(step(&dt_frac),
               "WARNING in preserve_front_advance_front3d\\(\\), unknown redistribution status\n(.|\n)*"
               "SorvantaLib/front/fadv:[0-9]+: error: calling clean_up");
}

TEST_F(Advance3dTest, RedistributionIsAskedForEveryFifthStep) {
  Frequency_of_redistribution(&front_, GENERAL_WAVE) = 5;
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  for (front_.step = 0; front_.step <= 5; ++front_.step) ASSERT_EQ(step(&dt_frac), GOOD_STEP);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(advance3d_record().do_redist, (std::vector<int>{YES, NO, NO, NO, NO, YES}));
}

TEST_F(Advance3dTest, AnInterfaceWithoutSurfacesIsCopiedWithoutPropagation) {
  delete_interface(intfc_);
  intfc_ = front_.interf = front_interface(3, 0);
  set_computational_grid(intfc_, &grid_);
  for (int code : {1, 2}) {
    SCOPED_TRACE(code);
    front_.Redist.tracking_algorithm = code;
    double dt_frac = 1.0;
    EXPECT_EQ(step(&dt_frac), GOOD_STEP);
    EXPECT_TRUE(had_new_front_);
    EXPECT_NE(kept_, intfc_);
    EXPECT_TRUE(advance3d_record().propagated.empty());
    EXPECT_TRUE(advance3d_record().do_redist.empty());
    EXPECT_EQ(advance3d_record().rebuilds, 0);
    EXPECT_EQ(advance3d_record().scatters, 0);
  }
}

// Above the octahedron two tris of surfaces that cannot be joined cross at an angle whose tangent is
// 0.01; a vertex of one lies half the crossing tolerance off the other's plane, which counts as in it,
// and ends their crossing. Its foot in that plane lies beyond the other tri's side along the crossing
// line, by half the tolerance over the tangent: weight -1.25e-4 for the far corner. The untangling
// fails, and with it the step, which asks for a smaller time step; the run goes on.
TEST_F(Advance3dTest, ACrossingPointOffItsTriBeyondTheWeightsToleranceFailsTheStep) {
  set_advance3d_redistribute_for_tests(NULL);
  const double tangent = 0.01, c = 1 / std::sqrt(1 + tangent * tangent), s = tangent * c;
  const double off = 0.5 * cross_tolerance(intfc_) / s;  // the touching vertex's distance from the line
  auto tilted = [&](double x, double r) { return point3(0.5 + x, 0.5 + r * c, 0.9 + r * s); };
  TRI* tris[2] = {
      make_tri(tilted(0, off), tilted(-0.1, -0.05), tilted(0.1, 0.1), NULL, NULL, NULL, 0),
      make_tri(point3(0.4, 0.45, 0.9), point3(0.6, 0.5, 0.9), point3(0.4, 0.5, 0.9), NULL, NULL, NULL, 0)};
  for (int i = 0; i < 2; ++i) {
    SURFACE* sheet = make_surface(3 + i, 2, NULL, NULL);
    wave_type(sheet->hs) = FIRST_PHYSICS_WAVE_TYPE;
    insert_tri_at_tail_of_list(tris[i], sheet);
  }
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  const int status = step(&dt_frac);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, MODIFY_TIME_STEP);
  EXPECT_DOUBLE_EQ(dt_frac, 0.8);
  EXPECT_FALSE(had_new_front_);
  EXPECT_EQ(front_.interf, intfc_);
  EXPECT_THAT(out, HasSubstr("ERROR in set_weight_for_tri_interpolation(), negative weight beyond tolerance\n"
                             "f = (-0.000125"));
  EXPECT_THAT(out, HasSubstr("WARNING in scalar_unravel_3d(), set_states_at_cross_points() failed"));
  EXPECT_THAT(out, HasSubstr("UNABLE_TO_UNTANGLE, redistribution of front failed"));
}

TEST_F(Advance3dTest, TheReconstructingAdvanceRebuildsAndMarksTheNewInterface) {
  front_.Redist.tracking_algorithm = 2;
  front_.redis_flag = 1;
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(step(&dt_frac), GOOD_STEP);
  EXPECT_EQ(advance3d_record().rebuilds, 1);
  EXPECT_TRUE(advance3d_record().do_redist.empty());
  EXPECT_EQ(kept_reconstructed_, YES);
  EXPECT_EQ(front_.redis_flag, 0);  // the new front starts without a request
  // A failed rebuild shortens the step by the interface's reduction factor.
  advance3d_record().rebuild_answer = NO;
  EXPECT_EQ(step(&dt_frac), MODIFY_TIME_STEP);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(dt_frac, 0.8);
  EXPECT_FALSE(had_new_front_);
  EXPECT_THAT(out, HasSubstr("WARNING in propagate_3d_front(), reconstruct_front failed, MODIFY_TIME_STEP"));
  EXPECT_THAT(out, HasSubstr("WARNING in reconstruct_front_advance_front3d(), propagate_3d_front() failed"));
}

TEST_F(Advance3dTest, TheHybridAdvanceRestoresTheFractionBeforeRebuilding) {
  front_.Redist.tracking_algorithm = 5;
  advance3d_record().redistribution = BAD_REDISTRIBUTION;  // the preserving attempt sets 0.75
  advance3d_record().rebuild_answer = NO;                  // the rebuild then scales what it finds by 0.8
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(step(&dt_frac), MODIFY_TIME_STEP);
  testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(dt_frac, 0.8);
  EXPECT_EQ(advance3d_record().rebuilds, 1);
  // A good preserving attempt is the step.
  advance3d_record().redistribution = GOOD_REDISTRIBUTION;
  dt_frac = 1.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(step(&dt_frac), GOOD_STEP);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(advance3d_record().rebuilds, 1);
}

TEST_F(Advance3dTest, TheHybridAdvanceFallsBackToTheLibraryRebuild) {
  front_.Redist.tracking_algorithm = 5;
  front_.rebuild_intfc_at_crossings = rebuild_intfc_at_crossings3d;
  advance3d_record().redistribution = BAD_REDISTRIBUTION;
  double dt_frac = 1.0;
  testing::internal::CaptureStdout();
  const int status = step(&dt_frac);
  const std::string out = testing::internal::GetCapturedStdout();
  // The failed preserving attempt is made again by the two-component rebuild.
  EXPECT_EQ(status, GOOD_STEP) << out;
  EXPECT_DOUBLE_EQ(dt_frac, 1.0);
  EXPECT_TRUE(had_new_front_);
  EXPECT_EQ(kept_reconstructed_, YES);
}

TEST_F(Advance3dTest, MixedMethodsMakeThePreservingStep) {
  for (int code : {4, 6}) {
    SCOPED_TRACE(code);
    front_.Redist.tracking_algorithm = code;
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(step(&dt_frac), GOOD_STEP);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(advance3d_record().rebuilds, 0);
  }
  EXPECT_EQ(advance3d_record().do_redist.size(), 2u);
}

int advance3d_failing_node(Front*, POINTER, NODE*, NODE*, RPROBLEM**, double, double*, NODE_FLAG) {
  return ERROR_NODE;
}

TEST_F(Advance3dTest, AFailingNodeDiscardsTheNewFront) {
  (void)make_node(point3(0.1, 0.1, 0.1));
  front_.node_propagate = advance3d_failing_node;
  front_.redis_flag = 1;
  for (int code : {1, 2}) {
    SCOPED_TRACE(code);
    front_.Redist.tracking_algorithm = code;
    double dt_frac = 1.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(step(&dt_frac), ERROR_IN_STEP);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(had_new_front_);
    EXPECT_DOUBLE_EQ(dt_frac, 1.0);
    EXPECT_EQ(front_.redis_flag, 0);
  }
  EXPECT_EQ(advance3d_record().scatters, 0);
  EXPECT_EQ(advance3d_record().rebuilds, 0);
  EXPECT_TRUE(advance3d_record().do_redist.empty());
}

TEST_F(Advance3dTest, UnknownTrackingCodesEndTheRun) {
  double dt_frac = 1.0;
  for (int code : {7, -1}) {
    front_.Redist.tracking_algorithm = code;
    EXPECT_FATAL(step(&dt_frac),
                 "ERROR in advance_front3d_tracking_control\\(\\)\nUnknown Tracking algorithm = " +
                     std::to_string(code) + "\n(.|\n)*SorvantaLib/front/fadv:");
  }
}

TEST_F(Advance3dTest, NoTrackingKeepsTheOldFrontThroughThePropagateCall) {
  front_.Redist.tracking_algorithm = 0;
  front_.advance_front = advance_front3d_tracking_control;
  front_.dt = 0.1;
  double dt_frac = 1.0;
  Front* nf = &front_;
  EXPECT_EQ(advance_front3d_tracking_control(0.1, &dt_frac, &front_, &nf, NULL), GOOD_STEP);
  EXPECT_EQ(nf, nullptr);
  INTERFACE* grid_intfc = SV_Propagate(&front_);
  EXPECT_NE(grid_intfc, nullptr);
  EXPECT_EQ(front_.interf, intfc_);
  EXPECT_TRUE(advance3d_record().propagated.empty());
  EXPECT_DOUBLE_EQ(Coords(octahedron_.pts[0])[0], 0.75);
  SV_FreeGridIntfc(&front_);
}

}  // namespace
