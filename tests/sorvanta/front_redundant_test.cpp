// Node surgery of two-dimensional fronts: deleting a node that only joins two curves, the node's
// curve-end states from the propagated old node, the exchange of a point's sides, a point inserted
// next to a node, and the boundary curve that follows a curve at a node.
#include <vector>

#include "front_test_support.h"

namespace {

// Each test builds a small planar interface, tags curve ends with distinct first state values,
// runs one node operation and reads the tags and the connectivity back, so a side swap or a wrong
// partner shows up as a wrong number. front_interface has to run first, because node_at and
// make_curve take no interface argument. The front starts zeroed, and a test sets just the fields
// its operation needs, such as sizest, interf or point_propagate.
class FrontRedundantTest : public FrontTest {
 protected:
  Front front = front_test::zero_front();
  // Only the address matters here; the value is not read in these tests. A null handle makes the
  // node-state propagation do nothing.
  int wave = 0;  // a non-null wave handle
  POINTER wave_handle() { return (POINTER)&wave; }
};

// The first component serves as the tag that tells which curve end and side a state came from.
double redundant_first(Locstate s) {
  return values(s)[0];
}

// Two curves leaving the node n at (0, 0): one to (1, 0), one to (-1, 0), with components that agree
// once the second is inverted.
struct TwoOut {
  INTERFACE* intfc;
  NODE* n;
  CURVE* right;
  CURVE* left;
};

// Both curves start at n, so they can't be joined head to tail as built. Inverting the left one
// makes it run from (-1, 0) to n and swaps its components 2, 1 to 1, 2, which then match the right
// curve's. The tags 5 to 8 sit at the far ends, the ones that survive the join.
TwoOut two_out_curves() {
  TwoOut t;
  t.intfc = front_interface(2, kState16);
  // Set before the join so that the first test can check that the flag is still YES afterwards.
  interpolate_intfc_states(t.intfc) = YES;
  t.n = node_at(0, 0);
  t.right = curve_through(t.n, node_at(1, 0), {{0.5, 0}}, 1, 2);
  t.left = curve_through(t.n, node_at(-1, 0), {{-0.5, 0}}, 2, 1);
  fill_state(left_end_state(t.left), {5, 0});
  fill_state(right_end_state(t.left), {6, 0});
  fill_state(left_end_state(t.right), {7, 0});
  fill_state(right_end_state(t.right), {8, 0});
  return t;
}

TEST_F(FrontRedundantTest, TwoOutCurvesAreJoinedAfterInvertingTheSecond) {
  TwoOut t = two_out_curves();
  ASSERT_EQ(delete_redundant_node(t.n, NULL, NULL, &front), YES);
  // The node is still read after its deletion; a null interface pointer is what marks it as
  // deleted.
  EXPECT_EQ(t.n->interface, nullptr);
  ASSERT_EQ(size_of_pointers(t.intfc->curves), 1);
  CURVE* c = t.intfc->curves[0];
  EXPECT_DOUBLE_EQ(Coords(c->start->posn)[0], -1);
  EXPECT_DOUBLE_EQ(Coords(c->end->posn)[0], 1);
  // Each curve has three points, its two nodes and one interior point, and the shared one counts
  // once: 3 + 3 - 1 = 5. The old node's position therefore stays as an interior point.
  EXPECT_EQ(c->num_points, 5);
  EXPECT_EQ(negative_component(c->hs), 1);
  EXPECT_EQ(positive_component(c->hs), 2);
  // The inverted curve's far states changed sides; the other curve's stayed.
  EXPECT_EQ(redundant_first(left_start_state(c)), 6);
  EXPECT_EQ(redundant_first(right_start_state(c)), 5);
  EXPECT_EQ(redundant_first(left_end_state(c)), 7);
  EXPECT_EQ(redundant_first(right_end_state(c)), 8);
  EXPECT_EQ(interpolate_intfc_states(t.intfc), YES);
}

TEST_F(FrontRedundantTest, TheJoinUpdatesTheOtherCrosses) {
  TwoOut t = two_out_curves();
  CROSS head{}, other{};
  // The second cross is reached through the list's links, so both of its curve pointers have to be
  // redirected although only the head is passed in.
  head.next = &other;
  other.prev = &head;
  other.c1 = t.left;
  other.c2 = t.right;
  ASSERT_EQ(delete_redundant_node(t.n, &head, NULL, &front), YES);
  EXPECT_EQ(other.c1, t.intfc->curves[0]);
  EXPECT_EQ(other.c2, t.intfc->curves[0]);
}

TEST_F(FrontRedundantTest, TheJoinedCurveReplacesBothInTheProblemsFamily) {
  TwoOut t = two_out_curves();
  RPROBLEM* rp = NULL;
  raise_rproblem(&rp, {t.n}, t.intfc, NULL);
  ASSERT_NE(rp, nullptr);
  // Both entries have positive orientation because both curves start at n. The family holds two
  // entries before the join and has to end with a single one for the joined curve.
  init_cfamily(&rp->angle_ordered_curves, t.right, POSITIVE_ORIENTATION);
  O_CURVE* oc = NULL;
  init_o_curve(&oc, t.left, POSITIVE_ORIENTATION);
  add_oc_curve_to_family(oc, &rp->angle_ordered_curves);
  ASSERT_EQ(delete_redundant_node(t.n, NULL, rp, &front), YES);
  ASSERT_EQ(size_of_pointers(t.intfc->curves), 1);
  O_CURVE_FAMILY* f = rp->angle_ordered_curves;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->first, f->last);  // one entry less
  EXPECT_EQ(f->first->curve, t.intfc->curves[0]);
  free_rp_list(&rp);
}

