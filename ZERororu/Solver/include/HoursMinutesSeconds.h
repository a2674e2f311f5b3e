// Elapsed and remaining run times written as hours, minutes and seconds.
#ifndef TAVRO_HOURSMINUTESSECONDS_H
#define TAVRO_HOURSMINUTESSECONDS_H

#include <chrono>
#include <cstdint>
#include <ostream>

namespace tavro_util {

/// View of a duration D (referred to, not copied) written under the format flags F:
/// 1 every field (else a zero hours field and a zero minutes field are left out, each on its own),
/// 2 fields two digits wide, zero filled (the stream's fill stays '0'),
/// 4 a blank and the short legend ("H:", "M:", "S"), 8 a blank and the long legend.
template <class D, int F>
class HoursMinutesSeconds {
 public:
  /// `duration` must outlive this view.
  explicit HoursMinutesSeconds(const D& duration) : duration_(duration) {}

  /// Writes the duration, truncated to whole seconds, with no line end.
  void writeValue(std::ostream& os) const {
    const std::int64_t total = std::chrono::duration_cast<std::chrono::seconds>(duration_).count();
    const int hours = static_cast<int>(total / 3600);
    const int minutes = static_cast<int>(total % 3600 / 60);
    const std::int64_t seconds = total % 60;
    const bool writeHours = (F & allFields) || hours > 0;
    const bool writeMinutes = (F & allFields) || minutes > 0;
    if (writeHours) field(os) << hours << ':';
    if (writeMinutes) field(os) << minutes << ':';
    field(os) << seconds;
    if (F & shortLegend) os << ' ' << (writeHours ? "H:" : "") << (writeMinutes ? "M:" : "") << 'S';
    if (F & longLegend) {
      os << ' ' << (writeHours ? "hours:" : "") << (writeMinutes ? "minutes:" : "") << "seconds";
    }
  }

 private:
  static constexpr int allFields = 1;
  static constexpr int zeroFill = 2;
  static constexpr int shortLegend = 4;
  static constexpr int longLegend = 8;

  /// Prepares `os` for one field.
  static std::ostream& field(std::ostream& os) {
    if (F & zeroFill) {
      os.width(2);
      os.fill('0');
    }
    return os;
  }

  const D& duration_;
};

}  // namespace tavro_util

#endif
