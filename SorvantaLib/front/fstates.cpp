// Interface states: where they live (points, the four node ends of a 2-D curve, the bond-triangle
// links of a 3-D curve), how the states on the two sides of a point are found, how states are
// allocated, interpolated, printed and read back, and the flow-specified regions of the process.
// A state is an untyped block of the interface's state size, read as doubles; with state size 0
// nothing is moved or printed. The left state is on the negative component's side.
#include <cstring>

#include "front.h"

// ---------------------------------------------------------------------------------------------
// Storage and interpolation

void f_alloc_state(Locstate* state, size_t size) {
  POINTER block = NULL;
  array_T("state", &block, 1, 1, (int)size);
  *state = block;
}

void ensure_work_state(INTERFACE* intfc, Locstate* state, size_t* capacity, size_t size) {
  // An existing block that is large enough is kept with its old contents. With a capacity of 40
  // bytes and a request for 24, nothing is allocated and the capacity stays 40.
  if (*state != NULL && *capacity >= size) return;
  alloc_state(intfc, state, size);
  *capacity = size;
}

Locstate f_alloc_intfc_state(size_t size) {
  return store(size);
}

void f_clear_state(Locstate state, size_t size) {
  if (state != NULL && size > 0) memset(state, 0, size);
}

static size_t doubles_of_state(INTERFACE* intfc) {
  // Whole doubles only: a size of 24 bytes gives 3 values, and leftover bytes that do not fill a
  // double are not counted.
  return size_of_state(intfc) / sizeof(double);
}

void linear_state_interpolator(double alpha, double*, Locstate s1, double beta, double*, Locstate s2,
                               RECT_GRID*, Locstate ans) {
  const double *a = (const double*)s1, *b = (const double*)s2;
  double* r = (double*)ans;
  // The count comes from the current interface, not from an argument, so the current interface
  // must have the state size of the blocks passed in.
  size_t n = doubles_of_state(current_interface());
  // Both inputs are read at k before the result is written at k, so the result may be the same
  // block as either input. share_average depends on this when it averages into one of its own
  // inputs.
  for (size_t k = 0; k < n; ++k) r[k] = alpha * a[k] + beta * b[k];
}

int linear_tri_state_interpolator(double a, double b, double c, double*, Locstate s1, double*, Locstate s2,
                                  double*, Locstate s3, RECT_GRID*, Locstate ans) {
  const double *x = (const double*)s1, *y = (const double*)s2, *z = (const double*)s3;
  double* r = (double*)ans;
  size_t n = doubles_of_state(current_interface());
  // The grouping of the sum fixes the rounding, so reordering the terms can change the last bits
  // of a result. Weights 0.5, 0.25, 0.25 on the values 2, 4, 8 give 2 + (1 + 1) = 4.
  for (size_t k = 0; k < n; ++k) r[k] = c * z[k] + (a * x[k] + b * y[k]);
  return YES;
}

// Leaves the state unchanged whatever the position and direction arguments are.
void f_reflect_state(Locstate, INTERFACE*, double*, double*, double*) {}

// ---------------------------------------------------------------------------------------------
// Finding the states at a point

void slsr1d(POINT* p, HYPER_SURF_ELEMENT*, HYPER_SURF*, Locstate* sl, Locstate* sr) {
  *sl = left_state(p);
  *sr = right_state(p);
}

// Uses the curve's own end states at its nodes and the point's states elsewhere. The bond is
// tested along with the point because a closed curve has one point at both ends: reached through
// the first bond it gets the start states, through the last bond the end states. If one bond is
// both first and last on such a curve, the start states win.
void slsr2d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Locstate* sl, Locstate* sr) {
  CURVE* c = Curve_of_hs(hs);
  BOND* b = Bond_of_hse(hse);
  if (p == c->start->posn && b == c->first) {
    *sl = left_start_state(c);
    *sr = right_start_state(c);
  } else if (p == c->end->posn && b == c->last) {
    *sl = left_end_state(c);
    *sr = right_end_state(c);
  } else {
    *sl = left_state(p);
    *sr = right_state(p);
  }
}

[[noreturn]] static void state_on_bdry_point_fails(const char* why) {
  screen("ERROR in state_on_bdry_point, %s", why);
  clean_up(ERROR);
}

