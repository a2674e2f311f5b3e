// Component equivalence classes of an interface: a doubly linked list of classes, each holding at
// least two members in joining order in an array of a multiple of 5 entries (unused ones -1). No
// component is in two classes. Records come from the current interface's storage, which must be the
// interface whose classes change.
#include <cstring>

#include "int.h"

// A pair of components enters through set_equivalent_comps, and join_classes walks the interface's
// list once: the first class holding either component takes in the other, a second such class is
// folded into the first, and a pair found nowhere becomes a new class at the tail. The queries,
// the copy and the printout read the same list. Searches stop at the member count, so the -1
// entries are not compared. An array grows by being replaced, so a pointer taken before a change
// may still show the old one.
static COMPONENT* new_comp_array(int entries) {
  COMPONENT* comps = (COMPONENT*)Store(entries * sizeof(COMPONENT));
  for (int i = 0; i < entries; ++i) comps[i] = -1;
  return comps;
}

static int class_holds(const COMP_EQUIV_CLASS* e, COMPONENT comp) {
  for (int i = 0; i < e->num_comps; ++i)
    if (e->comps[i] == comp) return YES;
  return NO;
}

// A count that is a multiple of 5 may mean a full array, so the members first move to a new one
// with five more entries: a sixth member moves five into an array of ten.
static void append_member(COMP_EQUIV_CLASS* e, COMPONENT comp) {
  if (e->num_comps % 5 == 0) {
    COMPONENT* comps = new_comp_array(e->num_comps + 5);
    memcpy(comps, e->comps, e->num_comps * sizeof(COMPONENT));
    e->comps = comps;
  }
  e->comps[e->num_comps++] = comp;
}

// The links are not set here: join_classes fills in prev, and the walks that stop at a NULL next
// depend on Store giving zeroed records.
static COMP_EQUIV_CLASS* new_class(COMPONENT comp1, COMPONENT comp2) {
  COMP_EQUIV_CLASS* e = (COMP_EQUIV_CLASS*)Store(sizeof(COMP_EQUIV_CLASS));
  e->comps = new_comp_array(5);
  e->comps[0] = comp1;
  e->comps[1] = comp2;
  e->num_comps = 2;
  return e;
}

// Moves every member of `from` but `skip` to the end of `to`, keeping their order.
static void merge_class(COMP_EQUIV_CLASS* to, const COMP_EQUIV_CLASS* from, COMPONENT skip) {
  // The component `skip` is already in `to`, hence the minus one. Classes of 4 and 3 give 6, more
  // than the 5 entries that a count of 4 guarantees, so an array of ten is made; 2 and 3 give 4
  // and stay in place.
  int total = to->num_comps + from->num_comps - 1;
  if (total > ((to->num_comps + 4) / 5) * 5) {
    COMPONENT* comps = new_comp_array(((total - 1) / 5 + 1) * 5);
    memcpy(comps, to->comps, to->num_comps * sizeof(COMPONENT));
    to->comps = comps;
  }
  for (int i = 0; i < from->num_comps; ++i)
    if (from->comps[i] != skip) to->comps[to->num_comps++] = from->comps[i];
}

static void unlink_class(INTERFACE* intfc, COMP_EQUIV_CLASS* e) {
  if (e->prev != NULL)
    e->prev->next = e->next;
  else
    intfc->e_comps = e->next;
  if (e->next != NULL) e->next->prev = e->prev;
}

// With classes {1,2} and {3,4}, joining 2 and 3 first appends 3 to give {1,2,3}, then meets the
// second class, which holds 3, and appends the rest of it to give {1,2,3,4}. No later class can
// match, since no component is in two classes.
static void join_classes(COMPONENT comp1, COMPONENT comp2, INTERFACE* intfc) {
  COMP_EQUIV_CLASS* R = NULL;
  for (COMP_EQUIV_CLASS *e = intfc->e_comps, *next; e != NULL; e = next) {
    next = e->next;
    int has1 = class_holds(e, comp1), has2 = class_holds(e, comp2);
    if (has1 && has2) return;
    if (!has1 && !has2) continue;
    COMPONENT present = has1 ? comp1 : comp2, missing = has1 ? comp2 : comp1;
    if (R == NULL) {
      append_member(e, missing);
      R = e;
    } else {
      merge_class(R, e, present);
      unlink_class(intfc, e);
    }
  }
  if (R != NULL) return;
  COMP_EQUIV_CLASS* e = new_class(comp1, comp2);
  COMP_EQUIV_CLASS* last = intfc->e_comps;
  while (last != NULL && last->next != NULL) last = last->next;
  if (last == NULL)
    intfc->e_comps = e;
  else
    last->next = e;
  e->prev = last;
}

