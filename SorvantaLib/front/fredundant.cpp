// Node surgery on two-dimensional fronts: deleting a node that only joins two curves, preparing such a
// node's curve-end states from the old interface, and inserting a point next to a node.
#include "front.h"

// Collects the curve ends at n, in-curves first: at most `max` are stored, all are counted.
static int curve_ends_at_node(NODE* n, O_CURVE* ends, int max) {
  // count keeps rising after the array is full, so a caller with room for two ends can still tell
  // that three or more meet at n.
  int count = 0;
  for (CURVE** c = n->in_curves; c && *c; ++c, ++count)
    if (count < max) {
      ends[count].curve = *c;
      ends[count].orient = NEGATIVE_ORIENTATION;
    }
  // A closed curve listed on both sides of n is stored twice, first as its end and then as its
  // start. Two entries holding the same curve therefore mean a loop, which delete_redundant_node()
  // relies on.
  for (CURVE** c = n->out_curves; c && *c; ++c, ++count)
    if (count < max) {
      ends[count].curve = *c;
      ends[count].orient = POSITIVE_ORIENTATION;
    }
  return count;
}

// Equal wave types are the whole condition; the node itself is not looked at. A NO from such a
// check makes join_at_redundant_node() leave the node in place.
int f_check_delete_redundant_node(NODE*, CURVE* c1, CURVE* c2) {
  return (wave_type(c1->hs) == wave_type(c2->hs)) ? YES : NO;
}

