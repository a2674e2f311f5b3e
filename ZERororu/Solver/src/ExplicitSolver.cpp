// The explicit diffusion-advection step: coefficient assembly per node, results kept until solve().
#include "ExplicitSolver.h"

#include <algorithm>
#include <iomanip>
#include <utility>
#include <vector>

#include "Logger.h"
#include "Mesh.h"
#include "MeshElementNode.h"

namespace moving_boundary {

namespace {

/// The time step of the current pass.
double timeStep = 0;
/// The coefficient list of the node being assembled: (neighbour's mesh position, coefficient x dt).
std::vector<std::pair<spatial::MeshPosition, double>> cData;
/// The new concentration of every inside node for the current species, by mesh position.
std::vector<double> resultStore;

/// Diagnostics are written for the first species only.
bool diagnose(unsigned species) {
  return species == 0 && tavro_util::Logger::instance.enabled(tavro_util::Logger::info);
}

}  // namespace

ExplicitSolver::ExplicitSolver(NodeMesh& m) : mesh(m), currentSpecies(0), dropped(0) {
  // One slot per mesh node, so mesh.position() can index the store directly; later passes refill
  // it but do not resize it.
  resultStore.resize(mesh.numCells(spatial::cX) * mesh.numCells(spatial::cY));
}

// Has to run before any coefficient of the pass arrives, because setCoefficent multiplies by the
// time step as it stores. Zeroing the store keeps the previous species' results out of this one.
void ExplicitSolver::setStepAndSpecies(double step, unsigned s) {
  timeStep = step;
  currentSpecies = s;
  dropped = 0;
  cData.clear();
  std::fill(resultStore.begin(), resultStore.end(), 0.0);
}

// Entries pile up until setSolvingFor consumes them, so the coefficients of two nodes must not be
// interleaved. The unnamed last argument is the node's own term, which the caller has already
// summed into ownSum.
void ExplicitSolver::setCoefficent(const MeshElementNode&, const MeshElementNode& neighbour,
                                   double coefficient, double) {
  cData.emplace_back(mesh.position(neighbour.indexes()), coefficient * timeStep);
}

// New value = start + dt * (sum of coefficient * neighbour concentration - ownSum * own
// concentration). With dt 0.1, one neighbour at 2 with coefficient 3, ownSum 3, own concentration
// 1 and start 1: 0.6 - 0.3 + 1 = 1.3. The result waits in resultStore because nodes assembled
// later still need this node's old concentration.
void ExplicitSolver::setSolvingFor(MeshElementNode& node, double ownSum, double startConcentration) {
  const bool log = diagnose(currentSpecies);
  const MeshElementNodeIdent ident(node);
  if (log) LOGGER_MESSAGE(tavro_util::Logger::info, ident << " timeStep " << timeStep);
  double sum = 0;
  // The nodes lie in one row-major block: a mesh position is the offset from the first.
  const MeshElementNode* const first = mesh.at({0, 0});
  for (const std::pair<spatial::MeshPosition, double>& entry : cData) {
    const MeshElementNode& neighbour = first[entry.first];
    const double u = neighbour.getConcentrations()[currentSpecies];
    const double product = u * entry.second;
    sum += product;
    if (log) {
      LOGGER_MESSAGE(tavro_util::Logger::info, std::setprecision(12)
                                                   << ident << " j " << MeshElementNodeIdent(neighbour)
                                                   << " u " << u << " * cf " << entry.second << " = "
                                                   << product << " result " << sum);
    }
  }
  const double k = ownSum * timeStep;
  const double own = node.getConcentrations()[currentSpecies] * k;
  const double result = (sum - own) + startConcentration;
  const spatial::MeshPosition slot = mesh.position(node.indexes());
  resultStore[slot] = result;
  if (log) {
    LOGGER_MESSAGE(tavro_util::Logger::info,
                   std::setprecision(12) << ident << " adjust " << node.volumePD() / node.getLastVolume());
    LOGGER_MESSAGE(tavro_util::Logger::info,
                   std::setprecision(12) << ident << " i mass " << node.getMass()[currentSpecies] << " cf "
                                         << k << " =" << own << " result " << sum - own << " rhs "
                                         << startConcentration << " = " << result << " in slot " << slot);
  }
  // The next node must start with an empty list, or it would also sum this node's neighbours.
  cData.clear();
}

// Call it once all inside nodes have been through setSolvingFor; an inside node that was left out
// still has 0 in its slot and counts as dropped.
void ExplicitSolver::solve() {
  for (MeshElementNode& node : mesh) setConcentration(node);
  if (dropped != 0) {
    LOGGER_MESSAGE(tavro_util::Logger::warn, "diffusion of species " << currentSpecies << " dropped "
                                                                     << dropped << " results of 0 or below");
  }
}

void ExplicitSolver::setConcentration(MeshElementNode& node) {
  if (!node.isInside()) return;
  const spatial::MeshPosition slot = mesh.position(node.indexes());
  const double value = resultStore[slot];
  if (diagnose(currentSpecies)) {
    LOGGER_MESSAGE(tavro_util::Logger::info, std::setprecision(12) << MeshElementNodeIdent(node) << " conc "
                                                                   << value << " from slot " << slot);
  }
  node.setTransConcentration(currentSpecies, value);
  // setTransConcentration ignores a value of 0 or below and leaves the node's old amount and
  // concentration standing, so the count is what reveals it in solve().
  if (value <= 0) dropped++;
}

}  // namespace moving_boundary
