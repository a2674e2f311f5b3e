// Front-level topology operations installed in the interface's operation table: reversal and
// inversion with their end and point states, closed-loop node moves, curve attachment, reflection of
// the states at nodes and of a curve's boundary state, the node predicates and the deletion of the
// interior points of a curve.
#include <vector>

#include "front_test_support.h"

namespace {

// These tests build small planar curves whose states hold recognisable numbers, run one topology
// operation, and check which number, or which state address, ends up where. Each test first calls
// front_interface with the state size; the node and curve helpers take no interface argument, so
// they come after it. The reflection tests also replace the interface's reflect_state hook with a
// recorder that notes the calls in order. The last tests cover node predicates on retyped nodes
// and point deletion through a hook held by the front.
class FrontTopologyTest : public FrontTest {};

// A curve from (0, 0) to (3, 0) through (1, 0) and (2, 0) whose four end states hold 1 to 4 and
// whose interior points hold (10 + i, 20 + i) on their left and right, i counting from 1.
CURVE* straight_curve() {
  // The 1 and 2 are the negative and positive components, so a check on negative_component can
  // tell whether the sides were exchanged.
  CURVE* c = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}}, 1, 2);
  fill_state(left_start_state(c), {1, 0});
  fill_state(right_start_state(c), {2, 0});
  fill_state(left_end_state(c), {3, 0});
  fill_state(right_end_state(c), {4, 0});
  int i = 1;
  // Stopping before the last bond leaves the end node's point unfilled: (1, 0) gets 11 and 21, (2,
  // 0) gets 12 and 22.
  for (BOND* b = c->first; b != c->last; b = b->next, ++i) fill_point_states(b->end, 10 + i, 0, 20 + i, 0);
  return c;
}

// The first number of a state is its tag; the second is 0 wherever the tests fill one.
double topology_first(Locstate s) {
  return values(s)[0];
}

TEST_F(FrontTopologyTest, ReversingSwapsStartAndEndStatesAndTwiceRestoresThem) {
  front_interface(2, kState16);
  CURVE* c = straight_curve();
  Locstate ls = left_start_state(c), rs = right_start_state(c);
  Locstate le = left_end_state(c), re = right_end_state(c);
  reverse_curve(c);
  // Addresses are compared, not contents: reversal must hand the same four state blocks to the
  // other end.
  EXPECT_EQ(left_start_state(c), le);
  EXPECT_EQ(right_start_state(c), re);
  EXPECT_EQ(left_end_state(c), ls);
  EXPECT_EQ(right_end_state(c), rs);
  EXPECT_EQ(negative_component(c->hs), 1);  // reversal keeps the sides
  reverse_curve(c);
  EXPECT_EQ(left_start_state(c), ls);
  EXPECT_EQ(right_start_state(c), rs);
  EXPECT_EQ(left_end_state(c), le);
  EXPECT_EQ(right_end_state(c), re);
}

TEST_F(FrontTopologyTest, InversionExchangesSidesOfPointStatesOnlyWhenStatesAreMaintained) {
  struct Case {
    size_t sizest;
    int interpolate;
  };
  // The rows separate two conditions: states with interpolation on, states with it off, and no
  // state storage at all.
  for (Case k : {Case{kState16, YES}, Case{kState16, NO}, Case{0, YES}}) {
    SCOPED_TRACE(testing::Message() << k.sizest << " " << k.interpolate);
    INTERFACE* intfc = front_interface(2, k.sizest);
    CURVE* c = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}}, 1, 2);
    // With size 0 the end states are null, as the check on left_start_state below expects, so
    // there is nothing to fill.
    if (k.sizest > 0) {
      fill_state(left_start_state(c), {1, 0});
      fill_state(right_start_state(c), {2, 0});
      fill_state(left_end_state(c), {3, 0});
      fill_state(right_end_state(c), {4, 0});
      fill_point_states(c->first->end, 11, 0, 21, 0);
    }
    // The point is held before the inversion because the first bond then starts at (3, 0), and
    // c->first->end would name (2, 0) instead.
    POINT* p = c->first->end;  // (1, 0)
    interpolate_intfc_states(intfc) = k.interpolate;
    invert_curve(c);
    EXPECT_EQ(negative_component(c->hs), 2);
    EXPECT_EQ(positive_component(c->hs), 1);
    EXPECT_DOUBLE_EQ(Coords(c->start->posn)[0], 3);
    if (k.sizest == 0) {
      EXPECT_EQ(left_start_state(c), nullptr);
      continue;
    }
    // Inversion moves the old end pair (3, 4) to the start in every row that has states. Only with
    // interpolation on are left and right exchanged too, giving (4, 3); with it off the pair stays
    // (3, 4).
    bool swapped = k.interpolate == YES;
    EXPECT_EQ(topology_first(left_start_state(c)), swapped ? 4 : 3);
    EXPECT_EQ(topology_first(right_start_state(c)), swapped ? 3 : 4);
    EXPECT_EQ(topology_first(left_end_state(c)), swapped ? 2 : 1);
    EXPECT_EQ(topology_first(right_end_state(c)), swapped ? 1 : 2);
    EXPECT_EQ(topology_first(left_state(p)), swapped ? 21 : 11);
    EXPECT_EQ(topology_first(right_state(p)), swapped ? 11 : 21);
  }
}

