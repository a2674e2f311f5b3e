// Correspondence between interfaces: direct links from each hypersurface and hypersurface boundary to
// its counterpart in the other interface of the latest copy, and a list of CORRESPOND records whose
// incidence matrix (row = new hypersurface, column = old) relates the hypersurfaces of an old and a new
// interface through splits, joins, inversions, makes and deletions. A record's arrays mirror its
// interfaces' hypersurface lists entry for entry: a make appends, a deletion moves the last entry into
// the gap, just as the lists do. Every non-null link points into a live interface: deleting an
// interface clears the links into it and frees its records.
#include <algorithm>
#include <cmath>
#include <vector>

#include "front.h"

// Keeps a process-wide doubly linked list of records and the direct links between hypersurfaces,
// and answers which hypersurface of one interface matches one of another. Copying an interface
// sets the links and adds records; the rst_cor functions then have to be called around each change
// to an interface, so that the arrays and the matrix stay in step with it. A search tries the
// direct link first, then the record of the two interfaces, and narrows several candidates by
// boundaries, the front's own test and distance. Most routines treat rows and columns alike
// through a side value, 1 for new and -1 for old.
static CORRESPOND* first_cor = NULL;
// Tail of the list, NULL exactly when first_cor is NULL. New records go behind it, which lets a
// copy pass tell older records from those it adds.
static CORRESPOND* last_cor = NULL;
// A one-shot request: the next set_correspondence_between_interfaces() that reads it as YES puts
// it back to NO.
static int add_to_correspond_list = NO;

static void trace(const char* what, const char* fname) {
  debug_print("correspond", "%s %s()\n", what, fname);
}

void set_add_to_correspond_list(int yes_no) {
  add_to_correspond_list = yes_no;
}

// ---------------------------------------------------------------------------------------------
// Records

// Which side of a record an interface is on: 1 new, -1 old, 0 neither.
static int side_of(const CORRESPOND* cor, const INTERFACE* intfc) {
  // A NULL interface belongs to neither side, so it cannot match a record by accident. If one
  // interface held both roles, the new side would win.
  if (intfc == NULL) return 0;
  if (cor->newintfc == intfc) return 1;
  if (cor->oldintfc == intfc) return -1;
  return 0;
}

// Expects side to be 1 or -1. A 0 would select the old array, so callers drop records with side 0
// before they come here.
static HYPER_SURF** side_array(CORRESPOND* cor, int side) {
  return (side > 0) ? cor->newhs : cor->oldhs;
}

static int side_count(const CORRESPOND* cor, int side) {
  return (side > 0) ? cor->num_newhs : cor->num_oldhs;
}

// Position of hs in the record's array of its side, or -1.
static int index_in_side(CORRESPOND* cor, int side, const HYPER_SURF* hs) {
  HYPER_SURF** a = side_array(cor, side);
  // Only the first side_count entries are searched; the slots behind them are spare room.
  for (int i = 0; i < side_count(cor, side); ++i)
    if (a[i] == hs) return i;
  return -1;
}

// The incidence entry of the hypersurface at `index` on `side` with the one at `other` on the other side.
static int& entry(CORRESPOND* cor, int side, int index, int other) {
  // Returns a reference, so one loop can read and write rows as well as columns. Index 2 and other
  // 0 mean incmtrx[2][0] on the new side and incmtrx[0][2] on the old side.
  return (side > 0) ? cor->incmtrx[index][other] : cor->incmtrx[other][index];
}

// Copies the row (new side) or column (old side) `from` onto `to`.
static void copy_line(CORRESPOND* cor, int side, int from, int to) {
  for (int k = 0; k < side_count(cor, -side); ++k) entry(cor, side, to, k) = entry(cor, side, from, k);
}

static void zero_line(CORRESPOND* cor, int side, int index) {
  for (int k = 0; k < side_count(cor, -side); ++k) entry(cor, side, index, k) = 0;
}

static void storage_report(const char* when) {
  if (!debugging("CORR_storage")) return;
  printf("expand_correspondence_struct %s\n", when);
  long_alloc_view(stdout);
}

// Makes room for n_new more rows and n_old more columns; the arguments are additions, not totals.
// The in-use counts stay as they are, and the caller raises them when it fills the slots. On
// failure the record keeps its former arrays.
int expand_correspondence_struct(CORRESPOND* cor, int n_new, int n_old) {
  if (cor == NULL) return NO;
  // The spaces count free slots, and the comparison is strict: with one free slot, a request for
  // one more already reallocates, and a side with no free slot does so even when asked for 0.
  if (n_new < cor->newhs_space && n_old < cor->oldhs_space) return YES;
  storage_report("(start)");
  // With 3 new and 2 old in use and a request for 1 and 0, this gives 24 rows and 22 columns, and
  // so free spaces of 21 and 20 below.
  int rows = cor->num_newhs + n_new + 20;
  int cols = cor->num_oldhs + n_old + 20;
  HYPER_SURF **new_oldhs = NULL, **new_newhs = NULL;
  int** new_incmtrx = NULL;
  array_T("&new_oldhs", (POINTER)&new_oldhs, 1, cols, (int)sizeof(HYPER_SURF*));
  array_T("&new_newhs", (POINTER)&new_newhs, 1, rows, (int)sizeof(HYPER_SURF*));
  array_T("&new_incmtrx", (POINTER)&new_incmtrx, 2, rows, cols, (int)sizeof(int));
  // Nothing in the record has been changed yet, so giving up here leaves it usable at its old
  // size.
  if (new_oldhs == NULL || new_newhs == NULL || new_incmtrx == NULL) {
    free_these(3, new_oldhs, new_newhs, new_incmtrx);
    return NO;
  }
  for (int j = 0; j < cor->num_oldhs; ++j) new_oldhs[j] = cor->oldhs[j];
  for (int i = 0; i < cor->num_newhs; ++i) {
    new_newhs[i] = cor->newhs[i];
    for (int j = 0; j < cor->num_oldhs; ++j) new_incmtrx[i][j] = cor->incmtrx[i][j];
  }
  storage_report("(middle)");
  // The old arrays can go only now, after their entries have been copied; the record takes over
  // ownership of the new ones.
  f_ree((POINTER)cor->incmtrx, "crspd->incmtrx");
  f_ree((POINTER)cor->newhs, "crspd->newhs");
  f_ree((POINTER)cor->oldhs, "crspd->oldhs");
  cor->incmtrx = new_incmtrx;
  cor->newhs = new_newhs;
  cor->oldhs = new_oldhs;
  cor->newhs_space = rows - cor->num_newhs;
  cor->oldhs_space = cols - cor->num_oldhs;
  storage_report("(end)");
  return YES;
}

