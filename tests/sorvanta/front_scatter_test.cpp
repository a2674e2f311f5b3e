// Refilling the buffer zones of a two-dimensional front: the entry point's shortcut and switches,
// clipping a started front to its subdomain, the zoom, and the periodic and reflecting exchange of
// strips with the merging of their curve ends, also where a curve only touches the cut line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "front_test_support.h"

namespace {

using Pt = std::array<double, 2>;

int communication_calls = 0;
int communication_result = YES;

int counting_communication(Front*) {
  ++communication_calls;
  return communication_result;
}

double circle_at(const double* c, double r, const double* x) {
  return std::hypot(x[0] - c[0], x[1] - c[1]) - r;
}

struct CirclePars {
  double c[2];
  double r;
};

double circle_level(POINTER p, double* x) {
  const CirclePars* s = static_cast<const CirclePars*>(p);
  return circle_at(s->c, s->r, x);
}

class ScatterTest : public FrontSetUpTest {
 protected:
  // Starts a front on [0, 1]^2 with n cells each way and the given side types (x lower, x upper,
  // y lower, y upper) and builds the level curve of f between components 1 and 2.
  void start(LEVEL_FUNC f, POINTER params, std::vector<int> types = {1, 1, 1, 1}, int n = 32) {
    front_test::start_level_front(&front_, 0.0, 1.0, n, types, f, params);
  }
  void TearDown() override {
    communication_calls = 0;
    communication_result = YES;
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  INTERFACE* intfc() { return front_.interf; }
  RECT_GRID* grid() { return computational_grid(intfc()); }

  std::vector<CURVE*> curves(bool boundary) {
    std::vector<CURVE*> found;
    for (CURVE** c = intfc()->curves; c && *c; ++c)
      if ((is_bdry(*c) != 0) == boundary) found.push_back(*c);
    return found;
  }
  // Every point of the interior curves.
  std::vector<Pt> interior_points() {
    std::vector<Pt> pts;
    for (CURVE* c : curves(false))
      for (BOND* b = c->first; b != NULL; b = b->next) {
        pts.push_back({Coords(b->start)[0], Coords(b->start)[1]});
        if (b->next == NULL) pts.push_back({Coords(b->end)[0], Coords(b->end)[1]});
      }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    return pts;
  }
  Front front_ = front_test::zero_front();
};

TEST_F(ScatterTest, AnUnbufferedGridReturnsAtOnceAndLeavesTheSwitches) {
  const CirclePars circle = {{0.5, 0.5}, 0.25};
  start(circle_level, (POINTER)&circle);
  f_user_interface(intfc()).intfc_communication = counting_communication;
  const int copy_states = copy_intfc_states();
  intfc()->geom_outdated[0] = intfc()->geom_outdated[1] = NO;
  interpolate_intfc_states(intfc()) = YES;
  const int points = intfc()->num_points;

  EXPECT_EQ(scatter_front(&front_), YES);
  EXPECT_EQ(communication_calls, 0);
  EXPECT_EQ(intfc()->num_points, points);
  EXPECT_EQ(copy_intfc_states(), copy_states);
  EXPECT_EQ(intfc()->geom_outdated[0], NO);
  EXPECT_EQ(interpolate_intfc_states(intfc()), YES);
}

TEST_F(ScatterTest, ACalledExchangeRestoresTheSwitchesWhateverItsResult) {
  const CirclePars circle = {{0.5, 0.5}, 0.25};
  for (int result : {YES, NO}) {
    SCOPED_TRACE(result);
    start(circle_level, (POINTER)&circle);
    RECT_GRID* gr = front_.rect_grid;
    const int buf[MAXD] = {4, 4, 0};
    set_rect_grid(gr->L, gr->U, gr->GL, gr->GU, buf, buf, gr->gmax, 2, &gr->Remap, gr);
    f_user_interface(intfc()).intfc_communication = counting_communication;
    communication_result = result;
    communication_calls = 0;
    set_copy_intfc_states(NO);
    interpolate_intfc_states(intfc()) = YES;
    intfc()->geom_outdated[0] = intfc()->geom_outdated[1] = NO;

    testing::internal::CaptureStdout();
    const int status = scatter_front(&front_);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, result);
    EXPECT_EQ(communication_calls, 1);
    EXPECT_EQ(copy_intfc_states(), NO);
    EXPECT_EQ(interpolate_intfc_states(intfc()), YES);
    EXPECT_EQ(intfc()->geom_outdated[0], YES);
    EXPECT_EQ(intfc()->geom_outdated[1], YES);
    EXPECT_EQ(out.find("In scatter_front() status = FAILED mynode = 0") != std::string::npos, result == NO);
    set_copy_intfc_states(YES);
    delete_interface(front_.interf);
    front_.interf = nullptr;
    reset_front_for_tests();
  }
}

TEST_F(ScatterTest, TheZoomCarriesTheGridOfTheZoomBox) {
  const CirclePars circle = {{0.5, 0.5}, 0.25};
  start(circle_level, (POINTER)&circle);
  double L[MAXD] = {0.25, 0.25, 0}, U[MAXD] = {0.75, 0.5, 0};
  RECT_GRID given = *grid();
  INTERFACE* zoomed = zoom_interface(intfc(), &given, L, U, NULL);
  ASSERT_NE(zoomed, nullptr);
  const RECT_GRID* zg = computational_grid(zoomed);
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(zg->L[i], L[i]);
    EXPECT_DOUBLE_EQ(zg->U[i], U[i]);
  }
  EXPECT_EQ(zg->gmax[0], 16);
  EXPECT_EQ(zg->gmax[1], 8);
  EXPECT_EQ(grid()->gmax[0], 32);  // the source keeps the given grid
  delete_interface(zoomed);
  set_current_interface(intfc());
}

}  // namespace

