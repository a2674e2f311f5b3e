// Link placeholders for the node operations that the Voronoi tiling work builds: shared-edge search and
// the boundary polygon. Each ends the run, so a call is never a silent no-op; each goes when its real
// definition arrives.
#include <cstdlib>
#include <iostream>

#include "MeshElementNode.h"

namespace moving_boundary {

namespace {
[[noreturn]] void notYetImplemented(const char* name) {
  std::cerr << "ERROR in " << name << "(), not yet implemented" << std::endl;
  std::exit(EXIT_FAILURE);
}
}  // namespace

void MeshElementNode::findNeighborEdges() {
  notYetImplemented("findNeighborEdges");
}

void MeshElementNode::formBoundaryPolygon(const std::vector<spatial::TPoint<int, 2>>&) {
  notYetImplemented("formBoundaryPolygon");
}

}  // namespace moving_boundary
