// The three-component block builder: its prime table, every labelling it accepts under random
// components, both orientations of each surface and both curve lists, checked for the properties of
// a block's pieces of surface and triple curve; the table of its 57 cases; bond directions and slots;
// its fatal and debugging paths; and several blocks stitched into surfaces meeting along a line.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "intfc_blk3_rig.h"
#include "intfc_blk_support.h"

using testing::ExitedWithCode;

namespace {

// The unrotated corner at each rotated position of the 25 states of the turn walk.
std::vector<std::array<int, 8>> walk_states() {
  std::vector<std::array<int, 8>> states;
  BLK_CRX b{};
  for (int c = 0; c < 8; ++c) {
    b.ix[ci(c)][cj(c)][ck(c)] = ci(c);
    b.iy[ci(c)][cj(c)][ck(c)] = cj(c);
    b.iz[ci(c)][cj(c)][ck(c)] = ck(c);
  }
  for (int t = 0; t < 25; ++t) {
    if (t > 0) rot24(&b, t - 1);
    std::array<int, 8> st{};
    for (int c = 0; c < 8; ++c) {
      int i = ci(c), j = cj(c), k = ck(c);
      st[(size_t)c] = (b.ix[i][j][k] << 2) | (b.iy[i][j][k] << 1) | b.iz[i][j][k];
    }
    states.push_back(st);
  }
  return states;
}

// A one-component labelling: the first call makes the prime table and builds nothing.
Labels any_labelling() {
  return Labels{0, 1, 2, 2, 2, 2, 2, 2};
}

Labels prime_row(int n) {
  Labels l{};
  int(*table)[2][2][2] = comp3_prime_table();
  for (int c = 0; c < 8; ++c) l[(size_t)c] = table[n - 1][ci(c)][cj(c)][ck(c)];
  return l;
}

// The case's row under the walk's state t: labels at rotated positions.
Labels turned(const Labels& l, const std::array<int, 8>& state) {
  Labels out{};
  for (int c = 0; c < 8; ++c) out[(size_t)c] = l[(size_t)state[(size_t)c]];
  return out;
}

// Cases whose single triangles of a sheet may tilt against the tested label, or whose saddle
// octagon cannot be split without a fold.
bool tilting_case(int n) {
  return n == 12 || n == 40 || n == 41 || n == 55 || n == 57;
}

struct Where {
  POINT* p;
  int edge_u = -1, edge_v = -1;  // an edge point
  int face = -1;                 // a face point
};

std::vector<TRI*> blk_comp3_slot_tris(const BLK_TRI& bt, int slot) {
  std::vector<TRI*> v;
  TRI* t = bt.first[slot];
  for (int n = 0; n < bt.num_tris[slot]; ++n, t = t->next) v.push_back(t);
  return v;
}

bool on_face(const Where& w, int f) {
  if (w.face >= 0) return w.face == f;
  int d = f / 2, side = f % 2, bit = 2 - d;
  return ((w.edge_u >> bit) & 1) == side && ((w.edge_v >> bit) & 1) == side;
}

// The checker: the properties every case's block must have, in the unrotated frame of the
// caller's record `b` (identity turns) with corner labels l.
void check_comp3_block(const Comp3Rig& r, const Labels& l, const BLK_TRI& bt, bool midpoints, int kase) {
  const BLK_CRX* b = r.blk;
  std::map<POINT*, Where> where;
  std::set<std::pair<int, int>> pairs;  // label pairs on crossed edges
  for (int u = 0; u < 8; ++u)
    for (int v = u + 1; v < 8; ++v) {
      int d = u ^ v;
      if ((d != 1 && d != 2 && d != 4) || l[(size_t)u] == l[(size_t)v]) continue;
      POINT* p = edge_slot(const_cast<BLK_CRX*>(b), u, v)->p;
      Where w{p};
      w.edge_u = u, w.edge_v = v;
      where[p] = w;
      pairs.insert({std::min(l[(size_t)u], l[(size_t)v]), std::max(l[(size_t)u], l[(size_t)v])});
    }
  std::vector<int> crossed_faces;
  for (int f = 0; f < 6; ++f) {
    std::array<int, 4> c = face_abcd(f);
    if (!is_curve_crx(l[(size_t)c[0]], l[(size_t)c[1]], l[(size_t)c[2]], l[(size_t)c[3]])) continue;
    Where w{r.face_pt[f]};
    w.face = f;
    where[r.face_pt[f]] = w;
    crossed_faces.push_back(f);
  }
  ASSERT_EQ(bt.num_surfaces, (int)pairs.size());
  ASSERT_EQ(bt.num_curves * 2, (int)crossed_faces.size());
  // The bonds: between two crossed faces' points, one per curve position.
  std::vector<std::pair<BOND*, CURVE*>> bonds;
  std::set<POINT*> bond_ends;
  for (int k = 0; k < bt.num_curves; ++k) {
    int ic = bt.ic[k];
    BOND* bond = (k == 1 && ic == bt.ic[0]) ? bt.bonds2[ic] : bt.bonds[ic];
    ASSERT_NE(bond, nullptr);
    ASSERT_TRUE(where.count(bond->start) && where[bond->start].face >= 0);
    ASSERT_TRUE(where.count(bond->end) && where[bond->end].face >= 0);
    EXPECT_NE(bond->start, bond->end);
    bond_ends.insert(bond->start);
    bond_ends.insert(bond->end);
    bonds.push_back({bond, bt.curves[ic]});
  }
  EXPECT_EQ(bond_ends.size(), crossed_faces.size());
  std::set<SURFACE*> seen;
  for (int j = 0; j < bt.num_surfaces; ++j) {
    int slot = bt.is[j];
    SURFACE* s = bt.surfs[slot];
    EXPECT_TRUE(seen.insert(s).second) << "a surface in two positions";
    COMPONENT pos = positive_component(Hyper_surf(s)), neg = negative_component(Hyper_surf(s));
    std::vector<TRI*> tris = blk_comp3_slot_tris(bt, slot);
    ASSERT_FALSE(tris.empty());
    std::set<POINT*> used;
    std::map<std::pair<POINT*, POINT*>, TRI*> side_of;
    int open = 0;
    for (TRI* t : tris) {
      EXPECT_EQ(t->surf, s);
      POINT** p = Point_of_tri(t);
      for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(where.count(p[i])) << "a vertex off the block's crossings";
        const Where& w = where[p[i]];
        if (w.face < 0) {
          std::set<COMPONENT> cs = {b->comp[ci(w.edge_u)][cj(w.edge_u)][ck(w.edge_u)],
                                    b->comp[ci(w.edge_v)][cj(w.edge_v)][ck(w.edge_v)]};
          EXPECT_EQ(cs, (std::set<COMPONENT>{pos, neg})) << "a vertex on an edge of other components";
        }
        used.insert(p[i]);
        auto key = std::make_pair(p[i], p[(i + 1) % 3]);
        EXPECT_EQ(side_of.count(key), 0u) << "two triangles traverse one side the same way";
        side_of[key] = t;
      }
    }
    for (TRI* t : tris) {
      POINT** p = Point_of_tri(t);
      for (int i = 0; i < 3; ++i) {
        POINT *a = p[i], *c = p[(i + 1) % 3];
        if (is_side_bdry(t, i)) {
          BOND_TRI* btri = Bond_tri_on_side(t, i);
          ASSERT_NE(btri, nullptr);
          BOND* bond = btri->bond;
          EXPECT_TRUE((a == bond->start && c == bond->end) || (a == bond->end && c == bond->start));
          continue;
        }
        TRI* nb = Tri_on_side(t, i);
        if (nb != NULL) {
          auto back = side_of.find({c, a});
          EXPECT_TRUE(back != side_of.end() && back->second == nb) << "a neighbour across another side";
          continue;
        }
        ++open;
        EXPECT_EQ(side_of.count({c, a}), 0u) << "a shared side left unlinked";
        bool face_side = false;
        for (int f = 0; f < 6; ++f) face_side = face_side || (on_face(where[a], f) && on_face(where[c], f));
        EXPECT_TRUE(face_side) << "an open side inside the block";
        EXPECT_FALSE(bond_ends.count(a) && bond_ends.count(c) && where[a].face != where[c].face && [&] {
          for (auto& bc : bonds)
            if ((bc.first->start == a && bc.first->end == c) || (bc.first->start == c && bc.first->end == a))
              return true;
          return false;
        }()) << "a bond side left unlinked";
      }
    }
    EXPECT_EQ(bt.num_null_sides[slot], open);
    EXPECT_EQ(bt.num_tris[slot], (int)tris.size());
    // Every edge of the surface's two components gives a vertex; every crossed face's point too.
    for (const auto& e : where) {
      const Where& w = e.second;
      if (w.face >= 0) {
        EXPECT_TRUE(used.count(e.first)) << "face point of face " << w.face << " unused";
        continue;
      }
      std::set<COMPONENT> cs = {b->comp[ci(w.edge_u)][cj(w.edge_u)][ck(w.edge_u)],
                                b->comp[ci(w.edge_v)][cj(w.edge_v)][ck(w.edge_v)]};
      if (cs == std::set<COMPONENT>{pos, neg}) {
        EXPECT_TRUE(used.count(e.first)) << "an edge point unused";
      }
    }
    // Each bond side in exactly one triangle of the surface, run along the bond for a positive
    // curve of the surface and against it for a negative one.
    for (auto& bc : bonds) {
      BOND* bond = bc.first;
      int along = side_of.count({bond->start, bond->end}), against = side_of.count({bond->end, bond->start});
      EXPECT_EQ(along + against, 1) << "bond side not in exactly one triangle";
      if (pointer_is_in_array(bc.second, s->pos_curves)) {
        EXPECT_EQ(along, 1) << "bond against a positive curve";
      }
      if (pointer_is_in_array(bc.second, s->neg_curves)) {
        EXPECT_EQ(against, 1) << "bond along a negative curve";
      }
    }
    if (!midpoints) continue;
    // Orientation: the stored normal leans toward the positive component's corners, per piece
    // (triangles joined through shared sides) and, outside the tilting cases, per triangle.
    int edge_vertices = 0;
    auto lean = [&](TRI* t) {
      POINT** p = Point_of_tri(t);
      Vec3 n = vcross(vsub(Coords(p[1]), Coords(p[0])), vsub(Coords(p[2]), Coords(p[0])));
      double sum = 0;
      edge_vertices = 0;
      for (int i = 0; i < 3; ++i) {
        const Where& w = where[p[i]];
        if (w.face >= 0) continue;
        ++edge_vertices;
        int pc = (b->comp[ci(w.edge_u)][cj(w.edge_u)][ck(w.edge_u)] == pos) ? w.edge_u : w.edge_v;
        double corner[3] = {(double)ci(pc), (double)cj(pc), (double)ck(pc)};
        sum += vdot(n, vsub(corner, Coords(p[i])));
      }
      return sum;
    };
    std::map<TRI*, int> piece;
    int pieces = 0;
    for (TRI* t : tris) {
      if (piece.count(t)) continue;
      std::vector<TRI*> stack = {t};
      piece[t] = pieces;
      while (!stack.empty()) {
        TRI* u = stack.back();
        stack.pop_back();
        for (int i = 0; i < 3; ++i) {
          POINT** p = Point_of_tri(u);
          auto it = side_of.find({p[(i + 1) % 3], p[i]});
          if (it != side_of.end() && !piece.count(it->second)) {
            piece[it->second] = pieces;
            stack.push_back(it->second);
          }
        }
      }
      ++pieces;
    }
    std::vector<double> piece_lean((size_t)pieces, 0.0);
    for (TRI* t : tris) {
      double x = lean(t);
      piece_lean[(size_t)piece[t]] += x;
      // A triangle across the block's middle may stand square to the corners (lean 0).
      if (!tilting_case(kase) && edge_vertices > 0) {
        EXPECT_GE(x, -1e-12) << "a triangle leans away from the positive component";
      }
    }
    for (double x : piece_lean) EXPECT_GT(x, 0) << "a piece leans away from the positive component";
  }
}

