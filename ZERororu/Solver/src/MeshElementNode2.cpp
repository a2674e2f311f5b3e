// Mesh node failure report, neighbour lookup, the node and neighbour records, the boundary listing and
// the boundary offsets propagated over the mesh neighbours.
//
// A record carries what a restored mesh needs to go on: positions, state, volumes, amounts and the
// neighbour records (by index offset, resolved against the restoring mesh). Derived fields are rebuilt.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "Logger.h"
#include "MatlabPolygon.h"
#include "MatlabPolygons.h"
#include "MatlabScatter.h"
#include "MatlabStatements.h"
#include "Mesh.h"
#include "MeshElementNode.h"
#include "MeshElementNodeSupport.h"
#include "SVector.h"
#include "persistContainers.h"
#include "sourceposition.h"

namespace moving_boundary {

using nodeSupport::addRings;
using nodeSupport::indexLabel;
using nodeSupport::zeroedFlux;

namespace {

// Reads back a vector written by saveDoubles. The two must stay a pair, because both use the raw
// binary form of each element and a change to one alone makes existing records unreadable.
void restoreDoubles(std::istream& is, std::vector<double>& values) {
  tavro_persist::restore(is, values,
                         tavro_persist::InsertFrom<tavro_persist::persistReadBinaryType<double>>());
}

void saveDoubles(std::ostream& os, const std::vector<double>& values) {
  tavro_persist::save(os, values, tavro_persist::persistWriteBinaryType());
}

/// Widens the limits, when given, to the points of a ring and to the world origin.
void widen(matlabBridge::FigureLimits<int>* limits, const MeshElementNode::VolumeType::Ring& ring) {
  if (limits == nullptr) return;
  // The origin is taken in before the loop, so even an empty ring stretches the limits to 0.
  // Limits of 5 to 9 become 0 to 9.
  limits->xLow = std::min(limits->xLow, 0);
  limits->yLow = std::min(limits->yLow, 0);
  limits->xHigh = std::max(limits->xHigh, 0);
  limits->yHigh = std::max(limits->yHigh, 0);
  for (const spatial::TPoint<int, 2>& p : ring) {
    limits->xLow = std::min(limits->xLow, p(spatial::cX));
    limits->yLow = std::min(limits->yLow, p(spatial::cY));
    limits->xHigh = std::max(limits->xHigh, p(spatial::cX));
    limits->yHigh = std::max(limits->yHigh, p(spatial::cY));
  }
}

}  // namespace

// Prints the message to the console before throwing, so it shows even when a caller catches the
// exception. State switches in this class call it as their default case and rely on it not
// returning.
void MeshElementNode::badState(const char* op) const {
  std::cout << MeshElementNodeIdent(*this) << " in " << op << std::endl;
  THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this) << " in " << op);
}

// The offset is counted from this node's own indexes. The result can be null, and callers test for
// that before using it.
MeshElementNode* MeshElementNode::neighbor(const spatial::ElementOffset<2>& offset) const {
  return mesh().at(indexes(), offset);
}

// The neighbour is dereferenced at once to size the flux buffer, so it must not be null. The
// distance and edge length stay 0 until the neighbour search fills them in; a distance of 0 is
// read elsewhere as not yet known.
MeshElementNeighbor::MeshElementNeighbor(MeshElementNode* neighbor)
    : element(neighbor), distanceTo(0), edgeLength(0), halfFlux(zeroedFlux(*neighbor)) {}

// Reads the fields in the order persist writes them. The fluxes are not in the stream, so the
// record starts again with a zeroed buffer made for the owner.
MeshElementNeighbor::MeshElementNeighbor(std::istream& is, const MeshElementNode& owner)
    : element(nullptr), distanceTo(0), edgeLength(0), halfFlux() {
  tavro_persist::TokenT<bool>::check(is, typeid(MeshElementNeighbor));
  const spatial::ElementOffset<2> offset(is);
  // An offset of (0,0) would point back at the owner, so it serves as the mark for a record
  // without a neighbour. The element then stays null and the mesh is not asked.
  if (offset[0] != 0 || offset[1] != 0) element = owner.neighbor(offset);
  tavro_persist::binaryRead(is, distanceTo);
  tavro_persist::binaryRead(is, edgeLength);
  halfFlux = zeroedFlux(owner);
}

