// Surface redistribution: the tri statuses, the queue sort, splits, collapses, cut-out and resealed
// patches, tris passed over, whole passes on scaled and level spheres to a steady state, and the
// quadratic placement of new vertices by the second-order pass and its local fit.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_null_side_support.h"

namespace {

using testing::ExitedWithCode;

// The front's default limits: spacing 0.75 of the smallest cell width, area factors 2 and 0.5,
// scaled side 1.3 and a smallest angle of 15 degrees.
SURFACE_REDIST_LIMITS default_limits(double hmin) {
  const double s = 0.75, A = std::sqrt(3.0) / 4 * (s * hmin) * (s * hmin);
  const double th = 15 * M_PI / 180, t = std::sin(th) / (2 * (2 - std::cos(th)));
  return {(2 * A) * (2 * A), (0.5 * A) * (0.5 * A), 1.3 * 1.3, t * t};
}

// Generous limits under which only tris of squared area at most min_area_sq need work.
SURFACE_REDIST_LIMITS only_small(double min_area_sq) {
  return {1e30, min_area_sq, 1e30, 0.0};
}

double volume_of(SURFACE* s) {
  double v = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    const double *a = Coords(Point_of_tri(t)[0]), *b = Coords(Point_of_tri(t)[1]),
                 *c = Coords(Point_of_tri(t)[2]);
    v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
          a[2] * (b[0] * c[1] - b[1] * c[0])) /
         6;
  }
  return v;
}

std::set<POINT*> surface_redist_vertices_of(SURFACE* s) {
  std::set<POINT*> v;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) v.insert(Point_of_tri(t)[k]);
  return v;
}

// Empty when every non-null side of every tri of s is paired with a tri running the other way.
std::string unpaired_open_side(SURFACE* s, int* nulls) {
  *nulls = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      TRI* nb = Tri_on_side(t, k);
      if (nb == NULL) {
        ++*nulls;
        continue;
      }
      POINT *a = Point_of_tri(t)[k], *b = Point_of_tri(t)[(k + 1) % 3];
      int j = vertex_of_tri(nb, b);
      if (nb->surf != s || j < 0 || Point_of_tri(nb)[(j + 1) % 3] != a || Tri_on_side(nb, j) != t)
        return "tri " + std::to_string((long long)tri_number(t, s->interface)) + " side " + std::to_string(k);
    }
  return "";
}

// e0 (0, 0) - e1 (0.2, 0) with pT (0.1, 0.5) inside the tall tri (e0, e1, x (0.1, 2)), pN (0.1, -2),
// L (-2, 0), R (2.2, 0) and an outer ring of four points.
const std::vector<std::array<double, 2>> SHARED_XY = {{0, 0},    {0.2, 0}, {0.1, 2}, {0.1, 0.5},
                                                      {0.1, -2}, {-2, 0},  {2.2, 0}, {0.1, 4},
                                                      {0.1, -4}, {-4, 0},  {4.2, 0}};
const std::vector<std::array<int, 3>> SHARED_FACES = {
    {0, 1, 3}, {1, 2, 3}, {2, 0, 3}, {1, 0, 4}, {0, 2, 5}, {0, 5, 4},  {1, 6, 2},  {1, 4, 6},
    {2, 7, 5}, {5, 7, 9}, {5, 9, 4}, {4, 9, 8}, {2, 6, 7}, {6, 10, 7}, {6, 4, 10}, {4, 8, 10}};

class SurfaceRedistTest : public NullSideTest {
 protected:
  void SetUp() override {
    NullSideTest::SetUp();
    gr = cube_grid(10, 0, 10);  // unit cells
  }
  // A planar patch in z = 0 from (x, y) vertices and counter-clockwise faces.
  ClosedSurface patch(const std::vector<std::array<double, 2>>& xy,
                      const std::vector<std::array<int, 3>>& f) {
    std::vector<std::array<double, 3>> v;
    for (const auto& p : xy) v.push_back({p[0], p[1], 0});
    return make_closed_surface(s, v, f);
  }
  RECT_GRID gr;
};

