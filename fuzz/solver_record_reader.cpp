// Fuzz target of the solver's records: the first byte chooses a setup record, a node record (restored
// into a 4 x 4 node mesh), a whole node mesh record, a fixed-boundary front record (restored on a
// fixed universe, cleared again afterwards) or a saved problem (restored over a fixed setup); the rest
// is the record. What is restored is written and restored again, and must then write the same bytes
// (a restored front must also give the same points; a restored problem's node lists must point into
// its restored mesh). Only these failures may come out: std::invalid_argument (tokens,
// keys), std::length_error (counts), std::out_of_range (kinds, states, points outside the world, node
// positions beyond the mesh), std::domain_error (angle steps) and std::ios_base::failure (short
// records).
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrontProvider.h"
#include "GeoLimit.h"
#include "Mesh.h"
#include "MeshElementNode.h"
#include "MovingBoundaryParabolicProblem.h"
#include "MovingBoundarySetup.h"
#include "Universe.h"
#include "boundaryproviders.h"

namespace {

using moving_boundary::MeshElementNode;

/// A node mesh whose environment refers to it, as a problem holds them.
struct NodeMesh {
  NodeMesh() : def({0, 0}, {10, 10}, {4, 4}), env{mesh, nullptr, 2, 1.0}, mesh(def, env) {}
  spatial::MeshDef<int, 2> def;
  MeshElementNode::Environment env;
  MeshElementNode::NodeMesh mesh;
};

/// A stream over `bytes` whose failed reads throw.
struct Input : std::istringstream {
  explicit Input(const std::string& bytes) : std::istringstream(bytes) { exceptions(badbit | failbit); }
};

template <class T>
std::string written(const T& object) {
  std::ostringstream os;
  object.persist(os);
  return os.str();
}

void readSetup(const std::string& bytes) {
  Input first(bytes);
  const std::string once = written(moving_boundary::MovingBoundarySetup(first));
  Input second(once);
  if (written(moving_boundary::MovingBoundarySetup(second)) != once) std::abort();
}

void readNode(NodeMesh& m, const std::string& bytes) {
  Input first(bytes);
  const std::string once = written(MeshElementNode(m.env, first));
  Input second(once);
  if (written(MeshElementNode(m.env, second)) != once) std::abort();
}

void readMesh(NodeMesh& m, const std::string& bytes) {
  Input first(bytes);
  m.mesh.restore(first, m.env);
  const std::string once = written(m.mesh);
  Input second(once);
  m.mesh.restore(second, m.env);
  if (written(m.mesh) != once) std::abort();
}

/// The universe a front record is restored on; cleared again when the record is done.
struct FrontUniverse {
  FrontUniverse() {
    universe.destroy();
    universe.init({spatial::GeoLimit(-10, 10), spatial::GeoLimit(-10, 10)}, {0, 0});
  }
  ~FrontUniverse() { universe.destroy(); }
  moving_boundary::Universe<2>& universe = moving_boundary::Universe<2>::get();
};

void readFront(const std::string& bytes) {
  const FrontUniverse universe;
  Input first(bytes);
  const std::unique_ptr<spatial::FrontProvider<int>> front(moving_boundary::restoreFrontProvider(first));
  if (front == nullptr) return;
  const std::string once = written(*front);
  Input second(once);
  const std::unique_ptr<spatial::FrontProvider<int>> back(moving_boundary::restoreFrontProvider(second));
  if (back == nullptr || written(*back) != once) std::abort();
  if (back->retrieveFront() != front->retrieveFront()) std::abort();
}

/// The setup a saved problem is restored over: 4 x 4 nodes on [-1, 1] x [-1, 1] and one species. It
/// initialises the universe, which is cleared again when the record is done.
struct ProblemSetup {
  ProblemSetup() : setup(make()) {}
  ~ProblemSetup() { moving_boundary::Universe<2>::get().destroy(); }
  static moving_boundary::MovingBoundarySetup make() {
    static const char xml[] =
        "<MovingBoundarySetup><problem><xLimits><low>-1</low><high>1</high></xLimits>"
        "<yLimits><low>-1</low><high>1</high></yLimits><numNodesX>4</numNodesX><numNodesY>4</numNodesY>"
        "<frontToNodeRatio>2</frontToNodeRatio><redistributionMode>0</redistributionMode>"
        "<redistributionVersion>0</redistributionVersion><redistributionFrequency>1</redistributionFrequency>"
        "<extrapolationMethod>0</extrapolationMethod><maxTime>1</maxTime><frontTimeStep>0.25</frontTimeStep>"
        "<solverTimeStep>0.1</solverTimeStep><hardTime>false</hardTime>"
        "<frontVelocityFunctionX>0</frontVelocityFunctionX><frontVelocityFunctionY>0</frontVelocityFunctionY>"
        "<levelFunction>x*x+y*y-0.25</levelFunction><physiology><subdomain type=\"volume\" name=\"cell\">"
        "<species name=\"a\" type=\"volume\"><initial>1</initial><source>0</source><diffusion>1</diffusion>"
        "</species></subdomain></physiology></problem></MovingBoundarySetup>";
    moving_boundary::Universe<2>::get().destroy();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml) != tinyxml2::XML_SUCCESS) std::abort();
    return moving_boundary::MovingBoundarySetup::setupProblem(*doc.RootElement(), -1);
  }
  moving_boundary::MovingBoundarySetup setup;
};

void readProblem(const std::string& bytes) {
  const ProblemSetup problemSetup;
  Input first(bytes);
  const moving_boundary::MovingBoundaryParabolicProblem problem(problemSetup.setup, first);
  const moving_boundary::MovingBoundaryParabolicProblemImpl& impl = problem.impl();
  // Every listed node is one of the restored mesh's (its record may carry any index).
  for (const std::vector<MeshElementNode*>* list :
       {&impl.getBoundaryNodes(), &impl.getReservedNodesA(), &impl.getReservedNodesB()}) {
    for (const MeshElementNode* node : *list) {
      if (impl.getMesh().positionOf(node) >= impl.getMesh().size()) std::abort();
    }
  }
  const std::string once = written(problem);
  Input second(once);
  if (written(moving_boundary::MovingBoundaryParabolicProblem(problemSetup.setup, second)) != once)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (moving_boundary::MovingBoundarySetup::registerType(),
                                  moving_boundary::MovingBoundaryParabolicProblem::registerType(), true);
  (void)registered;
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0:
        readSetup(bytes);
        break;
      case 1: {
        NodeMesh m;
        readNode(m, bytes);
        break;
      }
      case 2: {
        NodeMesh m;
        readMesh(m, bytes);
        break;
      }
      case 3:
        readFront(bytes);
        break;
      default:
        readProblem(bytes);
        break;
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::length_error&) {
  } catch (const std::out_of_range&) {
  } catch (const std::domain_error&) {
  } catch (const std::ios_base::failure&) {
  }
  return 0;
}
