// Front printing and its restart readers, status names and the debugging entry debug_front.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "front_test_support.h"

namespace {

using sorvanta_test::TempDir;
using sorvanta_test::write_file;

// Prints a front, reads it back through the start-up record, and checks status names, debug plots
// and structure printing. Tests that need a front share one path: start() builds it,
// restart_record() opens a file and ties it to the start-up record, the front-option reader fills
// that record, and close_restart() unties and closes the file. The fixture holds one open file at
// a time, so close_restart() has to run before another restart_record(). TearDown deletes the
// interface that front still holds.
class FrontPrintTest : public FrontSetUpTest {
 protected:
  // The argument is the byte size of one state: 16 holds two doubles, 0 gives a front without
  // states. front is overwritten here, so a test that starts twice first deletes the interface and
  // calls reset_front_for_tests().
  void start(size_t sizest) {
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.size_of_intfc_state = sizest;
    front = front_test::zero_front();
    SV_StartUp(&front, &basic);
  }
  void TearDown() override {
    // A test may have deleted the interface itself, so both the pointer and the interface's
    // existence are checked to prevent a second deletion.
    if (front.interf != NULL && exists_interface(front.interf)) delete_interface(front.interf);
    FrontSetUpTest::TearDown();
  }
  // Hands `name` to the front-option readers as the restart input with `intfc` as the restart
  // interface and a fresh speed record.
  FRONT_INIT_DATA* restart_record(const std::string& name, INTERFACE* intfc) {
    // The file stays open after the return, because the readers take their input from it through
    // io_; close_restart() closes it.
    file_ = fopen(name.c_str(), "r");
    determine_io_type(file_, &io_);
    FRONT_INIT_DATA* init = front_start_up_record();
    init->restart_io = &io_;
    init->restart_interface = intfc;
    // A speed record left from an earlier start is dropped first, so the readers fill one sized
    // for this interface and its states.
    init->max_front_speed = NULL;
    init->max_front_speed = alloc_MaxFrontSpeed(NULL, intfc, size_of_state(intfc));
    return init;
  }
  void close_restart() {
    // The record must not keep pointing at io_ once its file is closed.
    front_start_up_record()->restart_io = NULL;
    // The check and the reset to NULL make a call without an open file harmless.
    if (file_ != NULL) Fclose(file_);
    file_ = NULL;
  }
  Front front;
  FILE* file_ = NULL;
  IO_TYPE io_;
};

// Prints a front of state size 16 with speeds, a count and one region of every type, then reads the
// front part back on a fresh start-up.
void round_trip(FrontPrintTest* t, Front& front, int binary, const std::string& name) {
  MaxFrontSpeed* mfs = front.max_front_speed;
  // Fractions such as 1/3 and 2/7 have no finite decimal form, so a text printout that dropped
  // digits would fail the exact comparisons after reading. 1e-300 does the same for very small
  // exponents.
  double s0[2] = {1.0 / 3, -2.0}, s2[2] = {1e-300, 4.5}, p0[2] = {0.125, -0.25}, p2[2] = {1.0 / 7, 2.0 / 7};
  mfs->_set(0, 3.25, s0, p0, &front);
  mfs->_set(2, -1.0 / 9, s2, p2, &front);
  front.Redist.count = 7;
  double cstate[2] = {0.5, 1.0 / 11};
  SetConstantFlowRegion(3, cstate, front.interf);
  SetSkipComponentRegion(4);
  SetSkipAllComponents();
  FILE* file = fopen(name.c_str(), "w");
  print_title(file, "front print");
  // Binary output is a global switch, so it is turned on only around the print and put back to NO,
  // or later output would inherit it.
  set_binary_output(binary);
  front.fprint_front(file, &front);
  set_binary_output(NO);
  // Closing flushes the buffered output; the reader opens the same file by name afterwards.
  Fclose(file);
  (void)t;
}

TEST_F(FrontPrintTest, PrintedFrontReadsBackTextAndBinary) {
  for (int binary : {NO, YES}) {
    TempDir dir;
    const std::string name = dir.file("front");
    start(16);
    round_trip(this, front, binary, name);
    // The printed front is discarded and the front state reset before the second start, so the
    // values checked below have to come from the file and not from memory.
    delete_interface(front.interf);
    reset_front_for_tests();
    start(16);
    FRONT_INIT_DATA* init = restart_record(name, front.interf);
    Front reader = front;
    // The copy shares the interface with front but has no speed record, so the one found after
    // reading must be the record that restart_record() allocated.
    reader.max_front_speed = NULL;
    f_read_print_front_options(init, &reader);
    EXPECT_EQ(init->redis_count, 7) << binary;
    EXPECT_EQ(init->redis_flag, 0);
    MaxFrontSpeed* mfs = reader.max_front_speed;
    ASSERT_EQ(mfs, init->max_front_speed);
    EXPECT_EQ(mfs->_spfr[0], 3.25);
    EXPECT_EQ(mfs->_spfr[1], 0.0);
    // The speed was set as -1/9; what comes back is its magnitude.
    EXPECT_EQ(mfs->_spfr[2], 1.0 / 9);
    EXPECT_EQ(mfs->_coords[0][0], 0.125);
    EXPECT_EQ(mfs->_coords[2][1], 2.0 / 7);
    // Index 1 was not set before printing, so it keeps speed 0.0 and the starting coordinate 1e18.
    EXPECT_EQ(mfs->_coords[1][0], 1e18);
    EXPECT_EQ(static_cast<double*>(mfs->_mxsp_states[0])[0], 1.0 / 3);
    EXPECT_EQ(static_cast<double*>(mfs->_mxsp_states[2])[0], 1e-300);
    EXPECT_EQ(static_cast<double*>(mfs->_mxsp_states[2])[1], 4.5);
    // Regions come back in order with their types.
    FlowSpecifiedRegion* r = front.fsr_list->next;
    // The list begins with a head entry, so the first region is its next. Each ASSERT_NE stops the
    // test before a missing entry is dereferenced.
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->type, "CONSTANT_REGION");
    EXPECT_EQ(r->comp, 3);
    ASSERT_NE(r->next, nullptr);
    EXPECT_STREQ(r->next->type, "SKIP_COMPONENT_REGION");
    EXPECT_EQ(r->next->comp, 4);
    ASSERT_NE(r->next->next, nullptr);
    EXPECT_STREQ(r->next->next->type, "SKIP_ALL_COMPONENTS");
    EXPECT_EQ(r->next->next->next, nullptr);
    // The front record takes the count and the record.
    Front taker = front_test::zero_front();
    // The taker starts zeroed and gets only the grid, so its count and speed record must come from
    // init. It shares the record by pointer.
    taker.rect_grid = front.rect_grid;
    f_read_print_front(init, &taker);
    EXPECT_EQ(taker.Redist.count, 7);
    EXPECT_EQ(taker.max_front_speed, mfs);
    close_restart();
    delete_interface(front.interf);
    // Clearing the pointer keeps TearDown from looking at the deleted interface.
    front.interf = NULL;
    reset_front_for_tests();
  }
}

