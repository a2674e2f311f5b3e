// Block records, their relabelled working copies, the cube turns, the crossing lookups, the face
// test for a curve crossing and the block print.
#include <set>
#include <string>

#include "intfc_blk_support.h"

using testing::ExitedWithCode;

namespace {

// The unrotated corner (as a code) at each rotated position.
std::array<int, 8> state_of(const BLK_CRX* b) {
  // Positions and corners are packed as x, y, z bits, x highest. After one x turn position 000
  // holds corner 010, so s[0] is 2.
  std::array<int, 8> s{};
  for (int c = 0; c < 8; ++c) {
    int i = ci(c), j = cj(c), k = ck(c);
    s[c] = (b->ix[i][j][k] << 2) | (b->iy[i][j][k] << 1) | b->iz[i][j][k];
  }
  return s;
}

// Puts each corner at its own position with the label 10 + c, which tells where a label came from.
// This overwrites comp, so a test that needs other labels must set them afterwards.
void identity(BLK_CRX* b) {
  for (int c = 0; c < 8; ++c) {
    int i = ci(c), j = cj(c), k = ck(c);
    b->ix[i][j][k] = i;
    b->iy[i][j][k] = j;
    b->iz[i][j][k] = k;
    b->comp[i][j][k] = 10 + c;
  }
}

int code(const char* s) {
  return ((s[0] - '0') << 2) | ((s[1] - '0') << 1) | (s[2] - '0');
}

// The linear map taking rotated positions to the unrotated corners, in +-1 coordinates; checks that
// it is the same map for all eight corners.
typedef std::array<int, 9> Mat;
// The three columns are read from positions 7, 3, 5 and 6 alone. The loop at the end checks the
// map on all eight, which rejects a labelling that is not linear.
Mat matrix_of(const std::array<int, 8>& st) {
  auto pm = [](int c, int d) { return ((c >> (2 - d)) & 1) ? 1 : -1; };
  Mat m{};
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      // Column col: the image of the unit vector along axis col, read from corner differences.
      int c1 = 7, c0 = 7 & ~(4 >> col);
      // A step along an axis changes a +-1 coordinate by 2 or not at all, so the halved difference
      // is exactly -1, 0 or 1. After one x turn st[7] is 101 and st[5] is 100, and column 1
      // becomes (0, 0, 1).
      m[r * 3 + col] = (pm(st[c1], r) - pm(st[c0], r)) / 2;
    }
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 3; ++r) {
      int v = 0;
      for (int col = 0; col < 3; ++col) v += m[r * 3 + col] * pm(c, col);
      EXPECT_EQ(v, pm(st[c], r));
    }
  return m;
}

// Expansion along the first row. For a map of the cube onto itself it gives 1 for a rotation and
// -1 for a mirror image.
int det(const Mat& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

Mat mul(const Mat& a, const Mat& b) {
  Mat c{};
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col)
      for (int k = 0; k < 3; ++k) c[r * 3 + col] += a[r * 3 + k] * b[k * 3 + col];
  return c;
}

}  // namespace

