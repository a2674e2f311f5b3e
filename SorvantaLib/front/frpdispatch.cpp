// The front's two-dimensional Riemann-problem operation: the choice of a solver from the problem's
// statistics, the node states set where nothing moved, a physical curve leaving the subdomain, and
// the small queries the boundary solvers share.
#include "front.h"

namespace {

// Node types at or above this number count as physical in find_rpn_with_physical_node, so it has
// to stay in step with the numbering of the node types.
constexpr int kFirstPhysicsNodeType = 10;

bool is_physical_curve(CURVE* c) {
  return c != NULL && wave_type(c->hs) >= FIRST_PHYSICS_WAVE_TYPE;
}

// init_ocurve_lists closes the families into rings, so the end of a walk is recognised by f->last;
// waiting for a NULL next would go round without end.
O_CURVE* family_next(O_CURVE* oc, O_CURVE_FAMILY* f) {
  return (oc == f->last) ? NULL : oc->next;
}

// Sets the node states of every node of the problem from the old interface; NO at the first failure.
int set_states_at_rp_nodes(RPROBLEM* rp, Front* front) {
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    // The first failure ends the loop, so nodes handled before it stay marked as assigned while
    // the failing node and those after it do not.
    if (!set_node_states_and_continue(r->old_node, r->node, front)) return ERROR_IN_STEP;
    r->states_assigned_at_node = YES;
  }
  return GOOD_STEP;
}

int unexpected_case(RPROBLEM* rp) {
  print_rproblem(rp);
  screen("WARNING: unexpected case in f_2drproblem\n");
  return ERROR_IN_STEP;
}

// Every interior point of c lies outside the rectangle [L, U].
bool interior_outside(CURVE* c, const double* L, const double* U, int dim) {
  // The end of the last bond is the curve's end node and is not tested, nor is the start node. A
  // curve of a single bond has no interior point and therefore counts as outside.
  for (BOND* b = c->first; b != NULL && b != c->last; b = b->next)
    if (!outside_point(Coords(b->end), L, U, dim)) return false;
  return true;
}

}  // namespace

void init_rproblem(RPROBLEM* rp, Front* front) {
  // A front may bring its own initialiser; f_init_2drproblem is the default and also serves a NULL
  // front.
  if (front != NULL && front->init_2drproblem != NULL)
    front->init_2drproblem(rp, front);
  else
    f_init_2drproblem(rp, front);
}

// The order of the tests decides. Two Dirichlet sides with num_phys 1 give
// RP_PHYS_NODE_CROSSES_BDRY whatever the other counts are; with num_phys 2, num_incident 2 and
// num_fxd 0 the same sides fall through to RP_BDRY_2I.
int rp_routine_for(int t1, int t2, int num_phys, int num_incident, int num_fxd) {
  auto exits_or_states = [](int other) {
    return (other == DIRICHLET_BOUNDARY || other == NEUMANN_BOUNDARY) ? RP_CURVE_EXITS_AT_BDRY
                                                                      : RP_SET_NODE_STATES;
  };
  // Two subdomain sides end here as RP_SET_NODE_STATES, because the other side is then neither
  // Dirichlet nor Neumann.
  if (t1 == SUBDOMAIN_BOUNDARY) return exits_or_states(t2);
  if (t2 == SUBDOMAIN_BOUNDARY) return exits_or_states(t1);
  if (t1 == DIRICHLET_BOUNDARY && t2 == DIRICHLET_BOUNDARY && num_phys == 1) return RP_PHYS_NODE_CROSSES_BDRY;
  if (num_incident < 0) return RP_UNEXPECTED;
  if (num_incident == 0) return (num_fxd == 2) ? RP_CURVE_EXITS_PARALLEL : RP_DELETE_NULL_CURVES;
  // One fixed node outranks the number of incident curves, so the line for a single incident curve
  // sees num_fxd 0, 2 or more, and accepts 0 alone.
  if (num_fxd == 1) return RP_INCIDENT_CROSSES_FIXED_NODE;
  if (num_incident == 1) return (num_fxd == 0) ? RP_BDRY_1I_0F : RP_UNEXPECTED;
  return (num_incident == 2) ? RP_BDRY_2I : RP_UNEXPECTED;
}