TEST_F(FrontRedundantTest, NodesThatAreNotRedundantStay) {
  TwoOut t = two_out_curves();
  // The node has exactly two curve ends throughout this loop, so the type alone causes each
  // refusal. A refusal changes nothing, which lets the same node be tried again.
  for (int type : {FIXED_NODE, PASSIVE_NODE, SOURCE_NODE, SINK_NODE}) {
    node_type(t.n) = type;
    EXPECT_EQ(delete_redundant_node(t.n, NULL, NULL, &front), NO) << type;
  }
  node_type(t.n) = NEUMANN_NODE;
  make_curve(1, 2, node_at(0, 1), t.n);  // a third curve end
  EXPECT_EQ(delete_redundant_node(t.n, NULL, NULL, &front), NO);
  EXPECT_EQ(size_of_pointers(t.intfc->curves), 3);
  EXPECT_EQ(delete_redundant_node(NULL, NULL, NULL, &front), NO);
}

TEST_F(FrontRedundantTest, TheFrontsCheckMayVetoTheJoin) {
  TwoOut t = two_out_curves();
  // The other tests leave this hook unset. With it, a Neumann curve and a physics curve may not be
  // joined, while two Neumann curves may.
  front.check_delete_redundant_node = f_check_delete_redundant_node;
  wave_type(t.left->hs) = NEUMANN_BOUNDARY;
  wave_type(t.right->hs) = FIRST_PHYSICS_WAVE_TYPE;
  EXPECT_EQ(delete_redundant_node(t.n, NULL, NULL, &front), NO);
  // The veto has to come before the inversion; had the curve been inverted first, its start would
  // now be the node at (-1, 0).
  EXPECT_EQ(t.left->start, t.n);  // not inverted
  wave_type(t.right->hs) = NEUMANN_BOUNDARY;
  EXPECT_EQ(delete_redundant_node(t.n, NULL, NULL, &front), YES);
}

TEST_F(FrontRedundantTest, ANodeWithoutCurvesIsDeletedAndALoopNodeOfTypeErrorBecomesClosed) {
  INTERFACE* intfc = front_interface(2, kState16);
  NODE* lone = node_at(5, 5);
  EXPECT_EQ(delete_redundant_node(lone, NULL, NULL, &front), YES);
  EXPECT_EQ(lone->interface, nullptr);
  CURVE* loop = unit_square();
  // A closed loop has its start and end at one node, so there is no second curve to join. The call
  // returns NO, yet it still changes the node's type.
  node_type(loop->start) = ERROR;
  EXPECT_EQ(delete_redundant_node(loop->start, NULL, NULL, &front), NO);
  EXPECT_EQ(node_type(loop->start), CLOSED_NODE);
  CURVE* open = make_curve(1, 2, node_at(3, 3), node_at(4, 4));
  EXPECT_EQ(delete_redundant_node(open->start, NULL, NULL, &front), NO);  // one curve end
  EXPECT_EQ(size_of_pointers(intfc->curves), 2);
}

TEST_F(FrontRedundantTest, PointsAreInsertedNextToEitherNode) {
  front_interface(2, kState16);
  CURVE* c = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}});
  double a[2] = {0.5, 0}, b[2] = {2.5, 0};
  // The orientation picks the node: positive means the curve's start, negative its end. The points
  // at 0, 1, 2, 3 become 0, 0.5, 1, 2, 2.5, 3, so the first bond now ends at 0.5 and the last one
  // starts at 2.5.
  EXPECT_EQ(insert_point_adjacent_to_node(Point(a), c, POSITIVE_ORIENTATION), YES);
  EXPECT_EQ(insert_point_adjacent_to_node(Point(b), c, NEGATIVE_ORIENTATION), YES);
  EXPECT_DOUBLE_EQ(Coords(c->first->end)[0], 0.5);
  EXPECT_DOUBLE_EQ(Coords(c->last->start)[0], 2.5);
  EXPECT_EQ(c->num_points, 6);
}

