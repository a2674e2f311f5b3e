// Cross status at a node: another unpropagated node comes first; long curves are traced against each
// other (or refused when a crossing was classified); short curves trace their opposite nodes and the
// earliest meeting wins; close long curves count as short in the cross-or-extend search; the D-, H- and
// circle searches.
#include <cmath>
#include <utility>
#include <vector>

#include "front_test_support.h"

namespace {

using front_test::GridFront;
using XYPath = std::vector<std::pair<double, double>>;

// Two curves leaving one node (positive orientation), in an old and a new interface, with the new
// curves' virtual bonds from the propagated node position.
class CrossStatusTest : public FrontTest {
 protected:
  void build(const XYPath& c1_old, const XYPath& c1_new, const XYPath& c2_old, const XYPath& c2_new,
             std::pair<double, double> node_new = {0, 0}) {
    old_intfc_ = front_interface(2, 0);
    set_computational_grid(old_intfc_, &g_.grid);
    make_pair_of_curves(c1_old, c2_old, &oldc1, &oldc2);
    new_intfc_ = front_interface(2, 0);
    set_computational_grid(new_intfc_, &g_.grid);
    make_pair_of_curves(c1_new, c2_new, &newc1, &newc2);
    g_.front.interf = new_intfc_;
    virtual_bond(newc1.curve, &b1virtual, &pnode1_, node_new);
    virtual_bond(newc2.curve, &b2virtual, &pnode2_, node_new);
    p1_opp = Opp_node_of_o_curve(&newc1)->posn;
    p2_opp = Opp_node_of_o_curve(&newc2)->posn;
  }
  void TearDown() override {
    if (new_intfc_ != NULL) delete_interface(new_intfc_);
    if (old_intfc_ != NULL) delete_interface(old_intfc_);
    FrontTest::TearDown();
  }
  Front* front() { return &g_.front; }
  NODE* opp1() { return Opp_node_of_o_curve(&newc1); }
  NODE* opp2() { return Opp_node_of_o_curve(&newc2); }
  int cross_status(int cr_stat) {
    return find_cross_status(cr_stat, &oldc1, &newc1, &oldc2, &newc2, p1_opp, p2_opp, &b1virtual, &b2virtual,
                             &pc, &in1, &in2, front(), NULL, &dt_frac, 0.1);
  }
  int cross_or_extend_status(int cr_stat, BOND* newb1dir = NULL, BOND* newb2dir = NULL) {
    return find_cross_or_extend_to_cross_status(cr_stat, &oldc1, &newc1, &oldc2, &newc2, p1_opp, p2_opp,
                                                &b1virtual, &b2virtual, newb1dir, newb2dir, &pc, &in1, &in2,
                                                front(), NULL, &dt_frac);
  }
  void expect_pc(double x, double y) {
    EXPECT_NEAR(Coords(&pc)[0], x, 1e-12);
    EXPECT_NEAR(Coords(&pc)[1], y, 1e-12);
  }
  void expect_pc_untouched() { EXPECT_EQ(Coords(&pc)[0], -99); }

  O_CURVE oldc1{}, newc1{}, oldc2{}, newc2{};
  BOND b1virtual{}, b2virtual{};
  POINT* p1_opp = NULL;
  POINT* p2_opp = NULL;
  POINT pc = untouched();
  NODE* in1 = reinterpret_cast<NODE*>(1);
  NODE* in2 = reinterpret_cast<NODE*>(1);
  double dt_frac = 1.0;

