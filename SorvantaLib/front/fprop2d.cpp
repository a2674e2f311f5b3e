// Point propagators (first, second and fourth order in time), the propagation of the interior points
// of a curve, the tangential state pass along a curve, the oblique propagation of a point next to a
// node, and the two-stage propagation of a whole interface.
#include <cmath>
#include <memory>
#include <vector>

#include "front.h"
#include "ftanstencil.h"

// ---------------------------------------------------------------------------------------------
// Point propagators

namespace {

// The shared frame of the propagators: a boundary curve's point keeps its position; otherwise the
// velocity comes from `average` (which evaluates the front's velocity function at the stages it
// needs, writing intermediate positions into newp) and the new point is old + dt velocity, each
// speed reported to the largest-speed record.
template <class Average>
bool propagate_point(const char* name, Front* front, POINT* oldp, POINT* newp, HS* oldhs, double dt,
                     double* vel, Average average) {
  const int dim = front->rect_grid->dim;
  // A hypersurface whose wave type is at or below NEUMANN_BOUNDARY does not move: the position is
  // copied, and neither the velocity function nor the speed record is touched. The test stands
  // before the check for vfunc, so such points pass even on a front without one. A NULL oldhs
  // counts as a moving point.
  if (oldhs != NULL && wave_type(oldhs) <= NEUMANN_BOUNDARY) {
    for (int i = 0; i < dim; ++i) Coords(newp)[i] = Coords(oldp)[i];
    return false;
  }
  if (front->vfunc == NULL) {
    screen("ERROR in %s(), the front has no velocity function\n", name);
    clean_up(ERROR);
  }
  // The stages may leave newp anywhere, so the final position is rebuilt from oldp below. For the
  // same reason oldp and newp must be two different points in the multi-stage schemes, or the
  // first stage would overwrite the start position.
  average(dim, vel);
  double speed = 0.0;
  for (int i = 0; i < dim; ++i) {
    Coords(newp)[i] = Coords(oldp)[i] + dt * vel[i];
    speed += vel[i] * vel[i];
  }
  // Slots 0 to dim - 1 take the speeds along the axes and slot dim the length of the velocity. In
  // two dimensions a velocity of (3, -4) reports 3, 4 and 5.
  for (int i = 0; i < dim; ++i) front->max_front_speed->_set(i, std::fabs(vel[i]), NULL, Coords(newp), front);
  front->max_front_speed->_set(dim, std::sqrt(speed), NULL, Coords(newp), front);
  return true;
}

// Moves newp to old + f dt k.
void move_to_stage(POINT* oldp, POINT* newp, double f, const double* k, int dim) {
  // The factor f already contains dt: for a half step of dt = 0.1 the caller passes 0.05, and k =
  // 2 then shifts the point by 0.1. Each stage is measured from oldp, not from where the stage
  // before left newp, so displacements do not add up.
  for (int i = 0; i < dim; ++i) Coords(newp)[i] = Coords(oldp)[i] + f * k[i];
}

// The later stages stand at newp, a working point: it takes the old point's stored normal and
// curvature, so that every stage reads the old point's geometry, as the first one did. Its own are
// stale or unset: a new surface point, for one, is copied before the old geometry is computed.
void start_stages(POINT* oldp, POINT* newp, HS* oldhs, double f, const double* k1, int dim) {
  copy_stored_geometry(oldp, oldhs, newp);
  move_to_stage(oldp, newp, f, k1, dim);
}

}  // namespace

// One evaluation at oldp gives the whole step. The last parameter is unnamed: unlike the
// higher-order versions, this one does not hand the velocity back, and the caller's array stays as
// it was.
void first_order_point_propagate(Front* front, POINTER, POINT* oldp, POINT* newp, HSE* oldhse, HS* oldhs,
                                 double dt, double*) {
  double vel[MAXD] = {0, 0, 0};
  propagate_point("first_order_point_propagate", front, oldp, newp, oldhs, dt, vel, [&](int, double* v) {
    front->vfunc(front->velocity_params, front, oldp, oldhse, oldhs, v);
  });
}

