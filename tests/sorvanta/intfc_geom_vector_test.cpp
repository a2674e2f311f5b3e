// Vector geometry: products and measures, angles and the turning order, enumeration names and their
// fatal misuse, vector prints, the normal deviate and the principal axes of a point cloud.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using VectorGeometry = IntfcTest;

TEST_F(VectorGeometry, ProductsAndMagnitudes) {
  double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0}, out[3] = {9, 9, 9};
  // The planar form returns the cross product itself and stores it in out[0], while the
  // three-dimensional form returns half the length of the vector it stores. The sides (1,0,0) and
  // (0,1,0) give (0,0,1), hence 1.0 and then 0.5.
  EXPECT_EQ(vector_product_on_points(p0, p1, p2, 2, out), 1.0);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(vector_product_on_points(p0, p1, p2, 3, out), 0.5);
  EXPECT_EQ(out[2], 1.0);
  // The marker 7 shows that an unsupported dimension returns minus infinity and leaves out
  // untouched.
  out[0] = 7;
  EXPECT_EQ(vector_product_on_points(p0, p1, p2, 1, out), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(out[0], 7.0);

  double u[3] = {3, 0, 0}, v[3] = {1, 2, 0}, w[3] = {0, 0, 5};
  struct Case {
    int dim;
    double product, scalar, magnitude;
  } cases[] = {{1, 0.0, 3.0, 3.0},
               {2, 6.0, 3.0, 3.0},
               {3, 6.0, 3.0, 3.0},
               {4, -std::numeric_limits<double>::infinity(), 3.0, 0.0}};
  // In the plane u and v give 3*2 - 0*1 = 6. Dimension 4 is refused with minus infinity or 0, and
  // scalar_product is capped at 3, the length of the arrays.
  for (const Case& c : cases) {
    EXPECT_EQ(vector_product(u, v, nullptr, c.dim), c.product) << c.dim;
    EXPECT_EQ(scalar_product(u, v, std::min(c.dim, 3)), c.scalar) << c.dim;
    EXPECT_EQ(mag_vector(u, c.dim), c.magnitude) << c.dim;
  }
  double minus[2] = {-2, 0};
  double cross2;
  EXPECT_EQ(vector_product(v, minus, &cross2, 2), 4.0);
  EXPECT_EQ(cross2, 4.0);
  // The product of u and v is (0,0,6), which with w gives 6*5 = 30.
  EXPECT_EQ(triple_product(u, v, w, 3), 30.0);
  EXPECT_EQ(triple_product(u, v, w, 2), 0.0);
  EXPECT_EQ(scalar_product(u, v, 0), 0.0);
  EXPECT_EQ(distance_between_positions(u, v, 2), std::sqrt(8.0));
  double h[3] = {0.5, 2, 1};
  // Each component is divided by its own spacing in h: v becomes (1/0.5, 2/2) = (2,1), and u - v =
  // (2,-2) becomes (4,-1).
  EXPECT_DOUBLE_EQ(scaled_hypot(v, h, 2), std::sqrt(4 + 1.0));
  EXPECT_DOUBLE_EQ(_scaled_separation(u, v, h, 2), std::sqrt(16 + 1.0));
  double ex[2] = {1, 0};
  EXPECT_DOUBLE_EQ(grid_size_in_direction(ex, h, 2), 0.5);
  EXPECT_EQ(grid_size_in_direction(ex, h, 0), std::numeric_limits<double>::infinity());
  double x[2] = {-1, 5}, L[2] = {0, 0}, U[2] = {1, 1};
  // One code reports both that x is below the first range and above the second; a point exactly on
  // the lower bounds counts as inside.
  EXPECT_EQ(outside_point(x, L, U, 2), 7);
  EXPECT_EQ(outside_point(L, L, U, 2), 0);
}

