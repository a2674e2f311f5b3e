// Mesh node neighbours, shared edges and boundary polygons.
//
// An interior node exchanges mass with its four mesh neighbours across whole cell sides. A boundary
// node's control volume is its Voronoi cell cut by the front; its neighbours are its Voronoi
// neighbours, and the edge it shares with each is found by matching the two control volumes' edge
// lists, cut at the grid lines so that pieces of both sides compare equal.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "CheckedOutputFile.h"
#include "Logger.h"
#include "MatLabDebug.h"
#include "MatlabPolygon.h"
#include "MatlabPolygons.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "Mesh.h"
#include "MeshElementNode.h"
#include "MeshElementNodeSupport.h"
#include "VoronoiMesh.h"

namespace moving_boundary {

using nodeSupport::addRings;
using nodeSupport::zeroedFlux;

namespace {

/// Numbers of the debug files "miss<k>.m" (from 0) and "multiregion<k>.m" (from 1).
int missCounter = 0;
int multiCounter = 0;

// Lists of this type are sorted before they are compared, as the intersection in findNeighborEdges
// needs.
typedef std::vector<spatial::Segment<int, 2>> SegmentList;
typedef spatial::TPoint<int, 2> Point;

/// Appends the pieces of the edge from lo to hi along one axis, cut at the grid lines start + k *
/// interval; `make` turns two coordinates along the axis into a segment.
template <class Make>
void cutAtGrid(int lo, int hi, int start, int interval, SegmentList& out, Make make) {
  // With start 0 and interval 10, the edge from 3 to 27 gives 3-10, 10-20 and 20-27. The division
  // truncates toward zero, so lo must not lie below start; callers also pass only edges longer
  // than one interval, which keeps the first cut short of hi.
  int x = lo;
  do {
    const int next = start + interval * ((x - start) / interval + 1);
    out.push_back(make(x, next));
    // The loop stops once at most one interval remains, and that rest is added as the last piece.
    // An edge ending at 30 gets 20-30 there, not a further cut.
    x = next;
  } while (hi - x > interval);
  if (x != hi) out.push_back(make(x, hi));
}

/// The distance between two positions, truncated to a whole number.
double integerDistance(const MeshElementNode& a, const MeshElementNode& b) {
  // The differences are widened before subtracting and squaring, since the squares of large
  // coordinates do not fit an int.
  const long long dx = static_cast<long long>(b(spatial::cX)) - a(spatial::cX);
  const long long dy = static_cast<long long>(b(spatial::cY)) - a(spatial::cY);
  const long double d = std::sqrt(static_cast<long double>(dx * dx + dy * dy));
  // Steps of 3 and 5 give the root of 34, about 5.83, which becomes 5. For straight mesh
  // neighbours the result equals the mesh interval, so it can be compared exactly with the
  // distance wireMeshNeighbors stores.
  return static_cast<int>(d);
}

double length(const spatial::Segment<int, 2>& s) {
  const double dx = static_cast<double>(s.b()(spatial::cX)) - s.a()(spatial::cX);
  const double dy = static_cast<double>(s.b()(spatial::cY)) - s.a()(spatial::cY);
  return std::sqrt(dx * dx + dy * dy);
}

/// The node's position followed by " segments" and one line per segment with its extents.
void listSegments(std::ostream& os, const MeshElementNode& node) {
  os << MeshElementNodeIdent(node) << " at (" << node(spatial::cX) << ',' << node(spatial::cY) << ')'
     << " segments" << '\n';
  for (const spatial::Segment<int, 2>& s : node.getSegments()) {
    os << s << " h: " << std::abs(s.b()(spatial::cX) - s.a()(spatial::cX))
       << " v: " << std::abs(s.b()(spatial::cY) - s.a()(spatial::cY)) << '\n';
  }
}

}  // namespace

// Starts the numbering again, so the next files are miss0.m and multiregion1.m. The counters are
// shared by all nodes.
void MeshElementNode::resetDebugFileCounters() {
  missCounter = 0;
  multiCounter = 0;
}

// Rebuilds the sorted edge list from the control volume. An empty volume is reported on the
// console and leaves the list empty.
void MeshElementNode::volumeToSegments() {
  segments.clear();
  if (controlVolume.empty()) {
    std::cout << "vtos on empty volume " << MeshElementNodeIdent(*this) << '\n';
    return;
  }
  const int hx = mesh().interval(spatial::cX);
  const int hy = mesh().interval(spatial::cY);
  const int sx = mesh().startCorner(spatial::cX);
  const int sy = mesh().startCorner(spatial::cY);
  for (VolumeType::Accessor edge = controlVolume.accessor(); edge.hasMore(); ++edge) {
    const spatial::Segment<int, 2> s = edge.segment();
    const Point& a = s.a();
    const Point& b = s.b();
    const int y = a(spatial::cY);
    const int x = a(spatial::cX);
    // One node may have a single long side where its neighbour has several short ones, and only
    // equal segments match. Level and upright edges longer than a cell are therefore cut at the
    // grid lines, while slanted and short edges go in whole.
    if (a(spatial::cY) == b(spatial::cY) && std::abs(b(spatial::cX) - a(spatial::cX)) > hx) {
      // The ends are put in rising order because cutAtGrid walks upward, whichever way the ring
      // runs.
      cutAtGrid(std::min(a(spatial::cX), b(spatial::cX)), std::max(a(spatial::cX), b(spatial::cX)), sx, hx,
                segments, [y](int p, int q) { return spatial::Segment<int, 2>(Point(p, y), Point(q, y)); });
    } else if (a(spatial::cX) == b(spatial::cX) && std::abs(b(spatial::cY) - a(spatial::cY)) > hy) {
      cutAtGrid(std::min(a(spatial::cY), b(spatial::cY)), std::max(a(spatial::cY), b(spatial::cY)), sy, hy,
                segments, [x](int p, int q) { return spatial::Segment<int, 2>(Point(x, p), Point(x, q)); });
    } else {
      segments.push_back(s);
    }
  }
  // The intersection with a neighbour's list works only on sorted input.
  std::sort(segments.begin(), segments.end());
}

void MeshElementNode::wireMeshNeighbors() {
  const double hx = mesh().interval(spatial::cX);
  const double hy = mesh().interval(spatial::cY);
  struct Face {
    signed char di, dj;
    double distance, edge;
  };
  // A step along one axis crosses the side that runs along the other. With intervals 10 in x and
  // 20 in y, the left neighbour is 10 away and shares a side of 20.
  const Face faces[] = {{-1, 0, hx, hy}, {1, 0, hx, hy}, {0, -1, hy, hx}, {0, 1, hy, hx}};
  size_t filled = 0;
  for (const Face& f : faces) {
    MeshElementNode* n = neighbor(spatial::ElementOffset<2>(f.di, f.dj));
    // Nodes at the rim of the mesh lack some neighbours. Those found are packed to the front of
    // the array, so a record's place does not tell its direction.
    if (n == nullptr) continue;
    MeshElementNeighbor& record = interiorNeighbors[filled++];
    record.element = n;
    // A buffer from an earlier call is kept and merely cleared, so repeated wiring does not
    // allocate again.
    if (!record.halfFlux) record.halfFlux = zeroedFlux(*this);
    std::fill_n(record.halfFlux.get(), std::max(environment->numVolumeSpecies, 0), 0.0);
    record.distanceTo = f.distance;
    record.edgeLength = f.edge;
  }
  // The diagonal neighbours are packed the same way, and the places left over are set to null so
  // that no old pointer remains.
  const signed char corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  size_t packed = 0;
  for (const auto& c : corners) {
    MeshElementNode* n = neighbor(spatial::ElementOffset<2>(c[0], c[1]));
    if (n != nullptr) cornerNeighbors[packed++] = n;
  }
  while (packed < cornerNeighbors.size()) cornerNeighbors[packed++] = nullptr;
}

void MeshElementNode::updateBoundaryNeighbors(const VoronoiMesh& vmesh,
                                              std::vector<MeshElementNode*>& nodes) {
  // Tested before the state changes, so a rejected call leaves the node as it was.
  if (nodes.empty()) throw std::logic_error("implement isolated point");
  switch (state) {
    // Only this state moves on; the other accepted states are kept, and any other one throws.
    case MeshElementStateful::transOutBndSetBnd:
      setState(MeshElementStateful::transOutBndNbrSet);
      break;
    case MeshElementStateful::initialBoundary:
    case MeshElementStateful::bndDiffAdvDone:
    case MeshElementStateful::transInBnd:
      break;
    default:
      badState("invalid state updateBoundaryNeighbors");
  }
  boundaryNeighbors.clear();
  processBoundaryNeighbors(vmesh, nodes);
  if (neighbors == nullptr) throw std::logic_error("N");
}

// Builds the Voronoi cell first and then one record per node, in the order given. The nodes must
// not be null, since each is dereferenced for its position and its own neighbour list.
void MeshElementNode::processBoundaryNeighbors(const VoronoiMesh& vmesh,
                                               std::vector<MeshElementNode*>& nodes) {
  LOGGER_MESSAGE(tavro_util::Logger::trace, MeshElementNodeIdent(*this) << " processBoundaryNeighors ");
  spatial::TVoronoiResult<int> result;
  vmesh.getResult(result, *this);
  voronoiVolume = VolumeType(1, nullptr);
  for (const spatial::GhostPoint<int, 2>& v : result.vertices) voronoiVolume.add(v);
  // For a site at (0,0) and vertices (5,10), (5,0) and (5,-10), dx is 5 and dy is 0. The added
  // corners are (-10,-10) and (-10,10), in that order, so the ring continues from the last vertex
  // back round to the first.
  if (result.type == spatial::VoronoiResult::straightLine && result.vertices.size() == 3) {
    // A half-plane cell (collinear sites): close it three site-to-edge distances behind the site.
    const Point& a = result.vertices[0];
    const Point& b = result.vertices[1];
    const Point& c = result.vertices[2];
    const int dx = b(spatial::cX) - (*this)(spatial::cX);
    const int dy = b(spatial::cY) - (*this)(spatial::cY);
    voronoiVolume.add(Point(c(spatial::cX) - 3 * dx, c(spatial::cY) - 3 * dy));
    voronoiVolume.add(Point(a(spatial::cX) - 3 * dx, a(spatial::cY) - 3 * dy));
  }
  voronoiVolume.close();
  // The vector gets its full size before the records are filled, so the pointer taken from it at
  // the end stays valid until the vector is next resized.
  boundaryNeighbors.resize(nodes.size());
  const SetupBoundaryNeighbor setup(*this);
  for (size_t k = 0; k < nodes.size(); k++) boundaryNeighbors[k] = setup(nodes[k]);
  neighbors = boundaryNeighbors.data();
}

// If the other node already lists this one with a distance, that value is taken over so both sides
// agree. Otherwise the distance is computed from the positions.
MeshElementNeighbor MeshElementNode::SetupBoundaryNeighbor::operator()(MeshElementNode* n) const {
  MeshElementNeighbor record(n);
  const double d = integerDistance(node_, *n);
  const MeshElementNeighbor* list = n->neighborList();
  const size_t count = n->neighborCount();
  for (size_t k = 0; k < count; k++) {
    if (list[k].element != &node_) continue;
    // A distance of 0 means the other side has not been set yet, so the search ends and the
    // computed value is used.
    if (list[k].distanceTo > 0) {
      record.distanceTo = list[k].distanceTo;
      // A mismatch is only printed; the other node's value still wins.
      if (record.distanceTo != d) std::cout << "oops " << d << '\n';
      return record;
    }
    break;
  }
  record.distanceTo = d;
  return record;
}

// For each neighbour, sums the lengths of the edge pieces that both control volumes contain. It
// needs the records from updateBoundaryNeighbors, and a node whose front has moved goes on to
// bndNbrEdgesFound.
void MeshElementNode::findNeighborEdges() {
  static const std::string METHOD("findNeighborEdges");
  tavro_util::Logger::debugEntry(METHOD);
  switch (state) {
    case MeshElementStateful::initialBoundary:
      break;
    case MeshElementStateful::bndFrontMoved:
      LOGGER_MESSAGE(tavro_util::Logger::verbose, MeshElementNodeIdent(*this) << " findNeighborEdges");
      setState(MeshElementStateful::bndNbrEdgesFound);
      // Called for its effect on controlVolume, as the returned value is dropped. The same is done
      // below for a neighbour in the same situation.
      if (controlVolume.empty()) getControlVolume();
      break;
    default:
      badState("findNeighborEdges");
  }
  const int species = std::max(environment->numVolumeSpecies, 0);
  bool hit = false;
  bool crowded = false;
  SegmentList common;
  for (MeshElementNeighbor& record : boundaryNeighbors) {
    // A record kept from an earlier step must not carry a vanished edge or its fluxes.
    record.edgeLength = 0;
    if (record.halfFlux) std::fill_n(record.halfFlux.get(), species, 0.0);
    MeshElementNode* n = record.element;
    if (n == nullptr) continue;
    if (n->state == MeshElementStateful::bndFrontMoved && n->controlVolume.empty()) n->getControlVolume();
    // The second round runs only after a miss between side neighbours, with both lists rebuilt
    // from the control volumes.
    for (int attempt = 0; attempt < 2; attempt++) {
      // Lists are built on first use and then serve all further neighbours.
      if (segments.empty()) volumeToSegments();
      if (n->segments.empty()) n->volumeToSegments();
      common.clear();
      std::set_intersection(segments.begin(), segments.end(), n->segments.begin(), n->segments.end(),
                            std::back_inserter(common));
      // Nothing in common is an accepted result: the edge length stays 0.
      if (common.empty()) break;
      // A common segment whose ends coincide is a mere point. If a real piece comes first, the
      // pieces are summed up to the first such point, so lengths 7, 10 and 7 give an edge of 24.
      if (!(common.front().a() == common.front().b())) {
        double total = 0;
        for (size_t k = 0; k < common.size() && !(common[k].a() == common[k].b()); k++) {
          LOGGER_MESSAGE(tavro_util::Logger::verbose, MeshElementNodeIdent(*this)
                                                          << ',' << MeshElementNodeIdent(*n)
                                                          << " neighbor edge hit");
          total += length(common[k]);
          record.edgeLength = total;
        }
        hit = true;
        break;
      }
      const long long di = static_cast<long long>(indexOf(0)) - static_cast<long long>(n->indexOf(0));
      const long long dj = static_cast<long long>(indexOf(1)) - static_cast<long long>(n->indexOf(1));
      // Only nodes one step apart along a single axis are expected to share a side and get another
      // try. Diagonal or more distant nodes may touch at a point, and their edge length stays 0.
      if (std::llabs(di) + std::llabs(dj) != 1) break;
      // Has to come before the lists are cleared, because the report prints them.
      reportMiss(*n);
      segments.clear();
      n->segments.clear();
    }
    // Eight or more common pieces only mark the node for the debug plot below; the lengths are not
    // affected.
    if (common.size() >= 8) crowded = true;
  }
  // A node that shares no edge with any neighbour is reported but not treated as an error.
  if (!hit) std::cout << MeshElementNodeIdent(*this) << " is lonely " << '\n';
  matlabBridge::MatLabDebug& debug = matlabBridge::MatLabDebug::instance;
  if (crowded && debug.on("edgefind") && debug.stream() != nullptr) {
    std::ostream& os = *debug.stream();
    matlabBridge::TScatter<double> positions('b', 2, false);
    positions.add((*this)(spatial::cX), (*this)(spatial::cY));
    for (const MeshElementNeighbor& record : boundaryNeighbors) {
      if (record.element != nullptr)
        positions.add((*record.element)(spatial::cX), (*record.element)(spatial::cY));
    }
    positions.write(os);
    const std::string label = nodeSupport::indexLabel(*this);
    matlabBridge::Text((*this)(spatial::cX), (*this)(spatial::cY), label.c_str()).write(os);
    os << "pause;" << '\n' << "cla;" << '\n';
  }
  tavro_util::Logger::debugExit(METHOD);
}

// Writes both control volumes to a numbered script and both segment lists to the console. It
// changes neither node; the rebuilding it announces is done by findNeighborEdges.
void MeshElementNode::reportMiss(MeshElementNode& n) {
  LOGGER_MESSAGE(tavro_util::Logger::warn, MeshElementNodeIdent(*this)
                                               << ',' << MeshElementNodeIdent(n) << " neighbor edge miss");
  std::ostringstream name;
  name << "miss" << missCounter++ << ".m";
  tavro_util::CheckedOutputFile script(name.str());
  script << "% green is " << MeshElementNodeIdent(n) << '\n'
         << "% blue " << MeshElementNodeIdent(*this) << '\n';
  matlabBridge::TPolygons<int> theirs("g", 3);
  addRings(theirs, n.controlVolume.points());
  theirs.write(script);
  matlabBridge::TPolygons<int> ours("b", 3);
  addRings(ours, controlVolume.points());
  ours.write(script);
  listSegments(std::cout, *this);
  listSegments(std::cout, n);
  std::cout << "rebuilding " << MeshElementNodeIdent(*this) << " and " << MeshElementNodeIdent(n) << "\n\n";
}

// Cuts the node's Voronoi cell with the front, so voronoiVolume must have been set by
// processBoundaryNeighbors or restored. The old control volume is replaced before the result is
// tested.
void MeshElementNode::formBoundaryPolygon(const std::vector<Point>& front) {
  LOGGER_MESSAGE(tavro_util::Logger::debug,
                 MeshElementNodeIdent(*this) << " formBoundaryPolygon old volume " << controlVolume.volume());
  controlVolume = voronoiVolume.intersection(front);
  // In the initial state an empty or split result is accepted without plots or an exception.
  if (state == MeshElementStateful::initial) return;
  // An empty result means the front misses the cell. Both shapes are plotted before the exception,
  // which leaves the node with an empty control volume.
  if (controlVolume.empty()) {
    tavro_util::CheckedOutputFile script("debugEmpty.m");
    matlabBridge::Polygon frontPlot("r", 1);
    for (const Point& p : front) frontPlot.add(p(spatial::cX), p(spatial::cY));
    frontPlot.write(script);
    matlabBridge::Polygons cellPlot("-g", 2);
    addRings(cellPlot, voronoiVolume.points());
    cellPlot.write(script);
    throw std::logic_error("empty boundary front");
  }
  // A cell cut into two or more rings is kept as it is; the script is only a record of it.
  if (controlVolume.points().size() >= 2) {
    ++multiCounter;
    std::ostringstream name;
    name << "multiregion" << multiCounter;
    tavro_util::CheckedOutputFile script(name.str() + ".m");
    matlabBridge::FigureName(name.str()).write(script);
    genDebugPlot(script, controlVolume, voronoiVolume, &front);
  }
  LOGGER_MESSAGE(tavro_util::Logger::debug, MeshElementNodeIdent(*this)
                                                << " new volume " << controlVolume.volume());
}

void MeshElementNode::moveFront(const std::vector<Point>& front) {
  switch (state) {
    case MeshElementStateful::inStable:
      return;
    case MeshElementStateful::bndStable:
      // The polygon is formed before the state changes, so if it throws the node is still
      // bndStable.
      formBoundaryPolygon(front);
      setState(MeshElementStateful::bndFrontMoved);
      return;
    default:
      badState("moveFront");
  }
}

// Nodes that have no boundary polygon to renew return unchanged. The second argument is not used.
void MeshElementNode::applyFront(const std::vector<Point>& front, double) {
  switch (state) {
    case MeshElementStateful::inDiffAdvDone:
    case MeshElementStateful::inDiffAdvDoneMU:
    case MeshElementStateful::outStable:
    case MeshElementStateful::transBndOut:
      return;
    case MeshElementStateful::bndDiffAdvDone:
    case MeshElementStateful::bndDiffAdvDoneMU:
    case MeshElementStateful::transInBnd:
      formBoundaryPolygon(front);
      setState(MeshElementStateful::bndFrontApplied);
      return;
    // Only the state advances here; the control volume is left as it is.
    case MeshElementStateful::transOutBndMassCollected:
      setState(MeshElementStateful::bndMassCollectedFrontApplied);
      return;
    default:
      badState("applyFront");
  }
}

}  // namespace moving_boundary
