// Geometry shared by the node routines and the tangent methods: secants and unit tangents of a curve
// from one of its points over a scaled length, the direction in which a node propagates with the
// curves ahead of and behind it, the side of a curve a position lies on, the first physical curve
// at a node, and the check of a node's speed against the time step. Lengths that decide are
// measured in grid spacings of the front's computational grid.
#include <cmath>

#include "front.h"

namespace {

int grid_dim(Front* front) {
  return front->rect_grid->dim;
}

double* grid_h(Front* front) {
  return front->rect_grid->h;
}

int opposite_orientation(int orient) {
  return (orient == POSITIVE_ORIENTATION) ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION;
}

// The point of b that lies ahead in the walk direction.
POINT* far_end(BOND* b, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? b->end : b->start;
}

// The next bond of a walk along c, wrapping across the node of a closed curve; NULL at an open end.
BOND* next_in_walk(BOND* b, CURVE* c, int orient) {
  // Only a curve whose start and end node are the same is carried on, from last to first or back.
  // A closed curve with a single bond gives that same bond again.
  BOND* nb = (orient == POSITIVE_ORIENTATION) ? b->next : b->prev;
  if (nb == NULL && c->start == c->end) nb = (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
  return nb;
}

// The bond at which a walk from p in `orient` starts, or NULL when p is the last point that way.
BOND* first_walk_bond(POINT* p, BOND* b, CURVE* c, int orient) {
  // Without a bond, p must be the very node point from which the walk leaves c, compared by
  // address and not by position; another point gives NULL.
  if (b == NULL) {
    if (orient == POSITIVE_ORIENTATION) return (p == c->start->posn) ? c->first : NULL;
    return (p == c->end->posn) ? c->last : NULL;
  }
  // When p is already the far end of b, nothing of b lies ahead and the walk starts one bond
  // further on. At the last bond this gives NULL even on a closed curve; the wrap is left to the
  // caller.
  if (orient == POSITIVE_ORIENTATION) return (p == b->end) ? b->next : b;
  return (p == b->start) ? b->prev : b;
}

// Coordinates at fraction f of the way from a to b.
void point_between(const double* a, const double* b, double f, double* out, int dim) {
  for (int i = 0; i < dim; ++i) out[i] = a[i] + f * (b[i] - a[i]);
}

// The walk's far point in the secant: its end for a forward secant, its start for a backward one.
double* far_coords(BOND* bdir, int orient) {
  return Coords(orient == POSITIVE_ORIENTATION ? bdir->end : bdir->start);
}

void set_far_link(BOND* bdir, int orient, BOND* link) {
  if (orient == POSITIVE_ORIENTATION)
    bdir->next = link;
  else
    bdir->prev = link;
}

}  // namespace

// Fills bdir with the straight secant from p to the point reached by walking `length` grid
// spacings along c. The length is measured along the bonds, so on a bent curve the chord is
// shorter. Zero asks for a default reach, and a negative length walks against orient. On return p
// is the start of bdir for a positive orient and its end for a negative one, whatever the sign of
// length. bdir must bring both its points, since only their coordinates are written.
void bond_secant_to_curve(POINT* p, BOND* b, CURVE* c, int orient, BOND* bdir, Front* front, double length) {
  int dim = grid_dim(front);
  double* h = grid_h(front);
  int negative = (length < 0.0);
  if (negative) {
    // A negative length is walked as a positive one the other way. The flag is kept so that the
    // finished bond can be turned round, which puts p back at the end that the caller's orient
    // expects.
    orient = opposite_orientation(orient);
    length = -length;
  }
  int use_default = (length == 0.0);
  double spacing = Front_spacing(front, GENERAL_WAVE);
  // For the default, g is only the least reach, a tenth of the spacing. A first bond that is long
  // enough is used up to a full spacing; shorter ones are walked through until the tenth is
  // reached.
  double g = use_default ? 0.1 * spacing : length;

  POINT* near = (orient == POSITIVE_ORIENTATION) ? bdir->start : bdir->end;
  for (int i = 0; i < dim; ++i) Coords(near)[i] = Coords(p)[i];
  BOND* bw = first_walk_bond(p, b, c, orient);
  // The link on p's side is the curve bond that ends (forward) or begins (backward) at p, across the
  // node of a closed curve too.
  BOND* behind = NULL;
  if (bw != NULL)
    behind = next_in_walk(bw, c, opposite_orientation(orient));
  else if (b != NULL && p == (orient == POSITIVE_ORIENTATION ? b->end : b->start))
    behind = b;
  if (orient == POSITIVE_ORIENTATION)
    bdir->prev = behind;
  else
    bdir->next = behind;

  // first_walk_bond does not wrap, so a p that closes the last bond of a closed curve is carried
  // across the node here.
  if (bw == NULL && c->start == c->end) bw = (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
  if (bw == NULL) {
    if (b != NULL) {
      // An open end: the secant the other way, turned round to start at p.
      bond_secant_to_curve(p, b, c, opposite_orientation(orient), bdir, front, length);
      // The call above has put p at the opposite end of bdir. With a negative length the
      // orientation had already been swapped once, so p is then where the caller wants it and
      // another turn would undo that.
      if (!negative) invert_bond(bdir);
      set_far_link(bdir, orient, NULL);
      return;
    }
    NODE* endn = (orient == POSITIVE_ORIENTATION) ? c->end : c->start;
    // With no bond given and none ahead, the end node in the walk direction is the far point. If p
    // is that node the secant has zero length, which secant_direction answers with a zero vector.
    for (int i = 0; i < dim; ++i) far_coords(bdir, orient)[i] = Coords(endn->posn)[i];
    set_far_link(bdir, orient, NULL);
    set_bond_length(bdir, dim);
    if (negative) invert_bond(bdir);
    return;
  }

  double* pc = Coords(p);
  // p may lie inside bw, so the rest of the bond is measured from p and not taken from the bond's
  // own length.
  double d = _scaled_separation(pc, Coords(far_end(bw, orient)), h, dim);
  if (g <= d) {
    // The default covers one spacing, or the whole bond if that is shorter: with spacing 1, d = 4
    // gives f = 0.25 and d = 0.5 gives f = 1.
    double f = use_default ? ((d > 0.0) ? std::min(1.0, spacing / d) : 1.0) : g / d;
    point_between(pc, Coords(far_end(bw, orient)), f, far_coords(bdir, orient), dim);
    set_far_link(bdir, orient, next_in_walk(bw, c, orient));
  } else {
    // r is the length still to go. For g = 1, d = 0.4 and following bonds of 0.3 and 0.5, r falls
    // from 0.6 to 0.3, and the far point lies at 0.3 / 0.5 = 0.6 of the third bond.
    double r = g - d;
    BOND* cur = bw;
    BOND* nb = next_in_walk(cur, c, orient);
    for (;;) {
      if (nb == NULL) {
        // The end of an open curve.
        NODE* endn = (orient == POSITIVE_ORIENTATION) ? c->end : c->start;
        if (cur == bw && use_default) {
          double s = _scaled_separation(pc, Coords(endn->posn), h, dim);
          double f = (s > 0.0) ? std::min(1.0, spacing / s) : 1.0;
          point_between(pc, Coords(endn->posn), f, far_coords(bdir, orient), dim);
        } else {
          for (int i = 0; i < dim; ++i) far_coords(bdir, orient)[i] = Coords(endn->posn)[i];
        }
        set_far_link(bdir, orient, NULL);
        break;
      }
      double L = scaled_bond_length(nb, h, dim);
      if (r <= L) {
        POINT* from = (orient == POSITIVE_ORIENTATION) ? nb->start : nb->end;
        point_between(Coords(from), Coords(far_end(nb, orient)), (L > 0.0) ? r / L : 1.0,
                      far_coords(bdir, orient), dim);
        set_far_link(bdir, orient, next_in_walk(nb, c, orient));
        break;
      }
      r -= L;
      cur = nb;
      nb = next_in_walk(cur, c, orient);
      // The NULL leads into the branch for open ends above, so a length greater than the whole
      // closed curve puts the far point at its node.
      if (nb == bw) nb = NULL;  // once round a closed curve is enough
    }
  }
  set_bond_length(bdir, dim);
  if (negative) invert_bond(bdir);
}

// The secant of one of the two routines below, kept for the run.
static ScratchBond Tangent_secant, Secant_secant;

// t becomes the unit vector from p to the far point of the walk. Each of the two routines passes
// its own slot, so a tangent does not overwrite the bond of the last secant.
static void secant_direction(POINT* p, BOND* b, CURVE* c, int orient, double* t, Front* front, double length,
                             ScratchBond* slot) {
  BOND* bdir = scratch_bond(slot, front->interf != NULL ? front->interf : c->interface);
  bond_secant_to_curve(p, b, c, orient, bdir, front, length);
  int dim = grid_dim(front);
  double len = bdir->length;
  for (int i = 0; i < dim; ++i) {
    double d = Coords(bdir->end)[i] - Coords(bdir->start)[i];
    // For a negative orient p is the end of bdir, so the difference is turned to point away from
    // p. Coinciding points give zeros instead of a division by zero.
    if (orient != POSITIVE_ORIENTATION) d = -d;
    t[i] = (len > 0.0) ? d / len : 0.0;
  }
}

void find_tangent_to_curve(POINT* p, BOND* b, CURVE* c, int orient, double* t, Front* front) {
  secant_direction(p, b, c, orient, t, front, 0.0, &Tangent_secant);
}

void find_secant_to_curve(POINT* p, BOND* b, CURVE* c, int orient, double* t, Front* front, double length) {
  secant_direction(p, b, c, orient, t, front, length, &Secant_secant);
}

// ---------------------------------------------------------------------------------------------
// The time step at nodes

int velocity_satisfies_CFL(NODE* newn, double* dt_frac, Front* front, double dt) {
  if (!Apply_CFL_at_nodes(front) || node_type(newn) < FIRST_PHYSICS_WAVE_TYPE) return GOOD_NODE;
  int dim = grid_dim(front);
  double frac = scaled_hypot(Node_vel(newn), grid_h(front), dim) * dt;
  if (debugging("CFL")) {
    print_general_vector("In velocity_satisfies_CFL(), Node_vel(newn) = ", Node_vel(newn), dim, "\n");
    (void)printf("In velocity_satisfies_CFL(), frac = %g, ", frac);
    (void)printf("Time_step_factor(front) = %g\n", Time_step_factor(front));
  }
  if (frac <= Time_step_factor(front)) return GOOD_NODE;
  // The front's own hook can waive the limit; *dt_frac then stays as it was and no warning is
  // printed.
  if (front->keep_time_step != NULL && front->keep_time_step(front)) return GOOD_NODE;
  (void)printf("WARNING in velocity_satisfies_CFL(), possible CFL violation,  reducing time step\n");
  (void)printf("frac = %g, Time_step_factor(front) = %g\n", frac, Time_step_factor(front));
  // The step is scaled by the allowed over the actual fraction: a factor of 0.75 and frac = 1.5
  // give 0.5. This is held between the two modification factors, the minimum winning if they
  // cross. *dt_frac is only lowered, so over several nodes the smallest request stands.
  double modified =
      std::max(Min_time_step_modification_factor(front),
               std::min(Max_time_step_modification_factor(front), Time_step_factor(front) / frac));
  (void)printf("modified frac = %g, dt_frac = %g\n", modified, *dt_frac);
  print_node(newn);
  *dt_frac = std::min(*dt_frac, modified);
  (void)printf("modified dt_frac = %g\n", *dt_frac);
  return MODIFY_TIME_STEP_NODE;
}

// ---------------------------------------------------------------------------------------------
// Propagation direction and sides at a node

static ScratchPoint Orientation_point, Propagated_end_point;

// The bond of an oriented curve at its node.
static BOND* bond_at_node(CURVE* c, int orient) {
  return (orient == POSITIVE_ORIENTATION) ? c->first : c->last;
}

// Projects the move from `at` to newp on the curve's normal at `at`: above zero means the positive
// side, below zero the negative one. A move purely along the tangent gives zero.
static double normal_offset(POINT* at, BOND* b, CURVE* c, POINT* newp, Front* front) {
  double n[MAXD] = {0.0, 0.0, 0.0};
  normal(at, Hyper_surf_element_of_bond(b), c->hs, n, front);
  double s = 0.0;
  for (int i = 0; i < grid_dim(front); ++i) s += n[i] * (Coords(newp)[i] - Coords(at)[i]);
  return s;
}

// Propagates the old node as a point of oldc, which fills newp and V, and reads off the side it
// moved to; *ahead_comp is the component there, a zero offset counting as the positive side. The
// negative side is the left one, so a move to it is counter clockwise about the node for a curve
// that leaves it and clockwise for one that enters.
int f_find_i_to_prop_dir(Front* front, POINTER wave, NODE* oldn, CURVE* oldc, int c_orient,
                         COMPONENT* ahead_comp, double dt, POINT* newp, double* V) {
  BOND* b = bond_at_node(oldc, c_orient);
  front->point_propagate(front, wave, oldn->posn, newp, Hyper_surf_element_of_bond(b), oldc->hs, dt, V);
  int below = (normal_offset(oldn->posn, b, oldc, newp, front) < 0.0);
  *ahead_comp = below ? negative_component(oldc->hs) : positive_component(oldc->hs);
  return (c_orient == POSITIVE_ORIENTATION) == (below != 0) ? COUNTER_CLOCK : CLOCKWISE;
}

int find_propagation_side(O_CURVE* oc, POINT* newp, int side, Front* front) {
  NODE* n = Node_of_o_curve(oc);
  double s = normal_offset(n->posn, bond_at_node(oc->curve, oc->orient), oc->curve, newp, front);
  if (s > 0.0) return POSITIVE_SIDE;
  if (s < 0.0) return NEGATIVE_SIDE;
  // A zero offset names no side, so the point counts as gone over to the side opposite to the one
  // passed in.
  return Opposite_side(side);
}

// Curves ending at the node are searched before those starting there, so an in curve wins when
// both kinds are physical. The orientation given leads away from the node, hence negative for an
// in curve. With no physical curve the result is NULL and *orient is not written.
CURVE* find_physical_curve_at_node(NODE* node, int* orient) {
  for (CURVE** c = node->in_curves; c && *c; ++c)
    if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) {
      *orient = NEGATIVE_ORIENTATION;
      return *c;
    }
  for (CURVE** c = node->out_curves; c && *c; ++c)
    if (wave_type((*c)->hs) >= FIRST_PHYSICS_WAVE_TYPE) {
      *orient = POSITIVE_ORIENTATION;
      return *c;
    }
  return NULL;
}

static void print_orientation_trace(NODE* oldn, POINT* newp, int inc_side, int propagation_side,
                                    COMPONENT ahead_comp, O_CURVE* oldcphys, COMPONENT inc_prop_comp, int dir,
                                    O_CURVE* oldcahead, O_CURVE* newcahead, O_CURVE* oldcbehind,
                                    O_CURVE* newcbehind, int dim) {
  (void)printf("find_propagation_orientation:\n");
  print_general_vector("oldn at ", Coords(oldn->posn), dim, "\n");
  print_general_vector("is propagated to ", Coords(newp), dim, "\n");
  (void)printf("inc_side = %s\n", side_name(inc_side));
  (void)printf("propagation_side = %s\n", side_name(propagation_side));
  (void)printf("ahead_comp = %d left,right comp = %d %d\n", ahead_comp,
               negative_component(oldcphys->curve->hs), positive_component(oldcphys->curve->hs));
  (void)printf("inc_prop_comp = %d\n", inc_prop_comp);
  (void)printf("i_to_prop_dir = %s\n", angle_direction_name(dir));
  (void)printf("Curves inside find_prop_orientation:\n");
  (void)printf("OLD AHEAD_CURVE, ");
  print_o_curve(oldcahead);
  (void)printf("OLD BEHIND_CURVE, ");
  print_o_curve(oldcbehind);
  (void)printf("NEW AHEAD_CURVE, ");
  print_o_curve(newcahead);
  (void)printf("NEW BEHIND_CURVE, ");
  print_o_curve(newcbehind);
}

void find_propagation_orientation(Front* front, POINTER wave, NODE* oldn, NODE* newn, POINT* newp,
                                  O_CURVE* oldcphys, double dt, int* i_to_prop_dir, O_CURVE* oldcahead,
                                  O_CURVE* newcahead, O_CURVE* oldcbehind, O_CURVE* newcbehind, int* inc_side,
                                  int* propagation_side, COMPONENT* ahead_comp, COMPONENT* inc_prop_comp) {
  debug_print("find_propagation_orientation", "Entered find_propagation_orientation()\n");
  if (newp == NULL) newp = scratch_point(&Orientation_point, front->interf);
  // A direction that is already set is reversed, so a second call with the same variable tries the
  // curves on the other side, with newp and *ahead_comp used as passed. When it is not set, the
  // hook gets *ahead_comp as an input by value, while the default routine fills it and newp.
  if (*i_to_prop_dir == ANGLE_DIRECTION_NOT_SET) {
    if (front->node_propagation_orientation != NULL) {
      *i_to_prop_dir =
          front->node_propagation_orientation(oldn, oldcphys->curve, *ahead_comp, Coords(newp), front);
    } else {
      double V[MAXD];
      *i_to_prop_dir =
          f_find_i_to_prop_dir(front, wave, oldn, oldcphys->curve, oldcphys->orient, ahead_comp, dt, newp, V);
    }
  } else {
    *i_to_prop_dir = (*i_to_prop_dir == CLOCKWISE) ? COUNTER_CLOCK : CLOCKWISE;
  }
  int behind_dir = (*i_to_prop_dir == CLOCKWISE) ? COUNTER_CLOCK : CLOCKWISE;

  oldcahead->curve = adjacent_curve(oldcphys->curve, oldcphys->orient, *i_to_prop_dir, &oldcahead->orient);
  // The new ahead curve is required and its absence ends the run; the curve behind is looked up
  // without that condition.
  if (!find_correspond_of_oriented_curve(oldcahead, newcahead, newn, front, newn->interface) ||
      newcahead->curve == NULL) {
    screen("ERROR in find_propagation_orientation(), find_correspond_of_oriented_curve() failed\n");
    clean_up(ERROR);
  }
  oldcbehind->curve = adjacent_curve(oldcphys->curve, oldcphys->orient, behind_dir, &oldcbehind->orient);
  (void)find_correspond_of_oriented_curve(oldcbehind, newcbehind, newn, front, newn->interface);

  // After a clockwise turn the incident curve lies to the left of an ahead curve that leaves the
  // node, which is its negative side. A counter clockwise turn, or an ahead curve that enters the
  // node, gives the positive side, and both together the negative one again.
  int clockwise = (*i_to_prop_dir == CLOCKWISE);
  *inc_side = (clockwise == (oldcahead->orient == POSITIVE_ORIENTATION)) ? NEGATIVE_SIDE : POSITIVE_SIDE;
  *inc_prop_comp = component(Coords(newp), front->interf);
  *propagation_side = find_propagation_side(oldcahead, newp, *inc_side, front);
  if (debugging("find_propagation_orientation"))
    print_orientation_trace(oldn, newp, *inc_side, *propagation_side, *ahead_comp, oldcphys, *inc_prop_comp,
                            *i_to_prop_dir, oldcahead, newcahead, oldcbehind, newcbehind, grid_dim(front));
  debug_print("find_propagation_orientation", "Left find_propagation_orientation()\n");
}

// ---------------------------------------------------------------------------------------------
// Tangents after propagation

double find_tangent_to_propagated_curve(POINT* p, BOND* b, O_CURVE* oldc, O_CURVE* newc, double* t,
                                        Front* front, double dt, POINTER wave) {
  int dim = grid_dim(front);
  double* h = grid_h(front);
  int orient = newc->orient;
  // The far point is moved on until it is a tenth of a grid spacing from p, because the direction
  // between nearly coinciding points would be mostly rounding. The walk does not wrap round a
  // closed curve.
  POINT* q = far_end(b, orient);
  BOND* cur = b;
  while (_scaled_separation(Coords(q), Coords(p), h, dim) < 0.1) {
    BOND* nb = (orient == POSITIVE_ORIENTATION) ? cur->next : cur->prev;
    if (nb == NULL) break;
    cur = nb;
    q = far_end(cur, orient);
  }
  NODE* farn = Opp_node_of_o_curve(newc);
  // If the curve runs out that close to p and its far node is not yet propagated, the old far node
  // is propagated instead, with the old curve's bond there. The result goes to a scratch point, so
  // the new node itself is not moved.
  if (_scaled_separation(Coords(q), Coords(p), h, dim) < 0.1 && q == farn->posn &&
      propagation_status(farn) != PROPAGATED_NODE) {
    NODE* oldfar = Opp_node_of_o_curve(oldc);
    BOND* ob = (oldc->orient == POSITIVE_ORIENTATION) ? oldc->curve->last : oldc->curve->first;
    q = scratch_point(&Propagated_end_point, front->interf);
    double V[MAXD];
    front->point_propagate(front, wave, oldfar->posn, q, Hyper_surf_element_of_bond(ob), oldc->curve->hs, dt,
                           V);
  }
  double d[MAXD];
  for (int i = 0; i < dim; ++i) d[i] = Coords(q)[i] - Coords(p)[i];
  double len = mag_vector(d, dim);
  // t is a unit vector, while the returned length is in plain coordinates and not in grid
  // spacings. Both are zero when the points coincide.
  for (int i = 0; i < dim; ++i) t[i] = (len > 0.0) ? d[i] / len : 0.0;
  return len;
}

// Fills b with the propagated first stretch of c at its node and returns its unscaled length. The
// caller supplies b with both points, because the propagation writes into them.
double propagated_tangent_bond_at_node(BOND* b, CURVE* c, int orient, Front* front, POINTER wave, double dt) {
  if (b == NULL || b->start == NULL || b->end == NULL) {
    log_error(__FILE__, __LINE__, ERROR, "ERROR: in propagated_tangent_bond_at_node()\n");
    screen("NULL endpoint on bond\n");
    clean_up(ERROR);
  }
  int dim = grid_dim(front);
  double* h = grid_h(front);
  BOND* nb = bond_at_node(c, orient);
  NODE* n = (orient == POSITIVE_ORIENTATION) ? c->start : c->end;
  POINT* nearp = (orient == POSITIVE_ORIENTATION) ? b->start : b->end;
  POINT* farp = far_end(b, orient);
  double V[MAXD];
  front->point_propagate(front, wave, n->posn, nearp, Hyper_surf_element_of_bond(nb), c->hs, dt, V);
  front->point_propagate(front, wave, far_end(nb, orient), farp, Hyper_surf_element_of_bond(nb), c->hs, dt,
                         V);
  double len = _scaled_separation(Coords(nearp), Coords(farp), h, dim);
  // Each pass propagates the next point of the curve into the same farp, replacing the one before,
  // until it is a tenth of a grid spacing from the node. At the end of the curve the last point
  // stands, however close.
  for (BOND* cur = nb; len < 0.1;) {
    cur = (orient == POSITIVE_ORIENTATION) ? cur->next : cur->prev;
    if (cur == NULL) break;
    front->point_propagate(front, wave, far_end(cur, orient), farp, Hyper_surf_element_of_bond(cur), c->hs,
                           dt, V);
    len = _scaled_separation(Coords(nearp), Coords(farp), h, dim);
  }
  set_bond_length(b, dim);
  return b->length;
}
