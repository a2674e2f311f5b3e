// A problem whose front the front-tracking library moves: built from its setup alone, the level
// function gives the initial front, a few steps keep a still front and the species' mass, and the
// front ends each step, the last too, at the time the problem asked for, also where its advance
// shortens the steps cut to that time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../sorvanta/front_shortening_advance.h"
#include "ProblemSupport.h"
#include "TavroFront.h"
#include "front.h"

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
    front_step_test::shortening = front_step_test::ShorteningAdvance{};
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

/// A tracked front that records, after every propagateTo, the time asked and the time its front then
/// stands at.
class WatchedTavroFront : public spatial::TavroFront<int> {
 public:
  using Times = std::vector<std::pair<double, double>>;
  WatchedTavroFront(std::vector<spatial::TGeoLimit<double>>& limits, const MovingBoundarySetup& setup,
                    const spatial::SorvantaLevel& level, const spatial::SorvantaVelocity& velocity,
                    Times& times)
      : TavroFront(limits, setup, level, velocity), times_(times) {}
  bool propagateTo(double time) override {
    const bool moved = TavroFront::propagateTo(time);
    times_.emplace_back(time, c_ptr()->time);
    return moved;
  }

 private:
  Times& times_;
};

/// The times and `last` flags the time loop notifies.
class LastFlagClient : public moving_boundary::MovingBoundaryTimeClient {
 public:
  std::string outputName() const override { return "last"; }
  void time(double t, unsigned int, bool last, const moving_boundary::GeometryInfo&) override {
    times.emplace_back(t, last);
  }
  void simulationComplete() override {}
  std::vector<std::pair<double, bool>> times;
};

// Whole runs whose end time is a multiple of the front time step, the schedule's last multiple a
// rounding error short of it: the run ends in that many steps, the last notified as the last, and after
// every step the tracked front stands at the time the problem asked for, not a step of its own beyond.
// Where the front's advance shortens every step cut to the time asked to 2^-10 of it, the steps cut
// from what is left shrink until twice one is too short to move the time: the run ended with "too short
// to move time"; now every step moves the time and the run ends as the others.
struct EndOfRunCase {
  const char* label;
  const char *maxTime, *frontTimeStep, *velocityX;
  double shortenedTo = 1;  // the fraction every first attempt at a cut step is shortened to; 1: none
  double limit = HUGE_VAL;  // the advance refuses every step over it
};

void PrintTo(const EndOfRunCase& c, std::ostream* os) {
  *os << c.label;
}

class EndOfRunTest : public ProblemTrackedFrontTest, public ::testing::WithParamInterface<EndOfRunCase> {};

TEST_P(EndOfRunTest, TheFrontEndsAtTheEndTimeWithTheProblem) {
  const EndOfRunCase& c = GetParam();
  ProblemFields f;
  f.nodes = 20;
  f.maxTime = c.maxTime;
  f.frontTimeStep = c.frontTimeStep;
  f.velocityX = c.velocityX;
  const MovingBoundarySetup setup = problemSetup(f);
  WatchedTavroFront::Times times;
  LastFlagClient client;
  long long scheduled = 0;
  const CapturedRun run = capturedRun([&] {
    MovingBoundaryParabolicProblem p(
        setup, [&](std::vector<spatial::TGeoLimit<double>>& limits, const MovingBoundarySetup& s,
                   const spatial::SorvantaLevel& level, const spatial::SorvantaVelocity& velocity) {
          std::unique_ptr<WatchedTavroFront> front(new WatchedTavroFront(limits, s, level, velocity, times));
          if (c.shortenedTo < 1 || c.limit < HUGE_VAL)
            front_step_test::shortenCutSteps(front->c_ptr(), c.shortenedTo, true, c.limit);
          return std::unique_ptr<spatial::FrontProvider<int>>(std::move(front));
        });
    scheduled = p.numberTimeSteps();
    p.add(client);
    p.run();
  });
  ASSERT_EQ(run.failure, "") << run.out.substr(0, 2000);
  const double maxTime = std::stod(c.maxTime);
  ASSERT_FALSE(times.empty());
  for (const std::pair<double, double>& t : times) EXPECT_EQ(t.second, t.first) << "asked for " << t.first;
  EXPECT_EQ(times.back().first, maxTime);
  if (std::stod(c.velocityX) < 0.1) {
    EXPECT_EQ(static_cast<long long>(times.size()), scheduled);  // the step kept its length
  }
  ASSERT_EQ(client.times.size(), times.size() + 1);
  EXPECT_EQ(client.times.back(), std::make_pair(maxTime, true));
  for (size_t k = 0; k + 1 < client.times.size(); ++k) EXPECT_FALSE(client.times[k].second) << k;
  if (c.shortenedTo < 1 || c.limit < HUGE_VAL) {
    EXPECT_GT(front_step_test::shortening.shortened, 0);
    EXPECT_EQ(front_step_test::shortening.unmoved, 0) << "steps of length zero";
    EXPECT_EQ(front_step_test::shortening.offered_again, 0) << "a refused step offered again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    MultiplesOfTheStep, EndOfRunTest,
    ::testing::Values(EndOfRunCase{"ThreeStepsOf0_3", "0.9", "0.3", "0.01"},
                      // 0.3 / 0.1 is a rounding error below 3.
                      EndOfRunCase{"ThreeStepsOf0_1", "0.3", "0.1", "0.01"},
                      EndOfRunCase{"ThreeStepsOf0_15", "0.45", "0.15", "0.01"},
                      EndOfRunCase{"FortyOneStepsOf0_3", "12.3", "0.3", "0.01"},
                      EndOfRunCase{"FiftySevenStepsOf0_3", "17.1", "0.3", "0.01"},
                      EndOfRunCase{"HundredTwentyStepsOf0_013", "1.56", "0.013", "0.01"},
                      // A longer run at larger times: 501 steps.
                      EndOfRunCase{"FiveHundredOneStepsOf0_3", "150.3", "0.3", "0.0005"},
                      // A front fast enough to shrink the step to 0.15.
                      EndOfRunCase{"AThirdPerUnitTime", "0.9", "0.3", "0.333333"},
                      EndOfRunCase{"TwoShortenedStepsOf0_3", "0.6", "0.3", "0.01", 0x1p-10},
                      // A still front at large times.
                      EndOfRunCase{"TwoShortenedStepsOf1e6", "2e6", "1e6", "0", 0x1p-10},
                      // An advance whose stable step is the front time step refuses a step a rounding
                      // error longer and asks for the part it can take.
                      EndOfRunCase{"FiftySevenStepsOf0_3LimitedTo0_3", "17.1", "0.3", "0.01", 1, 0.3},
                      // A limit below the front time step: the part of a doubled step asked for rounds
                      // back to the step refused.
                      EndOfRunCase{"FiftySevenStepsOf0_3LimitedTo0_03", "17.1", "0.3", "0.01", 1, 0.03},
                      EndOfRunCase{"FiveHundredOneStepsOf0_3LimitedTo0_03", "150.3", "0.3", "0.0005", 1,
                                   0.03}),
    [](const ::testing::TestParamInfo<EndOfRunCase>& info) { return info.param.label; });

}  // namespace
