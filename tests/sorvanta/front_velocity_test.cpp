// The point velocity of a front: the caller's pack, the preset fields at chosen points, and the
// console dialogue that chooses a preset and asks its parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "front_test_support.h"

namespace {

using sorvanta_test::StdinFeed;

// The pack test compares only this function's address with what the front holds; no test here
// checks the values it writes.
int pack_velocity(POINTER, Front*, POINT*, HSE*, HS*, double* v) {
  v[0] = v[1] = 1.0;
  return YES;
}

// A normal of the test curves: (0.6, 0.8) everywhere; curvature 2.
void fixed_normal(POINT*, HSE*, HS*, double* nor, Front*) {
  // The vector has unit length (0.36 + 0.64 = 1), so a speed s along it gives exactly (0.6 s, 0.8
  // s). Only two components are written, which is enough for the 2-D fields tested here.
  nor[0] = 0.6;
  nor[1] = 0.8;
}
double fixed_curvature(POINT*, HSE*, HS*, Front*) {
  return 2.0;
}

// Evaluates a velocity function directly at any point, without a propagation step. The one curve
// exists to supply a bond and a hypersurface. Its normal and curvature are replaced by the
// constants above, so the expected values do not depend on its shape.
class VelocityTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    intfc_ = front_interface(2, 0);
    curve_ = curve_through(node_at(0, 0), node_at(1, 0), {});
    hypersurface_normal(curve_->hs) = fixed_normal;
    f_user_interface(intfc_).mean_curvature_at_point = fixed_curvature;
    front_.interf = intfc_;
  }
  // The velocity that `f` with `params` gives the point (x, y, z) at time t.
  std::vector<double> at(VELO_FUNC f, POINTER params, double x, double y, double z = 0.0, double t = 0.0) {
    double c[3] = {x, y, z};
    POINT* p = Point(c);
    Coords(p)[2] = z;  // the 3-D fields read z
    front_.time = t;
    // The -7 marks components the field leaves alone. The 2-D translation below must keep it in
    // the third place, although its parameters hold 9.0 there.
    double v[3] = {-7.0, -7.0, -7.0};
    f(params, &front_, p, Hyper_surf_element_of_bond(curve_->first), curve_->hs, v);
    return {v[0], v[1], v[2]};
  }
  INTERFACE* intfc_ = nullptr;
  CURVE* curve_ = nullptr;
  Front front_ = front_test::zero_front();
};

