// A fixture that runs each test in a fresh temporary working directory, for code that writes files of
// fixed names, and returns to the previous directory and removes the scratch one afterwards.
#ifndef TAVRO_TESTS_SOLVER_SCRATCHDIRECTORYTEST_H
#define TAVRO_TESTS_SOLVER_SCRATCHDIRECTORYTEST_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchDirectoryTest : public ::testing::Test {
 protected:
  /// The scratch directory's name starts with `prefix` (borrowed; a literal).
  explicit ScratchDirectoryTest(const char* prefix) : prefix_(prefix) {}
  void SetUp() override {
    namespace fs = std::filesystem;
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix_) + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    fs::current_path(scratch_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
  }
  /// The whole content of file `name`; empty when it cannot be read.
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  const char* prefix_;              ///< start of the scratch directory's name
  std::filesystem::path previous_;  ///< the working directory before the test
  std::filesystem::path scratch_;   ///< the scratch directory, removed afterwards
};

#endif
