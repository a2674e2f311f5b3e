// Grids of a three-dimensional interface for buffer exchanges within one process.
#ifndef FRONT_SCATTER3D_SUPPORT_H
#define FRONT_SCATTER3D_SUPPORT_H

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "front.h"

/// Gives intfc the computational grid [L, U] with gmax cells and the given buffer widths (copied to
/// *grid), and a topological grid one cell beyond its virtual domain on every side.
inline void scatter3d_set_grids(INTERFACE* intfc, RECT_GRID* grid, const double* L, const double* U,
                                const int* gmax, const int* lbuf, const int* ubuf) {
  set_rect_grid(L, U, L, U, lbuf, ubuf, gmax, 3, remap_info(), grid);
  set_computational_grid(intfc, grid);
  RECT_GRID top;
  double VL[3], VU[3];
  int tmax[3], none[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    VL[i] = grid->VL[i] - grid->h[i];
    VU[i] = grid->VU[i] + grid->h[i];
    tmax[i] = (int)std::lround((VU[i] - VL[i]) / grid->h[i]);
  }
  set_rect_grid(VL, VU, VL, VU, none, none, tmax, 3, remap_info(), &top);
  set_topological_grid(intfc, &top);
}

/// Makes front a one-process front (a 1 x 1 x 1 process grid pp) over intfc with grid and states
/// of two doubles, for the first form of the exchange.
inline void scatter3d_attach_front(Front* front, PP_GRID* pp, RECT_GRID* grid, INTERFACE* intfc) {
  intfc->reconstructed_on_grid = NO;
  pp->gmax[0] = pp->gmax[1] = pp->gmax[2] = 1;
  pp->Global_grid.dim = 3;
  front->rect_grid = grid;
  front->interf = intfc;
  front->pp_grid = pp;
  front->sizest = 2 * sizeof(double);
}

/// The distinct vertex positions of the interface's tris, sorted.
inline std::vector<std::array<double, 3>> scatter3d_vertices(INTERFACE* intfc) {
  std::set<POINT*> seen;
  std::vector<std::array<double, 3>> v;
  for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp)
    for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next)
      for (int k = 0; k < 3; ++k)
        if (seen.insert(Point_of_tri(t)[k]).second) {
          const double* c = Coords(Point_of_tri(t)[k]);
          v.push_back({c[0], c[1], c[2]});
        }
  std::sort(v.begin(), v.end());
  return v;
}

/// No two tris of the interface with the same three vertex positions (to 1e-8), so no tri twice.
inline bool scatter3d_no_tri_twice(INTERFACE* intfc) {
  std::set<std::array<long long, 9>> keys;
  for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp)
    for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next) {
      std::array<std::array<double, 3>, 3> v;
      for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) v[k][i] = Coords(Point_of_tri(t)[k])[i];
      std::sort(v.begin(), v.end());
      std::array<long long, 9> key;
      for (int k = 0; k < 9; ++k) key[k] = std::llround(v[k / 3][k % 3] * 1e8);
      if (!keys.insert(key).second) return false;
    }
  return true;
}

#endif
