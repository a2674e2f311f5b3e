// Mirror images of interface elements in the plane through p with normal n (used as passed):
// x' = x - 2((x - p).n)n. A reflection turns orientation over, so besides moving coordinates each
// operation repairs what orientation means: curves are reversed, triangles renumbered (with their
// bond links and the surface's curve sides turned over too), and in one dimension the points are
// reordered and their regions renumbered. Shared triangle vertices move once, by their sorted mark.
#include <algorithm>
#include <utility>

#include "int.h"

void i_reflect_point(POINT* pt, double* p, double* n, INTERFACE* intfc) {
  int dim = intfc->dim;
  double* x = Coords(pt);
  double d = 0.0;
  for (int i = 0; i < dim; ++i) d += (x[i] - p[i]) * n[i];
  for (int i = 0; i < dim; ++i) x[i] -= 2.0 * d * n[i];
}

void i_reflect_node(NODE* nd, double* p, double* n) {
  reflect_point(nd->posn, p, n, nd->interface);
}

void i_reflect_curve(CURVE* c, double* p, double* n) {
  for (BOND* b = c->first; b != NULL && b != c->last; b = b->next) reflect_point(b->end, p, n, c->interface);
  reverse_curve(c);
}

// A mirrored triangle runs the other way round, so every bond now runs against the side it ran
// along and the reverse: each bond link and each bounding curve of s changes side.
static void turn_over_curve_sides(SURFACE* s) {
  for (CURVE* c : bounding_curves(s)) turn_curve_on_surface(c, s);
}

int i_reflect_surface(SURFACE* s, double* p, double* n) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    for (int k = 0; k < 3; ++k) {
      POINT* v = Point_of_tri(t)[k];
      if (v->sorted) continue;
      reflect_point(v, p, n, s->interface);
      v->sorted = YES;
    }
    std::swap(Point_of_tri(t)[0], Point_of_tri(t)[1]);
    std::swap(t->neighbor[1], t->neighbor[2]);
    unsigned int bits = Boundary_tri(t);
    Boundary_tri(t) = (bits & ~6u) | ((bits & 2u) << 1) | ((bits & 4u) >> 1);
  }
  // Normals only once every vertex has moved: a vertex may be reached after its first triangle.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) set_normal_of_tri(t);
  turn_over_curve_sides(s);
  return YES;
}

void i_reflect_interface2d(INTERFACE* intfc, double* p, double* n) {
  for (NODE** nd = intfc->nodes; nd != NULL && *nd != NULL; ++nd) reflect_node(*nd, p, n);
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) reflect_curve(*c, p, n);
}

void i_reflect_interface3d(INTERFACE* intfc, double* p, double* n) {
  next_point(intfc, NULL, NULL, NULL);
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) reflect_surface(*s, p, n);
}

// A fresh number for comp unless it stands for the exterior or is excluded.
static COMPONENT renumbered_outer_comp(COMPONENT comp, INTERFACE* intfc) {
  if (equivalent_comps(comp, exterior_component(intfc), intfc) || is_excluded_comp(comp, intfc)) return comp;
  return new_component(COMP_FIRST_FREE);
}

void i_reflect_interface1d(INTERFACE* intfc, double* p, double* n) {
  POINT** pts = intfc->points;
  int np = size_of_pointers(pts);
  if (np == 0) return;
  for (int i = 0; i < np; ++i) {
    reflect_point(pts[i], p, n, intfc);
    HYPER_SURF* hs = Hyper_surf(pts[i]);
    std::swap(positive_component(hs), negative_component(hs));
  }
  if (np > 1) {
    std::reverse(pts, pts + np);
    for (int i = 0; i + 1 < np; ++i) {
      if (is_excluded_comp(positive_component(Hyper_surf(pts[i])), intfc)) continue;
      COMPONENT comp = new_component(COMP_FIRST_FREE);
      positive_component(Hyper_surf(pts[i])) = comp;
      negative_component(Hyper_surf(pts[i + 1])) = comp;
    }
  }
  HYPER_SURF* outer = Hyper_surf((n[0] > 0.0) ? pts[0] : pts[np - 1]);
  COMPONENT& comp = (n[0] > 0.0) ? negative_component(outer) : positive_component(outer);
  comp = renumbered_outer_comp(comp, intfc);
}
