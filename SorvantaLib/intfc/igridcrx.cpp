// Numbering of the grid segments and faces of an interface's topological grid, the crossing tables in
// its table, the lookup of the crossings on the segment leaving a grid node, and the crossing print.
// A segment's or face's crossing list is a slice of one shared index store (-1 where unused); entry
// k of a list stands for record k of the matching crossing store.
#include <climits>

#include "int.h"

// The limit itself is accepted, so an output array passed to GridSegCrossing needs 101 entries: up
// to 100 pointers and the closing NULL.
enum { MAX_CROSSINGS_ON_SEGMENT = 100 };

// The index functions end their switches with this call and have no return after it, so it must
// never come back; clean_up has to end the run.
[[noreturn]] static void invalid_direction(const char* name, int dir) {
  screen("ERROR in %s(), invalid direction %d\n", name, dir);
  clean_up(ERROR);
}

// Each grid row holds its g0 horizontal segments first, then the g0 + 1 vertical ones rising from
// it, so rows start 2 * g0 + 1 apart. With gmax {3, 2}, node (1, 1) has row = 7 and gives EAST 8,
// WEST 7, NORTH 11 and SOUTH 4. A segment that would leave the grid gives INT_MIN, which callers
// detect as a negative index.
int seg_index2d(int ix, int iy, int dir, const int* gmax) {
  int g0 = gmax[0], g1 = gmax[1], row = iy * (2 * g0 + 1);
  if (ix < 0 || iy < 0 || ix > g0 || iy > g1) return INT_MIN;
  switch (dir) {
    case EAST:
      return (ix == g0) ? INT_MIN : row + ix;
    case WEST:
      return (ix == 0) ? INT_MIN : row + ix - 1;
    case NORTH:
      return (iy == g1) ? INT_MIN : row + g0 + ix;
    case SOUTH:
      // Steps back one row, so the result equals NORTH of the node below: both ends of a segment
      // must give the same number.
      return (iy == 0) ? INT_MIN : row - (2 * g0 + 1) + g0 + ix;
    default:
      invalid_direction("seg_index2d", dir);
  }
}

// Lets code that can't reach the static helper report a bad direction under the name seg_index3d.
void invalid_seg_direction3d(int dir) {
  invalid_direction("seg_index3d", dir);
}

// Faces are numbered in three blocks: EAST/WEST, then NORTH/SOUTH from nxf, then UPPER/LOWER from
// nxf + nyf. With gmax {2, 2, 2} the blocks start at 0, 12 and 24. A negative direction steps one
// index back and shares the positive formula, so WEST of (1, 1, 0) and EAST of (0, 1, 0) are both
// 3. Unlike seg_index2d, nothing is range checked here; the caller must pass indices whose face
// exists.
int face_index3d(int ix, int iy, int iz, int dir, const int* gmax) {
  int g0 = gmax[0], g1 = gmax[1], g2 = gmax[2];
  int nxf = (g0 + 1) * g1 * g2, nyf = g0 * (g1 + 1) * g2;
  switch (dir) {
    case WEST:
      --ix;
      [[fallthrough]];
    case EAST:
      return ix + (g0 + 1) * (iy + g1 * iz);
    case SOUTH:
      --iy;
      [[fallthrough]];
    case NORTH:
      return nxf + ix + g0 * (iy + (g1 + 1) * iz);
    case LOWER:
      --iz;
      [[fallthrough]];
    case UPPER:
      return nxf + nyf + ix + g0 * (iy + g1 * iz);
    default:
      invalid_direction("face_index3d", dir);
  }
}

// Allocates the list pointers, the index store and the records of one crossing table, and hands
// every element with crossings its slice of the store.
static void init_crx_lists(const int* counts, int n_elements, int n_crx, int*** lists, int** store,
                           CRXING** records, const char* list_name, const char* store_name,
                           const char* records_name) {
  if (n_elements > 0) array_T(list_name, (POINTER)lists, 1, n_elements, (int)sizeof(int*));
  array_T(store_name, (POINTER)store, 1, n_crx + 20, (int)sizeof(int));
  array_T(records_name, (POINTER)records, 1, n_crx + 20, (int)sizeof(CRXING));
  // Slices are laid end to end in element order: counts {2, 0, 3} give store + 0, NULL and store +
  // 2. The counts must therefore be final before this runs, and their sum must fit in the n_crx +
  // 20 entries.
  int next = 0;
  for (int i = 0; i < n_elements; ++i) {
    if (counts[i] != 0) {
      (*lists)[i] = *store + next;
      next += counts[i];
    } else {
      (*lists)[i] = NULL;
    }
  }
  for (int k = 0; k < n_crx + 20; ++k) (*store)[k] = -1;
}

// Needs seg_crx_count filled for all n_segs segments. The two sizes saved at the end are what
// reserve_spare_seg_crossings later relies on to copy the stores and move the lists.
void init_seg_crx_lists(INTERFACE* intfc, int n_crx, int n_segs) {
  INTERFACE_TABLE* T = intfc->table;
  init_crx_lists(T->seg_crx_count, n_segs, n_crx, &T->seg_crx_lists, &T->seg_crx_lists_store, &T->crx_store,
                 "&T->seg_crx_lists", "&T->seg_crx_lists_store", "&T->crx_store");
  T->n_grid_segs = n_segs;
  T->crx_store_size = n_crx + 20;
}

