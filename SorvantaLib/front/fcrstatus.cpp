// Cross status: when the propagated curves at a node do not cross at the full step, decide what event
// stopped the crossing (another node still unpropagated, an opposite node of a short curve meeting the
// other curve, two long curves sweeping across each other, or nothing found), with the fraction of the
// step at which it happens and its position. The fractions come from the space-time traces. Short
// means `is_short_curve` with factor 1.5 on the old curve; scratch points and bonds live on the stack.
#include <cmath>
#include <cstdio>

#include "front.h"

namespace {

const double SHORT_CURVE_FACTOR = 1.5;
const double CLOSE_CURVES_SEPARATION = 1.5;  // in grid spacings
// Applied to the bond's vector, so a unit bond from (0,0) to (1,0) becomes 201 long when prolonged
// both ways and 100 long when prolonged through one end.
const double PROLONGATION = 100.0;           // bond lengths added by a prolongation

bool positive(int orient) {
  return orient == POSITIVE_ORIENTATION;
}

// A positively oriented curve has its node at the start, so the node's bond is the first one; with
// the other orientation it is the last. The helpers below rest on the same convention.
BOND* bond_at_node(O_CURVE* oc) {
  return positive(oc->orient) ? oc->curve->first : oc->curve->last;
}

BOND* bond_at_opp_node(O_CURVE* oc) {
  return positive(oc->orient) ? oc->curve->last : oc->curve->first;
}

// One step away from the node along the curve's own links. The NULL after the last bond is what
// ends the walks, and a walk that begins at a virtual bond goes on through that bond's next or
// prev.
BOND* walk_on(BOND* b, int orient) {
  return positive(orient) ? b->next : b->prev;
}

POINT* node_end(BOND* b, int orient) {
  return positive(orient) ? b->start : b->end;
}

POINT* far_end(BOND* b, int orient) {
  return positive(orient) ? b->end : b->start;
}

bool is_short(O_CURVE* oldc, Front* front) {
  return is_short_curve(oldc->curve, oldc->orient, front->rect_grid, SHORT_CURVE_FACTOR) != NO;
}

const char* yes_no(bool b) {
  return b ? "YES" : "NO";
}

unsigned long long number_of(NODE* n) {
  return (n != NULL) ? node_number(n) : 0ULL;
}

// Whether some node of intfc other than the excluded ones is still unpropagated.
bool other_node_unpropagated(INTERFACE* intfc, NODE* excluded1, NODE* excluded2) {
  // The node list ends with a NULL entry, and a missing list counts as having no nodes. A caller
  // with just one node to exempt can pass NULL as the second exclusion, since no listed entry
  // equals it.
  for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n)
    if (*n != excluded1 && *n != excluded2 && propagation_status(*n) == UNPROPAGATED_NODE) return true;
  return false;
}

void copy_xy(POINT* to, POINT* from) {
  Coords(to)[0] = Coords(from)[0];
  Coords(to)[1] = Coords(from)[1];
}

// A trace of the point moving from oldp to newp against the moving bond (oldb, newb); a meeting names
// `interact` and, when not later than *dt_frac, lowers *dt_frac to it and writes its position into pc.
// Returns the trace's fraction.
double trace_and_record_meeting(POINT* oldp, POINT* newp, BOND* oldb, BOND* newb, NODE* interact,
                                NODE** interact_node, double* dt_frac, POINT* pc, Front* front) {
  // The position goes into a scratch point first, because a meeting later than the best one so far
  // must not overwrite pc.
  POINT ptmp{};
  double t;
  // Without a meeting, the named node, *dt_frac and pc all keep what earlier traces gave them, so
  // callers can run many traces in a row and keep the best.
  if (!robust_cross_trace(front->rect_grid, oldp, newp, oldb, newb, &t, &ptmp)) return t;
  *interact_node = interact;
  // With *dt_frac at 0.6, a meeting at 0.4 lowers it to 0.4 and moves pc; a following one at 0.5
  // changes neither, though its node is still named. On a tie the later trace supplies pc.
  if (t <= *dt_frac) {
    *dt_frac = t;
    copy_xy(pc, &ptmp);
  }
  return t;
}

