// Fixed-size open-addressing map from one pointer to another, owned and sized by the caller. The
// probe runs alternately outward from the home slot (address modulo n), then through whichever side
// is left over, so it visits every slot once. Entries are never removed singly, so a key once added
// is always found before the first empty slot of its sequence.
#include "int.h"

// Slot k of the probe sequence of home slot h in a table of n slots.
static int probe_slot(int h, int k, int n) {
  int lim = (h + 1 < n - h) ? h + 1 : n - h;
  if (k == 0) return h;
  if (k < 2 * lim - 1) return (k % 2 == 1) ? h + (k + 1) / 2 : h - k / 2;
  int rest = k - (2 * lim - 1);
  if (h + lim + rest < n) return h + lim + rest;
  return rest - (n - h - lim);
}

void reset_hash_table(POINTER* table, int n) {
  for (int i = 0; i < 2 * n; ++i) table[i] = NULL;
}

static POINTER* find_slot(POINTER key, POINTER* table, int n) {
  int h = (int)(u_ptr2ull(key) % (unsigned long long)n);
  for (int k = 0; k < n; ++k) {
    POINTER* slot = table + 2 * probe_slot(h, k, n);
    if (slot[0] == NULL || slot[0] == key) return slot;
  }
  return NULL;
}

POINTER* add_to_hash_table(POINTER key, POINTER value, POINTER* table, int n) {
  POINTER* slot = find_slot(key, table, n);
  if (slot == NULL) return NULL;
  slot[0] = key;
  slot[1] = value;
  return slot;
}

POINTER find_from_hash_table(POINTER key, POINTER* table, int n) {
  POINTER* slot = find_slot(key, table, n);
  return (slot != NULL && slot[0] == key) ? slot[1] : NULL;
}