TEST_F(SurfaceRedistTest, StatusTestsRunInOrder) {
  // Limits in unit cells: squared areas 0.0025 to 0.25, sides up to 1.3, smallest angle 15 degrees.
  const SURFACE_REDIST_LIMITS lim = {0.25, 0.0025, 1.69, default_limits(1).shape_tol};
  RECT_GRID stretched = gr;
  stretched.h[0] = 2;
  struct Case {
    const char* what;
    std::array<double, 6> xy;
    RECT_GRID* grid;
    int status;
  };
  const Case cases[] = {
      {"small and flat is small", {0, 0, 0.1, 0, 0.05, 1e-6}, &gr, TRI_TOO_SMALL},
      {"flat with long sides is badly shaped", {0, 0, 3, 0, 1.5, 0.2}, &gr, TRI_BAD_SHAPE},
      {"one side too long", {0, 0, 1.35, 0, 0.675, 0.6}, &gr, TRI_TOO_LARGE},
      {"the same with cells twice as wide in x", {0, 0, 1.35, 0, 0.675, 0.6}, &stretched, TRI_ACCEPTABLE},
      {"area too large", {0, 0, 1.25, 0, 0.625, 1.25 * 0.8660254037844386}, &gr, TRI_TOO_LARGE},
      {"unit equilateral", {0, 0, 1, 0, 0.5, 0.8660254037844386}, &gr, TRI_ACCEPTABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRI* t = tri(point3(c.xy[0], c.xy[1], 0), point3(c.xy[2], c.xy[3], 0), point3(c.xy[4], c.xy[5], 0));
    EXPECT_EQ(tri_status(t, c.grid, lim), c.status);
  }
}

// Queue records with equal areas (within 1e-8) are ordered by their coordinate sums: larger first
// when sorting largest first, smaller first when sorting smallest first.
TEST_F(SurfaceRedistTest, QueueSortsByAreaThenCoordinateSum) {
  set_pointer_queue_opts(1, 1000, 2, "vmalloc", 3, (int)sizeof(TRI_SURFACE), 0);
  // Right tris with legs a along x and 1 along y at x0: squared normal a^2, coordinate sum 3 x0 + a + 1.
  struct Leg {
    double a, x0;
  };
  const Leg legs[] = {{2, 0}, {2 * (1 + 0.5e-10), 1}, {1, 0}, {3, 0}};
  std::vector<TRI*> t;
  POINTER_Q* q = NULL;
  for (const Leg& l : legs) {
    t.push_back(tri(point3(l.x0, 0, 0), point3(l.x0 + l.a, 0, 0), point3(l.x0, 1, 0)));
    q = alloc_and_add_to_queue(t.back(), s, q);
    EXPECT_EQ(Tri_workspace(t.back()), (POINTER)q);
  }
  auto order = [&]() {
    std::vector<TRI*> v;
    for (POINTER_Q* e = head_of_pointer_queue(q); e != NULL; e = e->next) {
      TRI_SURFACE* r = (TRI_SURFACE*)e->pointer;
      EXPECT_EQ(Tri_workspace(r->tri), (POINTER)e);
      EXPECT_EQ(r->surface, s);
      v.push_back(r->tri);
    }
    return v;
  };
  EXPECT_NEAR(((TRI_SURFACE*)head_of_pointer_queue(q)->pointer)->dist, 3.0, 1e-15);
  sort_pointer_queue(q, YES);
  EXPECT_EQ(order(), (std::vector<TRI*>{t[3], t[1], t[0], t[2]}));
  sort_pointer_queue(q, NO);
  EXPECT_EQ(order(), (std::vector<TRI*>{t[2], t[0], t[1], t[3]}));
  while (q != NULL) q = delete_from_pointer_queue(head_of_pointer_queue(q));
}

TEST_F(SurfaceRedistTest, QueueWithoutRecordsIsFatal) {
  TRI* t = tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0));
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        alloc_and_add_to_queue(t, s, NULL);
      },
      ExitedWithCode(255),
      "ERROR in alloc_and_add_to_queue\\(\\), tri_surface_from_queue\\(\\) returns NULL\n" +
          fatal_tail("iredist"));
}

TEST_F(SurfaceRedistTest, UnknownOrderIsFatal) {
  make_sphere(s, 1, 0);
  s->redist_order = 3;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        redistribute_surface(s, &gr, default_limits(1));
      },
      ExitedWithCode(255), "Redistribute order 3 not implemented!\n" + fatal_tail("iredist"));
}

TEST_F(SurfaceRedistTest, AcceptableSurfaceIsLeftAsItIs) {
  ClosedSurface cs = make_sphere(s, 3, 2);
  std::vector<std::array<double, 3>> before;
  for (POINT* p : cs.pts) before.push_back({Coords(p)[0], Coords(p)[1], Coords(p)[2]});
  for (TRI* t : cs.tris) Tri_workspace(t) = (POINTER)t;
  interface_reconstructed(intfc) = YES;
  default_debug(0);
  add_to_debug("prt_que");
  const SURFACE_REDIST_LIMITS lim = {1e30, 0.0, 1e30, 0.0};
  EXPECT_EQ(surface_needs_redist(s, &gr, lim), NO);
  testing::internal::CaptureStdout();
  EXPECT_EQ(redistribute_surface(s, &gr, lim), YES);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(interface_reconstructed(intfc), YES);
  EXPECT_EQ(s->num_tri, (int)cs.tris.size());
  for (TRI* t : cs.tris) EXPECT_EQ(Tri_workspace(t), nullptr);
  for (size_t i = 0; i < cs.pts.size(); ++i)
    for (int d = 0; d < 3; ++d) EXPECT_EQ(Coords(cs.pts[i])[d], before[i][d]);

  SURFACE* empty = make_surface(1, 2, NULL, NULL);
  EXPECT_EQ(surface_needs_redist(empty, &gr, lim), NO);
  EXPECT_EQ(redistribute_surface(empty, &gr, lim), YES);
}

