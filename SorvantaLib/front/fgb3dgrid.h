// Access to the grid crossings and node components that an interface's table holds, shared by the
// crossing code of the grid-based rebuilds and the join of surfaces that meet in a block.
#ifndef SORVANTA_FRONT_FGB3DGRID_H
#define SORVANTA_FRONT_FGB3DGRID_H

#include "front.h"

namespace gb3d {

const int kPositive[3] = {EAST, NORTH, UPPER};

inline INTERFACE_TABLE* table_of(INTERFACE* intfc) {
  return intfc->table;
}

inline int grid_node_index(INTERFACE* intfc, const int* ip) {
  const int* g = table_of(intfc)->rect_grid.gmax;
  return ip[0] + (g[0] + 1) * (ip[1] + (g[1] + 1) * ip[2]);
}

inline COMPONENT& node_comp(INTERFACE* intfc, const int* ip) {
  return table_of(intfc)->components[grid_node_index(intfc, ip)];
}

inline int edge_index(INTERFACE* intfc, const int* ip, int dir) {
  return seg_index3d(ip[0], ip[1], ip[2], dir, table_of(intfc)->rect_grid.gmax);
}

inline int n_crossings(INTERFACE* intfc, int e) {
  return table_of(intfc)->seg_crx_count[e];
}

inline CRXING* crossing(INTERFACE* intfc, int e, int m) {
  INTERFACE_TABLE* T = table_of(intfc);
  return T->crx_store + T->seg_crx_lists[e][m];
}

inline CRXING* first_crossing(INTERFACE* intfc, int e) {
  return crossing(intfc, e, 0);
}

// The node one step from ip along axis d, by sign.
inline void step(const int* ip, int d, int sign, int* out) {
  out[0] = ip[0];
  out[1] = ip[1];
  out[2] = ip[2];
  out[d] += sign;
}

}  // namespace gb3d

#endif
