// Grid-based untangling of two-dimensional fronts: boxes around crowded crosses, the components of the
// box's grid nodes, the rebuild of the front inside a box from the crossings of its grid lines, the
// restoration of the interface's grid and flags, and the debug files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fgbuntangle.h"
#include "front_test_support.h"

namespace {

struct Pt {
  double x, y;
};

// A closed curve through pts with its node at pts[0].
CURVE* closed_curve(const std::vector<Pt>& pts, COMPONENT neg, COMPONENT pos) {
  NODE* n = node_at(pts[0].x, pts[0].y);
  node_type(n) = CLOSED_NODE;
  std::vector<std::pair<double, double>> interior;
  for (size_t k = 1; k < pts.size(); ++k) interior.push_back({pts[k].x, pts[k].y});
  return curve_through(n, n, interior, neg, pos);
}

// The square [-3, 3]^2 counter-clockwise (inside 1, outside 2), whose top side carries a fold of
// small loops around x = 0 (a prolate cycloid): it crosses itself four times within two cells, at
// y between 2.8 and 3.1. The list is turned to start at index `first`.
std::vector<Pt> folded_square(size_t first = 0) {
  std::vector<Pt> pts;
  for (double x = -3.0; x < 2.9; x += 0.4) pts.push_back({x, -3.0});
  for (double y = -3.0; y < 2.9; y += 0.4) pts.push_back({3.0, y});
  for (double x = 3.0; x > 1.1; x -= 0.4) pts.push_back({x, 3.0});
  const double r = 0.1, d = 0.2, pi = std::acos(-1.0);
  for (int k = 0; k <= 72; ++k) {
    double t = k * pi / 12;
    pts.push_back({3 * pi * r - (r * t - d * std::sin(t)), 3.0 - d * std::cos(t)});
  }
  for (double x = -1.0; x > -2.9; x -= 0.4) pts.push_back({x, 3.0});
  for (double y = 3.0; y > -2.9; y -= 0.4) pts.push_back({-3.0, y});
  std::vector<Pt> turned(pts.begin() + first, pts.end());
  turned.insert(turned.end(), pts.begin(), pts.begin() + first);
  return turned;
}

// A circle of n points turned by 15 degrees, so that none lies on a dual-grid line through its centre.
std::vector<Pt> grid_untangle_circle(double cx, double cy, double radius, int n) {
  std::vector<Pt> pts;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < n; ++k) {
    double a = pi / 12 + 2 * pi * k / n;
    pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return pts;
}

std::vector<Pt> all_points(INTERFACE* intfc) {
  std::vector<Pt> pts;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    pts.push_back({Coords((*c)->first->start)[0], Coords((*c)->first->start)[1]});
    for (BOND* b = (*c)->first; b != NULL; b = b->next) pts.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  }
  return pts;
}

int count_crosses(INTERFACE* intfc) {
  CROSS* cross = NULL;
  intersections(intfc, &cross, NO);
  int n = 0;
  for (CROSS* cr = cross; cr != NULL; cr = cr->next) ++n;
  return n;
}

// What the observed boxes chose: their rectangles and the components of their grid nodes.
struct ChosenNode {
  double x, y;
  COMPONENT comp;
};
std::vector<ChosenNode> chosen_nodes;
std::vector<std::vector<double>> chosen_boxes;

void observe_box(const BOX* box, BOX_INFO* info) {
  chosen_boxes.push_back(
      {box_line(box, 0, 0), box_line(box, 0, box->nx), box_line(box, 1, 0), box_line(box, 1, box->ny)});
  for (int i = 0; i <= box->nx; ++i)
    for (int j = 0; j <= box->ny; ++j)
      chosen_nodes.push_back({box_line(box, 0, i), box_line(box, 1, j), info->C(box, i, j)});
}

bool inside_box(const Pt& p, const std::vector<double>& rect) {
  return p.x >= rect[0] && p.x <= rect[1] && p.y >= rect[2] && p.y <= rect[3];
}

