// Shared fixture of the front-layer tests: every test starts and ends with the front layer's and the
// interface layer's process-wide state reset and the front hooks installed, and a few helpers read
// and write prints.
#ifndef SORVANTA_TESTS_FRONT_TEST_SUPPORT_H
#define SORVANTA_TESTS_FRONT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "front.h"
#include "sorvanta_test_support.h"

class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_front_intfc_for_tests();
    for (int dim = 1; dim <= 3; ++dim) f_set_interface_hooks(dim, NULL);
  }
  void TearDown() override {
    reset_front_intfc_for_tests();
    unset_debug();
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

/// A print with every address ("0x...") replaced, so that prints of two copies compare equal.
inline std::string without_addresses(const std::string& text) {
  static const std::regex address("0x[0-9a-f]+");
  return std::regex_replace(text, address, "ADDR");
}

#endif
