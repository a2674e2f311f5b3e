// Two more crossing searches near a node. The oblique re-propagation at a Neumann wall: when a vector
// physical curve's propagated node end misses the wall near the node, the node is propagated again
// along a direction turned 4.5 degrees further at each attempt, until its virtual bond meets the wall
// within one and a half cells, the node leaves the domain or twenty attempts are spent; the tried
// positions may stay in the curve and their moments go to the cross status. The cross-or-extend
// search: windows of bonds grow outward on both curves, and when they meet nothing one curve or both
// are prolonged beyond the node.
#include <algorithm>
#include <cmath>
#include <utility>

#include "fextend.h"

using namespace extend_walk;

namespace {

ScratchPoint H_p1, H_p2, H_p1_opp, H_p2_opp, H_oldp;
ScratchPoint X_p1, X_p2, X_p1_opp, X_p2_opp, X_oldp;

constexpr int kMaxObliqueAttempts = 20;
// The wall window spans this many cells (sum norm) from the node.
constexpr double kWallWindow = 1.5;
// cos and sin of the 4.5 degree turn between attempts.
constexpr double kCosTurn = 0.996917333733128;
constexpr double kSinTurn = 0.07845909572784486;
constexpr int kMoments = 9;

POINT* point_next_to_node(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->first->end : oc->curve->last->start;
}

int dim_of(O_CURVE* oc) {
  return oc->curve->interface->dim;
}

INTERFACE* scratch_intfc(Front* front, O_CURVE* oc) {
  return (front->interf != NULL) ? front->interf : oc->curve->interface;
}

// One curve of a search, prepared: its propagated node and opposite node, its virtual bond.
void prepare(D_EXTEND_CURVE* C, O_CURVE* oldc, O_CURVE* newc, ScratchPoint* p, ScratchPoint* p_opp,
             BOND* bvirtual, Front* front, POINTER wave, double dt, NODE_FLAG flag) {
  INTERFACE* sintfc = scratch_intfc(front, newc);
  *C = D_EXTEND_CURVE{oldc,     newc, {0, 0, 0}, scratch_point(p, sintfc), scratch_point(p_opp, sintfc),
                      bvirtual, NULL, NULL};
  init_curve_for_crossing(C->p, C->p_opp, C->bvirtual, oldc, newc, &C->oppn, &C->bdir, front, wave, dt, C->V,
                          flag);
}

void restore(D_EXTEND_CURVE* C) {
  restore_opp_node_bond(C->bdir, C->oppn, C->newc->orient, dim_of(C->newc));
}

// The real bond of the new curve that its virtual bond stands for.
BOND* real_of_virtual(D_EXTEND_CURVE* C, NODE_FLAG flag) {
  BOND* b = bond_at_node(C->newc);
  if (flag.virtual_bond_at_second_point == 1 && C->newc->curve->num_points >= 4)
    b = away_from_node(b, C->newc->orient);
  return b;
}

void midpoint_of_old_nodes(POINT* oldp, O_CURVE* oldc1, O_CURVE* oldc2, int dim) {
  for (int i = 0; i < dim; ++i)
    Coords(oldp)[i] =
        0.5 * (Coords(Node_of_o_curve(oldc1)->posn)[i] + Coords(Node_of_o_curve(oldc2)->posn)[i]);
}

void preset_crossing(POINT* pc, POINT* from, O_CURVE* newc2, double dt, int dim) {
  for (int i = 0; i < dim; ++i) Coords(pc)[i] = Coords(from)[i] + dt * Node_vel(Node_of_o_curve(newc2))[i];
}

double end_parameter(O_CURVE* oc, bool at_node) {
  return ((oc->orient == POSITIVE_ORIENTATION) == at_node) ? 0.0 : 1.0;
}

void print_bond_states(const char* title, BOND* b, O_CURVE* oc, Front* front) {
  printf("%s\n", title);
  print_bond(b);
  if (front->print_state == NULL || front->sizest == 0 || size_of_state(oc->curve->interface) == 0) return;
  POINT* node = Node_of_o_curve(oc)->posn;
  const char* names[2] = {"start", "end"};
  POINT* ends[2] = {b->start, b->end};
  for (int k = 0; k < 2; ++k) {
    bool at_node = (ends[k] == node);
    Locstate l = at_node ? Left_state_at_node(oc->curve, oc->orient) : left_state(ends[k]);
    Locstate r = at_node ? Right_state_at_node(oc->curve, oc->orient) : right_state(ends[k]);
    if (l == NULL || r == NULL) continue;
    printf("Left state %s->%s\n", title, names[k]);
    front->print_state(l);
    printf("Right state %s->%s\n", title, names[k]);
    front->print_state(r);
  }
}

void set_crossing_node_velocity(D_EXTEND_CURVE* C1, D_EXTEND_CURVE* C2, double dt, Front* front) {
  set_vel_of_crossing_node(C1->bvirtual, C2->bvirtual, wave_type(C1->newc->curve->hs),
                           wave_type(C2->newc->curve->hs), dt, Node_of_o_curve(C2->oldc),
                           Node_of_o_curve(C2->newc), front);
}

// The arguments both searches carry between their steps, and their two curves.
struct SearchArgs : CrossingSearchArgs {
  D_EXTEND_CURVE C1, C2;
  BOND b1virtual, b2virtual;
};

// --- The oblique re-propagation -----------------------------------------------------------------

struct HExtend : SearchArgs {
  COMPONENT ahead_comp, propagated_comp;
  double moments[kMoments];
  int n;          // positions tried
  POINT* next0;   // new c2's point next to the node before any insertion
  BOND* beyond0;  // new c2's bond beyond its virtual bond before any insertion
  int inserted;   // positions inserted into new c2
  bool restored;
};

void h_leave_line(int status) {
  debug_print("H_extend", "Left H_extend_crossing_of_two_propagated_curves(), status = %d\n", status);
}

void h_restore(HExtend* x) {
  if (x->restored) return;
  restore(&x->C2);
  restore(&x->C1);
  x->restored = true;
}

void add_moments(double* m, const double* p) {
  double X = p[0], Y = p[1];
  const double terms[kMoments] = {X, Y, X * X, X * Y, Y * Y, X * X * X, X * X * Y, X * Y * Y, Y * Y * Y};
  for (int k = 0; k < kMoments; ++k) m[k] += terms[k];
}

// A tried position stays in new c2 as a point next to the node, with the propagated states.
void insert_tried_position(HExtend* x) {
  CURVE* c = x->newc2->curve;
  INTERFACE* intfc = c->interface;
  INTERFACE* saved = current_interface_if_any();
  set_current_interface(intfc);
  int interpolate = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = NO;
  POINT* p = Point(Coords(x->C2.p));
  insert_point_adjacent_to_node(p, c, x->newc2->orient);
  size_t size = x->front->sizest;
  if (size > 0 && size_of_state(intfc) > 0) {
    sv_assign(left_state(p), left_state(x->C2.p), size);
    sv_assign(right_state(p), right_state(x->C2.p), size);
  }
  interpolate_intfc_states(intfc) = interpolate;
  if (saved != NULL) set_current_interface(saved);
  ++x->inserted;
  // A one-bond curve was split: its bond at the opposite node is now the second one.
  if (x->newc2->orient == POSITIVE_ORIENTATION && c->num_points == 3) x->C2.bdir = c->last;
}

// Takes the inserted positions out of new c2 again, at most as many rounds as the curve has points.
void remove_tried_positions(HExtend* x) {
  if (x->inserted == 0) return;
  CURVE* c = x->newc2->curve;
  int orient = x->newc2->orient;
  int (*del)(Front*, CURVE*, int) = x->front->Redist.delete_point_adjacent_to_node;
  POINT* target = x->next0;
  for (int rounds = c->num_points; point_next_to_node(x->newc2) != target; --rounds) {
    if (rounds <= 0 || del == NULL || !del(x->front, c, orient)) {
      screen("WARNING in H_extend_crossing_of_two_propagated_curves(), inserted points not removed\n");
      break;
    }
  }
  x->inserted = 0;
}

int found_H_ext_cr_2_pc(HExtend* x, BOND* b1) {
  *x->newb1cr = (b1 == &x->b1virtual) ? real_of_virtual(&x->C1, x->flag) : b1;
  *x->newb2cr = (x->n == 1) ? real_of_virtual(&x->C2, x->flag) : bond_at_node(x->newc2);
  if (debugging("H_extend")) {
    printf("pc (%llu): %g %g  s1 = %g s2 = %g\n", point_number(x->pc), Coords(x->pc)[0], Coords(x->pc)[1],
           *x->s1, *x->s2);
    print_bond_states("*newb1cr:", *x->newb1cr, x->newc1, x->front);
    print_bond_states("*newb2cr:", *x->newb2cr, x->newc2, x->front);
  }
  int dim = dim_of(x->newc2);
  POINT* oldp = scratch_point(&H_oldp, scratch_intfc(x->front, x->newc2));
  midpoint_of_old_nodes(oldp, x->oldc1, x->oldc2, dim);
  int status = set_node_velocity(x->pc, oldp, Node_of_o_curve(x->newc2), x->oldc1, x->oldc2, x->C1.V, x->C2.V,
                                 x->front, x->dt, x->dt_frac);
  h_restore(x);
  h_leave_line(status);
  return status;
}

int no_H_ext_cr_2_pc(HExtend* x, BOND* newb1, BOND* newb2, int countdown) {
  double local = 1.0;
  int status = find_H_extend_status(x->oldc1, x->newc1, x->C1.p_opp, x->oldc2, x->newc2, x->moments, x->n,
                                    bond_at_node(x->newc2), x->pc, x->front, x->wave, &local);
  if (debugging("H_extend")) {
    printf("p1 = %g %g\n", Coords(x->C1.p)[0], Coords(x->C1.p)[1]);
    printf("newc1, ");
    print_o_curve(x->newc1);
    printf("p2 = %g %g\n", Coords(x->C2.p)[0], Coords(x->C2.p)[1]);
    printf("newc2, ");
    print_o_curve(x->newc2);
    if (newb1 != NULL && newb2 != NULL && countdown > 0) {
      printf("cross_signs = %d %d\n", cross_sign(newb1, newb2),
             cross_sign(bond_at_node(x->oldc1), bond_at_node(x->oldc2)));
      printf("s1,s2 = %g %g\n", *x->s1, *x->s2);
      printf("newb1, ");
      print_bond(newb1);
      printf("newb2, ");
      print_bond(newb2);
      printf("pc = %g %g\n", Coords(x->pc)[0], Coords(x->pc)[1]);
    }
  }
  // The opposite-node bonds are put back first: removing points may merge the bond that holds them.
  if (status == CROSS_NODE_NODE || status == PSEUDOCROSS_NODE_NODE)
    set_crossing_node_velocity(&x->C1, &x->C2, x->dt, x->front);
  h_restore(x);
  if (status == NO_CROSS_NODE && x->flag.no_intermediate_node_points != 1) {
    remove_tried_positions(x);
    h_leave_line(status);
    NODE_FLAG flag = x->flag;
    flag.no_intermediate_node_points = 1;
    return H_extend_crossing_of_two_propagated_curves(
        x->oldc1, x->newc1, x->oldc2, x->newc2, x->ahead_comp, x->propagated_comp, x->pc, x->newb1cr,
        x->newb2cr, x->s1, x->s2, x->front, x->wave, x->rp, x->dt, x->dt_frac, flag);
  }
  if (status == CROSS_NODE_NODE || status == PSEUDOCROSS_NODE_NODE) {
    remove_tried_positions(x);
    if (status == CROSS_NODE_NODE) {
      NODE* pairs[] = {Node_of_o_curve(x->newc1), Node_of_o_curve(x->oldc1), Opp_node_of_o_curve(x->newc1),
                       Opp_node_of_o_curve(x->oldc1)};
      augment_rproblem_with_pairs(x->rp, pairs, 2, x->dt, local, x->oldc1->curve->interface,
                                  x->newc1->curve->interface, x->front, x->wave);
    }
  } else if (status != NO_CROSS_NODE) {
    *x->dt_frac = std::min(*x->dt_frac, local);
  }
  h_leave_line(status);
  return status;
}

// The window of wall bonds from the virtual bond out to 1.5 cells (sum norm) from the node.
BOND* wall_window_end(BOND* b1virtual, int orient, const double* h, int dim) {
  double budget = kWallWindow;
  BOND* b = b1virtual;
  for (;;) {
    for (int i = 0; i < dim; ++i) budget -= std::fabs(Coords(b->end)[i] - Coords(b->start)[i]) / h[i];
    BOND* next = away_from_node(b, orient);
    if (budget <= 0.0 || next == NULL) return b;
    b = next;
  }
}

}  // namespace

