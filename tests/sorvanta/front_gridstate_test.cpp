// States, normals and interpolation at the crossings of the grid-crossing interface: the nearest
// crossing of a segment from either end, component sides and mismatches, bilinear cells, cells cut by
// the front interpolated over the triangle of usable corners and crossings, the default and the
// nearest interface state, and the bilinear weights of a cell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "front_test_support.h"

namespace {

// The linear field every state and grid value follows.
double field(double x, double y) {
  return 2 * x + 3 * y + 1;
}

double gridstate_first_value(Locstate s) {
  return values(s)[0];
}

void fill_field_states(CURVE* c) {
  auto fill = [](POINT* p) {
    fill_point_states(p, field(Coords(p)[0], Coords(p)[1]), 0, field(Coords(p)[0], Coords(p)[1]), 0);
  };
  fill(c->first->start);
  for (BOND* b = c->first; b != NULL; b = b->next) fill(b->end);
  double s = field(Coords(c->start->posn)[0], Coords(c->start->posn)[1]);
  double e = field(Coords(c->end->posn)[0], Coords(c->end->posn)[1]);
  fill_state(left_start_state(c), {s, 0});
  fill_state(right_start_state(c), {s, 0});
  fill_state(left_end_state(c), {e, 0});
  fill_state(right_end_state(c), {e, 0});
}

// Over the unit grid on [-8, 8]^2: a square of side 5 about the origin (component 1 inside, 2
// outside), a small diamond inside the cell [-1, 0]^2 (4 inside) and a diamond (3 inside) that crosses
// the grid line y = 3 twice between x = 3 and x = 4. Right states carry the field negated, so the side
// taken shows.
class FrontGridStateTest : public StatedFrontTest {
 protected:
  void SetUp() override {
    StatedFrontTest::SetUp();
    square_ = loop({{2.5, -2.5}, {2.5, 2.5}, {-2.5, 2.5}, {-2.5, -2.5}}, 1, 2);
    loop({{-0.5, -0.8}, {-0.2, -0.5}, {-0.5, -0.2}, {-0.8, -0.5}}, 4, 1);
    diamond_ = loop({{3.2, 3.1}, {3.5, 2.6}, {3.8, 3.1}, {3.5, 3.6}}, 3, 2);
    for (CURVE** c = intfc_->curves; *c != NULL; ++c) {
      fill_field_states(*c);
      for (BOND* b = (*c)->first; b != NULL; b = b->next) values(right_state(b->end))[0] *= -1;
      values(right_start_state(*c))[0] *= -1;
      values(right_end_state(*c))[0] *= -1;
    }
    // Bond normals: exact on the straight sides of these coarse polygons.
    interface_normal_function(intfc_) = first_order_normal2d;
    front()->grid_intfc = make_grid_intfc(intfc_, 1, NULL);
    ASSERT_NE(front()->grid_intfc, nullptr);
    set_current_interface(intfc_);
    for (int j = 0; j <= 16; ++j)
      for (int i = 0; i <= 16; ++i) grid_.push_back(field(-8 + i, -8 + j));
  }
  void TearDown() override {
    free_grid_intfc(front()->grid_intfc);
    StatedFrontTest::TearDown();
  }
  // A closed curve through the points, `inside` on its left.
  CURVE* loop(const std::vector<std::pair<double, double>>& pts, COMPONENT inside, COMPONENT outside) {
    NODE* n = node_at(pts[0].first, pts[0].second);
    CURVE* c = curve_through(n, n, std::vector<std::pair<double, double>>(pts.begin() + 1, pts.end()), inside,
                             outside);
    node_type(n) = CLOSED_NODE;
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    return c;
  }
  double interpolate(COMPONENT comp, double x, double y, int* status, double* dflt = NULL) {
    double crd[2] = {x, y}, value = -99;
    *status = SV_IntrpStateVarAtCoords(front(), comp, crd, grid_.data(), gridstate_first_value, &value, dflt);
    return value;
  }
  CURVE* square_ = nullptr;
  CURVE* diamond_ = nullptr;
  std::vector<double> grid_;
};

TEST_F(FrontGridStateTest, QueriesTakeTheCrossingNearestTheNodeOnTheSideOfTheComponent) {
  int east_from[2] = {11, 11}, west_from[2] = {12, 11}, empty[2] = {11, 12};
  // Crossings of y = 3 with the diamond's lower sides: x = 3.26 and 3.74.
  struct Case {
    int* node;
    int dir;
    double x;
  } cases[] = {{east_from, EAST, 3.26}, {west_from, WEST, 3.74}};
  for (const Case& k : cases) {
    HYPER_SURF* hs = SV_HyperSurfAtGridCrossing(front(), k.node, k.dir, UNKNOWN_WAVE_TYPE);
    ASSERT_NE(hs, nullptr);
    EXPECT_EQ(negative_component(hs), 3);
    EXPECT_EQ(SV_HyperSurfAtGridCrossing(front(), k.node, k.dir, FIRST_PHYSICS_WAVE_TYPE), hs);
    EXPECT_EQ(SV_HyperSurfAtGridCrossing(front(), k.node, k.dir, NEUMANN_BOUNDARY), nullptr);
    double v = 0, crx[2] = {0, 0};
    ASSERT_EQ(SV_StateVarAtGridCrossing(front(), k.node, k.dir, 3, gridstate_first_value, &v, crx), YES);
    EXPECT_NEAR(crx[0], k.x, 1e-9);
    EXPECT_NEAR(crx[1], 3.0, 1e-12);
    EXPECT_NEAR(v, field(k.x, 3), 1e-9);  // inside: the left state
    ASSERT_EQ(SV_StateVarAtGridCrossing(front(), k.node, k.dir, 2, gridstate_first_value, &v, crx), YES);
    EXPECT_NEAR(v, -field(k.x, 3), 1e-9);  // outside: the right state
    Locstate st = NULL;
    HYPER_SURF* shs = NULL;
    HYPER_SURF_ELEMENT* hse = NULL;
    ASSERT_EQ(SV_StateStructAtGridCrossing2(front(), k.node, k.dir, 2, &st, &shs, &hse, crx), YES);
    EXPECT_EQ(shs, hs);
    EXPECT_NEAR(values(st)[0], -field(k.x, 3), 1e-9);
    BOND* b = Bond_of_hse(hse);
    ASSERT_NE(b, nullptr);
    EXPECT_LE(std::min(Coords(b->start)[0], Coords(b->end)[0]), k.x + 1e-9);
    EXPECT_GE(std::max(Coords(b->start)[0], Coords(b->end)[0]), k.x - 1e-9);
    // A component on neither side.
    testing::internal::CaptureStdout();
    EXPECT_EQ(SV_StateStructAtGridCrossing(front(), k.node, k.dir, 7, &st, &shs, crx), NO);
    EXPECT_EQ(st, nullptr);
    EXPECT_EQ(SV_StateVarAtGridCrossing(front(), k.node, k.dir, 7, gridstate_first_value, &v, crx), NO);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: In SV_StateVarAtGridCrossing(),component does not match\n"),
              std::string::npos);
  }
  // No crossing on the segment.
  double v = 5, crx[2] = {0, 0}, nor[2];
  Locstate st;
  HYPER_SURF* hs;
  EXPECT_EQ(SV_HyperSurfAtGridCrossing(front(), empty, EAST, UNKNOWN_WAVE_TYPE), nullptr);
  EXPECT_EQ(SV_StateVarAtGridCrossing(front(), empty, EAST, 2, gridstate_first_value, &v, crx), NO);
  EXPECT_EQ(SV_StateStructAtGridCrossing(front(), empty, EAST, 2, &st, &hs, crx), NO);
  EXPECT_EQ(SV_NormalAtGridCrossing(front(), empty, EAST, 2, nor, &hs, crx), NO);
}

