// Rebuilding a propagated boundary node at the crossing of its physical curve with the boundary
// curve ahead of it, and the node surgery it uses: moving a node along one curve while another follows
// it, moving a node past the boundary nodes up to the curve ahead, states between a node and a point,
// and the node type that a boundary wave type gives.
#include <vector>

#include "front.h"

namespace {

// Work records of the node rebuilding, kept for the run, remade for larger states and released by
// the front reset: the behind point and the ahead and physical states (left and right of a point).
ScratchPoint behind_slot;
ScratchPoint ahead_slot;
ScratchPoint phys_slot;

BOND* node_bond(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
}

// The point of c next to its node at `orient`.
POINT* point_next_to_node(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->first->end : c->last->start;
}

void copy_node_states(CURVE* c, int orient, Locstate left, Locstate right, size_t sizest) {
  if (sizest == 0 || left == NULL || right == NULL) return;
  sv_assign(Left_state_at_node(c, orient), left, sizest);
  sv_assign(Right_state_at_node(c, orient), right, sizest);
}

void copy_point_states(POINT* p, Locstate left, Locstate right, size_t sizest) {
  if (sizest == 0 || left == NULL || right == NULL) return;
  sv_assign(left_state(p), left, sizest);
  sv_assign(right_state(p), right, sizest);
}

double scaled_separation(POINT* p, POINT* q, Front* front) {
  return _scaled_separation(Coords(p), Coords(q), front->rect_grid->h, 2);
}

void reset_node_bond_lengths(NODE* n) {
  for (CURVE** c = n->in_curves; c && *c; ++c) set_bond_length((*c)->last, 2);
  for (CURVE** c = n->out_curves; c && *c; ++c) set_bond_length((*c)->first, 2);
}

// Removes the point of c next to its node through the front's operation; false when it cannot.
bool delete_next_to_node(Front* front, CURVE* c, int orient) {
  if (c->first == c->last) return false;
  int (*del)(Front*, CURVE*, int) = front->Redist.delete_point_adjacent_to_node;
  return del != NULL && del(front, c, orient);
}

void drop_short_node_bond(Front* front, CURVE* c, int orient, double min_sep) {
  if (scaled_bond_length(node_bond(c, orient), front->rect_grid->h, 2) < min_sep)
    delete_next_to_node(front, c, orient);
}

[[noreturn]] void surgery_stop(const char* what) {
  screen("ERROR in shift_node_past(), %s", what);
  clean_up(ERROR);
}

void print_titled_curve(const char* title, CURVE* c) {
  printf("%s\n", title);
  print_curve(c);
}

}  // namespace

int bdry_node_type(int wave_type) {
  switch (wave_type) {
    case SUBDOMAIN_BOUNDARY:
      return SUBDOMAIN_NODE;
    case DIRICHLET_BOUNDARY:
      return DIRICHLET_NODE;
    case NEUMANN_BOUNDARY:
      return NEUMANN_NODE;
    default:
      return UNKNOWN_HSBDRY_TYPE;
  }
}