// Releases the record and its three arrays but does not take it out of the list, so a listed
// record must be unhooked by the caller.
static void free_correspondence(CORRESPOND* cor) {
  f_ree((POINTER)cor->incmtrx, "corrspnd->incmtrx");
  f_ree((POINTER)cor->newhs, "corrspnd->newhs");
  f_ree((POINTER)cor->oldhs, "corrspnd->oldhs");
  f_ree((POINTER)cor, "corrspnd");
}

// Does no bounds check: the array must already have room for the interface's whole hypersurface
// list. The list order becomes the row or column order.
static void fill_side(HYPER_SURF** a, INTERFACE* intfc) {
  int n = 0;
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs) a[n++] = *hs;
}

// Allocates a record, sizes and fills it from the two interfaces, and appends it to the list. It
// is linked in as the last step, so a failure leaves the list untouched and *pcor NULL. The caller
// still has to set the incidence entries.
int init_correspondence_struct(CORRESPOND** pcor, INTERFACE* oldintfc, INTERFACE* newintfc, int num_oldhs,
                               int num_newhs) {
  debug_print("correspond", "Initializing correspondence struct between ");
  debug_print("correspond", "old interface %llu and new interface %llu\n", interface_number(oldintfc),
              interface_number(newintfc));
  debug_print("correspond", "num_oldhs = %d, num_newhs = %d\n", num_oldhs, num_newhs);
  if (debugging("correspond")) {
    print_interface(oldintfc);
    print_interface(newintfc);
  }
  // The arrays hold the interfaces' lists, whatever counts the caller names.
  num_oldhs = size_of_pointers(oldintfc->hss);
  num_newhs = size_of_pointers(newintfc->hss);
  CORRESPOND* cor = NULL;
  array_T("&crspd", (POINTER)&cor, 1, 1, (int)sizeof(CORRESPOND));
  *pcor = cor;
  if (cor == NULL) return NO;
  cor->oldintfc = oldintfc;
  cor->newintfc = newintfc;
  // Needs the fresh record's counts and spaces to read zero: the sizes are computed from them, and
  // large spaces would make the call return without allocating.
  if (!expand_correspondence_struct(cor, num_newhs, num_oldhs)) {
    debug_print("correspond", "Not enough space in init_correspondence_struct()\n");
    free_correspondence(cor);
    *pcor = NULL;
    return NO;
  }
  fill_side(cor->oldhs, oldintfc);
  fill_side(cor->newhs, newintfc);
  cor->num_oldhs = num_oldhs;
  cor->num_newhs = num_newhs;
  // The expansion reported the room as if no entry were in use. With 3 old hypersurfaces it makes
  // 23 columns, and taking off the 3 leaves 20 free.
  cor->oldhs_space -= num_oldhs;
  cor->newhs_space -= num_newhs;
  // Appending at the tail keeps older records in front, so a search by interface pair finds the
  // oldest match first.
  cor->prev = last_cor;
  cor->next = NULL;
  if (last_cor != NULL)
    last_cor->next = cor;
  else
    first_cor = cor;
  last_cor = cor;
  debug_print("correspond", "new correspondence structure = %p\n", (void*)cor);
  return YES;
}

static void show_new_record(CORRESPOND* cor) {
  if (!debugging("correspond")) return;
  printf("New CORRESPOND structure\n");
  print_correspondence(cor);
}

// For every record up to `stop` that has `oldintfc` on one side, a record that relates `newintfc`, the
// copy of `oldintfc`, in the same role, with the same incidence entries.
static int copy_correspondence(INTERFACE* oldintfc, INTERFACE* newintfc, CORRESPOND* stop) {
  trace("Entered", "copy_correspondence");
  // The walk ends at stop because the records made here are appended behind it. Going on would
  // also reach a record just made for this very copy and relate newintfc to itself.
  for (CORRESPOND* s = first_cor; s != NULL; s = (s == stop) ? NULL : s->next) {
    int side = side_of(s, oldintfc);
    if (side == 0) continue;
    debug_print("correspond", "copying correspond structure %p\n", (void*)s);
    if (debugging("correspond")) print_correspondence(s);
    debug_print("correspond", "oldintfc = %llu, newintfc = %llu, num_hs = %d\n", interface_number(oldintfc),
                interface_number(newintfc), side_count(s, side));
    debug_print("correspond", "crsdp->oldintfc = %llu, crspd->newintfc = %llu\n",
                interface_number(s->oldintfc), interface_number(s->newintfc));
    CORRESPOND* cor = NULL;
    // The copy steps into the role its original had: on the old side it becomes the old interface,
    // and otherwise the new one, while the partner stays the same.
    int made = (side < 0)
                   ? init_correspondence_struct(&cor, newintfc, s->newintfc, s->num_oldhs, s->num_newhs)
                   : init_correspondence_struct(&cor, s->oldintfc, newintfc, s->num_oldhs, s->num_newhs);
    // Records already added for earlier matches stay in the list when a later one fails.
    if (!made) {
      trace("Left", "copy_correspondence");
      return NO;
    }
    // Entries are carried over by position, which assumes that the copy lists its hypersurfaces in
    // the original's order. The minimum keeps the loops within both records if the list lengths
    // differ.
    for (int i = 0; i < std::min(s->num_newhs, cor->num_newhs); ++i)
      for (int j = 0; j < std::min(s->num_oldhs, cor->num_oldhs); ++j) cor->incmtrx[i][j] = s->incmtrx[i][j];
    show_new_record(cor);
  }
  trace("Left", "copy_correspondence");
  return YES;
}