void second_order_point_propagate(Front* front, POINTER, POINT* oldp, POINT* newp, HSE* oldhse, HS* oldhs,
                                  double dt, double* V) {
  double vel[MAXD] = {0, 0, 0};
  const bool moved = propagate_point("second_order_point_propagate", front, oldp, newp, oldhs, dt, vel,
                                     [&](int dim, double* v) {
                                       double k1[MAXD] = {0, 0, 0}, k2[MAXD] = {0, 0, 0};
                                       front->vfunc(front->velocity_params, front, oldp, oldhse, oldhs, k1);
                                       // Heun's scheme: a full Euler step gives the point for the
                                       // second slope, and the two slopes are averaged. For dx/dt
                                       // = x from x = 1 with dt = 0.1, k1 = 1, the stage stands at
                                       // 1.1, k2 = 1.1, the mean is 1.05 and the new point 1.105.
                                       start_stages(oldp, newp, oldhs, dt, k1, dim);
                                       front->vfunc(front->velocity_params, front, newp, oldhse, oldhs, k2);
                                       for (int i = 0; i < dim; ++i) v[i] = 0.5 * (k1[i] + k2[i]);
                                     });
  // V is filled just for a moved point; on a fixed boundary the caller's array keeps what it held.
  // A caller that wants zero there must clear it first, as f_curve_propagate2d does.
  if (moved && V != NULL)
    for (int i = 0; i < front->rect_grid->dim; ++i) V[i] = vel[i];
}

void fourth_order_point_propagate(Front* front, POINTER, POINT* oldp, POINT* newp, HSE* oldhse, HS* oldhs,
                                  double dt, double* V) {
  double vel[MAXD] = {0, 0, 0};
  const bool moved = propagate_point(
      "fourth_order_point_propagate", front, oldp, newp, oldhs, dt, vel, [&](int dim, double* v) {
        double k1[MAXD] = {0, 0, 0}, k2[MAXD] = {0, 0, 0}, k3[MAXD] = {0, 0, 0}, k4[MAXD] = {0, 0, 0};
        front->vfunc(front->velocity_params, front, oldp, oldhse, oldhs, k1);
        start_stages(oldp, newp, oldhs, 0.5 * dt, k1, dim);
        front->vfunc(front->velocity_params, front, newp, oldhse, oldhs, k2);
        // The stored geometry was copied by start_stages, and this move changes coordinates alone,
        // so no further copy is made for the third and fourth evaluations.
        move_to_stage(oldp, newp, 0.5 * dt, k2, dim);
        front->vfunc(front->velocity_params, front, newp, oldhse, oldhs, k3);
        move_to_stage(oldp, newp, dt, k3, dim);
        front->vfunc(front->velocity_params, front, newp, oldhse, oldhs, k4);
        // The classical Runge-Kutta weights add up to 6, so a constant velocity comes back
        // unchanged. For dx/dt = x from 1 with dt = 0.1 the slopes are 1, 1.05, 1.0525 and
        // 1.10525, which give a mean of about 1.05171 and a new point of about 1.10517.
        for (int i = 0; i < dim; ++i) v[i] = (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]) / 6.0;
      });
  if (moved && V != NULL)
    for (int i = 0; i < front->rect_grid->dim; ++i) V[i] = vel[i];
}

// ---------------------------------------------------------------------------------------------
// Curve propagation

