// A small node mesh for the mesh-node tests, and a fixture that puts back the process-wide state those
// tests change: the universe and worlds, the logger's level and the node's distance scales.
#ifndef TESTS_SOLVER_NODEMESHSUPPORT_H
#define TESTS_SOLVER_NODEMESHSUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeometryTestState.h"
#include "Mesh.h"
#include "MeshElementNode.h"
#include "Physiology.h"

namespace node_test {

typedef moving_boundary::MeshElementNode Node;
typedef moving_boundary::MeshElementStateful State;

/// A mesh of nx x ny nodes with interval (hx, hy) from `start`, over an optional physiology. The
/// environment refers to the mesh, which is built after it.
struct TestNodeMesh {
  TestNodeMesh(size_t nx, size_t ny, int hx = 10, int hy = 10, std::array<int, 2> start = {0, 0},
               const moving_boundary::Physiology* physiology = nullptr)
      : def(start, {hx, hy}, {nx, ny}),
        env{mesh, physiology,
            physiology == nullptr ? 0 : static_cast<int>(physiology->getNumVolumeVariables()), 1.0},
        mesh(def, env) {}
  /// The node at (i, j).
  Node& node(int i, int j) { return *mesh.query(IndexVect(i, j)); }

  spatial::MeshDef<int, 2> def;
  Node::Environment env;
  Node::NodeMesh mesh;
};

/// A built physiology with volume species of the given names (initial 1, source 0, diffusion 1).
inline std::unique_ptr<moving_boundary::Physiology> speciesModel(std::initializer_list<const char*> names) {
  auto physiology = std::make_unique<moving_boundary::Physiology>();
  for (const char* name : names) {
    auto v = std::make_unique<moving_boundary::VolumeVariable>(name);
    v->setExpression(moving_boundary::initialExpression, "1");
    v->setExpression(moving_boundary::rateExpression, "0");
    v->setExpression(moving_boundary::diffusionExpression, "1");
    physiology->addVariable(std::move(v));
  }
  physiology->buildSymbolTable();
  return physiology;
}

/// Restores universe, worlds and logger level (through GeometryStateTest) and the distance scales.
class NodeTest : public geometry_test::GeometryStateTest {
 protected:
  void TearDown() override {
    Node::distanceScaled = 1.0;
    Node::distanceScaledSquared = 1.0;
    geometry_test::GeometryStateTest::TearDown();
  }
  /// Universe [-50, 50] x [-50, 50] with 10 x 10 nodes.
  static void initDomain() { initUniverse(spatial::GeoLimit(-50, 50), spatial::GeoLimit(-50, 50), 10, 10); }
};

/// Text of the logic_error a call throws, with what it printed on standard output before it.
template <class F>
std::string failureText(F call, std::string* printed = nullptr) {
  ::testing::internal::CaptureStdout();
  std::string text = "nothing thrown";
  try {
    call();
  } catch (const std::exception& e) {
    text = e.what();
  }
  const std::string out = ::testing::internal::GetCapturedStdout();
  if (printed != nullptr) *printed = out;
  return text;
}

}  // namespace node_test

#endif
