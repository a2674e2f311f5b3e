// Building a problem from its setup: the refused setups, the front time step from the user's
// expression, the diffusion limit and the output interval, the initial front and concentrations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "Physiology.h"
#include "ProblemSupport.h"

namespace {

using namespace problem_test;

class ProblemConstructionTest : public ProblemFixture {
 protected:
  /// The text of what building a problem over `f` throws (invalid_argument or logic_error).
  std::string failureOf(const ProblemFields& f) {
    try {
      make(f);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "nothing thrown";
  }
};

TEST_F(ProblemConstructionTest, FrontTimeStepFromExpressionLimitAndOutputInterval) {
  // Mesh interval h about 0.2 (10 nodes on [-1, 1], whole world units); with diffusion 1 the limit is
  // h * h / 4.
  struct Case {
    const char* step;
    const char* diffusion;
    const char* output;
    const char* hardTime;
    double (*expected)(double h);
  };
  const Case cases[] = {
      // No constant diffusion: D stays the smallest normal double and the step stands.
      {"D", "x", "", "true", [](double) { return 2.2250738585072014e-308; }},
      {"0.3", "x", "", "false", [](double) { return 0.3; }},
      // The expression sees the mesh intervals; the exact limit is accepted with hardTime.
      {"hmin*hmin/(4*D)", "1", "", "true", [](double h) { return h * h / 4; }},
      {"hx+hy-hmax", "0", "", "false", [](double h) { return h; }},
      // A step above the limit becomes the limit when not hard set.
      {"0.5", "1", "", "false", [](double h) { return h * h / 4; }},
      // The output interval is split into equal parts; an exact multiple still gains one.
      {"0.3", "0", "1", "false", [](double) { return 0.25; }},
      {"0.25", "0", "1", "false", [](double) { return 0.2; }},
  };
  for (const Case& c : cases) {
    ProblemFields f;
    f.frontTimeStep = c.step;
    f.species = {{"a", "1", "0", c.diffusion, ""}};
    f.outputTimeStep = c.output;
    f.hardTime = c.hardTime;
    const auto p = make(f);
    EXPECT_NEAR(p->meshInterval(), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(p->frontTimeStep(), c.expected(p->meshInterval()))
        << c.step << " / " << c.diffusion << " / " << c.output;
    EXPECT_EQ(p->solverTimeStep(), -1.0);
  }
}

TEST_F(ProblemConstructionTest, HardTimeAboveTheLimitIsRefused) {
  ProblemFields f;
  f.frontTimeStep = "0.5";
  f.species = {{"a", "1", "0", "1", ""}};
  f.hardTime = "true";
  const std::string text = failureOf(f);
  EXPECT_EQ(text.rfind("hard set input time step 0.5 greater than maximum allowed by problem (0.01", 0), 0u)
      << text;
  EXPECT_NE(text.find(" at ZERororu/Solver/src/MovingBoundaryParabolicProblem:262"), std::string::npos)
      << text;
}

TEST_F(ProblemConstructionTest, RefusesSetupsTheLoopCouldNotRun) {
  struct Case {
    void (*change)(ProblemFields&);
    const char* expected;
  };
  const Case cases[] = {
      {[](ProblemFields& f) { f.frontTimeStep = "0"; }, "front time step 0 from \"0\""},
      {[](ProblemFields& f) { f.frontTimeStep = "-1"; }, "front time step -1"},
      {[](ProblemFields& f) { f.frontTimeStep = "0/0"; }, "is not a finite positive number"},
      {[](ProblemFields& f) { f.outputTimeStep = "0"; }, "Bad value mbs.outputTimeStep \"0\""},
      {[](ProblemFields& f) { f.outputTimeStep = "1x"; }, "Bad value mbs.outputTimeStep \"1x\""},
      {[](ProblemFields& f) { f.outputTimeStep = "-2"; }, "not a finite positive number"},
  };
  for (const Case& c : cases) {
    ProblemFields f;
    c.change(f);
    const std::string text = failureOf(f);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  }
}

TEST_F(ProblemConstructionTest, ValidationListsEveryUnsetValue) {
  MovingBoundarySetup setup = problemSetup(ProblemFields());
  setup.maxTime = 0;
  setup.frontTimeStep.clear();
  EXPECT_THROW(
      {
        try {
          MovingBoundaryParabolicProblem p(setup, scriptedCircle(record));
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(),
                       "Unset value mbs.maxTime\nUnset value mbs.frontTimeStep\n in MovingBoundarySetup ");
          throw;
        }
      },
      std::invalid_argument);
  // Nothing was built: the front provider was never made.
  EXPECT_TRUE(std::isnan(record.levelAtOrigin));

  struct Case {
    void (*change)(MovingBoundarySetup&);
    const char* expected;
  };
  const Case cases[] = {
      {[](MovingBoundarySetup& s) { s.maxTime = std::numeric_limits<double>::infinity(); },
       "Bad value mbs.maxTime inf"},
      {[](MovingBoundarySetup& s) { s.frontToNodeRatio = 0; }, "not positive int counts"},
      {[](MovingBoundarySetup& s) { s.frontToNodeRatio = 1e12; }, "not positive int counts"},
      {[](MovingBoundarySetup& s) { s.frontToNodeRatio = NAN; }, "not positive int counts"},
  };
  for (const Case& c : cases) {
    MovingBoundarySetup changed = problemSetup(ProblemFields());
    c.change(changed);
    try {
      MovingBoundaryParabolicProblem p(changed, scriptedCircle(record));
      ADD_FAILURE() << "accepted: " << c.expected;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(ProblemConstructionTest, InitialFrontConcentrationsAndLevel) {
  ProblemFields f;
  f.species = {{"a", "1+x", "0", "0", ""}, {"b", "3+2*y", "0", "0", ""}};
  const auto p = make(f);
  EXPECT_EQ(constructionOutput, "front size 65\n");
  // The level provider answers in problem coordinates: world (0, 0) is the domain's centre.
  EXPECT_DOUBLE_EQ(record.levelAtOrigin, -0.25);
  EXPECT_EQ(p->numberTimeSteps(), 4);
  EXPECT_EQ(p->frontDescription(), "scripted circle");
  size_t inside = 0;
  size_t outside = 0;
  for (const moving_boundary::MeshElementNode& node : p->mesh()) {
    if (!node.isInside()) {
      EXPECT_TRUE(node.getConcentrations().empty());
      outside++;
      continue;
    }
    inside++;
    const CoordVect at(node);
    EXPECT_NEAR(node.getConcentrations()[0], 1 + at.x, 1e-12);
    EXPECT_NEAR(node.getConcentrations()[1], 3 + 2 * at.y, 1e-12);
  }
  EXPECT_GT(inside, 0u);
  EXPECT_GT(outside, 0u);
  EXPECT_FALSE(p->impl().getBoundaryNodes().empty());
  const double scale = moving_boundary::World<int, 2>::get().theScale();
  EXPECT_EQ(moving_boundary::MeshElementNode::distanceScaled, scale);
  EXPECT_EQ(moving_boundary::MeshElementNode::distanceScaledSquared, scale * scale);
}

TEST_F(ProblemConstructionTest, EmptyFrontIsRefused) {
  const MovingBoundarySetup setup = problemSetup(ProblemFields());
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(MovingBoundaryParabolicProblem(setup, scriptedCircle(
                                                         record, [](double) { return 0.5; }, 0)),
               std::invalid_argument);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "front size 0\n");
}

TEST_F(ProblemConstructionTest, NoReactionFollowsTheSources) {
  ProblemFields f;
  f.species = {{"a", "1", "0", "0", ""}, {"b", "1", "0", "0", ""}};
  EXPECT_TRUE(make(f)->noReaction());
  f.species = {{"a", "1", "0", "0", ""}, {"b", "1", "a", "0", ""}};
  EXPECT_FALSE(make(f)->noReaction());
}

}  // namespace