TEST_F(FrontTopologyTest, InvertingTwiceRestoresEveryState) {
  INTERFACE* intfc = front_interface(2, kState16);
  interpolate_intfc_states(intfc) = YES;
  CURVE* c = straight_curve();
  invert_curve(c);
  invert_curve(c);
  EXPECT_EQ(topology_first(left_start_state(c)), 1);
  EXPECT_EQ(topology_first(right_start_state(c)), 2);
  EXPECT_EQ(topology_first(left_end_state(c)), 3);
  EXPECT_EQ(topology_first(right_end_state(c)), 4);
  EXPECT_EQ(topology_first(left_state(c->first->end)), 11);
  // The last bond starts at (2, 0) again, whose right state was filled with 22.
  EXPECT_EQ(topology_first(right_state(c->last->start)), 22);
}

TEST_F(FrontTopologyTest, ClosedLoopNodeMovesOnlyWhenItCan) {
  front_interface(2, kState16);
  CURVE* open = straight_curve();
  // Only the open curve answers NO. The loop calls below answer YES although the node stays put,
  // so YES alone does not prove a move.
  EXPECT_EQ(move_closed_loop_node(open, open->first->next), NO);

  CURVE* loop = unit_square();
  BOND* first_bond = loop->first;
  EXPECT_EQ(move_closed_loop_node(loop, NULL), YES);
  EXPECT_EQ(move_closed_loop_node(loop, loop->first), YES);
  // A boundary node stays where it is even for the second bond, which does move the node in the
  // next test.
  set_is_bdry(loop->start);
  EXPECT_EQ(move_closed_loop_node(loop, loop->first->next), YES);
  EXPECT_EQ(loop->first, first_bond);  // nothing changed on any of these
  EXPECT_DOUBLE_EQ(Coords(loop->start->posn)[0], 0);
}

TEST_F(FrontTopologyTest, AMovedLoopNodeHandsItsStatesToTheOldPositionAndTakesThoseOfTheNew) {
  front_interface(2, kState16);
  CURVE* loop = unit_square();
  // Both points are saved first, because the move changes loop->start->posn and the old position
  // is needed for the checks.
  POINT* old_posn = loop->start->posn;
  POINT* new_posn = loop->first->end;  // (1, 0)
  fill_state(left_start_state(loop), {1, 0});
  fill_state(right_start_state(loop), {2, 0});
  fill_point_states(new_posn, 5, 0, 6, 0);
  ASSERT_EQ(move_closed_loop_node(loop, loop->first->next), YES);
  EXPECT_EQ(loop->start->posn, new_posn);
  EXPECT_EQ(topology_first(left_state(old_posn)), 1);
  EXPECT_EQ(topology_first(right_state(old_posn)), 2);
  // The node is both start and end of the loop, so all four end states must follow the new
  // position: 5 on the left, 6 on the right.
  for (Locstate s : {left_start_state(loop), left_end_state(loop)}) EXPECT_EQ(topology_first(s), 5);
  for (Locstate s : {right_start_state(loop), right_end_state(loop)}) EXPECT_EQ(topology_first(s), 6);
}

TEST_F(FrontTopologyTest, AttachingSplitsTheStatesAtThePointAndCopiesTheCurveKind) {
  front_interface(2, kState16);
  CURVE* c1 = straight_curve();
  // The wave type and boundary index are set before the split so that the checks on c2 can show
  // they were carried over.
  wave_type(c1->hs) = NEUMANN_BOUNDARY;
  bstate_index(c1->hs) = 2;
  POINT* p = c1->first->end;  // (1, 0), states (11, 21)
  NODE* n = node_at(1, 0);
  CURVE* c2 = attach_curve_to_node(c1, p, c1->first, n);
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(c1->end, n);
  EXPECT_EQ(c2->start, n);
  // The new curve runs from n to (3, 0) and keeps the old end pair (3, 4). Both curves take the
  // pair (11, 21) of the split point where they meet, and c1 keeps its start.
  EXPECT_EQ(topology_first(left_end_state(c2)), 3);
  EXPECT_EQ(topology_first(right_end_state(c2)), 4);
  EXPECT_EQ(topology_first(left_start_state(c2)), 11);
  EXPECT_EQ(topology_first(right_start_state(c2)), 21);
  EXPECT_EQ(topology_first(left_end_state(c1)), 11);
  EXPECT_EQ(topology_first(right_end_state(c1)), 21);
  EXPECT_EQ(topology_first(left_start_state(c1)), 1);
  EXPECT_EQ(wave_type(c2->hs), NEUMANN_BOUNDARY);
  EXPECT_EQ(bstate_index(c2->hs), 2);
}

