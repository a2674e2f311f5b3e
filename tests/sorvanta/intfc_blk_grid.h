// A surface built block by block from a field on a cubic grid, the way a rebuild drives the block
// builders: node components from the field's sign, one crossing point per crossed grid edge at the
// field's root on it, the two-component builder and the stitching to the lower neighbours per block,
// then the closing of null-side pairs and the cut of the surface's list. Shared by the tests and
// the benchmark; the field loop visits every cube, the library calls are timed apart.
#ifndef SORVANTA_TESTS_INTFC_BLK_GRID_H
#define SORVANTA_TESTS_INTFC_BLK_GRID_H

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "int.h"

struct BlkGrid {
  int n = 0;                                   // cells per axis
  double lo[3] = {};                           // lower corner
  double h = 0;                                // spacing
  std::function<double(const double*)> field;  // negative inside (component 1), positive outside (2)
  SURFACE* s = nullptr;
  BLK_INFO info{};
  SURFACE* surfs[1] = {};
  TRI* cur_tris[1] = {};
  BLK_CRX* blk = nullptr;
  std::vector<int> comp;                    // per node
  std::vector<POINT*> edge_points[3];       // per axis, per edge (indexed by its lower node)
  std::vector<BLK_TRI> mem;                 // on-front blocks
  std::vector<int> block_of;                // per cell: index into mem, -1 off the front
  std::vector<std::array<int, 3>> cell_of;  // per on-front block: its cell
  // Results of the last build.
  double volume = 0, area = 0, library_seconds = 0;
  int on_front = 0;
  int null_sides_before_closing = 0, null_sides_after_closing = 0;  // summed over the blocks

  int node(int i, int j, int k) const { return (i * (n + 1) + j) * (n + 1) + k; }
  int cell(int i, int j, int k) const { return (i * n + j) * n + k; }
  void node_coords(int i, int j, int k, double* x) const {
    x[0] = lo[0] + i * h, x[1] = lo[1] + j * h, x[2] = lo[2] + k * h;
  }
  BLK_TRI* block(int i, int j, int k) {
    if (i < 0 || j < 0 || k < 0 || i >= n || j >= n || k >= n) return nullptr;
    int b = block_of[(size_t)cell(i, j, k)];
    return (b < 0) ? nullptr : &mem[(size_t)b];
  }
};

// The root of f between a (f(a) = fa) and b, to rounding.
inline double edge_root(const std::function<double(const double*)>& f, const double* a, const double* b,
                        double fa, double fb, double* x) {
  double t0 = 0, t1 = 1;
  for (int it = 0; it < 200 && t1 - t0 > 1e-16; ++it) {
    double t = (fa * t1 - fb * t0) / (fa - fb);  // false position with bisection safeguard
    if (!(t > t0 && t < t1) || it % 2) t = 0.5 * (t0 + t1);
    for (int d = 0; d < 3; ++d) x[d] = a[d] + t * (b[d] - a[d]);
    double ft = f(x);
    if (ft == 0) return t;
    if ((ft < 0) == (fa < 0))
      t0 = t, fa = ft;
    else
      t1 = t, fb = ft;
  }
  double t = 0.5 * (t0 + t1);
  for (int d = 0; d < 3; ++d) x[d] = a[d] + t * (b[d] - a[d]);
  return t;
}

// Sets up the grid over the current three-dimensional interface with a new surface (1 inside, 2
// outside).
inline void init_blk_grid(BlkGrid* g, int n, const double* lo, double h,
                          std::function<double(const double*)> field) {
  g->n = n;
  for (int d = 0; d < 3; ++d) g->lo[d] = lo[d];
  g->h = h;
  g->field = std::move(field);
  g->s = make_surface(1, 2, NULL, NULL);
  g->surfs[0] = g->s;
  g->info.surfs = g->surfs;
  g->info.cur_tris = g->cur_tris;
  g->info.num_surfs = 1;
  g->info.do_volume_frac = YES;
  g->blk = alloc_blk_crx(YES);
  for (auto& e : g->edge_points) e.assign((size_t)(n + 1) * (n + 1) * (n + 1), nullptr);
}

