// Rays against sectors, curves and the computational box, the nearest side and boundary point of a
// grid's virtual domain, and the default subdomain tests of hypersurfaces and nodes. The ray tests
// work in the plane (the sector also in three dimensions); a side of the box is 2*direction for its
// lower and 2*direction + 1 for its upper end.
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "int.h"

// Answers geometric queries with plain vector arithmetic and keeps no state between calls. The ray
// routines return YES or NO and write the hit point through ans only on YES; a parameter along a
// ray counts multiples of its direction vector, which need not have unit length. The two
// virtual-domain queries handle a point outside the domain first and share nearest_inner_side for
// one inside, so both pick the same side there. The subdomain tests begin with boundary flags, and
// the node test builds on the answer for the hypersurface of each attached curve.
static const double DEGREES_PER_RADIAN = 180.0 / PI;

// ---------------------------------------------------------------------------------------------
// Rays

static void print_sector_input(const double* pt0, const double* pt1, const double* dir0,
                               const double* const* dir1, int dim) {
  print_general_vector("Vertex 0 = ", pt0, dim, "\n");
  print_general_vector("Direction 0 = ", dir0, dim, "\n");
  print_general_vector("Vertex 1 = ", pt1, dim, "\n");
  for (int i = 0; i < dim - 1; ++i) {
    printf("Direction 1,%d = ", i);
    print_general_vector("", dir1[i], dim, "\n");
  }
  if (dim == 2) {
    double a0 = angle(dir0[0], dir0[1]), a1 = angle(dir1[0][0], dir1[0][1]);
    printf("%s %g (%g deg)%s", "Direction angle 0 = ", a0, a0 * DEGREES_PER_RADIAN, "\n");
    printf("%s %g (%g deg)%s", "Direction angle 1 = ", a1, a1 * DEGREES_PER_RADIAN, "\n");
  }
}

// Each return of intersect_ray_with_sector passes through here, so the trace shows a "Left" line
// for every "Entered" line.
static int sector_answer(int yes) {
  debug_print("iray", "Left intersect_ray_with_sector(), ans = %s\n", yes ? "YES" : "NO");
  return yes;
}

// Solves p0 + s0*dir0 = p1 + s1*dir1[0] (+ s2*dir1[1] in 3-D) by Cramer's rule. Crossing the
// equation with one direction removes that direction's unknown, which leaves each parameter as
// num/den. Example in the plane: p0 = (0,0), dir0 = (1,0), p1 = (2,-1), dir1[0] = (0,1) gives s0 =
// 2, s1 = 1 and the hit (2,0).
int intersect_ray_with_sector(POINT* pt0, POINT* pt1, const double* dir0, const double* const* dir1,
                              double* ans, int dim) {
  debug_print("iray", "Entered intersect_ray_with_sector()\n");
  bool debug = debugging("iray");
  if (dim != 2 && dim != 3) return sector_answer(NO);
  const double *p0 = Coords(pt0), *p1 = Coords(pt1);
  if (debug) print_sector_input(p0, p1, dir0, dir1, dim);
  double w[3], C0[3], C1[3], C2[3], num[3], den, s[3];
  for (int i = 0; i < dim; ++i) w[i] = p0[i] - p1[i];
  vector_product(w, dir1[0], C0, dim);
  vector_product(w, dir0, C1, dim);
  vector_product(dir1[0], dir0, C2, dim);
  if (dim == 2) {
    num[0] = C0[0];
    num[1] = C1[0];
    den = C2[0];
    if (debug) printf("num[0] = %g, num[1] = %g, den = %g\n", num[0], num[1], den);
  } else {
    num[0] = scalar_product(C0, dir1[1], 3);
    num[1] = scalar_product(C1, dir1[1], 3);
    num[2] = scalar_product(C0, dir0, 3);
    den = scalar_product(C2, dir1[1], 3);
  }
  for (int i = 0; i < dim; ++i) {
    // The product is positive only if num and den are nonzero with equal signs, so this one test
    // rejects parallel directions before the division as well as hits behind or exactly at a
    // vertex.
    if (den * num[i] <= 0.0) return sector_answer(NO);
    s[i] = num[i] / den;
    if (debug) printf("s[%d] = %g\n", i, s[i]);
  }
  // In the plane both rays yield the point, and averaging them splits the rounding error.
  for (int i = 0; i < dim; ++i)
    ans[i] =
        (dim == 2) ? 0.5 * ((p0[i] + s[0] * dir0[i]) + (p1[i] + s[1] * dir1[0][i])) : p0[i] + s[0] * dir0[i];
  if (debug) print_general_vector("Intersection of rays = ", ans, dim, "\n");
  return sector_answer(YES);
}