namespace {

using front_test::StatedGridFront;

// Curve ends cut at the right side x = 8 of a [-8, 8]^2 front: the own (LOCAL) ends and the copied
// ones, as an exchange leaves them before merging.
class StripMergeTest : public StatedFrontTest {
 protected:
  /// A new empty front in place of the fixture's.
  void fresh_front() {
    reset_front_intfc_for_tests();
    f_set_interface_hooks(2, NULL);
    delete g_;
    g_ = new StatedGridFront(1.0);
    intfc_ = g_->intfc;
  }
  NODE* cut_node(double x, double y, bool local, int type = ERROR) {
    NODE* n = node_at(x, y);
    Boundary(n) = CUT_NODE_FLAG | X_CUT_NODE_FLAG | CLIP_NODE_FLAG | (local ? LOCAL_NODE_FLAG : 0);
    node_type(n) = type;
    return n;
  }
  /// A cut node on the line made where two crossings lay on adjacent bonds (ADJ_BOND).
  NODE* adjacent_cut_node(double y, bool local) {
    NODE* n = cut_node(8, y, local);
    Boundary(n) |= ADJ_BOND_NODE_FLAG;
    return n;
  }
  /// merge_interface in direction dir, with what it prints.
  int merge(std::string* out, int dir = 0) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = merge_interface(front(), dir);
    *out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return status;
  }
  CURVE* curve(NODE* s, NODE* e, const std::vector<std::pair<double, double>>& inner) {
    CURVE* c = curve_through(s, e, inner);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  int count(bool curves_not_nodes) {
    int n = 0;
    if (curves_not_nodes)
      for (CURVE** c = intfc_->curves; c && *c; ++c) ++n;
    else
      for (NODE** p = intfc_->nodes; p && *p; ++p) ++n;
    return n;
  }
};

TEST_F(StripMergeTest, OwnAndCopiedEndsOnTheSameLineAreJoined) {
  // Own curve from (4, 1) to the line at (8, 1); the copy from (8, 1.25) on to (10, 1).
  const struct {
    double copy_x;
    int curves;
  } cases[] = {{8.0, 1}, {8.0 + 1e-12, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.copy_x);
    fresh_front();
    NODE* a = node_at(4, 1);
    NODE* own = cut_node(8, 1, true);
    NODE* copy = cut_node(k.copy_x, 1.25, false);
    NODE* b = node_at(10, 1);
    curve(a, own, {{6, 1}});
    curve(copy, b, {{9, 1}});
    ASSERT_EQ(merge_interface(front(), 0), YES);
    EXPECT_EQ(count(true), k.curves);
    if (k.curves == 1) {
      CURVE* c = intfc_->curves[0];
      EXPECT_EQ(c->start, a);
      EXPECT_EQ(c->end, b);
      EXPECT_EQ(c->num_points, 5);
      EXPECT_EQ(count(false), 2);  // the joint node went
    }
  }
}

TEST_F(StripMergeTest, ACurveJoinedToItselfIsClosedAtAnotherBond) {
  NODE* own = cut_node(8, 1, true);
  NODE* copy = cut_node(8, 1, false);
  CURVE* c = curve(own, copy, {{6, 1}, {6, 3}, {7, 4}, {8.5, 3}});
  ASSERT_EQ(merge_interface(front(), 0), YES);
  ASSERT_EQ(count(true), 1);
  EXPECT_EQ(c->start, c->end);
  EXPECT_EQ(node_type(c->start), CLOSED_NODE);
  EXPECT_EQ(Boundary(c->start) & 0x7ff, 0);
  EXPECT_FALSE(Coords(c->start->posn)[0] == 8 && Coords(c->start->posn)[1] == 1);
  EXPECT_EQ(count(false), 1);
}

TEST_F(StripMergeTest, ACutNodeOfAPhysicalTypeWithoutPartnerFails) {
  NODE* own = cut_node(8, 1, true, SUBDOMAIN_NODE);
  curve(node_at(4, 1), own, {{6, 1}});
  std::string out;
  EXPECT_EQ(merge(&out), NO);
  EXPECT_NE(out.find("can't find node corresponding to"), std::string::npos);
}

TEST_F(StripMergeTest, EndsOfTheOtherDirectionAreLeftAlone) {
  NODE* own = cut_node(8, 1, true);
  NODE* copy = cut_node(8, 1, false);
  curve(node_at(4, 1), own, {{6, 1}});
  curve(copy, node_at(10, 1), {{9, 1}});
  ASSERT_EQ(merge_interface(front(), 1), YES);
  EXPECT_EQ(count(true), 2);
  EXPECT_EQ(Boundary(own) & CUT_FLAGS, CUT_NODE_FLAG | X_CUT_NODE_FLAG | CLIP_NODE_FLAG | LOCAL_NODE_FLAG);
}

}  // namespace

