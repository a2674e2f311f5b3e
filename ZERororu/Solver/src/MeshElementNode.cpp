// Mesh node construction, states and positions, control volume and species amounts.
//
// The state decides the position class, which operations a node accepts and what its volume is; every
// operation checks the state first and reports a wrong one through badState.
#include "MeshElementNode.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "CheckedOutputFile.h"
#include "ExplicitSolver.h"
#include "IndexInfo.h"
#include "Logger.h"
#include "MatLabDebug.h"
#include "MatlabPolygons.h"
#include "MatlabStatements.h"
#include "Mesh.h"
#include "MeshElementNodeSupport.h"
#include "Physiology.h"
#include "ReverseLengthException.h"
#include "World.h"
#include "sourceposition.h"

namespace spatial {

std::ostream& operator<<(std::ostream& os, SurfacePosition position) {
  switch (position) {
    case interiorSurface:
      return os << "interior";
    case boundarySurface:
      return os << "boundary";
    case outsideSurface:
      return os << "outside";
  }
  return os;
}

}  // namespace spatial

namespace moving_boundary {

double MeshElementNode::distanceScaled = 1.0;
// Divisor that turns a polygon area in mesh coordinates into a node volume: with 100 here, an area
// of 400 counts as 4. At the initial 1.0 areas pass unscaled.
double MeshElementNode::distanceScaledSquared = 1.0;

namespace {

// Indexed by the numeric value of the state, so the order must match the State enumeration; a
// state added there needs its name at the same place here.
const char* const stateNames[] = {"initial",
                                  "initialInside",
                                  "inStable",
                                  "inReacted",
                                  "inDiffAdvDone",
                                  "inDiffAdvDoneMU",
                                  "initialBoundary",
                                  "bndStable",
                                  "bndFrontMoved",
                                  "bndNbrEdgesFound",
                                  "bndReacted",
                                  "bndDiffAdvDone",
                                  "bndDiffAdvDoneMU",
                                  "bndFrontApplied",
                                  "outStable",
                                  "transInBnd",
                                  "transOutBndSetIn",
                                  "transOutBndSetBnd",
                                  "transOutBndNbrSet",
                                  "transOutBndMassCollected",
                                  "bndMassCollectedFrontApplied",
                                  "transBndOut"};

/// Whether the value is one of the named states.
bool named(MeshElementStateful::State s) {
  // Guards the name table and the state checks against a number that is not a state, for example
  // one read from a damaged record.
  return s >= 0 && s <= MeshElementStateful::lastState;
}

}  // namespace

// An unnamed value is printed as its number, so an error message about a bad state can still be
// written.
std::ostream& operator<<(std::ostream& os, MeshElementStateful::State state) {
  if (named(state)) return os << stateNames[state];
  return os << "missing state " << static_cast<int>(state);
}

std::ostream& operator<<(std::ostream& os, const MeshElementNodeIdent& ident) {
  spatial::IndexInfo<2>(ident.node.indexes()).write(os);
  return os << ' ' << ident.node.getState();
}

// A new node is unclassified and has no species storage. tIndex stays -1 until allocateSpecies,
// which is how react recognises a node that was not prepared. interiorVolume starts at -1; if it
// were never set, beginSimulation would copy it to lastVolume and react would refuse the node.
MeshElementNode::MeshElementNode(const Environment& env, const spatial::MPoint<int, 2>& point)
    : spatial::MPoint<int, 2>(point),
      environment(&env),
      state(MeshElementStateful::initial),
      boundaryOffset(0),
      sweepOffset(0),
      interiorVolume(-1.0),
      controlVolume(0, this),
      tIndex(-1),
      neighbors(interiorNeighbors.data()),
      cornerNeighbors{},
      voronoiVolume(0, nullptr),
      spareWord(0),
      lastVolume(0) {}

// Both arrays must hold at least two elements, x first. Logging happens here, after the delegated
// constructor has set the state and position that the message prints.
MeshElementNode::MeshElementNode(const Environment& env, const unsigned long* index, const int* position)
    : MeshElementNode(env, spatial::MPoint<int, 2>(spatial::TPoint<int, 2>(position[0], position[1]),
                                                   std::array<size_t, 2>{index[0], index[1]})) {
  logCreation();
}

MeshElementNode::~MeshElementNode() = default;

// Tests the level first so that the conversion to problem coordinates is skipped when tracing is
// off.
void MeshElementNode::logCreation() const {
  if (!tavro_util::Logger::instance.enabled(tavro_util::Logger::trace)) return;
  const CoordVect problem(*this);
  LOGGER_MESSAGE(tavro_util::Logger::trace, "creation " << MeshElementNodeIdent(*this) << " ("
                                                        << (*this)(spatial::cX) << ',' << (*this)(spatial::cY)
                                                        << "), (" << problem.x << ',' << problem.y << ')');
}

const MeshElementNode::NodeMesh& MeshElementNode::mesh() const {
  return environment->mesh;
}

// Maps the fine-grained state to one of three positions. transOutBndSetIn counts as interior
// although the node has no volume yet, and transBndOut counts as outside although it still holds
// mass to hand over. initial and unnamed values have no position and end in badState.
spatial::SurfacePosition MeshElementNode::mPos() const {
  switch (state) {
    case MeshElementStateful::initialInside:
    case MeshElementStateful::inStable:
    case MeshElementStateful::inReacted:
    case MeshElementStateful::inDiffAdvDone:
    case MeshElementStateful::inDiffAdvDoneMU:
    case MeshElementStateful::transOutBndSetIn:
      return spatial::interiorSurface;
    case MeshElementStateful::initialBoundary:
    case MeshElementStateful::bndStable:
    case MeshElementStateful::bndFrontMoved:
    case MeshElementStateful::bndNbrEdgesFound:
    case MeshElementStateful::bndReacted:
    case MeshElementStateful::bndDiffAdvDone:
    case MeshElementStateful::bndDiffAdvDoneMU:
    case MeshElementStateful::bndFrontApplied:
    case MeshElementStateful::transInBnd:
    case MeshElementStateful::transOutBndSetBnd:
    case MeshElementStateful::transOutBndNbrSet:
    case MeshElementStateful::transOutBndMassCollected:
    case MeshElementStateful::bndMassCollectedFrontApplied:
      return spatial::boundarySurface;
    case MeshElementStateful::outStable:
    case MeshElementStateful::transBndOut:
      return spatial::outsideSurface;
    case MeshElementStateful::initial:
      break;
  }
  badState("mPos def");
}

// diffuseAdvect and the solver use the answer to skip outside nodes. A node in transBndOut is
// already outside here, so it takes no part in diffusion.
bool MeshElementNode::isInside() const {
  // bndMassCollectedFrontApplied has a position class but no inside answer.
  if (state == MeshElementStateful::initial || state == MeshElementStateful::bndMassCollectedFrontApplied ||
      !named(state)) {
    badState("isInside");
  }
  return mPos() != spatial::outsideSurface;
}

// An initialInside node may be classified again, for instance as boundary once the front is known;
// the other results are final. Just the state changes, and the active neighbour list is left as it
// is.
void MeshElementNode::setInitialPos(spatial::SurfacePosition p) {
  if (state != MeshElementStateful::initial && state != MeshElementStateful::initialInside) {
    badState("setInitialPos");
  }
  switch (p) {
    case spatial::interiorSurface:
      state = MeshElementStateful::initialInside;
      break;
    case spatial::boundarySurface:
      state = MeshElementStateful::initialBoundary;
      break;
    case spatial::outsideSurface:
      state = MeshElementStateful::outStable;
      break;
  }
}

// Performs no transition check; callers test the old state themselves. Assigning before logging
// makes the message show the new state.
void MeshElementNode::setState(State s) {
  state = s;
  LOGGER_MESSAGE(tavro_util::Logger::trace, MeshElementNodeIdent(*this) << " new state");
}

// Moves a node across the front during a step. A request for the position it already has is a
// no-op, and the remaining legal moves depend on the state: interior nodes and bndDiffAdvDone may
// change to either other class, outside nodes may enter, and an entering node first set interior
// may still become boundary. Anything else throws.
void MeshElementNode::setPos(spatial::SurfacePosition p) {
  if (mPos() == p) return;
  LOGGER_MESSAGE(tavro_util::Logger::trace, MeshElementNodeIdent(*this)
                                                << " (t) position " << p << " from " << state);
  tavro_util::Logger& logger = tavro_util::Logger::instance;
  // The setPos key can be switched on by itself, so this line is sent directly to the destination
  // instead of through the level-based macro.
  if (logger.enabled(tavro_util::Logger::verbose, tavro_util::Logger::setPos)) {
    std::ostringstream line;
    line << MeshElementNodeIdent(*this) << " (v) position " << p << " from " << state;
    logger.destination().report(line.str().c_str(), true);
  }
  const bool toInterior = p == spatial::interiorSurface;
  const bool toBoundary = p == spatial::boundarySurface;
  switch (state) {
    case MeshElementStateful::inStable:
    case MeshElementStateful::inDiffAdvDone:
      if (toBoundary) {
        // The active list must change together with the class, because neighbour loops such as
        // those in react and diffuseAdvect go through this pointer.
        neighbors = boundaryNeighbors.data();
        state = MeshElementStateful::transInBnd;
      } else {
        // Only the outside is left at this point, since an interior request already returned at
        // the top.
        state = MeshElementStateful::transBndOut;
      }
      return;
    case MeshElementStateful::bndDiffAdvDone:
      if (toInterior) {
        // The order matters. The list is switched first because, in this boundary state,
        // getControlVolume builds the square only for a node using its interior neighbours. The
        // cut polygon is cleared next because a non-empty one would be returned unchanged.
        neighbors = interiorNeighbors.data();
        controlVolume.clear();
        getControlVolume();
        state = MeshElementStateful::inDiffAdvDone;
        // The node now fills its whole cell, so the volume used by the next react must follow.
        lastVolume = interiorVolume;
      } else {
        state = MeshElementStateful::transBndOut;
      }
      return;
    case MeshElementStateful::outStable:
      if (toInterior) {
        state = MeshElementStateful::transOutBndSetIn;
      } else if (toBoundary) {
        neighbors = boundaryNeighbors.data();
        state = MeshElementStateful::transOutBndSetBnd;
      } else {
        badState("setPos");
      }
      return;
    case MeshElementStateful::transOutBndSetIn:
      // An entering node set interior may be corrected to boundary, but it cannot be sent back
      // outside within the same step.
      if (!toBoundary) badState("setPos");
      neighbors = boundaryNeighbors.data();
      state = MeshElementStateful::transOutBndSetBnd;
      return;
    default:
      THROW_WITH_POSITION(std::domain_error, MeshElementNodeIdent(*this)
                                                 << " position " << p << " from " << state);
  }
}

// Builds the full cell around the node in mesh coordinates. The far corners are the near ones plus
// the whole interval, not plus half of it, so an odd interval loses nothing: with hx 5 and x 10
// the square runs from 8 to 13. The corners go in ring order before the polygon is closed.
MeshElementNode::VolumeType MeshElementNode::createInsidePolygon() const {
  const int hx = mesh().interval(spatial::cX);
  const int hy = mesh().interval(spatial::cY);
  const int x0 = (*this)(spatial::cX)-hx / 2;
  const int y0 = (*this)(spatial::cY)-hy / 2;
  VolumeType square(1);
  square.add(spatial::TPoint<int, 2>(x0, y0));
  square.add(spatial::TPoint<int, 2>(x0 + hx, y0));
  square.add(spatial::TPoint<int, 2>(x0 + hx, y0 + hy));
  square.add(spatial::TPoint<int, 2>(x0, y0 + hy));
  square.close();
  return square;
}

// Builds the polygon on first request and caches it. A non-empty polygon is returned whatever the
// state, so code that changes the node's shape must clear or replace it first. The states are
// checked just when there is nothing cached.
const MeshElementNode::VolumeType& MeshElementNode::getControlVolume() const {
  if (!controlVolume.empty()) return controlVolume;
  switch (state) {
    case MeshElementStateful::initialInside:
    case MeshElementStateful::inStable:
    case MeshElementStateful::inDiffAdvDone:
    case MeshElementStateful::inDiffAdvDoneMU:
      controlVolume = createInsidePolygon();
      break;
    case MeshElementStateful::bndStable:
    case MeshElementStateful::bndFrontMoved:
    case MeshElementStateful::bndNbrEdgesFound:
    case MeshElementStateful::bndDiffAdvDone:
    case MeshElementStateful::bndDiffAdvDoneMU:
    case MeshElementStateful::bndFrontApplied:
      // A boundary node without a Voronoi neighbour list still has its cell square.
      if (!usesInteriorNeighbors()) {
        THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this) << "has no polygon");
      }
      controlVolume = createInsidePolygon();
      break;
    // These nodes have no area yet or no longer, so the caller gets an empty polygon instead of an
    // error.
    case MeshElementStateful::outStable:
    case MeshElementStateful::transOutBndNbrSet:
      break;
    default:
      badState("getControlVolume");
  }
  return controlVolume;
}

