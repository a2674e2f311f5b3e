// Keyword input files: the space domain, the time controls and the debugging switches.
#include <gtest/gtest.h>

#include <string>

#include "front_test_support.h"

namespace {

using sorvanta_test::TempDir;
using sorvanta_test::write_file;
using testing::ExitedWithCode;

// Keyword text is written to a real file and handed to the library's readers by path, so parsing
// runs from the file onward. The tests then check the filled record, the captured output or the
// way the process ends.
class KeywordFileTest : public FrontSetUpTest {
 protected:
  // The name is the same on every call, so two inputs that must exist side by side need different
  // names; the missing-label case writes its own.
  std::string file(const std::string& text) {
    const std::string name = dir_.file("input");
    write_file(name, text);
    return name;
  }
  TempDir dir_;
};

// Varies just the lower x boundary word. The other three stay fixed, so a wrong value there shows
// a reader that mixes up dimensions or sides.
std::string domain_text(const std::string& x_lower) {
  return "Domain limit in 0-th dimension: -1 2\nDomain limit in 1-th dimension: 0 3\n"
         "Computational grid: 30 40\n"
         "Lower boundary in 0-th dimension: " +
         x_lower +
         "\nUpper boundary in 0-th dimension: periodic\n"
         "Lower boundary in 1-th dimension: Dirichlet\nUpper boundary in 1-th dimension: neumann\n";
}

TEST_F(KeywordFileTest, SpaceDomainWords) {
  const struct {
    const char* word;
    int type;
  } cases[] = {{"PE", 1}, {"periodic", 1}, {"passive", 5}, {"PX", 77}, {"reflect", 2}, {"mixed", 3}};
  for (const auto& c : cases) {
    FRONT_BASIC_DATA basic{};
    basic.dim = 2;
    // The preset makes an untouched field visible: the "PX" row expects 77, so an unrecognised
    // second letter must leave the old type in place, while "PE" gives 1.
    basic.boundary_types[0][0] = 77;
    testing::internal::CaptureStdout();
    SV_ReadSpaceDomain(file(domain_text(c.word)).c_str(), &basic);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(basic.boundary_types[0][0], c.type) << c.word;
    EXPECT_EQ(basic.boundary_types[0][1], PERIODIC_BOUNDARY);
    EXPECT_EQ(basic.boundary_types[1][0], DIRICHLET_BOUNDARY);
    EXPECT_EQ(basic.boundary_types[1][1], NEUMANN_BOUNDARY);
    EXPECT_EQ(basic.L[0], -1.0);
    EXPECT_EQ(basic.U[1], 3.0);
    EXPECT_EQ(basic.gmax[0], 30);
    EXPECT_EQ(basic.gmax[1], 40);
  }
}

TEST_F(KeywordFileTest, SpaceDomainFailuresEndTheRun) {
  FRONT_BASIC_DATA basic{};
  basic.dim = 2;
  const std::string unknown = file(domain_text("wall"));
  // The statement runs in a child process and the pattern is matched against its stderr, hence the
  // redirection of stdout. The parent's record is not changed by it.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        SV_ReadSpaceDomain(unknown.c_str(), &basic);
      },
      ExitedWithCode(255), "Unknown boundary!\n");
  // The label for dimension 0 is present, so reading gets past it and the message must name the
  // first label that is absent, the one for dimension 1.
  const std::string missing = dir_.file("missing-label");
  write_file(missing, "Domain limit in 0-th dimension: -1 2\n");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        SV_ReadSpaceDomain(missing.c_str(), &basic);
      },
      ExitedWithCode(255), "Cannot find string Domain limit in 1-th dimension: in file!\n");
}

const char* const time_text =
    "Max time: 2.5\nMax step: 100\nPrint interval: 0.5\nMovie frame interval: 0.25\n"
    "CFL factor: 0.6\nRedistribution interval: 8\n";

TEST_F(KeywordFileTest, TimeControlWithAndWithoutTheOptionalLabel) {
  Front front = front_test::zero_front();
  testing::internal::CaptureStdout();
  SV_ReadTimeControl(file(time_text).c_str(), &front);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(front.max_time, 2.5);
  EXPECT_EQ(front.max_step, 100);
  EXPECT_EQ(front.print_time_interval, 0.5);
  EXPECT_EQ(front.movie_frame_interval, 0.25);
  EXPECT_EQ(front.Tstep.time_step_factor, 0.6);
  EXPECT_EQ(front.Redist.frequency[0], 8);
  EXPECT_EQ(front.auto_redist, YES);
  // The notice shows that YES came from the default taken for the absent label.
  EXPECT_NE(out.find("Cannot find the string, using default\n"), std::string::npos);

  testing::internal::CaptureStdout();
  // The sense is inverted: "yes" turns the feature off, so the flag becomes NO. The front is
  // reused and still holds YES from the first read, so NO can come just from this one.
  SV_ReadTimeControl(file(std::string(time_text) + "Type yes to turn off auto-redistribution: yes\n").c_str(),
                     &front);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(front.auto_redist, NO);
}

TEST_F(KeywordFileTest, InitDebugListsTheKeys) {
  default_debug(0);
  testing::internal::CaptureStdout();
  SV_InitDebug(file("Enter yes for debugging: yes\nEnter the debugging string: trace_a\n"
                    "Enter the debugging string: trace_b\n")
                   .c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(debugging("trace_a"));
  EXPECT_TRUE(debugging("trace_b"));
  // An exact comparison: each prompt is echoed once with its answer, and nothing else is printed.
  EXPECT_EQ(out,
            "Enter yes for debugging: yes\nEnter the debugging string: trace_a\n"
            "Enter the debugging string: trace_b\n");
  testing::internal::CaptureStdout();
  SV_InitDebug(file("Enter yes for debugging: no\nEnter the debugging string: trace_c\n").c_str());
  testing::internal::GetCapturedStdout();
  // trace_a was on after the first read, so an answer of "no" must also drop keys set earlier,
  // besides ignoring the trace_c line that follows it.
  EXPECT_FALSE(debugging("trace_a"));
  EXPECT_FALSE(debugging("trace_c"));
  // A key added by hand, then a file without the prompt: the missing prompt has to count as "no"
  // and clear the key.
  add_to_debug("x");
  SV_InitDebug(file("nothing\n").c_str());
  EXPECT_FALSE(debugging("x"));
}

TEST_F(KeywordFileTest, OverlongWordsAreCut) {
  default_debug(0);
  testing::internal::CaptureStdout();
  SV_InitDebug(
      file("Enter yes for debugging: yes\nEnter the debugging string: " + std::string(300, 'k') + "\n")
          .c_str());
  testing::internal::GetCapturedStdout();
  // A 300-letter key must be read without ending the run and still answer to an eight-letter
  // query. The exact length at which it is cut is not fixed here.
  EXPECT_TRUE(debugging("kkkkkkkk"));
}

}  // namespace