// Row t is the state after steps 0 to t - 1, with row 0 as the start. Row 16 repeats row 0, so the
// 25 rows hold 24 different states.
TEST_F(BlkTest, Rot24WalksTheTwentyFiveStates) {
  static const char* const expected[25][8] = {{"000", "001", "010", "011", "100", "101", "110", "111"},
                                              {"010", "000", "011", "001", "110", "100", "111", "101"},
                                              {"011", "010", "001", "000", "111", "110", "101", "100"},
                                              {"001", "011", "000", "010", "101", "111", "100", "110"},
                                              {"001", "101", "011", "111", "000", "100", "010", "110"},
                                              {"011", "001", "111", "101", "010", "000", "110", "100"},
                                              {"111", "011", "101", "001", "110", "010", "100", "000"},
                                              {"101", "111", "001", "011", "100", "110", "000", "010"},
                                              {"101", "100", "111", "110", "001", "000", "011", "010"},
                                              {"111", "101", "110", "100", "011", "001", "010", "000"},
                                              {"110", "111", "100", "101", "010", "011", "000", "001"},
                                              {"100", "110", "101", "111", "000", "010", "001", "011"},
                                              {"100", "000", "110", "010", "101", "001", "111", "011"},
                                              {"110", "100", "010", "000", "111", "101", "011", "001"},
                                              {"010", "110", "000", "100", "011", "111", "001", "101"},
                                              {"000", "010", "100", "110", "001", "011", "101", "111"},
                                              {"000", "001", "010", "011", "100", "101", "110", "111"},
                                              {"000", "100", "001", "101", "010", "110", "011", "111"},
                                              {"001", "000", "101", "100", "011", "010", "111", "110"},
                                              {"101", "001", "100", "000", "111", "011", "110", "010"},
                                              {"100", "101", "000", "001", "110", "111", "010", "011"},
                                              {"110", "010", "111", "011", "100", "000", "101", "001"},
                                              {"111", "110", "011", "010", "101", "100", "001", "000"},
                                              {"011", "111", "010", "110", "001", "101", "000", "100"},
                                              {"010", "011", "110", "111", "000", "001", "100", "101"}};
  BLK_CRX* b = new_blk(YES);
  identity(b);
  for (int d = 0; d < 3; ++d) b->corner_coords[1][0][1][d] = 0.5 + d;
  b->crx_store[3].p = (POINT*)b;  // any non-null marker
  // A plain copy keeps the addresses in the crossing tables, so the comparisons below can go by
  // bytes. They show that a turn moves comp, ix, iy and iz but leaves the tables and coordinates
  // in unrotated order.
  BLK_CRX before = *b;
  std::set<Mat> group;
  for (int t = 0; t < 25; ++t) {
    if (t > 0) rot24(b, t - 1);
    std::array<int, 8> st = state_of(b);
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(st[c], code(expected[t][c])) << "test " << t << " corner " << c;
      int i = ci(c), j = cj(c), k = ck(c);
      EXPECT_EQ(b->comp[i][j][k], 10 + st[c]);
    }
    Mat m = matrix_of(st);
    EXPECT_EQ(det(m), 1);
    // Leaves out the repeat of the start. The other 24 states must then give 24 different matrices
    // for the size check to hold.
    if (t != 16) group.insert(m);
    EXPECT_EQ(std::memcmp(b->crx, before.crx, sizeof b->crx), 0);
    EXPECT_EQ(std::memcmp(b->curve_crx, before.curve_crx, sizeof b->curve_crx), 0);
    EXPECT_EQ(std::memcmp(b->corner_coords, before.corner_coords, sizeof b->corner_coords), 0);
  }
  EXPECT_EQ(group.size(), 24u);
  // Following one of these turns by another must give one of the 24 again. With determinant 1
  // throughout, the set is the full rotation group of the cube.
  for (const Mat& a : group)
    for (const Mat& c : group) EXPECT_EQ(group.count(mul(a, c)), 1u);
  // The walk's last call changes nothing; so does any step beyond.
  std::array<int, 8> last = state_of(b);
  // Step 23 was the last to turn the block; 24 and 100 stand for steps past the end.
  rot24(b, 24);
  rot24(b, 100);
  EXPECT_EQ(state_of(b), last);
}

TEST_F(BlkTest, QuarterTurnsRestoreAfterFourAndNegativeStepsTurnAboutX) {
  BLK_CRX* b = new_blk(NO);
  identity(b);
  std::array<int, 8> start = state_of(b);
  for (void (*turn)(BLK_CRX*) : {x_rotation, y_rotation, z_rotation}) {
    // The state must differ from the start after one, two and three turns and match it after the
    // fourth, which also leaves the block ready for the next kind of turn.
    for (int n = 0; n < 4; ++n) {
      turn(b);
      if (n < 3) {
        EXPECT_NE(state_of(b), start);
      }
    }
    EXPECT_EQ(state_of(b), start);
  }
  BLK_CRX* x = new_blk(NO);
  identity(x);
  x_rotation(x);
  rot24(b, -2);
  EXPECT_EQ(state_of(b), state_of(x));
  identity(b);
  // x keeps its x turn and takes a y turn on top, while b starts afresh. Step -1 thus equals an x
  // turn followed by a y turn.
  y_rotation(x);
  rot24(b, -1);
  EXPECT_EQ(state_of(b), state_of(x));
  // Steps 0 to 15 come back to the start.
  identity(b);
  for (int n = 0; n < 16; ++n) rot24(b, n);
  EXPECT_EQ(state_of(b), start);
}

