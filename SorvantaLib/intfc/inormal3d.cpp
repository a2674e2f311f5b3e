// Normals at surface points: the least-squares plane fit (also along a wall curve), the area-weighted
// and the sine-weighted (Nelson Max's) normals. Plane fit and area weighting answer from the point's
// cached `nor` while its interface is unmodified and the cache is finite. A computation that collects
// the ring records it in Tri_list_at_vertex; one that answers from the cache clears that record.
#include <cmath>
#include <vector>

#include "int.h"

TRI_LIST_AT_VERTEX Tri_list_at_vertex = {NULL, NULL, 0};

namespace {

int OmitVertexInPlaneFit = NO;

INTERFACE* interface_of(HYPER_SURF* hs) {
  return (hs != NULL && hs->interface != NULL) ? hs->interface : current_interface();
}

void set_unit(const double* v, double* out) {
  double len = mag_vector(v, 3);
  for (int k = 0; k < 3; ++k) out[k] = (len > 0.0) ? v[k] / len : 0.0;
}

void store_point_normal(POINT* p, const double* nor) {
  for (int k = 0; k < 3; ++k) normal_at_point(p)[k] = nor[k];
}

// The cached normal of p while its interface is unmodified: copied into nor, the ring record cleared.
bool cached_normal(POINT* p, INTERFACE* intfc, double* nor) {
  if (intfc->modified != NO || !std::isfinite(normal_at_point(p)[0])) return false;
  for (int k = 0; k < 3; ++k) nor[k] = normal_at_point(p)[k];
  Tri_list_at_vertex.p = NULL;
  Tri_list_at_vertex.tris = NULL;
  Tri_list_at_vertex.num_tris = 0;
  return true;
}

// Collects the ring of p from t and records it; the count, or -1 when the ring is inconsistent (then
// nothing is recorded).
int record_ring(POINT* p, TRI* t, INTERFACE* intfc) {
  TRI** tris = NULL;
  int n = set_tri_list_around_point(p, t, &tris, intfc);
  Tri_list_at_vertex.p = (n > 0) ? p : NULL;
  Tri_list_at_vertex.tris = (n > 0) ? tris : NULL;
  Tri_list_at_vertex.num_tris = (n > 0) ? n : 0;
  return n;
}

// Adds the vertex before p in t when the side of t ending at p lies on a bond.
void add_vertex_before_bond_side(const TRI* t, const POINT* p, std::vector<const double*>& pts) {
  int i = vertex_of_tri(t, p);
  if (i >= 0 && is_side_bdry(t, (i + 2) % 3)) pts.push_back(Coords(Point_of_tri(t)[(i + 2) % 3]));
}

// Adds the vertex after p in each of tris[0..n).
void add_vertices_after(TRI* const* tris, int n, const POINT* p, std::vector<const double*>& pts) {
  for (int j = 0; j < n; ++j) {
    int i = vertex_of_tri(tris[j], p);
    if (i >= 0) pts.push_back(Coords(Point_of_tri(tris[j])[(i + 1) % 3]));
  }
}

// Unit normal of the plane fitted through pts, oriented like `ref`; with fewer than three points no
// plane is fixed and the unit of `ref` is the answer.
void fit_plane_normal(const std::vector<const double*>& pts, const double* ref, double* nor) {
  if (pts.size() < 3) {
    set_unit(ref, nor);
    return;
  }
  double center[3], lambda[3], rows[3][3];
  double* r[3] = {rows[0], rows[1], rows[2]};
  affine_fit(pts.data(), 3, (int)pts.size(), ref, center, r, lambda);
  for (int k = 0; k < 3; ++k) nor[k] = rows[2][k];
}

}  // namespace

// Test support: no recorded ring, no pending omission.
void reset_normals_for_tests() {
  Tri_list_at_vertex = {NULL, NULL, 0};
  OmitVertexInPlaneFit = NO;
}

void omit_vertex_in_plane_fit() {
  OmitVertexInPlaneFit = YES;
}

void plane_fit_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* nor) {
  INTERFACE* intfc = interface_of(hs);
  int omit = OmitVertexInPlaneFit;
  OmitVertexInPlaneFit = NO;
  if (cached_normal(p, intfc, nor)) return;
  TRI* tri = Tri_of_hse(hse);
  int n = record_ring(p, tri, intfc);
  static std::vector<const double*> pts;
  pts.clear();
  if (n > 0) {
    if (!omit) pts.push_back(Coords(p));
    add_vertices_after(Tri_list_at_vertex.tris, n, p, pts);
    // An open fan runs from the triangle whose side from p lies on a bond to the one whose side into
    // p does; the vertex before p in the last one is the fan's other boundary vertex.
    add_vertex_before_bond_side(Tri_list_at_vertex.tris[n - 1], p, pts);
  }
  fit_plane_normal(pts, Tri_normal(tri), nor);
  store_point_normal(p, nor);
}

