// Surfaces of level functions built block by block: the crossing count and the placement of edge
// crossings, a sphere's topology, volume and convergence, the empty and the open cases, the joining
// of the curve pieces that blocks made, the block dispatch and the three-component set-up.
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "intfc_cube_grid.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

using testing::ExitedWithCode;

namespace {

// A unit-spaced grid of 1 x 1 x 1 cells from the origin, for the crossing tables.
RECT_GRID unit_cell() {
  return cube_grid(1, 0.0, 1.0);
}

// The parameter points to one double, the root. The value is exactly zero there and negative
// below, so a test can put a zero right on a node.
double x_minus(POINTER params, double* x) {
  return x[0] - *(const double*)params;
}

double x_step(POINTER params, double* x) {
  return (x[0] < *(const double*)params) ? -1.0 : 1.0;
}

// The cell's corners give -0.125 or 0.125, positive where an odd number of indices is 1, which
// agrees with component 2 of checker. Along each edge of the cell the zero is at the midpoint.
double saddle(POINTER, double* x) {
  return (x[0] - 0.5) * (x[1] - 0.5) * (x[2] - 0.5);
}

double z_minus(POINTER params, double* x) {
  return x[2] - *(const double*)params;
}

double positive(POINTER, double*) {
  return 1.0;
}

// Node components of a 1 x 1 x 1 grid and its crossing tables, freed at the end.
struct CellTables {
  EG_CRX eg{};
  int gmax[3] = {1, 1, 1};
  explicit CellTables(COMPONENT (*comp)(int, int, int), int store = 12) {
    array_T("&Eg_crx.comp", (POINTER)&eg.comp, 3, 2, 2, 2, (int)sizeof(COMPONENT));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) eg.comp[i][j][k] = comp(i, j, k);
    alloc_grid_crx_mem(&eg, gmax, store, YES);
  }
  ~CellTables() {
    free_grid_crx_mem(&eg, YES);
    f_ree((POINTER)eg.comp, "Eg_crx.comp");
  }
};

COMPONENT by_x(int i, int, int) {
  return i ? 2 : 1;
}
COMPONENT checker(int i, int j, int k) {
  return ((i + j + k) % 2) ? 2 : 1;
}

// Points and edges are sets, so shared ones count once and points - edges + tris is the Euler
// characteristic: 2 for a sphere, 1 for a disc. null_sides counts the sides on the surface's
// border.
struct Mesh {
  int tris = 0, full_links = 0, null_sides = 0;
  std::set<POINT*> points;
  std::set<std::pair<POINT*, POINT*>> edges;
  double volume = 0;  // signed: positive when the normals point outwards
};

Mesh mesh_of(SURFACE* s) {
  Mesh m;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    ++m.tris;
    int links = 0;
    POINT** p = Point_of_tri(t);
    for (int i = 0; i < 3; ++i) {
      m.points.insert(p[i]);
      POINT *a = p[i], *b = p[(i + 1) % 3];
      // The lower address goes first, so two triangles that share an edge and run along it in
      // opposite directions insert the same pair.
      m.edges.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
      if (Tri_on_side(t, i) != NULL)
        ++links;
      else
        ++m.null_sides;
    }
    m.full_links += (links == 3);
    const double *x0 = Coords(p[0]), *x1 = Coords(p[1]), *x2 = Coords(p[2]);
    // Adds a sixth of the determinant of the vertices, the signed volume of the tetrahedron they
    // form with the origin. The sum is an enclosed volume only for a closed surface, and its sign
    // turns over with the triangles' orientation.
    m.volume += (x0[0] * (x1[1] * x2[2] - x1[2] * x2[1]) - x0[1] * (x1[0] * x2[2] - x1[2] * x2[0]) +
                 x0[2] * (x1[0] * x2[1] - x1[1] * x2[0])) /
                6.0;
  }
  return m;
}