namespace {

// Star-shaped curves r(t) = r0 (1 + a cos(k t + phase)) about centres in the unit box, repeated
// with period 1 both ways, so the level curves are those of a periodic front.
struct StarPars {
  double c[2];
  double r0, a, phase;
  int k;
};

double star_level(POINTER p, double* x) {
  const StarPars* s = static_cast<const StarPars*>(p);
  double best = HUGE_VAL;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      const double dx = x[0] - s->c[0] - i, dy = x[1] - s->c[1] - j;
      const double t = std::atan2(dy, dx);
      best = std::min(best, std::hypot(dx, dy) - s->r0 * (1.0 + s->a * std::cos(s->k * t + s->phase)));
    }
  return best;
}

double horizontal_line(POINTER, double* x) {
  return x[1] - 0.3;
}

bool holds_point(const std::vector<Pt>& pts, Pt q, double tol) {
  for (const Pt& p : pts)
    if (std::fabs(p[0] - q[0]) <= tol && std::fabs(p[1] - q[1]) <= tol) return true;
  return false;
}

int cut_flagged_nodes(INTERFACE* intfc) {
  int n = 0;
  for (NODE** p = intfc->nodes; p && *p; ++p) n += (Boundary(*p) & CUT_FLAGS) != 0 ? 1 : 0;
  return n;
}

