// Cross lists: doubly linked lists of self-intersections carved from interface storage, and their
// upkeep while the interface is repaired cross by cross. After a split, join, point insertion or bond
// fragment deletion every other cross of the list again names live curves and bonds. A list is handed
// round by its first cross, whose prev is NULL; crosses are only ever unlinked, never freed.
#include <cmath>

#include "int.h"

void add_to_cross_list(CROSS** tail, CURVE* c1, BOND* b1, CURVE* c2, BOND* b2, POINT* p) {
  CROSS* cr = (CROSS*)Store(sizeof(CROSS));
  cr->c1 = c1;
  cr->b1 = b1;
  cr->c2 = c2;
  cr->b2 = b2;
  cr->p = p;
  cr->prev = *tail;
  cr->next = NULL;
  (*tail)->next = cr;
  *tail = cr;
}

void insert_in_cross_list(CROSS* cr, CROSS* new_cr) {
  if (cr == NULL || new_cr == NULL) return;
  new_cr->prev = cr;
  new_cr->next = cr->next;
  if (cr->next != NULL) cr->next->prev = new_cr;
  cr->next = new_cr;
}

static int dim_of_cross(CROSS* cr) {
  return (cr->c1 != NULL && cr->c1->interface != NULL) ? cr->c1->interface->dim : 2;
}

// Applies `visit` to every cross of the list but cr: those after it, then those before it.
template <typename F>
static void for_other_crosses(CROSS* cr, F visit) {
  for (CROSS* o = cr->next; o != NULL;) {
    CROSS* next = o->next;
    visit(o);
    o = next;
  }
  for (CROSS* o = cr->prev; o != NULL;) {
    CROSS* prev = o->prev;
    visit(o);
    o = prev;
  }
}

// ---------------------------------------------------------------------------------------------
// Upkeep after a split

// Re-points one bond and curve member of a cross on the split curve c. The pieces keep c's bonds, so
// the bond stays where it is unless it is the split bond and the crossing lies beyond the split point,
// which puts it on the second piece's first bond.
static void reset_cross(BOND** B, CURVE** C, POINT* q, POINT* p, BOND* b, CURVE** csplit) {
  int dim = csplit[0]->interface->dim;
  debug_print("rcl", "Enter reset_cross()\n");
  if (points_in_strict_order(q, *B, p, b, dim) && is_b_on_curve(csplit[0], *B)) {
    *C = csplit[0];
  } else if (is_b_on_curve(csplit[1], *B)) {
    *C = csplit[1];
  } else if (*B == csplit[0]->last && csplit[1]->first != NULL && separation(q, p, dim) > 0.0 &&
             separation(q, (*B)->start, dim) > separation(p, (*B)->start, dim)) {
    *B = csplit[1]->first;
    *C = csplit[1];
  } else {
    *C = csplit[0];
  }
  debug_print("rcl", "Leave reset_cross()\n");
}

void rcl_after_split(CROSS* cr, POINT* p, BOND* b, CURVE* c, CURVE** csplit) {
  if (cr == NULL || csplit == NULL) return;
  debug_print("rcl", "Enter rcl_after_split()\n");
  if (debugging("rcl")) {
    printf("Cross list in rcl_after_split()\n");
    print_cross_list(cr);
  }
  for_other_crosses(cr, [&](CROSS* o) {
    if (o->c1 == c) reset_cross(&o->b1, &o->c1, o->p, p, b, csplit);
    if (o->c2 == c) reset_cross(&o->b2, &o->c2, o->p, p, b, csplit);
  });
  if (cr->c1 == c) {
    if (cr->b1 == b) {
      cr->c1 = csplit[0];
      cr->b1 = csplit[0]->last;
    } else {
      reset_cross(&cr->b1, &cr->c1, cr->p, p, b, csplit);
    }
  }
  if (cr->c2 == c) {
    if (cr->b2 == b) {
      cr->c2 = csplit[0];
      cr->b2 = csplit[0]->last;
    } else {
      reset_cross(&cr->b2, &cr->c2, cr->p, p, b, csplit);
    }
  }
  debug_print("rcl", "Leave rcl_after_split()\n");
}