TEST_F(VectorGeometry, Angles) {
  EXPECT_EQ(angle(1, 0), 0.0);
  // The comparison is exact, so the shift has to be this shortened value of two pi; more digits
  // would change the last bits of the sum.
  EXPECT_EQ(angle(0, -1), std::atan2(-1.0, 0.0) + 6.28318530717958);
  // The angles lie more than half a turn apart, so the plain mean 3.15 points the wrong way and is
  // moved by half a turn to about 0.008.
  EXPECT_NEAR(avg_angle_and_normalize(0.1, 6.2), 3.15 + PI - TWO_PI, 1e-12);
  EXPECT_NEAR(avg_angle_and_normalize(1.0, 2.0), 1.5, 1e-12);
  EXPECT_NEAR(normalized_angle(-0.5), TWO_PI - 0.5, 1e-12);
  EXPECT_NEAR(normalized_angle(7.0), 7.0 - TWO_PI, 1e-12);
  // Adding one turn to a number this large does not change it, so only the range of the result can
  // be checked.
  double huge = normalized_angle(-1e300);
  EXPECT_TRUE(huge >= 0.0 && huge < TWO_PI);
  double o[2] = {0, 0};
  struct Case {
    double x, y, expected;
  } planes[] = {
      {1, 1, PI / 4}, {1, -1, TWO_PI - PI / 4}, {-1, 1, PI - PI / 4}, {-1, -1, PI + PI / 4}, {0, 0, 0}};
  for (const Case& c : planes) {
    double q[2] = {c.x, c.y};
    EXPECT_NEAR(plane_angle(o, q), c.expected, 1e-12) << c.x << " " << c.y;
  }
  double p0[2] = {0, 1}, p1[2] = {0, 0}, p2[2] = {1, 0};
  // The angle at p1 is measured from the third argument's direction to the first one's. Swapping
  // the two turns a quarter into three quarters, and a clockwise turn comes out negative.
  EXPECT_NEAR(cal_angle(p0, p1, p2, COUNTER_CLOCK, 2, nullptr), PI / 2, 1e-12);
  EXPECT_NEAR(cal_angle(p2, p1, p0, COUNTER_CLOCK, 2, nullptr), 3 * PI / 2, 1e-12);
  EXPECT_NEAR(cal_angle(p2, p1, p0, CLOCKWISE, 2, nullptr), -PI / 2, 1e-12);
  // In three dimensions the normal decides the turning sense, so it must not lie in the plane of
  // the points as side does.
  double a[3] = {0, 1, 0}, b[3] = {0, 0, 0}, c[3] = {1, 0, 0}, up[3] = {0, 0, 1}, side[3] = {1, 0, 0};
  EXPECT_NEAR(cal_angle(a, b, c, COUNTER_CLOCK, 3, up), PI / 2, 1e-12);
  EXPECT_DEATH(cal_angle(a, b, c, COUNTER_CLOCK, 3, side), "Inconsistant normal direction");
  EXPECT_DEATH(cal_angle(a, b, c, COUNTER_CLOCK, 1, up), "ERROR in cal_angle\\(\\), dim = 1");
}

TEST_F(VectorGeometry, TurningOrder) {
  const double s = std::sqrt(0.5);
  // Counterclockwise order runs over (0, 360] degrees: a new angle of 0 counts as a full turn and
  // is not smaller than 90 or 315. Clockwise gives the reverse answer, ties included, and an unset
  // direction acts as counterclockwise.
  struct Case {
    int dir;
    double sin_new, cos_new, sin_old, cos_old;
    int expected;
  } cases[] = {
      {COUNTER_CLOCK, 0, 1, 1, 0, NO},
      {COUNTER_CLOCK, 0, 1, -s, s, NO},
      {CLOCKWISE, 0, 1, -s, s, YES},
      {COUNTER_CLOCK, s, s, 1, 0, YES},
      {COUNTER_CLOCK, s, -s, 1, 0, NO},
      {COUNTER_CLOCK, -s, -s, -1, 0, YES},
      {COUNTER_CLOCK, -s, s, -1, 0, NO},
      {COUNTER_CLOCK, 1, 0, 1, 0, NO},
      {CLOCKWISE, 1, 0, 1, 0, YES},
      {CLOCKWISE, s, s, 1, 0, NO},
      {ANGLE_DIRECTION_NOT_SET, s, s, 1, 0, YES},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_new_angle_smaller(c.dir, c.sin_new, c.cos_new, c.sin_old, c.cos_old), c.expected)
        << c.dir << " (" << c.sin_new << "," << c.cos_new << ") vs (" << c.sin_old << "," << c.cos_old << ")";
}

TEST_F(VectorGeometry, EnumerationNames) {
  EXPECT_STREQ(orientation_name(POSITIVE_ORIENTATION), "POSITIVE_ORIENTATION");
  EXPECT_STREQ(orientation_name(ORIENTATION_NOT_SET), "ORIENTATION_NOT_SET");
  EXPECT_STREQ(angle_direction_name(CLOCKWISE), "CLOCKWISE");
  EXPECT_STREQ(side_name(ONVERTEX), "ONVERTEX");
  EXPECT_STREQ(side_name(UNKNOWN_SIDE), "UNKNOWN_SIDE");
  EXPECT_EQ(Opposite_side(POSITIVE_SIDE), NEGATIVE_SIDE);
  EXPECT_EQ(Opposite_side(ONEDGE), ONEDGE);
  testing::internal::CaptureStdout();
  print_orientation("o:", NEGATIVE_ORIENTATION, "\n");
  // Null texts print as nothing, but the blank before the name stays.
  print_side(nullptr, COPLANAR, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "o: NEGATIVE_ORIENTATION\n COPLANAR");
  EXPECT_DEATH(orientation_name(0), "ERROR in orientation_name\\(\\), invalid orientation 0");
  EXPECT_DEATH(print_angle_direction("", 5, ""),
               "ERROR in angle_direction_name\\(\\), invalid angle direction 5");
  EXPECT_DEATH(side_name(9), "ERROR in side_name\\(\\), invalid side 9");
  EXPECT_DEATH(Opposite_side(ONVERTEX), "ERROR in Opposite_side\\(\\), invalid side");
  // Only 1 and 2 name a direction; other numbers, letters, empty input and overflow all read as
  // not set.
  struct Case {
    const char* text;
    int dir;
  } reads[] = {{"1", COUNTER_CLOCK},           {"2", CLOCKWISE},
               {"7", ANGLE_DIRECTION_NOT_SET}, {"x", ANGLE_DIRECTION_NOT_SET},
               {"", ANGLE_DIRECTION_NOT_SET},  {"99999999999", ANGLE_DIRECTION_NOT_SET}};
  for (const Case& c : reads) {
    FILE* file = std::tmpfile();
    std::fputs(c.text, file);
    std::rewind(file);
    EXPECT_EQ(fread_angle_direction(file), c.dir) << c.text;
    std::fclose(file);
  }
}

