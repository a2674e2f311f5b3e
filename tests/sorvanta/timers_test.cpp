// Timers: silence without "CLOCK", nesting and growth of the timer stack, unbalanced stops,
// durations and accumulating slots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;

// Spins instead of sleeping because the timers under test count processor time, which stands still
// during a sleep. The volatile sink keeps the compiler from dropping the additions.
void burn_cpu(double seconds) {
  const double start = cpu_seconds();
  volatile double sink = 0;
  while (cpu_seconds() - start < seconds) sink = sink + 1.0;
}

// With no debugging key set, the unchanged storage figure shows that the timer stack is not even
// allocated.
TEST(Clock, PrintsAndAllocatesNothingWithoutItsKey) {
  RuntimeStateGuard guard;
  default_debug(0);
  const int storage = get_vmalloc_storage_use();
  testing::internal::CaptureStdout();
  start_clock("quiet");
  stop_clock("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(get_vmalloc_storage_use(), storage);
}

// All 41 timers are open at once and stop in reverse order, so each stop line must carry the
// indent of its start: two blanks per level, 80 for t40.
TEST(Clock, NestedTimersGrowTheStackAndIndentByDepth) {
  RuntimeStateGuard guard;
  default_debug(0);
  add_to_debug("CLOCK");
  testing::internal::CaptureStdout();
  for (int i = 0; i < 41; ++i) start_clock(("t" + std::to_string(i)).c_str());
  for (int i = 40; i >= 0; --i) stop_clock(("t" + std::to_string(i)).c_str());
  std::istringstream lines(testing::internal::GetCapturedStdout());
  std::string line;
  for (int i = 0; i < 41; ++i) {
    std::getline(lines, line);
    EXPECT_EQ(line, std::string(2 * i, ' ') + "CLOCK           (t" + std::to_string(i) + ")");
  }
  for (int i = 40; i >= 0; --i) {
    std::getline(lines, line);
    // The elapsed time varies between runs, so only its form is fixed: digits, a point and two
    // decimals.
    EXPECT_THAT(line, testing::MatchesRegex(std::string(2 * i, ' ') + "CLOCK +[0-9]+\\.[0-9][0-9]   \\(t" +
                                            std::to_string(i) + "\\)"));
  }
}

// The surplus stop must leave the stack usable: "again" is printed without indent, hence at depth
// zero.
TEST(Clock, StopWithoutStartReportsAnEmptyStack) {
  RuntimeStateGuard guard;
  default_debug(0);
  add_to_debug("CLOCK");
  testing::internal::CaptureStdout();
  start_clock("first");
  stop_clock("first");
  stop_clock("extra");
  start_clock("again");
  stop_clock("again");
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_THAT(text,
              testing::HasSubstr("ERROR: stop_clock(extra): CLOCK STACK EMPTY\nCLOCK           (again)\n"));
}

TEST(Durations, PrintDaysHoursMinutesAndSeconds) {
  RuntimeStateGuard guard;
  suppress_prompts = YES;
  // Durations are in hundredths of a second: 366100 is 3661 seconds, or 1 hour, 1 minute and 1
  // second. Larger units that are zero are left out, but the seconds are printed even when zero,
  // as in "2 Days 2 Minutes 0 Seconds".
  const std::pair<long, const char*> cases[] = {{0, "0 Seconds"},
                                                {100, "1 Second"},
                                                {366100, "1 Hour 1 Minute 1 Second"},
                                                {8640000, "1 Day 0 Seconds"},
                                                {2 * 8640000L + 12000, "2 Days 2 Minutes 0 Seconds"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    print_duration(c.first, NO);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.second);
  }
  testing::internal::CaptureStdout();
  print_execution_times();
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::MatchesRegex("\n\n\t\tEXECUTION TIME DATA:\n\n\t\tCPU TIME: .*Seconds?\n\t\tSYS TIME: "
                                    ".*Seconds?\n\t\tMAX RSS = [0-9]+ Kilobytes\n"));
}

TEST(AddTime, AccumulatesSeparateIntervals) {
  add_time_clear(3);
  add_time_start(3);
  burn_cpu(0.05);
  add_time_end(3);
  const double once = add_time_get(3);
  add_time_start(3);
  burn_cpu(0.05);
  add_time_end(3);
  // Each bound lies 0.01 below the 0.05 seconds burnt, to allow for clock granularity. The second
  // compares with the first total, which fails if a new start discards the earlier interval.
  EXPECT_GE(once, 0.04);
  EXPECT_GE(add_time_get(3), once + 0.04);
  add_time_clear(3);
  EXPECT_EQ(add_time_get(3), 0.0);
  EXPECT_EQ(real_time(), 0.0);
  EXPECT_THAT(date_string(), testing::EndsWith("\n"));
}

}  // namespace
