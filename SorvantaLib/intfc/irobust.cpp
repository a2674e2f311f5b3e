// Robust two-dimensional crossing tests of bonds, of bonds extended beyond an end, of a bond and a
// circle, the quadratic roots behind the circle test, and the small orientation tests used at nodes.
// A free curve end widens its bond's parameter range by a tolerance, nearly parallel bonds are
// handled apart, and no quotient is formed before its divisor is bounded away from zero. The
// machine tolerance and root epsilon are taken from the interface current at their first use.
#include <cmath>

#include "int.h"

// Bond pairs are compared through 2D cross products in robust_cross_bonds, whose YES ends both the
// curve-segment walk and the bond-extension routine early. The circle test instead writes the
// distance from the centre as a quadratic in the bond parameter and hands it to the interval root
// finder. Parameters run from 0 at a bond's start to 1 at its end, and output values are
// meaningful only after YES. The node helpers at the end reuse the same cross and dot products to
// get turning directions and angles.
static const double MACHINE_EPS = 2.220446049250313e-16;

// The root epsilon, roots_eps_factor times the double epsilon, as of the first call.
static double saved_root_eps(double* saved) {
  // A negative value marks the cache as unfilled. Each caller passes its own static, so each one
  // keeps the value from its own first call.
  if (*saved < 0.0) *saved = i_user_interface(current_interface())._roots_eps_factor * MACHINE_EPS;
  return *saved;
}

static double cross2(const double* a, const double* b) {
  return a[0] * b[1] - a[1] * b[0];
}

static double dot2(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1];
}

static void diff2(const double* a, const double* b, double* out) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
}

// Places p at parameter t1 of b1, at t2 of b2, or midway between the two, by the flags.
static void place_crossing(BOND* b1, int on_b1, double t1, BOND* b2, int on_b2, double t2, POINT* p) {
  for (int i = 0; i < 2; ++i) {
    double x1 = Coords(b1->start)[i] + t1 * (Coords(b1->end)[i] - Coords(b1->start)[i]);
    double x2 = Coords(b2->start)[i] + t2 * (Coords(b2->end)[i] - Coords(b2->start)[i]);
    // Equal flags, both 0 or both 1, give the midpoint. The choice matters because the two points
    // can differ after clamping or for nearly parallel bonds.
    Coords(p)[i] = (on_b1 == 1 && on_b2 == 0) ? x1 : (on_b1 == 0 && on_b2 == 1) ? x2 : 0.5 * (x1 + x2);
  }
}

static bool in_open_range(double x, double lo, double hi) {
  return lo < x && x < hi;
}

// Collinear bonds: the parameters come from projecting on the longer bond (b2 on ties). `swap`
// tells that the roles of the two bonds are exchanged, so the answer goes back in the caller's order.
static bool collinear_crossing(BOND* lng, BOND* sht, const double* D0, bool swap, double lo_l, double hi_l,
                               double lo_s, double hi_s, double* t_lng, double* t_sht) {
  double V[2], W[2], u[2];
  diff2(Coords(lng->end), Coords(lng->start), V);
  diff2(Coords(sht->end), Coords(sht->start), W);
  u[0] = V[0] / lng->length;
  u[1] = V[1] / lng->length;
  // s is where the shorter bond starts along the longer one and s + r is where it ends, with r
  // negative if the bonds run opposite ways. For a longer bond from (0,0) to (4,0) and a shorter
  // one from (3,0) to (5,0), s = 0.75 and r = 0.5, so the first test succeeds with parameters 0.75
  // and 0.
  double s = (swap ? 1.0 : -1.0) * dot2(D0, u) / dot2(V, u), r = dot2(W, u) / dot2(V, u);
  // The range is open, so collinear bonds that merely meet at a joint (s = 1) do not cross. A free
  // end on either bond moves a limit or the tested point by the tolerance and lets such a touch
  // count.
  if (in_open_range(s, lo_l, hi_l) || (sht->prev == NULL && in_open_range(s + lo_s * r, lo_l, hi_l))) {
    *t_lng = s;
    *t_sht = 0.0;
    return true;
  }
  if (in_open_range(s + r, lo_l, hi_l) || (sht->next == NULL && in_open_range(s + hi_s * r, lo_l, hi_l))) {
    *t_lng = s + r;
    *t_sht = 1.0;
    return true;
  }
  return false;
}

