// Clean-up exit, its unwinding inside repair scopes, signal names, second entry and the error log. Paths that
// end the process run as death tests; state that cannot be put back (the error log, the first-entry flag) is
// only changed inside their child processes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <string>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stdout_to_stderr;
using testing::ExitedWithCode;

// One status and the exact text expected for it. An empty string and a null pointer are different
// answers here, because EXPECT_STREQ tells them apart.
struct StatusNameCase {
  int status;
  const char* name;
};

// SIGBUS comes from the platform's header, while 10 is a fixed entry with the same text. Statuses
// 13 and 14 are known but give an empty name, whereas -2 and 16, just outside the table, share the
// fallback text.
TEST(CleanUpStatusName, FollowsTheSignalTableWithThisPlatformsBusError) {
  const StatusNameCase cases[] = {{-2, "UNKNOWN SYSTEM ERROR"},
                                  {-1, "Source Code Generated Error"},
                                  {1, "Hang up"},
                                  {2, "Interrupt"},
                                  {6, "ABORT"},
                                  {SIGBUS, "Bus Error"},
                                  {8, "Floating Point Exception"},
                                  {10, "Bus Error"},
                                  {11, "Segmentation Violation"},
                                  {12, "SIGSYS"},
                                  {13, ""},
                                  {14, ""},
                                  {15, "SIGTERM"},
                                  {16, "UNKNOWN SYSTEM ERROR"}};
  for (const StatusNameCase& c : cases) EXPECT_STREQ(clean_up_status_name(c.status), c.name) << c.status;
}

struct BannerCase {
  int status;
  // What the parent process sees: only the low 8 bits of a status survive an exit, so -1 arrives
  // as 255 and -2 as 254.
  int exit_code;
  // A regular expression searched for in the child's output, so it may stop early, as the ones
  // ending in "errno = " do.
  const char* banner;
};

// Status 0 prints no name and no errno. Status 13 has an empty name, and its banner goes straight
// on to the storage listing, again without errno.
TEST(CleanUpDeathTest, PrintsTheBannerAndExitsWithTheStatus) {
  const BannerCase cases[] = {
      {0, 0, "\t\tCLEAN_UP, error = 0\n"},
      {ERROR, 255, "CLEAN_UP, error = -1, Source Code Generated Error, errno = [^\n]+\n"},
      {SIGBUS, SIGBUS, "CLEAN_UP, error = 7, Bus Error, errno = "},
      {13, 13, "CLEAN_UP, error = 13\n\nAllocated Storage"},
      {16, 16, "CLEAN_UP, error = 16, UNKNOWN SYSTEM ERROR, errno = "},
      {-2, 254, "CLEAN_UP, error = -2, UNKNOWN SYSTEM ERROR, errno = "},
  };
  for (const BannerCase& c : cases) {
    // Each case needs its own child process because clean_upp does not return. A death test
    // matches standard error only, hence the redirection before anything is printed.
    EXPECT_EXIT(
        {
          stdout_to_stderr();
          clean_upp(c.status);
        },
        ExitedWithCode(c.exit_code), c.banner)
        << c.status;
  }
}

// The printout callback would exit with 43, so exit code 0 proves it was not called. The pattern
// lets nothing stand between the banner and "Storage used", which shows that the listing is
// skipped.
TEST(CleanUpDeathTest, NormalEndSkipsTraceStorageListingAndPrintout) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        init_clean_up(nullptr, [](int) { _exit(43); });
        clean_upp(0);
      },
      ExitedWithCode(0), "CLEAN_UP, error = 0\n\nStorage used [0-9]+ bytes\n.*TERMINATION TIME OF RUN:");
}

// Exit code 42 can only come from the callback. Since _exit flushes no stdio buffers, the
// termination time must already have been written out when the callback starts.
TEST(CleanUpDeathTest, CallsTheUserCallbackAfterTheTerminationTime) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        init_clean_up([] { _exit(42); }, nullptr);
        clean_upp(0);
      },
      ExitedWithCode(42), "TERMINATION TIME OF RUN:");
}