// Two slivers sharing their long side: badly shaped only, so no pass is asked for, but a pass
// splits the pair once at the side's midpoint, on the plane for either order.
TEST_F(SurfaceRedistTest, BadlyShapedPairIsSplitOnce) {
  const SURFACE_REDIST_LIMITS lim = {0.25, 0.0025, 1.69, default_limits(1).shape_tol};
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    s = make_surface(1, 2, NULL, NULL);
    s->redist_order = order;
    ClosedSurface cs = patch({{0, 0}, {3, 0}, {1.5, 0.2}, {1.5, -0.2}}, {{0, 1, 2}, {1, 0, 3}});
    interface_reconstructed(intfc) = YES;
    for (TRI* t : cs.tris) EXPECT_EQ(tri_status(t, &gr, lim), TRI_BAD_SHAPE);
    EXPECT_EQ(surface_needs_redist(s, &gr, lim), NO);
    EXPECT_EQ(redistribute_surface(s, &gr, lim), YES);
    EXPECT_EQ(s->num_tri, 4);
    EXPECT_EQ(interface_reconstructed(intfc), NO);
    std::set<POINT*> v = surface_redist_vertices_of(s);
    EXPECT_EQ(v.size(), 5u);
    for (POINT* p : v)
      if (std::find(cs.pts.begin(), cs.pts.end(), p) == cs.pts.end()) {
        EXPECT_NEAR(Coords(p)[0], 1.5, 1e-12);
        EXPECT_NEAR(Coords(p)[1], 0.0, 1e-12);
        EXPECT_NEAR(Coords(p)[2], 0.0, 1e-12);
      }
    int nulls = 0;
    EXPECT_EQ(unpaired_open_side(s, &nulls), "");
    EXPECT_EQ(nulls, 4);
  }
}

TEST_F(SurfaceRedistTest, RefusedSplitIsReported) {
  ClosedSurface cs = patch({{0, 0}, {3, 0}, {1.5, 0.2}, {1.5, -0.2}}, {{0, 1, 2}, {1, 0, 3}});
  cs.tris[1]->neighbor[0] = NULL;  // the second tri no longer knows the first
  const SURFACE_REDIST_LIMITS lim = {0.25, 0.0025, 1.69, default_limits(1).shape_tol};
  testing::internal::CaptureStdout();
  EXPECT_EQ(redistribute_surface(s, &gr, lim), NO);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING redistribute_surface_o1, insert_point_in_tri_side fails.\n");
  EXPECT_EQ(s->num_tri, 2);
}

// A disc of four tris whose longest sides lie on its bounding curve: too large, but nothing moves.
TEST_F(SurfaceRedistTest, LongestSideOnCurveIsLeftAlone) {
  Disc d = make_disc(s);
  const SURFACE_REDIST_LIMITS lim = {1e30, 0.0, 1.5, 0.0};
  EXPECT_EQ(surface_needs_redist(s, &gr, lim), YES);
  EXPECT_EQ(redistribute_surface(s, &gr, lim), YES);
  EXPECT_EQ(s->num_tri, 4);
  for (TRI* t : d.fan.tris) EXPECT_EQ(Tri_workspace(t), nullptr);
  EXPECT_EQ(surface_redist_vertices_of(s).size(), 5u);
}

// The short side e0 (0, 0) - e1 (0.2, 0) between pT (0.1, 1) and pN (0.1, -1), with one more
// neighbour on each side: the side collapses into its midpoint.
TEST_F(SurfaceRedistTest, ShortSideCollapses) {
  ClosedSurface cs = patch({{0, 0}, {0.2, 0}, {0.1, 1}, {0.1, -1}, {-1, 0}, {1.2, 0}},
                           {{0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {0, 4, 3}, {1, 5, 2}, {1, 3, 5}});
  EXPECT_EQ(redistribute_surface(s, &gr, only_small(0.04)), YES);
  EXPECT_EQ(s->num_tri, 4);
  std::set<POINT*> v = surface_redist_vertices_of(s);
  EXPECT_EQ(v.size(), 5u);
  EXPECT_EQ(v.count(cs.pts[0]) + v.count(cs.pts[1]), 0u);
  POINT* M = NULL;
  for (POINT* p : v)
    if (std::find(cs.pts.begin(), cs.pts.end(), p) == cs.pts.end()) M = p;
  ASSERT_NE(M, nullptr);
  EXPECT_NEAR(Coords(M)[0], 0.1, 1e-15);
  EXPECT_EQ(Coords(M)[1], 0.0);
  // The outer tris meet across the removed ones: left and right above, left and right below.
  EXPECT_EQ(Tri_on_side(cs.tris[2], 0), cs.tris[4]);
  EXPECT_EQ(Tri_on_side(cs.tris[4], 2), cs.tris[2]);
  EXPECT_EQ(Tri_on_side(cs.tris[3], 2), cs.tris[5]);
  EXPECT_EQ(Tri_on_side(cs.tris[5], 0), cs.tris[3]);
  int nulls = 0;
  EXPECT_EQ(unpaired_open_side(s, &nulls), "");
  EXPECT_EQ(nulls, 4);
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) EXPECT_GT(Tri_normal(t)[2], 0.0);
}

