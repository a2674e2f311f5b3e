// The Voronoi view of the node mesh: the inside nodes near the front are the sites of a Voronoi
// diagram, whose cells give boundary nodes their neighbours and control volumes; a per-node cache of
// the point-in-front test serves the site selection and the node classification.
#ifndef TAVRO_VORONOIMESH_H
#define TAVRO_VORONOIMESH_H
#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

#include "InsideCache.h"
#include "Mesh.h"
#include "MeshElementNode.h"
#include "TPoint.h"
#include "Voronoi2D.h"

namespace moving_boundary {

/// The node lists of the initial classification, each in the mesh's row order.
template <class T>
struct Positions {
  std::vector<T*> inside;    ///< interior nodes
  std::vector<T*> outside;   ///< outside nodes
  std::vector<T*> boundary;  ///< boundary nodes
};

/// Voronoi cells over the inside nodes near the front (those with sweepOffset at most 2), and the
/// classification of the mesh's nodes against the front.
///
/// The mesh is borrowed and must outlive the Voronoi mesh; so must the front given to setFront, until
/// the next setFront. Single-threaded: even the const cell query may rebuild the diagram.
class VoronoiMesh {
 public:
  typedef spatial::Mesh<int, 2, MeshElementNode> NodeMesh;
  typedef std::vector<spatial::TPoint<int, 2>> Front;

  /// No mesh yet. Throws std::logic_error "VoronoiMesh created with unlocked world" before the universe
  /// is initialised.
  VoronoiMesh();
  /// Over `mesh`, its cache sized to the mesh, all entries unknown.
  explicit VoronoiMesh(NodeMesh& mesh);
  ~VoronoiMesh();
  VoronoiMesh(const VoronoiMesh&) = delete;
  VoronoiMesh& operator=(const VoronoiMesh&) = delete;

  /// Sets the mesh when none is set yet; otherwise nothing.
  void setMesh(NodeMesh& mesh);
  /// The front from now on: every cache entry unknown, the sites rebuilt from the inside nodes with
  /// sweepOffset at most 2 in row order, numbered from 0.
  void setFront(const Front& front);
  /// Appends the Voronoi cell of the node's site to result (its vertex list is not emptied first).
  /// A node that is no site throws std::invalid_argument "... not in VoronoiMesh map".
  void getResult(spatial::TVoronoiResult<int>& result, const MeshElementNode& node) const;
  /// A MATLAB picture of the sites and their cells, and of the front when given.
  void matlabPlot(std::ostream& out, const Front* front) const;

  /// Classifies every node of a new problem against `front` (setFront with it must have run) and
  /// wires each to its mesh neighbours; boundary nodes get their Voronoi neighbours and polygon.
  Positions<MeshElementNode> classify2(const Front& front);
  /// Re-classifies the nodes near the moved front (setFront must have run). When some node changed
  /// sides, boundaryNodes is replaced by the new boundary nodes and the answer is true; otherwise the
  /// list is untouched and the answer false.
  bool adjustNodes(std::vector<MeshElementNode*>& boundaryNodes);

  /// The neighbourhood search of the classification for one node: whether it meets an outside node
  /// (the answer), and into `found` the inside nodes it meets, in the order met. A node on the mesh
  /// edge throws std::overflow_error ("... hit boundary").
  bool analyzeNeighbors(MeshElementNode& node, std::vector<MeshElementNode*>& found) const;
  /// Number of sites (for tests and plots).
  size_t numberSites() const;
  /// Whether the node is inside the current front, answered from the cache.
  bool isInside(const MeshElementNode& node);

  class VoronoiMeshImpl;

 private:
  NodeMesh* mesh_;                                    ///< borrowed, null until set
  std::unique_ptr<spatial::InsideCache<int>> cache_;  ///< the point-in-front answers
  std::unique_ptr<VoronoiMeshImpl> impl_;             ///< diagram and site map
};

}  // namespace moving_boundary

#endif
