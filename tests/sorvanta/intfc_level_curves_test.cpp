// Curves from level functions: closed and open level sets, orientation, crossings kept off grid
// nodes, saddles, several chains, no crossing at all, the root finder, the construction grid, the
// perturbed circle of the front-tracking example on its 640 x 640 grid, curves from arrays, and the
// test reset's release of the result arrays.
#include <gmock/gmock.h>
#include <malloc.h>

#include <cmath>
#include <vector>

#include "address_sanitizer.h"
#include "intfc_plain_grid.h"
#include "intfc_test_support.h"

#if defined(TAVRO_ADDRESS_SANITIZER)
// Needs the same guard as its call in heap_in_use, because an ordinary build does not link the
// runtime that defines this symbol.
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer runtime's
#endif

namespace {

// Centre and radius for circle_func, passed by address as its params, so the record must stay
// alive for the whole build call.
struct Circle {
  double cx, cy, r;
};

// Signed distance to the circle: negative inside, positive outside, so the first component given
// to make_level_curves lies inside. For centre (0.5, 0.5) and r = 0.3, the point (0.9, 0.5) gives
// 0.4 - 0.3 = 0.1.
double circle_func(POINTER params, double* x) {
  const Circle* c = static_cast<const Circle*>(params);
  return std::hypot(x[0] - c->cx, x[1] - c->cy) - c->r;
}

// The smaller of the two centre distances makes the negative set the union of two discs. The
// centres are 0.5 apart and the radii add up to 0.3, so the discs stay separate; each also keeps
// 0.1 clear of the nearest side of the unit square, so both curves close.
double two_circles_func(POINTER, double* x) {
  return std::min(std::hypot(x[0] - 0.25, x[1] - 0.5), std::hypot(x[0] - 0.75, x[1] - 0.5)) - 0.15;
}

// Positive above the line from (0, 0.3) to (1, 0.5), which leaves the unit square through its left
// and right sides and so gives an open curve.
double level_curves_line(POINTER, double* x) {
  return x[1] - 0.3 - 0.2 * x[0];
}

// Zero exactly at grid node (0.5, 0.5) of a 0.125 grid, negative only there.
double node_zero_func(POINTER, double* x) {
  return std::hypot(x[0] - 0.5, x[1] - 0.5);
}

// Negative at the lower-left and upper-right corners of the unit square, positive at the others.
double saddle_func(POINTER, double* x) {
  return -(x[0] - 0.5) * (x[1] - 0.5);
}

// The multiples 5 and 7 are whole numbers, so both cosines agree at theta = -pi and pi and the
// jump of atan2 leaves no false crossing. The radius is at most 1 + 0.1 + 0.2 = 1.3, well inside
// the grid from -2.5 to 2.5.
double perturbed_circle_func(POINTER, double* x) {
  const double e = 0.1;
  double theta = std::atan2(x[1], x[0]), r = std::hypot(x[0], x[1]);
  return r - ((1 + e * std::cos(5 * theta)) + 2 * e * std::cos(7 * theta));
}

// Shoelace sum over the bonds: positive when the curve runs counter-clockwise. It encloses an area
// only for a closed curve, since no term is added from the last point back to the first.
double level_curves_signed_area(CURVE* c) {
  double a = 0;
  for (BOND* b = c->first; b != NULL; b = b->next)
    a += Coords(b->start)[0] * Coords(b->end)[1] - Coords(b->end)[0] * Coords(b->start)[1];
  return 0.5 * a;
}

// Walks the list instead of reading num_points, so that the two can be checked against each other.
int bond_count(CURVE* c) {
  int n = 0;
  for (BOND* b = c->first; b != NULL; b = b->next) ++n;
  return n;
}

// Bytes in use on the heap: the sanitizer's count in an instrumented build, else the C library's.
size_t heap_in_use() {
#if defined(TAVRO_ADDRESS_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

class LevelCurves : public IntfcTest {
 protected:
  // Square grid of n by n cells with spacing (hi - lo) / n on both axes; it has n + 1 nodes a
  // side.
  RECT_GRID grid(double lo, double hi, int n) { return plain_grid(lo, lo, hi, hi, n, n); }
  // Crossed edges of f's sign on the grid nodes, counted independently of the builder.
  int crossed_edges(RECT_GRID& gr, LEVEL_FUNC f, POINTER params) {
    // Only a strictly positive value counts as positive, so a node with value exactly zero belongs
    // to the negative side, the rule the grid-node test expects of the builder.
    auto sign = [&](int i, int j) {
      double x[2] = {gr.L[0] + i * gr.h[0], gr.L[1] + j * gr.h[1]};
      return f(params, x) > 0;
    };
    int n = 0;
    for (int i = 0; i <= gr.gmax[0]; ++i)
      for (int j = 0; j <= gr.gmax[1]; ++j) {
        // Each node accounts for the edge to its right and the edge above it, which counts every
        // edge once; nodes of the last column or row lack one of these, hence the bounds tests.
        if (i < gr.gmax[0] && sign(i, j) != sign(i + 1, j)) ++n;
        if (j < gr.gmax[1] && sign(i, j) != sign(i, j + 1)) ++n;
      }
    return n;
  }
  // Every point of the curves lies on a grid line, at least gap·h from both grid nodes of its edge.
  void expect_crossings_off_nodes(CURVE** curves, int n, const RECT_GRID& gr, double gap) {
    // Looking at bond starts is enough for a closed curve, where the last bond ends at the first
    // point.
    for (int k = 0; k < n; ++k)
      for (BOND* b = curves[k]->first; b != NULL; b = b->next) {
        const double* x = Coords(b->start);
        // Position in cell units; its distance to the nearest whole number tells how far the point
        // is from a grid line. With h = 0.05, x = 0.31 gives fx = 6.2 and dx = 0.2.
        double fx = (x[0] - gr.L[0]) / gr.h[0], fy = (x[1] - gr.L[1]) / gr.h[1];
        double dx = std::fabs(fx - std::round(fx)), dy = std::fabs(fy - std::round(fy));
        ASSERT_TRUE(dx < 1e-9 || dy < 1e-9) << x[0] << " " << x[1];
        // A point on a vertical grid line (dx near 0) can only move along y, so dy is its distance
        // to the nearest node, and the other way round. At a node both are near 0 and the check
        // below fails.
        double off = (dx < 1e-9) ? dy : dx;
        EXPECT_GE(off, gap * (1 - 1e-9)) << x[0] << " " << x[1];
      }
  }
};

TEST_F(LevelCurves, CircleGivesOneClosedCounterClockwiseCurve) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = grid(0, 1, 20);
  Circle c{0.5, 0.5, 0.3};
  // Starts at a value no call should return, so a count left unset cannot pass for a result.
  int n = -1;
  CURVE** curves = make_level_curves(&gr, intfc, 1, 2, circle_func, &c, NO, &n);
  ASSERT_EQ(n, 1);
  CURVE* curve = curves[0];
  EXPECT_EQ(curve->start, curve->end);
  // Each crossed edge carries one point of the curve, and the point where the curve closes is
  // counted at both its start and its end, hence the extra one.
  EXPECT_EQ(curve->num_points, crossed_edges(gr, circle_func, &c) + 1);
  EXPECT_EQ(curve->num_points, bond_count(curve) + 1);
  EXPECT_GT(level_curves_signed_area(curve), 0.0);
  // The tolerance is the spacing 1/20 times the radius: 0.015 on an area of about 0.283.
  EXPECT_NEAR(level_curves_signed_area(curve), M_PI * 0.09, 0.05 * 0.3);
  EXPECT_EQ(negative_component(curve->hs), 1);
  EXPECT_EQ(positive_component(curve->hs), 2);
  expect_crossings_off_nodes(curves, n, gr, 0.004 * gr.h[0]);
}

TEST_F(LevelCurves, LineGivesOneOpenCurveWithTheNegativeSideOnItsLeft) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = grid(0, 1, 10);
  int n = -1;
  CURVE** curves = make_level_curves(&gr, intfc, 1, 2, level_curves_line, nullptr, NO, &n);
  ASSERT_EQ(n, 1);
  CURVE* c = curves[0];
  EXPECT_NE(c->start, c->end);
  // Exact comparison works because an end on the border keeps the border's own coordinate, 0 or 1;
  // only the coordinate along the side is computed.
  for (NODE* node : {c->start, c->end}) {
    const double* x = Coords(node->posn);
    EXPECT_TRUE(x[0] == 0.0 || x[0] == 1.0 || x[1] == 0.0 || x[1] == 1.0);
  }
  for (BOND* b = c->first; b != NULL; b = b->next) {
    double mid[2] = {0.5 * (Coords(b->start)[0] + Coords(b->end)[0]),
                     0.5 * (Coords(b->start)[1] + Coords(b->end)[1])};
    double dx = Coords(b->end)[0] - Coords(b->start)[0], dy = Coords(b->end)[1] - Coords(b->start)[1];
    // (-dy, dx) / len is the unit normal to the left, and the probe sits 0.01 along it from the
    // bond's middle. The left side is below the line only if the curve runs from right to left:
    // direction (-1, -0.2) has its left normal along (0.2, -1), where the function is about
    // -0.0102.
    double len = std::hypot(dx, dy), left[2] = {mid[0] - 0.01 * dy / len, mid[1] + 0.01 * dx / len};
    EXPECT_LE(level_curves_line(nullptr, left), 0.0);
  }
}

