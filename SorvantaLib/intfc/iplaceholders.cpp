// Link placeholders for the default operations that later work builds: copying, printing and
// reading, boundary set-up, consistency checks, zoom and reflection, topology moves, point
// location, intersections and the three-dimensional defaults. Each ends the run through the
// clean-up exit, so a call is never a silent no-op; each goes when its real definition arrives.
#include "iblkc.h"
#include "int.h"

void not_yet_implemented(const char* name) {
  screen("ERROR in %s(), not yet implemented\n", name);
  clean_up(ERROR);
}

#define PLACEHOLDER(ret, name, params) \
  ret name params {                    \
    not_yet_implemented(#name);        \
  }

