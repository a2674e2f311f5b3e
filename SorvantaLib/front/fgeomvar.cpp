// Normal methods of the front (one- and two-dimensional first-order normals, the least-squares normal
// and curvature computed lazily for the whole interface, the three-dimensional normals of the
// interface layer), their selection on a made interface, the principal tangent of a surface point,
// the tangential stencil and the length of the scalar waves.
#include <cmath>

#include "front.h"

void normal1d(POINT*, HSE*, HS*, double* nor, Front*) {
  nor[0] = 1.0;
}

void first_order_normal2d(POINT* p, HSE* hse, HS* hs, double* nor, Front* front) {
  double t[MAXD];
  tangent(p, Bond_of_hse(hse), Curve_of_hs(hs), t, front);
  nor[0] = t[1];
  nor[1] = -t[0];
}

void f_area_weighted_normal3d(POINT* p, HSE* hse, HS* hs, double* nor, Front*) {
  area_weighted_normal3d(p, hse, hs, nor);
}

void f_sine_weighted_normal3d(POINT* p, HSE* hse, HS* hs, double* nor, Front*) {
  sine_weighted_normal3d(p, hse, hs, nor);
}

void f_plane_fit_normal3d(POINT* p, HSE* hse, HS* hs, double* nor, Front*) {
  plane_fit_normal3d(p, hse, hs, nor);
}

// ---------------------------------------------------------------------------------------------
// Least-squares normals and curvature

namespace {

// Where the least-squares geometry of p is kept: in 2-D at a node position the curve's node values.
double* stored_normal(POINT* p, HS* hs, int dim) {
  if (dim == 2) {
    CURVE* c = Curve_of_hs(hs);
    if (p == c->start->posn) return start_normal(c);
    if (p == c->end->posn) return end_normal(c);
  }
  return normal_at_point(p);
}

double* stored_curvature(POINT* p, HS* hs, int dim) {
  if (dim == 2) {
    CURVE* c = Curve_of_hs(hs);
    if (p == c->start->posn) return &start_curvature(c);
    if (p == c->end->posn) return &end_curvature(c);
  }
  return &p->curvature;
}

void set_geometry_2d(Front* front, INTERFACE* intfc) {
  POINT* p;
  HSE* hse;
  HS* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    if (WLSP_compute_normal2d(p, hse, hs)) continue;
    double t[MAXD];
    f_tangent(p, Bond_of_hse(hse), Curve_of_hs(hs), t, front);
    double* nor = stored_normal(p, hs, 2);
    nor[0] = t[1];
    nor[1] = -t[0];
    double* kappa = stored_curvature(p, hs, 2);
    *kappa = f_mean_curvature_at_point2d(p, hse, hs, front);
    if (debugging("wlsp_curvature")) {
      (void)printf("WLSP_compute_normal2d() failed\n");
      (void)printf("Setting first order one\n");
      (void)printf("normal = %f %f\n", nor[0], nor[1]);
      (void)printf("curvature = %f\n", *kappa);
      print_curve(Curve_of_hs(hs));
    }
  }
}

void set_geometry_3d(Front* front, INTERFACE* intfc) {
  POINT* p;
  HSE* hse;
  HS* hs;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) (void)WLSP_compute_normal3d0(p, hse, hs);
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) {
    if (WLSP_compute_normal3d(p, hse, hs)) continue;
    double nor[MAXD];
    sine_weighted_normal3d(p, hse, hs, nor);
    for (int i = 0; i < 3; ++i) normal_at_point(p)[i] = nor[i];
    p->curvature = f_mean_curvature_at_point3d(p, hse, hs, front);
  }
}

// Recomputes the stored geometry of an interface whose points or bonds changed since it was last
// computed. Keyed on its own mark, not on the modified flag, which the topology-list builders clear
// before any normal is asked for. The mark is cleared first, so that the fallback methods read
// stored values instead of starting again.
void update_wlsp_geometry(Front* front, INTERFACE* intfc) {
  if (!intfc->geom_outdated[0]) return;
  intfc->geom_outdated[0] = intfc->geom_outdated[1] = NO;
  f_WLSP_set_intfc_geom(front, intfc);
}

}  // namespace

void f_WLSP_set_intfc_geom(Front* front, INTERFACE* intfc) {
  debug_print("wlsp_curvature", "Entering WLSP_set_intfc_geom()\n");
  if (intfc->dim == 3)
    set_geometry_3d(front, intfc);
  else if (intfc->dim == 2)
    set_geometry_2d(front, intfc);
  debug_print("wlsp_curvature", "Leaving WLSP_set_intfc_geom()\n");
}

void f_wlsp_normal(POINT* p, HSE*, HS* hs, double* nor, Front* front) {
  INTERFACE* intfc = hs->interface;
  update_wlsp_geometry(front, intfc);
  const double* stored = stored_normal(p, hs, intfc->dim);
  for (int i = 0; i < intfc->dim; ++i) nor[i] = stored[i];
}

double f_wlsp_curvature(POINT* p, HSE*, HS* hs, Front* front) {
  INTERFACE* intfc = hs->interface;
  update_wlsp_geometry(front, intfc);
  return *stored_curvature(p, hs, intfc->dim);
}

