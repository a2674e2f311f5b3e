// The extension of a propagated physical curve to the boundary: when the physical curve at a boundary
// node does not reach the propagated wall on its own, its node end is prolonged until it meets the new
// boundary curve ahead of the node (or, for the normal method, the one behind it). The methods are a
// circle through the curve's end, the foot of the normal from the curve onto the wall and a straight
// line; the physical curve's wave type picks their order. A crossing sets the node velocity; no
// crossing is classified by the cross status, which may record a Riemann problem or lower the time
// step. Also here: the direction bonds that reach a tenth of a cell along a curve from its node, and
// the preference list of extension methods.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "fextend.h"

using namespace extend_walk;

namespace {

// The two scratch points of each curve, and the old node midpoint of a crossing.
ScratchPoint Pa, Pb, P2, Pa_opp, Pb_opp, P2_opp, Oldp;

// A direction bond reaches at least this many grid spacings from the node where the curve allows.
constexpr double kDirectionLength = 0.1;
// A circle of larger squared radius is taken for a straight line.
constexpr double kMaxSquaredRadius = 10000.0;

double small_scaled_length(Front* front) {
  return i_user_interface(front->interf != NULL ? front->interf : current_interface())._tol_4;
}

// The copy shares its end points and neighbours with the original, but no neighbour links back to
// it. A walk can start at the copy and go out along the real curve; a walk coming back reaches the
// original bond instead.
void copy_bond(BOND* to, const BOND* from) {
  to->next = from->next;
  to->prev = from->prev;
  to->start = from->start;
  to->end = from->end;
  to->length = from->length;
}

// The direction bond takes in r, the bond beyond its far end.
void absorb(BOND* dir, BOND* r, int orient, int dim) {
  // With positive orientation the node is at the start, so the end moves outward and the start
  // stays at the node; otherwise it is the reverse.
  if (orient == POSITIVE_ORIENTATION) {
    dir->end = r->end;
    dir->next = r->next;
  } else {
    dir->start = r->start;
    dir->prev = r->prev;
  }
  // The ends have moved, so the length is recomputed. It is the chord from the node to the new far
  // end, not the sum of the bonds taken in.
  set_bond_length(dir, dim);
}

double cross2d(const double* a, const double* b) {
  return a[0] * b[1] - a[1] * b[0];
}

// The D-extension's preference list of methods: never read by the search itself.
D_EXTEND_METHOD D_extend[4] = {NULL, NULL, NULL, NULL};
bool D_extend_set = false;

}  // namespace

namespace {

// The search tries each list from the left up to the NULL and stops at the first method whose
// crossing also yields a good node.
const D_EXTEND_METHOD scalar_D_extend[] = {circle_D_extend, normal_D_extend, linear_D_extend, NULL};
const D_EXTEND_METHOD vector_D_extend[] = {linear_D_extend, normal_D_extend, NULL};

// The list is filled with its defaults on first use. Four slots hold at most the three methods and
// a closing NULL.
D_EXTEND_METHOD* preference_list() {
  if (!D_extend_set) {
    D_extend[0] = normal_D_extend;
    D_extend[1] = linear_D_extend;
    D_extend[2] = D_extend[3] = NULL;
    D_extend_set = true;
  }
  return D_extend;
}

// Takes `method` out of the preference list and, for `yes`, puts it first.
void set_use_D_extend(D_EXTEND_METHOD method, int yes) {
  D_EXTEND_METHOD* list = preference_list();
  int k = 0;
  while (k < 3 && list[k] != method) ++k;
  // The search stops at slot 3 at the latest, which holds NULL, so a method that is not listed
  // fails this test and nothing is removed.
  if (list[k] == method) {
    // Later entries move down over the removed one: {normal, linear, NULL, NULL} without normal
    // becomes {linear, NULL, NULL, NULL}.
    for (; k < 3; ++k) list[k] = list[k + 1];
    list[3] = NULL;
  }
  if (yes != YES) return;
  // Shifting from the back keeps entries from being overwritten. The method was removed above, so
  // at most two others remain, no duplicate arises and the closing NULL survives: adding circle to
  // the defaults gives {circle, normal, linear, NULL}.
  for (k = 3; k > 0; --k) list[k] = list[k - 1];
  list[0] = method;
}

}  // namespace

