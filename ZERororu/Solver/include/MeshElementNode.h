// The solver's mesh node: its world position and mesh index, its state in the time step's cycle, its
// control volume, its species amounts and its records of the neighbours it exchanges mass with.
//
// A node lives in its mesh's block and never moves; it reaches its mesh and physiology through the
// environment it was made with, which must outlive it. Neighbour records point at nodes of the same mesh.
#ifndef TAVRO_MESHELEMENTNODE_H
#define TAVRO_MESHELEMENTNODE_H
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <queue>
#include <unordered_set>
#include <vector>

#include "CoordVect.h"
#include "ElementOffset.h"
#include "MPoint.h"
#include "MeshElement.h"
#include "MeshElementStateful.h"
#include "Segment.h"
#include "Volume.h"

namespace spatial {
template <class T, int N, class E>
class Mesh;
template <class T, int N>
class MeshDef;
class DiffuseAdvectCache;

/// "interior", "boundary" or "outside"; other values write nothing.
std::ostream& operator<<(std::ostream& os, SurfacePosition position);
}  // namespace spatial

namespace matlabBridge {
template <class T>
struct FigureLimits;
}

namespace moving_boundary {

class MeshElementNode;
class Physiology;
class ExplicitSolver;
class VoronoiMesh;

/// A node's record of one neighbour: the neighbour, the distance between the two nodes and the length
/// of the edge their control volumes share (world units), and one advection half flux per volume
/// species. The record owns its half-flux array; moving a record moves it.
class MeshElementNeighbor : public tavro_persist::Persistent {
 public:
  /// No element, both lengths 0, no half-flux array.
  MeshElementNeighbor() : element(nullptr), distanceTo(0), edgeLength(0) {}
  /// A record of `neighbor` with both lengths 0 and a zeroed half flux per volume species of its
  /// environment.
  explicit MeshElementNeighbor(MeshElementNode* neighbor);
  /// Restores what persist wrote; the element is the owner's neighbour at the stored offset (none for
  /// offset 0, 0 or outside the mesh); a fresh zeroed half-flux array.
  MeshElementNeighbor(std::istream& is, const MeshElementNode& owner);
  MeshElementNeighbor(MeshElementNeighbor&&) = default;
  MeshElementNeighbor& operator=(MeshElementNeighbor&&) = default;

  /// The token, the element offset from the owner (0, 0 without element), distanceTo and edgeLength.
  /// An offset beyond a signed byte throws std::out_of_range.
  void persist(std::ostream& os, const MeshElementNode& owner) const;

  MeshElementNode* element;            ///< the neighbour, null for none (not owned)
  double distanceTo;                   ///< distance between the nodes, world units
  double edgeLength;                   ///< length of the shared control-volume edge, world units
  std::unique_ptr<double[]> halfFlux;  ///< one advection half flux per volume species, or none
};

/// Prints a node as its mesh index "[i,j]", a blank and its state name.
struct MeshElementNodeIdent {
  explicit MeshElementNodeIdent(const MeshElementNode& n) : node(n) {}
  const MeshElementNode& node;  ///< the printed node (borrowed)
};
std::ostream& operator<<(std::ostream& os, const MeshElementNodeIdent& ident);

/// One node of the solver's mesh (see the file comment).
class MeshElementNode : public spatial::MPoint<int, 2>, public spatial::VolumeMonitor {
 public:
  typedef MeshElementStateful::State State;
  typedef spatial::Volume<int, double, 2> VolumeType;
  typedef spatial::Mesh<int, 2, MeshElementNode> NodeMesh;

  /// The context every node of a problem is made with. The mesh reference is the node mesh itself,
  /// bound before the mesh builds its nodes; mesh and physiology must outlive the nodes.
  struct Environment {
    const NodeMesh& mesh;          ///< the node mesh (its definition: start, interval, counts)
    const Physiology* physiology;  ///< the model, may be null where no species are used
    int numVolumeSpecies;          ///< number of the physiology's volume variables
    double fullVolume;             ///< area of a whole control volume in problem units
  };

  /// World scale and its square: world areas / distanceScaledSquared are problem areas. 1.0 until a
  /// problem sets them.
  static double distanceScaled;
  static double distanceScaledSquared;
  /// The unset value of boundaryOffset.
  static constexpr std::uint8_t unsetBoundaryOffset = 255;

  /// A node at mesh index (index[0], index[1]) and world position (position[0], position[1]).
  MeshElementNode(const Environment& env, const unsigned long* index, const int* position);
  /// Restores the node record persist wrote (see persist). A state outside 0 to 21 throws
  /// std::out_of_range; a boundary-neighbour count beyond the bytes left throws std::length_error.
  MeshElementNode(const Environment& env, std::istream& is);
  MeshElementNode(const MeshElementNode&) = delete;
  MeshElementNode& operator=(const MeshElementNode&) = delete;
  ~MeshElementNode() override;

