// Cursor iterators over the points, bonds, curves and hypersurfaces of one- and two-dimensional
// interfaces. A call with a NULL out-argument resets; each further call delivers the next element.
// The cursors live in the interface's table, so each interface has its own walk, and the point,
// bond and curve walks of a two-dimensional interface share one position. A pseudo-bond per table,
// whose next is a curve's first bond, marks the position before that bond.
#include "int.h"

static INTERFACE_TABLE* live_table(INTERFACE* intfc) {
  return table_of_interface(intfc);
}

static void set_outs(POINT** p, HSE_T** hse, HYPER_SURF** hs, POINT* pv, HSE_T* hsev, HYPER_SURF* hsv) {
  *p = pv;
  if (hse != NULL) *hse = hsev;
  if (hs != NULL) *hs = hsv;
}

int next_point1d(INTERFACE* intfc, POINT** p, HSE_T** hse, HYPER_SURF** hs) {
  INTERFACE_TABLE* T = live_table(intfc);
  if (T == NULL) return NO;
  if (intfc->points == NULL) {
    if (p != NULL) set_outs(p, hse, hs, NULL, NULL, NULL);
    return NO;
  }
  if (p == NULL) {
    T->cur_point_index = -1;
    return YES;
  }
  int n = size_of_pointers(intfc->points);
  if (T->cur_point_index + 1 >= n) {
    T->cur_point_index = n;
    set_outs(p, hse, hs, NULL, NULL, NULL);
    return NO;
  }
  POINT* pt = intfc->points[++T->cur_point_index];
  set_outs(p, hse, hs, pt, NULL, pt->hs);
  return YES;
}

int next_hypersurface1d(INTERFACE* intfc, HYPER_SURF** hs) {
  if (hs == NULL) return next_point1d(intfc, NULL, NULL, NULL);
  POINT* p;
  return next_point1d(intfc, &p, NULL, hs);
}

// Places the bond cursor before the first bond of the curve at the curve cursor.
static void enter_curve(INTERFACE_TABLE* T, CURVE* c) {
  T->pseudo_bond.next = c->first;
  T->cur_bond = &T->pseudo_bond;
  T->cur_point_at_end = NO;
}

// Moves the curve cursor on; NO at the end of the curve list.
static int advance_curve(INTERFACE* intfc, INTERFACE_TABLE* T) {
  int n = size_of_pointers(intfc->curves);
  if (T->cur_curve_index + 1 >= n) {
    T->cur_curve_index = n;
    return NO;
  }
  enter_curve(T, intfc->curves[++T->cur_curve_index]);
  return YES;
}

static void reset_curve_walk(INTERFACE_TABLE* T) {
  T->cur_curve_index = -1;
  T->cur_bond = NULL;
  T->cur_point_at_end = NO;
}

static int start_walk_if_needed(INTERFACE* intfc, INTERFACE_TABLE* T) {
  return (T->cur_curve_index >= 0) ? YES : advance_curve(intfc, T);
}

int next_point2d(INTERFACE* intfc, POINT** p, HSE_T** hse, HYPER_SURF** hs) {
  INTERFACE_TABLE* T = live_table(intfc);
  if (T == NULL) return NO;
  if (p == NULL) {
    reset_curve_walk(T);
    return YES;
  }
  if (!start_walk_if_needed(intfc, T)) {
    set_outs(p, hse, hs, NULL, NULL, NULL);
    return NO;
  }
  for (;;) {
    if (T->cur_curve_index >= size_of_pointers(intfc->curves)) break;
    CURVE* c = intfc->curves[T->cur_curve_index];
    if (!T->cur_point_at_end) {
      if (T->cur_bond->next != NULL) {
        T->cur_bond = T->cur_bond->next;
        set_outs(p, hse, hs, T->cur_bond->start, Hyper_surf_element_of_bond(T->cur_bond), c->hs);
      } else {
        T->cur_point_at_end = YES;
        set_outs(p, hse, hs, T->cur_bond->end, Hyper_surf_element_of_bond(T->cur_bond), c->hs);
      }
      return YES;
    }
    if (!advance_curve(intfc, T)) break;
  }
  set_outs(p, hse, hs, NULL, NULL, NULL);
  return NO;
}

int next_bond(INTERFACE* intfc, BOND** b, CURVE** c) {
  INTERFACE_TABLE* T = live_table(intfc);
  if (T == NULL) return NO;
  if (b == NULL) {
    reset_curve_walk(T);
    return YES;
  }
  if (start_walk_if_needed(intfc, T)) {
    for (;;) {
      if (T->cur_bond->next != NULL) {
        T->cur_bond = T->cur_bond->next;
        T->cur_point_at_end = NO;
        *b = T->cur_bond;
        if (c != NULL) *c = intfc->curves[T->cur_curve_index];
        return YES;
      }
      if (!advance_curve(intfc, T)) break;
    }
  }
  *b = NULL;
  if (c != NULL) *c = NULL;
  return NO;
}

int next_curve(INTERFACE* intfc, CURVE** c) {
  INTERFACE_TABLE* T = live_table(intfc);
  if (T == NULL) return NO;
  if (c == NULL) {
    reset_curve_walk(T);
    return YES;
  }
  if (!advance_curve(intfc, T)) {
    *c = NULL;
    return NO;
  }
  *c = intfc->curves[T->cur_curve_index];
  return YES;
}

int next_hypersurface2d(INTERFACE* intfc, HYPER_SURF** hs) {
  if (hs == NULL) return next_curve(intfc, NULL);
  *hs = NULL;
  CURVE* c;
  if (!next_curve(intfc, &c)) return NO;
  *hs = c->hs;
  return YES;
}
