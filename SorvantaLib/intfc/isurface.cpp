// Surfaces, triangles and the links between triangles and curve bonds. A surface's triangles form an
// intrusive doubly linked list between the sentinels tri_head and tri_tail, num_tri counting them;
// a curve lists a surface exactly when the surface lists the curve, on the same side; bit i of a
// triangle's boundary word means neighbour slot i holds a BOND_TRI that is in its bond's Btris.
#include <utility>
#include <vector>

#include "int.h"

// ----- surfaces and their bounding curves -------------------------------------------------------

SURFACE* i_make_surface(COMPONENT neg_comp, COMPONENT pos_comp, CURVE** neg_curves, CURVE** pos_curves) {
  // Storage comes from the current interface, so the surface belongs to whichever interface is
  // current at the time of the call.
  INTERFACE* intfc = current_interface();
  SURFACE* s = (SURFACE*)store(size_of_surface(intfc));
  if (s == NULL) return NULL;
  if ((s->hs = make_hypersurface(neg_comp, pos_comp)) == NULL) return NULL;
  s->hs->obj = s;
  s->obj = s;
  s->interface = intfc;
  // Clears the low six bits of the boundary word and leaves the higher ones as they were.
  Boundary(s) &= ~0x3fu;
  s->wall_flag = 0;
  s->redist_order = 1;
  // Both arrays end with a NULL entry, and either may itself be NULL for a side without curves.
  // Installing also enters s in each curve's own list, so the link exists in both directions from
  // the start.
  for (CURVE** c = pos_curves; c != NULL && *c != NULL; ++c)
    install_curve_in_surface_bdry(s, *c, POSITIVE_ORIENTATION);
  for (CURVE** c = neg_curves; c != NULL && *c != NULL; ++c)
    install_curve_in_surface_bdry(s, *c, NEGATIVE_ORIENTATION);
  // An empty list is the two sentinels pointing at each other. Insertion at either end therefore
  // needs no special case for the first triangle.
  head_of_tri_list(s)->prev = NULL;
  head_of_tri_list(s)->next = tail_of_tri_list(s);
  tail_of_tri_list(s)->prev = head_of_tri_list(s);
  tail_of_tri_list(s)->next = NULL;
  s->num_tri = 0;
  if (!add_to_pointers(s, &intfc->surfaces)) return NULL;
  set_intfc_modified(intfc);
  // A new surface's number is also its serial; copies carry both over.
  Hyper_surf_index(s->hs) = s->hs->hs_serial = ++intfc->table->num_surfaces;
  return s;
}

// Safe to repeat: each of the two lists is tested on its own and extended only if the entry is
// absent. A link present on one side alone is thus completed, and linking every bond of a curve in
// turn adds the curve once.
void install_curve_in_surface_bdry(SURFACE* s, CURVE* c, int orient) {
  if (s == NULL || c == NULL) return;
  if (orient == POSITIVE_ORIENTATION) {
    if ((!pointer_is_in_array(c, s->pos_curves) && !add_to_pointers(c, &s->pos_curves)) ||
        (!pointer_is_in_array(s, c->pos_surfaces) && !add_to_pointers(s, &c->pos_surfaces))) {
      screen("ERROR in install_curve_in_surface_bdry(), add_to_pointers() failed for POSITIVE_ORIENTATION\n");
      clean_up(ERROR);
    }
  } else if (orient == NEGATIVE_ORIENTATION) {
    if ((!pointer_is_in_array(c, s->neg_curves) && !add_to_pointers(c, &s->neg_curves)) ||
        (!pointer_is_in_array(s, c->neg_surfaces) && !add_to_pointers(s, &c->neg_surfaces))) {
      screen("ERROR in install_curve_in_surface_bdry(), add_to_pointers() failed for NEGATIVE_ORIENTATION\n");
      clean_up(ERROR);
    }
  } else {
    screen("ERROR in install_curve_in_surface_bdry(), invalid orientation\n");
    clean_up(ERROR);
  }
}

// The two deletions both run before their results are combined, so a failure in the first does not
// leave the second undone. YES means that both lists held the entry on the given side.
int remove_curve_from_surface_bdry(SURFACE* s, CURVE* c, int orient) {
  if (s == NULL || c == NULL) return NO;
  if (orient != POSITIVE_ORIENTATION && orient != NEGATIVE_ORIENTATION) {
    screen("ERROR in remove_curve_from_surface_bdry(), invalid orientation\n");
    clean_up(ERROR);
  }
  int pos = (orient == POSITIVE_ORIENTATION);
  int surf_gone = delete_from_pointers(s, pos ? &c->pos_surfaces : &c->neg_surfaces);
  int curve_gone = delete_from_pointers(c, pos ? &s->pos_curves : &s->neg_curves);
  return (surf_gone && curve_gone) ? YES : NO;
}

