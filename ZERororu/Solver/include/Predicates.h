#ifndef TAVRO_PREDICATES_H
#define TAVRO_PREDICATES_H
#include <cmath>
#include <type_traits>
#include <vector>

#include "SVector.h"
#include "TPoint.h"

namespace spatial {

namespace predicateDetail {

/// Slope comparison of the double instances: exact division, infinities for vertical steps.
inline bool slopeBelow(double py, double px, double ry, double rx) {
  return py / px < ry / rx;
}

}  // namespace predicateDetail

/// Whether p lies below the segment from a to b within the segment's closed x range.
///
/// Slopes are compared in T: integer instances truncate each quotient, so slopes that differ by less
/// than one compare equal. Where an integer slope would divide by zero (p straight above or below the
/// left end, or a vertical segment) the answer is the double instance's.
template <class T>
bool below(const TPoint<T, 2>& p, const TPoint<T, 2>& a, const TPoint<T, 2>& b) {
  const T lo = a(cX) < b(cX) ? a(cX) : b(cX);
  const T hi = a(cX) < b(cX) ? b(cX) : a(cX);
  if (p(cX) < lo || p(cX) > hi) return false;
  const TPoint<T, 2>& left = a(cX) > b(cX) ? b : a;
  const TPoint<T, 2>& right = a(cX) > b(cX) ? a : b;
  if (p(cY) < left(cY) && p(cY) < right(cY)) return true;
  if (p(cY) > left(cY) && p(cY) > right(cY)) return false;
  const T py = static_cast<T>(p(cY) - left(cY));
  const T px = static_cast<T>(p(cX) - left(cX));
  const T ry = static_cast<T>(right(cY) - left(cY));
  const T rx = static_cast<T>(right(cX) - left(cX));
  if (std::is_floating_point<T>::value || px == 0 || rx == 0) {
    return predicateDetail::slopeBelow(static_cast<double>(py), static_cast<double>(px),
                                       static_cast<double>(ry), static_cast<double>(rx));
  }
  return static_cast<T>(py / px) < static_cast<T>(ry / rx);
}

/// Whether p lies inside the ring (crossing number; the closing edge from the last vertex to the first
/// is implied).
///
/// An edge counts when it straddles the horizontal line through p, a vertex on that line counting as
/// below it, and p lies strictly left of the edge's crossing abscissa. Integer instances compute the
/// abscissa in double from differences formed in T and truncate it toward zero. Rings of fewer than two
/// vertices hold no point.
template <class P>
bool inside(const std::vector<P>& ring, const P& p) {
  typedef std::remove_cv_t<std::remove_reference_t<decltype(p(cX))>> T;
  const size_t n = ring.size();
  if (n < 2) return false;
  const T px = p(cX);
  const T py = p(cY);
  bool in = false;
  const P* u = &ring[n - 1];
  for (size_t i = 0; i < n; i++) {
    const P* w = &ring[i];
    const T uy = (*u)(cY);
    const T wy = (*w)(cY);
    if ((py < uy) != (py < wy)) {
      const T ux = (*u)(cX);
      const T wx = (*w)(cX);
      if constexpr (std::is_floating_point<T>::value) {
        const double xc = ux + (py - uy) * ((wx - ux) / (wy - uy));
        if (px < xc) in = !in;
      } else {
        const double dy = static_cast<T>(py - uy);
        const double dx = static_cast<T>(wx - ux);
        const double ey = static_cast<T>(wy - uy);
        const T xc = static_cast<T>(static_cast<double>(ux) + dy * (dx / ey));
        if (px < xc) in = !in;
      }
    }
    u = w;
  }
  return in;
}

/// Whether the infinite line through p with direction d meets the closed segment from a to b.
///
/// A line within 1e-10 (absolute) of parallel to the segment never meets it.
template <class T>
bool between(const TPoint<T, 2>& p, const SVector<T, 2>& d, const TPoint<T, 2>& a, const TPoint<T, 2>& b) {
  static_assert(std::is_same<T, double>::value, "between is computed in double");
  const double det = (b(cX) - a(cX)) * d(cY) - (b(cY) - a(cY)) * d(cX);
  if (std::abs(det) < 1e-10) return false;
  const double t = (a(cY) * d(cX) + ((p(cX) * d(cY) - p(cY) * d(cX)) - a(cX) * d(cY))) / det;
  return 0 <= t && t <= 1;
}

/// The point at `distance` from p along d; throws std::domain_error when d is the zero vector.
///
/// Integer instances truncate each offset toward zero before adding it to p. The result carries no
/// front normal.
template <class T, int N>
TPoint<T, N> pointThrough(const TPoint<T, N>& p, const SVector<T, N>& d, T distance) {
  const SVector<double, N> u = d.normalize();
  TPoint<T, N> r;
  for (int i = 0; i < N; i++) {
    if constexpr (std::is_floating_point<T>::value) {
      r[i] = static_cast<T>(p[i] + distance * u[i]);
    } else {
      r[i] = static_cast<T>(p[i] + static_cast<T>(u[i] * static_cast<double>(distance)));
    }
  }
  return r;
}

}  // namespace spatial

#endif