class PeriodicScatterTest : public ScatterTest {};

TEST_F(PeriodicScatterTest, ClippingGivesFourBufferCellsPerPeriodicSide) {
  const CirclePars circle = {{0.5, 0.5}, 0.25};
  start(circle_level, (POINTER)&circle);
  SV_ClipIntfcToSubdomain(&front_);
  const RECT_GRID* gr = grid();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(gr->lbuf[i], 4);
    EXPECT_EQ(gr->ubuf[i], 4);
    EXPECT_DOUBLE_EQ(gr->VL[i], -4 * gr->h[i]);
    EXPECT_DOUBLE_EQ(gr->VU[i], 1 + 4 * gr->h[i]);
    EXPECT_EQ(front_.rect_grid->lbuf[i], 4);
  }
  EXPECT_EQ(curves(false).size(), 1u);  // the circle stays clear of the buffers
  EXPECT_EQ(i_consistent_interface(intfc()), YES);
}

TEST_F(PeriodicScatterTest, ALineAcrossThePeriodicSquareStaysOneCurve) {
  start(horizontal_line, NULL);
  SV_ClipIntfcToSubdomain(&front_);
  std::vector<CURVE*> inner = curves(false);
  ASSERT_EQ(inner.size(), 1u);
  const RECT_GRID* gr = grid();
  EXPECT_DOUBLE_EQ(std::min(Coords(inner[0]->start->posn)[0], Coords(inner[0]->end->posn)[0]), gr->VL[0]);
  EXPECT_DOUBLE_EQ(std::max(Coords(inner[0]->start->posn)[0], Coords(inner[0]->end->posn)[0]), gr->VU[0]);
  for (BOND* b = inner[0]->first; b != NULL; b = b->next) EXPECT_NEAR(Coords(b->end)[1], 0.3, 1e-12);
  EXPECT_EQ(cut_flagged_nodes(intfc()), 0);
  EXPECT_EQ(scatter_front(&front_), YES);  // and again
  EXPECT_EQ(curves(false).size(), 1u);
}

TEST_F(PeriodicScatterTest, BuffersHoldTheOppositeStripsShiftedByThePeriod) {
  const CirclePars right = {{0.85, 0.5}, 0.1}, left = {{0.12, 0.5}, 0.1};
  for (const CirclePars* circle : {&right, &left}) {
    start(circle_level, (POINTER)circle);
    const std::vector<Pt> before = interior_points();
    SV_ClipIntfcToSubdomain(&front_);
    const std::vector<Pt> after = interior_points();
    const RECT_GRID* gr = grid();
    const double strip = 4 * gr->h[0];
    int copied = 0;
    for (const Pt& p : after) {
      if (p[0] < 0 || p[0] > 1) continue;
      if (p[0] > 1 - strip) {
        ++copied;
        EXPECT_TRUE(holds_point(after, {p[0] - 1, p[1]}, 1e-12));
      }
      if (p[0] < strip) {
        ++copied;
        EXPECT_TRUE(holds_point(after, {p[0] + 1, p[1]}, 1e-12));
      }
    }
    EXPECT_GT(copied, 3);
    // Nothing new appears inside the rectangle (very short bonds may go).
    for (const Pt& p : after) {
      if (p[0] > 0 && p[0] < 1) {
        EXPECT_TRUE(holds_point(before, p, 1e-12)) << p[0] << " " << p[1];
      }
    }
    delete_interface(front_.interf);
    front_.interf = nullptr;
    reset_front_for_tests();
  }
}

TEST_F(PeriodicScatterTest, AReflectingSideMirrorsItsStrip) {
  const CirclePars circle = {{0.1, 0.5}, 0.06};
  start(circle_level, (POINTER)&circle, {2, 1, 1, 1});
  const std::vector<Pt> before = interior_points();
  SV_ClipIntfcToSubdomain(&front_);
  const std::vector<Pt> after = interior_points();
  const double strip = 4 * grid()->h[0];
  int mirrored = 0;
  for (const Pt& p : before)
    if (p[0] < strip) {
      ++mirrored;
      EXPECT_TRUE(holds_point(after, {-p[0], p[1]}, 1e-12));
    }
  EXPECT_GT(mirrored, 3);
  for (const Pt& p : after) EXPECT_LE(p[0], 1.0);  // nothing copied across the far side
}

