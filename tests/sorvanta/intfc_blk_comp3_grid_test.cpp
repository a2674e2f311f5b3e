// Several three-component blocks: three components meeting along a line, straight and skew to the
// grid or curved, filled on a 6x6x6 grid the way a rebuild fills its blocks (one point per crossed
// edge and per crossed face, shared by the blocks around it), built by the two- and three-component
// builders, stitched to their lower neighbours and closed pairwise; the surfaces come out closed
// inside the box and the blocks' bonds chain along the triple line.
#include <cmath>
#include <map>
#include <set>

#include "intfc_blk_support.h"

namespace {

const int N = 6;  // cells per axis, unit spacing, box [0, 6]^3

// The component (1, 2 or 3) at x: the sector of the angle about the triple line through
// (x0, g(x0), h(x0)), the line running along x.
typedef std::function<double(double)> Path;

int sector(const double* x, const Path& g, const Path& h) {
  double a = std::atan2(x[2] - h(x[0]), x[1] - g(x[0])) + 3.14159265358979 + 0.4;
  int s = (int)std::floor(a / (2 * 3.14159265358979 / 3));
  return 1 + ((s % 3) + 3) % 3;
}

struct Grid3 {
  std::vector<int> comp;                         // per node
  std::map<std::array<int, 4>, POINT*> edge_pt;  // (i, j, k, axis) of the edge's lower node
  std::map<std::array<int, 4>, POINT*> face_pt;  // (i, j, k, axis) of the face's lower node
  std::vector<BLK_TRI> mem;
  std::vector<int> block_of;  // per cell, -1 for none
  BLK_TRI* block(int i, int j, int k) {
    if (i < 0 || j < 0 || k < 0 || i >= N || j >= N || k >= N) return nullptr;
    int b = block_of[(size_t)((i * N + j) * N + k)];
    return b < 0 ? nullptr : &mem[(size_t)b];
  }
};

int node(int i, int j, int k) {
  return (i * (N + 1) + j) * (N + 1) + k;
}

class Comp3GridTest : public BlkTest {
 protected:
  void SetUp() override {
    BlkTest::SetUp();
    // Surfaces between components 1-2, 1-3, 2-3, the higher one positive.
    s3[0] = s;
    s3[1] = make_surface(1, 3, NULL, NULL);
    s3[2] = make_surface(2, 3, NULL, NULL);
    for (int i = 0; i < 3; ++i) surfs[i] = s3[i];
    info.num_surfs = 3;
    info.do_volume_frac = NO;
    double x[3] = {0, 0, 0};
    curve = make_curve(COMP_NONE, COMP_NONE, make_node(Point(x)), make_node(Point(x)));
    curves[0] = curve;
    info.curves = curves;
    info.num_curves = 1;
    // Going round the line 1 -> 2 -> 3 the three surfaces are oriented alike except 1-3: the curve
    // is a positive curve of 1-2 and 2-3 and a negative one of 1-3.
    add_to_pointers(curve, &s3[0]->pos_curves);
    add_to_pointers(s3[0], &curve->pos_surfaces);
    add_to_pointers(curve, &s3[2]->pos_curves);
    add_to_pointers(s3[2], &curve->pos_surfaces);
    add_to_pointers(curve, &s3[1]->neg_curves);
    add_to_pointers(s3[1], &curve->neg_surfaces);
    blk = new_blk(YES);
  }
  SURFACE* surface_of(int a, int b) { return s3[(a == 1) ? b - 2 : 2]; }
  void build(const Path& g, const Path& h, Grid3* G);
  void check(Grid3* G);
  SURFACE* s3[3] = {};
  CURVE* curve = nullptr;
  CURVE* curves[1] = {};
  BLK_CRX* blk = nullptr;
};

void Comp3GridTest::build(const Path& g, const Path& h, Grid3* G) {
  G->comp.assign((size_t)(N + 1) * (N + 1) * (N + 1), 0);
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j)
      for (int k = 0; k <= N; ++k) {
        double x[3] = {(double)i, (double)j, (double)k};
        G->comp[(size_t)node(i, j, k)] = sector(x, g, h);
      }
  auto comp_at = [&](int i, int j, int k) { return G->comp[(size_t)node(i, j, k)]; };
  // One point per crossed edge, at its middle, and one per face a curve crosses, at its centre.
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j)
      for (int k = 0; k <= N; ++k)
        for (int d = 0; d < 3; ++d) {
          int e[3] = {i, j, k};
          e[d] += 1;
          if (e[d] <= N && comp_at(i, j, k) != comp_at(e[0], e[1], e[2]))
            G->edge_pt[{i, j, k, d}] = point3(i + 0.5 * (d == 0), j + 0.5 * (d == 1), k + 0.5 * (d == 2));
          int f[3] = {i, j, k};
          int u = (d == 0) ? 1 : 0, v = (d == 2) ? 1 : 2;  // the face's two axes besides d
          int c00[3] = {f[0], f[1], f[2]}, c10[3], c01[3], c11[3];
          std::copy(c00, c00 + 3, c10), std::copy(c00, c00 + 3, c01), std::copy(c00, c00 + 3, c11);
          c10[u] += 1, c01[v] += 1, c11[u] += 1, c11[v] += 1;
          if (c11[u] > N || c11[v] > N) continue;
          if (!is_curve_crx(comp_at(c00[0], c00[1], c00[2]), comp_at(c10[0], c10[1], c10[2]),
                            comp_at(c01[0], c01[1], c01[2]), comp_at(c11[0], c11[1], c11[2])))
            continue;
          double x[3] = {(double)i, (double)j, (double)k};
          x[u] += 0.5, x[v] += 0.5;
          G->face_pt[{i, j, k, d}] = point3(x[0], x[1], x[2]);
        }
  G->block_of.assign((size_t)N * N * N, -1);
  G->mem.clear();
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      for (int k = 0; k < N; ++k) {
        std::set<int> cs;
        for (int c = 0; c < 8; ++c) cs.insert(comp_at(i + ci(c), j + cj(c), k + ck(c)));
        if (cs.size() == 1) continue;
        G->block_of[(size_t)((i * N + j) * N + k)] = (int)G->mem.size();
        G->mem.push_back(BLK_TRI{});
      }
  for (BLK_TRI& bt : G->mem) bt.blk_info = &info;
  for (int slot = 0; slot < 3; ++slot) start_surface_rebuild(&info, slot, NO);
  int three = 0;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      for (int k = 0; k < N; ++k) {
        BLK_TRI* bt = G->block(i, j, k);
        if (bt == nullptr) continue;
        std::memset((void*)blk->crx_store, 0, sizeof blk->crx_store);
        blk->blk_info = &info;
        std::map<int, int> count;
        for (int c = 0; c < 8; ++c) {
          int a = ci(c), b = cj(c), d = ck(c);
          blk->comp[a][b][d] = comp_at(i + a, j + b, k + d);
          ++count[blk->comp[a][b][d]];
          blk->ix[a][b][d] = a, blk->iy[a][b][d] = b, blk->iz[a][b][d] = d;
        }
        std::vector<std::pair<int, int>> order;  // (corner count, component), fewest first
        for (auto& e : count) order.push_back({e.second, e.first});
        std::sort(order.begin(), order.end());
        blk->num_comps = (int)order.size();
        for (size_t n = 0; n < order.size(); ++n)
          blk->nv[n] = order[n].first, blk->comps[n] = order[n].second;
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b) {
            // x-edges crx[0][j][k], y-edges crx[1][k][i], z-edges crx[2][i][j]; faces curve_crx[d][side].
            std::array<int, 4> keys[3] = {{i, j + a, k + b, 0}, {i + b, j, k + a, 1}, {i + a, j + b, k, 2}};
            BLK_POINT* e[3] = {blk->crx[0][a][b], blk->crx[1][a][b], blk->crx[2][a][b]};
            for (int d = 0; d < 3; ++d) {
              auto it = G->edge_pt.find(keys[d]);
              if (it == G->edge_pt.end()) continue;
              int lo[3] = {keys[d][0], keys[d][1], keys[d][2]}, hi[3] = {lo[0], lo[1], lo[2]};
              hi[d] += 1;
              int ca = comp_at(lo[0], lo[1], lo[2]), cb = comp_at(hi[0], hi[1], hi[2]);
              e[d]->p = it->second;
              e[d]->s = surface_of(std::min(ca, cb), std::max(ca, cb));
            }
          }
        for (int d = 0; d < 3; ++d)
          for (int side = 0; side < 2; ++side) {
            std::array<int, 4> key = {i, j, k, d};
            key[(size_t)d] += side;
            auto it = G->face_pt.find(key);
            if (it == G->face_pt.end()) continue;
            blk->curve_crx[d][side]->p = it->second;
            blk->curve_crx[d][side]->c = curve;
          }
        if (blk->num_comps == 3) {
          blk->blk_type = 2;
          blk->debug_flag = 0;
          ASSERT_EQ(construct_comp3_blk(blk, bt), YES);
          ++three;
        } else {
          blk->blk_type = 1;
          ASSERT_EQ(construct_comp2_blk(blk, bt), YES);
        }
        stitch_adj_blk(bt, G->block(i - 1, j, k));
        stitch_adj_blk(bt, G->block(i, j - 1, k));
        stitch_adj_blk(bt, G->block(i, j, k - 1));
      }
  EXPECT_GE(three, N);  // the line crosses the box
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      for (int k = 0; k < N; ++k) {
        BLK_TRI* bt = G->block(i, j, k);
        if (bt == nullptr) continue;
        if (i < N - 1) remove_null_pair(bt, G->block(i + 1, j, k), 0);
        if (j < N - 1) remove_null_pair(bt, G->block(i, j + 1, k), 1);
        if (k < N - 1) remove_null_pair(bt, G->block(i, j, k + 1), 2);
      }
  for (int slot = 0; slot < 3; ++slot) end_surface_rebuild(&info, slot);
}