class LevelSurfaceTest : public IntfcTest {
 protected:
  // Surfaces are built into intfc while caller is current, so a test can see whether a call that
  // works on another interface puts the current one back.
  void SetUp() override {
    IntfcTest::SetUp();
    caller = make_interface(3);
    intfc = make_interface(3);
    set_current_interface(caller);
  }
  int surfaces_in(INTERFACE* i) {
    int n = 0;
    for (SURFACE** s = i->surfaces; s && *s; ++s) ++n;
    return n;
  }
  INTERFACE* caller = nullptr;
  INTERFACE* intfc = nullptr;
};

}  // namespace

TEST_F(LevelSurfaceTest, CountOfAlternatingCellIsTwelve) {
  CellTables t(checker);
  EXPECT_EQ(count_crx_through_comp(t.gmax, t.eg.comp), 12);
  CellTables x(by_x);
  EXPECT_EQ(count_crx_through_comp(x.gmax, x.eg.comp), 4);
  int negative[3] = {1, -1, 1};
  EXPECT_EQ(count_crx_through_comp(negative, t.eg.comp), 0);
}

// A crossing closer than 0.004 h to a node or to the midpoint of its edge is moved out to that
// distance, on the side it was on: 0.001 goes to 0.004, 0.499 to 0.496, 0.998 to 0.996. A root
// exactly at the midpoint goes up to 0.504, and one further off, such as 0.3, stays.
TEST_F(LevelSurfaceTest, InstalledCrossingsKeepAwayFromNodesAndMidpoint) {
  const double h = 1.0, lo = 0.0, mid = 0.5, tol = 1e-12;
  struct Case {
    double root;
    LEVEL_FUNC f;
    double expected;
  } cases[] = {
      {lo + 0.001 * h, x_minus, lo + 0.004 * h},    // near the lower node
      {mid, x_minus, mid + 0.004 * h},              // at the midpoint
      {mid - 0.001 * h, x_minus, mid - 0.004 * h},  // just below the midpoint
      {lo, x_minus, lo + 0.004 * h},                // f = 0 at the node
      {1.0 - 0.002 * h, x_minus, 1.0 - 0.004 * h},  // near the upper node
      {0.3, x_minus, 0.3},                          // untouched
  };
  for (const Case& c : cases) {
    CellTables t(by_x);
    double root = c.root;
    EXPECT_EQ(install_grid_crx(c.f, &root, &t.eg, 1, 2, unit_cell()), 4);
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        CRX_POINT* crx = t.eg.x_crx[0][j][k];
        ASSERT_NE(crx, nullptr);
        EXPECT_NEAR(Coords(crx->p)[0], c.expected, tol) << c.root;
        EXPECT_EQ(Coords(crx->p)[1], (double)j);
        EXPECT_EQ(Coords(crx->p)[2], (double)k);
        EXPECT_EQ(crx->s, nullptr);
      }
  }
  // A sign jump: the bisection ends within h 2^-50 of it.
  CellTables t(by_x);
  double jump = 0.3141592653589793;
  install_grid_crx(x_step, &jump, &t.eg, 1, 2, unit_cell());
  EXPECT_NEAR(Coords(t.eg.x_crx[0][1][1]->p)[0], jump, h * std::ldexp(1.0, -50));
}

TEST_F(LevelSurfaceTest, CrossingsTakeStoreRecordsInPassOrder) {
  CellTables t(checker);
  ASSERT_EQ(install_grid_crx(saddle, NULL, &t.eg, 1, 2, unit_cell()), 12);
  // n runs on through the three loops: records 0 to 3 belong to the x edges, 4 to 7 to the y edges
  // and 8 to 11 to the z edges. For instance y_crx[1][0][1] is record 4 + 2 + 1 = 7.
  int n = 0;
  for (int j = 0; j < 2; ++j)  // x edges: j, k outermost
    for (int k = 0; k < 2; ++k) EXPECT_EQ(t.eg.x_crx[0][j][k], t.eg.crx_store + n++);
  for (int i = 0; i < 2; ++i)  // y edges: i, k
    for (int k = 0; k < 2; ++k) EXPECT_EQ(t.eg.y_crx[i][0][k], t.eg.crx_store + n++);
  for (int i = 0; i < 2; ++i)  // z edges: i, j
    for (int j = 0; j < 2; ++j) EXPECT_EQ(t.eg.z_crx[i][j][0], t.eg.crx_store + n++);
  EXPECT_NEAR(Coords(t.eg.y_crx[1][0][1]->p)[1], 0.504, 1e-12);
  // Only edges joining the two given components: none joins 1 and 3.
  CellTables u(checker);
  EXPECT_EQ(install_grid_crx(saddle, NULL, &u.eg, 1, 3, unit_cell()), 0);
}