// The opposite node of old ck (moving to pk_opp) traced against the other curve, walked from its bond at
// the node in the old curve and from its virtual bond in the new one; the longer walk goes on against a
// zero-length bond at the shorter curve's opposite node.
double opposite_node_against_curve(O_CURVE* oldck, O_CURVE* newck, POINT* pk_opp, O_CURVE* oldc,
                                   O_CURVE* newc, BOND* bvirtual, NODE** interact_node, double* dt_frac,
                                   POINT* pc, Front* front) {
  // The path starts at the old curve's opposite node, but the node reported is the one of the new
  // curve, so the caller gets a node of the new interface.
  POINT* oldp = Opp_node_of_o_curve(oldck)->posn;
  NODE* interact = Opp_node_of_o_curve(newck);
  BOND zero{};
  // Stays at HUGE_VAL if neither curve offers a bond to trace against.
  double t = HUGE_VAL;
  BOND *ob = bond_at_node(oldc), *nb = bvirtual;
  // Bonds are paired by their place in the walk, first with first, each curve following its own
  // orientation. The loop does not stop at a meeting, since a later pair may be met at an earlier
  // fraction.
  for (; ob != NULL && nb != NULL; ob = walk_on(ob, oldc->orient), nb = walk_on(nb, newc->orient))
    t = trace_and_record_meeting(oldp, pk_opp, ob, nb, interact, interact_node, dt_frac, pc, front);
  if (ob == NULL && nb == NULL) return t;
  // At this point exactly one walk has run out. With two old bonds and four new ones, the pairs
  // 1-1 and 2-2 are done, and a zero-length bond at the old opposite node then stands in for the
  // old side against new bonds 3 and 4.
  POINT* at = (ob == NULL) ? Opp_node_of_o_curve(oldc)->posn : Opp_node_of_o_curve(newc)->posn;
  zero.start = zero.end = at;
  set_bond_length(&zero, 2);
  // Just one of these two loops has bonds left, and the order of arguments differs between them
  // because the old bond must come before the new one.
  for (; nb != NULL; nb = walk_on(nb, newc->orient))
    t = trace_and_record_meeting(oldp, pk_opp, &zero, nb, interact, interact_node, dt_frac, pc, front);
  for (; ob != NULL; ob = walk_on(ob, oldc->orient))
    t = trace_and_record_meeting(oldp, pk_opp, ob, &zero, interact, interact_node, dt_frac, pc, front);
  return t;
}

// Each curve is described at both times by its bond at the node and its bond at the opposite node.
// For the new curves the virtual bond takes the place of the bond at the node. A nonzero result
// means the sweep found a crossing.
int long_curves_trace(O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2, BOND* b1virtual,
                      BOND* b2virtual, double* dt_frac, POINT* pc, Front* front) {
  return robust_cross_curves_trace(bond_at_node(oldc1), b1virtual, bond_at_opp_node(oldc1),
                                   bond_at_opp_node(newc1), oldc1->orient, newc1->orient, bond_at_node(oldc2),
                                   b2virtual, bond_at_opp_node(oldc2), bond_at_opp_node(newc2), oldc2->orient,
                                   newc2->orient, dt_frac, pc, front);
}

void print_bond_line(const char* label, BOND* b) {
  printf("%s = %llu %g %g -> %g %g\n", label, bond_number(b, current_interface()), Coords(b->start)[0],
         Coords(b->start)[1], Coords(b->end)[0], Coords(b->end)[1]);
}

// Two-sided prolongation of b into pro (ends s0, s1): from start - 100 d to end + 100 d.
void prolong_both_ways(BOND* b, BOND* pro, POINT* s0, POINT* s1) {
  // For a bond from (0,0) to (1,0), d is (1,0) and the ends become (-100,0) and (101,0), on the
  // same line and in the same direction.
  for (int i = 0; i < 2; ++i) {
    double d = Coords(b->end)[i] - Coords(b->start)[i];
    Coords(s0)[i] = Coords(b->start)[i] - PROLONGATION * d;
    Coords(s1)[i] = Coords(b->end)[i] + PROLONGATION * d;
  }
  *pro = BOND{};
  // The prolonged bond only points at s0 and s1, so these must live as long as the bond is used;
  // the callers keep all three in the same stack frame.
  pro->start = s0;
  pro->end = s1;
  // Needed because the reset above clears the stored length along with the links.
  set_bond_length(pro, 2);
}

