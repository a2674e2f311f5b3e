// Starting a front: the command line, the start-up from a basic-data record, from a restart file and
// by dialogue, and the state initialiser.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

using sorvanta_test::read_file;
using sorvanta_test::StdinFeed;
using sorvanta_test::TempDir;
using sorvanta_test::write_file;
using testing::ExitedWithCode;

// Runs front start-up from its three sources, a filled record, a restart file and answers on
// standard input, and compares the fields that result with expected values. Inputs that end the
// process run in a child through EXPECT_EXIT, so the test process goes on. The restart tests first
// start a front to get something to print, write it to a temporary directory, and then start again
// from that file. Start-up leaves process-wide state behind, so a second start in the same process
// follows a call to reset_front_for_tests. The last tests build curves on a started front and fill
// their states.
class StartUpTest : public FrontSetUpTest {};

// SV_Init over the given words (the program name first).
FRONT_BASIC_DATA init_with(std::vector<std::string> words) {
  // The pointers refer to the characters of words itself, which is this function's own copy and
  // lives until SV_Init has returned. The loop has to take each string by reference, as a pointer
  // into a loop copy would dangle.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  // The closing null is not counted, because the count passed on is words.size() and not
  // argv.size().
  argv.push_back(nullptr);
  FRONT_BASIC_DATA basic;
  // A field that SV_Init left unset would read as 0x5a bytes, which no expected default matches,
  // instead of as a zero that could pass for one.
  std::memset(&basic, 0x5a, sizeof(basic));
  SV_Init((int)words.size(), argv.data(), &basic);
  return basic;
}

// The dimension and the input and restart names are not compared, so a pass says nothing about
// them.
void expect_defaults(const FRONT_BASIC_DATA& b) {
  EXPECT_STREQ(b.out_name, "intfc");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b.subdomains[i], 1);
  EXPECT_EQ(b.coordinate_system, 1);
  EXPECT_EQ(b.read_input, NO);
  EXPECT_EQ(b.RestartRun, NO);
}

TEST(SVInit, NoWordsOrOnlyTheProgramGiveTheDefaults) {
  FRONT_BASIC_DATA basic;
  std::memset(&basic, 0x5a, sizeof(basic));
  // With a count of 0 and a null vector there is not even a program name to read.
  SV_Init(0, NULL, &basic);
  expect_defaults(basic);
  expect_defaults(init_with({"example"}));
}

TEST(SVInit, OptionsFillTheRecord) {
  // The last pair, -q 5, has no expectation of its own: the run has to get past it and keep the
  // fields set by the options before it.
  FRONT_BASIC_DATA b =
      init_with({"example", "-d", "3", "-i", "in.txt", "-r", "restart", "-t", "120", "-q", "5"});
  EXPECT_EQ(b.dim, 3);
  EXPECT_EQ(b.read_input, YES);
  EXPECT_STREQ(b.in_name, "in.txt");
  EXPECT_EQ(b.RestartRun, YES);
  EXPECT_STREQ(b.restart_name, "restart");
  EXPECT_EQ(b.RestartStep, 120);
  // No -o is given, so the default name stands. Giving one would also move standard output, as the
  // output test below shows.
  EXPECT_STREQ(b.out_name, "intfc");
}

TEST(SVInit, CoordinateSystemFromTheFirstLetter) {
  const struct {
    const char* value;
    int system;
  } cases[] = {{"cylindrical", 2}, {"Cylindrical", 2}, {"Spherical", 3}, {"sph", 3}, {"x", 1}};
  // The rest of the word and the case of the letter do not matter: "sph" gives 3 just as
  // "Spherical" does. The letter x selects nothing, which leaves the default 1.
  for (const auto& c : cases)
    EXPECT_EQ(init_with({"example", "-c", c.value}).coordinate_system, c.system) << c.value;
}