// Random star-shaped curves anywhere in the periodic box, corners included.
TEST_F(PeriodicScatterTest, RandomStarsSurviveRepeatedExchanges) {
  std::mt19937 gen(20261214);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<StarPars> stars;
  for (int k = 0; k < 6; ++k)
    stars.push_back({{u(gen), u(gen)}, 0.12 + 0.1 * u(gen), 0.3 * u(gen), 6.3 * u(gen), 2 + k % 4});
  stars.push_back({{0.02, 0.97}, 0.15, 0.2, 1.0, 3});  // over a corner
  for (size_t s = 0; s < stars.size(); ++s) {
    SCOPED_TRACE(s);
    start(star_level, (POINTER)&stars[s]);
    const std::vector<Pt> before = interior_points();
    SV_ClipIntfcToSubdomain(&front_);
    ASSERT_EQ(i_consistent_interface(intfc()), YES);
    O_NODE* onodes = NULL;
    EXPECT_EQ(check_comps_at_nodes(intfc(), &onodes), 0);
    EXPECT_EQ(cut_flagged_nodes(intfc()), 0);
    const std::vector<Pt> first = interior_points();
    const double away = 5 * grid()->h[0];
    for (const Pt& p : before) {
      if (p[0] > away && p[0] < 1 - away && p[1] > away && p[1] < 1 - away) {
        EXPECT_TRUE(holds_point(first, p, 0.0));
      }
    }
    EXPECT_EQ(scatter_front(&front_), YES);
    EXPECT_EQ(i_consistent_interface(intfc()), YES);
    EXPECT_EQ(cut_flagged_nodes(intfc()), 0);
    EXPECT_EQ(interior_points(), first);
    delete_interface(front_.interf);
    front_.interf = nullptr;
    reset_front_for_tests();
  }
}

}  // namespace

