// The handlers of the fatal signals, kept for a scope: the front's start-up routes them to the
// clean-up exit, whose hook throws in the tests and fuzz targets, so that a crash would pass there
// for a fatal path of the library. Shared by the front tests and the front fuzz targets.
#ifndef SORVANTA_TESTS_FATAL_SIGNAL_GUARD_H
#define SORVANTA_TESTS_FATAL_SIGNAL_GUARD_H

#include <csignal>

namespace front_test {

/// Restores the dispositions of the signals the start-up routes to the clean-up handler.
class SignalGuard {
 public:
  SignalGuard() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
  }
  ~SignalGuard() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  static constexpr int kCount = 6;
  static constexpr int kSignals[kCount] = {SIGFPE, SIGINT, SIGBUS, SIGSEGV, SIGILL, SIGTERM};
  struct sigaction saved_[kCount];
};

}  // namespace front_test

#endif
