// Barycentric weights of a point with respect to a triangle, measured in the triangle's plane; the
// surface state interpolation and the untangling's states at crossing points use them.
#include "front.h"
#include "ivec3.h"

static double triple(const double* n, const double* a, const double* b) {
  double c[3];
  cross3(a, b, c);
  return dot3(n, c);
}

void set_weight_for_tri_interpolation(double* coords, TRI* t, double* w, double* /*h*/, INTERFACE* intfc) {
  double N[3], e[3][3];
  for (int k = 0; k < 3; ++k) N[k] = Tri_normal(t)[k];
  double f = dot3(N, N);
  if (f == 0.0) {
    w[0] = w[1] = w[2] = 1.0 / 3.0;
    puts("WARNING in set_weight_for_tri_interpolation(), degenerate tri found");
    print_tri(t, intfc);
    return;
  }
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) e[k][d] = Coords(Point_of_tri(t)[k])[d] - coords[d];
  w[1] = triple(N, e[2], e[0]) / f;
  w[2] = triple(N, e[0], e[1]) / f;
  w[0] = 1.0 - w[1] - w[2];
  if (w[0] < 0.0) {
    // Far from the tri the difference loses digits: take the three sub-areas directly.
    double a[3] = {triple(N, e[1], e[2]), triple(N, e[2], e[0]), triple(N, e[0], e[1])};
    double sum = a[0] + a[1] + a[2];
    for (int k = 0; k < 3; ++k) w[k] = a[k] / sum;
  }
  int zeroed = NO;
  for (int k = 0; k < 3; ++k)
    if (w[k] < 0.0 && w[k] > -1e-5) {
      w[k] = 0.0;
      zeroed = YES;
    }
  if (w[0] < 0.0 || w[1] < 0.0 || w[2] < 0.0) {
    const double* p0 = Coords(Point_of_tri(t)[0]);
    const double* p1 = Coords(Point_of_tri(t)[1]);
    const double* p2 = Coords(Point_of_tri(t)[2]);
    screen("ERROR in set_weight_for_tri_interpolation(), negative weight beyond tolerance\n");
    screen("f = (%g %g %g)\n", w[0], w[1], w[2]);
    screen("p = (%g %g %g)\n", coords[0], coords[1], coords[2]);
    screen("p0 = (%g %g %g)\n", p0[0], p0[1], p0[2]);
    screen("p1 = (%g %g %g)\n", p1[0], p1[1], p1[2]);
    screen("p2 = (%g %g %g)\n", p2[0], p2[1], p2[2]);
    screen("Tri_normal(tri) = (%g %g %g)\n", N[0], N[1], N[2]);
    screen("sqr_norm(tri) = %g\n", f);
    for (int k = 0; k < 3; ++k) screen("p%d - p = (%g %g %g)\n", k, e[k][0], e[k][1], e[k][2]);
    clean_up(ERROR);
  }
  if (zeroed) {
    double sum = w[0] + w[1] + w[2];
    for (int k = 0; k < 3; ++k) w[k] /= sum;
  }
}
