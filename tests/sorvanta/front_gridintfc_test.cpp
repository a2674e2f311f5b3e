// The grid-crossing interface: crossings and node components of random star-shaped fronts checked
// against brute-force oracles on the three grid types, the storage it frees, and its edge cases (points
// on grid lines, no curves, rows without crossings, refused crossings, inconsistent components, an
// unknown grid type); also the expanded grid and the fitting of three-dimensional grids.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

// Lies on the right of every curve whose caller gives no other value; the literal 1 in the
// expected map of ComponentsShowAsAMap is this component.
constexpr COMPONENT kGridIntfcOutside = 1;

// SetUp leaves an empty two-dimensional interface with two grids attached: the computational one
// that make_grid_intfc starts from, and a wider one for lookups. A test adds its curves to intfc_,
// builds a grid interface from it, reads the result through table_of_intfc and frees it. The front
// itself stays available as the reference to compare against.
class GridIntfcTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    intfc_ = front_interface(2, 0);
    // 40 cells over a width of 10 give h = 0.25, which binary floating point holds exactly, so
    // grid lines fall on exact values such as -4.25.
    set_grid(-5.0, 5.0, 40);
    // The front's own lookup grid reaches past every grid-crossing grid used here.
    double L[MAXD] = {-6, -6, 0}, U[MAXD] = {6, 6, 0};
    // 48 cells over a width of 12 keep the same 0.25 cell and reach four cells past the
    // computational grid on each side.
    int gmax[MAXD] = {48, 48, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &lookup_);
    set_topological_grid(intfc_, &lookup_);
  }

  // The computational grid [lo, hi]^2 with n cells each way.
  void set_grid(double lo, double hi, int n) {
    double L[MAXD] = {lo, lo, 0}, U[MAXD] = {hi, hi, 0};
    int gmax[MAXD] = {n, n, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid_);
    set_computational_grid(intfc_, &grid_);
  }

  // A closed physical curve through the given points, `inside` on its left.
  CURVE* closed_curve(const std::vector<std::pair<double, double>>& pts, COMPONENT inside,
                      COMPONENT outside = kGridIntfcOutside) {
    // The helpers below take no interface argument, so the current interface has to be intfc_
    // before the node and curve are made.
    set_current_interface(intfc_);
    NODE* n = node_at(pts[0].first, pts[0].second);
    std::vector<std::pair<double, double>> rest(pts.begin() + 1, pts.end());
    // The same node serves as start and end, which closes the curve. Points must run
    // counter-clockwise for the left side to be the enclosed one; a clockwise list would put
    // `inside` on the outer side.
    CURVE* c = curve_through(n, n, rest, inside, outside);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }

  // A random star of `n` points counter-clockwise about (cx, cy), radii within [0.6, 1] of r.
  CURVE* star(std::mt19937* rng, double cx, double cy, double r, int n, COMPONENT inside) {
    std::uniform_real_distribution<double> radius(0.6 * r, r), phase(0.0, 0.9);
    double shift = phase(*rng);
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < n; ++k) {
      // The angles rise by equal steps of 2*pi/n, so the polygon stays star-shaped about its
      // centre and cannot cross itself, whatever radii are drawn. With n = 9 and shift = 0.5 the
      // points lie at 20, 60, 100 degrees and so on.
      double t = 2 * M_PI * (k + shift) / n, rho = radius(*rng);
      pts.emplace_back(cx + rho * std::cos(t), cy + rho * std::sin(t));
    }
    return closed_curve(pts, inside);
  }

  INTERFACE* intfc_ = nullptr;
  RECT_GRID grid_{}, lookup_{};
};

// Coordinates of every point of an interface's curves, in order.
std::vector<double> curve_coords(INTERFACE* intfc) {
  std::vector<double> v;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b; b = b->next) {
      // Taking only each bond's start lists every point of a closed curve once, because the last
      // bond ends at the first one's start. Each point adds two entries.
      v.push_back(Coords(b->start)[0]);
      v.push_back(Coords(b->start)[1]);
    }
  return v;
}