TEST(SVInitDeathTest, MalformedCommandLinesPrintTheUsage) {
  const std::string usage = "Usage: example -d dimension -i input -o output\n";
  // Two hundred characters is more than the name options accept, and the three of them are tried
  // separately.
  const std::string long_name(200, 'n');
  const std::vector<std::vector<std::string>> lines = {
      {"example", "d", "2"},        {"example", "-d"},
      {"example", "-d", "2", "-i"}, {"example", "-i", long_name},
      {"example", "-r", long_name}, {"example", "-o", long_name}};
  for (const auto& words : lines) {
    // EXPECT_EXIT matches its pattern against the standard error of the child, so standard output
    // is sent there before the usage is printed.
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          init_with(words);
        },
        ExitedWithCode(1), usage);
  }
}

TEST(SVInitDeathTest, OutputOptionMakesTheDirectoryAndTakesStandardOutput) {
  TempDir dir;
  // The path lies two levels below the temporary directory, so making it means making its parent
  // too.
  const std::string out = dir.file("out/run");
  // SV_Init moves standard output for the whole process, so this runs in a child and the output of
  // the test program stays where it was.
  EXPECT_EXIT(
      {
        FRONT_BASIC_DATA b = init_with({"example", "-o", out});
        printf("later output to %s\n", b.out_name);
        fflush(stdout);
        exit(0);
      },
      ExitedWithCode(0), "");
  // The file is named after the last part of the path, so out/run gives run-output inside that
  // directory. Comparing the whole text also shows that nothing else was written to it.
  EXPECT_EQ(read_file(out + "/run-output"), "later output to " + out + "\n");
}

// ---------------------------------------------------------------------------------------------
// Start-up from the check case's record

TEST_F(StartUpTest, CheckCaseRecordGivesTheDefaultFront) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);

  ASSERT_NE(front.rect_grid, nullptr);
  EXPECT_EQ(front.rect_grid->dim, 2);
  EXPECT_EQ(front.rect_grid->gmax[0], 640);
  // The domain runs from -2.5 to 2.5, so 640 cells give a spacing of 5 / 640 = 0.0078125.
  EXPECT_DOUBLE_EQ(front.rect_grid->h[1], 5.0 / 640);
  EXPECT_EQ(front.out_name, basic.out_name);
  EXPECT_EQ(front.sizest, 0u);

  const TIME_STEP_CONTROL& t = front.Tstep;
  EXPECT_EQ(t.time_step_factor, 0.75);
  EXPECT_EQ(t.apply_cfl_at_nodes, YES);
  EXPECT_EQ(t.max_sep, 2.0);
  EXPECT_EQ(t.cfl_fudge, 1.1);
  EXPECT_EQ(t.frac_floor, 0.75);
  EXPECT_EQ(t.frac_ceil, 1.25);

  const REDISTRIBUTION_PARAMS& r = front.Redist;
  EXPECT_EQ(r.redistribution_mode, FULL_REDIST);
  EXPECT_EQ(r.curve_redist_options.full_curve_redist_version, EQUI_BOND_REDISTRIBUTE);
  EXPECT_EQ(r.curve_redist_func, full_redistribute);
  EXPECT_EQ(r.forward_cur_redist, equi_curve_redistribute);
  EXPECT_EQ(r.backward_cur_redist, backward_equi_curve_redistribute);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.frequency[i], 5);
  EXPECT_EQ(r.spacing[0], 0.75);
  EXPECT_EQ(r.spacing[1], 0.75);
  EXPECT_EQ(r.cos_big_angle[0], 1.0);
  EXPECT_EQ(r.cos_big_angle[1], 1.0);
  EXPECT_EQ(r.length, -HUGE_VAL);
  EXPECT_EQ(r.rect_bdry_redistribute, rect_bdry_redist2d);
  EXPECT_EQ(r.tracking_algorithm, 0);
  EXPECT_EQ(r.init_redistribute, f_init_redistribute);

  // The tangent function is held per dimension and not in the front. A record gives f_tangent
  // here, whereas an empty answer in the dialogue gives f_wlsp_tangent.
  EXPECT_EQ(f_user_hook(2)->tangent_function, f_tangent);
  EXPECT_EQ(front.advance_front, advance_front2d);
  EXPECT_EQ(front.max_front_time_step, f_max_front_time_step);
  ASSERT_NE(front.max_front_speed, nullptr);
  EXPECT_EQ(front.max_front_speed->_coords[0][0], 1e18);

  // There is a single subdomain, so its limits in x are those of the whole domain.
  ASSERT_NE(front.pp_grid, nullptr);
  EXPECT_EQ(front.pp_grid->nn, 1);
  EXPECT_EQ(front.pp_grid->dom[0][0], -2.5);
  EXPECT_EQ(front.pp_grid->dom[0][1], 2.5);

  INTERFACE* intfc = front.interf;
  ASSERT_NE(intfc, nullptr);
  EXPECT_EQ(intfc->dim, 2);
  // Start-up makes an interface without curves or nodes. A test that needs a curve adds it
  // afterwards, as square_front does.
  EXPECT_EQ(size_of_pointers(intfc->curves), 0);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 0);
  for (int i = 0; i < 2; ++i)
    for (int s = 0; s < 2; ++s) EXPECT_EQ(intfc->rect_bdry_type[i][s], 1);
  EXPECT_EQ(computational_grid(intfc)->gmax[0], 640);
  EXPECT_EQ(computational_grid(intfc)->U[1], 2.5);
  // From a record the topological grid has the same 640 cells as the computational one. After a
  // restart with periodic sides it is wider by the buffer cells, as tested further down.
  EXPECT_EQ(topological_grid(intfc).gmax[1], 640);
  EXPECT_EQ(front.tan_point_propagate, nullptr);
  EXPECT_EQ(front.rebuild_intfc_at_crossings, rebuild_intfc_at_crossings3d);
  delete_interface(front.interf);
}

