// Node propagation of a two-dimensional step, by node type: the dispatcher the front installs as its
// node operation, the propagators of fixed, closed, free-end, boundary and subdomain nodes, the state
// reconciliation in the sectors of a fixed node, and the small state routines that the advance step
// and the Riemann problems share.
#include <algorithm>
#include <cmath>
#include <vector>

#include "front.h"

namespace {

// The fixed node's averaging state and the boundary node's crossing point and propagated position:
// kept for the run and remade when a larger state size asks for it.
Locstate Sector_state = NULL;
// Belongs to Sector_state: the two are handed to ensure_work_state() together and must be reset
// together.
size_t Sector_state_size = 0;
ScratchPoint B_node_crossing = {};
ScratchPoint B_node_newp = {};
// One work point per curve end of the subdomain nodes of one call.
ScratchPointList Subdomain_points;

[[noreturn]] void stop(const char* message) {
  screen("%s", message);
  clean_up(ERROR);
}

int opposite(int orient) {
  return (orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
}

// A positive orientation means the curve leaves the node, so the bond touching the node is its
// first one; otherwise it is the last.
BOND* bond_at(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
}

// A node's curve lists are NULL-terminated arrays that may themselves be NULL, so both levels are
// tested before a list counts as non-empty.
bool has_curves(NODE* n) {
  return (n->in_curves != NULL && *n->in_curves != NULL) || (n->out_curves != NULL && *n->out_curves != NULL);
}

void set_node_velocity(NODE* n, double v) {
  for (int i = 0; i < n->interface->dim; ++i) Node_vel(n)[i] = v;
}

// Marks the new node propagated with the given velocity in every direction.
void finish_node(NODE* n, double v) {
  propagation_status(n) = PROPAGATED_NODE;
  set_node_velocity(n, v);
}

// Propagates the old node position, taken on curve c at its end `orient`, into `newp`.
void propagate_node_position(Front* front, POINTER wave, NODE* oldn, CURVE* c, int orient, POINT* newp,
                             double dt) {
  BOND* b = bond_at(c, orient);
  // The old node point is shared by the curves meeting there, so its bond and hypersurface links
  // are set to the curve in hand before each propagation. They stay on the last curve used.
  Hyper_surf_element(oldn->posn) = Hyper_surf_element_of_bond(b);
  Hyper_surf(oldn->posn) = c->hs;
  // The velocity that the point propagator returns is dropped here; node velocities are written by
  // finish_node().
  double V[MAXD] = {0, 0, 0};
  front->point_propagate(front, wave, oldn->posn, newp, Hyper_surf_element_of_bond(b), c->hs, dt, V);
}

// The correspondent of the old curve in the new node's interface, whose end `orient` is the new node.
CURVE* new_curve_at(CURVE* oldc, int orient, NODE* newn, Front* front, const char* caller) {
  // The new node is passed as the start or the end of the wanted curve and the other end is left
  // NULL, since just one end is known here. A curve without a correspondent ends the run.
  CURVE* newc = find_correspond_curve(oldc, (orient == POSITIVE_ORIENTATION) ? newn : NULL,
                                      (orient == NEGATIVE_ORIENTATION) ? newn : NULL, front, newn->interface);
  if (newc == NULL) {
    screen("ERROR in %s(), find_correspond_curve() failed\n", caller);
    clean_up(ERROR);
  }
  return newc;
}

// Gives the end `orient` of c the left and right states of p.
void copy_point_states_to_end(POINT* p, CURVE* c, int orient) {
  size_t size = size_of_state(c->interface);
  if (size == 0) return;
  sv_assign(Left_state_at_node(c, orient), left_state(p), size);
  sv_assign(Right_state_at_node(c, orient), right_state(p), size);
}

// Clears the states of passive curves at this node alone: the end states of curves coming in and
// the start states of curves going out. The states at their far ends are left as they are.
void zero_passive_ends(NODE* n) {
  INTERFACE* intfc = n->interface;
  size_t size = size_of_state(intfc);
  if (size == 0) return;
  for (CURVE** c = n->in_curves; c && *c; ++c)
    if (wave_type((*c)->hs) == PASSIVE_BOUNDARY) {
      zero_state(intfc, left_end_state(*c), size);
      zero_state(intfc, right_end_state(*c), size);
    }
  for (CURVE** c = n->out_curves; c && *c; ++c)
    if (wave_type((*c)->hs) == PASSIVE_BOUNDARY) {
      zero_state(intfc, left_start_state(*c), size);
      zero_state(intfc, right_start_state(*c), size);
    }
}

// A node at a free end moves like an interior point of its curve.
int free_end_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, double dt) {
  debug_print("free_end_node", "Entered free_end_node_propagate()\n");
  // An outgoing curve is preferred, and the first incoming one is the fallback. Reading that
  // fallback is valid because f_node_propagate() has already returned for nodes without curves.
  bool out = (oldn->out_curves != NULL && *oldn->out_curves != NULL);
  CURVE* oldc = out ? *oldn->out_curves : *oldn->in_curves;
  int orient = out ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
  propagate_node_position(front, wave, oldn, oldc, orient, newn->posn, dt);
  CURVE* newc = new_curve_at(oldc, orient, newn, front, "free_end_node_propagate");
  copy_point_states_to_end(newn->posn, newc, orient);
  // The node point has moved, so the stored length of the bond that touches it is stale until it
  // is computed again.
  set_bond_length(bond_at(newc, orient), newn->interface->dim);
  finish_node(newn, -HUGE_VAL);
  debug_print("free_end_node", "Left free_end_node_propagate()\n");
  return GOOD_NODE;
}

// --- Boundary nodes ---------------------------------------------------------------------------

struct Crossing {
  int status = ERROR_NODE;
  BOND* newb_phys = NULL;
  BOND* newb_ahead = NULL;
  double s_phys = 0;
  double s_ahead = 0;
};

// The curves of one pass of a boundary node's propagation.
struct BNodePass {
  O_CURVE oldcahead{}, newcahead{};    // ahead of the node, as found
  O_CURVE oldcahead2{}, newcahead2{};  // working records the crossing routines may replace
  O_CURVE oldcbehind{}, newcbehind{};
  int inc_side = POSITIVE_SIDE;
  int propagation_side = POSITIVE_SIDE;
  COMPONENT ahead_comp = 0;
  COMPONENT inc_prop_comp = 0;
};

// Two separate tests: the node may carry the fixed type itself, or fixed_type_node() may accept it
// under another type.
bool stops_walk(NODE* n) {
  return node_type(n) == FIXED_NODE || fixed_type_node(n);
}

// Moves an old working ahead curve one boundary curve on through its far node; the incident side
// flips when the orientation changes and the propagation side follows.
void step_to_next_boundary(O_CURVE* oc, BNodePass* pass, POINT* newp, Front* front) {
  CURVE* next = NULL;
  int next_orient = ORIENTATION_NOT_SET;
  // next_boundary() looks at the node where the given end lies, so the opposite orientation is
  // passed to reach the far node. For a positive curve that is its end. A next curve starting
  // there is again positive and keeps the side; one that ends there is negative and flips it.
  if (!next_boundary(oc->curve, opposite(oc->orient), &next, &next_orient))
    stop("ERROR in B_node_propagate(), next_boundary() failed\n");
  if (next_orient != oc->orient) pass->inc_side = Opposite_side(pass->inc_side);
  oc->curve = next;
  oc->orient = next_orient;
  // Must come after the curve, orientation and incident side are updated, because it works from
  // all three.
  pass->propagation_side = find_propagation_side(oc, newp, pass->inc_side, front);
}

// With the fixed node ahead skipped, the working ahead curves lie beyond it.
void continue_past_fixed_node(BNodePass* pass, POINT* newp, Front* front) {
  debug_print("B_node", "Continuing past fixed node\n");
  CURVE* next = NULL;
  int next_orient = ORIENTATION_NOT_SET;
  // The new side moves on by exactly one boundary curve, while the old side below may take several
  // steps to reach a curve ending at a fixed node.
  if (!next_boundary(pass->newcahead.curve, opposite(pass->newcahead.orient), &next, &next_orient))
    stop("ERROR in B_node_propagate(), next_boundary() failed\n");
  pass->newcahead2.curve = next;
  pass->newcahead2.orient = next_orient;
  // The old side steps until the reached curve ends at a fixed node; a boundary walked all round
  // without one is a failed walk, not a loop without end.
  CURVE* first = pass->oldcahead.curve;
  // The body runs at least once, so the old working curve leaves its starting curve before the far
  // node is tested.
  do {
    step_to_next_boundary(&pass->oldcahead2, pass, newp, front);
    if (pass->oldcahead2.curve == first && !stops_walk(Opp_node_of_o_curve(&pass->oldcahead2)))
      stop("ERROR in B_node_propagate(), next_boundary() failed\n");
  } while (!stops_walk(Opp_node_of_o_curve(&pass->oldcahead2)));
  // From here newcahead holds the behind curve and newcahead2 the curve beyond the fixed node.
  // Both records are later handed to modify_B_node().
  pass->newcahead = pass->newcbehind;
}

void warn_error_node(const Crossing& x, const char* routine) {
  if (x.status == ERROR_NODE) screen("WARNING in B_node_propagate(), %s(), returns ERROR_NODE\n", routine);
}

// A direction that is not CLOCKWISE, including one not yet set, comes back as CLOCKWISE.
int reversed(int dir) {
  return (dir == CLOCKWISE) ? COUNTER_CLOCK : CLOCKWISE;
}

// Picks one of three crossing routines. Differing incident and propagation sides take the plain
// crossing of the two propagated curves. Equal sides need an extended crossing: the H_ routine for
// a Neumann curve ahead of a vector-type physical curve, the D_ routine otherwise.
Crossing cross_at_boundary(BNodePass* pass, O_CURVE* oldcphys, O_CURVE* newcphys, int* dir, POINT* pc,
                           Front* front, POINTER wave, RPROBLEM** rp, double dt, double* dt_frac,
                           NODE_FLAG flag) {
  Crossing x;
  if (pass->inc_side != pass->propagation_side) {
    x.status = crossing_of_two_propagated_curves(oldcphys, newcphys, &pass->oldcahead2, &pass->newcahead2, pc,
                                                 &x.newb_phys, &x.newb_ahead, &x.s_phys, &x.s_ahead, front,
                                                 wave, rp, dt, dt_frac, flag);
    warn_error_node(x, "crossing_of_two_propagated_curves");
  } else if (wave_type(pass->oldcahead2.curve->hs) == NEUMANN_BOUNDARY &&
             wave_type(oldcphys->curve->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE) {
    // The extended routines take the ahead curve first and the physical curve second, the reverse
    // of the plain crossing. The bond and parameter outputs are swapped to match, so x keeps one
    // meaning in all branches.
    x.status = H_extend_crossing_of_two_propagated_curves(
        &pass->oldcahead2, &pass->newcahead2, oldcphys, newcphys, pass->ahead_comp, pass->inc_prop_comp, pc,
        &x.newb_ahead, &x.newb_phys, &x.s_ahead, &x.s_phys, front, wave, rp, dt, dt_frac, flag);
    warn_error_node(x, "H_extend_crossing_of_two_propagated_curves");
  } else {
    // The D_ routine may replace the new working ahead curve. Remembering the pointer beforehand
    // is how the change is noticed, and it means that the node now runs the other way round the
    // boundary.
    CURVE* ahead_before = pass->newcahead2.curve;
    x.status = D_extend_crossing_of_two_propagated_curves(
        &pass->oldcahead2, &pass->newcahead2, &pass->oldcbehind, &pass->newcbehind, oldcphys, newcphys,
        pass->ahead_comp, pass->inc_prop_comp, pc, &x.newb_ahead, &x.newb_phys, &x.s_ahead, &x.s_phys, front,
        wave, rp, dt, dt_frac, flag);
    if (pass->newcahead2.curve != ahead_before) {
      *dir = reversed(*dir);
      bool clockwise = (*dir == CLOCKWISE);
      // The side follows from the reversed direction and the orientation of the old ahead curve.
      // Clockwise with a positive curve makes both tests true and gives NEGATIVE_SIDE; clockwise
      // with a negative curve gives POSITIVE_SIDE.
      pass->inc_side =
          (clockwise == (pass->oldcahead2.orient == POSITIVE_ORIENTATION)) ? NEGATIVE_SIDE : POSITIVE_SIDE;
    }
    warn_error_node(x, "D_extend_crossing_of_two_propagated_curves");
  }
  return x;
}

// A crossing whose physical bond leads out of the domain is searched again without boundary
// conditions imposed.
void recross_outside_domain(Crossing* x, BNodePass* pass, O_CURVE* oldcphys, O_CURVE* newcphys, NODE* oldn,
                            POINT* pc, Front* front, POINTER wave, RPROBLEM** rp, double dt, double* dt_frac,
                            NODE_FLAG flag) {
  if (x->status != GOOD_NODE || x->newb_phys == NULL) return;
  // The end of the physical bond away from the node: a positive curve starts at the node, so this
  // is the bond's end point. Its component is looked up in the old interface.
  POINT* far = (newcphys->orient == POSITIVE_ORIENTATION) ? x->newb_phys->end : x->newb_phys->start;
  INTERFACE* oldintfc = oldn->interface;
  if (!is_excluded_comp(component(Coords(far), oldintfc), oldintfc)) return;
  // The front's boundary operation is taken out for this one search and put back straight after
  // it. An exit added between the two would leave the front without it. The new result overwrites
  // the status, bonds and parameters of the first search.
  auto impose_bc = front->impose_bc;
  front->impose_bc = NULL;
  x->status = crossing_of_two_propagated_curves(oldcphys, newcphys, &pass->oldcahead2, &pass->newcahead2, pc,
                                                &x->newb_phys, &x->newb_ahead, &x->s_phys, &x->s_ahead, front,
                                                wave, rp, dt, dt_frac, flag);
  front->impose_bc = impose_bc;
}

// A physical curve that left the domain or shrank to one bond gives the node its states.
bool settle_on_degenerate_curve(O_CURVE* oldcphys, O_CURVE* newcphys, NODE* newn, Front* front) {
  CURVE* c = newcphys->curve;
  // Two points mean a single bond. A longer curve qualifies when its points are all outside the
  // rectangle; otherwise the caller goes on with its next pass.
  if (c->num_points != 2 && !all_pts_on_c_are_ext_to_rect(c, front->rect_grid)) return false;
  propagation_status(newn) = PROPAGATED_NODE;
  size_t size = size_of_state(newn->interface);
  // Without states there is nothing to copy, but the node is still settled and has been marked
  // propagated.
  if (front->sizest == 0 || size == 0) return true;
  Locstate l, r;
  // With a single bond the states come from the old curve at the old node. A longer curve has a
  // neighbouring point one bond in from the new node, and its states are used instead.
  if (c->num_points == 2) {
    l = Left_state_at_node(oldcphys->curve, oldcphys->orient);
    r = Right_state_at_node(oldcphys->curve, oldcphys->orient);
  } else {
    POINT* p = (newcphys->orient == POSITIVE_ORIENTATION) ? c->first->end : c->last->start;
    l = left_state(p);
    r = right_state(p);
  }
  // States are spread by component, so other curves at the node that border the same region
  // receive them too. Left goes with the negative component and right with the positive one, the
  // same pairing as in copy_state_to_node().
  copy_state_to_node(l, negative_component(c->hs), newn, size);
  copy_state_to_node(r, positive_component(c->hs), newn, size);
  return true;
}

// --- Subdomain nodes --------------------------------------------------------------------------

// A subdomain (or virtual fixed) node with its curves in angular order, the correspondents of those
// curves at the new node and the propagated node position on each.
struct SubdomainNode {
  O_NODE* old_on;
  NODE* newn;
  // Both vectors run parallel to the curves of old_on, so index k names one curve in all three.
  // The entry here is NULL for a subdomain curve, whose work point in newp is not propagated.
  std::vector<CURVE*> newc;
  std::vector<POINT*> newp;
};

// The propagated position on the first physical curve stands for the node. A node without a
// physical curve is taken as not having moved.
const double* reference_position(const SubdomainNode& s) {
  for (int k = 0; k < s.old_on->num_c; ++k)
    if (wave_type(s.old_on->nc[k]->hs) >= FIRST_PHYSICS_WAVE_TYPE) return Coords(s.newp[k]);
  return Coords(s.old_on->node->posn);
}

SubdomainNode propagate_subdomain_node(Front* front, POINTER wave, NODE* oldn, NODE* newn, double dt,
                                       size_t* used) {
  SubdomainNode s{make_onode(oldn), newn, {}, {}};
  O_NODE* on = s.old_on;
  for (int k = 0; k < on->num_c; ++k) {
    // The counter belongs to the caller and runs on over all nodes of one call, so no two curve
    // ends share a work point. The points must keep their positions until check_passing_nodes()
    // has compared them.
    s.newp.push_back(scratch_point(Subdomain_points.slot((*used)++), newn->interface));
    // Pushed before the skip below so that the index stays in step with the curve list; it is
    // filled in once the correspondent is found.
    s.newc.push_back(NULL);
    // Subdomain curves do not move their node; their new ends are not needed.
    if (wave_type(on->nc[k]->hs) == SUBDOMAIN_BOUNDARY) continue;
    s.newc[k] = new_curve_at(on->nc[k], on->orient[k], newn, front, "pp_node_propagate");
    propagate_node_position(front, wave, oldn, on->nc[k], on->orient[k], s.newp[k], dt);
    copy_point_states_to_end(s.newp[k], s.newc[k], on->orient[k]);
  }
  propagation_status(newn) = PROPAGATED_NODE;
  if (debugging("pp_node")) {
    (void)printf("Onodes created\nold_on\n");
    print_onode(on);
    (void)printf("new_on\n");
    for (int k = 0; k < on->num_c; ++k) {
      if (s.newc[k] == NULL) continue;
      (void)printf("curve %llu ", curve_number(s.newc[k]));
      print_orientation("orient", on->orient[k], "");
      print_general_vector(" pt ", Coords(s.newp[k]), newn->interface->dim, "\n");
    }
  }
  return s;
}

// Two subdomain nodes joined by a subdomain curve whose propagated positions changed order have
// passed each other within the step.
void check_passing_nodes(const std::vector<SubdomainNode>& nodes, Front* front, POINTER wave, RPROBLEM** rp,
                         double dt, double* dt_frac) {
  int dim = front->rect_grid->dim;
  for (size_t a = 0; a < nodes.size(); ++a) {
    O_NODE* on = nodes[a].old_on;
    const double* op = Coords(on->node->posn);
    const double* np = reference_position(nodes[a]);
    for (int k = 0; k < on->num_c; ++k) {
      if (wave_type(on->nc[k]->hs) != SUBDOMAIN_BOUNDARY) continue;
      // The search covers later nodes alone, so a joined pair is handled from its earlier node and
      // not a second time from the other end. An opposite node outside the list is passed over.
      size_t b = a + 1;
      while (b < nodes.size() && nodes[b].old_on->node != on->nopp[k]) ++b;
      if (b == nodes.size()) continue;
      const double* oop = Coords(nodes[b].old_on->node->posn);
      const double* nop = reference_position(nodes[b]);
      // odod is the squared old separation and l the dot product of the old and new separations. A
      // negative l means that the nodes changed order along the old line between them. Coinciding
      // old positions give l = 0 and are skipped, so the division below has a positive
      // denominator.
      double odod = 0, l = 0;
      for (int i = 0; i < dim; ++i) {
        double od = oop[i] - op[i];
        odod += od * od;
        l += od * (nop[i] - np[i]);
      }
      if (l >= 0) continue;
      // The fraction of the step at which the separation along the old line reaches zero, for
      // straight motion. With an old separation of 2 and a new one of -1, odod = 4 and l = -2, so
      // w = 4/6 = 2/3. Since l is negative, w lies between 0 and 1.
      double w = odod / (odod - l);
      *dt_frac = std::min(*dt_frac, w);
      // Each new node is followed by its old one, and NULL ends the list.
      NODE* pairs[] = {nodes[a].newn, on->node, nodes[b].newn, nodes[b].old_on->node, NULL};
      augment_rproblem_list(rp, pairs, dt, w, on->node->interface, nodes[a].newn->interface, front, wave);
      if (debugging("pp_node")) {
        (void)printf("Nodes cross, f = %g, dt_frac = %g\n", w, *dt_frac);
        print_general_vector("op ", op, dim, "\n");
        print_general_vector("np ", np, dim, "\n");
        print_general_vector("oop ", oop, dim, "\n");
        print_general_vector("nop ", nop, dim, "\n");
      }
    }
  }
}

}  // namespace

int f_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, RPROBLEM** rp, double dt,
                     double* dt_frac, NODE_FLAG flag) {
  debug_print("node_propagate", "Entered f_node_propagate()\n");
  // A node without curves counts as good but is not marked propagated.
  if (!has_curves(oldn)) return GOOD_NODE;
  int status = GOOD_NODE;
  // The type of the new node decides, not that of the old one. Each case is expected to mark the
  // node propagated itself, since nothing is marked after the switch.
  switch (node_type(newn)) {
    case PASSIVE_NODE:
      zero_passive_ends(newn);
      finish_node(newn, 0.0);
      break;
    case FIXED_NODE:
      status = fixed_node_propagate(front, wave, oldn, newn, dt);
      break;
    case CLOSED_NODE:
      status = closed_node_propagate(front, wave, oldn, newn, dt);
      break;
    case NEUMANN_NODE:
    case DIRICHLET_NODE:
      status = B_node_propagate(front, wave, oldn, newn, rp, dt, dt_frac, flag);
      break;
    case SUBDOMAIN_NODE:
      // This propagator takes dt_frac before dt, unlike B_node_propagate(). A call for one
      // subdomain node also handles the ones after it in the list.
      status = pp_node_propagate(front, wave, oldn, newn, rp, dt_frac, dt);
      break;
    case MONO_COMP_NODE:
      status = free_end_node_propagate(front, wave, oldn, newn, dt);
      break;
    default:
      screen("ERROR in f_node_propagate(), unknown node type %d\n", node_type(newn));
      clean_up(ERROR);
  }
  debug_print("node_propagate", "Left f_node_propagate(), \n");
  return status;
}

