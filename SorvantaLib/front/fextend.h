// Walking an oriented curve from its node, shared by the extension searches (fdextend.cpp,
// fhextend.cpp): the bonds at either node, the neighbour away from the node and a bond's two ends.
#ifndef SORVANTA_FRONT_FEXTEND_H
#define SORVANTA_FRONT_FEXTEND_H

#include "front.h"

namespace extend_walk {

inline BOND* bond_at_node(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->first : oc->curve->last;
}

inline BOND* bond_at_opp_node(O_CURVE* oc) {
  return (oc->orient == POSITIVE_ORIENTATION) ? oc->curve->last : oc->curve->first;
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