TEST_F(BlkTest, AllocWiresTheCrossingStore) {
  BLK_CRX* none = new_blk(NO);
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 2; ++a) {
      EXPECT_EQ(none->curve_crx[d][a], nullptr);
      for (int b = 0; b < 2; ++b) EXPECT_EQ(none->crx[d][a][b], nullptr);
    }
  EXPECT_EQ(none->node_crx, nullptr);
  BLK_CRX* blk = new_blk(YES);
  std::vector<BLK_POINT*> refs;
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) refs.push_back(blk->crx[d][a][b]);
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 2; ++a) refs.push_back(blk->curve_crx[d][a]);
  refs.push_back(blk->node_crx);
  // The references were gathered in store order: crx[d][a][b] is entry 4d + 2a + b,
  // curve_crx[d][a] is 12 + 2d + a and node_crx is 18. So crx[1][0][1] is entry 5 and
  // curve_crx[2][1] is entry 17.
  for (int n = 0; n < 19; ++n) {
    EXPECT_EQ(refs[(size_t)n], &blk->crx_store[n]) << n;
    EXPECT_EQ(blk->crx_store[n].p, nullptr);
    EXPECT_EQ(blk->crx_store[n].s, nullptr);
  }
}

TEST_F(BlkTest, CopiesRelabelAndLeaveTheirOtherFields) {
  BLK_CRX* src = new_blk(YES);
  static const int comp[8] = {7, 5, 5, 9, 7, 5, 5, 7};
  for (int c = 0; c < 8; ++c) src->comp[ci(c)][cj(c)][ck(c)] = comp[c];
  identity(src);
  // identity() has just replaced comp, so the labels go in again.
  for (int c = 0; c < 8; ++c) src->comp[ci(c)][cj(c)][ck(c)] = comp[c];
  src->comps[0] = 7, src->comps[1] = 5, src->comps[2] = 9;
  src->nv[0] = 3, src->nv[1] = 4, src->nv[2] = 1;
  src->blk_info = &info;
  src->cell_volume = 0.125;
  src->comp_vfrac = 5;
  src->h[0] = 0.5, src->h[1] = 0.25, src->h[2] = 1;
  src->corner_coords[1][1][0][2] = 3.5;
  BLK_CRX* two = new_blk(NO);
  // Marker values in fields the copy must leave alone; they are checked further down.
  two->num_comps = 42, two->blk_type = 3, two->debug_flag = 4;
  BLK_POINT node{};
  two->node_crx = &node;
  iblkc2::copy_blk_crx(src, two);
  // The two-component copy reduces labels to 1 where the corner has comps[0] and 0 elsewhere. Here
  // 7 gives 1, while both 5 and 9 give 0.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(two->comp[ci(c)][cj(c)][ck(c)], comp[c] == 7 ? 1 : 0) << c;
  // Equal bytes mean equal addresses: the copy shares the source's crossing records, so the source
  // must outlive the copy's use of them.
  EXPECT_EQ(std::memcmp(two->crx, src->crx, sizeof two->crx), 0);
  EXPECT_EQ(std::memcmp(two->curve_crx, src->curve_crx, sizeof two->curve_crx), 0);
  EXPECT_EQ(std::memcmp(two->ix, src->ix, sizeof two->ix), 0);
  EXPECT_EQ(std::memcmp(two->corner_coords, src->corner_coords, sizeof two->corner_coords), 0);
  EXPECT_EQ(std::memcmp(two->h, src->h, sizeof two->h), 0);
  EXPECT_EQ(std::memcmp(two->nv, src->nv, sizeof two->nv), 0);
  EXPECT_EQ(std::memcmp(two->comps, src->comps, sizeof two->comps), 0);
  EXPECT_EQ(two->blk_info, &info);
  EXPECT_EQ(two->cell_volume, 0.125);
  EXPECT_EQ(two->comp_vfrac, 5);
  EXPECT_EQ(two->num_comps, 42);
  EXPECT_EQ(two->blk_type, 3);
  EXPECT_EQ(two->debug_flag, 4);
  EXPECT_EQ(two->node_crx, &node);

  BLK_CRX* three = new_blk(YES);
  BLK_POINT* own_store = three->node_crx;
  three->num_comps = 42, three->blk_type = 3, three->debug_flag = 4, three->cell_volume = 9,
  three->comp_vfrac = 8;
  three->h[1] = 6, three->nv[0] = 11, three->corner_coords[0][0][0][0] = -1;
  iblkc3::copy_blk_crx(src, three);
  // The three-component copy numbers labels by their place in comps: 7 gives 0, 5 gives 1 and 9
  // gives 2. So comps[0] reads 1 in the other copy and 0 in this one.
  for (int c = 0; c < 8; ++c)
    EXPECT_EQ(three->comp[ci(c)][cj(c)][ck(c)], comp[c] == 7 ? 0 : comp[c] == 5 ? 1 : 2) << c;
  EXPECT_EQ(std::memcmp(three->crx, src->crx, sizeof three->crx), 0);
  EXPECT_EQ(std::memcmp(three->curve_crx, src->curve_crx, sizeof three->curve_crx), 0);
  EXPECT_EQ(std::memcmp(three->comps, src->comps, sizeof three->comps), 0);
  EXPECT_EQ(three->blk_info, &info);
  // crx and curve_crx now point into the source's store, but node_crx still points into the
  // block's own.
  EXPECT_EQ(three->node_crx, own_store);
  EXPECT_EQ(three->num_comps, 42);
  EXPECT_EQ(three->blk_type, 3);
  EXPECT_EQ(three->debug_flag, 4);
  // The two-component copy takes over cell_volume, comp_vfrac, h, nv and corner_coords. This one
  // leaves them as they were, so code working on it must not read them as the source's.
  EXPECT_EQ(three->cell_volume, 9);
  EXPECT_EQ(three->comp_vfrac, 8);
  EXPECT_EQ(three->h[1], 6);
  EXPECT_EQ(three->nv[0], 11);
  EXPECT_EQ(three->corner_coords[0][0][0][0], -1);
}