int curve_is_in_surface_bdry(SURFACE* s, CURVE* c, int* orient) {
  int c_pos_of_s = pointer_is_in_array(c, s->pos_curves);
  int s_pos_of_c = pointer_is_in_array(s, c->pos_surfaces);
  int c_neg_of_s = pointer_is_in_array(c, s->neg_curves);
  int s_neg_of_c = pointer_is_in_array(s, c->neg_surfaces);
  if ((c_pos_of_s && !s_pos_of_c) || (c_neg_of_s != s_neg_of_c)) {
    screen("ERROR in curve_is_in_surface_bdry(), inconsistent curve and surface pointers\n");
    if (c_pos_of_s) screen("c is a pos curve of s\n");
    if (s_pos_of_c) screen("s is a pos surface of c\n");
    if (c_neg_of_s) screen("c is a neg curve of s\n");
    if (s_neg_of_c) screen("s is a neg surface of c\n");
    clean_up(ERROR);
  }
  // The positive side is tested first, so a curve that bounds s on both sides is reported as
  // POSITIVE_ORIENTATION.
  if (c_pos_of_s && s_pos_of_c) {
    *orient = POSITIVE_ORIENTATION;
    return YES;
  }
  if (c_neg_of_s && s_neg_of_c) {
    *orient = NEGATIVE_ORIENTATION;
    return YES;
  }
  *orient = ORIENTATION_NOT_SET;
  return NO;
}

// Detaches s from its curves and their bonds, then from its interface. Most failures are gathered
// in status while the work goes on, so NO can also mean that s is gone but some link could not be
// removed.
int i_delete_surface(SURFACE* s) {
  if (s == NULL || s->interface == NULL || s->interface->surfaces == NULL) return NO;
  INTERFACE* intfc = s->interface;
  int status = YES;
  for (int pos = 1; pos >= 0; --pos) {
    CURVE** curves = pos ? s->pos_curves : s->neg_curves;
    // Iterate over a snapshot: removing s below shortens the surface's own list.
    for (int i = 0; curves != NULL && curves[i] != NULL;) {
      CURVE* c = curves[i];
      // The first bond serves as the model for the whole curve: where its entry k belongs to s,
      // entry k is deleted from every bond. This relies on all bonds listing their surfaces in the
      // same order, which i_sort_bond_tris() sets up. With surfaces [A, s, B], k = 1 is deleted
      // everywhere and k stays 1, now meeting B.
      for (int k = 0; c->first != NULL && Bond_tris(c->first) != NULL && Bond_tris(c->first)[k] != NULL;) {
        if (Bond_tris(c->first)[k]->surface != s) {
          ++k;
          continue;
        }
        for (BOND* b = c->first; b != NULL; b = b->next)
          if (!delete_from_ordered_pointers_at_location(k, &Bond_tris(b))) status = NO;
      }
      if (!remove_curve_from_surface_bdry(s, c, pos ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION)) {
        status = NO;
        ++i;
      }
      // The list is read again after each removal, as its contents, or the array itself, may have
      // changed. The index i moves on only after a failed removal, since after a successful one
      // slot i no longer holds c.
      curves = pos ? s->pos_curves : s->neg_curves;
    }
  }
  if (!delete_from_pointers(s, &intfc->surfaces) || !delete_from_pointers(s->hs, &intfc->hss)) return NO;
  set_intfc_modified(intfc);
  // With the interface cleared, a second call for the same surface returns NO at the first test.
  s->interface = NULL;
  s->hs->interface = NULL;
  return status;
}

// Succeeds when c has exactly one positive and one negative surface. These may be the same
// surface, which i_join_surfaces() treats separately. The outputs are written on success only, and
// either pointer may be NULL if the caller does not need it.
int find_surfaces_to_join_at_curve(CURVE* c, SURFACE** sn, SURFACE** sp) {
  debug_print("join_surfaces", "Entered find_surfaces_to_join_at_curve()\n");
  int pos_ok = NO;
  if (c->pos_surfaces == NULL)
    screen("WARNING in find_surfaces_to_join_at_curve(), c->pos_surfaces == NULL\n");
  else if (c->pos_surfaces[0] == NULL)
    screen("WARNING in find_surfaces_to_join_at_curve(), c->pos_surfaces[0] == NULL\n");
  else if (c->pos_surfaces[1] != NULL)
    screen("WARNING in find_surfaces_to_join_at_curve(), more than one positive surface\n");
  else
    pos_ok = YES;
  int neg_ok = (c->neg_surfaces != NULL && c->neg_surfaces[0] != NULL && c->neg_surfaces[1] == NULL);
  // The negative list is examined even when the positive one has already failed, so a curve that
  // is wrong on both sides gets both warnings.
  if (!pos_ok || !neg_ok) {
    if (c->neg_surfaces == NULL)
      screen("WARNING in find_surfaces_to_join_at_curve(), c->neg_surfaces == NULL\n");
    else if (c->neg_surfaces[0] == NULL)
      screen("WARNING in find_surfaces_to_join_at_curve(), c->neg_surfaces[0] == NULL\n");
    else if (c->neg_surfaces[1] != NULL)
      screen("WARNING in find_surfaces_to_join_at_curve(), more than one negative surface\n");
    debug_print("join_surfaces", "Left find_surfaces_to_join_at_curve()\n");
    return NO;
  }
  if (sp != NULL) *sp = c->pos_surfaces[0];
  if (sn != NULL) *sn = c->neg_surfaces[0];
  debug_print("join_surfaces", "Left find_surfaces_to_join_at_curve()\n");
  return YES;
}