class GridUntangleTest : public FrontTest {
 protected:
  front_test::GridFront g{2, 1.0, 8.0};
  INTERFACE* intfc = nullptr;

  void SetUp() override {
    FrontTest::SetUp();
    fresh_interface();
  }
  // A new current interface on the test grid, with no box choices recorded yet.
  void fresh_interface() {
    chosen_nodes.clear();
    chosen_boxes.clear();
    intfc = front_interface(2, kState16);
    g.front.interf = intfc;
    set_topological_grid(intfc, &g.grid);
    interpolate_intfc_states(intfc) = NO;
  }
  void TearDown() override {
    chosen_nodes.clear();
    chosen_boxes.clear();
    FrontTest::TearDown();
  }

  // Finds the crosses and runs the grid untangler with the current interface set elsewhere; checks
  // that the current interface, the topological grid and the interpolation flag come back.
  int untangle(int* crosses_before = nullptr) {
    CROSS* cross = NULL;
    intersections(intfc, &cross, NO);
    int n = 0;
    for (CROSS* cr = cross; cr != NULL; cr = cr->next) ++n;
    if (crosses_before) *crosses_before = n;
    RECT_GRID before = topological_grid(intfc);
    int fixed = intfc->table->fixed_grid;
    INTERFACE* other = make_interface(2);
    set_current_interface(other);
    int status = f_grid_based_untangle(&g.front, &cross);
    EXPECT_EQ(current_interface(), other);
    set_current_interface(intfc);
    delete_interface(other);
    const RECT_GRID& after = topological_grid(intfc);
    for (int d = 0; d < 2; ++d) {
      EXPECT_EQ(after.L[d], before.L[d]);
      EXPECT_EQ(after.U[d], before.U[d]);
      EXPECT_EQ(after.h[d], before.h[d]);
      EXPECT_EQ(after.gmax[d], before.gmax[d]);
    }
    EXPECT_EQ(intfc->table->fixed_grid, fixed);
    EXPECT_EQ(interpolate_intfc_states(intfc), NO);
    return status;
  }
};

TEST_F(GridUntangleTest, AFoldCrossingItselfThreeTimesIsRebuiltFromTheGrid) {
  for (size_t first : {size_t(0), size_t(33)}) {  // node far away, then node inside the box
    SCOPED_TRACE(first);
    fresh_interface();
    CURVE* c = closed_curve(folded_square(first), 1, 2);
    std::vector<Pt> before = all_points(intfc);
    box_components_observer = observe_box;
    int crosses = 0;
    ASSERT_EQ(untangle(&crosses), CURVES_UNTANGLED);
    EXPECT_GE(crosses, 3);
    ASSERT_EQ(chosen_boxes.size(), 1u);
    const std::vector<double>& box = chosen_boxes[0];
    EXPECT_EQ(count_crosses(intfc), 0);
    EXPECT_EQ(consistent_interface(intfc), YES);
    EXPECT_EQ(check_comps_at_nodes(intfc, NULL), 0);
    ASSERT_EQ(size_of_pointers(intfc->curves), 1);
    EXPECT_EQ(intfc->curves[0], c);
    EXPECT_FALSE(inside_box({Coords(c->start->posn)[0], Coords(c->start->posn)[1]}, box));
    // Points outside the box stay where they were.
    std::vector<Pt> after = all_points(intfc);
    std::set<std::pair<double, double>> now;
    for (const Pt& p : after) now.insert({p.x, p.y});
    for (const Pt& p : before) {
      if (inside_box(p, box)) continue;
      EXPECT_TRUE(now.count({p.x, p.y})) << p.x << " " << p.y;
    }
    // The rebuilt front puts every grid node of the box in the component the box chose for it.
    ASSERT_FALSE(chosen_nodes.empty());
    for (const ChosenNode& n : chosen_nodes) {
      double crds[2] = {n.x, n.y};
      EXPECT_EQ(component(crds, intfc), n.comp) << n.x << " " << n.y;
    }
    EXPECT_EQ(c->num_points, (int)after.size());
  }
}

