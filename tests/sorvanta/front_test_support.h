// Shared fixture of the front-layer tests: every test starts and ends with the interface and front
// layers' process-wide state reset, the runtime switches and the fatal-signal dispositions put back,
// and a few builders make the start-up records the callers use.
#ifndef SORVANTA_TESTS_FRONT_TEST_SUPPORT_H
#define SORVANTA_TESTS_FRONT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "front.h"
#include "sorvanta_test_support.h"

namespace front_test {

/// Restores the dispositions of the signals the start-up routes to the clean-up handler.
class SignalGuard {
 public:
  SignalGuard() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], NULL, &saved_[i]);
  }
  ~SignalGuard() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &saved_[i], NULL);
  }

 private:
  static constexpr int kCount = 6;
  static constexpr int kSignals[kCount] = {SIGFPE, SIGINT, SIGBUS, SIGSEGV, SIGILL, SIGTERM};
  struct sigaction saved_[kCount];
};

/// The basic-data record of the two-dimensional check case: -2.5..2.5 both ways, 640 cells each way,
/// type 1 on every side, no states.
inline FRONT_BASIC_DATA check_case_record() {
  FRONT_BASIC_DATA basic;
  std::memset(&basic, 0, sizeof(basic));
  SV_Init(0, NULL, &basic);
  basic.dim = 2;
  for (int i = 0; i < 2; ++i) {
    basic.L[i] = -2.5;
    basic.U[i] = 2.5;
    basic.gmax[i] = 640;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = 1;
  }
  basic.size_of_intfc_state = 0;
  return basic;
}

/// A zero-filled front.
inline Front zero_front() {
  Front front;
  std::memset(&front, 0, sizeof(front));
  return front;
}

}  // namespace front_test

class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_front_for_tests(); }
  void TearDown() override {
    reset_front_for_tests();
    unset_debug();
  }

 private:
  sorvanta_test::RuntimeStateGuard runtime_;
  front_test::SignalGuard signals_;
};

#endif
