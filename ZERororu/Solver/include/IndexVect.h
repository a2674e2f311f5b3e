#ifndef TAVRO_INDEXVECT_H
#define TAVRO_INDEXVECT_H
#include <array>
#include <cstddef>
#include <ostream>

/// Two int mesh indices or counts (i, j) with element-wise arithmetic.
class IndexVect {
 public:
  /// (0, 0).
  IndexVect() : i(0), j(0) {}
  /// (i, j).
  IndexVect(int first, int second) : i(first), j(second) {}
  /// (a[0], a[1]), each narrowed to int by keeping its low 32 bits.
  explicit IndexVect(std::array<size_t, 2> a);

  /// Component n (0 i, 1 j); no range check.
  int& operator[](int n) { return n == 0 ? i : j; }
  /// Component n (0 i, 1 j); no range check.
  const int& operator[](int n) const { return n == 0 ? i : j; }

  IndexVect operator+(const IndexVect& o) const { return IndexVect(i + o.i, j + o.j); }
  IndexVect& operator+=(const IndexVect& o);
  IndexVect operator-(const IndexVect& o) const { return IndexVect(i - o.i, j - o.j); }
  IndexVect operator*(int s) const { return IndexVect(s * i, s * j); }
  IndexVect& operator*=(int s);
  /// Truncating division; throws std::domain_error for s = 0.
  IndexVect operator/(int s) const;
  /// Truncating division in place; throws std::domain_error for s = 0.
  IndexVect& operator/=(int s);

  int i;  ///< first component
  int j;  ///< second component
};

/// "[i j]".
std::ostream& operator<<(std::ostream& os, const IndexVect& v);

#endif
