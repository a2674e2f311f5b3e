// Riemann problems of a two-dimensional step: the hook record every problem copies, the doubly
// linked problem list with its node pairs and the merging of problems that share a node, freeing,
// the statistics the solver chooses its method from, oriented curves and their families, and the
// upkeep of a problem's families when curves are split, joined or inverted or a node deleted.
#include <algorithm>

#include "front.h"

namespace {

// Node types from this value on belong to a physics layer.
constexpr int kFirstPhysicsNodeType = 10;
// The curve status at a node that marks the curve incident there.
constexpr int kIncidentStatus = 3;

// The record sizes are hooks as well, so that a layer with longer problem or node records can have
// the extra room allocated with them.
RP_USER_HOOKS default_rp_hooks() {
  RP_USER_HOOKS h{};
  h.size_rproblem = (int)sizeof(RPROBLEM);
  h.size_rp_node = (int)sizeof(Rp_node);
  h.init_rp_nodes = f_init_rp_nodes;
  h.delete_curve_from_rp_node = f_delete_curve_from_rp_node;
  h.free_rp_node = f_free_rp_node;
  h.user_free_rp_node = f_user_free_rp_node;
  h.print_rp_node = f_print_rp_node;
  h.user_print_rp_node = f_user_print_rp_node;
  h.print_rproblem = f_print_rproblem;
  h.user_print_rproblem = f_user_print_rproblem;
  h.set_rp_statistics = f_set_rp_statistics;
  h.set_phys_ocurves_to_null = f_set_phys_ocurves_to_null;
  return h;
}

// Each new problem copies this record by value, so a change here affects problems created later
// and not those already in a list.
RP_USER_HOOKS Rp_user_hook = default_rp_hooks();

// The entry after oc in a walk over family f: the walk stops after `last` or at a NULL link.
O_CURVE* family_next(O_CURVE* oc, O_CURVE_FAMILY* f) {
  // The test against last comes first because a family may be a ring, where last->next is first
  // again. A ring A, B, C is thus walked once and stops after C.
  return (oc == f->last) ? NULL : oc->next;
}

// A zero-filled record of `size` bytes, never smaller than the record itself.
POINTER new_record(const char* name, int size, size_t least) {
  POINTER p = NULL;
  array_T(name, (POINTER)&p, 1, 1, std::max(size, (int)least));
  return p;
}

// Only the new nodes are compared, not the old ones. Entries whose node was deleted hold NULL and
// are skipped, or two unrelated problems with deleted nodes would seem to share one.
bool shares_node(RPROBLEM* p1, RPROBLEM* p2) {
  for (Rp_node* a = p1->first_rp_node; a != NULL; a = a->next) {
    if (a->node == NULL) continue;
    for (Rp_node* b = p2->first_rp_node; b != NULL; b = b->next)
      if (b->node == a->node) return true;
  }
  return false;
}

// Takes rpn out of rp's node list, head and tail kept right.
void unlink_rp_node(Rp_node* rpn, RPROBLEM* rp) {
  if (rpn->prev != NULL)
    rpn->prev->next = rpn->next;
  else
    rp->first_rp_node = rpn->next;
  if (rpn->next != NULL)
    rpn->next->prev = rpn->prev;
  else
    rp->last_rp_node = rpn->prev;
  rpn->prev = rpn->next = NULL;
}

// Unlinks oc from family *cf, which holds more than one entry.
void unlink_from_family(O_CURVE* oc, O_CURVE_FAMILY* cf) {
  // The neighbours are linked to each other before the family's ends move. In a ring A, B, C,
  // removing C sets B->next to A and A->prev to B, then makes B the last entry, so the ring stays
  // closed.
  if (oc->prev != NULL) oc->prev->next = oc->next;
  if (oc->next != NULL) oc->next->prev = oc->prev;
  if (cf->first == oc) cf->first = oc->next;
  if (cf->last == oc) cf->last = oc->prev;
}

// Frees only the family record and clears the caller's pointer. The entries are not touched, so
// they must already be gone or be freed by the caller.
void free_family_record(O_CURVE_FAMILY** cf) {
  f_ree((POINTER)*cf, "*cfamily");
  *cf = NULL;
}

// In family f every entry holding c takes curves[1] at its start, curves[0] at its end.
void replace_split_curve(O_CURVE_FAMILY* f, CURVE* c, CURVE** curves) {
  if (f == NULL) return;
  for (O_CURVE* oc = f->first; oc != NULL; oc = family_next(oc, f))
    if (oc->curve == c) oc->curve = (oc->orient == POSITIVE_ORIENTATION) ? curves[1] : curves[0];
}

// Gives entry e curve c when it holds `from`; the caller's copy `given` follows. True when changed.
bool replace_joined(O_CURVE* e, CURVE* from, CURVE* c, O_CURVE* given) {
  // A NULL `from` never matches, so entries without a curve are left alone. The caller's copy is
  // written only when it is a separate record from e.
  if (from == NULL || e->curve != from) return false;
  e->curve = c;
  if (given != NULL && given != e) given->curve = c;
  return true;
}

}  // namespace

