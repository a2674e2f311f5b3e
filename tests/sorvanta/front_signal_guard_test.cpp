// The fatal signals after a front's start-up has routed them to the library's clean-up handler, while
// a signal guard lives: under the front tests' fixture and under the front fuzz targets' harness, a
// fault ends the process as that fault (killed by the signal, or through the address sanitizer's
// report where it handles the fault) and a request to stop ends it by its signal, instead of passing
// for a fatal exit of the library or for an accepted input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "address_sanitizer.h"
#include "front_test_support.h"
#include "sorvanta_fuzz.h"

namespace {

const int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGTERM};

#if defined(TAVRO_ADDRESS_SANITIZER)
/// The faults the address sanitizer handles by default: it reports them and exits with a failing code.
bool sanitizer_handles(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
}
#else
bool sanitizer_handles(int) {
  return false;
}
#endif

/// A process ended by `sig`: killed by it, or through the sanitizer's report of it.
struct EndedBy {
  int sig;
  bool operator()(int status) const {
    if (sanitizer_handles(sig)) return WIFEXITED(status) && WEXITSTATUS(status) != 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == sig;
  }
};

/// What the process says on standard error as it ends by `sig`.
std::string report_of(int sig) {
  if (!sanitizer_handles(sig)) return "";
  return std::string("AddressSanitizer: ") + (sig == SIGSEGV ? "SEGV" : sig == SIGBUS ? "BUS" : "FPE");
}

/// raise, called as a function that may throw: a signal sent through it arrives at a call from which
/// an exception thrown in its handler unwinds, as at the start-up's return from init_clean_up (an
/// exception cannot leave raise itself, which is declared not to throw).
int (*volatile const send_signal)(int) = raise;

/// Starts a front on a small square, which routes the fatal signals to the clean-up handler.
void start_small_front() {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.gmax[0] = basic.gmax[1] = 8;
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
}

/// A front fuzz target's run of an input that gets `sig` at the end of the start-up, while the guard
/// of start_unit_square_front still lives.
void fuzz_run_signalled_in_start_up(int sig) {
  sorvanta_fuzz::guarded(
      [sig] {
        front_test::SignalGuard keep;
        start_small_front();
        send_signal(sig);
      },
      reset_front_for_tests);
}

/// A handler of a request to stop that only notes it and returns.
void note_stop(int) {
  if (write(2, "noted\n", 6) != 6) return;
}

class StartedFrontSignalTest : public FrontSetUpTest {};

TEST_F(StartedFrontSignalTest, SignalsAfterTheStartUpEndTheTestBySignal) {
  for (int sig : kGuardedSignals) {
    SCOPED_TRACE(strsignal(sig));
    EXPECT_EXIT(
        {
          start_small_front();
          send_signal(sig);
        },
        EndedBy{sig}, report_of(sig));
  }
}

TEST(FrontFuzzHarnessSignals, SignalsInTheStartUpGuardEndTheFuzzerBySignal) {
  for (int sig : kGuardedSignals) {
    SCOPED_TRACE(strsignal(sig));
    EXPECT_EXIT(fuzz_run_signalled_in_start_up(sig), EndedBy{sig}, report_of(sig));
  }
}

TEST(FrontFuzzHarnessSignals, AStopRequestWhoseHandlerReturnsEndsTheFuzzerByDefault) {
  EXPECT_EXIT(
      {
        struct sigaction noting = {};
        noting.sa_handler = note_stop;
        sigaction(SIGTERM, &noting, nullptr);
        fuzz_run_signalled_in_start_up(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "noted\n");
}

TEST(FrontFuzzHarnessSignals, AGuardThatKeptTheCleanUpHandlerLeavesTheSignalToTheDefaultAction) {
  EXPECT_EXIT(
      {
        start_small_front();  // unguarded: the guard of the next start-up keeps the clean-up handler
        fuzz_run_signalled_in_start_up(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