void MeshElementNode::volumeChanged() {
  segments.clear();
}

double MeshElementNode::volumePD() const {
  // Boundary states and transBndOut hold a cut control volume, interior states a full cell; the
  // transient transOutBndSetIn has neither.
  if (state == MeshElementStateful::transBndOut) return controlVolume.volume() / distanceScaledSquared;
  if (!named(state) || state == MeshElementStateful::initial || state == MeshElementStateful::outStable ||
      state == MeshElementStateful::transOutBndSetIn) {
    badState("volumePD");
  }
  // transBndOut had to return earlier: its position class is outside, so it would miss this test
  // and get the full cell's volume.
  if (mPos() == spatial::boundarySurface) return controlVolume.volume() / distanceScaledSquared;
  return interiorVolume;
}

// Sizes the species vectors and fills the constant slots of concValue. That vector is laid out as
// the physiology's symbol table, species first and with slots for time and coordinates, so it can
// be passed straight to evaluateExpression. resize keeps existing values, so calling again on a
// node that had species before does not reset them.
void MeshElementNode::allocateSpecies() {
  const Physiology* physiology = environment->physiology;
  if (physiology == nullptr || physiology->getVolumeSymbolTable() == nullptr) {
    THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this)
                                              << " allocateSpecies before the physiology's symbol tables");
  }
  const size_t species = physiology->getNumVolumeVariables();
  mass.resize(species);
  transMass.resize(species);
  diffusionValue.resize(species);
  velocity.resize(species);
  concValue.resize(physiology->getVolumeSymbolTableSize());
  // The slots come from the index record, not from name lookup: a species may be named x or t.
  const SymbolIndexes& indexes = physiology->getVolumeIndexes();
  tIndex = indexes.timeIndex;
  const CoordVect problem(*this);
  // The coordinates are written here once, with y in the slot after x; the time slot is refreshed
  // by each react.
  concValue[indexes.spaceIndex] = problem.x;
  concValue[indexes.spaceIndex + 1] = problem.y;
}

