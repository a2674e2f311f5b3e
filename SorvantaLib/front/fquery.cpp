// Geometric questions a solver asks about a front point: the normal turned into a component, the
// curvature, the grid size along a direction, normal and tangential stencils, a chain of neighbouring
// points, the nearest interface point, the mirror image of a point at a wall; forwarding calls for
// the buffer exchange and the states; and the rigid-body step that moves bodies under the forces the
// caller computes. The stencils are kept for the process and reused by the next call.
#include <cmath>
#include <cstdio>
#include <vector>

#include "front.h"

namespace {

// One stencil serves the whole process: SV_CreateNormalStencil hands out this same pointer on each
// call, so a caller that needs two stencils at once must copy the first before asking for the
// second.
Nor_stencil* nor_sten = NULL;
int nor_sten_rows = 0;  // rows allocated for nor_sten->pts

// Both slots are allocated together, but in two dimensions only the first is filled; in three each
// slot belongs to one tangent direction of the point.
Tan_stencil* tan_stens[2] = {NULL, NULL};
// Starting at -1 makes even a first request with radius 0 allocate, since the test in
// FrontGetTanStencils is nrad > tan_sten_nrad.
int tan_sten_nrad = -1;  // radius the tangential stencils were made for
Tparams tan_frames[2];   // the tangent frames the 3-D stencils refer to

// Prints the position first, so that the failing point can be found in the output. The noreturn
// promise rests on clean_up(ERROR) ending the run, and callers go on to use hs and hse without
// another test.
[[noreturn]] void point_without_element(const char* caller, POINT* point, int dim) {
  (void)printf("In %s(): point: ", caller);
  for (int i = 0; i < dim; ++i) (void)printf("%f ", Coords(point)[i]);
  (void)printf("\n");
  screen("ERROR: Point does not have hs or hse, debug!\n");
  clean_up(ERROR);
}

// The normal at the nearest point of `hs` (in `intfc`) to `coords`, turned into `comp`: in two
// dimensions the bond-end normals weighted by the bond parameter, in three the triangle normal as it
// is; one dimension takes the wall point and the side of the grid's midpoint. NO when no nearest
// point is found.
int wall_point_and_normal(Front* front, HYPER_SURF* hs, INTERFACE* intfc, double* coords, COMPONENT comp,
                          double* coords_bdry, double* nor) {
  int dim = front->rect_grid->dim;
  // In one dimension there is no search: the wall is the point of hs itself, intfc is not used,
  // and the answer is YES in every case.
  if (dim == 1) {
    const RECT_GRID* gr = front->rect_grid;
    coords_bdry[0] = Coords(Point_of_hs(hs))[0];
    // With a grid from 0 to 1 the midpoint is 0.5, so coords at 0.2 gives +1 and coords at 0.8
    // gives -1; the next line turns the sign when comp is the negative side.
    nor[0] = (0.5 * (gr->L[0] + gr->U[0]) > coords[0]) ? 1.0 : -1.0;
    if (comp == negative_component(hs)) nor[0] = -nor[0];
    return YES;
  }
  double t[MAXD] = {0, 0, 0};
  HYPER_SURF_ELEMENT* hse = NULL;
  HYPER_SURF* hs_found = NULL;
  if (!nearest_interface_point(coords, comp, intfc, YES, hs, coords_bdry, t, &hse, &hs_found)) return NO;
  if (dim == 2) {
    // With t[0] = 0.25 the result is 0.75 of the start normal plus 0.25 of the end normal. It is
    // not scaled back to length one: two perpendicular unit normals at t[0] = 0.5 give a length of
    // about 0.71. mirror_across_wall allows for that by dividing by the squared length.
    BOND* b = Bond_of_hse(hse);
    double n0[MAXD], n1[MAXD];
    normal(b->start, hse, hs_found, n0, front);
    normal(b->end, hse, hs_found, n1, front);
    for (int i = 0; i < dim; ++i) nor[i] = (1.0 - t[0]) * n0[i] + t[0] * n1[i];
  } else {
    // The components are copied out, so the sign change below works on the caller's array and not
    // through the pointer that Tri_normal gives.
    const double* tn = Tri_normal(Tri_of_hse(hse));
    for (int i = 0; i < dim; ++i) nor[i] = tn[i];
  }
  // The side is taken from hs_found, the hypersurface the point was found on, because the normals
  // above were computed for it.
  if (comp == negative_component(hs_found))
    for (int i = 0; i < dim; ++i) nor[i] = -nor[i];
  return YES;
}

// The mirror image of coords across the wall's tangent at its nearest wall point: the offset from
// the wall keeps its tangential part and loses twice its part along the normal.
void mirror_across_wall(int dim, const double* coords, const double* coords_bdry, const double* normal,
                        double* coords_ref) {
  // Example: an offset d = (3, 1) with normal (0, 2) gives dn = 2, nn = 4 and s = 1, so the image
  // lies at the wall point plus (3, -1). The normal may have any length except zero.
  double d[MAXD], dn = 0.0, nn = 0.0;
  for (int i = 0; i < dim; ++i) {
    d[i] = coords[i] - coords_bdry[i];
    dn += d[i] * normal[i];
    nn += normal[i] * normal[i];
  }
  // A zero normal gives s = 0, which avoids a division by zero and returns coords itself as its
  // image.
  double s = (nn > 0.0) ? 2.0 * dn / nn : 0.0;
  for (int i = 0; i < dim; ++i) coords_ref[i] = coords_bdry[i] + d[i] - s * normal[i];
}

}  // namespace

