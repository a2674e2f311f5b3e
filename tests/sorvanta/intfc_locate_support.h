// Builders and brute-force oracles of the point-location, nearest-point and intersection tests:
// random star-shaped closed curves (simple, counter-clockwise, with acute spikes), polylines, the
// even-odd point-in-polygon test, the exact distance to a polygon's sides and a polygon's area.
#ifndef SORVANTA_TESTS_INTFC_LOCATE_SUPPORT_H
#define SORVANTA_TESTS_INTFC_LOCATE_SUPPORT_H

#include <cmath>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "intfc_test_support.h"

using XY = std::pair<double, double>;

// A curve of the current interface through the given vertices; closed when `closed`.
inline CURVE* polyline_curve(const std::vector<XY>& v, bool closed, COMPONENT neg, COMPONENT pos) {
  NODE* start = node_at(v[0].first, v[0].second);
  NODE* end = closed ? start : node_at(v.back().first, v.back().second);
  std::vector<XY> interior(v.begin() + 1, closed ? v.end() : v.end() - 1);
  return curve_through(start, end, interior, neg, pos);
}

// A simple counter-clockwise polygon around (cx, cy): n vertices at increasing angles with radii in
// [0.3 r, r]; every fifth vertex is pulled in to 0.05 r between close neighbours, making acute spikes.
inline std::vector<XY> random_star(std::mt19937& rng, int n, double cx, double cy, double r) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> angles(n);
  for (double& a : angles) a = 6.283185307179586 * u(rng);
  std::sort(angles.begin(), angles.end());
  std::vector<XY> v;
  for (int i = 0; i < n; ++i) {
    double rad = (i % 5 == 4) ? 0.05 * r : r * (0.3 + 0.7 * u(rng));
    v.push_back({cx + rad * std::cos(angles[i]), cy + rad * std::sin(angles[i])});
  }
  return v;
}

inline bool inside_even_odd(const std::vector<XY>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    double xi = poly[i].first, yi = poly[i].second, xj = poly[j].first, yj = poly[j].second;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

inline double segment_distance(double x, double y, XY a, XY b) {
  double ex = b.first - a.first, ey = b.second - a.second, wx = x - a.first, wy = y - a.second;
  double t = std::fmax(0.0, std::fmin(1.0, (ex * wx + ey * wy) / (ex * ex + ey * ey)));
  return std::hypot(wx - t * ex, wy - t * ey);
}

inline double polygon_distance(const std::vector<XY>& poly, bool closed, double x, double y) {
  double d = HUGE_VAL;
  size_t n = poly.size();
  for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i)
    d = std::fmin(d, segment_distance(x, y, poly[i], poly[(i + 1) % n]));
  return d;
}

// Twice the signed area of a polygon (positive when counter-clockwise); its vertices are XY pairs or
// two-element arrays.
template <class P>
double polygon_twice_area(const std::vector<P>& poly) {
  double a = 0;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    a += std::get<0>(poly[j]) * std::get<1>(poly[i]) - std::get<0>(poly[i]) * std::get<1>(poly[j]);
  return a;
}

// A fixed topological grid of nx x ny cells over [lx, ux] x [ly, uy].
inline RECT_GRID box_grid(double lx, double ly, double ux, double uy, int nx, int ny) {
  RECT_GRID gr{};
  double L[MAXD] = {lx, ly, 0}, U[MAXD] = {ux, uy, 0};
  int gmax[MAXD] = {nx, ny, 0};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &gr);
  return gr;
}

#endif
