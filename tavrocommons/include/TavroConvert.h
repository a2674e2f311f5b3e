// Text to unsigned integer conversion used by the XML element access.
#ifndef TAVRO_TAVROCONVERT_H
#define TAVRO_TAVROCONVERT_H

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace tavro_util {

/// Converts a decimal text to the unsigned type T (unsigned short or unsigned int) with `strtoul` rules:
/// leading blanks and a sign are accepted and a negative number wraps; the number must end where the
/// text ends. The type's largest value itself is refused, so the accepted range is 0 to max - 1.
template <class T>
struct TavroConvert {
  static_assert(std::is_unsigned<T>::value && sizeof(T) < sizeof(unsigned long),
                "TavroConvert converts unsigned types narrower than unsigned long");

  /// The value of `text`; std::domain_error when it is not wholly a number, std::out_of_range when it is
  /// at or above the type's maximum.
  T operator()(const char* text) const {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0') throw std::domain_error("invalid unsigned int type");
    if (value >= std::numeric_limits<T>::max()) throw std::out_of_range("unsigned convert");
    return static_cast<T>(value);
  }
};

}  // namespace tavro_util

#endif