TEST_F(VectorGeometry, VectorPrints) {
  double v[2] = {1.5, -2};
  int iv[3] = {4, -1, 0};
  testing::internal::CaptureStdout();
  print_general_vector("L = ", v, 2, "\n");
  // A count of zero still prints the opening bracket, which is why a lone one precedes "i = "
  // below.
  print_general_vector(nullptr, v, 0, nullptr);
  print_int_vector("i = ", iv, 3, "\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "L = (" + std::string(21, ' ') + "1.5, " + std::string(22, ' ') + "-2)\n(i = (4, -1, 0)\n");
  char buf[80];
  int needed = sprint_general_vector(buf, sizeof(buf), "v", v, 2, ";");
  EXPECT_EQ(std::string(buf), "v (" + std::string(21, ' ') + "1.5, " + std::string(22, ' ') + "-2);");
  EXPECT_EQ(needed, (int)std::strlen(buf));
  // The result is the length the whole text needs, as with snprintf, while the buffer keeps seven
  // characters and the terminator.
  char small[8];
  EXPECT_GT(sprint_general_vector(small, sizeof(small), nullptr, v, 2, nullptr), 7);
  EXPECT_EQ(std::string(small), "(      ");
}

TEST_F(VectorGeometry, GaussianDrawAdvancesItsSeed) {
  unsigned short seed[3] = {1, 2, 3}, again[3] = {1, 2, 3};
  double sum = 0, sum2 = 0;
  // The mean of 4000 draws has a standard error of 0.5/sqrt(4000), about 0.008, well inside the
  // tolerance of 0.05.
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    double x = random_gaussian(2.0, 0.5, seed);
    sum += x;
    sum2 += x * x;
  }
  double mean = sum / n, var = sum2 / n - mean * mean;
  EXPECT_NEAR(mean, 2.0, 0.05);
  EXPECT_NEAR(std::sqrt(var), 0.5, 0.05);
  unsigned short fresh[3] = {1, 2, 3};
  // Equal seeds give equal first draws; the second draw differs because the call has advanced the
  // seed.
  double first = random_gaussian(0.0, 1.0, again);
  EXPECT_EQ(random_gaussian(0.0, 1.0, fresh), first);
  EXPECT_NE(random_gaussian(0.0, 1.0, fresh), first);
}

TEST_F(VectorGeometry, AffineFitOfPlanarPoints) {
  double raw[6][3] = {{0, 0, 1}, {2, 0, 1}, {0, 1, 1}, {2, 1, 1}, {1, 3, 1}, {3, 2, 1}};
  const double* pts[6];
  for (int i = 0; i < 6; ++i) pts[i] = raw[i];
  // The last axis belongs to the smallest spread and takes its sign from ndir, so it points down
  // here; the three axes stay right-handed.
  double ndir[3] = {0, 0, -1}, center[3], axes[3][3], lambda[3];
  double* r[3] = {axes[0], axes[1], axes[2]};
  affine_fit(pts, 3, 6, ndir, center, r, lambda);
  EXPECT_NEAR(center[2], 1.0, 1e-12);
  EXPECT_NEAR(lambda[2], 0.0, 1e-12);
  EXPECT_GE(lambda[0], lambda[1]);
  EXPECT_NEAR(axes[2][2], -1.0, 1e-12);
  double cross[3];
  vector_product(axes[0], axes[1], cross, 3);
  EXPECT_GT(scalar_product(cross, axes[2], 3), 0.99);
  EXPECT_NEAR(scalar_product(axes[0], axes[1], 3), 0.0, 1e-12);
  // About the centre (1,1) each entry of the covariance is 2/3, so the spread along the line is
  // 4/3 and across it 0.
  double line[3][2] = {{0, 0}, {1, 1}, {2, 2}};
  const double* lp[3] = {line[0], line[1], line[2]};
  double up[2] = {-1, 1}, c2[2], a2[2][2], l2[2];
  double* r2[2] = {a2[0], a2[1]};
  affine_fit(lp, 2, 3, up, c2, r2, l2);
  EXPECT_NEAR(l2[0], 4.0 / 3.0, 1e-12);
  EXPECT_NEAR(l2[1], 0.0, 1e-12);
  EXPECT_NEAR(a2[1][0], -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(a2[1][1], std::sqrt(0.5), 1e-12);
  EXPECT_DEATH(affine_fit(lp, 4, 3, up, c2, r2, l2), "ERROR in affine_fit\\(\\), dim = 4 not supported");
}

}  // namespace