TEST_F(GridUntangleTest, AnEmptyCrossListIsUntangledAtOnce) {
  CROSS* cross = NULL;
  EXPECT_EQ(f_grid_based_untangle(&g.front, &cross), YES);
}

TEST_F(GridUntangleTest, CrossesNearTheGridEdgeGetNoBox) {
  // Moved up by 4.5 cells, the loops lie in the dual grid's second cell row from the top.
  std::vector<Pt> pts = folded_square();
  for (Pt& p : pts) p.y += 4.5;
  closed_curve(pts, 1, 2);
  std::vector<Pt> before = all_points(intfc);
  box_components_observer = observe_box;
  int crosses = 0;
  EXPECT_EQ(untangle(&crosses), CURVES_UNTANGLED);
  EXPECT_GE(crosses, 3);
  EXPECT_TRUE(chosen_boxes.empty());
  EXPECT_EQ(all_points(intfc).size(), before.size());
}

TEST_F(GridUntangleTest, TwoCrossesTwoCellsApartShareOneSkippedBox) {
  // Two loops of a prolate cycloid, each one period of two cells wide: crosses at (+-1, 2.91), whose
  // boxes touch and merge into one of 5 x 3 cells with two crosses, which is skipped.
  const double pi = std::acos(-1.0), R = 1.0 / pi, D = 0.45;
  std::vector<Pt> pts = {{-3.0, -3.0}, {3.0, -3.0}, {3.0, 3.0}};
  for (int k = 12; k <= 60; ++k) {
    double t = k * pi / 12;
    pts.push_back({3.0 - (R * t - D * std::sin(t)), 3.0 - D * std::cos(t)});
  }
  pts.push_back({-3.0, 3.0});
  closed_curve(pts, 1, 2);
  std::vector<Pt> before = all_points(intfc);
  default_debug(0);
  add_to_debug("lgb2d");
  testing::internal::CaptureStdout();
  int crosses = 0;
  int status = untangle(&crosses);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, CURVES_UNTANGLED);
  EXPECT_EQ(crosses, 2);
  size_t at = out.find("After merging:\nbox ");
  ASSERT_NE(at, std::string::npos);
  int x0, y0, x1, y1, n;
  ASSERT_EQ(std::sscanf(out.c_str() + at + 15, "box %d %d -> %d %d, %d crosses", &x0, &y0, &x1, &y1, &n), 5);
  EXPECT_EQ(x1 - x0, 5);
  EXPECT_EQ(y1 - y0, 3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(out.find("\nbox ", at + 15), out.find("Before untangle:") + 16);  // a single box
  EXPECT_EQ(all_points(intfc).size(), before.size());
}

TEST_F(GridUntangleTest, ASmallCurveTangledWithTheFoldFailsAndRestoresTheGrid) {
  closed_curve(folded_square(), 1, 2);
  // Inside the fold's box, one cell below the fold: its crossings share grid segments with the fold's.
  closed_curve(grid_untangle_circle(1.5, 2.5, 0.25, 12), 3, 1);
  testing::internal::CaptureStdout();
  int status = untangle();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, ERROR_IN_UNTANGLE);
  EXPECT_NE(out.find("not consistent!"), std::string::npos) << out;
}

// Boxes set up by hand on the dual grid of the front's grid.
class BoxTest : public GridUntangleTest {
 protected:
  RECT_GRID dual{};
  BOX box{};
  void SetUp() override {
    GridUntangleTest::SetUp();
    set_dual_grid(&dual, &g.grid);
    set_topological_grid(intfc, &dual);
    box.grid = &dual;
  }
  // The box from dual lines (x0, y0) to (x1, y1), given by their coordinates.
  void place(double x0, double y0, double x1, double y1) {
    box.bmin[0] = (int)std::lround(x0 - dual.L[0]);
    box.bmin[1] = (int)std::lround(y0 - dual.L[1]);
    box.bmax[0] = (int)std::lround(x1 - dual.L[0]);
    box.bmax[1] = (int)std::lround(y1 - dual.L[1]);
  }
};

