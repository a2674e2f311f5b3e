// The explicit finite-volume step of diffusion and advection over the node mesh, one species at a time.
//
// Every inside node reports its coefficients (MeshElementNode::diffuseAdvect); the solver forms the node's
// new concentration from its own and its neighbours' concentrations as the reaction left them and keeps it
// until solve() writes every result back, so no node sees a neighbour's new value during the pass.
//
// The coefficient list and the result array are process-wide and shared by every solver: one pass at a
// time, the calls of one node (setCoefficent..., setSolvingFor) before the next node's.
#ifndef TAVRO_EXPLICITSOLVER_H
#define TAVRO_EXPLICITSOLVER_H
#include <cstddef>

namespace spatial {
template <class T, int N, class E>
class Mesh;
}

namespace moving_boundary {

class MeshElementNode;

class ExplicitSolver {
 public:
  typedef spatial::Mesh<int, 2, MeshElementNode> NodeMesh;

  /// Keeps the mesh (which must outlive the solver), species 0, and sizes the result array to the mesh.
  explicit ExplicitSolver(NodeMesh& mesh);
  /// Starts the pass of one species: time step and species, empty coefficient list, zero results, no
  /// drops counted.
  void setStepAndSpecies(double timeStep, unsigned species);
  /// Appends the neighbour's coefficient x time step. `ownTerm` (the node's term for that neighbour) is
  /// not used.
  void setCoefficent(const MeshElementNode& node, const MeshElementNode& neighbour, double coefficient,
                     double ownTerm);
  /// The node's new concentration from the coefficient list, its own sum of terms and the concentration
  /// it starts from; stored by mesh position; empties the list.
  void setSolvingFor(MeshElementNode& node, double ownSum, double startConcentration);
  /// Writes every inside node's result in storage order (setConcentration). A result of 0 or below is
  /// dropped and counted; a NaN result throws std::invalid_argument at that node.
  void solve();
  /// Hands one inside node its result as the species' concentration after the step.
  void setConcentration(MeshElementNode& node);
  /// Results of 0 or below dropped since the last setStepAndSpecies (the node kept its amount from
  /// before the pass while its neighbours' results already include what flowed out of it).
  size_t droppedResults() const { return dropped; }
  /// The species of the current pass.
  unsigned species() const { return currentSpecies; }

 private:
  NodeMesh& mesh;           ///< not owned
  unsigned currentSpecies;  ///< species of the current pass
  size_t dropped;           ///< results of 0 or below in this pass
};

}  // namespace moving_boundary

#endif
