#ifndef TAVRO_SUBDOMAIN_H
#define TAVRO_SUBDOMAIN_H
#include <string>
#include <vector>

#include "SExpression.h"

class SymbolTable;

namespace moving_boundary {

class Physiology;
class Variable;

/// A named region of the model holding some of its variables (owned by the Physiology, not here).
class Subdomain {
 public:
  virtual ~Subdomain();
  /// 0 for a volume subdomain, 2 for a point subdomain.
  virtual int getType() const = 0;

  const std::string& getName() const { return name_; }
  /// The subdomain's variables in document order (borrowed from the Physiology).
  const std::vector<Variable*>& getVariables() const { return variables_; }
  /// Appends a variable of the Physiology.
  void addVariable(Variable* variable) { variables_.push_back(variable); }
  /// The owning model.
  Physiology* getPhysiology() const { return physiology_; }

 protected:
  Subdomain(const std::string& name, Physiology* physiology) : name_(name), physiology_(physiology) {}

 private:
  std::string name_;                  ///< subdomain name
  std::vector<Variable*> variables_;  ///< not owned
  Physiology* physiology_;            ///< the owning model (not owned)
};

/// A region of the mesh.
class VolumeSubdomain : public Subdomain {
 public:
  VolumeSubdomain(const std::string& name, Physiology* physiology) : Subdomain(name, physiology) {}
  int getType() const override { return 0; }
};

/// A point whose position is given by two expressions over the point symbol table.
class PointSubdomain : public Subdomain {
 public:
  /// Parses both position texts (unbound).
  PointSubdomain(const std::string& name, Physiology* physiology, const std::string& positionX,
                 const std::string& positionY);
  int getType() const override { return 2; }
  /// Binds both position expressions to `table`, which must outlive them.
  void bindExpressions(const SymbolTable* table);
  /// Evaluates x, then y over `values`.
  void updatePosition(double* values);
  double getXPosition() const { return xPosition_; }
  double getYPosition() const { return yPosition_; }
  const SExpression& getXExpression() const { return xExpression_; }
  const SExpression& getYExpression() const { return yExpression_; }

 private:
  SExpression xExpression_;  ///< position x
  SExpression yExpression_;  ///< position y
  double xPosition_;         ///< last evaluated x; NaN before the first update
  double yPosition_;         ///< last evaluated y; NaN before the first update
};

}  // namespace moving_boundary

#endif
