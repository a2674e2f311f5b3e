// Builders shared by the surface and triangle-ring tests: points of a three-dimensional interface and
// fans of triangles around a centre point.
#ifndef SORVANTA_TESTS_INTFC_SURFACE_3D_SUPPORT_H
#define SORVANTA_TESTS_INTFC_SURFACE_3D_SUPPORT_H

#include <cmath>
#include <vector>

#include "intfc_test_support.h"

// A fresh three-dimensional interface with one surface (components 1 and 2) for each test.
class SurfaceTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
  }
  // A loose tri on s, no neighbours linked.
  TRI* tri(POINT* a, POINT* b, POINT* c) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

inline POINT* point3(double x, double y, double z) {
  double c[3] = {x, y, z};
  return Point(c);
}

// Triangles (centre, q[i], q[i+1]) on a regular polygon of n outer points in the plane z = 0, each
// linked to the one after it; `closed` links the last to the first as well. All are on surface s.
struct Fan {
  POINT* centre = nullptr;
  std::vector<POINT*> outer;
  std::vector<TRI*> tris;
};

inline Fan make_fan(SURFACE* s, int n, bool closed) {
  Fan f;
  f.centre = point3(0, 0, 0);
  int npts = closed ? n : n + 1;
  for (int i = 0; i < npts; ++i) {
    double a = 6.28318530717958 * i / (closed ? n : npts + 1);
    f.outer.push_back(point3(std::cos(a), std::sin(a), 0));
  }
  for (int i = 0; i < n; ++i) {
    TRI* t = make_tri(f.centre, f.outer[i], f.outer[(i + 1) % npts], NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    f.tris.push_back(t);
  }
  for (int i = 0; i + 1 < n; ++i) link_neighbor_tris(f.tris[i], f.tris[i + 1]);
  if (closed) link_neighbor_tris(f.tris[n - 1], f.tris[0]);
  return f;
}

// Two linked triangles of the plane at x over y from ylo to 1.1 and z from -0.1 to 1.1, normal +x: the
// negative component at lower x, the positive at higher x.
inline void sheet_at_x(SURFACE* s, double x, double ylo = -0.1) {
  POINT* a = point3(x, ylo, -0.1);
  POINT* b = point3(x, 1.1, -0.1);
  POINT* c = point3(x, ylo, 1.1);
  POINT* d = point3(x, 1.1, 1.1);
  TRI* t1 = make_tri(a, b, c, NULL, NULL, NULL, 0);
  TRI* t2 = make_tri(b, d, c, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t1, s);
  insert_tri_at_tail_of_list(t2, s);
  link_neighbor_tris(t1, t2);
}

#include <algorithm>
#include <array>
#include <map>
#include <utility>

// A closed triangulated surface on s from vertex coordinates and counter-clockwise (outward) faces,
// every pair of faces sharing a side linked; the points in vertex order and the triangles in face
// order.
struct ClosedSurface {
  std::vector<POINT*> pts;
  std::vector<TRI*> tris;
};

inline ClosedSurface make_closed_surface(SURFACE* s, const std::vector<std::array<double, 3>>& verts,
                                         const std::vector<std::array<int, 3>>& faces) {
  ClosedSurface cs;
  for (const auto& v : verts) cs.pts.push_back(point3(v[0], v[1], v[2]));
  std::map<std::pair<int, int>, TRI*> by_side;
  for (const auto& f : faces) {
    TRI* t = make_tri(cs.pts[f[0]], cs.pts[f[1]], cs.pts[f[2]], NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    cs.tris.push_back(t);
    for (int i = 0; i < 3; ++i) {
      auto other = by_side.find({f[(i + 1) % 3], f[i]});
      if (other != by_side.end()) link_neighbor_tris(t, other->second);
      by_side[{f[i], f[(i + 1) % 3]}] = t;
    }
  }
  return cs;
}

// A closed polyhedron around the origin (vertex directions and outward faces), each face subdivided
// `levels` times into four and every vertex projected onto the sphere of the given radius about
// `centre`.
inline ClosedSurface make_subdivided_sphere(SURFACE* s, std::vector<std::array<double, 3>> v,
                                            std::vector<std::array<int, 3>> f, double radius, int levels,
                                            const double* centre = nullptr) {
  for (int level = 0; level < levels; ++level) {
    std::map<std::pair<int, int>, int> mid;
    auto midpoint = [&](int a, int b) {
      auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      v.push_back({(v[a][0] + v[b][0]) / 2, (v[a][1] + v[b][1]) / 2, (v[a][2] + v[b][2]) / 2});
      return mid[key] = (int)v.size() - 1;
    };
    std::vector<std::array<int, 3>> finer;
    for (const auto& t : f) {
      int m01 = midpoint(t[0], t[1]), m12 = midpoint(t[1], t[2]), m20 = midpoint(t[2], t[0]);
      finer.push_back({t[0], m01, m20});
      finer.push_back({m01, t[1], m12});
      finer.push_back({m20, m12, t[2]});
      finer.push_back({m01, m12, m20});
    }
    f = finer;
  }
  for (auto& x : v) {
    double len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int k = 0; k < 3; ++k) x[k] = x[k] * radius / len + (centre ? centre[k] : 0.0);
  }
  return make_closed_surface(s, v, f);
}

// The octahedron with vertices on the axes at distance 1, subdivided and projected as above.
inline ClosedSurface make_sphere(SURFACE* s, double radius, int levels, const double* centre = nullptr) {
  return make_subdivided_sphere(
      s, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
      {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}}, radius,
      levels, centre);
}

// A square disc in the plane z = 0 on surface s: four triangles (centre, q[i], q[i+1]) around the
// centre, their outer sides linked to the bonds of a closed curve q0 -> q1 -> q2 -> q3 -> q0 that
// bounds s positively.
struct Disc {
  Fan fan;
  CURVE* curve = nullptr;
};

inline Disc make_disc(SURFACE* s) {
  Disc d;
  d.fan = make_fan(s, 4, true);
  NODE* n = make_node(d.fan.outer[0]);
  d.curve = make_curve(COMP_NONE, COMP_NONE, n, n);
  for (int i = 1; i < 4; ++i) insert_point_in_bond(d.fan.outer[i], d.curve->last, d.curve);
  BOND* b = d.curve->first;
  for (int i = 0; i < 4; ++i, b = b->next) link_tri_to_bond(NULL, d.fan.tris[i], s, b, d.curve);
  return d;
}

#endif