// Pointers mean nothing in a later run, so the neighbour is stored as the index step from the
// owner to the element. An owner at (4,7) with an element at (5,7) stores the step (1,0).
void MeshElementNeighbor::persist(std::ostream& os, const MeshElementNode& owner) const {
  tavro_persist::TokenT<bool>::insert(os, typeid(MeshElementNeighbor));
  const spatial::ElementOffset<2> offset =
      element == nullptr ? spatial::ElementOffset<2>(0, 0)
                         : spatial::ElementOffset<2>(owner.indexes(), element->indexes());
  offset.persist(os);
  tavro_persist::binaryWrite(os, distanceTo);
  tavro_persist::binaryWrite(os, edgeLength);
}

// The point part is read first, by the delegated constructor, because the neighbour records
// further on are resolved from this node's indexes. The remaining reads must follow persist step
// by step.
MeshElementNode::MeshElementNode(const Environment& env, std::istream& is)
    : MeshElementNode(env, spatial::MPoint<int, 2>(is)) {
  tavro_persist::TokenT<bool>::check(is, typeid(MeshElementNode));
  std::int32_t stored = 0;
  tavro_persist::binaryRead(is, stored);
  // The range is tested before the cast, so that no state value outside the enumeration gets into
  // the node; lastState itself is accepted. A failed read is passed over here and reported by the
  // stream test at the end.
  if (is && (stored < 0 || stored > MeshElementStateful::lastState)) {
    THROW_WITH_POSITION(std::out_of_range, "restored node state " << stored << " out of range 0 - "
                                                                  << MeshElementStateful::lastState);
  }
  state = static_cast<State>(stored);
  tavro_persist::binaryRead(is, interiorVolume);
  controlVolume = VolumeType(is, nullptr);
  restoreDoubles(is, mass);
  restoreDoubles(is, transMass);
  restoreDoubles(is, concValue);
  // The fixed array has no count in the stream. Unused entries were written too, with a zero
  // offset, so every entry is read back.
  for (MeshElementNeighbor& record : interiorNeighbors) record = MeshElementNeighbor(is, *this);
  std::uint8_t boundaryList = 0;
  tavro_persist::binaryRead(is, boundaryList);
  // A zero flag means the node was using its interior records, so the neighbour pointer stays as
  // the delegated constructor left it.
  if (boundaryList != 0) {
    std::uint64_t count = 0;
    tavro_persist::binaryRead(is, count);
    // The count comes from the stream, so it is tested before memory is reserved for it. If it
    // does not fit, the loop still runs but stops as soon as the stream fails, and the constructor
    // then throws.
    if (tavro_persist::restoreCountFits(is, count, boundaryNeighbors.max_size())) {
      boundaryNeighbors.reserve(static_cast<size_t>(count));
    }
    for (std::uint64_t k = 0; k < count && is; k++) boundaryNeighbors.emplace_back(is, *this);
    // Taken only after the last append, because growing the vector may move its records and leave
    // the pointer dangling.
    neighbors = boundaryNeighbors.data();
  }
  voronoiVolume = VolumeType(is, nullptr);
  tavro_persist::binaryRead(is, spareWord);
  // One test covers all the reads above, since a stream that has failed stays failed. A record cut
  // short at any point therefore ends in an exception and not in a half-filled node.
  if (!is)
    THROW_WITH_POSITION(std::ios_base::failure,
                        "node record of " << MeshElementNodeIdent(*this) << " ends early");
}

