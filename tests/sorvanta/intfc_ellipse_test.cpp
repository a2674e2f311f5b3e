// Elliptic and straight-line curves: points on the ellipse at the arc-length spacing, orientation
// and components, the start angle, radius perturbations, refused descriptions, and the two console
// dialogues giving the records of the direct calls.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "intfc_curve_points.h"
#include "intfc_plain_grid.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::StdinFeed;

// Shoelace formula: half the sum of x1*y2 - x2*y1 over the bonds, positive when the curve runs
// counter-clockwise. It needs a closed curve. For the unit square taken from the origin the terms
// are 0, 1, 1 and 0, so the area is 1.
double signed_area(CURVE* c) {
  double a = 0;
  for (BOND* b = c->first; b != NULL; b = b->next)
    a += Coords(b->start)[0] * Coords(b->end)[1] - Coords(b->end)[0] * Coords(b->start)[1];
  return 0.5 * a;
}

// Fixture describing a counter-clockwise circle of radius 0.3 about (0.5, 0.4) on a grid of ten by
// ten cells over the unit square. Tests change single fields of e_ before making a curve. The
// description only points at grid_, so the two have to live equally long.
class Ellipse : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    suppress_prompts = YES;
    intfc_ = make_interface(2);
    // The cells are 0.1 wide, which makes their diagonal about 0.1414. A spacing of 0.5 is
    // therefore an arc-length step of about 0.0707.
    grid_ = plain_grid(0, 0, 1, 1, 10, 10);
    e_.cen[0] = 0.5;
    e_.cen[1] = 0.4;
    e_.rad[0] = e_.rad[1] = 0.3;
    e_.closed = YES;
    e_.nor_orient = POSITIVE_ORIENTATION;
    e_.dim = 2;
    e_.gr = &grid_;
  }
  // The arc-length step of spacing 0.5 on the 0.1 grid.
  double ds() const { return 0.5 * 0.1 * std::sqrt(2.0); }
  RuntimeStateGuard guard_;
  INTERFACE* intfc_ = NULL;
  RECT_GRID grid_;
  ELLIPSE e_ = {};
};

TEST_F(Ellipse, CirclePointsAreOneStepApartAndTheLastGapIsShorter) {
  CURVE* c = make_elliptic_curve(&e_, 5, 6, 0.5);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->start, c->end);
  const XYList pts = curve_points(c);
  // Equal angle steps ds / R on a circle: every chord but the closing one is 2 R sin(ds / 2R).
  const double chord = 2 * 0.3 * std::sin(0.5 * ds() / 0.3);
  // The circumference 1.885 divided by the step 0.0707 is about 26.66. That gives 27 points at
  // steps 0 to 26, and the node comes once more at the end of the list, so 26 + 2 = 28.
  const int expected_points = static_cast<int>(std::floor(6.28318530717958 * 0.3 / ds())) + 2;
  EXPECT_EQ(static_cast<int>(pts.size()), expected_points);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const double r = std::hypot(pts[i].first - 0.5, pts[i].second - 0.4);
    EXPECT_NEAR(r, 0.3, 1e-12);
    const double gap = std::hypot(pts[i + 1].first - pts[i].first, pts[i + 1].second - pts[i].second);
    // This leaves out the closing gap, the last of the 27, which covers only the remaining 0.66 of
    // a step.
    if (i + 2 < pts.size())
      EXPECT_NEAR(gap, chord, 1e-12) << "gap " << i;
    else
      EXPECT_LT(gap, chord);
  }
  // With a start angle of 0 the node lies one radius to the right of the centre, at x = 0.5 + 0.3
  // = 0.8.
  EXPECT_NEAR(pts.front().first, 0.8, 1e-12);
  EXPECT_NEAR(pts.front().second, 0.4, 1e-12);
}

