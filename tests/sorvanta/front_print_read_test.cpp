// Front data in the interface print and its reader: round trips of two-dimensional front interfaces
// with state sizes 0 and 16 in text and binary, the wave-type and node-type names and their readers,
// rigid-body data of a surface, a state size of 0 passing over a boundary-state block, damaged
// blocks, and the print's fatal forms.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_plain_grid.h"

namespace {

using FrontPrintRead = FrontTest;
using FrontPrintReadDeathTest = FrontTest;

// No interface is passed, so the node goes to the current one; the callers here run make_interface
// first for that reason. The front type has to be set by hand: an untyped node prints as ERROR and
// stops the reader, which the death test below relies on.
NODE* front_node(double x, double y, int type) {
  double c[2] = {x, y};
  NODE* n = make_node(Point(c));
  node_type(n) = type;
  return n;
}

// Builds the curve from start to end through the interior points in the given order. Passing the
// same node twice gives a closed curve, and an empty list leaves a single bond.
CURVE* front_curve(NODE* start, NODE* end, const std::vector<std::pair<double, double>>& interior,
                   COMPONENT neg, COMPONENT pos, int wave) {
  CURVE* c = make_curve(neg, pos, start, end);
  for (const auto& xy : interior) {
    double crd[2] = {xy.first, xy.second};
    // Splitting the last bond each time keeps the points in order, since the new last bond runs
    // from the inserted point to the end node. Three interior points thus give four bonds.
    insert_point_in_bond(Point(crd), c->last, c);
  }
  wave_type(c->hs) = wave;
  return c;
}

// A two-dimensional front interface carrying every kind of front data the print holds: node types, a
// Dirichlet boundary curve with a boundary-state index, a movable body with its rigid-body data and
// specialised functions, a mono-component physical curve, excluded components, a computational grid
// and a boundary-state table with a state, an entry without one and an empty slot.
INTERFACE* sample_front_interface(size_t sizest) {
  // The state size has to be set before make_interface, so that the interface is made with it.
  set_size_of_intfc_state(sizest);
  INTERFACE* intfc = make_interface(2);
  RECT_GRID grid = plain_grid(0, 0, 1, 1, 10, 10);
  topological_grid(intfc) = grid;
  // Bounds and cell counts differ from those of the topological grid on purpose: a reader that
  // mixed up the two grids would fail the comparison of L, U and gmax in expect_same_front_data.
  RECT_GRID comp_grid = plain_grid(-0.5, 0, 1.5, 1, 20, 8);
  set_computational_grid(intfc, &comp_grid);

  NODE* a = front_node(0, 0, FIXED_NODE);
  NODE* b = front_node(1, 0, DIRICHLET_NODE);
  NODE* c = front_node(0.25, 0.25, CLOSED_NODE);
  NODE* d = front_node(0.5, 0.5, SOURCE_NODE);
  NODE* e = front_node(0.75, 0.5, SINK_NODE);
  // The order in which the curves are made matters to the tests: this one is curve 0 in the
  // printed boundary-state index, and the body made next is looked up as curves[1]. It lies on y =
  // 0, so it also stands for the lower y side when side types are taken from curves.
  CURVE* edge = front_curve(a, b, {{0.5, 0.0}}, 3, 4, DIRICHLET_BOUNDARY);
  set_is_bdry(edge);
  // Refers to slot 2 of the boundary-state table, which is filled at the end of this function.
  bstate_index(edge->hs) = 2;
  Hs_flag(edge->hs, 0) = 1;
  Hs_flag(edge->hs, 2) = 1;  // not printed
  redistribution_direction(edge->hs) = BACKWARD_REDISTRIBUTION;

  CURVE* body = front_curve(c, c, {{0.5, 0.25}, {0.5, 0.4}, {0.25, 0.4}}, 1, 2, MOVABLE_BODY_BOUNDARY);
  HYPER_SURF* hs = body->hs;
  body_index(hs) = 3;
  total_mass(hs) = 2.5;
  mom_inertial(hs) = 0.1;
  center_of_mass(hs)[0] = 0.375;
  // A third has no exact binary or short decimal form. The values are compared with EXPECT_EQ
  // after reading, so a text print that dropped digits would show up here, as it would with 0.1
  // and -1e-7.
  center_of_mass(hs)[1] = 1.0 / 3.0;
  center_of_mass_velo(hs)[0] = -1e-7;
  center_of_mass_velo(hs)[1] = 4;
  rotation_center(hs)[0] = 0.3;
  rotation_center(hs)[1] = 0.35;
  angular_velo(hs) = 0.7;
  motion_type(hs) = ROTATION;
  // Setting by name fills the function pointer and the recorded name together. The name is what
  // the print shows, and the reader has to turn it back into the same pointer.
  f_set_normal_function("f_wlsp_normal", &hypersurface_normal(hs),
                        (const char**)&hypersurface_normal_name(hs), intfc);
  f_set_tangent_function("f_lagrangian_tangent", &curve_tangent_function(body),
                         (const char**)&curve_tangent_function_name(body), intfc);

  // Equal components on both sides make this the mono-component curve that the mono_comp_curves
  // check looks for after the read.
  front_curve(d, e, {}, 5, 5, FIRST_SCALAR_PHYSICS_WAVE_TYPE);
  exclude_comp(5, intfc);
  exclude_comp(9, intfc);

  // The entry added at index 0 has no state and no function yet, so it prints as NONE. Index 1 is
  // skipped and stays an empty slot, which must read back as a null entry and not as an entry
  // without a state.
  BOUNDARY_STATE bstate = {};
  bstate._fprint_boundary_state_data = f_fprint_boundary_state_data;
  add_bstate_to_list(&bstate, intfc, 0);
  // Two doubles make up the 16 bytes of the larger state size the tests use.
  double values[2] = {1.5, -2.0 / 7.0};
  bstate._boundary_state = values;
  bstate._boundary_state_function = fixed_boundary_state;
  bstate._boundary_state_function_name = const_cast<char*>("fixed_boundary_state");
  add_bstate_to_list(&bstate, intfc, 2);
  return intfc;
}

std::string print_read_of(INTERFACE* intfc) {
  return printed([&](FILE* file) { fprint_interface(file, intfc); });
}

// Everything the front part of a two-dimensional print carries, in list order.
struct FrontData {
  std::vector<int> node_types;
  // flags takes two values per curve, flag 0 and then flag 2, so it is twice as long as waves.
  // bstate_indices has values for Dirichlet curves alone, and its positions therefore do not match
  // those of waves.
  std::vector<int> waves, flags, directions, bstate_indices;
  std::vector<std::string> normals, tangents;
  // Eleven values for each movable body, one body after the other; whole numbers are stored as
  // doubles so that one vector comparison covers them all.
  std::vector<double> body;
  std::vector<int> excluded;
  RECT_GRID grid;