// The order of writes is the file format and has to match the restoring constructor. The segment
// list, corner neighbours and boundary offsets are not part of the record.
void MeshElementNode::persist(std::ostream& os) const {
  spatial::MPoint<int, 2>::persist(os);
  tavro_persist::TokenT<bool>::insert(os, typeid(MeshElementNode));
  // Written with a fixed width of 32 bits, so the layout does not depend on the size of the
  // enumeration.
  tavro_persist::binaryWrite(os, static_cast<std::int32_t>(state));
  tavro_persist::binaryWrite(os, interiorVolume);
  controlVolume.persist(os);
  saveDoubles(os, mass);
  saveDoubles(os, transMass);
  saveDoubles(os, concValue);
  for (const MeshElementNeighbor& record : interiorNeighbors) record.persist(os, *this);
  // The boundary list is stored only when the node is really using it; the flag tells the reader
  // whether a count and records follow.
  const std::uint8_t boundaryList = usesInteriorNeighbors() ? 0 : 1;
  tavro_persist::binaryWrite(os, boundaryList);
  if (boundaryList != 0) {
    tavro_persist::binaryWrite(os, static_cast<std::uint64_t>(boundaryNeighbors.size()));
    for (const MeshElementNeighbor& record : boundaryNeighbors) record.persist(os, *this);
  }
  voronoiVolume.persist(os);
  tavro_persist::binaryWrite(os, spareWord);
}

// Registers the node type together with the types nested in its record. The neighbour and node
// tokens are looked up by typeid when records are written and checked.
void MeshElementNode::registerType() {
  spatial::TPoint<int, 2>::registerType();
  spatial::MPoint<int, 2>::registerType();
  VolumeType::registerType();
  spatial::TPoint<int, 2>::registerType();
  spatial::TPoint<double, 2>::registerType();
  spatial::ElementOffset<2>::registerType();
  tavro_persist::Registrar::registerTypeToken("MeshElementNeighbor", typeid(MeshElementNeighbor));
  spatial::SVector<double, 2>::registerType();
  spatial::TPoint<int, 2>::registerType();
  spatial::Segment<int, 2>::registerType();
  tavro_persist::Registrar::registerTypeToken("MeshElementNode", typeid(MeshElementNode));
}

void MeshElementNode::writeMatlab(std::ostream& os, matlabBridge::FigureLimits<int>* limits,
                                  bool suppressPolygons, int precision) const {
  // A precision of 0 stands for the default of 6 digits.
  const int digits = precision != 0 ? precision : 6;
  // The Voronoi cell is drawn only when the node has a control volume as well. The limits grow
  // with the rings drawn here and below, not with the node's marker.
  if (!controlVolume.empty() && !voronoiVolume.empty()) {
    matlabBridge::TPolygons<int> cell("r", 1, digits);
    const VolumeType::RingList rings = voronoiVolume.points();
    addRings(cell, rings);
    cell.write(os);
    for (const VolumeType::Ring& ring : rings) widen(limits, ring);
  }
  matlabBridge::TScatter<double> position('g', 30, true);
  position.add((*this)(spatial::cX), (*this)(spatial::cY));
  position.write(os);
  const std::string label = indexLabel(*this);
  matlabBridge::Text((*this)(spatial::cX), (*this)(spatial::cY), label.c_str()).write(os);
  // Suppresses the control volume outlines only; the Voronoi cell, the marker and the label have
  // been written by now.
  if (suppressPolygons) return;
  for (const VolumeType::Ring& ring : controlVolume.points()) {
    matlabBridge::TPolygon<int> outline("k", 3, digits);
    for (const spatial::TPoint<int, 2>& p : ring) outline.add(p(spatial::cX), p(spatial::cY));
    outline.write(os);
    widen(limits, ring);
  }
}

void MeshElementNode::genDebugPlot(std::ostream& os, const VolumeType& volume, const VolumeType& cell,
                                   const std::vector<spatial::TPoint<int, 2>>* front) const {
  matlabBridge::TScatter<double> position('b', 2, false);
  position.add((*this)(spatial::cX), (*this)(spatial::cY));
  position.write(os);
  const std::string label = indexLabel(*this);
  matlabBridge::Text(0, 1, label.c_str()).write(os);
  matlabBridge::Polygons volumePlot("-g", 2);
  addRings(volumePlot, volume.points());
  volumePlot.write(os);
  matlabBridge::Polygons cellPlot("+-r", 2);
  addRings(cellPlot, cell.points());
  cellPlot.write(os);
  // The front is optional, and without it the plot ends after the volume and the cell.
  if (front == nullptr) return;
  matlabBridge::Polygons frontPlot("-m", 2);
  for (const spatial::TPoint<int, 2>& p : *front) frontPlot.add(p(spatial::cX), p(spatial::cY));
  frontPlot.write(os);
}