// Makes room for spare records beyond T->n_crx, reallocating only when needed: with n_crx 100 and
// a store of 120, a spare of 20 returns at once and 50 grows it to 150. Growth replaces both
// stores, so CRXING pointers obtained earlier become invalid, while the indices in the lists stay
// correct. The individual slices get no longer.
void reserve_spare_seg_crossings(INTERFACE* intfc, int spare) {
  INTERFACE_TABLE* T = intfc->table;
  const int size = T->n_crx + spare;
  if (size <= T->crx_store_size) return;
  int* old_store = T->seg_crx_lists_store;
  CRXING* old_records = T->crx_store;
  int* store = NULL;
  CRXING* records = NULL;
  array_T("&T->seg_crx_lists_store", (POINTER)&store, 1, size, (int)sizeof(int));
  array_T("&T->crx_store", (POINTER)&records, 1, size, (int)sizeof(CRXING));
  for (int k = 0; k < size; ++k) store[k] = (k < T->crx_store_size) ? old_store[k] : -1;
  std::copy(old_records, old_records + T->crx_store_size, records);
  // Every list is a slice of the index store and moves with it.
  for (int i = 0; i < T->n_grid_segs; ++i)
    if (T->seg_crx_lists[i] != NULL) T->seg_crx_lists[i] = store + (T->seg_crx_lists[i] - old_store);
  // The old stores can go only now, since the copies and the list offsets above are taken from
  // them.
  f_ree((POINTER)old_store, "&T->seg_crx_lists_store");
  f_ree((POINTER)old_records, "&T->crx_store");
  T->seg_crx_lists_store = store;
  T->crx_store = records;
  T->crx_store_size = size;
}

// Same layout as for segments, driven by curve_crx_count, which must be filled first. No store
// size is recorded, and reserve_spare_seg_crossings doesn't grow these tables.
void init_face_crx_lists(INTERFACE* intfc, int n_crx, int n_faces) {
  INTERFACE_TABLE* T = intfc->table;
  init_crx_lists(T->curve_crx_count, n_faces, n_crx, &T->curve_crx_lists, &T->curve_crx_lists_store,
                 &T->curve_crx_store, "&T->curve_crx_lists", "&T->curve_crx_lists_store",
                 "&T->curve_crx_store");
}

// Copies the crossings of segment s into crx, reversed for a walk in the negative direction.
static int segment_crossings(CRXING** crx, INTERFACE_TABLE* T, int s, bool reversed, const char* caller) {
  // With no tables, or no crossings further down, crx is left untouched without even a closing
  // NULL, so callers must go by the returned count.
  if (T->seg_crx_count == NULL || T->seg_crx_lists == NULL) return 0;
  int nc = T->seg_crx_count[s];
  if (nc > MAX_CROSSINGS_ON_SEGMENT) {
    screen("ERROR: In %s(), nc = %d\n", caller, nc);
    screen("Find out why!\n");
    clean_up(ERROR);
  }
  if (nc <= 0) return 0;
  // The pointers refer to records in the shared store, not to copies. A stored list {4, 7, 9}
  // comes out as records 9, 7, 4 when reversed. The slice must already be filled, as a leftover -1
  // would point before the store.
  for (int k = 0; k < nc; ++k) crx[k] = T->crx_store + T->seg_crx_lists[s][reversed ? nc - 1 - k : k];
  crx[nc] = NULL;
  return nc;
}

// Returns the number of crossings met when walking from the node in direction dir, in walking
// order. A segment is stored once for both its end nodes, so the three negative directions read
// its list backwards. Leaving the grid gives 0.
int GridSegCrossing(CRXING** crx, const int* icoords, int dir, INTERFACE* intfc) {
  INTERFACE_TABLE* T = intfc->table;
  const int* g = T->rect_grid.gmax;
  bool reversed = dir == WEST || dir == SOUTH || dir == LOWER;
  switch (intfc->dim) {
    case 1: {
      int i = icoords[0];
      if (i < 0 || i > g[0] || (dir == EAST && i == g[0]) || (dir == WEST && i == 0)) return 0;
      if (dir != EAST && dir != WEST) return 0;
      // Segment i joins nodes i and i + 1, so WEST from node 3 and EAST from node 2 both read
      // segment 2.
      return segment_crossings(crx, T, (dir == EAST) ? i : i - 1, reversed, "crossings_in_direction1d");
    }
    case 2: {
      int s = seg_index2d(icoords[0], icoords[1], dir, g);
      // The negative test catches INT_MIN from seg_index2d, which must not be used as a subscript.
      return (s < 0) ? 0 : segment_crossings(crx, T, s, reversed, "crossings_in_direction2d");
    }
    case 3: {
      // The bounds are settled before seg_index3d is called, so it is asked only about nodes on
      // the grid and not about segments leaving it.
      for (int i = 0; i < 3; ++i)
        if (icoords[i] < 0 || icoords[i] > g[i]) return 0;
      if ((dir == WEST && icoords[0] == 0) || (dir == EAST && icoords[0] == g[0]) ||
          (dir == SOUTH && icoords[1] == 0) || (dir == NORTH && icoords[1] == g[1]) ||
          (dir == LOWER && icoords[2] == 0) || (dir == UPPER && icoords[2] == g[2]))
        return 0;
      int s = seg_index3d(icoords[0], icoords[1], icoords[2], dir, g);
      return segment_crossings(crx, T, s, reversed, "crossings_in_direction3d");
    }
    default:
      return 0;
  }
}

