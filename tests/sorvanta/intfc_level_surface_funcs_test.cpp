// Three-dimensional level functions by value, and the level-surface and three-component dialogues
// against the direct calls they stand for.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_dialogue_support.h"

namespace {

// Takes any record as a plain pointer and puts the point in a writable array, as level functions
// expect; the record's type must match f, which the compiler cannot check here.
double level_surface_funcs_at(LEVEL_FUNC f, void* params, double x, double y, double z) {
  double c[3] = {x, y, z};
  return f((POINTER)params, c);
}

// The vertices of a surface's triangles in list order.
std::vector<double> vertices_of(SURFACE* s) {
  std::vector<double> v;
  // A missing surface gives an empty list instead of a walk through a null pointer.
  if (s == NULL) return v;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int i = 0; i < 3; ++i)
      for (int d = 0; d < 3; ++d) v.push_back(Coords(Point_of_tri(t)[i])[d]);
  return v;
}

}  // namespace

class LevelFuncsTest : public DialogueTest {};

TEST_F(LevelFuncsTest, ValuesOfEveryFunction) {
  // The value is the sum of the squared scaled offsets less 1, so it is -1 at the centre, 0 at
  // each semi-axis end, and 2 * 2 - 1 = 3 at twice the first semi-axis.
  ELLIP_PARAMS e{{0, 0, 0}, {1, 2, 3}};
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(ellipsoid_func, &e, 0, 0, 0), -1.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(ellipsoid_func, &e, 1, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(ellipsoid_func, &e, 0, 2, 0), 0.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(ellipsoid_func, &e, 0, 0, 3), 0.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(ellipsoid_func, &e, 2, 0, 0), 3.0);

  // The sign is the reverse of the ellipsoid's: positive inside. On the axis the value is the
  // local radius, 0.5 in the bar and 1 at a sphere's centre, and it falls to 0 at the bar's wall,
  // y = 0.5.
  DUMBBELL_PARAMS d{0, 4, 0, 0, 1, 0.5};
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(dumbbell_func, &d, 2, 0, 0), 0.5);  // the bar
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(dumbbell_func, &d, 0, 0, 0), 1.0);  // the first sphere
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(dumbbell_func, &d, 4, 0, 0), 1.0);  // the second sphere
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(dumbbell_func, &d, 2, 0.5, 0), 0.0);

  // A normal and a point on the plane; with a unit normal the value is the signed distance, 1.25 -
  // 0.5 = 0.75.
  PLANE_PARAMS p{{0, 0, 1}, {0, 0, 0.5}};
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(plane_func, &p, 3, -2, 1.25), 0.75);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(plane_func, &p, 0, 0, 0.5), 0.0);

  double cen[2][3] = {{0, 0, 0}, {4, 0, 0}}, rad[2][3] = {{1, 1, 1}, {2, 2, 2}};
  double* cens[2] = {cen[0], cen[1]};
  double* rads[2] = {rad[0], rad[1]};
  // The ellipsoid with the nearest centre decides, not the lowest value. At x = 2 the centres are
  // equally far and the first is kept, giving 2 * 2 - 1 = 3 although the second would give 0. At x
  // = 2.1 the second is nearer: 1.9 * 1.9 / 4 - 1 = -0.0975.
  M_ELLIP_PARAMS m{2, cens, rads};
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(multi_ellipsoid_func, &m, 2, 0, 0),
                   3.0);  // midway: the first ellipsoid
  EXPECT_NEAR(level_surface_funcs_at(multi_ellipsoid_func, &m, 2.1, 0, 0), -(1.0 - 1.9 * 1.9 / 4), 1e-12);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(multi_ellipsoid_func, &m, 0, 0, 0), -1.0);

  // The z term is subtracted, so going up the axis lowers the value: 0 - 1 - 1 = -2 at z = 1.
  ELLIP_PARAMS h{{0, 0, 0}, {1, 1, 1}};
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(hyperboloid_func, &h, 0, 0, 0), -1.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(hyperboloid_func, &h, 1, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(hyperboloid_func, &h, 0, 0, 1), -2.0);

  // The value is z - z0 less the scaled squares of x and y; the third radius, 0 here, must not be
  // divided by. At (1, 2, 0) it is 0 - 1 - (1 + 4/4) = -3.
  ELLIP_PARAMS a{{0, 0, 1}, {1, 2, 0}};
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(paraboloid_func, &a, 0, 0, 1), 0.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(paraboloid_func, &a, 1, 2, 0), -3.0);
  EXPECT_DOUBLE_EQ(level_surface_funcs_at(paraboloid_func, &a, 1, 2, 3), 0.0);

  double nu0[2] = {1.0, 2.0};
  double* nu[1] = {nu0};
  double A[1] = {0.25}, phase[1] = {0.5};
  // This function takes no domain corners and no factor of 2 pi: the sine's argument is 1 * 0.3 +
  // 2 * 0.2 + 0.5 = 1.2.
  FOURIER_POLY f{1, 3, nu, 0.75, A, phase, NULL, NULL};
  EXPECT_NEAR(level_surface_funcs_at(i_random_pert_func, &f, 0.3, 0.2, 1.0),
              1.0 - (0.75 + 0.25 * std::sin(1.2)), 1e-12);

  INTERFACE* intfc = make_interface(3);
  double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
  BDRY_BOX_PARAMS b{L, U, intfc};
  // With all six sides of this type no side cuts the box, so even a point far outside it gives 1.
  for (int i = 0; i < 3; ++i) intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = SUBDOMAIN_BOUNDARY;
  EXPECT_EQ(level_surface_funcs_at(bdry_box_func, &b, -5, 7, 0.5), 1.0);
  intfc->rect_bdry_type[2][1] = 2;                                           // a reflecting upper z side
  EXPECT_EQ(level_surface_funcs_at(bdry_box_func, &b, 0.5, 0.5, 1.0), 1.0);  // on the face: inside
  EXPECT_EQ(level_surface_funcs_at(bdry_box_func, &b, 0.5, 0.5, 1.5), -1.0);
  EXPECT_EQ(level_surface_funcs_at(bdry_box_func, &b, 0.5, -3, 0.5), 1.0);  // the y sides are not tested
}