TEST_F(LevelSurfaceTest, StoreTooSmallAndSameSignAreFatal) {
  // Both fatal cases run in a child process that must exit with 255. The matcher reads standard
  // error, so standard output is redirected first. Here checker needs 12 records and the store has
  // 11.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        CellTables t(checker, 11);
        install_grid_crx(saddle, NULL, &t.eg, 1, 2, unit_cell());
      },
      ExitedWithCode(255),
      "ERROR in install_grid_crx\\(\\), more crossings than the 11 records of the store");
  // The function changes sign between the node pass and the installation.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        static int calls = 0;
        struct Fickle {
          // cube_grid(1) gets a construction grid of 3 x 3 x 3 nodes, so the first 27 calls see a
          // plane at x = 0.3 and the components change across it. From call 28 on the value is 1
          // everywhere, and the search along an x edge finds no sign change.
          static double f(POINTER, double* x) { return (++calls <= 27) ? x[0] - 0.3 : 1.0; }
        };
        RECT_GRID gr = cube_grid(1);
        SURFACE* s = NULL;
        make_level_surface(&gr, intfc, 1, 2, Fickle::f, NULL, &s);
      },
      ExitedWithCode(255), "ERROR: in install_grid_crx\\(\\), no x-crxing!");
}

TEST_F(LevelSurfaceTest, SphereIsClosedConsistentAndInward) {
  const int n = 32;
  const double h = 1.0 / n;
  Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 8 * h};
  RECT_GRID gr = cube_grid(n);
  SURFACE* s = NULL;
  ASSERT_EQ(make_level_surface(&gr, intfc, 1, 2, sphere_func, &sp, &s), YES);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(current_interface(), caller);
  EXPECT_EQ(intfc->modified, YES);
  EXPECT_EQ(interface_reconstructed(intfc), YES);
  EXPECT_EQ(intfc->curves, nullptr);
  EXPECT_EQ(intfc->nodes, nullptr);
  EXPECT_EQ(surfaces_in(intfc), 1);
  EXPECT_EQ(negative_component(Hyper_surf(s)), 1);
  EXPECT_EQ(positive_component(Hyper_surf(s)), 2);
  Mesh m = mesh_of(s);
  EXPECT_EQ(m.tris, s->num_tri);
  // A neighbour on all three sides of each triangle means there is no border. The Euler
  // characteristic of 2 then tells a sphere from a torus, which would give 0.
  EXPECT_EQ(m.full_links, m.tris);
  EXPECT_EQ((int)m.points.size() - (int)m.edges.size() + m.tris, 2);
  EXPECT_EQ(intfc->num_points, (int)m.points.size());
  set_current_interface(intfc);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
  set_current_interface(caller);
  // f is positive inside: the positive side, and so the normals, face the centre.
  double exact = 4.0 / 3.0 * M_PI * std::pow(sp.r, 3);
  EXPECT_LT(m.volume, 0.0);
  EXPECT_NEAR(-m.volume, exact, 0.01 * exact);
  // Every vertex is a crossing on a construction-grid edge, away from its nodes and its midpoint.
  const double L = -0.5 * h;
  for (POINT* p : m.points) {
    int off_grid = 0;
    for (int d = 0; d < 3; ++d) {
      // t is the coordinate in node units of the construction grid, whose first node is at L. A
      // coordinate on a node plane can round to a fraction just above 0 or just below 1, so both
      // ends are tested.
      double t = (Coords(p)[d] - L) / h, frac = t - std::floor(t);
      if (std::fabs(frac) < 1e-9 || std::fabs(frac - 1) < 1e-9) continue;
      ++off_grid;
      EXPECT_GE(frac, 0.004 - 1e-9);
      EXPECT_LE(frac, 0.996 + 1e-9);
      EXPECT_GE(std::fabs(frac - 0.5), 0.004 - 1e-9);
    }
    EXPECT_EQ(off_grid, 1);
  }
}

