// Point location where rounding or a tie used to decide: points on the extension of a side, block
// centres in line with a corner, a vertex repeated by a bond of zero length, and polygons on grid nodes
// checked against an exact winding number.
#include <random>
#include <sstream>
#include <string>

#include "intfc_locate_support.h"

// Boost's big integers trip GCC's uninitialised-value analysis inside their own headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/multiprecision/cpp_int.hpp>
#pragma GCC diagnostic pop

namespace {

using LocateExact = IntfcTest;
using Rational = boost::multiprecision::cpp_rational;

// The sign of (b - a) x (p - a), exact: doubles are rationals, and only a small product is left to them.
int orientation_oracle(XY a, XY b, XY p) {
  double l = (b.first - a.first) * (p.second - a.second), r = (b.second - a.second) * (p.first - a.first);
  if (std::fabs(l - r) > 1e-12 * (std::fabs(l) + std::fabs(r))) return (l > r) ? 1 : -1;
  Rational d = (Rational(b.first) - Rational(a.first)) * (Rational(p.second) - Rational(a.second)) -
               (Rational(b.second) - Rational(a.second)) * (Rational(p.first) - Rational(a.first));
  return (d > 0) ? 1 : (d < 0) ? -1 : 0;
}

// 1 inside the closed polygon (either orientation), 2 outside, 0 on its boundary; by the winding number.
COMPONENT winding_oracle(const std::vector<XY>& poly, XY p) {
  int wn = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    XY a = poly[i], b = poly[(i + 1) % poly.size()];
    int o = orientation_oracle(a, b, p);
    if (o == 0 && std::fmin(a.first, b.first) <= p.first && p.first <= std::fmax(a.first, b.first) &&
        std::fmin(a.second, b.second) <= p.second && p.second <= std::fmax(a.second, b.second))
      return 0;
    if (a.second <= p.second) {
      if (b.second > p.second && o > 0) ++wn;
    } else if (b.second <= p.second && o < 0) {
      --wn;
    }
  }
  return (wn != 0) ? 1 : 2;
}

// The queries whose component() or long_component() differs from the oracle, described; empty when none.
std::string mismatches(INTERFACE* intfc, const std::vector<XY>& poly, const std::vector<XY>& queries,
                       int* checked) {
  std::ostringstream out;
  out.precision(17);
  int bad = 0;
  for (const XY& q : queries) {
    COMPONENT truth = winding_oracle(poly, q);
    if (truth == 0) continue;
    ++*checked;
    double x[MAXD] = {q.first, q.second, 0};
    COMPONENT c = component(x, intfc), lc = long_component(x, intfc);
    if ((c != truth || lc != truth) && bad++ < 8)
      out << "(" << q.first << ", " << q.second << "): component " << c << ", long_component " << lc
          << ", truth " << truth << "\n";
  }
  if (bad > 0) out << bad << " mismatches\n";
  return out.str();
}

// Every block centre of the grid.
std::vector<XY> block_centres(const RECT_GRID& gr) {
  std::vector<XY> q;
  for (int iy = 0; iy < gr.gmax[1]; ++iy)
    for (int ix = 0; ix < gr.gmax[0]; ++ix)
      q.push_back({gr.L[0] + (ix + 0.5) * gr.h[0], gr.L[1] + (iy + 0.5) * gr.h[1]});
  return q;
}

// ---------------------------------------------------------------------------------------------
// The three reproductions

TEST_F(LocateExact, DiamondOnGridNodesGivesTheOutsideAtBlockCentresInLineWithASide) {
  INTERFACE* intfc = make_interface(2);
  const double L[2] = {-0.58734534780539338, 1.42626605430819}, h = 0.95909447608025522;
  RECT_GRID gr = box_grid(L[0], L[1], L[0] + 16 * h, L[1] + 16 * h, 16, 16);
  set_topological_grid(intfc, &gr);
  exterior_component(intfc) = 2;
  const RECT_GRID& g = topological_grid(intfc);
  std::vector<XY> diamond;
  for (auto n : std::vector<std::pair<int, int>>{{7, 5}, {5, 7}, {3, 5}, {5, 3}})
    diamond.push_back({g.L[0] + n.first * g.h[0], g.L[1] + n.second * g.h[1]});
  polyline_curve(diamond, true, 1, 2);

  double far[MAXD] = {g.L[0] + 15.5 * g.h[0], g.L[1] + 14.5 * g.h[1], 0};  // ten cells from the diamond
  EXPECT_EQ(component(far, intfc), 2);
  EXPECT_EQ(long_component(far, intfc), 2);
  // Only the four blocks inside the diamond that no side touches are bond-free and inside.
  int inside_free = 0;
  for (int iy = 0; iy < 16; ++iy)
    for (int ix = 0; ix < 16; ++ix) inside_free += intfc->table->compon2d[iy][ix] == 1;
  EXPECT_LE(inside_free, 4);
  int checked = 0;
  EXPECT_EQ(mismatches(intfc, diamond, block_centres(g), &checked), "");
  EXPECT_GT(checked, 250);  // a few centres lie on the sides
}

