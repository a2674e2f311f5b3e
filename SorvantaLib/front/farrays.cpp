// Flat arrays and counts of a front's elements for callers that do not walk the interface's lists,
// and allocation wrappers that record their blocks in the library's storage bookkeeping. The caller
// sizes every output array from the matching count; no array is terminated. Nothing here changes
// the interface except the points' index words (surface points) and the elements of listed curve
// points.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "front.h"

// ---------------------------------------------------------------------------------------------
// Memory wrappers

void SV_ScalarMemoryAlloc(POINTER pointer, int size) {
  // The block is cleared through the pointer array_T returns, not through the argument. The
  // wrappers below do no clearing of their own.
  POINTER block = array_T("scalar", pointer, 1, 1, size);
  std::memset(block, 0, (size_t)size);
}

void SV_VectorMemoryAlloc(POINTER pointer, int n, int size) {
  (void)array_T("vector", pointer, 1, n, size);
}

// The number after the name tells array_T how many extents follow, and the element size comes
// last. The two must agree, since the extents are read according to that number.
void SV_MatrixMemoryAlloc(POINTER pointer, int a, int b, int size) {
  (void)array_T("matrix", pointer, 2, a, b, size);
}

void SV_TriArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int size) {
  (void)array_T("tri_array", pointer, 3, a, b, c, size);
}

void SV_QuadArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int d, int size) {
  (void)array_T("quad_array", pointer, 4, a, b, c, d, size);
}

void SV_QuinArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int d, int e, int size) {
  (void)array_T("quin_array", pointer, 5, a, b, c, d, e, size);
}

void SV_SexArrayMemoryAlloc(POINTER pointer, int a, int b, int c, int d, int e, int f, int size) {
  (void)array_T("sex_array", pointer, 6, a, b, c, d, e, f, size);
}

// Exactly n pointers must follow n, because the argument list carries no count or end mark of its
// own.
void SV_FreeThese(int n, ...) {
  va_list ap;
  if (vmalloc_debug_on > 1) {
    (void)printf("Request to free_these: ");
    va_start(ap, n);
    for (int i = 0; i < n; ++i) (void)printf("%p ", va_arg(ap, POINTER));
    va_end(ap);
    (void)printf("\n");
  }
  // Printing uses up the argument list, so it is started afresh for the freeing pass.
  va_start(ap, n);
  for (int i = 0; i < n; ++i) f_ree(va_arg(ap, POINTER), "free_these");
  va_end(ap);
  // The listing comes after the frees, so it shows what is left. Levels 4 and 5 also print the
  // request above.
  if (vmalloc_debug_on == 5)
    long_alloc_view(stdout);
  else if (vmalloc_debug_on == 4)
    alloc_view(stdout);
}

// ---------------------------------------------------------------------------------------------
// Counts

namespace {

template <typename T>
int count_of(T** list) {
  int n = 0;
  // A NULL list counts as empty; otherwise the list must end in a NULL entry.
  for (T** p = list; p != NULL && *p != NULL; ++p) ++n;
  return n;
}

// Gives every vertex of the surface's triangles its number of first appearance, counting from
// `first`; `visit` sees each newly numbered vertex with its number. The number of vertices.
template <typename F>
int number_surface_points(SURFACE* s, int first, F visit) {
  // All marks are cleared before any number is given, since triangles share vertices and old
  // numbers may remain from an earlier call. As -1 means not yet numbered, the numbers handed out
  // must never reach it.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) Point_of_tri(t)[k]->indx = -1;
  int next = first;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      POINT* p = Point_of_tri(t)[k];
      // A vertex met again through a neighbouring triangle keeps its first number. Two triangles
      // sharing an edge give 4 numbers, not 6.
      if (p->indx != -1) continue;
      p->indx = next;
      visit(p, next++);
    }
  return next - first;
}

}  // namespace

int SV_NumOfIntfcNodes(INTERFACE* intfc) {
  return count_of(intfc->nodes);
}

int SV_NumOfIntfcCurves(INTERFACE* intfc) {
  return count_of(intfc->curves);
}

int SV_NumOfIntfcSurfaces(INTERFACE* intfc) {
  return count_of(intfc->surfaces);
}

// Restarts the interface's point walk, so it must not be called from inside another next_point
// loop over the same interface.
int SV_NumOfIntfcPoints(INTERFACE* intfc) {
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  int n = 0;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) ++n;
  return n;
}

int SV_NumOfIntfcBonds(INTERFACE* intfc) {
  int n = 0;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) n += SV_NumOfCurveBonds(*c);
  return n;
}

