// Shared fixtures of the front-layer tests: every test starts and ends with the front and interface
// layers' process-wide state reset; builders make front interfaces and fill states; helpers write
// and read prints.
#ifndef SORVANTA_TESTS_FRONT_TEST_SUPPORT_H
#define SORVANTA_TESTS_FRONT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "front.h"
#include "intfc_dialogue_support.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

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

/// The front hooks installed in every dimension, and the runtime's switches restored at the end.
class FrontTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    for (int dim = 1; dim <= 3; ++dim) f_set_interface_hooks(dim, NULL);
  }
  sorvanta_test::RuntimeStateGuard guard_;
};

/// A file holding `text`, positioned at its start; the caller closes it.
inline FILE* file_with(const std::string& text) {
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

/// What `print` writes to a file, as text.
template <class Print>
std::string printed(Print print) {
  FILE* file = std::tmpfile();
  print(file);
  std::string text = sorvanta_test::stream_contents(file);
  std::fclose(file);
  return text;
}

/// The interface printed in `text`, read with the given state size for the new interface.
inline INTERFACE* read_interface_from(const std::string& text, size_t sizest) {
  FILE* file = file_with(text);
  IO_TYPE io;
  determine_io_type(file, &io);
  set_size_of_intfc_state(sizest);
  int grids_read = -1;
  INTERFACE* intfc = read_print_interface(nullptr, &io, NO, &grids_read);
  std::fclose(file);
  return intfc;
}

#endif
