// States on front interfaces: interpolation at point insertion, curve split and join, the states at
// a closed curve's node, state prints read back, and flow-specified regions.
#include <cstdlib>
#include <cstring>

#include "front_test_support.h"
#include "sorvanta_test_support.h"

namespace {

// Checks how the left and right states of two-dimensional curves follow the geometry as it
// changes. A curve keeps its own start and end states for its nodes, while an interior point
// carries its states itself, so the checks compare both places after each operation. Most cases
// build an interface first, then a curve with easily told numbers, run one operation and compare
// the results with values worked out by hand. The later cases print states and read them back, and
// put regions into a shared list that decides whether a component's state is imposed instead of
// computed.
class FrontStatesTest : public FrontIntfcTest {
 protected:
  // A two-dimensional interface with 16-byte states that interpolates them.
  INTERFACE* states_interface() {
    INTERFACE* intfc = front_interface(2, kState16);
    interpolate_intfc_states(intfc) = YES;
    return intfc;
  }
  // A curve from (0, 0) to (4, 0) with start states (1, 10) | (2, 20) and end states (5, 50) | (6, 60).
  CURVE* straight_curve() {
    // The left values run from 1 to 5 and the right from 2 to 6, so linear interpolation at x
    // gives 1 + x and 2 + x. The second value is ten times the first, which exposes a mixed-up
    // side, end or index.
    CURVE* c = make_curve(1, 2, node_at(0, 0), node_at(4, 0));
    fill_state(left_start_state(c), {1, 10});
    fill_state(right_start_state(c), {2, 20});
    fill_state(left_end_state(c), {5, 50});
    fill_state(right_end_state(c), {6, 60});
    return c;
  }
};

POINT* point_at(double x, double y) {
  double c[2] = {x, y};
  return Point(c);
}

void expect_states(POINT* p, double l0, double l1, double r0, double r1) {
  EXPECT_NEAR(values(left_state(p))[0], l0, 1e-12);
  EXPECT_NEAR(values(left_state(p))[1], l1, 1e-12);
  EXPECT_NEAR(values(right_state(p))[0], r0, 1e-12);
  EXPECT_NEAR(values(right_state(p))[1], r1, 1e-12);
}

// At x = 1 the left value is 0.75 * 1 + 0.25 * 5 = 2 and the right is 0.75 * 2 + 0.25 * 6 = 3.
TEST_F(FrontStatesTest, InsertionWeightsTheNearerEndMore) {
  struct Case {
    double x;
    double l0, r0;
  };
  const Case cases[] = {{2, 3, 4}, {1, 2, 3}, {3, 4, 5}};  // middle, a quarter, three quarters
  for (const Case& k : cases) {
    // Each case needs a fresh interface and curve: an insertion cuts the first bond, so a second
    // one there would interpolate between other ends.
    states_interface();
    CURVE* c = straight_curve();
    POINT* p = point_at(k.x, 0);
    ASSERT_EQ(insert_point_in_bond(p, c->first, c), YES);
    expect_states(p, k.l0, 10 * k.l0, k.r0, 10 * k.r0);
  }
}

TEST_F(FrontStatesTest, InsertionNextToAnInteriorPointUsesThatPointsStates) {
  states_interface();
  CURVE* c = straight_curve();
  POINT* mid = point_at(2, 0);
  insert_point_in_bond(mid, c->first, c);
  // Filled after the insertion, which sets the point's states itself. The bond from x = 2 to x = 4
  // then runs from 7 to 5 on the left and from 8 to 6 on the right, so its middle has 6 and 7.
  // Using the curve's own start states would give 4 and 5.
  fill_point_states(mid, 7, 70, 8, 80);
  POINT* p = point_at(3, 0);
  insert_point_in_bond(p, c->last, c);
  expect_states(p, 6, 60, 7, 70);
}

TEST_F(FrontStatesTest, InsertionWithoutInterpolationLeavesThePointsStates) {
  INTERFACE* intfc = states_interface();
  interpolate_intfc_states(intfc) = NO;
  CURVE* c = straight_curve();
  POINT* p = point_at(2, 0);
  // Filled before the insertion, with negative values that no interpolation of this curve can
  // give, so that a write by the insertion would show.
  fill_point_states(p, -1, -2, -3, -4);
  insert_point_in_bond(p, c->first, c);
  expect_states(p, -1, -2, -3, -4);
}

// A curve from (0, 0) to (4, 0) through (1, 0), split there.
CURVE** split_at_quarter(CURVE* c) {
  // The insertion makes the point the end of the first bond, which is the bond handed to the
  // split.
  POINT* p = point_at(1, 0);
  insert_point_in_bond(p, c->first, c);
  return split_curve(p, c->first, c, 1, 2, 1, 2);
}

TEST_F(FrontStatesTest, SplitWeightsTheStartStateByTheSplitParameter) {
  states_interface();
  CURVE** pair = split_at_quarter(straight_curve());
  ASSERT_NE(pair, nullptr);
  POINT* p = pair[0]->last->end;
  // The insertion had left 2 and 3 at the point. The split replaces them: 0.25 * 1 + 0.75 * 5 = 4
  // on the left and 0.25 * 2 + 0.75 * 6 = 5 on the right.
  expect_states(p, 4, 40, 5, 50);                    // 0.25 of the start state, 0.75 of the end state
  EXPECT_EQ(values(left_end_state(pair[0]))[0], 5);  // as the copy gave it
  EXPECT_EQ(values(left_start_state(pair[1]))[0], 1);
}

TEST_F(FrontStatesTest, SplitWithoutNodeInterpolationCopiesThePointStatesToTheNewEnds) {
  states_interface();
  set_interpolate_states_at_split_curve_node(NO);
  CURVE* c = straight_curve();
  POINT* p = point_at(1, 0);
  insert_point_in_bond(p, c->first, c);
  // These values differ from the 2 and 3 that the insertion computed and from every state of the
  // curve, so finding them at the new ends proves that they came from the point. The four checks
  // below cover both sides of both halves.
  fill_point_states(p, 9, 90, 8, 80);
  CURVE** pair = split_curve(p, c->first, c, 1, 2, 1, 2);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(values(left_end_state(pair[0]))[1], 90);
  EXPECT_EQ(values(right_end_state(pair[0]))[0], 8);
  EXPECT_EQ(values(left_start_state(pair[1]))[0], 9);
  EXPECT_EQ(values(right_start_state(pair[1]))[1], 80);
}

// The bodies are empty because the tests only compare the function pointers that the curves carry.
void copying_tangent(POINT*, BOND*, CURVE*, double*, Front*) {}
void copying_normal(POINT*, HSE*, HS*, double*, Front*) {}

TEST_F(FrontStatesTest, SplitWithBothFlagsOffMovesNoStateYetCopiesTypes) {
  INTERFACE* intfc = states_interface();
  interpolate_intfc_states(intfc) = NO;
  // With interpolation off as well, neither way of giving the new curves their states remains,
  // while the wave type, boundary state index, direction and functions must still reach both
  // halves.
  set_copy_intfc_states(NO);
  CURVE* c = straight_curve();
  wave_type(c->hs) = FIRST_SCALAR_PHYSICS_WAVE_TYPE;
  bstate_index(c->hs) = 2;
  redistribution_direction(c->hs) = BACKWARD_REDISTRIBUTION;
  hypersurface_normal(c->hs) = copying_normal;
  hypersurface_normal_name(c->hs) = "copying_normal";
  curve_tangent_function(c) = copying_tangent;
  curve_tangent_function_name(c) = "copying_tangent";
  POINT* p = point_at(1, 0);
  insert_point_in_bond(p, c->first, c);
  // Filled after the insertion and before the split, so the check after it shows whether the split
  // wrote to the point.
  fill_point_states(p, -1, -2, -3, -4);
  CURVE** pair = split_curve(p, c->first, c, 1, 2, 1, 2);
  ASSERT_NE(pair, nullptr);
  expect_states(p, -1, -2, -3, -4);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(values(left_end_state(pair[i]))[0], 0) << i;  // the copies carried no contents
    EXPECT_EQ(wave_type(pair[i]->hs), FIRST_SCALAR_PHYSICS_WAVE_TYPE);
    EXPECT_EQ(bstate_index(pair[i]->hs), 2);
    EXPECT_EQ(redistribution_direction(pair[i]->hs), BACKWARD_REDISTRIBUTION);
    EXPECT_EQ(hypersurface_normal(pair[i]->hs), copying_normal);
    EXPECT_STREQ(hypersurface_normal_name(pair[i]->hs), "copying_normal");
    EXPECT_EQ(curve_tangent_function(pair[i]), copying_tangent);
  }
}