// ----- triangles and triangle lists ------------------------------------------------------------

TRI* i_make_tri(POINT* p0, POINT* p1, POINT* p2, POINTER nb0, POINTER nb1, POINTER nb2, int boundary) {
  INTERFACE* intfc = current_interface();
  TRI* t = (TRI*)store(size_of_tri(intfc));
  if (t == NULL) return NULL;
  POINT* p[3] = {p0, p1, p2};
  POINTER nb[3] = {nb0, nb1, nb2};
  for (int i = 0; i < 3; ++i) {
    Point_of_tri(t)[i] = p[i];
    t->neighbor[i] = nb[i];
    // A point shared by several triangles ends up referring to the one made last.
    if (p[i] != NULL) Hyper_surf_element(p[i]) = Hyper_surf_element_of_tri(t);
  }
  Boundary_tri(t) = (unsigned int)boundary;
  t->prev = t->next = NULL;
  t->surf = NULL;
  Tri_workspace(t) = NULL;
  set_normal_of_tri(t);
  set_intfc_modified(intfc);
  return t;
}

// Re-links every bond side of t to its BOND_TRI and gives t to s.
static void adopt_tri(TRI* t, SURFACE* s) {
  ++s->num_tri;
  for (int i = 0; i < 3; ++i) {
    BOND_TRI* bt = Bond_tri_on_side(t, i);
    // Passing the existing BOND_TRI makes the link function update it rather than allocate
    // another, so it must still be in its bond's list. Its surface becomes s and the curve is
    // entered in the boundary of s, which is how a triangle moved between surfaces takes its bond
    // links along.
    if (is_side_bdry(t, i) && bt != NULL) link_tri_to_bond(bt, t, s, bt->bond, bt->curve);
  }
  t->surf = s;
}

void insert_tri_at_tail_of_list(TRI* t, SURFACE* s) {
  TRI* tail = tail_of_tri_list(s);
  t->prev = tail->prev;
  t->next = tail;
  // Needs the old tail->prev, so it must come before the next statement overwrites that pointer.
  tail->prev->next = t;
  tail->prev = t;
  adopt_tri(t, s);
}

void insert_tri_at_head_of_list(TRI* t, SURFACE* s) {
  TRI* head = head_of_tri_list(s);
  t->next = head->next;
  t->prev = head;
  // Uses the old head->next, so it must come before head->next is set to t.
  head->next->prev = t;
  head->next = t;
  adopt_tri(t, s);
}

void unlink_bond_tri(BOND_TRI* bt) {
  // The bond is saved first because bt->bond is cleared before the list entry is removed. The
  // triangle's neighbour slot is not touched here; remove_tri_from_surface() clears it itself.
  BOND* b = bt->bond;
  bt->tri = NULL;
  bt->surface = NULL;
  bt->curve = NULL;
  bt->bond = NULL;
  if (b != NULL) delete_from_pointers(bt, &Bond_tris(b));
}

// With keep_links equal to YES only the list links and the count change, which suits a triangle
// about to be inserted elsewhere. Otherwise the triangle is also cut from its neighbours and
// bonds, so that nothing on the other side of its edges still points to it.
void remove_tri_from_surface(TRI* t, SURFACE* s, int keep_links) {
  if (t == NULL) return;
  t->prev->next = t->next;
  t->next->prev = t->prev;
  --s->num_tri;
  if (keep_links == YES) return;
  for (int i = 0; i < 3; ++i) {
    if (is_side_bdry(t, i)) {
      BOND_TRI* bt = Bond_tri_on_side(t, i);
      if (bt != NULL) unlink_bond_tri(bt);
    } else if (Tri_on_side(t, i) != NULL) {
      TRI* nb = Tri_on_side(t, i);
      // Clears one back pointer per side of t. If nb shares two sides with t, the outer loop
      // reaches nb twice and each visit clears one of its slots.
      for (int j = 0; j < 3; ++j)
        if (Tri_on_side(nb, j) == t) {
          nb->neighbor[j] = NULL;
          break;
        }
    }
    t->neighbor[i] = NULL;
  }
  Tri_workspace(t) = NULL;
}

// Replaces whatever list s had with the chain first..last, which must already be linked in
// between. Only surf and the count are set; unlike the insert functions, this does not update any
// BOND_TRI.
void link_tri_list_to_surface(TRI* first, TRI* last, SURFACE* s) {
  head_of_tri_list(s)->next = first;
  first->prev = head_of_tri_list(s);
  // The tail must be attached before the loop below, which stops when it reaches the sentinel of
  // s.
  tail_of_tri_list(s)->prev = last;
  last->next = tail_of_tri_list(s);
  s->num_tri = 0;
  for (TRI* t = first; !at_end_of_tri_list(t, s); t = t->next) {
    t->surf = s;
    ++s->num_tri;
  }
}