TEST_F(LevelCurves, ZeroAtAGridNodeCountsAsNegativeAndCrossingsStayOffIt) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = grid(0, 1, 8);
  int n = -1;
  CURVE** curves = make_level_curves(&gr, intfc, 1, 2, node_zero_func, nullptr, NO, &n);
  ASSERT_EQ(n, 1);
  // Only the node (0.5, 0.5) is negative, so just its four edges are crossed: four points, plus
  // the closing one counted again.
  EXPECT_EQ(curves[0]->num_points, 5);
  for (BOND* b = curves[0]->first; b != NULL; b = b->next) {
    double d = std::hypot(Coords(b->start)[0] - 0.5, Coords(b->start)[1] - 0.5);
    // The root falls on the node itself, and the point is held 0.004 of a cell away: 0.004 * 0.125
    // = 0.0005.
    EXPECT_NEAR(d, 0.004 * 0.125, 1e-12);
  }
  EXPECT_GT(level_curves_signed_area(curves[0]), 0.0);
}

TEST_F(LevelCurves, SaddleBlockCutsOffLowerLeftAndUpperRight) {
  INTERFACE* intfc = make_interface(2);
  // A single block, so the whole result comes from its ambiguous case: all four edges are crossed
  // and the points could be joined in two ways.
  RECT_GRID gr = grid(0, 1, 1);
  int n = -1;
  CURVE** curves = make_level_curves(&gr, intfc, 1, 2, saddle_func, nullptr, NO, &n);
  ASSERT_EQ(n, 2);
  // Start x, start y, end x, end y of each curve's only bond. Each runs with its negative corner
  // on the left: from (0.5, 0) to (0, 0.5) the left side is the corner (0, 0). The edge midpoints
  // are exact in binary, so plain equality holds.
  const double expected[2][4] = {{0.5, 0, 0, 0.5}, {0.5, 1, 1, 0.5}};
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(bond_count(curves[k]), 1);
    BOND* b = curves[k]->first;
    EXPECT_EQ(
        std::vector<double>({Coords(b->start)[0], Coords(b->start)[1], Coords(b->end)[0], Coords(b->end)[1]}),
        std::vector<double>(expected[k], expected[k] + 4));
    EXPECT_EQ(curves[k]->num_points, 2);
  }
}