// One-sided prolongation through the node end of a direction bond of a curve of the given orientation.
void prolong_through_node_end(BOND* b, int orient, BOND* pro, POINT* s0, POINT* s1) {
  // The end away from the node stays put and the node end moves out to 100 bond vectors from it.
  // For a bond from (0,0) to (1,0), a positive orientation gives (-99,0) to (1,0), the other gives
  // (0,0) to (100,0).
  for (int i = 0; i < 2; ++i) {
    double d = Coords(b->end)[i] - Coords(b->start)[i];
    if (positive(orient)) {
      Coords(s0)[i] = Coords(b->end)[i] - PROLONGATION * d;
      Coords(s1)[i] = Coords(b->end)[i];
    } else {
      Coords(s0)[i] = Coords(b->start)[i];
      Coords(s1)[i] = Coords(b->start)[i] + PROLONGATION * d;
    }
  }
  *pro = BOND{};
  pro->start = s0;
  pro->end = s1;
  set_bond_length(pro, 2);
}

// The largest scaled distance from the points of c to the nearest points of `to`.
double farthest_from_curve(CURVE* c, CURVE* to, Front* front) {
  // Distances are never negative, so 0 is a neutral start for the maximum.
  double worst = 0.0;
  auto measure = [&](POINT* p) {
    double ans[MAXD], t;
    HYPER_SURF_ELEMENT* hse = NULL;
    HYPER_SURF* hs = NULL;
    // The block search answers NO for a curve beyond its ring limit; the full scan settles those.
    if (!nearest_interface_point(Coords(p), COMP_NONE, to->interface, 2, Hyper_surf(to), ans, &t, &hse,
                                 &hs) &&
        !long_nearest_interface_point(Coords(p), COMP_NONE, to->interface, 2, Hyper_surf(to), ans, &t, &hse,
                                      &hs)) {
      // A point that neither search can place is treated as an error and not skipped, since
      // leaving it out could make the curves look closer than they are.
      screen("ERROR in are_curves_close(), nearest_interface_point() failed\n");
      clean_up(ERROR);
    }
    // The separation is scaled by the grid spacings h, which is why the result can be compared
    // with a limit given in spacings.
    worst = std::fmax(worst, _scaled_separation(Coords(p), ans, front->rect_grid->h, 2));
  };
  // The two nodes are measured by themselves and the loop then takes the end of each bond but the
  // last, so interior points come up once. A curve of three bonds adds two points there, a curve
  // of one bond adds none.
  measure(c->start->posn);
  measure(c->end->posn);
  for (BOND* b = c->first; b != NULL && b != c->last; b = b->next) measure(b->end);
  return worst;
}

// Both directions are needed: a curve lying along part of a longer one is near it everywhere,
// while the far part of the longer one is not near it. Largest distances of 0.4 and 3.0 give 3.0,
// which is not close; exactly 1.5 is not close either.
bool are_curves_close(O_CURVE* oldc1, O_CURVE* oldc2, Front* front) {
  return std::fmax(farthest_from_curve(oldc2->curve, oldc1->curve, front),
                   farthest_from_curve(oldc1->curve, oldc2->curve, front)) < CLOSE_CURVES_SEPARATION;
}

// Moves the node end of a virtual bond outward by its own scaled length times its vector.
void push_node_end_outward(BOND* bvirtual, int orient, Front* front) {
  // The length is measured once, before either coordinate moves, so both are stretched by the same
  // factor. With a scaled length of 2 the node end finishes at three times its former vector from
  // the far end. The point itself is changed, so the caller's virtual bond stays stretched.
  double L = scaled_bond_length(bvirtual, front->rect_grid->h, 2);
  POINT *ne = node_end(bvirtual, orient), *fe = far_end(bvirtual, orient);
  for (int i = 0; i < 2; ++i) Coords(ne)[i] += L * (Coords(ne)[i] - Coords(fe)[i]);
}