// Finds the states of a boundary point in the bond link on one of the triangle's sides. It returns
// NO and leaves both outputs untouched when the point is not a boundary point, or when this
// triangle has no bond link at it, so the caller must then look at another triangle. A point that
// is not a vertex of the triangle ends the run.
int state_on_bdry_point(Locstate* sl, Locstate* sr, POINT* p, TRI* tri, HYPER_SURF*) {
  if (!Boundary_point(p)) return NO;
  int v = -1;
  for (int i = 0; i < 3; ++i)
    if (Point_of_tri(tri)[i] == p) v = i;
  if (v < 0) state_on_bdry_point_fails("the point is not on the tri");
  // Side i runs from vertex i to vertex i + 1, modulo 3, so only sides v and v + 2 touch vertex v.
  // For v = 0 these are sides 0 and 2. Side v is preferred when both are boundary sides.
  int side = is_side_bdry(tri, v) ? v : (is_side_bdry(tri, (v + 2) % 3) ? (v + 2) % 3 : -1);
  if (side < 0) return NO;
  BOND_TRI* btri = Bond_tri_on_side(tri, side);
  if (btri == NULL) return NO;
  // The link stores a pair of states for each end of its bond, and pointer identity decides which
  // end is meant. Equal coordinates are not enough.
  if (p == btri->bond->start) {
    *sl = left_start_btri_state(btri);
    *sr = right_start_btri_state(btri);
  } else if (p == btri->bond->end) {
    *sl = left_end_btri_state(btri);
    *sr = right_end_btri_state(btri);
  } else {
    state_on_bdry_point_fails("point on bond is inconsistent with point on tri.");
  }
  return YES;
}

// Interior points carry their own states. For a boundary point the states are in a bond link,
// which the given triangle may lack if it touches the curve only at that vertex. The search then
// moves to the triangles around the point.
void slsr3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Locstate* sl, Locstate* sr) {
  if (!Boundary_point(p)) {
    *sl = left_state(p);
    *sr = right_state(p);
    return;
  }
  TRI* tri = Tri_of_hse(hse);
  if (state_on_bdry_point(sl, sr, p, tri, hs)) return;
  TRI** tris = NULL;
  int n = set_tri_list_around_point(p, tri, &tris, hs->interface);
  // Only the two ends of the list are tried, which relies on the list starting and ending at
  // triangles that have a boundary side at the point. The outputs are filled by whichever call
  // returns YES.
  if (n > 0 &&
      (state_on_bdry_point(sl, sr, p, tris[0], hs) || state_on_bdry_point(sl, sr, p, tris[n - 1], hs)))
    return;
  screen("ERROR in slsr3d(), couldn't find adjacent tri with bond.\n");
  screen("p(%llu) = ", point_number(p));
  print_general_vector("", Coords(p), 3, "\n");
  screen("Boundary(p) = %d\n", Boundary(p));
  screen("Boundary_point(p) = %d\n", Boundary_point(p));
  screen("\nInput triangle");
  print_tri(tri, hs->interface);
  if (n > 0) {
    TRI* last = tris[n - 1];
    screen("\nBoundary triangle");
    print_tri(last, hs->interface);
    screen("Current tri");
    print_tri(last, hs->interface);
    const char* sides[3] = {"Tri on side 01", "Tri on side 12", "Tri on side 20"};
    for (int i = 0; i < 3; ++i) {
      screen("%s", sides[i]);
      // A boundary side leads to a bond link instead of a neighbouring triangle, so it must not be
      // read through Tri_on_side.
      if (!is_side_bdry(last, i)) print_tri(Tri_on_side(last, i), hs->interface);
    }
    screen("\nadjacent tris");
    for (int i = 0; i < n; ++i) {
      screen("tris[%d] - ", i);
      print_tri(tris[i], hs->interface);
    }
  }
  clean_up(ERROR);
}

void state_at_point(COMPONENT comp, double*, HYPER_SURF_ELEMENT*, HYPER_SURF* hs, Locstate state) {
  POINT* p = Point_of_hs(hs);
  INTERFACE* intfc = hs->interface;
  // The negative side is tested first, so a point with the same component on both sides yields its
  // left state. The state is copied into the caller's block, which must hold a full state.
  if (comp == negative_component(hs)) {
    sv_assign(state, left_state(p), size_of_state(intfc));
  } else if (comp == positive_component(hs)) {
    sv_assign(state, right_state(p), size_of_state(intfc));
  } else {
    screen("ERROR in state_at_point(), comp = %d not on point %llu\n", comp, point_number(p));
    screen("Point p\n");
    print_point(p);
    screen("Interface of p\n");
    print_interface(intfc);
    clean_up(ERROR);
  }
}

