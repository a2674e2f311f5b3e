// Normals, tangents and curvature of a front: the secant and Lagrangian tangents and the bond-turning
// curvature on polygonal circles refined with the grid, the limits of the curvature, the least-squares
// normal and curvature computed once per modification, the fallbacks where the fit fails, the height
// fit curvature on subdivided icosahedra, the method selection on a made interface, the principal
// tangent, the angle between curves and the tangential stencil.
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

using front_test::GridFront;

constexpr double kPi = 3.14159265358979;

class GeometryTest : public FrontTest {};

void debug_on(const char* key) {
  default_debug(0);
  add_to_debug(key);
}

// The points of a curve in order from the start node, each with the bond it starts (the last point
// with the bond it ends).
struct CurvePoint {
  POINT* p;
  BOND* b;
};

std::vector<CurvePoint> points_of(CURVE* c) {
  std::vector<CurvePoint> pts;
  for (BOND* b = c->first; b != NULL; b = b->next) pts.push_back({b->start, b});
  pts.push_back({c->last->end, c->last});
  return pts;
}

// A counter-clockwise closed curve on the circle of radius r with n points; `jitter` moves each
// point's angle by up to that fraction of the mean spacing (fixed pseudo-random sequence). The
// angle of each point is returned in `angles`.
CURVE* circle(double r, int n, double jitter, std::vector<double>* angles) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-jitter, jitter);
  angles->clear();
  for (int i = 0; i < n; ++i) angles->push_back(2 * kPi * (i + (i == 0 ? 0.0 : u(gen))) / n);
  NODE* nd = node_at(r, 0);
  std::vector<std::pair<double, double>> interior;
  for (int i = 1; i < n; ++i) interior.push_back({r * std::cos((*angles)[i]), r * std::sin((*angles)[i])});
  CURVE* c = curve_through(nd, nd, interior);
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  return c;
}

// Points for bonds near 0.75 h on a circle of radius r.
int points_for(double r, double h) {
  return (int)std::lround(2 * kPi * r / (0.75 * h));
}

using TangentMethod = void (*)(POINT*, BOND*, CURVE*, double*, Front*);

// The largest error of a tangent method over every point of a jittered circle.
double tangent_error(TangentMethod method, double r, double h) {
  GridFront g(2, h);
  g.front.interf = front_interface(2, 0);
  std::vector<double> angles;
  CURVE* c = circle(r, points_for(r, h), 0.3, &angles);
  std::vector<CurvePoint> pts = points_of(c);
  double worst = 0.0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    double t[MAXD];
    method(pts[i].p, pts[i].b, c, t, &g.front);
    double exact[2] = {-std::sin(angles[i]), std::cos(angles[i])};
    worst = std::max(worst, std::hypot(t[0] - exact[0], t[1] - exact[1]));
  }
  delete_interface(g.front.interf);
  return worst;
}

// Ratios of successive errors when the grid (and the bonds with it) is halved three times.
std::vector<double> refinement_ratios(double (*error)(double, double), double r) {
  std::vector<double> e;
  for (int k = 0; k < 4; ++k) e.push_back(error(r, 0.1 / (1 << k)));
  return {e[0] / e[1], e[1] / e[2], e[2] / e[3]};
}

TEST_F(GeometryTest, SecantTangentConvergesAtFirstOrderOnJitteredCircles) {
  for (double r : {0.5, 1.0, 4.0})
    for (double ratio :
         refinement_ratios([](double r, double h) { return tangent_error(f_tangent, r, h); }, r))
      EXPECT_GT(ratio, 1.7) << "r " << r;
}

TEST_F(GeometryTest, LagrangianTangentConvergesAtSecondOrderOnJitteredCircles) {
  for (double r : {0.5, 1.0, 4.0})
    for (double ratio :
         refinement_ratios([](double r, double h) { return tangent_error(f_lagrangian_tangent, r, h); }, r))
      EXPECT_GT(ratio, 3.4) << "r " << r;
}

// The largest error of the bond-turning curvature times r over a uniform circle.
double curvature_error(double r, double h) {
  GridFront g(2, h);
  g.front.interf = front_interface(2, 0);
  std::vector<double> angles;
  CURVE* c = circle(r, points_for(r, h), 0.0, &angles);
  double worst = 0.0;
  for (const CurvePoint& cp : points_of(c)) {
    double kappa = f_mean_curvature_at_point2d(cp.p, Hyper_surf_element_of_bond(cp.b), c->hs, &g.front);
    worst = std::max(worst, std::fabs(kappa * r - 1.0));
  }
  delete_interface(g.front.interf);
  return worst;
}

