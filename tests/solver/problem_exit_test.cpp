// A program that runs a problem whose tracked front reaches the sides of the domain, or leaves it, ends
// with status 0 and nothing left behind for the leak check: the program runs as a child process, with
// the leak check on in the sanitizer build (the optimised build only runs it).
#include <gtest/gtest.h>

#include <string>

#include "address_sanitizer.h"
#include "test_clients.h"

namespace {

struct ExitRunCase {
  const char* label;
  const char* arguments;  ///< nodes, end time, front time step, front velocity along x
  const char* outcome;    ///< what the program prints of the run's end
};

void PrintTo(const ExitRunCase& c, std::ostream* os) {
  *os << c.label;
}

class ProblemExitTest : public ::testing::TestWithParam<ExitRunCase> {};

/// What a failure shows of the program's output: the sanitizer's report when there is one, else the end.
std::string reportOrEnd(const std::string& output) {
  const size_t report = output.find("ERROR: ");
  if (report != std::string::npos) return output.substr(output.rfind('\n', report) + 1, 4000);
  return output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

TEST_P(ProblemExitTest, TheProgramEndsWithStatusZeroUnderTheLeakCheck) {
  const ExitRunCase& c = GetParam();
  const tavro_clients::Opened run =
      tavro_clients::runCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1\" " +
                                tavro_clients::shellWord(TAVRO_RUN_PROBLEM) + " " + c.arguments);
  const std::string shown = reportOrEnd(run.output);
#if defined(TAVRO_ADDRESS_SANITIZER)
  // The leak check stops the world through ptrace, which a debugger or some sandboxes do not allow.
  if (run.output.find("LeakSanitizer has encountered a fatal error") != std::string::npos)
    GTEST_SKIP() << "the leak check cannot run here:\n" << shown;
#endif
  EXPECT_EQ(run.status, 0) << shown;
  EXPECT_NE(run.output.find(c.outcome), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    FrontsAtTheSides, ProblemExitTest,
    ::testing::Values(
        // Subdomain nodes where the circle's front meets the sides of the coarse front grid.
        ExitRunCase{"CoarseGrid", "4 0.05 0.05 0.1", "\nended\n"},
        // The circle reaches the right side and the run ends with the solver's failure there.
        ExitRunCase{"FrontLeavingTheDomain", "20 0.2 0.05 3", "failed: "}),
    [](const ::testing::TestParamInfo<ExitRunCase>& info) { return info.param.label; });

}  // namespace
