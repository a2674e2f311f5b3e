// Tangent methods of curves: the centred secant, the fourth-order Lagrangian interpolant of bond
// directions, and the tangent turned from the least-squares normal; also the angle between two
// curves at their common node.
#include <cmath>

#include "front.h"

namespace {

// Scales v to unit length in place. A zero vector stays zero instead of being divided by its
// length, so callers can get a zero direction back.
void unit_or_zero(double* v, int dim) {
  double len = mag_vector(v, dim);
  if (len > 0.0)
    for (int i = 0; i < dim; ++i) v[i] /= len;
}

// The direction from node to node of a boundary curve.
void node_to_node_direction(CURVE* c, double* t, int dim) {
  // On a closed curve both nodes are the same, so the difference, and hence the direction
  // returned, is zero.
  for (int i = 0; i < dim; ++i) t[i] = Coords(c->end->posn)[i] - Coords(c->start->posn)[i];
  unit_or_zero(t, dim);
}

// Divides by the stored b->length, not a length measured here, so the result is a unit vector only
// while that field agrees with the end points. A bond of zero length gives the zero vector.
void bond_direction(BOND* b, double* t, int dim) {
  for (int i = 0; i < dim; ++i)
    t[i] = (b->length > 0.0) ? (Coords(b->end)[i] - Coords(b->start)[i]) / b->length : 0.0;
}

// At the node of an open physical curve whose node is on the boundary or held fixed, the front may
// impose its boundary condition on the tangent.
void impose_bc_at_open_end(POINT* p, BOND* b, CURVE* c, NODE* n, double* t, Front* front) {
  if (front->rect_grid->dim != 2 || front->impose_bc == NULL) return;
  if (wave_type(c->hs) < FIRST_PHYSICS_WAVE_TYPE) return;
  if (is_bdry(n) || node_type(n) == NEUMANN_NODE || node_type(n) == FIXED_NODE)
    front->impose_bc(p, b, c, t, front, YES, YES);
}

// Shared by every call of f_tangent, so their contents hold only until the next call fills them.
ScratchBond Bdir1, Bdir2;

}  // namespace