TEST_F(GeometryTest, BondTurningCurvatureConvergesAtSecondOrderOnUniformCircles) {
  for (double r : {0.5, 1.0, 4.0}) {
    EXPECT_LT(curvature_error(r, 0.1), 0.05) << "r " << r;
    for (double ratio : refinement_ratios(curvature_error, r)) EXPECT_GT(ratio, 3.4) << "r " << r;
  }
}

// A square path (0,0) -> (1,0) -> (1,1) -> (0,1) -> (0,0.5), counter-clockwise or mirrored, on a grid
// of spacing 2 (curvature limit 1): every turn is a quarter turn per unit length.
TEST_F(GeometryTest, InteriorCurvatureIsLimitedAndEndCurvatureIsNot) {
  for (double sign : {1.0, -1.0}) {
    GridFront g(2, 2.0);
    g.front.interf = front_interface(2, 0);
    CURVE* c = curve_through(node_at(0, 0), node_at(0, 0.5 * sign), {{1, 0}, {1, sign}, {0, sign}});
    HYPER_SURF_ELEMENT* first = Hyper_surf_element_of_bond(c->first);
    // Interior: the mean turning rate pi/2 is cut to the limit 2 / h0 = 1.
    EXPECT_DOUBLE_EQ(f_mean_curvature_at_point2d(c->first->end, first, c->hs, &g.front), sign);
    // The curve's start: the first bond's rate as it is.
    EXPECT_NEAR(f_mean_curvature_at_point2d(c->first->start, first, c->hs, &g.front), sign * kPi / 2, 1e-12);
    // A point off the bond's ends gives 0.
    double mid[2] = {0.5, 0};
    EXPECT_EQ(f_mean_curvature_at_point2d(Point(mid), first, c->hs, &g.front), 0.0);
    delete_interface(g.front.interf);
  }
}

TEST_F(GeometryTest, OneBondCurveIsFlat) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(1, 1), {});
  debug_on("curvature");
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      f_mean_curvature_at_point2d(c->first->start, Hyper_surf_element_of_bond(c->first), c->hs, &g.front),
      0.0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("curvature is FLAT"), std::string::npos);
  delete_interface(g.front.interf);
}

// ----- secant tangent: special points -------------------------------------------------------------

TEST_F(GeometryTest, SecantTangentAtEndsOnBoundaryCurvesAndInsideBonds) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 2), {{1, 0}, {2, 1}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  double t[MAXD];
  f_tangent(c->first->start, c->first, c, t, &g.front);  // open start: the first bond's direction
  EXPECT_NEAR(t[0], 1.0, 1e-12);
  EXPECT_NEAR(t[1], 0.0, 1e-12);
  f_tangent(c->last->end, c->last, c, t, &g.front);  // open end: the last bond's direction
  EXPECT_NEAR(t[0], 0.0, 1e-12);
  EXPECT_NEAR(t[1], 1.0, 1e-12);
  // Inside the second bond, halfway: the mean of its end tangents, normalised.
  double at_start[MAXD], at_end[MAXD];
  BOND* b = c->first->next;
  f_tangent(b->start, b, c, at_start, &g.front);
  f_tangent(b->end, b, c, at_end, &g.front);
  double mid[2] = {1.5, 0.5};
  f_tangent(Point(mid), b, c, t, &g.front);
  double expect[2] = {at_start[0] + at_end[0], at_start[1] + at_end[1]};
  double len = std::hypot(expect[0], expect[1]);
  EXPECT_NEAR(t[0], expect[0] / len, 1e-12);
  EXPECT_NEAR(t[1], expect[1] / len, 1e-12);
  // A curve with boundary flags: from node to node.
  Boundary(c) = 1;
  f_tangent(b->start, b, c, t, &g.front);
  EXPECT_NEAR(t[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(t[1], std::sqrt(0.5), 1e-12);
  delete_interface(g.front.interf);
}

int Impose_calls;
void count_impose(POINT*, BOND*, CURVE*, double* t, Front*, int, int) {
  ++Impose_calls;
  t[0] = 0.0;
  t[1] = -1.0;
}

TEST_F(GeometryTest, FrontMayImposeItsBoundaryConditionAtAFixedOpenEnd) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  g.front.impose_bc = count_impose;
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 0), {{1, 0}});
  double t[MAXD];
  Impose_calls = 0;
  f_tangent(c->first->start, c->first, c, t, &g.front);  // a boundary wave type: not imposed
  EXPECT_EQ(Impose_calls, 0);
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  f_tangent(c->first->start, c->first, c, t, &g.front);  // an interior node: not imposed
  EXPECT_EQ(Impose_calls, 0);
  node_type(c->start) = FIXED_NODE;
  f_tangent(c->first->start, c->first, c, t, &g.front);
  EXPECT_EQ(Impose_calls, 1);
  EXPECT_EQ(t[1], -1.0);
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, SecantTangentAtAFoldSumsTheUnitDirections) {
  // The curve doubles back at (1, 0): the centred secant points against the step behind.
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(0.5, 0.01), {{1, 0}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  double t[MAXD];
  f_tangent(c->first->end, c->first, c, t, &g.front);
  double ahead[2] = {-0.5, 0.01}, behind[2] = {1, 0};
  double la = std::hypot(ahead[0], ahead[1]);
  double s[2] = {ahead[0] / la + behind[0], ahead[1] / la + behind[1]};
  double ls = std::hypot(s[0], s[1]);
  EXPECT_NEAR(t[0], s[0] / ls, 1e-12);
  EXPECT_NEAR(t[1], s[1] / ls, 1e-12);
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, LagrangianTangentOffTheBondsEndsIsFatal) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 0), {{1, 0}});
  double mid[2] = {0.5, 0};
  POINT* p = Point(mid);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        double t[MAXD];
        f_lagrangian_tangent(p, c->first, c, t, &g.front);
      },
      testing::ExitedWithCode(255), "ERROR in f_lagrangian_tangent\\(\\), point is not an end of the bond");
  delete_interface(g.front.interf);
}