  explicit FrontData(INTERFACE* intfc) : grid(*computational_grid(intfc)) {
    // The lists end with a null pointer, and the list itself may be null when the interface has no
    // nodes; the test on n covers that case. The curve loop does the same.
    for (NODE** n = intfc->nodes; n && *n; ++n) node_types.push_back(node_type(*n));
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      HYPER_SURF* hs = (*c)->hs;
      waves.push_back(wave_type(hs));
      flags.push_back(Hs_flag(hs, 0));
      flags.push_back(Hs_flag(hs, 2));
      directions.push_back(redistribution_direction(hs));
      if (wave_type(hs) == DIRICHLET_BOUNDARY) bstate_indices.push_back(bstate_index(hs));
      // A null name means no specialised function. It is replaced by a word because a std::string
      // must not be built from a null pointer.
      normals.push_back(hypersurface_normal_name(hs) ? hypersurface_normal_name(hs) : "none");
      tangents.push_back(curve_tangent_function_name(*c) ? curve_tangent_function_name(*c) : "none");
      if (wave_type(hs) != MOVABLE_BODY_BOUNDARY) continue;
      body.insert(body.end(), {(double)body_index(hs), total_mass(hs), mom_inertial(hs),
                               center_of_mass(hs)[0], center_of_mass(hs)[1], center_of_mass_velo(hs)[0],
                               center_of_mass_velo(hs)[1], rotation_center(hs)[0], rotation_center(hs)[1],
                               angular_velo(hs), (double)motion_type(hs)});
    }
    const COMPONENT_LIST& list = excluded_comps(intfc);
    excluded.assign(list.comps, list.comps + list.num_comps);
  }
};

