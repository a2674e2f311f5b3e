// Rings of triangles and points around a surface vertex, collected from the neighbour links. The
// ring buffer is process-wide and overwritten by every collection: a closed ring starts at the given
// triangle and runs in the previous-triangle direction, an open fan starts at its end in the
// next-triangle direction. Inconsistent neighbour links end the run.
#include <cstring>
#include <utility>
#include <vector>

#include "int.h"

namespace {

TRI** ring = NULL;  // NULL-terminated ring buffer
int ring_cap = 0;   // entries the buffer holds, terminator included

void append_to_ring(int n, TRI* t) {
  if (ring == NULL) {
    TRI** tris = NULL;
    uni_array(&tris, 24, sizeof(TRI*));
    ring = tris;
    ring_cap = 24;
  } else if (n + 1 >= ring_cap) {
    TRI** tmp_tris = NULL;
    uni_array(&tmp_tris, ring_cap + 24, sizeof(TRI*));
    std::memcpy(tmp_tris, ring, (size_t)ring_cap * sizeof(TRI*));
    f_ree((POINTER)ring, "tris");
    ring = tmp_tris;
    ring_cap += 24;
  }
  ring[n] = t;
}

void fatal_inconsistent_ring(POINT* p, TRI* tri, INTERFACE* intfc, int n, TRI* nbtri) {
  screen("ERROR in set_tri_list_around_point(), inconsistent neighboring tris\n");
  debug_print_tri_list_around_point(p, tri, intfc, ring, n);
  screen("nbtri\n");
  debug_print_tri_list_around_point(p, nbtri, intfc, NULL, 0);
  clean_up(ERROR);
}

// Fills the ring from `start` in the previous-triangle direction until the walk closes on `start`
// or meets a bond side; the count, or -1 when a triangle reappears.
int collect_backwards(POINT* p, TRI* start, TRI* tri, INTERFACE* intfc) {
  int n = 0;
  append_to_ring(n++, start);
  for (TRI* t = Prev_tri_at_vertex(start, p); t != NULL; t = Prev_tri_at_vertex(t, p)) {
    if (Next_tri_at_vertex(t, p) != ring[n - 1]) fatal_inconsistent_ring(p, tri, intfc, n, t);
    if (t == start) break;
    for (int i = 0; i < n; ++i)
      if (ring[i] == t) {
        screen("ERROR in set_tri_list_around_point(), nbtri reappeared in tri list before tri\n");
        return -1;
      }
    append_to_ring(n++, t);
  }
  return n;
}

}  // namespace

int set_tri_list_around_point(POINT* p, TRI* tri, TRI*** tris, INTERFACE* intfc) {
  int n = collect_backwards(p, tri, tri, intfc);
  if (n > 0 && Prev_tri_at_vertex(ring[n - 1], p) == NULL && Next_tri_at_vertex(tri, p) != NULL) {
    TRI* e = tri;
    for (TRI* t = Next_tri_at_vertex(e, p); t != NULL; t = Next_tri_at_vertex(e, p)) {
      if (Prev_tri_at_vertex(t, p) != e) fatal_inconsistent_ring(p, tri, intfc, n, t);
      e = t;
    }
    n = collect_backwards(p, e, tri, intfc);
  }
  if (n < 0) return -1;
  ring[n] = NULL;
  *tris = ring;
  return n;
}

void debug_print_tri_list_around_point(POINT* p, TRI* tri, INTERFACE* intfc, TRI** tris, int n) {
  auto print_coords_of = [](TRI* t) {
    if (t == NULL) {
      screen("NULL Triangle\n");
      return;
    }
    for (int k = 0; k < 3; ++k) {
      const double* x = Coords(Point_of_tri(t)[k]);
      screen("p%d: ( %g %g %g )\n", k, x[0], x[1], x[2]);
    }
  };
  screen("Current number of tris = %d\n", n);
  screen("point %llu\n", point_number(p));
  screen("Coords(p) = ( %g %g %g )\n", Coords(p)[0], Coords(p)[1], Coords(p)[2]);
  screen("tri %llu\n", tri_number(tri, intfc));
  print_coords_of(tri);
  for (int i = 0; i < n; ++i) {
    screen("tris[%d]\n", i);
    print_coords_of(tris[i]);
  }
}

void PointAndFirstRingTris(POINT* p, TRI* tri, HYPER_SURF* hs, int* n, TRI** tris) {
  TRI** r = NULL;
  *n = set_tri_list_around_point(p, tri, &r, hs->interface);
  for (int i = 0; i < *n; ++i) tris[i] = r[i];
}