// Moves all triangles of from behind those of to and leaves from empty, so the two must be
// different surfaces.
void append_tri_list(SURFACE* to, SURFACE* from) {
  if (from->num_tri == 0) return;
  // If to has no triangles, the combined chain begins with the first triangle of from. Both ends
  // are picked before any pointer changes.
  TRI* first = (to->num_tri > 0) ? first_tri(to) : first_tri(from);
  TRI* last = last_tri(from);
  if (to->num_tri > 0) {
    last_tri(to)->next = first_tri(from);
    first_tri(from)->prev = last_tri(to);
  }
  // Walks the whole combined chain again, so 3 triangles in to and 2 in from give a recounted
  // num_tri of 5.
  link_tri_list_to_surface(first, last, to);
  // The sentinels of from still point into the moved chain at this point and must be closed on
  // each other.
  from->num_tri = 0;
  head_of_tri_list(from)->next = tail_of_tri_list(from);
  tail_of_tri_list(from)->prev = head_of_tri_list(from);
}

// Numbers from 0 in list order. For surfaces of 3 and 2 triangles, per_surface equal to 1 gives
// 0..2 and 0..1, any other value gives 0..4.
void set_tri_array_numbers(INTERFACE* intfc, int per_surface) {
  int n = 0;
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s) {
    if (per_surface == 1) n = 0;
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) Tri_index(t) = n++;
  }
}

void null_tri_array_numbers(INTERFACE* intfc) {
  for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) Tri_index(t) = 0;
}

// With "numbers" debugging on and "addresses" off, gives the position of t counted from 1 across
// all surfaces, found by a linear walk. In every other case, including a triangle that is not in
// intfc, the result is the address.
unsigned long long tri_number(TRI* t, INTERFACE* intfc) {
  if (!debugging("addresses") && debugging("numbers") && t != NULL && intfc != NULL) {
    unsigned long long n = 1;
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
      for (TRI* tt = first_tri(*s); !at_end_of_tri_list(tt, *s); tt = tt->next, ++n)
        if (tt == t) return n;
  }
  return (unsigned long long)(uintptr_t)t;
}

int vertex_of_tri(const TRI* t, const POINT* p) {
  for (int i = 0; i < 3; ++i)
    if (Point_of_tri(t)[i] == p) return i;
  return -1;
}

// Side i runs from vertex i to vertex i + 1, so this crosses the side that starts at p. NULL means
// that p is not a vertex of t, or that a curve or nothing lies across that side.
TRI* Next_tri_at_vertex(TRI* t, POINT* p) {
  if (t == NULL) return NULL;
  int i = vertex_of_tri(t, p);
  if (i < 0 || is_side_bdry(t, i)) return NULL;
  return Tri_on_side(t, i);
}

TRI* Prev_tri_at_vertex(TRI* t, POINT* p) {
  if (t == NULL) return NULL;
  int i = vertex_of_tri(t, p);
  if (i < 0) return NULL;
  // The side that ends at vertex i is the one before it: for i = 0 it is side 2, from vertex 2 to
  // vertex 0.
  int side = (i + 2) % 3;
  return is_side_bdry(t, side) ? NULL : Tri_on_side(t, side);
}

// Renumbers the vertices so that old vertex k becomes vertex 0, keeping their cyclic order. k must
// not be negative, as the remainder below would then give a negative index.
void rotate_triangle(TRI* t, int k) {
  if (k == 0) return;
  POINT* p[3];
  POINTER nb[3];
  unsigned int bits = 0;
  for (int j = 0; j < 3; ++j) {
    // For k = 1 the new slots 0, 1, 2 take old 1, 2, 0. Neighbours and their boundary bits move
    // with the vertices, since a bit tells how to read its slot; the local arrays keep old values
    // from being overwritten too early.
    int o = (k + j) % 3;
    p[j] = Point_of_tri(t)[o];
    nb[j] = t->neighbor[o];
    bits |= (unsigned int)is_side_bdry(t, o) << j;
  }
  for (int j = 0; j < 3; ++j) {
    Point_of_tri(t)[j] = p[j];
    t->neighbor[j] = nb[j];
  }
  // Only the three side bits are replaced; the rest of the word is kept.
  Boundary_tri(t) = (Boundary_tri(t) & ~7u) | bits;
  set_normal_of_tri(t);
}

// Looks for a side that the two triangles traverse in opposite directions, as consistently
// oriented neighbours do: A to B in t1 and B to A in t2. The first such side is linked both ways.
// A side shared in the same direction is not matched, and boundary bits are left alone.
int link_neighbor_tris(TRI* t1, TRI* t2) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (Point_of_tri(t1)[i] == Point_of_tri(t2)[(j + 1) % 3] &&
          Point_of_tri(t1)[(i + 1) % 3] == Point_of_tri(t2)[j]) {
        t1->neighbor[i] = (POINTER)t2;
        t2->neighbor[j] = (POINTER)t1;
        return YES;
      }
  return NO;
}

// ----- bond-triangle links ---------------------------------------------------------------------

