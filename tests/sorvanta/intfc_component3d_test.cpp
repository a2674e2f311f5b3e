// Component lookup in three dimensions against the analytic answer of spheres, and the components
// of the blocks near the front and off it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

class Component3dTest : public SurfaceTest {
 protected:
  void use_grid(int n) {
    gr = cube_grid(n);
    set_topological_grid(intfc, &gr);
  }
  INTERFACE_TABLE* T() { return intfc->table; }
  COMPONENT block(int ix, int iy, int iz) { return T()->compon3d[iz][iy][ix]; }
  RECT_GRID gr;
};

// How far the triangles of s stray from the sphere (c, r): the largest radial error of a vertex plus
// the largest sagitta of a triangle's circumcircle.
double sphere_margin(SURFACE* s, const double* c, double r) {
  double err = 0, sag = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    double v[3][3];
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) v[k][i] = Coords(Point_of_tri(t)[k])[i];
    for (int k = 0; k < 3; ++k)
      err = std::max(err, std::fabs(std::sqrt(std::pow(v[k][0] - c[0], 2) + std::pow(v[k][1] - c[1], 2) +
                                              std::pow(v[k][2] - c[2], 2)) -
                                    r));
    double a = distance_between_positions(v[0], v[1], 3), b = distance_between_positions(v[1], v[2], 3),
           d = distance_between_positions(v[2], v[0], 3);
    double e1[3], e2[3];
    for (int i = 0; i < 3; ++i) {
      e1[i] = v[1][i] - v[0][i];
      e2[i] = v[2][i] - v[0][i];
    }
    double area = 0.5 * std::sqrt(std::pow(e1[1] * e2[2] - e1[2] * e2[1], 2) +
                                  std::pow(e1[2] * e2[0] - e1[0] * e2[2], 2) +
                                  std::pow(e1[0] * e2[1] - e1[1] * e2[0], 2));
    double R = a * b * d / (4 * area);
    sag = std::max(sag, r - std::sqrt(std::max(r * r - R * R, 0.0)));
  }
  return err + sag;
}

// component3d and long_component3d agree with the analytic answer on random points of the unit cube
// that lie clearly off the sphere.
void expect_sphere_oracle(INTERFACE* intfc, const double* c, double r, double margin, COMPONENT inside,
                          COMPONENT outside, int n, double lo = 0.0, double hi = 1.0) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(lo, hi);
  int tested = 0, wrong = 0;
  while (tested < n) {
    double p[3] = {u(gen), u(gen), u(gen)};
    double d = std::sqrt(std::pow(p[0] - c[0], 2) + std::pow(p[1] - c[1], 2) + std::pow(p[2] - c[2], 2));
    if (std::fabs(d - r) <= margin) continue;
    ++tested;
    COMPONENT want = (d < r) ? inside : outside;
    COMPONENT fast = component3d(p, intfc), slow = long_component3d(p, intfc);
    if (fast != want || slow != want) {
      if (++wrong <= 5)
        ADD_FAILURE() << p[0] << " " << p[1] << " " << p[2] << ": " << fast << " " << slow << " want "
                      << want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Component3dTest, PolyhedralSphereMatchesTheAnalyticAnswer) {
  double c[3] = {0.51, 0.48, 0.505};
  make_sphere(s, 0.3, 3, c);
  use_grid(10);
  double m = sphere_margin(s, c, 0.3);
  ASSERT_LT(m, 0.05);
  expect_sphere_oracle(intfc, c, 0.3, m, 1, 2, 10000);
  double far[3] = {5, 0.5, 0.5}, buffer[3] = {1.01, 0.5, 0.5};
  EXPECT_EQ(component3d(far, intfc), exterior_component(intfc));
  EXPECT_EQ(component3d(buffer, intfc), 2);  // within 0.2 h beyond the domain: the edge block
  EXPECT_EQ(component(far, intfc), exterior_component(intfc));
  double centre[3] = {0.51, 0.48, 0.505};
  EXPECT_EQ(long_component(centre, intfc), 1);
}

TEST_F(Component3dTest, LevelSphereMatchesTheAnalyticAnswer) {
  Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 0.27};
  RECT_GRID g = cube_grid(16);
  SURFACE* ls = NULL;
  delete_surface(s);
  ASSERT_EQ(make_level_surface(&g, intfc, 1, 2, sphere_func, &sp, &ls), YES);
  ASSERT_NE(ls, nullptr);
  // Grid-built triangles lie in the cells of the construction grid, whose nodes are the cell
  // centres of g: that grid is the topological grid of their lists.
  const double h = 1.0 / 16;
  REMAP_INFO remap;
  set_remap(3, IDENTITY_REMAP, &remap);
  double L[3] = {h / 2, h / 2, h / 2}, U[3] = {1 - h / 2, 1 - h / 2, 1 - h / 2};
  int gmax[3] = {15, 15, 15};
  set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, &remap, &gr);
  set_topological_grid(intfc, &gr);
  double m = sphere_margin(ls, sp.c, sp.r);
  ASSERT_LT(m, 0.03);
  // The level function is positive inside: the positive component 2 fills the ball.
  expect_sphere_oracle(intfc, sp.c, sp.r, m, 2, 1, 10000, h / 2, 1 - h / 2);
}

