// Cursor iterators over the triangles, points and hypersurfaces of three-dimensional interfaces. The
// cursors live in the interface's table: cur_surface is the surface of the walk; while cur_tri is NULL
// the point walk is on the surface's bounding curves (positive ones, then negative ones, counted by
// cur_curve_index), afterwards on its triangles. Every point delivered gets its sorted mark set to 1.
#include "int.h"

namespace {

void set_point_outs(POINT** p, HSE_T** hse, HYPER_SURF** hs, POINT* pv, TRI* t, HYPER_SURF* hsv) {
  *p = pv;
  if (hse != NULL) *hse = Hyper_surf_element_of_tri(t);
  if (hs != NULL) *hs = hsv;
}

void fatal_if_no_tris(SURFACE* s, const char* fname) {
  if (no_tris_on_surface(s)) {
    screen("ERROR in %s(), no triangles on surface\n", fname);
    clean_up(ERROR);
  }
}

// The k-th bounding curve of s, positive curves first; NULL past the last.
CURVE* bounding_curve(SURFACE* s, int k) {
  int npos = size_of_pointers(s->pos_curves);
  if (k < npos) return s->pos_curves[k];
  return (k - npos < size_of_pointers(s->neg_curves)) ? s->neg_curves[k - npos] : NULL;
}

// Moves the point walk to bounding curve k of the current surface, or to its triangles when there
// is no such curve.
void enter_bounding_curve(INTERFACE_TABLE* T, int k) {
  SURFACE* s = *T->cur_surface;
  CURVE* c = bounding_curve(s, k);
  T->cur_curve_index = k;
  T->cur_point_at_end = NO;
  if (c != NULL) {
    T->pseudo_bond.next = c->first;
    T->cur_bond = &T->pseudo_bond;
    T->cur_tri = NULL;
  } else {
    T->cur_tri = first_tri(s);
    T->cur_vertex = -1;
  }
}

// Moves the cursors to the next surface; NO at the end of the surface list.
int enter_next_surface(INTERFACE* intfc, INTERFACE_TABLE* T, const char* fname) {
  T->cur_surface = (T->cur_surface == NULL) ? intfc->surfaces : T->cur_surface + 1;
  if (*T->cur_surface == NULL) return NO;
  fatal_if_no_tris(*T->cur_surface, fname);
  enter_bounding_curve(T, 0);
  return YES;
}

// The triangle on s of the first bond link of b, NULL when none.
TRI* tri_of_bond_on_surface(BOND* b, SURFACE* s) {
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    if ((*bt)->surface == s) return (*bt)->tri;
  return NULL;
}

}  // namespace

int next_tri(INTERFACE* intfc, TRI** t, SURFACE** s) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL || intfc->surfaces == NULL) return NO;
  if (t == NULL) {
    T->cur_surface = NULL;
    T->cur_tri = NULL;
    return YES;
  }
  if (T->cur_surface == NULL) {
    T->cur_surface = intfc->surfaces;
    T->cur_tri = NULL;
  }
  for (; *T->cur_surface != NULL; ++T->cur_surface, T->cur_tri = NULL) {
    SURFACE* surf = *T->cur_surface;
    fatal_if_no_tris(surf, "next_tri");
    TRI* nt = (T->cur_tri == NULL) ? first_tri(surf) : T->cur_tri->next;
    if (!at_end_of_tri_list(nt, surf)) {
      T->cur_tri = nt;
      *t = nt;
      if (s != NULL) *s = surf;
      return YES;
    }
  }
  *t = NULL;
  if (s != NULL) *s = NULL;
  return NO;
}

int next_point3d(INTERFACE* intfc, POINT** p, HSE_T** hse, HYPER_SURF** hs) {
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL) return NO;
  if (p == NULL) {
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
        for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->sorted = 0;
    T->cur_surface = NULL;
    T->cur_tri = NULL;
    return YES;
  }
  if (intfc->surfaces == NULL || (T->cur_surface == NULL && !enter_next_surface(intfc, T, "next_point3d"))) {
    set_point_outs(p, hse, hs, NULL, NULL, NULL);
    return NO;
  }
  while (*T->cur_surface != NULL) {
    SURFACE* s = *T->cur_surface;
    if (T->cur_tri == NULL) {  // on bounding curve cur_curve_index
      POINT* pt = NULL;
      if (!T->cur_point_at_end && T->cur_bond->next != NULL) {
        T->cur_bond = T->cur_bond->next;
        pt = T->cur_bond->start;
      } else if (!T->cur_point_at_end) {
        T->cur_point_at_end = YES;
        pt = T->cur_bond->end;
      }
      if (pt != NULL) {
        pt->sorted = 1;
        set_point_outs(p, hse, hs, pt, tri_of_bond_on_surface(T->cur_bond, s), s->hs);
        return YES;
      }
      enter_bounding_curve(T, T->cur_curve_index + 1);
      continue;
    }
    for (; !at_end_of_tri_list(T->cur_tri, s); T->cur_tri = T->cur_tri->next)
      for (int k = 0; k < 3; ++k) {
        POINT* pt = Point_of_tri(T->cur_tri)[k];
        if (pt->sorted == 1) continue;
        pt->sorted = 1;
        set_point_outs(p, hse, hs, pt, T->cur_tri, s->hs);
        return YES;
      }
    if (!enter_next_surface(intfc, T, "next_point3d")) break;
  }
  set_point_outs(p, hse, hs, NULL, NULL, NULL);
  return NO;
}

int next_hypersurface3d(INTERFACE* intfc, HYPER_SURF** hs) {
  if (hs == NULL) return next_point(intfc, NULL, NULL, NULL);
  *hs = NULL;
  INTERFACE_TABLE* T = table_of_interface(intfc);
  if (T == NULL || intfc->surfaces == NULL) return NO;
  if (T->cur_surface != NULL && *T->cur_surface == NULL) return NO;
  if (!enter_next_surface(intfc, T, "next_hypersurface3d")) return NO;
  *hs = (*T->cur_surface)->hs;
  return YES;
}