TEST_F(FrontTopologyTest, AttachingAtTheEndMakesNoCurveAndKeepsTheStates) {
  front_interface(2, kState16);
  CURVE* c = straight_curve();
  NODE* n = node_at(5, 5);
  // No bond lies beyond the last point, so there is nothing to make a second curve from; the curve
  // only gets a new end node.
  EXPECT_EQ(attach_curve_to_node(c, c->last->end, c->last, n), nullptr);
  EXPECT_EQ(c->end, n);
  EXPECT_EQ(topology_first(left_end_state(c)), 3);
}

// Records every state reflection: the state and the point it was reflected at.
struct Reflection {
  Locstate state;
  double x, y;
};
// The list is global because the hook is a plain function with no argument through which a fixture
// could be passed.
std::vector<Reflection> reflections;
// The state itself is left unchanged. The coordinates are copied at the time of the call, since
// the node's position is changed by the same operation.
void record_reflection(Locstate s, INTERFACE*, double* pt, double*, double*) {
  reflections.push_back({s, pt[0], pt[1]});
}

class FrontReflectTest : public FrontTopologyTest {
 protected:
  // The list outlives each test, so it is emptied before and after; leftovers would upset the
  // counts.
  void SetUp() override {
    FrontTopologyTest::SetUp();
    reflections.clear();
  }
  void TearDown() override {
    reflections.clear();
    FrontTopologyTest::TearDown();
  }
  // With the plane through the origin and the normal along x, a reflection takes (x, y) to (-x,
  // y).
  double plane[2] = {0, 0};
  double nor[2] = {1, 0};
};

TEST_F(FrontReflectTest, ANodeReflectsTheStatesOfItsCurvesAtItsPosition) {
  INTERFACE* intfc = front_interface(2, kState16);
  f_user_interface(intfc).reflect_state = record_reflection;
  NODE* n = node_at(2, 1);
  CURVE* in = make_curve(1, 2, node_at(0, 0), n);
  CURVE* out = make_curve(1, 2, n, node_at(4, 0));
  reflect_node(n, plane, nor);
  // The count must stop the test on failure, because the loop below indexes six entries.
  ASSERT_EQ(reflections.size(), 6u);  // then the two states of the position point itself
  // The order matters: the incoming curve's end states, the outgoing curve's start states, then
  // the point's own pair.
  std::vector<Locstate> expected = {left_end_state(in),     right_end_state(in), left_start_state(out),
                                    right_start_state(out), left_state(n->posn), right_state(n->posn)};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(reflections[i].state, expected[i]);
    // The recorded x is 2, not -2, so the states are reflected at the position the node had before
    // it moved.
    EXPECT_DOUBLE_EQ(reflections[i].x, 2);
    EXPECT_DOUBLE_EQ(reflections[i].y, 1);
  }
  EXPECT_DOUBLE_EQ(Coords(n->posn)[0], -2);
}

TEST_F(FrontReflectTest, ACurveReflectsItsBoundaryStateAtTheChordMidpoint) {
  INTERFACE* intfc = front_interface(2, kState16);
  f_user_interface(intfc).reflect_state = record_reflection;
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 2), {{3, 0}});
  reflect_curve(c, plane, nor);
  EXPECT_EQ(reflections.size(), 2u);  // no boundary state: the interior point's two states only

  BOUNDARY_STATE bs;
  std::memset(&bs, 0, sizeof(bs));
  double st[2] = {7, 8};
  bs._boundary_state = st;
  // Storing the returned index on the curve's hypersurface is what ties the boundary state to this
  // curve.
  bstate_index(c->hs) = add_bstate_to_list(&bs, intfc, -1);
  // The state is read back through the index, so the later address check does not depend on
  // whether the list keeps st itself.
  Locstate kept = boundary_state(bstate_of_index(intfc, bstate_index(c->hs)));
  ASSERT_NE(kept, nullptr);
  // Without this the two entries of the first reflection would bring the count to five.
  reflections.clear();
  reflect_curve(c, plane, nor);
  ASSERT_EQ(reflections.size(), 3u);
  // The boundary state comes first, ahead of the interior point's two states.
  EXPECT_EQ(reflections[0].state, kept);
  EXPECT_DOUBLE_EQ(reflections[0].x, 2);  // the nodes stay where they are: chord (4, 2) to (0, 0)
  EXPECT_DOUBLE_EQ(reflections[0].y, 1);
  EXPECT_DOUBLE_EQ(Coords(c->first->end)[0], 3);  // the interior point went to -3 and back
  f_reflect_curve2d(NULL, plane, nor);            // nothing to do
}

