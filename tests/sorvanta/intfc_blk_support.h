// Builders shared by the block-construction tests: a rebuild context over the fixture's surface,
// block records filled from corner components with crossings at chosen fractions of their edges,
// and small geometric helpers.
#ifndef SORVANTA_TESTS_INTFC_BLK_SUPPORT_H
#define SORVANTA_TESTS_INTFC_BLK_SUPPORT_H

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "iblkc.h"
#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

typedef std::array<double, 3> Vec3;

inline Vec3 vsub(const double* a, const double* b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 vcross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double vdot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// One rebuild over the fixture's surface (slot 0) with volume fractions on.
class BlkTest : public SurfaceTest {
 protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    surfs[0] = s;
    info.surfs = surfs;
    info.cur_tris = cur_tris;
    info.num_surfs = 1;
    info.do_volume_frac = YES;
  }
  void TearDown() override {
    for (BLK_CRX* b : blocks) f_ree((POINTER)b, "blk_crx");
    SurfaceTest::TearDown();
  }
  // A block record freed at the end of the test.
  BLK_CRX* new_blk(int flag) {
    blocks.push_back(alloc_blk_crx(flag));
    return blocks.back();
  }
  std::vector<BLK_CRX*> blocks;
  SURFACE* surfs[8] = {};
  TRI* cur_tris[8] = {};
  BLK_INFO info{};
};

// The edge table entry of the edge between unrotated corners u and v.
inline BLK_POINT*& edge_slot(BLK_CRX* blk, int u, int v) {
  if (ci(u) != ci(v)) return blk->crx[0][cj(u)][ck(u)];
  if (cj(u) != cj(v)) return blk->crx[1][ck(u)][ci(u)];
  return blk->crx[2][ci(u)][cj(u)];
}

// The twelve edges as (low corner, high corner).
inline const std::vector<std::array<int, 2>>& block_edges() {
  static const std::vector<std::array<int, 2>> edges = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 2}, {4, 6},
                                                        {1, 3}, {5, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}};
  return edges;
}

// Fills a block with its own crossing store: identity indices, the given corner components (corner
// code order), corners at origin + (i, j, k) * h, and on every edge whose corners differ a point of
// surface `s` at fraction frac(edge index) from the low corner. comps[0] is the component with the
// fewer corners (ties: the lower component number unless `first` is given).
// With `pool` the points of earlier fills are moved instead of made anew (one per edge entry).
inline void fill_block(BLK_CRX* blk, BLK_INFO* info, SURFACE* s, const int comp[8], const double origin[3],
                       const double h[3], const std::function<double(int, int)>& frac, int first = -1,
                       std::array<POINT*, 12>* pool = nullptr) {
  BLK_POINT* store = blk->crx_store;
  std::memset((void*)store, 0, sizeof blk->crx_store);
  blk->blk_info = info;
  int counts[2] = {0, 0}, vals[2] = {comp[0], comp[0]};
  for (int c = 0; c < 8; ++c) {
    int i = ci(c), j = cj(c), k = ck(c);
    blk->comp[i][j][k] = comp[c];
    blk->ix[i][j][k] = i;
    blk->iy[i][j][k] = j;
    blk->iz[i][j][k] = k;
    double ijk[3] = {(double)i, (double)j, (double)k};
    for (int d = 0; d < 3; ++d) blk->corner_coords[i][j][k][d] = origin[d] + ijk[d] * h[d];
    if (comp[c] != vals[0]) vals[1] = comp[c];
    ++counts[comp[c] == vals[0] ? 0 : 1];
  }
  bool swap = (first >= 0) ? first == vals[1]
                           : (counts[1] < counts[0] || (counts[1] == counts[0] && vals[1] < vals[0]));
  blk->num_comps = (counts[1] > 0) ? 2 : 1;
  blk->comps[0] = swap ? vals[1] : vals[0];
  blk->comps[1] = swap ? vals[0] : vals[1];
  blk->nv[0] = swap ? counts[1] : counts[0];
  blk->nv[1] = swap ? counts[0] : counts[1];
  for (int d = 0; d < 3; ++d) blk->h[d] = h[d];
  blk->cell_volume = h[0] * h[1] * h[2];
  for (int u = 0; u < 8; ++u)
    for (int v = u + 1; v < 8; ++v) {
      int diff = (u ^ v);
      if (diff != 1 && diff != 2 && diff != 4) continue;
      BLK_POINT*& slot = edge_slot(blk, u, v);
      if (comp[u] == comp[v]) continue;
      double f = frac(u, v);
      double* a = blk->corner_coords[ci(u)][cj(u)][ck(u)];
      double* b = blk->corner_coords[ci(v)][cj(v)][ck(v)];
      double x[3] = {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
      slot->s = s;
      if (pool == nullptr) {
        slot->p = point3(x[0], x[1], x[2]);
        continue;
      }
      POINT*& p = (*pool)[(size_t)(slot - store)];
      if (p == NULL) p = point3(x[0], x[1], x[2]);
      for (int d = 0; d < 3; ++d) Coords(p)[d] = x[d];
      slot->p = p;
    }
}

// Volume of the part of the box [lo, lo + h] where n . x < c (the box cut by a plane), by
// inclusion-exclusion over the corners: sum over corners of (-1)^|corner| max(0, c - n . corner)^3 /
// (6 n0 n1 n2), for a normal with no zero component.
inline double box_below_plane(const double lo[3], const double h[3], const double n[3], double c) {
  double sum = 0;
  for (int code = 0; code < 8; ++code) {
    double v = c;
    int sign = 1;
    for (int d = 0; d < 3; ++d) {
      int bit = (code >> (2 - d)) & 1;
      v -= n[d] * (lo[d] + bit * h[d]);
      if (bit) sign = -sign;
    }
    if (v > 0) sum += sign * v * v * v;
  }
  return sum / (6 * n[0] * n[1] * n[2]);
}

#endif
