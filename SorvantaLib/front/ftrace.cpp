// Space-time traces of the crossing searches at a node: at what fraction t of a step (0 at the old
// positions, 1 at the new ones, everything moving linearly in t) a moving point first meets a moving
// bond, two moving curves first meet each other, or a moving point meets a circle whose centre moves
// and whose radius grows from zero. The traces work on normalised vectors with a tolerance of a few
// machine epsilons, accept bond parameters and times up to 0.05 outside [0, 1] and clamp their answer
// into [0, 1]. They never stop the run: a failed search is the answer NO, and no answer carries a NaN
// or an infinite fraction. All work space lives on the stack.
#include <cmath>
#include <cstdio>

#include "front.h"

namespace {

const double WINDOW_LO = -0.05;
const double WINDOW_HI = 1.05;
const double DOUBLE_EPS = 2.220446049250313e-16;

struct TraceTolerances {
  double min_sep;  // minimal scaled separation, in grid spacings
  double eps;      // the trace tolerance, a multiple of the machine epsilon
};

TraceTolerances trace_tolerances() {
  INTERFACE* intfc = current_interface();
  TraceTolerances tol = {0.0078125, 32.0 * DOUBLE_EPS};
  if (intfc != NULL) {
    tol.min_sep = MIN_SC_SEP(intfc);
    tol.eps = i_user_interface(intfc)._roots_eps_factor * DOUBLE_EPS;
  }
  return tol;
}

double cross2(const double* u, const double* w) {
  return u[0] * w[1] - u[1] * w[0];
}

double dot2(const double* u, const double* w) {
  return u[0] * w[0] + u[1] * w[1];
}

double clamp01(double t) {
  return (t < 0.0) ? 0.0 : (t > 1.0) ? 1.0 : t;
}

const char* yes_no(int answer) {
  return answer ? "YES" : "NO";
}

// The point at fraction t of the way from op to np, written into pans.
void place_on_path(const double* op, const double* np, double t, POINT* pans) {
  for (int i = 0; i < 2; ++i) Coords(pans)[i] = op[i] + t * (np[i] - op[i]);
}

void print_trace_vectors(const char* title, double v[4][2], const double* magsv) {
  printf("%s\n", title);
  for (int i = 0; i < 4; ++i) printf("v[%d] = %g, %g, magsv[%d] = %g\n", i, v[i][0], v[i][1], i, magsv[i]);
}

// The time at which the moving point meets bond point s, from a(s) and b(s) (a = tau b), reduced
// to +-infinity outside the time window.
double time_at_root(const double* a_in, const double* b_in, double eps, bool debug) {
  double a[2] = {a_in[0], a_in[1]}, b[2] = {b_in[0], b_in[1]};
  double mag_a = std::hypot(a[0], a[1]), mag_b = std::hypot(b[0], b[1]);
  double m = std::fmax(mag_a, mag_b);
  if (debug) printf("mag_a = %g, mag_b = %g, max_mag = %g\n", mag_a, mag_b, m);
  if (m < eps) return 0.0;
  for (int i = 0; i < 2; ++i) {
    a[i] /= m;
    b[i] /= m;
  }
  double ab = dot2(a, b), bb = dot2(b, b);
  if (mag_a > WINDOW_HI * mag_b) return (ab >= 0.0) ? HUGE_VAL : -HUGE_VAL;
  if (ab > WINDOW_HI * bb) return HUGE_VAL;
  if (ab < WINDOW_LO * bb) return -HUGE_VAL;
  return ab / bb;
}

// The earliest time in the window at which some bond point of the window meets the point, for a
// tau(s) that is continuous and monotone between tau_lo = tau(-0.05) and tau_hi = tau(1.05).
bool earliest_on_monotone_stretch(double tau_lo, double tau_hi, double* t) {
  double lo = std::fmin(tau_lo, tau_hi), hi = std::fmax(tau_lo, tau_hi);
  if (lo > WINDOW_HI || hi < WINDOW_LO) return false;
  *t = clamp01(lo);
  return true;
}

// All four vectors parallel to one line: tau(s) = (p0 + s p1) / (p2 + s p3) along that line.
bool all_parallel_time(double v[4][2], const double* magsv, double eps, double* t) {
  int k = 0;
  for (int i = 1; i < 4; ++i)
    if (magsv[i] > magsv[k]) k = i;
  double len = std::sqrt(magsv[k]), u[2] = {v[k][0] / len, v[k][1] / len}, p[4];
  for (int i = 0; i < 4; ++i) p[i] = dot2(v[i], u);
  if (std::fmax(std::fabs(p[2]), std::fabs(p[3])) < eps) return false;  // no relative motion
  if (std::fmax(std::fabs(p[1]), std::fabs(p[3])) < eps) {              // no bond length along the line
    double tau = p[0] / p[2];
    if (!(WINDOW_LO < tau && tau < WINDOW_HI)) return false;
    *t = clamp01(tau);
    return true;
  }
  auto tau_of = [&](double s) { return (p[0] + s * p[1]) / (p[2] + s * p[3]); };
  if (std::fabs(p[3]) < eps) {
    double ta = (p[0] + WINDOW_LO * p[1]) / p[2], tb = (p[0] + WINDOW_HI * p[1]) / p[2];
    return earliest_on_monotone_stretch(ta, tb, t);
  }
  double D = p[1] * p[2] - p[0] * p[3];  // tau rises with s when D > 0
  if (std::fabs(p[2] + WINDOW_LO * p[3]) < eps) {
    double tau = tau_of(WINDOW_HI);
    if (D > 0.0) {
      if (tau < WINDOW_LO) return false;
      *t = 0.0;
    } else {
      if (tau > WINDOW_HI) return false;
      *t = clamp01(tau);
    }
    return true;
  }
  if (std::fabs(p[2] + WINDOW_HI * p[3]) < eps) {
    double tau = tau_of(WINDOW_LO);
    if (D > 0.0) {
      if (tau > WINDOW_HI) return false;
      *t = clamp01(tau);
    } else {
      if (tau < WINDOW_LO) return false;
      *t = 0.0;
    }
    return true;
  }
  double ta = tau_of(WINDOW_LO), tb = tau_of(WINDOW_HI), r = -p[2] / p[3];
  if (!(WINDOW_LO < r && r < WINDOW_HI) || D == 0.0) return earliest_on_monotone_stretch(ta, tb, t);
  // A pole inside the window: tau runs from ta to +-infinity below r and from -+infinity to tb above
  // it. The stretch that reaches -infinity meets every time up to its finite end.
  double below_end = (D > 0.0) ? tb : ta;  // the finite end of the stretch that falls to -infinity
  double above_end = (D > 0.0) ? ta : tb;  // the finite end of the stretch that rises to +infinity
  double best = HUGE_VAL;
  if (below_end >= WINDOW_LO) best = WINDOW_LO;
  if (above_end <= WINDOW_HI) best = std::fmin(best, std::fmax(WINDOW_LO, above_end));
  if (best == HUGE_VAL) return false;
  *t = clamp01(best);
  return true;
}

// The degenerate case: the parallelism quadratic is negligible over the whole window.
bool degenerate_time(double v[4][2], const double* magsv, double min_sep, double eps, bool debug, double* t) {
  if (debug) printf("degenerate case\n");
  double v01 = -dot2(v[0], v[1]);
  if (WINDOW_LO * magsv[1] < v01 && v01 < WINDOW_HI * magsv[1] &&
      std::fabs(cross2(v[0], v[1])) < std::sqrt(magsv[1]) * min_sep) {
    *t = 0.0;  // the old point lies on the old bond
    return true;
  }
  double m = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) m = std::fmax(m, std::fabs(cross2(v[i], v[j])));
  if (m < eps) return all_parallel_time(v, magsv, eps, t);
  if (magsv[2] < eps && magsv[3] < eps) return false;
  // The times at which the bond's start and its end pass the point; an end that moves with the point
  // never passes it.
  double ve[2] = {v[0][0] + v[1][0], v[0][1] + v[1][1]}, we[2] = {v[2][0] + v[3][0], v[2][1] + v[3][1]};
  double ww = dot2(we, we);
  bool has_s = magsv[2] >= eps, has_e = ww >= eps;
  if (!has_s && !has_e) return false;
  double ts = has_s ? dot2(v[0], v[2]) / magsv[2] : 0.0;
  double te = has_e ? dot2(ve, we) / ww : 0.0;
  double lo = has_s ? (has_e ? std::fmin(ts, te) : ts) : te;
  double hi = has_s ? (has_e ? std::fmax(ts, te) : ts) : te;
  if (lo > WINDOW_HI || hi < WINDOW_LO) return false;
  *t = std::fmax(0.0, lo);
  return true;
}

