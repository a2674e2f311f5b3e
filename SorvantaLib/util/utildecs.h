// Shared constants of the front-tracking runtime: the YES/NO answers and the ERROR status every
// function of the library returns or passes to the clean-up exit.
#ifndef SORVANTA_UTILDECS_H
#define SORVANTA_UTILDECS_H

const int YES = 1;
const int NO = 0;
const int ERROR = -1;

/// An untyped address, as passed through the library's generic interfaces.
typedef void* POINTER;

#endif