void set_use_circle_D_extend(int yes) {
  set_use_D_extend(circle_D_extend, yes);
}

void set_use_normal_D_extend(int yes) {
  set_use_D_extend(normal_D_extend, yes);
}

// The pointer refers to the live list, so a later set_use call changes what the holder sees.
const D_EXTEND_METHOD* D_extend_preference_list() {
  return preference_list();
}

void reset_D_extend_for_tests() {
  // Clearing the flag is enough, because the next use of the list rewrites all four slots.
  D_extend_set = false;
}

// Both direction bonds start at the node and grow outward bond by bond. The new curve alone
// decides when to stop; the old one takes in a bond for each one the new takes, so the two match
// by bond count, not by length. oldbdir may be NULL when no old direction is wanted.
void find_bonds_for_extension_direction(BOND* bvirtual, O_CURVE* oldc, O_CURVE* newc, BOND* newbdir,
                                        BOND* oldbdir, Front* front) {
  const RECT_GRID* gr = front->rect_grid;
  int dim = gr->dim;
  if (oldbdir != NULL) copy_bond(oldbdir, bond_at_node(oldc));
  copy_bond(newbdir, bvirtual);
  double x = scaled_bond_length(newbdir, gr->h, dim);
  // Scaled bonds of 0.04, 0.05 and 0.03 give x = 0.04, 0.09 and 0.12, so the loop ends after
  // taking in two further bonds, provided the third is not the curve's last.
  while (x < kDirectionLength) {
    BOND* r = away_from_node(newbdir, newc->orient);
    // The bond at the opposite node ends at a work point during the searches: never taken in.
    if (r == NULL || away_from_node(r, newc->orient) == NULL) break;
    absorb(newbdir, r, newc->orient, dim);
    if (oldbdir != NULL) {
      BOND* rold = away_from_node(oldbdir, oldc->orient);
      // An old curve with fewer bonds stops growing here while the new direction bond goes on.
      if (rold != NULL) absorb(oldbdir, rold, oldc->orient, dim);
    }
    // x adds up length along the curve, so on a bent curve it can exceed the scaled length of
    // newbdir itself.
    x += scaled_bond_length(r, gr->h, dim);
  }
}

// Nodes come as consecutive pairs, new node first and old node second in the caller here. A NULL
// first entry drops the whole pair, which lets a caller switch off an optional pair in a fixed
// array.
void augment_rproblem_with_pairs(RPROBLEM** rp, NODE* const* pairs, int npairs, double dt, double dt_frac,
                                 INTERFACE* oldintfc, INTERFACE* newintfc, Front* front, POINTER wave) {
  std::vector<NODE*> list;
  for (int k = 0; k < npairs; ++k) {
    if (pairs[2 * k] == NULL) continue;
    list.push_back(pairs[2 * k]);
    list.push_back(pairs[2 * k + 1]);
  }
  // The list is handed over as a bare pointer without a count, so it needs a closing NULL.
  list.push_back(NULL);
  augment_rproblem_list(rp, list.data(), dt, dt_frac, oldintfc, newintfc, front, wave);
}

void restore_opp_node_bond(BOND* bdir, NODE* oppn, int orient, int dim) {
  // With either pointer NULL there is no far end to put back, and the bond is left as it is.
  if (bdir == NULL || oppn == NULL) return;
  if (orient == POSITIVE_ORIENTATION)
    bdir->end = oppn->posn;
  else
    bdir->start = oppn->posn;
  // The stored length belonged to the work point and must follow the end back to the node's own
  // position.
  set_bond_length(bdir, dim);
}

// --- Extension methods ------------------------------------------------------------------------