TEST_F(LocateExact, PointsOnSideExtensionsBeyondCornersAreOutside) {
  INTERFACE* intfc = make_interface(2);
  RECT_GRID gr = box_grid(-0.75, -0.75, 1.25, 1.25, 4, 4);
  set_topological_grid(intfc, &gr);
  exterior_component(intfc) = 2;
  polyline_curve({{1, 1}, {0, 1}, {0, 0}, {1, 0}}, true, 1, 2);  // the unit square from its node at (1, 1)
  // Below and left of the corner (0, 0), right of (1, 0), above (1, 1): each on a side's extension.
  for (XY q : std::vector<XY>{{0, -0.2}, {-0.2, 0}, {1.2, 0}, {1, -0.2}, {1, 1.2}, {0, 1.2}, {-0.2, 1}}) {
    double x[MAXD] = {q.first, q.second, 0};
    EXPECT_EQ(component(x, intfc), 2) << q.first << ", " << q.second;
    EXPECT_EQ(long_component(x, intfc), 2) << q.first << ", " << q.second;
  }
  // The nearest point is that corner, from the blocks and from the exhaustive scan.
  double q[MAXD] = {0, -0.2, 0}, ans[MAXD], t[MAXD];
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  ASSERT_EQ(nearest_interface_point(q, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(ans[0], 0.0);
  EXPECT_EQ(ans[1], 0.0);
  ASSERT_EQ(long_nearest_interface_point(q, COMP_NONE, intfc, 1, NULL, ans, t, &hse, &hs), YES);
  EXPECT_EQ(ans[0], 0.0);
  EXPECT_EQ(ans[1], 0.0);
}

TEST_F(LocateExact, BondOfZeroLengthNeverDecidesASide) {
  // A thin wedge with its tip point repeated; beyond the tip the point is outside.
  struct {
    bool fitted;
    double lx, ly, ux, uy;
    int nx, ny;
  } grids[] = {{true, 0, 0, 0, 0, 0, 0}, {false, -0.5, -0.5, 1.5, 0.6, 8, 4}, {false, -1, -1, 2, 2, 3, 3}};
  for (const auto& g : grids) {
    for (bool repeated : {true, false}) {
      SCOPED_TRACE(std::string(g.fitted ? "fitted" : "fixed") + (repeated ? " repeated" : " single"));
      reset_intfc_for_tests();
      INTERFACE* intfc = make_interface(2);
      if (!g.fitted) {
        RECT_GRID gr = box_grid(g.lx, g.ly, g.ux, g.uy, g.nx, g.ny);
        set_topological_grid(intfc, &gr);
      }
      exterior_component(intfc) = 2;
      std::vector<XY> wedge = {{0, 0}, {1, 0}, {0, 0.1}};
      if (repeated) wedge.insert(wedge.begin() + 2, XY{1, 0});
      polyline_curve(wedge, true, 1, 2);
      for (XY q : std::vector<XY>{{1.01, 0.003}, {1.01, -0.003}, {1.01, 0.0}, {1.001, 0.0005}}) {
        double x[MAXD] = {q.first, q.second, 0};
        EXPECT_EQ(component(x, intfc), 2) << q.first << ", " << q.second;
        EXPECT_EQ(long_component(x, intfc), 2) << q.first << ", " << q.second;
      }
      double in[MAXD] = {0.9, 0.005, 0};
      EXPECT_EQ(component(in, intfc), 1);
      EXPECT_EQ(long_component(in, intfc), 1);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Randomized against the winding number

// A simple polygon in half-cell units, x-monotone: a bottom and a top chain over the same columns,
// each step flat, at 45 degrees or after a vertical jump, the top always above the bottom. Counter-
// clockwise; consecutive vertices may be collinear.
std::vector<std::pair<int, int>> monotone_polygon(std::mt19937& rng, int xmax, int ymax) {
  std::uniform_int_distribution<int> coin(0, 5);
  int x0 = 2 + (int)(rng() % 4), x1 = xmax - 2 - (int)(rng() % 4);
  int bot = 2 + (int)(rng() % 4), top = ymax - 2 - (int)(rng() % 4);
  std::vector<std::pair<int, int>> lower{{x0, bot}}, upper{{x0, top}};
  for (int x = x0; x < x1;) {
    int w = std::min(1 + (int)(rng() % 2), x1 - x);
    // Jumps first, at this column (not at the first, which the left side closes): each chain may move to
    // a new height that keeps the gap.
    int nb = bot, nt = top;
    if (x > x0 && coin(rng) == 0) nb = std::max(2, std::min(top - 2, bot + (int)(rng() % 7) - 3));
    if (x > x0 && coin(rng) == 0)
      nt = std::min(ymax - 2, std::max(std::max(bot, nb) + 2, top + (int)(rng() % 7) - 3));
    if (nb != bot) lower.push_back({x, bot = nb});
    if (nt != top) upper.push_back({x, top = nt});
    // Then the step: flat or diagonal, as long as the top stays above the bottom.
    int db = (int)(rng() % 3) - 1, dt = (int)(rng() % 3) - 1;
    if (top + dt * w > ymax - 2) dt = 0;
    if (bot + db * w < 2 || bot + db * w > top + dt * w - 2) db = 0;
    if (top + dt * w < bot + 2) dt = 0;
    x += w;
    lower.push_back({x, bot += db * w});
    upper.push_back({x, top += dt * w});
  }
  std::vector<std::pair<int, int>> poly(lower);
  for (auto it = upper.rbegin(); it != upper.rend(); ++it) poly.push_back(*it);
  return poly;
}

// Whether the lattice point (i, j) lies on a side of the lattice polygon. Such a point is on the curve
// only up to the rounding of its coordinates, and which side of a hair it falls on is no question for
// the block lists (a side through a grid corner may leave that hair in the neighbouring block).
bool on_lattice_side(const std::vector<std::pair<int, int>>& poly, int i, int j) {
  for (size_t k = 0; k < poly.size(); ++k) {
    auto a = poly[k], b = poly[(k + 1) % poly.size()];
    long long cross =
        (long long)(b.first - a.first) * (j - a.second) - (long long)(b.second - a.second) * (i - a.first);
    if (cross == 0 && std::min(a.first, b.first) <= i && i <= std::max(a.first, b.first) &&
        std::min(a.second, b.second) <= j && j <= std::max(a.second, b.second))
      return true;
  }
  return false;
}

TEST_F(LocateExact, ComponentsOfGridAlignedPolygonsAgreeWithTheWindingNumber) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double aspects[] = {1.0, 1.0, 0.5, 1.7, 0.8};
  int checked = 0;
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(2);
    int nx = 10 + (int)(rng() % 9), ny = 10 + (int)(rng() % 9);
    double h0 = 0.2 + u(rng), h1 = h0 * aspects[trial % 5], lx = 4 * u(rng) - 2, ly = 4 * u(rng) - 2;
    RECT_GRID box = box_grid(lx, ly, lx + nx * h0, ly + ny * h1, nx, ny);
    set_topological_grid(intfc, &box);
    exterior_component(intfc) = 2;
    const RECT_GRID& g = topological_grid(intfc);

    // Half-cell lattice points; every third polygon lies along y instead, every other one runs
    // clockwise (inside on the right), and some repeat a vertex.
    bool transpose = trial % 3 == 2;
    auto lattice = monotone_polygon(rng, 2 * (transpose ? ny : nx), 2 * (transpose ? nx : ny));
    std::vector<XY> poly;
    std::vector<std::pair<int, int>> quarters;  // the vertices in quarter cells
    for (auto p : lattice) {
      int i = transpose ? p.second : p.first, j = transpose ? p.first : p.second;
      poly.push_back({g.L[0] + (i / 2.0) * g.h[0], g.L[1] + (j / 2.0) * g.h[1]});
      quarters.push_back({2 * i, 2 * j});
    }
    bool clockwise = (trial % 2 == 1) != transpose;  // a transposed polygon runs clockwise already
    if (trial % 2 == 1) std::reverse(poly.begin(), poly.end());
    if (trial % 4 == 3) {
      // Repeat a vertex in place: a bond of zero length.
      size_t k = rng() % poly.size();
      XY v = poly[k];
      poly.insert(poly.begin() + (long)k, v);
    }
    polyline_curve(poly, true, clockwise ? 2 : 1, clockwise ? 1 : 2);

    // Block centres, quarter-cell lattice points (on and beside the extensions of the sides), points
    // just beyond each vertex along its sides' extensions and diagonally next to it, random points.
    std::vector<XY> queries = block_centres(g);
    for (int j = 1; j < 4 * g.gmax[1]; ++j)
      for (int i = 1; i < 4 * g.gmax[0]; ++i)
        if (!on_lattice_side(quarters, i, j))
          queries.push_back({g.L[0] + (i / 4.0) * g.h[0], g.L[1] + (j / 4.0) * g.h[1]});
    for (size_t k = 0; k < poly.size(); ++k) {
      XY v = poly[k];
      for (XY a : {poly[(k + poly.size() - 1) % poly.size()], poly[(k + 1) % poly.size()]})
        for (double s : {1e-9, 1e-3, 0.2, 0.5})
          queries.push_back({v.first + s * (v.first - a.first), v.second + s * (v.second - a.second)});
      for (double d : {1e-9, 1e-4})
        for (int sx : {-1, 1})
          for (int sy : {-1, 1}) queries.push_back({v.first + sx * d * g.h[0], v.second + sy * d * g.h[1]});
    }
    for (int k = 0; k < 300; ++k)
      queries.push_back({g.L[0] + u(rng) * nx * g.h[0], g.L[1] + u(rng) * ny * g.h[1]});
    EXPECT_EQ(mismatches(intfc, poly, queries, &checked), "");
  }
  EXPECT_GT(checked, 100000);
}

}  // namespace