TEST_F(BlkTest, EdgeAndFaceLookups) {
  BLK_CRX* b = new_blk(YES);
  // A lookup ends the run on an entry without a point, so the whole store is filled before the
  // first one.
  for (auto& e : b->crx_store) e.p = point3(0, 0, 0);
  // An edge is indexed by its axis and then the other two coordinates in cyclic order: (y, z) for
  // x, (z, x) for y, (x, y) for z. From (1 0 0) to (1 1 0) it runs along y at z = 0, x = 1, hence
  // crx[1][0][1].
  struct Case {
    int ip[3], ipn[3];
    BLK_POINT* want;
  } cases[] = {
      {{0, 1, 1}, {1, 1, 1}, b->crx[0][1][1]},
      {{1, 0, 0}, {1, 1, 0}, b->crx[1][0][1]},
      {{0, 1, 0}, {0, 1, 1}, b->crx[2][0][1]},
      {{1, 0, 1}, {0, 0, 1}, b->crx[0][0][1]},
  };
  for (const auto& c : cases)
    for (auto lookup : {iblkc2::crxing_in_between, iblkc3::crxing_in_between}) {
      EXPECT_EQ(lookup(c.ip, c.ipn, b), c.want);
      EXPECT_EQ(lookup(c.ipn, c.ip, b), c.want);
    }
  // Four corners name a face by the coordinate they share. Here x is 1 throughout, which gives
  // curve_crx[0][1]; the next two sets share z = 1 and y = 0.
  int x1[4] = {1, 1, 1, 1}, y1[4] = {0, 0, 1, 1}, z1[4] = {0, 1, 0, 1};
  EXPECT_EQ(iblkc3::curve_crxing_in_between(x1, y1, z1, b), b->curve_crx[0][1]);
  int x2[4] = {0, 0, 1, 1}, y2[4] = {0, 1, 0, 1}, z2[4] = {1, 1, 1, 1};
  EXPECT_EQ(iblkc3::curve_crxing_in_between(x2, y2, z2, b), b->curve_crx[2][1]);
  int x3[4] = {0, 1, 0, 1}, y3[4] = {0, 0, 0, 0}, z3[4] = {0, 0, 1, 1};
  EXPECT_EQ(iblkc3::curve_crxing_in_between(x3, y3, z3, b), b->curve_crx[1][0]);
  // A table without an entry answers NULL; an entry without a point ends the run.
  BLK_CRX* bare = new_blk(NO);
  int ip[3] = {0, 0, 0}, ipn[3] = {0, 0, 1};
  EXPECT_EQ(iblkc2::crxing_in_between(ip, ipn, bare), nullptr);
  EXPECT_EQ(iblkc3::curve_crxing_in_between(x1, y1, z1, bare), nullptr);
  // The failing lookups below hit these two entries: the edge from (0 0 0) to (0 0 1) is
  // crx[2][0][0], and the face x = 1 is curve_crx[0][1].
  b->crx[2][0][0]->p = NULL;
  b->curve_crx[0][1]->p = NULL;
  // The statement runs in a child process, so its exit does not end the test. The message is
  // matched against the child's standard error only, which is why the child first sends its
  // standard output there.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        iblkc2::crxing_in_between(ip, ipn, b);
      },
      ExitedWithCode(255),
      "ERROR in crxing_in_between\\(\\), no crossing point between:\n\\(0 0 0\\) and \\(0 0 1\\)\n.*"
      "SorvantaLib/intfc/iblkc2:[0-9]+: error: calling clean_up");
  // The same corner given twice differs along no axis, so it names no edge.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        iblkc3::crxing_in_between(ip, ip, b);
      },
      ExitedWithCode(255),
      "ERROR in crxing_in_between\\(\\), Inconsistent values of ip and ipn arrays\n.*"
      "SorvantaLib/intfc/iblkc3:[0-9]+: error: calling clean_up");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        iblkc3::curve_crxing_in_between(x1, y1, z1, b);
      },
      ExitedWithCode(255),
      "ERROR in curve_crxing_in_between\\(\\), no crossing point in curve_crx\\[0\\]\\[1\\]\n"
      "blk_crx->comp\\[0\\]\\[0\\]\\[0\\] = 0\n.*SorvantaLib/intfc/iblkc3:[0-9]+: error: calling clean_up");
}