// ----- least-squares normal and curvature ---------------------------------------------------------

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(GeometryTest, LeastSquaresCurvatureOnCirclesIsFittedOncePerModification) {
  for (double r : {0.5, 1.0, 4.0}) {
    GridFront g(2, 0.01);
    g.front.interf = front_interface(2, 0);
    std::vector<double> angles;
    CURVE* c = circle(r, 256, 0.0, &angles);
    debug_on("wlsp_curvature");
    testing::internal::CaptureStdout();
    for (const CurvePoint& cp : points_of(c)) {
      double kappa = mean_curvature_at_point(cp.p, Hyper_surf_element_of_bond(cp.b), c->hs, &g.front);
      EXPECT_NEAR(kappa * r, 1.0, 1e-3) << "r " << r;
      double nor[MAXD];
      normal(cp.p, Hyper_surf_element_of_bond(cp.b), c->hs, nor, &g.front);
      double at = std::atan2(Coords(cp.p)[1], Coords(cp.p)[0]);
      EXPECT_NEAR(nor[0], std::cos(at), 1e-3);
      EXPECT_NEAR(nor[1], std::sin(at), 1e-3);
    }
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(trace, "Entering WLSP_set_intfc_geom()"), 1) << "r " << r;
    EXPECT_EQ(count_of(trace, "Leaving WLSP_set_intfc_geom()"), 1);
    // A new point modifies the interface: the next request fits again, once.
    double crd[2] = {r * std::cos(0.5 * angles[1]), r * std::sin(0.5 * angles[1])};
    insert_point_in_bond(Point(crd), c->first, c);
    testing::internal::CaptureStdout();
    for (const CurvePoint& cp : points_of(c))
      (void)mean_curvature_at_point(cp.p, Hyper_surf_element_of_bond(cp.b), c->hs, &g.front);
    EXPECT_EQ(count_of(testing::internal::GetCapturedStdout(), "Entering WLSP_set_intfc_geom()"), 1);
    unset_debug();
    delete_interface(g.front.interf);
  }
}