// The number of times the front's bonds cross segment s of grid `gr`, found line by line.
std::vector<int> brute_force_counts(INTERFACE* front, const RECT_GRID* gr) {
  const int nx = gr->gmax[0], ny = gr->gmax[1];
  // There are nx east segments on each of ny + 1 rows and ny north segments on each of nx + 1
  // columns; a 40 by 40 grid has 1640 + 1640 = 3280.
  std::vector<int> counts(nx * (ny + 1) + ny * (nx + 1), 0);
  for (CURVE** c = front->curves; c && *c; ++c)
    for (BOND* b = (*c)->first; b; b = b->next) {
      const double* p = Coords(b->start);
      const double* q = Coords(b->end);
      for (int i = 0; i <= nx; ++i) {  // vertical lines: north segments
        double x = gr->L[0] + i * gr->h[0];
        // Only a strict change of side counts, which also keeps the divisor q[0] - p[0] below away
        // from zero. A point lying exactly on a line would be counted for neither of its bonds, so
        // the oracle needs fronts whose points are off the grid lines.
        if ((p[0] - x) * (q[0] - x) >= 0) continue;
        double y = p[1] + (x - p[0]) * (q[1] - p[1]) / (q[0] - p[0]);
        // A plain cast would round -0.4 to 0 and count a crossing below the grid in its first
        // cell; floor gives -1, which the range test then drops.
        int j = (int)std::floor((y - gr->L[1]) / gr->h[1]);
        if (j >= 0 && j < ny) ++counts[seg_index2d(i, j, NORTH, gr->gmax)];
      }
      for (int j = 0; j <= ny; ++j) {  // horizontal lines: east segments
        double y = gr->L[1] + j * gr->h[1];
        if ((p[1] - y) * (q[1] - y) >= 0) continue;
        double x = p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
        int i = (int)std::floor((x - gr->L[0]) / gr->h[0]);
        if (i >= 0 && i < nx) ++counts[seg_index2d(i, j, EAST, gr->gmax)];
      }
    }
  return counts;
}

struct OracleCase {
  const char* label;
  int grid_type;
  int points;  // per curve: few points make bonds several cells long
  unsigned seed;
};

class GridIntfcOracleTest : public GridIntfcTest, public ::testing::WithParamInterface<OracleCase> {};