// Each case spoils one thing and leaves the rest usable: a dimension of 4, no cells, or limits
// that coincide. The limits and cells of direction 1 stay those of the record, so the message has
// to name direction 0.
TEST_F(StartUpTest, RecordsWithoutAUsableGridEndTheRun) {
  const struct {
    int dim, gmax;
    double L, U;
    const char* message;
  } cases[] = {{4, 10, 0, 1, "ERROR in f_user_hook\\(\\), invalid dim 4"},
               {2, 0, 0, 1, "invalid computational grid in direction 0: L = 0, U = 1, gmax = 0"},
               {2, 10, 1, 1, "invalid computational grid in direction 0: L = 1, U = 1, gmax = 10"}};
  for (const auto& c : cases) {
    // The record is built anew for each case, so a bad value does not carry over to the next.
    // These errors end the run with status 255, where a bad command line ends it with 1.
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.dim = c.dim;
    basic.gmax[0] = c.gmax;
    basic.L[0] = c.L;
    basic.U[0] = c.U;
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          Front front = front_test::zero_front();
          SV_StartUp(&front, &basic);
        },
        ExitedWithCode(255), c.message);
  }
}

TEST_F(StartUpTest, NoNodeCflKeyTurnsOffCflAtNodes) {
  // The record start-up resets debugging, so the key is tried on the time-step default itself.
  FRONT_INIT_DATA init{};
  default_debug(0);
  add_to_debug("NoNdCFL");
  f_set_front_time_step_control_default(&init);
  EXPECT_EQ(init.tstep.apply_cfl_at_nodes, NO);
  // With the key gone the same record has to go back to YES, which shows that the key is looked up
  // on each call and that the earlier NO is overwritten.
  unset_debug();
  f_set_front_time_step_control_default(&init);
  EXPECT_EQ(init.tstep.apply_cfl_at_nodes, YES);
}

// ---------------------------------------------------------------------------------------------
// Restart

// A started two-dimensional front (20 x 20 cells) with one closed curve.
Front square_front(int periodic) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.gmax[0] = basic.gmax[1] = 20;
  // Both sides of a direction get the same type. In the restart tests the value 1 leads to buffer
  // cells, and 7 is read back as NEUMANN_BOUNDARY.
  for (int i = 0; i < 2; ++i) basic.boundary_types[i][0] = basic.boundary_types[i][1] = periodic ? 1 : 7;
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
  double c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // One node serves as start and end, which closes the curve. At this point it has a single bond
  // from the node to itself.
  NODE* n = make_node(Point(c[0]));
  CURVE* curve = make_curve(1, 2, n, n);
  // Inserting into the last bond keeps the corners in order: the node, c[1], c[2], c[3] and the
  // node again. Inserting into the first bond each time would reverse the three.
  for (int i = 1; i < 4; ++i) insert_point_in_bond(Point(c[i]), curve->last, curve);
  wave_type(curve->hs) = FIRST_PHYSICS_WAVE_TYPE;
  node_type(n) = CLOSED_NODE;
  return front;
}