// A thin spike (inside 1, outside 2) whose four faces lie on two surfaces sharing the apex. Points
// around the apex, where the closest point of several faces is that one vertex, are decided by the
// probe segments to the centroids of the tris at the vertex, and get the geometric answer.
TEST_F(Component3dTest, ApexSharedByTwoSurfacesIsDecidedByTheVertexRule) {
  SURFACE* s2 = make_surface(1, 2, NULL, NULL);
  const double apex[3] = {0.52, 0.47, 0.78};
  POINT* a = point3(apex[0], apex[1], apex[2]);
  POINT* b[3];
  double base[3][3];
  for (int k = 0; k < 3; ++k) {
    double ang = 0.3 + 2.0943951023931953 * k;
    base[k][0] = 0.52 + 0.06 * std::cos(ang);
    base[k][1] = 0.47 + 0.06 * std::sin(ang);
    base[k][2] = 0.22;
    b[k] = point3(base[k][0], base[k][1], base[k][2]);
  }
  // Outward (counter-clockwise seen from outside) faces: two sides on s, the third and the base on s2.
  insert_tri_at_tail_of_list(make_tri(a, b[0], b[1], NULL, NULL, NULL, 0), s);
  insert_tri_at_tail_of_list(make_tri(a, b[1], b[2], NULL, NULL, NULL, 0), s);
  insert_tri_at_tail_of_list(make_tri(a, b[2], b[0], NULL, NULL, NULL, 0), s2);
  insert_tri_at_tail_of_list(make_tri(b[0], b[2], b[1], NULL, NULL, NULL, 0), s2);
  use_grid(10);
  // Inside the spike: on the inner side of each side plane and above the base.
  auto inside = [&](const double* p) {
    for (int k = 0; k < 3; ++k) {
      const double* u = base[k];
      const double* v = base[(k + 1) % 3];
      double e1[3], e2[3], q[3];
      for (int i = 0; i < 3; ++i) {
        e1[i] = u[i] - apex[i];
        e2[i] = v[i] - apex[i];
        q[i] = p[i] - apex[i];
      }
      double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                     e1[0] * e2[1] - e1[1] * e2[0]};
      if (n[0] * q[0] + n[1] * q[1] + n[2] * q[2] >= 0) return false;
    }
    return p[2] > 0.22;
  };
  default_debug(0);
  add_to_debug("ang_comp");
  testing::internal::CaptureStdout();
  std::mt19937 gen(99);
  std::normal_distribution<double> g(0.0, 1.0);
  std::uniform_real_distribution<double> r(0.004, 0.04);
  int wrong = 0;
  for (int k = 0; k < 400; ++k) {
    double d[3] = {g(gen), g(gen), g(gen)};
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), rad = r(gen);
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = apex[i] + rad * d[i] / len;
    COMPONENT want = inside(p) ? 1 : 2;
    if (component3d(p, intfc) != want && ++wrong <= 5)
      ADD_FAILURE() << p[0] << " " << p[1] << " " << p[2] << " want " << want;
  }
  std::string out = testing::internal::GetCapturedStdout();
  unset_debug();
  EXPECT_EQ(wrong, 0);
  // The rule ran: its table of crossings was printed.
  EXPECT_NE(out.find("k="), std::string::npos);
}

TEST_F(Component3dTest, WithoutTrisLongLookupGivesTheDefaultComponent) {
  intfc->default_comp = 6;
  double p[3] = {0.5, 0.5, 0.5};
  EXPECT_EQ(long_component3d(p, intfc), 6);
  delete_surface(s);
  EXPECT_EQ(component3d(p, intfc), 6);
}

}  // namespace