TEST_F(GeometryTest, FailedFitFallsBackToTheFirstOrderNormalAndCurvature) {
  // Three points are too few for the fit: the middle point takes (t1, -t0) and the turning curvature.
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 0.5), {{1, 0}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  POINT* mid = c->first->end;
  double t[MAXD], nor[MAXD];
  f_tangent(mid, c->first, c, t, &g.front);
  f_wlsp_normal(mid, Hyper_surf_element_of_bond(c->first), c->hs, nor, &g.front);
  EXPECT_DOUBLE_EQ(nor[0], t[1]);
  EXPECT_DOUBLE_EQ(nor[1], -t[0]);
  EXPECT_DOUBLE_EQ(f_wlsp_curvature(mid, Hyper_surf_element_of_bond(c->first), c->hs, &g.front),
                   f_mean_curvature_at_point2d(mid, Hyper_surf_element_of_bond(c->first), c->hs, &g.front));
  // At the nodes the values sit with the curve.
  f_wlsp_normal(c->start->posn, Hyper_surf_element_of_bond(c->first), c->hs, nor, &g.front);
  EXPECT_DOUBLE_EQ(nor[0], start_normal(c)[0]);
  EXPECT_DOUBLE_EQ(nor[1], start_normal(c)[1]);
  EXPECT_NEAR(start_normal(c)[1], -1.0, 1e-12);
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, ComponentsFollowAModificationAfterTheFit) {
  // The fit clears the modification mark; component lookups must still see the new point.
  GridFront g(2, 0.25, 4.0);
  g.front.interf = front_interface(2, 0);
  set_topological_grid(g.front.interf, &g.grid);
  std::vector<double> angles;
  CURVE* c = circle(1.0, 64, 0.0, &angles);
  double probe[2] = {2.0, 0.01};
  EXPECT_EQ(component(probe, g.front.interf), positive_component(c->hs));
  double far[2] = {3.0, 0.0};
  insert_point_in_bond(Point(far), c->first, c);
  double nor[MAXD];
  f_wlsp_normal(c->first->end, Hyper_surf_element_of_bond(c->first), c->hs, nor, &g.front);
  EXPECT_EQ(component(probe, g.front.interf), negative_component(c->hs));
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, LeastSquaresNormalsFollowAChangeAfterTheTopologyListsWereRebuilt) {
  // The topology-list builders clear the modified flag before a step asks for normals; the stored
  // normals must be refitted all the same.
  struct Change {
    const char* name;
    void (*apply)(CURVE* c, const std::vector<double>& angles);
  };
  const Change changes[] = {
      {"point inserted",
       [](CURVE* c, const std::vector<double>& angles) {
         double crd[2] = {std::cos(0.5 * angles[1]), std::sin(0.5 * angles[1])};
         insert_point_in_bond(Point(crd), c->first, c);
       }},
      {"closed loop node moved",
       [](CURVE* c, const std::vector<double>&) { move_closed_loop_node(c, c->first->next->next); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    GridFront g(2, 0.25, 4.0);
    g.front.interf = front_interface(2, 0);
    set_topological_grid(g.front.interf, &g.grid);
    std::vector<double> angles;
    CURVE* c = circle(1.0, 64, 0.0, &angles);
    double nor[MAXD];
    f_wlsp_normal(c->first->end, Hyper_surf_element_of_bond(c->first), c->hs, nor, &g.front);
    change.apply(c, angles);
    ASSERT_EQ(make_bond_comp_lists(g.front.interf), YES);
    ASSERT_EQ(g.front.interf->modified, NO);
    for (const CurvePoint& cp : points_of(c)) {
      f_wlsp_normal(cp.p, Hyper_surf_element_of_bond(cp.b), c->hs, nor, &g.front);
      double at = std::atan2(Coords(cp.p)[1], Coords(cp.p)[0]);
      EXPECT_NEAR(nor[0], std::cos(at), 1e-3) << "at angle " << at;
      EXPECT_NEAR(nor[1], std::sin(at), 1e-3) << "at angle " << at;
    }
    delete_interface(g.front.interf);
  }
}

TEST_F(GeometryTest, WlspTangentTurnsTheNormal) {
  GridFront g(2, 0.01);
  g.front.interf = front_interface(2, 0);
  std::vector<double> angles;
  CURVE* c = circle(1.0, 64, 0.0, &angles);
  BOND* b = c->first->next;
  double t[MAXD], nor[MAXD];
  f_wlsp_tangent(b->start, b, c, t, &g.front);
  f_wlsp_normal(b->start, Hyper_surf_element_of_bond(b), c->hs, nor, &g.front);
  EXPECT_EQ(t[0], -nor[1]);
  EXPECT_EQ(t[1], nor[0]);
  delete_interface(g.front.interf);
}

// ----- three dimensions ---------------------------------------------------------------------------

ClosedSurface icosphere(SURFACE* s, double radius, int levels) {
  const double f = (1 + std::sqrt(5.0)) / 2;
  std::vector<std::array<double, 3>> v = {{-1, f, 0}, {1, f, 0}, {-1, -f, 0}, {1, -f, 0},
                                          {0, -1, f}, {0, 1, f}, {0, -1, -f}, {0, 1, -f},
                                          {f, 0, -1}, {f, 0, 1}, {-f, 0, -1}, {-f, 0, 1}};
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  return make_subdivided_sphere(s, v, faces, radius, levels);
}

// The largest error of the height-fit curvature over the vertices of a subdivided icosahedron.
double sphere_curvature_error(double rho, int levels) {
  GridFront g(3, 0.01, 8.0);
  g.front.interf = front_interface(3, 0);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  FrontSetGeomVarMethods(&g.front, LINEAR_SECANT, SINE_WEIGHTED_NORMAL);
  ClosedSurface cs = icosphere(s, rho, levels);
  double worst = 0.0;
  for (TRI* t : cs.tris)
    for (int k = 0; k < 3; ++k) {
      double kappa =
          f_mean_curvature_at_point3d(Point_of_tri(t)[k], Hyper_surf_element_of_tri(t), s->hs, &g.front);
      worst = std::max(worst, std::fabs(kappa - 1.0 / rho));
    }
  delete_interface(g.front.interf);
  return worst;
}

TEST_F(GeometryTest, HeightFitCurvatureOnSubdividedIcosahedraConverges) {
  for (double rho : {1.0, 2.0}) {
    double e[4];
    for (int level = 0; level < 4; ++level) e[level] = sphere_curvature_error(rho, level);
    EXPECT_LT(e[3], 0.05 / rho) << "rho " << rho;
    for (int level = 0; level < 3; ++level)
      EXPECT_GT(e[level] / e[level + 1], 2.0) << "rho " << rho << " level " << level;
  }
}

TEST_F(GeometryTest, HeightFitCurvatureIsLimitedToTheGrid) {
  // A sphere of radius 0.5 on a grid of spacing 1: the curvature 2 is cut to 1 / h0 = 1.
  GridFront g(3, 1.0, 8.0);
  g.front.interf = front_interface(3, 0);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  FrontSetGeomVarMethods(&g.front, LINEAR_SECANT, SINE_WEIGHTED_NORMAL);
  ClosedSurface cs = icosphere(s, 0.5, 2);
  testing::internal::CaptureStdout();
  double kappa =
      f_mean_curvature_at_point3d(cs.pts[0], Hyper_surf_element_of_tri(cs.tris[0]), s->hs, &g.front);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(kappa, 1.0);
  EXPECT_NE(out.find("WARNING, large curvature = "), std::string::npos);
  EXPECT_NE(out.find("Setting to signed limite: 1.000000"), std::string::npos);
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, PrincipalTangentOfAxisNormals) {
  GridFront g(3, 1.0);
  g.front.interf = front_interface(3, 0);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  const struct {
    double nor[3];
    double t[3];
  } cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {1, 0, 0}}};
  for (const auto& cs : cases) {
    double nor[3] = {cs.nor[0], cs.nor[1], cs.nor[2]};
    double t[3];
    f_principal_tangent(NULL, NULL, s->hs, nor, t);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t[k], cs.t[k]) << cs.nor[0] << cs.nor[1] << cs.nor[2];
  }
  delete_interface(g.front.interf);
}