BOND* linear_D_extend(D_EXTEND_CURVE* CA, D_EXTEND_CURVE*, D_EXTEND_CURVE* C2, D_EXTEND_OUTPUT* dout,
                      BOND* newb2dir, COMPONENT, int* cr_stat, double* L, double* U, NODE_FLAG,
                      Front* front) {
  // A ray from c2's inner point through its node is intersected with the ahead curve, bond by bond
  // from the node outward. The first bond it meets settles the result, even when check_cross then
  // rejects the crossing.
  const double* h = front->rect_grid->h;
  int dim = front->rect_grid->dim;
  double tol4 = small_scaled_length(front);
  // The base is c2's inner point; t runs from it through the node and on.
  POINT* base = far_end(newb2dir, C2->newc->orient);
  const double* b0 = Coords(base);
  const double* nd = Coords(node_end(newb2dir, C2->newc->orient));
  double t[2] = {nd[0] - b0[0], nd[1] - b0[1]};
  double st = scaled_hypot(t, h, dim);
  // Below this scaled length the two points give no usable direction; leaving here also keeps the
  // division by len below away from zero.
  if (st < tol4) {
    debug_print("D_extend",
                "WARNING in D_extend_crossing_of_two_propagated_curves(), "
                "Unable to find normalized tangent to newc2\n");
    return NULL;
  }
  double len = std::hypot(t[0], t[1]);
  t[0] /= len;
  t[1] /= len;
  bool debug = debugging("D_extend");
  for (BOND* b = CA->bvirtual; b != NULL; b = away_from_node(b, CA->newc->orient)) {
    if (debug) {
      printf("Loop over newba\n");
      print_bond(b);
    }
    // Positions are taken relative to the base, so the ray passes through the origin and a point
    // of the bond is a - s * d, with s = 0 at the start and s = 1 at the end.
    double a[2], c[2], d[2];
    for (int i = 0; i < 2; ++i) {
      a[i] = Coords(b->start)[i] - b0[i];
      c[i] = Coords(b->end)[i] - b0[i];
      d[i] = a[i] - c[i];
    }
    double n = scaled_hypot(d, h, dim);
    // The slack is a hundredth of a grid spacing, expressed in the bond's own parameter. At scaled
    // length n = 0.5 it is 0.02, so a free end accepts s down to -0.02 or up to 1.02. An end with
    // a neighbour has its slack multiplied by tol4, since the neighbour is there to catch the
    // crossing. A bond of practically no length gets none.
    double tol = (EPSILON * EPSILON > n) ? 0.0 : 0.01 / n;
    double smin = (b->prev != NULL) ? -tol * tol4 : -tol;
    double smax = (b->next != NULL) ? 1.0 + tol * tol4 : 1.0 + tol;
    // Setting cross2d(t, a - s * d) to zero gives s = k / m. For t = (1, 0), a = (2, 1) and c =
    // (2, -1), d is (0, 2), k = 1 and m = 2, so s = 0.5 and the crossing lies at (2, 0) from the
    // base.
    double k = cross2d(t, a), m = cross2d(t, d);
    // This tests whether s lies between smin and smax without dividing, so a parallel bond with m
    // = 0 is rejected unless k is zero too.
    if (std::fabs(k - 0.5 * (smin + smax) * m) > 0.5 * std::fabs(smax - smin) * std::fabs(m)) continue;
    // A zero m reaches this point only when the bond lies on the ray's line; its start is then
    // taken as the crossing.
    double s = (m != 0.0) ? k / m : 0.0;
    // Only the forward ray from the base point counts.
    if ((1.0 - s) * (t[0] * a[0] + t[1] * a[1]) + s * (t[0] * c[0] + t[1] * c[1]) < 0.0) continue;
    // A crossing accepted through the slack is moved to the bond's end, so the point and its
    // parameter stay on the bond.
    s = std::clamp(s, 0.0, 1.0);
    for (int i = 0; i < dim; ++i)
      Coords(dout->pc)[i] = Coords(b->start)[i] + s * (Coords(b->end)[i] - Coords(b->start)[i]);
    *dout->sa = s;
    *cr_stat = check_cross(b, CA->newc, NULL, NULL, dout->pc, L, s, -1.0, U, dim);
    // A rejected crossing ends the walk too. Its status stays in cr_stat for the caller unless a
    // later method overwrites it.
    return (*cr_stat == GOOD_CROSS) ? b : NULL;
  }
  return NULL;
}

