// Direct operations on curves and nodes: lookups, splitting a curve at a point, joining two curves
// at a shared node, moving the node of a closed curve, and the three-dimensional node and link
// clean-ups. Split and join reuse the bonds of the curves they replace; only curve, node and
// hypersurface records are new. The curve pair of split_curve is static and overwritten by the next
// call.
#include <initializer_list>

#include "int.h"

double EPSILON = 0.0001;

// Matches by address, not by coordinates: a node whose point merely has the same position as p is
// not found. NULL means that no node of intfc sits on p.
NODE* node_of_point(POINT* p, INTERFACE* intfc) {
  for (NODE** n = intfc->nodes; n && *n; ++n)
    if ((*n)->posn == p) return *n;
  return NULL;
}

// Walks back to the head of the bond chain and looks for the curve that starts with it. The head
// must have a NULL prev, so this must not be called while a closed curve's bonds are linked into a
// ring.
CURVE* curve_of_bond(BOND* b, INTERFACE* intfc) {
  while (b->prev != NULL) b = b->prev;
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if ((*c)->first == b) return *c;
  return NULL;
}

// Gives each point the bond that starts at it, and the last point the bond that ends there. On a
// closed curve the shared point is written twice and ends up with the last bond.
void set_points_on_curve(CURVE* c) {
  for (BOND* b = c->first; b != NULL; b = b->next) {
    b->start->hse = Hyper_surf_element_of_bond(b);
    b->start->hs = c->hs;
    // Testing c->last as well as NULL matters during split_curve, where the first half's last bond
    // still points on into the second half.
    if (b->next == NULL || b == c->last) {
      b->end->hse = Hyper_surf_element_of_bond(b);
      b->end->hs = c->hs;
      break;
    }
  }
}

// Zero area counts as negative, so the result is 1 or -1 and can't be mistaken for the unset
// orientation 0.
static int sign_of_area(CURVE* c) {
  return (area_of_closed_curve(c) > 0.0) ? 1 : -1;
}

// Builds the two halves as bare curves, with b as the last bond of the first half, so b->next must
// exist. The chain itself is left uncut for the caller.
static CURVE** split_curve_3d(BOND* b, CURVE* c, NODE* node, CURVE** pair) {
  pair[0] = make_curve(COMP_NONE, COMP_NONE, c->start, node);
  if (pair[0] == NULL) {
    screen("ERROR in split_curve: make_first curve fails.");
    clean_up(ERROR);
  }
  pair[1] = make_curve(COMP_NONE, COMP_NONE, node, c->end);
  if (pair[1] == NULL) {
    screen("ERROR in split_curve: make second_curve fails.");
    clean_up(ERROR);
  }
  // These assignments drop the single bond that make_curve gave each half and take over the bonds
  // of c.
  pair[0]->first = c->first;
  pair[0]->last = b;
  pair[1]->first = b->next;
  pair[1]->last = c->last;
  return pair;
}

