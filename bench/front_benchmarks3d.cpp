// The three-dimensional deformation benchmark as a user runs it: a sphere of radius 0.15 at (0.35,
// 0.35, 0.35) on the periodic unit cube, started from its level function with the start-up defaults,
// stretched by the deformation field reversed over the period T = 3 under the fourth-order propagator
// and brought back, through the library's own time loop. A movie frame every T/60 keeps the steps short
// where the field turns round (the velocity sees the time at the start of each step). Arguments: cells
// a side, the surfaces' redistribution order and the tracking method. Counters: the relative change of
// the enclosed volume over the period (in %), the largest distance of a vertex from the start sphere
// (in cells), the steps, the steps the advance had to retry, and whether the run ended as one closed
// surface.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "../tests/sorvanta/front_benchmarks3d_support.h"
#include "../tests/sorvanta/front_run_loop.h"
#include "front_bench_support.h"

namespace {

const Sphere kSphere = {{0.35, 0.35, 0.35}, 0.15};
const double kPeriod = 3.0;

// Counts the advance's retried steps by wrapping the front's advance hook.
int retried_steps = 0;
int (*real_advance)(double, double*, Front*, Front**, POINTER) = NULL;

int counting_advance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  const int status = real_advance(dt, dt_frac, front, newfront, wave);
  if (status != GOOD_STEP) ++retried_steps;
  return status;
}

void BM_Deformation(benchmark::State& state) {
  const int n = (int)state.range(0), order = (int)state.range(1), code = (int)state.range(2);
  bench3d::Shape start, end;
  int steps = 0;
  for (auto _ : state) {
    Front front;
    start_periodic_front(&front, 3, 0.0, 1.0, n);
    front.Redist.tracking_algorithm = code;
    Sphere sphere = kSphere;
    init_level_interface(&front, bench3d::sphere_level, (POINTER)&sphere);
    for (SURFACE** s = front.interf->surfaces; s && *s; ++s) (*s)->redist_order = order;
    real_advance = front.advance_front;
    front.advance_front = counting_advance;
    retried_steps = 0;
    double period = kPeriod;
    steps = front_test::run_front_to_time(
        &front, bench3d::deformation_vel, fourth_order_point_propagate, (POINTER)&period, kPeriod, 1 << 30,
        [&](int step, double) {
          if (step == 0) start = bench3d::measure(front.interf, kSphere);
        },
        kPeriod / 60);
    end = bench3d::measure(front.interf, kSphere);
    (void)delete_interface(front.interf);
  }
  state.counters["volume_change_pct"] = 100 * (end.volume / start.volume - 1);
  state.counters["return_cells"] = end.distance_from(kSphere) * n;
  state.counters["steps"] = steps;
  state.counters["retried_steps"] = retried_steps;
  state.counters["one_closed_surface"] = (end.surfaces == 1 && end.closed) ? 1 : 0;
}

}  // namespace

// Grid-free at 32^3 and 64^3 with first- and second-order redistribution; rebuilt on the grid at
// every step at 16^3, 32^3 and 64^3.
BENCHMARK(BM_Deformation)
    ->ArgNames({"n", "order", "code"})
    ->Args({32, 1, 1})
    ->Args({64, 1, 1})
    ->Args({32, 2, 1})
    ->Args({64, 2, 1})
    ->Args({16, 1, 2})
    ->Args({32, 1, 2})
    ->Args({64, 1, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
