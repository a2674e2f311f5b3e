// Redistribution of the curves lying on the sides of the computational rectangle: such curves carry
// no dynamics of their own, so each gets exactly one interior point per grid cell, at the cell centre.
// Points already within the tolerance of a centre are moved onto it; the others are replaced. The
// walk goes from the start node on odd steps and from the end node on even ones.
#include <cmath>

#include "int.h"

namespace {

// The cell of coordinate v in direction d, clamped to the grid with its buffers.
int cell_index(double v, const RECT_GRID* gr, int d) {
  double k = std::floor((v - gr->L[d]) / gr->h[d]);
  double lo = -gr->lbuf[d], hi = gr->gmax[d] + gr->ubuf[d] - 1;
  if (!(k >= lo)) k = lo;  // also catches NaN
  if (k > hi) k = hi;
  return (int)k;
}

double cell_centre(int k, const RECT_GRID* gr, int d) {
  return gr->L[d] + (k + 0.5) * gr->h[d];
}

bool between(double v, double a, double b) {
  return (a <= b) ? (a <= v && v <= b) : (b <= v && v <= a);
}

// Deletes every interior point of c, leaving one bond between its nodes.
void reduce_to_one_bond(CURVE* c) {
  while (c->first != c->last) {
    BOND* b = c->first->next;
    if (debugging("delete_point_adjacent_to_node")) {
      screen("deleting start of bond - ");
      print_bond(b);
    }
    if (!delete_start_of_bond(b, c)) break;
  }
}

// Deletes the points strictly between the start of `from` and the point `to`, which lies further
// along the curve; `from` then ends at `to`.
void delete_points_between(BOND* from, POINT* to, CURVE* c) {
  while (from->end != to && from->next != NULL)
    if (!delete_start_of_bond(from->next, c)) return;
}

// Moves the d-coordinate of p to x, updating the lengths of the two bonds at p.
void move_point_to(POINT* p, BOND* before, BOND* after, int d, double x, int dim) {
  Coords(p)[d] = x;
  if (before != NULL) set_bond_length(before, dim);
  if (after != NULL) set_bond_length(after, dim);
}

// A new point at the centre x (other coordinate y0) inserted into b; the run ends on failure.
POINT* insert_centre(BOND* b, CURVE* c, int d, double x, double y0) {
  double crds[2];
  crds[d] = x;
  crds[1 - d] = y0;
  POINT* p = Point(crds);
  if (p == NULL || !insert_point_in_bond(p, b, c)) {
    screen("ERROR in rect_bdry_curve_redist(), insert_point_in_bond failed\n");
    clean_up(ERROR);
  }
  return p;
}

// The forward walk: from the start node, centres K, K + a, ..., Kl.
void walk_forward(CURVE* c, int K, int Kl, int a, const RECT_GRID* gr, int d, double tol, double y0) {
  const int dim = c->interface->dim;
  BOND* anchor = c->first;  // the bond that starts at the previous centre point (or the node)
  BOND* b = anchor;
  for (int k = K; (Kl - k) * a >= 0 && b != NULL; k += a) {
    const double x = cell_centre(k, gr, d);
    POINT* centre = NULL;
    while (b != NULL && centre == NULL) {
      POINT* far = b->end;
      if (b->next != NULL && std::fabs(Coords(far)[d] - x) <= tol) {
        move_point_to(far, b, b->next, d, x, dim);
        centre = far;
      } else if (between(x, Coords(b->start)[d], Coords(far)[d])) {
        centre = insert_centre(b, c, d, x, y0);
      } else {
        b = b->next;
      }
    }
    if (centre == NULL) break;
    delete_points_between(anchor, centre, c);
    anchor = b = anchor->next;
  }
  if (anchor != NULL) delete_points_between(anchor, c->last->end, c);
}

// The backward walk: from the end node, centres K, K + a, ..., Kl.
void walk_backward(CURVE* c, int K, int Kl, int a, const RECT_GRID* gr, int d, double tol, double y0) {
  const int dim = c->interface->dim;
  POINT* previous = c->last->end;  // the previous centre point (or the node)
  BOND* b = c->last;
  for (int k = K; (Kl - k) * a >= 0 && b != NULL; k += a) {
    const double x = cell_centre(k, gr, d);
    BOND* from = NULL;  // the bond that starts at the new centre point
    while (b != NULL && from == NULL) {
      POINT* far = b->start;
      if (b->prev != NULL && std::fabs(Coords(far)[d] - x) <= tol) {
        move_point_to(far, b->prev, b, d, x, dim);
        from = b;
        b = b->prev;
      } else if (between(x, Coords(far)[d], Coords(b->end)[d])) {
        insert_centre(b, c, d, x, y0);
        from = b->next;
      } else {
        b = b->prev;
      }
    }
    if (from == NULL) break;
    delete_points_between(from, previous, c);
    previous = from->start;
  }
  delete_points_between(c->first, previous, c);
}

}  // namespace

void rect_bdry_curve_redist(CURVE* c, ORIENTATION orient, RECT_GRID* gr, double* tol) {
  if (c == NULL || c->first == NULL || c->start == NULL || c->end == NULL) return;
  const double* S = Coords(c->start->posn);
  const double* E = Coords(c->end->posn);
  const double ddx = std::fabs(S[0] - E[0]), ddy = std::fabs(S[1] - E[1]);
  int d;
  if (ddx > ddy)
    d = 0;
  else if (ddy > ddx)
    d = 1;
  else
    return;
  const double s = S[d], e = E[d], y0 = S[1 - d];
  const int ks = cell_index(s, gr, d), ke = cell_index(e, gr, d);
  if (ks == ke) {
    reduce_to_one_bond(c);
    return;
  }
  const bool forward = (orient != NEGATIVE_ORIENTATION);
  int K, Kl, a;
  double near_x, far_x;
  if (forward) {
    K = ks, Kl = ke, a = (e > s) ? 1 : -1, near_x = s, far_x = e;
  } else {
    K = ke, Kl = ks, a = (e <= s) ? 1 : -1, near_x = e, far_x = s;
  }
  // Centres within the tolerance of a node, or outside the curve's span, are dropped.
  auto dropped = [&](int k, double node_x) {
    double x = cell_centre(k, gr, d);
    return std::fabs(x - node_x) <= tol[d] || !between(x, s, e);
  };
  while ((Kl - K) * a >= 0 && dropped(K, near_x)) K += a;
  while ((Kl - K) * a >= 0 && dropped(Kl, far_x)) Kl -= a;
  if ((K - Kl) * a > 0) {
    reduce_to_one_bond(c);
    return;
  }
  INTERFACE* previous = current_interface_if_any();
  set_current_interface(c->interface);
  if (forward)
    walk_forward(c, K, Kl, a, gr, d, tol[d], y0);
  else
    walk_backward(c, K, Kl, a, gr, d, tol[d], y0);
  if (previous != NULL) set_current_interface(previous);
}

int rect_bdry_redist2d(INTERFACE* intfc, RECT_GRID* gr, int step) {
  if (intfc == NULL || gr == NULL) return YES;
  double tol[MAXD];
  for (int i = 0; i < gr->dim && i < MAXD; ++i) tol[i] = MIN_SC_SEP(intfc) * gr->h[i];
  const ORIENTATION orient = (step % 2 != 0) ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (is_bdry(*c)) rect_bdry_curve_redist(*c, orient, gr, tol);
  return YES;
}