TEST_F(FrontGridStateTest, TheNormalAtACrossingPointsIntoTheComponent) {
  int node[2] = {11, 11};
  double out[2] = {-0.5, -0.3};  // outward normal of the diamond's lower-left side
  double len = std::hypot(out[0], out[1]);
  for (COMPONENT comp : {2, 3}) {
    double nor[2], crx[2];
    HYPER_SURF* hs = NULL;
    ASSERT_EQ(SV_NormalAtGridCrossing(front(), node, EAST, comp, nor, &hs, crx), YES);
    double sign = (comp == 2) ? 1.0 : -1.0;
    EXPECT_NEAR(nor[0], sign * out[0] / len, 1e-9) << comp;
    EXPECT_NEAR(nor[1], sign * out[1] / len, 1e-9) << comp;
    EXPECT_NEAR(crx[0], 3.26, 1e-9);
  }
}

TEST_F(FrontGridStateTest, InterpolationUsesCornersCrossingsDefaultsOrTheNearestState) {
  int status = -1;
  // All corners in the component: bilinear, exact for the linear field, also with the small diamond
  // inside the cell between the grid lines.
  EXPECT_NEAR(interpolate(1, 0.3, 0.7, &status), field(0.3, 0.7), 1e-12);
  EXPECT_EQ(status, YES);
  EXPECT_NEAR(interpolate(1, -0.5, -0.5, &status), field(-0.5, -0.5), 1e-12);
  EXPECT_EQ(status, YES);
  // Component -1 ignores the front.
  EXPECT_NEAR(interpolate(-1, 2.3, 0.4, &status), field(2.3, 0.4), 1e-12);
  EXPECT_EQ(status, YES);
  // Outside the grid.
  EXPECT_EQ(interpolate(1, 20, 0, &status), 0.0);
  EXPECT_EQ(status, NO);
  // Cell [2, 3]^2: only (2, 2) is inside; with the crossings (2.5, 2) and (2, 2.5) it spans a triangle
  // that holds (2.1, 2.1).
  EXPECT_NEAR(interpolate(1, 2.1, 2.1, &status), field(2.1, 2.1), 1e-9);
  EXPECT_EQ(status, YES);
  // (2.4, 2.4) lies outside that triangle: the default, or else the nearest interface state.
  double dflt = 42;
  EXPECT_EQ(interpolate(1, 2.4, 2.4, &status, &dflt), 42.0);
  EXPECT_EQ(status, NO);
  double v = interpolate(1, 2.4, 2.4, &status);
  EXPECT_EQ(status, YES);
  EXPECT_TRUE(std::fabs(v - field(2.5, 2.4)) < 1e-6 || std::fabs(v - field(2.4, 2.5)) < 1e-6) << v;
}

