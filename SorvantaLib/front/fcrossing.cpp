// The crossing of two propagated curves that share a node: each curve's node end and opposite end are
// propagated, a virtual first bond starting at the propagated node position stands in for the new
// curve's bond at the node, and the two new curves are searched outward from the node for a crossing.
// A good crossing sets the new node's velocity; anything else is classified by the cross status,
// which may record a Riemann problem or shrink the time step. Also here: the per-curve preparation
// the extension and circle searches reuse, the two ways of setting a node velocity from a crossing,
// and the velocity of a node whose crossing waits for another node.
#include <algorithm>
#include <cmath>

#include "fextend.h"

namespace {

// Bonds of each curve taking part in the search: the virtual bond and at most eleven more.
constexpr int kSearchedBonds = 12;
// Both bonds grow by this many times their own direction at each end before every test.
constexpr double kLengthening = 30.0;
constexpr int kLengtheningTests = 10;

ScratchPoint P1, P2, P1_opp, P2_opp, Old_mid, Extended_cross;
ScratchPoint Pseudo_p1, Pseudo_p2, Pseudo_p1_opp, Pseudo_p2_opp;

using extend_walk::away_from_node;
using extend_walk::bond_at_node;
using extend_walk::bond_at_opp_node;

size_t state_size(Front* front, CURVE* c) {
  if (front->sizest == 0 || size_of_state(c->interface) == 0) return 0;
  return front->sizest;
}

void copy_point_states(CURVE* c, int orient, POINT* p, Front* front) {
  size_t size = state_size(front, c);
  if (size == 0) return;
  sv_assign(Left_state_at_node(c, orient), left_state(p), size);
  sv_assign(Right_state_at_node(c, orient), right_state(p), size);
}

void copy_node_states(POINT* p, CURVE* c, int orient, Front* front) {
  size_t size = state_size(front, c);
  if (size == 0) return;
  sv_assign(left_state(p), Left_state_at_node(c, orient), size);
  sv_assign(right_state(p), Right_state_at_node(c, orient), size);
}

INTERFACE* scratch_interface(Front* front, O_CURVE* oc) {
  return (front->interf != NULL) ? front->interf : oc->curve->interface;
}

// The per-curve data of one crossing search.
struct CurveCrossing {
  POINT* p = NULL;      // propagated node position
  POINT* p_opp = NULL;  // propagated opposite node position
  BOND bvirtual{};      // stands in for the new curve's bond at the node
  NODE* oppn = NULL;
  BOND* bdir = NULL;  // the new curve's bond at the opposite node
  double V[MAXD] = {0.0, 0.0, 0.0};
};

// The real bond of a new curve that its virtual bond stands for.
BOND* real_bond(BOND* b, const CurveCrossing& cc, O_CURVE* newc, NODE_FLAG flag) {
  if (b != &cc.bvirtual) return b;
  BOND* real = bond_at_node(newc->curve, newc->orient);
  if (flag.virtual_bond_at_second_point == 1 && newc->curve->num_points >= 4)
    real = away_from_node(real, newc->orient);
  return real;
}

// Puts the opposite node's own position back into the end of bdir that pointed at p_opp.
void restore_bdir(CurveCrossing* cc, O_CURVE* newc, int dim) {
  restore_opp_node_bond(cc->bdir, cc->oppn, newc->orient, dim);
}

// Curve 2 first, then curve 1.
void restore_bdirs(CurveCrossing* c1, O_CURVE* newc1, CurveCrossing* c2, O_CURVE* newc2, int dim) {
  restore_bdir(c2, newc2, dim);
  restore_bdir(c1, newc1, dim);
}

void leave(int status) {
  debug_print("crossing", "Left crossing_of_two_propagated_curves()\n");
  if (debugging("crossing")) print_node_status("status = ", status, "\n");
}

bool at_far_end(BOND* b, O_CURVE* oc, double s) {
  if (b == NULL || oc == NULL) return false;
  const I_USER_HOOKS& tol = i_user_interface(oc->curve->interface);
  if (oc->orient == POSITIVE_ORIENTATION) return b->next == NULL && s >= tol._tol_5;
  return b->prev == NULL && s <= tol._tol_6;
}

// The bonds of a new curve from its virtual bond outward, at most kSearchedBonds of them.
int search_bonds(BOND* virt, int orient, BOND** bonds) {
  int n = 0;
  for (BOND* b = virt; b != NULL && n < kSearchedBonds; b = away_from_node(b, orient)) bonds[n++] = b;
  return n;
}

}  // namespace