class Comp3Test : public BlkTest {
 protected:
  void SetUp() override {
    BlkTest::SetUp();
    init_comp3_rig(&rig);
  }
  void TearDown() override {
    release_comp3_rig(&rig);
    BlkTest::TearDown();
  }
  // Builds labelling l with components 1, 2, 3 at midpoints and face centres.
  void build_mid(const Labels& l, BLK_TRI* bt, int orient = 0, int sign = 1, bool shared = true,
                 const int* comps = nullptr) {
    static const int base[3] = {1, 2, 3};
    fill_comp3_block(&rig, l, comps ? comps : base, orient, sign, shared, half, centre);
    *bt = BLK_TRI{};
    bt->blk_info = &rig.info;
    ASSERT_EQ(construct_comp3_blk(rig.blk, bt), YES);
  }
  static double half(int, int) { return 0.5; }
  static std::array<double, 2> centre(int) { return {0.5, 0.5}; }
  Comp3Rig rig;
};

std::string labels_text(const Labels& l) {
  std::string s;
  for (int x : l) s += char('0' + x);
  return s;
}

}  // namespace

TEST_F(Comp3Test, PrimeTableRowsAreDistinctUnderTurns) {
  Labels one{2, 2, 2, 2, 2, 2, 2, 2};
  BLK_TRI bt;
  fill_comp3_block(&rig, one, rig.comps, 0, 1, true, half, centre);
  bt = BLK_TRI{};
  ASSERT_EQ(construct_comp3_blk(rig.blk, &bt), YES);  // makes the table
  ASSERT_NE(comp3_prime_table(), nullptr);
  std::map<std::array<int, 3>, int> classes;
  std::vector<std::array<int, 8>> states = walk_states();
  for (int n = 1; n <= 57; ++n) {
    Labels l = prime_row(n);
    std::array<int, 3> counts{};
    for (int x : l) ++counts[(size_t)x];
    ++classes[counts];
    for (const auto& st : states) {
      Labels t = turned(l, st);
      for (int m = 1; m < n; ++m)
        EXPECT_NE(t, prime_row(m)) << "rows " << m << " and " << n << " turn into each other";
    }
  }
  std::map<std::array<int, 3>, int> want = {
      {{1, 1, 6}, 3}, {{1, 2, 5}, 7}, {{1, 3, 4}, 13}, {{2, 2, 4}, 16}, {{2, 3, 3}, 18}};
  EXPECT_EQ(classes, want);
}