namespace {

// Where a curve only touches the cut line it is split at an ADJ_BOND node between its in- and
// out-curve; a strip curve that the merge would splice in there may merely duplicate them.
class TouchingStripMergeTest : public StripMergeTest {
 protected:
  double largest_x() {
    double x = -HUGE_VAL;
    for (CURVE** c = intfc_->curves; c && *c; ++c)
      for (BOND* b = (*c)->first; b != NULL; b = b->next)
        x = std::max({x, Coords(b->start)[0], Coords(b->end)[0]});
    return x;
  }
  /// Expects one curve from `start` to `end` with `points` points, none beyond the line, no cut node.
  void expect_joined_inside(NODE* start, NODE* end, int points) {
    ASSERT_EQ(count(true), 1);
    CURVE* c = intfc_->curves[0];
    EXPECT_EQ(c->start, start);
    EXPECT_EQ(c->end, end);
    EXPECT_EQ(c->num_points, points);
    EXPECT_EQ(largest_x(), 8.0);
    EXPECT_EQ(cut_flagged_nodes(intfc_), 0);
    EXPECT_EQ(i_consistent_interface(intfc_), YES);
  }
};

// The own curve touches the line at (8, 1); the strip brings a three-point piece just outside it
// whose ends pair with the own ends. The piece is a duplicate: the own curves are joined at the node.
TEST_F(TouchingStripMergeTest, AStripPieceAtATouchingNodeIsDeletedAndTheOwnCurvesJoined) {
  NODE* a = node_at(4, 0);
  NODE* touch = adjacent_cut_node(1, true);
  NODE* b = node_at(4, 2);
  curve(a, touch, {{6, 0.5}});
  curve(touch, b, {{6, 1.5}});
  curve(adjacent_cut_node(0.9, false), adjacent_cut_node(1.1, false), {{8.3, 1.0}});
  std::string out;
  ASSERT_EQ(merge(&out), YES);
  expect_joined_inside(a, b, 5);
}

// The own curve touches the line at (8, 2) and (8, 1) and runs inside between them; the strip runs
// the same stretch just outside. The strip's nodes come first in the node list, so both strip ends are
// paired with the own curves around the stretch, and the stretch competes with the strip curve at
// both nodes: the one starting lower on the line, the strip curve here, is deleted.
TEST_F(TouchingStripMergeTest, AStripCurveDuplicatingAnOwnStretchBetweenTwoTouchingNodesIsDeleted) {
  NODE* copy_top = adjacent_cut_node(1.95, false);
  NODE* copy_bottom = adjacent_cut_node(1.05, false);
  NODE* top_end = node_at(4, 3);
  NODE* top = adjacent_cut_node(2, true);
  NODE* bottom = adjacent_cut_node(1, true);
  NODE* bottom_end = node_at(4, 0);
  curve(copy_top, copy_bottom, {{8.3, 1.7}, {8.4, 1.5}, {8.3, 1.3}});
  curve(top_end, top, {{6, 2.5}});
  curve(top, bottom, {{7.6, 1.8}, {7.4, 1.5}, {7.6, 1.2}});
  curve(bottom, bottom_end, {{6, 0.5}});
  std::string out;
  ASSERT_EQ(merge(&out), YES);
  expect_joined_inside(top_end, bottom_end, 9);
}

// At a touching node whose in-curve found no partner, a strip curve is spliced in front of the
// out-curve: that competition cannot be resolved, and the merge fails.
TEST_F(TouchingStripMergeTest, AnUnresolvedCompetitionForTheOutCurveFailsTheMerge) {
  NODE* copy_end = adjacent_cut_node(1.1, false);
  NODE* touch = adjacent_cut_node(1, true);
  curve(node_at(4, 0), touch, {{6, 0.5}});
  curve(touch, node_at(4, 2), {{6, 1.5}});
  curve(node_at(9, 0), copy_end, {{8.5, 0.6}});
  std::string out;
  EXPECT_EQ(merge(&out), NO);
  EXPECT_NE(out.find("WARNING in overlap_list(), delete_redundant_overlaps() failed.\n"), std::string::npos);
  EXPECT_NE(out.find("WARNING in merge_interface(), overlap_list() failed"), std::string::npos);
}

// The strip curve paired with the in-curve runs on to a node with two other curves: it is no
// duplicate, so it stays and is joined to the in-curve.
TEST_F(TouchingStripMergeTest, AStripCurveThatRunsOnIsNotTakenForADuplicate) {
  NODE* copy_start = adjacent_cut_node(0.9, false);
  NODE* fork = node_at(9, 0.5);
  NODE* a = node_at(4, 0);
  NODE* touch = adjacent_cut_node(1, true);
  curve(copy_start, fork, {{8.3, 1.0}, {8.6, 0.5}});
  curve(fork, node_at(10, 1), {{9.5, 1}});
  curve(fork, node_at(10, 0), {{9.5, 0}});
  curve(a, touch, {{6, 0.5}});
  curve(touch, node_at(4, 2), {{6, 1.5}});
  std::string out;
  ASSERT_EQ(merge(&out), YES);
  bool joined = false;
  for (CURVE** c = intfc_->curves; c && *c; ++c) joined = joined || ((*c)->start == a && (*c)->end == fork);
  EXPECT_TRUE(joined);
  EXPECT_EQ(count(true), 4);
}

// A closed own curve that meets the cut line only at its node, an ADJ_BOND node with the curve as
// its in- and out-curve, beside a strip curve on the line: the strip's duplicate of its tip (a
// three-point piece just outside whose ends pair with the node's two ends), the whole curve mirrored
// across the line with its node at the same place, or another curve touching the line from outside,
// split at its (not LOCAL) ADJ_BOND node into an in- and an out-curve whose ends pair with the own
// node's ends. The two ways round the curves and the four sides of the box: the closed curve stays
// whole. A duplicate goes; the competition with a touching strip curve is left unresolved and fails
// the merge. The strip's nodes come first in the node list unless the row says otherwise, so that no
// tie on the line is settled for the own curve by the order of the nodes.
TEST_F(TouchingStripMergeTest, AClosedCurveTouchingTheCutLineOutlivesTheStripDuplicateOfItsTip) {
  struct Side {
    const char* name;
    int dir;
    double out;  // +1 on the upper side, -1 on the lower
  } const sides[] = {{"x upper", 0, 1}, {"x lower", 0, -1}, {"y upper", 1, 1}, {"y lower", 1, -1}};
  using Tv = std::pair<double, double>;  // (outward distance from the line, coordinate along it)
  enum Shape { TIP, MIRRORED, TOUCHING };
  struct Strip {
    const char* name;
    Shape shape;
    double at;  // where a touching strip curve meets the line
    bool strip_first;
  } const strips[] = {{"tip duplicate", TIP, 1, true},
                      {"mirrored duplicate", MIRRORED, 1, true},
                      {"strip curve touching at 0.7", TOUCHING, 0.7, true},
                      {"strip curve touching at 0.7, own node first", TOUCHING, 0.7, false},
                      {"strip curve touching at 1", TOUCHING, 1, true}};
  for (const Side& side : sides)
    for (bool from_below : {true, false})
      for (const Strip& strip : strips) {
        SCOPED_TRACE(std::string(side.name) + (from_below ? ", up the line, " : ", down the line, ") +
                     strip.name);
        fresh_front();
        auto xy = [&side](Tv p) {
          double x[2];
          x[side.dir] = side.out * (8 + p.first);
          x[1 - side.dir] = p.second;
          return std::make_pair(x[0], x[1]);
        };
        auto line_node = [&](double v, bool local, int type) {
          const std::pair<double, double> p = xy({0, v});
          NODE* n = node_at(p.first, p.second);
          Boundary(n) = CUT_NODE_FLAG | CLIP_NODE_FLAG | ADJ_BOND_NODE_FLAG | (local ? LOCAL_NODE_FLAG : 0) |
                        (side.dir == 0 ? X_CUT_NODE_FLAG : 0);
          node_type(n) = type;
          return n;
        };
        auto points = [&](std::vector<Tv> tv, double sign) {
          if (!from_below) std::reverse(tv.begin(), tv.end());
          std::vector<std::pair<double, double>> pts;
          for (Tv p : tv) pts.push_back(xy({sign * p.first, p.second}));
          return pts;
        };
        // Round the curve from the node: in from below (or above), out the other way.
        const std::vector<Tv> round = {{-1, 2}, {-2, 1}, {-1, 0}};
        NODE* touch = strip.strip_first ? NULL : line_node(1, true, CLOSED_NODE);
        if (strip.shape == MIRRORED) {
          NODE* copy = line_node(1, false, CLOSED_NODE);
          curve(copy, copy, points(round, -1));
        } else if (strip.shape == TIP) {
          NODE* lo = line_node(0.9, false, ERROR);
          NODE* hi = line_node(1.1, false, ERROR);
          if (from_below)
            curve(lo, hi, points({{0.3, 1}}, 1));
          else
            curve(hi, lo, points({{0.3, 1}}, 1));
        } else {
          NODE* at = line_node(strip.at, false, ERROR);
          auto outside = [&](double v) {
            const std::pair<double, double> p = xy({1, strip.at + v});
            return node_at(p.first, p.second);
          };
          NODE* lo = outside(-0.5);
          NODE* hi = outside(0.5);
          const std::vector<std::pair<double, double>> lo_side = {xy({0.5, strip.at - 0.2})},
                                                       hi_side = {xy({0.5, strip.at + 0.2})};
          if (from_below) {
            curve(lo, at, lo_side);
            curve(at, hi, hi_side);
          } else {
            curve(hi, at, hi_side);
            curve(at, lo, lo_side);
          }
        }
        if (touch == NULL) touch = line_node(1, true, CLOSED_NODE);
        CURVE* own = curve(touch, touch, points(round, 1));
        std::string out;
        const int status = merge(&out, side.dir);
        EXPECT_EQ(status, strip.shape == TOUCHING ? NO : YES) << out;
        bool has_own = false;
        for (CURVE** c = intfc_->curves; c && *c; ++c) has_own = has_own || *c == own;
        EXPECT_TRUE(has_own);
        if (!has_own) continue;
        EXPECT_EQ(own->start, own->end);
        EXPECT_EQ(own->num_points, 5);
        EXPECT_EQ(node_type(own->start), CLOSED_NODE);
        if (strip.shape == TOUCHING) {
          EXPECT_NE(out.find("WARNING in overlap_list(), delete_redundant_overlaps() failed.\n"),
                    std::string::npos);
          continue;
        }
        EXPECT_EQ(count(true), 1);  // the duplicate went
        EXPECT_EQ(count(false), 1);
        EXPECT_EQ(cut_flagged_nodes(intfc_), 0);
        EXPECT_EQ(i_consistent_interface(intfc_), YES);
      }
}

// Two own ends 0.4 apart on the line, with no strip end to pair with, are joined at one node: the node
// lies at the mean of the two, and both curve ends carry the mean of their states.
TEST_F(StripMergeTest, EndsJoinedAtOneNodeAreAveragedWithTheirStates) {
  NODE* low = cut_node(8, 1, true);
  NODE* high = cut_node(8, 1.4, true);
  CURVE* in = curve(node_at(2, 0), low, {{4, 0.2}, {6, 0.6}});
  CURVE* out = curve(high, node_at(2, 2), {{6, 1.8}, {4, 2.2}});
  fill_state(left_end_state(in), {1, 10});
  fill_state(right_end_state(in), {2, 20});
  fill_state(left_start_state(out), {3, 30});
  fill_state(right_start_state(out), {6, 60});
  OVERLAP* list = NULL;
  ASSERT_EQ(overlap_list(front(), &list, 0), YES);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->n1, list->n2);
  EXPECT_EQ(in->end, out->start);
  EXPECT_DOUBLE_EQ(Coords(in->end->posn)[0], 8.0);
  EXPECT_DOUBLE_EQ(Coords(in->end->posn)[1], 1.2);
  EXPECT_STATE_VALUES(left_end_state(in), 2, 20);
  EXPECT_STATE_VALUES(left_start_state(out), 2, 20);
  EXPECT_STATE_VALUES(right_end_state(in), 4, 40);
  EXPECT_STATE_VALUES(right_start_state(out), 4, 40);
}

int refuse_curve_deletion(CURVE*) {
  return NO;
}

// A short piece that the settling of the ends deletes, a two-point curve from a cut node to a boundary
// node (half remnant) or a three-point curve between two cut nodes (remnant): when the curve cannot be
// deleted the merge stops with the warning.
TEST_F(StripMergeTest, AFailedDeletionWhileSettlingFailsTheMerge) {
  for (bool remnant : {false, true}) {
    SCOPED_TRACE(remnant ? "remnant" : "half remnant");
    fresh_front();
    if (remnant) {
      curve(cut_node(8, 1, true), cut_node(8, 2, true), {{7, 1.5}});
    } else {
      NODE* wall = node_at(7, 1);
      set_is_bdry(wall);
      curve(cut_node(8, 1, true), wall, {});
    }
    auto saved = i_user_interface(intfc_)._delete_curve;
    i_user_interface(intfc_)._delete_curve = refuse_curve_deletion;
    std::string out;
    EXPECT_EQ(merge(&out), NO);
    i_user_interface(intfc_)._delete_curve = saved;
    EXPECT_NE(out.find("WARNING in overlap_list(), match_overlaps() failed\n"), std::string::npos);
    EXPECT_EQ(count(true), 1);
  }
}

}  // namespace