// A front printout of a two-dimensional interface with one closed curve, behind a "Time Data" block.
std::string restart_text(const TempDir& dir, int periodic) {
  Front front = square_front(periodic);
  const std::string name = dir.file("restart.ts0000012");
  // The save file's layout: title, a block with the time data, then the interface print.
  FILE* file = fopen(name.c_str(), "w");
  // The title and blank lines come before the time data, so the restart has to search for the
  // block and cannot expect it at the top of the file.
  print_title(file, "some text first");
  fprintf(file, "\n\n\n\n");
  foutput(file);
  // Eighteen significant digits are enough to read any double back unchanged, so the restart test
  // can compare the time and the step with plain equality.
  fprintf(file, "\tTime Data:  t = %-24.18g j = %-10d dt = %-24.18g\n", 1.25, 12, 0.0625);
  fprintf(file, "\n#");
  fprint_interface(file, front.interf);
  Fclose(file);
  delete_interface(front.interf);
  return name;
}

// A restart run from the save file `restart_text` writes, on a fresh process state.
Front restarted(const TempDir& dir, int periodic) {
  const std::string name = restart_text(dir, periodic);
  // restart_text has started a front of its own in this process. What that left behind is cleared
  // once the file is written and before the second start-up.
  reset_front_for_tests();
  // The periodic argument does not reach this record, whose boundary types stay as they come. The
  // choice travels through the file alone, so the types found after the restart are those of the
  // print.
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.gmax[0] = basic.gmax[1] = 20;
  basic.RestartRun = YES;
  strcpy(basic.restart_name, name.c_str());
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
  return front;
}

TEST_F(StartUpTest, RestartTakesBackTimeStepAndInterface) {
  TempDir dir;
  Front front = restarted(dir, YES);
  EXPECT_EQ(front.time, 1.25);
  EXPECT_EQ(front.step, 12);
  EXPECT_EQ(front.dt, 0.0625);
  ASSERT_NE(front.interf, nullptr);
  ASSERT_EQ(size_of_pointers(front.interf->curves), 1);
  CURVE* c = front.interf->curves[0];
  // Four corners give five points, as the node counts once at the start and once at the end.
  EXPECT_EQ(c->num_points, 5);
  EXPECT_EQ(wave_type(c->hs), FIRST_PHYSICS_WAVE_TYPE);
  // Periodic sides get 4 buffer cells; the topological grid covers the virtual domain.
  const RECT_GRID* g = front.rect_grid;
  // The spacing is 0.25, so four buffer cells add 1 on each side and the virtual domain starts at
  // -3.5.
  const double h = 5.0 / 20;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(g->lbuf[i], 4);
    EXPECT_EQ(g->ubuf[i], 4);
    EXPECT_DOUBLE_EQ(g->VL[i], -2.5 - 4 * h);
  }
  const RECT_GRID& T = topological_grid(front.interf);
  EXPECT_DOUBLE_EQ(T.L[0], -2.5 - 4 * h);
  EXPECT_DOUBLE_EQ(T.U[1], 2.5 + 4 * h);
  // From -3.5 to 3.5 at a spacing of 0.25 there are 28 cells: the 20 of the domain and 4 on either
  // side.
  EXPECT_EQ(T.gmax[0], 28);
  delete_interface(front.interf);
}

TEST_F(StartUpTest, RestartWithoutBufferedSidesKeepsTheGrid) {
  TempDir dir;
  Front front = restarted(dir, NO);
  EXPECT_EQ(front.rect_grid->lbuf[0], 0);
  EXPECT_EQ(topological_grid(front.interf).gmax[0], 20);
  // The record passed to the restart still has its own boundary types, so this value shows that
  // the ones in the file prevail.
  EXPECT_EQ(front.interf->rect_bdry_type[0][0], NEUMANN_BOUNDARY);
  delete_interface(front.interf);
}