// Builds the surface of the field: reuse YES writes over the surface's old triangles.
inline void build_blk_grid(BlkGrid* g, int reuse) {
  typedef std::chrono::steady_clock clock;
  int n = g->n;
  g->comp.assign((size_t)(n + 1) * (n + 1) * (n + 1), 0);
  std::vector<double> value(g->comp.size());
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= n; ++k) {
        double x[3];
        g->node_coords(i, j, k, x);
        value[(size_t)g->node(i, j, k)] = g->field(x);
        g->comp[(size_t)g->node(i, j, k)] = (value[(size_t)g->node(i, j, k)] < 0) ? 1 : 2;
      }
  // One point per crossed edge, moved into place when an earlier build left one there.
  for (int d = 0; d < 3; ++d)
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j)
        for (int k = 0; k <= n; ++k) {
          int e[3] = {i, j, k};
          e[d] += 1;
          POINT*& p = g->edge_points[d][(size_t)g->node(i, j, k)];
          if (e[d] > n || g->comp[(size_t)g->node(i, j, k)] == g->comp[(size_t)g->node(e[0], e[1], e[2])]) {
            p = nullptr;
            continue;
          }
          double a[3], b[3], x[3];
          g->node_coords(i, j, k, a);
          g->node_coords(e[0], e[1], e[2], b);
          edge_root(g->field, a, b, value[(size_t)g->node(i, j, k)], value[(size_t)g->node(e[0], e[1], e[2])],
                    x);
          if (p == nullptr) {
            p = Point(x);
          } else {
            for (int c = 0; c < 3; ++c) Coords(p)[c] = x[c];
          }
        }
  g->mem.clear();
  g->cell_of.clear();
  g->block_of.assign((size_t)n * n * n, -1);
  g->volume = g->area = g->library_seconds = 0;
  g->on_front = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        int ones = 0;
        for (int c = 0; c < 8; ++c)
          ones += g->comp[(size_t)g->node(i + (c >> 2), j + ((c >> 1) & 1), k + (c & 1))] == 1;
        if (ones == 0 || ones == 8) continue;
        g->block_of[(size_t)g->cell(i, j, k)] = (int)g->mem.size();
        g->mem.push_back(BLK_TRI{});
        g->cell_of.push_back({i, j, k});
      }
  g->on_front = (int)g->mem.size();
  double cell = g->h * g->h * g->h;
  BLK_CRX* blk = g->blk;
  auto start = clock::now();
  start_surface_rebuild(&g->info, 0, reuse);
  g->library_seconds += std::chrono::duration<double>(clock::now() - start).count();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        BLK_TRI* bt = g->block(i, j, k);
        if (bt == nullptr) {
          if (g->comp[(size_t)g->node(i, j, k)] == 1) g->volume += cell;
          continue;
        }
        blk->blk_info = &g->info;
        bt->blk_info = &g->info;
        int nv1 = 0;
        for (int c = 0; c < 8; ++c) {
          int a = c >> 2, b = (c >> 1) & 1, d = c & 1;
          blk->comp[a][b][d] = g->comp[(size_t)g->node(i + a, j + b, k + d)];
          nv1 += blk->comp[a][b][d] == 1;
          blk->ix[a][b][d] = a, blk->iy[a][b][d] = b, blk->iz[a][b][d] = d;
          g->node_coords(i + a, j + b, k + d, blk->corner_coords[a][b][d]);
        }
        blk->num_comps = 2;
        bool inside_first = nv1 <= 4;
        blk->comps[0] = inside_first ? 1 : 2, blk->comps[1] = inside_first ? 2 : 1;
        blk->nv[0] = inside_first ? nv1 : 8 - nv1, blk->nv[1] = 8 - blk->nv[0];
        for (int u = 0; u < 2; ++u)
          for (int v = 0; v < 2; ++v) {
            BLK_POINT* e[3] = {blk->crx[0][u][v], blk->crx[1][u][v], blk->crx[2][u][v]};
            e[0]->p = g->edge_points[0][(size_t)g->node(i, j + u, k + v)];  // x-edge at (j, k) = (u, v)
            e[1]->p = g->edge_points[1][(size_t)g->node(i + v, j, k + u)];  // y-edge at (k, i) = (u, v)
            e[2]->p = g->edge_points[2][(size_t)g->node(i + u, j + v, k)];  // z-edge at (i, j) = (u, v)
            for (BLK_POINT* x : e) x->s = g->s;
          }
        for (int d = 0; d < 3; ++d) blk->h[d] = g->h;
        blk->cell_volume = cell;
        blk->comp_vfrac = 1;
        auto t0 = clock::now();
        construct_comp2_blk(blk, bt);
        stitch_adj_blk(bt, g->block(i - 1, j, k));
        stitch_adj_blk(bt, g->block(i, j - 1, k));
        stitch_adj_blk(bt, g->block(i, j, k - 1));
        g->library_seconds += std::chrono::duration<double>(clock::now() - t0).count();
        g->volume += bt->volume_fraction * cell;
        g->area += bt->area;
      }
  g->null_sides_before_closing = 0;
  for (const BLK_TRI& bt : g->mem) g->null_sides_before_closing += bt.num_null_sides[0];
  start = clock::now();
  for (size_t b = 0; b < g->mem.size(); ++b) {
    int i = g->cell_of[b][0], j = g->cell_of[b][1], k = g->cell_of[b][2];
    BLK_TRI* bt = &g->mem[b];
    if (i < n - 1) remove_null_pair(bt, g->block(i + 1, j, k), 0);
    if (j < n - 1) remove_null_pair(bt, g->block(i, j + 1, k), 1);
    if (k < n - 1) remove_null_pair(bt, g->block(i, j, k + 1), 2);
  }
  end_surface_rebuild(&g->info, 0);
  g->library_seconds += std::chrono::duration<double>(clock::now() - start).count();
  g->null_sides_after_closing = 0;
  for (const BLK_TRI& bt : g->mem) g->null_sides_after_closing += bt.num_null_sides[0];
}

#endif