TEST_P(GridIntfcOracleTest, CrossingsAndComponentsMatchBruteForce) {
  const OracleCase& oc = GetParam();
  // The seed repeats the same front in each run with a given standard library. Another library may
  // map the same generator output to other radii, so the checks below name no coordinates.
  std::mt19937 rng(oc.seed);
  // The centres are about 4.86 apart and the largest radii sum to 4.3, so the two stars cannot
  // touch. Both also stay within [-5, 5] in x and y.
  star(&rng, -1.8, -0.7, 2.4, oc.points, 2);
  star(&rng, 2.3, 1.9, 1.9, oc.points, 3);
  const std::vector<double> before = curve_coords(intfc_);
  // Deleted interfaces keep their storage for reuse: a first round fills the free lists.
  EXPECT_EQ(free_grid_intfc(make_grid_intfc(intfc_, oc.grid_type, NULL)), YES);
  // The baseline has to follow that first round; taken earlier, storage kept for reuse would look
  // like a leak at the end.
  const int storage = get_vmalloc_storage_use();

  INTERFACE* gi = make_grid_intfc(intfc_, oc.grid_type, NULL);
  ASSERT_NE(gi, nullptr);
  EXPECT_EQ(curve_coords(intfc_), before) << "the front's points moved";
  INTERFACE_TABLE* T = table_of_intfc(gi);
  const RECT_GRID* gr = &T->rect_grid;
  const int nx = gr->gmax[0], ny = gr->gmax[1];
  // Type 1 keeps the 40 computational cells; types 2 and 3 have 41.
  EXPECT_EQ(nx, grid_.gmax[0] + (oc.grid_type == 1 ? 0 : 1));

  // Segment counts and sorting along each segment.
  std::vector<int> expected = brute_force_counts(intfc_, gr);
  int total = 0;
  for (int s = 0; s < (int)expected.size(); ++s) {
    // This must stop the test on a mismatch, since the loop below reads expected[s] entries of the
    // segment's list and could run past its end.
    ASSERT_EQ(T->seg_crx_count[s], expected[s]) << "segment " << s;
    total += expected[s];
    // Indices go row by row, nx east segments and then nx + 1 north ones. With nx = 40 a row takes
    // 81: segment 45 points north, and segment 81 is the first east segment of the second row.
    bool along_x = (s % (2 * nx + 1)) < nx;
    for (int k = 0; k < expected[s]; ++k) {
      ASSERT_NE(T->seg_crx_lists[s][k], -1);
      if (k > 0) {
        // Crossings must be stored in ascending order along the segment, by x on an east segment
        // and by y on a north one; equal coordinates are allowed.
        const double a = Coords(T->crx_store[T->seg_crx_lists[s][k - 1]].pt)[along_x ? 0 : 1];
        const double b = Coords(T->crx_store[T->seg_crx_lists[s][k]].pt)[along_x ? 0 : 1];
        EXPECT_LE(a, b) << "segment " << s;
      }
    }
  }
  ASSERT_EQ(T->n_crx, total);
  // Guards against a front that hardly meets the grid, for which the other checks would pass with
  // little to compare.
  EXPECT_GT(total, 20);

  // End marks on each curve's first and last crossing only; each crossing point is on its curve.
  for (CURVE** c = gi->curves; c && *c; ++c) {
    int lo = total, hi = -1;
    for (int n = 0; n < total; ++n)
      if (T->crx_store[n].hs == (*c)->hs) {
        lo = std::min(lo, n);
        hi = std::max(hi, n);
      }
    // A curve without crossings leaves lo = total and hi = -1 and fails here, before the range is
    // used. At least two crossings are needed for the first and last to differ.
    ASSERT_LT(lo, hi);
    for (int n = lo; n <= hi; ++n) {
      // Every entry between lo and hi must belong to this curve, so a curve's crossings form one
      // unbroken run in crx_store.
      EXPECT_EQ(T->crx_store[n].hs, (*c)->hs);
      EXPECT_EQ(T->crx_store[n].end, (n == lo || n == hi) ? YES : NO) << "crossing " << n;
    }
  }
  size_t points = 0;
  // A closed curve counts its node at both ends, hence the subtraction. The total must then grow
  // by exactly one inserted point per crossing, as `before` holds two numbers for each original
  // point.
  for (CURVE** c = gi->curves; c && *c; ++c) points += (size_t)(*c)->num_points - 1;
  EXPECT_EQ(points, before.size() / 2 + (size_t)total);

  // Components of the nodes off the rectangle's sides.
  for (int j = 1; j < ny; ++j)
    for (int i = 1; i < nx; ++i) {
      double crds[MAXD] = {gr->L[0] + i * gr->h[0], gr->L[1] + j * gr->h[1], 0};
      // A row holds nx + 1 nodes, so with nx = 40 node (3, 2) is entry 3 + 2 * 41 = 85. The sides
      // are left out because their components can depend on the boundary types, as
      // NoCurvesGiveTheCentreAndExteriorOnWallFaces shows.
      ASSERT_EQ(T->components[i + j * (nx + 1)], component(crds, intfc_)) << "node " << i << " " << j;
    }

  EXPECT_EQ(free_grid_intfc(gi), YES);
  EXPECT_EQ(get_vmalloc_storage_use(), storage);
}

