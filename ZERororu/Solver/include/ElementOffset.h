#ifndef TAVRO_ELEMENTOFFSET_H
#define TAVRO_ELEMENTOFFSET_H
#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <typeinfo>

#include "persist.h"

namespace spatial {

template <int N>
class ElementOffset;

/// The step between two elements of a planar mesh: target index minus source index per axis, each a
/// signed byte.
template <>
class ElementOffset<2> : public tavro_persist::Persistent {
 public:
  /// The offset (di, dj).
  ElementOffset(signed char di, signed char dj) : offset_{di, dj} {}
  /// The step from index `from` to index `to`; throws std::out_of_range when a difference does not fit
  /// a signed byte.
  ElementOffset(const std::array<size_t, 2>& from, const std::array<size_t, 2>& to)
      : offset_{step(from[0], to[0]), step(from[1], to[1])} {}
  /// Checks the token and reads the two bytes.
  explicit ElementOffset(std::istream& is) : offset_{} {
    tavro_persist::TokenT<bool>::check(is, typeid(ElementOffset));
    for (signed char& o : offset_) tavro_persist::binaryRead(is, o);
  }

  /// The offset along axis 0 (first index) or 1 (second index); no range check.
  signed char operator[](int axis) const { return offset_[axis]; }

  bool operator==(const ElementOffset& o) const { return offset_ == o.offset_; }
  bool operator!=(const ElementOffset& o) const { return !(*this == o); }

  /// Registers the token "ElementOffset<2>".
  static void registerType() {
    tavro_persist::Registrar::registerTypeToken("ElementOffset", typeid(ElementOffset), 2);
  }
  /// The token, then the two offsets as one byte each.
  void persist(std::ostream& os) const {
    tavro_persist::TokenT<bool>::insert(os, typeid(ElementOffset));
    for (const signed char& o : offset_) tavro_persist::binaryWrite(os, o);
  }

 private:
  /// to - from as a signed byte.
  static signed char step(size_t from, size_t to) {
    const long long d = static_cast<long long>(to) - static_cast<long long>(from);
    if (d < -128 || d > 127) throw std::out_of_range("mesh element offset beyond -128 ... 127");
    return static_cast<signed char>(d);
  }

  std::array<signed char, 2> offset_;  ///< first-index offset, second-index offset
};

}  // namespace spatial

#endif