void set_equivalent_comps(COMPONENT comp1, COMPONENT comp2, INTERFACE* intfc) {
  debug_print("equiv_comp", "Entering set_equivalent_comps()\n");
  if (debugging("equiv_comp")) printf("comp1 = %d, comp2 = %d\n", comp1, comp2);
  if (comp1 != comp2) {
    join_classes(comp1, comp2, intfc);
    if (debugging("equiv_comp")) fprint_comp_equiv_lists(stdout, intfc);
  }
  debug_print("equiv_comp", "Leaving set_equivalent_comps()\n");
}

int equivalent_comps(COMPONENT comp1, COMPONENT comp2, INTERFACE* intfc) {
  if (comp1 == comp2) return YES;
  if (intfc == NULL) return NO;
  for (COMP_EQUIV_CLASS* e = intfc->e_comps; e != NULL; e = e->next)
    if (class_holds(e, comp1) && class_holds(e, comp2)) return YES;
  return NO;
}

// The result is the class's own array or, for a component without a class, one static entry that
// the next such call overwrites, so callers must neither free nor change it. COMP_NONE gives NULL
// and a count of 0.
COMPONENT* equivalent_components_list(COMPONENT comp, int* n, INTERFACE* intfc) {
  static COMPONENT comps[1];
  if (comp == COMP_NONE) {
    *n = 0;
    return NULL;
  }
  for (COMP_EQUIV_CLASS* e = (intfc != NULL) ? intfc->e_comps : NULL; e != NULL; e = e->next)
    if (class_holds(e, comp)) {
      *n = e->num_comps;
      return e->comps;
    }
  comps[0] = comp;
  *n = 1;
  return comps;
}

COMP_EQUIV_CLASS* copy_e_comps(INTERFACE* intfc) {
  COMP_EQUIV_CLASS *first = NULL, *last = NULL;
  for (COMP_EQUIV_CLASS* e = intfc->e_comps; e != NULL; e = e->next) {
    COMP_EQUIV_CLASS* copy = (COMP_EQUIV_CLASS*)Store(sizeof(COMP_EQUIV_CLASS));
    // A full array gets five spare entries in the copy: 5 members are copied into an array of 10,
    // while 3 members keep 5.
    int entries = (e->num_comps / 5 + 1) * 5;
    copy->num_comps = e->num_comps;
    copy->comps = new_comp_array(entries);
    int old_entries = ((e->num_comps + 4) / 5) * 5;
    memcpy(copy->comps, e->comps, old_entries * sizeof(COMPONENT));
    copy->prev = last;
    if (last != NULL)
      last->next = copy;
    else
      first = copy;
    last = copy;
  }
  return first;
}

void fprint_comp_equiv_lists(FILE* file, INTERFACE* intfc) {
  int num_classes = 0;
  for (COMP_EQUIV_CLASS* e = intfc->e_comps; e != NULL; e = e->next) ++num_classes;
  foutput(file);
  fprintf(file, "Equivalent Component list for interface %llu\n", interface_number(intfc));
  fprintf(file, "%d Equivalence classes\n", num_classes);
  for (COMP_EQUIV_CLASS* e = intfc->e_comps; e != NULL; e = e->next) {
    if (e->comps == NULL) {
      fprintf(file, "    0 equivalent components\n");
      continue;
    }
    fprintf(file, "    %d equivalent components ", e->num_comps);
    for (int i = 0; i < e->num_comps; ++i) fprintf(file, " %d", e->comps[i]);
    fprintf(file, "\n");
  }
  fprintf(file, "End Equivalent Component list for interface %llu\n", interface_number(intfc));
}