TEST_F(FrontPrintTest, OlderSpeedFormAndAFlagLine) {
  start(0);
  TempDir dir;
  const std::string name = dir.file("old");
  // This form has three bare speeds on one line, without positions or states, which is why state
  // size 0 is enough. The reader warns about the absent block but still takes the numbers.
  write_file(name,
             "\t\t\tREDISTRIBUTION INFORMATION:\nredistribution count = 4\nredis_flag = 1\n"
             "\t\t\tFRONT SPEEDS:\nfront->spfr = 1.5 2.5 3.5\n");
  FRONT_INIT_DATA* init = restart_record(name, front.interf);
  testing::internal::CaptureStdout();
  f_read_print_front_options(init, &front);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in f_read_print_max_front_speed_info(), can't find Maximum Front Speed "
                     "Information"),
            std::string::npos);
  EXPECT_EQ(init->redis_count, 4);
  EXPECT_EQ(init->redis_flag, 1);
  EXPECT_EQ(init->max_front_speed->_spfr[0], 1.5);
  EXPECT_EQ(init->max_front_speed->_spfr[2], 3.5);
  close_restart();
}

TEST_F(FrontPrintTest, UnreadableRegionListEndsTheRun) {
  start(0);
  TempDir dir;
  const std::string name = dir.file("regions");
  write_file(name, "FLOW SPECIFIED REGIONS DATA LIST\nNumber of regions = 1\ncomp = 2\ntype = ODD_REGION\n");
  FRONT_INIT_DATA* init = restart_record(name, front.interf);
  // The statement runs in a child process, so its exit leaves this test running and the parent
  // still closes its own file.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        f_read_print_front_options(init, &front);
      },
      testing::ExitedWithCode(255),
      "ERROR in read_print_FlowSpecifiedRegion_list\\(\\), can't read data printout\n");
  close_restart();
}