int fixed_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, double dt) {
  debug_print("fixed_node", "Entered fixed_node_propagate()\n");
  O_NODE* on = make_onode(oldn);
  int dim = newn->interface->dim;
  for (int k = 0; k < on->num_c; ++k) {
    CURVE* oldc = on->nc[k];
    if (wave_type(oldc->hs) == PASSIVE_BOUNDARY) continue;
    CURVE* newc = new_curve_at(oldc, on->orient[k], newn, front, "fixed_node_propagate");
    // The new node point serves as a work point here. Propagation gives it states for this curve
    // and may move it, so the old coordinates are put back at once. The states must be copied to
    // the curve end before the next curve overwrites them.
    propagate_node_position(front, wave, oldn, oldc, on->orient[k], newn->posn, dt);
    for (int i = 0; i < dim; ++i) Coords(newn->posn)[i] = Coords(oldn->posn)[i];
    copy_point_states_to_end(newn->posn, newc, on->orient[k]);
  }
  // Curve by curve propagation can leave two different states in one sector of the node, so they
  // are reconciled once the ends of the non-passive curves are filled.
  reset_fixed_node_states(newn, front);
  finish_node(newn, 0.0);
  debug_print("fixed_node", "Left fixed_node_propagate()\n");
  return GOOD_NODE;
}