// Hands the status back so that an exit can log and return in a single statement.
int leave_cross_status(int status) {
  debug_print("status", "Left find_cross_status(), status = %s\n", node_status_as_string(status));
  return status;
}

}  // namespace

// The tests run from the cheapest explanation to the costliest: an unpropagated node, then two
// long curves, then the opposite nodes of short ones. *dt_frac must hold an upper bound on entry,
// such as 1.0, because the short-curve traces compare against it and only ever lower it.
int find_cross_status(int cr_stat, O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2, O_CURVE* newc2,
                      POINT* p1_opp, POINT* p2_opp, BOND* b1virtual, BOND* b2virtual, POINT* pc,
                      NODE** interact_node1, NODE** interact_node2, Front* front, POINTER wave,
                      double* dt_frac, double dt) {
  (void)wave;
  (void)dt;
  debug_print("status", "Entered find_cross_status()\n");
  *interact_node1 = *interact_node2 = NULL;
  // Decided before any trace runs, so with this status *dt_frac and pc are still as the caller
  // left them.
  if (other_node_unpropagated(newc1->curve->interface, Node_of_o_curve(newc1), Node_of_o_curve(newc2)))
    return leave_cross_status(PSEUDOCROSS_NODE_NODE);
  // Shortness is judged on the curves as they were before the step, so the choice of branch does
  // not depend on how far the new ones moved.
  bool sc1 = is_short(oldc1, front), sc2 = is_short(oldc2, front);
  debug_print("status", "is_short_curve: sc1 %d  sc2 %d\n", (int)sc1, (int)sc2);
  if (!sc1 && !sc2) {
    if (debugging("status")) {
      printf("In find_cross_status\n");
      printf("WARNING: No intersection of long curves\n");
    }
    // The sweep is tried only when the full step reported no cross at all. Any other cr_stat on
    // two long curves goes straight to ERROR_NODE.
    if (cr_stat == NO_CROSS &&
        long_curves_trace(oldc1, newc1, oldc2, newc2, b1virtual, b2virtual, dt_frac, pc, front)) {
      *interact_node1 = Opp_node_of_o_curve(newc1);
      *interact_node2 = Opp_node_of_o_curve(newc2);
      return leave_cross_status(CROSS_PAST_CURVE_NODE);
    }
    printf("WARNING in find_cross_status(), ERROR_NODE status found at long curves\n");
    return leave_cross_status(ERROR_NODE);
  }
  // Kept for the debugging output at the end; the result itself comes through *dt_frac.
  double dt_tmp = HUGE_VAL;
  if (sc1) {
    dt_tmp = opposite_node_against_curve(oldc1, newc1, p1_opp, oldc2, newc2, b2virtual, interact_node1,
                                         dt_frac, pc, front);
    debug_print("status", "c1 short: interact_node %llu pans %g %g dt_frac %g\n", number_of(*interact_node1),
                Coords(pc)[0], Coords(pc)[1], *dt_frac);
  }
  // When both curves are short this second pass works on the *dt_frac and pc left by the first. If
  // the first met at 0.3 and this one meets at 0.5, the fraction and position stay those of the
  // first, while both nodes are named.
  if (sc2) {
    dt_tmp = opposite_node_against_curve(oldc2, newc2, p2_opp, oldc1, newc1, b1virtual, interact_node2,
                                         dt_frac, pc, front);
    debug_print("status", "c2 short: interact_node %llu pans %g %g dt_frac %g\n", number_of(*interact_node2),
                Coords(pc)[0], Coords(pc)[1], *dt_frac);
  }
  if (*interact_node1 != NULL || *interact_node2 != NULL) {
    // Curves that share their opposite node would name it twice, so it is then reported in the
    // first slot alone.
    if (*interact_node1 == *interact_node2) *interact_node2 = NULL;
    debug_print("status", "Left find_cross_status(), status = CROSS_NODE_NODE\n");
    return CROSS_NODE_NODE;
  }
  printf("WARNING in find_cross_status(), No cross for partial time propagation\n");
  printf("ERROR_NODE status returned\n");
  if (debugging("find_cross_status")) {
    printf("dt_tmp *dt_frac = %g %g\n", dt_tmp, *dt_frac);
    printf("sc1 sc2 = %d %d\n", (int)sc1, (int)sc2);
    print_bond_line("b1virtual", b1virtual);
    printf("old,new c1:\n");
    print_o_curve(oldc1);
    print_o_curve(newc1);
    print_bond_line("b2virtual", b2virtual);
    printf("old,new c2:\n");
    print_o_curve(oldc2);
    print_o_curve(newc2);
  }
  return leave_cross_status(ERROR_NODE);
}