bool on_box(const double* a, const double* b) {
  for (int d = 0; d < 3; ++d)
    if ((a[d] == 0 && b[d] == 0) || (a[d] == N && b[d] == N)) return true;
  return false;
}

void Comp3GridTest::check(Grid3* G) {
  int null_sides = 0, box_sides = 0;
  std::map<POINT*, int> starts, ends;
  std::vector<BOND*> bonds;
  for (BLK_TRI& bt : G->mem) {
    for (int j = 0; j < bt.num_surfaces; ++j) {
      int slot = bt.is[j];
      null_sides += bt.num_null_sides[slot];
      TRI* t = bt.first[slot];
      for (int n = 0; n < bt.num_tris[slot]; ++n, t = t->next)
        for (int side = 0; side < 3; ++side) {
          if (t->neighbor[side] != NULL) continue;
          double* a = Coords(Point_of_tri(t)[side]);
          double* b = Coords(Point_of_tri(t)[(side + 1) % 3]);
          EXPECT_TRUE(on_box(a, b)) << "an unlinked side inside the box at (" << a[0] << " " << a[1] << " "
                                    << a[2] << ")-(" << b[0] << " " << b[1] << " " << b[2] << ")";
          ++box_sides;
        }
    }
    for (int k = 0; k < bt.num_curves; ++k) {
      int ic = bt.ic[k];
      BOND* b = (k == 1 && ic == bt.ic[0]) ? bt.bonds2[ic] : bt.bonds[ic];
      ASSERT_NE(b, nullptr);
      bonds.push_back(b);
      ++starts[b->start];
      ++ends[b->end];
    }
  }
  EXPECT_EQ(null_sides, box_sides);
  ASSERT_FALSE(bonds.empty());
  // The bonds chain: each point starts and ends at most one bond, and a bond's end starts the next
  // one unless it lies on the box.
  for (auto& e : starts) EXPECT_EQ(e.second, 1);
  for (auto& e : ends) EXPECT_EQ(e.second, 1);
  int open_ends = 0;
  for (BOND* b : bonds) {
    auto on_boundary = [](POINT* p) {
      for (int d = 0; d < 3; ++d)
        if (Coords(p)[d] == 0 || Coords(p)[d] == N) return true;
      return false;
    };
    if (!starts.count(b->end)) {
      EXPECT_TRUE(on_boundary(b->end));
      ++open_ends;
    }
    if (!ends.count(b->start)) {
      EXPECT_TRUE(on_boundary(b->start));
    }
  }
  EXPECT_EQ(open_ends, 1) << "the triple line is one chain";
}

}  // namespace

TEST_F(Comp3GridTest, StraightLineSkewToTheGrid) {
  Grid3 G;
  build([](double x) { return 2.3 + 0.31 * x; }, [](double x) { return 3.6 - 0.17 * x; }, &G);
  check(&G);
}

TEST_F(Comp3GridTest, CurvedTripleLine) {
  Grid3 G;
  build([](double x) { return 3.1 + 0.9 * std::sin(0.8 * x); },
        [](double x) { return 2.9 + 0.7 * std::cos(0.6 * x); }, &G);
  check(&G);
}
