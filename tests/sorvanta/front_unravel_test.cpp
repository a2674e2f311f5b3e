// Untangling of scalar fronts: angles and loop areas at a cross node, the node-list records, the
// removal and replacement of unphysical loops, node types after untangling, loops at sink nodes, and
// the untangler itself on close crosses, kinks and random tangles.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "front_test_support.h"
#include "intfc_locate_support.h"

namespace {

constexpr double kTwoPi = 6.28318530717958;

class FrontUnravelTest : public FrontTest {
 protected:
  front_test::GridFront g{2, 1.0, 16.0};
  INTERFACE* intfc = nullptr;
  void SetUp() override {
    FrontTest::SetUp();
    g.front.sizest = kState16;
    fresh_interface();
  }
  // A new current interface for the front on its grid, interpolating states.
  void fresh_interface() {
    intfc = front_interface(2, kState16);
    interpolate_intfc_states(intfc) = YES;
    *computational_grid(intfc) = g.grid;
    g.front.interf = intfc;
  }
};

POINT* unravel_point_at(double x, double y) {
  double c[2] = {x, y};
  return Point(c);
}

int unravel_curves_of(INTERFACE* intfc) {
  return size_of_pointers(intfc->curves);
}

int unravel_nodes_of(INTERFACE* intfc) {
  return size_of_pointers(intfc->nodes);
}

// A record at m holding the four curves in the given counter-clockwise order; a loop curve (both ends
// at m) takes the orientation given in `orient`, any other curve the one its ends tell.
NNLIST record_at(NODE* m, std::array<CURVE*, 4> ccw, std::array<int, 4> orient = {0, 0, 0, 0}) {
  NNLIST nl{};
  nl.m = m;
  for (int i = 0; i < 4; ++i) {
    CURVE* c = ccw[i];
    nl.nc[i] = c;
    nl.orient[i] = orient[i] ? orient[i] : (c->start == m ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION);
    nl.nn[i] = (nl.orient[i] == POSITIVE_ORIENTATION) ? c->end : c->start;
    nl.comp[i] =
        (nl.orient[i] == POSITIVE_ORIENTATION) ? negative_component(c->hs) : positive_component(c->hs);
    nl.area[i] = HUGE_VAL;
    nl.ni[i] = 1;
  }
  return nl;
}

void link(std::vector<NNLIST*> list) {
  for (size_t k = 0; k < list.size(); ++k) {
    list[k]->prev = (k > 0) ? list[k - 1] : nullptr;
    list[k]->next = (k + 1 < list.size()) ? list[k + 1] : nullptr;
  }
}

// ----- angles and loop areas --------------------------------------------------------------------

TEST_F(FrontUnravelTest, PangleIsTheCounterClockwiseAngleInZeroToTwoPi) {
  struct Case {
    double x1, y1, x2, y2, angle;
  } cases[] = {
      {1, 0, 1, 0, 0.0},           {1, 0, 0, 1, M_PI / 2},     {1, 0, -1, 0, M_PI},
      {1, 0, 0, -1, 3 * M_PI / 2}, {0, 2, 3, 0, 3 * M_PI / 2}, {1, 1, -1, 1, M_PI / 2},
  };
  POINT* p0 = unravel_point_at(2, -1);
  for (const Case& c : cases) {
    double a = Pangle(p0, unravel_point_at(2 + c.x1, -1 + c.y1), unravel_point_at(2 + c.x2, -1 + c.y2));
    EXPECT_NEAR(a, c.angle, 1e-12) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, kTwoPi);
  }
  // A negative angle is lifted by the fixed constant, not by 2 pi in full precision.
  EXPECT_EQ(Pangle(p0, unravel_point_at(3, -1), unravel_point_at(2, -2)), -M_PI / 2 + kTwoPi);
}