TEST_F(Comp3Test, EveryLabellingIsMatchedAtItsEarliestTurn) {
  std::vector<Labels> all = comp3_labellings();
  ASSERT_EQ(all.size(), 1484u);
  std::vector<std::array<int, 8>> states = walk_states();
  int first = 0, swap01 = 0, swap12 = 0;
  for (const Labels& l : all) {
    SCOPED_TRACE(labels_text(l));
    BLK_TRI bt;
    testing::internal::CaptureStdout();
    build_mid(l, &bt);
    std::string out = testing::internal::GetCapturedStdout();
    int n = last_comp3_case(), t = last_comp3_rotation();
    // The earliest state at which any row matches, and that row.
    auto earliest = [&](const Labels& x, int* row) {
      for (int s = 0; s < 25; ++s)
        for (int m = 1; m <= 57; ++m)
          if (turned(x, states[(size_t)s]) == prime_row(m)) {
            *row = m;
            return s;
          }
      *row = 0;
      return -1;
    };
    int want_n;
    int want_t = earliest(l, &want_n);
    int counts[3] = {0, 0, 0};
    for (int x : l) ++counts[x];
    EXPECT_EQ(last_comp3_retry(), want_t < 0 ? 1 : 0);
    if (want_t < 0) {
      // The exchange of comps relabels the corners; it stays in the caller's record.
      EXPECT_EQ(out, "WARNING: Special case is found\n");
      int a = (counts[0] == counts[1]) ? 0 : 1;
      EXPECT_EQ(counts[a], counts[a + 1]);
      EXPECT_EQ(rig.blk->comps[a], rig.comps[a + 1]);
      EXPECT_EQ(rig.blk->comps[a + 1], rig.comps[a]);
      Labels seen = l;
      for (int& x : seen) x = (x == a) ? a + 1 : (x == a + 1) ? a : x;
      want_t = earliest(seen, &want_n);
      ++(a == 0 ? swap01 : swap12);
      EXPECT_TRUE(a == 0 ? (counts[0] == 2 && counts[1] == 2) : (counts[0] == 2 && counts[1] == 3));
    } else {
      EXPECT_EQ(out, "");
      ++first;
    }
    EXPECT_EQ(t, want_t);
    EXPECT_EQ(n, want_n);
  }
  EXPECT_EQ(first, 1220);
  EXPECT_EQ(swap01, 120);
  EXPECT_EQ(swap12, 144);
  // A prime row is taken as it is.
  for (int n = 1; n <= 57; ++n) {
    BLK_TRI bt;
    build_mid(prime_row(n), &bt);
    EXPECT_EQ(last_comp3_case(), n);
    EXPECT_EQ(last_comp3_rotation(), 0);
    EXPECT_EQ(last_comp3_retry(), 0);
  }
}

