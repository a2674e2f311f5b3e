// Three-component blocks as the tests and the benchmark of the three-component builder set them
// up: the corner labellings the builder accepts, and a rebuild context of three surfaces (one per
// pair of labels) and six curves (one per block face, or one shared by all) whose orientation and
// curve lists are chosen per block. The lists are made once per choice, consistent with the
// orientations, so that the stitching never has to add to them.
#ifndef SORVANTA_TESTS_INTFC_BLK3_RIG_H
#define SORVANTA_TESTS_INTFC_BLK3_RIG_H

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "int.h"

typedef std::array<int, 8> Labels;  // labels of the corners 000, 001, ..., 111

// Every labelling in which each of the labels 0, 1, 2 occurs and their counts do not decrease.
inline std::vector<Labels> comp3_labellings() {
  std::vector<Labels> all;
  for (int code = 0; code < 6561; ++code) {
    Labels l{};
    int counts[3] = {0, 0, 0};
    for (int c = 0, x = code; c < 8; ++c, x /= 3) ++counts[l[c] = x % 3];
    if (counts[0] >= 1 && counts[0] <= counts[1] && counts[1] <= counts[2]) all.push_back(l);
  }
  return all;
}

// The surface index of the label pair (a, b): 0 for 0-1, 1 for 0-2, 2 for 1-2.
inline int label_pair(int a, int b) {
  return (a == 0) ? b - 1 : 2;
}

// The four corners of face f (2 * axis + side) in the order a, b, c, d of is_curve_crx.
inline std::array<int, 4> face_abcd(int f) {
  int d = f / 2, side = f % 2;
  std::array<int, 4> c{};
  static const int free_bits[3][2] = {{1, 2}, {0, 2}, {0, 1}};  // axes of the free indices
  static const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int n = 0; n < 4; ++n) {
    int bits[3];
    bits[d] = side;
    bits[free_bits[d][0]] = order[n][0];
    bits[free_bits[d][1]] = order[n][1];
    c[(size_t)n] = (bits[0] << 2) | (bits[1] << 1) | bits[2];
  }
  return c;
}

struct Comp3Rig {
  SURFACE* surf[3] = {};   // per label pair
  CURVE* curve[6] = {};    // per face; curve[0] serves every face when shared
  SURFACE* surfs[3] = {};  // the rebuild's lists
  CURVE* curves[6] = {};
  TRI* cur_tris[3] = {};
  BLK_INFO info{};
  BLK_CRX* blk = nullptr;
  POINT* edge_pt[12] = {};  // per crossing-store entry
  POINT* face_pt[6] = {};
  // The curve lists per choice of orientations, list sign and sharing (index orient * 4 + (sign > 0) *
  // 2 + shared), NULL until first used.
  CURVE **pos_curves[32][3] = {}, **neg_curves[32][3] = {};
  SURFACE **pos_surfaces[32][6] = {}, **neg_surfaces[32][6] = {};
  bool lists_made[32] = {};
  int comps[3] = {};  // the component of each label
};

// Makes the rig's surfaces, curves and block record on the current three-dimensional interface.
inline void init_comp3_rig(Comp3Rig* r) {
  for (int i = 0; i < 3; ++i) r->surfs[i] = r->surf[i] = make_surface(1, 2, NULL, NULL);
  double x[3] = {0, 0, 0};
  for (int f = 0; f < 6; ++f) {
    POINT* p = Point(x);
    r->curves[f] = r->curve[f] = make_curve(COMP_NONE, COMP_NONE, make_node(p), make_node(Point(x)));
  }
  for (POINT*& p : r->edge_pt) p = Point(x);
  for (POINT*& p : r->face_pt) p = Point(x);
  r->info.surfs = r->surfs;
  r->info.curves = r->curves;
  r->info.cur_tris = r->cur_tris;
  r->info.num_surfs = 3;
  r->info.num_curves = 6;
  r->blk = alloc_blk_crx(YES);
}

inline void release_comp3_rig(Comp3Rig* r) {
  f_ree((POINTER)r->blk, "blk_crx");
}