// Pointers and sizes must be cleared together. A row count left over from an old stencil would
// make SV_CreateNormalStencil skip the allocation of pts for a new one. The old storage is dropped
// here, not freed.
void reset_query_for_tests() {
  nor_sten = NULL;
  nor_sten_rows = 0;
  tan_stens[0] = tan_stens[1] = NULL;
  tan_sten_nrad = -1;
  tan_frames[0] = tan_frames[1] = Tparams{};
}

// In two and three dimensions the point must carry its hs and hse, otherwise the run ends. In one
// dimension hs may be NULL, and the normal then keeps the sign that normal() gave it. Any comp
// other than the negative component of hs also leaves the sign alone.
void SV_NormalAtPoint(POINT* point, Front* front, double* normal_out, COMPONENT comp) {
  int dim = front->rect_grid->dim;
  HYPER_SURF* hs = Hyper_surf(point);
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element(point);
  if (dim > 1 && (hs == NULL || hse == NULL)) point_without_element("SV_NormalAtPoint", point, dim);
  normal(point, hse, hs, normal_out, front);
  if (hs != NULL && comp == negative_component(hs))
    for (int i = 0; i < dim; ++i) normal_out[i] = -normal_out[i];
}

// In one dimension the function returns without writing, so *curvature keeps whatever the caller
// had in it.
void SV_CurvatureAtPoint(POINT* point, Front* front, double* curvature) {
  int dim = front->rect_grid->dim;
  if (dim == 1) return;
  HYPER_SURF* hs = Hyper_surf(point);
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element(point);
  if (hs == NULL || hse == NULL) point_without_element("SV_CurvatureAtPoint", point, dim);
  *curvature = mean_curvature_at_point(point, hse, hs, front);
}

double SV_GridSizeInDir(double* direction, Front* front) {
  return grid_size_in_direction(direction, front->rect_grid->h, front->rect_grid->dim);
}

// Row k is the point moved by k*h along the normal, so row 0 is the point itself: with h = 0.1,
// normal (1, 0) and point (0.5, 0.5) three rows have x = 0.5, 0.6 and 0.7. The normal turned into
// comp decides on which side the rows lie.
Nor_stencil* SV_CreateNormalStencil(Front* front, POINT* point, COMPONENT comp, int npts) {
  int dim = front->rect_grid->dim;
  if (nor_sten == NULL) scalar(&nor_sten, sizeof(Nor_stencil));
  // The array only grows; a smaller request reuses the rows and sets npts to the number that is
  // valid. Old rows need not be kept over a new allocation, since the loop below rewrites every
  // row in use.
  if (npts > nor_sten_rows) {
    if (nor_sten->pts != NULL) f_ree((POINTER)nor_sten->pts, "nor_sten->pts");
    bi_array(&nor_sten->pts, npts, 3, sizeof(double));
    nor_sten_rows = npts;
  }
  nor_sten->npts = npts;
  nor_sten->comp = comp;
  // The normal has to come first, because the spacing h is measured along it.
  SV_NormalAtPoint(point, front, nor_sten->nor, comp);
  SV_CurvatureAtPoint(point, front, &nor_sten->curvature);
  double h = grid_size_in_direction(nor_sten->nor, front->rect_grid->h, dim);
  for (int k = 0; k < npts; ++k)
    for (int i = 0; i < dim; ++i) nor_sten->pts[k][i] = Coords(point)[i] + k * h * nor_sten->nor[i];
  return nor_sten;
}