TEST_F(LevelCurves, TwoClosedSetsGiveTwoCurvesInBlockOrder) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = grid(0, 1, 40);
  int n = -1;
  CURVE** curves = make_level_curves(&gr, intfc, 1, 2, two_circles_func, nullptr, NO, &n);
  ASSERT_EQ(n, 2);
  EXPECT_LT(Coords(curves[0]->start->posn)[0], 0.5);
  EXPECT_GT(Coords(curves[1]->start->posn)[0], 0.5);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(curves[k]->start, curves[k]->end);
    EXPECT_NEAR(level_curves_signed_area(curves[k]), M_PI * 0.0225, 0.01);
  }
}

TEST_F(LevelCurves, ManySeparateSetsAreAllCollected) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = grid(0, 1, 120);
  // Repeats one disc in each of 12 by 12 squares, giving 12 * 12 = 144 curves. A disc's radius is
  // 0.3 of a square, 3 of the grid's 10 cells there. Where floor jumps the value is at least 0.5 -
  // 0.3 = 0.2, so the jump makes no crossing.
  auto dots = [](POINTER, double* x) {
    double fx = x[0] * 12 - std::floor(x[0] * 12) - 0.5, fy = x[1] * 12 - std::floor(x[1] * 12) - 0.5;
    return std::hypot(fx, fy) - 0.3;
  };
  int n = -1;
  make_level_curves(&gr, intfc, 1, 2, dots, nullptr, NO, &n);
  EXPECT_EQ(n, 144);
}

