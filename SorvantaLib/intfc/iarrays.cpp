// Flat-array views of an interface: point coordinates of a curve or of the whole interface, the
// surfaces, the triangles of a surface or interface (as pointers, or as a shared vertex table with
// index triples), the points off the boundary and the bonds around a bond. The caller supplies every
// array, sized from the interface's counts; entries follow the order of the records. The vertex
// table numbers points through their integer work member (indx), which it overwrites.
#include <cstring>

#include "int.h"

namespace {

double* append_coords(double* out, POINT* p, int dim) {
  std::memcpy(out, Coords(p), (size_t)dim * sizeof(double));
  return out + dim;
}

template <typename F>
void for_each_surface_vertex(SURFACE* s, F f) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) f(Point_of_tri(t)[k]);
}

void clear_vertex_numbers(SURFACE* s) {
  for_each_surface_vertex(s, [](POINT* p) { p->indx = -1; });
}

// Appends the surface's triangles to the vertex table, continuing the numbering at *nv and the
// triples at *nt triangles.
void append_surface_tris(SURFACE* s, double* coords, int* vindices, int* nv, int* nt) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next, ++*nt)
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(t)[k];
      if (p->indx == -1) {
        append_coords(coords + 3 * (size_t)*nv, p, 3);
        p->indx = (*nv)++;
      }
      vindices[3 * (size_t)*nt + k] = p->indx;
    }
}

}  // namespace

void ArrayOfCurvePoints(CURVE* c, double* coords) {
  int dim = c->interface->dim;
  double* out = coords;
  for (BOND* b = c->first; b != NULL; b = b->next) out = append_coords(out, b->start, dim);
  if (c->last != NULL) append_coords(out, c->last->end, dim);
}

void ArrayOfIntfcPoints(INTERFACE* intfc, double* coords) {
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  double* out = coords;
  next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) out = append_coords(out, p, intfc->dim);
}

void ArrayOfSurfaces(INTERFACE* intfc, SURFACE** surfs) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) *surfs++ = *s;
}

// Writes the surface's triangles from `out` on; the position after the last.
static TRI** append_surface_tri_pointers(SURFACE* s, TRI** out) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) *out++ = t;
  return out;
}

void ArrayOfSurfTris_SV(SURFACE* s, TRI** tris) {
  append_surface_tri_pointers(s, tris);
}

void ArrayOfIntfcTris_SV(INTERFACE* intfc, TRI** tris) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    tris = append_surface_tri_pointers(*s, tris);
}

void ArrayOfSurfTris(SURFACE* s, double* coords, int* vindices) {
  int nv = 0, nt = 0;
  clear_vertex_numbers(s);
  append_surface_tris(s, coords, vindices, &nv, &nt);
}

void ArrayOfIntfcTris(INTERFACE* intfc, double* coords, int* vindices) {
  int nv = 0, nt = 0;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) clear_vertex_numbers(*s);
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    append_surface_tris(*s, coords, vindices, &nv, &nt);
}

int NumOfInteriorPoints(INTERFACE* intfc) {
  int n = 0;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
    if (Boundary(*c) == 0) n += (*c)->num_points;
  return n;
}

void BondAndNeighbors(BOND* b, HYPER_SURF* hs, int* n, BOND** bonds, int k) {
  CURVE* c = Curve_of_hs(hs);
  bool closed = c->start == c->end;
  int count = 0;
  bonds[count++] = b;
  auto add_unique = [&](BOND* bb) {
    for (int i = 0; i < count; ++i)
      if (bonds[i] == bb) return;
    bonds[count++] = bb;
  };
  BOND* bb = b;
  for (int i = 0; i < k; ++i) {
    bb = (bb->prev != NULL) ? bb->prev : (closed ? c->last : NULL);
    if (bb == NULL) break;
    add_unique(bb);
  }
  bb = b;
  for (int i = 0; i < k; ++i) {
    bb = (bb->next != NULL) ? bb->next : (closed ? c->first : NULL);
    if (bb == NULL) break;
    add_unique(bb);
  }
  *n = count;
}

void reset_surface_points(SURFACE* s) {
  for_each_surface_vertex(s, [](POINT* p) { p->indx = 0; });
}