TEST_F(BoxTest, ACurveWhollyInsideTheBoxComesBackFromItsCrossings) {
  CURVE* old = closed_curve(grid_untangle_circle(1.5, 2.5, 0.3, 12), 3, 1);
  NODE* old_node = old->start;
  place(0.5, 1.5, 2.5, 3.5);
  CROSS* cross = NULL;
  ASSERT_EQ(box_untangle(&g.front, &box, &cross), YES);
  EXPECT_EQ(old->interface, nullptr);
  EXPECT_EQ(old_node->interface, nullptr);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  CURVE* c = intfc->curves[0];
  EXPECT_EQ(c->num_points, 5);
  EXPECT_EQ(c->orientation, 1);
  EXPECT_EQ(node_type(c->start), CLOSED_NODE);
  EXPECT_EQ(negative_component(c->hs), 3);
  EXPECT_EQ(positive_component(c->hs), 1);
  EXPECT_NEAR(area_of_closed_curve(c),
              2 * 0.3 * 0.3 * std::cos(std::acos(-1.0) / 12) * std::cos(std::acos(-1.0) / 12), 0.05);
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(BoxTest, AClosedCurveLeavingTheBoxGetsItsNodeOutside) {
  // A square around the box's lower part, node at (0, 2.2) inside the box [-1.5, 1.5] x [1.5, 3.5].
  CURVE* c = closed_curve({{0, 2.2}, {-0.8, 2.2}, {-0.8, 0.2}, {0.8, 0.2}, {0.8, 2.2}}, 1, 2);
  place(-1.5, 1.5, 1.5, 3.5);
  CROSS* cross = NULL;
  ASSERT_EQ(box_untangle(&g.front, &box, &cross), YES);
  ASSERT_EQ(c->interface, intfc);
  Pt node{Coords(c->start->posn)[0], Coords(c->start->posn)[1]};
  EXPECT_FALSE(inside_box(node, {-1.5, 1.5, 1.5, 3.5}));
  EXPECT_EQ(consistent_interface(intfc), YES);
}

// A box made by hand over the whole grid [0, n]^2 of unit cells, with empty tables and every node in
// component 1.
class HandBoxTest : public GridUntangleTest {
 protected:
  RECT_GRID cells{};
  BOX box{};
  BOX_INFO info;
  void make_box(int n) {
    double L[2] = {0, 0}, U[2] = {(double)n, (double)n};
    int gmax[2] = {n, n};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &cells);
    box.grid = &cells;
    box.bmax[0] = box.bmax[1] = box.nx = box.ny = n;
    info.x_crx.assign((size_t)n * (n + 1), {});
    info.y_crx.assign((size_t)n * (n + 1), {});
    info.comp.assign((size_t)(n + 1) * (n + 1), 1);
  }
};

TEST_F(HandBoxTest, ABondIsOutsideWhenItEntersNoSideAndLeavesTheRectangle) {
  make_box(3);
  struct Case {
    Pt a, b;
    int out;
  } cases[] = {
      {{5, 5}, {6, 6}, YES},    // wholly outside
      {{5, 1}, {3, 1}, YES},    // ends on a side from outside
      {{-1, 1}, {1, -1}, YES},  // through a corner only
      {{-1, 1}, {1, 1}, NO},    // crosses a side
      {{-1, 1}, {4, 1}, NO},    // crosses the box
      {{1, 1}, {2, 2}, NO},     // inside
      {{0, 1}, {3, 2}, NO},     // from side to side
  };
  for (const Case& k : cases) {
    double a[2] = {k.a.x, k.a.y}, b[2] = {k.b.x, k.b.y};
    BOND* bond = Bond(Point(a), Point(b));
    EXPECT_EQ(out_box_bond(bond, &box), k.out) << k.a.x << " " << k.a.y << " -> " << k.b.x << " " << k.b.y;
  }
}