int insert_point_adjacent_to_node(POINT* p, CURVE* c, int orient) {
  // The orientation names the end that sits at the node: a positive curve leaves it through its
  // first bond, a negative one arrives through its last.
  BOND* b = (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
  if (debugging("insert_point_adj")) {
    printf("inserting point %llu, %g %g in bond %llu, ", point_number(p), Coords(p)[0], Coords(p)[1],
           bond_number(b, c->interface));
    printf("%g %g -> %g %g\n", Coords(b->start)[0], Coords(b->start)[1], Coords(b->end)[0],
           Coords(b->end)[1]);
  }
  if (!insert_point_in_bond(p, b, c)) {
    screen("ERROR in insert_point_adjacent_to_node(), insert_point_in_bond() failed\n");
    clean_up(ERROR);
  }
  return YES;
}

void init_redundant_node_for_deletion(NODE* rnode, NODE* old_rnode, Front* front, POINTER wave, double dt) {
  O_CURVE oc[2];
  // With fewer than two ends there is no pair to prepare. With more, the first two found are used,
  // in-curves before out-curves.
  if (curve_ends_at_node(rnode, oc, 2) < 2) return;
  static const char* const call[2] = {
      "find_correspond_of_oriented_curve(oc1,oldoc1,old_rnode,fr, old_intfc)",
      "find_correspond_of_oriented_curve(oc2,oldoc2,old_rnode,fr, old_intfc)"};
  for (int i = 0; i < 2; ++i) {
    O_CURVE oldoc;
    // Each end is looked up in the old interface before its states are set, because the
    // propagation over dt starts from the old end. A lookup that succeeds but yields no curve
    // counts as a failure too.
    if (!find_correspond_of_oriented_curve(&oc[i], &oldoc, old_rnode, front, old_rnode->interface) ||
        oldoc.curve == NULL) {
      screen("ERROR in %s(), %s failed\n", "init_redundant_node_for_deletion", call[i]);
      clean_up(ERROR);
    }
    set_states_at_node_by_propagate(front, wave, &oldoc, &oc[i], dt);
  }
}

static void print_redundant_pair(CURVE* c1, CURVE* c2, Front* front) {
  printf("c1->hs %llu ", hypersurface_number(c1->hs));
  printf("c2->hs %llu ", hypersurface_number(c2->hs));
  printf("wave type c1 = %d wave type c2 = %d\n", wave_type(c1->hs), wave_type(c2->hs));
  printf("front = %p", (void*)front);
  if (front != NULL) printf("check_delete_redundant_node %p\n", (void*)front->check_delete_redundant_node);
}

// Joins the two different curves c1 (found first) and c2 that meet at n and deletes n.
static int join_at_redundant_node(NODE* n, O_CURVE c1, O_CURVE c2, CROSS* cross, RPROBLEM* rp, Front* front) {
  bool debug = debugging("drnode");
  if (debug) {
    printf("before check_delete_redundant_node\n");
    print_redundant_pair(c1.curve, c2.curve, front);
  }
  // The check runs before anything is changed, so a refusal leaves both curves as they were.
  // Without a front or a hook the join goes ahead.
  if (front != NULL && front->check_delete_redundant_node != NULL &&
      !front->check_delete_redundant_node(n, c1.curve, c2.curve))
    return NO;
  if (debug) printf("after check_delete_redundant_node\n");
  // Joining needs one curve running into n and one running out. If both arrive (negative,
  // negative), c2 is inverted and its orientation becomes positive, so c1 is the incoming curve
  // and c2 the outgoing one.
  if (c1.orient == c2.orient) {
    invert_curve(c2.curve);
    c2.orient = (c2.orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
    if (debug) printf("after invert_curve\n");
  }
  COMPONENT neg = negative_component(c1.curve->hs), pos = positive_component(c1.curve->hs);
  // The sides can be compared only now that both curves run the same way. A mismatch is just
  // reported, and the joined curve takes the components of c1.
  if (neg != negative_component(c2.curve->hs) || pos != positive_component(c2.curve->hs)) {
    printf("WARNING: curve components do not match in delete_redundant_node()\n");
    print_curve(c1.curve);
    print_curve(c2.curve);
  }
  CURVE* cin = (c1.orient == NEGATIVE_ORIENTATION) ? c1.curve : c2.curve;
  CURVE* cout = (cin == c1.curve) ? c2.curve : c1.curve;
  INTERFACE* intfc = n->interface;
  // The current interface and the interpolation switch are shared settings, borrowed for the join.
  // Both are put back before the result is tested, so a failed join restores them as well.
  INTERFACE* saved = current_interface_if_any();
  int saved_interpolate = interpolate_intfc_states(intfc);
  set_current_interface(intfc);
  interpolate_intfc_states(intfc) = YES;
  if (debug) printf("before join_curves()\n");
  CURVE* joined = join_curves(cin, cout, neg, pos, NULL);
  if (debug) printf("after join_curves()\n");
  interpolate_intfc_states(intfc) = saved_interpolate;
  if (saved != NULL) set_current_interface(saved);
  if (joined == NULL) return NO;
  // The cross and problem records still name cin and cout, so they are moved to the joined curve
  // before the node goes.
  rcl_after_join(cross, joined, cin, cout);
  if (rp != NULL) roclists_after_join(rp, cin, NULL, cout, NULL, joined);
  delete_node(n);
  return YES;
}

int delete_redundant_node(NODE* n, CROSS* cross, RPROBLEM* rp, Front* front) {
  debug_print("drnode", "In delete_redundant_node()\n");
  if (n == NULL || n->interface == NULL || is_stationary_node(n)) return NO;
  O_CURVE ends[2];
  int count = curve_ends_at_node(n, ends, 2);
  // Three or more ends make a real junction, which must stay. A node with no curves is simply
  // deleted, and two different curves are joined.
  if (count > 2) return NO;
  if (count == 0) return delete_node(n) ? YES : NO;
  if (count == 2 && ends[0].curve != ends[1].curve)
    return join_at_redundant_node(n, ends[0], ends[1], cross, rp, front);
  // A closed curve needs its node, so the node stays and the answer is NO. The only change made
  // here is to replace an ERROR type.
  if (node_type(n) == ERROR) {
    printf("WARNING in delete_redundant_node(), Node of closed curve only with type ERROR\n");
    node_type(n) = CLOSED_NODE;
  }
  return NO;
}
