// The interface layer's maker of crossing bonds of the three-dimensional intersection search. It
// fills only the two end points and the two triangles, so a record handed in (for example by the
// front layer's larger maker) keeps every other member; a new record comes zero-filled from the
// current interface's storage.
#include "int.h"

C_BOND* i_CBond(C_BOND* cb, POINT* start, POINT* end, TRI* t0, TRI* t1) {
  if (cb == NULL && (cb = (C_BOND*)store(sizeof(C_BOND))) == NULL) return NULL;
  cb->start = start;
  cb->end = end;
  cb->s[0].t = t0;
  cb->s[1].t = t1;
  return cb;
}
