// Measures and bookkeeping on bonds, curves, triangles and surfaces: separations and bond products,
// lengths in grid units, the signed area of a closed curve, the rectangle side of a boundary curve or
// hypersurface, the short-curve test, membership tests, the point recount, the tangle report and the
// removal of the point next to a node. Coordinates are the first `dim` of each point; nothing here
// keeps state of its own.
#include <cmath>
#include <limits>

#include "int.h"

// The measures take positions straight from points and bond ends and pass the arithmetic to shared
// vector routines. For a hypersurface's side, the interface's dimension picks the way: the nearer
// end for a point, the curve routine for a curve, and the face nearest to the surface's average
// position for a surface. The membership tests compare pointers or integers by linear search. Only
// the point recount and the point removal change the interface.
double separation(POINT* p, POINT* q, int dim) {
  return distance_between_positions(Coords(p), Coords(q), dim);
}

static void bond_vector(const BOND* b, int dim, double* v) {
  for (int i = 0; i < dim; ++i) v[i] = Coords(b->end)[i] - Coords(b->start)[i];
}

// The dimension is checked before the differences are formed because the local vectors have room
// for MAXD components; an invalid one gives 0.
double scalar_product_on_bonds(BOND* b1, BOND* b2, int dim) {
  double v1[MAXD], v2[MAXD];
  if (dim <= 0 || dim > MAXD) return 0.0;
  bond_vector(b1, dim, v1);
  bond_vector(b2, dim, v2);
  return scalar_product(v1, v2, dim);
}

// For a dimension other than 2 or 3, `out` is left as it was.
void vector_product_on_bonds(BOND* b1, BOND* b2, int dim, double* out) {
  double v1[MAXD], v2[MAXD];
  if (dim != 2 && dim != 3) return;
  bond_vector(b1, dim, v1);
  bond_vector(b2, dim, v2);
  vector_product(v1, v2, out, dim);
}

double scaled_bond_length(BOND* b, const double* h, int dim) {
  return _scaled_separation(Coords(b->end), Coords(b->start), h, (dim > MAXD) ? MAXD : dim);
}

// Side k runs from corner k to corner k + 1, each component divided by the grid spacing of its
// axis, so sides 0 and 2 meet at corner 0 and their cross product spans the triangle.
void scaled_tri_params(TRI* t, const double* h, double* scaled_area, double* aspect) {
  double s[3][3], side_sum = 0.0;
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i)
      s[k][i] = (Coords(Point_of_tri(t)[(k + 1) % 3])[i] - Coords(Point_of_tri(t)[k])[i]) / h[i];
  for (int k = 0; k < 3; ++k) side_sum += scalar_product(s[k], s[k], 3);
  double cross[3];
  *scaled_area = 0.5 * vector_product(s[0], s[2], cross, 3);
  *aspect = *scaled_area / (side_sum * side_sum);
}

// This is the mean of the triangles' centroids, each weighted equally whatever its area, so finely
// divided regions pull the result towards them. A surface without triangles gives the origin.
void average_position_of_surface(double* pos, SURFACE* s) {
  int n = 0;
  pos[0] = pos[1] = pos[2] = 0.0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next, ++n)
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) pos[i] += Coords(Point_of_tri(t)[k])[i] / 3.0;
  if (n > 0)
    for (int i = 0; i < 3; ++i) pos[i] /= n;
}

// The curve is cut into triangles fanned out from its start node. For a unit square the first bond
// touches that node and adds 0, the next two add 1 each in size, and half the sum is 1. An open
// curve returns minus infinity, which no closed curve of finite points can give.
double area_of_closed_curve(CURVE* c) {
  if (c->start != c->end) return -std::numeric_limits<double>::infinity();
  if (c->num_points <= 2 || c->first == NULL) return 0.0;
  const double* p0 = Coords(c->start->posn);
  double sum = 0.0, cross;
  // The last bond is left out because it ends at the start node, so its triangle has no area.
  for (BOND* b = c->first; b != c->last; b = b->next) {
    vector_product_on_points(p0, Coords(b->start), Coords(b->end), 2, &cross);
    sum += cross;
  }
  return 0.5 * sum;
}

// The count is returned whatever the debugging switches say. `mesg` is printed directly before
// "interface" and has to bring its own trailing blank.
int i_print_number_of_tangles(const char* mesg, INTERFACE* intfc, CROSS* cross) {
  static const char* elements[] = {"wave interaction", "point", "curve"};
  int n = 0;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) ++n;
  if (debugging("untan2d")) {
    printf("The %s%sinterface is tangled at ", (pp_numnodes() > 1) ? "local " : "", mesg);
    printf("%d %s%s\n", n, elements[(intfc->dim - 1) % 3], (n == 1) ? "" : "s");
  }
  if (n > 0) {
    if (debugging("intersect")) print_intersections(cross, intfc);
    if (debugging("bond_cross")) print_crossing_elements(cross, intfc);
    if (debugging("rcl")) print_cross_list(cross);
  }
  return n;
}

// ---------------------------------------------------------------------------------------------
// Rectangle sides

static void set_side(int* idir, int* iside, int dir, int side) {
  if (idir != NULL) *idir = dir;
  if (iside != NULL) *iside = side;
}