static double clamp01(double t) {
  return (t < 0.0) ? 0.0 : (t > 1.0) ? 1.0 : t;
}

int robust_cross_bonds(BOND* b1, int on_b1, BOND* b2, int on_b2, double* t1, double* t2, RECT_GRID* grid,
                       POINT* p) {
  static double mac = -1.0;
  if (mac < 0.0) mac = i_user_interface(current_interface())._rcb_mac_tol;
  INTERFACE* intfc = current_interface();
  double ptol = parallel_tol(intfc);
  // An end with a neighbouring bond keeps the exact limit 0 or 1, since the neighbour covers what
  // lies beyond. Only a free end is widened.
  double lo1 = b1->prev ? 0.0 : -mac, hi1 = b1->next ? 1.0 : 1.0 + mac;
  double lo2 = b2->prev ? 0.0 : -mac, hi2 = b2->next ? 1.0 : 1.0 + mac;
  double V1[2], V2[2], D0[2];
  diff2(Coords(b1->end), Coords(b1->start), V1);
  diff2(Coords(b2->end), Coords(b2->start), V2);
  diff2(Coords(b1->start), Coords(b2->start), D0);
  // These solve b1->start + s1 V1 = b2->start + s2 V2 as s1 = N1/D and s2 = N2/D. For b1 from
  // (0,0) to (2,0) and b2 from (1,-1) to (1,1), D = -4 and N1 = N2 = -2, so both parameters are
  // 0.5.
  double D = V1[1] * V2[0] - V1[0] * V2[1], N1 = cross2(D0, V2), N2 = cross2(D0, V1);
  double len1 = b1->length, len2 = b2->length, s1, s2;
  // D is the product of the lengths and the sine of the angle between the bonds, up to sign, so
  // scaling by both lengths makes this a test of the angle alone.
  if (std::fabs(D) > ptol * len1 * len2) {
    s1 = N1 / D;
    s2 = N2 / D;
    if (s1 < lo1 || s1 > hi1 || s2 < lo2 || s2 > hi2) return NO;
  } else {
    double dist = distance_between_positions(Coords(b2->start), Coords(b1->start), grid->dim);
    // Nearly parallel bonds can meet only if the vector joining their starts runs along them too.
    // Coinciding starts make both sides zero and pass.
    if (std::fabs(N1) > ptol * dist * len2 || std::fabs(N2) > ptol * dist * len1) return NO;
    // Two bonds this short have no usable direction, so they count as points and cross when their
    // starts are close on the grid's scale. Past this branch the longer bond is at least mac long,
    // which keeps the projection's divisors away from zero.
    if (len1 < mac && len2 < mac) {
      if (_scaled_separation(Coords(b1->start), Coords(b2->start), grid->h, grid->dim) >
          i_user_interface(intfc)._rcb_sep_tol)
        return NO;
      s1 = s2 = 0.0;
    } else if (len1 > len2) {
      if (!collinear_crossing(b1, b2, D0, false, lo1, hi1, lo2, hi2, &s1, &s2)) return NO;
    } else if (!collinear_crossing(b2, b1, D0, true, lo2, hi2, lo1, hi1, &s2, &s1)) {
      return NO;
    }
  }
  *t1 = clamp01(s1);
  *t2 = clamp01(s2);
  place_crossing(b1, on_b1, *t1, b2, on_b2, *t2, p);
  return YES;
}

