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