// Meant to follow a copy of oldintfc to newintfc directly, as it turns the copied-to and
// copied-from pointers into direct links. It then adds a record for the pair if one was requested,
// and repeats the older records of oldintfc for the copy. Earlier direct links of both interfaces
// are overwritten.
int set_correspondence_between_interfaces(INTERFACE* oldintfc, INTERFACE* newintfc) {
  debug_print("correspond", "Setting correspondence between oldintfc %llu and ", interface_number(oldintfc));
  debug_print("correspond", "newintfc %llu\n", interface_number(newintfc));
  for (HYPER_SURF_BOUNDARY** b = oldintfc->hses; b && *b; ++b)
    correspond_hyper_surf_bdry(*b) = hsb_copied_to(*b);
  for (HYPER_SURF_BOUNDARY** b = newintfc->hses; b && *b; ++b)
    correspond_hyper_surf_bdry(*b) = hsb_copied_from(*b);
  for (HYPER_SURF** hs = oldintfc->hss; hs && *hs; ++hs) correspond_hyper_surf(*hs) = hs_copied_to(*hs);
  for (HYPER_SURF** hs = newintfc->hss; hs && *hs; ++hs) correspond_hyper_surf(*hs) = hs_copied_from(*hs);
  int num_oldhs = size_of_pointers(oldintfc->hss);
  int num_newhs = size_of_pointers(newintfc->hss);
  debug_print("correspond", "number of old hypersurfaces = %d\n", num_oldhs);
  debug_print("correspond", "number of new hypersurfaces = %d\n", num_newhs);
  // The diagonal set below pairs hypersurfaces by position, which makes sense only for equally
  // long lists, so a mismatch ends the run.
  if (num_oldhs != num_newhs) {
    screen(
        "ERROR in set_correspondence_between_interfaces(), different number of hyper surfaces on "
        "interfaces\n");
    screen("num_oldhs = %d, num_newhs = %d\n", num_oldhs, num_newhs);
    clean_up(ERROR);
  }
  // Remembers the tail before the new record is appended, so that copy_correspondence() does not
  // treat that record as one to copy.
  CORRESPOND* stop = last_cor;
  if (add_to_correspond_list == YES) {
    add_to_correspond_list = NO;
    CORRESPOND* cor = NULL;
    if (!init_correspondence_struct(&cor, oldintfc, newintfc, num_oldhs, num_newhs)) return NO;
    // Entry i of one list is paired with entry i of the other; two hypersurfaces set [0][0] and
    // [1][1] and leave the rest alone.
    for (int i = 0; i < std::min(cor->num_newhs, cor->num_oldhs); ++i)
      cor->incmtrx[i][i] = CORRESPONDS | SAME_ORIENTATION;
    show_new_record(cor);
  }
  // A NULL stop means that the list was empty on entry, so there are no older records to repeat.
  if (stop != NULL && !copy_correspondence(oldintfc, newintfc, stop)) return NO;
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Links

// Clears the direct link of hs and, when it has one, its counterpart's link.
static void unlink_pair(HYPER_SURF* hs) {
  if (hs == NULL) return;
  // The counterpart has to be read before the own link is cleared, or there would be no way left
  // to reach it.
  HYPER_SURF* counterpart = correspond_hyper_surf(hs);
  if (counterpart != NULL) correspond_hyper_surf(counterpart) = NULL;
  correspond_hyper_surf(hs) = NULL;
}

// Clears this interface's side alone; hypersurfaces of other interfaces that point here keep their
// links.
void set_correspond_hyper_surfaces_to_NULL(INTERFACE* intfc) {
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs) correspond_hyper_surf(*hs) = NULL;
}

void set_correspond_hyper_surf_bdrys_to_NULL(INTERFACE* intfc) {
  for (HYPER_SURF_BOUNDARY** b = intfc->hses; b && *b; ++b) correspond_hyper_surf_bdry(*b) = NULL;
}

// A link that must go when `intfc` goes: into it, or to a record already deleted from its interface
// (whose storage may be the one released).
template <typename T>
static void drop_if_into(T*& link, const INTERFACE* intfc) {
  // Reads the interface field through the link, so the linked object must still be readable. This
  // has to run before the storage of intfc is released.
  if (link != NULL && (link->interface == intfc || link->interface == NULL)) link = NULL;
}

// Visits the other interfaces in the table and clears their direct, copied-from and copied-to
// links. The records are handled separately by rst_cor_after_delete_interface().
void remove_corresponds_to_deleted_interface(INTERFACE* intfc) {
  for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next) {
    INTERFACE* other = T->interface;
    // Links held by the interface being deleted disappear with it, so it needs no pass of its own.
    if (other == intfc) continue;
    for (HYPER_SURF** hs = other->hss; hs && *hs; ++hs) {
      drop_if_into(correspond_hyper_surf(*hs), intfc);
      drop_if_into(hs_copied_from(*hs), intfc);
      drop_if_into(hs_copied_to(*hs), intfc);
    }
    for (HYPER_SURF_BOUNDARY** b = other->hses; b && *b; ++b) {
      drop_if_into(correspond_hyper_surf_bdry(*b), intfc);
      drop_if_into(hsb_copied_from(*b), intfc);
      drop_if_into(hsb_copied_to(*b), intfc);
    }
  }
}

void rst_cor_after_delete_interface(INTERFACE* intfc) {
  trace("Entered", "rst_cor_after_delete_interface");
  CORRESPOND* next = NULL;
  for (CORRESPOND* cor = first_cor; cor != NULL; cor = next) {
    // The successor is saved first because cor may be freed before the loop steps on.
    next = cor->next;
    if (side_of(cor, intfc) == 0) continue;
    debug_print("correspond",
                "In rst_cor_after_delete_interface(),\n\tintfc = %llu, deleting correspond = %p\n",
                interface_number(intfc), (void*)cor);
    // A missing neighbour means that cor is an end of the list, so the head or tail pointer moves
    // instead. Deleting the sole record leaves both NULL.
    if (cor->prev != NULL)
      cor->prev->next = cor->next;
    else
      first_cor = cor->next;
    if (cor->next != NULL)
      cor->next->prev = cor->prev;
    else
      last_cor = cor->prev;
    free_correspondence(cor);
  }
  trace("Left", "rst_cor_after_delete_interface");
}