// Shoots a ray from the far end of b1 through the end being extended (the start for positive
// orientation) and looks for b2 on it at or beyond that end. The parameter *t1 is that end's own
// value and is written even when a later test returns NO.
int robust_extend_bond_to_cross_bond(BOND* b1, int orient, BOND* b2, double* t1, double* t2, POINT* p,
                                     const double* h, int dim) {
  if (b1 == NULL || b2 == NULL) return NO;
  bool positive = orient == POSITIVE_ORIENTATION;
  const double* origin = Coords(positive ? b1->end : b1->start);
  double V[MAXD] = {0, 0, 0}, C[MAXD] = {0, 0, 0}, A[2], B[2], u[2];
  diff2(Coords(positive ? b1->start : b1->end), origin, V);
  *t1 = positive ? 0.0 : 1.0;
  // A bond shorter than a thousandth of a cell gives no reliable direction, and the division by L
  // below needs a nonzero length.
  if (dscaled_hypot(V, h, dim) < 0.001) return NO;
  double L = std::hypot(V[0], V[1]);
  u[0] = V[0] / L;
  u[1] = V[1] / L;
  diff2(Coords(b2->start), origin, A);
  diff2(Coords(b2->end), origin, B);
  diff2(A, B, C);
  double scaled_C = dscaled_hypot(C, h, dim);
  // The slack is a hundredth of a cell expressed in b2's parameter. If b2 is half a cell long, eps
  // = 0.02, so a free end reaches 0.02 past the bond while a joined end gets only a thousandth of
  // that.
  double eps = (scaled_C < EPSILON) ? 0.0 : 0.01 / scaled_C;
  double lo = b2->prev ? -0.001 * eps : -eps, hi = b2->next ? 1.0 + 0.001 * eps : 1.0 + eps;
  double J = cross2(u, A), M = cross2(u, C), K = cross2(B, A);
  // The ray's line meets b2 at s = J/M. This checks that s lies between lo and hi with both sides
  // multiplied by |M|, so nothing is divided; when M = 0 it passes only if J = 0, that is, if b2
  // lies on the line.
  if (std::fabs(J - 0.5 * (lo + hi) * M) > 0.5 * std::fabs(hi - lo) * std::fabs(M)) return NO;
  // The crossing lies K/M along the ray, so opposite signs put it behind the origin and a value
  // under L puts it before the extended end. With b1 from (0,0) to (1,0), positive orientation and
  // b2 from (-1,-1) to (-1,1), L = 1, M = 2 and K = 4, giving distance 2, which is accepted.
  if (M * K < 0.0 || L * std::fabs(M) > std::fabs(K)) return NO;
  double s, t, Au = dot2(A, u), Bu = dot2(B, u);
  if (M != 0.0) {
    s = J / M;
    t = (1.0 - s) * Au + s * Bu;
  } else {
    // Here b2 lies along the ray, and Au and Bu are the positions of its ends on it. When both are
    // ahead the nearer one is taken: Au = 3 and Bu = 5 give s = 0 and t = 3.
    if (Au < 0.0 && Bu < 0.0) return NO;
    bool take_start = Bu < 0.0 || Bu > Au;
    s = take_start ? 0.0 : 1.0;
    t = take_start ? Au : Bu;
  }
  if (t < 0.0) return NO;
  s = clamp01(s);
  for (int i = 0; i < 2; ++i)
    Coords(p)[i] = Coords(b2->start)[i] + s * (Coords(b2->end)[i] - Coords(b2->start)[i]);
  *t2 = s;
  return YES;
}

// The bond's end at which an oriented bond is extended, and its other end.
static const double* extended_end(BOND* b, int orient) {
  return Coords((orient == POSITIVE_ORIENTATION) ? b->start : b->end);
}

static const double* far_end(BOND* b, int orient) {
  return Coords((orient == POSITIVE_ORIENTATION) ? b->end : b->start);
}

// NO when the line crossing at parameter N/D lies on the wrong side of the oriented bond's end.
static bool crossing_behind(int orient, double N, double D) {
  // A positive orientation extends past the start and so needs N/D <= 0, while a negative one
  // needs N/D >= 1. Multiplying by D instead of dividing gives the same signs and lets D = 0
  // through to the parallel case.
  return (orient == POSITIVE_ORIENTATION) ? N * D > 0.0
                                          : (orient == NEGATIVE_ORIENTATION && (D - N) * D > 0.0);
}

static double extended_parameter(int orient, double t) {
  // After crossing_behind has let it pass, t is at or beyond the extended end, so the result is
  // that end's parameter, 0 or 1, while p keeps the actual crossing.
  return (orient == POSITIVE_ORIENTATION) ? std::fmax(t, 0.0) : std::fmin(t, 1.0);
}

