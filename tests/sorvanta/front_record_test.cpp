// The front record's operations: the time-step bound from the largest speeds, the speed record,
// node typing, the front length, status agreement, copies and passive-boundary removal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "front_test_support.h"

namespace {

// Drives the front record's functions through one `Front`, which `start` builds with a spacing of
// 0.1 in both directions. The member is not set up before that, so a test calls `start` first; it
// also picks the state size, 0 for tests that store no states and 16 bytes for those whose states
// are two doubles. Curves and nodes are then added directly, and the results are read back from
// the records. `TearDown` deletes the interface the front still holds, so a test that has already
// freed it must clear the pointer.
class FrontRecordTest : public FrontSetUpTest {
 protected:
  // The check case's front with the given state size on a 10 x 20 grid of [0, 1] x [0, 2].
  void start(size_t sizest = 0) {
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.L[0] = basic.L[1] = 0.0;
    basic.U[0] = 1.0;
    basic.U[1] = 2.0;
    basic.gmax[0] = 10;
    basic.gmax[1] = 20;
    basic.size_of_intfc_state = sizest;
    // Zeroed first, so that fields the start-up does not fill hold zero rather than leftover
    // memory.
    front = front_test::zero_front();
    SV_StartUp(&front, &basic);
  }
  void TearDown() override {
    if (front.interf != NULL && exists_interface(front.interf)) delete_interface(front.interf);
    FrontSetUpTest::TearDown();
  }
  Front front;
};

CURVE* curve_between(NODE* a, NODE* b, int wave, COMPONENT neg = 1, COMPONENT pos = 2) {
  CURVE* c = make_curve(neg, pos, a, b);
  wave_type(c->hs) = wave;
  return c;
}

TEST_F(FrontRecordTest, NoRecordedSpeedGivesNoBoundAndLeavesCoords) {
  start();
  double coords[2] = {3, 4};
  EXPECT_EQ(f_max_front_time_step(&front, coords), 1e18);
  EXPECT_EQ(coords[0], 3.0);
  EXPECT_EQ(coords[1], 4.0);
}

TEST_F(FrontRecordTest, TimeStepBoundFromTheFastestDirection) {
  start();
  double p0[2] = {0.1, 0.2}, p1[2] = {0.3, 0.4}, pn[2] = {0.5, 0.6};
  // h = 0.1 in both directions: speeds 1 and 1 give equal steps, the first direction keeps coords.
  front.max_front_speed->_set(0, -1.0, NULL, p0, &front);
  front.max_front_speed->_set(1, 1.0, NULL, p1, &front);
  double coords[2] = {0, 0};
  // The bound is spacing over speed, 0.1 / 1, and the negative speed counts by its size.
  EXPECT_DOUBLE_EQ(f_max_front_time_step(&front, coords), 0.1);
  EXPECT_EQ(coords[0], 0.1);
  EXPECT_EQ(coords[1], 0.2);
  // The normal speed over the smallest spacing wins when strictly smaller.
  front.max_front_speed->_set(2, 4.0, NULL, pn, &front);
  // Index 2, one past the two grid directions, holds the normal speed: 0.1 / 4 = 0.025 is below
  // 0.1, so `coords` changes to `pn`.
  EXPECT_DOUBLE_EQ(f_max_front_time_step(&front, coords), 0.025);
  EXPECT_EQ(coords[0], 0.5);
}

TEST_F(FrontRecordTest, SpeedRecordOperations) {
  start(16);
  MaxFrontSpeed* mfs = front.max_front_speed;
  double state[2] = {1.5, 2.5}, other_state[2] = {9, 9};
  double p[2] = {0.25, 0.75}, q[2] = {0.5, 0.5};
  mfs->_set(1, -2.0, state, p, &front);
  // The speed is kept as a magnitude, so -2.0 is recorded as 2.0.
  EXPECT_EQ(mfs->_spfr[1], 2.0);
  EXPECT_EQ(mfs->_coords[1][1], 0.75);
  EXPECT_EQ(static_cast<double*>(mfs->_mxsp_states[1])[1], 2.5);
  mfs->_set(1, 2.0, other_state, q, &front);  // equal speed: nothing changes
  EXPECT_EQ(mfs->_coords[1][0], 0.25);
  EXPECT_EQ(static_cast<double*>(mfs->_mxsp_states[1])[0], 1.5);

  // With NULL as the target a new record is made. It must be taken before `_initialize` below
  // wipes `mfs`, since it is the source for `_include` later.
  MaxFrontSpeed* copy = mfs->_copy(NULL, mfs, &front);
  ASSERT_NE(copy, mfs);
  EXPECT_EQ(copy->_spfr[1], 2.0);
  EXPECT_EQ(copy->_coords[1][1], 0.75);
  EXPECT_EQ(static_cast<double*>(copy->_mxsp_states[1])[1], 2.5);
  EXPECT_EQ(copy->_set, mfs->_set);

  mfs->_initialize(&front);
  EXPECT_EQ(mfs->_spfr[1], 0.0);
  // An empty entry has speed 0 and the far-off position 1e18.
  EXPECT_EQ(mfs->_coords[1][0], 1e18);
  EXPECT_EQ(static_cast<double*>(mfs->_mxsp_states[1])[0], 0.0);

  // Written straight into the field because `_set` would drop the sign. The merge must compare
  // sizes, as -3 is not greater than the reset 0, yet carry the signed value over.
  copy->_spfr[2] = -3.0;
  mfs->_include(copy, &front);
  EXPECT_EQ(mfs->_spfr[1], 2.0);
  EXPECT_EQ(mfs->_spfr[2], -3.0);
  EXPECT_EQ(mfs->_coords[1][1], 0.75);

  // A second `Front` takes the destroy call, so that only its pointer is cleared and `front` keeps
  // `mfs`.
  Front holder = front;
  holder.max_front_speed = copy;
  copy->_destroy(&holder);
  EXPECT_EQ(holder.max_front_speed, nullptr);
  // A record that already exists is handed back instead of a new one being allocated.
  EXPECT_EQ(f_alloc_MaxFrontSpeed(mfs, front.interf, 16), mfs);
}

TEST_F(FrontRecordTest, IdentifyPhysicalNode) {
  start();
  struct Case {
    std::vector<int> in, out;
    int type;
    std::vector<int> in_status, out_status;
  };
  // One subdomain or reflection curve decides the type whatever the others are; a passive node
  // needs passive curves alone, and a single other boundary curve among passive ones gives a fixed
  // node. Neumann goes before Dirichlet. End statuses come out as 0 for boundary curves, 1 for
  // passive and 3 for physical ones. With no boundary curve at the node nothing is written.
  const std::vector<Case> cases = {
      {{SUBDOMAIN_BOUNDARY}, {FIRST_PHYSICS_WAVE_TYPE, PASSIVE_BOUNDARY}, SUBDOMAIN_NODE, {0}, {3, 1}},
      {{REFLECTION_BOUNDARY}, {NEUMANN_BOUNDARY}, SUBDOMAIN_NODE, {0}, {0}},
      {{PASSIVE_BOUNDARY}, {PASSIVE_BOUNDARY}, PASSIVE_NODE, {1}, {1}},
      {{DIRICHLET_BOUNDARY}, {PASSIVE_BOUNDARY}, FIXED_NODE, {0}, {1}},
      {{NEUMANN_BOUNDARY}, {FIRST_PHYSICS_WAVE_TYPE, DIRICHLET_BOUNDARY}, NEUMANN_NODE, {0}, {3, 0}},
      {{DIRICHLET_BOUNDARY}, {GROWING_BODY_BOUNDARY}, DIRICHLET_NODE, {0}, {0}},
      {{FIRST_PHYSICS_WAVE_TYPE}, {FIRST_PHYSICS_WAVE_TYPE}, -1, {-5}, {-5}},
      {{FIRST_PHYSICS_WAVE_TYPE}, {}, -1, {-5}, {}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    NODE* n = node_at(0.5, 0.5);
    std::vector<CURVE*> in, out;
    // The growing size spaces the far nodes out: the first is at height 0.1, the second at 0.2.
    for (int w : c.in) in.push_back(curve_between(node_at(0.1, 0.1 * (in.size() + 1)), n, w));
    for (int w : c.out) out.push_back(curve_between(n, node_at(0.9, 0.1 * (out.size() + 1)), w));
    // -5 is planted so that a status left untouched can be told from one that was set.
    for (CURVE* cv : in) end_status(cv) = -5;
    for (CURVE* cv : out) start_status(cv) = -5;
    f_identify_physical_node(n);
    EXPECT_EQ(node_type(n), c.type) << k;
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(end_status(in[i]), c.in_status[i]) << k;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(start_status(out[i]), c.out_status[i]) << k;
  }
}

TEST_F(FrontRecordTest, MeasureFrontSumsInteriorCurves) {
  start();
  measure_front(&front);
  EXPECT_EQ(front.Redist.length, 0.0);
  CURVE* b = curve_between(node_at(0, 0), node_at(1, 0), NEUMANN_BOUNDARY);
  set_is_bdry(b);
  measure_front(&front);
  EXPECT_EQ(front.Redist.length, 0.0);
  CURVE* c = curve_between(node_at(0, 1), node_at(0.3, 1.4), FIRST_PHYSICS_WAVE_TYPE);
  double m[2] = {0.6, 1.0};
  // The point splits the straight curve into bonds of 0.6 and sqrt(0.3² + 0.4²) = 0.5. The
  // boundary curve of length 1 stays out of the sum.
  insert_point_in_bond(Point(m), c->last, c);
  measure_front(&front);
  EXPECT_DOUBLE_EQ(front.Redist.length, 0.6 + 0.5);
}

TEST_F(FrontRecordTest, StatusAgreementWithOneProcess) {
  start();
  for (int s = 0; s < 4; ++s) EXPECT_EQ(syncronize_time_step_status(s, front.pp_grid), s);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(synchronize_untangle_status(s), s);
  // A value outside 0 to 3 is turned into the error status.
  EXPECT_EQ(synchronize_untangle_status(7), ERROR_IN_UNTANGLE);
}

TEST_F(FrontRecordTest, CopyThenFreeDeletesTheSharedInterface) {
  start();
  Front* copy = front.copy_front(&front);
  EXPECT_EQ(copy->interf, front.interf);
  EXPECT_EQ(copy->max_front_speed, front.max_front_speed);
  INTERFACE* other = make_interface(2);
  copy->interf = other;
  assign_interface_and_free_front(&front, copy);
  EXPECT_EQ(front.interf, other);
  Front* second = front.copy_front(&front);
  // Freeing a copy also deletes the interface it shares, which leaves `front.interf` dangling.
  second->free_front(second);
  EXPECT_FALSE(exists_interface(other));
  // Keeps `TearDown` from using the pointer to the deleted interface.
  front.interf = NULL;
}

// A rectangle's bottom side made of two Dirichlet curves meeting at a node.
struct Bottom {
  CURVE* left;
  CURVE* right;
  NODE* middle;
};

Bottom two_bottom_curves(INTERFACE* intfc) {
  NODE* a = node_at(0, 0);
  NODE* m = node_at(0.5, 0);
  NODE* b = node_at(1, 0);
  Bottom s{curve_between(a, m, DIRICHLET_BOUNDARY), curve_between(m, b, DIRICHLET_BOUNDARY), m};
  for (CURVE* c : {s.left, s.right}) set_is_bdry(c);
  for (NODE* n : {a, m, b}) set_is_bdry(n);
  (void)intfc;
  return s;
}

TEST_F(FrontRecordTest, DeletePassiveBoundariesJoinsLikeCurves) {
  start(16);
  INTERFACE* intfc = front.interf;
  Bottom s = two_bottom_curves(intfc);
  CURVE* passive = curve_between(node_at(0, 2), node_at(1, 2), PASSIVE_BOUNDARY);
  (void)passive;
  // The state interpolation setting must be the same after the removal as before it.
  const int before = interpolate_intfc_states(intfc);
  delete_passive_boundaries(intfc);
  EXPECT_EQ(interpolate_intfc_states(intfc), before);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(wave_type(intfc->curves[0]->hs), DIRICHLET_BOUNDARY);
  // The joined curve runs through (0, 0), (0.5, 0) and (1, 0). Of five nodes two remain: the
  // middle one and both ends of the passive curve are gone.
  EXPECT_EQ(intfc->curves[0]->num_points, 3);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  (void)s;
}

TEST_F(FrontRecordTest, DeletePassiveBoundariesKeepsUnlikeDirichletStates) {
  start(16);
  INTERFACE* intfc = front.interf;
  Bottom s = two_bottom_curves(intfc);
  // The states differ only in their second number, 2 against 3, which is enough to keep the curves
  // and their middle node apart.
  double st1[2] = {1, 2}, st2[2] = {1, 3};
  BOUNDARY_STATE b1{}, b2{};
  b1._boundary_state = st1;
  b2._boundary_state = st2;
  bstate_index(s.left->hs) = add_bstate_to_list(&b1, intfc, -1);
  bstate_index(s.right->hs) = add_bstate_to_list(&b2, intfc, -1);
  delete_passive_boundaries(intfc);
  EXPECT_EQ(size_of_pointers(intfc->curves), 2);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 3);
}

}  // namespace