void find_partial_time_cross(BOND* oldb, BOND* newb, int old_orient, int new_orient, POINT* oldp,
                             NODE* interact, POINT* newp, double* dt_frac, POINT* pc, NODE** interact_node,
                             Front* front) {
  for (; oldb != NULL && newb != NULL; oldb = walk_on(oldb, old_orient), newb = walk_on(newb, new_orient))
    trace_and_record_meeting(oldp, newp, oldb, newb, interact, interact_node, dt_frac, pc, front);
}

// Traces the opposite node against the old bond at the node and the new direction bond stretched
// through its node end. This catches a path that passes beyond the end of the new curve. With no
// direction bond there is nothing to stretch, and the outputs stay as they were.
void find_partial_time_cross_by_extension(O_CURVE* oldc, O_CURVE* newc, BOND* newbdir, NODE* old_opp_node,
                                          NODE* interact, POINT* newp, double* dt_frac, POINT* pc,
                                          NODE** interact_node, Front* front) {
  if (newbdir == NULL) return;
  POINT s0{}, s1{};
  BOND prolonged;
  prolong_through_node_end(newbdir, newc->orient, &prolonged, &s0, &s1);
  trace_and_record_meeting(old_opp_node->posn, newp, bond_at_node(oldc), &prolonged, interact, interact_node,
                           dt_frac, pc, front);
}

namespace {

// The opposite node of old ck (moving to pk_opp) against the other curve (old c, new c from its virtual
// bond), and when that meets nothing against the prolonged direction bond of new c.
void partial_time_cross_of_opposite_node(O_CURVE* oldck, O_CURVE* newck, POINT* pk_opp, O_CURVE* oldc,
                                         O_CURVE* newc, BOND* bvirtual, BOND* newbdir, double* dt_frac,
                                         POINT* pc, NODE** interact_node, Front* front) {
  find_partial_time_cross(bond_at_node(oldc), bvirtual, oldc->orient, newc->orient,
                          Opp_node_of_o_curve(oldck)->posn, Opp_node_of_o_curve(newck), pk_opp, dt_frac, pc,
                          interact_node, front);
  // The extension is a fallback: a meeting with the curve's real bonds takes precedence, even one
  // whose fraction was too late to lower *dt_frac. The test relies on the public function having
  // cleared both nodes.
  if (*interact_node == NULL)
    find_partial_time_cross_by_extension(oldc, newc, newbdir, Opp_node_of_o_curve(oldck),
                                         Opp_node_of_o_curve(newck), pk_opp, dt_frac, pc, interact_node,
                                         front);
}

}  // namespace

