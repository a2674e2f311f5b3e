// The solver's time loop on an expanding circle, 100 x 100 and 200 x 200 nodes, 1 and 5 species, and
// the same circle held still: time per node and step, split by phase. Nothing in the library is
// timed; the phases come from the benchmark's side of the problem's interfaces:
//   front      a wrapping front provider times propagateTo and retrieveFront (the library's steps
//              and the velocity callbacks they make);
//   diffusion  after each step a time client replays the step's diffusion-advection pass of each
//              species (setStepAndSpecies, every node's diffuseAdvect, solve) on the stepped mesh
//              three times and keeps the fastest; the replay writes only the step's scratch amounts,
//              which the next reaction overwrites;
//   step       the time between two generations' notifications, the replay left out.
// Every time is this thread's processor time, so that a loaded machine does not inflate it.
// Counters: step_ns, front_ns and rest_ns (step - front - diffusion) per mesh node and step;
// diff_ns_node_sp per mesh node, species and step, diff_ns_inside_sp per inside node, species and
// step; inside, the inside nodes' share of the mesh; sweep_ns_node, one isInside sweep over the mesh
// per mesh node (each species' pass makes two), and diff_less_sweeps_ns_inside_sp, the diffusion
// without those sweeps per inside node, species and step. Differential runs give the rest: (rest with 5
// species - rest with 1) / 4 is the reaction's cost per species, and the still circle's rest
// subtracted from the moving one's the share of re-tiling, classification and mass exchange the
// front's motion causes. The logger stays at fatal, and standard output and error (the step lines
// print whatever the level) go to /dev/null while a problem lives.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DiffuseAdvectCache.h"
#include "ExplicitSolver.h"
#include "Logger.h"
#include "MovingBoundaryParabolicProblem.h"
#include "MovingBoundarySetup.h"
#include "Physiology.h"
#include "SimulationMessaging.h"
#include "TavroFront.h"
#include "Universe.h"

namespace {

using moving_boundary::MeshElementNode;
using moving_boundary::MovingBoundaryParabolicProblem;
using moving_boundary::MovingBoundarySetup;

constexpr int loopSteps = 10;
constexpr double loopD = 0.01;

/// This thread's processor time in seconds: the machine's other work does not count.
double cpuNow() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// `v` with every digit.
std::string loopText(double v) {
  std::ostringstream s;
  s << std::setprecision(17) << v;
  return s.str();
}

/// The setup: circle of radius 0.5 on [-1.5, 1.5]^2 growing by 0.4 of a mesh interval per step (or
/// still), steps of a quarter of the diffusion limit, `species` species of a positive field.
std::string loopSetup(int nodes, int species, bool moving) {
  const double h = 3.0 / nodes;
  const double dt = h * h / (16 * loopD);
  const double v = moving ? 0.4 * h / dt : 0.0;
  std::string doc =
      "<MovingBoundarySetup><problem><xLimits><low>-1.5</low><high>1.5</high></xLimits>"
      "<yLimits><low>-1.5</low><high>1.5</high></yLimits><numNodesX>" +
      std::to_string(nodes) + "</numNodesX><numNodesY>" + std::to_string(nodes) +
      "</numNodesY><frontToNodeRatio>2</frontToNodeRatio><redistributionMode>1</redistributionMode>"
      "<redistributionVersion>0</redistributionVersion><redistributionFrequency>1</redistributionFrequency>"
      "<extrapolationMethod>0</extrapolationMethod><maxTime>" +
      loopText(loopSteps * dt) + "</maxTime><frontTimeStep>" + loopText(dt) +
      "</frontTimeStep><solverTimeStep>0.1</solverTimeStep><hardTime>true</hardTime>"
      "<frontVelocityFunctionX>" +
      loopText(v) + "*normalX</frontVelocityFunctionX><frontVelocityFunctionY>" + loopText(v) +
      "*normalY</frontVelocityFunctionY><levelFunction>x*x+y*y-0.25</levelFunction><physiology>"
      "<subdomain type=\"volume\" name=\"cell\">";
  for (int s = 0; s < species; s++) {
    doc += "<species name=\"s" + std::to_string(s) + "\" type=\"volume\"><initial>" + std::to_string(s + 2) +
           "+x+0.5*y</initial><source>0</source><diffusion>" + loopText(loopD) + "</diffusion></species>";
  }
  return doc + "</subdomain></physiology></problem></MovingBoundarySetup>";
}

/// Standard output and error sent to /dev/null while the object lives.
class LoopSilence {
 public:
  LoopSilence() {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    const int null = open("/dev/null", O_WRONLY);
    for (int fd : {1, 2}) {
      saved_[fd - 1] = dup(fd);
      dup2(null, fd);
    }
    close(null);
  }
  ~LoopSilence() {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    for (int fd : {1, 2}) {
      dup2(saved_[fd - 1], fd);
      close(saved_[fd - 1]);
    }
  }
  LoopSilence(const LoopSilence&) = delete;
  LoopSilence& operator=(const LoopSilence&) = delete;