  /// Position class of the state; the states without one report badState("mPos def").
  spatial::SurfacePosition mPos() const;
  /// Whether the node counts as inside (boundary nodes do); initial, bndMassCollectedFrontApplied and
  /// unnamed states report badState("isInside").
  bool isInside() const;
  /// Classification of a fresh node: interior gives initialInside, boundary initialBoundary, outside
  /// outStable; other values change nothing. Only initial and initialInside accept it.
  void setInitialPos(spatial::SurfacePosition p);
  /// Change of position class during a step (see the state table in the source).
  void setPos(spatial::SurfacePosition p);
  /// The context the node was made with.
  const Environment& getEnvironment() const { return *environment; }
  /// Stores the state.
  void setState(State s);
  /// The current state.
  State getState() const { return state; }
  /// Writes the identification and " in " op to standard output, then throws std::logic_error.
  [[noreturn]] void badState(const char* op) const;
  /// The node at index + offset, or null outside the mesh.
  MeshElementNode* neighbor(const spatial::ElementOffset<2>& offset) const;

  /// The control volume, built on demand from the state (the cell square for interior nodes).
  const VolumeType& getControlVolume() const;
  /// The node's mesh cell square as one closed polygon, without monitor.
  VolumeType createInsidePolygon() const;
  /// The Voronoi cell.
  const VolumeType& getVoronoiVolume() const { return voronoiVolume; }
  /// Empties the segment cache when the control volume changes.
  void volumeChanged() override;
  /// Rebuilds the segment cache: the control volume's edges, axis-parallel ones longer than the mesh
  /// interval cut at the grid lines, sorted. An empty volume prints "vtos on empty volume " and gives
  /// no segments.
  void volumeToSegments();
  /// The segment cache (empty until volumeToSegments).
  const std::vector<spatial::Segment<int, 2>>& getSegments() const { return segments; }

  /// Wires the node to its mesh: the face neighbours left, right, below, above fill the interior
  /// records from the first (distance and edge from the interval, zeroed half fluxes; later records
  /// keep what they held), the diagonal neighbours fill cornerNeighbors from the first.
  void wireMeshNeighbors();
  /// The diagonal neighbours, packed from the first entry; null where absent.
  const std::array<MeshElementNode*, 4>& getCornerNeighbors() const { return cornerNeighbors; }
  /// Rebuilds the Voronoi cell and the boundary records from `nodes` (the Voronoi neighbours). Accepts
  /// transOutBndSetBnd (becomes transOutBndNbrSet), initialBoundary, bndDiffAdvDone and transInBnd;
  /// an empty list throws std::logic_error "implement isolated point".
  void updateBoundaryNeighbors(const VoronoiMesh& mesh, std::vector<MeshElementNode*>& nodes);
  /// The rebuild behind updateBoundaryNeighbors: the cell from the Voronoi mesh, one record per node.
  void processBoundaryNeighbors(const VoronoiMesh& mesh, std::vector<MeshElementNode*>& nodes);
  /// Makes the boundary record of one neighbour for `node`: the neighbour's own distance to the node
  /// when it has a positive one (both records of a pair agree; "oops " and the integer distance when
  /// that differs), else the integer distance truncated.
  class SetupBoundaryNeighbor {
   public:
    explicit SetupBoundaryNeighbor(const MeshElementNode& node) : node_(node) {}
    MeshElementNeighbor operator()(MeshElementNode* neighbor) const;

   private:
    const MeshElementNode& node_;  ///< the node whose records are built (borrowed)
  };
  /// Sets each boundary record's edgeLength to the length the two control volumes share (0 without a
  /// shared edge; half fluxes zeroed too). Accepts initialBoundary and bndFrontMoved (which becomes
  /// bndNbrEdgesFound).
  void findNeighborEdges();

  /// The control volume becomes the Voronoi cell cut by the front (closed ring, world coordinates).
  /// Outside the initial state an empty result writes "debugEmpty.m" and throws std::logic_error
  /// "empty boundary front"; several rings write "multiregion<k>.m" and are kept.
  void formBoundaryPolygon(const std::vector<spatial::TPoint<int, 2>>& front);
  /// Start of a step: a bndStable node forms its polygon and becomes bndFrontMoved; inStable stays.
  void moveFront(const std::vector<spatial::TPoint<int, 2>>& front);
  /// End of a step: boundary nodes form their polygon and become bndFrontApplied (a node that collected
  /// mass only changes state); interior and outside nodes stay. `t` is not used.
  void applyFront(const std::vector<spatial::TPoint<int, 2>>& front, double t);
  /// Does nothing.
  void applyFrontLegacyVoronoiSet(const std::vector<spatial::TPoint<int, 2>>&) {}