// Picks a case by where p lies: a node of a closed curve, an end of an open curve, a point between
// two bonds, or the inside of b. The one-dimensional answer comes first and never touches the
// curve.
void f_tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front) {
  int dim = front->rect_grid->dim;
  if (dim == 1) {
    t[0] = 1.0;
    return;
  }
  if (is_bdry(c)) {
    node_to_node_direction(c, t, dim);
    return;
  }
  INTERFACE* intfc = (front->interf != NULL) ? front->interf : c->interface;
  BOND* back = scratch_bond(&Bdir1, intfc);
  BOND* fwd = scratch_bond(&Bdir2, intfc);
  int closed = (c->start == c->end);
  POINT *prevp, *nextp;
  // The node of a closed curve is treated as an ordinary point between the last and first bonds.
  // It is tested before the open ends because the same point comparison would match there too.
  if (closed && (p == c->end->posn || p == c->start->posn)) {
    bond_secant_to_curve(p, c->last, c, NEGATIVE_ORIENTATION, back, front, 0.0);
    bond_secant_to_curve(p, c->first, c, POSITIVE_ORIENTATION, fwd, front, 0.0);
    prevp = c->last->start;
    nextp = c->first->end;
  } else if (p == c->end->posn || p == c->start->posn) {
    // One-sided: the only bond at this end gives the direction. Both choices run from start to end
    // of the curve, so no sign changes, and the boundary hook may then alter t.
    int at_end = (p == c->end->posn);
    bond_direction(at_end ? c->last : c->first, t, dim);
    impose_bc_at_open_end(p, b, c, at_end ? c->end : c->start, t, front);
    return;
  } else if (p == b->end) {
    // p is not a node here, so b has a next bond; likewise b->prev exists in the branch below.
    bond_secant_to_curve(p, b, c, NEGATIVE_ORIENTATION, back, front, 0.0);
    bond_secant_to_curve(p, b->next, c, POSITIVE_ORIENTATION, fwd, front, 0.0);
    prevp = b->start;
    nextp = b->next->end;
  } else if (p == b->start) {
    bond_secant_to_curve(p, b->prev, c, NEGATIVE_ORIENTATION, back, front, 0.0);
    bond_secant_to_curve(p, b, c, POSITIVE_ORIENTATION, fwd, front, 0.0);
    prevp = b->prev->start;
    nextp = b->end;
  } else {
    // Inside the bond: the tangents of its ends, weighted by the projection of p.
    double t0[MAXD], t1[MAXD];
    // These calls may come back to f_tangent and refill the scratch bonds, which is harmless
    // because this branch returns without reading them.
    tangent(b->start, b, c, t0, front);
    tangent(b->end, b, c, t1, front);
    double num = 0.0, den = 0.0;
    for (int i = 0; i < dim; ++i) {
      double e = Coords(b->end)[i] - Coords(b->start)[i];
      num += (Coords(p)[i] - Coords(b->start)[i]) * e;
      den += e * e;
    }
    // For a bond from (0,0) to (4,0) and p at (1,0.5), num is 4 and den 16, so s is 0.25 and the
    // start tangent weighs 0.75. The clamp keeps a projection beyond the bond at its nearer end; a
    // bond of zero length takes the start tangent.
    double s = (den > 0.0) ? std::min(1.0, std::max(0.0, num / den)) : 0.0;
    for (int i = 0; i < dim; ++i) t[i] = (1.0 - s) * t0[i] + s * t1[i];
    unit_or_zero(t, dim);
    return;
  }

  // Centred secant; at a fold the sum of the unit directions to the neighbours.
  double ahead[MAXD], behind[MAXD];
  double along_ahead = 0.0, along_behind = 0.0;
  for (int i = 0; i < dim; ++i) {
    t[i] = Coords(fwd->end)[i] - Coords(back->start)[i];
    ahead[i] = Coords(nextp)[i] - Coords(p)[i];
    behind[i] = Coords(p)[i] - Coords(prevp)[i];
    along_ahead += t[i] * ahead[i];
    along_behind += t[i] * behind[i];
  }
  // A secant pointing against either neighbour direction marks a fold. With p at (0,0), neighbours
  // (-1,0) and (-3,4) and the secant drawn between them, t is (-2,4) and its product with behind,
  // (1,0), is -2.
  if (along_ahead >= 0.0 && along_behind >= 0.0) {
    // A zero secant makes both products zero and so passes the test above; the bond then supplies
    // the direction.
    if (mag_vector(t, dim) == 0.0) bond_direction(b, t, dim);
    unit_or_zero(t, dim);
    return;
  }
  double la = mag_vector(ahead, dim), lb = mag_vector(behind, dim);
  if (la == 0.0 && lb == 0.0) {
    unit_or_zero(t, dim);
    return;
  }
  // In the example above this gives (-0.6,0.8) + (1,0) = (0.4,0.8), which opposes neither
  // neighbour. A neighbour coinciding with p adds nothing.
  for (int i = 0; i < dim; ++i) t[i] = (la > 0.0 ? ahead[i] / la : 0.0) + (lb > 0.0 ? behind[i] / lb : 0.0);
  unit_or_zero(t, dim);
}

// Bond directions for the Lagrangian tangent: three coordinates for each of up to four bonds.
static double Lagrange_dirs[4][3];

