// Makers, copiers and deleters of front interfaces: the one-shot state size, states on points and
// curve ends, the copy-states flag, defaults of the front's record parts, the copied node list,
// node deletion and the flag of mono-component curves.
#include <climits>

#include "front_test_support.h"

namespace {

// Tests of this class run once for each state size listed at the end of the file. With size 0 the
// records must have no state storage at all, so the checks compare "pointer is not null" with
// "size is above 0".
class FrontMakeCopyTest : public FrontIntfcTest, public ::testing::WithParamInterface<size_t> {};

TEST_F(FrontIntfcTest, TheStateSizeIsTakenByTheNextInterfaceOnly) {
  f_set_interface_hooks(2, nullptr);
  // The requested size is used up by one make_interface call: the first interface gets it, the
  // second gets 0, and the getter reads 0 afterwards. Code that needs states must therefore set
  // the size again before each interface it makes.
  set_size_of_intfc_state(kState16);
  EXPECT_EQ(get_size_of_intfc_state(), (int)kState16);
  EXPECT_EQ(size_of_state(make_interface(2)), kState16);
  EXPECT_EQ(size_of_state(make_interface(2)), 0u);
  EXPECT_EQ(get_size_of_intfc_state(), 0);
}

TEST_F(FrontIntfcTest, ModuleSettingsStartCopyingAndInterpolatingStatesWithoutWallEdges) {
  EXPECT_EQ(copy_intfc_states(), YES);
  EXPECT_EQ(interpolate_states_at_split_curve_node(), YES);
  EXPECT_EQ(use_wall_edge(), NO);
  set_use_wall_edge(YES);
  EXPECT_EQ(use_wall_edge(), YES);
}

TEST_P(FrontMakeCopyTest, PointsCarryStatesOfTheInterfaceSize) {
  size_t sizest = GetParam();
  INTERFACE* intfc = front_interface(2, sizest);
  double x[2] = {0.5, 0.25};
  // Both ways of getting a point have to agree on the state storage.
  for (POINT* p : {Point(x), Static_point(intfc)}) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(left_state(p) != nullptr, sizest > 0);
    EXPECT_EQ(right_state(p) != nullptr, sizest > 0);
    if (sizest > 0) {
      // Left and right states need separate storage, or writing one side would change the other.
      EXPECT_NE(left_state(p), right_state(p));
    }
  }
}

TEST_F(FrontIntfcTest, CopiedPointsCarryStateContentsOnlyWithTheFlag) {
  front_interface(2, kState16);
  double x[2] = {1, 2};
  POINT* p = Point(x);
  // The left state becomes (1, 2) and the right state (3, 4), so each value read below names its
  // side and position.
  fill_point_states(p, 1, 2, 3, 4);
  p->vel[0] = 7;
  p->vel[1] = 8;
  POINT* q = copy_point(p);
  EXPECT_EQ(values(left_state(q))[1], 2);
  EXPECT_EQ(values(right_state(q))[0], 3);
  // The copy has storage of its own, so later changes to its states do not reach the source.
  EXPECT_NE(left_state(q), left_state(p));
  EXPECT_EQ(q->vel[0], 7);
  EXPECT_EQ(q->vel[1], 8);
  // With the flag off the copy still has state storage, but it reads 0. The velocity is copied in
  // both cases, as it does not depend on the flag.
  set_copy_intfc_states(NO);
  POINT* r = copy_point(p);
  EXPECT_EQ(values(left_state(r))[1], 0);
  EXPECT_EQ(r->vel[1], 8);
}

TEST_F(FrontIntfcTest, RecordPartsStartWithTheirDefaults) {
  INTERFACE* intfc = front_interface(2, 0);
  HYPER_SURF* hs = make_hypersurface(1, 2);
  EXPECT_EQ(wave_type(hs), -1);
  // Flag 3 is the one that starts switched on.
  const int flags[6] = {0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Hs_flag(hs, i), flags[i]) << i;
  EXPECT_EQ(hypersurface_redistribute(hs), f_perform_redistribution);
  EXPECT_EQ(redistribution_direction(hs), FORWARD_REDISTRIBUTION);
  NODE* n = node_at(0, 0);
  EXPECT_EQ(propagation_status(n), INT_MIN);
  EXPECT_EQ(node_type(n), -1);
  EXPECT_EQ(prev_node(n), nullptr);
  EXPECT_EQ(Node_vel(n)[0], 0.0);
  // The components 1 and 2 differ, so this curve leaves the interface's mono-component flag at NO.
  CURVE* c = make_curve(1, 2, n, node_at(1, 0));
  EXPECT_EQ(wave_type(c->hs), UNKNOWN_WAVE_TYPE);
  EXPECT_EQ(bstate_index(c->hs), -1);
  EXPECT_EQ(mono_comp_curves(intfc), NO);
}

