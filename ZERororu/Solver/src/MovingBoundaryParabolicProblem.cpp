/*
 * Advances species concentrations on a fixed two-dimensional mesh while a front moves across it,
 * from time 0 or a restored time to the end time. Construction checks the setup, binds the
 * expressions, creates the front provider, fills the nodes and settles the time step; run() then
 * calls step() until the end time is reached and reports to the registered clients. Expressions
 * are evaluated over shared scratch arrays, volumeValues and pointValues, so each caller fills the
 * slots it needs just before evaluating, even in const methods. World coordinates belong to the
 * mesh and front, problem units to the expressions, and theScale() converts between them. The
 * public class at the end forwards to one shared implementation object.
 */
#include "MovingBoundaryParabolicProblem.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "CheckedOutputFile.h"
#include "ExplicitSolver.h"
#include "HoursMinutesSeconds.h"
#include "IndexInfo.h"
#include "Logger.h"
#include "MapTable.h"
#include "MatLabDebug.h"
#include "Physiology.h"
#include "ProblemFailure.h"
#include "ReverseLengthException.h"
#include "SimulationMessaging.h"
#include "TavroFront.h"
#include "Universe.h"
#include "WorkerEvent.h"
#include "front.h"
#include "persist.h"
#include "sourceposition.h"