  /// Hashes a node by its address.
  struct IdentityHash {
    size_t operator()(const MeshElementNode* n) const { return std::hash<const MeshElementNode*>()(n); }
  };
  typedef std::unordered_set<const MeshElementNode*, IdentityHash> VisitedSet;
  /// Labels boundaryOffset breadth-first from this boundary node over the mesh neighbours: 0 on
  /// boundary nodes, else one more than the offering node, capped at 3 (inside) or 2 (outside). A node
  /// not on the boundary or already labelled throws std::domain_error.
  void setBoundaryOffsetValues();
  /// One step of that labelling from this node; the call made with an empty queue drains it.
  void propagateBoundaryValue(VisitedSet& visited, std::queue<MeshElementNode*>& queue);
  /// One line through the logger's destination when sweepOffset and boundaryOffset differ.
  void compareBoundaryOffsets() const;
  /// Sets the problem's distance class.
  void setSweepOffset(std::uint8_t offset) { sweepOffset = offset; }

  /// Test support: the numbering of the debug files "miss<k>.m" and "multiregion<k>.m" starts again.
  static void resetDebugFileCounters();

  /// Area of a full cell in problem units; -1 until the problem sets it.
  double getInteriorVolume() const { return interiorVolume; }
  void setInteriorVolume(double v) { interiorVolume = v; }
  /// The node's volume in problem units by state; states without one report badState("volumePD").
  double volumePD() const;
  /// Sizes the species fields and the value array to the physiology and writes the node's x and y in
  /// problem coordinates into their slots; std::logic_error before the physiology's tables are built.
  void allocateSpecies();
  /// Initial concentration: mass = volumePD * value and the concentration slot; values of 0 or below
  /// change nothing; NaN throws std::invalid_argument; a species beyond the count std::out_of_range.
  void setConcentration(unsigned long species, double value);
  /// The same for a diffusion result, written to transMass.
  void setTransConcentration(unsigned long species, double value);

  /// Start of a run: initialInside becomes inStable, initialBoundary bndStable, each taking its volume
  /// as lastVolume; outStable stays; other states report badState("beginSimulation").
  void beginSimulation();
  /// The reaction step of an inside node: adds source x lastVolume x timeStep to every amount (all
  /// sources read the concentrations of the step's start), then evaluates the diffusion coefficients
  /// and the advection half flux of every neighbour record for the diffusion-advection pass. Throws
  /// ReverseLengthException when a neighbour's record of this node has another edge length.
  void react(double time, double timeStep);
  /// Hands this inside node's coefficients of one species to the solver (nothing for other nodes).
  /// SOLVER offers setCoefficent and setSolvingFor; instantiated for ExplicitSolver.
  template <class SOLVER>
  void diffuseAdvect(SOLVER& solver, unsigned species);
  /// A node that entered the boundary forms its control volume from `front` and takes from each
  /// giving neighbour that neighbour's concentration times their overlap.
  void collectMassFromNeighbors(const std::vector<spatial::TPoint<int, 2>>& front);
  /// A node the front left outside gives its amounts to the bndFrontApplied neighbours by overlap and
  /// becomes outStable; what no neighbour overlaps is lost. Other states: nothing.
  void distributeMassToNeighbors();
  /// Last phase of a step: amounts, volumes and concentrations up to date, back to a stable state.
  void endOfCycle();
  const std::vector<double>& getMass() const { return mass; }
  const std::vector<double>& getTransMass() const { return transMass; }
  /// Values of the volume symbol table's slots: concentrations, then t, x, y, z and the normals.
  const std::vector<double>& getConcentrations() const { return concValue; }
  /// Sets the advection velocity (world units per time) of species `species`.
  void setVelocity(unsigned long species, const CoordVect& v) { velocity.at(species) = v; }
  /// The advection velocity per species, world units per time.
  const std::vector<CoordVect>& getVelocities() const { return velocity; }
  /// Slot of t in the value array, -1 before allocateSpecies.
  long long getTIndex() const { return tIndex; }
  double getLastVolume() const { return lastVolume; }

  std::uint8_t getBoundaryOffset() const { return boundaryOffset; }
  std::uint8_t getSweepOffset() const { return sweepOffset; }
  /// Whether the neighbour list in use is the four interior records.
  bool usesInteriorNeighbors() const { return neighbors == interiorNeighbors.data(); }
  /// The neighbour list in use: four interior records or every boundary record.
  const MeshElementNeighbor* neighborList() const { return neighbors; }
  size_t neighborCount() const {
    return usesInteriorNeighbors() ? interiorNeighbors.size() : boundaryNeighbors.size();
  }
  const std::array<MeshElementNeighbor, 4>& getInteriorNeighbors() const { return interiorNeighbors; }
  const std::vector<MeshElementNeighbor>& getBoundaryNeighbors() const { return boundaryNeighbors; }

