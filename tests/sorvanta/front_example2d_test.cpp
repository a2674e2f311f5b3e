// The two-dimensional example's own pieces: its level function, its velocity (with the translation's
// periodic image), the listing of the first curve's points and the restart-name suffix.
#include <string>

#include "example_2d.h"
#include "front_test_support.h"

namespace {

// Calls the example's free functions directly on hand-made points, fronts and buffers, without a
// time loop. The parameters e and vx are globals shared by the tests, so teardown puts both back
// and the vx = 1 set by the velocity test cannot reach a later one.
class FrontExample2dTest : public FrontTest {
 protected:
  void TearDown() override {
    e = 0.1;
    vx = 0.0;
    FrontTest::TearDown();
  }
};

POINT at(double x, double y) {
  POINT p;
  std::memset(&p, 0, sizeof(p));
  Coords(&p)[0] = x;
  Coords(&p)[1] = y;
  return p;
}

TEST_F(FrontExample2dTest, LevelFunctionIsZeroOnThePerturbedCircle) {
  struct Case {
    double x, y, value;
  };
  // The values are the distance from the origin less a radius of 1.3 along +x, 1 along +y and 0.7
  // along -x: (-1, 0) gives 1 - 0.7 = 0.3. The origin itself counts as lying along +x.
  for (const Case& k :
       {Case{1.3, 0, 0}, Case{0, 1, 0}, Case{0, 0, -1.3}, Case{-1, 0, 0.3}, Case{2, 0, 0.7}}) {
    double crd[2] = {k.x, k.y};
    EXPECT_NEAR(example2d_init_surface_func(nullptr, crd), k.value, 1e-14) << k.x << " " << k.y;
  }
}

TEST_F(FrontExample2dTest, VelocityTurnsTheModesAboutTheWrappedCentre) {
  Front front = front_test::zero_front();
  struct Case {
    double t, x, y, vx, vy;
  };
  for (const Case& k : {Case{0, 1, 0, 0, 0}, Case{0, 0, 1, 0, 0.2}, Case{0.1, 1, 0, -0.47974, 0}}) {
    front.time = k.t;
    POINT p = at(k.x, k.y);
    double vel[2];
    EXPECT_EQ(example2d_vel_func(nullptr, &front, &p, nullptr, nullptr, vel), 0);
    EXPECT_NEAR(vel[0], k.vx, 1e-5);
    EXPECT_NEAR(vel[1], k.vy, 1e-12);
  }
  // Translating at 1: at t = 3 the centre is at x = -2 (3 wrapped into the box), so the point at
  // x = 2.4 is nearest to the centre's image at 3 and moves as (-0.6, 0.3) does about the origin.
  front.time = 3;
  double still[2], moving[2];
  POINT near_origin = at(-0.6, 0.3), across_the_seam = at(2.4, 0.3);
  // Must run while vx is still 0, at the same t = 3, so that the two results differ only by the
  // translation. The second point is 2.4 + 2 = 4.4 from the wrapped centre, less the period 5
  // gives -0.6.
  example2d_vel_func(nullptr, &front, &near_origin, nullptr, nullptr, still);
  vx = 1.0;
  example2d_vel_func(nullptr, &front, &across_the_seam, nullptr, nullptr, moving);
  EXPECT_NEAR(moving[0], still[0] + 1.0, 1e-12);
  EXPECT_NEAR(moving[1], still[1], 1e-12);
}

TEST_F(FrontExample2dTest, PointListingWalksTheFirstCurveAndRepeatsAClosedCurvesStart) {
  front_test::StatedGridFront g(0.5);
  g.front.time = 0.25;
  testing::internal::CaptureStderr();
  printPoints(&g.front);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  CURVE* c = unit_square();
  testing::internal::CaptureStderr();
  printPoints(&g.front);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "0.250000 0.000000 0.000000 \n0.250000 1.000000 0.000000 \n0.250000 1.000000 1.000000 \n"
            "0.250000 0.000000 1.000000 \n0.250000 0.000000 0.000000 \n");
  POINT* kept = c->first->next->start;
  // The first bond's end still holds (1, 0), so NULL in the second row shows that the listing
  // reads bond starts and carries on past a missing one.
  c->first->next->start = NULL;
  testing::internal::CaptureStderr();
  printPoints(&g.front);
  std::string out = testing::internal::GetCapturedStderr();
  c->first->next->start = kept;
  EXPECT_EQ(out,
            "0.250000 0.000000 0.000000 \nNULL ->\n0.250000 1.000000 1.000000 \n"
            "0.250000 0.000000 1.000000 \n0.250000 0.000000 0.000000 \n");
}

TEST_F(FrontExample2dTest, RestartNameGetsTheStepSuffixWithinItsBuffer) {
  struct Case {
    std::string name;
    int step;
    std::string result;
  };
  const std::string long_name(195, 'r');
  // The full suffix takes 10 characters; after 195 the 200-byte buffer has room for 4 and the
  // terminator, after 199 for the terminator alone.
  for (const Case& k :
       {Case{"", 0, ".ts0000000"}, Case{"base", 40, "base.ts0000040"},
        Case{long_name, 12, long_name + ".ts0"}, Case{std::string(199, 'r'), 3, std::string(199, 'r')}}) {
    char name[200] = {0};
    // copy() writes no terminator; the zeroed last byte supplies it.
    k.name.copy(name, sizeof(name) - 1);
    append_restart_suffix(name, sizeof(name), k.step);
    EXPECT_EQ(std::string(name), k.result);
  }
}

}  // namespace
