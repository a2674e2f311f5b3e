// Crossing tables laid out on an interface's topological grid for tests, as the storage set-up lays
// them out: counts, lists and store sized from the count of crossings, every node component unset.
#pragma once

#include <algorithm>

#include "front.h"

// Lays the tables out and returns the number of crossings they have room for.
inline int lay_out_crossing_tables(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  int ns = 0, nn = 0;
  grid_sizes(&T->rect_grid, &ns, &nn);
  array_T("&T->seg_crx_count", (POINTER)&T->seg_crx_count, 1, ns, (int)sizeof(int));
  const int total = count_grid_intfc_crossings3d(intfc);
  T->n_crx = total;
  T->n_grid_segs = ns;
  init_seg_crx_lists(intfc, total, ns);
  array_T("&T->components", (POINTER)&T->components, 1, nn, (int)sizeof(COMPONENT));
  std::fill(T->components, T->components + nn, -1);
  return total;
}

inline void release_crossing_tables(INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  f_ree((POINTER)T->seg_crx_count, "seg_crx_count");
  f_ree((POINTER)T->seg_crx_lists, "seg_crx_lists");
  f_ree((POINTER)T->seg_crx_lists_store, "seg_crx_lists_store");
  f_ree((POINTER)T->crx_store, "crx_store");
  f_ree((POINTER)T->components, "components");
  T->seg_crx_count = NULL;
  T->seg_crx_lists = NULL;
  T->seg_crx_lists_store = NULL;
  T->crx_store = NULL;
  T->components = NULL;
}
