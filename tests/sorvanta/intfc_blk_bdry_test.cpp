// Blocks whose faces are crossed by curves: the quarter turns of the whole record, the three
// configurations at every place of the cube, the bond directions, the reversal of bonds against a
// surface's orientation, blocks that match nothing, and the fatal paths.
#include <algorithm>
#include <set>
#include <string>

#include "intfc_blk_support.h"

using testing::ExitedWithCode;

namespace {

std::string blk_bdry_captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

int blk_bdry_bond_tri_count(BOND* b) {
  int n = 0;
  for (BOND_TRI** bt = Bond_tris(b); bt != NULL && *bt != NULL; ++bt) ++n;
  return n;
}

std::vector<TRI*> slot_tris(const BLK_TRI& bt, int slot) {
  std::vector<TRI*> v;
  TRI* t = bt.first[slot];
  for (int n = 0; n < bt.num_tris[slot]; ++n, t = t->next) v.push_back(t);
  return v;
}

std::set<POINT*> vertices(const std::vector<TRI*>& tris) {
  std::set<POINT*> v;
  for (TRI* t : tris)
    for (int i = 0; i < 3; ++i) v.insert(Point_of_tri(t)[i]);
  return v;
}

// The bit of corner code c along axis d (0 x, 1 y, 2 z).
int bit_of(int c, int d) {
  return (c >> (2 - d)) & 1;
}

// Blocks of components 1 (the corners in `mask`) and 2 over up to three surfaces, with curves
// crossing chosen faces at their centres and a node point at the centre of the cube.
class BdryBlkTest : public BlkTest {
 protected:
  void SetUp() override {
    BlkTest::SetUp();
    surf[0] = s;
    surf[1] = make_surface(1, 2, NULL, NULL);
    surf[2] = make_surface(1, 2, NULL, NULL);
    for (int i = 0; i < 3; ++i) surfs[i] = surf[i];
    info.num_surfs = 3;
    info.curves = curves;
  }

  // Fills b: corners in `mask` carry 1, the others 2; every edge crossing at its midpoint belongs
  // to the surface axis_surf[axis of the edge].
  BLK_CRX* block(int mask, const int axis_surf[3]) {
    BLK_CRX* b = new_blk(YES);
    int comp[8];
    for (int c = 0; c < 8; ++c) comp[c] = ((mask >> c) & 1) ? 1 : 2;
    const double zero[3] = {0, 0, 0}, unit[3] = {1, 1, 1};
    fill_block(
        b, &info, s, comp, zero, unit, [](int, int) { return 0.5; }, 1);
    for (const auto& e : block_edges()) {
      BLK_POINT* p = edge_slot(b, e[0], e[1]);
      if (p->p != NULL) p->s = surf[axis_surf[ci(e[0] ^ e[1]) ? 0 : cj(e[0] ^ e[1]) ? 1 : 2]];
    }
    std::memcpy(given_crx, b->crx, sizeof given_crx);
    node = point3(0.5, 0.5, 0.5);
    b->node_crx->p = node;
    for (int i = 0; i < 3; ++i) start_surface_rebuild(&info, i, NO);
    bt = BLK_TRI{};
    bt.blk_info = &info;
    return b;
  }

  // The crossing point on the edge between corners u and v as the block was filled (the builder
  // leaves the record turned).
  POINT* edge_point(int u, int v) const {
    int a = std::min(u, v), x = u ^ v;
    if (ci(x)) return given_crx[0][cj(a)][ck(a)]->p;
    if (cj(x)) return given_crx[1][ck(a)][ci(a)]->p;
    return given_crx[2][ci(a)][cj(a)]->p;
  }

  // The point at the centre of face (d, side).
  POINT* face_point(int d, int side) {
    double x[3] = {0.5, 0.5, 0.5};
    x[d] = side;
    return point3(x[0], x[1], x[2]);
  }

