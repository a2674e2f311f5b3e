// Clipping a two-dimensional interface with a rectangle: what is deleted, what is cut and how the cut
// nodes are marked; the segment test the cut uses.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

// A plain interface over [-5, 5]^2 with unit cells; the rectangle is [0, 3]^2.
class Clip2dTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(2, 0);
    // Gives the interface the grid of g_. A test that resets the module has to repeat this, which
    // it does by calling SetUp again.
    set_computational_grid(intfc_, &g_.grid);
  }
  CURVE* curve(std::pair<double, double> a, std::pair<double, double> b,
               const std::vector<std::pair<double, double>>& interior) {
    // Makes two new nodes on each call, even where one already stands, so curves from separate
    // calls share no node.
    CURVE* c = curve_through(node_at(a.first, a.second), node_at(b.first, b.second), interior, 1, 2);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  void clip(int none_local = 0) {
    double L[2] = {0.0, 0.0}, U[2] = {3.0, 3.0};
    clip_interface_with_rect(intfc_, L, U, none_local);
  }
  // Returns the first node within 1e-12 of the point, or null, which the tests use to show that a
  // node is gone.
  NODE* node_near(double x, double y) {
    for (NODE** n = intfc_->nodes; n && *n; ++n)
      if (std::hypot(Coords((*n)->posn)[0] - x, Coords((*n)->posn)[1] - y) < 1e-12) return *n;
    return nullptr;
  }
  front_test::GridFront g_{2, 1.0, 5.0};
  INTERFACE* intfc_ = nullptr;
};

TEST_F(Clip2dTest, ACurveInsideGoesWithItsNodesAndAFreeNodeInsideGoes) {
  curve({1, 1}, {2, 2}, {{1.5, 1.2}});
  node_at(2.5, 0.5);
  curve({4, 4}, {4.5, 4}, {});  // outside: stays
  clip();
  EXPECT_EQ(size_of_pointers(intfc_->curves), 1);
  EXPECT_EQ(size_of_pointers(intfc_->nodes), 2);
  EXPECT_EQ(node_near(2.5, 0.5), nullptr);
  EXPECT_NE(node_near(4, 4), nullptr);
}

// The straight curve loses its middle and leaves two pieces; the upright one enters through the
// bottom, ends inside at (1, 2) and leaves one. That makes three curves, each with one new node on
// an edge.
TEST_F(Clip2dTest, ACrossingCurveIsCutAtTheEdgesAndItsInnerPartDeleted) {
  for (int none_local : {0, 1}) {
    SCOPED_TRACE(none_local);
    // Straight across at y = 1.5 (through both x edges), and in through the bottom edge only.
    curve({-2, 1.5}, {5, 1.5}, {{-1, 1.5}, {1, 1.5}, {4, 1.5}});
    curve({1, -2}, {1, 2}, {{1, -1}});
    clip(none_local);
    ASSERT_EQ(size_of_pointers(intfc_->curves), 3);
    for (CURVE** c = intfc_->curves; *c; ++c)
      for (BOND* b = (*c)->first; b; b = b->next) {
        const double* p = Coords(b->start);
        // The comparison is strict because the cut points lie on the edges themselves and are
        // allowed to stay.
        EXPECT_FALSE(p[0] > 0 && p[0] < 3 && p[1] > 0 && p[1] < 3) << p[0] << " " << p[1];
      }
    struct Cut {
      double x, y;
      int x_cut;
    };
    // The last value tells whether the cut lies on an edge of constant x, which decides the x
    // flag; the third cut is on the bottom edge.
    for (Cut cut : {Cut{0, 1.5, 1}, Cut{3, 1.5, 1}, Cut{1, 0, 0}}) {
      NODE* n = node_near(cut.x, cut.y);
      ASSERT_NE(n, nullptr) << cut.x << " " << cut.y;
      const int w = Boundary(n);
      EXPECT_TRUE(w & CUT_NODE_FLAG);
      EXPECT_EQ((w & X_CUT_NODE_FLAG) != 0, cut.x_cut == 1);
      // The local flag is the one mark that depends on the none_local argument.
      EXPECT_EQ((w & LOCAL_NODE_FLAG) != 0, none_local == 0);
      EXPECT_EQ(node_type(n), ERROR);
      EXPECT_EQ(size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves), 1);
    }
    EXPECT_EQ(node_near(2, 1.5), nullptr);
    EXPECT_EQ(node_near(1, 2), nullptr);
    reset_front_intfc_for_tests();
    // The reset discards the interface, so a new one is needed before the second round.
    SetUp();
  }
}