// Valid numbers run from 0 to count - 1. The count is passed in because callers check against
// different vectors; before allocateSpecies it is 0 and every species is refused.
void MeshElementNode::requireSpecies(unsigned long species, size_t count) const {
  if (species >= count) {
    THROW_WITH_POSITION(std::out_of_range, MeshElementNodeIdent(*this)
                                               << " species " << species << " of " << count);
  }
}

// Stores an amount and its concentration together: with a volume of 0.25, a value of 8 is stored
// as the amount 2. NaN has to be tested first, since the later test for a positive value would
// drop it silently. A value of 0 or below changes nothing.
void MeshElementNode::storeConcentration(std::vector<double>& amounts, unsigned long species, double value) {
  if (std::isnan(value)) throw std::invalid_argument("setConcentration not a number");
  requireSpecies(species, amounts.size());
  if (!(value > 0)) return;
  amounts[species] = volumePD() * value;
  concValue[species] = value;
}

// Sets the settled amount in mass, where setTransConcentration writes the step's pending amount.
void MeshElementNode::setConcentration(unsigned long species, double value) {
  storeConcentration(mass, species, value);
}

// The amount waits in transMass until it is copied to mass, but concValue changes at once. That is
// why the solver holds back its results until all nodes are assembled.
void MeshElementNode::setTransConcentration(unsigned long species, double value) {
  storeConcentration(transMass, species, value);
}