// Hands out the table's own array, so writes through the pointer change the interface's
// components.
COMPONENT* GridIntfcComp(INTERFACE* intfc) {
  return (intfc->table != NULL) ? intfc->table->components : NULL;
}

// An unknown value yields a name instead of ending the run as the index functions do, which keeps
// this usable in diagnostic output.
const char* grid_direction_name(int dir) {
  switch (dir) {
    case EAST:
      return "EAST";
    case WEST:
      return "WEST";
    case NORTH:
      return "NORTH";
    case SOUTH:
      return "SOUTH";
    case UPPER:
      return "UPPER";
    case LOWER:
      return "LOWER";
    default:
      return "UNKNOWN";
  }
}

const char* crossing_direction_name(int dir) {
  switch (dir) {
    case LEFT_TO_RIGHT:
      return "LEFT_TO_RIGHT";
    case RIGHT_TO_LEFT:
      return "RIGHT_TO_LEFT";
    case BELOW_TO_ABOVE:
      return "BELOW_TO_ABOVE";
    case ABOVE_TO_BELOW:
      return "ABOVE_TO_BELOW";
    default:
      return "UNKNOWN";
  }
}

// The crossing's triangle, its neighbours across sides off the curves and, when the crossing point
// is one of its vertices, every triangle about that vertex.
static void print_crossing_tri(CRXING* cr, INTERFACE* intfc) {
  static const char* const sides[3] = {"01", "12", "20"};
  TRI* t = cr->tri;
  print_tri(t, intfc);
  // The neighbour and vertex steps below read through t, so a crossing without a triangle stops
  // here.
  if (t == NULL) return;
  for (int i = 0; i < 3; ++i) {
    if (is_side_bdry(t, i)) continue;
    printf("Tri on side %s\n", sides[i]);
    print_tri(Tri_on_side(t, i), intfc);
  }
  if (vertex_of_tri(t, cr->pt) < 0) return;
  TRI** tris = NULL;
  int n = set_tri_list_around_point(cr->pt, t, &tris, intfc);
  for (int j = 0; j < n; ++j) {
    printf("Triangle %d at cr\n", j);
    print_tri(tris[j], intfc);
    printf("\n");
  }
}

void print_crxings(CRXING* cr, int prt_hs) {
  if (cr == NULL) {
    printf("\tCRXING NULL");
    return;
  }
  printf("\tCRXING %p crx_num %d ", (void*)cr, cr->crx_num);
  printf("hyper surface %llu\n", hypersurface_number(cr->hs));
  printf("\t\tpt %llu ", point_number(cr->pt));
  // Without a point there are no coordinates to print, and this return also skips the hypersurface
  // print, whatever prt_hs says.
  if (cr->pt == NULL) {
    printf("\n");
    return;
  }
  // The dimension comes from the current interface, not from the crossing, so the crossing's own
  // interface should be current; otherwise the wrong set of fields is printed.
  int dim = current_interface()->dim;
  print_general_vector("", Coords(cr->pt), dim, " ");
  print_int_vector("lower grid index = ", cr->lower_grid_index, dim, "\n");
  if (dim == 3) {
    printf("lcomp = %d, ucomp = %d\n", cr->lcomp, cr->ucomp);
    printf("dir = %d\n", cr->dir);
    printf("a0 = %g a1 = %g a2 = %g,  a0+a1+a2 = %g\n", cr->a[0], cr->a[1], cr->a[2],
           cr->a[0] + cr->a[1] + cr->a[2]);
    printf("dp2 = %g %g %g\n", cr->dp2[0], cr->dp2[1], cr->dp2[2]);
    printf("ds2 = %g %g %g\n", cr->ds2[0], cr->ds2[1], cr->ds2[2]);
    printf("index = %d\n", cr->index);
    printf("cr->tri = %llu\n", u_ptr2ull(cr->tri));
    print_crossing_tri(cr, current_interface());
  } else if (dim == 2) {
    printf("end %d", cr->end);
    printf("\n\t\t");
    printf("cr->direction = %s\n", crossing_direction_name(cr->direction));
    if (cr->hs != NULL)
      printf("positive_component = %d  negative_component = %d\n", positive_component(cr->hs),
             negative_component(cr->hs));
  }
  // The full hypersurface is printed only on request and only while it is still attached to an
  // interface.
  if (prt_hs == YES && cr->hs != NULL && cr->hs->interface != NULL) print_hypersurface(cr->hs);
}
