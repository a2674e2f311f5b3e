// Ready-made level functions: values at chosen points for every shape, and the dialogues driven by
// scripted standard input, which must give the same records and curves as direct calls.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "intfc_dialogue_support.h"
#include "intfc_plain_grid.h"

namespace {

using sorvanta_test::StdinFeed;

// A point and the value expected there; z matters only to functions of three dimensions.
struct Value {
  double x, y, z;
  double expected;
};

// Checks f at every point of `values`.
void expect_values(LEVEL_FUNC f, POINTER params, const std::vector<Value>& values, const char* name) {
  for (const Value& v : values) {
    double x[3] = {v.x, v.y, v.z};
    // The tolerance is absolute. Neighbouring doubles near 1e18 are 128 apart, so an expected 1e18
    // has to be met exactly.
    EXPECT_NEAR(f(params, x), v.expected, 1e-12)
        << name << " at (" << v.x << ", " << v.y << ", " << v.z << ")";
  }
}

// (x, y) turned by +30 degrees about the origin: the cosmos and taegeuk functions turn it back.
Value level_funcs_turned(double x, double y, double expected) {
  const double c = std::cos(PI / 6), s = std::sin(PI / 6);
  return {c * x - s * y, s * x + c * y, 0, expected};
}

// Adds nothing to DialogueTest; LevelCurveDialogue builds on it.
class LevelFuncs : public DialogueTest {};

TEST_F(LevelFuncs, ValuesOfEveryShape) {
  // The record is a, b, c of ax + by = c, and the value is divided by hypot(a, b) = 5, which makes
  // it a signed distance: (1, 1) gives (3 + 4 - 5) / 5 = 0.4.
  LINE_PARAMS line{3, 4, 5};
  expect_values(line_func, &line, {{1, 1, 0, 0.4}, {0, 0, 0, -1}, {3, 0, 0, 0.8}}, "line");

  // Not a distance but the quadratic form less 1: (2, 2.5) is 1 and 0.5 from the centre (1, 2), so
  // it gives 1/4 + 0.25/1 - 1 = -0.5 with semi-axes 2 and 1.
  ELLIPSE_PARAMS ellipse{1, 2, 2, 1};
  expect_values(ellipse_func, &ellipse, {{1, 2, 0, -1}, {3, 2, 0, 0}, {1, 4, 0, 3}, {2, 2.5, 0, -0.5}},
                "ellipse");

  double centres[2][2] = {{0, 0}, {1.5, 0}}, radii[2] = {1, 1};
  // The record takes an array of row pointers, not a plain two-dimensional array.
  double* rows[2] = {centres[0], centres[1]};
  MC_PARAMS circles{2, 2, rows, radii};
  // The lowest of the circles' distances wins: (3, 0) is 3 from the first centre and 1.5 from the
  // second, so it gives 1.5 - 1 = 0.5.
  expect_values(multi_circle_func, &circles, {{0.75, 0, 0, -0.25}, {3, 0, 0, 0.5}, {-2, 0, 0, 1}}, "circles");

  // The slot is 0.4 wide, so its walls are at x = -0.2 and 0.2. Inside it the value is the
  // positive distance to the nearer wall, as 0.2 - 0.1 = 0.1 at x = -0.1; in the body it is the
  // distance from the centre less the radius.
  TDISK_PARAMS disk{0, 0, 1, 0.4, 1};
  const double corner = std::sqrt(0.5) - 1;
  expect_values(slotted_disk_func, &disk,
                {{0, 0.5, 0, 0.2},         // in the slot: outside the body
                 {-0.1, 0.9, 0, 0.1},      // in the slot near its wall
                 {0, -0.5, 0, -0.5},       // below the slot
                 {0.5, 0.5, 0, corner},    // beside the slot
                 {-0.5, -0.5, 0, corner},  // in the solid part
                 {2, 0, 0, 1}},            // outside the disk
                "slotted disk");

  // The angle is in degrees. A quarter turn lays the long semi-axis 2 along y, so (0, 2) is on the
  // curve and (2, 0) gives 2 * 2 / 1 - 1 = 3.
  ELLIP_TILT_PARAMS tilt{0, 0, 2, 1, 90};
  expect_values(ellipse_tilt_func, &tilt, {{0, 2, 0, 0}, {2, 0, 0, 3}, {0, 0, 0, -1}}, "tilted ellipse");

  // The three x come first, then the three y: corners (0, 0), (2, 0), (0, 2). The point (1, 0) is
  // on the bottom side and (1, 1) on the slanting one, so both give zero.
  TRIANGLE_PARAMS tri{{0, 2, 0}, {0, 0, 2}};
  expect_values(triangle_func, &tri, {{0.5, 0.5, 0, -4}, {2, 2, 0, 4}, {1, 0, 0, 0}, {1, 1, 0, 0}},
                "triangle");

  RECT_PARAMS rect{0, 0, 2, 1};
  // The value is a mark, not a distance: -1e18 inside, 1e18 outside, 0 on the border. (3, 0) lies
  // on the line of the lower edge but past its end at x = 2, so it is outside.
  expect_values(rectangle_func, &rect,
                {{1, 0.5, 0, -1e18},
                 {3, 0.5, 0, 1e18},
                 {1, 0, 0, 0},
                 {3, 0, 0, 1e18},
                 {2, 0.5, 0, 0},
                 {0, 0, 0, 0},
                 {1, 1, 0, 0},
                 {0, 0.5, 0, 0}},
                "rectangle");
  RECT_PARAMS flat{0, 0, 0, 1};  // an edge of zero length: only its corner's other coordinate counts
  expect_values(rectangle_func, &flat, {{0, 0.5, 0, 0}, {0.5, 0, 0, 1e18}}, "flat rectangle");

  COSMOS_PARAMS cosmos{-1, 1, 0, 0, 0.5, 0.5, 2};
  // The points are written in the unturned frame. The two small circles have opposite signs: 0.2
  // from (-1, 0) gives 0.5 - 0.2 = 0.3, while 0.3 from (1, 0) gives 0.3 - 0.5 = -0.2.
  expect_values(cosmos_func, &cosmos,
                {level_funcs_turned(0.5, 1, std::hypot(0.5, 1) - 2), level_funcs_turned(-1, -0.2, 0.3),
                 level_funcs_turned(1, -0.3, 0.3 - 0.5), level_funcs_turned(0, -1, std::sqrt(2.0) - 0.5)},
                "cosmos");

  TAEGEUK_PARAMS taegeuk{-1, 1, 0, -0.5, 0.5, 0, 0.3, 0.2};
  expect_values(taegeuk_func, &taegeuk,
                {level_funcs_turned(0.5, 0.1, 0.2), level_funcs_turned(-0.5, 0.05, 0.05 - 0.2),
                 level_funcs_turned(1, -0.1, 0.1 - 0.2), level_funcs_turned(0, -1, std::sqrt(2.0) - 0.3)},
                "taegeuk");

  WING_PARAMS wing{0, 0, 0, 0, 2, 1, 1, 0.5};
  // The record holds its fields in pairs: x0 x1, y0 y1, a0 a1, b0 b1. At (1, 0) the semi-axis a0 =
  // 2 applies, 1/4 - 1 = -0.75; at (-0.5, 0) it is a1 = 1, 0.25 - 1, which is the same value.
  expect_values(wing_func, &wing, {{1, 0, 0, -0.75}, {1, -1, 0, 0.5}, {3, -1, 0, 1e18}, {-0.5, 0, 0, -0.75}},
                "wing");

  PROPELLER_PARAMS propeller{0, 0, 4, 1, 3};
  // Along the x axis the wing spans radii 1 to 3, with middle 2 and half-length 1, so 2.9 gives 1
  // - 0.9 * 0.9 = 0.19. Beyond the outer radius the value grows with the distance: 3.5 * 3.5 / 9 -
  // 1.
  expect_values(propeller_func, &propeller,
                {{2, 0, 0, 1}, {2.9, 0, 0, 0.19}, {0, 3.5, 0, 12.25 / 9 - 1}, {-1, -1, 0, 1.0 / 9}},
                "propeller");

  CIRCLE_PARAMS circle{2, NO, NO, {1, 1, 0}, 1, 0, nullptr};
  expect_values(level_circle_func, &circle, {{2, 1, 0, 0}, {1, 1, 0, -1}}, "circle");
  CIRCLE_PARAMS plane{2, YES, NO, {0, 0, 0}, 1, 0.5, nullptr};
  // With the plane switched on, the lower of the circle's value and 0.5 - y is taken, so the
  // negative set is the disc joined to all above y = 0.5. At (0, 0.8) the circle gives -0.2 and
  // the plane -0.3.
  expect_values(level_circle_func, &plane, {{0, 2, 0, -1.5}, {0, 0, 0, -1}, {0, 0.8, 0, -0.3}},
                "circle and plane");
  CIRCLE_PARAMS sphere{3, NO, NO, {0, 0, 0}, 1, 0, nullptr};
  expect_values(level_circle_func, &sphere, {{1, 1, 1, std::sqrt(3.0) - 1}}, "sphere");

  PROJECTILE_PARAMS projectile{2, {0, 0, 0}, 1, 2, 2};
  // The nose ahead of x = 0 is half an ellipse with semi-axis 2 along x and half-width 1, so (1,
  // 0) gives 1/4 - 1 = -0.75; behind it the side stays at y = 1.
  expect_values(projectile_func, &projectile,
                {{1, 0, 0, -0.75}, {0, 1, 0, 0}, {-0.5, 0, 0, -3.75}, {-0.5, 1, 0, 0}, {0, 0, 0, -1}},
                "projectile");
}

TEST_F(LevelFuncs, PerturbedCircleTakesTheTruePolarAngleOnEveryAxis) {
  // One mode in two dimensions. With phase 90 the radius is 1 - 0.1 = 0.9 at theta = 0 and 1 + 0.1
  // = 1.1 at theta = pi, which gives 0.1 and -0.1 for points at distance 1.
  FOURIER_POLY* f = allocate_fourier_poly(1, 2, nullptr);
  f->A[0] = 0.1;
  f->nu[0][0] = 3;
  f->phase[0] = 90;  // degrees
  CIRCLE_PARAMS circle{2, NO, YES, {1, 1, 0}, 1, 0, f};
  // R - 0.1 sin(3 theta + pi/2) at theta = 0, pi/2, pi, 3 pi/2.
  expect_values(level_circle_func, &circle, {{2, 1, 0, 0.1}, {1, 3, 0, 1}, {0, 1, 0, -0.1}, {1, 0, 0, 0}},
                "perturbed circle");
  intfc_free(f, "fpstore");
}

TEST_F(LevelFuncs, SineSeriesShiftOrNotByTheLowerCorner) {
  FOURIER_POLY* f = allocate_fourier_poly(1, 2, nullptr);
  double L[2] = {1, 0}, U[2] = {3, 1};
  // The record keeps pointers to these local arrays, so they must outlive its use.
  f->L = L;
  f->U = U;
  f->z0 = 0.5;
  f->A[0] = 0.1;
  f->nu[0][0] = 2;  // periods across U - L
  f->phase[0] = 0.3;
  // x = 1.5 puts the wave at an odd multiple of pi, so this mode's sine is -sin(0.3) and the
  // height 0.5 - 0.1 sin(0.3); y = 0.7 lies 0.2 + 0.1 sin(0.3) above it.
  expect_values(multi_sine_mode_func, f, {{1.5, 0.7, 0, 0.2 + 0.1 * std::sin(0.3)}}, "sine modes");
  f->phase[0] = 30;  // degrees, subtracted
  expect_values(level_wave_func, f, {{1.5, 0.7, 0, 0.2 - 0.1 * std::sin(PI / 6)}}, "wave");
  // In one dimension the coordinate itself is compared with a single height, 0.5 - 0.1 sin(pi/6),
  // which depends on the phase alone.
  f->dim = 1;
  expect_values(level_wave_func, f, {{0.7, 0, 0, 0.2 + 0.1 * std::sin(PI / 6)}}, "one-dimensional wave");
  f->dim = 2;
  // Without its corners the record cannot scale x to periods, so the call must stop with a
  // message.
  f->L = nullptr;
  double x[2] = {0, 0};
  EXPECT_FATAL(level_wave_func(f, x), "level_wave_func\\(\\), the record has no domain corners");
  intfc_free(f, "fpstore");
}

TEST_F(LevelFuncs, ParameterDialoguesFillTheirRecords) {
  ELLIPSE_PARAMS* e = dialogue("1 2\n3 4\n", [] { return init_ellipse_params(); });
  EXPECT_THAT(out_, testing::HasSubstr("\tEnter radii a, and b: "));
  // Weights 1, 10, 100 and 1000 check four fields at once: 1 + 20 + 300 + 4000 = 4321 holds only
  // if each answer reached its own field.
  EXPECT_EQ(e->x0 + e->y0 * 10 + e->a * 100 + e->b * 1000, 4321);
  ELLIP_TILT_PARAMS* t = dialogue("1 2\n3 4\n45\n", [] { return init_ellipse_tilt_params(); });
  EXPECT_THAT(out_, testing::StartsWith("The equation of ellipse is"));
  EXPECT_EQ(t->theta, 45);
  EXPECT_EQ(t->b, 4);
  TRIANGLE_PARAMS* tri = dialogue("0 1\n2 3\n4 5\n", [] { return init_triangle_params(); });
  EXPECT_THAT(out_, testing::HasSubstr("\tEnter the third point x2, and y2: "));
  EXPECT_EQ(tri->x[2], 4);
  EXPECT_EQ(tri->y[1], 3);
  RECT_PARAMS* r = dialogue("1 2\n3\n4\n", [] { return init_rectangle_params(); });
  EXPECT_EQ(r->lh, 3);
  EXPECT_EQ(r->lv, 4);
  COSMOS_PARAMS* c = dialogue("1\n2\n3\n4\n5\n6\n7\n", [] { return init_cosmos_params(); });
  EXPECT_EQ(c->x2, 3);
  EXPECT_EQ(c->r2, 7);
  TAEGEUK_PARAMS* g = dialogue("1\n2\n3\n4\n5\n6\n7\n8\n", [] { return init_taegeuk_params(); });
  EXPECT_THAT(out_, testing::HasSubstr("\tEnter the x4: "));
  EXPECT_EQ(g->x4, 5);
  EXPECT_EQ(g->r1, 8);
  WING_PARAMS* w = dialogue("1\n2\n3\n4\n5\n6\n7\n8\n", [] { return init_wing_params(); });
  WING_PARAMS expected_wing{1, 3, 2, 4, 5, 7, 6, 8};  // asked as x0 y0 x1 y1 a0 b0 a1 b1
  // Comparing the whole record catches any two answers stored in each other's place, since all
  // eight differ.
  EXPECT_EQ(std::memcmp(w, &expected_wing, sizeof(WING_PARAMS)), 0);
  PROPELLER_PARAMS* p = dialogue("1 2\n5\n0.5\n2\n", [] { return init_propeller_params(); });
  EXPECT_THAT(out_, testing::HasSubstr("\tEnter the number of Wings: "));
  EXPECT_EQ(p->num_wings, 5);
  EXPECT_EQ(p->r_out, 2);
  // The records are process-wide: the next dialogue overwrites them.
  EXPECT_EQ(dialogue("9 9\n9 9\n", [] { return init_ellipse_params(); }), e);
  // Read through the pointer from the first dialogue, which shows the new answer in the same
  // record.
  EXPECT_EQ(e->a, 9);
}

class LevelCurveDialogue : public LevelFuncs {
 protected:
  // Coordinates of every point of every curve of `intfc`, curve after curve.
  static std::vector<double> curve_coords(INTERFACE* intfc) {
    std::vector<double> xs;
    // The curve list ends with a null entry, and the list itself may be null when the interface
    // has no curves.
    for (CURVE** c = intfc->curves; c != NULL && *c != NULL; ++c) {
      xs.push_back(Coords((*c)->first->start)[0]);
      xs.push_back(Coords((*c)->first->start)[1]);
      for (BOND* b = (*c)->first; b != NULL; b = b->next) {
        xs.push_back(Coords(b->end)[0]);
        xs.push_back(Coords(b->end)[1]);
      }
    }
    return xs;
  }
  // Builds curves by dialogue and by a direct call, and compares them.
  void expect_same_curves(const std::string& input, LEVEL_FUNC f, POINTER params) {
    RECT_GRID gr = plain_grid(0, 0, 1, 1, 16, 16);
    INTERFACE* by_dialogue = make_interface(2);
    COMPONENT neg = 0, pos = 0;
    dialogue(input, [&] {
      prompt_make_level_curves(by_dialogue, &gr, &neg, &pos);
      return 0;
    });
    EXPECT_EQ(neg, 3);
    EXPECT_EQ(pos, 4);
    INTERFACE* direct = make_interface(2);
    int n = 0;
    make_level_curves(&gr, direct, 3, 4, f, params, NO, &n);
    // Two empty results would compare equal, so at least one curve is demanded first.
    ASSERT_GT(n, 0) << input;
    // Exact equality of doubles: the dialogue must hand the builder the very same parameter
    // values, not just close ones.
    EXPECT_EQ(curve_coords(by_dialogue), curve_coords(direct)) << input;
    for (CURVE** c = by_dialogue->curves; *c != NULL; ++c) {
      EXPECT_EQ(negative_component((*c)->hs), 3);
      EXPECT_EQ(positive_component((*c)->hs), 4);
    }
  }
};

// The scripts also vary the choice word: a small or capital letter, or a whole word such as
// "multi", selects the shape.
TEST_F(LevelCurveDialogue, EveryShapeGivesTheCurvesOfTheDirectCall) {
  LINE_PARAMS line{1, 2, 1};
  expect_same_curves("3 4\nl\n1 2 1\n", line_func, &line);
  EXPECT_THAT(out_, testing::HasSubstr("Enter a, b, and c: "));
  ELLIPSE_PARAMS ellipse{0.5, 0.4, 0.3, 0.2};
  expect_same_curves("3 4\nE\n0.5 0.4\n0.3 0.2\n", ellipse_func, &ellipse);
  EXPECT_THAT(out_, testing::HasSubstr("\tThe equation of ellipse is (x-x0)^2/a^2 + (y-y0)^2/b^2 = 1\n"));
  double centres[2][2] = {{0.3, 0.5}, {0.7, 0.5}}, radii[2] = {0.15, 0.25};
  double* rows[2] = {centres[0], centres[1]};
  MC_PARAMS circles{2, 2, rows, radii};
  expect_same_curves("3 4\nmulti\n2\n0.3 0.5\n0.15\n0.7 0.5\n0.25\n", multi_circle_func, &circles);
  EXPECT_THAT(out_, testing::HasSubstr("Enter the radius of the 2-th circle: "));
  TDISK_PARAMS disk{0.5, 0.5, 0.3, 0.1, 0.35};
  expect_same_curves("3 4\nt\n0.5 0.5\n0.3\n0.1 0.35\n", slotted_disk_func, &disk);
  EXPECT_THAT(out_, testing::HasSubstr("Concave well faces up (along the y-axis)\n"));
}

TEST_F(LevelCurveDialogue, SineWavesTakePhasesInDegreesAndTheGridCorners) {
  FOURIER_POLY* f = allocate_fourier_poly(2, 2, nullptr);
  RECT_GRID gr = plain_grid(0, 0, 1, 1, 16, 16);
  f->L = gr.L;
  f->U = gr.U;
  f->z0 = 0.5;
  f->nu[0][0] = 1;
  f->A[0] = 0.2;
  // Degrees are turned to radians with this exact constant, which differs from PI / 180 in its
  // last digits; another one could shift the curve points and break the exact comparison.
  f->phase[0] = 0.017453292519943278 * 30;
  // The second phase is not assigned, so the match with the scripted answer 0 relies on a new
  // record holding zero.
  f->nu[1][0] = 3;
  f->A[1] = 0.05;
  expect_same_curves("3 4\ns\n0.5\n2\n1\n0.2\n30\n3\n0.05\n0\n", multi_sine_mode_func, f);
  EXPECT_THAT(out_, testing::HasSubstr("Enter the phase of the 1-th mode: "));
  intfc_free(f, "fpstore");
}

TEST_F(LevelCurveDialogue, UnknownShapeIsAskedAgain) {
  LINE_PARAMS line{1, 0, 0.5};
  // The rejected "q" uses up only its own answer; the next word, "L", is read as a new choice, and
  // the components are not asked again.
  expect_same_curves("3 4\nq\nL\n1 0 0.5\n", line_func, &line);
  EXPECT_THAT(out_, testing::HasSubstr("Unknown level curve type \"q\", please choose again\n"));
}

TEST_F(LevelCurveDialogue, BadAnswersEndTheDialogueWithAMessage) {
  RECT_GRID gr = plain_grid(0, 0, 1, 1, 4, 4);
  INTERFACE* intfc = make_interface(2);
  COMPONENT neg, pos;
  struct Case {
    const char* input;
    // Held as a function object so that one table can drive dialogues with different arguments.
    std::function<void()> run;
    const char* message;
  } cases[] = {
      {"1 2\nq\n", [&] { prompt_make_level_curves(intfc, &gr, &neg, &pos); },
       "prompt_make_level_curves\\(\\), end of input"},
      {"1 2\nl\n0 0 1\n", [&] { prompt_make_level_curves(intfc, &gr, &neg, &pos); }, "a and b are both zero"},
      {"1 2\nm\n0\n", [&] { prompt_make_level_curves(intfc, &gr, &neg, &pos); },
       "invalid number of circles 0"},
      {"1 2\ns\n0\n-1\n", [&] { prompt_make_level_curves(intfc, &gr, &neg, &pos); },
       "invalid number of modes -1"},
      {"0 0\n0\n", [] { init_propeller_params(); }, "init_propeller_params\\(\\), invalid number of wings 0"},
      {"1\n2\n", [] { init_wing_params(); }, "init_wing_params\\(\\), end of input"},
  };
  for (const Case& c : cases) {
    // Each case gets its own feed, so unread input cannot leak into the next one.
    StdinFeed feed(c.input);
    EXPECT_FATAL(c.run(), c.message) << c.input;
  }
}

}  // namespace