// Cell bonds of a single cell [0, 1]^2 whose crossings lie on the given sides.
class CellBondTest : public HandBoxTest {
 protected:
  CURVE* curve = nullptr;
  void SetUp() override {
    HandBoxTest::SetUp();
    make_box(1);
    info.crx_store.resize(4);
    curve = curve_through(node_at(-5, -5), node_at(-5, -4), {}, 1, 2);
  }
  // Puts a crossing on side s (0 bottom, 1 right, 2 top, 3 left) at its middle.
  POINT* crossing_on(int s) {
    static const double mid[4][2] = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
    CRXING* crx = &info.crx_store[s];
    double crds[2] = {mid[s][0], mid[s][1]};
    crx->pt = Point(crds);
    crx->hs = curve->hs;
    std::vector<CRXING*>& side = (s == 0)   ? info.X(&box, 0, 0)
                                 : (s == 2) ? info.X(&box, 0, 1)
                                 : (s == 1) ? info.Y(&box, 1, 0)
                                            : info.Y(&box, 0, 0);
    side.push_back(crx);
    return crx->pt;
  }
  void corners(COMPONENT ll, COMPONENT lr, COMPONENT ur, COMPONENT ul) {
    info.C(&box, 0, 0) = ll;
    info.C(&box, 1, 0) = lr;
    info.C(&box, 1, 1) = ur;
    info.C(&box, 0, 1) = ul;
  }
};

TEST_F(CellBondTest, TwoCrossingsAreJoinedAwayFromTheNegativeCorner) {
  struct Case {
    COMPONENT lower_left;
    bool from_bottom;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& k : cases) {
    info.in_bonds.clear();
    info.x_crx.assign(2, {});
    info.y_crx.assign(2, {});
    POINT* bottom = crossing_on(0);
    POINT* right = crossing_on(1);
    corners(k.lower_left, 3 - k.lower_left, 3 - k.lower_left, k.lower_left);
    ASSERT_EQ(make_cell_bonds(&box, &info), YES);
    ASSERT_EQ(info.in_bonds.size(), 1u);
    EXPECT_EQ(info.in_bonds[0]->start, k.from_bottom ? bottom : right);
    EXPECT_EQ(info.in_bonds[0]->end, k.from_bottom ? right : bottom);
    EXPECT_EQ(info.in_curves[0], curve);
  }
}

TEST_F(CellBondTest, AnEquallySpacedSaddleJoinsRightWithTopAndLeftWithBottom) {
  POINT* p[4];
  for (int s = 0; s < 4; ++s) p[s] = crossing_on(s);
  corners(1, 2, 1, 2);
  ASSERT_EQ(make_cell_bonds(&box, &info), YES);
  ASSERT_EQ(info.in_bonds.size(), 2u);
  std::set<std::pair<POINT*, POINT*>> bonds;
  for (BOND* b : info.in_bonds) bonds.insert({b->start, b->end});
  // Lower right has the positive component: top -> right; lower left the negative: bottom -> left.
  EXPECT_TRUE(bonds.count({p[2], p[1]}));
  EXPECT_TRUE(bonds.count({p[0], p[3]}));
}