// A restart run from `name` ends with a message that matches `message`.
void expect_restart_ends(const std::string& name, const std::string& message) {
  // The failing start-up runs in the child, so one call can follow another without a reset. The
  // message is a regular expression that may match anywhere in the output, which is why callers
  // escape the parentheses.
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.RestartRun = YES;
  strcpy(basic.restart_name, name.c_str());
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        Front front = front_test::zero_front();
        SV_StartUp(&front, &basic);
      },
      ExitedWithCode(255), message);
}

TEST_F(StartUpTest, RestartFailuresEndTheRun) {
  TempDir dir;
  // The first text has the values but no heading. The one without t leaves out dt as well, because
  // "dt = 3" also contains the characters "t = ". A label followed by something that is not a
  // number, as in "t = x", gives the same message as a missing label.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"t = 1\nj = 2\ndt = 3\n", "can't read Time Data from restart file"},
      {"Time Data\nj = 2\n", "can't read t = "},
      {"Time Data\nt = 1\ndt = 3\n", "can't read j = "},
      {"Time Data\nt = 1\nj = 2\n", "can't read dt = "},
      {"Time Data\nt = x\nj = 2\ndt = 3\n", "can't read t = "},
      {"Time Data\nt = 1\nj = 2\ndt = 3\nno interface\n", "can't read the interface from restart file"},
  };
  for (const auto& c : cases) {
    const std::string name = dir.file("bad");
    write_file(name, c.text);
    SCOPED_TRACE(c.text);
    expect_restart_ends(name, std::string("ERROR in SV_StartUp\\(\\), ") + c.message);
  }
  expect_restart_ends(dir.file("missing"), "ERROR in SV_StartUp\\(\\), can't open restart file .*missing\n");
}

// The save print of a two-dimensional front cut just after its boundary types fails its read and the
// run ends naming the file; one with some other section where the cut is keeps the old-style stop.
TEST_F(StartUpTest, ASavePrintEndingAfterItsBoundaryTypesNamesTheFile) {
  TempDir dir;
  Front front = square_front(NO);
  SV_Save(&front, dir.path().c_str());
  delete_interface(front.interf);
  reset_front_for_tests();
  // The front has not advanced, so its step is 0 and the file name ends in seven zeros.
  const std::string name = dir.file("intfc-ts0000000");
  const std::string text = read_file(name);
  const size_t types = text.find("Rectangular Boundary Types for Interface");
  ASSERT_NE(types, std::string::npos);
  const size_t end_of_types = text.find("End Rectangular Boundary Types", types);
  ASSERT_NE(end_of_types, std::string::npos);
  // The cut falls after the newline of the closing line, so the boundary type section itself stays
  // complete and what follows it is the first thing to fail.
  const std::string cut = text.substr(0, text.find('\n', end_of_types) + 1);
  const std::string ends_early =
      "WARNING in f_user_read_print_interface\\(\\), the print ends before its hypersurface Dirichlet "
      "boundary state information\n.*ERROR in SV_StartUp\\(\\), can't read the interface from restart "
      "file " +
      name + "\n";
  // White space and the closing "End Interface" line count as the end of the print, so they give
  // the same warning and error as an empty tail.
  const struct {
    const char* tail;
    std::string message;
  } cases[] = {
      {"", ends_early},
      {"\n \t\nEnd Interface\n\n", ends_early},
      {"\nA section of another kind\n", "old stype, no longer supported!\n"},
  };
  for (const auto& c : cases) {
    write_file(name, cut + c.tail);
    SCOPED_TRACE(c.tail);
    expect_restart_ends(name, c.message);
  }
}

// ---------------------------------------------------------------------------------------------
// Start-up by dialogue

// Answers up to the boundary types of a 2-D 10 x 10 grid on [0, 1]^2.
std::string dialogue_head(const std::string& boundaries) {
  // Each line answers one question in turn, so adding or dropping one shifts the answers after it.
  // The boundary answers are passed in because their number varies: a periodic side also settles
  // the side opposite.
  return "\n"          // no prompting
         "\n"          // no debugging
         "\n"          // no traceback
         "2\n"         // dimension
         "\n"          // identity remap
         "0 1\n0 1\n"  // limits
         "10 10\n" +   // cells
         boundaries;
}