// The point propagation of the tests: the new point one unit right of the old, with states
// (10 + x, 20 + x) of the old point's x.
void shift_right(Front*, POINTER, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF*, double,
                 double* V) {
  Coords(newp)[0] = Coords(oldp)[0] + 1;
  Coords(newp)[1] = Coords(oldp)[1];
  // An old point at x = 2 gives 12 on the left and 22 on the right. The shift does not depend on
  // the time step, so expected values stay whole numbers.
  fill_point_states(newp, 10 + Coords(oldp)[0], 0, 20 + Coords(oldp)[0], 0);
  V[0] = 1;
}

TEST_F(FrontRedundantTest, NodeStatesComeFromThePropagatedOldNodeSwappedWhenOrientationsDiffer) {
  INTERFACE* intfc = front_interface(2, kState16);
  front.sizest = kState16;
  front.interf = intfc;
  front.point_propagate = shift_right;
  CURVE* oldc = make_curve(1, 2, node_at(2, 0), node_at(4, 0));
  CURVE* newc = make_curve(1, 2, node_at(3, 0), node_at(5, 0));
  O_CURVE oldoc{oldc, POSITIVE_ORIENTATION, NULL, NULL};
  O_CURVE newoc{newc, POSITIVE_ORIENTATION, NULL, NULL};
  set_states_at_node_by_propagate(&front, wave_handle(), &oldoc, &newoc, 0.1);
  EXPECT_EQ(redundant_first(left_start_state(newc)), 12);
  EXPECT_EQ(redundant_first(right_start_state(newc)), 22);
  // The propagated states belong in the curve's end states; the node point's own left and right
  // states are left zeroed.
  EXPECT_EQ(redundant_first(left_state(newc->start->posn)), 0);  // cleared
  EXPECT_EQ(redundant_first(right_state(newc->start->posn)), 0);

  newoc.orient = NEGATIVE_ORIENTATION;  // the old start meets the new end
  set_states_at_node_by_propagate(&front, wave_handle(), &oldoc, &newoc, 0.1);
  // The position is carried over as well: the old start at x = 2 moves to 3, and the new curve's
  // end, built at 5, is placed there. Its sides are swapped because the two curves run in opposite
  // directions at the node.
  EXPECT_DOUBLE_EQ(Coords(newc->end->posn)[0], 3);
  EXPECT_EQ(redundant_first(left_end_state(newc)), 22);
  EXPECT_EQ(redundant_first(right_end_state(newc)), 12);

  // The value -1 is one that no propagation here produces, so finding it again shows that neither
  // of the next two calls wrote to the curve.
  fill_state(left_end_state(newc), {-1, 0});
  set_states_at_node_by_propagate(&front, NULL, &oldoc, &newoc, 0.1);  // no wave: nothing
  set_states_at_node_by_propagate(&front, wave_handle(), NULL, &newoc, 0.1);
  EXPECT_EQ(redundant_first(left_end_state(newc)), -1);
}

TEST_F(FrontRedundantTest, ExchangingSidesFollowsALargerStateSize) {
  front_interface(2, kState16);
  front.sizest = kState16;
  double x[2] = {0, 0};
  POINT* small = Point(x);
  fill_point_states(small, 1, 2, 3, 4);
  reverse_states_at_point(small, &front);
  EXPECT_EQ(values(left_state(small))[1], 4);
  EXPECT_EQ(values(right_state(small))[0], 1);

  const size_t big = 4 * sizeof(double);
  front.interf = front_interface(2, big);
  // The size doubles from two to four doubles after a first exchange has already run. An exchange
  // still working with the earlier size would leave components 2 and 3 on their old sides, which
  // is why all four are checked.
  front.sizest = big;
  POINT* p = Point(x);
  for (int k = 0; k < 4; ++k) {
    values(left_state(p))[k] = k;
    values(right_state(p))[k] = 10 + k;
  }
  reverse_states_at_point(p, &front);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(values(left_state(p))[k], 10 + k);
    EXPECT_EQ(values(right_state(p))[k], k);
  }
}