// Walks the sectors between neighbouring curves and makes the two states facing each sector equal.
// Sectors that are excluded or touch a subdomain or passive curve keep their states.
void reset_fixed_node_states(NODE* newn, Front* front) {
  INTERFACE* intfc = newn->interface;
  size_t size = size_of_state(intfc);
  if (front->sizest == 0 || size == 0 || !has_curves(newn)) return;
  ensure_work_state(intfc, &Sector_state, &Sector_state_size, size);
  O_NODE* on = make_onode(newn);
  int n = on->num_c;
  double* x = Coords(newn->posn);
  auto fixed_states = front->fixed_node_states;
  auto interpolate =
      (front->_state_interpolator != NULL) ? front->_state_interpolator : linear_state_interpolator;
  // j trails i by one and starts at the last curve, which closes the circle. Three curves give the
  // pairs (0,2), (1,0) and (2,1).
  for (int i = 0, j = n - 1; i < n; j = i++) {
    CURVE *ci = on->nc[i], *cj = on->nc[j];
    bool pi = (on->orient[i] == POSITIVE_ORIENTATION), pj = (on->orient[j] == POSITIVE_ORIENTATION);
    COMPONENT comp = pi ? positive_component(ci->hs) : negative_component(ci->hs);
    int wi = wave_type(ci->hs), wj = wave_type(cj->hs);
    if (is_excluded_comp(comp, ci->interface) || wi == SUBDOMAIN_BOUNDARY || wj == SUBDOMAIN_BOUNDARY ||
        wi == PASSIVE_BOUNDARY || wj == PASSIVE_BOUNDARY)
      continue;
    // The sector lies to the right of curve i and to the left of curve j when both leave the node.
    // A curve that comes in has its sides exchanged, hence the left end state for i and the right
    // end state for j.
    Locstate si = pi ? right_start_state(ci) : left_end_state(ci);
    Locstate sj = pj ? left_start_state(cj) : right_end_state(cj);
    // The order of the tests is the priority. A Neumann curve claimed by the front's fixed-state
    // function wins first, then Dirichlet over Neumann, then a physical curve over a boundary one.
    // Pairs left over, such as two Dirichlet curves, are averaged.
    enum { I_WINS, J_WINS, MEAN } rule;
    if (wi == NEUMANN_BOUNDARY && fixed_states != NULL && fixed_states(comp, ci, x[0], x[1]))
      rule = I_WINS;
    else if (wj == NEUMANN_BOUNDARY && fixed_states != NULL && fixed_states(comp, cj, x[0], x[1]))
      rule = J_WINS;
    else if (wj == NEUMANN_BOUNDARY && wi == DIRICHLET_BOUNDARY)
      rule = I_WINS;
    else if (wi == NEUMANN_BOUNDARY && wj == DIRICHLET_BOUNDARY)
      rule = J_WINS;
    else if (wi < FIRST_PHYSICS_WAVE_TYPE && wj >= FIRST_PHYSICS_WAVE_TYPE)
      rule = J_WINS;
    else if (wi >= FIRST_PHYSICS_WAVE_TYPE && wj < FIRST_PHYSICS_WAVE_TYPE)
      rule = I_WINS;
    else
      rule = MEAN;
    if (rule == I_WINS) {
      sv_assign(sj, si, size);
    } else if (rule == J_WINS) {
      sv_assign(si, sj, size);
    } else {
      // The interpolator sizes states by the current interface.
      INTERFACE* saved = current_interface_if_any();
      set_current_interface(intfc);
      // Equal weights at the same position give the midpoint state. It is built in the work state
      // because both inputs are still needed while it is computed, and is then copied to both
      // sides.
      interpolate(0.5, x, sj, 0.5, x, si, front->rect_grid, Sector_state);
      if (saved != NULL) set_current_interface(saved);
      sv_assign(sj, Sector_state, size);
      sv_assign(si, Sector_state, size);
    }
  }
}

