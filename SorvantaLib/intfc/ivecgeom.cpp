// Vector geometry on plain coordinate arrays of dimension 1 to 3: products, lengths and distances
// (also in grid spacings), plane angles and the turning order about a node, the names and prints of
// the orientation, angle-direction and side codes, vector prints, a normal deviate and the principal
// axes of a point cloud. Nothing here allocates; invalid enumeration values are fatal.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "int.h"

// Turns raw coordinate arrays into scalars, angles, printed text and fitted axes, with the
// dimension passed beside the arrays. The product and length routines are the base: the
// point-based product, the angle at a node and the axis fit call them, and the vector and code
// prints funnel into a few shared formatters. The axis fit is the longest path, running from mean
// to covariance, Jacobi rotations, sorting by eigenvalue and two sign corrections before results
// reach the caller's arrays. No state is kept between calls except constants; a random draw
// advances the seed that the caller holds.
static const double NEG_INF = -std::numeric_limits<double>::infinity();

// Takes the edges from p0 to p1 and p2 and crosses them. In three dimensions the return is half
// the length, the triangle's area, while in two it is the full magnitude; `out` is unhalved in
// both. For (0,0), (1,0), (0,1) the result is 1 in 2D, and 0.5 for the same points in 3D. Other
// dimensions return minus infinity and leave `out` untouched.
double vector_product_on_points(const double* p0, const double* p1, const double* p2, int dim, double* out) {
  double u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  if (dim != 2 && dim != 3) return NEG_INF;
  for (int i = 0; i < dim; ++i) {
    u[i] = p1[i] - p0[i];
    v[i] = p2[i] - p0[i];
  }
  double len = vector_product(u, v, out, dim);
  return (dim == 3) ? 0.5 * len : len;
}

// Returns the magnitude and, if `out` is not NULL, stores the product: one signed number in 2D,
// three components in 3D. The sign of the 2D turn is therefore found only in out[0]. Components
// are finished in w before `out` is written, so `out` may be the same array as u or v.
double vector_product(const double* u, const double* v, double* out, int dim) {
  double w[3];
  switch (dim) {
    case 1:
      if (out != NULL) out[0] = 0.0;
      return 0.0;
    case 2:
      w[0] = u[0] * v[1] - v[0] * u[1];
      if (out != NULL) out[0] = w[0];
      return std::fabs(w[0]);
    case 3:
      w[0] = u[1] * v[2] - u[2] * v[1];
      w[1] = u[2] * v[0] - u[0] * v[2];
      w[2] = u[0] * v[1] - u[1] * v[0];
      if (out != NULL)
        for (int i = 0; i < 3; ++i) out[i] = w[i];
      return std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    default:
      return NEG_INF;
  }
}

double scalar_product(const double* u, const double* v, int dim) {
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) sum += u[i] * v[i];
  return sum;
}

double dscalar_product(const double* u, const double* v, int dim) {
  return scalar_product(u, v, dim);
}

// Two-dimensional vectors lie in a plane whose normal their cross product points along, so the
// triple product with a third vector of that plane is 0.
double triple_product(const double* u, const double* v, const double* w, int dim) {
  if (dim != 3) return 0.0;
  double c[3];
  vector_product(u, v, c, 3);
  return scalar_product(c, w, 3);
}

// Dimensions outside 1 to 3 yield 0, which a caller cannot tell from the length of a zero vector.
double mag_vector(const double* v, int dim) {
  if (dim == 1) return std::fabs(v[0]);
  if (dim != 2 && dim != 3) return 0.0;
  return std::sqrt(scalar_product(v, v, dim));
}

double distance_between_positions(const double* p, const double* q, int dim) {
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) sum += (p[i] - q[i]) * (p[i] - q[i]);
  return std::sqrt(sum);
}

double scaled_hypot(const double* v, const double* h, int dim) {
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) sum += (v[i] / h[i]) * (v[i] / h[i]);
  return std::sqrt(sum);
}

double dscaled_hypot(const double* v, const double* h, int dim) {
  return scaled_hypot(v, h, dim);
}

// Measures the gap in grid cells: offsets of 0.2 and 0.3 with spacings of 0.1 give sqrt(4 + 9),
// about 3.6. The spacings are divisors and must be nonzero.
double _scaled_separation(const double* p, const double* q, const double* h, int dim) {
  double sum = 0.0;
  for (int i = 0; i < dim; ++i) {
    double d = (p[i] - q[i]) / h[i];
    sum += d * d;
  }
  return std::sqrt(sum);
}