TEST_F(FrontGridStateTest, CellCoefficientsAreBilinearWeights) {
  RECT_GRID* gr = front()->rect_grid;
  const double pts[][2] = {{0.25, 0.75}, {-7.9, 7.9}, {3.5, -2.125}, {-8, -8}};
  for (const auto& p : pts) {
    double crd[2] = {p[0], p[1]}, coef[4];
    int idx[4];
    ASSERT_EQ(FrontGetRectCellIntrpCoeffs(crd, gr, idx, coef), YES);
    double sum = 0, value = 0;
    for (int k = 0; k < 4; ++k) {
      sum += coef[k];
      value += coef[k] * grid_[idx[k]];
    }
    EXPECT_NEAR(sum, 1.0, 1e-14);
    EXPECT_NEAR(value, field(p[0], p[1]), 1e-12);
  }
  double crd[2] = {0.25, 0.75}, coef[4];
  int idx[4];
  (void)FrontGetRectCellIntrpCoeffs(crd, gr, idx, coef);
  EXPECT_EQ((std::vector<int>{idx[0], idx[1], idx[2], idx[3]}), (std::vector<int>{144, 161, 145, 162}));
  EXPECT_NEAR(coef[0], 0.75 * 0.25, 1e-15);
  EXPECT_NEAR(coef[3], 0.25 * 0.75, 1e-15);
  double far[2] = {30, 0};
  EXPECT_EQ(FrontGetRectCellIntrpCoeffs(far, gr, idx, coef), NO);
}

TEST(FrontCellInterpolation, BilinearWeightsAreReusedAndBarycentricWeightsClampedOneByOne) {
  double pts[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  double* rows[4] = {pts[0], pts[1], pts[2], pts[3]};
  double var[4] = {1, 2, 3, 4};  // 1 + 2x + y at the corners (i, j), (i, j+1), (i+1, j), (i+1, j+1)
  double* lin[4] = {NULL, NULL, NULL, NULL};
  double var_lin[4] = {0, 0, 0, 0};
  BLK_CELL_INTRP cell = {2, YES, 4, var, rows, lin, var_lin};
  double x[3] = {0.25, 0.5, 0};
  EXPECT_NEAR(FrontBilinIntrp(x, &cell, NO), 2.0, 1e-15);
  double far[3] = {2, -1, 0};  // weights clamped: the corner (1, 0)
  EXPECT_NEAR(FrontBilinIntrp(far, &cell, NO), 3.0, 1e-15);
  (void)FrontBilinIntrp(x, &cell, NO);
  var[0] = var[1] = var[2] = 0;
  EXPECT_NEAR(FrontBilinIntrp(far, &cell, YES), 0.25 * 0.5 * 4, 1e-15);  // the weights of x again

  struct Case {
    int dim;
    std::vector<std::vector<double>> p;
    std::vector<double> v;
    double x, y, want;
  } cases[] = {
      {1, {{0}, {1}}, {10, 20}, 0.25, 0, 12.5},
      {1, {{0}, {1}}, {10, 20}, -0.5, 0, 10},  // the first ratio capped at 1, the second 0
      {1, {{0}, {1}}, {10, 20}, 1.5, 0, 25},   // each clamped, the sum not renormalised
      {2, {{0, 0}, {1, 0}, {0, 1}}, {1, 3, 2}, 0.2, 0.3, 1.7},
      {2, {{0, 0}, {1, 0}, {0, 1}}, {1, 3, 2}, 1, 1, 5},
  };
  for (Case& k : cases) {
    double q[3][3] = {};
    for (size_t i = 0; i < k.p.size(); ++i) {
      for (size_t d = 0; d < k.p[i].size(); ++d) q[i][d] = k.p[i][d];
      lin[i] = q[i];
      var_lin[i] = k.v[i];
    }
    cell.dim = k.dim;
    double at[3] = {k.x, k.y, 0};
    EXPECT_NEAR(FrontLinIntrp(at, &cell), k.want, 1e-12) << k.dim << " " << k.x << " " << k.y;
  }
}

}  // namespace
