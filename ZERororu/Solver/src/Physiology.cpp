// The model: its variables and subdomains in order of addition, and the symbol tables that fix where
// each value sits in the arrays expressions are evaluated over.
#include "Physiology.h"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "sourceposition.h"

namespace moving_boundary {

const std::vector<std::string> Physiology::fixedTimeSpatialSymbols = {"t",       "x",       "y",      "z",
                                                                      "normalX", "normalY", "normalZ"};

namespace {

/// Moves `item` into `list` when it is a T (otherwise it is released and null returned); a failure
/// while appending becomes std::domain_error naming `what` and the item, positioned at `line` of the
/// physiology's source.
template <class T, class B>
T* appendAs(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<B>& item, const char* what, int line) {
  T* typed = dynamic_cast<T*>(item.get());
  if (typed == nullptr) return nullptr;
  try {
    // Room first: the list takes ownership only once appending can no longer fail, so that after a
    // failure the item still belongs to the caller alone.
    if (list.size() == list.capacity()) list.reserve(2 * list.size() + 1);
  } catch (const std::exception& e) {
    tavro_util::throwAt<std::domain_error>(
        std::string("error adding ") + what + ' ' + item->getName() + ": " + e.what(),
        "ZERororu/Solver/src/Physiology", line);
  }
  list.emplace_back(typed);
  item.release();
  return typed;
}

/// A table of the variables' names followed by the fixed symbols; entry i has index i.
template <class V>
std::unique_ptr<SimpleSymbolTable> tableOf(const std::vector<std::unique_ptr<V>>& variables,
                                           SymbolIndexes& indexes) {
  std::vector<std::string> names;
  for (const std::unique_ptr<V>& v : variables) names.push_back(v->getName());
  names.insert(names.end(), Physiology::fixedTimeSpatialSymbols.begin(),
               Physiology::fixedTimeSpatialSymbols.end());
  const int n = static_cast<int>(variables.size());
  indexes.timeIndex = n;
  indexes.spaceIndex = n + 1;
  indexes.normalIndex = n + 4;
  indexes.firstVariableIndex = 0;
  return std::make_unique<SimpleSymbolTable>(names.data(), static_cast<int>(names.size()), nullptr);
}

}  // namespace

Physiology::Physiology() = default;

Physiology::~Physiology() = default;

Variable* Physiology::addVariable(std::unique_ptr<Variable> variable) {
  switch (variable->getType()) {
    case 1:
      return appendAs(volumeVariables_, variable, "Species", 83);
    case 10:
      return appendAs(pointVariables_, variable, "Species", 83);
    default:
      return nullptr;
  }
}

Subdomain* Physiology::addSubdomain(std::unique_ptr<Subdomain> subdomain) {
  switch (subdomain->getType()) {
    case 0:
      return appendAs(volumeSubdomains_, subdomain, "subdomain", 98);
    case 2:
      return appendAs(pointSubdomains_, subdomain, "subdomain", 98);
    default:
      return nullptr;
  }
}

void Physiology::buildSymbolTable() {
  volumeSymbolTable_ = tableOf(volumeVariables_, volumeIndexes_);
  for (const std::unique_ptr<VolumeVariable>& v : volumeVariables_)
    v->bindExpressions(volumeSymbolTable_.get());
  pointSymbolTable_ = tableOf(pointVariables_, pointIndexes_);
  for (const std::unique_ptr<PointVariable>& v : pointVariables_) v->bindExpressions(pointSymbolTable_.get());
  for (const std::unique_ptr<PointSubdomain>& s : pointSubdomains_)
    s->bindExpressions(pointSymbolTable_.get());
}

Subdomain::~Subdomain() = default;

PointSubdomain::PointSubdomain(const std::string& name, Physiology* physiology, const std::string& positionX,
                               const std::string& positionY)
    : Subdomain(name, physiology),
      xExpression_(positionX),
      yExpression_(positionY),
      xPosition_(std::numeric_limits<double>::quiet_NaN()),
      yPosition_(std::numeric_limits<double>::quiet_NaN()) {}

void PointSubdomain::bindExpressions(const SymbolTable* table) {
  xExpression_.bindExpression(table);
  yExpression_.bindExpression(table);
}

void PointSubdomain::updatePosition(double* values) {
  xPosition_ = xExpression_.evaluate(values);
  yPosition_ = yExpression_.evaluate(values);
}

}  // namespace moving_boundary