namespace moving_boundary {

namespace {

using tavro_util::Logger;

using problem_detail::problemSource;
using tavro_util::throwAt;

/// Writes a built line to the logger's destination whatever the level.
void logAlways(const std::ostringstream& line) {
  Logger::instance.destination().report(line.str().c_str(), true);
}

/// A node's mesh index as "[i,j]" in a message.
struct NodeIndex {
  const MeshElementNode& node;  ///< the printed node (borrowed)
};
std::ostream& operator<<(std::ostream& os, const NodeIndex& n) {
  return spatial::IndexInfo<2>(n.node.indexes()).write(os);
}

/// The value of a text that is wholly one finite number (surrounding blanks allowed); false otherwise.
bool wholeNumber(const std::string& text, double& value) {
  std::istringstream in(text);
  // Trailing text is caught by what remains after the number: "0.5 " reaches the end and passes,
  // "0.5 s" stops at the s and fails. Only eof() is tested afterwards, because skipping blanks on
  // a stream already at its end may set the fail bit as well.
  if (!(in >> value)) return false;
  in >> std::ws;
  return in.eof() && std::isfinite(value);
}

/// The natural neighbours of a node: left, right, below, above.
const spatial::ElementOffset<2> naturalNeighborOffsets[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

/// Whether a product of a node count and the front-to-node ratio is a positive int.
bool positiveIntCount(int nodes, double ratio) {
  // The product is formed in double, so it cannot overflow int before the range test. 50 nodes
  // with a ratio of 5 give 250 and pass; with a ratio of 0.01 they give 0.5 and fail.
  const double count = nodes * ratio;
  return std::isfinite(count) && count >= 1 && count <= INT_MAX;
}

/// How far a scheduled step time may lie from the end time it should meet: a base plus a multiple of the
/// step rounds a few units in the last place away from it.
double endRounding(double maxTime) {
  // Relative to the end time: for maxTime 1 the tolerance is about 8.9e-16, for 1000 about
  // 8.9e-13.
  return 4 * DBL_EPSILON * std::fabs(maxTime);
}

/// A scheduled step time, or the end time where it reaches it or falls short of it by rounding only, so
/// that the run takes no step of a rounding error to the end.
double scheduledUpToEnd(double scheduled, double maxTime) {
  // A scheduled time past the end gives a negative difference and is clamped too. With maxTime 0.3
  // and a step of 0.1, the third step is scheduled at 0.30000000000000004 and becomes exactly 0.3,
  // which lets later code compare times with ==.
  return maxTime - scheduled <= endRounding(maxTime) ? maxTime : scheduled;
}

}  // namespace

// While set, setBoundaryOffsetValues() also runs the nodes' own offset calculation and has each
// node compare the two results.
bool MovingBoundaryParabolicProblemImpl::compareOldNewBoundaryOffsets = false;

// The default factory for the front provider. The problem passes itself as both level and
// velocity, so the provider calls back into it and must not outlive it.
std::unique_ptr<spatial::FrontProvider<int>> trackedFront(std::vector<spatial::TGeoLimit<double>>& limits,
                                                          const MovingBoundarySetup& setup,
                                                          const spatial::SorvantaLevel& level,
                                                          const spatial::SorvantaVelocity& velocity) {
  return std::make_unique<spatial::TavroFront<int>>(limits, setup, level, velocity);
}

namespace problem_detail {

// Being a base class, this runs before the implementation's members are initialised, and those
// divide by the node counts and dereference the physiology. Faults are gathered in one text so
// that the user sees them together rather than one per attempt.
ValidationBase::ValidationBase(const MovingBoundarySetup& setup) {
  std::ostringstream faults;
  if (setup.maxTime == 0)
    faults << "Unset value "
           << "mbs.maxTime" << '\n';
  if (setup.frontTimeStep.empty())
    faults << "Unset value "
           << "mbs.frontTimeStep" << '\n';
  // What the time loop could not run with: it would never end or would divide by zero.
  if (!std::isfinite(setup.maxTime)) faults << "Bad value mbs.maxTime " << setup.maxTime << '\n';
  // An empty output step is allowed and means that the front time step is not fitted to an output
  // interval.
  double output = 0;
  if (!setup.outputTimeStep.empty() && !(wholeNumber(setup.outputTimeStep, output) && output > 0)) {
    faults << "Bad value mbs.outputTimeStep \"" << setup.outputTimeStep << "\", not a finite positive number"
           << '\n';
  }
  const Universe<2>::CountArray& nodes = Universe<2>::get().numNodes();
  if (nodes[0] == 0 || nodes[1] == 0)
    faults << "Bad value universe node count " << nodes[0] << " x " << nodes[1] << '\n';
  // Both directions are tested because one ratio multiplies both node counts, and either product
  // may leave the int range.
  if (!positiveIntCount(setup.numNodes.i, setup.frontToNodeRatio) ||
      !positiveIntCount(setup.numNodes.j, setup.frontToNodeRatio)) {
    faults << "Bad value front grid " << setup.numNodes.i << " x " << setup.numNodes.j
           << " nodes times ratio " << setup.frontToNodeRatio << ", not positive int counts" << '\n';
  }
  if (setup.physiology() == nullptr)
    faults << "Unset value "
           << "mbs.physiology" << '\n';
  std::string text = faults.str();
  if (!text.empty()) {
    text += " in MovingBoundarySetup ";
    throw std::invalid_argument(text);
  }
}

}  // namespace problem_detail

// Spacings are whole world units by integer division: a width of 1000 over 50 nodes gives 20. The
// validation has already ruled out zero node counts.
spatial::MeshDef<int, 2> MovingBoundaryParabolicProblemImpl::makeMeshDef(const World<int, 2>& w) {
  const std::array<spatial::TGeoLimit<int>, 2> limits = w.limits();
  const Universe<2>::CountArray& nodes = w.universe().numNodes();
  const int hx = (limits[0].high() - limits[0].low()) / nodes[0];
  const int hy = (limits[1].high() - limits[1].low()) / nodes[1];
  return spatial::MeshDef<int, 2>({limits[0].low(), limits[1].low()}, {hx, hy}, {nodes[0], nodes[1]});
}

// Shared by the newly built and the restored problem. A restored one starts with an empty mesh
// definition and noReactionState 0, a built one with 2, meaning not yet determined. The full
// volume is a cell's area in problem units: spacings of 20 by 20 at scale 10 give 400 / 100 = 4.
// The first spacing is cast to double so that the product is not formed in int.
MovingBoundaryParabolicProblemImpl::MovingBoundaryParabolicProblemImpl(const MovingBoundarySetup& s,
                                                                       Origin origin)
    : ValidationBase(s),
      running(false),
      world(World<int, 2>::get()),
      setup(s),
      generationCount(0),
      currentTime(0),
      maxTime(s.maxTime),
      frontTimeStep(0),
      stepBaseTime(0),
      stepBaseGeneration(0),
      meshInterval(0),
      noReactionState(origin == Origin::restored ? 0 : 2),
      meshDef(origin == Origin::restored ? spatial::MeshDef<int, 2>({0, 0}, {0, 0}, {0, 0})
                                         : makeMeshDef(world)),
      physiology(s.physiology()),
      environment{mesh, physiology, static_cast<int>(physiology->getNumVolumeVariables()),
                  static_cast<double>(meshDef.interval(spatial::cX)) * meshDef.interval(spatial::cY) /
                      (world.theScale() * world.theScale())},
      mesh(meshDef, environment),
      voronoiMesh(),
      progressPercent(0),
      estimateTime(false),
      startClock() {
  // Until run() computes a real target this value stands for no progress reports, and run() tests
  // for it again before printing the final line.
  percentInfo.nextGeneration = noProgress;
  const double scale = world.theScale();
  // These are static members, so the scale applies to all nodes in the process and not just to
  // this mesh.
  MeshElementNode::distanceScaled = scale;
  MeshElementNode::distanceScaledSquared = scale * scale;
}

// The order matters. The symbol table comes before the arrays sized from it and the expressions
// bound to it, those come before the factory, whose provider may call level() and velocity() at
// once, and the front must exist before nodes can be classified. The time step is worked out last.
MovingBoundaryParabolicProblemImpl::MovingBoundaryParabolicProblemImpl(const MovingBoundarySetup& s,
                                                                       const FrontProviderFactory& factory)
    : MovingBoundaryParabolicProblemImpl(s, Origin::built) {
  voronoiMesh.setMesh(mesh);
  const double scale = world.theScale();

  // The largest constant diffusion bounds the stable step.
  double maxD = DBL_MIN;
  // Species whose diffusion is not constant do not take part in this bound. If none is constant,
  // maxD stays at DBL_MIN, which keeps the division below defined and makes the limit so large
  // that it has no practical effect.
  for (size_t i = 0; i < physiology->getNumVolumeVariables(); i++) {
    const VolumeVariable& v = physiology->getVolumeVariable(i);
    if (v.isExpressionConstant(diffusionExpression)) {
      maxD = std::max(maxD, v.getExpressionConstantValue(diffusionExpression));
    }
  }

  physiology->buildSymbolTable();
  // The trailing parentheses zero the arrays, so a slot that has not been filled yet reads as 0.
  volumeValues.reset(new double[physiology->getVolumeSymbolTableSize()]());
  pointValues.reset(new double[physiology->getPointSymbolTableSize()]());
  const SimpleSymbolTable* table = physiology->getVolumeSymbolTable();
  levelExpression = std::make_unique<SExpression>(setup.levelFunction, table);
  frontVelocityX = std::make_unique<SExpression>(setup.frontVelocityFunctionX, table);
  frontVelocityY = std::make_unique<SExpression>(setup.frontVelocityFunctionY, table);

  const std::array<spatial::TGeoLimit<int>, 2> limits = world.limits();
  std::vector<spatial::TGeoLimit<double>> frontLimits = {
      spatial::TGeoLimit<double>(limits[0].low(), limits[0].high()),
      spatial::TGeoLimit<double>(limits[1].low(), limits[1].high())};
  // At this point running is still false, so a velocity that depends on species is computed from
  // the initial expressions; the nodes have no concentrations yet.
  frontProvider = factory(frontLimits, setup, *this, *this);
  if (!frontProvider) throw std::invalid_argument("no front provider");

  setInitialValues();
  setPointInitialValues();

  // The front time step, from the user's expression over the diffusion and mesh intervals.
  const double hx = meshDef.interval(spatial::cX) / scale;
  const double hy = meshDef.interval(spatial::cY) / scale;
  Tavro::MapTable values;
  // These names are what the user's step expression may refer to. The lengths are in problem
  // units, as is D.
  values["D"] = maxD;
  values["hx"] = hx;
  values["hy"] = hy;
  values["hmin"] = std::min(hx, hy);
  values["hmax"] = std::max(hx, hy);
  meshInterval = std::min(hx, hy);
  {
    Tavro::MTExpression stepExpression(setup.frontTimeStep, values);
    frontTimeStep = stepExpression.evaluate();
  }
  // The explicit diffusion bound h²/(4D): a mesh interval of 0.1 and D = 1 allow at most 0.0025. A
  // larger step is an error when the setup insists on its own step, and is otherwise lowered to
  // the limit.
  const double limit = meshInterval * meshInterval / (4 * maxD);
  if (frontTimeStep > limit) {
    if (setup.hardTime) {
      std::ostringstream m;
      m << "hard set input time step " << frontTimeStep << " greater than maximum allowed by problem ("
        << limit << ")";
      throwAt<std::logic_error>(m.str(), problemSource, 262);
    }
    frontTimeStep = limit;
  }
  if (!setup.outputTimeStep.empty()) {
    double interval = 0;
    std::istringstream(setup.outputTimeStep) >> interval;
    // Makes a whole number of steps fit one output interval. An interval of 0.1 with a step of
    // 0.03 gives trunc(3.33) + 1 = 4 steps of 0.025. Adding 1 makes a positive step strictly
    // smaller, so it stays within the diffusion limit; an interval of 1 with a step of 0.25
    // becomes 5 steps of 0.2.
    frontTimeStep = interval / (std::trunc(interval / frontTimeStep) + 1);
  }
  // Written as a negation so that NaN, which fails every comparison, is rejected along with zero,
  // negative and infinite steps.
  if (!(std::isfinite(frontTimeStep) && frontTimeStep > 0)) {
    std::ostringstream m;
    m << "front time step " << frontTimeStep << " from \"" << setup.frontTimeStep
      << "\" is not a finite positive number";
    throw std::invalid_argument(m.str());
  }

  tilingDebug();
  checkMeshSpacing();
}

MovingBoundaryParabolicProblemImpl::~MovingBoundaryParabolicProblemImpl() = default;

spatial::FrontProvider<int>& MovingBoundaryParabolicProblemImpl::getFrontProvider() const {
  if (!frontProvider) throw std::logic_error("a restored problem has no front provider");
  return *frontProvider;
}

// Checks that node positions agree with the mesh definition. Spacings must be even so that half a
// spacing is still a whole number of world units: 20 halves to 10, while 5 would lose its
// remainder.
void MovingBoundaryParabolicProblemImpl::checkMeshSpacing() const {
  const int hx = meshDef.interval(spatial::cX);
  const int hy = meshDef.interval(spatial::cY);
  if (hx % 2 != 0 || hy % 2 != 0) {
    std::ostringstream m;
    m << "spacings horiz " << hx << " and vert " << hy << " not even";
    throwAt<std::logic_error>(m.str(), problemSource, 331);
  }
  const long nx = static_cast<long>(meshDef.numCells(spatial::cX));
  const long ny = static_cast<long>(meshDef.numCells(spatial::cY));
  auto point = [](const MeshElementNode& n) {
    std::ostringstream p;
    p << '(' << n(spatial::cX) << ',' << n(spatial::cY) << ')';
    return p.str();
  };
  for (long i = 0; i + 1 < nx; i++) {
    for (long j = 0; j + 2 < ny; j++) {
      const MeshElementNode& a = *mesh.query(IndexVect(static_cast<int>(i), static_cast<int>(j)));
      const MeshElementNode& right = *mesh.query(IndexVect(static_cast<int>(i + 1), static_cast<int>(j)));
      const MeshElementNode& up = *mesh.query(IndexVect(static_cast<int>(i), static_cast<int>(j + 1)));
      // Positions are integers, so the gaps can be compared exactly, without a tolerance.
      const int hgap = right(spatial::cX) - a(spatial::cX);
      if (hgap != hx) {
        std::ostringstream m;
        m << "bad h gap between " << point(a) << " and " << point(right) << ", " << hgap << " != expected "
          << hx;
        throwAt<std::logic_error>(m.str(), problemSource, 347);
      }
      const int vgap = up(spatial::cY) - a(spatial::cY);
      if (vgap != hy) {
        std::ostringstream m;
        m << "bad v gap between " << point(a) << " and " << point(up) << ", " << vgap << " != expected "
          << hy;
        throwAt<std::logic_error>(m.str(), problemSource, 350);
      }
    }
  }
}

// Gives every node the full cell volume, then sorts nodes by the first front. Inside and boundary
// nodes get concentrations; nodes outside get none. Boundary nodes are also collected in
// boundaryNodes, the list that step() moves and adjusts from then on.
void MovingBoundaryParabolicProblemImpl::setInitialValues() {
  for (MeshElementNode& node : mesh) node.setInteriorVolume(environment.fullVolume);
  currentFront = frontProvider->retrieveFront();
  std::cout << "front size " << currentFront.size() << '\n';
  // Without points there is no outline to classify the nodes against, so the problem cannot be
  // built.
  if (currentFront.empty()) throw std::invalid_argument("empty front");
  LOGGER_MESSAGE(Logger::warn, "initial front has " << currentFront.size() << " points");
  voronoiMesh.setFront(currentFront);
  const Positions<MeshElementNode> positions = voronoiMesh.classify2(currentFront);
  for (MeshElementNode* node : positions.inside) {
    setConcentrations(*node);
    node->getControlVolume();
  }
  for (MeshElementNode* node : positions.boundary) {
    setConcentrations(*node);
    boundaryNodes.push_back(node);
    node->findNeighborEdges();
  }
}

// Storage for the species must be allocated before the values are set. A node converts to a
// CoordVect in problem units, so its position goes into the slots without further scaling. The
// time slot is 0 because these are starting values.
void MovingBoundaryParabolicProblemImpl::setConcentrations(MeshElementNode& node) {
  node.allocateSpecies();
  const SymbolIndexes& slots = physiology->getVolumeIndexes();
  const CoordVect p(node);
  volumeValues[slots.timeIndex] = 0;
  volumeValues[slots.spaceIndex] = p.x;
  volumeValues[slots.spaceIndex + 1] = p.y;
  for (size_t i = 0; i < physiology->getNumVolumeVariables(); i++) {
    node.setConcentration(
        i, physiology->getVolumeVariable(i).evaluateExpression(initialExpression, volumeValues.get()));
  }
}

// Point variables take their initial value as a constant, with no slots filled. Positions are
// updated afterwards because their evaluation reads the values just set.
void MovingBoundaryParabolicProblemImpl::setPointInitialValues() {
  for (size_t s = 0; s < physiology->getNumPointSubdomains(); s++) {
    for (Variable* v : physiology->getPointSubdomain(s).getVariables()) {
      v->setCurrSol(0, v->getExpressionConstantValue(initialExpression));
    }
  }
  updatePointPositions();
}

bool MovingBoundaryParabolicProblemImpl::noReaction() const {
  // The answer is computed on the first call and kept: 2 is undetermined, 1 means that no species
  // has a nonzero rate, 0 that at least one has. The search stops at the first such species.
  if (noReactionState == 2) {
    noReactionState = 1;
    for (size_t i = 0; i < physiology->getNumVolumeVariables(); i++) {
      if (physiology->getVolumeVariable(i).isExpressionNonZero(rateExpression)) {
        noReactionState = 0;
        break;
      }
    }
  }
  return noReactionState == 1;
}

// ---- callbacks and per-point services

double MovingBoundaryParabolicProblemImpl::level(double* p) const {
  const int x = physiology->getVolumeIndexes().spaceIndex;
  // The x and y slots are adjacent, so the conversion writes straight into the array from which
  // the expression is evaluated.
  world.toProblemDomain(p, volumeValues.get() + x);
  return levelExpression->evaluate(volumeValues.get());
}

// Callback for the front library. The point is in world coordinates and the expressions yield
// problem units, so the result is scaled back: a velocity of 0.5 at scale 10 is returned as 5. The
// normal buffer has MAXD entries because the library defines the vector length; only the first two
// are used here.
int MovingBoundaryParabolicProblemImpl::velocity(::Front* front, POINT* point, HYPER_SURF_ELEMENT* element,
                                                 HYPER_SURF* surface, double* out) const {
  double nor[MAXD] = {0};
  normal(point, element, surface, nor, front);
  const CoordVect v =
      frontVelocityProbDomain(CoordVect(Coords(point)[0], Coords(point)[1]), CoordVect(nor[0], nor[1]));
  out[0] = v.x * world.theScale();
  out[1] = v.y * world.theScale();
  return 0;
}

// The caller must have set the time and space slots first, since the initial expressions are
// evaluated from the same array that receives the results.
void MovingBoundaryParabolicProblemImpl::fillSpeciesFromInitial() const {
  const int first = physiology->getVolumeIndexes().firstVariableIndex;
  for (size_t i = 0; i < physiology->getNumVolumeVariables(); i++) {
    volumeValues[first + static_cast<int>(i)] =
        physiology->getVolumeVariable(i).evaluateExpression(initialExpression, volumeValues.get());
  }
}

// Takes a position in world coordinates and returns a velocity in problem units. Species values
// come from the nearest inside node once the simulation runs and from the initial expressions
// before that. They are loaded only if a velocity component depends on variables, which spares the
// node search for velocities of time, position and normal alone.
CoordVect MovingBoundaryParabolicProblemImpl::frontVelocityProbDomain(const CoordVect& position,
                                                                      const CoordVect& normal) const {
  static const char method[] = "frontVelocityProbDomain";
  Logger::debugEntry(method);
  // Every point gets its own slots, inside the world or not, so no point sees the previous one's.
  const SymbolIndexes& slots = physiology->getVolumeIndexes();
  const CoordVect p = world.toProblemDomain(position);
  volumeValues[slots.timeIndex] = currentTime;
  volumeValues[slots.spaceIndex] = p.x;
  volumeValues[slots.spaceIndex + 1] = p.y;
  volumeValues[slots.normalIndex] = normal.x;
  volumeValues[slots.normalIndex + 1] = normal.y;
  if (frontVelocityX->variableDependent() || frontVelocityY->variableDependent()) {
    if (running) {
      const MeshElementNode* n = findNearestInsidePoint(p);
      if (n == nullptr) {
        std::ostringstream m;
        m << "At t=" << currentTime << ", did not find an inside neighbor to point " << p
          << " for extrapolation";
        Logger::Debug(method, m.str());
        throw m.str();
      }
      const int first = slots.firstVariableIndex;
      for (size_t i = 0; i < physiology->getNumVolumeVariables(); i++) {
        volumeValues[first + static_cast<int>(i)] = n->getConcentrations()[i];
      }
    } else {
      fillSpeciesFromInitial();
    }
  }
  const CoordVect v(frontVelocityX->evaluate(volumeValues.get()),
                    frontVelocityY->evaluate(volumeValues.get()));
  Logger::debugExit(method);
  return v;
}

// Returns the node of the cell holding p if it is inside, and otherwise widens the search: the two
// adjoining cells on p's side, the diagonal between them, the ring of direct neighbours, then the
// second ring. The result is null if none of these is inside; a point whose cell is not in the
// mesh throws instead.
MeshElementNode* MovingBoundaryParabolicProblemImpl::findNearestInsidePoint(const CoordVect& p) const {
  static const char method[] = "findNearestInsidePoint";
  Logger::debugEntry(method);
  // Position in units of cells: the whole part is the cell index, and a fraction of 0.5 is the
  // cell's middle. With origin 0 and spacing 0.2, the point (0.53, 0.25) gives (2.65, 1.25) and so
  // cell (2, 1).
  const CoordVect r = (p - mesh.origin()) / mesh.spacing();
  // Cells beyond int (or no number at all) are out of the mesh like any other.
  const bool representable = r.x > INT_MIN && r.x < INT_MAX && r.y > INT_MIN && r.y < INT_MAX;
  const IndexVect cell =
      representable ? IndexVect(static_cast<int>(r.x), static_cast<int>(r.y)) : IndexVect(-1, -1);
  MeshElementNode* node = mesh.query(cell);
  if (node == nullptr) {
    std::ostringstream m;
    m << method << ", Point " << p << "@" << cell << " is out of domain boundary";
    throw m.str();
  }
  if (!node->isInside()) {
    // Picks the side of the cell on which p lies. For (2.65, 1.25) in cell (2, 1), sx is 1 and sy
    // is -1, so cells (3, 1) and (2, 0) are tried first and then the diagonal (3, 0).
    const int sx = r.x < cell.i + 0.5 ? -1 : 1;
    const int sy = r.y < cell.j + 0.5 ? -1 : 1;
    auto insideAt = [this](const IndexVect& c) -> MeshElementNode* {
      MeshElementNode* n = mesh.query(c);
      return n != nullptr && n->isInside() ? n : nullptr;
    };
    MeshElementNode* a = insideAt(IndexVect(cell.i + sx, cell.j));
    MeshElementNode* b = insideAt(IndexVect(cell.i, cell.j + sy));
    if (a != nullptr && b != nullptr) {
      // At equal distance the vertical neighbour b is taken.
      node = p.distance2(CoordVect(*a)) < p.distance2(CoordVect(*b)) ? a : b;
    } else if (a != nullptr || b != nullptr) {
      node = a != nullptr ? a : b;
    } else {
      node = insideAt(IndexVect(cell.i + sx, cell.j + sy));
    }
    // The full ring also covers the neighbours on the side away from p, which the steps above did
    // not look at.
    if (node == nullptr) node = findNearestInsidePointFromNeighbors(p, cell, 1);
    if (node == nullptr) {
      std::ostringstream m;
      m << "At t=" << currentTime << ", going into 2nd layer to find nearest inside point for point " << p;
      logAlways(m);
      node = findNearestInsidePointFromNeighbors(p, cell, 2);
    }
  }
  Logger::debugExit(method);
  return node;
}

// Searches the square ring of cells exactly `layer` away from the given one: 8 cells for layer 1,
// 16 for layer 2. Cells that are missing or not inside are passed over, and null means that none
// qualified.
MeshElementNode* MovingBoundaryParabolicProblemImpl::findNearestInsidePointFromNeighbors(
    const CoordVect& p, const IndexVect& cell, int layer) const {
  if (layer < 0) return nullptr;
  double best = std::numeric_limits<double>::max();
  MeshElementNode* answer = nullptr;
  for (int i = -layer; i <= layer; i++) {
    for (int j = -layer; j <= layer; j++) {
      // Skips the interior of the square, which belongs to smaller layers. For layer 2, offset (1,
      // -1) has maximum 1 and is skipped, while (2, 0) is kept.
      if (std::max(std::abs(i), std::abs(j)) < layer) continue;
      MeshElementNode* n = mesh.query(IndexVect(cell.i + i, cell.j + j));
      if (n == nullptr || !n->isInside()) continue;
      const double d = p.distance2(CoordVect(*n));
      // The strict comparison keeps the first node found when several are equally near, so the
      // result depends on the scan order.
      if (d < best) {
        best = d;
        answer = n;
      }
    }
  }
  return answer;
}

// Sets the velocity of each advected species at an inside node, in world units. All concentrations
// are loaded before the first evaluation because one species' velocity may depend on another's
// value.
void MovingBoundaryParabolicProblemImpl::computeAdvection(MeshElementNode& node) {
  if (!node.isInside()) return;
  LOGGER_MESSAGE(Logger::trace, NodeIndex{node} << " computeAdvection");
  const SymbolIndexes& slots = physiology->getVolumeIndexes();
  const CoordVect p(node);
  volumeValues[slots.timeIndex] = currentTime;
  volumeValues[slots.spaceIndex] = p.x;
  volumeValues[slots.spaceIndex + 1] = p.y;
  const size_t species = physiology->getNumVolumeVariables();
  for (size_t i = 0; i < species; i++) {
    volumeValues[slots.firstVariableIndex + static_cast<int>(i)] = node.getConcentrations()[i];
  }
  for (size_t i = 0; i < species; i++) {
    const VolumeVariable& v = physiology->getVolumeVariable(i);
    if (!v.isAdvected()) continue;
    // A species may give one component only; the missing one is 0.
    auto component = [&v, this](ExpressionIndex index) {
      return v.getExpression(index) == nullptr ? 0.0 : v.evaluateExpression(index, volumeValues.get());
    };
    const double vx = component(velocityXExpression);
    const double vy = component(velocityYExpression);
    node.setVelocity(i, CoordVect(vx, vy) * world.theScale());
  }
}

// Fills the time slot and the values of all point variables. The coordinate slots are left alone;
// a caller whose expressions need them sets them for each subdomain.
void MovingBoundaryParabolicProblemImpl::loadPointValues() {
  const SymbolIndexes& slots = physiology->getPointIndexes();
  pointValues[slots.timeIndex] = currentTime;
  for (size_t k = 0; k < physiology->getNumPointVariables(); k++) {
    pointValues[slots.firstVariableIndex + static_cast<int>(k)] =
        physiology->getPointVariable(k).getCurrSol(0);
  }
}

// One explicit Euler step: a value of 1 with rate -2 and dt 0.1 becomes 0.8. It must run while
// currentTime is still the start of the step, since loadPointValues() takes the time from there.
void MovingBoundaryParabolicProblemImpl::solvePointVariables(double dt) {
  loadPointValues();
  const SymbolIndexes& slots = physiology->getPointIndexes();
  for (size_t s = 0; s < physiology->getNumPointSubdomains(); s++) {
    const PointSubdomain& sub = physiology->getPointSubdomain(s);
    pointValues[slots.spaceIndex] = sub.getXPosition();
    pointValues[slots.spaceIndex + 1] = sub.getYPosition();
    // Rates read the values of the step's start: the slots are not refreshed here.
    for (Variable* v : sub.getVariables()) {
      v->getCurrSol()[0] += dt * v->evaluateExpression(rateExpression, pointValues.get());
    }
  }
  updatePointPositions();
}

void MovingBoundaryParabolicProblemImpl::updatePointPositions() {
  // Reloading is needed because solvePointVariables() changes the variables after it has filled
  // the slots.
  loadPointValues();
  for (size_t s = 0; s < physiology->getNumPointSubdomains(); s++) {
    physiology->getPointSubdomain(s).updatePosition(pointValues.get());
  }
}

// Ranks nodes by their distance from the boundary in steps to left, right, lower and upper
// neighbours. Boundary nodes get 0, their neighbours 1, the neighbours of inside nodes ranked 1 at
// most 2, and the remaining inside nodes 3. A row of one boundary node and three inside nodes goes
// from 0,3,3,3 to 0,1,3,3 and then to 0,1,2,3.
void MovingBoundaryParabolicProblemImpl::setBoundaryOffsetValues() {
  for (MeshElementNode& node : mesh) {
    if (node.mPos() == spatial::boundarySurface) {
      node.setSweepOffset(0);
    } else {
      node.setSweepOffset(node.isInside() ? 3 : 2);
    }
  }
  auto lowerNeighbors = [](MeshElementNode& node, std::uint8_t value) {
    for (const spatial::ElementOffset<2>& offset : naturalNeighborOffsets) {
      MeshElementNode* n = node.neighbor(offset);
      // Taking the minimum means that a rank is never raised, so boundary nodes keep their 0.
      if (n != nullptr) n->setSweepOffset(std::min(n->getSweepOffset(), value));
    }
  };
  // Each pass looks for a rank lower than the one it hands out, so nodes changed during the pass
  // do not trigger further changes in it. The passes must stay separate and in this order.
  for (MeshElementNode& node : mesh) {
    if (node.getSweepOffset() == 0) lowerNeighbors(node, 1);
  }
  for (MeshElementNode& node : mesh) {
    if (node.getSweepOffset() == 1 && node.isInside()) lowerNeighbors(node, 2);
  }
  if (compareOldNewBoundaryOffsets && !boundaryNodes.empty()) {
    boundaryNodes.front()->setBoundaryOffsetValues();
    logAlways(std::ostringstream("-----------Comparing old and new boundary offsets started "));
    for (const MeshElementNode& node : mesh) node.compareBoundaryOffsets();
    logAlways(std::ostringstream("------------Comparing old and new boundary offsets finished "));
  }
}

// ---- clients and progress

void MovingBoundaryParabolicProblemImpl::add(MovingBoundaryTimeClient& client) {
  LOGGER_MESSAGE(Logger::info, "added time client " << typeid(client).name());
  // A client added twice is kept once, so it is not notified twice per step. The list holds plain
  // pointers, so clients must outlive their use by the problem.
  for (const MovingBoundaryTimeClient* c : timeClients) {
    if (c == &client) return;
  }
  timeClients.push_back(&client);
}

// An element client is a time client as well and goes into both lists. Each list checks for
// duplicates itself, so a client already added for time only can still be added here.
void MovingBoundaryParabolicProblemImpl::add(MovingBoundaryElementClient& client) {
  LOGGER_MESSAGE(Logger::info, "added element client " << typeid(client).name());
  bool known = false;
  for (const MovingBoundaryElementClient* c : elementClients) known = known || c == &client;
  if (!known) elementClients.push_back(&client);
  add(static_cast<MovingBoundaryTimeClient&>(client));
}

// Every name is followed by a comma and a blank, the last one included: two clients give "a, b, ".
std::string MovingBoundaryParabolicProblemImpl::getOutputFiles() const {
  std::string names;
  for (const MovingBoundaryTimeClient* c : timeClients) names += c->outputName() + ", ";
  return names;
}

// Must be called before run(), which turns the percentage into a time interval when it starts. The
// value 0 is refused because run() takes it to mean that no progress is wanted.
void MovingBoundaryParabolicProblemImpl::reportProgress(unsigned char percent, bool estimate) {
  if (percent < 1 || percent > 99) {
    std::ostringstream m;
    m << "percent value " << static_cast<int>(percent) << " must be between 1 and 99";
    throwAt<std::domain_error>(m.str(), problemSource, 1838);
  }
  if (running) throw std::logic_error("Call to reportProgress( ) while simulation is running");
  progressPercent = percent;
  estimateTime = estimate;
}

void MovingBoundaryParabolicProblemImpl::calculateNextProgress(std::uint64_t generation, double stepSize) {
  // Turns the time between reports into a number of steps: an interval of 1 with a step of 0.03
  // gives 33 generations. An interval shorter than one step adds 0, so a report then falls due
  // after every step.
  percentInfo.nextGeneration = generation + static_cast<std::uint64_t>(percentInfo.progressDelta / stepSize);
  if (Logger::instance.enabled(Logger::debug, Logger::progressEstimate)) {
    std::ostringstream m;
    m << "PE lpt " << percentInfo.lastProgressTime << " pd " << percentInfo.progressDelta << " frontTimeStep "
      << stepSize << " current gen " << generation << " next Gen " << percentInfo.nextGeneration;
    logAlways(m);
  }
}

void MovingBoundaryParabolicProblemImpl::sendEvent(int status, double progress, double time,
                                                   const char* message) const {
  WorkerEvent event{status, progress, time, message};
  SimulationMessaging::setWorkerEvent(&event);
}

void MovingBoundaryParabolicProblemImpl::reportStepProgress() {
  // Rounded to the nearest whole percent, so 99.5 already counts as 100 and returns here. The
  // closing line and the final event are left to run().
  const long percent = static_cast<long>(std::floor(currentTime * 100 / maxTime + 0.5));
  if (percent > 99) return;
  if (estimateTime) {
    typedef std::chrono::seconds Seconds;
    const Seconds elapsed =
        std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now() - startClock);
    const bool pe = Logger::instance.enabled(Logger::debug, Logger::progressEstimate);
    if (pe) {
      std::ostringstream m;
      m << "PE percent " << percent << " elapsed " << elapsed.count();
      logAlways(m);
    }
    // Below one full second the elapsed count is 0 and would extrapolate to nothing, so no
    // estimate is given.
    if (elapsed.count() > 0) {
      const double thisRun = maxTime - percentInfo.startTime;
      const double thusFar = currentTime - percentInfo.startTime;
      // Linear extrapolation over the simulated time of this run: 30 seconds for 2 of 10 time
      // units give a total of 150 and leave 120. Subtracting startTime keeps time simulated before
      // this run out of the rate.
      const double tcalc = elapsed.count() * thisRun / thusFar;
      const int total = static_cast<int>(tcalc);
      const Seconds remaining(total - elapsed.count());
      std::cout << ", elasped time ";
      tavro_util::HoursMinutesSeconds<Seconds, 3>(elapsed).writeValue(std::cout);
      std::cout << ", estimated time remaining ";
      tavro_util::HoursMinutesSeconds<Seconds, 11>(remaining).writeValue(std::cout);
      if (pe) {
        std::ostringstream m;
        m << "PE thisRun " << thisRun << " thusFar " << thusFar << " t calc " << tcalc
          << " est total seconds " << total << ' ' << remaining.count() << " sec";
        logAlways(m);
      }
    }
  }
  std::cout << '\n' << std::flush;
  percentInfo.lastProgressTime = currentTime;
  // Recomputed at each report because step() may have shortened frontTimeStep since the last one.
  calculateNextProgress(generationCount, frontTimeStep);
  sendEvent(WorkerEvent::STATUS_PROGRESS, percent / 100.0, percentInfo.lastProgressTime, nullptr);
}

// ---- time loop

void MovingBoundaryParabolicProblemImpl::notifyClients(unsigned int generation, bool nodesChanged) {
  // Time clients hear of the step first; then each element client receives the inside nodes
  // followed by iterationComplete(). The exact comparison with maxTime works because
  // scheduledUpToEnd() returns maxTime itself for the last step.
  const GeometryInfo geometry{currentFront, nodesChanged};
  for (MovingBoundaryTimeClient* c : timeClients)
    c->time(currentTime, generation, currentTime == maxTime, geometry);
  for (MovingBoundaryElementClient* c : elementClients) {
    for (const MeshElementNode& node : mesh) {
      if (node.isInside()) c->element(node);
    }
    c->iterationComplete();
  }
}

void MovingBoundaryParabolicProblemImpl::run() {
  if (!frontProvider) throw std::logic_error("a restored problem has no front provider and cannot run");
  LOGGER_MESSAGE(Logger::info, "commence simulation");
  sendEvent(WorkerEvent::STATUS_MESSAGE, 0, 0, "Simulation started");
  ExplicitSolver solver(mesh);
  // From here on, front velocities read the nodes' concentrations instead of the initial
  // expressions, and reportProgress() refuses calls.
  running = true;
  if (progressPercent != 0) {
    percentInfo.startTime = currentTime;
    percentInfo.progressDelta = progressPercent / 100.0 * maxTime;
    calculateNextProgress(generationCount, frontTimeStep);
    if (estimateTime) startClock = std::chrono::steady_clock::now();
  }
  const matlabBridge::MatLabDebug& debug = matlabBridge::MatLabDebug::instance;
  const bool debugFront = debug.on("frontmove") || debug.on("frontmovefull");
  try {
    // A run that continues from a later generation skips this, as its nodes have already begun.
    if (generationCount == 0) {
      for (MeshElementNode& node : mesh) node.beginSimulation();
    }
    // Clients receive the starting state before any step is taken. The counter is raised only
    // afterwards, so the first step is iteration 1 and lies one step from the base.
    notifyClients(static_cast<unsigned int>(generationCount), true);
    sendEvent(WorkerEvent::STATUS_DATA, 0, 0, nullptr);
    if (debugFront) debugDump(generationCount, 's');
    generationCount++;
    while (maxTime > currentTime) {
      step(solver, debugFront);
    }
    if (percentInfo.nextGeneration != noProgress) {
      std::cout << "100 % complete";
      if (estimateTime) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startClock);
        std::cout << ", elasped time ";
        tavro_util::HoursMinutesSeconds<std::chrono::seconds, 3>(elapsed).writeValue(std::cout);
      }
      std::cout << '\n';
    }
    for (MovingBoundaryTimeClient* c : timeClients) c->simulationComplete();
    sendEvent(WorkerEvent::STATUS_PROGRESS, 1, currentTime, nullptr);
    sendEvent(WorkerEvent::STATUS_COMPLETED, 1, currentTime, nullptr);
  } catch (const std::exception& e) {
    // Logs where the run stopped and passes the same exception on to the caller.
    LOGGER_MESSAGE(Logger::fatal, "run( ) caught " << e.what() << " at iteration " << generationCount
                                                   << ", time " << currentTime);
    throw;
  }
}

