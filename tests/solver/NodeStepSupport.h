// Hand-built node sets for the tests of one step's node work (reaction, diffusion-advection, mass
// hand-over, end of cycle): test access to the node's records and amounts, models with chosen rates,
// interior wiring like the classification's, and a fixture that runs in a scratch directory.
#ifndef TESTS_SOLVER_NODESTEPSUPPORT_H
#define TESTS_SOLVER_NODESTEPSUPPORT_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "NodeMeshSupport.h"

namespace moving_boundary {

/// Reaches the node fields the hand-built sets need.
struct MeshElementNodeTestAccess {
  static MeshElementNeighbor& interior(MeshElementNode& n, size_t k) { return n.interiorNeighbors[k]; }
  /// Gives `n` a boundary list with one fresh record per node (an empty one for null) and switches to it.
  static std::vector<MeshElementNeighbor>& boundaryList(MeshElementNode& n,
                                                        const std::vector<MeshElementNode*>& nodes) {
    n.boundaryNeighbors.clear();
    for (MeshElementNode* other : nodes) {
      if (other == nullptr) {
        n.boundaryNeighbors.emplace_back();
      } else {
        n.boundaryNeighbors.emplace_back(other);
      }
    }
    n.neighbors = n.boundaryNeighbors.data();
    return n.boundaryNeighbors;
  }
  static void setControlVolume(MeshElementNode& n, MeshElementNode::VolumeType v) { n.controlVolume = v; }
  static void setVoronoiVolume(MeshElementNode& n, MeshElementNode::VolumeType v) { n.voronoiVolume = v; }
  static std::vector<double>& mass(MeshElementNode& n) { return n.mass; }
  static std::vector<double>& transMass(MeshElementNode& n) { return n.transMass; }
  static std::vector<double>& concentrations(MeshElementNode& n) { return n.concValue; }
  static std::vector<CoordVect>& velocity(MeshElementNode& n) { return n.velocity; }
  static void setLastVolume(MeshElementNode& n, double v) { n.lastVolume = v; }
  static void setBoundaryOffset(MeshElementNode& n, std::uint8_t v) { n.boundaryOffset = v; }
};

}  // namespace moving_boundary

namespace node_test {

typedef moving_boundary::MeshElementNodeTestAccess Access;
typedef Node::VolumeType VolumeI;

/// One volume species: name, source, diffusion coefficient and (when given) advection velocity.
struct SpeciesSpec {
  const char* name;
  const char* rate;
  const char* diffusion;
  const char* velocityX = nullptr;
  const char* velocityY = nullptr;
};

/// A built model of the given species (initial value 1).
inline std::unique_ptr<moving_boundary::Physiology> stepModel(std::initializer_list<SpeciesSpec> species) {
  auto physiology = std::make_unique<moving_boundary::Physiology>();
  for (const SpeciesSpec& s : species) {
    auto v = std::make_unique<moving_boundary::VolumeVariable>(s.name);
    v->setExpression(moving_boundary::initialExpression, "1");
    v->setExpression(moving_boundary::rateExpression, s.rate);
    v->setExpression(moving_boundary::diffusionExpression, s.diffusion);
    if (s.velocityX != nullptr) v->setExpression(moving_boundary::velocityXExpression, s.velocityX);
    if (s.velocityY != nullptr) v->setExpression(moving_boundary::velocityYExpression, s.velocityY);
    physiology->addVariable(std::move(v));
  }
  physiology->buildSymbolTable();
  return physiology;
}

/// Fills every node's interior records as the classification does: the existing face neighbours left,
/// right, below, above from the first record on, distance and edge the intervals along and across.
inline void wireInterior(TestNodeMesh& m) {
  const int hx = m.def.interval(spatial::cX);
  const int hy = m.def.interval(spatial::cY);
  const int nx = static_cast<int>(m.def.numCells(spatial::cX));
  const int ny = static_cast<int>(m.def.numCells(spatial::cY));
  const struct {
    int di, dj;
    int along, across;
  } faces[] = {{-1, 0, hx, hy}, {1, 0, hx, hy}, {0, -1, hy, hx}, {0, 1, hy, hx}};
  for (int j = 0; j < ny; j++) {
    for (int i = 0; i < nx; i++) {
      size_t k = 0;
      for (const auto& f : faces) {
        const int a = i + f.di;
        const int b = j + f.dj;
        if (a < 0 || b < 0 || a >= nx || b >= ny) continue;
        moving_boundary::MeshElementNeighbor record(&m.node(a, b));
        record.distanceTo = f.along;
        record.edgeLength = f.across;
        Access::interior(m.node(i, j), k++) = std::move(record);
      }
    }
  }
}

/// A cell-aligned rectangle [x0, x1] x [y0, y1] as a one-ring volume.
inline VolumeI rectangle(int x0, int y0, int x1, int y1) {
  return VolumeI({x0, y0}, {x1 - x0, y1 - y0});
}

/// Node tests over a model and a mesh, run in a fresh scratch directory (debug files land there).
class NodeStepTest : public NodeTest {
 protected:
  void SetUp() override {
    initDomain();
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-nodestep-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    std::filesystem::current_path(scratch_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    NodeTest::TearDown();
  }
  /// An nx x ny mesh with interval 10 from (0, 0) over a model of `species`, every node allocated with
  /// interior volume `volume`, interior records wired.
  TestNodeMesh& build(size_t nx, size_t ny, std::initializer_list<SpeciesSpec> species, double volume = 1.0) {
    model_ = stepModel(species);
    mesh_ = std::make_unique<TestNodeMesh>(nx, ny, 10, 10, std::array<int, 2>{0, 0}, model_.get());
    wireInterior(*mesh_);
    for (Node& n : mesh_->mesh) {
      n.setInteriorVolume(volume);
      n.allocateSpecies();
    }
    return *mesh_;
  }
  static std::string contents(const char* name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool exists(const char* name) { return std::filesystem::exists(name); }

  std::unique_ptr<moving_boundary::Physiology> model_;
  std::unique_ptr<TestNodeMesh> mesh_;

 private:
  std::filesystem::path previous_;
  std::filesystem::path scratch_;
};

}  // namespace node_test

#endif