int closed_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, double dt) {
  debug_print("closed_node", "Entered closed_node_propagate()\n");
  // A node already marked in this step is left alone, so a repeated call does not propagate it
  // twice.
  if (propagation_status(newn) == PROPAGATED_NODE) return GOOD_NODE;
  if (oldn->out_curves == NULL || *oldn->out_curves == NULL)
    stop("ERROR in closed_node_propagate(), no curve leaves the node\n");
  CURVE* oldc = *oldn->out_curves;
  propagate_node_position(front, wave, oldn, oldc, POSITIVE_ORIENTATION, newn->posn, dt);
  // The curve is closed, so the new node is passed as both its start and its end.
  CURVE* newc = find_correspond_curve(oldc, newn, newn, front, newn->interface);
  if (newc == NULL) stop("ERROR in closed_node_propagate(), find_correspond_curve() failed\n");
  // Both ends of the loop are the same point, so they receive the same states. For the same reason
  // the lengths of the first and the last bond are both renewed below.
  copy_point_states_to_end(newn->posn, newc, POSITIVE_ORIENTATION);
  copy_point_states_to_end(newn->posn, newc, NEGATIVE_ORIENTATION);
  int dim = newn->interface->dim;
  set_bond_length(newc->first, dim);
  set_bond_length(newc->last, dim);
  finish_node(newn, -HUGE_VAL);
  debug_print("closed_node", "Left closed_node_propagate()\n");
  return GOOD_NODE;
}