// Takes one time step in phases, each finished for all its nodes before the next begins: choose
// the step, set advection velocities, move the front, react, diffuse and advect, then adjust the
// boundary nodes and redistribute mass. Later phases use what earlier ones left in the nodes, so
// the loops should not be merged or reordered.
void MovingBoundaryParabolicProblemImpl::step(ExplicitSolver& solver, bool debugFront) {
  const double t = currentTime;
  const std::uint32_t stepsFromBase = static_cast<std::uint32_t>(generationCount - stepBaseGeneration);
  // The time is computed from a base and a step count instead of by adding dt to the last time, so
  // rounding errors do not build up over many steps.
  const double scheduled = stepBaseTime + stepsFromBase * frontTimeStep;

  // The front may move at most half a mesh interval per step.
  double v2max = 0;
  for (const spatial::TPoint<int, 2>& p : currentFront) {
    const std::array<double, 2>& nor = p.frontNormal();
    const CoordVect v = frontVelocityProbDomain(CoordVect(p(spatial::cX), p(spatial::cY)), CoordVect(nor));
    v2max = std::max(v2max, v.x * v.x + v.y * v.y);
  }
  double tNext = scheduledUpToEnd(scheduled, maxTime);
  double dt = tNext - t;
  // Speed and mesh interval are both in problem units. With a front at rest the division yields
  // infinity, and the step is not restricted.
  const double limit = meshInterval / (2 * std::sqrt(v2max));
  if (dt > limit) {
    // Rounding the count up keeps the new step within the limit. An interval of 0.24 and speed 4
    // give a limit of 0.03; with the base at 0 and an end time of 1 that is 33.3, so 34 steps of
    // about 0.0294.
    const double steps = std::ceil((maxTime - stepBaseTime) / limit);
    // Guards the cast to int below; the negated form also catches a count that is NaN.
    if (!(steps <= INT_MAX)) {
      THROW_WITH_POSITION(std::range_error, "front moving at " << std::sqrt(v2max) << " needs more than "
                                                               << INT_MAX << " steps to reach " << maxTime);
    }
    frontTimeStep = (maxTime - stepBaseTime) / static_cast<int>(steps);
    // The base moves to the start of this step, which makes this step number 1 from the new base;
    // the next is then scheduled at t plus two of the shorter steps. The shorter step stays in
    // force even if the front slows down later.
    stepBaseGeneration = static_cast<int>(generationCount - 1);
    stepBaseTime = t;
    tNext = scheduledUpToEnd(t + frontTimeStep, maxTime);
    dt = tNext - t;
  }

  // Done while currentTime and the concentrations still belong to the start of the step.
  for (MeshElementNode& node : mesh) computeAdvection(node);
  // Kept for the message below, which reports the size before the front is replaced.
  const size_t frontSize = currentFront.size();
  if (!frontProvider->propagateTo(tNext)) {
    THROW_WITH_POSITION(std::runtime_error, "front did not reach time " << tNext << " from time " << t);
  }
  {
    std::ostringstream m;
    m << "t=" << t << ", t_next=" << tNext << ", dt=" << dt << ", iteration=" << generationCount
      << ", front has " << frontSize << " points";
    logAlways(m);
  }
  currentFront = frontProvider->retrieveFront();
  voronoiMesh.setFront(currentFront);

  // Every listed node must lie on the boundary here. One that does not means the list and the node
  // states have drifted apart, and the step is abandoned.
  for (MeshElementNode* node : boundaryNodes) {
    LOGGER_MESSAGE(Logger::trace, NodeIndex{*node} << " front move");
    if (node->mPos() != spatial::boundarySurface) throw std::domain_error("MoveFront");
    node->moveFront(currentFront);
  }
  for (MeshElementNode& node : mesh) {
    if (!node.isInside()) continue;
    LOGGER_MESSAGE(Logger::trace, MeshElementNodeIdent(node) << " react");
    try {
      node.react(t, dt);
    } catch (const ReverseLengthException& e) {
      // Writes both nodes involved to a Matlab file for diagnosis before the exception continues
      // upwards.
      tavro_util::CheckedOutputFile rle("rle.m");
      e.node().writeMatlab(rle, nullptr, false, 20);
      e.neighbor().writeMatlab(rle, nullptr, false, 20);
      throw;
    }
  }
  spatial::DiffuseAdvectCache* cache = mesh.cache();
  // The mesh may have no cache. If it has one, start() and finish() enclose the work for all
  // species, not for each one.
  if (cache != nullptr) cache->start();
  for (unsigned s = 0; s < physiology->getNumVolumeVariables(); s++) {
    // Species are solved one after another with the same solver: it is set for the species, each
    // node contributes through diffuseAdvect(), and solve() completes that species before the next
    // begins.
    solver.setStepAndSpecies(dt, s);
    for (MeshElementNode& node : mesh) {
      LOGGER_MESSAGE(Logger::trace, MeshElementNodeIdent(node) << " diffuseAdvect");
      node.diffuseAdvect(solver, s);
    }
    solver.solve();
  }
  if (cache != nullptr) cache->finish();
  // Must come before currentTime advances, because the point rates are evaluated at the start of
  // the step.
  solvePointVariables(dt);
  currentTime = tNext;
  if (debugFront) debugDump(generationCount, 'b');

  // The boundary list is brought into line with the new front here, so the loops below work on the
  // adjusted list. The returned flag is passed to the clients as a change of the node sets.
  const bool nodesChanged = voronoiMesh.adjustNodes(boundaryNodes);
  for (MeshElementNode* node : boundaryNodes) {
    LOGGER_MESSAGE(Logger::trace, MeshElementNodeIdent(*node) << " collectMass");
    // Only nodes in this state gather mass from their neighbours, and they do so before
    // applyFront() is called on any boundary node.
    if (node->getState() == MeshElementStateful::transOutBndNbrSet)
      node->collectMassFromNeighbors(currentFront);
  }
  for (MeshElementNode* node : boundaryNodes) {
    LOGGER_MESSAGE(Logger::trace, MeshElementNodeIdent(*node) << " applyFront");
    node->applyFront(currentFront, environment.fullVolume);
  }
  for (MeshElementNode& node : mesh) {
    LOGGER_MESSAGE(Logger::trace, NodeIndex{node} << " distributeLost");
    node.distributeMassToNeighbors();
  }
  for (MeshElementNode& node : mesh) {
    LOGGER_MESSAGE(Logger::trace, NodeIndex{node} << " end of cycle");
    node.endOfCycle();
  }
  // Ranks are computed once the nodes have finished the cycle, since they depend on each node's
  // final position relative to the front.
  setBoundaryOffsetValues();
  if (debugFront) debugDump(generationCount, 'a');

  // Clients get the number of the step just completed, while the progress check below compares the
  // already raised counter.
  const std::uint64_t generation = generationCount++;
  notifyClients(static_cast<unsigned int>(generation), nodesChanged);
  if (generationCount >= percentInfo.nextGeneration) reportStepProgress();
}

