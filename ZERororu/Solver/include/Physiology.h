#ifndef TAVRO_PHYSIOLOGY_H
#define TAVRO_PHYSIOLOGY_H
#include <memory>
#include <string>
#include <vector>

#include "SimpleSymbolTable.h"
#include "Subdomain.h"
#include "Variable.h"

namespace moving_boundary {

/// Positions of the fixed symbols in one symbol table (-1 until the table is built).
struct SymbolIndexes {
  int timeIndex = -1;           ///< "t"
  int spaceIndex = -1;          ///< "x"; "y" and "z" follow
  int normalIndex = -1;         ///< "normalX"; "normalY" and "normalZ" follow
  int firstVariableIndex = -1;  ///< the first variable
};

/// The solver's model: species and subdomains and the two symbol tables their expressions are bound
/// to. The Physiology owns its variables, subdomains and tables; expressions bound to a table must not
/// be evaluated after the Physiology is gone.
class Physiology {
 public:
  /// The time, space and front-normal symbols every table ends with, in table order: "t", "x", "y",
  /// "z", "normalX", "normalY", "normalZ". Filled before main, released at exit.
  static const std::vector<std::string> fixedTimeSpatialSymbols;

  Physiology();
  ~Physiology();
  Physiology(const Physiology&) = delete;
  Physiology& operator=(const Physiology&) = delete;

  /// Takes the variable: volume variables (type 1) and point variables (type 10) are recorded in order,
  /// any other type is released unrecorded. A failure while appending throws std::domain_error.
  Variable* addVariable(std::unique_ptr<Variable> variable);
  /// Takes the subdomain: volume (type 0) and point (type 2) subdomains are recorded in order, any other
  /// type is released unrecorded. A failure while appending throws std::domain_error.
  Subdomain* addSubdomain(std::unique_ptr<Subdomain> subdomain);
  /// Builds the volume table (volume variables, then the fixed symbols) and the point table (point
  /// variables, then the fixed symbols) and binds every variable and point subdomain to its table.
  void buildSymbolTable();

  size_t getNumVolumeVariables() const { return volumeVariables_.size(); }
  size_t getNumPointVariables() const { return pointVariables_.size(); }
  VolumeVariable& getVolumeVariable(size_t i) const { return *volumeVariables_.at(i); }
  PointVariable& getPointVariable(size_t i) const { return *pointVariables_.at(i); }
  size_t getNumVolumeSubdomains() const { return volumeSubdomains_.size(); }
  size_t getNumPointSubdomains() const { return pointSubdomains_.size(); }
  VolumeSubdomain& getVolumeSubdomain(size_t i) const { return *volumeSubdomains_.at(i); }
  PointSubdomain& getPointSubdomain(size_t i) const { return *pointSubdomains_.at(i); }

  /// The tables, null before buildSymbolTable.
  const SimpleSymbolTable* getVolumeSymbolTable() const { return volumeSymbolTable_.get(); }
  const SimpleSymbolTable* getPointSymbolTable() const { return pointSymbolTable_.get(); }
  /// Entries of each table: its variables and the seven fixed symbols.
  size_t getVolumeSymbolTableSize() const { return volumeVariables_.size() + fixedTimeSpatialSymbols.size(); }
  size_t getPointSymbolTableSize() const { return pointVariables_.size() + fixedTimeSpatialSymbols.size(); }
  const SymbolIndexes& getVolumeIndexes() const { return volumeIndexes_; }
  const SymbolIndexes& getPointIndexes() const { return pointIndexes_; }

 private:
  SymbolIndexes volumeIndexes_;                                   ///< positions in the volume table
  SymbolIndexes pointIndexes_;                                    ///< positions in the point table
  std::vector<std::unique_ptr<VolumeVariable>> volumeVariables_;  ///< in order of addition
  std::vector<std::unique_ptr<PointVariable>> pointVariables_;    ///< in order of addition
  std::vector<std::unique_ptr<VolumeSubdomain>> volumeSubdomains_;
  std::vector<std::unique_ptr<PointSubdomain>> pointSubdomains_;
  std::unique_ptr<SimpleSymbolTable> volumeSymbolTable_;  ///< null until buildSymbolTable
  std::unique_ptr<SimpleSymbolTable> pointSymbolTable_;   ///< null until buildSymbolTable
};

}  // namespace moving_boundary

#endif