INSTANTIATE_TEST_SUITE_P(Stars, GridIntfcOracleTest,
                         ::testing::Values(OracleCase{"ComputationalLongBonds", 1, 9, 11u},
                                           OracleCase{"ComputationalShortBonds", 1, 300, 12u},
                                           OracleCase{"DualLongBonds", 2, 7, 13u},
                                           OracleCase{"DualShortBonds", 2, 250, 14u},
                                           OracleCase{"ExpandedLongBonds", 3, 11, 15u},
                                           OracleCase{"ExpandedShortBonds", 3, 400, 16u}),
                         [](const ::testing::TestParamInfo<OracleCase>& info) { return info.param.label; });

TEST_F(GridIntfcTest, PointsOnGridLinesMoveOffThem) {
  // h = 0.25; x = -4.25 lies on line 3, x = 5 on the last line, y = -1 on line 16.
  const double h = 0.25, d = 1.0e-6 * h;
  closed_curve({{-4.25, -3.1}, {5.0, -2.9}, {4.1, -1.0}, {-3.9, 3.3}}, 2);
  INTERFACE* gi = make_grid_intfc(intfc_, 1, NULL);
  ASSERT_NE(gi, nullptr);
  const double expected[4][2] = {{-4.25 + d, -3.1}, {5.0 - d, -2.9}, {4.1, -1.0 + d}, {-3.9, 3.3}};
  INTERFACE_TABLE* T = table_of_intfc(gi);
  // Inserted crossings have to be told apart from the original corners by identity. Once the
  // corner (4.1, -1) has moved up to -1 + d, the bond from (5 - d, -2.9) crosses y = -1 just below
  // it, well within the 1e-3 match, and would fail the exact comparison.
  auto is_crossing = [T](POINT* p) {
    for (int n = 0; n < T->n_crx; ++n)
      if (T->crx_store[n].pt == p) return true;
    return false;
  };
  int found = 0;
  for (BOND* b = gi->curves[0]->first; b; b = b->next)
    for (const auto& e : expected)
      if (!is_crossing(b->start) && std::fabs(Coords(b->start)[0] - e[0]) < 1e-3 &&
          std::fabs(Coords(b->start)[1] - e[1]) < 1e-3) {
        EXPECT_EQ(Coords(b->start)[0], e[0]);
        EXPECT_EQ(Coords(b->start)[1], e[1]);
        ++found;
      }
  // Each corner must be found exactly once, including (-3.9, 3.3), which lies on no grid line and
  // must not move.
  EXPECT_EQ(found, 4);
  free_grid_intfc(gi);
}

