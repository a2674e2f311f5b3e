// The oblique re-propagation at a Neumann wall: the directions it tries and in which sense, its twenty
// attempts, the removal of the tried positions and the single rerun after a missing crossing, the sense
// of an accepted crossing, the preset velocity. The cross-or-extend search: crossing bond pairs first,
// then one curve prolonged, then both, and nothing at all.
#include <cmath>
#include <vector>

#include "front_extend_support.h"

namespace {

using front_extend::XY;

constexpr double kTurn = 4.5 * M_PI / 180.0;

// The wall c1 along y = 0 from the node at the origin to (wall_end, 0) in unit bonds, or along the
// negative x-axis for a negative wall_end; the vector curve c2 leaves the node upwards.
class HExtendTest : public front_extend::ExtendTest {
 protected:
  void build(double wall_end, const std::vector<XY>& c2_points, XY v2) {
    n_ = node_at(0, 0);
    std::vector<XY> wall;
    double step = (wall_end > 0) ? 1 : -1;
    for (int k = 1; k <= std::fabs(wall_end); ++k) wall.push_back({k * step, 0});
    c1_ = curve_from(n_, wall, NEUMANN_BOUNDARY, {0, 0});
    c2_ = curve_from(n_, c2_points, FIRST_VECTOR_PHYSICS_WAVE_TYPE, v2);
  }
  void copy(double dt, bool others_propagated = false) {
    ExtendTest::copy(dt, n_, others_propagated);
    old1_ = {c1_, POSITIVE_ORIENTATION, NULL, NULL};
    old2_ = {c2_, POSITIVE_ORIENTATION, NULL, NULL};
    new1_ = new_oc(old1_);
    new2_ = new_oc(old2_);
  }
  int extend(double dt, NODE_FLAG flag = NODE_FLAG{}) {
    pc_ = Point(NULL);
    return H_extend_crossing_of_two_propagated_curves(&old1_, &new1_, &old2_, &new2_, 1, 2, pc_, &b1_, &b2_,
                                                      &s1_, &s2_, &front_, NULL, &rp_, dt, &dt_frac_, flag);
  }
  // The positions the oblique propagations started from: old c2's point next to the node, moved.
  std::vector<XY> oblique_starts() {
    std::vector<XY> v;
    for (auto& call : front_extend::calls)
      if (call.first == c2_->first->end) v.push_back(call.second);
    return v;
  }

  NODE* n_ = nullptr;
  CURVE *c1_ = nullptr, *c2_ = nullptr;
  O_CURVE old1_{}, old2_{}, new1_{}, new2_{};
  POINT* pc_ = nullptr;
  BOND *b1_ = nullptr, *b2_ = nullptr;
  double s1_ = -1, s2_ = -1;
};

int hextend_deletions = 0;

int hextend_counting_delete(Front* front, CURVE* c, int orient) {
  ++hextend_deletions;
  return f_delete_point_adjacent_to_node(front, c, orient);
}

}  // namespace

// c2 rises off a long wall and never meets it. Each attempt turns the oblique direction 4.5 degrees
// further, starting from c2's own tangent turned back by the first turn: towards the wall, whichever
// side the wall lies on. Twenty attempts insert twenty positions; the long wall gives NO_CROSS_NODE
// (the other nodes moved already), so they are removed one by one and the whole search runs once more
// without inserting.
TEST_F(HExtendTest, ObliqueDirectionsTurnTowardsTheWallForTwentyAttemptsThenRerunOnce) {
  for (double wall_end : {4.0, -4.0}) {
    SCOPED_TRACE(wall_end);
    build(wall_end, {{0, 1}, {0, 2}, {0, 3}}, {0, 0.5});
    copy(1.0, true);
    hextend_deletions = 0;
    front_.Redist.delete_point_adjacent_to_node = hextend_counting_delete;
    int points = new2_.curve->num_points;
    EXPECT_EQ(extend(1.0), NO_CROSS_NODE);
    std::vector<XY> starts = oblique_starts();
    ASSERT_EQ(starts.size(), 40u);  // twenty in each run
    for (size_t j = 0; j < starts.size(); ++j) {
      double turn = kTurn * double(j % 20 + 1);
      double len = std::hypot(starts[j].first, starts[j].second);
      EXPECT_NEAR(starts[j].first / len, (wall_end > 0 ? 1 : -1) * std::sin(turn), 1e-9) << j;
      EXPECT_NEAR(starts[j].second / len, std::cos(turn), 1e-9) << j;
    }
    EXPECT_EQ(hextend_deletions, 20);
    EXPECT_EQ(new2_.curve->num_points, points);
    EXPECT_EQ(Coords(new2_.curve->first->end)[1], 1.5);  // the first interior point again
    EXPECT_EQ(dt_frac_, 1.0);
    expect_restored({&new1_, &new2_});
    restart();
  }
}