// Solves x + lambda*dir = start + mu*(end - start) for each bond, with mu = c3/c1 and lambda =
// c2/c1, and keeps the hit of smallest lambda. A NULL b_start means the whole curve in the walking
// direction; a NULL b_end lets the walk run to the curve's end.
int intersect_ray_with_curve(POINT* p, const double* dir, BOND* b_start, BOND* b_end, CURVE* c, int orient,
                             BOND** b_ans, double* ans) {
  const double eps = DBL_EPSILON, end_tol = 0.0001;
  *b_ans = NULL;
  int dim = c->interface->dim;
  bool forward = orient == POSITIVE_ORIENTATION;
  if (b_start == NULL) b_start = forward ? c->first : c->last;
  if (b_start == NULL) return NO;
  const double* x = Coords(p);
  double best = 0.0;
  for (BOND* b = b_start; b != NULL; b = forward ? b->next : b->prev) {
    double v[2], w[2];
    for (int i = 0; i < 2; ++i) {
      v[i] = Coords(b->end)[i] - Coords(b->start)[i];
      w[i] = x[i] - Coords(b->start)[i];
    }
    double c1 = v[0] * dir[1] - v[1] * dir[0], c2 = w[0] * v[1] - w[1] * v[0],
           c3 = w[0] * dir[1] - w[1] * dir[0];
    // Only the outer ends of the curve are lengthened, by 0.0001 of the bond, so a ray that just
    // misses an end through rounding still hits. Inner bonds need no slack because their
    // neighbours continue them.
    double ts = (b->prev == NULL) ? end_tol : 0.0, te = (b->next == NULL) ? end_tol : 0.0;
    bool crossed = false;
    // With c1 nonzero, a negative product means lambda < 0, a crossing behind the ray's origin.
    if (c1 * c2 >= 0.0) {
      // The second condition is -ts <= mu <= 1 + te multiplied through by c1, so it needs no
      // division; the first keeps a vanishing c1 out of the divisors below.
      if (std::fabs(c1) >= eps &&
          std::fabs(c3 - 0.5 * (1.0 + te - ts) * c1) <= 0.5 * (1.0 + ts + te) * std::fabs(c1)) {
        double mu = c3 / c1, lambda = c2 / c1;
        crossed = true;
        // best has no meaning until *b_ans is set. The strict comparison leaves a vertex shared by
        // two bonds with the bond walked first.
        if (*b_ans == NULL || lambda < best) {
          for (int i = 0; i < 2; ++i) ans[i] = (1.0 - mu) * Coords(b->start)[i] + mu * Coords(b->end)[i];
          *b_ans = b;
          best = lambda;
        }
      }
      double dv = dir[0] * v[0] + dir[1] * v[1];
      if (!crossed && std::fabs(c1) < 0.0001 * std::fabs(dv)) {
        double t = (v[0] * v[0] + v[1] * v[1]) / dv, s = (w[0] * v[0] + w[1] * v[1]) / dv;
        double ls = -(t * ts + s), le = (1.0 + te) * t - s;
        if ((ls <= 0.0 && 0.0 <= le) || (le <= 0.0 && 0.0 <= ls)) {
          for (int i = 0; i < dim; ++i) ans[i] = x[i];
          *b_ans = b;
          return YES;
        }
        double d = std::fmin(ls, le);
        if (d > 0.0 && (*b_ans == NULL || d <= best)) {
          for (int i = 0; i < 2; ++i) ans[i] = x[i] + d * dir[i];
          *b_ans = b;
          best = d;
        }
      }
    }
    // Tested after the bond is processed, so b_end itself takes part.
    if (b == b_end) break;
  }
  return (*b_ans != NULL) ? YES : NO;
}