// Makes two new curves that meet at a node on p, hands them the bonds of c and then deletes c. The
// bond b must lie on c; p may be either of its ends or, below three dimensions, a new point to
// insert in it. The components are used only in two dimensions.
CURVE** split_curve(POINT* p, BOND* b, CURVE* c, COMPONENT left1, COMPONENT right1, COMPONENT left2,
                    COMPONENT right2) {
  static CURVE* pair12[2];
  static CURVE* pair3[2];
  // The makers called below allocate from the current interface and link into it, so a curve of
  // another interface is refused.
  if (b == NULL || c == NULL || c->interface == NULL || !exists_interface(c->interface) ||
      c->interface != current_interface())
    return NULL;
  // A split at either end of the curve would leave one half without bonds.
  if ((p == c->start->posn && b == c->first) || (p == c->end->posn && b == c->last)) return NULL;
  INTERFACE* intfc = c->interface;
  int dim = intfc->dim;
  if (dim < 1 || dim > 3) {
    screen("ERROR split_curve, invalid dimension %d\n", dim);
    clean_up(ERROR);
  }
  // Both counts are taken before the insertion, the makers and delete_curve change them; the
  // interface total is rebuilt from them at the end.
  int intfc_points = intfc->num_points, c_points = c->num_points;
  // From here on b is the bond that ends at p. The earlier test on the first bond has ruled out a
  // step back past the start of the curve.
  if (p == b->start) b = b->prev;
  // Inserting p shortens b to end at p and puts the remainder in b->next. In three dimensions p
  // must already be a vertex of the curve.
  if (p != b->end) {
    if (dim == 3) {
      screen("ERROR: in split_curve: new bond made.");
      clean_up(ERROR);
    }
    if (!insert_point_in_bond(p, b, c)) return NULL;
  }
  // A node already on p is reused, and the user hook is told which case applied.
  NODE* node = node_of_point(p, intfc);
  int is_a_node = (node != NULL) ? YES : NO;
  if (node == NULL && (node = make_node(p)) == NULL) return NULL;
  if (is_bdry(c))
    set_is_bdry(node);
  else
    set_not_bdry(node);

  CURVE** pair;
  if (dim == 3) {
    pair = split_curve_3d(b, c, node, pair3);
  } else {
    BOND whole = *c->first;
    whole.prev = whole.next = NULL;
    whole.end = c->last->end;
    BOND *first = c->first, *last = c->last;
    c->first = c->last = &whole;
    pair = pair12;
    pair[0] = copy_curve(c, c->start, node);
    pair[1] = (pair[0] != NULL) ? copy_curve(c, node, c->end) : NULL;
    // The real chain goes back before the failure test, so c does not keep pointers to the local
    // bond even when a copy fails.
    c->first = first;
    c->last = last;
    if (pair[1] == NULL) return NULL;
    pair[0]->first = first;
    pair[0]->last = b;
    pair[1]->first = b->next;
    pair[1]->last = last;
    if (dim == 2) {
      negative_component(pair[0]->hs) = left1;
      positive_component(pair[0]->hs) = right1;
      negative_component(pair[1]->hs) = left2;
      positive_component(pair[1]->hs) = right2;
    }
  }
  // The hook runs while c is still on the interface and the two halves are still linked through
  // b->next.
  if (user_split_curve(is_a_node, p, b, c, pair) != YES) return NULL;
  if (dim == 2) {
    for (CURVE* nc : {pair[0], pair[1]}) {
      // A half can be closed when p already carried a node, for example if the curve passes
      // through its own start node. It inherits a nonzero orientation from c, otherwise the sign
      // of its area decides.
      if (nc->start == nc->end) nc->orientation = (c->orientation != 0) ? c->orientation : sign_of_area(nc);
      set_points_on_curve(nc);
    }
  } else if (dim == 3) {
    for (CURVE* nc : {pair[0], pair[1]}) {
      // Each half joins the boundary of every surface that c bounds, on the same side. This has to
      // precede delete_curve, which takes c out of those surfaces.
      for (SURFACE** s = c->pos_surfaces; s != NULL && *s != NULL; ++s)
        install_curve_in_surface_bdry(*s, nc, POSITIVE_ORIENTATION);
      for (SURFACE** s = c->neg_surfaces; s != NULL && *s != NULL; ++s)
        install_curve_in_surface_bdry(*s, nc, NEGATIVE_ORIENTATION);
      // The loop stops at nc->last by hand, since following next would run from the first half
      // into the second and assign its links to the wrong curve.
      for (BOND* bb = nc->first; bb != NULL; bb = (bb == nc->last) ? NULL : bb->next)
        for (BOND_TRI** bt = Bond_tris(bb); bt != NULL && *bt != NULL; ++bt)
          if ((*bt)->curve != NULL) (*bt)->curve = nc;
    }
  }
  delete_curve(c);
  // Only now is the chain cut between the halves, and the point counts that follow are taken on
  // the separated curves.
  b->next = NULL;
  pair[1]->first->prev = NULL;
  pair[0]->num_points = num_points_on_curve(pair[0]);
  pair[1]->num_points = num_points_on_curve(pair[1]);
  // Overwrites the running changes of the makers and delete_curve. With 20 points in the
  // interface, 5 of them on c, a split at the middle vertex gives halves of 3 and 3, so 20 - 5 + 3
  // + 3 = 21: the shared point counts once per curve.
  if (dim == 2) intfc->num_points = intfc_points - c_points + pair[0]->num_points + pair[1]->num_points;
  return pair;
}

// Replaces c1 and c2 by j in the curve lists of the surfaces they bound on one side.
static void join_surface_lists(SURFACE** surfaces, CURVE* c, CURVE* j, SURFACE*** j_surfaces, int positive,
                               const char* which) {
  const char* side = positive ? "pos_surfaces" : "neg_surfaces";
  for (SURFACE** s = surfaces; s && *s; ++s) {
    CURVE*** curves = positive ? &(*s)->pos_curves : &(*s)->neg_curves;
    // The unique variant is needed because one surface may be bounded by both joined curves; the
    // second call then finds it in the list of j already.
    if (!unique_add_to_pointers(*s, j_surfaces)) {
      screen("ERROR in join_curves(), add_to_pointers() failed for %s %s\n", which, side);
      clean_up(ERROR);
    }
    if (!delete_from_pointers(c, curves)) {
      screen("ERROR in join_curves(), delete_from_pointers() for surface in %s %s\n", which, side);
      clean_up(ERROR);
    }
    if (!unique_add_to_pointers(j, curves)) {
      screen("ERROR in join_curves(), unique_add_to_pointers() for surface in %s %s\n", which, side);
      clean_up(ERROR);
    }
  }
}

