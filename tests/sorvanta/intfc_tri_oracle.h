// Independent reference routines for the triangle predicates: the textbook closest point of a
// triangle by Voronoi regions of its vertices, sides and face, and random triangles and queries.
#ifndef SORVANTA_TESTS_INTFC_TRI_ORACLE_H
#define SORVANTA_TESTS_INTFC_TRI_ORACLE_H

#include <array>
#include <random>

using Vec3 = std::array<double, 3>;

inline Vec3 oracle_sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline double oracle_dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// a + s u + t v
inline Vec3 oracle_axpy(const Vec3& a, double s, const Vec3& u, double t = 0.0, const Vec3& v = {0, 0, 0}) {
  return {a[0] + s * u[0] + t * v[0], a[1] + s * u[1] + t * v[1], a[2] + s * u[2] + t * v[2]};
}

// The point of triangle abc closest to p: find the Voronoi region of p among the three vertices,
// the three sides and the face, then project onto that feature.
inline Vec3 textbook_closest_point(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 ab = oracle_sub(b, a), ac = oracle_sub(c, a), ap = oracle_sub(p, a);
  double d1 = oracle_dot(ab, ap), d2 = oracle_dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = oracle_sub(p, b);
  double d3 = oracle_dot(ab, bp), d4 = oracle_dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return oracle_axpy(a, d1 / (d1 - d3), ab);
  Vec3 cp = oracle_sub(p, c);
  double d5 = oracle_dot(ab, cp), d6 = oracle_dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return oracle_axpy(a, d2 / (d2 - d6), ac);
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return oracle_axpy(b, w, oracle_sub(c, b));
  }
  double denom = 1.0 / (va + vb + vc);
  return oracle_axpy(a, vb * denom, ab, vc * denom, ac);
}

// Uniform points in the cube [-r, r]^3.
struct RandomPoints {
  explicit RandomPoints(unsigned seed) : gen(seed) {}
  Vec3 operator()(double r = 1.0) {
    std::uniform_real_distribution<double> u(-r, r);
    return {u(gen), u(gen), u(gen)};
  }
  std::mt19937_64 gen;
};

#endif