// Works like find_cross_status() with two more chances for a crossing: long curves that run close
// together are treated like short ones, and a curve may be met on its prolonged direction bond.
// Here too *dt_frac must hold an upper bound on entry.
int find_cross_or_extend_to_cross_status(int cr_stat, O_CURVE* oldc1, O_CURVE* newc1, O_CURVE* oldc2,
                                         O_CURVE* newc2, POINT* p1_opp, POINT* p2_opp, BOND* b1virtual,
                                         BOND* b2virtual, BOND* newb1dir, BOND* newb2dir, POINT* pc,
                                         NODE** interact_node1, NODE** interact_node2, Front* front,
                                         POINTER wave, double* dt_frac) {
  (void)wave;
  debug_print("status", "Entered find_cross_or_extend_to_cross_status\n");
  *interact_node1 = *interact_node2 = NULL;
  bool sc1 = is_short(oldc1, front), sc2 = is_short(oldc2, front);
  if (other_node_unpropagated(newc1->curve->interface, Node_of_o_curve(newc1), Node_of_o_curve(newc2))) {
    debug_print("status", "Left find_cross_or_extend_to_cross_status() PSEUDOCROSS_NODE_NODE\n");
    return PSEUDOCROSS_NODE_NODE;
  }
  // The distance test searches for a nearest point for every point of both curves, so it runs only
  // when neither curve is short; otherwise the answer would not change the branch taken.
  bool curves_close = !sc1 && !sc2 && are_curves_close(oldc1, oldc2, front);
  bool debug = debugging("status");
  if (debug) {
    printf("sc1 = %s, sc2 = %s, curves_close = %s\n", yes_no(sc1), yes_no(sc2), yes_no(curves_close));
    if (cr_stat != NO_CROSS) {
      printf("cr_stat %d, ", cr_stat);
      // cr_stat is tested bit by bit, so both names can be printed for one value.
      if (cr_stat & END_OF_CURVE_CROSS) printf("END_OF_CURVE_CROSS");
      if (cr_stat & OUT_OF_BOUNDS_CROSS) printf("OUT_OF_BOUNDS_CROSS");
      printf("\n");
    } else {
      printf("cr_stat = NO_CROSS\n");
    }
  }
  if (sc1 || sc2 || curves_close) {
    // Close curves have both opposite nodes traced although neither curve is short. With only the
    // first curve short, the second pass is skipped and *interact_node2 stays NULL.
    if (sc1 || curves_close)
      partial_time_cross_of_opposite_node(oldc1, newc1, p1_opp, oldc2, newc2, b2virtual, newb2dir, dt_frac,
                                          pc, interact_node1, front);
    if (sc2 || curves_close)
      partial_time_cross_of_opposite_node(oldc2, newc2, p2_opp, oldc1, newc1, b1virtual, newb1dir, dt_frac,
                                          pc, interact_node2, front);
    if (*interact_node1 != NULL || *interact_node2 != NULL) {
      if (*interact_node1 == *interact_node2) *interact_node2 = NULL;
      debug_print("status", "Left find_cross_or_extend_to_cross_status(), CROSS_NODE_NODE\n");
      return CROSS_NODE_NODE;
    }
    printf("WARNING in find_cross_or_extend_to_cross_status(), No cross for partial time propagation\n");
    printf("ERROR_NODE status being returned\n");
    if (debug) {
      printf("*dt_frac = %g\n", *dt_frac);
      printf("sc1 = %s, sc2 = %s, curves_close = %s\n", yes_no(sc1), yes_no(sc2), yes_no(curves_close));
      print_bond_line("b1virtual", b1virtual);
      if (newb1dir != NULL) print_bond_line("newb1dir", newb1dir);
      printf("oldc1\n");
      print_o_curve(oldc1);
      printf("newc1\n");
      print_o_curve(newc1);
      printf("b2virtual\n");
      print_bond(b2virtual);
      printf("newb2dir\n");
      if (newb2dir != NULL) print_bond(newb2dir);
      printf("oldc2\n");
      print_o_curve(oldc2);
      printf("newc2\n");
      print_o_curve(newc2);
    }
    return ERROR_NODE;
  }
  printf("WARNING in find_cross_or_extend_to_cross_status(), No intersection of long curves\n");
  // Long curves that are not close get their virtual bonds stretched at the node before the sweep,
  // so that a crossing just beyond their ends can be found. This happens whatever cr_stat is, so
  // the caller's points have moved even when ERROR_NODE comes back.
  push_node_end_outward(b1virtual, newc1->orient, front);
  push_node_end_outward(b2virtual, newc2->orient, front);
  if (cr_stat == NO_CROSS &&
      long_curves_trace(oldc1, newc1, oldc2, newc2, b1virtual, b2virtual, dt_frac, pc, front)) {
    debug_print("status", "Left find_cross_or_extend_to_cross_status(), CROSS_PAST_CURVE_NODE\n");
    return CROSS_PAST_CURVE_NODE;
  }
  printf("WARNING in find_cross_or_extend_to_cross_status(), ERROR_NODE detected\n");
  debug_print("status", "Left find_cross_or_extend_to_cross_status() ERROR_NODE\n");
  return ERROR_NODE;
}

