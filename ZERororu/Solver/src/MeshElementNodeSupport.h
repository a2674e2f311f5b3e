// Helpers shared by the mesh node's source files: zeroed half fluxes, ring output and index labels.
#ifndef TAVRO_MESHELEMENTNODESUPPORT_H
#define TAVRO_MESHELEMENTNODESUPPORT_H
#include <memory>
#include <sstream>
#include <string>

#include "MeshElementNode.h"

namespace moving_boundary {
namespace nodeSupport {

/// A zeroed half flux for every volume species of the node's environment.
inline std::unique_ptr<double[]> zeroedFlux(const MeshElementNode& node) {
  const int species = node.getEnvironment().numVolumeSpecies;
  return std::unique_ptr<double[]>(new double[species > 0 ? species : 0]());
}

/// Every ring of a volume as one polygon of the writer.
template <class W>
void addRings(W& writer, const MeshElementNode::VolumeType::RingList& rings) {
  for (const MeshElementNode::VolumeType::Ring& ring : rings) {
    for (const spatial::TPoint<int, 2>& p : ring) writer.add(p(spatial::cX), p(spatial::cY));
    writer.nextPolygon();
  }
}

/// "i,j" of a node: the label its debug plots place at its position.
inline std::string indexLabel(const MeshElementNode& node) {
  std::ostringstream label;
  label << node.indexOf(0) << ',' << node.indexOf(1);
  return label.str();
}

}  // namespace nodeSupport
}  // namespace moving_boundary

#endif
