// One step of the node phases driven by hand on a classified 20 x 20 mesh under a circle, in the time
// loop's order: the front moves, nodes react and diffuse, the tiling adjusts, entering nodes collect,
// the front is applied, leaving nodes hand on what they held, every node ends its cycle. The total
// amount is the check: unchanged while the front stands or grows, short by exactly the leaving nodes'
// uncovered shares when it shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "ExplicitSolver.h"
#include "NodeStepSupport.h"
#include "VoronoiMesh.h"

namespace node_test {
namespace {

using moving_boundary::ExplicitSolver;
using moving_boundary::VoronoiMesh;

const double s = 1e5;  // world units per problem unit: a cell is 10 x 10 in problem units

class OneCycle : public NodeStepTest {
 protected:
  /// The 20 x 20 mesh (interval 10 s) under the circle of radius 62 s about (100 s, 100 s), set up as a
  /// problem sets its initial values: volumes, species, concentrations, cells, shared edges, run begun.
  void SetUp() override {
    NodeStepTest::SetUp();
    Node::distanceScaled = s;
    Node::distanceScaledSquared = s * s;
    model_ = stepModel({{"a", "0", "1"}});
    mesh_ = std::make_unique<TestNodeMesh>(20, 20, static_cast<int>(10 * s), static_cast<int>(10 * s),
                                           std::array<int, 2>{0, 0}, model_.get());
    voronoi_ = std::make_unique<VoronoiMesh>(mesh_->mesh);
    front_ = circle(62);
    voronoi_->setFront(front_);
    const moving_boundary::Positions<Node> p = voronoi_->classify2(front_);
    for (Node& n : mesh_->mesh) n.setInteriorVolume(100);
    for (Node* n : p.inside) concentrate(*n);
    for (Node* n : p.inside) n->getControlVolume();
    for (Node* n : p.boundary) {
      concentrate(*n);
      n->findNeighborEdges();
    }
    boundaryNodes_ = p.boundary;
    for (Node& n : mesh_->mesh) n.beginSimulation();
  }
  void TearDown() override {
    voronoi_.reset();
    NodeStepTest::TearDown();
  }
  static Ring circle(double radius) { return ellipse(100 * s, 100 * s, radius * s, radius * s); }
  /// A smooth field, curved along x so that diffusion moves mass everywhere.
  static void concentrate(Node& n) {
    n.allocateSpecies();
    const double i = static_cast<double>(n.indexOf(0));
    n.setConcentration(0, 1 + 0.01 * i * i + 0.02 * static_cast<double>(n.indexOf(1)));
  }
  double totalAmount() {
    double total = 0;
    for (Node& n : mesh_->mesh) {
      if (n.isInside()) total += n.getMass()[0];
    }
    return total;
  }
  /// Half the smallest stability limit V / sum(D e / d) over the inside nodes' current records.
  double stableStep() {
    double step = std::numeric_limits<double>::infinity();
    for (Node& n : mesh_->mesh) {
      if (!n.isInside()) continue;
      double sum = 0;
      for (size_t k = 0; k < n.neighborCount(); k++) {
        const moving_boundary::MeshElementNeighbor& r = n.neighborList()[k];
        if (r.edgeLength > 0) sum += r.edgeLength / r.distanceTo;
      }
      if (sum > 0) step = std::min(step, n.volumePD() / sum);
    }
    return step / 2;
  }
  /// One step to `moved`; returns the amount the leaving nodes could not hand on.
  double cycle(const Ring& moved) {
    front_ = moved;
    voronoi_->setFront(front_);
    for (Node* n : boundaryNodes_) n->moveFront(front_);
    for (Node& n : mesh_->mesh) {
      if (n.isInside()) n.react(0, 1);  // no source: the step does not matter to the reaction
    }
    const double dt = stableStep();
    ExplicitSolver solver(mesh_->mesh);
    mesh_->mesh.cache()->start();
    solver.setStepAndSpecies(dt, 0);
    for (Node& n : mesh_->mesh) n.diffuseAdvect(solver, 0);
    solver.solve();
    mesh_->mesh.cache()->finish();
    dropped_ = solver.droppedResults();
    voronoi_->adjustNodes(boundaryNodes_);
    for (Node* n : boundaryNodes_) {
      if (n->getState() == State::transOutBndNbrSet) n->collectMassFromNeighbors(front_);
    }
    for (Node* n : boundaryNodes_) n->applyFront(front_, 0);
    double uncovered = 0;
    for (Node& n : mesh_->mesh) {
      if (n.getState() != State::transBndOut) continue;
      leaving_++;
      const double V = n.volumePD();
      double covered = 0;
      for (size_t k = 0; k < n.neighborCount(); k++) {
        const Node& taker = *n.neighborList()[k].element;
        if (taker.getState() != State::bndFrontApplied) continue;
        covered += n.getControlVolume().intersection(taker.getControlVolume()).volume() /
                   Node::distanceScaledSquared;
      }
      uncovered += n.getTransMass()[0] * (V - covered) / V;
    }
    for (Node& n : mesh_->mesh) n.distributeMassToNeighbors();
    for (Node& n : mesh_->mesh) n.endOfCycle();
    return uncovered;
  }
  size_t count(State::State state) {
    size_t found = 0;
    for (const Node& n : mesh_->mesh) found += n.getState() == state ? 1 : 0;
    return found;
  }

  std::unique_ptr<VoronoiMesh> voronoi_;
  Ring front_;
  std::vector<Node*> boundaryNodes_;
  size_t dropped_ = 0;
  size_t leaving_ = 0;
};

TEST_F(OneCycle, StandingFrontKeepsTheTotal) {
  const double before = totalAmount();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(cycle(circle(62)), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_NEAR(totalAmount(), before, 1e-13 * before);
  EXPECT_EQ(dropped_, 0u);
  EXPECT_EQ(count(State::inStable) + count(State::bndStable) + count(State::outStable), 400u);
}

TEST_F(OneCycle, GrowingFrontKeepsTheTotalAsNodesEnter) {
  const size_t outsideBefore = count(State::outStable);
  const double before = totalAmount();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(cycle(circle(66)), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_LT(count(State::outStable), outsideBefore);  // nodes entered
  EXPECT_NEAR(totalAmount(), before, 1e-12 * before);
  EXPECT_EQ(dropped_, 0u);
}

TEST_F(OneCycle, ShrinkingFrontLosesTheLeavingNodesUncoveredShares) {
  const double before = totalAmount();
  ::testing::internal::CaptureStdout();
  const double uncovered = cycle(circle(58));
  ::testing::internal::GetCapturedStdout();
  EXPECT_GT(leaving_, 0u);
  EXPECT_NEAR(totalAmount(), before - uncovered, 1e-12 * before);
}

}  // namespace
}  // namespace node_test