// The side of a hypersurface a component lies on: 0 left (negative), 1 right (positive), -1 neither.
static int side_of_comp(COMPONENT comp, HYPER_SURF* hs) {
  // When both sides have the same component the answer is 0, in line with the order of tests in
  // state_at_point.
  if (comp == negative_component(hs)) return 0;
  if (comp == positive_component(hs)) return 1;
  return -1;
}

void state_along_bond(COMPONENT comp, double* t, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Locstate state) {
  CURVE* c = Curve_of_hs(hs);
  BOND* b = Bond_of_hse(hse);
  int side = side_of_comp(comp, hs);
  if (side < 0) {
    screen("ERROR in state_along_bond(), comp = %d not on curve %llu\n", comp, curve_number(c));
    print_curve(c);
    clean_up(ERROR);
  }
  Locstate s0[2], s1[2];
  // Looking the ends up through slsr2d makes the first and last bonds use the curve's node states,
  // so the interpolation agrees with the states held at the curve's ends.
  slsr2d(b->start, hse, hs, &s0[0], &s0[1]);
  slsr2d(b->end, hse, hs, &s1[0], &s1[1]);
  // t[0] is the fraction of the way from the bond's start to its end. With t[0] = 0.25 and linear
  // interpolation, end values 4 and 8 give 0.75 * 4 + 0.25 * 8 = 5.
  bi_interpolate_intfc_states(c->interface, 1.0 - t[0], t[0], Coords(b->start), s0[side], Coords(b->end),
                              s1[side], state);
}

// Interpolates the three vertex states on the side of the given component, with t[0], t[1] and
// t[2] as the weights of vertices 0, 1 and 2.
void state_in_tri(COMPONENT comp, double* t, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Locstate state) {
  TRI* tri = Tri_of_hse(hse);
  INTERFACE* intfc = hs->interface;
  int side = side_of_comp(comp, hs);
  Locstate s[3] = {NULL, NULL, NULL};
  for (int i = 0; i < 3; ++i) {
    Locstate sl, sr;
    slsr(Point_of_tri(tri)[i], hse, hs, &sl, &sr);
    // A component on neither side leaves the entry NULL, so the check after the loop catches a
    // wrong component as well as a missing state.
    s[i] = (side == 0) ? sl : (side == 1) ? sr : NULL;
  }
  if (s[0] == NULL || s[1] == NULL || s[2] == NULL) {
    screen("ERROR in state_in_tri(), NULL state founds0= %p, s1= %p, s2= %p\n", s[0], s[1], s[2]);
    clean_up(ERROR);
  }
  POINT** v = Point_of_tri(tri);
  // The interpolator reports failure by returning zero. The linear one above returns YES in every
  // case, so this branch matters for other interpolators installed on the interface.
  if (!tri_interpolate_intfc_states(intfc, t[0], t[1], t[2], Coords(v[0]), s[0], Coords(v[1]), s[1],
                                    Coords(v[2]), s[2], state)) {
    screen("ERROR in state_in_tri(), tri_interpolate_intfc_states failed\n");
    screen("comp = %d\n", comp);
    print_tri(tri, intfc);
    print_tri_states(tri, hs);
    print_hypersurface(hs);
    print_interface(intfc);
    gview_plot_interface("ERROR_in_state_in_tri", intfc);
    clean_up(ERROR);
  }
  if (debugging("line_tri")) {
    printf("#state_in_tri, tri states\n");
    print_tri_states(tri, hs);
  }
}

