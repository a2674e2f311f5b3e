// The handlers of the fatal signals, kept for a scope. The front's start-up routes these signals to
// the clean-up handler, which ends the run through the clean-up exit: a test would end as a fatal exit
// of the library instead of a crash, and a fuzz target, whose exit hook throws, would leave the handler
// by the throw, count the input as accepted and keep the signal blocked. So the exit hooks of the
// front tests and fuzz targets first call SignalGuard::give_back, which hands such a signal to the
// handler it had before the outermost living guard. Shared by the front tests and the front-tracking
// fuzz targets.
#ifndef SORVANTA_TESTS_FATAL_SIGNAL_GUARD_H
#define SORVANTA_TESTS_FATAL_SIGNAL_GUARD_H

#include <pthread.h>

#include <csignal>

namespace front_test {

/// Restores the dispositions of the signals the start-up routes to the clean-up handler.
class SignalGuard {
 public:
  SignalGuard() : outer_(innermost_) {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
    innermost_ = this;
  }
  ~SignalGuard() {
    restore();
    innermost_ = outer_;
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  /// The first step of an exit hook. When the clean-up exit was entered from the handler of a guarded
  /// signal (`status` is its number and the signal is blocked, as in its handler), puts back the
  /// dispositions the outermost living guard kept (the default action where there is no guard or it
  /// kept the clean-up handler itself), unblocks the signal and raises it again, so that the handler
  /// the test or fuzzer had, or the default action, sees it; should that handler return, the default
  /// action ends the process. Returns for every other exit.
  static void give_back(int status) {
    if (!is_guarded(status) || !is_blocked(status)) return;
    struct sigaction routed;
    sigaction(status, nullptr, &routed);
    const SignalGuard* outermost = innermost_;
    while (outermost != nullptr && outermost->outer_ != nullptr) outermost = outermost->outer_;
    if (outermost != nullptr) outermost->restore();
    struct sigaction now;
    sigaction(status, nullptr, &now);
    if (now.sa_handler == routed.sa_handler) take_default_action(status);
    sigset_t signal_only;
    sigemptyset(&signal_only);
    sigaddset(&signal_only, status);
    pthread_sigmask(SIG_UNBLOCK, &signal_only, nullptr);
    raise(status);
    take_default_action(status);  // the handler returned
    raise(status);
  }

 private:
  static constexpr int kCount = 6;
  static constexpr int kSignals[kCount] = {SIGFPE, SIGINT, SIGBUS, SIGSEGV, SIGILL, SIGTERM};

  static bool is_guarded(int sig) {
    for (int s : kSignals)
      if (s == sig) return true;
    return false;
  }
  static bool is_blocked(int sig) {
    sigset_t mask;
    return pthread_sigmask(SIG_BLOCK, nullptr, &mask) == 0 && sigismember(&mask, sig) == 1;
  }
  static void take_default_action(int sig) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  void restore() const {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }

  static inline const SignalGuard* innermost_ = nullptr;
  const SignalGuard* outer_;
  struct sigaction saved_[kCount];
};

}  // namespace front_test

#endif
