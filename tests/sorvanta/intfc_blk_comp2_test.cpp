// The two-component block builder: every corner pattern in every turn of the cube and at several
// placements of the crossings, checked for a closed, oriented surface piece with the right area and
// volume fraction; planar blocks against a box cut by a plane; and its fatal paths.
#include <map>
#include <random>
#include <set>

#include "intfc_blk_support.h"

using testing::ExitedWithCode;

namespace {

// The 24 turns of the cube as corner permutations: perm[c] is the corner that moves to position c.
std::vector<std::array<int, 8>> cube_turns() {
  std::vector<std::array<int, 8>> turns;
  BLK_CRX b{};
  // Each position is labelled with its own starting indices, so after any number of turns the
  // tables still tell which corner has come to each place.
  for (int c = 0; c < 8; ++c) {
    b.ix[ci(c)][cj(c)][ck(c)] = ci(c);
    b.iy[ci(c)][cj(c)][ck(c)] = cj(c);
    b.iz[ci(c)][cj(c)][ck(c)] = ck(c);
  }
  // The calls accumulate on b: state 0 is the untouched cube and state n is what calls 0 to n - 1
  // have made of it. Twenty-five states less the repeat at 16 leave the 24 turns.
  for (int state = 0; state < 25; ++state) {
    if (state > 0) rot24(&b, state - 1);
    if (state == 16) continue;  // the start again
    std::array<int, 8> perm{};
    for (int c = 0; c < 8; ++c) {
      int i = ci(c), j = cj(c), k = ck(c);
      // Packs the starting indices back into a corner number with weights 4, 2 and 1, so a corner
      // that began at (1, 0, 1) gives 5.
      perm[c] = (b.ix[i][j][k] << 2) | (b.iy[i][j][k] << 1) | b.iz[i][j][k];
    }
    turns.push_back(perm);
  }
  return turns;
}

// Half the length of the cross product of the two sides leaving vertex 0, computed here so that
// the builder's own area can be compared with it.
double tri_area(TRI* t) {
  POINT** p = Point_of_tri(t);
  Vec3 n = vcross(vsub(Coords(p[1]), Coords(p[0])), vsub(Coords(p[2]), Coords(p[0])));
  return 0.5 * std::sqrt(vdot(n, n));
}

// Walks exactly num_tris[0] links, so it does not depend on a NULL after the last triangle.
std::vector<TRI*> block_tris(const BLK_TRI& bt) {
  std::vector<TRI*> v;
  TRI* t = bt.first[0];
  for (int n = 0; n < bt.num_tris[0]; ++n, t = t->next) v.push_back(t);
  return v;
}

// The checker of one built block: vertices are crossings of edges whose corners differ, triangles
// sharing a side traverse it in opposite directions, normals point toward the positive corners, and
// on each cube face every crossing ends exactly one open side.
void check_block(const BLK_CRX* b, const BLK_TRI& bt, SURFACE* s, bool strict_normals,
                 const std::string& where) {
  std::map<POINT*, std::array<int, 2>> edge_of;  // crossing point -> its edge (u, v)
  for (int u = 0; u < 8; ++u)
    for (int v = u + 1; v < 8; ++v) {
      int d = u ^ v;
      // An edge joins corners whose numbers differ in one bit: 3 and 7 qualify (xor 4), 3 and 5 do
      // not (xor 6).
      if (d != 1 && d != 2 && d != 4) continue;
      int cu = b->comp[ci(u)][cj(u)][ck(u)], cv = b->comp[ci(v)][cj(v)][ck(v)];
      // The key is the address, so triangles must share the very POINT of the edge; another POINT
      // at the same position would not be found.
      if (cu != cv) edge_of[edge_slot(const_cast<BLK_CRX*>(b), u, v)->p] = {u, v};
    }
  std::vector<TRI*> tris = block_tris(bt);
  ASSERT_FALSE(tris.empty()) << where;
  int open_sides = 0;
  for (TRI* t : tris) {
    POINT** p = Point_of_tri(t);
    Vec3 n = vcross(vsub(Coords(p[1]), Coords(p[0])), vsub(Coords(p[2]), Coords(p[0])));
    double toward = 0;
    for (int k = 0; k < 3; ++k) {
      auto it = edge_of.find(p[k]);
      // Besides checking the vertex, this guards the unchecked lookups in on_face below. It leaves
      // only check_block, so the caller has to test for failure itself.
      ASSERT_NE(it, edge_of.end()) << where << ": a vertex off the crossed edges";
      int u = it->second[0], v = it->second[1];
      int pos = (b->comp[ci(u)][cj(u)][ck(u)] == positive_component(Hyper_surf(s))) ? u : v;
      // Corner coordinates are taken as 0 or 1, so the check holds only for blocks filled on the
      // unit cell at the origin.
      double corner[3] = {(double)ci(pos), (double)cj(pos), (double)ck(pos)};
      double tw = vdot(n, vsub(corner, Coords(p[k])));
      // With strict normals each vertex must see its positive corner on the normal's side.
      // Otherwise single vertices may fail as long as the sum over the three stays positive.
      if (strict_normals) {
        EXPECT_GT(tw, 0) << where;
      }
      toward += tw;
    }
    EXPECT_GT(toward, 0) << where << ": normal away from the positive component";
    for (int i = 0; i < 3; ++i) {
      TRI* nb = Tri_on_side(t, i);
      if (nb == NULL) {
        ++open_sides;
        continue;
      }
      // Side i runs from p[i] to p[i + 1], cyclically. The neighbour must link back to t through a
      // side that runs from p[i + 1] to p[i].
      bool opposite = false;
      for (int j = 0; j < 3; ++j)
        if (Tri_on_side(nb, j) == t && Point_of_tri(nb)[j] == p[(i + 1) % 3] &&
            Point_of_tri(nb)[(j + 1) % 3] == p[i])
          opposite = true;
      EXPECT_TRUE(opposite) << where << ": neighbours not traversing their side in opposite directions";
    }
    // Compares points rather than neighbour links, so two triangles running along a side in the
    // same direction are caught even when they are not linked.
    for (TRI* u : tris)
      for (int i = 0; i < 3 && u != t; ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_FALSE(Point_of_tri(u)[j] == p[i] && Point_of_tri(u)[(j + 1) % 3] == p[(i + 1) % 3])
              << where << ": two triangles traverse one side the same way";
  }
  EXPECT_EQ(bt.num_null_sides[0], open_sides) << where;
  // Faces: axis d at side x.
  for (int d = 0; d < 3; ++d)
    for (int x = 0; x < 2; ++x) {
      // An edge lies on the face when both its corners have bit 2 - d equal to x. Edge (4, 5) is
      // on face d = 0, x = 1 and on d = 1, x = 0, while edge (0, 4) is on neither face of axis 0.
      auto on_face = [&](POINT* p) {
        auto it = edge_of.find(p);
        int u = it->second[0], v = it->second[1];
        return ((u >> (2 - d)) & 1) == x && ((v >> (2 - d)) & 1) == x;
      };
      std::map<POINT*, int> ends;
      // Starting each crossing at zero makes one that no open side reaches fail the count, instead
      // of going unnoticed.
      for (const auto& e : edge_of)
        if (on_face(e.first)) ends[e.first] = 0;
      for (TRI* t : tris)
        for (int i = 0; i < 3; ++i) {
          POINT *a = Point_of_tri(t)[i], *c = Point_of_tri(t)[(i + 1) % 3];
          // Two different crossings share at most one face, since each cube edge has a single
          // crossing, so no open side is counted on two faces.
          if (Tri_on_side(t, i) == NULL && on_face(a) && on_face(c)) ++ends[a], ++ends[c];
        }
      for (const auto& e : ends) EXPECT_EQ(e.second, 1) << where << ": face " << d << x;
    }
}

// The results that must not change when the same pattern is built in another turn.
struct Built {
  int kase;
  double area, vol_frac;
};

class Comp2Test : public BlkTest {
 protected:
  void SetUp() override {
    BlkTest::SetUp();
    blk = new_blk(YES);
  }
  // Builds the block with components A on `ones` and B elsewhere (A as comps[0]), the crossing on
  // edge (u, v) at frac(u, v) from u.
  Built build(const int ones[8], int A, int B, const std::function<double(int, int)>& frac, int vfrac,
              BLK_TRI* bt) {
    int comp[8];
    for (int c = 0; c < 8; ++c) comp[c] = ones[c] ? A : B;
    *bt = BLK_TRI{};
    bt->blk_info = &info;
    start_surface_rebuild(&info, 0, YES);
    fill_block(blk, &info, s, comp, zero, unit, frac, A, &pool);
    blk->comp_vfrac = vfrac;
    EXPECT_EQ(construct_comp2_blk(blk, bt), YES);
    return {last_comp2_case(), bt->area, bt->volume_fraction};
  }
  const double zero[3] = {0, 0, 0}, unit[3] = {1, 1, 1};
  // One place for each of the cube's twelve edges; the same pool goes to every fill_block call.
  std::array<POINT*, 12> pool{};
  BLK_CRX* blk = nullptr;
};

}  // namespace

TEST_F(Comp2Test, EveryPatternInEveryTurnAtEveryPlacement) {
  std::vector<std::array<int, 8>> turns = cube_turns();
  ASSERT_EQ(turns.size(), 24u);
  // The fixed seed repeats the same placements on every run, and the range keeps crossings away
  // from the corners.
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> unif(0.05, 0.95);
  double random_frac[8][8];
  for (auto& row : random_frac)
    for (double& f : row) f = unif(rng);
  std::vector<std::function<double(int, int)>> placements = {
      [](int, int) { return 0.5; }, [](int, int) { return 0.3; }, [](int, int) { return 0.7; },
      [&](int u, int v) { return random_frac[u][v]; }};
  std::map<int, int> orbit;
  for (int pattern = 1; pattern < 256; ++pattern) {
    int ones[8], count = 0;
    for (int c = 0; c < 8; ++c) count += ones[c] = (pattern >> c) & 1;
    // Patterns with more than four ones are complements of smaller ones, and giving A both values
    // already covers them: a pattern with A = 2 assigns the corners just as its complement does
    // with A = 1.
    if (count > 4) continue;
    for (int A : {1, 2}) {
      int B = 3 - A;
      for (size_t pl = 0; pl < placements.size(); ++pl) {
        Built ref{};
        for (size_t r = 0; r < turns.size(); ++r) {
          const auto& perm = turns[r];
          int turned[8];
          for (int c = 0; c < 8; ++c) turned[c] = ones[perm[c]];
          // The crossing on the turned edge (u, v) is the one of the edge (perm[u], perm[v]).
          auto frac = [&](int u, int v) {
            int a = perm[u], b = perm[v];
            // Placements are defined from the lower corner number. If the turn reverses the edge
            // the fraction is mirrored: with placement 0.3 and a = 5, b = 4, the crossing is 0.3
            // from corner 4 and so 0.7 from corner 5.
            return (a < b) ? placements[pl](a, b) : 1 - placements[pl](b, a);
          };
          BLK_TRI bt;
          Built got = build(turned, A, B, frac, A, &bt);
          std::string where = "pattern " + std::to_string(pattern) + " A " + std::to_string(A) +
                              " placement " + std::to_string(pl) + " turn " + std::to_string(r);
          check_block(blk, bt, s, pl < 3, where);
          // Stops at the first bad block; otherwise one fault could be reported over 162 patterns,
          // 2 components, 4 placements and 24 turns, 31104 builds in all.
          if (::testing::Test::HasFailure()) return;
          // Turn 0 is the untouched cube, so it gives the reference for the other 23.
          if (r == 0) {
            ref = got;
            // Counts each pattern once, not once per component, placement or turn.
            if (A == 1 && pl == 0) ++orbit[got.kase];
            EXPECT_GE(got.vol_frac, 0.0);
            EXPECT_LE(got.vol_frac, 1.0);
            EXPECT_GT(got.area, 0.0);
            // The other component takes the rest; a component not on the surface takes nothing.
            BLK_TRI other;
            EXPECT_NEAR(build(turned, A, B, frac, B, &other).vol_frac, 1 - got.vol_frac, 1e-14) << where;
            EXPECT_EQ(build(turned, A, B, frac, 7, &other).vol_frac, 0.0) << where;
          } else {
            // Turning the cube must not alter the case or the measures; the tolerance allows for
            // rounding, as the sums may run in another order.
            EXPECT_EQ(got.kase, ref.kase) << where;
            EXPECT_NEAR(got.area, ref.area, 1e-12) << where;
            EXPECT_NEAR(got.vol_frac, ref.vol_frac, 1e-12) << where;
          }
        }
      }
    }
  }
  // How many patterns fall in each case: 8 for the lone corner of case 3, 6 for the full face of
  // case 1, 2 for the checkerboard of case 14. They add up to 162, the number of patterns with one
  // to four ones. A case never met reads as 0 from the map and fails.
  static const int sizes[14] = {6, 12, 8, 24, 8, 12, 12, 24, 4, 12, 6, 8, 24, 2};
  for (int n = 1; n <= 14; ++n) EXPECT_EQ(orbit[n], sizes[n - 1]) << "case " << n;
}

TEST_F(Comp2Test, CanonicalCasesAtMidpoints) {
  struct Row {
    int kase;
    int ones[8];
    // Share of the component on the ones. A lone corner at midpoints cuts off (1/2)^3 / 6 = 1/48
    // and an edge pair 1/8, so case 8, with one of each, has 7/48. A negative value, as for case
    // 12, skips this check only.
    double vol_frac;
    int tris;
  } rows[] = {
      // Cases 1, 5, 7, 10, 11, 13 and 14 turn into their complements, so at midpoints the two
      // components share the cell evenly.
      {1, {0, 0, 0, 0, 1, 1, 1, 1}, 0.5, 2},      {2, {0, 0, 0, 0, 0, 0, 1, 1}, 1.0 / 8, 2},
      {3, {0, 0, 0, 0, 0, 0, 0, 1}, 1.0 / 48, 1}, {4, {0, 0, 0, 0, 0, 1, 1, 1}, 71.0 / 240, 3},
      {5, {0, 0, 0, 1, 0, 1, 1, 1}, 0.5, 4},      {6, {0, 0, 0, 0, 0, 1, 1, 0}, 2.0 / 48, 2},
      {7, {0, 0, 0, 1, 1, 1, 0, 1}, 0.5, 4},      {8, {0, 0, 0, 1, 1, 0, 0, 1}, 7.0 / 48, 3},
      {9, {0, 0, 0, 1, 1, 0, 0, 0}, 1.0 / 24, 2}, {10, {0, 0, 0, 1, 1, 0, 1, 1}, 0.5, 4},
      {11, {0, 0, 1, 1, 1, 1, 0, 0}, 0.5, 4},     {13, {0, 0, 0, 1, 1, 1, 1, 0}, 0.5, 4},
      {12, {0, 0, 0, 1, 0, 1, 1, 0}, -1, 3},      {14, {0, 1, 1, 0, 1, 0, 0, 1}, 0.5, 4},
  };
  for (const auto& r : rows) {
    BLK_TRI bt;
    Built got = build(
        r.ones, 1, 2, [](int, int) { return 0.5; }, 1, &bt);
    EXPECT_EQ(got.kase, r.kase);
    // A rotation of -1 means the pattern matched as given, which pins the orientation of each row.
    EXPECT_EQ(last_comp2_rotation(), -1) << "case " << r.kase << " matched only after turning";
    EXPECT_EQ(bt.num_tris[0], r.tris) << "case " << r.kase;
    if (r.vol_frac >= 0) {
      EXPECT_NEAR(got.vol_frac, r.vol_frac, 1e-14) << "case " << r.kase;
    }
  }
  // Case 3 stores its triangle reversed, its normal away from the lone corner when that corner's
  // component is the negative one, toward it when positive.
  for (int A : {1, 2}) {
    BLK_TRI bt;
    int ones[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    build(
        ones, A, 3 - A, [](int, int) { return 0.5; }, A, &bt);
    TRI* t = bt.first[0];
    POINT** p = Point_of_tri(t);
    EXPECT_EQ(p[0], edge_slot(blk, A == 1 ? 6 : 5, 7)->p);
    EXPECT_EQ(p[2], edge_slot(blk, 3, 7)->p);
    Vec3 n = vcross(vsub(Coords(p[1]), Coords(p[0])), vsub(Coords(p[2]), Coords(p[0])));
    double c111[3] = {1, 1, 1};
    // For A = 1 the vertices are (1, 1, 0.5), (1, 0.5, 1) and (0.5, 1, 1), which gives n = (-0.25,
    // -0.25, -0.25) and a product of -0.125. Exchanging the first two vertices for A = 2 flips the
    // sign.
    EXPECT_EQ(vdot(n, vsub(c111, Coords(p[0]))) > 0, A == 2);
  }
  // All corners alike: no triangle.
  BLK_TRI bt{};
  bt.blk_info = &info;
  int none[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  fill_block(
      blk, &info, s, none, zero, unit, [](int, int) { return 0.5; }, -1, &pool);
  // A block without crossings counts as success, unlike the missing table entry below.
  EXPECT_EQ(construct_comp2_blk(blk, &bt), YES);
  EXPECT_EQ(bt.num_tris[0], 0);
  // A table without an entry on a crossed edge: the builder answers NO.
  int ones[8] = {0, 0, 0, 0, 0, 0, 0, 1};
  fill_block(
      blk, &info, s, ones, zero, unit, [](int, int) { return 0.5; }, 1, &pool);
  // This entry belongs to the edge between corners 3 and 7, which is crossed because corner 7
  // stands alone.
  blk->crx[0][1][1] = NULL;
  EXPECT_EQ(construct_comp2_blk(blk, &bt), NO);
  blk->crx[0][1][1] = &blk->crx_store[3];
}

TEST_F(Comp2Test, PlanarBlocksAreExact) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unif(0, 1);
  std::set<int> cases;
  for (int trial = 0; trial < 400; ++trial) {
    double lo[3], h[3], n[3];
    for (int d = 0; d < 3; ++d) {
      lo[d] = 4 * unif(rng) - 2;
      h[d] = 0.3 + unif(rng);
      // Each normal component has a size of at least 0.1, so f differs between the ends of every
      // edge and the crossing fraction below never divides by zero.
      n[d] = (unif(rng) < 0.5 ? -1 : 1) * (0.1 + unif(rng));
    }
    auto f = [&](int c) {
      return n[0] * (lo[0] + ci(c) * h[0]) + n[1] * (lo[1] + cj(c) * h[1]) +
             n[2] * (lo[2] + ck(c) * h[2]);
    };
    double vmin = 1e300, vmax = -1e300;
    for (int c = 0; c < 8; ++c) vmin = std::min(vmin, f(c)), vmax = std::max(vmax, f(c));
    // Keeps the plane 2 to 98 percent of the way between the extreme corner values, so it passes
    // inside the cell and clear of the outermost corners.
    double cval = vmin + (vmax - vmin) * (0.02 + 0.96 * unif(rng));
    int comp[8], above = 0;
    for (int c = 0; c < 8; ++c) above += (comp[c] = (f(c) > cval) ? 2 : 1) == 2;
    if (above == 0 || above == 8) continue;
    BLK_TRI bt{};
    bt.blk_info = &info;
    start_surface_rebuild(&info, 0, YES);
    // f is linear along an edge, so the fraction is exact: with f(u) = 1, f(v) = 3 and cval = 1.5
    // the crossing lies 0.25 of the way from u.
    fill_block(
        blk, &info, s, comp, lo, h, [&](int u, int v) { return (cval - f(u)) / (f(v) - f(u)); }, -1, &pool);
    blk->comp_vfrac = 2;
    ASSERT_EQ(construct_comp2_blk(blk, &bt), YES);
    cases.insert(last_comp2_case());
    double cell = h[0] * h[1] * h[2];
    // Component 2 lies above the plane while the helper measures the box below it, hence the
    // complement.
    EXPECT_NEAR(bt.volume_fraction, 1 - box_below_plane(lo, h, n, cval) / cell, 1e-12);
    double sum = 0;
    for (TRI* t : block_tris(bt)) sum += tri_area(t);
    EXPECT_NEAR(bt.area, sum, 1e-12);
  }
  // A plane can part the corners only as a face, an edge pair, a single corner, three corners in
  // an L, or a corner with its three neighbours. The trials must meet all five and nothing else.
  EXPECT_EQ(cases, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(Comp2Test, FatalPaths) {
  int ones[8] = {0, 0, 0, 0, 0, 0, 0, 1};
  auto half = [](int, int) { return 0.5; };
  auto expect_fatal = [&](const std::function<void()>& spoil, const std::string& message) {
    // Refilling first gives each spoil a fresh block. Changes a spoil makes to info are put back
    // by hand further down, because spoil runs in the parent process and outlasts the exit check.
    fill_block(blk, &info, s, ones, zero, unit, half, 1, &pool);
    spoil();
    BLK_TRI bt{};
    bt.blk_info = &info;
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          construct_comp2_blk(blk, &bt);
        },
        ExitedWithCode(255), message + ".*SorvantaLib/intfc/iblkc2:[0-9]+: error: calling clean_up");
  };
  expect_fatal(
      [&] {
        // Gives the far i layer index 0 as well, so the index table no longer tells the two ends
        // of an i edge apart.
        for (int i = 0; i < 2; ++i)
          for (int k = 0; k < 2; ++k) blk->ix[1][i][k] = 0;
      },
      "ERROR in crxing_in_between\\(\\), Inconsistent values of ip and ipn arrays");
  // Here the table entry exists but has no point, which is fatal, whereas a NULL entry only makes
  // the builder return NO.
  expect_fatal([&] { blk->crx[2][1][1]->p = NULL; },
               "ERROR in crxing_in_between\\(\\), no crossing point between:\n\\(1 1 0\\) and \\(1 1 1\\)");
  expect_fatal([&] { info.num_surfs = 0; }, "ERROR in is_surface, No surface matched");
  info.num_surfs = 1;
  // Made with the same two numbers as the corner components, so the next check turns on the
  // surface being a different one.
  SURFACE* other = make_surface(1, 2, NULL, NULL);
  // Corner 7 alone gives three crossings, and the spoiled one is the last of them, hence i = 2 and
  // num_crx = 3 in the message.
  expect_fatal([&] { blk->crx[2][1][1]->s = other; },
               "surface_numbe of crxs\\[0\\]->s = [0-9]+\nsurface_numbe of crxs\\[i\\]->s = [0-9]+\n"
               "ERROR in construct_comp2_blk\\(\\), more than one surface in a block, code needed\n"
               "crx\\[2\\]->hs = 0x[0-9a-f]+  crx\\[0\\] = 0x[0-9a-f]+\ni = 2,num_crx = 3\n");
  expect_fatal([&] { blk->nv[0] = 5; }, "ERROR: in construct_comp2_blk\\(\\), no such case!\n");
  // The matching surface stands ninth, behind eight others, so the search finds it only at slot 8,
  // one past the last allowed slot 7.
  SURFACE* nine[9] = {other, other, other, other, other, other, other, other, s};
  expect_fatal(
      [&] {
        info.surfs = nine;
        info.num_surfs = 9;
      },
      "ERROR in is_surface, surface slot 8 beyond the 8 slots of a block");
  // nine is local to this test, so info must not keep pointing at it once the body ends.
  info.surfs = surfs;
  info.num_surfs = 1;
}