TEST_F(LevelSurfaceTest, SphereVolumeConverges) {
  Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 0.25};
  double exact = 4.0 / 3.0 * M_PI * std::pow(sp.r, 3), last = 0;
  for (int n : {16, 32, 64}) {
    RECT_GRID gr = cube_grid(n);
    SURFACE* s = NULL;
    make_level_surface(&gr, intfc, 1, 2, sphere_func, &sp, &s);
    ASSERT_NE(s, nullptr);
    double err = std::fabs(-mesh_of(s).volume - exact);
    // The coarsest grid has nothing to compare with. A second-order error drops by about 4 when
    // the spacing is halved; a factor of 3 is enough here.
    if (last > 0) {
      EXPECT_GE(last / err, 3.0) << n;
    }
    last = err;
  }
}

TEST_F(LevelSurfaceTest, NoCrossingMakesNoSurface) {
  RECT_GRID gr = cube_grid(4);
  // Starts as a non-null address that is not a surface, so the null found afterwards must have
  // been written by the call.
  SURFACE* s = (SURFACE*)&gr;
  EXPECT_EQ(make_level_surface(&gr, intfc, 1, 2, positive, NULL, &s), YES);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(surfaces_in(intfc), 0);
  EXPECT_EQ(intfc->modified, YES);
  EXPECT_EQ(interface_reconstructed(intfc), YES);
  EXPECT_EQ(current_interface(), caller);
}

TEST_F(LevelSurfaceTest, PlaneEndsOnOuterFacesWithZeroNodesNegative) {
  const int n = 8;
  const double h = 1.0 / n, L = -0.5 * h, U = 1.0 + 0.5 * h;
  // The change of component then comes on the z edges above this plane, with the root at their
  // lower node, which is why the crossings end up at z0 + 0.004 h.
  double z0 = L + 4 * h;  // a node plane: its nodes are negative
  RECT_GRID gr = cube_grid(n);
  SURFACE* s = NULL;
  make_level_surface(&gr, intfc, 1, 2, z_minus, &z0, &s);
  ASSERT_NE(s, nullptr);
  Mesh m = mesh_of(s);
  // The construction grid has n + 1 cells and n + 2 nodes per direction, and each of the 10 x 10
  // node columns is crossed once.
  EXPECT_EQ((int)m.points.size(), (n + 2) * (n + 2));
  EXPECT_EQ((int)m.points.size() - (int)m.edges.size() + m.tris, 1);
  for (POINT* p : m.points) EXPECT_NEAR(Coords(p)[2], z0 + 0.004 * h, 1e-12);
  auto on_face = [&](POINT* a, POINT* b) {
    for (int d = 0; d < 2; ++d)
      for (double f : {L, U})
        if (std::fabs(Coords(a)[d] - f) < 1e-12 && std::fabs(Coords(b)[d] - f) < 1e-12) return true;
    return false;
  };
  int border = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int i = 0; i < 3; ++i)
      if (Tri_on_side(t, i) == NULL) {
        ++border;
        EXPECT_TRUE(on_face(Point_of_tri(t)[i], Point_of_tri(t)[(i + 1) % 3]));
      }
  // Each of the four outer faces is met by n + 1 = 9 cells with one border side apiece, 36 in
  // total.
  EXPECT_EQ(border, 4 * (n + 1));
}