// For a unit vector d this is the length of one scaled step along d: d = (1, 0) with h = (0.5,
// 0.25) gives 1 / 2 = 0.5. The length of d is not divided out, so doubling d halves the result,
// and a zero d gives infinity.
double grid_size_in_direction(const double* d, const double* h, int dim) {
  if (dim < 1) return std::numeric_limits<double>::infinity();
  return 1.0 / scaled_hypot(d, h, dim);
}

// Encodes the position as base-3 digits, one per axis with axis 0 lowest: 0 within the bounds, 1
// below L, 2 above U. A point below in x and above in y gives 1 + 2 * 3 = 7. Points exactly on a
// bound count as within, so 0 means inside or on the box.
int outside_point(const double* x, const double* L, const double* U, int dim) {
  int code = 0;
  for (int i = 0, weight = 1; i < dim; ++i, weight *= 3) {
    if (x[i] < L[i])
      code += weight;
    else if (x[i] > U[i])
      code += 2 * weight;
  }
  return code;
}

// ---------------------------------------------------------------------------------------------
// Angles

double angle(double x, double y) {
  // atan2 reports the lower half plane as negative, so one turn is added there: (0, -1) becomes
  // 3/2 PI instead of -PI/2.
  double a = std::atan2(y, x);
  return (a < 0.0) ? a + TWO_PI : a;
}

// Far below zero the whole turns are removed at once, so a huge negative angle cannot hang.
double normalized_angle(double a) {
  // fmod keeps the sign of its argument, leaving a remainder above -TWO_PI that the loop lifts
  // with at most one addition.
  if (a < -16.0 * TWO_PI) a = std::fmod(a, TWO_PI);
  while (a < 0.0) a += TWO_PI;
  // Drops the whole turns of a value that is now non-negative: 5 PI is 2.5 turns, two are removed
  // and PI remains. Exactly TWO_PI becomes 0.
  return a - TWO_PI * std::trunc(a / TWO_PI);
}

// Bisects the shorter arc between the two directions. For 350 and 20 degrees the plain mean is
// 185, but the gap of 330 exceeds half a turn, so 180 is added and 365 normalizes to 5. Directions
// exactly half a turn apart keep the plain mean.
double avg_angle_and_normalize(double a, double b) {
  a = normalized_angle(a);
  b = normalized_angle(b);
  double m = 0.5 * (a + b);
  if (std::fabs(a - b) > PI) m += PI;
  return normalized_angle(m);
}

// Direction from p1 to p2, built from a first-quadrant angle that the signs of dx and dy then
// place. An offset of (-1, 1) gives PI/4 from asin and 3/4 PI as the result. Coincident points
// return 0, which also avoids dividing by a zero length.
double plane_angle(const double* p1, const double* p2) {
  double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  double r = std::hypot(dx, dy);
  if (r == 0.0) return 0.0;
  double a = std::asin(std::fabs(dy) / r);
  if (dx >= 0.0) return (dy >= 0.0) ? a : TWO_PI - a;
  return (dy >= 0.0) ? PI - a : PI + a;
}