// Unlike the normal and curvature queries, a point without hs or hse is answered here with NULL
// and does not end the run. A non-NULL result points to static storage that the next call
// overwrites.
Tan_stencil** FrontGetTanStencils(Front* front, POINT* point, int nrad) {
  int dim = front->rect_grid->dim;
  if (nrad > tan_sten_nrad) {
    // The loop variable is a reference, so the new stencil lands in the slot itself. Both slots
    // are replaced whatever the dimension, which lets one radius describe both.
    for (Tan_stencil*& s : tan_stens) {
      if (s != NULL) f_ree((POINTER)s, "tan_sten");
      s = alloc_tan_stencil(front, nrad);
    }
    tan_sten_nrad = nrad;
  }
  if (Hyper_surf(point) == NULL || Hyper_surf_element(point) == NULL) return NULL;
  if (dim == 3) {
    // Two stencils walked on the surface along the point's two tangent directions.
    const double* h = front->rect_grid->h;
    (void)set_tol_for_tri_sect(1e-6 * std::fmin(h[0], std::fmin(h[1], h[2])));
    // In three dimensions a boundary point gets no stencil; callers must be ready for NULL there.
    if (Boundary_point(point)) return NULL;
    // Both frames are set up before either stencil, as each stencil below is built from its own
    // entry of tan_frames.
    if (!set_up_tangent_params(front, point, Hyper_surf_element(point), Hyper_surf(point), tan_frames))
      return NULL;
    for (int k = 0; k < 2; ++k) {
      // Resetting removes what an earlier point left behind. The curvature handed on is the one
      // stored in the point; it is not computed here.
      set_default_tan_stencil(tan_stens[k]);
      if (!set_up_tangent_stencil(front, tan_stens[k], &tan_frames[k], point->curvature)) return NULL;
    }
    return tan_stens;
  }
  // Two dimensions: the curve has one tangent, so the second slot says nothing about this point.
  Tan_stencil* sten = tan_stens[0];
  BOND* b = Bond_of_hse(Hyper_surf_element(point));
  CURVE* c = Curve_of_hs(Hyper_surf(point));
  double t[MAXD] = {0, 0, 0};
  // The tangent serves twice: it fixes the spacing h between stencil points and is copied into
  // sten->dir at the end, because t itself is local.
  tangent(point, b, c, t, front);
  double h = grid_size_in_direction(t, front->rect_grid->h, dim);
  set_default_tan_stencil(sten);
  fill_tan_stencil_along_curve(sten, point, b, c, h, nrad, front);
  // Entry 0 is the point itself, with its states, bond element and hypersurface.
  sten->p[0] = point;
  slsr(point, Hyper_surf_element_of_bond(b), c->hs, &sten->left_states[0], &sten->right_states[0]);
  sten->hse[0] = Hyper_surf_element_of_bond(b);
  sten->hs[0] = c->hs;
  for (int i = 0; i < dim; ++i) sten->dir[i] = t[i];
  return tan_stens;
}

