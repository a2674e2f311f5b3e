#ifndef TAVRO_MOVINGBOUNDARYSETUP_H
#define TAVRO_MOVINGBOUNDARYSETUP_H
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "CoordVect.h"
#include "IndexVect.h"
#include "persist.h"

namespace tinyxml2 {
class XMLElement;
}

namespace moving_boundary {

class Physiology;

/// The configuration of one solver run: domain and node counts, front-tracker settings, end time and
/// time-step texts, front functions and the model.
///
/// Copies share the Physiology through a shared owner; the last copy (or the problem holding one)
/// releases it with its variables, subdomains and tables.
class MovingBoundarySetup : public tavro_persist::Persistent {
 public:
  /// Defaults: frontToNodeRatio 5, every other number 0, empty texts, no physiology.
  MovingBoundarySetup();
  /// Checks the token and reads the nine persisted fields; the others keep their defaults.
  explicit MovingBoundarySetup(std::istream& is);

  /// Reads the setup below `element` (its child `problem`) and initialises Universe<2> with its limits
  /// and node counts. numNodes -1 reads numNodesX and numNodesY; any other value is used for both,
  /// truncated to 16 bits. A failure releases the partly built Physiology; after the universe was
  /// initialised, it stays initialised.
  static MovingBoundarySetup setupProblem(const tinyxml2::XMLElement& element, int numNodes);

  /// The model, shared by every copy; null for a default or restored setup.
  Physiology* physiology() const { return physiology_.get(); }

  /// Registers the token "Moving Boundary Setup".
  static void registerType();
  /// The token, frontToNodeRatio, maxTime, frontTimeStep, solverTimeStep, hardTime, levelFunction, both
  /// front velocities and reserved. A text longer than 255 characters throws std::out_of_range.
  void persist(std::ostream& os) const;

  IndexVect numNodes;                    ///< mesh node counts along x and y
  CoordVect xLimits;                     ///< (low, high) along x
  CoordVect yLimits;                     ///< (low, high) along y
  double frontToNodeRatio;               ///< front-tracker cells per mesh cell
  unsigned int redistributionMode;       ///< front redistribution mode
  unsigned int redistributionVersion;    ///< curve redistribution version
  unsigned int redistributionFrequency;  ///< redistribution frequency
  unsigned int extrapolationMethod;      ///< carried, read by nothing
  double maxTime;                        ///< end time; 0 is unset
  std::string frontTimeStep;             ///< expression text; empty is unset
  std::string solverTimeStep;            ///< expression text, not used by the problem
  std::string outputTimeStep;            ///< output interval text, may be empty
  bool hardTime;                         ///< refuse (true) or reduce (false) a too large step
  std::string levelFunction;             ///< level function of the initial front
  std::string frontVelocityFunctionX;    ///< front velocity, x
  std::string frontVelocityFunctionY;    ///< front velocity, y
  double reserved;                       ///< kept at 0; persisted

 private:
  std::shared_ptr<Physiology> physiology_;  ///< shared with every copy
};

}  // namespace moving_boundary

#endif
