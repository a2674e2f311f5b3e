// The boundary-state tables of front interfaces. A table is an array of entry references valid from
// index -1; the copies of an interface share its array, and the static hook record of a dimension
// hands its array to every interface made afterwards. So no table array and no entry is released
// while the run lasts: a growth gives the growing interface a new array and leaves the old one to
// those that still hold it. Every lookup checks the index range and answers NULL for "no state".
#include <cstring>
#include <vector>

#include "front.h"

// Every table array, entry, name and entry state made: for the test reset.
static std::vector<POINTER> Bstate_blocks;

static POINTER kept_block(const char* name, size_t size) {
  POINTER block = NULL;
  array_T(name, &block, 1, 1, (int)size);
  Bstate_blocks.push_back(block);
  return block;
}

static BOUNDARY_STATE** new_table_array(int n) {
  BOUNDARY_STATE** slots = (BOUNDARY_STATE**)kept_block("&fuh->_bstates", (n + 1) * sizeof(BOUNDARY_STATE*));
  return slots + 1;
}

void new_bstate_table(F_USER_HOOKS* fuh, int n) {
  fuh->_bstates = new_table_array(n);
  fuh->num_bstates = n;
}

BOUNDARY_STATE* bstate_of_index(INTERFACE* intfc, int index) {
  if (intfc == NULL || bstate_list(intfc) == NULL || index < 0 || index >= num_bstates(intfc)) return NULL;
  return bstate_list(intfc)[index];
}

BOUNDARY_STATE* boundary_state_of_hs(HYPER_SURF* hs) {
  return (hs != NULL) ? bstate_of_index(hs->interface, bstate_index(hs)) : NULL;
}

int add_bstate_to_list(BOUNDARY_STATE* bstate, INTERFACE* intfc, int index) {
  if (bstate == NULL || intfc == NULL) return -1;
  int n = num_bstates(intfc);
  if (index < 0) index = n;
  if (index >= n) {
    BOUNDARY_STATE** grown = new_table_array(index + 1);
    BOUNDARY_STATE** old = bstate_list(intfc);
    for (int i = -1; old != NULL && i < n; ++i) grown[i] = old[i];
    bstate_list(intfc) = grown;
    num_bstates(intfc) = index + 1;
  }
  BOUNDARY_STATE*& entry = bstate_list(intfc)[index];
  if (entry == NULL) entry = (BOUNDARY_STATE*)kept_block("bstate", sizeof(BOUNDARY_STATE));
  *entry = *bstate;
  if (bstate->_boundary_state_function_name != NULL) {
    size_t len = strlen(bstate->_boundary_state_function_name) + 1;
    char* name = (char*)kept_block("bstate_name", len);
    memcpy(name, bstate->_boundary_state_function_name, len);
    entry->_boundary_state_function_name = name;
  }
  size_t sizest = size_of_state(intfc);
  entry->_boundary_state = NULL;
  if (bstate->_boundary_state != NULL && sizest > 0) {
    alloc_state(intfc, &entry->_boundary_state, sizest);
    Bstate_blocks.push_back(entry->_boundary_state);
    memcpy(entry->_boundary_state, bstate->_boundary_state, sizest);
  }
  return index;
}

void release_bstate_tables_for_tests() {
  for (POINTER block : Bstate_blocks) f_ree(block, "bstate block");
  Bstate_blocks.clear();
}
