// Small problems for the problem tests: an XML setup on [-1, 1] x [-1, 1] whose fields a test
// replaces, a scripted front provider (a circle whose radius follows a function of time), and a fixture
// that puts back the process-wide state a problem changes.
#ifndef TESTS_SOLVER_PROBLEMSUPPORT_H
#define TESTS_SOLVER_PROBLEMSUPPORT_H

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MovingBoundaryParabolicProblem.h"
#include "MovingBoundarySetup.h"
#include "NodeMeshSupport.h"
#include "SimulationMessaging.h"
#include "Universe.h"
#include "World.h"

namespace problem_test {

using moving_boundary::MovingBoundaryParabolicProblem;
using moving_boundary::MovingBoundaryParabolicProblemImpl;
using moving_boundary::MovingBoundarySetup;

/// The fields of a test setup; tests change the few they need.
struct ProblemFields {
  std::string low = "-1";  ///< low limit of both axes
  std::string high = "1";  ///< high limit of both axes
  int nodes = 10;
  std::string frontToNodeRatio = "2";
  std::string redistributionMode = "0";
  std::string maxTime = "1";
  std::string frontTimeStep = "0.25";
  std::string outputTimeStep;  ///< empty: no element
  std::string hardTime = "false";
  std::string velocityX = "0";
  std::string velocityY = "0";
  std::string level = "x*x+y*y-0.25";
  /// Volume species: name -> (initial, source, diffusion, advection x or empty).
  std::vector<std::vector<std::string>> species = {{"a", "1", "0", "0", ""}};
  std::string pointSubdomain;  ///< raw XML of a point subdomain, may be empty
};

/// The setup document of `f`.
inline std::string problemXml(const ProblemFields& f) {
  std::string doc =
      "<MovingBoundarySetup><problem>"
      "<xLimits><low>" +
      f.low + "</low><high>" + f.high + "</high></xLimits><yLimits><low>" + f.low + "</low><high>" + f.high +
      "</high></yLimits><numNodesX>" + std::to_string(f.nodes) + "</numNodesX><numNodesY>" +
      std::to_string(f.nodes) + "</numNodesY><frontToNodeRatio>" + f.frontToNodeRatio +
      "</frontToNodeRatio><redistributionMode>" + f.redistributionMode +
      "</redistributionMode>"
      "<redistributionVersion>0</redistributionVersion>"
      "<redistributionFrequency>1</redistributionFrequency><extrapolationMethod>0</extrapolationMethod>"
      "<maxTime>" +
      f.maxTime + "</maxTime>" +
      (f.outputTimeStep.empty() ? "" : "<outputTimeStep>" + f.outputTimeStep + "</outputTimeStep>") +
      "<frontTimeStep>" + f.frontTimeStep + "</frontTimeStep><solverTimeStep>0.1</solverTimeStep><hardTime>" +
      f.hardTime + "</hardTime><frontVelocityFunctionX>" + f.velocityX +
      "</frontVelocityFunctionX><frontVelocityFunctionY>" + f.velocityY +
      "</frontVelocityFunctionY><levelFunction>" + f.level + "</levelFunction><physiology>";
  if (!f.species.empty()) {
    doc += "<subdomain type=\"volume\" name=\"cell\">";
    for (const std::vector<std::string>& s : f.species) {
      doc += "<species name=\"" + s[0] + "\" type=\"volume\"><initial>" + s[1] + "</initial><source>" + s[2] +
             "</source><diffusion>" + s[3] + "</diffusion>";
      if (!s[4].empty()) doc += "<advectVelocityFunctionX>" + s[4] + "</advectVelocityFunctionX>";
      doc += "</species>";
    }
    doc += "</subdomain>";
  }
  doc += f.pointSubdomain + "</physiology></problem></MovingBoundarySetup>";
  return doc;
}

/// The setup of `f` (initialises the universe).
inline MovingBoundarySetup problemSetup(const ProblemFields& f) {
  moving_boundary::Universe<2>::get().destroy();
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(problemXml(f).c_str()), tinyxml2::XML_SUCCESS);
  return MovingBoundarySetup::setupProblem(*doc.RootElement(), -1);
}