void assign_interacting_states(POINT* p, CURVE* c, int orient, Front* front, Locstate left_st,
                               Locstate right_st) {
  debug_print("assign_interacting_states", "Entering assign_interacting_states()\n");
  size_t sizest = front->sizest;
  copy_node_states(c, orient, left_st, right_st, sizest);
  NODE* n = (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
  if (p == n->posn) return;
  NODE* opp = (orient == POSITIVE_ORIENTATION) ? c->end : c->start;
  for (BOND* b = node_bond(c, orient); b != NULL; b = (orient == POSITIVE_ORIENTATION) ? b->next : b->prev) {
    POINT* q = (orient == POSITIVE_ORIENTATION) ? b->end : b->start;
    if (q == opp->posn && ((orient == POSITIVE_ORIENTATION) ? b->next : b->prev) == NULL) {
      if (q == p) copy_node_states(c, opposite_orient(orient), left_st, right_st, sizest);
      break;
    }
    if (debugging("assign_interacting_states"))
      printf("sv_assigning state for point %llu at %g %g\n", point_number(q), Coords(q)[0], Coords(q)[1]);
    copy_point_states(q, left_st, right_st, sizest);
    if (q == p) break;
  }
  debug_print("assign_interacting_states", "Left assign_interacting_states()\n");
}

void shift_node(POINT* newp, BOND* bshift, CURVE* c1, int c1_orient, CURVE* c2, int c2_orient, NODE* n,
                Front* front, Locstate left_st1, Locstate right_st1, Locstate left_st2, Locstate right_st2) {
  const bool debug = debugging("shift_node");
  if (debug) {
    printf("Entered shift_node()\n");
    printf("old_node %llu", node_number(n));
    print_node(n);
    print_titled_curve("\n\t\tTHIS IS CURVE1 BEFORE SHIFT_NODE", c1);
    print_titled_curve("\n\t\tTHIS IS CURVE2 BEFORE SHIFT_NODE", c2);
  }
  INTERFACE* intfc = c2->interface;
  INTERFACE* saved = current_interface_if_any();
  set_current_interface(intfc);
  int interpolate = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = NO;
  const size_t sizest = front->sizest;
  const double min_sep = MIN_SC_SEP(intfc);

  POINT* p = Point(Coords(n->posn));
  copy_node_states(c2, c2_orient, left_st2, right_st2, sizest);
  for (int i = 0; i < intfc->dim; ++i) Coords(n->posn)[i] = Coords(newp)[i];
  reset_node_bond_lengths(n);
  if (debug) printf("After shift node posn %g %g\n", Coords(n->posn)[0], Coords(n->posn)[1]);

  // c2 is extended through the node's old position unless that lies too close to a neighbour.
  POINT* q = (bshift != node_bond(c1, c1_orient)) ? point_next_to_node(c1, c1_orient) : newp;
  if (scaled_separation(p, point_next_to_node(c2, c2_orient), front) > min_sep &&
      scaled_separation(p, q, front) > min_sep) {
    insert_point_adjacent_to_node(p, c2, c2_orient);
    copy_point_states(p, left_st2, right_st2, sizest);
    debug_print("shift_node", "After insert_point_adjacent_to_node()\n");
  }

  // The points the node passes move from c1 to c2, at most as many as c1 has.
  BOND* stop = (c1_orient == POSITIVE_ORIENTATION) ? bshift->next : bshift->prev;
  for (int rounds = c1->num_points;; --rounds) {
    BOND* b = node_bond(c1, c1_orient);
    if (((c1_orient == POSITIVE_ORIENTATION) ? b->next : b->prev) == stop) break;
    if (rounds <= 0) {
      screen("WARNING in shift_node(), points of curve %llu not transferred\n", curve_number(c1));
      break;
    }
    POINT* t = point_next_to_node(c1, c1_orient);
    if (debug) printf("transfer point %g %g\n", Coords(t)[0], Coords(t)[1]);
    POINT* moved = Point(Coords(t));
    insert_point_adjacent_to_node(moved, c2, c2_orient);
    copy_point_states(moved, left_st2, right_st2, sizest);
    if (!delete_next_to_node(front, c1, c1_orient)) {
      screen("WARNING in shift_node(), delete_point_adjacent_to_node failed\n");
      break;
    }
  }
  drop_short_node_bond(front, c1, c1_orient, min_sep);
  drop_short_node_bond(front, c2, c2_orient, min_sep);
  assign_interacting_states(n->posn, c1, c1_orient, front, left_st1, right_st1);

  interpolate_intfc_states(intfc) = interpolate;
  if (saved != NULL) set_current_interface(saved);
  if (debug) {
    print_titled_curve("\n\t\tTHIS IS CURVE1 AFTER SHIFT_NODE", c1);
    print_titled_curve("\n\t\tTHIS IS CURVE2 AFTER SHIFT_NODE", c2);
    printf("Left shift_node()\n");
  }
}

namespace {

// Moves every curve end at `from` but those of `keep1` and `keep2` to `to`; the ends are collected first.
struct CurveEnds {
  std::vector<CURVE*> in, out;
};

CurveEnds ends_to_move(NODE* from, CURVE* keep1, CURVE* keep2) {
  CurveEnds ends;
  for (CURVE** c = from->in_curves; c && *c; ++c)
    if (*c != keep1 && *c != keep2) ends.in.push_back(*c);
  for (CURVE** c = from->out_curves; c && *c; ++c)
    if (*c != keep1 && *c != keep2) ends.out.push_back(*c);
  return ends;
}

void move_ends(const CurveEnds& ends, NODE* from, NODE* to) {
  for (CURVE* c : ends.in) {
    if (!delete_from_pointers(c, &from->in_curves)) surgery_stop("delete_from_pointers() failed\n");
    if (!add_to_pointers(c, &to->in_curves)) surgery_stop("add_to_pointers() failed\n");
    c->end = to;
    c->last->end = to->posn;
    set_bond_length(c->last, 2);
  }
  for (CURVE* c : ends.out) {
    if (!delete_from_pointers(c, &from->out_curves)) surgery_stop("delete_from_pointers() failed\n");
    if (!add_to_pointers(c, &to->out_curves)) surgery_stop("add_to_pointers() failed\n");
    c->start = to;
    c->first->start = to->posn;
    set_bond_length(c->first, 2);
  }
}

// The six boundary bits: all set when the source has any of them, else none.
template <class To, class From>
void copy_boundary_flag(To* to, From* from) {
  if (is_bdry(from))
    set_is_bdry(to);
  else
    set_not_bdry(to);
}

// What stays the same while a node passes the boundary nodes between it and the curve ahead: the
// crossing on the ahead curve c1, the propagation direction, c1's states and the walls to pass, each
// taken at its end nearer the moving node.
struct PastMove {
  POINT* newp;
  BOND* bshift;
  CURVE* c1;
  int c1_orient;
  int dir;
  Front* front;
  Locstate left_st1, right_st1;
  std::vector<O_CURVE> walls;
};

void next_boundary_or_stop(CURVE* c, int orient, CURVE** nextc, int* nextc_orient) {
  if (next_boundary(c, orient, nextc, nextc_orient)) return;
  screen("ERROR in %s(), %s failed\n", "shift_node_past",
         "next_boundary(c2,c2_orient,&nextbc,&nextbc_orient)");
  clean_up(ERROR);
}

NODE* node_at_end(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
}

// The boundary curves from nextbc on up to the node of c1, in order; a walk that comes back to c2 or
// runs longer than the interface has curves has missed c1.
std::vector<O_CURVE> walls_up_to(CURVE* c1, int c1_orient, CURVE* c2, CURVE* nextbc, int nextbc_orient) {
  std::vector<O_CURVE> walls;
  NODE* target = node_at_end(c1, c1_orient);
  const size_t limit = size_of_pointers(c2->interface->curves);
  O_CURVE w{};
  w.curve = nextbc;
  w.orient = nextbc_orient;
  for (;;) {
    walls.push_back(w);
    NODE* far = node_at_end(w.curve, opposite_orient(w.orient));
    if (far == target) return walls;
    next_boundary_or_stop(w.curve, opposite_orient(w.orient), &w.curve, &w.orient);
    if (w.curve == c2 || w.curve == c1 || walls.size() >= limit)
      surgery_stop("curve ahead not reached along the boundary\n");
  }
}

// Node n, between c2 and walls[level], moves past the node at the far end of that wall, whose record
// goes on as the moving node, past the next boundary node or along c1 to the crossing; the wall
// between the two then lies where the curve beyond it lay (the next wall, or c1) and takes its kind.
void pass_boundary_node(const PastMove& mv, size_t level, CURVE* c2, int c2_orient, NODE* n,
                        Locstate left_st2, Locstate right_st2) {
  Front* front = mv.front;
  CURVE* c1 = mv.c1;
  const int c1_orient = mv.c1_orient;
  CURVE* nextbc = mv.walls[level].curve;
  const int nextbc_orient = mv.walls[level].orient;
  const bool last = (level + 1 == mv.walls.size());
  CURVE* beyond = last ? c1 : mv.walls[level + 1].curve;  // the curve n leaves oppn along
  NODE* oppn = (nextbc_orient == POSITIVE_ORIENTATION) ? nextbc->end : nextbc->start;
  const bool debug = debugging("shift_node");
  if (debug) {
    print_titled_curve("C1 = AHEAD CURVE", c1);
    print_titled_curve("C2 = BEHIND CURVE", c2);
    print_titled_curve("nextbc = BETWEEN BDRY CURVE", nextbc);
    printf("NODE n\n");
    print_node(n);
    printf("NODE oppn\n");
    print_node(oppn);
  }
  const int w1 = wave_type(c1->hs), w2 = wave_type(c2->hs);
  bstate_index(nextbc->hs) =
      (w1 == NEUMANN_BOUNDARY || w2 == NEUMANN_BOUNDARY) ? bstate_index(c1->hs) : bstate_index(c2->hs);

  // States for nextbc, one of them replaced by a state of the Neumann curve when there is one.
  const bool same = (c2_orient == nextbc_orient);
  Locstate left = same ? right_st2 : left_st2;
  Locstate right = same ? left_st2 : right_st2;
  CURVE* neumann = NULL;
  int neumann_orient = ORIENTATION_NOT_SET;
  Locstate nl = NULL, nr = NULL;
  if (w1 == NEUMANN_BOUNDARY) {
    neumann = c1;
    neumann_orient = c1_orient;
    nl = mv.left_st1;
    nr = mv.right_st1;
  } else if (w2 == NEUMANN_BOUNDARY) {
    neumann = c2;
    neumann_orient = c2_orient;
    nl = left_st2;
    nr = right_st2;
  }
  if (neumann != NULL) {
    int ans_orient;
    CURVE* ans = adjacent_curve(c2, c2_orient, CLOCKWISE, &ans_orient);
    for (int guard = size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves);
         ans != NULL && (ans == c2 || wave_type(ans->hs) == PASSIVE_BOUNDARY) && guard > 0; --guard)
      ans = adjacent_curve(ans, ans_orient, CLOCKWISE, &ans_orient);
    int test = (ans == nextbc) ? POSITIVE_ORIENTATION : NEGATIVE_ORIENTATION;
    Locstate m = (neumann_orient == test) ? nl : nr;
    if (nextbc_orient == test)
      left = m;
    else
      right = m;
  }
  if (debug) printf("left right states for nextbc\n");

  assign_interacting_states(oppn->posn, nextbc, nextbc_orient, front, left, right);
  {
    INTERFACE* saved = current_interface_if_any();
    set_current_interface(nextbc->interface);
    POINT* p = Point(Coords(oppn->posn));
    if (saved != NULL) set_current_interface(saved);
    insert_point_adjacent_to_node(p, nextbc, opposite_orient(nextbc_orient));
    copy_point_states(p, left, right, front->sizest);
  }
  Locstate nbl = Left_state_at_node(nextbc, nextbc_orient);
  Locstate nbr = Right_state_at_node(nextbc, nextbc_orient);
  shift_node(oppn->posn, node_bond(nextbc, opposite_orient(nextbc_orient)), nextbc, nextbc_orient, c2,
             c2_orient, n, front, nbl, nbr, left_st2, right_st2);

  // nextbc becomes a curve of the kind of the one beyond it, read before a later level changes that
  // one; its components come from c2 with one taken from c1.
  const int wb = wave_type(beyond->hs);
  wave_type(nextbc->hs) = wb;
  copy_boundary_flag(nextbc, beyond);
  bstate_index(nextbc->hs) = bstate_index(beyond->hs);
  COMPONENT neg = same ? positive_component(c2->hs) : negative_component(c2->hs);
  COMPONENT pos = same ? negative_component(c2->hs) : positive_component(c2->hs);
  const bool cw = (mv.dir == CLOCKWISE), ccw = (mv.dir == COUNTER_CLOCK);
  COMPONENT from_c1 =
      ((c1_orient == POSITIVE_ORIENTATION && cw) || (c1_orient == NEGATIVE_ORIENTATION && ccw))
          ? positive_component(c1->hs)
          : negative_component(c1->hs);
  if ((cw && nextbc_orient == POSITIVE_ORIENTATION) || (ccw && nextbc_orient == NEGATIVE_ORIENTATION))
    pos = from_c1;
  else
    neg = from_c1;
  negative_component(nextbc->hs) = neg;
  positive_component(nextbc->hs) = pos;
  if (correspond_hyper_surf(nextbc->hs) != NULL)
    correspond_hyper_surf(correspond_hyper_surf(nextbc->hs)) = NULL;
  correspond_hyper_surf(nextbc->hs) = NULL;

  // n takes oppn's place in the node types; oppn becomes a node of c1's kind.
  node_type(n) = node_type(oppn);
  copy_boundary_flag(n, oppn);
  int type = bdry_node_type(w1);
  if (type == UNKNOWN_HSBDRY_TYPE) surgery_stop("can't set boundary node type\n");
  node_type(oppn) = type;
  copy_boundary_flag(oppn, c1);

  debug_print("shift_node", "Begin transfer of non bdry curves\n");
  CurveEnds at_n = ends_to_move(n, c2, nextbc);
  CurveEnds at_oppn = ends_to_move(oppn, beyond, nextbc);
  move_ends(at_n, n, oppn);
  move_ends(at_oppn, oppn, n);
  debug_print("shift_node", "Transfer completed\n");

  int nb_at_oppn = opposite_orient(nextbc_orient);
  if (last)
    shift_node(mv.newp, mv.bshift, c1, c1_orient, nextbc, nb_at_oppn, oppn, front, mv.left_st1, mv.right_st1,
               Left_state_at_node(nextbc, nb_at_oppn), Right_state_at_node(nextbc, nb_at_oppn));

  // Between two Dirichlet walls the wall passed keeps the state of the one behind it.
  if (wb == DIRICHLET_BOUNDARY && w2 == DIRICHLET_BOUNDARY) {
    wave_type(nextbc->hs) = DIRICHLET_BOUNDARY;
    copy_boundary_flag(nextbc, beyond);
    bstate_index(nextbc->hs) = bstate_index(c2->hs);
  }
  // Short of c1's node, oppn goes on past the next boundary node, nextbc now the curve behind it.
  if (!last)
    pass_boundary_node(mv, level + 1, nextbc, nb_at_oppn, oppn, Left_state_at_node(nextbc, nb_at_oppn),
                       Right_state_at_node(nextbc, nb_at_oppn));

  BOND* nb = node_bond(nextbc, nextbc_orient);
  set_bond_length(nb, 2);
  if (scaled_bond_length(nb, front->rect_grid->h, 2) < MIN_SC_SEP(nextbc->interface)) {
    // Only the node at the crossing may be moved; a wall between two boundary nodes just loses the
    // point left at n.
    if (last && is_short_curve(nextbc, nextbc_orient, front->rect_grid, 1.0)) {
      BOND* b1 = node_bond(c1, c1_orient);
      POINT* from = (c1_orient == POSITIVE_ORIENTATION) ? b1->start : b1->end;
      POINT* to = (c1_orient == POSITIVE_ORIENTATION) ? b1->end : b1->start;
      for (int i = 0; i < 2; ++i) {
        double x = Coords(from)[i] + 0.01 * (Coords(to)[i] - Coords(from)[i]);
        Coords(mv.newp)[i] = x;
        Coords(oppn->posn)[i] = x;
      }
      set_bond_length(b1, 2);
      set_bond_length(node_bond(nextbc, nb_at_oppn), 2);
    } else {
      delete_next_to_node(front, nextbc, nextbc_orient);
    }
  }
  if (debug) {
    print_titled_curve("nextbc after shift_node_past()", nextbc);
    print_titled_curve("c1 after shift_node_past()", c1);
  }
}

}  // namespace