TEST_F(Ellipse, OrientationChoosesTheDirectionAndTheSideOfTheInsideComponent) {
  struct Case {
    int orient;
    double area_sign;
    COMPONENT neg, pos;
  };
  // Component 5 is the inside one. Running counter-clockwise the inside is on the left, the
  // negative side; running clockwise it is on the right, so the same two arguments end up swapped
  // on the curve.
  const Case cases[] = {{POSITIVE_ORIENTATION, 1.0, 5, 6}, {NEGATIVE_ORIENTATION, -1.0, 6, 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.orient);
    e_.rad[0] = 0.4;
    e_.rad[1] = 0.2;
    e_.nor_orient = k.orient;
    CURVE* c = make_elliptic_curve(&e_, 5, 6, 0.5);
    ASSERT_NE(c, nullptr);
    // The points form a polygon inscribed in the ellipse, so its area falls a little short of pi *
    // 0.4 * 0.2. The tolerance of 0.01 covers that shortfall.
    EXPECT_NEAR(signed_area(c), k.area_sign * 3.14159265358979 * 0.4 * 0.2, 0.01);
    EXPECT_EQ(negative_component(c->hs), k.neg);
    EXPECT_EQ(positive_component(c->hs), k.pos);
    const XYList pts = curve_points(c);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const double u = (pts[i].first - 0.5) / 0.4, v = (pts[i].second - 0.4) / 0.2;
      // Scaled by the radii, the ellipse becomes the unit circle, so the check holds for each
      // point wherever the steps put it.
      EXPECT_NEAR(u * u + v * v, 1.0, 1e-12);
    }
  }
}

TEST_F(Ellipse, FlatEllipseGapsFollowTheArcLengthStep) {
  e_.rad[0] = 0.4;
  e_.rad[1] = 0.2;
  // A spacing of 0.05 is a tenth of the 0.5 that ds() stands for. The step is then about 0.0071 on
  // a perimeter of about 1.94, or some 274 steps, which is why more than 200 points are required.
  const double spacing = 0.05, step = 0.1 * ds();
  const XYList pts = curve_points(make_elliptic_curve(&e_, 5, 6, spacing));
  ASSERT_GT(pts.size(), 200u);
  // The angle step is taken from the speed at its start, so gaps differ from the step by its
  // square: about one percent here, where a wrong speed would be off by tens of percent.
  for (size_t i = 0; i + 2 < pts.size(); ++i) {
    const double gap = std::hypot(pts[i + 1].first - pts[i].first, pts[i + 1].second - pts[i].second);
    EXPECT_NEAR(gap, step, 0.02 * step) << "gap " << i;
  }
  const double last = std::hypot(pts.back().first - pts[pts.size() - 2].first,
                                 pts.back().second - pts[pts.size() - 2].second);
  // The closing gap takes whatever length is left over, so it has an upper bound but no lower one.
  EXPECT_LE(last, 1.02 * step);
}

TEST_F(Ellipse, NodeSitsAtTheStartAngleBeforeItIsNormalized) {
  // A negative angle of a quarter turn puts the node at the bottom of the circle, at (0.5, 0.4 -
  // 0.3) = (0.5, 0.1).
  e_.theta_start[0] = -0.5 * 3.14159265358979;
  CURVE* c = make_elliptic_curve(&e_, 5, 6, 0.5);
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(Coords(c->start->posn)[0], 0.5, 1e-12);
  EXPECT_NEAR(Coords(c->start->posn)[1], 0.1, 1e-12);
  // The first interior point follows counter-clockwise from the bottom of the circle.
  EXPECT_GT(Coords(c->first->end)[0], 0.5);
  // The area of the full circle shows that the curve makes one complete turn from this start and
  // does not stop at angle 0.
  EXPECT_NEAR(signed_area(c), 3.14159265358979 * 0.09, 0.01);
}

TEST_F(Ellipse, CoordsOnEllipsInTwoAndThreeDimensions) {
  struct Case {
    int dim;
    double a0, a1;
    double x, y, z;
  };
  const double half_pi = 0.5 * 3.14159265358979;
  // In two dimensions only the first angle counts: x = 1 + 2 cos(a0), y = 2 + 2 sin(a0). In three,
  // a1 is measured from the z axis: its sine scales the x and y parts, and z = 3 + 3 cos(a1). At
  // a1 = 0 the point is the pole (1, 2, 6) for any a0.
  const Case cases[] = {
      {2, 0, 0, 3, 2, 0},       {2, half_pi, 0, 1, 4, 0},       {2, -half_pi, 0, 1, 0, 0},
      {3, 0, half_pi, 3, 2, 3}, {3, half_pi, half_pi, 1, 4, 3}, {3, 1.0, 0, 1, 2, 6},
  };
  ELLIPSE e = {};
  e.cen[0] = 1;
  e.cen[1] = 2;
  e.cen[2] = 3;
  e.rad[0] = 2;
  e.rad[1] = 2;
  e.rad[2] = 3;
  for (const Case& k : cases) {
    e.dim = k.dim;
    const double angles[2] = {k.a0, k.a1};
    // The coordinates start at zero because the two-dimensional cases expect z to stay as it was.
    double coords[3] = {0, 0, 0};
    coords_on_ellips(angles, coords, &e);
    EXPECT_NEAR(coords[0], k.x, 1e-12);
    EXPECT_NEAR(coords[1], k.y, 1e-12);
    EXPECT_NEAR(coords[2], k.z, 1e-12);
  }
  e.dim = 4;
  const double angles[2] = {0, 0};
  double coords[3];
  // An unsupported dimension ends the run. The message goes to standard output, so the child
  // redirects it to standard error, where the death test looks.
  EXPECT_DEATH(
      {
        sorvanta_test::stdout_to_stderr();
        coords_on_ellips(angles, coords, &e);
      },
      "ERROR in coords_on_ellips\\(\\), invalid dimension 4");
}

