// Whole runs of the solver as users make them: an XML setup read by setupProblem, the problem with its
// tracked front, run() to the end, and an element client that sums every species' amount per
// generation. Each scenario measures one property of the method and prints its figures.
//
// Problems run in turn in this one process: the front library and the adapter's set-up records are
// reset between them (the tracked-front problem tests prove a second problem starts afresh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProblemSupport.h"
#include "TavroFront.h"

namespace {

using namespace problem_test;
using moving_boundary::GeometryInfo;
using moving_boundary::MeshElementNode;

/// Sums each species' amount over the inside nodes of every generation and keeps the front's mean
/// radius about the origin; `onElement` sees every inside node with the generation's time.
class ScenarioMassClient : public moving_boundary::MovingBoundaryElementClient {
 public:
  std::string outputName() const override { return "scenario"; }
  void time(double t, unsigned int, bool last, const GeometryInfo& geometry) override {
    times.push_back(t);
    lastSeen = last;
    radii.push_back(meanRadius(geometry.boundary));
    current.clear();
  }
  void element(const MeshElementNode& node) override {
    const std::vector<double>& amounts = node.getMass();
    if (current.size() < amounts.size()) current.resize(amounts.size(), 0.0);
    for (size_t s = 0; s < amounts.size(); s++) current[s] += amounts[s];
    if (onElement) onElement(times.back(), node);
  }
  void iterationComplete() override { mass.push_back(current); }
  void simulationComplete() override { completions++; }

  /// Largest |mass(generation) / mass(0) - 1| of species s over the run.
  double drift(size_t s) const {
    double worst = 0;
    for (const std::vector<double>& m : mass)
      worst = std::max(worst, std::fabs(m.at(s) / mass.front().at(s) - 1));
    return worst;
  }

  /// Mean distance of the ring's points from the problem origin; the closing point is not counted twice.
  static double meanRadius(const std::vector<spatial::TPoint<int, 2>>& ring) {
    const moving_boundary::World<int, 2>& world = moving_boundary::World<int, 2>::get();
    size_t n = ring.size();
    if (n > 1 && ring.front()(spatial::cX) == ring.back()(spatial::cX) &&
        ring.front()(spatial::cY) == ring.back()(spatial::cY)) {
      n--;
    }
    double sum = 0;
    for (size_t k = 0; k < n; k++) {
      sum += std::hypot(world.toProblemDomain(ring[k](spatial::cX), spatial::cX),
                        world.toProblemDomain(ring[k](spatial::cY), spatial::cY));
    }
    return n == 0 ? NAN : sum / n;
  }