void shift_node_past(POINT* newp, BOND* bshift, CURVE* c1, int c1_orient, CURVE* c2, int c2_orient,
                     int i_to_prop_dir, NODE* n, Front* front, NODE_FLAG flag, Locstate left_st1,
                     Locstate right_st1, Locstate left_st2, Locstate right_st2) {
  if (flag.node_shift_only) {
    shift_node(newp, bshift, c1, c1_orient, c2, c2_orient, n, front, left_st1, right_st1, left_st2,
               right_st2);
    return;
  }
  CURVE* nextbc = NULL;
  int nextbc_orient = ORIENTATION_NOT_SET;
  next_boundary_or_stop(c2, c2_orient, &nextbc, &nextbc_orient);
  if (nextbc == c1) {
    shift_node(newp, bshift, c1, c1_orient, c2, c2_orient, n, front, left_st1, right_st1, left_st2,
               right_st2);
    return;
  }
  if (!flag.continue_past_fixed_node) return;

  // The node passes every boundary node between it and c1, one after the other.
  const PastMove mv{newp,      bshift,        c1,
                    c1_orient, i_to_prop_dir, front,
                    left_st1,  right_st1,     walls_up_to(c1, c1_orient, c2, nextbc, nextbc_orient)};
  pass_boundary_node(mv, 0, c2, c2_orient, n, left_st2, right_st2);
  if (debugging("shift_node")) printf("Left shift_node_past\n");
}