namespace {

TEST_F(Component3dTest, BlocksOffTheFrontByBoundaryType) {
  struct Case {
    const char* name;
    int n;
    double ylo;
    int x_low_type;
    std::vector<std::array<int, 4>> blocks;  // ix, iy, iz, expected compon3d
  };
  const int ON = BLOCK_ON_FRONT;
  std::vector<Case> cases = {
      // A plane of front blocks splits the interior: one component on each side.
      {"split",
       6,
       -0.1,
       UNKNOWN_BOUNDARY_TYPE,
       {{1, 2, 2, 1}, {2, 4, 4, 1}, {3, 2, 2, ON}, {4, 1, 3, 2}, {0, 0, 0, 1}, {5, 5, 5, 2}}},
      // The plane stops short of the y-low face: the face block beside its edge sees both sides.
      {"two sides", 6, 0.2, SUBDOMAIN_BOUNDARY, {{3, 0, 2, ON}, {1, 0, 2, 1}, {4, 0, 2, 2}, {3, 1, 2, ON}}},
      // A mixed side's outer layer is on the front, without tris.
      {"mixed", 6, -0.1, MIXED_TYPE_BOUNDARY, {{0, 0, 0, ON}, {0, 3, 3, ON}, {1, 3, 3, 1}, {5, 3, 3, 2}}},
      // Under three cells there is no interior: every block ends on the front or settled.
      {"small", 2, -0.1, UNKNOWN_BOUNDARY_TYPE, {{0, 0, 0, ON}, {1, 1, 1, ON}}},
  };
  for (const Case& c : cases) {
    reset_intfc_for_tests();
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
    sheet_at_x(s, 0.55, c.ylo);
    intfc->rect_bdry_type[0][0] = c.x_low_type;
    use_grid(c.n);
    ASSERT_EQ(make_tri_comp_lists(intfc), YES) << c.name;
    for (int iz = 0; iz < c.n; ++iz)
      for (int iy = 0; iy < c.n; ++iy)
        for (int ix = 0; ix < c.n; ++ix)
          EXPECT_TRUE(block(ix, iy, iz) != BLOCK_UNSET && block(ix, iy, iz) != BLOCK_RECT_BOUNDARY) << c.name;
    for (const auto& b : c.blocks) {
      EXPECT_EQ(block(b[0], b[1], b[2]), b[3]) << c.name << " " << b[0] << " " << b[1] << " " << b[2];
      if (b[3] == ON && b[0] != 3 && c.n > 2) {
        EXPECT_EQ(T()->num_of_tris[b[2]][b[1]][b[0]], 0) << c.name;
      }
    }
    // Lookups anywhere agree with the side of the plane.
    for (double x : {0.05, 0.3, 0.5, 0.6, 0.8, 0.97})
      for (double y : {0.03, 0.5, 0.95}) {
        double p[3] = {x, y, 0.5};
        if (c.ylo > 0 && y < c.ylo) continue;
        EXPECT_EQ(component3d(p, intfc), (x < 0.55) ? 1 : 2) << c.name << " " << x << " " << y;
      }
  }
}

TEST_F(Component3dTest, AmbiguousAndUnknownSides) {
  TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  CLOSEST_ON_TRI r{};
  r.query[0] = 0.5;
  r.query[1] = -0.5;
  r.tri = t;
  r.surface = s;
  shortest_distance3d(&r);
  ASSERT_EQ(r.side, ONEDGE);
  EXPECT_EQ(comp_at_closest(&r), 1);  // in the plane beyond an edge: the negative component
  r.query[2] = 0.1;
  shortest_distance3d(&r);
  EXPECT_EQ(comp_at_closest(&r), 2);
  TRI* flat = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(2, 0, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(flat, s);
  r.tri = flat;
  shortest_distance3d(&r);
  ASSERT_EQ(r.side, UNKNOWN_SIDE);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  COMPONENT got = comp_at_closest(&r);
  std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, -1);
  EXPECT_NE(out.find("ERROR in comp_at_closest(), unknown side"), std::string::npos) << out;
}

TEST_F(Component3dTest, NoFrontBlockIsFatal) {
  use_grid(3);
  ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  int ic[3] = {1, 1, 1}, nb[3];
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        nearest_on_front_grid_block(ic, nb, intfc->table);
      },
      testing::ExitedWithCode(255),
      "ERROR in nearest_on_front_grid_block\\(\\), no front block near icoords \\(1, 1, 1\\)");
}

}  // namespace
