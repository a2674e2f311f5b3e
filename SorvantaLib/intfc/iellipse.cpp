// Curves laid along parametrised shapes in the current interface: a closed ellipse, its radius
// optionally perturbed by Fourier and Legendre series, stepped at a fixed arc length of the
// unperturbed ellipse so that points follow in order of angle; and a straight segment with evenly
// spaced interior points. Both come with console dialogues.
#include <cmath>

#include "int.h"

namespace {

void ellipse_warning(const char* text) {
  screen("WARNING in make_elliptic_curve(), %s\n", text);
}

// True, or false with a warning, when `e` describes a two-dimensional ellipse that a positive
// arc-length step can walk around.
bool walkable_ellipse(const ELLIPSE* e, double ds) {
  if (e->dim != 2 || current_interface() == NULL || current_interface()->dim != 2) {
    ellipse_warning("the ellipse and the current interface must be two-dimensional");
    return false;
  }
  if (!(e->rad[0] > 0.0 && e->rad[1] > 0.0 && std::isfinite(e->rad[0]) && std::isfinite(e->rad[1]))) {
    ellipse_warning("the radii must be positive and finite");
    return false;
  }
  if (e->gr == NULL) {
    ellipse_warning("no grid to set the point spacing");
    return false;
  }
  if (!(ds > 0.0 && std::isfinite(ds))) {
    ellipse_warning("the point spacing must be positive and finite");
    return false;
  }
  // A walk of more points than memory holds, or with steps lost in rounding, never ends well.
  const double max_points = 1e8;
  if (TWO_PI * std::fmax(e->rad[0], e->rad[1]) / ds > max_points) {
    ellipse_warning("the point spacing is too small for the radii");
    return false;
  }
  return true;
}

// |dX/dtheta| of the unperturbed ellipse with semi-axes a, b at angle theta.
double ellipse_speed(double theta, double a, double b) {
  const double c = std::cos(theta), s = std::sin(theta);
  const double r = 1.0 / std::hypot(c / a, s / b);
  return std::hypot(c / (a * a), s / (b * b)) * r * r * r;
}

POINT* point_on_ellipse(const double* angles, const ELLIPSE* e) {
  double coords[MAXD] = {0.0, 0.0, 0.0};
  coords_on_ellips(angles, coords, e);
  return Point(coords);
}

// Prints `prompt` and reads two values by `format`; false when standard input ends before the
// line does.
template <typename T>
bool prompt_for_two(const char* prompt, const char* format, T* a, T* b) {
  screen("%s", prompt);
  return Scanf(format, a, b) >= 0;
}

CURVE* dialogue_ended(const char* caller) {
  screen("WARNING in %s(), standard input ended before the dialogue did\n", caller);
  return NULL;
}

}  // namespace

void coords_on_ellips(const double* angles, double* coords, const ELLIPSE* e) {
  double u[3] = {0.0, 0.0, 0.0};
  double r;
  if (e->dim == 2) {
    u[0] = std::cos(angles[0]);
    u[1] = std::sin(angles[0]);
    r = 1.0 / std::hypot(u[0] / e->rad[0], u[1] / e->rad[1]);
  } else if (e->dim == 3) {
    u[0] = std::cos(angles[0]) * std::sin(angles[1]);
    u[1] = std::sin(angles[0]) * std::sin(angles[1]);
    u[2] = std::cos(angles[1]);
    const double q0 = u[0] / e->rad[0], q1 = u[1] / e->rad[1], q2 = u[2] / e->rad[2];
    r = 1.0 / std::sqrt(q0 * q0 + q1 * q1 + q2 * q2);
  } else {
    screen("ERROR in coords_on_ellips(), invalid dimension %d\n", e->dim);
    clean_up(ERROR);
    return;
  }
  if (e->fpoly != NULL) r += fourier_poly(angles, e->fpoly);
  if (e->dim == 2 && e->lpoly != NULL) r += legendre_poly(std::sin(angles[0]), e->lpoly);
  for (int i = 0; i < e->dim; ++i) coords[i] = e->cen[i] + r * u[i];
}

CURVE* make_elliptic_curve(ELLIPSE* e, COMPONENT comp_in, COMPONENT comp_out, double spacing) {
  const double ds = (e->gr != NULL) ? spacing * std::hypot(e->gr->h[0], e->gr->h[1]) : 0.0;
  if (!walkable_ellipse(e, ds)) return NULL;
  const bool positive = (e->nor_orient != NEGATIVE_ORIENTATION);
  const COMPONENT neg = positive ? comp_in : comp_out;
  const COMPONENT pos = positive ? comp_out : comp_in;
  const double sign = positive ? 1.0 : -1.0;
  const double theta0 = normalized_angle(e->theta_start[0]);
  const double theta_end = theta0 + sign * TWO_PI;
  const double lo = std::fmin(theta0, theta_end), hi = std::fmax(theta0, theta_end);

  NODE* node = make_node(point_on_ellipse(e->theta_start, e));
  CURVE* curve = make_curve_or_exit(neg, pos, node, node, "g_make_ellipse");
  for (double theta = theta0;;) {
    double next = theta + sign * ds / ellipse_speed(theta, e->rad[0], e->rad[1]);
    if (next < lo || next > hi) break;
    insert_point_in_bond_or_exit(point_on_ellipse(&next, e), curve->last, curve, "g_make_ellipse");
    theta = next;
  }
  return curve;
}

CURVE* prompt_make_elliptic_curve(INTERFACE* intfc) {
  ELLIPSE e = {};
  int comp_in = 0, comp_out = 0;
  if (!prompt_for_two("Enter two integers as the in and out components: ", "%d %d\n", &comp_in, &comp_out) ||
      !prompt_for_two("Enter the coordinates of the elliptic center: ", "%f %f\n", &e.cen[0], &e.cen[1]))
    return dialogue_ended("prompt_make_elliptic_curve");
  if (!prompt_for_two("Enter the radii of the ellipse: ", "%f %f\n", &e.rad[0], &e.rad[1]))
    return dialogue_ended("prompt_make_elliptic_curve");
  e.closed = YES;
  e.nor_orient = POSITIVE_ORIENTATION;
  e.dim = 2;
  e.gr = &topological_grid(intfc);
  return make_elliptic_curve(&e, comp_in, comp_out, 0.5);
}

CURVE* prompt_make_linear_curve() {
  int neg = 0, pos = 0, n = 0;
  double start[MAXD] = {0.0, 0.0, 0.0}, end[MAXD] = {0.0, 0.0, 0.0};
  if (!prompt_for_two("Enter two integers as the left and right components: ", "%d %d\n", &neg, &pos) ||
      !prompt_for_two("Enter the coordinates of the start node: ", "%f %f\n", &start[0], &start[1]) ||
      !prompt_for_two("Enter the coordinates of the end node: ", "%f %f\n", &end[0], &end[1]))
    return dialogue_ended("prompt_make_linear_curve");
  screen("Enter number of interior points of the line: ");
  Scanf("%d\n", &n);
  CURVE* curve = make_curve_or_exit(neg, pos, make_node(Point(start)), make_node(Point(end)),
                                    "prompt_make_linear_curve");
  for (int i = 1; i <= n; ++i) {
    double coords[MAXD] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 2; ++k) coords[k] = start[k] + i * (end[k] - start[k]) / (n + 1);
    insert_point_in_bond_or_exit(Point(coords), curve->last, curve, "prompt_make_linear_curve");
  }
  return curve;
}
