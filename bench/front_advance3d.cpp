// Whole three-dimensional steps through the programming interface: a sphere of radius 0.25 in the
// periodic unit box in radial motion (outwards for four steps, then inwards for four, so its size stays
// put), advanced by grid-free (code 1) and grid-based (code 2) tracking on n x n x n grids, n from 32
// to 128. The counter ns_per_point_step is the processor time of one step per surface point; it should
// stay flat within 1.5x from 32 to 128 (16 times the points). Each stage is reported in units of one
// copy_interface of the same interface, timed in the same run: the propagation, the redistribution
// (with the exchanges it makes itself), the buffer exchange after the propagation, the grid-based
// rebuild, and the grid-crossing interface that the step builds for the new front.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cmath>

#include "front_bench_support.h"

namespace {

// Wall seconds for the stages (processor time would need a system call per propagated point).
double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor seconds of this process.
double cpu_s() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + 1e-9 * t.tv_nsec;
}

// Seconds spent in each stage, accumulated by the timing wrappers around the front's operations. Work
// inside a stage (the exchanges of the redistribution, the copies of the rebuild) is that stage's.
struct StageTimes {
  double advance = 0, copy = 0, point_propagate = 0, redistribute = 0, scatter = 0, rebuild = 0;
  bool in_advance = false, in_stage = false;
};
StageTimes stages;

POINT_PROPAGATE_FUNC real_point_propagate = NULL;
int (*real_rebuild)(Front*) = NULL;
int (*real_advance)(double, double*, Front*, Front**, POINTER) = NULL;
INTERFACE* (*real_copy)(INTERFACE*) = NULL;

// Runs f and adds its wall time to *sum when it is a stage of its own (inside the advance, not
// inside another stage).
template <class F>
auto timed_stage(double* sum, F f) {
  const bool own = stages.in_advance && !stages.in_stage;
  if (own) stages.in_stage = true;
  const double t0 = now_s();
  auto result = f();
  if (own) {
    *sum += now_s() - t0;
    stages.in_stage = false;
  }
  return result;
}

int timed_advance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  const double t0 = now_s();
  stages.in_advance = true;
  const int status = real_advance(dt, dt_frac, front, newfront, wave);
  stages.in_advance = false;
  stages.advance += now_s() - t0;
  return status;
}

INTERFACE* timed_copy(INTERFACE* intfc) {
  return timed_stage(&stages.copy, [&] { return real_copy(intfc); });
}

void timed_point_propagate(Front* front, POINTER wave, POINT* oldp, POINT* newp, HSE* hse, HS* hs, double dt,
                           double* V) {
  (void)timed_stage(&stages.point_propagate, [&] {
    real_point_propagate(front, wave, oldp, newp, hse, hs, dt, V);
    return 0;
  });
}

int timed_rebuild(Front* front) {
  return timed_stage(&stages.rebuild, [&] { return real_rebuild(front); });
}

int timed_exchange(Front* front) {
  return timed_stage(&stages.scatter, [&] { return f_intfc_communication3d(front); });
}

int timed_redistribute(Front* front, int do_redist, int restart_init) {
  return timed_stage(&stages.redistribute, [&] { return redistribute(front, do_redist, restart_init); });
}

double sphere_level(POINTER, double* x) {
  return std::sqrt((x[0] - 0.5) * (x[0] - 0.5) + (x[1] - 0.5) * (x[1] - 0.5) + (x[2] - 0.5) * (x[2] - 0.5)) -
         0.25;
}

RADIAL_MOTION_PARAMS radial = {3, {0.5, 0.5, 0.5}, 0.1};

int surface_points(INTERFACE* intfc) {
  int n = 0;
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) ++n;
  return n;
}