BOND* circle_D_extend(D_EXTEND_CURVE* CA, D_EXTEND_CURVE*, D_EXTEND_CURVE* C2, D_EXTEND_OUTPUT* dout,
                      BOND* newb2dir, COMPONENT, int* cr_stat, double* L, double* U, NODE_FLAG flag,
                      Front* front) {
  const RECT_GRID* gr = front->rect_grid;
  const double* h = gr->h;
  int dim = gr->dim;
  double hmax = *std::max_element(h, h + dim);
  int orient2 = C2->newc->orient;
  POINT centre{};
  double r2 = 0.0;
  bool debug = debugging("D_extend");
  NODE* fixed = Node_of_o_curve(CA->oldc);
  // Continuing past a fixed node needs no fit: the circle is centred on that node and passes
  // through the node end of c2's direction bond.
  if (flag.continue_past_fixed_node == 1 && node_type(fixed) == FIXED_NODE) {
    const double* p0 = Coords(node_end(newb2dir, orient2));
    for (int i = 0; i < 2; ++i) {
      Coords(&centre)[i] = Coords(fixed->posn)[i];
      r2 += (p0[i] - Coords(&centre)[i]) * (p0[i] - Coords(&centre)[i]);
    }
    if (debug) {
      printf("circle_D_extend: ");
      printf("fixed node - ");
      print_node(fixed);
      printf("center fn %g %g p0c %g %g radius %g\n", Coords(&centre)[0], Coords(&centre)[1], p0[0], p0[1],
             std::sqrt(r2));
    }
  } else {
    // The fit needs three points: the node, the far end of the direction bond and the far end of
    // the bond after it. A curve without that further bond has no circle.
    BOND* beyond = away_from_node(newb2dir, orient2);
    if (beyond == NULL) return NULL;
    const double* p[3] = {Coords(node_end(newb2dir, orient2)), Coords(far_end(newb2dir, orient2)),
                          Coords(far_end(beyond, orient2))};
    // Points closer than the interface's minimum separation would make the chords, and so the
    // centre, unreliable. The test also keeps the division by l below from a zero chord.
    double min_sep = MIN_SC_SEP(C2->newc->curve->interface);
    if (_scaled_separation(p[0], p[1], h, dim) < min_sep ||
        _scaled_separation(p[0], p[2], h, dim) < min_sep || _scaled_separation(p[1], p[2], h, dim) < min_sep)
      return NULL;
    // The centre is where the perpendicular bisectors of the chords p0 p1 and p1 p2 meet.
    double e[2][2], mid[2][2];
    for (int j = 0; j < 2; ++j) {
      const double *a = p[j], *b = p[j + 1];
      double l = std::hypot(a[0] - b[0], a[1] - b[1]);
      // e is the unit chord turned by a right angle, the direction of the chord's perpendicular
      // bisector through its midpoint.
      e[j][0] = (a[1] - b[1]) / l;
      e[j][1] = (b[0] - a[0]) / l;
      mid[j][0] = 0.5 * (a[0] + b[0]);
      mid[j][1] = 0.5 * (a[1] + b[1]);
    }
    double E = e[0][0] * e[1][1] - e[1][0] * e[0][1];
    // E is the sine of the angle between the bisectors. Near zero the three points lie on a line
    // and the bisectors do not meet.
    if (std::fabs(E) < EPSILON) return NULL;
    double H[2] = {mid[1][0] - mid[0][0], mid[1][1] - mid[0][1]};
    // l1 and l2 solve mid[0] + l1 * e[0] = mid[1] + l2 * e[1]. For the points (1, 0), (0, 1) and
    // (-1, 0), E is 1 and both are about 0.707, which puts the centre at (0, 0) with r2 = 1.
    double l1 = (e[1][1] * H[0] - e[1][0] * H[1]) / E;
    double l2 = (H[0] * e[0][1] - H[1] * e[0][0]) / E;
    // Both bisectors give the same centre up to rounding. Averaging them, and the three squared
    // radii below, favours no single point.
    for (int i = 0; i < 2; ++i)
      Coords(&centre)[i] = 0.5 * ((mid[0][i] + l1 * e[0][i]) + (mid[1][i] + l2 * e[1][i]));
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 2; ++i) r2 += (p[j][i] - Coords(&centre)[i]) * (p[j][i] - Coords(&centre)[i]) / 3.0;
    if (r2 > kMaxSquaredRadius) return NULL;
    if (debug) {
      printf("circle_D_extend: ");
      printf("center %g %g radius %g\n", Coords(&centre)[0], Coords(&centre)[1], std::sqrt(r2));
    }
  }
  double walked = 0.0;
  for (BOND* b = CA->bvirtual; b != NULL; b = away_from_node(b, CA->newc->orient)) {
    if (robust_cross_bond_circle(b, &centre, r2, dout->sa, dout->pc)) {
      *cr_stat = check_cross(b, CA->newc, NULL, NULL, dout->pc, L, *dout->sa, -1.0, U, dim);
      return (*cr_stat == GOOD_CROSS) ? b : NULL;
    }
    walked += b->length;
    // The circle may be followed along the wall for one largest grid spacing. The limit is checked
    // after the bond has been tried, so a long first bond is still tested in full.
    if (walked > hmax) return NULL;
  }
  return NULL;
}