  std::vector<double> times;
  std::vector<double> radii;
  std::vector<std::vector<double>> mass;  ///< per generation, per species
  std::vector<double> current;
  bool lastSeen = false;
  size_t completions = 0;
  std::function<void(double, const MeshElementNode&)> onElement;
};

/// What a run gave besides the client's record: its failure text (empty: none), the lost-mass and
/// dropped-result warnings of its log and the lost amounts' total.
struct ScenarioOutcome {
  std::string failure;
  size_t lostEvents = 0;
  double lostTotal = 0;
  size_t droppedResults = 0;
  size_t stepLines = 0;
};

/// A scenario's setup: the domain [-1.5, 1.5] x [-1.5, 1.5] of `nodes` x `nodes` nodes, whose walls
/// stay well away from a front of radius up to 1, and the initial front's level function.
ProblemFields scenarioFields(int nodes, const std::string& level) {
  ProblemFields f;
  f.low = "-1.5";
  f.high = "1.5";
  f.nodes = nodes;
  f.level = level;
  return f;
}

/// Front library, adapter records, status channel and a scratch working directory (mass-loss plots are
/// written to the current directory) around every scenario.
class SolverScenario : public ProblemFixture {
 protected:
  void SetUp() override {
    SimulationMessaging::create();
    spatial::TavroFront<int>::resetForTests();
    std::string pattern = (std::filesystem::temp_directory_path() / "solver_scenario_XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    scratch = pattern;
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    home = here;
    std::free(here);
    ASSERT_EQ(chdir(scratch.c_str()), 0);
  }
  void TearDown() override {
    if (!home.empty()) {
      EXPECT_EQ(chdir(home.c_str()), 0);
    }
    if (!scratch.empty()) {
      std::error_code failure;
      std::filesystem::remove_all(scratch, failure);
      EXPECT_FALSE(failure) << failure.message();
    }
    spatial::TavroFront<int>::resetForTests();
    ProblemFixture::TearDown();
  }

  /// Runs the problem of `f` with its tracked front, reporting to `client`. Warnings are logged so
  /// that lost mass and dropped results can be counted.
  static ScenarioOutcome scenarioRun(const ProblemFields& f, ScenarioMassClient& client) {
    spatial::TavroFront<int>::resetForTests();
    tavro_util::Logger::instance.set(tavro_util::Logger::warn);
    ScenarioOutcome r;
    const CapturedRun run = capturedRun([&] {
      MovingBoundaryParabolicProblem p(problemSetup(f));
      p.add(client);
      p.run();
    });
    const std::string& out = run.out;
    if (!run.failure.empty()) {
      r.failure = run.failure + "\n" + out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    }
    const std::regex lost(" lost mass ([-+0-9.eE]+)");
    for (std::sregex_iterator it(out.begin(), out.end(), lost), end; it != end; ++it) {
      r.lostEvents++;
      r.lostTotal += std::stod((*it)[1]);
    }
    const std::regex dropped("dropped ([0-9]+) results");
    for (std::sregex_iterator it(out.begin(), out.end(), dropped), end; it != end; ++it)
      r.droppedResults += std::stoul((*it)[1]);
    for (size_t at = out.find(", t_next="); at != std::string::npos; at = out.find(", t_next=", at + 1))
      r.stepLines++;
    return r;
  }

  /// The largest step that keeps every inside node of the problem of `f` within its explicit
  /// diffusion limit, volume / (D * sum over its neighbours of edge / distance), read after one short
  /// step: only then are the boundary nodes' control volumes cut by the front.
  static double scenarioStableStep(ProblemFields f, double D) {
    f.maxTime = "1e-9";
    f.frontTimeStep = "1e-9";
    double step = INFINITY;
    ScenarioMassClient client;
    client.onElement = [&](double, const MeshElementNode& node) {
      if (client.times.size() < 2) return;
      double conductance = 0;
      for (size_t k = 0; k < node.neighborCount(); k++) {
        const moving_boundary::MeshElementNeighbor& record = node.neighborList()[k];
        if (record.edgeLength > 0) conductance += record.edgeLength / record.distanceTo;
      }
      if (conductance > 0) step = std::min(step, node.volumePD() / (D * conductance));
    };
    const ScenarioOutcome r = scenarioRun(f, client);
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(client.times.size(), 2u);
    return step;
  }

  /// `v` written with every digit.
  static std::string scenarioText(double v) {
    std::ostringstream s;
    s << std::setprecision(17) << v;
    return s.str();
  }

  std::string scratch;
  std::string home;
};

TEST_F(SolverScenario, SetupCarriesTheScenarioFields) {
  // The scenarios' domain, front-grid ratio and redistribution reach the setup and the problem.
  ProblemFields f = scenarioFields(20, "x*x+y*y-1");
  f.frontToNodeRatio = "3";
  f.redistributionMode = "1";
  const MovingBoundarySetup setup = problemSetup(f);
  EXPECT_EQ(setup.xLimits.x, -1.5);
  EXPECT_EQ(setup.xLimits.y, 1.5);
  EXPECT_EQ(setup.yLimits.x, -1.5);
  EXPECT_EQ(setup.yLimits.y, 1.5);
  EXPECT_EQ(setup.frontToNodeRatio, 3);
  EXPECT_EQ(setup.redistributionMode, 1u);
  double interval = 0;
  std::string description;
  ::testing::internal::CaptureStdout();
  EXPECT_NO_THROW({
    MovingBoundaryParabolicProblem p(setup);
    interval = p.meshInterval();
    description = p.frontDescription();
  });
  ::testing::internal::GetCapturedStdout();
  EXPECT_NEAR(interval, 0.15, 1e-6);  // the integer world widens the domain a little
  EXPECT_EQ(description, "Sorvanta provided front");
}

TEST_F(SolverScenario, StaticCircleConservesMass) {
  const double D = 0.1;
  const int steps = 1000;
  ProblemFields f = scenarioFields(20, "x*x+y*y-1");
  f.redistributionMode = "0";
  f.hardTime = "true";
  f.species = {{"a", "1+0.5*x+0.25*y*y", "0", scenarioText(D), ""}};
  const double h = 3.0 / f.nodes;
  const double dt = 0.9 * scenarioStableStep(f, D);
  ASSERT_TRUE(dt > 0 && dt <= h * h / (4 * D)) << dt;
  f.frontTimeStep = scenarioText(dt);
  f.maxTime = scenarioText(steps * dt);

  ScenarioMassClient client;
  const ScenarioOutcome r = scenarioRun(f, client);
  ASSERT_EQ(r.failure, "");
  ASSERT_EQ(client.mass.size(), static_cast<size_t>(steps + 1));
  EXPECT_TRUE(client.lastSeen);
  EXPECT_EQ(client.completions, 1u);
  EXPECT_EQ(r.stepLines, static_cast<size_t>(steps));
  const double drift = client.drift(0);
  std::printf(
      "static circle: %d steps of %.6g (%.3g of the full-cell limit), mass %.15g, drift %.3g, "
      "dropped %zu, lost events %zu\n",
      steps, dt, dt / (h * h / (4 * D)), client.mass.front()[0], drift, r.droppedResults, r.lostEvents);
  RecordProperty("mass_drift", scenarioText(drift));
  EXPECT_LE(drift, 1e-12);
  EXPECT_EQ(r.droppedResults, 0u);
  EXPECT_EQ(r.lostEvents, 0u);
}

TEST_F(SolverScenario, ExpandingCircleFollowsItsRadius) {
  const double R0 = 0.5, v = 0.5;
  ProblemFields f = scenarioFields(30, "x*x+y*y-" + scenarioText(R0 * R0));
  f.maxTime = "1";
  f.frontTimeStep = "0.05";
  f.redistributionMode = "1";
  f.velocityX = scenarioText(v) + "*normalX";
  f.velocityY = scenarioText(v) + "*normalY";
  f.species = {{"a", "2+x*y", "0", "0.1", ""}};
  const double h = 3.0 / f.nodes;

  ScenarioMassClient client;
  const ScenarioOutcome r = scenarioRun(f, client);
  ASSERT_EQ(r.failure, "");
  ASSERT_GT(client.times.size(), 10u);
  EXPECT_EQ(client.times.back(), 1.0);
  double worstRadius = 0;
  for (size_t k = 0; k < client.times.size(); k++) {
    const double expected = R0 + v * client.times[k];
    worstRadius = std::max(worstRadius, std::fabs(client.radii[k] - expected));
    EXPECT_NEAR(client.radii[k], expected, h) << "at t=" << client.times[k];
  }
  const double drift = client.drift(0);
  std::printf(
      "expanding circle: %zu generations, worst radius error %.3g (h %.3g), mass drift %.3g, "
      "lost-mass events %zu totalling %.3g, dropped %zu\n",
      client.times.size(), worstRadius, h, drift, r.lostEvents, r.lostTotal, r.droppedResults);
  RecordProperty("worst_radius_error", scenarioText(worstRadius));
  RecordProperty("mass_drift", scenarioText(drift));
  RecordProperty("lost_mass_events", static_cast<int>(r.lostEvents));
  RecordProperty("lost_mass_total", scenarioText(r.lostTotal));
  if (r.lostEvents == 0 && r.droppedResults == 0) {
    EXPECT_LE(drift, 1e-12);  // nothing lost or dropped: only round-off
  }
}

/// The disk's first no-flux mode J1(kappa r) cos(theta) at a node.
double scenarioDiskMode(const MeshElementNode& node) {
  const CoordVect p(node);
  const double r = std::hypot(p.x, p.y);
  return p.x / r * ::j1(1.841183781340659 * r);
}

TEST_F(SolverScenario, DiskModeDecaysAtItsEigenvalue) {
  const double kappa = 1.841183781340659, D = 0.1, T = 1.5;
  const double exact = D * kappa * kappa;
  const std::vector<int> meshes = {16, 24, 32};
  std::vector<double> logH, logError;
  for (int nodes : meshes) {
    ProblemFields f = scenarioFields(nodes, "x*x+y*y-1");
    f.hardTime = "true";
    f.species = {{"a", "x/(x*x+y*y)^0.5*j1(1.841183781340659*(x*x+y*y)^0.5)+j1(1.841183781340659)", "0",
                  scenarioText(D), ""}};
    const double h = 3.0 / nodes;
    const int steps = static_cast<int>(std::ceil(T / (0.9 * scenarioStableStep(f, D))));
    f.frontTimeStep = scenarioText(T / steps);
    f.maxTime = scenarioText(T);

    // Per generation: amount x mode, volume x mode^2, amount and volume, summed over the inside nodes.
    std::vector<std::array<double, 4>> sums;
    ScenarioMassClient client;
    client.onElement = [&sums, &client](double, const MeshElementNode& node) {
      sums.resize(client.times.size());
      const double phi = scenarioDiskMode(node);
      const double V = node.volumePD();
      std::array<double, 4>& s = sums.back();
      s[0] += node.getMass()[0] * phi;
      s[1] += V * phi * phi;
      s[2] += node.getMass()[0];
      s[3] += V;
    };
    const ScenarioOutcome r = scenarioRun(f, client);
    ASSERT_EQ(r.failure, "") << nodes;
    ASSERT_EQ(client.times.back(), T);
    const double a0 = sums.front()[0] / sums.front()[1];
    const double a1 = sums.back()[0] / sums.back()[1];
    const double rate = std::log(a0 / a1) / T;
    const double error = std::fabs(rate / exact - 1);
    const double meanStart = sums.front()[2] / sums.front()[3];
    const double meanEnd = sums.back()[2] / sums.back()[3];
    std::printf(
        "disk mode, %d x %d nodes, h %.4g, %d steps: rate %.6g against %.6g, relative error %.3g, "
        "mean %.12g -> %.12g (J1(kappa) %.12g), dropped %zu\n",
        nodes, nodes, h, steps, rate, exact, error, meanStart, meanEnd, ::j1(kappa), r.droppedResults);
    RecordProperty("rate_error_" + std::to_string(nodes), scenarioText(error));
    EXPECT_NEAR(meanEnd, meanStart, 1e-12 * meanStart) << nodes;
    logH.push_back(std::log(h));
    logError.push_back(std::log(error));
  }
  // Least-squares slope of log(error) over log(h), all three meshes together.
  const double n = static_cast<double>(logH.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t k = 0; k < logH.size(); k++) {
    sx += logH[k];
    sy += logError[k];
    sxx += logH[k] * logH[k];
    sxy += logH[k] * logError[k];
  }
  const double order = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  std::printf("disk mode: observed order %.3g\n", order);
  RecordProperty("observed_order", scenarioText(order));
  EXPECT_GE(order, 1.0);
}

TEST_F(SolverScenario, ConstantSourceGrowsEveryNodeAlike) {
  const double c0 = 2, k = 0.5;
  ProblemFields f = scenarioFields(20, "x*x+y*y-1");
  f.maxTime = "1";
  f.frontTimeStep = "0.05";
  f.species = {{"a", scenarioText(c0), scenarioText(k), "0.1", ""}};
  double worst = 0;
  size_t seen = 0;
  ScenarioMassClient client;
  client.onElement = [&](double t, const MeshElementNode& node) {
    const double expected = c0 + k * t;
    worst = std::max(worst, std::fabs(node.getConcentrations()[0] / expected - 1));
    seen++;
  };
  const ScenarioOutcome r = scenarioRun(f, client);
  ASSERT_EQ(r.failure, "");
  ASSERT_EQ(client.times.back(), 1.0);
  EXPECT_GT(seen, client.times.size() * 100);
  std::printf("constant source: %zu node values over %zu generations, worst relative error %.3g\n", seen,
              client.times.size(), worst);
  RecordProperty("worst_relative_error", scenarioText(worst));
  EXPECT_LE(worst, 1e-12);
}

}  // namespace