int modify_B_node(NODE* oldn, NODE* newn, O_CURVE* oldcphys, O_CURVE* newcphys, O_CURVE* oldcahead,
                  O_CURVE* newcahead, double s_phys, double s_ahead, double dt, O_CURVE* oldcahead2,
                  O_CURVE* newcahead2, O_CURVE* oldcbehind, O_CURVE* newcbehind, O_CURVE* oldcbehind2,
                  O_CURVE* newcbehind2, POINT* pc, BOND* newb_phys, BOND* newb_ahead, int i_to_prop_dir,
                  RPROBLEM** rp, Front* front, POINTER wave, double* dt_frac, NODE_FLAG flag) {
  debug_print("B_node", "Entered modify_B_node()\n");
  const bool debug = debugging("B_node");
  INTERFACE* intfc = newn->interface;
  const size_t sizest = front->sizest;
  POINT* behind = scratch_point(&behind_slot, intfc);
  POINT* ahead = scratch_point(&ahead_slot, intfc);
  POINT* phys = scratch_point(&phys_slot, intfc);
  Locstate l_ahead = left_state(ahead), r_ahead = right_state(ahead);
  Locstate l_phys = left_state(phys), r_phys = right_state(phys);

  if ((is_bdry(oldn) && is_bdry(oldcahead2->curve) && flag.node_shift_only) ||
      (flag.continue_past_fixed_node && is_bdry(oldcahead2->curve)))
    nearest_boundary_point(Coords(pc), Coords(pc), front->rect_grid);

  if (sizest > 0) {
    states_at_bond_fraction(newcphys->curve, newb_phys, s_phys, l_phys, r_phys);
    states_at_bond_fraction(newcahead2->curve, newb_ahead, s_ahead, l_ahead, r_ahead);
    if (debug) {
      printf("Phys curve states\nleft state:  ");
      fprint_state_data(stdout, l_phys, intfc);
      printf("right state: ");
      fprint_state_data(stdout, r_phys, intfc);
      printf("Ahead states\nleft state:  ");
      fprint_state_data(stdout, l_ahead, intfc);
      printf("right state: ");
      fprint_state_data(stdout, r_ahead, intfc);
    }
  }

  if (front->point_propagate != NULL) {
    BOND* ob = node_bond(oldcbehind->curve, oldcbehind->orient);
    double V[MAXD] = {0, 0, 0};
    front->point_propagate(front, wave, oldn->posn, behind, Hyper_surf_element_of_bond(ob),
                           Hyper_surf(oldcbehind->curve), dt, V);
  }
  if (oldcbehind->orient != newcbehind->orient) reverse_states_at_point(behind, front);

  int p_side_of_b = NEGATIVE_SIDE, b_side_of_p = POSITIVE_SIDE;
  if (i_to_prop_dir == CLOCKWISE) {
    p_side_of_b = (oldcbehind->orient == NEGATIVE_ORIENTATION) ? NEGATIVE_SIDE : POSITIVE_SIDE;
    b_side_of_p = (oldcphys->orient == POSITIVE_ORIENTATION) ? NEGATIVE_SIDE : POSITIVE_SIDE;
  } else if (i_to_prop_dir == COUNTER_CLOCK) {
    p_side_of_b = (oldcbehind->orient == POSITIVE_ORIENTATION) ? NEGATIVE_SIDE : POSITIVE_SIDE;
    b_side_of_p = (oldcphys->orient == NEGATIVE_ORIENTATION) ? NEGATIVE_SIDE : POSITIVE_SIDE;
  }
  if (debug) printf("p_side_of_b %s\nb_side_of_p %s\n", side_name(p_side_of_b), side_name(b_side_of_p));

  if (sizest > 0) {
    if (wave_type(oldcbehind->curve->hs) == SUBDOMAIN_BOUNDARY &&
        wave_type(newcahead2->curve->hs) == DIRICHLET_BOUNDARY) {
      if (p_side_of_b == NEGATIVE_SIDE) {
        sv_assign(left_state(behind), l_phys, sizest);
        zero_state(intfc, right_state(behind), sizest);
      } else {
        zero_state(intfc, left_state(behind), sizest);
        sv_assign(right_state(behind), r_phys, sizest);
      }
    } else if (p_side_of_b != b_side_of_p) {
      if (p_side_of_b == NEGATIVE_SIDE)
        sv_assign(left_state(behind), r_phys, sizest);
      else
        sv_assign(right_state(behind), l_phys, sizest);
    } else if (p_side_of_b == NEGATIVE_SIDE) {
      sv_assign(left_state(behind), l_phys, sizest);
    } else {
      sv_assign(right_state(behind), r_phys, sizest);
    }
    if (debug) {
      printf("Behind states\nleft state:  ");
      fprint_state_data(stdout, left_state(behind), intfc);
      printf("right state: ");
      fprint_state_data(stdout, right_state(behind), intfc);
    }
  }

  Locstate sl_ahead = (sizest > 0) ? l_ahead : NULL, sr_ahead = (sizest > 0) ? r_ahead : NULL;
  Locstate sl_behind = (sizest > 0) ? left_state(behind) : NULL;
  Locstate sr_behind = (sizest > 0) ? right_state(behind) : NULL;
  shift_node_past(pc, newb_ahead, newcahead2->curve, newcahead2->orient, newcbehind->curve,
                  newcbehind->orient, i_to_prop_dir, newn, front, flag, sl_ahead, sr_ahead, sl_behind,
                  sr_behind);
  cut_curve(pc, newb_phys, newcphys->curve, newcphys->orient, front, (sizest > 0) ? l_phys : NULL,
            (sizest > 0) ? r_phys : NULL);

  if (flag.continue_past_fixed_node) {
    int back = (i_to_prop_dir == CLOCKWISE) ? COUNTER_CLOCK : CLOCKWISE;
    newcbehind2->curve = adjacent_curve(newcphys->curve, newcphys->orient, back, &newcbehind2->orient);
    *oldcbehind2 = *oldcahead2;
  }

  int status = GOOD_NODE;
  if (front->B_node_bifurcation != NULL)
    status = front->B_node_bifurcation(front, wave, oldcphys, newcphys, oldcahead, newcahead, oldcahead2,
                                       newcahead2, oldcbehind, newcbehind, oldcbehind2, newcbehind2,
                                       oldn->posn, l_phys, r_phys, i_to_prop_dir, (rp != NULL) ? *rp : NULL,
                                       dt, dt_frac, flag);
  debug_print("B_node", "Left modify_B_node()\n");
  return status;
}
