// The single-process communication layer: process facts, reductions that keep their values, and
// the members that end the run in a single process or with communication switched off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using testing::ExitedWithCode;

TEST(SingleProcess, IsNodeZeroOfOne) {
  EXPECT_EQ(pp_mynode(), 0);
  EXPECT_EQ(pp_numnodes(), 1);
  EXPECT_EQ(pp_init(nullptr, nullptr), 0);
  EXPECT_EQ(pp_finalize(), 0);
  // Only YES itself counts as success: 2 and ERROR both come back as NO.
  const std::pair<int, int> statuses[] = {{YES, YES}, {NO, NO}, {2, NO}, {ERROR, NO}};
  for (const auto& s : statuses) {
    EXPECT_EQ(pp_min_status(s.first), s.second);
    EXPECT_EQ(pp_max_status(s.first), s.second);
  }
  // Unlike the two calls above, this one passes its value through unchanged.
  EXPECT_EQ(pp_global_status(7), 7);
}

// With one process the maximum, minimum and sum are each the process's own value, so the arrays
// must come back untouched and exact equality holds.
TEST(SingleProcess, ReductionsLeaveTheirValues) {
  double d[3] = {1.5, -2.0, 3.0};
  long l[2] = {4, 5};
  int i[2] = {6, 7};
  pp_global_max(d, 3L);
  pp_global_min(d, 3L);
  pp_global_sum(d, 3L);
  pp_global_lmax(l, 2L);
  pp_global_lmin(l, 2L);
  pp_global_lsum(l, 2L);
  pp_global_imax(i, 2L);
  pp_global_imin(i, 2L);
  pp_global_isum(i, 2L);
  // There is no other process to send to, so this simply returns, whereas pp_send to a named
  // process ends the run.
  pp_send_all(1, d, sizeof(d));
  pp_gsync();
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], -2.0);
  EXPECT_EQ(l[1], 5);
  EXPECT_EQ(i[0], 6);
}

TEST(SingleProcess, BarrierIsTimedUnderPpClock) {
  RuntimeStateGuard guard;
  // Starts from a known debug state, so that only the three names added below can produce output.
  default_debug(0);
  add_to_debug("pp_clock");
  add_to_debug("CLOCK");
  add_to_debug("ppsub");
  testing::internal::CaptureStdout();
  pp_gsync();
  // The expression has to match the whole output, which fixes the order: the trace lines enclose
  // the clock lines, and only the second clock line carries a time. The time varies, so just its
  // characters are checked.
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::MatchesRegex("Entered pp_gsync\\(\\)\nCLOCK           \\(pp_gsync\\)\n"
                                    "CLOCK +[0-9.]+   \\(pp_gsync\\)\nLeft pp_gsync\\(\\)\n"));
}

// One call that must end the process, with the communication switch to set first and the text
// expected.
struct FatalCase {
  std::function<void()> call;
  int allowed;
  // A regular expression searched for in what the dying process writes to standard error, hence
  // the escaped parentheses.
  const char* message;
};

TEST(SingleProcessDeathTest, MembersThatNeedAnotherProcessEndTheRun) {
  double d[1] = {0};
  long l[1] = {0};
  int i[1] = {0};
  // The same pp_send appears with the switch on and off and gives different messages, so the
  // switch is tested before the missing support is reported. pp_global_max and pp_gsync return
  // normally when it is on and end the run only when it is off. pp_all_gather reports missing
  // support even with the switch off.
  const FatalCase cases[] = {
      {[&] { pp_send(1, d, sizeof(d), 1); }, YES,
       "ERROR - u_pp_send\\(\\) not implemented for scalar mode\n"},
      {[&] { pp_recv(1, 1, d, sizeof(d)); }, YES,
       "ERROR - u_pp_recv\\(\\) not implemented for scalar mode\n"},
      {[&] { pp_bcast(0, d, sizeof(d)); }, YES, "ERROR - u_pp_bcast\\(\\) not implemented for scalar mode\n"},
      {[&] { pp_global_ior(i, 1L); }, YES, "ERROR - pp_global_ior\\(\\) not implemented for scalar mode\n"},
      {[&] { pp_iprobe(1, 2); }, YES, "ERROR - pp_iprobe\\(\\) not implemented for scalar mode\n"},
      {[&] { pp_l_allgather(l, 1L, l, 1L); }, YES,
       "ERROR - pp_l_allgather\\(\\) not implemented for non-MPI mode\n"},
      {[&] { pp_send(1, d, sizeof(d), 1); }, NO,
       "ERROR in u_pp_send\\(\\), parallel communication turned off\nno message sent\n"},
      {[&] { pp_global_max(d, 1L); }, NO,
       "ERROR in pp_global_max\\(\\), parallel communication turned off\nmaximum not computed\n"},
      {[&] { pp_gsync(); }, NO, "turned off\nno synchronization performed\n"},
      {[&] { pp_all_gather(d, 8, d, 8); }, NO,
       "ERROR - u_pp_all_gather\\(\\) not implemented for scalar mode\n"},
  };
  for (const FatalCase& c : cases) {
    // The block runs in a child process, so neither the exit nor the changed allow_pp_comm reaches
    // this one and the loop can go on to the next case.
    EXPECT_EXIT(
        {
          allow_pp_comm = c.allowed;
          c.call();
        },
        ExitedWithCode(255), c.message);
  }
}

}  // namespace
