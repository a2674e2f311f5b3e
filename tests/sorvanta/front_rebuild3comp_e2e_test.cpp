// The three-component rebuild end to end: a fluid interface inside a vertical cylindrical wall, made
// from a component function on a started front, rebuilt on the grid twice and propagated one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

const double kR3ePi = 3.14159265358979323846;
const double kR3eRadius = 0.3;

// Wall 1 outside the cylinder of radius 0.3 about the box's vertical axis; inside it fluid 2 below
// and fluid 3 above the plane z = 0.5 + 0.1 x. (The contact curve passes near six edges of the
// construction grid that see all three components.)
COMPONENT r3e_cylinder(POINTER, double* x) {
  const double dx = x[0] - 0.5, dy = x[1] - 0.5;
  if (dx * dx + dy * dy >= kR3eRadius * kR3eRadius) return 1;
  return (x[2] < 0.5 + 0.1 * x[0]) ? 2 : 3;
}

double r3e_area(SURFACE* s) {
  double a = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    const double *p = Coords(Point_of_tri(t)[0]), *q = Coords(Point_of_tri(t)[1]),
                 *r = Coords(Point_of_tri(t)[2]);
    double u[3], v[3];
    for (int d = 0; d < 3; ++d) {
      u[d] = q[d] - p[d];
      v[d] = r[d] - p[d];
    }
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    a += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  return a;
}

double r3e_length(CURVE* c) {
  double len = 0;
  for (BOND* b = c->first; b != NULL; b = b->next) len += separation(b->start, b->end, 3);
  return len;
}

bool r3e_is_fluid(SURFACE* s) {
  const COMPONENT n = negative_component(Hyper_surf(s)), p = positive_component(Hyper_surf(s));
  return (n == 2 && p == 3) || (n == 3 && p == 2);
}

// The cross-section of the cylinder by the tilted plane: semi-axes 0.3 sqrt(1.01) and 0.3.
const double kR3eArea = kR3ePi * kR3eRadius * kR3eRadius * std::sqrt(1.01);
double r3e_ellipse_perimeter() {
  const double a = kR3eRadius * std::sqrt(1.01), b = kR3eRadius;
  return kR3ePi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
}

// A front started on the unit cube with 32 cells each way, its interface made from the component
// function, tracked by the three-component method.
class Rebuild3compE2eTest : public FrontSetUpTest {
 protected:
  void SetUp() override {
    FrontSetUpTest::SetUp();
    FRONT_BASIC_DATA basic = front_test::unit_cube_record(32, DIRICHLET_BOUNDARY, 2 * sizeof(double));
    SV_StartUp(&front_, &basic);
    front_.Redist.tracking_algorithm = 3;
    SURFACE* s[20];
    CURVE* c[20];
    int ns = 0;
    ASSERT_EQ(make_surfaces_from_comp(front_.rect_grid, r3e_cylinder, NULL, s, c, &ns, &made_curves), YES);
    ASSERT_EQ(ns, 3);
    made_curve = c[0];
    // The contact line of the made interface moves with the fluid: the rebuild remakes it.
    if (made_curves > 0) curve_type(made_curve) = WALL_MOVING_HSBDRY;
  }
  void TearDown() override {
    if (front_.interf != nullptr) delete_interface(front_.interf);
    reset_rebuild3comp_for_tests();
    reset_face_crx3d_for_tests();
    FrontSetUpTest::TearDown();
  }
  SURFACE* fluid() {
    for (SURFACE** s = front_.interf->surfaces; s != NULL && *s != NULL; ++s)
      if (r3e_is_fluid(*s)) return *s;
    return nullptr;
  }
  // The curves where the fluid surface meets the walls, each checked to bound the fluid surface and two
  // wall surfaces.
  std::vector<CURVE*> contact_curves() {
    std::vector<CURVE*> found;
    for (CURVE** c = front_.interf->curves; c != NULL && *c != NULL; ++c) {
      if (curve_type(*c) != WALL_CURVE_HSBDRY) continue;
      int fluids = 0, walls = 0;
      for (SURFACE** s = (*c)->pos_surfaces; s != NULL && *s != NULL; ++s)
        (r3e_is_fluid(*s) ? fluids : walls)++;
      for (SURFACE** s = (*c)->neg_surfaces; s != NULL && *s != NULL; ++s)
        (r3e_is_fluid(*s) ? fluids : walls)++;
      EXPECT_EQ(fluids, 1);
      EXPECT_EQ(walls, 2);
      found.push_back(*c);
    }
    return found;
  }
  int consistent() {
    testing::internal::CaptureStdout();
    const int status = consistent_interface(front_.interf);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, YES) << out;
    return status;
  }
  // The coordinates of the contact curves' points, sorted.
  std::vector<std::array<double, 3>> contact_points() {
    std::vector<std::array<double, 3>> pts;
    for (CURVE* c : contact_curves())
      for (BOND* b = c->first; b != NULL; b = b->next) {
        const double* x = Coords(b->start);
        pts.push_back({x[0], x[1], x[2]});
      }
    std::sort(pts.begin(), pts.end());
    return pts;
  }
  double contact_length() {
    double len = 0;
    for (CURVE* c : contact_curves()) len += r3e_length(c);
    return len;
  }
  Front front_ = front_test::zero_front();
  int made_curves = 0;
  CURVE* made_curve = nullptr;
};

