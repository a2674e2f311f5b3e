// The smoothing test of a surface point against its ring of neighbours, and the smoothing move.
#include <cmath>

#include "intfc_surface_3d_support.h"
#include "ivec3.h"

namespace {

class SmoothTest : public SurfaceTest {
 protected:
  void TearDown() override {
    smooth_min_tri_area = 0.0;
    SurfaceTest::TearDown();
  }
  // A closed fan of six around the centre on the unit hexagon in z = 0, the centre lifted to z.
  Fan hexagon(double z) {
    Fan f = make_fan(s, 6, true);
    Coords(f.centre)[2] = z;
    for (TRI* t : f.tris) set_normal_of_tri(t);
    return f;
  }
  SMOOTH_LIMITS lim{0.1, 0.6, 0.806225774829855};
};

TEST_F(SmoothTest, FlatRingNeedsNoSmoothing) {
  Fan f = hexagon(0.0);
  SMOOTH_POINT rec{};
  EXPECT_EQ(compute_smooth_para(&rec, f.centre, f.tris[0], s, &lim), NO);
}

TEST_F(SmoothTest, LiftedCentreIsTooFarFromItsRingMean) {
  Fan f = hexagon(0.9);
  SMOOTH_POINT rec{};
  ASSERT_EQ(compute_smooth_para(&rec, f.centre, f.tris[2], s, &lim), YES);
  EXPECT_EQ(rec.p, f.centre);
  EXPECT_EQ(rec.tri, f.tris[2]);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(rec.average[k], 0.0, 1e-15);
  EXPECT_NEAR(rec.dist_ratio, 0.9 / 6, 1e-14);  // the hexagon's sides are 1 long
  EXPECT_EQ(rec.max_cos, -1.0);                 // a gentle cone: no fold

  compute_point_smooth(&rec, &lim, intfc);
  EXPECT_NEAR(Coords(f.centre)[2], (1 - lim.weight) * 0.9, 1e-15);
  // The normals follow the centre.
  POINT** v = Point_of_tri(f.tris[4]);
  double e1[3], e2[3], nor[3];
  sub3(Coords(v[1]), Coords(v[0]), e1);
  sub3(Coords(v[2]), Coords(v[0]), e2);
  cross3(e1, e2, nor);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(Tri_normal(f.tris[4])[k], nor[k], 1e-14);

  // Too small ring tris or a boundary point: never smoothed.
  Coords(f.centre)[2] = 0.9;
  smooth_min_tri_area = 1.0;
  EXPECT_EQ(compute_smooth_para(&rec, f.centre, f.tris[0], s, &lim), NO);
  smooth_min_tri_area = 0.0;
  set_boundary_point(f.centre, YES);
  EXPECT_EQ(compute_smooth_para(&rec, f.centre, f.tris[0], s, &lim), NO);
}

TEST_F(SmoothTest, FoldedRingIsCaughtByTheCosine) {
  // The outer point at 180 degrees moved to 90: the tris on either side of the spoke to it fold
  // onto each other.
  Fan f = hexagon(0.0);
  double* q = Coords(f.outer[3]);
  q[0] = 0.0;
  q[1] = 0.9;
  q[2] = 0.05;
  SMOOTH_LIMITS cos_only{1e9, 0.6, 0.5};
  SMOOTH_POINT rec{};
  ASSERT_EQ(compute_smooth_para(&rec, f.centre, f.tris[0], s, &cos_only), YES);
  EXPECT_EQ(rec.dist_ratio, -1.0);
  EXPECT_GT(rec.max_cos, 0.6);
}

}  // namespace
