// Whole three-dimensional steps through the programming interface: a sphere of radius 0.25 in the
// periodic unit box in radial motion (outwards for four steps, then inwards for four, so its size stays
// put), advanced by grid-free (code 1) and grid-based (code 2) tracking on n x n x n grids, n from 32
// to 128. The counter ns_per_point_step is the processor time of one step per surface point; it should
// stay flat within 1.5x from 32 to 128 (16 times the points). Each stage is reported in units of one
// copy_interface of the same interface, timed in the same run: the point propagation, the
// redistribution (with the exchanges it makes itself), the buffer exchange after the propagation and
// the grid-based rebuild.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "front.h"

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

// Seconds spent in each stage, accumulated by the timing wrappers around the front's operations.
struct StageTimes {
  double advance = 0, propagate = 0, redistribute = 0, scatter = 0, rebuild = 0;
  bool in_redistribution = false;
};
StageTimes stages;

POINT_PROPAGATE_FUNC real_point_propagate = NULL;
int (*real_rebuild)(Front*) = NULL;
int (*real_advance)(double, double*, Front*, Front**, POINTER) = NULL;

int timed_advance(double dt, double* dt_frac, Front* front, Front** newfront, POINTER wave) {
  const double t0 = now_s();
  const int status = real_advance(dt, dt_frac, front, newfront, wave);
  stages.advance += now_s() - t0;
  return status;
}

void timed_point_propagate(Front* front, POINTER wave, POINT* oldp, POINT* newp, HSE* hse, HS* hs, double dt,
                           double* V) {
  const double t0 = now_s();
  real_point_propagate(front, wave, oldp, newp, hse, hs, dt, V);
  stages.propagate += now_s() - t0;
}

int timed_rebuild(Front* front) {
  const double t0 = now_s();
  const int ok = real_rebuild(front);
  stages.rebuild += now_s() - t0;
  return ok;
}

// The exchanges that the redistribution makes belong to the redistribution's time.
int timed_exchange(Front* front) {
  const double t0 = now_s();
  const int ok = f_intfc_communication3d(front);
  if (!stages.in_redistribution) stages.scatter += now_s() - t0;
  return ok;
}

int timed_redistribute(Front* front, int do_redist, int restart_init) {
  const double t0 = now_s();
  stages.in_redistribution = true;
  const int status = redistribute(front, do_redist, restart_init);
  stages.in_redistribution = false;
  stages.redistribute += now_s() - t0;
  return status;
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
  reset_front_for_tests();
  std::memset(front, 0, sizeof(*front));
  FRONT_BASIC_DATA basic;
  std::memset(&basic, 0, sizeof(basic));
  SV_Init(0, NULL, &basic);
  basic.dim = 3;
  for (int i = 0; i < 3; ++i) {
    basic.L[i] = 0.0;
    basic.U[i] = 1.0;
    basic.gmax[i] = n;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = SUBDOMAIN_BOUNDARY;
  }
  SV_StartUp(front, &basic);
  // The start-up chooses locally grid-based tracking; the method is the front's to change.
  front->Redist.tracking_algorithm = code;
  f_user_hook(3)->intfc_communication = timed_exchange;  // interfaces made from now on
  f_user_interface(front->interf).intfc_communication = timed_exchange;
  LEVEL_FUNC_PACK level;
  std::memset(&level, 0, sizeof(level));
  level.neg_component = 1;
  level.pos_component = 2;
  level.func = sphere_level;
  level.wave_type = FIRST_PHYSICS_WAVE_TYPE;
  SV_InitIntfc(front, &level);
  SV_ClipIntfcToSubdomain(front);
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
  const double copy = copy_wall / steps;
  state.counters["points"] = points / steps;
  state.counters["ns_per_point_step"] = 1e9 * step_cpu / points;
  state.counters["copy_ms"] = 1e3 * copy;
  state.counters["propagate_copies"] = stages.propagate / steps / copy;
  state.counters["redistribute_copies"] = stages.redistribute / steps / copy;
  state.counters["scatter_copies"] = stages.scatter / steps / copy;
  state.counters["rebuild_copies"] = stages.rebuild / steps / copy;
  state.counters["step_copies"] = step_wall / steps / copy;
  // The rest of the advance (the copy, curvatures, block lists, normals, consistency checks) and
  // what the step does after it (the grid-crossing interface of the new front).
  const double staged = stages.propagate + stages.redistribute + stages.scatter + stages.rebuild;
  state.counters["advance_rest_copies"] = (stages.advance - staged) / steps / copy;
  state.counters["grid_intfc_copies"] = (step_wall - stages.advance) / steps / copy;
  // The grid-volume parts per grid cell: flat here means they scale with the grid, not the surface.
  const double cells = (double)n * n * n;
  state.counters["grid_intfc_ns_per_cell"] = 1e9 * (step_wall - stages.advance) / steps / cells;
  state.counters["rebuild_ns_per_cell"] = 1e9 * stages.rebuild / steps / cells;
  state.counters["copy_ns_per_point"] = 1e9 * copy * steps / points;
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
