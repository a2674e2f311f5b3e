// Nearest interface points of three-dimensional interfaces: the windowed searches against a scan of
// every triangle, their convergence on level spheres, the choice of the window's centre block, the
// range limit, the surface filters, and the ray-based component lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

const char* const LONG_CALL = "#long_nearest_interface_point3d is called";

struct Nearest3dAnswer {
  int found = NO;
  double ans[3] = {-7, -7, -7};
  double bary[3] = {-7, -7, -7};
  HYPER_SURF_ELEMENT* hse = nullptr;
  HYPER_SURF* hs = nullptr;
  std::string out;  // what the search printed
};

// The windowed search, its range-limited form (range >= 0) or the similar search (similar set).
Nearest3dAnswer nearest3d_nearest(INTERFACE* intfc, const double* x, COMPONENT comp = -1, int bdry = 1,
                                  HYPER_SURF* hs = nullptr, int range = -1) {
  Nearest3dAnswer a;
  double p[3] = {x[0], x[1], x[2]};
  testing::internal::CaptureStdout();
  if (range >= 0)
    a.found =
        nearest_interface_point_within_range(p, comp, intfc, bdry, hs, a.ans, a.bary, &a.hse, &a.hs, range);
  else
    a.found = nearest_interface_point(p, comp, intfc, bdry, hs, a.ans, a.bary, &a.hse, &a.hs);
  a.out = testing::internal::GetCapturedStdout();
  return a;
}

Nearest3dAnswer similar(INTERFACE* intfc, const double* x, COMPONENT neg, COMPONENT pos, int bdry = 1) {
  Nearest3dAnswer a;
  double p[3] = {x[0], x[1], x[2]};
  testing::internal::CaptureStdout();
  a.found = nearest_similar_interface_point(p, neg, pos, intfc, bdry, nullptr, a.ans, a.bary, &a.hse, &a.hs);
  a.out = testing::internal::GetCapturedStdout();
  return a;
}

// The distance from x to the nearest triangle of the whole interface.
double scan_distance(INTERFACE* intfc, const double* x) {
  double best = HUGE_VAL;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      CLOSEST_ON_TRI r{};
      for (int i = 0; i < 3; ++i) r.query[i] = x[i];
      r.tri = t;
      r.surface = *s;
      shortest_distance3d(&r);
      best = std::min(best, r.dist);
    }
  return best;
}

double dist(const double* a, const double* b) {
  return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

bool in_front_block(INTERFACE* intfc, const double* x) {
  int ic[3];
  double p[3] = {x[0], x[1], x[2]};
  const RECT_GRID* gr = &topological_grid(intfc);
  if (!rect_in_which(p, ic, gr)) return false;
  for (int i = 0; i < 3; ++i)
    if (ic[i] < 0 || ic[i] >= gr->gmax[i]) return false;
  return intfc->table->compon3d[ic[2]][ic[1]][ic[0]] == BLOCK_ON_FRONT;
}

// For random points of front blocks within `reach` of the sphere (c, r): the windowed answer is the
// nearest point of all tris, consistent with its tri's closest-point record, without the exhaustive
// scan. Returns the largest error of the answer's distance against the sphere's.
double check_against_scan(INTERFACE* intfc, const double* c, double r, double reach, int n) {
  EXPECT_EQ(make_tri_comp_lists(intfc), YES);  // the block markers that pick the points
  std::mt19937 gen(4711);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  double worst = 0.0;
  int tested = 0;
  while (tested < n) {
    double d[3] = {u(gen), u(gen), u(gen)};
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len < 1e-3 || len > 1.0) continue;
    double rho = r + reach * u(gen);
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = c[i] + rho * d[i] / len;
    if (!in_front_block(intfc, x)) continue;
    ++tested;
    Nearest3dAnswer a = nearest3d_nearest(intfc, x);
    EXPECT_EQ(a.found, YES);
    if (a.found != YES) return HUGE_VAL;
    EXPECT_EQ(a.out.find(LONG_CALL), std::string::npos) << a.out;
    EXPECT_NEAR(dist(a.ans, x), scan_distance(intfc, x), 1e-12) << x[0] << " " << x[1] << " " << x[2];
    EXPECT_NEAR(a.bary[0] + a.bary[1] + a.bary[2], 1.0, 1e-12);
    CLOSEST_ON_TRI rec{};
    for (int i = 0; i < 3; ++i) rec.query[i] = x[i];
    rec.tri = Tri_of_hse(a.hse);
    rec.surface = Surface_of_hs(a.hs);
    shortest_distance3d(&rec);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(a.ans[i], x[i] - rec.offset[i], 1e-12);
      EXPECT_EQ(a.bary[i], rec.bary[i]);
    }
    worst = std::max(worst, std::fabs(dist(a.ans, x) - std::fabs(dist(x, c) - r)));
  }
  return worst;
}