// Angle at p1, turning from the ray towards p2 to the ray towards p0. With p2 = (1, 0), p1 the
// origin and p0 = (0, 1) it is PI/2. Exchanging p0 and p2 gives -PI/2, which COUNTER_CLOCK raises
// to 3/2 PI; for another `dir` the negative value is returned. `nor` is read only in three
// dimensions, where it decides which turn is positive.
double cal_angle(const double* p0, const double* p1, const double* p2, int dir, int dim, const double* nor) {
  double a[3], b[3], s;
  if (dim != 2 && dim != 3) {
    screen("ERROR in cal_angle(), dim = %d", dim);
    clean_up(ERROR);
  }
  for (int i = 0; i < dim; ++i) {
    a[i] = p0[i] - p1[i];
    b[i] = p2[i] - p1[i];
  }
  double c = scalar_product(a, b, dim);
  if (dim == 2) {
    s = b[0] * a[1] - a[0] * b[1];
  } else {
    double C[3];
    double len = vector_product(b, a, C, 3);
    double m = scalar_product(C, nor, 3);
    // Requires `nor` to be nearly parallel or antiparallel to the plane's normal. For a unit `nor`
    // the factor 0.9 allows a tilt of about 26 degrees. Collinear points have len = 0 and pass.
    if (0.9 * len > std::fabs(m)) {
      screen("ERROR in cal_angle(), ");
      screen("Inconsistant normal direction\n");
      print_general_vector("nor = ", nor, 3, "\n");
      print_general_vector("C = ", C, 3, "\n");
      print_general_vector("p0 = ", p0, 3, "\n");
      print_general_vector("p1 = ", p1, 3, "\n");
      print_general_vector("p2 = ", p2, 3, "\n");
      printf("v = %g, c.n = %g\n", len, m);
      clean_up(ERROR);
    }
    // The sine term uses the full length of C rather than m, so a slightly tilted `nor` affects
    // the sign but not the size of the angle.
    s = (m < 0.0) ? -len : len;
  }
  double result = std::atan2(s, c);
  if (result < 0.0 && dir == COUNTER_CLOCK) result += TWO_PI;
  return result;
}

// Quadrant of a direction in the turning order from the reference direction (1, 0), which ranks
// last, at the end of quadrant 4.
static int turning_quadrant(double sin_a, double cos_a) {
  // Axis directions go to the later quadrant: straight up counts as 2, straight left and straight
  // down as 3.
  if (sin_a > 0.0) return (cos_a > 0.0) ? 1 : 2;
  return (cos_a <= 0.0) ? 3 : 4;
}

// Compares two directions by quadrant first and by sine within a quadrant, so no inverse
// trigonometric call is needed. The sine grows with the angle in quadrants 1 and 4 and falls in 2
// and 3, hence the two opposite comparisons.
int is_new_angle_smaller(int dir, double sin_new, double cos_new, double sin_old, double cos_old) {
  int q_new = turning_quadrant(sin_new, cos_new), q_old = turning_quadrant(sin_old, cos_old);
  bool smaller;
  if (q_new != q_old)
    smaller = q_new < q_old;
  else if (q_new == 1 || q_new == 4)
    smaller = sin_new < sin_old;
  else
    smaller = sin_new > sin_old;
  // Clockwise order is the plain negation, so equal directions answer YES for CLOCKWISE and NO
  // otherwise.
  if (dir == CLOCKWISE) return smaller ? NO : YES;
  return smaller ? YES : NO;
}

// ---------------------------------------------------------------------------------------------
// Enumeration names and prints

const char* orientation_name(int orient) {
  switch (orient) {
    case POSITIVE_ORIENTATION:
      return "POSITIVE_ORIENTATION";
    case NEGATIVE_ORIENTATION:
      return "NEGATIVE_ORIENTATION";
    case ORIENTATION_NOT_SET:
      return "ORIENTATION_NOT_SET";
    default:
      screen("ERROR in orientation_name(), invalid orientation %d\n", orient);
      clean_up(ERROR);
  }
}

const char* angle_direction_name(int dir) {
  switch (dir) {
    case COUNTER_CLOCK:
      return "COUNTER_CLOCK";
    case CLOCKWISE:
      return "CLOCKWISE";
    case ANGLE_DIRECTION_NOT_SET:
      return "ANGLE_DIRECTION_NOT_SET";
    default:
      screen("ERROR in angle_direction_name(), invalid angle direction %d\n", dir);
      clean_up(ERROR);
  }
}

const char* side_name(int side) {
  switch (side) {
    case UNKNOWN_SIDE:
      return "UNKNOWN_SIDE";
    case POSITIVE_SIDE:
      return "POSITIVE_SIDE";
    case NEGATIVE_SIDE:
      return "NEGATIVE_SIDE";
    case ONEDGE:
      return "ONEDGE";
    case ONVERTEX:
      return "ONVERTEX";
    case COPLANAR:
      return "COPLANAR";
    default:
      screen("ERROR in side_name(), invalid side %d\n", side);
      clean_up(ERROR);
  }
}

static void fprint_name(FILE* file, const char* label, const char* name, const char* end) {
  fprintf(file, "%s %s%s", (label != NULL) ? label : "", name, (end != NULL) ? end : "");
}

