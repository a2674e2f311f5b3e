// Group sorvanta, its first case: the front-tracking library's two-dimensional example run end to end
// through the programming interface: a perturbed circle in a periodic box on a 640 x 640 grid,
// propagated to time 0.0051 with time-step control, saved and drawn at its first and last steps.
#include "example_2d.h"

#include <gtest/gtest.h>

namespace {

int binary = 1;  ///< movie frames in the binary VTK form
char* in_name = nullptr;
char* out_name = nullptr;
char* restart_name = nullptr;
char* restart_state_name = nullptr;
// These pointers are aimed into the static f_basic inside localMain, so they stay valid after it
// returns.
int RestartRun = 0;
int RestartStep = 0;

// Runs set-up, start-up, initial interface, velocity, limits and time loop in that order. The four
// structures are static, so fields not assigned here start at zero.
int localMain(int argc, char** argv) {
  static Front front;
  static FRONT_BASIC_DATA f_basic;
  static LEVEL_FUNC_PACK level_func_pack;
  static VELO_FUNC_PACK velo_func_pack;

  f_basic.dim = 2;
  SV_Init(argc, argv, &f_basic);
  // The cell size is 5 / 640 = 0.0078125 on both axes. example2d_vel_func has this x range built
  // in (period 5, half-width 2.5), so change the two together.
  f_basic.L[0] = -2.5;
  f_basic.L[1] = -2.5;
  f_basic.U[0] = 2.5;
  f_basic.U[1] = 2.5;
  f_basic.gmax[0] = 640;
  f_basic.gmax[1] = 640;
  f_basic.boundary_types[0][0] = f_basic.boundary_types[0][1] = SUBDOMAIN_BOUNDARY;
  f_basic.boundary_types[1][0] = f_basic.boundary_types[1][1] = SUBDOMAIN_BOUNDARY;

  in_name = f_basic.in_name;
  restart_state_name = f_basic.restart_state_name;
  out_name = f_basic.out_name;
  restart_name = f_basic.restart_name;
  RestartRun = f_basic.RestartRun;
  RestartStep = f_basic.RestartStep;
  // This edits f_basic.restart_name in place, so it must come before SV_StartUp receives the
  // structure. It also happens without a restart: step 0 appends ".ts0000000".
  append_restart_suffix(restart_name, sizeof(f_basic.restart_name), RestartStep);

  SV_StartUp(&front, &f_basic);

  if (!RestartRun) {
    // Component 1 lies where the level function is negative, inside the perturbed circle, and
    // component 2 outside it.
    level_func_pack.neg_component = 1;
    level_func_pack.pos_component = 2;
    level_func_pack.func = example2d_init_surface_func;
    level_func_pack.func_params = NULL;
    level_func_pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
    SV_InitIntfc(&front, &level_func_pack);
    if (f_basic.dim < 3) SV_ClipIntfcToSubdomain(&front);
  }

  velo_func_pack.func = example2d_vel_func;
  velo_func_pack.point_propagate = fourth_order_point_propagate;
  velo_func_pack.func_params = NULL;
  SV_InitVeloFunc(&front, &velo_func_pack);

  front.max_step = 40000;
  front.max_time = 0.0051;
  // Both intervals far exceed the end time 0.0051, so no multiple of 25 falls within the run.
  front.print_time_interval = 25.0;
  front.movie_frame_interval = 25.0;
  Frequency_of_redistribution(&front, GENERAL_WAVE) = 1000;

  printf("CFL = %f\n", Time_step_factor(&front));
  printf("Frequency_of_redistribution(front,GENERAL_WAVE) = %d\n",
         Frequency_of_redistribution(&front, GENERAL_WAVE));

  if (!RestartRun) {
    SV_RedistMesh(&front);
    SV_ResetTime(&front);
    SV_Save(&front, out_name);
    SV_AddMovieFrame(&front, out_name, binary);
    // As in the loop, the time step is set only after a propagation.
    SV_Propagate(&front);
    SV_SetTimeStep(&front);
  }
  SV_SetOutputCounter(&front);
  SV_TimeControlFilter(&front);
  printPoints(&front);

  for (;;) {
    SV_Propagate(&front);
    SV_AddTimeStepToCounter(&front);
    SV_SetTimeStep(&front);
    // The dt shown is the one before SV_TimeControlFilter runs, so the step then taken can differ.
    printf("\ntime = %f   step = %5d   next dt = %f\n", front.time, front.step, front.dt);
    // Flushed so that this line keeps its place before the points, which go to standard error.
    fflush(stdout);
    printPoints(&front);
    if (SV_IsSaveTime(&front)) SV_Save(&front, out_name);
    if (SV_IsMovieFrameTime(&front)) SV_AddMovieFrame(&front, out_name, binary);
    // Tested after the output calls, so the final state can still be saved; this is the only way
    // out of the loop.
    if (SV_TimeLimitReached(&front)) break;
    SV_TimeControlFilter(&front);
  }
  delete_interface(front.interf);
  return 0;
}

}  // namespace

TEST(sorvanta, example2D) {
  char program[] = "demo";
  char* argv[] = {program, nullptr};
  localMain(1, argv);
}
