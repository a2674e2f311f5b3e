// Volume routines of the two-component cases: fixed placements with known volumes, and planar
// cuts of boxes in every turn of the cube against a box cut by a plane.
#include <random>
#include <string>

#include "intfc_blk_support.h"

namespace {

// Corner coordinates at case-frame position c of a (possibly turned) block.
const double* blk_volume_at(const BLK_CRX* b, int c) {
  // The ix, iy and iz arrays translate case-frame position (i, j, k) into indices of
  // corner_coords, so after a turn the same c names a different corner of the box while the
  // routines keep their own fixed numbering.
  int i = ci(c), j = cj(c), k = ck(c);
  return b->corner_coords[b->ix[i][j][k]][b->iy[i][j][k]][b->iz[i][j][k]];
}

// Wraps each routine as a call on the block alone, so the tests can loop over routines that take
// from one to four corner arguments.
struct Routine {
  const char* name;
  std::function<double(const BLK_CRX*)> call;
  std::vector<int> ones;  // the case-frame corners on the measured side
  // False for the two twisters: corners 3 and 4 are opposite and both measured, while another
  // opposite pair (1 and 6, or 2 and 5) is unmeasured. A linear function has the same sum over
  // each opposite pair, so no plane can separate them.
  bool planar;            // some plane gives the routine's pattern
};

const std::vector<Routine>& routines() {
  // Built once on first use and not changed afterwards, so the references handed out by routine()
  // stay valid.
  static const std::vector<Routine> r = {
      {"corner_case03",
       [](const BLK_CRX* b) { return volume_corner_case03(b, blk_volume_at(b, 7)); },
       {7},
       true},
      {"corner1_case06",
       [](const BLK_CRX* b) { return volume_corner1_case06(b, blk_volume_at(b, 6)); },
       {6},
       true},
      {"corner2_case06",
       [](const BLK_CRX* b) { return volume_corner2_case06(b, blk_volume_at(b, 5)); },
       {5},
       true},
      {"corner_case08",
       [](const BLK_CRX* b) { return volume_corner_case08(b, blk_volume_at(b, 4)); },
       {4},
       true},
      {"corner2_case09",
       [](const BLK_CRX* b) { return volume_corner2_case09(b, blk_volume_at(b, 3)); },
       {3},
       true},
      {"corner1_case14",
       [](const BLK_CRX* b) { return volume_corner1_case14(b, blk_volume_at(b, 2)); },
       {2},
       true},
      {"corner4_case14",
       [](const BLK_CRX* b) { return volume_corner4_case14(b, blk_volume_at(b, 1)); },
       {1},
       true},
      {"corner1_p2_case14",
       [](const BLK_CRX* b) { return volume_corner1_p2_case14(b, blk_volume_at(b, 0)); },
       {0},
       true},
      {"edge_case02",
       [](const BLK_CRX* b) { return volume_edge_case02(b, blk_volume_at(b, 7), blk_volume_at(b, 6)); },
       {6, 7},
       true},
      {"edge_case02 swapped",
       [](const BLK_CRX* b) { return volume_edge_case02(b, blk_volume_at(b, 6), blk_volume_at(b, 7)); },
       {6, 7},
       true},
      {"plane_case01",
       [](const BLK_CRX* b) {
         // These are the corners of the face i = 1: first the pair with j = 1, then the pair with
         // j = 0, each with k = 0 before k = 1.
         return volume_plane_case01(b, blk_volume_at(b, 6), blk_volume_at(b, 7), blk_volume_at(b, 4),
                                    blk_volume_at(b, 5));
       },
       {4, 5, 6, 7},
       true},
      {"glider_case04",
       [](const BLK_CRX* b) {
         // Corner 7 goes in the middle because it shares an edge with both 5 and 6, which share
         // none with each other.
         return volume_glider_case04(b, blk_volume_at(b, 5), blk_volume_at(b, 7), blk_volume_at(b, 6));
       },
       {5, 6, 7},
       true},
      {"hexagon_case05",
       [](const BLK_CRX* b) {
         // Corners 5, 6 and 3 are the edge neighbours of corner 7, which comes last.
         return volume_hexagon_case05(b, blk_volume_at(b, 5), blk_volume_at(b, 6), blk_volume_at(b, 3),
                                      blk_volume_at(b, 7));
       },
       {3, 5, 6, 7},
       true},
      {"twister_case07",
       [](const BLK_CRX* b) {
         // The order follows a path of box edges, 4-5-7-3, in which each step changes just one of
         // i, j and k.
         return volume_twister_case07(b, blk_volume_at(b, 4), blk_volume_at(b, 5), blk_volume_at(b, 7),
                                      blk_volume_at(b, 3));
       },
       {3, 4, 5, 7},
       false},
      {"twister_case10",
       [](const BLK_CRX* b) {
         // The path here is 4-6-7-3, leaving corner 4 along j where case 07 leaves it along k.
         return volume_twister_case10(b, blk_volume_at(b, 4), blk_volume_at(b, 6), blk_volume_at(b, 7),
                                      blk_volume_at(b, 3));
       },
       {3, 4, 6, 7},
       false},
  };
  return r;
}

const Routine& routine(const std::string& name) {
  for (const auto& r : routines())
    if (name == r.name) return r;
  // A misspelt name in a test row throws rather than being skipped.
  throw std::logic_error(name);
}

// A unit-spaced block at `origin` with a point on every edge at `frac` of it from the low corner.
void every_edge_at(BLK_CRX* b, SURFACE* s, double frac, const double* origin, const double* h) {
  // Each entry is the parity of i + j + k, which flips on a step along any axis: corner 3 =
  // (0,1,1) has 0 and its neighbour 7 = (1,1,1) has 1.
  static const int all_differ[8] = {0, 1, 1, 0, 1, 0, 0, 1};  // every edge joins 0 and 1
  fill_block(b, NULL, s, all_differ, origin, h, [&](int, int) { return frac; });
}

// The turn state n of the walk (0 = unturned), applied to a block with identity indices.
void turn_to(BLK_CRX* b, int n) {
  // State n is the product of steps 0 to n - 1 taken in order, so a block that is already turned
  // would end in some other state.
  for (int t = 0; t < n; ++t) rot24(b, t);
}

}  // namespace