// Fills chain with n consecutive points of the curve, the asked point as near the middle as the
// curve allows. It returns NO, leaving chain untouched, when the point has no curve links, n is
// below 1 or the curve has fewer than n points.
int FrontGetPointChain(POINT* point, POINT** chain, int n) {
  HYPER_SURF* hs = Hyper_surf(point);
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element(point);
  if (hs == NULL || hse == NULL || n < 1) return NO;
  CURVE* c = Curve_of_hs(hs);
  if (c->num_points < n) return NO;
  // The curve's points in order; a closed curve lists its node once.
  std::vector<POINT*> pts{c->first->start};
  int at = -1;
  for (BOND* b = c->first; b != NULL; b = b->next) {
    // At this moment the last entry of pts is b->start, so the start has index size - 1 and the
    // end, pushed next, gets index size. On the second bond that means 1 or 2.
    if (b == Bond_of_hse(hse)) at = (point == b->start) ? (int)pts.size() - 1 : (int)pts.size();
    pts.push_back(b->end);
  }
  if (at < 0) return NO;
  int m = (int)pts.size();
  // An odd n is split evenly, n = 5 into 2 and 2; an even n has one more ahead, n = 4 into 2 ahead
  // and 1 behind.
  int forward = n / 2, behind = n - 1 - forward;
  if (c->start == c->end) {
    --m;  // the last point is the first again
    // A point found as the end of the last bond is the node again: with five stored points m
    // becomes 4 and index 4 turns into 0.
    at %= m;
    // The remainder is taken twice because % keeps a negative sign: index -2 with m = 4 gives -2,
    // plus 4 is 2, and the chain wraps round to pts[2].
    for (int k = 0; k < n; ++k) chain[k] = pts[((at - behind + k) % m + m) % m];
    return YES;
  }
  // On an open curve the window is pushed back from the end: with 6 points, n = 5 and at = 5,
  // forward is 0 and behind 4, giving points 1 to 5. As the curve has at least n points, this
  // cannot push the window past the start.
  if (at + forward > m - 1) {
    forward = m - 1 - at;
    behind = n - 1 - forward;
  }
  // The same at the start: at = 1 with n = 5 leaves one point behind, and the chain is points 0 to
  // 4.
  if (at - behind < 0) {
    behind = at;
    forward = n - 1 - behind;
  }
  for (int k = 0; k < n; ++k) chain[k] = pts[at - behind + k];
  return YES;
}

int SV_FindNearestIntfcPointInRange(Front* front, COMPONENT comp, double* coords, double* nearest, double* t,
                                    HYPER_SURF_ELEMENT** hse, HYPER_SURF** hs, int range) {
  return nearest_interface_point_within_range(coords, comp, front->interf, NO, NULL, nearest, t, hse, hs,
                                              range);
}

// Handles the four wall types tested first and answers NO for other wave types. The search runs in
// the interface hs belongs to, which need not be the front's current one; coords_ref is written
// only when the answer is YES.
int SV_ReflectPointThroughBdry(Front* front, HYPER_SURF* hs, double* coords, COMPONENT comp,
                               double* coords_bdry, double* coords_ref, double* normal) {
  int w = wave_type(hs);
  if (w != NEUMANN_BOUNDARY && w != MOVABLE_BODY_BOUNDARY && w != GROWING_BODY_BOUNDARY &&
      w != ELASTIC_BOUNDARY)
    return NO;
  int dim = front->rect_grid->dim;
  if (dim > 1 && hs->interface == NULL) return NO;
  if (!wall_point_and_normal(front, hs, hs->interface, coords, comp, coords_bdry, normal)) return NO;
  mirror_across_wall(dim, coords, coords_bdry, normal, coords_ref);
  return YES;
}

int FrontReflectPointViaNeumannBdry(double* coords, double* coords_ref, double* normal, COMPONENT comp,
                                    HYPER_SURF* hs, Front* front) {
  if (wave_type(hs) != NEUMANN_BOUNDARY) return NO;
  int dim = front->rect_grid->dim;
  double coords_bdry[MAXD];
  if (dim > 1) {
    // The caller's hs may belong to another interface, so its counterpart in the front's interface
    // is looked up and checked before the search there. In one dimension hs is used as given.
    hs = find_correspond_hyper_surface(hs, NULL, NULL, front, front->interf);
    if (hs == NULL || hs->interface != front->interf) return NO;
  }
  if (!wall_point_and_normal(front, hs, front->interf, coords, comp, coords_bdry, normal)) return NO;
  mirror_across_wall(dim, coords, coords_bdry, normal, coords_ref);
  return YES;
}

void SV_GetStatesAtPoint(POINT* point, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, Locstate* left,
                         Locstate* right) {
  slsr(point, hse, hs, left, right);
}