// In a POSIX expression ".*" also crosses line ends, so the pattern fixes the order of the pieces:
// storage, error number and name, the callback's line, then storage again.
TEST(CleanUpDeathTest, FailingEndPrintsStorageTwiceAroundThePrintout) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        init_clean_up(nullptr, [](int status) { std::printf("printout for %d\n", status); });
        clean_upp(ERROR);
      },
      ExitedWithCode(255),
      "Allocated Storage at end of run.*ERROR = -1\n.*Source Code Generated Error\n.*printout for -1\n"
      ".*Allocated Storage at end of run");
}

// The printout callback calls clean_upp while the first call is still running, which makes the
// second entry. The user callback would exit with 42, so 255 shows that the short path leaves it
// out.
TEST(CleanUpDeathTest, SecondEntryTakesTheShortPathWithoutUserCallback) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        init_clean_up([] { _exit(42); }, [](int) { clean_upp(ERROR); });
        clean_upp(ERROR);
      },
      ExitedWithCode(255),
      "ERROR clean_up\\(\\) called twice\n.*\t\tSECOND CLEAN_UP, error = -1, Source Code Generated Error\n");
}

// The child must die from SIGABRT itself and not exit with a code. The empty pattern accepts
// whatever it prints.
TEST(CleanUpDeathTest, DumpCoreAbortsAFailingEnd) {
  EXPECT_EXIT(
      {
        set_dump_core(YES);
        clean_upp(ERROR);
      },
      testing::KilledBySignal(SIGABRT), "");
}

// The call site is printed as the source path without its extension, followed by the line. No
// redirection is needed, as this message goes to standard error already.
TEST(CleanUpDeathTest, CleanUpNamesItsCallSite) {
  EXPECT_EXIT(clean_up(ERROR), ExitedWithCode(255),
              "tests/sorvanta/cleanup_test:[0-9]+: error: calling clean_up\n");
}

// The process exits with the signal's number, 15, and is not killed by the signal. The call site
// named is in the library, because there the handler, not the test, calls clean_up.
TEST(CleanUpDeathTest, RoutedSignalEndsTheRunThroughCleanUp) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        init_clean_up(nullptr, nullptr);
        raise(SIGTERM);
      },
      ExitedWithCode(SIGTERM),
      "SorvantaLib/util/cleanup:[0-9]+: error: calling clean_up\n.*CLEAN_UP, error = 15, SIGTERM");
}

// A clean_up that would end the run throws RunEnded from the exit hook instead, so that a scope that
// fails to unwind fails the test instead of ending the test program.
struct RunEnded {
  int status;
};

class CleanUpUnwindingTest : public testing::Test {
 protected:
  void SetUp() override {
    suppress_prompts = YES;
    // The hook must not return normally: its throw carries control back to unwound_status, where
    // RunEnded is caught apart from CleanUpUnwound.
    set_clean_up_exit_hook([](int status) { throw RunEnded{status}; });
  }
  void TearDown() override { set_clean_up_exit_hook(nullptr); }
  // Calls clean_up(status) at `*line`; the status it unwinds with, or -100 when it does not unwind.
  int unwound_status(int status, int* line) {
    testing::internal::CaptureStdout();
    // Stays -100 when RunEnded arrives, so a scope that did not unwind shows up as a wrong status
    // in the caller's comparison.
    int got = -100;
    try {
      *line = __LINE__ + 1;
      // Must stay on the line right below the assignment to *line, which stores __LINE__ + 1; a
      // line put between them would make the expected call site wrong.
      clean_up(status);
    } catch (const CleanUpUnwound& u) {
      got = u.status;
    } catch (const RunEnded&) {
    }
    out_ = testing::internal::GetCapturedStdout();
    return got;
  }
  RuntimeStateGuard guard_;
  std::string out_;
};

TEST_F(CleanUpUnwindingTest, InsideAScopeCleanUpThrowsItsStatusAndSaysWhereItWasCalled) {
  // Status 0 is among the cases because a normal end unwinds inside a scope just as a failing one
  // does.
  for (int status : {ERROR, 0, SIGBUS, 16}) {
    SCOPED_TRACE(status);
    CleanUpUnwinding scope;
    int line = 0;
    EXPECT_EQ(unwound_status(status, &line), status);
    EXPECT_EQ(out_, "\ntests/sorvanta/cleanup_test:" + std::to_string(line) +
                        ": clean_up unwinds to the enclosing repair\n");
  }
}