TEST_F(FrontIntfcTest, MovableBodyDataTravelWithTheHypersurfaceCopy) {
  front_interface(2, 0);
  HYPER_SURF* hs = make_hypersurface(1, 2);
  wave_type(hs) = MOVABLE_BODY_BOUNDARY;
  body_index(hs) = 3;
  total_mass(hs) = 2.5;
  center_of_mass(hs)[0] = 1;
  center_of_mass(hs)[1] = 2;
  center_of_mass(hs)[2] = 9;  // beyond the dimension: not copied
  motion_type(hs) = ROTATION;
  // The target is a fresh hypersurface, so values found in it later come from user_copy_hyper_surf
  // and not from its making.
  HYPER_SURF* copy = make_hypersurface(1, 2);
  user_copy_hyper_surf(copy, hs);
  EXPECT_EQ(body_index(copy), 3);
  EXPECT_EQ(total_mass(copy), 2.5);
  EXPECT_EQ(center_of_mass(copy)[1], 2);
  // The interface has two dimensions, so the loop over the coordinates stops before index 2 and
  // the target keeps its starting value of 0.
  EXPECT_EQ(center_of_mass(copy)[2], 0);
  EXPECT_EQ(motion_type(copy), ROTATION);
  EXPECT_EQ(hs_copied_from(copy), nullptr);  // links only inside an interface copy
}

TEST_F(FrontIntfcTest, DeletingTheOnlyNodeEmptiesTheNodeList) {
  INTERFACE* intfc = front_interface(2, 0);
  NODE* n = node_at(0, 0);
  // The node list is linked by hand here. It is separate from the interface's array of nodes, and
  // delete_node has to keep both ends of it right.
  first_node(intfc) = last_node(intfc) = n;
  EXPECT_EQ(delete_node(n), YES);
  EXPECT_EQ(first_node(intfc), nullptr);
  EXPECT_EQ(last_node(intfc), nullptr);
  // The record is read after the deletion: its status tells a holder of the old pointer that the
  // node is gone.
  EXPECT_EQ(propagation_status(n), DELETED_NODE);
}

TEST_F(FrontIntfcTest, DeletingAMiddleNodeLinksItsNeighbours) {
  INTERFACE* intfc = front_interface(2, 0);
  // Builds the list a, b, c with links both ways, as the deletion of b needs the neighbours on
  // either side.
  NODE *a = node_at(0, 0), *b = node_at(1, 0), *c = node_at(2, 0);
  first_node(intfc) = a;
  last_node(intfc) = c;
  next_node(a) = b;
  prev_node(b) = a;
  next_node(b) = c;
  prev_node(c) = b;
  delete_node(b);
  EXPECT_EQ(next_node(a), c);
  EXPECT_EQ(prev_node(c), a);
  // Now c is the tail, so the end of the list moves back to a and the forward link of a is
  // cleared.
  delete_node(c);
  EXPECT_EQ(last_node(intfc), a);
  EXPECT_EQ(next_node(a), nullptr);
}

// A closed curve through four points with distinct states, and an open curve, in a new interface.
struct TwoCurves {
  INTERFACE* intfc;
  CURVE* loop;
  CURVE* open;
};

// The loop is made first, and the copy tests depend on it: curves[0] is the loop and curves[1] the
// open curve, while the nodes are stored as loop node, open start, open end.
TwoCurves two_curves(size_t sizest) {
  TwoCurves t;
  t.intfc = front_interface(2, sizest);
  t.loop = unit_square();
  t.open = curve_through(node_at(2, 0), node_at(3, 0), {{2.5, 0.5}}, 3, 4);
  wave_type(t.loop->hs) = FIRST_PHYSICS_WAVE_TYPE;
  wave_type(t.open->hs) = NEUMANN_BOUNDARY;
  // The two statuses differ, so a copy that mixes up start and end would be noticed.
  start_status(t.open) = 3;
  end_status(t.open) = 1;
  node_type(t.open->start) = FIXED_NODE;
  // Without state storage the state pointers are null, so nothing may be filled. The point at
  // open->first->end is the inner one at (2.5, 0.5).
  if (sizest > 0) {
    fill_state(left_start_state(t.open), {10, 11});
    fill_state(right_end_state(t.open), {12, 13});
    fill_point_states(t.open->first->end, 1, 2, 3, 4);
  }
  return t;
}