TEST_F(FrontUnravelTest, AreaOfLoopIsTwiceTheSignedAreaOfTheSector) {
  // The unit square's corner at m = (0, 0): one curve out along the bottom to (1, 1), one back in
  // along the top, and the reverse pair.
  NODE* m = node_at(0, 0);
  NODE* far = node_at(1, 1);
  CURVE* bottom = curve_through(m, far, {{1, 0}});
  CURVE* top = curve_through(far, m, {{0, 1}});
  CURVE* bottom_in = curve_through(far, m, {{1, 0}});
  CURVE* top_out = curve_through(m, far, {{0, 1}});
  // A square loop of side 2 leaving and re-entering m.
  CURVE* loop = curve_through(m, m, {{-2, 0}, {-2, -2}, {0, -2}});
  struct Case {
    std::array<CURVE*, 4> nc;
    std::array<int, 4> orient;
    double twice_area;
  } cases[] = {
      {{bottom, top, loop, loop}, {0, 0, 0, 0}, 2.0},          // counter-clockwise sector: positive
      {{top_out, bottom_in, loop, loop}, {0, 0, 0, 0}, -2.0},  // clockwise: negative
      {{top, bottom, loop, loop}, {0, 0, 0, 0}, -2.0},         // pieces run the other way: negated
      {{loop, loop, bottom, top}, {POSITIVE_ORIENTATION, NEGATIVE_ORIENTATION, 0, 0}, 8.0},
      {{loop, loop, bottom, top}, {NEGATIVE_ORIENTATION, POSITIVE_ORIENTATION, 0, 0}, 8.0},
  };
  for (const Case& c : cases) {
    NNLIST nl = record_at(m, c.nc, c.orient);
    EXPECT_NEAR(area_of_loop(&nl, 0), c.twice_area, 1e-12);
  }
}

// ----- the node list ----------------------------------------------------------------------------

TEST_F(FrontUnravelTest, DeleteFromNnlistRelinksNeighboursAndHead) {
  NNLIST a{}, b{}, c{};
  struct Case {
    NNLIST* gone;
    std::vector<NNLIST*> left;
  } cases[] = {{&a, {&b, &c}}, {&b, {&a, &c}}, {&c, {&a, &b}}};
  for (const Case& k : cases) {
    link({&a, &b, &c});
    NNLIST* head = &a;
    delete_from_nnlist(k.gone, &head);
    std::vector<NNLIST*> seen;
    for (NNLIST* nl = head; nl; nl = nl->next) seen.push_back(nl);
    EXPECT_EQ(seen, k.left);
    EXPECT_EQ(head->prev, nullptr);
    EXPECT_EQ(seen.back()->next, nullptr);
    EXPECT_EQ(seen.back()->prev, seen.front());
  }
  link({&a});
  NNLIST* head = &a;
  delete_from_nnlist(&a, &head);
  EXPECT_EQ(head, nullptr);
}

// ----- removing and replacing an unphysical loop -------------------------------------------------

// Two curves crossing at m = (0, 0) and again at far = (4, 0), split at both crosses: a thin lens
// (twice its area 1.6) between the arcs a2 (below) and b2 (above); the region above is 1, below 2.
struct Lens {
  NODE* m;
  NODE* far;
  CURVE *a1, *a2, *a3, *b1, *b2, *b3;
  NNLIST nl;   // at m: b2, a1, b1, a2 counter-clockwise; the lens is sector 3
  NNLIST onl;  // at far: a3, b2, a2, b3
  NNLIST* head;
};

void fill_end_states(CURVE* c, double base) {
  fill_state(left_start_state(c), {base + 1, -(base + 1)});
  fill_state(left_end_state(c), {base + 2, -(base + 2)});
  fill_state(right_start_state(c), {base + 3, -(base + 3)});
  fill_state(right_end_state(c), {base + 4, -(base + 4)});
}

void make_lens(Lens& l) {
  l.m = node_at(0, 0);
  l.far = node_at(4, 0);
  l.a1 = curve_through(node_at(-2, 1), l.m, {}, 1, 4);
  l.b1 = curve_through(node_at(-2, -1), l.m, {}, 4, 2);
  l.b2 = curve_through(l.m, l.far, {{2, 0.2}}, 1, 3);
  l.a2 = curve_through(l.m, l.far, {{2, -0.2}}, 3, 2);
  l.a3 = curve_through(l.far, node_at(6, 1), {}, 1, 5);
  l.b3 = curve_through(l.far, node_at(6, -1), {}, 5, 2);
  double base = 10;
  for (CURVE* c : {l.a1, l.a2, l.a3, l.b1, l.b2, l.b3}) {
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    fill_end_states(c, base);
    base += 10;
  }
  l.nl = record_at(l.m, {l.b2, l.a1, l.b1, l.a2});
  l.onl = record_at(l.far, {l.a3, l.b2, l.a2, l.b3});
  l.nl.ni[3] = 0;
  l.nl.area[3] = area_of_loop(&l.nl, 3);
  link({&l.nl, &l.onl});
  l.head = &l.nl;
}