void crossing_search_box(Front* front, double* L, double* U) {
  RECT_GRID* gr = front->rect_grid;
  double tol = i_user_interface(front->interf != NULL ? front->interf : current_interface())._tol_4;
  for (int i = 0; i < gr->dim; ++i) {
    L[i] = gr->VL[i] - tol * gr->h[i];
    U[i] = gr->VU[i] + tol * gr->h[i];
  }
}

void set_virtual_bond_at_node(POINT* p, BOND* bvirtual, CURVE* c, int orient, Front* front, int dim,
                              NODE_FLAG flag) {
  BOND* b = bond_at_node(c, orient);
  POINT* q = p;
  if (flag.virtual_bond_at_second_point == 1 && c->num_points >= 4) {
    q = (orient == POSITIVE_ORIENTATION) ? b->end : b->start;
    b = away_from_node(b, orient);
  }
  if (orient == POSITIVE_ORIENTATION) {
    bvirtual->next = b->next;
    bvirtual->prev = NULL;
    bvirtual->start = q;
    bvirtual->end = b->end;
  } else {
    bvirtual->next = NULL;
    bvirtual->prev = b->prev;
    bvirtual->start = b->start;
    bvirtual->end = q;
  }
  copy_point_states(c, orient, q, front);
  set_bond_length(bvirtual, dim);
}

void set_virtual_opp_node(POINT* p_opp, O_CURVE* oldc, O_CURVE* newc, NODE** oppn, BOND** bdir, Front* front,
                          POINTER wave, double dt) {
  CURVE* c = newc->curve;
  int opp_orient = opposite_orient(newc->orient);
  *oppn = Opp_node_of_o_curve(newc);
  BOND* b = bond_at_opp_node(c, newc->orient);
  if (bdir != NULL) *bdir = b;
  int dim = c->interface->dim;
  if (propagation_status(*oppn) == PROPAGATED_NODE) {
    for (int i = 0; i < dim; ++i) Coords(p_opp)[i] = Coords((*oppn)->posn)[i];
    return;
  }
  // Without a propagator the opposite end stays where it is.
  if (front->point_propagate == NULL) return;
  double V[MAXD] = {0.0, 0.0, 0.0};
  BOND* oldb = bond_at_opp_node(oldc->curve, oldc->orient);
  front->point_propagate(front, wave, Opp_node_of_o_curve(oldc)->posn, p_opp,
                         Hyper_surf_element_of_bond(oldb), Hyper_surf(oldc->curve), dt, V);
  if (oldc->orient != newc->orient) reverse_states_at_point(p_opp, front);
  copy_point_states(c, opp_orient, p_opp, front);
  if (newc->orient == POSITIVE_ORIENTATION)
    b->end = p_opp;
  else
    b->start = p_opp;
  set_bond_length(b, dim);
}

void init_curve_for_crossing(POINT* p, POINT* p_opp, BOND* bvirtual, O_CURVE* oldc, O_CURVE* newc,
                             NODE** oppn, BOND** bdir, Front* front, POINTER wave, double dt, double* V,
                             NODE_FLAG flag) {
  NODE* newn = Node_of_o_curve(newc);
  int dim = newc->curve->interface->dim;
  bool propagated = (propagation_status(newn) == PROPAGATED_NODE);
  if (propagated) {
    for (int i = 0; i < dim; ++i) {
      Coords(p)[i] = Coords(newn->posn)[i];
      V[i] = 0.0;
    }
    copy_node_states(p, newc->curve, newc->orient, front);
  } else if (front->point_propagate != NULL) {
    BOND* oldb = bond_at_node(oldc->curve, oldc->orient);
    front->point_propagate(front, wave, Node_of_o_curve(oldc)->posn, p, Hyper_surf_element_of_bond(oldb),
                           Hyper_surf(oldc->curve), dt, V);
  }
  // A propagated old end carries the old curve's sides; the new curve's own states need no exchange.
  if (!propagated && oldc->orient != newc->orient) reverse_states_at_point(p, front);
  set_virtual_opp_node(p_opp, oldc, newc, oppn, bdir, front, wave, dt);
  set_virtual_bond_at_node(p, bvirtual, newc->curve, newc->orient, front, dim, flag);
  if (!propagated) copy_point_states(newc->curve, newc->orient, p, front);
}

int check_cross(BOND* b1, O_CURVE* oc1, BOND* b2, O_CURVE* oc2, POINT* pc, double* L, double s1, double s2,
                double* U, int dim) {
  int status = GOOD_CROSS;
  if (at_far_end(b1, oc1, s1) || at_far_end(b2, oc2, s2)) status = END_OF_CURVE_CROSS;
  if (outside_point(Coords(pc), L, U, dim)) status = (status & ~GOOD_CROSS) | OUT_OF_BOUNDS_CROSS;
  return status;
}