// ---- One step's species work: start of the run, reaction, diffusion-advection coefficients, mass
// hand-over between nodes whose position class changed, end of cycle.

namespace {

/// Whether a keyed message passes.
bool keyed(tavro_util::Logger::Level level, tavro_util::Logger::Key key) {
  return tavro_util::Logger::instance.enabled(level, key);
}

/// Writes a built line to the logger's destination whatever the level.
void reportLine(const std::ostringstream& line) {
  tavro_util::Logger::instance.destination().report(line.str().c_str(), true);
}

}  // namespace

// Moves a classified node into the cycle and records the volume that the first react will use.
// Outside nodes stay as they are; an unclassified node is an error.
void MeshElementNode::beginSimulation() {
  switch (state) {
    case MeshElementStateful::outStable:
      return;
    case MeshElementStateful::initialInside:
      setState(MeshElementStateful::inStable);
      break;
    case MeshElementStateful::initialBoundary:
      setState(MeshElementStateful::bndStable);
      break;
    default:
      badState("beginSimulation");
  }
  lastVolume = volumePD();
}

// Searches the active list, so the answer depends on whether the node currently uses its interior
// or boundary neighbours. Null means the node is not a neighbour.
MeshElementNeighbor* MeshElementNode::recordOf(const MeshElementNode* node) {
  const size_t count = neighborCount();
  for (size_t k = 0; k < count; k++) {
    if (neighbors[k].element == node) return &neighbors[k];
  }
  return nullptr;
}

void MeshElementNode::nullNeighbor(size_t k) const {
  THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this) << " neighbor " << k << " is null");
}

// Run before mass is exchanged, so that a missing neighbour is found while the amounts are still
// untouched.
void MeshElementNode::requireNeighborElements() const {
  const size_t count = neighborCount();
  for (size_t k = 0; k < count; k++) {
    if (neighbors[k].element == nullptr) nullNeighbor(k);
  }
}

// Area shared by the two control volumes, in the same scaled units as volumePD. Asking for the
// polygons may build and cache them on either node.
double MeshElementNode::overlapWith(const MeshElementNode& other) const {
  return getControlVolume().intersection(other.getControlVolume()).volume() / distanceScaledSquared;
}

// Applies one reaction step and then prepares everything diffuseAdvect needs: the diffusion values
// and the half fluxes along each shared edge. All nodes must have reacted before diffusion starts,
// because diffuseAdvect reads the neighbours' concentrations through the solver.
void MeshElementNode::react(double time, double timeStep) {
  switch (state) {
    case MeshElementStateful::inStable:
      setState(MeshElementStateful::inReacted);
      break;
    case MeshElementStateful::bndFrontMoved:
      // The edge lengths must exist before the half fluxes are computed further down. A node in
      // bndNbrEdgesFound already has them, for instance because a neighbour asked first.
      findNeighborEdges();
      setState(MeshElementStateful::bndReacted);
      break;
    case MeshElementStateful::bndNbrEdgesFound:
      setState(MeshElementStateful::bndReacted);
      break;
    // A node in one of these states may react again; it keeps its state through this switch and
    // the second one.
    case MeshElementStateful::inDiffAdvDone:
    case MeshElementStateful::bndDiffAdvDone:
      break;
    default:
      THROW_WITH_POSITION(std::domain_error, "Invalid react state " << MeshElementNodeIdent(*this));
  }
  // A NaN volume is refused too: it would turn every amount into NaN without a word.
  if (!(lastVolume > 0)) {
    THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this)
                                              << " lastVolume " << lastVolume << " in react");
  }
  if (tIndex < 0) {
    THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this) << " react before allocateSpecies");
  }
  const Physiology* physiology = environment->physiology;
  const size_t species = mass.size();
  // Must precede the rate evaluation, because expressions read the time from this slot.
  concValue[static_cast<size_t>(tIndex)] = time;
  // Every source reads the concentrations of the step's start. transMass holds the sources until it
  // takes the new amounts below.
  std::vector<double>& source = transMass;
  source.resize(species);  // a restored record may carry another count
  for (size_t i = 0; i < species; i++) {
    source[i] = physiology->getVolumeVariable(i).evaluateExpression(rateExpression, concValue.data());
  }
  // Turns a rate per volume and time into an amount. With lastVolume 0.5, timeStep 0.1 and a rate
  // of 4, w is 0.05 and the mass grows by 0.2. It uses lastVolume because the stored mass belongs
  // to that volume, while a moved front may already have changed the current one.
  const double w = lastVolume * timeStep;
  const bool logReaction = keyed(tavro_util::Logger::verbose, tavro_util::Logger::reactionTerm);
  if (logReaction) {
    std::ostringstream line;
    line << MeshElementNodeIdent(*this) << " ConcToMass vol: " << lastVolume << ", timeStep:  " << timeStep
         << " = " << w;
    reportLine(line);
  }
  for (size_t i = 0; i < species; i++) {
    const double old = mass[i];
    // No lower limit is applied: a strong sink can push the mass below 0, and diffuseAdvect then
    // starts that species from a concentration of 0.
    mass[i] = source[i] * w + mass[i];
    if (logReaction) {
      std::ostringstream line;
      line << MeshElementNodeIdent(*this) << " react " << old << " + " << source[i] << " * " << w << " = "
           << mass[i];
      reportLine(line);
    }
  }
  // Refreshed in a separate loop after all masses are updated, so the diffusion expressions below
  // see the state after the reaction.
  for (size_t i = 0; i < species; i++) concValue[i] = mass[i] / lastVolume;
  switch (state) {
    case MeshElementStateful::inReacted:
      setState(MeshElementStateful::inDiffAdvDone);
      break;
    case MeshElementStateful::bndReacted:
      setState(MeshElementStateful::bndDiffAdvDone);
      break;
    case MeshElementStateful::inDiffAdvDone:
    case MeshElementStateful::bndDiffAdvDone:
      break;
    default:
      badState("Invalid diffuseAdvect state ");
  }
  // Prepare the diffusion-advection pass.
  transMass = mass;
  // Evaluated with this node's own concentrations; diffuseAdvect later scales the exchange with
  // each neighbour by it.
  for (size_t i = 0; i < species; i++) {
    diffusionValue[i] =
        physiology->getVolumeVariable(i).evaluateExpression(diffusionExpression, concValue.data());
  }
  const size_t count = neighborCount();
  for (size_t k = 0; k < count; k++) {
    MeshElementNeighbor& record = neighbors[k];
    if (record.element == nullptr) nullNeighbor(k);
    if (record.edgeLength == 0) continue;  // no shared edge: the half fluxes stay
    MeshElementNode& nb = *record.element;
    // The neighbour may not have reacted yet and so may lack edges. They are computed now because
    // its record of this node is compared next.
    if (nb.state == MeshElementStateful::bndFrontMoved) {
      if (nb.controlVolume.empty()) std::cout << MeshElementNodeIdent(nb) << " empty vol " << std::endl;
      nb.findNeighborEdges();
    }
    // Neighbourhood must be mutual: an edge known to just one side would move mass out of one node
    // without adding it to the other.
    const MeshElementNeighbor* back = nb.recordOf(this);
    if (back == nullptr) {
      THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this)
                                                << " neighbor " << MeshElementNodeIdent(nb)
                                                << " has no record of 'this'");
    }
    // Both sides cut the same integer segments, so the lengths must agree exactly.
    if (!(back->edgeLength == record.edgeLength)) {
      std::ostringstream message;
      message << MeshElementNodeIdent(*this) << " to " << MeshElementNodeIdent(nb) << " length "
              << record.edgeLength << " different from reverse length " << back->edgeLength;
      throw ReverseLengthException(message.str(), *this, nb);
    }
    computeHalfFluxes(record);
  }
}