void nearest_intfc_state_and_pt(double* coords, COMPONENT comp, Front* front, Front* newfront, Locstate state,
                                double* coords_on, HYPER_SURF** hs_on) {
  // The front's own interface is preferred. The new front is consulted only after that search
  // fails, and if neither gives a state the run ends, so a return to the caller means a state was
  // found.
  if (nearest_intfc_state(coords, comp, front->interf, state, coords_on, hs_on)) return;
  if (newfront != NULL) {
    screen("WARNING in nearest_intfc_state_and_pt(), nearest_intfc_state failed on front->interf\n");
    if (nearest_intfc_state(coords, comp, newfront->interf, state, coords_on, hs_on)) return;
  }
  screen("ERROR in nearest_intfc_state_and_pt(), nearest_intfc_state() failed on both interfaces\n");
  screen("nearest_intfc_state_and_pt() fails to find");
  print_general_vector("intfc point for ", coords, front->rect_grid->dim, "");
  screen(" comp %d\n", comp);
  clean_up(ERROR);
}

// ---------------------------------------------------------------------------------------------
// Bond-triangle states

static int states_maintained(INTERFACE* intfc) {
  return interpolate_intfc_states(intfc) && size_of_state(intfc) > 0;
}

// Makes the end state of one link and the start state of the next one block: their average.
static void share_average(INTERFACE* intfc, Locstate* end_state, Locstate* start_state, double* crds) {
  // Links that already share a block are left alone, so sorting again does not average them a
  // second time.
  if (*end_state == *start_state) return;
  // The average is written into the end state's block and the next start is then pointed at it.
  // End value 2 and start value 4 become one shared 3 under linear interpolation, and a later
  // write through either link is seen by both.
  bi_interpolate_intfc_states(intfc, 0.5, 0.5, crds, *end_state, crds, *start_state, *end_state);
  *start_state = *end_state;
}

// The geometric sort must come first, because the loops pair the k-th link of one bond with the
// k-th link of the next. States are merged only when the interface interpolates states and has a
// nonzero state size.
int f_sort_bond_tris(INTERFACE* intfc) {
  if (!i_sort_bond_tris(intfc)) return NO;
  if (!states_maintained(intfc)) return YES;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    if ((*c)->first == (*c)->last) continue;
    // The number of links on the first bond is used for the whole curve, so every bond of a curve
    // must have the same number of links.
    int nlinks = size_of_pointers(Bond_tris((*c)->first));
    // Joints are handled between consecutive bonds only. On a closed curve the end of the last
    // bond and the start of the first keep separate states.
    for (BOND* b = (*c)->first; b != NULL && b->next != NULL; b = b->next) {
      for (int k = 0; k < nlinks; ++k) {
        BOND_TRI* bt = Bond_tris(b)[k];
        BOND_TRI* nbt = Bond_tris(b->next)[k];
        share_average(intfc, &left_end_btri_state(bt), &left_start_btri_state(nbt), Coords(b->end));
        share_average(intfc, &right_end_btri_state(bt), &right_start_btri_state(nbt), Coords(b->end));
      }
    }
  }
  return YES;
}