BOND_TRI* i_link_tri_to_bond(BOND_TRI* btri, TRI* t, SURFACE* s, BOND* b, CURVE* c) {
  // A given btri is updated in place and must already be listed by b; NULL allocates a new one and
  // enters it in that list.
  if (btri != NULL) {
    if (!pointer_is_in_array(btri, Bond_tris(b))) {
      screen("ERROR in i_link_tri_to_bond(), btri not in bond tri list of b\n");
      clean_up(ERROR);
    }
  } else {
    if ((btri = (BOND_TRI*)store(size_of_bond_tri(current_interface()))) == NULL) return NULL;
    if (!add_to_pointers(btri, &Bond_tris(b))) {
      screen("ERROR in i_link_tri_to_bond(), add_to_pointers() failed\n");
      clean_up(ERROR);
    }
  }
  btri->tri = t;
  btri->surface = s;
  btri->bond = b;
  btri->curve = c;
  // Candidate (start vertex, end vertex, side, orientation) in the order of preference.
  static const int match[6][4] = {{0, 1, 0, POSITIVE_ORIENTATION}, {0, 2, 2, NEGATIVE_ORIENTATION},
                                  {1, 2, 1, POSITIVE_ORIENTATION}, {1, 0, 0, NEGATIVE_ORIENTATION},
                                  {2, 0, 2, POSITIVE_ORIENTATION}, {2, 1, 1, NEGATIVE_ORIENTATION}};
  POINT** p = Point_of_tri(t);
  for (const auto& m : match) {
    // The bond must join two vertices of t by pointer, not by coordinates. A bond from vertex 2 to
    // vertex 1 matches the last row: side 1 runs from 1 to 2, against the bond, so the orientation
    // is negative.
    if (p[m[0]] != b->start || p[m[1]] != b->end) continue;
    btri->orient = m[3];
    install_curve_in_surface_bdry(s, c, m[3]);
    // The slot and its bit are set together, because the bit decides whether later code reads the
    // slot as a BOND_TRI or a TRI.
    t->neighbor[m[2]] = (POINTER)btri;
    Boundary_tri(t) |= 1u << m[2];
    set_boundary_point(b->start, YES);
    set_boundary_point(b->end, YES);
    return btri;
  }
  screen("ERROR in i_link_tri_to_bond(), no side of tri shares common points with bond\n");
  for (int i = 0; i < 3; ++i) screen("( %g %g %g )\n", Coords(p[i])[0], Coords(p[i])[1], Coords(p[i])[2]);
  for (int i = 0; i < 3; ++i) screen("%llu\n", point_number(p[i]));
  print_bond(b);
  screen("tri bond %p %p\n", (void*)t, (void*)b);
  clean_up(ERROR);
  return NULL;
}

// The triangles keep their vertex order, so once the bond runs the other way each link's
// orientation must flip too. The bond's place in its curve and the curve's surface lists are not
// changed here.
void i_reverse_bond(BOND* b) {
  POINT* p = b->start;
  b->start = b->end;
  b->end = p;
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt)
    (*bt)->orient = ((*bt)->orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
}

// Brings the Btris of every later bond of a curve into the order of the first bond, matching
// entries by surface and orientation. Index k then means the same surface all along the curve, as
// i_delete_surface() needs.
int i_sort_bond_tris(INTERFACE* intfc) {
  int status = YES;
  for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
    BOND* b0 = (*c)->first;
    if (b0 == NULL || b0->next == NULL || Bond_tris(b0) == NULL || Bond_tris(b0)[0] == NULL) continue;
    int n = size_of_pointers(Bond_tris(b0));
    for (int i = 0; i < n; ++i) {
      SURFACE* s = Bond_tris(b0)[i]->surface;
      int o = Bond_tris(b0)[i]->orient;
      for (BOND* b = b0->next; b != NULL; b = b->next) {
        BOND_TRI** bts = Bond_tris(b);
        if (size_of_pointers(bts) != n) {
          screen("WARNING in i_sort_bond_tris(), inconsistent numbers of bond tris\n");
          status = NO;
        }
        int j = 0;
        // If the first bond lists S1 positive, S2 negative and this one the reverse, i = 0 finds
        // its match at j = 1. The swap puts both in place, and i = 1 then has nothing to do.
        for (; j < n && bts != NULL && bts[j] != NULL; ++j)
          if (bts[j]->surface == s && bts[j]->orient == o) break;
        if (j < n && bts != NULL && bts[j] != NULL) {
          if (j != i && i < size_of_pointers(bts)) std::swap(bts[i], bts[j]);
        } else if (j == n) {
          screen("WARNING in i_sort_bond_tris(), bond tri not found\n");
          status = NO;
        }
      }
    }
  }
  return status;
}

// ----- surface copies --------------------------------------------------------------------------