// Two curves meeting at (1, 0): c1 from (0, 0), c2 on to (2, 0).
struct Pair {
  CURVE* c1;
  CURVE* c2;
};

Pair meeting_curves() {
  NODE* mid = node_at(1, 0);
  // Braced initializers are evaluated left to right, so c1 is made before c2. The test of unlike
  // wave types looks at the end of the curve list and relies on this order.
  Pair p{make_curve(1, 2, node_at(0, 0), mid), make_curve(1, 2, mid, node_at(2, 0))};
  fill_state(left_start_state(p.c1), {1, 10});
  fill_state(right_start_state(p.c1), {2, 20});
  fill_state(left_end_state(p.c1), {3, 30});
  fill_state(right_end_state(p.c1), {4, 40});
  fill_state(left_start_state(p.c2), {5, 50});
  fill_state(right_start_state(p.c2), {6, 60});
  fill_state(left_end_state(p.c2), {7, 70});
  fill_state(right_end_state(p.c2), {8, 80});
  // Only the statuses at the two outer ends are set, since those are the ones the joined curve has
  // to take over.
  start_status(p.c1) = 3;
  end_status(p.c2) = 1;
  curve_tangent_function(p.c1) = curve_tangent_function(p.c2) = copying_tangent;
  return p;
}

TEST_F(FrontStatesTest, JoinAveragesTheStatesAtTheJoiningNode) {
  states_interface();
  Pair p = meeting_curves();
  // Taken before the join, while c1 can still be followed to its end node. The states there are 3
  // and 4 from c1 and 5 and 6 from c2, so the averages are 4 and 5.
  POINT* mid = p.c1->end->posn;
  wave_type(p.c1->hs) = wave_type(p.c2->hs) = FIRST_PHYSICS_WAVE_TYPE;
  // Set on c2 alone, so that finding it on the joined curve cannot be explained by a copy of c1's
  // flags.
  Hs_flag(p.c2->hs, 4) = 1;
  CURVE* j = join_curves(p.c1, p.c2, 1, 2, nullptr);
  ASSERT_NE(j, nullptr);
  expect_states(mid, 4, 40, 5, 50);
  EXPECT_EQ(values(left_start_state(j))[1], 10);
  EXPECT_EQ(values(right_end_state(j))[0], 8);
  EXPECT_EQ(Hs_flag(j->hs, 4), 1);  // the flags were merged
  EXPECT_EQ(wave_type(j->hs), FIRST_PHYSICS_WAVE_TYPE);
  EXPECT_EQ(start_status(j), 3);
  EXPECT_EQ(end_status(j), 1);
}

