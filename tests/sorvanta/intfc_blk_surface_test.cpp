// Whole surfaces built block by block: a sphere closes with the right topology, volume and area
// converging with the grid; a torus has Euler characteristic 0; the holes the saddle field leaves
// between blocks are closed; and a rebuild reuses every old triangle.
#include <map>
#include <set>

#include "intfc_blk_grid.h"
#include "intfc_blk_support.h"

namespace {

struct BlkSurfaceTopology {
  int tris = 0, points = 0, null_sides = 0;
  int euler() const { return points - 3 * tris / 2 + tris; }
};

BlkSurfaceTopology topology(SURFACE* s) {
  BlkSurfaceTopology t;
  std::set<POINT*> pts;
  for (TRI* tri = first_tri(s); !at_end_of_tri_list(tri, s); tri = tri->next) {
    ++t.tris;
    for (int i = 0; i < 3; ++i) {
      pts.insert(Point_of_tri(tri)[i]);
      if (Tri_on_side(tri, i) == NULL) ++t.null_sides;
    }
  }
  t.points = (int)pts.size();
  return t;
}

const double kCentre[3] = {0.0123, -0.0217, 0.0071};

double sphere(const double* x) {
  double r2 = 0;
  for (int d = 0; d < 3; ++d) r2 += (x[d] - kCentre[d]) * (x[d] - kCentre[d]);
  return r2 - 0.6 * 0.6;
}

double torus(const double* x) {
  double rho = std::hypot(x[0] - kCentre[0], x[1] - kCentre[1]) - 0.55;
  double z = x[2] - kCentre[2];
  return rho * rho + z * z - 0.25 * 0.25;
}

class BlkSurfaceTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    make_interface(3);
  }
  void TearDown() override {
    for (BlkGrid* g : grids) f_ree((POINTER)g->blk, "blk_crx");
    for (BlkGrid* g : grids) delete g;
    IntfcTest::TearDown();
  }
  BlkGrid* grid(int n, const double* lo, double h, double (*f)(const double*)) {
    grids.push_back(new BlkGrid);
    init_blk_grid(grids.back(), n, lo, h, f);
    return grids.back();
  }
  std::vector<BlkGrid*> grids;
};

}  // namespace

TEST_F(BlkSurfaceTest, SphereClosesAndConverges) {
  const double lo[3] = {-1, -1, -1};
  const double r = 0.6, volume = 4.0 / 3 * M_PI * r * r * r, area = 4 * M_PI * r * r;
  double last_dv = 0, last_da = 0;
  for (int n : {16, 32, 64}) {
    BlkGrid* g = grid(n, lo, 2.0 / n, sphere);
    build_blk_grid(g, NO);
    BlkSurfaceTopology t = topology(g->s);
    EXPECT_EQ(t.null_sides, 0) << n;
    EXPECT_EQ(t.euler(), 2) << n;
    EXPECT_EQ(g->s->num_tri, t.tris);
    EXPECT_EQ(i_consistent_interface(current_interface()), YES) << n;
    double dv = std::fabs(g->volume - volume), da = std::fabs(g->area - area);
    printf("sphere n = %d: tris %d  volume error %.3e  area error %.3e\n", n, t.tris, dv, da);
    if (last_dv > 0) {
      EXPECT_GE(last_dv / dv, 2.5) << n;
      EXPECT_GE(last_da / da, 2.5) << n;
    }
    last_dv = dv, last_da = da;
    delete_surface(g->s);
  }
}

TEST_F(BlkSurfaceTest, TorusHasEulerCharacteristicZero) {
  const double lo[3] = {-1, -1, -1};
  BlkGrid* g = grid(32, lo, 2.0 / 32, torus);
  build_blk_grid(g, NO);
  BlkSurfaceTopology t = topology(g->s);
  EXPECT_EQ(t.null_sides, 0);
  EXPECT_EQ(t.euler(), 0);
  EXPECT_EQ(i_consistent_interface(current_interface()), YES);
}

