// Ready-made two-dimensional level functions, each negative on one side of its zero set, with the
// process-wide parameter records their dialogues fill and the dialogue that builds level curves
// from one of them. A dialogue overwrites its record; the arrays of the circle and sine records are
// owned by this file and regrown on each dialogue. Degrees become radians with the library's pi.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "int.h"

namespace {

// Applied once, when the sine dialogue stores a phase, so multi_sine_mode_func reads radians. The
// functions whose records keep degrees convert with PI / 180 at every evaluation instead.
const double RADIANS_PER_DEGREE = 0.017453292519943278;
// Only the sign reaches the bisection in grid_line_crx_in_dir, so a jump from -1e18 to 1e18 still
// closes in on the edge by halving the interval.
const double HUGE_LEVEL = 1e18;  // the value of the sign functions far from their zero set
// An absolute bound in squared coordinate units; it does not scale with the triangle.
const double AREA_TOL = 1e-5;    // twice-area tolerance of triangle_func

// The init functions return the addresses of these records, so a second dialogue for the same
// shape also changes what an earlier caller's pointer sees.
LINE_PARAMS lparams;
ELLIPSE_PARAMS eparams;
MC_PARAMS mc_params;
FOURIER_POLY sine_params;
TDISK_PARAMS td_params;
ELLIP_TILT_PARAMS etparams;
TRIANGLE_PARAMS tparams;
RECT_PARAMS rparams;
COSMOS_PARAMS cparams;
TAEGEUK_PARAMS tgparams;
WING_PARAMS wparams;
PROPELLER_PARAMS pparams;

// Backing arrays of mc_params and sine_params.
std::vector<double> mc_centres, mc_radii, sine_values;
// Row pointers into mc_centres and sine_values. Resizing a value vector may move its storage, so
// the rows must be refilled after every such change.
std::vector<double*> mc_rows, sine_rows;

double sqr(double x) {
  return x * x;
}

// Polar angle of (dx, dy) in [0, 2 pi), 0 at the origin.
double polar_angle(double dx, double dy) {
  // The angle is found in the first quadrant from |dy| / r and then moved by the signs: (-1, -1)
  // gives pi/4, then 5 pi/4.
  const double r = std::hypot(dx, dy);
  if (r == 0.0) return 0.0;
  // Rounding can push the quotient just above 1, where asin has no value; the min prevents that.
  double theta = std::asin(std::min(1.0, std::fabs(dy) / r));
  if (dx < 0.0 && dy >= 0.0)
    theta = PI - theta;
  else if (dx < 0.0 && dy < 0.0)
    theta += PI;
  else if (dx >= 0.0 && dy < 0.0)
    theta = TWO_PI - theta;
  return theta;
}

// Twice the area of the triangle (p, q, r).
double twice_area(double px, double py, double qx, double qy, double rx, double ry) {
  // The absolute value makes the result independent of the order in which the corners are given.
  return std::fabs((qx - px) * (ry - py) - (qy - py) * (rx - px));
}

bool between(double v, double a, double b) {
  return std::min(a, b) <= v && v <= std::max(a, b);
}

// Point (x, y) turned by -30 degrees about (xc, yc), with the two literal constants of the shapes.
void turn_minus_30(double x, double y, double xc, double yc, double* xr, double* yr) {
  // Turning the query point by -30 degrees makes the shape itself appear turned by +30 degrees. An
  // offset of (1, 0) becomes about (0.866, -0.5).
  const double c = 0.8660254037844389, s = 0.49999999999999956;
  const double dx = x - xc, dy = y - yc;
  *xr = c * dx + s * dy + xc;
  *yr = -s * dx + c * dy + yc;
}

// The two-disk rule of cosmos and taegeuk: -a inside disk a, b inside disk b, else a.
double two_disk_value(double a, double b) {
  // Disk a is tested first, so it wins where the disks overlap: a = -0.2, b = -0.3 gives 0.2, a
  // hole cut from disk b. With a = 0.4, b = -0.1 the result is -0.1, and with a = 0.4, b = 0.3 it
  // is 0.4.
  if (a <= 0.0) return -a;
  if (b <= 0.0) return b;
  return a;
}

// Signed distance of (x, y) to the circle of centre (cx, y0) and radius r.
double disk_distance(double x, double y, double cx, double cy, double r) {
  return std::hypot(x - cx, y - cy) - r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Level functions

double line_func(POINTER params, double* coords) {
  const LINE_PARAMS* p = (const LINE_PARAMS*)params;
  // Dividing by the length of the normal (a, b) gives a signed distance, negative where a*x + b*y
  // < c. For a = 3, b = 4, c = 10 the point (4, 2) gives 10 / 5 = 2.
  return (p->a * coords[0] + p->b * coords[1] - p->c) / std::sqrt(p->a * p->a + p->b * p->b);
}

double ellipse_func(POINTER params, double* coords) {
  const ELLIPSE_PARAMS* p = (const ELLIPSE_PARAMS*)params;
  // A scaled value, not a distance: -1 at the centre and 0 on the ellipse. Both radii are divisors
  // and must be nonzero.
  return sqr((coords[0] - p->x0) / p->a) + sqr((coords[1] - p->y0) / p->b) - 1.0;
}

double multi_circle_func(POINTER params, double* coords) {
  const MC_PARAMS* p = (const MC_PARAMS*)params;
  // The minimum over the circles makes the negative region the union of their disks. With no
  // circles this start value is returned, so every point counts as outside.
  double dist = HUGE_LEVEL;
  for (int k = 0; k < p->num_cir; ++k) {
    double d2 = 0.0;
    for (int i = 0; i < p->dim; ++i) d2 += sqr(coords[i] - p->cen[k][i]);
    dist = std::min(dist, std::sqrt(d2) - p->rad[k]);
  }
  return dist;
}

double slotted_disk_func(POINTER params, double* coords) {
  const TDISK_PARAMS* p = (const TDISK_PARAMS*)params;
  const double x = coords[0], y = coords[1];
  const double e = disk_distance(x, y, p->x0, p->y0, p->r);
  // Past this line the point is in the closed disk and e is at most 0, so a positive result can
  // only come from the slot.
  if (e > 0.0) return e;
  // Signed distance to the nearer side wall of the slot, positive between the walls; the two forms
  // mirror each other about x0.
  const double dx = (x < p->x0) ? x - (p->x0 - 0.5 * p->w) : (p->x0 + 0.5 * p->w) - x;
  // Height above the slot floor, which lies d below the top of the disk. With y0 = 0, r = 1 and d
  // = 0.5 the floor is at 0.5.
  const double dy = y - (p->y0 + p->r - p->d);
  // Inside the slot the result is positive, the distance to the nearer of wall and floor. With the
  // centre at the origin, r = 1, w = 0.2 and d = 0.5, the point (0.05, 0.7) has dx = 0.05 and dy =
  // 0.2, giving 0.05.
  if (dx > 0.0 && dy > 0.0) return std::min(dx, dy);
  // Below the slot both values are at most 0, and the max picks the boundary that is nearer: with
  // the same disk, the centre has e = -1 and dy = -0.5, giving -0.5.
  if (dx > 0.0 && dy < 0.0) return std::max(e, dy);
  if (dx < 0.0 && dy > 0.0) return std::max(e, dx);
  return std::max(e, std::max(dx, dy));
}

// coords[dim-1] less the series z0 + sum_k A[k] sin(sum_j 2 pi nu[k][j] scale_j(coords[j]) + phase),
// where `shift` says whether coordinates are taken from L and `phase_factor` turns the record's
// phases into radians with their sign.
static double sine_series_level(const FOURIER_POLY* f, const double* coords, bool shift, double phase_factor,
                                const char* fname) {
  // The corners only scale the first dim - 1 coordinates, so a record of dimension 1 does without
  // them.
  if (f->dim > 1 && (f->L == NULL || f->U == NULL)) {
    screen("ERROR in %s(), the record has no domain corners\n", fname);
    clean_up(ERROR);
  }
  double z = f->z0;
  for (int k = 0; k < f->num_modes; ++k) {
    double arg = phase_factor * f->phase[k];
    // nu counts whole periods across the domain: with nu = 2, a width of 4 and an offset of 0.5
    // the term is 2 pi * 2 * 0.5 / 4 = pi/2.
    for (int j = 0; j < f->dim - 1; ++j)
      arg += TWO_PI * f->nu[k][j] * (coords[j] - (shift ? f->L[j] : 0.0)) / (f->U[j] - f->L[j]);
    z += f->A[k] * std::sin(arg);
  }
  // The result is negative below the curve. The max keeps the index at 0 or above when dim is less
  // than 1.
  return coords[std::max(f->dim, 1) - 1] - z;
}

double multi_sine_mode_func(POINTER params, double* coords) {
  // Takes phases in radians, as ask_sine_waves leaves them, and measures coordinates from the
  // lower corner L.
  return sine_series_level((const FOURIER_POLY*)params, coords, true, 1.0, "multi_sine_mode_func");
}

double level_wave_func(POINTER params, double* coords) {
  // Takes phases in degrees and subtracts them, and measures coordinates from the origin. A record
  // filled by ask_sine_waves already holds radians and would be converted twice here.
  return sine_series_level((const FOURIER_POLY*)params, coords, false, -PI / 180.0, "level_wave_func");
}

double ellipse_tilt_func(POINTER params, double* coords) {
  const ELLIP_TILT_PARAMS* p = (const ELLIP_TILT_PARAMS*)params;
  // The point is turned back by theta so that the ellipse appears turned forward,
  // counterclockwise. With theta = 90 and centre (0, 0), the point (0, 1) becomes X = 1, Y = 0, so
  // radius a lies along y.
  const double alpha = -p->theta * PI / 180.0;
  const double dx = coords[0] - p->x0, dy = coords[1] - p->y0;
  const double X = dx * std::cos(alpha) - dy * std::sin(alpha);
  const double Y = dx * std::sin(alpha) + dy * std::cos(alpha);
  return sqr(X / p->a) + sqr(Y / p->b) - 1.0;
}

double triangle_func(POINTER params, double* coords) {
  const TRIANGLE_PARAMS* p = (const TRIANGLE_PARAMS*)params;
  const double* x = p->x;
  const double* y = p->y;
  const double px = coords[0], py = coords[1];
  // Twice the area of the whole triangle. The three triangles that the point forms with the edges
  // add up to it when the point is inside, and to more when it is outside.
  const double A = std::fabs((x[0] - x[2]) * (y[1] - y[0]) - (y[0] - y[2]) * (x[1] - x[0]));
  const double A0 = twice_area(px, py, x[0], y[0], x[1], y[1]);
  const double A1 = twice_area(px, py, x[1], y[1], x[2], y[2]);
  const double A2 = twice_area(px, py, x[2], y[2], x[0], y[0]);
  // For corners (0, 0), (1, 0), (0, 1) A is 1. The point (1, 1) gives 1 + 1 + 1 = 3, so the result
  // is 1; (0.25, 0.25) gives 0.25 + 0.5 + 0.25 = 1, so it is -1.
  if (A0 + A1 + A2 - A > AREA_TOL) return A;
  // This must follow the outside test: a point on the extension of an edge also has one zero area,
  // such as (2, 0) for the triangle above, yet it is outside.
  if (A0 < AREA_TOL || A1 < AREA_TOL || A2 < AREA_TOL) return 0.0;
  return -A;
}

double rectangle_func(POINTER params, double* coords) {
  const RECT_PARAMS* p = (const RECT_PARAMS*)params;
  const double x = coords[0], y = coords[1];
  const double x1 = p->x0 + p->lh, y1 = p->y0 + p->lv;
  // Bottom, right, top and left edges: their products and whether the point lies within each.
  const double s[4] = {p->lh * (y - p->y0), p->lv * (x1 - x), p->lh * (y1 - y), p->lv * (x - p->x0)};
  // Entry e tells whether the point lies within the extent of edge e, in the same order as the
  // products in s.
  const bool within[4] = {between(x, p->x0, x1), between(y, p->y0, y1), between(x, p->x0, x1),
                          between(y, p->y0, y1)};
  // A zero product puts the point on the line through an edge, not necessarily on the edge. With
  // x0 = y0 = 0, lh = 2, lv = 1 the point (1, 0) returns 0, but (3, 0) lies on the extension and
  // returns HUGE_LEVEL.
  for (int e = 0; e < 4; ++e)
    if (s[e] == 0.0) return within[e] ? 0.0 : HUGE_LEVEL;
  return (s[0] > 0.0 && s[1] > 0.0 && s[2] > 0.0 && s[3] > 0.0) ? -HUGE_LEVEL : HUGE_LEVEL;
}

double cosmos_func(POINTER params, double* coords) {
  const COSMOS_PARAMS* p = (const COSMOS_PARAMS*)params;
  double x, y;
  // From here on x and y are in the untilted frame, where the disk centres share the height p->y.
  // Turning about (x2, y) keeps that point fixed.
  turn_minus_30(coords[0], coords[1], p->x2, p->y, &x, &y);
  // The upper half is a plain half disk about the pivot. Below it, disk 0 is cut out and disk 1 is
  // filled.
  if (y >= p->y) return disk_distance(x, y, p->x2, p->y, p->r2);
  return two_disk_value(disk_distance(x, y, p->x0, p->y, p->r0), disk_distance(x, y, p->x1, p->y, p->r1));
}

double taegeuk_func(POINTER params, double* coords) {
  const TAEGEUK_PARAMS* p = (const TAEGEUK_PARAMS*)params;
  double x, y;
  turn_minus_30(coords[0], coords[1], p->x2, p->y, &x, &y);
  // Each half cuts out one disk of radius r0 and fills one of radius r1; the upper half takes its
  // centres from x4 and x3, the lower from x0 and x1. x2 serves only as the pivot of the turn.
  const bool upper = y >= p->y;
  return two_disk_value(disk_distance(x, y, upper ? p->x4 : p->x0, p->y, p->r0),
                        disk_distance(x, y, upper ? p->x3 : p->x1, p->y, p->r1));
}

double wing_func(POINTER params, double* coords) {
  const WING_PARAMS* p = (const WING_PARAMS*)params;
  const double x = coords[0], y = coords[1];
  // The order of the tests decides which shape governs a point: right of x0 and above the level y1
  // - b1 it is the first ellipse alone.
  if (x > p->x0 && y > p->y1 - p->b1) return sqr((x - p->x0) / p->a0) + sqr((y - p->y0) / p->b0) - 1.0;
  const double t = (0.3 - p->y0) / p->b0;
  // The first test has failed, so y is at most y1 - b1 here; the value is 0 on that flat lower
  // edge and grows below it.
  if (x > p->x0 && x < std::sqrt(sqr(p->a0) * (1.0 - t * t)) + 0.7) return (p->y1 - p->b1) - y;
  if (x > p->x1) return HUGE_LEVEL;
  // Only points with x <= x1 get this far, so the second ellipse contributes just its left half.
  return sqr((x - p->x1) / p->a1) + sqr((y - p->y1) / p->b1) - 1.0;
}

double propeller_func(POINTER params, double* coords) {
  const PROPELLER_PARAMS* p = (const PROPELLER_PARAMS*)params;
  const int n = p->num_wings;
  // n is a divisor below, and with n = 0 the sector index would be clamped to -1.
  if (n < 1) {
    screen("ERROR in propeller_func(), invalid number of wings %d\n", n);
    clean_up(ERROR);
  }
  const double vx = coords[0] - p->xc, vy = coords[1] - p->yc;
  // Index of the sector, of width 2 pi / n, that holds the point. A tiny negative vy can make the
  // angle round to TWO_PI, which would give index n; the min returns it to the last sector.
  const int k = std::min((int)(polar_angle(vx, vy) / TWO_PI * n), n - 1);
  // The point is turned back into sector 0, so one wing describes them all. With n = 4 a point at
  // 200 degrees has k = 2 and is turned by -180 to 20 degrees.
  const double phi = -TWO_PI * k / n;
  const double qx = vx * std::cos(phi) - vy * std::sin(phi);  // relative to the centre
  const double qy = vx * std::sin(phi) + vy * std::cos(phi);
  const double c = std::cos(TWO_PI / n), s = std::sin(TWO_PI / n);
  // The outline of the wing: this ellipse passes through (r_out, 0) and through (c * r_in, s *
  // r_in), the inner-circle point at the end of the sector, so it meets the next wing there.
  const double e1 = sqr(qx - c * p->r_in) / sqr(p->r_out - c * p->r_in) + sqr(qy) / sqr(s * p->r_in) - 1.0;
  // A slimmer ellipse reaching from r_in to r_out along the wing's axis.
  const double e2 = sqr(qx - 0.5 * (p->r_in + p->r_out)) / sqr(0.5 * (p->r_out - p->r_in)) +
                    sqr(qy) / sqr((1.5 / n) * s * p->r_in) - 1.0;
  // Inside the slim ellipse the sign is reversed, which cuts it out of the wing as a positive
  // region.
  return (e2 <= 0.0) ? -e2 : e1;
}

double level_circle_func(POINTER params, double* coords) {
  const CIRCLE_PARAMS* p = (const CIRCLE_PARAMS*)params;
  const int dim = p->dim;
  double d2 = 0.0;
  for (int i = 0; i < dim; ++i) d2 += sqr(coords[i] - p->cen[i]);
  double R = p->R;
  // The ripple applies only in two dimensions. It is subtracted from the radius, and its phases
  // are in degrees.
  if (dim == 2 && p->perturbed && p->fpoly != NULL) {
    const FOURIER_POLY* f = p->fpoly;
    const double theta = polar_angle(coords[0] - p->cen[0], coords[1] - p->cen[1]);
    for (int k = 0; k < f->num_modes; ++k)
      R -= f->A[k] * std::sin(f->nu[k][0] * theta + f->phase[k] * PI / 180.0);
  }
  double value = std::sqrt(d2) - R;
  if (p->with_plane) {
    const double z = coords[dim - 1];
    // The min joins the ball with the half-space on the far side of the plane from the centre.
    // With the centre at height 0, R = 1 and H = 2, a point on the axis at 3 gives min(2, -1) =
    // -1, and at 1.5 it gives min(0.5, 0.5) = 0.5.
    value = std::min(value, (p->cen[dim - 1] < p->H) ? p->H - z : z - p->H);
  }
  return value;
}

double projectile_func(POINTER params, double* coords) {
  const PROJECTILE_PARAMS* p = (const PROJECTILE_PARAMS*)params;
  const double dx = coords[0] - p->cen[0];
  // Squared distance from the body's axis, which runs along the first coordinate.
  double rho2 = 0.0;
  for (int j = 1; j < p->dim; ++j) rho2 += sqr(coords[j] - p->cen[j]);
  // The plane through the centre takes the forward form: both forms agree there except at the
  // centre itself, where the backward form has no value.
  if (dx >= 0.0) return rho2 / sqr(p->R) + sqr(dx / p->a) - 1.0;
  // Behind the centre the body is a cylinder of radius R and length h. The ratio is the squared
  // slope of the ray from the centre and tells whether that ray leaves through the base or the
  // side.
  const double ratio = rho2 / (dx * dx);
  // q is the squared distance to the surface along the ray, over R squared. A ratio below (R /
  // h)^2 means the base: R = 1, h = 2 and the point 2 behind the centre, 0.5 off the axis, give q
  // = 4 * 1.0625 = 4.25, and the result is 0. The other branch is the side, where rho2 is nonzero
  // for a nonzero R.
  const double q = (sqr(p->R / p->h) > ratio) ? sqr(p->h / p->R) * (1.0 + ratio) : 1.0 + dx * dx / rho2;
  return (dx * dx + rho2) / sqr(p->R) - q;
}

// ---------------------------------------------------------------------------------------------
// Parameter dialogues

namespace {

// One "%f\n" answer for each of the targets, after its prompt.
void ask_floats(const char* fname, std::initializer_list<std::pair<const char*, double*>> questions) {
  // The list order is both the order of the prompts and the order in which answers are read, so
  // reordering entries breaks existing input.
  for (const auto& q : questions) {
    screen("%s", q.first);
    // The targets are doubles although the format says %f, so these formats belong to
    // dialogue_scan and cannot be handed to scanf unchanged.
    dialogue_scan(fname, "%f \n", q.second);
  }
}

void ask_pair(const char* fname, const char* prompt, double* a, double* b) {
  screen("%s", prompt);
  dialogue_scan(fname, "%f %f\n", a, b);
}

// A count of at least 1; anything else ends the run.
int ask_count(const char* fname, const char* prompt, const char* what) {
  screen("%s", prompt);
  // Starting from 0 makes a scan that stores nothing fail the check below.
  int n = 0;
  dialogue_scan(fname, "%d \n", &n);
  if (n < 1) {
    screen("ERROR in %s(), invalid number of %s %d\n", fname, what, n);
    clean_up(ERROR);
  }
  return n;
}

void ask_ellipse(const char* fname, const char* title, double* x0, double* y0, double* a, double* b) {
  screen("%s", title);
  ask_pair(fname, "\tEnter center x0, and y0: ", x0, y0);
  ask_pair(fname, "\tEnter radii a, and b: ", a, b);
}

void ask_line() {
  const char* fname = "prompt_make_level_curves";
  screen("The equation of line is a*x + b*y = c\n");
  screen("Enter a, b, and c: ");
  dialogue_scan(fname, "%f %f %f\n", &lparams.a, &lparams.b, &lparams.c);
  // line_func divides by the length of (a, b), which would be zero here.
  if (lparams.a == 0.0 && lparams.b == 0.0) {
    screen("ERROR in %s(), a and b are both zero\n", fname);
    clean_up(ERROR);
  }
}

void ask_circles() {
  const char* fname = "prompt_make_level_curves";
  const int n = ask_count(fname, "Enter number of circles: ", "circles");
  mc_centres.assign((size_t)n * 2, 0.0);
  mc_radii.assign(n, 0.0);
  mc_rows.resize(n);
  // Set only after mc_centres has its final size; row k covers the values 2k and 2k + 1.
  for (int k = 0; k < n; ++k) mc_rows[k] = &mc_centres[(size_t)k * 2];
  mc_params.dim = 2;
  mc_params.num_cir = n;
  mc_params.cen = mc_rows.data();
  mc_params.rad = mc_radii.data();
  for (int k = 0; k < n; ++k) {
    screen("Enter the center coords of the %d-th circle: ", k + 1);
    dialogue_scan(fname, "%f %f\n", &mc_params.cen[k][0], &mc_params.cen[k][1]);
    screen("Enter the radius of the %d-th circle: ", k + 1);
    dialogue_scan(fname, "%f\n", &mc_params.rad[k]);
  }
}

void ask_sine_waves(RECT_GRID* gr) {
  const char* fname = "prompt_make_level_curves";
  // Starts from a fresh record so that no field from an earlier dialogue survives.
  sine_params = FOURIER_POLY();
  screen("Enter mean position of the curve (in z-direction): ");
  dialogue_scan(fname, "%f\n", &sine_params.z0);
  screen("Enter number of modes: ");
  int n = 0;
  dialogue_scan(fname, "%d\n", &n);
  // Zero is accepted, unlike in ask_count: the series is then empty and the curve is the level
  // line at z0.
  if (n < 0) {
    screen("ERROR in %s(), invalid number of modes %d\n", fname, n);
    clean_up(ERROR);
  }
  // One block of 3n values: for n = 3, nu takes indices 0 to 2, A takes 3 to 5 and phase takes 6
  // to 8.
  sine_values.assign((size_t)n * 3, 0.0);  // nu, then A, then phase
  sine_rows.resize(n);
  // In two dimensions there is one horizontal coordinate, so each row holds a single frequency.
  for (int k = 0; k < n; ++k) sine_rows[k] = &sine_values[k];
  sine_params.num_modes = n;
  sine_params.dim = 2;
  sine_params.nu = sine_rows.data();
  sine_params.A = sine_values.data() + n;
  sine_params.phase = sine_values.data() + 2 * (size_t)n;
  // The corners are borrowed from the grid, so the record must not be evaluated after gr is gone.
  sine_params.L = gr->L;
  sine_params.U = gr->U;
  for (int k = 0; k < n; ++k) {
    screen("Enter the frequency of the %d-th mode: ", k);
    dialogue_scan(fname, "%f\n", &sine_params.nu[k][0]);
    screen("Enter the amplitude of the %d-th mode: ", k);
    dialogue_scan(fname, "%f\n", &sine_params.A[k]);
    screen("Enter the phase of the %d-th mode: ", k);
    dialogue_scan(fname, "%f\n", &sine_params.phase[k]);
    sine_params.phase[k] *= RADIANS_PER_DEGREE;
  }
}

void ask_slotted_disk() {
  const char* fname = "prompt_make_level_curves";
  ask_pair(fname, "Enter center of the disk x0, and y0: ", &td_params.x0, &td_params.y0);
  screen("Enter radius of the disk: ");
  dialogue_scan(fname, "%f\n", &td_params.r);
  screen("Concave well faces up (along the y-axis)\n");
  ask_pair(fname, "Enter the width and depth of the well: ", &td_params.w, &td_params.d);
}

}  // namespace

void prompt_make_level_curves(INTERFACE* intfc, RECT_GRID* gr, COMPONENT* neg, COMPONENT* pos) {
  const char* fname = "prompt_make_level_curves";
  screen("Enter two integers as the left and right components: ");
  dialogue_scan(fname, "%d %d\n", neg, pos);
  screen("Enter the level curve options\n");
  LEVEL_FUNC func = NULL;
  POINTER params = NULL;
  // An unknown letter leaves func NULL and repeats the menu; a known one sets func and params
  // together, since each function casts params to its own record type.
  while (func == NULL) {
    screen(
        "Supported level curve types are \n\tStraight line (l)\n\tEllipse (e)\n\tMultiple circles (m)\n"
        "\tSine waves (s)\n\tTest disk (t)\nEnter choice: ");
    // An empty answer leaves a zero first character, which falls to the default case.
    char s[SCANF_WORD_LENGTH + 1] = "";
    dialogue_scan(fname, "%s\n", s);
    // Only the first letter counts, in either case. The cast is needed because tolower is
    // undefined for negative char values other than EOF.
    switch (std::tolower((unsigned char)s[0])) {
      case 'l':
        ask_line();
        func = line_func;
        params = &lparams;
        break;
      case 'e':
        init_ellipse_params();
        func = ellipse_func;
        params = &eparams;
        break;
      case 'm':
        ask_circles();
        func = multi_circle_func;
        params = &mc_params;
        break;
      case 's':
        ask_sine_waves(gr);
        func = multi_sine_mode_func;
        params = &sine_params;
        break;
      case 't':
        ask_slotted_disk();
        func = slotted_disk_func;
        params = &td_params;
        break;
      default:
        screen("Unknown level curve type \"%s\", please choose again\n", s);
    }
  }
  int num_curves = 0;
  // The first number entered becomes the negative component, which make_level_curves puts on the
  // left as the prompt promises. The curves stay in the interface, so the returned array is not
  // needed.
  make_level_curves(gr, intfc, *neg, *pos, func, params, NO, &num_curves);
}

ELLIPSE_PARAMS* init_ellipse_params() {
  ask_ellipse("init_ellipse_params", "\tThe equation of ellipse is (x-x0)^2/a^2 + (y-y0)^2/b^2 = 1\n",
              &eparams.x0, &eparams.y0, &eparams.a, &eparams.b);
  // The same record serves choice 'e' of prompt_make_level_curves.
  return &eparams;
}

ELLIP_TILT_PARAMS* init_ellipse_tilt_params() {
  const char* fname = "init_ellipse_tilt_params";
  ask_ellipse(fname, "The equation of ellipse is (x-x0)^2/a^2 + (y-y0)^2/b^2 = 1\n", &etparams.x0,
              &etparams.y0, &etparams.a, &etparams.b);
  // The angle stays in degrees; ellipse_tilt_func converts it.
  ask_floats(fname, {{"\tEnter the angle for tilt(degree): ", &etparams.theta}});
  return &etparams;
}

// The corners may be given in either orientation, because triangle_func uses absolute areas.
TRIANGLE_PARAMS* init_triangle_params() {
  const char* fname = "init_triangle_params";
  screen("Enter three points for triangle\n");
  ask_pair(fname, "\tEnter the first point x0, and y0: ", &tparams.x[0], &tparams.y[0]);
  ask_pair(fname, "\tEnter the second point x1, and y1: ", &tparams.x[1], &tparams.y[1]);
  ask_pair(fname, "\tEnter the third point x2, and y2: ", &tparams.x[2], &tparams.y[2]);
  return &tparams;
}

RECT_PARAMS* init_rectangle_params() {
  const char* fname = "init_rectangle_params";
  // The lengths extend right and up from this corner; with both positive, the four products in
  // rectangle_func are positive inside.
  screen("Enter the left down point first\n");
  ask_pair(fname, "\tEnter the first point x0, and y0: ", &rparams.x0, &rparams.y0);
  ask_floats(fname, {{"\tEnter the length of horizontal: ", &rparams.lh},
                     {"\tEnter the length of vertical: ", &rparams.lv}});
  return &rparams;
}

// A single y serves all three centres, which therefore lie on one horizontal line before the turn.
COSMOS_PARAMS* init_cosmos_params() {
  ask_floats("init_cosmos_params", {{"\tEnter the x0: ", &cparams.x0},
                                    {"\tEnter the x1: ", &cparams.x1},
                                    {"\tEnter the x2: ", &cparams.x2},
                                    {"\tEnter the y: ", &cparams.y},
                                    {"\tEnter the r0: ", &cparams.r0},
                                    {"\tEnter the r1: ", &cparams.r1},
                                    {"\tEnter the r2: ", &cparams.r2}});
  return &cparams;
}

TAEGEUK_PARAMS* init_taegeuk_params() {
  ask_floats("init_taegeuk_params", {{"\tEnter the x0: ", &tgparams.x0},
                                     {"\tEnter the x1: ", &tgparams.x1},
                                     {"\tEnter the x2: ", &tgparams.x2},
                                     {"\tEnter the x3: ", &tgparams.x3},
                                     {"\tEnter the x4: ", &tgparams.x4},
                                     {"\tEnter the y: ", &tgparams.y},
                                     {"\tEnter the r0: ", &tgparams.r0},
                                     {"\tEnter the r1: ", &tgparams.r1}});
  return &tgparams;
}

WING_PARAMS* init_wing_params() {
  ask_floats("init_wing_params", {{"\tEnter the x0: ", &wparams.x0},
                                  {"\tEnter the y0: ", &wparams.y0},
                                  {"\tEnter the x1: ", &wparams.x1},
                                  {"\tEnter the y1: ", &wparams.y1},
                                  {"\tEnter the a0: ", &wparams.a0},
                                  {"\tEnter the b0: ", &wparams.b0},
                                  {"\tEnter the a1: ", &wparams.a1},
                                  {"\tEnter the b1: ", &wparams.b1}});
  return &wparams;
}

PROPELLER_PARAMS* init_propeller_params() {
  const char* fname = "init_propeller_params";
  ask_pair(fname, "\tEnter the center: ", &pparams.xc, &pparams.yc);
  // Refuses a count below 1, the same bound that propeller_func checks on each call.
  pparams.num_wings = ask_count(fname, "\tEnter the number of Wings: ", "wings");
  ask_floats(fname,
             {{"\tEnter the inner radius: ", &pparams.r_in}, {"\tEnter the outer radius: ", &pparams.r_out}});
  return &pparams;
}
