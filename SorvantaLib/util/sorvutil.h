// The whole runtime layer of the front-tracking library in one include.
#ifndef SORVANTA_SORVUTIL_H
#define SORVANTA_SORVUTIL_H

#include "cleanup.h"
#include "debug.h"
#include "fgetstrin.h"
#include "frontinit.h"
#include "output.h"
#include "plotstream.h"
#include "ppsub.h"
#include "screen.h"
#include "simpleio.h"
#include "timers.h"
#include "utildecs.h"
#include "vectormalloc.h"

#endif