// The same short side with pT of valence three inside the tall tri (e0, e1, x): e0 and e1 share x
// besides pT and pN, so the eight tris around them are cut out. The rim x, L, pN, R left is sealed
// around its centre by the first order, by two ears by the second.
TEST_F(SurfaceRedistTest, SharedNeighbourCutsOutAndReseals) {
  ClosedSurface cs = patch(SHARED_XY, SHARED_FACES);
  EXPECT_EQ(redistribute_surface(s, &gr, only_small(0.004)), YES);
  EXPECT_EQ(s->num_tri, 12);
  std::set<POINT*> v = surface_redist_vertices_of(s);
  for (int gone : {0, 1, 3}) EXPECT_EQ(v.count(cs.pts[gone]), 0u) << gone;
  POINT* centre = NULL;
  for (POINT* p : v)
    if (std::find(cs.pts.begin(), cs.pts.end(), p) == cs.pts.end()) centre = p;
  ASSERT_NE(centre, nullptr);
  EXPECT_NEAR(Coords(centre)[0], 0.1, 1e-12);
  EXPECT_NEAR(Coords(centre)[1], 0.0, 1e-12);
  int around = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    around += vertex_of_tri(t, centre) >= 0;
    EXPECT_EQ(Tri_workspace(t), nullptr);
  }
  EXPECT_EQ(around, 4);
  int nulls = 0;
  EXPECT_EQ(unpaired_open_side(s, &nulls), "");
  EXPECT_EQ(nulls, 4);
}

// The second order, with its diagnostics: the entry lines and the cut-out and new tris of each
// retriangulation in a numbered file of the working directory.
TEST_F(SurfaceRedistTest, SecondOrderResealsByEars) {
  sorvanta_test::TempDir dir;
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  s->redist_order = 2;
  ClosedSurface cs = patch(SHARED_XY, SHARED_FACES);
  default_debug(0);
  add_to_debug("high_order_redist");
  add_to_debug("delete_dup");
  testing::internal::CaptureStdout();
  EXPECT_EQ(redistribute_surface(s, &gr, only_small(0.004)), YES);
  std::string out = testing::internal::GetCapturedStdout();
  std::string plot = sorvanta_test::read_file("dup_min0_0.plt");
  std::filesystem::current_path(home);
  EXPECT_EQ(out, "Entering redistribute_surface_o2()\nredist_order = 2\ndebug file dup_min0_0.plt\n");
  EXPECT_NE(plot.find("ZONE T=\"in_tris\""), std::string::npos);
  EXPECT_NE(plot.find("ZONE T=\"new_tris\""), std::string::npos);
  EXPECT_EQ(s->num_tri, 10);
  std::set<POINT*> v = surface_redist_vertices_of(s);
  EXPECT_EQ(v.size(), 8u);
  for (POINT* p : v) EXPECT_NE(std::find(cs.pts.begin(), cs.pts.end(), p), cs.pts.end());
  int nulls = 0;
  EXPECT_EQ(unpaired_open_side(s, &nulls), "");
  EXPECT_EQ(nulls, 4);
}