namespace {

// One scripted dialogue and the function and record of the direct call that must match it; the
// choice word is the key kept beside it in the table.
struct DialogueCase {
  std::string input;  // after the components and the choice word
  LEVEL_FUNC func;
  std::function<void*()> record;
};

}  // namespace

TEST_F(LevelFuncsTest, LevelSurfaceDialogueEqualsDirectCall) {
  // The records are static so that the table's lambdas can name them without capturing them.
  static ELLIP_PARAMS ell{{0.5, 0.5, 0.5}, {0.3, 0.25, 0.2}};
  static ELLIP_PARAMS hyp{{0.5, 0.5, 0.5}, {0.2, 0.25, 0.3}};
  static ELLIP_PARAMS par{{0.5, 0.5, 0.3}, {0.7, 0.6, 0}};
  static DUMBBELL_PARAMS dmb{0.3, 0.7, 0.5, 0.5, 0.3, 0.2};
  static PLANE_PARAMS pln{{0.1, 0.2, 1}, {0.5, 0.5, 0.42}};
  static double cen[2][3] = {{0.3, 0.3, 0.3}, {0.7, 0.7, 0.6}},
                rad[2][3] = {{0.1, 0.2, 0.15}, {0.2, 0.1, 0.1}};
  static double* cens[2] = {cen[0], cen[1]};
  static double* rads[2] = {rad[0], rad[1]};
  static M_ELLIP_PARAMS mel{2, cens, rads};
  // The phase is held in radians, made with the dialogue's own conversion factor, while the script
  // answers 90 degrees.
  static double nu0[2] = {1, 2}, A[1] = {0.05}, phase[1] = {90 * 0.017453292519943278};
  static double* nus[1] = {nu0};
  static double Lc[3] = {0, 0, 0}, Uc[3] = {1, 1, 1};
  static FOURIER_POLY sine{1, 3, nus, 0.45, A, phase, Lc, Uc};
  // "e" and "Ellipse" share one record: the first letter chooses the shape, in either case.
  const std::vector<std::pair<std::string, DialogueCase>> cases = {
      {"e", {"0.5 0.5 0.5\n0.3 0.25 0.2\n", ellipsoid_func, [] { return (void*)&ell; }}},
      {"Ellipse", {"0.5 0.5 0.5\n0.3 0.25 0.2\n", ellipsoid_func, [] { return (void*)&ell; }}},
      {"d", {"0.3 0.7\n0.5 0.5\n0.3\n0.2\n", dumbbell_func, [] { return (void*)&dmb; }}},
      {"P", {"0.1 0.2 1\n0.5 0.5 0.42\n", plane_func, [] { return (void*)&pln; }}},
      {"m",
       {"2\n0.3 0.3 0.3\n0.1 0.2 0.15\n0.7 0.7 0.6\n0.2 0.1 0.1\n", multi_ellipsoid_func,
        [] { return (void*)&mel; }}},
      {"h", {"0.5 0.5 0.5\n0.2 0.25 0.3\n", hyperboloid_func, [] { return (void*)&hyp; }}},
      {"a", {"0.5 0.5 0.3\n0.7 0.6\n", paraboloid_func, [] { return (void*)&par; }}},
      {"sine", {"0.45\n1\n1\n2\n0.05\n90\n", multi_sine_mode_func, [] { return (void*)&sine; }}},
  };
  RECT_GRID gr = cube_grid(4, 0.0, 1.0);
  for (const auto& c : cases) {
    // Each case starts from two empty interfaces, so its surfaces do not mix with those of earlier
    // cases.
    INTERFACE* by_dialogue = make_interface(3);
    SURFACE* s = dialogue("3 4\n" + c.first + "\n" + c.second.input,
                          [&] { return prompt_make_level_surface(by_dialogue, &gr); });
    INTERFACE* direct = make_interface(3);
    SURFACE* t = NULL;
    make_level_surface(&gr, direct, 3, 4, c.second.func, (POINTER)c.second.record(), &t);
    ASSERT_NE(t, nullptr) << c.first;
    ASSERT_NE(s, nullptr) << c.first;
    EXPECT_EQ(negative_component(Hyper_surf(s)), 3);
    EXPECT_EQ(positive_component(Hyper_surf(s)), 4);
    EXPECT_EQ(interface_reconstructed(by_dialogue), YES);
    // Exact equality, in list order: both routes must build the same triangles in the same
    // sequence, not just the same shape.
    EXPECT_EQ(vertices_of(s), vertices_of(t)) << c.first;
  }
}

