#include "MovingBoundaryParabolicProblem.h"

#include "Mesh.h"
#include "MeshElementNode.h"
#include "persist.h"

namespace moving_boundary {

void MovingBoundaryParabolicProblem::registerType() {
  MeshElementNode::registerType();
  spatial::MeshDef<int, 2>::registerType();
  MeshElementNode::NodeMesh::registerType();
  tavro_persist::Registrar::registerTypeToken("MovingBoundaryParabolicProblemImpl",
                                              typeid(MovingBoundaryParabolicProblemImpl));
}

}  // namespace moving_boundary