TEST_F(Comp3Test, EveryLabellingBuildsSoundPieces) {
  std::vector<Labels> all = comp3_labellings();
  std::mt19937 rng(57);
  std::uniform_real_distribution<double> unif(0.1, 0.9);
  std::uniform_int_distribution<int> comp_pick(1, 40), orient_pick(0, 7);
  std::map<int, int> seen_cases;
  testing::internal::CaptureStdout();  // the retry's warnings
  for (const Labels& l : all) {
    int comps[3];
    do {
      for (int& c : comps) c = comp_pick(rng);
    } while (comps[0] == comps[1] || comps[1] == comps[2] || comps[0] == comps[2]);
    double frac[8][8], face[6][2];
    for (auto& row : frac)
      for (double& f : row) f = unif(rng);
    for (auto& row : face)
      for (double& f : row) f = 0.25 + 0.5 * (unif(rng) - 0.1) / 0.8;
    for (int placement = 0; placement < 2; ++placement) {
      bool mid = placement == 0;
      auto fr = [&](int u, int v) { return mid ? 0.5 : frac[u][v]; };
      auto fc = [&](int f) {
        return mid ? std::array<double, 2>{0.5, 0.5} : std::array<double, 2>{face[f][0], face[f][1]};
      };
      // Every orientation of the three surfaces at midpoints; one drawn at random with the
      // crossings at random places.
      int drawn = orient_pick(rng);
      for (int orient = 0; orient < 8; ++orient)
        for (int sign : {1, -1}) {
          if (!mid && orient != drawn) continue;
          bool shared = ((orient + sign) & 1) != 0;
          SCOPED_TRACE(labels_text(l) + " comps " + std::to_string(comps[0]) + "," +
                       std::to_string(comps[1]) + "," + std::to_string(comps[2]) + " orient " +
                       std::to_string(orient) + " sign " + std::to_string(sign) +
                       (mid ? " midpoints" : " random"));
          fill_comp3_block(&rig, l, comps, orient, sign, shared, fr, fc);
          BLK_TRI bt{};
          bt.blk_info = &rig.info;
          ASSERT_EQ(construct_comp3_blk(rig.blk, &bt), YES);
          check_comp3_block(rig, l, bt, mid, last_comp3_case());
          if (HasFailure()) {
            // The failures went to the captured output: show them.
            std::string out = testing::internal::GetCapturedStdout();
            ADD_FAILURE() << "case " << last_comp3_case() << " at turn " << last_comp3_rotation() << "\n"
                          << out;
            return;
          }
          ++seen_cases[last_comp3_case()];
        }
    }
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(seen_cases.size(), 57u);
}

namespace {

// One row of the case table: the faces of C (and C1), then per `is` position the surface (0 for
// S01, 1 for S02, 2 for S12) and its triangle count.
struct CaseRow {
  int num_curves;
  int faces[2];
  int num_surfaces;
  int kinds[3];
  int tris[3];
};

enum { X0, X1, Y0, Y1, Z0, Z1 };
enum { K01, K02, K12 };

const CaseRow kRows[57] = {
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 2}},
    {0, {}, 2, {K12, K02}, {1, 1}},
    {0, {}, 2, {K12, K02}, {1, 1}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 3}},
    {1, {X1}, 3, {K02, K01, K12}, {1, 2, 4}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 3}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 5}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 3}},
    {0, {}, 2, {K02, K12}, {1, 2}},
    {0, {}, 2, {K02, K12}, {1, 2}},
    {1, {X1}, 3, {K02, K01, K12}, {1, 2, 3}},
    {1, {Y0}, 3, {K12, K01, K02}, {5, 2, 1}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 4}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 4}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 4}},
    {0, {}, 2, {K01, K12}, {1, 4}},
    {1, {X1}, 3, {K01, K02, K12}, {2, 1, 5}},
    {1, {X1}, 3, {K01, K02, K12}, {2, 1, 5}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 4}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 4}},
    {1, {X1}, 3, {K02, K01, K12}, {2, 1, 4}},
    {0, {}, 2, {K02, K12}, {1, 3}},
    {0, {}, 2, {K02, K12}, {1, 5}},
    {1, {Y1}, 3, {K01, K02, K12}, {2, 2, 2}},
    {2, {Y0, Y1}, 3, {K12, K01, K02}, {4, 2, 4}},
    {1, {X1}, 3, {K02, K12, K01}, {2, 4, 2}},
    {1, {Y1}, 3, {K02, K01, K12}, {3, 1, 3}},
    {1, {Y1}, 3, {K12, K02, K01}, {3, 3, 1}},
    {2, {Y0, Y1}, 3, {K12, K02, K01}, {4, 4, 2}},
    {1, {Y0}, 3, {K02, K01, K12}, {3, 1, 5}},
    {1, {Y0}, 3, {K02, K12, K01}, {3, 3, 1}},
    {0, {}, 2, {K02, K12}, {2, 2}},
    {2, {Y0, Y1}, 3, {K02, K01, K12}, {2, 4, 4}},
    {1, {Y0}, 3, {K12, K01, K02}, {3, 3, 3}},
    {1, {X0}, 3, {K02, K01, K12}, {3, 3, 3}},
    {1, {X1}, 3, {K02, K12, K01}, {4, 2, 2}},
    {2, {X1, X0}, 3, {K02, K01, K12}, {4, 2, 4}},
    {2, {X1, X0}, 3, {K02, K12, K01}, {4, 4, 4}},
    {0, {}, 2, {K02, K12}, {2, 2}},
    {1, {X1}, 3, {K01, K12, K02}, {3, 4, 1}},
    {1, {X1}, 3, {K01, K02, K12}, {3, 1, 4}},
    {1, {Y0}, 3, {K12, K01, K02}, {3, 2, 2}},
    {1, {Y0}, 3, {K01, K02, K12}, {2, 2, 3}},
    {2, {Y0, Y1}, 3, {K12, K01, K02}, {5, 2, 4}},
    {1, {X1}, 3, {K12, K02, K01}, {3, 2, 2}},
    {1, {X1}, 3, {K12, K02, K01}, {5, 2, 2}},
    {1, {X0}, 3, {K01, K02, K12}, {3, 1, 4}},
    {2, {X0, X1}, 3, {K01, K12, K02}, {4, 3, 4}},
    {1, {Y0}, 3, {K02, K01, K12}, {3, 3, 2}},
    {1, {X0}, 3, {K02, K12, K01}, {2, 3, 4}},
    {1, {Y0}, 3, {K02, K12, K01}, {3, 4, 3}},
    {1, {X0}, 3, {K02, K01, K12}, {3, 3, 2}},
    {1, {X0}, 3, {K02, K12, K01}, {3, 4, 3}},
    {2, {Y0, X0}, 3, {K02, K01, K12}, {3, 3, 4}},
    {2, {Y0, X0}, 3, {K01, K02, K12}, {3, 3, 6}},
    {0, {}, 3, {K01, K12, K02}, {1, 4, 1}},
    {2, {Y1, X1}, 3, {K02, K12, K01}, {3, 6, 3}},
};

}  // namespace