// The node columns get components 1 at i = j = 0, 2 at i = 1, 3 at j = 1 and 4 where both are 1.
// Just the x edges at j = 0 join 1 to 2 and receive crossings.
TEST_F(LevelSurfaceTest, UnknownBlockKindIsFatal) {
  // Four components in one block: no builder takes it, whatever the block before was.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        CellTables t([](int i, int j, int) -> COMPONENT { return 1 + i + 2 * j; });
        install_grid_crx(saddle, NULL, &t.eg, 1, 2, unit_cell());
        BLK_INFO info{};
        BLK_CRX* blk = alloc_blk_crx(NO);
        blk->blk_info = &info;
        blk->blk_type = 1;
        make_grid_surfaces(blk, &t.eg, t.gmax, YES);
      },
      ExitedWithCode(255), "UNKNOWN BLOCK: code needed!");
}

// ---------------------------------------------------------------------------------------------
// Joining curve pieces

namespace {

// Four blocks in a row carry loose bonds, and join() strings those of each slot into curves. The
// slot number picks bonds[slot] in a block and curves[slot] as the curve to fill. The resulting
// curves come back in new_c, with the number made for a slot in n_c.
class CurveJoinTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    for (int i = 0; i < 8; ++i) {
      double x[3] = {std::cos(i * M_PI / 4), std::sin(i * M_PI / 4), 0.0};
      p[i] = Point(x);
    }
    surf = make_surface(1, 2, NULL, NULL);
    for (int h = 0; h < 2; ++h) {
      curves[h] = make_curve(COMP_NONE, COMP_NONE, make_node(p[0]), make_node(p[1]));
      install_curve_in_surface_bdry(surf, curves[h], POSITIVE_ORIENTATION);
    }
    // The x extent of 4 is the last index of the table, the reverse of the order in gmax.
    array_T("&blk_mem", (POINTER)&blk_mem, 3, 1, 1, 4, (int)sizeof(BLK_TRI*));
    for (int i = 0; i < 4; ++i) blk_mem[0][0][i] = &blocks[i];
  }
  void TearDown() override {
    f_ree((POINTER)blk_mem, "blk_mem");
    IntfcTest::TearDown();
  }
  int join() { return make_curves_from_blk(new_c, n_c, gmax, blk_mem, curves, 2); }
  // Gives one point more than the curve has bonds, so a closed curve repeats its first point at
  // the end. The curve must have at least one bond.
  std::vector<POINT*> chain(CURVE* c) {
    std::vector<POINT*> v{c->first->start};
    for (BOND* b = c->first; b != NULL; b = b->next) v.push_back(b->end);
    return v;
  }
  INTERFACE* intfc = nullptr;
  POINT* p[8] = {};
  SURFACE* surf = nullptr;
  CURVE* curves[2] = {};
  BLK_TRI blocks[4] = {};
  BLK_TRI**** blk_mem = nullptr;
  CURVE* new_c[16] = {};
  int n_c[2] = {-7, -7};
  int gmax[3] = {4, 1, 1};
};

}  // namespace

// The bonds close to one ring through shared end points, whichever block or list holds them. Where
// the ring starts is left open, so its points are compared as a set. Four bonds give five points,
// as the node's point counts twice.
TEST_F(CurveJoinTest, ClosedChainWithReversedBondsGetsOneNode) {
  // Square p0 p2 p4 p6 in four blocks, two bonds written backwards, one block holding a second bond.
  blocks[0].bonds[0] = Bond(p[0], p[2]);
  blocks[1].bonds[0] = Bond(p[4], p[2]);
  blocks[2].bonds[0] = Bond(p[4], p[6]);
  blocks[2].bonds2[0] = Bond(p[0], p[6]);
  EXPECT_EQ(join(), 1);
  EXPECT_EQ(new_c[0], curves[0]);
  EXPECT_EQ(n_c[0], 1);
  EXPECT_EQ(n_c[1], -7);  // the empty slot leaves its count alone
  CURVE* c = curves[0];
  EXPECT_EQ(c->start, c->end);
  EXPECT_EQ(c->start->posn, c->first->start);
  std::vector<POINT*> v = chain(c);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v.front(), v.back());
  EXPECT_EQ(std::set<POINT*>(v.begin(), v.end()), (std::set<POINT*>{p[0], p[2], p[4], p[6]}));
  EXPECT_EQ(c->num_points, 5);
  // The empty slot: no bonds, no points.
  EXPECT_EQ(curves[1]->first, nullptr);
  EXPECT_EQ(curves[1]->last, nullptr);
  EXPECT_EQ(curves[1]->num_points, 0);
}