int f_2drproblem(Front* front, Front* newfront, POINTER wave, RPROBLEM** rp) {
  debug_print("2drp", "Entered f_2drproblem()\n");
  if (rp == NULL || *rp == NULL || (*rp)->first_rp_node == NULL) return ERROR_IN_STEP;
  RPROBLEM* p = *rp;
  // The choice below reads the boundary types and counts of the problem, so initialisation has to
  // come before it.
  init_rproblem(p, front);
  if (debugging("2drp")) print_rproblem(p);
  if (!is_bdry_type(p)) return ERROR_IN_STEP;

  int status = ERROR_IN_STEP;
  switch (rp_routine_for(p->bdry_type1, p->bdry_type2, p->num_phys, p->num_incident, p->num_fxd)) {
    case RP_SET_NODE_STATES:
      status = set_states_at_rp_nodes(p, front);
      break;
    case RP_CURVE_EXITS_AT_BDRY:
      status = pp_curve_exits_at_bdry(front, newfront, wave, rp);
      break;
    case RP_PHYS_NODE_CROSSES_BDRY: {
      NODE_FLAG flag{};
      status = phys_node_crosses_bdry(front, newfront, wave, p, flag);
      break;
    }
    case RP_INCIDENT_CROSSES_FIXED_NODE:
      status = incident_curve_crosses_fixed_node(front, newfront, wave, p);
      break;
    case RP_BDRY_1I_0F:
      status = bdry_rp_1i_0f(front, wave, p);
      break;
    case RP_BDRY_2I:
      status = bdry_rp_2i(front, newfront, wave, p);
      break;
    case RP_CURVE_EXITS_PARALLEL:
      status = curve_exits_parallel_to_bdry(front, wave, p);
      break;
    case RP_DELETE_NULL_CURVES:
      // Physical curves go first: the boundary pass leaves a node alone as long as a physical
      // curve still meets it.
      delete_null_physical_curves(p);
      delete_null_boundary_curves(p, front, wave);
      status = GOOD_STEP;
      break;
    default:
      status = unexpected_case(p);
      break;
  }
  // A solver may have merged the problem into a new one: only *rp is read from here on.
  if (!is_bdry_type(*rp)) status = ERROR_IN_STEP;
  debug_print("2drp", "Left f_2drproblem(), status = %s\n", time_step_status_as_string(status));
  return status;
}

// Looks for the first physical curve of the new angular list. If its interior has left the VL-VU
// rectangle, both its end nodes join the problem and it is solved as a curve leaving parallel to
// the boundary; otherwise the subdomain node takes the type of the real boundary and the
// fixed-node solver runs.
int pp_curve_exits_at_bdry(Front* front, Front* newfront, POINTER wave, RPROBLEM** rp) {
  debug_print("2drp", "Entered %s()\n", "pp_curve_exits_at_bdry");
  RPROBLEM* p = *rp;
  O_CURVE_FAMILY *nf = p->angle_ordered_curves, *of = p->old_angle_ordered_curves;
  O_CURVE* oc = (nf != NULL) ? nf->first : NULL;
  O_CURVE* ooc = (of != NULL) ? of->first : NULL;
  // The old list is stepped along with the new one because init_ocurve_lists pairs them entry by
  // entry. New entries without a curve are passed over too, since is_physical_curve is false for
  // NULL.
  for (; oc != NULL && !is_physical_curve(oc->curve); oc = family_next(oc, nf))
    ooc = (ooc != NULL) ? family_next(ooc, of) : NULL;
  if (oc == NULL) {
    debug_print("2drp", "Left %s()\n", "pp_curve_exits_at_bdry");
    return GOOD_STEP;
  }
  RECT_GRID* gr = front->rect_grid;
  if (interior_outside(oc->curve, gr->VL, gr->VU, gr->dim)) {
    CURVE* oldc = (ooc != NULL) ? ooc->curve : NULL;
    // New and old nodes alternate, first for the start and then for the end of the curve; the old
    // ones are NULL when the curve has no counterpart.
    NODE* pairs[] = {oc->curve->start, (oldc != NULL) ? oldc->start : NULL, oc->curve->end,
                     (oldc != NULL) ? oldc->end : NULL, NULL};
    augment_rproblem_list(rp, pairs, p->dt, p->dt_frac, p->old_intfc, p->new_intfc, p->front, wave);
    RPROBLEM* np = *rp;
    // The augmented problem is read back through *rp, since p may no longer be the current one.
    Front* fr = (np->front != NULL) ? np->front : front;
    // Curve lists, slots and statistics were built for the smaller set of nodes and have to be
    // rebuilt with the added ones.
    init_rproblem(np, fr);
    debug_print("2drp", "Left %s()\n", "pp_curve_exits_at_bdry");
    return curve_exits_parallel_to_bdry(fr, wave, np);
  }
  Rp_node* sub = NULL;
  for (Rp_node* r = p->first_rp_node; r != NULL && sub == NULL; r = r->next)
    if (r->node != NULL && node_type(r->node) == SUBDOMAIN_NODE) sub = r;
  if (sub == NULL) {
    screen("WARNING in pp_curve_exits_at_boundary(), unable to locate SUBDOMAIN_NODE.\n");
    return ERROR_IN_STEP;
  }
  // Dirichlet wins when one side is Dirichlet and the other Neumann. The type and the unpropagated
  // status are both set before the solver below looks at the node.
  if (p->bdry_type1 == DIRICHLET_BOUNDARY || p->bdry_type2 == DIRICHLET_BOUNDARY)
    node_type(sub->node) = DIRICHLET_NODE;
  else if (p->bdry_type1 == NEUMANN_BOUNDARY || p->bdry_type2 == NEUMANN_BOUNDARY)
    node_type(sub->node) = NEUMANN_NODE;
  propagation_status(sub->node) = UNPROPAGATED_NODE;
  int status = incident_curve_crosses_fixed_node(front, newfront, wave, p);
  if (status != GOOD_STEP)
    screen("WARNING in pp_curve_exits_at_bdry(), incident_curve_crosses_fixed_node() returns %s\n",
           time_step_status_as_string(status));
  debug_print("2drp", "Left %s()\n", "pp_curve_exits_at_bdry");
  return status;
}