TEST_F(Comp3Test, TheCaseTable) {
  BLK_TRI bt;
  build_mid(any_labelling(), &bt);
  for (int n = 1; n <= 57; ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    const CaseRow& row = kRows[n - 1];
    for (bool shared : {false, true}) {
      build_mid(prime_row(n), &bt, 0, 1, shared);
      ASSERT_EQ(last_comp3_case(), n);
      EXPECT_EQ(bt.num_curves, row.num_curves);
      ASSERT_EQ(bt.num_surfaces, row.num_surfaces);
      for (int j = 0; j < row.num_surfaces; ++j) {
        EXPECT_EQ(bt.surfs[bt.is[j]], rig.surf[row.kinds[j]]) << "position " << j;
        EXPECT_EQ(bt.num_tris[bt.is[j]], row.tris[j]) << "position " << j;
      }
      for (int k = 0; k < row.num_curves; ++k) {
        CURVE* want = rig.curve[shared ? 0 : row.faces[k]];
        EXPECT_EQ(bt.curves[bt.ic[k]], want) << "curve " << k;
      }
      if (row.num_curves == 2) {
        // One curve through both faces: the second bond goes to bonds2 of the same slot.
        int ic0 = bt.ic[0], ic1 = bt.ic[1];
        EXPECT_EQ(ic0 == ic1, shared);
        EXPECT_NE(bt.bonds[ic0], nullptr);
        if (shared) {
          EXPECT_NE(bt.bonds2[ic0], nullptr);
        } else {
          EXPECT_NE(bt.bonds[ic1], nullptr);
          EXPECT_EQ(bt.bonds2[ic0], nullptr);
          EXPECT_EQ(bt.bonds2[ic1], nullptr);
        }
      }
      if (row.num_curves == 0) {
        EXPECT_EQ(bt.bonds[0], nullptr);
      }
    }
  }
  // Case 44 makes the bond of C1 before that of C0 (bonds come from the interface's store in order).
  build_mid(prime_row(44), &bt, 0, 1, false);
  EXPECT_LT((char*)bt.bonds[bt.ic[1]], (char*)bt.bonds[bt.ic[0]]);
  build_mid(prime_row(25), &bt, 0, 1, false);
  EXPECT_GT((char*)bt.bonds[bt.ic[1]], (char*)bt.bonds[bt.ic[0]]);
}

