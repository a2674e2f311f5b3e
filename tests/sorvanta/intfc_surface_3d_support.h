// Builders shared by the surface and triangle-ring tests: points of a three-dimensional interface and
// fans of triangles around a centre point.
#ifndef SORVANTA_TESTS_INTFC_SURFACE_3D_SUPPORT_H
#define SORVANTA_TESTS_INTFC_SURFACE_3D_SUPPORT_H

#include <cmath>
#include <vector>

#include "intfc_test_support.h"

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