bool unravel_has_curve(INTERFACE* intfc, CURVE* c) {
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc)
    if (*cc == c) return true;
  return false;
}

TEST_F(FrontUnravelTest, ALensBetweenDifferentSidesIsReplacedByOneCurve) {
  Lens l;
  make_lens(l);
  EXPECT_NEAR(l.nl.area[3], 1.6, 1e-12);
  CURVE* newc = nullptr;
  ASSERT_EQ(f_replace_unphys_loop(&l.nl, &l.head, &newc, &g.front, 3, 1, 2.0), YES);
  ASSERT_NE(newc, nullptr);
  EXPECT_EQ(newc->start, l.m);
  EXPECT_EQ(newc->end, l.far);
  EXPECT_EQ(negative_component(newc->hs), 1);
  EXPECT_EQ(positive_component(newc->hs), 2);
  EXPECT_EQ(wave_type(newc->hs), FIRST_PHYSICS_WAVE_TYPE);
  EXPECT_FALSE(unravel_has_curve(intfc, l.a2));
  EXPECT_FALSE(unravel_has_curve(intfc, l.b2));
  EXPECT_EQ(unravel_curves_of(intfc), 5);
  // The far node's record left the list.
  EXPECT_EQ(l.head, &l.nl);
  EXPECT_EQ(l.nl.next, nullptr);
  // End states: right start from b1's end, left start from a2's left end (the piece after the loop
  // ends at m), right end from b3's start, left end from a3's start.
  EXPECT_EQ(values(right_start_state(newc))[0], 10 * 4 + 4);
  EXPECT_EQ(values(left_start_state(newc))[0], 10 * 2 + 2);
  EXPECT_EQ(values(right_end_state(newc))[0], 10 * 6 + 3);
  EXPECT_EQ(values(left_end_state(newc))[1], -(10 * 3 + 1));
}

TEST_F(FrontUnravelTest, ALensIsDeletedWhenNoSingleCurveCanReplaceIt) {
  enum Change { kSameSides, kOtherWaveType, kNoOppositeRecord };
  for (Change change : {kSameSides, kOtherWaveType, kNoOppositeRecord}) {
    fresh_interface();
    Lens l;
    make_lens(l);
    if (change == kSameSides) negative_component(l.a1->hs) = 2;
    if (change == kOtherWaveType) wave_type(l.a2->hs) = FIRST_PHYSICS_WAVE_TYPE + 1;
    if (change == kNoOppositeRecord) l.nl.next = nullptr;
    CURVE* newc = l.a1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(f_replace_unphys_loop(&l.nl, &l.head, &newc, &g.front, 3, 1, 2.0), YES) << change;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(newc, nullptr);
    EXPECT_EQ(unravel_curves_of(intfc), 4) << change;
    EXPECT_FALSE(unravel_has_curve(intfc, l.a2));
    EXPECT_FALSE(unravel_has_curve(intfc, l.b2));
    EXPECT_EQ(out.find("Unable to find opposite node list") != std::string::npos,
              change == kNoOppositeRecord);
    if (change != kNoOppositeRecord) {
      EXPECT_EQ(l.nl.next, &l.onl);
    }
  }
}

TEST_F(FrontUnravelTest, AnOppositeNodeWithFewerThanFourCurvesRefusesTheReplacement) {
  Lens l;
  make_lens(l);
  delete_curve(l.a3);
  CURVE* newc = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(f_replace_unphys_loop(&l.nl, &l.head, &newc, &g.front, 3, 1, 2.0), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "WARNING in f_replace_unphys_loop(), Opposite node list has < 4 curves"),
            std::string::npos);
  EXPECT_EQ(unravel_curves_of(intfc), 5);
  EXPECT_TRUE(unravel_has_curve(intfc, l.a2));
}

