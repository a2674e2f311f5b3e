// The grid-based rebuild of a three-dimensional interface: the front's rebuild hook and the
// two-component rebuild. The propagated surfaces are cut at the grid edges, the node components
// cleaned of unphysical crossings, and every cube of a box of the expanded dual grid rebuilt; the front
// then gets a fresh copy of the result. Curve points inside the box, which the block rebuild cannot
// keep, are first pushed just outside it.
#include <cmath>

#include "front.h"

namespace {

// How far past the box a curve point (in cells) and a curve side's end (in cells) are pushed.
constexpr double kPointPush = 0.001;
constexpr double kSidePush = 0.0001;

double square(double x) {
  return x * x;
}

int in_closed_box(const double* x, const double* BL, const double* BU) {
  for (int d = 0; d < 3; ++d)
    if (x[d] < BL[d] || x[d] > BU[d]) return NO;
  return YES;
}

void renew_normals_around(POINT* p, TRI* t, INTERFACE* intfc) {
  TRI** ring = NULL;
  const int n = set_tri_list_around_point(p, t, &ring, intfc);
  for (int i = 0; i < n; ++i) set_normal_of_tri(ring[i]);
}

// Moves p out through the nearest face of the box (ties to the earlier face: x-lower, x-upper, y-lower,
// ... z-upper) when it is inside the closed box and not yet moved.
void push_point_off_box(POINT* p, TRI* t, INTERFACE* intfc, const double* BL, const double* BU,
                        const double* h) {
  double* x = Coords(p);
  if (p->sorted || !in_closed_box(x, BL, BU)) return;
  int face = 0;
  double nearest = HUGE_VAL;
  for (int f = 0; f < 6; ++f) {
    const int d = f / 2;
    const double dist = std::fabs(x[d] - ((f % 2 == 0) ? BL[d] : BU[d]));
    if (dist < nearest) {
      nearest = dist;
      face = f;
    }
  }
  const int d = face / 2;
  x[d] = (face % 2 == 0) ? BL[d] - kPointPush * h[d] : BU[d] + kPointPush * h[d];
  set_intfc_modified(intfc);
  p->sorted = YES;
  renew_normals_around(p, t, intfc);
}

// YES when x lies strictly beyond the plane `plane` of direction d (below it for a lower plane).
int beyond(const double* x, int d, double plane, int upper) {
  return upper ? x[d] > plane : x[d] < plane;
}

int within(const double* x, int d, double plane, int upper) {
  return upper ? x[d] < plane : x[d] > plane;
}

// YES when the side a -> b passes round the edge line of the planes (j, upper_j) and (k, upper_k): one
// end beyond the j plane and inside the k plane, the other the other way round, all strictly.
int passes_round(const double* a, const double* b, int j, double pj, int uj, int k, double pk, int uk) {
  return beyond(a, j, pj, uj) && within(b, j, pj, uj) && within(a, k, pk, uk) && beyond(b, k, pk, uk);
}

// The side step: a curve side p -> q of t that passes round an edge line of the box has its end nearer
// to that line moved just outside both planes, staying in t's plane.
void push_side_off_box_edges(POINT* p, POINT* q, TRI* t, INTERFACE* intfc, const double* BL, const double* BU,
                             const double* h) {
  const double* n = Tri_normal(t);
  POINT* moved[2] = {NULL, NULL};
  for (int j = 0; j < 3; ++j) {
    const int k = (j + 1) % 3, l = (j + 2) % 3;
    const double* a = Coords(p);
    const double* b = Coords(q);
    int found = NO, uj = 0, uk = 0;
    for (int pair = 0; pair < 4 && !found; ++pair) {
      uj = pair % 2;
      uk = pair / 2;
      const double pj = uj ? BU[j] : BL[j], pk = uk ? BU[k] : BL[k];
      found = passes_round(a, b, j, pj, uj, k, pk, uk) || passes_round(b, a, j, pj, uj, k, pk, uk);
    }
    if (!found) continue;
    const double ej = uj ? BU[j] : BL[j], ek = uk ? BU[k] : BL[k];
    const double dp = square(a[j] - ej) + square(a[k] - ek);
    const double dq = square(b[j] - ej) + square(b[k] - ek);
    POINT* m = (dp < dq) ? p : q;
    double* x = Coords(m);
    const double nj = uj ? ej + kSidePush * h[j] : ej - kSidePush * h[j];
    const double nk = uk ? ek + kSidePush * h[k] : ek - kSidePush * h[k];
    // A side parallel to l cannot stay in the plane by moving along l: l is kept.
    if (n[l] != 0.0) x[l] -= ((nj - x[j]) * n[j] + (nk - x[k]) * n[k]) / n[l];
    x[j] = nj;
    x[k] = nk;
    set_intfc_modified(intfc);
    moved[(m == p) ? 0 : 1] = m;
  }
  for (POINT* m : moved)
    if (m != NULL) renew_normals_around(m, t, intfc);
}

void set_rebuild_clocks_off_after_failure() {
  stop_clock("reconstruct_intfc3d_in_box");
}

}  // namespace