// Empties the list and the pending request, but leaves the direct links on the hypersurfaces as
// they are.
void reset_correspondence_for_tests() {
  while (first_cor != NULL) {
    CORRESPOND* next = first_cor->next;
    free_correspondence(first_cor);
    first_cor = next;
  }
  last_cor = NULL;
  add_to_correspond_list = NO;
}

CORRESPOND* correspondence_list() {
  return first_cor;
}

// ---------------------------------------------------------------------------------------------
// Upkeep after surgery

static void show_changed(CORRESPOND* cor) {
  if (debugging("correspond")) print_correspondence(cor);
}

// Adds hs at the end of its side in each record of its interface, with no correspondence to
// anything. This matches an interface list to which hs has just been appended. On NO, records
// nearer the head may already contain hs.
int rst_cor_after_make_hyper_surf(HYPER_SURF* hs) {
  trace("Entered", "rst_cor_after_make_hyper_surf");
  correspond_hyper_surf(hs) = NULL;
  for (CORRESPOND* cor = first_cor; cor != NULL; cor = cor->next) {
    int side = side_of(cor, hs->interface);
    if (side == 0) continue;
    if (!expand_correspondence_struct(cor, (side > 0) ? 1 : 0, (side < 0) ? 1 : 0)) {
      trace("Left", "rst_cor_after_make_hyper_surf");
      return NO;
    }
    int index = side_count(cor, side);
    side_array(cor, side)[index] = hs;
    // The new row or column is cleared explicitly, so the hypersurface cannot pick up a
    // correspondence from whatever the spare slots hold.
    zero_line(cor, side, index);
    if (side > 0) {
      ++cor->num_newhs;
      --cor->newhs_space;
    } else {
      ++cor->num_oldhs;
      --cor->oldhs_space;
    }
    show_changed(cor);
  }
  trace("Left", "rst_cor_after_make_hyper_surf");
  return YES;
}

int rst_cor_after_delete_hyper_surf(HYPER_SURF* hs) {
  trace("Entered", "rst_cor_after_delete_hyper_surf");
  // Clears the counterpart's link to keep it from pointing at a deleted hypersurface; the link of
  // hs itself is left.
  if (correspond_hyper_surf(hs) != NULL) correspond_hyper_surf(correspond_hyper_surf(hs)) = NULL;
  for (CORRESPOND* cor = first_cor; cor != NULL; cor = cor->next) {
    int side = side_of(cor, hs->interface);
    int index = (side != 0) ? index_in_side(cor, side, hs) : -1;
    if (index < 0) continue;
    int last = side_count(cor, side) - 1;
    HYPER_SURF** a = side_array(cor, side);
    // Moving the last entry keeps the array in step with the interface's list: deleting b from a,
    // b, c, d gives a, d, c.
    a[index] = a[last];
    a[last] = NULL;
    // The matrix line has to move with its hypersurface, or d would inherit b's correspondences.
    // Copying comes before clearing; if hs is itself the last entry, the line is copied onto
    // itself and then cleared.
    copy_line(cor, side, last, index);
    zero_line(cor, side, last);
    if (side > 0) {
      --cor->num_newhs;
      ++cor->newhs_space;
    } else {
      --cor->num_oldhs;
      ++cor->oldhs_space;
    }
    show_changed(cor);
  }
  trace("Left", "rst_cor_after_delete_hyper_surf");
  return YES;
}

// Gives the joined hypersurface the combined correspondences of its two parts. The three must be
// present in the records, so this belongs after hs has been added and before hs1 and hs2 are
// deleted. A missing one stops the walk with NO, leaving earlier records already merged.
int rst_cor_after_join_hypersurfaces(HYPER_SURF* hs1, HYPER_SURF* hs2, HYPER_SURF* hs) {
  trace("Entered", "rst_cor_after_join_hypersurfaces");
  if (debugging("correspond")) {
    printf("hs1:\n");
    print_hypersurface(hs1);
    printf("hypersurf 1 = %llu\n", hypersurface_number(hs1));
    printf("hs2:\n");
    print_hypersurface(hs2);
    printf("hypersurf 2 = %llu\n", hypersurface_number(hs2));
    printf("hs:\n");
    print_hypersurface(hs);
    printf("hypersurf = %llu\n", hypersurface_number(hs));
  }
  unlink_pair(hs1);
  unlink_pair(hs2);
  correspond_hyper_surf(hs) = NULL;
  int status = YES;
  for (CORRESPOND* cor = first_cor; cor != NULL && status == YES; cor = cor->next) {
    int side = side_of(cor, hs->interface);
    if (side == 0) continue;
    int i1 = index_in_side(cor, side, hs1), i2 = index_in_side(cor, side, hs2);
    int i = index_in_side(cor, side, hs);
    if (i1 < 0 || i2 < 0 || i < 0) {
      status = NO;
      break;
    }
    // Bits are combined with OR, so whatever matched either part matches the whole: an entry of 0
    // joined with CORRESPONDS | SAME_ORIENTATION becomes the latter.
    for (int k = 0; k < side_count(cor, -side); ++k)
      entry(cor, side, i, k) = entry(cor, side, i1, k) | entry(cor, side, i2, k);
    show_changed(cor);
  }
  trace("Left", "rst_cor_after_join_hypersurfaces");
  return status;
}

// Gives each of the n hypersurfaces `to` a copy of the row or column of `from` in every record of their
// interface; NO when one of them is missing from such a record.
static int copy_incidence(HYPER_SURF* from, HYPER_SURF** to, int n) {
  for (CORRESPOND* cor = first_cor; cor != NULL; cor = cor->next) {
    int side = side_of(cor, from->interface);
    if (side == 0) continue;
    int i = index_in_side(cor, side, from);
    if (i < 0) return NO;
    for (int k = 0; k < n; ++k) {
      int j = index_in_side(cor, side, to[k]);
      if (j < 0) return NO;
      // The source line stays in place, so the original and the pieces share the same matches
      // until the original is deleted.
      copy_line(cor, side, i, j);
    }
    show_changed(cor);
  }
  return YES;
}

