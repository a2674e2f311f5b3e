// Link placeholders for the front-level operations that the hook tables and the record operations
// install or call before their own code lands. Each ends the run through the clean-up exit, so a
// call is never a silent no-op; each goes when its real definition arrives.
#include "front.h"

#define PLACEHOLDER(ret, name, params) \
  ret name params {                    \
    not_yet_implemented(#name);        \
  }

// Curve-family upkeep of Riemann problems.

// Zoom, buffer exchange and redistribution.

// Three-dimensional services.
