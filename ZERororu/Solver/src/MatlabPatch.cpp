/*
 * Writes MATLAB commands that draw one polygon coloured by a value and, if a check function was
 * named, assert that the function applied to the vertices agrees with that value within the
 * tolerance.
 */
#include "MatlabPatch.h"

namespace matlabBridge {

// A null argument takes its default. The value range starts inverted so that the first setValue
// fixes both ends.
Patch::Patch(const char* valueName, const char* checkFunction, const char* tolerance)
    : MatlabGenerator("patchMatrix"),
      value_(0),
      minValue_(std::numeric_limits<double>::max()),
      maxValue_(std::numeric_limits<double>::lowest()),
      valueName_(valueName ? valueName : "value"),
      checkFunction_(checkFunction ? checkFunction : ""),
      tolerance_(tolerance ? tolerance : "1e-5"),
      hasCheck_(checkFunction != nullptr) {}

void Patch::setValue(double value) {
  value_ = value;
  // Two separate tests, because the first value has to become minimum and maximum at once.
  if (value < minValue_) minValue_ = value;
  if (value > maxValue_) maxValue_ = value;
}

void Patch::write(std::ostream& os) const {
  const std::string v = vName();
  os << "hold on;" << std::endl << "clear " << v << ';' << std::endl;
  writeCoordinates(os, points_, ", ", -1);
  os << "patch(" << v << "(:,1)," << v << "(:,2)," << value_ << ",'CDataMapping','scaled');" << std::endl;
  if (!hasCheck_) return;
  const std::string check = v + "check";
  os << v << valueName_ << " = " << value_ << ';' << std::endl;
  os << check << " = " << checkFunction_ << '(' << v << "(:,1)," << v << "(:,2));" << std::endl;
  os << "assert( abs(" << check << " - " << value_ << ") < " << tolerance_ << ");" << std::endl;
}

}  // namespace matlabBridge
