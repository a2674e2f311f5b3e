// One whole step through the programming interface (advance, redistribution when due, buffer exchange,
// grid-crossing interface) on a periodic 512 x 512 grid carrying circles of radius 8 cells translated
// at fourth order: about 10^2, 10^3 and 10^4 points in all, beside the same step on the grid without
// a circle (the grid's own cost, measured first in the same run). The counter ns_per_point_step is
// (step - empty step) per point; it should stay flat within 1.5x from 10^3 to 10^4 points and within
// 2x from 10^2.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <vector>

#include "front_bench_support.h"

namespace {

const int kCells = 512;
const double kHalf = 2.56;  // the box [-2.56, 2.56]^2: cells of 0.01
const double kRadius = 8 * 2 * kHalf / kCells;

struct Circles {
  std::vector<double> cx, cy;
};

Circles circles;

double circles_level(POINTER, double* x) {
  double level = 1.0;  // no circle: positive everywhere
  for (size_t i = 0; i < circles.cx.size(); ++i)
    level = std::min(level, std::hypot(x[0] - circles.cx[i], x[1] - circles.cy[i]) - kRadius);
  return level;
}

/// `count` circle centres on a lattice of 24 cells, away from the sides.
void place_circles(int count) {
  circles.cx.clear();
  circles.cy.clear();
  const double h = 2 * kHalf / kCells, pitch = 24 * h;
  const int per_row = (int)((2 * kHalf - 4 * pitch) / pitch);
  for (int i = 0; i < count; ++i) {
    circles.cx.push_back(-kHalf + 2 * pitch + (i % per_row) * pitch);
    circles.cy.push_back(-kHalf + 2 * pitch + (i / per_row) * pitch);
  }
}

int num_points(INTERFACE* intfc) {
  int n = 0;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) n += (*c)->num_points - 1;
  return n;
}

TRANS_PARAMS trans = {2, {0.3, 0.2, 0.0}};

/// A started front with the circles, redistributed and with its first time step set.
void start_front(Front* front) {
  start_periodic_front(front, 2, -kHalf, kHalf, kCells);
  init_level_interface(front, circles_level);
  VELO_FUNC_PACK velo = {translation_vel, fourth_order_point_propagate, (POINTER)&trans};
  SV_InitVeloFunc(front, &velo);
  front->max_time = 1e9;
  front->max_step = 1 << 30;
  SV_RedistMesh(front);
  SV_ResetTime(front);
  SV_Propagate(front);
  SV_SetTimeStep(front);
}

double empty_step_ns = 0;

/// Processor nanoseconds of this process.
double cpu_ns() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return 1e9 * t.tv_sec + t.tv_nsec;
}

/// Processor nanoseconds per step over the benchmark's iterations (the machine may be shared, so not
/// wall time).
double time_steps(benchmark::State& state, Front* front) {
  double total = 0;
  for (auto _ : state) {
    double t0 = cpu_ns();
    SV_Propagate(front);
    total += cpu_ns() - t0;
  }
  return total / state.iterations();
}

void BM_EmptyGridStep(benchmark::State& state) {
  place_circles(0);
  Front front;
  start_front(&front);
  empty_step_ns = time_steps(state, &front);
  state.counters["ns_per_step"] = empty_step_ns;
}

void BM_CirclesStep(benchmark::State& state) {
  const int wanted_points = (int)state.range(0);
  // A circle of radius 8 cells at spacing 0.75 cells carries about 67 points.
  place_circles(std::max(1, (int)std::lround(wanted_points / 67.0)));
  Front front;
  start_front(&front);
  const int points = num_points(front.interf);
  const double step_ns = time_steps(state, &front);
  state.counters["points"] = points;
  state.counters["ns_per_step"] = step_ns;
  state.counters["ns_per_point_step"] = (step_ns - empty_step_ns) / points;
}

}  // namespace

BENCHMARK(BM_EmptyGridStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CirclesStep)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
