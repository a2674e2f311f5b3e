// Cutting a two-dimensional interface at a line (the crossings become flagged nodes, everything beyond
// the line goes) and cutting one curve back to a new node position.
#include <cmath>
#include <memory>
#include <string>

#include "front_test_support.h"
#include "intfc_curve_points.h"
#include "intfc_locate_support.h"

namespace {

/// Cells of side 0.5 over [-8, 8]^2, a stated interface whose computational grid they are.
class FrontCutTest : public FrontTest {
 protected:
  // Tests that loop over cases call SetUp and TearDown by hand for each case, inside the pair the
  // framework makes, so both must stand being run repeatedly. Whatever a test changes on the
  // interface is gone after the next call.
  void SetUp() override {
    FrontTest::SetUp();
    g = std::make_unique<front_test::StatedGridFront>(0.5);
    intfc = g->intfc;
  }
  // The grid front goes first, while the base fixture is still up. `intfc` is borrowed from it and
  // must not be used afterwards. After a looping test this runs once more with `g` already empty,
  // where the reset does nothing.
  void TearDown() override {
    g.reset();
    FrontTest::TearDown();
  }
  /// An open curve through `v` (first and last are its nodes) of the given wave type.
  CURVE* open_curve(const std::vector<XY>& v, int wave = FIRST_PHYSICS_WAVE_TYPE) {
    CURVE* c = polyline_curve(v, false, 1, 2);
    wave_type(c->hs) = wave;
    return c;
  }
  int num_curves() const { return size_of_pointers(intfc->curves); }
  int num_nodes() const { return size_of_pointers(intfc->nodes); }
  std::unique_ptr<front_test::StatedGridFront> g;
  INTERFACE* intfc = nullptr;
};

/// The point (u, v) with u along direction `dir` and v across it.
XY along(int dir, double u, double v) {
  // For direction 1 the pair is swapped: along(1, -1.3, 0.1) is the point (0.1, -1.3). One list of
  // points thus serves cuts in both directions.
  return dir == 0 ? XY{u, v} : XY{v, u};
}

TEST_F(FrontCutTest, CrossingNodesCarryTheCutFlagsAndTypesOfTheCut) {
  struct Case {
    int dir, side, clip;
    double cut;
    bool boundary_curve;
    int word, type;
  };
  // With clipping the node type is ERROR and the word depends on the direction: 960 for direction
  // 0, 832 for direction 1, a difference of 128. Without clipping the word is 0x3f in both
  // directions, and the type depends on whether the curve is a boundary.
  const Case cases[] = {
      {0, 1, YES, 0.0, false, 960, ERROR},          {1, 1, YES, 0.0, false, 832, ERROR},
      {0, 0, YES, 0.25, false, 960, ERROR},         {1, 0, YES, -0.2, false, 832, ERROR},
      {0, 1, NO, 0.0, false, 0x3f, SUBDOMAIN_NODE}, {1, 0, NO, 0.25, true, 0x3f, FIXED_NODE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << k.dir << " side " << k.side << " clip " << k.clip);
    SetUp();
    // u rises along the curve and every cut value, from -0.2 to 0.25, lies between the second and
    // third points. Exactly one bond crosses, which is why one curve and two nodes must remain.
    std::vector<XY> v = {along(k.dir, -1.3, 0.1), along(k.dir, -0.4, 0.3), along(k.dir, 0.35, 0.2),
                         along(k.dir, 1.3, 0.4)};
    CURVE* c = open_curve(v, k.boundary_curve ? NEUMANN_BOUNDARY : FIRST_PHYSICS_WAVE_TYPE);
    if (k.boundary_curve) {
      set_is_bdry(c);
      set_is_bdry(c->start);
      set_is_bdry(c->end);
    }
    cut_interface(intfc, k.dir, k.side, k.clip, k.cut);
    ASSERT_EQ(num_curves(), 1);
    ASSERT_EQ(num_nodes(), 2);
    CURVE* kept = intfc->curves[0];
    // Side 1 keeps the part with u at or above the cut. As the curve runs towards larger u, the
    // new node is then its start; for side 0 it is its end.
    NODE* cut_node = (k.side == 1) ? kept->start : kept->end;
    // Exact equality is intended: the node must carry the cut value itself, not an interpolated
    // coordinate with rounding error.
    EXPECT_EQ(Coords(cut_node->posn)[k.dir], k.cut);
    EXPECT_EQ(Boundary(cut_node), k.word);
    EXPECT_EQ(node_type(cut_node), k.type);
    for (const XY& p : curve_points(kept)) {
      double u = (k.dir == 0) ? p.first : p.second;
      EXPECT_TRUE(k.side == 1 ? u >= k.cut : u <= k.cut) << u;
    }
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    TearDown();
  }
}

TEST_F(FrontCutTest, CrossingsOnNeighbouringBondsAreMarkedAdjacent) {
  // A zigzag across x = 0: every bond crosses, so every cut node is an adjacent-bond crossing.
  open_curve({{-1, 0}, {1, 0.2}, {-1, 0.4}, {1, 0.6}});
  cut_interface(intfc, 0, 1, YES, 0.0);
  // Three crossings leave two pieces on x >= 0: from (0, 0.1) over (1, 0.2) to (0, 0.3), and from
  // (0, 0.5) to (1, 0.6). The last point is an old node off the line, so the loop below skips it.
  ASSERT_EQ(num_curves(), 2);
  for (NODE** n = intfc->nodes; *n; ++n)
    if (Coords((*n)->posn)[0] == 0.0) {
      EXPECT_EQ(Boundary(*n), 960 | ADJ_BOND_NODE_FLAG);
    }
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(FrontCutTest, AClosedCurveMovesItsNodeToTheFirstCrossingAndSplitsAtTheSecond) {
  // A counter-clockwise octagon from (1, 0); x = 0.3 crosses it first above, then below.
  std::vector<XY> v;
  for (int i = 0; i < 8; ++i) v.push_back({std::cos(i * M_PI / 4), std::sin(i * M_PI / 4)});
  CURVE* c = polyline_curve(v, true, 1, 2);
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  // Kept so that the identity of the node can be checked after the cut: it has to be moved, not
  // replaced by a new one.
  NODE* loop_node = c->start;
  node_type(loop_node) = CLOSED_NODE;
  cut_interface(intfc, 0, 1, YES, 0.3);
  ASSERT_EQ(num_curves(), 1);
  ASSERT_EQ(num_nodes(), 2);
  CURVE* kept = intfc->curves[0];
  // The kept arc starts at the lower crossing, passes through (1, 0), where the loop was closed,
  // and ends at the upper crossing. The old node therefore becomes the end and the second crossing
  // supplies a new start.
  EXPECT_EQ(kept->end, loop_node);
  EXPECT_EQ(Coords(loop_node->posn)[0], 0.3);
  EXPECT_GT(Coords(loop_node->posn)[1], 0.0);
  EXPECT_EQ(Coords(kept->start->posn)[0], 0.3);
  EXPECT_LT(Coords(kept->start->posn)[1], 0.0);
  for (NODE* n : {kept->start, kept->end}) {
    EXPECT_EQ(node_type(n), ERROR);
    EXPECT_EQ(Boundary(n), 960);
  }
  for (const XY& p : curve_points(kept)) EXPECT_GE(p.first, 0.3);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(FrontCutTest, AVertexWithinATinySeparationOfTheLineIsMovedOntoItUnlessReflectingOrAtACurveEnd) {
  // The second bond crosses x = 0 with its end 1e-6 beyond the line (2e-6 spacings).
  const double d = 1e-6;
  struct Case {
    const char* name;
    int side_type;
    bool end_on_last_bond;
    bool moved;
  };
  for (const Case& k : {Case{"periodic", PERIODIC_BOUNDARY, false, true},
                        Case{"reflecting", REFLECTION_BOUNDARY, false, false},
                        Case{"last bond", PERIODIC_BOUNDARY, true, false}}) {
    SCOPED_TRACE(k.name);
    SetUp();
    // The indices are the direction and side passed to cut_interface below, so this is the
    // boundary type of the side being cut.
    intfc->rect_bdry_type[0][1] = k.side_type;
    std::vector<XY> v = {{-1, 0}, {-0.3, 0.2}, {d, 0.4}};
    // Without this fourth point the vertex near the line is the end node of the curve, which must
    // stay where it is.
    if (!k.end_on_last_bond) v.push_back({1, 0.5});
    CURVE* c = open_curve(v);
    // Taken before the cut, because the curve is changed by it; the pointer then shows whether
    // this very point became the node.
    POINT* near = c->first->next->end;
    cut_interface(intfc, 0, 1, YES, 0.0);
    ASSERT_EQ(num_curves(), 1);
    CURVE* kept = intfc->curves[0];
    EXPECT_EQ(Coords(kept->start->posn)[0], 0.0);
    EXPECT_EQ(kept->start->posn == near, k.moved);
    EXPECT_EQ(Coords(near)[0], k.moved ? 0.0 : d);
    // The two points beyond the line go. A moved vertex serves as the node itself, so 4 points
    // become 2; otherwise a new node is added in front of it, giving 3, or 2 for the three-point
    // curve.
    EXPECT_EQ(kept->num_points, (int)v.size() - 2 + (k.moved ? 0 : 1));
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    TearDown();
  }
}

TEST_F(FrontCutTest, CurvesThatDoNotCrossAreKeptOrDeletedWhole) {
  struct Case {
    const char* name;
    std::vector<XY> v;
    XYList kept;  // the points of the one curve left, empty when none is
  };
  // A single vertex on the line is no crossing, so the touching curve keeps all its points. A bond
  // with both ends on the line counts as beyond it: such bonds are dropped, and the curve that
  // leaves the line starts at (0, 0).
  const Case cases[] = {
      {"touches the line and turns back", {{1, -1}, {0, 0}, {1, 1}}, {{1, -1}, {0, 0}, {1, 1}}},
      {"lies on the line", {{0, -1}, {0, 0}, {0, 1}}, {}},
      {"runs along the line, then leaves it on the kept side", {{0, -1}, {0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
      {"wholly beyond", {{-1, -1}, {-0.5, 0}, {-1, 1}}, {}},
      {"wholly on the kept side", {{1, -1}, {0.5, 0}, {1, 1}}, {{1, -1}, {0.5, 0}, {1, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    open_curve(k.v);
    cut_interface(intfc, 0, 1, YES, 0.0);
    if (k.kept.empty()) {
      EXPECT_EQ(num_curves(), 0);
      // The end nodes must go along with their curve, leaving none behind without a curve.
      EXPECT_EQ(num_nodes(), 0);
    } else {
      ASSERT_EQ(num_curves(), 1);
      EXPECT_EQ(num_nodes(), 2);
      EXPECT_EQ(curve_points(intfc->curves[0]), k.kept);
    }
    TearDown();
  }
}

TEST_F(FrontCutTest, ATinyLoopAcrossTheLineIsRemovedBeforeCutting) {
  // From (1, 0) the curve pokes across x = 0 and back, then its fourth bond crosses the first at
  // (0.15, 0) on its way across: the loop goes, the crossing lands on the line at (0, 0).
  open_curve({{1, 0}, {0.02, 0}, {-0.1, 0.1}, {0.3, 0.1}, {-0.3, -0.3}});
  cut_interface(intfc, 0, 1, YES, 0.0);
  ASSERT_EQ(num_curves(), 1);
  // The straight piece from (0.15, 0) to (-0.3, -0.3) would meet x = 0 at y = -0.1. The expected
  // (0, 0) instead keeps the y of the self-crossing.
  EXPECT_EQ(curve_points(intfc->curves[0]), (XYList{{1, 0}, {0, 0}}));
  EXPECT_EQ(Boundary(intfc->curves[0]->end), 960);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(FrontCutTest, NodeFlagsPrintTheirLabels) {
  NODE* n = node_at(0, 0);
  struct Case {
    int word;
    std::string text;
  };
  // The value is right-aligned in five columns. A missing label leaves blanks of its own width, 5
  // for "CLIP " for example, but the X_CUT or Y_CUT label appears only together with CUT and
  // leaves no blanks without it. The first word is 63 + 960 + 1024 = 2047.
  for (const Case& k : {Case{0x3f | 960 | ADJ_BOND_NODE_FLAG, " 2047  BDRY CUT X_CUT CLIP LOCAL ADJ_BOND \n"},
                        Case{CUT_NODE_FLAG, "   64       CUT Y_CUT " + std::string(5 + 6 + 9, ' ') + "\n"},
                        Case{0, "    0  " + std::string(5 + 4 + 5 + 6 + 9, ' ') + "\n"}}) {
    Boundary(n) = k.word;
    testing::internal::CaptureStdout();
    print_node_flags(n);
    std::string out = testing::internal::GetCapturedStdout();
    // The node number is right-aligned in three columns and read from the node, so the test
    // doesn't depend on how nodes are numbered.
    EXPECT_EQ(out, "Node " + std::string(3 - std::to_string(node_number(n)).size(), ' ') +
                       std::to_string(node_number(n)) + " boundary " + k.text);
  }
}

// ---------------------------------------------------------------------------------------------
// Cutting one curve back

class FrontCutCurveTest : public FrontCutTest {
 protected:
  void SetUp() override {
    FrontCutTest::SetUp();
    // cut_curve removes points through this hook, so it has to be set before any cut; one test
    // below replaces it.
    g->front.Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
    c = open_curve({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // All four numbers differ, so a state put on the wrong side or read from the wrong slot shows
    // up.
    fill_state(left_st, {5, 6});
    fill_state(right_st, {7, 8});
  }
  // Exact comparison works because the fixture's points have whole-number x. The result is null
  // when no bond starts at x.
  BOND* bond_from(double x) {
    for (BOND* b = c->first; b; b = b->next)
      if (Coords(b->start)[0] == x) return b;
    return nullptr;
  }
  void cut(double x, double y, BOND* b, int orient) {
    double crd[MAXD] = {x, y, 0};
    cut_curve(Point(crd), b, c, orient, &g->front, left_st, right_st);
  }
  CURVE* c = nullptr;
  double left_st[2], right_st[2];
};

TEST_F(FrontCutCurveTest, TheNodeMovesOntoTheBondWithTheGivenStates) {
  struct Case {
    int orient;
    double bond_start, x, y;
    XYList points;
  };
  for (const Case& k : {Case{POSITIVE_ORIENTATION, 2, 2.5, 0.1, {{2.5, 0.1}, {3, 0}, {4, 0}}},
                        Case{NEGATIVE_ORIENTATION, 1, 1.5, 0.1, {{0, 0}, {1, 0}, {1.5, 0.1}}},
                        // Within the minimum separation of the next point: that point goes too.
                        Case{POSITIVE_ORIENTATION, 1, 1.999, 0, {{1.999, 0}, {3, 0}, {4, 0}}},
                        Case{NEGATIVE_ORIENTATION, 2, 2.001, 0, {{0, 0}, {1, 0}, {2.001, 0}}}}) {
    SCOPED_TRACE(testing::Message() << k.orient << " " << k.x);
    SetUp();
    cut(k.x, k.y, bond_from(k.bond_start), k.orient);
    EXPECT_EQ(curve_points(c), k.points);
    EXPECT_DOUBLE_EQ(values(Left_state_at_node(c, k.orient))[1], 6);
    EXPECT_DOUBLE_EQ(values(Right_state_at_node(c, k.orient))[0], 7);
    // This guards against a stale bond length. For the positive cases the first bond is the
    // shortened one, for example hypot(0.5, 0.1) instead of 1; for the negative cases it is the
    // untouched unit bond.
    EXPECT_NEAR(c->first->length,
                std::hypot(k.points[1].first - k.points[0].first, k.points[1].second - k.points[0].second),
                1e-12);
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    TearDown();
  }
}

TEST_F(FrontCutCurveTest, ANullBondLeavesTheCurveAlone) {
  XYList before = curve_points(c);
  // Values unlike the fixture's 5 and 6, so that an unwanted write of the given states would be
  // noticed.
  fill_state(left_start_state(c), {1, 2});
  cut(2.5, 0.1, nullptr, POSITIVE_ORIENTATION);
  EXPECT_EQ(curve_points(c), before);
  EXPECT_DOUBLE_EQ(values(left_start_state(c))[0], 1);
}

// The hook is a plain function pointer and can't reach the fixture, so the count lives here and is
// reset for each case.
int deletion_calls = 0;
// Claims success while the curve stays as it was, so a loop that waits for the points to disappear
// needs its own limit.
int answer_yes_without_deleting(Front*, CURVE*, int) {
  ++deletion_calls;
  return YES;
}
int refuse_deletion(Front*, CURVE*, int) {
  ++deletion_calls;
  return NO;
}

TEST_F(FrontCutCurveTest, ADeletionThatNeverRemovesStopsAfterOneRoundPerPointAndAFailureWarns) {
  struct Case {
    int (*hook)(Front*, CURVE*, int);
    int calls;
    bool warns;
  };
  // The curve has five points, hence five calls before the rounds stop, without a warning. A
  // refusal ends them at the first call and a null hook before any call, both with the warning.
  for (const Case& k : {Case{answer_yes_without_deleting, 5, false}, Case{refuse_deletion, 1, true},
                        Case{nullptr, 0, true}}) {
    SetUp();
    deletion_calls = 0;
    g->front.Redist.delete_point_adjacent_to_node = k.hook;
    testing::internal::CaptureStdout();
    cut(3.5, 0.2, bond_from(3), POSITIVE_ORIENTATION);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(deletion_calls, k.calls);
    EXPECT_EQ(out.find("WARNING in cut_curve(), delete_point_adjacent_to_node failed") != std::string::npos,
              k.warns);
    // The node moves and takes the states whatever the deletions did.
    EXPECT_EQ(Coords(c->start->posn)[0], 3.5);
    EXPECT_DOUBLE_EQ(values(left_start_state(c))[0], 5);
    TearDown();
  }
}

}  // namespace