/// What a call printed on standard output and what it threw: the std::exception's what() or the
/// std::string itself, empty when nothing. Standard error is swallowed.
struct CapturedRun {
  std::string failure;
  std::string out;
};
template <class F>
CapturedRun capturedRun(F call) {
  CapturedRun r;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  try {
    call();
  } catch (const std::exception& e) {
    r.failure = e.what();
  } catch (const std::string& s) {
    r.failure = s;
  }
  ::testing::internal::GetCapturedStderr();
  r.out = ::testing::internal::GetCapturedStdout();
  return r;
}

/// A circle about the origin whose radius (problem units) is radius(t), sampled at `points` angles;
/// the ring is closed and carries outward normals. Asks the level provider at the origin when made,
/// as the tracked front does while it builds its initial curve.
class ScriptedFront : public spatial::FrontProvider<int> {
 public:
  struct Record {
    std::vector<double> times;     ///< every propagateTo argument
    double levelAtOrigin = NAN;    ///< the level provider's answer at world (0, 0)
    bool refuse = false;           ///< propagateTo answers false
    std::function<void()> onStep;  ///< called in every propagateTo, may be empty
  };

  ScriptedFront(std::function<double(double)> radius, int points, Record& record,
                const spatial::SorvantaLevel& level)
      : radius_(std::move(radius)), points_(points), record_(record), time_(0) {
    double origin[2] = {0, 0};
    record_.levelAtOrigin = level.level(origin);
  }
  bool propagateTo(double time) override {
    record_.times.push_back(time);
    if (record_.onStep) record_.onStep();
    if (record_.refuse) return false;
    time_ = time;
    return true;
  }
  std::vector<spatial::TPoint<int, 2>> retrieveFront() override {
    std::vector<spatial::TPoint<int, 2>> ring;
    const moving_boundary::World<int, 2>& world = moving_boundary::World<int, 2>::get();
    const double r = radius_(time_);
    if (points_ == 0) return ring;
    for (int k = 0; k <= points_; k++) {
      const double a = 2 * M_PI * (k % points_) / points_;
      spatial::TPoint<int, 2> p = world.toWorld(spatial::TPoint<double, 2>(r * std::cos(a), r * std::sin(a)));
      p.setFrontNormal(std::cos(a), std::sin(a));
      ring.push_back(p);
    }
    return ring;
  }
  std::string describe() const override { return "scripted circle"; }
  void registerType() const override {}
  void persist(std::ostream&) const override {}

 private:
  std::function<double(double)> radius_;
  int points_;
  Record& record_;
  double time_;
};

/// A factory of scripted circles of `radius`, reporting to `record`.
inline moving_boundary::FrontProviderFactory scriptedCircle(
    ScriptedFront::Record& record, std::function<double(double)> radius = [](double) { return 0.5; },
    int points = 64) {
  return [&record, radius, points](std::vector<spatial::TGeoLimit<double>>&, const MovingBoundarySetup&,
                                   const spatial::SorvantaLevel& level, const spatial::SorvantaVelocity&) {
    return std::unique_ptr<spatial::FrontProvider<int>>(new ScriptedFront(radius, points, record, level));
  };
}

/// Puts back universe, worlds, logger level, node distance scales and the offset comparison switch.
class ProblemFixture : public node_test::NodeTest {
 protected:
  void TearDown() override {
    MovingBoundaryParabolicProblemImpl::compareOldNewBoundaryOffsets = false;
    node_test::NodeTest::TearDown();
  }
  /// A problem over the setup of `f` with a scripted circle; construction output is swallowed.
  std::unique_ptr<MovingBoundaryParabolicProblem> make(
      const ProblemFields& f, std::function<double(double)> radius = [](double) { return 0.5; }) {
    const MovingBoundarySetup setup = problemSetup(f);
    ::testing::internal::CaptureStdout();
    std::unique_ptr<MovingBoundaryParabolicProblem> p;
    try {
      p = std::make_unique<MovingBoundaryParabolicProblem>(setup, scriptedCircle(record, radius));
    } catch (...) {
      ::testing::internal::GetCapturedStdout();
      throw;
    }
    constructionOutput = ::testing::internal::GetCapturedStdout();
    return p;
  }
  ScriptedFront::Record record;
  std::string constructionOutput;
};

}  // namespace problem_test

#endif