TEST_F(FrontUnravelTest, LargeLoopsGoOnlyOnTheThirdAttempt) {
  using Remover = int (*)(NNLIST*, NNLIST**, CURVE**, Front*, int, int, double);
  struct Case {
    Remover remove;
    const char* name;
    const char* third;
  } removers[] = {
      {f_replace_unphys_loop, "f_replace_unphys_loop", "Replacing large unphysical loop on third attempt"},
      {f_delete_loop, "f_delete_loop", "Deleting large unphysical loop on third attempt"},
  };
  for (const Case& r : removers)
    for (int attempt : {1, 2, 3}) {
      fresh_interface();
      Lens l;
      make_lens(l);
      CURVE* newc = nullptr;
      testing::internal::CaptureStdout();
      // The lens (twice area 1.6) exceeds a limit of 1.
      int result = r.remove(&l.nl, &l.head, &newc, &g.front, 3, attempt, 1.0);
      std::string out = testing::internal::GetCapturedStdout();
      EXPECT_NE(out.find(std::string("WARNING in ") + r.name + "(), large loop unphysical"),
                std::string::npos);
      EXPECT_EQ(result, attempt == 3 ? YES : NO) << r.name << " " << attempt;
      EXPECT_EQ(out.find(r.third) != std::string::npos, attempt == 3);
      EXPECT_EQ(unravel_has_curve(intfc, l.a2), attempt != 3);
    }
}

// ----- node types after untangling ---------------------------------------------------------------

int identified = 0;
void count_identified(NODE*) {
  ++identified;
}

TEST_F(FrontUnravelTest, NodesWithTwoCurveEndsAreJoinedAway) {
  // (curve ends at n) -> the joined curve runs (-1, 0) to (1, 0) with components 1 | 2.
  enum Shape { kInOut, kTwoIn, kTwoOut };
  for (Shape shape : {kInOut, kTwoIn, kTwoOut}) {
    fresh_interface();
    NODE* n = node_at(0, 0);
    NODE* left = node_at(-1, 0);
    NODE* right = node_at(1, 0);
    if (shape == kTwoOut)
      curve_through(n, left, {{-0.5, 0}}, 2, 1);
    else
      curve_through(left, n, {{-0.5, 0}}, 1, 2);
    if (shape == kTwoIn)
      curve_through(right, n, {{0.5, 0}}, 2, 1);
    else
      curve_through(n, right, {{0.5, 0}}, 1, 2);
    node_type(n) = ERROR;
    ASSERT_EQ(correct_and_identify_node_types(&g.front), YES) << shape;
    ASSERT_EQ(unravel_curves_of(intfc), 1) << shape;
    CURVE* c = intfc->curves[0];
    EXPECT_EQ(c->start, left);
    EXPECT_EQ(c->end, right);
    EXPECT_EQ(c->num_points, 5);
    EXPECT_EQ(negative_component(c->hs), 1);
    EXPECT_EQ(positive_component(c->hs), 2);
    EXPECT_EQ(unravel_nodes_of(intfc), 2);
    EXPECT_EQ(interpolate_intfc_states(intfc), YES);
  }
}

TEST_F(FrontUnravelTest, NodeTypesAreCorrectedOnlyAtUnsettledNodes) {
  identified = 0;
  g.front.identify_physical_node = count_identified;
  NODE* lone = node_at(5, 5);
  node_type(lone) = UNKNOWN_HSBDRY_TYPE;
  NODE* closed = node_at(0, 0);
  curve_through(closed, closed, {{1, 0}, {1, 1}});
  node_type(closed) = ERROR;
  NODE* triple = node_at(-5, -5);
  for (double x : {-6.0, -4.0, -3.0}) curve_through(triple, node_at(x, -7), {});
  node_type(triple) = ERROR;
  NODE* fixed = node_at(5, -5);
  curve_through(node_at(6, -5), fixed, {});
  curve_through(fixed, node_at(4, -5), {});
  // Every other node is settled.
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if (*n != lone && *n != closed && *n != triple) node_type(*n) = FIXED_NODE;
  int nodes = unravel_nodes_of(intfc);
  ASSERT_EQ(correct_and_identify_node_types(&g.front), YES);
  EXPECT_EQ(lone->interface, nullptr);
  EXPECT_EQ(unravel_nodes_of(intfc), nodes - 1);
  EXPECT_EQ(node_type(closed), CLOSED_NODE);
  EXPECT_EQ(identified, 1);
  EXPECT_EQ(fixed->interface, intfc);
  EXPECT_EQ(unravel_curves_of(intfc), 6);
}

TEST_F(FrontUnravelTest, DisagreeingComponentsAtANodeFailTheCorrection) {
  NODE* n = node_at(0, 0);
  curve_through(node_at(-1, 0), n, {}, 1, 2);
  curve_through(n, node_at(1, 0), {}, 1, 3);
  node_type(n) = ERROR;
  testing::internal::CaptureStdout();
  EXPECT_EQ(correct_and_identify_node_types(&g.front), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "WARNING in correct_and_identify_node_types(), Inconsistent components"),
            std::string::npos);
  EXPECT_EQ(unravel_curves_of(intfc), 2);
}