int intersect_ray_with_boundary(const double* p, const double* dir, const double* L, const double* U,
                                double* ans, int dim) {
  // T is the length limit along the ray, at first 100 box diagonals; each hit shortens it to its
  // own distance.
  double m = mag_vector(dir, dim), T = 100.0 * distance_between_positions(U, L, dim);
  int found = NO;
  for (int face = 0; face < 2 * dim; ++face) {
    // Faces run through all lower ends and then all upper ends, unlike the 2*direction numbering
    // of the sides.
    int i = face % dim;
    double f = (face < dim) ? L[i] : U[i], delta = f - p[i];
    // Passes only planes strictly ahead and nearer than T, compared without dividing. A zero
    // dir[i] fails here, which protects the division below.
    if (!(T * std::fabs(dir[i]) > m * std::fabs(delta)) || !(delta * dir[i] > 0.0)) continue;
    double t = delta / dir[i], X[MAXD];
    for (int k = 0; k < dim; ++k) X[k] = p[k] + t * dir[k];
    bool inside = true;
    // Coordinate i is left out, since rounding could put it just off its own face.
    for (int j = 1; j < dim; ++j) {
      int k = (i + j) % dim;
      inside = inside && L[k] <= X[k] && X[k] <= U[k];
    }
    if (!inside) continue;
    for (int k = 0; k < dim; ++k) ans[k] = X[k];
    T = m * t;
    found = YES;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------
// Sides of the box

// The side of the virtual domain nearest to a point inside it; the first of equal distances wins.
static int nearest_inner_side(const double* x, const RECT_GRID* gr) {
  int side = NOT_A_BDRY;
  // The upper side is tried first in each direction, so the centre of a unit square gives side 1.
  double dmin = HUGE_VAL;
  for (int i = 0; i < gr->dim; ++i) {
    double d_upper = gr->VU[i] - x[i], d_lower = x[i] - gr->VL[i];
    if (d_upper < dmin) {
      dmin = d_upper;
      side = 2 * i + 1;
    }
    if (d_lower < dmin) {
      dmin = d_lower;
      side = 2 * i;
    }
  }
  return side;
}

// Outside the domain the first direction that is exceeded decides, not the largest excess: for the
// unit square, (1.1,5) gives side 1.
int nearest_boundary(const double* x, const RECT_GRID* gr) {
  for (int i = 0; i < gr->dim; ++i) {
    if (x[i] > gr->VU[i]) return 2 * i + 1;
    if (x[i] < gr->VL[i]) return 2 * i;
  }
  return nearest_inner_side(x, gr);
}

// Measures against L and U, not the virtual VL and VU, and only against the planes of the sides; a
// corner goes to its lowest direction.
int boundary_side(const double* x, const RECT_GRID* gr, double tol) {
  for (int i = 0; i < gr->dim; ++i) {
    if (std::fabs(x[i] - gr->L[i]) < tol) return 2 * i;
    if (std::fabs(x[i] - gr->U[i]) < tol) return 2 * i + 1;
  }
  return NOT_A_BDRY;
}

// Clamping alone gives the nearest point for x outside, so (1.1,5) becomes (1,1) in the unit
// square. Otherwise one coordinate moves onto the nearest side.
void nearest_boundary_point(const double* x, double* ans, const RECT_GRID* gr) {
  bool clamped = false;
  for (int i = 0; i < gr->dim; ++i) {
    ans[i] = std::fmin(std::fmax(x[i], gr->VL[i]), gr->VU[i]);
    clamped = clamped || ans[i] != x[i];
  }
  if (clamped) return;
  int side = nearest_inner_side(x, gr);
  if (side == NOT_A_BDRY) return;
  int dir = side / 2;
  ans[dir] = (side % 2 == 1) ? gr->VU[dir] : gr->VL[dir];
}

// ---------------------------------------------------------------------------------------------
// Subdomain tests

static int owner_is_bdry(HYPER_SURF* hs) {
  switch (hs->interface->dim) {
    case 1:
      return is_bdry(Point_of_hs(hs));
    case 2:
      return is_bdry(Curve_of_hs(hs));
    case 3:
      return is_bdry(Surface_of_hs(hs));
    default:
      return NO;
  }
}

int i_is_subdomain_boundary(HYPER_SURF* hs) {
  if (hs == NULL || hs->interface == NULL || !owner_is_bdry(hs)) return NO;
  INTERFACE* intfc = hs->interface;
  // The -1 presets make the range check below fail if the lookup leaves dir or side unset.
  int dir = -1, side = -1;
  rect_bdry_side_for_hyper_surf(&dir, &side, hs, &topological_grid(intfc));
  if (dir < 0 || dir >= MAXD || side < 0 || side > 1) return NO;
  return (intfc->rect_bdry_type[dir][side] == SUBDOMAIN_BOUNDARY) ? YES : NO;
}

// Needs both an interior curve and a subdomain boundary curve among those starting or ending at
// the node.
int i_is_subdomain_node(NODE* n) {
  if (!is_bdry(n)) return NO;
  bool interior = false, subdomain = false;
  for (CURVE** list : {n->in_curves, n->out_curves})
    for (CURVE** c = list; c && *c; ++c) {
      interior = interior || !is_bdry(*c);
      subdomain = subdomain || is_subdomain_boundary((*c)->hs);
    }
  return (interior && subdomain) ? YES : NO;
}

// A boundary node without curves also answers YES. No node passes both this test and
// i_is_subdomain_node, which requires an interior curve.
int i_is_virtual_fixed_node(NODE* n) {
  if (!is_bdry(n)) return NO;
  for (CURVE** list : {n->in_curves, n->out_curves})
    for (CURVE** c = list; c && *c; ++c)
      if (!is_bdry(*c)) return NO;
  return YES;
}