TEST_F(Ellipse, PerturbationsMoveThePointsButNotTheSteps) {
  FOURIER_POLY* f = allocate_fourier_poly(1, 2, NULL);
  f->z0 = 0.05;
  LEGENDRE_POLY* l = allocate_legendre_poly(1, NULL);
  // The polynomial of degree 1 carries a factor sqrt(1.5), which this division cancels.
  l->A[1] = 0.02 / std::sqrt(1.5);  // adds 0.02 sin(theta)
  // The plain curve has to come first, while fpoly and lpoly are still NULL.
  const XYList plain = curve_points(make_elliptic_curve(&e_, 5, 6, 0.5));
  e_.fpoly = f;
  e_.lpoly = l;
  const XYList moved = curve_points(make_elliptic_curve(&e_, 5, 6, 0.5));
  // The angle steps come from the unperturbed radii, so both curves have the same number of points
  // and can be compared index by index.
  ASSERT_EQ(moved.size(), plain.size());
  for (size_t i = 0; i < moved.size(); ++i) {
    const double theta = std::atan2(plain[i].second - 0.4, plain[i].first - 0.5);
    // The radius is 0.3 + 0.05 + 0.02 sin(theta): 0.37 at the top of the circle and 0.33 at the
    // bottom. The angle theta is taken from the plain point, as the perturbation moves points
    // along their own ray.
    EXPECT_NEAR(std::hypot(moved[i].first - 0.5, moved[i].second - 0.4), 0.35 + 0.02 * std::sin(theta),
                1e-12);
    EXPECT_NEAR(std::atan2(moved[i].second - 0.4, moved[i].first - 0.5), theta, 1e-12);
  }
  // The description keeps pointers to both polynomials, so they are released only after the last
  // curve that uses them.
  intfc_free(f, "fpstore");
  intfc_free(l, "lpstore");
}

TEST_F(Ellipse, RefusedDescriptionsMakeNothing) {
  struct Case {
    double rad0, spacing;
    int dim;
    const char* warning;
  };
  const Case cases[] = {
      {0.3, 0.0, 2, "the point spacing must be positive and finite"},
      {0.3, -1.0, 2, "the point spacing must be positive and finite"},
      {0.0, 0.5, 2, "the radii must be positive and finite"},
      {-0.3, 0.5, 2, "the radii must be positive and finite"},
      {0.3, 0.5, 3, "the ellipse and the current interface must be two-dimensional"},
  };
  for (const Case& k : cases) {
    e_.rad[0] = k.rad0;
    e_.dim = k.dim;
    testing::internal::CaptureStdout();
    EXPECT_EQ(make_elliptic_curve(&e_, 5, 6, k.spacing), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr(std::string("WARNING in make_elliptic_curve(), ") + k.warning));
    EXPECT_EQ(size_of_pointers(intfc_->curves), 0);
    // No node may be left behind either, so the description has to be checked before anything is
    // made.
    EXPECT_EQ(size_of_pointers(intfc_->nodes), 0);
  }
  // The last case left the dimension at 3. Restoring the valid values makes the missing grid the
  // only reason for the refusal.
  e_.rad[0] = 0.3;
  e_.dim = 2;
  e_.gr = NULL;
  testing::internal::CaptureStdout();
  EXPECT_EQ(make_elliptic_curve(&e_, 5, 6, 0.5), nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("WARNING in make_elliptic_curve(), no grid to set the point spacing"));
}

