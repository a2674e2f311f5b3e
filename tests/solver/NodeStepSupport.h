// Hand-built node sets for the tests of one step's node work (reaction, diffusion-advection, mass
// hand-over, end of cycle): models with chosen rates and meshes of nodes wired to their mesh
// neighbours, in the boundary tests' scratch-directory fixture.
#ifndef TESTS_SOLVER_NODESTEPSUPPORT_H
#define TESTS_SOLVER_NODESTEPSUPPORT_H

#include <memory>

#include "BoundaryNodeSupport.h"

namespace node_test {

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

/// Node tests over a model and a mesh whose nodes know their mesh neighbours.
class NodeStepTest : public BoundaryNodeTest {
 protected:
  /// An nx x ny mesh with interval 10 from (0, 0) over a model of `species`, every node wired to its
  /// mesh neighbours and allocated with interior volume `volume`.
  TestNodeMesh& build(size_t nx, size_t ny, std::initializer_list<SpeciesSpec> species, double volume = 1.0) {
    model_ = stepModel(species);
    mesh_ = std::make_unique<TestNodeMesh>(nx, ny, 10, 10, std::array<int, 2>{0, 0}, model_.get());
    for (Node& n : mesh_->mesh) {
      n.wireMeshNeighbors();
      n.setInteriorVolume(volume);
      n.allocateSpecies();
    }
    return *mesh_;
  }

  std::unique_ptr<moving_boundary::Physiology> model_;
  std::unique_ptr<TestNodeMesh> mesh_;
};

}  // namespace node_test

#endif