// Node end and far end of a bond for a curve of the given orientation at the node, and the next bond
// of a walk away from the node.
POINT* node_end(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->start : b->end;
}

POINT* far_end(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->end : b->start;
}

BOND* walk_on(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->next : b->prev;
}

// The latest meeting found by the curves trace.
struct LatestMeeting {
  double t;
  int found;
  POINT* pc;
};

void trace_and_record(RECT_GRID* gr, POINT* op, POINT* np, BOND* ob, BOND* nb, LatestMeeting* latest) {
  double t;
  POINT pans{};
  if (!robust_cross_trace(gr, op, np, ob, nb, &t, &pans) || !(t > latest->t)) return;
  latest->t = t;
  latest->found = YES;
  Coords(latest->pc)[0] = Coords(&pans)[0];
  Coords(latest->pc)[1] = Coords(&pans)[1];
}

}  // namespace

int leaving_robust_cross_trace(int answer, double t_frac, POINT* pans) {
  if (debugging("r_cross_trace")) {
    printf("Left robust_cross_trace()\n");
    printf("Answer = %s\n", yes_no(answer));
    if (answer == YES) printf("t_frac = %g, pans = (%g, %g)\n", t_frac, Coords(pans)[0], Coords(pans)[1]);
  }
  return answer;
}