// The direction is the one in which the two nodes differ least, the lower one on a tie, and the
// side is the half of the grid holding their midpoint. From (0,1) to (1,1) in the unit square, y
// differs by 0, so dir is 1, side is 1 and the result is 3. A curve off the boundary leaves both
// outputs unset.
int rect_bdry_side_for_curve(int* idir, int* iside, CURVE* c, const RECT_GRID* grid) {
  if (!is_bdry(c)) return NOT_A_BDRY;
  const double *ps = Coords(c->start->posn), *pe = Coords(c->end->posn);
  int dim = grid->dim, dir = 0;
  for (int i = 1; i < dim; ++i)
    if (std::fabs(ps[i] - pe[i]) < std::fabs(ps[dir] - pe[dir])) dir = i;
  int side = (0.5 * (ps[dir] + pe[dir]) >= 0.5 * (grid->L[dir] + grid->U[dir])) ? 1 : 0;
  set_side(idir, iside, dir, side);
  return 2 * dir + side;
}

void rect_bdry_side_for_hyper_surf(int* idir, int* iside, HYPER_SURF* hs, const RECT_GRID* grid) {
  switch (hs->interface->dim) {
    case 1: {
      double x = Coords(Point_of_hs(hs))[0];
      set_side(idir, iside, 0, (std::fabs(x - grid->U[0]) <= std::fabs(x - grid->L[0])) ? 1 : 0);
      break;
    }
    case 2:
      rect_bdry_side_for_curve(idir, iside, Curve_of_hs(hs), grid);
      break;
    // Faces are numbered 2 * axis + side and measured against GL and GU, not the L and U of the
    // lower dimensions; on a tie the earlier face wins.
    case 3: {
      double c[3];
      average_position_of_surface(c, Surface_of_hs(hs));
      int best = 0;
      double dmin = HUGE_VAL;
      for (int k = 0; k < 6; ++k) {
        double face = (k % 2 == 0) ? grid->GL[k / 2] : grid->GU[k / 2];
        double d = std::fabs(face - c[k / 2]);
        if (d < dmin) {
          dmin = d;
          best = k;
        }
      }
      set_side(idir, iside, best / 2, best % 2);
      break;
    }
    default:
      break;
  }
}

// Few points make a curve short at once; otherwise every bond's far end must stay within the
// tolerance of the chosen end node on each axis. With h = 0.1, a width of 10 and a factor of 2 the
// tolerance is 0.2, and a point exactly that far away makes the curve long.
int is_short_curve(CURVE* c, int orient, const RECT_GRID* grid, double factor) {
  int dim = (grid->dim > MAXD) ? MAXD : grid->dim;
  double tol[MAXD];
  for (int i = 0; i < dim; ++i) tol[i] = factor * std::fmin(grid->h[i], 0.25 * (grid->U[i] - grid->L[i]));
  if (c->num_points <= short_curve_num_points(c->interface)) return YES;
  bool forward = orient == POSITIVE_ORIENTATION;
  BOND* b = forward ? c->first : c->last;
  if (b == NULL || dim <= 0) return YES;
  const double* p0 = Coords(forward ? c->start->posn : c->end->posn);
  for (; b != NULL; b = forward ? b->next : b->prev) {
    const double* q = Coords(forward ? b->end : b->start);
    for (int i = 0; i < dim; ++i)
      if (std::fabs(q[i] - p0[i]) >= tol[i]) return NO;
  }
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Membership and bookkeeping

int curve_in_curve_list(CURVE* c, CURVE** list) {
  for (CURVE** cc = list; cc && *cc; ++cc)
    if (*cc == c) return YES;
  return NO;
}

int is_c_on_intfc(CURVE* c) {
  if (c == NULL || c->interface == NULL || c->interface->curves == NULL) return NO;
  return curve_in_curve_list(c, c->interface->curves);
}

int is_b_on_curve(CURVE* c, BOND* b) {
  if (c == NULL || b == NULL) return NO;
  for (BOND* bb = c->first; bb != NULL; bb = bb->next)
    if (bb == b) return YES;
  return NO;
}

int pointer_in_list(POINTER p, int n, POINTER* list) {
  for (int i = 0; i < n; ++i)
    if (list[i] == p) return YES;
  return NO;
}

int integer_in_list(int k, int n, const int* list) {
  for (int i = 0; i < n; ++i)
    if (list[i] == k) return YES;
  return NO;
}

// The call with NULL arguments restarts the walk of next_point; without it the count could begin
// in the middle of an earlier walk.
void reset_intfc_num_points(INTERFACE* intfc) {
  POINT* p;
  HSE_T* hse;
  HYPER_SURF* hs;
  int n = 0;
  next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) ++n;
  intfc->num_points = n;
}

// Both cases reduce to deleting the start of a bond: the second bond's start follows the start
// node, and the last bond's start precedes the end node. A curve of one bond has no such point and
// gives NO.
int i_delete_point_adjacent_to_node(CURVE* c, int orient) {
  BOND* b;
  if (orient == POSITIVE_ORIENTATION) {
    if (c->first->next == NULL) return NO;
    b = c->first->next;
  } else {
    if (c->last->prev == NULL) return NO;
    b = c->last;
  }
  if (debugging("delete_point_adjacent_to_node")) {
    printf("deleting start of bond - ");
    print_bond(b);
  }
  return delete_start_of_bond(b, c);
}