// Writes one line per corner, in the form i,j,position,x,y. Outside nodes and empty volumes give
// no lines, and if the volume has several rings only the first is listed.
void MeshElementNode::listBoundary(std::ostream& os) const {
  const spatial::SurfacePosition position = mPos();
  if (position == spatial::outsideSurface) return;
  const VolumeType::RingList rings = getControlVolume().points();
  if (rings.empty()) return;
  for (const spatial::TPoint<int, 2>& p : rings.front()) {
    os << indexOf(0) << ',' << indexOf(1) << ',' << position << ',' << p(spatial::cX) << ',' << p(spatial::cY)
       << '\n';
  }
}

// Starts a walk from a boundary node whose offset is still unset. A boundary node that an earlier
// walk has already reached holds 0 and ends in the exception, as does a node that is not on the
// boundary.
void MeshElementNode::setBoundaryOffsetValues() {
  if (mPos() == spatial::boundarySurface && boundaryOffset == unsetBoundaryOffset) {
    boundaryOffset = 0;
    VisitedSet visited;
    std::queue<MeshElementNode*> queue;
    propagateBoundaryValue(visited, queue);
    return;
  }
  // The offset as a number: its raw byte may be a control character or a NUL that cuts the text.
  THROW_WITH_POSITION(std::domain_error, MeshElementNodeIdent(*this) << "setBoundaryOffsetValue with value "
                                                                     << static_cast<int>(boundaryOffset));
}

void MeshElementNode::propagateBoundaryValue(VisitedSet& visited, std::queue<MeshElementNode*>& queue) {
  // Must be read before anything is pushed. The first call finds the queue empty and becomes the
  // one that drains it; calls made from the drain loop find their own node still queued and only
  // append.
  const bool drains = queue.empty();
  LOGGER_MESSAGE(tavro_util::Logger::verbose,
                 MeshElementNodeIdent(*this) << " propagate current " << static_cast<int>(boundaryOffset));
  const std::uint8_t cap = isInside() ? 3 : 2;
  // Offsets rise by one per step up to the cap. Going inward they run 0, 1, 2, 3, 3, and going
  // outward 0, 1, 2, 2.
  const std::uint8_t next = std::min(static_cast<std::uint8_t>(boundaryOffset + 1), cap);
  for (const MeshElementNeighbor& record : interiorNeighbors) {
    MeshElementNode* n = record.element;
    if (n == nullptr) continue;
    // A neighbour that is already as near or nearer is left alone, so a later walk from another
    // boundary node can only lower offsets. The unset value is tested by itself, so it is never
    // compared as a distance.
    if (n->boundaryOffset != unsetBoundaryOffset && n->boundaryOffset <= next) continue;
    n->boundaryOffset = n->mPos() == spatial::boundarySurface ? 0 : next;
    // A node enters the queue at most once per walk, which bounds the walk even if its offset is
    // lowered again afterwards.
    if (visited.insert(n).second) queue.push(n);
  }
  if (!drains) return;
  // The node stays queued while it propagates, so its call only appends; nothing recurses.
  while (!queue.empty()) {
    queue.front()->propagateBoundaryValue(visited, queue);
    queue.pop();
  }
}

// Only reports a difference and changes neither value. The casts print the offsets as numbers and
// not as characters.
void MeshElementNode::compareBoundaryOffsets() const {
  if (sweepOffset == boundaryOffset) return;
  std::ostringstream line;
  line << "@(" << indexOf(0) << ',' << indexOf(1) << ") different boundary offset "
       << static_cast<int>(sweepOffset) << ' ' << static_cast<int>(boundaryOffset);
  tavro_util::Logger::instance.destination().report(line.str().c_str(), true);
}

}  // namespace moving_boundary