// Stores half the advective flux over the shared edge for each species. The averaged velocity is
// projected on the unit vector from the neighbour to this node, so a positive value means flow
// toward this node, and the neighbour computes the opposite sign. With velocity (10, 5), offset
// (3, 4), edge length 2 and no scaling, the projection is 6 + 4 = 10 and the half flux 2 * 10 *
// 0.5 = 10.
void MeshElementNode::computeHalfFluxes(MeshElementNeighbor& record) {
  const size_t species = mass.size();
  const int arraySize = environment->numVolumeSpecies;
  // The array is kept between steps and replaced when absent or when the environment's species
  // count is below the node's. It takes the larger of the two counts and starts zeroed.
  if (!record.halfFlux || arraySize < static_cast<int>(species)) {
    record.halfFlux.reset(new double[std::max<size_t>(species, arraySize > 0 ? arraySize : 0)]());
  }
  const MeshElementNode& nb = *record.element;
  for (size_t j = 0; j < species; j++) {
    if (!environment->physiology->getVolumeVariable(j).isAdvected()) {
      // Written explicitly because a reused array may still hold an earlier value.
      record.halfFlux[j] = 0;
      continue;
    }
    const CoordVect a = (velocity[j] + nb.velocity[j]) / 2;
    const double dx = static_cast<double>((*this)(spatial::cX)) - nb(spatial::cX);
    const double dy = static_cast<double>((*this)(spatial::cY)) - nb(spatial::cY);
    // Two nodes at the same place have no direction between them, and the division by the length
    // below would give NaN.
    if (dx == 0 && dy == 0) throw std::domain_error("normalize called on zero vector");
    const double length = std::sqrt(dx * dx + dy * dy);
    const double coefficient = (a.x * dx / length + a.y * dy / length) / distanceScaledSquared;
    record.halfFlux[j] = record.edgeLength * coefficient * 0.5;
    LOGGER_MESSAGE(tavro_util::Logger::info,
                   std::setprecision(12)
                       << MeshElementNodeIdent(*this) << " to " << MeshElementNodeIdent(nb)
                       << " avg vel coefficient " << coefficient << " edgeLength " << record.edgeLength
                       << " dist sc sq " << distanceScaledSquared << " half flux " << record.halfFlux[j]);
  }
}