// Small tris whose short side, opposite vertices or neighbours reach a curve are passed over.
TEST_F(SurfaceRedistTest, SmallTrisTouchingCurvesStay) {
  const int marked[] = {0, 2, 4};  // an end of the side, pT, a further neighbour of e0
  for (int m : marked) {
    SCOPED_TRACE(m);
    s = make_surface(1, 2, NULL, NULL);
    ClosedSurface cs = patch({{0, 0}, {0.2, 0}, {0.1, 1}, {0.1, -1}, {-1, 0}, {1.2, 0}},
                             {{0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {0, 4, 3}, {1, 5, 2}, {1, 3, 5}});
    set_boundary_point(cs.pts[m], YES);
    EXPECT_EQ(redistribute_surface(s, &gr, only_small(0.04)), YES);
    EXPECT_EQ(s->num_tri, 6);
    for (TRI* t : cs.tris) EXPECT_EQ(Tri_workspace(t), nullptr);
  }
}

struct PassLog {
  std::vector<std::pair<int, int>> counts;  // tris of status 1 and 2 before each pass
  std::string text() const {
    std::string t;
    for (auto c : counts) t += " " + std::to_string(c.first) + "/" + std::to_string(c.second);
    return t;
  }
};

// Passes until no tri is too small or too large; the surface stays closed and consistent and keeps
// its volume within 1 %.
PassLog redistribute_to_rest(SURFACE* s, RECT_GRID* gr, SURFACE_REDIST_LIMITS lim) {
  PassLog log;
  const double v0 = volume_of(s);
  for (int pass = 0; pass < 30 && surface_needs_redist(s, gr, lim); ++pass) {
    int n[5] = {0, 0, 0, 0, 0};
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) ++n[tri_status(t, gr, lim)];
    log.counts.push_back({n[1], n[2]});
    EXPECT_EQ(redistribute_surface(s, gr, lim), YES);
    EXPECT_EQ(unpaired_side(s), "") << "pass " << pass;
    EXPECT_EQ(consistent_interface(s->interface), YES) << "pass " << pass;
  }
  EXPECT_EQ(surface_needs_redist(s, gr, lim), NO) << log.text();
  EXPECT_NEAR(volume_of(s) / v0, 1.0, 0.01);
  return log;
}

// Cells for which every tri of the unit sphere of three subdivisions is acceptable.
const double SPHERE_CELL = 2.0006 / 7;
RECT_GRID sphere_grid() {
  return cube_grid(7, -1.0003, 1.0003);
}

TEST_F(SurfaceRedistTest, ScaledSpheresComeToRest) {
  RECT_GRID g = sphere_grid();
  const SURFACE_REDIST_LIMITS lim = default_limits(SPHERE_CELL);
  for (double scale : {1.0, 1.3, 0.7}) {
    SCOPED_TRACE(scale);
    s = make_surface(1, 2, NULL, NULL);
    make_sphere(s, scale, 3);
    if (scale == 1.0) {
      EXPECT_EQ(surface_needs_redist(s, &g, lim), NO);
      continue;
    }
    PassLog log = redistribute_to_rest(s, &g, lim);
    printf("[ sphere x%.1f ] too small/too large per pass:%s\n", scale, log.text().c_str());
  }
}

TEST_F(SurfaceRedistTest, LevelSphereComesToRest) {
  // The fixture's surface gives way to a sphere of radius 0.27 built off-centre on 16 cells.
  delete_surface(s);
  Sphere sp{{0.5123, 0.4783, 0.5071}, 0.27};
  RECT_GRID g = cube_grid(16);
  ASSERT_EQ(make_level_surface(&g, intfc, 1, 2, sphere_func, &sp, &s), YES);
  PassLog log = redistribute_to_rest(s, &g, default_limits(1.0 / 16));
  printf("[ level sphere ] too small/too large per pass:%s\n", log.text().c_str());
}

// Mean distance of the vertices a pass adds from the sphere (centre 0, radius r).
double mean_new_vertex_error(SURFACE* s, double r, RECT_GRID* g, SURFACE_REDIST_LIMITS lim) {
  std::set<POINT*> old = surface_redist_vertices_of(s);
  EXPECT_EQ(redistribute_surface(s, g, lim), YES);
  double sum = 0;
  int n = 0;
  for (POINT* p : surface_redist_vertices_of(s))
    if (!old.count(p)) {
      sum += std::fabs(mag_vector(Coords(p), 3) - r);
      ++n;
    }
  EXPECT_GT(n, 50);
  return sum / n;
}

TEST_F(SurfaceRedistTest, SecondOrderVerticesStayNearTheSphere) {
  RECT_GRID g = sphere_grid();
  const SURFACE_REDIST_LIMITS lim = default_limits(SPHERE_CELL);
  make_sphere(s, 1.3, 3);
  SURFACE* s2 = make_surface(1, 2, NULL, NULL);
  make_sphere(s2, 1.3, 3);
  s2->redist_order = 2;
  double e1 = mean_new_vertex_error(s, 1.3, &g, lim), e2 = mean_new_vertex_error(s2, 1.3, &g, lim);
  EXPECT_LT(3 * e2, e1) << e1 << " " << e2;
  EXPECT_EQ(unpaired_side(s2), "");
}