TEST_F(Comp3Test, BondDirectionFollowsTestAndCurveList) {
  BLK_TRI bt;
  build_mid(any_labelling(), &bt);
  // Case 1 decides on S02 (labels 0 and 2), tested with comps[2]; orient bit 1 makes label 0 its
  // positive side. The rig puts the curve in S02's positive list for sign -1 when label 2 is positive.
  struct Combo {
    int orient, sign;
    bool holds, positive;
  } combos[] = {{0, -1, true, true}, {0, 1, true, false}, {2, 1, false, true}, {2, -1, false, false}};
  for (const Combo& c : combos) {
    build_mid(prime_row(1), &bt, c.orient, c.sign);
    SURFACE* s02 = rig.surf[K02];
    ASSERT_EQ(positive_component(Hyper_surf(s02)) == 3, c.holds);
    ASSERT_EQ(pointer_is_in_array(rig.curve[0], s02->pos_curves) != 0, c.positive);
    BOND* b = bt.bonds[bt.ic[0]];
    // Listed Bond(f(z1), f(x1)) when the test holds and the curve is positive, or neither.
    bool listed = c.holds == c.positive;
    EXPECT_EQ(b->start, rig.face_pt[listed ? Z1 : X1]) << c.orient << " " << c.sign;
    EXPECT_EQ(b->end, rig.face_pt[listed ? X1 : Z1]) << c.orient << " " << c.sign;
  }
}

TEST_F(Comp3Test, CurveInNeitherListGetsThePositiveBond) {
  BLK_TRI bt;
  build_mid(any_labelling(), &bt);
  static const int comps[3] = {1, 2, 3};
  // Sign -1: the curve would be one of S02's positive curves, so the other two surfaces agree.
  fill_comp3_block(&rig, prime_row(1), comps, 0, -1, true, half, centre);
  // The curve in no list of S02, nor S02 in the curve's.
  SURFACE* s02 = rig.surf[K02];
  CURVE* c = rig.curve[0];
  s02->pos_curves = s02->neg_curves = NULL;
  c->pos_surfaces = c->neg_surfaces = NULL;
  for (int p : {K01, K12})
    add_to_pointers(rig.surf[p],
                    pointer_is_in_array(c, rig.surf[p]->pos_curves) ? &c->pos_surfaces : &c->neg_surfaces);
  bt = BLK_TRI{};
  bt.blk_info = &rig.info;
  ASSERT_EQ(construct_comp3_blk(rig.blk, &bt), YES);
  BOND* b = bt.bonds[bt.ic[0]];
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->start, rig.face_pt[Z1]);
  EXPECT_EQ(b->end, rig.face_pt[X1]);
  // S02's triangle is linked to the bond all the same.
  int linked = 0;
  for (TRI* t : blk_comp3_slot_tris(bt, bt.is[0]))
    for (int i = 0; i < 3; ++i) linked += is_side_bdry(t, i) && Bond_tri_on_side(t, i)->bond == b;
  EXPECT_EQ(linked, 1);
}