int H_extend_crossing_of_two_propagated_curves(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                                               COMPONENT ahead_comp, COMPONENT propagated_comp, POINT* pc,
                                               BOND** newb1cr, BOND** newb2cr, double* s1, double* s2,
                                               Front* front, POINTER wave, RPROBLEM** rp, double dt,
                                               double* dt_frac, NODE_FLAG flag) {
  debug_print("H_extend", "Entered H_extend_crossing_of_two_propagated_curves()\n");
  HExtend x{};
  static_cast<SearchArgs&>(x) = SearchArgs{
      {oldc1, newc1, oldc2, newc2, pc, newb1cr, newb2cr, s1, s2, front, wave, rp, dt, dt_frac, flag},
      {},
      {},
      {},
      {}};
  x.ahead_comp = ahead_comp;
  x.propagated_comp = propagated_comp;
  RECT_GRID* gr = front->rect_grid;
  int dim = gr->dim;
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
  crossing_search_box(front, L, U);
  int on1 = wave_type(newc1->curve->hs) < FIRST_SCALAR_PHYSICS_WAVE_TYPE;
  int on2 = wave_type(newc2->curve->hs) < FIRST_SCALAR_PHYSICS_WAVE_TYPE;
  prepare(&x.C1, oldc1, newc1, &H_p1, &H_p1_opp, &x.b1virtual, front, wave, dt, flag);
  prepare(&x.C2, oldc2, newc2, &H_p2, &H_p2_opp, &x.b2virtual, front, wave, dt, flag);
  if (debugging("H_extend")) {
    printf("Virtual bonds in %s\n", "H_extend_crossing_of_two_propagated_curves()");
    print_bond_states("b1virtual", &x.b1virtual, newc1, front);
    print_bond_states("b2virtual", &x.b2virtual, newc2, front);
    printf("newc1, ");
    print_o_curve(newc1);
    printf("newc2, ");
    print_o_curve(newc2);
  }

  if (flag.node_velocity_preset == 1) {
    preset_crossing(pc, Node_of_o_curve(oldc2)->posn, newc2, dt, dim);
    *newb1cr = bond_at_opp_node(newc1);
    *s1 = end_parameter(newc1, false);
    *newb2cr = bond_at_node(newc2);
    *s2 = end_parameter(newc2, true);
    h_restore(&x);
    h_leave_line(GOOD_NODE);
    return GOOD_NODE;
  }

  BOND* window_end = wall_window_end(&x.b1virtual, newc1->orient, gr->h, dim);
  x.next0 = point_next_to_node(newc2);
  // A one-bond curve's next point is its far node, held by a work point during the search.
  if (x.next0 == x.C2.p_opp) x.next0 = x.C2.oppn->posn;
  x.beyond0 = away_from_node(&x.b2virtual, newc2->orient);
  double s = (c1_to_c2_direction(oldc1, oldc2) == COUNTER_CLOCK) ? -kSinTurn : kSinTurn;
  double row0[MAXD] = {kCosTurn, -s, 0}, row1[MAXD] = {s, kCosTurn, 0}, row2[MAXD] = {0, 0, 1};
  double* Q[MAXD] = {row0, row1, row2};
  const double* n0 = Coords(Node_of_o_curve(oldc2)->posn);
  const double* q0 = Coords(point_next_to_node(oldc2));
  double v[MAXD] = {-(q0[1] - n0[1]), q0[0] - n0[0], 0};
  NODE_FLAG reflag = flag;
  reflag.virtual_bond_at_second_point = 0;

  for (int k = 1; k <= kMaxObliqueAttempts; ++k) {
    add_moments(x.moments, Coords(x.C2.p));
    x.n = k;
    for (BOND* b1 = &x.b1virtual;; b1 = away_from_node(b1, newc1->orient)) {
      if (robust_cross_bonds(b1, on1, &x.b2virtual, on2, s1, s2, gr, pc)) {
        int countdown = kMaxObliqueAttempts - 1 - (k - 1);
        if (check_cross(b1, newc1, &x.b2virtual, newc2, pc, L, *s1, *s2, U, dim) != GOOD_CROSS) {
          debug_print("H_extend", "check_cross rejects cross\n");
          return no_H_ext_cr_2_pc(&x, b1, &x.b2virtual, countdown);
        }
        if (cross_sign(b1, &x.b2virtual) == cross_sign(bond_at_node(oldc1), bond_at_node(oldc2))) {
          debug_print("H_extend", "cross signs agree\n");
          return found_H_ext_cr_2_pc(&x, b1);
        }
        set_bond_length(b1, dim);
        set_bond_length(&x.b2virtual, dim);
        double short_len = 0.01 * (gr->h[0] + gr->h[1]);
        if (b1->length < short_len || x.b2virtual.length < short_len) {
          debug_print("H_extend", "one bond short\n");
          return found_H_ext_cr_2_pc(&x, b1);
        }
        debug_print("H_extend", "cross rejected\n");
        return no_H_ext_cr_2_pc(&x, b1, &x.b2virtual, countdown);
      }
      if (b1 == window_end) break;
    }
    if (flag.no_intermediate_node_points != 1) insert_tried_position(&x);
    if (outside_point(Coords(x.C2.p), gr->VL, gr->VU, dim)) {
      return no_H_ext_cr_2_pc(&x, away_from_node(window_end, newc1->orient), x.beyond0,
                              kMaxObliqueAttempts - 1 - k);
    }
    rotate_vector(v, Q, v, 2);
    oblique_propagate_at_node(front, wave, x.C2.p, oldc2, newc2, v, dt);
    set_virtual_bond_at_node(x.C2.p, &x.b2virtual, newc2->curve, newc2->orient, front, dim, reflag);
  }
  return no_H_ext_cr_2_pc(&x, away_from_node(window_end, newc1->orient), x.beyond0, -1);
}