// Compares two interfaces through their FrontData, with the read one first. Doubles are compared
// for equality without a tolerance, so text has to carry them as faithfully as binary. The flags
// are left out of the vector comparisons because flag 2 is meant to differ.
void expect_same_front_data(INTERFACE* read, INTERFACE* source, const std::string& name) {
  FrontData a(read), b(source);
  EXPECT_EQ(a.node_types, b.node_types) << name;
  EXPECT_EQ(a.waves, b.waves) << name;
  EXPECT_EQ(a.directions, b.directions) << name;
  EXPECT_EQ(a.bstate_indices, b.bstate_indices) << name;
  EXPECT_EQ(a.normals, b.normals) << name;
  EXPECT_EQ(a.tangents, b.tangents) << name;
  EXPECT_EQ(a.body, b.body) << name;
  EXPECT_EQ(a.excluded, b.excluded) << name;
  EXPECT_EQ(a.grid.dim, b.grid.dim) << name;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a.grid.L[i], b.grid.L[i]) << name;
    EXPECT_EQ(a.grid.U[i], b.grid.U[i]) << name;
    EXPECT_EQ(a.grid.gmax[i], b.grid.gmax[i]) << name;
  }
  // Only the first flag travels.
  for (size_t i = 0; i < a.flags.size(); i += 2) {
    // The step of two visits one curve per turn. For the boundary curve the source pair is (1, 1)
    // and the pair read back must be (1, 0).
    EXPECT_EQ(a.flags[i], b.flags[i]) << name;
    EXPECT_EQ(a.flags[i + 1], 0) << name;
  }
}

// Four rounds, each state size in text and in binary. The reader is not told which form it gets
// and has to find out from the data.
TEST_F(FrontPrintRead, RoundTripsTheFrontDataInTextAndBinary) {
  for (size_t sizest : {0, 16})
    for (int binary : {NO, YES}) {
      std::string name = std::to_string(sizest) + (binary ? " binary" : " text");
      SCOPED_TRACE(name);
      // The hooks hold data shared between interfaces, such as the boundary-state table and the
      // default normal function, and the round changes them. Setting them up anew keeps one round
      // from deciding the next.
      reset_front_intfc_for_tests();
      for (int dim = 1; dim <= 3; ++dim) f_set_interface_hooks(dim, NULL);
      INTERFACE* source = sample_front_interface(sizest);
      // Binary output is a global switch. It is turned on for this one print and off again right
      // after, so that later prints are text.
      set_binary_output(binary);
      std::string text = print_read_of(source);
      set_binary_output(NO);
      // Read into a fresh table, so that every entry read is the reader's work.
      f_user_hook(2)->_bstates = NULL;
      // The source still refers to its old table, and its entry 2 is compared with the read one
      // below. Had both shared a table, that comparison would hold a state against itself.
      new_bstate_table(f_user_hook(2), DEFAULT_NUM_BSTATES);
      INTERFACE* read = read_interface_from(text, sizest);
      ASSERT_NE(read, nullptr);
      expect_same_front_data(read, source, name);
      EXPECT_EQ(mono_comp_curves(read), YES);
      // The default two-dimensional normal is recorded as first_order_normal2d and read back as it,
      // here and for interfaces made later.
      EXPECT_EQ(interface_normal_function(read), first_order_normal2d);
      EXPECT_STREQ(interface_normal_function_name(read), "first_order_normal2d");
      EXPECT_EQ(f_user_hook(2)->normal_function, first_order_normal2d);
      EXPECT_EQ(interface_tangent_function(read), f_tangent);
      EXPECT_EQ(hypersurface_normal(read->curves[1]->hs), f_wlsp_normal);
      EXPECT_EQ(curve_tangent_function(read->curves[1]), f_lagrangian_tangent);

      BOUNDARY_STATE* empty = bstate_of_index(read, 0);
      BOUNDARY_STATE* fixed = bstate_of_index(read, 2);
      EXPECT_EQ(bstate_of_index(read, 1), nullptr);
      if (sizest == 0) {  // no boundary state is read
        // With state size 0 the reader passes over the table block, so the fresh table stays empty
        // even at the indices the source had filled. The checks on the entries' contents are then
        // skipped.
        EXPECT_EQ(empty, nullptr);
        EXPECT_EQ(fixed, nullptr);
        continue;
      }
      // Entry 0 must exist although it has no state; this is what sets it apart from the empty
      // slot at index 1.
      ASSERT_NE(empty, nullptr);
      EXPECT_EQ(boundary_state(empty), nullptr);
      EXPECT_EQ(boundary_state_function(empty), nullptr);
      EXPECT_EQ(boundary_state_function_name(empty), nullptr);
      ASSERT_NE(fixed, nullptr);
      ASSERT_NE(boundary_state(fixed), nullptr);
      // Compares all 16 bytes, so -2/7 has to come back bit for bit from text too.
      EXPECT_EQ(std::memcmp(boundary_state(fixed), boundary_state(bstate_of_index(source, 2)), 16), 0);
      EXPECT_EQ(boundary_state_function(fixed), fixed_boundary_state);
      EXPECT_STREQ(boundary_state_function_name(fixed), "fixed_boundary_state");
    }
}