namespace {

// The nearest point to q on the new curve of C, searched with the node moved onto C's propagated
// node position.
void foot_on(D_EXTEND_CURVE* C, double* q, COMPONENT comp, double* foot, BOND** b, double* t) {
  // The search runs on the real curve, whose node has not been moved yet. The node is therefore
  // shifted for the length of the search and put back afterwards, along with the length of its
  // bond.
  O_CURVE* oc = C->newc;
  NODE* n = Node_of_o_curve(oc);
  int dim = oc->curve->interface->dim;
  BOND* nb = bond_at_node(oc);
  double saved[MAXD], saved_len = nb->length;
  for (int i = 0; i < dim; ++i) {
    saved[i] = Coords(n->posn)[i];
    Coords(n->posn)[i] = Coords(C->p)[i];
  }
  // The node bond's length must fit the shifted node while the search runs.
  set_bond_length(nb, dim);
  HYPER_SURF_ELEMENT* hse = NULL;
  HYPER_SURF* hs = NULL;
  int found = long_nearest_interface_point(q, comp, oc->curve->interface, YES, Hyper_surf(oc->curve), foot, t,
                                           &hse, &hs);
  // The node is put back before the result is examined, so the interface is restored on the
  // failure path as well.
  for (int i = 0; i < dim; ++i) Coords(n->posn)[i] = saved[i];
  nb->length = saved_len;
  if (!found) {
    screen("ERROR in normal_D_extend(), long_nearest_interface_point() failed\n");
    clean_up(ERROR);
  }
  *b = Bond_of_hse(hse);
}

// The ahead and behind curves change roles: the caller's o-curve records and everything else of the
// two records are exchanged, each record keeping its o-curve pointers.
void exchange_ahead_and_behind(D_EXTEND_CURVE* CA, D_EXTEND_CURVE* CB) {
  // Three swaps: the contents of the caller's o-curves, then the whole records, then the o-curve
  // pointers back. If CA pointed to X holding curve 1 and CB to Y holding curve 2, CA still points
  // to X, which now holds curve 2, and carries curve 2's points, virtual bond and velocity. A
  // second call undoes the first.
  std::swap(*CA->oldc, *CB->oldc);
  std::swap(*CA->newc, *CB->newc);
  D_EXTEND_CURVE a = *CA;
  *CA = *CB;
  *CB = a;
  std::swap(CA->oldc, CB->oldc);
  std::swap(CA->newc, CB->newc);
}

}  // namespace