void f_curve_propagate2d(Front* front, POINTER wave, CURVE* oldc, CURVE* newc, double dt) {
  debug_print("f_curve_propagate", "Entered f_curve_propagate2d\n");
  if (oldc == NULL || newc == NULL || front->point_propagate == NULL) return;
  // The correspondence must hold in both directions, because the loop below pairs bonds purely by
  // their place in the two lists and would otherwise mix points of unrelated curves.
  if (correspond_hyper_surf(oldc->hs) != newc->hs || correspond_hyper_surf(newc->hs) != oldc->hs) return;

  const RECT_GRID* gr = front->rect_grid;
  const int dim = gr->dim;
  // A point more than two cells beyond a buffer zone is not moved; a side without a buffer zone
  // holds nothing back.
  double lower[MAXD], upper[MAXD];
  for (int i = 0; i < dim; ++i) {
    // With L = 0, U = 1, h = 0.1 and buffers on both sides, the limits are -0.2 and 1.2. Infinite
    // limits on an unbuffered side make the comparison below fail for every finite coordinate, so
    // no separate case is needed.
    lower[i] = (gr->lbuf[i] > 0) ? gr->L[i] - 2.0 * gr->h[i] : -HUGE_VAL;
    upper[i] = (gr->ubuf[i] > 0) ? gr->U[i] + 2.0 * gr->h[i] : HUGE_VAL;
  }
  const bool movable_body = (wave_type(oldc->hs) == MOVABLE_BODY_BOUNDARY);
  const size_t sizest = front->sizest;

  for (BOND *ob = oldc->first, *nb = newc->first; ob != NULL && nb != NULL; ob = ob->next, nb = nb->next) {
    POINT* newp = nb->end;
    // The flag sits on the new point and is set before the move, so a point that has already been
    // handled is not advanced by a second dt.
    if (ob != oldc->last && !point_propagated(newp)) {
      set_point_propagated(newp);
      POINT* oldp = ob->end;
      bool outside = false;
      for (int i = 0; i < dim; ++i)
        if (Coords(oldp)[i] < lower[i] || Coords(oldp)[i] > upper[i]) outside = true;
      // A point held back still needs states, so both sides are copied from the old point; its
      // coordinates are not written here. Points of a movable body are exempt and move wherever
      // they are, which keeps them in step with the body's centre of mass advanced below.
      if (outside && !movable_body) {
        if (sizest > 0) {
          Locstate osl, osr, nsl, nsr;
          slsr(oldp, Hyper_surf_element_of_bond(ob), oldc->hs, &osl, &osr);
          slsr(newp, Hyper_surf_element_of_bond(nb), newc->hs, &nsl, &nsr);
          sv_assign(nsl, osl, sizest);
          sv_assign(nsr, osr, sizest);
        }
      } else {
        double V[MAXD] = {0, 0, 0};
        // The element handed over is the bond that starts at oldp. It exists because the last bond
        // was excluded above.
        front->point_propagate(front, wave, oldp, newp, Hyper_surf_element_of_bond(ob->next), oldc->hs, dt,
                               V);
      }
    }
    // The length is set after the end point has moved; the start point was dealt with in the
    // previous pass. Doing this before the move would store the length of a bond that no longer
    // exists. A bond_propagate hook takes the place of this step.
    if (front->bond_propagate != NULL)
      front->bond_propagate(front, wave, ob, nb, oldc, dt);
    else
      set_bond_length(nb, dim);
  }

  // The body's centre drifts with its old velocity for the whole step: a centre at 5 with velocity
  // 2 and dt = 0.1 goes to 5.2. Linear and angular velocity are carried over unchanged.
  if (movable_body) {
    for (int i = 0; i < dim; ++i) {
      center_of_mass_velo(newc->hs)[i] = center_of_mass_velo(oldc->hs)[i];
      center_of_mass(newc->hs)[i] = center_of_mass(oldc->hs)[i] + dt * center_of_mass_velo(oldc->hs)[i];
    }
    angular_velo(newc->hs) = angular_velo(oldc->hs);
  }
  debug_print("f_curve_propagate", "Leaving f_curve_propagate2d\n");
}

// ---------------------------------------------------------------------------------------------
// Tangential pass

namespace {

// One stencil is kept between calls and refilled for each point, so its contents hold only until
// the next point is treated, and f_tan_curve_propagate must not be entered again from one of its
// own solver hooks.
TanStencilStore tan_store;

void print_stencil_states(Tan_stencil* sten, int nrad, Front* front) {
  const int dim = front->rect_grid->dim;
  static const char* names[3] = {"x", "y", "z"};
  printf("state locations\n%-8s", "index");
  for (int i = 0; i < dim; ++i) printf("%-14s", names[i]);
  printf("\n");
  for (int j = -nrad; j <= nrad; ++j) {
    printf("%-8d", j);
    for (int i = 0; i < dim; ++i) printf("%-14g", Coords(sten->p[j])[i]);
    printf("\n");
  }
  printf("State values\n");
  for (int j = -nrad; j <= nrad; ++j) {
    printf("left state[%d] at ", j);
    print_general_vector("", Coords(sten->p[j]), dim, "\n");
    if (front->print_state != NULL) front->print_state(sten->left_states[j]);
    printf("right state[%d] at ", j);
    print_general_vector("", Coords(sten->p[j]), dim, "\n");
    if (front->print_state != NULL) front->print_state(sten->right_states[j]);
  }
}

}  // namespace

void reset_tan_curve_propagate_for_tests() {
  tan_store = TanStencilStore{};
}

