#ifndef TAVRO_COORDVECT_H
#define TAVRO_COORDVECT_H
#include <array>
#include <ostream>

class IndexVect;
namespace moving_boundary {
class MeshElementNode;
}

/// Two doubles (x, y): a position, velocity or spacing, with element-wise arithmetic.
class CoordVect {
 public:
  /// (0, 0).
  CoordVect() : x(0), y(0) {}
  /// (x, y).
  CoordVect(double first, double second) : x(first), y(second) {}
  /// (p[0], p[1]).
  explicit CoordVect(const double* p) : x(p[0]), y(p[1]) {}
  /// (p[0], p[1]) converted to double.
  explicit CoordVect(const int* p) : x(p[0]), y(p[1]) {}
  /// (a[0], a[1]).
  explicit CoordVect(const std::array<double, 2>& a) : x(a[0]), y(a[1]) {}
  /// The node's position in problem coordinates, from its World<int,2> coordinates.
  explicit CoordVect(const moving_boundary::MeshElementNode& node);

  /// Component n (0 x, 1 y); no range check.
  double& operator[](int n) { return n == 0 ? x : y; }
  /// Component n (0 x, 1 y); no range check.
  const double& operator[](int n) const { return n == 0 ? x : y; }

  CoordVect operator+(const CoordVect& o) const { return CoordVect(x + o.x, y + o.y); }
  CoordVect operator+(const std::array<double, 2>& a) const { return CoordVect(x + a[0], y + a[1]); }
  CoordVect& operator+=(const CoordVect& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  CoordVect operator-(const CoordVect& o) const { return CoordVect(x - o.x, y - o.y); }
  CoordVect operator*(double s) const { return CoordVect(s * x, s * y); }
  CoordVect& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  CoordVect operator/(double s) const { return CoordVect(x / s, y / s); }
  CoordVect& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }
  /// Element-wise quotient.
  CoordVect operator/(const CoordVect& o) const { return CoordVect(x / o.x, y / o.y); }
  /// Element-wise quotient by the indices converted to double.
  CoordVect operator/(const IndexVect& v) const;

  /// The unit vector; the zero vector gives NaN components.
  CoordVect normalize() const { return *this / length(); }
  /// Euclidean length.
  double length() const;
  /// Squared distance to o.
  double distance2(const CoordVect& o) const;
  /// The smaller component.
  double min() const { return x < y ? x : y; }
  /// The larger component.
  double max() const { return x > y ? x : y; }
  /// Whether this vector, taken in world units, lies within World<int,2>'s closed limits.
  bool withinWorld() const;
  /// This vector taken as World<int,2> coordinates, converted to problem coordinates.
  CoordVect toProblemDomain() const;

  double x;  ///< first component
  double y;  ///< second component
};

/// "[x y]".
std::ostream& operator<<(std::ostream& os, const CoordVect& v);

#endif