TEST_F(BlkTest, SurfaceCurveAndOrientationLookups) {
  SURFACE* other = make_surface(2, 3, NULL, NULL);
  surfs[1] = other;
  info.num_surfs = 2;
  BLK_CRX* b = new_blk(NO);
  b->blk_info = &info;
  EXPECT_EQ(is_surface(b, s), 0);
  EXPECT_EQ(is_surface(b, other), 1);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(1, 0, 0)));
  // The empty first slot must be passed over, and c is found in slot 1.
  CURVE* curves[2] = {NULL, c};
  info.curves = curves;
  info.num_curves = 2;
  EXPECT_EQ(is_curve(c, &info), 1);
  EXPECT_EQ(curve_surface_orientation(s, c), ORIENTATION_NOT_SET);
  add_to_pointers(s, &c->neg_surfaces);
  EXPECT_EQ(curve_surface_orientation(s, c), NEGATIVE_ORIENTATION);
  // s is now in both lists of the curve, and the positive one decides.
  add_to_pointers(s, &c->pos_surfaces);
  EXPECT_EQ(curve_surface_orientation(s, c), POSITIVE_ORIENTATION);
  info.num_surfs = 0;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        is_surface(b, s);
      },
      ExitedWithCode(255),
      "ERROR in is_surface, No surface matched\n.*SorvantaLib/intfc/iblkc2:[0-9]+: error");
  // Cuts the search down to the empty slot 0, so c in slot 1 is out of reach.
  info.num_curves = 1;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        is_curve(c, &info);
      },
      ExitedWithCode(255), "ERROR in is_curve, No curve matched\n#c  = 0x[0-9a-f]+\n");
  // Slots index the block's fixed arrays: a ninth surface cannot be given a slot.
  SURFACE* many[9];
  // s stands in slot 8 alone, the first past the valid slots 0 to 7, so the search cannot end on
  // an earlier match.
  for (int i = 0; i < 9; ++i) many[i] = (i == 8) ? s : other;
  info.surfs = many;
  info.num_surfs = 9;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        is_surface(b, s);
      },
      ExitedWithCode(255), "ERROR in is_surface, surface slot 8 beyond the 8 slots of a block\n");
  info.surfs = surfs;
  CURVE* thirteen[13];
  for (int i = 0; i < 13; ++i) thirteen[i] = (i == 12) ? c : NULL;
  info.curves = thirteen;
  info.num_curves = 13;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        is_curve(c, &info);
      },
      ExitedWithCode(255), "ERROR in is_curve, curve slot 12 beyond the 12 slots of a block\n");
}