TEST_F(GridIntfcTest, AgreedCopyGivesTheCopyOrWarnsAndGivesNull) {
  closed_curve({{-2.1, -2.2}, {2.3, -2.1}, {2.2, 2.1}}, 3);
  INTERFACE* copy = pp_copy_interface(intfc_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(curve_coords(copy), curve_coords(intfc_));
  delete_interface(copy);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pp_copy_interface(nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING in pp_copy_interface(), unable to copy interface\n");
}

TEST_F(GridIntfcTest, RowsWithoutCrossingsTakeTheComponentAtTheirEdge) {
  // A square well inside: neither the bottom nor the top row meets a crossing.
  closed_curve({{-2.1, -2.2}, {2.3, -2.1}, {2.2, 2.1}, {-2.2, 2.3}}, 3);
  INTERFACE* gi = make_grid_intfc(intfc_, 1, NULL);
  ASSERT_NE(gi, nullptr);
  INTERFACE_TABLE* T = table_of_intfc(gi);
  const RECT_GRID* gr = &T->rect_grid;
  const int nx = gr->gmax[0], ny = gr->gmax[1];
  int inside = 0;
  // With h = 0.25 the rows up to j = 11 (y = -2.25) and from j = 30 (y = 2.5) miss the well
  // entirely. Unlike the oracle test, this scan includes the nodes on the sides.
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      double crds[MAXD] = {gr->L[0] + i * gr->h[0], gr->L[1] + j * gr->h[1], 0};
      COMPONENT c = T->components[i + j * (nx + 1)];
      EXPECT_EQ(c, component(crds, intfc_)) << i << " " << j;
      inside += (c == 3);
    }
  // The well covers about 19 square units at 0.0625 per node, roughly 300 nodes, so the bound only
  // rules out a grid filled with the outside component.
  EXPECT_GT(inside, 100);
  free_grid_intfc(gi);
}

TEST_F(GridIntfcTest, NoCurvesGiveTheCentreAndExteriorOnWallFaces) {
  intfc_->rect_bdry_type[0][0] = DIRICHLET_BOUNDARY;
  intfc_->rect_bdry_type[0][1] = SUBDOMAIN_BOUNDARY;
  intfc_->rect_bdry_type[1][0] = REFLECTION_BOUNDARY;
  intfc_->rect_bdry_type[1][1] = NEUMANN_BOUNDARY;
  set_grid(-1.0, 1.0, 4);
  INTERFACE* gi = make_grid_intfc(intfc_, 1, NULL);
  ASSERT_NE(gi, nullptr);
  const COMPONENT* comp = table_of_intfc(gi)->components;
  const COMPONENT ext = exterior_component(gi);
  // If the exterior component were 1 as well, the checks below could not tell wall nodes from
  // interior ones.
  ASSERT_NE(ext, 1);
  // Nine of the 25 nodes are exterior: five on the left and five on top, sharing the corner (0,
  // 4). One wall face is enough for a corner, so (0, 0) and (4, 4) are exterior too, although
  // their other sides are not walls.
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i)  // Dirichlet on the left, Neumann on top: exterior there
      EXPECT_EQ(comp[i + 5 * j], (i == 0 || j == 4) ? ext : 1) << i << " " << j;
  free_grid_intfc(gi);
}

TEST_F(GridIntfcTest, UnknownGridTypeGivesNullAndKeepsTheCurrentInterface) {
  closed_curve({{-2.1, -2.2}, {2.3, -2.1}, {2.2, 2.1}}, 3);
  int storage = 0;
  for (int round = 0; round < 2; ++round) {  // the first round fills the free lists
    testing::internal::CaptureStdout();
    EXPECT_EQ(make_grid_intfc(intfc_, 4, NULL), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "In make_grid_intfc(), unknown grid type\n");
    // The failing path must also put the caller's interface back, because helpers that take no
    // interface argument work on the current one.
    EXPECT_EQ(current_interface(), intfc_);
    if (round == 0) storage = get_vmalloc_storage_use();
  }
  EXPECT_EQ(get_vmalloc_storage_use(), storage);
}

TEST_F(GridIntfcTest, InconsistentComponentsMarkTheNodeAndKeepTheGridInterface) {
  // Two wells whose outsides disagree: 1 around the first, 5 around the second.
  closed_curve({{-4.1, -4.1}, {-1.1, -4.1}, {-1.1, -1.1}, {-4.1, -1.1}}, 2, 1);
  // The wells share no x or y range, so no grid line meets both and each line is consistent by
  // itself. The clash is between lines: nodes outside the first well should be 1 and those outside
  // the second 5, with no curve separating them.
  closed_curve({{1.1, 1.1}, {4.1, 1.1}, {4.1, 4.1}, {1.1, 4.1}}, 3, 5);
  testing::internal::CaptureStdout();
  INTERFACE* gi = make_grid_intfc(intfc_, 1, NULL);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(gi, nullptr);
  EXPECT_NE(out.find("WARNING in inconsistent_cross2d(), inconsistent crossings, reducing time step\n"),
            std::string::npos);
  EXPECT_NE(out.find("cS "), std::string::npos);
  INTERFACE_TABLE* T = table_of_intfc(gi);
  int marked = 0;
  // 40 cells each way give 41 nodes each way, and -1 is the mark of a node whose component could
  // not be settled.
  for (int k = 0; k < 41 * 41; ++k) marked += (T->components[k] == -1);
  EXPECT_GE(marked, 1);
  testing::internal::CaptureStdout();
  // make_grid_intfc returns the interface in spite of the clash, so the status is checked by
  // running the component step again. Its output is captured only to keep it out of the test log.
  EXPECT_EQ(set_grid_intfc_components(gi, intfc_), MODIFY_TIME_STEP);
  testing::internal::GetCapturedStdout();
  free_grid_intfc(gi);
}

