#ifndef TAVRO_FRONTPROVIDER_H
#define TAVRO_FRONTPROVIDER_H
#include <ostream>
#include <string>
#include <vector>

#include "TPoint.h"

namespace spatial {

/// The source of the moving front the solver follows: it advances the front to a time and hands it
/// back as a closed ring of points, each with the front's unit normal (where the provider computes
/// one). Times start at 0, the time of the initial front, and only increase.
///
/// A provider is complete once constructed: retrieveFront before the first propagateTo gives the
/// initial front. Instances over int (the solver's world coordinates) and double.
template <class T>
class FrontProvider {
 public:
  virtual ~FrontProvider() = default;

  /// Moves the front to `time`; true when it now stands there.
  virtual bool propagateTo(double time) = 0;
  /// The current front, points in order along it.
  virtual std::vector<TPoint<T, 2>> retrieveFront() = 0;
  /// A one-line description for logs.
  virtual std::string describe() const = 0;
  /// Registers the persistence tokens persist writes.
  virtual void registerType() const = 0;
  /// Writes the provider so that moving_boundary::restoreFrontProvider can rebuild it (providers that
  /// cannot be restored write nothing).
  virtual void persist(std::ostream& os) const = 0;
};

}  // namespace spatial

#endif