// Both pieces inherit the matches of c. They must already be in the records and c must not have
// been removed from them yet, otherwise copy_incidence() returns NO.
int rst_cor_after_split_curve(CURVE* c, CURVE** curves) {
  trace("Entered", "rst_cor_after_split_curve");
  if (debugging("correspond")) {
    printf("curve:\n");
    print_curve(c);
    printf("hypersurf of curve = %llu\n", hypersurface_number(c->hs));
    printf("curves[0]:\n");
    print_curve(curves[0]);
    printf("hypersurf of curves[0] = %llu\n", hypersurface_number(curves[0]->hs));
    printf("curves[1]:\n");
    print_curve(curves[1]);
    printf("hypersurf of curves[1] = %llu\n", hypersurface_number(curves[1]->hs));
  }
  HYPER_SURF* hs = Hyper_surf(c);
  // One direct link cannot stand for two pieces, so the links are dropped and later searches
  // decide through the records.
  unlink_pair(hs);
  unlink_pair(Hyper_surf(curves[0]));
  unlink_pair(Hyper_surf(curves[1]));
  HYPER_SURF* pieces[2] = {Hyper_surf(curves[0]), Hyper_surf(curves[1])};
  int status = copy_incidence(hs, pieces, 2);
  trace("Left", "rst_cor_after_split_curve");
  return status;
}

int rst_cor_after_invert_curve(CURVE* c) {
  trace("Entered", "rst_cor_after_invert_curve");
  HYPER_SURF* hs = Hyper_surf(c);
  // A direct link carries no orientation, so it cannot express the reversal and is dropped; the
  // matrix can record it.
  unlink_pair(hs);
  for (CORRESPOND* cor = first_cor; cor != NULL; cor = cor->next) {
    int side = side_of(cor, hs->interface);
    int i = (side != 0) ? index_in_side(cor, side, hs) : -1;
    if (i < 0) continue;
    // Flips the orientation bit only where a correspondence exists, so an empty entry stays 0. A
    // second inversion restores the first state.
    for (int k = 0; k < side_count(cor, -side); ++k)
      if (entry(cor, side, i, k) & CORRESPONDS) entry(cor, side, i, k) ^= SAME_ORIENTATION;
    show_changed(cor);
  }
  trace("Left", "rst_cor_after_invert_curve");
  return YES;
}

// Lets c2 take over the matches of c1 in the records. A NULL c2 means that there is no second
// curve, and dropping the direct link of c1 is then the whole job.
int rst_cor_after_attach_curve_to_node(CURVE* c1, CURVE* c2) {
  trace("Entered", "rst_cor_after_attach_curve_to_node");
  if (debugging("correspond")) {
    printf("c1:\n");
    print_curve(c1);
    printf("c2:\n");
    print_curve(c2);
  }
  HYPER_SURF* hs1 = Hyper_surf(c1);
  unlink_pair(hs1);
  if (c2 == NULL) {
    trace("Left", "rst_cor_after_attach_curve_to_node");
    return YES;
  }
  HYPER_SURF* hs2 = Hyper_surf(c2);
  // Only the link of c2 itself is cleared here, unlike c1, whose counterpart was cleared too.
  correspond_hyper_surf(hs2) = NULL;
  int status = copy_incidence(hs1, &hs2, 1);
  trace("Left", "rst_cor_after_attach_curve_to_node");
  return status;
}

// Makes hs match nothing while keeping its place in the records, so positions still agree with the
// interface's list.
void zero_corr_of_hyper_surf(HYPER_SURF* hs) {
  trace("Entered", "zero_corr_of_hyper_surf");
  unlink_pair(hs);
  for (CORRESPOND* cor = first_cor; cor != NULL; cor = cor->next) {
    int side = side_of(cor, hs->interface);
    int i = (side != 0) ? index_in_side(cor, side, hs) : -1;
    if (i >= 0) zero_line(cor, side, i);  // a record without hs has nothing to clear
  }
  trace("Left", "zero_corr_of_hyper_surf");
}

// ---------------------------------------------------------------------------------------------
// Searches

// The record relating the two interfaces in either role, or NULL.
static CORRESPOND* correspondence_between(const INTERFACE* a, const INTERFACE* b) {
  // Either role order matches, so callers must use side_of() to learn which interface provides the
  // rows. The first match in list order wins.
  for (CORRESPOND* cor = first_cor; cor != NULL; cor = cor->next)
    if ((cor->oldintfc == a && cor->newintfc == b) || (cor->oldintfc == b && cor->newintfc == a)) return cor;
  return NULL;
}

// Position of a record in the list, from 1.
static int record_number(const CORRESPOND* cor) {
  // For a record that is not in the list, the walk runs to the end and gives one more than the
  // number of records.
  int n = 1;
  for (CORRESPOND* s = first_cor; s != NULL && s != cor; s = s->next) ++n;
  return n;
}

static int in_list(HYPER_SURF_BOUNDARY* hsb, CURVE** curves) {
  for (CURVE** c = curves; c && *c; ++c)
    if ((*c)->hsb == hsb) return YES;
  return NO;
}

// Checks whether hs lies in intfc and has the requested boundaries on its positive and negative
// sides. A NULL or empty list puts no condition on its side. The first test also rejects a direct
// link that leads into some interface other than the one asked for.
int corresponding_boundaries_are_consistent(HYPER_SURF* hs, HYPER_SURF_BOUNDARY** p_hsb,
                                            HYPER_SURF_BOUNDARY** n_hsb, INTERFACE* intfc) {
  if (hs == NULL || intfc == NULL || hs->interface != intfc) return NO;
  if (intfc->dim == 2) {
    CURVE* c = Curve_of_hs(hs);
    // In two dimensions the positive boundary is the start node and the negative one the end node,
    // so only the first entry of each list counts.
    if (p_hsb != NULL && p_hsb[0] != NULL && p_hsb[0] != c->start->hsb) return NO;
    if (n_hsb != NULL && n_hsb[0] != NULL && n_hsb[0] != c->end->hsb) return NO;
  } else if (intfc->dim == 3) {
    SURFACE* s = Surface_of_hs(hs);
    // Each requested boundary must be among the surface's curves, but the surface may have further
    // ones that were not requested.
    for (HYPER_SURF_BOUNDARY** b = p_hsb; b && *b; ++b)
      if (!in_list(*b, s->pos_curves)) return NO;
    for (HYPER_SURF_BOUNDARY** b = n_hsb; b && *b; ++b)
      if (!in_list(*b, s->neg_curves)) return NO;
  }
  return YES;
}