TEST_F(GridIntfcTest, AddingRefusesCrossingsBeyondTheCountedStorage) {
  closed_curve({{-2.1, -2.2}, {2.3, -2.1}, {2.2, 2.1}}, 3);
  INTERFACE* gi = make_grid_intfc(intfc_, 1, NULL);
  ASSERT_NE(gi, nullptr);
  INTERFACE_TABLE* T = table_of_intfc(gi);
  const int* g = T->rect_grid.gmax;
  // Segment 0 starts at the corner (-5, -5), far from the triangle, so no crossing was counted
  // there. The search below finds the first segment that has one.
  int empty = seg_index2d(0, 0, EAST, g), busy = -1;
  for (int s = 0; s < T->n_grid_segs && busy < 0; ++s)
    if (T->seg_crx_count[s] > 0) busy = s;
  ASSERT_GE(busy, 0);
  ASSERT_EQ(T->seg_crx_count[empty], 0);
  double crds[MAXD] = {0, 0, 0};
  POINT* p = Point(crds);
  CURVE* c = gi->curves[0];
  // crx_num is the index last used. From -1 the next index is valid but the busy segment is
  // already full; from n_crx - 1 the next index is past the counted total; from 0 the index fits,
  // but the segment was counted as empty.
  struct Case {
    int crx_num, segment;
    const char* warning;
  } cases[] = {
      {-1, busy, "WARNING in add_crx_to_list2d(), more crossings than counted on segment"},
      {T->n_crx - 1, busy, "WARNING in add_crx_to_list2d(), more crossings than counted, n_crx"},
      {0, empty, "WARNING in add_crx_to_list2d(), nx = 0  msk = "},
  };
  // The copy reaches 20 slots past n_crx so that a write just beyond the counted crossings shows
  // up too; the store must be at least that long.
  const std::vector<int> lists(T->seg_crx_lists_store, T->seg_crx_lists_store + T->n_crx + 20);
  for (const Case& k : cases) {
    int num = k.crx_num, first = NO;
    testing::internal::CaptureStdout();
    EXPECT_EQ(add_crx_to_list2d(gi, &num, k.segment, BELOW_TO_ABOVE, p, c, &first), 2);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(k.warning), std::string::npos) << k.warning;
    // A refused crossing must leave the caller's index where it was, or the following crossings
    // would skip a slot.
    EXPECT_EQ(num, k.crx_num);
  }
  EXPECT_EQ(std::vector<int>(T->seg_crx_lists_store, T->seg_crx_lists_store + T->n_crx + 20), lists);
  // The first case would have used slot 0, so finding p there would mean the refusal came after
  // the write.
  EXPECT_NE(T->crx_store[0].pt, p);
  int num = 0, first = NO;
  // A segment of -1 means there is nothing to record: the call succeeds and the index does not
  // advance.
  EXPECT_EQ(add_crx_to_list2d(gi, &num, -1, BELOW_TO_ABOVE, p, c, &first), YES);
  EXPECT_EQ(num, 0);
  free_grid_intfc(gi);
}

TEST_F(GridIntfcTest, ComponentsShowAsAMap) {
  set_grid(0.0, 2.0, 2);
  // With h = 1 only the node (1, 1) lies inside. The curve crosses the row y = 1 once on each side
  // of that node and the column x = 1 once below and once above, which gives the two bars and two
  // dashes of the map.
  closed_curve({{0.3, 0.2}, {1.4, 0.3}, {1.3, 1.4}, {0.2, 1.3}}, 2);
  INTERFACE* gi = make_grid_intfc(intfc_, 1, NULL);
  ASSERT_NE(gi, nullptr);
  const int smin[2] = {0, 0}, smax[2] = {2, 2};
  testing::internal::CaptureStdout();
  show_grid_components(smin, smax, 0, gi);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "1 1 1 \n"
            "  -   \n"
            "1|2|1 \n"
            "  -   \n"
            "1 1 1 \n");
  free_grid_intfc(gi);
}