// The new vertex of the unit side from (0, 0) to (1, 0) on the bowl z = c ((x - 1/2)^2 + y^2) over
// the grid [-2, 2]^2 of unit squares, each vertex carrying the bowl's normal; the side's chord lies
// c / 4 above the bowl's bottom. A gentle bowl puts the vertex on the bowl; one bending off the
// chord by a quarter of the side is not trusted, and the vertex goes to the chord's midpoint.
TEST_F(SurfaceRedistTest, FittedMidpointKeepsNearTheChord) {
  for (double c : {0.2, 1.0}) {
    SCOPED_TRACE(c);
    s = make_surface(1, 2, NULL, NULL);
    std::vector<std::array<double, 3>> v;
    std::vector<std::array<int, 3>> f;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        const double x = i - 2.0, y = j - 2.0;
        v.push_back({x, y, c * ((x - 0.5) * (x - 0.5) + y * y)});
      }
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const int a = 5 * j + i;
        f.push_back({a, a + 1, a + 6});
        f.push_back({a, a + 6, a + 5});
      }
    ClosedSurface cs = make_closed_surface(s, v, f);
    for (POINT* p : cs.pts) {
      const double gx = 2 * c * (Coords(p)[0] - 0.5), gy = 2 * c * Coords(p)[1];
      const double l = std::sqrt(gx * gx + gy * gy + 1);
      p->_ref_nor[0] = -gx / l;
      p->_ref_nor[1] = -gy / l;
      p->_ref_nor[2] = 1 / l;
    }
    TRI* t = cs.tris[2 * (4 * 2 + 2)];  // (0, 0), (1, 0), (1, 1)
    ASSERT_EQ(Point_of_tri(t)[0], cs.pts[12]);
    ASSERT_EQ(Point_of_tri(t)[1], cs.pts[13]);
    double out[3];
    quadratic_mid_point_on_edge3d(out, t, 0, t, s->hs);
    EXPECT_NEAR(out[0], 0.5, 1e-6);
    EXPECT_NEAR(out[1], 0.0, 1e-6);
    if (c < 0.5)
      EXPECT_NEAR(out[2], 0.0, 0.2 * c / 4);  // far nearer the bowl than the chord
    else
      EXPECT_EQ(out[2], c / 4);
  }
}

// What repeated passes did to a sphere: the largest and mean distance of a vertex from it, the
// volume against the start and against the sphere's, and the tri counts.
struct SpherePasses {
  double max_err = 0, mean_err = 0;
  double volume_change = 0;                     // against the start
  double volume_err = 0, start_volume_err = 0;  // relative distances from the sphere's volume
  int max_tris = 0, tris = 0;
  std::vector<int> tris_per_pass;
  int passes = 0;  // those done; a pass that threw a vertex off ends the run
};

SpherePasses redistribute_sphere(SURFACE* s, const Sphere& sp, RECT_GRID* g, int passes, double stop_at) {
  const SURFACE_REDIST_LIMITS lim = default_limits(g->h[0]);
  const double v0 = volume_of(s), exact = 4 * M_PI / 3 * sp.r * sp.r * sp.r;
  SpherePasses r;
  r.start_volume_err = std::fabs(std::fabs(v0) / exact - 1);
  while (r.passes < passes) {
    EXPECT_EQ(redistribute_surface(s, g, lim), YES) << "pass " << r.passes;
    ++r.passes;
    std::set<POINT*> v = surface_redist_vertices_of(s);
    r.max_err = r.mean_err = 0;
    for (POINT* p : v) {
      const double e = std::fabs(distance_between_positions(Coords(p), sp.c, 3) - sp.r);
      r.max_err = std::max(r.max_err, e);
      r.mean_err += e / (double)v.size();
    }
    r.tris = s->num_tri;
    r.max_tris = std::max(r.max_tris, r.tris);
    r.tris_per_pass.push_back(r.tris);
    r.volume_change = volume_of(s) / v0 - 1;
    r.volume_err = std::fabs(std::fabs(volume_of(s)) / exact - 1);
    if (r.max_err > stop_at) break;
  }
  EXPECT_EQ(unpaired_side(s), "");
  return r;
}

// Moves every vertex of s along its radius from sp's centre by up to `amount`, the same way each time.
void radial_noise(SURFACE* s, const Sphere& sp, double amount) {
  std::vector<POINT*> pts;
  std::set<POINT*> seen;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (seen.insert(Point_of_tri(t)[k]).second) pts.push_back(Point_of_tri(t)[k]);
  unsigned seed = 12345;
  for (POINT* p : pts) {
    seed = seed * 1103515245u + 12345u;
    const double f = amount * (2.0 * ((seed >> 8) & 0xffff) / 0xffff - 1.0);
    const double r = distance_between_positions(Coords(p), sp.c, 3);
    for (int k = 0; k < 3; ++k) Coords(p)[k] = sp.c[k] + (Coords(p)[k] - sp.c[k]) * (r + f) / r;
  }
}

