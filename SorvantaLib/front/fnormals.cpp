// Choosing normal and tangent methods by name (an interface read back installs the methods its print
// names), and the front's point averaging, which averages states along with positions. Method names
// are the constant names of the method table, so copies of records may share them freely.
#include <cstring>

#include "front.h"

struct NormalMethod {
  const char* key;  // substring that selects the method
  NORMAL_FUNCTION function;
  const char* name;  // name recorded with the method
};

// Searched in this order: the first key found in a name decides.
static const NormalMethod Normal_methods[] = {
    {"normal1d", normal1d, "normal1d"},
    {"first_order_normal2d", first_order_normal2d, "first_order_normal2d"},
    {"wlsp_normal2d", f_wlsp_normal, "f_wlsp_normal"},
    {"area_weighted_normal3d", f_area_weighted_normal3d, "f_area_weighted_normal3d"},
    {"plane_fit_normal3d", f_plane_fit_normal3d, "f_plane_fit_normal3d"},
    {"sine_weighted_normal3d", f_sine_weighted_normal3d, "f_sine_weighted_normal3d"},
    {"wlsp_normal", f_wlsp_normal, "f_wlsp_normal"},
};

struct TangentMethod {
  const char* name;
  TANGENT_FUNCTION function;
};

static const TangentMethod Tangent_methods[] = {
    {"f_lagrangian_tangent", f_lagrangian_tangent},
    {"f_tangent", f_tangent},
    {"f_wlsp_tangent", f_wlsp_tangent},
};

void f_set_normal_function(const char* name, NORMAL_FUNCTION* func, const char** func_name, INTERFACE*) {
  if (strcmp(name, "none") == 0) {
    *func = NULL;
    *func_name = NULL;
    return;
  }
  for (const NormalMethod& m : Normal_methods) {
    if (strstr(name, m.key) == NULL) continue;
    *func = m.function;
    *func_name = m.name;
    return;
  }
  screen("ERROR in f_set_normal_function(), unknown normal function %s\n", name);
  clean_up(ERROR);
}

void f_set_tangent_function(const char* name, TANGENT_FUNCTION* func, const char** func_name, INTERFACE*) {
  if (strcmp(name, "none") == 0) {
    *func = NULL;
    *func_name = NULL;
    return;
  }
  for (const TangentMethod& m : Tangent_methods) {
    if (strcmp(name, m.name) != 0) continue;
    *func = m.function;
    *func_name = m.name;
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Point averaging

static int Full_average = YES;

void set_full_average(int yes_no) {
  Full_average = yes_no;
}

int full_average() {
  return Full_average;
}

// Work states of the averaging, grown when a larger state size comes along.
static Locstate Avg_left, Avg_right;
static size_t Avg_left_size, Avg_right_size;

static void set_averaged(Locstate sl, Locstate sr, size_t sizest) {
  if (sl != NULL) sv_assign(sl, Avg_left, sizest);
  if (sr != NULL) sv_assign(sr, Avg_right, sizest);
}

// Other curves of the interface that join the two nodes of c take the averages at those nodes.
static void average_parallel_curves(CURVE* c, size_t sizest) {
  for (CURVE** cc = c->interface->curves; cc && *cc; ++cc) {
    if (*cc == c) continue;
    int same = ((*cc)->start == c->start && (*cc)->end == c->end) ||
               ((*cc)->start == c->end && (*cc)->end == c->start);
    if (!same) continue;
    set_averaged(left_start_state(*cc), right_start_state(*cc), sizest);
    set_averaged(left_end_state(*cc), right_end_state(*cc), sizest);
  }
}

// Along the bond on the triangle side between p1 and p2, the states seen from every other surface.
static void average_along_bond_of_side(POINT* p1, POINT* p2, TRI* tri, HYPER_SURF* hs, size_t sizest) {
  int i1 = -1, i2 = -1;
  for (int i = 0; i < 3; ++i) {
    if (Point_of_tri(tri)[i] == p1) i1 = i;
    if (Point_of_tri(tri)[i] == p2) i2 = i;
  }
  if (i1 < 0 || i2 < 0) {
    screen("ERROR in f_average_points(), invalid vertex\n");
    clean_up(ERROR);
  }
  int side = ((i1 + 1) % 3 == i2) ? i1 : i2;
  if (!is_side_bdry(tri, side)) return;
  BOND_TRI* btri = Bond_tri_on_side(tri, side);
  if (btri == NULL || btri->bond == NULL) return;
  for (BOND_TRI** bt = Bond_tris(btri->bond); bt && *bt; ++bt) {
    if ((*bt)->surface == Surface_of_hs(hs)) continue;
    set_averaged(left_start_btri_state(*bt), right_start_btri_state(*bt), sizest);
    set_averaged(left_end_btri_state(*bt), right_end_btri_state(*bt), sizest);
  }
}

POINT* f_average_points(int newpoint, POINT* p1, HYPER_SURF_ELEMENT* hse1, HYPER_SURF* hs1, POINT* p2,
                        HYPER_SURF_ELEMENT* hse2, HYPER_SURF* hs2) {
  POINT* pm = i_average_points(newpoint, p1, hse1, hs1, p2, hse2, hs2);
  INTERFACE* intfc = (hs1 != NULL && hs1->interface != NULL) ? hs1->interface : current_interface();
  size_t sizest = size_of_state(intfc);
  if (sizest == 0) return pm;
  ensure_work_state(intfc, &Avg_left, &Avg_left_size, sizest);
  ensure_work_state(intfc, &Avg_right, &Avg_right_size, sizest);
  Locstate sl1, sr1, sl2, sr2;
  slsr(p1, hse1, hs1, &sl1, &sr1);
  slsr(p2, hse2, hs2, &sl2, &sr2);
  bi_interpolate_intfc_states(intfc, 0.5, 0.5, Coords(p1), sl1, Coords(p2), sl2, Avg_left);
  bi_interpolate_intfc_states(intfc, 0.5, 0.5, Coords(p1), sr1, Coords(p2), sr2, Avg_right);
  if (pm != NULL) {
    set_averaged(left_state(pm), right_state(pm), sizest);
  } else if (Full_average || (!Boundary_point(p1) && !Boundary_point(p2))) {
    set_averaged(sl1, sr1, sizest);
    set_averaged(sl2, sr2, sizest);
  }
  if (hse1 == NULL || hse1 != hse2 || hs1 != hs2) return pm;
  if (intfc->dim == 2) {
    CURVE* c = Curve_of_hs(hs1);
    BOND* b = Bond_of_hse(hse1);
    int ends = (b->start == p1 && b->end == p2) || (b->start == p2 && b->end == p1);
    if (c->first == b && c->last == b && ends) average_parallel_curves(c, sizest);
  } else if (intfc->dim == 3 && Boundary_point(p1) && Boundary_point(p2)) {
    average_along_bond_of_side(p1, p2, Tri_of_hse(hse1), hs1, sizest);
  }
  return pm;
}

void reset_averaging_for_tests() {
  Full_average = YES;
}