static CURVE* join_fails(const char* why) {
  debug_print("joinc", "%s\n", why);
  return NULL;
}

// Order matters: c1 must end at the node where c2 starts. The result runs from the start of c1 to
// the end of c2, and on success both old curves are deleted. If bond is given, it receives the
// first bond after the join.
CURVE* join_curves(CURVE* c1, CURVE* c2, COMPONENT neg_comp, COMPONENT pos_comp, BOND** bond) {
  if (bond != NULL) *bond = NULL;
  debug_print("joinc", "Entered join_curves(%llu,%llu)\n", curve_number(c1), curve_number(c2));
  if (c1 == NULL || c2 == NULL || c1->interface == NULL || c1->interface != c2->interface ||
      !exists_interface(c1->interface) || c1->interface != current_interface() || c1->end != c2->start)
    return join_fails("join_curves returning NULL");
  if (is_bdry(c1) != is_bdry(c2)) {
    debug_print("joinc", "Incompatible boundaries in join curves\nboundary: c1 %d c2 %d\n", Boundary(c1),
                Boundary(c2));
    return join_fails("join_curves returning NULL");
  }
  INTERFACE* intfc = c1->interface;
  // A closed curve joined to itself needs no new record; just its components are updated.
  if (c1 == c2) {
    if (intfc->dim == 2) {
      negative_component(c1->hs) = neg_comp;
      positive_component(c1->hs) = pos_comp;
    }
    if (bond != NULL) *bond = c1->first;
    return c1;
  }
  CURVE* j = make_curve(neg_comp, pos_comp, c1->start, c2->end);
  if (j == NULL) return join_fails("make_curve fails, join_curves returning NULL");
  Boundary(j) = Boundary(c1);
  j->first = c1->first;
  c1->last->next = c2->first;
  c2->first->prev = c1->last;
  j->last = c2->last;
  if (bond != NULL) *bond = c2->first;
  // The curves share one point, and make_curve has already counted 2 for j. For curves of 4 and 3
  // points, extra is 4 and j gets 2 + 4 = 6. The old counts leave the interface total when c1 and
  // c2 are deleted.
  int extra = c1->num_points + c2->num_points - 3;
  j->num_points += extra;
  if (intfc->dim == 2) {
    intfc->num_points += extra;
    // The points must refer to the hypersurface of j before those of c1 and c2 are unlinked.
    set_points_on_curve(j);
    if (j->start == j->end)
      j->orientation = (c1->orientation != 0)   ? c1->orientation
                       : (c2->orientation != 0) ? c2->orientation
                                                : sign_of_area(j);
  } else if (intfc->dim == 3) {
    join_surface_lists(c1->pos_surfaces, c1, j, &j->pos_surfaces, YES, "curve1");
    join_surface_lists(c2->pos_surfaces, c2, j, &j->pos_surfaces, YES, "curve2");
    join_surface_lists(c1->neg_surfaces, c1, j, &j->neg_surfaces, NO, "curve1");
    join_surface_lists(c2->neg_surfaces, c2, j, &j->neg_surfaces, NO, "curve2");
  }
  if (user_join_curves(j, c1, c2) != YES) return NULL;
  delete_curve(c1);
  delete_curve(c2);
  debug_print("joinc", "Left join_curves()\n\n");
  return j;
}

[[noreturn]] static void change_node_fails(const char* why) {
  screen("ERROR change_node_of_closed_curve, %s", why);
  clean_up(ERROR);
}

static int only_entry_is(CURVE** list, CURVE* c) {
  return size_of_pointers(list) == 1 && list[0] == c;
}