int set_node_velocity(POINT* newp, POINT* oldp, NODE* newn, O_CURVE* oldc1, O_CURVE* oldc2, double* vel1,
                      double* vel2, Front* front, double dt, double* dt_frac) {
  debug_print("set_node_velocity", "Entered set_node_velocity()\n");
  const double* h = front->rect_grid->h;
  int dim = front->rect_grid->dim;
  double d[MAXD] = {0.0, 0.0, 0.0};
  for (int i = 0; i < dim; ++i) d[i] = Coords(newp)[i] - Coords(oldp)[i];
  bool small_move = std::fabs(d[0] / h[0]) + std::fabs(d[1] / h[1]) < 0.01;
  INTERFACE* intfc = (front->interf != NULL) ? front->interf : newn->interface;
  bool short_step = dt < std::min(h[0], h[1]) * i_user_interface(intfc)._tol_4;
  if (!small_move && !short_step) {
    for (int i = 0; i < dim; ++i) Node_vel(newn)[i] = d[i] / dt;
  } else {
    // The velocity whose normal part against each old curve is that curve's own propagation velocity.
    double t1[MAXD] = {0.0, 0.0, 0.0}, t2[MAXD] = {0.0, 0.0, 0.0};
    find_tangent_to_curve(Node_of_o_curve(oldc1)->posn, bond_at_node(oldc1->curve, oldc1->orient),
                          oldc1->curve, oldc1->orient, t1, front);
    find_tangent_to_curve(Node_of_o_curve(oldc2)->posn, bond_at_node(oldc2->curve, oldc2->orient),
                          oldc2->curve, oldc2->orient, t2, front);
    for (int i = 0; i < dim; ++i) Node_vel(newn)[i] = 0.5 * (vel1[i] + vel2[i]);
    double c = t1[0] * t2[1] - t1[1] * t2[0];
    if (c != 0.0) {
      double dv[2] = {vel1[0] - vel2[0], vel1[1] - vel2[1]};
      double a = t1[0] * dv[1] - t1[1] * dv[0];
      double b = t2[0] * dv[1] - t2[1] * dv[0];
      for (int i = 0; i < 2; ++i) Node_vel(newn)[i] += (a * t2[i] + b * t1[i]) / (2.0 * c);
    }
  }
  if (debugging("set_node_velocity")) print_general_vector("Node velocity = ", Node_vel(newn), dim, "\n");
  return velocity_satisfies_CFL(newn, dt_frac, front, dt);
}

void set_vel_of_crossing_node(BOND* b1, BOND* b2, int w1, int w2, double dt, NODE* oldn, NODE* newn,
                              Front* front) {
  debug_print("set_vel", "Entered set_vel_of_crossing_node()\n");
  RECT_GRID* gr = front->rect_grid;
  int dim = gr->dim;
  propagation_status(newn) = VEL_COMPUTED_NODE;
  for (int i = 0; i < dim; ++i) Node_vel(newn)[i] = 0.0;
  POINT* ends[4] = {b1->start, b1->end, b2->start, b2->end};
  double saved[4][MAXD];
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < dim; ++i) saved[k][i] = Coords(ends[k])[i];
  double len1 = b1->length, len2 = b2->length;
  double dir1[MAXD], dir2[MAXD];
  for (int i = 0; i < dim; ++i) {
    dir1[i] = saved[1][i] - saved[0][i];
    dir2[i] = saved[3][i] - saved[2][i];
  }
  INTERFACE* intfc = (front->interf != NULL) ? front->interf : newn->interface;
  POINT* cross = scratch_point(&Extended_cross, intfc);
  double t1 = 0.0, t2 = 0.0;
  bool found = false;
  for (int test = 0; test < kLengtheningTests && !found; ++test) {
    for (int i = 0; i < dim; ++i) {
      Coords(b1->start)[i] -= kLengthening * dir1[i];
      Coords(b1->end)[i] += kLengthening * dir1[i];
      Coords(b2->start)[i] -= kLengthening * dir2[i];
      Coords(b2->end)[i] += kLengthening * dir2[i];
    }
    set_bond_length(b1, dim);
    set_bond_length(b2, dim);
    found = robust_cross_bonds(b1, w1 < FIRST_SCALAR_PHYSICS_WAVE_TYPE, b2,
                               w2 < FIRST_SCALAR_PHYSICS_WAVE_TYPE, &t1, &t2, gr, cross) == YES;
  }
  if (oldn == NULL) {
    // Nothing to measure from or fall back on: the velocity stays 0.
  } else if (found) {
    for (int i = 0; i < dim; ++i) Node_vel(newn)[i] = (Coords(cross)[i] - Coords(oldn->posn)[i]) / dt;
  } else {
    for (int i = 0; i < dim; ++i) Node_vel(newn)[i] = Node_vel(oldn)[i];
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < dim; ++i) Coords(ends[k])[i] = saved[k][i];
  b1->length = len1;
  b2->length = len2;
}

