// Small geometric measures: the cross product on three points and the signed area of a closed
// two-dimensional curve; and the default report of the number of self-intersections.
#include <cmath>
#include <limits>

#include "int.h"

double area_of_closed_curve(CURVE* c) {
  if (c->start != c->end) return -std::numeric_limits<double>::infinity();
  if (c->num_points <= 2 || c->first == NULL) return 0.0;
  const double* p0 = Coords(c->start->posn);
  double sum = 0.0, cross;
  for (BOND* b = c->first; b != c->last; b = b->next) {
    vector_product_on_points(p0, Coords(b->start), Coords(b->end), 2, &cross);
    sum += cross;
  }
  return 0.5 * sum;
}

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
    if (debugging("rcl")) not_yet_implemented("print_cross_list");
  }
  return n;
}