class Nearest3dTest : public SurfaceTest {
 protected:
  void use_grid(int n) {
    gr = cube_grid(n);
    set_topological_grid(intfc, &gr);
  }
  RECT_GRID gr;
};

TEST_F(Nearest3dTest, PolyhedralSphereAgreesWithAScanOfEveryTri) {
  double c[3] = {0.51, 0.48, 0.505};
  make_sphere(s, 0.3, 3, c);
  use_grid(10);
  check_against_scan(intfc, c, 0.3, 0.099, 400);
  // Far beyond the domain the window is empty: the exhaustive scan answers and says so.
  double far[3] = {40, 0.5, 0.5};
  Nearest3dAnswer a = nearest3d_nearest(intfc, far);
  ASSERT_EQ(a.found, YES);
  EXPECT_NE(a.out.find(LONG_CALL), std::string::npos);
  EXPECT_NEAR(dist(a.ans, far), scan_distance(intfc, far), 1e-12);
}

// Level spheres on grids of spacing h: the windowed answer matches the scan, and its distance error
// against the true sphere falls at least threefold per halving of h.
TEST_F(Nearest3dTest, LevelSphereDistanceErrorConverges) {
  Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 0.27};
  double prev = 0.0;
  for (int n : {10, 20, 40}) {
    reset_intfc_for_tests();
    intfc = make_interface(3);
    RECT_GRID g = cube_grid(n);
    SURFACE* ls = nullptr;
    ASSERT_EQ(make_level_surface(&g, intfc, 1, 2, sphere_func, &sp, &ls), YES);
    // The construction grid (nodes at the cell centres of g) holds the tris' cells exactly.
    const double h = 1.0 / n;
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {h / 2, h / 2, h / 2}, U[3] = {1 - h / 2, 1 - h / 2, 1 - h / 2};
    int gmax[3] = {n - 1, n - 1, n - 1};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &gr);
    set_topological_grid(intfc, &gr);
    double err = check_against_scan(intfc, sp.c, sp.r, 0.99 * h, 300);
    if (n > 10) {
      EXPECT_GE(prev / err, 3.0) << "n = " << n << ": " << prev << " -> " << err;
    }
    prev = err;
  }
}

