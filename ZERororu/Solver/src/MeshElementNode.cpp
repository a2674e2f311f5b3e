// Mesh node construction, states and positions, control volume and species amounts.
//
// The state decides the position class, which operations a node accepts and what its volume is; every
// operation checks the state first and reports a wrong one through badState.
#include "MeshElementNode.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

#include "IndexInfo.h"
#include "Logger.h"
#include "Mesh.h"
#include "Physiology.h"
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
double MeshElementNode::distanceScaledSquared = 1.0;

namespace {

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
  return s >= 0 && s <= MeshElementStateful::lastState;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, MeshElementStateful::State state) {
  if (named(state)) return os << stateNames[state];
  return os << "missing state " << static_cast<int>(state);
}

std::ostream& operator<<(std::ostream& os, const MeshElementNodeIdent& ident) {
  spatial::IndexInfo<2>(ident.node.indexes()).write(os);
  return os << ' ' << ident.node.getState();
}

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

MeshElementNode::MeshElementNode(const Environment& env, const unsigned long* index, const int* position)
    : MeshElementNode(env, spatial::MPoint<int, 2>(spatial::TPoint<int, 2>(position[0], position[1]),
                                                   std::array<size_t, 2>{index[0], index[1]})) {
  logCreation();
}

MeshElementNode::~MeshElementNode() = default;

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

bool MeshElementNode::isInside() const {
  // bndMassCollectedFrontApplied has a position class but no inside answer.
  if (state == MeshElementStateful::initial || state == MeshElementStateful::bndMassCollectedFrontApplied ||
      !named(state)) {
    badState("isInside");
  }
  return mPos() != spatial::outsideSurface;
}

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

void MeshElementNode::setState(State s) {
  state = s;
  LOGGER_MESSAGE(tavro_util::Logger::trace, MeshElementNodeIdent(*this) << " new state");
}

void MeshElementNode::setPos(spatial::SurfacePosition p) {
  if (mPos() == p) return;
  LOGGER_MESSAGE(tavro_util::Logger::trace, MeshElementNodeIdent(*this)
                                                << " (t) position " << p << " from " << state);
  tavro_util::Logger& logger = tavro_util::Logger::instance;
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
        neighbors = boundaryNeighbors.data();
        state = MeshElementStateful::transInBnd;
      } else {
        state = MeshElementStateful::transBndOut;
      }
      return;
    case MeshElementStateful::bndDiffAdvDone:
      if (toInterior) {
        neighbors = interiorNeighbors.data();
        controlVolume.clear();
        getControlVolume();
        state = MeshElementStateful::inDiffAdvDone;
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
      if (!toBoundary) badState("setPos");
      neighbors = boundaryNeighbors.data();
      state = MeshElementStateful::transOutBndSetBnd;
      return;
    default:
      THROW_WITH_POSITION(std::domain_error, MeshElementNodeIdent(*this)
                                                 << " position " << p << " from " << state);
  }
}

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
  if (mPos() == spatial::boundarySurface) return controlVolume.volume() / distanceScaledSquared;
  return interiorVolume;
}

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
  concValue[indexes.spaceIndex] = problem.x;
  concValue[indexes.spaceIndex + 1] = problem.y;
}

void MeshElementNode::storeConcentration(std::vector<double>& amounts, unsigned long species, double value) {
  if (std::isnan(value)) throw std::invalid_argument("setConcentration not a number");
  if (species >= amounts.size()) {
    THROW_WITH_POSITION(std::out_of_range, MeshElementNodeIdent(*this)
                                               << " species " << species << " of " << amounts.size());
  }
  if (!(value > 0)) return;
  amounts[species] = volumePD() * value;
  concValue[species] = value;
}

void MeshElementNode::setConcentration(unsigned long species, double value) {
  storeConcentration(mass, species, value);
}

void MeshElementNode::setTransConcentration(unsigned long species, double value) {
  storeConcentration(transMass, species, value);
}

}  // namespace moving_boundary