TEST_F(Clip2dTest, ANodeInsideWithCurvesStays) {
  // A node on the rectangle's edge whose curve leaves the rectangle.
  curve({3, 2}, {4.5, 2}, {{4, 2}});
  clip();
  ASSERT_EQ(size_of_pointers(intfc_->curves), 1);
  EXPECT_NE(node_near(3, 2), nullptr);
}

// Holds the two segments as x, y pairs, end by end. The meeting point is read only when meet is
// set, and the label becomes part of the test name, so it must be unique and free of spaces.
struct SegmentsCase {
  const char* label;
  std::array<double, 8> xy;
  int meet;
  double x, y;
};

// GoogleTest finds this by argument lookup and prints the label instead of the raw bytes of the
// case.
void PrintTo(const SegmentsCase& c, std::ostream* os) {
  *os << c.label;
}

class CrossSegmentsTest : public Clip2dTest, public ::testing::WithParamInterface<SegmentsCase> {};

TEST_P(CrossSegmentsTest, MeetsWhereTheSegmentsShareAPoint) {
  const SegmentsCase& c = GetParam();
  const auto& v = c.xy;
  // Filled with values outside every case, so an output left unwritten cannot pass for a meeting
  // point.
  double out[2] = {-99, -99};
  ASSERT_EQ(cross_segments(out, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]), c.meet);
  if (c.meet) {
    EXPECT_NEAR(out[0], c.x, 1e-12);
    EXPECT_NEAR(out[1], c.y, 1e-12);
  }
}

// In the third pair the lines meet at (1.5, 1.5), past the ends of both segments. For the
// overlapping collinear pair the answer is (1, 0), where the overlap begins.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CrossSegmentsTest,
    ::testing::Values(SegmentsCase{"crossing", {0, 0, 2, 2, 0, 2, 2, 0}, YES, 1, 1},
                      SegmentsCase{"touching_at_an_end", {0, 0, 1, 0, 1, 0, 1, 1}, YES, 1, 0},
                      SegmentsCase{"lines_meet_outside", {0, 0, 1, 1, 3, 0, 2, 1}, NO, 0, 0},
                      SegmentsCase{"parallel", {0, 0, 1, 0, 0, 1, 1, 1}, NO, 0, 0},
                      SegmentsCase{"collinear_overlapping", {0, 0, 2, 0, 1, 0, 3, 0}, YES, 1, 0},
                      SegmentsCase{"collinear_disjoint", {0, 0, 1, 0, 2, 0, 3, 0}, NO, 0, 0}),
    [](const ::testing::TestParamInfo<SegmentsCase>& info) { return std::string(info.param.label); });

TEST_F(Clip2dTest, ABondCrossesTheSegmentOnlyWithinItsRange) {
  CURVE* c = curve({-1, 1}, {1, 1}, {});
  // The bond meets x = 0 at y = 1, inside the range 0 to 3 but below 2 to 3. The result is the end
  // on the removed side, so changing the side turns the end into the start.
  BOND* b = c->first;
  // Side 0 removes x > 0: the end at x = 1 is the removed one.
  EXPECT_EQ(bond_crosses_cut_segment(b, 0, 0, 0.0, 0.0, 3.0), b->end);
  EXPECT_EQ(bond_crosses_cut_segment(b, 0, 1, 0.0, 0.0, 3.0), b->start);
  EXPECT_EQ(bond_crosses_cut_segment(b, 0, 0, 0.0, 2.0, 3.0), nullptr);  // the line is met below the range
  EXPECT_EQ(bond_crosses_cut_segment(b, 0, 0, 2.0, 0.0, 3.0), nullptr);  // the line is not met
}

TEST_F(Clip2dTest, TheSwitchesReadBack) {
  EXPECT_EQ(get_cut_none_local_flag(), 0);
  set_cut_none_local_flag(1);
  EXPECT_EQ(get_cut_none_local_flag(), 1);
  // The switch outlives a single clip and returns to 0 with the reset.
  reset_front_intfc_for_tests();
  EXPECT_EQ(get_cut_none_local_flag(), 0);
}

}  // namespace
