// The front-level hook table: defaults per dimension, installation into the interface layer's
// tables, the save slot, the dispatchers with NULL objects, the normal and tangent stops and the
// choice of methods by name.
#include <cstring>

#include "front_test_support.h"

namespace {

// The tests below overwrite the per-dimension tables and the single save slot, so each of them
// counts on starting from default tables and an empty slot.
class FrontHooksTest : public FrontIntfcTest {};

TEST_F(FrontHooksTest, DefaultsDependOnTheDimension) {
  // One row per dimension. The function and its recorded name are separate columns because neither
  // follows from the other: the row for dimension 2 pairs f_wlsp_normal with the name
  // first_order_normal2d.
  struct Case {
    int dim;
    void (*slsr)(POINT*, HSE*, HS*, Locstate*, Locstate*);
    void (*along)(COMPONENT, double*, HSE*, HS*, Locstate);
    NORMAL_FUNCTION normal;
    const char* normal_name;
    bool has_hsbdry_namer;
  };
  const Case cases[] = {
      {1, slsr1d, state_at_point, normal1d, "normal1d", false},
      {2, slsr2d, state_along_bond, f_wlsp_normal, "first_order_normal2d", true},
      {3, slsr3d, state_in_tri, f_wlsp_normal, "f_wlsp_normal", true},
  };
  for (const Case& c : cases) {
    F_USER_HOOKS* fuh = f_user_hook(c.dim);
    EXPECT_EQ(fuh->slsr, c.slsr) << c.dim;
    EXPECT_EQ(fuh->state_along_hypersurface_element, c.along) << c.dim;
    EXPECT_EQ(fuh->normal_function, c.normal) << c.dim;
    EXPECT_STREQ(fuh->normal_function_name, c.normal_name) << c.dim;
    EXPECT_EQ(fuh->fprint_hsbdry_type != nullptr, c.has_hsbdry_namer) << c.dim;
    EXPECT_EQ(fuh->tangent_function, f_tangent);
    EXPECT_STREQ(fuh->tangent_function_name, "f_tangent");
    EXPECT_EQ(fuh->_zero_state, f_clear_state);
    EXPECT_DOUBLE_EQ(fuh->time_step_reduction_factor, 0.8);
    // The boundary state table is absent by default; it exists only once f_set_interface_hooks has
    // run, as the next test shows.
    EXPECT_EQ(fuh->_bstates, nullptr);
    EXPECT_EQ(fuh->num_bstates, 0);
  }
}

TEST_F(FrontHooksTest, InstallationEnlargesRecordsAndMakesTheBoundaryStateTable) {
  for (int dim = 1; dim <= 3; ++dim) {
    f_set_interface_hooks(dim, nullptr);
    I_USER_HOOKS* iuh = i_user_hook(dim);
    // The interface layer's record sizes must be those of the front's larger records, otherwise
    // front data kept in them would lie beyond the space reserved.
    EXPECT_EQ(iuh->size_interface, sizeof(F_INTERFACE));
    EXPECT_EQ(iuh->size_point, sizeof(F_POINT));
    EXPECT_EQ(iuh->size_curve, sizeof(F_CURVE));
    EXPECT_EQ(iuh->size_node, sizeof(F_NODE));
    EXPECT_EQ(iuh->size_hyper_surf, sizeof(F_HYPER_SURF));
    EXPECT_EQ(iuh->size_hyper_surf_bdry, sizeof(F_HYPER_SURF_BOUNDARY));
    EXPECT_EQ(iuh->_copy_interface, f_copy_interface);
    EXPECT_EQ(iuh->_read_boundary_type_from_string, f_read_wave_type_from_string);
    F_USER_HOOKS* fuh = f_user_hook(dim);
    ASSERT_EQ(fuh->num_bstates, 6);
    // Index -1 is a legal entry that num_bstates does not count: with a count of 6 the loop reads
    // seven slots, -1 to 5, and all must start out null.
    for (int i = -1; i < 6; ++i) EXPECT_EQ(fuh->_bstates[i], nullptr) << i;
  }
  // These hooks differ between dimensions. They are read after the loop has installed all three,
  // so a later installation must not have overwritten the table of an earlier dimension.
  EXPECT_EQ(i_user_hook(1)->_set_boundary, f_set_boundary1d);
  EXPECT_EQ(i_user_hook(2)->_set_boundary, f_set_boundary2d);
  EXPECT_EQ(i_user_hook(3)->_set_boundary, f_set_boundary3d);
  EXPECT_EQ(i_user_hook(3)->size_bond_tri, sizeof(F_BOND_TRI));
  EXPECT_EQ(i_user_hook(2)->_move_closed_loop_node, f_move_closed_loop_node);
  EXPECT_EQ(i_user_hook(3)->_insert_point_in_tri_side, f_insert_point_in_tri_side);
}

TEST_F(FrontHooksTest, AnInterfaceCarriesTheTableOfItsMaking) {
  INTERFACE* intfc = front_interface(2, 0);
  // The change is made after the first interface exists. That interface still answers 0.8, so it
  // holds its own copy of the values, while one made afterwards picks up 0.5.
  f_user_hook(2)->time_step_reduction_factor = 0.5;
  EXPECT_DOUBLE_EQ(TIME_STEP_REDUCTION_FACTOR(intfc), 0.8);
  EXPECT_DOUBLE_EQ(TIME_STEP_REDUCTION_FACTOR(make_interface(2)), 0.5);
}

TEST_F(FrontHooksTest, InvalidDimensionStops) {
  // The expected message is a regular expression, hence the escaped parentheses here and in the
  // other stops.
  EXPECT_FATAL(f_user_hook(4), "ERROR in f_user_hook\\(\\), invalid dim 4");
}

TEST_F(FrontHooksTest, RestoringWithoutSaveStops) {
  // The second argument selects the action: 0 saves the table of the given dimension, 1 restores
  // it.
  EXPECT_FATAL(f_preserve_user_hooks(2, 1), "attempt to restore without prior save");
}

TEST_F(FrontHooksTest, SavingTwiceStops) {
  // The first save fills a slot in both layers. The interface layer's slot is emptied in between
  // so that the second save meets the front level's own check, whose function name the message
  // must carry.
  EXPECT_FATAL(
      {
        f_preserve_user_hooks(2, 0);
        i_preserve_user_hooks(2, 1);  // empties the interface layer's slot only
        f_preserve_user_hooks(2, 0);
      },
      "ERROR in f_preserve_user_hooks\\(\\), attempt to save without prior restore");
}

// The slot does not remember which dimension it came from: the table saved from dimension 2 and
// restored into dimension 3 leaves dimension 3 with slsr2d and the two-dimensional normal name.
TEST_F(FrontHooksTest, OneSlotServesAllDimensions) {
  f_preserve_user_hooks(2, 0);
  f_preserve_user_hooks(3, 1);
  EXPECT_EQ(f_user_hook(3)->slsr, slsr2d);
  EXPECT_STREQ(f_user_hook(3)->normal_function_name, "first_order_normal2d");
  f_preserve_user_hooks(2, 7);  // any other flag does nothing
  EXPECT_EQ(f_user_hook(2)->slsr, slsr2d);
}

// With a null object there is no table to dispatch through, so each call has to fall back on a
// fixed answer: -1 from the readers of type names, NO, 0 or a null pointer from the others.
TEST_F(FrontHooksTest, DispatchersAnswerNeutrallyForNullObjects) {
  EXPECT_STREQ(wave_type_as_string(10, nullptr), "INTERFACE IS NULL, UNKNOWN_WAVE_TYPE");
  EXPECT_EQ(read_wave_type_from_string("PA", nullptr), -1);
  EXPECT_EQ(read_hsbdry_type_from_string("FIXED_NODE", nullptr), -1);
  double x[3] = {0, 0, 0};
  EXPECT_EQ(nearest_intfc_state(x, 1, nullptr, nullptr, nullptr, nullptr), NO);
  EXPECT_EQ(tri_interpolate_intfc_states(nullptr, 1, 0, 0, x, nullptr, x, nullptr, x, nullptr, nullptr), NO);
  EXPECT_EQ(alloc_MaxFrontSpeed(nullptr, nullptr, 16), nullptr);
  EXPECT_EQ(read_print_state_data(nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(form_subintfc_via_communication(nullptr), NO);
  // Both states start non-null, and kappa below starts at 5, so the null and zero results show
  // that the dispatchers write their outputs and do not merely return early.
  Locstate sl = x, sr = x;
  slsr(nullptr, nullptr, nullptr, &sl, &sr);
  EXPECT_EQ(sl, nullptr);
  EXPECT_EQ(sr, nullptr);
  EXPECT_DOUBLE_EQ(mean_curvature_at_point(nullptr, nullptr, nullptr, nullptr), 0.0);
  double kappa = 5;
  GetFrontCurvature(nullptr, nullptr, nullptr, &kappa, nullptr);
  EXPECT_DOUBLE_EQ(kappa, 0.0);
  EXPECT_EQ(merge_hs_flags(nullptr, nullptr), 0);
  init_rp_nodes(nullptr);  // the Riemann-problem dispatchers do nothing without a problem
  print_rproblem(nullptr);
}

TEST_F(FrontHooksTest, MergingFlagsOfTwoInterfacesIsRefused) {
  front_interface(2, 0);
  HYPER_SURF* hs1 = make_hypersurface(1, 2);
  // A new interface becomes the current one, so hs2 belongs to a different interface than hs1. The
  // refusal must also leave the flags of both as they were.
  make_interface(2);
  HYPER_SURF* hs2 = make_hypersurface(1, 2);
  Hs_flag(hs1, 0) = 2;
  EXPECT_EQ(merge_hs_flags(hs1, hs2), 0);
  EXPECT_EQ(Hs_flag(hs2, 0), 0);
  EXPECT_EQ(Hs_flag(hs1, 0), 2);
}

TEST_F(FrontHooksTest, MergedFlagsBecomeOneOnBothSides) {
  front_interface(2, 0);
  HYPER_SURF* hs1 = make_hypersurface(1, 2);
  HYPER_SURF* hs2 = make_hypersurface(1, 2);
  Hs_flag(hs1, 0) = 2;
  Hs_flag(hs2, 4) = 1;
  EXPECT_EQ(merge_hs_flags(hs1, hs2), YES);
  // A flag set on either side ends as 1 on both. Flag 0 merges 2 and 0 into 1, so the result is
  // neither a sum nor a bitwise or; flag 4 comes from hs2 alone.
  const int expected[6] = {1, 0, 0, 1, 1, 0};  // flag 3 starts at 1 on every hypersurface
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Hs_flag(hs1, i), expected[i]) << i;
    EXPECT_EQ(Hs_flag(hs2, i), expected[i]) << i;
  }
}

double Marker;
void marking_normal(POINT*, HSE*, HS*, double* nor, Front*) {
  nor[0] = Marker = 1;
}
void other_normal(POINT*, HSE*, HS*, double* nor, Front*) {
  nor[0] = Marker = 2;
}

TEST_F(FrontHooksTest, NormalPrefersTheHypersurfacesOwnFunction) {
  INTERFACE* intfc = front_interface(2, 0);
  HYPER_SURF* hs = make_hypersurface(1, 2);
  interface_normal_function(intfc) = other_normal;
  hypersurface_normal(hs) = marking_normal;
  double nor[3];
  normal(nullptr, nullptr, hs, nor, nullptr);
  EXPECT_EQ(Marker, 1);
  // Clearing the hypersurface's own function makes normal() fall back on the one of its interface.
  hypersurface_normal(hs) = nullptr;
  normal(nullptr, nullptr, hs, nor, nullptr);
  EXPECT_EQ(Marker, 2);
}

TEST_F(FrontHooksTest, NormalStopsWithoutHypersurface) {
  double nor[3];
  EXPECT_FATAL(normal(nullptr, nullptr, nullptr, nor, nullptr),
               "ERROR in normal\\(\\), hs == NULL \\|\\| hs->interface == NULL");
}

TEST_F(FrontHooksTest, NormalStopsWithoutFunction) {
  INTERFACE* intfc = front_interface(2, 0);
  HYPER_SURF* hs = make_hypersurface(1, 2);
  // The hypersurface was made while the interface still had its function. That normal() stops all
  // the same shows that the hypersurface keeps no copy of it.
  interface_normal_function(intfc) = nullptr;
  double nor[3];
  EXPECT_FATAL(normal(nullptr, nullptr, hs, nor, nullptr),
               "ERROR in normal\\(\\), no function hook available");
}

TEST_F(FrontHooksTest, TangentStopsWithoutCurveOrFunction) {
  double t[3];
  EXPECT_FATAL(tangent(nullptr, nullptr, nullptr, t, nullptr),
               "ERROR in tangent\\(\\), c == NULL \\|\\| c->interface == NULL");
  INTERFACE* intfc = front_interface(3, 0);
  double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  // A real curve is needed here because tangent() checks the curve and its interface before it
  // looks for a function; a null curve would end in the first stop again.
  CURVE* c = make_curve(0, 0, make_node(Point(a)), make_node(Point(b)));
  ASSERT_NE(c, nullptr);
  interface_tangent_function(intfc) = nullptr;
  EXPECT_FATAL(tangent(c->first->start, c->first, c, t, nullptr),
               "ERROR in tangent\\(\\), no function hook available");
}

// A key only has to occur within the name, so my_normal1d selects normal1d. What gets recorded is
// the chosen function's standard name, not the name passed in: wlsp_normal2d and wlsp_normal3d are
// both recorded as f_wlsp_normal.
TEST_F(FrontHooksTest, NormalMethodsAreChosenByTheFirstKeyInTheName) {
  struct Case {
    const char* name;
    NORMAL_FUNCTION function;
    const char* recorded;
  };
  const Case cases[] = {
      {"f_wlsp_normal", f_wlsp_normal, "f_wlsp_normal"},
      {"first_order_normal2d", first_order_normal2d, "first_order_normal2d"},
      {"wlsp_normal2d", f_wlsp_normal, "f_wlsp_normal"},
      {"wlsp_normal3d", f_wlsp_normal, "f_wlsp_normal"},
      {"my_normal1d", normal1d, "normal1d"},
      {"f_area_weighted_normal3d", f_area_weighted_normal3d, "f_area_weighted_normal3d"},
      {"f_plane_fit_normal3d", f_plane_fit_normal3d, "f_plane_fit_normal3d"},
      {"f_sine_weighted_normal3d", f_sine_weighted_normal3d, "f_sine_weighted_normal3d"},
      {"none", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Function and name start with other values, so that the row for "none" proves that both are
    // cleared and not just left alone.
    NORMAL_FUNCTION fn = marking_normal;
    const char* name = "old";
    f_set_normal_function(c.name, &fn, &name, nullptr);
    EXPECT_EQ(fn, c.function) << c.name;
    if (c.recorded == nullptr)
      EXPECT_EQ(name, nullptr);
    else
      EXPECT_STREQ(name, c.recorded) << c.name;
  }
}

TEST_F(FrontHooksTest, AnUnknownNormalNameStops) {
  NORMAL_FUNCTION fn = nullptr;
  const char* name = nullptr;
  // Unlike the tangent setter below, which ignores a name it does not know, this one stops and
  // quotes the name.
  EXPECT_FATAL(f_set_normal_function("spline", &fn, &name, nullptr),
               "ERROR in f_set_normal_function\\(\\), unknown normal function spline");
}

TEST_F(FrontHooksTest, TangentMethodsNeedTheExactName) {
  TANGENT_FUNCTION fn = f_tangent;
  const char* name = "f_tangent";
  f_set_tangent_function("f_wlsp_tangent", &fn, &name, nullptr);
  EXPECT_EQ(fn, f_wlsp_tangent);
  EXPECT_STREQ(name, "f_wlsp_tangent");
  f_set_tangent_function("wlsp_tangent", &fn, &name, nullptr);
  EXPECT_EQ(fn, f_wlsp_tangent);  // a name that is not exact changes nothing
  f_set_tangent_function("f_lagrangian_tangent", &fn, &name, nullptr);
  EXPECT_EQ(fn, f_lagrangian_tangent);
  // "none" is a known name: it clears function and name, and a null function is what tangent()
  // refuses to run with.
  f_set_tangent_function("none", &fn, &name, nullptr);
  EXPECT_EQ(fn, nullptr);
  EXPECT_EQ(name, nullptr);
}

TEST_F(FrontHooksTest, OneDimensionalReflectionExchangesTheStates) {
  INTERFACE* intfc = front_interface(1, kState16);
  double x = 1;
  POINT* p = make_point(&x, 1, 2);
  fill_point_states(p, 1, 2, 3, 4);
  // The mirror is the plane through the origin with normal (1, 0, 0), so x = 1 goes to -1. The
  // left state {1, 2} and the right state {3, 4} change places with their values unaltered, which
  // gives 4 as the left second value and 1 as the right first.
  double plane[3] = {0, 0, 0}, nor[3] = {1, 0, 0};
  reflect_point(p, plane, nor, intfc);
  EXPECT_DOUBLE_EQ(Coords(p)[0], -1);
  EXPECT_EQ(values(left_state(p))[1], 4);
  EXPECT_EQ(values(right_state(p))[0], 1);
}

TEST_F(FrontHooksTest, PlotColourFollowsTheWaveType) {
  front_interface(2, 0);
  HYPER_SURF* hs = make_hypersurface(1, 2);
  struct Case {
    int wave_type;
    bool colours;
  };
  const Case cases[] = {{NEUMANN_BOUNDARY, true},
                        {FIRST_PHYSICS_WAVE_TYPE, true},
                        {119, true},
                        {FIRST_VECTOR_PHYSICS_WAVE_TYPE, false}};
  std::string with_colour[2];
  for (const Case& c : cases) {
    wave_type(hs) = c.wave_type;
    char* text = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&text, &len);
    f_fset_hyper_surf_color(f, hs);
    // Closing the stream brings text and len up to date, so they may be read only after it; the
    // buffer then belongs to the caller and is freed at the end of each pass.
    fclose(f);
    EXPECT_EQ(len > 0, c.colours) << c.wave_type;
    if (c.wave_type == NEUMANN_BOUNDARY) with_colour[0] = std::string(text, len);
    if (c.wave_type == FIRST_PHYSICS_WAVE_TYPE) with_colour[1] = std::string(text, len);
    free(text);
  }
  // Writing something is not enough: a Neumann boundary and the first physics wave type must also
  // get different output.
  EXPECT_NE(with_colour[0], with_colour[1]);
}

}  // namespace