TEST_F(Comp3Test, FatalPaths) {
  BLK_TRI warm;
  build_mid(any_labelling(), &warm);
  auto expect_fatal = [&](int n, const std::function<void()>& spoil, const std::string& message) {
    static const int comps[3] = {1, 2, 3};
    fill_comp3_block(&rig, prime_row(n), comps, 0, 1, true, half, centre);
    spoil();
    BLK_TRI bt{};
    bt.blk_info = &rig.info;
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          construct_comp3_blk(rig.blk, &bt);
        },
        ExitedWithCode(255), message + ".*SorvantaLib/intfc/iblkc3:[0-9]+: error: calling clean_up");
  };
  const std::string no_case = "ERROR: in construct_comp3_blk\\(\\), no such case!\n";
  expect_fatal(
      24, [&] { rig.blk->nv[0] = 3, rig.blk->nv[1] = 3, rig.blk->nv[2] = 2; }, no_case);
  expect_fatal(
      24, [&] { rig.blk->num_comps = 4; }, no_case);
  expect_fatal(
      24, [&] { rig.blk->num_comps = 2; }, no_case);
  // Case 1: label 0 at 101, 1 at 111, 2 elsewhere. The x-edge from 001 to 101 is crx[0][0][1], the
  // y-edge from 101 to 111 crx[1][1][1], the z-edge from 100 to 101 crx[2][1][0]; face x1 is
  // curve_crx[0][1], face z1 curve_crx[2][1].
  expect_fatal(
      1, [&] { rig.blk->crx[0][0][1] = NULL; },
      "ERROR: in check_consistence_of_crx for crx_in_x_direction\n");
  expect_fatal(
      1, [&] { rig.blk->crx[1][1][1] = NULL; },
      "ERROR: in check_consistence_of_crx for crx_in_y_direction\n");
  expect_fatal(
      1, [&] { rig.blk->crx[2][1][0] = NULL; },
      "ERROR: in check_consistence_of_crx for crx_in_z_direction\n");
  expect_fatal(
      1, [&] { rig.blk->curve_crx[0][1] = NULL; },
      "ERROR: in check_consistence_of_crx for curve_crx_in_x_direction\n");
  expect_fatal(
      1, [&] { rig.blk->curve_crx[2][1] = NULL; },
      "ERROR: in check_consistence_of_crx for curve_crx_in_z_direction\n");
  expect_fatal(
      1, [&] { rig.blk->crx[1][1][1]->p = NULL; },
      "ERROR in crxing_in_between\\(\\), no crossing point between:\n\\(1 0 1\\) and \\(1 1 1\\)\n");
  expect_fatal(
      1, [&] { rig.blk->curve_crx[2][1]->p = NULL; },
      "ERROR in curve_crxing_in_between\\(\\), no crossing point in curve_crx\\[2\\]\\[1\\]\n");
  expect_fatal(
      1, [&] { rig.info.num_surfs = 2; }, "ERROR in is_surface, No surface matched\n");
  expect_fatal(
      1, [&] { rig.info.num_curves = 0; }, "ERROR in is_curve, No curve matched\n#c  = 0x[0-9a-f]+\n");
  // Face y1 of case 24 has no entry in a record without a store: the crossing check names it.
  expect_fatal(
      24, [&] { rig.blk->curve_crx[1][1] = NULL; },
      "ERROR: in check_consistence_of_crx for curve_crx_in_y_direction\n");
  rig.info.num_surfs = 3;
  rig.info.num_curves = 6;
}

TEST_F(Comp3Test, OneComponentBlockClearsCountsOnly) {
  static const int comps[3] = {4, 4, 4};
  fill_comp3_block(&rig, Labels{0, 1, 2, 2, 2, 2, 2, 2}, comps, 0, 1, true, half, centre);
  rig.blk->num_comps = 1;
  BLK_TRI bt{};
  for (int i = 0; i < 8; ++i) bt.num_tris[i] = 9, bt.num_null_sides[i] = 9;
  bt.num_surfaces = 5, bt.num_curves = 6;
  TRI* sentinel = reinterpret_cast<TRI*>(&bt);
  bt.first[0] = sentinel;
  EXPECT_EQ(construct_comp3_blk(rig.blk, &bt), YES);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bt.num_tris[i], 0);
  EXPECT_EQ(bt.num_tris[7], 9);
  EXPECT_EQ(bt.num_null_sides[0], 9);
  EXPECT_EQ(bt.num_surfaces, 5);
  EXPECT_EQ(bt.num_curves, 6);
  EXPECT_EQ(bt.first[0], sentinel);
  EXPECT_EQ(last_comp3_case(), 0);
}

