// The start-up options record of the front layer. The runtime layer writes its interactive-prompting
// flag and its debug-parameters pointer, which stay first; the front layer's options follow. The
// record refers to the interface and front records only through pointers, so this header needs none
// of their definitions.
#ifndef SORVANTA_FRONTINIT_H
#define SORVANTA_FRONTINIT_H

#include <cstddef>

#include "debug.h"
#include "simpleio.h"

struct _INTERFACE;
struct Front;
struct MaxFrontSpeed;
struct FlowSpecifiedRegion;

/// The time-step control block of a front and of the start-up options.
struct TIME_STEP_CONTROL {
  double time_step_factor;  ///< fraction of the largest stable step taken as dt (0.75)
  int apply_cfl_at_nodes;   ///< YES: node velocities restrict the step too
  double max_sep;           ///< maximum node separation at untangle (2.0)
  double cfl_fudge;         ///< CFL increase factor (1.1)
  double frac_floor;        ///< smallest time-step modification factor (0.75)
  double frac_ceil;         ///< largest time-step modification factor (1.25)
};

/// Start-up options shared by every set-up routine of the front layer.
struct FRONT_INIT_DATA {
  int prompting;           ///< YES when the user asked for prompting on input
  DEBUG_PARAMS* dbparams;  ///< the debugging parameters chosen at start-up (&DbParams)

  struct _INTERFACE* intfc;              ///< the interface made or read by the last start-up
  int subdomains[3];                     ///< subdomains per direction
  int buffer_cells[3];                   ///< buffer cells per direction
  IO_TYPE* restart_io;                   ///< restart input of the front-option readers, NULL: none
  struct _INTERFACE* restart_interface;  ///< the interface read from the restart input
  void* intfc_setup;                     ///< further set-up data of the interface layer; unused here
  size_t sizest;                         ///< state size
  int tangent_choice;                    ///< 2-D tangent method code (0..4)
  int normal_choice;                     ///< 3-D normal method code (1..5)

  // Redistribution choices, first group.
  int redis_count;                ///< redistribution count
  int redis_flag;                 ///< redistribution flag of the 3-D tracking control
  int redis_frequency[3];         ///< redistribute every n-th step: general, vector, node
  int reconstruction_frequency;   ///< reconstruction interval of the mixed tracking algorithm
  double redis_spacing[2];        ///< target bond length in mesh units: general, vector
  int tracking_algorithm;         ///< 3-D tracking algorithm code (1..6)
  int curve_redistribution_mode;  ///< 0 none, 1 expansion, 2 full

  TIME_STEP_CONTROL tstep;  ///< copied into the front by init_front

  void (*set_redistribution_defaults)(FRONT_INIT_DATA*);
  void (*set_time_step_control_default)(FRONT_INIT_DATA*);
  void (*copy_redistribution_values)(FRONT_INIT_DATA*, struct Front*);
  void (*prompt_for_redistribute)(FRONT_INIT_DATA*);

  // Redistribution choices, second group.
  int full_curve_redist_version;      ///< 1 ordinary full redistribution, 2 equi-bond
  int use_rect_bdry_redistribution;   ///< YES: boundary curves by the rectangular-grid method
  double cos_big_angle[2];            ///< general, vector
  double max_tri_area_factor[2];      ///< general, vector
  double min_tri_area_factor[2];      ///< general, vector
  double min_tri_angle[2];            ///< radians: general, vector
  double max_scaled_tri_side_length;  ///< largest scaled triangle side

  struct MaxFrontSpeed* max_front_speed;  ///< the record the front will use
  int enforce_flow_specified_states;      ///< YES: flow-specified states are imposed after each step

  int (*read_print_FlowSpecifiedRegion_data)(FRONT_INIT_DATA*, IO_TYPE*, struct FlowSpecifiedRegion**);
  void (*prompt_for_front_options)(FRONT_INIT_DATA*, struct Front*);
  void (*read_print_front_options)(FRONT_INIT_DATA*, struct Front*);

  int moving_frame;  ///< YES: the front is propagated in a moving frame
};

#endif