int f_assign_btri_states(BOND_TRI* newbtri, BOND_TRI* btri) {
  size_t sizest = size_of_state(current_interface());
  if (sizest == 0) {
    left_start_btri_state(newbtri) = right_start_btri_state(newbtri) = NULL;
    left_end_btri_state(newbtri) = right_end_btri_state(newbtri) = NULL;
  } else if (copy_intfc_states()) {
    // Contents are copied, not pointers, so the new link must already have its four state blocks.
    // When copying is switched off, its pointers and contents stay as they were.
    sv_assign(left_start_btri_state(newbtri), left_start_btri_state(btri), sizest);
    sv_assign(right_start_btri_state(newbtri), right_start_btri_state(btri), sizest);
    sv_assign(left_end_btri_state(newbtri), left_end_btri_state(btri), sizest);
    sv_assign(right_end_btri_state(newbtri), right_end_btri_state(btri), sizest);
  }
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Printing and reading

void f_fprint_state_data(FILE* file, Locstate state, INTERFACE* intfc) {
  size_t sizest = size_of_state(intfc);
  fprintf(file, "State information for state %p -", state);
  if (is_binary_output()) {
    // The form feed tells the reader that raw bytes follow in place of text. The byte after it is
    // skipped on reading, so the two must be written together.
    fprintf(file, "\f%c", 1);
    if (sizest > 0) fwrite(state, 1, sizest, file);
  } else {
    const double* v = (const double*)state;
    // Eighteen significant digits are more than the 17 an IEEE double needs, so values read back
    // from the text are unchanged.
    for (size_t k = 0; k < sizest / sizeof(double); ++k) fprintf(file, " %-24.18g", v[k]);
  }
  fprintf(file, "\n");
}

// Reads what f_fprint_state_data writes, in either form. A NULL state gets a new block from store,
// and the block that was filled is returned, so callers passing NULL must keep the result.
Locstate f_read_print_state_data(void*, IO_TYPE* io, Locstate state, INTERFACE* intfc) {
  size_t sizest = size_of_state(intfc);
  size_t n = sizest / sizeof(double);
  if (state == NULL) state = store(sizest);
  FILE* file = io->file;
  fgetstring(file, "State information for state");
  // Skips the printed address and the dash. The form feed counts as white space to fscanf, so it
  // ends the dash and is still there for the getc below.
  if (fscanf(file, "%*s%*s") == EOF) unreadable_float();
  double* v = (double*)state;
  int c = getc(file);
  if (c == '\f') {
    getc(file);
    if (read_binary_real_array(v, n, io) != n) unreadable_float();
    return state;
  }
  // The character was read only to test for the binary mark. In text form it is put back so that
  // the first number is read whole.
  if (c != EOF) ungetc(c, file);
  for (size_t k = 0; k < n; ++k) v[k] = fread_float(NULL, io);
  return state;
}

void f_fprint_intfc_state(FILE* file, Locstate state, INTERFACE* intfc) {
  fprintf(file, "State %p =", state);
  const double* v = (const double*)state;
  // A NULL state prints its address and no values. The default precision of %g is 6 digits, so
  // this output is for viewing and does not preserve exact values.
  for (size_t k = 0; state != NULL && k < doubles_of_state(intfc); ++k) fprintf(file, " %-14g", v[k]);
}

// The common frame of the state listings; NO when the interface has no states.
static int open_states_listing(FILE* file, INTERFACE* intfc) {
  // The heading is written before the size test, so an interface without states yields the heading
  // and the no-states line, but no closing line.
  fprintf(file, "\t\tSTATES ON THE FRONT\n\n");
  if (size_of_state(intfc) > 0) return YES;
  fprintf(file, "No states sv_assigned on intfc\n");
  return NO;
}

static void close_states_listing(FILE* file) {
  fprintf(file, "\n\n");
  fprintf(file, "\t\tEND OF STATES ON THE FRONT\n\n");
}

void f_fshow_intfc_states1d(FILE* file, INTERFACE* intfc) {
  if (!open_states_listing(file, intfc)) return;
  for (POINT** p = intfc->points; p && *p; ++p) {
    fprintf(file, "\t\tSTATES AT POINT %g\n\n", Coords(*p)[0]);
    fprintf(file, "\t\tl_st ");
    fprint_intfc_state(file, left_state(*p), intfc);
    fprintf(file, "\n\t\tr_st ");
    fprint_intfc_state(file, right_state(*p), intfc);
    fprintf(file, "\n");
  }
  close_states_listing(file);
}

void f_fshow_intfc_states2d(FILE* file, INTERFACE* intfc) {
  if (!open_states_listing(file, intfc)) return;
  for (CURVE** c = intfc->curves; c && *c; ++c) fshow_curve_states(file, *c);
  close_states_listing(file);
}

void f_fshow_intfc_states3d(FILE* file, INTERFACE* intfc) {
  if (!open_states_listing(file, intfc)) return;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) fshow_surface_states(file, *s);
  close_states_listing(file);
}

// ---------------------------------------------------------------------------------------------
// Flow-specified regions: one list for the process between a head and a tail record

static FlowSpecifiedRegion Fsr_head;
// The head's next is the first region and the tail's prev is the last; both are NULL when the list
// is empty. The two records are not regions themselves, and walks end at NULL instead of at the
// tail record.
static FlowSpecifiedRegion Fsr_tail;

static FlowSpecifiedRegion* first_region() {
  return Fsr_head.next;
}

// Appends at the end, so regions are searched in the order they were added. After adding A and
// then B, the head points to A, the tail to B, and A and B to each other. A region must not be
// added twice, since its links are overwritten. NULL adds nothing and returns the head record.
FlowSpecifiedRegion* AddToFsrList(FlowSpecifiedRegion* fsr) {
  if (fsr == NULL) return &Fsr_head;
  fsr->head = &Fsr_head;
  fsr->tail = &Fsr_tail;
  fsr->next = NULL;
  fsr->prev = Fsr_tail.prev;
  if (Fsr_tail.prev != NULL)
    Fsr_tail.prev->next = fsr;
  else
    Fsr_head.next = fsr;
  Fsr_tail.prev = fsr;
  return fsr;
}