// Scopes nest: destroying the inner one must not switch unwinding off while the outer one lives.
// Different statuses, 3 and 4, keep the two calls apart.
TEST_F(CleanUpUnwindingTest, LeavingAnInnerScopeStillUnwindsInTheOuter) {
  int line = 0;
  CleanUpUnwinding outer;
  {
    CleanUpUnwinding inner;
    EXPECT_EQ(unwound_status(3, &line), 3);
  }
  EXPECT_EQ(unwound_status(4, &line), 4);
  EXPECT_THAT(out_,
              testing::EndsWith(":" + std::to_string(line) + ": clean_up unwinds to the enclosing repair\n"));
}

// Both scopes are gone before clean_up is called, so the run ends with the usual banner and exit
// code 255.
TEST(CleanUpDeathTest, AfterTheLastScopeCleanUpEndsTheRunAgain) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        {
          CleanUpUnwinding outer;
          CleanUpUnwinding inner;
        }
        clean_up(ERROR);
      },
      ExitedWithCode(255),
      "tests/sorvanta/cleanup_test:[0-9]+: error: calling clean_up\n.*CLEAN_UP, error = -1");
}

// Even with two scopes alive the signal is not turned into an exception: the banner appears and
// the exit code is 15.
TEST(CleanUpDeathTest, ARoutedSignalInsideAScopeStillEndsTheRunThroughCleanUp) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        init_clean_up(nullptr, nullptr);
        CleanUpUnwinding outer;
        CleanUpUnwinding inner;
        raise(SIGTERM);
      },
      ExitedWithCode(SIGTERM),
      "SorvantaLib/util/cleanup:[0-9]+: error: calling clean_up\n.*CLEAN_UP, error = 15, SIGTERM");
}

// The "<>" proves that an empty log prints nothing, not even a heading. Both buffers are
// overwritten after logging, so the old text in the output shows that the log keeps its own
// copies. The explicit flush is needed because _exit would drop buffered output.
TEST(ErrorLogDeathTest, PrintsNothingWhileEmptyThenEntriesInLoggingOrder) {
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        std::printf("<");
        print_errors();
        std::printf(">\n");
        char file[] = "first.c";
        char message[] = "first message";
        log_error(file, 10, 1, message);
        std::strcpy(file, "changed");
        std::strcpy(message, "changed");
        log_error("second.c", 20, 2, "second message");
        print_errors();
        std::fflush(stdout);
        _exit(0);
      },
      ExitedWithCode(0),
      "<>\nERROR:  The following 2 errors have been detected:\n       Filename Line:  Number   Message\n"
      "        first.c   10:      1   first message\n       second.c   20:      2   second message\n");
}

// The entry appears without a call of print_errors, in the same columns as in the full listing.
TEST(ErrorLogDeathTest, WritesEntriesImmediatelyWhenAsked) {
  EXPECT_EXIT(
      {
        set_error_immediate(stderr);
        log_error("now.c", 5, 7, "at once");
        _exit(0);
      },
      ExitedWithCode(0), "          now.c    5:      7   at once\n");
}

TEST(PrintStorage, PrintsOnlyUnderItsKeyOrAllStorage) {
  RuntimeStateGuard guard;
  default_debug(0);
  add_to_debug("BIG_STORAGE");
  testing::internal::CaptureStdout();
  print_storage("quiet", "stor_key");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  add_to_debug("stor_key");
  // With this key removed, only stor_key can account for the line printed next.
  remove_from_debug("BIG_STORAGE");
  testing::internal::CaptureStdout();
  print_storage("loud", "stor_key");
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::MatchesRegex("Storage current [0-9]+ bytes: loud\n"));
}

// YES means the value is not a number; infinity, given by HUGE_VAL, still answers NO.
TEST(IsFloatingPoint, AnswersYesOnlyForNotANumber) {
  EXPECT_EQ(is_floating_point(std::nan("")), YES);
  EXPECT_EQ(is_floating_point(1.0), NO);
  EXPECT_EQ(is_floating_point(HUGE_VAL), NO);
}

}  // namespace