TEST(IntfcBlkFaceTest, IsCurveCrxMatchesItsDefinitionOnAllTuples) {
  // n packs four labels of two bits each, so the 256 rounds cover each tuple of labels 0 to 3,
  // including those where all four corners differ.
  for (int n = 0; n < 256; ++n) {
    int v[4] = {n & 3, (n >> 2) & 3, (n >> 4) & 3, (n >> 6) & 3};  // a, b, c, d
    std::set<int> distinct(v, v + 4);
    // The equal pair must sit on a side: a-b, a-c, b-d or c-d, never a-d or b-c.
    bool side_pair = v[0] == v[1] || v[0] == v[2] || v[1] == v[3] || v[2] == v[3];
    bool diagonal_pair = v[0] == v[3] || v[1] == v[2];
    // Three distinct values among four corners leave exactly one equal pair. Labels 0 0 1 2 have
    // it on the side a-b and give YES; 0 1 2 0 have it on the diagonal a-d and give NO.
    int want = (distinct.size() == 3 && side_pair && !diagonal_pair) ? YES : NO;
    EXPECT_EQ(is_curve_crx(v[0], v[1], v[2], v[3]), want) << v[0] << v[1] << v[2] << v[3];
  }
}

TEST_F(BlkTest, PrintBlkCrxText) {
  BLK_CRX* b = new_blk(YES);
  // Each label is its corner's own code, so the expected text shows the print order: k changes
  // slowest and j fastest.
  for (int c = 0; c < 8; ++c) b->comp[ci(c)][cj(c)][ck(c)] = c;
  b->crx[1][0][1]->p = point3(1, 0.5, 0);
  b->crx[1][0][1]->s = s;
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(1, 0, 0)));
  b->curve_crx[2][1]->p = point3(0.25, 0.5, 1);
  b->curve_crx[2][1]->c = c;
  b->crx[0][0][0]->s = s;  // an entry without a point is skipped
  testing::internal::CaptureStdout();
  print_blk_crx(b);
  std::string out = testing::internal::GetCapturedStdout();
  char buf[256];
  std::string want =
      "blk_crx->comp[0][0][0] = 0\nblk_crx->comp[0][1][0] = 2\nblk_crx->comp[1][0][0] = 4\n"
      "blk_crx->comp[1][1][0] = 6\nblk_crx->comp[0][0][1] = 1\nblk_crx->comp[0][1][1] = 3\n"
      "blk_crx->comp[1][0][1] = 5\nblk_crx->comp[1][1][1] = 7\ncrx in the block\n";
  double p1[3] = {1, 0.5, 0}, p2[3] = {0.25, 0.5, 1};
  // buf serves both points, so each formatted vector is added to want before the next one is
  // written.
  sprint_general_vector(buf, sizeof buf, NULL, p1, 3, "\n");
  want += "blk_crx->crx[1][0][1]->p on the surface[" + std::to_string(surface_number(s)) + "]\np" + buf;
  want += "curve_crx in the block\n";
  sprint_general_vector(buf, sizeof buf, NULL, p2, 3, "\n");
  want += "blk_crx->curve_crx[2][1]->p on the curve[" + std::to_string(curve_number(c)) + "]\np" + buf;
  EXPECT_EQ(out, want);
}