// --- The cross-or-extend search ------------------------------------------------------------------

namespace {

struct CrossOrExtend : SearchArgs {
  int* extended;
  BOND newb1dir, newb2dir;
  POINT* oldp;
};

int leave_cross_or_extend_to_cross_two_propagated_curves(CrossOrExtend* x, int status) {
  restore(&x->C2);
  restore(&x->C1);
  if (debugging("cross_or_extend")) {
    print_general_vector("Node_vel(Node_of_o_curve(newc2)) = ", Node_vel(Node_of_o_curve(x->newc2)),
                         dim_of(x->newc2), "\n");
    printf("\t\t\t\t\t");
    print_node_status("status = ", status, "\n");
  }
  debug_print("cross_or_extend", "Left cross_or_extend_to_cross_two_propagated_curves()\n");
  return status;
}

// The real bond of a result: the virtual bond's, or the one where a direction bond ends.
BOND* real_result(BOND* b, D_EXTEND_CURVE* C, BOND* virt, BOND* dir, NODE_FLAG flag, int* extended) {
  if (b == virt) return real_of_virtual(C, flag);
  if (b != dir) return b;
  if (extended != NULL) *extended = 1;
  if (C->newc->orient == POSITIVE_ORIENTATION)
    return (dir->next != NULL) ? dir->next->prev : bond_at_opp_node(C->newc);
  return (dir->prev != NULL) ? dir->prev->next : bond_at_opp_node(C->newc);
}

// A crossing (or a rejected hit, whose bonds stay unset): the real bonds and the node velocity.
int found_c_or_e_2_pc(CrossOrExtend* x, BOND* b1, BOND* b2) {
  if (b1 != NULL)
    *x->newb1cr =
        real_result(b1, &x->C1, &x->b1virtual, &x->newb1dir, x->flag, x->extended ? &x->extended[0] : NULL);
  if (b2 != NULL)
    *x->newb2cr =
        real_result(b2, &x->C2, &x->b2virtual, &x->newb2dir, x->flag, x->extended ? &x->extended[1] : NULL);
  if (debugging("cross_or_extend")) {
    printf("pc[0] (%llu): %g %g  s1 = %g s2 = %g\n", point_number(x->pc), Coords(x->pc)[0], Coords(x->pc)[1],
           *x->s1, *x->s2);
    if (*x->newb1cr != NULL) print_bond_states("*newb1cr:", *x->newb1cr, x->newc1, x->front);
    if (*x->newb2cr != NULL) print_bond_states("*newb2cr:", *x->newb2cr, x->newc2, x->front);
  }
  int status = set_node_velocity(x->pc, x->oldp, Node_of_o_curve(x->newc1), x->oldc1, x->oldc2, x->C1.V,
                                 x->C2.V, x->front, x->dt, x->dt_frac);
  return leave_cross_or_extend_to_cross_two_propagated_curves(x, status);
}

int no_c_or_e_2_pc(CrossOrExtend* x) {
  double local = 1.0;
  NODE *in1 = NULL, *in2 = NULL;
  int status = find_cross_or_extend_to_cross_status(
      NO_CROSS, x->oldc1, x->newc1, x->oldc2, x->newc2, x->C1.p_opp, x->C2.p_opp, &x->b1virtual,
      &x->b2virtual, &x->newb1dir, &x->newb2dir, x->pc, &in1, &in2, x->front, x->wave, &local);
  if (status == CROSS_PAST_CURVE_NODE) *x->dt_frac = std::min(*x->dt_frac, local);
  if (status == CROSS_NODE_NODE || status == PSEUDOCROSS_NODE_NODE)
    set_crossing_node_velocity(&x->C1, &x->C2, x->dt, x->front);
  if (status == CROSS_NODE_NODE) {
    NODE* pairs[] = {
        Node_of_o_curve(x->newc1),    Node_of_o_curve(x->oldc1), in1, Opp_node_of_o_curve(x->oldc1), in2,
        Opp_node_of_o_curve(x->oldc2)};
    augment_rproblem_with_pairs(x->rp, pairs, 3, x->dt, local, x->oldc1->curve->interface,
                                x->newc1->curve->interface, x->front, x->wave);
  }
  return leave_cross_or_extend_to_cross_two_propagated_curves(x, status);
}

// Whether the opposite node of a short curve crossed the other curve on its way: old and new bonds
// of the other curve walked side by side from the node.
bool opposite_node_crossed(O_CURVE* oldc, POINT* p_opp, O_CURVE* old_other, O_CURVE* new_other,
                           BOND* other_virtual, POINT* pc, RECT_GRID* gr) {
  BOND* oldb = bond_at_node(old_other);
  BOND* newb = other_virtual;
  for (; oldb != NULL && newb != NULL;
       oldb = away_from_node(oldb, old_other->orient), newb = away_from_node(newb, new_other->orient)) {
    double t = 0.0;
    if (robust_cross_trace(gr, Opp_node_of_o_curve(oldc)->posn, p_opp, oldb, newb, &t, pc)) return true;
  }
  return false;
}

}  // namespace