// The nearest points to c2's inner point are found on both the ahead and the behind curve, and the
// nearer one becomes the crossing. If that is on the behind curve, success leaves the ahead and
// behind records exchanged, including the o-curves the caller passed in.
BOND* normal_D_extend(D_EXTEND_CURVE* CA, D_EXTEND_CURVE* CB, D_EXTEND_CURVE* C2, D_EXTEND_OUTPUT* dout,
                      BOND*, COMPONENT ahead_comp, int* cr_stat, double* L, double* U, NODE_FLAG,
                      Front* front) {
  // The method applies to a Neumann wall ahead and a physical curve of scalar wave type; otherwise
  // it declines before touching anything.
  if (wave_type(CA->newc->curve->hs) != NEUMANN_BOUNDARY ||
      wave_type(C2->newc->curve->hs) >= FIRST_VECTOR_PHYSICS_WAVE_TYPE)
    return NULL;
  int dim = front->rect_grid->dim;
  // q is the far end of the virtual bond, a point inside the curve, not the node whose position is
  // being sought.
  double* q = Coords(far_end(C2->bvirtual, C2->newc->orient));
  double A[MAXD] = {0, 0, 0}, B[MAXD] = {0, 0, 0}, ta = 0.0, tb = 0.0;
  BOND *ba = NULL, *bb = NULL;
  foot_on(CA, q, ahead_comp, A, &ba, &ta);
  foot_on(CB, q, ahead_comp, B, &bb, &tb);
  // Equal distances keep the curve ahead.
  bool behind = distance_between_positions(q, B, dim) < distance_between_positions(q, A, dim);
  BOND* b = behind ? bb : ba;
  *dout->sa = behind ? tb : ta;
  *dout->newbacr = b;
  for (int i = 0; i < dim; ++i) Coords(dout->pc)[i] = behind ? B[i] : A[i];
  // The exchange comes before the check so that CA names the curve that actually holds the foot.
  if (behind) exchange_ahead_and_behind(CA, CB);
  *cr_stat = check_cross(b, CA->newc, NULL, NULL, dout->pc, L, *dout->sa, -1.0, U, dim);
  if (*cr_stat == GOOD_CROSS) return b;
  // A rejected foot must leave the roles as they were, since the next method searches CA again.
  if (behind) exchange_ahead_and_behind(CA, CB);
  return NULL;
}

// --- The D-extension ---------------------------------------------------------------------------