TEST_F(FrontStatesTest, JoinOfUnlikeWaveTypesWarnsAndStillSetsStatusesAndTangent) {
  INTERFACE* intfc = states_interface();
  Pair p = meeting_curves();
  wave_type(p.c1->hs) = FIRST_PHYSICS_WAVE_TYPE;
  wave_type(p.c2->hs) = ELASTIC_BOUNDARY;
  testing::internal::CaptureStdout();
  CURVE* j = join_curves(p.c1, p.c2, 1, 2, nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(j, nullptr);
  EXPECT_NE(out.find("WARNING in f_user_2d_join_curves(), wave_type mismatch()"), std::string::npos);
  // The join returns null, yet the curve it built stays on the interface, so it is fetched as the
  // last entry of the curve list. Had nothing been added, that entry would be c2.
  CURVE* joined = intfc->curves[size_of_pointers(intfc->curves) - 1];
  ASSERT_NE(joined, p.c2);
  EXPECT_EQ(start_status(joined), 3);
  EXPECT_EQ(end_status(joined), 1);
  EXPECT_EQ(curve_tangent_function(joined), copying_tangent);
}

TEST_F(FrontStatesTest, JoinPicksADirectionByRandWhenTheyDiffer) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    states_interface();
    Pair p = meeting_curves();
    redistribution_direction(p.c2->hs) = BACKWARD_REDISTRIBUTION;
    srand(seed);
    int expected = (rand() % 2 == 1) ? FORWARD_REDISTRIBUTION : BACKWARD_REDISTRIBUTION;
    // Seeding again with the same value makes the join draw the number just used for the
    // prediction. This holds only while the join's choice is the first call of rand after the
    // seeding.
    srand(seed);
    CURVE* j = join_curves(p.c1, p.c2, 1, 2, nullptr);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(redistribution_direction(j->hs), expected) << seed;
    reset_front_intfc_for_tests();
  }
}