TEST_P(FrontMakeCopyTest, CurvesCarryEndStatesOfTheInterfaceSize) {
  size_t sizest = GetParam();
  TwoCurves t = two_curves(sizest);
  for (CURVE* c : {t.loop, t.open}) {
    EXPECT_EQ(left_start_state(c) != nullptr, sizest > 0);
    EXPECT_EQ(right_end_state(c) != nullptr, sizest > 0);
  }
}

TEST_P(FrontMakeCopyTest, ACopyCarriesTypesStatesAndTheNodeList) {
  size_t sizest = GetParam();
  TwoCurves t = two_curves(sizest);
  NODE** nodes = t.intfc->nodes;  // loop node, open start, open end
  // The list runs from nodes[2] to nodes[0] and leaves out nodes[1]. This differs from the array
  // order, so the copy can pass only if it translates the links node by node, and the node outside
  // the list must keep null links.
  first_node(t.intfc) = nodes[2];
  next_node(nodes[2]) = nodes[0];
  prev_node(nodes[0]) = nodes[2];
  last_node(t.intfc) = nodes[0];
  set_size_of_intfc_state(sizest);
  INTERFACE* copy = copy_interface(t.intfc);
  ASSERT_NE(copy, nullptr);
  // copy_interface makes the copy current, so a test that goes on working with the source has to
  // switch back.
  EXPECT_EQ(current_interface(), copy);
  EXPECT_EQ(size_of_state(copy), sizest);
  CURVE* open = copy->curves[1];
  EXPECT_EQ(wave_type(open->hs), NEUMANN_BOUNDARY);
  EXPECT_EQ(wave_type(copy->curves[0]->hs), FIRST_PHYSICS_WAVE_TYPE);
  EXPECT_EQ(start_status(open), 3);
  EXPECT_EQ(end_status(open), 1);
  EXPECT_EQ(node_type(open->start), FIXED_NODE);
  EXPECT_EQ(first_node(copy), copy->nodes[2]);
  EXPECT_EQ(next_node(copy->nodes[2]), copy->nodes[0]);
  EXPECT_EQ(prev_node(copy->nodes[0]), copy->nodes[2]);
  EXPECT_EQ(last_node(copy), copy->nodes[0]);
  EXPECT_EQ(next_node(copy->nodes[1]), nullptr);
  EXPECT_EQ(hs_copied_from(open->hs), t.open->hs);  // the copy links stay in two dimensions
  EXPECT_EQ(correspond_hyper_surf_bdry(open->start->hsb), nullptr);
  if (sizest > 0) {
    // Of the filled values (10, 11), (12, 13) and (1, 2, 3, 4) each check reads one: 11 at the
    // left start, 12 at the right end and 4 in the right state of the inner point.
    EXPECT_EQ(values(left_start_state(open))[1], 11);
    EXPECT_EQ(values(right_end_state(open))[0], 12);
    EXPECT_EQ(values(right_state(open->first->end))[1], 4);
    // The copied curve holds its own state storage and does not share the source's.
    EXPECT_NE(left_start_state(open), left_start_state(t.open));
  }
}

TEST_F(FrontIntfcTest, ACopyWithoutTheStatesFlagCarriesNoStateContents) {
  TwoCurves t = two_curves(kState16);
  set_copy_intfc_states(NO);
  INTERFACE* copy = copy_interface(t.intfc);
  ASSERT_NE(copy, nullptr);
  CURVE* open = copy->curves[1];
  // The storage is made even though no contents are copied, so it reads 0. The wave type does not
  // depend on the flag and is still carried over.
  ASSERT_NE(left_start_state(open), nullptr);
  EXPECT_EQ(values(left_start_state(open))[1], 0);
  EXPECT_EQ(values(right_state(open->first->end))[1], 0);
  EXPECT_EQ(wave_type(open->hs), NEUMANN_BOUNDARY);
}