int robust_cross_trace(RECT_GRID* gr, POINT* oldp, POINT* newp, BOND* oldb, BOND* newb, double* t_frac,
                       POINT* pans) {
  debug_print("r_cross_trace", "Entered robust_cross_trace()\n");
  bool debug = debugging("r_cross_trace");
  const double *op = Coords(oldp), *np = Coords(newp);
  const double *ob0 = Coords(oldb->start), *ob1 = Coords(oldb->end);
  const double *nb0 = Coords(newb->start), *nb1 = Coords(newb->end);
  if (debug) {
    printf("op = (%g, %g), np = (%g, %g)\n", op[0], op[1], np[0], np[1]);
    printf("ob = (%g, %g) -> (%g, %g)\n", ob0[0], ob0[1], ob1[0], ob1[1]);
    printf("nb = (%g, %g) -> (%g, %g)\n", nb0[0], nb0[1], nb1[0], nb1[1]);
  }
  *t_frac = HUGE_VAL;
  TraceTolerances tol = trace_tolerances();
  double v[4][2], magsv[4];
  double end_gap[2];
  for (int i = 0; i < 2; ++i) {
    v[0][i] = ob0[i] - op[i];
    v[1][i] = ob1[i] - ob0[i];
    end_gap[i] = ob1[i] - op[i];
  }
  if (dscaled_hypot(v[0], gr->h, 2) < tol.min_sep || dscaled_hypot(end_gap, gr->h, 2) < tol.min_sep) {
    *t_frac = 0.0;  // the point starts on an end of the bond
    place_on_path(op, np, 0.0, pans);
    return leaving_robust_cross_trace(YES, *t_frac, pans);
  }
  for (int i = 0; i < 2; ++i) {
    v[2][i] = v[0][i] - (nb0[i] - np[i]);
    v[3][i] = v[1][i] - (nb1[i] - nb0[i]);
  }
  double max_mags = 0.0;
  for (int i = 0; i < 4; ++i) max_mags = std::fmax(max_mags, magsv[i] = dot2(v[i], v[i]));
  double M = std::sqrt(max_mags);
  if (debug) {
    print_trace_vectors("Before normalization", v, magsv);
    printf("max magnitude = %g\n", M);
    printf("epsilon = %g\n", tol.eps);
  }
  if (M < tol.eps) {
    debug_print("r_cross_trace", "All points at same time equal\n");
    *t_frac = 0.0;
    place_on_path(op, np, 0.0, pans);
    return leaving_robust_cross_trace(YES, *t_frac, pans);
  }
  for (int i = 0; i < 4; ++i) {
    v[i][0] /= M;
    v[i][1] /= M;
    magsv[i] = dot2(v[i], v[i]);
  }
  if (debug) print_trace_vectors("After normalization", v, magsv);

  // Bond parameters s at which a(s) = v0 + s v1 is parallel to b(s) = v2 + s v3.
  double A = cross2(v[3], v[1]), B = cross2(v[2], v[1]) + cross2(v[3], v[0]), C = cross2(v[2], v[0]);
  double roots[2];
  int n = robust_quad_roots_in_interval(roots, A, B, C, WINDOW_LO, WINDOW_HI, tol.eps);
  double t;
  if (n == 0) return leaving_robust_cross_trace(NO, *t_frac, pans);
  if (n == 3) {
    if (!degenerate_time(v, magsv, tol.min_sep, tol.eps, debug, &t))
      return leaving_robust_cross_trace(NO, *t_frac, pans);
  } else {
    double tmin = HUGE_VAL, tmax = -HUGE_VAL;
    for (int k = 0; k < n; ++k) {
      double s = roots[k];
      double a[2] = {v[0][0] + s * v[1][0], v[0][1] + s * v[1][1]};
      double b[2] = {v[2][0] + s * v[3][0], v[2][1] + s * v[3][1]};
      double tau = time_at_root(a, b, tol.eps, debug);
      tmin = std::fmin(tmin, tau);
      tmax = std::fmax(tmax, tau);
    }
    if (debug) printf("tmin tmax = %g %g\n", tmin, tmax);
    if (tmin > WINDOW_HI || tmax < WINDOW_LO || (tmin < WINDOW_LO && tmax > WINDOW_HI))
      return leaving_robust_cross_trace(NO, *t_frac, pans);
    t = clamp01((tmin > WINDOW_LO) ? tmin : tmax);
  }
  *t_frac = t;
  place_on_path(op, np, t, pans);
  return leaving_robust_cross_trace(YES, *t_frac, pans);
}