TEST(StatusNames, KnownAndUnknownValues) {
  EXPECT_STREQ(time_step_status_as_string(2), "MODIFY_TIME_STEP");
  EXPECT_STREQ(time_step_status_as_string(4), "UNKNOWN 4");
  EXPECT_STREQ(untangle_status_as_string(2), "MODIFY_TIME_STEP_TO_UNTANGLE");
  EXPECT_STREQ(untangle_status_as_string(3), "UNKNOWN UNTANGLE STATUS 3");
  EXPECT_STREQ(propagation_status_as_string(4), "DELETED_NODE");
  EXPECT_STREQ(propagation_status_as_string(0), "UNKNOWN PROPAGATION STATUS 0");
  EXPECT_STREQ(node_status_as_string(1), "GOOD_NODE");
  EXPECT_STREQ(node_status_as_string(12), "REPEAT_TIME_STEP_NODE");
  EXPECT_STREQ(node_status_as_string(0), "UNKNOWN NODE STATUS 0");
  // 0 and 13 lie just outside the named values 1 and 12 tested above.
  EXPECT_STREQ(node_status_as_string(13), "UNKNOWN NODE STATUS 13");
  // One buffer for the unknown texts: the next unknown name overwrites the first.
  const char* first = node_status_as_string(20);
  // Called only for its effect on the shared buffer.
  node_status_as_string(21);
  EXPECT_STREQ(first, "UNKNOWN NODE STATUS 21");
  testing::internal::CaptureStdout();
  print_time_step_status("step: ", 1, ".\n");
  print_untangle_status(1);
  print_propagation_status(NULL);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "step: GOOD_STEP.\nstatus = CURVES_UNTANGLED\nNULL NODE\n");
}

TEST_F(FrontPrintTest, DebugFrontNumbersPlotsPerStep) {
  start(0);
  TempDir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  default_debug(0);
  add_to_debug("plot_front");
  // Enabling plot_front is not enough: the name passed as first argument must be a debug key too,
  // and x is added only afterwards.
  debug_front("x", "key off: no plot", &front);
  add_to_debug("x");
  front.step = 3;
  debug_front("x", "first", &front);
  debug_front("x", "second", &front);
  // The plot number restarts with a new step: calls at steps 3, 3 and 4 give plt.3.0, plt.3.1 and
  // plt.4.0.
  front.step = 4;
  debug_front("x", "third", &front);
  unset_debug();
  // Restored before the checks, which use full paths, and before the temporary directory goes
  // away.
  std::filesystem::current_path(cwd);
  for (const char* f : {"plt.3.0", "plt.3.1", "plt.4.0"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("debug_front/") + f))) << f;
  EXPECT_FALSE(std::filesystem::exists(dir.file("debug_front/plt.4.1")));
}

TEST_F(FrontPrintTest, FrontStructurePrintEndsWithItsMark) {
  start(0);
  testing::internal::CaptureStdout();
  f_print_Front_structure(&front);
  // A NULL front is accepted and prints the not-allocated line.
  f_print_Front_structure(NULL);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("frequency (general 5 vector 5 node 5) "), std::string::npos);
  EXPECT_NE(out.find("timestep control:\ttime_step_factor 0.75\n"), std::string::npos);
  EXPECT_NE(out.find("\t\tstructure not yet allocated\n"), std::string::npos);
}

}  // namespace
