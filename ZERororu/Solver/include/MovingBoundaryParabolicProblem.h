#ifndef TAVRO_MOVINGBOUNDARYPARABOLICPROBLEM_H
#define TAVRO_MOVINGBOUNDARYPARABOLICPROBLEM_H
#include <memory>

namespace moving_boundary {

/// The solver's driver: mesh, front and species of one run. Copies share the implementation.
class MovingBoundaryParabolicProblemImpl {
 public:
  virtual ~MovingBoundaryParabolicProblemImpl() = default;
};

/// The public face of a problem: one shared implementation.
class MovingBoundaryParabolicProblem {
 public:
  /// Registers the persistence tokens of the node family, "MeshDef" over int and 2, "Mesh" over int,
  /// the mesh node and 2, and "MovingBoundaryParabolicProblemImpl".
  static void registerType();

 private:
  std::shared_ptr<MovingBoundaryParabolicProblemImpl> sharedImpl;  ///< shared by copies
};

}  // namespace moving_boundary

#endif