void f_tan_curve_propagate(Front* front, Front* newfront, INTERFACE* tempintfc, CURVE* tempc, CURVE* newc,
                           double dt) {
  const bool dbg = debugging("f_tan_prop");
  if (dbg) {
    printf("Entered f_tan_curve_propagate()\n");
    printf("tempc %llu  newc %llu\n", curve_number(tempc), curve_number(newc));
    printf("tempc");
    print_curve(tempc);
    printf("\nnewc");
    print_curve(newc);
  }
  // Integer division gives the radius: 5 stencil points mean offsets -2 to 2. The radius used from
  // here on is read back from the store, so that filling and printing match the stencil it handed
  // out.
  const int nrad = front->tan_stencil_points / 2;
  Tan_stencil* sten = tan_store.get(nrad, front->sizest);
  const int r = tan_store.nrad;
  const RECT_GRID* gr = front->rect_grid;
  const int dim = gr->dim;
  // The NULL tests come first, since the later conditions read tempc. A curve of a single bond
  // shorter than MIN_SC_SEP, measured in mesh units, is left alone, as are subdomain and passive
  // boundaries.
  if (tempc == NULL || newc == NULL || wave_type(tempc->hs) == SUBDOMAIN_BOUNDARY ||
      wave_type(tempc->hs) == PASSIVE_BOUNDARY ||
      (tempc->num_points <= 2 && scaled_bond_length(tempc->first, gr->h, dim) < MIN_SC_SEP(tempintfc))) {
    if (dbg) printf("Left f_tan_curve_propagate()\n");
    return;
  }
  const size_t sizest = front->sizest;
  for (BOND *nb = newc->first, *tb = tempc->first; nb != NULL && tb != NULL; nb = nb->next, tb = tb->next) {
    POINT* p = nb->end;
    if (point_tan_propagated(p)) continue;
    const bool last = (tb == tempc->last);
    // The last point is the curve's end node. It is updated here just for a closed or a fixed
    // node; at other nodes the walk stops and the end states stay as they are.
    if (last && node_type(newc->end) != CLOSED_NODE && node_type(newc->end) != FIXED_NODE) break;
    double t[MAXD] = {0, 0, 0};
    tangent(p, nb, newc, t, newfront);
    const double ds = grid_size_in_direction(t, gr->h, dim);

    // Stencil states are read from tempc and answers are written to newc. Keeping the two apart
    // means an updated state does not enter the stencil of the next point, so the result does not
    // depend on the order of the walk.
    POINT* q = tb->end;
    set_default_tan_stencil(sten);
    fill_tan_stencil_along_curve(sten, q, tb, tempc, ds, r, front);
    for (int i = 0; i < dim; ++i) Coords(sten->p[0])[i] = Coords(q)[i];
    Locstate ql, qr;
    slsr(q, Hyper_surf_element_of_bond(tb), tempc->hs, &ql, &qr);
    if (sizest > 0) {
      sv_assign(sten->left_states[0], ql, sizest);
      sv_assign(sten->right_states[0], qr, sizest);
    }
    sten->hse[0] = Hyper_surf_element_of_bond(tb);
    sten->hs[0] = tempc->hs;
    sten->t[0] = 1.0;
    sten->curvature = mean_curvature_at_point(q, Hyper_surf_element_of_bond(tb), tempc->hs, front);
    if (dbg) print_stencil_states(sten, r, front);

    // At the end node the answers go to the curve's own end states rather than to the point,
    // because curves meeting at a node each keep their own states there.
    Locstate ansl = last ? left_end_state(newc) : left_state(p);
    Locstate ansr = last ? right_end_state(newc) : right_state(p);
    sten->newhs = newc->hs;
    for (int i = 0; i < dim; ++i) sten->dir[i] = t[i];
    if (front->_npt_tang_solver != NULL) front->_npt_tang_solver(sten, ansl, ansr, front, ds, dt);
    // The second solver runs after the first on the same stencil and writes to the same answer
    // states, so their order matters.
    if (front->second_tan_step == 1 && front->_second_npt_tang_solver != NULL)
      front->_second_npt_tang_solver(sten, ansl, ansr, front, ds, dt);
    set_point_tan_propagated(p);
    if (dbg) {
      printf("answers: left right\n");
      if (front->print_state != NULL) {
        front->print_state(ansl);
        front->print_state(ansr);
      }
    }
  }
  // A closed curve begins and ends at one node but stores start and end states separately. Copying
  // the end states keeps both sides of the joint equal.
  if (node_type(newc->end) == CLOSED_NODE && sizest > 0) {
    sv_assign(left_start_state(newc), left_end_state(newc), sizest);
    sv_assign(right_start_state(newc), right_end_state(newc), sizest);
  }
  if (dbg) printf("Left f_tan_curve_propagate()\n");
}

// ---------------------------------------------------------------------------------------------
// Oblique propagation at a node and the marking of curves