TEST_F(LevelFuncsTest, ThreeComponentDialogueEqualsDirectCall) {
  RECT_GRID gr = cube_grid(4, 0.0, 1.0);
  INTERFACE* intfc = make_interface(3);
  INTERFACE* other = make_interface(3);
  // Another interface is made current, so the check below shows that the dialogue switches to the
  // one it was given.
  set_current_interface(other);
  int r = dialogue("1 2 3\n0.4 0.5 0.5\n0.2 0.2 0.2\n0.6 0.5 0.5\n0.3 0.25 0.25\n",
                   [&] { return prompt_make_comp3_surfaces(intfc, &gr); });
  EXPECT_EQ(r, YES);
  EXPECT_EQ(current_interface(), intfc);
  // Drops the prompts and keeps the builder's report. If the mark is missing, find returns npos
  // and substr throws, so the test cannot pass on empty output.
  std::string by_dialogue = out_.substr(out_.find("num_crx = "));
  ELLIP_PARAMS a{{0.4, 0.5, 0.5}, {0.2, 0.2, 0.2}}, b{{0.6, 0.5, 0.5}, {0.3, 0.25, 0.25}};
  testing::internal::CaptureStdout();
  // This call takes no interface, so it works on the current one, which the dialogue has left as
  // intfc.
  make_comp3_surfaces(&gr, 1, 2, 3, ellipsoid_func, &a, ellipsoid_func, &b);
  std::string direct = testing::internal::GetCapturedStdout();
  EXPECT_EQ(by_dialogue, direct.substr(direct.find("num_crx = ")));
  EXPECT_EQ(intfc->surfaces, nullptr);
}

TEST_F(LevelFuncsTest, DialogueFatalPaths) {
  // The ellipsoid count is rejected at both ends, 0 and 10001, and the short scripts stop inside
  // the components or a centre. Each must end in the message of the function that was reading.
  RECT_GRID gr = cube_grid(4, 0.0, 1.0);
  struct Case {
    std::string input, message;
  } cases[] = {
      {"1 2\nb\n", "Unknown level surface type, please add code."},
      {"1 2\nx\n", "Unknown level surface type, please add code."},
      {"1 2\nm\n0\n", "ERROR in prompt_make_level_surface\\(\\), invalid number of ellipsoids 0"},
      {"1 2\nm\n10001\n", "ERROR in prompt_make_level_surface\\(\\), invalid number of ellipsoids 10001"},
      {"1 2\ns\n0.5\n-1\n", "ERROR in prompt_make_level_surface\\(\\), invalid number of modes -1"},
      {"1 2\ne\n0.5 0.5\n", "ERROR in prompt_make_level_surface\\(\\), end of input"},
      {"1", "ERROR in prompt_make_level_surface\\(\\), end of input"},
  };
  for (const Case& c : cases) {
    INTERFACE* intfc = make_interface(3);
    EXPECT_FATAL(
        {
          sorvanta_test::StdinFeed feed(c.input);
          prompt_make_level_surface(intfc, &gr);
        },
        c.message)
        << c.input;
  }
  // The script stops after the first centre, so the end of input is met while the first
  // ellipsoid's radii are read.
  EXPECT_FATAL(
      {
        sorvanta_test::StdinFeed feed("1 2 3\n0 0 0\n");
        prompt_make_comp3_surfaces(make_interface(3), &gr);
      },
      "ERROR in prompt_make_comp3_surfaces\\(\\), end of input");
}