RP_USER_HOOKS* rp_user_hook() {
  return &Rp_user_hook;
}

// Restores the defaults for problems created from now on; existing ones keep the hooks they
// copied.
void reset_rp_for_tests() {
  Rp_user_hook = default_rp_hooks();
}

// The default user hooks do nothing, so callers can run them without testing whether a physics
// layer has set its own.
void f_user_free_rp_node(Rp_node*, RPROBLEM*) {}
void f_user_print_rp_node(Rp_node*, RPROBLEM*) {}
void f_user_print_rproblem(RPROBLEM*) {}
void f_set_phys_ocurves_to_null(Rp_node*, RPROBLEM*) {}

// ---------------------------------------------------------------------------------------------
// The problem list

Rp_node* add_to_rp_node_list(RPROBLEM* rp, NODE* node, NODE* old_node) {
  if (rp == NULL) return NULL;
  // An entry counts as a duplicate only if both nodes match; the same new node with another old
  // node gets its own entry. A repeated call returns the existing entry and allocates nothing.
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next)
    if (r->node == node && r->old_node == old_node) return r;
  // The size comes from the problem's own hooks, not the global record, so all entries of one
  // problem follow the layout it was created with.
  Rp_node* rpn = (Rp_node*)new_record("&rpn", rp->hooks.size_rp_node, sizeof(Rp_node));
  rpn->node = node;
  rpn->old_node = old_node;
  rpn->states_assigned_at_node = NO;
  rpn->prev = rp->last_rp_node;
  if (rp->last_rp_node != NULL)
    rp->last_rp_node->next = rpn;
  else
    rp->first_rp_node = rpn;
  rp->last_rp_node = rpn;
  set_phys_ocurves_to_null(rpn, rp);
  return rpn;
}

// Creates a problem from the node pairs, puts it in the list right after *curr_rp, and then
// absorbs earlier problems that share a node with it. The caller's pointer ends up on the new
// problem.
void augment_rproblem_list(RPROBLEM** curr_rp, NODE** node_list, double dt, double dt_frac,
                           INTERFACE* old_intfc, INTERFACE* new_intfc, Front* front, POINTER wave) {
  debug_print("rproblem", "Entered augment_rproblem_list()\n");
  RPROBLEM* curr = (curr_rp != NULL) ? *curr_rp : NULL;
  RPROBLEM* rp = (RPROBLEM*)new_record("&rp", Rp_user_hook.size_rproblem, sizeof(RPROBLEM));
  rp->new_intfc = new_intfc;
  rp->old_intfc = old_intfc;
  rp->front = front;
  rp->wave = wave;
  rp->hooks = Rp_user_hook;
  debug_print("rproblem", "curr_rp %p rp %p\n", (void*)curr, (void*)rp);
  // The new problem goes between curr and its old successor, so the rest of the list stays
  // reachable. With no current problem it starts a list of its own.
  if (curr != NULL) {
    rp->prev = curr;
    rp->next = curr->next;
    if (curr->next != NULL) curr->next->prev = rp;
    curr->next = rp;
  }
  int count = 0;
  // The array holds new and old nodes in turn and ends at a NULL in a new-node place. For {n1, o1,
  // n2, o2, NULL} two entries are added, count reaches 4 and the debug line prints 2.
  for (NODE** pair = node_list; pair != NULL && pair[0] != NULL; pair += 2) {
    add_to_rp_node_list(rp, pair[0], pair[1]);
    count += 2;
  }
  if (debugging("rproblem")) {
    printf("Start node list\n");
    printf("num = %d\n", count / 2);
  }
  // Both step values must be set before the merging below, which takes the smaller dt_frac of the
  // two problems.
  rp->dt = dt;
  rp->dt_frac = dt_frac;
  // The caller's pointer moves before the merging because the problem it named may be absorbed and
  // freed. The new problem always survives.
  if (curr_rp != NULL) *curr_rp = rp;
  for (RPROBLEM* earlier = rp->prev; earlier != NULL;) {
    // A merge unlinks and frees `earlier`, so its predecessor is read first.
    RPROBLEM* before = earlier->prev;
    if (shares_node(rp, earlier)) merge_rproblems(rp, earlier);
    earlier = before;
  }
  if (debugging("rproblem")) print_rproblem(rp);
  debug_print("rproblem", "Left augment_rproblem_list()\n");
}