TEST_F(Rebuild3compE2eTest, TheMadeInterfaceIsTheCylinderCutByThePlane) {
  ASSERT_NE(fluid(), nullptr);
  EXPECT_NEAR(r3e_area(fluid()), kR3eArea, 0.01 * kR3eArea);
  // One contact curve; the polyline through one point per grid face, each up to 0.7 h off the true
  // curve, zigzags longer than the ellipse (3.96 % at 32 cells). The rebuild straightens it.
  ASSERT_EQ(made_curves, 1);
  EXPECT_NEAR(r3e_length(made_curve), r3e_ellipse_perimeter(), 0.05 * r3e_ellipse_perimeter());
}

TEST_F(Rebuild3compE2eTest, RebuildsKeepContactCurvesAreaAndConsistency) {
  testing::internal::CaptureStdout();
  const int first = rebuild_intfc_at_crossings3d(&front_);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(first, YES) << out;
  ASSERT_NE(fluid(), nullptr);
  const double area = r3e_area(fluid());
  EXPECT_NEAR(area, kR3eArea, 0.01 * kR3eArea);
  const std::vector<CURVE*> curves = contact_curves();
  EXPECT_FALSE(curves.empty());
  EXPECT_NEAR(contact_length(), r3e_ellipse_perimeter(), 0.02 * r3e_ellipse_perimeter());
  consistent();
  const std::vector<std::array<double, 3>> points = contact_points();

  // The second rebuild takes the contact curves as fixed curves: their points come back as they were.
  testing::internal::CaptureStdout();
  const int second = rebuild_intfc_at_crossings3d(&front_);
  out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(second, YES) << out;
  ASSERT_NE(fluid(), nullptr);
  EXPECT_NEAR(r3e_area(fluid()), area, 0.001 * area);
  EXPECT_EQ(contact_curves().size(), curves.size());
  EXPECT_EQ(contact_points(), points);
  consistent();

  // One step at zero velocity.
  TRANS_PARAMS still = {3, {0.0, 0.0, 0.0}};
  VELO_FUNC_PACK velo = {translation_vel, fourth_order_point_propagate, (POINTER)&still};
  SV_InitVeloFunc(&front_, &velo);
  front_.dt = 0.01;
  INTERFACE* before = front_.interf;
  testing::internal::CaptureStdout();
  SV_Propagate(&front_);
  out = testing::internal::GetCapturedStdout();
  SV_FreeGridIntfc(&front_);
  EXPECT_NE(front_.interf, before);
  consistent();
}

}  // namespace
