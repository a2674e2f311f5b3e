// The solver's per-node work as the mesh grows: the initial classification per node, the site
// selection of a step per node (with the sweep's offsets), and the re-classification per boundary
// node, once for a front that moves no node across (first pass only) and once for a front grown by
// 0.4 of a cell; and one step's reaction and diffusion-advection per node and species, beside a
// flat-array five-point stencil doing the same arithmetic over the same nodes.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DiffuseAdvectCache.h"
#include "ExplicitSolver.h"
#include "GeoLimit.h"
#include "Mesh.h"
#include "MeshDef.h"
#include "MeshElementNode.h"
#include "Physiology.h"
#include "Universe.h"
#include "VoronoiMesh.h"

namespace {

typedef moving_boundary::MeshElementNode Node;
typedef moving_boundary::MeshElementStateful State;
typedef std::vector<spatial::TPoint<int, 2>> Ring;

constexpr int interval = 1000;  // world units per cell

/// The universe the Voronoi mesh needs, set once.
void needUniverse() {
  moving_boundary::Universe<2>& u = moving_boundary::Universe<2>::get();
  if (!u.locked()) u.init({spatial::GeoLimit(-1, 1), spatial::GeoLimit(-1, 1)}, {10, 10});
}

/// A circle about the mesh centre of `radius` cells, with four points per cell of its diameter.
Ring circle(size_t n, double radius) {
  Ring ring;
  const double centre = n * interval / 2.0;
  const int points = static_cast<int>(8 * radius) + 16;
  for (int k = 0; k < points; k++) {
    const double a = 2 * 3.14159265358979323846 * k / points;
    ring.emplace_back(static_cast<int>(std::lround(centre + radius * interval * std::cos(a))),
                      static_cast<int>(std::lround(centre + radius * interval * std::sin(a))));
  }
  return ring;
}

/// An n x n node mesh with its Voronoi mesh.
struct NodeMesh {
  explicit NodeMesh(size_t n)
      : def({0, 0}, {interval, interval}, {n, n}),
        env{mesh, nullptr, 0, 1.0},
        mesh(def, env),
        voronoi(mesh) {}
  spatial::MeshDef<int, 2> def;
  Node::Environment env;
  Node::NodeMesh mesh;
  moving_boundary::VoronoiMesh voronoi;
};

/// The problem's distance classes: 0 on the boundary, 1 and 2 next to it, 3 deeper inside, 2 outside.
void sweep(Node::NodeMesh& mesh) {
  for (Node& n : mesh) n.setSweepOffset(n.mPos() == spatial::boundarySurface ? 0 : (n.isInside() ? 3 : 2));
  const signed char steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (std::uint8_t level : {0, 1}) {
    for (Node& n : mesh) {
      if (n.getSweepOffset() != level || (level == 1 && !n.isInside())) continue;
      for (const auto& s : steps) {
        Node* m = n.neighbor(spatial::ElementOffset<2>(s[0], s[1]));
        if (m != nullptr && m->getSweepOffset() > level + 1)
          m->setSweepOffset(static_cast<std::uint8_t>(level + 1));
      }
    }
  }
}

/// A mesh classified against a circle of 0.35 of its width, moved on as a step moves its nodes
/// before the Voronoi adjustment, with the sweep's offsets and sites for them.
std::unique_ptr<NodeMesh> prepared(size_t n, const Ring& front, size_t& boundaryCount) {
  auto m = std::make_unique<NodeMesh>(n);
  m->voronoi.setFront(front);
  const moving_boundary::Positions<Node> p = m->voronoi.classify2(front);
  boundaryCount = p.boundary.size();
  for (Node& node : m->mesh) {
    if (node.getState() == State::initialInside) node.setState(State::inDiffAdvDone);
    if (node.getState() == State::initialBoundary) node.setState(State::bndDiffAdvDone);
  }
  sweep(m->mesh);
  return m;
}

/// Reports the time per item of an iteration that handles `count` items.
void perItem(benchmark::State& state, const char* name, double count) {
  state.counters[name] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void classifyPerNode(benchmark::State& state) {
  needUniverse();
  const size_t n = static_cast<size_t>(state.range(0));
  const Ring front = circle(n, 0.35 * n);
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<NodeMesh>(n);
    m->voronoi.setFront(front);
    state.ResumeTiming();
    benchmark::DoNotOptimize(m->voronoi.classify2(front));
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  perItem(state, "per_node", static_cast<double>(n * n));
}

void setFrontPerNode(benchmark::State& state) {
  needUniverse();
  const size_t n = static_cast<size_t>(state.range(0));
  const Ring front = circle(n, 0.35 * n);
  size_t boundary = 0;
  auto m = prepared(n, front, boundary);
  for (auto _ : state) m->voronoi.setFront(front);
  state.counters["sites"] = static_cast<double>(m->voronoi.numberSites());
  perItem(state, "per_node", static_cast<double>(n * n));
}

void adjustUnchangedPerBoundaryNode(benchmark::State& state) {
  needUniverse();
  const size_t n = static_cast<size_t>(state.range(0));
  const Ring front = circle(n, 0.35 * n);
  size_t boundary = 0;
  auto m = prepared(n, front, boundary);
  std::vector<Node*> list;
  m->voronoi.setFront(front);
  for (auto _ : state) benchmark::DoNotOptimize(m->voronoi.adjustNodes(list));
  state.counters["boundary"] = static_cast<double>(boundary);
  perItem(state, "per_boundary_node", static_cast<double>(boundary));
}

void adjustGrownPerBoundaryNode(benchmark::State& state) {
  needUniverse();
  const size_t n = static_cast<size_t>(state.range(0));
  const Ring front = circle(n, 0.35 * n);
  const Ring grown = circle(n, 0.35 * n + 0.4);
  size_t boundary = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = prepared(n, front, boundary);
    std::vector<Node*> list;
    m->voronoi.setFront(grown);
    state.ResumeTiming();
    benchmark::DoNotOptimize(m->voronoi.adjustNodes(list));
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  state.counters["boundary"] = static_cast<double>(boundary);
  perItem(state, "per_boundary_node", static_cast<double>(boundary));
}

// ---- Reaction and diffusion-advection per node and species, beside a flat-array five-point stencil.

/// An n x n node mesh over a model of `speciesCount` decaying, diffusing species: the outer ring
/// outside, every other node interior with its mesh records, concentrations set and run begun, as a
/// problem leaves them before its first step.
struct SpeciesField {
  SpeciesField(size_t n, int speciesCount)
      : def({0, 0}, {interval, interval}, {n, n}),
        physiology(model(speciesCount)),
        env{mesh, physiology.get(), speciesCount, 1.0},
        mesh(def, env) {
    for (Node& node : mesh) {
      const size_t i = node.indexOf(0);
      const size_t j = node.indexOf(1);
      node.wireMeshNeighbors();
      node.allocateSpecies();  // outside nodes too: the inside ring next to them reads their zeros
      if (i == 0 || j == 0 || i + 1 == n || j + 1 == n) {
        node.setInitialPos(spatial::outsideSurface);
        continue;
      }
      node.setInitialPos(spatial::interiorSurface);
      node.setInteriorVolume(1.0);
      for (int s = 0; s < speciesCount; s++)
        node.setConcentration(s, 1.0 + 0.001 * ((i * 7 + j * 13 + s) % 17));
      inside++;
    }
    for (Node& node : mesh) node.beginSimulation();
  }
  /// Species "s0", "s1", ... with source -0.5 x itself and diffusion 1.
  static std::unique_ptr<moving_boundary::Physiology> model(int speciesCount) {
    auto physiology = std::make_unique<moving_boundary::Physiology>();
    for (int s = 0; s < speciesCount; s++) {
      const std::string name = "s" + std::to_string(s);
      auto v = std::make_unique<moving_boundary::VolumeVariable>(name);
      v->setExpression(moving_boundary::initialExpression, "1");
      v->setExpression(moving_boundary::rateExpression, "-0.5*" + name);
      v->setExpression(moving_boundary::diffusionExpression, "1");
      physiology->addVariable(std::move(v));
    }
    physiology->buildSymbolTable();
    return physiology;
  }

  spatial::MeshDef<int, 2> def;
  std::unique_ptr<moving_boundary::Physiology> physiology;
  Node::Environment env;
  Node::NodeMesh mesh;
  size_t inside = 0;
};

constexpr double nodeStep = 0.05;  // D e / (d V) = 1 per face: 4 x 0.05 keeps the step stable

/// One step's reaction, diffusion-advection of every species and end of cycle over the whole mesh.
void nodeReactionDiffusion(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const int speciesCount = static_cast<int>(state.range(1));
  needUniverse();
  SpeciesField field(n, speciesCount);
  moving_boundary::ExplicitSolver solver(field.mesh);
  double t = 0;
  for (auto _ : state) {
    for (Node& node : field.mesh) {
      if (node.isInside()) node.react(t, nodeStep);
    }
    field.mesh.cache()->start();
    for (int s = 0; s < speciesCount; s++) {
      solver.setStepAndSpecies(nodeStep, static_cast<unsigned>(s));
      for (Node& node : field.mesh) node.diffuseAdvect(solver, static_cast<unsigned>(s));
      solver.solve();
    }
    field.mesh.cache()->finish();
    for (Node& node : field.mesh) node.endOfCycle();
    t += nodeStep;
  }
  perItem(state, "per_node_species", static_cast<double>(field.inside) * speciesCount);
}

/// The same step as a flat-array five-point stencil over the same interior nodes.
void flatStencil(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const int speciesCount = static_cast<int>(state.range(1));
  std::vector<std::vector<double>> u(speciesCount, std::vector<double>(n * n, 0.0));
  for (int s = 0; s < speciesCount; s++) {
    for (size_t j = 1; j + 1 < n; j++)
      for (size_t i = 1; i + 1 < n; i++) u[s][j * n + i] = 1.0 + 0.001 * ((i * 7 + j * 13 + s) % 17);
  }
  std::vector<double> next(n * n, 0.0);
  const double k = nodeStep;  // D e / (d V) x dt with the node pass's numbers
  for (auto _ : state) {
    for (int s = 0; s < speciesCount; s++) {
      std::vector<double>& c = u[s];
      for (size_t j = 1; j + 1 < n; j++) {
        for (size_t i = 1; i + 1 < n; i++) {
          const size_t p = j * n + i;
          const double reacted = c[p] - 0.5 * c[p] * nodeStep;
          next[p] = reacted + k * (c[p - 1] + c[p + 1] + c[p - n] + c[p + n] - 4 * c[p]);
        }
      }
      c.swap(next);
    }
    benchmark::ClobberMemory();
  }
  perItem(state, "per_node_species", static_cast<double>((n - 2) * (n - 2)) * speciesCount);
}

}  // namespace

BENCHMARK(classifyPerNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(setFrontPerNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(adjustUnchangedPerBoundaryNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(adjustGrownPerBoundaryNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(nodeReactionDiffusion)->ArgsProduct({{50, 160, 500}, {1, 5}})->Unit(benchmark::kMillisecond);
BENCHMARK(flatStencil)->ArgsProduct({{50, 160, 500}, {1, 5}})->Unit(benchmark::kMillisecond);