// The squared distance from `coords` to the nearest point of hypersurface `hs` of `intfc`.
static double sqr_distance_to(double* coords, COMPONENT comp, int bdry, HYPER_SURF* hs, INTERFACE* intfc) {
  double on[MAXD], t;
  HYPER_SURF_ELEMENT* hse = NULL;
  HYPER_SURF* hs_on = NULL;
  // Without a nearest point there is no distance to compare, so a failure ends the run.
  if (!nearest_interface_point(coords, comp, intfc, bdry, hs, on, &t, &hse, &hs_on)) {
    screen("ERROR in closest_curve_in_list(), nearest_interface_point() failed\n");
    clean_up(ERROR);
  }
  double d2 = 0.0;
  for (int i = 0; i < intfc->dim; ++i) d2 += (coords[i] - on[i]) * (coords[i] - on[i]);
  return d2;
}

// Narrows the NULL-terminated list by walking the points of hs and keeping, at each point, the
// candidates nearest to it, until one is left or the points run out. It handles two-dimensional
// interfaces and returns NULL for others.
HYPER_SURF* closest_hyper_surf_in_list(HYPER_SURF* hs, HYPER_SURF** list, INTERFACE* intfc) {
  if (hs == NULL || intfc == NULL || intfc->dim != 2 || list == NULL || list[0] == NULL) return NULL;
  CURVE* c = Curve_of_hs(hs);
  COMPONENT comp = negative_component(hs);
  int bdry = is_bdry(c) ? YES : NO;
  std::vector<HYPER_SURF*> left;
  for (HYPER_SURF** h = list; *h; ++h) left.push_back(*h);
  std::vector<double> d2(left.size());
  // Points alternately from both ends inward: b_front walks forward from the start, b_back backward.
  BOND* b_front = c->first;
  // With four points the order is p0, p3, p1, p2, so candidates that part from the curve near
  // either end are dropped early.
  BOND* b_back = c->last;
  int taken = 0, total = c->num_points;
  for (int k = 0; left.size() > 1 && taken < total; ++k, ++taken) {
    POINT* p;
    if (k % 2 == 0) {
      p = b_front->start;
      b_front = b_front->next;
    } else {
      p = b_back->end;
      b_back = b_back->prev;
    }
    double dmin = HUGE_VAL;
    for (size_t i = 0; i < left.size(); ++i) {
      d2[i] = sqr_distance_to(Coords(p), comp, bdry, left[i], intfc);
      dmin = std::min(dmin, d2[i]);
    }
    // Compacts the list in place; kept never passes i, so no unread candidate is overwritten.
    // Squared distances 4, 1, 1 keep the second and third, and since the minimum belongs to one of
    // them, at least one survives.
    size_t kept = 0;
    for (size_t i = 0; i < left.size(); ++i)
      if (d2[i] <= dmin) left[kept++] = left[i];
    left.resize(kept);
  }
  return left.empty() ? NULL : left[0];  // candidates equally near everywhere: the first of them
}

// Prints the reason for the failure, then the inputs and both interfaces. Kind 1 arrives with a
// NULL cor, which print_correspondence() accepts; kind 2 needs a record to number.
void error_in_find_correspond_hyper_surface(int kind, HYPER_SURF* hs, CORRESPOND* cor,
                                            HYPER_SURF_BOUNDARY** p_hsb, HYPER_SURF_BOUNDARY** n_hsb,
                                            INTERFACE* intfc) {
  printf("ERROR - in find_correspond_hyper_surface(), ");
  printf("Unable to find hypersurface corresponding to hypersurface %d ", (int)hypersurface_number(hs));
  printf("on interface %d.\n", (int)interface_number(intfc));
  switch (kind) {
    case 1:
      printf("Correspond structure not found\n");
      break;
    case 2:
      printf("index of hypersurface %d in correspond structure %d = ERROR\n", (int)hypersurface_number(hs),
             record_number(cor));
      break;
    case 3:
      printf("No correspond candidates found\n");
      break;
    case 4:
      printf("All correspond candidates eliminated\n");
      break;
  }
  printf("Input hypersurface %llu\n", hypersurface_number(hs));
  print_hypersurface(hs);
  printf("Positive hypersurface boundary list\n");
  print_hypersurface_boundaries(p_hsb);
  printf("Negative hypersurface boundary list\n");
  print_hypersurface_boundaries(n_hsb);
  printf("Corresponding interface\n");
  print_interface(intfc);
  printf("Interface of input hypersurface %llu\n", hypersurface_number(hs));
  print_interface(hs->interface);
  print_correspondence(cor);
}

// Ends a failed search: the report under the debug key, then NULL.
static HYPER_SURF* not_found(int kind, HYPER_SURF* hs, CORRESPOND* cor, HYPER_SURF_BOUNDARY** p_hsb,
                             HYPER_SURF_BOUNDARY** n_hsb, INTERFACE* intfc) {
  if (debugging("correspond")) error_in_find_correspond_hyper_surface(kind, hs, cor, p_hsb, n_hsb, intfc);
  trace("Left", "find_correspond_hyper_surface");
  return NULL;
}