  /// Writes the node record: the point and mesh-point parts, the node token, state, interiorVolume,
  /// control volume, mass, transMass, concValue, the four interior records, the boundary flag and (when
  /// set) the boundary records, the Voronoi cell and a spare word.
  void persist(std::ostream& os) const;
  /// MATLAB statements of the node: its Voronoi cell (red, when both volumes are non-empty), its
  /// position (green) with its index as text and, unless suppressed, each control-volume ring (black).
  /// Limits, when given, are widened to the plotted rings and the world origin. Precision 0 means 6.
  void writeMatlab(std::ostream& os, matlabBridge::FigureLimits<int>* limits = nullptr,
                   bool suppressPolygons = false, int precision = 0) const;
  /// MATLAB statements of the node's position, its index at (0, 1), `volume` (green), `cell` (red) and,
  /// when given, the front as one polygon (magenta).
  void genDebugPlot(std::ostream& os, const VolumeType& volume, const VolumeType& cell,
                    const std::vector<spatial::TPoint<int, 2>>* front = nullptr) const;
  /// One line "i,j,<position class>,x,y" per point of the control volume's first ring; outside nodes
  /// write nothing.
  void listBoundary(std::ostream& os) const;

  /// A diffusion-advection check cache for a mesh (the caller owns it).
  static spatial::DiffuseAdvectCache* createCache(const spatial::MeshDef<int, 2>& def);
  /// Always true.
  static bool debugSetState() { return true; }
  /// Registers the tokens of the node record and its parts.
  static void registerType();

 private:
  friend struct NodeTestAccess;  // tests set up records directly
  /// The miss report of findNeighborEdges for this node and neighbour n.
  void reportMiss(MeshElementNode& n);
  /// The construction values around the point and index; no creation line.
  MeshElementNode(const Environment& env, const spatial::MPoint<int, 2>& point);
  /// Logs the creation line at level trace.
  void logCreation() const;
  /// The environment's mesh.
  const NodeMesh& mesh() const;
  /// std::out_of_range naming the node when `species` is not below `count`.
  void requireSpecies(unsigned long species, size_t count) const;
  /// Amount and concentration of one species from a value, into `amounts`.
  void storeConcentration(std::vector<double>& amounts, unsigned long species, double value);
  /// The record of `node` in the neighbour list in use, or null.
  MeshElementNeighbor* recordOf(const MeshElementNode* node);
  /// std::logic_error naming the first record of the list in use without element.
  void requireNeighborElements() const;
  /// std::logic_error: record k of the list in use has no element.
  [[noreturn]] void nullNeighbor(size_t k) const;
  /// Sets the half fluxes of one record for every species (the neighbour's edges already checked).
  void computeHalfFluxes(MeshElementNeighbor& record);
  /// Area shared with another node's control volume, in problem units.
  double overlapWith(const MeshElementNode& other) const;
  /// Writes massLost.m: this node and each neighbour.
  void writeMassLost() const;
  /// Writes the next collection<NN>.m: this node's, the giving neighbour's and their shared control
  /// volume, their areas, the neighbour's first amount and the `transfer` taken from it.
  void writeCollection(const MeshElementNode& nb, const VolumeType& overlap, double transfer) const;

  const Environment* environment;                        ///< not owned
  State state;                                           ///< current state
  std::uint8_t boundaryOffset;                           ///< propagated distance class; 255 unset
  std::uint8_t sweepOffset;                              ///< the problem's distance class
  double interiorVolume;                                 ///< full cell area, problem units
  mutable VolumeType controlVolume;                      ///< monitor: the node itself
  std::vector<spatial::Segment<int, 2>> segments;        ///< cache of the control volume's edges
  std::vector<double> mass;                              ///< amount per species
  std::vector<double> transMass;                         ///< amount during the step
  std::vector<double> concValue;                         ///< value array of the volume symbol table
  std::vector<double> diffusionValue;                    ///< diffusion coefficient per species
  long long tIndex;                                      ///< slot of t; -1 before allocateSpecies
  std::array<MeshElementNeighbor, 4> interiorNeighbors;  ///< mesh neighbours
  MeshElementNeighbor* neighbors;  ///< list in use: interiorNeighbors or boundaryNeighbors
  std::vector<MeshElementNeighbor> boundaryNeighbors;  ///< Voronoi neighbours of a boundary node
  std::array<MeshElementNode*, 4> cornerNeighbors;     ///< diagonal neighbours, null where absent
  VolumeType voronoiVolume;                            ///< the Voronoi cell, no monitor
  std::int32_t spareWord;                              ///< always 0; persisted
  std::vector<CoordVect> velocity;                     ///< advection velocity per species, world units
  double lastVolume;                                   ///< volume at the end of the previous cycle
};

}  // namespace moving_boundary

#endif