// Each string is searched for on its own, so the order of the blocks is not checked. Strings of
// several lines do fix what follows directly on what, as for the two excluded components.
TEST_F(FrontPrintRead, PrintsEveryFrontBlockWithItsLabels) {
  INTERFACE* intfc = sample_front_interface(16);
  std::string text = print_read_of(intfc);
  for (const char* line :
       {"Interface normal function = first_order_normal2d\n", "Interface tangent function = f_tangent\n",
        "num_bstates = 6\n",
        "Boundary state data for index 0\nBoundary state: NONE\nBoundary state function = NONE\n",
        "No boundary state data for index 1\n", "Boundary state function = fixed_boundary_state\n",
        "Number of excluded components = 2\nExcluded component 0 = 5\nExcluded component 1 = 9\n",
        "Boundary state index for curve 0 = 2\n", "\t\tnode->type = FIXED_NODE\n",
        "\tcurve->wave_type = MOVABLE_BODY_BOUNDARY\n", "\tHs_flag(curve) = 1\n",
        "\tredistribution_direction = BACKWARD_REDISTRIBUTION\n",
        "\tSpecialized curve normal function = f_wlsp_normal\n",
        "\tSpecialized curve tangent function = f_lagrangian_tangent\n",
        "\tSpecialized curve tangent function = none\n", "\tBody index = 3\n", "\tMotion type = 3\n",
        "\t\t\tInterface Computational Grid:\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The text is written with 16-byte states and read with size 0. The reader has to get past the
// states it does not want and still deliver the excluded components and the Dirichlet index.
TEST_F(FrontPrintRead, StateSizeZeroPassesOverABoundaryStateBlock) {
  INTERFACE* source = sample_front_interface(16);
  std::string text = print_read_of(source);
  // The source shares its table with every interface made after it: a read of the block would
  // replace the entry's state.
  Locstate kept = boundary_state(bstate_of_index(source, 2));
  INTERFACE* read = read_interface_from(text, 0);
  ASSERT_NE(read, nullptr);
  // Compares pointers, not contents: a state read from the text would hold equal values, so
  // comparing contents could miss that it had been replaced.
  EXPECT_EQ(boundary_state(bstate_of_index(source, 2)), kept);
  EXPECT_EQ(FrontData(read).excluded, (std::vector<int>{5, 9}));
  EXPECT_EQ(FrontData(read).bstate_indices, std::vector<int>{2});
}

TEST_F(FrontPrintRead, AnInterfaceWithoutDirichletCurvesReadsNoBoundaryStateText) {
  set_size_of_intfc_state(16);
  INTERFACE* intfc = make_interface(2);
  topological_grid(intfc) = plain_grid(0, 0, 1, 1, 4, 4);  // the computational grid stays unset
  NODE* n = front_node(0, 0, CLOSED_NODE);
  front_curve(n, n, {{1, 0}, {1, 1}}, 1, 2, FIRST_PHYSICS_WAVE_TYPE);
  std::string text = print_read_of(intfc);
  // The closing label followed at once by two blank lines shows that no table is printed. The next
  // search does the same for the index block, whose opening and closing lines must touch although
  // the interface has a curve.
  EXPECT_NE(text.find("End interface normal and tangent operators\n\n\n"), std::string::npos);
  EXPECT_NE(text.find("Hypersurface Dirichlet boundary state information for interface 1\n"
                      "End hypersurface Dirichlet boundary state information"),
            std::string::npos);
  INTERFACE* read = read_interface_from(text, 16);
  ASSERT_NE(read, nullptr);
  // A computational grid that was never set keeps dimension 0 through the round trip, while the
  // topological grid is restored.
  EXPECT_EQ(computational_grid(read)->dim, 0);
  EXPECT_EQ(topological_grid(read).gmax[0], 4);
}

// Each case damages one place of an otherwise good print. The reader has to report failure by
// returning null, not by stopping the program or by using a negative count as a size.
TEST_F(FrontPrintRead, DamagedBlocksFailTheRead) {
  std::string text = print_read_of(sample_front_interface(16));
  struct Case {
    const char* name;
    const char* from;
    const char* to;
  } cases[] = {
      {"no end of the excluded list", "End Excluded Components List", "Ended"},
      {"negative excluded count", "Number of excluded components = 2", "Number of excluded components = -2"},
      {"negative table size", "num_bstates = 6", "num_bstates = -6"},
      {"index below -1", "Boundary state index for curve 0 = 2", "Boundary state index for curve 0 = -2"},
      {"no wave type", "curve->wave_type", "curve->wavetype"}};
  for (const Case& c : cases) {
    std::string damaged = text;
    size_t at = damaged.find(c.from);
    // Guards against a case that tests nothing: if a label of the print changed, the text would
    // stay undamaged.
    ASSERT_NE(at, std::string::npos) << c.name;
    damaged.replace(at, std::strlen(c.from), c.to);
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_interface_from(damaged, 16), nullptr) << c.name;
    testing::internal::GetCapturedStdout();
  }
  // A print that ends inside the table.
  std::string cut = text.substr(0, text.find("No boundary state data for index 1"));
  // The text ends after entry 0 although num_bstates announced 6, so the reader runs out of input
  // inside the table. The capture keeps its messages out of the test output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_interface_from(cut, 16), nullptr);
  testing::internal::GetCapturedStdout();
}

// The print with its boundary-state table block replaced by `block`.
std::string with_table_block(const std::string& text, const std::string& block) {
  // Finds the opening line: the closing label contains the same words but comes later, and find
  // returns the first match. Both labels must be in the text, and the closing one is expected with
  // interface number 1. The cut includes the closing line's newline, so an empty block leaves no
  // trace.
  size_t start = text.find("Boundary state data for interface");
  const char* end_label = "End Boundary state data for interface 1\n";
  size_t end = text.find(end_label) + std::strlen(end_label);
  return text.substr(0, start) + block + text.substr(end);
}

// Without a table block the reader has to work out the side types from the curves marked as
// boundary. The sample already has a Dirichlet curve on y = 0; the Neumann curve added here spans
// y = 1, and no curve lies on the x sides.
TEST_F(FrontPrintRead, OlderPrintsTakeSideTypesFromBoundaryCurves) {
  INTERFACE* source = sample_front_interface(16);
  NODE* p = front_node(0, 1, NEUMANN_NODE);
  NODE* q = front_node(1, 1, NEUMANN_NODE);
  set_is_bdry(front_curve(p, q, {}, 2, 7, NEUMANN_BOUNDARY));
  std::string text = with_table_block(print_read_of(source), "");
  // The source's own entry 2 would otherwise still be in the shared table and hide that the print
  // carried none.
  f_user_hook(2)->_bstates = NULL;
  new_bstate_table(f_user_hook(2), DEFAULT_NUM_BSTATES);
  INTERFACE* read = read_interface_from(text, 16);
  ASSERT_NE(read, nullptr);
  // The first index is the direction and the second the side, 0 for lower and 1 for upper.
  EXPECT_EQ(read->rect_bdry_type[1][1], NEUMANN_BOUNDARY);       // upper y: one Neumann curve
  EXPECT_EQ(read->rect_bdry_type[1][0], UNKNOWN_BOUNDARY_TYPE);  // lower y: a Dirichlet curve
  EXPECT_EQ(read->rect_bdry_type[0][0], UNKNOWN_BOUNDARY_TYPE);  // no curve
  // The Dirichlet curve still names index 2, but with the table cut out of the print nothing fills
  // that slot.
  EXPECT_EQ(bstate_of_index(read, 2), nullptr);
}

// An older form of the block lists states by side of the rectangle instead of by table index. The
// reader has to move them into the table.
TEST_F(FrontPrintRead, OlderPrintsCarryRectangularDirichletStates) {
  INTERFACE* source = sample_front_interface(16);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) source->rect_bdry_type[i][j] = SUBDOMAIN_BOUNDARY;
  // The lower y side is the one Dirichlet side, matching the single state in the old block.
  source->rect_bdry_type[1][0] = DIRICHLET_BOUNDARY;
  std::string old_block =
      "Dirichlet rectangular boundary state information \n"
      "Rect boundary state information for the lower y side\n"
      "State information for state 0x1 - 0.5 -0.25\n"
      "Rect boundary state function = fixed_boundary_state\n"
      "End Dirichlet rectangular boundary state information\n";
  std::string text = with_table_block(print_read_of(source), old_block);
  f_user_hook(2)->_bstates = NULL;
  new_bstate_table(f_user_hook(2), DEFAULT_NUM_BSTATES);
  INTERFACE* read = read_interface_from(text, 16);
  ASSERT_NE(read, nullptr);
  // Lower y is direction 1, side 0, and its state is found at index 2 * 1 + 0 = 2.
  BOUNDARY_STATE* entry = bstate_of_index(read, 2);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(boundary_state(entry), nullptr);
  EXPECT_EQ(values(boundary_state(entry))[0], 0.5);
  EXPECT_EQ(values(boundary_state(entry))[1], -0.25);
  EXPECT_EQ(boundary_state_function(entry), fixed_boundary_state);

  // Without its closing line the block fails the read.
  std::string unclosed = text;
  // Swaps three characters for three, so nothing but the closing label changes.
  unclosed.replace(unclosed.find("End Dirichlet rectangular"), 3, "Xnd");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_interface_from(unclosed, 16), nullptr);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
}