TEST_F(Comp3Test, DebuggingPaths) {
  BLK_TRI bt;
  build_mid(any_labelling(), &bt);
  sorvanta_test::TempDir dir;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  auto run_labels = [&](const Labels& l, const std::function<void()>& before) {
    static const int comps[3] = {1, 2, 3};
    fill_comp3_block(&rig, l, comps, 0, 1, true, half, centre);
    before();
    bt = BLK_TRI{};
    bt.blk_info = &rig.info;
    testing::internal::CaptureStdout();
    construct_comp3_blk(rig.blk, &bt);
    return testing::internal::GetCapturedStdout();
  };
  auto run = [&](int n, const std::function<void()>& before) { return run_labels(prime_row(n), before); };
  auto plots_named = [&](const std::string& stem) {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      count += e.path().filename().string().compare(0, stem.size() + 1, stem + "-") == 0;
    return count;
  };
  // Case 17 under "case_num": the record's debug_flag is set and the block is plotted as "bonddb".
  default_debug(0);
  add_to_debug("case_num");
  std::string out = run(17, [] {});
  EXPECT_NE(out.find("construct_comp3_blk found case 17\n#new db tst\n"), std::string::npos) << out;
  EXPECT_NE(out.find("#bm debug  bonddb \n"), std::string::npos);
  EXPECT_NE(out.find("print_blk_tri()  blk_tri = "), std::string::npos);
  EXPECT_EQ(rig.blk->debug_flag, 1);
  EXPECT_EQ(plots_named("bonddb"), 1);
  // Another case reports its number only.
  out = run(16, [] {});
  EXPECT_EQ(out, "construct_comp3_blk found case 16\n");
  unset_debug();
  default_debug(0);
  // No name set: the default shows in the line and the file.
  reset_blk_comp3_for_tests();
  build_mid(any_labelling(), &bt);
  out = run(2, [&] { rig.blk->debug_flag = 1; });
  EXPECT_NE(out.find("#bm debug  comp3_blk \n"), std::string::npos) << out;
  EXPECT_EQ(plots_named("comp3_blk"), 1);
  set_debug_name("mine");
  out = run(2, [&] { rig.blk->debug_flag = 1; });
  EXPECT_NE(out.find("#bm debug  mine \n"), std::string::npos) << out;
  // "print_blk": the search's line and the record before the case; case 24 names its curve and the
  // rebuild's curves before looking it up.
  add_to_debug("print_blk");
  out = run(24, [] {});
  size_t exame = out.find("construct_comp3_blk(bc_rot) exame i=23, j 0\nblk_crx->comp[0][0][0] = 2\n");
  size_t found = out.find("blk_case24_comp3, found curve 0x");
  size_t list = out.find("blk_crx curve[0] = 0x");
  size_t last = out.find("blk_crx curve[5] = 0x");
  size_t report = out.find("construct_comp3_blk found case 24\n");
  EXPECT_NE(exame, std::string::npos) << out;
  EXPECT_LT(exame, found);
  EXPECT_LT(found, list);
  EXPECT_LT(list, last);
  EXPECT_LT(last, report);
  EXPECT_NE(report, std::string::npos);
  // Still printed when the lookup fails.
  static const int comps[3] = {1, 2, 3};
  fill_comp3_block(&rig, prime_row(24), comps, 0, 1, true, half, centre);
  rig.info.num_curves = 0;
  bt = BLK_TRI{};
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        construct_comp3_blk(rig.blk, &bt);
      },
      ExitedWithCode(255),
      "blk_case24_comp3, found curve 0x[0-9a-f]+\nERROR in is_curve, No curve matched\n");
  rig.info.num_curves = 6;
  unset_debug();
  default_debug(0);
  // "BLK_check": the case line, the slot line and, in case 31, the bond's ends.
  add_to_debug("BLK_check");
  out = run(31, [] {});
  EXPECT_EQ(out.find("0 case=31, num_surfaces=3, num_curves=1\nic=0, curve=0x"), 0u) << out;
  EXPECT_NE(out.find("case-31 finding bonds[1]\n"), std::string::npos);
  out = run(31, [] {});
  EXPECT_NE(out.find("case-31 finding bonds[2]\n"), std::string::npos);
  // The retry's report, for the first labelling that needs the exchange.
  for (const Labels& l : comp3_labellings()) {
    out = run_labels(l, [] {});
    if (!last_comp3_retry()) continue;
    char want[64];
    std::snprintf(want, sizeof want, "1 case=%d, num_surfaces=", last_comp3_case());
    EXPECT_EQ(out.find(std::string("WARNING: Special case is found\n") + want), 0u) << out;
    std::snprintf(want, sizeof want, "case=%d, bond=", last_comp3_case());
    EXPECT_NE(out.find(want), std::string::npos) << out;
    break;
  }
  unset_debug();
  ASSERT_EQ(chdir(old), 0);
}

namespace {

// Blocks of the bookkeeping allocator other than the interface's storage chunks.
int allocator_blocks() {
  FILE* f = std::tmpfile();
  alloc_view(f);
  std::rewind(f);
  char line[512];
  int count = 0;
  while (std::fgets(line, sizeof line, f) != NULL) {
    std::string s(line);
    if (s.find("(0x") == std::string::npos) continue;
    count += s.size() < 7 || s.compare(s.size() - 7, 7, " chunk\n") != 0;
  }
  std::fclose(f);
  return count;
}

}  // namespace

TEST_F(Comp3Test, NoAllocationAfterTheFirstCall) {
  BLK_TRI bt;
  build_mid(any_labelling(), &bt);
  int before = allocator_blocks();
  testing::internal::CaptureStdout();
  for (const Labels& l : comp3_labellings()) build_mid(l, &bt);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(allocator_blocks(), before);
}