namespace {

// Old-to-new point map of one surface copy, in a hash table that cannot fill: it has four slots
// for every point the surface can hold.
struct PointMap {
  // Number of slots in the table. For npts = 10 it is 41, held in 82 pointers, as the vector has
  // two for each slot.
  int n;
  std::vector<POINTER> table;
  explicit PointMap(int npts) : n(4 * npts + 1), table(2 * (size_t)n, NULL) {}
  POINT* find(POINT* p) { return (POINT*)find_from_hash_table((POINTER)p, table.data(), n); }
  void add(POINT* p, POINT* np) { add_to_hash_table((POINTER)p, (POINTER)np, table.data(), n); }
};

// A node shared by several curves is counted once for each, which only makes the table larger than
// needed.
int num_curve_points(CURVE** curves) {
  int n = 0;
  for (CURVE** c = curves; c != NULL && *c != NULL; ++c) n += (*c)->num_points + 1;
  return n;
}

// Walks the bonds of the old and new curves side by side: points met before are shared in the copy,
// the others are entered.
void map_curve_points(CURVE** old_curves, CURVE** new_curves, PointMap& map) {
  for (int i = 0; old_curves != NULL && new_curves != NULL && old_curves[i] != NULL && new_curves[i] != NULL;
       ++i) {
    BOND* ob = old_curves[i]->first;
    BOND* nb = new_curves[i]->first;
    if (ob == NULL || nb == NULL) continue;
    if (POINT* q = map.find(ob->start))
      nb->start = q;
    else
      map.add(ob->start, nb->start);
    for (; ob != NULL && nb != NULL; ob = ob->next, nb = nb->next) {
      // On a closed curve the last end is the first start, already entered above, so the copy
      // closes on the same point object.
      if (POINT* q = map.find(ob->end)) {
        nb->end = q;
        // Consecutive bonds must share one point object, so the next bond's start follows the
        // replaced end. This is why only the very first start needs handling outside the loop.
        if (nb->next != NULL) nb->next->start = q;
      } else {
        map.add(ob->end, nb->end);
      }
    }
  }
}

// Links the new triangles to the new curves' bonds wherever the old triangles of s are linked. A
// curve that bounds s on both sides is linked in the pass over the positive curves only, which
// already meets both of its links to s.
void copy_bond_links(SURFACE* s, SURFACE* copy, CURVE** old_curves, CURVE** new_curves,
                     const std::vector<TRI*>& ntris) {
  for (int i = 0; old_curves != NULL && new_curves != NULL && old_curves[i] != NULL && new_curves[i] != NULL;
       ++i) {
    if (old_curves == s->neg_curves && pointer_is_in_array(old_curves[i], s->pos_curves)) continue;
    for (BOND *ob = old_curves[i]->first, *nb = new_curves[i]->first; ob != NULL && nb != NULL;
         ob = ob->next, nb = nb->next)
      for (BOND_TRI** bt = Bond_tris(ob); bt != NULL && *bt != NULL; ++bt) {
        // A bond also lists triangles of other surfaces that meet at the curve; those are left for
        // the copies of their own surfaces.
        if ((*bt)->tri == NULL || (*bt)->tri->surf != s) continue;
        // Tri_index must hold the triangle's position in the list of s, as copy_tris() sets it,
        // because it selects the matching new triangle. The NULL asks for a new BOND_TRI.
        BOND_TRI* nbt = link_tri_to_bond(NULL, ntris[(size_t)Tri_index((*bt)->tri)], copy, nb, new_curves[i]);
        assign_btri_states(nbt, *bt);
      }
  }
}

// Works in passes: curve points, new triangles, links between triangles, then links to bonds. The
// surface must have at least one triangle, since front() and back() are taken below;
// i_copy_surface() checks this.
void copy_tris(SURFACE* s, SURFACE* copy) {
  debug_print("copy_tris", "Entered copy_tris\n");
  std::vector<TRI*> ntris((size_t)s->num_tri, NULL);
  // Sized as if no two triangles shared a vertex. Two triangles and one curve with num_points 4
  // give 6 + 5 = 11 points to allow for.
  PointMap map(3 * s->num_tri + num_curve_points(s->pos_curves) + num_curve_points(s->neg_curves));
  // The curves go first so that triangle vertices lying on them find the new curves' points in the
  // map. Otherwise copy_point() would make separate points and no triangle side would match a new
  // bond.
  map_curve_points(s->pos_curves, copy->pos_curves, map);
  map_curve_points(s->neg_curves, copy->neg_curves, map);
  int k = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next, ++k) {
    Tri_index(t) = k;
    POINT* np[3];
    for (int j = 0; j < 3; ++j) {
      np[j] = map.find(Point_of_tri(t)[j]);
      if (np[j] == NULL) {
        np[j] = copy_point(Point_of_tri(t)[j]);
        map.add(Point_of_tri(t)[j], np[j]);
      }
    }
    // The boundary word is copied at once while the neighbours are still NULL; the slots are
    // filled by the later passes.
    ntris[(size_t)k] = make_tri(np[0], np[1], np[2], NULL, NULL, NULL, (int)Boundary_tri(t));
    if (k > 0) {
      ntris[(size_t)k - 1]->next = ntris[(size_t)k];
      ntris[(size_t)k]->prev = ntris[(size_t)k - 1];
    }
  }
  link_tri_list_to_surface(ntris.front(), ntris.back(), copy);
  // A second walk is needed because a neighbour may stand later in the list than the triangle
  // itself, so its copy did not exist during the first. A neighbour on another surface stays NULL
  // in the copy.
  k = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next, ++k)
    for (int i = 0; i < 3; ++i) {
      TRI* nb = is_side_bdry(t, i) ? NULL : Tri_on_side(t, i);
      if (nb != NULL && nb->surf == s) ntris[(size_t)k]->neighbor[i] = (POINTER)ntris[(size_t)Tri_index(nb)];
    }
  copy_bond_links(s, copy, s->pos_curves, copy->pos_curves, ntris);
  copy_bond_links(s, copy, s->neg_curves, copy->neg_curves, ntris);
  k = 0;
  // Leaves each old triangle holding its copy in its workspace. This comes after the last use of
  // Tri_index in this function.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    Tri_workspace(t) = (POINTER)ntris[(size_t)k++];
  debug_print("copy_tris", "Left copy_tris\n");
}

}  // namespace

