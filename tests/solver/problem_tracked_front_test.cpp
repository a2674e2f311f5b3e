// A problem whose front the front-tracking library moves: built from its setup alone, the level
// function gives the initial front, and a few steps keep a still front and the species' mass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ProblemSupport.h"
#include "TavroFront.h"

namespace {

using namespace problem_test;
using moving_boundary::MeshElementNode;

/// Also resets the front library and the adapter's set-up records around each test.
class ProblemTrackedFrontTest : public ProblemFixture {
 protected:
  void SetUp() override {
    SimulationMessaging::create();
    spatial::TavroFront<int>::resetForTests();
  }
  void TearDown() override {
    spatial::TavroFront<int>::resetForTests();
    ProblemFixture::TearDown();
  }
  /// Total amount of species 0 over the inside nodes.
  static double totalMass(const MovingBoundaryParabolicProblem& p) {
    double sum = 0;
    for (const MeshElementNode& node : p.mesh()) {
      if (node.isInside()) sum += node.getMass()[0];
    }
    return sum;
  }
};

TEST_F(ProblemTrackedFrontTest, StillCircleRunsAFewSteps) {
  ProblemFields f;
  f.nodes = 20;
  f.maxTime = "0.3";
  f.frontTimeStep = "0.1";
  f.level = "x*x+y*y-0.36";
  f.species = {{"a", "1+x*x", "0", "0.01", ""}};
  const MovingBoundarySetup setup = problemSetup(f);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  std::string failure;
  double before = 0;
  double after = 0;
  size_t frontPoints = 0;
  double meanRadius = 0;
  try {
    MovingBoundaryParabolicProblem p(setup);
    before = totalMass(p);
    p.run();
    after = totalMass(p);
    const MovingBoundaryParabolicProblemImpl& impl = p.impl();
    frontPoints = impl.getCurrentFront().size();
    const double scale = moving_boundary::World<int, 2>::get().theScale();
    for (const spatial::TPoint<int, 2>& q : impl.getCurrentFront()) {
      meanRadius += std::hypot(q(spatial::cX) / scale, q(spatial::cY) / scale);
    }
    if (frontPoints != 0) meanRadius /= frontPoints;
    EXPECT_NEAR(impl.getCurrentTime(), 0.3, 1e-15);
    EXPECT_EQ(impl.getGenerationCount(), 4u);
    EXPECT_EQ(p.frontDescription(), "Sorvanta provided front");
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (const std::string& s) {
    failure = s;
  }
  ::testing::internal::GetCapturedStderr();
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(failure, "") << out.substr(0, 2000);
  EXPECT_GT(frontPoints, 10u);
  EXPECT_NEAR(meanRadius, 0.6, 0.1);  // within one mesh interval of the level's circle
  EXPECT_NEAR(after, before, 1e-12 * before);
}

}  // namespace
