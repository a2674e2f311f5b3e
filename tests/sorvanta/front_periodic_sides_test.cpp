// Fronts carried across every side of a periodic box: each exchange must give all four box sides
// subdomain boundary curves, boundary curves are joined on every side, and circles and stars moved one
// period in any axis or diagonal direction by the fourth-order propagator come back consistent,
// untangled and where they started.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "front_run_support.h"
#include "intfc_locate_support.h"

namespace {

/// A star r(t) = r0 (1 + a cos(k t + phase)) about c in the periodic unit box; a = 0 is a circle.
struct PeriodicStar {
  double c[2];
  double r0, a, phase;
  int k;
};

/// The smallest signed radial distance to the star over its images in the neighbouring boxes.
double periodic_star_level(POINTER star, double* x) {
  const PeriodicStar& s = *static_cast<const PeriodicStar*>(star);
  double best = HUGE_VAL;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      const double dx = x[0] - s.c[0] - i, dy = x[1] - s.c[1] - j;
      const double t = std::atan2(dy, dx);
      best = std::min(best, std::hypot(dx, dy) - s.r0 * (1.0 + s.a * std::cos(s.k * t + s.phase)));
    }
  return best;
}

/// Wave types of the boundary curves on each box side (x lower, x upper, y lower, y upper).
std::vector<std::vector<int>> side_wave_types(INTERFACE* intfc) {
  std::vector<std::vector<int>> sides(4);
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    const int s = rect_bdry_side_for_curve(NULL, NULL, *c, computational_grid(intfc));
    if (s != NOT_A_BDRY) sides[s].push_back(wave_type((*c)->hs));
  }
  return sides;
}

/// YES when every one of the four box sides carries boundary curves, all of them subdomain boundaries.
bool all_sides_subdomain(INTERFACE* intfc) {
  for (const std::vector<int>& side : side_wave_types(intfc)) {
    if (side.empty()) return false;
    for (int w : side)
      if (w != SUBDOMAIN_BOUNDARY) return false;
  }
  return true;
}

class PeriodicSidesTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  /// The level curve of `star` on the periodic unit box of n x n cells, clipped to its subdomain.
  void start(PeriodicStar star, int n) {
    front_test::start_level_front(&front_, 0.0, 1.0, n, {1, 1, 1, 1}, periodic_star_level, (POINTER)&star);
    SV_ClipIntfcToSubdomain(&front_);
  }
  Front front_ = front_test::zero_front();
};

TEST_F(PeriodicSidesTest, EveryBoxSideIsASubdomainBoundaryAfterAnExchange) {
  start({{0.5, 0.5}, 0.2, 0.0, 0.0, 1}, 64);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const auto sides = side_wave_types(front_.interf);
    for (int s = 0; s < 4; ++s) {
      SCOPED_TRACE(s);
      ASSERT_FALSE(sides[s].empty());
      for (int w : sides[s]) EXPECT_EQ(w, SUBDOMAIN_BOUNDARY);
    }
    ASSERT_EQ(scatter_front(&front_), YES);
  }
}

TEST_F(PeriodicSidesTest, BoundaryCurvesAreJoinedOnEverySideButNotAcrossACorner) {
  front_test::start_square_front(&front_, 0.0, 1.0, 16, {1, 1, 1, 1});
  // Counter-clockwise round the box, two curves per side meeting at the side's midpoint.
  const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<NODE*> nodes;
  for (int k = 0; k < 4; ++k) {
    const double* a = corner[k];
    const double* b = corner[(k + 1) % 4];
    nodes.push_back(node_at(a[0], a[1]));
    nodes.push_back(node_at(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])));
  }
  for (size_t k = 0; k < nodes.size(); ++k) {
    CURVE* c = make_curve(1, 2, nodes[k], nodes[(k + 1) % nodes.size()]);
    wave_type(c->hs) = SUBDOMAIN_BOUNDARY;
    set_is_bdry(c);
    set_is_bdry(nodes[k]);
  }
  delete_passive_boundaries(front_.interf);
  std::vector<int> curves_per_side(4, 0);
  for (CURVE** c = front_.interf->curves; c && *c; ++c) {
    EXPECT_EQ((*c)->num_points, 3);
    ++curves_per_side[rect_bdry_side_for_curve(NULL, NULL, *c, computational_grid(front_.interf))];
  }
  EXPECT_EQ(curves_per_side, std::vector<int>(4, 1));
  EXPECT_EQ(size_of_pointers(front_.interf->nodes), 4);
}

/// The points of a curve from its start node to its end node.
std::vector<XY> curve_vertices(CURVE* c) {
  std::vector<XY> v{{Coords(c->first->start)[0], Coords(c->first->start)[1]}};
  for (BOND* b = c->first; b != NULL; b = b->next) v.push_back({Coords(b->end)[0], Coords(b->end)[1]});
  return v;
}

/// The physical curves of an interface as polylines.
std::vector<std::vector<XY>> physical_polylines(INTERFACE* intfc) {
  std::vector<std::vector<XY>> lines;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) lines.push_back(curve_vertices(*c));
  return lines;
}

/// Distance from (x, y) to the nearest of the polylines or of their images one period away.
double periodic_distance(const std::vector<std::vector<XY>>& lines, double x, double y) {
  double d = HUGE_VAL;
  for (const std::vector<XY>& line : lines)
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) d = std::min(d, polygon_distance(line, false, x + i, y + j));
  return d;
}