// Tries an ordinary crossing first, then the meeting point of the two extended lines if it is
// within one cell of oldp, and last a joint for bonds lying on one line.
int robust_extend_bonds_to_cross(BOND* b1, int orient1, int on_b1, BOND* b2, int orient2, int on_b2,
                                 POINT* oldp, double* t1, double* t2, POINT* p, RECT_GRID* grid) {
  if (robust_cross_bonds(b1, on_b1, b2, on_b2, t1, t2, grid, p)) return YES;
  const double *h = grid->h, *old = Coords(oldp);
  double V1[2], V2[2], D0[2];
  diff2(Coords(b1->end), Coords(b1->start), V1);
  diff2(Coords(b2->end), Coords(b2->start), V2);
  diff2(Coords(b1->start), Coords(b2->start), D0);
  double D = V1[1] * V2[0] - V1[0] * V2[1], N1 = cross2(D0, V2), N2 = cross2(D0, V1);
  if (crossing_behind(orient1, N1, D) || crossing_behind(orient2, N2, D)) return NO;
  double XD[2];
  for (int i = 0; i < 2; ++i)
    XD[i] =
        D * (0.5 * (Coords(b1->start)[i] + Coords(b2->start)[i]) - old[i]) + 0.5 * (N1 * V1[i] + N2 * V2[i]);
  // XD is D times the offset of the crossing from oldp, so this compares the offset with a cell
  // without dividing. The strict comparison fails for D = 0, which keeps the quotients below from
  // dividing by zero.
  if (std::fabs(XD[0]) < h[0] * std::fabs(D) && std::fabs(XD[1]) < h[1] * std::fabs(D)) {
    double s1 = N1 / D, s2 = N2 / D;
    for (int i = 0; i < 2; ++i) Coords(p)[i] = old[i] + XD[i] / D;
    *t1 = extended_parameter(orient1, s1);
    *t2 = extended_parameter(orient2, s2);
    return YES;
  }
  if (std::fabs(D) > EPSILON * EPSILON * std::fabs(dot2(V1, V2))) return NO;
  double w[2];
  diff2(extended_end(b2, orient2), extended_end(b1, orient1), w);
  // Both bonds must point along the gap w between their extended ends. Comparing cross with dot
  // products makes the test independent of length, and coinciding ends, with w = 0, pass.
  if (std::fabs(cross2(V1, w)) > EPSILON * std::fabs(dot2(V1, w)) ||
      std::fabs(cross2(V2, w)) > EPSILON * std::fabs(dot2(V2, w)))
    return NO;
  double J[2];
  for (int i = 0; i < 2; ++i) J[i] = 0.5 * (far_end(b1, orient1)[i] + far_end(b2, orient2)[i]);
  if (std::fabs(J[0] - old[0]) > h[0] || std::fabs(J[1] - old[1]) > h[1]) return NO;
  Coords(p)[0] = J[0];
  Coords(p)[1] = J[1];
  *t1 = (orient1 == POSITIVE_ORIENTATION) ? 0.0 : 1.0;
  *t2 = (orient2 == POSITIVE_ORIENTATION) ? 0.0 : 1.0;
  return YES;
}

// r2 is the squared radius. Only a single root in the widened range counts, so a bond that cuts
// the circle twice yields NO. For a bond from (0,0) to (2,0) and a unit circle about (0,0), the
// quadratic is 4t^2 - 1 and *t = 0.5. The parameter is not clamped and may lie slightly outside 0
// to 1.
int robust_cross_bond_circle(BOND* b, POINT* centre, double r2, double* t, POINT* p) {
  static double saved_eps = -1.0;
  double eps = saved_root_eps(&saved_eps);
  double w = i_user_interface(current_interface())._rcbc_widen * b->length;
  double d[2], f[2], root[2];
  diff2(Coords(b->end), Coords(b->start), d);
  diff2(Coords(b->start), Coords(centre), f);
  int n =
      robust_quad_roots_in_interval(root, dot2(d, d), 2.0 * dot2(f, d), dot2(f, f) - r2, -w, 1.0 + w, eps);
  // A result of 3 means the quadratic vanishes over the whole range and no root was written, so
  // the bond's midpoint stands in.
  if (n != 1 && n != 3) return NO;
  *t = (n == 3) ? 0.5 : root[0];
  for (int i = 0; i < 2; ++i) Coords(p)[i] = Coords(b->start)[i] + *t * d[i];
  return YES;
}

static int quad_roots_result(int n) {
  debug_print("quad_roots", "Left robust_quad_roots_in_interval(), num_roots = %d\n", n);
  return n;
}