// Finds the match of hs in intfc, or NULL. The boundary lists narrow the choice and are given in
// the orientation of hs. It reads the links and records without changing them, so the result is
// only as current as the upkeep calls.
HYPER_SURF* find_correspond_hyper_surface(HYPER_SURF* hs, HYPER_SURF_BOUNDARY** p_hsb,
                                          HYPER_SURF_BOUNDARY** n_hsb, Front* front, INTERFACE* intfc) {
  if (hs == NULL) return NULL;
  // Within its own interface a hypersurface is its own match, whatever the boundary lists say.
  if (hs->interface == intfc) return hs;
  trace("Entered", "find_correspond_hyper_surface");
  debug_print("correspond", "hs = %llu, intfc = %llu\n", hypersurface_number(hs), interface_number(intfc));
  debug_print("correspond", "*p_hsb = %llu, *n_hsb = %llu\n",
              hypersurface_boundary_number(p_hsb ? p_hsb[0] : NULL),
              hypersurface_boundary_number(n_hsb ? n_hsb[0] : NULL));
  HYPER_SURF* direct = correspond_hyper_surf(hs);
  // The direct link needs no search, but it is trusted only if it leads into intfc and its
  // boundaries agree; otherwise the records decide.
  if (corresponding_boundaries_are_consistent(direct, p_hsb, n_hsb, intfc)) {
    trace("Left", "find_correspond_hyper_surface");
    return direct;
  }
  CORRESPOND* cor = correspondence_between(hs->interface, intfc);
  if (cor == NULL) return not_found(1, hs, cor, p_hsb, n_hsb, intfc);
  if (debugging("correspond")) {
    printf("Correspond structure\n");
    print_correspondence(cor);
  }
  // The input may be on either side of the record; the candidates come from the opposite side,
  // -side.
  int side = side_of(cor, hs->interface);
  int index = index_in_side(cor, side, hs);
  debug_print("correspond", "Index of hypersurface %llu in correspond %p = %d\n", hypersurface_number(hs),
              (void*)cor, index);
  if (index < 0) return not_found(2, hs, cor, p_hsb, n_hsb, intfc);

  std::vector<HYPER_SURF*> candidates;
  std::vector<int> same_orient;
  HYPER_SURF** other = side_array(cor, -side);
  for (int k = 0; k < side_count(cor, -side); ++k) {
    debug_print("correspond", "Testing hypersurface %llu\n", hypersurface_number(other[k]));
    int e = entry(cor, side, index, k);
    // SAME_ORIENTATION alone does not make a candidate; the CORRESPONDS bit is required.
    if (!(e & CORRESPONDS)) continue;
    if (debugging("correspond")) {
      printf("Possible correspondence\n");
      print_hypersurface(other[k]);
    }
    debug_print("correspond", "Adding %llu to hypersurface list\n", hypersurface_number(other[k]));
    candidates.push_back(other[k]);
    same_orient.push_back((e & SAME_ORIENTATION) ? YES : NO);
  }
  if (candidates.empty()) return not_found(3, hs, cor, p_hsb, n_hsb, intfc);
  // A sole candidate is returned at once, without testing its boundaries or asking the front;
  // those tests serve to choose among several.
  if (candidates.size() == 1) {
    trace("Left", "find_correspond_hyper_surface");
    return candidates[0];
  }

  std::vector<HYPER_SURF*> kept;
  for (size_t k = 0; k < candidates.size(); ++k) {
    HYPER_SURF* cand = candidates[k];
    debug_print("correspond", "Testing hypersurface %llu\n", hypersurface_number(cand));
    // A reversed candidate starts where hs ends, so the two boundary lists change places before
    // they are compared.
    HYPER_SURF_BOUNDARY** p = same_orient[k] ? p_hsb : n_hsb;
    HYPER_SURF_BOUNDARY** n = same_orient[k] ? n_hsb : p_hsb;
    if (!corresponding_boundaries_are_consistent(cand, p, n, intfc)) continue;
    debug_print("correspond", "Hypersurface boundary information agrees\n");
    // The front's test is optional and receives the lists already swapped to the candidate's
    // orientation.
    if (front != NULL && front->correspondence_is_possible != NULL) {
      if (!front->correspondence_is_possible(hs, cand, p, n)) continue;
      debug_print("correspond", "Physics dependent information agrees\n");
    }
    kept.push_back(cand);
  }
  if (kept.empty()) return not_found(3, hs, cor, p_hsb, n_hsb, intfc);
  if (kept.size() == 1) {
    trace("Left", "find_correspond_hyper_surface");
    return kept[0];
  }
  // closest_hyper_surf_in_list() finds the end of its list by a NULL entry, which the vector does
  // not have by itself.
  kept.push_back(NULL);
  HYPER_SURF* closest = closest_hyper_surf_in_list(hs, kept.data(), intfc);
  // Distance decides in two dimensions only, so several remaining candidates in three dimensions
  // end here as not found.
  if (closest == NULL) return not_found(4, hs, cor, p_hsb, n_hsb, intfc);
  trace("Left", "find_correspond_hyper_surface");
  return closest;
}

// Turns the nodes into NULL-terminated boundary lists, the start node as positive and the end node
// as negative. A NULL node leaves its end unconstrained.
CURVE* find_correspond_curve(CURVE* c, NODE* start_node, NODE* end_node, Front* front, INTERFACE* intfc) {
  if (c == NULL || intfc == NULL || intfc->dim != 2) return NULL;
  HYPER_SURF_BOUNDARY* p_hsb[2] = {start_node ? start_node->hsb : NULL, NULL};
  HYPER_SURF_BOUNDARY* n_hsb[2] = {end_node ? end_node->hsb : NULL, NULL};
  HYPER_SURF* hs = find_correspond_hyper_surface(c->hs, p_hsb, n_hsb, front, intfc);
  return (hs != NULL) ? Curve_of_hs(hs) : NULL;
}

// The noreturn promise rests on clean_up() not returning; the caller goes on to use the record and
// indices unchecked.
[[noreturn]] static void orient_stop(const char* why) {
  screen("ERROR in correspond_curves_agree_in_orient(), %s", why);
  clean_up(ERROR);
}