// One block: labels, the components of labels 0, 1, 2, `orient` bit p set when surface p's
// positive side is its lower label, `sign` choosing which list each curve is in, `shared` one curve
// for all faces, the crossing on edge (u, v) at frac(u, v) from u and the face point of face f at
// the free-index fractions face(f). Also starts the rebuild of the three surfaces over their old
// triangles.
inline void fill_comp3_block(Comp3Rig* r, const Labels& l, const int comps[3], int orient, int sign,
                             bool shared, const std::function<double(int, int)>& frac,
                             const std::function<std::array<double, 2>(int)>& face) {
  BLK_CRX* b = r->blk;
  std::memset((void*)b->crx_store, 0, sizeof b->crx_store);
  for (int n = 0; n < 12; ++n) b->crx[n / 4][(n / 2) % 2][n % 2] = &b->crx_store[n];
  for (int n = 0; n < 6; ++n) b->curve_crx[n / 2][n % 2] = &b->crx_store[12 + n];
  b->blk_info = &r->info;
  int counts[3] = {0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    int i = (c >> 2) & 1, j = (c >> 1) & 1, k = c & 1;
    b->comp[i][j][k] = comps[l[(size_t)c]];
    b->ix[i][j][k] = i, b->iy[i][j][k] = j, b->iz[i][j][k] = k;
    ++counts[l[(size_t)c]];
  }
  b->num_comps = 3;
  std::memset(b->nv, 0, sizeof b->nv);
  std::memset(b->comps, 0, sizeof b->comps);
  for (int i = 0; i < 3; ++i) b->nv[i] = counts[i], b->comps[i] = r->comps[i] = comps[i];
  b->debug_flag = 0;
  // Surface p between labels lo and hi; taken as cyclic (0 -> 1 -> 2 -> 0) when its positive side is
  // label 1, 2 or 0 for the pairs 0-1, 1-2, 0-2.
  static const int pair_labels[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  static const int cyclic_pos[3] = {1, 0, 2};
  int key = orient * 4 + (sign > 0) * 2 + (shared ? 1 : 0);
  for (int p = 0; p < 3; ++p) {
    int lo = pair_labels[p][0], hi = pair_labels[p][1];
    int pos = ((orient >> p) & 1) ? lo : hi;
    HYPER_SURF* hs = Hyper_surf(r->surf[p]);
    positive_component(hs) = comps[pos];
    negative_component(hs) = comps[pos == lo ? hi : lo];
  }
  if (!r->lists_made[key]) {
    for (SURFACE* s : r->surf) s->pos_curves = s->neg_curves = NULL;
    for (CURVE* c : r->curve) c->pos_surfaces = c->neg_surfaces = NULL;
    for (int p = 0; p < 3; ++p) {
      int pos = ((orient >> p) & 1) ? pair_labels[p][0] : pair_labels[p][1];
      bool positive = ((pos == cyclic_pos[p]) ? 1 : -1) * sign > 0;
      for (int f = 0; f < (shared ? 1 : 6); ++f) {
        CURVE* c = r->curve[f];
        if (positive) {
          add_to_pointers(c, &r->surf[p]->pos_curves);
          add_to_pointers(r->surf[p], &c->pos_surfaces);
        } else {
          add_to_pointers(c, &r->surf[p]->neg_curves);
          add_to_pointers(r->surf[p], &c->neg_surfaces);
        }
      }
    }
    for (int p = 0; p < 3; ++p) {
      r->pos_curves[key][p] = r->surf[p]->pos_curves;
      r->neg_curves[key][p] = r->surf[p]->neg_curves;
    }
    for (int f = 0; f < 6; ++f) {
      r->pos_surfaces[key][f] = r->curve[f]->pos_surfaces;
      r->neg_surfaces[key][f] = r->curve[f]->neg_surfaces;
    }
    r->lists_made[key] = true;
  }
  for (int p = 0; p < 3; ++p) {
    r->surf[p]->pos_curves = r->pos_curves[key][p];
    r->surf[p]->neg_curves = r->neg_curves[key][p];
  }
  for (int f = 0; f < 6; ++f) {
    r->curve[f]->pos_surfaces = r->pos_surfaces[key][f];
    r->curve[f]->neg_surfaces = r->neg_surfaces[key][f];
  }
  for (int u = 0; u < 8; ++u)
    for (int v = u + 1; v < 8; ++v) {
      int d = u ^ v;
      if ((d != 1 && d != 2 && d != 4) || l[(size_t)u] == l[(size_t)v]) continue;
      int axis = (d == 4) ? 0 : (d == 2) ? 1 : 2;
      int ui = (u >> 2) & 1, uj = (u >> 1) & 1, uk = u & 1;
      BLK_POINT* e = (axis == 0) ? b->crx[0][uj][uk] : (axis == 1) ? b->crx[1][uk][ui] : b->crx[2][ui][uj];
      POINT* p = r->edge_pt[e - b->crx_store];
      double t = frac(u, v);
      double x[3] = {(double)ui, (double)uj, (double)uk};
      x[axis] = t;
      for (int k = 0; k < 3; ++k) Coords(p)[k] = x[k];
      e->p = p;
      e->s = r->surf[label_pair(std::min(l[(size_t)u], l[(size_t)v]), std::max(l[(size_t)u], l[(size_t)v]))];
    }
  for (int f = 0; f < 6; ++f) {
    std::array<int, 4> c = face_abcd(f);
    if (!is_curve_crx(l[(size_t)c[0]], l[(size_t)c[1]], l[(size_t)c[2]], l[(size_t)c[3]])) continue;
    BLK_POINT* e = b->curve_crx[f / 2][f % 2];
    POINT* p = r->face_pt[f];
    std::array<double, 2> w = face(f);
    static const int free_axes[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    double x[3];
    x[f / 2] = f % 2;
    x[free_axes[f / 2][0]] = w[0];
    x[free_axes[f / 2][1]] = w[1];
    for (int k = 0; k < 3; ++k) Coords(p)[k] = x[k];
    e->p = p;
    e->c = r->curve[shared ? 0 : f];
  }
  for (int s = 0; s < 3; ++s) start_surface_rebuild(&r->info, s, YES);
}

#endif