TEST_F(FrontIntfcTest, ACopyKeepsTheSourcesStateSizeWhateverWasRequested) {
  TwoCurves t = two_curves(kState16);
  // A request of 0 is overruled by the source's size; otherwise the copy would have no room for
  // the states it takes over, such as the 3 checked below.
  set_size_of_intfc_state(0);
  INTERFACE* copy = copy_interface(t.intfc);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(size_of_state(copy), kState16);
  EXPECT_NE(right_state(copy->curves[1]->first->end), nullptr);
  EXPECT_EQ(values(right_state(copy->curves[1]->first->end))[0], 3);
}

TEST_F(FrontIntfcTest, ACopySharesTheBoundaryStateTableAndGrid) {
  TwoCurves t = two_curves(0);
  // The spacing is changed after the interface was made, so the copy has to read it from the
  // source and cannot take it from its setup.
  computational_grid(t.intfc)->h[0] = 0.25;
  INTERFACE* copy = copy_interface(t.intfc);
  // The pointers are equal: the copy refers to the same table and does not duplicate it.
  EXPECT_EQ(bstate_list(copy), bstate_list(t.intfc));
  EXPECT_EQ(computational_grid(copy)->h[0], 0.25);
}

TEST_P(FrontMakeCopyTest, DeletingTheCopyLeavesTheSourceWhole) {
  size_t sizest = GetParam();
  TwoCurves t = two_curves(sizest);
  INTERFACE* copy = copy_interface(t.intfc);
  // The copy shares some data with its source, so its deletion must leave the source's curves,
  // types and states readable.
  EXPECT_EQ(delete_interface(copy), YES);
  EXPECT_TRUE(exists_interface(t.intfc));
  EXPECT_EQ(wave_type(t.open->hs), NEUMANN_BOUNDARY);
  if (sizest > 0) {
    EXPECT_EQ(values(right_state(t.open->first->end))[1], 4);
  }
}

TEST_F(FrontIntfcTest, MonoComponentCurvesSetTheFlagUntilItIsTested) {
  INTERFACE* intfc = front_interface(2, 0);
  CURVE* plain = make_curve(1, 2, node_at(0, 0), node_at(1, 0));
  EXPECT_EQ(mono_comp_curves(intfc), NO);
  // Equal components on both sides make this a mono-component curve, and making it is enough to
  // set the interface's flag. The copy takes the flag over.
  CURVE* mono = make_curve(3, 3, node_at(0, 1), node_at(1, 1));
  EXPECT_EQ(mono_comp_curves(intfc), YES);
  INTERFACE* copy = copy_interface(intfc);
  EXPECT_EQ(mono_comp_curves(copy), YES);
  // The copy became current when it was made, so the source is made current again before its curve
  // is deleted.
  set_current_interface(intfc);
  EXPECT_EQ(delete_curve(mono), YES);
  EXPECT_EQ(mono_comp_curves(intfc), YES);  // counted before the removal
  // The flag is worked out anew from the curves that remain. Deleting a curve does not do this, so
  // the test has to be called before the flag can be relied on.
  test_for_mono_comp_curves(intfc);
  EXPECT_EQ(mono_comp_curves(intfc), NO);
  delete_curve(plain);
  EXPECT_EQ(mono_comp_curves(intfc), NO);
}

