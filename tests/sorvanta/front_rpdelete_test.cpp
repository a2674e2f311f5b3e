// Removal of the null curves of a solved Riemann problem: null physical curves, a null boundary curve
// absorbed into its neighbour, two boundary curves joined over their node, the straightening of null
// boundary curves and the boundary states propagated from the old interface.
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

// Fixture in which a test builds a small interface, gathers some of its nodes into a Riemann
// problem with raise(), runs one of the deletion routines on it and inspects the curves that
// remain. node_at, phys and wall take no interface argument, so a case calls new_interface() first
// and builds its curves straight afterwards. Looping tests reassign intfc_ in each pass because
// raise() and has_curve() read it.
class RpDeleteTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    intfc_ = new_interface();
    front_.interf = intfc_;
    front_.sizest = kState16;
  }
  void TearDown() override {
    // The problem list refers to nodes of the interface, so it goes before the base class tears
    // down.
    free_rp_list(&rp_);
    FrontTest::TearDown();
  }

  // A 10 x 10 interface with cells of side 1.
  INTERFACE* new_interface(size_t sizest = kState16) {
    INTERFACE* intfc = front_interface(2, sizest);
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 10, 0};
    int gmax[MAXD] = {10, 10, 0};
    // Every call refills the one grid_ with the same extents, so an old and a new interface in one
    // case have identical geometry.
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid_);
    set_computational_grid(intfc, &grid_);
    return intfc;
  }

  // With no interior points the curve is a single bond from a to b; a test makes it null by
  // handing both of its nodes to raise().
  static CURVE* phys(NODE* a, NODE* b) {
    CURVE* c = make_curve(1, 2, a, b);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  // Sets the wave type and the boundary flag on the curve alone; the nodes a and b are not flagged
  // here.
  static CURVE* wall(NODE* a, NODE* b, const std::vector<std::pair<double, double>>& interior = {},
                     COMPONENT neg = 1, COMPONENT pos = 2) {
    CURVE* c = curve_through(a, b, interior, neg, pos);
    wave_type(c->hs) = NEUMANN_BOUNDARY;
    set_is_bdry(c);
    return c;
  }

  // A problem with the given new nodes (no old nodes), their positions taken as the predicted ones.
  RPROBLEM* raise(std::vector<NODE*> nodes) {
    // A propagated status also keeps delete_null_boundary_curves from replacing end states out of
    // old curves, as the "node propagated" case below shows. Tests that want that replacement must
    // set or leave another status.
    for (NODE* n : nodes) propagation_status(n) = PROPAGATED_NODE;
    return raise_rproblem(&rp_, nodes, intfc_, &front_);
  }

  // Compares pointers without dereferencing c, so it may be asked about a curve that has already
  // been deleted.
  bool has_curve(CURVE* c) const {
    for (CURVE** cc = intfc_->curves; cc && *cc; ++cc)
      if (*cc == c) return true;
    return false;
  }

  INTERFACE* intfc_ = nullptr;
  RECT_GRID grid_{};
  Front front_ = front_test::zero_front();
  // Head of the problem list. The pointer returned by raise() belongs to this list, so it is dead
  // once free_rp_list(&rp_) has run.
  RPROBLEM* rp_ = nullptr;
};

double rpdelete_first(Locstate s) {
  return values(s)[0];
}

