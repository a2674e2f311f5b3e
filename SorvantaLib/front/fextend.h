// Shared by the crossing and extension searches of two propagated curves (fcrossing.cpp,
// fdextend.cpp, fhextend.cpp): the arguments a search carries between its steps, and the walk along
// an oriented curve from its node (the bonds at either node, the neighbour away from the node and a
// bond's two ends).
#ifndef SORVANTA_FRONT_FEXTEND_H
#define SORVANTA_FRONT_FEXTEND_H

#include "front.h"

// The arguments of a search for the crossing of two propagated curves: the old and new oriented
// curves, the places of the results, the front and the step.
struct CrossingSearchArgs {
  O_CURVE *oldc1, *newc1, *oldc2, *newc2;
  POINT* pc;
  BOND **newb1cr, **newb2cr;
  double *s1, *s2;
  Front* front;
  POINTER wave;
  RPROBLEM** rp;
  double dt;
  double* dt_frac;
  NODE_FLAG flag;
};

namespace extend_walk {

inline BOND* bond_at_node(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
}

inline BOND* bond_at_opp_node(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->last : c->first;
}

inline BOND* bond_at_node(O_CURVE* oc) {
  return bond_at_node(oc->curve, oc->orient);
}

inline BOND* bond_at_opp_node(O_CURVE* oc) {
  return bond_at_opp_node(oc->curve, oc->orient);
}

inline BOND* away_from_node(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->next : b->prev;
}

inline BOND* toward_node(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->prev : b->next;
}

inline POINT* node_end(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->start : b->end;
}

inline POINT* far_end(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->end : b->start;
}

}  // namespace extend_walk

#endif