/// The largest distance from a vertex of `from` inside the unit box, moved by (sx, sy), to `to`.
double directed_vertex_distance(const std::vector<std::vector<XY>>& from, double sx, double sy,
                                const std::vector<std::vector<XY>>& to) {
  double worst = 0;
  for (const std::vector<XY>& line : from)
    for (const XY& p : line)
      if (p.first >= 0 && p.first <= 1 && p.second >= 0 && p.second <= 1)
        worst = std::max(worst, periodic_distance(to, p.first + sx, p.second + sy));
  return worst;
}

/// One random shape carried along one direction.
struct CarryCase {
  bool star;
  int dir[2];
};

void PrintTo(const CarryCase& k, std::ostream* os) {
  *os << (k.star ? "star" : "circle") << " moving (" << k.dir[0] << ", " << k.dir[1] << ")";
}

/// Prints a case as its name in the test list.
std::string carry_case_name(const testing::TestParamInfo<CarryCase>& info) {
  const char* axis[] = {"Minus", "Zero", "Plus"};
  return std::string(info.param.star ? "Star" : "Circle") + "X" + axis[info.param.dir[0] + 1] + "Y" +
         axis[info.param.dir[1] + 1];
}

class PeriodicCarryTest : public PeriodicSidesTest, public testing::WithParamInterface<CarryCase> {};

// A random circle or star anywhere in the box moved one period at speed 2 per axis: after every step
// the interface is consistent, untangled and bounded by subdomain curves on all four sides, and the
// curve ends within a quarter cell of where it started (vertex-to-curve Hausdorff distance, both ways).
// The stars keep to two to four lobes of amplitude at most 0.25, which the grid resolves: a star whose
// tips or valleys turn within a cell loses more there at every redistribution.
TEST_P(PeriodicCarryTest, AShapeCarriedOnePeriodComesBackWhereItStarted) {
  const CarryCase k = GetParam();
  std::mt19937 gen(5200 + 10 * (k.dir[0] + 1) + 3 * (k.dir[1] + 1) + (k.star ? 1 : 0));
  std::uniform_real_distribution<double> u(0.0, 1.0);
  PeriodicStar shape = {{u(gen), u(gen)}, 0.1 + 0.1 * u(gen), 0.0, 6.3 * u(gen), 2 + (int)(3 * u(gen))};
  if (k.star) shape.a = 0.1 + 0.15 * u(gen);
  SCOPED_TRACE(testing::Message() << "centre " << shape.c[0] << "," << shape.c[1] << " r0 " << shape.r0
                                  << " a " << shape.a << " k " << shape.k);
  start(shape, 64);
  const double speed = 2.0, period_time = 0.5;
  TRANS_PARAMS trans = {2, {speed * k.dir[0], speed * k.dir[1], 0.0}};
  std::vector<std::vector<XY>> initial;
  int first_bad_step = -1;
  front_test::run_front_to_time(&front_, translation_vel, fourth_order_point_propagate, (POINTER)&trans,
                                period_time, 1000, [&](int step, double) {
                                  if (step == 0) initial = physical_polylines(front_.interf);
                                  CROSS* cross = NULL;
                                  const bool good = i_consistent_interface(front_.interf) == YES &&
                                                    intersections(front_.interf, &cross, YES) == YES &&
                                                    cross == NULL && all_sides_subdomain(front_.interf);
                                  if (!good && first_bad_step < 0) first_bad_step = step;
                                });
  EXPECT_NEAR(front_.time, period_time, 1e-12);
  EXPECT_EQ(first_bad_step, -1);
  const std::vector<std::vector<XY>> final_lines = physical_polylines(front_.interf);
  const double sx = trans.vel[0] * front_.time, sy = trans.vel[1] * front_.time;
  const double h = front_.rect_grid->h[0];
  EXPECT_LE(directed_vertex_distance(final_lines, -sx, -sy, initial), 0.25 * h);
  EXPECT_LE(directed_vertex_distance(initial, sx, sy, final_lines), 0.25 * h);
}

const CarryCase kCarryCases[] = {
    {false, {1, 0}},  {false, {-1, 0}},  {false, {0, 1}}, {false, {0, -1}}, {false, {1, 1}}, {false, {-1, 1}},
    {false, {1, -1}}, {false, {-1, -1}}, {true, {1, 0}},  {true, {-1, 0}},  {true, {0, 1}},  {true, {0, -1}},
    {true, {1, 1}},   {true, {-1, 1}},   {true, {1, -1}}, {true, {-1, -1}},
};

INSTANTIATE_TEST_SUITE_P(EightDirections, PeriodicCarryTest, testing::ValuesIn(kCarryCases), carry_case_name);

// The circle whose node reached the outer edge of the lower x buffer while no boundary curve there was
// a subdomain boundary; the run used to end after step 41 with the step modified ten times.
TEST_F(PeriodicSidesTest, ACircleMovedLeftPastTheLowerXBufferKeepsGoing) {
  start({{0.56872, 0.53460}, 0.14849, 0.0, 0.0, 1}, 64);
  TRANS_PARAMS trans = {2, {-2.0, 0.0, 0.0}};
  const int steps = front_test::run_front_to_time(&front_, translation_vel, fourth_order_point_propagate,
                                                  (POINTER)&trans, 0.5, 200, [](int, double) {});
  EXPECT_GT(steps, 41);
  EXPECT_NEAR(front_.time, 0.5, 1e-12);
  EXPECT_EQ(i_consistent_interface(front_.interf), YES);
}

}  // namespace