 private:
  static POINT untouched() {
    POINT p{};
    Coords(&p)[0] = Coords(&p)[1] = -99;
    return p;
  }
  // The curves share their far node too when they end at the same position.
  static void make_pair_of_curves(const XYPath& c1, const XYPath& c2, O_CURVE* oc1, O_CURVE* oc2) {
    NODE* n = node_at(c1[0].first, c1[0].second);
    NODE* far1 = node_at(c1.back().first, c1.back().second);
    NODE* far2 = (c1.back() == c2.back()) ? far1 : node_at(c2.back().first, c2.back().second);
    oc1->curve = curve_through(n, far1, XYPath(c1.begin() + 1, c1.end() - 1));
    oc2->curve = curve_through(n, far2, XYPath(c2.begin() + 1, c2.end() - 1));
    oc1->orient = oc2->orient = POSITIVE_ORIENTATION;
  }
  // Each virtual bond has a node end of its own at the propagated node position.
  static void virtual_bond(CURVE* c, BOND* b, POINT* node_end, std::pair<double, double> at) {
    Coords(node_end)[0] = at.first;
    Coords(node_end)[1] = at.second;
    b->start = node_end;
    b->end = c->first->end;
    b->next = c->first->next;
    set_bond_length(b, 2);
  }
  GridFront g_{2, 1.0};
  INTERFACE* old_intfc_ = NULL;
  INTERFACE* new_intfc_ = NULL;
  POINT pnode1_{}, pnode2_{};
};

// Two short curves: c1's far point crosses c2's first bond at 0.5, c2's far point crosses c1's first
// bond at 0.25 (at (0, 2)).
class ShortPairStatusTest : public CrossStatusTest {
 protected:
  void SetUp() override {
    CrossStatusTest::SetUp();
    build({{0, 0}, {0, 4}, {2, 1}}, {{0, 0}, {0, 4}, {2, -1}}, {{0, 0}, {4, 0}, {1, 2}},
          {{0, 0}, {4, 0}, {-3, 2}});
  }
};

TEST_F(ShortPairStatusTest, EarliestMeetingOfBothOppositeNodes) {
  EXPECT_EQ(cross_status(NO_CROSS), CROSS_NODE_NODE);
  EXPECT_EQ(in1, opp1());
  EXPECT_EQ(in2, opp2());
  EXPECT_NEAR(dt_frac, 0.25, 1e-12);
  expect_pc(0, 2);
}

TEST_F(ShortPairStatusTest, LaterMeetingsNameTheNodesButKeepTheFraction) {
  dt_frac = 0.1;
  EXPECT_EQ(cross_status(NO_CROSS), CROSS_NODE_NODE);
  EXPECT_EQ(in1, opp1());
  EXPECT_EQ(in2, opp2());
  EXPECT_EQ(dt_frac, 0.1);
  expect_pc_untouched();
}

TEST_F(ShortPairStatusTest, AnotherUnpropagatedNodeComesFirst) {
  // The node of the two curves does not count, another node does.
  propagation_status(Node_of_o_curve(&newc1)) = UNPROPAGATED_NODE;
  EXPECT_EQ(cross_status(NO_CROSS), CROSS_NODE_NODE);
  dt_frac = 1.0;
  Coords(&pc)[0] = -99;
  propagation_status(opp2()) = UNPROPAGATED_NODE;
  double moments[9] = {0};
  const int statuses[] = {
      cross_status(NO_CROSS),
      cross_or_extend_status(NO_CROSS),
      find_D_extend_status(&oldc1, &newc1, p1_opp, oldc2.curve->first, newc2.curve->first, &pc, 0.1, front(),
                           NULL, &dt_frac),
      find_H_extend_status(&oldc1, &newc1, p1_opp, &oldc2, &newc2, moments, 1, newc2.curve->first, &pc,
                           front(), NULL, &dt_frac),
      find_circle_cross_status(&oldc1, &newc1, p1_opp, &pc, front(), &dt_frac, 1.0),
  };
  for (int s : statuses) EXPECT_EQ(s, PSEUDOCROSS_NODE_NODE);
  EXPECT_EQ(dt_frac, 1.0);
  expect_pc_untouched();
}

TEST_F(CrossStatusTest, SharedOppositeNodeIsNamedOnce) {
  // Both curves end at the same node: each trace starts on the other curve's end.
  build({{0, 0}, {2, 0}, {2, 2}}, {{0, 0}, {2, 0}, {3, 3}}, {{0, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {0, 2}, {3, 3}});
  ASSERT_EQ(opp1(), opp2());
  EXPECT_EQ(cross_status(NO_CROSS), CROSS_NODE_NODE);
  EXPECT_EQ(in1, opp1());
  EXPECT_EQ(in2, nullptr);
  EXPECT_EQ(dt_frac, 0.0);
}

TEST_F(CrossStatusTest, LongerNewWalkGoesOnAgainstTheOldOppositeNode) {
  // New c2 has grown a bond down from (4, 0); c1's far point crosses it at half step, where old c2
  // has nothing but its end node.
  build({{0, 0}, {3, -1}}, {{0, 0}, {5, -1}}, {{0, 0}, {4, 0}}, {{0, 0}, {4, 0}, {4, -4}});
  EXPECT_EQ(cross_status(NO_CROSS), CROSS_NODE_NODE);
  EXPECT_EQ(in1, opp1());
  EXPECT_EQ(in2, nullptr);
  EXPECT_NEAR(dt_frac, 0.5, 1e-12);
  expect_pc(4, -1);
}

// Two long straight curves: c1 (up the y axis) swings down across c2 (along the x axis); the latest
// meeting is c1's far point crossing c2's last bond at 6/7.
class LongPairStatusTest : public CrossStatusTest {
 protected:
  void SetUp() override {
    CrossStatusTest::SetUp();
    build({{0, 0}, {0, 2}, {0, 4}, {0, 6}}, {{0, 0}, {1, -1}, {2, -4}, {5, -1}},
          {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, {{0, 0}, {2, 0}, {4, 0}, {6, 0}});
  }
};

TEST_F(LongPairStatusTest, SweepingLongCurvesCrossPastWithTheLatestMeeting) {
  EXPECT_EQ(cross_status(NO_CROSS), CROSS_PAST_CURVE_NODE);
  EXPECT_NEAR(dt_frac, 6.0 / 7.0, 1e-12);
  expect_pc(30.0 / 7.0, 0);
  EXPECT_EQ(in1, opp1());
  EXPECT_EQ(in2, opp2());
}

TEST_F(LongPairStatusTest, CrossOrExtendNamesNoNodeAndMovesTheVirtualNodeEnds) {
  EXPECT_EQ(cross_or_extend_status(NO_CROSS), CROSS_PAST_CURVE_NODE);
  EXPECT_EQ(in1, nullptr);
  EXPECT_EQ(in2, nullptr);
  EXPECT_GT(dt_frac, 0.0);
  EXPECT_LE(dt_frac, 1.0);
  // Node end + scaled length x (node end - far end): sqrt(2) (-1, 1) and 2 (-2, 0).
  EXPECT_NEAR(Coords(b1virtual.start)[0], -std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(Coords(b1virtual.start)[1], std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(Coords(b2virtual.start)[0], -4.0, 1e-12);
  EXPECT_NEAR(Coords(b2virtual.start)[1], 0.0, 1e-12);
}

TEST_F(LongPairStatusTest, ClassifiedCrossingOfLongCurvesIsAnErrorWithoutTracing) {
  for (int cr_stat :
       {(int)END_OF_CURVE_CROSS, (int)OUT_OF_BOUNDS_CROSS, END_OF_CURVE_CROSS | OUT_OF_BOUNDS_CROSS}) {
    EXPECT_EQ(cross_status(cr_stat), ERROR_NODE);
    EXPECT_EQ(in1, nullptr);
    EXPECT_EQ(in2, nullptr);
    EXPECT_EQ(cross_or_extend_status(cr_stat), ERROR_NODE);
    EXPECT_EQ(dt_frac, 1.0);
    expect_pc_untouched();
  }
}

TEST_F(CrossStatusTest, CloseLongCurvesAreTracedLikeShortOnes) {
  // Long curves never more than 1.5 cells apart: c1's far point crosses c2's last bond at 0.5.
  build({{0, 0}, {1, 0.5}, {2, 0.5}, {3, 0.5}}, {{0, 0}, {1, 0.5}, {2, 0.5}, {2.5, -1.5}},
        {{0, 0}, {1, -0.5}, {2, -0.5}, {3, -0.5}}, {{0, 0}, {1, -0.5}, {2, -0.5}, {3, -0.5}});
  POINT d0{}, d1{};
  Coords(&d1)[0] = 1;
  Coords(&d1)[1] = 0.5;
  BOND newb1dir{};
  newb1dir.start = &d0;
  newb1dir.end = &d1;
  EXPECT_EQ(cross_or_extend_status(NO_CROSS, &newb1dir, NULL), CROSS_NODE_NODE);
  EXPECT_EQ(in1, opp1());
  EXPECT_EQ(in2, nullptr);
  EXPECT_NEAR(dt_frac, 0.5, 1e-12);
  expect_pc(2.75, -0.5);
}

// ---------------------------------------------------------------------------------------------
// D-, H- and circle searches: a short c1 from the origin to (0.5, 1) whose far point moves to (0.5, -1).

class ExtensionStatusTest : public CrossStatusTest {
 protected:
  void SetUp() override {
    CrossStatusTest::SetUp();
    build({{0, 0}, {0.5, 1}}, {{0, 0}, {0.5, -1}}, {{0, 0}, {2, 0}}, {{0, 0}, {2, 0}});
  }
  int D_status(BOND* newb2) {
    return find_D_extend_status(&oldc1, &newc1, p1_opp, oldc2.curve->first, newb2, &pc, 0.1, front(), NULL,
                                &dt_frac);
  }
  int H_status(const std::vector<std::pair<double, double>>& tried) {
    double m[9] = {0};
    for (const auto& p : tried) {
      double x = p.first, y = p.second;
      double terms[9] = {x, y, x * x, x * y, y * y, x * x * x, x * x * y, x * y * y, y * y * y};
      for (int i = 0; i < 9; ++i) m[i] += terms[i];
    }
    return find_H_extend_status(&oldc1, &newc1, p1_opp, &oldc2, &newc2, m, (int)tried.size(),
                                newc2.curve->first, &pc, front(), NULL, &dt_frac);
  }
};

TEST_F(ExtensionStatusTest, DExtensionTracesAgainstTheProlongedDirectionBond) {
  // The direction bond (0, 0) -> (0.01, 0), prolonged, reaches the far point's path at (0.5, 0).
  POINT a{}, b{};
  Coords(&b)[0] = 0.01;
  BOND dir{};
  dir.start = &a;
  dir.end = &b;
  EXPECT_EQ(D_status(&dir), CROSS_NODE_NODE);
  EXPECT_NEAR(dt_frac, 0.5, 1e-12);
  expect_pc(0.5, 0);
}

TEST_F(ExtensionStatusTest, DExtensionWithAVeryShortDirectionBondMeetsAtOnce) {
  POINT a{}, b{};
  Coords(&b)[0] = 0.0005;  // below 2^-10 cells
  BOND dir{};
  dir.start = &a;
  dir.end = &b;
  EXPECT_EQ(D_status(&dir), CROSS_NODE_NODE);
  EXPECT_EQ(dt_frac, 0.0);
  expect_pc_untouched();
}

TEST_F(ExtensionStatusTest, HExtensionUsesTheCircleOrTheStraightTrace) {
  // Straight: the far point crosses the prolonged c2 bond at 0.5. Circle: positions on the circle of
  // radius 2.5 about the node, which reaches the far point when 1.25 - 4t + 4t^2 = (2.5 t)^2.
  EXPECT_EQ(H_status({{2, 0.1}}), CROSS_NODE_NODE);
  EXPECT_NEAR(dt_frac, 0.5, 1e-12);
  dt_frac = 1.0;
  EXPECT_EQ(H_status({{0, 0}, {1, 1}, {3, 3}}), CROSS_NODE_NODE);
  EXPECT_NEAR(dt_frac, 0.5, 1e-12);
  dt_frac = 1.0;
  const double r = 2.5;
  EXPECT_EQ(H_status({{r, 0}, {0, r}, {-r * 0.6, -r * 0.8}}), CROSS_NODE_NODE);
  EXPECT_NEAR(dt_frac, (-4.0 + std::sqrt(27.25)) / 4.5, 1e-9);
  // No straight meeting: the fraction is +infinity.
  dt_frac = 1.0;
  Coords(p1_opp)[1] = 0.5;
  EXPECT_EQ(H_status({{2, 0.1}}), ERROR_NODE);
  EXPECT_EQ(dt_frac, HUGE_VAL);
}

TEST_F(ExtensionStatusTest, CircleSearchMeetsTheStillFarPoint) {
  // The far point moves from (0.5, 1) to (0.5, -1) while the circle about the node grows to radius 2:
  // 1.25 - 4t + 4t^2 = 4t^2.
  EXPECT_EQ(find_circle_cross_status(&oldc1, &newc1, p1_opp, &pc, front(), &dt_frac, 2.0), CROSS_NODE_NODE);
  EXPECT_NEAR(dt_frac, 0.3125, 1e-12);
  expect_pc(0.5, 0.375);
}

TEST_F(CrossStatusTest, LongFirstCurveIsNoCrossInTheExtensionSearches) {
  build({{0, 0}, {0, 2}, {0, 4}, {0, 6}}, {{0, 0}, {0, 2}, {0, 4}, {0, 5}}, {{0, 0}, {2, 0}},
        {{0, 0}, {2, 0}});
  double m[9] = {0};
  const int statuses[] = {
      find_D_extend_status(&oldc1, &newc1, p1_opp, oldc2.curve->first, newc2.curve->first, &pc, 0.1, front(),
                           NULL, &dt_frac),
      find_H_extend_status(&oldc1, &newc1, p1_opp, &oldc2, &newc2, m, 1, newc2.curve->first, &pc, front(),
                           NULL, &dt_frac),
      find_circle_cross_status(&oldc1, &newc1, p1_opp, &pc, front(), &dt_frac, 1.0),
  };
  for (int s : statuses) EXPECT_EQ(s, NO_CROSS_NODE);
  EXPECT_EQ(dt_frac, 1.0);
}

}  // namespace