TEST_F(FrontTopologyTest, NodeTypePredicates) {
  front_interface(2, 0);
  NODE* n = node_at(0, 0);
  struct Case {
    int type;
    int stationary;
  };
  // Passive, fixed, source and sink nodes count as stationary. ERROR stands for a value that
  // matches none of the types and must answer NO to both predicates.
  const Case cases[] = {{PASSIVE_NODE, YES},  {FIXED_NODE, YES},    {CLOSED_NODE, NO},  {NEUMANN_NODE, NO},
                        {DIRICHLET_NODE, NO}, {SUBDOMAIN_NODE, NO}, {SOURCE_NODE, YES}, {SINK_NODE, YES},
                        {MONO_COMP_NODE, NO}, {ERROR, NO}};
  for (const Case& k : cases) {
    node_type(n) = k.type;
    EXPECT_EQ(is_stationary_node(n), k.stationary) << k.type;
    EXPECT_EQ(is_subdomain_node(n), k.type == SUBDOMAIN_NODE ? YES : NO) << k.type;
  }
}

TEST_F(FrontTopologyTest, AVirtualFixedNodeIsAFixedBoundaryNodeOfBoundaryCurvesOneOfThemSubdomain) {
  front_interface(2, 0);
  NODE* n = node_at(0, 0);
  CURVE* in = make_curve(1, 2, node_at(-1, 0), n);
  CURVE* out = make_curve(1, 2, n, node_at(1, 0));
  node_type(n) = FIXED_NODE;
  set_is_bdry(n);
  set_is_bdry(in);
  set_is_bdry(out);
  wave_type(in->hs) = NEUMANN_BOUNDARY;
  wave_type(out->hs) = SUBDOMAIN_BOUNDARY;
  EXPECT_EQ(is_virtual_fixed_node(n), YES);
  wave_type(out->hs) = DIRICHLET_BOUNDARY;
  EXPECT_EQ(is_virtual_fixed_node(n), NO);  // no subdomain curve
  // Now the incoming curve is the subdomain one, so either direction satisfies the rule.
  wave_type(in->hs) = SUBDOMAIN_BOUNDARY;
  EXPECT_EQ(is_virtual_fixed_node(n), YES);
  set_not_bdry(out);
  EXPECT_EQ(is_virtual_fixed_node(n), NO);  // one curve off the boundary
  // Each condition is restored before the next is broken, so every NO has a single cause.
  set_is_bdry(out);
  node_type(n) = NEUMANN_NODE;
  EXPECT_EQ(is_virtual_fixed_node(n), NO);
  node_type(n) = FIXED_NODE;
  set_not_bdry(n);
  EXPECT_EQ(is_virtual_fixed_node(n), NO);
}

TEST_F(FrontTopologyTest, InteriorPointsGoThroughTheFrontsDeletionHook) {
  front_interface(2, kState16);
  Front front = front_test::zero_front();
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {2, 0}, {3, 0}});
  delete_interior_points_of_curve(&front, c);  // no hook: unchanged
  // Five points are the two node positions and three interior points.
  EXPECT_EQ(c->num_points, 5);
  front.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
  // Negative orientation works from the curve's end, so (3, 0) is the neighbour removed.
  EXPECT_EQ(f_delete_point_adjacent_to_node(&front, c, NEGATIVE_ORIENTATION), YES);
  EXPECT_DOUBLE_EQ(Coords(c->last->start)[0], 2);  // (3, 0) went
  delete_interior_points_of_curve(&front, c);
  // The remaining points (1, 0) and (2, 0) are gone, leaving one bond that joins the two nodes
  // directly.
  EXPECT_EQ(c->first, c->last);
  EXPECT_DOUBLE_EQ(Coords(c->first->start)[0], 0);
  EXPECT_DOUBLE_EQ(Coords(c->first->end)[0], 4);
  // A null curve must be accepted even with the hook installed.
  delete_interior_points_of_curve(&front, NULL);
}

}  // namespace