int cross_or_extend_to_cross_two_propagated_curves(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2,
                                                   O_CURVE* newc2, POINT** pc, BOND** newb1cr, BOND** newb2cr,
                                                   double* s1, double* s2, Front* front, POINTER wave,
                                                   RPROBLEM** rp, double dt, double* dt_frac, NODE_FLAG flag,
                                                   int* extended) {
  debug_print("cross_or_extend", "Entered cross_or_extend_to_cross_two_propagated_curves()\n");
  bool debug = debugging("cross_or_extend");
  if (debug) {
    printf("Curves into cross_or_extend_to_cross_two_propagated_curves()\n");
    for (auto [title, oc] : {std::pair<const char*, O_CURVE*>{"Oldc1", oldc1},
                             {"Newc1", newc1},
                             {"Oldc2", oldc2},
                             {"Newc2", newc2}}) {
      printf("%s\n", title);
      print_o_curve(oc);
      for (BOND* b = oc->curve->first; b != NULL; b = b->next) print_bond(b);
    }
  }
  CrossOrExtend x{};
  static_cast<SearchArgs&>(x) = SearchArgs{
      {oldc1, newc1, oldc2, newc2, pc[0], newb1cr, newb2cr, s1, s2, front, wave, rp, dt, dt_frac, flag},
      {},
      {},
      {},
      {}};
  x.extended = extended;
  *newb1cr = *newb2cr = NULL;
  if (extended != NULL) extended[0] = extended[1] = 0;
  RECT_GRID* gr = front->rect_grid;
  int dim = gr->dim;
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
  crossing_search_box(front, L, U);
  int on1 = wave_type(newc1->curve->hs) < FIRST_SCALAR_PHYSICS_WAVE_TYPE;
  int on2 = wave_type(newc2->curve->hs) < FIRST_SCALAR_PHYSICS_WAVE_TYPE;
  x.oldp = scratch_point(&X_oldp, scratch_intfc(front, newc1));
  midpoint_of_old_nodes(x.oldp, oldc1, oldc2, dim);
  prepare(&x.C1, oldc1, newc1, &X_p1, &X_p1_opp, &x.b1virtual, front, wave, dt, flag);
  prepare(&x.C2, oldc2, newc2, &X_p2, &X_p2_opp, &x.b2virtual, front, wave, dt, flag);
  POINT* cross = pc[0];

  if (flag.node_velocity_preset == 1) {
    preset_crossing(cross, x.oldp, newc2, dt, dim);
    *newb1cr = bond_at_node(newc1);
    *newb2cr = bond_at_node(newc2);
    *s1 = end_parameter(newc1, true);
    *s2 = end_parameter(newc2, true);
    if (debug) {
      printf("node velocity preset\n");
      print_general_vector("Node_vel(Node_of_o_curve(newc2)) = ", Node_vel(Node_of_o_curve(newc2)), dim,
                           "\n");
      printf("Crossing point (%g, %g)\n", Coords(cross)[0], Coords(cross)[1]);
      printf("s1 = %g, s2 = %g\n", *s1, *s2);
    }
    return leave_cross_or_extend_to_cross_two_propagated_curves(&x, GOOD_NODE);
  }

  find_bonds_for_extension_direction(&x.b1virtual, oldc1, newc1, &x.newb1dir, NULL, front);
  find_bonds_for_extension_direction(&x.b2virtual, oldc2, newc2, &x.newb2dir, NULL, front);
  if (debug) {
    printf("Virtuals and direction bonds\n");
    printf("newb1dir\n");
    print_bond(&x.newb1dir);
    print_bond_states("b1virtual", &x.b1virtual, newc1, front);
    printf("newb2dir\n");
    print_bond(&x.newb2dir);
    print_bond_states("b2virtual", &x.b2virtual, newc2, front);
  }

  int o1 = newc1->orient, o2 = newc2->orient;
  BOND* real1 = real_of_virtual(&x.C1, flag);
  BOND* real2 = real_of_virtual(&x.C2, flag);
  // A pair of bonds of the windows: a hit ends the search, accepted or not.
  auto pair_hit = [&](BOND* x1, BOND* x2, BOND** r1, BOND** r2) {
    if (!robust_cross_bonds(x1, on1, x2, on2, s1, s2, gr, cross)) return false;
    if (check_cross(x1, newc1, x2, newc2, cross, L, *s1, *s2, U, dim) == GOOD_CROSS) {
      debug_print("cross_or_extend", "New curves cross\n");
      *r1 = x1;
      *r2 = x2;
    }
    return true;
  };
  BOND *r1 = NULL, *r2 = NULL;
  // One curve prolonged beyond the node onto bond t of the other, whose own bond there is `own`: a hit
  // ends the search, accepted or not.
  auto prolong_c1 = [&](BOND* t, BOND* own) {
    if (!robust_extend_bond_to_cross_bond(&x.newb1dir, o1, t, s1, s2, cross, gr->h, dim)) return false;
    if (check_cross(NULL, NULL, own, newc2, cross, L, -1.0, *s2, U, dim) == GOOD_CROSS) {
      debug_print("cross_or_extend", "Cross found by single extension of c1\n");
      r1 = &x.newb1dir;
      r2 = own;
    }
    return true;
  };
  auto prolong_c2 = [&](BOND* t, BOND* own) {
    if (!robust_extend_bond_to_cross_bond(&x.newb2dir, o2, t, s2, s1, cross, gr->h, dim)) return false;
    if (check_cross(own, newc1, NULL, NULL, cross, L, *s1, -1.0, U, dim) == GOOD_CROSS) {
      debug_print("cross_or_extend", "Cross found by single extension of c2\n");
      r2 = &x.newb2dir;
      r1 = own;
    }
    return true;
  };
  // The window of each curve: its bonds from the virtual bond at the node out to `cur`, growing one
  // bond a round until the curve ends.
  struct Window {
    BOND *virt, *real, *cur;
    int orient;
    bool open;
  };
  Window w1{&x.b1virtual, real1, &x.b1virtual, o1, true}, w2{&x.b2virtual, real2, &x.b2virtual, o2, true};
  // Bond b of one curve against every bond of the other curve's window.
  auto against_window = [&](BOND* b, const Window& w, bool b_on_c1) {
    for (BOND* v = w.virt;; v = away_from_node(v, w.orient)) {
      if (b_on_c1 ? pair_hit(b, v, &r1, &r2) : pair_hit(v, b, &r1, &r2)) return true;
      if (v == w.cur) return false;
    }
  };
  // The bond of the window just inside `cur` (`own`), and the bond a prolongation aims at: the
  // virtual bond in place of the real one at the node.
  auto inside_cur = [](const Window& w, BOND** t, BOND** own) {
    if (w.cur == w.virt) return false;
    *own = toward_node(w.cur, w.orient);
    *t = (*own == w.real) ? w.virt : *own;
    return true;
  };
  auto grow = [](Window* w) {
    BOND* next = away_from_node(w->cur, w->orient);
    if (next == NULL)
      w->open = false;
    else
      w->cur = next;
    return next != NULL;
  };
  BOND *t = NULL, *own = NULL;
  while (w1.open || w2.open) {
    bool open1_at_start = w1.open;
    if (w1.open && against_window(w1.cur, w2, true)) return found_c_or_e_2_pc(&x, r1, r2);
    if (w2.open) {
      if (inside_cur(w2, &t, &own) && prolong_c1(t, own)) return found_c_or_e_2_pc(&x, r1, r2);
      if (grow(&w2) && against_window(w2.cur, w1, false)) return found_c_or_e_2_pc(&x, r1, r2);
    }
    if (open1_at_start) {
      if (inside_cur(w1, &t, &own) && prolong_c2(t, own)) return found_c_or_e_2_pc(&x, r1, r2);
      grow(&w1);
    }
  }
  BOND *b1 = w1.cur, *b2 = w2.cur;

  // Nothing inside the windows: c1 prolonged onto c2's last bond, c2 onto c1's, then both.
  if (prolong_c1(b2, b2) || prolong_c2(b1, b1)) return found_c_or_e_2_pc(&x, r1, r2);
  if (!robust_extend_bonds_to_cross(&x.newb1dir, o1, on1, &x.newb2dir, o2, on2, x.oldp, s1, s2, cross, gr))
    return no_c_or_e_2_pc(&x);
  if (check_cross(NULL, NULL, NULL, NULL, cross, L, -1.0, -1.0, U, dim) != GOOD_CROSS)
    return found_c_or_e_2_pc(&x, NULL, NULL);
  if (is_short_curve(newc1->curve, o1, gr, 1.0) &&
      opposite_node_crossed(oldc1, x.C1.p_opp, oldc2, newc2, &x.b2virtual, cross, gr))
    return found_c_or_e_2_pc(&x, NULL, NULL);
  if (is_short_curve(newc2->curve, o2, gr, 1.0) &&
      opposite_node_crossed(oldc2, x.C2.p_opp, oldc1, newc1, &x.b1virtual, cross, gr))
    return found_c_or_e_2_pc(&x, NULL, NULL);
  debug_print("cross_or_extend", "Cross found by double extension\n");
  return found_c_or_e_2_pc(&x, &x.newb1dir, &x.newb2dir);
}
