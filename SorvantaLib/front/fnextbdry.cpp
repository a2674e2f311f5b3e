// The walk along the boundary of the computational region: the boundary curve that follows a curve
// at one of its nodes.
#include "front.h"

static int is_next_boundary_candidate(CURVE* c, CURVE* from) {
  if (c == from || wave_type(c->hs) >= FIRST_PHYSICS_WAVE_TYPE || wave_type(c->hs) == PASSIVE_BOUNDARY)
    return NO;
  INTERFACE* intfc = from->interface;
  return (!is_excluded_comp(positive_component(c->hs), intfc) ||
          !is_excluded_comp(negative_component(c->hs), intfc))
             ? YES
             : NO;
}

int next_boundary(CURVE* c, int orient, CURVE** nextc, int* nextc_orient) {
  NODE* n = (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
  *nextc = NULL;
  *nextc_orient = -1;
  struct {
    CURVE** curves;
    int orient;
  } sides[2] = {{n->in_curves, NEGATIVE_ORIENTATION}, {n->out_curves, POSITIVE_ORIENTATION}};
  for (const auto& side : sides)
    for (CURVE** cc = side.curves; cc && *cc; ++cc) {
      if (!is_next_boundary_candidate(*cc, c)) continue;
      *nextc = *cc;
      *nextc_orient = side.orient;
      if ((Boundary(*cc) & 0x3f) == (Boundary(c) & 0x3f)) return YES;
    }
  return (*nextc != NULL) ? YES : NO;
}