TEST_F(FrontPrintRead, WaveTypeNamesReadBack) {
  struct Case {
    int type;
    const char* name;
  } cases[] = {{PASSIVE_BOUNDARY, "PASSIVE_BOUNDARY"},
               {DIRICHLET_BOUNDARY, "DIRICHLET_BOUNDARY"},
               {NEUMANN_BOUNDARY, "NEUMANN_BOUNDARY"},
               {MOVABLE_BODY_BOUNDARY, "MOVABLE_BODY_BOUNDARY"},
               {GROWING_BODY_BOUNDARY, "GROWING_BODY_BOUNDARY"},
               {FIRST_PHYSICS_WAVE_TYPE, "FIRST_PHYSICS_WAVE_TYPE"},
               {ELASTIC_BOUNDARY, "ELASTIC_BOUNDARY"},
               {FIRST_SCALAR_PHYSICS_WAVE_TYPE, "FIRST_SCALAR_PHYSICS_WAVE_TYPE"},
               {FIRST_VECTOR_PHYSICS_WAVE_TYPE, "FIRST_VECTOR_PHYSICS_WAVE_TYPE"},
               {SUBDOMAIN_BOUNDARY, "SUBDOMAIN_BOUNDARY"},
               {REFLECTION_BOUNDARY, "REFLECTION_BOUNDARY"}};
  INTERFACE* intfc = make_interface(2);
  for (const Case& c : cases) {
    EXPECT_STREQ(f_wave_type_as_string(c.type), c.name);
    EXPECT_EQ(f_read_wave_type_from_string(c.name, intfc), c.type) << c.name;
  }
  // The unknown type is not symmetric: it prints as UNKNOWN_WAVE_TYPE, and that text is read as
  // UNKNOWN_BOUNDARY_TYPE. A number without a name, such as 77, is printed with a marker.
  EXPECT_STREQ(f_wave_type_as_string(UNKNOWN_WAVE_TYPE), "UNKNOWN_WAVE_TYPE");
  EXPECT_STREQ(f_wave_type_as_string(77), "77 -- ** UNKNOWN wave type**");
  // Reading ignores case, and the first two letters are enough to tell PASSIVE_BOUNDARY.
  for (const char* text : {"pa", "Pa", "PA", "pAsSiVe_BoUnDaRy"})
    EXPECT_EQ(f_read_wave_type_from_string(text, intfc), PASSIVE_BOUNDARY) << text;
  // A single letter is enough for these. The check asks that some type is recognised, not which
  // one.
  for (const char* text : {"D", "n", "m", "g", "e"})
    EXPECT_NE(f_read_wave_type_from_string(text, intfc), UNKNOWN_BOUNDARY_TYPE) << text;
  EXPECT_EQ(f_read_wave_type_from_string("UNKNOWN_WAVE_TYPE", intfc), UNKNOWN_BOUNDARY_TYPE);
  // Text before and after the name is optional: a null pointer for either prints nothing in its
  // place.
  EXPECT_EQ(printed([&](FILE* f) { f_fprint_wave_type(f, "<", NEUMANN_BOUNDARY, ">", intfc); }),
            "<NEUMANN_BOUNDARY>");
  EXPECT_EQ(printed([&](FILE* f) { f_fprint_wave_type(f, NULL, NEUMANN_BOUNDARY, NULL, intfc); }),
            "NEUMANN_BOUNDARY");
}