// Turns the exchange with each neighbour into two coefficients: jC multiplies the neighbour's
// concentration and iTerm this node's own. With diffusion 1, edge 2, distance 4, half flux 0.1 and
// volume 0.5, dsd is 0.5, jC 1.2 and iTerm 0.8. The neighbour has the opposite half flux, so with
// equal diffusion values the amount that leaves one node arrives in the other. Requires react
// first.
template <class SOLVER>
void MeshElementNode::diffuseAdvect(SOLVER& solver, unsigned s) {
  if (!isInside()) return;
  // Also catches a node without allocateSpecies, whose diffusionValue is still empty.
  requireSpecies(s, diffusionValue.size());
  const double V = volumePD();
  const bool log = s == 0 && tavro_util::Logger::instance.enabled(tavro_util::Logger::info);
  double ownSum = 0;
  const size_t count = neighborCount();
  for (size_t k = 0; k < count; k++) {
    const MeshElementNeighbor& record = neighbors[k];
    if (record.element == nullptr) nullNeighbor(k);
    // The solver reads the neighbour's concentration: a neighbour without species would be read
    // out of bounds.
    if (record.element->concValue.size() <= s) {
      THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this)
                                                << " neighbor " << MeshElementNodeIdent(*record.element)
                                                << " has no species " << s);
    }
    const double e = record.edgeLength;
    const double d = record.distanceTo;
    // A record whose edge length has been 0 so far has no flux array, because react skips it; it
    // counts as no advection.
    const double h = record.halfFlux ? record.halfFlux[s] : 0.0;
    const double dsd = diffusionValue[s] * e / d;
    const double jC = (dsd + h) / V;
    const double iTerm = (dsd - h) / V;
    solver.setCoefficent(*this, *record.element, jC, iTerm);
    ownSum += iTerm;
    if (log) {
      LOGGER_MESSAGE(tavro_util::Logger::info,
                     std::setprecision(12)
                         << MeshElementNodeIdent(*this) << " da with "
                         << MeshElementNodeIdent(*record.element) << " diff constant " << diffusionValue[s]
                         << " edgeLength " << e << " dist to " << d << " Ds / d " << dsd << " half flux " << h
                         << " jC " << jC << " our volume " << V << " iTerm " << iTerm << " iC " << ownSum);
    }
  }
  // The mass is spread over the current volume here, whereas react divided by lastVolume, so the
  // effect of a moved front enters at this point. A mass of 0 or below starts from 0.
  const double c = mass[s] > 0 ? mass[s] / V : 0.0;
  // Must follow all setCoefficent calls of this node: the solver consumes and empties its list
  // here.
  solver.setSolvingFor(*this, ownSum, c);
}

// The template body exists in this source alone, so the instantiation has to be made here for
// other translation units to link against.
template void MeshElementNode::diffuseAdvect<ExplicitSolver>(ExplicitSolver& solver, unsigned s);

// Fills a node that has just entered the domain. Its new polygon is intersected with each
// neighbour's, and the neighbour gives its concentration times the shared area: a mass of 6 in a
// volume of 3 is a concentration of 2, so an overlap of 0.5 transfers 1. The gain goes to this
// node's mass and the loss is taken from the neighbour's transMass.
void MeshElementNode::collectMassFromNeighbors(const std::vector<spatial::TPoint<int, 2>>& front) {
  if (state != MeshElementStateful::transOutBndNbrSet) badState("collectMassFromNeighbors");
  requireNeighborElements();
  LOGGER_MESSAGE(tavro_util::Logger::debug, MeshElementNodeIdent(*this) << "collecting Mass");
  allocateSpecies();
  // allocateSpecies keeps old values, so a node that was inside before must have been emptied by
  // distributeMassToNeighbors, or its old mass would be counted again.
  if (!mass.empty() && mass[0] != 0) THROW_WITH_POSITION(std::domain_error, "non zero new mass");
  // The polygon has to exist before the loop, because the overlaps are cut from it.
  formBoundaryPolygon(front);
  LOGGER_MESSAGE(tavro_util::Logger::debug, MeshElementNodeIdent(*this)
                                                << " collecting with volume "
                                                << controlVolume.volume() / distanceScaledSquared);
  const bool plotCollection = matlabBridge::MatLabDebug::instance.on("collectmass");
  const size_t count = neighborCount();
  for (size_t k = 0; k < count; k++) {
    MeshElementNode& nb = *neighbors[k].element;
    switch (nb.state) {
      case MeshElementStateful::bndDiffAdvDone:
        // Done by the first node that collects from this neighbour. mass becomes a snapshot of the
        // amounts after diffusion, and the MU state stops later collectors from copying again. A
        // second copy would bring the deductions into mass and lower the concentration seen by the
        // next collector.
        nb.mass = nb.transMass;
        nb.setState(MeshElementStateful::bndDiffAdvDoneMU);
        break;
      case MeshElementStateful::inDiffAdvDone:
        nb.mass = nb.transMass;
        nb.setState(MeshElementStateful::inDiffAdvDoneMU);
        break;
      default:
        break;
    }
    // Looks at the state again because the switch above may have changed it; nodes now marked MU
    // can give.
    switch (nb.state) {
      case MeshElementStateful::bndDiffAdvDoneMU:
      case MeshElementStateful::inDiffAdvDoneMU:
        break;
      case MeshElementStateful::transOutBndNbrSet:
      case MeshElementStateful::transOutBndMassCollected:
        continue;  // entering in the same step: nothing to give
      default:
        THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this)
                                                  << " not collecting from " << MeshElementNodeIdent(nb));
    }
    const VolumeType overlap = controlVolume.intersection(nb.getControlVolume());
    const double X = overlap.volume() / distanceScaledSquared;
    LOGGER_MESSAGE(tavro_util::Logger::debug, MeshElementNodeIdent(*this)
                                                  << " overlap volume with " << MeshElementNodeIdent(nb)
                                                  << " is " << X);
    // Neighbours that share no area give nothing; the negated test also skips a NaN area.
    if (!(X > 0)) continue;
    const double N = nb.volumePD();
    for (size_t j = 0; j < mass.size(); j++) {
      // The giver's concentration comes from its mass, which the deductions leave alone.
      const double c = nb.mass[j] / N;
      const double transfer = c * X;
      LOGGER_MESSAGE(tavro_util::Logger::verbose, MeshElementNodeIdent(*this)
                                                      << ":" << MeshElementNodeIdent(nb) << " volume " << N
                                                      << " conc " << c);
      if (j == 0) {
        LOGGER_MESSAGE(tavro_util::Logger::debug, MeshElementNodeIdent(*this)
                                                      << " adding mass " << transfer << " from "
                                                      << MeshElementNodeIdent(nb));
        if (plotCollection) writeCollection(nb, overlap, transfer);
      }
      mass[j] = mass[j] + transfer;
      // endOfCycle copies transMass to mass, so the deduction takes effect there, after all
      // collectors have used the unreduced concentration.
      nb.transMass[j] = nb.transMass[j] - transfer;
    }
  }
  setState(MeshElementStateful::transOutBndMassCollected);
  if (tavro_util::Logger::instance.enabled(tavro_util::Logger::debug) && !mass.empty()) {
    const double volume = controlVolume.volume() / distanceScaledSquared;
    LOGGER_MESSAGE(tavro_util::Logger::debug, MeshElementNodeIdent(*this)
                                                  << " final mass is " << mass[0] << " vol " << volume
                                                  << " conc " << (mass[0] > 0 ? mass[0] / volumePD() : 0.0));
  }
}

