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

 public:
  /// Total amount of species 0 over the inside nodes.
  static double totalMass(const MovingBoundaryParabolicProblem& p) {
    double sum = 0;
    for (const MeshElementNode& node : p.mesh()) {
      if (node.isInside()) sum += node.getMass()[0];
    }
    return sum;
  }
};

/// What a run of a still circle of radius 0.6 on a 20 x 20 mesh gave.
struct StillRun {
  std::string failure;  ///< empty when the run ended normally
  double massBefore = 0;
  double massAfter = 0;
  size_t frontPoints = 0;
  double meanRadius = 0;
  double endTime = 0;
  unsigned long long generations = 0;
  std::string description;
};

StillRun runStillCircle(const char* level) {
  ProblemFields f;
  f.nodes = 20;
  f.maxTime = "0.3";
  f.frontTimeStep = "0.1";
  f.level = level;
  f.species = {{"a", "1+x*x", "0", "0.01", ""}};
  const MovingBoundarySetup setup = problemSetup(f);
  StillRun r;
  const CapturedRun run = capturedRun([&] {
    MovingBoundaryParabolicProblem p(setup);
    r.massBefore = ProblemTrackedFrontTest::totalMass(p);
    p.run();
    r.massAfter = ProblemTrackedFrontTest::totalMass(p);
    const MovingBoundaryParabolicProblemImpl& impl = p.impl();
    r.frontPoints = impl.getCurrentFront().size();
    const double scale = moving_boundary::World<int, 2>::get().theScale();
    for (const spatial::TPoint<int, 2>& q : impl.getCurrentFront()) {
      r.meanRadius += std::hypot(q(spatial::cX) / scale, q(spatial::cY) / scale);
    }
    if (r.frontPoints != 0) r.meanRadius /= r.frontPoints;
    r.endTime = impl.getCurrentTime();
    r.generations = impl.getGenerationCount();
    r.description = p.frontDescription();
  });
  if (!run.failure.empty()) r.failure = run.failure + "\n" + run.out.substr(0, 2000);
  return r;
}

TEST_F(ProblemTrackedFrontTest, StillCircleRunsAFewSteps) {
  const StillRun r = runStillCircle("x*x+y*y-0.36");
  ASSERT_EQ(r.failure, "");
  EXPECT_NEAR(r.endTime, 0.3, 1e-15);
  EXPECT_EQ(r.generations, 4u);
  EXPECT_EQ(r.description, "Sorvanta provided front");
  EXPECT_GT(r.frontPoints, 10u);
  EXPECT_NEAR(r.meanRadius, 0.6, 0.1);  // within one mesh interval of the level's circle
  EXPECT_NEAR(r.massAfter, r.massBefore, 1e-12 * r.massBefore);
}

TEST_F(ProblemTrackedFrontTest, TwoProblemsRunInTurn) {
  // With the front library reset between them, a second problem starts from its own level function.
  const StillRun first = runStillCircle("x*x+y*y-0.36");
  ASSERT_EQ(first.failure, "");
  spatial::TavroFront<int>::resetForTests();
  const StillRun second = runStillCircle("x*x+y*y-0.16");
  ASSERT_EQ(second.failure, "");
  EXPECT_NEAR(second.meanRadius, 0.4, 0.1);
  EXPECT_NEAR(second.massAfter, second.massBefore, 1e-12 * second.massBefore);
}

}  // namespace