TEST_F(FrontPrintRead, NodeAndCurveTypeNamesReadBack) {
  for (int dim : {2, 3}) {
    INTERFACE* intfc = make_interface(dim);
    // Walks the types by number, so those from PASSIVE_HSBDRY to MONO_COMP_HSBDRY must be
    // consecutive and each have a name.
    for (int type = PASSIVE_HSBDRY; type <= MONO_COMP_HSBDRY; ++type) {
      std::string name = printed([&](FILE* f) { f_fprint_hsbdry_type(f, NULL, type, NULL, intfc); });
      // The same type is named as a node in two dimensions and as a hypersurface boundary in
      // three, so the last 4 or 6 characters are compared. Both forms must read back to the same
      // number.
      EXPECT_EQ(name.substr(name.size() - (dim == 2 ? 4 : 6)), dim == 2 ? "NODE" : "HSBDRY") << name;
      EXPECT_EQ(f_read_hsbdry_type_from_string(name.c_str(), intfc), type) << name;
    }
    EXPECT_EQ(printed([&](FILE* f) { f_fprint_hsbdry_type(f, NULL, UNKNOWN_HSBDRY_TYPE, NULL, intfc); }),
              "UNKNOWN_HSBDRY_TYPE\t\t");
    EXPECT_EQ(printed([&](FILE* f) { f_fprint_hsbdry_type(f, "[", -1, "]", intfc); }), "[ERROR\t\t]");
  }
  INTERFACE* intfc = current_interface();
  // Names are matched by their leading letters, so a word that is no type name can still be taken
  // for one. PX, in contrast, stops the program in the death test below.
  EXPECT_EQ(f_read_hsbdry_type_from_string("PEANUT", intfc), SUBDOMAIN_HSBDRY);
  EXPECT_EQ(f_read_hsbdry_type_from_string("NEUMANN_C", intfc), 32);
}