// Twenty passes of each order over a level sphere of radius 0.27 on 16 cells, as built and with
// radial noise of 0.1 cell: the vertices stay within a quarter cell of the sphere and the tri count
// settles. The volume strays at most 1 % of the sphere's further from it than the start's: the start
// is inscribed, 2.3 to 2.6 % short, and the second order, putting new vertices on the sphere, gains
// about 1 % towards it where the first order loses 0.5 to 0.6 %. The second order is as close to the
// sphere as the first when smooth (in the mean and at the worst vertex), and at most 0.1 cell further
// when noisy.
TEST_F(SurfaceRedistTest, TwentyPassesKeepALevelSphere) {
  delete_surface(s);  // each run builds its own sphere in the empty interface
  Sphere sp{{0.5123, 0.4783, 0.5071}, 0.27};
  RECT_GRID g = cube_grid(16);
  const double h = g.h[0];
  for (double noise : {0.0, 0.1}) {
    SpherePasses by[3];
    for (int order : {1, 2}) {
      SCOPED_TRACE("noise " + std::to_string(noise) + " order " + std::to_string(order));
      SURFACE* sphere = NULL;
      ASSERT_EQ(make_level_surface(&g, intfc, 1, 2, sphere_func, &sp, &sphere), YES);
      sphere->redist_order = order;
      radial_noise(sphere, sp, noise * h);
      const SpherePasses r = redistribute_sphere(sphere, sp, &g, 20, 0.25 * h);
      printf(
          "[ sphere, noise %.1f h, order %d ] %d passes: distance max %.3f h mean %.4f h, volume %+.2f %% "
          "(off the sphere's %.2f %%, at the start %.2f %%), tris %d (most %d)\n",
          noise, order, r.passes, r.max_err / h, r.mean_err / h, 100 * r.volume_change, 100 * r.volume_err,
          100 * r.start_volume_err, r.tris, r.max_tris);
      ASSERT_EQ(r.passes, 20);
      EXPECT_LE(r.max_err, 0.25 * h);
      EXPECT_LE(r.volume_err, r.start_volume_err + 0.01);
      EXPECT_LE(r.max_tris, 1100);
      EXPECT_EQ(r.tris_per_pass[19], r.tris_per_pass[14]);
      by[order] = r;
      delete_surface(sphere);
    }
    if (noise == 0.0) {
      EXPECT_LE(by[2].mean_err, by[1].mean_err);
      EXPECT_LE(by[2].max_err, by[1].max_err);
    } else {
      EXPECT_LE(by[2].mean_err, by[1].mean_err + 0.1 * h);
      EXPECT_LE(by[2].max_err, by[1].max_err + 0.1 * h);
    }
  }
}

TEST_F(SurfaceRedistTest, TriQueuePlot) {
  set_pointer_queue_opts(1, 1000, 2, "vmalloc", 3, (int)sizeof(TRI_SURFACE), 0);
  POINTER_Q* q = alloc_and_add_to_queue(tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0)), s, NULL);
  q = alloc_and_add_to_queue(tri(point3(0, 0, 1), point3(2, 0, 1), point3(0, 0.5, 1)), s, q);
  FILE* f = tmpfile();
  tecplot_tri_queue("insert", f, q);
  EXPECT_EQ(sorvanta_test::stream_contents(f),
            "ZONE T=\"insert\" N=6 E=2\nF=FEPOINT, ET=TRIANGLE\n"
            "0         0         0        \n1         0         0        \n0         1         0        \n"
            "0         0         1        \n2         0         1        \n0         0.5       1        \n"
            "1 2 3\n4 5 6\n");
  fclose(f);
  testing::internal::CaptureStdout();
  tecplot_tri_queue("delete", NULL, NULL);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tecplot_tri_queue NULL POINTER_Q delete\n");
  while (q != NULL) q = delete_from_pointer_queue(head_of_pointer_queue(q));
}

// ---------------------------------------------------------------------------------------------
// The local fit

struct FitCase {
  const char* what;
  std::vector<std::array<double, 3>> xs;    // centre first
  std::vector<std::array<double, 3>> nrms;  // empty: all (0, 0, 1)
  std::array<double, 3> q;
  std::array<double, 3> want;
};

std::array<double, 3> fit_at(const FitCase& c) {
  std::vector<std::array<double, 3>> n = c.nrms;
  if (n.empty()) n.assign(c.xs.size(), {0, 0, 1});
  std::vector<double> x, m;
  for (size_t i = 0; i < c.xs.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      x.push_back(c.xs[i][k]);
      m.push_back(n[i][k]);
    }
  std::array<double, 3> out;
  polyfit3d_walf_vertex(out.data(), (const double(*)[3])x.data(), (int)c.xs.size(),
                        (const double(*)[3])m.data(), c.q.data());
  return out;
}

