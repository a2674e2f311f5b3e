// The perturbed circle of the front-tracking example built from its level function on grids of
// growing size, and the print -> read round trip of that interface in text and in binary.
#include <benchmark/benchmark.h>

#include <cmath>

#include "int.h"

namespace {

// Negative inside the curve r = 1 + 0.1 cos(5 theta) + 0.2 cos(7 theta), zero on it and positive
// outside. The curve's radius is 1.3 at theta = 0 and 0.7 at theta = pi, so it stays well within
// the grid's ±2.5. The value is a radial difference, not the distance to the curve.
double perturbed_circle(POINTER, double* x) {
  double theta = std::atan2(x[1], x[0]), r = std::hypot(x[0], x[1]);
  return r - ((1 + 0.1 * std::cos(5 * theta)) + 0.2 * std::cos(7 * theta));
}

RECT_GRID square_grid(int n) {
  REMAP_INFO remap;
  set_remap(2, IDENTITY_REMAP, &remap);
  double L[2] = {-2.5, -2.5}, U[2] = {2.5, 2.5};
  // With n = 640 a cell is 5 / 640 = 0.0078125 wide in both directions.
  int gmax[2] = {n, n};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, &remap, &gr);
  return gr;
}

void BM_LevelCurvesOfThePerturbedCircle(benchmark::State& state) {
  RECT_GRID gr = square_grid((int)state.range(0));
  for (auto _ : state) {
    INTERFACE* intfc = make_interface(2);
    int n;
    make_level_curves(&gr, intfc, 1, 2, perturbed_circle, NULL, NO, &n);
    benchmark::DoNotOptimize(n);
    delete_interface(intfc);
  }
}
BENCHMARK(BM_LevelCurvesOfThePerturbedCircle)->Arg(160)->Arg(640)->Arg(2560)->Unit(benchmark::kMillisecond);

void BM_PrintAndReadBack(benchmark::State& state) {
  RECT_GRID gr = square_grid(640);
  INTERFACE* intfc = make_interface(2);
  int n;
  make_level_curves(&gr, intfc, 1, 2, perturbed_circle, NULL, NO, &n);
  // The output mode outlives this function, so it is put back after the loop.
  int saved = is_binary_output();
  for (auto _ : state) {
    FILE* file = tmpfile();
    set_binary_output((int)state.range(0));
    fprint_interface(file, intfc);
    // The same stream is read back, so it must return to its start before the type is determined.
    rewind(file);
    IO_TYPE io;
    determine_io_type(file, &io);
    int grids;
    INTERFACE* copy = read_print_interface(NULL, &io, NO, &grids);
    benchmark::DoNotOptimize(copy);
    Fclose(file);
    delete_interface(copy);
    // Makes the original current again once the copy is deleted, ready for the next pass.
    set_current_interface(intfc);
  }
  set_binary_output(saved);
  delete_interface(intfc);
}
BENCHMARK(BM_PrintAndReadBack)->Arg(NO)->Arg(YES)->Unit(benchmark::kMillisecond);

}  // namespace
