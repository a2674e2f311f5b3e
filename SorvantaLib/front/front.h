// The front layer in one include: the interface layer, the front's records and its functions.
#ifndef SORVANTA_FRONT_FRONT_H
#define SORVANTA_FRONT_FRONT_H

#include "int.h"
// clang-format off
#include "fdecs.h"
#include "fprotos.h"
// clang-format on

#endif