TEST_F(SurfaceRedistTest, FitEdgeCases) {
  const double c80 = std::cos(80 * M_PI / 180), s80 = std::sin(80 * M_PI / 180);
  const double c70 = std::cos(70 * M_PI / 180), s70 = std::sin(70 * M_PI / 180);
  // z = u^2 + v^2 sampled on a ring, with its exact normals.
  std::vector<std::array<double, 3>> bowl = {{0, 0, 0},  {1, 0, 1},  {0, 1, 1},
                                             {-1, 0, 1}, {0, -1, 1}, {1, 1, 2}};
  std::vector<std::array<double, 3>> bowl_n;
  for (auto& p : bowl) {
    double l = std::sqrt(4 * p[0] * p[0] + 4 * p[1] * p[1] + 1);
    bowl_n.push_back({-2 * p[0] / l, -2 * p[1] / l, 1 / l});
  }
  // The bowl's normals tilt towards the centre up to 70.5 degrees; all are kept.
  auto with = [&](std::array<double, 3> x, std::array<double, 3> n) {
    FitCase c{"", bowl, bowl_n, {0.5, 0.5, 0}, {0.5, 0.5, 0.5}};
    c.xs.push_back(x);
    c.nrms.push_back(n);
    return c;
  };
  FitCase cases[] = {
      {"flat patch: the point itself",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 1, 0}},
       {},
       {0.3, 0.2, 0},
       {0.3, 0.2, 0}},
      {"bowl: the quadratic", bowl, bowl_n, {0.5, 0.5, 0}, {0.5, 0.5, 0.5}},
      with({0.5, -0.5, 1.5}, {s80, 0, c80}),
      with({0.5, -0.5, 1.5}, {0, 0, 0}),
      {"neighbours on the axes only: degree 1, heights cancel",
       {{0, 0, 0}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}, {2, 0, 4}, {-2, 0, 4}},
       {},
       {0.5, 0.5, 0},
       {0.5, 0.5, 0}},
      {"neighbours on one line: the projection",
       {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {-1, 0, -1}},
       {},
       {0.5, 0.5, 3},
       {0.5, 0.5, 0}},
      {"one neighbour: the projection", {{0, 0, 0}, {1, 0, 1}}, {}, {0.5, 0.5, 3}, {0.5, 0.5, 0}},
      {"centre alone: the projection", {{0, 0, 0}}, {}, {0.5, 0.5, 3}, {0.5, 0.5, 0}},
      // A neighbour next to the centre: the weights scale with the second smallest distance, so the
      // others still fix the plane z = 0.5 u + 0.3 v.
      {"one neighbour very near",
       {{0, 0, 0}, {1e-4, 0, 0.5e-4}, {1, 0, 0.5}, {0, 1, 0.3}, {-1, 0, -0.5}, {0, -1, -0.3}, {1, 1, 0.8}},
       {},
       {0.5, 0.5, 0},
       {0.5, 0.5, 0.4}},
  };
  cases[2].what = "a neighbour turned 80 degrees is left out";
  cases[3].what = "a neighbour with a zero normal is left out";
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<double, 3> out = fit_at(c);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.want[k], 1e-9) << k;
  }
  // Turned only 70 degrees, the same neighbour pulls the fit away.
  EXPECT_GT(std::fabs(fit_at(with({0.5, -0.5, 1.5}, {s70, 0, c70}))[2] - 0.5), 0.1);
}

// The least-squares steps of the fit on the columns u, v, u^2, uv, v^2 of sample points (u, v).
TEST(FitStepsTest, ScaleReduceAndBacksolve) {
  auto columns = [](const std::vector<std::array<double, 2>>& uv) {
    std::vector<double> a;
    for (int j = 0; j < 5; ++j)
      for (const auto& q : uv) {
        const double c[5] = {q[0], q[1], q[0] * q[0], q[0] * q[1], q[1] * q[1]};
        a.push_back(c[j]);
      }
    return a;
  };
  struct Case {
    const char* what;
    std::vector<std::array<double, 2>> uv;
    int rank;
  } cases[] = {
      {"scattered points", {{1, 0.2}, {-0.3, 1}, {-1, -0.4}, {0.5, -1}, {0.7, 0.8}, {-0.6, 0.5}}, 5},
      {"points on the axes: no uv term", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}, {0, 2}}, 3},
      {"points on one line: no plane", {{1, 1}, {2, 2}, {-1, -1}, {0.5, 0.5}, {-2, -2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int p = (int)c.uv.size();
    std::vector<double> a = columns(c.uv), refl(a.size(), 0.0);
    double scale[5];
    rescale_matrix(a.data(), p, 5, scale);
    for (int j = 0; j < 5; ++j) {
      double len = 0;
      for (int i = 0; i < p; ++i) len += a[j * p + i] * a[j * p + i];
      EXPECT_NEAR(len, scale[j] == 1.0 ? 0.0 : 1.0, 1e-15) << j;  // zero columns stay zero
    }
    EXPECT_EQ(qr_safeguarded(a.data(), refl.data(), p, 5), c.rank);
  }
  // Upper-triangular [[2, 1], [0, 4]] in the top of a three-row matrix.
  const double r[6] = {2, 0, 9, 1, 4, 9}, b[2] = {4, 8};
  double coef[2];
  backsolve_bivar_safeguarded(r, 3, 2, b, coef);
  EXPECT_EQ(coef[0], 1.0);
  EXPECT_EQ(coef[1], 2.0);
}

}  // namespace