namespace {

// Exits of the D-extension after the curves are set up go through here, so that far ends moved to
// work points return to their nodes. This holds after an exchange too, because bdir and oppn
// travel with the curve they belong to.
int leave_D_extend(D_EXTEND_CURVE* CA, D_EXTEND_CURVE* CB, D_EXTEND_CURVE* C2, int status) {
  for (D_EXTEND_CURVE* C : {C2, CA, CB})
    restore_opp_node_bond(C->bdir, C->oppn, C->newc->orient, C->newc->curve->interface->dim);
  debug_print("D_extend", "Left D_extend_crossing_of_two_propagated_curves()\n\t");
  if (debugging("D_extend")) print_node_status("status = ", status, "\n");
  return status;
}

void print_bond_with_states(const char* title, BOND* b, Front* front) {
  printf("%s\n", title);
  print_bond(b);
  // Without a print function or stored states, just the bond is printed.
  if (front->print_state == NULL || front->sizest == 0) return;
  for (POINT* p : {b->start, b->end}) {
    if (left_state(p) == NULL) continue;
    front->print_state(left_state(p));
    front->print_state(right_state(p));
  }
}

// A method's crossing completed: the real bonds and the node velocity, whose CFL check decides.
int complete_D_extend_crossing(BOND* b, D_EXTEND_CURVE* CA, D_EXTEND_CURVE* CB, D_EXTEND_CURVE* C2,
                               D_EXTEND_OUTPUT* dout, double dt, Front* front) {
  // The virtual bond is a local of the D-extension and vanishes on return, so the caller must be
  // given the curve's real node bond in its place.
  if (b == CA->bvirtual) b = bond_at_node(CA->newc);
  *dout->newbacr = b;
  *dout->newb2cr = bond_at_node(C2->newc);
  if (debugging("D_extend")) {
    printf("pc (%llu): (%g, %g)  *sa = %g *s2 = %g\n", point_number(dout->pc), Coords(dout->pc)[0],
           Coords(dout->pc)[1], *dout->sa, *dout->s2);
    print_bond_with_states("*dout->newbacr:", *dout->newbacr, front);
    print_bond_with_states("*dout->newb2cr:", *dout->newb2cr, front);
  }
  int dim = front->rect_grid->dim;
  // The velocity is measured from the midpoint of the two curves' old nodes, which is the old node
  // position itself when they share one.
  POINT* oldp = scratch_point(&Oldp, front->interf != NULL ? front->interf : C2->newc->curve->interface);
  for (int i = 0; i < dim; ++i)
    Coords(oldp)[i] =
        0.5 * (Coords(Node_of_o_curve(CA->oldc)->posn)[i] + Coords(Node_of_o_curve(C2->oldc)->posn)[i]);
  return set_node_velocity(dout->pc, oldp, Node_of_o_curve(C2->newc), CA->oldc, C2->oldc, CB->V, C2->V, front,
                           dt, dout->dt_frac);
}

int no_D_extend_cross(D_EXTEND_CURVE* CA, D_EXTEND_CURVE* C2, BOND* oldb2dir, BOND* newb2dir, int cr_stat,
                      D_EXTEND_OUTPUT* dout, double dt, Front* front, POINTER wave) {
  debug_print("D_extend", "Entered no_D_extend_cross()\n");
  // A fraction of 1.0 leaves the time step as it is unless the status search lowers it.
  double local = 1.0;
  int status = find_D_extend_status(CA->oldc, CA->newc, CA->p_opp, oldb2dir, newb2dir, dout->pc, dt, front,
                                    wave, &local);
  if (status == ERROR_NODE) {
    debug_print("D_extend", "ERROR_NODE status\n");
    return status;
  }
  // Both kinds of node meeting set the node velocity, but a pseudo-cross goes no further: it
  // records no Riemann problem and leaves dt_frac alone.
  if (status == CROSS_NODE_NODE || status == PSEUDOCROSS_NODE_NODE)
    set_vel_of_crossing_node(CA->bvirtual, C2->bvirtual, wave_type(CA->newc->curve->hs),
                             wave_type(C2->newc->curve->hs), dt, Node_of_o_curve(C2->oldc),
                             Node_of_o_curve(C2->newc), front);
  if (status == CROSS_NODE_NODE) {
    // A physical curve too short to give a direction takes part with its far node.
    bool short_c2 =
        scaled_bond_length(newb2dir, front->rect_grid->h, front->rect_grid->dim) < small_scaled_length(front);
    // Three pairs: ca's own node, ca's far node and c2's far node. The last starts with NULL
    // unless c2 is short, which drops it from the list.
    NODE* pairs[] = {Node_of_o_curve(CA->newc),
                     Node_of_o_curve(CA->oldc),
                     Opp_node_of_o_curve(CA->newc),
                     Opp_node_of_o_curve(CA->oldc),
                     short_c2 ? Opp_node_of_o_curve(C2->newc) : NULL,
                     Opp_node_of_o_curve(C2->oldc)};
    augment_rproblem_with_pairs(dout->rp, pairs, 3, dt, local, CA->oldc->curve->interface,
                                CA->newc->curve->interface, front, wave);
  } else if (status != PSEUDOCROSS_NODE_NODE) {
    // The time step is lowered only if the last reported cross status is NO_CROSS. The minimum
    // keeps an earlier, stricter limit: 0.8 with a local 0.5 becomes 0.5, while 0.8 with a local
    // 0.9 stays.
    if (cr_stat == NO_CROSS)
      *dout->dt_frac = std::min(*dout->dt_frac, local);
    else
      debug_print("D_extend", "Unknown cross status\n");
  }
  if (debugging("D_extend")) {
    printf("ca->newc - ");
    print_o_curve(CA->newc);
    printf("ca->p = %g %g\n", Coords(CA->p)[0], Coords(CA->p)[1]);
    printf("c2->newc - ");
    print_o_curve(C2->newc);
    printf("c2->p = %g %g\n", Coords(C2->p)[0], Coords(C2->p)[1]);
  }
  debug_print("D_extend", "Left no_D_extend_cross(), return value = YES\n");
  return status;
}

}  // namespace