namespace {

// Appends to tris[0..*n) every triangle of the ring of p from t that is not yet listed; `added`
// sees each newly listed triangle.
template <typename Added>
void append_ring(POINT* p, TRI* t, INTERFACE* intfc, int* n, TRI** tris, Added added) {
  TRI** r = NULL;
  int nr = set_tri_list_around_point(p, t, &r, intfc);
  for (int i = 0; i < nr; ++i) {
    int known = NO;
    for (int j = 0; j < *n && !known; ++j) known = (tris[j] == r[i]);
    if (known) continue;
    tris[(*n)++] = r[i];
    added(r[i]);
  }
}

// Appends to pts[0..*n) every vertex of the ring of q from t that is neither p nor in `skip` nor yet
// listed, pointing its element link at the triangle where it was found.
void append_ring_points(POINT* p, POINT* q, TRI* t, INTERFACE* intfc, POINT** skip, int nskip, int* n,
                        POINT** pts) {
  TRI** r = NULL;
  int nr = set_tri_list_around_point(q, t, &r, intfc);
  for (int i = 0; i < nr; ++i)
    for (int k = 0; k < 3; ++k) {
      POINT* v = Point_of_tri(r[i])[k];
      if (v == p || v == q) continue;
      int known = NO;
      for (int j = 0; j < nskip && !known; ++j) known = (skip[j] == v);
      for (int j = 0; j < *n && !known; ++j) known = (pts[j] == v);
      if (known) continue;
      pts[(*n)++] = v;
      Hyper_surf_element(v) = Hyper_surf_element_of_tri(r[i]);
    }
}

}  // namespace

void TriAndFirstRing(TRI* tri, HYPER_SURF* hs, int* n, TRI** tris) {
  *n = 0;
  tris[(*n)++] = tri;
  for (int k = 0; k < 3; ++k) append_ring(Point_of_tri(tri)[k], tri, hs->interface, n, tris, [](TRI*) {});
}

void TriAndFirstTwoRings(TRI* tri, HYPER_SURF* hs, int* n, TRI** tris) {
  std::vector<std::pair<POINT*, TRI*>> vertices;  // each with the triangle it was first met on
  auto record = [&](TRI* t) {
    for (int k = 0; k < 3; ++k) {
      POINT* v = Point_of_tri(t)[k];
      bool known = false;
      for (const auto& pv : vertices) known = known || pv.first == v;
      if (!known) vertices.emplace_back(v, t);
    }
  };
  *n = 0;
  tris[(*n)++] = tri;
  record(tri);
  for (int k = 0; k < 3; ++k) append_ring(Point_of_tri(tri)[k], tri, hs->interface, n, tris, record);
  for (size_t i = 0; i < vertices.size(); ++i)
    append_ring(vertices[i].first, vertices[i].second, hs->interface, n, tris, [](TRI*) {});
}

void PointArrayRing1(POINT* p, TRI* tri, HYPER_SURF* hs, int* n, POINT** pts) {
  *n = 0;
  append_ring_points(p, p, tri, hs->interface, NULL, 0, n, pts);
}

void PointArrayRing2(POINT* p, TRI* tri, HYPER_SURF* hs, int* nr1, int* nr2, POINT** ring1, POINT** ring2) {
  PointArrayRing1(p, tri, hs, nr1, ring1);
  *nr2 = 0;
  for (int i = 0; i < *nr1; ++i)
    append_ring_points(p, ring1[i], Tri_of_hse(Hyper_surf_element(ring1[i])), hs->interface, ring1, *nr1, nr2,
                       ring2);
}

int two_points_share_side(POINT* p1, TRI* tri, POINT* p2, INTERFACE* intfc) {
  TRI** r = NULL;
  int nr = set_tri_list_around_point(p1, tri, &r, intfc);
  if (nr < 0) return ERROR;
  for (int i = 0; i < nr; ++i)
    for (int k = 0; k < 3; ++k)
      if (Point_of_tri(r[i])[k] == p2 && r[i]->neighbor[k] != NULL) return YES;
  return NO;
}

int is_interior_vertex(TRI* tri, POINT* p, TRI** last, INTERFACE* intfc) {
  *last = tri;
  if (!Boundary_point(p)) return YES;
  TRI* t = tri;
  for (int step = 0; step < 100; ++step) {
    int i = 0;
    while (i < 3 && Point_of_tri(t)[i] != p) ++i;
    if (i == 3) {
      screen("ERROR in is_interior_vertex(), ");
      screen("point (%llu) = (%g %g %g) is not on tri (%llu)\n", point_number(p), Coords(p)[0], Coords(p)[1],
             Coords(p)[2], tri_number(t, intfc));
      debug_print_tri_list_around_point(p, t, intfc, NULL, 0);
      clean_up(ERROR);
    }
    *last = t;
    if (is_side_bdry(t, i)) return NO;
    t = Tri_on_side(t, i);
    if (t == NULL) break;
    if (t == tri) return YES;
  }
  screen("ERROR in is_interior_vertex()\nProbably infinite loop at vertex point ");
  screen("(%llu) = (%g %g %g)\n", point_number(p), Coords(p)[0], Coords(p)[1], Coords(p)[2]);
  clean_up(ERROR);
  return NO;
}
