// A GoogleTest predicate for failures whose texts carry a source position: it checks the exception
// type and the beginning of the text only.
#ifndef TESTS_SOLVER_THROWSBEGINNING_H
#define TESTS_SOLVER_THROWSBEGINNING_H

#include <gtest/gtest.h>

#include <exception>
#include <string>

/// Whether `call` throws E whose text begins with `prefix`.
template <class E, class F>
::testing::AssertionResult throwsBeginning(F call, const std::string& prefix) {
  try {
    call();
  } catch (const E& e) {
    const std::string text = e.what();
    if (text.compare(0, prefix.size(), prefix) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text was \"" << text << '"';
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "other exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "nothing thrown";
}

#endif