// Returns a node status. On GOOD_NODE, pc is the new node position, and newbacr with sa and
// newb2cr with s2 locate it on the two curves.
int D_extend_crossing_of_two_propagated_curves(O_CURVE* oldca, O_CURVE* newca, O_CURVE* oldcb, O_CURVE* newcb,
                                               O_CURVE* oldc2, O_CURVE* newc2, COMPONENT ahead_comp,
                                               COMPONENT propagated_comp, POINT* pc, BOND** newbacr,
                                               BOND** newb2cr, double* sa, double* s2, Front* front,
                                               POINTER wave, RPROBLEM** rp, double dt, double* dt_frac,
                                               NODE_FLAG flag) {
  (void)propagated_comp;
  debug_print("D_extend", "Entered D_extend_crossing_of_two_propagated_curves()\n");
  int cr_stat = NO_CROSS;
  INTERFACE* sintfc = (front->interf != NULL) ? front->interf : newc2->curve->interface;
  // These virtual bonds live for this call alone; the records below point to them and the methods
  // walk from them.
  BOND bva{}, bvb{}, bv2{};
  D_EXTEND_CURVE CA{oldca, newca, {0, 0, 0}, scratch_point(&Pa, sintfc), scratch_point(&Pa_opp, sintfc),
                    &bva,  NULL,  NULL};
  D_EXTEND_CURVE CB{oldcb, newcb, {0, 0, 0}, scratch_point(&Pb, sintfc), scratch_point(&Pb_opp, sintfc),
                    &bvb,  NULL,  NULL};
  D_EXTEND_CURVE C2{oldc2, newc2, {0, 0, 0}, scratch_point(&P2, sintfc), scratch_point(&P2_opp, sintfc),
                    &bv2,  NULL,  NULL};
  double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
  crossing_search_box(front, L, U);
  for (D_EXTEND_CURVE* C : {&CA, &CB, &C2})
    init_curve_for_crossing(C->p, C->p_opp, C->bvirtual, C->oldc, C->newc, &C->oppn, &C->bdir, front, wave,
                            dt, C->V, flag);
  BOND newb2dir{}, oldb2dir{};
  // This must follow the set-up loop, since the new direction bond starts as a copy of c2's
  // virtual bond.
  find_bonds_for_extension_direction(C2.bvirtual, oldc2, newc2, &newb2dir, &oldb2dir, front);
  if (debugging("D_extend")) {
    printf("Virtual and direction bonds\n");
    for (auto [title, b] : {std::pair<const char*, BOND*>{"CA.bvirtual", CA.bvirtual},
                            {"C2.bvirtual", C2.bvirtual},
                            {"OLDB2DIR", &oldb2dir},
                            {"NEWB2DIR", &newb2dir}}) {
      printf("%s\n", title);
      print_bond(b);
    }
  }
  *s2 = (newc2->orient == POSITIVE_ORIENTATION) ? 0.0 : 1.0;

  // A preset velocity fixes the node without a search: from 0.3 with velocity 2 and dt = 0.1 it
  // moves to 0.5. On the ahead curve the crossing is assigned to the end at the opposite node.
  if (flag.node_velocity_preset == 1) {
    int dim = front->rect_grid->dim;
    for (int i = 0; i < dim; ++i)
      Coords(pc)[i] = Coords(Node_of_o_curve(oldc2)->posn)[i] + dt * Node_vel(Node_of_o_curve(newc2))[i];
    *newbacr = bond_at_opp_node(newca);
    *sa = (newca->orient == POSITIVE_ORIENTATION) ? 1.0 : 0.0;
    *newb2cr = bond_at_node(newc2);
    return leave_D_extend(&CA, &CB, &C2, GOOD_NODE);
  }

  D_EXTEND_OUTPUT dout{pc, newbacr, newb2cr, sa, s2, rp, dt_frac};
  const D_EXTEND_METHOD* methods =
      (wave_type(newc2->curve->hs) < FIRST_VECTOR_PHYSICS_WAVE_TYPE) ? scalar_D_extend : vector_D_extend;
  for (const D_EXTEND_METHOD* m = methods; *m != NULL; ++m) {
    BOND* b = (*m)(&CA, &CB, &C2, &dout, &newb2dir, ahead_comp, &cr_stat, L, U, flag, front);
    // The next method is tried both when no good crossing was found and when the node velocity
    // step below refuses one.
    if (b == NULL || cr_stat != GOOD_CROSS) continue;
    if (complete_D_extend_crossing(b, &CA, &CB, &C2, &dout, dt, front) == GOOD_NODE)
      return leave_D_extend(&CA, &CB, &C2, GOOD_NODE);
  }
  // With all methods used up, cr_stat holds the status left by the last method that reported one.
  int status = no_D_extend_cross(&CA, &C2, &oldb2dir, &newb2dir, cr_stat, &dout, dt, front, wave);
  return leave_D_extend(&CA, &CB, &C2, status);
}