// EXPECT_EXIT runs its statement in a child process, so the interfaces made here stay usable after
// each stop. The message is matched as a regular expression against stderr, hence the escaped
// parentheses further down.
TEST_F(FrontPrintReadDeathTest, UnknownTypeNamesAndOldPrintsStop) {
  INTERFACE* intfc = make_interface(2);
  for (const char* text : {"UNKNOWN_HSBDRY_TYPE", "ERROR", "NEUMANN", "N", "", "PX", "SX", "x"})
    EXPECT_EXIT(f_read_hsbdry_type_from_string(text, intfc), testing::ExitedWithCode(255),
                "unknown hypersurface boundary type")
        << text;
  INTERFACE* one = make_interface(1);
  EXPECT_EXIT(f_fprint_hsbdry_type(stdout, NULL, FIXED_HSBDRY, NULL, one), testing::ExitedWithCode(255),
              "ERROR in f_fprint_hsbdry_type\\(\\), invalid dimension 1");

  // A node whose type was never set prints as ERROR and stops the reader.
  INTERFACE* untyped = make_interface(2);
  double c[2] = {0, 0};
  NODE* n = make_node(Point(c));
  front_curve(n, n, {{1, 0}, {1, 1}}, 1, 2, FIRST_PHYSICS_WAVE_TYPE);
  std::string text = print_read_of(untyped);
  EXPECT_EXIT(read_interface_from(text, 0), testing::ExitedWithCode(255),
              "unknown hypersurface boundary type ERROR");

  // With a valid type the reader gets past the node, so that the next stop comes from the changed
  // label and not from the node again.
  node_type(n) = CLOSED_NODE;
  text = print_read_of(untyped);
  std::string old = text;
  // The 22 characters are the length of the label's first two words, and the replacement is just
  // as long. The closing label begins with a small h and is not touched.
  old.replace(old.find("Hypersurface Dirichlet"), 22, "Hypersurface Xirichlet");
  // This message goes to stdout, so the child sends stdout to stderr, where EXPECT_EXIT looks for
  // it.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        read_interface_from(old, 0);
      },
      testing::ExitedWithCode(255), "old stype, no longer supported!");
}

