#ifndef TAVRO_MATLABPATCH_H
#define TAVRO_MATLABPATCH_H
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MatlabGenerator.h"

namespace matlabBridge {

/// A polygon filled with a colour scaled by a value, optionally checked in MATLAB against a function
/// that recomputes the value from the coordinates.
class Patch : public MatlabGenerator {
 public:
  /// A patch whose value goes to variable patchMatrix`valueName` ("value" when null); a non-null
  /// `checkFunction` adds the check with `tolerance` ("1e-5" when null).
  Patch(const char* valueName, const char* checkFunction, const char* tolerance);

  /// Stores the value and widens the running minimum and maximum to include it.
  void setValue(double value);
  /// Appends a vertex in drawing order.
  void add(double x, double y) { points_.emplace_back(x, y); }
  /// Removes every vertex, so one patch (with its running minimum and maximum) can draw many polygons.
  void clearPoints() { points_.clear(); }
  /// Turns the MATLAB check on or off; on is meaningful only for a patch made with a check function.
  void setCheck(bool on) { hasCheck_ = on; }
  /// The value.
  double value() const { return value_; }
  /// Smallest value set (the largest finite double before any).
  double minValue() const { return minValue_; }
  /// Largest value set (the lowest finite double before any).
  double maxValue() const { return maxValue_; }

  /// Writes the coordinates, the patch statement and, with a check, the assertion.
  void write(std::ostream& os) const;

 private:
  double value_;                                   ///< fill value
  std::vector<std::pair<double, double>> points_;  ///< vertices in drawing order
  double minValue_;                                ///< smallest value set
  double maxValue_;                                ///< largest value set
  std::string valueName_;                          ///< suffix of the value variable
  std::string checkFunction_;                      ///< MATLAB function recomputing the value
  std::string tolerance_;                          ///< allowed difference, as text
  bool hasCheck_;                                  ///< whether the check is written
};

}  // namespace matlabBridge

#endif
