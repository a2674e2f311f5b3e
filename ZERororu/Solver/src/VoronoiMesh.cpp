// Voronoi sites over the inside nodes near the front, and the classification of mesh nodes into
// interior, boundary and outside.
//
// A node inside the front is a boundary node when a bounded search around it meets an outside node;
// the inside nodes that search meets become its Voronoi neighbours.
#include "VoronoiMesh.h"

#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "IndexInfo.h"
#include "Logger.h"
#include "MatlabPolygon.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "Universe.h"
#include "World.h"
#include "sourceposition.h"

namespace moving_boundary {

// Ties the diagram to the mesh nodes. The number stored in siteOf is a position in the diagram's
// site vector, so the two have to be cleared and filled together, as setFront does.
class VoronoiMesh::VoronoiMeshImpl {
 public:
  explicit VoronoiMeshImpl(spatial::InsideCache<int>& inside) : voronoi(worldLimits()), cache(inside) {}

  spatial::Voronoi2D<int> voronoi;               ///< the diagram over the sites
  std::map<const MeshElementNode*, int> siteOf;  ///< each site node's index in the site vector
  spatial::InsideCache<int>& cache;              ///< the owner's point-in-front answers

 private:
  static std::array<spatial::TGeoLimit<int>, 2> worldLimits() {
    // The diagram takes its limits once, at construction, so the universe must already be
    // initialised.
    if (!Universe<2>::get().locked()) throw std::logic_error("VoronoiMesh created with unlocked world");
    return World<int, 2>::get().limits();
  }
};

namespace {

typedef MeshElementNode Node;

/// A search direction and the two directions across it, as mesh index steps.
struct Cardinal {
  int dx, dy;
  int side[2][2];
};

// The order of the entries fixes the order in which neighbours are reported. An entry's position
// here is also its row in the extent table of analyzeNeighbors, and the position within side is
// the column.
const Cardinal cardinals[4] = {{0, 1, {{1, 0}, {-1, 0}}},
                               {1, 0, {{0, -1}, {0, 1}}},
                               {0, -1, {{-1, 0}, {1, 0}}},
                               {-1, 0, {{0, 1}, {0, -1}}}};

/// The neighbourhood search of the classification over one mesh.
class Classifier {
 public:
  explicit Classifier(const VoronoiMesh::NodeMesh& m)
      : mesh(m), spacing{m.interval(spatial::cX), m.interval(spatial::cY)}, boundary(false) {}

  /// Sets `boundary` when the search around the node meets an outside node, and `insideNeighbours` to
  /// the inside nodes it meets, in the order met. Throws std::overflow_error when the node sits on the
  /// mesh edge.
  void analyzeNeighbors(Node& node);

  const VoronoiMesh::NodeMesh& mesh;
  std::array<int, 2> spacing;  ///< mesh interval between neighbouring nodes
  bool boundary;
  std::vector<Node*> insideNeighbours;