int robust_cross_curves_trace(BOND* oldb1, BOND* newb1, BOND* oldb1_end, BOND* newb1_end, int old_orient1,
                              int new_orient1, BOND* oldb2, BOND* newb2, BOND* oldb2_end, BOND* newb2_end,
                              int old_orient2, int new_orient2, double* dt_frac, POINT* pc, Front* front) {
  debug_print("curves_trace", "Entered robust_cross_curves_trace()\n");
  RECT_GRID* gr = front->rect_grid;
  LatestMeeting latest = {0.0, NO, pc};
  bool have1 = oldb1 != NULL && newb1 != NULL, have2 = oldb2 != NULL && newb2 != NULL;
  if (have1 && have2) {
    trace_and_record(gr, node_end(oldb1, old_orient1), node_end(newb1, new_orient1), oldb2, newb2, &latest);
    trace_and_record(gr, node_end(oldb2, old_orient2), node_end(newb2, new_orient2), oldb1, newb1, &latest);
    for (BOND *ob1 = oldb1, *nb1 = newb1; ob1 != NULL && nb1 != NULL;
         ob1 = walk_on(ob1, old_orient1), nb1 = walk_on(nb1, new_orient1)) {
      for (BOND *ob2 = oldb2, *nb2 = newb2; ob2 != NULL && nb2 != NULL;
           ob2 = walk_on(ob2, old_orient2), nb2 = walk_on(nb2, new_orient2)) {
        trace_and_record(gr, far_end(ob1, old_orient1), far_end(nb1, new_orient1), ob2, nb2, &latest);
        trace_and_record(gr, far_end(ob2, old_orient2), far_end(nb2, new_orient2), ob1, nb1, &latest);
        if (ob2 == oldb2_end || nb2 == newb2_end) break;
      }
      if (ob1 == oldb1_end || nb1 == newb1_end) break;
    }
  }
  *dt_frac = std::fmin(*dt_frac, latest.t);
  debug_print("curves_trace", "Left robust_cross_curves_trace() cross_found = %s\n", yes_no(latest.found));
  return latest.found;
}

int robust_circle_cross_trace(POINT* oldp, POINT* newp, POINT* oc, POINT* nc, double radius, double* t,
                              POINT* P) {
  debug_print("r_cir_cross_trace", "Entered robust_circle_cross_trace()\n");
  bool debug = debugging("r_cir_cross_trace");
  if (nc == NULL) nc = oc;
  double a[2], b[2];
  for (int i = 0; i < 2; ++i) {
    a[i] = Coords(oldp)[i] - Coords(oc)[i];
    b[i] = (Coords(newp)[i] - Coords(nc)[i]) - a[i];
  }
  if (debug) printf("ax = %g\tay = %g\t\nbx = %g\tby = %g\n", a[0], a[1], b[0], b[1]);
  // |a + t b|^2 = (radius t)^2
  double A = radius * radius - dot2(b, b), B = -2.0 * dot2(a, b), C = -dot2(a, a);
  double disc = B * B - 4.0 * A * C, s = std::sqrt(std::fabs(disc));
  if (debug) printf("a = %g\tb = %g\tc = %g\tdisc = %g\n", A, B, C, disc);
  double t1, t2, fA = std::fabs(A), fAB = std::fabs(A + B);
  if (disc <= 0.0 && 0.02 * fA > s && 1.1 * fA > fAB) {
    t1 = t2 = -B / (2.0 * A);
  } else if (disc < 0.0) {
    t1 = t2 = HUGE_VAL;  // no meeting exists
  } else if (fAB + s >= 1.1 * fA && 0.55 * (fAB + s) > std::fabs(2.0 * C + 0.5 * A + B)) {
    // The root nearest the middle of the step, in a form that stays accurate when A is small.
    double x = (2.0 * C + 0.5 * A + B) / (fAB + s);
    t1 = t2 = (A + B >= 0.0) ? 0.5 - x : 0.5 + x;
  } else if (1.1 * fA > fAB + s) {
    t1 = (-B - s) / (2.0 * A);
    t2 = (-B + s) / (2.0 * A);
  } else {
    t1 = t2 = HUGE_VAL;
  }
  if (t1 == HUGE_VAL) {
    debug_print("r_cir_cross_trace", "Left robust_circle_cross_trace(), Answer = NO\n");
    return NO;
  }
  if (debug) printf("t1 = %g\tt2 = %g\n", t1, t2);
  *t = clamp01(std::fmin(t1, t2));
  place_on_path(Coords(oldp), Coords(newp), *t, P);
  debug_print("r_cir_cross_trace", "Left robust_circle_cross_trace(), Answer = YES\n");
  return YES;
}

