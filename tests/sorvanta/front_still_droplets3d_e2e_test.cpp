// Whole runs of three-dimensional fronts that hold a still droplet or bubble one or two cells across
// beside two balls that grow and merge, made the way a user makes them: the periodic unit cube, the
// start-up defaults, one level surface for each ball and one for the droplet, then one exchange, the
// library's normal velocity with the first-order propagator and its own time loop, under every
// tracking method. The droplet stands still within a cell of where the balls meet, and must stay a
// piece of its own with most of its volume wherever the grid carries it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "address_sanitizer.h"
#include "front_benchmarks3d_support.h"
#include "front_run3d_checks.h"
#include "front_run_support.h"
#include "front_shape3d_support.h"

namespace {

// Two balls of radius 0.12 + t and the droplet: centres and radii at t = 0.
struct SdShapes {
  double c[3][3];
  double r[3];
};

// The level function of ball i (0, 1) or of the droplet (2).
struct SdOne {
  const SdShapes* shapes;
  int i;
};

double sd_level(POINTER params, double* x) {
  const SdOne* o = (const SdOne*)params;
  const double* c = o->shapes->c[o->i];
  return std::hypot(x[0] - c[0], x[1] - c[1], x[2] - c[2]) - o->shapes->r[o->i];
}

// The normal speed of the surface nearest the point: 1 for the growing balls, 0 for the droplet.
int sd_velocity(POINTER params, Front* front, POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs,
                double* vel) {
  const SdShapes* s = (const SdShapes*)params;
  const double* x = Coords(p);
  double off[3];
  for (int i = 0; i < 3; ++i)
    off[i] = std::fabs(std::hypot(x[0] - s->c[i][0], x[1] - s->c[i][1], x[2] - s->c[i][2]) - s->r[i] -
                       (i < 2 ? front->time : 0.0));
  NORV_PARAMS norv = {3, off[2] < std::min(off[0], off[1]) ? 0.0 : 1.0};
  return normal_vel((POINTER)&norv, front, p, hse, hs, vel);
}

// The droplet: the piece of the unit cube's own tris (joined through shared vertices) whose vertices
// all lie within two cells of its centre, its tris and the volume it encloses; none when it is gone
// or joined to the balls.
struct SdDroplet {
  int tris = 0;
  double volume = 0;
};

SdDroplet sd_droplet(INTERFACE* intfc, const double* centre, double h) {
  front_test::CubePieces pieces(intfc);
  std::map<POINT*, bool> near;  // by piece
  for (TRI* t : pieces.tris())
    for (int k = 0; k < 3; ++k) {
      const double* x = Coords(Point_of_tri(t)[k]);
      const bool close = std::hypot(x[0] - centre[0], x[1] - centre[1], x[2] - centre[2]) < 2 * h;
      auto it = near.emplace(pieces.piece_of(Point_of_tri(t)[k]), close).first;
      it->second = it->second && close;
    }
  SdDroplet d;
  double six_volume = 0;
  for (TRI* t : pieces.tris()) {
    if (!near[pieces.piece_of(Point_of_tri(t)[0])]) continue;
    ++d.tris;
    double v[3][3];
    for (int k = 0; k < 3; ++k)
      for (int e = 0; e < 3; ++e) v[k][e] = Coords(Point_of_tri(t)[k])[e] - centre[e];
    six_volume += triple_product(v[0], v[1], v[2], 3);
  }
  d.volume = std::fabs(six_volume) / 6;
  return d;
}

// A placement of the droplet on the n^3 cube: its centre in cells (the rebuilds' grid nodes lie at
// half cells), its diameter in cells, whether the rebuilds of the whole interface carry it to the
// end as a piece of its own, and whether the balls reach it before the end.
struct SdPlacement {
  int n;
  double cell[3];
  double across;
  bool whole_rebuilds_carry;
  bool reached = false;
};

struct SdCase {
  int code;
  SdPlacement at;
  bool bubble;  // the components exchanged
};

void PrintTo(const SdCase& c, std::ostream* os) {
  *os << "code " << c.code << " " << c.at.n << "^3 " << (c.bubble ? "bubble " : "droplet ") << c.at.across
      << " cells across at (" << c.at.cell[0] << ", " << c.at.cell[1] << ", " << c.at.cell[2] << ") cells";
}

class StillDroplet3dRunTest : public front_test::WholeRun3dTest,
                              public testing::WithParamInterface<SdCase> {};

// The repair in boxes around the balls' meeting deleted a droplet near them that the grid had made or
// rebuilt, as thinner than half a cell: one a cell across made about one node measures 0.27 cells.
TEST_P(StillDroplet3dRunTest, KeepsTheDropletThatTheGridCarries) {
  const SdCase& c = GetParam();
  const auto begin = std::chrono::steady_clock::now();
  const int n = c.at.n;
  const double h = 1.0 / n;
  SdShapes shapes = {{{0.35, 0.5, 0.5}, {0.65, 0.5, 0.5}, {}}, {0.12, 0.12, 0.5 * c.at.across * h}};
  for (int d = 0; d < 3; ++d) shapes.c[2][d] = c.at.cell[d] * h;
  FRONT_BASIC_DATA basic = front_test::unit_cube_record(n, SUBDOMAIN_BOUNDARY);
  SV_StartUp(&front_, &basic);
  const COMPONENT body = c.code == 3 ? 2 : 1, outer = body + 1;
  LEVEL_FUNC_PACK pack = {};
  pack.neg_component = c.bubble ? outer : body;
  pack.pos_component = c.bubble ? body : outer;
  pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
  testing::internal::CaptureStdout();
  SV_InitIntfc(&front_, &pack);
  for (int i = 0; i < 3; ++i) {
    SdOne one = {&shapes, i};
    add_level_surface(pack.neg_component, pack.pos_component, sd_level, (POINTER)&one);
  }
  (void)scatter_front(&front_);
  SV_ClipIntfcToSubdomain(&front_);
  front_.Redist.tracking_algorithm = c.code;
  const double t_end = 0.05;
  front_test::StepChecks checks;
  SdDroplet start;
  const int steps = front_test::run_front_to_time(&front_, sd_velocity, first_order_point_propagate,
                                                  (POINTER)&shapes, t_end, 100000, [&](int step, double) {
                                                    checks.after_step(&front_, step);
                                                    if (step == 0)
                                                      start = sd_droplet(front_.interf, shapes.c[2], h);
                                                  });
  (void)testing::internal::GetCapturedStdout();
  const SdDroplet end = sd_droplet(front_.interf, shapes.c[2], h);
  const int pieces = front_test::surface_pieces(front_.interf);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf(
      "code %d %d^3 %s %.1f cells across: %d steps, %d retried, %d pieces, %d tris, volume %.3g at the "
      "start, %d tris, %.3f of it at the end, %.1f s\n",
      c.code, n, c.bubble ? "bubble" : "droplet", c.at.across, steps, checks.retries, pieces, start.tris,
      start.volume, end.tris, end.volume / start.volume, seconds);
  EXPECT_NEAR(front_.time, t_end, 1e-9);
  EXPECT_EQ(checks.crossed_step, -1) << checks.failure;
  EXPECT_EQ(checks.inconsistent_step, -1) << checks.failure;
  ASSERT_GT(start.volume, 0.0);
  if (c.at.reached) {
    // What the balls have not reached stays: a piece of its own with 0.41 of the droplet's volume
    // (measured), where joining it to the balls would keep more; it was deleted.
    EXPECT_GT(end.tris, 0);
    EXPECT_GE(end.volume, 0.3 * start.volume);
    return;
  }
  // The merged balls and the droplet.
  EXPECT_EQ(pieces, 2);
  EXPECT_GE(end.volume, 0.6 * start.volume);
}

// At the end the balls, of radius 0.17, have merged around x = 0.5. Each droplet lies within a cell of
// the boxes that the repair rebuilds where they meet, 0.03 to 0.3 cells from their union at the end,
// but the third at 16^3, a node further out (1 cell from it). A rebuild of the whole interface joins
// the first two at 16^3 and the first at 32^3 to the balls, whose nodes come next to theirs by the
// end. At 32^3 only the droplet 1.5 cells across is made thin enough, about a node and a half off the
// nodes, to have been deleted; the one 2 cells across that the balls reach by the second step (0.35
// cells deep) was deleted there by the methods with a repair in boxes.
std::vector<SdCase> sd_cases() {
  const SdPlacement placements[] = {
    {16, {8.6, 10.65, 8.55}, 1, false},
    {16, {7.6, 10.65, 8.55}, 1, false},
    {16, {7.6, 11.65, 8.55}, 1, true},
#if !defined(TAVRO_ADDRESS_SANITIZER)
    {32, {16.0, 18.55, 19.2}, 1.5, false},
    {32, {16.0, 20.5, 17.4}, 2, true},
    {32, {17.0, 20.6, 16.55}, 2, false, true},
#endif
  };
  std::vector<SdCase> cases;
  for (bool bubble : {false, true})
    for (const SdPlacement& at : placements)
      for (int code = 1; code <= 6; ++code)
        if (at.whole_rebuilds_carry || (code != 2 && code != 3)) cases.push_back({code, at, bubble});
  return cases;
}

std::string sd_case_name(const testing::TestParamInfo<SdCase>& info) {
  return std::string(info.param.bubble ? "Bubble" : "Droplet") + std::to_string(info.param.at.n) + "_" +
         std::to_string(info.index) + front_test::tracking_code_name(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(TrackingMethods, StillDroplet3dRunTest, testing::ValuesIn(sd_cases()), sd_case_name);

}  // namespace