// The orientation of `c2` that matches `c1` taken in `orient`, from the incidence entry of the two.
static int correspond_curves_agree_in_orient(CURVE* c1, int orient, CURVE* c2) {
  if (c1 == c2) return orient;
  CORRESPOND* cor = correspondence_between(c1->interface, c2->interface);
  if (cor == NULL) orient_stop("Unable to find correspond structure\n");
  int side = side_of(cor, c1->interface);
  int i1 = index_in_side(cor, side, c1->hs), i2 = index_in_side(cor, -side, c2->hs);
  if (i1 < 0 || i2 < 0) orient_stop("Unable to find index of curves in correspondence\n");
  int e = entry(cor, side, i1, i2);
  if (!(e & CORRESPONDS)) orient_stop("Curves not in correspondence\n");
  // Matching entries keep orient and reversed ones turn it round: POSITIVE_ORIENTATION with the
  // SAME_ORIENTATION bit unset gives NEGATIVE_ORIENTATION.
  return (e & SAME_ORIENTATION)             ? orient
         : (orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION
                                            : POSITIVE_ORIENTATION;
}

// Finds the match of oc and the orientation that agrees with it. An oc without a curve counts as
// success with a NULL coc->curve; coc->orient is written only when a match was found.
int find_correspond_of_oriented_curve(O_CURVE* oc, O_CURVE* coc, NODE* node, Front* front, INTERFACE* intfc) {
  // Cleared first, so that a caller who gets NO does not see a curve from an earlier call.
  coc->curve = NULL;
  if (intfc == NULL || intfc->dim != 2) return NO;
  if (oc->curve == NULL) return YES;
  HYPER_SURF_BOUNDARY* p_hsb[2] = {NULL, NULL};
  HYPER_SURF_BOUNDARY* n_hsb[2] = {NULL, NULL};
  // The node constrains the end at which the oriented curve begins: its start when taken
  // positively, its end when taken negatively.
  if (oc->orient == POSITIVE_ORIENTATION)
    p_hsb[0] = node->hsb;
  else if (oc->orient == NEGATIVE_ORIENTATION)
    n_hsb[0] = node->hsb;
  HYPER_SURF* hs = find_correspond_hyper_surface(oc->curve->hs, p_hsb, n_hsb, front, intfc);
  if (hs == NULL) return NO;
  coc->curve = Curve_of_hs(hs);
  coc->orient = correspond_curves_agree_in_orient(oc->curve, oc->orient, coc->curve);
  return YES;
}

// The end node (at == NEGATIVE_ORIENTATION) or start node of a curve of the front's interface whose
// correspondent in the node's interface is `c`, with the node type of `node`; adds it to `found`.
static void add_node_candidates(CURVE* c, NODE* node, int at, Front* front, std::vector<NODE*>* found) {
  if (wave_type(c->hs) == PASSIVE_BOUNDARY) return;
  HYPER_SURF_BOUNDARY* p_hsb[2] = {NULL, NULL};
  HYPER_SURF_BOUNDARY* n_hsb[2] = {NULL, NULL};
  (at == NEGATIVE_ORIENTATION ? n_hsb : p_hsb)[0] = node->hsb;
  for (CURVE** cc = front->interf->curves; cc && *cc; ++cc) {
    // The search runs from the front's curves back to the node's interface, and a curve qualifies
    // when it leads to c itself.
    if (find_correspond_hyper_surface((*cc)->hs, p_hsb, n_hsb, front, node->interface) != c->hs) continue;
    NODE* n = (at == NEGATIVE_ORIENTATION) ? (*cc)->end : (*cc)->start;
    if (node_type(n) == node_type(node)) found->push_back(n);
  }
}

// Gathers candidates through the curves meeting at the node: it is the end of its in-curves and
// the start of its out-curves.
NODE* node_corresponding_to(NODE* node, Front* front) {
  if (node == NULL || front == NULL || front->interf == NULL) return NULL;
  std::vector<NODE*> found;
  for (CURVE** c = node->in_curves; c && *c; ++c)
    add_node_candidates(*c, node, NEGATIVE_ORIENTATION, front, &found);
  for (CURVE** c = node->out_curves; c && *c; ++c)
    add_node_candidates(*c, node, POSITIVE_ORIENTATION, front, &found);
  // The same node may turn up through several curves, which is fine, but two different ones make
  // the answer ambiguous and give NULL.
  for (NODE* n : found)
    if (n != found[0]) return NULL;
  return found.empty() ? NULL : found[0];
}

// ---------------------------------------------------------------------------------------------
// Prints

void print_correspond_hyper_surf_list(INTERFACE* intfc) {
  printf("Correspond hypersurfaces ");
  printf("for curves on interface %llu\n\n", interface_number(intfc));
  printf("%-15s%-15s\n", "Hypersurface", "Correspond hypersurface");
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs)
    printf("%-15llu%-15llu\n", hypersurface_number(*hs), hypersurface_number(correspond_hyper_surf(*hs)));
  printf("\nEnd of printout of correspond hypersurfaces ");
  printf("for hypersurfaces on interface %llu\n\n", interface_number(intfc));
}

// Also lists the direct links of both interfaces, so the record's interfaces must still exist when
// it is printed.
void print_correspondence(CORRESPOND* cor) {
  if (cor == NULL) {
    printf("NULL CORRESPOND structure\n");
    return;
  }
  printf("\n\nCORRESPOND structure %p\n", (void*)cor);
  printf("prev = %p, next = %p\n", (void*)cor->prev, (void*)cor->next);
  printf("oldintfc = %llu, newintfc = %llu\n", interface_number(cor->oldintfc),
         interface_number(cor->newintfc));
  printf("num_oldhs = %d, num_newhs = %d\n", cor->num_oldhs, cor->num_newhs);
  printf("oldhs_space = %d, newhs_space = %d\n", cor->oldhs_space, cor->newhs_space);
  print_correspond_hyper_surf_list(cor->oldintfc);
  print_correspond_hyper_surf_list(cor->newintfc);
  printf("\nOld hypersurfaces\n");
  for (int j = 0; j < cor->num_oldhs; ++j)
    printf("oldhs[%d] = %llu\n", j, hypersurface_number(cor->oldhs[j]));
  printf("\nNew hypersurfaces\n");
  for (int i = 0; i < cor->num_newhs; ++i)
    printf("newhs[%d] = %llu\n", i, hypersurface_number(cor->newhs[i]));
  printf("\nIncidence bi_array: row = new, col = old\n");
  printf("   : ");
  for (int j = 0; j < cor->num_oldhs; ++j) printf("%3d", j);
  printf("\n");
  for (int i = 0; i < cor->num_newhs; ++i) {
    printf("%3d: ", i);
    // Prints the raw bits of the entry as a number; 0 means that the pair has no correspondence.
    for (int j = 0; j < cor->num_oldhs; ++j) printf("%3d", cor->incmtrx[i][j]);
    printf("\n");
  }
  printf("\n\nEnd of CORRESPOND structure %p\n\n", (void*)cor);
}

// The order of the two interfaces does not matter, and a pair without a record prints the NULL
// message.
void show_crspd_between_two_intfc(INTERFACE* intfc1, INTERFACE* intfc2) {
  print_correspondence(correspondence_between(intfc1, intfc2));
}