TEST_F(GridIntfcTest, AdjustingMovesPointsNearAGridNodeOff) {
  const double h = 0.25;
  // The point starts at (1.00025, 1.99925), near the node (1, 2). Only its larger offset grows,
  // from 0.003 h to 0.004 h in the same direction, so y becomes 1.999 and x stays.
  closed_curve({{1.0 + 0.001 * h, 2.0 - 0.003 * h}, {3.1, 2.2}, {2.2, 3.3}}, 2);
  set_topological_grid(intfc_, &grid_);
  adjust_grid_intfc_points(intfc_);
  POINT* p = intfc_->curves[0]->first->start;
  EXPECT_DOUBLE_EQ(Coords(p)[0], 1.0 + 0.001 * h);
  EXPECT_DOUBLE_EQ(Coords(p)[1], 2.0 - 0.004 * h);
  EXPECT_EQ(Coords(intfc_->curves[0]->first->end)[0], 3.1);
}

class GridIntfc1dTest : public FrontTest {
 protected:
  // Points at the given places on [0, 1] with 4 cells; point k has components k + 1 and k + 2.
  INTERFACE* points_at(std::initializer_list<double> xs) {
    INTERFACE* intfc = front_interface(1, 0);
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {1, 0, 0};
    int gmax[MAXD] = {4, 0, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 1, remap_info(), &grid_);
    set_computational_grid(intfc, &grid_);
    COMPONENT k = 1;
    for (double x : xs) {
      double crds[MAXD] = {x, 0, 0};
      // Each point's right component is the next one's left, so the places must be given in
      // ascending order to describe a consistent line.
      make_point(crds, k, k + 1);
      ++k;
    }
    return intfc;
  }
  RECT_GRID grid_{};
};

TEST_F(GridIntfc1dTest, PointsAreTheCrossingsOfTheirCells) {
  INTERFACE* intfc = points_at({0.3, 0.62, 0.7});
  INTERFACE* gi = make_grid_intfc(intfc, 1, NULL);
  ASSERT_NE(gi, nullptr);
  INTERFACE_TABLE* T = table_of_intfc(gi);
  const int counts[4] = {0, 1, 2, 0};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(T->seg_crx_count[s], counts[s]);
  ASSERT_EQ(T->n_crx, 3);
  EXPECT_EQ(Coords(T->crx_store[T->seg_crx_lists[2][0]].pt)[0], 0.62);
  EXPECT_EQ(Coords(T->crx_store[T->seg_crx_lists[2][1]].pt)[0], 0.7);
  EXPECT_EQ(T->crx_store[0].direction, BELOW_TO_ABOVE);
  // Both 0.62 and 0.7 lie between the nodes 0.5 and 0.75, so the component goes from 2 straight to
  // 4 and no node shows 3.
  const COMPONENT nodes[5] = {1, 1, 2, 4, 4};  // nodes at 0, 0.25, 0.5, 0.75, 1
  for (int k = 0; k < 5; ++k) EXPECT_EQ(T->components[k], nodes[k]) << k;
  free_grid_intfc(gi);
}

TEST_F(GridIntfc1dTest, APointFarOutsideTheGridIsFatal) {
  INTERFACE* intfc = points_at({0.3, 1.6});
  // The call ends the process, so it runs in a child. The pattern is matched against stderr only,
  // which is why stdout is redirected there first.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        make_grid_intfc(intfc, 1, NULL);
      },
      testing::ExitedWithCode(255),
      "ERROR in count_grid_intfc_crossings1d\\(\\), rect_in_which\\(\\) failed");
}

