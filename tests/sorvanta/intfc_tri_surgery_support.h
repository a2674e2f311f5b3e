// Builders and link checks shared by the triangle insertion and surgery tests: a closed octahedron,
// a snapshot of one triangle's fields and a walk that checks every triangle and bond link of a surface.
#ifndef SORVANTA_TESTS_INTFC_TRI_SURGERY_SUPPORT_H
#define SORVANTA_TESTS_INTFC_TRI_SURGERY_SUPPORT_H

#include <array>
#include <set>
#include <string>
#include <vector>

#include "intfc_surface_3d_support.h"

// The eight faces of the octahedron with vertices at the unit points of the axes, outward oriented
// and linked to each other.
struct Octahedron {
  std::vector<POINT*> pts;  ///< +x, -x, +y, -y, +z, -z
  std::vector<TRI*> tris;
};

inline Octahedron make_octahedron(SURFACE* s) {
  Octahedron o;
  for (int a = 0; a < 3; ++a)
    for (double sign : {1.0, -1.0}) {
      double c[3] = {0, 0, 0};
      c[a] = sign;
      o.pts.push_back(Point(c));
    }
  for (int sx = 0; sx < 2; ++sx)
    for (int sy = 0; sy < 2; ++sy)
      for (int sz = 0; sz < 2; ++sz) {
        POINT* x = o.pts[sx];
        POINT* y = o.pts[2 + sy];
        POINT* z = o.pts[4 + sz];
        TRI* t = ((sx + sy + sz) % 2 == 0) ? make_tri(x, y, z, NULL, NULL, NULL, 0)
                                           : make_tri(x, z, y, NULL, NULL, NULL, 0);
        insert_tri_at_tail_of_list(t, s);
        o.tris.push_back(t);
      }
  for (size_t i = 0; i < o.tris.size(); ++i)
    for (size_t j = i + 1; j < o.tris.size(); ++j) link_neighbor_tris(o.tris[i], o.tris[j]);
  return o;
}

// Everything an insertion and its undo may touch in one triangle.
struct TriSnapshot {
  std::array<POINT*, 3> v;
  std::array<POINTER, 3> nb;
  unsigned int boundary;
  explicit TriSnapshot(TRI* t)
      : v{Point_of_tri(t)[0], Point_of_tri(t)[1], Point_of_tri(t)[2]},
        nb{t->neighbor[0], t->neighbor[1], t->neighbor[2]},
        boundary(Boundary_tri(t)) {}
  bool operator==(const TriSnapshot& o) const { return v == o.v && nb == o.nb && boundary == o.boundary; }
};

// The first broken link of surface s, empty when every link holds: each triangle side leads to a
// triangle that runs the side the other way and points back, or to a bond link naming the triangle
// whose bond joins the side's two points; every bond link of the surface's curves names a triangle
// of s; the list count matches.
inline std::string broken_link(SURFACE* s) {
  std::set<TRI*> on_s;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) on_s.insert(t);
  if ((int)on_s.size() != s->num_tri) return "triangle count differs from the list";
  for (TRI* t : on_s) {
    POINT** p = Point_of_tri(t);
    for (int i = 0; i < 3; ++i) {
      POINT* a = p[i];
      POINT* b = p[(i + 1) % 3];
      if (is_side_bdry(t, i)) {
        BOND_TRI* bt = Bond_tri_on_side(t, i);
        if (bt == NULL || bt->tri != t) return "bond link not naming its triangle";
        BOND* bd = bt->bond;
        if (!((bd->start == a && bd->end == b) || (bd->start == b && bd->end == a)))
          return "bond not along its side";
        continue;
      }
      TRI* u = Tri_on_side(t, i);
      if (u == NULL) continue;
      if (on_s.count(u) == 0) return "neighbour not on the surface";
      bool back = false;
      for (int j = 0; j < 3; ++j)
        if (Tri_on_side(u, j) == t && !is_side_bdry(u, j) && Point_of_tri(u)[j] == b &&
            Point_of_tri(u)[(j + 1) % 3] == a)
          back = true;
      if (!back) return "neighbour not linked back across the side";
    }
  }
  for (CURVE** cs : {s->pos_curves, s->neg_curves})
    for (CURVE** c = cs; c != NULL && *c != NULL; ++c)
      for (BOND* b = (*c)->first; b != NULL; b = b->next)
        for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
          if ((*bt)->surface == s && on_s.count((*bt)->tri) == 0)
            return "bond link naming a triangle off the surface";
  return "";
}

// The unnormalised normal of t.
inline std::array<double, 3> normal_of(TRI* t) {
  double* a = Coords(Point_of_tri(t)[0]);
  double* b = Coords(Point_of_tri(t)[1]);
  double* c = Coords(Point_of_tri(t)[2]);
  double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

// Every triangle of s points away from the origin (a closed surface around it keeps its orientation).
inline bool all_outward(SURFACE* s) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    std::array<double, 3> n = normal_of(t);
    double* a = Coords(Point_of_tri(t)[0]);
    if (n[0] * a[0] + n[1] * a[1] + n[2] * a[2] <= 0.0) return false;
  }
  return true;
}

#endif
