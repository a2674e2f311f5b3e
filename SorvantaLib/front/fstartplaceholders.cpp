// Link placeholders for the operations that the front's defaults, its advance installation and its
// redistribution set-up name and later work builds: the advances, the redistributors and their
// clean-up hooks, the untanglers, propagators and Riemann-problem set-up, the three-dimensional
// tracking hooks. Each ends the run through the clean-up exit, so a call is
// never a silent no-op; each goes when its real definition arrives.
#include "front.h"

#define PLACEHOLDER(ret, name, params) \
  ret name params {                    \
    not_yet_implemented(#name);        \
  }

// The advance of a step and what it installs.

// Redistribution.
// The repeat memory of a step whose reconstruction was inconsistent: every preserving 3-D step reads
// and writes it, so until the redistribution's own definitions land these weak stand-ins keep it
// (its own strong definitions replace them at link time).
static int repeat_memory = 0;
__attribute__((weak)) void set_repeat(int yes) {
  repeat_memory = yes;
}
__attribute__((weak)) int recon_repeat() {
  return repeat_memory;
}
PLACEHOLDER(int, redistribute3d, (Front*, int, int))
PLACEHOLDER(int, surface_redistribute, (Front*, int*))

// Three-dimensional tracking.
PLACEHOLDER(void, f_tan_point_propagate,
            (Front*, POINT*, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double, int))
PLACEHOLDER(int, repair_intfc_at_crossings3d, (Front*))
PLACEHOLDER(int, rebuild_intfc_at_crossings3d3, (Front*))
PLACEHOLDER(void, cut_surface, (SURFACE*, int (*)(POINTER, double*), POINTER, int))
PLACEHOLDER(void, install_hsbdry_on_surface, (SURFACE*, int))