TEST_F(FrontStatesTest, StatesAtAClosedCurvesNodeDependOnTheBond) {
  states_interface();
  CURVE* c = unit_square();
  // The start node of a closed curve is also its end node, so the point alone does not tell which
  // states are meant. The first bond selects the start states and the last bond the end states;
  // the comparisons are of addresses, not values.
  POINT* p = c->start->posn;
  Locstate sl, sr;
  slsr(p, Hyper_surf_element_of_bond(c->first), c->hs, &sl, &sr);
  EXPECT_EQ(sl, left_start_state(c));
  EXPECT_EQ(sr, right_start_state(c));
  slsr(p, Hyper_surf_element_of_bond(c->last), c->hs, &sl, &sr);
  EXPECT_EQ(sl, left_end_state(c));
  EXPECT_EQ(sr, right_end_state(c));
  POINT* q = c->first->end;
  slsr(q, Hyper_surf_element_of_bond(c->first), c->hs, &sl, &sr);
  EXPECT_EQ(sl, left_state(q));
  EXPECT_EQ(sr, right_state(q));
}

TEST_F(FrontStatesTest, StateAlongABondInterpolatesTheSideOfTheComponent) {
  states_interface();
  CURVE* c = straight_curve();
  // Component 1 lies on the left: 0.75 * 1 + 0.25 * 5 = 2. Component 2 lies on the right, where
  // the second value is 0.75 * 20 + 0.25 * 60 = 30. Component 7 is on neither side and must stop
  // the run.
  double t = 0.25;
  double out[2];
  state_along_hypersurface_element(1, &t, Hyper_surf_element_of_bond(c->first), c->hs, out);
  EXPECT_NEAR(out[0], 2, 1e-12);
  state_along_hypersurface_element(2, &t, Hyper_surf_element_of_bond(c->first), c->hs, out);
  EXPECT_NEAR(out[1], 30, 1e-12);
  EXPECT_FATAL(state_along_hypersurface_element(7, &t, Hyper_surf_element_of_bond(c->first), c->hs, out),
               "ERROR in state_along_bond\\(\\), comp = 7 not on curve");
}

TEST_F(FrontStatesTest, AveragedPointsAverageTheirStates) {
  states_interface();
  CURVE* c = straight_curve();
  POINT* p = point_at(2, 0);
  insert_point_in_bond(p, c->first, c);
  fill_point_states(p, 3, 30, 5, 50);
  POINT* q = c->last->end;  // the end node's position: the curve's end states stand for it
  POINT* mid = average_points(YES, p, Hyper_surf_element_of_bond(c->first), c->hs, q,
                              Hyper_surf_element_of_bond(c->last), c->hs);
  ASSERT_NE(mid, nullptr);
  expect_states(mid, 4, 40, 5.5, 55);
  // With NO there is no new point to return, but the averages must still stand at both originals
  // afterwards: (3 + 5) / 2 = 4 and (5 + 6) / 2 = 5.5. For q they are found in the curve's end
  // states.
  EXPECT_EQ(average_points(NO, p, Hyper_surf_element_of_bond(c->first), c->hs, q,
                           Hyper_surf_element_of_bond(c->last), c->hs),
            nullptr);
  expect_states(p, 4, 40, 5.5, 55);
  EXPECT_EQ(values(right_end_state(c))[1], 55);
}