int B_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, RPROBLEM** rp, double dt,
                     double* dt_frac, NODE_FLAG flag) {
  debug_print("B_node", "Entered B_node_propagate()\n");
  POINT* pc = scratch_point(&B_node_crossing, front->interf);
  POINT* newp = scratch_point(&B_node_newp, front->interf);
  O_CURVE oldcphys{}, newcphys{};
  // The physical curve and its correspondent at the new node are found once, before the passes;
  // without either the run ends.
  oldcphys.curve = find_physical_curve_at_node(oldn, &oldcphys.orient);
  if (oldcphys.curve == NULL ||
      !find_correspond_of_oriented_curve(&oldcphys, &newcphys, newn, front, newn->interface) ||
      newcphys.curve == NULL)
    stop("ERROR in B_node_propagate(), find_correspond_of_oriented_curve() failed\n");

  // The direction outlives a pass. A crossing may reverse it, and the second pass hands the
  // changed value to find_propagation_orientation(), while the other records start afresh.
  int dir = ANGLE_DIRECTION_NOT_SET;
  int status = ERROR_NODE;
  for (int pass_no = 0; pass_no < 2; ++pass_no) {
    BNodePass pass;
    find_propagation_orientation(front, wave, oldn, newn, newp, &oldcphys, dt, &dir, &pass.oldcahead,
                                 &pass.newcahead, &pass.oldcbehind, &pass.newcbehind, &pass.inc_side,
                                 &pass.propagation_side, &pass.ahead_comp, &pass.inc_prop_comp);
    // The crossing routines and the walk change the working copies, and modify_B_node() later
    // needs the curves as found next to those reached.
    pass.oldcahead2 = pass.oldcahead;
    pass.newcahead2 = pass.newcahead;
    if (flag.continue_past_fixed_node && stops_walk(Opp_node_of_o_curve(&pass.newcahead)))
      continue_past_fixed_node(&pass, newp, front);

    CURVE* walk_start = pass.oldcahead2.curve;
    Crossing x;
    for (;;) {
      x = cross_at_boundary(&pass, &oldcphys, &newcphys, &dir, pc, front, wave, rp, dt, dt_frac, flag);
      recross_outside_domain(&x, &pass, &oldcphys, &newcphys, oldn, pc, front, wave, rp, dt, dt_frac, flag);
      // Going further along the boundary makes sense just for a missing crossing, and then only if
      // the caller's flag permits passing a fixed node. Other results leave the loop with their
      // status.
      if (x.status != NO_CROSS_NODE || !flag.continue_past_fixed_node) break;
      NODE* next_fixed = Opp_node_of_o_curve(&pass.oldcahead2);
      if (node_type(next_fixed) != FIXED_NODE && !fixed_type_node(Opp_node_of_o_curve(&pass.newcahead2)))
        break;
      step_to_next_boundary(&pass.oldcahead2, &pass, newp, front);
      // The new side is found again from the stepped old curve rather than stepped by itself,
      // which keeps the two working records correspondents of each other.
      if (!find_correspond_of_oriented_curve(&pass.oldcahead2, &pass.newcahead2, newn, front,
                                             newn->interface) ||
          pass.newcahead2.curve == NULL)
        stop("ERROR in B_node_propagate(), find_correspond_of_oriented_curve() failed\n");
      // A node that stopped the walk but fails fixed_type_node() is not skipped. The function
      // returns NO_STORAGE_NODE at once, without a second pass and without marking the node.
      if (!fixed_type_node(next_fixed)) {
        screen("B_node: next_fixed_node has phys curves\n");
        screen("        forcing timestep reduction\n");
        return NO_STORAGE_NODE;
      }
      screen("B_node prop: next fixed_node also skipped\n");
      // A boundary walked all round finds nothing more.
      if (pass.oldcahead2.curve == walk_start) break;
    }
    status = x.status;

    if (status == GOOD_NODE) {
      // Copies of the behind curves, passed beside the originals so that modify_B_node() has
      // separate records for them.
      O_CURVE oldcbehind2 = pass.oldcbehind, newcbehind2 = pass.newcbehind;
      status = modify_B_node(oldn, newn, &oldcphys, &newcphys, &pass.oldcahead, &pass.newcahead, x.s_phys,
                             x.s_ahead, dt, &pass.oldcahead2, &pass.newcahead2, &pass.oldcbehind,
                             &pass.newcbehind, &oldcbehind2, &newcbehind2, pc, x.newb_phys, x.newb_ahead, dir,
                             rp, front, wave, dt_frac, flag);
      // Marked whatever status modify_B_node() returned, so the caller must go by the returned
      // status and not by this mark.
      propagation_status(newn) = PROPAGATED_NODE;
      debug_print("B_node", "status = %s\n", node_status_as_string(status));
      return status;
    }
    // Tried after a failed crossing in either pass. If the curve is not degenerate, the first pass
    // leads to a second and the second returns its failing status.
    if (settle_on_degenerate_curve(&oldcphys, &newcphys, newn, front)) return GOOD_NODE;
  }
  debug_print("B_node", "Left B_node_propagate(), status = %s\n", node_status_as_string(status));
  return status;
}