int SV_ParallelExchIntfcBuffer(Front* front) {
  return scatter_front(front);
}

// The symmetry flags are not read: each side's own boundary type decides between copying and mirroring.
void SV_ParallelExchGridArrayBuffer(double* array, Front* front, int* /*symmetry*/) {
  scatter_top_grid_float_array(array, front);
}

void SV_ParallelExchCellIndex(Front* front, int* lbuf, int* ubuf, POINTER index_map) {
  scatter_cell_index(front, lbuf, ubuf, index_map);
}

int FrontCpuAdaptSubdomain(Front* front, double cpu_time, int* lexpand, int* uexpand) {
  return cpu_adapt_front(front, lexpand, uexpand, cpu_time);
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

namespace {

// The hypersurfaces of the MOVABLE_BODY_BOUNDARY curves (two dimensions) or surfaces (three).
std::vector<HYPER_SURF*> body_hypersurfaces(INTERFACE* intfc) {
  // One entry per curve or surface, not per body: a body made of several pieces appears several
  // times under the same body index. In one dimension the list is empty.
  std::vector<HYPER_SURF*> bodies;
  if (intfc->dim == 2) {
    for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c)
      if (wave_type((*c)->hs) == MOVABLE_BODY_BOUNDARY) bodies.push_back((*c)->hs);
  } else if (intfc->dim == 3) {
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
      if (wave_type((*s)->hs) == MOVABLE_BODY_BOUNDARY) bodies.push_back((*s)->hs);
  }
  return bodies;
}

// Velocity is updated from force over mass and spin from torque over moment of inertia; then the
// centre moves with the new velocity. F and T must already be the totals of the whole body.
void move_body2d(HYPER_SURF* hs, const double* F, double T, double dt, bool dbg) {
  double m = total_mass(hs), I = mom_inertial(hs);
  double* v = center_of_mass_velo(hs);
  double* com = center_of_mass(hs);
  int type = motion_type(hs);
  if (type == 4) {
    if (dbg) {
      (void)printf("Body index: %d\n", body_index(hs));
      (void)printf("Preset motion");
      (void)printf("angular_velo = %f\n", angular_velo(hs));
      (void)printf("center_of_mass_velo = %f  %f\n", v[0], v[1]);
    }
    // A preset body leaves before its centre of mass is advanced, so whoever prescribes the motion
    // must move the centre too.
    return;
  }
  switch (type) {
    // Vertical motion only: sideways speed and spin are held at zero. With F[1] = -10, m = 2 and
    // dt = 0.1, v[1] changes by -0.5.
    case 1:
      v[0] = 0.0;
      v[1] += F[1] * dt / m;
      angular_velo(hs) = 0.0;
      break;
    // Horizontal motion only, the counterpart of case 1.
    case 2:
      v[0] += F[0] * dt / m;
      v[1] = 0.0;
      angular_velo(hs) = 0.0;
      break;
    // Rotation about a centre at rest: T = 6, I = 3 and dt = 0.1 add 0.2 to the angular velocity.
    case 3:
      v[0] = v[1] = 0.0;
      angular_velo(hs) += T * dt / I;
      break;
    default:
      for (int i = 0; i < 2; ++i) v[i] += F[i] * dt / m;
      angular_velo(hs) += T * dt / I;
  }
  // The new velocity is used: starting at rest, the change of -0.5 above moves the centre by -0.05
  // in the same step.
  for (int i = 0; i < 2; ++i) com[i] += v[i] * dt;
  if (dbg) {
    (void)printf("Body index: %d\n", body_index(hs));
    (void)printf("total mass = %f\n", m);
    (void)printf("moment of inertial = %f\n", I);
    (void)printf("torque = %f\n", T);
    (void)printf("force = %f %f\n", F[0], F[1]);
    (void)printf("angular_velo = %f\n", angular_velo(hs));
    (void)printf("center_of_mass = %f  %f\n", com[0], com[1]);
    (void)printf("center_of_mass_velo = %f  %f\n", v[0], v[1]);
  }
}

// Only motion types 3 and 4 are told apart here: 3 spins without moving its centre and 4 is left
// alone; the others translate under the full force.
void move_body3d(HYPER_SURF* hs, const double* F, const double* T, double dt, bool dbg) {
  if (motion_type(hs) == 4) return;
  double m = total_mass(hs);
  double* v = center_of_mass_velo(hs);
  double* com = center_of_mass(hs);
  const double* rd = rotation_direction(hs);
  // Only the torque along the rotation axis counts: T = (5, 0, 6) with axis (0, 0, 1) acts as 6.
  // The axis should have length one, since its length scales the torque.
  angular_velo(hs) += (T[0] * rd[0] + T[1] * rd[1] + T[2] * rd[2]) * dt / mom_inertial(hs);
  for (int i = 0; i < 3; ++i) {
    v[i] = (motion_type(hs) == 3) ? 0.0 : v[i] + F[i] * dt / m;
    com[i] += v[i] * dt;
  }
  if (dbg) {
    (void)printf("torque = %f %f %f\n", T[0], T[1], T[2]);
    (void)printf("force = %f %f %f\n", F[0], F[1], F[2]);
    (void)printf("center_of_mass = %f  %f  %f\n", com[0], com[1], com[2]);
    (void)printf("center_of_mass_velo = %f  %f  %f\n", v[0], v[1], v[2]);
  }
}

}  // namespace