namespace {

// What one call of the crossing search carries between its steps.
struct CrossingSearch : CrossingSearchArgs {
  CurveCrossing c1, c2;
  int dim;
};

void restore_both(CrossingSearch* x) {
  restore_bdirs(&x->c1, x->newc1, &x->c2, x->newc2, x->dim);
}

// The virtual bonds are locals of the search: the results always name real bonds.
void report_crossing(CrossingSearch* x, BOND* b1, BOND* b2) {
  *x->newb1cr = real_bond(b1, x->c1, x->newc1, x->flag);
  *x->newb2cr = real_bond(b2, x->c2, x->newc2, x->flag);
}

int found_crossing_of_two_propagated_curves(CrossingSearch* x) {
  POINT* oldp = scratch_point(&Old_mid, scratch_interface(x->front, x->newc1));
  const double* a = Coords(Node_of_o_curve(x->oldc1)->posn);
  const double* b = Coords(Node_of_o_curve(x->oldc2)->posn);
  for (int i = 0; i < x->dim; ++i) Coords(oldp)[i] = 0.5 * (a[i] + b[i]);
  int status = set_node_velocity(x->pc, oldp, Node_of_o_curve(x->newc2), x->oldc1, x->oldc2, x->c1.V, x->c2.V,
                                 x->front, x->dt, x->dt_frac);
  restore_both(x);
  leave(status);
  return status;
}

int no_crossing_of_two_propagated_curves(CrossingSearch* x, int cr_stat) {
  double dt_tmp = 1.0;
  NODE *interact_node1 = NULL, *interact_node2 = NULL;
  int status = find_cross_status(cr_stat, x->oldc1, x->newc1, x->oldc2, x->newc2, x->c1.p_opp, x->c2.p_opp,
                                 &x->c1.bvirtual, &x->c2.bvirtual, x->pc, &interact_node1, &interact_node2,
                                 x->front, x->wave, &dt_tmp, x->dt);
  if (status == PSEUDOCROSS_NODE_NODE || status == CROSS_NODE_NODE)
    set_vel_of_crossing_node(&x->c1.bvirtual, &x->c2.bvirtual, wave_type(x->newc1->curve->hs),
                             wave_type(x->newc2->curve->hs), x->dt, Node_of_o_curve(x->oldc2),
                             Node_of_o_curve(x->newc2), x->front);
  if (status == CROSS_NODE_NODE || status == CROSS_PAST_CURVE_NODE) {
    *x->dt_frac = std::min(*x->dt_frac, dt_tmp);
    NODE* n2 = Node_of_o_curve(x->newc2);
    NODE* pairs[] = {Node_of_o_curve(x->newc1),
                     Node_of_o_curve(x->oldc1),
                     (n2 != Node_of_o_curve(x->newc1)) ? n2 : NULL,
                     Node_of_o_curve(x->oldc2),
                     interact_node1,
                     Opp_node_of_o_curve(x->oldc1),
                     interact_node2,
                     Opp_node_of_o_curve(x->oldc2)};
    augment_rproblem_with_pairs(x->rp, pairs, 4, x->dt, dt_tmp, x->oldc1->curve->interface,
                                x->newc1->curve->interface, x->front, x->wave);
  }
  restore_both(x);
  leave(status);
  return status;
}

}  // namespace

void set_prop_status_for_pseudo_cross_node(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                                           Front* front, POINTER wave, double dt, NODE_FLAG flag) {
  CurveCrossing c1, c2;
  INTERFACE* sintfc = scratch_interface(front, newc1);
  c1.p = scratch_point(&Pseudo_p1, sintfc);
  c2.p = scratch_point(&Pseudo_p2, sintfc);
  c1.p_opp = scratch_point(&Pseudo_p1_opp, sintfc);
  c2.p_opp = scratch_point(&Pseudo_p2_opp, sintfc);
  init_curve_for_crossing(c1.p, c1.p_opp, &c1.bvirtual, oldc1, newc1, &c1.oppn, &c1.bdir, front, wave, dt,
                          c1.V, flag);
  init_curve_for_crossing(c2.p, c2.p_opp, &c2.bvirtual, oldc2, newc2, &c2.oppn, &c2.bdir, front, wave, dt,
                          c2.V, flag);
  set_vel_of_crossing_node(&c1.bvirtual, &c2.bvirtual, wave_type(newc1->curve->hs),
                           wave_type(newc2->curve->hs), dt, Node_of_o_curve(oldc2), Node_of_o_curve(newc2),
                           front);
  restore_bdirs(&c1, newc1, &c2, newc2, newc1->curve->interface->dim);
}