// One curve is traced against a single bond here, so no node is reported and a long curve ends the
// search with NO_CROSS_NODE instead of a sweep. *dt_frac must be set on entry, since a meeting can
// only lower it.
int find_D_extend_status(O_CURVE* oldc1, O_CURVE* newc1, POINT* p1_opp, BOND* oldb2, BOND* newb2, POINT* pc,
                         double dt, Front* front, POINTER wave, double* dt_frac) {
  (void)dt;
  (void)wave;
  debug_print("status", "Entered find_D_extend_status\n");
  bool debug = debugging("status");
  // Only the node of the first curve is exempt from the check, as there is no second curve whose
  // node could be still in progress.
  if (other_node_unpropagated(newc1->curve->interface, Node_of_o_curve(newc1), NULL)) {
    debug_print("status", "Left find_D_extend_status(), status = %s\n",
                node_status_as_string(PSEUDOCROSS_NODE_NODE));
    return PSEUDOCROSS_NODE_NODE;
  }
  auto print_items = [&]() {
    printf("oldb2 - ");
    print_bond(oldb2);
    printf("newb2 - ");
    print_bond(newb2);
    printf("oldc1 - ");
    print_o_curve(oldc1);
    printf("newc1 - ");
    print_o_curve(newc1);
  };
  if (!is_short(oldc1, front)) {
    if (debug) {
      printf("WARNING in find_D_extend_status(), No intersection of long curves\n");
      print_items();
      printf("old interface\n");
      print_interface(oldc1->curve->interface);
    }
    debug_print("status", "Left find_D_extend_status(), status = NO_CROSS_NODE\n");
    return NO_CROSS_NODE;
  }
  double d[2] = {Coords(newb2->end)[0] - Coords(newb2->start)[0],
                 Coords(newb2->end)[1] - Coords(newb2->start)[1]};
  // A bond this short has no usable direction, and stretching it a hundredfold would not give it
  // one. It is taken as a meeting at the very start of the step, with fraction 0.
  if (scaled_hypot(d, front->rect_grid->h, 2) < i_user_interface(front->interf)._tol_4) {
    *dt_frac = 0.0;
    debug_print("status", "Left find_D_extend_status(), status = CROSS_NODE_NODE\n");
    return CROSS_NODE_NODE;
  }
  POINT s0{}, s1{};
  BOND prolonged;
  prolong_both_ways(newb2, &prolonged, &s0, &s1);
  double t;
  // With a single trace there is no earlier position to protect, so pc is handed over directly.
  // The minimum keeps the fraction from rising: 0.4 against an incoming 1.0 gives 0.4, and 0.9
  // against 0.7 leaves 0.7.
  if (robust_cross_trace(front->rect_grid, Opp_node_of_o_curve(oldc1)->posn, p1_opp, oldb2, &prolonged, &t,
                         pc)) {
    *dt_frac = std::fmin(t, *dt_frac);
    debug_print("status", "Left find_D_extend_status(), status = %s\n", "CROSS_NODE_NODE");
    return CROSS_NODE_NODE;
  }
  printf("WARNING in find_D_extend_status(), No intersection for partial time prop\n");
  printf("ERROR_NODE status being returned\n");
  if (debug) {
    printf("dt_tmp %g *dt_frac %g\n", t, *dt_frac);
    print_items();
  }
  debug_print("status", "Left find_D_extend_status(), status = ERROR_NODE\n");
  return ERROR_NODE;
}