// Sums force and torque per body index over its pieces and over all processes, then moves each
// piece with the totals. The sums are completed before any body moves, so no force is computed
// from a partly moved set of bodies.
void FrontPreAdvance(Front* front) {
  const bool dbg = debugging("rigid_body");
  if (dbg) (void)printf("Entering FrontPreAdvance()\n");
  INTERFACE* intfc = front->interf;
  double dt = front->dt;
  std::vector<HYPER_SURF*> bodies = body_hypersurfaces(intfc);
  // Starting at -1 gives a count of zero when there are no bodies. Indices start at zero, so a
  // highest index of 2 means three rows.
  int num_bodies = -1;
  for (HYPER_SURF* hs : bodies)
    if (body_index(hs) > num_bodies) num_bodies = body_index(hs);
  ++num_bodies;
  // A body may lie on another process only. Taking the maximum gives every process the same row
  // count, which the sums below depend on, and lets all of them leave together when there is no
  // body anywhere.
  pp_global_imax(&num_bodies, 1);
  if (num_bodies <= 0) {
    if (dbg) (void)printf("Leaving FrontPreAdvance()\n");
    return;
  }
  if (front->_compute_force_and_torque == NULL) {
    (void)printf("In FrontPreAdvance2d():\n");
    (void)printf("front->_compute_force_and_torque() not assigned\n");
    clean_up(ERROR);
  }
  double** force = NULL;
  double** torque = NULL;
  bi_array(&force, num_bodies, MAXD, sizeof(double));
  bi_array(&torque, num_bodies, MAXD, sizeof(double));
  for (HYPER_SURF* hs : bodies) {
    // Preset bodies take no forces, so the caller's function is not called for them.
    if (motion_type(hs) == 4) continue;
    double f[MAXD] = {0, 0, 0}, t[MAXD] = {0, 0, 0};
    front->_compute_force_and_torque(front, hs, f, t, dt);
    for (int i = 0; i < MAXD; ++i) {
      // Adding, not assigning, is what brings together the pieces that share a body index.
      force[body_index(hs)][i] += f[i];
      torque[body_index(hs)][i] += t[i];
    }
  }
  // The loop runs over the global count, not over the local bodies, so that each process makes the
  // same sequence of global sums even if it holds none of the bodies.
  for (int b = 0; b < num_bodies; ++b) {
    pp_global_sum(force[b], MAXD);
    pp_global_sum(torque[b], MAXD);
  }
  // Pieces of one body receive identical totals and so get the same changes of velocity. In two
  // dimensions the torque is the single number in column 0.
  for (HYPER_SURF* hs : bodies) {
    if (intfc->dim == 2)
      move_body2d(hs, force[body_index(hs)], torque[body_index(hs)][0], dt, dbg);
    else
      move_body3d(hs, force[body_index(hs)], torque[body_index(hs)], dt, dbg);
  }
  free_these(2, force, torque);
  if (dbg) (void)printf("Leaving FrontPreAdvance()\n");
}