// Writes a MATLAB script that draws the neighbour, this node and their overlap in different styles
// and records the numbers behind one transfer. It reads nb.mass[0], so there must be at least one
// species.
void MeshElementNode::writeCollection(const MeshElementNode& nb, const VolumeType& overlap,
                                      double transfer) const {
  // Numbered over the whole run, across problems.
  static int collectCounter = 1;
  std::ostringstream name;
  // Padding gives collection01.m, collection02.m and so on; from 100 the number simply takes more
  // digits.
  name << "collection" << std::setfill('0') << std::setw(2) << collectCounter++ << ".m";
  tavro_util::CheckedOutputFile script(name.str());
  const struct {
    const VolumeType& volume;
    const char* style;
    const char* areaName;
  } plots[] = {{nb.getControlVolume(), ":+b", "neighborArea"},
               {controlVolume, ":xg", "nodeArea"},
               {overlap, "-+r", "intersectArea"}};
  for (const auto& plot : plots) {
    matlabBridge::TPolygons<int> rings(plot.style);
    rings.setAreaName(plot.areaName);
    nodeSupport::addRings(rings, plot.volume.points());
    rings.write(script);
  }
  const std::string label = nodeSupport::indexLabel(*this);
  const std::string nbLabel = nodeSupport::indexLabel(nb);
  matlabBridge::Text((*this)(spatial::cX), (*this)(spatial::cY), label.c_str()).write(script);
  matlabBridge::Text(nb(spatial::cX), nb(spatial::cY), nbLabel.c_str()).write(script);
  // Raw polygon areas, not divided by distanceScaledSquared, so they match the coordinates drawn
  // in the script.
  const double nodeVolume = controlVolume.volume();
  const double nbVolume = nb.getControlVolume().volume();
  const double overlapVolume = overlap.volume();
  // Twenty digits are more than a double needs to be read back unchanged. The lines starting with
  // % are comments in MATLAB.
  script << std::setprecision(20) << "nodevol = " << nodeVolume << ';' << std::endl
         << "nbvol = " << nbVolume << ';' << std::endl
         << "ivol = " << overlapVolume << ';' << std::endl
         << "sourcemass = " << nb.mass[0] << ';' << std::endl
         << "transfermass = " << transfer << ';' << std::endl
         << "%transOutBndMassCollected " << label << " vol " << nodeVolume << std::endl
         << "%neighbor " << nbLabel << " vol " << nbVolume << std::endl
         << "%intersection vol " << overlapVolume << std::endl;
}

// Running the script shows the node first, then waits for a key and clears the axes before each
// neighbour. The neighbour pointers must have been checked beforehand.
void MeshElementNode::writeMassLost() const {
  tavro_util::CheckedOutputFile out("massLost.m");
  matlabBridge::FigureName("transBndOut mass").write(out);
  writeMatlab(out);
  const size_t count = neighborCount();
  for (size_t k = 0; k < count; k++) {
    out << "pause;" << std::endl << "cla;" << std::endl;
    neighbors[k].element->writeMatlab(out);
  }
}