// The chain p0 p1 p2 stays in the slot's own curve and the piece p5 p6 goes into a copy. Slot 0
// has no bonds and takes no place in new_c, so the slot 1 curve comes first.
TEST_F(CurveJoinTest, TwoChainsMakeACopyBetweenNewNodes) {
  blocks[0].bonds[1] = Bond(p[0], p[1]);
  blocks[1].bonds[1] = Bond(p[2], p[1]);  // reversed
  blocks[3].bonds[1] = Bond(p[5], p[6]);  // a separate piece
  EXPECT_EQ(join(), 2);
  EXPECT_EQ(n_c[1], 2);
  EXPECT_EQ(new_c[0], curves[1]);
  CURVE* copy = new_c[1];
  ASSERT_NE(copy, curves[1]);
  EXPECT_EQ(chain(curves[1]), (std::vector<POINT*>{p[0], p[1], p[2]}));
  EXPECT_EQ(chain(copy), (std::vector<POINT*>{p[5], p[6]}));
  EXPECT_NE(copy->start, copy->end);
  EXPECT_EQ(copy->start->posn, p[5]);
  EXPECT_EQ(copy->end->posn, p[6]);
  EXPECT_EQ(curves[1]->start->posn, p[0]);
  EXPECT_EQ(curves[1]->end->posn, p[2]);
  EXPECT_TRUE(pointer_is_in_array(surf, copy->pos_surfaces));
  EXPECT_TRUE(pointer_is_in_array(copy, surf->pos_curves));
}

TEST_F(CurveJoinTest, OpenChainOnAClosedCurveGetsItsOwnStartNode) {
  NODE* n = curves[0]->start;
  curves[0]->end = n;  // a curve that starts and ends at one node
  // Assigning end does not touch the node's lists, so the curve is entered as incoming by hand.
  add_to_pointers(curves[0], &n->in_curves);
  blocks[0].bonds[0] = Bond(p[3], p[4]);
  EXPECT_EQ(join(), 1);
  CURVE* c = curves[0];
  EXPECT_NE(c->start, c->end);
  EXPECT_EQ(c->start->posn, p[3]);
  EXPECT_EQ(c->end->posn, p[4]);
  EXPECT_TRUE(pointer_is_in_array(c, c->start->out_curves));
  EXPECT_TRUE(pointer_is_in_array(c, c->end->in_curves));
  // One node served both ends before; after the split the end node may list the curve as incoming
  // but not as outgoing.
  EXPECT_FALSE(pointer_is_in_array(c, c->end->out_curves));
}

// ---------------------------------------------------------------------------------------------
// Three components

namespace {

struct Halves {
  double fx, gy;
};
double first_f(POINTER p, double* x) {
  return x[0] - ((Halves*)p)->fx;
}
double second_g(POINTER p, double* x) {
  return x[1] - ((Halves*)p)->gy;
}

}  // namespace