TEST_F(BlkTest, VolumeRoutinesAtFixedPlacements) {
  // Expected volumes are for the unit cube. At 0.5 a corner tetrahedron has three legs of 0.5,
  // giving 0.125 / 6 = 1/48, and an edge prism has 0.5 * 0.5 / 2 * 1 = 1/8. Since frac runs from
  // the low corner, 1.0 shrinks the piece at corner 7 to nothing and 0.0 the one at corner 0.
  struct Row {
    const char* routine;
    double frac;
    double expected;
    double tol;
  } rows[] = {
      {"corner_case03", 0.5, 1.0 / 48, 1e-14},   {"corner1_case06", 0.5, 1.0 / 48, 1e-14},
      {"corner2_case06", 0.5, 1.0 / 48, 1e-14},  {"corner_case08", 0.5, 1.0 / 48, 1e-14},
      {"corner2_case09", 0.5, 1.0 / 48, 1e-14},  {"corner1_case14", 0.5, 1.0 / 48, 1e-14},
      {"corner4_case14", 0.5, 1.0 / 48, 1e-14},  {"corner1_p2_case14", 0.5, 1.0 / 48, 1e-14},
      {"edge_case02", 0.5, 1.0 / 8, 1e-14},      {"edge_case02 swapped", 0.5, 1.0 / 8, 1e-14},
      {"plane_case01", 0.5, 0.5, 1e-14},         {"hexagon_case05", 0.5, 0.5, 1e-14},
      {"twister_case07", 0.5, 0.5, 1e-14},       {"twister_case10", 0.5, 0.5, 1e-14},
      {"glider_case04", 0.5, 71.0 / 240, 1e-14}, {"twister_case07", 0.3, 19.0 / 30, 1e-13},
      {"twister_case10", 0.3, 19.0 / 30, 1e-13}, {"twister_case07", 0.7, 11.0 / 30, 1e-13},
      {"twister_case10", 0.7, 11.0 / 30, 1e-13}, {"corner_case03", 1.0, 0.0, 1e-15},
      {"corner1_p2_case14", 0.0, 0.0, 1e-15},
  };
  const double unit[3] = {1, 1, 1}, zero[3] = {0, 0, 0};
  // The scales multiply to 0.5 * 2 * 3 = 3, the factor expected of the scaled volume below.
  const double moved[3] = {-3.25, 10.5, 2}, scales[3] = {0.5, 2, 3};
  for (const auto& r : rows) {
    BLK_CRX* b = new_blk(YES);
    every_edge_at(b, s, r.frac, zero, unit);
    double v = routine(r.routine).call(b);
    EXPECT_NEAR(v, r.expected, r.tol) << r.routine << " at " << r.frac;
    // The tolerance alone would let a tiny negative volume through in the rows that expect zero.
    EXPECT_GE(v, 0.0);
    // Moving the block changes nothing; scaling its axes scales the volume.
    every_edge_at(b, s, r.frac, moved, unit);
    // The tolerance is wider than most rows' own because offsets such as 10.5 cost digits when
    // coordinates are subtracted.
    EXPECT_NEAR(routine(r.routine).call(b), r.expected, 1e-12) << r.routine << " moved";
    every_edge_at(b, s, r.frac, zero, scales);
    EXPECT_NEAR(routine(r.routine).call(b), 3 * r.expected, 1e-12) << r.routine << " scaled";
  }
}