 private:
  int saved_[2];
};

/// The tracked front, with the time spent in propagateTo and retrieveFront summed.
class TimedFront : public spatial::FrontProvider<int> {
 public:
  TimedFront(std::unique_ptr<spatial::FrontProvider<int>> inner, double& spent)
      : inner_(std::move(inner)), spent_(spent) {}
  bool propagateTo(double time) override {
    const double start = cpuNow();
    const bool reached = inner_->propagateTo(time);
    spent_ += (cpuNow() - start);
    return reached;
  }
  std::vector<spatial::TPoint<int, 2>> retrieveFront() override {
    const double start = cpuNow();
    std::vector<spatial::TPoint<int, 2>> ring = inner_->retrieveFront();
    spent_ += (cpuNow() - start);
    return ring;
  }
  std::string describe() const override { return inner_->describe(); }
  void registerType() const override { inner_->registerType(); }
  void persist(std::ostream& os) const override { inner_->persist(os); }

 private:
  std::unique_ptr<spatial::FrontProvider<int>> inner_;
  double& spent_;
};

/// Step times and the replayed diffusion passes, summed over the generations.
class LoopTimer : public moving_boundary::MovingBoundaryTimeClient {
 public:
  explicit LoopTimer(MovingBoundaryParabolicProblem& problem) : problem_(problem) {}
  std::string outputName() const override { return "timer"; }
  void time(double t, unsigned int generation, bool, const moving_boundary::GeometryInfo&) override {
    const double arrived = cpuNow();
    if (generation > 0) {
      step += arrived - leftAt_;
      steps++;
      replayDiffusion(t - lastTime_);
      countInside();
      replaying += cpuNow() - arrived;
    }
    lastTime_ = t;
    leftAt_ = cpuNow();
  }
  void simulationComplete() override {}

  double step = 0;       ///< seconds in steps
  double diffusion = 0;  ///< seconds of the fastest replay of every pass
  double replaying = 0;  ///< seconds in this client
  int steps = 0;
  double insideNodeSteps = 0;  ///< inside nodes summed over the steps
  double scan = 0;             ///< seconds of the fastest of three isInside sweeps, summed

 private:
  /// Each species' pass is replayed three times and the fastest counts: the machine's other work
  /// only ever adds time.
  void replayDiffusion(double dt) {
    moving_boundary::MovingBoundaryParabolicProblemImpl& impl = problem_.impl();
    MeshElementNode::NodeMesh& mesh = impl.getMesh();
    moving_boundary::ExplicitSolver solver(mesh);
    spatial::DiffuseAdvectCache* cache = mesh.cache();
    if (cache != nullptr) cache->start();
    for (unsigned s = 0; s < impl.getPhysiology()->getNumVolumeVariables(); s++) {
      double fastest = INFINITY;
      for (int replay = 0; replay < 3; replay++) {
        const double start = cpuNow();
        solver.setStepAndSpecies(dt, s);
        for (MeshElementNode& node : mesh) node.diffuseAdvect(solver, s);
        solver.solve();
        fastest = std::min(fastest, cpuNow() - start);
      }
      diffusion += fastest;
    }
    if (cache != nullptr) cache->finish();
  }