// Empties a node that has left the domain, sharing its transMass among neighbours in proportion to
// the overlap. With a mass of 8 in a volume of 4, overlaps of 1 and 3 pass on 2 and 6. The takers
// must already have their new polygons. Nodes in other states return at once, so it may be called
// on any node.
void MeshElementNode::distributeMassToNeighbors() {
  if (state != MeshElementStateful::transBndOut) return;
  requireNeighborElements();
  // Read while the old polygon is still there; it is cleared below.
  const double V = volumePD();
  double left = transMass.empty() ? 0.0 : transMass[0];
  LOGGER_MESSAGE(tavro_util::Logger::debug, MeshElementNodeIdent(*this)
                                                << " dMtoN mass " << left << " vol " << V);
  const size_t count = neighborCount();
  bool taker = false;
  for (size_t k = 0; k < count; k++) {
    MeshElementNode& nb = *neighbors[k].element;
    // Boundary nodes whose front has been applied are the sole takers, since they have grown into
    // the area given up.
    if (nb.state != MeshElementStateful::bndFrontApplied) continue;
    const double X = overlapWith(nb);
    if (!(X > 0)) continue;
    taker = true;
    const double nbVolume = nb.volumePD();
    for (size_t j = 0; j < transMass.size(); j++) {
      // transMass itself is not reduced in the loop, so each share is taken from the full amount
      // and the order of the neighbours does not matter.
      const double give = transMass[j] * X / V;
      const double existing = nb.transMass[j];
      nb.transMass[j] = nb.transMass[j] + give;
      if (j == 0) {
        left = left - give;
        LOGGER_MESSAGE(tavro_util::Logger::debug,
                       ' ' << MeshElementNodeIdent(*this) << " giving " << MeshElementNodeIdent(nb)
                           << " mass " << give << " has vol " << nbVolume << " existing mass " << existing);
        LOGGER_MESSAGE(tavro_util::Logger::debug,
                       "  " << MeshElementNodeIdent(nb) << " new mass " << nb.transMass[0]);
      }
    }
  }
  // left follows the first species alone, and the limit is an absolute amount that lets rounding
  // remainders pass.
  if (left > 0.001) {
    // The share of the area no taker covers is lost; say so and keep a plot of the neighbourhood.
    LOGGER_MESSAGE(tavro_util::Logger::warn, MeshElementNodeIdent(*this) << " lost mass " << left);
    writeMassLost();
  }
  // Clearing mass lets the node enter again later: collectMassFromNeighbors refuses a node whose
  // first species is not 0.
  std::fill(mass.begin(), mass.end(), 0.0);
  // Stops after the species slots, so the coordinates stored behind them by allocateSpecies
  // survive.
  std::fill(concValue.begin(),
            concValue.begin() + static_cast<std::ptrdiff_t>(std::min(mass.size(), concValue.size())), 0.0);
  controlVolume.clear();
  setState(MeshElementStateful::outStable);
  // Raised even when there was no mass to give. By now the node is already emptied and in
  // outStable, and the neighbours' states are listed first to help explain the failure.
  if (!taker) {
    for (size_t k = 0; k < count; k++) {
      std::ostringstream line;
      line << "Neighbor " << k << ' ' << MeshElementNodeIdent(*neighbors[k].element);
      reportLine(line);
    }
    THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this)
                                              << " with " << count << " neighbors has none to distribute to");
  }
}

// Closes the step: returns the node to a stable state, makes the pending amounts current and
// derives concentrations from the new volume. A boundary node must have had its front applied by
// now, and a leaving node must have distributed its mass; other states are refused.
void MeshElementNode::endOfCycle() {
  boundaryOffset = unsetBoundaryOffset;
  LOGGER_MESSAGE(tavro_util::Logger::verbose, MeshElementNodeIdent(*this) << " begin eoc");
  bool copy = false;
  switch (state) {
    case MeshElementStateful::inDiffAdvDone:
    case MeshElementStateful::inDiffAdvDoneMU:
      // lastVolume needs no update here, since an interior node keeps its full cell.
      setState(MeshElementStateful::inStable);
      copy = true;
      break;
    case MeshElementStateful::bndFrontApplied:
      setState(MeshElementStateful::bndStable);
      // The front changed the polygon, so the next react must start from the new volume.
      lastVolume = volumePD();
      copy = true;
      break;
    case MeshElementStateful::bndMassCollectedFrontApplied:
      // No copy for this state: the collected amounts are in mass itself, and transMass received
      // none of them, so copying would wipe them out.
      setState(MeshElementStateful::bndStable);
      lastVolume = controlVolume.volume() / distanceScaledSquared;
      break;
    case MeshElementStateful::outStable:
      controlVolume.clear();
      break;
    default:
      badState("illegal endOfCycle state");
  }
  if (copy) {
    LOGGER_MESSAGE(tavro_util::Logger::verbose, MeshElementNodeIdent(*this)
                                                    << " eoc prior copy "
                                                    << (transMass.empty() ? 0.0 : transMass[0]) << " mass "
                                                    << (mass.empty() ? 0.0 : mass[0]));
    mass = transMass;
  } else {
    LOGGER_MESSAGE(tavro_util::Logger::verbose, MeshElementNodeIdent(*this) << " eoc not copying ");
  }
  // The switch leaves just inStable, bndStable or outStable, all of which isInside accepts.
  if (!isInside()) {
    LOGGER_MESSAGE(tavro_util::Logger::info, MeshElementNodeIdent(*this) << " eoc outside");
    return;
  }
  const double V = volumePD();
  // Written as a negation so that NaN is refused together with 0 and negative volumes before the
  // division.
  if (!(V > 0)) {
    THROW_WITH_POSITION(std::logic_error, MeshElementNodeIdent(*this)
                                              << " insided with zero / neg volume " << V);
  }
  // Boundary concentrations shift with the volume even if the mass is unchanged: a mass of 1.2
  // gives 3 in a volume of 0.4 and 2 in 0.6.
  for (size_t i = 0; i < mass.size(); i++) concValue[i] = mass[i] / V;
  LOGGER_MESSAGE(tavro_util::Logger::info, MeshElementNodeIdent(*this)
                                               << " eoc end mass " << (mass.empty() ? 0.0 : mass[0])
                                               << " vol " << V << " conc "
                                               << (!mass.empty() && mass[0] > 0 ? mass[0] / V : 0.0));
}

}  // namespace moving_boundary
