// Coordinate and diagram traits with which Boost.Polygon's Voronoi builder runs over 64-bit integer
// sites: products in extended integers, floating work in long double, and tolerances counted in
// absolute units (a difference of at most the given count compares equal).
#ifndef TAVRO_VORONOITRAITS_H
#define TAVRO_VORONOITRAITS_H
#include <boost/polygon/voronoi_builder.hpp>
#include <boost/polygon/voronoi_diagram.hpp>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace tavroVoronoiImpl {

/// Boost's extended_int<N> that also takes long long operands: Boost's own 64-bit type is long on
/// LP64 hosts, which leaves the builder's long long site coordinates between two constructors.
template <std::size_t N>
class ExtendedInt : public boost::polygon::detail::extended_int<N> {
  typedef boost::polygon::detail::extended_int<N> Base;

 public:
  ExtendedInt() = default;
  ExtendedInt(long long that) : Base(static_cast<boost::polygon::detail::int64>(that)) {}
  template <std::size_t M>
  ExtendedInt(const boost::polygon::detail::extended_int<M>& that) : Base(that) {}

  using Base::operator*;
  /// The product with a site coordinate.
  Base operator*(long long that) const { return Base::operator*(ExtendedInt(that)); }
};

/// Turns a number of the builder into long double; extended integers go through their double value
/// (the top three 32-bit chunks scaled by a power of two).
struct FloatingConverter {
  template <class T>
  long double operator()(const T& that) const {
    if constexpr (std::is_arithmetic<T>::value) {
      return static_cast<long double>(that);
    } else {
      return static_cast<long double>(that.d());
    }
  }
};

/// Three-way comparison of long doubles that counts a difference of at most `maxUlps` as equal.
struct UlpComparison {
  enum Result { LESS = -1, EQUAL = 0, MORE = 1 };
  Result operator()(long double a, long double b, unsigned int maxUlps) const {
    if (a > b) return a - b <= maxUlps ? EQUAL : MORE;
    return b - a <= maxUlps ? EQUAL : LESS;
  }
};

/// Coordinate traits of the builder and its predicates over long long sites.
struct voronoi_ctype_traits {
  typedef long long int_type;
  typedef ExtendedInt<4> int_x2_type;
  typedef boost::polygon::detail::extended_int<5> uint_x2_type;
  typedef ExtendedInt<128> big_int_type;
  typedef long double fpt_type;
  typedef long double efpt_type;
  typedef UlpComparison ulp_cmp_type;
  typedef FloatingConverter to_fpt_converter_type;
  typedef FloatingConverter to_efpt_converter_type;
};

/// Diagram traits over long double; two vertices are one when their x and their y each differ by at
/// most 128.
struct tavro_vd_traits {
  typedef long double coordinate_type;
  typedef boost::polygon::voronoi_cell<coordinate_type> cell_type;
  typedef boost::polygon::voronoi_vertex<coordinate_type> vertex_type;
  typedef boost::polygon::voronoi_edge<coordinate_type> edge_type;
  class vertex_equality_predicate_type {
   public:
    bool operator()(const vertex_type& v1, const vertex_type& v2) const {
      return std::fabs(v1.x() - v2.x()) <= 128 && std::fabs(v1.y() - v2.y()) <= 128;
    }
  };
};

}  // namespace tavroVoronoiImpl

#endif