// The new curves must stand in the same order as those of s when triangles are copied, because
// they are paired by position. Note that make_surface() takes the negative curves first, while
// this function takes the positive ones first.
SURFACE* i_copy_surface(SURFACE* s, CURVE** pos_curves, CURVE** neg_curves, int copy_tris_too) {
  debug_print("copy_surface", "Entered copy_surface()\n");
  if (s == NULL) return NULL;
  SURFACE* copy = make_surface(negative_component(s->hs), positive_component(s->hs), neg_curves, pos_curves);
  if (copy == NULL) return NULL;
  // Overwrites the boundary word and the fresh number given by make_surface(), so that the copy
  // can be recognised as the same surface.
  Boundary(copy) = Boundary(s);
  Hyper_surf_index(copy->hs) = Hyper_surf_index(s->hs);
  copy->hs->hs_serial = s->hs->hs_serial;
  copy->redist_order = s->redist_order;
  if (copy_tris_too == YES && !no_tris_on_surface(s)) copy_tris(s, copy);
  user_copy_hyper_surf(copy->hs, s->hs);
  debug_print("copy_surface", "Left copy_surface\n");
  return copy;
}

void copy_all_surfaces(INTERFACE* old_intfc, INTERFACE* new_intfc) {
  debug_print("copy_surface", "Entered copy_all_surfaces\n");
  set_tri_array_numbers(old_intfc, 1);
  int ncurves = size_of_pointers(old_intfc->curves);
  // One extra entry leaves room for the closing NULL even if a surface lists every curve.
  std::vector<CURVE*> npos((size_t)ncurves + 1), nneg((size_t)ncurves + 1);
  // The curve of new_intfc at the position c has in old_intfc; NULL when c is not there.
  auto map_curves = [&](CURVE** curves, std::vector<CURVE*>& out) {
    size_t n = 0;
    for (CURVE** c = curves; c != NULL && *c != NULL; ++c) {
      int idx = -1;
      // Pairs curves by position: the curve at index 2 of the old interface maps to index 2 of the
      // new one, so the curves must have been copied beforehand in the same order. A curve without
      // a counterpart makes the result NO instead of storing a NULL.
      if (!index_of_pointer_in_array(*c, old_intfc->curves, &idx) || idx < 0 ||
          idx >= size_of_pointers(new_intfc->curves))
        return NO;
      out[n++] = new_intfc->curves[idx];
    }
    out[n] = NULL;
    return YES;
  };
  for (SURFACE** s = old_intfc->surfaces; s != NULL && *s != NULL; ++s) {
    if (!map_curves((*s)->pos_curves, npos) || !map_curves((*s)->neg_curves, nneg)) return;
    // The two arrays are refilled for each surface. i_make_surface() reads them entry by entry and
    // does not keep them.
    copy_surface(*s, npos.data(), nneg.data(), YES);
  }
  null_tri_array_numbers(old_intfc);
  debug_print("copy_surface", "Left copy_all_surfaces\n");
}

// ----- joining two surfaces across a curve -----------------------------------------------------

int side_of_tri_with_bond(BOND* b, TRI* t) {
  for (int i = 0; i < 3; ++i)
    if (is_side_bdry(t, i) && Bond_tri_on_side(t, i) != NULL && Bond_tri_on_side(t, i)->bond == b) return i;
  return 3;
}

// Looks at the first two entries of the bond and needs one of each orientation, in either order.
// YES does not promise that the sides were found: each may still be 3, and the caller must check.
int tris_on_side_of_bond_for_join(BOND* b, TRI** tn, int* side_n, TRI** tp, int* side_p) {
  *tn = *tp = NULL;
  *side_n = *side_p = -1;
  BOND_TRI** bt = Bond_tris(b);
  if (bt == NULL || bt[0] == NULL || bt[1] == NULL) return NO;
  BOND_TRI* pos = NULL;
  BOND_TRI* neg = NULL;
  if (bt[0]->orient == POSITIVE_ORIENTATION && bt[1]->orient == NEGATIVE_ORIENTATION) {
    pos = bt[0];
    neg = bt[1];
  } else if (bt[0]->orient == NEGATIVE_ORIENTATION && bt[1]->orient == POSITIVE_ORIENTATION) {
    pos = bt[1];
    neg = bt[0];
  } else {
    return NO;
  }
  *tp = pos->tri;
  *side_p = side_of_tri_with_bond(b, *tp);
  *tn = neg->tri;
  *side_n = side_of_tri_with_bond(b, *tn);
  return YES;
}