TEST_F(FrontRedundantTest, ARedundantNodeTakesTheStatesOfItsOldNodePropagated) {
  INTERFACE* old_intfc = front_interface(2, kState16);
  NODE* old_n = node_at(0, 0);
  curve_through(node_at(-1, 0), old_n, {{-0.5, 0}}, 1, 2);
  curve_through(old_n, node_at(1, 0), {{0.5, 0}}, 1, 2);
  // This has to be set before the copy, so that the copied curves can be matched to their
  // originals when the old node's curves are looked up.
  set_add_to_correspond_list(YES);
  INTERFACE* new_intfc = copy_interface(old_intfc);
  ASSERT_NE(new_intfc, nullptr);
  NODE* n = NULL;
  // The copy has its own nodes, so the redundant one is found by position; it is the only node
  // with x = 0.
  for (NODE** nn = new_intfc->nodes; nn && *nn; ++nn)
    if (Coords((*nn)->posn)[0] == 0) n = *nn;
  ASSERT_NE(n, nullptr);
  front.sizest = kState16;
  front.interf = new_intfc;
  front.point_propagate = shift_right;
  init_redundant_node_for_deletion(n, old_n, &front, wave_handle(), 0.1);
  CURVE* in = n->in_curves[0];
  CURVE* out = n->out_curves[0];
  // Old and new curves run the same way, so no sides are swapped: the old node at x = 0 gives 10
  // on the left and 20 on the right for both curves.
  EXPECT_EQ(redundant_first(left_end_state(in)), 10);
  EXPECT_EQ(redundant_first(right_end_state(in)), 20);
  EXPECT_EQ(redundant_first(left_start_state(out)), 10);
  EXPECT_EQ(redundant_first(right_start_state(out)), 20);
}

TEST_F(FrontRedundantTest, ARedundantNodeWithoutOldCurvesIsFatal) {
  INTERFACE* old_intfc = front_interface(2, kState16);
  NODE* old_n = node_at(0, 0);
  // This interface is built separately instead of being copied, so its curves have no counterparts
  // at the old node and the lookup fails.
  front_interface(2, kState16);
  NODE* n = node_at(0, 0);
  make_curve(1, 2, node_at(-1, 0), n);
  make_curve(1, 2, n, node_at(1, 0));
  front.sizest = kState16;
  (void)old_intfc;
  EXPECT_FATAL(init_redundant_node_for_deletion(n, old_n, &front, wave_handle(), 0.1),
               "ERROR in init_redundant_node_for_deletion\\(\\), "
               "find_correspond_of_oriented_curve\\(oc1,oldoc1,old_rnode,fr, old_intfc\\) failed");
}

// A node with a physics curve and boundary curves of chosen wave types and boundary marks.
TEST_F(FrontRedundantTest, NextBoundaryPrefersTheSameBoundaryMark) {
  front_interface(2, 0);
  NODE* n = node_at(0, 0);
  CURVE* c = make_curve(1, 2, node_at(-1, 0), n);
  wave_type(c->hs) = NEUMANN_BOUNDARY;
  set_is_bdry(c);
  CURVE* phys = make_curve(1, 2, n, node_at(0, 1));
  wave_type(phys->hs) = FIRST_PHYSICS_WAVE_TYPE;
  CURVE* passive = make_curve(1, 2, n, node_at(0, -1));
  wave_type(passive->hs) = PASSIVE_BOUNDARY;
  // The outputs start with values that a failed search must overwrite: nextc becomes null and
  // orient becomes -1. Neither the physics curve nor the passive one counts as a boundary to
  // follow, and c is not returned as its own successor.
  CURVE* nextc = c;
  int orient = 0;
  EXPECT_EQ(next_boundary(c, NEGATIVE_ORIENTATION, &nextc, &orient), NO);
  EXPECT_EQ(nextc, nullptr);
  EXPECT_EQ(orient, -1);

  CURVE* marked = make_curve(1, 2, node_at(1, -1), n);  // an in-curve, found first
  wave_type(marked->hs) = DIRICHLET_BOUNDARY;
  set_is_bdry(marked);
  CURVE* unmarked = make_curve(1, 2, n, node_at(1, 0));
  wave_type(unmarked->hs) = DIRICHLET_BOUNDARY;
  EXPECT_EQ(next_boundary(c, NEGATIVE_ORIENTATION, &nextc, &orient), YES);
  // The mark decides, not the wave type: c is a Neumann curve, yet the marked Dirichlet curve is
  // chosen. It ends at n, hence the negative orientation.
  EXPECT_EQ(nextc, marked);
  EXPECT_EQ(orient, NEGATIVE_ORIENTATION);

  set_not_bdry(marked);  // no candidate matches: the last one found
  EXPECT_EQ(next_boundary(c, NEGATIVE_ORIENTATION, &nextc, &orient), YES);
  EXPECT_EQ(nextc, unmarked);
  EXPECT_EQ(orient, POSITIVE_ORIENTATION);
  set_is_bdry(unmarked);  // found after an unmatched one
  EXPECT_EQ(next_boundary(c, NEGATIVE_ORIENTATION, &nextc, &orient), YES);
  EXPECT_EQ(nextc, unmarked);
}

}  // namespace