// ---- public object

MovingBoundaryParabolicProblem::MovingBoundaryParabolicProblem(const MovingBoundarySetup& setup)
    : MovingBoundaryParabolicProblem(setup, trackedFront) {}

// The implementation is held by a shared pointer, so copies of this object refer to the same
// running problem.
MovingBoundaryParabolicProblem::MovingBoundaryParabolicProblem(const MovingBoundarySetup& setup,
                                                               const FrontProviderFactory& factory)
    : sharedImpl(std::make_shared<MovingBoundaryParabolicProblemImpl>(setup, factory)) {}

MovingBoundaryParabolicProblem::MovingBoundaryParabolicProblem(const MovingBoundarySetup& setup,
                                                               std::istream& is)
    : sharedImpl(std::make_shared<MovingBoundaryParabolicProblemImpl>(setup, is)) {}

// Whole steps of the current size in the end time. The figure can change during a run, because
// step() may shorten the step.
long long MovingBoundaryParabolicProblem::numberTimeSteps() const {
  const double maxTime = sharedImpl->getMaxTime(), step = sharedImpl->getFrontTimeStep();
  // 0.3 / 0.1 evaluates to 2.9999999999999996 and truncates to 2. Three steps miss 0.3 by only
  // about 5.6e-17, within the tolerance of about 2.7e-16, so the result is raised to 3.
  double steps = std::trunc(maxTime / step);
  // A quotient a rounding error below a whole number: the schedule meets the end time one step later.
  if (std::fabs(maxTime - (steps + 1) * step) <= endRounding(maxTime)) steps += 1;
  // 2^63, the first double above the range of long long (LLONG_MAX itself rounds up to it).
  if (!(steps > LLONG_MIN && steps < 0x1p63)) return 0;
  // The cast is defined only for values in range; a quotient that is NaN or too large has already
  // returned 0.
  return static_cast<long long>(steps);
}

// Registers the node, mesh definition and mesh types along with the implementation, since a stored
// problem contains them. The token is a literal, so renaming the class does not change it.
void MovingBoundaryParabolicProblem::registerType() {
  MeshElementNode::registerType();
  spatial::MeshDef<int, 2>::registerType();
  MeshElementNode::NodeMesh::registerType();
  tavro_persist::Registrar::registerTypeToken("MovingBoundaryParabolicProblemImpl",
                                              typeid(MovingBoundaryParabolicProblemImpl));
}

}  // namespace moving_boundary