// ----- selection, angle, lengths, stencil -----------------------------------------------------------

TEST_F(GeometryTest, GeomVarMethodsChangeTheMadeInterfaceOnly) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  F_USER_HOOKS& fuh = f_user_interface(g.front.interf);
  FrontSetGeomVarMethods(&g.front, CUBIC_SPLINE, FIRST_ORDER_NORMAL);
  EXPECT_EQ(fuh.tangent_function, f_tangent);
  EXPECT_EQ(fuh.normal_function, first_order_normal2d);
  EXPECT_EQ(fuh.mean_curvature_at_point, f_mean_curvature_at_point2d);
  EXPECT_STREQ(fuh.normal_function_name, "first_order_normal2d");
  FrontSetGeomVarMethods(&g.front, LANGRANGIAN_INTERPOLANT, WLSP_NORMAL);
  EXPECT_EQ(fuh.tangent_function, f_wlsp_tangent);
  EXPECT_EQ(fuh.normal_function, f_wlsp_normal);
  EXPECT_EQ(fuh.mean_curvature_at_point, f_mean_curvature_at_point2d);
  FrontSetGeomVarMethods(&g.front, TANGENT_FROM_RESTART, AREA_WEIGHTED_NORMAL);
  EXPECT_EQ(fuh.mean_curvature_at_point, f_wlsp_curvature);
  EXPECT_STREQ(fuh.tangent_function_name, "f_tangent");
  // The static table keeps its choice.
  EXPECT_EQ(f_user_hook(2)->normal_function, f_wlsp_normal);
  EXPECT_EQ(f_user_hook(2)->tangent_function, f_tangent);
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, FirstOrderNormalTurnsTheTangentClockwise) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 0), {{1, 0}});
  wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
  double nor[MAXD];
  first_order_normal2d(c->first->end, Hyper_surf_element_of_bond(c->first), c->hs, nor, &g.front);
  EXPECT_NEAR(nor[0], 0.0, 1e-12);
  EXPECT_NEAR(nor[1], -1.0, 1e-12);
  normal1d(NULL, NULL, NULL, nor, &g.front);
  EXPECT_EQ(nor[0], 1.0);
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, AngleBetweenCurvesAtACommonNodeLiesInMinusPiToPi) {
  const struct {
    double x, y;
    double angle;
  } cases[] = {{0, 1, kPi / 2}, {0, -1, -kPi / 2}, {-1, 0, -kPi}, {-1, -0.001, -kPi + 0.001}, {1, 0, 0}};
  for (const auto& cs : cases) {
    GridFront g(2, 1.0);
    g.front.interf = front_interface(2, 0);
    NODE* n = node_at(0, 0);
    CURVE* c1 = curve_through(n, node_at(1, 0), {});
    CURVE* c2 = curve_through(n, node_at(cs.x, cs.y), {});
    double a =
        angle_from_c1_to_c2_at_common_node(c1, POSITIVE_ORIENTATION, c2, POSITIVE_ORIENTATION, &g.front);
    EXPECT_NEAR(a, cs.angle, 1e-6) << cs.x << " " << cs.y;
    EXPECT_GE(a, -kPi);
    EXPECT_LT(a, kPi);
    delete_interface(g.front.interf);
  }
}