// One call propagates the given node and the subdomain and virtual fixed nodes after it, and marks
// them, so later calls for those nodes return at once. The old and new node lists are walked in
// step and must therefore be in the same order.
int pp_node_propagate(Front* front, POINTER wave, NODE* oldn, NODE* newn, RPROBLEM** rp, double* dt_frac,
                      double dt) {
  debug_print("pp_node", "Entered pp_node_propagate()\n");
  if (propagation_status(newn) == PROPAGATED_NODE) return GOOD_NODE;
  std::vector<SubdomainNode> nodes;
  size_t used = 0;
  for (NODE *on = oldn, *nn = newn; on != NULL && nn != NULL; on = next_node(on), nn = next_node(nn))
    if (is_subdomain_node(on) || is_virtual_fixed_node(on))
      nodes.push_back(propagate_subdomain_node(front, wave, on, nn, dt, &used));
  // Passing can be judged only when the positions of both nodes are known, so the check follows
  // the whole walk. It reports through rp and dt_frac; the returned status is GOOD_NODE even when
  // nodes have crossed.
  check_passing_nodes(nodes, front, wave, rp, dt, dt_frac);
  debug_print("pp_node", "Left pp_node_propagate()\n");
  return GOOD_NODE;
}

void copy_state_to_node(Locstate state, COMPONENT comp, NODE* node, size_t size) {
  if (size == 0) return;
  for (CURVE** c = node->out_curves; c && *c; ++c) {
    // The two sides are tested independently, so a curve with the same component on both sides
    // gets the state on both.
    if (comp == negative_component((*c)->hs)) sv_assign(left_start_state(*c), state, size);
    if (comp == positive_component((*c)->hs)) sv_assign(right_start_state(*c), state, size);
  }
  for (CURVE** c = node->in_curves; c && *c; ++c) {
    if (comp == negative_component((*c)->hs)) sv_assign(left_end_state(*c), state, size);
    if (comp == positive_component((*c)->hs)) sv_assign(right_end_state(*c), state, size);
  }
}