void plane_fit_normal3d_along_wall(double* nor, POINT* p, TRI** wall_tris, int nw, TRI** extra_tris, int ne) {
  std::vector<const double*> pts;
  if (nw > 0) add_vertex_before_bond_side(wall_tris[0], p, pts);
  add_vertices_after(wall_tris, nw, p, pts);
  if (ne >= 2) add_vertices_after(extra_tris, ne - 1, p, pts);
  const double zero[3] = {0.0, 0.0, 0.0};
  fit_plane_normal(pts, (nw > 0) ? Tri_normal(wall_tris[0]) : zero, nor);
}

void area_weighted_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* nor) {
  INTERFACE* intfc = interface_of(hs);
  if (cached_normal(p, intfc, nor)) return;
  int n = record_ring(p, Tri_of_hse(hse), intfc);
  double sum[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j < n; ++j) {
    const double* tn = Tri_normal(Tri_list_at_vertex.tris[j]);
    double area = 0.5 * mag_vector(tn, 3);
    for (int k = 0; k < 3; ++k) sum[k] += tn[k] * area;
  }
  if (n <= 0)
    set_unit(Tri_normal(Tri_of_hse(hse)), nor);
  else
    set_unit(sum, nor);
  store_point_normal(p, nor);
}

void sine_weighted_normal3d(POINT* p, HYPER_SURF_ELEMENT* hse, HYPER_SURF* hs, double* nor) {
  INTERFACE* intfc = interface_of(hs);
  bool db = debugging("db_nor");
  if (db) {
    screen("#db_nor test\n");
    print_general_vector("pt=", Coords(p), 3, "\n");
    screen("modified = %d  nor[0] = %24.16e\n", intfc->modified, normal_at_point(p)[0]);
    print_general_vector("nor=", normal_at_point(p), 3, "\n");
    screen("db_nor reach\n");
  }
  int n = record_ring(p, Tri_of_hse(hse), intfc);
  if (n <= 0)
    set_unit(Tri_normal(Tri_of_hse(hse)), nor);
  else
    set_nel_max_normal(p, Tri_list_at_vertex.tris, n, nor);
  store_point_normal(p, nor);
  if (db) {
    screen("calc af\n");
    print_general_vector("nor=", nor, 3, "\n");
  }
}

void set_nel_max_normal(POINT* p, TRI** tris, int n, double* nor) {
  double sum[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j < n; ++j) {
    TRI* t = tris[j];
    int i = vertex_of_tri(t, p);
    if (i < 0) continue;
    const double* tn = Tri_normal(t);
    if (debugging("db_nor")) print_general_vector("tnor=", tn, 3, "\n");
    double e1[3], e2[3];
    for (int k = 0; k < 3; ++k) {
      e1[k] = Coords(Point_of_tri(t)[(i + 1) % 3])[k] - Coords(p)[k];
      e2[k] = Coords(Point_of_tri(t)[(i + 2) % 3])[k] - Coords(p)[k];
    }
    double l1 = mag_vector(e1, 3), l2 = mag_vector(e2, 3), ln = mag_vector(tn, 3);
    if (l1 == 0.0 || l2 == 0.0 || ln == 0.0) continue;  // a degenerate triangle has no direction
    double c = std::fmax(-1.0, std::fmin(1.0, scalar_product(e1, e2, 3) / (l1 * l2)));
    double w = std::sin(std::acos(c)) / (l1 * l2 * ln);
    for (int k = 0; k < 3; ++k) sum[k] += tn[k] * w;
  }
  set_unit(sum, nor);
}

void set_normal_from_tris(POINT* p, TRI** tris, int n, double* nor) {
  set_nel_max_normal(p, tris, n, nor);
}

int tri_list_computed_by_normal(POINT* p, TRI* tri, TRI*** tris, INTERFACE* intfc) {
  if (Tri_list_at_vertex.p == NULL) record_ring(p, tri, intfc);
  *tris = Tri_list_at_vertex.tris;
  return Tri_list_at_vertex.num_tris;
}