TEST_F(LevelCurves, NoCrossingSetsTheDefaultComponent) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = grid(0, 1, 10);
  struct {
    Circle c;
    COMPONENT comp;
  } cases[] = {{{0.5, 0.5, 5.0}, 1}, {{0.55, 0.55, 0.01}, 2}};
  for (auto& k : cases) {
    int n = -1;
    EXPECT_EQ(make_level_curves(&gr, intfc, 1, 2, circle_func, &k.c, NO, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(intfc->default_comp, k.comp);
    EXPECT_EQ(size_of_pointers(intfc->curves), 0);
  }
}

TEST_F(LevelCurves, CurrentInterfaceIsRestored) {
  INTERFACE* target = make_interface(2);
  // Made second, so it is the current interface when curves are built on the first.
  INTERFACE* other = make_interface(2);
  RECT_GRID gr = grid(0, 1, 10);
  Circle c{0.5, 0.5, 0.3};
  int n;
  make_level_curves(&gr, target, 1, 2, circle_func, &c, NO, &n);
  EXPECT_EQ(current_interface(), other);
  EXPECT_EQ(size_of_pointers(target->curves), 1);
  EXPECT_EQ(size_of_pointers(other->curves), 0);
}

// The result arrays stay valid for the run; the test reset gives back their heap, so rounds of
// builds and resets after the first two hold no more of it. The first may make once-only tables, and
// the C library's count takes in the freed blocks it caches for reuse, which settle within a round.
TEST_F(LevelCurves, TheTestResetReleasesTheResultArrays) {
  RECT_GRID gr = grid(0, 1, 20);
  size_t used[4];
  // Every round makes the same two builds, so an array kept past the reset would raise the count
  // from one round to the next.
  for (size_t& u : used) {
    INTERFACE* first = make_interface(2);
    int n = -1;
    CURVE** curves = make_level_curves(&gr, first, 1, 2, two_circles_func, nullptr, NO, &n);
    ASSERT_EQ(n, 2);
    make_level_curves(&gr, make_interface(2), 1, 2, two_circles_func, nullptr, NO, &n);
    EXPECT_EQ(curves[1]->interface, first);  // the first result outlives the second call
    reset_intfc_for_tests();
    u = heap_in_use();
  }
  EXPECT_EQ(used[2], used[1]);
  EXPECT_EQ(used[3], used[1]);
}

TEST_F(LevelCurves, PerturbedCircleOfTheExampleOnItsGrid) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = grid(-2.5, 2.5, 640);
  int n = -1;
  CURVE** curves = make_level_curves(&gr, intfc, 1, 2, perturbed_circle_func, nullptr, NO, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(curves[0]->start, curves[0]->end);
  expect_crossings_off_nodes(curves, n, gr, 0.004 * gr.h[0]);
  // Half the integral of r squared: the cross terms of 1, cos(5 theta) and cos(7 theta) vanish and
  // each squared cosine gives half its squared amplitude, so the area is 1.025 pi, about 3.22.
  double exact = M_PI * (1 + 0.5 * (0.01 + 0.04));
  EXPECT_NEAR(level_curves_signed_area(curves[0]), exact, gr.h[0]);
}

TEST_F(LevelCurves, RootFinderOnAGridLine) {
  Circle c{0, 0, 1};
  // At y = 0.5 the unit circle is met at x = sqrt(1 - 0.25). The third coordinate, 7, does not
  // enter circle_func and must come through unchanged.
  double p1[3] = {0, 0.5, 7}, p2[3] = {2, 0.5, 7}, crx[3];
  ASSERT_EQ(grid_line_crx_in_dir(circle_func, &c, 3, p1, p2, crx, 0), YES);
  EXPECT_NEAR(crx[0], std::sqrt(0.75), 1e-12);
  EXPECT_EQ(crx[1], 0.5);
  EXPECT_EQ(crx[2], 7);
  // Both ends are inside the circle, so there is no sign change along direction 1 and the answer
  // is NO.
  double q2[3] = {0, 0.9, 7};
  EXPECT_EQ(grid_line_crx_in_dir(circle_func, &c, 3, p1, q2, crx, 1), NO);
  // The root is the second end itself, with the ends given in falling x; the result must be
  // exactly 1, not merely close.
  double on[3] = {1, 0, 0}, far[3] = {3, 0, 0};
  ASSERT_EQ(grid_line_crx_in_dir(circle_func, &c, 3, far, on, crx, 0), YES);
  EXPECT_EQ(crx[0], 1.0);
}

TEST_F(LevelCurves, ConstructionGridExtendsTheDualGridOverBufferedSides) {
  double L[2] = {0, 0}, U[2] = {1, 1}, GL[2] = {0, 0}, GU[2] = {1, 1};
  // Only the lower x side has buffer cells, so x shows the extension while y must match the dual
  // grid unchanged.
  int gmax[2] = {4, 4}, lbuf[2] = {2, 0}, ubuf[2] = {0, 0};
  REMAP_INFO remap;
  set_remap(2, IDENTITY_REMAP, &remap);
  RECT_GRID gr, cgr;
  set_rect_grid(L, U, GL, GU, lbuf, ubuf, gmax, 2, &remap, &gr);
  set_grid_for_surface_construction(&cgr, &gr);
  RECT_GRID dual;
  set_dual_grid(&dual, &gr);
  EXPECT_DOUBLE_EQ(cgr.L[1], dual.VL[1]);
  EXPECT_DOUBLE_EQ(cgr.L[0], dual.VL[0] - dual.h[0]);
  // One cell more than the dual grid and its single lower buffer cell, counted as ordinary cells:
  // the construction grid itself has no lower x buffer.
  EXPECT_EQ(cgr.gmax[0], dual.gmax[0] + dual.lbuf[0] + 1);
  EXPECT_EQ(dual.lbuf[0], 1);
  EXPECT_EQ(cgr.gmax[1], dual.gmax[1]);
  EXPECT_EQ(cgr.lbuf[0], 0);
}

TEST_F(LevelCurves, ArrayCurvesOpenAndClosed) {
  INTERFACE* intfc = make_interface(2);
  // Corners of the unit square as x, y pairs, in counter-clockwise order; closing them repeats the
  // first point, giving 5 points and area +1.
  double pts[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  CURVE* open = make_array_curve(intfc, 1, 2, 4, pts, NO);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->num_points, 4);
  EXPECT_EQ(Coords(open->end->posn)[1], 1.0);
  EXPECT_EQ(Coords(open->first->end)[0], 1.0);
  CURVE* closed = make_array_curve(intfc, 1, 2, 4, pts, YES);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->start, closed->end);
  EXPECT_EQ(closed->num_points, 5);
  EXPECT_DOUBLE_EQ(level_curves_signed_area(closed), 1.0);
  // One point cannot make a bond, so no curve is returned.
  EXPECT_EQ(make_array_curve(intfc, 1, 2, 1, pts, NO), nullptr);
}

}  // namespace
