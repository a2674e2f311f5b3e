// The solver's driver: a problem built from a setup owns the node mesh, its Voronoi view, the compiled
// level and front-velocity expressions and the front provider, and advances species and front in time.
//
// One problem exists at a time: construction sets the process-wide node distance scales. The front
// provider calls back into the problem (level, velocity) on the same thread.
#ifndef TAVRO_MOVINGBOUNDARYPARABOLICPROBLEM_H
#define TAVRO_MOVINGBOUNDARYPARABOLICPROBLEM_H
#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CoordVect.h"
#include "FrontProvider.h"
#include "GeoLimit.h"
#include "IndexVect.h"
#include "Mesh.h"
#include "MeshDef.h"
#include "MeshElementNode.h"
#include "MovingBoundarySetup.h"
#include "SExpression.h"
#include "SorvantaCallbacks.h"
#include "TPoint.h"
#include "VoronoiMesh.h"
#include "World.h"

namespace moving_boundary {

class Physiology;
class ExplicitSolver;

/// What a time client learns about the front of a generation.
struct GeometryInfo {
  const std::vector<spatial::TPoint<int, 2>>& boundary;  ///< the current front, world coordinates
  bool nodesChanged;  ///< whether this step's node adjustment rebuilt the boundary-node list
};

/// An observer of the time loop, told of every generation and of the end of the run.
class MovingBoundaryTimeClient {
 public:
  virtual ~MovingBoundaryTimeClient() = default;
  /// The client's output file name or names.
  virtual std::string outputName() const = 0;
  /// Called once per generation, `last` for the one that ends at the end time.
  virtual void time(double t, unsigned int generation, bool last, const GeometryInfo& geometry) = 0;
  /// Called once when the run ends normally.
  virtual void simulationComplete() = 0;
};

/// A time client that also sees every inside or boundary node of every generation.
class MovingBoundaryElementClient : public MovingBoundaryTimeClient {
 public:
  /// Called once per node whose isInside() holds, in mesh iteration order.
  virtual void element(const MeshElementNode& node) = 0;
  /// Called after the last element call of a generation.
  virtual void iterationComplete() = 0;
};

/// Makes the provider that moves a problem's front, over the front-tracking domain (x then y world
/// limits), the setup and the problem as level and velocity provider.
typedef std::function<std::unique_ptr<spatial::FrontProvider<int>>(
    std::vector<spatial::TGeoLimit<double>>& limits, const MovingBoundarySetup& setup,
    const spatial::SorvantaLevel& level, const spatial::SorvantaVelocity& velocity)>
    FrontProviderFactory;

/// The front-tracking library's provider; the factory every problem uses unless told otherwise.
std::unique_ptr<spatial::FrontProvider<int>> trackedFront(std::vector<spatial::TGeoLimit<double>>& limits,
                                                          const MovingBoundarySetup& setup,
                                                          const spatial::SorvantaLevel& level,
                                                          const spatial::SorvantaVelocity& velocity);

namespace problem_detail {
/// Checks a setup before anything is built from it; std::invalid_argument listing every fault.
class ValidationBase : public spatial::SorvantaLevel, public spatial::SorvantaVelocity {
 protected:
  explicit ValidationBase(const MovingBoundarySetup& setup);
};
}  // namespace problem_detail

/// The problem's state and its operations; MovingBoundaryParabolicProblem forwards to it.
class MovingBoundaryParabolicProblemImpl final : public problem_detail::ValidationBase {
 public:
  typedef spatial::Mesh<int, 2, MeshElementNode> NodeMesh;
  typedef std::vector<spatial::TPoint<int, 2>> FrontPoints;

  /// Progress bookkeeping of a run.
  struct ProgressPercentInfo {
    double startTime = 0;              ///< simulation time when the run began
    double lastProgressTime = 0;       ///< time of the last report
    double progressDelta = 0;          ///< simulation time between reports
    std::uint64_t nextGeneration = 0;  ///< generation at or after which the next report is due
  };
  /// nextGeneration value meaning "no progress reports".
  static constexpr std::uint64_t noProgress = ~std::uint64_t(0);

  MovingBoundaryParabolicProblemImpl(const MovingBoundarySetup& setup, const FrontProviderFactory& factory);
  /// Restores counters, front points, mesh definition, mesh, full volume, node lists and progress
  /// settings from their saved layout. The restored problem has no front provider, expressions or value
  /// arrays: it answers the accessors that do not reach the front and can be plotted and saved again,
  /// but not run.
  /// Counts beyond the bytes left throw std::length_error, node positions beyond the restored mesh
  /// std::out_of_range, a stream that ends early std::ios_base::failure.
  MovingBoundaryParabolicProblemImpl(const MovingBoundarySetup& setup, std::istream& is);
  ~MovingBoundaryParabolicProblemImpl();
  MovingBoundaryParabolicProblemImpl(const MovingBoundaryParabolicProblemImpl&) = delete;
  MovingBoundaryParabolicProblemImpl& operator=(const MovingBoundaryParabolicProblemImpl&) = delete;