  // A curve of the rebuild from a node at `start` to a node at `end`.
  CURVE* curve(POINT* start, POINT* end) {
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(start), make_node(end));
    curves[info.num_curves++] = c;
    return c;
  }

  // Face (d, side) crossed by curve c at point p.
  static void cross(BLK_CRX* b, int d, int side, CURVE* c, POINT* p) {
    b->curve_crx[d][side]->c = c;
    b->curve_crx[d][side]->p = p;
  }

  // The surface entry of surface x, -1 when the block has none.
  int entry_of(const SURFACE* x) const {
    for (int m = 0; m < bt.num_surfaces; ++m)
      if (bt.surfs[bt.is[m]] == x) return m;
    return -1;
  }

  SURFACE* surf[3] = {};
  CURVE* curves[12] = {};
  POINT* node = nullptr;
  BLK_POINT* given_crx[3][2][2] = {};
  BLK_TRI bt{};
};

const int kSameSurface[3] = {0, 0, 0};
const int kSurfacePerAxis[3] = {0, 1, 2};

}  // namespace

TEST_F(BdryBlkTest, QuarterTurnsMoveComponentsEdgesAndFacesOnly) {
  BLK_CRX* b = new_blk(YES);
  BLK_CRX* before = new_blk(NO);
  for (int c = 0; c < 8; ++c) {
    b->comp[ci(c)][cj(c)][ck(c)] = 10 + c;
    b->ix[ci(c)][cj(c)][ck(c)] = 20 + c;
    b->iy[ci(c)][cj(c)][ck(c)] = 30 + c;
    b->iz[ci(c)][cj(c)][ck(c)] = 40 + c;
    b->corner_coords[ci(c)][cj(c)][ck(c)][0] = c;
  }
  BLK_POINT* node_entry = b->node_crx;
  std::memcpy((void*)before, (void*)b, sizeof(BLK_CRX));
  auto unchanged = [&](const BLK_CRX* t) {
    EXPECT_EQ(std::memcmp(t->ix, before->ix, sizeof t->ix), 0);
    EXPECT_EQ(std::memcmp(t->iy, before->iy, sizeof t->iy), 0);
    EXPECT_EQ(std::memcmp(t->iz, before->iz, sizeof t->iz), 0);
    EXPECT_EQ(std::memcmp(t->corner_coords, before->corner_coords, sizeof t->corner_coords), 0);
    EXPECT_EQ(t->node_crx, node_entry);
  };
  const auto& o = *before;
  x_rot(b);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) EXPECT_EQ(b->comp[i][j][k], o.comp[i][1 - k][j]);
  for (int a = 0; a < 2; ++a)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(b->crx[0][a][c], o.crx[0][1 - c][a]);  // x-edge (j, k)
      EXPECT_EQ(b->crx[1][c][a], o.crx[2][a][1 - c]);  // y-edge (i = a, k = c)
      EXPECT_EQ(b->crx[2][a][c], o.crx[1][c][a]);      // z-edge (i = a, j = c)
    }
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(b->curve_crx[0][side], o.curve_crx[0][side]);
    EXPECT_EQ(b->curve_crx[1][side], o.curve_crx[2][side]);
    EXPECT_EQ(b->curve_crx[2][side], o.curve_crx[1][1 - side]);
  }
  unchanged(b);

  std::memcpy((void*)b, (void*)before, sizeof(BLK_CRX));
  z_rot(b);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) EXPECT_EQ(b->comp[i][j][k], o.comp[1 - j][i][k]);
  for (int a = 0; a < 2; ++a)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(b->crx[0][a][c], o.crx[1][c][1 - a]);  // x-edge (j = a, k = c)
      EXPECT_EQ(b->crx[1][c][a], o.crx[0][a][c]);      // y-edge (i = a, k = c)
      EXPECT_EQ(b->crx[2][a][c], o.crx[2][1 - c][a]);  // z-edge (i = a, j = c)
    }
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(b->curve_crx[0][side], o.curve_crx[1][side]);
    EXPECT_EQ(b->curve_crx[1][side], o.curve_crx[0][1 - side]);
    EXPECT_EQ(b->curve_crx[2][side], o.curve_crx[2][side]);
  }
  unchanged(b);

  // Four quarter turns about one axis give the record back.
  for (void (*turn)(BLK_CRX*) : {x_rot, z_rot}) {
    std::memcpy((void*)b, (void*)before, sizeof(BLK_CRX));
    for (int n = 0; n < 4; ++n) turn(b);
    EXPECT_EQ(std::memcmp((void*)b, (void*)before, sizeof(BLK_CRX)), 0);
  }
}

