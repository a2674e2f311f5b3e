// Smoothing of three-dimensional surface points: the test whether a point sits badly in its ring of
// neighbours (too far from their mean, or on a fold), and the move towards the ring mean.
#include <cmath>

#include "front.h"
#include "ivec3.h"

// Whether coords lie less than one cell inside the virtual-domain bound of an open side; the first
// such side (x lower, x upper, y lower, ...) gives dir, its outward normal in nor[0..2] and in nor[3]
// the signed distance beyond the bound in cells.
int point_outside_open_bdry(int* dir, double* nor, const double* coords, INTERFACE* intfc) {
  RECT_GRID* gr = computational_grid(intfc);
  for (int k = 0; k < 4; ++k) nor[k] = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double h = gr->h[i];
    if (intfc->rect_bdry_type[i][0] == OPEN_BOUNDARY && coords[i] < gr->VL[i] + h) {
      *dir = i;
      nor[i] = -1.0;
      nor[3] = (gr->VL[i] - coords[i]) / h;
      return YES;
    }
    if (intfc->rect_bdry_type[i][1] == OPEN_BOUNDARY && coords[i] > gr->VU[i] - h) {
      *dir = i;
      nor[i] = 1.0;
      nor[3] = (coords[i] - gr->VU[i]) / h;
      return YES;
    }
  }
  return NO;
}

double smooth_min_tri_area = 0.0;

int compute_smooth_para(SMOOTH_POINT* rec, POINT* p, TRI* tri, SURFACE* s, const SMOOTH_LIMITS* lim) {
  if (Boundary_point(p)) return NO;
  TRI** ring = NULL;
  int n = set_tri_list_around_point(p, tri, &ring, s->interface);
  if (n <= 0) return NO;
  const double* P = Coords(p);
  // The height over side p-n of the apex x.
  auto height = [&](const double* x, const double* nv, double* h) {
    double e[3], d[3];
    sub3(nv, P, e);
    sub3(x, P, d);
    double f = dot3(d, e) / dot3(e, e);
    for (int k = 0; k < 3; ++k) h[k] = d[k] - f * e[k];
  };
  double sum[3] = {0.0, 0.0, 0.0}, perimeter = 0.0, max_cos = -1.0;
  for (int i = 0; i < n; ++i) {
    TRI* T = ring[i];
    int l = vertex_of_tri(T, p);
    const double* nv = Coords(Point_of_tri(T)[(l + 1) % 3]);
    const double* mv = Coords(Point_of_tri(T)[(l + 2) % 3]);
    for (int k = 0; k < 3; ++k) sum[k] += nv[k];
    perimeter += std::sqrt(dist2_3(nv, mv));
    double h1[3], h2[3], e[3];
    height(mv, nv, h1);
    sub3(nv, P, e);
    if (0.5 * std::sqrt(dot3(e, e)) * std::sqrt(dot3(h1, h1)) < smooth_min_tri_area) return NO;
    TRI* Tp = ring[(i + n - 1) % n];
    const double* tv = Coords(Point_of_tri(Tp)[(vertex_of_tri(Tp, p) + 1) % 3]);
    height(tv, nv, h2);
    double c = dot3(h1, h2) / (std::sqrt(dot3(h1, h1)) * std::sqrt(dot3(h2, h2)));
    if (c > max_cos) max_cos = c;
  }
  double avg[3], d[3];
  for (int k = 0; k < 3; ++k) avg[k] = sum[k] / n;
  sub3(avg, P, d);
  double ratio = std::sqrt(dot3(d, d)) / perimeter;
  if (!(ratio > lim->ratio_limit) && !(max_cos > lim->cos_limit)) return NO;
  rec->p = p;
  rec->tri = tri;
  for (int k = 0; k < 3; ++k) rec->average[k] = avg[k];
  rec->dist_ratio = (ratio > lim->ratio_limit) ? ratio : -1.0;
  rec->max_cos = (max_cos > lim->cos_limit) ? max_cos : -1.0;
  return YES;
}

void compute_point_smooth(SMOOTH_POINT* rec, const SMOOTH_LIMITS* lim, INTERFACE* intfc) {
  double w = lim->weight;
  double* P = Coords(rec->p);
  for (int k = 0; k < 3; ++k) P[k] = w * rec->average[k] + (1.0 - w) * P[k];
  TRI** ring = NULL;
  int n = set_tri_list_around_point(rec->p, rec->tri, &ring, intfc);
  for (int i = 0; i < n; ++i) set_normal_of_tri(ring[i]);
}