void oblique_propagate_at_node(Front* front, POINTER wave, POINT* newp, O_CURVE* old_oc, O_CURVE* new_oc,
                               double* nor, double dt) {
  CURVE* c = old_oc->curve;
  const bool at_start = (old_oc->orient == POSITIVE_ORIENTATION);
  BOND* b = at_start ? c->first : c->last;
  POINT* p = at_start ? b->end : b->start;
  const double* pn = Coords(at_start ? c->start->posn : c->end->posn);
  const double* h = front->rect_grid->h;
  const int dim = front->rect_grid->dim;

  double saved[MAXD];
  for (int i = 0; i < MAXD; ++i) saved[i] = Coords(p)[i];
  // The direction is nor turned by a quarter and scaled to unit length, then flipped if it points
  // away from the curve. With nor = (0, 2) it becomes (-1, 0), and (1, 0) if the curve leaves the
  // node to the right.
  double t[2] = {-nor[1], nor[0]};
  const double len = std::hypot(t[0], t[1]);
  if (len > 0.0) t[0] /= len, t[1] /= len;
  if (t[0] * (Coords(p)[0] - pn[0]) + t[1] * (Coords(p)[1] - pn[1]) < 0.0) t[0] = -t[0], t[1] = -t[1];
  double ds = 0.0;
  for (int i = 0; i < dim && i < 2; ++i) ds += std::fabs(t[i] * h[i]);
  // The curve's first point off the node is borrowed: it is set on the line through the node,
  // about one mesh width away, propagated from there and put back below. With h = (0.1, 0.2) and t
  // = (0.6, 0.8) the distance is 0.06 + 0.16 = 0.22.
  for (int i = 0; i < 2; ++i) Coords(p)[i] = pn[i] + ds * t[i];

  auto impose = front->impose_bc;
  // The boundary hook is switched off while the point stands at its borrowed position and must be
  // restored afterwards, as must the coordinates, because both belong to the live front.
  front->impose_bc = NULL;
  double V[MAXD] = {0, 0, 0};
  front->point_propagate(front, wave, p, newp, Hyper_surf_element_of_bond(b), c->hs, dt, V);
  // Left and right are defined by the direction of the curve, so the two states are exchanged when
  // the new curve runs the other way.
  if (old_oc->orient != new_oc->orient) reverse_states_at_point(newp, front);
  for (int i = 0; i < MAXD; ++i) Coords(p)[i] = saved[i];
  front->impose_bc = impose;
}

void set_no_tan_propagate(CURVE* c) {
  if (c == NULL || c->first == NULL) return;
  // The start point is marked separately, since the loop covers just the bonds' end points.
  // f_tan_curve_propagate then passes over the marked points.
  set_point_tan_propagated(c->first->start);
  for (BOND* b = c->first; b != NULL; b = b->next) set_point_tan_propagated(b->end);
}

// ---------------------------------------------------------------------------------------------
// Two-stage propagation of a whole interface