 private:
  // Takes signed 64-bit indexes so that a step below 0 stays negative and yields null instead of
  // wrapping; the range is checked before the narrowing to int.
  Node* at(long long i, long long j) const {
    if (i < 0 || j < 0 || i > std::numeric_limits<int>::max() || j > std::numeric_limits<int>::max())
      return nullptr;
    return mesh.query(IndexVect(static_cast<int>(i), static_cast<int>(j)));
  }
  [[noreturn]] void hitBoundary(const Node& node, long long i, long long j) const;
};

void Classifier::hitBoundary(const Node& node, long long i, long long j) const {
  const spatial::TPoint<double, 2> problem = World<int, 2>::get().toProblemDomain(node);
  std::ostringstream where;
  where << "ip (" << i << ',' << j << ") element ";
  spatial::IndexInfo<2>(node.indexes()).write(where);
  THROW_WITH_POSITION(std::overflow_error, where.str()
                                               << ' ' << node.getState() << " at " << node(spatial::cX) << ','
                                               << node(spatial::cY) << '(' << problem << ") hit boundary");
}

// Walks outward along each of the four directions and, at every step, sideways to both sides. For
// a node at (10,10) the first step along +y looks at (10,11), then at (11,11) and (12,11), then at
// (9,11) and (8,11), each side walk stopping early at an inside node.
void Classifier::analyzeNeighbors(Node& node) {
  boundary = false;
  insideNeighbours.clear();
  std::set<std::pair<long long, long long>> visited;
  int extent[4][2];
  // Starts above any distance a side walk can reach, so it has no effect until a walk lowers it.
  for (auto& e : extent) e[0] = e[1] = 5000;
  const long long i = static_cast<long long>(node.indexOf(0));
  const long long j = static_cast<long long>(node.indexOf(1));
  for (int c = 0; c < 4; c++) {
    const Cardinal& dir = cardinals[c];
    // The side walk stops when s reaches this value: 2 nodes per side in the first row, one more
    // in each further row, and 6 in the fifth.
    int limit = 3;
    for (int d = 1;; d++) {
      const long long pi = i + d * dir.dx;
      const long long pj = j + d * dir.dy;
      Node* p = at(pi, pj);
      if (p == nullptr) {
        // A missing direct neighbour means the node lies on the mesh edge and is an error; farther
        // out, the edge just ends this direction.
        if (d == 1) hitBoundary(node, pi, pj);
        break;
      }
      const bool found = p->isInside();
      if (found) {
        insideNeighbours.push_back(p);
      } else {
        boundary = true;
      }
      for (int side = 0; side < 2; side++) {
        const int* step = dir.side[side];
        for (int s = 1; s <= extent[c][side];) {
          const std::pair<long long, long long> q(pi + s * step[0], pj + s * step[1]);
          Node* qn = at(q.first, q.second);
          // A node already recorded from another direction ends the walk like a missing one, which
          // keeps each inside node in the list once.
          if (qn == nullptr || visited.count(q) != 0) {
            extent[c][side] = s;
            break;
          }
          if (!qn->isInside()) {
            boundary = true;
            if (++s == limit) break;
            continue;
          }
          insideNeighbours.push_back(qn);
          visited.insert(q);
          // Later rows of this direction go no farther to this side than the inside node just met.
          // If it was met at s = 1, the next row looks at one node there.
          extent[c][side] = s;
          break;
        }
      }
      // The direction ends at its first inside node, after that row's side walks are done, or
      // after five steps.
      if (found || d >= 5) break;
      limit++;
    }
  }
}

}  // namespace

// The implementation holds a reference to the cache, so cache_ must be initialised before impl_;
// members are initialised in the order the class declares them.
VoronoiMesh::VoronoiMesh()
    : mesh_(nullptr),
      cache_(std::make_unique<spatial::InsideCache<int>>()),
      impl_(std::make_unique<VoronoiMeshImpl>(*cache_)) {}

VoronoiMesh::VoronoiMesh(NodeMesh& mesh) : VoronoiMesh() {
  setMesh(mesh);
}

VoronoiMesh::~VoronoiMesh() = default;

void VoronoiMesh::setMesh(NodeMesh& mesh) {
  // The first mesh stays for the life of the object; later calls return without effect.
  if (mesh_ != nullptr) return;
  mesh_ = &mesh;
  cache_->setDimensions(mesh.numCells(spatial::cX), mesh.numCells(spatial::cY));
}

// Rebuilds the sites for a new front. The front is bound to the cache first because the loop below
// asks the cache which nodes are inside. Without a mesh the old sites are still dropped and none
// are added.
void VoronoiMesh::setFront(const Front& front) {
  cache_->bind(front);
  impl_->siteOf.clear();
  impl_->voronoi.clear();
  if (mesh_ == nullptr) return;
  for (Node& node : *mesh_) {
    if (node.getSweepOffset() > 2 || !cache_->isInside(node)) continue;
    // Taken before the add, so it is the position the new site will get.
    const int index = static_cast<int>(impl_->voronoi.sites().size());
    impl_->voronoi.add(node(spatial::cX), node(spatial::cY));
    impl_->siteOf[&node] = index;
  }
}

bool VoronoiMesh::analyzeNeighbors(MeshElementNode& node, std::vector<MeshElementNode*>& found) const {
  if (mesh_ == nullptr) throw std::logic_error("analyzeNeighbors without a mesh");
  Classifier classifier(*mesh_);
  classifier.analyzeNeighbors(node);
  found = classifier.insideNeighbours;
  return classifier.boundary;
}

size_t VoronoiMesh::numberSites() const {
  return impl_->voronoi.sites().size();
}

bool VoronoiMesh::isInside(const MeshElementNode& node) {
  return cache_->isInside(node);
}

// Looks the node up by address, so it must be the mesh's own node and not a copy. A node that was
// no site at the last setFront is refused.
void VoronoiMesh::getResult(spatial::TVoronoiResult<int>& result, const MeshElementNode& node) const {
  const auto found = impl_->siteOf.find(&node);
  if (found == impl_->siteOf.end()) {
    std::ostringstream element;
    element << "element ";
    spatial::IndexInfo<2>(node.indexes()).write(element);
    THROW_WITH_POSITION(std::invalid_argument, element.str()
                                                   << ' ' << node.mPos() << " not in VoronoiMesh map");
  }
  const spatial::TPoint<int, 2>& site = impl_->voronoi.sites().at(static_cast<size_t>(found->second));
  // Detects a node whose coordinates have changed since setFront recorded them as a site.
  if (site(spatial::cX) != node(spatial::cX) || site(spatial::cY) != node(spatial::cY)) {
    throw std::logic_error("bad indexing");
  }
  impl_->voronoi.getVertices(result, static_cast<size_t>(found->second));
}

void VoronoiMesh::matlabPlot(std::ostream& out, const Front* front) const {
  matlabBridge::TScatter<double> sites('b', 5, true);
  spatial::TVoronoiResult<int> result;
  // The map is ordered by node address, so the order of labels and cells in the output can differ
  // between runs.
  for (const auto& entry : impl_->siteOf) {
    const Node& node = *entry.first;
    std::ostringstream label;
    spatial::IndexInfo<2>(node.indexes()).write(label);
    const std::string text = label.str();
    matlabBridge::Text(node(spatial::cX), node(spatial::cY), text.c_str()).write(out);
    out << '\n';
    sites.add(node(spatial::cX), node(spatial::cY));
    // The int diagram appends its vertices to the result, so those of the previous cell have to be
    // removed first.
    result.vertices.clear();
    getResult(result, node);
    if (result.type == spatial::VoronoiResult::doubleOpen)
      throw std::domain_error("multi open not supported");
    matlabBridge::TPolygon<double> cell("-or", 0, 6);
    for (const auto& v : result.vertices) cell.add(v(spatial::cX), v(spatial::cY));
    cell.write(out);
  }
  sites.write(out);
  if (front == nullptr) return;
  matlabBridge::TPolygon<double> frontPlot("-.g", 0, 6);
  for (const auto& p : *front) frontPlot.add(p(spatial::cX), p(spatial::cY));
  frontPlot.write(out);
}

// Sorts every mesh node into exactly one of the three lists. Inside answers come from the front
// that setFront bound, so that call must come first; the front given here is just handed to
// formBoundaryPolygon.
Positions<MeshElementNode> VoronoiMesh::classify2(const Front& front) {
  if (mesh_ == nullptr) throw std::logic_error("classify2 without a mesh");
  Classifier classifier(*mesh_);
  // All nodes get a provisional position before any is analysed, because the neighbour search
  // reads the positions of the nodes around the one it examines.
  for (Node& node : *mesh_) {
    node.wireMeshNeighbors();
    node.setInitialPos(cache_->isInside(node) ? spatial::interiorSurface : spatial::outsideSurface);
  }
  Positions<MeshElementNode> positions;
  for (Node& node : *mesh_) {
    if (node.mPos() == spatial::outsideSurface) {
      positions.outside.push_back(&node);
      continue;
    }
    classifier.analyzeNeighbors(node);
    if (!classifier.boundary) {
      positions.inside.push_back(&node);
      continue;
    }
    node.setInitialPos(spatial::boundarySurface);
    node.updateBoundaryNeighbors(*this, classifier.insideNeighbours);
    node.formBoundaryPolygon(front);
    positions.boundary.push_back(&node);
  }
  return positions;
}

// Updates positions after the front has moved and returns whether any node crossed it. On false,
// boundaryNodes is left as it was; on true, it is refilled from scratch.
bool VoronoiMesh::adjustNodes(std::vector<MeshElementNode*>& boundaryNodes) {
  if (mesh_ == nullptr) throw std::logic_error("adjustNodes without a mesh");
  Classifier classifier(*mesh_);
  bool changed = false;
  for (Node& node : *mesh_) {
    if (node.getSweepOffset() > 1) continue;
    const spatial::SurfacePosition target =
        cache_->isInside(node) ? spatial::interiorSurface : spatial::outsideSurface;
    const spatial::SurfacePosition current = node.mPos();
    if (target == current) continue;
    // This pass handles changes between inside and outside. A boundary node that is still inside
    // also differs from its target, but whether it remains boundary is decided by the second pass.
    if (current == spatial::outsideSurface || target == spatial::outsideSurface) {
      node.setPos(target);
      changed = true;
    } else {
      LOGGER_MESSAGE(tavro_util::Logger::trace, "pchange skip " << target << ',' << current);
    }
  }
  if (!changed) return false;
  // One crossing can alter the status of nodes around it, so every inside node is analysed again,
  // including those the first pass skipped for their sweep offset.
  boundaryNodes.clear();
  for (Node& node : *mesh_) {
    if (!node.isInside()) continue;
    classifier.analyzeNeighbors(node);
    if (classifier.boundary) {
      if (node.mPos() != spatial::boundarySurface) node.setPos(spatial::boundarySurface);
      // Refreshed even for a node that was boundary before, since its inside neighbours may have
      // changed.
      node.updateBoundaryNeighbors(*this, classifier.insideNeighbours);
      boundaryNodes.push_back(&node);
    } else if (node.mPos() == spatial::boundarySurface) {
      node.setPos(spatial::interiorSurface);
    }
  }
  return true;
}

}  // namespace moving_boundary