// When the two share a node, rp2 is absorbed and freed, so a caller must not use it afterwards.
// Without a common node both stay as they are.
void merge_and_delete_overlaps(RPROBLEM* rp1, RPROBLEM* rp2) {
  debug_print("rproblem", "Entered merge_and_delete_overlaps(rp1 %d rp2 %d)\n", rp1 != NULL, rp2 != NULL);
  if (rp1 != NULL && rp2 != NULL && rp1 != rp2 && shares_node(rp1, rp2)) merge_rproblems(rp1, rp2);
  debug_print("rproblem", "Left merge_and_delete_overlaps()\n");
}

// Moves the node entries of rp2 into rp1 and frees rp2. The curve families of rp2 are not carried
// over; they are freed with it.
void merge_rproblems(RPROBLEM* rp1, RPROBLEM* rp2) {
  debug_print("rproblem", "Entered merge_rproblems(rp1 %d rp2 %d)\n", rp1 != NULL, rp2 != NULL);
  if (rp1 == NULL || rp2 == NULL || rp1 == rp2) {
    debug_print("rproblem", "Left merge_rproblems()\n");
    return;
  }
  // Where both problems hold the same node, the entry in rp1 wins and the one in rp2 is freed.
  // With rp1 holding {a, b} and rp2 {b, c}, the result is {a, b, c}.
  for (Rp_node* a = rp1->first_rp_node; a != NULL; a = a->next) {
    if (a->node == NULL) continue;
    for (Rp_node* b = rp2->first_rp_node; b != NULL;) {
      Rp_node* after = b->next;
      if (b->node == a->node) {
        unlink_rp_node(b, rp2);
        free_rp_node(b, rp2);
      }
      b = after;
    }
  }
  if (rp2->first_rp_node != NULL) {
    rp2->first_rp_node->prev = rp1->last_rp_node;
    if (rp1->last_rp_node != NULL)
      rp1->last_rp_node->next = rp2->first_rp_node;
    else
      rp1->first_rp_node = rp2->first_rp_node;
    rp1->last_rp_node = rp2->last_rp_node;
  }
  // The entries now belong to rp1. Without this reset, free_rp() below would free them through
  // rp2.
  rp2->first_rp_node = rp2->last_rp_node = NULL;
  // rp2 is taken out of the problem list before it is freed, so no neighbour keeps a link to it.
  if (rp2->prev != NULL) rp2->prev->next = rp2->next;
  if (rp2->next != NULL) rp2->next->prev = rp2->prev;
  rp2->prev = rp2->next = NULL;
  // The merged problem keeps the more restrictive fraction: 0.6 and 0.25 give 0.25.
  rp1->dt_frac = std::min(rp1->dt_frac, rp2->dt_frac);
  free_rp(rp2);
  debug_print("rproblem", "Left merge_rproblems()\n");
}