int set_node_states_and_continue(NODE* oldn, NODE* newn, Front* front) {
  debug_print("sns_and_c", "Entered set_node_states_and_continue()\n");
  INTERFACE* oldintfc = oldn->interface;
  // The smaller of the two state sizes bounds the copy, so neither interface's storage is overrun.
  size_t size = std::min(size_of_state(oldintfc), size_of_state(newn->interface));
  for (int in = 1; in >= 0; --in) {
    int orient = in ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
    for (CURVE** c = in ? newn->in_curves : newn->out_curves; c && *c; ++c) {
      // The search runs from the new curve back to the old interface, with the old node given as
      // the end or the start. A missing correspondent returns NO with the node unmarked, though
      // curve ends handled earlier keep their copied states.
      CURVE* oldc = find_correspond_curve(*c, in ? NULL : oldn, in ? oldn : NULL, front, oldintfc);
      if (oldc == NULL) {
        screen(in ? "WARNING in set_node_states_and_continue(), "
                  : "ERROR in set_node_states_and_continue(), ");
        screen("unable to find correspond curve\n");
        print_curve(*c);
        return NO;
      }
      // Skips the copying alone: correspondents are still checked for a front without states.
      if (size == 0) continue;
      sv_assign(Left_state_at_node(*c, orient), Left_state_at_node(oldc, orient), size);
      sv_assign(Right_state_at_node(*c, orient), Right_state_at_node(oldc, orient), size);
    }
  }
  propagation_status(newn) = PROPAGATED_NODE;
  debug_print("sns_and_c", "Left set_node_states_and_continue()\n");
  return YES;
}

// Gives callers outside this namespace the clearing that f_node_propagate() applies to passive
// nodes, without marking the node or setting its velocity.
void assign_states_on_passive_curves_at_node(NODE* node) {
  zero_passive_ends(node);
}

// The work points themselves go back with the front's other scratch records.
void reset_node_propagate_for_tests() {
  // Pointer and size are dropped together; a stale size beside a NULL pointer would no longer
  // describe the work state. Nothing is freed here.
  Sector_state = NULL;
  Sector_state_size = 0;
}