// The loop runs over `want`, so a two-component expectation leaves the third component unchecked.
// `want` must not be longer than `got`, which is indexed without a check.
void expect_vel(const std::vector<double>& got, std::vector<double> want, double tol = 1e-12) {
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

TEST_F(VelocityTest, APackInstallsItsFunctionParametersAndPropagator) {
  int params = 3;
  // The null second member is the propagator. The front must then get the first-order one, while a
  // propagator named in the pack, as in the second call, is taken as given.
  VELO_FUNC_PACK pack = {pack_velocity, nullptr, &params};
  SV_InitVeloFunc(&front_, &pack);
  EXPECT_EQ(front_.vfunc, pack_velocity);
  EXPECT_EQ(front_.velocity_params, (POINTER)&params);
  EXPECT_EQ(front_.point_propagate, first_order_point_propagate);
  pack.point_propagate = fourth_order_point_propagate;
  SV_InitVeloFunc(&front_, &pack);
  EXPECT_EQ(front_.point_propagate, fourth_order_point_propagate);
}

TEST_F(VelocityTest, PresetFieldsAtChosenPoints) {
  const double pi = 3.14159265358979;
  TRANS_PARAMS trans = {2, {0.5, -1.5, 9.0}};
  expect_vel(at(translation_vel, &trans, 3, 4), {0.5, -1.5, -7.0});

  // From the centre (1, 1) to (4, 5) the offset is (3, 4) with length 5; its direction (0.6, 0.8)
  // times the speed 2 gives (1.2, 1.6).
  RADIAL_MOTION_PARAMS radial = {2, {1.0, 1.0, 0.0}, 2.0};
  expect_vel(at(radial_motion_vel, &radial, 4, 5), {1.2, 1.6});
  expect_vel(at(radial_motion_vel, &radial, 1, 1), {0.0, 0.0});  // the centre: no direction

  SHEAR_MOTION_PARAMS shear = {2, {1, 0, 0}, {0, 0, 0}, 3.0};
  expect_vel(at(shear_motion_vel, &shear, 0.3, 0.7), {0.0, 0.0, 0.0});

  // The motion is vertical and depends on x alone, with the phase subtracted; y = 9 has no
  // influence.
  SINE_MOTION_PARAMS sine = {2, 2.0, 0.5, 0.25};
  expect_vel(at(sine_motion_vel, &sine, 0.3, 9.0),
             {0.0, 0.5 * std::sin(6.28318530717958 * 0.3 / 2.0 - 0.25)});

  // At offset (1, 0) from the centre (0.5, -0.5), an angular speed of 1 gives (0, 1), which is
  // counterclockwise.
  CIRCULAR_ROTATION_PARAMS circ = {2, 0.5, -0.5, 1.0, 0.0};
  expect_vel(at(circular_rotation_vel, &circ, 1.5, -0.5), {0.0, 1.0, 0.0});
  expect_vel(at(circular_rotation_vel, &circ, 0.5, -0.5), {0.0, 0.0, 0.0});
  // The last parameter makes the angular speed grow with the radius: at r = 2 it is 1 + 2 * 2 = 5,
  // and 5 times the radius gives 10 towards -x.
  CIRCULAR_ROTATION_PARAMS graded = {2, 0.0, 0.0, 1.0, 2.0};
  expect_vel(at(circular_rotation_vel, &graded, 0.0, 2.0), {-10.0, 0.0, 0.0});

  NORV_PARAMS norv = {2, 5.0};
  expect_vel(at(normal_vel, &norv, 0.2, 0.0), {3.0, 4.0});
  CURV_PARAMS curv = {2, 1.0, 0.25};  // speed 1 - 0.25 * 2
  expect_vel(at(curvature_vel, &curv, 0.2, 0.0), {0.3, 0.4});

  // The x velocity equals the point's y coordinate, and the y velocity is zero.
  BURGERS_PARAMS burgers = {2};
  expect_vel(at(burgers_vel, &burgers, 0.2, 0.7), {0.7, 0.0});

  // Flame: wind along the normal (cos 1): c sqrt(U) + eps; wind across it (cos 0): eps.
  FLAME_PARAMS flame = {};
  // With these numbers c sqrt(U) + eps is 1.5 * 2 + 0.1 = 3.1, the speed that multiplies the
  // normal.
  flame.dim = 2, flame.alpha = 0.5, flame.U = 4.0, flame.m = 1.0, flame.c = 1.5, flame.epsilon = 0.1;
  flame.wind[0] = 0.6, flame.wind[1] = 0.8;
  expect_vel(at(flame_vel, &flame, 0.2, 0.0), {3.1 * 0.6, 3.1 * 0.8});
  flame.wind[0] = -0.8, flame.wind[1] = 0.6;
  expect_vel(at(flame_vel, &flame, 0.2, 0.0), {0.1 * 0.6, 0.1 * 0.8});
  flame.wind[0] = flame.wind[1] = 0.0;  // no wind: the side-wind speed, never NaN
  expect_vel(at(flame_vel, &flame, 0.2, 0.0), {0.1 * 0.6, 0.1 * 0.8});
  // At t = 2 the wind is 0 + 2 * (0.6, 0.8) = (1.2, 1.6), of length 2. The speed is still 3.1,
  // because only the wind's direction enters through the cosine; the strength comes from U.
  flame.wind_type = 2, flame.a[0] = 0.6, flame.a[1] = 0.8;  // w0 + t w1
  expect_vel(at(flame_vel, &flame, 0.2, 0.0, 0.0, 2.0), {3.1 * 0.6, 3.1 * 0.8});

  // Bi-polar: one pole of strength 2 pi at the origin gives (y, -x) / r^2; reversed after t = 1.
  BIPOLAR_PARAMS bip = {2, 2 * pi, 0.0, {0, 0, 0}, {5, 5, 0}, 1.0};
  const std::vector<double> before = at(bipolar_vel, &bip, 1.0, 0.0, 0.0, 0.5);
  const std::vector<double> after = at(bipolar_vel, &bip, 1.0, 0.0, 0.0, 1.5);
  expect_vel(before, {0.0, -1.0});
  expect_vel(after, {0.0, 1.0});
  // A negative reversal time turns the reversal off, so even t = 100 gives the forward field.
  bip.reverse_time = -1.0;
  expect_vel(at(bipolar_vel, &bip, 1.0, 0.0, 0.0, 100.0), {0.0, -1.0});
  expect_vel(at(bipolar_vel, &bip, 0.0, 0.0), {0.0, 0.0});  // at the pole: its share is 0
  // The same pole gives (0, -1), and this field adds a constant (0, -0.3). It does not reverse,
  // although t = 9 is well past the reversal time 0.5.
  bip.reverse_time = 0.5;
  expect_vel(at(double_vortex_vel, &bip, 1.0, 0.0, 0.0, 9.0), {0.0, -1.3});

  // The third member is the cosine time: at t = 1 the factor cos(pi * 1 / 2) vanishes, up to
  // rounding, and with it the velocity.
  VORTEX_PARAMS vortex = {2, -1.0, 2.0, "single"};
  const std::vector<double> v = at(vortex_vel, &vortex, 0.25, 0.125, 0.0, 1.0);
  EXPECT_NEAR(v[0], 0.0, 1e-13);
  EXPECT_NEAR(v[1], 0.0, 1e-13);
  // c = 1 without time dependency, -1 after the reversal time.
  vortex.cos_time = -1.0;
  // At x = 0.25, y = 0.125 the factors are sx2 = 0.5, s2y = 0.707, s2x = 1 and sy2 = 0.146, so the
  // forward velocity is about (-0.354, 0.146).
  const double sx2 = std::pow(std::sin(pi * 0.25), 2), sy2 = std::pow(std::sin(pi * 0.125), 2);
  const double s2y = std::sin(6.28318530717958 * 0.125), s2x = std::sin(6.28318530717958 * 0.25);
  expect_vel(at(vortex_vel, &vortex, 0.25, 0.125, 0.0, 1.0), {-sx2 * s2y, s2x * sy2});
  vortex.time = 0.5;
  expect_vel(at(vortex_vel, &vortex, 0.25, 0.125, 0.0, 1.0), {sx2 * s2y, -s2x * sy2});
  // At 0.25 in each direction the squared sines are 0.5 and the double-angle sines are 1, which
  // gives (1, -0.5, -0.5).
  VORTEX_PARAMS multi3 = {3, -1.0, -1.0, "M"};
  expect_vel(at(vortex_vel, &multi3, 0.25, 0.25, 0.25), {2 * 0.5 * 1 * 1, -1 * 0.5 * 1, -1 * 1 * 0.5});
}

TEST_F(VelocityTest, AnUnknownVortexTypeEndsTheRunAtTheFirstVelocity) {
  VORTEX_PARAMS vortex = {2, -1.0, -1.0, "x"};
  // The exit happens in a child process, so the test program survives it. The pattern is matched
  // against the child's stderr, hence the redirection of stdout first.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        at(vortex_vel, &vortex, 0.1, 0.1);
      },
      testing::ExitedWithCode(255), "Undefined vortex type!");
}