// Returns how many roots lie between x0 and x1, in either order, or 3 when the quadratic is
// negligible throughout. Entries of root are written only for results 1 and 2: one root fills
// both, two come in ascending order.
int robust_quad_roots_in_interval(double* root, double A, double B, double C, double x0, double x1,
                                  double epsilon) {
  static double saved_mt = -1.0;
  double mt = saved_root_eps(&saved_mt);
  debug_print("quad_roots", "Entered robust_quad_roots_in_interval()\n");
  bool debug = debugging("quad_roots");
  if (debug) {
    printf("epsilon = %g\n", epsilon);
    printf("A = %.32g, B = %.32g, C = %.32g\n", A, B, C);
    printf("x0 = %.32g, x1 = %.32g\n", x0, x1);
  }
  // The slight widening keeps a root that sits on an end of the interval from being lost to
  // rounding.
  double d = std::fabs(x1 - x0) * mt;
  double lo = std::fmin(x0, x1) - d, hi = std::fmax(x0, x1) + d;
  double m = 0.5 * (lo + hi), w = 0.5 * std::fabs(hi - lo);
  // Substituting x = m + w y maps the interval to y in [-1, 1], so the coefficients can be
  // compared with each other directly.
  double a = A * w * w, b = (2.0 * A * m + B) * w, c = (A * m + B) * m + C;
  // Flipping all signs leaves the roots alone and makes b <= 0, so sd - b below adds two
  // non-negative numbers and loses no digits to cancellation.
  if (b > 0.0) {
    a = -a;
    b = -b;
    c = -c;
  }
  if (std::fabs(a) + std::fabs(b) + std::fabs(c) < epsilon) {
    if (debug) printf("Degenerate quadratic\na = %.32g, b = %.32g, c = %.32g\n", a, b, c);
    return quad_roots_result(3);
  }
  double maxabc = std::fmax(std::fabs(a), std::fmax(std::fabs(b), std::fabs(c)));
  a /= maxabc;
  b /= maxabc;
  c /= maxabc;
  double disc = b * b - 4.0 * a * c, sd = std::sqrt(std::fabs(disc));
  if (debug) {
    printf("maxabc = %.32g\n", maxabc);
    printf("After normalization - ");
    printf("a = %.32g, b = %.32g, c = %.32g\n", a, b, c);
    printf("disc = %.32g\n", disc);
  }
  double y;
  // The values at y = -1 and y = 1 are a + c - b and a + c + b. They differ in sign exactly when
  // this holds, so one root lies inside, and it is the one of smaller magnitude.
  if (std::fabs(b) > std::fabs(a + c)) {
    y = 2.0 * c / (sd - b);
    if (debug) printf("Single real root in interval\n");
  } else if (std::fabs(b) < 2.0 * std::fabs(a) && 2.0 * a * epsilon > sd) {
    y = -b / (2.0 * a);
    // The roots nearly coincide and the vertex lies inside the interval, so the vertex is returned
    // as one root.
    if (debug) printf("zero discriminant\n");
  } else if (disc > 0.0 && std::fabs(a) > std::fabs(c)) {
    // With no sign change between the ends, the roots are both inside or both outside, and |c/a| <
    // 1 rules out both outside. For y^2 - 0.25, g = 1, small = -0.5 and large = 0.5. The large
    // root has the sign of a, which decides the order.
    double g = sd - b, small = 2.0 * c / g, large = g / (2.0 * a);
    root[0] = m + w * ((a > 0.0) ? small : large);
    root[1] = m + w * ((a > 0.0) ? large : small);
    if (debug) {
      printf("Two roots in interval\n");
      printf("root[0] = %.32g, root[1] = %.32g\n", root[0], root[1]);
    }
    return quad_roots_result(2);
  } else {
    return quad_roots_result(0);
  }
  root[0] = root[1] = m + w * y;
  if (debug) printf("root = %.32g\n", root[0]);
  return quad_roots_result(1);
}

// Walks from b1 through b2 inclusive in the direction of oc and stops at the first crossing met
// along the curve, which need not be the one nearest the start of b. If b2 is not ahead of b1, the
// walk runs to the curve's end.
int intersect_bond_with_curve_segment(BOND* b, BOND* b1, BOND* b2, O_CURVE* oc, BOND** bcross, POINT* p,
                                      RECT_GRID* grid) {
  double t1, t2;
  bool forward = oc->orient == POSITIVE_ORIENTATION;
  for (BOND* bond = b1; bond != NULL; bond = forward ? bond->next : bond->prev) {
    if (robust_cross_bonds(b, 1, bond, 1, &t1, &t2, grid, p)) {
      *bcross = bond;
      return YES;
    }
    if (bond == b2) break;
  }
  return NO;
}

