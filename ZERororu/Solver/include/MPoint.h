#ifndef TAVRO_MPOINT_H
#define TAVRO_MPOINT_H
#include <array>
#include <cstddef>

#include "TPoint.h"

namespace spatial {

/// A point of a regular mesh: its coordinates and its mesh index per axis (x first).
template <class T, int N>
class MPoint : public TPoint<T, N> {
 public:
  /// The point `position` at mesh index `index`.
  MPoint(const TPoint<T, N>& position, const std::array<size_t, N>& index)
      : TPoint<T, N>(position), index_(index) {}
  /// Restores the point part, then its own token and the N index words.
  explicit MPoint(std::istream& is) : TPoint<T, N>(is), index_{} {
    tavro_persist::TokenT<bool>::check(is, typeid(MPoint));
    for (size_t& i : index_) tavro_persist::binaryRead(is, i);
  }

  /// The mesh index of axis n; no range check.
  size_t indexOf(int n) const { return index_[n]; }
  /// The whole index tuple, x first.
  const std::array<size_t, N>& indexes() const { return index_; }

  /// Registers the point's and the mesh point's tokens.
  static void registerType() {
    TPoint<T, N>::registerType();
    tavro_persist::Registrar::registerTypeToken("MPoint", typeid(MPoint), typeid(T), N);
  }
  /// The point part, then the "MPoint<T,N>" token and the index words (8 bytes each).
  void persist(std::ostream& os) const {
    TPoint<T, N>::persist(os);
    tavro_persist::TokenT<bool>::insert(os, typeid(MPoint));
    for (const size_t& i : index_) tavro_persist::binaryWrite(os, i);
  }

 private:
  std::array<size_t, N> index_;  ///< mesh index per axis
};

}  // namespace spatial

#endif