// Adds up the counts stored in the surfaces without walking triangles, so it is only as current as
// each num_tri.
int SV_NumOfIntfcTris(INTERFACE* intfc) {
  int n = 0;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) n += (*s)->num_tri;
  return n;
}

// Returns the stored count, while SV_NumOfCurveBonds walks the list. SV_ArrayOfCurvePoints writes
// one point more than there are bonds, so num_points must match that for the array to fit.
int SV_NumOfCurvePoints(CURVE* curve) {
  return curve->num_points;
}

int SV_NumOfCurveBonds(CURVE* curve) {
  int n = 0;
  for (BOND* b = curve->first; b != NULL; b = b->next) ++n;
  return n;
}

int SV_NumOfSurfTris(SURFACE* surface) {
  return surface->num_tri;
}

// A curve that both starts and ends at the node is in both lists and counts twice;
// SV_ArrayOfNodeCurves lists it twice as well, so count and array agree.
int SV_NumOfNodeCurves(NODE* node) {
  return count_of(node->in_curves) + count_of(node->out_curves);
}

int SV_NumOfSurfCurves(SURFACE* surface) {
  return count_of(surface->pos_curves) + count_of(surface->neg_curves);
}

// Counts distinct vertices by renumbering them, which overwrites their index words from 0.
// SV_ArrayOfSurfPoints numbers from 1, so the words reflect whichever ran last.
int SV_NumOfSurfPoints(SURFACE* surface) {
  return number_surface_points(surface, 0, [](POINT*, int) {});
}

// ---------------------------------------------------------------------------------------------
// Arrays

namespace {

template <typename T>
T** append_list(T** list, T** out) {
  // Returns the slot after the last one written, which lets callers chain two lists into one
  // array. A NULL list writes nothing.
  for (T** p = list; p != NULL && *p != NULL; ++p) *out++ = *p;
  return out;
}

}  // namespace

void SV_ArrayOfIntfcCurves(INTERFACE* intfc, CURVE** curves) {
  (void)append_list(intfc->curves, curves);
}

// The inner call runs first, so incoming curves come before outgoing ones.
void SV_ArrayOfNodeCurves(NODE* node, CURVE** curves) {
  (void)append_list(node->out_curves, append_list(node->in_curves, curves));
}

void SV_ArrayOfSurfCurves(SURFACE* surface, CURVE** curves) {
  (void)append_list(surface->neg_curves, append_list(surface->pos_curves, curves));
}

void SV_ArrayOfCurveBonds(CURVE* curve, BOND** bonds) {
  for (BOND* b = curve->first; b != NULL; b = b->next) *bonds++ = b;
}

// Writes the start of the first bond, then the end of every bond: bonds AB, BC and CD give A, B,
// C, D. A curve without bonds writes nothing.
void SV_ArrayOfCurvePoints(CURVE* curve, POINT** points) {
  BOND* b = curve->first;
  if (b == NULL) return;
  bool two_d = curve->interface != NULL && curve->interface->dim == 2;
  auto list = [&](POINT* p, BOND* from) {
    *points++ = p;
    // In two dimensions each listed point is also tied to this curve and to the bond that ends at
    // it, or to the first bond for the start point. If the last bond ends at the start point
    // itself, that point is listed twice and keeps the last bond.
    if (two_d) {
      Hyper_surf_element(p) = Hyper_surf_element_of_bond(from);
      Hyper_surf(p) = curve->hs;
    }
  };
  list(b->start, b);
  for (; b != NULL; b = b->next) list(b->end, b);
}

// Numbering from 1 leaves the index words one above the array slots: the point numbered 1 goes to
// points[0].
void SV_ArrayOfSurfPoints(SURFACE* surface, POINT** points) {
  (void)number_surface_points(surface, 1, [points](POINT* p, int number) { points[number - 1] = p; });
}

// The first start is tested apart because the loop compares only bond ends. A point shared by
// several curves yields the earliest in the interface's list, and one on no curve yields NULL.
CURVE* SV_CurveOfPoint(INTERFACE* intfc, POINT* point) {
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    if ((*c)->first != NULL && (*c)->first->start == point) return *c;
    for (BOND* b = (*c)->first; b != NULL; b = b->next)
      if (b->end == point) return *c;
  }
  return NULL;
}

// Compares point addresses, not coordinates, so a different point at the same position does not
// match.
NODE* SV_NodeOfPoint(INTERFACE* intfc, POINT* point) {
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n)
    if ((*n)->posn == point) return *n;
  return NULL;
}

// The interface is reached through the triangle, so tri must belong to a surface.
int SV_FirstRingTrisAroundPoint(POINT* point, TRI* tri, TRI*** tris) {
  return set_tri_list_around_point(point, tri, tris, tri->surf->interface);
}