void rcl_after_join(CROSS* cr, CURVE* c, CURVE* c1, CURVE* c2) {
  if (cr == NULL) return;
  for_other_crosses(cr, [&](CROSS* o) {
    if (o->c1 == c1 || o->c1 == c2) o->c1 = c;
    if (o->c2 == c1 || o->c2 == c2) o->c2 = c;
  });
}

void rcl_after_insert_point(CROSS* cr, POINT* p, BOND* b) {
  if (cr == NULL || b == NULL) return;
  int dim = dim_of_cross(cr);
  for_other_crosses(cr, [&](CROSS* o) {
    if (o->b1 == b && points_in_strict_order(p, b, o->p, b, dim)) o->b1 = b->next;
    if (o->b2 == b && points_in_strict_order(p, b, o->p, b, dim)) o->b2 = b->next;
  });
}

void rcl_after_delete_bond_fragment_at_node(CROSS* cr, POINT* p, CURVE* c, int orient) {
  if (cr == NULL || c == NULL) return;
  bool at_start = orient == POSITIVE_ORIENTATION;
  NODE* n = at_start ? c->start : c->end;
  BOND* b = at_start ? c->first : c->last;
  int dim = c->interface->dim;
  double limit = separation(n->posn, p, dim);
  for_other_crosses(cr, [&](CROSS* o) {
    if (o->b1 == b && separation(n->posn, o->p, dim) <= limit) delete_from_cross_list(o);
    if (o->b2 == b && separation(n->posn, o->p, dim) <= limit) delete_from_cross_list(o);
  });
}

// ---------------------------------------------------------------------------------------------
// Distances along curves and companion crosses

double distance_between_points_on_curve(POINT* p1, BOND* b1, POINT* p2, BOND* b2, CURVE* c, int direction) {
  int dim = c->interface->dim;
  if (b1 == b2) return separation(p1, p2, dim);
  bool forward = direction == 1;
  double d = forward ? separation(p1, b1->end, dim) + separation(b2->start, p2, dim)
                     : separation(p1, b1->start, dim) + separation(b2->end, p2, dim);
  bool closed = c->start == c->end, wrapped = false;
  BOND* b = forward ? b1->next : b1->prev;
  for (;;) {
    if (b == NULL) {
      // Off the curve: a closed curve goes on across its node, once; an open one stops here.
      if (!closed || wrapped) return d;
      wrapped = true;
      b = forward ? c->first : c->last;
      continue;
    }
    if (b == b2) return d;
    d += b->length;
    b = forward ? b->next : b->prev;
  }
}

// YES when cross a comes strictly before cross b along their first curve.
static bool cross_before(CROSS* a, CROSS* b, int dim) {
  return points_in_strict_order(a->p, a->b1, b->p, b->b1, dim) == YES;
}

static void swap_curves_of_cross(CROSS* o) {
  CURVE* c = o->c1;
  o->c1 = o->c2;
  o->c2 = c;
  BOND* b = o->b1;
  o->b1 = o->b2;
  o->b2 = b;
}