int circle_through_tried_positions(const double* moments, int n, double* centre, double* radius) {
  if (n <= 2) return NO;  // fewer than three positions fix no circle
  double N = n;
  double Sx = moments[0], Sy = moments[1], Sxx = moments[2], Sxy = moments[3], Syy = moments[4];
  double Sxxx = moments[5], Sxxy = moments[6], Sxyy = moments[7], Syyy = moments[8];
  double xbar = Sx / N, ybar = Sy / N;
  double Suu = Sxx - Sx * Sx / N, Svv = Syy - Sy * Sy / N, Suv = Sxy - Sx * Sy / N;
  double Suuu = Sxxx - 3.0 * Sx * Sxx / N + 2.0 * Sx * Sx * Sx / (N * N);
  double Svvv = Syyy - 3.0 * Sy * Syy / N + 2.0 * Sy * Sy * Sy / (N * N);
  double Suuv = Sxxy - Sy * Sxx / N - 2.0 * Sx * Sxy / N + 2.0 * Sx * Sx * Sy / (N * N);
  double Suvv = Sxyy - Sx * Syy / N - 2.0 * Sy * Sxy / N + 2.0 * Sx * Sy * Sy / (N * N);
  double den = 2.0 * (Suu * Svv - Suv * Suv);
  double numxc = Svv * (Suuu + Suvv) - Suv * (Svvv + Suuv);
  double numyc = Suu * (Svvv + Suuv) - Suv * (Suuu + Suvv);
  debug_print("H_extend", "numxc = %g\tnumyc = %g\tden = %g\n", numxc, numyc, den);
  // Collinear positions: no finite centre. Besides a tiny den against the numerators, a den lost in
  // the rounding of the centred sums (the spread's own scale) counts, so that 0/0 never forms a centre.
  double spread = Suu + Svv;
  if (std::fmin(std::fabs(numxc), std::fabs(numyc)) * 1e-8 > std::fabs(den) * 1e8 ||
      std::fabs(den) <= 1e-10 * spread * spread)
    return NO;
  centre[0] = xbar + numxc / den;
  centre[1] = ybar + numyc / den;
  double r2 = centre[0] * centre[0] + centre[1] * centre[1] + (Sxx + Syy) / N -
              2.0 * (xbar * centre[0] + ybar * centre[1]);
  *radius = std::sqrt(std::fmax(r2, 0.0));
  return YES;
}

int robust_H_extend_cross_trace(POINT* oldp, POINT* newp, BOND* oldb, BOND* newb, POINT* old_centre,
                                const double* moments, int n, double* dt_frac, POINT* pc, Front* front) {
  debug_print("H_extend", "Entered robust_H_extend_cross_trace()\n");
  double centre[2], r;
  if (n <= 1) {
    printf("WARNING: in robust_H_extend_cross_trace(), Not enough points for calculation\n");
    printf("Using robust_cross_trace()\n");
    return robust_cross_trace(front->rect_grid, oldp, newp, oldb, newb, dt_frac, pc);
  }
  if (!circle_through_tried_positions(moments, n, centre, &r)) {
    printf("WARNING in robust_H_extend_cross_trace(), Propagated points are colinear\n");
    printf("Using robust_cross_trace()\n");
    return robust_cross_trace(front->rect_grid, oldp, newp, oldb, newb, dt_frac, pc);
  }
  debug_print("H_extend", "xcen = %g\tycen = %g\tr = %g\n", centre[0], centre[1], r);
  debug_print("H_extend", "Left robust_H_extend_cross_trace()\n");
  POINT nc{};
  Coords(&nc)[0] = centre[0];
  Coords(&nc)[1] = centre[1];
  return robust_circle_cross_trace(oldp, newp, old_centre, &nc, r, dt_frac, pc);
}