TEST_F(GeometryTest, ScalarWaveLengthCountsPhysicalScalarCurves) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, 0);
  EXPECT_EQ(length_of_scalar_wave(&g.front), 0.0);
  const int types[] = {FIRST_PHYSICS_WAVE_TYPE, FIRST_VECTOR_PHYSICS_WAVE_TYPE - 1,
                       FIRST_VECTOR_PHYSICS_WAVE_TYPE, NEUMANN_BOUNDARY};
  double y = 0;
  for (int type : types) {
    CURVE* c = curve_through(node_at(0, y), node_at(2, y), {{1, y}});
    wave_type(c->hs) = type;
    y += 1;
  }
  EXPECT_DOUBLE_EQ(length_of_scalar_wave(&g.front), 4.0);
  delete_interface(g.front.interf);
}

TEST_F(GeometryTest, TangentialStencilHoldsStaticPointsAndDefaults) {
  GridFront g(2, 1.0);
  g.front.interf = front_interface(2, kState16);
  Tan_stencil* sten = alloc_tan_stencil(&g.front, 2);
  ASSERT_NE(sten, nullptr);
  EXPECT_EQ(sten->npts, 5);
  for (int i = -2; i <= 2; ++i) {
    ASSERT_NE(sten->p[i], nullptr);
    EXPECT_EQ(sten->left_states[i], left_state(sten->p[i]));
    EXPECT_EQ(sten->right_states[i], right_state(sten->p[i]));
    EXPECT_NE(sten->left_states[i], nullptr);
    fill_point_states(sten->p[i], i, i, -i, -i);
  }
  set_default_tan_stencil(sten);
  for (int i = -2; i <= 2; ++i) {
    EXPECT_EQ(sten->hse[i], nullptr);
    EXPECT_EQ(sten->hs[i], nullptr);
    EXPECT_EQ(sten->t[i], -HUGE_VAL);
  }
  EXPECT_EQ(sten->curvature, 0.0);
  f_ree((POINTER)sten, "tan stencil");
  delete_interface(g.front.interf);
}

}  // namespace