TEST_F(BlkTest, VolumeRoutinesAreExactForPlanesInEveryTurn) {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> unif(0, 1);
  BLK_CRX* b = new_blk(YES);
  for (const auto& r : routines()) {
    if (!r.planar) continue;
    // States 0 to 24 cover the unturned block and the result after each of the 24 steps.
    for (int state = 0; state < 25; ++state) {
      // The unrotated corners that sit at the routine's case-frame corners in this turn.
      BLK_CRX* turned = new_blk(NO);
      // One component everywhere is enough here, because only the turned index arrays of this
      // block are read.
      static const int none[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      const double zero[3] = {0, 0, 0}, unit[3] = {1, 1, 1};
      fill_block(turned, NULL, s, none, zero, unit, [](int, int) { return 0.5; });
      turn_to(turned, state);
      bool want[8] = {};
      for (int c : r.ones) {
        int i = ci(c), j = cj(c), k = ck(c);
        // The shifts invert ci, cj and ck, so indices (1, 0, 1) mark unrotated corner 5.
        want[(turned->ix[i][j][k] << 2) | (turned->iy[i][j][k] << 1) | turned->iz[i][j][k]] = true;
      }
      for (int trial = 0; trial < 3; ++trial) {
        double lo[3], h[3], n[3], cval = 0;
        int comp[8];
        // Planes are drawn at random until one puts exactly the wanted corners above it; the cap
        // ends the test instead of looping forever.
        for (int tries = 0;; ++tries) {
          ASSERT_LT(tries, 100000) << r.name;
          for (int d = 0; d < 3; ++d) {
            lo[d] = 10 * unif(rng) - 5;
            h[d] = 0.2 + 2 * unif(rng);
            // Each component is at least 0.1 in size and each spacing at least 0.2, so the plane
            // function changes by at least about 0.02 along every edge.
            n[d] = (unif(rng) < 0.5 ? -1 : 1) * (0.1 + unif(rng));
          }
          double vmin = 1e300, vmax = -1e300;
          for (int c = 0; c < 8; ++c) {
            double v =
                n[0] * (lo[0] + ci(c) * h[0]) + n[1] * (lo[1] + cj(c) * h[1]) + n[2] * (lo[2] + ck(c) * h[2]);
            vmin = std::min(vmin, v), vmax = std::max(vmax, v);
          }
          // A linear function takes its extremes over a box at corners, so a level between them
          // cuts the box.
          cval = vmin + (vmax - vmin) * unif(rng);
          bool ok = true;
          for (int c = 0; c < 8; ++c) {
            double v =
                n[0] * (lo[0] + ci(c) * h[0]) + n[1] * (lo[1] + cj(c) * h[1]) + n[2] * (lo[2] + ck(c) * h[2]);
            comp[c] = (v > cval) ? 1 : 0;
            ok = ok && (comp[c] == 1) == want[c];
          }
          if (ok) break;
        }
        auto f = [&](int c) {
          return n[0] * (lo[0] + ci(c) * h[0]) + n[1] * (lo[1] + cj(c) * h[1]) +
                 n[2] * (lo[2] + ck(c) * h[2]);
        };
        // Solves f(u) + t * (f(v) - f(u)) = cval for the crossing: values 1 and 5 with level 2
        // give t = 0.25.
        fill_block(b, NULL, s, comp, lo, h, [&](int u, int v) { return (cval - f(u)) / (f(v) - f(u)); });
        // The pattern was chosen for unrotated corners, so the block must be filled first and then
        // turned to bring those corners to the routine's case-frame positions.
        turn_to(b, state);
        // The measured corners are those above the level, hence the whole box less the part below
        // the plane.
        double oracle = h[0] * h[1] * h[2] - box_below_plane(lo, h, n, cval);
        EXPECT_NEAR(r.call(b), oracle, 1e-12 * (1 + h[0] * h[1] * h[2])) << r.name << " state " << state;
      }
    }
  }
}