void rebuild_box3d(INTERFACE* intfc, const RECT_GRID* dual, const RECT_GRID* expanded, int* smin, int* smax) {
  for (int d = 0; d < 3; ++d) {
    if (dual->lbuf[d] != 0)
      smin[d] = dual->lbuf[d] - 1;
    else
      smin[d] = curves_on_bdry_side(d, 0, intfc) ? 1 : 0;
    if (dual->ubuf[d] != 0)
      smax[d] = expanded->gmax[d] - dual->ubuf[d] + 1;
    else
      smax[d] = curves_on_bdry_side(d, 1, intfc) ? expanded->gmax[d] - 1 : expanded->gmax[d];
  }
}

void move_curve_points_off_box3d(INTERFACE* intfc, const double* BL, const double* BU, const double* h) {
  (void)next_point(intfc, NULL, NULL, NULL);
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int i = 0; i < 3; ++i) {
        if (!is_side_bdry(t, i)) continue;
        POINT* p = Point_of_tri(t)[i];
        POINT* q = Point_of_tri(t)[(i + 1) % 3];
        push_point_off_box(p, t, intfc, BL, BU, h);
        push_point_off_box(q, t, intfc, BL, BU, h);
        push_side_off_box_edges(p, q, t, intfc, BL, BU, h);
      }
}

int rebuild_intfc_at_crossings3d(Front* front) {
  switch (front->Redist.tracking_algorithm) {
    case 2:
      return rebuild_intfc_at_crossings3d2(front);
    case 3:
      return rebuild_intfc_at_crossings3d3(front);
    default:
      screen("WARNING: rebuild_intfc_at_crossings3d, call 3 comp recon alg.");
      clean_up(ERROR);
  }
}

int rebuild_intfc_at_crossings3d2(Front* front) {
  INTERFACE* intfc = front->interf;
  INTERFACE_TABLE* T = table_of_intfc(intfc);
  const int saved_interpolate = interpolate_intfc_states(intfc);
  const RECT_GRID saved_grid = T->rect_grid;
  const int saved_fixed = T->fixed_grid;
  debug_print("crx_intfc", "Entered %s()\n", "rebuild_intfc_at_crossings3d");

  RECT_GRID dual;
  set_dual_grid(&dual, front->rect_grid);
  set_size_of_intfc_state(front->sizest);
  set_copy_intfc_states(YES);
  print_storage("Entering rebuild_intfc_at_crossings3d", "crx_store");
  set_expanded_grid(&dual, &T->rect_grid);
  T->fixed_grid = YES;
  const RECT_GRID* G = &T->rect_grid;

  int smin[3], smax[3];
  rebuild_box3d(intfc, &dual, G, smin, smax);
  double BL[3], BU[3];
  for (int d = 0; d < 3; ++d) {
    BL[d] = G->L[d] + smin[d] * G->h[d];
    BU[d] = G->L[d] + smax[d] * G->h[d];
  }
  move_curve_points_off_box3d(intfc, BL, BU, G->h);

  make_interface_topology_lists(intfc);
  set_crx_storage_for_reconstruction(intfc, NO);

  start_clock("insert_grid_crossings3d");
  interpolate_intfc_states(intfc) = YES;
  (void)insert_grid_intfc_crossings(intfc);
  stop_clock("insert_grid_crossings3d");
  print_storage("After insert_grid_crossings3d", "crx_store");

  start_clock("remove_unphysical_crossings3d");
  (void)remove_unphysical_crossings3d(intfc, smin, smax);
  stop_clock("remove_unphysical_crossings3d");

  strip_subdomain_bdry_curves(intfc);

  start_clock("reconstruct_intfc3d_in_box");
  if (!reconstruct_intfc3d_in_box(intfc, smin, smax, YES, NULL)) {
    // The working interface is left to the caller, which must not use it; its grid and crossing
    // storage are put back so that deleting it releases everything.
    set_rebuild_clocks_off_after_failure();
    interpolate_intfc_states(intfc) = saved_interpolate;
    T->rect_grid = saved_grid;
    T->fixed_grid = saved_fixed;
    free_crx_storage(intfc);
    debug_print("crx_intfc", "Left %s()\n", "rebuild_intfc_at_crossings3d");
    return NO;
  }
  stop_clock("reconstruct_intfc3d_in_box");
  print_storage("After reconstruct_intfc3d_in_box", "crx_store");

  interpolate_intfc_states(intfc) = NO;
  install_subdomain_bdry_curves(intfc);
  interpolate_intfc_states(intfc) = saved_interpolate;
  identify_detached_surface_curve_pair(intfc);
  reset_intfc_num_points(intfc);

  T->rect_grid = saved_grid;
  T->fixed_grid = saved_fixed;
  free_crx_storage(intfc);

  front->interf = copy_interface(intfc);
  (void)delete_interface(intfc);
  interface_reconstructed(front->interf) = YES;
  print_storage("After copy_interface", "crx_store");
  debug_print("crx_intfc", "Left %s()\n", "rebuild_intfc_at_crossings3d");
  return YES;
}
