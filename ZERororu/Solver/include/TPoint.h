#ifndef TAVRO_TPOINT_H
#define TAVRO_TPOINT_H
#include <array>
#include <istream>
#include <ostream>
#include <type_traits>
#include <typeinfo>

#include "Axis.h"
#include "persist.h"

namespace spatial {

/// The front normal a planar point carries; points of other dimensions carry none.
template <int N>
struct FrontNormalStore {};

/// Two doubles, the unit normal of the front at a point of a retrieved front; zero elsewhere.
template <>
struct FrontNormalStore<2> {
  std::array<double, 2> normal{};  ///< x and y component
};

/// A point with N coordinates of type T (x first); a planar point also carries a front normal.
///
/// Equality and order use the coordinates only; the normal is copied with the point but neither
/// compared nor persisted.
template <class T, int N>
class TPoint : public tavro_persist::Persistent {
 public:
  /// The origin.
  TPoint() : coord_{} {}
  /// The planar point (x, y).
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  TPoint(T x, T y) : coord_{x, y} {}
  /// The point (x, y, z).
  template <int M = N, std::enable_if_t<M == 3, int> = 0>
  TPoint(T x, T y, T z) : coord_{x, y, z} {}
  /// The point with the given coordinates.
  explicit TPoint(const std::array<T, N>& coordinates) : coord_(coordinates) {}
  /// Restores the coordinates written by persist; the normal is left zero.
  explicit TPoint(std::istream& is) : coord_{} {
    tavro_persist::TokenT<bool>::check(is, typeid(TPoint));
    for (T& c : coord_) tavro_persist::binaryRead(is, c);
  }

  /// The coordinate of one axis.
  T operator()(Axis a) const { return coord_[a]; }
  /// The coordinate of axis i (0 x, 1 y, 2 z); no range check.
  T& operator[](int i) { return coord_[i]; }
  /// The coordinate of axis i (0 x, 1 y, 2 z); no range check.
  const T& operator[](int i) const { return coord_[i]; }
  /// All coordinates, x first.
  const std::array<T, N>& coordinates() const { return coord_; }

  /// The front normal (x, y); zero unless front retrieval set it.
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  const std::array<double, 2>& frontNormal() const {
    return normal_.normal;
  }
  /// Sets the front normal.
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  void setFrontNormal(double x, double y) {
    normal_.normal = {x, y};
  }

  /// Coordinates equal; the normal takes no part.
  bool operator==(const TPoint& o) const { return coord_ == o.coord_; }
  bool operator!=(const TPoint& o) const { return !(coord_ == o.coord_); }
  /// Lexicographic over the coordinates, x first.
  bool operator<(const TPoint& o) const { return coord_ < o.coord_; }
  bool operator>(const TPoint& o) const { return o.coord_ < coord_; }

  /// Coordinate-wise sum; the result has no normal.
  TPoint operator+(const TPoint& o) const {
    TPoint r;
    for (int i = 0; i < N; i++) r.coord_[i] = static_cast<T>(coord_[i] + o.coord_[i]);
    return r;
  }
  /// Coordinate-wise difference; the result has no normal.
  TPoint operator-(const TPoint& o) const {
    TPoint r;
    for (int i = 0; i < N; i++) r.coord_[i] = static_cast<T>(coord_[i] - o.coord_[i]);
    return r;
  }

  /// Registers the token "TPoint<T,N>" (T must have a token already).
  static void registerType() {
    tavro_persist::Registrar::registerTypeToken("TPoint", typeid(TPoint), typeid(T), N);
  }
  /// Writes the token and the N coordinates raw.
  void persist(std::ostream& os) const {
    tavro_persist::TokenT<bool>::insert(os, typeid(TPoint));
    for (const T& c : coord_) tavro_persist::binaryWrite(os, c);
  }

 private:
  std::array<T, N> coord_;      ///< coordinates, x first
  FrontNormalStore<N> normal_;  ///< front normal (planar points only)
};

/// "(x,y)" with no spaces; short coordinates as numbers.
template <class T>
std::ostream& operator<<(std::ostream& os, const TPoint<T, 2>& p) {
  return os << '(' << +p(cX) << ',' << +p(cY) << ')';
}

}  // namespace spatial

#endif