TEST_F(CellBondTest, AnOddNumberOfCrossingsFailsTheCell) {
  crossing_on(2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(make_cell_bonds(&box, &info), NO);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: odd number of crxings in cell\n");
  EXPECT_TRUE(info.in_bonds.empty());
}

// The node components of a 2 x 2 box with crossings only on one segment, in a front without curves
// (every lookup gives component 1).
class BoxComponentTest : public HandBoxTest {
 protected:
  std::vector<CRXING> store = std::vector<CRXING>(3);
  void SetUp() override {
    HandBoxTest::SetUp();
    make_box(2);
  }
  // Crossings running 1 -> 2 -> 1 ... along the segment.
  void alternate(std::vector<CRXING*>& seg, int n) {
    for (int k = 0; k < n; ++k) {
      store[k].lcomp = (k % 2 == 0) ? 1 : 2;
      store[k].ucomp = (k % 2 == 0) ? 2 : 1;
      seg.push_back(&store[k]);
    }
  }
};

TEST_F(BoxComponentTest, TwoCrossingsAgreeingWithTheirEndsAreDropped) {
  std::vector<CRXING*>& seg = info.X(&box, 0, 1);  // interior segment (0, 1)-(1, 1)
  alternate(seg, 2);
  EXPECT_EQ(set_box_comp_and_crx(intfc, &box, &info), YES);
  EXPECT_TRUE(seg.empty());
  for (COMPONENT c : info.comp) EXPECT_EQ(c, 1);
}

TEST_F(BoxComponentTest, OfThreeCrossingsTheFirstStays) {
  std::vector<CRXING*>& seg = info.X(&box, 0, 0);  // bottom segment (0, 0)-(1, 0)
  alternate(seg, 3);
  set_box_comp_and_crx(intfc, &box, &info);
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_EQ(seg[0], &store[0]);
  EXPECT_EQ(info.C(&box, 0, 0), 1);
  EXPECT_EQ(info.C(&box, 1, 0), 2);
}

TEST_F(BoxComponentTest, AnInteriorNodeThatNoSweepSetsFailsTheBox) {
  // 3 x 3 cells: every segment from the box's sides to its four interior nodes carries a crossing, the
  // west and south ones leaving 1 and 2, the east and north ones entering 3 and 4; the segments
  // between interior nodes have none, so every sweep leaves the interior unset.
  make_box(3);
  std::vector<CRXING> outer(8);
  auto put = [&](std::vector<CRXING*>& seg, int k, COMPONENT l, COMPONENT u) {
    outer[k].lcomp = l;
    outer[k].ucomp = u;
    seg.push_back(&outer[k]);
  };
  put(info.X(&box, 0, 1), 0, 5, 1);
  put(info.X(&box, 0, 2), 1, 5, 1);
  put(info.Y(&box, 1, 0), 2, 5, 2);
  put(info.Y(&box, 2, 0), 3, 5, 2);
  put(info.X(&box, 2, 1), 4, 3, 5);
  put(info.X(&box, 2, 2), 5, 3, 5);
  put(info.Y(&box, 1, 2), 6, 4, 5);
  put(info.Y(&box, 2, 2), 7, 4, 5);
  testing::internal::CaptureStdout();
  EXPECT_EQ(set_box_comp_and_crx(intfc, &box, &info), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in set_box_comp_and_crx(), grid point 1 1 has no component"), std::string::npos)
      << out;
}

// An open curve whose two ends lie outside the box [0, 3]^2 and whose middle enters it through the
// right side.
class RebuildTest : public HandBoxTest {
 protected:
  CURVE* c = nullptr;
  void SetUp() override {
    HandBoxTest::SetUp();
    make_box(3);
    c = curve_through(node_at(5, 1), node_at(5, 2), {{3, 1}, {2, 1.5}, {3, 2}}, 1, 2);
  }
};

TEST_F(RebuildTest, NeighbouringOutBondsWithNothingBetweenThemAreJoinedByOneBond) {
  info.out_bonds = {c->first, c->last};
  info.out_curves = {c, c};
  info.curves = {c};
  info.is_entirely_inside = {0};
  CROSS* cross = NULL;
  ASSERT_EQ(rebuild_front_in_box(&g.front, &box, &info, &cross), YES);
  ASSERT_EQ(c->num_points, 4);
  BOND* joint = c->first->next;
  EXPECT_EQ(Coords(joint->start)[0], 3);
  EXPECT_EQ(Coords(joint->start)[1], 1);
  EXPECT_EQ(Coords(joint->end)[0], 3);
  EXPECT_EQ(Coords(joint->end)[1], 2);
  EXPECT_EQ(joint->next, c->last);
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(RebuildTest, AnOutBondWithoutOpenEndEndsTheRun) {
  // A curve lying wholly outside: its middle bond keeps both neighbours.
  CURVE* far = curve_through(node_at(5, 5), node_at(8, 5), {{6, 5}, {7, 5}}, 1, 2);
  info.out_bonds = {far->first->next};
  info.out_curves = {far};
  info.curves = {far};
  info.is_entirely_inside = {0};
  CROSS* cross = NULL;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        rebuild_front_in_box(&g.front, &box, &info, &cross);
      },
      testing::ExitedWithCode(255), "ERROR in in_clockwise_order\\(\\), wrong bond");
}

TEST_F(GridUntangleTest, DebugFilesStopAfterTwentyBoxes) {
  default_debug(0);
  add_to_debug("lgb2d");
  const char* steps[] = {"step-1", "step-2", "step-3", "step-4"};
  auto name = [](int count, const char* step) {
    return "box-case-" + std::to_string(count) + "-" + step + "." + std::to_string(pp_mynode());
  };
  for (int count : {19, 20}) {
    intfc = front_interface(2, kState16);
    g.front.interf = intfc;
    set_topological_grid(intfc, &g.grid);
    interpolate_intfc_states(intfc) = NO;
    closed_curve(folded_square(), 1, 2);
    box_untangle_count() = count;
    testing::internal::CaptureStdout();
    EXPECT_EQ(untangle(), CURVES_UNTANGLED);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(box_untangle_count(), count + 1);
    for (const char* step : steps) {
      FILE* file = std::fopen(name(count, step).c_str(), "r");
      EXPECT_EQ(file != NULL, count < 20) << step;
      EXPECT_EQ(out.find("open_name = " + name(count, step)) != std::string::npos, count < 20);
      if (file) std::fclose(file);
      std::remove(name(count, step).c_str());
    }
  }
}

TEST_F(GridUntangleTest, RandomTanglesAreUntangledOrRefused) {
  const double pi = std::acos(-1.0);
  int untangled = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    intfc = front_interface(2, kState16);
    g.front.interf = intfc;
    set_topological_grid(intfc, &g.grid);
    interpolate_intfc_states(intfc) = NO;
    int n = 120 + (int)(u(rng) * 180);
    int lobes = 2 + (int)(u(rng) * 4);
    double phase = 2 * pi * u(rng);
    std::vector<Pt> pts;
    for (int k = 0; k < n; ++k) {
      double a = 2 * pi * (k + 0.3 * u(rng)) / n;
      double rad = 4.0 + 1.2 * std::sin(lobes * a + phase);
      pts.push_back({rad * std::cos(a), rad * std::sin(a)});
    }
    // Reversed runs of points, crowded around one place of the curve.
    int centre = 20 + (int)(u(rng) * (n - 40));
    int runs = 2 + (int)(u(rng) * 4);
    for (int r = 0; r < runs; ++r) {
      int m = 3 + (int)(u(rng) * 8);
      int at = std::max(1, std::min(n - m - 1, centre - 10 + (int)(u(rng) * 20)));
      std::reverse(pts.begin() + at, pts.begin() + at + m);
    }
    closed_curve(pts, 1, 2);
    box_components_observer = observe_box;
    testing::internal::CaptureStdout();
    int status = untangle();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(status == CURVES_UNTANGLED || status == ERROR_IN_UNTANGLE);
    if (status == CURVES_UNTANGLED) {
      ++untangled;
      EXPECT_EQ(consistent_interface(intfc), YES);
    }
  }
  EXPECT_GT(untangled, 0);
  EXPECT_FALSE(chosen_boxes.empty());  // some tangles were crowded enough for a box
}

TEST_F(GridUntangleTest, ElasticUntangleEndsTheRun) {
  CROSS* cross = NULL;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        f_elastic_untangle(&g.front, &cross);
      },
      testing::ExitedWithCode(255), "Entering f_elastic_untangle\\(\\)\nTODO: code needed!");
}

}  // namespace