// A classification that is neither a missing nor a node crossing leaves the tried positions in c2:
// here c2 leaves the domain at its fourth attempt, and a short wall whose far node is already moved
// gives no partial-time crossing (ERROR_NODE).
TEST_F(HExtendTest, PositionsTriedStayUnlessTheClassificationTakesThemBack) {
  build(2, {{0, 1}, {0, 2}}, {0, 4.0});
  copy(1.0, true);
  int points = new2_.curve->num_points;
  EXPECT_EQ(extend(1.0), ERROR_NODE);
  // One position per attempt, the second being outside the domain.
  EXPECT_EQ(new2_.curve->num_points, points + 2);
  EXPECT_EQ(Coords(new2_.curve->first->next->end)[1], 4.0);  // the first position tried
  expect_restored({&new1_, &new2_});
}

// c2's virtual bond meets the wall at its first attempt. Crossing in the old bonds' sense it stands; in
// the other sense only when one of the two bonds is shorter than 0.01 (h0 + h1).
TEST_F(HExtendTest, ACrossingOfTheOtherSenseStandsOnlyOnAShortBond) {
  struct Case {
    XY v2;
    bool move_next;  // c2's new next point put below the wall at next
    XY next;
    bool good;
    double x;
  } const cases[] = {
      {{0.3, -0.2}, false, {0, 0}, true, 0.3},            // same sense
      {{0, 0.2}, true, {0.3, -0.5}, false, 0},            // other sense, both bonds long
      {{0, 0.005}, true, {0.005, -0.005}, true, 0.0025},  // other sense, c2's bond short
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.v2.second);
    build(4, {{0, 1}, {0, 2}, {0, 3}}, k.v2);
    copy(1.0);
    if (k.move_next) {
      POINT* p = new2_.curve->first->end;
      Coords(p)[0] = k.next.first;
      Coords(p)[1] = k.next.second;
      set_bond_length(new2_.curve->first, 2);
      set_bond_length(new2_.curve->first->next, 2);
    }
    int status = extend(1.0);
    if (k.good) {
      EXPECT_EQ(status, GOOD_NODE);
      EXPECT_NEAR(Coords(pc_)[0], k.x, 1e-9);
      EXPECT_NEAR(Coords(pc_)[1], 0, 1e-12);
      EXPECT_EQ(b1_, new1_.curve->first);
      EXPECT_EQ(b2_, new2_.curve->first);
      if (k.x > 0.1) {
        EXPECT_NEAR(Node_vel(newn_)[0], k.x, 1e-9);
      }
    } else {
      EXPECT_NE(status, GOOD_NODE);
    }
    EXPECT_EQ(new2_.curve->num_points, 4);  // nothing inserted
    expect_restored({&new1_, &new2_});
    restart();
  }
}

TEST_F(HExtendTest, PresetVelocityPlacesTheCrossingAtTheWallsFarNode) {
  build(4, {{0, 1}, {0, 2}}, {0, 1});
  copy(1.0);
  Node_vel(newn_)[0] = 1;
  Node_vel(newn_)[1] = 2;
  NODE_FLAG flag{};
  flag.node_velocity_preset = 1;
  EXPECT_EQ(extend(0.5, flag), GOOD_NODE);
  EXPECT_DOUBLE_EQ(Coords(pc_)[0], 0.5);
  EXPECT_DOUBLE_EQ(Coords(pc_)[1], 1.0);
  EXPECT_EQ(b1_, new1_.curve->last);
  EXPECT_EQ(s1_, 1.0);
  EXPECT_EQ(b2_, new2_.curve->first);
  EXPECT_EQ(s2_, 0.0);
  expect_restored({&new1_, &new2_});
}

namespace {

// c1 up the y-axis to (0, 4), c2 along the x-axis to (4, 0), both in unit bonds from the node.
class CrossOrExtendTest : public front_extend::ExtendTest {
 protected:
  void build(XY v1, XY v2) {
    n_ = node_at(0, 0);
    c1_ = curve_from(n_, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, FIRST_PHYSICS_WAVE_TYPE, v1);
    c2_ = curve_from(n_, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, FIRST_PHYSICS_WAVE_TYPE, v2);
    copy(1.0, n_);
    old1_ = {c1_, POSITIVE_ORIENTATION, NULL, NULL};
    old2_ = {c2_, POSITIVE_ORIENTATION, NULL, NULL};
    new1_ = new_oc(old1_);
    new2_ = new_oc(old2_);
  }
  int search(NODE_FLAG flag = NODE_FLAG{}) {
    pc_ = Point(NULL);
    b1_ = b2_ = &sentinel_;
    extended_[0] = extended_[1] = -1;
    return cross_or_extend_to_cross_two_propagated_curves(&old1_, &new1_, &old2_, &new2_, &pc_, &b1_, &b2_,
                                                          &s1_, &s2_, &front_, NULL, &rp_, 1.0, &dt_frac_,
                                                          flag, extended_);
  }