// Succeeds when both the new and the old angular list hold exactly n curve ends with the given
// status. On NO the arrays may be partly filled, so callers must go by the return value.
int find_curves_at_rp_with_status(O_CURVE** oldoc, O_CURVE** newoc, int n, RPROBLEM* rp, int status) {
  for (int i = 0; i < n; ++i) oldoc[i] = newoc[i] = NULL;
  auto collect = [&](O_CURVE_FAMILY* f, O_CURVE** out) {
    int found = 0;
    for (O_CURVE* oc = (f != NULL) ? f->first : NULL; oc != NULL; oc = family_next(oc, f)) {
      if (oc->curve == NULL) continue;
      int s = (oc->orient == POSITIVE_ORIENTATION) ? start_status(oc->curve) : end_status(oc->curve);
      if (s != status) continue;
      // One match too many is reported as n + 1 without writing past the array: with n = 2, a
      // third match returns 3, which fails the comparison with n.
      if (found == n) return found + 1;
      out[found++] = oc;
    }
    return found;
  };
  int found = collect(rp->angle_ordered_curves, newoc);
  if (debugging("2drp"))
    printf("find_curves_at_rp_with_status(): %d new curves with status %d\n", found, status);
  if (found != n) return NO;
  return (collect(rp->old_angle_ordered_curves, oldoc) == n) ? YES : NO;
}

// Returns the first match in list order and also stores it through rpn when that is not NULL. With
// interior_only set, nodes on the boundary are passed over.
Rp_node* find_rpn_with_physical_node(Rp_node** rpn, RPROBLEM* rp, int interior_only) {
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    if (r->node == NULL || node_type(r->node) < kFirstPhysicsNodeType) continue;
    if (interior_only && is_bdry(r->node)) continue;
    if (rpn != NULL) *rpn = r;
    return r;
  }
  screen("ERROR in find_rpn_with_physical_node(), ");
  screen("No physical node in rproblem\n");
  print_rproblem(rp);
  clean_up(ERROR);
}

// Judges the node by the curves that meet it and not by its node type; a node without curves gives
// YES.
int fixed_type_node(NODE* n) {
  for (CURVE** c = n->in_curves; c != NULL && *c != NULL; ++c)
    if (is_physical_curve(*c)) return NO;
  for (CURVE** c = n->out_curves; c != NULL && *c != NULL; ++c)
    if (is_physical_curve(*c)) return NO;
  return YES;
}