// Frees one problem with its families and node entries. It does not mend the list around it, so
// the caller must unlink the problem first or, like free_rp_list(), free the whole list.
void free_rp(RPROBLEM* rp) {
  if (rp == NULL) return;
  free_o_curve_family(rp->boundary_curves);
  free_o_curve_family(rp->old_boundary_curves);
  free_o_curve_family(rp->angle_ordered_curves);
  free_o_curve_family(rp->old_angle_ordered_curves);
  // The pointers are cleared before the node entries go, because the node hooks receive rp and
  // must not find freed families in it.
  rp->boundary_curves = rp->old_boundary_curves = NULL;
  rp->angle_ordered_curves = rp->old_angle_ordered_curves = NULL;
  for (Rp_node* r = rp->first_rp_node; r != NULL;) {
    Rp_node* after = r->next;
    free_rp_node(r, rp);
    r = after;
  }
  f_ree((POINTER)rp, "rp");
}

// Walks both ways from *curr_rp, so any member of the list will do as the handle. The starting
// problem goes last because both walks begin from its links.
void free_rp_list(RPROBLEM** curr_rp) {
  if (curr_rp == NULL || *curr_rp == NULL) return;
  RPROBLEM* rp = *curr_rp;
  for (RPROBLEM* p = rp->prev; p != NULL;) {
    RPROBLEM* before = p->prev;
    free_rp(p);
    p = before;
  }
  for (RPROBLEM* p = rp->next; p != NULL;) {
    RPROBLEM* after = p->next;
    free_rp(p);
    p = after;
  }
  free_rp(rp);
  *curr_rp = NULL;
}

// Matches a new or an old node. rpn may be NULL when only the answer matters. A NULL node is
// refused, since it would match entries whose node was deleted or that were added without an old
// node.
int rp_node_with_node(Rp_node** rpn, RPROBLEM* rp, NODE* node) {
  if (rpn != NULL) *rpn = NULL;
  if (rp == NULL || node == NULL) return NO;
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    if (r->node == node || r->old_node == node) {
      if (rpn != NULL) *rpn = r;
      return YES;
    }
  }
  return NO;
}

int is_bdry_type(RPROBLEM* rp) {
  if (rp == NULL) return NO;
  // Only the first slot of each kind is tested, so a curve held in a second slot alone does not
  // count.
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next)
    if (r->neumann1 != NULL || r->dirichlet1 != NULL || r->subdomain1 != NULL) return YES;
  return NO;
}

