// The start-up options record of the front layer. This layer writes its interactive-prompting flag
// and its debug-parameters pointer; the interface and front layers append their own members after
// these two, which stay first.
#ifndef SORVANTA_FRONTINIT_H
#define SORVANTA_FRONTINIT_H

#include "debug.h"

/// Start-up options shared by every set-up routine of the front layer.
struct FRONT_INIT_DATA {
  int prompting;           ///< YES when the user asked for prompting on input
  DEBUG_PARAMS* dbparams;  ///< the debugging parameters chosen at start-up (&DbParams)
};

#endif