  // Front-provider callbacks.
  double level(double* p) const override;
  int velocity(::Front* front, POINT* point, HYPER_SURF_ELEMENT* element, HYPER_SURF* surface,
               double* out) const override;

  /// Front velocity (problem units per time) at a world position with unit normal `normal`.
  CoordVect frontVelocityProbDomain(const CoordVect& position, const CoordVect& normal) const;
  /// The nearest node whose isInside() holds to `p` (problem coordinates), or null; a std::string
  /// when `p` lies beyond the mesh.
  MeshElementNode* findNearestInsidePoint(const CoordVect& p) const;
  /// The nearest inside node on the square ring `layer` cells around `cell`, or null.
  MeshElementNode* findNearestInsidePointFromNeighbors(const CoordVect& p, const IndexVect& cell,
                                                       int layer) const;
  /// Fills an inside node's advection velocity of every advected species.
  void computeAdvection(MeshElementNode& node);
  /// One explicit Euler step of every point variable, then the point positions move.
  void solvePointVariables(double dt);
  /// Refreshes the point values and moves every point subdomain.
  void updatePointPositions();
  /// Labels every node with its distance class from the boundary (0 to 3).
  void setBoundaryOffsetValues();

  /// Advances to the end time.
  void run();
  void add(MovingBoundaryTimeClient& client);
  void add(MovingBoundaryElementClient& client);
  std::string getOutputFiles() const;
  void reportProgress(unsigned char percent, bool estimateTime);
  bool noReaction() const;

  /// Writes the record the restoring constructor reads: token, counters, front points, mesh definition,
  /// mesh, full volume, the three node lists as 2-byte storage positions and the progress settings.
  /// A mesh of more than 65,536 nodes throws std::out_of_range and a listed node that is not one of the
  /// mesh's std::logic_error, both before anything is written; a stream that does not take the whole
  /// record throws std::ios_base::failure. The stream is flushed.
  void persist(std::ostream& os) const;
  /// MATLAB picture of every node's control volume coloured by the first species' concentration.
  void plotPolygons(std::ostream& os) const;
  /// MATLAB picture of every node's control volume coloured by its area, each single-ring area
  /// checked in MATLAB against polyarea.
  void plotAreas(std::ostream& os) const;
  /// Writes "frontmove<generation, at least 3 digits><marker>.m": every node marked by position class
  /// and distance from the boundary, with the current front.
  void debugDump(std::uint64_t generation, char marker) const;
  /// Test support: the full-dump choice is read from its channel again at the next dump.
  static void resetDebugDumpChoice();

  const spatial::MeshDef<int, 2>& getMeshDef() const { return meshDef; }
  NodeMesh& getMesh() { return mesh; }
  const NodeMesh& getMesh() const { return mesh; }
  const Physiology* getPhysiology() const { return physiology; }
  const MovingBoundarySetup& getSetup() const { return setup; }
  double getFrontTimeStep() const { return frontTimeStep; }
  double getMeshInterval() const { return meshInterval; }
  double getMaxTime() const { return maxTime; }
  double getCurrentTime() const { return currentTime; }
  std::uint64_t getGenerationCount() const { return generationCount; }
  const FrontPoints& getCurrentFront() const { return currentFront; }
  const std::vector<MeshElementNode*>& getBoundaryNodes() const { return boundaryNodes; }
  const std::vector<MeshElementNode*>& getReservedNodesA() const { return reservedNodesA; }
  const std::vector<MeshElementNode*>& getReservedNodesB() const { return reservedNodesB; }
  double getFullVolume() const { return environment.fullVolume; }
  double getStepBaseTime() const { return stepBaseTime; }
  int getStepBaseGeneration() const { return stepBaseGeneration; }
  unsigned char getProgressPercent() const { return progressPercent; }
  bool getEstimateTime() const { return estimateTime; }
  /// The front provider; std::logic_error for a restored problem, which has none.
  spatial::FrontProvider<int>& getFrontProvider() const;
  const ProgressPercentInfo& getPercentInfo() const { return percentInfo; }

  /// Switch for comparing the problem's offsets with the node-side propagation; false.
  static bool compareOldNewBoundaryOffsets;

 private:
  /// How a problem comes to be: built from its setup or restored from its saved layout.
  enum class Origin { built, restored };
  /// The part both constructors share: the setup checked and copied, the counters zero, the node
  /// statics set; a built problem's mesh from the world, a restored problem's mesh empty until read.
  MovingBoundaryParabolicProblemImpl(const MovingBoundarySetup& setup, Origin origin);
  void setInitialValues();
  void setConcentrations(MeshElementNode& node);
  void setPointInitialValues();
  void computeFrontTimeStep();
  void checkMeshSpacing() const;
  void step(ExplicitSolver& solver, bool debugFront);
  void notifyClients(unsigned int generation, bool nodesChanged);
  void calculateNextProgress(std::uint64_t generation, double step);
  void reportStepProgress();
  void sendEvent(int status, double progress, double time, const char* message) const;
  /// The "tiling" and "tilingmovie" scripts of the node control volumes, when their channels are on.
  void tilingDebug() const;
  /// The storage positions of a node list, for the saved record; std::logic_error naming the list
  /// (`what`) for a node that is not one of the mesh's.
  std::vector<std::uint16_t> storedPositions(const std::vector<MeshElementNode*>& nodes,
                                             const char* what) const;
  /// Reads one saved node list: a count, then 2-byte storage positions in the restored mesh.
  void restoreNodeList(std::istream& is, std::vector<MeshElementNode*>& nodes, const char* what);
  void fillSpeciesFromInitial() const;
  /// pointValues: t = currentTime and every point variable's current value.
  void loadPointValues();
  static spatial::MeshDef<int, 2> makeMeshDef(const World<int, 2>& world);

