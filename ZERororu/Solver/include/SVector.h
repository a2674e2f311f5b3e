#ifndef TAVRO_SVECTOR_H
#define TAVRO_SVECTOR_H
#include <array>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "TPoint.h"

namespace spatial {

/// A plane angle in radians, always brought into [0, 2 pi] when made.
class RadAngle {
 public:
  /// The angle `radians`, wrapped: 2 pi is added while below 0, then subtracted while above 2 pi.
  explicit RadAngle(double radians = 0) : radians_(radians) {
    while (radians_ < 0) radians_ += twoPi;
    while (radians_ > twoPi) radians_ -= twoPi;
  }
  /// The angle of `degrees` degrees (the product with pi formed first).
  static RadAngle fromDegrees(double degrees) { return RadAngle(degrees * pi / 180); }

  /// The angle in radians, 0 to 2 pi.
  double radians() const { return radians_; }
  /// The angle in degrees: radians / pi * 180.
  double degrees() const { return radians_ / pi * 180; }
  double sin() const { return std::sin(radians_); }
  double cos() const { return std::cos(radians_); }
  double tan() const { return std::tan(radians_); }

  RadAngle operator+(const RadAngle& o) const { return RadAngle(radians_ + o.radians_); }
  RadAngle operator-(const RadAngle& o) const { return RadAngle(radians_ - o.radians_); }
  /// Radian values within 1e-10 of each other.
  bool operator==(const RadAngle& o) const { return std::abs(radians_ - o.radians_) < 1e-10; }
  /// True when `o` lies less than a half turn counter-clockwise of this angle.
  bool operator<(const RadAngle& o) const { return RadAngle(o.radians_ - radians_).radians_ < pi; }
  bool operator>(const RadAngle& o) const { return o < *this; }

  static constexpr double pi = 3.14159265358979323846;  ///< pi
  static constexpr double twoPi = 2 * pi;               ///< a full turn

 private:
  double radians_;  ///< the angle, 0 to 2 pi
};

/// A free vector with N components of type T, x first.
template <class T, int N>
class SVector : public tavro_persist::Persistent {
 public:
  /// The zero vector.
  SVector() : comp_{} {}
  /// The planar vector (x, y).
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  SVector(T x, T y) : comp_{x, y} {}
  /// The vector (x, y, z).
  template <int M = N, std::enable_if_t<M == 3, int> = 0>
  SVector(T x, T y, T z) : comp_{x, y, z} {}
  /// The vector from `from` to `to` (to - from per axis), converted to T.
  template <class U>
  SVector(const TPoint<U, N>& from, const TPoint<U, N>& to) : comp_{} {
    for (int i = 0; i < N; i++) comp_[i] = static_cast<T>(to[i] - from[i]);
  }
  /// Restores the components written by persist.
  explicit SVector(std::istream& is) : comp_{} {
    tavro_persist::TokenT<bool>::check(is, typeid(SVector));
    for (T& c : comp_) tavro_persist::binaryRead(is, c);
  }

  /// The component of one axis.
  T operator()(Axis a) const { return comp_[a]; }
  /// Component i; no range check.
  const T& operator[](int i) const { return comp_[i]; }

  /// Square root of the squared components summed from 0 in order.
  double magnitude() const {
    double sum = 0;
    for (const T& c : comp_) sum += static_cast<double>(c) * static_cast<double>(c);
    return std::sqrt(sum);
  }
  /// The unit vector of the same direction; throws std::domain_error for the zero vector.
  SVector<double, N> normalize() const {
    if (isZero()) throw std::domain_error("normalize called on zero vector");
    const double m = magnitude();
    SVector<double, N> r;
    for (int i = 0; i < N; i++) r.comp_[i] = static_cast<double>(comp_[i]) / m;
    return r;
  }
  /// Sum of the component products, from 0 in component order.
  T dot(const SVector& o) const {
    T sum = 0;
    for (int i = 0; i < N; i++) sum += comp_[i] * o.comp_[i];
    return sum;
  }
  /// (y, -x): the vector turned a quarter turn clockwise.
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  SVector perpendicular() const {
    return SVector(comp_[1], static_cast<T>(-comp_[0]));
  }
  /// The angle of atan2(y, x); throws std::domain_error for the zero vector.
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  RadAngle angle() const {
    if (isZero()) throw std::domain_error("angle called on zero vector");
    return RadAngle(std::atan2(static_cast<double>(comp_[1]), static_cast<double>(comp_[0])));
  }

  /// Every component exactly equal.
  bool operator==(const SVector& o) const { return comp_ == o.comp_; }
  bool operator!=(const SVector& o) const { return !(comp_ == o.comp_); }

  /// Registers the token "SVector<T,N>".
  static void registerType() {
    tavro_persist::Registrar::registerTypeToken("SVector", typeid(SVector), typeid(T), N);
  }
  /// Writes the token and the N components raw.
  void persist(std::ostream& os) const {
    tavro_persist::TokenT<bool>::insert(os, typeid(SVector));
    for (const T& c : comp_) tavro_persist::binaryWrite(os, c);
  }

 private:
  template <class, int>
  friend class SVector;

  /// Every component exactly 0 (a NaN component is not zero).
  bool isZero() const {
    for (const T& c : comp_)
      if (c != 0) return false;
    return true;
  }

  std::array<T, N> comp_;  ///< components, x first
};

/// "<" the components separated by "," ">", no line end.
template <class T, int N>
std::ostream& operator<<(std::ostream& os, const SVector<T, N>& v) {
  os << '<';
  for (int i = 0; i < N; i++) os << (i == 0 ? "" : ",") << +v[i];
  return os << '>';
}

}  // namespace spatial

#endif
