// Console dialogues of the interface layer under test: standard input scripted from a text,
// standard output captured, prompts kept off standard error, and fatal errors checked by message.
#ifndef SORVANTA_TESTS_INTFC_DIALOGUE_SUPPORT_H
#define SORVANTA_TESTS_INTFC_DIALOGUE_SUPPORT_H

#include <string>

#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

class DialogueTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    suppress_prompts = YES;
  }
  // Runs `run` with `input` as standard input, keeping what it wrote to standard output in out_.
  template <typename F>
  auto dialogue(const std::string& input, F run) {
    sorvanta_test::StdinFeed feed(input);
    testing::internal::CaptureStdout();
    auto result = run();
    out_ = testing::internal::GetCapturedStdout();
    return result;
  }
  sorvanta_test::RuntimeStateGuard guard_;
  std::string out_;
};

// A fatal error: its message goes to standard output, which the death test must see.
#define EXPECT_FATAL(statement, message)   \
  EXPECT_DEATH(                            \
      {                                    \
        sorvanta_test::stdout_to_stderr(); \
        statement;                         \
      },                                   \
      message)

#endif
