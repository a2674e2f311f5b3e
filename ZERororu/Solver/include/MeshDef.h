#ifndef TAVRO_MESHDEF_H
#define TAVRO_MESHDEF_H
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>
#include <typeinfo>

#include "Axis.h"
#include "persist.h"

namespace spatial {

template <class T, int N>
class MeshDef;

/// The definition of a regular planar mesh: start corner, interval and cell count per axis, the
/// smaller interval and a 4-byte word stored with them (1 for a definition made here).
///
/// The fields are persisted raw in that order after the token "MeshDef<T,2>".
template <class T>
class MeshDef<T, 2> : public tavro_persist::Persistent {
 public:
  /// A mesh of numCells cells of size interval per axis from startCorner.
  MeshDef(const std::array<T, 2>& startCorner, const std::array<T, 2>& interval,
          const std::array<size_t, 2>& numCells)
      : startCorner_(startCorner),
        interval_(interval),
        numCells_(numCells),
        minInterval_(std::min(interval[0], interval[1])),
        word_(1) {}
  /// Checks the token and reads the fields persist wrote.
  explicit MeshDef(std::istream& is) : startCorner_{}, interval_{}, numCells_{}, minInterval_(), word_(0) {
    tavro_persist::TokenT<bool>::check(is, typeid(MeshDef));
    for (T& c : startCorner_) tavro_persist::binaryRead(is, c);
    for (T& i : interval_) tavro_persist::binaryRead(is, i);
    for (size_t& n : numCells_) tavro_persist::binaryRead(is, n);
    tavro_persist::binaryRead(is, minInterval_);
    tavro_persist::binaryRead(is, word_);
  }

  T startCorner(Axis a) const { return startCorner_[a]; }
  T interval(Axis a) const { return interval_[a]; }
  size_t numCells(Axis a) const { return numCells_[a]; }
  /// The smaller of the two intervals.
  T minimumInterval() const { return minInterval_; }

  /// A value that tells definitions apart: v = start x + start y + 17 * (interval x + interval y) in T
  /// (wrapping), made non-negative (the most negative value stays), multiplied by 10 with wrap-around
  /// until negative (a zero stays zero), sign-extended and XORed with both cell counts. Floating
  /// types fold the 64-bit pattern of v instead of its value.
  long long checkvalue() const;

  /// Registers the token "MeshDef<T,2>".
  static void registerType() {
    tavro_persist::Registrar::registerTypeToken("MeshDef", typeid(MeshDef), typeid(T), 2);
  }
  /// The token and the eight fields raw.
  void persist(std::ostream& os) const {
    tavro_persist::TokenT<bool>::insert(os, typeid(MeshDef));
    for (const T& c : startCorner_) tavro_persist::binaryWrite(os, c);
    for (const T& i : interval_) tavro_persist::binaryWrite(os, i);
    for (const size_t& n : numCells_) tavro_persist::binaryWrite(os, n);
    tavro_persist::binaryWrite(os, minInterval_);
    tavro_persist::binaryWrite(os, word_);
  }

 private:
  std::array<T, 2> startCorner_;    ///< lower corner, x then y
  std::array<T, 2> interval_;       ///< cell size per axis
  std::array<size_t, 2> numCells_;  ///< cells per axis
  T minInterval_;                   ///< smaller interval
  std::int32_t word_;               ///< stored with the definition
};

namespace meshDefDetail {

/// The fold of checkvalue over the bits of an integer U (unsigned, its top bit the sign): take the
/// magnitude (the most negative value stays), then multiply by 10 until the sign bit is set. A non-zero value
/// reaches the sign bit within as many steps as U has bits (each step adds a factor 2); zero stays zero.
template <class U>
U fold(U v) {
  static_assert(std::is_unsigned<U>::value, "the fold wraps in an unsigned type");
  constexpr U signBit = U(U(1) << (sizeof(U) * 8 - 1));
  if ((v & signBit) != 0 && v != signBit) v = U(U(0) - v);
  while (v != 0 && (v & signBit) == 0) v = U(static_cast<std::uint64_t>(v) * 10u);
  return v;
}

}  // namespace meshDefDetail

template <class T>
long long MeshDef<T, 2>::checkvalue() const {
  std::uint64_t folded = 0;
  if constexpr (std::is_floating_point<T>::value) {
    static_assert(sizeof(T) == sizeof(std::uint64_t), "floating check values fold a 64-bit pattern");
    const T v = startCorner_[0] + startCorner_[1] + 17 * (interval_[0] + interval_[1]);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    folded = meshDefDetail::fold(bits);
  } else {
    typedef std::make_unsigned_t<T> U;
    typedef std::make_signed_t<T> S;
    const U v = U(std::uint64_t(startCorner_[0]) + std::uint64_t(startCorner_[1]) +
                  17u * (std::uint64_t(interval_[0]) + std::uint64_t(interval_[1])));
    folded = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<S>(meshDefDetail::fold(v))));
  }
  return static_cast<long long>(folded ^ numCells_[0] ^ numCells_[1]);
}

}  // namespace spatial

#endif
