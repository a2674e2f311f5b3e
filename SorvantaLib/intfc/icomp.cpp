// Component numbers across all live interfaces and the excluded-component lists. Requests COMP_NEW
// and COMP_FIRST_FREE issue new numbers and never hand out a negative marker value; any other value
// is handed back. Every issued number widens the range of every live table.
#include <climits>

#include "int.h"

// The number given out by the latest COMP_FIRST_FREE request, or -1. No surface may carry it yet,
// so the search would find it free again and two requests in a row would get the same number;
// first_free_component() skips it for that reason.
static COMPONENT last_reused_comp = -1;

static void widen_ranges(COMPONENT comp) {
  for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next) {
    if (comp > T->max_comp) T->max_comp = comp;
    if (comp < T->min_comp) T->min_comp = comp;
  }
}

static int comp_in_use(COMPONENT comp) {
  for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next) {
    INTERFACE* intfc = T->interface;
    // A number equivalent to an exterior component counts as taken, while the sides of the
    // surfaces below must match exactly.
    if (equivalent_comps(comp, T->ext_comp, intfc)) return YES;
    COMPONENT_LIST* list = &excluded_comps(intfc);
    if (list->_is_comp_in_list(comp, list, intfc)) return YES;
    for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs)
      if (positive_component(*hs) == comp || negative_component(*hs) == comp) return YES;
  }
  return NO;
}

// Tries numbers upward from the smallest min_comp, or from 0 if that is negative. With a joint
// range of 2 to 5 and 2, 3 and 5 in use, it gives 4. If the range is still empty (min above max)
// it gives the start value at once.
static COMPONENT first_free_component() {
  INTERFACE_TABLE* T = interface_table_list();
  if (T == NULL) return INT_MAX;
  COMPONENT max = INT_MIN, min = INT_MAX;
  for (; T != NULL; T = T->next) {
    if (T->max_comp > max) max = T->max_comp;
    if (T->min_comp < min) min = T->min_comp;
  }
  if (min > max + 1) return (min < 0) ? 0 : min;
  for (COMPONENT c = (min < 0) ? 0 : min;; ++c) {
    if (c != last_reused_comp && !comp_in_use(c)) return c;
    if (c > max) return c + 1;
  }
}

COMPONENT new_component(COMPONENT comp) {
  COMPONENT result;
  if (comp == COMP_NONE) return COMP_NONE;
  if (comp == COMP_NEW) {
    COMPONENT max = INT_MIN;
    for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next)
      if (T->max_comp > max) max = T->max_comp;
    // With no live table, or with only negative maxima, numbering starts at 0.
    result = (max < 0) ? 0 : max + 1;
    last_reused_comp = -1;
  } else if (comp == COMP_FIRST_FREE) {
    result = first_free_component();
    last_reused_comp = result;
  } else {
    result = comp;
    last_reused_comp = -1;
  }
  widen_ranges(result);
  return result;
}

int is_excluded_comp(COMPONENT comp, INTERFACE* intfc) {
  if (intfc == NULL) return NO;
  COMPONENT_LIST* list = &excluded_comps(intfc);
  return list->_is_comp_in_list(comp, list, intfc);
}

void exclude_comp(COMPONENT comp, INTERFACE* intfc) {
  if (intfc == NULL) return;
  COMPONENT_LIST* list = &excluded_comps(intfc);
  list->_add_comp_to_list(comp, list, intfc);
}

int i_is_comp_in_list(COMPONENT comp, COMPONENT_LIST* list) {
  for (int i = 0; i < list->num_comps; ++i)
    if (list->comps[i] == comp) return YES;
  return NO;
}

int i_is_excluded_comp(COMPONENT comp, COMPONENT_LIST* list, INTERFACE* intfc) {
  if (equivalent_comps(comp, exterior_component(intfc), intfc)) return YES;
  return i_is_comp_in_list(comp, list);
}

void i_add_comp_to_list(COMPONENT comp, COMPONENT_LIST* list, INTERFACE* intfc) {
  if (i_is_comp_in_list(comp, list)) return;
  // A full array is replaced by one ten entries longer and its numbers are copied, so a pointer to
  // the old comps goes stale. A list whose comps is NULL must have num_comps 0, since the copy
  // reads num_comps entries.
  if (list->num_comps >= list->max_num_comps || list->comps == NULL) {
    int capacity = (list->comps == NULL) ? 10 : list->max_num_comps + 10;
    COMPONENT* comps = (COMPONENT*)init_table_Store(capacity * sizeof(COMPONENT), intfc);
    for (int i = 0; i < list->num_comps; ++i) comps[i] = list->comps[i];
    list->comps = comps;
    list->max_num_comps = capacity;
  }
  list->comps[list->num_comps++] = comp;
}

void reset_components_for_tests() {
  last_reused_comp = -1;
}