int crossing_of_two_propagated_curves(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                                      POINT* pc, BOND** newb1cr, BOND** newb2cr, double* s1, double* s2,
                                      Front* front, POINTER wave, RPROBLEM** rp, double dt, double* dt_frac,
                                      NODE_FLAG flag) {
  debug_print("crossing", "Entered crossing_of_two_propagated_curves()\n");
  CrossingSearch x{
      {oldc1, newc1, oldc2, newc2, pc, newb1cr, newb2cr, s1, s2, front, wave, rp, dt, dt_frac, flag},
      {},
      {},
      newc1->curve->interface->dim};
  INTERFACE* sintfc = scratch_interface(front, newc1);
  x.c1.p = scratch_point(&P1, sintfc);
  x.c2.p = scratch_point(&P2, sintfc);
  x.c1.p_opp = scratch_point(&P1_opp, sintfc);
  x.c2.p_opp = scratch_point(&P2_opp, sintfc);
  double L[MAXD] = {0.0, 0.0, 0.0}, U[MAXD] = {0.0, 0.0, 0.0};
  crossing_search_box(front, L, U);
  int low1 = wave_type(newc1->curve->hs) < FIRST_SCALAR_PHYSICS_WAVE_TYPE;
  int low2 = wave_type(newc2->curve->hs) < FIRST_SCALAR_PHYSICS_WAVE_TYPE;

  init_curve_for_crossing(x.c1.p, x.c1.p_opp, &x.c1.bvirtual, oldc1, newc1, &x.c1.oppn, &x.c1.bdir, front,
                          wave, dt, x.c1.V, flag);
  init_curve_for_crossing(x.c2.p, x.c2.p_opp, &x.c2.bvirtual, oldc2, newc2, &x.c2.oppn, &x.c2.bdir, front,
                          wave, dt, x.c2.V, flag);

  if (flag.node_velocity_preset == 1) {
    const double* old = Coords(Node_of_o_curve(oldc2)->posn);
    const double* v = Node_vel(Node_of_o_curve(newc2));
    for (int i = 0; i < x.dim; ++i) Coords(pc)[i] = old[i] + dt * v[i];
    *newb1cr = bond_at_opp_node(newc1->curve, newc1->orient);
    *newb2cr = bond_at_opp_node(newc2->curve, newc2->orient);
    *s1 = (newc1->orient == POSITIVE_ORIENTATION) ? 1.0 : 0.0;
    *s2 = (newc2->orient == POSITIVE_ORIENTATION) ? 1.0 : 0.0;
    restore_both(&x);
    leave(GOOD_NODE);
    return GOOD_NODE;
  }

  // Pairs of bonds in growing squares from the node: curve 2 takes a further bond and meets the
  // bonds of curve 1 taken so far, then curve 1 takes one and meets those of curve 2.
  BOND *a[kSearchedBonds], *b[kSearchedBonds];
  int na = search_bonds(&x.c1.bvirtual, newc1->orient, a);
  int nb = search_bonds(&x.c2.bvirtual, newc2->orient, b);
  RECT_GRID* gr = front->rect_grid;
  BOND *cr1 = NULL, *cr2 = NULL;
  auto meets = [&](int i, int j) {
    if (!robust_cross_bonds(a[i], low1, b[j], low2, s1, s2, gr, pc)) return false;
    cr1 = a[i];
    cr2 = b[j];
    return true;
  };
  bool found = meets(0, 0);
  int i = 0, j = 0;
  for (int k = 1; !found && k < kSearchedBonds && (k < na || k < nb); ++k) {
    if (k < nb) {
      j = k;
      for (int r = 0; r <= i && !found; ++r) found = meets(r, j);
    }
    if (!found && k < na) {
      i = k;
      for (int r = 0; r <= j && !found; ++r) found = meets(i, r);
    }
  }
  if (!found) return no_crossing_of_two_propagated_curves(&x, NO_CROSS);
  int cr_stat = check_cross(cr1, newc1, cr2, newc2, pc, L, *s1, *s2, U, x.dim);
  report_crossing(&x, cr1, cr2);
  if (cr_stat == GOOD_CROSS) return found_crossing_of_two_propagated_curves(&x);
  return no_crossing_of_two_propagated_curves(&x, cr_stat);
}