TEST_F(FrontIntfcTest, CopiesOfNullRecordsAreNull) {
  front_interface(2, 0);
  // The null source is answered with null, also when the end nodes passed for the curve are null.
  EXPECT_EQ(f_copy_node(nullptr), nullptr);
  EXPECT_EQ(f_copy_curve(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(FrontIntfcTest, OneDimensionalCopiesClearTheirCopyLinks) {
  front_interface(1, kState16);
  double x = 0.5;
  POINT* p = make_point(&x, 1, 2);
  EXPECT_EQ(bstate_index(p->hs), -1);
  fill_point_states(p, 1, 2, 3, 4);
  INTERFACE* copy = copy_interface(p->interface);
  ASSERT_NE(copy, nullptr);
  POINT* q = copy->points[0];
  EXPECT_EQ(values(right_state(q))[1], 4);
  // In one dimension the links are cleared on both sides after the copy. In two dimensions
  // hs_copied_from stays set, as the copy test above expects.
  EXPECT_EQ(hs_copied_from(q->hs), nullptr);
  EXPECT_EQ(hs_copied_to(p->hs), nullptr);
}

// A boundary-state record with a state of the test size and a function name, both the caller's.
struct FixedBoundaryState {
  double state[2] = {1, 2};
  // The size includes the terminating zero. A writable array is used and not a literal, because a
  // test changes the first letter.
  char name[sizeof("fixed_boundary_state")] = "fixed_boundary_state";
  BOUNDARY_STATE bs{};
  FixedBoundaryState() {
    // The record points into this object's own arrays. The object must outlive its use, and a
    // plain copy of it would still point at the first object's arrays.
    bs._boundary_state = state;
    bs._boundary_state_function_name = name;
  }
};

TEST_F(FrontIntfcTest, BoundaryStateTablesStayValidForOlderCopiesWhenOneGrows) {
  INTERFACE* intfc = front_interface(2, kState16);
  FixedBoundaryState fixed;
  double* state = fixed.state;
  char* name = fixed.name;
  BOUNDARY_STATE& bs = fixed.bs;
  // A null record is refused with -1 and the table stays as it was, as the next append still lands
  // at index 6.
  EXPECT_EQ(add_bstate_to_list(nullptr, intfc, 0), -1);
  EXPECT_EQ(add_bstate_to_list(&bs, intfc, -1), 6);  // appended after the six made slots
  EXPECT_EQ(num_bstates(intfc), 7);
  name[0] = 'X';  // the entry keeps its own copy of the name and of the state
  state[0] = 9;
  BOUNDARY_STATE* entry = bstate_of_index(intfc, 6);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->_boundary_state_function_name, "fixed_boundary_state");
  EXPECT_EQ(values(entry->_boundary_state)[0], 1);
  // From here both interfaces use one table, which sets up the growth below: adding at index 9
  // must not pull the array away from the older interface.
  INTERFACE* copy = copy_interface(intfc);
  EXPECT_EQ(bstate_list(copy), bstate_list(intfc));
  EXPECT_EQ(add_bstate_to_list(&bs, copy, 9), 9);  // the copy grows: a new array of its own
  EXPECT_NE(bstate_list(copy), bstate_list(intfc));
  // The new array takes over the pointers to the existing entries and does not duplicate them. The
  // slots skipped between 6 and 9 stay empty.
  EXPECT_EQ(bstate_of_index(copy, 6), entry);
  EXPECT_EQ(bstate_of_index(copy, 7), nullptr);
  EXPECT_EQ(bstate_of_index(intfc, 9), nullptr);  // beyond the older table: no state
  EXPECT_EQ(bstate_of_index(intfc, -1), nullptr);
  delete_interface(intfc);
  // The shared entry must survive the deletion of the interface that made it, since the copy still
  // uses it.
  EXPECT_EQ(values(bstate_of_index(copy, 6)->_boundary_state)[1], 2);
  // This entry was added after state[0] had been set to 9, while entry 6 was copied earlier and
  // keeps its 1.
  EXPECT_EQ(values(bstate_of_index(copy, 9)->_boundary_state)[0], 9);
}

// The test reset gives back every block of the tables: arrays, entries, names and the entries' own
// states, also of an entry filled twice.
TEST_F(FrontIntfcTest, TheResetGivesBackEveryBoundaryStateBlock) {
  // The storage figure is taken before the interface is made, so the interface's own blocks count
  // as well and must be given back.
  const int before = get_vmalloc_storage_use();
  INTERFACE* intfc = front_interface(2, kState16);
  FixedBoundaryState fixed;
  // Index -1 appends, the first 9 makes the table grow, and the second 9 fills a slot that is
  // already in use. The blocks held by the replaced entry must be given back too, or the final
  // figure would be too high.
  for (int index : {-1, 9, 9}) ASSERT_GE(add_bstate_to_list(&fixed.bs, intfc, index), 0);
  reset_front_intfc_for_tests();
  EXPECT_EQ(get_vmalloc_storage_use(), before);
}

// A further size above 0 needs room for the two values per state that two_curves writes.
INSTANTIATE_TEST_SUITE_P(StateSizes, FrontMakeCopyTest, ::testing::Values(size_t{0}, kState16));

}  // namespace