// The name is looked up before anything is written, so an invalid code stops the run without a
// partial line in `file`.
void fprint_orientation(FILE* file, const char* label, int orient, const char* end) {
  fprint_name(file, label, orientation_name(orient), end);
}

void print_orientation(const char* label, int orient, const char* end) {
  fprint_orientation(stdout, label, orient, end);
}

void fprint_angle_direction(FILE* file, const char* label, int dir, const char* end) {
  fprint_name(file, label, angle_direction_name(dir), end);
}

void print_angle_direction(const char* label, int dir, const char* end) {
  fprint_angle_direction(stdout, label, dir, end);
}

void print_side(const char* label, int side, const char* end) {
  fprint_name(stdout, label, side_name(side), end);
}

// ONEDGE is its own opposite. UNKNOWN_SIDE, ONVERTEX and COPLANAR have names in side_name() but
// are fatal here, so callers must rule them out first.
int Opposite_side(int side) {
  switch (side) {
    case POSITIVE_SIDE:
      return NEGATIVE_SIDE;
    case NEGATIVE_SIDE:
      return POSITIVE_SIDE;
    case ONEDGE:
      return ONEDGE;
    default:
      screen("ERROR in Opposite_side(), invalid side\n");
      clean_up(ERROR);
  }
}

// A failed read and an unrecognized number both give ANGLE_DIRECTION_NOT_SET; unlike the name
// lookup, bad input is not fatal here.
int fread_angle_direction(FILE* file) {
  int value;
  if (!fscan_int(file, &value)) return ANGLE_DIRECTION_NOT_SET;
  if (value == COUNTER_CLOCK) return COUNTER_CLOCK;
  if (value == CLOCKWISE) return CLOCKWISE;
  return ANGLE_DIRECTION_NOT_SET;
}

// The text of a general-vector print after its label: "(", the components, and `end`.
static std::string general_vector_text(const double* v, int n, const char* end) {
  std::string text = "(";
  char number[64];
  for (int i = 0; i < n; ++i) {
    // Eighteen significant digits are enough for a double to be read back unchanged, and the
    // longest such number plus its separator fits well within the 64 bytes.
    snprintf(number, sizeof(number), "%24.18g%s", v[i], (i == n - 1) ? ")" : ", ");
    text += number;
  }
  if (end != NULL) text += end;
  return text;
}

void fprint_general_vector(FILE* file, const char* label, const double* v, int n, const char* end) {
  if (label != NULL) fprintf(file, "%s", label);
  fprintf(file, "%s", general_vector_text(v, n, end).c_str());
}

void print_general_vector(const char* label, const double* v, int n, const char* end) {
  fprint_general_vector(stdout, label, v, n, end);
}

// Puts a space after the label, which the file version does not. The return is the length of the
// whole text without its terminator, so a value of `size` or more means the buffer holds a
// truncated copy.
int sprint_general_vector(char* buf, size_t size, const char* label, const double* v, int n,
                          const char* end) {
  std::string text = (label != NULL) ? std::string(label) + " " : std::string();
  text += general_vector_text(v, n, end);
  return snprintf(buf, size, "%s", text.c_str());
}

void print_int_vector(const char* label, const int* iv, int n, const char* end) {
  if (label != NULL) printf("%s", label);
  printf("(");
  for (int i = 0; i < n; ++i) printf("%d%s", iv[i], (i == n - 1) ? ")" : ", ");
  if (end != NULL) printf("%s", end);
}

// ---------------------------------------------------------------------------------------------
// Random draw and principal axes

double random_gaussian(double mu, double sigma, unsigned short int seed[3]) {
  static const double alpha = 2.0 / std::sqrt(PI);
  static const double sqrt2 = std::sqrt(2.0);
  static const double logsqrtpi = 0.5 * std::log(PI);
  static const double erf1 = std::erf(1.0);
  double u = 2.0 * erand48(seed) - 1.0, x;
  // Starting values: the tails invert the approximation 1 - erf(x) = exp(-x * x) / sqrt(PI), the
  // middle uses the slope of erf at 0. Beyond erf(1), about 0.843, the square root's argument is
  // at least about 1.28, so it stays real.
  if (u > erf1)
    x = std::sqrt(-logsqrtpi - std::log(1.0 - u));
  else if (u < -erf1)
    x = -std::sqrt(-logsqrtpi - std::log(1.0 + u));
  else
    x = u / alpha;
  // Newton steps; the divisor is the derivative of erf at x. The cap of ten bounds the work if the
  // tolerance is not met.
  for (int step = 0; step < 10 && std::fabs(u - std::erf(x)) > EPSILON; ++step)
    x += (u - std::erf(x)) / (alpha * std::exp(-x * x));
  return mu + sigma * sqrt2 * x;
}