static FlowSpecifiedRegion* accepting_region(COMPONENT comp, INTERFACE* intfc) {
  // The first region that accepts the component wins. A skip-all region therefore hides every
  // region added after it.
  for (FlowSpecifiedRegion* r = first_region(); r != NULL; r = r->next)
    if (r->component_test(comp, r->comp, intfc)) return r;
  return NULL;
}

int RegionIsFlowSpecified(Locstate newst, Locstate oldst, double* coords, COMPONENT comp, COMPONENT set_comp,
                          Front* front) {
  FlowSpecifiedRegion* r = accepting_region(comp, front->interf);
  // The component comp selects the region, while set_comp is what its setter receives, so the two
  // may differ. NO means that no region applied or that the setter declined.
  return (r != NULL) ? r->set_state(newst, oldst, coords, set_comp, r, front) : NO;
}

int ComponentIsFlowSpecified(COMPONENT comp, Front* front) {
  return (is_excluded_comp(comp, front->interf) || accepting_region(comp, front->interf) != NULL) ? YES : NO;
}

// Unlinks and destroys every region whose stored component equals comp. The comparison is exact
// and does not use component_test, so a skip-all region, stored with component -1, is removed only
// by passing -1.
void SetActiveFlowComponent(COMPONENT comp, Front*) {
  FlowSpecifiedRegion* r = first_region();
  while (r != NULL) {
    // The successor is saved first because destroy_region frees the record.
    FlowSpecifiedRegion* n = r->next;
    if (r->comp == comp) {
      FlowSpecifiedRegion* q = r->prev;
      // A region can be first, last or both. For a sole region n and q are NULL, so the head's
      // next and the tail's prev both become NULL and the list is empty again.
      if (r == Fsr_head.next) {
        Fsr_head.next = n;
        if (n != NULL) n->prev = NULL;
      } else {
        q->next = n;
      }
      if (r == Fsr_tail.prev) {
        Fsr_tail.prev = q;
        if (q != NULL) q->next = NULL;
      } else {
        n->prev = q;
      }
      r->destroy_region(r);
    }
    r = n;
  }
}

// Fills in the fields common to the region kinds. The caller must still set component_test,
// set_state and destroy_region before adding the region, because the list code calls them without
// checking.
static FlowSpecifiedRegion* new_region(const char* alloc_name, size_t size, COMPONENT comp,
                                       const char* type) {
  FlowSpecifiedRegion* r = NULL;
  // The size is passed in because a constant region needs room for more than the common record.
  array_T(alloc_name, &r, 1, 1, (int)size);
  r->comp = comp;
  snprintf(r->type, sizeof(r->type), "%s", type);
  r->fprint_region = fprint_FlowSpecifiedRegion_data;
  return r;
}

ConstantFlowRegion* SetConstantFlowRegion(COMPONENT comp, Locstate state, INTERFACE* intfc) {
  size_t sizest = size_of_state(intfc);
  // Asks which region already covers the component, so a skip-all region added earlier makes this
  // call end the run as an attempt to respecify.
  FlowSpecifiedRegion* old = accepting_region(comp, intfc);
  if (old != NULL) {
    if (strcmp(old->type, "CONSTANT_REGION") != 0) {
      screen("ERROR in SetConstantFlowRegion(), attempt to respecify a flow specified region\n");
      clean_up(ERROR);
    }
    ConstantFlowRegion* cfr = (ConstantFlowRegion*)old;
    // Repeating a request with the same state is harmless and returns the existing region. The
    // comparison is by bytes, so 0.0 and -0.0 count as different states.
    if (sizest == 0 || cfr->state == state || memcmp(cfr->state, state, sizest) == 0) return cfr;
    screen("ERROR in SetConstantFlowRegion(), attempt to respecify a constant region state\n");
    clean_up(ERROR);
  }
  FlowSpecifiedRegion* r = new_region("&cfr", sizeof(ConstantFlowRegion), comp, "CONSTANT_REGION");
  r->component_test = equivalent_comps;
  r->set_state = SetConstantRegionState;
  r->fprint_region = fprint_ConstantFlowRegion_data;
  r->destroy_region = DestroyConstantFlowRegion;
  ConstantFlowRegion* cfr = (ConstantFlowRegion*)r;
  // The region keeps its own copy, so the caller may change its state afterwards.
  // DestroyConstantFlowRegion frees this copy.
  alloc_state(intfc, &cfr->state, sizest);
  sv_assign(cfr->state, state, sizest);
  AddToFsrList(r);
  return cfr;
}

