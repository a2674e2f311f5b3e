// The two-dimensional front-tracking example's own pieces: its level function (a circle perturbed by
// modes 5 and 7), its velocity function (the two modes turning about the centre at speeds 1 and 1/2,
// plus a translation vx), the listing of the first curve's points and the restart-name suffix.
#ifndef ZERORORU_TESTS_EXAMPLE_2D_H
#define ZERORORU_TESTS_EXAMPLE_2D_H

#include <cmath>
#include <cstdio>
#include <cstring>

#include "front.h"

namespace {

double e = 0.1;   ///< perturbation amplitude of the level and velocity functions
double vx = 0.0;  ///< translation speed along x, added to the velocity

/// r - R(theta) with R = 1 + e cos 5 theta + 2e cos 7 theta: negative inside the perturbed circle.
double example2d_init_surface_func(void* /*params*/, double* coords) {
  double x = coords[0], y = coords[1];
  double theta = atan2(y, x);
  double r = sqrt(x * x + y * y);
  return r - ((1.0 + e * cos(5.0 * theta)) + 2.0 * e * cos(7.0 * theta));
}

/// Moves p along the ray from the centre (c, 0) at the rate dR/dt of
/// R(theta, t) = 1 + e cos 5(theta + t) + 2e cos 7(theta + t/2), plus vx along x.
int example2d_vel_func(void* /*params*/, Front* front, POINT* p, HYPER_SURF_ELEMENT* /*hse*/,
                       HYPER_SURF* /*hs*/, double* vel) {
  double t = front->time;
  double s = t * vx;
  double c = s - 5.0 * floor((s + 2.5) / 5.0);  // s brought into [-2.5, 2.5)
  double d = Coords(p)[0] - c;
  double offset = (d >= 2.5) ? d - 5.0 : (d <= -2.5) ? d + 5.0 : d;  // nearest periodic image
  double theta = atan2(Coords(p)[1], offset);
  double h = -5.0 * e * sin(5.0 * (t + theta)) - 7.0 * e * sin(7.0 * (t / 2.0 + theta));
  vel[0] = h * cos(theta) + vx;
  vel[1] = h * sin(theta);
  return 0;
}

/// One line of the listing: the front's time and the point's coordinates.
void print_point_line(Front* front, POINT* p) {
  fprintf(stderr, "%lf ", front->time);
  for (int i = 0; i < front->rect_grid->dim; ++i) fprintf(stderr, "%lf ", Coords(p)[i]);
  fprintf(stderr, "\n");
}

/// Lists the points of the front's first curve on standard error, one line per bond start and one for
/// the last bond's end.
void printPoints(Front* front) {
  INTERFACE* intfc = front->interf;
  if (intfc->curves == NULL || intfc->curves[0] == NULL) return;
  CURVE* c = intfc->curves[0];
  for (BOND* b = c->first; b != NULL; b = b->next) {
    if (b->start == NULL)
      fprintf(stderr, "NULL ->\n");
    else
      print_point_line(front, b->start);
  }
  if (c->last != NULL && c->last->end != NULL) print_point_line(front, c->last->end);
}

/// Appends ".ts" and the step in seven zero-padded digits to the restart name held in `size` bytes;
/// a name too long for the suffix is cut at the buffer's end.
void append_restart_suffix(char* name, size_t size, int step) {
  size_t len = strnlen(name, size);
  if (len + 1 >= size) return;
  snprintf(name + len, size - len, ".ts%s", right_flush(step, 7));
}

}  // namespace

#endif