// Follows the same order as find_D_extend_status(), but the old side of the trace is the second
// curve's bond at its node, and moments and n are passed through to the trace untouched. Only the
// first curve has to be short; the second one's length is not tested.
int find_H_extend_status(O_CURVE* oldc1, O_CURVE* newc1, POINT* p1_opp, O_CURVE* oldc2, O_CURVE* newc2,
                         double* moments, int n, BOND* newb2, POINT* pc, Front* front, POINTER wave,
                         double* dt_frac) {
  (void)wave;
  debug_print("H_extend", "Entered find_H_extend_status()\n");
  if (debugging("H_extend_status")) {
    printf("newc1 - ");
    print_o_curve(newc1);
    printf("newb2 - ");
    print_bond(newb2);
    printf("newc2 - ");
    print_o_curve(newc2);
  }
  // Every exit goes through this, so the log shows a status for each entry.
  auto leave = [](int status) {
    debug_print("H_extend", "Left find_H_extend_status(), status = %s\n", node_status_as_string(status));
    return status;
  };
  if (other_node_unpropagated(newc1->curve->interface, Node_of_o_curve(newc1), Node_of_o_curve(newc2)))
    return leave(PSEUDOCROSS_NODE_NODE);
  bool debug = debugging("H_extend");
  if (!is_short(oldc1, front)) {
    printf("WARNING in find_H_extend_status(), No intersection of long curves\n");
    if (debug) {
      printf("oldc1 - ");
      print_o_curve(oldc1);
      printf("newc1 - ");
      print_o_curve(newc1);
      printf("newb2 - ");
      print_bond(newb2);
      printf("oldc2 - ");
      print_o_curve(oldc2);
      printf("newc2 - ");
      print_o_curve(newc2);
    }
    return leave(NO_CROSS_NODE);
  }
  POINT s0{}, s1{};
  BOND prolonged;
  prolong_both_ways(newb2, &prolonged, &s0, &s1);
  // Takes dt_frac itself, not a local fraction as in find_D_extend_status(), so how it is updated
  // is left to the trace.
  if (robust_H_extend_cross_trace(Opp_node_of_o_curve(oldc1)->posn, p1_opp, bond_at_node(oldc2), &prolonged,
                                  Node_of_o_curve(oldc2)->posn, moments, n, dt_frac, pc, front))
    return leave(CROSS_NODE_NODE);
  printf("WARNING in find_H_extend_status(), No intersection for partial time prop\n");
  printf("ERROR_NODE status being returned\n");
  if (debug) {
    printf("*dt_frac %g\n", *dt_frac);
    printf("oldc1 - ");
    print_o_curve(oldc1);
    printf("newc1 - ");
    print_o_curve(newc1);
    printf("oldc2 - ");
    print_o_curve(oldc2);
    printf("newc2 - ");
    print_o_curve(newc2);
  }
  return leave(ERROR_NODE);
}

// The same sequence of tests with a circle in place of a second curve: the path of the opposite
// node, from its old position to p_opp, is traced using the old node's position and the radius. As
// with the other extensions, a long curve gives NO_CROSS_NODE.
int find_circle_cross_status(O_CURVE* oldc, O_CURVE* newc, POINT* p_opp, POINT* pc, Front* front,
                             double* dt_frac, double radius) {
  if (other_node_unpropagated(newc->curve->interface, Node_of_o_curve(newc), NULL))
    return PSEUDOCROSS_NODE_NODE;
  if (!is_short(oldc, front)) {
    printf("WARNING in find_circle_cross_status(), No intersection of long curves\n");
    return NO_CROSS_NODE;
  }
  if (robust_circle_cross_trace(Opp_node_of_o_curve(oldc)->posn, p_opp, Node_of_o_curve(oldc)->posn, NULL,
                                radius, dt_frac, pc))
    return CROSS_NODE_NODE;
  printf("WARNING in find_circle_cross_status(), No intersection for partial time prop\n");
  printf("ERROR_NODE status being returned\n");
  return ERROR_NODE;
}