TEST_F(LevelSurfaceTest, ThreeComponentPassesAndCount) {
  RECT_GRID gr = cube_grid(3);  // nodes at 0, 1/3, 2/3, 1
  Halves hv{1.0 / 3, 2.0 / 3};
  COMPONENT*** comp = NULL;
  array_T("&comp", (POINTER)&comp, 3, 4, 4, 4, (int)sizeof(COMPONENT));
  reset_domain_comp(comp, gr);
  EXPECT_EQ(comp[3][3][3], -1);
  assign_negative_comp(first_f, &hv, comp, 10, gr);
  assign_intersection_comp(first_f, &hv, second_g, &hv, comp, 20, gr, 0, 1);
  // This pass leaves claimed nodes alone: at i = 0, j = 3 G is positive, yet the node keeps the 10
  // from the first pass.
  assign_positive_comp(second_g, &hv, comp, 30, gr);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      COMPONENT want = (i <= 1) ? 10 : (j <= 2) ? 20 : 30;  // F = 0 at i = 1, G = 0 at j = 2
      EXPECT_EQ(comp[i][j][0], want) << i << " " << j;
    }
  // The side selectors: (1, 1) takes F < 0 and G <= 0; 2 selects nothing.
  reset_domain_comp(comp, gr);
  assign_intersection_comp(first_f, &hv, second_g, &hv, comp, 5, gr, 1, 1);
  EXPECT_EQ(comp[0][2][0], 5);
  EXPECT_EQ(comp[1][2][0], -1);  // F = 0 is not F < 0
  EXPECT_EQ(comp[0][3][0], -1);
  reset_domain_comp(comp, gr);
  assign_intersection_comp(first_f, &hv, second_g, &hv, comp, 5, gr, 2, 1);
  assign_intersection_comp(first_f, &hv, second_g, &hv, comp, 5, gr, 0, 2);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(comp[i][j][1], -1);
  f_ree((POINTER)comp, "comp");

  // make_comp3_surfaces: the same passes on the construction grid; only a print, no surface.
  RECT_GRID cgr;
  set_grid_for_surface_construction(&cgr, &gr);
  COMPONENT*** mine = NULL;
  array_T("&comp", (POINTER)&mine, 3, cgr.gmax[0] + 1, cgr.gmax[1] + 1, cgr.gmax[2] + 1,
          (int)sizeof(COMPONENT));
  reset_domain_comp(mine, cgr);
  assign_negative_comp(first_f, &hv, mine, 1, cgr);
  assign_intersection_comp(first_f, &hv, second_g, &hv, mine, 2, cgr, 0, 1);
  assign_positive_comp(second_g, &hv, mine, 3, cgr);
  // The expected count comes from the same passes run here, and has to be taken before the array
  // is freed.
  int expected = count_crx_through_comp(cgr.gmax, mine);
  f_ree((POINTER)mine, "comp");
  EXPECT_GT(expected, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(make_comp3_surfaces(&gr, 1, 2, 3, first_f, &hv, second_g, &hv), YES);
  std::string out = testing::internal::GetCapturedStdout();
  // The newline ends the number, so a count of 12 cannot pass for the start of 120.
  EXPECT_NE(out.find("num_crx = " + std::to_string(expected) + "\n"), std::string::npos) << out;
  EXPECT_EQ(current_interface(), caller);
  EXPECT_EQ(surfaces_in(caller), 0);
  EXPECT_EQ(surfaces_in(intfc), 0);
}

TEST_F(LevelSurfaceTest, CrossingTolerancesFollowTheSmallestSpacing) {
  // For a spacing of 0.5 the first tolerance is 0.5 x 1e-10; the second is its square and the
  // third a tenth of that square. The reset must bring the three back to 0.
  set_crx_tolerances(0.5);
  EXPECT_DOUBLE_EQ(crx_tol, 5e-11);
  EXPECT_DOUBLE_EQ(crx_tolv, 5e-11 * 5e-11);
  EXPECT_DOUBLE_EQ(crx_toll, 0.1 * 5e-11 * 5e-11);
  reset_intfc_for_tests();
  EXPECT_EQ(crx_tol, 0.0);
  EXPECT_EQ(crx_tolv, 0.0);
  EXPECT_EQ(crx_toll, 0.0);
}