// A field that is a sum of one function per axis (cos x + cos y + cos z) never gives a grid face
// whose diagonal corners agree against the other two, so its blocks leave no holes; the gyroid
// field does, and the closing pass must close every one of them.
TEST_F(BlkSurfaceTest, HolesBetweenBlocksAreClosedAndOnlyBoxSidesStayOpen) {
  struct Row {
    const char* name;
    double (*field)(const double*);
    int n;
    double h, lo[3];
    bool holes;
  } rows[] = {
      {"cosines",
       [](const double* x) { return std::cos(x[0]) + std::cos(x[1]) + std::cos(x[2]); },
       12,
       2 * M_PI / 12,
       {0.05, 0.11, 0.07},
       false},
      {"gyroid",
       [](const double* x) {
         return std::sin(x[0]) * std::cos(x[1]) + std::sin(x[1]) * std::cos(x[2]) +
                std::sin(x[2]) * std::cos(x[0]);
       },
       9,
       0.90199746466083097,
       {4.9748814653995534, 4.977620188265635, 1.6382998643057256},
       true},
  };
  for (const auto& r : rows) {
    BlkGrid* g = grid(r.n, r.lo, r.h, r.field);
    build_blk_grid(g, NO);
    printf("%s: open block sides %d before closing, %d after\n", r.name, g->null_sides_before_closing,
           g->null_sides_after_closing);
    EXPECT_EQ(g->null_sides_before_closing > g->null_sides_after_closing, r.holes) << r.name;
    BlkSurfaceTopology t = topology(g->s);
    EXPECT_EQ(g->s->num_tri, t.tris) << r.name;
    EXPECT_EQ(t.null_sides, g->null_sides_after_closing) << r.name;
    // Every side still open has both ends on one side of the box.
    int interior_open = 0;
    for (TRI* tri = first_tri(g->s); !at_end_of_tri_list(tri, g->s); tri = tri->next)
      for (int i = 0; i < 3; ++i) {
        if (Tri_on_side(tri, i) != NULL) continue;
        POINT *a = Point_of_tri(tri)[i], *b = Point_of_tri(tri)[(i + 1) % 3];
        bool box_side = false;
        for (int d = 0; d < 3; ++d)
          for (double x : {r.lo[d], r.lo[d] + r.n * r.h})
            if (Coords(a)[d] == x && Coords(b)[d] == x) box_side = true;
        if (!box_side) ++interior_open;
      }
    EXPECT_EQ(interior_open, 0) << r.name;
    EXPECT_GT(t.null_sides, 0) << r.name;
    // The consistency check takes open sides as faults; check the links both ways instead.
    for (TRI* tri = first_tri(g->s); !at_end_of_tri_list(tri, g->s); tri = tri->next)
      for (int i = 0; i < 3; ++i) {
        TRI* nb = Tri_on_side(tri, i);
        if (nb == NULL) continue;
        bool back = false;
        for (int j = 0; j < 3; ++j)
          back =
              back || (Tri_on_side(nb, j) == tri && Point_of_tri(nb)[j] == Point_of_tri(tri)[(i + 1) % 3] &&
                       Point_of_tri(nb)[(j + 1) % 3] == Point_of_tri(tri)[i]);
        EXPECT_TRUE(back) << r.name;
      }
    delete_surface(g->s);
  }
}

TEST_F(BlkSurfaceTest, RebuildingReusesEveryTriangle) {
  const double lo[3] = {-1, -1, -1};
  BlkGrid* g = grid(16, lo, 2.0 / 16, sphere);
  build_blk_grid(g, NO);
  std::set<TRI*> first;
  for (TRI* t = first_tri(g->s); !at_end_of_tri_list(t, g->s); t = t->next) first.insert(t);
  double area = g->area;
  build_blk_grid(g, YES);
  std::set<TRI*> second;
  for (TRI* t = first_tri(g->s); !at_end_of_tri_list(t, g->s); t = t->next) second.insert(t);
  EXPECT_EQ(first, second);
  EXPECT_EQ(g->s->num_tri, (int)second.size());
  EXPECT_NEAR(g->area, area, 1e-12);
  BlkSurfaceTopology t = topology(g->s);
  EXPECT_EQ(t.null_sides, 0);
  EXPECT_EQ(t.euler(), 2);
  EXPECT_EQ(i_consistent_interface(current_interface()), YES);
}