// Prints and reads just the front part of a surface, not a whole interface: s is the source, and t
// is a second, bare surface that receives the data.
TEST_F(FrontPrintRead, SurfaceBodyDataRoundTripsWithThreeComponents) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  SURFACE* t = make_surface(1, 2, NULL, NULL);
  ASSERT_NE(s, nullptr);
  HYPER_SURF* hs = s->hs;
  wave_type(hs) = MOVABLE_BODY_BOUNDARY;
  body_index(hs) = 4;
  total_mass(hs) = 3;
  mom_inertial(hs) = 0.25;
  for (int i = 0; i < 3; ++i) {
    center_of_mass(hs)[i] = 0.1 * (i + 1);
    center_of_mass_velo(hs)[i] = -0.5 * i;
    // The rotation axis is (0, 0, 1). The vectors have a different value in each place, with a
    // centre of rotation of 1/3, 1/4 and 1/5, so swapped, missing or rounded components are
    // noticed.
    rotation_direction(hs)[i] = (i == 2) ? 1 : 0;
    rotation_center(hs)[i] = 1.0 / (i + 3);
  }
  angular_velo(hs) = 2;
  motion_type(hs) = FREE_MOTION;
  f_set_normal_function("f_plane_fit_normal3d", &hypersurface_normal(hs),
                        (const char**)&hypersurface_normal_name(hs), intfc);
  std::string text = printed([&](FILE* f) { f_user_fprint_surface(f, s); });
  EXPECT_NE(text.find("\tRotation direction = "), std::string::npos);
  FILE* file = file_with(text);
  IO_TYPE io;
  // Has to come before the read: it fills in io, through which the reader gets at the file.
  determine_io_type(file, &io);
  f_user_read_print_surface(t, &io, NO);
  std::fclose(file);
  HYPER_SURF* rd = t->hs;
  EXPECT_EQ(wave_type(rd), MOVABLE_BODY_BOUNDARY);
  EXPECT_EQ(body_index(rd), 4);
  EXPECT_EQ(total_mass(rd), 3);
  EXPECT_EQ(mom_inertial(rd), 0.25);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(center_of_mass(rd)[i], center_of_mass(hs)[i]);
    EXPECT_EQ(center_of_mass_velo(rd)[i], center_of_mass_velo(hs)[i]);
    EXPECT_EQ(rotation_direction(rd)[i], rotation_direction(hs)[i]);
    EXPECT_EQ(rotation_center(rd)[i], rotation_center(hs)[i]);
  }
  EXPECT_EQ(angular_velo(rd), 2);
  EXPECT_EQ(motion_type(rd), FREE_MOTION);
  EXPECT_EQ(hypersurface_normal(rd), f_plane_fit_normal3d);
}

TEST_F(FrontPrintRead, NodeTypePromptGivesUpAtTheSixthInvalidAnswer) {
  INTERFACE* intfc = make_interface(2);
  double c[2] = {0, 0};
  NODE* n = make_node(Point(c));
  // The dispatcher answers -3 for no interface; the prompt reads through the interface's slot, so an
  // invalid answer is one the slot reads as UNKNOWN_HSBDRY_TYPE.
  f_user_interface(intfc).read_hsbdry_type_from_string = [](const char* text, INTERFACE*) {
    // Any answer starting with C counts as a closed node and everything else as invalid, so the
    // test controls how often the prompt has to ask again.
    return (text[0] == 'C') ? (int)CLOSED_HSBDRY : (int)UNKNOWN_HSBDRY_TYPE;
  };
  {
    // Two invalid answers are followed by a valid one, so the prompt must warn, ask again and then
    // succeed.
    sorvanta_test::StdinFeed feed("x\nx\nC\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(f_user_read_node(n), YES);
    EXPECT_EQ(node_type(n), CLOSED_HSBDRY);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING in f_user_read_node(), Invalid node type, enter another value"),
              std::string::npos);
  }
  {
    // Seven invalid lines are one more than the prompt accepts, so it gives up because of its
    // limit and not because the input has run out.
    sorvanta_test::StdinFeed feed("x\nx\nx\nx\nx\nx\nx\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(f_user_read_node(n), NO);
    testing::internal::GetCapturedStdout();
  }
}

}  // namespace