// ---------------------------------------------------------------------------------------------
// Printed states

IO_TYPE io_of(FILE* file) {
  // Both sizes and both byte orders are those of this machine, so the file is read as written
  // here, without conversion.
  int endian = hardware_is_little_endian() ? SV_LITTLE_ENDIAN : SV_BIG_ENDIAN;
  return IO_TYPE{file, sizeof(double), sizeof(double), endian, endian, NO};
}

TEST_F(FrontStatesTest, PrintedStatesReadBackBitForBit) {
  INTERFACE* intfc = states_interface();
  // One third has no finite binary expansion and the other value is far below the range of a
  // float, so too few printed digits or a pass through single precision would change the bits.
  const double state[2] = {1.0 / 3.0, -2.5e-300};
  for (int binary : {YES, NO}) {
    sorvanta_test::RuntimeStateGuard guard;
    set_binary_output(binary);
    FILE* file = tmpfile();
    // Text ahead of the state makes the reader find the state's own heading instead of relying on
    // the start of the file.
    fprintf(file, "header\n");
    fprint_state_data(file, (Locstate)state, intfc);
    rewind(file);
    IO_TYPE io = io_of(file);
    Locstate back = read_print_state_data(nullptr, &io, nullptr, intfc);
    EXPECT_EQ(memcmp(back, state, sizeof(state)), 0) << binary;
    fclose(file);
  }
}

TEST_F(FrontStatesTest, AShortBinaryStateStops) {
  INTERFACE* intfc = states_interface();
  FILE* file = tmpfile();
  double one = 1;
  fprintf(file, "State information for state 0x1 -\f%c", 1);
  // Only one double follows the heading, while a state of 16 bytes holds two, so the reader meets
  // the end of the file inside the state.
  fwrite(&one, sizeof(one), 1, file);
  rewind(file);
  IO_TYPE io = io_of(file);
  EXPECT_FATAL(read_print_state_data(nullptr, &io, nullptr, intfc),
               "ERROR in fread_float\\(\\), can't read floating point variable");
  fclose(file);
}

TEST_F(FrontStatesTest, ListingsOfAnInterfaceWithoutStatesSayOnlySo) {
  front_interface(2, 0);
  CURVE* c = unit_square();
  testing::internal::CaptureStdout();
  show_intfc_states(c->interface);
  show_curve_states(c);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\t\tSTATES ON THE FRONT\n\nNo states sv_assigned on intfc\nNo states sv_assigned on curve\n");
}

