// Node numerics of the solver: one step's reaction and diffusion-advection per node and species as the
// mesh grows, beside a flat-array five-point stencil doing the same arithmetic over the same nodes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "DiffuseAdvectCache.h"
#include "ExplicitSolver.h"
#include "GeoLimit.h"
#include "Mesh.h"
#include "MeshElementNode.h"
#include "Physiology.h"
#include "Universe.h"

namespace {

/// The universe over an n x n node domain for the life of a benchmark, cleared afterwards.
struct DomainScope {
  explicit DomainScope(size_t n) {
    moving_boundary::Universe<2>& u = moving_boundary::Universe<2>::get();
    u.destroy();
    const double side = 10.0 * static_cast<double>(n);
    u.init({spatial::GeoLimit(0, side), spatial::GeoLimit(0, side)},
           {static_cast<unsigned short>(n), static_cast<unsigned short>(n)});
  }
  ~DomainScope() { moving_boundary::Universe<2>::get().destroy(); }
};

// ---- Reaction and diffusion-advection per node and species, beside a flat-array five-point stencil.

/// An n x n node mesh, interval 10, over a model of `speciesCount` decaying, diffusing species: the
/// outer ring outside, every other node interior with its mesh records, concentrations set and run
/// begun, as a problem leaves them before its first step.
struct SpeciesField {
  SpeciesField(size_t n, int speciesCount)
      : def({0, 0}, {10, 10}, {n, n}),
        physiology(model(speciesCount)),
        env{mesh, physiology.get(), speciesCount, 1.0},
        mesh(def, env) {
    for (moving_boundary::MeshElementNode& node : mesh) {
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
    for (moving_boundary::MeshElementNode& node : mesh) node.beginSimulation();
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
  moving_boundary::MeshElementNode::Environment env;
  moving_boundary::MeshElementNode::NodeMesh mesh;
  size_t inside = 0;
};

constexpr double nodeStep = 0.05;  // D e / (d V) = 1 per face: 4 x 0.05 keeps the step stable

/// One step's reaction, diffusion-advection of every species and end of cycle over the whole mesh.
void nodeReactionDiffusion(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const int speciesCount = static_cast<int>(state.range(1));
  DomainScope domain(n);
  SpeciesField field(n, speciesCount);
  moving_boundary::ExplicitSolver solver(field.mesh);
  double t = 0;
  for (auto _ : state) {
    for (moving_boundary::MeshElementNode& node : field.mesh) {
      if (node.isInside()) node.react(t, nodeStep);
    }
    field.mesh.cache()->start();
    for (int s = 0; s < speciesCount; s++) {
      solver.setStepAndSpecies(nodeStep, static_cast<unsigned>(s));
      for (moving_boundary::MeshElementNode& node : field.mesh)
        node.diffuseAdvect(solver, static_cast<unsigned>(s));
      solver.solve();
    }
    field.mesh.cache()->finish();
    for (moving_boundary::MeshElementNode& node : field.mesh) node.endOfCycle();
    t += nodeStep;
  }
  state.counters["per_node_species"] =
      benchmark::Counter(static_cast<double>(field.inside) * speciesCount,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
  state.counters["per_node_species"] =
      benchmark::Counter(static_cast<double>((n - 2) * (n - 2)) * speciesCount,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(nodeReactionDiffusion)->ArgsProduct({{50, 160, 500}, {1, 5}})->Unit(benchmark::kMillisecond);
BENCHMARK(flatStencil)->ArgsProduct({{50, 160, 500}, {1, 5}})->Unit(benchmark::kMillisecond);

}  // namespace