// ----- loops at sink nodes ------------------------------------------------------------------------

TEST_F(FrontUnravelTest, ASinkLoopGoesWhenItsNeighbouringSidesDisagree) {
  // A sink node at the origin with a curve in from below and a loop out through (1, 1) and back
  // through (-1, 1). The sector between the loop's return and the lower curve is seen as the loop's
  // positive side and as the lower curve's negative side.
  struct Case {
    COMPONENT lower_neg;
    bool loop_stays;
  } cases[] = {{3, true}, {4, false}};
  for (const Case& k : cases) {
    fresh_interface();
    NODE* n = node_at(0, 0);
    curve_through(node_at(0, -3), n, {}, k.lower_neg, 1);
    CURVE* loop = curve_through(n, n, {{1, 1}, {-1, 1}}, 2, 3);
    node_type(n) = SINK_NODE;
    testing::internal::CaptureStdout();
    check_physical_loops_at_sink_nodes(intfc);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(unravel_has_curve(intfc, loop), k.loop_stays);
    EXPECT_EQ(unravel_curves_of(intfc), k.loop_stays ? 2 : 1);
    EXPECT_EQ(out.find("Unphys loop 1 deleted") != std::string::npos, !k.loop_stays) << out;
  }
}

// ----- crosses and prints -------------------------------------------------------------------------

TEST_F(FrontUnravelTest, CrossesAreClassifiedByTheWaveTypesOfTheirCurves) {
  struct Case {
    int w1, w2, vector_vector, scalar_vector;
  } cases[] = {{10, 10, NO, NO},    {119, 120, NO, YES}, {120, 10, NO, YES},
               {120, 121, YES, NO}, {9, 120, NO, NO},    {5, 200, NO, NO}};
  CURVE* c1 = curve_through(node_at(0, 0), node_at(1, 0), {});
  CURVE* c2 = curve_through(node_at(0, 1), node_at(1, 1), {});
  CROSS cr{};
  cr.c1 = c1;
  cr.c2 = c2;
  for (const Case& k : cases) {
    wave_type(c1->hs) = k.w1;
    wave_type(c2->hs) = k.w2;
    EXPECT_EQ(is_vector_vector_cross(&cr), k.vector_vector) << k.w1 << " " << k.w2;
    EXPECT_EQ(is_scalar_vector_cross(&cr), k.scalar_vector) << k.w1 << " " << k.w2;
  }
}