// A small tri wholly inside block (ix, iy, iz) of the 10-block unit grid, at the block's centre plane z.
TRI* tri_in_block(SURFACE* s, int ix, int iy, int iz) {
  double x = 0.1 * ix + 0.03, y = 0.1 * iy + 0.03, z = 0.1 * iz + 0.05;
  TRI* t = make_tri(point3(x, y, z), point3(x + 0.04, y, z), point3(x, y + 0.04, z), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  return t;
}

TEST_F(Nearest3dTest, WindowCentreTieGoesToTheLowerX) {
  TRI* along_x = tri_in_block(s, 5, 2, 2);
  TRI* along_y = tri_in_block(s, 2, 5, 2);
  use_grid(10);
  // In block (2, 2, 2) off the front, nearer to the tri along x; both front blocks are 3 away.
  double x[3] = {0.29, 0.21, 0.25};
  ASSERT_LT(dist(x, Coords(Point_of_tri(along_x)[0])), dist(x, Coords(Point_of_tri(along_y)[0])));
  Nearest3dAnswer a = nearest3d_nearest(intfc, x);
  ASSERT_EQ(a.found, YES);
  EXPECT_EQ(Tri_of_hse(a.hse), along_y);
  EXPECT_EQ(a.out.find(LONG_CALL), std::string::npos);
  // More than 10 blocks from every front block: the exhaustive scan finds the truly nearest.
  reset_intfc_for_tests();
  intfc = make_interface(3);
  s = make_surface(1, 2, NULL, NULL);
  TRI* near = tri_in_block(s, 0, 0, 0);
  use_grid(30);
  double y[3] = {0.95, 0.95, 0.95};
  a = nearest3d_nearest(intfc, y);
  ASSERT_EQ(a.found, YES);
  EXPECT_EQ(Tri_of_hse(a.hse), near);
  EXPECT_NE(a.out.find(LONG_CALL), std::string::npos);
}

TEST_F(Nearest3dTest, RangeLimitsTheWindow) {
  TRI* t = tri_in_block(s, 5, 2, 2);
  use_grid(10);
  double off[3] = {0.25, 0.25, 0.25}, on[3] = {0.55, 0.25, 0.25};
  struct Case {
    const double* x;
    int range;
    int found;
  } cases[] = {{off, 0, NO}, {off, 2, NO}, {off, 3, YES}, {on, 0, YES}};
  for (const Case& c : cases) {
    Nearest3dAnswer a = nearest3d_nearest(intfc, c.x, -1, 1, nullptr, c.range);
    EXPECT_EQ(a.found, c.found) << c.x[0] << " range " << c.range;
    EXPECT_EQ(a.out.find(LONG_CALL), std::string::npos);
    if (c.found)
      EXPECT_EQ(Tri_of_hse(a.hse), t);
    else
      EXPECT_EQ(a.ans[0], -7.0);  // outputs untouched
  }
}

// Two sheets: surface s (1, 2) at x = 0.55 and a boundary surface (3, 4) on the lower x face of the box.
TEST_F(Nearest3dTest, FiltersChooseTheSurfaces) {
  sheet_at_x(s, 0.55);
  SURFACE* wall = make_surface(3, 4, NULL, NULL);
  sheet_at_x(wall, 0.0);
  set_is_bdry(wall);
  use_grid(10);
  double x[3] = {0.15, 0.5, 0.5};  // 0.15 from the wall, 0.4 from s
  struct Case {
    COMPONENT comp;
    int bdry;
    int subdomain_x_low;  // boundary type of the lower x side
    SURFACE* hs;
    SURFACE* want;
  } cases[] = {
      {-1, 1, REFLECTION_BOUNDARY, nullptr, wall},   {-1, 0, REFLECTION_BOUNDARY, nullptr, s},
      {-1, 2, REFLECTION_BOUNDARY, nullptr, wall},   {-1, 2, SUBDOMAIN_BOUNDARY, nullptr, s},
      {1, 1, REFLECTION_BOUNDARY, nullptr, s},       {4, 1, REFLECTION_BOUNDARY, nullptr, wall},
      {7, 1, REFLECTION_BOUNDARY, nullptr, nullptr}, {4, 0, REFLECTION_BOUNDARY, nullptr, nullptr},
      {1, 0, REFLECTION_BOUNDARY, wall, wall},       {3, 1, REFLECTION_BOUNDARY, s, s},
  };
  for (const Case& c : cases) {
    intfc->rect_bdry_type[0][0] = c.subdomain_x_low;
    Nearest3dAnswer a = nearest3d_nearest(intfc, x, c.comp, c.bdry, c.hs ? Hyper_surf(c.hs) : nullptr);
    std::string label = "comp " + std::to_string(c.comp) + " bdry " + std::to_string(c.bdry);
    if (c.want == nullptr) {
      EXPECT_EQ(a.found, NO) << label;
      EXPECT_EQ(a.hs, nullptr) << label;
      EXPECT_NE(a.out.find(LONG_CALL), std::string::npos) << label;
      continue;
    }
    ASSERT_EQ(a.found, YES) << label;
    EXPECT_EQ(a.hs, Hyper_surf(c.want)) << label;
    EXPECT_NEAR(a.ans[0], c.want == s ? 0.55 : 0.0, 1e-15) << label;
  }
  intfc->rect_bdry_type[0][0] = REFLECTION_BOUNDARY;
  struct Pair {
    COMPONENT neg, pos;
    SURFACE* want;
  } pairs[] = {{-1, -1, wall}, {1, 2, s}, {1, -1, s}, {-1, 4, wall}, {3, 2, nullptr}, {2, 1, nullptr}};
  for (const Pair& p : pairs) {
    Nearest3dAnswer a = similar(intfc, x, p.neg, p.pos);
    EXPECT_EQ(a.found, p.want ? YES : NO) << p.neg << " " << p.pos;
    if (p.want) {
      EXPECT_EQ(a.hs, Hyper_surf(p.want)) << p.neg << " " << p.pos;
    }
    EXPECT_EQ(a.out.find(LONG_CALL), std::string::npos);
  }
}

TEST_F(Nearest3dTest, DegenerateTrisFindNothing) {
  TRI* flat =
      make_tri(point3(0.2, 0.2, 0.2), point3(0.3, 0.2, 0.2), point3(0.4, 0.2, 0.2), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(flat, s);
  use_grid(10);
  double x[3] = {0.25, 0.25, 0.25};
  Nearest3dAnswer a = nearest3d_nearest(intfc, x);
  EXPECT_EQ(a.found, NO);
  EXPECT_EQ(a.ans[0], -7.0);
  double bad[3] = {NAN, 0.5, 0.5};
  EXPECT_EQ(nearest3d_nearest(intfc, bad).found, NO);
}

TEST_F(Nearest3dTest, ListsRebuildAfterAChange) {
  sheet_at_x(s, 0.55);
  use_grid(10);
  double x[3] = {0.5, 0.5, 0.5};
  ASSERT_EQ(nearest3d_nearest(intfc, x).found, YES);
  EXPECT_EQ(intfc->modified, NO);
  SURFACE* other = make_surface(1, 2, NULL, NULL);
  sheet_at_x(other, 0.52);
  ASSERT_EQ(intfc->modified, YES);
  Nearest3dAnswer a = nearest3d_nearest(intfc, x);
  ASSERT_EQ(a.found, YES);
  EXPECT_EQ(a.hs, Hyper_surf(other));
}

// The ray-based lookup agrees with the analytic answer off a polyhedral sphere.
TEST_F(Nearest3dTest, RayLookupMatchesTheAnalyticAnswer) {
  double c[3] = {0.51, 0.48, 0.505};
  make_sphere(s, 0.3, 3, c);
  use_grid(10);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);  // sets the crossing tolerances
  intfc->default_comp = 2;                     // outside points whose rays miss the sphere
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int tested = 0;
  while (tested < 500) {
    double p[3] = {u(gen), u(gen), u(gen)};
    double d = dist(p, c);
    if (std::fabs(d - 0.3) < 0.02) continue;
    ++tested;
    EXPECT_EQ(dir_long_component3d(p, intfc), d < 0.3 ? 1 : 2) << p[0] << " " << p[1] << " " << p[2];
  }
  intfc->default_comp = 6;
  double empty_ray[3] = {5, 5, 5};
  EXPECT_EQ(dir_long_component3d(empty_ray, intfc), 6);
}

}  // namespace