void f_set_rp_statistics(RPROBLEM* rp) {
  if (rp == NULL) return;
  // Everything is cleared first, so the function can be called again after the problem has
  // changed.
  rp->bdry_type1 = rp->bdry_type2 = UNKNOWN_BOUNDARY_TYPE;
  rp->num_nd = rp->num_fxd = rp->num_srce = rp->num_nod = rp->num_bdry_nod = rp->num_phys = 0;
  rp->num_incident = 0;
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    ++rp->num_nod;
    // Neumann is tested before Dirichlet and Dirichlet before subdomain. A node with neumann1 and
    // dirichlet1 gives bdry_type1 Neumann and bdry_type2 Dirichlet. When several nodes lie on a
    // boundary, the last one in the list decides bdry_type1.
    if (r->neumann1 != NULL) {
      ++rp->num_bdry_nod;
      rp->bdry_type1 = NEUMANN_BOUNDARY;
      if (r->neumann2 != NULL)
        rp->bdry_type2 = NEUMANN_BOUNDARY;
      else if (r->dirichlet1 != NULL)
        rp->bdry_type2 = DIRICHLET_BOUNDARY;
      else if (r->subdomain1 != NULL)
        rp->bdry_type2 = SUBDOMAIN_BOUNDARY;
    } else if (r->dirichlet1 != NULL) {
      ++rp->num_bdry_nod;
      rp->bdry_type1 = DIRICHLET_BOUNDARY;
      if (r->dirichlet2 != NULL)
        rp->bdry_type2 = DIRICHLET_BOUNDARY;
      else if (r->subdomain1 != NULL)
        rp->bdry_type2 = SUBDOMAIN_BOUNDARY;
    } else if (r->subdomain1 != NULL) {
      ++rp->num_bdry_nod;
      rp->bdry_type1 = rp->bdry_type2 = SUBDOMAIN_BOUNDARY;
    }
    // A node deleted during the solution keeps its entry with no node: it counts in num_nod only.
    if (r->node == NULL) continue;
    // The tests form one chain, so a node raises at most one of these counters. A type below the
    // physics range that is not named here raises none.
    int type = node_type(r->node);
    if (type == NEUMANN_NODE || type == DIRICHLET_NODE)
      ++rp->num_nd;
    else if (type == SOURCE_NODE || type == SINK_NODE)
      ++rp->num_srce;
    else if (type == FIXED_NODE)
      ++rp->num_fxd;
    else if (type >= kFirstPhysicsNodeType)
      ++rp->num_phys;
    for (int in = 1; in >= 0; --in) {
      for (CURVE** c = in ? r->node->in_curves : r->node->out_curves; c != NULL && *c != NULL; ++c) {
        // A curve has a status at each end, so the status is read only at the end that lies on
        // this node.
        if (((*c)->start == r->node && start_status(*c) == kIncidentStatus) ||
            ((*c)->end == r->node && end_status(*c) == kIncidentStatus))
          ++rp->num_incident;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Oriented curves and families

void init_o_curve(O_CURVE** oc, CURVE* c, int orient) {
  array_T("ocurve", (POINTER)oc, 1, 1, (int)sizeof(O_CURVE));
  (*oc)->curve = c;
  (*oc)->orient = orient;
  (*oc)->prev = (*oc)->next = NULL;
}

// Builds a family of one entry that is both first and last. Its links are NULL, so it starts as an
// open chain and not as a ring.
void init_cfamily(O_CURVE_FAMILY** cfamily, CURVE* c, int orient) {
  array_T("cfamily", (POINTER)cfamily, 1, 1, (int)sizeof(O_CURVE_FAMILY));
  array_T("&(*cfamily)->first", (POINTER) & (*cfamily)->first, 1, 1, (int)sizeof(O_CURVE));
  O_CURVE* oc = (*cfamily)->first;
  oc->curve = c;
  oc->orient = orient;
  oc->prev = oc->next = NULL;
  (*cfamily)->last = oc;
}

// Links the caller's record itself, not a copy, so the family owns oc from here on and frees it
// later.
void add_oc_curve_to_family(O_CURVE* oc, O_CURVE_FAMILY** cfamily) {
  if (oc == NULL || cfamily == NULL) return;
  if (*cfamily == NULL) {
    array_T("cfamily", (POINTER)cfamily, 1, 1, (int)sizeof(O_CURVE_FAMILY));
    oc->prev = oc->next = NULL;
    (*cfamily)->first = (*cfamily)->last = oc;
    return;
  }
  O_CURVE_FAMILY* f = *cfamily;
  // The shape is read before any link changes, so a ring stays a ring and a chain a chain. Adding
  // C to the ring A, B gives C->prev = B, C->next = A, B->next = C and A->prev = C.
  bool ring = f->last->next == f->first;
  oc->prev = f->last;
  oc->next = ring ? f->first : NULL;
  f->last->next = oc;
  if (ring) f->first->prev = oc;
  f->last = oc;
}

// Appends copies, so cfamily2 keeps its own entries and both families can be freed separately.
// They must be two different families: appending moves `last`, which is what stops the walk.
void join_cfamilies(O_CURVE_FAMILY** cfamily1, O_CURVE_FAMILY* cfamily2) {
  if (cfamily1 == NULL || cfamily2 == NULL) return;
  for (O_CURVE* oc = cfamily2->first; oc != NULL; oc = family_next(oc, cfamily2)) {
    O_CURVE* copy = NULL;
    init_o_curve(&copy, oc->curve, oc->orient);
    add_oc_curve_to_family(copy, cfamily1);
  }
}

void delete_oc_curve_from_family(O_CURVE** oc, O_CURVE_FAMILY** cfamily) {
  if (oc == NULL || *oc == NULL || cfamily == NULL || *cfamily == NULL) return;
  O_CURVE* e = *oc;
  // Removing the only entry frees the family record as well and sets the caller's family pointer
  // to NULL, so an emptied family is seen as no family.
  if (e == (*cfamily)->first && e == (*cfamily)->last)
    free_family_record(cfamily);
  else
    unlink_from_family(e, *cfamily);
  f_ree((POINTER)e, "oc");
  *oc = NULL;
}

void delete_o_curve_with_curve(O_CURVE** slot, CURVE* c) {
  if (slot == NULL || *slot == NULL || (*slot)->curve != c) return;
  O_CURVE* oc = *slot;
  // A slot's entry may be linked to others, so its neighbours are joined up before it is freed.
  if (oc->prev != NULL) oc->prev->next = oc->next;
  if (oc->next != NULL) oc->next->prev = oc->prev;
  f_ree((POINTER)oc, "*o_curve");
  *slot = NULL;
}

void delete_curve_from_o_curve_family(CURVE* c, O_CURVE_FAMILY** cfamily) {
  if (cfamily == NULL) return;
  // Removes every entry that holds c. The walk starts afresh after each removal, since the entry
  // is freed and the family itself may be gone. From c, d, c the first pass takes one c, the
  // second the other, and the third finds none and leaves d.
  while (*cfamily != NULL) {
    O_CURVE_FAMILY* f = *cfamily;
    if (f->first == NULL || f->last == NULL) {
      free_family_record(cfamily);
      return;
    }
    O_CURVE* hit = NULL;
    for (O_CURVE* oc = f->first; oc != NULL && hit == NULL; oc = family_next(oc, f))
      if (oc->curve == c) hit = oc;
    if (hit == NULL) return;
    delete_oc_curve_from_family(&hit, cfamily);
  }
}

void free_o_curve_family(O_CURVE_FAMILY* cfamily) {
  if (cfamily == NULL) return;
  // A ring is opened first; otherwise the walk would come back to the freed first entry and not
  // reach NULL.
  if (cfamily->first != NULL) cfamily->first->prev = NULL;
  if (cfamily->last != NULL) cfamily->last->next = NULL;
  for (O_CURVE* oc = cfamily->first; oc != NULL;) {
    O_CURVE* after = oc->next;
    f_ree((POINTER)oc, "oc");
    oc = after;
  }
  f_ree((POINTER)cfamily, "ocf");
}

// ---------------------------------------------------------------------------------------------
// Node upkeep

void f_delete_curve_from_rp_node(CURVE* c, Rp_node* rpn, RPROBLEM*) {
  if (c == NULL || rpn == NULL) return;
  // The six slots below hold boundary curves, so a curve that is neither on the boundary nor of
  // Neumann type is passed over.
  if (!is_bdry(c) && wave_type(c->hs) != NEUMANN_BOUNDARY) return;
  delete_o_curve_with_curve(&rpn->neumann1, c);
  delete_o_curve_with_curve(&rpn->neumann2, c);
  delete_o_curve_with_curve(&rpn->dirichlet1, c);
  delete_o_curve_with_curve(&rpn->dirichlet2, c);
  delete_o_curve_with_curve(&rpn->subdomain1, c);
  delete_o_curve_with_curve(&rpn->subdomain2, c);
}

void f_free_rp_node(Rp_node* rpn, RPROBLEM* rp) {
  if (rpn == NULL) return;
  f_ree((POINTER)rpn->neumann1, "rpn->neumann1");
  f_ree((POINTER)rpn->neumann2, "rpn->neumann2");
  f_ree((POINTER)rpn->dirichlet1, "rpn->dirichlet1");
  f_ree((POINTER)rpn->dirichlet2, "rpn->dirichlet2");
  f_ree((POINTER)rpn->subdomain1, "rpn->subdomain1");
  f_ree((POINTER)rpn->subdomain2, "rpn->subdomain2");
  // The status families are owned by the node too; freeing them here keeps a freed problem whole.
  free_o_curve_family(rpn->status_family1);
  free_o_curve_family(rpn->status_family2);
  // The user hook runs after the standard parts are freed but while the record still exists. It
  // should release only what its own layer added and leave the freed curve slots alone.
  user_free_rp_node(rpn, rp);
  f_ree((POINTER)rpn, "rpn");
}

// The entry stays in the list with a NULL node, so it can still be found by its old node, while
// the shared-node tests pass over it.
void rrpnlist_after_delete_node(RPROBLEM* rp, NODE* node) {
  if (rp == NULL || node == NULL) return;
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next)
    if (r->node == node) r->node = NULL;
}

// ---------------------------------------------------------------------------------------------
// Family upkeep after curve surgery

void roclists_after_split(RPROBLEM* rp, CURVE* c, CURVE** curves, int add_node) {
  if (rp == NULL || curves == NULL || curves[0] == NULL || curves[1] == NULL) return;
  // curves[0]->end is the point where the two parts meet. It is new, so its entry has no old node,
  // and it is added only if the problem does not hold it yet.
  if (add_node == YES && !rp_node_with_node(NULL, rp, curves[0]->end))
    add_to_rp_node_list(rp, curves[0]->end, NULL);
  replace_split_curve(rp->angle_ordered_curves, c, curves);
  O_CURVE_FAMILY* bc = rp->boundary_curves;
  // The boundary family is touched only for wave types up to this bound; other curves change the
  // angle-ordered family alone.
  if (wave_type(c->hs) > GROWING_BODY_BOUNDARY || bc == NULL) return;
  if (bc->first != bc->last) {
    replace_split_curve(bc, c, curves);
    return;
  }
  O_CURVE_FAMILY* ao = rp->angle_ordered_curves;
  if (ao == NULL) return;
  copy_o_curve(bc->first, ao->first);
  O_CURVE* added = NULL;
  // A boundary family of one entry needs a second once its curve is in two parts. The last
  // angle-ordered entry supplies it, and that family was updated above, so it already names the
  // new parts.
  init_o_curve(&added, ao->last->curve, ao->last->orient);
  add_oc_curve_to_family(added, &rp->boundary_curves);
}

void roclists_after_join(RPROBLEM* rp, CURVE* c1, O_CURVE* oc1, CURVE* c2, O_CURVE* oc2, CURVE* c) {
  if (rp == NULL) return;
  O_CURVE_FAMILY* ao = rp->angle_ordered_curves;
  if (ao != NULL) {
    O_CURVE *kept = NULL, *removed = NULL;
    for (O_CURVE* e = ao->first; e != NULL; e = family_next(e, ao)) {
      bool changed = replace_joined(e, c1, c, oc1);
      // The second replacement is called before `changed` is tested; the other way round, || would
      // skip it after a hit on c1.
      changed = replace_joined(e, c2, c, oc2) || changed;
      if (!changed) continue;
      if (kept == NULL)
        kept = e;
      else if (removed == NULL)
        removed = e;
    }
    // Both joined curves now appear as c, so the second such entry is surplus: c1, x, c2 becomes
    // c, x, c and then c, x. It is removed after the loop because the walk still needs its links.
    if (removed != NULL) delete_oc_curve_from_family(&removed, &rp->angle_ordered_curves);
  }
  O_CURVE_FAMILY* bc = rp->boundary_curves;
  if (bc == NULL) return;
  for (O_CURVE* e = bc->first; e != NULL; e = family_next(e, bc)) {
    replace_joined(e, c1, c, oc1);
    replace_joined(e, c2, c, oc2);
  }
  // When the join makes both ends of the boundary family the same curve, the last one is dropped:
  // c1, c2 becomes c, c and then c.
  if (bc->first->curve == bc->last->curve) {
    O_CURVE* last = bc->last;
    delete_oc_curve_from_family(&last, &rp->boundary_curves);
  }
}

void roclists_after_invert(RPROBLEM* rp, CURVE* c, O_CURVE* oc) {
  if (rp == NULL) return;
  O_CURVE_FAMILY* families[2] = {rp->angle_ordered_curves, rp->boundary_curves};
  for (O_CURVE_FAMILY* f : families) {
    if (f == NULL) continue;
    for (O_CURVE* e = f->first; e != NULL; e = family_next(e, f)) {
      if (e->curve != c) continue;
      e->orient = opposite_orient(e->orient);
      // The caller's copy takes the entry's new orientation and is not flipped itself. If c is in
      // both families, a flip at each hit would turn the copy back.
      if (oc != NULL && oc != e) oc->orient = e->orient;
    }
  }
}