void copy_stored_geometry(POINT* from, HS* hs, POINT* to) {
  const int dim = (hs != NULL && hs->interface != NULL) ? hs->interface->dim : 0;
  const double* nor = stored_normal(from, hs, dim);
  for (int i = 0; i < MAXD; ++i) normal_at_point(to)[i] = nor[i];
  to->curvature = *stored_curvature(from, hs, dim);
}

// ---------------------------------------------------------------------------------------------
// Selection on a made interface

namespace {

// What a normal code installs: a normal method, a curvature method, or both (NULL: kept).
struct GeomChoice {
  int code;
  NORMAL_FUNCTION normal;
  CURVATURE_FUNCTION curvature;
};

const GeomChoice Choices2d[] = {
    {FIRST_ORDER_NORMAL, first_order_normal2d, f_mean_curvature_at_point2d},
    {AREA_WEIGHTED_NORMAL, NULL, f_wlsp_curvature},
    {WLSP_NORMAL, f_wlsp_normal, NULL},
};

const GeomChoice Choices3d[] = {
    {FIRST_ORDER_NORMAL, NULL, f_mean_curvature_at_point3d},
    {AREA_WEIGHTED_NORMAL, f_area_weighted_normal3d, f_wlsp_curvature},
    {SINE_WEIGHTED_NORMAL, f_sine_weighted_normal3d, NULL},
    {PLANE_FIT_NORMAL, f_plane_fit_normal3d, NULL},
    {WLSP_NORMAL, f_wlsp_normal, NULL},
};

template <size_t N>
void apply_choice(const GeomChoice (&choices)[N], int code, F_USER_HOOKS* fuh) {
  for (const GeomChoice& ch : choices) {
    if (ch.code != code) continue;
    if (ch.normal != NULL) fuh->normal_function = ch.normal;
    if (ch.curvature != NULL) fuh->mean_curvature_at_point = ch.curvature;
  }
}

}  // namespace

void FrontSetGeomVarMethods(Front* front, int tangent_code, int normal_code) {
  F_USER_HOOKS* fuh = &f_user_interface(front->interf);
  if (front->rect_grid->dim == 2) {
    if (tangent_code == LINEAR_SECANT || tangent_code == LANGRANGIAN_INTERPOLANT ||
        tangent_code == WLSP_TANGENT)
      fuh->tangent_function = f_wlsp_tangent;
    apply_choice(Choices2d, normal_code, fuh);
  } else if (front->rect_grid->dim == 3) {
    apply_choice(Choices3d, normal_code, fuh);
  }
}

// ---------------------------------------------------------------------------------------------
// Principal tangent, stencil, wave length

void f_principal_tangent(POINT*, HSE*, HS* hs, double* nor, double* t) {
  int dim = (hs != NULL && hs->interface != NULL) ? hs->interface->dim : 3;
  if (dim == 1) {
    t[0] = 0.0;
    return;
  }
  int c = 0, a = dim - 1;
  for (int i = 1; i < dim; ++i) {
    if (nor[i] > nor[c]) c = i;
    if (nor[i] < nor[a]) a = i;
  }
  for (int i = 0; i < dim; ++i) t[i] = 0.0;
  t[c] = -nor[a];
  t[a] = nor[c];
  double len = mag_vector(t, dim);
  if (len > 0.0)
    for (int i = 0; i < dim; ++i) t[i] /= len;
}

Tan_stencil* alloc_tan_stencil(Front* front, int nrad) {
  int npts = 2 * nrad + 1;
  // The record, six arrays of npts entries and the direction, in one block.
  size_t bytes =
      sizeof(Tan_stencil) + 5 * npts * sizeof(POINTER) + npts * sizeof(double) + MAXD * sizeof(double);
  Tan_stencil* sten = NULL;
  array_T("&store", (POINTER)&sten, 1, (int)bytes, 1);
  char* block = (char*)sten;
  size_t at = sizeof(Tan_stencil);
  auto carve = [&](size_t size) {
    char* q = block + at;
    at += size;
    return q;
  };
  sten->npts = npts;
  sten->p = (POINT**)carve(npts * sizeof(POINT*)) + nrad;
  sten->hse = (HSE**)carve(npts * sizeof(HSE*)) + nrad;
  sten->hs = (HS**)carve(npts * sizeof(HS*)) + nrad;
  sten->left_states = (Locstate*)carve(npts * sizeof(Locstate)) + nrad;
  sten->right_states = (Locstate*)carve(npts * sizeof(Locstate)) + nrad;
  sten->t = (double*)carve(npts * sizeof(double)) + nrad;
  sten->dir = (double*)carve(MAXD * sizeof(double));
  for (int i = -nrad; i <= nrad; ++i) {
    sten->p[i] = Static_point(front->interf);
    sten->left_states[i] = left_state(sten->p[i]);
    sten->right_states[i] = right_state(sten->p[i]);
  }
  return sten;
}

void set_default_tan_stencil(Tan_stencil* sten) {
  int nrad = sten->npts / 2;
  for (int i = -nrad; i <= nrad; ++i) {
    sten->hse[i] = NULL;
    sten->hs[i] = NULL;
    sten->t[i] = -HUGE_VAL;
  }
  sten->curvature = 0.0;
}