TEST_F(Ellipse, DialogueGivesTheDirectCurve) {
  set_topological_grid(intfc_, &grid_);
  e_.rad[0] = 0.3;
  e_.rad[1] = 0.2;
  const XYList direct = curve_points(make_elliptic_curve(&e_, 5, 6, 0.5));
  reset_intfc_for_tests();
  intfc_ = make_interface(2);
  // The dialogue asks for no grid and takes it from the interface, so the new interface needs it
  // set again after the reset.
  set_topological_grid(intfc_, &grid_);
  // The answers are the inside and outside components, the centre, and the radii.
  StdinFeed input("5 6\n0.5 0.4\n0.3 0.2\n");
  testing::internal::CaptureStdout();
  CURVE* c = prompt_make_elliptic_curve(intfc_);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(c, nullptr);
  // The points are compared for exact equality, so the dialogue has to arrive at the same spacing
  // and the same arithmetic as the direct call with 0.5.
  EXPECT_EQ(curve_points(c), direct);
  EXPECT_EQ(negative_component(c->hs), 5);
  EXPECT_EQ(positive_component(c->hs), 6);
  EXPECT_THAT(out, testing::HasSubstr("Enter two integers as the in and out components: 5 6\n"));
  EXPECT_THAT(out, testing::HasSubstr("Enter the radii of the ellipse: 0.3 0.2\n"));
}

TEST_F(Ellipse, LinearDialogueSpacesInteriorPointsEvenly) {
  struct Case {
    const char* input;
    XYList expected;
  };
  // The answers are the two components, the start, the end and the number of interior points. With
  // n interior points the line is cut into n + 1 equal parts: 3 points between (0, 0) and (1, 4)
  // give steps of (0.25, 1).
  const Case cases[] = {
      {"1 2\n0 0\n3 0\n2\n", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"1 2\n-1 2\n1 -2\n0", {{-1, 2}, {1, -2}}},  // the last line without its break
      {"1 2\n0 0\n1 4\n3\n", {{0, 0}, {0.25, 1}, {0.5, 2}, {0.75, 3}, {1, 4}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.input);
    StdinFeed input(k.input);
    testing::internal::CaptureStdout();
    CURVE* c = prompt_make_linear_curve();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(c, nullptr);
    const XYList pts = curve_points(c);
    ASSERT_EQ(pts.size(), k.expected.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i].first, k.expected[i].first, 1e-12);
      EXPECT_NEAR(pts[i].second, k.expected[i].second, 1e-12);
    }
    EXPECT_EQ(negative_component(c->hs), 1);
    EXPECT_EQ(positive_component(c->hs), 2);
    // A straight line is an open curve, so it must get two separate nodes.
    EXPECT_NE(c->start, c->end);
    EXPECT_THAT(out, testing::HasSubstr("Enter number of interior points of the line: "));
  }
}

TEST_F(Ellipse, DialoguesEndingEarlyMakeNothing) {
  struct Case {
    const char* input;
    bool elliptic;
    const char* warning;
  };
  const Case cases[] = {
      {"", true, "WARNING in prompt_make_elliptic_curve(), standard input ended before the dialogue did"},
      {"5 6\n0.5", true,
       "WARNING in prompt_make_elliptic_curve(), standard input ended before the dialogue did"},
      {"5 6\n0.5 0.4\n", true,
       "WARNING in prompt_make_elliptic_curve(), standard input ended before the dialogue did"},
      // Radii so large that the arc-length step vanishes in rounding: refused, not walked for ever.
      {"5 6\n0.5 0.4\n1e20 1e20\n", true,
       "WARNING in make_elliptic_curve(), the point spacing is too small for the radii"},
      {"1 2\n0 0\n", false,
       "WARNING in prompt_make_linear_curve(), standard input ended before the dialogue did"},
  };
  // The case with the huge radii gets through the whole dialogue and is refused only when the
  // curve is made, which needs a grid to work out the step.
  set_topological_grid(intfc_, &grid_);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.input);
    StdinFeed input(k.input);
    testing::internal::CaptureStdout();
    EXPECT_EQ(k.elliptic ? prompt_make_elliptic_curve(intfc_) : prompt_make_linear_curve(), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr(k.warning));
    // Some inputs end after a complete point has been read, such as the linear one with its start
    // at (0, 0). Nodes may therefore be made only once all the answers are in.
    EXPECT_EQ(size_of_pointers(intfc_->nodes), 0);
  }
}

}  // namespace
