// Access to the grid crossings and node components that an interface's table holds, shared by the
// crossing code of the grid-based rebuilds and the join of surfaces that meet in a block.
#ifndef SORVANTA_FRONT_FGB3DGRID_H
#define SORVANTA_FRONT_FGB3DGRID_H

#include "front.h"

namespace gb3d {

const int kPositive[3] = {EAST, NORTH, UPPER};
const int kNegative[3] = {WEST, SOUTH, LOWER};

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

// Whether edge e is a wall edge, which no sweep, walk or check crosses while the switch is on.
inline bool wall_edge(INTERFACE* intfc, int e) {
  INTERFACE_TABLE* T = table_of(intfc);
  return use_wall_edge() == YES && T->edge_flag != NULL && T->edge_flag[e] != 0;
}

// Calls fn(ip) for every node of the box, z outermost and x innermost.
template <class NodeFn>
void for_box_nodes(const int* smin, const int* smax, NodeFn fn) {
  int ip[3];
  for (ip[2] = smin[2]; ip[2] <= smax[2]; ++ip[2])
    for (ip[1] = smin[1]; ip[1] <= smax[1]; ++ip[1])
      for (ip[0] = smin[0]; ip[0] <= smax[0]; ++ip[0]) fn(ip);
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