// ---------------------------------------------------------------------------------------------
// The dialogue

class VelocityDialogueTest : public VelocityTest {
 protected:
  void SetUp() override {
    VelocityTest::SetUp();
    suppress_prompts = YES;
    grid_ = RECT_GRID{};
    grid_.dim = 2;
    front_.rect_grid = &grid_;
  }
  void TearDown() override {
    release();
    VelocityTest::TearDown();
  }
  // The dialogue allocates the parameter record and the front holds the only pointer to it. It
  // must be freed before the next dialogue overwrites that pointer. Resetting it to null lets
  // TearDown call this again without a double free.
  void release() {
    if (front_.velocity_params != nullptr) f_ree(front_.velocity_params, "velocity params");
    front_.velocity_params = nullptr;
  }
  // A null pack is what selects the dialogue. The fed input must hold all the answers, since
  // running out of input ends the run.
  std::string run(const std::string& input) {
    StdinFeed feed(input);
    testing::internal::CaptureStdout();
    SV_InitVeloFunc(&front_, nullptr);
    return testing::internal::GetCapturedStdout();
  }
  RECT_GRID grid_;
};

TEST_F(VelocityDialogueTest, EveryLetterInstallsItsPresetAndPropagator) {
  const struct {
    std::string input;
    VELO_FUNC func;
    // True for the normal, curvature and flame fields, the ones whose velocity follows the front's
    // normal.
    bool first_order;
    // For example, "Radial" answers centre (0, 1) and speed 3; the point (2, 1) lies in direction
    // (1, 0) from there, giving (3, 0).
    std::vector<double> velocity;  // at (2, 1), time 0
  } cases[] = {
      {"t\n1.5\n-2\n", translation_vel, false, {1.5, -2.0}},
      {"Radial\n0 1\n3\n", radial_motion_vel, false, {3.0, 0.0}},
      {"s\n3 4\n0 0\n1\n", shear_motion_vel, false, {0.0, 0.0}},
      {"w\n2\n8\n0\n", sine_motion_vel, false, {0.0, 2.0 * std::sin(6.28318530717958 * 2 / 8)}},
      {"c\n1 1\n1\n0\n", circular_rotation_vel, false, {0.0, 1.0}},
      {"N\n5\n", normal_vel, true, {3.0, 4.0}},
      {"k\n1 0.25\n", curvature_vel, true, {0.3, 0.4}},
      {"F\nc\n0.6 0.8\n0.5\n4\n1\n1.5\n0.1\n", flame_vel, true, {3.1 * 0.6, 3.1 * 0.8}},
      {"b\n", burgers_vel, false, {1.0, 0.0}},
      {"h\n2 0\n6.28318530717958\n9 9\n0\nn\n", bipolar_vel, false, {1.0, 0.0}},
      {"v\ns\nn\n", vortex_vel, false, {0.0, 0.0}},
      {"d\n2 0\n6.28318530717958\n9 9\n0\nyes\n4\n", double_vortex_vel, false, {1.0, -0.3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    run(c.input);
    EXPECT_EQ(front_.vfunc, c.func);
    EXPECT_EQ(front_.point_propagate,
              c.first_order ? first_order_point_propagate : fourth_order_point_propagate);
    ASSERT_NE(front_.velocity_params, nullptr);
    // Apart from the flame record, each record starts with its dimension as an int, which is what
    // this cast reads.
    EXPECT_EQ(*(int*)front_.velocity_params == 2 || c.func == flame_vel, true);
    expect_vel(at(front_.vfunc, front_.velocity_params, 2.0, 1.0), c.velocity);
    release();
  }
}

TEST_F(VelocityDialogueTest, PromptsAndParameterRecords) {
  // The direction is entered as (3, 4) and stored normalised, as (0.6, 0.8).
  const std::string out = run("s\n3 4\n0.5 0.25\n2\n");
  EXPECT_NE(out.find("\n\t\tSpecifying Velocity Field\n\n"), std::string::npos);
  // The prompts are matched letter for letter, so the spelling here has to stay equal to what the
  // dialogue prints.
  EXPECT_NE(out.find("\tSinusiodal motion (w)\n"), std::string::npos);
  EXPECT_NE(out.find("Veolcity is perpendicular to its gradient\n"), std::string::npos);
  const SHEAR_MOTION_PARAMS* s = (const SHEAR_MOTION_PARAMS*)front_.velocity_params;
  EXPECT_NEAR(s->dir[0], 0.6, 1e-15);
  EXPECT_NEAR(s->dir[1], 0.8, 1e-15);
  EXPECT_EQ(s->coords[1], 0.25);
  EXPECT_EQ(s->dvdh, 2.0);
  release();

  run("v\nmultiple\nc\n2\n");
  const VORTEX_PARAMS* v = (const VORTEX_PARAMS*)front_.velocity_params;
  EXPECT_STREQ(v->type, "multiple");
  EXPECT_EQ(v->cos_time, 2.0);
  // Only the cosine time was asked for; the reversal time keeps -1, which means it is off.
  EXPECT_EQ(v->time, -1.0);
  release();

  // The type word is bounded to 47 characters.
  run("v\n" + std::string(60, 's') + "\nr\n0.5\n");
  v = (const VORTEX_PARAMS*)front_.velocity_params;
  EXPECT_EQ(std::string(v->type), std::string(47, 's'));
  release();

  run("f\nr\n1 2\n3\n0.5\n0.1\n4\n1\n1.5\n0.2\n");
  const FLAME_PARAMS* f = (const FLAME_PARAMS*)front_.velocity_params;
  EXPECT_EQ(f->wind_type, 1);
  ASSERT_NE(f->cparams, nullptr);
  EXPECT_EQ(f->cparams->y_0, 2.0);
  EXPECT_EQ(f->cparams->grad, 0.5);
  EXPECT_EQ(f->epsilon, 0.2);
  // The circular wind has its own allocation, reachable only through the flame record. It has to
  // go before TearDown frees that record.
  f_ree(f->cparams, "circular params");
}

// A flame dialogue whose input ends inside its circular wind's prompts or after them: the clean-up
// exit unwinds, and freeing the flame record and its circular one gives back all the dialogue took.
TEST_F(VelocityDialogueTest, AFlameDialogueEndingEarlyLeavesItsRecordsToTheFront) {
  // The first input stops after the centre of the circular wind; the second completes the wind and
  // one flame answer, then runs out.
  for (const char* input : {"f\nr\n1 2\n", "f\nr\n1 2\n3\n0.5\n0.1\n"}) {
    SCOPED_TRACE(input);
    const int before = get_vmalloc_storage_use();
    bool unwound = false;
    {
      StdinFeed feed(input);
      // While this object lives, the clean-up exit arrives as an exception instead of ending the
      // process, so the front can be inspected afterwards.
      CleanUpUnwinding scope;
      testing::internal::CaptureStdout();
      try {
        SV_InitVeloFunc(&front_, nullptr);
      } catch (const CleanUpUnwound&) {
        unwound = true;
      }
      testing::internal::GetCapturedStdout();
    }
    EXPECT_TRUE(unwound);
    // The function and the record must already be on the front when the input ends, otherwise
    // nothing could find the memory to free it.
    ASSERT_EQ(front_.vfunc, flame_vel);
    ASSERT_NE(front_.velocity_params, nullptr);
    f_ree(((FLAME_PARAMS*)front_.velocity_params)->cparams, "circular params");
    release();
    // Equal storage use shows that the two records were all the interrupted dialogue had left
    // allocated.
    EXPECT_EQ(get_vmalloc_storage_use(), before);
  }
}

TEST_F(VelocityDialogueTest, UnknownLetterAndTimeDependencyEndTheRun) {
  const struct {
    std::string input, message;
  } cases[] = {
      {"x\n", "Unsupported velocity field for first order point propagation"},
      {"v\ns\nq\n", "Undefined time dependency type!"},
      {"t\n", "SV_InitVeloFunc"},  // input ends inside the prompts
  };
  // Each run ends in its own child process, so the parent's front keeps null parameters and
  // TearDown has nothing to free.
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          StdinFeed feed(c.input);
          SV_InitVeloFunc(&front_, nullptr);
        },
        testing::ExitedWithCode(255), c.message);
  }
}

}  // namespace