namespace {

// Appends the curves of `curves` other than c to *out; fatal when an append fails.
void gather_curves_but(CURVE** curves, CURVE* c, CURVE*** out) {
  // A curve that bounds both joined surfaces on the same side is appended twice;
  // install_curve_in_surface_bdry() ignores the repeat when the new surface is made.
  for (CURVE** cc = curves; cc != NULL && *cc != NULL; ++cc)
    if (*cc != c && !add_to_pointers(*cc, out)) {
      screen("ERROR in i_join_surfaces(), add_to_pointers() failed\n");
      clean_up(ERROR);
    }
}

// Taking from the head and adding at the tail keeps the triangles in order. The YES preserves
// neighbours and BOND_TRIs, which the insertion then needs to relink the bonds to the new surface.
void move_tris_to_tail(SURFACE* from, SURFACE* to) {
  while (!no_tris_on_surface(from)) {
    TRI* t = first_tri(from);
    remove_tri_from_surface(t, from, YES);
    insert_tri_at_tail_of_list(t, to);
  }
}

}  // namespace

// Merges the surfaces on the two sides of c and removes c. If both sides are one surface, it is
// stitched in place and returned; otherwise a new surface takes over the triangles of both, and
// the old two are deleted.
SURFACE* i_join_surfaces(CURVE* c) {
  debug_print("join_surfaces", "Entered i_join_surfaces()\n");
  if (debugging("join_surfaces")) {
    screen("joining surfaces at curve %llu\n", curve_number(c));
    print_curve(c);
  }
  SURFACE* sn = NULL;
  SURFACE* sp = NULL;
  if (!find_surfaces_to_join_at_curve(c, &sn, &sp)) return NULL;
  if (debugging("join_surfaces"))
    screen("joining surfaces sp = %llu sn = %llu\n", surface_number(sp), surface_number(sn));
  // Both triangles along every bond must be found before anything changes.
  for (BOND* b = c->first; b != NULL; b = b->next) {
    TRI *tn, *tp;
    int side_n, side_p;
    if (!tris_on_side_of_bond_for_join(b, &tn, &side_n, &tp, &side_p) || side_n == 3 || side_p == 3) {
      screen("WARNING in i_join_surfaces(), can't find tris to join\n");
      return NULL;
    }
  }
  SURFACE* s = sp;
  if (sp != sn) {
    if (positive_component(sp->hs) != positive_component(sn->hs)) {
      screen("WARNING in i_join_surfaces(), unequal positive components\n");
      return NULL;
    }
    if (negative_component(sp->hs) != negative_component(sn->hs)) {
      screen("WARNING in i_join_surfaces(), unequal negative components\n");
      return NULL;
    }
    CURVE** neg = NULL;
    CURVE** pos = NULL;
    gather_curves_but(sp->neg_curves, c, &neg);
    gather_curves_but(sn->neg_curves, c, &neg);
    gather_curves_but(sp->pos_curves, c, &pos);
    gather_curves_but(sn->pos_curves, c, &pos);
    // Made from sn without copying triangles, as the existing ones are moved over. The new surface
    // also takes its index and serial from sn.
    if ((s = copy_surface(sn, pos, neg, NO)) == NULL) return NULL;
    move_tris_to_tail(sn, s);
    move_tris_to_tail(sp, s);
  }
  for (BOND* b = c->first; b != NULL; b = b->next) {
    TRI *tn, *tp;
    int side_n, side_p;
    // Both sides are looked up before either slot is overwritten, because the search reads the
    // BOND_TRI that the next statements replace.
    tris_on_side_of_bond_for_join(b, &tn, &side_n, &tp, &side_p);
    tn->neighbor[side_n] = (POINTER)tp;
    tp->neighbor[side_p] = (POINTER)tn;
    // The slot now holds a TRI, so the bit must go; otherwise the neighbour would be read as a
    // BOND_TRI.
    Boundary_tri(tn) &= ~(1u << side_n);
    Boundary_tri(tp) &= ~(1u << side_p);
    // Clears the flag for the points inside the curve. The end of the last bond is a node, which
    // other curves may still use, so it is decided below.
    if (b->next != NULL) set_boundary_point(b->end, NO);
  }
  if (!delete_curve(c)) {
    screen("WARNING in i_join_surfaces(), can't delete curve\n");
    return NULL;
  }
  NODE* ends[2] = {c->start, c->end};
  // A closed curve has the same node at both ends and must be handled once. A node's point loses
  // its boundary flag only if the node could be deleted.
  for (int k = 0; k < 2; ++k)
    if ((k == 0 || ends[1] != ends[0]) && delete_node(ends[k])) set_boundary_point(ends[k]->posn, NO);
  // The moved triangles' BOND_TRIs already name s, so deleting the old surface does not remove
  // them from the bonds. When both sides were one surface, s equals sp and sn and neither deletion
  // runs.
  if (sp != s && !delete_surface(sp)) {
    screen("WARNING in i_join_surfaces(), can't delete surface sp\n");
    return NULL;
  }
  if (sn != s && !delete_surface(sn)) {
    screen("WARNING in i_join_surfaces(), can't delete surface sn\n");
    return NULL;
  }
  debug_print("join_surfaces", "Left i_join_surfaces()\n");
  return s;
}