// One Jacobi rotation of the pair (a, b) of matrix entries.
static void rotate_pair(double& a, double& b, double s, double tau) {
  // Both old values are needed for both results, hence the copies. With tau = s / (1 + c), the
  // first line equals c * g - s * h and the second c * h + s * g.
  double g = a, h = b;
  a = g - s * (h + g * tau);
  b = h + s * (g - h * tau);
}

// Cyclic Jacobi eigen-decomposition of the symmetric n x n block of A: eigenvalues into d,
// eigenvectors into the columns of V.
static void jacobi_eigen(double A[3][3], int n, double d[3], double V[3][3]) {
  // b holds the eigenvalues as of the start of a sweep and z the changes gathered during it.
  // Rebuilding d from them after the sweep limits the build-up of rounding error.
  double b[3], z[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) V[i][j] = (i == j) ? 1.0 : 0.0;
    b[i] = d[i] = A[i][i];
  }
  for (int sweep = 1; sweep <= 50; ++sweep) {
    // Sums all three entries above the diagonal even for n = 2, so the unused third row and column
    // must be zero, as affine_fit() pads them.
    double sm = std::fabs(A[0][1]) + std::fabs(A[0][2]) + std::fabs(A[1][2]);
    if (sm == 0.0) return;
    // The first three sweeps rotate only the larger entries; later ones take whatever is nonzero.
    double tresh = (sweep < 4) ? 0.2 * sm / 9.0 : 0.0;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) {
        double g = 100.0 * std::fabs(A[p][q]);
        // After four sweeps, an entry too small to change either diagonal value even when
        // multiplied by 100 is cleared without a rotation.
        if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
          A[p][q] = 0.0;
        } else if (std::fabs(A[p][q]) > tresh) {
          double h = d[q] - d[p], t;
          // When h dwarfs the entry, the quotient is accurate enough and theta need not be
          // squared. Otherwise the smaller root is chosen, keeping the rotation within 45 degrees.
          // For the matrix with rows (2, 1) and (1, 2), h is 0, t is 1 and the diagonal becomes 1
          // and 3.
          if (std::fabs(h) + g == std::fabs(h)) {
            t = A[p][q] / h;
          } else {
            double theta = 0.5 * h / A[p][q];
            t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          double c = 1.0 / std::sqrt(1.0 + t * t), s = t * c, tau = s / (1.0 + c);
          h = t * A[p][q];
          z[p] -= h;
          z[q] += h;
          d[p] -= h;
          d[q] += h;
          A[p][q] = 0.0;
          // The three loops cover the remaining entries of rows and columns p and q while touching
          // only the upper triangle; the lower one goes stale. The fourth applies the same
          // rotation to the eigenvectors.
          for (int j = 0; j < p; ++j) rotate_pair(A[j][p], A[j][q], s, tau);
          for (int j = p + 1; j < q; ++j) rotate_pair(A[p][j], A[j][q], s, tau);
          for (int j = q + 1; j < n; ++j) rotate_pair(A[p][j], A[q][j], s, tau);
          for (int j = 0; j < n; ++j) rotate_pair(V[j][p], V[j][q], s, tau);
        }
      }
    for (int i = 0; i < 3; ++i) {
      b[i] += z[i];
      d[i] = b[i];
      z[i] = 0.0;
    }
  }
}