TEST(ExpandedGridTest, SpansTheVirtualDomainWithoutBuffers) {
  RECT_GRID g{}, e{};
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {1, 2, 0};
  // Both cells are 0.25 wide. Two buffer cells below in x give 6 cells from -0.5, and three above
  // in y give 11 cells up to 2.75.
  int gmax[MAXD] = {4, 8, 0}, lbuf[MAXD] = {2, 0, 0}, ubuf[MAXD] = {0, 3, 0};
  set_rect_grid(L, U, L, U, lbuf, ubuf, gmax, 2, remap_info(), &g);
  set_expanded_grid(&g, &e);
  EXPECT_EQ(e.gmax[0], 6);
  EXPECT_EQ(e.gmax[1], 11);
  EXPECT_DOUBLE_EQ(e.L[0], -0.5);
  EXPECT_DOUBLE_EQ(e.U[1], 2.75);
  EXPECT_DOUBLE_EQ(e.h[0], 0.25);
  EXPECT_EQ(e.lbuf[0] + e.ubuf[1], 0);
}

class ClipGrid3dTest : public FrontSetUpTest {};

TEST_F(ClipGrid3dTest, TopologicalGridBecomesTheExpandedDualGrid) {
  f_set_interface_hooks(3, NULL);
  RECT_GRID grid{};
  const double L[MAXD] = {0, 0, 0}, U[MAXD] = {1, 1, 2};
  const int gmax[MAXD] = {8, 8, 16};
  // The call below takes no dimension argument, so the grid must carry it beforehand.
  grid.dim = 3;
  set_remap_and_rect_grid(L, U, gmax, IDENTITY_REMAP, &grid);
  static FRONT_INIT_DATA init;
  for (int i = 0; i < 3; ++i) {
    init.subdomains[i] = 1;
    init.buffer_cells[i] = 4;
  }
  Front front = front_test::zero_front();
  front.rect_grid = &grid;
  front.pp_grid = set_pp_grid(&init, &grid);
  front.interf = front_interface(3, 0);
  set_computational_grid(front.interf, &grid);
  int types[MAXD][2];
  for (int i = 0; i < 3; ++i)
    types[i][0] = types[i][1] = front.interf->rect_bdry_type[i][0] = front.interf->rect_bdry_type[i][1] =
        SUBDOMAIN_BOUNDARY;
  // This has to follow the loop, which made every side a subdomain side. The lower z side then
  // gets no buffer cells, and both the types array and the interface must say so.
  types[2][0] = front.interf->rect_bdry_type[2][0] = DIRICHLET_BOUNDARY;
  pp_clip_rect_grids(&front, types);
  const RECT_GRID& T = topological_grid(front.interf);
  const double h = 0.125;
  // x: 4 buffer cells each side; z: none below.
  EXPECT_EQ(T.gmax[0], 8 + 4 + 4 - 1);
  // With buffers the x range has 16 cells from -0.5 to 1.5. The dual grid starts and ends half a
  // cell inside it, which leaves 15 cells.
  EXPECT_DOUBLE_EQ(T.L[0], -4 * h + 0.5 * h);
  EXPECT_DOUBLE_EQ(T.U[0], 1 + 4 * h - 0.5 * h);
  EXPECT_EQ(T.gmax[2], 16 + 4);
  // Without a buffer the lower end lies half a cell outside the domain, while the upper end lies
  // half a cell inside its buffer. From -0.0625 to 2.4375 that makes 20 cells of 0.125.
  EXPECT_DOUBLE_EQ(T.L[2], -0.5 * h);
  EXPECT_DOUBLE_EQ(T.U[2], 2 + 4 * h - 0.5 * h);
  EXPECT_DOUBLE_EQ(T.h[1], h);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(T.lbuf[i] + T.ubuf[i], 0);
  delete_interface(front.interf);
}

}  // namespace