static double bond_cross(BOND* b1, BOND* b2) {
  double V1[2], V2[2];
  diff2(Coords(b1->end), Coords(b1->start), V1);
  diff2(Coords(b2->end), Coords(b2->start), V2);
  return cross2(V1, V2);
}

int cross_sign(BOND* b1, BOND* b2) {
  // Parallel bonds, with a zero product, count as -1.
  return (bond_cross(b1, b2) > 0.0) ? 1 : -1;
}

int c1_to_c2_direction(O_CURVE* oc1, O_CURVE* oc2) {
  BOND* b1 = (oc1->orient == POSITIVE_ORIENTATION) ? oc1->curve->first : oc1->curve->last;
  BOND* b2 = (oc2->orient == POSITIVE_ORIENTATION) ? oc2->curve->first : oc2->curve->last;
  int sigma = cross_sign(b1, b2);
  // A negatively oriented curve leaves the node against its last bond, which flips the sign of the
  // product. For a first bond (1,0) and a negatively oriented last bond (0,1), sigma goes from 1
  // to -1, giving CLOCKWISE.
  if (oc1->orient == NEGATIVE_ORIENTATION) sigma = -sigma;
  if (oc2->orient == NEGATIVE_ORIENTATION) sigma = -sigma;
  return (sigma > 0) ? COUNTER_CLOCK : CLOCKWISE;
}

// Mirrors q across the domain side nearest to S.
static void mirror_across_side(const double* S, double* q, const RECT_GRID* grid) {
  double tol_x = i_user_interface(current_interface())._big_angle_tol * grid->h[0];
  double tol_y = i_user_interface(current_interface())._big_angle_tol * grid->h[1];
  if (S[1] > grid->U[1] - tol_y)
    q[1] = 2.0 * grid->U[1] - q[1];
  else if (S[1] < grid->L[1] + tol_y)
    q[1] = 2.0 * grid->L[1] - q[1];
  else if (S[0] > grid->U[0] - tol_x)
    q[0] = 2.0 * grid->U[0] - q[0];
  else
    q[0] = 2.0 * grid->L[0] - q[0];
}

// Gives the cosine and sine of the turn from b1 to b2, where b1 ends at the point b2 starts from;
// a straight continuation gives 1 and 0. A missing bond is replaced by the mirror image of the
// other one.
void big_angle(BOND* b1, CURVE* c1, BOND* b2, CURVE* c2, double* cosa, double* sina, RECT_GRID* grid) {
  if (b1 == NULL && b2 == NULL) {
    screen("ERROR in big_angle(), null bonds\n");
    clean_up(ERROR);
  }
  // On a closed curve the missing neighbour is the bond across the closing node, so no mirroring
  // is needed.
  if (c1 == c2 && c1 != NULL && c1->start == c1->end) {
    if (b1 == NULL) b1 = c1->last;
    if (b2 == NULL) b2 = c1->first;
  }
  double S[2], A[2], B[2], u1[2], u2[2];
  for (int i = 0; i < 2; ++i) {
    S[i] = (b1 != NULL) ? Coords(b1->end)[i] : Coords(b2->start)[i];
    A[i] = (b1 != NULL) ? Coords(b1->start)[i] : Coords(b2->end)[i];
    B[i] = (b2 != NULL) ? Coords(b2->end)[i] : Coords(b1->start)[i];
  }
  if (b1 == NULL) mirror_across_side(S, A, grid);
  // For b1 from (0.4,0.9) to (0.5,1) ending on an upper side at y = 1, B becomes (0.4,1.1), and
  // the result is cosine 0 and sine 1.
  if (b2 == NULL) mirror_across_side(S, B, grid);
  diff2(S, A, u1);
  diff2(B, S, u2);
  double l1 = std::hypot(u1[0], u1[1]), l2 = std::hypot(u2[0], u2[1]);
  for (int i = 0; i < 2; ++i) {
    u1[i] /= l1;
    u2[i] /= l2;
  }
  *cosa = dot2(u1, u2);
  *sina = cross2(u1, u2);
}