  bool running;
  World<int, 2>& world;
  MovingBoundarySetup setup;
  std::uint64_t generationCount;
  double currentTime;
  double maxTime;
  double frontTimeStep;
  double stepBaseTime;
  int stepBaseGeneration;
  double meshInterval;
  std::unique_ptr<SExpression> levelExpression;
  std::unique_ptr<SExpression> frontVelocityX;
  std::unique_ptr<SExpression> frontVelocityY;
  std::unique_ptr<double[]> volumeValues;  ///< scratch values of the volume symbol table
  std::unique_ptr<double[]> pointValues;   ///< scratch values of the point symbol table
  mutable int noReactionState;             ///< 2 unknown, 1 no reaction, 0 reaction
  std::unique_ptr<spatial::FrontProvider<int>> frontProvider;
  FrontPoints currentFront;
  spatial::MeshDef<int, 2> meshDef;
  Physiology* physiology;  ///< the setup's (not owned)
  MeshElementNode::Environment environment;
  NodeMesh mesh;
  VoronoiMesh voronoiMesh;
  std::vector<MeshElementNode*> boundaryNodes;
  std::vector<MeshElementNode*> reservedNodesA;
  std::vector<MeshElementNode*> reservedNodesB;
  unsigned char progressPercent;
  bool estimateTime;
  std::vector<MovingBoundaryTimeClient*> timeClients;        ///< not owned
  std::vector<MovingBoundaryElementClient*> elementClients;  ///< not owned
  ProgressPercentInfo percentInfo;
  std::chrono::steady_clock::time_point startClock;
};

/// The public face of a problem: one shared implementation. Copies share it.
class MovingBoundaryParabolicProblem {
 public:
  /// Builds a problem whose front the front-tracking library moves.
  explicit MovingBoundaryParabolicProblem(const MovingBoundarySetup& setup);
  /// Restores a problem from its saved layout (see MovingBoundaryParabolicProblemImpl).
  MovingBoundaryParabolicProblem(const MovingBoundarySetup& setup, std::istream& is);
  /// Builds a problem whose front `factory` provides.
  MovingBoundaryParabolicProblem(const MovingBoundarySetup& setup, const FrontProviderFactory& factory);

  const spatial::MeshDef<int, 2>& meshDef() const { return sharedImpl->getMeshDef(); }
  const spatial::Mesh<int, 2, MeshElementNode>& mesh() const { return sharedImpl->getMesh(); }
  const Physiology* physiology() const { return sharedImpl->getPhysiology(); }
  double frontTimeStep() const { return sharedImpl->getFrontTimeStep(); }
  double meshInterval() const { return sharedImpl->getMeshInterval(); }
  /// Always -1: the solver's step follows the front's.
  double solverTimeStep() const { return -1.0; }
  /// maxTime / frontTimeStep truncated.
  long long numberTimeSteps() const;
  double endTime() const { return sharedImpl->getMaxTime(); }
  const MovingBoundarySetup& setup() const { return sharedImpl->getSetup(); }
  std::string frontDescription() const { return sharedImpl->getFrontProvider().describe(); }
  void registerInstanceType() const { sharedImpl->getFrontProvider().registerType(); }
  bool noReaction() const { return sharedImpl->noReaction(); }

  void reportProgress(unsigned char percent, bool estimateTime = false) {
    sharedImpl->reportProgress(percent, estimateTime);
  }
  void add(MovingBoundaryTimeClient& client) { sharedImpl->add(client); }
  void add(MovingBoundaryElementClient& client) { sharedImpl->add(client); }
  void run() { sharedImpl->run(); }
  std::string getOutputFiles() const { return sharedImpl->getOutputFiles(); }
  void persist(std::ostream& os) const { sharedImpl->persist(os); }
  void plotPolygons(std::ostream& os) const { sharedImpl->plotPolygons(os); }
  void plotAreas(std::ostream& os) const { sharedImpl->plotAreas(os); }

  /// The implementation, for callers that need its services directly.
  MovingBoundaryParabolicProblemImpl& impl() const { return *sharedImpl; }

  /// Registers the persistence tokens of the node family, "MeshDef" over int and 2, "Mesh" over int,
  /// the mesh node and 2, and "MovingBoundaryParabolicProblemImpl".
  static void registerType();

 private:
  std::shared_ptr<MovingBoundaryParabolicProblemImpl> sharedImpl;  ///< shared by copies
};

}  // namespace moving_boundary

#endif
