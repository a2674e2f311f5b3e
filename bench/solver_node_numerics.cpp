// The solver's per-node work as the mesh grows: the initial classification per node, the site
// selection of a step per node (with the sweep's offsets), and the re-classification per boundary
// node, once for a front that moves no node across (first pass only) and once for a front grown by
// 0.4 of a cell.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "GeoLimit.h"
#include "Mesh.h"
#include "MeshDef.h"
#include "MeshElementNode.h"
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

}  // namespace

BENCHMARK(classifyPerNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(setFrontPerNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(adjustUnchangedPerBoundaryNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(adjustGrownPerBoundaryNode)->Arg(50)->Arg(160)->Arg(500)->Unit(benchmark::kMillisecond);