// Empty answers: every default.
const char* const dialogue_defaults =
    "\n"        // curve redistribution mode
    "\n"        // version
    "\n\n\n\n"  // frequencies and count
    "\n"        // rect boundary redistribution
    "\n\n"      // spacings
    "\n"        // time step defaults
    "\n";       // tangent method

TEST_F(StartUpTest, DialogueStartUpWithPeriodicLowerX) {
  Front front = front_test::zero_front();
  {
    // Three answers fill four sides: p sets both sides in x, r the lower side in y and n the upper
    // one.
    StdinFeed feed(dialogue_head("p\nr\nn\n") + dialogue_defaults);
    testing::internal::CaptureStdout();
    SV_StartUp(&front, NULL);
    const std::string out = testing::internal::GetCapturedStdout();
    // After 'p' for x, the next question is the lower y side.
    EXPECT_NE(out.find("Enter boundary type for the left boundary in the x direction: p\n"
                       "Enter boundary type for the lower boundary in the y direction: "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Welcome to the World of Partial Interfaces!\n"), std::string::npos);
  }
  INTERFACE* intfc = front.interf;
  ASSERT_NE(intfc, nullptr);
  EXPECT_EQ(intfc->rect_bdry_type[0][0], PERIODIC_BOUNDARY);
  EXPECT_EQ(intfc->rect_bdry_type[0][1], PERIODIC_BOUNDARY);
  EXPECT_EQ(intfc->rect_bdry_type[1][0], REFLECTION_BOUNDARY);
  EXPECT_EQ(intfc->rect_bdry_type[1][1], NEUMANN_BOUNDARY);
  EXPECT_EQ(front.rect_grid->gmax[0], 10);
  EXPECT_EQ(computational_grid(intfc)->gmax[1], 10);
  // Empty answers keep every default; the tangent menu keeps WLSP.
  EXPECT_EQ(front.Tstep.time_step_factor, 0.75);
  EXPECT_EQ(front.Tstep.frac_ceil, 1.25);
  EXPECT_EQ(front.Redist.redistribution_mode, FULL_REDIST);
  EXPECT_EQ(front.Redist.forward_cur_redist, equi_curve_redistribute);
  EXPECT_EQ(front.Redist.frequency[0], 5);
  EXPECT_EQ(front.Redist.spacing[1], 0.75);
  EXPECT_EQ(front_start_up_record()->tangent_choice, WLSP_TANGENT);
  EXPECT_EQ(f_user_hook(2)->tangent_function, f_wlsp_tangent);
  delete_interface(front.interf);
}

TEST_F(StartUpTest, DialogueBoundaryAnswersOutsideTheListLeaveZero) {
  Front front = front_test::zero_front();
  {
    // The letters x and q are not among the choices and store 0 without the question being put
    // again. If it were repeated, d would land on the lower x side. A capital N is taken like n.
    StdinFeed feed(dialogue_head("x\nd\nq\nN\n") + dialogue_defaults);
    testing::internal::CaptureStdout();
    SV_StartUp(&front, NULL);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(front.interf->rect_bdry_type[0][0], 0);
  EXPECT_EQ(front.interf->rect_bdry_type[0][1], DIRICHLET_BOUNDARY);
  EXPECT_EQ(front.interf->rect_bdry_type[1][0], 0);
  EXPECT_EQ(front.interf->rect_bdry_type[1][1], NEUMANN_BOUNDARY);
  delete_interface(front.interf);
}

TEST_F(StartUpTest, DialogueTimeStepFactorMustBeANumber) {
  // Two periodic answers settle all four sides. The nine empty lines are the mode, the version,
  // four for frequencies and count, the rectangular boundary and two spacings. The answer n then
  // declines the time step defaults, and "fast" meets the first question that wants a number.
  const std::string answers = dialogue_head("p\np\n") +
                              "\n\n\n\n\n\n\n\n\n"  // redistribution
                              "n\n"                 // open the time-step questions
                              "fast\n";
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        StdinFeed feed(answers);
        Front front = front_test::zero_front();
        SV_StartUp(&front, NULL);
      },
      ExitedWithCode(255), "ERROR in init_front_time_step_control\\(\\), couldn't scan Time_step_factor\n");
}

TEST_F(StartUpTest, DialogueTimeStepQuestions) {
  Front front = front_test::zero_front();
  {
    // After "no" the answers go to time_step_factor (0.5), apply_cfl_at_nodes (n), cfl_fudge
    // (1.5), frac_floor (0.5) and frac_ceil (2).
    StdinFeed feed(dialogue_head("p\np\n") +
                   "\n\n\n\n\n\n\n\n\n"  // redistribution
                   "no\n0.5\nn\n1.5\n0.5\n2\n"
                   "secant\n");
    testing::internal::CaptureStdout();
    SV_StartUp(&front, NULL);
    testing::internal::GetCapturedStdout();
  }
  const TIME_STEP_CONTROL& t = front.Tstep;
  EXPECT_EQ(t.time_step_factor, 0.5);
  EXPECT_EQ(t.apply_cfl_at_nodes, NO);
  // None of the answers is for max_sep, which keeps its default. The 2 in the input belongs to
  // frac_ceil.
  EXPECT_EQ(t.max_sep, 2.0);
  EXPECT_EQ(t.cfl_fudge, 1.5);
  EXPECT_EQ(t.frac_floor, 0.5);
  EXPECT_EQ(t.frac_ceil, 2.0);
  EXPECT_EQ(f_user_hook(2)->tangent_function, f_tangent);
  delete_interface(front.interf);
}

// ---------------------------------------------------------------------------------------------
// States

// Writes the point's x into the first double of its left state and y into the first of its right.
void xy_states(POINT* p, HYPER_SURF_ELEMENT*, HYPER_SURF*, Locstate left, Locstate right, FRONT_INIT_DATA*) {
  // The two sides get different coordinates, so a mix-up of left and right shows wherever x and y
  // differ. The 7 in the second double marks a state that was written even where the coordinate is
  // 0.
  static_cast<double*>(left)[0] = Coords(p)[0];
  static_cast<double*>(right)[0] = Coords(p)[1];
  static_cast<double*>(left)[1] = static_cast<double*>(right)[1] = 7.0;
}

TEST_F(StartUpTest, InitFrontStatesGivesEndStatesAtNodesAndPointStatesInside) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  // Sixteen bytes hold the two doubles that xy_states writes to each state.
  basic.size_of_intfc_state = 16;
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
  double c[3][2] = {{0, 0}, {1, 0.5}, {2, 0}};
  CURVE* curve = make_curve(1, 2, make_node(Point(c[0])), make_node(Point(c[2])));
  insert_point_in_bond(Point(c[1]), curve->first, curve);
  init_front_states(&front, front_start_up_record(), xy_states);
  auto d = [](Locstate s) { return static_cast<double*>(s); };
  EXPECT_EQ(d(left_start_state(curve))[0], 0.0);
  EXPECT_EQ(d(right_end_state(curve))[0], 0.0);
  EXPECT_EQ(d(left_end_state(curve))[0], 2.0);
  EXPECT_EQ(d(left_state(curve->first->end))[0], 1.0);
  EXPECT_EQ(d(right_state(curve->first->end))[0], 0.5);
  EXPECT_EQ(d(right_state(curve->first->end))[1], 7.0);
  // The node positions' own states are not the curve's end states and stay untouched.
  EXPECT_EQ(d(left_state(curve->first->start))[1], 0.0);
  delete_interface(front.interf);
}

TEST_F(StartUpTest, InitFrontStatesWithoutStatesOrFunctionDoesNothing) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.size_of_intfc_state = 16;
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
  double c[2][2] = {{0, 0}, {1, 0}};
  CURVE* curve = make_curve(1, 2, make_node(Point(c[0])), make_node(Point(c[1])));
  init_front_states(&front, front_start_up_record(), NULL);
  EXPECT_EQ(static_cast<double*>(left_start_state(curve))[0], 0.0);
  // The curve was made while states had 16 bytes, so its end states can still be read after the
  // size is set to 0.
  front.sizest = 0;
  init_front_states(&front, front_start_up_record(), xy_states);
  EXPECT_EQ(static_cast<double*>(left_start_state(curve))[0], 0.0);
  delete_interface(front.interf);
}

}  // namespace