// The two passes differ in the node type alone: between fixed nodes both null physical curves must
// survive, otherwise both must go, whichever way they run between n and m.
TEST_F(RpDeleteTest, NullPhysicalCurvesGoExceptAtFixedNodes) {
  for (int type : {UNKNOWN_HSBDRY_TYPE, FIXED_NODE}) {
    SCOPED_TRACE(type);
    intfc_ = new_interface();
    NODE *n = node_at(5, 5), *m = node_at(5.2, 5);
    node_type(n) = node_type(m) = type;
    CURVE* null1 = phys(n, m);
    CURVE* null2 = phys(m, n);
    CURVE* kept = phys(n, node_at(5, 9));  // its far end does not interact
    CURVE* bdry = wall(n, m);              // null, but not physical
    // Drops the problem of the previous pass, whose nodes lie in the earlier interface, before a
    // new one is raised on the same head; in the first pass the list is still empty.
    free_rp_list(&rp_);
    delete_null_physical_curves(raise({n, m}));
    bool fixed = type == FIXED_NODE;
    EXPECT_EQ(has_curve(null1), fixed);
    EXPECT_EQ(has_curve(null2), fixed);
    EXPECT_TRUE(has_curve(kept));
    EXPECT_TRUE(has_curve(bdry));
  }
}

TEST_F(RpDeleteTest, ANullBoundaryCurveIsAbsorbedIntoItsNeighbour) {
  // n = (5, 0) between the wall from (0, 0) and the null wall to m = (5.2, 0), where a physical curve
  // meets the wall.
  for (int assigned : {NO, YES}) {
    SCOPED_TRACE(assigned);
    intfc_ = new_interface();
    NODE *n = node_at(5, 0), *m = node_at(5.2, 0);
    CURVE* bc1 = wall(node_at(0, 0), n);
    CURVE* bc2 = wall(n, m);
    // This third curve protects m, while n joins nothing but two boundary curves and is therefore
    // the node that disappears.
    phys(m, node_at(5.2, 5));
    // The four end states carry the distinct values 1 to 4, so the checks can tell which curve and
    // side a surviving state came from.
    fill_state(left_end_state(bc1), {1, 0});
    fill_state(right_end_state(bc1), {2, 0});
    fill_state(left_end_state(bc2), {3, 0});
    fill_state(right_end_state(bc2), {4, 0});
    free_rp_list(&rp_);
    RPROBLEM* rp = raise({n, m});
    Rp_node* at_m = NULL;
    ASSERT_EQ(rp_node_with_node(&at_m, rp, m), YES);
    // Decides whose states the lengthened bc1 ends with at m: its own 1 and 2 when NO, or the 3
    // and 4 of bc2 when YES.
    at_m->states_assigned_at_node = assigned;
    delete_null_boundary_curves(rp, &front_, NULL);
    EXPECT_FALSE(has_curve(bc2));
    EXPECT_EQ(n->interface, nullptr);
    EXPECT_EQ(bc1->end, m);
    // The points are (0, 0), (5, 0) and (5.2, 0).
    ASSERT_EQ(bc1->num_points, 3);  // the old node position stays as a point
    POINT* kink = bc1->last->start;
    EXPECT_DOUBLE_EQ(Coords(kink)[0], 5);
    // In both passes the interior point takes over the states bc1 had at its former end.
    EXPECT_EQ(rpdelete_first(left_state(kink)), 1);
    EXPECT_EQ(rpdelete_first(right_state(kink)), 2);
    // With the states at m assigned, the absorbed curve's states there are handed on.
    EXPECT_EQ(rpdelete_first(left_end_state(bc1)), assigned ? 3 : 1);
    EXPECT_EQ(rpdelete_first(right_end_state(bc1)), assigned ? 4 : 2);
  }
}

TEST_F(RpDeleteTest, TwoNullBoundaryCurvesLeaveTheNeighbourOneBond) {
  // Function for taking out points next to a node, set here because the merged curve is expected
  // to lose its interior points.
  front_.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
  NODE *a = node_at(5, 0), *n = node_at(5.2, 0), *m = node_at(5.4, 0);
  CURVE* bc1 = wall(a, n, {{5.1, 0}});
  CURVE* bc2 = wall(n, m);
  phys(a, node_at(5, 5));
  phys(m, node_at(5.4, 5));
  delete_null_boundary_curves(raise({a, n, m}), &front_, NULL);
  EXPECT_FALSE(has_curve(bc2));
  EXPECT_EQ(bc1->end, m);
  // Joining alone would give four points, x = 5, 5.1, 5.2 and 5.4; the two inner ones must be
  // gone, which leaves a single bond.
  EXPECT_EQ(bc1->num_points, 2);
}