// Takes each bond's direction as a sample at its midpoint and evaluates at p the polynomial
// through up to four samples.
void f_lagrangian_tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front) {
  int dim = front->rect_grid->dim;
  if (is_bdry(c)) {
    node_to_node_direction(c, t, dim);
    return;
  }
  if (p != b->start && p != b->end) {
    screen("ERROR in f_lagrangian_tangent(), point is not an end of the bond\n");
    clean_up(ERROR);
  }
  int closed = (c->start == c->end);
  // Past the end of an open curve these give NULL and the stencil becomes one-sided; a closed
  // curve wraps round.
  auto before = [&](BOND* x) { return (x->prev != NULL) ? x->prev : (closed ? c->last : NULL); };
  auto after = [&](BOND* x) { return (x->next != NULL) ? x->next : (closed ? c->first : NULL); };
  // Bonds 0, 1 before p (0 nearest), 2, 3 after it (2 nearest).
  BOND* bonds[4];
  bonds[0] = (p == b->end) ? b : before(b);
  bonds[2] = (p == b->start) ? b : after(b);
  bonds[1] = (bonds[0] != NULL) ? before(bonds[0]) : NULL;
  bonds[3] = (bonds[2] != NULL) ? after(bonds[2]) : NULL;
  double s[4];
  int have[4];
  for (int j = 0; j < 4; ++j) have[j] = (bonds[j] != NULL);
  double len[4];
  for (int j = 0; j < 4; ++j) len[j] = have[j] ? bonds[j]->length : 0.0;
  // Signed arc length from p to each bond's midpoint, negative behind p.
  s[0] = -0.5 * len[0];
  s[1] = -(len[0] + 0.5 * len[1]);
  s[2] = 0.5 * len[2];
  s[3] = len[2] + 0.5 * len[3];
  for (int j = 0; j < 4; ++j)
    if (have[j]) bond_direction(bonds[j], Lagrange_dirs[j], dim);
  for (int i = 0; i < dim; ++i) t[i] = 0.0;
  for (int j = 0; j < 4; ++j) {
    if (!have[j]) continue;
    // Lagrange weight at arc length 0, over the bonds present. Four bonds of length 1 weigh 9/16
    // for the two nearest and -1/16 for the two outer ones; at the start of an open curve bonds 2
    // and 3 weigh 1.5 and -0.5.
    double w = 1.0;
    for (int k = 0; k < 4; ++k)
      if (k != j && have[k]) w *= (0.0 - s[k]) / (s[j] - s[k]);
    for (int i = 0; i < dim; ++i) t[i] += w * Lagrange_dirs[j][i];
  }
  // A weighted sum of unit vectors is generally not a unit vector.
  unit_or_zero(t, dim);
  if (debugging("tangent") && dim == 2) {
    double ts[MAXD];
    f_tangent(p, b, c, ts, front);
    double cross = ts[0] * t[1] - ts[1] * t[0];
    double dot = ts[0] * t[0] + ts[1] * t[1];
    (void)printf("angle between f_tangent and f_lagrangian_tangent = %g degrees, sin = %g\n",
                 std::atan2(cross, dot) * 180.0 / PI, cross);
  }
}

// Turns the normal a quarter turn counterclockwise, (1,0) becoming (0,1). Just two components are
// written, so this serves plane curves.
void f_wlsp_tangent(POINT* p, BOND* b, CURVE* c, double* t, Front* front) {
  double nor[MAXD];
  f_wlsp_normal(p, Hyper_surf_element_of_bond(b), c->hs, nor, front);
  t[0] = -nor[1];
  t[1] = nor[0];
}

// Each orientation selects the node and end bond its curve is read at; that both name the same
// node is left to the caller. A positive angle is counterclockwise from c1 to c2.
double angle_from_c1_to_c2_at_common_node(CURVE* c1, int orient1, CURVE* c2, int orient2, Front* front) {
  double t1[MAXD], t2[MAXD];
  NODE* n1 = (orient1 == POSITIVE_ORIENTATION) ? c1->start : c1->end;
  NODE* n2 = (orient2 == POSITIVE_ORIENTATION) ? c2->start : c2->end;
  find_tangent_to_curve(n1->posn, (orient1 == POSITIVE_ORIENTATION) ? c1->first : c1->last, c1, orient1, t1,
                        front);
  find_tangent_to_curve(n2->posn, (orient2 == POSITIVE_ORIENTATION) ? c2->first : c2->last, c2, orient2, t2,
                        front);
  double a = normalized_angle(std::atan2(t2[1], t2[0]) - std::atan2(t1[1], t1[0]));
  // Moves angles of half a turn or more to the negative side: 3/2 pi becomes -1/2 pi, and exactly
  // half a turn comes out negative.
  if (a >= 3.14159265358979) a -= 6.28318530717958;
  return a;
}

// Sums the curves whose wave type lies from the first physical type up to, but not including, the
// first vector type. A null or empty curve list gives 0.
double length_of_scalar_wave(Front* front) {
  double length = 0.0;
  for (CURVE** c = front->interf->curves; c && *c; ++c)
    if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE &&
        wave_type((*c)->hs) < FIRST_VECTOR_PHYSICS_WAVE_TYPE)
      length += curve_length(*c);
  return length;
}