int SetConstantRegionState(Locstate newst, Locstate, double*, COMPONENT, FlowSpecifiedRegion* fsr,
                           Front* front) {
  ConstantFlowRegion* cfr = (ConstantFlowRegion*)fsr;
  sv_assign(newst, cfr->state, size_of_state(front->interf));
  return YES;
}

void fprint_ConstantFlowRegion_data(FILE* file, FlowSpecifiedRegion* fsr, Front* front) {
  ConstantFlowRegion* cfr = (ConstantFlowRegion*)fsr;
  fprint_FlowSpecifiedRegion_data(file, fsr, front);
  fprintf(file, "Constant State Data\n");
  fprint_state_data(file, cfr->state, front->interf);
}

// Frees the state before the record, as the pointer to it is stored there. The region must already
// be unlinked, which SetActiveFlowComponent does before calling this.
void DestroyConstantFlowRegion(FlowSpecifiedRegion* fsr) {
  ConstantFlowRegion* cfr = (ConstantFlowRegion*)fsr;
  f_ree(cfr->state, "cfr->state");
  f_ree(fsr, "cfr");
}

FlowSpecifiedRegion* SetSkipComponentRegion(COMPONENT comp) {
  FlowSpecifiedRegion* r = new_region("&fsr", sizeof(FlowSpecifiedRegion), comp, "SKIP_COMPONENT_REGION");
  r->component_test = equivalent_comps;
  r->set_state = SetSkipComponentState;
  r->destroy_region = DestroySkipComponentRegion;
  return AddToFsrList(r);
}

FlowSpecifiedRegion* SetSkipAllComponents() {
  // The component -1 serves only as a label for removal, since SkipAllComps accepts every
  // component without looking at it.
  FlowSpecifiedRegion* r = new_region("&fsr", sizeof(FlowSpecifiedRegion), -1, "SKIP_ALL_COMPONENTS");
  r->component_test = SkipAllComps;
  r->set_state = SetSkipComponentState;
  r->destroy_region = DestroySkipComponentRegion;
  return AddToFsrList(r);
}

int SetSkipComponentState(Locstate newst, Locstate oldst, double*, COMPONENT comp, FlowSpecifiedRegion* fsr,
                          Front* front) {
  // Without an old state there is nothing to keep: the new state is left as it is.
  if (oldst == NULL || !fsr->component_test(comp, fsr->comp, front->interf)) return NO;
  // Skipping a component means carrying its old state over unchanged, and YES tells the caller
  // that the new state has been set.
  sv_assign(newst, oldst, size_of_state(front->interf));
  return YES;
}

void DestroySkipComponentRegion(FlowSpecifiedRegion* fsr) {
  f_ree(fsr, "fsr");
}

int SkipAllComps(COMPONENT, COMPONENT, INTERFACE*) {
  return YES;
}

void fprint_FlowSpecifiedRegion_data(FILE* file, FlowSpecifiedRegion* fsr, Front*) {
  f_fprint_FlowSpecifiedRegion_data(file, fsr);
}

void f_fprint_FlowSpecifiedRegion_data(FILE* file, FlowSpecifiedRegion* fsr) {
  fprintf(file, "\nData for FlowSpecifiedRegion structure %p\n", (void*)fsr);
  fprintf(file, "comp = %d\n", fsr->comp);
  fprintf(file, "type = %s\n", fsr->type);
}

void reset_flow_regions_for_tests() {
  while (first_region() != NULL) {
    FlowSpecifiedRegion* r = first_region();
    // Each pass removes at least the first region, because its own component is passed in, so the
    // loop ends. The front argument is unused there, which is why NULL works.
    SetActiveFlowComponent(r->comp, NULL);
  }
  Fsr_head = FlowSpecifiedRegion{};
  Fsr_tail = FlowSpecifiedRegion{};
}