// One corner of comps[0]: three surfaces, three curves meeting at the node point.
TEST_F(BdryBlkTest, OneCornerMatchesAtEveryCorner) {
  for (int corner = 0; corner < 8; ++corner) {
    SCOPED_TRACE("corner " + std::to_string(corner));
    info.num_curves = 0;
    BLK_CRX* b = block(1 << corner, kSurfacePerAxis);
    POINT* F[3];
    CURVE* cv[3];
    for (int d = 0; d < 3; ++d) F[d] = face_point(d, bit_of(corner, d));
    cv[0] = curve(F[0], node);                          // starts at its face point: bond F -> N
    cv[1] = curve(node, F[1]);                          // ends there: bond N -> F
    cv[2] = curve(face_point(0, 0), face_point(0, 1));  // no node at either: N -> F
    for (int d = 0; d < 3; ++d) cross(b, d, bit_of(corner, d), cv[d], F[d]);
    std::string out = blk_bdry_captured([&] { EXPECT_EQ(construct_bdry_blk(b, &bt), YES); });
    EXPECT_EQ(out, "");
    // Left in the orientation that matched: the corner 101.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(b->comp[ci(c)][cj(c)][ck(c)], c == 5 ? 1 : 2) << c;
    ASSERT_EQ(bt.num_curves, 3);
    ASSERT_EQ(bt.num_surfaces, 3);
    for (int d = 0; d < 3; ++d) {
      int m = entry_of(surf[d]);
      ASSERT_GE(m, 0);
      int slot = bt.is[m];
      std::vector<TRI*> tris = slot_tris(bt, slot);
      ASSERT_EQ(tris.size(), 2u);
      // The crossing on the edge along d at the corner and the face points of the two faces
      // that edge lies on.
      std::set<POINT*> want = {edge_point(corner, corner ^ (4 >> d)), node};
      for (int e = 0; e < 3; ++e)
        if (e != d) want.insert(F[e]);
      EXPECT_EQ(vertices(tris), want) << "surface " << d;
      EXPECT_EQ(bt.num_null_sides[slot], 2) << "surface " << d;
    }
    std::set<CURVE*> got;
    for (int l = 0; l < 3; ++l) {
      int slot = bt.ic[l];
      got.insert(bt.curves[slot]);
      BOND* bond = bt.bonds[slot];
      int d = (int)(std::find(cv, cv + 3, bt.curves[slot]) - cv);
      ASSERT_LT(d, 3);
      EXPECT_EQ(bond->start, d == 0 ? F[d] : node) << "curve " << d;
      EXPECT_EQ(bond->end, d == 0 ? node : F[d]) << "curve " << d;
      EXPECT_EQ(blk_bdry_bond_tri_count(bond), 2) << "curve " << d;
    }
    EXPECT_EQ(got, std::set<CURVE*>(cv, cv + 3));
  }
}