static int other_orient(int orient) {
  return (orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
}

// The companion and orientations chosen by the components the two curves share, when exactly one
// pair of sides agrees; NO when the chosen companion is missing, ERROR when no single pair agrees.
static int companion_by_components(CROSS* cr, double s, CROSS* after, CROSS* before, CROSS** companion,
                                   int* c1_orient, int* c2_orient) {
  HYPER_SURF *h1 = cr->c1->hs, *h2 = cr->c2->hs;
  bool pn = positive_component(h1) == negative_component(h2);
  bool np = negative_component(h1) == positive_component(h2);
  bool nn = negative_component(h1) == negative_component(h2);
  bool pp = positive_component(h1) == positive_component(h2);
  if ((int)pn + (int)np + (int)nn + (int)pp != 1) return ERROR;
  bool positive = s > 0.0;
  // Row of the table: the companion taken for s > 0 (after or before) and the c2 orientation for it.
  bool take_after = (pn || nn) ? positive : !positive;
  int o1 = take_after ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
  int o2 = (pn || np) ? o1 : other_orient(o1);
  *companion = take_after ? after : before;
  *c1_orient = o1;
  *c2_orient = o2;
  return (*companion != NULL) ? YES : NO;
}

int find_companion_cross(CROSS* cr, CROSS** companion, int* c1_orient, int* c2_orient,
                         int* companion_c1_orient, int* companion_c2_orient) {
  *companion = NULL;
  if (cr == NULL || cr->c1 == NULL || cr->c2 == NULL) return NO;
  int dim = cr->c1->interface->dim;
  CROSS *after = NULL, *before = NULL, *first = NULL, *last = NULL;
  int count = 0;
  auto consider = [&](CROSS* o) {
    bool same = o->c1 == cr->c1 && o->c2 == cr->c2;
    bool exchanged = o->c1 == cr->c2 && o->c2 == cr->c1;
    if (!same && !exchanged) return;
    if (!same) swap_curves_of_cross(o);
    ++count;
    if (first == NULL || cross_before(o, first, dim)) first = o;
    if (last == NULL || cross_before(last, o, dim)) last = o;
    if (cross_before(cr, o, dim)) {
      if (after == NULL || cross_before(o, after, dim)) after = o;
    } else if (before == NULL || cross_before(before, o, dim)) {
      before = o;
    }
  };
  for_other_crosses(cr, consider);
  if (count == 0) return NO;
  if (cr->c1->start == cr->c1->end && (after == NULL) != (before == NULL)) {
    if (after == NULL) after = first;
    if (before == NULL) before = last;
  }
  double s = 0.0;
  vector_product_on_bonds(cr->b1, cr->b2, 2, &s);
  int by_comps = companion_by_components(cr, s, after, before, companion, c1_orient, c2_orient);
  if (by_comps == NO) return NO;
  if (by_comps == ERROR) {
    double d_after = (after != NULL)
                         ? distance_between_points_on_curve(cr->p, cr->b1, after->p, after->b1, cr->c1, 1)
                         : HUGE_VAL;
    double d_before = (before != NULL)
                          ? distance_between_points_on_curve(cr->p, cr->b1, before->p, before->b1, cr->c1, 0)
                          : HUGE_VAL;
    if (after == NULL && before == NULL) return NO;
    bool take_after = d_after <= d_before;
    *companion = take_after ? after : before;
    *c1_orient = take_after ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
    CROSS* m = *companion;
    if (cr->c2->start == cr->c2->end) {
      double fwd = distance_between_points_on_curve(cr->p, cr->b2, m->p, m->b2, cr->c2, 1);
      double bwd = distance_between_points_on_curve(cr->p, cr->b2, m->p, m->b2, cr->c2, 0);
      *c2_orient = (fwd < bwd) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
    } else {
      *c2_orient = points_in_strict_order(cr->p, cr->b2, m->p, m->b2, dim) ? NEGATIVE_ORIENTATION
                                                                           : POSITIVE_ORIENTATION;
    }
  }
  // Candidates were turned to match cr, so the companion's second curve is cr's.
  *companion_c1_orient = other_orient(*c1_orient);
  *companion_c2_orient = other_orient(*c2_orient);
  return YES;
}

// ---------------------------------------------------------------------------------------------
// Prints

void print_cross(CROSS* cr) {
  if (cr == NULL) {
    printf("Cross NULL\n");
    return;
  }
  printf("Cross %p    next %p prev %p\n", (void*)cr, (void*)cr->next, (void*)cr->prev);
  printf("\tc1 %llu\n\tb1 ", curve_number(cr->c1));
  print_bond(cr->b1);
  if (cr->c1 != NULL) printf("\tb1 %s on c1\n", is_b_on_curve(cr->c1, cr->b1) ? "is" : "is NOT");
  printf("\tc2 %llu\n\tb2 ", curve_number(cr->c2));
  print_bond(cr->b2);
  if (cr->c2 != NULL) printf("\tb2 %s on c2\n", is_b_on_curve(cr->c2, cr->b2) ? "is" : "is NOT");
  if (cr->p != NULL)
    printf("p %llu (%g, %g)\n", point_number(cr->p), Coords(cr->p)[0], Coords(cr->p)[1]);
  else
    printf("p NULL");
  printf("\n");
}

void print_cross_list(CROSS* cr) {
  if (cr == NULL) {
    printf("Cross NULL\n");
    return;
  }
  for (; cr != NULL; cr = cr->next) print_cross(cr);
}
