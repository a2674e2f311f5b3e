#ifndef TAVRO_SEGMENT_H
#define TAVRO_SEGMENT_H
#include <istream>
#include <ostream>
#include <typeinfo>

#include "TPoint.h"

namespace spatial {

/// A segment between two points, kept with its lesser end first (a never greater than b).
template <class T, int N = 2>
class Segment : public tavro_persist::Persistent {
  static_assert(N == 2, "segments are planar");

 public:
  /// The segment from p to q, ends swapped when q is less than p; the points are copied whole.
  Segment(const TPoint<T, 2>& p, const TPoint<T, 2>& q) : a_(q < p ? q : p), b_(q < p ? p : q) {}
  /// Checks the segment's token and restores both ends.
  explicit Segment(std::istream& is) : a_(checkedToken(is)), b_(is) {}

  /// The lesser end.
  const TPoint<T, 2>& a() const { return a_; }
  /// The greater end.
  const TPoint<T, 2>& b() const { return b_; }

  /// Both ends equal (coordinates only).
  bool operator==(const Segment& o) const { return a_ == o.a_ && b_ == o.b_; }
  bool operator!=(const Segment& o) const { return !(*this == o); }
  /// Lexicographic: a first, then b.
  bool operator<(const Segment& o) const { return a_ < o.a_ || (a_ == o.a_ && b_ < o.b_); }

  /// Registers the segment's and its points' tokens.
  static void registerType() {
    TPoint<T, 2>::registerType();
    tavro_persist::Registrar::registerTypeToken("Segment", typeid(Segment), typeid(T), 2);
  }
  /// The "Segment<T,2>" token, then a and b each as a persisted point.
  void persist(std::ostream& os) const {
    tavro_persist::TokenT<bool>::insert(os, typeid(Segment));
    a_.persist(os);
    b_.persist(os);
  }

 private:
  /// Checks the segment token; returns the stream for the first end.
  static std::istream& checkedToken(std::istream& is) {
    tavro_persist::TokenT<bool>::check(is, typeid(Segment));
    return is;
  }

  TPoint<T, 2> a_;  ///< lesser end
  TPoint<T, 2> b_;  ///< greater end
};

/// "{" a " : " b "}", for example {(3,2) : (7,-1)}.
template <class T>
std::ostream& operator<<(std::ostream& os, const Segment<T, 2>& s) {
  return os << '{' << s.a() << " : " << s.b() << '}';
}

}  // namespace spatial

#endif
