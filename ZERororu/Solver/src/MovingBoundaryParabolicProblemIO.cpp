// The problem's saved record and its restored form, its MATLAB debug dumps and tiling scripts, and its two
// mesh plots.
#include <cstdint>
#include <iomanip>
#include <ios>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "CheckedOutputFile.h"
#include "Logger.h"
#include "MatLabDebug.h"
#include "MatlabPatch.h"
#include "MatlabPolygon.h"
#include "MatlabPolygons.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "MovingBoundaryParabolicProblem.h"
#include "Physiology.h"
#include "ProblemFailure.h"
#include "persist.h"
#include "persistContainers.h"
#include "sourceposition.h"

namespace moving_boundary {

namespace {

using tavro_util::Logger;

/// The raised bits of a stream state, e.g. "eofbit failbit".
std::string streamStateText(std::ios_base::iostate state) {
  std::string text;
  for (const auto& bit :
       {std::make_pair(std::ios_base::eofbit, "eofbit"), std::make_pair(std::ios_base::failbit, "failbit"),
        std::make_pair(std::ios_base::badbit, "badbit")})
    if (state & bit.first) text += (text.empty() ? "" : " ") + std::string(bit.second);
  return text;
}

/// Reads one plain field of the saved layout; std::ios_base::failure naming it when the stream ends.
template <class T>
void readField(std::istream& is, T& value, const char* what) {
  tavro_persist::binaryRead(is, value);
  if (!is) throw std::ios_base::failure(std::string("restored problem ends in ") + what);
}

/// Fails the same way when a part read by its own reader left the stream failed.
void requireStream(const std::istream& is, const char* what) {
  if (!is) throw std::ios_base::failure(std::string("restored problem ends in ") + what);
}

/// What the mesh plot colours a node's control volume by.
class Evaluator {
 public:
  virtual ~Evaluator() = default;
  virtual double evaluate(const MeshElementNode& node) const = 0;
  virtual const char* label() const = 0;
  /// The MATLAB function that recomputes the value from the polygon, or null.
  virtual const char* checkFunction() const = 0;
};

/// The first species' concentration: its mass over the node's volume; 0 without a positive mass.
class Concentration : public Evaluator {
 public:
  double evaluate(const MeshElementNode& node) const override {
    const std::vector<double>& mass = node.getMass();
    // The comparison is negated so that a NaN mass takes this exit too, along with zero and
    // negative ones. The volume is asked for only when there is mass to divide.
    if (mass.empty() || !(mass.front() > 0)) return 0;
    return mass.front() / node.volumePD();
  }
  const char* label() const override { return "concentration"; }
  const char* checkFunction() const override { return nullptr; }
};

/// The node's volume, checked against the polygon's area.
class VolumeEval : public Evaluator {
 public:
  double evaluate(const MeshElementNode& node) const override { return node.volumePD(); }
  const char* label() const override { return "volume"; }
  // MATLAB's polyarea measures one polygon, so plotMesh turns the check on only for a volume made
  // of a single ring.
  const char* checkFunction() const override { return "polyarea"; }
};

/// The front as one polygon writer.
matlabBridge::TPolygon<int> frontPolygon(const std::vector<spatial::TPoint<int, 2>>& front, const char* style,
                                         int lineWidth) {
  matlabBridge::TPolygon<int> polygon(style, lineWidth);
  for (const spatial::TPoint<int, 2>& p : front) polygon.add(p(spatial::cX), p(spatial::cY));
  return polygon;
}

/// Whether full dumps (with every control volume) are made: read from its channel at the first dump.
struct FullDumpChoice {
  bool known = false;
  // Means nothing until known is set; debugDump sets the two together.
  bool full = false;
};
// One choice serves the whole process rather than one problem object, so clearing it through
// resetDebugDumpChoice also affects the later dumps of other problems.
FullDumpChoice fullDumpChoice;

}  // namespace

// ---- restored form

MovingBoundaryParabolicProblemImpl::MovingBoundaryParabolicProblemImpl(const MovingBoundarySetup& s,
                                                                       std::istream& is)
    : MovingBoundaryParabolicProblemImpl(s, Origin::restored) {
  // The delegated constructor has already set the problem up from s; from here the saved state
  // takes over. The reads must follow the writes in persist one for one, since the plain fields
  // carry no names and a swapped pair would simply take each other's bytes.
  tavro_persist::TokenT<bool>::check(is, typeid(MovingBoundaryParabolicProblemImpl));
  readField(is, generationCount, "generationCount");
  readField(is, currentTime, "currentTime");
  readField(is, frontTimeStep, "frontTimeStep");
  readField(is, stepBaseTime, "stepBaseTime");
  readField(is, stepBaseGeneration, "stepBaseGeneration");
  readField(is, meshInterval, "meshInterval");

  std::uint64_t points = 0;
  readField(is, points, "currentFront");
  // The reservation only saves reallocations. When the count does not pass the test, the loop
  // still runs and stops at the first point the stream cannot supply.
  if (tavro_persist::restoreCountFits(is, points, currentFront.max_size()))
    currentFront.reserve(static_cast<size_t>(points));
  for (std::uint64_t k = 0; k < points; k++) {
    currentFront.emplace_back(is);
    requireStream(is, "currentFront");
  }

  meshDef = spatial::MeshDef<int, 2>(is);
  requireStream(is, "the mesh definition");
  // The mesh has to be complete before the three node lists below, because restoreNodeList checks
  // positions against its size and turns them into pointers to its nodes.
  mesh.restore(is, environment);
  requireStream(is, "the mesh");
  readField(is, environment.fullVolume, "fullVolume");
  restoreNodeList(is, boundaryNodes, "boundaryNodes");
  restoreNodeList(is, reservedNodesA, "reservedNodesA");
  restoreNodeList(is, reservedNodesB, "reservedNodesB");
  readField(is, progressPercent, "progressPercent");
  // persist writes the estimate byte only for a nonzero percentage, so it must be read under the
  // same condition; otherwise the read would take a byte belonging to whatever follows the record,
  // or fail at the end of the stream. With zero, estimateTime keeps the value the delegated
  // constructor left in it.
  if (progressPercent != 0) {
    unsigned char estimate = 0;
    readField(is, estimate, "estimateTime");
    estimateTime = estimate != 0;
  }
  // The Voronoi mesh is not part of the record; it is attached only now that the mesh holds its
  // restored nodes.
  voronoiMesh.setMesh(mesh);
}

// The saved list holds storage positions because node addresses mean nothing in another run. Nodes
// are appended in saved order, and the resulting pointers refer into mesh, which keeps the nodes
// themselves.
void MovingBoundaryParabolicProblemImpl::restoreNodeList(std::istream& is,
                                                         std::vector<MeshElementNode*>& nodes,
                                                         const char* what) {
  std::uint64_t count = 0;
  readField(is, count, what);
  if (tavro_persist::restoreCountFits(is, count, nodes.max_size())) nodes.reserve(static_cast<size_t>(count));
  const size_t size = mesh.size();
  const size_t nx = mesh.numCells(spatial::cX);
  for (std::uint64_t k = 0; k < count; k++) {
    std::uint16_t position = 0;
    readField(is, position, what);
    // Checked before the position is turned into coordinates, so that mesh.query is asked only for
    // a place inside the mesh; with an empty mesh even position 0 is refused.
    if (position >= size) {
      std::ostringstream m;
      m << "restored " << what << " position " << position << " beyond the " << size << " nodes of the mesh";
      throw std::out_of_range(m.str());
    }
    // Storage runs along x first: with nx = 10, position 23 gives x = 23 % 10 = 3 and y = 23 / 10
    // = 2.
    nodes.push_back(mesh.query(IndexVect(static_cast<int>(position % nx), static_cast<int>(position / nx))));
  }
}

// The counterpart of restoreNodeList: entry k of the result is the position of entry k of the
// list, so order and duplicates survive a save and restore.
std::vector<std::uint16_t> MovingBoundaryParabolicProblemImpl::storedPositions(
    const std::vector<MeshElementNode*>& nodes, const char* what) const {
  std::vector<std::uint16_t> positions;
  positions.reserve(nodes.size());
  for (size_t k = 0; k < nodes.size(); k++) {
    const spatial::MeshPosition position = mesh.positionOf(nodes[k]);
    if (position >= mesh.size()) {
      THROW_WITH_POSITION(std::logic_error, what << " entry " << k << " is not a node of the problem's mesh");
    }
    // The cast loses nothing, because persist has already refused a mesh of more than 65536 nodes,
    // which leaves 65535 as the highest position. A new caller would have to make the same test
    // first.
    positions.push_back(static_cast<std::uint16_t>(position));
  }
  return positions;
}

void MovingBoundaryParabolicProblemImpl::persist(std::ostream& os) const {
  // A stream that is not good refuses every write without setting failbit (its sentry fails), so the
  // test after the write would not see that nothing was written.
  if (!os.good()) {
    THROW_WITH_POSITION(std::ios_base::failure,
                        "problem cannot be saved into a stream that is not good (state "
                            << streamStateText(os.rdstate()) << ")");
  }
  // Node lists are saved as 2-byte storage positions, which cannot name every node of a larger mesh.
  constexpr size_t storableNodes = size_t(std::numeric_limits<std::uint16_t>::max()) + 1;
  // The limit is 65535 + 1 = 65536, because positions start at 0: a mesh of 256 by 256 nodes can
  // be saved, one of 257 by 256 (65792) cannot. It applies to the mesh size even when the listed
  // nodes have low positions.
  if (mesh.size() > storableNodes) {
    THROW_WITH_POSITION(std::out_of_range, "problem of " << mesh.size() << " nodes cannot be saved: its node "
                                                         << "lists hold 2-byte positions, at most "
                                                         << storableNodes << " nodes");
  }
  const std::vector<std::uint16_t> boundary = storedPositions(boundaryNodes, "boundaryNodes");
  const std::vector<std::uint16_t> reservedA = storedPositions(reservedNodesA, "reservedNodesA");
  const std::vector<std::uint16_t> reservedB = storedPositions(reservedNodesB, "reservedNodesB");

  // The record is made whole in memory first, so that a failure on the way leaves `os` untouched.
  std::string bytes;
  {
    std::ostringstream record;
    // With these exceptions on, a failed write into the memory stream throws at that write, so an
    // incomplete record is not copied to bytes.
    record.exceptions(std::ios::badbit | std::ios::failbit);
    tavro_persist::TokenT<bool>::insert(record, typeid(MovingBoundaryParabolicProblemImpl));
    tavro_persist::binaryWrite(record, generationCount);
    tavro_persist::binaryWrite(record, currentTime);
    tavro_persist::binaryWrite(record, frontTimeStep);
    tavro_persist::binaryWrite(record, stepBaseTime);
    tavro_persist::binaryWrite(record, stepBaseGeneration);
    tavro_persist::binaryWrite(record, meshInterval);
    tavro_persist::save(record, currentFront, tavro_persist::persistWrite());
    meshDef.persist(record);
    mesh.persist(record);
    tavro_persist::binaryWrite(record, environment.fullVolume);
    // The three lists have the same form, so only their order tells them apart; exchanged here,
    // they would be restored into the wrong members with no error.
    for (const std::vector<std::uint16_t>* list : {&boundary, &reservedA, &reservedB})
      tavro_persist::save(record, *list, tavro_persist::persistWriteBinaryType());
    tavro_persist::binaryWrite(record, progressPercent);
    if (progressPercent != 0) tavro_persist::binaryWrite(record, static_cast<unsigned char>(estimateTime));
    bytes = record.str();
  }
  os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A buffered stream may report a failed write only when its buffer is emptied, so the flush has
  // to come before the test. A failure at this stage can leave part of the record in os.
  os.flush();
  if (!os) {
    THROW_WITH_POSITION(std::ios_base::failure,
                        "problem record of " << bytes.size() << " bytes could not be written whole");
  }
}

// ---- debug dumps

void MovingBoundaryParabolicProblemImpl::resetDebugDumpChoice() {
  fullDumpChoice = FullDumpChoice();
}

void MovingBoundaryParabolicProblemImpl::debugDump(std::uint64_t generation, char marker) const {
  const matlabBridge::MatLabDebug& debug = matlabBridge::MatLabDebug::instance;
  if (!fullDumpChoice.known) {
    fullDumpChoice.full = debug.on("frontmovefull");
    fullDumpChoice.known = true;
  }
  LOGGER_MESSAGE(Logger::trace, "dd " << generation << marker << " time " << currentTime);
  std::ostringstream name;
  // The width is a minimum: generation 7 with marker 'a' gives frontmove007a.m, and generation
  // 1234 gives frontmove1234a.m.
  name << "frontmove" << std::setfill('0') << std::setw(3) << generation << marker << ".m";
  tavro_util::CheckedOutputFile script(name.str());
  std::ostringstream title;
  title << "Time " << currentTime;
  matlabBridge::ConsoleMessage(title.str()).write(script);
  matlabBridge::FigureName(title.str()).write(script);

  matlabBridge::TScatter<int> innerFilled('b', 2, true);
  matlabBridge::TScatter<int> innerOpen('b', 3, false);
  matlabBridge::TScatter<int> boundary('g', 2, true);
  matlabBridge::TScatter<int> outerFilled('r', 2, true);
  matlabBridge::TScatter<int> outerOpen('r', 3, false);
  for (const MeshElementNode& node : mesh) {
    const int x = node(spatial::cX);
    const int y = node(spatial::cY);
    // Splits the inner and the outer nodes into filled markers (offset below 2) and open ones (2
    // or more); boundary nodes share one scatter whatever their offset.
    const bool near = node.getSweepOffset() < 2;
    const spatial::SurfacePosition position = node.mPos();
    switch (position) {
      case spatial::interiorSurface:
        (near ? innerFilled : innerOpen).add(x, y);
        break;
      case spatial::boundarySurface:
        boundary.add(x, y);
        break;
      case spatial::outsideSurface:
        (near ? outerFilled : outerOpen).add(x, y);
        break;
      // A position outside the three handled above ends the dump with the node's identity in the
      // message, rather than leaving the node out of the picture unnoticed.
      default: {
        std::ostringstream m;
        m << "bad state " << static_cast<int>(position) << ' ' << MeshElementNodeIdent(node);
        tavro_util::throwAt<std::domain_error>(m.str(), problem_detail::problemSource, 798);
      }
    }
    LOGGER_MESSAGE(Logger::trace, "dd " << MeshElementNodeIdent(node));
    std::ostringstream label;
    label << node.indexOf(0) << ',' << node.indexOf(1) << '-' << static_cast<int>(node.getSweepOffset());
    const std::string text = label.str();
    matlabBridge::Text(x, y, text.c_str()).write(script);
    if (fullDumpChoice.full) {
      matlabBridge::TPolygons<int> volume("k");
      for (const MeshElementNode::VolumeType::Ring& ring : node.getControlVolume().points()) {
        for (const spatial::TPoint<int, 2>& p : ring) volume.add(p(spatial::cX), p(spatial::cY));
        // Ends the ring, so that the next ring of the same volume starts a polygon of its own
        // instead of being joined to this one.
        volume.nextPolygon();
      }
      volume.write(script);
    }
  }
  innerOpen.write(script);
  innerFilled.write(script);
  boundary.write(script);
  outerFilled.write(script);
  outerOpen.write(script);
  frontPolygon(currentFront, "k", 1).write(script);
}

void MovingBoundaryParabolicProblemImpl::tilingDebug() const {
  const matlabBridge::MatLabDebug& debug = matlabBridge::MatLabDebug::instance;
  const bool tiling = debug.on("tiling");
  const bool movie = debug.on("tilingmovie");
  if (!tiling && !movie) return;
  // The front is built once but written again for each node shown, because the cla command empties
  // the axes before the node is drawn.
  const matlabBridge::TPolygon<int> front = frontPolygon(currentFront, "b", 0);
  if (tiling) {
    tavro_util::CheckedOutputFile master("tilingMaster.m");
    for (const MeshElementNode& node : mesh) {
      if (node.getControlVolume().empty()) continue;
      std::ostringstream name;
      name << "tilingX" << node.indexOf(0) << 'Y' << node.indexOf(1);
      master << name.str() << std::endl;
      matlabBridge::PauseSeconds(0.5).write(master);
      tavro_util::CheckedOutputFile script(name.str() + ".m");
      script << "cla;" << std::endl;
      front.write(script);
      node.writeMatlab(script, nullptr, false, 0);
    }
  }
  if (movie) {
    tavro_util::CheckedOutputFile script("tilingMovie.m");
    script << "% move 'axis' command to beginning of file" << std::endl;
    matlabBridge::FigureName("Tiling, the movie").write(script);
    // The limits are handed to the node writer for each frame and printed only after the loop,
    // when the last node has been through; that is why the script's own remarks ask for the axis
    // command to be moved to the top.
    matlabBridge::FigureLimits<int> limits(0, 0, 0, 0);
    matlabBridge::Movie frames(script, "movieStore");
    for (const MeshElementNode& node : mesh) {
      if (node.getControlVolume().empty()) continue;
      script << "cla;" << std::endl;
      front.write(script);
      node.writeMatlab(script, &limits, false, 0);
      frames.recordFrame();
    }
    script << "% move this to top before executing " << std::endl << limits;
    frames.play(1, 12);
  }
}

// ---- mesh plots

namespace {

/// The picture of plotPolygons and plotAreas: every node's control volume as a patch coloured by
/// `evaluator`, outlined in black, with the node positions green (with a volume) or red (without).
void plotMesh(std::ostream& os, const MovingBoundaryParabolicProblemImpl::NodeMesh& mesh,
              const Evaluator& evaluator) {
  matlabBridge::Patch patch(evaluator.label(), evaluator.checkFunction(), "1e-3");
  matlabBridge::TScatter<int> withVolume('g', 2, true);
  matlabBridge::TScatter<int> withoutVolume('r', 2, true);
  int number = 0;
  for (const MeshElementNode& node : mesh) {
    // Counted before the test for an empty volume, so the number is the node's place in the mesh
    // walk, starting at 1. Nodes without a volume leave gaps in the patch numbers, and the rings
    // of one node share a number.
    number++;
    std::ostringstream label;
    label << '[' << node.indexOf(0) << ',' << node.indexOf(1) << ']';
    const std::string name = label.str();
    const int x = node(spatial::cX);
    const int y = node(spatial::cY);
    const MeshElementNode::VolumeType& volume = node.getControlVolume();
    // Such a node is left before the evaluator is called, so no concentration is computed by
    // dividing by the volume of an empty polygon.
    if (volume.empty()) {
      withoutVolume.add(x, y);
      matlabBridge::ConsoleMessage(name + "empty").write(os);
      continue;
    }
    const double value = evaluator.evaluate(node);
    const MeshElementNode::VolumeType::RingList rings = volume.points();
    // The value belongs to the whole volume, so comparing it with the area of one polygon makes
    // sense only when there is one ring. With two separate rings of areas 3 and 2 the value would
    // be 5, matching neither.
    patch.setCheck(rings.size() == 1 && evaluator.checkFunction() != nullptr);
    for (const MeshElementNode::VolumeType::Ring& ring : rings) {
      patch.setNumber(number);
      patch.setValue(value);
      // One patch object serves the whole mesh: its points must be dropped before the next ring is
      // added, while its range of values is read after the loop for the colour axis.
      patch.clearPoints();
      matlabBridge::TPolygon<int> outline("k", 3);
      for (const spatial::TPoint<int, 2>& p : ring) {
        patch.add(p(spatial::cX), p(spatial::cY));
        outline.add(p(spatial::cX), p(spatial::cY));
      }
      patch.write(os);
      outline.write(os);
    }
    withVolume.add(x, y);
    matlabBridge::ConsoleMessage(name).write(os);
  }
  os << "caxis( [" << patch.minValue() << ' ' << patch.maxValue() << "]);" << std::endl;
  withVolume.write(os);
  withoutVolume.write(os);
}

}  // namespace

void MovingBoundaryParabolicProblemImpl::plotPolygons(std::ostream& os) const {
  plotMesh(os, mesh, Concentration());
}

void MovingBoundaryParabolicProblemImpl::plotAreas(std::ostream& os) const {
  plotMesh(os, mesh, VolumeEval());
}

}  // namespace moving_boundary