// Prints values that should be near zero for a good fit: the cross product of two axes minus the
// third, and Correlation * r minus lambda * r.
static void print_affine_diagnostics(int dim, const double* ndir, double** r, const double* lambda,
                                     double C[3][3]) {
  print_general_vector("ndir = ", ndir, dim, "\n");
  printf("magnitude = %g\n", mag_vector(ndir, dim));
  for (int i = 0; i < dim; ++i)
    printf("<r[%d],ndir>/(|r[%d]|*|ndir|) = %g\n", i, i,
           scalar_product(r[i], ndir, dim) / (mag_vector(r[i], dim) * mag_vector(ndir, dim)));
  for (int i = 0; i < dim; ++i) {
    printf("r[%d] = ", i);
    print_general_vector("", r[i], dim, "\n");
    printf("magnitude = %g\n", mag_vector(r[i], dim));
  }
  print_general_vector("lambda = ", lambda, dim, "\n");
  if (dim == 3)
    for (int i = 0; i < 3; ++i) {
      int j = (i + 1) % 3, k = (i + 2) % 3;
      double x[3], diff[3];
      vector_product(r[i], r[j], x, 3);
      printf("r[%d] X r[%d] = ", i, j);
      print_general_vector("", x, 3, "\n");
      for (int m = 0; m < 3; ++m) diff[m] = x[m] - r[k][m];
      printf("|r[%d] X r[%d] - r[%d]| = %g\n", i, j, k, mag_vector(diff, 3));
    }
  for (int i = 0; i < dim; ++i) {
    double Cr[3], diff[3];
    for (int m = 0; m < dim; ++m) {
      Cr[m] = scalar_product(C[m], r[i], dim);
      diff[m] = Cr[m] - lambda[i] * r[i][m];
    }
    printf("Correlation * r[%d] = ", i);
    print_general_vector("", Cr, dim, "\n");
    printf("|Correlation * r[%d] - lambda[%d] * r[%d]| = %g\n", i, i, i, mag_vector(diff, dim));
  }
}

// Finds the mean and principal axes of n points, with variances in descending order in `lambda`.
// The caller supplies `center`, `lambda` and the rows of `r`, each with room for dim values. n
// must be at least 1, since the sums are divided by it.
void affine_fit(const double* const* pts, int dim, int n, const double* ndir, double* center, double** r,
                double* lambda) {
  if (dim != 2 && dim != 3) {
    screen("ERROR in affine_fit(), dim = %d not supported\n", dim);
    clean_up(ERROR);
  }
  debug_print("affine", "Entered affine_fit()\n");
  for (int i = 0; i < dim; ++i) {
    center[i] = 0.0;
    for (int k = 0; k < n; ++k) center[i] += pts[k][i];
    center[i] /= n;
  }
  double A[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, C[3][3];
  for (int i = 0; i < dim; ++i)
    for (int j = 0; j < dim; ++j) {
      for (int k = 0; k < n; ++k) A[i][j] += (pts[k][i] - center[i]) * (pts[k][j] - center[j]);
      A[i][j] /= n;
    }
  // The eigen-solver overwrites A, so the diagnostics need this copy of the covariance.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) C[i][j] = A[i][j];
  double d[3], V[3][3], axes[3][3];
  jacobi_eigen(A, dim, d, V);
  int order[3] = {0, 1, 2};
  // Sorts indices rather than values, so each eigenvalue stays paired with its column of V.
  for (int i = 0; i < dim - 1; ++i)
    for (int j = i + 1; j < dim; ++j)
      if (d[order[j]] > d[order[i]]) std::swap(order[i], order[j]);
  // Eigenvectors move from columns of V to rows of axes. In two dimensions the third row becomes
  // (0, 0, 1), which lets the handedness test below serve both cases.
  for (int i = 0; i < 3; ++i)
    for (int m = 0; m < 3; ++m) axes[i][m] = (i < dim) ? ((m < dim) ? V[m][order[i]] : 0.0) : (m == 2);
  // The axis of least variance, the normal of a flat cloud, is turned to the side `ndir` points
  // to.
  int last = dim - 1;
  if (scalar_product(axes[last], ndir, dim) < 0.0)
    for (double& x : axes[last]) x = -x;
  double cross[3];
  vector_product(axes[0], axes[1], cross, 3);
  // Makes the axes right-handed by reversing the first one, which leaves the alignment with `ndir`
  // intact. For 2D points along x with ndir = (0, -1), the second axis becomes (0, -1), the cross
  // product is then negative, and the first axis becomes (-1, 0).
  if (scalar_product(cross, axes[2], 3) < 0.0)
    for (double& x : axes[0]) x = -x;
  for (int i = 0; i < dim; ++i) {
    lambda[i] = d[order[i]];
    for (int m = 0; m < dim; ++m) r[i][m] = axes[i][m];
  }
  if (debugging("affine")) print_affine_diagnostics(dim, ndir, r, lambda, C);
  debug_print("affine", "Left affine_fit()\n");
}