// Moves the node by rotating the bond list, so that the curve starts and ends at p. The node
// record is kept and only its point changes, which is why no other curve may use it.
int change_node_of_closed_curve(POINT* p, CURVE* c) {
  if (c->start != c->end) change_node_fails("curve is not closed.\n ");
  NODE* n = c->start;
  if (!only_entry_is(n->in_curves, c)) change_node_fails("node is tangled for in_curves.\n ");
  if (!only_entry_is(n->out_curves, c)) change_node_fails("node is tangled for out_curves.\n ");
  if (p == c->first->start) return YES;
  BOND* b = c->first;
  while (b != c->last && b->end != p) b = b->next;
  // Stopping on the last bond means not found: its end is the old node point, which the earlier
  // return has handled.
  if (b == c->last) change_node_fails("point is not on curve.\n ");
  // The list is closed into a ring and then reopened after b. With bonds 1 to 4 and p at the end
  // of bond 2, the order becomes 3, 4, 1, 2.
  c->last->next = c->first;
  c->first->prev = c->last;
  c->first = b->next;
  c->last = b;
  b->next = NULL;
  c->first->prev = NULL;
  n->posn = p;
  return YES;
}

static void move_curve_end(CURVE* c, CURVE*** from, CURVE*** to, const char* which) {
  if (!delete_from_pointers(c, from) || !add_to_pointers(c, to))
    screen("WARNING in reset_nodes_posn, can not delete/adda %s from/to a node\n", which);
}

// Treats the bond chain as right and adapts the nodes to it. The first pass moves the node of a
// one-node closed curve to the chain's start; the second merges the ends of curves whose bonds
// close but whose nodes differ.
void reset_nodes_posn(INTERFACE* intfc) {
  for (CURVE** c = intfc->curves; c && *c; ++c)
    if ((*c)->start == (*c)->end && (*c)->first->start != (*c)->start->posn)
      (*c)->start->posn = (*c)->first->start;
  for (CURVE** cp = intfc->curves; cp && *cp; ++cp) {
    CURVE* c = *cp;
    POINT* p = c->first->start;
    if (p != c->last->end) continue;
    int at_start = p == c->start->posn, at_end = p == c->end->posn;
    // Just the end node sits on the closing point, so the start is switched to it, and the curve
    // moves between the out_curves lists to match.
    if (at_end && !at_start) {
      move_curve_end(c, &c->start->out_curves, &c->end->out_curves, "out_curve");
      c->start = c->end;
    } else if (at_start && !at_end) {
      move_curve_end(c, &c->end->in_curves, &c->start->in_curves, "in_curve");
      c->end = c->start;
    } else if (!at_start && !at_end) {
      screen("WARNING in reset_nodes_posn, both nodes of a closed curve is inconsistent.\n");
    }
  }
}

// Puts the triangle links of each bond in the surface order of the curve's first bond. Point
// deletion relies on this, as it pairs the links of neighbouring bonds by index.
void order_interface(INTERFACE* intfc) {
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    BOND_TRI** first = Bond_tris((*c)->first);
    int n = size_of_pointers(first);
    if (n == 0) continue;
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      BOND_TRI** btris = Bond_tris(b);
      // Slot i is filled by a swap with a later link. If the first bond has surfaces A, B, C and
      // this one C, A, B, it becomes A, C, B and then A, B, C.
      for (int i = 0; i < n - 1; ++i)
        for (int k = i + 1; btris && btris[k] != NULL; ++k)
          if (btris[k]->surface == first[i]->surface) {
            BOND_TRI* tmp = btris[i];
            btris[i] = btris[k];
            btris[k] = tmp;
            break;
          }
    }
  }
}

int delete_scn(SURFACE* s) {
  // Read before the deletion, since the loops below still need the interface.
  INTERFACE* intfc = s->interface;
  if (!delete_surface(s)) {
    screen("ERROR delete_scn, delete surface %p failed.\n", (void*)s);
    clean_up(ERROR);
  }
  int status = YES;
  // Counting down keeps the remaining indices valid while delete_curve shrinks the array. A curve
  // stays if at least one of its bonds still has a triangle link.
  for (int i = size_of_pointers(intfc->curves) - 1; i >= 0; --i) {
    CURVE* c = intfc->curves[i];
    int linked = NO;
    for (BOND* b = c->first; b != NULL && !linked; b = b->next) linked = size_of_pointers(Bond_tris(b)) > 0;
    if (linked) continue;
    if (!delete_curve(c)) {
      screen("ERROR in delete_scn, can't delete curve %llu\n", curve_number(c));
      clean_up(ERROR);
    }
  }
  for (int i = size_of_pointers(intfc->nodes) - 1; i >= 0; --i) status = delete_node(intfc->nodes[i]);
  return status;
}

// Only the neighbours are relinked; cr keeps its own prev and next, and a caller holding cr as the
// list head must move that pointer on itself.
void delete_from_cross_list(CROSS* cr) {
  if (cr == NULL) return;
  if (cr->prev != NULL) cr->prev->next = cr->next;
  if (cr->next != NULL) cr->next->prev = cr->prev;
}