  /// Counts the inside nodes and times the sweep over the whole mesh that every pass makes twice
  /// (diffuseAdvect and solve visit every node and return at once for an outside one).
  void countInside() {
    double fastest = INFINITY;
    size_t inside = 0;
    for (int sweep = 0; sweep < 3; sweep++) {
      const double start = cpuNow();
      inside = 0;
      for (const MeshElementNode& node : problem_.mesh()) inside += node.isInside() ? 1 : 0;
      benchmark::DoNotOptimize(inside);
      fastest = std::min(fastest, cpuNow() - start);
    }
    insideNodeSteps += static_cast<double>(inside);
    scan += fastest;
  }

  MovingBoundaryParabolicProblem& problem_;
  double lastTime_ = 0;
  double leftAt_ = 0;
};

void BM_SolverTimeLoop(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const int species = static_cast<int>(state.range(1));
  const bool moving = state.range(2) != 0;
  SimulationMessaging::create();
  const std::string xml = loopSetup(nodes, species, moving);
  double front = 0, step = 0, diffusion = 0, insideNodeSteps = 0, scan = 0;
  long long steps = 0;
  for (auto _ : state) {
    double frontSpent = 0;
    double runSeconds = 0;
    int runSteps = 0;
    {
      LoopSilence quiet;
      spatial::TavroFront<int>::resetForTests();
      moving_boundary::Universe<2>::get().destroy();
      tinyxml2::XMLDocument doc;
      if (doc.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS) throw std::runtime_error("setup XML");
      const MovingBoundarySetup setup = MovingBoundarySetup::setupProblem(*doc.RootElement(), -1);
      MovingBoundaryParabolicProblem problem(
          setup,
          [&frontSpent](std::vector<spatial::TGeoLimit<double>>& limits, const MovingBoundarySetup& s,
                        const spatial::SorvantaLevel& level, const spatial::SorvantaVelocity& velocity) {
            return std::unique_ptr<spatial::FrontProvider<int>>(
                new TimedFront(moving_boundary::trackedFront(limits, s, level, velocity), frontSpent));
          });
      frontSpent = 0;  // the initial front's set-up is not a step's
      LoopTimer timer(problem);
      problem.add(timer);
      const double start = cpuNow();
      problem.run();
      runSeconds = (cpuNow() - start) - timer.replaying;
      step += timer.step;
      diffusion += timer.diffusion;
      insideNodeSteps += timer.insideNodeSteps;
      scan += timer.scan;
      runSteps = timer.steps;
    }
    state.SetIterationTime(runSeconds);
    front += frontSpent;
    steps += runSteps;
  }
  spatial::TavroFront<int>::resetForTests();
  const double perNodeStep = 1e9 / (static_cast<double>(nodes) * nodes * steps);
  state.counters["steps"] = static_cast<double>(steps) / state.iterations();
  state.counters["step_ns"] = step * perNodeStep;
  state.counters["front_ns"] = front * perNodeStep;
  state.counters["rest_ns"] = (step - front - diffusion) * perNodeStep;
  state.counters["diff_ns_node_sp"] = diffusion * perNodeStep / species;
  state.counters["diff_ns_inside_sp"] = diffusion * 1e9 / (insideNodeSteps * species);
  state.counters["sweep_ns_node"] = scan * perNodeStep;
  state.counters["diff_less_sweeps_ns_inside_sp"] =
      (diffusion - 2 * scan * species) * 1e9 / (insideNodeSteps * species);
  state.counters["inside"] = insideNodeSteps / (static_cast<double>(nodes) * nodes * steps);
}

BENCHMARK(BM_SolverTimeLoop)
    ->ArgNames({"nodes", "species", "moving"})
    ->Args({100, 1, 1})
    ->Args({100, 5, 1})
    ->Args({200, 1, 1})
    ->Args({200, 5, 1})
    ->Args({100, 1, 0})
    ->Args({200, 1, 0})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