// Two corners of comps[0] on an edge: two surfaces meeting along the curve through the faces the
// edge pierces.
TEST_F(BdryBlkTest, TwoCornersMatchOnEveryEdge) {
  for (const auto& e : block_edges()) {
    SCOPED_TRACE("edge " + std::to_string(e[0]) + "-" + std::to_string(e[1]));
    info.num_curves = 0;
    int a = ci(e[0] ^ e[1]) ? 0 : cj(e[0] ^ e[1]) ? 1 : 2;
    BLK_CRX* b = block((1 << e[0]) | (1 << e[1]), kSurfacePerAxis);
    POINT* F[2] = {face_point(a, 0), face_point(a, 1)};
    CURVE* c = curve(F[0], F[1]);
    for (int side = 0; side < 2; ++side) cross(b, a, side, c, F[side]);
    std::string out = blk_bdry_captured([&] { EXPECT_EQ(construct_bdry_blk(b, &bt), YES); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(b->comp[1][0][0], 1);
    EXPECT_EQ(b->comp[1][0][1], 1);
    ASSERT_EQ(bt.num_curves, 1);
    ASSERT_EQ(bt.num_surfaces, 2);
    EXPECT_EQ(bt.curves[bt.ic[0]], c);
    BOND* bond = bt.bonds[bt.ic[0]];
    EXPECT_EQ(bond->start, b->curve_crx[2][1]->p);  // from Z1 to Z0 in the matched orientation
    EXPECT_EQ(bond->end, b->curve_crx[2][0]->p);
    EXPECT_EQ(blk_bdry_bond_tri_count(bond), 2);
    for (int d = 0; d < 3; ++d) {
      if (d == a) continue;
      int m = entry_of(surf[d]);
      ASSERT_GE(m, 0) << "surface " << d;
      int slot = bt.is[m];
      std::set<POINT*> want = {F[0], F[1]};
      for (int corner : e) want.insert(edge_point(corner, corner ^ (4 >> d)));
      EXPECT_EQ(vertices(slot_tris(bt, slot)), want) << "surface " << d;
      EXPECT_EQ(bt.num_tris[slot], 2);
      EXPECT_EQ(bt.num_null_sides[slot], 3) << "surface " << d;
    }
  }
}

// Four corners of comps[0] on a layer: one surface; one curve through a pair of opposite side
// faces, or two curves through both pairs (the x-face curve first in the matched orientation).
TEST_F(BdryBlkTest, FourCornersMatchOnEveryLayerWithOneAndTwoCurves) {
  for (int d = 0; d < 3; ++d)
    for (int side = 0; side < 2; ++side)
      for (int two = 0; two < 2; ++two) {
        SCOPED_TRACE("layer " + std::to_string(d) + std::to_string(side) +
                     (two ? " two curves" : " one curve"));
        info.num_curves = 0;
        int mask = 0;
        for (int c = 0; c < 8; ++c)
          if (bit_of(c, d) == side) mask |= 1 << c;
        BLK_CRX* b = block(mask, kSameSurface);
        int axes[2] = {(d + 1) % 3, (d + 2) % 3};
        std::vector<CURVE*> cv;
        for (int n = 0; n < 1 + two; ++n) {
          POINT *p0 = face_point(axes[n], 0), *p1 = face_point(axes[n], 1);
          cv.push_back(curve(p0, p1));
          cross(b, axes[n], 0, cv.back(), p0);
          cross(b, axes[n], 1, cv.back(), p1);
        }
        std::string out = blk_bdry_captured([&] { EXPECT_EQ(construct_bdry_blk(b, &bt), YES); });
        EXPECT_EQ(out, "");
        for (int c = 0; c < 8; ++c) EXPECT_EQ(b->comp[ci(c)][cj(c)][ck(c)], ck(c) ? 1 : 2) << c;
        ASSERT_EQ(bt.num_surfaces, 1);
        ASSERT_EQ(bt.num_curves, 1 + two);
        for (int l = 0; l <= two; ++l) {
          int slot = bt.ic[l];
          EXPECT_EQ(bt.curves[slot], b->curve_crx[l][0]->c) << l;
          EXPECT_EQ(bt.bonds[slot]->start, b->curve_crx[l][0]->p) << l;
          EXPECT_EQ(bt.bonds[slot]->end, b->curve_crx[l][1]->p) << l;
        }
        std::set<CURVE*> got;
        for (int l = 0; l <= two; ++l) got.insert(bt.curves[bt.ic[l]]);
        EXPECT_EQ(got, std::set<CURVE*>(cv.begin(), cv.end()));
        int slot = bt.is[0];
        std::set<POINT*> want;
        for (int c = 0; c < 8; ++c)
          if (bit_of(c, d) == 0) want.insert(edge_point(c, c | (4 >> d)));
        EXPECT_EQ(vertices(slot_tris(bt, slot)), want);
        EXPECT_EQ(bt.num_tris[slot], 2);
        EXPECT_EQ(bt.num_null_sides[slot], 4);  // the two triangles share their diagonal
      }
}

// Two corners with an x and a y face crossed as well: the main curve, then the x-face curve, then
// the y-face curve, each bond starting at the z-face point where its curve has a node.
TEST_F(BdryBlkTest, TwoCornersWithSideFaceCurves) {
  enum { kNone, kStartAtZ0, kEndAtZ0, kEndAtZ1 };
  struct Case {
    int x_side;  // -1 no x face crossed
    int x_node;
    int y_side;  // -1 no y face crossed
    int y_node;
    int x_from;  // 0 Z0, 1 Z1
    int y_from;
  } cases[] = {
      {0, kStartAtZ0, 0, kEndAtZ1, 0, 1}, {1, kEndAtZ0, 1, kNone, 0, 0}, {0, kNone, 0, kNone, 1, 1},
      {0, kEndAtZ1, 1, kStartAtZ0, 1, 0}, {-1, kNone, 0, kNone, -1, 1},  {1, kStartAtZ0, -1, kNone, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("x side " + std::to_string(k.x_side) + " node " + std::to_string(k.x_node) + ", y side " +
                 std::to_string(k.y_side) + " node " + std::to_string(k.y_node));
    info.num_curves = 0;
    BLK_CRX* b = block((1 << 4) | (1 << 5), kSurfacePerAxis);
    POINT* Z[2] = {face_point(2, 0), face_point(2, 1)};
    CURVE* mc = curve(Z[0], Z[1]);
    cross(b, 2, 0, mc, Z[0]);
    cross(b, 2, 1, mc, Z[1]);
    auto side_curve = [&](int d, int side, int how) -> CURVE* {
      if (side < 0) return NULL;
      POINT* F = face_point(d, side);
      POINT* elsewhere = point3(0.9, 0.9, 0.9);
      CURVE* c = (how == kStartAtZ0) ? curve(Z[0], F)
                 : (how == kEndAtZ0) ? curve(F, Z[0])
                 : (how == kEndAtZ1) ? curve(F, Z[1])
                                     : curve(F, elsewhere);
      cross(b, d, side, c, F);
      return c;
    };
    CURVE* xc = side_curve(0, k.x_side, k.x_node);
    CURVE* yc = side_curve(1, k.y_side, k.y_node);
    EXPECT_EQ(construct_bdry_blk(b, &bt), YES);
    std::vector<CURVE*> want = {mc};
    if (xc) want.push_back(xc);
    if (yc) want.push_back(yc);
    ASSERT_EQ(bt.num_curves, (int)want.size());
    for (int l = 0; l < bt.num_curves; ++l) EXPECT_EQ(bt.curves[bt.ic[l]], want[l]) << l;
    EXPECT_EQ(bt.bonds[bt.ic[0]]->start, Z[1]);
    EXPECT_EQ(bt.bonds[bt.ic[0]]->end, Z[0]);
    int l = 1;
    if (xc) {
      EXPECT_EQ(bt.bonds[bt.ic[l]]->start, Z[k.x_from]);
      EXPECT_EQ(bt.bonds[bt.ic[l]]->end, b->curve_crx[0][k.x_side]->p);
      ++l;
    }
    if (yc) {
      EXPECT_EQ(bt.bonds[bt.ic[l]]->start, Z[k.y_from]);
      EXPECT_EQ(bt.bonds[bt.ic[l]]->end, b->curve_crx[1][k.y_side]->p);
    }
  }
}

// A bond running along a side against the orientation the surface has with its curve is reversed
// before the side is linked; with no orientation it is linked as it runs. The main bond Z1 -> Z0
// runs along its side in the first surface and against it in the second.
TEST_F(BdryBlkTest, BondsAreReversedAgainstTheSurfaceOrientation) {
  const ORIENTATION P = POSITIVE_ORIENTATION, N = NEGATIVE_ORIENTATION, U = ORIENTATION_NOT_SET;
  struct Case {
    ORIENTATION first, second;
    bool first_positive_is_comps0;  // the first surface's positive side faces the corners
    bool reversed;
  } cases[] = {
      {U, U, false, false}, {P, U, false, false}, {N, U, false, true},  {U, P, false, true},
      {U, N, false, false}, {P, P, false, true},  {N, N, false, false}, {P, U, true, true},
      {N, U, true, false},  {U, U, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.first) + " " + std::to_string(k.second) + " " +
                 std::to_string(k.first_positive_is_comps0));
    info.num_curves = 0;
    surf[0] = surfs[0] = k.first_positive_is_comps0 ? make_surface(2, 1, NULL, NULL) : s;
    // Corners 100 and 101: the first surface on the x-edges, the second on the y-edges.
    const int axis_surf[3] = {0, 1, 2};
    BLK_CRX* b = block((1 << 4) | (1 << 5), axis_surf);
    POINT *Z0 = face_point(2, 0), *Z1 = face_point(2, 1);
    CURVE* c = curve(Z0, Z1);
    cross(b, 2, 0, c, Z0);
    cross(b, 2, 1, c, Z1);
    ORIENTATION o[2] = {k.first, k.second};
    for (int i = 0; i < 2; ++i) {
      if (o[i] == P) add_to_pointers(surf[i], &c->pos_surfaces);
      if (o[i] == N) add_to_pointers(surf[i], &c->neg_surfaces);
    }
    EXPECT_EQ(construct_bdry_blk(b, &bt), YES);
    BOND* bond = bt.bonds[bt.ic[0]];
    EXPECT_EQ(bond->start, k.reversed ? Z0 : Z1);
    EXPECT_EQ(bond->end, k.reversed ? Z1 : Z0);
    EXPECT_EQ(blk_bdry_bond_tri_count(bond), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(bt.num_null_sides[bt.is[i]], 3) << i;
    // The last surface with an orientation has the bond running as that orientation says.
    int last = (o[1] != U) ? 1 : (o[0] != U) ? 0 : -1;
    for (BOND_TRI** btp = Bond_tris(bond); last >= 0 && btp != NULL && *btp != NULL; ++btp)
      if ((*btp)->surface == surf[last]) {
        EXPECT_EQ((*btp)->orient, o[last]);
      }
  }
  surf[0] = surfs[0] = s;
}

// Blocks matching no configuration: nothing is made, YES, and a warning names the corners.
TEST_F(BdryBlkTest, NoMatchMakesNothingAndWarns) {
  struct Case {
    const char* name;
    int mask;
    int side_faces;  // crossed side faces of the k = 1 layer: bit 0 X0, 1 X1, 2 Y0, 3 Y1
    int third;       // a third component at corner 000 when set
  } cases[] = {
      {"three corners", 0x07, 0xF, 0},
      {"layer, one side face", 0xAA, 0x1, 0},
      {"layer, three side faces", 0xAA, 0x7, 0},
      {"layer, x0 and y0", 0xAA, 0x5, 0},
      {"four corners off a layer", 0x96, 0xF, 0},
      {"a third component", 0x20, 0xF, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    info.num_curves = 0;
    BLK_CRX* b = block(k.mask, kSameSurface);
    for (int f = 0; f < 4; ++f)
      if ((k.side_faces >> f) & 1) {
        POINT* p = face_point(f / 2, f % 2);
        cross(b, f / 2, f % 2, curve(p, node), p);
      }
    if (k.third) b->comp[0][0][0] = k.third;
    std::string want = "WARNING in construct_bdry_blk(), the block matches no configuration, nothing made\n";
    want += "nv[0] = " + std::to_string(b->nv[0]) + "  comps = " + std::to_string(b->comps[0]) + " " +
            std::to_string(b->comps[1]) + "\n";
    for (int c = 0; c < 8; ++c)
      want += "comp[" + std::to_string(ci(c)) + "][" + std::to_string(cj(c)) + "][" + std::to_string(ck(c)) +
              "] = " + std::to_string(b->comp[ci(c)][cj(c)][ck(c)]) + "\n";
    bt.num_curves = bt.num_surfaces = 5;  // stale values of an earlier block
    std::string out = blk_bdry_captured([&] { EXPECT_EQ(construct_bdry_blk(b, &bt), YES); });
    EXPECT_EQ(out, want);
    EXPECT_EQ(bt.num_curves, 0);
    EXPECT_EQ(bt.num_surfaces, 0);
    for (SURFACE* x : surf) EXPECT_EQ(x->num_tri, 0);
  }
}

TEST_F(BdryBlkTest, FatalPathsNameTheBoundaryUnit) {
  const std::string tail = ".*SorvantaLib/intfc/iblkb:[0-9]+: error: calling clean_up";
  // The one-corner block at 101 with its three curves, the node point and one thing spoiled.
  auto one_corner = [&](const std::function<void(BLK_CRX*)>& spoil) {
    info.num_curves = 0;
    BLK_CRX* b = block(1 << 5, kSurfacePerAxis);
    for (int d = 0; d < 3; ++d) {
      int side = (d == 1) ? 0 : 1;
      POINT* F = face_point(d, side);
      cross(b, d, side, curve(F, node), F);
    }
    spoil(b);
    sorvanta_test::stdout_to_stderr();
    construct_bdry_blk(b, &bt);
  };
  EXPECT_EXIT(one_corner([](BLK_CRX* b) { b->nv[0] = 5; }), ExitedWithCode(255),
              "ERROR: in construct_bdry_blk\\(\\), no such case!\n" + tail);
  EXPECT_EXIT(one_corner([&](BLK_CRX*) { info.num_curves = 2; }), ExitedWithCode(255),
              "ERROR in is_curve, No curve matched\n#c  = 0x[0-9a-f]+\n" + tail);
  EXPECT_EXIT(one_corner([](BLK_CRX* b) { b->curve_crx[1][0]->p = NULL; }), ExitedWithCode(255),
              "ERROR in construct_bdry_blk\\(\\), no curve crossing point on face Y0\n" + tail);
  EXPECT_EXIT(one_corner([](BLK_CRX* b) { b->curve_crx[0][1] = NULL; }), ExitedWithCode(255),
              "ERROR in construct_bdry_blk\\(\\), no curve crossing point on face X1\n" + tail);
  EXPECT_EXIT(one_corner([](BLK_CRX* b) { b->node_crx->p = NULL; }), ExitedWithCode(255),
              "ERROR in construct_bdry_blk\\(\\), no node point where the curves meet\n" + tail);
  EXPECT_EXIT(one_corner([](BLK_CRX* b) { b->crx[2][1][0]->p = NULL; }), ExitedWithCode(255),
              "ERROR in construct_bdry_blk\\(\\), no crossing point on edge 100-101\n" + tail);
  // A two-corner block without its lower z-face crossing.
  EXPECT_EXIT(
      {
        BLK_CRX* b = block((1 << 4) | (1 << 5), kSurfacePerAxis);
        POINT* Z1 = face_point(2, 1);
        cross(b, 2, 1, curve(Z1, node), Z1);
        sorvanta_test::stdout_to_stderr();
        construct_bdry_blk(b, &bt);
      },
      ExitedWithCode(255), "ERROR in construct_bdry_blk\\(\\), no curve crossing point on face Z0\n" + tail);
}