TEST_F(FrontUnravelTest, PrintsOfARecordAndOfAnEmptySnlist) {
  Lens l;
  make_lens(l);
  l.nl.num_phys = 3;
  testing::internal::CaptureStdout();
  print_NNLIST_struct(&l.nl);
  print_Snlist(nullptr);
  Snlist empty{};
  print_Snlist(&empty);
  std::string out = testing::internal::GetCapturedStdout();
  for (const char* text :
       {"\tnode m ", "  pos: 0 0\n\n", "\torient POSITIVE ORIENTATION   ni PHYSICAL\n",
        "\torient POSITIVE ORIENTATION   ni UNPHYSICAL\n", "\tArea of loop  UNASSIGNED\n",
        "\tArea of loop 1.6\n\n", "\tNumber of physical regions 3\n", "Snlist unallocated", "Snlist empty"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
}

// ----- the untangler ------------------------------------------------------------------------------

// Makes `other` current while the untangler runs, and checks it is current again afterwards.
int unravel(Front* front, CROSS** cross, int attempt) {
  INTERFACE* saved = current_interface();
  INTERFACE* other = make_interface(2);
  set_current_interface(other);
  int status = scalar_unravel(front, cross, attempt);
  EXPECT_EQ(current_interface(), other);
  set_current_interface(saved);
  delete_interface(other);
  set_current_interface(saved);
  return status;
}

TEST_F(FrontUnravelTest, AnEmptyCrossListIsUntangledAtOnce) {
  CROSS* cross = nullptr;
  EXPECT_EQ(unravel(&g.front, &cross, 1), CURVES_UNTANGLED);
}

TEST_F(FrontUnravelTest, TwoCloseCrossesOnConsecutiveBondsLoseTheSharedPoint) {
  curve_through(node_at(-5, 0), node_at(5, 0), {});
  CURVE* dip = curve_through(node_at(0, 1), node_at(0.002, 1), {{0, -0.001}});
  CROSS* cross = nullptr;
  ASSERT_TRUE(intersections(intfc, &cross, YES));
  ASSERT_NE(cross, nullptr);
  ASSERT_NE(cross->next, nullptr);
  EXPECT_EQ(unravel(&g.front, &cross, 1), CURVES_UNTANGLED);
  EXPECT_EQ(cross, nullptr);
  EXPECT_EQ(dip->num_points, 2);
  EXPECT_EQ(unravel_curves_of(intfc), 2);
}

TEST_F(FrontUnravelTest, TwoCloseCrossesOnUnrelatedBondsAreLeftAlone) {
  curve_through(node_at(-5, 0), node_at(5, 0), {});
  curve_through(node_at(0, 1), node_at(0, -1), {});
  curve_through(node_at(0.002, 1), node_at(0.002, -1), {});
  CROSS* cross = nullptr;
  ASSERT_TRUE(intersections(intfc, &cross, YES));
  testing::internal::CaptureStdout();
  EXPECT_EQ(unravel(&g.front, &cross, 1), ERROR_IN_UNTANGLE);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING in scalar_unravel(), Nothing done"),
            std::string::npos);
  EXPECT_EQ(unravel_curves_of(intfc), 3);
}

// ----- untangling at split crosses ------------------------------------------------------------------

// Twice the signed shoelace area of a closed curve.
double twice_area(CURVE* c) {
  double a = 0;
  for (BOND* b = c->first; b; b = b->next)
    a += Coords(b->start)[0] * Coords(b->end)[1] - Coords(b->end)[0] * Coords(b->start)[1];
  return a;
}

// A closed curve through the points, its node at the first one; inside (the left) is component 1.
CURVE* unravel_closed_curve(const std::vector<std::array<double, 2>>& p) {
  NODE* n = node_at(p[0][0], p[0][1]);
  std::vector<std::pair<double, double>> interior;
  for (size_t k = 1; k < p.size(); ++k) interior.push_back({p[k][0], p[k][1]});
  CURVE* c = curve_through(n, n, interior, 1, 2);
  node_type(n) = CLOSED_NODE;
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  return c;
}

int unravel_cross_count(CROSS* cross) {
  int n = 0;
  for (CROSS* cr = cross; cr; cr = cr->next) ++n;
  return n;
}

// 64 points on a circle of radius 10 cells, counter-clockwise from the node at angle pi; the point
// at angle 0 is replaced by a loop of under a twentieth of a cell that crosses itself at (0, 0.171)
// in the local frame of the tangent t and outer normal n. `expected` is the polygon without the loop.
struct KinkCircle {
  std::vector<std::array<double, 2>> pts, expected;
  KinkCircle() {
    const int N = 64;
    double t[2] = {0, 1}, n[2] = {1, 0};
    auto local = [&](double a, double b) {
      return std::array<double, 2>{10 + a * t[0] + b * n[0], a * t[1] + b * n[1]};
    };
    // The cross of (-0.4, 0) -> (0.3, 0.3) with (-0.3, 0.3) -> (0.4, 0) in the local frame.
    std::array<double, 2> x = local(0, 0.3 * 0.4 / 0.7);
    for (int k = 0; k < N; ++k) {
      int j = (k + N / 2) % N;
      if (j == 0) {
        for (auto q : {local(-0.4, 0), local(0.3, 0.3), local(-0.3, 0.3), local(0.4, 0)}) pts.push_back(q);
        for (auto q : {local(-0.4, 0), x, local(0.4, 0)}) expected.push_back(q);
        continue;
      }
      double a = 2 * M_PI * j / N;
      pts.push_back({10 * std::cos(a), 10 * std::sin(a)});
      expected.push_back(pts.back());
    }
  }
};

TEST_F(FrontUnravelTest, AKinkLoopOnACircleIsCutOff) {
  KinkCircle kink;
  const auto& pts = kink.pts;
  const auto& expected = kink.expected;
  unravel_closed_curve(pts);
  CROSS* cross = nullptr;
  ASSERT_TRUE(intersections(intfc, &cross, YES));
  ASSERT_EQ(unravel_cross_count(cross), 1);
  EXPECT_EQ(unravel(&g.front, &cross, 1), CURVES_UNTANGLED);
  CROSS* left = nullptr;
  ASSERT_TRUE(intersections(intfc, &left, YES));
  EXPECT_EQ(left, nullptr);
  ASSERT_EQ(unravel_curves_of(intfc), 1);
  CURVE* c = intfc->curves[0];
  EXPECT_EQ(c->start, c->end);
  EXPECT_EQ(node_type(c->start), CLOSED_NODE);
  EXPECT_EQ(unravel_nodes_of(intfc), 1);
  EXPECT_TRUE(consistent_interface(intfc));
  EXPECT_EQ(check_comps_at_nodes(intfc, NULL), 0);
  EXPECT_EQ(negative_component(c->hs), 1);
  EXPECT_NEAR(twice_area(c), polygon_twice_area(expected), 1e-9);
  // The loop itself weighs far above round-off in the tangled polygon's area.
  EXPECT_GT(std::fabs(polygon_twice_area(pts) - polygon_twice_area(expected)), 0.05);
}

TEST_F(FrontUnravelTest, UnderDebuggingTheUntanglerTellsItsSteps) {
  default_debug(0);
  add_to_debug("hypunr");
  unravel_closed_curve(KinkCircle().pts);
  CROSS* cross = nullptr;
  ASSERT_TRUE(intersections(intfc, &cross, YES));
  testing::internal::CaptureStdout();
  EXPECT_EQ(unravel(&g.front, &cross, 1), CURVES_UNTANGLED);
  std::string out = testing::internal::GetCapturedStdout();
  for (const char* text : {"In scalar_unravel(), intfc ", "\nThe hyp interface is tangled at 1 Point(s)\n",
                           "\tNumber of physical regions 0\n", "checking bananna loops \n", "deleting loop ",
                           "UNTANGLED HYP INTERFACE:\n"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
}

TEST_F(FrontUnravelTest, OfTwoLobesTheOneHoldingTheAmbientComponentGoes) {
  // A figure eight of two loops under a cell each, crossing at the origin inside a large circle whose
  // inside is component 2. The right lobe is traversed clockwise, so its inside is seen as 2, the
  // ambient component: it goes although it is the larger lobe.
  CURVE* outer = unravel_closed_curve([] {
    std::vector<std::array<double, 2>> p;
    for (int k = 0; k < 32; ++k)
      p.push_back({10 * std::cos(2 * M_PI * k / 32), 10 * std::sin(2 * M_PI * k / 32)});
    return p;
  }());
  negative_component(outer->hs) = 2;
  positive_component(outer->hs) = 3;
  std::vector<std::array<double, 2>> eight;
  const int N = 40;
  for (int k = 0; k < N; ++k) {
    double t = 2 * M_PI * (k + 0.5) / N;
    double scale = (t < M_PI) ? 1.0 : 0.8;
    eight.push_back({scale * std::sin(t), scale * std::sin(t) * std::cos(t)});
  }
  CURVE* c = unravel_closed_curve(eight);
  CROSS* cross = nullptr;
  ASSERT_TRUE(intersections(intfc, &cross, YES));
  ASSERT_EQ(unravel_cross_count(cross), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(unravel(&g.front, &cross, 1), CURVES_UNTANGLED);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(unravel_curves_of(intfc), 2) << out;
  c = (intfc->curves[0] == outer) ? intfc->curves[1] : intfc->curves[0];
  EXPECT_EQ(c->start, c->end);
  EXPECT_EQ(node_type(c->start), CLOSED_NODE);
  for (BOND* b = c->first; b; b = b->next) EXPECT_LT(Coords(b->start)[0], 1e-9);
  EXPECT_GT(twice_area(c), 0.0);
  EXPECT_TRUE(consistent_interface(intfc));
  EXPECT_EQ(check_comps_at_nodes(intfc, NULL), 0);
}

TEST_F(FrontUnravelTest, CurvesCrossingOnceLeaveAllSectorsPhysical) {
  CURVE* a = curve_through(node_at(-2, -2), node_at(2, 2), {}, 1, 2);
  CURVE* b = curve_through(node_at(-2, 2), node_at(2, -2), {}, 3, 4);
  wave_type(a->hs) = wave_type(b->hs) = FIRST_PHYSICS_WAVE_TYPE;
  CROSS* cross = nullptr;
  ASSERT_TRUE(intersections(intfc, &cross, YES));
  testing::internal::CaptureStdout();
  EXPECT_EQ(unravel(&g.front, &cross, 1), ERROR_IN_UNTANGLE);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in pass1_delete_unphys_curves(), all sectors physical"), std::string::npos);
  EXPECT_NE(out.find("WARNING in scalar_unravel(), pass1_delete_unphys_curves() failed"), std::string::npos);
}

TEST_F(FrontUnravelTest, ALargeLensIsRemovedOnlyOnTheThirdAttempt) {
  // A straight front and a curve that dips through it twice, enclosing a lens of about 3 cells.
  for (int attempt : {1, 2, 3}) {
    intfc = front_interface(2, kState16);
    g.front.interf = intfc;
    CURVE* line = curve_through(node_at(-6, 0), node_at(6, 0), {}, 1, 2);
    CURVE* dip = curve_through(node_at(-6, 1), node_at(6, 1), {{-2, 1}, {-1, -1.5}, {1, -1.5}, {2, 1}}, 1, 2);
    wave_type(line->hs) = wave_type(dip->hs) = FIRST_PHYSICS_WAVE_TYPE;
    CROSS* cross = nullptr;
    ASSERT_TRUE(intersections(intfc, &cross, YES));
    ASSERT_EQ(unravel_cross_count(cross), 2);
    testing::internal::CaptureStdout();
    int status = unravel(&g.front, &cross, attempt);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING in f_replace_unphys_loop(), large loop unphysical"), std::string::npos);
    if (attempt < 3) {
      EXPECT_EQ(status, ERROR_IN_UNTANGLE);
      EXPECT_NE(out.find("pass1_delete_unphys_curves() failed"), std::string::npos);
      continue;
    }
    EXPECT_EQ(status, CURVES_UNTANGLED) << out;
    CROSS* left = nullptr;
    ASSERT_TRUE(intersections(intfc, &left, YES));
    EXPECT_EQ(left, nullptr);
    EXPECT_TRUE(consistent_interface(intfc));
  }
}

TEST_F(FrontUnravelTest, ACrossMergedIntoACurveEndFailsTheUntangling) {
  // The cross lies within the minimal separation of the first curve's end node, so the split merges
  // it there: the node gets two in-curves but one out-curve.
  CURVE* a = curve_through(node_at(-2, 0), node_at(0, 0), {}, 1, 2);
  CURVE* b = curve_through(node_at(-0.001, -1), node_at(-0.001, 1), {}, 1, 2);
  wave_type(a->hs) = wave_type(b->hs) = FIRST_PHYSICS_WAVE_TYPE;
  CROSS* cross = nullptr;
  ASSERT_TRUE(intersections(intfc, &cross, YES));
  ASSERT_EQ(unravel_cross_count(cross), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(unravel(&g.front, &cross, 1), ERROR_IN_UNTANGLE);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(
      out.find("WARNING in set_curve_info_in_new_node_list(), node has fewer than two in- or out-curves"),
      std::string::npos)
      << out;
}

// Star-shaped closed curves with runs of points reversed: the untangler either fails or leaves a
// consistent interface, with the current interface restored either way.
TEST_F(FrontUnravelTest, RandomTanglesFailOrEndConsistent) {
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int untangled = 0;
  for (int round = 0; round < 40; ++round) {
    intfc = front_interface(2, kState16);
    g.front.interf = intfc;
    int n = 24 + (int)(u(rng) * 40);
    std::vector<std::array<double, 2>> p;
    for (int k = 0; k < n; ++k) {
      double a = 2 * M_PI * (k + 0.5 * u(rng)) / n;
      double r = 6 * (1 + 0.25 * u(rng));
      p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    int runs = 1 + (int)(u(rng) * 3);
    for (int k = 0; k < runs; ++k) {
      int from = 1 + (int)(u(rng) * (n - 4));
      int len = 2 + (int)(u(rng) * 3);
      std::reverse(p.begin() + from, p.begin() + std::min(n, from + len));
    }
    unravel_closed_curve(p);
    CROSS* cross = nullptr;
    if (!intersections(intfc, &cross, YES) || cross == nullptr) continue;
    testing::internal::CaptureStdout();
    int status = unravel(&g.front, &cross, 1 + round % 3);
    testing::internal::GetCapturedStdout();
    if (status == CURVES_UNTANGLED) {
      ++untangled;
      EXPECT_TRUE(consistent_interface(intfc)) << round;
    } else {
      EXPECT_EQ(status, ERROR_IN_UNTANGLE);
    }
  }
  EXPECT_GT(untangled, 0);
}

}  // namespace
