// Shared fixture of the front-layer tests: every test starts and ends with the front and interface
// layers' process-wide state reset; builders make front interfaces and fill states.
#ifndef SORVANTA_TESTS_FRONT_TEST_SUPPORT_H
#define SORVANTA_TESTS_FRONT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <initializer_list>

#include "front.h"
#include "intfc_dialogue_support.h"
#include "intfc_test_support.h"

class FrontIntfcTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_front_intfc_for_tests(); }
  void TearDown() override {
    reset_front_intfc_for_tests();
    unset_debug();
  }
};

/// Bytes of a test state: two doubles.
constexpr size_t kState16 = 2 * sizeof(double);

/// A new current interface of `dim` dimensions whose records carry states of `sizest` bytes.
inline INTERFACE* front_interface(int dim, size_t sizest) {
  f_set_interface_hooks(dim, nullptr);
  set_size_of_intfc_state(sizest);
  return make_interface(dim);
}

inline double* values(Locstate s) {
  return static_cast<double*>(s);
}

inline void fill_state(Locstate s, std::initializer_list<double> v) {
  int k = 0;
  for (double x : v) values(s)[k++] = x;
}

/// Gives the left and right states of p the values (l0, l1) and (r0, r1).
inline void fill_point_states(POINT* p, double l0, double l1, double r0, double r1) {
  fill_state(left_state(p), {l0, l1});
  fill_state(right_state(p), {r0, r1});
}

#endif