  NODE* n_ = nullptr;
  CURVE *c1_ = nullptr, *c2_ = nullptr;
  O_CURVE old1_{}, old2_{}, new1_{}, new2_{};
  POINT* pc_ = nullptr;
  BOND sentinel_{};
  BOND *b1_ = nullptr, *b2_ = nullptr;
  double s1_ = -1, s2_ = -1;
  int extended_[2] = {-1, -1};
};

}  // namespace

// The curves moved apart in the step by their velocities; where they still cross decides the way found.
TEST_F(CrossOrExtendTest, BondPairsThenOneProlongationThenBoth) {
  struct Case {
    const char* way;
    XY v1, v2;
    int status;
    XY pc;
    int ext1, ext2;
  } const cases[] = {
      {"pair", {0.5, 0}, {0, 0.5}, GOOD_NODE, {0.5, 0.5}, 0, 0},
      {"c1 prolonged", {0.3, 0.5}, {0, 0}, GOOD_NODE, {0.3, 0}, 1, 0},
      {"c2 prolonged", {0, 0}, {0.5, 0.3}, GOOD_NODE, {0, 0.3}, 0, 1},
      {"both prolonged", {0.3, 0.5}, {0.5, 0.3}, GOOD_NODE, {0.3, 0.3}, 1, 1},
      {"none", {-2, 1}, {0, 0}, PSEUDOCROSS_NODE_NODE, {0, 0}, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.way);
    build(k.v1, k.v2);
    EXPECT_EQ(search(), k.status);
    EXPECT_EQ(extended_[0], k.ext1);
    EXPECT_EQ(extended_[1], k.ext2);
    if (k.status == GOOD_NODE) {
      EXPECT_NEAR(Coords(pc_)[0], k.pc.first, 1e-9);
      EXPECT_NEAR(Coords(pc_)[1], k.pc.second, 1e-9);
      // The results are the curves' own bonds at the node, prolonged or not.
      EXPECT_EQ(b1_, new1_.curve->first);
      EXPECT_EQ(b2_, new2_.curve->first);
      EXPECT_NEAR(Node_vel(newn_)[0], k.pc.first, 1e-9);
      EXPECT_NEAR(Node_vel(newn_)[1], k.pc.second, 1e-9);
    } else {
      // Left unwritten by the search: cleared.
      EXPECT_EQ(b1_, nullptr);
      EXPECT_EQ(b2_, nullptr);
    }
    expect_restored({&new1_, &new2_});
    restart();
  }
}

// The windows grow one bond at a time and each growth first tries the prolongation onto the bonds
// already taken: c1's prolongation onto c2's first bond is found before c2's third bond, which bends
// back across c1, joins the window.
TEST_F(CrossOrExtendTest, AProlongationNearTheNodeComesBeforeAFartherPair) {
  n_ = node_at(0, 0);
  c1_ = curve_from(n_, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, FIRST_PHYSICS_WAVE_TYPE, {0.3, 0.5});
  c2_ = curve_from(n_, {{1, 0}, {1, 1.7}, {-1, 1.7}, {-2, 1.7}}, FIRST_PHYSICS_WAVE_TYPE, {0, 0});
  copy(1.0, n_);
  old1_ = {c1_, POSITIVE_ORIENTATION, NULL, NULL};
  old2_ = {c2_, POSITIVE_ORIENTATION, NULL, NULL};
  new1_ = new_oc(old1_);
  new2_ = new_oc(old2_);
  EXPECT_EQ(search(), GOOD_NODE);
  EXPECT_NEAR(Coords(pc_)[0], 0.3, 1e-9);
  EXPECT_NEAR(Coords(pc_)[1], 0, 1e-9);
  EXPECT_EQ(extended_[0], 1);
  EXPECT_EQ(extended_[1], 0);
  EXPECT_EQ(b2_, new2_.curve->first);
  expect_restored({&new1_, &new2_});
}

TEST_F(CrossOrExtendTest, PresetVelocityPlacesTheCrossingAtBothNodes) {
  build({1, 0}, {0, 1});
  Node_vel(newn_)[0] = 0.25;
  Node_vel(newn_)[1] = -0.5;
  NODE_FLAG flag{};
  flag.node_velocity_preset = 1;
  EXPECT_EQ(search(flag), GOOD_NODE);
  EXPECT_DOUBLE_EQ(Coords(pc_)[0], 0.25);
  EXPECT_DOUBLE_EQ(Coords(pc_)[1], -0.5);
  EXPECT_EQ(b1_, new1_.curve->first);
  EXPECT_EQ(b2_, new2_.curve->first);
  EXPECT_EQ(s1_, 0.0);
  EXPECT_EQ(s2_, 0.0);
  EXPECT_EQ(extended_[0], 0);
  expect_restored({&new1_, &new2_});
}