TEST_F(RpDeleteTest, TwoBoundaryCurvesAreJoinedWithTheComponentsOfTheFirst) {
  // The first curve found at n = (5, 0) runs from or to (0, 0), the second from n to (10, 0).
  struct Case {
    const char* name;
    bool first_leaves;  // both curves leave n: the second is inverted before the join
    COMPONENT neg, pos;
    double start_x, end_x;
  } const cases[] = {{"in and out", false, 3, 4, 0, 10}, {"both out", true, 4, 3, 10, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    intfc_ = new_interface();
    NODE* n = node_at(5, 0);
    NODE* west = node_at(0, 0);
    // In the "both out" case the first curve runs n to west with components 4 and 3, the second n
    // to east with 3 and 4. Inverting the second makes it run east to n with 4 and 3, which
    // matches the first, so the joined curve runs from x = 10 to x = 0 with 4 and 3.
    if (k.first_leaves)
      wall(n, west, {}, 4, 3);
    else
      wall(west, n, {}, 3, 4);
    wall(n, node_at(10, 0), {}, 3, 4);
    free_rp_list(&rp_);
    delete_null_boundary_curves(raise({n}), &front_, NULL);
    EXPECT_EQ(n->interface, nullptr);
    ASSERT_EQ(size_of_pointers(intfc_->curves), 1);
    CURVE* c = intfc_->curves[0];
    // The position of the removed node stays as the middle point, between x = 0 and x = 10.
    EXPECT_EQ(c->num_points, 3);
    EXPECT_EQ(negative_component(c->hs), k.neg);
    EXPECT_EQ(positive_component(c->hs), k.pos);
    EXPECT_DOUBLE_EQ(Coords(c->start->posn)[0], k.start_x);
    EXPECT_DOUBLE_EQ(Coords(c->end->posn)[0], k.end_x);
  }
}

// A node is joined over only when exactly two boundary curves and nothing else meet there; each
// case breaks that condition in one way.
TEST_F(RpDeleteTest, NodesWithAPhysicalOrPassiveCurveOrOneBoundaryCurveAreLeftAlone) {
  struct Case {
    const char* name;
    int third_wave;  // of a third curve at the node, 0 for none
    bool second_wall;
  } const cases[] = {{"physical curve", FIRST_PHYSICS_WAVE_TYPE, true},
                     {"passive curve", PASSIVE_BOUNDARY, true},
                     {"one boundary curve", 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    intfc_ = new_interface();
    NODE* n = node_at(5, 0);
    wall(node_at(0, 0), n);
    if (k.second_wall) wall(n, node_at(10, 0));
    if (k.third_wave != 0) wave_type(make_curve(1, 2, n, node_at(5, 5))->hs) = k.third_wave;
    // Counted after the optional curves are added, so the same check serves cases with three
    // curves and with one.
    int curves = size_of_pointers(intfc_->curves);
    free_rp_list(&rp_);
    delete_null_boundary_curves(raise({n}), &front_, NULL);
    EXPECT_NE(n->interface, nullptr);
    EXPECT_EQ(size_of_pointers(intfc_->curves), curves);
  }
}

TEST_F(RpDeleteTest, NullBoundaryCurvesBeyondTheFirstAreStraightenedUnlessBetweenFixedNodes) {
  front_.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
  for (int type : {UNKNOWN_HSBDRY_TYPE, FIXED_NODE}) {
    SCOPED_TRACE(type);
    intfc_ = new_interface();
    NODE *n = node_at(5, 0), *m = node_at(5.3, 0);
    CURVE* before = wall(node_at(0, 0), n);
    // Four points, with (5.1, 0.01) slightly off the line; straightening leaves just the two end
    // nodes.
    CURVE* null = wall(n, m, {{5.1, 0.01}, {5.2, 0}});
    wall(m, node_at(10, 0));
    // Physical curves keep the nodes from being removed.
    phys(n, node_at(5, 5));
    phys(m, node_at(5.3, 5));
    node_type(n) = node_type(m) = type;
    free_rp_list(&rp_);
    RPROBLEM* rp = raise({n, m});
    // The family starts with the wall that ends at n, negative orientation naming a curve's end,
    // so the null curve is reached as the one following it.
    init_cfamily(&rp->boundary_curves, before, NEGATIVE_ORIENTATION);
    delete_null_boundary_curves(rp, &front_, NULL);
    EXPECT_EQ(null->num_points, type == FIXED_NODE ? 4 : 2);
  }
}

// Gives the new point the states (10 + x, 20 + x) of the old point's abscissa x.
void states_from_abscissa(Front*, POINTER, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF*, double,
                          double*) {
  // The result depends on the old point alone, so an end state of 13 or 23 proves that it came
  // from the old node at x = 3 and not from the new one at x = 5.
  fill_point_states(newp, 10 + Coords(oldp)[0], 0, 20 + Coords(oldp)[0], 0);
}

TEST_F(RpDeleteTest, BoundaryStatesComeFromTheOldCurvePropagated) {
  struct Case {
    const char* name;
    int old_orient;
    bool propagator, assigned, propagated;
    double left, right;  // the new curve's end states at the node afterwards
  } const cases[] = {
      {"same orientation", NEGATIVE_ORIENTATION, true, false, false, 13, 23},
      {"opposite orientation", POSITIVE_ORIENTATION, true, false, false, 23, 13},
      {"states assigned", NEGATIVE_ORIENTATION, true, true, false, -1, -2},
      {"node propagated", NEGATIVE_ORIENTATION, true, false, true, -1, -2},
      {"no propagator", NEGATIVE_ORIENTATION, false, false, false, -1, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    INTERFACE* old_intfc = new_interface();
    // Either way the old node lies at (3, 0), as the curve's end or as its start. Propagation
    // there gives 10 + 3 = 13 on the left and 20 + 3 = 23 on the right. The new curve ends at its
    // node, so an old curve that starts there has its sides exchanged, giving 23 and 13.
    CURVE* oldc = (k.old_orient == NEGATIVE_ORIENTATION) ? wall(node_at(0, 0), node_at(3, 0))
                                                         : wall(node_at(3, 0), node_at(6, 0));
    intfc_ = new_interface();
    front_.interf = intfc_;
    NODE* n = node_at(5, 0);
    CURVE* c = wall(node_at(0, 0), n);
    wall(n, node_at(10, 0));
    phys(n, node_at(5, 5));
    // Negative markers that the propagator cannot produce here; finding -1 and -2 afterwards means
    // that the states were left untouched.
    fill_state(left_end_state(c), {-1, 0});
    fill_state(right_end_state(c), {-2, 0});
    front_.point_propagate = k.propagator ? states_from_abscissa : NULL;
    free_rp_list(&rp_);
    // The list holds pairs of new and old node and ends with NULL: n has no old node, and the last
    // entry is the terminator.
    std::vector<NODE*> pairs = {n, NULL, NULL};
    augment_rproblem_list(&rp_, pairs.data(), 0.1, 1.0, old_intfc, intfc_, &front_, NULL);
    // Set after the problem is raised, so that the case's own status is the one in force when the
    // deletion runs.
    propagation_status(n) = k.propagated ? PROPAGATED_NODE : UNPROPAGATED_NODE;
    rp_->first_rp_node->states_assigned_at_node = k.assigned;
    init_cfamily(&rp_->boundary_curves, c, NEGATIVE_ORIENTATION);
    init_cfamily(&rp_->old_boundary_curves, oldc, k.old_orient);
    delete_null_boundary_curves(rp_, &front_, NULL);
    EXPECT_EQ(rpdelete_first(left_end_state(c)), k.left);
    EXPECT_EQ(rpdelete_first(right_end_state(c)), k.right);
  }
}

// Gives the new point's states the values 10 + k on the left and 20 + k on the right, k counting the
// doubles of the front's state size.
void counting_states(Front* front, POINTER, POINT*, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF*, double,
                     double*) {
  // Filling the whole state gives every double its own value, so a copy cut short at the smaller
  // size would show up.
  for (size_t k = 0; k < front->sizest / sizeof(double); ++k) {
    values(left_state(newp))[k] = 10 + k;
    values(right_state(newp))[k] = 20 + k;
  }
}

TEST_F(RpDeleteTest, PropagatedBoundaryStatesFollowALargerStateSize) {
  for (size_t sizest : {kState16, 4 * sizeof(double)}) {
    SCOPED_TRACE(sizest);
    INTERFACE* old_intfc = new_interface(sizest);
    CURVE* oldc = wall(node_at(0, 0), node_at(3, 0));
    intfc_ = new_interface(sizest);
    front_.interf = intfc_;
    // Must agree with the size given to new_interface, because counting_states takes its number of
    // doubles from the front.
    front_.sizest = sizest;
    front_.point_propagate = counting_states;
    NODE* n = node_at(5, 0);
    CURVE* c = wall(node_at(0, 0), n);
    wall(n, node_at(10, 0));
    phys(n, node_at(5, 5));
    free_rp_list(&rp_);
    std::vector<NODE*> pairs = {n, NULL, NULL};
    augment_rproblem_list(&rp_, pairs.data(), 0.1, 1.0, old_intfc, intfc_, &front_, NULL);
    init_cfamily(&rp_->boundary_curves, c, NEGATIVE_ORIENTATION);
    init_cfamily(&rp_->old_boundary_curves, oldc, NEGATIVE_ORIENTATION);
    delete_null_boundary_curves(rp_, &front_, NULL);
    // With four doubles the last pair checked is 13 on the left and 23 on the right.
    for (size_t k = 0; k < sizest / sizeof(double); ++k) {
      EXPECT_EQ(values(left_end_state(c))[k], 10 + k);
      EXPECT_EQ(values(right_end_state(c))[k], 20 + k);
    }
  }
}

// Two fatal exits, provoked one after the other on the same problem by changing its curve
// families.
TEST_F(RpDeleteTest, FatalPaths) {
  NODE* n = node_at(5, 0);
  // The sole boundary curve at n, so the search for the next boundary from its end finds nothing.
  CURVE* c = wall(node_at(0, 0), n);
  phys(n, node_at(5, 5));
  RPROBLEM* rp = raise({n});
  init_cfamily(&rp->boundary_curves, c, NEGATIVE_ORIENTATION);
  EXPECT_FATAL(delete_null_boundary_curves(rp, &front_, NULL),
               "ERROR in delete_null_boundary_curves\\(\\), "
               "next_boundary\\(boc->curve,boc->orient,&bc,&bc_orient\\) failed");
  // Neither end of this wall is a node of the problem, so no node record can be found for it.
  CURVE* elsewhere = wall(node_at(0, 9), node_at(3, 9));
  init_cfamily(&rp->old_boundary_curves, elsewhere, NEGATIVE_ORIENTATION);
  // The old family is freed and its head cleared, so that init_cfamily starts from an empty one.
  free_o_curve_family(rp->boundary_curves);
  rp->boundary_curves = NULL;
  init_cfamily(&rp->boundary_curves, elsewhere, NEGATIVE_ORIENTATION);
  // The record is looked up in order to propagate states, so the node must not count as propagated
  // already.
  propagation_status(elsewhere->end) = UNPROPAGATED_NODE;
  EXPECT_FATAL(delete_null_boundary_curves(rp, &front_, NULL),
               "ERROR in delete_null_boundary_curves\\(\\), Unable to find rp_node");
}

}  // namespace