TEST_F(FrontStatesTest, TwoValueListingShowsEveryPointWithItsStates) {
  states_interface();
  CURVE* c = straight_curve();
  insert_point_in_bond(point_at(2, 0), c->first, c);
  testing::internal::CaptureStdout();
  show_curve_states(c);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("STATES on CURVE_"), std::string::npos);
  EXPECT_NE(out.find("Interior curve\n"), std::string::npos);
  auto sp = [](int n) { return std::string(n, ' '); };
  // The inserted point's row: coordinates 2 and 0, left state 3 and 30, right state 4 and 40,
  // halfway between the end states. The exact padding is part of the check.
  std::string row =
      "2" + sp(11) + "0" + sp(12) + "3" + sp(11) + "30" + sp(10) + "4" + sp(11) + "40" + sp(9) + "\n";
  EXPECT_NE(out.find(row), std::string::npos) << out;
  EXPECT_NE(out.find("\t\tEND OF STATES ON CURVE"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Flow-specified regions

TEST_F(FrontStatesTest, TheFirstAcceptingRegionDecides) {
  Front front{};
  front.interf = states_interface();
  SetSkipAllComponents();
  // A constant region behind it, as the restart reader builds one (a constant region cannot be
  // set for a component that a region already accepts).
  ConstantFlowRegion* cfr = nullptr;
  array_T("&cfr", &cfr, 1, 1, (int)sizeof(ConstantFlowRegion));
  cfr->Fsr.comp = 3;
  snprintf(cfr->Fsr.type, sizeof(cfr->Fsr.type), "CONSTANT_REGION");
  cfr->Fsr.component_test = equivalent_comps;
  cfr->Fsr.set_state = SetConstantRegionState;
  cfr->Fsr.destroy_region = DestroyConstantFlowRegion;
  alloc_state(front.interf, &cfr->state, kState16);
  fill_state(cfr->state, {9, 9});
  // Added only once its state and functions are set. The region that skips all components stands
  // first and keeps the old state, so the result is 1 and 2; reaching this one would give 9 and 9.
  AddToFsrList(&cfr->Fsr);
  double oldst[2] = {1, 2}, newst[2] = {0, 0};
  double x[2] = {0, 0};
  EXPECT_EQ(RegionIsFlowSpecified(newst, oldst, x, 3, 3, &front), YES);
  EXPECT_EQ(newst[0], 1);
  EXPECT_EQ(newst[1], 2);
}

TEST_F(FrontStatesTest, AConstantRegionImposesItsState) {
  Front front{};
  front.interf = states_interface();
  double imposed[2] = {9, 8};
  SetConstantFlowRegion(3, imposed, front.interf);
  double oldst[2] = {1, 2}, newst[2] = {0, 0}, x[2] = {0, 0};
  EXPECT_EQ(RegionIsFlowSpecified(newst, oldst, x, 3, 3, &front), YES);
  EXPECT_EQ(newst[1], 8);
  // The region was set for component 3 only, so component 4 is not accepted.
  EXPECT_EQ(RegionIsFlowSpecified(newst, oldst, x, 4, 4, &front), NO);
}

TEST_F(FrontStatesTest, ActivatingAComponentRemovesAllItsRegions) {
  Front front{};
  front.interf = states_interface();
  SetSkipComponentRegion(4);
  // Component 4 is requested twice, so one activation has to clear everything held for it and
  // leave only the region of component 5.
  SetSkipComponentRegion(4);
  FlowSpecifiedRegion* five = SetSkipComponentRegion(5);
  SetActiveFlowComponent(4, &front);
  // Adding null returns the head of the list, whose next is the first region. That region's prev
  // is null and does not point back to the head.
  FlowSpecifiedRegion* head = AddToFsrList(nullptr);
  EXPECT_EQ(head->next, five);
  EXPECT_EQ(five->prev, nullptr);
  EXPECT_EQ(five->next, nullptr);
  EXPECT_EQ(ComponentIsFlowSpecified(4, &front), NO);
  EXPECT_EQ(ComponentIsFlowSpecified(5, &front), YES);
  SetActiveFlowComponent(5, &front);
  EXPECT_EQ(head->next, nullptr);
}

TEST_F(FrontStatesTest, RespecifyingARegionIsRefusedUnlessItIsTheSameConstant) {
  INTERFACE* intfc = front_interface(2, 0);
  ConstantFlowRegion* first = SetConstantFlowRegion(3, nullptr, intfc);
  EXPECT_EQ(SetConstantFlowRegion(3, nullptr, intfc), first);
  // A region of another kind already accepts component 6, so a constant one is refused even though
  // no state is given to compare.
  SetSkipComponentRegion(6);
  EXPECT_FATAL(SetConstantFlowRegion(6, nullptr, intfc),
               "ERROR in SetConstantFlowRegion\\(\\), attempt to respecify a flow specified region");
}

TEST_F(FrontStatesTest, AConstantRegionWithAnotherStateIsRefused) {
  INTERFACE* intfc = states_interface();
  double a[2] = {1, 2}, b[2] = {1, 3};
  SetConstantFlowRegion(3, a, intfc);
  // The two pointers have different types, so they are compared as plain addresses. Equality shows
  // that the repeated call returned the region already in the list.
  EXPECT_EQ((void*)SetConstantFlowRegion(3, a, intfc), (void*)AddToFsrList(nullptr)->next);
  // The states a and b agree in the first value and differ in the second, so the comparison must
  // cover the whole state.
  EXPECT_FATAL(SetConstantFlowRegion(3, b, intfc),
               "ERROR in SetConstantFlowRegion\\(\\), attempt to respecify a constant region state");
}

}  // namespace