/// A started front on the periodic unit box with n cells a side carrying the sphere, with the timing
/// wrappers installed, redistributed and with its first time step set.
void start_sphere(Front* front, int n, int code) {
  start_periodic_front(front, 3, 0.0, 1.0, n);
  // The start-up chooses locally grid-based tracking; the method is the front's to change.
  front->Redist.tracking_algorithm = code;
  f_user_hook(3)->intfc_communication = timed_exchange;  // interfaces made from now on
  f_user_interface(front->interf).intfc_communication = timed_exchange;
  if (i_user_hook(3)->_copy_interface != timed_copy) real_copy = i_user_hook(3)->_copy_interface;
  i_user_hook(3)->_copy_interface = timed_copy;
  i_user_interface(front->interf)._copy_interface = timed_copy;
  init_level_interface(front, sphere_level);
  radial.speed = 0.1;
  VELO_FUNC_PACK velo = {radial_motion_vel, first_order_point_propagate, (POINTER)&radial};
  SV_InitVeloFunc(front, &velo);
  real_point_propagate = front->point_propagate;
  front->point_propagate = timed_point_propagate;
  real_advance = front->advance_front;
  front->advance_front = timed_advance;
  real_rebuild = front->rebuild_intfc_at_crossings;
  front->rebuild_intfc_at_crossings = timed_rebuild;
  set_advance3d_redistribute_for_tests(timed_redistribute);
  front->max_time = 1e9;
  front->max_step = 1 << 30;
  SV_RedistMesh(front);
  SV_ResetTime(front);
  SV_Propagate(front);
  SV_SetTimeStep(front);
}

void BM_SphereStep(benchmark::State& state, int code) {
  const int n = (int)state.range(0);
  // Keep freed blocks in the heap between steps, so that page faults of fresh grid arrays do not set
  // the time.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  Front front;
  start_sphere(&front, n, code);
  stages = StageTimes{};
  double step_cpu = 0, step_wall = 0, copy_wall = 0, points = 0;
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // One copy of the interface as it enters the step: the unit of the stages.
    set_size_of_intfc_state(size_of_state(front.interf));
    const double c0 = now_s();
    INTERFACE* copy = copy_interface(front.interf);
    copy_wall += now_s() - c0;
    (void)delete_interface(copy);
    set_current_interface(front.interf);
    const int npts = surface_points(front.interf);
    radial.speed = ((steps / 4) % 2 == 0) ? 0.1 : -0.1;
    state.ResumeTiming();

    const double t0 = cpu_s(), w0 = now_s();
    SV_Propagate(&front);
    step_cpu += cpu_s() - t0;
    step_wall += now_s() - w0;

    state.PauseTiming();
    points += npts;
    ++steps;
    SV_SetTimeStep(&front);
    state.ResumeTiming();
  }
  set_advance3d_redistribute_for_tests(NULL);
  const double unit = copy_wall / steps;  // one copy of the interface entering a step
  auto in_copies = [&](double seconds) { return seconds / steps / unit; };
  state.counters["points"] = points / steps;
  state.counters["ns_per_point_step"] = 1e9 * step_cpu / points;
  state.counters["copy_ns_per_point"] = 1e9 * copy_wall / points;
  state.counters["step_copies"] = in_copies(step_wall);
  // The propagation: the advance less its own copy, the redistribution, the exchange and the rebuild
  // (so with the curvatures, block lists and normals); the point propagator alone beside it.
  state.counters["propagate_copies"] =
      in_copies(stages.advance - stages.copy - stages.redistribute - stages.scatter - stages.rebuild);
  state.counters["point_propagate_copies"] = in_copies(stages.point_propagate);
  state.counters["redistribute_copies"] = in_copies(stages.redistribute);
  state.counters["scatter_copies"] = in_copies(stages.scatter);
  state.counters["rebuild_copies"] = in_copies(stages.rebuild);
  state.counters["advance_copy_copies"] = in_copies(stages.copy);
  // What the step does after the advance: the grid-crossing interface of the new front. It and the
  // rebuild work on the whole grid, so their cost per grid cell is given too.
  state.counters["grid_intfc_copies"] = in_copies(step_wall - stages.advance);
  state.counters["advance_ns_per_point"] = 1e9 * stages.advance / points;  // the step without it (wall)
  const double cells = (double)n * n * n;
  state.counters["grid_intfc_ns_per_cell"] = 1e9 * (step_wall - stages.advance) / steps / cells;
  state.counters["rebuild_ns_per_cell"] = 1e9 * stages.rebuild / steps / cells;
}

}  // namespace

// Eight steps each: the 128^3 grid-based case stays within a few minutes.
BENCHMARK_CAPTURE(BM_SphereStep, grid_free, 1)
    ->RangeMultiplier(2)
    ->Range(32, 128)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphereStep, grid_based, 2)
    ->RangeMultiplier(2)
    ->Range(32, 128)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