namespace {

// The curve at position i of an interface's curve list, or NULL.
CURVE* curve_at(INTERFACE* intfc, int i) {
  return (intfc->curves != NULL && i < size_of_pointers(intfc->curves)) ? intfc->curves[i] : NULL;
}

// The corrector: new = old + dt (v_old + v_tmp) / 2. The two velocities are those the predictor and
// the second evaluation moved with, taken from the displacements: new2 - old = dt (v_old + v_tmp)
// where new2 is the point the second evaluation wrote. This holds for every propagator, also one
// that leaves the points' velocity members alone.
void correct(const POINT* oldp, POINT* newp, int dim) {
  // With old = 1, dt = 0.1 and velocity equal to position, the predictor gives 1.1 and the second
  // evaluation 1.21; halving the displacement of 0.21 gives 1.105. It must run once per point,
  // since a second call would halve the step again.
  for (int i = 0; i < dim; ++i) Coords(newp)[i] = Coords(oldp)[i] + 0.5 * (Coords(newp)[i] - Coords(oldp)[i]);
}

void second_order_intfc_propagate2d(Front* front, POINTER wave, INTERFACE* oldintfc, INTERFACE* newintfc,
                                    INTERFACE* tmp, double dt) {
  double V[MAXD] = {0, 0, 0};
  for (int i = 0; curve_at(oldintfc, i) != NULL && curve_at(tmp, i) != NULL; ++i) {
    CURVE *oc = curve_at(oldintfc, i), *tc = curve_at(tmp, i);
    const bool closed = node_type(oc->end) == CLOSED_NODE;
    for (BOND *ob = oc->first, *tb = tc->first; ob != NULL && tb != NULL; ob = ob->next, tb = tb->next)
      if (ob != oc->last || closed)
        front->point_propagate(front, wave, ob->end, tb->end, Hyper_surf_element_of_bond(ob), oc->hs, dt, V);
  }
  // The second evaluation starts from the predicted points, so the pass above has to be finished
  // for all curves first. Its results in newintfc are intermediate and reach the final position in
  // the next loop.
  for (int i = 0; curve_at(newintfc, i) != NULL && curve_at(tmp, i) != NULL; ++i) {
    CURVE *nc = curve_at(newintfc, i), *tc = curve_at(tmp, i);
    for (BOND *nb = nc->first, *tb = tc->first; nb != NULL && tb != NULL; nb = nb->next, tb = tb->next)
      front->point_propagate(front, wave, tb->end, nb->end, Hyper_surf_element_of_bond(tb), tc->hs, dt, V);
  }
  for (int i = 0; curve_at(oldintfc, i) != NULL && curve_at(newintfc, i) != NULL; ++i) {
    CURVE *oc = curve_at(oldintfc, i), *nc = curve_at(newintfc, i);
    for (BOND *ob = oc->first, *nb = nc->first; ob != NULL && nb != NULL; ob = ob->next, nb = nb->next) {
      correct(ob->end, nb->end, 2);
      set_bond_length(nb, 2);
      // On a closed curve the end node is also the start of the first bond, whose length was
      // measured before this point was corrected. It is therefore measured again, and the node is
      // marked as done.
      if (nb == nc->last && node_type(nc->end) == CLOSED_NODE) {
        propagation_status(nc->end) = PROPAGATED_NODE;
        set_bond_length(nc->first, 2);
      }
    }
  }
}

void second_order_intfc_propagate3d(Front* front, POINTER wave, INTERFACE* oldintfc, INTERFACE* newintfc,
                                    INTERFACE* tmp, double dt) {
  printf("Entering f_second_order_intfc_propagate3d()\n");
  double V[MAXD] = {0, 0, 0};
  // Walks two interfaces' points in step, handing each pair with the first one's element and surface.
  auto in_step = [](INTERFACE* a, INTERFACE* b, auto&& visit) {
    // Calling next_point with NULL arguments rewinds an interface's walk. Both walks are rewound
    // before each pass, and pairing by position requires the two interfaces to list their points
    // in the same order.
    next_point(a, NULL, NULL, NULL);
    next_point(b, NULL, NULL, NULL);
    POINT *pa, *pb;
    HSE *ea, *eb;
    HS *sa, *sb;
    while (next_point(a, &pa, &ea, &sa) && next_point(b, &pb, &eb, &sb)) visit(pa, pb, ea, sa);
  };
  in_step(oldintfc, tmp, [&](POINT* op, POINT* tp, HSE* e, HS* s) {
    front->point_propagate(front, wave, op, tp, e, s, dt, V);
  });
  in_step(tmp, newintfc, [&](POINT* tp, POINT* np, HSE* e, HS* s) {
    front->point_propagate(front, wave, tp, np, e, s, dt, V);
  });
  in_step(oldintfc, newintfc, [&](POINT* op, POINT* np, HSE*, HS*) { correct(op, np, 3); });
  printf("Leaving f_second_order_intfc_propagate3d()\n");
}

}  // namespace

void f_second_order_intfc_propagate(Front* front, POINTER wave, INTERFACE* oldintfc, INTERFACE* newintfc,
                                    double dt) {
  if (front->point_propagate == NULL || oldintfc == NULL || newintfc == NULL) return;
  INTERFACE* current = current_interface();
  const int copy_states = copy_intfc_states();
  set_copy_intfc_states(NO);
  // The working copy is made from front->interf but paired with oldintfc and newintfc by position,
  // so all of them need the same curves and points in the same order. It is made without states,
  // and the copy setting is put back before the result is tested.
  INTERFACE* tmp = pp_copy_interface(front->interf);
  set_copy_intfc_states(copy_states);
  if (tmp == NULL) {
    screen("WARNING in f_second_order_intfc_propagate(), unable to copy interface\n");
    // The current interface is restored on the failure path as well as at the end, so the caller
    // does not find another one current after the working copy was made or deleted.
    set_current_interface(current);
    return;
  }
  if (oldintfc->dim == 3)
    second_order_intfc_propagate3d(front, wave, oldintfc, newintfc, tmp, dt);
  else
    second_order_intfc_propagate2d(front, wave, oldintfc, newintfc, tmp, dt);
  delete_interface(tmp);
  set_current_interface(current);
}
